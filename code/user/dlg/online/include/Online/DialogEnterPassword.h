// The Enter Password dialog: asks for the controller's password when an online operation is
// refused because the controller's program is protected.
#pragma once

#include <Online/PdOnlineServices.h>

#include <ui/controls/CDialog.h>

class QLineEdit;

class DialogEnterPassword : public CDialog
{
public:
    explicit DialogEnterPassword(CWnd* pParent = nullptr);
    ~DialogEnterPassword() override;

    void SetPasswordData(const PdControllerPassword& record) { m_record = record; }
    void GetPasswordData(PdControllerPassword& record) const { record = m_record; }

    BOOL OnInitDialog() override;
    void OnOK() override;
    void CreateControls(QDialog* pDialog) override;

private:
    QLineEdit* m_pEdit = nullptr;
    PdControllerPassword m_record;
};

// Asks for the password and authorises the connection with it, asking again while the
// controller answers "wrong password". Answers the status of the authorisation, or
// 0xA0080010 with bCancelled set when the user cancelled.
LONG PdAskPasswordAndAuthorize(CWnd* pParent, BOOL& bCancelled);
