// ITDMessageContext: what a text display message asks of the language set that contains it.
#pragma once

#include <win/WinTypes.h>

// The class id under which a language set answers QueryBase with this interface; a message
// finds its context with QueryContainer of this id.
extern const GUID g_tdMessageContextID;

class ITDMessageContext
{
public:
    virtual ~ITDMessageContext() = default;

    virtual int GetHardwareVersion() const = 0;
    // The configuration's TDQ1C message font (16 or 17).
    virtual int GetFontForConfiguration() const = 0;
    virtual int GetNumberRowsPerAlarm() const = 0;
    virtual int GetNumberRowsPerScreen() const = 0;
    // True for the multi-byte code page (256).
    virtual bool CodePageIsMBSC() const = 0;
    // True when the byte opens a double-byte character in the set's code page.
    virtual bool IsLeadByte(BYTE byte) const = 0;
};
