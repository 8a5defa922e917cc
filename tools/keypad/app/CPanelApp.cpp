// CPanelApp: start-up and exit, the family and its geometry, keypad files, messages and the
// document commands that need windows.
#include "CPanelApp.h"

#include "CMainFrame.h"
#include "CPanelView.h"
#include "KeypadClipboardIO.h"
#include "KeypadImageIO.h"
#include "PadwrightDialogs.h"
#include "PadwrightSettings.h"
#include "PadwrightTexts.h"

#include "Padwright/ButtonName.h"

#include <Regcommon/Regcommon.h>
#include <texts/Resbroker.h>
#include <ui/services/ZelHelp.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMimeData>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QToolBar>
#include <QPrinter>
#include <QSaveFile>
#include <QStandardPaths>

#include <win/OwnFile.h>

#include <cerrno>

using namespace Padwright;

namespace
{

// A write refused because a link, a FIFO or another user's file is at the name.
bool IsRefusal(int error)
{
    // Only three kinds of refusal count. Another refusal or an ordinary write error gives false,
    // and the callers then show their general failure message. The argument is an errno value, so
    // callers have to pass it on before a later call can overwrite it.
    const ZelFileRefusal refusal = ZelOwnFileRefusal(error);
    return refusal == ZelFileRefusal::Link || refusal == ZelFileRefusal::NotRegular ||
           refusal == ZelFileRefusal::OtherOwner;
}

QFileDialog::Options DialogOptions()
{
    // The program's own dialogs: the same on every desktop, and scriptable in the tests.
    return QFileDialog::DontUseNativeDialog;
}

// Where the file dialogs start: the last folder used (the newest recent file's, while it is
// there), else the projects folder of the settings when it exists, else the user's documents
// folder, else the home folder; never the folder the editor happened to be started from.
QString InitialDirectory(CRDCLg_oRegLMach& machine, const QStringList& recentFiles)
{
    // Just the newest entry is tried. If its folder has gone, the older entries are not searched
    // and the choice falls through to the projects folder.
    if (!recentFiles.isEmpty())
        if (const QString last = QFileInfo(recentFiles.front()).absolutePath(); QFileInfo(last).isDir())
            return last;
    // A machine without the setting gets the built-in path as its default. That path still has to
    // exist as a folder to be used, so the default does no harm where it is absent.
    const QString projects =
        PwFromCodePage(machine.ReadPath("Projects", "C:\\Program Files\\Halvren\\TD Padwright\\Projects").GetString());
    if (!projects.isEmpty() && QFileInfo(projects).isDir())
        return projects;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}

} // namespace

// The picture reader is registered for the CPicture class as a whole, before a document can load
// one. It receives the path as bytes and decodes them with QFile::decodeName, the inverse of the
// QFile::encodeName that ImportPanelImage and LoadPicture apply. Changing one side alone would
// break paths with non-ASCII characters.
CPanelApp::CPanelApp() : m_pUser(std::make_unique<CRDCLg_oRegCUser>()), m_pMachine(std::make_unique<CRDCLg_oRegLMach>())
{
    // Formats other than plain Windows bitmaps come through Qt's image readers.
    CPicture::SetFormatReader(
        [](const std::string& path, CPicture& picture)
        { return LoadPictureFromFile(picture, QFile::decodeName(QByteArray::fromStdString(path))); });
    m_LabelFont = QFont(QStringLiteral("MS Sans Serif"));
    m_LabelFont.setPointSize(8);
    SetGridFamily(kFamilyQ3);
}

CPanelApp::~CPanelApp()
{
    // The window holds a reference to this object and uses its document and settings, so it is
    // destroyed here while the members are still alive, instead of leaving that to the declaration
    // order of the members.
    m_pFrame.reset();
}

// The third argument of each ReadInt is the value for a setting that is not stored. The print
// defaults repeat those in ResetPrintSettings, so a changed default has to be changed in both
// places.
void CPanelApp::ReadSettings()
{
    PadwrightPrintSettings& p = m_Print;
    p.nFlipHorizontal = m_pUser->ReadInt("Print", "FlipHorizontal", 1);
    p.nFlipVertical = m_pUser->ReadInt("Print", "FlipVertical", 0);
    p.nButtonOutlines = m_pUser->ReadInt("Print", "ButtonOutlines", 0);
    p.nLcdOutline = m_pUser->ReadInt("Print", "LCDOutline", 0);
    p.nPanelOutline = m_pUser->ReadInt("Print", "PanelOutline", 0);
    p.nPaperSize = m_pUser->ReadInt("Print", "PaperSize", 1);
    p.nPaperOrientation = m_pUser->ReadInt("Print", "PaperOrientation", 1);
    p.nBleedSize = m_pUser->ReadInt("Print", "BleedSize", 0);
    p.nVerticalOffset = m_pUser->ReadInt("Print", "VerticalOffset", 12);
    p.nHorizontalOffset = m_pUser->ReadInt("Print", "HorizontalOffset", 22);
    p.nLastOpenFile = m_pUser->ReadInt("Print", "LastOpenFile", 0);
    // The flag separates a family that was really stored from the default of 1. InitInstance asks
    // the user for a family when nothing was stored, which the value alone could not tell it.
    bool bFound = false;
    m_nFamily = NormaliseFamily(m_pUser->ReadInt("WindowStates\\Frame", "Version", 1, &bFound));
    m_bFamilyStored = bFound;
    m_RecentFiles.clear();
    // The stored names count from 1 while the list counts from 0. Blank slots are skipped, so
    // File1 and File3 with an empty File2 become entries 0 and 1.
    for (int i = 1; i <= kRecentFiles; ++i)
    {
        const QString name = QStringLiteral("File%1").arg(i);
        const QString path =
            QString::fromLocal8Bit(m_pUser->ReadText("Recent File List", name.toLatin1().constData(), "").GetString());
        if (!path.isEmpty())
            m_RecentFiles.push_back(path);
    }
}

