// The Ethernet module wizard as the program runs it: walked page by page with keys and clicks
// (one server and two client connections with their data transfers), finished through the
// executive's store, compiled, edited in place, deleted, refused on bad addresses and values,
// and cancelled from every page without a trace in the project.
#include <shelltest/ShellFixture.h>
#include "HeaderPicture.h"
#include "AddressBookBrowser.h"
#include "TransferPictureCheck.h"
#include <testing/SheetsGoldenImage.h>

#include <Plindora/services/PdWizardLauncher.h>

#include <Wizards/EthernetWizard.h>

#include <CommZelUi/CIPAddress.h>
#include <CommZelUi/CommZelUi.h>
#include <ExecgateInterfaces/DialogRecords.h>
#include <Plindora/services/PdCommDialogs.h>
#include <Regbroker/CRDCLg_oRegLMach.h>
#include <Regbroker/Regbroker.h>
#include <Regcommon/CRegDeclKey.h>

#include <Execgate/ExecCom.h>
#include <Execgate/ExecDev.h>
#include <Execgate/ExecPrj.h>
#include <Execgate/ExecSym.h>
#include <Execgate/ExecTab.h>
#include <Execgate/ExecWiz.h>
#include <Ifaceset/object/EXString.h>
#include <Ifaceset/sysblock/EXSBData.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include <cstring>
#include <fstream>
#include <iterator>
#include <tuple>

