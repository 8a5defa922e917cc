// The modem module's messaging setups: the paging setup sheet (alphanumeric messages or
// peer-to-peer transfers, and the phone numbers the module may call), the phone number
// properties, the PLC data tags of a message, and the callback setup.
#include <Wizards/ModemWizard.h>

#include <Wizards/PdTransferPicture.h>
#include <Wizards/PdWizardControls.h>

#include <Sheets/PdSheetServices.h>

#include <Execgate/ExecDev.h>
#include <Execgate/ExecWiz.h>
#include <Regcommon/CRegDeclKey.h>
#include <ui/windows/CWinApp.h>
#include <ui/windows/UiTypes.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <string>

using namespace pdwiz;

namespace
{

// The cast goes through an unsigned literal because the value does not fit a positive 32-bit LONG,
// so the constant is negative where LONG has 32 bits. Callers compare statuses with 0 or with this
// constant and do not rely on the sign. The phone numbers page treats this status as a question to
// the user, while the message pages show it as an error.
constexpr LONG kPgSymbolTaken = static_cast<LONG>(0xA000096Bu);
// Status for an entry that parses as an address but is no word in V memory, or whose local range
// runs past the end of V memory.
constexpr LONG kPgBadEntry = static_cast<LONG>(0xA000070Cu);
// This limit applies separately to the sheet's phone numbers and to the callback numbers, but to
// alphanumeric and peer messages added together. With 200 texts and 50 transfers, neither message
// page can add another.
constexpr int kPgMaxEntries = 250;
// Longest symbol name that is stored. Longer names are cut to this length after a notice, not
// refused.
constexpr int kPgMaxSymbol = 23;
// Longest alphanumeric message text that OnSave stores. The data tag dialog receives the same
// limit.
constexpr int kPgMaxAlphaText = 120;

CString PgNum(int value)
{
    return CString(std::to_string(value).c_str());
}

// In a sorted list box the row of an item says nothing about its place in the vector behind it, so
// such lists are filled through PgAddWithData and read through PgSelectedData. In an unsorted one
// the row is the vector index, and the configured numbers list depends on that.
QListWidget* PgListBox(QWidget* parent, int nID, bool bSorted)
{
    auto* list = new QListWidget(parent);
    ZelSetCtrlId(list, nID);
    list->setSortingEnabled(bSorted);
    return list;
}

// Gives null when the control is absent or is no list box. The page methods use the result
// directly, so CreateControls must already have made the list under that id.
QListWidget* PgListOf(const CWnd& wnd, int nID)
{
    return qobject_cast<QListWidget*>(wnd.GetDlgItemWidget(nID));
}

QPlainTextEdit* PgMultiLine(QWidget* parent, int nID)
{
    auto* edit = new QPlainTextEdit(parent);
    ZelSetCtrlId(edit, nID);
    return edit;
}

// The edit widget separates lines with a bare line feed, but descriptions are kept with carriage
// return and line feed, which is the pair ModemOneLine looks for. A control that is no multi-line
// edit is read as plain text instead.
CString PgMultiText(const CWnd& wnd, int nID)
{
    if (auto* edit = qobject_cast<QPlainTextEdit*>(wnd.GetDlgItemWidget(nID)))
        return ZelCString(edit->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n")));
    return GetText(wnd, nID);
}

// Reverse of PgMultiText: the stored line ends become the single line feeds the widget works with,
// so text that is loaded and saved unedited keeps its line ends.
void PgSetMultiText(CWnd& wnd, int nID, const CString& text)
{
    if (auto* edit = qobject_cast<QPlainTextEdit*>(wnd.GetDlgItemWidget(nID)))
        edit->setPlainText(ZelQString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    else
        SetText(wnd, nID, text);
}

void PgSetReadOnly(CWnd& wnd, int nID, bool bReadOnly)
{
    if (auto* edit = qobject_cast<QLineEdit*>(wnd.GetDlgItemWidget(nID)))
        edit->setReadOnly(bReadOnly);
}

// A control that is missing or is no line edit counts as read-only, so PendingSymbol takes it as
// having nothing to save.
bool PgIsReadOnly(const CWnd& wnd, int nID)
{
    auto* edit = qobject_cast<QLineEdit*>(wnd.GetDlgItemWidget(nID));
    return !edit || edit->isReadOnly();
}

// Used after a refused entry. Selecting the whole text lets the user type the replacement straight
// away.
void PgFocusField(CWnd& wnd, int nID)
{
    if (QWidget* w = wnd.GetDlgItemWidget(nID))
    {
        w->setFocus();
        if (auto* edit = qobject_cast<QLineEdit*>(w))
            edit->selectAll();
    }
}

void PgWarn(UINT nCaptionId, const CString& text)
{
    AfxMessageBox(text, MB_OK | MB_ICONWARNING, PdSheetText(nCaptionId));
}

// Adds the item and gives the first item of that text the data (as a sorted list box does).
void PgAddWithData(QListWidget* list, const CString& text, int data)
{
    list->addItem(ZelQString(text));
    // The new item is looked up by its text because a sorted list may have placed it at any row,
    // not at the end.
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text() == ZelQString(text))
        {
            list->item(i)->setData(Qt::UserRole, data);
            return;
        }
}

// OK, Cancel and, with its id, a third button (returned) at the foot of a dialog.
QPushButton* PgButtonRow(QDialog* pDialog, QVBoxLayout* outer, int nThirdId)
{
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    QPushButton* ok = Button(pDialog, IDOK);
    ok->setDefault(true);
    buttons->addWidget(ok);
    buttons->addWidget(Button(pDialog, IDCANCEL));
    QPushButton* third = nThirdId != 0 ? Button(pDialog, nThirdId) : nullptr;
    if (third)
        buttons->addWidget(third);
    outer->addLayout(buttons);
    return third;
}

// Returns the vector index stored with the selected item, or -1 when there is none. The isSelected
// test is needed because clearSelection leaves the current item in place, so currentItem alone
// would still report a row the user no longer sees marked.
int PgSelectedData(QListWidget* list)
{
    QListWidgetItem* item = list ? list->currentItem() : nullptr;
    return item && item->isSelected() ? item->data(Qt::UserRole).toInt() : -1;
}

// The sheet text serves as the printf format itself, so the text behind nId must hold one integer
// placeholder and no other.
CString PgFormatted(UINT nId, int value)
{
    CString text;
    text.Format(PdSheetText(nId).GetString(), value);
    return text;
}

} // namespace

// An empty text passes, since no character is refused. Callers that need a value, such as the
// phone number checks, test for emptiness themselves, while an empty pager field goes through.
bool ModemIsDialString(const CString& text)
{
    const std::string allowed = kModemDialCharacters;
    for (int i = 0; i < text.GetLength(); ++i)
        if (allowed.find(text[i]) == std::string::npos)
            return false;
    return true;
}

// Fits a multi-line description into the single-line description fields. Each pair of carriage
// return and line feed becomes one space, and a line feed standing alone stays as it is.
CString ModemOneLine(const CString& text)
{
    CString line = text;
    line.Replace("\r\n", " ");
    return line;
}

// Returns the phone book entries of one category, in the order in which the key names are read.
// Callers ask for 2 (callback numbers), 3 (paging numbers) or 4 (peer numbers). An entry without a
// stored category reads as 0 and so appears in none of these lists. Without a phone book key the
// result is empty.
std::vector<EXPagingPhoneNumber> ModemReadPhoneBook(LONG nCategory)
{
    std::vector<EXPagingPhoneNumber> entries;
    CRegDeclKey* book = EXPagingPhoneNumber::GetPhoneBookKey();
    if (!book)
        return entries;
    book->MirrorRegistry();
    CStringArray names;
    book->ReadKeyNames(nullptr, names, TRUE);
    for (int i = 0; i < names.GetSize(); ++i)
    {
        CRegDeclObject* child = book->GetChild(names[i]);
        if (!child || !child->IsKey())
            continue;
        // The cast does no checking of its own and is valid only because the IsKey test above has
        // skipped null children and plain values.
        auto* key = static_cast<CRegDeclKey*>(child);
        // A listing declared once but gone from the settings is no entry.
        if (!key->KeyExists(key->GetFullPath()) || key->ReadIntValue("Category", 0) != nCategory)
            continue;
        EXPagingPhoneNumber entry;
        entry.InitFromRegistry(names[i], key);
        entries.push_back(entry);
    }
    return entries;
}

// --- the sheet

CPagingSetupSheet::CPagingSetupSheet(const CString& caption, const EX_EMQ2WizardConfiguration& config, int nMode,
                                     CWnd* pParent)
    : PdWizardSheet(caption, pParent), m_MessageTexts(config.m_MessageTexts), m_MessageSymbols(config.m_MessageNames),
      m_PeerMessages(config.m_PeerTransfers), m_nModulePosition(config.GetUniqueIdentifier()), m_nMode(nMode),
      m_Alpha(*this), m_Peer(*this), m_NumbersPage(*this)
{
    // The mode decides which of the two number lists is edited. Mode 2 edits the paging numbers
    // and mode 1 the peer numbers, and the other list goes into m_OtherNumbers, which
    // IsSymbolUnique reads so that no symbol is used in both. In another mode no message page is
    // added and both lists keep their initial state. The pages change the sheet's own copies, and
    // config is not written.
    if (nMode == 2)
    {
        m_Numbers = config.m_PagingNumbers;
        m_OtherNumbers = config.m_PeerNumbers;
        AddPage(&m_Alpha);
    }
    else if (nMode == 1)
    {
        m_Numbers = config.m_PeerNumbers;
        m_OtherNumbers = config.m_PagingNumbers;
        AddPage(&m_Peer);
    }
    AddPage(&m_NumbersPage);
    HideApplyButton();
}

BOOL CPagingSetupSheet::OnInitDialog()
{
    const BOOL result = PdWizardSheet::OnInitDialog();
    // Tab titles go by position and so must follow the order of the AddPage calls in the
    // constructor: the message page first and the numbers page second, or the numbers page alone
    // when the mode added no message page.
    if (m_nMode == 1 || m_nMode == 2)
    {
        SetTabTitle(0, PdSheetText(m_nMode == 2 ? 12780 : 12781));
        SetTabTitle(1, PdSheetText(12779));
    }
    else
    {
        SetTabTitle(0, PdSheetText(12779));
    }
    return result;
}

// Compares the symbol with every message, transfer and number name the sheet holds. nKind and
// nIndex name the entry being edited, so that it does not clash with itself: kind 1 is a transfer,
// 2 a text message and 3 a phone number. A call with index 4 and kind 2 skips only
// m_MessageSymbols[4], and a call with -1 and 0 skips nothing.
bool CPagingSetupSheet::IsSymbolUnique(const CString& symbol, int nIndex, int nKind) const
{
    for (size_t i = 0; i < m_PeerMessages.size(); ++i)
        if (!(nKind == 1 && static_cast<int>(i) == nIndex) && m_PeerMessages[i].m_strName == symbol)
            return false;
    for (size_t i = 0; i < m_MessageSymbols.size(); ++i)
        if (!(nKind == 2 && static_cast<int>(i) == nIndex) && m_MessageSymbols[i] == symbol)
            return false;
    for (size_t i = 0; i < m_Numbers.size(); ++i)
        if (!(nKind == 3 && static_cast<int>(i) == nIndex) && m_Numbers[i].m_strSymbolName == symbol)
            return false;
    // No entry is exempted here, because this list is not edited in this sheet and can never hold
    // the entry being renamed.
    for (const EXPagingPhoneNumber& number : m_OtherNumbers)
        if (number.m_strSymbolName == symbol)
            return false;
    return true;
}

// Tries the given name first and then numbered variants until the sheet has no such symbol. Each
// variant is built from the first name, not from the last attempt, so "MSG" leads to "MSG_1" and
// then "MSG_2", not "MSG_1_2". A status other than 0 ends the search and is handed to the caller
// to show. The entry must not be in the sheet's lists yet, or its own name would count as taken.
long CPagingSetupSheet::MakeNameUnique(CString& name) const
{
    const CString base = name;
    for (int n = 1;; ++n)
    {
        // Runs before the sheet's own check, so that IsSymbolUnique sees the name as this call
        // leaves it.
        if (const long status = WIZ_GenerateUniqueSymbolicName(name); status != 0)
            return status;
        // The second condition bounds the loop: with 250 entries it ends once n passes 1000.
        if (IsSymbolUnique(name, -1, 0) || n > kPgMaxEntries * 4)
            return 0;
        name.Format("%s_%d", base.GetString(), n);
    }
}

// --- phone numbers page

CString CPagingNumbers::IdString(const EXPagingPhoneNumber& number)
{
    // An entry with number "123" and pager "45" shows as "123/45", and without a pager it shows as
    // "123" alone.
    CString text = number.m_strPhoneNumber;
    if (!number.m_strPagerID.IsEmpty())
        text += "/" + number.m_strPagerID;
    return text;
}

// The row text carries the symbol in brackets, as in "123/45 (NAME)", so a row has to be written
// again whenever its symbol changes.
CString CPagingNumbers::ConfiguredLine(const EXPagingPhoneNumber& number)
{
    return IdString(number) + " (" + number.m_strSymbolName + ")";
}

void CPagingNumbers::CreateControls(QDialog* pDialog)
{
    auto* outer = new QVBoxLayout(pDialog);
    outer->addWidget(Label(pDialog, IDC_TEXT1, CString(), true));
    auto* grid = new QGridLayout;
    grid->addWidget(Label(pDialog, IDC_AVAILABLE_LABEL), 0, 0);
    grid->addWidget(Label(pDialog, IDC_CONFIGURED_LABEL), 0, 2);
    // The available list is sorted and finds its entries through the item data. The configured
    // list must stay unsorted, because its row is used directly as the index into
    // m_sheet.m_Numbers when a number is selected, renamed or removed.
    QListWidget* available = PgListBox(pDialog, IDC_AVAILABLE, true);
    QListWidget* configured = PgListBox(pDialog, IDC_CONFIGURED, false);
    grid->addWidget(available, 1, 0);
    auto* buttons = new QVBoxLayout;
    QPushButton* add = Button(pDialog, IDC_ADD, CString("-->"));
    QPushButton* remove = Button(pDialog, IDC_REMOVE, CString("<--"));
    buttons->addStretch(1);
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addStretch(1);
    grid->addLayout(buttons, 1, 1);
    grid->addWidget(configured, 1, 2);
    auto* leftButtons = new QHBoxLayout;
    QPushButton* newNumber = Button(pDialog, IDC_NEW);
    QPushButton* properties = Button(pDialog, IDC_PROPERTIES);
    leftButtons->addWidget(newNumber);
    leftButtons->addWidget(properties);
    grid->addLayout(leftButtons, 2, 0);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(Label(pDialog, IDC_NAME_LABEL));
    QLineEdit* name = Edit(pDialog, IDC_NAME, 64);
    // The name opens for typing only while a configured number is selected. PendingSymbol reads
    // this same state to tell whether there can be an unsaved name.
    name->setReadOnly(true);
    nameRow->addWidget(name, 1);
    QPushButton* save = Button(pDialog, IDC_SAVE);
    nameRow->addWidget(save);
    grid->addLayout(nameRow, 2, 2);
    outer->addLayout(grid, 1);
    outer->addWidget(Label(pDialog, IDC_DESCRIPTION_LABEL));
    QLineEdit* description = Edit(pDialog, IDC_DESCRIPTION);
    description->setReadOnly(true);
    outer->addWidget(description);
    outer->addWidget(Label(pDialog, IDC_TEXT2, CString(), true));
    // All four need a selected entry. The selection handlers switch them on as soon as one fits.
    for (QWidget* w : std::initializer_list<QWidget*>{add, remove, properties, save})
        w->setEnabled(false);
    // The signal also comes when a selection is cleared, so both handlers run only if something is
    // selected afterwards.
    QObject::connect(available, &QListWidget::itemSelectionChanged, pDialog,
                     [this, available]
                     {
                         if (!available->selectedItems().isEmpty())
                             OnAvailableSelected();
                     });
    QObject::connect(configured, &QListWidget::itemSelectionChanged, pDialog,
                     [this, configured]
                     {
                         if (!configured->selectedItems().isEmpty())
                             OnConfiguredSelected();
                     });
    OnClicked(add, [this] { OnAdd(); });
    OnClicked(remove, [this] { OnRemove(); });
    OnClicked(save, [this] { OnSaveSymbol(); });
    OnClicked(properties, [this] { OnProperties(); });
    OnClicked(newNumber, [this] { OnNewNumber(); });
}

BOOL CPagingNumbers::OnInitDialog()
{
    PdWizardPage::OnInitDialog();
    SetText(*this, IDC_TEXT1, PdSheetText(12860) + PdSheetText(14580));
    SetText(*this, IDC_TEXT2, PdSheetText(12861));
    SetText(*this, IDC_AVAILABLE_LABEL, PdSheetText(12862));
    SetText(*this, IDC_DESCRIPTION_LABEL, PdSheetText(12863));
    SetText(*this, IDC_PROPERTIES, PdSheetText(12864));
    SetText(*this, IDC_CONFIGURED_LABEL, PdSheetText(12865));
    SetText(*this, IDC_SAVE, PdSheetText(12866));
    SetText(*this, IDC_NAME_LABEL, PdSheetText(12867));
    SetText(*this, IDC_NEW, PdSheetText(12868));
    // No row is being edited at first. This has to be reset before any selection handler runs,
    // since PendingSymbol looks at it.
    m_nCurrent = -1;
    LoadPhoneBook();
    FillConfigured();
    return TRUE;
}

void CPagingNumbers::LoadPhoneBook()
{
    // The categories match those the properties dialog stores: protocol 6 is saved as category 4
    // and protocols 1 to 5 as category 3. A change on one side needs the same change on the other,
    // or new numbers would not show up in the list.
    m_Available = ModemReadPhoneBook(m_sheet.m_nMode == 1 ? 4 : 3);
    QListWidget* list = PgListOf(*this, IDC_AVAILABLE);
    list->clear();
    for (size_t i = 0; i < m_Available.size(); ++i)
        PgAddWithData(list, IdString(m_Available[i]), static_cast<int>(i));
}

// Rebuilds the list in the order of m_sheet.m_Numbers, which keeps row and index equal. The
// signals are blocked because clearing a list with a selection would otherwise report a selection
// change in the middle of the refill. The selection is lost in the process.
void CPagingNumbers::FillConfigured()
{
    QListWidget* list = PgListOf(*this, IDC_CONFIGURED);
    QSignalBlocker block(list);
    list->clear();
    for (const EXPagingPhoneNumber& number : m_sheet.m_Numbers)
        list->addItem(ZelQString(ConfiguredLine(number)));
}

// Offers to save a symbol that was typed but not stored. It does nothing if the name field is
// read-only, no valid row is being edited or the text equals the stored symbol. It returns no
// result, so the selection change or page change that called it continues whatever the answer is.
void CPagingNumbers::PendingSymbol()
{
    if (PgIsReadOnly(*this, IDC_NAME) || m_nCurrent < 0 || m_nCurrent >= static_cast<int>(m_sheet.m_Numbers.size()))
        return;
    if (GetText(*this, IDC_NAME) == m_sheet.m_Numbers[m_nCurrent].m_strSymbolName)
        return;
    if (QuestionBox(12988) == IDYES)
        OnSaveSymbol();
}

void CPagingNumbers::OnAvailableSelected()
{
    const int index = PgSelectedData(PgListOf(*this, IDC_AVAILABLE));
    if (index < 0 || index >= static_cast<int>(m_Available.size()))
        return;
    // Has to come before the name field is emptied below, because it reads the typed name from
    // that field.
    PendingSymbol();
    SetText(*this, IDC_DESCRIPTION, ModemOneLine(m_Available[index].m_strDescription));
    SetText(*this, IDC_NAME, CString());
    // m_nCurrent still points at the row edited before. The read-only state is what keeps
    // PendingSymbol from comparing the emptied field with that row's symbol and asking about a
    // change nobody made.
    PgSetReadOnly(*this, IDC_NAME, true);
    Enable(*this, IDC_SAVE, false);
    {
        // Just one of the two lists may show a selection, since the buttons act on that one.
        // Blocking the signals keeps this from counting as a choice by the user.
        QListWidget* configured = PgListOf(*this, IDC_CONFIGURED);
        QSignalBlocker block(configured);
        configured->clearSelection();
    }
    // An entry that the comparison operator finds among the configured numbers cannot be added a
    // second time.
    const bool present =
        std::find(m_sheet.m_Numbers.begin(), m_sheet.m_Numbers.end(), m_Available[index]) != m_sheet.m_Numbers.end();
    Enable(*this, IDC_ADD, !present);
    Enable(*this, IDC_PROPERTIES, true);
    Enable(*this, IDC_REMOVE, false);
}

void CPagingNumbers::OnConfiguredSelected()
{
    QListWidget* configured = PgListOf(*this, IDC_CONFIGURED);
    const int row = configured->currentRow();
    if (row < 0 || row >= static_cast<int>(m_sheet.m_Numbers.size()))
        return;
    // Must run while m_nCurrent still names the previous row, because the typed symbol belongs to
    // that row. After the next line it would be compared with, and saved to, the newly selected
    // number.
    PendingSymbol();
    m_nCurrent = row;
    const EXPagingPhoneNumber& number = m_sheet.m_Numbers[row];
    SetText(*this, IDC_DESCRIPTION, ModemOneLine(number.m_strDescription));
    SetText(*this, IDC_NAME, number.m_strSymbolName);
    PgSetReadOnly(*this, IDC_NAME, false);
    Enable(*this, IDC_SAVE, true);
    {
        QListWidget* available = PgListOf(*this, IDC_AVAILABLE);
        QSignalBlocker block(available);
        available->clearSelection();
    }
    // A configured number can be removed and renamed here. Its properties are reached through the
    // entry in the available list, so that button goes off.
    Enable(*this, IDC_ADD, false);
    Enable(*this, IDC_PROPERTIES, false);
    Enable(*this, IDC_REMOVE, true);
}

// Copies the selected phone book entry to the end of the configured numbers, after the entry limit
// has been checked and a free symbol has been found for it. Nothing is added if either step fails.
void CPagingNumbers::OnAdd()
{
    const int index = PgSelectedData(PgListOf(*this, IDC_AVAILABLE));
    if (index < 0 || index >= static_cast<int>(m_Available.size()))
    {
        Enable(*this, IDC_ADD, false);
        return;
    }
    if (static_cast<int>(m_sheet.m_Numbers.size()) >= kPgMaxEntries)
    {
        WarningBox(PgFormatted(14463, kPgMaxEntries));
        return;
    }
    // A reference, so the symbol that MakeNameUnique settles on is also set in m_Available, and
    // the copy pushed below starts out with the same symbol as its source.
    EXPagingPhoneNumber& entry = m_Available[index];
    if (const long status = m_sheet.MakeNameUnique(entry.m_strSymbolName); status != 0)
    {
        ShowStatus(static_cast<LONG>(status));
        return;
    }
    m_sheet.m_Numbers.push_back(entry);
    FillConfigured();
    Enable(*this, IDC_ADD, false);
}

void CPagingNumbers::OnRemove()
{
    QListWidget* configured = PgListOf(*this, IDC_CONFIGURED);
    const int row = configured->currentRow();
    if (row < 0 || row >= static_cast<int>(m_sheet.m_Numbers.size()) || configured->selectedItems().isEmpty())
    {
        Enable(*this, IDC_REMOVE, false);
        return;
    }
    m_sheet.m_Numbers.erase(m_sheet.m_Numbers.begin() + row);
    FillConfigured();
    SetText(*this, IDC_NAME, CString());
    PgSetReadOnly(*this, IDC_NAME, true);
    Enable(*this, IDC_SAVE, false);
    Enable(*this, IDC_REMOVE, false);
    // The rows after the erased one have moved up, so the old index would now name a different
    // number or none at all.
    m_nCurrent = -1;
}

// Checks the typed symbol in stages and returns true only if it was stored. The clash test against
// the sheet comes first and is final. Then follows the validation call, whose "taken" status the
// user may overrule, while its other failures refuse the name. Refusals put the focus back in the
// name field.
bool CPagingNumbers::OnSaveSymbol()
{
    if (m_nCurrent < 0 || m_nCurrent >= static_cast<int>(m_sheet.m_Numbers.size()))
        return false;
    CString name = GetText(*this, IDC_NAME);
    if (!m_sheet.IsSymbolUnique(name, m_nCurrent, 3))
    {
        ShowMessage(18220);
        PgFocusField(*this, IDC_NAME);
        return false;
    }
    if (const long status = WIZ_ValidateAndConvertSymbol(name); status != 0)
    {
        if (status == kPgSymbolTaken)
        {
            // At this point the name is already known to be free within the sheet, so the clash
            // lies outside it. Unlike on the message pages, the user may keep the name here.
            if (QuestionBox(13016) != IDYES)
            {
                PgFocusField(*this, IDC_NAME);
                return false;
            }
        }
        else
        {
            ShowStatus(static_cast<LONG>(status));
            PgFocusField(*this, IDC_NAME);
            return false;
        }
    }
    if (name.GetLength() > kPgMaxSymbol)
    {
        // The name is shortened with a notice and the save goes on: of 30 characters the first 23
        // are kept.
        ShowMessage(12981);
        name = name.Left(kPgMaxSymbol);
    }
    if (name.IsEmpty())
    {
        ShowMessage(12982);
        PgFocusField(*this, IDC_NAME);
        return false;
    }
    m_sheet.m_Numbers[m_nCurrent].m_strSymbolName = name;
    QListWidget* configured = PgListOf(*this, IDC_CONFIGURED);
    QSignalBlocker block(configured);
    // The row repeats the symbol in brackets, so only this row's text is replaced. A full refill
    // would lose the selection the user is working on.
    if (QListWidgetItem* item = configured->item(m_nCurrent))
        item->setText(ZelQString(ConfiguredLine(m_sheet.m_Numbers[m_nCurrent])));
    // Conversion or cutting may have changed the name. Showing the stored form makes field and
    // entry equal, so PendingSymbol does not ask about it again.
    SetText(*this, IDC_NAME, name);
    return true;
}

// Opens the properties of the selected phone book entry. The dialog writes to the phone book
// itself, so the list is read again after OK instead of taking values out of the dialog. The
// sheet's own copy of the number is then brought up to date as well.
void CPagingNumbers::OnProperties()
{
    const int index = PgSelectedData(PgListOf(*this, IDC_AVAILABLE));
    if (index < 0 || index >= static_cast<int>(m_Available.size()))
    {
        Enable(*this, IDC_PROPERTIES, false);
        return;
    }
    CPagingNumberProperties dialog(m_Available[index], m_sheet.m_nMode);
    if (dialog.DoModal() != IDOK)
        return;
    LoadPhoneBook();
    if (!dialog.m_bDeleted && index < static_cast<int>(m_Available.size()))
    {
        const EXPagingPhoneNumber& edited = m_Available[index];
        // The configured copy is found by its key name, because number, pager and description may
        // all have been edited. It takes over the new values but keeps its own symbol, which can
        // have been changed on this page without touching the phone book.
        for (EXPagingPhoneNumber& number : m_sheet.m_Numbers)
            if (number.m_strKeyName == edited.m_strKeyName)
            {
                const CString symbol = number.m_strSymbolName;
                number = edited;
                number.m_strSymbolName = symbol;
                break;
            }
        FillConfigured();
    }
    // After a deletion the list is shorter and index can lie past its end. Deleting the last of
    // three entries leaves index 2 with a size of 2, and the description is then emptied.
    if (index < static_cast<int>(m_Available.size()))
    {
        SetText(*this, IDC_DESCRIPTION, ModemOneLine(m_Available[index].m_strDescription));
    }
    else
    {
        SetText(*this, IDC_DESCRIPTION, CString());
        Enable(*this, IDC_ADD, false);
    }
}

void CPagingNumbers::OnNewNumber()
{
    // The dialog starts from a default entry. On OK it has already stored the new number in the
    // phone book, so reading the list again is all that is left to do. The number is not
    // configured for the module until it is added.
    CPagingNumberProperties dialog(EXPagingPhoneNumber(), m_sheet.m_nMode);
    if (dialog.DoModal() == IDOK)
        LoadPhoneBook();
}

// Leaving the page is allowed in every case. The user merely gets the chance to store a typed
// symbol first.
BOOL CPagingNumbers::OnKillActive()
{
    PendingSymbol();
    return TRUE;
}

// --- phone number properties

CPagingNumberProperties::CPagingNumberProperties(const EXPagingPhoneNumber& entry, int nMode, CWnd* pParent)
    : CDialog(555, pParent), m_Entry(entry), m_nMode(nMode)
{
}

void CPagingNumberProperties::CreateControls(QDialog* pDialog)
{
    auto* outer = new QVBoxLayout(pDialog);
    auto* grid = new QGridLayout;
    int row = 0;
    grid->addWidget(Label(pDialog, IDC_PROTOCOL_LABEL), row, 0);
    QComboBox* protocol = Combo(pDialog, IDC_PROTOCOL);
    grid->addWidget(protocol, row++, 1, 1, 3);
    grid->addWidget(Label(pDialog, IDC_DESCRIPTION_LABEL), row, 0, Qt::AlignTop);
    QPlainTextEdit* description = PgMultiLine(pDialog, IDC_DESCRIPTION);
    description->setFixedHeight(60);
    grid->addWidget(description, row++, 1, 1, 3);
    grid->addWidget(Label(pDialog, IDC_NUMBER_LABEL), row, 0);
    grid->addWidget(Edit(pDialog, IDC_NUMBER, 40), row++, 1, 1, 3);
    grid->addWidget(Label(pDialog, IDC_PAGER_LABEL), row, 0);
    grid->addWidget(Edit(pDialog, IDC_PAGER, 20), row++, 1, 1, 3);
    grid->addWidget(Label(pDialog, IDC_PASSWORD_LABEL), row, 0);
    QLineEdit* password = Edit(pDialog, IDC_PASSWORD, 15);
    password->setEchoMode(QLineEdit::Password);
    grid->addWidget(password, row++, 1, 1, 3);
    grid->addWidget(Label(pDialog, IDC_STANDARD_LABEL), row, 0);
    grid->addWidget(Combo(pDialog, IDC_STANDARD), row++, 1, 1, 3);
    grid->addWidget(Label(pDialog, IDC_FORMAT_LABEL), row, 0);
    grid->addWidget(Label(pDialog, IDC_BITS_LABEL), row, 1);
    grid->addWidget(Combo(pDialog, IDC_BITS), row, 2);
    grid->addWidget(Label(pDialog, IDC_PARITY_LABEL), row + 1, 1);
    grid->addWidget(Combo(pDialog, IDC_PARITY), row + 1, 2);
    grid->setColumnStretch(3, 1);
    outer->addLayout(grid);
    outer->addWidget(Label(pDialog, IDC_NOTE, CString(), true));
    QPushButton* remove = PgButtonRow(pDialog, outer, IDC_DELETE);
    // Connected before OnInitDialog fills the combo box, which is why that method blocks the
    // signals whenever it adds or selects a protocol.
    OnSelChange(protocol, [this] { OnProtocolChanged(); });
    OnClicked(remove, [this] { OnDelete(); });
}

BOOL CPagingNumberProperties::OnInitDialog()
{
    CDialog::OnInitDialog();
    GetDialog()->setWindowTitle(ZelQString(PdSheetText(12842)));
    SetText(*this, IDC_PROTOCOL_LABEL, PdSheetText(12843));
    SetText(*this, IDC_DESCRIPTION_LABEL, PdSheetText(12844));
    SetText(*this, IDC_PAGER_LABEL, PdSheetText(12845));
    SetText(*this, IDC_STANDARD_LABEL, PdSheetText(12846));
    SetText(*this, IDC_FORMAT_LABEL, PdSheetText(12847));
    SetText(*this, IDC_BITS_LABEL, PdSheetText(12848));
    SetText(*this, IDC_PARITY_LABEL, PdSheetText(12849));
    SetText(*this, IDOK, PdSheetText(12850));
    SetText(*this, IDCANCEL, PdSheetText(10042));
    SetText(*this, IDC_DELETE, PdSheetText(10555));
    SetText(*this, IDC_NOTE, PdSheetText(13032));
    auto* protocol = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_PROTOCOL));
    auto* standard = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_STANDARD));
    auto* bits = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_BITS));
    auto* parity = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_PARITY));
    {
        // Adding the first item makes it current. Without the blocker that would run
        // OnProtocolChanged while the combo boxes it sets are still empty.
        QSignalBlocker block(protocol);
        // In mode 2 the items carry the protocols 1 to 5 as data, one more than their row.
        // Otherwise protocol 6 is the sole choice and the box is locked. The rest of the dialog
        // goes by these data values through Protocol().
        if (m_nMode == 2)
        {
            for (int i = 0; i < 5; ++i)
                protocol->addItem(ZelQString(PdSheetText(12851 + i)), i + 1);
        }
        else
        {
            protocol->addItem(ZelQString(PdSheetText(12856)), 6);
            protocol->setEnabled(false);
        }
    }
    const char* standards[] = {"Bell 103", "Bell 212", "V.21", "V.22", "V.22 bis", "V.23c", "V.32", "V.32 bis", "V.34"};
    // The item data is the row plus 1, so "Bell 103" is stored as 1 and "V.34" as 9. The stored
    // entries hold these numbers, so the order of the list must not change.
    for (int i = 0; i < 9; ++i)
        standard->addItem(QString::fromLatin1(standards[i]), i + 1);
    bits->addItem(QStringLiteral("7"));
    bits->addItem(QStringLiteral("8"));
    // The order of rows is fixed by OnOK, which writes "E" for row 0, "O" for row 1 and "N" for
    // the last. In the same way the data bits are 7 in row 0 and 8 in row 1.
    parity->addItem(ZelQString(PdSheetText(15411)));
    parity->addItem(ZelQString(PdSheetText(15413)));
    parity->addItem(ZelQString(PdSheetText(15412)));
    PgSetMultiText(*this, IDC_DESCRIPTION, m_Entry.m_strDescription);
    SetText(*this, IDC_NUMBER, m_Entry.m_strPhoneNumber);
    SetText(*this, IDC_PAGER, m_Entry.m_strPagerID);
    SetText(*this, IDC_PASSWORD, m_Entry.m_strPassword);
    if (m_nMode == 2 && !m_Entry.m_strKeyName.IsEmpty())
    {
        {
            QSignalBlocker block(protocol);
            // findData gives -1 for a protocol the list does not have. The first item is chosen
            // then, so that Protocol() has a current item to read.
            protocol->setCurrentIndex(std::max(0, protocol->findData(static_cast<int>(m_Entry.m_nProtocol))));
        }
        // The settings of the protocol reset the fields; the entry's values then come back.
        const CString pager = m_Entry.m_strPagerID;
        const CString password = m_Entry.m_strPassword;
        OnProtocolChanged();
        // Protocol 1 uses neither field, so what OnProtocolChanged has emptied stays empty.
        if (Protocol() != 1)
        {
            SetText(*this, IDC_PAGER, pager);
            SetText(*this, IDC_PASSWORD, password);
        }
        standard->setCurrentIndex(std::max(0, standard->findData(static_cast<int>(m_Entry.m_nModemStandard))));
        // Takes apart the format that OnOK writes. "7E1" gives bits row 0 and parity row 0, and
        // "8N1" gives rows 1 and 2. An empty or unknown format ends up as 8 bits and the last
        // parity row.
        bits->setCurrentIndex(m_Entry.m_strFormat.Left(1) == "7" ? 0 : 1);
        const CString letter = m_Entry.m_strFormat.Mid(1, 1);
        parity->setCurrentIndex(letter == "E" ? 0 : letter == "O" ? 1 : 2);
    }
    else
    {
        {
            QSignalBlocker block(protocol);
            protocol->setCurrentIndex(0);
        }
        // For protocol 6 this empties the pager field but leaves the password set above, since
        // just protocol 1 clears that one. The modem settings take their defaults.
        OnProtocolChanged();
    }
    // An entry without a key name has not been stored yet, so there is nothing to delete.
    Enable(*this, IDC_DELETE, !m_Entry.m_strKeyName.IsEmpty());
    return TRUE;
}

