// The wizards on a project that already holds things in V memory (the crowded project of the
// shell's fixtures): the free-block search sees every use, the memory pages keep their block
// through Back and Next, a typed block over memory in use is warned about with its owner, and
// what the wizards store shares no byte with anything else.
#include <shelltest/CrowdedProject.h>
#include <shelltest/WizardWalkFixture.h>
#include <testing/BenchProjects.h>

#include <Wizards/ASiWizard.h>
#include <Wizards/CDialogInstructionWizard.h>
#include <Wizards/DataLogWizard.h>
#include <Wizards/EthernetWizard.h>
#include <Wizards/HSCWizard.h>
#include <Wizards/InternetWizard.h>
#include <Wizards/MotionWizard.h>
#include <Wizards/NETRWWizard.h>
#include <Wizards/PIDWizard.h>
#include <Wizards/PdWizardStandardPages.h>
#include <Wizards/RecipeWizard.h>

#include <Execgate/ExecTab.h>
#include <Execgate/ExecTxt.h>
#include <Execgate/ExecWiz.h>

#include <EditorFramework/PdDocument.h>
#include <EditorFramework/PdTabManager.h>
#include <Sysbase/project/PdProject.h>

#include <Plindora/commands/PdShellCommandIds.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTextDocument>
#include <QTextEdit>

#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <deque>
#include <fstream>
#include <functional>
#include <map>
#include <string>