namespace
{

using shelltest::ShellFrame;

// Searches the whole widget tree under root, hidden widgets included, and returns the first one of
// type T that carries the control id, or null when there is none. T filters as well: the same id
// asked for as QLineEdit misses a label, while QWidget accepts whatever kind of control has the
// id, which suits checks of visibility only.
template <class T> T* EthChild(QWidget* root, int id)
{
    for (T* w : root->findChildren<T*>())
        if (ZelGetCtrlId(w) == id)
            return w;
    return nullptr;
}

using Props = CEMQ4WizConnectionProperties;
using Transfers = CEMQ4WizPeerMessages;

using addressbook::BookBrowser;

// The fixture scripts a modal program. Three members inherited from ShellFrame carry the
// scripting: m_dialogs holds one handler for each dialog still to open, m_answers holds the
// replies for message boxes still to come, and m_boxes records the boxes shown. Handlers and
// answers have to be queued before the click that opens the dialog or box, because that click does
// not return until the window is closed.
class EthernetWizard : public ShellFrame
{
protected:
    // The program with a controller type that takes expansion modules. (Test names stay short:
    // the fixture's runtime folder is named after the test and holds the program's sockets.)
    void Start()
    {
        // The base start comes first, because the device and block calls below work on the project
        // of the running program. The last check demands more than one supported expansion module,
        // so a controller type without room for modules stops here rather than in the middle of a
        // wizard walk.
        ShellFrame::Start();
        ASSERT_EQ(PRJ_SetDeviceIDs("CPU M3P", "02.01"), 0);
        ASSERT_EQ(PRJ_SetDeviceIDs("CPU M4X", "02.01"), 0);
        EXSBData block;
        ASSERT_EQ(PRJ_GetSystemBlockData(block), 0);
        ASSERT_GT(block.GetEMConfiguration().GetSupportedCount(), 1);
    }
    // Gives the wizard object behind a Qt dialog, so that a script can read the active page and
    // the configuration being edited. The check is an EXPECT because the ASSERT macros contain a
    // plain return and compile only in functions that return void; the same holds for the other
    // helpers here that return a value.
    static CEMQ4WizardDlg& Sheet(QWidget* dialog)
    {
        auto* sheet = dynamic_cast<CEMQ4WizardDlg*>(CWnd::FromWidget(dialog));
        EXPECT_NE(sheet, nullptr);
        return *sheet;
    }
    // Asks the sheet anew on each call. A page widget kept from before a Next or Back click would
    // belong to the page just left, so scripts fetch it again after each step.
    static QWidget* ActivePage(QWidget* dialog) { return Sheet(dialog).GetActivePage()->GetWidget(); }
    // Scripts recognise a page by its template number. In the order of a new module these are 612
    // introduction, 392 position, 613 addresses, 614 command byte and connection count, 619 CRC
    // and keep-alive, 500 configuration table address and 523 the page with Finish. A project that
    // already has a module goes through 557 and 558 in place of 392.
    static UINT ActiveTemplate(QWidget* dialog) { return Sheet(dialog).GetActivePage()->GetTemplateId(); }
    // Qt reports hasFocus only for a widget in the active window, and the focus-loss handling of
    // the fields depends on it too, so a script must wait for activation before it types. The
    // limit is 120000 ms, two minutes, and is reached only if activation fails. Scripts call this
    // again on an outer dialog after an inner one has closed, since the inner one took the
    // activation.
    static void ShowAndActivate(QWidget* dialog)
    {
        dialog->show();
        dialog->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog, 120000));
    }
    // Presses a button as a user would. A missing or disabled button fails with its id, because a
    // mouse click sent to a disabled widget has no effect and the test would then fail somewhere
    // later. The ASSERT macros leave only this helper; the calling script runs on.
    static void Click(QWidget* root, int id)
    {
        auto* button = EthChild<QAbstractButton>(root, id);
        ASSERT_NE(button, nullptr) << id;
        ASSERT_TRUE(button->isEnabled()) << id;
        // A radio button or check box stretched across its column takes clicks on its mark and text only.
        if (qobject_cast<QRadioButton*>(button) || qobject_cast<QCheckBox*>(button))
            QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
        else
            QTest::mouseClick(button, Qt::LeftButton);
    }
    // Presses Next and says nothing about the outcome: a page that refuses its input stays active.
    // Callers therefore check ActiveTemplate afterwards.
    static void Next(QWidget* dialog) { Click(dialog, ID_WIZNEXT); }
    // Replaces a field's text by keys and leaves the field. The final Tab matters twice: it sets
    // off what the dialog does on loss of focus (normalising, end addresses, limits), and it puts
    // the focus elsewhere, so that a later hasFocus check proves that the refusal brought the
    // focus back.
    static void TypeIn(QWidget* root, int id, const QString& text)
    {
        QLineEdit* edit = EthChild<QLineEdit>(root, id);
        ASSERT_NE(edit, nullptr) << id;
        edit->setFocus();
        edit->selectAll();
        // The separate Delete makes empty input possible. For an empty text keyClicks sends no
        // key, so without this line the old value would merely stay selected.
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Tab);
    }
    // The variant for wizard pages: the id is looked up only inside the active page. Dialogs
    // opened over the wizard are no pages of the sheet and use TypeIn with the dialog itself as
    // root.
    static void Type(QWidget* dialog, int id, const char* text)
    {
        TypeIn(ActivePage(dialog), id, QString::fromLatin1(text));
    }
    // The texts of the data transfer dialog's length, local and server rows.
    static std::tuple<std::string, std::string, std::string> Labels(QWidget* t)
    {
        auto label = [t](int id)
        {
            auto* l = EthChild<QLabel>(t, id);
            return l ? l->text().toStdString() : std::string("<none>");
        };
        return {label(Transfers::IDC_LENGTH_LABEL), label(Transfers::IDC_LOCAL_LABEL),
                label(Transfers::IDC_REMOTE_LABEL)};
    }
    // A button that is not found counts as not checked.
    static bool IsCheckedBox(QWidget* root, int id)
    {
        auto* button = EthChild<QAbstractButton>(root, id);
        return button && button->isChecked();
    }
    static std::string Text(QWidget* root, int id)
    {
        QLineEdit* edit = EthChild<QLineEdit>(root, id);
        return edit ? edit->text().toStdString() : std::string("<none>");
    }

    int ModuleCount()
    {
        // Starts at -1 so that a call that leaves the count untouched cannot pass for an empty
        // project.
        int count = -1;
        EXPECT_EQ(WIZ_GetCountEthernetWizardConfigs(&count), 0);
        return count;
    }
    bool UnitExists(const CString& name)
    {
        // A nonzero result is read as "the name is in use". The first test depends on that
        // reading: it expects true for both subroutine names after Finish and false once the
        // module is deleted.
        CString text(name);
        return TAB_IsNameUnique(1004, text) != 0;
    }
    void ExpectCompilesClean()
    {
        // Both counters start at 99, so the zero expected below must have been written by the
        // compiler; a compile call that returned 0 without filling in the counter would fail. The
        // program blocks and the data block are compiled separately and each must be free of
        // errors.
        unsigned short programErrors = 99;
        ASSERT_EQ(Frame().Plc().CompileProgramBlocks(programErrors, 0), 0);
        EXPECT_EQ(programErrors, 0);
        unsigned short dataErrors = 99;
        ASSERT_EQ(Frame().Plc().CompileDataBlock(dataErrors), 0);
        EXPECT_EQ(dataErrors, 0);
    }
    std::string SavedBytes()
    {
        // Each call saves to the same path and overwrites the last result, so two snapshots differ
        // only by what changed in the project. Binary mode and istreambuf_iterator keep each byte,
        // whitespace included; a formatted read would skip some.
        const std::string path = (m_dir / "Saved.pdp").string();
        EXPECT_EQ(PRJ_SaveAs(path.c_str()), 0);
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Runs the wizard from the Tools menu; the script drives the sheet and the dialogs it opens
    // are queued by the script itself.
    int Run(std::function<void(QWidget*)> script)
    {
        // Stays -1 if the wizard never opened, which equals neither ID_WIZFINISH nor IDCANCEL, so
        // the caller's comparison fails.
        int result = -1;
        // The handler goes to the front because the wizard sheet is the first window the menu
        // command opens. Handlers that the script adds with OnDialog go to the back and are used
        // in the order in which they were queued.
        m_dialogs.push_front(
            [&, script](QWidget* dialog)
            {
                ShowAndActivate(dialog);
                script(dialog);
                // Read only after the script has returned: the script's last click on Finish or
                // Cancel is what sets the result.
                result = static_cast<QDialog*>(dialog)->result();
                return result;
            });
        ChooseMenu(40002);
        // An entry left in the queue means that a dialog the script counted on never opened.
        // Without this check such a script would be skipped together with all its expectations.
        EXPECT_TRUE(m_dialogs.empty()) << "the wizard or a dialog of it did not run";
        // Qt's Rejected is 0, so a cancelled wizard is turned into IDCANCEL. Other values pass
        // unchanged, which is how a finished wizard reaches the caller as ID_WIZFINISH.
        return result == QDialog::Rejected ? IDCANCEL : result;
    }
    // Runs a new module's wizard to its connections dialog (one connection), hands the dialog to the
    // script and cancels the wizard afterwards.
    void RunConnectionDialog(std::function<void(QWidget*)> script, const char* connections = "1")
    {
        // The walk is introduction, position, addresses, connection count, and then Next on page
        // 614 opens the connections dialog. Only the IP address is typed; mask and gateway stay as
        // the page offers them. The ASSERT macros inside the lambda leave the lambda, not the
        // test.
        EXPECT_EQ(Run(
                      [&](QWidget* dialog)
                      {
                          Next(dialog);
                          Next(dialog);
                          ASSERT_EQ(ActiveTemplate(dialog), 613u);
                          Type(dialog, CEMQ4WizModuleAddress::IDC_IP, "192.168.1.10");
                          Next(dialog);
                          ASSERT_EQ(ActiveTemplate(dialog), 614u);
                          Type(dialog, CEMQ4WizNumConnections::IDC_COUNT, connections);
                          // Queued before Next, since the connections dialog opens and closes
                          // within that click.
                          OnDialog(
                              [&](QWidget* d)
                              {
                                  ShowAndActivate(d);
                                  script(d);
                                  // Drops the answers the script queued but did not use. Otherwise
                                  // one of them would be given to the boxes that come after the
                                  // dialog is closed.
                                  m_answers.clear();
                                  Click(d, IDCANCEL);
                                  m_answers.push_back(IDOK); // the client left without a transfer
                                  return DialogResult(d);
                              });
                          Next(dialog);
                          // The answer for the wizard's own question on Cancel. It is queued after
                          // the Next click has returned, so it stands behind the reply meant for
                          // the box that follows the connections dialog.
                          m_answers.push_back(IDYES);
                          Click(dialog, IDCANCEL);
                      }),
                  IDCANCEL);
        // Whatever the script did inside the dialog, the cancelled wizard must not have added a
        // module to the project.
        EXPECT_EQ(ModuleCount(), 0);
    }
    // Queues a script for the IP address browser: the row of that address chosen and OK, or Cancel
    // when the address is null.
    void OnBrowser(const char* address)
    {
        OnDialog(
            [address](QWidget* b)
            {
                ShowAndActivate(b);
                auto* list = b->findChild<QTreeWidget*>();
                EXPECT_NE(list, nullptr);
                // A browser without its list is cancelled as well. The dialog is modal, so a
                // script that returned without closing it would leave the test without a proper
                // end.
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
    // The address is one 32-bit number with the first part in the highest byte: 0x0A000007 has the
    // bytes 0A 00 00 07 and stands for 10.0.0.7.
    static void StoreInBook(const char* sub, DWORD address, const char* description)
    {
        addressbook::StoreInBook(sub, address, description);
    }

    // Queues a script for the next modal dialog the wizard opens.
    void OnDialog(std::function<int(QWidget*)> script) { m_dialogs.push_back(std::move(script)); }

    // One data transfer as the user types it, then New transfer / OK.
    static void TypeTransfer(QWidget* d, bool write, const char* length, const char* local, const char* remote)
    {
        // The direction is chosen first, then length, local and server address. As each TypeIn
        // ends with a Tab, both addresses are worked out with the length already in place. The
        // caller decides how to leave the transfer, so nothing is confirmed here.
        Click(d, write ? Transfers::IDC_WRITE : Transfers::IDC_READ);
        TypeIn(d, Transfers::IDC_LENGTH, QString::fromLatin1(length));
        TypeIn(d, Transfers::IDC_LOCAL, QString::fromLatin1(local));
        TypeIn(d, Transfers::IDC_REMOTE, QString::fromLatin1(remote));
    }
    // The text of the one message box shown, or how many there were.
    std::string OneBox() const
    {
        // Meaningful only if the caller cleared m_boxes before the action. With no box or several,
        // the text becomes for instance "<0 boxes>", so a failed comparison shows the number at
        // once.
        if (m_boxes.size() != 1)
            return "<" + std::to_string(m_boxes.size()) + " boxes>";
        return m_boxes[0].text.GetString();
    }
    // New transfer, with Yes to its question.
    void NewTransfer(QWidget* t)
    {
        // The answer comes before the click because the question is asked and answered within it.
        m_answers.push_back(IDYES);
        Click(t, Transfers::IDC_NEXT);
    }
    static int DialogResult(QWidget* d)
    {
        // Turns Qt's result into the code the dialog queue hands back to the program. Only
        // Accepted gives IDOK; a dialog that was never confirmed counts as cancelled.
        const int r = static_cast<QDialog*>(d)->result();
        return r == QDialog::Accepted ? IDOK : IDCANCEL;
    }

    // The connections dialog: a server for every client at 192.168.1.20, then two clients of
    // servers 192.168.1.30 and .31 with one and two transfers.
    void QueueThreeConnections()
    {
        // One handler serves the whole dialog, and the connections are stepped through inside it
        // with Next. The two transfer handlers are queued from within, each just before the click
        // that opens its dialog, so the second does not yet exist while the first one runs.
        OnDialog(
            [this](QWidget* d)
            {
                ShowAndActivate(d);
                EXPECT_TRUE(EthChild<QRadioButton>(d, Props::IDC_CLIENT)->isChecked())
                    << "a new connection is a client";
                Click(d, Props::IDC_SERVER);
                EXPECT_TRUE(EthChild<QWidget>(d, Props::IDC_SERVER_ADDRESS)->isHidden());
                // Accepting every client means that this server needs no client address, and a
                // server can be left without a transfer, so Next passes with only the TSAP typed.
                Click(d, Props::IDC_ACCEPT_ALL);
                TypeIn(d, Props::IDC_REMOTE_TSAP, QStringLiteral("10.01"));
                Click(d, Props::IDC_NEXT);
                EXPECT_TRUE(EthChild<QRadioButton>(d, Props::IDC_CLIENT)->isChecked());
                TypeIn(d, Props::IDC_SERVER_ADDRESS, QStringLiteral("192.168.1.30"));
                TypeIn(d, Props::IDC_REMOTE_TSAP, QStringLiteral("10.00"));
                OnDialog(
                    [this](QWidget* t)
                    {
                        ShowAndActivate(t);
                        // The transfer dialog opens with an empty list whose fields are hidden, so
                        // a transfer has to be added before anything can be typed.
                        NewTransfer(t);
                        TypeTransfer(t, false, "8", "VB1000", "VB0");
                        Click(t, IDOK);
                        return DialogResult(t);
                    });
                Click(d, Props::IDC_TRANSFERS);
                // OK with a client that has no transfer yet is refused.
                Click(d, Props::IDC_NEXT);
                TypeIn(d, Props::IDC_SERVER_ADDRESS, QStringLiteral("192.168.1.31"));
                TypeIn(d, Props::IDC_REMOTE_TSAP, QStringLiteral("10.00"));
                // The box is ticked on a new connection and this click clears it; the stored
                // connection is later expected to have m_bKeepAlive 0.
                Click(d, Props::IDC_KEEP_ALIVE);
                // Clears the record so that the count of one below belongs to the OK click alone.
                m_boxes.clear();
                m_answers.push_back(IDOK);
                Click(d, IDOK);
                EXPECT_EQ(m_boxes.size(), 1u);
                if (!m_boxes.empty())
                {
                    EXPECT_STREQ(m_boxes[0].text.GetString(), PdLoadText(14717).GetString());
                }
                // The refusal must leave the dialog open on the same client, because the steps
                // below give that client its transfers and press OK again.
                EXPECT_TRUE(d->isVisible());
                OnDialog(
                    [this](QWidget* t)
                    {
                        ShowAndActivate(t);
                        NewTransfer(t);
                        // The local blocks of the three transfers are kept apart: 8 bytes from
                        // VB1000 end at VB1007, 4 bytes from VB1010 at VB1013, and 212 bytes from
                        // VB1020 at VB1231. The data block address lets the test see that the
                        // block number 1 is stored, and 212 is the longest transfer the dialog
                        // takes.
                        TypeTransfer(t, true, "4", "VB1010", "DB1.DBB20");
                        NewTransfer(t);
                        TypeTransfer(t, false, "212", "VB1020", "MB0");
                        Click(t, IDOK);
                        return DialogResult(t);
                    });
                Click(d, Props::IDC_TRANSFERS);
                Click(d, IDOK);
                return DialogResult(d);
            });
    }

    // The first module, at position 0, walked from the introduction page to Finish.
    void WalkNewModule(QWidget* dialog)
    {
        // The page order is asserted step by step because Type looks for its ids in the active
        // page; one page too many or too few would otherwise show up as a missing control. This
        // walk stores the values that ThreeConnectionsStoredEditedDeleted reads back, so change
        // both together.
        ASSERT_EQ(ActiveTemplate(dialog), 612u) << "the introduction first";
        Next(dialog);
        ASSERT_EQ(ActiveTemplate(dialog), 392u) << "no module yet: the position page";
        Next(dialog);
        ASSERT_EQ(ActiveTemplate(dialog), 613u);
        Type(dialog, CEMQ4WizModuleAddress::IDC_IP, "192.168.1.10");
        Type(dialog, CEMQ4WizModuleAddress::IDC_MASK, "255.255.255.0");
        Type(dialog, CEMQ4WizModuleAddress::IDC_GATEWAY, "192.168.1.1");
        auto* type = EthChild<QComboBox>(ActivePage(dialog), CEMQ4WizModuleAddress::IDC_TYPE);
        ASSERT_EQ(type->count(), 5);
        type->setFocus();
        // On a closed combo box one Down key selects the next entry. The stored m_nConnectionType
        // is later expected to be 1, the second of the five entries.
        QTest::keyClick(type, Qt::Key_Down);
        Next(dialog);
        ASSERT_EQ(ActiveTemplate(dialog), 614u);
        Type(dialog, CEMQ4WizNumConnections::IDC_BYTE, "2");
        Type(dialog, CEMQ4WizNumConnections::IDC_COUNT, "3");
        // Has to come before Next: leaving page 614 with three connections opens the connections
        // dialog inside the click.
        QueueThreeConnections();
        Next(dialog);
        ASSERT_EQ(ActiveTemplate(dialog), 619u);
        Type(dialog, CEMQ4WizGenerateCRC::IDC_INTERVAL, "45");
        Next(dialog);
        ASSERT_EQ(ActiveTemplate(dialog), 500u);
        // rfind with start position 0 can match only at the beginning, so the result 0 means that
        // the suggested address starts with "VB". The number behind it is left open, as the wizard
        // picks it.
        EXPECT_EQ(Text(ActivePage(dialog), PdWizardAllocateConfigTablePage::IDC_ADDRESS).rfind("VB", 0), 0u);
        Next(dialog);
        ASSERT_EQ(ActiveTemplate(dialog), 523u);
        m_answers.push_back(IDYES);
        Click(dialog, ID_WIZFINISH);
    }
};

// Takes one module through its whole life in a single project. The first run creates it, the
// second changes only the IP address and must keep everything else, and the third deletes it. The
// runs build on each other: the configuration read after the first run is the yardstick for the
// second and supplies the subroutine names for the third. The project is compiled after each run.
TEST_F(EthernetWizard, ThreeConnectionsStoredEditedDeleted)
{
    Start();
    ASSERT_TRUE(Frame().IsCommandBuilt(40002));
    ASSERT_EQ(ModuleCount(), 0);
    EXPECT_EQ(Run([this](QWidget* dialog) { WalkNewModule(dialog); }), ID_WIZFINISH);
    ASSERT_EQ(ModuleCount(), 1);
    // Filled from the executive's store and not from the wizard, so the checks below cover what
    // Finish really kept: first the page values, then the connections in the order in which they
    // were typed.
    EX_EMQ4WizardConfiguration module(WIZ_KIND_ETHERNET_MODULE);
    ASSERT_EQ(WIZ_GetEthernetWizardConfigAt(&module, 0), 0);
    EXPECT_TRUE(module.IsExistingConfig());
    EXPECT_EQ(module.GetCommandByte(), 2);
    EXPECT_EQ(module.m_IPAddress.GenerateString(), CString("192.168.1.10"));
    EXPECT_EQ(module.m_SubnetMask.GenerateString(), CString("255.255.255.0"));
    EXPECT_EQ(module.m_GatewayAddress.GenerateString(), CString("192.168.1.1"));
    EXPECT_EQ(module.m_nConnectionType, 1);
    EXPECT_EQ(module.GetKeepAliveInterval(), 45);
    EXPECT_EQ(module.GenerateCRC(), 1);
    ASSERT_EQ(module.GetNumberConnections(), 3);
    EXPECT_EQ(module.m_Connections[0].m_bClient, 0);
    EXPECT_TRUE(module.m_Connections[0].AcceptAllConnectionRequests());
    EXPECT_EQ(module.m_Connections[1].m_bClient, 1);
    EXPECT_EQ(module.m_Connections[1].m_ServerAddress.GenerateString(), CString("192.168.1.30"));
    ASSERT_EQ(module.m_Connections[1].GetNumberPeerMessages(), 1);
    EXPECT_EQ(module.m_Connections[1].m_PeerMessages[0].m_nLength, 8);
    EXPECT_EQ(module.m_Connections[1].m_PeerMessages[0].m_LocalAddress.m_ulOffset, 1000u);
    EXPECT_EQ(module.m_Connections[2].m_bKeepAlive, 0);
    ASSERT_EQ(module.m_Connections[2].GetNumberPeerMessages(), 2);
    // Transfer 0 of the last connection was typed as a write and is stored with direction 1; the
    // number 1 of the data block comes from DB1.DBB20.
    EXPECT_EQ(module.m_Connections[2].m_PeerMessages[0].m_nDirection, 1);
    EXPECT_EQ(module.m_Connections[2].m_PeerMessages[0].m_RemoteAddress.m_nDataBlockNumber, 1);
    EXPECT_EQ(module.m_Connections[2].m_PeerMessages[1].m_nLength, 212);
    EXPECT_TRUE(UnitExists(module.m_strCtrlSbrName)) << module.m_strCtrlSbrName.GetString();
    EXPECT_TRUE(UnitExists(module.m_strXfrSbrName)) << module.m_strXfrSbrName.GetString();
    // Kept for the second run, where an edited module must stay at the same place in V memory.
    const DWORD start = module.GetStartingAddressOffset();
    ExpectCompilesClean();

    // Again: the list offers the module; its values come back and are changed in place.
    EXPECT_EQ(Run(
                  [this](QWidget* dialog)
                  {
                      // With a module in the project the introduction leads to the list 557 and
                      // then to 558; the position page 392 is not shown.
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 557u);
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 558u);
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 613u);
                      EXPECT_EQ(Text(ActivePage(dialog), CEMQ4WizModuleAddress::IDC_IP), "192.168.1.10");
                      Type(dialog, CEMQ4WizModuleAddress::IDC_IP, "192.168.1.11");
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 614u);
                      EXPECT_EQ(Text(ActivePage(dialog), CEMQ4WizNumConnections::IDC_BYTE), "2");
                      EXPECT_EQ(Text(ActivePage(dialog), CEMQ4WizNumConnections::IDC_COUNT), "3");
                      OnDialog(
                          [](QWidget* d)
                          {
                              ShowAndActivate(d);
                              EXPECT_TRUE(EthChild<QRadioButton>(d, Props::IDC_SERVER)->isChecked());
                              // Steps from connection 0, the server, to connection 1. The address
                              // found there shows that the connections return in their stored
                              // order. The dialog is then confirmed unchanged, so the comparison
                              // of m_Connections after this run must find them equal.
                              Click(d, Props::IDC_NEXT);
                              EXPECT_EQ(Text(d, Props::IDC_SERVER_ADDRESS), "192.168.1.30");
                              Click(d, IDOK);
                              return DialogResult(d);
                          });
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 619u);
                      EXPECT_EQ(Text(ActivePage(dialog), CEMQ4WizGenerateCRC::IDC_INTERVAL), "45");
                      Next(dialog);
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 523u);
                      m_answers.push_back(IDYES);
                      Click(dialog, ID_WIZFINISH);
                  }),
              ID_WIZFINISH);
    ASSERT_EQ(ModuleCount(), 1);
    EX_EMQ4WizardConfiguration edited(WIZ_KIND_ETHERNET_MODULE);
    ASSERT_EQ(WIZ_GetEthernetWizardConfigAt(&edited, 0), 0);
    EXPECT_EQ(edited.m_IPAddress.GenerateString(), CString("192.168.1.11"));
    // Only the IP address was edited. The start address, the control subroutine's name and all
    // connections must equal the first run's, which shows that the module was replaced in place
    // and not added again beside the old one.
    EXPECT_EQ(edited.GetStartingAddressOffset(), start);
    EXPECT_EQ(edited.m_strCtrlSbrName, module.m_strCtrlSbrName);
    EXPECT_EQ(edited.m_Connections, module.m_Connections);
    ExpectCompilesClean();

    // Delete: the box turns Next into Finish; the module and its subroutines go.
    EXPECT_EQ(Run(
                  [this](QWidget* dialog)
                  {
                      Next(dialog);
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 558u);
                      Click(ActivePage(dialog), PdWizardExistingConfigPage::IDC_DELETE);
                      // Both answers are queued before the single click on Finish, since the
                      // questions come up while that click is being handled.
                      m_answers.push_back(IDYES);
                      m_answers.push_back(IDYES);
                      Click(dialog, ID_WIZFINISH);
                  }),
              ID_WIZFINISH);
    EXPECT_EQ(ModuleCount(), 0);
    EXPECT_FALSE(UnitExists(module.m_strCtrlSbrName));
    EXPECT_FALSE(UnitExists(module.m_strXfrSbrName));
    // The last compile shows that no trace of the deleted subroutines is left that the compiler
    // would stumble over.
    ExpectCompilesClean();
}

