// The modem module wizard's module in the simulated controller behind the PC/Tarvic cable: a
// module with a message holding a PLC data tag, a paging number and a peer-to-peer read,
// finished in the program, compiled and loaded; its message text reaches the controller's
// data block, and an upload into a new project brings the same configuration back.
#include "WizardSimFixture.h"

#include <Wizards/ModemWizard.h>

#include <BrightPeer/CBrightPeer.h>
#include <Execgate/ExecPrj.h>
#include <Execgate/ExecWiz.h>

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QTabBar>
#include <QTest>

#include <algorithm>
#include <cstring>

namespace
{

// Fixture for one long walk in which nested dialogs drive each other. A modal dialog blocks the
// click that opens it, so its script must already wait in m_dialogs before that click, and answers
// to questions wait in m_answers in the same way. The static helpers send key and mouse events
// instead of setting values, so the pages' own handlers run.
class ModemWizardSim : public wizardwalk::WizardSim
{
protected:
    static void MdmSimType(QWidget* root, int id, const char* text)
    {
        QLineEdit* edit = Child<QLineEdit>(root, id);
        ASSERT_NE(edit, nullptr) << id;
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, QString::fromLatin1(text));
        // Tab moves the focus out, so the field ends its edit before the next step reads it or
        // clicks a button.
        QTest::keyClick(edit, Qt::Key_Tab);
    }
    static int Result(QWidget* d) { return static_cast<QDialog*>(d)->result() == QDialog::Accepted ? IDOK : IDCANCEL; }
    static void MdmSimTab(QWidget* d, int index)
    {
        QTabBar* tabs = SheetOf(d).GetTabControl();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
    }
    static void MdmSimAddFirstNumber(QWidget* d)
    {
        MdmSimTab(d, 1);
        QWidget* numbers = SheetOf(d).GetActivePage()->GetWidget();
        auto* list = Child<QListWidget>(numbers, CPagingNumbers::IDC_AVAILABLE);
        ASSERT_GT(list->count(), 0);
        // visualItemRect is given in the viewport's coordinates, so the click goes to the viewport
        // and not to the list itself. The assert before it matters because item(0) is null on an
        // empty list.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        Click(numbers, CPagingNumbers::IDC_ADD);
    }
    static void MdmSimPhoneBook(LONG category, const char* number)
    {
        EXPagingPhoneNumber entry;
        entry.m_nCategory = category;
        // Category 4, offered by the peer-to-peer setup, gets protocol 6; category 3, offered by
        // the messaging setup, gets 2.
        entry.m_nProtocol = category == 4 ? 6 : 2;
        entry.m_strPhoneNumber = number;
        entry.m_strFormat = "7E1";
        ASSERT_EQ(entry.WriteToRegistry(), 1);
    }
};

