// The line-based text view: lines come from the model and every edit goes back to it.
#include <ui/CControls.h>
#include <ui/CZelTextView.h>

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QPlainTextEdit>

#include <algorithm>
#include <array>

namespace {

class ModelLines final : public IZelTextSource
{
public:
    int GetLineCount() const override { return static_cast<int>(lines.size()); }
    CString GetLine(int n) const override { return lines[static_cast<std::size_t>(n)]; }
    BOOL ReplaceLines(int first, int removed, const std::vector<CString>& now) override
    {
        calls.push_back({first, removed, static_cast<int>(now.size())});
        if (refuse)
            return FALSE;
        lines.erase(lines.begin() + first, lines.begin() + first + removed);
        lines.insert(lines.begin() + first, now.begin(), now.end());
        return TRUE;
    }
    std::vector<CString> lines{"NETWORK 1", "LD I0.0", "= Q0.0"};
    std::vector<std::array<int, 3>> calls;
    BOOL refuse = FALSE;
};

TEST(TextView, EditsReachTheModelAsReplacedLines)
{
    ModelLines model;
    CZelTextView view;
    view.Create(static_cast<QWidget*>(nullptr), CRect(0, 0, 300, 200), 0xE900);
    view.SetSource(&model);
    EXPECT_EQ(view.GetEdit()->toPlainText(), QStringLiteral("NETWORK 1\nLD I0.0\n= Q0.0"));
    EXPECT_TRUE(model.calls.empty()) << "loading is no edit";

    view.ReplaceText(1, 1, "LDN I0.1\nA I0.2");
    ASSERT_EQ(model.calls.size(), 1u);
    EXPECT_EQ(model.calls[0], (std::array<int, 3>{1, 1, 2}));
    EXPECT_EQ(model.lines, (std::vector<CString>{"NETWORK 1", "LDN I0.1", "A I0.2", "= Q0.0"}));

    model.refuse = TRUE;
    view.ReplaceText(0, 1, "garbage");
    EXPECT_EQ(view.GetEdit()->toPlainText(), QStringLiteral("NETWORK 1\nLDN I0.1\nA I0.2\n= Q0.0"))
        << "a refused edit shows the model's lines again";
    view.SetCaretLine(2);
    EXPECT_EQ(view.GetCaretLine(), 2);

    // Columns line up: every character is as wide as every other.
    const QFontMetrics metrics(view.GetEdit()->font());
    EXPECT_EQ(metrics.horizontalAdvance(QStringLiteral("iiii")), metrics.horizontalAdvance(QStringLiteral("MMMM")));
}

}  // namespace

namespace {

class DrawnTree final : public CTreeCtrl
{
public:
    void DrawItem(LPDRAWITEMSTRUCT dis) override { drawn.push_back(dis->itemData); }
    std::vector<DWORD_PTR> drawn;
};

TEST(TreeCtrl, ItemsByHandleAndOwnerDrawing)
{
    DrawnTree tree;
    tree.Create(static_cast<QWidget*>(nullptr), CRect(0, 0, 200, 200), 0x1234);
    HTREEITEM project = tree.InsertItem("Project");
    HTREEITEM blocks = tree.InsertItem("Program Block", project);
    HTREEITEM main = tree.InsertItem("MAIN", blocks);
    HTREEITEM sbr = tree.InsertItem("SBR_0", blocks);
    HTREEITEM first = tree.InsertItem("INT_0", blocks, TVI_FIRST);
    tree.SetItemData(main, 1000);
    EXPECT_EQ(tree.GetCount(), 5);
    EXPECT_EQ(tree.GetRootItem(), project);
    EXPECT_EQ(tree.GetParentItem(main), blocks);
    EXPECT_EQ(tree.GetChildItem(blocks), first);
    EXPECT_EQ(tree.GetNextSiblingItem(main), sbr);
    EXPECT_EQ(tree.GetNextSiblingItem(sbr), nullptr);
    EXPECT_EQ(tree.GetItemData(main), 1000u);
    EXPECT_STREQ(tree.GetItemText(sbr), "SBR_0");
    tree.SelectItem(sbr);
    EXPECT_EQ(tree.GetSelectedItem(), sbr);
    tree.DeleteItem(blocks);
    EXPECT_EQ(tree.GetCount(), 1);

    HTREEITEM a = tree.InsertItem("A");
    tree.SetItemData(a, 77);
    tree.SetOwnerDraw(TRUE);
    tree.GetWidget()->grab();
    EXPECT_NE(std::find(tree.drawn.begin(), tree.drawn.end(), 77u), tree.drawn.end());
}

}  // namespace
