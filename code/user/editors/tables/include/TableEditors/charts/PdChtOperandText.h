// The operand text of a status chart row as the table shows it (symbol and address with the
// program's separator), built by the operand formatter. Kept apart because the formatter's
// header has a row record of its own.
#pragma once

#include <afx/CString.h>
#include <win/WinTypes.h>

// operand: the text as entered; address: the address behind a symbol (empty when none);
// flags: the row flags (bit 12: the operand is an address).
CString PdChtFormatEntry(const CString& operand, const CString& address, DWORD flags);
// The element of a cross reference row: name and address.
CString PdXRefFormatNameAddress(const CString& name, const CString& address);
// The display option is read again at the next formatting (after the options changed).
void PdChtRereadOperandOptions();
