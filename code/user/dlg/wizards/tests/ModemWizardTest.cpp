// The modem module wizard as the program runs it: walked page by page with keys and clicks
// (a password, messaging to two numbers with a PLC data tag, a peer-to-peer transfer, callback
// to a listed number), finished through the executive's store, compiled, edited in place,
// deleted, refused on bad input, and cancelled from every page without a trace.
#include "HeaderPicture.h"
#include "TransferPictureCheck.h"
#include <shelltest/WizardWalkFixture.h>

#include <Wizards/ModemWizard.h>

#include <Execgate/ExecWiz.h>
#include <Ifaceset/sysblock/EXSBData.h>
#include <Regcommon/CRegDeclKey.h>

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTreeWidget>

#include <vector>

namespace
{

// The tool id handed to Run and RunWizard for the module branch; the remote modem tests use 7008,
// which opens the same sheet class on its other branch.
constexpr Pd_IDType kModemModule = 7002;

using Password = CModemModulePassword;
using Paging = CModemModulePaging;
using Callback = CModemModuleCallback;
using Alpha = CPagingAlphaMessages;
using Peer = CPagingPeerMessages;
using Numbers = CPagingNumbers;

// Common base of the tests here. Dialogs are modal, so a script for one is queued with OnDialog
// before the click that opens it; the front of m_dialogs goes to the next dialog that opens, and
// m_answers feeds the message boxes. Scripts may queue further scripts for dialogs of their own.
// Checks read either the open sheet's working configuration through Sheet or the stored one
// through the WIZ_ calls.
class ModemWizard : public wizardwalk::WizardWalk
{
protected:
    // Replaces the base Start for tests of this class and calls it in the middle: the earlier
    // listings have to go before it and the CPU can be set only after it. Tests call it first,
    // before they seed the phone book, or the seeded entries would meet a start that has not
    // happened yet.
    void Start()
    {
        ForgetEarlierListings();
        ShellFrame::Start();
        ASSERT_EQ(PRJ_SetDeviceIDs("CPU M3P", "02.01"), 0);
        ASSERT_EQ(PRJ_SetDeviceIDs("CPU M4X", "02.01"), 0);
        EXSBData block;
        ASSERT_EQ(PRJ_GetSystemBlockData(block), 0);
        ASSERT_GT(block.GetEMConfiguration().GetSupportedCount(), 1);
    }
    // The machine's settings are declared once for the process, while each test has a settings
    // folder of its own: the listings an earlier test added to the phone book's declaration are
    // dropped before the program starts, as a program started anew would not know them (its
    // start writes the machine's settings as it holds them).
    static void ForgetEarlierListings()
    {
        CRegDeclKey* book = EXPagingPhoneNumber::GetPhoneBookKey();
        if (book == nullptr)
            return;
        // Collects first and removes afterwards, because removal changes the array being walked.
        // With Listing0 and Listing1 at 0 and 1, removing the first inside the loop would move the
        // second to 0 while the index goes on to 1, and it would be missed.
        std::vector<CRegDeclObject*> listings;
        const CRegDeclObjectArray& children = book->GetChildren();
        // Find returning 0 means the name begins with "Listing", whatever number follows. Values
        // and keys with other names stay declared.
        for (int i = 0; i < children.GetSize(); ++i)
            if (CRegDeclObject* child = children.GetAt(i); child->IsKey() && child->GetName().Find("Listing") == 0)
                listings.push_back(child);
        for (CRegDeclObject* listing : listings)
            book->RemoveChild(listing, FALSE);
    }
    // Gives the live wizard sheet, so its m_Config shows what the pages have taken over so far,
    // before anything is stored. It takes the wizard's own widget; the setup sheets opened from it
    // go through SheetOf instead. It uses EXPECT because a fatal assertion cannot stand in a
    // function that returns a value.
    static CModemWizardDlg& Sheet(QWidget* dialog)
    {
        auto* sheet = dynamic_cast<CModemWizardDlg*>(CWnd::FromWidget(dialog));
        EXPECT_NE(sheet, nullptr);
        return *sheet;
    }
    int ModuleCount()
    {
        // Starts at -1 so that a failing call cannot pass for a project without modules.
        int count = -1;
        EXPECT_EQ(WIZ_GetCountModemModuleConfigs(&count), 0);
        return count;
    }
    // A phone-book entry as another program (or an earlier run) left it.
    static void AddToPhoneBook(LONG category, const char* number, const char* description)
    {
        EXPagingPhoneNumber entry;
        entry.m_nCategory = category;
        // The category decides which setup offers the entry: 3 messaging, 4 peer-to-peer, 2
        // callback. Of these, 4 alone gets protocol 6. WriteToRegistry reports success with 1, not
        // 0 as the project and wizard calls do.
        entry.m_nProtocol = category == 4 ? 6 : 2;
        entry.m_strPhoneNumber = number;
        entry.m_strDescription = description;
        entry.m_strFormat = "7E1";
        ASSERT_EQ(entry.WriteToRegistry(), 1);
    }
    // Adds the script at the end of the queue, so scripts have to be queued in the order in which
    // their dialogs open. Its return value is the dialog's result code.
    void OnDialog(std::function<int(QWidget*)> script) { m_dialogs.push_back(std::move(script)); }
    // Any outcome but Accepted counts as IDCANCEL. The cast is not checked at run time, so the
    // widget has to be a QDialog.
    static int DialogResult(QWidget* d)
    {
        return static_cast<QDialog*>(d)->result() == QDialog::Accepted ? IDOK : IDCANCEL;
    }
    // Replaces the whole text of a field below any root, which is what the setup dialogs need; the
    // fixture's Type works on the wizard and its current page. An empty text leaves the field
    // empty. A failed assertion ends this helper alone, and the calling script goes on with the
    // failure recorded.
    static void TypeIn(QWidget* root, int id, const QString& text)
    {
        QLineEdit* edit = Child<QLineEdit>(root, id);
        ASSERT_NE(edit, nullptr) << id;
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
        // Leaving the field lets the dialog bring the input into its final form, which callers
        // read right afterwards: "100" typed as a local address has become "VW100" by the time
        // this returns.
        QTest::keyClick(edit, Qt::Key_Tab);
    }
    // The tab of a plain sheet, clicked.
    static void ClickTab(QWidget* d, int index)
    {
        QTabBar* tabs = SheetOf(d).GetTabControl();
        ASSERT_NE(tabs, nullptr);
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
        // After this the active page is another one, so callers fetch GetActivePage again; a page
        // widget taken earlier still belongs to the old tab.
        ASSERT_EQ(tabs->currentIndex(), index);
    }
    // The row of a list box with that text, clicked.
    static void ClickRow(QWidget* root, int id, const QString& text)
    {
        auto* list = Child<QListWidget>(root, id);
        ASSERT_NE(list, nullptr) << id;
        // Matches by the beginning of the row and takes the first hit, so the text must be long
        // enough to tell the rows apart.
        const QList<QListWidgetItem*> items = list->findItems(text, Qt::MatchStartsWith);
        ASSERT_FALSE(items.isEmpty()) << text.toStdString();
        // A row scrolled out of view has its rectangle outside the viewport, where the click would
        // miss it.
        list->scrollToItem(items[0]);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(items[0]).center());
        ASSERT_TRUE(items[0]->isSelected());
    }
    static QStringList Rows(QWidget* root, int id)
    {
        // The result is empty both for an empty list and for a missing one, so comparing it with
        // expected rows fails without a null access when the control is gone.
        QStringList rows;
        if (auto* list = Child<QListWidget>(root, id))
        {
            for (int i = 0; i < list->count(); ++i)
                rows << list->item(i)->text();
        }
        return rows;
    }

    // The messaging setup: one message with a PLC data tag, two numbers.
    void QueueMessaging()
    {
        // Queues the steps and returns; they run when the setup button is clicked. The script
        // expects a phone book filled by SeedPhoneBook and a module without messages, because it
        // checks that the text field is still disabled and that exactly two numbers are offered.
        OnDialog(
            [this](QWidget* d)
            {
                ShowAndActivate(d);
                QWidget* page = SheetOf(d).GetActivePage()->GetWidget();
                EXPECT_FALSE(Child<QWidget>(page, Alpha::IDC_TEXT)->isEnabled()) << "no message yet";
                Click(page, Alpha::IDC_NEW);
                // New starts a message with the default text of string 12985, which TypeIn then
                // replaces as a whole.
                EXPECT_EQ(Child<QLineEdit>(page, Alpha::IDC_TEXT)->text().toStdString(), TextOf(12985));
                TypeIn(page, Alpha::IDC_TEXT, QStringLiteral("Tank level "));
                TypeIn(page, Alpha::IDC_NAME, QStringLiteral("TankAlarm"));
                auto* text = Child<QLineEdit>(page, Alpha::IDC_TEXT);
                // Typing the name took the focus away from the text. The tag is inserted at the
                // text's cursor, so focus and cursor are put back at its end, position 11 after
                // "Tank level ".
                text->setFocus();
                text->setCursorPosition(text->text().size());
                // A script within a script: the insert dialog opens while the messaging setup is
                // still open, and this one is next in the queue when Insert is clicked.
                OnDialog(
                    [](QWidget* t)
                    {
                        ShowAndActivate(t);
                        // Typed in lower case on purpose; the finished tag must carry VW100.
                        TypeIn(t, CInsertData::IDC_ADDRESS, QStringLiteral("vw100"));
                        auto* left = Child<QLineEdit>(t, CInsertData::IDC_LEFT);
                        EXPECT_TRUE(left->isEnabled());
                        TypeIn(t, CInsertData::IDC_LEFT, QStringLiteral("3"));
                        TypeIn(t, CInsertData::IDC_RIGHT, QStringLiteral("1"));
                        // Three digits left and one right preview as 123.1, standing in the
                        // surrounding text. The same choice gives 3.1 in the tag %VW100:3.1i%,
                        // where i is the signed format.
                        EXPECT_EQ(Child<QLineEdit>(t, CInsertData::IDC_PREVIEW)->text().toStdString(),
                                  "Tank level  123.1 ");
                        Click(t, IDOK);
                        return DialogResult(t);
                    });
                Click(page, Alpha::IDC_INSERT);
                EXPECT_EQ(text->text().toStdString(), "Tank level %VW100:3.1i% ");
                Click(page, Alpha::IDC_SAVE);
                auto* list = Child<QTreeWidget>(page, Alpha::IDC_LIST);
                EXPECT_EQ(list->topLevelItemCount(), 1);
                ClickTab(d, 1);
                QWidget* numbers = SheetOf(d).GetActivePage()->GetWidget();
                EXPECT_EQ(Rows(numbers, Numbers::IDC_AVAILABLE), QStringList({"5550101", "5550102"}))
                    << "only the paging entries of the phone book";
                for (const char* n : {"5550101", "5550102"})
                {
                    // Adding a number leaves it selected but already configured, so Add switches
                    // itself off. Selecting the next number has to switch it on again, or the
                    // second round would add nothing.
                    ClickRow(numbers, Numbers::IDC_AVAILABLE, QString::fromLatin1(n));
                    Click(numbers, Numbers::IDC_ADD);
                    EXPECT_FALSE(Child<QWidget>(numbers, Numbers::IDC_ADD)->isEnabled());
                }
                // Added once: the same number cannot be added again.
                ClickRow(numbers, Numbers::IDC_AVAILABLE, QStringLiteral("5550101"));
                EXPECT_FALSE(Child<QWidget>(numbers, Numbers::IDC_ADD)->isEnabled());
                EXPECT_EQ(Rows(numbers, Numbers::IDC_CONFIGURED).size(), 2);
                Click(d, IDOK);
                return DialogResult(d);
            });
    }