namespace
{

using shelltest::FillCrowdedProject;
using shelltest::SharedVBytes;

constexpr Pd_IDType kDataLogWizard = 7011;
constexpr Pd_IDType kEthernetWizard = 7003;
constexpr UINT kMemoryPage = 641;
constexpr UINT kEthMemoryPage = 500;
constexpr UINT kCompletionPage = 523;
using Allocate = PdWizardAllocateConfigTablePage;

class CrowdedProject : public wizardwalk::WizardWalk
{
protected:
    void StartCrowded()
    {
        Start();
        ASSERT_EQ(PRJ_SetDeviceIDs("CPU M4X", "02.01"), 0);
        FillCrowdedProject(m_dir);
    }
    // Compile All as the user runs it from the menu: it leaves the cross reference current,
    // which the check of shared bytes reads for the program's uses.
    void ExpectCompileAllClean()
    {
        unsigned short programErrors = 99;
        ASSERT_EQ(Frame().Plc().CompileProgramBlocks(programErrors, 1), 0);
        EXPECT_EQ(programErrors, 0);
        unsigned short dataErrors = 99;
        ASSERT_EQ(Frame().Plc().CompileDataBlock(dataErrors), 0);
        EXPECT_EQ(dataErrors, 0);
        // The check reads the program's uses: it is no check without them.
        const std::vector<shelltest::VClaim> claims = shelltest::VClaims();
        EXPECT_TRUE(std::any_of(claims.begin(), claims.end(),
                                [](const shelltest::VClaim& c)
                                { return c.owner == "program unit MAIN" && c.first == 300; }));
        const std::vector<std::string> shared = SharedVBytes();
        EXPECT_TRUE(shared.empty()) << shared.size() << " bytes shared, first " << shared.front();
    }
    // What the user types on a page before Next.
    using Fill = std::function<void(QWidget*, UINT)>;
    // The answers to the questions that leaving a page asks (by Back or Next).
    using Ask = std::function<void(UINT, std::deque<int>&)>;
    // Queues the scripts of the dialogs that leaving a page opens (by Next, or by Back).
    using Opens = std::function<void(UINT, bool, CrowdedProject&)>;
    struct Row
    {
        const char* name;
        Pd_IDType type;
        UINT memoryPage; // 0: the wizard puts nothing in V memory
        Fill fill;
        Ask ask;
        Opens opens = {};
        UINT finishPage = kCompletionPage;
    };
    // Next (or Back) from the page as the user presses it (the button, or its key), with the
    // answers and the dialogs that leaving the page brings.
    void Leave(const Row& row, QWidget* dialog, bool next, bool keys)
    {
        const UINT page = ActiveTemplate(dialog);
        row.ask(page, m_answers);
        if (row.opens)
            row.opens(page, next, *this);
        const int button = next ? ID_WIZNEXT : ID_WIZBACK;
        if (keys)
            Press(dialog, button);
        else
            Click(dialog, button);
    }
    void NextFrom(const Row& row, QWidget* dialog, bool keys) { Leave(row, dialog, true, keys); }

public:
    // Every wizard of the two walks, in one list.
    static std::vector<Row> AllRows();

protected:
    // The wizards of data, loops and communication, in the order they are walked.
    static std::vector<Row> Rows()
    {
        const Ask none = [](UINT, std::deque<int>&) {};
        return {
            {"network read/write", 7012, 500,
             [](QWidget* dialog, UINT page)
             {
                 if (page == 342u)
                     Type(dialog, CWizardNETDefineTransfers::IDC_LOCAL, "VB4000");
             },
             none},
            {"data log", kDataLogWizard, kMemoryPage,
             [](QWidget* dialog, UINT page)
             {
                 if (page == 697u)
                     TypeLogField(dialog);
             },
             none},
            {"PID loop 2", 7005, 500,
             [](QWidget* dialog, UINT page)
             {
                 if (page == 557u)
                 {
                     auto* list =
                         Child<QComboBox>(ActivePage(dialog), PdWizardExistingConfigListPage::IDC_CONFIGURATIONS);
                     list->setFocus();
                     QTest::keyClick(list, Qt::Key_End);
                 }
                 else if (page == 332u)
                 {
                     auto* loop = Child<QComboBox>(ActivePage(dialog), CWizardPIDSelectLoopNumber::IDC_LOOP);
                     loop->setFocus();
                     QTest::keyClick(loop, Qt::Key_Down);
                     QTest::keyClick(loop, Qt::Key_Down);
                 }
             },
             none},
            {"modem module", 7002, 500, [](QWidget*, UINT) {}, none},
            {"Ethernet module", kEthernetWizard, kEthMemoryPage,
             [](QWidget* dialog, UINT page)
             {
                 // The modem module holds position 0 and its command byte.
                 if (page == 392u)
                     Type(dialog, PdWizardModulePositionPage::IDC_POSITION, "1");
                 else if (page == 613u)
                     Type(dialog, CEMQ4WizModuleAddress::IDC_IP, "192.168.1.10");
                 else if (page == 614u)
                 {
                     Type(dialog, CEMQ4WizNumConnections::IDC_BYTE, "3");
                     Type(dialog, CEMQ4WizNumConnections::IDC_COUNT, "0");
                 }
             },
             none},
            {"text display", 7009, kMemoryPage, [](QWidget*, UINT) {},
             [](UINT page, std::deque<int>& answers)
             {
                 if (page == kMemoryPage)
                     answers.push_back(IDNO); // no pointer to the block in VW0
             }},
        };
    }
    // The recipe, module and motion wizards, in the order they are walked. The modules take
    // positions 2, 3 (the master's two parts 3 and 4) and 5 and command bytes QB2, QB5 and QB6.
    static std::vector<Row> OtherRows()
    {
        const Ask none = [](UINT, std::deque<int>&) {};
        return {
            {"recipe", 7007, kMemoryPage,
             [](QWidget* dialog, UINT page)
             {
                 if (page == 692u)
                 {
                     PdWizardGrid& grid = dynamic_cast<CRecipeWizardSheet&>(SheetOf(dialog)).m_Fields.m_Grid;
                     TypeGridCell(grid, 1, 1, "Dose");
                     TypeGridCell(grid, 1, 2, "INT");
                 }
             },
             none,
             [](UINT page, bool next, CrowdedProject& t)
             {
                 // Next from the fields, and Back from the memory page, open the data set editor
                 // (its one data set as proposed): OK goes on, Prev goes back to the fields.
                 if ((next && page == 692u) || (!next && page == kMemoryPage))
                     t.m_dialogs.push_back(
                         [next](QWidget* editor)
                         {
                             ShowAndActivate(editor);
                             Click(editor, next ? IDOK : CRecipeDefineDataSets::IDC_PREV);
                             return static_cast<QDialog*>(editor)->result();
                         });
             }},
            {"Internet module",
             7004,
             kMemoryPage,
             [](QWidget* dialog, UINT page)
             {
                 if (page == 637u)
                     Type(dialog, PdWizardModulePositionPage::IDC_POSITION, "2");
                 else if (page == 638u)
                 {
                     Type(dialog, InternetWizModuleAddress::IDC_IP, "192.168.1.20");
                     Type(dialog, InternetWizModuleAddress::IDC_MASK, "255.255.255.0");
                     Type(dialog, InternetWizModuleAddress::IDC_GATEWAY, "192.168.1.1");
                 }
                 else if (page == 639u)
                 {
                     Type(dialog, InternetWizNumConnections::IDC_BYTE, "2");
                     Type(dialog, InternetWizNumConnections::IDC_COUNT, "0");
                 }
                 else if (page == 640u)
                     Type(dialog, InternetWizGenerateCRC::IDC_INTERVAL, "40");
                 else if (page == 652u)
                 {
                     Type(dialog, InternetWizAdminPage::IDC_LOGIN, "chief");
                     Type(dialog, InternetWizAdminPage::IDC_PASSWORD, "Adm1n-pass");
                     Type(dialog, InternetWizAdminPage::IDC_VERIFY, "Adm1n-pass");
                 }
             },
             none,
             {},
             30727u},
            {"AS-Interface master", 7000, 500,
             [](QWidget* dialog, UINT page)
             {
                 if (page == 392u)
                     Type(dialog, PdWizardModulePositionPage::IDC_POSITION, "3");
                 else if (page == 590u)
                 {
                     Type(dialog, CAsiCPModule::IDC_STATUS, "8");
                     Type(dialog, CAsiCPModule::IDC_CONTROL, "5");
                     Type(dialog, CAsiCPModule::IDC_INPUTS, "16");
                     Type(dialog, CAsiCPModule::IDC_OUTPUTS, "16");
                 }
             },
             none},
            {"pulse output", 7006, 500,
             [](QWidget* dialog, UINT page)
             {
                 if (page == 406u)
                 {
                     Type(dialog, CMotionMotorSpeedConfig::IDC_MAX, "20000");
                     Type(dialog, CMotionMotorSpeedConfig::IDC_START, "1000");
                 }
                 else if (page == 409u)
                 {
                     Type(dialog, CMotionAccelConfig::IDC_ACCEL, "500");
                     Type(dialog, CMotionAccelConfig::IDC_DECEL, "400");
                 }
             },
             none,
             [](UINT page, bool next, CrowdedProject& t)
             {
                 // Next from the ramps opens the profiles: one of one step, kept on later visits.
                 if (next && page == 409u)
                     t.m_dialogs.push_back([&t](QWidget* d) { return t.OneProfile(d, "5000", "4000"); });
             }},
            {"position module", 7001, 500,
             [](QWidget* dialog, UINT page)
             {
                 if (page == 392u)
                     Type(dialog, PdWizardModulePositionPage::IDC_POSITION, "5");
                 else if (page == 410u)
                 {
                     Type(dialog, CMotionModuleMeasurement::IDC_PPR, "4000");
                     Type(dialog, CMotionModuleMeasurement::IDC_UPR, "10");
                 }
                 else if (page == 406u)
                     Type(dialog, CMotionMotorSpeedConfig::IDC_MAX, "50");
                 else if (page == 412u)
                     Type(dialog, CMotionModuleJog::IDC_SPEED, "8");
                 else if (page == 416u)
                     Type(dialog, CMotionHomeSpeedConfig::IDC_FAST, "30");
                 else if (page == 409u)
                     Type(dialog, CMotionAccelConfig::IDC_ACCEL, "300");
                 else if (page == 413u)
                     Type(dialog, CMotionModuleJolt::IDC_JOLT, "40");
                 else if (page == 408u)
                     Type(dialog, CMotionModuleCodeGen::IDC_BYTE, "6");
             },
             none,
             [](UINT page, bool next, CrowdedProject& t)
             {
                 // Next from the command byte opens the profiles.
                 if (next && page == 408u)
                     t.m_dialogs.push_back([&t](QWidget* d) { return t.OneProfile(d, "40", "100"); });
             }},
            {"high-speed counter", 7010, 0,
             [](QWidget* dialog, UINT page)
             {
                 if (page == 346u)
                     Type(dialog, HSCWizInitializationOptionsPage::IDC_PRESET, "500");
             },
             none},
        };
    }
    // The motion wizards' profile dialog: a profile of one step when there is none yet, then
    // Save.
    int OneProfile(QWidget* d, const char* speed, const char* distance)
    {
        ShowAndActivate(d);
        auto* profiles = dynamic_cast<CMotionDefineProfile*>(CWnd::FromWidget(d));
        EXPECT_NE(profiles, nullptr);
        if (profiles && profiles->GetProfileCount() == 0)
        {
            // A new profile is asked for: yes.
            m_answers.push_back(IDYES);
            Click(d, CMotionDefineProfile::IDC_NEXT_PROFILE);
            m_answers.clear();
            TypeInto(d, CMotionDefineProfile::IDC_SPEED, speed);
            TypeInto(d, CMotionDefineProfile::IDC_POSITION, distance);
        }
        Click(d, CMotionDefineProfile::IDC_SAVE);
        return IDOK;
    }
    // A cell of a wizard's grid typed with the keyboard: made current, the text typed (or the
    // entry chosen), Enter.
    static void TypeGridCell(PdWizardGrid& grid, int row, int col, const char* text)
    {
        ASSERT_TRUE(grid.SetCurrentCell(row, col));
        grid.GetView()->setFocus();
        ASSERT_TRUE(grid.StartEditing());
        QWidget* editor = grid.GetActiveEditor();
        ASSERT_NE(editor, nullptr);
        if (auto* edit = qobject_cast<QLineEdit*>(editor))
        {
            edit->selectAll();
            QTest::keyClicks(edit, QString::fromLatin1(text));
            QTest::keyClick(edit, Qt::Key_Return);
        }
        else if (auto* combo = qobject_cast<QComboBox*>(editor))
        {
            combo->setCurrentIndex(combo->findText(QString::fromLatin1(text)));
            QTest::keyClick(combo, Qt::Key_Return);
        }
        grid.EndEditing(TRUE);
    }
    // The walk of each row: at every page Back then Next, by mouse and by keyboard, then Finish;
    // the block each memory page proposes is the first free one, kept through Back and Next.
    void WalkBackAndForth(const std::vector<Row>& rows)
    {
        std::vector<std::pair<int, int>> uses = shelltest::CrowdedUses();
        for (const Row& row : rows)
        {
            SCOPED_TRACE(row.name);
            int proposed = -1;
            int size = 0;
            EXPECT_EQ(Run(row.type,
                          [&](QWidget* dialog)
                          {
                              const UINT first = ActiveTemplate(dialog);
                              for (int step = 0; step < 30; ++step)
                              {
                                  const UINT page = ActiveTemplate(dialog);
                                  SCOPED_TRACE(page);
                                  if (row.memoryPage != 0 && page == row.memoryPage && proposed < 0)
                                  {
                                      proposed = ShownStart(dialog);
                                      size = dynamic_cast<Allocate&>(*SheetOf(dialog).GetActivePage()).m_nBlockSize;
                                  }
                                  row.fill(dialog, page);
                                  // What the user typed and chose on the page is there again
                                  // after Back and Next.
                                  const std::vector<std::string> typed = Fields(dialog);
                                  if (page != first)
                                      for (const bool keys : {false, true})
                                      {
                                          Leave(row, dialog, false, keys);
                                          ASSERT_NE(ActiveTemplate(dialog), page) << "Back went back";
                                          ASSERT_TRUE(m_dialogs.empty()) << "the dialog of the page did not open";
                                          NextFrom(row, dialog, keys);
                                          ASSERT_EQ(ActiveTemplate(dialog), page) << "Next came back";
                                          ASSERT_TRUE(m_dialogs.empty()) << "the dialog of the page did not open";
                                          EXPECT_EQ(Fields(dialog), typed) << (keys ? "keyboard" : "mouse");
                                          if (page == row.memoryPage)
                                          {
                                              EXPECT_EQ(ShownStart(dialog), proposed) << (keys ? "keyboard" : "mouse");
                                          }
                                      }
                                  if (page == row.finishPage)
                                  {
                                      Finish(dialog);
                                      return;
                                  }
                                  NextFrom(row, dialog, false);
                                  ASSERT_NE(ActiveTemplate(dialog), page) << "Next stayed";
                                  ASSERT_TRUE(m_dialogs.empty()) << "the dialog of the page did not open";
                              }
                              ADD_FAILURE() << "no completion page";
                          }),
                      ID_WIZFINISH);
            m_answers.clear();
            m_dialogs.clear();
            if (row.memoryPage != 0)
            {
                ASSERT_GT(size, 0);
                std::printf("proposed block of the %s wizard: VB%d to VB%d (%d bytes)\n", row.name, proposed,
                            proposed + size - 1, size);
                EXPECT_EQ(proposed, shelltest::FirstFreeBlock(uses, 0, size));
                uses.emplace_back(proposed, size);
            }
            ExpectCompileAllClean();
        }
    }
    // Cancel at every page of each row, after the user typed there: the saved project keeps its
    // bytes, in symbolic and in absolute addressing; the project holds a data log too.
    void CancelOnEveryPage(const std::vector<Row>& rows)
    {
        EXPECT_EQ(Run(kDataLogWizard,
                      [&](QWidget* dialog)
                      {
                          WalkLogToMemoryPage(dialog);
                          Next(dialog);
                          ASSERT_EQ(ActiveTemplate(dialog), kCompletionPage);
                          Finish(dialog);
                      }),
                  ID_WIZFINISH);
        for (const int mode : {0, 1})
        {
            SCOPED_TRACE(mode == 0 ? "symbolic" : "absolute");
            ASSERT_EQ(PRJ_SetAddressMode(static_cast<OPRND_ADDRESS_MODE>(mode)), 0);
            ExpectCompilesClean();
            const std::string before = SavedBytes();
            ASSERT_TRUE(before == SavedBytes());
            for (const Row& row : rows)
            {
                SCOPED_TRACE(row.name);
                bool last = false;
                for (int pages = 0; !last && pages < 30; ++pages)
                {
                    SCOPED_TRACE(pages);
                    EXPECT_EQ(Run(row.type,
                                  [&](QWidget* dialog)
                                  {
                                      for (int i = 0; i < pages && ActiveTemplate(dialog) != row.finishPage; ++i)
                                      {
                                          row.fill(dialog, ActiveTemplate(dialog));
                                          NextFrom(row, dialog, false);
                                      }
                                      last = ActiveTemplate(dialog) == row.finishPage;
                                      m_answers.clear();
                                      Cancel(dialog);
                                  }),
                              IDCANCEL);
                    m_dialogs.clear();
                    EXPECT_TRUE(SavedBytes() == before);
                    OPRND_ADDRESS_MODE now = 9;
                    EXPECT_EQ(PRJ_GetAddressMode(&now), 0);
                    EXPECT_EQ(static_cast<int>(now), mode);
                }
            }
        }
    }
    // Each row walked straight to its completion page with what its fill types, then Finish.
    void FinishStraight(const Row& row)
    {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Run(row.type,
                      [&](QWidget* dialog)
                      {
                          for (int step = 0; step < 30; ++step)
                          {
                              const UINT page = ActiveTemplate(dialog);
                              row.fill(dialog, page);
                              if (page == row.finishPage)
                              {
                                  Finish(dialog);
                                  return;
                              }
                              NextFrom(row, dialog, false);
                              ASSERT_NE(ActiveTemplate(dialog), page) << "Next stayed on " << page;
                          }
                          ADD_FAILURE() << "no completion page";
                      }),
                  ID_WIZFINISH);
        m_answers.clear();
        m_dialogs.clear();
    }
    // Every data page's rows as the model holds them, by the page's name.
    static std::map<std::string, std::vector<std::string>> DataPageRows()
    {
        std::map<std::string, std::vector<std::string>> pages;
        unsigned short count = 0;
        EXPECT_EQ(TAB_GetCount(5002, count), 0);
        for (unsigned short i = 0; i < count; ++i)
        {
            Pd_ID page;
            CString name;
            EXPECT_EQ(TAB_GetId(5002, i, page), 0);
            EXPECT_EQ(TAB_GetName(page, name), 0);
            std::vector<std::string>& rows = pages[name.GetString()];
            int lines = 0;
            EXPECT_EQ(TXT_GetLineCount(page, 0, lines), 0);
            for (int l = 0; l < lines; ++l)
            {
                PdClrString line;
                EXPECT_EQ(TXT_GetLines(page, 0, l, line), 0);
                const CString text = line;
                rows.emplace_back(text.GetString());
            }
        }
        return pages;
    }
    // The fields of the active page as the user sees them: each edit's text (a number as its
    // value, whatever its format), each list's choice, each box's check, by control id.
    static std::vector<std::string> Fields(QWidget* dialog)
    {
        std::vector<std::string> fields;
        QWidget* page = ActivePage(dialog);
        for (QWidget* w : page->findChildren<QWidget*>())
        {
            if (!w->isVisibleTo(page))
                continue;
            const std::string id = std::to_string(ZelGetCtrlId(w)) + "=";
            if (auto* edit = qobject_cast<QLineEdit*>(w); edit && !qobject_cast<QComboBox*>(w->parentWidget()))
            {
                const std::string text = edit->text().toStdString();
                char* end = nullptr;
                const double value = std::strtod(text.c_str(), &end);
                fields.push_back(id + (!text.empty() && *end == '\0' ? std::to_string(value) : text));
            }
            else if (auto* combo = qobject_cast<QComboBox*>(w))
                fields.push_back(id + combo->currentText().toStdString());
            else if (auto* box = qobject_cast<QAbstractButton*>(w); box && box->isCheckable())
                fields.push_back(id + (box->isChecked() ? "checked" : "clear"));
        }
        return fields;
    }
    // A button of the sheet pressed with the keyboard: given the focus, then the space bar.
    static void Press(QWidget* dialog, int id)
    {
        auto* button = Child<QAbstractButton>(dialog, id);
        ASSERT_NE(button, nullptr) << id;
        ASSERT_TRUE(button->isEnabled()) << id;
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Space);
    }
    // The start of the block that the memory page shows.
    static int ShownStart(QWidget* dialog)
    {
        MEMORY_AREA_MASK area = AREA_NONE;
        OPERAND_SIZE size = OPSIZE_UNDEFINED;
        int offset = -1;
        EXPECT_EQ(
            WIZ_GetAddressDetailsFromOpString(CString(Text(dialog, Allocate::IDC_ADDRESS).c_str()), area, size, offset),
            0);
        return offset;
    }
    // The data log's one field: Temp, an INT.
    static void TypeLogField(QWidget* dialog)
    {
        PdWizardGrid& grid = dynamic_cast<CDataLogWizardSheet&>(SheetOf(dialog)).m_Fields.m_Grid;
        TypeGridCell(grid, 1, 1, "Temp");
        TypeGridCell(grid, 1, 2, "INT");
    }
    // The data log of one INT field, walked to its memory page.
    static void WalkLogToMemoryPage(QWidget* dialog)
    {
        ASSERT_EQ(ActiveTemplate(dialog), 857u);
        Next(dialog);
        ASSERT_EQ(ActiveTemplate(dialog), 696u);
        Next(dialog);
        ASSERT_EQ(ActiveTemplate(dialog), 697u);
        TypeLogField(dialog);
        Next(dialog);
        ASSERT_EQ(ActiveTemplate(dialog), kMemoryPage);
    }
};

