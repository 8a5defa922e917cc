// A symbol renamed in the symbol table, over the servers of the program's own start-up: its
// uses in ladder, function blocks and statement list of several units, in a status chart and
// in the data block take the new name at once, keep it through save and reopen, and are
// listed under it by the cross reference; Undo of the table takes the rename and its uses back
// as one step. A unit's local variable of the same name keeps its uses.
#include <Execgate/ExecCht.h>
#include <Execgate/ExecPou.h>
#include <Execgate/ExecPrj.h>
#include <Execgate/ExecSym.h>
#include <Execgate/ExecSys.h>
#include <Execgate/ExecTab.h>
#include <Execgate/ExecTxt.h>
#include <Execgate/ExecXref.h>

#include <Eventkeep/Eventkeep.h>
#include <Sysbase/code/PdNetwork.h>
#include <Sysbase/code/PdPou.h>
#include <Sysbase/project/PdComServers.h>
#include <Sysbase/project/PdProject.h>
#include <Sysbase/project/PdProjectList.h>

#include <com/ClassRegistry.h>
#include <registry/Registry.h>
#include <testing/TempDir.h>

#include "ExecInstall.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace
{
constexpr Pd_IDType kMain = 1000;
constexpr Pd_IDType kSubroutine = 1001;
constexpr Pd_IDType kSymbolTable = 3000;
constexpr Pd_IDType kChart = 4002;
constexpr Pd_IDType kDataPage = 5000;
constexpr LANGUAGE kStl = PD_LANG_STL;
constexpr LANGUAGE kLad = PD_LANG_LAD;
constexpr LANGUAGE kFbd = PD_LANG_FBD;
using exectest::InstallAccessPoint;
using exectest::InstallServers;
using exectest::kAccessPoint;

std::string Events()
{
    std::string all;
    int count = 0;
    LOG_GetNumEvents(&count);
    for (int i = 0; i < count; ++i)
    {
        char text[EVENT_TEXT_BUFFER_SIZE] = {};
        EVENT_PATH_UNION path;
        LOG_GetEventAt(i, text, &path);
        all += std::string(text) + "\n";
    }
    return all;
}

// The lines of a unit's network or of a data page as the editor shows them, blanks run
// together.
std::vector<std::string> Lines(const Pd_ID& document, unsigned short network = 0)
{
    std::vector<std::string> lines;
    int count = 0;
    EXPECT_EQ(TXT_GetLineCount(document, network, count), 0);
    for (int i = 0; i < count; ++i)
    {
        PdClrString line;
        EXPECT_EQ(TXT_GetLines(document, network, i, line), 0);
        std::string words;
        for (const char c : std::string(static_cast<CString>(line).Str()))
        {
            const bool blank = c == ' ' || c == '\t' || c == '\r' || c == '\n';
            if (blank && (words.empty() || words.back() == ' '))
                continue;
            words += blank ? ' ' : c;
        }
        while (!words.empty() && words.back() == ' ')
            words.pop_back();
        if (!words.empty())
            lines.push_back(words);
    }
    return lines;
}

int NetworkLanguage(const Pd_ID& unit)
{
    const PdPou* pPou = g_pProject != nullptr ? g_pProject->GetPou(unit) : nullptr;
    const PdNetwork* pNetwork = pPou != nullptr && pPou->GetNumNetworks() > 0 ? pPou->GetNetwork(0) : nullptr;
    return pNetwork != nullptr ? pNetwork->GetLanguage() : -1;
}

// How many operands of the unit's networks (pictures, lines and compiled code) name the
// global symbol by the name.
int Uses(const Pd_ID& unit, const char* name)
{
    PdPou* pPou = g_pProject != nullptr ? g_pProject->GetPou(unit) : nullptr;
    if (pPou == nullptr)
        return -1;
    int uses = 0;
    for (WORD n = 0; n < pPou->GetNumNetworks(); ++n)
        if (PdNetwork* pNetwork = pPou->GetNetwork(n))
            uses += pNetwork->RenameSymbol(name, name, &pPou->GetLocTable(), false);
    return uses;
}

std::string ChartRow(const Pd_ID& chart, unsigned short row)
{
    CHT_ELEMENT element;
    if (CHT_GetRow(chart, row, element, CHT_REFRESH_NO_TREND) != 0)
        return "refused";
    return std::string(element.operandText.Str()) + ":" + element.addressText.Str();
}

// The symbols the cross reference lists, each with its address.
std::vector<std::string> Referenced()
{
    std::vector<std::string> names;
    unsigned short count = 0;
    EXPECT_EQ(XREF_GetNumberReferences(count), 0);
    for (unsigned short i = 0; i < count; ++i)
    {
        VIEW_XR_REFERENCE reference;
        EXPECT_EQ(XREF_GetReference(i, reference), 0);
        names.push_back(std::string(reference.m_strElement.Str()) + "|" + reference.m_strAddress.Str());
    }
    return names;
}

class ExecSymbolRename : public ::testing::Test
{
protected:
    void SetUp() override { m_Started = exectest::StartServers(m_Servers); }
    void TearDown() override { exectest::StopServers(); }

    static void Type(const Pd_ID& document, const char* text)
    {
        int endLine = 0;
        int endColumn = 0;
        ASSERT_EQ(TXT_InsBlock(document, 0, 0, 0, endLine, endColumn, CString(text)), 0) << text;
    }

    static unsigned short CompileAll()
    {
        LOG_ClearEvents();
        unsigned short errors = 0xFFFF;
        unsigned short size = 0;
        EXPECT_EQ(POU_CompilePous(errors, size, 0), 0);
        return errors;
    }

    // A new project for the M3 in statement list whose symbol table holds the symbols given
    // (name and address), one a row from the first.
    static void NewProjectWithSymbols(Pd_ID& table, std::initializer_list<std::pair<const char*, const char*>> symbols)
    {
        ASSERT_EQ(PRJ_InitNewPdProject(), 0);
        ASSERT_EQ(PRJ_SetDeviceIDs(CString("CPU M3"), CString("02.01")), 0);
        ASSERT_EQ(PRJ_SetLanguage(kStl), 0);
        ASSERT_EQ(TAB_GetId(kSymbolTable, 0, table), 0);
        unsigned short rows = 0;
        ASSERT_EQ(SYM_GetNumberRows(table, rows), 0);
        while (rows < symbols.size())
            ASSERT_EQ(SYM_InsertRow(table, rows++, 1), 0);
        unsigned short row = 0;
        for (const auto& [name, address] : symbols)
        {
            ASSERT_EQ(SYM_SetName(table, row, name), 0);
            ASSERT_EQ(SYM_SetValue(table, row, address), 0);
            ++row;
        }
    }

    // The project saved under a name in the test's folder, closed and opened again.
    void SaveAndReopen(const char* name)
    {
        const std::string file = (m_Dir / name).string();
        ASSERT_EQ(PRJ_SaveAs(file.c_str()), 0);
        unsigned short project = 0;
        ASSERT_EQ(PRJ_GetCurrentProject(&project), 0);
        ASSERT_EQ(PRJ_Close(project), 0);
        ASSERT_EQ(PRJ_Open(CString(file.c_str()), "", "", &project), 0);
    }

    zeltest::ScopedRegistry m_Registry;
    zeltest::TempDir m_Dir;
    long m_Started = -1;
    PdComServerStatus m_Servers;
};

TEST_F(ExecSymbolRename, ARenamedSymbolTakesItsUsesWithItAndUndoTakesAllBack)
{
    ASSERT_EQ(m_Started, 0) << m_Servers.FailedServer();
    Pd_ID table;
    ASSERT_NO_FATAL_FAILURE(NewProjectWithSymbols(table, {{"Motor", "Q0.0"}, {"Setpoint", "VW20"}}));

    // The main program in ladder, a subroutine in function blocks, one in statement list, and
    // one whose local variable is called Motor too.
    const Pd_ID main(kMain, 0, 1, GUID_NULL);
    Pd_ID boxes;
    Pd_ID text;
    Pd_ID local;
    ASSERT_EQ(TAB_Insert(kSubroutine, boxes), 0);
    ASSERT_EQ(TAB_Insert(kSubroutine, text), 0);
    ASSERT_EQ(TAB_Insert(kSubroutine, local), 0);
    unsigned short locals = 0;
    ASSERT_EQ(VAR_GetNumberRows(local, locals), 0);
    bool named = false;
    for (unsigned short i = 0; i < locals && !named; ++i)
    {
        VAR_ELEMENT row;
        ASSERT_EQ(VAR_GetRow(local, i, row), 0);
        if (std::string(row.strVarType.Str()) != "TEMP")
            continue;
        ASSERT_EQ(VAR_SetName(local, i, "Motor"), 0);
        ASSERT_EQ(VAR_SetDataType(local, i, "BOOL"), 0);
        named = true;
    }
    ASSERT_TRUE(named);
    Type(main, "LD I0.0\r\nO Motor\r\n= Motor\r\n");
    Type(boxes, "LD Motor\r\nA I0.1\r\n= Q0.1\r\n");
    Type(text, "LD Motor\r\n= Q0.2\r\nLD I0.2\r\nMOVW Setpoint, VW30\r\n");
    Type(local, "LD #Motor\r\n= Q0.4\r\n");
    const Pd_ID page(kDataPage, 0, 1, GUID_NULL);
    Type(page, "VW0 Setpoint\r\nVB4 3\r\n");
    Pd_ID chart;
    ASSERT_EQ(TAB_GetId(kChart, 0, chart), 0);
    ASSERT_EQ(CHT_SetAddress(chart, 0, "Motor"), 0);
    ASSERT_EQ(CHT_SetAddress(chart, 1, "Setpoint"), 0);
    ASSERT_EQ(CompileAll(), 0) << Events();
    ASSERT_EQ(PRJ_SetLanguage(kLad), 0);
    ASSERT_EQ(POU_ReverseCompilePou(main), 0);
    ASSERT_EQ(PRJ_SetLanguage(kFbd), 0);
    ASSERT_EQ(POU_ReverseCompilePou(boxes), 0);
    ASSERT_EQ(PRJ_SetLanguage(kStl), 0);
    ASSERT_EQ(CompileAll(), 0) << Events();

    ASSERT_EQ(NetworkLanguage(main), kLad);
    ASSERT_EQ(NetworkLanguage(boxes), kFbd);
    ASSERT_EQ(NetworkLanguage(text), kStl);
    const std::vector<std::string> textLines = Lines(text);
    const std::vector<std::string> localLines = Lines(local);
    const std::vector<std::string> pageLines = Lines(page);
    const int mainUses = Uses(main, "Motor");
    const int boxUses = Uses(boxes, "Motor");
    const int textUses = Uses(text, "Motor");
    const int levelUses = Uses(text, "Setpoint");
    ASSERT_GE(mainUses, 2);
    ASSERT_GE(boxUses, 1);
    ASSERT_GE(textUses, 1);
    ASSERT_GE(levelUses, 1);
    ASSERT_EQ(Uses(local, "Motor"), 0) << "it names the local variable";
    ASSERT_EQ(ChartRow(chart, 0), "Motor:Q0.0");

    // Renamed in the table.
    ASSERT_EQ(SYM_SetName(table, 0, "Belt"), 0);
    ASSERT_EQ(SYM_SetName(table, 1, "Level"), 0);
    EXPECT_EQ(Uses(main, "Motor"), 0);
    EXPECT_EQ(Uses(main, "Belt"), mainUses);
    EXPECT_EQ(Uses(boxes, "Belt"), boxUses);
    EXPECT_EQ(Uses(text, "Belt"), textUses);
    EXPECT_EQ(Uses(text, "Level"), levelUses);
    const auto renamed = [](std::string line, const std::string& from, const std::string& to)
    {
        for (std::size_t at = line.find(from); at != std::string::npos; at = line.find(from, at + to.size()))
            line.replace(at, from.size(), to);
        return line;
    };
    const auto renamedAll = [&](std::vector<std::string> lines)
    {
        for (std::string& line : lines)
            line = renamed(renamed(renamed(line, "LD Motor", "LD Belt:Q0.0"), "Motor", "Belt"), "Setpoint", "Level");
        return lines;
    };
    EXPECT_EQ(Uses(main, "Belt"), mainUses);
    EXPECT_EQ(Uses(boxes, "Belt"), boxUses);
    EXPECT_EQ(Lines(text), renamedAll(textLines));
    EXPECT_EQ(Lines(local), localLines) << "the local variable keeps its uses";
    EXPECT_EQ(Lines(page), renamedAll(pageLines));
    EXPECT_EQ(ChartRow(chart, 0), "Belt:Q0.0");
    EXPECT_EQ(ChartRow(chart, 1), "Level:VW20");
    // The table marks the renamed symbols used.
    for (unsigned short row : {0, 1})
    {
        SYM_ELEMENT element;
        ASSERT_EQ(SYM_GetRow(table, row, element), 0);
        EXPECT_EQ(element.flags & 0x0400, 0u) << element.strName.Str() << " is marked unused";
    }
    // Everything compiles, and the cross reference lists the uses under the new name.
    ASSERT_EQ(CompileAll(), 0) << Events();
    std::string references;
    for (const std::string& reference : Referenced())
        references += reference + "\n";
    EXPECT_EQ(references.find("Motor"), std::string::npos) << references;
    EXPECT_EQ(references.find("Setpoint"), std::string::npos) << references;
    EXPECT_NE(references.find("Belt"), std::string::npos) << references;

    // Saved and opened again: the new names stay.
    ASSERT_NO_FATAL_FAILURE(SaveAndReopen("Rename.pdp"));
    ASSERT_EQ(TAB_GetId(kSymbolTable, 0, table), 0);
    ASSERT_EQ(TAB_GetId(kChart, 0, chart), 0);
    EXPECT_EQ(Uses(main, "Belt"), mainUses);
    EXPECT_EQ(Uses(boxes, "Belt"), boxUses);
    EXPECT_EQ(Lines(text), renamedAll(textLines));
    EXPECT_EQ(Lines(local), localLines);
    EXPECT_EQ(Lines(page), renamedAll(pageLines));
    EXPECT_EQ(ChartRow(chart, 0), "Belt:Q0.0");
    EXPECT_EQ(CompileAll(), 0) << Events();

    // Undo in the table takes each rename back with all its uses, one step each.
    SYM_RECTANGLE changed{};
    SYM_UNDO_OPTION option = 0;
    ASSERT_EQ(SYM_SetName(table, 0, "Conveyor"), 0);
    EXPECT_EQ(Uses(main, "Conveyor"), mainUses);
    ASSERT_EQ(SYM_Undo(table, changed, option), 0);
    EXPECT_EQ(Uses(main, "Belt"), mainUses);
    EXPECT_EQ(Uses(main, "Conveyor"), 0);
    EXPECT_EQ(ChartRow(chart, 0), "Belt:Q0.0");
    EXPECT_EQ(CompileAll(), 0) << Events();
}

// Renames that have no uses to take along: a name that another symbol holds already is a
// duplicate, and the uses keep naming the symbol they named.
TEST_F(ExecSymbolRename, ADuplicateNameTakesNoUses)
{
    ASSERT_EQ(m_Started, 0) << m_Servers.FailedServer();
    ASSERT_EQ(PRJ_InitNewPdProject(), 0);
    ASSERT_EQ(PRJ_SetLanguage(kStl), 0);
    Pd_ID table;
    ASSERT_EQ(TAB_GetId(kSymbolTable, 0, table), 0);
    unsigned short rows = 0;
    ASSERT_EQ(SYM_GetNumberRows(table, rows), 0);
    while (rows < 2)
        ASSERT_EQ(SYM_InsertRow(table, rows++, 1), 0);
    ASSERT_EQ(SYM_SetName(table, 0, "Motor"), 0);
    ASSERT_EQ(SYM_SetValue(table, 0, "Q0.0"), 0);
    ASSERT_EQ(SYM_SetName(table, 1, "Pump"), 0);
    ASSERT_EQ(SYM_SetValue(table, 1, "Q0.1"), 0);
    const Pd_ID main(kMain, 0, 1, GUID_NULL);
    Type(main, "LD I0.0\r\n= Motor\r\nLD I0.1\r\n= Pump\r\n");
    ASSERT_EQ(CompileAll(), 0) << Events();
    ASSERT_EQ(SYM_SetName(table, 0, "Pump"), 0);
    EXPECT_EQ(Uses(main, "Motor"), 1);
    EXPECT_EQ(Uses(main, "Pump"), 1);
}

// The table's unused mark follows what the program holds: symbols defined after the program was
// written (as after an import) are used by its address operands at once and after a compile; a
// symbol given another address, deleted, defined again or taken back by Undo, and the project
// saved and opened again, each leave the mark as the program's operands say.
TEST_F(ExecSymbolRename, TheUnusedMarkFollowsTheProgram)
{
    ASSERT_EQ(m_Started, 0) << m_Servers.FailedServer();
    ASSERT_EQ(PRJ_InitNewPdProject(), 0);
    ASSERT_EQ(PRJ_SetDeviceIDs(CString("CPU M3"), CString("02.01")), 0);
    ASSERT_EQ(PRJ_SetLanguage(kStl), 0);
    // The program first, by address: the main program in statement list, a subroutine in ladder.
    const Pd_ID main(kMain, 0, 1, GUID_NULL);
    Pd_ID ladder;
    ASSERT_EQ(TAB_Insert(kSubroutine, ladder), 0);
    Type(main, "LD I0.0\r\nO Q0.0\r\nAN I0.1\r\n= Q0.0\r\nLD SM0.0\r\nMOVD VD0, VD4\r\n");
    Type(ladder, "LD I0.2\r\n= Q0.1\r\n");
    ASSERT_EQ(CompileAll(), 0) << Events();
    ASSERT_EQ(PRJ_SetLanguage(kLad), 0);
    ASSERT_EQ(POU_ReverseCompilePou(ladder), 0);
    ASSERT_EQ(PRJ_SetLanguage(kStl), 0);
    ASSERT_EQ(NetworkLanguage(ladder), kLad);

    // Then the symbols.
    const std::vector<std::pair<const char*, const char*>> symbols = {
        {"StartBtn", "I0.0"}, {"Conveyor", "Q0.0"}, {"Level_m", "VD0"}, {"Bottle", "I0.2"}, {"Spare", "Q0.7"}};
    Pd_ID table;
    ASSERT_EQ(TAB_GetId(kSymbolTable, 0, table), 0);
    unsigned short rows = 0;
    ASSERT_EQ(SYM_GetNumberRows(table, rows), 0);
    while (rows < symbols.size())
        ASSERT_EQ(SYM_InsertRow(table, rows++, 1), 0);
    for (unsigned short i = 0; i < symbols.size(); ++i)
    {
        ASSERT_EQ(SYM_SetName(table, i, symbols[i].first), 0);
        ASSERT_EQ(SYM_SetValue(table, i, symbols[i].second), 0);
    }
    // The names the table marks unused, in row order.
    const auto unused = [&]
    {
        std::string names;
        unsigned short count = 0;
        EXPECT_EQ(SYM_GetNumberRows(table, count), 0);
        for (unsigned short i = 0; i < count; ++i)
        {
            SYM_ELEMENT element;
            EXPECT_EQ(SYM_GetRow(table, i, element), 0);
            if ((element.flags & 0x0400) != 0)
                names += std::string(names.empty() ? "" : " ") + element.strName.Str();
        }
        return names;
    };
    // The symbols the main program's network lists as its own.
    const auto listed = [&]
    {
        std::string names;
        unsigned short count = 0;
        EXPECT_EQ(POU_GetSITRowCnt(main, 0, count), 0);
        for (unsigned short i = 0; i < count; ++i)
        {
            SYM_ELEMENT element;
            EXPECT_EQ(POU_GetSITRow(main, 0, i, element), 0);
            names += std::string(names.empty() ? "" : " ") + element.strName.Str();
        }
        return names;
    };
    const struct
    {
        const char* moment;
        std::function<void()> step;
        const char* unused;
        const char* listed;
    } moments[] = {
        {"the symbols typed", [] {}, "Spare", "Conveyor Level_m StartBtn"},
        {"Compile All", [&] { EXPECT_EQ(CompileAll(), 0) << Events(); }, "Spare", "Conveyor Level_m StartBtn"},
        {"Conveyor given an unused address", [&] { ASSERT_EQ(SYM_SetValue(table, 1, "Q0.6"), 0); }, "Conveyor Spare",
         "Level_m StartBtn"},
        {"Spare given the conveyor's address", [&] { ASSERT_EQ(SYM_SetValue(table, 4, "Q0.0"), 0); }, "Conveyor",
         "Level_m Spare StartBtn"},
        {"Undo of the table",
         [&]
         {
             SYM_RECTANGLE changed{};
             SYM_UNDO_OPTION option = 0;
             ASSERT_EQ(SYM_Undo(table, changed, option), 0);
         },
         "Conveyor Spare", "Level_m StartBtn"},
        {"StartBtn's row deleted", [&] { ASSERT_EQ(SYM_DeleteRow(table, 0, 1), 0); }, "Conveyor Spare", "Level_m"},
        {"Compile All again", [&] { EXPECT_EQ(CompileAll(), 0) << Events(); }, "Conveyor Spare", "Level_m"},
        {"a row for I0.1 typed",
         [&]
         {
             ASSERT_EQ(SYM_InsertRow(table, 4, 1), 0);
             ASSERT_EQ(SYM_SetName(table, 4, "StopBtn"), 0);
             ASSERT_EQ(SYM_SetValue(table, 4, "I0.1"), 0);
         },
         "Conveyor Spare", "Level_m StopBtn"},
        {"saved and opened again",
         [&]
         {
             ASSERT_NO_FATAL_FAILURE(SaveAndReopen("Uses.pdp"));
             ASSERT_EQ(TAB_GetId(kSymbolTable, 0, table), 0);
         },
         "Conveyor Spare", "Level_m StopBtn"},
    };
    for (const auto& moment : moments)
    {
        moment.step();
        ASSERT_FALSE(HasFatalFailure()) << moment.moment;
        EXPECT_EQ(unused(), moment.unused) << "after " << moment.moment;
        EXPECT_EQ(listed(), moment.listed) << "after " << moment.moment;
    }
}

// The table under a network lists each symbol as the network uses it: a local variable with
// its L address, a global symbol with its own, even when the two have one name; the global one
// that only the local's name matches is not used by the program.
TEST_F(ExecSymbolRename, ANetworksTableListsALocalUseAsTheLocalVariable)
{
    ASSERT_EQ(m_Started, 0) << m_Servers.FailedServer();
    Pd_ID table;
    ASSERT_NO_FATAL_FAILURE(NewProjectWithSymbols(table, {{"Speed", "VW10"}, {"Limit", "VW12"}}));
    const auto unused = [&]
    {
        SYM_ELEMENT element;
        EXPECT_EQ(SYM_GetRow(table, 0, element), 0);
        return (element.flags & 0x0400) != 0;
    };

    const struct
    {
        const char* program;
        std::vector<std::string> rows; // "name|address", the local's address as "L"
        bool speedUnused;
    } cases[] = {
        {"LD SM0.0\r\nMOVW #Speed, VW30\r\n", {"#Speed|L"}, true},
        {"LD SM0.0\r\nMOVW #Speed, Limit\r\n", {"#Speed|L", "Limit|VW12"}, true},
        {"LD SM0.0\r\nMOVW #Speed, Speed\r\n", {"#Speed|L", "Speed|VW10"}, false},
        {"LD SM0.0\r\nMOVW Speed, VW30\r\n", {"Speed|VW10"}, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.program);
        // Each program in a subroutine of its own whose temporary variable Speed is an INT.
        Pd_ID sbr;
        ASSERT_EQ(TAB_Insert(kSubroutine, sbr), 0);
        unsigned short locals = 0;
        ASSERT_EQ(VAR_GetNumberRows(sbr, locals), 0);
        VAR_ELEMENT speed;
        for (unsigned short i = 0; i < locals; ++i)
        {
            ASSERT_EQ(VAR_GetRow(sbr, i, speed), 0);
            if (std::string(speed.strVarType.Str()) != "TEMP")
                continue;
            ASSERT_EQ(VAR_SetName(sbr, i, "Speed"), 0);
            ASSERT_EQ(VAR_SetDataType(sbr, i, "INT"), 0);
            ASSERT_EQ(VAR_SetComment(sbr, i, "the local one"), 0);
            ASSERT_EQ(VAR_GetRow(sbr, i, speed), 0);
            break;
        }
        ASSERT_EQ(speed.strName.Str(), "Speed");
        const std::string address = speed.strAddress.Str();
        ASSERT_EQ(address.rfind("LW", 0), 0u) << address;
        Type(sbr, c.program);
        ASSERT_EQ(CompileAll(), 0) << Events();

        std::vector<std::string> listed;
        unsigned short count = 0;
        EXPECT_EQ(POU_GetSITRowCnt(sbr, 0, count), 0);
        for (unsigned short i = 0; i < count; ++i)
        {
            SYM_ELEMENT element;
            EXPECT_EQ(POU_GetSITRow(sbr, 0, i, element), 0);
            std::string line = std::string(element.strName.Str()) + "|" + element.strAddress.Str();
            if (element.strName == "#Speed")
            {
                EXPECT_EQ(line, "#Speed|" + address);
                EXPECT_EQ(element.strDataType.Str(), "INT");
                EXPECT_EQ(element.strComment.Str(), "the local one");
                line = "#Speed|L";
            }
            listed.push_back(line);
        }
        EXPECT_EQ(listed, c.rows);
        EXPECT_EQ(unused(), c.speedUnused);
        // The subroutine's program goes before the next case: the mark is that of one program.
        ASSERT_EQ(TAB_Delete(sbr), 0);
    }
}

} // namespace
