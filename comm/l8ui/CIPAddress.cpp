// The IP address list and browser.
#include <CommZelUi/CIPAddress.h>

#include <registry/Registry.h>
#include <ui/windows/CWinApp.h>
#include <ui/windows/UiTypes.h>
#include <ui/services/ZelHelp.h>

#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTreeWidget>

#include <cstdlib>
#include <functional>
#include <cstring>

namespace
{

// Control ids of dialog 213.
enum : int
{
    // Keeps a list of IPv4 addresses with descriptions and TSAPs in the registry and lets the user
    // edit it and choose from it. CIPAddress converts between dotted text and a 32-bit value and
    // classifies it, CIPAddressEntry moves one record to or from a registry key, and
    // CIPAddressBrowser is the dialog over both. LoadList fills m_entries and the visible rows in
    // step, so a row's index is also its index in m_entries. m_nEdit names the entry being edited:
    // negative for none, the size of m_entries for a new one. Edits stay in memory until OnOK
    // rewrites the stored list.
    IDC_IP_SAVE = 2000,
    IDC_IP_DESCRIPTION = 2001,
    IDC_IP_DELETE = 2002,
    IDC_IP_NEW = 2003,
    IDC_IP_ADDRESS = 2004,
    IDC_IP_LOCAL_TSAP = 2005,
    IDC_IP_REMOTE_TSAP = 2006,
    IDC_IP_INTRO = 1095,
    IDC_IP_LIST = 1096,
    IDC_IP_GROUP = 1097,
    IDC_IP_ADDRESS_LABEL = 1098,
    IDC_IP_DESCRIPTION_LABEL = 1099,
    IDC_IP_LOCAL_LABEL = 1100,
    IDC_IP_REMOTE_LABEL = 1101
};

constexpr int kDescriptionMax = 4096;

// Asks for the size first, so a string of any length can be read. A missing value, or one of
// another type, gives an empty string, which callers cannot tell from a stored empty one.
std::string IPReadString(HKEY key, const char* name)
{
    DWORD type = 0, size = 0;
    if (RegQueryValueExA(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_SZ)
        return {};
    std::string value(size, '\0');
    if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(value.data()), &size) != ERROR_SUCCESS)
        return {};
    value.resize(std::strlen(value.c_str()));
    return value;
}

// A missing value or a wrong type reads as 0.
DWORD IPReadDword(HKEY key, const char* name)
{
    DWORD type = 0, value = 0, size = sizeof value;
    if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS ||
        type != REG_DWORD)
        return 0;
    return value;
}

bool IPWriteString(HKEY key, const char* name, const std::string& value)
{
    return RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                          static_cast<DWORD>(value.size() + 1)) == ERROR_SUCCESS;
}

bool IPWriteDword(HKEY key, const char* name, DWORD value)
{
    return RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value) ==
           ERROR_SUCCESS;
}

// One part of the dotted form: one to three characters before the dot, read as the C
// library reads a decimal number.
bool IPTakePart(std::string& rest, BYTE* part)
{
    // On success the part and its dot are removed from rest, so repeated calls walk through the
    // text from left to right. On failure neither rest nor *part is changed.
    const size_t dot = rest.find('.');
    if (dot == std::string::npos || dot < 1 || dot > 3)
        return false;
    *part = static_cast<BYTE>(std::strtoul(rest.substr(0, dot).c_str(), nullptr, 10) & 0xFF);
    rest = rest.substr(dot + 1);
    return true;
}

// Runs a handler when the watched list gains the focus.
class CIPListFocusFilter final : public QObject
{
public:
    // The parent owns the filter, so the code that installs it does not have to delete it.
    CIPListFocusFilter(QObject* parent, std::function<void()> onFocus) : QObject(parent), m_onFocus(std::move(onFocus))
    {
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn)
            m_onFocus();
        // The event is passed on and not consumed, so the list still handles its focus as usual.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_onFocus;
};

} // namespace

// ---- CIPAddress -------------------------------------------------------------------------

bool CIPAddress::Parse(const std::string& text)
{
    std::string rest = text;
    for (int shift = 24; shift >= 8; shift -= 8)
    {
        BYTE part = 0;
        if (!IPTakePart(rest, &part))
            return false;
        // Clears the eight bits of this part before setting them, because m_value may hold an
        // earlier address.
        m_value = (m_value & ~(0xFFu << shift)) | (static_cast<DWORD>(part) << shift);
    }
    if (rest.find('.') != std::string::npos)
        return false;
    m_value = (m_value & ~0xFFu) | (std::strtoul(rest.c_str(), nullptr, 10) & 0xFF);
    return true;
}