// The search from a start offset, on the project as a wizard finds it (compiled once in
// symbolic addressing): the first block of that length clear of every use.
TEST_F(CrowdedProject, TheFreeBlockSearchSeesEveryUseOfVMemory)
{
    StartCrowded();
    ExpectCompileAllClean();
    // As the wizards find it.
    CompiledProjectBytes();
    struct Case
    {
        int start;
        int length;
        int found;
    };
    // In use: VB0-129 (data page, loop 0), VB200, VW300, VD304, VD308, VW320, V330.0,
    // VB400-519 (loop 1).
    const Case cases[] = {{0, 10, 130},   {0, 70, 130},  {0, 71, 201},   {130, 71, 201}, {200, 1, 201}, {290, 12, 331},
                          {298, 6, 312},  {300, 2, 302}, {300, 12, 331}, {304, 6, 312},  {312, 8, 312}, {312, 9, 331},
                          {320, 10, 331}, {330, 1, 331}, {331, 69, 331}, {331, 70, 520}, {400, 5, 520}};
    for (const Case& c : cases)
    {
        int found = -2;
        EXPECT_EQ(WIZ_FindNextUnusedMemoryRegion(AREA_V, OPSIZE_BYTE, c.length, c.start, found), 0);
        EXPECT_EQ(found, c.found) << "from VB" << c.start << ", " << c.length << " bytes";
    }
}

