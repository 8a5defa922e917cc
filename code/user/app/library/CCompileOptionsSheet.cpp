// The Create Library sheet and its three pages.
#include <Plindora/library/CCompileOptionsSheet.h>

#include <Plindora/frame/MainFrm.h>
#include <Plindora/app/PdHelpers.h>
#include <Plindora/app/PdPlindoraApp.h>
#include <Plindora/services/PdProjectPassword.h>

#include <Execgate/ExecPrj.h>
#include <Execgate/ExecTab.h>
#include <Regbroker/Regbroker.h>
#include <ui/windows/CWinApp.h>
#include <ui/controls/ZelFileDialog.h>

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>

namespace
{

// Warning box of a page.
void ShowPageMessage(UINT nTextId)
{
    AfxMessageBox(PdLoadText(nTextId), MB_OK | MB_ICONWARNING, PdLoadText(IDS_PD_GENERAL));
}

// Makes a caption label from a text resource and gives it its control id. The parent widget owns
// the label, so callers put it in a layout and don't keep the pointer.
QLabel* PageText(QWidget* parent, int id, UINT textId)
{
    auto* label = new QLabel(ZelQString(PdLoadText(textId)), parent);
    ZelSetCtrlId(label, id);
    return label;
}

} // namespace

// --- instructions

CLibPropsInstructions::CLibPropsInstructions(CCompileOptionsSheet& sheet) : CPropertyPage(562), m_sheet(sheet)
{
    m_strCaption = PdLoadText(13984);
}

// Builds the two trees side by side with the Add and Remove buttons between them. The widgets are
// children of the dialog, which deletes them; the page's pointers are for use while that dialog
// exists. The trees stay empty until OnInitDialog fills them.
void CLibPropsInstructions::CreateControls(QDialog* pDialog)
{
    auto* grid = new QGridLayout(pDialog);
    auto* text = new QLabel(ZelQString(PdLoadText(13989) + PdLoadText(14581)), pDialog);
    text->setWordWrap(true);
    ZelSetCtrlId(text, 3491);
    grid->addWidget(text, 0, 0, 1, 3);
    grid->addWidget(PageText(pDialog, 3474, 13992), 1, 0);
    grid->addWidget(PageText(pDialog, 3475, 13993), 1, 2);
    m_pProject = new QTreeWidget(pDialog);
    m_pLibrary = new QTreeWidget(pDialog);
    ZelSetCtrlId(m_pProject, 3471);
    ZelSetCtrlId(m_pLibrary, 3472);
    for (QTreeWidget* tree : {m_pProject, m_pLibrary})
        tree->setHeaderHidden(true);
    m_pAdd = new QPushButton(ZelQString(PdLoadText(13990)), pDialog);
    ZelSetCtrlId(m_pAdd, 3492);
    m_pRemove = new QPushButton(ZelQString(PdLoadText(13991)), pDialog);
    ZelSetCtrlId(m_pRemove, 3473);
    // Both trees span rows 2 and 3, so that the two buttons can stand above each other in the
    // middle column.
    grid->addWidget(m_pProject, 2, 0, 2, 1);
    grid->addWidget(m_pAdd, 2, 1);
    grid->addWidget(m_pRemove, 3, 1);
    grid->addWidget(m_pLibrary, 2, 2, 2, 1);
    // The dialog is the context object of these connections, so Qt drops them when it is destroyed
    // and no handler runs with dead controls.
    QObject::connect(m_pAdd, &QPushButton::clicked, pDialog, [this] { AddSelected(); });
    QObject::connect(m_pRemove, &QPushButton::clicked, pDialog, [this] { RemoveSelected(); });
    // The tree whose selection changed last decides which button is usable: the project tree
    // allows adding, the library tree removing.
    QObject::connect(m_pProject, &QTreeWidget::itemSelectionChanged, pDialog,
                     [this]
                     {
                         m_pAdd->setEnabled(true);
                         m_pRemove->setEnabled(false);
                     });
    QObject::connect(m_pLibrary, &QTreeWidget::itemSelectionChanged, pDialog,
                     [this]
                     {
                         m_pAdd->setEnabled(false);
                         m_pRemove->setEnabled(true);
                     });
}

