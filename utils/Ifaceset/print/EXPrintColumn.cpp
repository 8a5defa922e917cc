// EXPrintColumn: defaults and picture setting of a print column.
#include "Ifaceset/print/EXPrintColumn.h"

EXPrintColumn::EXPrintColumn()
{
    Initialize();
}

EXPrintColumn::EXPrintColumn(const CString& text)
{
    Initialize();
    m_strText = text;
}

void EXPrintColumn::Initialize()
{
    m_strText.Empty();
    m_nWidth = 100;
    m_nJustification = 16;
    m_eFont = PRINT_FONT_NORMAL;
    m_eIcon = PRINT_ICON_NONE;
}

void EXPrintColumn::SetIcon(PRINT_ICON_TYPE eIcon, LONG nParameter)
{
    m_eIcon = eIcon;
    m_nJustification = nParameter;
}
