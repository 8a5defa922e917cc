// The TXT_ and DB_ functions: the line interface of the statement-list network editor and the
// data block editor. The document's kind chooses the data-block or the statement-list verb.
#pragma once

#include <Execgate/ExecTypes.h>

#include <Ifaceset/object/PdClrString.h>
#include <Ifaceset/object/PdClrStringList.h>

long TXT_GetLineCount(const Pd_ID& document, unsigned short network, int& count);
long TXT_GetLineLength(const Pd_ID& document, unsigned short network, int line, int& length);
long TXT_GetLines(const Pd_ID& document, unsigned short network, int line, PdClrString& text);
long TXT_GetLines(const Pd_ID& document, unsigned short network, int first, int last, PdClrStringList& lines);
long TXT_GetBlock(const Pd_ID& document, unsigned short network, int firstLine, int firstColumn, int lastLine,
                  int lastColumn, PdClrString& text);
long TXT_InsBlock(const Pd_ID& document, unsigned short network, int line, int column, int& endLine, int& endColumn,
                  const CString& text);
long TXT_RepBlock(const Pd_ID& document, unsigned short network, int line, int column, int& endLine, int& endColumn,
                  const CString& text);
long TXT_DelBlock(const Pd_ID& document, unsigned short network, int firstLine, int firstColumn, int lastLine,
                  int lastColumn);
long TXT_FormatLine(const Pd_ID& document, unsigned short network, int line);
long TXT_IsOperand(const Pd_ID& document, unsigned short network, int line, int column, int& isOperand);
long TXT_GetOperandDataType(const Pd_ID& document, unsigned short network, int line, int column, DATA_TYPE_MASK& types);
long TXT_GetOperandFlags(const Pd_ID& document, unsigned short network, int line, int column, OPERAND_FLAGS& flags);
long TXT_GetOperand(const Pd_ID& document, unsigned short network, int line, int column, OPERAND_ELEMENT& operand);
long TXT_GetHelpId(const Pd_ID& document, unsigned short network, int line, int column, unsigned long& helpId);
long TXT_WriteOperand(const Pd_ID& document, unsigned short network, int line, int column, CString value);
long TXT_ForceOperand(const Pd_ID& document, unsigned short network, int line, int column, CString value);
long TXT_UnforceOperand(const Pd_ID& document, unsigned short network, int line, int column);
long TXT_IsOperandForced(const Pd_ID& document, unsigned short network, int line, int column, int& forced,
                         int& canForce);
long TXT_IsWriteValid(const Pd_ID& document, unsigned short network, int line, int column, int& valid);
long TXT_DebugProperties(int kind, const Pd_ID& document, unsigned short network, int line, int column);
long TXT_IncrementAddress(const Pd_ID& document, unsigned short network, int line, int column, int& first, int& second,
                          int& third, CString& text);
long DB_IsPasteAvailable(int& available, EDT_CLIP_TYPE& type);
// Compiles the data block: the first count receives the size of its image in bytes, the second
// its error count.
long DB_Compile(Pd_ID block, unsigned short* size, unsigned short* errors);
