// The program online on a fresh installation (an empty registry), as a new user meets it: the
// simulated controller at the far end of the serial cable on the first port, the program's
// default access point, and the frame's own commands and dialogs.
#include <shelltest/ShellFixture.h>

#include <Plindora/commands/PdCommandIds.h>
#include <Plindora/navigation/PdGroupBar.h>
#include <Plindora/app/PdHelpers.h>
#include <Plindora/commands/PdShellCommandIds.h>
#include <Plindora/navigation/PdEditorTabs.h>
#include <Plindora/navigation/PdOutputWindow.h>

#include <BrightPeer/CBrightPeer.h>
#include <Datawarden/updown/PdUpDownState.h>
#include <EditorFramework/PdTabManager.h>
#include <Execgate/ExecCom.h>
#include <Execgate/ExecPou.h>
#include <Execgate/ExecPrj.h>
#include <Execgate/ExecTab.h>
#include <Execgate/ExecTxt.h>
#include <Ifaceset/sysblock/EXSBData.h>
#include <ProgramEditor/parts/PEBase.h>
#include <ProgramEditor/view/PdEditorView.h>
#include <serial/PortList.h>
#include <serial/SerialPort.h>
#include <ui/windows/CWnd.h>
#include <ui/windows/UiTypes.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QAbstractItemView>
#include <QListWidget>
#include <QPointer>
#include <QPlainTextEdit>
#include <QTimer>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>

namespace
{

using shelltest::ShellFrame;

template <typename T> T* Child(QWidget* dialog, int id)
{
    for (auto* w : dialog->findChildren<T*>())
        if (ZelGetCtrlId(w) == id)
            return w;
    return nullptr;
}

// A script for the password prompt of an up/down run: counts the prompt in *pAsked, then types
// `typed` key by key and presses OK, or presses Cancel when `typed` is null. With
// `expectHidden` the field must not show what is typed.
std::function<int(QWidget*)> TypeInPasswordPrompt(const char* typed, int* pAsked, bool expectHidden)
{
    return [typed, pAsked, expectHidden](QWidget* question)
    {
        ++*pAsked;
        auto* edit = Child<QLineEdit>(question, 1000);
        EXPECT_NE(edit, nullptr);
        if (typed == nullptr || edit == nullptr)
        {
            Child<QAbstractButton>(question, IDCANCEL)->click();
            return IDCANCEL;
        }
        if (expectHidden)
        {
            EXPECT_EQ(edit->echoMode(), QLineEdit::Password) << "the password shows as typed";
        }
        QTest::keyClicks(edit, QString::fromLatin1(typed));
        Child<QAbstractButton>(question, IDOK)->click();
        return IDOK;
    };
}

class FreshInstallSim : public ShellFrame
{
protected:
    void SetUp() override
    {
        ShellFrame::SetUp();
        ASSERT_FALSE(m_station.DevicePath().empty());
        SetEnv("ZEL_SERIAL_PORT_1", m_station.DevicePath());
        m_station.Configure([](CSimController& plc) { plc.SetUpAsCpuM4X(); });
    }

    // The main program of the new project: one network, written as the user does.
    void WriteProgram()
    {
        int endLine = 0;
        int endColumn = 0;
        ASSERT_EQ(TXT_InsBlock(m_main, 0, 0, 0, endLine, endColumn, CString("LD I0.0\r\n= Q0.0\r\n")), 0);
    }

    // The Communications dialog opened from the frame; `work` runs on it, then OK is pressed.
    void RunCommunications(const std::function<void(QWidget*)>& work)
    {
        m_dialogs.push_back(
            [work](QWidget* dialog)
            {
                work(dialog);
                if (auto* ok = Child<QAbstractButton>(dialog, IDOK))
                    ok->click();
                return IDOK;
            });
        ChooseMenu(ID_PD_TOOLS_COMMUNICATIONS);
        EXPECT_TRUE(m_dialogs.empty()) << "the Communications dialog did not open";
    }

    // Clicks an item of the navigation bar as the user does.
    void ClickNavigation(int group, int item)
    {
        Frame().ShowNavigationBar(TRUE);
        PdShortcutListCtrl* list = Frame().GetGroupBar()->GetShortcutBar()->GetGroupList(group);
        Frame().GetGroupBar()->GetShortcutBar()->SelectGroup(group);
        QApplication::processEvents();
        list->scrollToItem(list->item(item));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(item)).center());
        QApplication::processEvents();
    }

    static std::vector<std::string> Rows(QListWidget* list)
    {
        std::vector<std::string> rows;
        for (int i = 0; i < list->count(); ++i)
            rows.push_back(list->item(i)->text().toStdString());
        return rows;
    }

    // A progress dialog that ends by itself: its events run until it has closed.
    static int RunUntilClosed(QWidget* progress)
    {
        progress->show();
        for (int i = 0; i < 6000 && progress->isVisible(); ++i)
        {
            ZelWindowTable::DeliverPending();
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_FALSE(progress->isVisible()) << "the search did not end";
        return qobject_cast<QDialog*>(progress)->result();
    }

    // The lines of a network of the main program, one after the other.
    // The statement-list editor of the main program, shown and active, with the keyboard in
    // network `network`: null when the view or the network's part is missing.
    QWidget* FocusStlNetwork(int network)
    {
        Window()->show();
        Window()->activateWindow();
        QApplication::setActiveWindow(Window());
        if (!QTest::qWaitForWindowExposed(Window(), 120000))
            return nullptr;
        Frame().View().ActivateEditor(1, PD_LANG_NONE);
        PdTabManager* tabs = PdGetEditorTabManager(0);
        if (tabs == nullptr)
            return nullptr;
        tabs->ActivateTabAndFocus(0, 1);
        QApplication::processEvents();
        auto* view = dynamic_cast<PdEditorView*>(tabs->GetActivePane());
        PEBaseCtrl* part = view ? view->GetPart(network, PE_PART_STL) : nullptr;
        CWnd* wnd = part ? PEGetPartWnd(part) : nullptr;
        if (wnd == nullptr)
            return nullptr;
        wnd->SetFocus();
        QApplication::processEvents();
        return QApplication::focusWidget();
    }

    std::string NetworkText(unsigned short network) const
    {
        std::string text;
        int count = 0;
        if (TXT_GetLineCount(m_main, network, count) != 0)
            return text;
        for (int i = 0; i < count; ++i)
        {
            PdClrString line;
            if (TXT_GetLines(m_main, network, i, line) == 0)
                text += std::string(line.m_strBlock.GetString()) + "\n";
        }
        return text;
    }

    std::string Texts()
    {
        std::string all;
        for (const auto& box : m_boxes)
            all += std::string(box.text.GetString()) + "\n";
        return all;
    }

    CBrightPeer m_station;
    const Pd_ID m_main{1000, 0, 1, GUID_NULL};
};

