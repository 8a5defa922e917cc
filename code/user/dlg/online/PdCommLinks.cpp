// The Communications dialog.
#include <Online/PdCommLinks.h>

#include <Online/CDialogInformation.h>
#include <Online/PdOnlineCodes.h>
#include <Online/PdOnlineUi.h>

#include <Execgate/ExecPrj.h>
#include <registry/Registry.h>
#include <ui/windows/CWinApp.h>
#include <ui/windows/UiTypes.h>
#include <ui/drawing/ZelWaitCursor.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QIcon>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

#include <arpa/inet.h>
#include <unistd.h>

namespace
{

// Kept between two openings of the dialog: the access point as last shown and the state of
// "Search all baud rates".
sCOMMZel_AP_DATA g_commAccessCopy{};
// Written by OnSearchAllBaudRates and forced back to FALSE by ShowParameters for device types
// without this search. OnInitDialog copies it into the check box only while that box is enabled.
BOOL g_bCommSearchAllBaud = FALSE;

constexpr const char* kCommListingKey = "Software\\Halvren\\Plindora\\Communications\\EthernetListing";
// This and the next constant are text ids, not failures of a call. AddErrorEntry passes them to
// PdOnlineText in the same way as the result of a failed search.
constexpr LONG kCommNothingFound = 329;
constexpr LONG kCommNoTcpIpStation = 14910;

// Turns a fixed-size character field into a string. The field may be filled to its last byte
// without a terminator, so the length is bounded by its size; padding blanks at the end are cut
// off.
CString CommFixed(const char* text, size_t size)
{
    CString s(std::string(text, strnlen(text, size)).c_str());
    s.TrimRight();
    return s;
}

// Gives an empty text instead of the 10663 text when the rate has no name of its own, and also for
// rate 1, so the rate field and the list lines stay blank there.
CString CommBaudText(LONG rate)
{
    const LONG id = PdBaudRateTextId(rate);
    return rate == 1 || id == 10663 ? CString() : PdOnlineText(id);
}

// The remembered TCP/IP stations: one subkey per station.
struct CommListing
{
    CString strKey;
    CString strIP;
    PdCommEntry entry;
};

// The phone book that the connection server keeps on the machine: "CurrentConnection" names
// the entry ("Listing%d") of the connection in use. Only the values the list shows are read;
// the entry's sealed secrets are left alone.
constexpr const char* kCommPhoneBookKey = "Software\\Halvren\\Brunnel\\Common\\General\\PhoneBook";

// A missing value, a value of another type and a text too long for the buffer all read as an empty
// string. One byte is held back from the size, so the zeroed buffer still ends in a zero when the
// stored text has no terminator.
CString CommReadText(HKEY key, const char* value)
{
    char buffer[256] = {};
    DWORD size = sizeof(buffer) - 1;
    DWORD type = 0;
    if (RegQueryValueExA(key, value, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) != ERROR_SUCCESS ||
        type != REG_SZ)
        return CString();
    return CString(buffer);
}

} // namespace

// Reports no error to the caller. Without a phone book or a usable current entry the line comes
// back as it was constructed, and a missing text value leaves only its own field empty.
PdModemLine PdReadModemLine()
{
    PdModemLine line;
    HKEY book = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kCommPhoneBookKey, 0, KEY_READ, &book) != ERROR_SUCCESS)
        return line;
    const CString current = CommReadText(book, "CurrentConnection");
    HKEY entry = nullptr;
    // The entry is a direct sub-key of the book, never a path of its own.
    if (!current.IsEmpty() && current.Find('\\') < 0 &&
        RegOpenKeyExA(book, current.GetString(), 0, KEY_READ, &entry) == ERROR_SUCCESS)
    {
        DWORD id = 0;
        DWORD size = sizeof(id);
        DWORD type = 0;
        if (RegQueryValueExA(entry, "LineID", nullptr, &type, reinterpret_cast<BYTE*>(&id), &size) == ERROR_SUCCESS &&
            type == REG_DWORD)
            line.nLineId = static_cast<LONG>(id);
        line.strLineName = CommReadText(entry, "LineIDName");
        line.strName = CommReadText(entry, "Name");
        line.strPhoneNumber = CommReadText(entry, "PhoneNumber");
        // The number as dialled: the dialling rules' form the connection server keeps.
        line.strDialedNumber = CommReadText(entry, "DialedNumber");
        // The dialled form is looked for in three steps: "DialedNumber", then "Dialable", then the
        // plain phone number. It is therefore empty only when all three are.
        if (line.strDialedNumber.IsEmpty())
            line.strDialedNumber = CommReadText(entry, "Dialable");
        if (line.strDialedNumber.IsEmpty())
            line.strDialedNumber = line.strPhoneNumber;
        RegCloseKey(entry);
    }
    RegCloseKey(book);
    return line;
}

