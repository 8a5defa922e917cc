// EX_CRCByteArray: the bytes a module configuration block's checksum covers, collected in
// block order, and their CRC-16/ARC.
#pragma once

#include <Ifaceset/codec/COperand.h>
#include <afx/CArray.h>
#include <afx/CString.h>

class EX_CRCByteArray : public CByteArray
{
public:
    // The literal's value by its width, most significant byte first (byte, word or double
    // word; another width throws SC_INTERNAL_BAD_LITERAL_WIDTH).
    void AddLiteral(const LITERAL_STRUCT& literal);
    void AddLiteralAtIndex(int nIndex, const LITERAL_STRUCT& literal);
    // The characters, one byte each, no terminator.
    void AddCString(const CString& text);
    // CRC-16/ARC: reflected polynomial 0xA001, initial value 0, no final exclusive-or.
    unsigned short GenerateCRC() const;
};
