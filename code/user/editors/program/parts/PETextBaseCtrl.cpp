// The text parts of the program editor: POU comment, network title and network comment.
#include <ProgramEditor/parts/PETextBaseCtrl.h>

#include <ProgramEditor/model/IPEModel.h>
#include <ProgramEditor/view/PEShared.h>
#include <ProgramEditor/model/PEShell.h>

#include <Controls/PdColor.h>
#include <Controls/PdFont.h>
#include <Ifaceset/object/StatusCode.h>

#include <ui/drawing/CDC.h>
#include <ui/drawing/CGdiObject.h>
#include <ui/controls/CMenu.h>
#include <ui/windows/UiTypes.h>
#include <ui/windows/CWinApp.h>
#include <ui/services/ZelClipboard.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QWheelEvent>

#include <algorithm>

namespace
{

// Key codes passed to the host with the extend and leave messages, so that it knows which key
// moved the caret out of the part.
constexpr UINT VK_PE_RETURN = 13;
constexpr UINT VK_PE_PRIOR = 33;
constexpr UINT VK_PE_NEXT = 34;
constexpr UINT VK_PE_END = 35;
constexpr UINT VK_PE_HOME = 36;
constexpr UINT VK_PE_UP = 38;
constexpr UINT VK_PE_DOWN = 40;
// Used both as the editor's margin and in the wrap width of WrappedLines; if the two differed, the
// computed line count would not match what the editor shows.
constexpr int kTextMargin = 3;
constexpr int kMaxPrintLine = 4000;
// Scroll the host view by one step up or down.
constexpr UINT kPETextScrollUp = 0x8024;
constexpr UINT kPETextScrollDown = 0x8025;

// Model text keeps CR LF line ends; the edit control works with LF.
QString PEFromModelText(const CString& text)
{
    QString q = ZelQString(text);
    q.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return q;
}

CString PEToModelText(const QString& text)
{
    QString q = text;
    // Expects text with bare LF, as the editor gives it: "a\nb" becomes "a\r\nb". Text that
    // already holds CR LF would get a second CR.
    q.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return ZelCString(q);
}

QFont PEPartFont(int nFontId)
{
    CFont* font = PdFont::GetFont(nFontId);
    return font ? font->GetQFont() : QApplication::font();
}

} // namespace

// The edit control of a text part: hands every event to the part first and lets the part
// decide whether its own handling runs, and what follows it.
class PETextEditWidget final : public QPlainTextEdit
{
public:
    PETextEditWidget(PETextBaseCtrl* pCtrl, QWidget* pParent) : QPlainTextEdit(pParent), m_pCtrl(pCtrl)
    {
        // The part has no scroll bars because its height follows its text through GetHeight;
        // scrolling is left to the host.
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setLineWrapMode(QPlainTextEdit::WidgetWidth);
        setContextMenuPolicy(Qt::DefaultContextMenu);
        document()->setDocumentMargin(0);
        // The margin's change is a step of the document's undo list: a field whose text was
        // never set (an empty title) would offer Undo for it, and take the margin back.
        document()->clearUndoRedoStacks();
        setViewportMargins(0, 0, 0, 0);
        // Tab is typed into the text and does not move the focus.
        setTabChangesFocus(false);
        connect(this, &QPlainTextEdit::textChanged, this,
                [this]
                {
                    // SetText raises m_bSettingText around its change, so text coming from the
                    // model is not taken for typing and written back.
                    if (!m_pCtrl->m_bSettingText)
                        m_pCtrl->m_bModified = TRUE;
                });
    }

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        // Printable characters and Backspace take the character path. Enter and Tab carry control
        // characters, so they take the key path, as does anything with Ctrl held, such as
        // Ctrl+Backspace.
        const bool printable = !e->text().isEmpty() && (e->text()[0].isPrint() || e->key() == Qt::Key_Backspace);
        const bool isChar = printable && !(e->modifiers() & Qt::ControlModifier);
        if (isChar)
        {
            // The part acts before the base class, so it can count lines and set up overtyping,
            // and again after it, once the text has changed.
            if (m_pCtrl->HandleChar(e))
                QPlainTextEdit::keyPressEvent(e);
            m_pCtrl->AfterChar();
            return;
        }
        if (m_pCtrl->HandleKeyDown(e))
            QPlainTextEdit::keyPressEvent(e);
        m_pCtrl->AfterKeyDown(e);
    }
    void keyReleaseEvent(QKeyEvent* e) override
    {
        QPlainTextEdit::keyReleaseEvent(e);
        m_pCtrl->UpdateStatusBar();
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        // Must come before the base class, because the part checks whether it had the focus before
        // this click.
        m_pCtrl->HandleMousePress(e);
        QPlainTextEdit::mousePressEvent(e);
        // A right click without a selection moves the caret to the click, so that menu commands
        // act there. An existing selection is kept for Cut and Copy.
        if (e->button() == Qt::RightButton && !textCursor().hasSelection())
        {
            setTextCursor(cursorForPosition(e->position().toPoint()));
            ensureCursorVisible();
            setFocus();
        }
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        QPlainTextEdit::mouseReleaseEvent(e);
        m_pCtrl->AfterMouseRelease(e);
    }
    void wheelEvent(QWheelEvent* e) override
    {
        // The wheel scrolls the host view and not the text. The base class is not called, and the
        // event is accepted so that it goes no further.
        m_pCtrl->SendToHost(e->angleDelta().y() > 0 ? kPETextScrollUp : kPETextScrollDown);
        e->accept();
    }
    void contextMenuEvent(QContextMenuEvent* e) override
    {
        m_pCtrl->OnContextMenu(m_pCtrl, CPoint(e->globalPos()));
        e->accept();
    }

