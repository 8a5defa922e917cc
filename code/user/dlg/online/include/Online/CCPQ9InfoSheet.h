// The Ethernet/Internet module information sheet: the module's status record read once and
// shown on six pages (seven for the Internet module with its services).
#pragma once

#include <Online/PdOnlineServices.h>

#include <ui/controls/CDialog.h>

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

// The seven pages of the sheet.
class CCPQ9InfoPage final : public CCPQ9Page
{
public:
    CCPQ9InfoPage() : CCPQ9Page(623, 12307, {{2510, 12308}, {2511, 14952}, {2514, 14799}}) {}
};
class CCPQ9AddressPage final : public CCPQ9Page
{
public:
    CCPQ9AddressPage() : CCPQ9Page(628, 14928, {{3780, 14929}, {3786, 14931}, {3781, 14930}, {3784, 14932}}) {}
};
class CCPQ9StatePage final : public CCPQ9Page
{
public:
    CCPQ9StatePage() : CCPQ9Page(625, 14791, {{3787, 14946}, {3788, 14947}, {3789, 14948}, {3790, 14949}}) {}
};
class CCPQ9MemPage final : public CCPQ9Page
{
public:
    CCPQ9MemPage() : CCPQ9Page(626, 13882, {{3751, 13884}, {3749, 13885}}) {}
};
class CCPQ9ChannelPage final : public CCPQ9Page
{
public:
    CCPQ9ChannelPage() : CCPQ9Page(627, 14927, {}, 3752) {}
};
class CCPQ9ErrorPage final : public CCPQ9Page
{
public:
    CCPQ9ErrorPage() : CCPQ9Page(624, 12310, {{2512, 12310}}) {}
};
class CCPQ9ServicePage final : public CCPQ9Page
{
public:
    CCPQ9ServicePage() : CCPQ9Page(657, 15657, {}, 3949) {}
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