// Whether the program uses VW0 (the text display's pointer to its block), on the project as
// the wizards find it (compiled in symbolic addressing): a program that moves a value into VW0
// is seen.
TEST_F(CrowdedProject, TheProgramsUseOfVW0IsSeen)
{
    Start();
    CompiledProjectBytes();
    EXPECT_EQ(WIZ_IsVW0Referenced(), 0);
    std::ofstream(m_dir / "pointer.stl") << "ORGANIZATION_BLOCK MAIN:OB1\nBEGIN\n"
                                            "NETWORK 1\nLD SM0.0\nMOVW +7, VW0\n"
                                            "END_ORGANIZATION_BLOCK\n";
    unsigned short errors = 0;
    ASSERT_EQ(PRJ_Import((m_dir / "pointer.stl").string().c_str(), &errors), 0);
    ASSERT_EQ(errors, 0);
    CompiledProjectBytes();
    EXPECT_EQ(static_cast<std::uint32_t>(WIZ_IsVW0Referenced()), 0xA0000714u);
}

// The data log of the issue: VB298, then Suggest Address: the block proposed lies clear of
// VW300, VD304 and VD308 of the program, Finish stores it there and Compile All is clean.
TEST_F(CrowdedProject, SuggestAddressPassesOverTheProgramsOwnAddresses)
{
    StartCrowded();
    int proposed = -1;
    int size = 0;
    EXPECT_EQ(Run(kDataLogWizard,
                  [&](QWidget* dialog)
                  {
                      WalkLogToMemoryPage(dialog);
                      size = dynamic_cast<CDataLogWizardSheet&>(SheetOf(dialog)).m_Config.CalculateConfigSize();
                      Type(dialog, Allocate::IDC_ADDRESS, "VB298");
                      Click(ActivePage(dialog), Allocate::IDC_SUGGEST);
                      proposed = ShownStart(dialog);
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), kCompletionPage);
                      Finish(dialog);
                  }),
              ID_WIZFINISH);
    ASSERT_GT(size, 0);
    EXPECT_EQ(proposed, shelltest::FirstFreeInCrowded(298 + size, size)) << size << " bytes behind VB298";
    EXPECT_GE(proposed, 302) << "clear of VW300";
    ExpectCompileAllClean();
}

