// The statement-list network control.
#include <ProgramEditor/stl/PECodeTextCtrl.h>

#include <ProgramEditor/model/PEShell.h>
#if __has_include(<ProgramEditor/view/PEShared.h>)
#include <ProgramEditor/view/PEShared.h>
#define PE_HAS_SHARED 1
#endif

#include <Controls/PdColor.h>
#include <Controls/PdFont.h>
#include <Execgate/ExecTxt.h>
#include <Regbroker/Regbroker.h>
#include <ui/services/ZelClipboard.h>

#include <algorithm>

namespace
{

// Named colours of the program editor's set (set 1).
constexpr int kCtlBackground = 31;
constexpr int kCtlSelection = 34;
constexpr int kCtlDefaultText = 35;
constexpr int kCtlComments = 36;
constexpr int kCtlInstructions = 37;
constexpr int kCtlSymbols = 38;
constexpr int kCtlAddresses = 39;
constexpr int kCtlLiterals = 40;
constexpr int kCtlIllegalSyntax = 49;
constexpr int kCtlIllegalUse = 50;
constexpr int kCtlUndefined = 51;
constexpr int kCtlInitial = 52;
constexpr int kCtlSelectionText = 53;
constexpr int kCtlPrintBlack = 272;
// The named font of the statement-list text.
constexpr int kCtlStlFont = 12;
// Text ids of the status-bar position.
constexpr UINT kCtlLineLabel = 11062;
constexpr UINT kCtlColumnLabel = 10923;
// The selection margin left of the text.
constexpr int kCtlMarginWidth = 4;

int CtlStlContinuationIndent()
{
    CRDCLg_oRegCUser* user = GetCurrentUserRegistryObject();
    return user ? user->m_Product.m_STLEditor.ReadIntValue("STLOperandColOffset", 7) : 7;
}

} // namespace

PECodeTextCtrl::PECodeTextCtrl()
{
    CZelTextView::SetScrollMode(ScrollByHost);
    SetMarginWidth(kCtlMarginWidth);
}

PECodeTextCtrl::~PECodeTextCtrl()
{
    // The view stops observing before its model goes.
    SetModel(nullptr);
}

PEEdit* PECodeTextCtrl::GetEditModel()
{
    if (!editModel)
    {
        editModel = std::make_unique<PEEdit>();
        if (PECodeTextBlockBuffer* buffer = editModel->GetTextBuffer())
        {
            buffer->SetPouId(m_pouId);
            buffer->SetNetwork(m_nNetwork);
        }
        SetModel(editModel.get());
    }
    return editModel.get();
}

PEController* PECodeTextCtrl::GetPEController() const
{
    return dynamic_cast<PEController*>(GetController());
}

PECodeTextBlockBuffer* PECodeTextCtrl::GetTextBuffer()
{
    return GetEditModel()->GetTextBuffer();
}

void PECodeTextCtrl::SetPouId(Pd_ID id)
{
    PECodeBaseCtrl::SetPouId(id);
    if (PEController* controller = GetPEController())
        controller->SetPouId(id);
    if (editModel)
        if (PECodeTextBlockBuffer* buffer = editModel->PeekTextBuffer())
            buffer->SetPouId(id);
}

void PECodeTextCtrl::SetNetwork(short nNetwork)
{
    PECodeBaseCtrl::SetNetwork(nNetwork);
    if (editModel)
        if (PECodeTextBlockBuffer* buffer = editModel->PeekTextBuffer())
            buffer->SetNetwork(nNetwork);
    if (PEController* controller = GetPEController())
        controller->SetNetwork(nNetwork);
}

CWnd* PECodeTextCtrl::GetHostWnd()
{
    return GetParent();
}

void PECodeTextCtrl::SetActive(BOOL bActive)
{
    m_bActive = bActive;
    if (!bActive)
        CZelTextView::ClearSelection();
}

BOOL PECodeTextCtrl::Create(CWnd* pParent, UINT nID)
{
    if (!CWnd::Create(pParent, CRect(0, 0, 0, 0), nID))
        return TRUE;
    CZelTextView::SetScrollMode(ScrollByHost);
    auto controller = std::make_unique<PEController>(this, this);
    controller->SetPouId(m_pouId);
    controller->SetNetwork(m_nNetwork);
    SetController(std::move(controller));
    GetEditModel();
    return TRUE;
}

BOOL PECodeTextCtrl::Initialize(Pd_ID id, int nRow, int nNetwork)
{
    SetPouId(id);
    SetRow(nRow & 0xFFFF);
    SetNetwork(static_cast<short>(nNetwork));
    Reload();
    return TRUE;
}