private:
    // Not owned. The part creates this widget and destroys its window in its own destructor, so
    // the pointer has to hold until then.
    PETextBaseCtrl* m_pCtrl;
};

PETextBaseCtrl::PETextBaseCtrl() = default;

PETextBaseCtrl::~PETextBaseCtrl()
{
    DestroyWindow();
}

QWidget* PETextBaseCtrl::CreateWidget(QWidget* pParent)
{
    return new PETextEditWidget(this, pParent);
}

// Null while there is no widget, which is why the other methods test the result before using it.
QPlainTextEdit* PETextBaseCtrl::GetTextEdit() const
{
    return qobject_cast<QPlainTextEdit*>(GetWidget());
}

QString PETextBaseCtrl::Text() const
{
    QPlainTextEdit* edit = GetTextEdit();
    return edit ? edit->toPlainText() : QString();
}

void PETextBaseCtrl::SetText(const QString& text)
{
    QPlainTextEdit* edit = GetTextEdit();
    if (!edit)
        return;
    m_bSettingText = TRUE;
    edit->setPlainText(text);
    m_bSettingText = FALSE;
}

// Counts lines as they appear on screen, wrapped ones included. If the first paragraph wraps to 3
// lines and the caret is on the second line of the next, the result is 3 + 1 = 4. HandleKeyDown
// compares it with LineCount to find the first and last line.
int PETextBaseCtrl::GetCaretLine()
{
    QPlainTextEdit* edit = GetTextEdit();
    if (!edit)
        return 0;
    const QTextCursor cursor = edit->textCursor();
    const QTextBlock block = cursor.block();
    int line = 0;
    for (QTextBlock b = edit->document()->begin(); b.isValid() && b != block; b = b.next())
        line += std::max(b.layout() ? b.layout()->lineCount() : 1, 1);
    if (QTextLayout* layout = block.layout())
    {
        const int inBlock = layout->lineForTextPosition(cursor.positionInBlock()).lineNumber();
        line += std::max(inBlock, 0);
    }
    return line;
}

int PETextBaseCtrl::GetCaretIndex()
{
    QPlainTextEdit* edit = GetTextEdit();
    return edit ? edit->textCursor().position() : 0;
}

// The base part has no text of its own; the title and the comments override this and StoreText. A
// result of 0 means success, and anything else is reported by Reload or Commit.
LONG PETextBaseCtrl::LoadText(CString& text)
{
    text.Empty();
    return 0;
}

LONG PETextBaseCtrl::StoreText(const CString&)
{
    return 0;
}

void PETextBaseCtrl::ApplyFont()
{
    QWidget* w = GetWidget();
    if (!w)
        return;
    const QFont font = PEPartFont(GetFontId());
    if (w->font() == font)
        return;
    w->setFont(font);
    // The wrap cache is keyed by width and text but not by font, so it has to be dropped here;
    // otherwise the line count of the old font would remain.
    m_wrapWidth = -1;
    w->update();
}

int PETextBaseCtrl::GetLineHeight()
{
    const int stored = PdFont::GetHeight(GetFontId());
    if (stored > 0)
        return stored;
    return QFontMetrics(PEPartFont(GetFontId())).lineSpacing();
}

CWnd* PETextBaseCtrl::GetHostWnd()
{
    return GetParent();
}

// A part that is no longer active gives up its text selection, and the caret goes to where the
// selection started.
void PETextBaseCtrl::SetActive(BOOL bActive)
{
    PEBaseCtrl::SetActive(bActive);
    if (bActive)
        return;
    if (QPlainTextEdit* edit = GetTextEdit())
    {
        QTextCursor cursor = edit->textCursor();
        const int start = cursor.selectionStart();
        cursor.setPosition(start);
        edit->setTextCursor(cursor);
        edit->ensureCursorVisible();
    }
}

BOOL PETextBaseCtrl::Create(CWnd* pParent, UINT nID)
{
    if (!CWnd::Create(pParent, CRect(), nID))
        return FALSE;
    QPlainTextEdit* edit = GetTextEdit();
    // Depends on the kind, which therefore has to be set before Create is called.
    edit->setFrameShape(GetKind() == PE_PART_TITLE ? QFrame::NoFrame : QFrame::Box);
    edit->setContentsMargins(kTextMargin, 0, kTextMargin, 0);
    edit->setAccessibleName(QStringLiteral("text part %1").arg(GetKind()));
    ApplyFont();
    return TRUE;
}

// The unit and network must be set before Reload, because LoadText uses them to find the text.
BOOL PETextBaseCtrl::Initialize(Pd_ID id, int nRow, int nNetwork)
{
    SetPouId(id);
    SetRow(nRow);
    SetNetwork(static_cast<short>(nNetwork));
    Reload();
    return TRUE;
}

void PETextBaseCtrl::Destroy()
{
    DestroyWindow();
}

