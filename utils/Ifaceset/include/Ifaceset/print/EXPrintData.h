// EXPrintData: a print document: lines from top to bottom, filled by configuration classes.
#pragma once

#include "Ifaceset/print/EXPrintLine.h"

#include <Templates/CVector.h>

class EXPrintData : public CVector<EXPrintLine, EXPrintLine>
{
public:
    EXPrintData();
    EXPrintData(const EXPrintData& other);
    EXPrintData& operator=(const EXPrintData& other);
    ~EXPrintData() override;

    void Empty() { RemoveAll(); }
    void AddLine(const EXPrintLine& line);
    void AddLine(const EXPrintColumn& column);
    // One column whose text is a single space, so that the line keeps a text line's height.
    void AddEmptyLine();
    void AddHeading1Line(const CString& text);
    void AddHeading2Line(const CString& text);
    // An icon column (width 5, justification 0) and the text (width 95).
    void AddBulletLine(const CString& text, PRINT_ICON_TYPE eIcon);
    void AddTwoColumnLine(const CString& text1, LONG nWidth1, const CString& text2, LONG nWidth2);
    void AddThreeColumnLine(const CString& text1, LONG nWidth1, const CString& text2, LONG nWidth2,
                            const CString& text3, LONG nWidth3);
};
