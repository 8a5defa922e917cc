// The dialogs of the remote modem page: a new user-defined configuration, the command strings
// of a configuration, and the intelligent cable's settings with the picture of its switches.
#include <Wizards/ModemWizard.h>

#include <Wizards/PdWizardControls.h>

#include <Sheets/PdSheetServices.h>

#include <Regcommon/CRegDeclKey.h>
#include <ui/drawing/CGdiObject.h>
#include <ui/windows/CWinApp.h>
#include <ui/windows/UiTypes.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace pdwiz;

namespace
{

// Edits remote modem configurations and the settings of the intelligent cable in three independent
// dialogs. The first builds a new configuration in m_Config, blank or copied from an existing one.
// The command sheet works on its own copy of a configuration, and its pages move texts between
// that copy and their fields by means of tables of member pointers. The cable dialog keeps its
// state in members, loads them from a settings key, and writes them back on OK. Its mode and baud
// handlers must save the typed texts before they refresh the picture, because the refresh writes
// the members back into the fields.
constexpr int kRdUserBase = 5000;
constexpr int kRdPinLength = 8;

// The buttons get no caption here; each dialog sets it in OnInitDialog. OK is the default button,
// so Enter presses it.
QHBoxLayout* RdOkCancel(QDialog* pDialog)
{
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    QPushButton* ok = Button(pDialog, IDOK);
    ok->setDefault(true);
    buttons->addWidget(ok);
    buttons->addWidget(Button(pDialog, IDCANCEL));
    return buttons;
}

// The switches drawn up for each baud code (bit n-1 for switch n) and their bitmaps.
struct RdSwitches
{
    int nBaud;
    UINT nBitmap;
    unsigned up;
};
// Code 0 belongs to multi-master mode and 1 to 8 are the entries of the baud list. For code 1 the
// value 0x25 is binary 100101, so switches 1, 3 and 6 are up and the rest are down.
constexpr RdSwitches kRdSwitches[] = {
    {0, 659, 0x30}, {1, 662, 0x25}, {2, 663, 0x21}, {3, 664, 0x26}, {4, 665, 0x22},
    {5, 666, 0x24}, {6, 660, 0x20}, {7, 667, 0x27}, {8, 661, 0x23},
};

// The picture of eight slide switches, 91 x 38, on the pictures' background colour.
QPixmap RdDrawSwitches(unsigned up)
{
    QPixmap pixmap(91, 38);
    // RefreshPicture looks for exactly this colour to swap it for the dialog's face colour, so the
    // two must change together.
    pixmap.fill(QColor(0x00, 0x80, 0x80)); // 0x808000 as a Windows colour: blue 0x80, green 0x80
    QPainter painter(&pixmap);
    for (int i = 0; i < 8; ++i)
    {
        // Switches stand 11 pixels apart. The last one starts at 4 + 7 * 11 = 81 and its outline
        // ends at 89, just inside the width of 91.
        const int x = 4 + i * 11;
        painter.setPen(Qt::black);
        painter.setBrush(Qt::white);
        painter.drawRect(x, 4, 8, 24);
        painter.setBrush(Qt::black);
        // The knob sits at the top of its slot (y 5) when the bit is set and at the bottom (y 17)
        // when it isn't.
        painter.drawRect(x + 1, (up >> i) & 1u ? 5 : 17, 6, 10);
        painter.drawText(QRect(x - 1, 28, 10, 10), Qt::AlignCenter, QString::number(i + 1));
    }
    return pixmap;
}

} // namespace

// --- new configuration

PdNewModemConfigDlg::PdNewModemConfigDlg(const std::vector<EXRemoteModemConfig>& user,
                                         const std::vector<EXRemoteModemConfig>& standard, CWnd* pParent)
    : CDialog(582, pParent), m_User(user), m_Standard(standard)
{
}

void PdNewModemConfigDlg::CreateControls(QDialog* pDialog)
{
    auto* outer = new QVBoxLayout(pDialog);
    outer->addWidget(Label(pDialog, IDC_NAME_LABEL));
    outer->addWidget(Edit(pDialog, IDC_NAME, 64));
    QCheckBox* copy = CheckBox(pDialog, IDC_COPY);
    outer->addWidget(copy);
    outer->addWidget(Combo(pDialog, IDC_CONFIGS));
    outer->addLayout(RdOkCancel(pDialog));
    // The list of configurations to copy from can be used only while the copy box is ticked.
    OnClicked(copy, [this] { Enable(*this, IDC_CONFIGS, IsChecked(*this, IDC_COPY)); });
}