// Fills the project tree with the unprotected subroutines and the library tree with the explicitly
// included ones. Each tree gets one root item first, which the other methods rely on: an item
// without a parent is a root and can't be added or removed. A failing call is reported once and
// ends its loop, leaving the entries read so far.
BOOL CLibPropsInstructions::OnInitDialog()
{
    EXCompilerProperties& properties = m_sheet.GetProperties();
    auto* projectRoot = new QTreeWidgetItem(m_pProject, QStringList(ZelQString(PdLoadText(4801))));
    const WORD count = PdGetObjectCount(1001);
    for (WORD i = 0; i < count; ++i)
    {
        const Pd_ID id(1001, i, 0, GUID_NULL);
        // A protected subroutine is not offered.
        DISPLAY_STYLE style = DISPLAY_UNPROTECTED;
        if (const long status = TAB_GetDisplayProtection(id, style); status != 0)
        {
            PdReportError(4801, status);
            break;
        }
        if (style != DISPLAY_UNPROTECTED)
            continue;
        CString name;
        if (const long status = TAB_GetName(id, name); status != 0)
        {
            PdReportError(4801, status);
            break;
        }
        auto* item = new QTreeWidgetItem(projectRoot, QStringList(ZelQString(name)));
        // The object index is stored with the item because it can differ from the row. If object 1
        // is protected, object 2 stands in row 1 but still carries 2, and AddSelected builds the
        // id from that number.
        item->setData(0, Qt::UserRole, static_cast<int>(i));
        // The second value marks whether the library includes the subroutine explicitly: 5 if it
        // does, 3 if not. AddSelected and RemoveSelected keep it in step.
        item->setData(0, Qt::UserRole + 1, properties.IsPOUIncludedExplicit(name) ? 5 : 3);
    }
    auto* libraryRoot = new QTreeWidgetItem(m_pLibrary, QStringList(ZelQString(properties.m_strName)));
    for (int i = 0; i < properties.GetNumIncludedPous(); ++i)
    {
        EXLibPOUIdentifier pou;
        if (const LONG status = properties.GetIncludedPouAt(i, pou); status != 0)
        {
            PdReportError(13984, status);
            break;
        }
        // Entries that were not included explicitly are left out, so this tree can show fewer
        // items than GetNumIncludedPous counts.
        if (!pou.IsExplicitInclude())
            continue;
        auto* item = new QTreeWidgetItem(libraryRoot, QStringList(ZelQString(pou.m_strName)));
        item->setData(0, Qt::UserRole, static_cast<int>(pou.offset));
    }
    return TRUE;
}

// The name and version page may have changed the shared properties while this page was hidden, so
// the library root's text is made anew at each activation.
BOOL CLibPropsInstructions::OnSetActive()
{
    m_pProject->expandAll();
    m_pLibrary->expandAll();
    if (QTreeWidgetItem* root = m_pLibrary->topLevelItem(0))
        root->setText(0, ZelQString(m_sheet.GetProperties().GenerateNameStringWithVersion()));
    return TRUE;
}

// Copies the selected subroutine to the library tree and enters it in the sheet's properties.
// Nothing happens without a selection or on the root. The library tree's root must exist, so
// OnInitDialog has to come first.
void CLibPropsInstructions::AddSelected()
{
    QTreeWidgetItem* item = m_pProject->currentItem();
    if (!item || !item->parent())
        return;
    QTreeWidgetItem* root = m_pLibrary->topLevelItem(0);
    // Names identify the entries here, so one that is already in the library tree is refused with
    // a message before anything changes.
    for (int i = 0; i < root->childCount(); ++i)
        if (root->child(i)->text(0) == item->text(0))
        {
            ShowPageMessage(14008);
            return;
        }
    auto* added = new QTreeWidgetItem(root, QStringList(item->text(0)));
    added->setData(0, Qt::UserRole, item->data(0, Qt::UserRole));
    root->setExpanded(true);
    item->setData(0, Qt::UserRole + 1, 5);
    m_sheet.GetProperties().AddPouExplicit(
        ZelCString(item->text(0)), Pd_ID(1001, static_cast<WORD>(item->data(0, Qt::UserRole).toInt()), 0, GUID_NULL));
}