// The address, connection-count and keep-alive refusals, each with its message, the page kept
// and the focus on the field at fault; BOOTP stores no address.
TEST_F(EthernetWizard, BadInputRefused)
{
    Start();
    EXPECT_EQ(Run(
                  [this](QWidget* dialog)
                  {
                      Next(dialog);
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 613u);
                      // One refusal: the three texts typed, the message expected, and the field
                      // that must have the focus afterwards.
                      struct Case
                      {
                          const char* ip;
                          const char* mask;
                          const char* gateway;
                          UINT message;
                          int field;
                      };
                      using A = CEMQ4WizModuleAddress;
                      const Case cases[] = {
                          {"0.0.0.0", "255.255.255.0", "", 15614, A::IDC_IP},
                          {"192.168.1", "255.255.255.0", "", 15614, A::IDC_IP},
                          {"192.168.1.10", "255.0.255.0", "", 14719, A::IDC_MASK},
                          {"192.168.1.10", "255.255.255.0", "300.1.1.1", 14720, A::IDC_GATEWAY},
                          {"192.168.1.10", "255.255.255.0", "192.168.1.255", 14720, A::IDC_GATEWAY},
                          {"192.168.1.10", "255.255.255.0", "10.0.0.1", 14760, A::IDC_GATEWAY},
                      };
                      for (const Case& c : cases)
                      {
                          // All three fields are typed again in each round, so the bad value of
                          // the row before cannot cause the next refusal.
                          Type(dialog, A::IDC_IP, c.ip);
                          Type(dialog, A::IDC_MASK, c.mask);
                          Type(dialog, A::IDC_GATEWAY, c.gateway);
                          m_boxes.clear();
                          m_answers.push_back(IDOK);
                          Next(dialog);
                          ASSERT_EQ(m_boxes.size(), 1u) << c.ip << " " << c.mask << " " << c.gateway;
                          EXPECT_STREQ(m_boxes[0].text.GetString(), PdLoadText(c.message).GetString()) << c.gateway;
                          EXPECT_EQ(ActiveTemplate(dialog), 613u);
                          // TypeIn left the fields with Tab, so the focus can be on this field
                          // only because the refusal put it there.
                          EXPECT_TRUE(EthChild<QLineEdit>(ActivePage(dialog), c.field)->hasFocus()) << c.ip;
                      }
                      // No gateway passes the gateway checks.
                      Type(dialog, A::IDC_GATEWAY, "0.0.0.0");
                      m_boxes.clear();
                      Next(dialog);
                      EXPECT_TRUE(m_boxes.empty());
                      ASSERT_EQ(ActiveTemplate(dialog), 614u);
                      using N = CEMQ4WizNumConnections;
                      // The number of output bytes comes from the controller, so the limits below
                      // hold for whichever type is set. Bytes count from 0: with 8 output bytes, 8
                      // itself would be refused and 7 be the last one accepted. More than 2 are
                      // demanded because byte 2 serves as the good value in the first row.
                      const int outputs = Sheet(dialog).m_Connections.m_nQMemBytes;
                      ASSERT_GT(outputs, 2);
                      struct Count
                      {
                          std::string byte;
                          std::string count;
                          UINT message;
                          int field;
                      };
                      // The first row has a good command byte and too many connections; the other
                      // two have a good count and a bad byte, 0 or one past the last. The focus
                      // shows which of the two fields was blamed.
                      const Count counts[] = {{"2", "9", 14647, N::IDC_COUNT},
                                              {"0", "0", 14766, N::IDC_BYTE},
                                              {std::to_string(outputs), "0", 14766, N::IDC_BYTE}};
                      for (const Count& c : counts)
                      {
                          Type(dialog, N::IDC_BYTE, c.byte.c_str());
                          Type(dialog, N::IDC_COUNT, c.count.c_str());
                          m_boxes.clear();
                          m_answers.push_back(IDOK);
                          Next(dialog);
                          ASSERT_EQ(m_boxes.size(), 1u) << c.byte;
                          EXPECT_STREQ(m_boxes[0].text.GetString(), PdLoadText(c.message).GetString()) << c.byte;
                          EXPECT_TRUE(EthChild<QLineEdit>(ActivePage(dialog), c.field)->hasFocus()) << c.byte;
                      }
                      // No connection: no dialog, an empty connection array.
                      Type(dialog, N::IDC_BYTE, std::to_string(outputs - 1).c_str());
                      // The emptied count turns into 0 when the Tab takes the focus away, as the
                      // next line checks.
                      Type(dialog, N::IDC_COUNT, "");
                      EXPECT_EQ(Text(ActivePage(dialog), N::IDC_COUNT), "0");
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 619u);
                      EXPECT_EQ(Sheet(dialog).m_Config.GetNumberConnections(), 0);
                      // The interval is tested from both ends: 0 and 32768 are refused, and 32767,
                      // the largest signed 16-bit number, passes further down.
                      for (const char* interval : {"0", "32768"})
                      {
                          Type(dialog, CEMQ4WizGenerateCRC::IDC_INTERVAL, interval);
                          m_boxes.clear();
                          m_answers.push_back(IDOK);
                          Next(dialog);
                          ASSERT_EQ(m_boxes.size(), 1u) << interval;
                          EXPECT_STREQ(m_boxes[0].text.GetString(), PdLoadText(14731).GetString());
                          EXPECT_EQ(ActiveTemplate(dialog), 619u);
                      }
                      Type(dialog, CEMQ4WizGenerateCRC::IDC_INTERVAL, "32767");
                      Click(ActivePage(dialog), CEMQ4WizGenerateCRC::IDC_CRC_OFF);
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 500u);
                      // Read from the sheet's working copy, because nothing reaches the project
                      // before Finish and this run ends with Cancel.
                      EXPECT_EQ(Sheet(dialog).m_Config.GenerateCRC(), 0);
                      // Back to the address page: BOOTP stores 0.0.0.0 and keeps the mask.
                      for (int i = 0; i < 3; ++i)
                          Click(dialog, ID_WIZBACK);
                      // Three steps back from 500 lead over 619 and 614 to 613.
                      ASSERT_EQ(ActiveTemplate(dialog), 613u);
                      Click(ActivePage(dialog), A::IDC_BOOTP);
                      EXPECT_FALSE(EthChild<QLineEdit>(ActivePage(dialog), A::IDC_IP)->isEnabled());
                      m_boxes.clear();
                      Next(dialog);
                      EXPECT_TRUE(m_boxes.empty());
                      // A reference into the open wizard, valid only while this script runs. The
                      // mask expected below is the one typed in the last row of the address table,
                      // so choosing BOOTP clears both addresses and leaves the mask alone.
                      const EX_EMQ4WizardConfiguration& c = Sheet(dialog).m_Config;
                      EXPECT_EQ(c.GetUseBOOTP(), 1);
                      EXPECT_EQ(static_cast<unsigned long>(c.m_IPAddress), 0UL);
                      EXPECT_EQ(static_cast<unsigned long>(c.m_GatewayAddress), 0UL);
                      EXPECT_EQ(c.m_SubnetMask.GenerateString(), CString("255.255.255.0"));
                      m_answers.push_back(IDYES);
                      Click(dialog, IDCANCEL);
                  }),
              IDCANCEL);
    EXPECT_EQ(ModuleCount(), 0);
}

