// The wizard page base: message boxes with the page's help context and the shared checks.
#include <Sheets/PdWizardPage.h>

#include <Sheets/PdSheetServices.h>
#include <Sheets/PdWizardSheet.h>

#include <Execgate/ExecWiz.h>
#include <Ifaceset/object/EXString.h>
#include <ui/CWinApp.h>
#include <ui/ZelHelp.h>
#include <win/Numbers.h>

#include <QLineEdit>
#include <QTabBar>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{

// Counted in characters. ValidateSymbolName cuts a longer name down to this length and does not
// refuse it.
constexpr UINT kMaxSymbolLength = 23;

// Texts of the page questions and messages.
constexpr UINT IDS_WIZ_CANCEL_QUESTION = 12688;
constexpr UINT IDS_WIZ_CANCEL_CAPTION = 10042;
constexpr UINT IDS_WIZ_FINISH_QUESTION = 12642;
constexpr UINT IDS_WIZ_FINISH_CAPTION = 10043;
constexpr UINT IDS_WIZ_FINISH_DELETE_QUESTION = 18894;
constexpr UINT IDS_WIZ_SYMBOL_NAME = 12982;
constexpr UINT IDS_WIZ_DEFINE_SYMBOL = 1808;
// Both codes have the top bit set, so as a LONG they are negative. Compare a status with them only
// after casting it to LONG.
constexpr LONG SC_SYMBOL_NOT_UNIQUE = static_cast<LONG>(0xA000096Bu);
constexpr LONG SC_SYMBOL_UNDEFINED = static_cast<LONG>(0xA000071Du);

// Empty text passes, because the loop finds nothing to object to. A caller that needs content has
// to test for that itself, as ParseReal does.
bool OnlyOf(const CString& text, const char* set)
{
    for (int i = 0; i < text.GetLength(); ++i)
        if (!std::strchr(set, text[i]))
            return false;
    return true;
}

// ValidateOperand builds its result here both for a symbol that is already known and for one just
// defined, so the two cases yield the same kind of operand.
COperand SymbolicOperand(const CString& name)
{
    VARIABLE_STRUCT variable;
    variable.m_eKind = ADDR_DIRECT;
    variable.m_wFlags = 1;
    variable.m_strName = name;
    COperand operand;
    operand.SetVariable(variable);
    return operand;
}

} // namespace

PdWizardPage::PdWizardPage(UINT nIDTemplate, int bConfirmCancel)
    : CPropertyPage(nIDTemplate), m_dwHelpID(nIDTemplate + 0x20000), m_bConfirmCancel(bConfirmCancel)
{
    // Answers the message that ActivatePageTitled posts, so OnPageActivated runs from the message
    // loop and not inside the activation call.
    OnMessage(WM_PD_PAGE_ACTIVATED, [this](WPARAM, LPARAM) { return static_cast<LRESULT>(OnPageActivated()); });
    OnMessage(WM_ZEL_HELP_CONTEXT, [this](WPARAM, LPARAM) { return static_cast<LRESULT>(GetHelpID()); });
}

PdWizardPage::~PdWizardPage() = default;

// TRUE lets the cancel go on. Without m_bConfirmCancel no question is asked; otherwise No is the
// default button, so a stray Enter keeps the wizard open.
BOOL PdWizardPage::OnQueryCancel()
{
    if (!m_bConfirmCancel)
        return TRUE;
    const int answer = AfxMessageBox(PdSheetText(IDS_WIZ_CANCEL_QUESTION), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2,
                                     PdSheetText(IDS_WIZ_CANCEL_CAPTION));
    return answer == IDNO ? FALSE : TRUE;
}

BOOL PdWizardPage::OnWizardFinish()
{
    const int answer = AfxMessageBox(PdSheetText(IDS_WIZ_FINISH_QUESTION), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2,
                                     PdSheetText(IDS_WIZ_FINISH_CAPTION));
    // Anything but an explicit Yes keeps the wizard open, and the base class handler is then not
    // reached.
    if (answer != IDYES)
        return FALSE;
    return CPropertyPage::OnWizardFinish();
}

BOOL PdWizardPage::ConfirmDeleteFinish()
{
    const int answer = AfxMessageBox(PdSheetText(IDS_WIZ_FINISH_DELETE_QUESTION),
                                     MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, PdSheetText(IDS_WIZ_FINISH_CAPTION));
    if (answer != IDYES)
        return FALSE;
    // Calls the base class directly and not this class's OnWizardFinish, which would put a second
    // question to the user.
    return CPropertyPage::OnWizardFinish();
}

