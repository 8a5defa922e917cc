// CZelTextView: the line-based text editor of the statement-list and data-block editors, over
// QAbstractScrollArea. The view keeps no copy of the text: a model hands out a buffer that
// reads and changes the lines where they live, and the colour runs of each line. Input goes
// through a controller that sees every edit command before the view runs its own handling.
#pragma once

#include <ui/windows/CDocView.h>

#include <array>
#include <memory>
#include <vector>

class CZelTextArea;
class CZelTextView;

// One coloured piece of a line: its length in characters (0: to the end of the line), the
// colour class (an index into the view's colour table) and the error mark (0 none; any other
// value draws a wavy underline).
struct ZelTextRun
{
    int nLength = 0;
    int nColorClass = 0;
    int nErrorMark = 0;
};

struct ZelTextColor
{
    COLORREF text = RGB(0, 0, 0);
    COLORREF back = RGB(255, 255, 255);
};

// Where the text lives. Lines and columns count from 0; a column counts characters.
class IZelTextBuffer
{
public:
    virtual ~IZelTextBuffer() = default;
    // Inserts text (which may hold "\r\n" line breaks) and answers where it ends; FALSE when
    // the owner refused it (nothing changed then).
    virtual BOOL InsertText(int nLine, int nColumn, const CString& text, int* pEndLine, int* pEndColumn) = 0;
    // Deletes from (line1, column1) up to (line2, column2); FALSE when refused.
    virtual BOOL DeleteText(int nLine1, int nColumn1, int nLine2, int nColumn2) = 0;
    virtual int GetLineCount() = 0;
    virtual int GetLineLength(int nLine) = 0;
    // The text from (line, column1) to (line2, column2); column2 -1 reaches the line end.
    virtual CString GetText(int nLine, int nColumn1, int nLine2, int nColumn2) = 0;
};

// The edit model: owns the buffer (made on first request) and answers the colour runs of each
// line, the overtype and the read-only state. Views observe it.
class CZelTextModel
{
public:
    CZelTextModel();
    virtual ~CZelTextModel();
    CZelTextModel(const CZelTextModel&) = delete;
    CZelTextModel& operator=(const CZelTextModel&) = delete;

    // The buffer, made by CreateBuffer on the first request; null when there is none.
    IZelTextBuffer* GetBuffer();
    // The buffer when it exists, without making it.
    IZelTextBuffer* PeekBuffer() const { return m_pBuffer.get(); }

    virtual BOOL IsReadOnly() { return m_bReadOnly; }
    void SetReadOnly(BOOL bReadOnly) { m_bReadOnly = bReadOnly; }
    virtual BOOL IsOvertype() { return FALSE; }
    // The colour runs of a line; the default is one default-coloured run.
    virtual void GetLineRuns(int nLine, std::vector<ZelTextRun>& runs);
    // Forgets whatever the model keeps per line, so that the next paint asks again.
    virtual void InvalidateRuns() {}
    // Called before a paint reads the lines first..last, so the model can fetch them at once.
    virtual void PrepareLines(int nFirst, int nLast) {}

    int GetTabSize() const { return m_nTabSize; }
    void SetTabSize(int nTabSize) { m_nTabSize = nTabSize > 0 ? nTabSize : 1; }

    // Reads through the buffer (neutral answers without one).
    int GetLineCount();
    int GetLineLength(int nLine);
    CString GetLineText(int nLine);
    // Changes through the buffer; FALSE when read-only, without a buffer, or refused. The
    // observing views are told in every case, so that they show the model's text again.
    BOOL InsertText(int nLine, int nColumn, const CString& text, int* pEndLine, int* pEndColumn);
    BOOL DeleteText(int nLine1, int nColumn1, int nLine2, int nColumn2);

    void AddObserver(CZelTextView* pView);
    void RemoveObserver(CZelTextView* pView);
    // Tells every observing view that the text or its colours changed.
    void NotifyObservers();
    // While held (counted), NotifyObservers does nothing; releasing the last hold notifies.
    void HoldRedraw(BOOL bHold);

protected:
    virtual std::unique_ptr<IZelTextBuffer> CreateBuffer() { return nullptr; }

private:
    std::unique_ptr<IZelTextBuffer> m_pBuffer;
    BOOL m_bReadOnly = FALSE;
    int m_nTabSize = 4;
    int m_nHold = 0;
    BOOL m_bPendingNotify = FALSE;
    std::vector<CZelTextView*> m_observers;
};

