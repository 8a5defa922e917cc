// The wizard grid's data and controls: the grid binds the page's data as its cell store and
// registers the list control under 33301; the testing commands run the data's clipboard tests
// only while "TestingClipboard" is set (else they beep), F8 and Shift+F8 run the second and the
// first, Ctrl+F11 the test copy; the cell context menu needs a menu id and an enabled cell.
#include <Controls/PdGridControl.h>
#include <Controls/PdListControl.h>

#include <registry/Registry.h>
#include <ui/controls/CDialog.h>
#include <ui/windows/CWinApp.h>

#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <testing/TempDir.h>
#include <QTest>
#include <QVBoxLayout>

#include <cstdlib>

namespace
{

// The tests write the setting under this key of HKEY_LOCAL_MACHINE, and the grid has to find it
// there.
constexpr const char* kGeneral = "Software\\Halvren\\Brunnel\\Verrick-Plindora\\4.0.6.35\\General";

// Counts the calls of each clipboard test in its own slot; the comma expressions add one and then
// return TRUE. Its style answer ignores the row and column and points every cell at the same
// flags, so one change to them applies to the whole grid.
struct CountingData final : PdGridData
{
    int tests[3] = {};
    BOOL ClipboardTest1() override { return ++tests[0], TRUE; }
    BOOL ClipboardTest2() override { return ++tests[1], TRUE; }
    BOOL ClipboardTestCopy() override { return ++tests[2], TRUE; }
    PdGridCellFlags flags;
    BOOL GetStyleRowCol(int nRow, int nCol, CZelGridStyle& style) override
    {
        style.itemData = reinterpret_cast<DWORD_PTR>(&flags);
        return TRUE;
    }
};

class GridPage : public CDialog
{
public:
    // Supplies the control with id 1500 that the fixture's grid.Create asks for, so page.Create
    // has to run before it.
    void CreateControls(QDialog* pDialog) override
    {
        auto* layout = new QVBoxLayout(pDialog);
        auto* placeholder = new QLabel(pDialog);
        ZelSetCtrlId(placeholder, 1500);
        placeholder->setGeometry(0, 0, 300, 200);
        layout->addWidget(placeholder);
    }
};

struct GridData : ::testing::Test
{
    // Declared first, so it is set up before the page and the grid exist and removed after they
    // are gone.
    zeltest::ScopedRegistry registry{zeltest::ProgramRegistryFolder()};
    void SetUp() override
    {
        page.Create();
        ASSERT_TRUE(grid.Create(&page, 1500, &data, 700, 1));
        grid.SetRowCount(3);
        grid.SetColCount(2);
        grid.SetCurrentCell(1, 1);
    }
    // Returns void because ASSERT_EQ leaves the function with a plain return. The key is created
    // if it is missing, so a test can call this at any time.
    static void SetTesting(DWORD value)
    {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, kGeneral, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        RegSetValueExA(key, "TestingClipboard", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
        RegCloseKey(key);
    }
    GridPage page;
    CountingData data;
    PdGridControl grid;
};

// The same object serves as page data and as cell store. Create refuses null data; a grid without
// data can make its own with CreateGridData, which also installs it.
TEST_F(GridData, TheGridUsesThePagesDataAndTheListControl)
{
    EXPECT_EQ(grid.GetGridData(), &data);
    EXPECT_EQ(grid.GetCellData(), &data);
    ASSERT_NE(grid.GetRegisteredControl(PD_CTRL_LIST), nullptr);
    EXPECT_EQ(grid.GetRegisteredControl(PD_CTRL_LIST)->GetEditKind(), GX_IDS_CTRL_COMBOBOX);
    PdGridControl none;
    EXPECT_FALSE(none.Create(&page, 1500, nullptr, 0, 1));
    PdGridData* own = none.CreateGridData();
    EXPECT_EQ(none.GetGridData(), own);
}

TEST_F(GridData, ClipboardTestsRunOnlyWhileTheSettingIsOn)
{
    // The beep count is kept for the whole program, so the test compares it with its value at the
    // start.
    const int beeps = ZelGetBeepCount();
    grid.OnCmdMsg(33381, nullptr);
    grid.OnCmdMsg(33382, nullptr);
    EXPECT_EQ(data.tests[0] + data.tests[1], 0);
    EXPECT_EQ(ZelGetBeepCount(), beeps + 2);
    // The grid exists already and is not told of the change, so it has to read the setting when a
    // command arrives.
    SetTesting(1);
    grid.OnCmdMsg(33381, nullptr);
    grid.OnCmdMsg(33382, nullptr);
    EXPECT_EQ(data.tests[0], 1);
    EXPECT_EQ(data.tests[1], 1);
    grid.OnGridKeyDown(VK_F8, 1, 0);
    EXPECT_EQ(data.tests[1], 2) << "F8 without Shift runs the second test";
    SetTesting(0);
    grid.OnGridKeyDown(VK_F8, 1, 0);
    EXPECT_EQ(data.tests[1], 2);
}

TEST_F(GridData, TheCellMenuNeedsAMenuAndAnEnabledCell)
{
    std::vector<UINT> shown;
    // The replacement records the menu id instead of opening a menu, which would wait for a user.
    // The old runner is put back before the end.
    const auto old = PdGridControl::SetMenuRunner(
        [&](UINT id, CPoint, CWnd* target)
        {
            shown.push_back(id);
            EXPECT_EQ(target, &page);
        });
    EXPECT_FALSE(grid.ShowCellMenu(1, 1, CPoint(5, 5))) << "a cell that allows nothing";
    // The cells share these flags, so this enables cell (1,1) without setting a new style.
    data.flags.bEnabled = 1;
    EXPECT_TRUE(grid.ShowCellMenu(1, 1, CPoint(5, 5)));
    // Id 0 means no menu, even for an enabled cell.
    grid.SetContextMenuId(0);
    EXPECT_FALSE(grid.ShowCellMenu(1, 1, CPoint(5, 5)));
    PdGridControl::SetMenuRunner(old);
    // One entry for three calls: the two refused ones did not reach the runner.
    EXPECT_EQ(shown, std::vector<UINT>{700});
}

} // namespace
