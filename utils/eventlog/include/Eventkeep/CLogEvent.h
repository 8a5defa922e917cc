// One pending event of the event log: its message, locations and class.
#pragma once

#include <afx/CString.h>

#include <Eventkeep/Eventkeep.h>

class CLogEvent final
{
public:
    CLogEvent() = default;

    EVENT_PATH_UNION m_path;
    CString m_strText;
    LOG_EVENT_CLASS m_eClass = LOG_EVENT_CLASS_NONE;
};