// The edit commands of the text view (the keys of the default accelerator table run them).
enum : UINT
{
    ZTC_SELECT_WORD = 32771,
    ZTC_DELETE_WORD_LEFT = 32772,
    ZTC_SELECT_WORD_LEFT = 32773,
    ZTC_WORD_LEFT = 32774,
    ZTC_WORD_RIGHT = 32775,
    ZTC_TAB = 32780,
    ZTC_BACKSPACE = 32781,
    ZTC_NEWLINE = 32782,
    ZTC_DELETE_WORD_RIGHT = 32783,
    ZTC_DELETE = 32784,
    ZTC_SELECT_WORD_RIGHT = 32785,
    ZTC_SELECT_TO_END = 32786,
    ZTC_SELECT_TO_START = 32787,
    ZTC_TEXT_END = 32798,
    ZTC_TEXT_START = 32799,
    ZTC_LINE_UP = 45000,
    ZTC_LINE_DOWN = 45001,
    ZTC_CHAR_LEFT = 45002,
    ZTC_CHAR_RIGHT = 45003,
    ZTC_SELECT_UP = 45004,
    ZTC_SELECT_DOWN = 45005,
    ZTC_SELECT_LEFT = 45006,
    ZTC_SELECT_RIGHT = 45007,
    ZTC_PAGE_UP = 45008,
    ZTC_PAGE_DOWN = 45009,
    ZTC_SELECT_PAGE_UP = 45010,
    ZTC_SELECT_PAGE_DOWN = 45011,
    ZTC_LINE_START = 45012,
    ZTC_LINE_END = 45013,
    ZTC_SELECT_LINE_START = 45014,
    ZTC_SELECT_LINE_END = 45016,
    ZTC_BACKTAB = 45100,
    ZTC_ESCAPE = 45102,
    ZTC_SCROLL_DOWN = 45103,
    ZTC_SCROLL_UP = 45104,
    // The framework's standard edit commands.
    ZTC_EDIT_CLEAR = 57632,
    ZTC_EDIT_COPY = 57634,
    ZTC_EDIT_CUT = 57635,
    ZTC_EDIT_PASTE = 57637,
    ZTC_EDIT_SELECT_ALL = 57642,
    ZTC_EDIT_UNDO = 57643,
};

// The controller: sees every edit command, focus change, click and drop of its view first.
// Each default runs the view's own handling.
class CZelTextController
{
public:
    explicit CZelTextController(CZelTextView* pView) : m_pView(pView) {}
    virtual ~CZelTextController() = default;
    CZelTextView* GetView() const { return m_pView; }

    // A command (from a key of the accelerator table, a menu or a caller); TRUE when handled.
    virtual BOOL OnCommand(UINT nID);
    // The key's command from the accelerator table, 0 for a key without one.
    virtual UINT TranslateKey(UINT nVirtKey, BOOL bShift, BOOL bCtrl) const;
    // The caret moved (after every move, typing included).
    virtual void OnCaretUpdate() {}
    virtual void OnSetFocus() {}
    virtual void OnKillFocus() {}
    // Mouse; answer TRUE to take the event from the view.
    virtual BOOL OnLButtonDown(UINT nFlags, CPoint point) { return FALSE; }
    virtual void OnLButtonUp(UINT nFlags, CPoint point) {}
    virtual void OnRButtonDown(UINT nFlags, CPoint point);
    virtual void OnRButtonUp(UINT nFlags, CPoint point) {}
    virtual void OnContextMenu(CPoint screenPoint) {}
    // A drag enters or moves over the view: the answer is whether it moves (TRUE) or copies.
    // The default moves only a drag of this view's own text without the Control key.
    virtual BOOL OnDragOver(BOOL bFromThisView, BOOL bCtrl) { return bFromThisView && !bCtrl; }
    // Text dropped at (line, column); the default inserts it (moving the dragged text away
    // when bMove). TRUE when the drop changed the text.
    virtual BOOL OnDrop(int nLine, int nColumn, const CString& text, BOOL bMove);
    // The characters that separate words.
    virtual CString GetWhitespaceDelimiters() const { return " \t\r\n"; }
    virtual CString GetPunctuationDelimiters() const { return ".,;:()[]{}+-*/=<>"; }
    // Typed, pasted or dropped text held a letter the project's code page cannot hold: the
    // view took none of it (it would have been stored as another letter); say why.
    virtual void OnTextNotInCodePage() {}

private:
    CZelTextView* m_pView;
};

// How PrintLines lays a line out on a printed page.
struct ZelTextPrintLayout
{
    int nLeft = 0;      // x of the line start
    int nRight = 0;     // rows wrap before this x
    int nIndent = 0;    // width of the indent of continuation rows
    int nTabOrigin = 0; // x from which tab stops count
    BOOL bColor = TRUE; // colour runs by the colour table, else all in `monoColor`
    COLORREF monoColor = RGB(0, 0, 0);
    CString delimiters = " \t\r\n";
};