// Falls back to 1 when nothing is selected, which is the protocol with neither pager nor password.
int CPagingNumberProperties::Protocol() const
{
    auto* protocol = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_PROTOCOL));
    return protocol && protocol->currentIndex() >= 0 ? protocol->currentData().toInt() : 1;
}

// Fits labels, fields and defaults to the protocol. Protocols 2 to 5 use the pager and the modem
// settings, and every protocol except 1 uses the password. Fields that do not apply are emptied as
// well as disabled, because OnOK reads them without asking whether they are enabled. Values typed
// earlier are overwritten, so callers loading an entry must restore them afterwards.
void CPagingNumberProperties::OnProtocolChanged()
{
    const int protocol = Protocol();
    const bool pagerOn = protocol >= 2 && protocol <= 5;
    const bool passwordOn = protocol != 1;
    SetText(*this, IDC_NUMBER_LABEL, PdSheetText(protocol == 1 ? 12836 : protocol == 6 ? 12838 : 12837));
    SetText(*this, IDC_PASSWORD_LABEL, PdSheetText(protocol == 6 ? 12841 : protocol <= 2 ? 12840 : 12839));
    for (int id : {IDC_PAGER_LABEL, IDC_PAGER, IDC_STANDARD_LABEL, IDC_STANDARD, IDC_FORMAT_LABEL, IDC_BITS_LABEL,
                   IDC_BITS, IDC_PARITY_LABEL, IDC_PARITY})
        Enable(*this, id, pagerOn);
    Enable(*this, IDC_PASSWORD_LABEL, passwordOn);
    Enable(*this, IDC_PASSWORD, passwordOn);
    if (protocol == 1 || protocol == 6)
        SetText(*this, IDC_PAGER, CString());
    if (protocol == 1)
        SetText(*this, IDC_PASSWORD, CString());
    // Protocols 1 and 2 start with 7 data bits and the first parity row, the others with 8 bits
    // and the last row. OnOK turns these into "7E1" and "8N1".
    const bool sevenEven = protocol <= 2;
    SetSel(*this, IDC_BITS, sevenEven ? 0 : 1);
    SetSel(*this, IDC_PARITY, sevenEven ? 0 : 2);
    if (auto* standard = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_STANDARD)))
        standard->setCurrentIndex(std::max(0, standard->findData(9)));
}

