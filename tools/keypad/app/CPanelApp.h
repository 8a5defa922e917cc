// CPanelApp: the keypad editor's application object: settings, the current family with its
// geometry, the one keypad document with its file, the messages, and the document commands
// that need windows (file dialogs, the family and properties dialogs, imports and exports).
#pragma once

#include "Padwright/PanelDocument.h"

#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QMessageBox>
#include <QStringList>
#include <QObject>
#include <QString>

#include <memory>

class CMainFrame;
class CSettingsDialog;
class CRDCLg_oRegCUser;
class CRDCLg_oRegLMach;
class QPainter;
class QPrinter;

// The print settings of the application (stored under the Print key).
struct PadwrightPrintSettings
{
    int nFlipHorizontal = 1;
    int nFlipVertical = 0;
    int nButtonOutlines = 0;
    int nLcdOutline = 0;
    int nPanelOutline = 0;
    int nPaperSize = 1;
    int nPaperOrientation = 1;
    int nBleedSize = 0;
    int nVerticalOffset = 12;
    int nHorizontalOffset = 22;
    int nLastOpenFile = 0;
};

// The length of the recent-file list.
inline constexpr int kRecentFiles = 4;

class CPanelApp final : public QObject
{
    Q_OBJECT
public:
    CPanelApp();
    ~CPanelApp() override;

    // Reads the settings, builds the main frame and the first keypad (of the stored family,
    // or of the family the family dialog gives) and shows the frame. A keypad file named on
    // the command line is opened instead; when it cannot be read the start fails.
    bool InitInstance(const QStringList& files = {});
    // Writes the family of the current keypad to the settings.
    int ExitInstance();

    Padwright::CPanelDoc& Doc() { return m_Doc; }
    CMainFrame* Frame() const { return m_pFrame.get(); }
    int GetFamily() const { return m_nFamily; }
    bool IsFamilyStored() const { return m_bFamilyStored; }
    const Padwright::ViewGeometry& View() const { return m_View; }
    const QFont& LabelFont() const { return m_LabelFont; }
    const QString& PathName() const { return m_strPathName; }
    PadwrightPrintSettings& Print() { return m_Print; }
    CRDCLg_oRegCUser& UserSettings() { return *m_pUser; }
    CRDCLg_oRegLMach& MachineSettings() { return *m_pMachine; }

    void SetFamilyConstants();
    void ComputeViewGeometry();
    void UpdateAllViews();

    // File commands. The dialogs ask; the *File functions do the work with a given path.
    bool OnFileNew();
    bool OnFileOpen();
    bool OnFileSave();
    bool OnFileSaveAs();
    // A new keypad of the family (without asking).
    void NewDocument(int nFamily);
    // Opens the keypad file; a file that cannot be read shows why and changes nothing.
    bool OpenDocumentFile(const QString& path);
    bool SaveDocumentFile(const QString& path);
    // Asks to save a modified keypad; false when the user cancels.
    bool SaveModified();
    // The recent-file list, newest first (at most four), kept in the settings.
    const QStringList& RecentFiles() const { return m_RecentFiles; }
    // Opens entry n of the list after asking to save; an entry that cannot be opened leaves
    // the list.
    bool OpenRecentFile(int n);
    // A later start of the editor: the main window comes to the front and opens the file that
    // start was given (none when empty), after asking to save the keypad being edited, as
    // File > Open does.
    void OnAnotherStart(const QString& file);

    // Document commands with windows.
    void OnProperties();
    // Renames the button through the checks of the properties dialog; false (with the
    // dialog's message) when the name is refused.
    bool RenameButton(std::int32_t nId, const QString& name);
    void OnImportPanelImage();
    bool ImportPanelImage(const QString& path);
    void OnExportPanelImage();
    void OnExportButtonTemplate();
    void OnLoadPicture();
    bool LoadPicture(const QString& path);
    void OnDeletePanelImage();
    void OnCopy();
    void OnCut();
    void OnPaste();
    void OnOptions();
    void OnAbout();
    void OnHelp();

    // Printing: one page of the keypad, the same on paper, in the PDF and in the preview.
    void DrawPage(QPainter& painter, const QRectF& pageMm, double dUnitsPerMm);
    // The printer defaults: landscape and envelope paper (Monarch) when the settings ask for
    // them, else the printer's own orientation and paper. Applied at the start and whenever
    // the family changes.
    void ApplyPrinterDefaults();
    // The print settings back to the family's defaults, then the printer defaults.
    void ResetPrintSettings();
    // The page the program prints on (the printer defaults, or what the print setup chose).
    const QPageLayout& PageLayout() const { return m_PageLayout; }
    void PreparePrinter(QPrinter& printer) const;
    bool PrintToPdf(const QString& path);
    void OnPrint();
    void OnPrintPreview();

    // A message box with the program's title; the text is string nTextId with the arguments.
    QMessageBox::StandardButton Message(int nTextId, QMessageBox::Icon icon,
                                        QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                        const QStringList& args = {});
    static const char* ClipboardFormat() { return "application/x-halvren-padwright-images"; }

private:
    void SetTitle();
    void ReadSettings();
    void AddToRecentFiles(const QString& path);
    void WriteRecentFiles();

    std::unique_ptr<CRDCLg_oRegCUser> m_pUser;
    std::unique_ptr<CRDCLg_oRegLMach> m_pMachine;
    Padwright::CPanelDoc m_Doc;
    std::unique_ptr<CMainFrame> m_pFrame;
    int m_nFamily = Padwright::kFamilyQ1;
    bool m_bFamilyStored = false;
    bool m_bStarting = false;
    Padwright::ViewGeometry m_View;
    QFont m_LabelFont;
    QString m_strPathName;
    QStringList m_RecentFiles;
    PadwrightPrintSettings m_Print;
    QPageLayout m_PageLayout;
    // The printer's own orientation and paper, read the first time the defaults are applied.
    bool m_bPrinterRead = false;
    QPageLayout::Orientation m_ePrinterOrientation = QPageLayout::Portrait;
    QPageSize m_PrinterPageSize;
    // The print options while a preview is open (owned by the preview).
    CSettingsDialog* m_pPrintSettings = nullptr;
};
