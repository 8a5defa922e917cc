// EXPrintLine: the columns of one print line, left to right.
#pragma once

#include "Ifaceset/print/EXPrintColumn.h"

#include <Templates/CVector.h>

class EXPrintLine : public CVector<EXPrintColumn, EXPrintColumn>
{
public:
    EXPrintLine();
    // One default column with the text.
    EXPrintLine(const CString& text);
    EXPrintLine(const EXPrintLine& other);
    EXPrintLine& operator=(const EXPrintLine& other);
    ~EXPrintLine() override;

    void AddColumn(const EXPrintColumn& column);
    void AddColumn(CString text, LONG nWidth, LONG nJustification, PRINT_FONT_TYPE eFont);
    void Empty() { RemoveAll(); }
};