void PECodeTextCtrl::Destroy()
{
    DestroyWindow();
}

void PECodeTextCtrl::ApplyColors()
{
    const COLORREF back = PdColor::GetColor(kCtlBackground);
    std::vector<ZelTextColor> table;
    for (int named : {kCtlDefaultText, kCtlInstructions, kCtlInitial, kCtlSymbols, kCtlAddresses, kCtlLiterals,
                      kCtlComments, kCtlIllegalSyntax, kCtlIllegalUse, kCtlUndefined})
        table.push_back(ZelTextColor{PdColor::GetColorOn(named, kCtlBackground), back});
    SetColorTable(std::move(table));
    SetSelectionColors(PdColor::GetColor(kCtlSelectionText), PdColor::GetColor(kCtlSelection));
    SetErrorMarkColors({PdColor::GetColor(kCtlDefaultText), PdColor::GetColor(kCtlIllegalSyntax),
                        PdColor::GetColor(kCtlIllegalUse), PdColor::GetColor(kCtlUndefined)},
                       PdColor::GetColor(kCtlSelectionText));
}

void PECodeTextCtrl::Reload()
{
    PEEdit* model = GetEditModel();
    model->InvalidateRuns();
    if (CFont* font = PdFont::GetFont(kCtlStlFont))
        SetTextFont(font->GetQFont());
    ApplyColors();
    if (PECodeTextBlockBuffer* buffer = model->GetTextBuffer())
        buffer->InvalidateCache();
    model->NotifyObservers();
}

void PECodeTextCtrl::Repaint()
{
    Invalidate();
    UpdateWindow();
}

void PECodeTextCtrl::SetPosition(RECT* pRect, RECT* pVisibleOut, const RECT* pClip)
{
    const int incomingLeft = pRect->left;
    pRect->left = PE_TEXT_LEFT;
    pRect->right = pClip->right;
    partTop = pRect->top;
    PECodeBaseCtrl::SetPosition(pRect, pVisibleOut, pClip);
    // The host scrolls: the text moves by its horizontal position.
    SetViewportOffset(PE_TEXT_LEFT - incomingLeft, 0);
    SetCaret(GetCaretLine(), GetCaretColumn(), HasSelection());
    if (GetWidget())
        MoveWindow(CRect(*pRect), FALSE);
}

int PECodeTextCtrl::GetHeight(BOOL)
{
    return std::max(2, GetRowCount()) * GetLineHeight() + 1;
}

int PECodeTextCtrl::GetWidth()
{
    if (!editModel)
        return 300;
    return 301 * GetCharWidth();
}

RECT* PECodeTextCtrl::GetCursorRect(RECT* pOut)
{
    const CPoint caret = PositionToPoint(GetCaretLine(), GetCaretColumn());
    const int x = static_cast<int>(caret.x) - GetMarginWidth();
    *pOut = CRect(x, caret.y, x + GetLineHeight(), caret.y + GetLineHeight());
    return pOut;
}

POINT* PECodeTextCtrl::GetCursorPoint(POINT* pOut)
{
    *pOut = PositionToPoint(GetCaretLine(), GetCaretColumn());
    return pOut;
}

BOOL PECodeTextCtrl::PlaceCursor(int x, int y)
{
    CRect client;
    GetClientRect(&client);
    x = std::clamp(x, 0, std::max(0, client.Width() - 1));
    y = std::clamp(y, 0, std::max(0, client.Height() - 1));
    int line = 0;
    int column = 0;
    PointToPosition(CPoint(x, y), line, column);
    SetCaret(line, column);
    if (PEController* controller = GetPEController())
        controller->OnLButtonUp(0, CPoint(x, y));
    SetFocus();
    return TRUE;
}

int PECodeTextCtrl::GetRowCount()
{
    return GetEditModel()->GetLineCount();
}

BOOL PECodeTextCtrl::CanCut()
{
    return HasSelection() && !IsReadOnly();
}
BOOL PECodeTextCtrl::CanCopy()
{
    return HasSelection() && !IsReadOnly();
}
BOOL PECodeTextCtrl::CanDelete()
{
    return HasSelection() && !IsReadOnly();
}
BOOL PECodeTextCtrl::CanPaste()
{
    return !IsReadOnly() && !ZelGetClipboardText().IsEmpty();
}

void PECodeTextCtrl::Cut()
{
    CZelTextView::Cut();
    if (CWnd* host = GetHostWnd())
    {
        host->SendMessage(WM_PE_LAYOUT);
        host->SendMessage(WM_PE_CURSOR_MOVED);
    }
}

