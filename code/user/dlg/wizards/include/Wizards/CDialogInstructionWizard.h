// The instruction wizard chooser: the wizards that configure an instruction formula (PID
// loops, network read/write, high-speed counters) that the project's controller supports,
// with a description of each. Next closes it; its owner then starts the chosen wizard.
#pragma once

#include <ui/controls/CDialog.h>

class CDialogInstructionWizard : public CDialog
{
public:
    enum : int
    {
        IDC_FORMULAS = 2196,
        IDC_NEXT = 2195,
        IDC_CANCEL = 2197,
        IDC_INTRO = 1886,
        IDC_LIST_LABEL = 1887,
        IDC_DESCRIPTION = 1888,
        IDC_DESCRIPTION_LABEL = 1889,
        IDC_BITMAP = 210
    };
    // The wizards' object types.
    static constexpr int kPID = 7005;
    static constexpr int kNetReadWrite = 7012;
    static constexpr int kHighSpeedCounter = 7010;

    explicit CDialogInstructionWizard(CWnd* pParent = nullptr);

    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;

    virtual int SetStartPageIndex(int nIndex)
    {
        m_nStartPageIndex = nIndex;
        return 1;
    }
    virtual int GetStartPageIndex() const { return m_nStartPageIndex; }
    virtual int SetStartPageID(int nTemplateId)
    {
        m_nStartPageID = nTemplateId;
        return 1;
    }
    virtual int GetStartPageID() const { return m_nStartPageID; }

    // The object type of the selected entry (0 when none is selected).
    int GetChosenType() const;
    int GetEntryCount() const;
    int GetEntryType(int nIndex) const;

private:
    void AddEntry(int nType);
    void OnSelectionChanged();
    void OnNext();
    int m_nStartPageIndex = -1;
    int m_nStartPageID = -1;
};