// Cancel on any page, after the user typed there, leaves the saved project as it was.
TEST_F(EthernetWizard, CancelLeavesProject)
{
    Start();
    // The address mode is set and the project compiled before the snapshot is taken, so that
    // neither can count as a change made by the wizard.
    ASSERT_EQ(PRJ_SetAddressMode(static_cast<OPRND_ADDRESS_MODE>(0)), 0);
    ExpectCompilesClean();
    const std::string before = SavedBytes();
    // Saving twice without any change must give the same bytes. If a saved file held something
    // that changes from save to save, the comparisons in the loop would mean nothing.
    ASSERT_EQ(before, SavedBytes());
    // Counts the Next clicks before Cancel: 0 cancels on the introduction, 3 on page 614 with
    // addresses already typed on 613, and 6 on the last page, 523. No dialog is queued, because
    // the connection count is left alone and page 614 is passed without opening one.
    for (int pages = 0; pages <= 6; ++pages)
    {
        SCOPED_TRACE(pages);
        EXPECT_EQ(Run(
                      [&](QWidget* dialog)
                      {
                          for (int i = 0; i < pages; ++i)
                          {
                              switch (ActiveTemplate(dialog))
                              {
                              case 613u:
                                  Type(dialog, CEMQ4WizModuleAddress::IDC_IP, "10.0.0.5");
                                  Type(dialog, CEMQ4WizModuleAddress::IDC_MASK, "255.0.0.0");
                                  break;
                              case 614u:
                                  Type(dialog, CEMQ4WizNumConnections::IDC_BYTE, "3");
                                  break;
                              default:
                                  break;
                              }
                              Next(dialog);
                          }
                          m_answers.push_back(IDYES);
                          // Cancel asks first, and the Yes queued above confirms it. Without that
                          // answer the project would not be compared after a real cancel.
                          Click(dialog, IDCANCEL);
                      }),
                  IDCANCEL);
        EXPECT_EQ(ModuleCount(), 0);
        // Compared inside EXPECT_TRUE so that a failure does not print two complete project files,
        // as EXPECT_EQ would.
        EXPECT_TRUE(SavedBytes() == before);
    }
}