BOOL PdNewModemConfigDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    GetDialog()->setWindowTitle(ZelQString(PdSheetText(14183)));
    SetText(*this, IDC_NAME_LABEL, PdSheetText(14181));
    SetText(*this, IDC_COPY, PdSheetText(14182));
    SetText(*this, IDOK, PdSheetText(4730));
    SetText(*this, IDCANCEL, PdSheetText(4731));
    auto* combo = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_CONFIGS));
    // A standard configuration's list entry carries its plain index, a user-defined one carries
    // kRdUserBase plus its index, so OnOK can tell from one number which list is meant.
    for (size_t i = 0; i < m_Standard.size(); ++i)
        combo->addItem(ZelQString(m_Standard[i].m_strName), static_cast<int>(i));
    // Nameless entries are left out of the list, so list positions and indexes can differ. The
    // stored number keeps the true index: entry 2 is always 5002, whatever was skipped before it.
    for (size_t i = 0; i < m_User.size(); ++i)
        if (!m_User[i].m_strName.IsEmpty())
            combo->addItem(ZelQString(m_User[i].m_strName + PdSheetText(14180)), kRdUserBase + static_cast<int>(i));
    combo->setCurrentIndex(0);
    combo->setEnabled(false);
    return TRUE;
}

void PdNewModemConfigDlg::OnOK()
{
    const CString name = GetText(*this, IDC_NAME);
    // Returning without the base class's OnOK keeps the dialog open until a name has been entered.
    if (name.IsEmpty())
    {
        AfxMessageBox(PdSheetText(14179), MB_OK | MB_ICONWARNING, PdSheetText(14183));
        return;
    }
    // Starting from a blank configuration leaves valid contents even if no entry to copy is found
    // below.
    m_Config = EXRemoteModemConfig();
    m_Config.m_eType = 1;
    if (IsChecked(*this, IDC_COPY))
    {
        auto* combo = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_CONFIGS));
        // Without a selection the value is -1, which fits neither range, and the configuration
        // stays blank.
        const int data = combo && combo->currentIndex() >= 0 ? combo->currentData().toInt() : -1;
        if (data >= 0 && data < kRdUserBase && data < static_cast<int>(m_Standard.size()))
            m_Config = m_Standard[data];
        else if (data >= kRdUserBase && data - kRdUserBase < static_cast<int>(m_User.size()))
            m_Config = m_User[data - kRdUserBase];
        // The copy brought its own type along, so the type is set again after it.
        m_Config.m_eType = 1;
    }
    // The name goes in last, since copying a configuration overwrites it too.
    m_Config.m_strName = name;
    CDialog::OnOK();
}

// --- modem command sheet

void CModemCommandPage::CreateControls(QDialog* pDialog)
{
    auto* outer = new QVBoxLayout(pDialog);
    outer->addWidget(Label(pDialog, 3151, CString(), true));
    auto* grid = new QGridLayout;
    int row = 0;
    // Each table entry becomes one row. The label uses the row number and the edit field then
    // advances it, so the two stay side by side.
    for (const Field& field : m_Fields)
    {
        grid->addWidget(Label(pDialog, field.nLabelId), row, 0);
        QLineEdit* edit = Edit(pDialog, field.nEditId, field.nMaxLength);
        // The PIN is a secret: typed, never shown.
        if (field.pValue == &EXRemoteModemConfig::m_strPin)
            edit->setEchoMode(QLineEdit::Password);
        grid->addWidget(edit, row++, 1);
    }
    grid->setColumnStretch(1, 1);
    outer->addLayout(grid);
    outer->addStretch(1);
}

BOOL CModemCommandPage::OnInitDialog()
{
    PdWizardPage::OnInitDialog();
    SetText(*this, 3151, PdSheetText(14148));
    const EXRemoteModemConfig& c = m_sheet.m_Config;
    for (const Field& field : m_Fields)
    {
        SetText(*this, field.nLabelId, PdSheetText(field.nTextId));
        // The member pointer picks the text out of the configuration, which lets one loop serve
        // all four pages.
        SetText(*this, field.nEditId, c.*field.pValue);
        bool enabled = m_sheet.m_bEditable != 0;
        // In a read-only sheet the PIN is the exception: it can still be typed if the
        // configuration has a PIN command to send it with.
        if (field.pValue == &EXRemoteModemConfig::m_strPin && !m_sheet.m_bEditable)
            enabled = !c.m_strPinCommand.IsEmpty();
        Enable(*this, field.nEditId, enabled);
    }
    return TRUE;
}

