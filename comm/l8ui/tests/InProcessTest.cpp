// A program that makes the connection server in process hands it these windows through the
// server library's entry point: the browser the server shows is this library's.
#include <CommZelUi/CIPAddress.h>
#include <CommZelUi/CommZelUi.h>

#include "UiScript.h"

#include <LinkeightInterfaces/ICommZel.h>

#include <com/ClassRegistry.h>
#include <com/ComApi.h>
#include <com/ComPtr.h>
#include <registry/Registry.h>
#include <testing/TempDir.h>

#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <arpa/inet.h>

TEST(CommZelUiInProcess, TheServerLibraryShowsTheseWindows)
{
    zeltest::ScopedRegistry registry;
    // Only a desktop that shows windows gets them; this run draws offscreen all the same.
    zeltest::ScopedEnv platform("QT_QPA_PLATFORM", "xcb");
    EXPECT_FALSE(CommZelUiInstallInProcess()); // no server library registered yet
    ASSERT_EQ(ZelRegisterServerLibrary(ZEL_LINKEIGHT_LIBRARY), S_OK);
    ASSERT_TRUE(CommZelUiInstallInProcess());

    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, (std::string(kCommZelIPListKey) + "\\Listing0").c_str(), 0, nullptr,
                              0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    CIPAddressEntry entry;
    entry.m_dwAddress = 0xC0A80005; // 192.168.0.5
    entry.m_strLocalTsap = "0100";
    entry.m_strRemoteTsap = "0201";
    ASSERT_TRUE(entry.Write(key));
    RegCloseKey(key);

    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    {
        CComPtr<ICommZel> comm;
        ASSERT_EQ(CoCreateInstance(CLSID_CommZel, nullptr, CLSCTX_INPROC_SERVER, ICommZel::iid,
                                   reinterpret_cast<void**>(&comm)),
                  S_OK);
        commzeluitest::UiScript ui;
        ui.Then(
            [&](CDialog& d)
            {
                EXPECT_EQ(d.GetTemplateId(), 213u);
                auto& browser = static_cast<CIPAddressBrowser&>(d);
                QTreeWidget* list = browser.GetList();
                list->setCurrentItem(list->topLevelItem(0));
                emit list->itemDoubleClicked(list->topLevelItem(0), 0);
                return d.GetDialog()->result();
            });
        sCOMMZel_NETWORK_INFO dest{};
        ASSERT_EQ(comm->ShowIPAddressBrowser(&dest, 1033, 0, FALSE), S_OK);
        EXPECT_TRUE(ui.AllStepsRan());
        EXPECT_EQ(static_cast<DWORD>(dest.m_sTCPIPInfo.m_lIPAddress), htonl(0xC0A80005u))
            << "192.168.0.5, in the socket functions' order";
        CommZelUiUninstallInProcess();
        // Taken back: the server shows nothing and chooses nothing.
        sCOMMZel_NETWORK_INFO none{};
        ASSERT_EQ(comm->ShowIPAddressBrowser(&none, 1033, 0, FALSE), S_OK);
        EXPECT_EQ(none.m_sTCPIPInfo.m_lIPAddress, 0);
    }
    CoUninitialize();
}