// The data transfer dialog's arrow and the texts of its length, local and server rows follow the
// read and write choice, and each transfer shows its own direction again when stepping between them.
TEST_F(EthernetWizard, TransferArrowFollowsDirection)
{
    using pdwiz::PdTransferDirection;
    using transferpicture::Look;
    using Texts = std::tuple<std::string, std::string, std::string>;
    // The expected texts come from the program's own string table, so the test holds whatever
    // wording is loaded.
    auto text = [](UINT id) { return std::string(PdLoadText(id).GetString()); };
    const Texts readLabels{text(14639), text(12812), text(14640)};
    const Texts writeLabels{text(14643), text(12815), text(14644)};
    // If both directions had the same texts, the label checks below would pass even with a dialog
    // that never changes them.
    ASSERT_NE(readLabels, writeLabels);
    Start();
    EXPECT_EQ(Run(
                  [&](QWidget* dialog)
                  {
                      Next(dialog);
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 613u);
                      Type(dialog, CEMQ4WizModuleAddress::IDC_IP, "192.168.1.10");
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 614u);
                      Type(dialog, CEMQ4WizNumConnections::IDC_COUNT, "1");
                      OnDialog(
                          [&](QWidget* d)
                          {
                              ShowAndActivate(d);
                              TypeIn(d, Props::IDC_SERVER_ADDRESS, QStringLiteral("192.168.1.30"));
                              OnDialog(
                                  [&](QWidget* t)
                                  {
                                      ShowAndActivate(t);
                                      NewTransfer(t);
                                      // Kept as the reference: its picture is compared later with
                                      // that of the write transfer, which must differ, and with
                                      // the one shown after switching back to read, which must be
                                      // the same.
                                      const transferpicture::Seen read = Look(t, Transfers::IDC_ARROW);
                                      EXPECT_EQ(read.direction, PdTransferDirection::Read) << "a new transfer reads";
                                      EXPECT_EQ(read.controllers, 2);
                                      EXPECT_EQ(Labels(t), readLabels);
                                      TypeTransfer(t, true, "4", "VB100", "VB0");
                                      // The length's spin: up adds a byte, and it stays within 1-212 (an emptied
                                      // field is 1 once it loses the focus).
                                      for (const auto& [typed, arrow, expected] : {std::tuple{"4", "up", "5"},
                                                                                   {"4", "down", "3"},
                                                                                   {"212", "up", "212"},
                                                                                   {"1", "down", "1"},
                                                                                   {"", "up", "2"}})
                                      {
                                          TypeIn(t, Transfers::IDC_LENGTH, QString::fromLatin1(typed));
                                          // The arrows are buttons inside the spin control and are
                                          // found by their object names "up" and "down". In the
                                          // last case the emptied field has already become 1
                                          // through the Tab of TypeIn, so one click up shows 2.
                                          QTest::mouseClick(
                                              EthChild<QWidget>(t, Transfers::IDC_LENGTH_SPIN)
                                                  ->findChild<QAbstractButton*>(QString::fromLatin1(arrow)),
                                              Qt::LeftButton);
                                          EXPECT_EQ(EthChild<QLineEdit>(t, Transfers::IDC_LENGTH)->text().toStdString(),
                                                    expected)
                                              << typed << " " << arrow;
                                      }
                                      // The spin cases end at 2; the length is set back to 4
                                      // before the transfer is left and stored by the next New
                                      // transfer.
                                      TypeIn(t, Transfers::IDC_LENGTH, QStringLiteral("4"));
                                      const transferpicture::Seen write = Look(t, Transfers::IDC_ARROW);
                                      EXPECT_EQ(write.direction, PdTransferDirection::Write);
                                      EXPECT_EQ(Labels(t), writeLabels);
                                      EXPECT_TRUE(write.image != read.image) << "the arrow is drawn the other way";
                                      NewTransfer(t);
                                      EXPECT_EQ(Look(t, Transfers::IDC_ARROW).direction, PdTransferDirection::Read)
                                          << "the new second transfer reads";
                                      EXPECT_EQ(Labels(t), readLabels);
                                      // Returns to the first transfer, which was stored as a
                                      // write. Arrow and labels must follow the transfer shown and
                                      // not the choice last made in the dialog.
                                      Click(t, Transfers::IDC_PREVIOUS);
                                      EXPECT_EQ(Look(t, Transfers::IDC_ARROW).direction, PdTransferDirection::Write);
                                      EXPECT_EQ(Labels(t), writeLabels) << "the stored write shows its texts";
                                      // Changes a stored write to a read. The picture must equal
                                      // the first one exactly, so nothing of the write arrow may
                                      // remain.
                                      Click(t, Transfers::IDC_READ);
                                      EXPECT_TRUE(Look(t, Transfers::IDC_ARROW).image == read.image);
                                      EXPECT_EQ(Labels(t), readLabels);
                                      Click(t, IDCANCEL);
                                      return DialogResult(t);
                                  });
                              Click(d, Props::IDC_TRANSFERS);
                              Click(d, IDCANCEL);
                              // Queued after the dialog has been cancelled, so it answers the box
                              // that comes afterwards and none within the dialog.
                              m_answers.push_back(IDOK); // the client left without a transfer
                              return DialogResult(d);
                          });
                      Next(dialog);
                      m_answers.push_back(IDYES);
                      Click(dialog, IDCANCEL);
                  }),
              IDCANCEL);
    EXPECT_EQ(ModuleCount(), 0);
}

// Names the dialogs refuse: a transfer or a connection named like another connection or
// transfer of the module (the program would get one symbol twice), a name the symbol table
// already holds, a text that is no symbol name and an empty name. Each refusal keeps the dialog
// on the field at fault; a free name then passes.
TEST_F(EthernetWizard, NamesRefused)
{
    Start();
    // Puts a symbol named Pump into row 0 of a symbol table before the wizard starts. It provides
    // the one clash in this test that comes from outside the module.
    Pd_ID table;
    ASSERT_EQ(TAB_GetId(static_cast<Pd_IDType>(3003), 0, table), 0);
    ASSERT_EQ(SYM_SetName(table, 0, "Pump"), 0);
    ASSERT_EQ(SYM_SetValue(table, 0, "Q0.1"), 0);
    // Three different messages are expected: the name is taken, the text is no symbol name, and
    // the name is empty. They are loaded once here and compared as text with the box that was
    // shown.
    const CString taken(EXString(static_cast<int>(0xA000096Bu)));
    const CString notName(EXString(static_cast<int>(0xA0000967u)));
    const CString empty(PdLoadText(12982));
    RunConnectionDialog(
        [&](QWidget* d)
        {
            // Connection names count from 0 and transfer names from 1: the first connection is
            // Conn0_0, and its second transfer is named Xfr0_0_2 further down.
            EXPECT_EQ(Text(d, Props::IDC_NAME), "Conn0_0");
            TypeIn(d, Props::IDC_SERVER_ADDRESS, QStringLiteral("192.168.1.30"));
            OnDialog(
                [&](QWidget* t)
                {
                    ShowAndActivate(t);
                    NewTransfer(t);
                    TypeTransfer(t, false, "8", "VB1000", "VB0");
                    // Conn0_0 is the transfer's own connection and Conn0_1 the second one, whose
                    // name is already reserved because two connections were asked for. Pump is in
                    // the symbol table, "1st" starts with a digit, and the last row is empty.
                    const struct
                    {
                        const char* name;
                        CString message;
                    } cases[] = {
                        {"Conn0_0", taken}, {"Conn0_1", taken}, {"Pump", taken}, {"1st", notName}, {"", empty}};
                    for (const auto& c : cases)
                    {
                        TypeIn(t, Transfers::IDC_NAME, QString::fromLatin1(c.name));
                        m_boxes.clear();
                        m_answers.push_back(IDOK);
                        Click(t, IDOK);
                        EXPECT_EQ(OneBox(), std::string(c.message.GetString())) << c.name;
                        EXPECT_TRUE(t->isVisible()) << c.name;
                        EXPECT_TRUE(EthChild<QLineEdit>(t, Transfers::IDC_NAME)->hasFocus()) << c.name;
                    }
                    TypeIn(t, Transfers::IDC_NAME, QStringLiteral("Tank_feed"));
                    // Adding a transfer leaves the current one, so Tank_feed has to pass the name
                    // check here before the second transfer appears.
                    NewTransfer(t);
                    EXPECT_EQ(Text(t, Transfers::IDC_NAME), "Xfr0_0_2");
                    // The second transfer may not take the first one's name either.
                    TypeIn(t, Transfers::IDC_NAME, QStringLiteral("Tank_feed"));
                    m_boxes.clear();
                    m_answers.push_back(IDOK);
                    Click(t, IDOK);
                    EXPECT_EQ(OneBox(), std::string(taken.GetString()));
                    TypeIn(t, Transfers::IDC_NAME, QStringLiteral("Tank_drain"));
                    m_boxes.clear();
                    Click(t, IDOK);
                    EXPECT_TRUE(m_boxes.empty());
                    return DialogResult(t);
                });
            Click(d, Props::IDC_TRANSFERS);
            // The transfer dialog took the activation with it; the focus checks further down need
            // this dialog to be the active window again.
            ShowAndActivate(d);
            // The second connection may not take a name of the first connection's transfers.
            TypeIn(d, Props::IDC_REMOTE_TSAP, QStringLiteral("10.00"));
            Click(d, Props::IDC_NEXT);
            ASSERT_EQ(Text(d, Props::IDC_NAME), "Conn0_1");
            TypeIn(d, Props::IDC_SERVER_ADDRESS, QStringLiteral("192.168.1.31"));
            // The second client gets a transfer of its own, so that the name is the only thing
            // left for OK to refuse in the loop below.
            OnDialog(
                [&](QWidget* t)
                {
                    ShowAndActivate(t);
                    NewTransfer(t);
                    TypeTransfer(t, false, "2", "VB1100", "VB0");
                    Click(t, IDOK);
                    return DialogResult(t);
                });
            Click(d, Props::IDC_TRANSFERS);
            ShowAndActivate(d);
            // One name from each source: a transfer of the other connection, the other connection
            // itself, and the symbol table. The refused name stays in the field, so each round
            // overwrites it.
            for (const char* name : {"Tank_feed", "Conn0_0", "Pump"})
            {
                TypeIn(d, Props::IDC_NAME, QString::fromLatin1(name));
                m_boxes.clear();
                m_answers.push_back(IDOK);
                Click(d, IDOK);
                EXPECT_EQ(OneBox(), std::string(taken.GetString())) << name;
                EXPECT_TRUE(d->isVisible());
                EXPECT_TRUE(EthChild<QLineEdit>(d, Props::IDC_NAME)->hasFocus()) << name;
            }
        },
        "2");
}