int PdWizardPage::ShowMessage(UINT nTextId)
{
    return WarningBox(PdSheetText(nTextId));
}

int PdWizardPage::ShowStatus(LONG status)
{
    return WarningBox(CString(EXString(static_cast<int>(status))));
}

int PdWizardPage::WarningBox(const CString& text)
{
    return AfxMessageBox(text, MB_OK | MB_ICONWARNING);
}

int PdWizardPage::QuestionBox(UINT nTextId)
{
    return QuestionBoxText(PdSheetText(nTextId));
}

int PdWizardPage::QuestionBoxText(const CString& text)
{
    // Folds every answer other than Yes into IDNO, so callers have just two results to handle.
    return AfxMessageBox(text, MB_YESNO | MB_ICONQUESTION) == IDYES ? IDYES : IDNO;
}

int PdWizardPage::InfoBox(UINT nTextId)
{
    return InfoBoxText(PdSheetText(nTextId));
}

int PdWizardPage::InfoBoxText(const CString& text)
{
    return AfxMessageBox(text, MB_OK | MB_ICONINFORMATION);
}

BOOL PdWizardPage::ActivatePage(UINT nTitleId)
{
    return ActivatePageTitled(PdSheetText(nTitleId));
}

BOOL PdWizardPage::ActivatePageTitled(const CString& title)
{
    // With a tab control the title goes on the current tab, otherwise on the sheet's own caption.
    // A page without a sheet skips the title but is still activated.
    if (CPropertySheet* sheet = GetSheet())
    {
        if (QTabBar* tabs = sheet->GetTabControl())
            sheet->SetTabText(tabs->currentIndex(), title);
        else
            sheet->SetWindowText(title);
    }
    // Posted, not sent: the handler runs after this function has returned and the base class has
    // done its part of the activation.
    PostMessage(WM_PD_PAGE_ACTIVATED);
    return CPropertyPage::OnSetActive();
}

BOOL PdWizardPage::ShowHelp()
{
    return ZelHelp::ShowContextOrContents(GetHelpID());
}

LONG PdWizardPage::ParseAddress(const CString& text, ADDRESS_STRUCT& address)
{
    MEMORY_AREA_MASK area = AREA_NONE;
    OPERAND_SIZE size = OPSIZE_UNDEFINED;
    int offset = 0;
    // The details go into locals first, so a failing status leaves the caller's address untouched.
    const long status = WIZ_GetAddressDetailsFromOpString(text, area, size, offset);
    if (status != 0)
        return static_cast<LONG>(status);
    address.m_eArea = area;
    address.m_eSize = size;
    address.m_ulOffset = static_cast<DWORD>(offset);
    address.m_eMode = ADDR_DIRECT;
    return 0;
}

LONG PdWizardPage::FormatAddress(const ADDRESS_STRUCT& address, CString& text)
{
    return static_cast<LONG>(WIZ_GetOpStringFromAddressDetails(address.m_eArea, address.m_eSize,
                                                               static_cast<int>(address.m_ulOffset), text));
}

// Trims the caller's text in place and sets value to 0 before any check, so after PD_WIZ_BAD_ENTRY
// value is 0 and not the previous number.
LONG PdWizardPage::ParseInteger(CString& text, LONG& value)
{
    text.Trim();
    value = 0;
    // The whole text must be one number: "12-3" and "99999999999" are refused, not cut short.
    const std::string s = text.GetString();
    // Skips one leading sign. "-" alone then ends at i == s.size() and is refused, as is empty
    // text, while "+5" gives 5.
    size_t i = (!s.empty() && (s[0] == '+' || s[0] == '-')) ? 1 : 0;
    if (i == s.size() || s.find_first_not_of("0123456789", i) != std::string::npos)
        return PD_WIZ_BAD_ENTRY;
    errno = 0;
    const long long v = std::strtoll(s.c_str(), nullptr, 10);
    // Two limits apply: 99999999999 fits a long long but is above INT32_MAX, while a number too
    // long even for long long is caught by ERANGE. errno is cleared beforehand because strtoll
    // does not reset it on success.
    if (errno == ERANGE || v < INT32_MIN || v > INT32_MAX)
        return PD_WIZ_BAD_ENTRY;
    value = static_cast<LONG>(v);
    return 0;
}

