// The view of one data block page.
#include <DataBlockEditor/PdDBView.h>

#include <ProgramEditor/model/PEShell.h>

#include <EditorFramework/PdDocument.h>
#include <EditorFramework/PdEditorHost.h>
#include <EditorFramework/PdEditorIds.h>
#include <EditorFramework/PdTabManager.h>
#include <EditorFramework/PdUndoRule.h>

#include <Controls/PdColor.h>
#include <Controls/PdFont.h>
#include <Execgate/ExecTab.h>
#include <Regbroker/Regbroker.h>

#include <algorithm>

namespace
{

// Named colours of the data block's set (set 3) and the program editor's marks.
constexpr int kViewDbBackground = 91;
constexpr int kViewDbSelection = 94;
constexpr int kViewDbDefaultText = 95;
constexpr int kViewDbComments = 96;
constexpr int kViewDbInstructions = 97;
constexpr int kViewDbSymbols = 98;
constexpr int kViewDbAddresses = 99;
constexpr int kViewDbLiterals = 100;
constexpr int kViewDbIllegalSyntax = 109;
constexpr int kViewDbIllegalUse = 110;
constexpr int kViewDbUndefined = 111;
constexpr int kViewDbInitial = 112;
constexpr int kViewDbSelectionText = 113;
constexpr int kViewMarkDefault = 35;
constexpr int kViewMarkSyntax = 49;
constexpr int kViewMarkUse = 50;
constexpr int kViewMarkUndefined = 51;
constexpr int kViewMarkSelected = 53;
constexpr int kViewBookmark = 54;
constexpr int kViewPrintBlack = 272;
// The named font of the data block text.
constexpr int kViewDbFont = 44;
constexpr UINT kViewLineLabel = 11062;
constexpr UINT kViewColumnLabel = 10923;
// A data block page text location of the find functions.
constexpr LONG kViewTextLocation = 4;

// Gives the indent of wrapped continuation lines as a count of characters; PrintLines turns it
// into a width by measuring that many spaces. Without a user registry object it is 7.
int ViewDbContinuationIndent()
{
    CRDCLg_oRegCUser* user = GetCurrentUserRegistryObject();
    return user ? user->m_Product.m_DBEditor.ReadIntValue("DBOperandColOffset", 7) : 7;
}

} // namespace

PdDBView::PdDBView()
{
    SetMarginWidth(DB_GUTTER_WIDTH);
    // The controller has to be in place before the undo binding below, which dereferences
    // GetDBController() without a null test.
    SetController(std::make_unique<DBController>(this, this));
    // Edit > Undo, a toolbar's Undo and the context menu's reach the page as its key does.
    PdBindUndo(*this, ID_PD_EDIT_UNDO, GetDBController()->UndoSource());
    // Edit > Cut, Copy and Paste and the context menu's run what the page's keys run, and are
    // enabled as the controller enables that command.
    for (const UINT id : {ID_PD_EDIT_CUT, ID_PD_EDIT_COPY, ID_PD_EDIT_PASTE})
    {
        // Both handlers capture this key by value, since the loop variable is gone when they run,
        // and they look the controller up on each call instead of keeping a pointer to it.
        const UINT key = id == ID_PD_EDIT_CUT ? ZTC_EDIT_CUT : id == ID_PD_EDIT_COPY ? ZTC_EDIT_COPY : ZTC_EDIT_PASTE;
        OnCommand(id,
                  [this, key]
                  {
                      if (DBController* controller = GetDBController())
                          controller->OnCommand(key);
                  });
        OnUpdateCommandUI(id,
                          [this, key](CCmdUI* ui)
                          {
                              DBController* controller = GetDBController();
                              ui->Enable(controller && controller->IsCommandEnabled(key));
                          });
    }
    // Called for its side effect: the model is created here, so that ApplyFontAndColors finds one
    // to give the tab size to.
    GetEditModel();
    ApplyFontAndColors();
}