// Reports one bad field and returns to it. With bWithDialCharacters the text is followed by the
// permitted characters, so that text has to end in a way that lets the list follow.
void CPagingNumberProperties::Refuse(UINT nTextId, int nID, bool bWithDialCharacters)
{
    CString text = PdSheetText(nTextId);
    if (bWithDialCharacters)
        text += kModemDialCharacters;
    PgWarn(12842, text);
    PgFocusField(*this, nID);
}

// All checks come before the first assignment to m_Entry. A refusal therefore returns with the
// dialog open and the entry unchanged, and nothing has reached the registry.
void CPagingNumberProperties::OnOK()
{
    const int protocol = Protocol();
    int standard = 9;
    if (auto* combo = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_STANDARD)); combo && combo->currentIndex() >= 0)
        standard = combo->currentData().toInt();
    CString number = GetText(*this, IDC_NUMBER);
    number.Trim();
    if (number.IsEmpty())
    {
        Refuse(12857, IDC_NUMBER);
        return;
    }
    if (!ModemIsDialString(number))
    {
        Refuse(12881, IDC_NUMBER, true);
        return;
    }
    CString pager = GetText(*this, IDC_PAGER);
    pager.Trim();
    // An empty pager passes this test, so the field stays optional for every protocol.
    if (!ModemIsDialString(pager))
    {
        Refuse(12881, IDC_PAGER, true);
        return;
    }
    CString password = GetText(*this, IDC_PASSWORD);
    password.Trim();
    // Paging passwords must consist of dial characters, with protocol 2 as the exception. Outside
    // mode 2, for peer numbers, any text is accepted.
    if (m_nMode == 2 && protocol != 2 && !ModemIsDialString(password))
    {
        Refuse(12881, IDC_PASSWORD, true);
        return;
    }
    // Protocol 5 is the one that cannot go without a password.
    if (protocol == 5 && password.IsEmpty())
    {
        Refuse(12858, IDC_PASSWORD);
        return;
    }
    m_Entry.m_nProtocol = protocol;
    m_Entry.m_nModemStandard = standard;
    // The category decides which list shows the entry later: protocol 6 gives 4 and protocols 1 to
    // 5 give 3, the values that CPagingNumbers::LoadPhoneBook asks for.
    m_Entry.m_nCategory = protocol == 0 ? 2 : protocol == 6 ? 4 : 3;
    m_Entry.m_strDescription = PgMultiText(*this, IDC_DESCRIPTION);
    m_Entry.m_strPhoneNumber = number;
    m_Entry.m_strPagerID = pager;
    m_Entry.m_strPassword = password;
    const int bits = GetSel(*this, IDC_BITS);
    const int parity = GetSel(*this, IDC_PARITY);
    // Data bits, parity letter and a fixed stop bit, such as "7E1" for rows 0 and 0 or "8N1" for
    // rows 1 and 2. OnInitDialog reads the first two characters back.
    m_Entry.m_strFormat = CString(bits == 0 ? "7" : "8") + (parity == 0 ? "E" : parity == 1 ? "O" : "N") + "1";
    m_Entry.WriteToRegistry();
    if (CRegDeclKey* book = EXPagingPhoneNumber::GetPhoneBookKey())
        book->WriteCache(1);
    CDialog::OnOK();
}

