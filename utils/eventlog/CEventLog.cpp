// The pending events of the library.
#include "CEventLog.h"

namespace
{

// Built when the library loads; its events are destroyed when it unloads.
CEventLog g_EventLog;

} // namespace

const CLogEvent* CEventLog::GetAt(int index) const
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    return m_events[static_cast<size_t>(index)].get();
}

CEventLog& CEventLog::Instance()
{
    return g_EventLog;
}