    // The peer-to-peer setup: one transfer reading 4 words at VW200 into VW100.
    void QueuePeer()
    {
        // Queued like the messaging setup, and likewise meant for a module without transfers and
        // for the seeded phone book, whose single category 4 entry must be the one number offered.
        OnDialog(
            [this](QWidget* d)
            {
                ShowAndActivate(d);
                QWidget* page = SheetOf(d).GetActivePage()->GetWidget();
                EXPECT_TRUE(Child<QWidget>(page, Peer::IDC_CONTENTS)->isHidden()) << "no transfer yet";
                // New puts up a question for the first transfer while the click is still being
                // handled, so the answer has to be there beforehand.
                m_answers.push_back(IDYES);
                Click(page, Peer::IDC_NEW);
                EXPECT_FALSE(Child<QWidget>(page, Peer::IDC_CONTENTS)->isHidden());
                auto* contents = Child<QComboBox>(page, Peer::IDC_CONTENTS);
                contents->setFocus();
                // One step down from read and write, the first entry. The position and the stored
                // kind differ: read only is the second entry but has the value 0, which later
                // turns up as m_nKind.
                QTest::keyClick(contents, Qt::Key_Down);
                EXPECT_EQ(contents->currentData().toInt(), 0) << "read only";
                TypeIn(page, Peer::IDC_COUNT, QStringLiteral("4"));
                TypeIn(page, Peer::IDC_LOCAL, QStringLiteral("100"));
                EXPECT_EQ(Child<QLineEdit>(page, Peer::IDC_LOCAL)->text().toStdString(), "VW100");
                // The end field names the last word and not the byte behind it: four words from
                // VW100 are 100, 102, 104 and 106, that is 100 + 2 * (4 - 1). The remote end VW206
                // follows from VW200 in the same way.
                EXPECT_EQ(Child<QLineEdit>(page, Peer::IDC_LOCAL_END)->text().toStdString(), "VW106");
                TypeIn(page, Peer::IDC_REMOTE, QStringLiteral("vw200"));
                EXPECT_EQ(Child<QLineEdit>(page, Peer::IDC_REMOTE_END)->text().toStdString(), "VW206");
                ClickTab(d, 1);
                QWidget* numbers = SheetOf(d).GetActivePage()->GetWidget();
                EXPECT_EQ(Rows(numbers, Numbers::IDC_AVAILABLE), QStringList({"5550300"}));
                ClickRow(numbers, Numbers::IDC_AVAILABLE, QStringLiteral("5550300"));
                Click(numbers, Numbers::IDC_ADD);
                Click(d, IDOK);
                return DialogResult(d);
            });
    }

    void QueueCallback()
    {
        // The sheet must open with the restriction to listed numbers already chosen, and it offers
        // the one category 2 entry that SeedPhoneBook wrote.
        OnDialog(
            [this](QWidget* d)
            {
                ShowAndActivate(d);
                QWidget* page = SheetOf(d).GetActivePage()->GetWidget();
                EXPECT_TRUE(Child<QAbstractButton>(page, CCallbackNumbers::IDC_ONLY)->isChecked());
                EXPECT_EQ(Rows(page, CCallbackNumbers::IDC_AVAILABLE), QStringList({"5550900"}));
                ClickRow(page, CCallbackNumbers::IDC_AVAILABLE, QStringLiteral("5550900"));
                Click(page, CCallbackNumbers::IDC_ADD);
                EXPECT_EQ(Rows(page, CCallbackNumbers::IDC_CALLBACK), QStringList({"5550900"}));
                Click(d, IDOK);
                return DialogResult(d);
            });
    }

    // A new module at position 0, walked from the position page to Finish.
    void WalkNewModule(QWidget* dialog)
    {
        // The ids checked on the way are the pages' template ids: 392 position, 515 password, 524
        // protocol, 496 messaging and peer-to-peer, 530 callback, 498 dialing, 866 version 1.1
        // features, 500 V memory, 517 command byte, 523 completion. Other tests count their Next
        // clicks along this same path.
        ASSERT_EQ(ActiveTemplate(dialog), 392u) << "no module yet: the start page is passed, then the position";
        Next(dialog);
        ASSERT_EQ(ActiveTemplate(dialog), 515u);
        Click(ActivePage(dialog), Password::IDC_ENABLE);
        EXPECT_EQ(Child<QLineEdit>(ActivePage(dialog), Password::IDC_PASSWORD)->echoMode(), QLineEdit::Password);
        // The blanks stand on opposite sides, so the two entries agree only if blanks at the ends
        // are dropped before the comparison; arriving at 524 shows that they are.
        Type(dialog, Password::IDC_PASSWORD, "Rx7 ");
        Type(dialog, Password::IDC_VERIFY, " Rx7");
        Next(dialog);
        ASSERT_EQ(ActiveTemplate(dialog), 524u);
        Next(dialog);
        ASSERT_EQ(ActiveTemplate(dialog), 496u);
        Click(ActivePage(dialog), Paging::IDC_MESSAGING);
        // The order repeats for the three setups: tick the box, queue the script, click the setup
        // button. The click returns after the setup has closed, so its result is in the sheet
        // before the next step.
        QueueMessaging();
        Click(ActivePage(dialog), Paging::IDC_MESSAGING_SETUP);
        Click(ActivePage(dialog), Paging::IDC_PEER);
        QueuePeer();
        Click(ActivePage(dialog), Paging::IDC_PEER_SETUP);
        Next(dialog);
        ASSERT_EQ(ActiveTemplate(dialog), 530u);
        Click(ActivePage(dialog), Callback::IDC_CALLBACK);
        QueueCallback();
        Click(ActivePage(dialog), Callback::IDC_SETUP);
        Next(dialog);
        // The dialing page appears because messaging and transfers call out; a module with neither
        // goes straight from 530 to 866.
        ASSERT_EQ(ActiveTemplate(dialog), 498u);
        Type(dialog, CModemModuleConfigBlock::IDC_ATTEMPTS, "5");
        Next(dialog);
        ASSERT_EQ(ActiveTemplate(dialog), 866u);
        Next(dialog);
        ASSERT_EQ(ActiveTemplate(dialog), 500u);
        // rfind with position 0 tests for a prefix. The page proposes an address by itself, and
        // the test asks only that it is a VB one, since the offset is free to change.
        EXPECT_EQ(Text(dialog, PdWizardAllocateConfigTablePage::IDC_ADDRESS).rfind("VB", 0), 0u);
        Next(dialog);
        ASSERT_EQ(ActiveTemplate(dialog), 517u);
        Next(dialog);
        ASSERT_EQ(ActiveTemplate(dialog), 523u);
        Finish(dialog);
    }

    void SeedPhoneBook()
    {
        // Written with 5550102 before 5550101, while QueueMessaging expects them the other way
        // round, so the list cannot simply follow the order of writing. One description holds a
        // line break, which the walks that store and compile then carry along.
        AddToPhoneBook(3, "5550102", "Service\r\ndesk");
        AddToPhoneBook(3, "5550101", "Night shift");
        AddToPhoneBook(4, "5550300", "Pump station");
        AddToPhoneBook(2, "5550900", "Engineer");
    }
};

