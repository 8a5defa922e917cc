// A shell for the program editor's tests: modes set by the test, reported failures and
// status-pane texts recorded, texts from the text files.
#pragma once

#include <ProgramEditor/model/PEShell.h>

#include <texts/Resbroker.h>

#include <utility>
#include <vector>

// Takes the place of the editor's shell for as long as it lives: the constructor registers it with
// PESetShell and the destructor hands back what that returned, so nested shells must end in
// reverse order. Questions are answered from public members that a test sets beforehand. Reports,
// messages, pane texts and opened objects are recorded for the test to read afterwards, and no
// dialog is shown.
class PEFakeShell final : public IPEShell
{
public:
    PEFakeShell() { m_pPrevious = PESetShell(this); }
    ~PEFakeShell() override { PESetShell(m_pPrevious); }

    void ReportError(UINT nTextId, LONG status) override { m_reports.emplace_back(nTextId, status); }
    BOOL IsProgramStatusOn() override { return m_bStatusOn; }
    BOOL InRunModeEdit() override { return m_bRunModeEdit; }
    BOOL HasMainFrame() override { return m_bMainFrame; }
    void TranslateMenu(CMenu*) override { ++m_nTranslated; }
    int GetDebugProperties() override { return m_nDebugProperties; }
    void SetStatusPanes(const CString& location, const CString& position) override
    {
        m_location = location;
        m_position = position;
    }
    // Looks the text up through the resource broker, so a test that compares texts depends on
    // those resources being reachable.
    CString LoadText(UINT nId) override
    {
        CString text;
        Resbroker_GetString(static_cast<int>(nId), text);
        return text;
    }
    int GetEditor() override { return m_nEditor; }
    int GetLanguage() override { return m_nLanguage; }
    BOOL IsExecutionStatusOn() override { return m_bExecutionStatus; }
    BOOL IsChartStatusOn() override { return m_bChartStatus; }
    int GetEditMode() override { return m_nEditMode; }
    BOOL IsPrintInColor() override { return m_bPrintInColor; }
    // The parameters are kept as plain numbers: an lParam that is a pointer may no longer be valid
    // when the test reads the message.
    LRESULT SendToMainFrame(UINT nMsg, WPARAM wParam, LPARAM lParam) override
    {
        m_mainFrameMessages.push_back({nMsg, wParam, lParam});
        return 0;
    }

    BOOL ConfirmTimeStamp(BOOL, const SYSTEMTIME&, const SYSTEMTIME&) override
    {
        ++m_nTimeStampAsked;
        return m_bConfirmTimeStamp;
    }
    // The password is filled in even when the answer is a refusal, so the caller has to go by the
    // return value.
    BOOL EnterPassword(CString& password) override
    {
        ++m_nPasswordAsked;
        password = m_password;
        return m_bPasswordOk;
    }
    void OpenObject(const Pd_ID& id) override { m_opened.push_back(id); }
    CString GetChosenInstruction() override { return m_chosen; }
    CString m_chosen;

    BOOL m_bConfirmTimeStamp = TRUE;
    int m_nTimeStampAsked = 0;
    BOOL m_bPasswordOk = TRUE;
    CString m_password = "secret";
    int m_nPasswordAsked = 0;
    std::vector<Pd_ID> m_opened;

    struct Message
    {
        UINT msg;
        WPARAM wParam;
        LPARAM lParam;
    };
    int m_nEditor = 0;
    int m_nLanguage = 2;
    BOOL m_bExecutionStatus = FALSE;
    BOOL m_bChartStatus = FALSE;
    int m_nEditMode = 0;
    BOOL m_bPrintInColor = TRUE;
    std::vector<Message> m_mainFrameMessages;

    BOOL m_bStatusOn = FALSE;
    BOOL m_bRunModeEdit = FALSE;
    BOOL m_bMainFrame = TRUE;
    int m_nDebugProperties = 0;
    int m_nTranslated = 0;
    std::vector<std::pair<UINT, LONG>> m_reports;
    CString m_location;
    CString m_position;

private:
    IPEShell* m_pPrevious = nullptr;
};