std::string CIPAddress::Format() const
{
    char text[20];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", (m_value >> 24) & 0xFF, (m_value >> 16) & 0xFF,
                  (m_value >> 8) & 0xFF, m_value & 0xFF);
    return text;
}

int CIPAddress::GetClass() const
{
    const DWORD a = m_value;
    if ((a & 0x80000000u) == 0)
        return a == 0 ? NoAddress : a < 0x7F000000u ? ClassA : Loopback;
    // All ones must be caught here, or it would fall through every bit test and come out as
    // ClassE.
    if (a == 0xFFFFFFFFu)
        return Broadcast;
    if ((a & 0x40000000u) == 0)
        return ClassB;
    if ((a & 0x20000000u) == 0)
        return ClassC;
    if ((a & 0x10000000u) == 0)
        return ClassD;
    return ClassE;
}

bool CIPAddress::IsNetworkOrBroadcast() const
{
    DWORD host = 0;
    switch (GetClass())
    {
    case ClassA:
        host = 0x00FFFFFFu;
        break;
    case ClassB:
        host = 0x0000FFFFu;
        break;
    case ClassC:
        host = 0x000000FFu;
        break;
    default:
        return false;
    }
    return (m_value & host) == 0 || (m_value & host) == host;
}

bool CIPAddress::IsValidHost() const
{
    const int cls = GetClass();
    return m_value >= 0x01000000u && !IsNetworkOrBroadcast() && (cls == ClassA || cls == ClassB || cls == ClassC);
}

// ---- CIPAddressEntry --------------------------------------------------------------------

bool CIPAddressEntry::Read(HKEY hKey)
{
    CIPAddress address;
    const bool parsed = address.Parse(IPReadString(hKey, "IPAddress"));
    m_dwAddress = address.m_value;
    m_strDescription = IPReadString(hKey, "Description");
    m_strLocalTsap = IPReadString(hKey, "LocalTSAP");
    m_strRemoteTsap = IPReadString(hKey, "RemoteTSAP");
    m_dwStationType = IPReadDword(hKey, "LLType");
    m_dwIconId = IPReadDword(hKey, "LLIconResourceID");
    m_strTopLine = IPReadString(hKey, "LLTopLine");
    m_strBottomLine = IPReadString(hKey, "LLBottomLine");
    return parsed;
}

bool CIPAddressEntry::Write(HKEY hKey) const
{
    bool ok = IPWriteString(hKey, "IPAddress", CIPAddress(m_dwAddress).Format());
    // The &= operator does not short-circuit, so the remaining values are written even after one
    // has failed.
    ok &= IPWriteString(hKey, "Description", m_strDescription);
    ok &= IPWriteString(hKey, "LocalTSAP", m_strLocalTsap);
    ok &= IPWriteString(hKey, "RemoteTSAP", m_strRemoteTsap);
    ok &= IPWriteDword(hKey, "LLType", m_dwStationType);
    ok &= IPWriteDword(hKey, "LLIconResourceID", m_dwIconId);
    ok &= IPWriteString(hKey, "LLTopLine", m_strTopLine);
    ok &= IPWriteString(hKey, "LLBottomLine", m_strBottomLine);
    return ok;
}

// ---- CIPAddressBrowser ------------------------------------------------------------------

CIPAddressBrowser::CIPAddressBrowser(const HLANGLIB& hLangLib, BOOL bShowTsaps, CWnd* pParent)
    : CDialog(IDD, pParent), m_hLangLib(hLangLib), m_bShowTsaps(bShowTsaps)
{
}

CIPAddressBrowser::~CIPAddressBrowser() = default;

// Puts a dot between the two halves of a four-character TSAP for display, so "0102" is shown as
// "01.02". Any other length is shown unchanged. The entry itself keeps the form without the dot.
std::string CIPAddressBrowser::ShowTsap(const std::string& tsap)
{
    return tsap.size() == 4 ? tsap.substr(0, 2) + "." + tsap.substr(2) : tsap;
}