// The access point a fresh installation sets up is the PC/Tarvic cable on the first port at a
// rate the cable takes, so that the Communications dialog's OK takes it as it stands.
TEST_F(FreshInstallSim, TheDefaultAccessPointIsTheCableAtAValidRate)
{
    Start();
    sCOMMZel_AP_DATA access{};
    ASSERT_EQ(COM_GetAccessPointData(&access), 0);
    EXPECT_STREQ(access.m_szDeviceName, "PC/Tarvic cable(Tarvic)");
    EXPECT_EQ(access.m_eBaudRate, eCOMMZel_BAUDRATE_9_6K);
    EXPECT_EQ(access.m_nComPort, 1);

    std::string interfaceText;
    std::string protocol;
    std::string rate;
    std::vector<std::string> labels;
    RunCommunications(
        [&](QWidget* dialog)
        {
            // The protocol, mode, highest-address and baud-rate lines have their labels.
            for (int id : {1045, 1054, 1057, 1048})
                labels.push_back(Child<QLabel>(dialog, id)->text().toStdString());
            interfaceText = Child<QLabel>(dialog, 1049)->text().toStdString();
            protocol = Child<QLabel>(dialog, 1050)->text().toStdString();
            rate = Child<QLabel>(dialog, 1053)->text().toStdString();
            shelltest::Screenshot(dialog, "fresh_install_communications");
        });
    EXPECT_EQ(interfaceText, "PC/Tarvic cable(COM 1)");
    EXPECT_EQ(protocol, "Tarvic");
    EXPECT_FALSE(rate.empty());
    EXPECT_EQ(labels, (std::vector<std::string>{"Protocol:", "Mode:", "Highest station address:", "Baud rate:"}));
    EXPECT_TRUE(m_boxes.empty()) << Texts();
}

// A download from the frame reaches the simulated controller without the project having been
// told the controller's type: the program reads it from the controller.
TEST_F(FreshInstallSim, ADownloadFromTheFrameReachesTheController)
{
    Start();
    ASSERT_TRUE(Frame().IsProjectLayout());
    WriteProgram();
    m_answers = {IDOK, IDOK, IDOK};
    m_dialogs.push_back(
        [](QWidget* dialog)
        {
            if (auto* begin = Child<QAbstractButton>(dialog, 3970))
                begin->click();
            return IDOK;
        });
    ChooseMenu(ID_PD_DOWNLOAD);
    EXPECT_TRUE(m_dialogs.empty());
    for (const auto& box : m_boxes)
        EXPECT_EQ(std::string(box.text.GetString()).find("0xa"), std::string::npos) << box.text.GetString();
    std::vector<BYTE> program;
    m_station.Configure([&](CSimController& plc) { program = plc.Block('8', 1, 'A'); });
    EXPECT_FALSE(program.empty()) << Texts();
}

// The cable learns the network's rate (19.2 kbit/s on the simulated network) when the program
// first reaches the controller: the Communications dialog, the status bar and the cable's
// properties all show it. A rate the user then chooses in the properties (9.6 kbit/s) stays
// when the cable opens again and after a download, and the three places show that one.
TEST_F(FreshInstallSim, OneRateShowsEverywhereAndTheUsersChoiceStays)
{
    Start();
    ASSERT_TRUE(Frame().IsProjectLayout());
    WriteProgram();
    const auto download = [this]
    {
        m_answers = {IDOK, IDOK, IDOK};
        m_dialogs.push_back(
            [](QWidget* dialog)
            {
                if (auto* begin = Child<QAbstractButton>(dialog, 3970))
                    begin->click();
                return IDOK;
            });
        ChooseMenu(ID_PD_DOWNLOAD);
        EXPECT_TRUE(m_dialogs.empty());
        m_boxes.clear();
    };
    // The rate each place shows: the dialog's baud-rate line, the status bar's pane and the
    // rate chosen in the cable's properties (its text in the list).
    struct Shown
    {
        std::string dialog, statusBar, properties;
    };
    const auto shown = [this](const char* chosenRate)
    {
        Shown s;
        RunCommunications(
            [&](QWidget* dialog)
            {
                s.dialog = Child<QLabel>(dialog, 1053)->text().toStdString();
                shelltest::Screenshot(dialog, chosenRate != nullptr ? "rate_communications_learned"
                                                                    : "rate_communications_chosen");
            });
        Frame().ShowStatusPanes();
        s.statusBar = Frame().GetPaneTextById(ID_PD_PANE_BAUD).GetString();
        m_dialogs.push_back(
            [&, chosenRate](QWidget* dialog)
            {
                m_dialogs.push_back(
                    [&, chosenRate](QWidget* cable)
                    {
                        auto* rate = Child<QComboBox>(cable, 1104);
                        s.properties = rate->currentText().toStdString();
                        if (chosenRate != nullptr)
                            rate->setCurrentIndex(rate->findData(QString::fromLatin1(chosenRate)));
                        shelltest::Screenshot(cable,
                                              chosenRate != nullptr ? "rate_properties_choice" : "rate_properties");
                        Child<QAbstractButton>(cable, IDOK)->click();
                        return IDOK;
                    });
                Child<QAbstractButton>(dialog, 1003)->click();
                Child<QAbstractButton>(dialog, IDOK)->click();
                return IDOK;
            });
        ClickNavigation(0, 7);
        EXPECT_TRUE(m_dialogs.empty()) << "the interface setting did not open";
        m_dialogs.clear();
        return s;
    };
    const std::string fast = PdLoadText(10681).GetString();
    const std::string slow = PdLoadText(10680).GetString();

    unsigned short mode = 9;
    ASSERT_EQ(COM_GetOpMode(&mode), 0);
    const Shown learned = shown("0");
    EXPECT_EQ(learned.dialog, fast);
    EXPECT_EQ(learned.statusBar, fast);
    EXPECT_NE(learned.properties.find("19.2"), std::string::npos) << learned.properties;

    ASSERT_EQ(COM_GetOpMode(&mode), 0);
    download();
    const Shown chosen = shown(nullptr);
    EXPECT_EQ(chosen.dialog, slow);
    EXPECT_EQ(chosen.statusBar, slow);
    EXPECT_NE(chosen.properties.find("9.6"), std::string::npos) << chosen.properties;
    sCOMMZel_AP_DATA access{};
    ASSERT_EQ(COM_GetAccessPointData(&access), 0);
    EXPECT_EQ(access.m_eBaudRate, eCOMMZel_BAUDRATE_9_6K);
    std::vector<BYTE> program;
    m_station.Configure([&](CSimController& plc) { program = plc.Block('8', 1, 'A'); });
    EXPECT_FALSE(program.empty()) << "the download at the chosen rate reached the controller";
}