TEST_F(ModemWizard, WalkStoredEditedDeleted)
{
    // Three wizard runs on one project, each building on the last: create, edit, delete. The
    // configuration read after the first run is kept as a copy, both to compare the edited one
    // with and to know which subroutine names must be gone at the end.
    Start();
    SeedPhoneBook();
    ASSERT_TRUE(Frame().IsCommandBuilt(33359));
    ASSERT_EQ(ModuleCount(), 0);
    EXPECT_EQ(Run(kModemModule, [this](QWidget* dialog) { WalkNewModule(dialog); }), ID_WIZFINISH);
    ASSERT_EQ(ModuleCount(), 1);
    EX_EMQ2WizardConfiguration module;
    ASSERT_EQ(WIZ_GetModemModuleConfigAt(&module, 0), 0);
    EXPECT_TRUE(module.IsExistingConfig());
    EXPECT_EQ(module.GetPasswordEnabled(), 1);
    EXPECT_EQ(module.GetPagingEnabled(), 1);
    ASSERT_EQ(module.GetCountAlphaPagingMessages(), 1);
    EXPECT_STREQ(module.m_MessageTexts[0].GetString(), "Tank level %VW100:3.1i% ");
    EXPECT_STREQ(module.m_MessageNames[0].GetString(), "TankAlarm");
    ASSERT_EQ(module.GetCountAlphaPagingPhoneNumbers(), 2);
    // The configured numbers keep the order in which they were added, so 5550101 is first.
    EXPECT_STREQ(module.m_PagingNumbers[0].m_strPhoneNumber.GetString(), "5550101");
    EXPECT_EQ(module.GetPeerToPeerEnabled(), 1);
    ASSERT_EQ(module.GetCountPeerToPeerTransfers(), 1);
    EXPECT_EQ(module.m_PeerTransfers[0].m_nKind, 0);
    EXPECT_EQ(module.m_PeerTransfers[0].m_Read.m_nWords, 4);
    EXPECT_EQ(module.m_PeerTransfers[0].m_Read.m_nLocalOffset, 100);
    EXPECT_EQ(module.m_PeerTransfers[0].m_Read.m_nRemoteOffset, 200);
    ASSERT_EQ(module.GetCountPeerToPeerPhoneNumbers(), 1);
    EXPECT_EQ(module.GetCallbackEnabled(), 1);
    ASSERT_EQ(module.m_CallbackNumbers.size(), 1u);
    EXPECT_STREQ(module.m_CallbackNumbers[0].m_strPhoneNumber.GetString(), "5550900");
    EXPECT_EQ(module.m_nDialingAttempts, 5);
    EXPECT_TRUE(UnitExists(module.m_strInitSbrName.GetString())) << module.m_strInitSbrName.GetString();
    EXPECT_TRUE(UnitExists(module.m_strMessageSbrName.GetString()));
    EXPECT_TRUE(UnitExists(module.m_strPeerSbrName.GetString()));
    // Kept for the edit below, which must leave the module's V memory block where it is.
    const DWORD start = module.GetStartingAddressOffset();
    ExpectCompilesClean();

    // Again: the list offers the module; its values come back and change in place.
    EXPECT_EQ(Run(kModemModule,
                  [this](QWidget* dialog)
                  {
                      // With a module stored, the wizard begins with the list of configurations.
                      // The way then leads over 558 to the password page and does not pass the
                      // position page 392.
                      ASSERT_EQ(ActiveTemplate(dialog), 557u) << "the stored configurations";
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 558u);
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 515u);
                      EXPECT_TRUE(Checked(dialog, Password::IDC_ENABLE));
                      // Two clicks: from the password page to the protocol page, and on to 496.
                      // The password fields are not touched, so the stored password has to satisfy
                      // the page's check as it is.
                      Next(dialog);
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 496u);
                      EXPECT_TRUE(Checked(dialog, Paging::IDC_MESSAGING));
                      EXPECT_TRUE(Checked(dialog, Paging::IDC_PEER));
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 530u);
                      EXPECT_TRUE(Checked(dialog, Callback::IDC_CALLBACK));
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 498u);
                      EXPECT_EQ(Text(dialog, CModemModuleConfigBlock::IDC_ATTEMPTS), "5");
                      Type(dialog, CModemModuleConfigBlock::IDC_ATTEMPTS, "7");
                      // Four clicks over 866, 500 and 517 to the completion page, with the values
                      // on those pages left as stored.
                      Next(dialog);
                      Next(dialog);
                      Next(dialog);
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 523u);
                      Finish(dialog);
                  }),
              ID_WIZFINISH);
    ASSERT_EQ(ModuleCount(), 1);
    EX_EMQ2WizardConfiguration edited;
    ASSERT_EQ(WIZ_GetModemModuleConfigAt(&edited, 0), 0);
    EXPECT_EQ(edited.m_nDialingAttempts, 7);
    // A changed dialing count must change nothing else: same address, same subroutine names, same
    // messages, numbers and transfers. A renamed subroutine would break calls already written in
    // the user's program.
    EXPECT_EQ(edited.GetStartingAddressOffset(), start);
    EXPECT_EQ(edited.m_strInitSbrName, module.m_strInitSbrName);
    EXPECT_EQ(edited.m_MessageTexts, module.m_MessageTexts);
    EXPECT_EQ(edited.m_PagingNumbers, module.m_PagingNumbers);
    EXPECT_EQ(edited.m_PeerTransfers, module.m_PeerTransfers);
    ExpectCompilesClean();

    // Delete: the module and its subroutines go.
    EXPECT_EQ(Run(kModemModule,
                  [this](QWidget* dialog)
                  {
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 558u);
                      Click(ActivePage(dialog), PdWizardExistingConfigPage::IDC_DELETE);
                      // Finishing with the delete box ticked needs two confirmations. They are
                      // queued by hand and the button is clicked directly, instead of through the
                      // Finish helper used for the other runs.
                      m_answers.push_back(IDYES);
                      m_answers.push_back(IDYES);
                      Click(dialog, ID_WIZFINISH);
                  }),
              ID_WIZFINISH);
    EXPECT_EQ(ModuleCount(), 0);
    EXPECT_FALSE(UnitExists(module.m_strInitSbrName.GetString()));
    EXPECT_FALSE(UnitExists(module.m_strMessageSbrName.GetString()));
    ExpectCompilesClean();
}

} // namespace

namespace
{

// The refusals of the module pages, each with its message and the page kept: passwords,
// messaging, transfers and callback switched on without their setup, the command byte.
TEST_F(ModemWizard, BadInputRefused)
{
    Start();
    EXPECT_EQ(Run(kModemModule,
                  [this](QWidget* dialog)
                  {
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 515u);
                      Click(ActivePage(dialog), Password::IDC_ENABLE);
                      struct Case
                      {
                          const char* password;
                          const char* verify;
                          UINT message;
                      };
                      // Blanks only count as empty; the compare is case-sensitive.
                      for (const Case& c : {Case{"", "", 12905}, Case{"   ", "   ", 12905}, Case{"abc", "ABC", 12906},
                                            Case{"abc", "", 12906}})
                      {
                          // Emptiness is tested on the password before the comparison: three
                          // blanks give 12905 although both fields agree, while "abc" against an
                          // empty second field gives 12906, the message for a mismatch.
                          Type(dialog, Password::IDC_PASSWORD, c.password);
                          Type(dialog, Password::IDC_VERIFY, c.verify);
                          // Messages runs the action and returns the texts of the boxes shown
                          // meanwhile, so a second box raised by the same click would fail the
                          // size check.
                          const auto shown = Messages([&] { Next(dialog); });
                          ASSERT_EQ(shown.size(), 1u) << c.password;
                          EXPECT_EQ(shown[0], TextOf(c.message)) << c.password;
                          EXPECT_EQ(ActiveTemplate(dialog), 515u);
                          // The cursor must be back in the password field, so that the user can
                          // type again at once.
                          EXPECT_TRUE(Child<QLineEdit>(ActivePage(dialog), Password::IDC_PASSWORD)->hasFocus());
                      }
                      // At most 8 characters can be typed.
                      Type(dialog, Password::IDC_PASSWORD, "123456789");
                      // Nine digits typed, eight kept: the field itself drops the ninth, without a
                      // message.
                      EXPECT_EQ(Text(dialog, Password::IDC_PASSWORD), "12345678");
                      // Clearing the box empties the password; ticking it again starts empty.
                      Click(ActivePage(dialog), Password::IDC_ENABLE);
                      EXPECT_FALSE(Enabled(dialog, Password::IDC_PASSWORD));
                      Click(ActivePage(dialog), Password::IDC_ENABLE);
                      EXPECT_EQ(Text(dialog, Password::IDC_PASSWORD), "");
                      Click(ActivePage(dialog), Password::IDC_ENABLE);
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 524u);
                      EXPECT_EQ(Sheet(dialog).m_Config.GetPasswordEnabled(), 0);
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 496u);
                      for (int box : {Paging::IDC_MESSAGING, Paging::IDC_PEER})
                      {
                          Click(ActivePage(dialog), box);
                          const auto shown = Messages([&] { Next(dialog); });
                          ASSERT_EQ(shown.size(), 1u) << box;
                          EXPECT_EQ(shown[0], TextOf(box == Paging::IDC_MESSAGING ? 10345 : 10310));
                          EXPECT_EQ(ActiveTemplate(dialog), 496u);
                          // Unticks the box again, so that in the second round the refusal comes
                          // from peer-to-peer alone and the Next after the loop is free to pass.
                          Click(ActivePage(dialog), box);
                      }
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 530u);
                      Click(ActivePage(dialog), Callback::IDC_CALLBACK);
                      auto shown = Messages([&] { Next(dialog); });
                      ASSERT_EQ(shown.size(), 1u);
                      EXPECT_EQ(shown[0], TextOf(12987));
                      // The box has to be cleared, or the following Next would be refused in the
                      // same way.
                      Click(ActivePage(dialog), Callback::IDC_CALLBACK);
                      // Nothing that calls out: the dialing settings are passed over.
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 866u);
                      // Back has to leave out the dialing page as Next did, landing on 530 and not
                      // on 498.
                      Back(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 530u);
                      Next(dialog);
                      // The version 1.1 features: with the Tarvic protocol no Modbus address; Next
                      // with the box clear stores 1 ring and address 0.
                      EXPECT_TRUE(Child<QWidget>(ActivePage(dialog), CModemModuleV11Features::IDC_ADDRESS)->isHidden());
                      Click(ActivePage(dialog), CModemModuleV11Features::IDC_ENABLE);
                      // The 7 is typed while the box is ticked and then dropped by clearing it;
                      // the ring count found after Next is 1, so the typed value does not leak
                      // into the configuration.
                      Type(dialog, CModemModuleV11Features::IDC_RINGS, "7");
                      Click(ActivePage(dialog), CModemModuleV11Features::IDC_ENABLE);
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 500u);
                      EXPECT_EQ(Sheet(dialog).m_Config.GetAnswerRingNumber(), 1);
                      EXPECT_EQ(Sheet(dialog).m_Config.GetProgramV11Features(), 0);
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 517u);
                      const int outputs = Sheet(dialog).m_Codegen.m_nQMemBytes;
                      // Makes sure that the highest valid byte, one below the count, is above 0;
                      // storing it can then be told from a value left at 0.
                      ASSERT_GT(outputs, 1);
                      // Bytes are numbered from 0, so the count itself is the first number out of
                      // range. With 16 output bytes, 16 is refused and 15 is taken.
                      Type(dialog, CModemModuleCodegen::IDC_BYTE, std::to_string(outputs).c_str());
                      shown = Messages([&] { Next(dialog); });
                      ASSERT_EQ(shown.size(), 1u);
                      EXPECT_EQ(shown[0], TextOf(18219));
                      EXPECT_EQ(ActiveTemplate(dialog), 517u);
                      Type(dialog, CModemModuleCodegen::IDC_BYTE, std::to_string(outputs - 1).c_str());
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 523u);
                      EXPECT_EQ(Sheet(dialog).m_Config.GetCommandByte(), outputs - 1);
                      Cancel(dialog);
                  }),
              IDCANCEL);
    EXPECT_EQ(ModuleCount(), 0);
}

