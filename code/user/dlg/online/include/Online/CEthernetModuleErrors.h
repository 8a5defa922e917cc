// CEthernetModuleErrors: the text of an Ethernet or Internet module's 16-bit error word
// (high byte the error class, low byte the code; a class from 0x10 names a channel).
#pragma once

#include <afx/CString.h>
#include <win/WinTypes.h>

class CEthernetModuleErrors
{
public:
    CEthernetModuleErrors() = default;
    virtual ~CEthernetModuleErrors() = default;

    // Decodes the word (bits above 15 ignored) and keeps its class and code.
    CString GetErrorText(LONG nErrorWord);
    // The text id that the word gives (channel texts: the entry's id), 12704 for none.
    LONG GetErrorTextId(LONG nErrorWord);
    BYTE GetClass() const { return m_byClass; }
    BYTE GetCode() const { return m_byCode; }

private:
    BYTE m_byClass = 0;
    BYTE m_byCode = 0;
};
