// The pages of the first-generation TD Q3 (hardware version 0): languages, menus and
// password, function keys and update rate, message size and count, the three blocks' start
// bytes, and the message page in which the messages are typed in rows of 20 cells.
#include <Wizards/TextDisplayWizard.h>

#include "TDWizardCommon.h"

#include <Wizards/PdWizardControls.h>

#include <Execgate/ExecWiz.h>
#include <ui/CWinApp.h>
#include <ui/UiTypes.h>

#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QEvent>
#include <QKeyEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

using namespace pdwiz;
using namespace tdwiz;

namespace
{

// The offsets typed for the blocks of the display overlap.
constexpr LONG SC_BLOCKS_OVERLAP = static_cast<LONG>(0xA0000720u);

// One row of the code page list. nCodePage becomes the item data of the combo box entry, nName is
// the text id of the entry itself, and nDescription is the text id shown below the list while that
// entry is selected.
struct CodePageName
{
    int nCodePage;
    UINT nName;
    UINT nDescription;
};
// In the order of an existing configuration; a new one also offers the double-byte page.
constexpr CodePageName kFirstCodePages[] = {
    {1, 10437, 10428},  {2, 10420, 10421}, {5, 10457, 10460},  {6, 10493, 10494},
    {7, 10458, 10461},  {9, 10459, 10462}, {11, 10463, 10464}, {13, 10516, 10517},
    {15, 10518, 10519}, {3, 10439, 10442}, {0, 10440, 10443},  {128, 10441, 10444},
};

// Reads a field as a number with atoi, so an empty field or one that does not start with a number
// gives 0. No range is checked here; the callers clamp the result before they store it.
int Number(const CWnd& wnd, int nID)
{
    return std::atoi(GetText(wnd, nID).GetString());
}

CString Decimal(int n)
{
    CString text;
    text.Format("%d", n);
    return text;
}

// A yes/no pair of radio buttons in a row of their own.
QHBoxLayout* RadioPair(QWidget* parent, int nYes, int nNo)
{
    auto* row = new QHBoxLayout;
    // Qt makes radio buttons exclusive among those with the same parent widget. Each pair
    // therefore gets a box of its own: put straight on the dialog, the three pairs of the menu
    // page would form one group, and choosing an answer in one question would clear the others.
    auto* box = new QWidget(parent);
    auto* inner = new QHBoxLayout(box);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->addWidget(Radio(box, nYes));
    inner->addWidget(Radio(box, nNo));
    row->addWidget(box);
    row->addStretch(1);
    return row;
}

} // namespace

namespace tdwiz
{

// Builds the box for moving between messages. The two buttons passed in are taken over: they get
// the new group as their parent and are deleted with it. The caller still holds their pointers and
// connects their clicks, as it does for the go button and the number field returned in the result.
GoToControls NavigationGroup(QWidget* parent, int nGroup, QPushButton* previous, QPushButton* next, int nGo,
                             int nNumber, int nSpin, std::function<void(int nDelta)> onSpin)
{
    GoToControls out;
    out.group = new QGroupBox(parent);
    ZelSetCtrlId(out.group, nGroup);
    auto* row = new QHBoxLayout(out.group);
    previous->setParent(out.group);
    next->setParent(out.group);
    row->addWidget(previous);
    row->addWidget(next);
    row->addSpacing(12);
    out.go = Button(out.group, nGo);
    row->addWidget(out.go);
    out.number = Edit(out.group, nNumber, 2);
    DigitsOnly(out.number);
    out.number->setFixedWidth(36);
    row->addWidget(out.number);
    row->addWidget(Spin(out.group, nSpin, std::move(onSpin)));
    row->addStretch(1);
    return out;
}

} // namespace tdwiz

// --- languages

