// The IP address book in the module wizards' tests: the program's browser over it, reached the
// way the connection server reaches it, and its entries written as the browser stores them.
#pragma once

#include <CommZelUi/CIPAddress.h>
#include <CommZelUi/CommZelUi.h>
#include <Plindora/services/PdCommDialogs.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace addressbook
{

// The chosen station comes back as a TCP/IP destination, nothing chosen as an empty one; the
// help context each call asked for is kept.
class BookBrowser final : public IPdCommDialogs
{
public:
    HRESULT ShowIPAddressBrowser(ICommZel*, sCOMMZel_NETWORK_INFO& chosen, LONG langId, DWORD helpContext,
                                 BOOL bShowSAPs) override
    {
        std::memset(&chosen, 0, sizeof chosen);
        helps.push_back(helpContext);
        DWORD address = 0;
        std::string localTsap, remoteTsap;
        if (!CommZelUiRunners().browser(langId, static_cast<LONG>(helpContext), bShowSAPs != 0, &address, &localTsap,
                                        &remoteTsap) ||
            address == 0)
            return S_OK;
        chosen.m_eNetworkType = eCOMMZel_NETWORK_TYPE_TCPIP;
        chosen.m_sTCPIPInfo.m_lIPAddress = static_cast<LONG>(address);
        return S_OK;
    }
    HRESULT RunDvPCInterface(LONG, const std::string&) override { return E_NOTIMPL; }
    int Calls() const { return static_cast<int>(helps.size()); }
    std::vector<DWORD> helps;
};

// An entry of the book under its sub-key, as the browser writes it.
inline void StoreInBook(const char* sub, DWORD address, const char* description)
{
    HKEY key = nullptr;
    const std::string path = std::string(kCommZelIPListKey) + "\\" + sub;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    CIPAddressEntry entry;
    entry.m_dwAddress = address;
    entry.m_strDescription = description;
    EXPECT_TRUE(entry.Write(key));
    RegCloseKey(key);
}

} // namespace addressbook