class CZelTextView : public CView
{
public:
    // Own: the view scrolls with its own bars by whole lines and characters. Host: the view
    // has no bars; its host places it and sets the visible offset (SetViewportOffset).
    enum ScrollMode
    {
        ScrollOwn = 0,
        ScrollByHost = 1,
    };

    CZelTextView();
    ~CZelTextView() override;

    // The edit model (not owned; the derived view or control owns it) and the controller.
    void SetModel(CZelTextModel* pModel);
    CZelTextModel* GetModel() const { return m_pModel; }
    void SetController(std::unique_ptr<CZelTextController> pController);
    CZelTextController* GetController() const { return m_pController.get(); }
    // Called whenever the model's text or colours changed: the caret stays inside the text and
    // the view repaints.
    virtual void OnModelChanged();

    // Scrolling.
    void SetScrollMode(int nMode);
    int GetScrollMode() const { return m_nScrollMode; }
    // The text point shown at the window's top left corner, in pixels.
    void SetViewportOffset(int x, int y);
    CPoint GetViewportOffset() const { return m_offset; }
    int GetFirstVisibleLine() const;
    int GetVisibleLineCount() const;
    int GetFirstVisibleColumn() const;
    int GetVisibleColumnCount() const;
    // Own mode: scrolls to make line and column visible.
    void EnsureCaretVisible();
    void ScrollToLine(int nLine);
    // Own mode: scrolls by whole lines and columns (negative up or left).
    void ScrollBy(int nLines, int nColumns);
    // Updates the bars from the line count and the window's size (own mode).
    void UpdateScrollBars();

    // Metrics: the font of the text, the width left of the text (margin or gutter).
    void SetTextFont(const QFont& font);
    const QFont& GetTextFont() const { return m_font; }
    int GetLineHeight() const { return m_nLineHeight; }
    int GetCharWidth() const { return m_nCharWidth; }
    void SetMarginWidth(int nWidth) { m_nMarginWidth = nWidth; }
    int GetMarginWidth() const { return m_nMarginWidth; }
    // The pixel width of a line's text up to a column (tabs expanded).
    int ColumnToX(const CString& text, int nColumn) const;
    int XToColumn(const CString& text, int x) const;
    int GetTextWidth(const CString& text) const { return ColumnToX(text, text.GetLength()); }

    // Colours: one entry per colour class; the selection's; the wavy underline's by error mark
    // (index 1 to 3, index 0 for any other mark) and in selected text.
    void SetColorTable(std::vector<ZelTextColor> table) { m_colors = std::move(table); }
    const std::vector<ZelTextColor>& GetColorTable() const { return m_colors; }
    void SetSelectionColors(COLORREF text, COLORREF back);
    COLORREF GetSelectionTextColor() const { return m_selText; }
    COLORREF GetSelectionBackColor() const { return m_selBack; }
    void SetErrorMarkColors(const std::array<COLORREF, 4>& byMark, COLORREF selected);
    COLORREF GetErrorMarkColor(int nMark, BOOL bSelected) const;

    // Caret and selection. The selection runs from the anchor to the caret; it is empty when
    // both are equal.
    int GetCaretLine() const { return m_nCaretLine; }
    int GetCaretColumn() const { return m_nCaretColumn; }
    // Moves the caret (inside the text); the anchor follows unless bExtend.
    void SetCaret(int nLine, int nColumn, BOOL bExtend = FALSE);
    BOOL HasSelection() const;
    // The selection, start before end.
    void GetSelection(int& nLine1, int& nColumn1, int& nLine2, int& nColumn2) const;
    // Selects (line1, column1)..(line2, column2) with the caret at the end.
    void SetSelection(int nLine1, int nColumn1, int nLine2, int nColumn2);
    void ClearSelection();
    CString GetSelectedText();
    // The word at a place (delimited by the controller's delimiters); its columns when asked.
    CString GetWordAt(int nLine, int nColumn, int* pStart = nullptr, int* pEnd = nullptr);
    void SelectWordAtCaret();

    // Editing, through the model's buffer; FALSE when refused (read-only or by the model),
    // the view then shows the model's text as it is.
    BOOL ReplaceSelection(const CString& text);
    BOOL DeleteSelection();
    BOOL TypeChar(UINT nChar);
    BOOL InsertNewLine();
    BOOL DeleteChar();
    BOOL Backspace();
    BOOL DeleteLine();
    BOOL Cut();
    BOOL Copy();
    BOOL Paste();
    void SelectAll();
    BOOL CanCut();
    BOOL CanPaste();
    // The view's own handling of an edit command; FALSE for a command it does not know.
    BOOL RunCommand(UINT nID);
    // Through the controller (the view's own handling when the controller has none).
    BOOL SendEditCommand(UINT nID);
    // Inserts dropped text at a place; with bMove the current selection (the dragged text) is
    // deleted first, the place moved to where its text then stands. TRUE when it changed.
    BOOL DropText(int nLine, int nColumn, const CString& text, BOOL bMove);

