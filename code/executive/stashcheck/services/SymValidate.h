// The symbol table's checks of a typed name and a typed value, shared with the common
// clipboard's paste of text rows.
#pragma once

#include <Ifaceset/codec/COperand.h>
#include <Ifaceset/object/EXSymbolsVector.h>
#include <afx/CString.h>

namespace SymValidate
{
// Flag 0x40 stays set unless the text is one symbol name without a prefix; the name comes
// back converted.
void ValidateSymName(const CString& text, SYM_ELEMENT_FLAGS_MASK& flags, VARIABLE_STRUCT& variable, CString& name);
// Flag 0x80 stays set unless the text is a constant or a direct address a symbol may name.
void ValidateSymValue(const CString& text, SYM_ELEMENT_FLAGS_MASK& flags, COperand& value, CString& valueText);
void Name(const CString& text, DWORD& flags, CString& name);
void Value(const CString& text, DWORD& flags, COperand& value);
} // namespace SymValidate