// Writes the page's fields into the sheet's copy when the page is left. The texts of a page that
// was never opened stay as they came, and TRUE lets the user go on.
BOOL CModemCommandPage::OnKillActive()
{
    for (const Field& field : m_Fields)
        m_sheet.m_Config.*field.pValue = GetText(*this, field.nEditId);
    return TRUE;
}

// Each row names the label, its text, the edit field, the configuration member and the length
// limit; a new command needs only a new row.
CModemCommandControl::CModemCommandControl(CModemCommandsSheet& sheet)
    : CModemCommandPage(sheet, 505,
                        {{3156, 14149, 2988, &EXRemoteModemConfig::m_strDisableEcho, 0},
                         {3152, 14150, 3016, &EXRemoteModemConfig::m_strEnableAutoAnswer, 0},
                         {3154, 14151, 2995, &EXRemoteModemConfig::m_strEnableSaveSettings, 0},
                         {3157, 14152, 2989, &EXRemoteModemConfig::m_strLoadDefaults, 0}})
{
}

// The PIN row is the only one in the four tables with a length limit, and CreateControls
// recognises it by its member pointer to hide what is typed.
CModemCommandCellPhone::CModemCommandCellPhone(CModemCommandsSheet& sheet)
    : CModemCommandPage(sheet, 509,
                        {{3559, 14162, 3560, &EXRemoteModemConfig::m_strPinCommand, 0},
                         {3561, 14163, 3562, &EXRemoteModemConfig::m_strPin, kRdPinLength}})
{
}

// The ids 3559 and 3560 also occur on the cell phone page. That works because each page looks up
// only its own controls, so an id has to be unique within its page.
CModemCommandCommunications::CModemCommandCommunications(CModemCommandsSheet& sheet)
    : CModemCommandPage(sheet, 508,
                        {{3553, 14153, 3556, &EXRemoteModemConfig::m_strParity, 0},
                         {3554, 14154, 3555, &EXRemoteModemConfig::m_strSerialPortBaudRate, 0},
                         {3557, 14155, 3571, &EXRemoteModemConfig::m_strDisableDTR, 0},
                         {3558, 14156, 3572, &EXRemoteModemConfig::m_strDisableFlowControl, 0},
                         {3559, 14157, 3560, &EXRemoteModemConfig::m_strDisableDataCompression, 0}})
{
}

CModemCommandOptional::CModemCommandOptional(CModemCommandsSheet& sheet)
    : CModemCommandPage(sheet, 507,
                        {{3563, 14158, 3564, &EXRemoteModemConfig::m_strTelephonyBaudRate, 0},
                         {3565, 14159, 3566, &EXRemoteModemConfig::m_strFallbackMode, 0},
                         {3567, 14160, 3568, &EXRemoteModemConfig::m_strErrorCorrection, 0},
                         {3569, 14161, 3570, &EXRemoteModemConfig::m_strExtraCommands, 0}})
{
}

// The configuration is copied, so the caller's object stays unchanged and the edits are found in
// the sheet's m_Config. The pages get a reference to the sheet and reach both the copy and the
// edit flag through it.
CModemCommandsSheet::CModemCommandsSheet(const CString& caption, const EXRemoteModemConfig& config, int bEditable,
                                         CWnd* pParent)
    : PdWizardSheet(caption, pParent), m_Config(config), m_bEditable(bEditable), m_Control(*this), m_CellPhone(*this),
      m_Communications(*this), m_Optional(*this)
{
    // The order of the pages fixes the tab numbers used in OnInitDialog. The casts give the list
    // one element type, without which the loop wouldn't compile.
    for (CPropertyPage* page :
         {static_cast<CPropertyPage*>(&m_Control), static_cast<CPropertyPage*>(&m_CellPhone),
          static_cast<CPropertyPage*>(&m_Communications), static_cast<CPropertyPage*>(&m_Optional)})
        AddPage(page);
    HideApplyButton();
}

