// The Ethernet/Internet module information sheet: the module's status record read once and
// shown on six pages (seven for the Internet module with its services).
#pragma once

#include <Online/PdOnlineServices.h>

#include <ui/CDialog.h>

#include <memory>
#include <vector>

class QTreeWidget;

// A display-only page of the sheet, built from a list of label/value rows or one list.
class CCPQ9Page : public CPropertyPage
{
public:
    CCPQ9Page(UINT nTemplate, LONG nTitle, std::vector<std::pair<int, LONG>> rows, int nListId = 0);
    void CreateControls(QDialog* pDialog) override;
    QTreeWidget* GetList() const { return m_pList; }

private:
    std::vector<std::pair<int, LONG>> m_rows;
    int m_nListId;
    QTreeWidget* m_pList = nullptr;
};

class CCPQ9InfoSheet : public CPropertySheet
{
public:
    // Kind 1 the Ethernet module, 2 the Internet module (with the services page).
    CCPQ9InfoSheet(LONG nCaption, const PdNetworkInfo& target, int nPosition, int nKind, CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;

    // The texts the pages show for a record (the sheet's distribution, for tests too).
    void ShowRecord(const sCOMMZel_ETHERNET_MODULE_INFO& info, const CString& pointer, BOOL bReadFailed);
    static CString StateText(int nLine, int nStatus, int nKind);
    static CString DottedAddress(DWORD nAddress);
    CCPQ9Page* GetCPQ9Page(int nIndex) const { return m_pages[static_cast<size_t>(nIndex)].get(); }
    int GetKind() const { return m_nKind; }

private:
    PdNetworkInfo m_target;
    int m_nPosition;
    int m_nKind;
    std::vector<std::unique_ptr<CCPQ9Page>> m_pages;
};

// Opens the sheet for a module of the PLC information dialog.
void PdShowEthernetModuleSheet(const PdNetworkInfo& target, int nPosition, int nKind, CWnd* pParent);