// Cancel on any page, after the user changed things there, and in the messaging setup, leaves
// the saved project as it was.
TEST_F(ModemWizard, CancelLeavesProject)
{
    Start();
    SeedPhoneBook();
    // Taken after the phone book is filled and before any wizard run; the comparison in the loop
    // is against this one state, so a trace left by one round would also show in the following
    // ones.
    const std::string before = CompiledProjectBytes();
    // The number of Next clicks before Cancel: 0 cancels on the position page, 9 on the completion
    // page, ten pages in all. The inputs are made on the pages passed, so with 4 the password and
    // messaging are filled in and Cancel falls on the callback page.
    for (int pages = 0; pages <= 9; ++pages)
    {
        SCOPED_TRACE(pages);
        EXPECT_EQ(Run(kModemModule,
                      [&](QWidget* dialog)
                      {
                          for (int i = 0; i < pages; ++i)
                          {
                              switch (ActiveTemplate(dialog))
                              {
                              case 515u:
                                  Click(ActivePage(dialog), Password::IDC_ENABLE);
                                  Type(dialog, Password::IDC_PASSWORD, "pw");
                                  Type(dialog, Password::IDC_VERIFY, "pw");
                                  break;
                              case 496u:
                                  Click(ActivePage(dialog), Paging::IDC_MESSAGING);
                                  // Queued anew in each round that passes this page. It works
                                  // again because the cancelled round left no message behind,
                                  // which the script itself checks. Having messaging set up also
                                  // brings the dialing page 498 into the path.
                                  QueueMessaging();
                                  Click(ActivePage(dialog), Paging::IDC_MESSAGING_SETUP);
                                  break;
                              case 498u:
                                  Type(dialog, CModemModuleConfigBlock::IDC_ATTEMPTS, "9");
                                  break;
                              default:
                                  break;
                              }
                              Next(dialog);
                          }
                          Cancel(dialog);
                      }),
                  IDCANCEL);
        EXPECT_EQ(ModuleCount(), 0);
        // A plain comparison inside EXPECT_TRUE, so that a failure does not print two whole
        // projects.
        EXPECT_TRUE(SavedBytes() == before);
    }
}

// The messaging setup cancelled leaves the wizard's lists alone; a name another message or
// number of the module uses is refused whatever the project's symbol table says.
TEST_F(ModemWizard, SetupCancelAndNames)
{
    Start();
    SeedPhoneBook();
    // One wizard run opens the messaging setup three times: cancelled, accepted, and opened again
    // on the accepted content. The working configuration is checked after each closing, while the
    // wizard itself is cancelled in the end.
    EXPECT_EQ(Run(kModemModule,
                  [this](QWidget* dialog)
                  {
                      Next(dialog);
                      Next(dialog);
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 496u);
                      Click(ActivePage(dialog), Paging::IDC_MESSAGING);
                      OnDialog(
                          [this](QWidget* d)
                          {
                              ShowAndActivate(d);
                              QWidget* page = SheetOf(d).GetActivePage()->GetWidget();
                              Click(page, Alpha::IDC_NEW);
                              TypeIn(page, Alpha::IDC_NAME, QStringLiteral("Alarm1"));
                              // Saving stores the message in the setup's own list; the Cancel that
                              // follows must throw that list away, so the wizard still counts 0
                              // messages.
                              Click(page, Alpha::IDC_SAVE);
                              Click(d, IDCANCEL);
                              return DialogResult(d);
                          });
                      Click(ActivePage(dialog), Paging::IDC_MESSAGING_SETUP);
                      EXPECT_EQ(Sheet(dialog).m_Config.GetCountAlphaPagingMessages(), 0);
                      // This script expects a setup without messages, so it also confirms that the
                      // cancelled one does not come back.
                      QueueMessaging();
                      Click(ActivePage(dialog), Paging::IDC_MESSAGING_SETUP);
                      ASSERT_EQ(Sheet(dialog).m_Config.GetCountAlphaPagingMessages(), 1);
                      OnDialog(
                          [this](QWidget* d)
                          {
                              ShowAndActivate(d);
                              QWidget* page = SheetOf(d).GetActivePage()->GetWidget();
                              // The message of the first run is loaded; a second one may not share its name.
                              EXPECT_EQ(Child<QLineEdit>(page, Alpha::IDC_NAME)->text().toStdString(), "TankAlarm");
                              Click(page, Alpha::IDC_NEW);
                              TypeIn(page, Alpha::IDC_NAME, QStringLiteral("TankAlarm"));
                              // The name is refused although nothing has been stored in the
                              // project yet, so it has to be compared with the module's own
                              // messages. The new message stays open for the edits below.
                              const auto shown = Messages([&] { Click(page, Alpha::IDC_SAVE); });
                              EXPECT_EQ(shown.size(), 1u);
                              // A 121-character text is cut to 120 after its message.
                              TypeIn(page, Alpha::IDC_NAME, QStringLiteral("Other"));
                              TypeIn(page, Alpha::IDC_TEXT, QString(121, QLatin1Char('x')));
                              // The message does not stop the save: the shortened text becomes the
                              // second message, whose length is checked below.
                              const auto cut = Messages([&] { Click(page, Alpha::IDC_SAVE); });
                              EXPECT_EQ(cut, std::vector<std::string>{TextOf(12983)});
                              Click(d, IDOK);
                              return DialogResult(d);
                          });
                      Click(ActivePage(dialog), Paging::IDC_MESSAGING_SETUP);
                      // A reference into the open sheet, so the checks below see the changes made
                      // by each Next without reading again. It is good only while the wizard is
                      // open.
                      const EX_EMQ2WizardConfiguration& c = Sheet(dialog).m_Config;
                      ASSERT_EQ(c.GetCountAlphaPagingMessages(), 2);
                      EXPECT_EQ(c.m_MessageTexts[1].GetLength(), 120);
                      // Messaging off with messages: No keeps them, Yes clears them.
                      Click(ActivePage(dialog), Paging::IDC_MESSAGING);
                      // No keeps the page and both messages. The box stays cleared, so the next
                      // Next asks again, and Yes then drops the messages together with the numbers
                      // and goes on.
                      m_answers.push_back(IDNO);
                      Next(dialog);
                      EXPECT_EQ(ActiveTemplate(dialog), 496u);
                      EXPECT_EQ(c.GetCountAlphaPagingMessages(), 2);
                      m_answers.push_back(IDYES);
                      Next(dialog);
                      EXPECT_EQ(ActiveTemplate(dialog), 530u);
                      EXPECT_EQ(c.GetCountAlphaPagingMessages(), 0);
                      EXPECT_EQ(c.GetCountAlphaPagingPhoneNumbers(), 0);
                      Cancel(dialog);
                  }),
              IDCANCEL);
}

// The phone number properties: the dial characters, the protocol's password rule, a new
// entry written to the phone book with its format.
TEST_F(ModemWizard, PhoneNumberProperties)
{
    Start();
    // The protocol is given by its position in the list and reached by that many Down keys; field
    // is the control that must hold the focus after a refusal, and is not used when message is 0.
    struct Case
    {
        int protocolIndex;
        const char* number;
        const char* password;
        UINT message; // 0: accepted
        int field;
    };
    using P = CPagingNumberProperties;
    // The rows work in pairs: a lower case w is refused while a comma and an upper case W pass; a
    // letter in the password is refused for protocol position 2 while position 1 takes any text.
    // Position 4 requires a password. The blanks around " 12,34W " are not an error; they are
    // dropped.
    const Case cases[] = {
        {0, "   ", "", 12857, P::IDC_NUMBER},
        {0, "555w12", "", 12881, P::IDC_NUMBER},
        {2, "5551", "a1", 12881, P::IDC_PASSWORD},
        {4, "5551", "", 12858, P::IDC_PASSWORD},
        {1, "5551", "any pass", 0, 0},
        {0, " 12,34W ", "", 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.number);
        P dialog(EXPagingPhoneNumber(), 2);
        // The lambda refers to the dialog and the case of this round. That holds because DoModal
        // below runs it before either goes out of scope.
        m_dialogs.push_back(
            [&](QWidget* d)
            {
                ShowAndActivate(d);
                auto* protocol = Child<QComboBox>(d, P::IDC_PROTOCOL);
                EXPECT_EQ(protocol->count(), 5);
                EXPECT_FALSE(Child<QWidget>(d, P::IDC_DELETE)->isEnabled()) << "not in the phone book yet";
                protocol->setFocus();
                for (int i = 0; i < c.protocolIndex; ++i)
                    QTest::keyClick(protocol, Qt::Key_Down);
                EXPECT_EQ(Child<QComboBox>(d, P::IDC_STANDARD)->currentText().toStdString(), "V.34");
                TypeIn(d, P::IDC_NUMBER, QString::fromLatin1(c.number));
                // The password field is enabled for some protocols only, and typing into a
                // disabled one would do nothing.
                if (Child<QWidget>(d, P::IDC_PASSWORD)->isEnabled())
                    TypeIn(d, P::IDC_PASSWORD, QString::fromLatin1(c.password));
                const auto shown = Messages([&] { Click(d, IDOK); });
                if (c.message != 0)
                {
                    EXPECT_EQ(shown.size(), 1u);
                    if (!shown.empty())
                    {
                        // Compares the beginning only, as the message may go on after the loaded
                        // text.
                        EXPECT_EQ(shown[0].rfind(TextOf(c.message), 0), 0u) << shown[0];
                    }
                    EXPECT_TRUE(d->isVisible());
                    EXPECT_TRUE(Child<QWidget>(d, c.field)->hasFocus());
                    // A refusal leaves the dialog open, so it has to be closed here for DoModal to
                    // return.
                    Click(d, IDCANCEL);
                }
                else
                {
                    EXPECT_TRUE(shown.empty());
                }
                return DialogResult(d);
            });
        EXPECT_EQ(dialog.DoModal(), c.message == 0 ? IDOK : IDCANCEL);
        if (c.message == 0)
        {
            // The entry starts empty; a key name shows that accepting it has given it a place in
            // the phone book.
            EXPECT_FALSE(dialog.m_Entry.m_strKeyName.IsEmpty());
            EXPECT_EQ(dialog.m_Entry.m_nCategory, 3);
            // The phone book holds the entry; its password does not go there.
            const auto book = ModemReadPhoneBook(3);
            // Finds the entry by its key, since entries accepted in earlier rounds are still in
            // the phone book.
            const auto it = std::find_if(book.begin(), book.end(),
                                         [&](const EXPagingPhoneNumber& e)
                                         { return e.m_strKeyName == dialog.m_Entry.m_strKeyName; });
            ASSERT_NE(it, book.end());
            EXPECT_EQ(it->m_strPhoneNumber, CString(c.protocolIndex == 0 ? "12,34W" : "5551"));
            // Tells most for the protocol at position 1, whose case has the password "any pass":
            // the number is stored and the password field of the entry read back is empty.
            EXPECT_TRUE(it->m_strPassword.IsEmpty());
            EXPECT_STREQ(it->m_strFormat.GetString(), "7E1");
        }
    }
}

} // namespace

