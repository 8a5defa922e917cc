// The interface setting and the PC/Tarvic cable's properties.
#include <CommZelUi/CDvPCInterfaceDlg.h>

#include <registry/Registry.h>
#include <serial/PortList.h>
#include <ui/windows/CWinApp.h>
#include <ui/windows/UiTypes.h>

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace
{

// Lets the user assign a logical device to an access point and edit the properties of a cable
// device, with the registry as the store. Two dialogs share the helpers at the top: the interface
// dialog lists access points and devices, and opens the properties dialog for the selected cable.
// Assignments gather in m_assignments and cable settings in m_cables, and both reach the registry
// when the interface dialog's OnOK runs. Until then these maps take precedence over the stored
// values. Names pass IsKeyName before they become part of a key path.
constexpr const char* kLogNames = "SOFTWARE\\HALVREN\\VARNE\\LogNames";
constexpr const char* kLogDevices = "SOFTWARE\\HALVREN\\VARNE\\LogDevices";

// Texts of these dialogs (numbers of the connection server's dialog texts).
enum : UINT
{
    kTextOk = 256,
    kTextCancel = 257,
    kTextCaption = 768,
    kTextAccessPoint = 769,
    kTextDevices = 770,
    kTextProperties = 771,
    kTextAssignment = 772,
    kTextPropertiesCaption = 773,
    kTextAddress = 774,
    kTextTimeout = 775,
    kTextHighest = 776,
    kTextBaud = 777,
    kTextPort = 778,
    kTextAddressAboveHighest = 779,
    kTextNotStored = 780,
    kTextNoCable = 781,
    kTextStation = 782,
    kTextNetwork = 783,
    kTextConnection = 784,
    kTextPortMissing = 785,
};

// These values and the timeouts below both fill the combo boxes and vet what is read from the
// registry, so a stored value that Read accepts has an entry to select.
constexpr int kHighestAddresses[] = {15, 31, 63, 126};
constexpr int kTimeouts[] = {1, 2, 3, 4, 5, 10, 15, 20, 30, 60};
// The cable's rates: the logical device's "Baudrate" text and its shown text.
struct CableRate
{
    const char* text;
    const char* shown;
};
constexpr CableRate kCableRates[] = {{"0", "9.6 kbit/s"}, {"1", "19.2 kbit/s"}};
// Port numbers a cable can name; 255 stands for the USB cable.
constexpr int kHighestPort = 254;
// The roles of the port list's entries: the port number (0 while the device has none) and the
// device's path.
constexpr int kPortNumberRole = Qt::UserRole;
constexpr int kPortPathRole = Qt::UserRole + 1;

// A key name the device operating system accepts (as the protocol server reads them): up to
// 63 characters, no key separator, no control characters, not "." or "..".
bool IsKeyName(const std::string& name)
{
    if (name.empty() || name.size() > 63 || name == "." || name == "..")
        return false;
    // The parameter is unsigned char so that bytes from 0x80 up compare as large values and pass;
    // as a signed char they would be negative and count as control characters. The backslash is
    // refused because names are joined into paths, where it would lead to a different key.
    return std::none_of(name.begin(), name.end(), [](unsigned char c) { return c < 0x20 || c == 0x7F || c == '\\'; });
}

// Returns the names of the direct subkeys in byte order, so "A10" comes before "A2". A key that
// cannot be opened gives an empty list, the same as a key without subkeys, and names that
// IsKeyName refuses are left out.
std::vector<std::string> SubKeys(const char* path)
{
    std::vector<std::string> names;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return names;
    char name[256];
    for (DWORD i = 0; RegEnumKeyA(key, i, name, sizeof name) == ERROR_SUCCESS; ++i)
        if (IsKeyName(name))
            names.emplace_back(name);
    RegCloseKey(key);
    std::sort(names.begin(), names.end());
    return names;
}

// Reads one REG_SZ value. On failure *value keeps what it held, so callers may use it only after a
// true result.
bool ReadText(const std::string& path, const char* name, std::string* value)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    char text[256] = {};
    DWORD type = 0;
    // One byte of the zeroed buffer is held back, so the text ends in a null even when the stored
    // data has no terminator. A value longer than 255 bytes does not fit, the query fails and the
    // result is false.
    DWORD size = sizeof text - 1;
    const bool read =
        RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(text), &size) == ERROR_SUCCESS &&
        type == REG_SZ;
    RegCloseKey(key);
    if (read)
        *value = text;
    return read;
}

