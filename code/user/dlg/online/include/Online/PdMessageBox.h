// A modal message with one OK button and a "Don't show this dialog again" box, whose state
// the caller reads afterwards.
#pragma once

#include <ui/controls/CDialog.h>

class PdMessageBox : public CDialog
{
public:
    // Message and caption are loaded by id (a status code gives its message).
    PdMessageBox(CWnd* pParent, LONG nMessageId, LONG nCaptionId, int bDoNotShow);
    BOOL OnInitDialog() override;
    void CreateControls(QDialog* pDialog) override;
    CString GetMessageText() const { return m_strMessage; }
    CString GetCaption() const { return m_strCaption; }
    int GetDoNotShow() const { return m_bDoNotShow; }

private:
    CString m_strMessage;
    CString m_strCaption;
    int m_bDoNotShow;
};