void CPagingNumberProperties::OnDelete()
{
    if (AfxMessageBox(PdSheetText(12859), MB_YESNO | MB_ICONQUESTION, PdSheetText(12842)) != IDYES)
        return;
    m_Entry.DeleteFromRegistry();
    // The dialog closes with IDOK so that the caller reads the phone book again. This flag tells
    // it that the entry is gone and that there are no edited values to copy into the configured
    // numbers.
    m_bDeleted = 1;
    EndDialog(IDOK);
}

// --- alphanumeric messages page

void CPagingAlphaMessages::CreateControls(QDialog* pDialog)
{
    auto* outer = new QVBoxLayout(pDialog);
    outer->addWidget(Label(pDialog, IDC_DESCRIPTION, CString(), true));
    outer->addWidget(Label(pDialog, IDC_LIST_LABEL));
    auto* list = new QTreeWidget(pDialog);
    ZelSetCtrlId(list, IDC_LIST);
    list->setColumnCount(2);
    list->setRootIsDecorated(false);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setFixedHeight(110);
    outer->addWidget(list);
    auto* grid = new QGridLayout;
    grid->addWidget(Label(pDialog, IDC_TEXT_LABEL), 0, 0);
    grid->addWidget(Edit(pDialog, IDC_TEXT, 4096), 0, 1, 1, 3);
    grid->addWidget(Label(pDialog, IDC_NAME_LABEL), 1, 0);
    grid->addWidget(Edit(pDialog, IDC_NAME, kPgMaxSymbol), 1, 1);
    grid->addWidget(Label(pDialog, IDC_HINT, CString(), true), 2, 0, 1, 4);
    outer->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    for (int id : {IDC_NEW, IDC_SAVE, IDC_DELETE, IDC_INSERT})
        buttons->addWidget(Button(pDialog, id));
    buttons->addStretch(1);
    outer->addLayout(buttons);
    outer->addWidget(Label(pDialog, IDC_TEXT1, CString(), true));
    OnClicked(GetDlgItemWidget(IDC_NEW), [this] { OnNew(); });
    OnClicked(GetDlgItemWidget(IDC_SAVE), [this] { OnSave(); });
    OnClicked(GetDlgItemWidget(IDC_DELETE), [this] { OnDelete(); });
    OnClicked(GetDlgItemWidget(IDC_INSERT), [this] { OnInsertData(); });
    // A click and a double click go to the same handler. Qt sends the click signal for the first
    // press of a double click as well, so OnRowClicked has to cope with being called for the same
    // row twice.
    QObject::connect(list, &QTreeWidget::itemClicked, pDialog,
                     [this, list](QTreeWidgetItem* item, int)
                     { OnRowClicked(list->indexOfTopLevelItem(item), false); });
    QObject::connect(list, &QTreeWidget::itemDoubleClicked, pDialog,
                     [this, list](QTreeWidgetItem* item, int) { OnRowClicked(list->indexOfTopLevelItem(item), true); });
}

BOOL CPagingAlphaMessages::OnInitDialog()
{
    PdWizardPage::OnInitDialog();
    SetText(*this, IDC_TEXT1, PdSheetText(14473));
    SetText(*this, IDC_LIST_LABEL, PdSheetText(14474));
    SetText(*this, IDC_TEXT_LABEL, PdSheetText(14475));
    SetText(*this, IDC_NAME_LABEL, PdSheetText(14476));
    SetText(*this, IDC_SAVE, PdSheetText(14477));
    SetText(*this, IDC_HINT, PdSheetText(14478));
    SetText(*this, IDC_INSERT, PdSheetText(14479));
    SetText(*this, IDC_DELETE, PdSheetText(14480));
    SetText(*this, IDC_NEW, PdSheetText(14481));
    SetText(*this, IDC_DESCRIPTION, PdSheetText(12802) + PdSheetText(14482) + PdSheetText(12803));
    if (auto* list = qobject_cast<QTreeWidget*>(GetDlgItemWidget(IDC_LIST)))
    {
        list->setHeaderLabels({ZelQString(PdSheetText(12979)), ZelQString(PdSheetText(12980))});
        list->header()->resizeSection(0, 330);
    }
    // The list must be filled before Load, which also marks the row it loads. With no messages the
    // edit area is disabled and New is the way to begin.
    FillList();
    if (!m_sheet.m_MessageTexts.empty())
        Load(0);
    else
        EnableEditArea(false);
    return TRUE;
}

// Shows m_MessageTexts and m_MessageSymbols side by side. The two vectors are parallel, so each
// add, save and delete must treat both alike. The row is the index into both, so the list must not
// be sorted.
void CPagingAlphaMessages::FillList()
{
    auto* list = qobject_cast<QTreeWidget*>(GetDlgItemWidget(IDC_LIST));
    list->clear();
    for (size_t i = 0; i < m_sheet.m_MessageTexts.size(); ++i)
        list->addTopLevelItem(
            new QTreeWidgetItem({ZelQString(m_sheet.m_MessageTexts[i]), ZelQString(m_sheet.m_MessageSymbols[i])}));
    const bool any = list->topLevelItemCount() > 0;
    list->setEnabled(any);
    Enable(*this, IDC_LIST_LABEL, any);
}

void CPagingAlphaMessages::EnableEditArea(bool bOn)
{
    // New is left out on purpose of its role: it must work while no message is open, and it is
    // controlled by the entry limit instead.
    for (int id : {IDC_SAVE, IDC_DELETE, IDC_INSERT, IDC_HINT, IDC_TEXT, IDC_TEXT_LABEL, IDC_NAME, IDC_NAME_LABEL})
        Enable(*this, id, bOn);
}

