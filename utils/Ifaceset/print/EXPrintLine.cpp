// EXPrintLine: building a print line from columns.
#include "Ifaceset/print/EXPrintLine.h"

EXPrintLine::EXPrintLine() : CVector(8, 8) {}

EXPrintLine::EXPrintLine(const CString& text) : CVector(8, 8)
{
    Add(EXPrintColumn(text));
}

EXPrintLine::EXPrintLine(const EXPrintLine& other) : CVector(other) {}

EXPrintLine& EXPrintLine::operator=(const EXPrintLine& other)
{
    CVector::operator=(other);
    return *this;
}

EXPrintLine::~EXPrintLine() = default;

void EXPrintLine::AddColumn(const EXPrintColumn& column)
{
    Add(column);
}

void EXPrintLine::AddColumn(CString text, LONG nWidth, LONG nJustification, PRINT_FONT_TYPE eFont)
{
    EXPrintColumn column(text);
    column.m_nWidth = nWidth;
    column.m_nJustification = nJustification;
    column.m_eFont = eFont;
    Add(column);
}