TEST_F(ModemWizardSim, LoadedAndUploaded)
{
    InstallCable("Plindora");
    Start();
    ASSERT_EQ(PRJ_SetDeviceIDs("CPU M3P", "02.01"), 0);
    ASSERT_EQ(PRJ_SetDeviceIDs("CPU M4X", "02.01"), 0);
    MdmSimPhoneBook(3, "5550101");
    MdmSimPhoneBook(4, "5550300");
    const unsigned short subroutines = Count(kSubroutines);

    m_dialogs.push_back(
        [this](QWidget* dialog)
        {
            ShowAndActivate(dialog);
            auto next = [dialog] { Click(dialog, ID_WIZNEXT); };
            // Up to the messaging page the name beside a click is the page it leaves: position,
            // password, protocol.
            next(); // position
            next(); // password
            next(); // protocol
            Click(ActivePage(dialog), CModemModulePaging::IDC_MESSAGING);
            // Queued from inside the running wizard script, just before the click that opens the
            // setup; the click returns when the setup has closed.
            m_dialogs.push_back(
                [](QWidget* d)
                {
                    ShowAndActivate(d);
                    QWidget* page = SheetOf(d).GetActivePage()->GetWidget();
                    Click(page, CPagingAlphaMessages::IDC_NEW);
                    MdmSimType(page, CPagingAlphaMessages::IDC_TEXT, "Level %VW100:3.1i% ");
                    Click(page, CPagingAlphaMessages::IDC_SAVE);
                    MdmSimAddFirstNumber(d);
                    Click(d, IDOK);
                    return Result(d);
                });
            Click(ActivePage(dialog), CModemModulePaging::IDC_MESSAGING_SETUP);
            Click(ActivePage(dialog), CModemModulePaging::IDC_PEER);
            m_dialogs.push_back(
                [this](QWidget* d)
                {
                    ShowAndActivate(d);
                    QWidget* page = SheetOf(d).GetActivePage()->GetWidget();
                    m_answers.push_back(IDYES);
                    Click(page, CPagingPeerMessages::IDC_NEW);
                    MdmSimType(page, CPagingPeerMessages::IDC_COUNT, "2");
                    MdmSimType(page, CPagingPeerMessages::IDC_LOCAL, "VW300");
                    MdmSimType(page, CPagingPeerMessages::IDC_REMOTE, "VW400");
                    MdmSimAddFirstNumber(d);
                    Click(d, IDOK);
                    return Result(d);
                });
            Click(ActivePage(dialog), CModemModulePaging::IDC_PEER_SETUP);
            // From here the name beside a click is the page it reaches, so six clicks lead from
            // the messaging page to the completion page.
            next(); // callback
            next(); // dialing
            next(); // version 1.1
            next(); // V memory
            next(); // command byte
            next(); // completion
            m_answers.push_back(IDYES);
            Click(dialog, ID_WIZFINISH);
            // Passes on the wizard's own result code, which Result would reduce to IDOK or
            // IDCANCEL.
            return static_cast<QDialog*>(dialog)->result();
        });
    Frame().Tools().RunWizard(7002, -1, -1);
    // An empty queue proves that the wizard and both setups really opened and used up their
    // scripts.
    ASSERT_TRUE(m_dialogs.empty());
    int modules = 0;
    ASSERT_EQ(WIZ_GetCountModemModuleConfigs(&modules), 0);
    ASSERT_EQ(modules, 1);
    EX_EMQ2WizardConfiguration module;
    ASSERT_EQ(WIZ_GetModemModuleConfigAt(&module, 0), 0);
    ASSERT_EQ(module.GetCountAlphaPagingMessages(), 1);
    ASSERT_EQ(module.GetCountPeerToPeerTransfers(), 1);
    EXPECT_GT(Count(kSubroutines), subroutines);
    const unsigned short withModule = Count(kSubroutines);

    // Starts at 99 so that a compile that succeeds without setting the count fails the check for
    // 0.
    unsigned short errors = 99;
    ASSERT_EQ(Frame().Plc().CompileProgramBlocks(errors, 0), 0);
    EXPECT_EQ(errors, 0);
    ASSERT_EQ(Frame().Plc().CompileDataBlock(errors), 0);
    EXPECT_EQ(errors, 0);
    ASSERT_EQ(Transfer(false), 0);
    // The message's text is in the module's block in the controller's data.
    const std::vector<BYTE> data = Block('A', 1);
    const char* text = "Level %VW100:3.1i%";
    // Looks for the bytes anywhere in the block, without the terminating zero or the blank typed
    // after the tag, so neither the layout nor the padding around the text matters.
    EXPECT_NE(std::search(data.begin(), data.end(), text, text + std::strlen(text)), data.end());

    // Up into a new project: the module's subroutines and its configuration come back, and
    // the controller gets the same data again.
    ASSERT_EQ(PRJ_InitNewPdProject(), 0);
    // The project was just made anew, so whatever is found from here on has come from the
    // controller. The module object read before the upload is a copy and serves as the reference.
    ASSERT_EQ(Transfer(true), 0);
    EXPECT_EQ(Count(kSubroutines), withModule);
    ASSERT_EQ(WIZ_GetCountModemModuleConfigs(&modules), 0);
    ASSERT_EQ(modules, 1);
    EX_EMQ2WizardConfiguration uploaded;
    ASSERT_EQ(WIZ_GetModemModuleConfigAt(&uploaded, 0), 0);
    EXPECT_EQ(uploaded.m_MessageTexts, module.m_MessageTexts);
    // The controller keeps no symbols: the transfer's name is a default again, its moves
    // are the same.
    ASSERT_EQ(uploaded.GetCountPeerToPeerTransfers(), 1);
    EXPECT_EQ(uploaded.m_PeerTransfers[0].GenerateMessageString(), module.m_PeerTransfers[0].GenerateMessageString());
    ASSERT_EQ(uploaded.GetCountAlphaPagingPhoneNumbers(), 1);
    EXPECT_EQ(uploaded.m_PagingNumbers[0].m_strPhoneNumber, module.m_PagingNumbers[0].m_strPhoneNumber);
    ASSERT_EQ(Transfer(false), 0);
    // Loading the uploaded project must give byte for byte the block of the first load, which also
    // catches differences in fields not compared one by one above.
    EXPECT_EQ(Block('A', 1), data);
}

} // namespace