// Takes the selected entry out of the properties and the tree, then resets the mark of the project
// item with the same name. It works by name and doesn't read the number stored with the item.
void CLibPropsInstructions::RemoveSelected()
{
    QTreeWidgetItem* item = m_pLibrary->currentItem();
    if (!item || !item->parent())
        return;
    // The name is copied first because the item is deleted below and its text is still needed for
    // the search in the project tree.
    const CString name = ZelCString(item->text(0));
    if (m_sheet.GetProperties().IsPOUIncluded(name))
        m_sheet.GetProperties().RemoveIncludedPou(name);
    delete item;
    // The search has to be recursive, since the subroutines are children of the project tree's
    // root. It finds nothing if the project has no unprotected subroutine of that name.
    const QList<QTreeWidgetItem*> same = m_pProject->findItems(ZelQString(name), Qt::MatchExactly | Qt::MatchRecursive);
    for (QTreeWidgetItem* p : same)
        p->setData(0, Qt::UserRole + 1, 3);
}

// Checks that the library has contents, a name and a path, in that order, and stops at the first
// that is missing with its own message. Then it pads the password, switches the project to symbols
// and notifies the main frame. Each FALSE return comes before the frame is notified.
BOOL CLibPropsInstructions::OnApply()
{
    EXCompilerProperties& properties = m_sheet.GetProperties();
    if (properties.GetNumIncludedPous() == 0)
    {
        ShowPageMessage(13987);
        return FALSE;
    }
    if (properties.m_strName.IsEmpty())
    {
        ShowPageMessage(14009);
        return FALSE;
    }
    if (properties.m_strPath.IsEmpty())
    {
        ShowPageMessage(14010);
        return FALSE;
    }
    // A protected library's password is filled up with blanks to four characters: "ab" becomes
    // "ab" and two blanks. Without protection it is left as it is.
    if (properties.m_bProtect)
        while (properties.m_strPassword.GetLength() < 4)
            properties.m_strPassword += ' ';
    if (const long status = PRJ_SwitchToSymbols(); status != 0)
    {
        PdReportError(IDS_PD_GENERAL, status);
        return FALSE;
    }
    // SendMessage returns after the frame has handled the message, so its work is finished when
    // this method answers TRUE. Without an application or a main frame the step is skipped.
    if (CMainFrame* frame = PdGetApp() ? PdGetApp()->GetMainFrame() : nullptr)
        frame->SendMessage(0x802E, 0, 0);
    return TRUE;
}

// --- name and version

CLibPropsNameVersion::CLibPropsNameVersion(CCompileOptionsSheet& sheet) : CPropertyPage(561), m_sheet(sheet)
{
    m_strCaption = PdLoadText(13983);
}

