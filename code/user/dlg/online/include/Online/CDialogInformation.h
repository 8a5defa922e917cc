// The PLC information dialog and the dialogs it opens: the DP status of the fieldbus CPU,
// the intelligent modules' information and the controller's event log.
#pragma once

#include <Online/PdOnlineServices.h>

#include <ui/controls/CDialog.h>

#include <vector>

class QComboBox;
class QTreeWidget;

// One list row that shows an intelligent module.
struct CIntelligentInformation
{
    CString strType;
    int nModuleOffset = 0;
    int nRow = 0;
};

// Text ids of a module row's status.
LONG PdDiscreteStatusTextId(LONG nFormat, int nStatus);
// A status text of an intelligent module by its type text (the Ethernet module's error text
// for "CPQ9-1").
CString PdIntelligentStatusText(const CString& type, int nStatus);
// The modem module's error text.
CString PdModemErrorText(int nError);

class CDialogInformation : public CDialog
{
public:
    CDialogInformation(const PdNetworkInfo& target, CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;
    void CreateControls(QDialog* pDialog) override;

    // Reads the controller again and shows it. A failed read is reported; the values of the
    // last good read stay and are marked stale.
    void Refresh();
    void OnResetScanRates();
    void OnModuleInformation();
    void OnListDoubleClick(int nRow);
    void OnEventLog();
    void ShowModuleInformation(int nRow);
    void UpdateModuleButton();
    // The information box that the intelligent modules are not next to each other.
    void ShowAdjacencyNote();

    BOOL IsStale() const { return m_bStale; }
    BOOL IsFieldbusCpu() const { return m_bFieldbusCpu; }
    const std::vector<CIntelligentInformation>& GetModules() const { return m_modules; }
    QTreeWidget* GetList() const { return m_pList; }

private:
    void SetStale(BOOL bStale);
    PdNetworkInfo m_target;
    sCOMMZel_AP_DATA m_access{};
    BOOL m_bFieldbusCpu = FALSE;
    BOOL m_bStale = FALSE;
    std::vector<CIntelligentInformation> m_modules;
    QTreeWidget* m_pList = nullptr;
    QComboBox* m_pIoErrors = nullptr;
};

class CDialogDPStatus : public CDialog
{
public:
    CDialogDPStatus(const PdNetworkInfo& target, CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;
    void CreateControls(QDialog* pDialog) override;
    // FALSE after a failed read (the dialog then ends).
    BOOL ReadStatus();

private:
    PdNetworkInfo m_target;
};

// The four module information dialogs: the fieldbus slave module, the modem module, the
// position module and any other intelligent module.
class PdModuleInfoBase : public CDialog
{
public:
    PdModuleInfoBase(UINT nTemplate, LONG nCaption, const PdNetworkInfo& target, int nOffset, CWnd* pParent);
    BOOL OnInitDialog() override;
    void CreateControls(QDialog* pDialog) override;
    // The configuration pointer's text: empty for 0, 12325 outside the V memory range, else
    // the returned text with "&" doubled.
    static CString PointerText(int nPointer, const CString& text);

protected:
    virtual void Read() = 0;
    // The common fields of every module's header.
    void ShowHeader(const sCOMMZel_INTELLIGENT_MODULE_HEADER& header, const CString& errorText);
    void AddField(int nLabel, LONG nLabelText, int nField);

    PdNetworkInfo m_target;
    int m_nOffset;
    LONG m_nCaption;
    QWidget* m_pFields = nullptr;
    int m_nRow = 0;
};

class PdDPModuleInfo final : public PdModuleInfoBase
{
public:
    PdDPModuleInfo(const PdNetworkInfo& target, int nOffset, CWnd* pParent = nullptr);

protected:
    void Read() override;
};

class PdEMQ2ModuleInfo final : public PdModuleInfoBase
{
public:
    PdEMQ2ModuleInfo(const PdNetworkInfo& target, int nOffset, CWnd* pParent = nullptr);

protected:
    void Read() override;
};

class PdEMQ6ModuleInfo final : public PdModuleInfoBase
{
public:
    PdEMQ6ModuleInfo(const PdNetworkInfo& target, int nOffset, CWnd* pParent = nullptr);

protected:
    void Read() override;
};

class PdModuleInfo final : public PdModuleInfoBase
{
public:
    PdModuleInfo(const PdNetworkInfo& target, int nOffset, CWnd* pParent = nullptr);

protected:
    void Read() override;
};

class CEventLogDlg : public CDialog
{
public:
    CEventLogDlg(const PdNetworkInfo& target, CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;
    void CreateControls(QDialog* pDialog) override;
    void FillList();
    void SetupColumns(int nLastWidth);
    // The texts of a row.
    static CString FormatDate(const sCOMMZel_SYSTEMTIME& t, BOOL bClockSet, int nDateFormat);
    static CString FormatTime(const sCOMMZel_SYSTEMTIME& t, BOOL bClockSet, int b24Hour);
    static LONG EventTextId(LONG nCode);
    static CString DetailText(const sCOMMZel_EVENT_LOG& entry);
    QTreeWidget* GetList() const { return m_pList; }
    int GetLastColumnWidth() const { return m_nLastWidth; }

private:
    PdNetworkInfo m_target;
    QTreeWidget* m_pList = nullptr;
    int m_nLastWidth = 0;
};