// A block typed over memory in use is not taken on Next without a word: the question names
// the owner; No keeps the page, Yes goes on.
TEST_F(CrowdedProject, ATypedBlockOverMemoryInUseNamesItsOwner)
{
    StartCrowded();
    struct Case
    {
        const char* typed;
        const char* owner;
    };
    // The log's block is 2 bytes long.
    const Case cases[] = {
        {"VB305", "VD304 in the program unit MAIN"},    {"VB309", "VD308 in the program unit SBR_0"},
        {"VB321", "VW320 of the symbol Level"},         {"VB330", "V330.0 of the symbol Alarm"},
        {"VB199", "VB200 in the data page DataBlock1"}, {"VB399", "the block of the wizard configuration"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(Run(kDataLogWizard,
                      [&](QWidget* dialog)
                      {
                          WalkLogToMemoryPage(dialog);
                          Type(dialog, Allocate::IDC_ADDRESS, c.typed);
                          m_answers.push_back(IDNO);
                          m_boxes.clear();
                          Next(dialog);
                          ASSERT_EQ(m_boxes.size(), 1u) << "the question";
                          EXPECT_NE(std::string(m_boxes[0].text.GetString()).find(c.owner), std::string::npos)
                              << m_boxes[0].text.GetString();
                          EXPECT_EQ(ActiveTemplate(dialog), kMemoryPage) << "No keeps the page";
                          m_answers.push_back(IDYES);
                          Next(dialog);
                          EXPECT_EQ(ActiveTemplate(dialog), kCompletionPage) << "Yes goes on";
                          Cancel(dialog);
                      }),
                  IDCANCEL);
    }
    // A free block is taken without a question.
    EXPECT_EQ(Run(kDataLogWizard,
                  [&](QWidget* dialog)
                  {
                      WalkLogToMemoryPage(dialog);
                      Type(dialog, Allocate::IDC_ADDRESS, "VB312");
                      m_boxes.clear();
                      Next(dialog);
                      EXPECT_TRUE(m_boxes.empty());
                      EXPECT_EQ(ActiveTemplate(dialog), kCompletionPage);
                      Cancel(dialog);
                  }),
              IDCANCEL);
}

// The Ethernet wizard's memory page keeps its block through Back and Next, by mouse and by
// keyboard: Finish stores it where it was proposed, clear of everything else.
TEST_F(CrowdedProject, TheEthernetMemoryPageKeepsItsBlockThroughBackAndNext)
{
    StartCrowded();
    for (const bool keys : {false, true})
    {
        SCOPED_TRACE(keys ? "keyboard" : "mouse");
        if (keys)
        {
            // The first run's module is deleted again: its position is taken for the second.
            int count = -1;
            ASSERT_EQ(WIZ_GetCountEthernetWizardConfigs(&count), 0);
            ASSERT_EQ(count, 1);
            int position = -1;
            CString text;
            ASSERT_EQ(WIZ_GetUIForEthernetWizardConfigAt(0, &position, text), 0);
            ASSERT_EQ(WIZ_DeleteWizardComponentsAndConfig(WIZ_KIND_ETHERNET_MODULE, position), 0);
        }
        int proposed = -1;
        EXPECT_EQ(Run(kEthernetWizard,
                      [&](QWidget* dialog)
                      {
                          const auto back = [&]
                          {
                              if (keys)
                                  Press(dialog, ID_WIZBACK);
                              else
                                  Back(dialog);
                          };
                          const auto next = [&]
                          {
                              if (keys)
                                  Press(dialog, ID_WIZNEXT);
                              else
                                  Next(dialog);
                          };
                          ASSERT_EQ(ActiveTemplate(dialog), 612u);
                          Next(dialog);
                          ASSERT_EQ(ActiveTemplate(dialog), 392u);
                          Next(dialog);
                          ASSERT_EQ(ActiveTemplate(dialog), 613u);
                          Type(dialog, CEMQ4WizModuleAddress::IDC_IP, "192.168.1.10");
                          Next(dialog);
                          ASSERT_EQ(ActiveTemplate(dialog), 614u);
                          Type(dialog, CEMQ4WizNumConnections::IDC_COUNT, "0");
                          Next(dialog);
                          ASSERT_EQ(ActiveTemplate(dialog), 619u);
                          Next(dialog);
                          ASSERT_EQ(ActiveTemplate(dialog), kEthMemoryPage);
                          proposed = ShownStart(dialog);
                          back();
                          ASSERT_EQ(ActiveTemplate(dialog), 619u);
                          next();
                          ASSERT_EQ(ActiveTemplate(dialog), kEthMemoryPage);
                          EXPECT_EQ(ShownStart(dialog), proposed) << "the block proposed, again";
                          // A typed block is kept as well.
                          Type(dialog, Allocate::IDC_ADDRESS, "VB1000");
                          back();
                          next();
                          EXPECT_EQ(ShownStart(dialog), 1000);
                          const std::string again = "VB" + std::to_string(proposed);
                          Type(dialog, Allocate::IDC_ADDRESS, again.c_str());
                          Next(dialog);
                          ASSERT_EQ(ActiveTemplate(dialog), kCompletionPage);
                          Finish(dialog);
                      }),
                  ID_WIZFINISH);
        EXPECT_EQ(proposed, 520) << "the first block behind the second loop";
        EX_EMQ4WizardConfiguration module;
        int position = -1;
        CString text;
        ASSERT_EQ(WIZ_GetUIForEthernetWizardConfigAt(0, &position, text), 0);
        ASSERT_EQ(WIZ_GetEthernetWizardConfigAt(&module, position), 0);
        EXPECT_EQ(static_cast<int>(module.GetStartingAddressOffset()), proposed);
        ExpectCompileAllClean();
    }
}

// A new text display grows from the first model to the one chosen: the bytes it has grown by
// are looked up behind the free block proposed for it, not behind VB0 where the data page
// lies, so the block stays where it was proposed without question 15590.
TEST_F(CrowdedProject, TheTextDisplayKeepsTheFreeBlockItGrewInto)
{
    StartCrowded();
    int proposed = -1;
    EXPECT_EQ(Run(7009,
                  [&](QWidget* dialog)
                  {
                      for (UINT page : {703u, 722u, 704u, 706u, 707u, 30727u})
                      {
                          ASSERT_EQ(ActiveTemplate(dialog), page);
                          Next(dialog);
                      }
                      ASSERT_EQ(ActiveTemplate(dialog), kMemoryPage);
                      proposed = ShownStart(dialog);
                      m_boxes.clear();
                      m_answers.push_back(IDNO); // no pointer to the block in VW0
                      Next(dialog);
                      for (const shelltest::Box& box : m_boxes)
                          EXPECT_NE(std::string(box.text.GetString()), TextOf(15590));
                      ASSERT_EQ(ActiveTemplate(dialog), kCompletionPage);
                      Finish(dialog);
                  }),
              ID_WIZFINISH);
    EXPECT_GE(proposed, 0);
    const PdWizardConfigList* list = g_pProject->GetWizardListPointer();
    ASSERT_NE(list, nullptr);
    int displays = 0;
    for (int i = 0; i < list->GetSize(); ++i)
        if (const PdWizardConfiguration* c = list->GetAt(i);
            c != nullptr && c->GetConfigType() == WIZ_KIND_TEXT_DISPLAY)
        {
            ++displays;
            EXPECT_EQ(static_cast<int>(c->GetStartingAddressOffset()), proposed);
        }
    EXPECT_EQ(displays, 1);
    ExpectCompileAllClean();
}

// Each wizard walked on the crowded project as a user walks it: at every page Back then Next,
// with the mouse and with the keyboard, then Finish. Its memory page proposes the first free
// block (clear of everything stored before it, the wizards walked before included) and shows it
// again after each Back and Next; Compile All is clean and no byte has two owners.
TEST_F(CrowdedProject, EveryWizardWalkedBackAndForthStoresItsBlockOnFreeMemory)
{
    StartCrowded();
    WalkBackAndForth(Rows());
}

TEST_F(CrowdedProject, TheOtherSixWizardsWalkedBackAndForthStoreOnFreeMemory)
{
    StartCrowded();
    WalkBackAndForth(OtherRows());
}

// Cancel on every page of every wizard, after the user typed there, leaves the saved project
// as it was, byte for byte, in symbolic addressing and in absolute addressing (which the
// wizard's first compile switches to symbols); the project holds a data log too, whose rows
// keep their addresses.
TEST_F(CrowdedProject, CancelOnEveryPageOfEveryWizardLeavesTheProjectByteForByte)
{
    StartCrowded();
    CancelOnEveryPage(Rows());
}

TEST_F(CrowdedProject, CancelOnEveryPageOfTheOtherSixWizardsKeepsTheProject)
{
    StartCrowded();
    CancelOnEveryPage(OtherRows());
}

// The wizards of the walks above, the Internet module on a command byte the modem module
// (QB2) and the Ethernet module (QB3) leave free.
std::vector<CrowdedProject::Row> CrowdedProject::AllRows()
{
    std::vector<Row> rows = Rows();
    for (Row& row : OtherRows())
        rows.push_back(std::move(row));
    for (Row& row : rows)
        if (row.type == 7004)
            row.fill = [fill = row.fill](QWidget* dialog, UINT page)
            {
                fill(dialog, page);
                if (page == 639u)
                    Type(dialog, InternetWizNumConnections::IDC_BYTE, "4");
            };
    return rows;
}

// A cancelled wizard on a project that holds a stored configuration of another kind (the
// parameter: its row): every other wizard opened, Next (its first compile runs before its first
// page or on that Next), Cancel and Yes. The project saved after the cancelled wizard has the
// bytes it had, on the project saved as Finish left it (not compiled since: the first compile
// brings the compiled data block and code up to date, which Cancel puts back) and on the project
// compiled and saved as the user saves it; every data page keeps its rows: a data log's
// "VW130 +0 //Field Temp" does not become its symbol "Temp +0".
class CancelOverAStoredKind : public CrowdedProject, public ::testing::WithParamInterface<size_t>
{
protected:
    // Each wizard but the stored one: Next, Cancel, Yes; the saved bytes compared with those
    // before and every data page's rows checked. The row of the table: each kind's result.
    std::string CancelEachOther(const std::vector<Row>& rows, const Row& stored)
    {
        const std::string before = SavedBytes();
        EXPECT_TRUE(before == SavedBytes());
        const std::map<std::string, std::vector<std::string>> pagesBefore = DataPageRows();
        std::string table;
        for (const Row& row : rows)
        {
            if (&row == &stored)
                continue;
            SCOPED_TRACE(row.name);
            EXPECT_EQ(Run(row.type,
                          [&](QWidget* dialog)
                          {
                              row.fill(dialog, ActiveTemplate(dialog));
                              NextFrom(row, dialog, false);
                              m_answers.clear();
                              Cancel(dialog);
                          }),
                      IDCANCEL);
            m_answers.clear();
            m_dialogs.clear();
            const bool same = SavedBytes() == before;
            EXPECT_TRUE(same) << "the saved project differs";
            bool rowsKept = true;
            const std::map<std::string, std::vector<std::string>> pages = DataPageRows();
            EXPECT_EQ(pages.size(), pagesBefore.size());
            for (const auto& [name, lines] : pagesBefore)
            {
                const auto now = pages.find(name);
                if (now == pages.end())
                    continue;
                rowsKept = rowsKept && now->second == lines;
                EXPECT_EQ(now->second.size(), lines.size()) << name;
                for (size_t l = 0; l < std::min(lines.size(), now->second.size()); ++l)
                {
                    EXPECT_EQ(now->second[l], lines[l]) << name << " row " << l;
                }
            }
            table += std::string(" | ") + row.name + (same ? " bytes equal" : " bytes differ") +
                     (rowsKept ? "" : ", ROWS CHANGED");
        }
        return table;
    }
};

TEST_P(CancelOverAStoredKind, NextCancelYes)
{
    StartCrowded();
    const std::vector<Row> rows = AllRows();
    ASSERT_LT(GetParam(), rows.size());
    const Row& stored = rows[GetParam()];
    FinishStraight(stored);
    std::printf("saved after Finish, stored %s:%s\n", stored.name, CancelEachOther(rows, stored).c_str());
    ExpectCompilesClean();
    std::printf("compiled and saved, stored %s:%s\n", stored.name, CancelEachOther(rows, stored).c_str());
}

// Escape is Cancel on every page of every wizard, pressed where the keyboard is (a field of the
// page, or the sheet): question 12688 comes; No keeps the wizard on that page with what it
// shows; Yes closes it, on its first page and on its last.
TEST_F(CrowdedProject, EscapeOnEveryPageOfEveryWizardAsksBeforeItCloses)
{
    StartCrowded();
    const auto escape = [this](QWidget* dialog, int answer)
    {
        m_boxes.clear();
        m_answers.push_back(answer);
        QWidget* target = QApplication::focusWidget();
        if (target == nullptr || (target != dialog && !dialog->isAncestorOf(target)))
            target = ActivePage(dialog);
        QTest::keyClick(target, Qt::Key_Escape);
        m_answers.clear();
        QCoreApplication::processEvents();
        EXPECT_EQ(m_boxes.size(), 1u) << "the question";
        if (!m_boxes.empty())
        {
            EXPECT_EQ(std::string(m_boxes[0].text.GetString()), TextOf(12688));
        }
    };
    for (const Row& row : AllRows())
    {
        SCOPED_TRACE(row.name);
        std::vector<UINT> pages;
        EXPECT_EQ(Run(row.type,
                      [&](QWidget* dialog)
                      {
                          for (int step = 0; step < 30; ++step)
                          {
                              const UINT page = ActiveTemplate(dialog);
                              SCOPED_TRACE(page);
                              pages.push_back(page);
                              row.fill(dialog, page);
                              const std::vector<std::string> shown = Fields(dialog);
                              escape(dialog, IDNO);
                              ASSERT_TRUE(dialog->isVisible()) << "No keeps the wizard";
                              ASSERT_EQ(ActiveTemplate(dialog), page) << "No keeps the page";
                              EXPECT_TRUE(ActivePage(dialog)->isVisible()) << "the page is shown";
                              EXPECT_EQ(Fields(dialog), shown);
                              if (page == row.finishPage)
                              {
                                  escape(dialog, IDYES);
                                  EXPECT_FALSE(dialog->isVisible()) << "Yes closes";
                                  return;
                              }
                              NextFrom(row, dialog, false);
                              ASSERT_NE(ActiveTemplate(dialog), page) << "Next stayed";
                          }
                          ADD_FAILURE() << "no completion page";
                      }),
                  IDCANCEL);
        m_answers.clear();
        m_dialogs.clear();
        std::string walked;
        for (UINT page : pages)
            walked += " " + std::to_string(page);
        std::printf("Escape, No, Yes on the %s wizard's pages:%s\n", row.name, walked.c_str());
        // Yes on the first page closes it at once.
        EXPECT_EQ(Run(row.type,
                      [&](QWidget* dialog)
                      {
                          escape(dialog, IDYES);
                          EXPECT_FALSE(dialog->isVisible());
                      }),
                  IDCANCEL);
        m_answers.clear();
        m_dialogs.clear();
    }
}

// Ctrl+Z on every page of every wizard, in each text field and table of the page as it comes
// up and after a letter typed there, with the program editor holding the keyboard when the
// wizard opens: the field takes its own typing back, or nothing happens. No message comes up,
// the page shows what it showed, and Cancel leaves the project as it was. (The program runs a
// wizard modal: its Edit menu and toolbar take no input while the wizard is up, so the key is
// the only door there.)
TEST_F(CrowdedProject, CtrlZOnEveryPageOfEveryWizardIsTheFieldsOwnAndCancelKeepsTheProject)
{
    StartCrowded();
    ASSERT_NO_FATAL_FAILURE(ShowActive());
    ASSERT_NE(ActivateMainEditor(), nullptr);
    const std::string before = SavedBytes();
    ASSERT_TRUE(before == SavedBytes());
    const std::map<std::string, std::vector<std::string>> pagesBefore = DataPageRows();
    const auto ctrlZ = [](QWidget* w) { QTest::keyClick(w, Qt::Key_Z, Qt::ControlModifier); };
    const auto cells = [](QAbstractItemView* table)
    {
        std::string text;
        QAbstractItemModel* model = table->model();
        for (int r = 0; model && r < model->rowCount(); ++r)
            for (int c = 0; c < model->columnCount(); ++c)
                text += model->index(r, c).data().toString().toStdString() + "|";
        return text;
    };
    // A letter typed at the end of the field, then Ctrl+Z: the letter goes when the field has
    // typing to take back (a field that sets its text itself has none), and the field's text is
    // typed again as it was.
    const auto letterAndUndo = [&](QLineEdit* edit, QWidget* keys)
    {
        const QString text = edit->text();
        QTest::keyClick(keys, Qt::Key_End);
        QTest::keyClick(keys, Qt::Key_1);
        const QString typed = edit->text();
        const bool canUndo = edit->isUndoAvailable();
        ctrlZ(keys);
        EXPECT_EQ(edit->text().toStdString(), (canUndo ? text : typed).toStdString());
        return text;
    };
    int fields = 0;
    int tables = 0;
    int pages = 0;
    // The text fields and tables under `page` of the window `dialog`.
    const auto walkControls = [&](QWidget* dialog, QWidget* page)
    {
        // What the last Next posted (a dialog it closed gives the keyboard back) is done.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        // The list of a grid's cell that the last page's typing chose from keeps the activation
        // when it closes on this platform (no window manager gives it back to the sheet): the
        // sheet is activated again, as the user's click on it does.
        if (QApplication::activeWindow() != dialog)
        {
            QApplication::setActiveWindow(dialog);
            ShowAndActivate(dialog);
        }
        ++pages;
        m_boxes.clear();
        const auto usable = [page](QWidget* w)
        { return w->isVisibleTo(page) && w->isEnabled() && w->focusPolicy() != Qt::NoFocus; };
        for (QLineEdit* edit : page->findChildren<QLineEdit*>())
        {
            if (!usable(edit) || edit->isReadOnly() || qobject_cast<QAbstractItemView*>(edit->parentWidget()))
                continue;
            SCOPED_TRACE(ZelGetCtrlId(edit));
            ++fields;
            edit->setFocus();
            // The keys go where the focus is: the field, or the spin box or list it is part of.
            QWidget* keys = QApplication::focusWidget();
            ASSERT_TRUE(keys == edit || (keys && keys->isAncestorOf(edit))) << "the field has no keyboard";
            const QString text = edit->text();
            const bool hadTyping = edit->isUndoAvailable();
            ctrlZ(keys);
            if (!hadTyping)
            {
                EXPECT_EQ(edit->text().toStdString(), text.toStdString()) << "nothing typed";
            }
            const QString kept = letterAndUndo(edit, keys);
            if (edit->text() != kept)
            {
                edit->selectAll();
                QTest::keyClick(keys, Qt::Key_Delete);
                QTest::keyClicks(keys, kept);
            }
        }
        for (QWidget* w : page->findChildren<QWidget*>())
        {
            auto* plain = qobject_cast<QPlainTextEdit*>(w);
            auto* rich = qobject_cast<QTextEdit*>(w);
            if ((!plain && !rich) || !usable(w) || (plain ? plain->isReadOnly() : rich->isReadOnly()))
                continue;
            SCOPED_TRACE(ZelGetCtrlId(w));
            ++fields;
            QTextDocument* document = plain ? plain->document() : rich->document();
            w->setFocus();
            const QString text = document->toPlainText();
            const bool hadTyping = document->isUndoAvailable();
            ctrlZ(w);
            if (!hadTyping)
            {
                EXPECT_EQ(document->toPlainText().toStdString(), text.toStdString()) << "nothing typed";
            }
            QTest::keyClick(w, Qt::Key_End, Qt::ControlModifier);
            QTest::keyClick(w, Qt::Key_1);
            const QString typed = document->toPlainText();
            const bool canUndo = document->isUndoAvailable();
            ctrlZ(w);
            EXPECT_EQ(document->toPlainText().toStdString(), (canUndo ? text : typed).toStdString());
        }
        for (QAbstractItemView* table : page->findChildren<QAbstractItemView*>())
        {
            if (!usable(table))
                continue;
            SCOPED_TRACE("table " + std::to_string(ZelGetCtrlId(table)));
            ++tables;
            const std::string content = cells(table);
            table->setFocus();
            QApplication::processEvents();
            EXPECT_EQ(cells(table), content) << "focus";
            ctrlZ(table);
            EXPECT_EQ(cells(table), content) << "nothing typed";
            // A cell opened for typing (F2): a letter typed there is the cell editor's own to
            // take back, and Escape leaves the cell as it was. (A list opened on a cell takes
            // its entry at once, by the grid's rule: its cell is not compared.)
            QTest::keyClick(table, Qt::Key_F2);
            QWidget* open = QApplication::focusWidget();
            if (open == nullptr || !table->viewport()->isAncestorOf(open))
                continue;
            auto* cell = qobject_cast<QLineEdit*>(open);
            if (cell)
                letterAndUndo(cell, cell);
            QTest::keyClick(open, Qt::Key_Escape);
            QApplication::processEvents();
            if (cell)
            {
                EXPECT_EQ(cells(table), content);
            }
        }
        EXPECT_TRUE(m_boxes.empty()) << m_boxes.front().text.GetString();
        m_boxes.clear();
    };
    // A wizard's page.
    const auto walkPage = [&](QWidget* dialog)
    {
        SCOPED_TRACE(ActiveTemplate(dialog));
        const std::vector<std::string> shown = Fields(dialog);
        walkControls(dialog, ActivePage(dialog));
        EXPECT_EQ(Fields(dialog), shown) << "the page shows what it showed";
    };
    for (const Row& row : AllRows())
    {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Run(row.type,
                      [&](QWidget* dialog)
                      {
                          for (int step = 0; step < 30; ++step)
                          {
                              const UINT page = ActiveTemplate(dialog);
                              walkPage(dialog);
                              row.fill(dialog, page);
                              if (page == row.finishPage)
                              {
                                  Cancel(dialog);
                                  return;
                              }
                              NextFrom(row, dialog, false);
                              ASSERT_NE(ActiveTemplate(dialog), page) << "Next stayed";
                          }
                          ADD_FAILURE() << "no completion page";
                      }),
                  IDCANCEL);
        m_answers.clear();
        m_dialogs.clear();
        EXPECT_TRUE(SavedBytes() == before) << "the saved project differs";
        EXPECT_TRUE(DataPageRows() == pagesBefore);
    }
    // The remote modems of the modem wizard (their own branch, which stores nothing in the
    // project) and the instruction wizard's chooser of the Tools menu.
    EXPECT_EQ(Run(7008,
                  [&](QWidget* dialog)
                  {
                      walkPage(dialog);
                      Cancel(dialog);
                  }),
              IDCANCEL);
    m_answers.clear();
    m_dialogs.clear();
    EXPECT_TRUE(SavedBytes() == before) << "the remote modems: the saved project differs";
    m_dialogs.push_back(
        [&](QWidget* dialog)
        {
            ShowAndActivate(dialog);
            {
                SCOPED_TRACE("the instruction wizard's chooser");
                walkControls(dialog, dialog);
            }
            Click(dialog, CDialogInstructionWizard::IDC_CANCEL);
            return DialogResult(dialog);
        });
    ChooseMenu(ID_PD_TOOLS_WIZARD_FIRST);
    EXPECT_TRUE(m_dialogs.empty()) << "the chooser did not open";
    m_dialogs.clear();
    EXPECT_TRUE(SavedBytes() == before) << "the chooser: the saved project differs";
    std::printf("Ctrl+Z walked on %d pages: %d fields, %d tables\n", pages, fields, tables);
    EXPECT_GT(fields, 0);
    EXPECT_GT(tables, 0);
}