BOOL CModemCommandsSheet::OnInitDialog()
{
    const BOOL result = PdWizardSheet::OnInitDialog();
    // Titles go by tab number, and the text ids aren't in the same order: tab 1, the cell phone
    // page, takes 14166 and tab 2 takes 14165.
    SetTabTitle(0, PdSheetText(14164));
    SetTabTitle(1, PdSheetText(14166));
    SetTabTitle(2, PdSheetText(14165));
    SetTabTitle(3, PdSheetText(14167));
    return result;
}

// --- intelligent cable settings

CBrightCmdDlg::CBrightCmdDlg(CWnd* pParent) : CDialog(658, pParent) {}

// The result is null if the parent key is missing, so callers must test it before they read or
// write.
CRegDeclKey* CBrightCmdDlg::SettingsKey()
{
    CRegDeclKey* cables = CModemCellularType::CableKey();
    return cables ? cables->GetChildKey("Brightcord") : nullptr;
}

// Returns the number of the bitmap for a baud code, or 0 for a code outside the table. A picture
// is drawn and registered only if none can be loaded under that number, so an existing one takes
// precedence.
UINT CBrightCmdDlg::SwitchBitmap(int nBaudCode)
{
    for (const RdSwitches& s : kRdSwitches)
        if (s.nBaud == nBaudCode)
        {
            if (ZelLoadBitmap(s.nBitmap).isNull())
                ZelRegisterBitmap(s.nBitmap, RdDrawSwitches(s.up));
            return s.nBitmap;
        }
    return 0;
}

void CBrightCmdDlg::CreateControls(QDialog* pDialog)
{
    auto* outer = new QVBoxLayout(pDialog);
    auto* top = new QHBoxLayout;
    auto* mode = new QGroupBox(pDialog);
    ZelSetCtrlId(mode, IDC_MODE_GROUP);
    auto* modeLayout = new QVBoxLayout(mode);
    for (int id : {IDC_MULTI_MASTER, IDC_FREEPORT})
    {
        // Both radio buttons are children of the group box, which makes Qt treat them as mutually
        // exclusive.
        auto* radio = new QRadioButton(mode);
        ZelSetCtrlId(radio, id);
        modeLayout->addWidget(radio);
        OnClicked(radio, [this] { OnModeChanged(); });
    }
    top->addWidget(mode, 1);
    auto* picture = Label(pDialog, IDC_PICTURE);
    // The same size as the picture drawn by RdDrawSwitches, so it is neither cut off nor
    // surrounded by empty space.
    picture->setFixedSize(91, 38);
    top->addWidget(picture, 0, Qt::AlignTop);
    outer->addLayout(top);
    auto* parameters = new QGroupBox(pDialog);
    ZelSetCtrlId(parameters, IDC_PARAMETERS);
    auto* grid = new QGridLayout(parameters);
    grid->addWidget(Label(parameters, IDC_BAUD_LABEL), 0, 0);
    QComboBox* baud = Combo(parameters, IDC_BAUD);
    grid->addWidget(baud, 0, 1);
    grid->addWidget(Label(parameters, IDC_BITS_LABEL), 1, 0);
    QComboBox* bits = Combo(parameters, IDC_BITS);
    grid->addWidget(bits, 1, 1);
    grid->addWidget(Label(parameters, IDC_PARITY_LABEL), 2, 0);
    QComboBox* parity = Combo(parameters, IDC_PARITY);
    grid->addWidget(parity, 2, 1);
    for (QComboBox* combo : {baud, bits, parity})
    {
        combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        combo->setMinimumWidth(120);
    }
    grid->setColumnStretch(2, 1);
    outer->addWidget(parameters);
    auto* at = new QGroupBox(pDialog);
    ZelSetCtrlId(at, IDC_AT_GROUP);
    auto* atGrid = new QGridLayout(at);
    atGrid->addWidget(Label(at, IDC_GENERAL_LABEL), 0, 0);
    atGrid->addWidget(Edit(at, IDC_GENERAL, 64), 0, 1);
    atGrid->addWidget(Label(at, IDC_CELL_LABEL), 1, 0);
    atGrid->addWidget(Edit(at, IDC_CELL, 64), 1, 1);
    outer->addWidget(at);
    outer->addLayout(RdOkCancel(pDialog));
    OnSelChange(baud, [this] { OnBaudChanged(); });
    OnSelChange(parity,
                [this, parity]
                {
                    // An index below zero means that nothing is selected; the member then keeps
                    // its last value.
                    if (parity->currentIndex() >= 0)
                        m_nParity = parity->currentData().toInt();
                });
    OnSelChange(bits,
                [this, bits]
                {
                    if (bits->currentIndex() >= 0)
                        m_nDataBits = bits->currentData().toInt();
                });
}

