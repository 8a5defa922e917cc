// PdProjectPassword: the dialog that sets the project's password (set mode) or asks for it
// (asking mode). The texts are masked, and the dialog wipes its copies when it goes.
#pragma once

#include <ui/controls/CDialog.h>

class QCheckBox;
class QLineEdit;

class PdProjectPassword final : public CDialog
{
public:
    // nMode nonzero: set mode; 0: asking mode.
    PdProjectPassword(int nMode, int nProtect, CWnd* pParent = nullptr);
    ~PdProjectPassword() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void CreateControls(QDialog* pDialog) override;

    // After OK: the password and the check box.
    const CString& GetPassword() const { return m_strPassword; }
    int GetProtect() const { return m_nProtect; }
    // Overwrites the password and the fields' texts.
    void Wipe();

private:
    void ApplyCheck();

    int m_nMode;
    int m_nProtect;
    CString m_strPassword;
    CString m_strVerify;
    QCheckBox* m_pCheck = nullptr;
    QLineEdit* m_pPassword = nullptr;
    QLineEdit* m_pVerify = nullptr;
};

// Overwrites a string's bytes before it lets go of them.
void PdWipeString(CString& text);
// A masked field's text, converted without leaving copies behind.
CString PdSecretText(const QLineEdit* edit);
// Overwrites a masked field's text in the field's own buffer, then empties the field.
void PdWipeLineEdit(QLineEdit* edit);