// The texts and defaults of the wizards' pages, each against what the page does: a memory page
// speaks of a block of one byte in the singular; the network read/write wizard's local area
// over the user's data is asked about on Next; a new Internet module is proposed a command
// byte no stored module uses, and its completion page speaks of the Internet module; Finish of
// a configuration the user chose to delete asks about the deletion.
TEST_F(CrowdedProject, PageTextsAndDefaultsSayWhatThePageDoes)
{
    StartCrowded();
    const auto labels = [](QWidget* dialog)
    {
        std::string all;
        for (QLabel* label : ActivePage(dialog)->findChildren<QLabel*>())
            all += label->text().toStdString() + "\n";
        return all;
    };
    // Every memory page's description.
    for (const Row& row : AllRows())
    {
        if (row.memoryPage == 0)
            continue;
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Run(row.type,
                      [&](QWidget* dialog)
                      {
                          for (int step = 0; step < 30 && ActiveTemplate(dialog) != row.memoryPage; ++step)
                          {
                              row.fill(dialog, ActiveTemplate(dialog));
                              NextFrom(row, dialog, false);
                          }
                          ASSERT_EQ(ActiveTemplate(dialog), row.memoryPage);
                          const int size = dynamic_cast<Allocate&>(*SheetOf(dialog).GetActivePage()).m_nBlockSize;
                          const std::string text = labels(dialog);
                          EXPECT_EQ(text.find(" 1 bytes"), std::string::npos) << text;
                          std::printf("memory page of the %s wizard: %d bytes\n", row.name, size);
                          m_answers.clear();
                          Cancel(dialog);
                      }),
                  IDCANCEL);
        m_answers.clear();
        m_dialogs.clear();
    }
    // A data log of one BYTE field needs one byte.
    EXPECT_EQ(Run(kDataLogWizard,
                  [&](QWidget* dialog)
                  {
                      ASSERT_EQ(ActiveTemplate(dialog), 857u);
                      Next(dialog);
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), 697u);
                      PdWizardGrid& grid = dynamic_cast<CDataLogWizardSheet&>(SheetOf(dialog)).m_Fields.m_Grid;
                      TypeGridCell(grid, 1, 1, "Flag");
                      TypeGridCell(grid, 1, 2, "BYTE");
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), kMemoryPage);
                      EXPECT_EQ(dynamic_cast<Allocate&>(*SheetOf(dialog).GetActivePage()).m_nBlockSize, 1);
                      const std::string text = labels(dialog);
                      EXPECT_NE(text.find("a block of 1 byte of V memory"), std::string::npos) << text;
                      Cancel(dialog);
                  }),
              IDCANCEL);
    m_answers.clear();
    // The text of a block of one byte, and of two.
    const auto formatted = [](UINT id, int n)
    {
        CString text;
        text.Format(PdLoadText(id).GetString(), n);
        return std::string(text.GetString());
    };
    EXPECT_EQ(formatted(18892, 1), "The block is 1 byte long. ");
    EXPECT_EQ(formatted(12830, 2), "The block is 2 bytes long. ");
    EXPECT_EQ(formatted(18890, 1), "The recipe's configuration needs a block of 1 byte of V memory.");
    EXPECT_EQ(formatted(18891, 1), "The data log's configuration needs a block of 1 byte of V memory.");

    // The network read/write operation reads into VB0-VB1 by default, the user's data page.
    const Row netrw = AllRows()[0];
    EXPECT_EQ(Run(netrw.type,
                  [&](QWidget* dialog)
                  {
                      while (ActiveTemplate(dialog) != 342u)
                          NextFrom(netrw, dialog, false);
                      EXPECT_EQ(Text(dialog, CWizardNETDefineTransfers::IDC_LOCAL), "VB0");
                      m_boxes.clear();
                      m_answers.push_back(IDNO);
                      Next(dialog);
                      m_answers.clear();
                      ASSERT_EQ(m_boxes.size(), 1u) << "the question";
                      const std::string question = m_boxes[0].text.GetString();
                      EXPECT_NE(question.find("VB0 to VB1"), std::string::npos) << question;
                      EXPECT_NE(question.find("DataBlock1"), std::string::npos) << question;
                      EXPECT_EQ(ActiveTemplate(dialog), 342u) << "No keeps the operation";
                      m_answers.push_back(IDYES);
                      Next(dialog);
                      m_answers.clear();
                      EXPECT_EQ(ActiveTemplate(dialog), 500u) << "Yes goes on";
                      Back(dialog);
                      // A free area is taken without a question.
                      Type(dialog, CWizardNETDefineTransfers::IDC_LOCAL, "VB4000");
                      m_boxes.clear();
                      Next(dialog);
                      EXPECT_TRUE(m_boxes.empty());
                      EXPECT_EQ(ActiveTemplate(dialog), 500u);
                      Cancel(dialog);
                  }),
              IDCANCEL);
    m_answers.clear();

    // The network read/write configuration stored, then deleted: Finish asks about the deletion.
    FinishStraight(netrw);
    EXPECT_EQ(Run(netrw.type,
                  [&](QWidget* dialog)
                  {
                      ASSERT_EQ(ActiveTemplate(dialog), 340u);
                      Click(ActivePage(dialog), CWizardNETRWPropertyPage2::IDC_DELETE);
                      m_boxes.clear();
                      m_answers.push_back(IDNO);
                      Click(dialog, ID_WIZFINISH);
                      m_answers.clear();
                      ASSERT_EQ(m_boxes.size(), 1u);
                      EXPECT_EQ(std::string(m_boxes[0].text.GetString()), TextOf(18894));
                      EXPECT_TRUE(dialog->isVisible()) << "No keeps the wizard";
                      Cancel(dialog);
                  }),
              IDCANCEL);
    m_answers.clear();

    // An Ethernet module stored on QB2: the Internet module is proposed another byte, which
    // Next takes; its completion page speaks of the Internet module.
    Row ethernet = AllRows()[4];
    ethernet.fill = [fill = ethernet.fill](QWidget* dialog, UINT page)
    {
        fill(dialog, page);
        if (page == 614u)
            Type(dialog, CEMQ4WizNumConnections::IDC_BYTE, "2");
    };
    FinishStraight(ethernet);
    const Row internet = AllRows()[7];
    EXPECT_EQ(Run(internet.type,
                  [&](QWidget* dialog)
                  {
                      for (int step = 0; step < 30 && ActiveTemplate(dialog) != 639u; ++step)
                      {
                          internet.fill(dialog, ActiveTemplate(dialog));
                          NextFrom(internet, dialog, false);
                      }
                      ASSERT_EQ(ActiveTemplate(dialog), 639u);
                      const std::string proposed = Text(dialog, InternetWizNumConnections::IDC_BYTE);
                      EXPECT_NE(proposed, "2") << "QB2 is the Ethernet module's";
                      Type(dialog, InternetWizNumConnections::IDC_COUNT, "0");
                      m_boxes.clear();
                      Next(dialog);
                      EXPECT_TRUE(m_boxes.empty()) << "the proposed byte is taken";
                      EXPECT_NE(ActiveTemplate(dialog), 639u);
                      for (int step = 0; step < 30 && ActiveTemplate(dialog) != kCompletionPage; ++step)
                      {
                          internet.fill(dialog, ActiveTemplate(dialog));
                          NextFrom(internet, dialog, false);
                      }
                      ASSERT_EQ(ActiveTemplate(dialog), kCompletionPage);
                      const std::string text = labels(dialog);
                      EXPECT_EQ(text.find("Ethernet module"), std::string::npos) << text;
                      EXPECT_NE(text.find("Internet module"), std::string::npos) << text;
                      Cancel(dialog);
                  }),
              IDCANCEL);
}