// Builds the name, path and version fields. The version boxes write to the sheet's properties at
// every change, while name and path stay in their fields until OnKillActive has checked them.
void CLibPropsNameVersion::CreateControls(QDialog* pDialog)
{
    auto* grid = new QGridLayout(pDialog);
    grid->addWidget(PageText(pDialog, 3482, 13994), 0, 0);
    m_pName = new QLineEdit(pDialog);
    m_pName->setMaxLength(23);
    ZelSetCtrlId(m_pName, 3476);
    grid->addWidget(m_pName, 0, 1, 1, 2);
    grid->addWidget(PageText(pDialog, 3483, 13995), 1, 0);
    m_pPath = new QLineEdit(pDialog);
    ZelSetCtrlId(m_pPath, 3463);
    grid->addWidget(m_pPath, 1, 1);
    auto* browse = new QPushButton(ZelQString(PdLoadText(13996)), pDialog);
    ZelSetCtrlId(browse, 3477);
    grid->addWidget(browse, 1, 2);
    grid->addWidget(PageText(pDialog, 3484, 13997), 2, 0);
    m_pMajor = new QSpinBox(pDialog);
    // Both ranges end at 100, so the casts to BYTE in the handlers below lose nothing. The major
    // number starts at 1, the minor at 0.
    m_pMajor->setRange(1, 100);
    ZelSetCtrlId(m_pMajor, 3465);
    grid->addWidget(m_pMajor, 2, 1);
    grid->addWidget(PageText(pDialog, 3485, 13998), 3, 0);
    m_pMinor = new QSpinBox(pDialog);
    m_pMinor->setRange(0, 100);
    ZelSetCtrlId(m_pMinor, 3466);
    grid->addWidget(m_pMinor, 3, 1);
    m_pPreview = new QLabel(pDialog);
    ZelSetCtrlId(m_pPreview, 3467);
    grid->addWidget(m_pPreview, 4, 0, 1, 3);
    // This signal comes when the field loses focus or Enter is pressed, so the preview doesn't
    // follow each key.
    QObject::connect(m_pName, &QLineEdit::editingFinished, pDialog, [this] { UpdatePreview(); });
    QObject::connect(m_pMajor, &QSpinBox::valueChanged, pDialog,
                     [this](int value)
                     {
                         m_sheet.GetProperties().m_version.m_nMajor = static_cast<BYTE>(std::max(1, value));
                         UpdatePreview();
                     });
    QObject::connect(m_pMinor, &QSpinBox::valueChanged, pDialog,
                     [this](int value)
                     {
                         m_sheet.GetProperties().m_version.m_nMinor = static_cast<BYTE>(value);
                         UpdatePreview();
                     });
    QObject::connect(browse, &QPushButton::clicked, pDialog,
                     [this]
                     {
                         PdPlindoraApp* app = PdGetApp();
                         ZelFileRequest request;
                         request.bOpen = FALSE;
                         request.defaultExt = "pdl";
                         const CString current = ZelPathCString(m_pPath->text());
                         // Takes the file name after the last slash: "lib/pump.pdl" gives
                         // "pump.pdl". Without a slash ReverseFind gives -1, so Mid starts at 0
                         // and takes the whole text.
                         request.fileName = current.Mid(current.ReverseFind('/') + 1);
                         request.filter = PdLoadText(14016);
                         request.title = PdLoadText(14070);
                         request.initialFolder = app ? app->GetLibraryFolder() : CString();
                         if (ZelRunFileDialog(request) != IDOK)
                             return;
                         // The chosen path goes into the field and not into the properties;
                         // OnKillActive checks and stores it like a typed one.
                         m_pPath->setText(ZelPathQString(request.path));
                         // The folder is remembered for the next time the dialog opens. A slash at
                         // position 0, as in "/pump.pdl", would leave an empty folder name and is
                         // passed over.
                         if (app && request.path.ReverseFind('/') > 0)
                             app->SetLibraryFolder(request.path.Left(request.path.ReverseFind('/')));
                     });
}

BOOL CLibPropsNameVersion::OnInitDialog()
{
    m_pName->setText(ZelQString(m_sheet.GetProperties().m_strName));
    m_pPath->setText(ZelPathQString(m_sheet.GetProperties().m_strPath));
    return TRUE;
}

// Loads the version into the boxes. A setValue that changes a box runs its handler, which writes
// the same property back and redraws the preview; the last call covers the case that neither box
// changed.
BOOL CLibPropsNameVersion::OnSetActive()
{
    const EXCompilerProperties& properties = m_sheet.GetProperties();
    m_pMajor->setValue(std::max<int>(1, properties.m_version.m_nMajor));
    m_pMinor->setValue(properties.m_version.m_nMinor);
    UpdatePreview();
    return TRUE;
}

// Joins the name as it stands in the field, stored or not, with the version from the properties,
// for example "pump (v1.2)".
void CLibPropsNameVersion::UpdatePreview()
{
    const EXCompilerProperties& properties = m_sheet.GetProperties();
    CString preview;
    preview.Format("%s (v%d.%d)", ZelCString(m_pName->text()).GetString(), properties.m_version.m_nMajor,
                   properties.m_version.m_nMinor);
    m_pPreview->setText(ZelQString(preview));
}

