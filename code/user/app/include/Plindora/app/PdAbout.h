// The splash window shown while the main frame comes up, and the About dialog.
#pragma once

#include <ui/controls/CDialog.h>

class CMainFrame;

// The splash window: a picture drawn for the program, closed by its 1100 ms timer or by the
// first key or mouse press in any window of the program (which it consumes).
class PdSplashWnd final : public CWnd
{
public:
    // Shows the splash over the frame unless it is disabled or one exists already.
    static void ShowSplashScreen(CWnd* pOwner, BOOL bEnabled);
    static PdSplashWnd* Current();
    void OnTimer(UINT_PTR nIDEvent) override;
    void HideSplashScreen();

private:
    PdSplashWnd() = default;
    class InputWatch;
    std::unique_ptr<InputWatch> m_pWatch;
};

inline void ShowSplash(CWnd* pOwner, BOOL bEnabled)
{
    PdSplashWnd::ShowSplashScreen(pOwner, bEnabled);
}

// The About dialog (template 100): caption, version, links and the component list.
class CAboutDlg final : public CDialog
{
public:
    explicit CAboutDlg(CWnd* pParent = nullptr) : CDialog(100, pParent) {}
    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    // The lines of the component list.
    std::vector<CString> ComponentLines() const;
};

void RunAboutDialog(CWnd* pParent);