void CPanelApp::WriteRecentFiles()
{
    // All slots are written, the unused ones as empty text. With two paths in the list, File1 and
    // File2 get them and File3 onwards are blanked; otherwise an entry dropped from the list would
    // come back at the next start. The local 8-bit encoding matches the one ReadSettings decodes.
    for (int i = 0; i < kRecentFiles; ++i)
    {
        const QByteArray name = QStringLiteral("File%1").arg(i + 1).toLatin1();
        const QString path = i < m_RecentFiles.size() ? m_RecentFiles[i] : QString();
        m_pUser->WriteText("Recent File List", name.constData(), CString(path.toLocal8Bit().constData()));
    }
    if (m_pFrame)
        m_pFrame->UpdateRecentFiles();
}

void CPanelApp::AddToRecentFiles(const QString& path)
{
    // The path is made absolute first, so the same file opened by a relative and by a full name
    // gives one entry. Removing it before the prepend moves a known file to the front: A, B, C
    // becomes C, A, B when C is opened again.
    const QString full = QFileInfo(path).absoluteFilePath();
    m_RecentFiles.removeAll(full);
    m_RecentFiles.prepend(full);
    while (m_RecentFiles.size() > kRecentFiles)
        m_RecentFiles.removeLast();
    WriteRecentFiles();
}

bool CPanelApp::OpenRecentFile(int n)
{
    if (n < 0 || n >= m_RecentFiles.size())
        return false;
    if (!SaveModified())
        return false;
    const QString path = m_RecentFiles[n];
    if (OpenDocumentFile(path))
        return true;
    // A file that failed to open is taken off the list, so the menu does not go on offering it.
    // The message about the failure has already come from OpenDocumentFile.
    m_RecentFiles.removeAll(path);
    WriteRecentFiles();
    return false;
}

// Called when the program is started again while this one runs. The window comes to the front in
// any case; the file is opened only if SaveModified lets the current keypad go, so a cancelled
// question leaves that keypad in place.
void CPanelApp::OnAnotherStart(const QString& file)
{
    if (!m_pFrame)
        return;
    m_pFrame->showNormal();
    m_pFrame->raise();
    m_pFrame->activateWindow();
    if (!file.isEmpty() && SaveModified())
        OpenDocumentFile(file);
}

bool CPanelApp::InitInstance(const QStringList& files)
{
    if (CRDCLg_oRegCmnCUser* pCommon = GetCmnCUser())
        pCommon->SetWriteCacheOnDelete(0);
    ReadSettings();
    ApplyPrinterDefaults();
    m_pFrame = std::make_unique<CMainFrame>(*this);
    m_pFrame->UpdateRecentFiles();
    m_bStarting = true;
    if (!files.isEmpty())
    {
        // The file decides the family; the family dialog is not needed.
        NewDocument(m_nFamily);
        // Just the first file given is opened. The new document made before it gives the window,
        // view and palette a valid state to start from. If the file cannot be opened, the start
        // ends with false before ActivateFrame is reached.
        const bool bOpened = OpenDocumentFile(files.front());
        m_bStarting = false;
        if (!bOpened)
            return false;
        m_pFrame->ActivateFrame();
        return true;
    }
    int nFamily = m_nFamily;
    if (!m_bFamilyStored)
    {
        // The main window is not shown yet: the dialog stands on its own, in the screen's middle.
        KeypadTypes dialog(*this, nullptr);
        // The result of the dialog is not looked at: however it is closed, its family is used,
        // because a start needs some keypad to show. OnFileNew differs and stops unless the dialog
        // is accepted.
        dialog.exec();
        nFamily = dialog.Family();
    }
    NewDocument(nFamily);
    m_bStarting = false;
    // With the option set the most recent keypad is opened again; one that cannot be read
    // leaves the new keypad in front.
    if (m_Print.nLastOpenFile != 0 && !m_RecentFiles.isEmpty())
        OpenRecentFile(0);
    m_pFrame->ActivateFrame();
    return true;
}

// Storing the family is also what keeps the family dialog away at the next start, since
// ReadSettings then finds the value.
int CPanelApp::ExitInstance()
{
    m_pUser->WriteInt("WindowStates\\Frame", "Version", m_nFamily);
    return 0;
}

void CPanelApp::SetFamilyConstants()
{
    // The physical and pixel sizes come with the family table; the view grid follows them.
    SetGridFamily(m_nFamily);
}