namespace
{

// The small picture of a controller: a grey housing with its status light and terminals.
QIcon CommControllerIcon(bool bReached)
{
    QPixmap picture(24, 24);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
    painter.setBrush(bReached ? QColor(0xC8, 0xC8, 0xC8) : QColor(0xE8, 0xE8, 0xE8));
    painter.drawRect(QRectF(4.5, 2.5, 15, 19));
    painter.setBrush(bReached ? QColor(0x30, 0xA0, 0x30) : QColor(0xA0, 0xA0, 0xA0));
    painter.drawEllipse(QRectF(7, 5, 4, 4));
    for (int i = 0; i < 4; ++i)
        painter.drawLine(QPointF(7 + 3 * i, 18), QPointF(7 + 3 * i, 21));
    return QIcon(picture);
}

// The picture of a list entry by its kind.
QIcon CommEntryIcon(QWidget* pList, const PdCommEntry& entry)
{
    QStyle* style = pList->style();
    switch (entry.nKind)
    {
    case 1:
        return style->standardIcon(QStyle::SP_ComputerIcon);
    case 2:
        return style->standardIcon(QStyle::SP_DriveNetIcon);
    case 3:
        return CommControllerIcon(true);
    case 4:
        return style->standardIcon(QStyle::SP_BrowserReload);
    case 5:
        return style->standardIcon(QStyle::SP_MessageBoxCritical);
    default:
        return entry.nIcon == 453 ? style->standardIcon(QStyle::SP_MessageBoxCritical) : CommControllerIcon(false);
    }
}

// Reads the stations remembered for the current user. A missing root key gives an empty list, and
// a subkey that cannot be opened is skipped. Entries without an IP address are left out, because
// the address is what the other methods compare stations by.
std::vector<CommListing> CommReadListing()
{
    std::vector<CommListing> stations;
    HKEY root = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kCommListingKey, 0, KEY_READ, &root) != ERROR_SUCCESS)
        return stations;
    for (DWORD i = 0;; ++i)
    {
        char name[64] = {};
        DWORD chars = sizeof(name);
        if (RegEnumKeyExA(root, i, name, &chars, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        HKEY key = nullptr;
        if (RegOpenKeyExA(root, name, 0, KEY_READ, &key) != ERROR_SUCCESS)
            continue;
        auto text = [key](const char* value)
        {
            char buffer[256] = {};
            DWORD size = sizeof(buffer) - 1;
            DWORD type = 0;
            if (RegQueryValueExA(key, value, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) != ERROR_SUCCESS)
                return CString();
            return CString(buffer);
        };
        auto number = [key](const char* value)
        {
            DWORD n = 0;
            DWORD size = sizeof(n);
            DWORD type = 0;
            if (RegQueryValueExA(key, value, nullptr, &type, reinterpret_cast<BYTE*>(&n), &size) != ERROR_SUCCESS)
                return 0;
            return static_cast<int>(n);
        };
        CommListing s;
        s.strKey = CString(name).Left(32);
        s.strIP = text("IPAddress").Left(32);
        // A value that is absent reads as 0, and 0 is replaced by the defaults of a station not
        // yet reached: kind 6 and icon 456.
        s.entry.nKind = number("LLType") ? number("LLType") : 6;
        s.entry.nIcon = number("LLIconResourceID") ? number("LLIconResourceID") : 456;
        // Blank lines are filled in here: the 10663 text stands for the name and the IP address
        // for the second line, so a remembered station always has something to show there.
        s.entry.strLine[0] = text("LLTopLine").IsEmpty() ? PdOnlineText(10663) : text("LLTopLine");
        s.entry.strLine[1] = text("LLBottomLine").IsEmpty() ? s.strIP : text("LLBottomLine");
        s.entry.strIP = s.strIP;
        RegCloseKey(key);
        if (!s.strIP.IsEmpty())
            stations.push_back(s);
    }
    RegCloseKey(root);
    return stations;
}

// Writes one station under its subkey. An empty keyName asks for a new subkey, and the name chosen
// is handed back through the reference; a name that is already set is overwritten in place.
// Registry failures end the write without a report.
void CommWriteListing(CString& keyName, const PdCommEntry& entry)
{
    HKEY root = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, kCommListingKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &root, nullptr) !=
        ERROR_SUCCESS)
        return;
    // Must be noted before keyName is filled in below, as it later decides whether the empty
    // "Description" is written. An existing description is thus left untouched.
    const bool fresh = keyName.IsEmpty();
    if (fresh)
    {
        // The lowest free "Listing%d".
        for (int n = 0;; ++n)
        {
            CString candidate;
            candidate.Format("Listing%d", n);
            HKEY probe = nullptr;
            // The first name that cannot be opened counts as free. With Listing0 and Listing2
            // present, the loop stops at Listing1 and fills the gap.
            if (RegOpenKeyExA(root, candidate.GetString(), 0, KEY_READ, &probe) != ERROR_SUCCESS)
            {
                keyName = candidate;
                break;
            }
            RegCloseKey(probe);
        }
    }
    HKEY key = nullptr;
    if (RegCreateKeyExA(root, keyName.GetString(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) ==
        ERROR_SUCCESS)
    {
        auto text = [key](const char* value, const CString& s)
        {
            // The length written includes the terminating zero, which a REG_SZ value is expected
            // to carry.
            RegSetValueExA(key, value, 0, REG_SZ, reinterpret_cast<const BYTE*>(s.GetString()),
                           static_cast<DWORD>(s.GetLength() + 1));
        };
        auto number = [key](const char* value, DWORD n)
        { RegSetValueExA(key, value, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&n), sizeof(n)); };
        if (fresh)
            text("Description", CString());
        text("IPAddress", entry.strIP);
        number("LLType", static_cast<DWORD>(entry.nKind));
        number("LLIconResourceID", static_cast<DWORD>(entry.nIcon));
        text("LLTopLine", entry.strLine[0]);
        text("LLBottomLine", entry.strLine[1]);
        RegCloseKey(key);
    }
    RegCloseKey(root);
}

} // namespace

// Searches the model text for each part in table order and takes the first hit, so the position of
// the part in the text does not matter. "CPU M3" gives 443, an unlisted text with "CPU" in it
// gives 444, and a text matching nothing gives 456.
LONG PdCommLinks::IconForModel(const CString& model)
{
    const std::pair<const char*, LONG> icons[] = {{"PDS K9", 437}, {"CPU L1", 437}, {"CPU L2", 438}, {"CPU L3", 439},
                                                  {"CPU L4", 440}, {"CPU M1", 441}, {"CPU M2", 442}, {"CPU M3", 443},
                                                  {"CPU M4", 444}, {"K8", 445},     {"TD", 446}};
    for (auto [part, icon] : icons)
        if (model.Find(part) >= 0)
            return icon;
    return model.Find("CPU") >= 0 ? 444 : 456;
}

// The counterpart of IconForModel for stations that report a type number instead of a usable text.
// Both use the same icon numbers, so a station keeps its icon whichever way it was found: type 2
// and "CPU L2" both give 438.
LONG PdCommLinks::IconForBasePlcType(LONG nType)
{
    switch (nType)
    {
    case 0:
    case 1:
        return 437;
    case 2:
        return 438;
    case 3:
        return 439;
    case 4:
        return 440;
    case 5:
        return 441;
    case 6:
        return 442;
    case 7:
        return 443;
    case 8:
        return 444;
    case 9:
        return 445;
    case 10:
    case 13:
        return 446;
    default:
        return 456;
    }
}

PdCommLinks::PdCommLinks(CWnd* pParent) : CDialog(133, pParent)
{
    m_selected.SetNetworkType(eCOMMZel_NETWORK_TYPE_Tarvic);
    m_selected.SetStationAddress(2);
    // The link is made when RunSearch calls this function, not when the dialog is built. The
    // search therefore uses the access point name as it is at that moment, even if the interface
    // was changed while the dialog was open.
    m_makeSearchLink = []
    {
        GUID host{};
        PRJ_GetCommZelHostGUID(host);
        CString name;
        PdOnline().GetAccessPointName(name);
        return PdMakeHostSearchLink(host, name);
    };
}

PdCommLinks::~PdCommLinks()
{
    // A search still held here is stopped before the members it may be working with are destroyed.
    if (m_pSearch)
        m_pSearch->Stop();
}