// Opens one message for editing. The index must be valid, because both vectors are read with it
// unchecked. Fields and m_nCurrent change together, so PendingEditCheck finds no difference right
// after loading.
void CPagingAlphaMessages::Load(int nIndex)
{
    m_nCurrent = nIndex;
    SetText(*this, IDC_TEXT, m_sheet.m_MessageTexts[nIndex]);
    SetText(*this, IDC_NAME, m_sheet.m_MessageSymbols[nIndex]);
    EnableEditArea(true);
    if (auto* list = qobject_cast<QTreeWidget*>(GetDlgItemWidget(IDC_LIST)))
        if (QTreeWidgetItem* item = list->topLevelItem(nIndex))
            list->setCurrentItem(item);
    if (QWidget* text = GetDlgItemWidget(IDC_TEXT))
        text->setFocus();
}

void CPagingAlphaMessages::Unload()
{
    EnableEditArea(false);
    SetText(*this, IDC_TEXT, CString());
    SetText(*this, IDC_NAME, CString());
    // With -1 there is no open message: PendingEditCheck then lets everything pass, and OnSave and
    // OnDelete return at once.
    m_nCurrent = -1;
}

// Returns true if the caller may go on: no message is open, nothing was changed, the user gave up
// the changes or saving worked. It returns false only if the user wanted to save and OnSave
// refused, so that the text stays on screen for correction.
bool CPagingAlphaMessages::PendingEditCheck()
{
    if (m_nCurrent < 0 || m_nCurrent >= static_cast<int>(m_sheet.m_MessageTexts.size()))
        return true;
    if (GetText(*this, IDC_TEXT) == m_sheet.m_MessageTexts[m_nCurrent] &&
        GetText(*this, IDC_NAME) == m_sheet.m_MessageSymbols[m_nCurrent])
        return true;
    if (QuestionBox(12986) == IDYES)
        return OnSave();
    return true;
}

// Stores the open message and then closes it, so m_nCurrent is -1 after a success and a caller
// that wants a message open must load one. The vectors are written only after all checks, so a
// refusal changes neither.
bool CPagingAlphaMessages::OnSave()
{
    if (m_nCurrent < 0 || m_nCurrent >= static_cast<int>(m_sheet.m_MessageTexts.size()))
        return false;
    CString text = GetText(*this, IDC_TEXT);
    CString name = GetText(*this, IDC_NAME);
    // An unchanged name is not checked again. It may already exist as a symbol, and the validation
    // would then report the message's own name as taken.
    if (name != m_sheet.m_MessageSymbols[m_nCurrent])
    {
        if (const long status = WIZ_ValidateAndConvertSymbol(name); status != 0)
        {
            ShowStatus(static_cast<LONG>(status));
            PgFocusField(*this, IDC_NAME);
            return false;
        }
        // Comes after the conversion, so the form of the name that would be stored is the one
        // compared.
        if (!m_sheet.IsSymbolUnique(name, m_nCurrent, 2))
        {
            ShowStatus(kPgSymbolTaken);
            PgFocusField(*this, IDC_NAME);
            return false;
        }
        if (name.GetLength() > kPgMaxSymbol)
        {
            ShowMessage(12981);
            name = name.Left(kPgMaxSymbol);
        }
        if (name.IsEmpty())
        {
            ShowMessage(12982);
            return false;
        }
    }
    // Text that is too long is shortened with a notice: 150 characters keep the first 120. Empty
    // text, in contrast, is refused.
    if (text.GetLength() > kPgMaxAlphaText)
    {
        ShowMessage(12983);
        text = text.Left(kPgMaxAlphaText);
    }
    if (text.IsEmpty())
    {
        ShowMessage(12984);
        return false;
    }
    m_sheet.m_MessageTexts[m_nCurrent] = text;
    m_sheet.m_MessageSymbols[m_nCurrent] = name;
    FillList();
    Unload();
    if (QWidget* list = GetDlgItemWidget(IDC_LIST))
        list->setFocus();
    return true;
}

void CPagingAlphaMessages::OnNew()
{
    if (!PendingEditCheck())
        return;
    // Texts and peer transfers share one limit, so both lists are counted even though this page
    // edits only the texts.
    const int total = static_cast<int>(m_sheet.m_MessageTexts.size() + m_sheet.m_PeerMessages.size());
    if (total >= kPgMaxEntries)
    {
        ShowMessage(13013);
        Enable(*this, IDC_NEW, false);
        return;
    }
    CString name;
    // The number is the count of texts plus 1 and can repeat after a deletion. With three messages
    // and the first one deleted, the next is numbered 3 again, and MakeNameUnique resolves the
    // clash. That call comes before the name is pushed, since the name would otherwise clash with
    // itself.
    name.Format(PdSheetText(14259).GetString(), m_sheet.m_nModulePosition,
                static_cast<int>(m_sheet.m_MessageTexts.size()) + 1);
    if (const long status = m_sheet.MakeNameUnique(name); status != 0)
    {
        ShowStatus(static_cast<LONG>(status));
        return;
    }
    m_sheet.m_MessageTexts.push_back(PdSheetText(12985));
    m_sheet.m_MessageSymbols.push_back(name);
    FillList();
    Load(static_cast<int>(m_sheet.m_MessageTexts.size()) - 1);
    // The new message starts with a stock text. Selecting it lets the first key typed replace it.
    if (auto* text = qobject_cast<QLineEdit*>(GetDlgItemWidget(IDC_TEXT)))
        text->selectAll();
}

void CPagingAlphaMessages::OnDelete()
{
    if (m_nCurrent < 0 || m_nCurrent >= static_cast<int>(m_sheet.m_MessageTexts.size()))
        return;
    m_sheet.m_MessageTexts.erase(m_sheet.m_MessageTexts.begin() + m_nCurrent);
    m_sheet.m_MessageSymbols.erase(m_sheet.m_MessageSymbols.begin() + m_nCurrent);
    FillList();
    if (!GetText(*this, IDC_TEXT).IsEmpty())
    {
        Unload();
    }
    else
    {
        // Moves to the message that took the deleted one's place, or to the new last one. Deleting
        // index 4 of five messages gives min(4, 3) = 3, and deleting the sole message gives -1, so
        // nothing is loaded.
        m_nCurrent = std::min(m_nCurrent, static_cast<int>(m_sheet.m_MessageTexts.size()) - 1);
        if (m_nCurrent >= 0)
            Load(m_nCurrent);
    }
    if (QWidget* list = GetDlgItemWidget(IDC_LIST))
        list->setFocus();
    // OnNew disables this button at the limit. After a deletion there is room again.
    Enable(*this, IDC_NEW, true);
}

void CPagingAlphaMessages::OnInsertData()
{
    auto* edit = qobject_cast<QLineEdit*>(GetDlgItemWidget(IDC_TEXT));
    if (!edit)
        return;
    // Without a selection, start and end are both the cursor position. With characters 3 to 5
    // selected they are 3 and 6, since selectionEnd is the position after the last one.
    int start = edit->cursorPosition();
    int end = start;
    if (edit->hasSelectedText())
    {
        start = edit->selectionStart();
        end = edit->selectionEnd();
    }
    CInsertData dialog(kPgMaxAlphaText);
    // The result goes only into the text field. It becomes part of the message when the user
    // saves, and PendingEditCheck sees it as a change until then.
    if (dialog.DoModal(GetText(*this, IDC_TEXT), start, end) == IDOK)
        SetText(*this, IDC_TEXT, dialog.GetMessageText());
}

// Double-clicking another row opens it, while a single click just closes the open message. Either
// way, pending edits are dealt with first and can hold the change back. On the row that is already
// open nothing is reloaded, so unsaved typing survives. A row of -1 is ignored.
void CPagingAlphaMessages::OnRowClicked(int nRow, bool bDouble)
{
    if (nRow < 0)
        return;
    if (nRow != m_nCurrent)
    {
        if (!PendingEditCheck())
            return;
        if (bDouble)
            Load(nRow);
        else
            Unload();
    }
    if (bDouble)
        if (QWidget* text = GetDlgItemWidget(IDC_TEXT))
            text->setFocus();
}

BOOL CPagingAlphaMessages::OnKillActive()
{
    // FALSE keeps the page active when the user chose to save but the entry was refused.
    return PendingEditCheck() ? TRUE : FALSE;
}

// --- peer-to-peer messages page

EXPeerDataMove& CPagingPeerMessages::Part()
{
    // Needs a valid m_nCurrent, which is not checked here. Part 1 is the write half of the message
    // and part 0 the read half. The result refers into the sheet's list, so assignments take
    // effect at once, and it must not be kept across an insertion or deletion.
    EXPeerPagingMessage& message = m_sheet.m_PeerMessages[m_nCurrent];
    return m_nPart == 1 ? message.m_Write : message.m_Read;
}