void CPanelApp::ComputeViewGeometry()
{
    m_View = Padwright::ComputeViewGeometry(m_nFamily);
    if (m_pFrame)
        m_pFrame->View()->update();
}

void CPanelApp::UpdateAllViews()
{
    if (!m_pFrame)
        return;
    m_pFrame->View()->OnUpdate();
    m_pFrame->UpdateCommandUI();
}

// A keypad without a path shows the family's title for new keypads; one with a path shows the file
// name without its folder, followed by the family's suffix. The path and family therefore have to
// be set before this is called.
void CPanelApp::SetTitle()
{
    if (!m_pFrame)
        return;
    const FamilyInfo& family = GetFamilyInfo(m_nFamily);
    if (m_strPathName.isEmpty())
        m_pFrame->SetTitleText(QString::fromLatin1(family.pszNewTitle));
    else
        m_pFrame->SetTitleText(QFileInfo(m_strPathName).fileName() + QString::fromLatin1(family.pszTitleSuffix));
}

// Replaces the current keypad without asking. Callers that may have unsaved work in front of them
// call SaveModified first, as OnFileNew does. An unknown family number is first put through
// NormaliseFamily, and everything below uses the resulting m_nFamily.
void CPanelApp::NewDocument(int nFamily)
{
    m_nFamily = NormaliseFamily(nFamily);
    m_Doc.NewDocument(m_nFamily);
    m_strPathName.clear();
    // Each keypad starts from the family's print offsets.
    m_Print.nHorizontalOffset = 22;
    m_Print.nVerticalOffset = m_nFamily == kFamilyQ5 ? 3 : 12;
    ApplyPrinterDefaults();
    SetFamilyConstants();
    ComputeViewGeometry();
    if (!m_pFrame)
        return;
    SetTitle();
    m_pFrame->ResetTool();
    m_pFrame->PreparePalette();
    m_pFrame->FitToPanel();
    // This family starts with buttons already placed. The view creates them, so the step comes
    // after the geometry is computed and the window is known to exist. The modified flag is
    // cleared afterwards, or SaveModified would ask about a keypad the user has not touched.
    if (m_nFamily == kFamilyQ5)
    {
        m_pFrame->View()->CreateDefaultButtons();
        m_Doc.SetModifiedFlag(false);
    }
    UpdateAllViews();
}

// The question about unsaved changes comes before the family dialog. Cancelling either one returns
// false, and the current keypad stays as it is.
bool CPanelApp::OnFileNew()
{
    if (!SaveModified())
        return false;
    KeypadTypes dialog(*this, m_pFrame.get());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    NewDocument(dialog.Family());
    return true;
}

bool CPanelApp::OnFileOpen()
{
    if (!SaveModified())
        return false;
    QString path;
    if (!CDocManagerEx::DoPromptFileName(path, QString(), true, m_nFamily, InitialDirectory(*m_pMachine, m_RecentFiles),
                                         m_pFrame.get()))
        return false;
    return OpenDocumentFile(path);
}

// Returns true once the file is loaded and shown; each failure shows its own message and returns
// false. It does not ask about unsaved changes, so callers do that beforehand.
bool CPanelApp::OpenDocumentFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable())
    {
        Message(546, QMessageBox::Warning, QMessageBox::Ok, {path});
        return false;
    }
    // Each result but Loaded returns from inside the switch. The family, path, recent files and
    // title of the application are thus changed only for a keypad that was read completely.
    switch (m_Doc.OnOpenDocument(QFile::encodeName(path).toStdString()))
    {
    case KeypadLoadResult::NewerVersion:
        Message(591, QMessageBox::Warning);
        return false;
    case KeypadLoadResult::UnknownFormat:
        Message(540, QMessageBox::Warning);
        return false;
    case KeypadLoadResult::Damaged:
        Message(547, QMessageBox::Warning, QMessageBox::Ok, {path});
        return false;
    case KeypadLoadResult::KeyHeldTwice:
        Message(605, QMessageBox::Warning, QMessageBox::Ok, {path});
        return false;
    case KeypadLoadResult::NumberHeldTwice:
        Message(606, QMessageBox::Warning, QMessageBox::Ok, {path});
        return false;
    case KeypadLoadResult::Loaded:
        break;
    }
    // The file decides the family, which may differ from the one shown before. It has to be taken
    // over before the constants, the view geometry, the title and the palette, since those are
    // worked out from m_nFamily.
    m_nFamily = m_Doc.GetFamily();
    m_strPathName = path;
    ApplyPrinterDefaults();
    AddToRecentFiles(path);
    SetFamilyConstants();
    ComputeViewGeometry();
    if (m_pFrame)
    {
        SetTitle();
        m_pFrame->ResetTool();
        m_pFrame->PreparePalette();
        m_pFrame->FitToPanel();
    }
    UpdateAllViews();
    return true;
}