// Builds the controls and connects their signals. The TCP/IP and the serial controls share the
// same two groups and all exist at once; ShowParameters later shows the set that fits the access
// point. The ids must be set before GetDlgItemWidget looks the controls up for the connections
// below.
void PdCommLinks::CreateControls(QDialog* pDialog)
{
    auto* outer = new QHBoxLayout(pDialog);
    auto* left = new QVBoxLayout;
    auto* address = new QGroupBox(pDialog);
    ZelSetCtrlId(address, 2817);
    auto* ag = new QGridLayout(address);
    ag->addWidget(PdOnlineLabel(address, 1046), 0, 0);
    ag->addWidget(PdOnlineLabel(address, 1051), 0, 1);
    ag->addWidget(PdOnlineLabel(address, 1047), 1, 0);
    m_pCombo = new QComboBox(address);
    ZelSetCtrlId(m_pCombo, 2805);
    m_pCombo->setEditable(true);
    ag->addWidget(m_pCombo, 1, 1);
    m_pIP = new QLineEdit(address);
    ZelSetCtrlId(m_pIP, 3738);
    m_pIP->setInputMask(QString());
    // Wide enough for a whole dotted address.
    m_pIP->setMinimumWidth(m_pIP->fontMetrics().horizontalAdvance(QStringLiteral("255.255.255.255")) + 16);
    ag->addWidget(m_pIP, 2, 1);
    QPushButton* browse = PdOnlineButton(address, 3768);
    browse->setText(QStringLiteral("..."));
    ag->addWidget(browse, 2, 2);
    ag->addWidget(PdOnlineLabel(address, 1052), 3, 0);
    ag->addWidget(PdOnlineLabel(address, 1059), 3, 1);
    ag->addWidget(PdOnlineCheck(address, 2803), 4, 0, 1, 3);
    ag->addWidget(PdOnlineLabel(address, 3793), 5, 0);
    m_pTimeout = new QLineEdit(address);
    ZelSetCtrlId(m_pTimeout, 3794);
    ag->addWidget(m_pTimeout, 5, 1);
    left->addWidget(address);
    auto* params = new QGroupBox(pDialog);
    ZelSetCtrlId(params, 1042);
    auto* pg = new QGridLayout(params);
    const std::pair<int, int> rows[] = {{1044, 1049}, {1045, 1050}, {1054, 1056}, {1057, 1058},
                                        {1048, 1053}, {3741, 3742}, {3744, 3743}};
    int r = 0;
    for (auto [label, value] : rows)
    {
        pg->addWidget(PdOnlineLabel(params, label), r, 0);
        pg->addWidget(PdOnlineLabel(params, value), r, 1);
        ++r;
    }
    QCheckBox* masters = PdOnlineCheck(params, 2806);
    masters->setEnabled(false);
    pg->addWidget(masters, r++, 0, 1, 2);
    pg->addWidget(PdOnlineCheck(params, 2804), r++, 0, 1, 2);
    pg->addWidget(PdOnlineButton(params, 3), r++, 0, 1, 2);
    left->addWidget(params);
    outer->addLayout(left);
    auto* right = new QVBoxLayout;
    m_pList = new QListWidget(pDialog);
    ZelSetCtrlId(m_pList, 1055);
    m_pList->setMinimumSize(280, 300);
    // Long lines (a failed search's reason) wrap within the list's width instead of running
    // off its edge.
    m_pList->setWordWrap(true);
    m_pList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    right->addWidget(m_pList, 1);
    auto* buttons = new QDialogButtonBox(pDialog);
    QPushButton* ok = buttons->addButton(QString(), QDialogButtonBox::AcceptRole);
    ZelSetCtrlId(ok, IDOK);
    ok->setDefault(true);
    ZelSetCtrlId(buttons->addButton(QString(), QDialogButtonBox::RejectRole), IDCANCEL);
    right->addWidget(buttons);
    outer->addLayout(right, 1);

    // This signal also fires when code changes the current row, so every setCurrentRow call in
    // this class passes through OnListSelection if the row really changes.
    QObject::connect(m_pList, &QListWidget::currentRowChanged, pDialog,
                     [this](int row) { ZelGuard([this, row] { OnListSelection(row); }); });
    QObject::connect(m_pList, &QListWidget::itemDoubleClicked, pDialog,
                     [this](QListWidgetItem* item)
                     { ZelGuard([this, item] { OnListDoubleClick(m_pList->row(item)); }); });
    // The signals activated, textEdited and clicked come from the user only. Filling the combo box
    // or calling setChecked from code therefore does not run these handlers, which keeps the list
    // and the combo box from setting each other off.
    QObject::connect(m_pCombo, qOverload<int>(&QComboBox::activated), pDialog, [this](int) { OnComboSelection(); });
    QObject::connect(m_pCombo->lineEdit(), &QLineEdit::textEdited, pDialog, [this](const QString&) { OnComboEdit(); });
    QObject::connect(qobject_cast<QCheckBox*>(GetDlgItemWidget(2804)), &QCheckBox::clicked, pDialog,
                     [this](bool on) { ZelGuard([this, on] { OnSearchAllBaudRates(on); }); });
    QObject::connect(qobject_cast<QCheckBox*>(GetDlgItemWidget(2803)), &QCheckBox::clicked, pDialog,
                     [](bool on) { PdWriteOnlineOption("CommSaveSettings", on ? 1 : 0); });
    QObject::connect(qobject_cast<QPushButton*>(GetDlgItemWidget(3)), &QPushButton::clicked, pDialog,
                     [this]
                     {
                         ZelGuard(
                             [this]
                             {
                                 PdOnline().RunDvPCInterface();
                                 ShowParameters();
                                 FillList(FALSE);
                             });
                     });
    QObject::connect(browse, &QPushButton::clicked, pDialog,
                     [this]
                     {
                         ZelGuard(
                             [this]
                             {
                                 PdNetworkInfo chosen;
                                 if (PdOnline().ShowIPAddressBrowser(chosen) < 0)
                                     return;
                                 m_pIP->setText(chosen.GetIPAddress() ? ZelQString(chosen.GetIPAddressText())
                                                                      : QString());
                                 FillList(FALSE);
                             });
                     });
    // RunSearch names this window to the search. When the message arrives, the stations waiting in
    // the search go into the list, even while the progress dialog is still open.
    OnMessage(WM_PD_SEARCH_RECORDS,
              [this](WPARAM, LPARAM)
              {
                  TakeFoundStations();
                  return LRESULT(0);
              });
}

// The address must be known before the list is filled, because FillList marks the station whose
// address equals m_nComboAddress. If no remote address can be read, the dialog starts with Tarvic
// station 2, the same default as in the constructor.
BOOL PdCommLinks::OnInitDialog()
{
    CDialog::OnInitDialog();
    PdOnlineServices& online = PdOnline();
    PdSetCaption(*this, 10650);
    PdSetItemTextId(*this, IDOK, 4730);
    PdSetItemTextId(*this, IDCANCEL, 4731);
    PdSetItemTextId(*this, 3, 12531);
    PdNetworkInfo remote;
    if (online.GetRemoteAddress(remote) < 0)
    {
        remote = PdNetworkInfo();
        remote.SetNetworkType(eCOMMZel_NETWORK_TYPE_Tarvic);
        remote.SetStationAddress(2);
    }
    m_selected = remote;
    // The address the dialog opened with. OnOK compares the selection with it to decide whether an
    // authorization has to be given up.
    m_reference = remote;
    m_nComboAddress = static_cast<int>(remote.GetStationAddress());
    AddComboAddress(m_nComboAddress);
    SelectComboAddress(m_nComboAddress);
    if (remote.GetIPAddress())
        m_pIP->setText(ZelQString(remote.GetIPAddressText()));
    ShowParameters();
    FillList(FALSE);
    qobject_cast<QCheckBox*>(GetDlgItemWidget(2803))->setChecked(PdReadOnlineOption("CommSaveSettings", 1) != 0);
    // ShowParameters has already disabled this box for device types without the search, and the
    // remembered tick must not come back on them.
    if (PdIsItemEnabled(*this, 2804))
        qobject_cast<QCheckBox*>(GetDlgItemWidget(2804))->setChecked(g_bCommSearchAllBaud != 0);
    return TRUE;
}

