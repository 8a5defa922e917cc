// EXPrintData: the line shapes that configuration classes print with.
#include "Ifaceset/print/EXPrintData.h"

namespace
{
EXPrintColumn Column(const CString& text, LONG nWidth)
{
    EXPrintColumn column(text);
    column.m_nWidth = nWidth;
    return column;
}
} // namespace

EXPrintData::EXPrintData() : CVector(8, 8) {}

EXPrintData::EXPrintData(const EXPrintData& other) : CVector(other) {}

EXPrintData& EXPrintData::operator=(const EXPrintData& other)
{
    CVector::operator=(other);
    return *this;
}

EXPrintData::~EXPrintData() = default;

void EXPrintData::AddLine(const EXPrintLine& line)
{
    Add(line);
}

void EXPrintData::AddLine(const EXPrintColumn& column)
{
    EXPrintLine line;
    line.AddColumn(column);
    Add(line);
}

void EXPrintData::AddEmptyLine()
{
    AddLine(EXPrintColumn(CString(" ")));
}

void EXPrintData::AddHeading1Line(const CString& text)
{
    EXPrintColumn column(text);
    column.SetFontHeading1();
    AddLine(column);
}

void EXPrintData::AddHeading2Line(const CString& text)
{
    EXPrintColumn column(text);
    column.SetFontHeading2();
    AddLine(column);
}

void EXPrintData::AddBulletLine(const CString& text, PRINT_ICON_TYPE eIcon)
{
    EXPrintColumn bullet;
    bullet.m_nWidth = 5;
    bullet.m_nJustification = 0;
    bullet.m_eIcon = eIcon;
    EXPrintLine line;
    line.AddColumn(bullet);
    line.AddColumn(Column(text, 95));
    Add(line);
}

void EXPrintData::AddTwoColumnLine(const CString& text1, LONG nWidth1, const CString& text2, LONG nWidth2)
{
    EXPrintLine line;
    line.AddColumn(Column(text1, nWidth1));
    line.AddColumn(Column(text2, nWidth2));
    Add(line);
}

void EXPrintData::AddThreeColumnLine(const CString& text1, LONG nWidth1, const CString& text2, LONG nWidth2,
                                     const CString& text3, LONG nWidth3)
{
    EXPrintLine line;
    line.AddColumn(Column(text1, nWidth1));
    line.AddColumn(Column(text2, nWidth2));
    line.AddColumn(Column(text3, nWidth3));
    Add(line);
}
