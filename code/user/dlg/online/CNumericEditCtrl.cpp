// The numeric edit control.
#include <Online/CNumericEditCtrl.h>

#include <ui/windows/CWinApp.h>
#include <ui/windows/UiTypes.h>
#include <ui/services/ZelClipboard.h>
#include <win/Numbers.h>

#include <QAction>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace
{

// The digits of the value with the decimals and the position of the decimal point, as the
// C library's fixed conversion gives them in the "C" locale (leading zeros dropped; the point may lie before
// the digits, then negative).
void FixedDigits(double value, int nDecimals, std::string& digits, int& nPoint, bool& bNegative)
{
    // A negative zero counts as positive, so it gets no minus sign.
    bNegative = std::signbit(value) && value != 0.0;
    char buffer[512];
    ZelNumbers::FormatInto(buffer, sizeof(buffer), "%.*f", nDecimals < 0 ? 0 : nDecimals, std::fabs(value));
    const std::string text(buffer);
    const size_t dot = text.find('.');
    const std::string whole = dot == std::string::npos ? text : text.substr(0, dot);
    const std::string fraction = dot == std::string::npos ? std::string() : text.substr(dot + 1);
    digits = whole + fraction;
    size_t zeros = 0;
    while (zeros < digits.size() && digits[zeros] == '0')
        ++zeros;
    digits.erase(0, zeros);
    // With two decimals, 1234.5 gives the digits 123450 and point 4. For 0.05 the digits 005 lose
    // two zeros, leaving 5 and point 1 - 2 = -1; FormatValue puts the missing zero back.
    nPoint = static_cast<int>(whole.size()) - static_cast<int>(zeros);
}

// Every road by which the line edit would paste on its own (the paste key, the context menu's
// Paste, the middle button's selection paste) goes through the control's checked paste.
class NumericPasteGuard final : public QObject
{
public:
    explicit NumericPasteGuard(CNumericEditCtrl& ctrl) : m_ctrl(ctrl) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Read-only edits keep their own event handling.
        auto* line = qobject_cast<QLineEdit*>(watched);
        if (!line || line->isReadOnly())
            return false;
        switch (event->type())
        {
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste))
            {
                // The paste key arrives first as a shortcut override and then as a key press. Both
                // are consumed, but pasting on the press alone keeps the text from going in twice.
                if (event->type() == QEvent::KeyPress)
                    ZelGuard([this] { m_ctrl.Paste(ZelGetClipboardText()); });
                event->accept();
                return true;
            }
            return false;
        case QEvent::ContextMenu:
        {
            // The standard menu belongs to whoever asked for it, so it is deleted here after exec
            // returns. Reporting the event as handled keeps the line edit from opening its own.
            std::unique_ptr<QMenu> menu(m_ctrl.CreateContextMenu());
            if (menu)
                menu->exec(static_cast<QContextMenuEvent*>(event)->globalPos());
            return true;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
            // The selection paste of the middle button is not checked by the line edit.
            return static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton;
        default:
            return false;
        }
    }

private:
    CNumericEditCtrl& m_ctrl;
};

} // namespace

CNumericEditCtrl::CNumericEditCtrl() = default;
CNumericEditCtrl::~CNumericEditCtrl() = default;

QMenu* CNumericEditCtrl::CreateContextMenu()
{
    QLineEdit* line = Line();
    if (!line)
        return nullptr;
    QMenu* menu = line->createStandardContextMenu();
    // Newer Qt names the menu's actions; older Qt shows the shortcut after a tab in the text.
    const QString pasteKey = QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
    for (QAction* action : menu->actions())
    {
        const bool paste = action->objectName() == QStringLiteral("edit-paste") ||
                           (!pasteKey.isEmpty() && action->text().section(QLatin1Char('\t'), 1) == pasteKey);
        if (!paste)
            continue;
        action->setObjectName(QStringLiteral("edit-paste"));
        // Dropping all receivers of the action removes the line edit's direct paste; without this
        // both pastes would run. The new connection is bound to the menu and ends with it.
        QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
        QObject::connect(action, &QAction::triggered, menu,
                         [this] { ZelGuard([this] { Paste(ZelGetClipboardText()); }); });
    }
    return menu;
}

QLineEdit* CNumericEditCtrl::Line() const
{
    return GetEdit();
}