void PECodeTextCtrl::Copy()
{
    CZelTextView::Copy();
}

void PECodeTextCtrl::Paste()
{
    if (PECodeTextBlockBuffer* buffer = GetTextBuffer())
        buffer->SetPastePending(TRUE);
    CZelTextView::Paste();
    if (CWnd* host = GetHostWnd())
    {
        host->SendMessage(WM_PE_LAYOUT);
        host->SendMessage(WM_PE_CURSOR_MOVED);
    }
}

void PECodeTextCtrl::Delete()
{
    DeleteSelection();
    if (CWnd* host = GetHostWnd())
    {
        host->SendMessage(WM_PE_LAYOUT);
        host->SendMessage(WM_PE_CURSOR_MOVED);
    }
}

int PECodeTextCtrl::QueryExtension()
{
    return HasSelection();
}

void PECodeTextCtrl::NotifyExtension2(int, int, int, int)
{
    // The selection bounds are read through GetCursorLocation.
}

void PECodeTextCtrl::ClearSelection()
{
    CZelTextView::ClearSelection();
}

int PECodeTextCtrl::PrintRows(CDC* pDC, int nFirst, int nLast)
{
    ZelTextPrintLayout layout;
    const int inset = PEIsProgramUnit(m_pouId) ? 5 : 0;
    layout.nLeft = inset;
    layout.nTabOrigin = inset;
#ifdef PE_HAS_SHARED
    layout.nRight = PEGetPageWidth() - 5;
#else
    layout.nRight = 2000 - 5;
#endif
    CFont* old = pDC->SelectObject(PdFont::GetFont(kCtlStlFont));
    layout.nIndent = static_cast<int>(pDC->GetTextExtent(CString(' ', CtlStlContinuationIndent())).cx);
    pDC->SelectObject(old);
    layout.bColor = PEGetShell().IsPrintInColor();
    layout.monoColor = PdColor::GetColor(kCtlPrintBlack);
    layout.delimiters = GetPEController() ? GetPEController()->GetWhitespaceDelimiters() : CString(" \t\r\n");
    return PrintLines(pDC, nFirst, nLast, layout);
}

int PECodeTextCtrl::GetPrintRowCount()
{
    return GetRowCount();
}

int PECodeTextCtrl::GetPrintRowHeight(CDC* pDC, int nRow)
{
    return PrintRows(pDC, nRow, nRow);
}

int PECodeTextCtrl::GetPrintHeight(CDC* pDC)
{
    return PrintRows(pDC, 0, GetRowCount() - 1);
}

void PECodeTextCtrl::InsertInstruction(int, int)
{
    // The mnemonic chosen in the instruction tree goes in at the caret, in place of nothing.
    CZelTextView::ClearSelection();
    const CString chosen = PEGetShell().GetChosenInstruction();
    if (chosen.IsEmpty())
        return;
    if (PEController* controller = GetPEController())
        controller->ReplaceSelection(chosen);
    else
        CZelTextView::ReplaceSelection(chosen);
}

BOOL PECodeTextCtrl::GetSelectedText(CString* pOut)
{
    if (HasSelection())
    {
        *pOut = CZelTextView::GetSelectedText();
        return TRUE;
    }
    CString word = GetWordAt(GetCaretLine(), GetCaretColumn());
    const int comma = word.Find(',');
    if (comma >= 0)
        word = word.Left(comma);
    *pOut = word;
    return TRUE;
}

void PECodeTextCtrl::GetCursorLocation(short* pNetwork, int* pKind, int* pRow, int* pColumn, int* pLength)
{
    *pNetwork = m_nNetwork;
    *pKind = m_nKind;
    *pRow = GetCaretLine();
    *pColumn = GetCaretColumn();
    *pLength = 0;
    if (HasSelection())
    {
        int l1, c1, l2, c2;
        GetSelection(l1, c1, l2, c2);
        *pRow = l1;
        *pColumn = c1;
        *pLength = c2 - c1;
    }
}

void PECodeTextCtrl::SetCursorLocation(int nRow, int nColumn, int nLength)
{
    PEEdit* model = GetEditModel();
    const int row = std::clamp(nRow, 0, model->GetLineCount() - 1);
    const int lineLength = model->GetLineLength(row);
    const int column = std::clamp(nColumn, 0, lineLength);
    const int length = std::clamp(nLength, 0, lineLength - column);
    SetFocus();
    SetSelection(row, column, row, column + length);
    if (CWnd* host = GetHostWnd())
        host->SendMessage(WM_PE_FOCUS_GAINED);
}