// Reads the access point again and brings the parameter fields, their visibility and the
// remembered copy in line with it. Callers run it before FillList, since it may drop the cached
// stations that FillList would otherwise list. If the access point cannot be read, the error is
// reported and the fields and both copies stay as they were.
void PdCommLinks::ShowParameters()
{
    PdOnlineServices& online = PdOnline();
    sCOMMZel_AP_DATA fresh{};
    if (const LONG status = online.GetAccessPointData(fresh); status < 0)
    {
        online.ReportError(10650, status);
        if (QWidget* cancel = GetDlgItemWidget(IDCANCEL))
            cancel->setFocus();
        return;
    }
    const LONG oldType = g_commAccessCopy.m_eDeviceType;
    const LONG newType = fresh.m_eDeviceType;
    // These three changes of type, 14 to 1, 16 to 2 and 17 to 11, keep the cached stations, even
    // if the baud rate differs as well. For every other pair a new type or a new rate clears the
    // cache.
    const bool plainCounterpart =
        (oldType == 14 && newType == 1) || (oldType == 16 && newType == 2) || (oldType == 17 && newType == 11);
    if ((fresh.m_eBaudRate != g_commAccessCopy.m_eBaudRate || oldType != newType) && !plainCounterpart)
        online.ClearDeviceIdentitiesCache();
    if (newType == 12)
        online.SetAccessPointByName(CString(fresh.m_szName));
    g_commAccessCopy = fresh;
    m_access = fresh;
    const BOOL tcp = IsTcpIpMode();
    const std::pair<int, LONG> labels[] = {{2817, 12517}, {1047, 10659}, {1052, 12518}, {2803, 10676},
                                           {1044, 10656}, {2804, 19501}, {2806, 19502}, {1046, tcp ? 12525 : 12532},
                                           {1042, 10654}, {1045, 10671}, {1054, 10672}, {1057, 10673},
                                           {1048, 10674}};
    for (auto [id, text] : labels)
        PdSetItemTextId(*this, id, text);
    // The two id lists are shown in opposition: what is hidden for TCP/IP in this loop is matched
    // by what the next loop shows, and the other way round.
    for (int id : {2805, 1042, 1045, 1050, 1054, 1056, 1057, 1058, 1060, 2806, 1048, 1061, 1053, 2804, 1044, 1049})
        PdShowItem(*this, id, !tcp);
    for (int id : {3738, 3768, 3741, 3742, 3744, 3743, 3745, 3793, 3795, 3796, 3794})
        PdShowItem(*this, id, tcp);
    const CString device = CommFixed(fresh.m_szDeviceName, sizeof(fresh.m_szDeviceName));
    if (tcp)
    {
        char host[256] = {};
        PdSetItemText(*this, 1051, gethostname(host, sizeof(host) - 1) == 0 ? CString(host) : PdOnlineText(12526));
        PdSetItemText(*this, 3742, device);
        PdSetItemText(*this, 3743, "TCP/IP");
        // The access point holds milliseconds and the field shows whole seconds: 5000 becomes 5. A
        // result outside 1 to 60 is shown as 1, so both 500 and 90000 end up as 1.
        int seconds = fresh.m_sTimeouts.RCV_TCPIP_TIMEOUT / 1000;
        if (seconds < 1 || seconds > 60)
            seconds = 1;
        m_pTimeout->setText(QString::number(seconds));
        const std::pair<int, LONG> groups[] = {{1042, 10654}, {3741, 10657}, {3744, 12527}, {3793, 12528}};
        for (auto [id, text] : groups)
            PdSetItemTextId(*this, id, text);
        return;
    }
    CString interfaceText = device;
    CString protocol;
    // The device name may carry its protocol in brackets, and the last pair counts.
    // "Cable(Tarvic)" gives the interface "Cable" and the protocol "Tarvic". Without an opening
    // bracket the name stays whole and the protocol number supplies the text.
    const int open = device.ReverseFind('(');
    const int close = device.ReverseFind(')');
    if (open >= 0)
    {
        interfaceText = device.Left(open);
        if (close > open)
            protocol = device.Mid(open + 1, close - open - 1);
    }
    else if (fresh.m_eProtocol == 1 || fresh.m_eProtocol == 4)
    {
        protocol = "Tarvic";
    }
    else if (fresh.m_eProtocol == 2)
    {
        protocol = "Sulvic";
    }
    if (newType != 2 && newType != 3 && newType != 16)
    {
        // Port 255 has a text of its own, a positive port shows its number, such as "(COM 3)", and
        // port 0 adds nothing. Types 2, 3 and 16 never show a port.
        if (fresh.m_nComPort == 255)
            interfaceText += PdFormatText("(%s)", PdOnlineText(13973));
        else if (fresh.m_nComPort > 0)
            interfaceText += PdFormatInt("(COM %d)", fresh.m_nComPort);
    }
    PdSetItemText(*this, 1049, interfaceText);
    const BOOL remote = newType == 6;
    PdSetItemText(*this, 1050, remote ? CString() : protocol);
    PdSetItemText(*this, 1053, CommBaudText(fresh.m_eBaudRate));
    PdSetItemText(*this, 1051, remote ? CString() : PdFormatInt("%d", fresh.m_nLocalAddr));
    PdSetItemText(*this, 1056, remote || newType == 0 ? CString() : PdOnlineText(fresh.m_b11bit ? 10670 : 10669));
    PdSetItemText(*this, 1058, !remote && fresh.m_nHSA > 0 ? PdFormatInt("%d", fresh.m_nHSA) : CString());
    qobject_cast<QCheckBox*>(GetDlgItemWidget(2806))->setChecked(fresh.m_bMastersAllowed != 0);
    auto* all = qobject_cast<QCheckBox*>(GetDlgItemWidget(2804));
    // This set differs from the one for hideRate below. Type 3 has the box visible but disabled,
    // while types 2 and 11 have it hidden without resetting the remembered choice in
    // g_bCommSearchAllBaud.
    const bool noAllBaud = newType == 3 || newType == 5 || newType == 6 || newType == 16 || newType == 17;
    all->setEnabled(!noAllBaud);
    if (noAllBaud)
    {
        all->setChecked(false);
        g_bCommSearchAllBaud = FALSE;
    }
    const bool hideRate =
        newType == 2 || newType == 11 || newType == 16 || newType == 17 || newType == 5 || newType == 6;
    for (int id : {1048, 1053, 2804})
        PdShowItem(*this, id, !hideRate);
    // FillList and OnOK read the tick without asking whether the box is visible, so a hidden box
    // must not stay ticked.
    if (hideRate)
        all->setChecked(false);
}

