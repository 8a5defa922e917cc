// CFindReplaceGoto: the modeless find, replace and go-to sheet. It keeps the user's search
// options (stored in the current user's settings) and hands them to the registered find
// target (PdFindData), which searches; the sheet turns the target's answers into messages
// and questions.
#pragma once

#include <Execgate/ExecTab.h>
#include <ui/controls/CDialog.h>

#include <vector>

class PdFindTarget;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QWidget;

class CFindReplaceGoto final : public CDialog
{
public:
    explicit CFindReplaceGoto(CWnd* pOwner);
    ~CFindReplaceGoto() override;

    // Creates the window on first use; shows page 0 Find, 1 Replace or 2 Go To.
    void ShowPage(int nPage);
    int GetPage() const { return m_nPage; }
    void PrepareShow();
    // Message 0x801A: the target may have changed.
    void Relayout();
    void Refresh(BOOL bLists);
    void UpdateRangeControls();

    // The buttons.
    void OnFindNext();
    void OnReplace();
    void OnReplaceAll();
    void OnGoTo();
    void OnLessMore();

    // Options (each stores itself and marks the options changed when it changes).
    const FIND_REPLACE_OPTIONS& GetOptions() const { return m_options; }
    void SetFindText(const CString& text);
    void SetReplaceText(const CString& text, BOOL bMarkChanged = TRUE);
    void SetDirection(int nDirection);
    void SetMatchCase(int bOn);
    void SetWholeWord(int bOn);
    void SetSpanTabs(int bOn);
    void SetRange(int bOn);
    void SetRangeBegin(int nBegin);
    void SetRangeEnd(int nEnd);
    void SetFindIn(const char* name, LONG& member, int bOn);
    int IsOptionsChanged() const { return m_bChanged; }
    const std::vector<CString>& GetFindHistory() const { return m_findHistory; }
    const std::vector<CString>& GetReplaceHistory() const { return m_replaceHistory; }
    int IsShortForm() const { return m_bShort; }

    BOOL OnInitDialog() override;
    void CreateControls(QDialog* pDialog) override;
    void OnCancel() override;
    // A mouse click activated the sheet.
    void OnClickActivation();
    // Whether the sheet has just asked whether to go on at the other end.
    int IsQuestionShown() const { return m_bQuestion; }

private:
    PdFindTarget* Target() const;
    int Kind() const;
    void ReadOptions();
    void WriteInt(const char* name, int value);
    void AddToHistory(std::vector<CString>& history, const CString& text);
    void UpdateEnabling();
    void RefreshGoTo();
    void TakeTargetSelection();
    LONG DoFindNext(UINT nCaption, BOOL bReplace);
    BOOL FindEnabled() const;

    FIND_REPLACE_OPTIONS m_options;
    int m_bChanged = 0;
    int m_bShort = 1;
    int m_bQuestion = 0;
    bool m_bDebugActivation = false; // "FRG_Debug"
    int m_bFresh = 0;
    int m_nPage = 0;
    BOOL m_bRefreshing = FALSE;
    std::vector<CString> m_findHistory;
    std::vector<CString> m_replaceHistory;

    QTabBar* m_pTabs = nullptr;
    QStackedWidget* m_pStack = nullptr;
    QComboBox* m_pFind = nullptr;
    QComboBox* m_pReplace = nullptr;
    QComboBox* m_pDirection = nullptr;
    QLabel* m_pSummary = nullptr;
    QWidget* m_pOptionsBox = nullptr;
    QCheckBox* m_pMatchCase = nullptr;
    QCheckBox* m_pWholeWord = nullptr;
    QCheckBox* m_pSpanTabs = nullptr;
    QCheckBox* m_pRange = nullptr;
    QLineEdit* m_pBegin = nullptr;
    QLineEdit* m_pEnd = nullptr;
    QCheckBox* m_pPouComments = nullptr;
    QCheckBox* m_pNetTitle = nullptr;
    QCheckBox* m_pNetComments = nullptr;
    QCheckBox* m_pProgramCode = nullptr;
    QPushButton* m_pFindNext = nullptr;
    QPushButton* m_pCancel = nullptr;
    QPushButton* m_pReplaceButton = nullptr;
    QPushButton* m_pReplaceAll = nullptr;
    QPushButton* m_pLessMore = nullptr;
    QLabel* m_pGoToPrompt = nullptr;
    QLineEdit* m_pGoToEdit = nullptr;
    QPushButton* m_pGoTo = nullptr;
};