void CNumericEditCtrl::PreSubclassWindow()
{
    CEdit::PreSubclassWindow();
    if (QLineEdit* line = Line())
    {
        QObject::connect(line, &QLineEdit::textChanged, line, [this](const QString&) { UpdateHasPoint(); });
        m_pPasteGuard = std::make_unique<NumericPasteGuard>(*this);
        // Qt does not take ownership of an event filter, so m_pPasteGuard keeps it alive.
        line->installEventFilter(m_pPasteGuard.get());
    }
}

void CNumericEditCtrl::UpdateHasPoint()
{
    m_bHasPoint = GetWindowText().Find('.') >= 0;
}

// The value may come out changed: ShowValue goes through FormatValue, which pulls m_dValue into
// the range from m_dMin to m_dMax, even when there is no widget yet.
void CNumericEditCtrl::SetValue(double value)
{
    m_dValue = value;
    m_bValid = 1;
    ShowValue(TRUE);
}

void CNumericEditCtrl::SetFormat(short nDecimals, BOOL bGrouping)
{
    m_nDecimals = nDecimals;
    m_bGrouping = bGrouping;
    ShowValue(TRUE);
}

// Adds half a unit of the last decimal and cuts off the rest: 2.346 with two decimals becomes
// 235.1, then 235, then 2.35. For negative values the half is subtracted, so halves move away from
// zero.
double CNumericEditCtrl::RoundToDecimals(double value, short nDecimals)
{
    const double p = std::pow(10.0, nDecimals);
    const double shifted = (value >= 0 ? value + 0.5 / p : value - 0.5 / p) * p;
    // A number beyond the integer's range keeps its value.
    if (!(std::fabs(shifted) < 9.2e18))
        return value;
    const double r = static_cast<double>(static_cast<long long>(shifted)) / p;
    // A result more than one unit of the last decimal away from the input is discarded in favour
    // of the input.
    const double difference = value - r;
    if (difference < -1.0 / p || difference > 1.0 / p)
        return value;
    return r;
}

void CNumericEditCtrl::ReadValue()
{
    const CString text = GetWindowText();
    if (text.IsEmpty())
    {
        // An empty text reads as zero but is marked invalid, and OnSetFocus then leaves the text
        // alone.
        m_dValue = 0.0;
        m_bValid = 0;
        return;
    }
    m_bValid = 1;
    // The control lets only digits, one point and a leading minus in: the text is read as the
    // control shows it, whatever the process's locale.
    m_dValue = RoundToDecimals(ZelNumbers::ReadDouble(text.GetString()), m_nDecimals);
}

// Builds the text from m_dValue after forcing it into range; the change to m_dValue stays. The
// second comparison is negated so that a NaN, which fails both tests, ends as m_dMax. Decorated
// text has the commas, prefix and suffix; the plain form is for editing.
CString CNumericEditCtrl::FormatValue(BOOL bDecorated)
{
    if (m_dValue < m_dMin)
        m_dValue = m_dMin;
    else if (!(m_dValue <= m_dMax))
        m_dValue = m_dMax;
    std::string digits;
    int point = 0;
    bool negative = false;
    FixedDigits(m_dValue, m_nDecimals, digits, point, negative);
    while (point < 0)
    {
        digits.insert(digits.begin(), '0');
        ++point;
    }
    std::string text = negative ? "-" : "";
    // n is the number of whole digits still to write, the current one included. A comma goes
    // before a digit when n is a multiple of three: for 1234.50 n starts at 4, and at the 2 it is
    // 3, giving 1,234.50. Among the decimals n is zero or less, so no comma appears there.
    int n = static_cast<int>(digits.size()) - m_nDecimals;
    for (int i = 0; i < static_cast<int>(digits.size()); ++i)
    {
        if (bDecorated && m_bGrouping && i > 0 && n > 2 && n % 3 == 0)
            text += ',';
        if (i == point)
            text += '.';
        text += digits[static_cast<size_t>(i)];
        --n;
    }
    CString result(text.c_str());
    if (bDecorated)
        result = m_strPrefix + result + m_strSuffix;
    // A value below one has no whole digits, so .05 becomes 0.05 here.
    if (result.GetLength() > 0 && result[0] == '.')
        result = "0" + result;
    // Blanking comes last, so the prefix and suffix disappear as well.
    if (m_bBlankWhenZero && m_dValue == 0.0)
        result.Empty();
    return result;
}