namespace
{

// Adds what the remote branch works on: a list of standard modems, a list of user-defined ones and
// the settings of the cable. These live in the settings and not in the project, so the tests check
// them through registry keys and use the project's bytes to show that it was left alone.
class ModemRemote : public ModemWizard
{
protected:
    // Writes one modem below the given list. An empty PIN command makes a modem without PIN
    // support, which decides whether the PIN field can be used. The echo command E0 is the same in
    // all of them and serves later to recognise copied commands.
    static void AddModem(CRegDeclKey* key, const char* child, const char* name, const char* pinCommand)
    {
        ASSERT_NE(key, nullptr);
        EXRemoteModemConfig config;
        config.m_strName = name;
        config.m_strDisableEcho = "E0";
        config.m_strPinCommand = pinCommand;
        CRegDeclKey* entry = key->GetChildKey(child);
        ASSERT_NE(entry, nullptr);
        ASSERT_EQ(config.WriteToRegistry(entry), 1);
        key->WriteCache(1);
    }
    static void SeedModems()
    {
        // One standard modem without a PIN command and three user-defined ones with it, Mine0 to
        // Mine2 under the keys Modem0 to Modem2. Three are needed so that one can be deleted from
        // the middle.
        AddModem(CModemCellularType::StandardKey(), "Basic", "Basic modem", "");
        for (int i = 0; i < 3; ++i)
        {
            const std::string child = "Modem" + std::to_string(i);
            const std::string name = "Mine" + std::to_string(i);
            AddModem(CModemCellularType::UserKey(), child.c_str(), name.c_str(), "+CPIN=");
        }
        CRegDeclKey* cable = CBrightCmdDlg::SettingsKey();
        ASSERT_NE(cable, nullptr);
        // Mode 0 is multi-master and 1 is Freeport, as the cable dialog shows them. Baud 0 goes
        // with multi-master, so the cable test begins without a stored Freeport rate.
        cable->WriteIntValue("Mode", 0);
        cable->WriteIntValue("Baud", 0);
        cable->WriteStringValue("GenAT", CString("S0=1"));
        cable->WriteCache(1);
    }
    // A radio button takes the click on its circle or its text, as a check box does.
    static void ClickRadio(QWidget* root, int id)
    {
        auto* radio = Child<QAbstractButton>(root, id);
        ASSERT_NE(radio, nullptr) << id;
        ASSERT_TRUE(radio->isEnabled()) << id;
        // Eight pixels from the left edge hits the circle. The middle of the widget could lie
        // beyond a short text, where the click would have no effect.
        QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(8, radio->height() / 2));
    }
    static std::string Combo(QWidget* dialog)
    {
        // Reads from the active page, so it can be used only while the remote modem page is shown.
        return Child<QComboBox>(ActivePage(dialog), CModemCellularType::IDC_CONFIGS)->currentText().toStdString();
    }
    static void Choose(QWidget* dialog, const char* text)
    {
        auto* combo = Child<QComboBox>(ActivePage(dialog), CModemCellularType::IDC_CONFIGS);
        // Compares the beginning because a user-defined entry is shown with an addition behind its
        // name, as "Copy" followed by string 14180 further down.
        const int index = combo->findText(QString::fromLatin1(text), Qt::MatchStartsWith);
        ASSERT_GE(index, 0) << text;
        combo->setFocus();
        // Walks with the arrow keys in whichever direction the entry lies, one entry per key, so
        // the page reacts to each entry on the way as it would for a user.
        while (combo->currentIndex() != index)
            QTest::keyClick(combo, combo->currentIndex() < index ? Qt::Key_Down : Qt::Key_Up);
    }
};

