// The small dialogs of a modem connection record: the radio modem properties (210), opened by
// the add-connection wizard, and the modem module's password (211) and callback number (212)
// prompts, opened by the connection dialog when the remote module asks.
#pragma once

#include <CommZelUi/CLangString.h>

#include <Linkeight/CConnectionRecord.h>

#include <ui/controls/CDialog.h>

class QLineEdit;
class QComboBox;
class QCheckBox;

// Reads and changes the radio values of a record; the record is written by the wizard's Finish.
class CRadioModemDlg : public CDialog
{
public:
    static constexpr UINT IDD = 210;
    CRadioModemDlg(CConnectionRecord& record, CWnd* pParent = nullptr);
    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    CConnectionRecord& m_record;
    int m_nPort = 1;
    QLineEdit* m_pPort = nullptr;
    QComboBox* m_pBaud = nullptr;
    QComboBox* m_pParity = nullptr;
    QCheckBox* m_pDcd = nullptr;
    QCheckBox* m_pRtsCts = nullptr;
};

// The prompt for a secret the module asks for (the password, 211) or a number (the callback
// number, 212). OK with an empty entry is refused. The entry is stored with the current
// record only when its keep box is checked; the caller gets it in any case.
class CModemSecretDlg : public CDialog
{
public:
    ~CModemSecretDlg() override;
    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    // What the user entered (after OK).
    const std::string& GetEntry() const { return m_strEntry; }

protected:
    CModemSecretDlg(UINT nIDTemplate, bool bSecret, CWnd* pParent);
    // The record's keep flag and stored entry, and their change.
    virtual bool Kept(const CConnectionRecord& record) const = 0;
    virtual std::string Stored(const CConnectionRecord& record) const = 0;
    virtual void Keep(CConnectionRecord& record, bool bKeep, const std::string& entry) const = 0;
    virtual UINT LabelText() const = 0;
    virtual UINT KeepText() const = 0;
    virtual UINT EmptyText() const = 0;

private:
    bool m_bSecret;
    std::string m_strEntry;
    QLineEdit* m_pEdit = nullptr;
    QCheckBox* m_pKeep = nullptr;
};

class CModemPasswordDlg : public CModemSecretDlg
{
public:
    static constexpr UINT IDD = 211;
    explicit CModemPasswordDlg(CWnd* pParent = nullptr) : CModemSecretDlg(IDD, true, pParent) {}

protected:
    bool Kept(const CConnectionRecord& record) const override { return record.m_savePassword != 0; }
    std::string Stored(const CConnectionRecord& record) const override { return record.m_password; }
    void Keep(CConnectionRecord& record, bool bKeep, const std::string& entry) const override;
    UINT LabelText() const override { return 311; }
    UINT KeepText() const override { return 342; }
    UINT EmptyText() const override { return 425; }
};

class CModemCallbackDlg : public CModemSecretDlg
{
public:
    static constexpr UINT IDD = 212;
    explicit CModemCallbackDlg(CWnd* pParent = nullptr) : CModemSecretDlg(IDD, false, pParent) {}

protected:
    bool Kept(const CConnectionRecord& record) const override { return record.m_saveCallback != 0; }
    std::string Stored(const CConnectionRecord& record) const override { return record.m_callbackNumber; }
    void Keep(CConnectionRecord& record, bool bKeep, const std::string& entry) const override;
    UINT LabelText() const override { return 310; }
    UINT KeepText() const override { return 343; }
    UINT EmptyText() const override { return 426; }
};