    // Drag autoscroll (own scroll mode; a host scrolls the view it places). While a selection
    // is dragged with the mouse beyond the window's edge, or dragged text hovers within a line
    // of its top or bottom edge (or a character of its left or right edge), the view scrolls
    // a line or column every AutoScrollMs and the selection follows the mouse. One step, for
    // the timer and for tests: TRUE when the view scrolled.
    static constexpr int AutoScrollMs = 50;
    BOOL AutoScrollStep(CPoint point, BOOL bDragOver);
    BOOL IsAutoScrolling() const;

    // Places: client point of a line and column, and the line and column under a point.
    CPoint PositionToPoint(int nLine, int nColumn);
    void PointToPosition(CPoint point, int& nLine, int& nColumn);

    // Printing: lays the lines out with wrapping and answers the height used.
    int PrintLines(CDC* pDC, int nFirst, int nLast, const ZelTextPrintLayout& layout);

    // Draws the visible part into a context (the paint pass, and golden images).
    void DrawTo(CDC* pDC, const CRect& client);

    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override { Default(); }
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override { Default(); }
    void OnSetFocus(CWnd* pOldWnd) override;
    void OnKillFocus(CWnd* pNewWnd) override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override { OnModelChanged(); }
    void OnSize(UINT nType, int cx, int cy) override;

protected:
    QWidget* CreateWidget(QWidget* pParent) override;

    // Painting, overridable: the margin left of the text (lines first..last are visible), and
    // whether every line counts as selected (the whole part is selected by its host).
    virtual void DrawMargin(CDC* pDC, int nFirst, int nLast, const CRect& client);
    virtual BOOL IsWholeSelected() const { return FALSE; }
    // The background left and right of the text and below the last line.
    virtual COLORREF GetFillColor() const;
    // Draws one piece of a run at x on the line's row (tabs expanded from tabOriginX) and
    // answers its width; the wavy underline follows for a marked run.
    virtual int DrawTextSegment(CDC* pDC, int x, int y, int tabOriginX, const CString& piece, int nColumn,
                                const ZelTextColor& color, int nErrorMark, BOOL bSelected);
    static void DrawWavyLine(CDC* pDC, int x, int y, int width, COLORREF color);

private:
    friend class CZelTextArea;
    CZelTextArea* Area() const;
    void KeyPress(int qtKey, Qt::KeyboardModifiers mods, const QString& text);
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers mods, CPoint point);
    void MouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods, CPoint point);
    void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers mods, CPoint point);
    void Scrolled();
    void ClampCaret();
    void CaretMoved();
    void MoveCaretBy(int nLines, BOOL bExtend);
    int WordBoundary(int nLine, int nColumn, int nDirection);
    BOOL InSelection(int nLine, int nColumn) const;
    void StartDrag();
    void Refresh();

    CZelTextModel* m_pModel = nullptr;
    std::unique_ptr<CZelTextController> m_pController;
    int m_nScrollMode = ScrollOwn;
    CPoint m_offset;
    QFont m_font;
    CFont m_cfont;
    std::array<int, 256> m_advance{};
    bool m_bMetricsSet = false; // m_advance and the sizes measure m_font
    int m_nLineHeight = 16;
    int m_nCharWidth = 8;
    int m_nAscent = 12;
    int m_nMarginWidth = 0;
    std::vector<ZelTextColor> m_colors;
    COLORREF m_selText = RGB(255, 255, 255);
    COLORREF m_selBack = RGB(0, 0, 128);
    std::array<COLORREF, 4> m_markColors{RGB(0, 0, 0), RGB(255, 0, 0), RGB(255, 0, 255), RGB(0, 0, 255)};
    COLORREF m_markSelected = RGB(255, 255, 255);
    int m_nCaretLine = 0;
    int m_nCaretColumn = 0;
    int m_nAnchorLine = 0;
    int m_nAnchorColumn = 0;
    int m_nWantedX = -1;
    BOOL m_bMouseSelecting = FALSE;
    BOOL m_bDragPending = FALSE;
    CPoint m_dragStart;
    BOOL m_bDragging = FALSE;
    // Where the mouse was at the last move of a selecting or hovering drag.
    CPoint m_autoScrollPoint;
    BOOL m_bAutoScrollOver = FALSE;

    void UpdateAutoScroll(CPoint point, BOOL bDragOver);
    void AutoScrollTick();
    void StopAutoScroll();
};