// The remote branch: the cable entry first, a user-defined modem deleted from the middle of
// three, nothing stored in the project.
TEST_F(ModemRemote, DeleteAndFinishStoresNothing)
{
    Start();
    SeedModems();
    // Taken after the modems are seeded; deleting and finishing afterwards must leave these bytes
    // unchanged although the settings do change.
    const std::string before = CompiledProjectBytes();
    EXPECT_EQ(Run(7008,
                  [this](QWidget* dialog)
                  {
                      ASSERT_EQ(ActiveTemplate(dialog), 501u) << "the remote modem page at once";
                      // The entry for the cable comes first and is chosen at the start. It is no
                      // modem definition, so neither the ten bit choice nor Delete is available
                      // until a user-defined modem is chosen.
                      EXPECT_EQ(Combo(dialog), TextOf(15400));
                      EXPECT_FALSE(Enabled(dialog, CModemCellularType::IDC_TEN_BIT));
                      EXPECT_FALSE(Enabled(dialog, CModemCellularType::IDC_DELETE));
                      Choose(dialog, "Mine1");
                      EXPECT_TRUE(Enabled(dialog, CModemCellularType::IDC_TEN_BIT));
                      m_answers.push_back(IDYES);
                      Click(ActivePage(dialog), CModemCellularType::IDC_DELETE);
                      // The deletion takes effect at once in the page's own list; what it does to
                      // the stored list is checked after Finish.
                      EXPECT_EQ(Sheet(dialog).m_Remote.m_User.size(), 2u);
                      Finish(dialog);
                  }),
              ID_WIZFINISH);
    EXPECT_EQ(ModuleCount(), 0);
    EXPECT_TRUE(SavedBytes() == before);
    CRegDeclKey* user = CModemCellularType::UserKey();
    // Brings the key's view in line with the registry before looking, so that the loop sees what
    // was written and not what the program still holds in memory.
    user->MirrorRegistry();
    std::vector<std::string> names;
    for (int i = 0; i < 3; ++i)
    {
        CString path;
        path.Format("%s\\Modem%d", user->GetFullPath().GetString(), i);
        // Takes whichever of the three key numbers exist. The check is therefore on the names and
        // their order, Mine0 before Mine2, and does not depend on whether the last modem moved up
        // into the freed number.
        if (user->KeyExists(path))
        {
            CString name;
            user->ReadStringValue(path, "Name", name, "");
            names.emplace_back(name.GetString());
        }
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Mine0", "Mine2"}));
}

// A standard modem's commands are read only but for the PIN, which needs a PIN command; a
// user-defined one's are all editable and a change marks the list.
TEST_F(ModemRemote, CommandSheetEditable)
{
    Start();
    SeedModems();
    EXPECT_EQ(Run(7008,
                  [this](QWidget* dialog)
                  {
                      // Uses the standard modem first and a user-defined one second, so that the
                      // flag for a changed list can be seen to stay 0 after the first sheet and to
                      // turn 1 after the second.
                      Choose(dialog, "Basic modem");
                      OnDialog(
                          [](QWidget* d)
                          {
                              ShowAndActivate(d);
                              QWidget* control = SheetOf(d).GetActivePage()->GetWidget();
                              EXPECT_FALSE(Child<QLineEdit>(control, 2988)->isEnabled());
                              ClickTab(d, 1);
                              QWidget* cell = SheetOf(d).GetActivePage()->GetWidget();
                              EXPECT_FALSE(Child<QLineEdit>(cell, 3560)->isEnabled());
                              // The PIN field is the one field a standard modem could open, but
                              // Basic modem was seeded with an empty PIN command.
                              EXPECT_FALSE(Child<QLineEdit>(cell, 3562)->isEnabled()) << "no PIN command";
                              Click(d, IDOK);
                              return DialogResult(d);
                          });
                      Click(ActivePage(dialog), CModemCellularType::IDC_COMMANDS);
                      EXPECT_EQ(Sheet(dialog).m_Remote.m_bModified, 0);
                      Choose(dialog, "Mine0");
                      OnDialog(
                          [](QWidget* d)
                          {
                              ShowAndActivate(d);
                              ClickTab(d, 1);
                              QWidget* cell = SheetOf(d).GetActivePage()->GetWidget();
                              auto* pin = Child<QLineEdit>(cell, 3562);
                              EXPECT_TRUE(pin->isEnabled());
                              EXPECT_EQ(pin->echoMode(), QLineEdit::Password);
                              TypeIn(cell, 3562, QStringLiteral("123456789"));
                              EXPECT_EQ(pin->text().toStdString(), "12345678") << "at most 8 characters";
                              Click(d, IDOK);
                              return DialogResult(d);
                          });
                      Click(ActivePage(dialog), CModemCellularType::IDC_COMMANDS);
                      // Mine0 is the first of the user-defined list. The PIN reaches the page's
                      // list when the sheet is accepted, cut to the eight characters the field
                      // took.
                      EXPECT_EQ(Sheet(dialog).m_Remote.m_User[0].m_strPin, CString("12345678"));
                      EXPECT_EQ(Sheet(dialog).m_Remote.m_bModified, 1);
                      // New: a name is required; the copy takes the chosen configuration's commands.
                      OnDialog(
                          [this](QWidget* d)
                          {
                              ShowAndActivate(d);
                              // The refused OK leaves the dialog open, so the same script can go
                              // on and enter a name.
                              const auto shown = Messages([&] { Click(d, IDOK); });
                              EXPECT_EQ(shown, std::vector<std::string>{TextOf(14179)});
                              TypeIn(d, PdNewModemConfigDlg::IDC_NAME, QStringLiteral("Copy"));
                              Click(d, PdNewModemConfigDlg::IDC_COPY);
                              Click(d, IDOK);
                              return DialogResult(d);
                          });
                      Click(ActivePage(dialog), CModemCellularType::IDC_NEW);
                      ASSERT_EQ(Sheet(dialog).m_Remote.m_User.size(), 4u);
                      // The new modem is put at the end, behind the three seeded ones. Its E0 can
                      // come only from Mine0, which was the chosen entry when the copy was made.
                      EXPECT_EQ(Sheet(dialog).m_Remote.m_User[3].m_strDisableEcho, CString("E0"));
                      // The new entry is also the chosen one now, shown with the addition for
                      // user-defined modems.
                      EXPECT_EQ(Combo(dialog), "Copy" + TextOf(14180));
                      Cancel(dialog);
                  }),
              IDCANCEL);
    // Cancel after a change still saves the user-defined list, as the page promises.
    CRegDeclKey* user = CModemCellularType::UserKey();
    user->MirrorRegistry();
    CString path;
    // The fourth list entry goes under number 3, as numbering starts at 0; before this run only
    // Modem0 to Modem2 existed.
    path.Format("%s\\Modem3", user->GetFullPath().GetString());
    EXPECT_TRUE(user->KeyExists(path));
}

// The cable settings: Freeport restores its baud code, the switches follow it, the commands
// go upper case, Cancel writes nothing.
TEST_F(ModemRemote, CableSettings)
{
    Start();
    SeedModems();
    using B = CBrightCmdDlg;
    {
        // The dialog has its own block, so it is gone before the second one is made; that one has
        // to read its values from the settings again. The scripts may refer to it because they run
        // inside DoModal.
        B dialog;
        m_dialogs.push_back(
            [&](QWidget* d)
            {
                ShowAndActivate(d);
                EXPECT_TRUE(Child<QAbstractButton>(d, B::IDC_MULTI_MASTER)->isChecked());
                EXPECT_FALSE(Child<QWidget>(d, B::IDC_BAUD)->isEnabled());
                // The number of the picture shown follows mode and rate: 659 for multi-master, 665
                // for Freeport with baud code 4, 666 for code 5.
                EXPECT_EQ(dialog.m_nShownBitmap, 659u);
                ClickRadio(d, B::IDC_FREEPORT);
                auto* baud = Child<QComboBox>(d, B::IDC_BAUD);
                // The stored code is 0, which belongs to multi-master, so changing to Freeport has
                // to supply a rate of its own, code 4.
                EXPECT_EQ(baud->currentData().toInt(), 4) << "a cable stored in multi-master mode";
                EXPECT_EQ(dialog.m_nShownBitmap, 665u);
                baud->setFocus();
                QTest::keyClick(baud, Qt::Key_Down);
                EXPECT_EQ(dialog.m_nBaud, 5);
                EXPECT_EQ(dialog.m_nShownBitmap, 666u);
                auto* parity = Child<QComboBox>(d, B::IDC_PARITY);
                parity->setFocus();
                QTest::keyClick(parity, Qt::Key_Up);
                EXPECT_EQ(dialog.m_nParity, 1);
                // Multi-master and back: the baud code comes back, parity and data bits do not.
                ClickRadio(d, B::IDC_MULTI_MASTER);
                // In multi-master mode the code itself is 0, yet 5 is back after the return to
                // Freeport, so the dialog remembers the last Freeport rate separately.
                EXPECT_EQ(dialog.m_nBaud, 0);
                ClickRadio(d, B::IDC_FREEPORT);
                EXPECT_EQ(Child<QComboBox>(d, B::IDC_BAUD)->currentData().toInt(), 5);
                EXPECT_EQ(Child<QComboBox>(d, B::IDC_PARITY)->currentData().toInt(), 0);
                EXPECT_EQ(Child<QComboBox>(d, B::IDC_BITS)->currentData().toInt(), 8);
                // Typed in lower case; the stored value must read S0=2&D0.
                TypeIn(d, B::IDC_GENERAL, QStringLiteral("s0=2&d0"));
                Click(d, IDOK);
                return DialogResult(d);
            });
        EXPECT_EQ(dialog.DoModal(), IDOK);
    }
    CRegDeclKey* key = B::SettingsKey();
    // Fetches the stored values again, so the checks do not rest on what the key held before the
    // dialog wrote.
    key->ReadCache();
    EXPECT_EQ(key->ReadIntValue("Mode", -1), 1);
    EXPECT_EQ(key->ReadIntValue("Baud", -1), 5);
    CString general;
    key->ReadStringValue("GenAT", general, "");
    EXPECT_STREQ(general.GetString(), "S0=2&D0");
    // Cancel leaves all six values as they were.
    {
        B dialog;
        m_dialogs.push_back(
            [&](QWidget* d)
            {
                ShowAndActivate(d);
                ClickRadio(d, B::IDC_MULTI_MASTER);
                TypeIn(d, B::IDC_GENERAL, QStringLiteral("x"));
                Click(d, IDCANCEL);
                return DialogResult(d);
            });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    }
    // Here too the values are read afresh. Mode was switched and the commands overtyped before
    // Cancel, so writing either one too early would show as Mode 0 or as a changed GenAT.
    key->ReadCache();
    EXPECT_EQ(key->ReadIntValue("Mode", -1), 1);
    EXPECT_EQ(key->ReadIntValue("Baud", -1), 5);
    key->ReadStringValue("GenAT", general, "");
    EXPECT_STREQ(general.GetString(), "S0=2&D0");
}

} // namespace
namespace
{
// Phone-book entries without a description, a paging and a peer-to-peer one, would both get
// the same default name: the second gets a name of its own, and the module compiles.
// The transfers tab's arrow follows the part shown: the read or the write tab of a message that
// does both, and the only part of a read-only or write-only message.
TEST_F(ModemWizard, TransferArrowFollowsPart)
{
    using pdwiz::PdTransferDirection;
    using transferpicture::Look;
    // Looks at the picture itself through Look, which reports the direction, the number of
    // controllers and the image found in the control.
    Start();
    EXPECT_EQ(Run(kModemModule,
                  [this](QWidget* dialog)
                  {
                      Next(dialog);
                      Next(dialog);
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 496u);
                      Click(ActivePage(dialog), Paging::IDC_PEER);
                      OnDialog(
                          [this](QWidget* d)
                          {
                              ShowAndActivate(d);
                              QWidget* page = SheetOf(d).GetActivePage()->GetWidget();
                              EXPECT_FALSE(Child<QWidget>(page, Peer::IDC_ARROW)->isVisible())
                                  << "no transfer, no picture";
                              m_answers.push_back(IDYES);
                              Click(page, Peer::IDC_NEW);
                              // The picture of the first state is kept as the reference for
                              // reading, to compare the images of the later cases with.
                              const transferpicture::Seen read = Look(page, Peer::IDC_ARROW);
                              EXPECT_EQ(read.direction, PdTransferDirection::Read)
                                  << "read and write, the read tab first";
                              EXPECT_EQ(read.controllers, 2);
                              auto* tabs = Child<QTabBar>(page, Peer::IDC_TABS);
                              auto* contents = Child<QComboBox>(page, Peer::IDC_CONTENTS);
                              // contents (0 read and write, 1 read, 2 write), tab clicked (-1 none), arrow.
                              const struct
                              {
                                  int contents;
                                  int tab;
                                  PdTransferDirection arrow;
                              } cases[] = {{0, 1, PdTransferDirection::Write},
                                           {0, 0, PdTransferDirection::Read},
                                           {2, -1, PdTransferDirection::Write},
                                           {1, -1, PdTransferDirection::Read}};
                              for (const auto& c : cases)
                              {
                                  SCOPED_TRACE(testing::Message() << "contents " << c.contents << " tab " << c.tab);
                                  contents->setFocus();
                                  // Steps through the entries with keys until the wanted one is
                                  // reached; going from 2 to 1 takes one Up.
                                  while (contents->currentIndex() != c.contents)
                                      QTest::keyClick(contents, contents->currentIndex() < c.contents ? Qt::Key_Down
                                                                                                      : Qt::Key_Up);
                                  if (c.tab >= 0)
                                      QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(c.tab).center());
                                  const transferpicture::Seen seen = Look(page, Peer::IDC_ARROW);
                                  EXPECT_EQ(seen.direction, c.arrow);
                                  // Ties the image to the direction both ways: a read picture must
                                  // equal the first one and a write picture must differ from it,
                                  // so one image used for both directions would be caught.
                                  EXPECT_EQ(seen.image == read.image, c.arrow == PdTransferDirection::Read);
                              }
                              Click(d, IDCANCEL);
                              return DialogResult(d);
                          });
                      Click(ActivePage(dialog), Paging::IDC_PEER_SETUP);
                      Cancel(dialog);
                  }),
              IDCANCEL);
}

TEST_F(ModemWizard, SameDefaultNamesMadeUnique)
{
    Start();
    // The two entries are filled in here because AddToPhoneBook sets a description, and this test
    // depends on there being none.
    EXPagingPhoneNumber a;
    a.m_nCategory = 3;
    a.m_nProtocol = 2;
    a.m_strPhoneNumber = "5550101";
    a.m_strFormat = "7E1";
    ASSERT_EQ(a.WriteToRegistry(), 1);
    EXPagingPhoneNumber b;
    b.m_nCategory = 4;
    b.m_nProtocol = 6;
    b.m_strPhoneNumber = "5550300";
    b.m_strFormat = "7E1";
    ASSERT_EQ(b.WriteToRegistry(), 1);
    EXPECT_EQ(Run(kModemModule,
                  [this](QWidget* dialog)
                  {
                      Next(dialog);
                      Next(dialog);
                      Next(dialog);
                      Click(ActivePage(dialog), Paging::IDC_MESSAGING);
                      OnDialog(
                          [](QWidget* d)
                          {
                              ShowAndActivate(d);
                              QWidget* page = SheetOf(d).GetActivePage()->GetWidget();
                              Click(page, Alpha::IDC_NEW);
                              // The tag is typed as part of the text, without the insert dialog,
                              // and is accepted in that form as well.
                              TypeIn(page, Alpha::IDC_TEXT, QStringLiteral("Level %VW100:3.1i% "));
                              Click(page, Alpha::IDC_SAVE);
                              ClickTab(d, 1);
                              QWidget* numbers = SheetOf(d).GetActivePage()->GetWidget();
                              ClickRow(numbers, Numbers::IDC_AVAILABLE, QStringLiteral("5550101"));
                              Click(numbers, Numbers::IDC_ADD);
                              Click(d, IDOK);
                              return DialogResult(d);
                          });
                      Click(ActivePage(dialog), Paging::IDC_MESSAGING_SETUP);
                      Click(ActivePage(dialog), Paging::IDC_PEER);
                      OnDialog(
                          [this](QWidget* d)
                          {
                              ShowAndActivate(d);
                              QWidget* page = SheetOf(d).GetActivePage()->GetWidget();
                              m_answers.push_back(IDYES);
                              Click(page, Peer::IDC_NEW);
                              TypeIn(page, Peer::IDC_COUNT, QStringLiteral("2"));
                              TypeIn(page, Peer::IDC_LOCAL, QStringLiteral("VW300"));
                              TypeIn(page, Peer::IDC_REMOTE, QStringLiteral("VW400"));
                              ClickTab(d, 1);
                              QWidget* numbers = SheetOf(d).GetActivePage()->GetWidget();
                              ClickRow(numbers, Numbers::IDC_AVAILABLE, QStringLiteral("5550300"));
                              Click(numbers, Numbers::IDC_ADD);
                              Click(d, IDOK);
                              return DialogResult(d);
                          });
                      Click(ActivePage(dialog), Paging::IDC_PEER_SETUP);
                      // Six clicks from 496 to the completion page: 530, 498, 866, 500, 517 and
                      // 523. The dialing page is among them because both messaging and transfers
                      // are on.
                      for (int i = 0; i < 6; ++i)
                          Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 523u);
                      Finish(dialog);
                  }),
              ID_WIZFINISH);
    EX_EMQ2WizardConfiguration m;
    ASSERT_EQ(WIZ_GetModemModuleConfigAt(&m, 0), 0);
    ASSERT_EQ(m.GetCountAlphaPagingPhoneNumbers(), 1);
    ASSERT_EQ(m.GetCountPeerToPeerPhoneNumbers(), 1);
    EXPECT_FALSE(m.m_PagingNumbers[0].m_strSymbolName.IsEmpty());
    // The names must be given and must differ. The compile that follows shows that both can stand
    // side by side in the project.
    EXPECT_NE(m.m_PagingNumbers[0].m_strSymbolName, m.m_PeerNumbers[0].m_strSymbolName);
    ExpectCompilesClean();
}
} // namespace

