// The TXT_ functions: the line interface of the statement-list network editor and the data
// block editor. The document's kind chooses the data-block or the statement-list verb.
#pragma once

#include <Execgate/ExecVerbs.h>

#include <Ifaceset/PdClrString.h>

long TXT_GetLineCount(const Pd_ID& document, unsigned short network, int& count);
long TXT_GetLines(const Pd_ID& document, unsigned short network, int line, PdClrString& text);
long TXT_InsBlock(const Pd_ID& document, unsigned short network, int line, int column, int& endLine,
                  int& endColumn, const CString& text);
long TXT_RepBlock(const Pd_ID& document, unsigned short network, int line, int column, int& endLine,
                  int& endColumn, const CString& text);