// Used by both Save and Save As. The path becomes the keypad's own, and the modified flag is
// cleared, only after the write has succeeded; after a failed Save As the keypad keeps its earlier
// name and still counts as changed.
bool CPanelApp::SaveDocumentFile(const QString& path)
{
    // A keypad its display cannot hold is not written: the text display wizard could not take it.
    if (m_Doc.HoldsMoreKeysThanItsModel())
    {
        Message(608, QMessageBox::Warning, QMessageBox::Ok,
                {path, QString::fromLatin1(GetFamilyInfo(m_Doc.GetFamily()).pszLabel),
                 QString::number(MaxKeysOfFamily(m_Doc.GetFamily()))});
        return false;
    }
    if (!m_Doc.OnSaveDocument(QFile::encodeName(path).toStdString()))
    {
        // A refused write gets its own text, as the cause is what stands at the name and not, say,
        // a full disk. The reason is read from errno, so no other call may be put between the save
        // and this test.
        Message(IsRefusal(errno) ? 604 : 548, QMessageBox::Warning, QMessageBox::Ok, {path});
        return false;
    }
    m_strPathName = path;
    m_Doc.SetModifiedFlag(false);
    AddToRecentFiles(path);
    SetTitle();
    UpdateAllViews();
    return true;
}

bool CPanelApp::OnFileSave()
{
    // A keypad that has no path yet has nowhere to be written, so its first Save goes through the
    // file dialog.
    if (m_strPathName.isEmpty())
        return OnFileSaveAs();
    return SaveDocumentFile(m_strPathName);
}

bool CPanelApp::OnFileSaveAs()
{
    // A new keypad proposes "Untitled.tq3" with the family's digit; a saved one its own name.
    QString path = m_strPathName.isEmpty()
                       ? QString::fromLatin1(GetFamilyInfo(m_nFamily).pszNewTitle).section(QLatin1Char(' '), 0, 0)
                       : QFileInfo(m_strPathName).fileName();
    // A new keypad starts in the general folder search; a saved one starts in its own folder, so
    // that a copy lands beside the original unless the user chooses otherwise.
    const QString directory = m_strPathName.isEmpty() ? InitialDirectory(*m_pMachine, m_RecentFiles)
                                                      : QFileInfo(m_strPathName).absolutePath();
    if (!CDocManagerEx::DoPromptFileName(path, QString(), false, m_nFamily, directory, m_pFrame.get()))
        return false;
    return SaveDocumentFile(path);
}

// Returns true when the caller may discard the current keypad: nothing was changed, the changes
// were saved, or the user answered No. Cancel gives false, and so does Yes when the save fails or
// its file dialog is cancelled, so a failed save does not lose the work.
bool CPanelApp::SaveModified()
{
    if (!m_Doc.IsModified())
        return true;
    const QString name = m_strPathName.isEmpty()
                             ? QString::fromLatin1(GetFamilyInfo(m_nFamily).pszNewTitle).section(QLatin1Char(' '), 0, 0)
                             : QFileInfo(m_strPathName).fileName();
    switch (Message(549, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, {name}))
    {
    case QMessageBox::Yes:
        return OnFileSave();
    case QMessageBox::No:
        return true;
    default:
        return false;
    }
}