// The order of the texts is the column order set up in OnInitDialog; AddRow and OnSave both take
// their texts from here, so a new row and a changed one look alike.
std::vector<std::string> CIPAddressBrowser::RowTexts(const CIPAddressEntry& entry)
{
    return {CIPAddress(entry.m_dwAddress).Format(), ShowTsap(entry.m_strLocalTsap), ShowTsap(entry.m_strRemoteTsap),
            entry.m_strDescription};
}

// Builds the widgets, connects them and attaches the two TSAP members to their edit fields.
// OnInitDialog already uses all of these, so the widgets have to be complete when this returns.
void CIPAddressBrowser::CreateControls(QDialog* pDialog)
{
    auto* grid = new QGridLayout(pDialog);
    auto label = [&](int id)
    {
        auto* l = new QLabel(pDialog);
        ZelSetCtrlId(l, id);
        return l;
    };
    QLabel* intro = label(IDC_IP_INTRO);
    intro->setWordWrap(true);
    grid->addWidget(intro, 0, 0, 1, 3);
    m_pList = new QTreeWidget(pDialog);
    ZelSetCtrlId(m_pList, IDC_IP_LIST);
    m_pList->setRootIsDecorated(false);
    m_pList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pList->setAllColumnsShowFocus(true);
    m_pList->setColumnCount(4);
    m_pList->setMinimumSize(540, 160);
    grid->addWidget(m_pList, 1, 0, 1, 3);

    auto* group = new QGroupBox(pDialog);
    ZelSetCtrlId(group, IDC_IP_GROUP);
    auto* form = new QGridLayout(group);
    m_pAddress = new QLineEdit(group);
    ZelSetCtrlId(m_pAddress, IDC_IP_ADDRESS);
    // Zeros in the mask allow a digit or a blank, so shorter parts can be entered; text() leaves
    // the blanks out. AddressInControl does the checking of the numbers.
    m_pAddress->setInputMask("000.000.000.000;_");
    m_pDescription = new QLineEdit(group);
    ZelSetCtrlId(m_pDescription, IDC_IP_DESCRIPTION);
    m_pDescription->setMaxLength(kDescriptionMax);
    auto* localTsap = new QLineEdit(group);
    ZelSetCtrlId(localTsap, IDC_IP_LOCAL_TSAP);
    auto* remoteTsap = new QLineEdit(group);
    ZelSetCtrlId(remoteTsap, IDC_IP_REMOTE_TSAP);
    // The labels are created on the dialog, but adding them to the form layout makes the group box
    // their parent, so they are disabled together with it.
    QLabel* addressLabel = label(IDC_IP_ADDRESS_LABEL);
    QLabel* descriptionLabel = label(IDC_IP_DESCRIPTION_LABEL);
    QLabel* localLabel = label(IDC_IP_LOCAL_LABEL);
    QLabel* remoteLabel = label(IDC_IP_REMOTE_LABEL);
    addressLabel->setBuddy(m_pAddress);
    descriptionLabel->setBuddy(m_pDescription);
    localLabel->setBuddy(localTsap);
    remoteLabel->setBuddy(remoteTsap);
    form->addWidget(addressLabel, 0, 0);
    form->addWidget(m_pAddress, 0, 1);
    form->addWidget(localLabel, 0, 2);
    form->addWidget(localTsap, 0, 3);
    form->addWidget(descriptionLabel, 1, 0);
    form->addWidget(m_pDescription, 1, 1);
    form->addWidget(remoteLabel, 1, 2);
    form->addWidget(remoteTsap, 1, 3);
    form->setColumnStretch(1, 1);
    grid->addWidget(group, 2, 0, 1, 3);

    auto* row = new QHBoxLayout;
    auto button = [&](int id)
    {
        auto* b = new QPushButton(pDialog);
        ZelSetCtrlId(b, id);
        // Keeps a focused button from becoming the default; OK is made the default explicitly
        // below, so Enter goes there.
        b->setAutoDefault(false);
        row->addWidget(b);
        return b;
    };
    QPushButton* save = button(IDC_IP_SAVE);
    QPushButton* remove = button(IDC_IP_DELETE);
    QPushButton* add = button(IDC_IP_NEW);
    row->addStretch(1);
    QPushButton* ok = button(IDOK);
    ok->setDefault(true);
    button(IDCANCEL);
    grid->addLayout(row, 3, 0, 1, 3);

    QObject::connect(save, &QPushButton::clicked, pDialog, [this] { ZelGuard([this] { OnSave(); }); });
    QObject::connect(remove, &QPushButton::clicked, pDialog, [this] { ZelGuard([this] { OnDelete(); }); });
    QObject::connect(add, &QPushButton::clicked, pDialog, [this] { ZelGuard([this] { OnNew(); }); });
    QObject::connect(m_pList, &QTreeWidget::itemClicked, pDialog, [this] { ZelGuard([this] { OnClickRow(); }); });
    QObject::connect(m_pList, &QTreeWidget::itemDoubleClicked, pDialog,
                     [this] { ZelGuard([this] { OnDblClkRow(); }); });
    // The list taking the focus (by Tab) edits its selected row, as a click does.
    m_pList->installEventFilter(new CIPListFocusFilter(pDialog, [this] { ZelGuard([this] { OnClickRow(); }); }));
    auto* help = new QShortcut(QKeySequence::HelpContents, pDialog);
    QObject::connect(help, &QShortcut::activated, pDialog, [this] { ZelHelp::ShowContext(m_nHelpContext); });

    // The members take over the plain edit fields here; the dialog later reads and sets the TSAPs
    // through the members and not through the widgets.
    m_localTsap.SubclassWindow(localTsap);
    m_remoteTsap.SubclassWindow(remoteTsap);
}