// The data block a download takes along gives the controller's V memory its values.
TEST_F(FreshInstallSim, ADownloadedDataBlockReachesVMemory)
{
    Start();
    ASSERT_TRUE(Frame().IsProjectLayout());
    WriteProgram();
    Pd_ID page;
    ASSERT_EQ(TAB_GetId(5002, 0, page), 0);
    int endLine = 0;
    int endColumn = 0;
    ASSERT_EQ(TXT_InsBlock(page, 0, 0, 0, endLine, endColumn, "VB0 5\r\nVW2 1000, 2000\r\nVB100 65, 66\r\n"), 0);
    m_station.Configure([](CSimController& plc) { plc.Area(0x84)[101] = 0x77; });
    m_answers = {IDOK, IDOK, IDOK};
    m_dialogs.push_back(
        [](QWidget* dialog)
        {
            if (auto* begin = Child<QAbstractButton>(dialog, 3970))
                begin->click();
            return IDOK;
        });
    ChooseMenu(ID_PD_DOWNLOAD);
    ASSERT_TRUE(m_dialogs.empty());
    std::vector<BYTE> v;
    m_station.Configure([&](CSimController& plc) { v = plc.Area(0x84); });
    ASSERT_GE(v.size(), 102u);
    EXPECT_EQ(std::vector<BYTE>(v.begin(), v.begin() + 6), std::vector<BYTE>({5, 0, 0x03, 0xE8, 0x07, 0xD0}))
        << Texts();
    EXPECT_EQ(v[100], 'A');
    EXPECT_EQ(v[101], 'B');
}