void CPagingPeerMessages::CreateControls(QDialog* pDialog)
{
    auto* outer = new QVBoxLayout(pDialog);
    outer->addWidget(Label(pDialog, IDC_DESCRIPTION, CString(), true));
    auto* group = new QGroupBox(pDialog);
    ZelSetCtrlId(group, IDC_GROUP);
    auto* grid = new QGridLayout(group);
    grid->addWidget(Label(group, IDC_CONTENTS_LABEL), 0, 0);
    QComboBox* contents = Combo(group, IDC_CONTENTS);
    grid->addWidget(contents, 0, 1, 1, 3);
    auto* tabs = new QTabBar(group);
    ZelSetCtrlId(tabs, IDC_TABS);
    grid->addWidget(tabs, 1, 0, 1, 4);
    grid->addWidget(Label(group, IDC_COUNT_LABEL), 2, 0);
    QLineEdit* count = Edit(group, IDC_COUNT, 3);
    DigitsOnly(count);
    count->setFixedWidth(60);
    // The spinner sits against its field, as the other pages' spinners do.
    auto* countRow = new QHBoxLayout;
    countRow->setSpacing(0);
    countRow->addWidget(count);
    countRow->addWidget(Spin(group, IDC_COUNT_SPIN,
                             [this](int delta)
                             {
                                 if (m_nCurrent < 0)
                                     return;
                                 EXPeerDataMove& part = Part();
                                 // A positive delta lowers the count and a negative one raises it.
                                 const int words = static_cast<int>(part.m_nWords) - delta;
                                 // Each word takes two bytes, and the local range must end within
                                 // V memory. With 100 bytes and local offset 90, five words fit
                                 // (90 + 10) and a step to six is ignored. The clamp then holds
                                 // the count between 1 and 100.
                                 if (part.m_nLocalOffset + 2 * words <= m_nVMemBytes)
                                 {
                                     part.m_nWords = std::clamp(words, 1, 100);
                                     RefreshPart();
                                 }
                             }),
                        0, Qt::AlignVCenter);
    countRow->addStretch(1);
    grid->addLayout(countRow, 2, 1);
    // This controller, the way the data of the shown tab goes and the remote station.
    grid->addWidget(TransferPictures(group, IDC_LOCAL_PICTURE, IDC_ARROW, IDC_REMOTE_PICTURE), 2, 3,
                    Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(Label(group, IDC_START_HEAD), 3, 1);
    grid->addWidget(Label(group, IDC_END_HEAD), 3, 3);
    grid->addWidget(Label(group, IDC_LOCAL_LABEL), 4, 0);
    grid->addWidget(Edit(group, IDC_LOCAL, 8), 4, 1);
    grid->addWidget(Label(group, IDC_TO_LABEL), 4, 2);
    QLineEdit* localEnd = Edit(group, IDC_LOCAL_END);
    localEnd->setReadOnly(true);
    grid->addWidget(localEnd, 4, 3);
    grid->addWidget(Label(group, IDC_REMOTE_LABEL), 5, 0);
    grid->addWidget(Edit(group, IDC_REMOTE, 8), 5, 1);
    grid->addWidget(Label(group, IDC_TO2_LABEL), 5, 2);
    QLineEdit* remoteEnd = Edit(group, IDC_REMOTE_END);
    remoteEnd->setReadOnly(true);
    grid->addWidget(remoteEnd, 5, 3);
    grid->addWidget(Label(group, IDC_NAME_LABEL), 6, 0);
    grid->addWidget(Edit(group, IDC_NAME, 64), 6, 1, 1, 3);
    grid->setColumnStretch(3, 1);
    outer->addWidget(group);
    auto* buttons = new QHBoxLayout;
    for (int id : {IDC_PREVIOUS, IDC_NEW, IDC_DELETE})
        buttons->addWidget(Button(pDialog, id));
    buttons->addStretch(1);
    outer->addLayout(buttons);
    outer->addStretch(1);
    OnClicked(GetDlgItemWidget(IDC_NEW), [this] { OnNew(); });
    OnClicked(GetDlgItemWidget(IDC_PREVIOUS), [this] { OnPrevious(); });
    OnClicked(GetDlgItemWidget(IDC_DELETE), [this] { OnDelete(); });
    OnSelChange(contents, [this] { OnContentsChanged(); });
    QObject::connect(tabs, &QTabBar::currentChanged, pDialog,
                     [this, tabs](int index)
                     {
                         if (index < 0 || m_nCurrent < 0)
                             return;
                         const int part = tabs->tabData(index).toInt();
                         if (part == m_nPart)
                             return;
                         // The check must run while m_nPart still names the tab being left,
                         // because its fields are the ones on screen. If it fails, the tab bar has
                         // already moved and is set back, with signals blocked so that this
                         // handler does not start again.
                         if (!CheckMessage())
                         {
                             QSignalBlocker block(tabs);
                             for (int i = 0; i < tabs->count(); ++i)
                                 if (tabs->tabData(i).toInt() == m_nPart)
                                     tabs->setCurrentIndex(i);
                             return;
                         }
                         m_nPart = part;
                         RefreshPart();
                     });
    OnFocusLost(count,
                [this]
                {
                    if (m_nCurrent < 0)
                        return;
                    bool ok = false;
                    const int words = ZelQString(GetText(*this, IDC_COUNT)).toInt(&ok);
                    // Text that is no number is stored as 0. RefreshPart then leaves the end
                    // addresses empty, and CheckMessage refuses the count later.
                    Part().m_nWords = ok ? words : 0;
                    RefreshPart();
                });
    // Leaving an address field checks it without messages about a malformed address, so the user
    // can move on and correct it later. CheckMessage repeats the check with messages.
    OnFocusLost(qobject_cast<QLineEdit*>(GetDlgItemWidget(IDC_LOCAL)),
                [this]
                {
                    if (m_nCurrent >= 0)
                        CheckLocal(false);
                });
    OnFocusLost(qobject_cast<QLineEdit*>(GetDlgItemWidget(IDC_REMOTE)),
                [this]
                {
                    if (m_nCurrent >= 0)
                        CheckRemote(false);
                });
}

BOOL CPagingPeerMessages::OnInitDialog()
{
    PdWizardPage::OnInitDialog();
    SetText(*this, IDC_DESCRIPTION, PdSheetText(12804) + PdSheetText(12805) + PdSheetText(13018));
    // The size of V memory bounds the local address and the spinner, so it is read before any
    // message is shown. If that fails, the page stops here and loads no message.
    if (const long status = DEV_GetVMemBytes(m_nVMemBytes); status != 0)
    {
        ShowStatus(static_cast<LONG>(status));
        return TRUE;
    }
    if (auto* combo = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_CONTENTS)))
    {
        QSignalBlocker block(combo);
        // The item data is the kind of the message: 2 for both directions, 0 for reading only and
        // 1 for writing only. The rows do not follow these numbers, so ShowMessage has to
        // translate a kind back into a row.
        combo->addItem(ZelQString(PdSheetText(12806)), 2);
        combo->addItem(ZelQString(PdSheetText(12807)), 0);
        combo->addItem(ZelQString(PdSheetText(12808)), 1);
        combo->setCurrentIndex(0);
    }
    SetText(*this, IDC_NEW, PdSheetText(12819));
    SetText(*this, IDC_PREVIOUS, PdSheetText(12821));
    SetText(*this, IDC_DELETE, PdSheetText(12822));
    SetText(*this, IDC_START_HEAD, PdSheetText(18217));
    SetText(*this, IDC_END_HEAD, PdSheetText(12824));
    SetText(*this, IDC_CONTENTS_LABEL, PdSheetText(12825));
    SetText(*this, IDC_NAME_LABEL, PdSheetText(12826));
    SetText(*this, IDC_TO_LABEL, PdSheetText(14484));
    SetText(*this, IDC_TO2_LABEL, PdSheetText(14484));
    if (!m_sheet.m_PeerMessages.empty())
    {
        m_nCurrent = 0;
        ShowMessage();
    }
    UpdateControls();
    return TRUE;
}

// Offers the tabs that the kind allows: kind 0 the read tab, kind 1 the write tab, kind 2 both
// with read first. The tab data holds the part number, because the write tab is at position 1 or 0
// depending on the kind. Needs a valid m_nCurrent.
void CPagingPeerMessages::RebuildTabs()
{
    auto* tabs = qobject_cast<QTabBar*>(GetDlgItemWidget(IDC_TABS));
    QSignalBlocker block(tabs);
    const bool writeWas = m_nPart == 1;
    while (tabs->count() > 0)
        tabs->removeTab(0);
    const int contents = static_cast<int>(m_sheet.m_PeerMessages[m_nCurrent].m_nKind);
    if (contents != 1)
    {
        const int i = tabs->addTab(ZelQString(PdSheetText(12810)));
        tabs->setTabData(i, 0);
    }
    if (contents != 0)
    {
        const int i = tabs->addTab(ZelQString(PdSheetText(12809)));
        tabs->setTabData(i, 1);
    }
    // Kinds 0 and 1 force their one part. With both available, the part shown before is kept, so
    // switching from write only to both stays on the write tab.
    m_nPart = contents == 0 ? 0 : contents == 1 ? 1 : (writeWas ? 1 : 0);
    tabs->setCurrentIndex(contents == 2 && m_nPart == 1 ? 1 : 0);
}

// Writes the stored values of the shown part into the fields, replacing whatever was typed there.
// Typed values must therefore be taken over into the part before this is called.
void CPagingPeerMessages::RefreshPart()
{
    const bool write = m_nPart == 1;
    SetText(*this, IDC_COUNT_LABEL, PdSheetText(write ? 12814 : 12811));
    SetText(*this, IDC_LOCAL_LABEL, PdSheetText(write ? 12815 : 12812));
    SetText(*this, IDC_REMOTE_LABEL, PdSheetText(write ? 12816 : 12813));
    SetTransferDirection(*this, IDC_ARROW, write);
    const EXPeerDataMove& part = Part();
    CString local;
    CString remote;
    WIZ_GetOpStringFromAddressDetails(static_cast<MEMORY_AREA_MASK>(part.m_nLocalArea),
                                      static_cast<OPERAND_SIZE>(part.m_nSize), static_cast<int>(part.m_nLocalOffset),
                                      local);
    WIZ_GetOpStringFromAddressDetails(static_cast<MEMORY_AREA_MASK>(part.m_nRemoteArea),
                                      static_cast<OPERAND_SIZE>(part.m_nSize), static_cast<int>(part.m_nRemoteOffset),
                                      remote);
    SetText(*this, IDC_COUNT, PgNum(static_cast<int>(part.m_nWords)));
    SetText(*this, IDC_LOCAL, local);
    SetText(*this, IDC_REMOTE, remote);
    CString localEnd;
    CString remoteEnd;
    if (part.m_nWords >= 1 && part.m_nWords <= 100)
    {
        // The end address is that of the last word, not the byte after it. Ten words from VW100
        // give 2 * 10 - 2 = 18 and end at VW118, and for a single word start and end are the same.
        const int last = static_cast<int>(2 * part.m_nWords - 2);
        WIZ_GetOpStringFromAddressDetails(static_cast<MEMORY_AREA_MASK>(part.m_nLocalArea),
                                          static_cast<OPERAND_SIZE>(part.m_nSize),
                                          static_cast<int>(part.m_nLocalOffset) + last, localEnd);
        WIZ_GetOpStringFromAddressDetails(static_cast<MEMORY_AREA_MASK>(part.m_nRemoteArea),
                                          static_cast<OPERAND_SIZE>(part.m_nSize),
                                          static_cast<int>(part.m_nRemoteOffset) + last, remoteEnd);
    }
    SetText(*this, IDC_LOCAL_END, localEnd);
    SetText(*this, IDC_REMOTE_END, remoteEnd);
}

// This overload without arguments hides the base class method that shows a text by its id, which
// is why the class calls that one as PdWizardPage::ShowMessage.
void CPagingPeerMessages::ShowMessage()
{
    const EXPeerPagingMessage& message = m_sheet.m_PeerMessages[m_nCurrent];
    if (auto* group = qobject_cast<QGroupBox*>(GetDlgItemWidget(IDC_GROUP)))
    {
        CString caption;
        caption.Format(PdSheetText(12818).GetString(), m_nCurrent + 1, static_cast<int>(m_sheet.m_PeerMessages.size()));
        group->setTitle(ZelQString(caption));
    }
    if (auto* combo = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_CONTENTS)))
    {
        // Selecting the row here is no choice by the user. Unblocked, it would run
        // OnContentsChanged and store the kind again.
        QSignalBlocker block(combo);
        combo->setCurrentIndex(message.m_nKind == 2 ? 0 : message.m_nKind == 0 ? 1 : 2);
    }
    // RebuildTabs comes first because it settles m_nPart, and RefreshPart shows the part that
    // m_nPart names.
    RebuildTabs();
    RefreshPart();
    SetText(*this, IDC_NAME, message.m_strName);
}

void CPagingPeerMessages::UpdateControls()
{
    const bool any = !m_sheet.m_PeerMessages.empty();
    if (!any)
        if (auto* group = qobject_cast<QGroupBox*>(GetDlgItemWidget(IDC_GROUP)))
            group->setTitle(ZelQString(PdSheetText(12817)));
    for (int id :
         {IDC_CONTENTS_LABEL, IDC_CONTENTS,     IDC_TABS,          IDC_COUNT_LABEL, IDC_COUNT,      IDC_COUNT_SPIN,
          IDC_START_HEAD,     IDC_END_HEAD,     IDC_LOCAL_LABEL,   IDC_LOCAL,       IDC_LOCAL_END,  IDC_TO_LABEL,
          IDC_TO2_LABEL,      IDC_REMOTE_LABEL, IDC_REMOTE,        IDC_REMOTE_END,  IDC_NAME_LABEL, IDC_NAME,
          IDC_LOCAL_PICTURE,  IDC_ARROW,        IDC_REMOTE_PICTURE})
        Show(*this, id, any);
    Enable(*this, IDC_DELETE, any);
    const int count = static_cast<int>(m_sheet.m_PeerMessages.size());
    // The New button has two roles. On the last message, or with none, it creates one, and before
    // that it steps to the next. With three messages, index 1 shows text 12820 and moves on, while
    // index 2 shows 12819 and adds a fourth. At index 249, the last of 250, there is neither a
    // next message nor room, so the button is off.
    const bool last = m_nCurrent < 0 || m_nCurrent == count - 1;
    SetText(*this, IDC_NEW, PdSheetText(last && m_nCurrent != kPgMaxEntries - 1 ? 12819 : 12820));
    Enable(*this, IDC_NEW, m_nCurrent != kPgMaxEntries - 1 || !last);
    Enable(*this, IDC_PREVIOUS, m_nCurrent > 0);
}

