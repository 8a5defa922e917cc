// The masked edit.
#include <CommZelUi/SapEdit.h>

#include <ui/windows/UiTypes.h>

#include <QLineEdit>

#include <cstdio>

namespace
{

constexpr const char* kTsapMask = "[a-fA-F0-9][a-fA-F0-9] . [a-fA-F0-9][a-fA-F0-9]";

// The bracket check: sets do not nest and every "[" has its "]".
bool SapBracketsBalanced(const std::string& mask)
{
    int depth = 0;
    for (char c : mask)
    {
        if (c == '[')
            ++depth;
        else if (c == ']')
            --depth;
        if (depth < 0 || depth > 1)
            return false;
    }
    return depth == 0;
}

} // namespace

SapEdit::~SapEdit() = default;

QWidget* SapEdit::CreateWidget(QWidget* pParent)
{
    QWidget* widget = CEdit::CreateWidget(pParent);
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
    {
        edit->setContextMenuPolicy(Qt::NoContextMenu);
        edit->setDragEnabled(false);
        edit->setAcceptDrops(false);
        edit->setFocusPolicy(Qt::StrongFocus);
    }
    return widget;
}

void SapEdit::PreSubclassWindow()
{
    CEdit::PreSubclassWindow();
    SetupWidget();
}

void SapEdit::SetupWidget()
{
    if (QLineEdit* edit = GetEdit())
    {
        // Nothing reaches the text but through the mask: no paste, no drop, no undo.
        edit->setContextMenuPolicy(Qt::NoContextMenu);
        edit->setDragEnabled(false);
        edit->setAcceptDrops(false);
        edit->setAttribute(Qt::WA_InputMethodEnabled, false);
    }
}

bool SapEdit::IsLiteral(int nPos) const
{
    return nPos >= 0 && nPos < m_nPositions && m_positions[static_cast<size_t>(nPos)].literal;
}

std::string SapEdit::GetPositionChars(int nPos) const
{
    return nPos >= 0 && nPos < m_nPositions ? m_positions[static_cast<size_t>(nPos)].chars : std::string();
}

void SapEdit::Fail(const char* text)
{
    m_positions.clear();
    m_nPositions = 0;
    m_nCaret = 0;
    if (QLineEdit* edit = GetEdit())
        edit->setMaxLength(32767);
    SetWindowText(text);
    EnableWindow(FALSE);
}

bool SapEdit::ParseMask(const std::string& mask)
{
    m_positions.clear();
    const size_t n = mask.size();
    for (size_t i = 0; i < n; ++i)
    {
        if (mask[i] != '[')
        {
            m_positions.push_back({std::string(1, mask[i]), TRUE});
            continue;
        }
        std::string set;
        bool rangeOpen = false;
        unsigned char rangeStart = 0;
        auto add = [&](char c)
        {
            if (!rangeOpen)
            {
                set.push_back(c);
                return;
            }
            rangeOpen = false;
            for (unsigned code = rangeStart; code <= static_cast<unsigned char>(c); ++code)
                set.push_back(static_cast<char>(code));
        };
        size_t j = i + 1;
        for (; j < n && mask[j] != ']'; ++j)
        {
            char c = mask[j];
            if (c == '\\')
            {
                // A "]" ends the set, also right after the escape.
                if (j + 1 >= n || mask[j + 1] == ']')
                    continue;
                c = mask[++j];
                if (c == '-')
                    set.push_back('-'); // a plain member; an open range stays open
                else
                    add(c);
                continue;
            }
            if (c == '-')
            {
                if (set.empty())
                {
                    Fail("SetValidChars failed.");
                    return false;
                }
                rangeStart = static_cast<unsigned char>(set.back());
                set.pop_back();
                rangeOpen = true;
                continue;
            }
            add(c);
        }
        m_positions.push_back({set, FALSE});
        i = j;
        if (m_positions.size() > static_cast<size_t>(kMaxPositions))
            break;
    }
    if (m_positions.size() > static_cast<size_t>(kMaxPositions))
    {
        Fail("Init failed.");
        return false;
    }
    return true;
}