// Brings the editor in line with the model: text, read-only state, colours and font. Typing that
// was not committed is lost, so callers that changed the text call Commit first. A failed load
// shows an empty text.
void PETextBaseCtrl::Reload()
{
    CString model;
    if (const LONG rc = LoadText(model); rc != 0)
    {
        ReportError(rc);
        model.Empty();
    }
    const QString text = PEFromModelText(model);
    QPlainTextEdit* edit = GetTextEdit();
    if (!edit)
        return;
    edit->setReadOnly(IsReadOnly());
    // Setting the text resets the editor's undo history and caret, so equal text is left alone.
    // AfterChar reloads after each typed character and relies on this to keep Undo working.
    if (edit->toPlainText() != text)
    {
        const QTextCursor old = edit->textCursor();
        const int anchor = old.anchor();
        const int pos = old.position();
        SetText(text);
        QTextCursor cursor = edit->textCursor();
        const int length = static_cast<int>(text.size());
        // Anchor and caret are limited to the new length: a selection from 8 to 12 becomes 8 to 10
        // in a text of 10 characters.
        cursor.setPosition(std::min(anchor, length));
        cursor.setPosition(std::min(pos, length), QTextCursor::KeepAnchor);
        edit->setTextCursor(cursor);
        edit->ensureCursorVisible();
    }
    m_bModified = FALSE;
    // Selected networks show their text in the selection colours.
    const QColor base = ZelQColor(PdColor::GetColor(IsSelected() ? 34 : GetBackColor()));
    // The comment colour reads on the bar in a dark palette too (a light variant of it).
    const QColor textColor = ZelQColor(IsSelected() ? PdColor::GetColor(53) : PdColor::GetColorOn(36, GetBackColor()));
    QPalette palette = edit->palette();
    // The palette is set only on a real change, which spares a repaint on each reload.
    if (palette.color(QPalette::Base) != base || palette.color(QPalette::Text) != textColor)
    {
        palette.setColor(QPalette::Base, base);
        palette.setColor(QPalette::Text, textColor);
        edit->setPalette(palette);
    }
    ApplyFont();
}

void PETextBaseCtrl::Repaint()
{
    if (QWidget* w = GetWidget())
    {
        w->update();
        if (QPlainTextEdit* edit = GetTextEdit())
            edit->viewport()->update();
    }
}

void PETextBaseCtrl::SetPosition(RECT* pRect, RECT* pVisibleOut, const RECT* pClip)
{
    if (!pRect)
        return;
    // Changes the caller's rectangle: the left edge moves in by the inset, which leaves a title
    // clear of the network number. GetCursorPoint and GetCursorRect add the same inset, and
    // PlaceCursor takes it off again.
    pRect->left += GetLeftInset();
    PEBaseCtrl::SetPosition(pRect, pVisibleOut, pClip);
    if (QWidget* w = GetWidget())
        w->setGeometry(CRect(*pRect).ToQt());
}

// Writes changed text to the model. Every path returns TRUE, so the result does not tell whether
// the text was stored; a failure is seen through ReportError.
BOOL PETextBaseCtrl::Commit()
{
    if (!m_bModified)
        return TRUE;
    // Cleared before storing, so that a call coming back in while the error is reported does not
    // store the text a second time.
    m_bModified = FALSE;
    // A letter that the project's code page cannot hold would be stored as another one: the
    // model keeps its text, and the part shows it again.
    if (!ZelTextFitsCodePage(Text()))
    {
        ReportError(SC_NAME_NOT_IN_CODE_PAGE);
        Reload();
        return TRUE;
    }
    if (const LONG rc = StoreText(PEToModelText(Text())); rc != 0)
        ReportError(rc);
    return TRUE;
}

// Repeats the editor's wrapping with its own text layouts, so heights and printing do not depend
// on the editor having been laid out. A part without a width yet uses the page width.
QStringList PETextBaseCtrl::WrappedLines()
{
    QWidget* w = GetWidget();
    int width = w ? w->width() : 0;
    if (width <= 0)
        width = PEGetPageWidth() - GetLeftInset();
    // Leaves the width for text: a widget 406 wide with a format shift of 0 gives 406 - 2 * 3 =
    // 400.
    width -= 2 * kTextMargin + GetFormatShift();
    // Layouts run on every relayout and scroll step: the last answer is kept.
    const QString text = Text();
    if (width == m_wrapWidth && text == m_wrapText)
        return m_wrapLines;
    const QFont font = PEPartFont(GetFontId());
    QStringList lines;
    // Splitting an empty text gives one empty string, so an empty part still has one line.
    const QStringList blocks = text.split(QLatin1Char('\n'));
    for (const QString& block : blocks)
    {
        // An empty paragraph gets a line of its own, and without a usable width the paragraph is
        // kept whole, since there is nothing to wrap to.
        if (block.isEmpty() || width <= 0)
        {
            lines.append(block);
            continue;
        }
        QTextLayout layout(block, font);
        QTextOption option;
        // Breaks between words, and inside a word that is wider than the line.
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
        {
            line.setLineWidth(width);
            lines.append(block.mid(line.textStart(), line.textLength()));
        }
        layout.endLayout();
    }
    // Width, text and lines are stored together; the test above trusts the lines if the other two
    // match.
    m_wrapWidth = width;
    m_wrapText = text;
    m_wrapLines = lines;
    return lines;
}