// Appends the entry to m_entries and to the list widget together. The row number serves as the
// index into m_entries everywhere, so neither may be added to, sorted or cleared without the
// other.
int PdCommLinks::AddEntry(const PdCommEntry& entry, BOOL bSelect)
{
    m_entries.push_back(entry);
    // The first line names the entry; a title and its value ("Address:" and "2") share the
    // second line.
    QString text = ZelQString(entry.strLine[0]);
    // For the lines "CPU L2", "Address:" and "2" the item reads "CPU L2", then "Address: 2" on the
    // line below. Empty lines leave no blank row behind.
    QString second = ZelQString(entry.strLine[1]);
    if (!entry.strLine[2].IsEmpty())
        second += (second.isEmpty() ? QString() : QStringLiteral(" ")) + ZelQString(entry.strLine[2]);
    if (!second.isEmpty())
        text += QLatin1Char('\n') + second;
    if (!entry.strLine[3].IsEmpty())
        text += QLatin1Char('\n') + ZelQString(entry.strLine[3]);
    auto* item = new QListWidgetItem(CommEntryIcon(m_pList, entry), text, m_pList);
    item->setToolTip(text);
    item->setData(Qt::UserRole, static_cast<int>(entry.nIcon));
    const int row = static_cast<int>(m_entries.size()) - 1;
    // The row is only noted here and becomes current at the end of FillList. If several entries
    // ask to be selected, the last one wins.
    if (bSelect)
        m_nWantedRow = row;
    return row;
}

// Kind 4 makes a double click on this entry start a search, through FillList(TRUE).
void PdCommLinks::AddRefreshEntry()
{
    PdCommEntry refresh;
    refresh.nKind = 4;
    refresh.nIcon = 454;
    refresh.strLine[0] = PdOnlineText(10661);
    refresh.strLine[1] = PdOnlineText(10662);
    AddEntry(refresh);
}

// Shows why nothing can be listed, under the same invitation as the refresh entry. Kind 5 is
// handled like kind 4 on a double click, so the user can search again from here.
void PdCommLinks::AddErrorEntry(LONG nCode)
{
    PdCommEntry error;
    error.nKind = 5;
    error.nIcon = 453;
    error.strLine[0] =
        PdOnlineText(10661) + " " + PdOnlineText(10662) + "\n\n" + PdOnlineText(10667) + PdOnlineText(nCode);
    AddEntry(error);
}

void PdCommLinks::AddComboAddress(int nAddress)
{
    // The address is stored as item data as well as text. The data keeps duplicates out here and
    // is what OnComboSelection reads back.
    if (m_pCombo->findData(nAddress) < 0)
        m_pCombo->addItem(QString::number(nAddress), nAddress);
}

void PdCommLinks::SelectComboAddress(int nAddress)
{
    const int index = m_pCombo->findData(nAddress);
    // An address missing from the box appears as edited text. Setting it this way does not emit
    // textEdited, so OnComboEdit does not run and the selection is left alone.
    if (index >= 0)
        m_pCombo->setCurrentIndex(index);
    else
        m_pCombo->setEditText(QString::number(nAddress));
}

// Turns one found station into a list entry. Records of type 13 come from the Ethernet search and
// are also remembered in the registry; the others are listed by station address. It serves both a
// running search, through TakeFoundStations, and the stations FillList gets from
// GetDeviceIdentities.
void PdCommLinks::AddStation(const sCOMMZel_DEVICE_LIFE_LIST& station, BOOL bAllBaud)
{
    if (station.m_eLifeListType == 13)
    {
        PdCommEntry entry;
        entry.strLine[0] = CommFixed(station.m_sEthernetInfo.m_szItem, sizeof(station.m_sEthernetInfo.m_szItem));
        entry.strIP = CommFixed(station.m_sEthernetInfo.m_szIPAddress, sizeof(station.m_sEthernetInfo.m_szIPAddress));
        entry.strLine[1] = entry.strIP;
        // A station with a failed result is still listed, but as kind 6, so double-clicking it
        // does nothing. The name it sent is replaced by a text, and type 12 picks the text and
        // icon for a station that is not present.
        if (station.m_hrResult < 0)
        {
            entry.nKind = 6;
            const bool notPresent = station.m_eBasePLCType == 12;
            entry.strLine[0] = PdOnlineText(notPresent ? 14905 : 10663);
            entry.nIcon = notPresent ? 453 : 456;
        }
        else
        {
            entry.nKind = 3;
            entry.nIcon = IconForModel(entry.strLine[0]);
        }
        CString key;
        // A station already remembered under this IP address is written back to its own subkey. If
        // none matches, the key stays empty and CommWriteListing picks a free one.
        for (const CommListing& s : CommReadListing())
            if (s.strIP == entry.strIP)
                key = s.strKey;
        CommWriteListing(key, entry);
        AddEntry(entry, entry.strIP == m_strSearchIP);
        return;
    }
    const CString model = CommFixed(station.m_aszDeviceType, sizeof(station.m_aszDeviceType));
    // Only noted here, as this may run in the middle of a search. FillList shows the message once,
    // after the list is complete, however many such stations were found.
    if (station.m_eStationType != 0 && bAllBaud)
        m_bMastersFound = TRUE;
    CString upperUnknown = PdOnlineText(10663);
    upperUnknown.MakeUpper();
    // Stations whose model equals the 10663 text in capitals, or contains "TD", are not offered in
    // the address box. They still get an entry in the list.
    if (model != upperUnknown && model.Find("TD") < 0)
        AddComboAddress(station.m_nDeviceAddr);
    PdCommEntry entry;
    entry.nKind = 3;
    entry.nKey = station.m_nDeviceAddr;
    entry.nBaudRate = station.m_nDeviceBaudRate;
    entry.nIcon = IconForBasePlcType(station.m_eBasePLCType);
    entry.strLine[0] = model;
    entry.strLine[1] = PdOnlineText(10664);
    // When all rates are searched, the rate follows the address, as in "2, " and the rate's text;
    // otherwise the address stands alone.
    entry.strLine[2] = bAllBaud ? PdFormatInt("%d, ", station.m_nDeviceAddr) + CommBaudText(station.m_nDeviceBaudRate)
                                : PdFormatInt("%d", station.m_nDeviceAddr);
    AddEntry(entry, station.m_nDeviceAddr == m_nComboAddress);
}

// Runs one search behind a modal progress dialog and returns its outcome. E_FAIL tells the callers
// that no search took place, and they then fall back to the stations already known. Stations reach
// the list during the run, so callers compare the size of m_entries before and after.
HRESULT PdCommLinks::RunSearch(BOOL bEthernet)
{
    PdOnlineServices& online = PdOnline();
    m_nFound = 0;
    if (bEthernet)
        m_pSearch = std::make_unique<CEthernetLifeListThread>(m_makeSearchLink());
    else
        m_pSearch = std::make_unique<CLifeListThread>(m_makeSearchLink(), FALSE);
    // The options and the receiving window are set before Start, so the search has them from its
    // first step.
    m_pSearch->SetSearchAllBaudRates(bEthernet ? 0 : m_bAllBaudSearch);
    m_pSearch->SetNewDeviceList(1);
    m_pSearch->SetStationWindow(GetSafeHwnd());
    if (!m_pSearch->Start() || online.Advise(GetSafeHwnd()) < 0)
    {
        m_pSearch.reset();
        return E_FAIL;
    }
    CLifeListCancelDlg progress(*m_pSearch, bEthernet, this);
    const INT_PTR ended = progress.DoModal();
    // Cancel joins the worker: nothing of the search runs on once the dialog has gone.
    m_pSearch->Stop();
    // Takes what came in after the last message was handled. It has to follow Stop, when no more
    // stations can arrive, and precede the count and the reset.
    TakeFoundStations();
    const int count = m_pSearch->GetDeviceCount();
    HRESULT result = m_pSearch->GetResult();
    // Cancelling is not a failure if something was found: one station taken before the cancel is
    // enough for S_OK. With none, the result is the timeout code.
    if (ended != IDOK)
        result = (count > 0 || m_nFound > 0) ? S_OK : PD_ONLINE_TIMEOUT;
    online.UnAdvise(GetSafeHwnd());
    // Once the search is gone, a message still waiting in the queue finds m_pSearch null in
    // TakeFoundStations and does nothing.
    m_pSearch.reset();
    m_hrLastSearch = result;
    return result;
}