BOOL CBrightCmdDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // If there is no settings key, the members keep the values they already have. If single
    // entries are missing, the defaults apply, among them mode 0 and eight data bits.
    if (CRegDeclKey* key = SettingsKey())
    {
        key->ReadCache();
        m_nMode = key->ReadIntValue("Mode", 0);
        m_nBaud = key->ReadIntValue("Baud", 0);
        m_nParity = key->ReadIntValue("Parity", 0);
        m_nDataBits = key->ReadIntValue("DataBits", 8);
        key->ReadStringValue("GenAT", m_strGenAT, "S0=1");
        key->ReadStringValue("CellAT", m_strCellAT, "");
    }
    // A stored 0 is the multi-master code and not a freeport speed, so it must not replace the
    // remembered freeport baud.
    if (m_nBaud != 0)
        m_nFreeportBaud = m_nBaud;
    GetDialog()->setWindowTitle(ZelQString(PdSheetText(15400)));
    auto title = [this](int id, UINT text)
    {
        if (auto* group = qobject_cast<QGroupBox*>(GetDlgItemWidget(id)))
            group->setTitle(ZelQString(PdSheetText(text)));
    };
    title(IDC_MODE_GROUP, 15408);
    SetText(*this, IDC_MULTI_MASTER, PdSheetText(15409));
    SetText(*this, IDC_FREEPORT, PdSheetText(15410));
    title(IDC_PARAMETERS, 15401);
    SetText(*this, IDC_BAUD_LABEL, PdSheetText(15402));
    SetText(*this, IDC_BITS_LABEL, PdSheetText(15403));
    SetText(*this, IDC_PARITY_LABEL, PdSheetText(15404));
    title(IDC_AT_GROUP, 15405);
    SetText(*this, IDC_GENERAL_LABEL, PdSheetText(15406));
    SetText(*this, IDC_CELL_LABEL, PdSheetText(15407));
    SetText(*this, IDOK, PdSheetText(4730));
    SetText(*this, IDCANCEL, PdSheetText(4731));
    // The controls have to be filled before OnModeChanged runs, because it reads the mode and both
    // texts back from them. Called earlier, it would replace the loaded values with those of empty
    // controls.
    SetChecked(*this, IDC_MULTI_MASTER, m_nMode == 0);
    SetChecked(*this, IDC_FREEPORT, m_nMode == 1);
    SetText(*this, IDC_GENERAL, m_strGenAT);
    SetText(*this, IDC_CELL, m_strCellAT);
    OnModeChanged();
    return TRUE;
}

// Copies the members into the controls and overwrites what is typed there, so a caller has to
// store the two texts first.
void CBrightCmdDlg::ShowFields()
{
    SetChecked(*this, IDC_MULTI_MASTER, m_nMode == 0);
    SetChecked(*this, IDC_FREEPORT, m_nMode == 1);
    SetText(*this, IDC_GENERAL, m_strGenAT);
    SetText(*this, IDC_CELL, m_strCellAT);
}

void CBrightCmdDlg::RefreshPicture()
{
    // For a code without a bitmap the result is 0 and the picture shown before stays in place.
    m_nShownBitmap = SwitchBitmap(m_nBaud);
    if (m_nShownBitmap != 0)
        if (auto* picture = qobject_cast<QLabel*>(GetDlgItemWidget(IDC_PICTURE)))
        {
            CBitmap bitmap;
            if (bitmap.LoadBitmap(m_nShownBitmap))
            {
                QImage image = bitmap.GetPixmap().toImage();
                const COLORREF face = GetSysColor(COLOR_BTNFACE);
                // A COLORREF holds its colours in the opposite order to a QRgb, so it is taken
                // apart and put together again.
                const QRgb to = qRgb(GetRValue(face), GetGValue(face), GetBValue(face));
                for (int y = 0; y < image.height(); ++y)
                    for (int x = 0; x < image.width(); ++x)
                        if ((image.pixel(x, y) & 0xFFFFFFu) == 0x008080u)
                            image.setPixel(x, y, to);
                picture->setPixmap(QPixmap::fromImage(image));
            }
        }
    ShowFields();
}

