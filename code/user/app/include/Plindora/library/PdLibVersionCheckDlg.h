// PdLibVersionCheckDlg: checks the program's use of one instruction library against the
// library, reporting only or reporting and updating; the report is what it hands on.
#pragma once

#include <ui/controls/CDialog.h>

#include <vector>

class PdLibVersionCheckDlg final : public CDialog
{
public:
    PdLibVersionCheckDlg(const CString& libraryName, const GUID& library, CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    void CreateControls(QDialog* pDialog) override;
    void OnReportOnly();
    void OnReportAndUpdate();
    // The report: lines separated by "|".
    const CString& GetReport() const { return m_strReport; }

private:
    CString m_strName;
    GUID m_guid;
    CString m_strReport;
};

// Splits a report at each "|"; an empty piece after the last "|" is dropped.
std::vector<CString> PdSplitLibraryReport(const CString& report);