PdDBView::~PdDBView()
{
    // Members are destroyed before the base class part of the view, so the text view has to let go
    // of the model first; otherwise it would be left holding a pointer to a deleted object.
    SetModel(nullptr);
}

void PdDBView::CreateEditModel()
{
    // The view owns the model and the text view gets only a raw pointer. On the call from the
    // constructor m_Id is still in its initial state; SetDBId gives the buffer the real id later.
    m_pEditModel = std::make_unique<DBEdit>();
    if (PECodeTextBlockBuffer* buffer = m_pEditModel->GetTextBuffer())
        buffer->SetPouId(m_Id);
    SetModel(m_pEditModel.get());
}

// Creates the model on first use. Methods that must cope without a model test m_pEditModel
// directly instead of calling this.
DBEdit* PdDBView::GetEditModel()
{
    if (!m_pEditModel)
        CreateEditModel();
    return m_pEditModel.get();
}

DBController* PdDBView::GetDBController() const
{
    return dynamic_cast<DBController*>(GetController());
}

// The id is held in three places, the view, the controller and the text buffer, and they have to
// change together. The buffer's cache is dropped because its contents belong to the former page,
// and observers are told last, when everything already refers to the new one.
void PdDBView::SetDBId(const Pd_ID& id)
{
    m_Id = id;
    if (DBController* controller = GetDBController())
        controller->SetId(id);
    if (PECodeTextBlockBuffer* buffer = GetEditModel()->GetTextBuffer())
    {
        buffer->SetPouId(id);
        buffer->SetNetwork(0);
        buffer->InvalidateCache();
    }
    GetEditModel()->NotifyObservers();
}

int PdDBView::GetLineCount()
{
    return m_pEditModel ? m_pEditModel->GetLineCount() : 0;
}

BOOL PdDBView::GetCaretPosition(int& nLine, int& nColumn) const
{
    nLine = GetCaretLine();
    nColumn = GetCaretColumn();
    return TRUE;
}

BOOL PdDBView::GoToPosition(int nLine, int nColumn, int nLength)
{
    DBController* controller = GetDBController();
    return controller ? controller->GoToPosition(nLine, nColumn, nLength) : FALSE;
}

void PdDBView::GoToLocation(const EDT_PATH& path)
{
    // For this kind of location path.position is a selection length, not a place: it goes to
    // GoToPosition as nLength, matching what GetFindLocation stores.
    if (path.region == kViewTextLocation)
        GoToPosition(path.row, path.column, path.position);
}

void PdDBView::GetFindLocation(EDT_PATH& path) const
{
    path.id = m_Id;
    // Without a controller only the id is filled in; the other fields keep what the caller had in
    // them.
    if (!GetController())
        return;
    path.region = kViewTextLocation;
    path.row = GetCaretLine();
    path.column = GetCaretColumn();
    path.position = 0;
    if (HasSelection())
    {
        int l1, c1, l2, c2;
        GetSelection(l1, c1, l2, c2);
        path.row = l1;
        path.column = c1;
        // A selection from column 3 to column 8 of a line gives 5. Without a selection the length
        // stays 0 and the row and column are the caret's.
        path.position = c2 - c1;
    }
}

void PdDBView::OnCaretLine(int nLine, BOOL bLeaving, BOOL bForce)
{
    PECodeTextBlockBuffer* buffer = m_pEditModel ? m_pEditModel->PeekTextBuffer() : nullptr;
    if (buffer && (bForce || buffer->IsModified()) && (nLine != m_nCaretLine || bLeaving))
    {
        // When the caret has moved and the page is being left in the same call, both lines are
        // formatted, the new one here and the remembered one below.
        if (bLeaving && nLine != m_nCaretLine)
            buffer->FormatLine(nLine);
        buffer->FormatLine(m_nCaretLine);
        m_pEditModel->NotifyObservers();
        Invalidate();
    }
    // Updated even when nothing was formatted, so that the next call compares against the line the
    // caret is really on.
    m_nCaretLine = nLine;
    ShowCaretPosition();
}

