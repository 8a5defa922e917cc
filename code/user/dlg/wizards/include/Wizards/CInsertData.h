// The insert-data dialog: builds a reference to PLC data (an address and a display format) and
// puts it into a message text at the selection. The modem module's paging messages and the
// Internet module's e-mails use it.
#pragma once

#include <ui/controls/CDialog.h>

// Builds a PLC data tag from an address and a display format and puts it into a message.
class CInsertData : public CDialog
{
public:
    enum : int
    {
        IDC_ADDRESS_LABEL = 3147,
        IDC_ADDRESS = 3195,
        IDC_FORMAT_LABEL = 3148,
        IDC_FORMAT = 2973,
        IDC_DESCRIPTION = 3091,
        IDC_LEFT_LABEL = 3097,
        IDC_LEFT = 3092,
        IDC_LEFT_SPIN = 3093,
        IDC_RIGHT_LABEL = 3149,
        IDC_RIGHT = 2996,
        IDC_RIGHT_SPIN = 2992,
        IDC_PREVIEW_LABEL = 3150,
        IDC_PREVIEW = 2997,
        IDC_NOTE = 3096
    };
    explicit CInsertData(int nMaxLength, CWnd* pParent = nullptr);
    using CDialog::DoModal;
    INT_PTR DoModal(const CString& text, int nSelStart, int nSelEnd);
    CString GetMessageText() const { return m_strResult; }
    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    // Reads a tag back into the settings; false when the text is no tag.
    bool ReadTag(const CString& text);
    // Upper-cases and trims the address and sets the data size; false when it is refused.
    bool CheckAddress();
    CString BuildTag() const;
    CString Preview() const;

    // The help topic; each caller sets its own.
    int m_nHelpContext = 516;
    int m_nMaxLength;
    CString m_strBefore;
    CString m_strAfter;
    CString m_strAddress;
    int m_nFormat = 0;
    int m_nDataSize = 2;
    int m_nLeft = 1;
    int m_nRight = 0;
    CString m_strSeparator = ".";
    CString m_strResult;

private:
    void ReadFields();
    void ShowFields();
    void OnFormatChanged();
};
