// The previews of the Options sheet's editor pages: the network preview (a ladder or FBD network
// with one integer addition box), the table preview, the text preview, the tree preview, the
// navigation bar preview and the tab strip preview. Each draws the colours and fonts being
// edited (the edit copies), never takes input, and is refreshed by its page after every change.
#pragma once

#include <ui/controls/CControls.h>

#include <functional>
#include <vector>

// Disables a preview window and repaints it at once.
void RefreshSampleWindow(CWnd* pWnd);

// Colour entry e of the options' edit copy (entry = 30 x group + 1 + slot).
COLORREF PdPreviewColor(int nEntry);
// The preview font of font entry n, from the options' copy of the font table.
CFont* PdPreviewFont(int nEntry);

class PdPreviewBox : public CStatic
{
public:
    int m_nKind = 0;
    // Disables the box and repaints it at once.
    void RefreshSample();
    void OnPaint() override;
    virtual void Paint(CDC* pDC, const CRect& client) = 0;
};

class PdMatrixSampleBox final : public PdPreviewBox
{
public:
    // The program editor's painter draws the network when it is installed (it gets the box's
    // client rectangle and the editor code); without one the box draws its own simple picture.
    using Painter = std::function<void(CDC* pDC, const CRect& client, int nEditor)>;
    static Painter SetPainter(Painter painter);

    void Paint(CDC* pDC, const CRect& client) override;
    // The built-in picture: ladder for editors 0 and 3, FBD for 2 and 4, nothing else.
    static void PaintNetwork(CDC* pDC, const CRect& client, int nEditor);
};

// The table preview's grid: a header row and four body rows of one of nine table kinds.
class PdGridSample
{
public:
    int m_nKind = 0;
    struct Layout
    {
        int group = 0;
        int headerFont = 0;
        int cellFont = 0;
        std::vector<int> widths;
        std::vector<UINT> headers;
    };
    // The kind's columns, fonts and colour group; an empty layout for a kind outside 0 to 8.
    Layout ApplyLayout() const;
    CString GetCellText(int nRow, int nCol) const;
    int GetCellTextColor(int nRow, int nCol) const;
    // The background: the first colour entry of the kind's group as edited in the sheet,
    // black for a kind outside 0 to 8 (the grid's background operation, as PdGrid names it).
    COLORREF GetBackColor() const;
    void Draw(CDC* pDC, const CRect& client) const;
};

class PdGridSampleBox final : public PdPreviewBox
{
public:
    PdGridSample m_grid;
    void CreateSample() { EnableWindow(FALSE); }
    void RefreshSample()
    {
        m_grid.m_nKind = m_nKind;
        PdPreviewBox::RefreshSample();
    }
    void Paint(CDC* pDC, const CRect& client) override;
};

class PdTextSampleBox final : public PdPreviewBox
{
public:
    void Paint(CDC* pDC, const CRect& client) override;
};

class PdTreeSampleBox final : public PdPreviewBox
{
public:
    void CreateSample() { EnableWindow(FALSE); }
    void Paint(CDC* pDC, const CRect& client) override;
};

class PdBarSampleBox final : public PdPreviewBox
{
public:
    void Paint(CDC* pDC, const CRect& client) override;
};

class PdTabSampleBox final : public PdPreviewBox
{
public:
    void CreateSample() { EnableWindow(FALSE); }
    CString GetTabLabel(int nTab) const;
    void Paint(CDC* pDC, const CRect& client) override;
};
