// The helpers that need no project: the reporter's texts and icons, time stamps, free file
// numbers, block names, window placement and order, and the recent-file list.
#include <Plindora/app/PdHelpers.h>
#include <Plindora/app/PdPlindoraApp.h>
#include <Plindora/app/PdWindowPlacement.h>

#include <Regbroker/Regbroker.h>
#include <ui/windows/CWinApp.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace
{

TEST(Reporter, TextAndIconByStatus)
{
    struct Case
    {
        LONG status;
        UINT flagsIn;
        UINT iconOut;
        const char* textStart;
    } const cases[] = {
        // An internal error with a facility is a component's.
        {static_cast<LONG>(0xE0010001), MB_OK, MB_ICONERROR, "***Component Error"},
        // A plain text id shows its text with the warning icon the caller left out.
        {4715, MB_OK, MB_ICONWARNING, "The project has changed."},
        {4715, MB_YESNOCANCEL, MB_ICONWARNING, "The project has changed."},
        // With the caller's icon the caller's icon stays.
        {4715, MB_OK | MB_ICONINFORMATION, MB_ICONINFORMATION, "The project has changed."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.status);
        UINT flags = c.flagsIn;
        const CString text = PdPlindoraApp::ReportText(c.status, flags);
        EXPECT_EQ(flags & 0xF0, c.iconOut);
        EXPECT_EQ(text.Find(c.textStart), 0) << text.GetString();
    }
    // An internal error without facility: its own text followed by text 4744.
    UINT flags = MB_OK;
    const CString text = PdPlindoraApp::ReportText(static_cast<LONG>(0xE0000AF0), flags);
    EXPECT_EQ(flags & 0xF0, MB_ICONERROR);
    EXPECT_NE(text.Find(PdLoadText(4744)), -1);
}

TEST(Timestamp, DateOrdersAndClocks)
{
    SYSTEMTIME t{};
    t.wYear = 2004, t.wMonth = 12, t.wDay = 24;
    struct Case
    {
        WORD hour, minute, second;
        int order, h24;
        const char* expected;
    } const cases[] = {
        {0, 5, 9, 0, 0, "12/24/2004  12:05:09 am"},
        {12, 0, 0, 1, 0, "24.12.2004  12:00:00 pm"},
        {13, 30, 0, 2, 0, "2004.12.24  01:30:00 pm"},
        {13, 30, 0, 1, 1, "24.12.2004    13:30:00 "},
    };
    for (const Case& c : cases)
    {
        t.wHour = c.hour, t.wMinute = c.minute, t.wSecond = c.second;
        CString out;
        PdFormatTimestamp(t, out, c.order, c.h24);
        EXPECT_STREQ(out.GetString(), c.expected);
    }
    // An unknown date order keeps the caller's text and adds the time.
    CString out = "keep ";
    t.wHour = 9;
    PdFormatTimestamp(t, out, 7, 0);
    EXPECT_STREQ(out.GetString(), "keep 09:30:00 am");
}

TEST(FreeFileNumber, SkipsExistingFiles)
{
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("zel-free-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const CString prefix((dir / "Project").string().c_str());
    EXPECT_EQ(PdFindFreeFileNumber(prefix, "pdp"), 1);
    std::ofstream(dir / "Project1.pdp") << "x";
    std::ofstream(dir / "Project2.pdp") << "x";
    EXPECT_EQ(PdFindFreeFileNumber(prefix, "pdp"), 3);
    fs::remove_all(dir);
}

TEST(BlockName, NumbersByKind)
{
    EXPECT_STREQ(PdGetObjectBlockName(Pd_ID(1000, 0, 1, GUID_NULL), 0).GetString(), "OB1");
    EXPECT_STREQ(PdGetObjectBlockName(Pd_ID(1002, 0, 1, GUID_NULL), 0).GetString(), "INT0");
    EXPECT_STREQ(PdGetObjectBlockName(Pd_ID(1001, 3, 1, GUID_NULL), 3).GetString(), "SBR3");
    EXPECT_TRUE(PdGetObjectBlockName(Pd_ID(7000, 0, 1, GUID_NULL), 0).IsEmpty());
}

TEST(WindowPlacement, DefaultsLimitsAndOrder)
{
    CRegDeclKey* main = PdGetWindowPlacementKey(0);
    ASSERT_NE(main, nullptr);
    for (const char* name : {"Width", "Height", "X", "Y"})
        main->WriteIntValue(name, name[0] == 'W' || name[0] == 'H' ? -1 : 50);
    PdWindowPlacement placement;
    ASSERT_EQ(PdReadWindowPlacement(0, placement), 0);
    EXPECT_EQ(placement.x, 100);
    EXPECT_EQ(placement.y, 100);
    EXPECT_EQ(placement.width, GetSystemMetrics(SM_CXSCREEN) - 200);
    EXPECT_EQ(PdReadWindowPlacement(6, placement), PD_BAD_WINDOW_KIND);

    // A position from a desktop that is gone becomes 0.
    PdWindowPlacement far;
    far.x = 3000;
    far.y = 20;
    far.width = 400;
    far.height = 300;
    ASSERT_EQ(PdWriteWindowPlacement(2, far), 0);
    ASSERT_EQ(PdReadWindowPlacement(2, placement), 0);
    EXPECT_EQ(placement.x, 0);
    EXPECT_EQ(placement.y, 20);

    // The program editor opens visible by default, the others hidden.
    EXPECT_EQ(PdGetWindowPlacementKey(1)->ReadIntValue("Visible", 1), 1);

    PdSaveEditorWindowOrder({1, 1, 3, 4, 5});
    EXPECT_EQ(PdLoadEditorWindowOrder(), (std::array<BYTE, 5>{5, 4, 3, 2, 1}));
    PdSaveEditorWindowOrder({2, 1, 3, 5, 4});
    EXPECT_EQ(PdLoadEditorWindowOrder(), (std::array<BYTE, 5>{2, 1, 3, 5, 4}));
}

TEST(RecentFiles, NewestFirstFourKeptCaseKept)
{
    PdRecentFileList list;
    for (const char* path : {"/p/A.pdp", "/p/B.pdp", "/p/C.pdp", "/p/D.pdp", "/p/E.pdp", "/p/B.pdp"})
        list.Add(path);
    ASSERT_EQ(list.GetCount(), 4);
    EXPECT_STREQ(list.GetAt(0).GetString(), "/p/B.pdp");
    EXPECT_STREQ(list.GetAt(1).GetString(), "/p/E.pdp");
    EXPECT_STREQ(list.GetAt(3).GetString(), "/p/C.pdp");
    list.Add("/Mixed/Case.PDP");
    PdRecentFileList reread;
    reread.Load();
    EXPECT_STREQ(reread.GetAt(0).GetString(), "/Mixed/Case.PDP");
    EXPECT_EQ(reread.GetCount(), 4);
}

} // namespace