// Rebuilds the lists for the chosen mode and carries the baud over. Starting from freeport with
// code 3, a change to multi-master remembers 3 and sets 0; the change back restores 3 and selects
// list index 2. Data bits and parity aren't remembered but return to 8 and 0.
void CBrightCmdDlg::OnModeChanged()
{
    m_nMode = IsChecked(*this, IDC_FREEPORT) ? 1 : 0;
    m_strGenAT = GetText(*this, IDC_GENERAL);
    m_strCellAT = GetText(*this, IDC_CELL);
    auto* baud = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_BAUD));
    auto* bits = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_BITS));
    auto* parity = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_PARITY));
    // Clearing and filling the lists changes their selection. Without the blockers, the first
    // entry added would be reported as the user's choice and overwrite m_nBaud with 1.
    const QSignalBlocker b1(baud);
    const QSignalBlocker b2(bits);
    const QSignalBlocker b3(parity);
    baud->clear();
    bits->clear();
    parity->clear();
    const bool freeport = m_nMode == 1;
    for (int id : {IDC_PARAMETERS, IDC_BAUD_LABEL, IDC_BAUD, IDC_PARITY_LABEL, IDC_PARITY, IDC_BITS_LABEL, IDC_BITS})
        Enable(*this, id, freeport);
    // Multi-master mode has fixed parameters, so the lists stay empty and disabled.
    if (!freeport)
    {
        if (m_nBaud != 0)
            m_nFreeportBaud = m_nBaud;
        m_nBaud = 0;
        m_nDataBits = 8;
        m_nParity = 0;
        RefreshPicture();
        return;
    }
    m_nBaud = m_nFreeportBaud;
    // The entries carry 1 to 8 as their data, because 0 is reserved for multi-master mode.
    for (int i = 0; i < 8; ++i)
        baud->addItem(ZelQString(PdSheetText(15414 + i)), i + 1);
    baud->setCurrentIndex(baud->findData(m_nBaud));
    RefreshPicture();
    // The entries are in the order 1, 0, 2, so the selection is looked up by its data: parity 0 is
    // found at index 1.
    parity->addItem(ZelQString(PdSheetText(15411)), 1);
    parity->addItem(ZelQString(PdSheetText(15412)), 0);
    parity->addItem(ZelQString(PdSheetText(15413)), 2);
    parity->setCurrentIndex(parity->findData(m_nParity));
    bits->addItem(QStringLiteral("7"), 7);
    bits->addItem(QStringLiteral("8"), 8);
    bits->setCurrentIndex(bits->findData(m_nDataBits));
}

void CBrightCmdDlg::OnBaudChanged()
{
    auto* baud = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_BAUD));
    if (!baud || baud->currentIndex() < 0)
        return;
    // Both texts are saved before RefreshPicture, which ends by writing the members into the
    // fields and would otherwise undo unsaved typing.
    m_strGenAT = GetText(*this, IDC_GENERAL);
    m_strCellAT = GetText(*this, IDC_CELL);
    m_nBaud = baud->currentData().toInt();
    RefreshPicture();
}

void CBrightCmdDlg::OnOK()
{
    // Mode and texts are read from the controls once more, since typing in the text fields has no
    // handler of its own. Baud, parity and data bits are already up to date through their lists'
    // handlers.
    m_nMode = IsChecked(*this, IDC_FREEPORT) ? 1 : 0;
    m_strGenAT = GetText(*this, IDC_GENERAL);
    m_strCellAT = GetText(*this, IDC_CELL);
    // Both command texts are stored in capitals, however they were typed.
    m_strGenAT.MakeUpper();
    m_strCellAT.MakeUpper();
    if (CRegDeclKey* key = SettingsKey())
    {
        key->WriteIntValue("Mode", m_nMode);
        key->WriteIntValue("Baud", m_nBaud);
        key->WriteIntValue("Parity", m_nParity);
        key->WriteIntValue("DataBits", m_nDataBits);
        key->WriteStringValue("GenAT", m_strGenAT);
        key->WriteStringValue("CellAT", m_strCellAT);
        // Comes after the single values, as the counterpart to ReadCache in OnInitDialog, so that
        // it covers all six of them.
        key->WriteCache(1);
    }
    CDialog::OnOK();
}
