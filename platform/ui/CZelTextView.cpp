// The line-based text editor view.
#include <ui/CZelTextView.h>

#include <ui/CWinApp.h>

#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QTextBlock>

// Keeps a plain text editor in step with a line-based source that may refuse a change. Reload
// copies the source's lines into m_shown and the widget. An edit fires textChanged, and
// OnContentsChange compares the widget's text with m_shown, sends the differing run of lines to
// the source and reloads if it is refused. m_bLoading keeps Reload's own setPlainText from being
// taken for an edit.
QWidget* CZelTextView::CreateWidget(QWidget* pParent)
{
    auto* edit = new QPlainTextEdit(pParent);
    edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Statement lists and data blocks line their columns up: a fixed-pitch font.
    edit->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // The three zeros carry nothing: the handler ignores its arguments and finds the change
    // itself.
    QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [this] { ZelGuard([this] { OnContentsChange(0, 0, 0); }); });
    return edit;
}

QPlainTextEdit* CZelTextView::GetEdit() const { return qobject_cast<QPlainTextEdit*>(GetWidget()); }

void CZelTextView::SetSource(IZelTextSource* pSource)
{
    m_pSource = pSource;
    Reload();
}

void CZelTextView::Reload()
{
    QPlainTextEdit* edit = GetEdit();
    if (!edit)
        return;
    m_shown.clear();
    QStringList lines;
    int count = m_pSource ? m_pSource->GetLineCount() : 0;
    for (int i = 0; i < count; ++i) {
        m_shown.push_back(m_pSource->GetLine(i));
        lines << ZelQString(m_shown.back());
    }
    m_bLoading = TRUE;
    edit->setPlainText(lines.join(QLatin1Char('\n')));
    m_bLoading = FALSE;
}

int CZelTextView::GetCaretLine() const { return GetEdit() ? GetEdit()->textCursor().blockNumber() : 0; }

void CZelTextView::SetCaretLine(int nLine)
{
    QPlainTextEdit* edit = GetEdit();
    if (!edit)
        return;
    QTextBlock block = edit->document()->findBlockByNumber(nLine);
    if (!block.isValid())
        return;
    QTextCursor cursor(block);
    edit->setTextCursor(cursor);
}

// m_bLoading stays off here, so the new text reaches the source through OnContentsChange, as
// typing does. A count of 0 acts like 1.
void CZelTextView::ReplaceText(int nFirstLine, int nLineCount, const CString& text)
{
    QPlainTextEdit* edit = GetEdit();
    if (!edit)
        return;
    QTextBlock first = edit->document()->findBlockByNumber(nFirstLine);
    if (!first.isValid())
        return;
    QTextCursor cursor(first);
    QTextBlock last = edit->document()->findBlockByNumber(nFirstLine + std::max(0, nLineCount - 1));
    if (!last.isValid())
        last = edit->document()->lastBlock();
    // A block's length includes its separator, so the line break after the last replaced line is
    // kept: position 10 with the text abc has length 4 and ends at 13.
    cursor.setPosition(last.position() + last.length() - 1, QTextCursor::KeepAnchor);
    cursor.insertText(ZelQString(text));
}

void CZelTextView::OnContentsChange(int, int, int)
{
    if (m_bLoading || !m_pSource)
        return;
    QStringList qlines = GetEdit()->toPlainText().split(QLatin1Char('\n'));
    std::vector<CString> now;
    for (const QString& l : qlines)
        now.push_back(ZelCString(l));
    // The changed lines: what lies between the common beginning and the common end.
    std::size_t head = 0;
    while (head < now.size() && head < m_shown.size() && now[head] == m_shown[head])
        ++head;
    std::size_t tail = 0;
    // Stopping at head keeps a line from being counted twice. From a, a to a, a, a the head is 2
    // and the tail 0: one line inserted at 2, none removed.
    while (tail < now.size() - head && tail < m_shown.size() - head &&
           now[now.size() - 1 - tail] == m_shown[m_shown.size() - 1 - tail])
        ++tail;
    if (head == now.size() && head == m_shown.size())
        return;
    std::vector<CString> replaced(now.begin() + static_cast<long>(head), now.end() - static_cast<long>(tail));
    int removed = static_cast<int>(m_shown.size() - head - tail);
    if (!m_pSource->ReplaceLines(static_cast<int>(head), removed, replaced)) {
        Reload();
        return;
    }
    m_shown = std::move(now);
}