void PdDBView::ShowCaretPosition()
{
    // The status panes belong to the shell and not to this page, so a view without the focus must
    // not overwrite them.
    if (!HasFocus())
        return;
    IPEShell& shell = PEGetShell();
    if (!shell.HasMainFrame())
        return;
    CString text;
    // Lines and columns count from 0 inside the editor and from 1 on screen: a caret at (0, 0) is
    // shown as 1, 1.
    text.Format("%s %d, %s %d", shell.LoadText(kViewLineLabel).GetString(), GetCaretLine() + 1,
                shell.LoadText(kViewColumnLabel).GetString(), GetCaretColumn() + 1);
    shell.SetStatusPanes(CString(), text);
}

void PdDBView::ApplyFontAndColors()
{
    if (CFont* font = PdFont::GetFont(kViewDbFont))
        SetTextFont(font->GetQFont());
    const COLORREF back = PdColor::GetColor(kViewDbBackground);
    std::vector<ZelTextColor> table;
    // The order of this list fixes each colour's slot in the table, so reordering or inserting an
    // entry shifts the colours that follow. All entries share the one background.
    for (int named : {kViewDbDefaultText, kViewDbInstructions, kViewDbInitial, kViewDbSymbols, kViewDbAddresses,
                      kViewDbLiterals, kViewDbComments, kViewDbIllegalSyntax, kViewDbIllegalUse, kViewDbUndefined})
        table.push_back(ZelTextColor{PdColor::GetColor(named), back});
    SetColorTable(std::move(table));
    m_SelectionTextColor = PdColor::GetColor(kViewDbSelectionText);
    m_SelectionBackColor = PdColor::GetColor(kViewDbSelection);
    SetSelectionColors(m_SelectionTextColor, m_SelectionBackColor);
    // The wavy underline takes the program editor's colours, not the data block's.
    SetErrorMarkColors({PdColor::GetColor(kViewMarkDefault), PdColor::GetColor(kViewMarkSyntax),
                        PdColor::GetColor(kViewMarkUse), PdColor::GetColor(kViewMarkUndefined)},
                       PdColor::GetColor(kViewMarkSelected));
    InvalidateBufferCache();
    if (m_pEditModel)
        m_pEditModel->SetTabSize(7);
}

void PdDBView::InvalidateBufferCache()
{
    if (m_pEditModel)
        if (PECodeTextBlockBuffer* buffer = m_pEditModel->PeekTextBuffer())
            buffer->InvalidateCache();
}

BOOL PdDBView::OnDocumentHint(LPARAM lHint)
{
    PdView::OnDocumentHint(lHint);
    // The hint's value is not looked at here: whatever it is, fonts and colours are read again and
    // the page is repainted at once.
    ApplyFontAndColors();
    if (m_pEditModel)
        m_pEditModel->NotifyObservers();
    Invalidate();
    UpdateWindow();
    return 1;
}

void PdDBView::CommitEdit()
{
    // Passing the caret's own line with bLeaving set formats the current line without a caret
    // move. bForce stays FALSE, so an unmodified buffer is left alone.
    OnCaretLine(GetCaretLine(), TRUE, FALSE);
}

void PdDBView::MakeFindTarget()
{
    PdGetEditorHost().SetFindTarget(this, 5);
}

int PdDBView::GetTabIndex()
{
    return PdGetEditorHost().GetObjectOffset(m_Id, 5002);
}

PdPageRuler* PdDBView::GetRuler()
{
    PdTabManager* manager = PdTabManager::FromPane(this);
    auto* frame = manager ? dynamic_cast<PdChildFrame*>(manager->GetFrame()) : nullptr;
    // The ruler is a member of the frame, so the caller does not own it. The result is null for a
    // view that has no tab manager or whose frame is not a PdChildFrame.
    return frame ? &frame->m_Ruler : nullptr;
}

void PdDBView::OnInitialUpdate()
{
    ApplyFontAndColors();
    CZelTextView::OnInitialUpdate();
    SetCaret(0, 0);
}