// Empties the search's store completely on each call, so one message can deliver several stations
// and a later message may find none. It is called both by the message handler and at the end of
// RunSearch; a station taken by one is not seen by the other.
void PdCommLinks::TakeFoundStations()
{
    if (!m_pSearch)
        return;
    sCOMMZel_DEVICE_LIFE_LIST station{};
    while (m_pSearch->TakeStation(station))
    {
        ++m_nFound;
        AddStation(station, m_bAllBaudSearch);
    }
}

CString PdCommLinks::IPText() const
{
    const QString text = m_pIP->text().trimmed();
    return text == QLatin1String("0.0.0.0") ? CString() : ZelCString(text);
}

// With bSearch it lists what the network search finds. Without it, or when the search could not
// start, it lists the remembered stations together with the address typed in the field.
void PdCommLinks::FillTcpIpList(BOOL bSearch)
{
    if (bSearch)
    {
        // Set before the search starts, because AddStation compares every arriving station with it
        // to choose the row to select.
        m_strSearchIP = IPText();
        const size_t before = m_entries.size();
        const HRESULT result = RunSearch(TRUE);
        if (result != E_FAIL)
        {
            // The entries for this PC and the modem line are already in the list, so only growth
            // since this point shows that the search found something.
            if (m_entries.size() == before)
            {
                if (result == S_OK || FAILED(result))
                    AddErrorEntry(FAILED(result) ? result : kCommNoTcpIpStation);
            }
            else
            {
                AddRefreshEntry();
            }
            return;
        }
    }
    std::vector<CommListing> stations = CommReadListing();
    const CString ip = IPText();
    if (!ip.IsEmpty() &&
        std::none_of(stations.begin(), stations.end(), [&](const CommListing& s) { return s.strIP == ip; }))
    {
        CommListing added;
        added.strIP = ip;
        added.entry.nKind = 6;
        added.entry.nIcon = 456;
        added.entry.strLine[0] = PdOnlineText(10663);
        added.entry.strLine[1] = ip;
        added.entry.strIP = ip;
        stations.push_back(added);
    }
    std::sort(stations.begin(), stations.end(),
              [](const CommListing& a, const CommListing& b) { return a.strIP.CompareNoCase(b.strIP) < 0; });
    for (CommListing& s : stations)
    {
        CommWriteListing(s.strKey, s.entry);
        AddEntry(s.entry, s.strIP == ip);
    }
    if (!stations.empty() || !bSearch)
        AddRefreshEntry();
    else
        AddErrorEntry(kCommNoTcpIpStation);
}

// Rebuilds the whole list: first this PC, then the modem line for the types that have one, then
// the stations, and last a refresh or error entry. With bSearch it runs a search; otherwise it
// uses the stations already known. The current row is set only at the end, when every entry is in
// place.
void PdCommLinks::FillList(BOOL bSearch)
{
    PdOnlineServices& online = PdOnline();
    online.GetAccessPointData(m_access);
    m_entries.clear();
    // Clearing the widget can report row -1 to OnListSelection, which ignores it, so the chosen
    // address survives the rebuild.
    m_pList->clear();
    m_nWantedRow = -1;
    m_bMastersFound = FALSE;
    const LONG type = m_access.m_eDeviceType;
    PdCommEntry local;
    local.nKind = 1;
    local.nIcon = type == 1 || type == 4 || type == 14 || type == 15 ? 451 : type == 13 ? 618 : 448;
    local.strLine[0] = type == 15 ? CString("PC/Tarvic Cable(Tarvic)")
                                  : CommFixed(m_access.m_szDeviceName, sizeof(m_access.m_szDeviceName));
    const bool modem = type == 2 || type == 11 || type == 16 || type == 17;
    if (IsTcpIpMode())
    {
        char host[256] = {};
        gethostname(host, sizeof(host) - 1);
        local.strLine[1] = PdOnlineText(12525) + " " + CString(host);
    }
    else if (!modem)
    {
        local.strLine[1] = PdOnlineText(10664) + PdFormatInt(" %d", m_access.m_nLocalAddr);
    }
    const PdModemLine book = modem || type == 9 || type == 10 ? online.GetModemLine() : PdModemLine();
    if (modem && !IsTcpIpMode())
        local.strLine[1] = book.strLineName.IsEmpty() ? PdOnlineText(13609) : book.strLineName;
    AddEntry(local);
    if (modem || type == 9 || type == 10)
    {
        int connected = 0;
        online.IsModemConnected(connected);
        PdCommEntry line;
        line.nKind = 2;
        line.nIcon = 449;
        line.strLine[0] = PdOnlineText(connected ? 10666 : 10665);
        line.strLine[1] = PdOnlineText(12515);
        line.strLine[2] = connected ? book.strDialedNumber : book.strPhoneNumber;
        // The access-point copy dials the phone book's number.
        const CString number =
            book.strPhoneNumber.Left(static_cast<int>(sizeof(m_access.m_sModemConnection.m_szPhoneNumber)) - 1);
        std::memset(m_access.m_sModemConnection.m_szPhoneNumber, 0,
                    sizeof(m_access.m_sModemConnection.m_szPhoneNumber));
        std::memcpy(m_access.m_sModemConnection.m_szPhoneNumber, number.GetString(),
                    static_cast<size_t>(number.GetLength()));
        AddEntry(line);
    }
    if (IsTcpIpMode())
    {
        FillTcpIpList(bSearch);
    }
    else
    {
        // Taken once before the search, so that all stations of this fill are shown in the same
        // form.
        m_bAllBaudSearch = qobject_cast<QCheckBox*>(GetDlgItemWidget(2804))->isChecked();
        bool searched = false;
        if (bSearch)
        {
            const size_t before = m_entries.size();
            const HRESULT result = RunSearch(FALSE);
            if (result != E_FAIL)
            {
                searched = true;
                if (FAILED(result))
                {
                    m_pCombo->clear();
                    m_pCombo->addItem(QStringLiteral("2"), 2);
                    m_selected.SetNetworkType(eCOMMZel_NETWORK_TYPE_Tarvic);
                    m_selected.SetStationAddress(2);
                    m_reference = m_selected;
                    AddErrorEntry(result);
                }
                else if (m_entries.size() == before)
                {
                    AddErrorEntry(kCommNothingFound);
                }
                else
                {
                    AddComboAddress(m_nComboAddress);
                    AddRefreshEntry();
                }
            }
        }
        if (!searched)
        {
            std::vector<sCOMMZel_DEVICE_LIFE_LIST> stations;
            // Reached for a plain fill and also when RunSearch could not start. The status is
            // looked at after the stations, so stations that were delivered are listed even if an
            // error entry follows them.
            const LONG status = online.GetDeviceIdentities(m_bAllBaudSearch, bSearch, stations);
            if (!stations.empty())
            {
                m_pCombo->clear();
                bool mixed = false;
                // One station whose rate differs from the first one's is enough to make the list
                // mixed. The box is then ticked and the flag set before AddStation runs, so that
                // each entry shows its rate. The tick set by code does not reach
                // OnSearchAllBaudRates.
                for (const auto& s : stations)
                    mixed = mixed || s.m_nDeviceBaudRate != stations[0].m_nDeviceBaudRate;
                if (mixed)
                {
                    qobject_cast<QCheckBox*>(GetDlgItemWidget(2804))->setChecked(true);
                    m_bAllBaudSearch = TRUE;
                }
                AddComboAddress(m_nComboAddress);
                for (const auto& s : stations)
                    AddStation(s, m_bAllBaudSearch);
            }
            if (status < 0)
                AddErrorEntry(status);
            else if (bSearch && stations.empty())
                AddErrorEntry(kCommNothingFound);
            else
                AddRefreshEntry();
        }
        // The cable learns the network's rate when the search or the fill opens it: after a
        // search, and whenever the rate changed, the parameters show the access point as it is now.
        sCOMMZel_AP_DATA now{};
        if (online.GetAccessPointData(now) >= 0 && (searched || now.m_eBaudRate != m_access.m_eBaudRate))
        {
            // ShowParameters replaces m_access with a fresh reading, which would lose the phone
            // number copied in above. It is kept aside and put back afterwards.
            const sCOMMZel_MODEM_CONNECTION dialled = m_access.m_sModemConnection;
            // Updating the remembered copy first makes ShowParameters see no change of rate.
            // Otherwise it would clear the cache of the stations that have just been found.
            g_commAccessCopy = now;
            ShowParameters();
            m_access.m_sModemConnection = dialled;
        }
        if (m_bMastersFound)
        {
            AfxMessageBox(PdOnlineText(10679), MB_OK | MB_ICONINFORMATION, PdOnlineText(10650));
            qobject_cast<QCheckBox*>(GetDlgItemWidget(2804))->setChecked(false);
        }
        SelectComboAddress(m_nComboAddress);
    }
    if (m_nWantedRow >= 0)
    {
        m_pList->setCurrentRow(m_nWantedRow);
        PdSetItemText(*this, 1059, m_entries[static_cast<size_t>(m_nWantedRow)].strLine[0]);
    }
    else
    {
        m_pList->setCurrentRow(-1);
        PdSetItemText(*this, 1059, CString());
    }
}