namespace
{

// Every page and dialog of the module branch, as committed: a person looks at them for
// clipped texts and overlapping controls.
TEST_F(ModemWizard, EveryPageAsCommitted)
{
    Start();
    SeedPhoneBook();
    // Gathers the differences instead of stopping at the first, so one run names how many pictures
    // differ; the check is made once, after both wizard runs.
    std::vector<std::string> failures;
    EXPECT_EQ(Run(kModemModule,
                  [&](QWidget* dialog)
                  {
                      // The wizard passes over its start page when it opens without a stored
                      // module, so 494 can be reached only by going back from the position page.
                      Back(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 494u);
                      Shoot(dialog, "modem-page-494", failures);
                      Next(dialog);
                      for (UINT page : {392u, 515u, 524u, 496u})
                      {
                          ASSERT_EQ(ActiveTemplate(dialog), page);
                          if (page == 515u)
                              Click(ActivePage(dialog), Password::IDC_ENABLE);
                          if (page == 496u)
                              Click(ActivePage(dialog), Paging::IDC_MESSAGING);
                          // Taken after the box is ticked, so the fields it enables are shown as
                          // usable, and before a password is typed, so the fields are empty in the
                          // picture.
                          Shoot(dialog, "modem-page-" + std::to_string(page), failures);
                          if (page == 515u)
                          {
                              Type(dialog, Password::IDC_PASSWORD, "pw");
                              Type(dialog, Password::IDC_VERIFY, "pw");
                          }
                          // Stays on 496: messaging is ticked but not set up, and Next would be
                          // refused until the setup below is done.
                          if (page != 496u)
                              Next(dialog);
                      }
                      OnDialog(
                          [&](QWidget* d)
                          {
                              ShowAndActivate(d);
                              QWidget* page = SheetOf(d).GetActivePage()->GetWidget();
                              Click(page, Alpha::IDC_NEW);
                              // The order of the steps decides what is seen: a new message with
                              // its default text, then the insert dialog, then the numbers page
                              // with one number added and one left.
                              Shoot(d, "modem-messages-510", failures);
                              OnDialog(
                                  [&](QWidget* t)
                                  {
                                      ShowAndActivate(t);
                                      TypeIn(t, CInsertData::IDC_ADDRESS, QStringLiteral("VW100"));
                                      Shoot(t, "modem-insert-data-516", failures);
                                      Click(t, IDOK);
                                      return DialogResult(t);
                                  });
                              Click(page, Alpha::IDC_INSERT);
                              Click(page, Alpha::IDC_SAVE);
                              ClickTab(d, 1);
                              QWidget* numbers = SheetOf(d).GetActivePage()->GetWidget();
                              ClickRow(numbers, Numbers::IDC_AVAILABLE, QStringLiteral("5550101"));
                              Click(numbers, Numbers::IDC_ADD);
                              Shoot(d, "modem-numbers-513", failures);
                              ClickRow(numbers, Numbers::IDC_AVAILABLE, QStringLiteral("5550102"));
                              // The properties dialog is queued right before its button is clicked
                              // and is cancelled after the picture, so the phone book stays as
                              // seeded for the setups that follow.
                              OnDialog(
                                  [&](QWidget* p)
                                  {
                                      ShowAndActivate(p);
                                      Shoot(p, "modem-number-555", failures);
                                      Click(p, IDCANCEL);
                                      return DialogResult(p);
                                  });
                              Click(numbers, Numbers::IDC_PROPERTIES);
                              Click(d, IDOK);
                              return DialogResult(d);
                          });
                      Click(ActivePage(dialog), Paging::IDC_MESSAGING_SETUP);
                      Click(ActivePage(dialog), Paging::IDC_PEER);
                      OnDialog(
                          [&](QWidget* d)
                          {
                              ShowAndActivate(d);
                              QWidget* page = SheetOf(d).GetActivePage()->GetWidget();
                              // The sheet is taken twice, without a transfer and with a new one,
                              // since the transfer's controls are hidden until there is one.
                              Shoot(d, "modem-transfers-514-empty", failures);
                              m_answers.push_back(IDYES);
                              Click(page, Peer::IDC_NEW);
                              Shoot(d, "modem-transfers-514", failures);
                              ClickTab(d, 1);
                              QWidget* numbers = SheetOf(d).GetActivePage()->GetWidget();
                              ClickRow(numbers, Numbers::IDC_AVAILABLE, QStringLiteral("5550300"));
                              Click(numbers, Numbers::IDC_ADD);
                              // The new transfer is accepted with its default values; OK needs the
                              // number added above and nothing more typed.
                              Click(d, IDOK);
                              return DialogResult(d);
                          });
                      Click(ActivePage(dialog), Paging::IDC_PEER_SETUP);
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 530u);
                      Click(ActivePage(dialog), Callback::IDC_CALLBACK);
                      Shoot(dialog, "modem-page-530", failures);
                      OnDialog(
                          [&](QWidget* d)
                          {
                              ShowAndActivate(d);
                              QWidget* page = SheetOf(d).GetActivePage()->GetWidget();
                              ClickRow(page, CCallbackNumbers::IDC_AVAILABLE, QStringLiteral("5550900"));
                              Click(page, CCallbackNumbers::IDC_ADD);
                              Shoot(d, "modem-callback-512", failures);
                              // New opens the entry dialog for a callback number. It is cancelled
                              // after its picture, so the list keeps the one number added before.
                              OnDialog(
                                  [&](QWidget* p)
                                  {
                                      ShowAndActivate(p);
                                      Shoot(p, "modem-callback-number-556", failures);
                                      Click(p, IDCANCEL);
                                      return DialogResult(p);
                                  });
                              Click(page, CCallbackNumbers::IDC_NEW);
                              Click(d, IDOK);
                              return DialogResult(d);
                          });
                      Click(ActivePage(dialog), Callback::IDC_SETUP);
                      Next(dialog);
                      for (UINT page : {498u, 866u, 500u, 517u, 523u})
                      {
                          ASSERT_EQ(ActiveTemplate(dialog), page);
                          // Ticked so that the picture shows the ring count enabled. The values
                          // under it stay at their defaults.
                          if (page == 866u)
                              Click(ActivePage(dialog), CModemModuleV11Features::IDC_ENABLE);
                          Shoot(dialog, "modem-page-" + std::to_string(page), failures);
                          // 523 is the last page and has no next one; Finish below ends the walk
                          // there, which also stores the module for the second run.
                          if (page != 523u)
                              Next(dialog);
                      }
                      Finish(dialog);
                  }),
              ID_WIZFINISH);
    ASSERT_EQ(ModuleCount(), 1);
    // A second run, because the list of stored configurations and the page behind it appear only
    // when a module exists. It is cancelled, as the pictures are all it is for.
    EXPECT_EQ(Run(kModemModule,
                  [&](QWidget* dialog)
                  {
                      Shoot(dialog, "modem-page-557", failures);
                      EXPECT_TRUE(headerpicture::PageShows(dialog, 3777, 518)) << 557;
                      Next(dialog);
                      Shoot(dialog, "modem-page-558", failures);
                      EXPECT_TRUE(headerpicture::PageShows(dialog, 3777, 518)) << 558;
                      Cancel(dialog);
                  }),
              IDCANCEL);
    EXPECT_TRUE(failures.empty()) << failures.size() << " pages differ, first "
                                  << (failures.empty() ? "" : failures[0]);
}

} // namespace

namespace
{

// The remote branch's page and dialogs, as committed.
TEST_F(ModemRemote, EveryPageAsCommitted)
{
    Start();
    SeedModems();
    // One list for all pictures of the run, checked after the wizard has closed.
    std::vector<std::string> failures;
    EXPECT_EQ(Run(7008,
                  [&](QWidget* dialog)
                  {
                      Shoot(dialog, "modem-remote-501", failures);
                      // With the cable entry chosen, as it is at the start, the commands button
                      // opens the cable settings; after Mine0 is chosen the same button opens the
                      // sheet of modem commands. The two scripts follow that order.
                      OnDialog(
                          [&](QWidget* d)
                          {
                              ShowAndActivate(d);
                              ClickRadio(d, CBrightCmdDlg::IDC_FREEPORT);
                              Shoot(d, "modem-cable-658", failures);
                              Click(d, IDCANCEL);
                              return DialogResult(d);
                          });
                      Click(ActivePage(dialog), CModemCellularType::IDC_COMMANDS);
                      Choose(dialog, "Mine0");
                      OnDialog(
                          [&](QWidget* d)
                          {
                              ShowAndActivate(d);
                              // The picture is named after the template id of the page shown, so
                              // each of the four tabs has a picture of its own that does not
                              // depend on its position.
                              for (int tab = 0; tab < 4; ++tab)
                              {
                                  ClickTab(d, tab);
                                  Shoot(d,
                                        "modem-commands-" + std::to_string(SheetOf(d).GetActivePage()->GetTemplateId()),
                                        failures);
                              }
                              Click(d, IDCANCEL);
                              return DialogResult(d);
                          });
                      Click(ActivePage(dialog), CModemCellularType::IDC_COMMANDS);
                      OnDialog(
                          [&](QWidget* d)
                          {
                              ShowAndActivate(d);
                              Shoot(d, "modem-new-582", failures);
                              Click(d, IDCANCEL);
                              return DialogResult(d);
                          });
                      Click(ActivePage(dialog), CModemCellularType::IDC_NEW);
                      Cancel(dialog);
                  }),
              IDCANCEL);
    EXPECT_TRUE(failures.empty()) << failures.size() << " pages differ, first "
                                  << (failures.empty() ? "" : failures[0]);
}

} // namespace

