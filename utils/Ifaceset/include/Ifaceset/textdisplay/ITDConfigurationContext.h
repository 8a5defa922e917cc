// ITDConfigurationContext: what the language sets of a text display ask of their configuration.
#pragma once

#include <win/WinTypes.h>

// The class id under which the text display configuration answers QueryBase with this
// interface; the language-set array finds it with QueryContainer of this id.
extern const GUID g_tdConfigurationContextID;

class ITDConfigurationContext
{
public:
    virtual ~ITDConfigurationContext() = default;

    virtual int GetHardwareVersion() const = 0;
    virtual int GetTDQ1MessageFont() const = 0;
    virtual int GetNumberRowsPerAlarm() const = 0;
    virtual int GetNumberRowsPerScreen() const = 0;
};