// The window that opened a dialog has the keyboard back when the dialog closes: after the
// recipe's data set editor closes with OK, the sheet is the active window again and a field of
// it has the focus; after the wizard finishes, the main window is active again. (The roads under
// Xvfb press the mnemonics themselves.)
TEST_F(CrowdedProject, TheOpenerHasTheKeyboardBackWhenADialogCloses)
{
    StartCrowded();
    const Row recipe = AllRows()[6];
    ASSERT_EQ(recipe.type, 7007u);
    QWidget* main = Frame().Window().GetWidget();
    ASSERT_NE(main, nullptr);
    ShowAndActivate(main);
    EXPECT_EQ(Run(recipe.type,
                  [&](QWidget* dialog)
                  {
                      for (int step = 0; step < 10 && ActiveTemplate(dialog) != kMemoryPage; ++step)
                      {
                          recipe.fill(dialog, ActiveTemplate(dialog));
                          NextFrom(recipe, dialog, false);
                      }
                      ASSERT_EQ(ActiveTemplate(dialog), kMemoryPage);
                      ASSERT_TRUE(m_dialogs.empty()) << "the data set editor opened";
                      QCoreApplication::processEvents();
                      EXPECT_EQ(QApplication::activeWindow(), dialog) << "the sheet is active again";
                      QWidget* focus = QApplication::focusWidget();
                      EXPECT_TRUE(focus != nullptr && dialog->isAncestorOf(focus)) << "the sheet has the keyboard";
                      Next(dialog);
                      ASSERT_EQ(ActiveTemplate(dialog), kCompletionPage);
                      Finish(dialog);
                  }),
              ID_WIZFINISH);
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), main) << "the main window is active again";
}

