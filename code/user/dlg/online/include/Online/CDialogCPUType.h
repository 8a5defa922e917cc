// The PLC Type dialog: which controller type and firmware version the project is written
// for, picked from the device feature data or read from the connected controller.
#pragma once

#include <Online/PdOnlineServices.h>

#include <ui/controls/CDialog.h>

#include <map>
#include <vector>

class QComboBox;

class CDialogCPUType : public CDialog
{
public:
    CDialogCPUType(CWnd* pParent = nullptr, ePLC_TYPE_FILTER filter = ePLC_TYPE_ALL);
    BOOL OnInitDialog() override;
    void OnOK() override;
    void CreateControls(QDialog* pDialog) override;

    void OnReadCPU();
    void OnCommunications();
    void OnTypeSelected();
    void OnVersionSelected();
    // The idle pass: a list whose selection differs from the remembered one is set back.
    void OnIdleUpdate();

    // The first entry whose whole text equals `text` (case-sensitive), -1 for none.
    static int FindExact(QComboBox* pList, const CString& text);

    PdNetworkInfo m_target;
    // When set, OK also stores the target as the project's remote address.
    int m_bStoreTarget = 0;
    int GetTypeIndex() const { return m_nType; }
    int GetVersionIndex() const { return m_nVersion; }

private:
    LONG FillTypeList();
    void FillVersionList();
    void ReadController();

    ePLC_TYPE_FILTER m_filter;
    int m_nType = -1;
    int m_nVersion = -1;
    QComboBox* m_pTypes = nullptr;
    QComboBox* m_pVersions = nullptr;
    // The versions of each type entry, in record order.
    std::vector<std::vector<CString>> m_versions;
};