// Carries the selected station over to the address controls, without contacting it. Only reached
// stations count, and for TCP/IP also those of kind 6, whose address is known; rows for this PC,
// the modem, refresh and errors change nothing. It must not refill the list, as it holds a
// reference into m_entries.
void PdCommLinks::OnListSelection(int nRow)
{
    if (nRow < 0 || nRow >= static_cast<int>(m_entries.size()))
        return;
    const PdCommEntry& entry = m_entries[static_cast<size_t>(nRow)];
    if (entry.nKind != 3 && !(entry.nKind == 6 && IsTcpIpMode()))
        return;
    if (IsTcpIpMode())
    {
        m_pIP->setText(ZelQString(entry.strIP));
    }
    else
    {
        m_selected.SetNetworkType(eCOMMZel_NETWORK_TYPE_Tarvic);
        m_selected.SetStationAddress(entry.nKey);
        m_nSelectedBaud = entry.nBaudRate;
        m_nComboAddress = entry.nKey;
        AddComboAddress(entry.nKey);
        SelectComboAddress(entry.nKey);
    }
    PdSetItemText(*this, 1059, entry.strLine[0]);
}

void PdCommLinks::SelectFirstStation()
{
    m_pList->setFocus();
    if (m_pList->count() > 0)
        m_pList->setCurrentRow(0);
    // Called directly because setCurrentRow emits no signal when the row is already current.
    OnListSelection(m_pList->currentRow());
}

void PdCommLinks::SelectLastStation()
{
    m_pList->setFocus();
    if (m_pList->count() > 0)
        m_pList->setCurrentRow(m_pList->count() - 1);
    OnListSelection(m_pList->currentRow());
}

// Keys 1 to 5 act like a double click on the current row. They count as handled even if no row is
// current, in which case OnListDoubleClick returns at once.
BOOL PdCommLinks::OnStationListKey(int nKey)
{
    if (nKey < 1 || nKey > 5)
        return FALSE;
    OnListDoubleClick(m_pList->currentRow());
    return TRUE;
}

// Makes the picked address the selection and looks for its station in the list. If none is listed,
// the list loses its current row but the address stays selected, so a station that was never found
// can still be chosen.
void PdCommLinks::OnComboSelection()
{
    const int address = m_pCombo->currentData().toInt();
    m_selected.SetNetworkType(eCOMMZel_NETWORK_TYPE_Tarvic);
    m_selected.SetStationAddress(address);
    m_nComboAddress = address;
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].nKind == 3 && m_entries[i].nKey == address)
        {
            m_pList->setCurrentRow(static_cast<int>(i));
            m_nSelectedBaud = m_entries[i].nBaudRate;
            PdSetItemText(*this, 1059, m_entries[i].strLine[0]);
            return;
        }
    m_pList->setCurrentRow(-1);
}

void PdCommLinks::OnComboEdit()
{
    // Runs at each keystroke: typing "12" selects address 1 and then 12. Text that is not a number
    // gives 0.
    const int address = m_pCombo->currentText().toInt();
    m_selected.SetNetworkType(eCOMMZel_NETWORK_TYPE_Tarvic);
    m_selected.SetStationAddress(address);
    m_nComboAddress = address;
}

void PdCommLinks::OnSearchAllBaudRates(BOOL bChecked)
{
    g_bCommSearchAllBaud = bChecked;
    if (bChecked)
        return;
    // Unticking has to drop the cached stations before the refill. If they had mixed rates,
    // FillList would find them again and tick the box anew.
    PdOnline().ClearDeviceIdentitiesCache();
    FillList(FALSE);
}

