// PdFileCommands: the main frame's File menu: new, open and the recent files, close, save and
// save as, the project made from a controller station, the libraries (create, add or remove,
// their memory and version), the project password, printing with its page set-up and preview,
// and the import and export of project objects as text files.
#pragma once

#include <Ifaceset/object/Pd_ID.h>

#include <afx/CString.h>
#include <win/WinTypes.h>

#include <memory>

class CDC;
class CRect;
class PdFrameHost;
class PdGroupBar;
class PdPreviewView;
class PdPrintHost;
class PdPrintOptions;
class QMenu;
class QPrinter;

class PdFileCommands
{
public:
    explicit PdFileCommands(PdFrameHost& frame);
    ~PdFileCommands();

    // Binds the commands and rules of the area; the recent-file entries are those of the menu.
    void Bind();
    // The area's commands whose rules come after the rule table's.
    void BindLate();
    void SetRecentMenu(QMenu* pMenu) { m_pRecentMenu = pMenu; }

    // Project start and close.
    int CloseProject();
    LONG InitNewProject();
    // A new project for the controller station named on the command line: the seven
    // standard objects and the station's address; 0 or the status that stopped it.
    LONG CreateProjectFromStation(UINT nStation);
    int SaveProject();
    int SaveProjectAs();

    // Libraries and the password.
    // Create Library: the library sheet, then the build; the compile mode is back to project
    // afterwards, also when the build failed.
    void CreateLibrary();
    LONG BuildLibrary();
    void OnAddRemoveLibraries();
    void OnLibraryCheckVersion();
    // Library Memory: one page per library in use; on OK the moved blocks are stored.
    void OnLibraryMemory();
    void OnSetProjectPassword();

    // Printing: File Print over the project's components, Page Setup, Print Preview, and the
    // page geometry of the printouts.
    void OnFilePrint();
    void PrintComponents();
    // Prints the components chosen in the options to the printer as one job (no dialogs);
    // answers the number of pages printed, -1 when the job could not start.
    LONG PrintComponentsTo(QPrinter& printer, PdPrintOptions& options, UINT nFromPage = 1, UINT nToPage = 0xFFFF);
    void OnPageSetup();
    // Print preview from the given component on; -1: from the active editor's.
    void OnFilePrintPreview(int nStartComponent = -1);
    // The printable rectangle of the page setup on the device, in device units.
    CRect GetPrintableRect(CDC* pDC) const;
    void ReadPrinterPaperSize();
    // The paper of the current printer, in twips, for the page set-up of the printouts. The
    // printer is asked when the size is first read: asking it loads the printing support and
    // its libraries, which a project's open does not wait for.
    void SetPaperSizeFromPrinter(int nFromDefault);
    int GetPaperWidth() const;
    int GetPaperHeight() const;
    PdPreviewView* GetPreviewView() const { return m_pPreview.get(); }
    // The navigation bar in the print preview's window while the preview shows.
    PdGroupBar* GetPreviewGroupBar() const { return m_pPreviewGroupBar.get(); }

    // Imports a text file into the project: kind 5000 the data block, any other kind the
    // program units.
    void ImportObject(Pd_IDType kind);
    // Exports a project object to a text file; always 0 (failures are reported).
    LONG ExportObject(const Pd_ID& id);

private:
    PdFrameHost& m_frame;
    QMenu* m_pRecentMenu = nullptr;
    // Read from the printer when asked for while m_bPaperFromPrinter is set.
    void TakePaperSizeFromPrinter() const;
    mutable int m_nPaperWidth = 0;
    mutable int m_nPaperHeight = 0;
    mutable bool m_bPaperFromPrinter = false;
    std::unique_ptr<PdPreviewView> m_pPreview;
    std::unique_ptr<PdGroupBar> m_pPreviewGroupBar;
    std::unique_ptr<PdPrintHost> m_pPrintHost;
};