void PdDBView::OnPrint(CDC* pDC, CPrintInfo* pInfo)
{
    // The body maps its own area (PrintPageBody) of the page the print information gives;
    // the header and footer are the frame's.
    if (pInfo)
        SetPrintPageRect(pInfo->m_rectDraw, pInfo->m_nDpiY);
    PrintHeader(pDC, pInfo);
    PrintPageBody(pDC, pInfo);
    PrintFooter(pDC, pInfo);
}

void PdDBView::PrintPageBody(CDC* pDC, CPrintInfo* pInfo)
{
    if (!pInfo)
        return;
    BeginPrintArea(pDC, PD_PRINT_BODY);
    PrintPageLines(pDC, static_cast<int>(pInfo->m_nCurPage));
    EndPrintArea(pDC);
}

BOOL PdDBView::GetAllRows(int& nFirst, int& nLast)
{
    nFirst = 0;
    // A page without lines gives 0 to -1, an empty range, and the answer is still TRUE.
    nLast = GetLineCount() - 1;
    return TRUE;
}

BOOL PdDBView::GetSelectedRows(int& nFirst, int& nLast)
{
    // The whole page is filled in first, so a caller that gets FALSE for want of a selection still
    // has a usable range.
    GetAllRows(nFirst, nLast);
    if (!GetController() || !HasSelection())
        return FALSE;
    int c1, c2;
    GetSelection(nFirst, c1, nLast, c2);
    // Only the low 16 bits of each row are kept; rows 0 to 65535 pass unchanged.
    nFirst &= 0xFFFF;
    nLast &= 0xFFFF;
    return TRUE;
}

BOOL PdDBView::GetFindText(CString& text)
{
    if (HasSelection())
    {
        text = GetSelectedText();
        return TRUE;
    }
    // Without a selection the word at the caret is used, with commas and outer blanks removed, so
    // "DBW4," becomes "DBW4". Selected text is returned as it stands. The answer is TRUE even if
    // the word turns out empty.
    text = GetWordAt(GetCaretLine(), GetCaretColumn());
    text.Remove(',');
    text.Trim();
    return TRUE;
}

void PdDBView::EndPrinting()
{
    // Both lists are indexed by the same page number and must be cleared together. Afterwards
    // GetPageCount() is 0 and PrintPageLines prints nothing until CountPages has run again.
    m_PageFirstLines.clear();
    m_PageLastLines.clear();
}

void PdDBView::GetPrintTitle(CString& title)
{
    title.Empty();
    TAB_GetName(m_Id, title);
}

void PdDBView::DrawMargin(CDC* pDC, int nFirst, int nLast, const CRect& client)
{
    pDC->FillSolidRect(CRect(0, 0, DB_GUTTER_WIDTH, client.bottom), GetFillColor());
    PECodeTextBlockBuffer* buffer = m_pEditModel ? m_pEditModel->PeekTextBuffer() : nullptr;
    if (!buffer)
        return;
    const int h = GetLineHeight();
    const int top = static_cast<int>(GetViewportOffset().y);
    for (int line = nLast; line >= nFirst; --line)
    {
        const int y = line * h - top;
        if (buffer->HasLineBookmark(line))
        {
            CBrush fill(PdColor::GetColor(kViewBookmark));
            CPen outline(PS_SOLID, 1, PdColor::GetColor(kViewPrintBlack));
            CBrush* oldBrush = pDC->SelectObject(&fill);
            CPen* oldPen = pDC->SelectObject(&outline);
            pDC->Rectangle(CRect(0, y, 19, y + h));
            // The previous pen and brush go back into the device context before the local ones are
            // destroyed at the end of the block, as GDI objects must not be deleted while
            // selected.
            pDC->SelectObject(oldPen);
            pDC->SelectObject(oldBrush);
        }
        // Drawn after the bookmark, so that on a line with both the cross stays visible on top of
        // the filled box.
        if (!buffer->IsLineValid(line))
        {
            CPen cross(PS_SOLID, 2, PdColor::GetColor(kViewDbIllegalSyntax));
            CPen* oldPen = pDC->SelectObject(&cross);
            pDC->MoveTo(4, y + 2);
            pDC->LineTo(15, y + h - 2);
            pDC->MoveTo(15, y + 2);
            pDC->LineTo(4, y + h - 2);
            pDC->SelectObject(oldPen);
        }
    }
}