// Creates the key when it does not exist yet, which lets an access point or device without a key
// be stored. The size passed on includes the terminating null, as REG_SZ data requires.
bool WriteText(const std::string& path, const char* name, const std::string& value)
{
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return false;
    const bool written = RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                        static_cast<DWORD>(value.size() + 1)) == ERROR_SUCCESS;
    RegCloseKey(key);
    return written;
}

std::string DevicePath(const std::string& device)
{
    return std::string(kLogDevices) + "\\" + device;
}

// A whole decimal number, or `fallback`.
int Number(const std::string& text, int fallback)
{
    if (text.empty())
        return fallback;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    // The whole text must be used up: "12" gives 12, while "12x" stops at the x and gives the
    // fallback. The range test comes before the cast to int and also catches overflow, where
    // strtol returns the largest or smallest long.
    return end != nullptr && *end == '\0' && value >= -1000000 && value <= 1000000 ? static_cast<int>(value) : fallback;
}

QString Text(const HLANGLIB& lib, UINT id)
{
    return ZelQString(CLangString(lib, id));
}

QLabel* Label(QWidget* parent, const HLANGLIB& lib, UINT id, QWidget* buddy)
{
    auto* label = new QLabel(Text(lib, id), parent);
    label->setBuddy(buddy);
    return label;
}

// Selects the combo entry whose data is `value`; false when there is none.
bool SelectData(QComboBox* combo, const QVariant& value)
{
    const int index = combo->findData(value);
    if (index < 0)
        return false;
    combo->setCurrentIndex(index);
    return true;
}

} // namespace

// ---- the logical devices ---------------------------------------------------------------------

DvPCCableSettings DvPCCableSettings::Read(const std::string& device)
{
    DvPCCableSettings s;
    if (!IsKeyName(device))
        return s;
    const std::string path = DevicePath(device);
    std::string text;
    if (ReadText(path, "TS_ADR", &text))
        if (const int n = Number(text, -1); n >= 0 && n <= 126)
            s.address = n;
    if (ReadText(path, "HIGHEST_ADR", &text))
        if (const int n = Number(text, -1);
            std::find(std::begin(kHighestAddresses), std::end(kHighestAddresses), n) != std::end(kHighestAddresses))
            s.highestAddress = n;
    // The rate is compared as text, so only exactly "0" or "1" is accepted; "01" leaves the
    // default.
    if (ReadText(path, "Baudrate", &text))
        for (const CableRate& rate : kCableRates)
            if (text == rate.text)
                s.baudText = text;
    // Port 255 falls outside this range because it marks the USB cable, which this dialog does not
    // handle.
    if (ReadText(path, "ComPort", &text))
        if (const int n = Number(text, -1); n >= 1 && n <= kHighestPort)
            s.comPort = n;
    if (ReadText(path, "Timeout", &text))
        if (const int n = Number(text, -1);
            std::find(std::begin(kTimeouts), std::end(kTimeouts), n) != std::end(kTimeouts))
            s.timeoutSeconds = n;
    return s;
}

// Stores all settings of one device and reports whether every write succeeded. A name that
// IsKeyName refuses writes nothing.
bool DvPCCableSettings::Write(const std::string& device) const
{
    if (!IsKeyName(device))
        return false;
    const std::string path = DevicePath(device);
    std::string storedBaud;
    // This comparison has to come before Baudrate is written; afterwards the stored text would
    // equal baudText and a change could no longer be seen. A device with no stored rate counts as
    // changed.
    const bool baudChanged = !ReadText(path, "Baudrate", &storedBaud) || storedBaud != baudText;
    bool ok = WriteText(path, "TS_ADR", std::to_string(address));
    // The write stands to the left of && so that it runs even after an earlier one failed; ok only
    // collects the result.
    ok = WriteText(path, "HIGHEST_ADR", std::to_string(highestAddress)) && ok;
    ok = WriteText(path, "Baudrate", baudText) && ok;
    // A rate the user chose here stands: the intelligent cable does not replace it with the
    // network's rate (the protocol server reads the same value, "BaudrateOrigin").
    if (baudChanged)
        ok = WriteText(path, "BaudrateOrigin", "USER") && ok;
    ok = WriteText(path, "ComPort", std::to_string(comPort)) && ok;
    ok = WriteText(path, "Timeout", std::to_string(timeoutSeconds)) && ok;
    return ok;
}

std::vector<std::string> DvPCAccessPoints()
{
    return SubKeys(kLogNames);
}