QMessageBox::StandardButton CPanelApp::Message(int nTextId, QMessageBox::Icon icon,
                                               QMessageBox::StandardButtons buttons, const QStringList& args)
{
    // QString::arg fills the lowest-numbered place marker still in the text, so the order of args
    // has to match the numbering of the markers in the text. Text 604, for example, is given the
    // path as its one argument.
    QString text = PwText(nTextId);
    for (const QString& arg : args)
        text = text.arg(arg);
    QMessageBox box(icon, PwText(57344), text, buttons, m_pFrame.get());
    // The object name carries the text id, such as Message549 for the question about saving, so a
    // particular box can be found by name whatever the language of its text.
    box.setObjectName(QStringLiteral("Message%1").arg(nTextId));
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

void CPanelApp::OnProperties()
{
    CButtonList::Item* pItem = nullptr;
    if (m_Doc.IsFreeFamily())
    {
        // In the free family a button is chosen by its mark. The search runs from the end of the
        // list, so with several marked buttons the last one in the list is taken.
        for (auto it = m_Doc.buttons.Items().rbegin(); it != m_Doc.buttons.Items().rend() && pItem == nullptr; ++it)
            if ((*it)->bMarked)
                pItem = it->get();
    }
    else if (m_Doc.selection.Count() == 1)
        pItem = dynamic_cast<CButtonList::Item*>(m_Doc.selection.Items().front());
    if (pItem == nullptr)
        return;
    m_Doc.nCurrentButton = pItem->data.id;
    const std::int32_t nId = pItem->data.id;
    CPropertiesDialog dialog(nId, m_Doc.labels, m_nFamily, m_pFrame.get());
    const std::string label = m_Doc.labels.GetText(nId);
    // The label text is preferred, and the name in the button's data serves when the label is
    // empty. RenameButton writes both, which keeps the two in step.
    dialog.SetName(label.empty() ? pItem->data.name : label);
    // For the free family an unset function is shown as the dialog's own entry for no function.
    // The stored data is not changed by this; the dialog's value reaches the document only through
    // ApplyProperties after it is accepted.
    const std::int32_t nShown =
        m_Doc.IsFreeFamily() && pItem->data.function == kFunctionNone ? kFunctionNoFunction : pItem->data.function;
    dialog.SetFunction(nShown);
    if (pItem->data.function == kFunctionSetBit)
        dialog.SetSetBit(pItem->data.setBitOption);
    if (dialog.exec() == QDialog::Accepted)
        m_Doc.ApplyProperties(nId, dialog.Function(), dialog.SetBit(), dialog.Name());
    UpdateAllViews();
}

// Returns true when the button ends up with the wanted name, including when it already had it, and
// false when the button is missing or the name is refused.
bool CPanelApp::RenameButton(std::int32_t nId, const QString& text)
{
    CButtonList::Item* pItem = m_Doc.buttons.Find(nId);
    if (pItem == nullptr)
        return false;
    const std::string name = NormaliseButtonName(PwToCodePage(text));
    // An unchanged name returns before MarkEdited, so that confirming an edit without a change
    // does not make the keypad count as edited. The comparison uses the normalised name, the form
    // in which it would be stored.
    if (name == pItem->data.name)
        return true;
    // An empty name passes this test, so a button may be left without one; the format check
    // applies to names with text in them.
    if (!name.empty() && !IsValidButtonName(name))
    {
        Message(475, QMessageBox::Warning);
        return false;
    }
    if (m_Doc.labels.NameInUse(nId, name))
    {
        Message(594, QMessageBox::Warning);
        return false;
    }
    m_Doc.MarkEdited();
    // The button is looked up again instead of written through pItem, so the write does not depend
    // on a pointer obtained before MarkEdited ran.
    m_Doc.buttons.Find(nId)->data.name = name;
    m_Doc.labels.SetText(nId, name);
    return true;
}

void CPanelApp::OnImportPanelImage()
{
    // Like a placed picture, the panel image may come from any common image file.
    const QString path = QFileDialog::getOpenFileName(
        m_pFrame.get(), PwText(550), QString(),
        QStringLiteral("Bitmap Files (*.bmp);;Images (*.png *.gif *.jpg *.jpeg *.bmp)"), nullptr, DialogOptions());
    if (!path.isEmpty())
        ImportPanelImage(path);
}

bool CPanelApp::ImportPanelImage(const QString& path)
{
    m_Doc.PushUndo();
    m_Doc.DropPanelImage();
    m_Doc.SetModifiedFlag();
    auto pPicture = std::make_shared<CPicture>();
    if (!pPicture->LoadFromFile(QFile::encodeName(path).toStdString()))
    {
        Message(450, QMessageBox::Critical);
        UpdateAllViews();
        return false;
    }
    KeypadImage& image = pPicture->Image();
    const FamilyInfo& family = GetFamilyInfo(m_nFamily);
    float fWidth = 0;
    float fHeight = 0;
    // The resolution is in pixels per metre, so pixels divided by it and multiplied by 1000 give
    // millimetres: 500 pixels at 2000 per metre are 250 mm. An image that states no resolution
    // keeps both sides at 0, which also avoids a division by zero.
    if (image.XResolution() > 0)
    {
        // Both sides use the horizontal resolution.
        fWidth = static_cast<float>(image.Width()) / static_cast<float>(image.XResolution()) * 1000.0f;
        fHeight = static_cast<float>(image.Height()) / static_cast<float>(image.XResolution()) * 1000.0f;
    }
    if (!m_Doc.PanelImageFits(fWidth, fHeight))
    {
        const QString required[2] = {QString::asprintf("%.1f", family.dPanelWidthMm),
                                     QString::asprintf("%.1f", family.dPanelHeightMm)};
        // With a known resolution the question names the image's measured size and the required
        // one. Without it there is no measured size to show, so the other text gives just the
        // required one.
        const QMessageBox::StandardButton answer =
            image.XResolution() > 0
                ? Message(
                      528, QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No,
                      {QString::asprintf("%.1f", fWidth), QString::asprintf("%.1f", fHeight), required[0], required[1]})
                : Message(495, QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No, {required[0], required[1]});
        if (answer != QMessageBox::Yes)
        {
            UpdateAllViews();
            return false;
        }
        // After a Yes the image is brought to the family's pixel size, whatever its proportions
        // were. The resolution is set as well, because the old one described the old pixel count.
        pPicture->Resize(family.nImageWidth, family.nImageHeight);
        pPicture->Image().SetResolution(kPixelsPerMetre96Dpi, kPixelsPerMetre96Dpi);
    }
    m_Doc.SetPanelImage(pPicture);
    m_Doc.bPanelImageHidden = false;
    UpdateAllViews();
    return true;
}

void CPanelApp::OnExportPanelImage()
{
    QFileDialog dialog(m_pFrame.get(), PwText(551), QStringLiteral("PanelImageUntitled.bmp"),
                       QStringLiteral("Bitmap Files (*.bmp)"));
    dialog.setOptions(DialogOptions());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without an ending gets .bmp added by the dialog, so the file's name agrees with
    // the format SaveBmp writes.
    dialog.setDefaultSuffix(QStringLiteral("bmp"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    if (!m_Doc.MakePanelExport().SaveBmp(PwToCodePage(dialog.selectedFiles().front())))
    {
        if (IsRefusal(errno))
            Message(604, QMessageBox::Critical, QMessageBox::Ok, {dialog.selectedFiles().front()});
        else
            Message(476, QMessageBox::Critical);
    }
}

void CPanelApp::OnExportButtonTemplate()
{
    QFileDialog dialog(m_pFrame.get(), PwText(552), QStringLiteral("ButtonTemplateUntitled.bmp"),
                       QStringLiteral("Bitmap Files (*.bmp)"));
    dialog.setOptions(DialogOptions());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("bmp"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    if (!m_Doc.MakeButtonTemplate().SaveBmp(PwToCodePage(dialog.selectedFiles().front())))
    {
        if (IsRefusal(errno))
            Message(604, QMessageBox::Critical, QMessageBox::Ok, {dialog.selectedFiles().front()});
        else
            Message(476, QMessageBox::Critical);
    }
}

void CPanelApp::OnLoadPicture()
{
    const QString path = QFileDialog::getOpenFileName(
        m_pFrame.get(), PwText(553), QString(),
        QStringLiteral("Bitmap Files (*.bmp);;Images (*.png *.gif *.jpg *.jpeg *.bmp)"), nullptr, DialogOptions());
    if (!path.isEmpty())
        LoadPicture(path);
}

bool CPanelApp::LoadPicture(const QString& path)
{
    m_Doc.PushUndo();
    m_Doc.SetModifiedFlag();
    auto pPicture = std::make_shared<CPicture>();
    const bool bLoaded = pPicture->LoadFromFile(QFile::encodeName(path).toStdString());
    if (bLoaded)
        m_Doc.PastePicture(pPicture);
    else
        Message(450, QMessageBox::Critical);
    UpdateAllViews();
    return bLoaded;
}

// Removing the image also sets the panel's background back to white. PushUndo comes first, ahead
// of both changes.
void CPanelApp::OnDeletePanelImage()
{
    m_Doc.PushUndo();
    m_Doc.DropPanelImage();
    m_Doc.background = kWhite;
    m_Doc.SetModifiedFlag();
    UpdateAllViews();
}

void CPanelApp::OnCopy()
{
    // The document fills this object during the copy, and Commit follows once it is complete.
    // OnCut works in the same order; OnPaste reads from the clipboard and has nothing to commit.
    QtKeypadClipboard clipboard;
    m_Doc.Copy(clipboard);
    clipboard.Commit();
}

void CPanelApp::OnCut()
{
    QtKeypadClipboard clipboard;
    m_Doc.Cut(clipboard);
    clipboard.Commit();
}

void CPanelApp::OnPaste()
{
    QtKeypadClipboard clipboard;
    // The second argument is true only while the Edit Images tool is current; without a window
    // there is no tool and it is false.
    m_Doc.Paste(clipboard, m_pFrame && m_pFrame->GetTool() == kToolEditImages);
    UpdateAllViews();
}

void CPanelApp::OnOptions()
{
    COptionsPropertySheet sheet(m_pFrame.get());
    sheet.exec();
}

void CPanelApp::OnAbout()
{
    CAboutDlg dialog(m_pFrame.get());
    dialog.exec();
}

void CPanelApp::OnHelp()
{
    // The keypad editor's page of the program's help book, in the current language or else in
    // English, shown in the help window inside this program.
    QString letter = QStringLiteral("B");
    if (CRDCLg_oRegCmnCUser* pCommon = GetCmnCUser())
        letter = PwFromCodePage(
            REG_LangIDToLangChar(static_cast<DWORD>(pCommon->m_Common.m_Languages.m_CurrentLangId.GetValue()))
                .GetString());
    const QDir help(QString::fromLocal8Bit(Resbroker_GetDataDir().c_str()) + QStringLiteral("/help"));
    QString book = help.filePath(QStringLiteral("zlk-pd3") + letter);
    // The book is a folder, one for each language letter. If there is none for the current
    // language, the one ending in B is used, and message 592 appears only if the page cannot be
    // shown from the chosen book.
    if (!QFileInfo(book).isDir())
        book = help.filePath(QStringLiteral("zlk-pd3B"));
    ZelHelp::SetBook(CString(book.toLocal8Bit().constData()));
    if (!ZelHelp::ShowPage(CString("keypad-editor.html")))
        Message(592, QMessageBox::Warning);
}

// Draws in device units, with dUnitsPerMm converting from millimetres, so printer, PDF and preview
// share this code at their own resolutions. Of pageMm just the left and top are used, as an origin
// for the offsets; the callers here pass an empty rectangle, which makes the offsets count from
// the painter's origin.
void CPanelApp::DrawPage(QPainter& painter, const QRectF& pageMm, double dUnitsPerMm)
{
    if (!m_pFrame)
        return;
    const FamilyInfo& family = GetFamilyInfo(m_nFamily);
    const PadwrightPrintSettings& p = m_Print;
    CPanelView* pView = m_pFrame->View();
    // The overlay at its size in millimetres, mirrored as the settings say. The preview draws
    // this same page: what it shows is what prints.
    const bool bMirrored = p.nFlipHorizontal != 0;
    const bool bFlipped = p.nFlipVertical != 0;
    const QImage bitmap = pView->PrintPageBitmap(false, false, false);
    const QImage page = bitmap.mirrored(bMirrored, bFlipped);
    // Adding 0.5 before the cast rounds to the nearest unit. At 300 dpi there are 11.81 units to a
    // millimetre, so an offset of 22 mm is 259.84 units and becomes 260, or 256 on a mirrored
    // page.
    const int W = static_cast<int>(family.dPanelWidthMm * dUnitsPerMm + 0.5);
    const int H = static_cast<int>(family.dPanelHeightMm * dUnitsPerMm + 0.5);
    // A mirrored page is placed from its right edge, which ends 4 units short of the offset
    // plus the width.
    const int left = static_cast<int>((pageMm.left() + p.nHorizontalOffset) * dUnitsPerMm + 0.5) - (bMirrored ? 4 : 0);
    const int top = static_cast<int>((pageMm.top() + p.nVerticalOffset) * dUnitsPerMm + 0.5);
    painter.save();
    // Smoothing is turned off so that enlarged pixels keep hard edges instead of blending with
    // their neighbours.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QRect(left, top, W, H), page);

    // The outlines as lines one page pixel wide over the image, mirrored with it, so that
    // they stay visible however small the page is shown.
    if ((p.nButtonOutlines != 0 || p.nLcdOutline != 0 || p.nPanelOutline != 0) && !bitmap.isNull())
    {
        painter.save();
        // From here the painter works in bitmap pixels: the origin is the image's corner and the
        // scale stretches the bitmap to W by H. DrawPrintOutlines can then use the bitmap's
        // coordinates at any page resolution.
        painter.translate(left, top);
        painter.scale(static_cast<double>(W) / bitmap.width(), static_cast<double>(H) / bitmap.height());
        if (bMirrored || bFlipped)
        {
            // Moving by the full width and then scaling by -1 turns x into width minus x. In a
            // bitmap 400 pixels wide, x = 100 lands at 300, where the mirrored image shows the
            // same point. The move has to come before the scale.
            painter.translate(bMirrored ? bitmap.width() : 0, bFlipped ? bitmap.height() : 0);
            painter.scale(bMirrored ? -1 : 1, bFlipped ? -1 : 1);
        }
        pView->DrawPrintOutlines(painter, bitmap.size(), p.nButtonOutlines != 0, p.nLcdOutline != 0,
                                 p.nPanelOutline != 0, 1.0);
        painter.restore();
    }

    // Bleed edges: the outermost rows and columns of the page stretched outwards, the corner
    // pixels into the corners.
    const int bx = static_cast<int>(p.nBleedSize * dUnitsPerMm * 0.5);
    // Half the bleed size goes on each side, and the result is cut down to whole units: a size of
    // 2 at 11.81 units per millimetre gives 11 units.
    const int by = bx;
    if (p.nBleedSize > 0 && !page.isNull())
    {
        const int w = page.width();
        const int h = page.height();
        const int r = left + W;
        const int b = top + H;
        // The strips are cut from the page image after mirroring, so each continues the edge it
        // lies against. One row or column of pixels is stretched over the whole strip. A rectangle
        // at left with width W ends at left + W - 1, so the right strip begins at r without a gap.
        painter.drawImage(QRect(left, top - by, W, by), page.copy(0, 0, w, 1));
        painter.drawImage(QRect(left, b, W, by), page.copy(0, h - 1, w, 1));
        painter.drawImage(QRect(left - bx, top, bx, H), page.copy(0, 0, 1, h));
        painter.drawImage(QRect(r, top, bx, H), page.copy(w - 1, 0, 1, h));
        painter.fillRect(QRect(left - bx, top - by, bx, by), page.pixelColor(0, 0));
        painter.fillRect(QRect(r, top - by, bx, by), page.pixelColor(w - 1, 0));
        painter.fillRect(QRect(left - bx, b, bx, by), page.pixelColor(0, h - 1));
        painter.fillRect(QRect(r, b, bx, by), page.pixelColor(w - 1, h - 1));
    }
    // Crop marks, 100 units long, 10 units from each corner; each with a hairline along it, so
    // that the preview shows them however small the page is.
    const int r = left + W;
    const int b = top + H;
    // The marks start 10 units away from the overlay's corners and run outwards, which keeps them
    // off the image itself. A pen of width 0 is drawn one device pixel wide at any scale.
    for (const QLine& line :
         {QLine(left - 10, top, left - 110, top), QLine(left, top - 10, left, top - 110),
          QLine(r + 10, top, r + 110, top), QLine(r, top - 10, r, top - 110), QLine(left - 10, b, left - 110, b),
          QLine(left, b + 10, left, b + 110), QLine(r + 10, b, r + 110, b), QLine(r, b + 10, r, b + 110)})
    {
        painter.setPen(QPen(Qt::black, 2));
        painter.drawLine(line);
        painter.setPen(QPen(Qt::black, 0));
        painter.drawLine(line);
    }
    painter.restore();
}

void CPanelApp::ApplyPrinterDefaults()
{
    // The default printer's layout is read once and kept. Later calls can then return to the
    // printer's own orientation and paper after the settings have replaced them.
    if (!m_bPrinterRead)
    {
        const QPrinter printer;
        m_ePrinterOrientation = printer.pageLayout().orientation();
        m_PrinterPageSize = printer.pageLayout().pageSize();
        m_PageLayout = printer.pageLayout();
        m_bPrinterRead = true;
    }
    // A setting of 0 means the printer's own value; anything else selects landscape or the Monarch
    // envelope. Both are set again on each call, so this has to run after a change of the two
    // settings for the page layout to follow.
    m_PageLayout.setOrientation(m_Print.nPaperOrientation != 0 ? QPageLayout::Landscape : m_ePrinterOrientation);
    m_PageLayout.setPageSize(m_Print.nPaperSize != 0 ? QPageSize(QPageSize::EnvelopeMonarch) : m_PrinterPageSize);
}

// Restores the print defaults for the current family, including its own vertical offset. The
// option to reopen the last keypad is stored with these settings but is left alone here, as it
// does not affect the printed page.
void CPanelApp::ResetPrintSettings()
{
    PadwrightPrintSettings& p = m_Print;
    p.nFlipHorizontal = 1;
    p.nFlipVertical = 0;
    p.nButtonOutlines = 0;
    p.nLcdOutline = 0;
    p.nPanelOutline = 0;
    p.nPaperSize = 1;
    p.nPaperOrientation = 1;
    p.nBleedSize = 0;
    p.nHorizontalOffset = 22;
    p.nVerticalOffset = m_nFamily == kFamilyQ5 ? 3 : 12;
    ApplyPrinterDefaults();
}

void CPanelApp::PreparePrinter(QPrinter& printer) const
{
    printer.setPageLayout(m_PageLayout);
}

bool CPanelApp::PrintToPdf(const QString& path)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    PreparePrinter(printer);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    // The resolution is in dots per inch and an inch is 25.4 mm, so 1200 dpi gives about 47.2
    // units per millimetre.
    const double dUnitsPerMm = printer.resolution() / 25.4;
    DrawPage(painter, QRectF(0, 0, 0, 0), dUnitsPerMm);
    return painter.end();
}

void CPanelApp::OnPrint()
{
    // The print setup starts in landscape on envelope #10 paper; what it chooses becomes the
    // program's page.
    QPrinter printer(QPrinter::HighResolution);
    PreparePrinter(printer);
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setPageSize(QPageSize(QPageSize::Envelope10));
    PadwrightPrintDialog dialog(&printer, m_pFrame.get());
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The accepted page is kept for later previews and PDF files. It lasts until
    // ApplyPrinterDefaults next sets the orientation and paper, as happens when a keypad is
    // created or opened.
    m_PageLayout = printer.pageLayout();
    QPainter painter;
    if (!painter.begin(&printer))
        return;
    DrawPage(painter, QRectF(), printer.resolution() / 25.4);
    painter.end();
}

void CPanelApp::OnPrintPreview()
{
    if (!m_pFrame)
        return;
    m_pFrame->ShowToolsAndHelp(false);
    QPrinter printer(QPrinter::HighResolution);
    PreparePrinter(printer);
    QPrintPreviewDialog preview(&printer, m_pFrame.get());
    preview.setObjectName(QStringLiteral("PrintPreview"));
    // The preview asks for its page through this signal each time it has to be drawn. DrawPage
    // reads the print settings afresh on each call, so a redraw is enough to show a changed
    // option.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter* pPrinter)
            {
                QPainter painter(pPrinter);
                DrawPage(painter, QRectF(), pPrinter->resolution() / 25.4);
            });
    // The print options, applied to the preview at once; the dialog is made on first use.
    if (auto* pBar = preview.findChild<QToolBar*>())
    {
        QAction* pOptions = pBar->addAction(PwText(534));
        pOptions->setObjectName(QStringLiteral("Command1007"));
        connect(pOptions, &QAction::triggered, &preview,
                [this, &preview, &printer]
                {
                    if (m_pPrintSettings == nullptr)
                    {
                        m_pPrintSettings = new CSettingsDialog(*this, &preview);
                        // A reset to the family's defaults also gives the preview's paper back.
                        connect(m_pPrintSettings, &CSettingsDialog::settingsChanged, &preview,
                                [this, &preview, &printer]
                                {
                                    // The layout is handed to the printer before the redraw, since
                                    // the preview takes its paper size and orientation from that
                                    // printer.
                                    PreparePrinter(printer);
                                    if (auto* pWidget = preview.findChild<QPrintPreviewWidget*>())
                                        pWidget->updatePreview();
                                });
                    }
                    m_pPrintSettings->show();
                    m_pPrintSettings->raise();
                });
    }
    preview.exec();
    // The settings dialog was made for this preview, which is destroyed when the function returns.
    // Clearing the pointer makes the next preview create a new dialog instead of using one that
    // belonged to the old preview.
    m_pPrintSettings = nullptr;
    m_pFrame->FitToPanel();
    m_pFrame->ShowToolsAndHelp(true);
}
