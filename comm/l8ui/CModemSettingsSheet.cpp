// The modem settings sheet.
#include <CommZelUi/CModemSettingsSheet.h>

#include <CommZelUi/CWiz2000Sheet.h>

#include <Linkeight/CCommZelSettings.h>
#include <Linkeight/CConnectionRecord.h>

#include <telephony/Telephony.h>
#include <ui/windows/CWinApp.h>
#include <ui/windows/UiTypes.h>

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>

namespace
{

QLabel* SettingsLabel(QWidget* parent, int id)
{
    auto* label = new QLabel(parent);
    ZelSetCtrlId(label, id);
    return label;
}

QPushButton* SettingsButton(QWidget* parent, int id)
{
    auto* button = new QPushButton(parent);
    ZelSetCtrlId(button, id);
    button->setAutoDefault(false);
    return button;
}

bool UsesTapiLine(LONG lineId)
{
    return lineId != -1 && lineId != -2;
}

} // namespace

CModemSettingsGeneralPage::CModemSettingsGeneralPage() : CPropertyPage(IDD) {}

void CModemSettingsGeneralPage::CreateControls(QDialog* pDialog)
{
    auto* outer = new QVBoxLayout(pDialog);
    auto* connections = new QGroupBox(pDialog);
    ZelSetCtrlId(connections, 1012);
    auto* grid = new QGridLayout(connections);
    m_pList = new QListWidget(connections);
    ZelSetCtrlId(m_pList, 1013);
    m_pList->setIconSize(QSize(16, 16));
    m_pList->setMinimumSize(240, 140);
    grid->addWidget(m_pList, 0, 0, 4, 1);
    QPushButton* add = SettingsButton(connections, 1014);
    QPushButton* remove = SettingsButton(connections, 1015);
    QPushButton* settings = SettingsButton(connections, 1016);
    QPushButton* setDefault = SettingsButton(connections, 1017);
    grid->addWidget(add, 0, 1);
    grid->addWidget(remove, 1, 1);
    grid->addWidget(settings, 2, 1);
    grid->addWidget(setDefault, 3, 1);
    grid->addWidget(SettingsLabel(connections, 1018), 4, 0);
    grid->addWidget(SettingsLabel(connections, 1020), 4, 1);
    grid->addWidget(SettingsLabel(connections, 1019), 5, 0);
    grid->addWidget(SettingsLabel(connections, 1021), 5, 1);
    outer->addWidget(connections);
    auto* location = new QGroupBox(pDialog);
    ZelSetCtrlId(location, 1024);
    auto* row = new QHBoxLayout(location);
    m_pLocations = new QComboBox(location);
    ZelSetCtrlId(m_pLocations, 1022);
    QPushButton* dialing = SettingsButton(location, 1023);
    row->addWidget(m_pLocations, 1);
    row->addWidget(dialing);
    outer->addWidget(location);

    auto guard = [](auto fn) { return [fn] { ZelGuard(fn); }; };
    QObject::connect(add, &QPushButton::clicked, pDialog, guard([this] { OnAdd(); }));
    QObject::connect(remove, &QPushButton::clicked, pDialog, guard([this] { OnRemove(); }));
    QObject::connect(settings, &QPushButton::clicked, pDialog, guard([this] { OnSettings(); }));
    QObject::connect(setDefault, &QPushButton::clicked, pDialog, guard([this] { OnSetDefault(); }));
    QObject::connect(dialing, &QPushButton::clicked, pDialog, guard([this] { OnDialingProperties(); }));
    QObject::connect(m_pList, &QListWidget::itemDoubleClicked, pDialog, guard([this] { OnSettings(); }));
    QObject::connect(m_pList, &QListWidget::currentRowChanged, pDialog, guard([this] { OnItemChanged(); }));
    QObject::connect(m_pLocations, &QComboBox::activated, pDialog, guard([this] { OnLocationChange(); }));
}

BOOL CModemSettingsGeneralPage::OnInitDialog()
{
    CDialog::OnInitDialog();
    const std::pair<int, UINT> texts[] = {{1014, 478}, {1015, 479}, {1016, 480}, {1017, 481},
                                          {1018, 482}, {1019, 483}, {1023, 484}};
    for (const auto& [id, text] : texts)
        CommZelSetItemText(*this, id, g_hLangLib, text);
    if (auto* group = qobject_cast<QGroupBox*>(GetDlgItemWidget(1012)))
        group->setTitle(ZelQString(CLangString(g_hLangLib, 477)));
    if (auto* group = qobject_cast<QGroupBox*>(GetDlgItemWidget(1024)))
        group->setTitle(ZelQString(CLangString(g_hLangLib, 485)));
    if (CPropertySheet* sheet = GetSheet())
        sheet->SetTabText(sheet->GetPageIndex(this), CLangString(g_hLangLib, 476));
    CConnectionRecord record;
    if (record.Load(CConnectionRecord::CurrentConnection()) == S_OK)
    {
        m_nLineId = record.m_lineId;
        m_nLocationId = record.m_locationId == -1 ? 0 : record.m_locationId;
    }
    else
    {
        m_nLineId = -1;
        m_nLocationId = -1;
    }
    m_images = QApplication::style()->standardIcon(QStyle::SP_DriveNetIcon);
    m_nIcon = 0;
    FillList();
    EnableLocations(UsesTapiLine(m_nLineId));
    if (m_bAnyTapiLine)
        FillLocations();
    return TRUE;
}