namespace
{

// Program/Test without a modem on the access point: the page shows the status's own text and
// reports no success.
TEST_F(ModemRemote, ProgramTestFailureShown)
{
    Start();
    SeedModems();
    EXPECT_EQ(Run(7008,
                  [this](QWidget* dialog)
                  {
                      // A real modem entry must be chosen first, since the page opens on the entry
                      // for the cable.
                      Choose(dialog, "Basic modem");
                      Click(ActivePage(dialog), CModemCellularType::IDC_PROGRAM);
                      // The status is read directly after the click, which returns when the
                      // attempt is over.
                      auto* status = Child<QLabel>(ActivePage(dialog), CModemCellularType::IDC_STATUS);
                      ASSERT_NE(status, nullptr);
                      const std::string shown = status->text().toStdString();
                      EXPECT_FALSE(shown.empty());
                      // The exact text depends on what the access point reports, so the test asks
                      // only for some text without the word "programmed". The page must stay open
                      // so the user can try again.
                      EXPECT_EQ(shown.find("programmed"), std::string::npos) << shown;
                      EXPECT_EQ(ActiveTemplate(dialog), 501u);
                      Cancel(dialog);
                  }),
              IDCANCEL);
}

} // namespace

namespace
{

// PLC data tags: the addresses a tag takes with their digit counts, the ones refused, a tag read
// back from a selection, and where the new tag goes.
TEST_F(ModemWizard, InsertDataTags)
{
    Start();
    // size is the number of hexadecimal digits the value takes: 2 for a byte, 4 for a word, 8 for
    // a double word. It is 0 and unused for the refused addresses.
    struct Address
    {
        const char* text;
        bool accepted;
        int size;
    };
    for (const Address& a : {Address{"vb0", true, 2}, Address{"VW0", true, 4}, Address{"VD0", true, 8},
                             Address{"T37", true, 4}, Address{"AIW2", true, 4}, Address{"AIW1", false, 0},
                             Address{"V0.0", false, 0}, Address{"AQW0", false, 0}, Address{"", false, 0}})
    {
        // Works on the dialog object without showing it: the members are set as the controls would
        // set them, then the check and the tag are called directly. CheckAddress has to come
        // first, as it fills in m_nDataSize, which the digit count is taken from.
        CInsertData dialog(120);
        dialog.m_strAddress = a.text;
        EXPECT_EQ(dialog.CheckAddress(), a.accepted) << a.text;
        if (a.accepted)
        {
            EXPECT_EQ(dialog.m_nDataSize, a.size) << a.text;
            dialog.m_nFormat = 2;
            dialog.m_nLeft = dialog.m_nDataSize;
            CString expected;
            // A doubled percent sign gives one in the result. For "vb0" this makes %VB0:2.0h%: the
            // address in upper case, two digits left, none right, h for format 2.
            expected.Format("%%%s:%d.0h%%", CString(a.text).MakeUpper().GetString(), a.size);
            EXPECT_EQ(dialog.BuildTag(), expected) << a.text;
        }
    }
    // A hand-written tag without a separator reads back as signed with five left digits.
    CInsertData hand(120);
    // The blanks around the tag do no harm. With no point between the digits, the 5 counts as the
    // left part and the right part is 0.
    ASSERT_TRUE(hand.ReadTag(CString(" %VW0:5u% ")));
    EXPECT_EQ(hand.m_nFormat, 0);
    EXPECT_EQ(hand.m_nLeft, 5);
    EXPECT_EQ(hand.m_nRight, 0);
    CInsertData real(120);
    // The letter f reads back as format 3, with the digits before and after the point kept apart.
    ASSERT_TRUE(real.ReadTag(CString("%VD8:3.2f%")));
    EXPECT_EQ(real.m_nFormat, 3);
    EXPECT_EQ(real.m_nLeft, 3);
    EXPECT_EQ(real.m_nRight, 2);
    EXPECT_FALSE(real.ReadTag(CString("plain")));

    // start and end mark the selection as character positions, the end being the first one behind
    // it; equal values mean a cursor without a selection.
    struct Insert
    {
        const char* text;
        int start, end;
        const char* result;
    };
    // The new tag is signed, one left digit, on VB4; a selected tag is replaced, other
    // selected text stays behind the tag, and one blank always follows the tag.
    for (const Insert& c :
         {Insert{"Level ", 6, 6, "Level %VB4:1.0i% "}, Insert{"A %VW0:2.0i% B", 2, 12, "A %VB4:1.0i%  B"},
          Insert{"A text", 2, 6, "A %VB4:1.0i% text"}})
    {
        CInsertData dialog(120);
        m_dialogs.push_back(
            [](QWidget* d)
            {
                ShowAndActivate(d);
                TypeIn(d, CInsertData::IDC_ADDRESS, QStringLiteral("vb4"));
                auto* format = Child<QComboBox>(d, CInsertData::IDC_FORMAT);
                format->setFocus();
                // Goes up to the first format, signed, wherever the dialog started; in the second
                // case the format may come from the selected tag.
                while (format->currentIndex() > 0)
                    QTest::keyClick(format, Qt::Key_Up);
                TypeIn(d, CInsertData::IDC_LEFT, QStringLiteral("1"));
                TypeIn(d, CInsertData::IDC_RIGHT, QStringLiteral("0"));
                Click(d, IDOK);
                return DialogResult(d);
            });
        ASSERT_EQ(dialog.DoModal(CString(c.text), c.start, c.end), IDOK) << c.text;
        EXPECT_STREQ(dialog.GetMessageText().GetString(), c.result) << c.text;
    }
    // One character over the maximum is refused with its message.
    CInsertData tight(10);
    // The refused OK must leave the dialog open for a correction, so the script closes it with
    // Cancel, and that is the result DoModal returns.
    m_dialogs.push_back(
        [this](QWidget* d)
        {
            ShowAndActivate(d);
            TypeIn(d, CInsertData::IDC_ADDRESS, QStringLiteral("VW100"));
            const auto shown = Messages([&] { Click(d, IDOK); });
            EXPECT_EQ(shown, std::vector<std::string>{TextOf(15589)});
            EXPECT_TRUE(d->isVisible());
            Click(d, IDCANCEL);
            return DialogResult(d);
        });
    EXPECT_EQ(tight.DoModal(CString("ab"), 2, 2), IDCANCEL);
}

// The project tree opens a stored module on its callback numbers: the callback page with the
// callback setup shown; Cancel there leaves the wizard on the callback page.
TEST_F(ModemWizard, StartPageIdOpensSetup)
{
    Start();
    SeedPhoneBook();
    // The whole walk is used to get a stored module with one callback number, which the last check
    // then counts again.
    EXPECT_EQ(Run(kModemModule, [this](QWidget* dialog) { WalkNewModule(dialog); }), ID_WIZFINISH);
    // Set by the setup's script and read by the sheet's script, which shows the order in which the
    // two dialogs came up.
    bool setupShown = false;
    m_dialogs.push_back(
        [&](QWidget* dialog)
        {
            ShowAndActivate(dialog);
            EXPECT_TRUE(setupShown) << "the callback setup opens first";
            EXPECT_EQ(ActiveTemplate(dialog), 530u);
            Cancel(dialog);
            return IDCANCEL;
        });
    // The setup opens while the sheet starts, before the sheet's own script runs.
    m_dialogs.push_front(
        [&](QWidget* d)
        {
            setupShown = true;
            ShowAndActivate(d);
            EXPECT_EQ(SheetOf(d).GetActivePage()->GetTemplateId(), 512u);
            Click(d, IDCANCEL);
            return DialogResult(d);
        });
    // Opens the stored module at index 0 and asks for 512, the template id of the callback
    // numbers. That page belongs to the setup and not to the wizard, so the wizard shows 530
    // behind it.
    Frame().Tools().RunWizard(kModemModule, 0, 512);
    EXPECT_TRUE(m_dialogs.empty());
    EX_EMQ2WizardConfiguration module;
    ASSERT_EQ(WIZ_GetModemModuleConfigAt(&module, 0), 0);
    // Both dialogs were cancelled, so the stored callback number must still be there.
    EXPECT_EQ(module.m_CallbackNumbers.size(), 1u);
}

} // namespace

namespace
{

// The dialing settings with only peer-to-peer transfers on: the description names nothing,
// and Back keeps the stored dialing type whatever entry was chosen.
TEST_F(ModemWizard, DialingPageDescriptionAndBack)
{
    Start();
    SeedPhoneBook();
    EXPECT_EQ(
        Run(kModemModule,
            [this](QWidget* dialog)
            {
                // Three clicks lead from the position page to 496. Only the transfers are switched
                // on there, which is enough to bring up the dialing page after 530.
                Next(dialog);
                Next(dialog);
                Next(dialog);
                ASSERT_EQ(ActiveTemplate(dialog), 496u);
                Click(ActivePage(dialog), Paging::IDC_PEER);
                QueuePeer();
                Click(ActivePage(dialog), Paging::IDC_PEER_SETUP);
                Next(dialog);
                Next(dialog);
                ASSERT_EQ(ActiveTemplate(dialog), 498u);
                CString expected;
                // Builds the expected text from the same string resource with an empty insertion,
                // so the check follows the wording of the resource and fixes only that nothing is
                // named.
                expected.Format(PdLoadText(12907).GetString(), "");
                EXPECT_EQ(
                    Child<QLabel>(ActivePage(dialog), CModemModuleConfigBlock::IDC_DESCRIPTION)->text().toStdString(),
                    std::string(expected.GetString()));
                // The pointer is used again after going back and forth, so the test relies on the
                // page keeping its controls while another page is shown.
                auto* type = Child<QComboBox>(ActivePage(dialog), CModemModuleConfigBlock::IDC_TYPE);
                type->setFocus();
                QTest::keyClick(type, Qt::Key_Down);
                ASSERT_EQ(type->currentData().toInt(), 1);
                Back(dialog);
                ASSERT_EQ(ActiveTemplate(dialog), 530u);
                // The chosen type 1 is in the control only; Back does not carry it into the
                // configuration, which still holds 0. On return the control is filled from there
                // again and shows 0, so the choice is dropped on both sides.
                EXPECT_EQ(Sheet(dialog).m_Config.m_nDialingType, 0);
                Next(dialog);
                EXPECT_EQ(type->currentData().toInt(), 0);
                Cancel(dialog);
            }),
        IDCANCEL);
}

} // namespace