// The transfer dialog's addresses as the user types them: each field is normalised and its end
// address shown when it loses the focus, the length is held within 1-212, and OK refuses a
// local block outside V bytes or past the end of V memory, and a server block outside I, Q, V and
// M bytes and data blocks.
TEST_F(EthernetWizard, TransferAddressesChecked)
{
    Start();
    int vmem = 0;
    ASSERT_EQ(DEV_GetVMemBytes(vmem), 0);
    // The cases below need room: 212 bytes from VB0 reach VB211, and the block 20 bytes before the
    // end must start well above 0.
    ASSERT_GT(vmem, 300);
    RunConnectionDialog(
        [&](QWidget* d)
        {
            TypeIn(d, Props::IDC_SERVER_ADDRESS, QStringLiteral("192.168.1.30"));
            OnDialog(
                [&](QWidget* t)
                {
                    ShowAndActivate(t);
                    NewTransfer(t);
                    // The end address is start plus length minus 1: 8 bytes from VB100 end at
                    // VB107, and 10 bytes from DB1.DBB5 at DB1.DBB14. A bare number is taken as a
                    // V byte, and blanks and small letters are tidied. Length 0 becomes 1, so
                    // start and end are equal; 300 becomes 212, so IB2 ends at IB213.
                    const struct
                    {
                        const char* length;
                        const char* local;
                        const char* remote;
                        const char* lengthShown;
                        const char* localShown;
                        const char* localEnd;
                        const char* remoteShown;
                        const char* remoteEnd;
                    } cases[] = {
                        {"8", "100", "MB10", "8", "VB100", "VB107", "MB10", "MB17"},
                        {"10", " vb20 ", "db1.dbb5", "10", "VB20", "VB29", "DB1.DBB5", "DB1.DBB14"},
                        {"0", "VB0", "7", "1", "VB0", "VB0", "VB7", "VB7"},
                        {"300", "VB0", "IB2", "212", "VB0", "VB211", "IB2", "IB213"},
                    };
                    for (const auto& c : cases)
                    {
                        TypeTransfer(t, false, c.length, c.local, c.remote);
                        EXPECT_EQ(Text(t, Transfers::IDC_LENGTH), c.lengthShown) << c.local;
                        EXPECT_EQ(Text(t, Transfers::IDC_LOCAL), c.localShown) << c.local;
                        EXPECT_EQ(Text(t, Transfers::IDC_LOCAL_END), c.localEnd) << c.local;
                        EXPECT_EQ(Text(t, Transfers::IDC_REMOTE), c.remoteShown) << c.remote;
                        EXPECT_EQ(Text(t, Transfers::IDC_REMOTE_END), c.remoteEnd) << c.remote;
                    }
                    // The last start address for a block of 20 bytes. With 1000 bytes of V memory
                    // it would be VB980, where 20 bytes end at VB999, the last byte, and 21 bytes
                    // would need VB1000.
                    const std::string lastStart = "VB" + std::to_string(vmem - 20);
                    // This message contains the number of the last V byte, so it has to be
                    // formatted with the controller's own size, less one because bytes count from
                    // 0.
                    const CString pastV = [&]
                    {
                        CString text;
                        text.Format(PdLoadText(14777).GetString(), vmem - 1);
                        return text;
                    }();
                    const CString wrongArea(EXString(static_cast<int>(0xA000070Cu)));
                    // Each row has one bad field and a good value in the other, so the message and
                    // the focus can come only from that field. A local M byte, a V word, an analog
                    // input word and a special memory byte are of the wrong kind; the 21-byte
                    // block is of the right kind but runs one byte past the end.
                    const struct
                    {
                        const char* length;
                        std::string local;
                        const char* remote;
                        CString message;
                        int field;
                    } refused[] = {
                        {"8", "MB10", "VB0", wrongArea, Transfers::IDC_LOCAL},
                        {"8", "VW10", "VB0", wrongArea, Transfers::IDC_LOCAL},
                        {"21", lastStart, "VB0", pastV, Transfers::IDC_LOCAL},
                        {"8", "VB0", "AIW0", wrongArea, Transfers::IDC_REMOTE},
                        {"8", "VB0", "SMB0", wrongArea, Transfers::IDC_REMOTE},
                    };
                    for (const auto& r : refused)
                    {
                        TypeTransfer(t, false, r.length, r.local.c_str(), r.remote);
                        // A block that is refused shows no end address. The field is already blank
                        // before OK is pressed, because leaving the address field works it out.
                        EXPECT_EQ(Text(t, r.field == Transfers::IDC_LOCAL ? Transfers::IDC_LOCAL_END
                                                                          : Transfers::IDC_REMOTE_END),
                                  "")
                            << r.local << " " << r.remote;
                        m_boxes.clear();
                        m_answers.push_back(IDOK);
                        Click(t, IDOK);
                        EXPECT_EQ(OneBox(), std::string(r.message.GetString())) << r.local << " " << r.remote;
                        EXPECT_TRUE(t->isVisible());
                        EXPECT_TRUE(EthChild<QLineEdit>(t, r.field)->hasFocus()) << r.local << " " << r.remote;
                    }
                    // The last 20 bytes of V memory pass; the spin will not make the block longer.
                    TypeTransfer(t, false, "20", lastStart.c_str(), "VB0");
                    EXPECT_EQ(Text(t, Transfers::IDC_LOCAL_END), "VB" + std::to_string(vmem - 1));
                    // One more byte would pass the end of V memory, so the arrow leaves the length
                    // at 20, although the general limit is 212.
                    QTest::mouseClick(EthChild<QWidget>(t, Transfers::IDC_LENGTH_SPIN)
                                          ->findChild<QAbstractButton*>(QStringLiteral("up")),
                                      Qt::LeftButton);
                    EXPECT_EQ(Text(t, Transfers::IDC_LENGTH), "20");
                    m_boxes.clear();
                    Click(t, IDOK);
                    EXPECT_TRUE(m_boxes.empty());
                    return DialogResult(t);
                });
            Click(d, Props::IDC_TRANSFERS);
        });
}

// The transfer dialog without transfers, the questions before a transfer is added or deleted,
// the texts of the dialog, and the end of the list at 32 transfers; driven from the keyboard.
TEST_F(EthernetWizard, TransferListStates)
{
    Start();
    RunConnectionDialog(
        [&](QWidget* d)
        {
            TypeIn(d, Props::IDC_SERVER_ADDRESS, QStringLiteral("192.168.1.30"));
            OnDialog(
                [&](QWidget* t)
                {
                    ShowAndActivate(t);
                    EXPECT_EQ(t->windowTitle(), ZelQString(PdLoadText(14646)));
                    auto title = [t] { return EthChild<QGroupBox>(t, Transfers::IDC_GROUP)->title().toStdString(); };
                    auto button = [t](int id) { return EthChild<QPushButton>(t, id); };
                    // The state of an empty list, checked three times: when the dialog opens,
                    // after No to the first question, and after the only transfer is deleted.
                    // Fields are hidden and the two buttons disabled, and the Next button bears
                    // the text for adding.
                    auto none = [&]
                    {
                        EXPECT_EQ(title(), std::string(PdLoadText(12817).GetString()));
                        EXPECT_TRUE(EthChild<QWidget>(t, Transfers::IDC_LENGTH)->isHidden());
                        EXPECT_TRUE(EthChild<QWidget>(t, Transfers::IDC_NAME)->isHidden());
                        EXPECT_FALSE(button(Transfers::IDC_DELETE)->isEnabled());
                        EXPECT_FALSE(button(Transfers::IDC_PREVIOUS)->isEnabled());
                        EXPECT_EQ(button(Transfers::IDC_NEXT)->text(), ZelQString(PdLoadText(12819)));
                    };
                    none();
                    // No to the question adds nothing.
                    m_boxes.clear();
                    m_answers.push_back(IDNO);
                    // Space presses a focused push button, so this takes the keyboard route to the
                    // same question that NewTransfer answers after a mouse click.
                    button(Transfers::IDC_NEXT)->setFocus();
                    QTest::keyClick(button(Transfers::IDC_NEXT), Qt::Key_Space);
                    EXPECT_EQ(OneBox(), std::string(PdLoadText(14261).GetString()));
                    none();
                    m_answers.push_back(IDYES);
                    QTest::keyClick(button(Transfers::IDC_NEXT), Qt::Key_Space);
                    // The title counts transfers from 0 but gives the full number behind it: the
                    // only transfer is "0 of 1" and the last of 32 is "31 of 32".
                    EXPECT_EQ(title(), "Data transfer 0 of 1");
                    EXPECT_FALSE(EthChild<QWidget>(t, Transfers::IDC_LENGTH)->isHidden());
                    CString server;
                    // The address typed in the connections dialog must arrive in this dialog,
                    // although that connection has not been stored yet.
                    server.Format(PdLoadText(14636).GetString(), "192.168.1.30");
                    EXPECT_EQ(EthChild<QLabel>(t, Transfers::IDC_SERVER_TEXT)->text(), ZelQString(server));
                    EXPECT_EQ(Text(t, Transfers::IDC_NAME), "Xfr0_0_1");
                    // Delete asks; No keeps the transfer, Yes returns to the empty list.
                    m_boxes.clear();
                    m_answers.push_back(IDNO);
                    Click(t, Transfers::IDC_DELETE);
                    EXPECT_EQ(OneBox(), std::string(PdLoadText(14732).GetString()));
                    EXPECT_EQ(title(), "Data transfer 0 of 1");
                    m_answers.push_back(IDYES);
                    Click(t, Transfers::IDC_DELETE);
                    none();
                    // 32 transfers, each named afresh; at the 32nd the button goes no further.
                    for (int i = 0; i < 32; ++i)
                    {
                        // Each New transfer also leaves the one before, which therefore has to be
                        // complete. One byte each from VB2000 to VB2031 keeps the local blocks
                        // from overlapping.
                        NewTransfer(t);
                        TypeTransfer(t, false, "1", ("VB" + std::to_string(2000 + i)).c_str(), "VB0");
                    }
                    EXPECT_EQ(title(), "Data transfer 31 of 32");
                    EXPECT_EQ(button(Transfers::IDC_NEXT)->text(), ZelQString(PdLoadText(12820)));
                    EXPECT_FALSE(button(Transfers::IDC_NEXT)->isEnabled());
                    // Back to the first and forward to the last again: nothing is asked on the way.
                    m_boxes.clear();
                    Click(t, Transfers::IDC_PREVIOUS);
                    EXPECT_EQ(title(), "Data transfer 30 of 32");
                    // With the list full, the button keeps the text for stepping forward on
                    // transfer 30 too, where it is enabled again and leads to transfer 31 without
                    // asking to add one.
                    EXPECT_EQ(button(Transfers::IDC_NEXT)->text(), ZelQString(PdLoadText(12820)));
                    Click(t, Transfers::IDC_NEXT);
                    EXPECT_EQ(title(), "Data transfer 31 of 32");
                    EXPECT_TRUE(m_boxes.empty());
                    // Deleting the last of two names a new one so that it meets no other.
                    for (int i = 0; i < 30; ++i)
                    {
                        // Each deletion asks and needs its own Yes. Thirty deletions from the end
                        // of 32 leave two, with the second one shown.
                        m_answers.push_back(IDYES);
                        Click(t, Transfers::IDC_DELETE);
                    }
                    EXPECT_EQ(title(), "Data transfer 1 of 2");
                    // This Yes is for the Delete two lines below; stepping back with Previous asks
                    // nothing and so does not use it up.
                    m_answers.push_back(IDYES);
                    Click(t, Transfers::IDC_PREVIOUS);
                    Click(t, Transfers::IDC_DELETE);
                    EXPECT_EQ(title(), "Data transfer 0 of 1");
                    // The transfer left over was the second and keeps its name. A number taken
                    // from the new count of two could give that same name again, so the new
                    // transfer must be named with regard to those still there.
                    const std::string kept = Text(t, Transfers::IDC_NAME);
                    NewTransfer(t);
                    EXPECT_NE(Text(t, Transfers::IDC_NAME), kept);
                    Click(t, IDCANCEL);
                    return DialogResult(t);
                });
            Click(d, Props::IDC_TRANSFERS);
        });
}