void CNumericEditCtrl::ShowValue(BOOL bDecorated)
{
    const CString text = FormatValue(bDecorated);
    if (GetWidget())
        SetWindowText(text);
}

// What is typed or pasted replaces the selection, so a sign or point inside it must not count as
// present. With -5 fully selected, a new minus is accepted.
CString CNumericEditCtrl::TextOutsideSelection() const
{
    const CString text = GetWindowText();
    int start = 0;
    int end = 0;
    GetSel(start, end);
    if (start == end)
        return text;
    return text.Left(start) + text.Mid(end);
}

BOOL CNumericEditCtrl::IsCharAllowed(char c, int nStart) const
{
    const unsigned char u = static_cast<unsigned char>(c);
    // Control characters such as backspace pass, so that the edit's own handling still receives
    // them.
    if ((c >= '0' && c <= '9') || u < 0x20 || u == 0x7F)
        return TRUE;
    // A minus is accepted at the very start alone, and not when another one remains.
    if (c == '-')
        return nStart == 0 && TextOutsideSelection().Find('-') < 0;
    if (c == '.')
        return TextOutsideSelection().Find('.') < 0;
    return FALSE;
}

void CNumericEditCtrl::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    UpdateHasPoint();
    int start = 0;
    int end = 0;
    GetSel(start, end);
    // The range test has to come before the cast: character 0x130 would shrink to 0x30 and pass as
    // the digit 0.
    if (nChar < 0x100 && IsCharAllowed(static_cast<char>(nChar), start))
        Default();
}

void CNumericEditCtrl::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // The paste command of the keyboard goes through the check of every character.
    if ((nChar == 'V' && IsKeyDown(VK_CONTROL)) || (nChar == 0x2D && IsKeyDown(VK_SHIFT)))
    {
        // Returning without Default keeps the stock paste from running as well.
        Paste(ZelGetClipboardText());
        return;
    }
    Default();
}

// Pastes the whole text or nothing: the first character that fails the check brings up a notice
// and leaves the edit unchanged. Positions are counted from the start of the selection, so a minus
// passes just as the first pasted character at position 0, and "--5" is refused.
BOOL CNumericEditCtrl::Paste(const CString& pasted)
{
    int start = 0;
    int end = 0;
    GetSel(start, end);
    UpdateHasPoint();
    const BOOL remembered = m_bHasPoint;
    const CString text = GetWindowText();
    if (m_bHasPoint && text.Mid(start, end - start).Find('.') >= 0)
        m_bHasPoint = FALSE;
    BOOL allowed = TRUE;
    BOOL pastedPoint = FALSE;
    for (int i = 0; i < pasted.GetLength() && allowed; ++i)
    {
        // The characters pasted before count as text too: "1.2.3" has one point too many.
        allowed = IsCharAllowed(pasted[i], start + i) && !(pasted[i] == '.' && pastedPoint);
        pastedPoint = pastedPoint || pasted[i] == '.';
    }
    m_bHasPoint = remembered;
    if (!allowed)
    {
        CString notice = "Format of the following value is not compatible with this control\n\"";
        notice += pasted + "\"\nPaste Command Ignored";
        AfxMessageBox(notice, MB_OK | MB_ICONINFORMATION, "Paste Notice");
        return FALSE;
    }
    // By now the checks have already treated the selection as gone, which matches this
    // replacement.
    ReplaceSel(pasted);
    return TRUE;
}

void CNumericEditCtrl::OnSetFocus(CWnd* pOldWnd)
{
    Default();
    // A valid value is shown without commas, prefix and suffix, so that ReadValue later meets
    // plain number text. An invalid one keeps the text it has.
    if (m_bValid)
        ShowValue(FALSE);
    if (QLineEdit* line = Line())
        line->selectAll();
}

void CNumericEditCtrl::OnKillFocus(CWnd* pNewWnd)
{
    Default();
    // The typed text is read and rounded, then shown again in decorated form, which also forces it
    // into range. The parent is told last, so it finds the final value; the message carries the
    // control's id.
    ReadValue();
    ShowValue(TRUE);
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_PD_NUMERIC_EDIT_DONE, static_cast<WPARAM>(GetDlgCtrlID()), 0);
}