BOOL CIPAddressBrowser::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_localTsap.SetValue(0);
    m_remoteTsap.SetValue(0);
    CommZelSetCaption(*this, m_hLangLib, 656);
    CommZelSetItemString(*this, IDC_IP_INTRO, CLangString(m_hLangLib, 657) + CLangString(m_hLangLib, 658));
    CommZelSetItemText(*this, IDC_IP_ADDRESS_LABEL, m_hLangLib, 660);
    CommZelSetItemText(*this, IDC_IP_DESCRIPTION_LABEL, m_hLangLib, 661);
    CommZelSetItemText(*this, IDC_IP_SAVE, m_hLangLib, 662);
    CommZelSetItemText(*this, IDC_IP_DELETE, m_hLangLib, 667);
    CommZelSetItemText(*this, IDC_IP_NEW, m_hLangLib, 666);
    CommZelSetItemText(*this, IDOK, m_hLangLib, 256);
    CommZelSetItemText(*this, IDCANCEL, m_hLangLib, 257);
    CommZelSetItemText(*this, IDC_IP_LOCAL_LABEL, m_hLangLib, 671);
    CommZelSetItemText(*this, IDC_IP_REMOTE_LABEL, m_hLangLib, 672);
    if (auto* group = qobject_cast<QGroupBox*>(GetDlgItemWidget(IDC_IP_GROUP)))
        group->setTitle(ZelQString(CLangString(m_hLangLib, 673)));
    m_pList->setHeaderLabels({ZelQString(CLangString(m_hLangLib, 660)), ZelQString(CLangString(m_hLangLib, 671)),
                              ZelQString(CLangString(m_hLangLib, 672)), ZelQString(CLangString(m_hLangLib, 663))});
    // The description takes the rest of the row.
    m_pList->setColumnWidth(0, 130);
    m_pList->setColumnWidth(1, 105);
    m_pList->setColumnWidth(2, 105);
    m_pList->header()->setStretchLastSection(true);
    ClearAddressControl();
    // LoadList comes before EnableEditing because the latter looks at m_entries. The final state
    // has the edit fields and the delete button disabled until a row is chosen.
    LoadList();
    EnableEditing(FALSE);
    if (QWidget* w = GetWidget())
    {
        w->raise();
        w->activateWindow();
    }
    return TRUE;
}

// Shows an entry at the given index. Callers append the entry to m_entries first and pass its
// index there, which keeps rows and entries aligned. The tree takes ownership of the item.
void CIPAddressBrowser::AddRow(int nIndex, const CIPAddressEntry& entry)
{
    const std::vector<std::string> texts = RowTexts(entry);
    QStringList columns;
    for (const std::string& text : texts)
        columns << ZelQString(text.c_str());
    auto* item = new QTreeWidgetItem(columns);
    // The numeric address travels with the row, so OnDblClkRow can read it without parsing the
    // shown text.
    item->setData(0, Qt::UserRole, static_cast<qulonglong>(entry.m_dwAddress));
    m_pList->insertTopLevelItem(nIndex, item);
}

