// The editing cell controls every table grid registers: an edit that completes symbol names,
// an edit with status icons left of its text, and a drop-down list of the model's choices.
#pragma once

#include <Controls/PdListControl.h>
#include <Ifaceset/object/EXSymbolsVector.h>
#include <ui/controls/CZelGrid.h>

class QLineEdit;

// Draws one of the editors' small status icons (362 error, 363 warning, 360 note, 565
// overlapping address, 566 unused symbol) with its top left at (x, y); 16 by 16 pixels.
void PdDrawStatusIcon(CDC* pDC, int x, int y, UINT nIconId);

class PdIconEditControl final : public IZelGridCellControl
{
public:
    UINT GetEditKind() const override { return GX_IDS_CTRL_EDIT; }
    int GetTextOffset() const override { return 17; }
    void DrawOver(CDC* pDC, const CRect& textRect, int nRow, int nCol, const CZelGridStyle& style) override;
    QWidget* CreateEditor(QWidget* pParent, int nRow, int nCol, const CZelGridStyle& style) override;
    // The icons a style's user flags ask for, in drawing order.
    static std::vector<UINT> IconsOf(DWORD userFlags);
};

class PdAutoCompletetionEditControl final : public IZelGridCellControl
{
public:
    PdAutoCompletetionEditControl();
    ~PdAutoCompletetionEditControl() override;

    UINT GetEditKind() const override { return GX_IDS_CTRL_EDIT; }
    QWidget* CreateEditor(QWidget* pParent, int nRow, int nCol, const CZelGridStyle& style) override;
    // Deactivation: the names are read again for the next completion.
    void OnEditorClosed() override;

    // Completes the edit's text to the first name that starts with it (the 0x804F handling).
    void Complete(QLineEdit* pEdit);
    int GetNameCount() const { return m_nNames; }

    EXSymbolsVector m_Names;
    int m_nNames = 0;
    BYTE m_bCompleteEnabled = 1;
    BYTE m_bCompleting = 0;
    BOOL m_bNamesLoaded = FALSE;
    BOOL m_bPending = FALSE;
};
