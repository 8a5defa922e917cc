// The module pages the Ethernet and the Internet module wizards share, walked in both wizards as
// the program runs them: the address page's refusals, its BOOTP switch and its address browser,
// the command byte's and the connection count's fields, and the keep-alive interval with the
// checksum switch.
#include <shelltest/WizardWalkFixture.h>

#include "AddressBookBrowser.h"

#include <Wizards/EthernetWizard.h>
#include <Wizards/InternetWizard.h>

#include <CommZelUi/CIPAddress.h>
#include <CommZelUi/CommZelUi.h>
#include <ExecgateInterfaces/DialogRecords.h>
#include <Plindora/services/PdCommDialogs.h>
#include <Regbroker/CRDCLg_oRegLMach.h>
#include <Regbroker/Regbroker.h>
#include <Regcommon/CRegDeclKey.h>

#include <Execgate/ExecCom.h>
#include <Execgate/ExecPrj.h>
#include <Execgate/ExecWiz.h>
#include <Ifaceset/sysblock/EXSBData.h>

#include <QTreeWidget>

#include <cstring>
#include <functional>
#include <string>

namespace
{

// One of the two wizards: how the program starts it, the templates of its module pages and the
// page after them, and what the pages differ in.
struct NetModuleWizard
{
    const char* name;
    Pd_IDType type;
    UINT address;
    UINT connections;
    UINT crc;
    UINT afterCrc;
    DWORD browseHelp;
    std::function<EX_EMQ4WizardConfiguration&(QWidget*)> config;
};

const NetModuleWizard kNetModuleWizards[] = {
    {"Ethernet", 7003, 613, 614, 619, 500, 0,
     [](QWidget* d) -> EX_EMQ4WizardConfiguration&
     { return dynamic_cast<CEMQ4WizardDlg*>(CWnd::FromWidget(d))->m_Config; }},
    {"Internet", 7004, 638, 639, 640, 652, 180106,
     [](QWidget* d) -> EX_EMQ4WizardConfiguration&
     { return dynamic_cast<CInternetWizardSheet*>(CWnd::FromWidget(d))->m_Config; }},
};

using ModuleBookBrowser = addressbook::BookBrowser;

class EthernetModulePages : public wizardwalk::WizardWalk
{
protected:
    // The program with a controller type that takes expansion modules.
    void Start()
    {
        ShellFrame::Start();
        ASSERT_EQ(PRJ_SetDeviceIDs("CPU M4X", "02.01"), 0);
        EXSBData block;
        ASSERT_EQ(PRJ_GetSystemBlockData(block), 0);
        ASSERT_GT(block.GetEMConfiguration().GetSupportedCount(), 1);
    }
    int ModuleCount()
    {
        int ethernet = -1;
        int internet = -1;
        EXPECT_EQ(WIZ_GetCountEthernetWizardConfigs(&ethernet), 0);
        EXPECT_EQ(WIZ_GetCountInternetWizardConfigs(&internet), 0);
        return ethernet + internet;
    }
    // One refusal: the action shows exactly the message, the page stays, the field has the focus.
    void ExpectRefused(QWidget* dialog, UINT message, int field)
    {
        const UINT page = ActiveTemplate(dialog);
        const std::vector<std::string> shown = Messages([&] { Next(dialog); });
        ASSERT_EQ(shown.size(), 1u) << message;
        EXPECT_EQ(shown[0], TextOf(message));
        EXPECT_EQ(ActiveTemplate(dialog), page);
        QWidget* w = Child<QWidget>(ActivePage(dialog), field);
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->hasFocus()) << message;
    }
    // A radio button stretched across its column takes clicks on its mark and text only.
    static void ClickRadio(QWidget* dialog, int id)
    {
        auto* radio = Child<QAbstractButton>(ActivePage(dialog), id);
        ASSERT_NE(radio, nullptr) << id;
        QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(8, radio->height() / 2));
        EXPECT_TRUE(radio->isChecked()) << id;
    }
    // The wizard started on a new module, at its address page.
    void ToAddressPage(QWidget* dialog, const NetModuleWizard& w)
    {
        Next(dialog);
        Next(dialog);
        ASSERT_EQ(ActiveTemplate(dialog), w.address);
    }
    // Queues a script for the IP address browser: the row of that address chosen and OK, or
    // Cancel when the address is null.
    void OnBrowser(const char* address)
    {
        m_dialogs.push_back(
            [address](QWidget* b)
            {
                ShowAndActivate(b);
                auto* list = b->findChild<QTreeWidget*>();
                EXPECT_NE(list, nullptr);
                if (!address || !list)
                {
                    Click(b, IDCANCEL);
                    return IDCANCEL;
                }
                const auto rows = list->findItems(QString::fromLatin1(address), Qt::MatchExactly, 0);
                EXPECT_EQ(rows.size(), 1) << address;
                if (rows.size() == 1)
                    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(rows[0]).center());
                Click(b, IDOK);
                return DialogResult(b);
            });
    }
    static void StoreInBook(const char* sub, DWORD address, const char* description)
    {
        addressbook::StoreInBook(sub, address, description);
    }
};