RECT* PECodeTextCtrl::ShowLocation(RECT* pOut, int nNetwork, int nRow, int nColumn, int)
{
    *pOut = CRect();
    int count = 0;
    long status = TXT_GetLineCount(m_pouId, static_cast<unsigned short>(nNetwork), count);
    int length = 0;
    if (status >= 0)
        status = TXT_GetLineLength(m_pouId, static_cast<unsigned short>(nNetwork), std::max(0, count - 1), length);
    // An empty network has no line yet: the editor shows it as one line of length 0.
    if (status == PE_NO_SUCH_LINE)
        status = 0;
    if (status < 0)
    {
        ReportError(status);
        return pOut;
    }
    const int row = std::clamp(nRow, 0, std::max(0, count - 1));
    const int column = std::clamp(nColumn, 0, length);
    const int x = GetMarginWidth() + column * GetCharWidth();
    const int y = row * GetLineHeight();
    *pOut = CRect(x, y, x + GetLineHeight(), y + GetLineHeight());
    return pOut;
}

BOOL PECodeTextCtrl::HitTestLocation(int, int x, int y, int* pRow, int* pColumn)
{
    if (!editModel)
    {
        *pRow = *pColumn = 0;
        return TRUE;
    }
    *pRow = std::max(0, y / GetLineHeight());
    *pColumn = std::max(0, (x - GetMarginWidth()) / GetCharWidth());
    return TRUE;
}

int PECodeTextCtrl::UpdateStatusBar()
{
    if (!HasFocus())
        return 1;
    CheckLine(GetCaretLine(), FALSE);
    return PECodeBaseCtrl::UpdateStatusBar();
}

void PECodeTextCtrl::GetPositionText(CString* pOut)
{
    IPEShell& shell = PEGetShell();
    pOut->Format("%s %d, %s %d", shell.LoadText(kCtlLineLabel).GetString(), GetCaretLine() + 1,
                 shell.LoadText(kCtlColumnLabel).GetString(), GetCaretColumn() + 1);
}

void PECodeTextCtrl::CheckLine(int nLine, BOOL bForce)
{
    PECodeTextBlockBuffer* buffer = editModel ? editModel->PeekTextBuffer() : nullptr;
    if (!buffer || !buffer->IsModified())
    {
        currentLine = nLine;
        return;
    }
    if (nLine != currentLine || bForce)
    {
        buffer->FormatLine(currentLine);
        // Formatting may change the line count: the view lays out when it shows STL or a page.
        if (PEGetShell().GetLanguage() == PD_LANG_STL || PEIsDataBlock(m_pouId))
            if (CWnd* host = GetHostWnd())
                host->SendMessage(WM_PE_LAYOUT);
        editModel->NotifyObservers();
    }
    currentLine = nLine;
}

void PECodeTextCtrl::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    m_nLinesAtKeyDown = GetRowCount();
    CZelTextView::OnKeyDown(nChar, nRepCnt, nFlags);
}

void PECodeTextCtrl::OnKeyUp(UINT, UINT, UINT)
{
    Default();
    CWnd* host = GetHostWnd();
    if (!host)
        return;
    if (GetRowCount() != m_nLinesAtKeyDown)
        host->SendMessage(WM_PE_LAYOUT);
    host->SendMessage(WM_PE_CURSOR_MOVED);
}

COLORREF PECodeTextCtrl::GetFillColor() const
{
    return PdColor::GetColor(m_bSelected ? kCtlSelection : kCtlBackground);
}

void PECodeTextCtrl::DrawMargin(CDC* pDC, int nFirst, int nLast, const CRect& client)
{
    pDC->FillSolidRect(CRect(0, 0, GetMarginWidth(), client.bottom), GetFillColor());
    PECodeTextBlockBuffer* buffer = editModel ? editModel->PeekTextBuffer() : nullptr;
    gutterMarks = buffer ? buffer->IsValidNetwork() : FALSE;
    PEBaseCtrl* gutter = GetGutter();
    if (!gutter || !buffer)
        return;
    gutter->ClearErrorMarks(m_nRow);
    gutter->ClearLineBookmarks(m_nRow);
    const int top = static_cast<int>(GetViewportOffset().y);
    for (int line = nLast; line >= nFirst; --line)
    {
        const int y = line * GetLineHeight() - top;
        if (!buffer->IsLineValid(line) && gutterMarks)
            gutter->AddErrorMark(m_nRow, y + partTop + 2, GetLineHeight());
        if (buffer->HasLineBookmark(line))
            gutter->AddLineBookmark(m_nRow, y + partTop + 2);
    }
}