// The connection dialog's checks when a connection is left: a client needs a transfer (14717)
// and a server in the module's own network when the module has no gateway; the remote TSAP is
// two hexadecimal bytes whose first is 02, 03 or 10 to FE.
TEST_F(EthernetWizard, ConnectionChecks)
{
    Start();
    RunConnectionDialog(
        [&](QWidget* d)
        {
            EXPECT_EQ(d->windowTitle(), ZelQString(PdLoadText(14634)));
            TypeIn(d, Props::IDC_SERVER_ADDRESS, QStringLiteral("192.168.1.30"));
            m_boxes.clear();
            m_answers.push_back(IDOK);
            // Next is refused while the client has no transfer, and the title must still show
            // connection 0. Connections are numbered from 0 in the title, as transfers are.
            Click(d, Props::IDC_NEXT);
            EXPECT_EQ(OneBox(), std::string(PdLoadText(14717).GetString()));
            EXPECT_EQ(EthChild<QGroupBox>(d, Props::IDC_GROUP)->title().toStdString(), "Connection 0 of 3");
            OnDialog(
                [&](QWidget* t)
                {
                    ShowAndActivate(t);
                    NewTransfer(t);
                    TypeTransfer(t, false, "8", "VB1000", "VB0");
                    Click(t, IDOK);
                    return DialogResult(t);
                });
            Click(d, Props::IDC_TRANSFERS);
            ShowAndActivate(d);
            for (const char* server : {"10.0.0.1", "192.168.2.5", "192.168.1.0", "192.168.1"})
            {
                TypeIn(d, Props::IDC_SERVER_ADDRESS, QString::fromLatin1(server));
                m_boxes.clear();
                m_answers.push_back(IDOK);
                Click(d, Props::IDC_NEXT);
                EXPECT_EQ(OneBox(), std::string(PdLoadText(15614).GetString())) << server;
                EXPECT_TRUE(EthChild<QLineEdit>(d, Props::IDC_SERVER_ADDRESS)->hasFocus()) << server;
            }
            // A good address again, so that the TSAP is the only thing left to refuse in the next
            // loop.
            TypeIn(d, Props::IDC_SERVER_ADDRESS, QStringLiteral("192.168.1.30"));
            // First bytes next to the allowed ones: 01 is below 02, 0F lies between 03 and 10, and
            // FF is above FE. The others break the form: one digit in front of the dot, a dash in
            // its place, and no text at all.
            for (const char* tsap : {"01.00", "0F.00", "FF.00", "1.02", "10-00", ""})
            {
                TypeIn(d, Props::IDC_REMOTE_TSAP, QString::fromLatin1(tsap));
                m_boxes.clear();
                m_answers.push_back(IDOK);
                Click(d, Props::IDC_NEXT);
                EXPECT_EQ(OneBox(), std::string(PdLoadText(14765).GetString())) << tsap;
                EXPECT_TRUE(EthChild<QLineEdit>(d, Props::IDC_REMOTE_TSAP)->hasFocus()) << tsap;
            }
            // One value from each allowed group, with FE as the upper end. Each must let Next
            // through to connection 1, and Previous then returns to connection 0 for the next
            // value.
            for (const char* tsap : {"FE.FF", "03.01", "10.02"})
            {
                TypeIn(d, Props::IDC_REMOTE_TSAP, QString::fromLatin1(tsap));
                m_boxes.clear();
                Click(d, Props::IDC_NEXT);
                EXPECT_TRUE(m_boxes.empty()) << tsap;
                EXPECT_EQ(EthChild<QGroupBox>(d, Props::IDC_GROUP)->title().toStdString(), "Connection 1 of 3") << tsap;
                // A server that accepts every client can be left without a transfer.
                if (!IsCheckedBox(d, Props::IDC_SERVER))
                {
                    // Connection 1 must itself be in order before Previous can leave it. This
                    // happens only the first time round: accept-all is a toggle, and a second
                    // click would take it off again.
                    Click(d, Props::IDC_SERVER);
                    Click(d, Props::IDC_ACCEPT_ALL);
                }
                Click(d, Props::IDC_PREVIOUS);
            }
            // The third client, never given a transfer, keeps the dialog from closing.
            m_boxes.clear();
            m_answers.push_back(IDOK);
            Click(d, IDOK);
            // Connection 0 is the one shown and has its transfer, so OK finds the fault in a
            // connection that is not on screen. The message differs from the one given for the
            // connection shown.
            EXPECT_EQ(OneBox(), std::string(PdLoadText(14755).GetString()));
            EXPECT_TRUE(d->isVisible());
        },
        "3");
}

// Every page and both dialogs, as committed: a person looks at them for clipped texts and
// overlapping controls.
TEST_F(EthernetWizard, EveryPageAsCommitted)
{
    Start();
    // Names of differing pictures are collected and reported at the very end, so one run covers
    // all windows and not just the first that changed.
    std::vector<std::string> failures;
    // At the size the program opens each window.
    auto shoot = [&failures](QWidget* dialog, const std::string& name)
    {
        // Lets pending layout and paint events finish before the picture is taken.
        QApplication::processEvents();
        if (!sheetstest::MatchesGolden(dialog->grab().toImage(), name))
            failures.push_back(name);
    };
    EXPECT_EQ(Run(
                  [&](QWidget* dialog)
                  {
                      for (UINT page : {612u, 392u, 613u, 614u})
                      {
                          ASSERT_EQ(ActiveTemplate(dialog), page);
                          shoot(dialog, "ethernet-page-" + std::to_string(page));
                          EXPECT_TRUE(headerpicture::PageShows(dialog, 3777, 620)) << page;
                          // Typing comes after the picture, so the golden image shows the page as
                          // it first opens. The address is needed only to get past the page.
                          if (page == 613u)
                              Type(dialog, CEMQ4WizModuleAddress::IDC_IP, "192.168.1.10");
                          if (page == 614u)
                              Type(dialog, CEMQ4WizNumConnections::IDC_COUNT, "1");
                          // Next is held back on page 614, because it opens the connections
                          // dialog, whose script is queued only after the loop.
                          if (page != 614u)
                              Next(dialog);
                      }
                      OnDialog(
                          [&](QWidget* d)
                          {
                              ShowAndActivate(d);
                              shoot(d, "ethernet-connection-616");
                              Click(d, Props::IDC_SERVER);
                              shoot(d, "ethernet-connection-616-server");
                              Click(d, Props::IDC_CLIENT);
                              TypeIn(d, Props::IDC_SERVER_ADDRESS, QStringLiteral("192.168.1.30"));
                              OnDialog(
                                  [&](QWidget* t)
                                  {
                                      ShowAndActivate(t);
                                      // The dialog is taken in three states: the empty list, a new
                                      // transfer, which reads, and the same one switched to write.
                                      shoot(t, "ethernet-transfer-615-none");
                                      NewTransfer(t);
                                      shoot(t, "ethernet-transfer-615");
                                      Click(t, Transfers::IDC_WRITE);
                                      shoot(t, "ethernet-transfer-615-write");
                                      TypeTransfer(t, false, "8", "VB1000", "VB0");
                                      Click(t, IDOK);
                                      return DialogResult(t);
                                  });
                              Click(d, Props::IDC_TRANSFERS);
                              Click(d, IDOK);
                              return DialogResult(d);
                          });
                      Next(dialog);
                      for (UINT page : {619u, 500u, 523u})
                      {
                          ASSERT_EQ(ActiveTemplate(dialog), page);
                          shoot(dialog, "ethernet-page-" + std::to_string(page));
                          if (page != 523u)
                              Next(dialog);
                      }
                      // This run must finish and not cancel: pages 557 and 558, taken in the
                      // second run, appear only when the project has a module.
                      m_answers.push_back(IDYES);
                      Click(dialog, ID_WIZFINISH);
                  }),
              ID_WIZFINISH);
    ASSERT_EQ(ModuleCount(), 1);
    EXPECT_EQ(Run(
                  [&](QWidget* dialog)
                  {
                      Next(dialog);
                      shoot(dialog, "ethernet-page-557");
                      EXPECT_TRUE(headerpicture::PageShows(dialog, 3777, 620)) << 557;
                      Next(dialog);
                      shoot(dialog, "ethernet-page-558");
                      EXPECT_TRUE(headerpicture::PageShows(dialog, 3777, 620)) << 558;
                      m_answers.push_back(IDYES);
                      Click(dialog, IDCANCEL);
                  }),
              IDCANCEL);
    EXPECT_TRUE(failures.empty()) << failures.size() << " pages differ, first "
                                  << (failures.empty() ? "" : failures[0]);
}