// Switches between the empty and the filled state: the list and the delete button are enabled or
// disabled, and the introduction changes to a different text while there are no entries.
void CIPAddressBrowser::SetListEmpty(BOOL bEmpty)
{
    m_pList->setEnabled(!bEmpty);
    if (QWidget* remove = GetDlgItemWidget(IDC_IP_DELETE))
        remove->setEnabled(!bEmpty);
    CommZelSetItemString(*this, IDC_IP_INTRO,
                         bEmpty ? CString(CLangString(m_hLangLib, 669))
                                : CLangString(m_hLangLib, 657) + CLangString(m_hLangLib, 658));
}

void CIPAddressBrowser::LoadList()
{
    m_entries.clear();
    m_pList->clear();
    HKEY list = nullptr;
    // When the key cannot be opened, the list is simply empty and the dialog can still be used to
    // add entries.
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kCommZelIPListKey, 0, KEY_READ, &list) == ERROR_SUCCESS)
    {
        char name[256];
        for (DWORD i = 0; RegEnumKeyA(list, i, name, sizeof name) == ERROR_SUCCESS; ++i)
        {
            HKEY sub = nullptr;
            if (RegOpenKeyExA(list, name, 0, KEY_READ, &sub) != ERROR_SUCCESS)
                continue;
            CIPAddressEntry entry;
            const bool parsed = entry.Read(sub);
            // Closed before the result is looked at, so the path that skips the entry releases the
            // key too.
            RegCloseKey(sub);
            // An entry whose address does not parse is not shown; the next written list drops it.
            if (!parsed)
                continue;
            m_entries.push_back(entry);
            // The index comes from m_entries and not from the loop counter: if the second of three
            // subkeys is skipped, the third gets row 1, the same as its place in m_entries.
            AddRow(static_cast<int>(m_entries.size()) - 1, entry);
        }
        RegCloseKey(list);
    }
    if (m_entries.empty())
        SetListEmpty(TRUE);
}

// Enables or disables the edit fields as one. The delete button also needs at least one entry, and
// the TSAP fields also need m_bShowTsaps.
void CIPAddressBrowser::EnableEditing(BOOL bEnable)
{
    for (int id : {IDC_IP_GROUP, IDC_IP_ADDRESS, IDC_IP_ADDRESS_LABEL, IDC_IP_DESCRIPTION_LABEL, IDC_IP_DESCRIPTION,
                   IDC_IP_SAVE})
        if (QWidget* w = GetDlgItemWidget(id))
            w->setEnabled(bEnable);
    if (QWidget* w = GetDlgItemWidget(IDC_IP_DELETE))
        w->setEnabled(bEnable && !m_entries.empty());
    const BOOL tsaps = bEnable && m_bShowTsaps;
    for (int id : {IDC_IP_LOCAL_TSAP, IDC_IP_REMOTE_TSAP, IDC_IP_LOCAL_LABEL, IDC_IP_REMOTE_LABEL})
        if (QWidget* w = GetDlgItemWidget(id))
        {
            // Visibility follows m_bShowTsaps alone, so the TSAP fields do not appear and vanish
            // as editing starts and ends.
            w->setVisible(m_bShowTsaps);
            w->setEnabled(tsaps);
        }
}

// Returns 0 for an incomplete or unusable entry, so callers treat 0 as no address. An untouched
// field reads "...", which splits into four empty parts, and the first of them already fails to
// convert.
DWORD CIPAddressBrowser::AddressInControl() const
{
    // Every part must be a number up to 255; anything else is no address.
    const QStringList parts = m_pAddress->text().split('.');
    if (parts.size() != 4)
        return 0;
    DWORD value = 0;
    for (const QString& part : parts)
    {
        bool ok = false;
        const uint n = part.toUInt(&ok);
        if (!ok || n > 255)
            return 0;
        value = (value << 8) | n;
    }
    return value;
}

void CIPAddressBrowser::ClearAddressControl()
{
    m_pAddress->clear();
}

int CIPAddressBrowser::Warn(UINT nText, UINT nType)
{
    return CommZelMessage(CLangString(m_hLangLib, nText), nType, CLangString(m_hLangLib, 656));
}

