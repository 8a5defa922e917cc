// PdPropertiesSheet: the properties of one project object (a program unit or the data
// block): name, author, number and times on the general page, and the password protection,
// or, for a protected object, its authorisation. Passwords are masked and wiped after use.
#pragma once

#include <Ifaceset/object/Pd_ID.h>
#include <ui/controls/CDialog.h>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

class PdObjPropsDialog final : public CPropertyPage
{
public:
    explicit PdObjPropsDialog(const Pd_ID& id);
    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    BOOL OnApply() override;
    BOOL IsChanged() const { return m_bChanged; }
    const Pd_ID& GetId() const { return m_id; }
    int GetMaxNumber() const;

private:
    Pd_ID m_id;
    CString m_strName;
    CString m_strComment;
    int m_nMaxSubroutine = 0;
    int m_nMaxInterrupt = 0;
    BOOL m_bChanged = FALSE;
    QLineEdit* m_pName = nullptr;
    QLineEdit* m_pAuthor = nullptr;
    QSpinBox* m_pNumber = nullptr;
    QLabel* m_pCreated = nullptr;
    QLabel* m_pModified = nullptr;
};

class PdObjPropsProtectPage final : public CPropertyPage
{
public:
    explicit PdObjPropsProtectPage(const Pd_ID& id);
    ~PdObjPropsProtectPage() override;
    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    BOOL OnKillActive() override;
    BOOL OnApply() override { return OnKillActive(); }
    void ApplyCheck();
    BOOL IsProtectOn() const;
    BOOL IsAllPous() const;
    // The password padded with blanks to four characters; the caller wipes it.
    CString TakePassword();
    // Whether every character of a password is one the controller accepts.
    static BOOL IsValidPassword(const CString& password);

private:
    Pd_ID m_id;
    QCheckBox* m_pProtect = nullptr;
    QCheckBox* m_pAll = nullptr;
    QLineEdit* m_pPassword = nullptr;
    QLineEdit* m_pVerify = nullptr;
};

class PdObjPropsLockedPouPage final : public CPropertyPage
{
public:
    explicit PdObjPropsLockedPouPage(const Pd_ID& id);
    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    BOOL OnKillActive() override;
    // The Authorize button; TRUE when the model unlocked the object.
    BOOL Authorize();

private:
    Pd_ID m_id;
    QLineEdit* m_pPassword = nullptr;
    QPushButton* m_pAuthorize = nullptr;
};

class PdPropertiesSheet final : public CPropertySheet
{
public:
    explicit PdPropertiesSheet(const Pd_ID& id, CWnd* pParent = nullptr);
    ~PdPropertiesSheet() override;
    INT_PTR DoModal() override;
    int GetPageCountShown() const { return GetPageCount(); }

private:
    Pd_ID m_id;
    std::unique_ptr<PdObjPropsDialog> m_pGeneral;
    std::unique_ptr<PdObjPropsProtectPage> m_pProtect;
    std::unique_ptr<PdObjPropsLockedPouPage> m_pLocked;
};