void CTDQ3Languages::CreateControls(QDialog* pDialog)
{
    auto* outer = new QVBoxLayout(pDialog);
    outer->addWidget(Label(pDialog, 1756, CString(), true));
    auto* grid = new QGridLayout;
    grid->addWidget(Label(pDialog, 1757), 0, 0);
    grid->addWidget(Combo(pDialog, IDC_PROMPTS), 0, 1);
    grid->addWidget(Label(pDialog, 1758, CString(), true), 1, 0, 1, 2);
    grid->addWidget(Label(pDialog, 2532), 2, 0);
    QComboBox* codePages = Combo(pDialog, IDC_CODEPAGES);
    grid->addWidget(codePages, 2, 1);
    grid->addWidget(Label(pDialog, IDC_DESCRIPTION, CString(), true), 3, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    outer->addLayout(grid);
    outer->addStretch(1);
    // The list is still empty at this point. OnInitDialog fills it later, and OnSetActive calls
    // OnCodePageChanged itself, so the description is right even before the user has touched the
    // list.
    OnSelChange(codePages, [this] { OnCodePageChanged(); });
}

// Rebuilds the list from the table and selects nSelected. The double-byte entry is not a table
// row; when wanted, it is slipped in right after code page 6. Entries are found by their item
// data, so their position in the list carries no meaning.
void CTDQ3Languages::FillCodePages(bool bWithDoubleByte, int nSelected)
{
    QComboBox* list = ComboOf(*this, IDC_CODEPAGES);
    if (!list)
        return;
    list->clear();
    for (const CodePageName& row : kFirstCodePages)
    {
        list->addItem(ZelQString(T(row.nName)), row.nCodePage);
        if (bWithDoubleByte && row.nCodePage == 6)
            list->addItem(ZelQString(T(10438)), TD_CODEPAGE_MBCS);
    }
    SelectData(*this, IDC_CODEPAGES, nSelected);
}

BOOL CTDQ3Languages::OnInitDialog()
{
    PdWizardPage::OnInitDialog();
    const std::pair<int, UINT> texts[] = {{1756, 10425}, {1757, 10426}, {1758, 10427}, {2532, 10436}};
    for (auto [id, text] : texts)
        SetText(*this, id, T(text));
    EXTDLanguageSet& set = Config().GetCurrentLanguageSetRef();
    if (QComboBox* prompts = ComboOf(*this, IDC_PROMPTS))
    {
        for (UINT language = 1; language <= 6; ++language)
            prompts->addItem(ZelQString(T(10429 + language)), static_cast<int>(language));
        SelectData(*this, IDC_PROMPTS, set.GetLanguageSet());
    }
    // Three cases. An existing double-byte configuration gets a list with that one entry, locked.
    // Another existing configuration gets the table's pages with its own selected. A new one gets
    // the table plus the double-byte entry and starts on code page 2.
    const bool existing = m_sheet.Common().IsExistingConfig() != 0;
    if (existing && set.CodePageIsMBCS())
    {
        if (QComboBox* list = ComboOf(*this, IDC_CODEPAGES))
        {
            list->addItem(ZelQString(T(10438)), TD_CODEPAGE_MBCS);
            list->setCurrentIndex(0);
            list->setEnabled(false);
        }
    }
    else
    {
        FillCodePages(!existing, existing ? set.GetCodePage() : 2);
    }
    return TRUE;
}

void CTDQ3Languages::OnCodePageChanged()
{
    // The table is searched after the double-byte test, so a matching row overrides the text
    // chosen before it. A selection that matches neither keeps text 10428, which is also the
    // description of code page 1.
    const int codePage = ItemData(*this, IDC_CODEPAGES);
    UINT text = 10428;
    if (codePage == TD_CODEPAGE_MBCS)
        text = 10429;
    for (const CodePageName& row : kFirstCodePages)
        if (row.nCodePage == codePage)
            text = row.nDescription;
    SetText(*this, IDC_DESCRIPTION, T(text));
}

BOOL CTDQ3Languages::OnSetActive()
{
    m_sheet.SetHeaderTextIds(18421, 18422);
    m_sheet.SetWizardButtons(PSWIZB_NEXT);
    m_sheet.ShowOnlyStep(0);
    OnCodePageChanged();
    return ActivatePage(tdwiz::IDS_TD_CAPTION);
}

LRESULT CTDQ3Languages::OnWizardNext()
{
    EXTDLanguageSet& set = Config().GetCurrentLanguageSetRef();
    // The prompt languages were added as 1 to 6 in list order, so index plus one is the language:
    // the third entry gives 3. With nothing selected, max turns the negative index into 0 and
    // language 1 is stored.
    set.SetLanguageSet(std::max(GetSel(*this, IDC_PROMPTS), 0) + 1);
    const int codePage = ItemData(*this, IDC_CODEPAGES);
    if (codePage >= 0)
        set.SetCodePage(codePage);
    // Going on settles the choice between single-byte and double-byte. After a table page the list
    // is refilled without the double-byte entry; after the double-byte entry the list is locked.
    // On coming back, the user can at most change to another page of the table.
    if (codePage != TD_CODEPAGE_MBCS)
    {
        FillCodePages(false, set.GetCodePage());
        Enable(*this, IDC_CODEPAGES, true);
    }
    else
    {
        Enable(*this, IDC_CODEPAGES, false);
    }
    return 0;
}

LRESULT CTDQ3Languages::OnWizardBack()
{
    // The target page is activated by hand and -1 is returned, which in the MFC wizard convention
    // tells the sheet not to change the page itself. The other handlers here that call
    // SetActivePage do the same.
    m_sheet.SetActivePage(&m_sheet.m_Version);
    return -1;
}

// --- menus and password

void CTDQ3PropertyPage3::CreateControls(QDialog* pDialog)
{
    auto* outer = new QVBoxLayout(pDialog);
    outer->addWidget(Label(pDialog, 1763, CString(), true));
    outer->addWidget(Label(pDialog, 1764));
    outer->addLayout(RadioPair(pDialog, IDC_TOD_YES, IDC_TOD_NO));
    outer->addWidget(Label(pDialog, 1765));
    outer->addLayout(RadioPair(pDialog, IDC_FORCE_YES, IDC_FORCE_NO));
    outer->addWidget(Label(pDialog, 1766));
    outer->addLayout(RadioPair(pDialog, IDC_PW_YES, IDC_PW_NO));
    auto* pw = new QHBoxLayout;
    pw->addWidget(Label(pDialog, IDC_PW_LABEL));
    QLineEdit* password = Edit(pDialog, IDC_PASSWORD, 4);
    password->setMaximumWidth(80);
    pw->addWidget(password);
    pw->addStretch(1);
    outer->addLayout(pw);
    outer->addStretch(1);
}

BOOL CTDQ3PropertyPage3::OnInitDialog()
{
    PdWizardPage::OnInitDialog();
    SetText(*this, 1763, T(10445) + T(10456));
    const std::pair<int, UINT> texts[] = {
        {1764, 10446},       {1765, 10447},          {1766, 10448},         {IDC_PW_LABEL, 10449}, {IDC_TOD_YES, 10450},
        {IDC_TOD_NO, 10451}, {IDC_FORCE_YES, 10452}, {IDC_FORCE_NO, 10453}, {IDC_PW_YES, 10454},   {IDC_PW_NO, 10455}};
    for (auto [id, text] : texts)
        SetText(*this, id, T(text));
    for (int id : {IDC_PW_YES, IDC_PW_NO})
        if (QWidget* radio = GetDlgItemWidget(id))
            OnClicked(radio, [this] { OnPasswordRadio(); });
    EX_TDQ3WizardConfiguration& config = Config();
    SetChecked(*this, config.IsTODMenuEnabled() ? IDC_TOD_YES : IDC_TOD_NO, true);
    SetChecked(*this, config.IsForceMenuEnabled() ? IDC_FORCE_YES : IDC_FORCE_NO, true);
    const bool on = config.IsPasswordEnabled();
    SetChecked(*this, on ? IDC_PW_YES : IDC_PW_NO, true);
    // While the password is off, the field is loaded with the default, padded to four digits (7
    // would show as 0007). The field is hidden then, but it already holds a usable value when the
    // user switches to yes.
    CString shown;
    shown.Format("%04d", EX_TDQ3WizardConfiguration::GetDefaultPanelPassword());
    SetText(*this, IDC_PASSWORD, on ? config.GetPasswordString() : shown);
    OnPasswordRadio();
    return TRUE;
}

// Only shows or hides the label and the field. The typed text stays in the field, so switching to
// no and back to yes does not lose it.
void CTDQ3PropertyPage3::OnPasswordRadio()
{
    const bool on = IsChecked(*this, IDC_PW_YES);
    Show(*this, IDC_PW_LABEL, on);
    Show(*this, IDC_PASSWORD, on);
}

BOOL CTDQ3PropertyPage3::OnSetActive()
{
    m_sheet.SetHeaderTextIds(18543, 18544);
    m_sheet.SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    return ActivatePage(tdwiz::IDS_TD_CAPTION);
}

BOOL CTDQ3PropertyPage3::OnKillActive()
{
    EX_TDQ3WizardConfiguration& config = Config();
    config.SetEnableTODMenu(IsChecked(*this, IDC_TOD_YES));
    config.SetEnableForceMenu(IsChecked(*this, IDC_FORCE_YES));
    // The switch has to be stored first, because the test below asks the configuration and not the
    // radio button. With the password off, the stored password is left alone. With it on, the
    // field is rewritten from the configuration, so it shows what was really kept after
    // validation.
    config.SetEnablePassword(IsChecked(*this, IDC_PW_YES));
    if (config.IsPasswordEnabled())
    {
        config.ValidateAndSetPassword(GetText(*this, IDC_PASSWORD));
        SetText(*this, IDC_PASSWORD, config.GetPasswordString());
    }
    return TRUE;
}

// --- function keys

void CTDQ3FunctionKeysPage::CreateControls(QDialog* pDialog)
{
    auto* outer = new QVBoxLayout(pDialog);
    outer->addWidget(Label(pDialog, 1775, CString(), true));
    auto* grid = new QGridLayout;
    grid->addWidget(Label(pDialog, 1777), 0, 0);
    QLineEdit* byte = Edit(pDialog, IDC_BYTE, 2);
    DigitsOnly(byte);
    grid->addWidget(byte, 0, 1);
    grid->addWidget(Label(pDialog, 3968, CString(), true), 1, 0);
    grid->addWidget(Combo(pDialog, IDC_MODE), 1, 1);
    grid->addWidget(Label(pDialog, 1778), 2, 0);
    grid->addWidget(Combo(pDialog, IDC_RATE), 2, 1);
    grid->setColumnStretch(0, 1);
    outer->addLayout(grid);
    outer->addStretch(1);
    // Corrects the field as soon as the focus leaves it: an empty field becomes 0 and 45 becomes
    // 31. The button pointer is captured by value because the local variable is gone by the time
    // the handler runs.
    OnFocusLost(byte,
                [this, byte]
                {
                    if (byte->text().isEmpty())
                        byte->setText(QStringLiteral("0"));
                    byte->setText(QString::number(std::clamp(byte->text().toInt(), 0, 31)));
                });
}

BOOL CTDQ3FunctionKeysPage::OnInitDialog()
{
    PdWizardPage::OnInitDialog();
    SetText(*this, 1775, T(10465) + T(10466));
    SetText(*this, 1777, T(10467));
    SetText(*this, 1778, T(10468));
    SetText(*this, 3968, T(10489) + T(10490));
    EX_TDQ3WizardConfiguration& config = Config();
    if (QComboBox* rate = ComboOf(*this, IDC_RATE))
    {
        for (UINT i = 0; i < 16; ++i)
            rate->addItem(ZelQString(T(10469 + i)));
        rate->setCurrentIndex(config.GetUpdateRate());
    }
    if (QComboBox* mode = ComboOf(*this, IDC_MODE))
    {
        mode->addItem(ZelQString(T(10487)));
        mode->addItem(ZelQString(T(10488)));
        // The stored type is used directly as the list index, so the two entries must stay in the
        // order of the enum's values.
        mode->setCurrentIndex(static_cast<int>(config.GetFKeyOpType()));
    }
    SetText(*this, IDC_BYTE, Decimal(config.GetFKeyByteOffest()));
    return TRUE;
}

BOOL CTDQ3FunctionKeysPage::OnSetActive()
{
    m_sheet.SetHeaderTextIds(18545, 18546);
    m_sheet.SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    return ActivatePage(tdwiz::IDS_TD_CAPTION);
}

BOOL CTDQ3FunctionKeysPage::OnKillActive()
{
    EX_TDQ3WizardConfiguration& config = Config();
    // Clamped again on leaving the page, so the stored byte stays within 0 to 31 even if the focus
    // handler has not run. An empty field reads as 0.
    config.ValidateAndSetFKeyByteOffest(std::clamp(Number(*this, IDC_BYTE), 0, 31));
    config.SetUpdateRate(std::max(GetSel(*this, IDC_RATE), 0));
    // Only the second entry gives TDQ3_FKEY_BYTE_OFFSET. The first entry, and also a list without
    // a selection, gives TDQ3_FKEY_SET_BITS.
    config.SetFKeyOpType(GetSel(*this, IDC_MODE) == 1 ? TDQ3_FKEY_BYTE_OFFSET : TDQ3_FKEY_SET_BITS);
    return TRUE;
}

// --- message size and count

void CTDQ3MessageLengthAndCount::CreateControls(QDialog* pDialog)
{
    auto* outer = new QVBoxLayout(pDialog);
    outer->addWidget(Label(pDialog, 1781, CString(), true));
    auto* row = new QHBoxLayout;
    row->addWidget(Label(pDialog, 1783));
    QLineEdit* count = Edit(pDialog, IDC_COUNT, 2);
    DigitsOnly(count);
    count->setMaximumWidth(60);
    row->addWidget(count);
    row->addStretch(1);
    outer->addLayout(row);
    outer->addWidget(Label(pDialog, 1786));
    auto* box = new QWidget(pDialog);
    auto* sizes = new QVBoxLayout(box);
    sizes->addWidget(Radio(box, IDC_SHORT));
    sizes->addWidget(Radio(box, IDC_LONG));
    outer->addWidget(box);
    outer->addStretch(1);
    OnFocusLost(count,
                [count]
                {
                    if (count->text().isEmpty())
                        count->setText(QStringLiteral("1"));
                    count->setText(QString::number(std::clamp(count->text().toInt(), 1, 80)));
                });
}

BOOL CTDQ3MessageLengthAndCount::OnInitDialog()
{
    PdWizardPage::OnInitDialog();
    SetText(*this, 1781, T(10495));
    SetText(*this, 1783, T(10496));
    SetText(*this, 1786, T(10497));
    EX_TDQ3WizardConfiguration& config = Config();
    const bool mbcs = config.GetCurrentLanguageSetRef().CodePageIsMBCS();
    SetText(*this, IDC_SHORT, T(mbcs ? 10500 : 10498));
    SetText(*this, IDC_LONG, T(mbcs ? 10501 : 10499));
    // A configuration without messages shows 1 here, the smallest count the page accepts.
    SetText(*this, IDC_COUNT, Decimal(std::max(config.GetNumberAlarmsPerSet(), 1)));
    SetChecked(*this, config.GetOriginalTDMessageLength() == TDQ3_MESSAGE_LENGTH_20 ? IDC_SHORT : IDC_LONG, true);
    return TRUE;
}

BOOL CTDQ3MessageLengthAndCount::OnSetActive()
{
    m_sheet.SetHeaderTextIds(18507, 18508);
    m_sheet.SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    return ActivatePage(tdwiz::IDS_TD_CAPTION);
}

BOOL CTDQ3MessageLengthAndCount::OnKillActive()
{
    EX_TDQ3WizardConfiguration& config = Config();
    // The old count must be read before the new one is set, as it marks where the added messages
    // begin. Going from 3 to 5 double-byte messages fills indexes 3 and 4 with blanks, two bytes
    // to a character. When the count stays or shrinks, the loop does not run and existing texts
    // are untouched.
    const int before = config.GetNumberAlarmsPerSet();
    const int count = std::clamp(Number(*this, IDC_COUNT), 1, 80);
    config.ValidateAndSetNumMessagePerSet(count);
    if (config.GetCurrentLanguageSetRef().CodePageIsMBCS())
        for (int i = before; i < config.GetNumberAlarmsPerSet(); ++i)
            for (int c = 0; c < 20; ++c)
                config.GetMessageRefAt(i).SetTextAtCharOffset(c, "  ");
    config.SetNumberRowsPerAlarm(IsChecked(*this, IDC_SHORT) ? 1 : 2);
    return TRUE;
}

// --- the blocks' start bytes

void CTDQ3SpecifyAddresses::CreateControls(QDialog* pDialog)
{
    auto* outer = new QVBoxLayout(pDialog);
    auto* grid = new QGridLayout;
    // Each block takes two grid rows: its label and field, then a description across both columns.
    // The description's control id is the label's id plus one, so 1789 goes with 1790, 1791 with
    // 1792 and 1793 with 1794. UpdateTexts relies on the same pairs.
    const std::pair<int, int> rows[] = {{1789, IDC_START}, {1791, IDC_ENABLES}, {1793, IDC_MESSAGES}};
    int r = 0;
    for (auto [text, edit] : rows)
    {
        grid->addWidget(Label(pDialog, text, CString(), true), r, 0);
        QLineEdit* field = Edit(pDialog, edit, 4);
        DigitsOnly(field);
        field->setMaximumWidth(80);
        grid->addWidget(field, r, 1);
        grid->addWidget(Label(pDialog, text + 1, CString(), true), r + 1, 0, 1, 2);
        r += 2;
    }
    grid->setColumnStretch(0, 1);
    outer->addLayout(grid);
    outer->addStretch(1);
}

BOOL CTDQ3SpecifyAddresses::OnInitDialog()
{
    PdWizardPage::OnInitDialog();
    EX_TDQ3WizardConfiguration& config = Config();
    SetText(*this, IDC_START, Decimal(config.GetStartingAddressOffset()));
    SetText(*this, IDC_ENABLES, Decimal(config.GetEnablesAddressOffset()));
    SetText(*this, IDC_MESSAGES, Decimal(config.GetMessagesAddressOffset()));
    return TRUE;
}

// Writes the sizes of the blocks into the labels. The first block has 12 bytes for code pages 0
// and 128 and 14 for the others. The enable bits are rounded up to whole bytes: 8 messages need (8
// + 7) / 8 = 1 byte, 9 need 2. The text block is the message count times the message length.
void CTDQ3SpecifyAddresses::UpdateTexts()
{
    EX_TDQ3WizardConfiguration& config = Config();
    const int code = config.GetCurrentLanguageSetRef().GetCodePage();
    const int parameters = (code == 0 || code == 128) ? 12 : 14;
    const int messages = config.GetNumberAlarmsPerSet();
    SetText(*this, 1789, FmtInt(10505, parameters));
    SetText(*this, 1790, FmtInt(10506, parameters));
    CString enables;
    enables.Format("%s%d%s%d%s", T(10507).GetString(), messages, T(10508).GetString(), (messages + 7) / 8,
                   T(10509).GetString());
    SetText(*this, 1791, enables);
    SetText(*this, 1792, T(10510));
    CString texts;
    texts.Format("%s%d%s%d%s", T(10511).GetString(), messages, T(10512).GetString(),
                 messages * static_cast<int>(config.GetOriginalTDMessageLength()), T(10513).GetString());
    SetText(*this, 1793, texts);
    SetText(*this, 1794, T(10514));
}

BOOL CTDQ3SpecifyAddresses::OnSetActive()
{
    m_sheet.SetHeaderTextIds(18452, 18453);
    m_sheet.SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    // The texts depend on the code page, count and length chosen on earlier pages, so they are
    // made anew on each visit and not once in OnInitDialog.
    UpdateTexts();
    return ActivatePage(tdwiz::IDS_TD_CAPTION);
}

LRESULT CTDQ3SpecifyAddresses::OnWizardNext()
{
    EX_TDQ3WizardConfiguration& config = Config();
    PdTextDisplayConfiguration& common = m_sheet.Common();
    // Read before the checks below, since these also store the new offsets. Afterwards the old
    // start could no longer be compared with the new one.
    const int before = config.GetStartingAddressOffset();
    const int start = std::clamp(Number(*this, IDC_START), 0, 9988);
    const int enables = std::clamp(Number(*this, IDC_ENABLES), 0, 9988);
    const int messages = std::clamp(Number(*this, IDC_MESSAGES), 0, 9988);
    // The array calls all three setters, in this order, before any answer is looked at. An offset
    // that was accepted is therefore already stored when a later one is refused. The loop then
    // reports the first refused field, puts the focus there and keeps the page open.
    const std::pair<int, bool> checks[] = {{IDC_START, config.ValidateAnSetStartingAddressOffset(start)},
                                           {IDC_ENABLES, config.ValidateAnSetEnablesAddressOffset(enables)},
                                           {IDC_MESSAGES, config.ValidateAnSetMessagesAddressOffset(messages)}};
    for (auto [id, accepted] : checks)
        if (!accepted)
        {
            ShowStatus(SC_BLOCKS_OVERLAP);
            FocusAndSelect(id);
            return -1;
        }
    common.SetStartingAddress(start);
    // Reset first, so an earlier yes does not survive. The question is asked only for a start
    // other than 0; for 0 the flag simply stays FALSE.
    config.SetOffsetAtVB0(FALSE);
    if (start != 0 && QuestionBox(10515) == IDYES)
        config.SetOffsetAtVB0(TRUE);
    // The suggested names are renewed when the start has moved or no longer agrees with the
    // identifier. The update type is set only for an existing configuration.
    if (start != before || common.GetUniqueIdentifier() != start)
    {
        if (common.IsExistingConfig())
            common.SetUpdateType(2);
        m_sheet.SuggestNames();
    }
    if (config.GetCurrentLanguageSetRef().CodePageIsMBCS())
        m_sheet.SetActivePage(&m_sheet.m_MultiByte);
    else
        m_sheet.SetActivePage(&m_sheet.m_SingleByte);
    return -1;
}

// --- the message pages' common part

EX_TDQ3Message& CTDQ3EditorPage::Message()
{
    // m_nMessage counts from 1 as shown to the user, while the configuration counts from 0. There
    // must be at least one message, which is why StoreCells, LoadCells, Paste and others test the
    // count before they come here.
    return Config().GetMessageRefAt(m_nMessage - 1);
}

// Creates the cells as single edit fields, with ids running on from nFirstCell, so cell i is found
// again as nFirstCell + i. With rows of 20, cell 25 lands in row 1, column 5. The dialog's outer
// layout is returned so that AddMessageControls can go on below the cells.
QVBoxLayout* CTDQ3EditorPage::AddCells(QDialog* pDialog, int nFirstCell, int nCells, int nMaxLength, int nWidth)
{
    auto* outer = new QVBoxLayout(pDialog);
    outer->addWidget(Label(pDialog, m_ids.nCount, CString(), true));
    outer->addWidget(Label(pDialog, m_ids.nCaption));
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(1);
    QFont font(QStringLiteral("Courier New"));
    font.setPixelSize(14);
    for (int i = 0; i < nCells; ++i)
    {
        auto* cell =
            new CEditTrapArrowKeys(pDialog, [this](int nKey, Qt::KeyboardModifiers modifiers, const QString& text)
                                   { return OnCellKey(nKey, modifiers, text); });
        ZelSetCtrlId(cell, nFirstCell + i);
        cell->setMaxLength(nMaxLength);
        cell->setFont(font);
        cell->setFixedWidth(nWidth);
        cell->setAlignment(Qt::AlignCenter);
        grid->addWidget(cell, i / RowCells(), i % RowCells());
        // Keeps the caret in step when a cell gets the focus in some other way than through
        // SetCaret, for instance by a mouse click. The key handling works from m_nCaret and not
        // from the cell that received the key.
        OnFocusGained(cell, [this, i] { m_nCaret = i; });
    }
    // The empty column after the last cell takes up the spare width, so the cells stay close
    // together when the dialog is wide.
    grid->setColumnStretch(RowCells(), 1);
    outer->addLayout(grid);
    return outer;
}

void CTDQ3EditorPage::AddMessageControls(QDialog* pDialog, QVBoxLayout* pOuter)
{
    auto* addresses = new QGridLayout;
    const std::pair<int, int> rows[] = {
        {m_ids.nStartLabel, m_ids.nStart}, {m_ids.nEnableLabel, m_ids.nEnable}, {m_ids.nAckLabel, m_ids.nAck}};
    int r = 0;
    for (auto [label, value] : rows)
    {
        addresses->addWidget(Label(pDialog, label), r, 0);
        addresses->addWidget(Label(pDialog, value), r++, 1);
    }
    addresses->setColumnStretch(2, 1);
    pOuter->addLayout(addresses);
    pOuter->addWidget(Label(pDialog, m_ids.nMode));
    auto* buttons = new QHBoxLayout;
    QPushButton* data = Button(pDialog, m_ids.nData);
    QPushButton* copy = Button(pDialog, m_ids.nCopy);
    QPushButton* paste = Button(pDialog, m_ids.nPaste);
    QPushButton* previous = Button(pDialog, m_ids.nPrevious);
    QPushButton* next = Button(pDialog, m_ids.nNext);
    buttons->addWidget(data);
    buttons->addWidget(copy);
    buttons->addWidget(paste);
    buttons->addStretch(1);
    pOuter->addLayout(buttons);
    const GoToControls go = NavigationGroup(pDialog, m_ids.nNavigation, previous, next, m_ids.nGoTo, m_ids.nGoToNumber,
                                            m_ids.nGoToSpin, [this](int nDelta) { SpinGoTo(nDelta); });
    pOuter->addWidget(go.group);
    pOuter->addStretch(1);
    OnFocusLost(go.number, [this] { LimitGoTo(); });
    OnClicked(go.go,
              [this]
              {
                  // The go button stores the cells first, then brings the typed number into range,
                  // and only then changes the message, so Go receives a number that is already
                  // limited.
                  StoreCells();
                  LimitGoTo();
                  Go(m_nGoTo);
              });
    OnClicked(data, [this] { OnEmbeddedData(); });
    OnClicked(previous, [this] { Go(m_nMessage - 1); });
    OnClicked(next, [this] { Go(m_nMessage + 1); });
    OnClicked(copy,
              [this]
              {
                  // The cells are stored first so that text just typed is part of the copy. The
                  // copy is a message object of its own, held by the page; it outlives moving to
                  // another message and is replaced by the next copy.
                  StoreCells();
                  if (Config().GetNumberAlarmsPerSet() < 1)
                      return;
                  m_pCopy = std::make_unique<EX_TDQ3Message>(Message());
                  Enable(*this, m_ids.nPaste, true);
              });
    OnClicked(paste, [this] { Paste(); });
}

// Refreshes what depends on the message number: caption, addresses and which buttons are usable.
// With one byte per cell, 20 cells and a text block at 100, message 3 starts at VB140. The enable
// bits run from bit 7 down: message 1 is bit 7 of the first byte, message 8 bit 0, and message 9
// bit 7 of the next byte.
void CTDQ3EditorPage::ShowMessagePlace()
{
    EX_TDQ3WizardConfiguration& config = Config();
    const int count = config.GetNumberAlarmsPerSet();
    CString caption;
    caption.Format("%s%d %s %d", T(10527).GetString(), m_nMessage, T(10545).GetString(), count);
    SetText(*this, m_ids.nCaption, caption);
    const int length = Size() * m_nBytesPerCell;
    CString start;
    start.Format("VB%d", config.GetMessagesAddressOffset() + (m_nMessage - 1) * length);
    SetText(*this, m_ids.nStart, start);
    CString enable;
    enable.Format("V%d.%d", config.GetEnablesAddressOffset() + (m_nMessage - 1) / 8, 7 - (m_nMessage - 1) % 8);
    SetText(*this, m_ids.nEnable, enable);
    UpdateAckBit();
    Enable(*this, m_ids.nNext, m_nMessage < count);
    Enable(*this, m_ids.nPrevious, m_nMessage > 1);
    for (int id : {m_ids.nGoTo, m_ids.nGoToNumber, m_ids.nGoToSpin})
        Enable(*this, id, count > 1);
    Enable(*this, m_ids.nPaste, m_pCopy != nullptr);
}

// Shows the address of the acknowledge bit, or nothing if the message needs no acknowledgement or
// has no embedded value. With one byte per cell, the text block at 100, message 2 of 20 cells and
// the last value starting at cell 5, the result is V125.1. It reads the cell marks, so call it
// after these have changed.
void CTDQ3EditorPage::UpdateAckBit()
{
    EX_TDQ3WizardConfiguration& config = Config();
    CString text;
    if (config.GetNumberAlarmsPerSet() >= 1)
    {
        const EX_TDQ3Message& message = Message();
        if (message.GetRequireAcknowledge() && message.GetDataCount() > 0)
        {
            // The bit is in the header of the value the page meets last.
            int start = -1;
            for (int c = 0; c < Size(); ++c)
                if (ItemAt(c) >= 0)
                    start = ItemStartAt(c);
            if (start >= 0)
                text.Format("V%d.1", config.GetMessagesAddressOffset() + (m_nMessage - 1) * Size() * m_nBytesPerCell +
                                         start * m_nBytesPerCell);
        }
    }
    SetText(*this, m_ids.nAck, text);
}

void CTDQ3EditorPage::Go(int nMessage)
{
    // Stored before the range test, so the typed text is kept even when there is no such message
    // to go to. StoreCells must run while m_nMessage still names the old message; otherwise the
    // old cells would overwrite the new one.
    StoreCells();
    if (nMessage < 1 || nMessage > Config().GetNumberAlarmsPerSet())
        return;
    m_nMessage = nMessage;
    LoadCells();
}

BOOL CTDQ3EditorPage::OnSetActive()
{
    m_sheet.SetHeaderTextIds(18425, 18426);
    m_sheet.SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    CString count;
    count.Format("%s%d%s", T(10525).GetString(), Config().GetNumberAlarmsPerSet(), T(10526).GetString());
    SetText(*this, m_ids.nCount, count);
    const std::pair<int, UINT> texts[] = {
        {m_ids.nData, 10540},     {m_ids.nStartLabel, 10536}, {m_ids.nEnableLabel, 10537},
        {m_ids.nAckLabel, 10538}, {m_ids.nPrevious, 10541},   {m_ids.nNext, 10542},
        {m_ids.nCopy, 10546},     {m_ids.nPaste, 10547},      {m_ids.nGoTo, 10548}};
    for (auto [id, text] : texts)
        SetText(*this, id, T(text));
    SetGroupTitle(*this, m_ids.nNavigation, T(10549));
    ShowEditMode();
    // The number of messages may have changed on an earlier page since the last visit. LimitGoTo
    // and LoadCells both bring their numbers back into the new range.
    LimitGoTo();
    LoadCells();
    return ActivatePage(tdwiz::IDS_TD_CAPTION);
}

BOOL CTDQ3EditorPage::OnKillActive()
{
    StoreCells();
    return TRUE;
}

LRESULT CTDQ3EditorPage::OnWizardNext()
{
    StoreCells();
    // The single-byte and double-byte editors share the components page, so that page is told
    // which of them it was entered from. This must be set before the page is activated.
    m_sheet.m_Components.m_pPrevious = this;
    m_sheet.m_Components.SetAllowRename(0);
    m_sheet.m_Components.SetHelpID(m_dwComponentsHelp);
    m_sheet.SetActivePage(&m_sheet.m_Components);
    return -1;
}

LRESULT CTDQ3EditorPage::OnWizardBack()
{
    StoreCells();
    m_sheet.SetActivePage(&m_sheet.m_Addresses);
    return -1;
}

// --- the single-byte message page

CTDQ3SingleByteEditorPage::CTDQ3SingleByteEditorPage(CTDQ3WizardSheet& sheet)
    : CTDQ3EditorPage(sheet, 328,
                      ControlIds{IDC_CAPTION, IDC_COUNT_TEXT, IDC_START_LABEL, IDC_START, IDC_ENABLE_LABEL, IDC_ENABLE,
                                 IDC_ACK_LABEL, IDC_ACK, IDC_MODE, IDC_DATA, IDC_COPY, IDC_PASTE, IDC_GOTO,
                                 IDC_GOTO_NUMBER, IDC_GOTO_SPIN, IDC_PREVIOUS, IDC_NEXT, IDC_NAVIGATION},
                      1, 16701)
{
}

void CTDQ3SingleByteEditorPage::CreateControls(QDialog* pDialog)
{
    AddMessageControls(pDialog, AddCells(pDialog, IDC_CELL0, kCells, 1, 18));
}

int CTDQ3SingleByteEditorPage::Size() const
{
    return m_sheet.GetDisplay().GetOriginalTDMessageLength() == TDQ3_MESSAGE_LENGTH_20 ? 20 : 40;
}

// Shows the current message: every cell is first made free and given its text, then the cells of
// embedded values are marked over it. The message number is clamped first, so a message that no
// longer exists after the count was lowered is replaced by the last one.
void CTDQ3SingleByteEditorPage::LoadCells()
{
    EX_TDQ3WizardConfiguration& config = Config();
    const int count = config.GetNumberAlarmsPerSet();
    m_nMessage = std::clamp(m_nMessage, 1, std::max(count, 1));
    if (count < 1)
        return;
    const EX_TDQ3Message& message = Message();
    // Runs over all cells and not just the message's length, so the second row is hidden for a
    // 20-character message and no marks of a previously shown message are left in it.
    for (int i = 0; i < kCells; ++i)
    {
        Show(*this, IDC_CELL0 + i, i < Size());
        CString text = message.GetTextAsString(i);
        // FreeCell must come before SetText, because it empties a cell that belonged to a value. A
        // stored blank is shown as an empty cell, since each cell takes only one character;
        // StoreCells turns it back into a blank.
        FreeCell(i);
        SetText(*this, IDC_CELL0 + i, text == CString(" ") ? CString() : text);
    }
    // The cells of each embedded value: its two header bytes and the value's bytes.
    for (int d = 0; d < message.GetDataCount(); ++d)
    {
        const EX_TDQ3EmbeddedData& item = message.GetDataRefAt(d);
        const int format = static_cast<int>(item.GetDataFormat());
        if (format < 0 || format > 2)
        {
            ShowStatus(SC_TD_BAD_DATA_FORMAT);
            continue;
        }
        // The format gives the width: 0, 1 and 2 take 2, 4 and 6 cells. A value of format 1 at
        // offset 5 marks cells 5 to 8, each with the value's index and its start 5. The upper
        // limit keeps a value near the end from writing past the cell arrays.
        for (int c = item.GetOffset(); c < std::min(item.GetOffset() + 2 + 2 * format, kCells); ++c)
            MarkCell(c, d, item.GetOffset());
    }
    m_nCaret = 0;
    ShowMessagePlace();
    if (QWidget* first = GetDlgItemWidget(IDC_CELL0))
        first->setFocus();
}

void CTDQ3SingleByteEditorPage::StoreCells()
{
    if (Config().GetNumberAlarmsPerSet() < 1)
        return;
    EX_TDQ3Message& message = Message();
    for (int i = 0; i < Size(); ++i)
    {
        if (m_items[static_cast<std::size_t>(i)] >= 0)
            continue; // a cell of an embedded value: its bytes are the value's
        CString text = GetText(*this, IDC_CELL0 + i);
        message.SetTextAtCharOffset(i, text.IsEmpty() ? " " : text.Left(1).GetString());
    }
}

void CTDQ3SingleByteEditorPage::SetCaret(int nCell)
{
    m_nCaret = std::clamp(nCell, 0, Size() - 1);
    if (QWidget* cell = GetDlgItemWidget(IDC_CELL0 + m_nCaret))
        cell->setFocus();
    // Set once more because moving the focus can run handlers that write m_nCaret in between.
    m_nCaret = std::clamp(nCell, 0, Size() - 1);
}

// Makes a cell part of value nItem, which starts at cell nStart. The marks in m_items and m_starts
// decide how the keys and StoreCells treat the cell; -1 in both means a free cell. Read-only state
// and colour only follow these marks, so FreeCell must undo all of them together.
void CTDQ3SingleByteEditorPage::MarkCell(int nCell, int nItem, int nStart)
{
    m_items[static_cast<std::size_t>(nCell)] = nItem;
    m_starts[static_cast<std::size_t>(nCell)] = nStart;
    SetText(*this, IDC_CELL0 + nCell, CString());
    if (auto* cell = qobject_cast<QLineEdit*>(GetDlgItemWidget(IDC_CELL0 + nCell)))
    {
        cell->setReadOnly(true);
        // The cells of a value are grey, as the page shows them.
        cell->setStyleSheet(QStringLiteral("background-color: #c0c0c0;"));
    }
}

void CTDQ3SingleByteEditorPage::FreeCell(int nCell)
{
    // Remembered before the marks are cleared, because only a former value cell loses its text
    // here. The text of an ordinary cell is left for the caller to change.
    const bool wasItem = m_items[static_cast<std::size_t>(nCell)] >= 0;
    m_items[static_cast<std::size_t>(nCell)] = -1;
    m_starts[static_cast<std::size_t>(nCell)] = -1;
    if (wasItem)
        SetText(*this, IDC_CELL0 + nCell, CString());
    if (auto* cell = qobject_cast<QLineEdit*>(GetDlgItemWidget(IDC_CELL0 + nCell)))
    {
        cell->setReadOnly(false);
        cell->setStyleSheet(QString());
    }
}

void CTDQ3SingleByteEditorPage::OnEmbeddedData()
{
    StoreCells();
    EX_TDQ3WizardConfiguration& config = Config();
    if (config.GetNumberAlarmsPerSet() < 1)
        return;
    const EX_TDQ3Message& message = Message();
    // The limit counts only when a new value would be added. With the caret on a cell of an
    // existing value the dialog opens even if the message is full, since that value can still be
    // edited.
    if (ItemAt(m_nCaret) < 0 && message.GetDataCount() >= config.GetMaxNumberEmbeddedDataPerMessage())
    {
        AfxMessageBox(T(10575), MB_OK | MB_ICONWARNING);
        return;
    }
    CDialogSingleByteEmbeddedData dialog(*this);
    dialog.DoModal();
    // The caret moves on past the value's cells.
    int cell = m_nCaret;
    while (cell < Size() - 1 && ItemAt(cell) >= 0)
        ++cell;
    SetCaret(cell);
    UpdateAckBit();
}

// --- the keys of the message cells

bool CEditTrapArrowKeys::event(QEvent* event)
{
    if (event->type() == QEvent::KeyPress)
    {
        auto* key = static_cast<QKeyEvent*>(event);
        // Qt normally uses Tab and Shift+Tab in the event function to move the focus, before
        // keyPressEvent sees them. They are passed on here so that OnTab can step through the
        // cells. Combinations with Ctrl or Alt keep their usual handling.
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        {
            keyPressEvent(key);
            return true;
        }
    }
    return QLineEdit::event(event);
}

void CEditTrapArrowKeys::keyPressEvent(QKeyEvent* event)
{
    // The handler is asked first, and a key it takes never reaches the line edit, so ordinary
    // characters are written by the page and not by Qt. Keys it declines, such as Ctrl+C, keep the
    // normal behaviour of the field.
    if (m_handler && m_handler(event->key(), event->modifiers(), event->text()))
    {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void CTDQ3EditorPage::OnLeft()
{
    SetCaret(std::max(m_nCaret - 1, 0));
}
void CTDQ3EditorPage::OnRight()
{
    SetCaret(std::min(m_nCaret + 1, Size() - 1));
}
void CTDQ3EditorPage::OnUp()
{
    // Moves only if there is a row above: from cell 25 to 5, while from cell 5 nothing happens.
    // OnDown likewise does nothing when the cell below would lie beyond the message.
    if (m_nCaret >= RowCells())
        SetCaret(m_nCaret - RowCells());
}
void CTDQ3EditorPage::OnDown()
{
    if (m_nCaret + RowCells() < Size())
        SetCaret(m_nCaret + RowCells());
}
void CTDQ3EditorPage::OnEscape()
{
    m_sheet.EndDialog(IDCANCEL);
}

// Handles the keys that do not depend on how cells are stored and returns false for the others.
// Left, right, deleting and typing are left to the page's own OnCellKey, which calls this first.
bool CTDQ3EditorPage::OnMoveKey(int nKey, Qt::KeyboardModifiers modifiers)
{
    switch (nKey)
    {
    case Qt::Key_Up:
        OnUp();
        return true;
    case Qt::Key_Down:
        OnDown();
        return true;
    case Qt::Key_Escape:
        OnEscape();
        return true;
    case Qt::Key_Insert:
        ToggleEditMode();
        return true;
    case Qt::Key_Tab:
        OnTab((modifiers & Qt::ShiftModifier) != 0);
        return true;
    case Qt::Key_Backtab:
        OnTab(true);
        return true;
    default:
        return false;
    }
}

// Tab walks through the cells one by one and leaves them only at the ends: forward from the last
// cell to the data button, backward from the first cell to the sheet's cancel button. Without
// these exits the keyboard could not leave the cells by Tab.
void CTDQ3EditorPage::OnTab(bool bBack)
{
    if (!bBack && m_nCaret >= Size() - 1)
    {
        if (QWidget* data = GetDlgItemWidget(m_ids.nData))
            data->setFocus(Qt::TabFocusReason);
        return;
    }
    if (bBack && m_nCaret <= 0)
    {
        if (QWidget* cancel = m_sheet.GetDlgItemWidget(IDCANCEL))
            cancel->setFocus(Qt::BacktabFocusReason);
        return;
    }
    SetCaret(m_nCaret + (bBack ? -1 : 1));
}

// Takes over the typed number, limits it and writes it back. With 10 messages, 45 becomes 10 and 0
// becomes 1. An empty field keeps the number used last.
void CTDQ3EditorPage::LimitGoTo()
{
    const int count = std::max(Config().GetNumberAlarmsPerSet(), 1);
    const CString text = GetText(*this, m_ids.nGoToNumber);
    if (!text.IsEmpty())
        m_nGoTo = std::atoi(text.GetString());
    m_nGoTo = std::clamp(m_nGoTo, 1, count);
    SetText(*this, m_ids.nGoToNumber, Decimal(m_nGoTo));
}

void CTDQ3EditorPage::SpinGoTo(int nDelta)
{
    // Picks up a number typed but not yet taken over, so the step starts from what the user sees.
    // The delta is subtracted, so a negative delta raises the number.
    LimitGoTo();
    m_nGoTo = std::clamp(m_nGoTo - nDelta, 1, std::max(Config().GetNumberAlarmsPerSet(), 1));
    SetText(*this, m_ids.nGoToNumber, Decimal(m_nGoTo));
}

void CTDQ3EditorPage::Paste()
{
    if (!m_pCopy || Config().GetNumberAlarmsPerSet() < 1)
        return;
    EX_TDQ3Message& message = Message();
    // Replaces the text and the embedded values of the current message in one go. The cells still
    // show the old message until LoadCells below; a StoreCells in between would write the old
    // characters into the pasted text.
    message = *m_pCopy;
    // The copy may come from a 40-character message: its values past a 20-character message's
    // end are dropped, and with each the cells from there on.
    if (Config().GetOriginalTDMessageLength() == TDQ3_MESSAGE_LENGTH_20)
    {
        const int cut = Size();
        // Goes from the last value to the first, so removing one does not shift the indexes still
        // to be visited.
        for (int i = message.GetDataCount() - 1; i >= 0; --i)
        {
            if (message.GetDataRefAt(i).GetOffset() < cut)
                continue;
            message.RemoveDataAt(i);
            for (int c = cut; c < 2 * RowCells(); ++c)
                message.SetTextAtCharOffset(c, " ");
        }
    }
    LoadCells();
}

void CTDQ3EditorPage::ToggleEditMode()
{
    m_bInsert = !m_bInsert;
    ShowEditMode();
}

void CTDQ3EditorPage::ShowEditMode()
{
    SetText(*this, m_ids.nMode, T(m_bInsert ? 10543 : 10544));
}

// Copies text, marks and look of one cell to another. The source stays as it is, so the caller
// must overwrite or free it afterwards, as both shifting loops do.
void CTDQ3SingleByteEditorPage::MoveCell(int nFrom, int nTo)
{
    const auto from = static_cast<std::size_t>(nFrom);
    const auto to = static_cast<std::size_t>(nTo);
    const bool readOnly = m_items[from] >= 0;
    const CString text = GetText(*this, IDC_CELL0 + nFrom);
    m_items[to] = m_items[from];
    m_starts[to] = m_starts[from];
    if (auto* cell = qobject_cast<QLineEdit*>(GetDlgItemWidget(IDC_CELL0 + nTo)))
    {
        cell->setReadOnly(readOnly);
        cell->setStyleSheet(readOnly ? QStringLiteral("background-color: #c0c0c0;") : QString());
    }
    SetText(*this, IDC_CELL0 + nTo, text);
    // The item's first cell carries its start along.
    if (readOnly && m_starts[from] == nFrom)
    {
        EX_TDQ3Message& message = Message();
        // Keeps the message's own record in step with the screen. When a value's first cell moves
        // from 5 to 6, its offset becomes 6 and all cells marked with it get start 6. In a left
        // shift the first cell moves first, so the cells that follow already carry the new start
        // along.
        if (m_items[to] < message.GetDataCount())
            message.GetDataRefAt(m_items[to]).SetOffset(nTo);
        for (int c = 0; c < kCells; ++c)
            if (m_items[static_cast<std::size_t>(c)] == m_items[to])
                m_starts[static_cast<std::size_t>(c)] = nTo;
    }
}

// Closes the gap at nFrom within its own row: for cell 7, cells 8 to 19 move to 7 to 18 and cell
// 19 becomes empty. It runs upward so that each cell is read before it is overwritten. The other
// row is not touched.
void CTDQ3SingleByteEditorPage::ShiftLeft(int nFrom)
{
    const int rowEnd = (nFrom / 20 + 1) * 20 - 1;
    for (int c = nFrom; c < rowEnd; ++c)
        MoveCell(c + 1, c);
    m_items[static_cast<std::size_t>(rowEnd)] = -1;
    FreeCell(rowEnd);
    SetText(*this, IDC_CELL0 + rowEnd, CString());
}

void CTDQ3SingleByteEditorPage::AfterChange()
{
    // Puts the focus on the caret's cell and renews the acknowledge address, since shifting a row
    // may have moved the value this address is taken from.
    SetCaret(m_nCaret);
    UpdateAckBit();
}

bool CTDQ3SingleByteEditorPage::OnCellKey(int nKey, Qt::KeyboardModifiers modifiers, const QString& text)
{
    // Shifting stays within the caret's row: for caret 25 the row runs from 20 to 39. Both limits
    // belong to the caret as it was when the key arrived.
    const int rowStart = m_nCaret / 20 * 20;
    const int rowEnd = rowStart + 19;
    if (OnMoveKey(nKey, modifiers))
        return true;
    switch (nKey)
    {
    case Qt::Key_Left:
        OnLeft();
        return true;
    case Qt::Key_Right:
        OnRight();
        return true;
    case Qt::Key_Delete:
        // A value's cells cannot be deleted one by one with this key. On a free cell the rest of
        // the row moves left, including any values in it.
        if (ItemAt(m_nCaret) < 0)
            ShiftLeft(m_nCaret);
        AfterChange();
        return true;
    case Qt::Key_Backspace:
        // Backspace neither joins two rows nor eats into a value in front of the caret. The key
        // still counts as handled, so the field does not act on it either.
        if (m_nCaret == rowStart || ItemAt(m_nCaret - 1) >= 0)
            return true;
        m_nCaret -= 1;
        ShiftLeft(m_nCaret);
        AfterChange();
        return true;
    default:
        break;
    }
    if (text.isEmpty() || !text.at(0).isPrint() || (modifiers & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    int code = text.at(0).unicode();
    const int codePage = Config().GetCurrentLanguageSetRef().GetCodePage();
    if (codePage == 0 || codePage == 128)
    {
        // The display's own character set places these characters elsewhere.
        static constexpr std::pair<int, int> kMap[] = {{159, 228}, {223, 225}, {228, 132}, {246, 148}, {252, 129}};
        for (auto [typed, stored] : kMap)
            if (code == typed)
            {
                code = stored;
                // Needed for more than speed: 159 becomes 228, and 228 is itself a later entry
                // that would turn it into 132.
                break;
            }
    }
    // A cell holds one byte, so a character above 255 is dropped. Returning true keeps the line
    // edit from inserting it on its own.
    if (code > 255)
        return true;
    const char bytes[2] = {static_cast<char>(code), '\0'};
    const CString typed(bytes);
    const bool readOnly = ItemAt(m_nCaret) >= 0;
    // In the last cell of a row there is nothing to push aside, so insert mode replaces the
    // character there just as overwrite mode does. A cell of a value is never overwritten; the key
    // is dropped and the caret stays.
    if (!m_bInsert || m_nCaret == rowEnd)
    {
        if (readOnly)
            return true;
        SetText(*this, IDC_CELL0 + m_nCaret, typed);
    }
    else
    {
        // Typing inside a value would split it, so the character is dropped and the caret moves
        // one cell on. On the value's first cell, insertion is allowed and pushes the whole value
        // to the right.
        if (readOnly && ItemStartAt(m_nCaret) != m_nCaret)
        {
            OnRight();
            return true;
        }
        if (ItemAt(rowEnd) >= 0)
            return true; // an item on the row's last cells: nothing is pushed off the row
        // Runs from the row's end downward so that no cell is overwritten before it has been
        // copied. Inserting at cell 5 moves cells 5 to 18 to 6 to 19, and the character that stood
        // in 19 is lost.
        for (int c = rowEnd; c > m_nCaret; --c)
            MoveCell(c - 1, c);
        // The caret's cell still carries the marks of what was just moved away. Without freeing
        // it, a value that started here would keep a read-only cell too many, and StoreCells would
        // skip the new character.
        FreeCell(m_nCaret);
        SetText(*this, IDC_CELL0 + m_nCaret, typed);
    }
    // The caret may run on from the end of the first row into the second, although the shifting
    // does not. It stops at the message's last cell.
    m_nCaret = std::min(m_nCaret + 1, Size() - 1);
    AfterChange();
    return true;
}