CString CModemSettingsGeneralPage::NameOfItem(int nItem) const
{
    QListWidgetItem* item = m_pList->item(nItem);
    if (item == nullptr)
        return CString();
    CString text = ZelCString(item->text());
    const CString suffix = CLangString(g_hLangLib, 306);
    if (text.GetLength() >= suffix.GetLength() && text.Right(suffix.GetLength()) == suffix)
        text = text.Left(text.GetLength() - suffix.GetLength());
    return text;
}

void CModemSettingsGeneralPage::FillList()
{
    m_bFilling = true;
    m_bAnyTapiLine = FALSE;
    m_pList->clear();
    m_nSel = -1;
    m_strDefault = CLangString(g_hLangLib, 304);
    m_strCurrent.Empty();
    const std::string current = CConnectionRecord::CurrentConnection();
    const std::string defaultKey = CConnectionRecord::DefaultConnection();
    int currentItem = -1;
    for (const std::string& key : CConnectionRecord::Keys())
    {
        CConnectionRecord record;
        if (record.Load(key) != S_OK)
            continue;
        if (UsesTapiLine(record.m_lineId))
            m_bAnyTapiLine = TRUE;
        CString text = record.GetName().c_str();
        if (key == defaultKey)
        {
            m_strDefault = text;
            text += CLangString(g_hLangLib, 306);
        }
        m_pList->addItem(new QListWidgetItem(m_images, ZelQString(text)));
        if (key == current)
        {
            m_strCurrent = record.GetName().c_str();
            currentItem = m_pList->count() - 1;
        }
    }
    if (!m_strCurrent.IsEmpty() && currentItem >= 0)
        m_nSel = currentItem;
    else
    {
        m_strCurrent = CLangString(g_hLangLib, 305);
        m_nSel = 0;
    }
    if (m_nSel < m_pList->count())
    {
        m_pList->setCurrentRow(m_nSel);
        m_pList->scrollToItem(m_pList->item(m_nSel));
    }
    m_pList->setFocus();
    CommZelSetItemString(*this, 1021, m_strDefault);
    CommZelSetItemString(*this, 1020, m_strCurrent);
    m_bFilling = false;
}

void CModemSettingsGeneralPage::SelectByName(const CString& name)
{
    const std::string key = CConnectionRecord::KeyOfName(name.GetString());
    if (!key.empty())
        CConnectionRecord::SetCurrentConnection(key, false);
}

void CModemSettingsGeneralPage::SetDefaultByName(const CString& name)
{
    const std::string key = CConnectionRecord::KeyOfName(name.GetString());
    if (!key.empty())
        CConnectionRecord::SetDefaultConnection(key);
}

void CModemSettingsGeneralPage::EnableLocations(BOOL bEnable)
{
    for (int id : {1022, 1023})
        if (QWidget* w = GetDlgItemWidget(id))
            w->setEnabled(bEnable);
}

void CModemSettingsGeneralPage::TakeCurrentRecord()
{
    CConnectionRecord record;
    if (record.Load(CConnectionRecord::CurrentConnection()) == S_OK)
    {
        m_nLocationId = record.m_locationId;
        m_nLineId = record.m_lineId;
    }
    else
    {
        m_nLocationId = -1;
        m_nLineId = -1;
    }
}

void CModemSettingsGeneralPage::OnItemChanged()
{
    if (m_bFilling)
        return;
    const int row = m_pList->currentRow();
    if (row < 0)
        return;
    m_nSel = row;
    const CString name = NameOfItem(row);
    CommZelSetItemString(*this, 1020, name);
    SelectByName(name);
    TakeCurrentRecord();
    int location = 0;
    for (int i = 0; i < m_pLocations->count(); ++i)
        if (m_pLocations->itemData(i).toInt() == m_nLocationId)
        {
            location = i;
            break;
        }
    if (m_pLocations->count() > 0)
        m_pLocations->setCurrentIndex(location);
    EnableLocations(m_bAnyTapiLine && UsesTapiLine(m_nLineId));
}