using AddressPage = CEthModuleAddressPage;
using ConnectionsPage = CEthModuleConnectionsPage;
using CrcPage = CEthModuleCRCPage;

// What one wizard's walk covered of the pages, run through both: the refusals of either, BOOTP
// on and off again, the number fields and a refused keep-alive interval.
TEST_F(EthernetModulePages, BothWizardsRefuseAndStoreAlike)
{
    Start();
    for (const NetModuleWizard& w : kNetModuleWizards)
    {
        SCOPED_TRACE(w.name);
        EXPECT_EQ(Run(w.type,
                      [&](QWidget* dialog)
                      {
                          ToAddressPage(dialog, w);
                          struct Case
                          {
                              const char* ip;
                              const char* gateway;
                              UINT message;
                              int field;
                          };
                          const Case cases[] = {
                              {"", "", 15614, AddressPage::IDC_IP},
                              {"0.0.0.0", "", 15614, AddressPage::IDC_IP},
                              {"192.168.1.300", "", 15614, AddressPage::IDC_IP},
                              {"192.168.1.10", "300.1.1.1", 14720, AddressPage::IDC_GATEWAY},
                              {"192.168.1.10", "10.0.0.1", 14760, AddressPage::IDC_GATEWAY},
                          };
                          for (const Case& c : cases)
                          {
                              SCOPED_TRACE(std::string(c.ip) + " " + c.gateway);
                              Type(dialog, AddressPage::IDC_IP, c.ip);
                              Type(dialog, AddressPage::IDC_MASK, "255.255.255.0");
                              Type(dialog, AddressPage::IDC_GATEWAY, c.gateway);
                              ExpectRefused(dialog, c.message, c.field);
                          }
                          // BOOTP keeps what was typed and shows it again when it is switched off.
                          Type(dialog, AddressPage::IDC_IP, "10.1.2.3");
                          Type(dialog, AddressPage::IDC_MASK, "255.255.0.0");
                          Type(dialog, AddressPage::IDC_GATEWAY, "10.1.0.1");
                          Click(ActivePage(dialog), AddressPage::IDC_BOOTP);
                          EXPECT_FALSE(Enabled(dialog, AddressPage::IDC_IP));
                          EXPECT_FALSE(Enabled(dialog, AddressPage::IDC_BROWSE));
                          EXPECT_EQ(Text(dialog, AddressPage::IDC_IP), "");
                          EXPECT_EQ(Text(dialog, AddressPage::IDC_MASK), "255.255.255.0");
                          EXPECT_EQ(Text(dialog, AddressPage::IDC_GATEWAY), "0.0.0.0");
                          Click(ActivePage(dialog), AddressPage::IDC_BOOTP);
                          EXPECT_TRUE(Enabled(dialog, AddressPage::IDC_GATEWAY));
                          EXPECT_EQ(Text(dialog, AddressPage::IDC_IP), "10.1.2.3");
                          EXPECT_EQ(Text(dialog, AddressPage::IDC_MASK), "255.255.0.0");
                          EXPECT_EQ(Text(dialog, AddressPage::IDC_GATEWAY), "10.1.0.1");
                          EXPECT_TRUE(Messages([&] { Next(dialog); }, 0).empty());
                          ASSERT_EQ(ActiveTemplate(dialog), w.connections);
                          EXPECT_EQ(w.config(dialog).GetUseBOOTP(), 0);
                          EXPECT_EQ(w.config(dialog).m_SubnetMask.GenerateString(), CString("255.255.0.0"));

                          // The number fields take digits only, and an emptied one reads 0.
                          auto* page = dynamic_cast<ConnectionsPage*>(SheetOf(dialog).GetActivePage());
                          ASSERT_NE(page, nullptr);
                          const int outputs = page->m_nQMemBytes;
                          ASSERT_GT(outputs, 2);
                          Type(dialog, ConnectionsPage::IDC_BYTE, "2x");
                          EXPECT_EQ(Text(dialog, ConnectionsPage::IDC_BYTE), "2");
                          Type(dialog, ConnectionsPage::IDC_COUNT, "");
                          EXPECT_EQ(Text(dialog, ConnectionsPage::IDC_COUNT), "0");
                          Type(dialog, ConnectionsPage::IDC_BYTE, std::to_string(outputs).c_str());
                          ExpectRefused(dialog, 14766, ConnectionsPage::IDC_BYTE);
                          Type(dialog, ConnectionsPage::IDC_BYTE, std::to_string(outputs - 1).c_str());
                          EXPECT_TRUE(Messages([&] { Next(dialog); }, 0).empty());
                          ASSERT_EQ(ActiveTemplate(dialog), w.crc);
                          EXPECT_EQ(w.config(dialog).GetCommandByte(), outputs - 1);
                          EXPECT_EQ(w.config(dialog).GetNumberConnections(), 0);

                          // The interval is exchanged with the configuration: a refused one stays
                          // there until it is corrected.
                          Type(dialog, CrcPage::IDC_INTERVAL, "32768");
                          ExpectRefused(dialog, 14731, CrcPage::IDC_INTERVAL);
                          EXPECT_EQ(w.config(dialog).GetKeepAliveInterval(), 32768);
                          Type(dialog, CrcPage::IDC_INTERVAL, "32767");
                          ClickRadio(dialog, CrcPage::IDC_CRC_OFF);
                          EXPECT_TRUE(Messages([&] { Next(dialog); }, 0).empty());
                          ASSERT_EQ(ActiveTemplate(dialog), w.afterCrc);
                          EXPECT_EQ(w.config(dialog).GetKeepAliveInterval(), 32767);
                          EXPECT_EQ(w.config(dialog).GenerateCRC(), 0);
                          Cancel(dialog);
                      }),
                  IDCANCEL);
    }
    EXPECT_EQ(ModuleCount(), 0);
}