int PETextBaseCtrl::LineCount()
{
    return static_cast<int>(WrappedLines().size());
}

// At least one line high, so an empty part can still be clicked. Three lines of 16 with an extra
// height of 4 give 52.
int PETextBaseCtrl::GetHeight(BOOL)
{
    return GetExtraHeight() + std::max(LineCount(), 1) * GetLineHeight();
}

// A selection within one line gives its span, and one over several lines gives the caret's place.
// The rectangle is moved by the left inset, so it refers to the part's area and not to the editor.
RECT* PETextBaseCtrl::GetCursorRect(RECT* pOut)
{
    if (!pOut)
        return pOut;
    QPlainTextEdit* edit = GetTextEdit();
    CRect rect;
    if (edit)
    {
        const QRect caret = edit->cursorRect();
        QTextCursor start = edit->textCursor();
        QTextCursor end = start;
        start.setPosition(edit->textCursor().selectionStart());
        end.setPosition(edit->textCursor().selectionEnd());
        const QRect startRect = edit->cursorRect(start);
        const QRect endRect = edit->cursorRect(end);
        if (!edit->textCursor().hasSelection() && endRect.x() < 10 && caret.x() > 10)
            rect = CRect(caret.x(), caret.y(), caret.x() + 5, caret.y());
        else if (startRect.y() == endRect.y())
            rect = CRect(startRect.x(), startRect.y(), endRect.x(), startRect.y());
        else
            rect = CRect(caret.x(), caret.y(), caret.x(), caret.y());
        rect.right += GetExtraHeight();
        // Two pixels taller than a line: a line height of 16 gives 18.
        rect.bottom = rect.top + GetLineHeight() + 2;
    }
    rect.OffsetRect(GetLeftInset(), 0);
    *pOut = rect;
    return pOut;
}

POINT* PETextBaseCtrl::GetCursorPoint(POINT* pOut)
{
    if (!pOut)
        return pOut;
    QPlainTextEdit* edit = GetTextEdit();
    const QRect caret = edit ? edit->cursorRect() : QRect();
    *pOut = POINT{caret.x() + GetLeftInset(), caret.y()};
    return pOut;
}

int PETextBaseCtrl::CharIndexAt(const QPoint& point)
{
    QPlainTextEdit* edit = GetTextEdit();
    return edit ? edit->cursorForPosition(point).position() : 0;
}

// The opposite of GetCursorPoint: with an inset of 81, a caret at 12 is reported as 93, and 93
// leads back to 12.
BOOL PETextBaseCtrl::PlaceCursor(int x, int y)
{
    QPlainTextEdit* edit = GetTextEdit();
    if (!edit)
        return TRUE;
    x -= GetLeftInset();
    // A point outside goes to the nearest edge: x = 250 in an editor 200 wide becomes 199. The
    // inner max keeps the upper limit from falling below 0 in an editor without size.
    x = std::clamp(x, 0, std::max(edit->width() - 1, 0));
    y = std::clamp(y, 0, std::max(edit->height() - 1, 0));
    QTextCursor cursor = edit->cursorForPosition(QPoint(x, y));
    edit->setTextCursor(cursor);
    edit->ensureCursorVisible();
    return TRUE;
}

BOOL PETextBaseCtrl::CanUndo()
{
    QPlainTextEdit* edit = GetTextEdit();
    return edit && edit->document()->isUndoAvailable() && !IsReadOnly();
}

// Unlike CanUndo, this also counts steps that can be redone and ignores the read-only state.
BOOL PETextBaseCtrl::HasOwnTyping() const
{
    QPlainTextEdit* edit = GetTextEdit();
    return edit && (edit->document()->isUndoAvailable() || edit->document()->isRedoAvailable());
}

BOOL PETextBaseCtrl::CanCut()
{
    QPlainTextEdit* edit = GetTextEdit();
    return edit && edit->textCursor().hasSelection() && !IsReadOnly();
}

BOOL PETextBaseCtrl::CanCopy()
{
    return CanCut();
}

BOOL PETextBaseCtrl::CanDelete()
{
    return CanCut();
}

BOOL PETextBaseCtrl::CanPaste()
{
    return ZelClipboardHasText() && !IsReadOnly();
}

void PETextBaseCtrl::Undo()
{
    if (QPlainTextEdit* edit = GetTextEdit())
        edit->undo();
    // Stored before the host hears of it, because its relayout can reload the part from the model
    // and would bring the old text back. Cut, Paste and Delete keep the same order.
    Commit();
    SendToHost(WM_PE_LAYOUT);
    SendToHost(WM_PE_CURSOR_MOVED);
}

void PETextBaseCtrl::Cut()
{
    if (QPlainTextEdit* edit = GetTextEdit())
        edit->cut();
    Commit();
    SendToHost(WM_PE_LAYOUT);
    SendToHost(WM_PE_CURSOR_MOVED);
}

void PETextBaseCtrl::Copy()
{
    if (QPlainTextEdit* edit = GetTextEdit())
        edit->copy();
}