// Returns the path completed with extension and folder, or an empty string if it is not
// acceptable. "pump" becomes "pump.pdl" in the default folder; a path that has a slash or
// backslash keeps its own folder, even a relative one.
CString CLibPropsNameVersion::CheckLibraryPath(const CString& path, const CString& defaultFolder)
{
    CString checked = path;
    checked.Trim();
    const int dot = checked.ReverseFind('.');
    // The extension is added when there is no dot or more than three characters follow the last
    // one. "my.library" (dot at 2, length 10) becomes "my.library.pdl", while "pump.txt" (dot at
    // 4, length 8) stays and fails the test below.
    if (dot < 0 || dot < checked.GetLength() - 4)
        checked += ".pdl";
    const int ext = checked.ReverseFind('.');
    const int slash = std::max(checked.ReverseFind('/'), checked.ReverseFind('\\'));
    CString extension = checked.Mid(ext + 1);
    extension.MakeLower();
    // The letter case of the folders is kept: they name real folders of this system.
    if (ext <= slash + 1 || extension != "pdl" || checked.Find("/.") >= 0 || checked.Find("\\.") >= 0)
        return CString();
    if (slash < 0)
        checked = defaultFolder + "/" + checked;
    return checked;
}

// Checks and stores name and path when the page is left; FALSE keeps the user on it. Renaming an
// existing library asks first whether it is to become a new one.
BOOL CLibPropsNameVersion::OnKillActive()
{
    EXCompilerProperties& properties = m_sheet.GetProperties();
    const CString name = ZelCString(m_pName->text());
    const CString path = ZelPathCString(m_pPath->text());
    if (!name.IsEmpty() && name != properties.m_strName && !properties.m_bNewLibrary)
    {
        const CString question = PdLoadText(14011) + PdLoadText(14033);
        switch (AfxMessageBox(question, MB_YESNOCANCEL | MB_ICONQUESTION, PdLoadText(IDS_PD_GENERAL)))
        {
        case IDCANCEL:
            return FALSE;
        case IDYES:
            // Yes makes it a library of its own with a new GUID, and here the path may change too.
            properties.GenerateGUID();
            properties.m_strPath = path;
            properties.m_strName = name;
            break;
        default:
            // No keeps the GUID, so just the name may change; a different path is refused with a
            // message.
            if (path != properties.m_strPath)
            {
                ShowPageMessage(14032);
                return FALSE;
            }
            properties.m_strName = name;
            break;
        }
    }
    // From here on the library counts as existing, so a later change of the name brings up the
    // question above.
    properties.m_bNewLibrary = 0;
    CRDCLg_oRegLMach* machine = GetLocalMachineRegistryObject();
    const CString folder = machine ? machine->m_Product.m_Version.m_General.m_Paths.m_Lib.GetValue() : CString();
    const CString checked = CheckLibraryPath(path, folder);
    if (checked.IsEmpty())
    {
        ShowPageMessage(14010);
        return FALSE;
    }
    properties.m_strPath = checked;
    properties.m_strName = name;
    // The field shows the completed path, so that the comparison with the stored path on a later
    // rename starts from the same text.
    m_pPath->setText(ZelPathQString(checked));
    return TRUE;
}

// --- protection

CLibPropsProtection::CLibPropsProtection(CCompileOptionsSheet& sheet) : CPropertyPage(563), m_sheet(sheet)
{
    m_strCaption = PdLoadText(13985);
}