// Browse beside the module's address opens the program's IP address browser under the wizard's
// help page: the station chosen fills the address, Cancel leaves what was typed, and the
// program's declaration of the book holds the stations the browser left in the settings.
TEST_F(EthernetModulePages, BrowseFillsTheModulesAddress)
{
    Start();
    StoreInBook("Listing0", 0xC0A8014DUL, "Press line"); // 192.168.1.77
    StoreInBook("Listing1", 0x0A000007UL, "Packer");     // 10.0.0.7
    CRegDeclKey* book = GetLocalMachineRegistryObject()->m_Common.m_General.GetChildKey("IPAddressList");
    ASSERT_NE(book, nullptr);
    for (const NetModuleWizard& w : kNetModuleWizards)
    {
        SCOPED_TRACE(w.name);
        ModuleBookBrowser browser;
        COM_SetCommDialogs(&browser);
        EXPECT_EQ(Run(w.type,
                      [&](QWidget* dialog)
                      {
                          ToAddressPage(dialog, w);
                          Type(dialog, AddressPage::IDC_IP, "10.1.1.1");
                          OnBrowser(nullptr);
                          Click(ActivePage(dialog), AddressPage::IDC_BROWSE);
                          EXPECT_EQ(Text(dialog, AddressPage::IDC_IP), "10.1.1.1") << "Cancel in the browser";
                          OnBrowser("192.168.1.77");
                          Click(ActivePage(dialog), AddressPage::IDC_BROWSE);
                          EXPECT_EQ(Text(dialog, AddressPage::IDC_IP), "192.168.1.77");
                          EXPECT_EQ(Text(dialog, AddressPage::IDC_MASK), "255.255.255.0") << "the mask is left alone";
                          auto* listing = book->GetChild("Listing1");
                          EXPECT_TRUE(listing && listing->IsKey()) << "the book's declaration is built again";
                          Cancel(dialog);
                      }),
                  IDCANCEL);
        PdInstallCommDialogs();
        EXPECT_EQ(browser.helps, (std::vector<DWORD>{w.browseHelp, w.browseHelp}));
    }
    EXPECT_EQ(ModuleCount(), 0);
}

} // namespace