void CModemSettingsGeneralPage::RunWizard(BOOL bNew)
{
    CWiz2000Sheet sheet(bNew, CString(), this);
    if (bNew)
        sheet.Record().m_locationId = m_nLocationId;
    if (sheet.DoModal() == ID_WIZFINISH)
    {
        TakeCurrentRecord();
        StoreLocation();
        CConnectionRecord::SetNew(false);
        FillList();
        FillLocations();
        EnableLocations(m_bAnyTapiLine && UsesTapiLine(m_nLineId));
    }
    CConnectionRecord::SetNew(false);
    m_pList->setFocus();
    if (m_nSel >= 0 && m_nSel < m_pList->count())
        m_pList->scrollToItem(m_pList->item(m_nSel));
}

void CModemSettingsGeneralPage::OnAdd()
{
    RunWizard(TRUE);
}

void CModemSettingsGeneralPage::OnSettings()
{
    if (CConnectionRecord::CurrentConnection().empty())
        return;
    RunWizard(FALSE);
}

void CModemSettingsGeneralPage::OnRemove()
{
    const std::string key = CConnectionRecord::CurrentConnection();
    const std::string name = CConnectionRecord::NameOf(key);
    if (key.empty() || name.empty())
        return;
    const CString question = CLangString(g_hLangLib, 300) + " " + name.c_str() + "?";
    if (CommZelMessage(question, MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    const bool wasDefault = CConnectionRecord::DefaultConnection() == key;
    CConnectionRecord::Remove(key);
    const int removed = m_pList->currentRow();
    const int other = removed + 1 < m_pList->count() ? removed + 1 : removed - 1;
    if (removed >= 0 && other >= 0 && other != removed)
    {
        const CString otherName = NameOfItem(other);
        SelectByName(otherName);
        if (wasDefault)
            SetDefaultByName(otherName);
        TakeCurrentRecord();
    }
    else
    {
        CConnectionRecord::SetDefaultConnection("");
        CConnectionRecord::SetCurrentConnection("", false);
        m_nLineId = -1;
    }
    commzelsettings::SaveTree();
    FillList();
    EnableLocations(UsesTapiLine(m_nLineId));
    if (!m_bAnyTapiLine)
    {
        m_pLocations->clear();
        EnableLocations(FALSE);
    }
}

void CModemSettingsGeneralPage::OnSetDefault()
{
    const CString shown = CommZelGetItemString(*this, 1020);
    if (shown != m_strDefault)
    {
        SetDefaultByName(shown);
        m_strDefault = shown;
    }
    else
        CConnectionRecord::SetDefaultConnection("");
    FillList();
}

void CModemSettingsGeneralPage::FillLocations()
{
    m_pLocations->clear();
    const LONG current = Telephony().CurrentLocation();
    int selected = -1;
    for (const TelephonyLocation& location : Telephony().Locations())
    {
        m_pLocations->addItem(ZelQString(location.name.c_str()), static_cast<int>(location.permanentId));
        if (location.permanentId == current)
            selected = m_pLocations->count() - 1;
    }
    if (selected >= 0)
    {
        m_pLocations->setCurrentIndex(selected);
        m_nLocationId = current;
        StoreLocation();
    }
}

void CModemSettingsGeneralPage::OnLocationChange()
{
    const int index = m_pLocations->currentIndex();
    m_nLocationId = index >= 0 ? m_pLocations->itemData(index).toInt() : 0;
    StoreLocation();
}

void CModemSettingsGeneralPage::StoreLocation()
{
    const std::string key = CConnectionRecord::CurrentConnection();
    if (!key.empty())
        CConnectionRecord::SetEntryValue(key, "LocationID", static_cast<DWORD>(m_nLocationId));
    Telephony().SetCurrentLocation(m_nLocationId);
    commzelsettings::SaveTree();
}

void CModemSettingsGeneralPage::OnDialingProperties()
{
    const int index = m_pLocations->currentIndex();
    if (index < 0)
        return;
    m_nLocationId = m_pLocations->itemData(index).toInt();
    Telephony().SetCurrentLocation(m_nLocationId);
    if (Telephony().DialingProperties(m_nLineId))
        FillLocations();
}

CModemSettingsSheet::CModemSettingsSheet(const CString& title, CWnd* pParent) : CPropertySheet(title, pParent)
{
    HideApplyButton(TRUE);
    AddPage(&m_generalPage);
}

BOOL CModemSettingsSheet::OnInitDialog()
{
    if (QWidget* ok = GetDlgItemWidget(IDOK))
        ok->hide();
    CommZelSetItemText(*this, IDCANCEL, g_hLangLib, 299);
    return CPropertySheet::OnInitDialog();
}
