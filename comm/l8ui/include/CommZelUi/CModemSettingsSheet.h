// The modem settings sheet: one page (204) where the user manages the phone book of modem
// connections - which one is current and which the default, adding or changing one with the
// add-connection wizard, removing one - and chooses the dialling location.
#pragma once

#include <CommZelUi/CLangString.h>

#include <ui/controls/CDialog.h>

#include <QIcon>

#include <string>

class QComboBox;
class QListWidget;

class CModemSettingsGeneralPage : public CPropertyPage
{
public:
    static constexpr UINT IDD = 204;
    CModemSettingsGeneralPage();
    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;

    void OnAdd();
    void OnRemove();
    void OnSettings();
    void OnSetDefault();
    void OnLocationChange();
    void OnDialingProperties();
    void OnItemChanged();

    CString m_strDefault;
    CString m_strCurrent;
    int m_nSel = -1;
    LONG m_nLineId = -1;
    LONG m_nLocationId = -1;
    BOOL m_bAnyTapiLine = FALSE;
    QIcon m_images;
    int m_nIcon = 0;

    QListWidget* GetList() const { return m_pList; }
    QComboBox* GetLocations() const { return m_pLocations; }
    // An item text without the default connection's suffix.
    CString NameOfItem(int nItem) const;

private:
    void FillList();
    void FillLocations();
    void StoreLocation();
    void SelectByName(const CString& name);
    void SetDefaultByName(const CString& name);
    void EnableLocations(BOOL bEnable);
    void TakeCurrentRecord();
    void RunWizard(BOOL bNew);

    QListWidget* m_pList = nullptr;
    QComboBox* m_pLocations = nullptr;
    bool m_bFilling = false;
};

class CModemSettingsSheet : public CPropertySheet
{
public:
    CModemSettingsSheet(const CString& title, CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;
    CModemSettingsGeneralPage m_generalPage;
};
