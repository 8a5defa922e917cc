// The three pages of the position-module control panel: operation (commands, jog buttons and
// the module's status), configuration (the module's reference-point settings and application
// parameters as the controller holds them) and diagnostics (module error and command result
// as texts). They keep no connection: every read, write and command goes through the panel.
#pragma once

#include <Sheets/PdWizardPage.h>

#include <QAbstractSpinBox>
#include <QPushButton>

#include <array>
#include <functional>

class CMotionControlPanel;
class QComboBox;
class QLineEdit;
class QLabel;
class QCheckBox;

// An arrow pair without a value of its own: each step reports its delta (up +1).
class CPanelSpin : public QAbstractSpinBox
{
public:
    explicit CPanelSpin(QWidget* parent);
    void stepBy(int steps) override;
    std::function<void(int)> m_onStep;

protected:
    StepEnabled stepEnabled() const override { return StepUpEnabled | StepDownEnabled; }
};

// A jog button: its command runs exactly while the button is held down.
class CPressButton : public QPushButton
{
public:
    CPressButton(int nCommand, QWidget* parent);
    int GetCommand() const { return m_nCommand; }
    BOOL IsPressed() const { return m_bPressed; }
    CMotionControlPanel* m_pPanel = nullptr;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int m_nCommand;
    BOOL m_bPressed = FALSE;
};

class CModuleOperation : public PdWizardPage
{
public:
    explicit CModuleOperation(CMotionControlPanel* pPanel);

    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    void DoDataExchange(CDataExchange* pDX) override;

    void UpdateCommandControls();
    void UpdateStatusDisplay();
    void EnableCommandButtons(int bDone);

    void OnExecute();
    void OnAbort();
    void OnStart();
    void OnStop();
    void OnSpin(int nSpin, int nDelta);

    // The entries of the command list in order (their codes).
    std::vector<int> CommandCodes() const;
    void SelectCommand(int nCode);
    int GetSelectedCommand() const { return m_nSelectedCommand; }
    CPressButton* JogPlus() const { return m_pJogPlus; }
    CPressButton* JogMinus() const { return m_pJogMinus; }
    // The instruction text of a command list entry (empty for other codes).
    static CString InstructionText(int nCode);

    int m_nProfile = 0;
    int m_nStep = 0;

private:
    CMotionControlPanel* m_pPanel;
    int m_nSelectedCommand = 122;
    QComboBox* m_pCommands = nullptr;
    QComboBox* m_pDirections = nullptr;
    CPressButton* m_pJogPlus = nullptr;
    CPressButton* m_pJogMinus = nullptr;
};

class CModuleConfiguration : public PdWizardPage
{
public:
    explicit CModuleConfiguration(CMotionControlPanel* pPanel);

    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    void EnableAllowUpdates();
    void OnAllowUpdates();
    void OnUpdateConfiguration();
    void OnReadConfiguration();
    void OnSpin(int nSpin, int nDelta);
    void OnLeaveField(int nField);
    BOOL IsAllowed() const { return m_bAllowUpdates != 0; }
    // The page's copies from the panel's configuration.
    void TakeCopies();

    // The page's own copies of the application parameters.
    float m_fMaxSpeed = 0, m_fStartSpeed = 0, m_fJogSpeed = 0, m_fJogIncrement = 0, m_fUnitsPerRev = 0;
    DWORD m_dwMaxSpeed = 0, m_dwStartSpeed = 0, m_dwJogSpeed = 0, m_dwJogIncrement = 0;
    LONG m_lAccel = 0, m_lDecel = 0, m_lJerk = 0;

private:
    // The limits of the speed fields after a change (field id).
    void ApplyLimits(int nField);
    void ShowAllowed();

    CMotionControlPanel* m_pPanel;
    int m_bAllowUpdates = 0;
    QComboBox* m_pSeek = nullptr;
    QComboBox* m_pApproach = nullptr;
};

class CModuleErrors : public PdWizardPage
{
public:
    explicit CModuleErrors(CMotionControlPanel* pPanel);

    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void UpdateDisplay();

    static int GetModuleErrorTextId(int nError);
    static int GetCommandStatusTextId(BYTE result);
    static int GetConfigStatusTextId(BYTE moduleStatus);

private:
    CMotionControlPanel* m_pPanel;
};