void CLibPropsProtection::CreateControls(QDialog* pDialog)
{
    auto* grid = new QGridLayout(pDialog);
    grid->addWidget(PageText(pDialog, 3489, 14002), 0, 0, 1, 2);
    m_pProtect = new QCheckBox(ZelQString(PdLoadText(14003)), pDialog);
    ZelSetCtrlId(m_pProtect, 3470);
    grid->addWidget(m_pProtect, 1, 0, 1, 2);
    grid->addWidget(PageText(pDialog, 3478, 14004), 2, 0, 1, 2);
    m_pPassword = new QLineEdit(pDialog);
    ZelSetCtrlId(m_pPassword, 3462);
    grid->addWidget(m_pPassword, 3, 1);
    grid->addWidget(PageText(pDialog, 2579, 8519), 4, 0);
    m_pVerify = new QLineEdit(pDialog);
    ZelSetCtrlId(m_pVerify, 1201);
    grid->addWidget(m_pVerify, 4, 1);
    for (QLineEdit* edit : {m_pPassword, m_pVerify})
    {
        edit->setMaxLength(4);
        edit->setEchoMode(QLineEdit::Password);
        edit->setContextMenuPolicy(Qt::NoContextMenu);
    }
    // The clicked signal comes from the user and not from setChecked, so OnInitDialog has to call
    // ApplyCheck itself.
    QObject::connect(m_pProtect, &QCheckBox::clicked, pDialog, [this](bool) { ApplyCheck(); });
}

// Shows the stored state. The verify field starts empty, so with protection on a stored password
// must be typed again there before the page can be left.
BOOL CLibPropsProtection::OnInitDialog()
{
    m_pProtect->setChecked(m_sheet.GetProperties().m_bProtect != 0);
    m_pPassword->setText(ZelQString(m_sheet.GetProperties().m_strPassword.Left(4)));
    ApplyCheck();
    return TRUE;
}

BOOL CLibPropsProtection::OnSetActive()
{
    ApplyCheck();
    return TRUE;
}

// Writes the check box's state to the properties at once and enables or disables the password
// controls, found by their control ids. Switching protection off empties both fields; the stored
// password goes later, in OnKillActive.
void CLibPropsProtection::ApplyCheck()
{
    const bool on = m_pProtect->isChecked();
    m_sheet.GetProperties().m_bProtect = on ? 1 : 0;
    for (int id : {3478, 3462, 1201, 2579})
        if (QWidget* w = GetDlgItemWidget(id))
            w->setEnabled(on);
    if (!on)
    {
        m_pPassword->clear();
        m_pVerify->clear();
    }
}

// Without protection the stored password is wiped. Otherwise the two entries must match and have
// one to four characters before the password is stored; blanks are added later, by the first
// page's OnApply.
BOOL CLibPropsProtection::OnKillActive()
{
    EXCompilerProperties& properties = m_sheet.GetProperties();
    if (!m_pProtect->isChecked())
    {
        PdWipeString(properties.m_strPassword);
        return TRUE;
    }
    const CString password = ZelCString(m_pPassword->text());
    const CString verify = ZelCString(m_pVerify->text());
    if (password.IsEmpty() || password.GetLength() > 4 || password != verify)
    {
        // A password of acceptable length can have failed just by not matching, which is text
        // 13520: "ab" against "ac". An empty or overlong one gives 14031.
        ShowPageMessage(!password.IsEmpty() && password.GetLength() <= 4 ? 13520 : 14031);
        m_pPassword->setFocus();
        return FALSE;
    }
    properties.m_strPassword = password;
    return TRUE;
}

// --- the sheet

CCompileOptionsSheet::CCompileOptionsSheet(const CString& caption, const EXCompilerProperties& properties,
                                           CWnd* pParent)
    : CPropertySheet(caption, pParent), m_properties(properties), m_instructions(*this), m_nameVersion(*this),
      m_protection(*this)
{
    // The pages are members of the sheet and so live as long as it does. The order here sets the
    // page numbers; OnInitDialog opens the instructions as page 0.
    AddPage(&m_instructions);
    AddPage(&m_nameVersion);
    AddPage(&m_protection);
}

// The sheet's copy of the password is overwritten before the member holding it is destroyed.
CCompileOptionsSheet::~CCompileOptionsSheet()
{
    PdWipeString(m_properties.m_strPassword);
}

BOOL CCompileOptionsSheet::OnInitDialog()
{
    CPropertySheet::OnInitDialog();
    SetActivePage(0);
    return TRUE;
}