LONG PdWizardPage::ParseReal(CString& text, float& value)
{
    text.Trim();
    value = 0.0f;
    // The character set keeps out exponents and words, so "1e5" is refused here.
    if (text.IsEmpty() || !OnlyOf(text, "+-0123456789."))
        return PD_WIZ_BAD_ENTRY;
    char* end = nullptr;
    errno = 0;
    const float v = ZelNumbers::ReadFloat(text.GetString(), &end);
    // The set alone would let "1-2" through; the end pointer must reach the terminator, so text
    // with an unread remainder is refused.
    if (end == text.GetString() || *end != '\0' || errno == ERANGE)
        return PD_WIZ_BAD_ENTRY;
    value = v;
    return 0;
}

// Does nothing if the page has no such control. One that is not a line edit gets the focus without
// a selection.
void PdWizardPage::FocusAndSelect(int nEditId)
{
    QWidget* w = GetDlgItemWidget(nEditId);
    if (!w)
        return;
    w->setFocus();
    if (auto* edit = qobject_cast<QLineEdit*>(w))
    {
        edit->selectAll();
        edit->end(true);
        edit->selectAll();
    }
}

// Returns 1 if the name can be used and 0 if not; on 0 the user has seen a message and the focus
// is back in the edit field. The name is the caller's string and may come back changed.
int PdWizardPage::ValidateSymbolName(CString& name, int nEditId)
{
    if (const long status = WIZ_ValidateAndConvertSymbol(name); status != 0)
    {
        ShowStatus(static_cast<LONG>(status));
        FocusAndSelect(nEditId);
        return 0;
    }
    auto* sheet = dynamic_cast<PdWizardSheet*>(GetSheet());
    // Uniqueness is checked only when the page sits in a PdWizardSheet; in another sheet the cast
    // gives null and the check is skipped.
    if (sheet && !sheet->IsSymbolNameUnique(name))
    {
        ShowStatus(SC_SYMBOL_NOT_UNIQUE);
        FocusAndSelect(nEditId);
        return 0;
    }
    if (name.GetLength() > static_cast<int>(kMaxSymbolLength))
    {
        ShowMessage(IDS_WIZ_SYMBOL_NAME);
        name = name.Left(kMaxSymbolLength);
    }
    if (!name.IsEmpty())
        return 1;
    ShowMessage(IDS_WIZ_SYMBOL_NAME);
    FocusAndSelect(nEditId);
    return 0;
}

LONG PdWizardPage::ValidateOperand(CString& text, COperand& operand, WORD nInstruction, BYTE nOperandIndex)
{
    text.Trim();
    // The IsEmpty test must come first, as it guards the text[0] reads. Entries starting with '*'
    // or '&' are turned away before the operand check sees them.
    if (text.IsEmpty() || text[0] == '*' || text[0] == '&')
        return PD_WIZ_BAD_ENTRY;
    OPERAND_TYPE type = OPERAND_NONE;
    const long status = WIZ_IsValidOperand(text, nInstruction, nOperandIndex, &type);
    if (status == 0)
    {
        if (type == OPERAND_ADDRESS)
        {
            ADDRESS_STRUCT address;
            const LONG parsed = ParseAddress(text, address);
            operand.SetAddress(address);
            return parsed;
        }
        if (type == OPERAND_VARIABLE)
        {
            operand = SymbolicOperand(text);
            return 0;
        }
        // A valid operand that is neither an address nor a variable, such as a constant, is still
        // a bad entry here.
        return PD_WIZ_BAD_ENTRY;
    }
    // Only an undefined symbol leads on to the offer to define it; other errors go straight back
    // to the caller.
    if (static_cast<LONG>(status) != SC_SYMBOL_UNDEFINED)
        return static_cast<LONG>(status);
    if (AfxMessageBox(PdSheetText(IDS_WIZ_DEFINE_SYMBOL), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return SC_SYMBOL_UNDEFINED;
    const auto& define = PdGetSheetServices().defineSymbol;
    // The define callback works on a copy, so text keeps what the user typed if the definition is
    // cancelled. After IDOK the name it returns replaces text.
    CString name = text;
    if (!define || define(this, name, CString("DWORD")) != IDOK)
        return SC_SYMBOL_UNDEFINED;
    text = name;
    operand = SymbolicOperand(text);
    return 0;
}