// A download to a controller protected at level 3: the controller refuses it until the user
// gives its password in the dialog the download asks with. With the right password every
// block arrives and the controller takes the project's own protection (another level, another
// password), which the program then authorises with; a wrong password asks again, and Cancel
// there or at the first question downloads nothing.
TEST_F(FreshInstallSim, AProtectedControllerTakesTheDownloadOnlyWithItsPassword)
{
    struct Case
    {
        const char* name;
        std::vector<const char*> typed; // the password typed at each question; nullptr: Cancel
        bool downloaded;
    };
    const Case cases[] = {
        {"Cancel", {nullptr}, false},
        {"a wrong password, then Cancel", {"Kessel8", nullptr}, false},
        {"the right password", {"kessel7"}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The controller holds no block until the last case downloads.
        m_station.Configure([](CSimController& plc) { plc.SetProtection(3, "Kessel7"); });
        Start();
        ASSERT_TRUE(Frame().IsProjectLayout());
        WriteProgram();
        EXSBData block;
        ASSERT_EQ(PRJ_GetSystemBlockData(block), 0);
        block.GetProtection().SetRestrictionClass(2);
        block.GetProtection().SetPassword(CString("Anker12"), 1);
        ASSERT_EQ(PRJ_SetSystemBlockData(block), 0);

        m_boxes.clear();
        m_answers = {IDOK, IDOK, IDOK};
        int asked = 0;
        std::string report;
        m_dialogs.push_back(
            [&](QWidget* dialog)
            {
                for (const char* typed : c.typed)
                    m_dialogs.push_back(TypeInPasswordPrompt(typed, &asked, true));
                if (auto* begin = Child<QAbstractButton>(dialog, 3970))
                    begin->click();
                for (auto* label : dialog->findChildren<QLabel*>())
                    report += label->text().toStdString() + "\n";
                for (auto* edit : dialog->findChildren<QPlainTextEdit*>())
                    report += edit->toPlainText().toStdString() + "\n";
                return IDOK;
            });
        ChooseMenu(ID_PD_DOWNLOAD);
        EXPECT_TRUE(m_dialogs.empty()) << "the password was not asked as often as the case has answers";
        m_dialogs.clear();
        EXPECT_EQ(asked, static_cast<int>(c.typed.size()));
        std::map<char, std::vector<BYTE>> blocks;
        int level = 0;
        bool authorised = false;
        m_station.Configure(
            [&](CSimController& plc)
            {
                for (char type : {'8', 'A', 'B'})
                    blocks[type] = plc.Block(type, type == 'B' ? 0 : 1, 'A');
                level = plc.ProtectionLevel();
                authorised = plc.IsLegitimized();
            });
        for (char type : {'8', 'A', 'B'})
            EXPECT_EQ(blocks[type].empty(), !c.downloaded) << type << "\n" << Texts() << report;
        // Downloaded, the controller holds the project's protection and the program's
        // authorisation with the project's password; otherwise its own, and no authorisation.
        EXPECT_EQ(level, c.downloaded ? 2 : 3);
        EXPECT_EQ(authorised, c.downloaded);
        for (const auto& box : m_boxes)
            EXPECT_EQ(std::string(box.text.GetString()).find("0xa"), std::string::npos) << box.text.GetString();
        for (const char* secret : {"Kessel", "KESSEL", "Anker", "ANKER"})
        {
            EXPECT_EQ(report.find(secret), std::string::npos) << "a password stands in the report";
            EXPECT_EQ(Texts().find(secret), std::string::npos) << "a password stands in a message";
        }
        if (!c.downloaded)
        {
            EXPECT_NE(report.find("The download was cancelled."), std::string::npos) << report;
        }
        Stop();
    }
}

// Upload from the frame into a new project, the controller's type not told either: the main
// program comes back as it was written, with no status code in any message.
TEST_F(FreshInstallSim, AnUploadFromTheFrameBringsTheProgramBack)
{
    Start();
    ASSERT_TRUE(Frame().IsProjectLayout());
    WriteProgram();
    auto begin = [](QWidget* dialog)
    {
        if (auto* button = Child<QAbstractButton>(dialog, 3970))
            button->click();
        return IDOK;
    };
    m_answers = {IDOK, IDOK, IDOK};
    m_dialogs.push_back(begin);
    ChooseMenu(ID_PD_DOWNLOAD);
    ASSERT_TRUE(m_dialogs.empty());
    std::vector<BYTE> program;
    m_station.Configure([&](CSimController& plc) { program = plc.Block('8', 1, 'A'); });
    ASSERT_FALSE(program.empty()) << Texts();

    ASSERT_EQ(PRJ_InitNewPdProject(), 0);
    ASSERT_EQ(NetworkText(0).find("I0.0"), std::string::npos) << NetworkText(0);
    m_boxes.clear();
    m_answers = {IDNO, IDOK, IDOK, IDOK}; // the new project's changes are not saved
    m_dialogs.push_back(begin);
    ChooseMenu(ID_PD_UPLOAD);
    EXPECT_TRUE(m_dialogs.empty());
    for (const auto& box : m_boxes)
        EXPECT_EQ(std::string(box.text.GetString()).find("0xa"), std::string::npos) << box.text.GetString();
    PdOutputWindow& window = Frame().GetOutputWindow();
    for (int i = 0; i < window.GetLineCount(); ++i)
        EXPECT_EQ(window.GetLine(i).Find("was not uploaded"), -1) << window.GetLine(i).GetString();
    ChooseMenu(ID_PD_VIEW_STL);
    const std::string text = NetworkText(0);
    EXPECT_NE(text.find("LD"), std::string::npos) << text << Texts();
    EXPECT_NE(text.find("I0.0"), std::string::npos) << text;
    EXPECT_NE(text.find("Q0.0"), std::string::npos) << text;
}

// Loaded and not edited since, the project holds the controller's program: an upload keeps the
// project's own and says in the Output window that the program block was not uploaded, and
// why, instead of closing as if it had brought the program back.
TEST_F(FreshInstallSim, AnUploadOfTheSameProgramSaysNothingWasUploaded)
{
    Start();
    ASSERT_TRUE(Frame().IsProjectLayout());
    WriteProgram();
    auto begin = [](QWidget* dialog)
    {
        if (auto* button = Child<QAbstractButton>(dialog, 3970))
            button->click();
        return IDOK;
    };
    m_answers = {IDOK, IDOK, IDOK};
    m_dialogs.push_back(begin);
    ChooseMenu(ID_PD_DOWNLOAD);
    ASSERT_TRUE(m_dialogs.empty());
    std::vector<BYTE> program;
    m_station.Configure([&](CSimController& plc) { program = plc.Block('8', 1, 'A'); });
    ASSERT_FALSE(program.empty()) << Texts();

    m_boxes.clear();
    m_answers = {IDNO, IDOK, IDOK, IDOK};
    m_dialogs.push_back(begin);
    ChooseMenu(ID_PD_UPLOAD);
    EXPECT_TRUE(m_dialogs.empty());
    std::string output;
    PdOutputWindow& window = Frame().GetOutputWindow();
    for (int i = 0; i < window.GetLineCount(); ++i)
        output += std::string(window.GetLine(i).GetString()) + "\n";
    const std::string note = "The program block was not uploaded: the project and the controller already hold the same "
                             "program block.";
    EXPECT_NE(output.find(note), std::string::npos) << output << Texts();
    EXPECT_NE(NetworkText(0).find("Q0.0"), std::string::npos) << NetworkText(0);
}

// Statement list typed by keys in network 1 and loaded, network 2 typed after the load: an
// upload, the changes not saved, replaces the main program with the controller's (network 2
// goes), and so does the next; never a run that closes as a success and uploads nothing.
TEST_F(FreshInstallSim, AnUploadAfterAnEditInTheEditorReplacesTheProgram)
{
    Start();
    ASSERT_TRUE(Frame().IsProjectLayout());
    ChooseMenu(ID_PD_VIEW_STL);
    QWidget* editor = FocusStlNetwork(0);
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "LD I0.0");
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::keyClicks(editor, "= Q0.0");
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_NE(NetworkText(0).find("Q0.0"), std::string::npos) << NetworkText(0);
    auto begin = [](QWidget* dialog)
    {
        if (auto* button = Child<QAbstractButton>(dialog, 3970))
            button->click();
        return IDOK;
    };
    m_answers = {IDOK, IDOK, IDOK};
    m_dialogs.push_back(begin);
    ChooseMenu(ID_PD_DOWNLOAD);
    ASSERT_TRUE(m_dialogs.empty());
    std::vector<BYTE> program;
    m_station.Configure([&](CSimController& plc) { program = plc.Block('8', 1, 'A'); });
    ASSERT_FALSE(program.empty()) << Texts();

    // Network 2, typed a while after the load (the project's times count whole seconds).
    const auto loaded = std::chrono::system_clock::now();
    while (std::chrono::system_clock::now() < loaded + std::chrono::milliseconds(2100))
    {
        QApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    unsigned short networks = 0;
    ASSERT_EQ(POU_GetNetCnt(m_main, networks), 0);
    if (networks < 2)
        ChooseMenu(ID_PD_EDIT_INSERT_NETWORK);
    editor = FocusStlNetwork(1);
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "LD I0.1");
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::keyClicks(editor, "= Q0.1");
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_NE(NetworkText(1).find("Q0.1"), std::string::npos) << NetworkText(1);

    for (int round = 1; round <= 2; ++round)
    {
        SCOPED_TRACE("upload " + std::to_string(round));
        m_boxes.clear();
        m_station.Configure([](CSimController& plc) { plc.ClearJournal(); });
        m_answers = {IDNO, IDOK, IDOK, IDOK}; // the changes are not saved first
        m_dialogs.push_back(begin);
        ChooseMenu(ID_PD_UPLOAD);
        EXPECT_TRUE(m_dialogs.empty());
        int uploads = 0;
        m_station.Configure(
            [&](CSimController& plc)
            {
                for (const std::string& job : plc.Journal())
                    uploads += job.rfind("1E", 0) == 0 ? 1 : 0;
            });
        EXPECT_GT(uploads, 0) << "nothing was uploaded; " << Texts();
        // The main program as the program writes it out (whatever language its networks are
        // shown in): the controller's network 1 and nothing of network 2.
        const std::string path = (m_dir / ("upload-" + std::to_string(round) + ".awl")).string();
        ASSERT_EQ(PRJ_Export(m_main, path.c_str()), 0) << Texts();
        std::ifstream in(path, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string main = text.substr(0, text.find("END_ORGANIZATION_BLOCK"));
        EXPECT_NE(main.find("Q0.0"), std::string::npos) << main;
        EXPECT_EQ(main.find("Q0.1"), std::string::npos) << "network 2 is still in the main program:\n"
                                                        << main << Texts();
    }
}

// Upload from a controller protected at level 3 into a new project: the controller refuses the
// upload until the user gives its password. A wrong one asks again and the right one brings the
// program back; with Cancel the new project stays empty. At level 4 the controller uploads
// nothing even with its password: the refusal is told after the one question.
TEST_F(FreshInstallSim, AProtectedControllerGivesItsProgramOnlyWithItsPassword)
{
    struct Case
    {
        const char* name;
        int level;
        std::vector<const char*> typed; // the password typed at each question; nullptr: Cancel
        bool uploaded;
    };
    const Case cases[] = {
        {"level 3, Cancel", 3, {nullptr}, false},
        {"level 3, a wrong password, then the right one", 3, {"Kessel8", "KESSEL7"}, true},
        {"level 4, the right password", 4, {"KESSEL7"}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_station.Configure([](CSimController& plc) { plc.SetProtection(1, ""); });
        Start();
        ASSERT_TRUE(Frame().IsProjectLayout());
        WriteProgram();
        auto begin = [](QWidget* dialog)
        {
            if (auto* button = Child<QAbstractButton>(dialog, 3970))
                button->click();
            return IDOK;
        };
        m_answers = {IDOK, IDOK, IDOK};
        m_dialogs.push_back(begin);
        ChooseMenu(ID_PD_DOWNLOAD);
        ASSERT_TRUE(m_dialogs.empty());
        m_station.Configure([&c](CSimController& plc) { plc.SetProtection(c.level, "Kessel7"); });
        // What the up/down dialog says once its run has ended.
        std::string said;
        auto beginAndRead = [&said, begin](QWidget* dialog)
        {
            const int answer = begin(dialog);
            for (auto* label : dialog->findChildren<QLabel*>())
                said += label->text().toStdString() + "\n";
            return answer;
        };

        ASSERT_EQ(PRJ_InitNewPdProject(), 0);
        ASSERT_EQ(NetworkText(0).find("I0.0"), std::string::npos) << NetworkText(0);
        m_boxes.clear();
        m_answers = {IDNO, IDOK, IDOK, IDOK}; // the new project's changes are not saved
        int asked = 0;
        m_dialogs.push_back(
            [&](QWidget* dialog)
            {
                for (const char* typed : c.typed)
                    m_dialogs.push_back(TypeInPasswordPrompt(typed, &asked, false));
                return beginAndRead(dialog);
            });
        ChooseMenu(ID_PD_UPLOAD);
        EXPECT_TRUE(m_dialogs.empty()) << "the password was not asked as often as the case has answers";
        m_dialogs.clear();
        EXPECT_EQ(asked, static_cast<int>(c.typed.size()));
        ChooseMenu(ID_PD_VIEW_STL);
        const std::string text = NetworkText(0);
        EXPECT_EQ(text.find("I0.0") != std::string::npos, c.uploaded) << text << Texts();
        if (c.level == 4)
        {
            // No upload at this level, password or not: told once, not asked again.
            EXPECT_NE((Texts() + said).find("protection level does not allow"), std::string::npos) << Texts() << said;
        }
        for (const auto& box : m_boxes)
            EXPECT_EQ(std::string(box.text.GetString()).find("0xa"), std::string::npos) << box.text.GetString();
        EXPECT_EQ(Texts().find("KESSEL"), std::string::npos) << "a password stands in a message";
        m_answers = {IDNO, IDNO};
        Stop();
        m_answers.clear();
        m_boxes.clear();
    }
}

// PLC > Compare compiles the program and data blocks to compare them with the controller's, but
// changes nothing the user made: a downloaded and saved project is still saved afterwards and
// closing it asks nothing, while a project with an edit not yet saved keeps it and its question.
TEST_F(FreshInstallSim, CompareLeavesTheProjectAsItWas)
{
    for (const bool edited : {false, true})
    {
        SCOPED_TRACE(edited ? "an edit not saved" : "saved");
        Start();
        ASSERT_TRUE(Frame().IsProjectLayout());
        WriteProgram();
        m_answers = {IDOK, IDOK, IDOK};
        m_dialogs.push_back(
            [](QWidget* dialog)
            {
                if (auto* begin = Child<QAbstractButton>(dialog, 3970))
                    begin->click();
                return IDOK;
            });
        ChooseMenu(ID_PD_DOWNLOAD);
        ASSERT_TRUE(m_dialogs.empty());
        m_answers.clear();
        m_files.push_back(Path(edited ? "Edited.pdp" : "Saved.pdp"));
        ChooseMenu(ID_PD_FILE_SAVE_AS);
        int dirty = 1;
        ASSERT_EQ(PRJ_IsDirty(&dirty), 0);
        ASSERT_EQ(dirty, 0);
        if (edited)
        {
            int endLine = 0;
            int endColumn = 0;
            ASSERT_EQ(TXT_InsBlock(m_main, 1, 0, 0, endLine, endColumn, CString("LD I0.1\r\n= Q0.1\r\n")), 0);
        }
        // The program block's result line, before and after Begin.
        m_boxes.clear();
        std::string before;
        std::string result;
        m_dialogs.push_back(
            [&](QWidget* dialog)
            {
                auto* line = Child<QComboBox>(dialog, 40207);
                if (line)
                    before = line->currentText().toStdString();
                if (auto* begin = Child<QAbstractButton>(dialog, 3970))
                    begin->click();
                if (line)
                    result = line->currentText().toStdString();
                return IDCANCEL;
            });
        ChooseMenu(ID_PD_PLC_COMPARE);
        EXPECT_TRUE(m_dialogs.empty()) << "the Compare dialog did not open";
        EXPECT_FALSE(result.empty()) << Texts();
        EXPECT_NE(result, before) << "Compare gave no result: " << Texts();
        ASSERT_EQ(PRJ_IsDirty(&dirty), 0);
        EXPECT_EQ(dirty, edited ? 1 : 0);
        // Closing asks to save only the edit; No keeps the file as it was saved.
        m_boxes.clear();
        if (edited)
            m_answers = {IDNO};
        ChooseMenu(ID_PD_FILE_CLOSE);
        EXPECT_EQ(m_boxes.size(), edited ? 1u : 0u) << Texts();
        unsigned short project = 0;
        EXPECT_EQ(PRJ_GetCurrentProject(&project), PD_NO_PROJECT);
        Stop();
    }
}

// The user presses Cancel while the system block goes to the controller: the press waits in
// the queue until the run next lets the dialog's events through, when the program block's
// step has begun. It still cancels: the controller holds the first download's blocks, and
// the report says the download was cancelled.
TEST_F(FreshInstallSim, CancelInTheSystemBlockKeepsTheBlocks)
{
    Start();
    ASSERT_TRUE(Frame().IsProjectLayout());
    WriteProgram();
    auto begin = [](QWidget* dialog)
    {
        if (auto* button = Child<QAbstractButton>(dialog, 3970))
            button->click();
        return IDOK;
    };
    m_answers = {IDOK, IDOK, IDOK};
    m_dialogs.push_back(begin);
    ChooseMenu(ID_PD_DOWNLOAD);
    ASSERT_TRUE(m_dialogs.empty());
    std::map<char, std::vector<BYTE>> first;
    m_station.Configure(
        [&](CSimController& plc)
        {
            for (char type : {'8', 'A', 'B'})
                first[type] = plc.Block(type, type == 'B' ? 0 : 1, 'A');
        });
    ASSERT_FALSE(first['8'].empty()) << Texts();

    // The second project: another network and values in the data block.
    int endLine = 0;
    int endColumn = 0;
    ASSERT_EQ(TXT_InsBlock(m_main, 1, 0, 0, endLine, endColumn, CString("LD I0.1\r\n= Q0.1\r\n")), 0);
    Pd_ID page;
    ASSERT_EQ(TAB_GetId(5002, 0, page), 0);
    ASSERT_EQ(TXT_InsBlock(page, 0, 0, 0, endLine, endColumn, "VB0 5\r\nVW2 1000, 2000\r\n"), 0);
    m_station.Configure([](CSimController& plc) { plc.SetDelayMs(5); });

    m_boxes.clear();
    m_answers = {IDOK, IDOK, IDOK};
    // The user's press: posted from the controller's side while the system block goes, the
    // program busy with the transfer; the dialog handles it when the run lets its events through.
    std::atomic<bool> inSystemBlock{false};
    std::atomic<bool> pressed{false};
    std::string report;
    m_dialogs.push_back(
        [&](QWidget* dialog)
        {
            QPointer<QAbstractButton> cancel = Child<QAbstractButton>(dialog, IDCANCEL);
            m_station.Configure(
                [&, cancel](CSimController& plc)
                {
                    plc.SetScanHook(
                        [&, cancel]
                        {
                            if (!inSystemBlock || pressed.exchange(true))
                                return;
                            // A disabled button takes no press, as on the screen.
                            QMetaObject::invokeMethod(
                                cancel,
                                [cancel]
                                {
                                    if (cancel && cancel->isEnabled())
                                        cancel->click();
                                },
                                Qt::QueuedConnection);
                        });
                });
            QTimer watch;
            watch.setInterval(0);
            QObject::connect(&watch, &QTimer::timeout,
                             [&]
                             {
                                 void* record = nullptr;
                                 if (PRJ_GetUDMStateStruct(&record) == 0 && record != nullptr &&
                                     static_cast<UDMGR_DATA*>(record)->m_nTask == eUDM_STEP_DOWNLOAD_SDB)
                                     inSystemBlock = true;
                             });
            watch.start();
            if (auto* button = Child<QAbstractButton>(dialog, 3970))
                button->click();
            watch.stop();
            m_station.Configure([](CSimController& plc) { plc.SetScanHook(nullptr); });
            for (auto* label : dialog->findChildren<QLabel*>())
                report += label->text().toStdString() + "\n";
            for (auto* edit : dialog->findChildren<QPlainTextEdit*>())
                report += edit->toPlainText().toStdString() + "\n";
            shelltest::Screenshot(dialog, "fresh_install_download_cancelled");
            return IDCANCEL;
        });
    ChooseMenu(ID_PD_DOWNLOAD);
    EXPECT_TRUE(m_dialogs.empty());
    ASSERT_TRUE(pressed) << "the run never reached the system block";
    std::map<char, std::vector<BYTE>> after;
    m_station.Configure(
        [&](CSimController& plc)
        {
            plc.SetDelayMs(0);
            for (char type : {'8', 'A', 'B'})
                after[type] = plc.Block(type, type == 'B' ? 0 : 1, 'A');
        });
    EXPECT_EQ(after['8'], first['8']) << "the program block is the second project's";
    EXPECT_EQ(after['A'], first['A']) << "the data block is the second project's";
    EXPECT_EQ(after['B'], first['B']) << "the system block is the second project's";
    EXPECT_NE(report.find("The download was cancelled."), std::string::npos) << report;
}

// A project of 64 program units (the main program, 62 subroutines and the interrupt routine,
// each with a network) is downloaded over the cable with the network at 19.2 kbit/s: every
// unit reaches the controller. The run's time and the line's characters are recorded beside
// the time the same characters take on a 19.2 kbit/s line (11 bits each: 8 data bits, even
// parity, start and stop); the pseudo-terminal itself carries them at no rate of its own.
TEST_F(FreshInstallSim, ASixtyFourUnitProjectDownloadsOverTheCableAt19200)
{
    Start();
    ASSERT_TRUE(Frame().IsProjectLayout());
    sCOMMZel_AP_DATA access{};
    ASSERT_EQ(COM_GetAccessPointData(&access), 0);
    access.m_eBaudRate = eCOMMZel_BAUDRATE_19_2K;
    ASSERT_EQ(COM_SetAccessPoint(&access), 0);
    WriteProgram();
    unsigned short subroutines = 0;
    ASSERT_EQ(TAB_GetCount(1001, subroutines), 0);
    while (subroutines < 62)
    {
        ChooseMenu(ID_PD_INSERT_SUBROUTINE);
        unsigned short now = 0;
        ASSERT_EQ(TAB_GetCount(1001, now), 0);
        ASSERT_EQ(now, subroutines + 1);
        subroutines = now;
    }
    for (WORD i = 0; i < subroutines; ++i)
    {
        int endLine = 0;
        int endColumn = 0;
        char text[32];
        std::snprintf(text, sizeof text, "LD I0.%d\r\n= Q1.%d\r\n", i % 8, (i + 1) % 8);
        ASSERT_EQ(TXT_InsBlock(PdGetObjectId(1001, i), 0, 0, 0, endLine, endColumn, CString(text)), 0) << i;
    }
    m_answers = {IDOK, IDOK, IDOK};
    m_dialogs.push_back(
        [](QWidget* dialog)
        {
            if (auto* begin = Child<QAbstractButton>(dialog, 3970))
                begin->click();
            return IDOK;
        });
    const long before = m_station.BytesIn() + m_station.BytesOut();
    const auto started = std::chrono::steady_clock::now();
    ChooseMenu(ID_PD_DOWNLOAD);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const long characters = m_station.BytesIn() + m_station.BytesOut() - before;
    EXPECT_TRUE(m_dialogs.empty());
    std::vector<BYTE> program;
    m_station.Configure([&](CSimController& plc) { program = plc.Block('8', 1, 'A'); });
    ASSERT_FALSE(program.empty()) << Texts();
    // Each subroutine's network calls nothing and ends with its own coil: 64 units compile
    // into one program block much larger than the one-network project's.
    EXPECT_GT(program.size(), 64u * 6u);
    const double wire = static_cast<double>(characters) * 11.0 / 19200.0;
    RecordProperty("program_block_bytes", static_cast<int>(program.size()));
    RecordProperty("line_characters", static_cast<int>(characters));
    RecordProperty("download_ms", static_cast<int>(seconds * 1000));
    RecordProperty("wire_ms_at_19200", static_cast<int>(wire * 1000));
    std::printf("64 units: program block %zu bytes, %ld characters on the line, download %.2f s, "
                "their wire time at 19.2 kbit/s %.2f s\n",
                program.size(), characters, seconds, wire);
}

// OK with "Save settings with the project" stores the station and the controller's type in the
// project, read from the controller.
TEST_F(FreshInstallSim, SaveSettingsWithTheProjectStoresTheController)
{
    Start();
    ASSERT_TRUE(Frame().IsProjectLayout());
    RunCommunications(
        [](QWidget* dialog)
        {
            auto* save = Child<QCheckBox>(dialog, 2803);
            ASSERT_NE(save, nullptr);
            save->setChecked(true);
        });
    EXPECT_TRUE(m_boxes.empty()) << Texts();
    CString type;
    CString version;
    ASSERT_EQ(PRJ_GetDeviceIDs(type, version), 0);
    EXPECT_NE(std::string(type.GetString()).find("CPU M4X"), std::string::npos) << type.GetString();
}

// Set Dv/PC Interface, reached from the navigation bar: the access point shows the interface
// parameter set it uses; the cable's properties chosen there (address, time-out, rate) are
// stored on OK and taken by the next connection, while Cancel keeps everything as it was.
TEST_F(FreshInstallSim, SetDvPCInterfaceSetsTheCableForTheNextConnection)
{
    Start();
    sCOMMZel_AP_DATA before{};
    ASSERT_EQ(COM_GetAccessPointData(&before), 0);
    ASSERT_EQ(before.m_eBaudRate, eCOMMZel_BAUDRATE_9_6K);
    for (const bool confirm : {false, true})
    {
        std::string accessPoint;
        std::string device;
        bool propertiesEnabled = false;
        m_dialogs.push_back(
            [&, confirm](QWidget* dialog)
            {
                accessPoint = Child<QComboBox>(dialog, 1001)->currentText().toStdString();
                if (QListWidgetItem* current = Child<QListWidget>(dialog, 1002)->currentItem())
                    device = current->text().toStdString();
                auto* properties = Child<QAbstractButton>(dialog, 1003);
                propertiesEnabled = properties->isEnabled();
                m_dialogs.push_back(
                    [](QWidget* cable)
                    {
                        Child<QSpinBox>(cable, 1101)->setValue(1);
                        auto* timeout = Child<QComboBox>(cable, 1102);
                        timeout->setCurrentIndex(timeout->findData(5));
                        auto* rate = Child<QComboBox>(cable, 1104);
                        rate->setCurrentIndex(rate->findData(QStringLiteral("1")));
                        shelltest::Screenshot(cable, "dvpc_cable_properties");
                        Child<QAbstractButton>(cable, IDOK)->click();
                        return IDOK;
                    });
                properties->click();
                shelltest::Screenshot(dialog, "dvpc_interface");
                Child<QAbstractButton>(dialog, confirm ? IDOK : IDCANCEL)->click();
                return confirm ? IDOK : IDCANCEL;
            });
        ClickNavigation(0, 7);
        EXPECT_TRUE(m_dialogs.empty()) << "the interface setting did not open";
        EXPECT_TRUE(m_boxes.empty()) << Texts();
        EXPECT_EQ(accessPoint, before.m_szName);
        EXPECT_EQ(device, "PC/Tarvic cable(Tarvic)");
        EXPECT_TRUE(propertiesEnabled);
        sCOMMZel_AP_DATA after{};
        ASSERT_EQ(COM_GetAccessPointData(&after), 0);
        EXPECT_EQ(after.m_eBaudRate, confirm ? eCOMMZel_BAUDRATE_19_2K : eCOMMZel_BAUDRATE_9_6K) << confirm;
        EXPECT_EQ(after.m_nLocalAddr, confirm ? 1 : 0) << confirm;
        EXPECT_EQ(after.m_sTimeouts.RECEIVE_MASTER_TIMEOUT, confirm ? 5000 : before.m_sTimeouts.RECEIVE_MASTER_TIMEOUT)
            << confirm;
        m_dialogs.clear();
        m_boxes.clear();
    }
    // The next connection reaches the controller over the cable as it is set now.
    unsigned short mode = 9;
    EXPECT_EQ(COM_GetOpMode(&mode), 0);
    EXPECT_EQ(mode, 0);
}

// The cable's port is chosen among the devices the machine has: a USB serial adapter (here a
// made-up device tree whose ttyUSB0 and its stable by-id name lead to the controller's line)
// is listed beside the UARTs, gets the lowest free port number on OK, and the next connection
// reaches the controller through it.
TEST_F(FreshInstallSim, TheCablePortIsChosenAmongTheMachinesDevices)
{
    namespace fs = std::filesystem;
    const fs::path root = m_dir / "devices";
    const std::string byId = "usb-Test_Serial_Adapter_T0001-if00-port0";
    fs::create_directories(root / "dev/serial/by-id");
    fs::create_directories(root / "sys/class/tty/ttyS0");
    std::ofstream(root / "dev/ttyS0") << "";
    std::ofstream(root / "sys/class/tty/ttyS0/type") << "4\n";
    fs::create_symlink(m_station.DevicePath(), root / "dev/ttyUSB0");
    fs::create_symlink("../../ttyUSB0", root / "dev/serial/by-id" / byId);
    SetEnv("ZEL_DEVICE_ROOT", root.string());
    // Port 1 is the made-up UART now, not the controller's line.
    SetEnv("ZEL_SERIAL_PORT_1", "");
    Start();
    std::vector<std::string> ports;
    std::string chosen;
    m_dialogs.push_back(
        [&](QWidget* dialog)
        {
            m_dialogs.push_back(
                [&](QWidget* cable)
                {
                    auto* port = Child<QComboBox>(cable, 1105);
                    for (int i = 0; i < port->count(); ++i)
                        ports.push_back(port->itemText(i).toStdString());
                    port->setCurrentIndex(port->findText(
                        QString::fromStdString("ttyUSB0: " + (root / "dev/serial/by-id" / byId).string())));
                    chosen = port->currentText().toStdString();
                    shelltest::Screenshot(cable, "dvpc_cable_ports");
                    cable->show();
                    port->showPopup();
                    QApplication::processEvents();
                    shelltest::Screenshot(port->view()->window(), "dvpc_cable_port_list");
                    port->hidePopup();
                    Child<QAbstractButton>(cable, IDOK)->click();
                    return IDOK;
                });
            Child<QAbstractButton>(dialog, 1003)->click();
            Child<QAbstractButton>(dialog, IDOK)->click();
            return IDOK;
        });
    ClickNavigation(0, 7);
    EXPECT_TRUE(m_dialogs.empty()) << "the interface setting did not open";
    EXPECT_TRUE(m_boxes.empty()) << Texts();
    for (const std::string& port : ports)
        std::printf("    port list: %s\n", port.c_str());
    const std::vector<std::string> expected = {"COM 1 (" + (root / "dev/ttyS0").string() + ")",
                                               "ttyUSB0: " + (root / "dev/serial/by-id" / byId).string()};
    EXPECT_EQ(ports, expected);
    EXPECT_EQ(chosen, expected[1]);
    sCOMMZel_AP_DATA after{};
    ASSERT_EQ(COM_GetAccessPointData(&after), 0);
    EXPECT_EQ(after.m_nComPort, 2);
    unsigned short mode = 9;
    EXPECT_EQ(COM_GetOpMode(&mode), 0);
    EXPECT_EQ(mode, 0);
    // The port keeps its number: the list shows it so from now on.
    const std::vector<serial::PortEntry> listed = serial::ListPorts();
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(serial::PortLabel(listed[1], ""), "COM 2 (" + expected[1] + ")");
}

// A port that cannot be opened says why, with the device, in the user's message: a device that
// is not there, and a port that another program holds (the permission case needs a user who is
// not root: its message is built from the device's group).
TEST_F(FreshInstallSim, APortThatCannotBeOpenedSaysWhy)
{
    const std::string gone = (m_dir / "no-such-tty").string();
    const std::string station = m_station.DevicePath();
    struct Case
    {
        const char* what;
        const char* comPort;
        HRESULT status;
        std::string device;
        const char* says;
    };
    const Case cases[] = {
        {"missing", "7", eCOMMZel_ERROR_PORT_MISSING, gone, "does not exist"},
        {"busy", "1", eCOMMZel_ERROR_PORT_INUSE, station, "in use by another program"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, nullptr, 0, KEY_WRITE,
                                  nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        RegSetValueExA(key, gone.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>("COM7"), 5);
        RegCloseKey(key);
        SetMachineString("SOFTWARE\\HALVREN\\VARNE\\LogDevices\\PC/Tarvic cable(Tarvic)", "ComPort", c.comPort);
        // Another program holds the controller's line.
        std::unique_ptr<serial::ISerialPort> holder = serial::OpenPort(station);
        ASSERT_NE(holder, nullptr);
        Start();
        unsigned short mode = 9;
        const long status = COM_GetOpMode(&mode);
        EXPECT_EQ(static_cast<HRESULT>(status), c.status) << std::hex << status;
        UINT flags = MB_OK;
        const std::string text = PdPlindoraApp::ReportText(status, flags).GetString();
        EXPECT_NE(text.find(c.says), std::string::npos) << text;
        EXPECT_NE(text.find("The port is " + c.device), std::string::npos) << text;
        std::printf("    %s: %s\n", c.what, text.c_str());
        Stop();
    }
    // The message of a port the user may not open names its group where joining it helps (the
    // group may read and write the device), and else says that only the owner may open it.
    SetMachineString("SOFTWARE\\HALVREN\\VARNE\\LogDevices\\PC/Tarvic cable(Tarvic)", "ComPort", "1");
    Start();
    const std::string group = serial::DeviceGroup(station);
    ASSERT_FALSE(group.empty());
    struct stat before
    {
    };
    ASSERT_EQ(::stat(station.c_str(), &before), 0);
    for (const mode_t mode : {mode_t(0660), mode_t(0600), mode_t(0620)})
    {
        ASSERT_EQ(::chmod(station.c_str(), mode), 0);
        UINT flags = MB_OK;
        const std::string text = PdPlindoraApp::ReportText(eCOMMZel_ERROR_PORT_ACCESS, flags).GetString();
        EXPECT_NE(text.find("may not open"), std::string::npos) << text;
        const bool joinHelps = mode == 0660;
        EXPECT_EQ(text.find("The port is " + station + ". Its group is " + group) != std::string::npos, joinHelps)
            << std::oct << mode << ": " << text;
        EXPECT_EQ(text.find("usermod") != std::string::npos, joinHelps) << std::oct << mode << ": " << text;
        EXPECT_EQ(text.find("admits no one but its owner") != std::string::npos, !joinHelps)
            << std::oct << mode << ": " << text;
        std::printf("    no permission, mode %o: %s\n", static_cast<unsigned>(mode), text.c_str());
    }
    ::chmod(station.c_str(), before.st_mode & 07777);
}

// The cable's own address lies on its network: an address above the highest station address is
// refused with a message, and the properties stay open until it is mended.
TEST_F(FreshInstallSim, TheCableAddressMustNotExceedTheHighestStationAddress)
{
    Start();
    int refusedWhileOpen = 0;
    m_dialogs.push_back(
        [&](QWidget* dialog)
        {
            m_dialogs.push_back(
                [&](QWidget* cable)
                {
                    auto* highest = Child<QComboBox>(cable, 1103);
                    highest->setCurrentIndex(highest->findData(15));
                    Child<QSpinBox>(cable, 1101)->setValue(20);
                    m_answers.push_back(IDOK);
                    Child<QAbstractButton>(cable, IDOK)->click();
                    refusedWhileOpen = m_boxes.size() == 1 ? 1 : 0;
                    Child<QSpinBox>(cable, 1101)->setValue(15);
                    Child<QAbstractButton>(cable, IDOK)->click();
                    return IDOK;
                });
            Child<QAbstractButton>(dialog, 1003)->click();
            Child<QAbstractButton>(dialog, IDOK)->click();
            return IDOK;
        });
    ClickNavigation(0, 7);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(refusedWhileOpen, 1);
    EXPECT_NE(std::string(m_boxes[0].text.GetString()).find("highest station address"), std::string::npos) << Texts();
    sCOMMZel_AP_DATA after{};
    ASSERT_EQ(COM_GetAccessPointData(&after), 0);
    EXPECT_EQ(after.m_nLocalAddr, 15);
    EXPECT_EQ(after.m_nHSA, 15);
}

// The station search of the Communications dialog, as the user runs it: before any search the
// list offers the refresh entry without an error, and a double-click on it finds the controller
// at station address 2 through the program's connection server.
TEST_F(FreshInstallSim, TheStationSearchFindsTheController)
{
    Start();
    std::vector<std::string> opened;
    std::vector<std::string> searched;
    RunCommunications(
        [&](QWidget* dialog)
        {
            auto* list = Child<QListWidget>(dialog, 1055);
            ASSERT_NE(list, nullptr);
            opened = Rows(list);
            m_dialogs.push_back(RunUntilClosed);
            dialog->show();
            QApplication::processEvents();
            const QRect refresh = list->visualItemRect(list->item(list->count() - 1));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, refresh.center());
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, refresh.center());
            searched = Rows(list);
            shelltest::Screenshot(dialog, "communications_search");
        });
    EXPECT_TRUE(m_dialogs.empty()) << "the search did not start";
    EXPECT_TRUE(m_boxes.empty()) << Texts();
    auto failed = [](const std::vector<std::string>& rows)
    {
        return std::any_of(rows.begin(), rows.end(),
                           [](const std::string& row) { return row.find("failed") != std::string::npos; });
    };
    EXPECT_FALSE(failed(opened)) << ::testing::PrintToString(opened);
    EXPECT_FALSE(failed(searched)) << ::testing::PrintToString(searched);
    EXPECT_TRUE(std::any_of(searched.begin(), searched.end(),
                            [](const std::string& row)
                            { return row.rfind("CPU M4X", 0) == 0 && row.find(" 2") != std::string::npos; }))
        << ::testing::PrintToString(searched);
    // OK with "Save settings with the project" stores the type of the station chosen from the list.
    CString type;
    CString version;
    ASSERT_EQ(PRJ_GetDeviceIDs(type, version), 0);
    EXPECT_NE(std::string(type.GetString()).find("CPU M4X"), std::string::npos) << type.GetString();
}

// PLC Information from the PLC menu shows what the controller answers: mode, type, release,
// ASIC and scan times, the controller's own inputs and outputs with their addresses, and each
// empty expansion slot as no module.
TEST_F(FreshInstallSim, PlcInformationShowsTheControllersAnswers)
{
    Start();
    std::map<int, std::string> values;
    std::vector<std::vector<std::string>> rows;
    m_dialogs.push_back(
        [&](QWidget* dialog)
        {
            for (int id : {1030, 1096, 1098, 1100, 1101, 1105, 1106})
                values[id] = Child<QLabel>(dialog, id)->text().toStdString();
            auto* list = Child<QTreeWidget>(dialog, 1522);
            for (int r = 0; list != nullptr && r < list->topLevelItemCount(); ++r)
            {
                std::vector<std::string> columns;
                for (int c = 0; c < list->columnCount(); ++c)
                    columns.push_back(list->topLevelItem(r)->text(c).toStdString());
                rows.push_back(columns);
            }
            shelltest::Screenshot(dialog, "plc_information");
            return IDOK;
        });
    ChooseMenu(ID_PD_PLC_INFORMATION);
    EXPECT_TRUE(m_dialogs.empty());
    EXPECT_TRUE(m_boxes.empty()) << Texts();
    const std::map<int, std::string> expected = {
        {1030, "STOP"}, {1096, "CPU M4X REL 02.01"}, {1098, "02.01"}, {1100, "01.00"}, {1101, "2"}, {1105, "1"},
        {1106, "3"}};
    EXPECT_EQ(values, expected);
    ASSERT_FALSE(rows.empty());
    // The controller: position, kind, inputs and their addresses, outputs and theirs, status.
    ASSERT_EQ(rows[0].size(), 7u);
    EXPECT_EQ(rows[0][0], "CPU");
    EXPECT_EQ(rows[0][2], "24");
    EXPECT_FALSE(rows[0][3].empty());
    EXPECT_EQ(rows[0][4], "16");
    EXPECT_FALSE(rows[0][5].empty());
    EXPECT_EQ(rows[0][6], "No error");
    for (size_t r = 1; r < rows.size(); ++r)
        EXPECT_EQ(rows[r][6], "No module") << r;
}

} // namespace
