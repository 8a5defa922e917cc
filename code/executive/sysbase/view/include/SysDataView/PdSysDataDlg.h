// PdSysDataDlg: the system data view, a modal diagnostic dialog that shows the model objects
// behind one program unit, one network, a network's compiled instructions or the status
// charts as a tree of text lines, and walks from one recorded fault ("ERROR:") to the next.
#pragma once

#include <Ifaceset/object/Pd_ID.h>
#include <Sysbase/project/PdProject.h>

#include <QDialog>

#include <functional>
#include <memory>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class PdSysDataDump;

// Initial views.
enum PdSysDataView : LONG
{
    PD_SYSDATA_VIEW_POU = 0,
    PD_SYSDATA_VIEW_NETWORK = 1,
    PD_SYSDATA_VIEW_INSTRUCTIONS = 2,
    PD_SYSDATA_VIEW_STATUS_CLIENTS = 3,
};

// Control ids of the dialog; each button's object name is its id.
enum PdSysDataControl : int
{
    IDC_SYSDATA_TREE = 201,
    IDC_SYSDATA_EXPAND_ALL = 202,
    IDC_SYSDATA_VIEW_INSTRUCTION = 204,
    IDC_SYSDATA_VIEW_NETWORK = 206,
    IDC_SYSDATA_VIEW_POU = 208,
    IDC_SYSDATA_FIND_FIRST_ERROR = 211,
    IDC_SYSDATA_COLLAPSE_ALL = 212,
    IDC_SYSDATA_FIND_NEXT_ERROR = 215,
    IDC_SYSDATA_STATUS_CLIENTS = 225,
};

// Reads the current project (g_pProject) and changes nothing in the model.
class PdSysDataDlg final : public QDialog
{
public:
    PdSysDataDlg(LANGUAGE language, LONG initialView, const Pd_ID& unitId, WORD networkIndex,
                 QWidget* parent = nullptr);
    ~PdSysDataDlg() override;

    // The yes/no question at the end of an error search; a message box unless a caller (a
    // test) sets its own.
    void SetAsker(std::function<bool(const QString&)> asker) { m_Asker = std::move(asker); }

    QTreeWidget* Tree() const { return m_pTree; }
    QPushButton* Button(PdSysDataControl id) const;

    void OnViewPou();
    void OnViewNetwork();
    void OnViewInstruction();
    void OnStatusClients();
    void OnExpandAll();
    void OnCollapseAll();
    void OnFindFirstError();
    void OnFindNextError();

private:
    // Runs the initial view.
    void OnInitDialog();
    PdSysDataDump& Dump();
    void ShowFound(QTreeWidgetItem* pItem);
    // The first item from `pFrom` on (in tree order) whose text holds "ERROR:" and that is
    // not the remembered item; with `skipFrom` the search starts after `pFrom`'s own text.
    QTreeWidgetItem* Search(QTreeWidgetItem* pFrom, bool skipFrom) const;
    bool Passes(QTreeWidgetItem* pItem) const;

    LANGUAGE m_nLanguage;
    LONG m_nInitialView;
    Pd_ID m_UnitId;
    WORD m_nNetworkIndex;
    QTreeWidget* m_pTree = nullptr;
    std::unique_ptr<PdSysDataDump> m_pDump;
    std::function<bool(const QString&)> m_Asker;
    bool m_bAsked = true;
    bool m_bSearched = false;
    QTreeWidgetItem* m_pRemembered = nullptr;
};