// The browse buttons of the connections dialog follow the layout (the server's address for a
// client, the accepted client's for a server) and the accept-all rule, with the text and the
// address beside them.
TEST_F(EthernetWizard, BrowseButtonsFollowLayout)
{
    Start();
    RunConnectionDialog(
        [&](QWidget* d)
        {
            auto* clientBrowse = EthChild<QPushButton>(d, Props::IDC_BROWSE_CLIENT);
            auto* serverBrowse = EthChild<QPushButton>(d, Props::IDC_BROWSE_SERVER);
            ASSERT_NE(clientBrowse, nullptr);
            ASSERT_NE(serverBrowse, nullptr);
            EXPECT_FALSE(clientBrowse->icon().isNull()) << "the address book picture";
            // isVisibleTo asks whether the control would show with the dialog, so the answer
            // reflects the layout's own choice.
            auto shown = [d](int id) { return EthChild<QWidget>(d, id)->isVisibleTo(d); };
            auto enabled = [d](int id) { return EthChild<QWidget>(d, id)->isEnabled(); };
            // One click and the state expected after it. The enabled flags are compared only for
            // controls that are shown; for a hidden group the value in the table has no effect.
            struct Step
            {
                int click; // 0: as the dialog opens
                bool clientShown, clientEnabled, serverShown, serverEnabled;
                const char* what;
            };
            // The steps form a chain in which each starts from the state the last one left, so
            // their order matters. Accept-all is a toggle: its first click greys the client's
            // address, label and browse button, and its second frees them again.
            const Step steps[] = {
                {0, false, true, true, true, "a new connection is a client"},
                {Props::IDC_SERVER, true, true, false, true, "a server accepting one client"},
                {Props::IDC_ACCEPT_ALL, true, false, false, true, "a server accepting every client"},
                {Props::IDC_ACCEPT_ALL, true, true, false, true, "one client again"},
                {Props::IDC_CLIENT, false, true, true, true, "back to a client"},
                {Props::IDC_SERVER, true, true, false, true, "a server again"},
            };
            for (const Step& step : steps)
            {
                if (step.click)
                    Click(d, step.click);
                EXPECT_EQ(shown(Props::IDC_BROWSE_CLIENT), step.clientShown) << step.what;
                EXPECT_EQ(shown(Props::IDC_CLIENT_ADDRESS), step.clientShown) << step.what;
                EXPECT_EQ(shown(Props::IDC_BROWSE_SERVER), step.serverShown) << step.what;
                EXPECT_EQ(shown(Props::IDC_SERVER_ADDRESS), step.serverShown) << step.what;
                if (step.clientShown)
                {
                    EXPECT_EQ(enabled(Props::IDC_BROWSE_CLIENT), step.clientEnabled) << step.what;
                    EXPECT_EQ(enabled(Props::IDC_CLIENT_ADDRESS), step.clientEnabled) << step.what;
                    EXPECT_EQ(enabled(Props::IDC_CLIENT_LABEL), step.clientEnabled) << step.what;
                }
                if (step.serverShown)
                {
                    EXPECT_EQ(enabled(Props::IDC_BROWSE_SERVER), step.serverEnabled) << step.what;
                }
            }
            // Ticking accept-all drops the one client typed before.
            ASSERT_FALSE(IsCheckedBox(d, Props::IDC_ACCEPT_ALL));
            // The last step left a server that accepts one client, so its address field can be
            // typed in. Ticking the box must empty the field, not only disable it.
            TypeIn(d, Props::IDC_CLIENT_ADDRESS, QStringLiteral("192.168.1.20"));
            Click(d, Props::IDC_ACCEPT_ALL);
            EXPECT_EQ(Text(d, Props::IDC_CLIENT_ADDRESS), "");
        });
}

// Each layout empties what it hides: a server keeps no server address or name; a client keeps
// no accepted client and no operator panel, and gets a name again. One server connection at
// most serves the operator panel, and its local TSAP begins with 02.
TEST_F(EthernetWizard, LayoutsEmptyWhatTheyHide)
{
    Start();
    RunConnectionDialog(
        [&](QWidget* d)
        {
            auto enabled = [d](int id) { return EthChild<QWidget>(d, id)->isEnabled(); };
            ASSERT_FALSE(Text(d, Props::IDC_NAME).empty()) << "a new client has a name";
            TypeIn(d, Props::IDC_SERVER_ADDRESS, QStringLiteral("192.168.1.30"));
            Click(d, Props::IDC_SERVER);
            EXPECT_EQ(Text(d, Props::IDC_SERVER_ADDRESS), "");
            EXPECT_EQ(Text(d, Props::IDC_NAME), "");
            // The first part of the local TSAP follows the connection: 10 for connection 0 and 11
            // for connection 1 further down. Serving the operator panel replaces it with 02, and
            // turning connection 0 into a client brings 10 back.
            EXPECT_EQ(Text(d, Props::IDC_LOCAL_TSAP).substr(0, 2), "10");
            Click(d, Props::IDC_PANEL);
            EXPECT_EQ(Text(d, Props::IDC_LOCAL_TSAP).substr(0, 2), "02") << "the panel's connection";
            // Without accept-all the server names its one client, which Next needs here and which
            // must still be there when the script returns to connection 0.
            TypeIn(d, Props::IDC_CLIENT_ADDRESS, QStringLiteral("192.168.1.20"));
            Click(d, Props::IDC_NEXT);
            Click(d, Props::IDC_SERVER);
            EXPECT_FALSE(enabled(Props::IDC_PANEL)) << "connection 0 serves the panel already";
            EXPECT_FALSE(IsCheckedBox(d, Props::IDC_PANEL));
            EXPECT_EQ(Text(d, Props::IDC_LOCAL_TSAP).substr(0, 2), "11");
            // Puts connection 1 in order so that Previous can leave it, as it has no client
            // address of its own.
            Click(d, Props::IDC_ACCEPT_ALL);
            Click(d, Props::IDC_PREVIOUS);
            EXPECT_TRUE(IsCheckedBox(d, Props::IDC_PANEL));
            EXPECT_TRUE(enabled(Props::IDC_PANEL)) << "the connection that serves the panel may keep it";
            EXPECT_EQ(Text(d, Props::IDC_CLIENT_ADDRESS), "192.168.1.20");
            // Switching connection 0 to a client must undo what only a server has: the panel box
            // and the client address are cleared, the local TSAP starts with 10 again and a name
            // is given.
            Click(d, Props::IDC_CLIENT);
            EXPECT_FALSE(IsCheckedBox(d, Props::IDC_PANEL));
            EXPECT_EQ(Text(d, Props::IDC_CLIENT_ADDRESS), "");
            EXPECT_FALSE(Text(d, Props::IDC_NAME).empty()) << "the client is named again";
            EXPECT_EQ(Text(d, Props::IDC_LOCAL_TSAP).substr(0, 2), "10");
        },
        "2");
}

// Browse opens the program's IP address browser over the IP address book: the station chosen
// fills the address beside the button, Cancel leaves what was typed, and the program's
// declaration of the book holds the stations the browser left in the settings.
TEST_F(EthernetWizard, BrowseFillsAddressFromBook)
{
    Start();
    // Both stations are stored before the wizard starts, so the browser has them to list when it
    // opens.
    StoreInBook("Listing0", 0xC0A8014DUL, "Press line"); // 192.168.1.77
    StoreInBook("Listing1", 0x0A000007UL, "Packer");     // 10.0.0.7
    CRegDeclKey* book = GetLocalMachineRegistryObject()->m_Common.m_General.GetChildKey("IPAddressList");
    ASSERT_NE(book, nullptr);
    BookBrowser browser;
    // The program keeps using the address of this local object for its dialogs from here on, so
    // the standard dialogs are installed again after the run and before the object goes out of
    // scope.
    COM_SetCommDialogs(&browser);
    RunConnectionDialog(
        [&](QWidget* d)
        {
            TypeIn(d, Props::IDC_SERVER_ADDRESS, QStringLiteral("10.1.1.1"));
            // One browser script is queued for each click on a browse button, directly before it.
            // The first cancels, so the typed address must survive.
            OnBrowser(nullptr);
            Click(d, Props::IDC_BROWSE_SERVER);
            EXPECT_EQ(Text(d, Props::IDC_SERVER_ADDRESS), "10.1.1.1") << "Cancel in the browser";
            OnBrowser("192.168.1.77");
            Click(d, Props::IDC_BROWSE_SERVER);
            EXPECT_EQ(Text(d, Props::IDC_SERVER_ADDRESS), "192.168.1.77");
            EXPECT_EQ(Text(d, Props::IDC_CLIENT_ADDRESS), "") << "the other address is left alone";
            // Looked up only after the browser has run, because the declaration is expected to be
            // filled from the settings by the browsing itself.
            auto* listing = book->GetChild("Listing1");
            EXPECT_TRUE(listing && listing->IsKey()) << "the book's declaration is built again from the settings";
            // Changes to the server layout, which is the one that shows the browse button beside
            // the client's address.
            Click(d, Props::IDC_SERVER);
            OnBrowser("10.0.0.7");
            Click(d, Props::IDC_BROWSE_CLIENT);
            EXPECT_EQ(Text(d, Props::IDC_CLIENT_ADDRESS), "10.0.0.7");
        });
    PdInstallCommDialogs();
    // One cancelled and two confirmed calls, so each click on a browse button went through the
    // installed browser exactly once.
    EXPECT_EQ(browser.Calls(), 3);
}

} // namespace