bool SapEdit::Init(const std::string& mask, const std::string& text)
{
    if (!SapBracketsBalanced(mask))
    {
        Fail("Init failed.");
        return false;
    }
    if (!ParseMask(mask))
        return false;
    m_nPositions = static_cast<int>(m_positions.size());
    if (QLineEdit* edit = GetEdit())
        edit->setMaxLength(m_nPositions > 0 ? m_nPositions : 0);
    SetText(text);
    const int first = NextEditable(0);
    SetCaret(first < 0 ? 0 : first);
    SetFocus();
    EnableWindow(TRUE);
    return true;
}

void SapEdit::SetText(const std::string& text)
{
    std::string display;
    size_t read = 0;
    for (const Position& position : m_positions)
    {
        if (position.literal)
        {
            display += position.chars;
            continue;
        }
        if (read < text.size())
        {
            const char c = text[read++];
            display += position.chars.find(c) != std::string::npos ? std::string(1, c) : m_strPlaceholder;
        }
        else
            display += m_strPlaceholder;
    }
    SetWindowText(display.c_str());
    SetCaret(m_nCaret);
}

std::string SapEdit::GetText() const
{
    const std::string window = GetWindowText().GetString();
    std::string text;
    for (size_t i = 0; i < m_positions.size(); ++i)
    {
        if (m_positions[i].literal)
            continue;
        if (window.size() < i + 1)
            text += m_strPlaceholder;
        else if (std::string(1, window[i]) != m_strPlaceholder)
            text.push_back(window[i]);
    }
    return text;
}

void SapEdit::SetValue(int nValue)
{
    char digits[16];
    std::snprintf(digits, sizeof digits, "%04X", static_cast<unsigned>(nValue));
    Init(kTsapMask, digits);
}

int SapEdit::NextEditable(int i) const
{
    for (int p = i < 0 ? 0 : i; p < m_nPositions; ++p)
        if (!m_positions[static_cast<size_t>(p)].literal)
            return p;
    return -1;
}

int SapEdit::PrevEditable(int i) const
{
    for (int p = i >= m_nPositions ? m_nPositions - 1 : i; p >= 0; --p)
        if (!m_positions[static_cast<size_t>(p)].literal)
            return p;
    return -1;
}

int SapEdit::AfterLastEditable() const
{
    return m_nPositions == 0 ? 0 : PrevEditable(m_nPositions - 1) + 1;
}

void SapEdit::SetCaret(int nPos)
{
    m_nCaret = nPos;
    if (QLineEdit* edit = GetEdit())
    {
        edit->deselect();
        edit->setCursorPosition(nPos);
    }
}

void SapEdit::ReplaceAt(int nPos, char ch)
{
    std::string text = GetWindowText().GetString();
    if (nPos < 0 || static_cast<size_t>(nPos) >= text.size())
        return;
    text[static_cast<size_t>(nPos)] = ch;
    SetWindowText(text.c_str());
}

void SapEdit::ClearSelection(int nStart, int nEnd)
{
    std::string text = GetWindowText().GetString();
    for (int p = nStart; p < nEnd && static_cast<size_t>(p) < text.size(); ++p)
        text[static_cast<size_t>(p)] =
            IsLiteral(p) ? m_positions[static_cast<size_t>(p)].chars[0] : m_strPlaceholder[0];
    SetWindowText(text.c_str());
    const int next = NextEditable(nStart);
    m_nCaret = next < 0 ? nStart : next;
}

void SapEdit::TypeChar(UINT nChar)
{
    if (nChar == 8)
    {
        const int prev = m_nCaret >= 1 ? PrevEditable(m_nCaret - 1) : -1;
        if (prev < 0)
            return;
        ReplaceAt(prev, m_strPlaceholder[0]);
        SetCaret(prev);
        return;
    }
    if (nChar == 9)
        return;
    int start = 0, end = 0;
    GetSel(start, end);
    if (end > start)
        ClearSelection(start, end);
    // Typed letters are taken in capitals.
    const char ch = nChar >= 'a' && nChar <= 'z' ? static_cast<char>(nChar - 'a' + 'A') : static_cast<char>(nChar);
    if (nChar < 256 && m_nCaret < m_nPositions &&
        m_positions[static_cast<size_t>(m_nCaret)].chars.find(ch) != std::string::npos)
    {
        ReplaceAt(m_nCaret, ch);
        const int next = NextEditable(m_nCaret + 1);
        m_nCaret = next < 0 ? m_nCaret + 1 : next;
    }
    SetCaret(m_nCaret);
}

