// The add-connection wizard.
#include <CommZelUi/CWiz2000Sheet.h>

#include <CommZelUi/CModemDialogs.h>

#include <ui/windows/CWinApp.h>
#include <ui/windows/UiTypes.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <cctype>
#include <utility>

namespace
{

constexpr int kWizNameMax = 200;
constexpr int kWizPhoneMax = 80;
constexpr int kWizHeaderId = 1025;
constexpr int kWizHeaderHeight = 64;

QLabel* WizLabel(QWidget* parent, int id, bool wrap = false)
{
    auto* label = new QLabel(parent);
    ZelSetCtrlId(label, id);
    label->setWordWrap(wrap);
    return label;
}

QLineEdit* WizEdit(QWidget* parent, int id)
{
    auto* edit = new QLineEdit(parent);
    ZelSetCtrlId(edit, id);
    return edit;
}

void WizText(CWnd& page, int id, UINT text)
{
    CommZelSetItemText(page, id, g_hLangLib, text);
}

void WizText2(CWnd& page, int id, UINT first, UINT second)
{
    CommZelSetItemString(page, id, CLangString(g_hLangLib, first) + CLangString(g_hLangLib, second));
}

CString WizNumber(DWORD value)
{
    CString text;
    text.Format("%lu", static_cast<unsigned long>(value));
    return text;
}

} // namespace

// ---- CPhoneNumber -------------------------------------------------------------------------

std::string CPhoneNumber::KeypadDigits(const std::string& text)
{
    static const char kKeypad[] = "22233344455566677778889999";
    std::string out = text;
    for (char& c : out)
    {
        const int upper = std::toupper(static_cast<unsigned char>(c));
        if (upper >= 'A' && upper <= 'Z')
            c = kKeypad[upper - 'A'];
    }
    return out;
}

std::string CPhoneNumber::Canonical() const
{
    if (m_bParsed || m_strCountry.empty())
        return {};
    return m_strArea.empty() ? "+" + m_strCountry + " " + m_strNumber
                             : "+" + m_strCountry + " (" + m_strArea + ") " + m_strNumber;
}

std::string CPhoneNumber::Displayable() const
{
    std::string text;
    if (!m_strCountry.empty())
        text += m_strCountry + " ";
    if (!m_strArea.empty())
        text += "(" + m_strArea + ") ";
    return text + m_strNumber;
}

std::string CPhoneNumber::Translatable() const
{
    const std::string canonical = Canonical();
    return m_strCountry == "1" ? KeypadDigits(canonical) : canonical;
}

// ---- CWizardHeader ------------------------------------------------------------------------

CWizardHeader::CWizardHeader()
{
    m_picture = QApplication::style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(48, 48);
}

void CWizardHeader::SetTitle(const CString& title)
{
    m_strTitle = title;
    Invalidate();
}

void CWizardHeader::SetSubtitle(const CString& subtitle)
{
    m_strSubtitle = subtitle;
    Invalidate();
}

void CWizardHeader::OnPaint()
{
    QWidget* w = GetWidget();
    if (w == nullptr)
        return;
    QPainter painter(w);
    const QRect client = w->rect();
    painter.fillRect(client, Qt::white);
    const QPoint picture(client.right() - 56, client.bottom() - 64);
    painter.drawPixmap(picture.x(), std::max(picture.y(), 8), m_picture);
    QFont font = w->font();
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const int right = picture.x() - 3;
    const QRect titleArea(client.left() + 20, client.top() + 12, right - client.left() - 20, client.height() - 12);
    const QRect drawn = painter.boundingRect(titleArea, Qt::AlignLeft | Qt::AlignTop, ZelQString(m_strTitle));
    painter.drawText(titleArea, Qt::AlignLeft | Qt::AlignTop, ZelQString(m_strTitle));
    font.setBold(false);
    painter.setFont(font);
    const QRect subtitleArea(client.left() + 40, drawn.bottom() + 2, right - client.left() - 40,
                             client.bottom() - drawn.bottom() - 2);
    painter.drawText(subtitleArea, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, ZelQString(m_strSubtitle));
}

// ---- CWiz2000Page -------------------------------------------------------------------------

CWiz2000Page::CWiz2000Page(UINT nIDTemplate) : CPropertyPage(nIDTemplate) {}