// Returns the dialog to the state in which nothing is edited: fields emptied, no entry marked, no
// address chosen. Saving and deleting both end here.
void CIPAddressBrowser::EndEditing()
{
    m_pDescription->clear();
    m_localTsap.SetText("");
    m_remoteTsap.SetText("");
    ClearAddressControl();
    m_nEdit = -1;
    m_dwChosen = 0;
    EnableEditing(FALSE);
}

// Loads the current row into the edit fields and marks it as the one being edited. It runs on a
// click and also when the list gains the focus, so it has to cope with there being no current row.
void CIPAddressBrowser::OnClickRow()
{
    QTreeWidgetItem* item = m_pList->currentItem();
    if (item == nullptr)
        return;
    const int row = m_pList->indexOfTopLevelItem(item);
    if (row < 0 || static_cast<size_t>(row) >= m_entries.size())
        return;
    m_nEdit = row;
    const CIPAddressEntry& entry = m_entries[static_cast<size_t>(row)];
    m_dwChosen = entry.m_dwAddress;
    m_pDescription->setText(ZelQString(entry.m_strDescription.c_str()));
    m_localTsap.SetText(entry.m_strLocalTsap);
    m_remoteTsap.SetText(entry.m_strRemoteTsap);
    m_pAddress->setText(ZelQString(CIPAddress(entry.m_dwAddress).Format().c_str()));
    EnableEditing(TRUE);
}

// Called before an action that would leave the current edit. True means the action may go on:
// nothing was being edited, nothing differs, the user declined to save, or saving worked. False
// means that saving was refused, and the caller must stop so the input can be corrected.
bool CIPAddressBrowser::AskToKeepChanges()
{
    if (m_nEdit < 0)
        return true;
    const DWORD address = AddressInControl();
    if (static_cast<size_t>(m_nEdit) < m_entries.size())
    {
        const CIPAddressEntry& entry = m_entries[static_cast<size_t>(m_nEdit)];
        if (ZelCString(m_pDescription->text()) == CString(entry.m_strDescription.c_str()) &&
            address == entry.m_dwAddress)
            return true;
    }
    else if (address == 0)
        return true;
    if (CommZelMessage(CLangString(m_hLangLib, 665), MB_YESNO | MB_ICONQUESTION, CLangString(m_hLangLib, 656)) != IDYES)
        return true;
    return OnSave() != FALSE;
}

// Clears the fields for a new entry, after the current edit has been dealt with. If that edit
// could not be saved, everything stays as it is.
void CIPAddressBrowser::OnNew()
{
    if (!AskToKeepChanges())
        return;
    EnableEditing(TRUE);
    m_pDescription->clear();
    m_localTsap.SetText("");
    m_remoteTsap.SetText("");
    ClearAddressControl();
    m_pAddress->setFocus();
    // This has to follow EnableEditing, which turns the delete button on when the list has
    // entries; a new entry is not in the list yet and cannot be deleted.
    if (QWidget* remove = GetDlgItemWidget(IDC_IP_DELETE))
        remove->setEnabled(false);
    // One past the last index marks a new entry. OnSave recognises it by this, and OnDelete
    // ignores it.
    m_nEdit = static_cast<int>(m_entries.size());
}