// Every wizard ended by Cancel, by Escape and by Finish on a project as large as users' largest
// (64 units of 100 networks, 4,000 symbols, a data block and charts), with an editor of every
// kind open and one of them (the program editor on a unit of each language, the data block,
// the status chart, the symbol table, the cross reference) holding the keyboard when the wizard
// opens. The end reloads the editors' tabs while the keyboard may still be on a control of the
// wizard's pages that has lost its window; the tabs are reloaded once more after the wizard's
// windows are gone. The run ends clean under the sanitizers.
TEST_F(CrowdedProject, EveryWizardEndedOverTheLargestProjectWithEveryEditorFocused)
{
    Start();
    const std::filesystem::path file = m_dir / "Largest.pdp";
    {
        PdProject project;
        benchprojects::FillSaveProject(project, 1);
        ASSERT_EQ(project.SavePrj(CString(file.c_str())), 0);
    }
    ASSERT_EQ(m_app->OpenProject(CString(file.c_str())), 1);
    ASSERT_EQ(PRJ_SetDeviceIDs("CPU M4X", "02.01"), 0);
    for (int kind = 0; kind < 5; ++kind)
        m_app->OpenEditorWindow(kind);
    QMainWindow* main = Window();
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main, 120000));
    // The editors that hold the keyboard in turn: each open editor's view, the program editor
    // on its first three units as well (one of each language) when it shows them as tabs.
    struct Target
    {
        int kind;
        int tab; // -1: the view as it is
    };
    std::vector<Target> targets;
    for (int kind = 0; kind < 5; ++kind)
    {
        auto* doc = dynamic_cast<PdDocument*>(m_app->GetEditorDocument(kind));
        PdTabManager* tabs = doc ? doc->GetTabManager() : nullptr;
        if ((tabs == nullptr || tabs->GetActivePane() == nullptr) && (doc == nullptr || doc->GetViews().empty()))
            continue;
        if (kind == 0 && tabs != nullptr && tabs->GetTabCount() > 3)
            for (int tab = 1; tab <= 3; ++tab)
                targets.push_back({kind, tab});
        else
            targets.push_back({kind, -1});
    }
    std::string named;
    for (const Target& t : targets)
        named += " " + std::to_string(t.kind) + (t.tab >= 0 ? "/" + std::to_string(t.tab) : "");
    std::printf("editors that hold the keyboard in turn:%s\n", named.c_str());
    EXPECT_GE(targets.size(), 5u) << named;
    const auto focusEditor = [this](const Target& target)
    {
        auto* doc = dynamic_cast<PdDocument*>(m_app->GetEditorDocument(target.kind));
        ASSERT_NE(doc, nullptr) << target.kind;
        PdTabManager* tabs = doc->GetTabManager();
        if (tabs != nullptr && target.tab >= 0)
            tabs->ActivateTabAndFocus(target.tab, TRUE);
        CWnd* pane =
            tabs != nullptr && tabs->GetActivePane() != nullptr ? tabs->GetActivePane() : doc->GetViews().front();
        ASSERT_TRUE(pane != nullptr && pane->GetWidget() != nullptr) << target.kind;
        QWidget* view = pane->GetWidget();
        if (QWidget* focus = QApplication::focusWidget();
            focus == nullptr || (focus != view && !view->isAncestorOf(focus)))
            pane->SetFocus();
        QCoreApplication::processEvents();
        QWidget* focus = QApplication::focusWidget();
        EXPECT_TRUE(focus == view || (focus != nullptr && view->isAncestorOf(focus))) << "editor " << target.kind;
    };
    // The questions the wizards ask over this project (its symbols lie on much of V memory):
    // those a walk answers take its answer, every other one Yes or OK.
    ZelModalRunner runner = ZelSetModalRunner({});
    ZelSetModalRunner({runner.runDialog, [this](const CString& text, const CString& caption, UINT type)
                       {
                           m_boxes.push_back({text, caption, type});
                           if (!m_answers.empty())
                           {
                               const int answer = m_answers.front();
                               m_answers.pop_front();
                               return answer;
                           }
                           const UINT buttons = type & 0x0F;
                           return buttons == MB_YESNO || buttons == MB_YESNOCANCEL ? IDYES : IDOK;
                       }});
    const auto reloadTabs = [this]
    {
        for (int kind : {3, 1, 0})
            if (auto* doc = dynamic_cast<PdDocument*>(m_app->GetEditorDocument(kind)))
                if (PdTabManager* tabs = doc->GetTabManager())
                    tabs->LoadTabs(0);
    };
    const auto escape = [this](QWidget* dialog)
    {
        m_answers.push_back(IDYES);
        QWidget* target = QApplication::focusWidget();
        if (target == nullptr || !dialog->isAncestorOf(target))
            target = ActivePage(dialog);
        QTest::keyClick(target, Qt::Key_Escape);
        m_answers.clear();
    };
    enum class End
    {
        Cancel,
        Escape,
        Finish
    };
    ASSERT_FALSE(targets.empty());
    int run = 0;
    for (const Row& row : AllRows())
        for (const End end : {End::Cancel, End::Escape, End::Finish})
        {
            const Target& target = targets[static_cast<size_t>(run++) % targets.size()];
            SCOPED_TRACE(std::string(row.name) +
                         (end == End::Cancel   ? ", Cancel"
                          : end == End::Escape ? ", Escape"
                                               : ", Finish") +
                         ", editor " + std::to_string(target.kind) + "/" + std::to_string(target.tab));
            focusEditor(target);
            if (end == End::Finish)
                FinishStraight(row);
            else
                EXPECT_EQ(Run(row.type,
                              [&](QWidget* dialog)
                              {
                                  // On a page past the first, with the keyboard on one of its fields.
                                  row.fill(dialog, ActiveTemplate(dialog));
                                  NextFrom(row, dialog, false);
                                  m_answers.clear();
                                  if (end == End::Cancel)
                                      Cancel(dialog);
                                  else
                                      escape(dialog);
                              }),
                          IDCANCEL);
            m_answers.clear();
            m_dialogs.clear();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
            reloadTabs();
        }
    EXPECT_EQ(run, 36);
}

// The rows of AllRows, in its order, as the names of the cases.
const char* const kStoredKindNames[] = {"NetworkReadWrite",  "DataLog",     "PidLoop2",       "ModemModule",
                                        "EthernetModule",    "TextDisplay", "Recipe",         "InternetModule",
                                        "AsInterfaceMaster", "PulseOutput", "PositionModule", "HighSpeedCounter"};

INSTANTIATE_TEST_SUITE_P(EveryKind, CancelOverAStoredKind, ::testing::Range<size_t>(0, std::size(kStoredKindNames)),
                         [](const ::testing::TestParamInfo<size_t>& info)
                         { return std::string(kStoredKindNames[info.param]); });

} // namespace