// Inserts the clipboard text in place of the selection. HandleKeyDown sends the paste key here, so
// the length limit holds for the keyboard as well.
void PETextBaseCtrl::Paste()
{
    QPlainTextEdit* edit = GetTextEdit();
    if (!edit || edit->isReadOnly())
        return;
    // Text only, and as much of it as the part takes (the model keeps a title or comment up
    // to its length); a clipboard without text is refused.
    if (!ZelClipboardHasText())
    {
        ZelRefusePaste();
        return;
    }
    QString text = QApplication::clipboard()->text();
    const QTextCursor cursor = edit->textCursor();
    // The selected text is about to be replaced, so it does not count. With a limit of 100, a text
    // of 90 and 5 selected, 85 are kept and the first 15 pasted characters fit.
    const int kept = static_cast<int>(Text().size()) - (cursor.selectionEnd() - cursor.selectionStart());
    text.truncate(std::max(m_nTextLimit - kept, 0));
    if (text.isEmpty())
    {
        // Nothing fits, so the text and the selection stay as they are.
        MessageBeep(0);
        return;
    }
    edit->textCursor().insertText(text);
    Commit();
    SendToHost(WM_PE_LAYOUT);
    SendToHost(WM_PE_CURSOR_MOVED);
}

void PETextBaseCtrl::Delete()
{
    if (QPlainTextEdit* edit = GetTextEdit())
        edit->textCursor().removeSelectedText();
    Commit();
    SendToHost(WM_PE_LAYOUT);
    SendToHost(WM_PE_CURSOR_MOVED);
}

void PETextBaseCtrl::ClearSelection()
{
    QPlainTextEdit* edit = GetTextEdit();
    // Without a text selection nothing happens, and the selected state of the part is left as it
    // is too.
    if (!edit || !edit->textCursor().hasSelection())
        return;
    SetSelected(FALSE);
    QTextCursor cursor = edit->textCursor();
    cursor.setPosition(cursor.selectionStart());
    edit->setTextCursor(cursor);
    edit->ensureCursorVisible();
}

void PETextBaseCtrl::Draw(CDC* pDC)
{
    if (!pDC)
        return;
    CFont* font = PdFont::GetFont(GetFontId());
    CFont* oldFont = font ? pDC->SelectObject(font) : nullptr;
    const COLORREF oldColor = pDC->SetTextColor(PdColor::GetColorOn(36, GetBackColor()));
    CRect rect;
    GetClientRect(&rect);
    if (PEIsProgramUnit(m_pouId))
        rect.OffsetRect(5, 0);
    const int lineHeight = GetLineHeight();
    // Draws the lines from WrappedLines, the same ones GetHeight counts, so the drawing fills the
    // height the layout reserved.
    for (const QString& line : WrappedLines())
    {
        CRect lineRect(rect.left, rect.top, rect.right, rect.top + lineHeight);
        pDC->DrawText(line.left(kMaxPrintLine), &lineRect, DT_SINGLELINE | DT_NOCLIP);
        rect.top += lineHeight;
    }
    pDC->SetTextColor(oldColor);
    if (font)
        pDC->SelectObject(oldFont);
}

// Prints the rows from nFirst to nLast, both included, starting at y = 0 whatever the first row
// is, and returns the height used. Rows 2 to 4 with a line height of 16 give 48. Rows past the end
// are ignored.
int PETextBaseCtrl::PrintRows(CDC* pDC, int nFirst, int nLast)
{
    if (!pDC)
        return 0;
    const QStringList lines = WrappedLines();
    CFont* font = PdFont::GetFont(GetFontId());
    CFont* oldFont = font ? pDC->SelectObject(font) : nullptr;
    const int color = PEGetShell().IsPrintInColor() ? 36 : 272;
    const COLORREF oldColor = pDC->SetTextColor(PdColor::GetColor(color));
    const int x = PEIsProgramUnit(m_pouId) ? GetLeftInset() : 0;
    const int lineHeight = GetLineHeight();
    int y = 0;
    for (int row = std::max(nFirst, 0); row <= nLast && row < lines.size(); ++row)
    {
        QString line = lines[row].left(kMaxPrintLine);
        // Tabs become eight spaces, because TextOut does not expand them.
        line.replace(QLatin1Char('\t'), QStringLiteral("        "));
        pDC->TextOut(x, y, ZelCString(line));
        y += lineHeight;
    }
    pDC->SetTextColor(oldColor);
    if (font)
        pDC->SelectObject(oldFont);
    return y;
}

int PETextBaseCtrl::GetPrintRowCount()
{
    return LineCount();
}

int PETextBaseCtrl::GetPrintRowHeight(CDC*, int)
{
    return GetLineHeight();
}

int PETextBaseCtrl::GetPrintHeight(CDC*)
{
    return GetHeight(FALSE);
}