std::vector<std::string> DvPCLogicalDevices()
{
    return SubKeys(kLogDevices);
}

// An empty result covers several cases: a name that cannot be a key, an access point without a
// LogDevice value, and a stored device name that is itself not acceptable. Callers treat them
// alike, as not assigned.
std::string DvPCDeviceOfAccessPoint(const std::string& accessPoint)
{
    std::string device;
    if (!IsKeyName(accessPoint) || !ReadText(std::string(kLogNames) + "\\" + accessPoint, "LogDevice", &device) ||
        !IsKeyName(device))
        return {};
    return device;
}

// Decides whether the properties dialog applies to a device. A device with the right DeviceID but
// no ComPort value still counts, so it can be given a port through that dialog.
bool DvPCIsTarvicCable(const std::string& device)
{
    std::string id;
    std::string port;
    if (!IsKeyName(device) || !ReadText(DevicePath(device), "DeviceID", &id) || id != "*QNMA040")
        return false;
    // Port 255 is the USB cable, which has no port, rate or address of its own.
    return !ReadText(DevicePath(device), "ComPort", &port) || port != "255";
}

// ---- the cable's properties ------------------------------------------------------------------

CDvPCCableProperties::CDvPCCableProperties(const HLANGLIB& hLangLib, const std::string& device,
                                           const DvPCCableSettings& settings, CWnd* pParent)
    : CDialog(IDD, pParent), m_hLangLib(hLangLib), m_device(device), m_settings(settings)
{
}

// Builds the widgets without the current settings; OnInitDialog selects those. The combo entries
// carry the raw value as item data, so OnOK reads that data back and does not parse the shown
// text.
void CDvPCCableProperties::CreateControls(QDialog* pDialog)
{
    auto* outer = new QVBoxLayout(pDialog);

    auto* station = new QGroupBox(Text(m_hLangLib, kTextStation), pDialog);
    auto* sg = new QGridLayout(station);
    m_pAddress = new QSpinBox(station);
    ZelSetCtrlId(m_pAddress, IDC_ADDRESS);
    m_pAddress->setRange(0, 126);
    sg->addWidget(Label(station, m_hLangLib, kTextAddress, m_pAddress), 0, 0);
    sg->addWidget(m_pAddress, 0, 1);
    m_pTimeout = new QComboBox(station);
    ZelSetCtrlId(m_pTimeout, IDC_TIMEOUT);
    for (int seconds : kTimeouts)
        m_pTimeout->addItem(QStringLiteral("%1 s").arg(seconds), seconds);
    sg->addWidget(Label(station, m_hLangLib, kTextTimeout, m_pTimeout), 1, 0);
    sg->addWidget(m_pTimeout, 1, 1);
    sg->setColumnStretch(1, 1);
    outer->addWidget(station);

    auto* network = new QGroupBox(Text(m_hLangLib, kTextNetwork), pDialog);
    auto* ng = new QGridLayout(network);
    m_pBaud = new QComboBox(network);
    ZelSetCtrlId(m_pBaud, IDC_BAUD);
    for (const CableRate& rate : kCableRates)
        m_pBaud->addItem(QString::fromLatin1(rate.shown), QString::fromLatin1(rate.text));
    ng->addWidget(Label(network, m_hLangLib, kTextBaud, m_pBaud), 0, 0);
    ng->addWidget(m_pBaud, 0, 1);
    m_pHighest = new QComboBox(network);
    ZelSetCtrlId(m_pHighest, IDC_HIGHEST);
    for (int highest : kHighestAddresses)
        m_pHighest->addItem(QString::number(highest), highest);
    ng->addWidget(Label(network, m_hLangLib, kTextHighest, m_pHighest), 1, 0);
    ng->addWidget(m_pHighest, 1, 1);
    ng->setColumnStretch(1, 1);
    outer->addWidget(network);

    auto* connection = new QGroupBox(Text(m_hLangLib, kTextConnection), pDialog);
    auto* cg = new QGridLayout(connection);
    m_pPort = new QComboBox(connection);
    ZelSetCtrlId(m_pPort, IDC_PORT);
    // The machine's ports, and the one the settings name when its device is missing. A by-id
    // name is long: the list shows it whole, the box as much as fits.
    m_pPort->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_pPort->setMinimumContentsLength(40);
    const std::string missing = CLangString(m_hLangLib, kTextPortMissing).GetString();
    // The configured port is handed to ListPorts so that it has an entry even when its device is
    // absent. Without one, OnInitDialog could not select it and OnOK would read the port of
    // whichever entry happened to be current.
    for (const serial::PortEntry& entry : serial::ListPorts(serial::DeviceTree::System(), {m_settings.comPort}))
    {
        // The third argument of addItem is stored under Qt::UserRole, which is kPortNumberRole;
        // the path needs its own role because a device without a number can be identified only by
        // it.
        m_pPort->addItem(QString::fromStdString(serial::PortLabel(entry, "(" + missing + ")")), entry.number);
        m_pPort->setItemData(m_pPort->count() - 1, QString::fromStdString(entry.path), kPortPathRole);
        m_pPort->setItemData(m_pPort->count() - 1, m_pPort->itemText(m_pPort->count() - 1), Qt::ToolTipRole);
    }
    cg->addWidget(Label(connection, m_hLangLib, kTextPort, m_pPort), 0, 0);
    cg->addWidget(m_pPort, 0, 1);
    cg->setColumnStretch(1, 1);
    outer->addWidget(connection);

    auto* row = new QHBoxLayout;
    row->addStretch(1);
    for (int id : {IDOK, IDCANCEL})
    {
        // The buttons get no text here; OnInitDialog sets it through their control ids.
        auto* b = new QPushButton(pDialog);
        ZelSetCtrlId(b, id);
        b->setDefault(id == IDOK);
        row->addWidget(b);
    }
    outer->addLayout(row);
}

