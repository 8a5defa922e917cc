// The RUN and STOP confirmations and the dialog shown when program edit in RUN is left with
// changes that were not downloaded.
#pragma once

#include <ui/controls/CDialog.h>

// Asks whether to put the controller into RUN; Yes does it. IDOK after Yes, IDCANCEL after No.
class CDialogRunMode : public CDialog
{
public:
    explicit CDialogRunMode(CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;
    void CreateControls(QDialog* pDialog) override;
};

// Asks whether to put the controller into STOP; Yes does it and leaves edit in RUN.
class CDialogStopMode : public CDialog
{
public:
    explicit CDialogStopMode(CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;
    void CreateControls(QDialog* pDialog) override;
};

// The user's choice when leaving edit in RUN with changes not downloaded: 1 continue, 2
// download and leave, 3 leave without download.
class PdEditChangesDialog : public CDialog
{
public:
    explicit PdEditChangesDialog(CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;
    void CreateControls(QDialog* pDialog) override;
    virtual void OnContinue() { m_nChoice = 1; }
    virtual void OnDownloadAndExit() { m_nChoice = 2; }
    virtual void OnExitWithoutDownload() { m_nChoice = 3; }
    int GetChoice() const { return m_nChoice; }

private:
    int m_nChoice = 1;
};