CWiz2000Sheet* CWiz2000Page::GetWizard() const
{
    return dynamic_cast<CWiz2000Sheet*>(GetSheet());
}

CConnectionRecord& CWiz2000Page::Record() const
{
    return GetWizard()->Record();
}

QWidget* CWiz2000Page::CreateHeader(QDialog* pDialog)
{
    auto* outer = new QVBoxLayout(pDialog);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* band = new QWidget(pDialog);
    ZelSetCtrlId(band, kWizHeaderId);
    band->setFixedHeight(kWizHeaderHeight);
    band->setMinimumWidth(480);
    outer->addWidget(band);
    m_header.SubclassWindow(band);
    auto* content = new QWidget(pDialog);
    // Room for the longest page (the phone page with its wrapped description).
    content->setMinimumHeight(280);
    outer->addWidget(content, 1);
    return content;
}

BOOL CWiz2000Page::OnSetActive()
{
    if (CPropertySheet* sheet = GetSheet())
    {
        // The page's tab text is the wizard's caption.
        sheet->SetWindowText(CLangString(g_hLangLib, 298));
        sheet->Invalidate();
    }
    return TRUE;
}

void CWiz2000Page::SetButtons(DWORD dwFlags)
{
    if (CPropertySheet* sheet = GetSheet())
        sheet->SetWizardButtons(dwFlags);
}

LRESULT CWiz2000Page::GoTo(UINT nTemplate)
{
    CPropertySheet* sheet = GetSheet();
    for (int i = 0; sheet != nullptr && i < sheet->GetPageCount(); ++i)
        if (sheet->GetPage(i)->GetTemplateId() == nTemplate)
        {
            // The first page has index 0, which the sheet reads as "the next one".
            if (i == 0)
            {
                sheet->SetActivePage(0);
                return -1;
            }
            return i;
        }
    return -1;
}

void CWiz2000Page::Refuse(const CString& text, int nFocusID)
{
    CommZelMessage(text);
    if (QWidget* w = GetDlgItemWidget(nFocusID))
        w->setFocus();
}

// ---- type page (205) ------------------------------------------------------------------------