BOOL CDvPCCableProperties::OnInitDialog()
{
    CDialog::OnInitDialog();
    CommZelSetCaption(*this, m_hLangLib, kTextPropertiesCaption);
    if (QWidget* w = GetWidget())
        w->setWindowTitle(
            ZelQString(CLangString::Format(m_hLangLib, kTextPropertiesCaption, CString(m_device.c_str()))));
    CommZelSetItemText(*this, IDOK, m_hLangLib, kTextOk);
    CommZelSetItemText(*this, IDCANCEL, m_hLangLib, kTextCancel);
    m_pAddress->setValue(m_settings.address);
    SelectData(m_pTimeout, m_settings.timeoutSeconds);
    SelectData(m_pHighest, m_settings.highestAddress);
    SelectData(m_pBaud, QString::fromStdString(m_settings.baudText));
    // The port is searched by number. When no entry matches, the combo keeps the entry it already
    // shows.
    if (const int index = m_pPort->findData(m_settings.comPort, kPortNumberRole); index >= 0)
        m_pPort->setCurrentIndex(index);
    return TRUE;
}

// Checks the choices and closes the dialog only when they can be used. The registry settings are
// not written here: the interface dialog fetches them with GetSettings and stores them on its own
// OK.
void CDvPCCableProperties::OnOK()
{
    // The choices go into a copy, so a refused check leaves m_settings as it was and the dialog
    // stays open for a correction.
    DvPCCableSettings chosen = m_settings;
    chosen.address = m_pAddress->value();
    chosen.timeoutSeconds = m_pTimeout->currentData().toInt();
    chosen.highestAddress = m_pHighest->currentData().toInt();
    chosen.baudText = m_pBaud->currentData().toString().toStdString();
    chosen.comPort = m_pPort->currentData(kPortNumberRole).toInt();
    // Zero is the number the list gives to a device that has none yet.
    if (chosen.comPort == 0)
    {
        // A device without a number yet: the device map gives it one that stays its own.
        chosen.comPort = serial::AssignPortNumber(m_pPort->currentData(kPortPathRole).toString().toStdString());
        if (chosen.comPort == 0)
        {
            CommZelMessage(CLangString(m_hLangLib, kTextNotStored), MB_OK | MB_ICONWARNING,
                           CLangString::Format(m_hLangLib, kTextPropertiesCaption, CString(m_device.c_str())));
            m_pPort->setFocus();
            return;
        }
    }
    // The cable's own address lies on the network it reaches.
    if (chosen.address > chosen.highestAddress)
    {
        CommZelMessage(CLangString(m_hLangLib, kTextAddressAboveHighest), MB_OK | MB_ICONWARNING,
                       CLangString::Format(m_hLangLib, kTextPropertiesCaption, CString(m_device.c_str())));
        m_pAddress->setFocus();
        return;
    }
    m_settings = chosen;
    CDialog::OnOK();
}

// ---- the interface setting -------------------------------------------------------------------

