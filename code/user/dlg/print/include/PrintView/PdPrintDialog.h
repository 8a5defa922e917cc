// PdPrintDialog: the print dialog of the whole project: which components to print (in the
// print order, which Up and Down change for the rest of the program's life), which objects of
// a single chosen component and which range of its rows, networks or lines, and Print in
// Color. OK and Preview write the choices into a PdPrintOptions record. The choices of each
// component are remembered until the program ends (or a project is opened or closed).
#pragma once

#include <PrintView/PdPrintJob.h>
#include <PrintView/PdPrintOptions.h>
#include <ui/controls/CDialog.h>

#include <QString>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QCheckBox;
class QRadioButton;

// Whether the printer of that name prints in colour; an empty name is the PDF printer, which
// does. A printer the system does not know prints no colour.
bool PdPrinterPrintsColor(const QString& printerName);

class PdPrintDialog;

// Prepares printing as the framework does with the program's print dialog: the page range
// corrected (the largest page at least the smallest, from and to the whole range), the dialog
// run; FALSE when it was cancelled.
BOOL PdPreparePrinting(CPrintInfo* pInfo, PdPrintDialog& dialog);

class PdPrintDialog : public CDialog
{
public:
    explicit PdPrintDialog(CWnd* pParent = nullptr);

    // Where OK and Preview write the choices; not owned.
    PdPrintOptions* m_pOptions = nullptr;

    static PRT_EDITOR GetComponentAt(int nPosition) { return PdGetComponentAt(nPosition); }
    static int GetComponentPosition(PRT_EDITOR component) { return PdGetComponentPosition(component); }
    // Marks the remembered object choices stale (a project was opened, created or closed).
    static void SetPrintSelectionStale();

    void FillPrintOptions();

    BOOL OnInitDialog() override;
    void OnOK() override;
    void CreateControls(QDialog* pDialog) override;

    // The dialog's controls, for the owner's scripting.
    QListWidget* GetComponentList() const { return m_pComponents; }
    QListWidget* GetObjectList() const { return m_pObjects; }

    // Handlers (also what the controls' signals call).
    void OnComponentListChanged();
    void OnObjectListChanged(int nLine);
    void OnAll();
    void OnRange();
    void OnKillFocusFrom();
    void OnKillFocusTo();
    void OnUp();
    void OnDown();
    void OnPreview();

private:
    // When the printer named in the dialog is another than the last one checked, Print in
    // Color is checked and enabled exactly when that printer prints in colour, and the
    // application's print-in-colour flag follows.
    void CheckPrinterColor();
    int CheckedComponentCount() const;
    // The component of the single checked line, or -1.
    int SingleCheckedComponent() const;
    PRT_EDITOR ComponentOfLine(int nLine) const;
    void FillObjectList(PRT_EDITOR component);
    void SetRangeChoice(bool bAvailable);
    void ComputeRangeLimits();
    void SaveChoices();
    void RestoreChoices();
    void SwapLines(int nFirst, int nSecond);
    CString Text(UINT nId) const;

    QListWidget* m_pComponents = nullptr;
    QListWidget* m_pObjects = nullptr;
    QGroupBox* m_pRangeGroup = nullptr;
    QGroupBox* m_pChoiceGroup = nullptr;
    QRadioButton* m_pAll = nullptr;
    QRadioButton* m_pRange = nullptr;
    QLineEdit* m_pFrom = nullptr;
    QLineEdit* m_pTo = nullptr;
    QLabel* m_pToLabel = nullptr;
    QString m_lastPrinterName;
    QCheckBox* m_pColor = nullptr;
    QPushButton* m_pOk = nullptr;
    QPushButton* m_pPreview = nullptr;
    QPushButton* m_pUp = nullptr;
    QPushButton* m_pDown = nullptr;
    int m_nMaxRange = 9999;
    bool m_bRestoring = false;
    bool m_bFilling = false;
};