void SapEdit::OnChar(UINT nChar, UINT, UINT)
{
    TypeChar(nChar);
}

void SapEdit::TabAway()
{
    QWidget* self = GetWidget();
    if (self == nullptr)
        return;
    QWidget* window = self->window();
    QWidget* next = self;
    for (;;)
    {
        next = m_bShift ? next->previousInFocusChain() : next->nextInFocusChain();
        if (next == nullptr || next == self)
            return;
        if (next->window() == window && (next->focusPolicy() & Qt::TabFocus) != 0 && next->isEnabled() &&
            next->isVisible() && next->focusProxy() == nullptr)
            break;
    }
    if (auto* other = dynamic_cast<SapEdit*>(CWnd::FromWidget(next)))
        other->m_bShift = m_bShift;
    next->setFocus(m_bShift ? Qt::BacktabFocusReason : Qt::TabFocusReason);
}

void SapEdit::OnKeyDown(UINT nChar, UINT, UINT)
{
    int start = 0, end = 0;
    GetSel(start, end);
    switch (nChar)
    {
    case VK_TAB:
        TabAway();
        return;
    case VK_SHIFT:
        m_bShift = TRUE;
        return;
    case VK_BACK:
        TypeChar(8);
        return;
    case VK_END:
        if (m_bShift)
        {
            if (QLineEdit* edit = GetEdit())
                edit->setSelection(m_nCaret, AfterLastEditable() - m_nCaret);
        }
        else
            SetCaret(AfterLastEditable());
        return;
    case VK_HOME:
        if (m_bShift)
        {
            if (QLineEdit* edit = GetEdit())
                edit->setSelection(m_nCaret, -m_nCaret);
        }
        else
        {
            const int first = NextEditable(0);
            SetCaret(first < 0 ? m_nCaret : first);
        }
        return;
    case VK_LEFT:
    {
        const int prev = PrevEditable(m_nCaret - 1);
        SetCaret(prev < 0 ? m_nCaret : prev);
        return;
    }
    case VK_RIGHT:
    {
        const int next = NextEditable(m_nCaret + 1);
        SetCaret(next < 0 ? AfterLastEditable() : next);
        return;
    }
    case VK_DELETE:
        if (end > start)
            ClearSelection(start, end);
        else if (m_nCaret != AfterLastEditable())
        {
            ReplaceAt(m_nCaret, m_strPlaceholder[0]);
            const int next = NextEditable(m_nCaret + 1);
            m_nCaret = next < 0 ? m_nCaret + 1 : next;
        }
        SetCaret(m_nCaret);
        return;
    case VK_RETURN:
    case VK_ESCAPE:
        // The dialog's default and cancel buttons.
        Default();
        return;
    default:
        break;
    }
    // Character keys arrive as characters; every other key is swallowed.
    const bool character = nChar == VK_SPACE || (nChar >= '0' && nChar <= '9') || (nChar >= 'A' && nChar <= 'Z') ||
                           (nChar >= 0x60 && nChar <= 0x6F) || nChar >= 0xBA;
    if (character && !IsKeyDown(VK_CONTROL))
        Default();
}

void SapEdit::OnKeyUp(UINT nChar, UINT, UINT)
{
    if (nChar == VK_SHIFT)
        m_bShift = FALSE;
    Default();
}

void SapEdit::OnLButtonUp(UINT, CPoint)
{
    if (QLineEdit* edit = GetEdit(); edit != nullptr && !edit->hasSelectedText())
        m_nCaret = edit->cursorPosition();
    Default();
}

void SapEdit::OnLButtonDblClk(UINT, CPoint)
{
    // No word selection.
}

void SapEdit::OnPaint()
{
    if (QLineEdit* edit = GetEdit(); edit != nullptr && (edit->hasSelectedText() || edit->cursorPosition() != m_nCaret))
        SetCaret(m_nCaret);
    Default();
}