CDvPCInterfaceDlg::CDvPCInterfaceDlg(const HLANGLIB& hLangLib, const std::string& accessPoint, CWnd* pParent)
    : CDialog(IDD, pParent), m_hLangLib(hLangLib), m_strAccessPoint(accessPoint)
{
}

// Creates the widgets first and connects their signals last. The handlers call methods that use
// both the combo box and the list, so both must exist by then.
void CDvPCInterfaceDlg::CreateControls(QDialog* pDialog)
{
    auto* outer = new QVBoxLayout(pDialog);
    m_pAccessPoints = new QComboBox(pDialog);
    ZelSetCtrlId(m_pAccessPoints, IDC_ACCESS_POINT);
    outer->addWidget(Label(pDialog, m_hLangLib, kTextAccessPoint, m_pAccessPoints));
    outer->addWidget(m_pAccessPoints);
    auto* assignment = new QLabel(pDialog);
    ZelSetCtrlId(assignment, IDC_ASSIGNMENT);
    assignment->setWordWrap(true);
    outer->addWidget(assignment);

    m_pDevices = new QListWidget(pDialog);
    ZelSetCtrlId(m_pDevices, IDC_DEVICES);
    m_pDevices->setMinimumSize(320, 160);
    auto* list = new QHBoxLayout;
    list->addWidget(m_pDevices, 1);
    auto* side = new QVBoxLayout;
    auto* properties = new QPushButton(pDialog);
    ZelSetCtrlId(properties, IDC_PROPERTIES);
    // Keeps the button from becoming the default when it has the focus, so that Enter stays with
    // OK.
    properties->setAutoDefault(false);
    side->addWidget(properties);
    side->addStretch(1);
    list->addLayout(side);
    outer->addWidget(Label(pDialog, m_hLangLib, kTextDevices, m_pDevices));
    outer->addLayout(list, 1);

    auto* row = new QHBoxLayout;
    row->addStretch(1);
    for (int id : {IDOK, IDCANCEL})
    {
        auto* b = new QPushButton(pDialog);
        ZelSetCtrlId(b, id);
        b->setDefault(id == IDOK);
        row->addWidget(b);
    }
    outer->addLayout(row);

    // The handlers ignore the index or row they are given and ask the widgets for the current
    // selection, so the same methods can also be called directly.
    QObject::connect(m_pAccessPoints, qOverload<int>(&QComboBox::currentIndexChanged), pDialog,
                     [this](int) { ZelGuard([this] { ShowAccessPoint(); }); });
    QObject::connect(m_pDevices, &QListWidget::currentRowChanged, pDialog,
                     [this](int) { ZelGuard([this] { OnDeviceChosen(); }); });
    QObject::connect(m_pDevices, &QListWidget::itemDoubleClicked, pDialog,
                     [this] { ZelGuard([this] { OnProperties(); }); });
    QObject::connect(properties, &QPushButton::clicked, pDialog, [this] { ZelGuard([this] { OnProperties(); }); });
}

BOOL CDvPCInterfaceDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CommZelSetCaption(*this, m_hLangLib, kTextCaption);
    CommZelSetItemText(*this, IDC_PROPERTIES, m_hLangLib, kTextProperties);
    CommZelSetItemText(*this, IDOK, m_hLangLib, kTextOk);
    CommZelSetItemText(*this, IDCANCEL, m_hLangLib, kTextCancel);
    // Adding entries changes the current index of the combo box and so fires its signal. While the
    // flag is set the handlers return at once and do not act on half-filled lists.
    m_bFilling = true;
    std::vector<std::string> points = DvPCAccessPoints();
    // An access point named by the caller but not yet in the registry is put first in the list, so
    // it can be selected and assigned; OnOK then creates its key.
    if (!m_strAccessPoint.empty() && std::find(points.begin(), points.end(), m_strAccessPoint) == points.end())
        points.insert(points.begin(), m_strAccessPoint);
    for (const std::string& point : points)
        m_pAccessPoints->addItem(QString::fromStdString(point), QString::fromStdString(point));
    for (const std::string& device : DvPCLogicalDevices())
        m_pDevices->addItem(QString::fromStdString(device));
    // With an empty or unknown name nothing matches and the first entry, current since it was
    // added, stays selected.
    SelectData(m_pAccessPoints, QString::fromStdString(m_strAccessPoint));
    m_bFilling = false;
    // The signals were ignored during filling, so the device of the selected access point has to
    // be brought up explicitly.
    ShowAccessPoint();
    return TRUE;
}

