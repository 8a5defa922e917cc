// The user-library list and the Add/Remove Instruction Libraries dialog.
#include <Plindora/library/PdAddRemoveLibs.h>

#include <Plindora/app/PdHelpers.h>
#include <Plindora/app/PdPlindoraApp.h>

#include <Execgate/ExecPrj.h>
#include <Regbroker/Regbroker.h>
#include <registry/Registry.h>
#include <ui/windows/CWinApp.h>
#include <ui/controls/ZelFileDialog.h>

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <cstdio>

namespace
{

constexpr LONG kLibraryListed = static_cast<LONG>(0xA00008D7);

// The key the model loads the user libraries from.
CRegDeclKey* UserLibraryKey()
{
    CRDCLg_oRegLMach* machine = GetLocalMachineRegistryObject();
    return machine ? &machine->m_Product.m_Version.m_UserLibraries : nullptr;
}

} // namespace

CString PdFormatLibraryId(const GUID& g)
{
    char text[64];
    std::snprintf(text, sizeof(text), "{%08lX-%04X-%04x-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  static_cast<unsigned long>(g.Data1), g.Data2, g.Data3, g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3],
                  g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
    return CString(text);
}

void PdReadUserLibraries(UserLibRegArray& list)
{
    list.clear();
    CRegDeclKey* key = UserLibraryKey();
    if (!key)
        return;
    CStringArray names;
    key->ReadKeyNames(nullptr, names, 0);
    for (int i = 0; i < names.GetSize(); ++i)
    {
        const CString path = key->GetFullPath() + "\\" + names[i];
        HKEY probe = nullptr;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.GetString(), 0, KEY_READ, &probe) != ERROR_SUCCESS)
            continue;
        RegCloseKey(probe);
        CString file;
        key->ReadStringValue(path.GetString(), "path", file, "");
        list.push_back({names[i], file});
    }
}

void PdWriteUserLibraries(const UserLibRegArray& list)
{
    CRegDeclKey* key = UserLibraryKey();
    if (!key)
        return;
    CStringArray names;
    key->ReadKeyNames(nullptr, names, 0);
    for (int i = 0; i < names.GetSize(); ++i)
        RegDeleteTreeA(HKEY_LOCAL_MACHINE, (key->GetFullPath() + "\\" + names[i]).GetString());
    for (const UserLibRegEntry& entry : list)
        key->WriteStringValue((key->GetFullPath() + "\\" + entry.m_strId).GetString(), "path", entry.m_strPath);
}

LONG PdAddUserLibrary(const CString& path, UserLibRegArray& list)
{
    GUID guid{};
    CString file = path;
    if (const long status = PRJ_ValidateUserLibrary(file, guid, 0); status != 0)
        return status;
    const CString id = PdFormatLibraryId(guid);
    for (const UserLibRegEntry& entry : list)
        if (entry.m_strId.CompareNoCase(id) == 0)
            return kLibraryListed;
    list.push_back({id, path});
    return 0;
}

PdAddRemoveLibs::PdAddRemoveLibs(CWnd* pParent) : CDialog(572, pParent) {}

void PdAddRemoveLibs::CreateControls(QDialog* pDialog)
{
    auto* grid = new QGridLayout(pDialog);
    auto* text = new QLabel(pDialog);
    text->setWordWrap(true);
    ZelSetCtrlId(text, 3511);
    grid->addWidget(text, 0, 0, 1, 2);
    m_pList = new QListWidget(pDialog);
    ZelSetCtrlId(m_pList, 3512);
    grid->addWidget(m_pList, 1, 0, 3, 1);
    auto* add = new QPushButton(pDialog);
    ZelSetCtrlId(add, 3514);
    m_pRemove = new QPushButton(pDialog);
    ZelSetCtrlId(m_pRemove, 3513);
    grid->addWidget(add, 1, 1);
    grid->addWidget(m_pRemove, 2, 1);
    auto* buttons = new QDialogButtonBox(pDialog);
    QPushButton* ok = buttons->addButton(QString(), QDialogButtonBox::AcceptRole);
    ZelSetCtrlId(ok, IDOK);
    QPushButton* cancel = buttons->addButton(QString(), QDialogButtonBox::RejectRole);
    ZelSetCtrlId(cancel, IDCANCEL);
    grid->addWidget(buttons, 4, 0, 1, 2);
    QObject::connect(add, &QPushButton::clicked, pDialog, [this] { OnAdd(); });
    QObject::connect(m_pRemove, &QPushButton::clicked, pDialog, [this] { OnRemove(); });
    QObject::connect(m_pList, &QListWidget::currentRowChanged, pDialog,
                     [this](int row) { m_pRemove->setEnabled(row >= 0); });
}

BOOL PdAddRemoveLibs::OnInitDialog()
{
    CDialog::OnInitDialog();
    GetDialog()->setWindowTitle(ZelQString(PdLoadText(14012)));
    const std::pair<int, UINT> texts[] = {{3514, 14014}, {3513, 14015}, {IDOK, 4730}, {IDCANCEL, 4731}};
    for (auto [id, textId] : texts)
        if (auto* b = qobject_cast<QAbstractButton*>(GetDlgItemWidget(id)))
            b->setText(ZelQString(PdLoadText(textId)));
    if (auto* label = qobject_cast<QLabel*>(GetDlgItemWidget(3511)))
        label->setText(ZelQString(PdLoadText(14013) + PdLoadText(14578) + PdLoadText(14030)));
    PdReadUserLibraries(m_list);
    ShowList();
    return TRUE;
}

void PdAddRemoveLibs::ShowList()
{
    m_pList->clear();
    for (const UserLibRegEntry& entry : m_list)
        m_pList->addItem(ZelPathQString(entry.m_strPath));
    m_pList->setCurrentRow(-1);
    m_pRemove->setEnabled(false);
}

void PdAddRemoveLibs::OnAdd()
{
    PdPlindoraApp* app = PdGetApp();
    ZelFileRequest request;
    request.bOpen = TRUE;
    request.defaultExt = "pdl";
    request.filter = PdLoadText(14016);
    request.title = PdLoadText(14071);
    request.initialFolder = app ? app->GetLibraryFolder() : CString();
    if (ZelRunFileDialog(request) != IDOK)
        return;
    if (const LONG status = PdAddUserLibrary(request.path, m_list); status != 0)
    {
        PdReportError(IDS_PD_GENERAL, status);
        return;
    }
    ShowList();
    m_bChanged = TRUE;
    const int slash = request.path.ReverseFind('/');
    if (app && slash >= 0)
        app->SetLibraryFolder(request.path.Left(slash));
}

void PdAddRemoveLibs::OnRemove()
{
    const int row = m_pList->currentRow();
    if (row < 0 || row >= static_cast<int>(m_list.size()))
    {
        m_pRemove->setEnabled(false);
        return;
    }
    if (AfxMessageBox(PdLoadText(14018), MB_YESNO | MB_ICONQUESTION, PdLoadText(IDS_PD_GENERAL)) != IDYES)
        return;
    m_list.erase(m_list.begin() + row);
    ShowList();
    m_bChanged = TRUE;
}

void PdAddRemoveLibs::OnOK()
{
    if (m_bChanged)
    {
        PdWriteUserLibraries(m_list);
        if (const long status = PRJ_ReloadInstructionLibs(); status != 0)
            PdReportError(IDS_PD_GENERAL, status);
    }
    CDialog::OnOK();
}