void CWiz2000TypePage::CreateControls(QDialog* pDialog)
{
    QWidget* content = CreateHeader(pDialog);
    auto* grid = new QGridLayout(content);
    grid->setContentsMargins(40, 12, 40, 12);
    m_pName = WizEdit(content, 1029);
    m_pName->setMaxLength(1024);
    m_pModems = new QComboBox(content);
    ZelSetCtrlId(m_pModems, 1027);
    auto* configure = new QPushButton(content);
    ZelSetCtrlId(configure, 1030);
    m_pCellBox = new QCheckBox(content);
    ZelSetCtrlId(m_pCellBox, 1032);
    m_pParityBox = new QCheckBox(content);
    ZelSetCtrlId(m_pParityBox, 1033);
    grid->addWidget(WizLabel(content, 1028), 0, 0);
    grid->addWidget(m_pName, 0, 1, 1, 2);
    grid->addWidget(WizLabel(content, 1026), 1, 0);
    grid->addWidget(m_pModems, 1, 1);
    grid->addWidget(configure, 1, 2);
    grid->addWidget(WizLabel(content, 1031, true), 2, 0, 1, 3);
    grid->addWidget(m_pCellBox, 3, 0, 1, 3);
    grid->addWidget(m_pParityBox, 4, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(5, 1);
    QObject::connect(m_pName, &QLineEdit::textEdited, pDialog, [this] { ZelGuard([this] { OnNameChange(); }); });
    QObject::connect(m_pModems, &QComboBox::activated, pDialog, [this] { ZelGuard([this] { OnModemChange(); }); });
    QObject::connect(configure, &QPushButton::clicked, pDialog, [this] { ZelGuard([this] { OnConfigure(); }); });
}

void CWiz2000TypePage::CacheValidLines()
{
    m_lines = Telephony().Lines();
    m_valid.clear();
    for (const TelephonyLine& line : m_lines)
        m_valid.push_back(IsDataModemLine(line));
}

BOOL CWiz2000TypePage::OnInitDialog()
{
    CDialog::OnInitDialog();
    CConnectionRecord& record = Record();
    m_strName = record.GetName().c_str();
    CacheValidLines();
    bool anyValid = false;
    for (bool valid : m_valid)
        anyValid = anyValid || valid;
    if (!m_strName.IsEmpty())
    {
        m_nSel = record.m_lineId;
        m_bCell = record.m_useCell != 0;
        m_bEvenParity = record.m_is11bit != 0;
    }
    else
        m_nSel = -2;
    if (!m_lines.empty() && (m_nSel == -1 || m_strName.IsEmpty()))
        for (size_t i = 0; i < m_lines.size(); ++i)
            if (m_valid[i])
            {
                m_nSel = m_lines[i].deviceIndex;
                StoreSelection();
                break;
            }
    FillModemList();
    WizText(*this, 1028, 536);
    WizText(*this, 1026, 541);
    WizText2(*this, 1031, 542, 543);
    WizText(*this, 1032, 544);
    WizText(*this, 1030, 545);
    WizText(*this, 1033, 546);
    if (GetWizard()->IsNew() || record.m_connectionType == 0)
        record.m_connectionType = 1;
    m_pName->setText(ZelQString(m_strName));
    m_pCellBox->setChecked(m_bCell);
    m_pParityBox->setChecked(m_bEvenParity);
    m_strOldName = m_strName;
    EnableControls();
    // Without a line that carries data calls there is no cell phone modem.
    if (!anyValid)
    {
        m_pCellBox->setChecked(false);
        m_pCellBox->setEnabled(false);
    }
    m_header.SetTitle(CLangString(g_hLangLib, 537));
    m_header.SetSubtitle(CLangString(g_hLangLib, 538));
    m_pName->setFocus();
    return TRUE;
}

BOOL CWiz2000TypePage::OnSetActive()
{
    SetButtons(PSWIZB_NEXT);
    return CWiz2000Page::OnSetActive();
}

void CWiz2000TypePage::FillModemList()
{
    m_pModems->clear();
    int selected = -1;
    if (!m_bOldNt)
        m_pModems->addItem(ZelQString(CLangString(g_hLangLib, 547)), -4);
    m_pModems->addItem(ZelQString(CLangString(g_hLangLib, 511)), -2);
    if (m_nSel == -2)
        selected = m_pModems->count() - 1;
    for (size_t i = 0; i < m_lines.size(); ++i)
    {
        if (!m_valid[i])
            continue;
        m_pModems->addItem(ZelQString(m_lines[i].name.c_str()), static_cast<int>(m_lines[i].deviceIndex));
        if (m_lines[i].deviceIndex == m_nSel)
            selected = m_pModems->count() - 1;
    }
    if (selected < 0 && m_nSel != -2)
        for (int i = 0; i < m_pModems->count(); ++i)
            if (m_pModems->itemData(i).toInt() != -4)
            {
                selected = i;
                m_nSel = m_pModems->itemData(i).toInt();
                StoreSelection();
                break;
            }
    m_pModems->setCurrentIndex(selected);
    EnableControls();
}

void CWiz2000TypePage::StoreSelection()
{
    if (m_nSel == -4)
        return;
    CConnectionRecord& record = Record();
    record.m_lineId = m_nSel;
    if (m_nSel == -2)
    {
        record.m_lineName = CLangString(g_hLangLib, 341).GetString();
        return;
    }
    for (const TelephonyLine& line : m_lines)
        if (line.deviceIndex == m_nSel)
            record.m_lineName = line.name;
}

void CWiz2000TypePage::EnableControls()
{
    const bool special = m_nSel == -2 || m_nSel == -4;
    for (int id : {1033, 1031, 1032})
        if (QWidget* w = GetDlgItemWidget(id))
            w->setEnabled(!special);
    if (special)
        m_pCellBox->setChecked(false);
    if (QWidget* configure = GetDlgItemWidget(1030))
        configure->setEnabled(special || !m_bOldNt);
}

void CWiz2000TypePage::ReadControls()
{
    m_strName = ZelCString(m_pName->text());
    m_bCell = m_pCellBox->isChecked();
    m_bEvenParity = m_pParityBox->isChecked();
}

void CWiz2000TypePage::OnNameChange()
{
    ReadControls();
    if (m_strName.GetLength() <= kWizNameMax)
        Record().m_name = m_strName.GetString();
    else
        CommZelMessage(CLangString::Format(g_hLangLib, 415, WizNumber(kWizNameMax)));
}

void CWiz2000TypePage::OnModemChange()
{
    const int index = m_pModems->currentIndex();
    if (index < 0)
        return;
    m_nSel = m_pModems->itemData(index).toInt();
    StoreSelection();
    EnableControls();
}

void CWiz2000TypePage::OnConfigure()
{
    CConnectionRecord& record = Record();
    if (m_nSel == -2)
    {
        record.m_connectionType = 3;
        StoreSelection();
        CRadioModemDlg dialog(record, this);
        dialog.DoModal();
        return;
    }
    if (m_nSel != -4)
    {
        record.m_connectionType = 1;
        StoreSelection();
    }
    // The modem installation of the desktop: this platform's telephony has none to start.
}

LRESULT CWiz2000TypePage::OnWizardNext()
{
    ReadControls();
    if (m_strName.GetLength() > kWizNameMax)
    {
        Refuse(CLangString::Format(g_hLangLib, 415, WizNumber(kWizNameMax)), 1029);
        return -1;
    }
    if (m_nSel == -4)
    {
        Refuse(CLangString(g_hLangLib, 548), 1027);
        return -1;
    }
    m_strName.TrimRight();
    m_pName->setText(ZelQString(m_strName));
    StoreSelection();
    CConnectionRecord& record = Record();
    if (m_strName.IsEmpty())
    {
        Refuse(CLangString(g_hLangLib, 540), 1029);
        return -1;
    }
    if ((GetWizard()->IsNew() || m_strName != m_strOldName) && CConnectionRecord::FindByName(m_strName.GetString()))
    {
        Refuse(m_strName + " " + CLangString(g_hLangLib, 539), 1029);
        return -1;
    }
    record.m_name = m_strName.GetString();
    record.m_useCell = m_bCell ? 1 : 0;
    record.m_is11bit = m_bEvenParity ? 1 : 0;
    if (m_bCell)
        record.m_connectionType = 4;
    else if (m_nSel == -2)
    {
        record.m_connectionType = 3;
        return GoTo(CWiz2000FinishedPage::IDD);
    }
    else
        record.m_connectionType = 1;
    return GoTo(CWiz2000PhonePage::IDD);
}

// ---- phone page (206) -----------------------------------------------------------------------

void CWiz2000PhonePage::CreateControls(QDialog* pDialog)
{
    QWidget* content = CreateHeader(pDialog);
    auto* grid = new QGridLayout(content);
    grid->setContentsMargins(40, 12, 40, 12);
    m_pRules = new QCheckBox(content);
    ZelSetCtrlId(m_pRules, 1042);
    m_pArea = WizEdit(content, 1039);
    m_pPhone = WizEdit(content, 1037);
    m_pCountries = new QComboBox(content);
    ZelSetCtrlId(m_pCountries, 1035);
    m_pDialed = WizEdit(content, 1041);
    m_pDialed->setReadOnly(true);
    grid->addWidget(WizLabel(content, 1043, true), 0, 0, 1, 2);
    grid->addWidget(m_pRules, 1, 0, 1, 2);
    grid->addWidget(WizLabel(content, 1034), 2, 0);
    grid->addWidget(m_pCountries, 2, 1);
    grid->addWidget(WizLabel(content, 1038), 3, 0);
    grid->addWidget(m_pArea, 3, 1);
    grid->addWidget(WizLabel(content, 1036), 4, 0);
    grid->addWidget(m_pPhone, 4, 1);
    grid->addWidget(WizLabel(content, 1040), 5, 0);
    grid->addWidget(m_pDialed, 5, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(6, 1);
    auto update = [this] { ZelGuard([this] { Update(); }); };
    QObject::connect(m_pPhone, &QLineEdit::textChanged, pDialog, update);
    QObject::connect(m_pArea, &QLineEdit::textChanged, pDialog, update);
    QObject::connect(m_pRules, &QCheckBox::toggled, pDialog, update);
    QObject::connect(m_pCountries, &QComboBox::currentIndexChanged, pDialog, update);
}

BOOL CWiz2000PhonePage::OnInitDialog()
{
    CDialog::OnInitDialog();
    CConnectionRecord& record = Record();
    m_strArea = record.GetAreaCode().c_str();
    m_strPhone = record.GetPhoneNumber().c_str();
    m_strCountry = record.GetCountryCode().c_str();
    m_bDialingRules = record.m_useDialingRules != 0;
    m_nLineId = record.m_lineId;
    m_nLocationId = record.m_locationId;
    Telephony().SetCurrentLocation(m_nLocationId);
    if (m_bDialingRules)
    {
        const LONG current = Telephony().CurrentLocation();
        for (const TelephonyLocation& location : Telephony().Locations())
            if (location.permanentId == current)
            {
                if (m_strArea.IsEmpty() && m_strCountry.IsEmpty() && m_strPhone.IsEmpty())
                    m_strArea = location.areaCode.c_str();
                if (m_strCountry.IsEmpty())
                    m_strCountry = location.countryCode.c_str();
            }
    }
    WizText(*this, 1043, 556);
    WizText(*this, 1042, 557);
    WizText(*this, 1038, 558);
    WizText(*this, 1036, 559);
    WizText(*this, 1034, 560);
    WizText(*this, 1040, 561);
    const int wanted = m_strCountry.IsEmpty() ? 1 : std::atoi(m_strCountry.GetString());
    m_bUpdating = true;
    m_pCountries->clear();
    int selected = -1;
    for (const TelephonyCountry& country : Telephony().Countries())
    {
        m_pCountries->addItem(QString("%1 (%2)").arg(ZelQString(country.name.c_str())).arg(country.code), country.code);
        if (selected < 0 && country.code == wanted)
            selected = m_pCountries->count() - 1;
    }
    m_pCountries->setCurrentIndex(selected);
    m_pArea->setText(ZelQString(m_strArea));
    m_pPhone->setText(ZelQString(m_strPhone));
    m_pRules->setChecked(m_bDialingRules);
    m_bUpdating = false;
    m_header.SetTitle(CLangString(g_hLangLib, 562));
    m_header.SetSubtitle(CLangString(g_hLangLib, 563));
    Update();
    m_pPhone->setFocus();
    return TRUE;
}

BOOL CWiz2000PhonePage::OnSetActive()
{
    SetButtons(PSWIZB_BACK | PSWIZB_NEXT);
    return CWiz2000Page::OnSetActive();
}

void CWiz2000PhonePage::Update()
{
    if (m_bUpdating)
        return;
    m_bUpdating = true;
    m_strPhone = ZelCString(m_pPhone->text());
    m_strArea = ZelCString(m_pArea->text());
    m_bDialingRules = m_pRules->isChecked();
    if (m_strPhone.GetLength() > kWizPhoneMax)
    {
        CommZelMessage(CLangString::Format(g_hLangLib, 414, WizNumber(kWizPhoneMax)));
        m_strPhone = m_strPhone.Left(kWizPhoneMax);
        m_pPhone->setText(ZelQString(m_strPhone));
    }
    const int index = m_pCountries->currentIndex();
    const int code = index >= 0 ? m_pCountries->itemData(index).toInt() : 0;
    m_strCountry = WizNumber(static_cast<DWORD>(code));
    CConnectionRecord& record = Record();
    m_number = CPhoneNumber();
    if (m_bDialingRules)
    {
        m_number.m_strCountry = code != 0 ? m_strCountry.GetString() : "";
        m_number.m_strArea = m_strArea.GetString();
        m_number.m_strNumber = m_strPhone.GetString();
    }
    else
    {
        m_strArea.Empty();
        m_strCountry.Empty();
        m_pArea->clear();
        m_number.m_strNumber = m_strPhone.GetString();
        m_number.m_bParsed = true;
    }
    record.m_countryCode = m_strCountry.GetString();
    record.m_areaCode = m_strArea.GetString();
    record.m_phoneNumber = m_strPhone.GetString();
    record.m_useDialingRules = m_bDialingRules ? 1 : 0;
    const std::string translatable = m_number.Translatable();
    std::string shown, dialed;
    if (m_nLineId == -1 || translatable.empty() || !Telephony().Translate(m_nLineId, translatable, &shown, &dialed))
        shown = dialed = m_number.Displayable();
    m_strShown = shown.c_str();
    m_strDialed = dialed.c_str();
    m_pDialed->setText(ZelQString(m_strShown));
    record.m_dialable = dialed;
    m_pCountries->setEnabled(m_bDialingRules);
    m_pArea->setEnabled(m_bDialingRules);
    m_bUpdating = false;
}

LRESULT CWiz2000PhonePage::OnWizardNext()
{
    Update();
    if (m_strPhone.IsEmpty())
    {
        Refuse(CLangString(g_hLangLib, 564), 1037);
        return -1;
    }
    return GoTo(Record().m_connectionType == 4 ? CWiz2000CellPage::IDD : CWiz2000TimeoutPage::IDD);
}

LRESULT CWiz2000PhonePage::OnWizardBack()
{
    return GoTo(CWiz2000TypePage::IDD);
}

// ---- cell page (209) ------------------------------------------------------------------------

void CWiz2000CellPage::CreateControls(QDialog* pDialog)
{
    QWidget* content = CreateHeader(pDialog);
    auto* grid = new QGridLayout(content);
    grid->setContentsMargins(40, 12, 40, 12);
    m_pPinCommand = WizEdit(content, 1069);
    m_pPin = WizEdit(content, 1071);
    m_pPin->setEchoMode(QLineEdit::Password);
    m_pPin->setContextMenuPolicy(Qt::NoContextMenu);
    m_pPin->setAttribute(Qt::WA_InputMethodEnabled, false);
    QLineEdit* auth = WizEdit(content, 1073);
    QLineEdit* post = WizEdit(content, 1075);
    grid->addWidget(WizLabel(content, 1076, true), 0, 0, 1, 3);
    grid->addWidget(WizLabel(content, 1068), 1, 0);
    grid->addWidget(m_pPinCommand, 1, 1);
    grid->addWidget(WizLabel(content, 1070), 2, 0);
    grid->addWidget(m_pPin, 2, 1);
    grid->addWidget(WizLabel(content, 1077, true), 3, 0, 1, 3);
    grid->addWidget(WizLabel(content, 1072), 4, 0);
    grid->addWidget(auth, 4, 1);
    grid->addWidget(WizLabel(content, 1078), 4, 2);
    grid->addWidget(WizLabel(content, 1074), 5, 0);
    grid->addWidget(post, 5, 1);
    grid->addWidget(WizLabel(content, 1079), 5, 2);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(6, 1);
    m_authTimeout.SubclassWindow(auth);
    m_postAuthTimeout.SubclassWindow(post);
    QObject::connect(m_pPinCommand, &QLineEdit::textChanged, pDialog,
                     [this] { Record().m_pinCommand = ZelCString(m_pPinCommand->text()).GetString(); });
    QObject::connect(m_pPin, &QLineEdit::textChanged, pDialog,
                     [this] { Record().m_pin = ZelCString(m_pPin->text()).GetString(); });
    QObject::connect(auth, &QLineEdit::textChanged, pDialog,
                     [this] { Record().m_cellTimeout = static_cast<DWORD>(m_authTimeout.GetValue()); });
    QObject::connect(post, &QLineEdit::textChanged, pDialog,
                     [this] { Record().m_cellPostAuthTimeout = static_cast<DWORD>(m_postAuthTimeout.GetValue()); });
}

BOOL CWiz2000CellPage::OnInitDialog()
{
    CDialog::OnInitDialog();
    CConnectionRecord& record = Record();
    const DWORD auth = record.m_cellTimeout, post = record.m_cellPostAuthTimeout;
    m_pPinCommand->setText(ZelQString(record.GetPinCommand().c_str()));
    m_pPin->setText(ZelQString(record.GetPin().c_str()));
    WizText2(*this, 1076, 598, 599);
    WizText(*this, 1068, 600);
    WizText(*this, 1070, 601);
    WizText2(*this, 1077, 602, 603);
    WizText(*this, 1072, 604);
    WizText(*this, 1078, 461);
    WizText(*this, 1074, 605);
    WizText(*this, 1079, 461);
    m_authTimeout.SetRange(0, 3600);
    m_postAuthTimeout.SetRange(0, 3600);
    m_authTimeout.SetValue(static_cast<int>(auth));
    m_postAuthTimeout.SetValue(static_cast<int>(post));
    m_header.SetTitle(CLangString(g_hLangLib, 596));
    m_header.SetSubtitle(CLangString(g_hLangLib, 597));
    return TRUE;
}

BOOL CWiz2000CellPage::OnSetActive()
{
    SetButtons(PSWIZB_BACK | PSWIZB_NEXT);
    return CWiz2000Page::OnSetActive();
}

LRESULT CWiz2000CellPage::OnWizardNext()
{
    const std::string command = ZelCString(m_pPinCommand->text()).GetString();
    if (command.size() >= 2 && command.compare(0, 2, "AT") == 0)
    {
        Refuse(CLangString(g_hLangLib, 606), 1069);
        return -1;
    }
    return GoTo(CWiz2000TimeoutPage::IDD);
}

LRESULT CWiz2000CellPage::OnWizardBack()
{
    return GoTo(CWiz2000PhonePage::IDD);
}

// ---- time-out page (207) --------------------------------------------------------------------

void CWiz2000TimeoutPage::CreateControls(QDialog* pDialog)
{
    QWidget* content = CreateHeader(pDialog);
    auto* grid = new QGridLayout(content);
    grid->setContentsMargins(40, 12, 40, 12);
    QLineEdit* ten = WizEdit(content, 1045);
    QLineEdit* eleven = WizEdit(content, 1047);
    grid->addWidget(WizLabel(content, 1048, true), 0, 0, 1, 3);
    grid->addWidget(WizLabel(content, 1044), 1, 0);
    grid->addWidget(ten, 1, 1);
    grid->addWidget(WizLabel(content, 1049), 1, 2);
    grid->addWidget(WizLabel(content, 1046), 2, 0);
    grid->addWidget(eleven, 2, 1);
    grid->addWidget(WizLabel(content, 1050), 2, 2);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(3, 1);
    m_10bitTimeout.SubclassWindow(ten);
    m_11bitTimeout.SubclassWindow(eleven);
    QObject::connect(ten, &QLineEdit::textChanged, pDialog,
                     [this] { Record().m_10bitTimeout = static_cast<DWORD>(m_10bitTimeout.GetValue()); });
    QObject::connect(eleven, &QLineEdit::textChanged, pDialog,
                     [this] { Record().m_11bitTimeout = static_cast<DWORD>(m_11bitTimeout.GetValue()); });
}

BOOL CWiz2000TimeoutPage::OnInitDialog()
{
    CDialog::OnInitDialog();
    CConnectionRecord& record = Record();
    const DWORD ten = record.m_10bitTimeout, eleven = record.m_11bitTimeout;
    WizText(*this, 1048, 576);
    WizText(*this, 1044, 577);
    WizText(*this, 1046, 578);
    WizText(*this, 1049, 579);
    WizText(*this, 1050, 579);
    m_10bitTimeout.SetRange(0, 3600000);
    m_11bitTimeout.SetRange(0, 3600000);
    m_10bitTimeout.SetValue(static_cast<int>(ten));
    m_11bitTimeout.SetValue(static_cast<int>(eleven));
    m_header.SetTitle(CLangString(g_hLangLib, 580));
    m_header.SetSubtitle(CLangString(g_hLangLib, 581));
    return TRUE;
}

BOOL CWiz2000TimeoutPage::OnSetActive()
{
    SetButtons(PSWIZB_BACK | PSWIZB_NEXT);
    return CWiz2000Page::OnSetActive();
}

LRESULT CWiz2000TimeoutPage::OnWizardNext()
{
    if (m_10bitTimeout.GetValue() > 0 && m_11bitTimeout.GetValue() > 0)
        return GoTo(CWiz2000FinishedPage::IDD);
    Refuse(CLangString(g_hLangLib, 582), m_10bitTimeout.GetValue() > 0 ? 1047 : 1045);
    return -1;
}

LRESULT CWiz2000TimeoutPage::OnWizardBack()
{
    return GoTo(Record().m_connectionType == 4 ? CWiz2000CellPage::IDD : CWiz2000PhonePage::IDD);
}

// ---- summary page (208) ---------------------------------------------------------------------

void CWiz2000FinishedPage::CreateControls(QDialog* pDialog)
{
    QWidget* content = CreateHeader(pDialog);
    auto* grid = new QGridLayout(content);
    grid->setContentsMargins(40, 12, 40, 12);
    int row = 0;
    for (int label = 1051; label <= 1065; label += 2, ++row)
    {
        grid->addWidget(WizLabel(content, label), row, 0);
        grid->addWidget(WizLabel(content, label + 1), row, 1);
    }
    grid->addWidget(WizLabel(content, 1067, true), row, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(row + 1, 1);
}

BOOL CWiz2000FinishedPage::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_header.SetTitle(CLangString(g_hLangLib, 623));
    m_header.SetSubtitle(CLangString(g_hLangLib, 624));
    ShowValues();
    return TRUE;
}

void CWiz2000FinishedPage::ShowValues()
{
    const CConnectionRecord& record = Record();
    const bool radio = record.m_connectionType == 3;
    const bool cell = record.m_connectionType == 4;
    WizText(*this, 1051, 616);
    WizText(*this, 1053, 617);
    WizText2(*this, 1067, 621, 622);
    const std::pair<int, UINT> lineLabels[] = {{1055, 618}, {1057, 619}, {1059, 620}};
    for (const auto& [id, text] : lineLabels)
        CommZelSetItemString(*this, id, radio ? CString() : CString(CLangString(g_hLangLib, text)));
    auto set = [this](int id, const CString& text) { CommZelSetItemString(*this, id, text); };
    set(1052, record.GetName().c_str());
    const UINT type = record.m_connectionType == 1 ? 307 : radio ? 341 : cell ? 338 : 309;
    set(1054, CLangString(g_hLangLib, type));
    set(1056, radio ? CString() : CString(record.GetPhoneNumber().c_str()));
    set(1058, radio ? CString() : WizNumber(record.m_10bitTimeout));
    set(1060, radio ? CString() : WizNumber(record.m_11bitTimeout));
    set(1061, cell ? CString(CLangString(g_hLangLib, 339)) : CString());
    set(1063, cell ? CString(CLangString(g_hLangLib, 604)) : CString());
    set(1065, cell ? CString(CLangString(g_hLangLib, 605)) : CString());
    set(1062, cell ? CString(record.GetPinCommand().c_str()) : CString());
    set(1064, cell ? WizNumber(record.m_cellTimeout) : CString());
    set(1066, cell ? WizNumber(record.m_cellPostAuthTimeout) : CString());
}

BOOL CWiz2000FinishedPage::OnSetActive()
{
    SetButtons(PSWIZB_BACK | PSWIZB_FINISH);
    ShowValues();
    return CWiz2000Page::OnSetActive();
}

BOOL CWiz2000FinishedPage::OnWizardFinish()
{
    // A record that could not be stored keeps the wizard open and says why.
    const HRESULT hr = Record().Save();
    if (FAILED(hr))
        CommZelMessage(CLangString(g_hLangLib, 700), MB_OK | MB_ICONEXCLAMATION);
    return SUCCEEDED(hr);
}

LRESULT CWiz2000FinishedPage::OnWizardBack()
{
    return GoTo(Record().m_connectionType == 3 ? CWiz2000TypePage::IDD : CWiz2000TimeoutPage::IDD);
}

// ---- CWiz2000Sheet --------------------------------------------------------------------------

CWiz2000Sheet::CWiz2000Sheet(BOOL bNew, const CString& caption, CWnd* pParent, UINT nStartPage)
    : CPropertySheet(caption, pParent), m_bNew(bNew), m_nStartPage(nStartPage)
{
    CConnectionRecord::SetNew(bNew != FALSE);
    m_record.LoadCurrent();
    AddPage(&m_typePage);
    AddPage(&m_phonePage);
    AddPage(&m_cellPage);
    AddPage(&m_timeoutPage);
    AddPage(&m_finishedPage);
    SetWizardMode();
}

CWiz2000Sheet::~CWiz2000Sheet() = default;

BOOL CWiz2000Sheet::OnInitDialog()
{
    CommZelSetItemText(*this, ID_WIZBACK, g_hLangLib, 636);
    CommZelSetItemText(*this, ID_WIZNEXT, g_hLangLib, 637);
    CommZelSetItemText(*this, ID_WIZFINISH, g_hLangLib, 639);
    CommZelSetItemText(*this, IDCANCEL, g_hLangLib, 638);
    SetActivePage(static_cast<int>(m_nStartPage));
    return CPropertySheet::OnInitDialog();
}

INT_PTR CWiz2000Sheet::Run(BOOL bNew, CWnd* pParent, CConnectionRecord* pSaved)
{
    CWiz2000Sheet sheet(bNew, CString(), pParent);
    const INT_PTR result = sheet.DoModal();
    if (result == ID_WIZFINISH && pSaved != nullptr)
        *pSaved = sheet.Record();
    CConnectionRecord::SetNew(false);
    return result;
}