std::string CDvPCInterfaceDlg::SelectedAccessPoint() const
{
    return m_pAccessPoints->currentData().toString().toStdString();
}

std::string CDvPCInterfaceDlg::SelectedDevice() const
{
    const QListWidgetItem* item = m_pDevices->currentItem();
    return item == nullptr ? std::string() : item->text().toStdString();
}

// Moves the device list to the device that belongs to the selected access point.
void CDvPCInterfaceDlg::ShowAccessPoint()
{
    if (m_bFilling)
        return;
    const std::string point = SelectedAccessPoint();
    const auto changed = m_assignments.find(point);
    // A choice made in this dialog but not yet stored wins over the registry. After picking a new
    // device for one access point, switching to another and coming back shows the new pick again.
    const std::string device = changed != m_assignments.end() ? changed->second : DvPCDeviceOfAccessPoint(point);
    // Moving the selection fires currentRowChanged. Without the flag OnDeviceChosen would enter
    // the device into m_assignments as though the user had picked it.
    m_bFilling = true;
    const QList<QListWidgetItem*> found = m_pDevices->findItems(QString::fromStdString(device), Qt::MatchExactly);
    // An access point with no device, or with one that is not in the list, must clear the
    // selection; otherwise the device of the previous access point would remain marked as this
    // one's.
    if (found.isEmpty())
        m_pDevices->setCurrentRow(-1);
    else
        m_pDevices->setCurrentItem(found.front());
    m_bFilling = false;
    UpdateControls();
}

// Records the user's pick for the selected access point in memory. A cleared selection gives an
// empty device name and changes nothing, so an assignment can be replaced here but not removed.
void CDvPCInterfaceDlg::OnDeviceChosen()
{
    if (m_bFilling)
        return;
    const std::string point = SelectedAccessPoint();
    const std::string device = SelectedDevice();
    if (!point.empty() && !device.empty())
        m_assignments[point] = device;
    UpdateControls();
}

// Brings the assignment text and the properties button into line with the selection. It runs after
// each change by the user and after ShowAccessPoint; with either side missing the text is blanked.
void CDvPCInterfaceDlg::UpdateControls()
{
    const std::string point = SelectedAccessPoint();
    const std::string device = SelectedDevice();
    CString assignment;
    if (!point.empty() && !device.empty())
        assignment = CLangString::Format(m_hLangLib, kTextAssignment, CString((point + " --> " + device).c_str()));
    CommZelSetItemString(*this, IDC_ASSIGNMENT, assignment);
    if (QWidget* properties = GetDlgItemWidget(IDC_PROPERTIES))
        properties->setEnabled(DvPCIsTarvicCable(device));
}

void CDvPCInterfaceDlg::OnProperties()
{
    const std::string device = SelectedDevice();
    // The disabled button does not cover this case: a double click on a list entry comes here as
    // well, for whatever kind of device it is.
    if (!DvPCIsTarvicCable(device))
    {
        CommZelMessage(CLangString(m_hLangLib, kTextNoCable), MB_OK | MB_ICONINFORMATION,
                       CLangString(m_hLangLib, kTextCaption));
        return;
    }
    // Settings already edited in this session are offered again. Reading the registry instead
    // would show the old values and lose the earlier edit on the next OK.
    const auto edited = m_cables.find(device);
    CDvPCCableProperties properties(m_hLangLib, device,
                                    edited != m_cables.end() ? edited->second : DvPCCableSettings::Read(device), this);
    if (properties.DoModal() == IDOK)
        m_cables[device] = properties.GetSettings();
}

// Writes the pending cable settings and assignments. The dialog closes only if all of it
// succeeded; otherwise both maps are kept and another OK tries everything again.
void CDvPCInterfaceDlg::OnOK()
{
    bool stored = true;
    // The call to Write comes first in the expression so that one failing device does not keep the
    // others from being stored.
    for (const auto& [device, settings] : m_cables)
        stored = settings.Write(device) && stored;
    for (const auto& [point, device] : m_assignments)
        if (device != DvPCDeviceOfAccessPoint(point))
            stored =
                IsKeyName(point) && WriteText(std::string(kLogNames) + "\\" + point, "LogDevice", device) && stored;
    if (!stored)
    {
        CommZelMessage(CLangString(m_hLangLib, kTextNotStored), MB_OK | MB_ICONWARNING,
                       CLangString(m_hLangLib, kTextCaption));
        return;
    }
    CDialog::OnOK();
}
