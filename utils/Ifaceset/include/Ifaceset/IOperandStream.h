// A minimal byte stream with the operations that stored operand records call. The operand
// classes store through IRecordStream; CCompMemFile still offers this interface as well.
#pragma once

#include <afx/CString.h>
#include <win/WinTypes.h>

// Integers travel as their little-endian bytes; a short text is one length byte followed by
// that many characters. Reading past the end copies fewer bytes and reports the count.
class IOperandStream
{
public:
    virtual ~IOperandStream() = default;

    virtual void Write(const void* lpBuf, UINT nCount) = 0;
    virtual UINT Read(void* lpBuf, UINT nCount) = 0;
    virtual void WriteByteString(const CString& text) = 0;
    virtual void ReadByteString(CString& text) = 0;
};