// Puts the edited fields into m_entries and into the visible row; the registry is left for OnOK.
// FALSE means nothing was being edited or the address was refused, and then the fields keep their
// contents.
BOOL CIPAddressBrowser::OnSave()
{
    if (m_nEdit < 0)
        return FALSE;
    const DWORD address = AddressInControl();
    const bool isNew = static_cast<size_t>(m_nEdit) >= m_entries.size();
    // Works on a copy, so a refusal further down leaves the stored entry and its row untouched.
    // The copy also carries along the values that this dialog does not show.
    CIPAddressEntry entry = isNew ? CIPAddressEntry() : m_entries[static_cast<size_t>(m_nEdit)];
    entry.m_strDescription = ZelCString(m_pDescription->text()).GetString();
    entry.m_strLocalTsap = m_localTsap.GetText();
    entry.m_strRemoteTsap = m_remoteTsap.GetText();
    if (address != entry.m_dwAddress)
    {
        for (size_t i = 0; i < m_entries.size(); ++i)
            if (static_cast<int>(i) != m_nEdit && m_entries[i].m_dwAddress == address)
            {
                Warn(670, MB_OK | MB_ICONWARNING);
                return FALSE;
            }
        // Another address is another station: what the station list knew of it goes.
        entry.m_dwStationType = 0;
        entry.m_dwIconId = 0;
        entry.m_strTopLine.clear();
        entry.m_strBottomLine.clear();
        entry.m_dwAddress = address;
    }
    // Applies to unchanged addresses too, so an entry loaded with an address that is no valid host
    // cannot be saved until the address is corrected.
    if (!CIPAddress(address).IsValidHost())
    {
        Warn(664, MB_OK | MB_ICONWARNING);
        return FALSE;
    }
    // Has to be noted before the new entry is added, since m_entries is not empty afterwards.
    const bool wasEmpty = m_entries.empty();
    if (isNew)
    {
        m_entries.push_back(entry);
        AddRow(static_cast<int>(m_entries.size()) - 1, entry);
    }
    else
    {
        m_entries[static_cast<size_t>(m_nEdit)] = entry;
        const std::vector<std::string> texts = RowTexts(entry);
        if (QTreeWidgetItem* item = m_pList->topLevelItem(m_nEdit))
        {
            for (int c = 0; c < 4; ++c)
                item->setText(c, ZelQString(texts[static_cast<size_t>(c)].c_str()));
            item->setData(0, Qt::UserRole, static_cast<qulonglong>(entry.m_dwAddress));
        }
    }
    // Comes before EndEditing: SetListEmpty turns the delete button on, and EndEditing turns it
    // off again because no row is being edited any more.
    if (wasEmpty)
        SetListEmpty(FALSE);
    EndEditing();
    m_pList->viewport()->update();
    m_bModified = TRUE;
    return TRUE;
}

void CIPAddressBrowser::OnDelete()
{
    if (m_nEdit < 0 || static_cast<size_t>(m_nEdit) >= m_entries.size())
        return;
    if (Warn(668, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // The entry and its row are removed at the same index, which keeps the two lists aligned. Both
    // happen before EndEditing, which resets m_nEdit.
    m_entries.erase(m_entries.begin() + m_nEdit);
    // takeTopLevelItem hands the item back to the caller, who has to delete it.
    delete m_pList->takeTopLevelItem(m_nEdit);
    EndEditing();
    m_bModified = TRUE;
    if (m_entries.empty())
        SetListEmpty(TRUE);
}

// Chooses the double-clicked row and closes the dialog as OK does.
void CIPAddressBrowser::OnDblClkRow()
{
    QTreeWidgetItem* item = m_pList->currentItem();
    if (item == nullptr || !AskToKeepChanges())
        return;
    // Set after AskToKeepChanges, because a save made there ends in EndEditing, which resets
    // m_dwChosen to 0.
    m_dwChosen = static_cast<DWORD>(item->data(0, Qt::UserRole).toULongLong());
    OnOK();
}

// Copies the TSAP texts from the fields into the result members. OnOK and OnCancel both call it
// before EndDialog, so the members are set whichever way the dialog closes.
void CIPAddressBrowser::CloseTsaps()
{
    m_strLocalTsap = m_localTsap.GetText();
    m_strRemoteTsap = m_remoteTsap.GetText();
}

void CIPAddressBrowser::OnOK()
{
    if (!AskToKeepChanges())
        return;
    if (m_bModified)
    {
        // The old list is removed as a whole because the subkeys are numbered anew from 0. After
        // going from three entries to two, Listing2 would otherwise remain and come back on the
        // next load.
        RegDeleteTreeA(HKEY_LOCAL_MACHINE, kCommZelIPListKey);
        HKEY list = nullptr;
        if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, kCommZelIPListKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &list,
                            nullptr) == ERROR_SUCCESS)
        {
            for (size_t n = 0; n < m_entries.size(); ++n)
            {
                HKEY sub = nullptr;
                const std::string name = "Listing" + std::to_string(n);
                if (RegCreateKeyExA(list, name.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr) ==
                    ERROR_SUCCESS)
                {
                    m_entries[n].Write(sub);
                    RegCloseKey(sub);
                }
            }
            RegCloseKey(list);
        }
    }
    CloseTsaps();
    EndDialog(IDOK);
}

// Leaves without asking about a running edit and without writing, so entries changed or deleted in
// this session stay as they were in the registry.
void CIPAddressBrowser::OnCancel()
{
    CloseTsaps();
    EndDialog(IDCANCEL);
}
