// The compare dialog ("Compare Project to PLC") and the time-stamp mismatch dialog that the
// online commands show when the project's and the controller's time stamps differ.
#pragma once

#include <Online/PdOnlineServices.h>

#include <ui/controls/CDialog.h>

class QComboBox;

class CDialogCompare : public CDialog
{
public:
    explicit CDialogCompare(CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;
    void CreateControls(QDialog* pDialog) override;
    void OnOptionChanged();
    void OnBegin();
    // Compiles what the parts need, compares and fills the lists.
    void RunCompare();

    COMPARE_DLG_OPTIONS m_options;
    // Set once a part was compiled for a comparison (the frame then refreshes all views).
    BOOL m_bCompiled = FALSE;
    BOOL m_bRestricted = FALSE;

    // The colour of a list's lines: red with differences, green without.
    static constexpr COLORREF kDifferent = 0x4128C8;
    static constexpr COLORREF kSame = 0x00B300;
    COLORREF GetListColour(int nIndex) const;

private:
    void FillResultList(int nIndex, LONG bFlag, const CStringArray& lines);
    void EnableList(int nIndex, BOOL bEnable);
    LONG* Flag(int nIndex);
    QComboBox* m_pLists[5] = {};
    COLORREF m_colours[5] = {};
};

class CDialogTimestampMismatch : public CDialog
{
public:
    explicit CDialogTimestampMismatch(CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;
    void CreateControls(QDialog* pDialog) override;
    void OnCompare();

    SYSTEMTIME m_plcCreated{};
    SYSTEMTIME m_plcModified{};
    int m_bComparedTimes = 0;
    // Set when execution status is asked for with program status.
    BOOL m_bExecutionStatus = FALSE;

private:
    QComboBox* m_pList = nullptr;
};