// --- printing

int PdDBView::PrintLines(CDC* pDC, int nFirst, int nLast)
{
    ZelTextPrintLayout layout;
    // m_nPrintRight is 0 until CountPages or SetPrintRight has set it; 2000 is the wrapping limit
    // until then.
    layout.nRight = m_nPrintRight > 0 ? m_nPrintRight : 2000;
    // The text font is selected only to measure the indent, because the width of the blanks
    // depends on the font and the device.
    CFont* old = pDC->SelectObject(PdFont::GetFont(kViewDbFont));
    layout.nIndent = static_cast<int>(pDC->GetTextExtent(CString(' ', ViewDbContinuationIndent())).cx);
    pDC->SelectObject(old);
    layout.bColor = PEGetShell().IsPrintInColor();
    layout.monoColor = PdColor::GetColor(kViewPrintBlack);
    layout.delimiters = " \t\r\n";
    return CZelTextView::PrintLines(pDC, nFirst, nLast, layout);
}

int PdDBView::FitLinesOnPage(CDC* pDC, int nFirst, int nLast, int nPageHeight)
{
    // The lines are measured by printing them with everything clipped away: the device is
    // the printer's, on whatever page the job is at, and nothing may appear there.
    const int saved = pDC->SaveDC();
    pDC->IntersectClipRect(CRect(0, 0, 0, 0));
    int used = 0;
    int fitted = nLast;
    for (int line = nFirst; line <= nLast; ++line)
    {
        used += PrintLines(pDC, line, line);
        if (used >= nPageHeight)
        {
            fitted = line;
            break;
        }
    }
    pDC->RestoreDC(saved);
    return fitted;
}

int PdDBView::CountPages(CDC* pDC, const CRect& area, int nRangeFirst, int nRangeLast, BOOL bPreview)
{
    EndPrinting();
    // Has to be set before any line is measured: FitLinesOnPage calls PrintLines, which wraps at
    // this width, and another width would give other line heights and page breaks.
    m_nPrintRight = area.Width();
    int first = 0;
    int last = GetLineCount() - 1;
    if (nRangeFirst != -1)
    {
        // The range counts lines from 1 and includes both ends, so 3 to 5 becomes 2 to 4. An end
        // beyond the text is cut to the last line, and -1 as the start means the whole page.
        first = nRangeFirst - 1;
        last = std::min(last, nRangeLast - 1);
    }
    SetPageOffset(0);
    const int caret = GetCaretLine();
    for (int line = first; line <= last;)
    {
        const int end = FitLinesOnPage(pDC, line, last, area.Height());
        if (caret >= line && caret <= end)
            SetPageOffset(static_cast<int>(m_PageFirstLines.size()));
        m_PageFirstLines.push_back(line);
        m_PageLastLines.push_back(end);
        // FitLinesOnPage answers a line between its first and last argument, so each round moves
        // on by at least one line and the loop ends.
        line = end + 1;
    }
    if (bPreview && m_PageFirstLines.empty())
    {
        m_PageFirstLines.push_back(1);
        m_PageLastLines.push_back(0);
    }
    return static_cast<int>(m_PageFirstLines.size());
}

int PdDBView::PrintPageLines(CDC* pDC, int nPage)
{
    // Pages count from 1 while the lists start at 0. A number outside the counted pages prints
    // nothing and answers a height of 0.
    if (nPage < 1 || nPage > GetPageCount())
        return 0;
    return PrintLines(pDC, m_PageFirstLines[static_cast<std::size_t>(nPage - 1)],
                      m_PageLastLines[static_cast<std::size_t>(nPage - 1)]);
}