BOOL PETextBaseCtrl::GetSelectedText(CString* pOut)
{
    QPlainTextEdit* edit = GetTextEdit();
    if (!edit || !edit->textCursor().hasSelection())
        return FALSE;
    // Qt separates paragraphs in selected text with its own separator character, which is turned
    // into a line feed here. A null pOut just asks whether there is a selection.
    if (pOut)
        *pOut = ZelCString(edit->textCursor().selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n')));
    return TRUE;
}

// The base values for row, column and length are overwritten: a text part has the one row 0, the
// column is an offset into the whole text, and the length is 0 without a selection.
void PETextBaseCtrl::GetCursorLocation(short* pNetwork, int* pKind, int* pRow, int* pColumn, int* pLength)
{
    PEBaseCtrl::GetCursorLocation(pNetwork, pKind, pRow, pColumn, pLength);
    QPlainTextEdit* edit = GetTextEdit();
    const QTextCursor cursor = edit ? edit->textCursor() : QTextCursor();
    if (pRow)
        *pRow = 0;
    if (pColumn)
        *pColumn = edit ? cursor.selectionStart() : 0;
    if (pLength)
        *pLength = edit ? cursor.selectionEnd() - cursor.selectionStart() : 0;
}

void PETextBaseCtrl::SetCursorLocation(int, int nColumn, int nLength)
{
    QPlainTextEdit* edit = GetTextEdit();
    if (!edit)
        return;
    // The focus comes first, since gaining it runs OnSetFocus, which activates the part and clears
    // its undo history.
    edit->setFocus();
    const int length = static_cast<int>(Text().size());
    QTextCursor cursor = edit->textCursor();
    cursor.setPosition(std::clamp(nColumn, 0, length));
    // Both ends stay within the text: column 95 and length 10 in a text of 100 select 95 to 100. A
    // negative length counts as 0.
    cursor.setPosition(std::clamp(nColumn + std::max(nLength, 0), 0, length), QTextCursor::KeepAnchor);
    edit->setTextCursor(cursor);
    edit->ensureCursorVisible();
    UpdateStatusBar();
    SendToHost(WM_PE_FOCUS_GAINED);
}

// Like SetCursorLocation, but for any network and without taking the focus. The network is set
// before Reload so that its text is the one loaded.
RECT* PETextBaseCtrl::ShowLocation(RECT* pOut, int nNetwork, int, int nColumn, int nLength)
{
    SetNetwork(static_cast<short>(nNetwork));
    Reload();
    GetHeight(FALSE);
    if (QPlainTextEdit* edit = GetTextEdit())
    {
        const int length = static_cast<int>(Text().size());
        QTextCursor cursor = edit->textCursor();
        cursor.setPosition(std::clamp(nColumn, 0, length));
        cursor.setPosition(std::clamp(nColumn + std::max(nLength, 0), 0, length), QTextCursor::KeepAnchor);
        edit->setTextCursor(cursor);
        edit->ensureCursorVisible();
    }
    return GetCursorRect(pOut);
}

BOOL PETextBaseCtrl::HitTestLocation(int, int, int y, int* pRow, int* pColumn)
{
    const int lineHeight = std::max(GetLineHeight(), 1);
    // With an extra height of 5 and lines of 16, y = 37 gives row 2. The row is not limited to the
    // number of lines.
    if (pRow)
        *pRow = (y - GetExtraHeight()) / lineHeight;
    if (pColumn)
        *pColumn = 0;
    return TRUE;
}

int PETextBaseCtrl::UpdateStatusBar()
{
    // A part without the focus leaves the status bar to the one that has it.
    if (!HasFocus())
        return 1;
    return PENetworkCtrl::UpdateStatusBar();
}

void PETextBaseCtrl::OnSetFocus(CWnd*)
{
    if (QPlainTextEdit* edit = GetTextEdit())
    {
        edit->setReadOnly(IsReadOnly());
        // The field takes back what was typed since the caret came in; what it stored before
        // is the unit's to take back (the caret put here after networks were cut, pasted or
        // deleted finds the unit's step, not an earlier visit's typing).
        edit->document()->clearUndoRedoStacks();
    }
    // The order matters to the host: it is told before the part becomes active, and again once the
    // default handling is done.
    SendToHost(WM_PE_BEFORE_FOCUS);
    SetActive(TRUE);
    Default();
    SendToHost(WM_PE_FOCUS_GAINED);
}

void PETextBaseCtrl::OnContextMenu(CWnd*, CPoint point)
{
    const BOOL statusLock = PEGetShell().IsProgramStatusOn() && PEIsProgramUnit(m_pouId);
    CMenu menu;
    if (!PELoadContextMenu(menu, PEIsDataBlock(m_pouId) ? IDR_PE_CONTEXT_DATABLOCK : IDR_PE_CONTEXT_PROGRAM))
        return;
    PrepareContextMenu(&menu, !statusLock, !statusLock, !statusLock, 1, 0, 0, 0, IsSelected());
    // A selection of networks that this part belongs to is kept, so the menu can act on it; any
    // other selection ends before the menu opens.
    if (!IsSelected())
        SendToHost(WM_PE_END_SELECTION);
    TrackContextMenu(this, point.x, point.y, &menu);
}

int PETextBaseCtrl::GetHelpContext()
{
    return GetHelpBase() + PEGetShell().GetEditor();
}

// The host handles the message before this returns and may lay out or reload the part meanwhile,
// so text, caret and line count should be read again afterwards.
void PETextBaseCtrl::SendToHost(UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    if (CWnd* host = GetHostWnd())
        host->SendMessage(nMsg, wParam, lParam);
}

// Prepares for a character that the editor is about to insert; the result true lets it do so. A
// read-only part returns before m_bCharAfter is set, so AfterChar stores nothing.
bool PETextBaseCtrl::HandleChar(QKeyEvent* e)
{
    m_nLinesBefore = LineCount();
    QPlainTextEdit* edit = GetTextEdit();
    if (!edit || edit->isReadOnly())
        return true;
    const QChar ch = e->text().isEmpty() ? QChar() : e->text()[0];
    const bool isReturn = ch == QLatin1Char('\r') || ch == QLatin1Char('\n');
    const bool isBack = e->key() == Qt::Key_Backspace;
    if (PEGetShell().GetEditMode() == 1 && !isReturn && !isBack && !edit->textCursor().hasSelection())
    {
        // Overtype: the typed character replaces the one under the caret, never a line end.
        const QString text = Text();
        const int pos = edit->textCursor().position();
        if (pos < text.size() && text[pos] != QLatin1Char('\n') && text[pos] != QLatin1Char('\r'))
        {
            QTextCursor cursor = edit->textCursor();
            // Selects the next character, so the editor's own insertion replaces it: typing x at
            // position 1 of "abc" gives "axc". At a line end nothing is selected and the character
            // is inserted.
            cursor.setPosition(pos + 1, QTextCursor::KeepAnchor);
            edit->setTextCursor(cursor);
            edit->ensureCursorVisible();
        }
    }
    m_bCharAfter = true;
    return true;
}

void PETextBaseCtrl::AfterChar()
{
    if (!m_bCharAfter)
        return;
    m_bCharAfter = false;
    // Every character goes to the model at once.
    Commit();
    // Shows what the model kept, which can differ from what was typed, and must follow the commit.
    Reload();
    if (LineCount() != m_nLinesBefore)
    {
        SendToHost(WM_PE_LAYOUT);
        SendToHost(WM_PE_CURSOR_MOVED);
    }
}

// Returns true if the editor is to handle the key itself. m_bCommonEnd asks AfterKeyDown for the
// usual messages to the host, and m_bCharAfter asks it to store the text.
bool PETextBaseCtrl::HandleKeyDown(QKeyEvent* e)
{
    m_bCommonEnd = false;
    const bool ctrl = (e->modifiers() & Qt::ControlModifier) != 0;
    const bool shift = (e->modifiers() & Qt::ShiftModifier) != 0;
    const int caretLine = GetCaretLine();
    m_nLinesBefore = LineCount();
    const int lines = m_nLinesBefore;
    QPlainTextEdit* edit = GetTextEdit();
    const QString text = Text();
    const QTextCursor cursor = edit ? edit->textCursor() : QTextCursor();
    POINT caret{0, 0};

    if (e->matches(QKeySequence::Paste))
    {
        Paste();
        return false;
    }
    switch (e->key())
    {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Makes room for one more line before the break is inserted; the host's relayout sets the
        // final height afterwards.
        if (QWidget* w = GetWidget())
            w->resize(w->width(), w->height() + GetLineHeight());
        m_bCommonEnd = true;
        m_bCharAfter = true;
        return true;
    case Qt::Key_Shift:
    case Qt::Key_Control:
        return false;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    {
        const bool up = e->key() == Qt::Key_PageUp;
        if (shift)
        {
            // Shift+Page Up and Page Down extend the host's selection, plain ones page the view,
            // and with Ctrl the editor handles the key.
            SendToHost(up ? WM_PE_EXTEND_UP : WM_PE_EXTEND_DOWN, up ? VK_PE_PRIOR : VK_PE_NEXT);
            return false;
        }
        if (ctrl)
        {
            m_bCommonEnd = true;
            return true;
        }
        SendToHost(up ? WM_PE_PAGE_UP : WM_PE_PAGE_DOWN);
        return false;
    }
    case Qt::Key_End:
    case Qt::Key_Home:
        // With Ctrl the host jumps to the first or last place, with 1 for Shift to extend; without
        // it the caret moves inside the editor.
        if (ctrl)
            SendToHost(e->key() == Qt::Key_End ? WM_PE_GO_LAST : WM_PE_GO_FIRST, shift ? 1 : 0);
        m_bCommonEnd = true;
        return !ctrl;
    case Qt::Key_Up:
        if (!shift || (!IsSelected() && caretLine != 0))
        {
            if (ctrl || shift || caretLine > 0)
            {
                m_bCommonEnd = true;
                return true;
            }
            SendToHost(WM_PE_END_SELECTION);
            // The caret's x goes to the host with the leave message, so it can keep the column in
            // the part above.
            GetCursorPoint(&caret);
            SendToHost(WM_PE_LEAVE_UP, VK_PE_UP, caret.x);
            return false;
        }
        if (!cursor.hasSelection() || cursor.selectionStart() == 0)
        {
            if (IsSelected())
                SendToHost(WM_PE_EXTEND_UP, VK_PE_UP);
            return false;
        }
        if (edit)
        {
            // A text selection first grows to the start of the text; once it begins at 0, the next
            // Shift+Up in a selected part extends the host's selection.
            QTextCursor extended = cursor;
            extended.setPosition(0, QTextCursor::KeepAnchor);
            edit->setTextCursor(extended);
        }
        return false;
    case Qt::Key_Down:
        if (shift && (IsSelected() || caretLine == lines - 1))
        {
            if (!cursor.hasSelection() || cursor.selectionEnd() == text.size())
            {
                if (IsSelected())
                    SendToHost(WM_PE_EXTEND_DOWN, VK_PE_DOWN);
                return false;
            }
            if (edit)
            {
                QTextCursor extended = cursor;
                extended.setPosition(static_cast<int>(text.size()), QTextCursor::KeepAnchor);
                edit->setTextCursor(extended);
            }
            return false;
        }
        // With any of these protection bits set, plain Down does not leave the part, even from the
        // last line.
        if (ctrl || shift || caretLine < lines - 1 || (m_pouId.protection & 0xF00) != 0)
        {
            m_bCommonEnd = true;
            return true;
        }
        SendToHost(WM_PE_END_SELECTION);
        GetCursorPoint(&caret);
        SendToHost(WM_PE_LEAVE_DOWN, VK_PE_DOWN, caret.x);
        return false;
    case Qt::Key_Delete:
    {
        CWnd* host = GetHostWnd();
        // The host gets Delete first, and a non-zero answer means it has dealt with the key, so
        // the text here stays unchanged.
        if (host && host->SendMessage(WM_PE_DELETE_KEY))
            return false;
        if (cursor.hasSelection() && edit && !edit->isReadOnly())
        {
            // The copied cursor works on the same document, so removing its selection changes the
            // editor's text.
            QTextCursor c = cursor;
            c.removeSelectedText();
        }
        else
        {
            m_bCharAfter = true;
            m_bCommonEnd = true;
            return true;
        }
        Commit();
        Reload();
        m_bCommonEnd = true;
        return false;
    }
    case Qt::Key_Plus:
    case Qt::Key_Minus:
        if (ctrl && !shift && (e->modifiers() & Qt::KeypadModifier))
            SendToHost(WM_PE_LAYOUT);
        m_bCommonEnd = true;
        return true;
    default:
        m_bCommonEnd = true;
        return true;
    }
}

void PETextBaseCtrl::AfterKeyDown(QKeyEvent*)
{
    // Enter and Delete, and the field's own editing keys (undo, redo, cut, delete a word),
    // changed the text: it goes to the model at once, as typing does, before the host's
    // relayout or scroll below reloads the part from the model.
    if (m_bCharAfter || m_bModified)
    {
        m_bCharAfter = false;
        Commit();
        Reload();
    }
    // Comes after the reload, so the line count that CommonEnd compares belongs to the stored
    // text.
    if (m_bCommonEnd)
        CommonEnd();
    m_bCommonEnd = false;
}

// A relayout is asked for only if the number of wrapped lines changed since the key went down;
// typing within a line costs just the cursor message.
void PETextBaseCtrl::CommonEnd()
{
    SendToHost(WM_PE_END_SELECTION);
    if (LineCount() != m_nLinesBefore)
        SendToHost(WM_PE_LAYOUT);
    SendToHost(WM_PE_CURSOR_MOVED);
}

// Shift-click in a part without the focus extends the selection to this network. In the part that
// has the focus, it selects text as usual.
void PETextBaseCtrl::HandleMousePress(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton && (e->modifiers() & Qt::ShiftModifier) && !HasFocus())
        SendToHost(WM_PE_EXTEND_TO_NETWORK, static_cast<WPARAM>(m_nNetwork));
}