// Reads the local address from its field and stores it in the shown part only if it is a word in V
// memory and the range fits. It returns 0 or the failing status. m_bFlag1 becomes 1 on success and
// 0 on each failure, while the stored address keeps its last good value.
LONG CPagingPeerMessages::CheckLocal(bool bShowErrors)
{
    EXPeerDataMove& part = Part();
    CString text = GetText(*this, IDC_LOCAL);
    text.Trim();
    text.MakeUpper();
    // Digits alone are taken as a word address in V memory: "100" becomes "VW100".
    if (!text.IsEmpty() && ZelQString(text).toStdString().find_first_not_of("0123456789") == std::string::npos)
        text = "VW" + text;
    SetText(*this, IDC_LOCAL, text);
    MEMORY_AREA_MASK area{};
    OPERAND_SIZE size{};
    int offset = 0;
    LONG status = static_cast<LONG>(WIZ_GetAddressDetailsFromOpString(text, area, size, offset));
    if (status == 0 && (area != AREA_V || size != OPSIZE_WORD))
        status = kPgBadEntry;
    // Compares the end of the range, at two bytes a word, with the size of V memory. Ending
    // exactly at the last byte is allowed. A count above 100 is left out because it is refused
    // later on its own account. This message appears even if bShowErrors is false.
    if (status == 0 && part.m_nWords <= 100 && offset + 2 * part.m_nWords > m_nVMemBytes)
    {
        PdWizardPage::ShowMessage(18218);
        part.m_bFlag1 = 0;
        SetText(*this, IDC_LOCAL_END, CString());
        PgFocusField(*this, IDC_LOCAL);
        return kPgBadEntry;
    }
    if (status != 0)
    {
        part.m_bFlag1 = 0;
        SetText(*this, IDC_LOCAL_END, CString());
        if (bShowErrors)
        {
            ShowStatus(status);
            PgFocusField(*this, IDC_LOCAL);
        }
        return status;
    }
    part.m_nLocalArea = static_cast<LONG>(area);
    part.m_nSize = static_cast<LONG>(size);
    part.m_nLocalOffset = offset;
    part.m_bFlag1 = 1;
    RefreshPart();
    return 0;
}

// Works as CheckLocal does, with m_bFlag2 as its mark, but without a limit at the upper end:
// m_nVMemBytes is applied to the local range alone. The operand size is not stored here, since
// both addresses share m_nSize and must both be words.
LONG CPagingPeerMessages::CheckRemote(bool bShowErrors)
{
    EXPeerDataMove& part = Part();
    CString text = GetText(*this, IDC_REMOTE);
    text.Trim();
    text.MakeUpper();
    if (!text.IsEmpty() && ZelQString(text).toStdString().find_first_not_of("0123456789") == std::string::npos)
        text = "VW" + text;
    SetText(*this, IDC_REMOTE, text);
    MEMORY_AREA_MASK area{};
    OPERAND_SIZE size{};
    int offset = 0;
    LONG status = static_cast<LONG>(WIZ_GetAddressDetailsFromOpString(text, area, size, offset));
    if (status == 0 && (area != AREA_V || size != OPSIZE_WORD))
        status = kPgBadEntry;
    if (status != 0)
    {
        part.m_bFlag2 = 0;
        SetText(*this, IDC_REMOTE_END, CString());
        if (bShowErrors)
        {
            ShowStatus(status);
            PgFocusField(*this, IDC_REMOTE);
        }
        return status;
    }
    part.m_nRemoteArea = static_cast<LONG>(area);
    part.m_nRemoteOffset = offset;
    part.m_bFlag2 = 1;
    RefreshPart();
    return 0;
}

// Takes over and checks what is on screen, with messages, before the page, the tab or the message
// is left. It returns true when there is no message. It covers the part on the shown tab and the
// name.
bool CPagingPeerMessages::CheckMessage()
{
    if (m_nCurrent < 0 || m_nCurrent >= static_cast<int>(m_sheet.m_PeerMessages.size()))
        return true;
    {
        bool ok = false;
        // The count must be stored before the address checks. They call RefreshPart, which writes
        // the stored count back into the field and would wipe out a number just typed. CheckLocal
        // also needs the new count to find the end of the range.
        const int words = ZelQString(GetText(*this, IDC_COUNT)).toInt(&ok);
        Part().m_nWords = ok ? words : 0;
    }
    if (CheckLocal(true) != 0 || CheckRemote(true) != 0)
        return false;
    EXPeerPagingMessage& message = m_sheet.m_PeerMessages[m_nCurrent];
    CString name = GetText(*this, IDC_NAME);
    // As on the text message page, an unchanged name skips validation, so the message does not
    // clash with its own symbol.
    if (name != message.m_strName)
    {
        if (const long status = WIZ_ValidateAndConvertSymbol(name); status != 0)
        {
            ShowStatus(static_cast<LONG>(status));
            PgFocusField(*this, IDC_NAME);
            return false;
        }
        if (!m_sheet.IsSymbolUnique(name, m_nCurrent, 1))
        {
            ShowStatus(kPgSymbolTaken);
            PgFocusField(*this, IDC_NAME);
            return false;
        }
        if (name.GetLength() > kPgMaxSymbol)
        {
            PdWizardPage::ShowMessage(12982);
            name = name.Left(kPgMaxSymbol);
        }
        if (name.IsEmpty())
        {
            PdWizardPage::ShowMessage(12982);
            PgFocusField(*this, IDC_NAME);
            return false;
        }
        message.m_strName = name;
        SetText(*this, IDC_NAME, name);
    }
    if (Part().m_nWords < 1 || Part().m_nWords > 100)
    {
        PdWizardPage::ShowMessage(14462);
        PgFocusField(*this, IDC_COUNT);
        return false;
    }
    return true;
}

void CPagingPeerMessages::OnContentsChanged()
{
    if (m_nCurrent < 0)
        return;
    // The new kind is stored first because RebuildTabs reads it from the message to decide which
    // tabs to show.
    if (auto* combo = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_CONTENTS)); combo && combo->currentIndex() >= 0)
        m_sheet.m_PeerMessages[m_nCurrent].m_nKind = combo->currentData().toInt();
    RebuildTabs();
    RefreshPart();
}

// Moves to the next message or, after the last one, adds a new one if the user agrees. m_nCurrent
// is advanced at the start, so each way out that adds nothing must set it back to previous, or it
// would point past the end of the list.
void CPagingPeerMessages::OnNew()
{
    if (!CheckMessage())
        return;
    const int previous = m_nCurrent;
    ++m_nCurrent;
    if (m_nCurrent < static_cast<int>(m_sheet.m_PeerMessages.size()))
    {
        ShowMessage();
        UpdateControls();
        return;
    }
    if (QuestionBox(14261) != IDYES)
    {
        m_nCurrent = previous;
        return;
    }
    if (static_cast<int>(m_sheet.m_MessageTexts.size() + m_sheet.m_PeerMessages.size()) >= kPgMaxEntries)
    {
        m_nCurrent = previous;
        PdWizardPage::ShowMessage(13013);
        Enable(*this, IDC_NEW, false);
        return;
    }
    EXPeerPagingMessage message(m_sheet.m_nModulePosition, static_cast<int>(m_sheet.m_PeerMessages.size()) + 1);
    message.m_nKind = 2;
    // The message is not in the list yet, so its own name cannot count as a clash.
    if (const long status = m_sheet.MakeNameUnique(message.m_strName); status != 0)
    {
        ShowStatus(static_cast<LONG>(status));
        m_nCurrent = previous;
        return;
    }
    m_sheet.m_PeerMessages.push_back(message);
    // A new message covers both directions, and this makes RebuildTabs open it on the read tab.
    m_nPart = 0;
    ShowMessage();
    UpdateControls();
}

void CPagingPeerMessages::OnPrevious()
{
    if (!CheckMessage() || m_nCurrent <= 0)
        return;
    --m_nCurrent;
    ShowMessage();
    UpdateControls();
}

void CPagingPeerMessages::OnDelete()
{
    if (m_nCurrent < 0 || QuestionBox(14732) != IDYES)
        return;
    m_sheet.m_PeerMessages.erase(m_sheet.m_PeerMessages.begin() + m_nCurrent);
    // After the last message is deleted the one before it is shown, so index 2 of three becomes 1.
    // Deleting the sole message gives -1, nothing is shown and UpdateControls hides the fields.
    if (m_nCurrent >= static_cast<int>(m_sheet.m_PeerMessages.size()))
        m_nCurrent = static_cast<int>(m_sheet.m_PeerMessages.size()) - 1;
    if (m_nCurrent >= 0)
        ShowMessage();
    UpdateControls();
}

BOOL CPagingPeerMessages::OnKillActive()
{
    return CheckMessage() ? TRUE : FALSE;
}

// --- callback setup

CCallbackSetupSheet::CCallbackSetupSheet(const CString& caption, const EX_EMQ2WizardConfiguration& config,
                                         CWnd* pParent)
    : PdWizardSheet(caption, pParent), m_Numbers(config.m_CallbackNumbers), m_bAnyNumber(config.m_bCallbackAnyNumber),
      m_Page(*this)
{
    AddPage(&m_Page);
    HideApplyButton();
}

BOOL CCallbackSetupSheet::OnInitDialog()
{
    const BOOL result = PdWizardSheet::OnInitDialog();
    SetTabTitle(0, PdSheetText(12869));
    return result;
}

void CCallbackNumbers::CreateControls(QDialog* pDialog)
{
    auto* outer = new QVBoxLayout(pDialog);
    outer->addWidget(Label(pDialog, IDC_TEXT, CString(), true));
    auto* only = new QRadioButton(pDialog);
    ZelSetCtrlId(only, IDC_ONLY);
    auto* any = new QRadioButton(pDialog);
    ZelSetCtrlId(any, IDC_ANY);
    outer->addWidget(any);
    outer->addWidget(only);
    auto* grid = new QGridLayout;
    grid->addWidget(Label(pDialog, IDC_AVAILABLE_LABEL), 0, 0);
    grid->addWidget(Label(pDialog, IDC_CALLBACK_LABEL), 0, 2);
    // Both lists are sorted here, so neither row can serve as an index. Selections are resolved
    // through the item data, and removal goes by the phone number text.
    QListWidget* available = PgListBox(pDialog, IDC_AVAILABLE, true);
    QListWidget* callbacks = PgListBox(pDialog, IDC_CALLBACK, true);
    grid->addWidget(available, 1, 0);
    auto* buttons = new QVBoxLayout;
    QPushButton* add = Button(pDialog, IDC_ADD, CString("-->"));
    QPushButton* remove = Button(pDialog, IDC_REMOVE, CString("<--"));
    buttons->addStretch(1);
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addStretch(1);
    grid->addLayout(buttons, 1, 1);
    grid->addWidget(callbacks, 1, 2);
    auto* row = new QHBoxLayout;
    QPushButton* newNumber = Button(pDialog, IDC_NEW);
    QPushButton* properties = Button(pDialog, IDC_PROPERTIES);
    row->addWidget(newNumber);
    row->addWidget(properties);
    grid->addLayout(row, 2, 0);
    outer->addLayout(grid, 1);
    outer->addWidget(Label(pDialog, IDC_DESCRIPTION_LABEL));
    QLineEdit* description = Edit(pDialog, IDC_DESCRIPTION);
    description->setReadOnly(true);
    outer->addWidget(description);
    outer->addWidget(Label(pDialog, IDC_HINT, CString(), true));
    add->setEnabled(false);
    remove->setEnabled(false);
    OnClicked(only, [this] { ApplyMode(false); });
    OnClicked(any,
              [this]
              {
                  // Choosing this button drops the sheet's callback numbers for good: going back
                  // to the other button refills the list from the now empty vector. Opening the
                  // sheet in this mode only calls ApplyMode and leaves the numbers alone.
                  ApplyMode(true);
                  m_sheet.m_Numbers.clear();
                  SetText(*this, IDC_DESCRIPTION, CString());
              });
    QObject::connect(available, &QListWidget::itemSelectionChanged, pDialog,
                     [this, available]
                     {
                         if (!available->selectedItems().isEmpty())
                             OnAvailableSelected();
                     });
    QObject::connect(callbacks, &QListWidget::itemSelectionChanged, pDialog,
                     [this, callbacks]
                     {
                         if (!callbacks->selectedItems().isEmpty())
                             OnCallbackSelected();
                     });
    OnClicked(add, [this] { OnAdd(); });
    OnClicked(remove, [this] { OnRemove(); });
    OnClicked(properties, [this] { OnProperties(); });
    OnClicked(newNumber, [this] { OnNewNumber(); });
}

