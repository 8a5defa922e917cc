// PEGraphicsProperties: the process-wide geometry of LAD and FBD networks (cell width, line
// height, the bands of a LAD cell, wire, text and pin positions), computed from the cell width
// settings and the height of the network font.
#pragma once

#include <ui/windows/UiTypes.h>

class PEGraphicsProperties
{
public:
    // Preview mode: the set of the current program editor, widths from the options data.
    PEGraphicsProperties();
    // The set of the kind (6 LAD, 7 FBD); the widths are read from its settings.
    explicit PEGraphicsProperties(int kind);
    virtual ~PEGraphicsProperties() = default;

    void SelectMetricSet(int kind);
    static void SetEditorWidth(int width);
    static void SetStatusWidth(int width);
    static void SetStatusMode(BOOL statusMode);
    static void SetClientRect(const CRect& rect);
    static void CalcCellLayout();
    void SaveCellWidth(int width) const;
    int LoadCellWidth() const;

    // Fixes the network font's text height instead of measuring font entry 11 (0: measure);
    // for sample drawings and tests.
    static void SetFixedFontHeight(int height);
    // The options sheet's cell width, used in preview mode.
    static void SetPreviewCellWidth(int width);
    // The current program editor code the preview follows (0 and 3 LAD, 2 and 4 FBD).
    static void SetPreviewEditor(int editor);

    // Metrics.
    static int MetricKind() { return s_nMetricKind; }
    static int EditorWidth() { return s_nEditorWidth; }
    static int StatusWidth() { return s_nStatusWidth; }
    static BOOL StatusMode() { return s_bStatusMode; }
    static const CRect& ClientRect() { return s_clientRect; }
    static int LeftInset() { return s_nLeftInset; }
    static int RightInset() { return s_nRightInset; }
    static int Gap() { return 2; }
    static int CellWidth() { return s_nCellWidth; }
    static int TextHeight() { return s_nTextHeight; }
    static int LineHeight() { return s_nLineHeight; }
    static int CellHeight() { return s_nCellHeight; }
    // y line 1 to 10 of a cell (0 outside).
    static int YLine(int index);
    static int TextTop(int band);
    static int WireHeight(int band);
    static int XLeft() { return 0; }
    static int XRight() { return s_nCellWidth - 1; }
    static int XMiddle() { return s_nCellWidth / 2 - 1; }
    static int BoxLeft() { return s_nLeftInset; }
    static int BoxTextLeft() { return s_nLeftInset + 1 + 2; }
    static int BoxRight() { return s_nCellWidth - s_nRightInset - 1; }
    static int BoxTextRight() { return s_nCellWidth - s_nRightInset - 1 - 2; }
    static int VisibleColumns() { return s_nVisibleColumns; }
    // Where the settings live for a kind (null for other kinds).
    static const char* KeyOf(int kind);

    BOOL IsPreview() const { return m_bPreviewMode; }

private:
    static int NetworkTextHeight();

    BOOL m_bPreviewMode = FALSE;

    static int s_nMetricKind;
    static int s_nEditorWidth;
    static int s_nStatusWidth;
    static BOOL s_bStatusMode;
    static CRect s_clientRect;
    static int s_nLeftInset;
    static int s_nRightInset;
    static int s_nCellWidth;
    static int s_nTextHeight;
    static int s_nLineHeight;
    static int s_nCellHeight;
    static int s_nVisibleColumns;
    static int s_nFixedFontHeight;
    static int s_nPreviewCellWidth;
    static int s_nPreviewEditor;
};