// Switches the access point to the rate of a station found at another rate. Nothing happens for a
// negative rate, for the rate already set, or for types 2, 10 and 11. Callers get no status back;
// a failure is reported here.
void PdCommLinks::ApplyBaudRate(LONG nBaudRate)
{
    const LONG type = m_access.m_eDeviceType;
    if (nBaudRate < 0 || nBaudRate == m_access.m_eBaudRate || type == 2 || type == 10 || type == 11)
        return;
    sCOMMZel_AP_DATA change{};
    std::memcpy(change.m_szName, m_access.m_szName, sizeof(change.m_szName));
    change.m_eBaudRate = static_cast<eCOMMZel_BAUDRATES>(nBaudRate);
    PdOnlineServices& online = PdOnline();
    if (const LONG status = online.SetAccessPoint(change); status < 0)
    {
        online.ReportError(10650, status);
        return;
    }
    if (online.GetAccessPointData(m_access) >= 0)
    {
        // The copy is updated before ShowParameters compares against it, so a change of rate made
        // by this dialog does not clear the cached stations.
        g_commAccessCopy = m_access;
        ShowParameters();
    }
}

void PdCommLinks::OnListDoubleClick(int nRow)
{
    if (nRow < 0 || nRow >= static_cast<int>(m_entries.size()))
        return;
    PdOnlineServices& online = PdOnline();
    // A copy, not a reference: several cases below call FillList, which clears m_entries and would
    // leave a reference dangling.
    const PdCommEntry entry = m_entries[static_cast<size_t>(nRow)];
    switch (entry.nKind)
    {
    case 1:
        online.RunDvPCInterface();
        // ShowParameters comes first because the interface may have changed. It clears the cached
        // stations if the type or rate is new, and FillList then asks for them again.
        ShowParameters();
        FillList(FALSE);
        break;
    case 2:
    {
        int connected = 0;
        online.IsModemConnected(connected);
        // The same entry connects and disconnects, depending on the state just read. The list is
        // refilled in either case and even after a failure, so that its text shows the state the
        // line is really in.
        const LONG status = connected ? online.ModemDisconnect(GetSafeHwnd()) : online.ModemConnect(GetSafeHwnd());
        if (status < 0)
            online.ReportError(10650, status);
        if (connected)
            online.ClearDeviceIdentitiesCache();
        ShowParameters();
        FillList(FALSE);
        break;
    }
    case 3:
    {
        PdNetworkInfo target;
        if (IsTcpIpMode())
        {
            m_pIP->setText(ZelQString(entry.strIP));
            target.SetIPAddress(inet_addr(entry.strIP.GetString()));
        }
        else
        {
            m_nSelectedBaud = entry.nBaudRate;
            // The rate has to fit before the station is addressed, because the mode query and the
            // information dialog below talk to it.
            ApplyBaudRate(entry.nBaudRate);
            target.SetNetworkType(eCOMMZel_NETWORK_TYPE_Tarvic);
            target.SetStationAddress(entry.nKey);
        }
        PdNetworkInfo previous;
        online.GetRemoteAddress(previous);
        online.SetRemoteAddress(target);
        unsigned short mode = 0;
        if (const LONG status = online.GetOpMode(mode); status < 0)
            online.ReportError(10650, status);
        CDialogInformation information(target, this);
        information.DoModal();
        m_pList->setCurrentRow(nRow);
        break;
    }
    case 4:
    case 5:
    {
        const LONG type = m_access.m_eDeviceType;
        // Starts as connected, so the check below passes for types that use no modem. For the five
        // modem types the real state replaces it, and without a connection no search is started.
        int connected = 1;
        if (type == 2 || type == 10 || type == 11 || type == 16 || type == 17)
            online.IsModemConnected(connected);
        if (!connected)
        {
            online.ReportError(10650, 375);
            break;
        }
        FillList(TRUE);
        break;
    }
    default:
        break;
    }
}

// Takes over the selection in fixed steps: give up the old authorization, set the access point and
// the address, adjust the rate, then store the address if asked. Each later step depends on
// status, so a failure skips the rest. The failure is reported, and the dialog closes all the
// same.
void PdCommLinks::OnOK()
{
    PdOnlineServices& online = PdOnline();
    {
        // The inner block ends before CDialog::OnOK, so the wait cursor is gone by the time the
        // dialog closes.
        CWaitCursor wait;
        const BOOL save = qobject_cast<QCheckBox*>(GetDlgItemWidget(2803))->isChecked();
        if (!(m_selected == m_reference))
        {
            // The old address is set once more so that DeAuthorize applies to the station the
            // dialog opened with, not to one visited by double click in the meantime.
            online.SetRemoteAddress(m_reference);
            int authorized = 0;
            if (online.IsAuthorized(authorized) >= 0 && authorized)
                online.DeAuthorize();
        }
        LONG status = 0;
        if (IsTcpIpMode())
        {
            m_selected.Reset();
            const CString ip = IPText();
            const in_addr_t address = ip.IsEmpty() ? INADDR_NONE : inet_addr(ip.GetString());
            if (address != INADDR_NONE && address != 0)
                m_selected.SetIPAddress(address);
            m_selected.SetNetworkType(eCOMMZel_NETWORK_TYPE_TCPIP);
            sCOMMZel_AP_DATA change{};
            std::memcpy(change.m_szName, m_access.m_szName, sizeof(change.m_szName));
            change.m_eBaudRate = static_cast<eCOMMZel_BAUDRATES>(-1);
            // The reverse of the conversion in ShowParameters: 5 in the field is written as 5000
            // milliseconds.
            change.m_sTimeouts.RCV_TCPIP_TIMEOUT = m_pTimeout->text().toInt() * 1000;
            status = online.SetAccessPoint(change);
        }
        if (status >= 0)
            status = online.SetRemoteAddress(m_selected);
        if (status >= 0 && !IsTcpIpMode() && qobject_cast<QCheckBox*>(GetDlgItemWidget(2804))->isChecked())
        {
            // With stations at several rates in the list, the access point has to take the rate of
            // the one chosen. An address typed by hand that matches no entry leaves the rate
            // alone.
            for (const PdCommEntry& e : m_entries)
                if (e.nKind == 3 && e.nKey == m_selected.GetStationAddress())
                    ApplyBaudRate(e.nBaudRate);
        }
        if (status >= 0 && save)
        {
            CString model;
            for (const PdCommEntry& e : m_entries)
                if (e.nKind == 3 && !IsTcpIpMode() && e.nKey == m_selected.GetStationAddress())
                    model = e.strLine[0];
            // Handed on to StoreRemoteAddress. It becomes 0 when the controller's type cannot be
            // read; the address is stored even then, since that read error is reported on its own
            // and does not enter status.
            int apply = 1;
            if (!model.IsEmpty())
                status = online.SetDeviceIDs(model, CString());
            // A model text the project cannot take as it stands (it carries the release):
            // the controller names its type and version itself.
            if (model.IsEmpty() || status < 0)
            {
                // Forgets that the model text was refused, as that only leads to asking the
                // controller and must neither be reported nor stop the address from being stored.
                status = 0;
                CString type;
                CString version;
                const LONG read = online.GetActualDevice(m_selected, type, version);
                if (read < 0)
                {
                    online.ReportError(10650, read);
                    apply = 0;
                }
                else
                {
                    status = online.SetDeviceIDs(type, version);
                }
            }
            if (status >= 0)
                status = online.StoreRemoteAddress(m_selected, apply, 0);
        }
        if (status < 0)
            online.ReportError(10650, status);
        PdWriteOnlineOption("CommSaveSettings", save ? 1 : 0);
    }
    CDialog::OnOK();
}