BOOL CCallbackNumbers::OnInitDialog()
{
    PdWizardPage::OnInitDialog();
    SetText(*this, IDC_TEXT, PdSheetText(12870));
    SetText(*this, IDC_ONLY, PdSheetText(12871));
    SetText(*this, IDC_ANY, PdSheetText(12872));
    SetText(*this, IDC_AVAILABLE_LABEL, PdSheetText(12873));
    SetText(*this, IDC_CALLBACK_LABEL, PdSheetText(12874));
    SetText(*this, IDC_DESCRIPTION_LABEL, PdSheetText(12875));
    SetText(*this, IDC_HINT, PdSheetText(12876));
    SetText(*this, IDC_NEW, PdSheetText(12877));
    SetText(*this, IDC_PROPERTIES, PdSheetText(12864));
    const bool any = m_sheet.m_bAnyNumber != 0;
    SetChecked(*this, IDC_ANY, any);
    SetChecked(*this, IDC_ONLY, !any);
    ApplyMode(any);
    // ApplyMode has just enabled this button along with the lists, but no entry is selected yet.
    // The order of the two calls matters.
    Enable(*this, IDC_PROPERTIES, false);
    return TRUE;
}

// Switches the page between any caller and listed numbers, and records the choice in the sheet.
// The lists are emptied on screen in the first case and filled again in the second. Add and Remove
// are only ever switched off here, since turning them on takes a selection.
void CCallbackNumbers::ApplyMode(bool bAny)
{
    for (int id : {IDC_AVAILABLE, IDC_CALLBACK, IDC_AVAILABLE_LABEL, IDC_CALLBACK_LABEL, IDC_DESCRIPTION_LABEL, IDC_NEW,
                   IDC_HINT, IDC_PROPERTIES})
        Enable(*this, id, !bAny);
    if (bAny)
    {
        Enable(*this, IDC_ADD, false);
        Enable(*this, IDC_REMOVE, false);
        PgListOf(*this, IDC_AVAILABLE)->clear();
        PgListOf(*this, IDC_CALLBACK)->clear();
        m_sheet.m_bAnyNumber = 1;
    }
    else
    {
        LoadPhoneBook();
        FillCallbacks();
        m_sheet.m_bAnyNumber = 0;
    }
}

void CCallbackNumbers::LoadPhoneBook()
{
    // Category 2 is what CCallbackNumberProperties stores, so paging and peer numbers do not
    // appear here.
    m_Available = ModemReadPhoneBook(2);
    QListWidget* list = PgListOf(*this, IDC_AVAILABLE);
    QSignalBlocker block(list);
    list->clear();
    for (size_t i = 0; i < m_Available.size(); ++i)
        PgAddWithData(list, m_Available[i].m_strPhoneNumber, static_cast<int>(i));
}

void CCallbackNumbers::FillCallbacks()
{
    QListWidget* list = PgListOf(*this, IDC_CALLBACK);
    QSignalBlocker block(list);
    list->clear();
    for (size_t i = 0; i < m_sheet.m_Numbers.size(); ++i)
        PgAddWithData(list, m_sheet.m_Numbers[i].m_strPhoneNumber, static_cast<int>(i));
}

void CCallbackNumbers::OnAvailableSelected()
{
    const int index = PgSelectedData(PgListOf(*this, IDC_AVAILABLE));
    if (index < 0 || index >= static_cast<int>(m_Available.size()))
        return;
    // Compared by the entry's own operator, so a number already in the callback list cannot be
    // added again.
    const bool present =
        std::find(m_sheet.m_Numbers.begin(), m_sheet.m_Numbers.end(), m_Available[index]) != m_sheet.m_Numbers.end();
    Enable(*this, IDC_ADD, !present);
    Enable(*this, IDC_REMOVE, false);
    SetText(*this, IDC_DESCRIPTION, ModemOneLine(m_Available[index].m_strDescription));
    {
        QListWidget* callbacks = PgListOf(*this, IDC_CALLBACK);
        // Blocked for the same reason as on the phone numbers page: emptying the other list's
        // selection is not a choice by the user.
        QSignalBlocker block(callbacks);
        callbacks->clearSelection();
    }
    Enable(*this, IDC_PROPERTIES, true);
}

void CCallbackNumbers::OnCallbackSelected()
{
    Enable(*this, IDC_ADD, false);
    Enable(*this, IDC_REMOVE, true);
    const int index = PgSelectedData(PgListOf(*this, IDC_CALLBACK));
    if (index >= 0 && index < static_cast<int>(m_sheet.m_Numbers.size()))
        SetText(*this, IDC_DESCRIPTION, ModemOneLine(m_sheet.m_Numbers[index].m_strDescription));
    {
        QListWidget* available = PgListOf(*this, IDC_AVAILABLE);
        QSignalBlocker block(available);
        available->clearSelection();
    }
    // The properties dialog edits phone book entries, which are selected in the available list,
    // not in this one.
    Enable(*this, IDC_PROPERTIES, false);
}

void CCallbackNumbers::OnAdd()
{
    if (static_cast<int>(m_sheet.m_Numbers.size()) >= kPgMaxEntries)
    {
        WarningBox(PgFormatted(14463, kPgMaxEntries));
        return;
    }
    const int index = PgSelectedData(PgListOf(*this, IDC_AVAILABLE));
    if (index >= 0 && index < static_cast<int>(m_Available.size()))
    {
        m_sheet.m_Numbers.push_back(m_Available[index]);
        FillCallbacks();
    }
    Enable(*this, IDC_ADD, false);
}

void CCallbackNumbers::OnRemove()
{
    QListWidget* list = PgListOf(*this, IDC_CALLBACK);
    QListWidgetItem* item = list->currentItem();
    if (!item || !item->isSelected())
    {
        Enable(*this, IDC_REMOVE, false);
        return;
    }
    // The row shows nothing but the phone number, so its text identifies the entry. The first
    // entry with that number is erased and the search stops there, since the iterator is no longer
    // valid after the erase.
    const CString text = ZelCString(item->text());
    for (auto it = m_sheet.m_Numbers.begin(); it != m_sheet.m_Numbers.end(); ++it)
        if (it->m_strPhoneNumber == text)
        {
            m_sheet.m_Numbers.erase(it);
            break;
        }
    FillCallbacks();
}

void CCallbackNumbers::OnProperties()
{
    const int index = PgSelectedData(PgListOf(*this, IDC_AVAILABLE));
    if (index < 0 || index >= static_cast<int>(m_Available.size()))
    {
        Enable(*this, IDC_PROPERTIES, false);
        return;
    }
    CCallbackNumberProperties dialog(m_Available[index]);
    if (dialog.DoModal() != IDOK)
        return;
    LoadPhoneBook();
    if (!dialog.m_bDeleted && index < static_cast<int>(m_Available.size()))
    {
        // The copies in the sheet are matched by key name, as the number itself may have been
        // edited. They are replaced whole, because this page does not edit symbols that would have
        // to be kept.
        for (EXPagingPhoneNumber& number : m_sheet.m_Numbers)
            if (number.m_strKeyName == m_Available[index].m_strKeyName)
                number = m_Available[index];
        FillCallbacks();
    }
    // index can lie past the end after a deletion, and the description is then emptied.
    SetText(*this, IDC_DESCRIPTION,
            index < static_cast<int>(m_Available.size()) ? ModemOneLine(m_Available[index].m_strDescription)
                                                         : CString());
}

void CCallbackNumbers::OnNewNumber()
{
    // The braces matter. With round brackets around the single default-built argument, C++ would
    // read this line as the declaration of a function.
    CCallbackNumberProperties dialog{EXPagingPhoneNumber()};
    if (dialog.DoModal() == IDOK)
        LoadPhoneBook();
}

CCallbackNumberProperties::CCallbackNumberProperties(const EXPagingPhoneNumber& entry, CWnd* pParent)
    : CDialog(556, pParent), m_Entry(entry)
{
}

void CCallbackNumberProperties::CreateControls(QDialog* pDialog)
{
    auto* outer = new QVBoxLayout(pDialog);
    auto* grid = new QGridLayout;
    grid->addWidget(Label(pDialog, IDC_NUMBER_LABEL), 0, 0);
    grid->addWidget(Edit(pDialog, IDC_NUMBER, 40), 0, 1);
    grid->addWidget(Label(pDialog, IDC_DESCRIPTION_LABEL), 1, 0, Qt::AlignTop);
    QPlainTextEdit* description = PgMultiLine(pDialog, IDC_DESCRIPTION);
    description->setFixedHeight(60);
    grid->addWidget(description, 1, 1);
    outer->addLayout(grid);
    outer->addWidget(Label(pDialog, IDC_NOTE, CString(), true));
    QPushButton* remove = PgButtonRow(pDialog, outer, IDC_DELETE);
    OnClicked(remove, [this] { OnDelete(); });
}

BOOL CCallbackNumberProperties::OnInitDialog()
{
    CDialog::OnInitDialog();
    GetDialog()->setWindowTitle(ZelQString(PdSheetText(12878)));
    SetText(*this, IDC_NUMBER_LABEL, PdSheetText(12879));
    SetText(*this, IDC_DESCRIPTION_LABEL, PdSheetText(12880));
    SetText(*this, IDOK, PdSheetText(12850));
    SetText(*this, IDCANCEL, PdSheetText(10042));
    SetText(*this, IDC_DELETE, PdSheetText(10555));
    SetText(*this, IDC_NOTE, PdSheetText(13032));
    SetText(*this, IDC_NUMBER, m_Entry.m_strPhoneNumber);
    PgSetMultiText(*this, IDC_DESCRIPTION, m_Entry.m_strDescription);
    // A new entry has no phone number yet, and there is nothing to delete then.
    Enable(*this, IDC_DELETE, !m_Entry.m_strPhoneNumber.IsEmpty());
    return TRUE;
}

void CCallbackNumberProperties::OnOK()
{
    CString number = GetText(*this, IDC_NUMBER);
    number.Trim();
    // Collects the reason for a refusal and stays empty when the number is acceptable. The number
    // must not be empty and may hold only dial characters, which are listed after the message.
    CString text;
    if (number.IsEmpty())
        text = PdSheetText(12857);
    else if (!ModemIsDialString(number))
        text = PdSheetText(12881) + kModemDialCharacters;
    if (!text.IsEmpty())
    {
        PgWarn(12878, text);
        PgFocusField(*this, IDC_NUMBER);
        return;
    }
    m_Entry.m_strPhoneNumber = number;
    m_Entry.m_strDescription = PgMultiText(*this, IDC_DESCRIPTION);
    // Marks the entry as a callback number. Without this value LoadPhoneBook would not find it
    // again.
    m_Entry.m_nCategory = 2;
    m_Entry.WriteToRegistry();
    if (CRegDeclKey* book = EXPagingPhoneNumber::GetPhoneBookKey())
        book->WriteCache(1);
    CDialog::OnOK();
}

void CCallbackNumberProperties::OnDelete()
{
    if (AfxMessageBox(PdSheetText(12859), MB_YESNO | MB_ICONQUESTION, PdSheetText(12878)) != IDYES)
        return;
    m_Entry.DeleteFromRegistry();
    // IDOK makes the caller read the phone book again, and the flag keeps it from copying another
    // entry's values into the callback list.
    m_bDeleted = 1;
    EndDialog(IDOK);
}