void PETextBaseCtrl::AfterMouseRelease(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        SendToHost(WM_PE_END_SELECTION);
    // Sent for each button, since a right click can move the caret too.
    SendToHost(WM_PE_CURSOR_MOVED);
    UpdateStatusBar();
}

// The three parts -------------------------------------------------------------------------

LONG PECommentCtrl::LoadText(CString& text)
{
    // Network texts are addressed by unit and network number, so the part shows another network
    // after SetNetwork and Reload.
    return PEGetModel().GetNetComment(m_pouId, static_cast<WORD>(m_nNetwork), text);
}

LONG PECommentCtrl::StoreText(const CString& text)
{
    return PEGetModel().SetNetComment(m_pouId, static_cast<WORD>(m_nNetwork), text);
}

void PECommentCtrl::GetPositionText(CString* pOut)
{
    if (pOut)
        *pOut = PEGetShell().LoadText(IDS_PE_POS_COMMENT);
}

LONG PEPOUCommentCtrl::LoadText(CString& text)
{
    // The unit has one comment, so no network number is passed.
    return PEGetModel().GetComment(m_pouId, text);
}

LONG PEPOUCommentCtrl::StoreText(const CString& text)
{
    return PEGetModel().SetComment(m_pouId, text);
}

// The comment belongs to the unit and not to a network, so there is no location to name.
void PEPOUCommentCtrl::GetLocationText(CString* pOut)
{
    if (pOut)
        pOut->Empty();
}

void PEPOUCommentCtrl::GetPositionText(CString* pOut)
{
    if (pOut)
        *pOut = PEGetShell().LoadText(IDS_PE_POS_COMMENT);
}

LONG PETitleCtrl::LoadText(CString& text)
{
    return PEGetModel().GetNetTitle(m_pouId, static_cast<WORD>(m_nNetwork), text);
}

LONG PETitleCtrl::StoreText(const CString& text)
{
    return PEGetModel().SetNetTitle(m_pouId, static_cast<WORD>(m_nNetwork), text);
}

// Leaves room for the number bar on the same line plus one pixel: a label width of 80 gives 81.
// WrappedLines also subtracts it while the widget has no width.
int PETitleCtrl::GetLeftInset()
{
    return PEGetNumberLabelWidth() + 1;
}

void PETitleCtrl::GetPositionText(CString* pOut)
{
    if (pOut)
        *pOut = PEGetShell().LoadText(IDS_PE_POS_TITLE);
}
