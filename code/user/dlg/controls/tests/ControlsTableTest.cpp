// The program's own controls, each in one table of its key behaviours.
#include <Controls/CColorBtn.h>
#include <Controls/CHyperLink.h>
#include <Controls/CLabel.h>
#include <Controls/CTreeListBox.h>
#include <Controls/PdColor.h>
#include <Controls/PdColorButton.h>
#include <Controls/PdShellOpen.h>

#include <ui/windows/CWinApp.h>

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryFile>
#include <QTest>

namespace
{

// Installs a modal runner for one scope and puts the previous one back at its end, also when a
// failed ASSERT leaves the test early.
struct RunnerScope
{
    explicit RunnerScope(ZelModalRunner r) : old(ZelSetModalRunner(std::move(r))) {}
    ~RunnerScope() { ZelSetModalRunner(old); }
    ZelModalRunner old;
};

// --- links

TEST(HyperLink, OpensOnlyAddressesAndExistingFiles)
{
    QTemporaryFile file;
    // Opening creates the file on disk and gives it its name; it is removed when the object dies,
    // so it must live until the local file case has run.
    ASSERT_TRUE(file.open());
    std::vector<QUrl> opened;
    PdUrlOpener old = PdSetUrlOpener(
        [&](const QUrl& u)
        {
            opened.push_back(u);
            return true;
        });
    // The four accepted targets come first, so opened[3] below is the temporary file. Text without
    // a known scheme is treated as a path, which is why the command lines end as not found, while
    // a foreign scheme or an empty target is denied.
    struct Case
    {
        CString target;
        int result;
    } cases[] = {
        {"https://example.org/help", PD_SHELL_OPENED},
        {"http://example.org", PD_SHELL_OPENED},
        {"mailto:support@example.org", PD_SHELL_OPENED},
        {ZelCString(file.fileName()), PD_SHELL_OPENED},
        {"/no/such/file.pdf", PD_SHELL_FILE_NOT_FOUND},
        {"file:///no/such/file", PD_SHELL_FILE_NOT_FOUND},
        {"ftp://example.org/x", PD_SHELL_ACCESS_DENIED},
        {"javascript:alert(1)", PD_SHELL_ACCESS_DENIED},
        {"rm -rf /tmp/x", PD_SHELL_FILE_NOT_FOUND},
        {"\"C:\\prog.exe\" %1", PD_SHELL_FILE_NOT_FOUND},
        {"", PD_SHELL_ACCESS_DENIED},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CHyperLink::GotoURL(c.target, 5), c.result) << c.target.GetString();
    // Refused targets must not reach the opener at all; the assertion also guards the index 3 used
    // next.
    ASSERT_EQ(opened.size(), 4u);
    EXPECT_EQ(opened[3], QUrl::fromLocalFile(QFileInfo(file.fileName()).absoluteFilePath()));
    PdSetUrlOpener(old);
}

TEST(HyperLink, ClickVisitsHoverColoursAndFailureReport)
{
    QLabel label(QStringLiteral("https://example.org"));
    label.resize(300, 30);
    CHyperLink link;
    ASSERT_TRUE(link.SubclassWindow(&label));
    EXPECT_STREQ(link.GetURL(), "https://example.org") << "the text is the target";
    // The unvisited colour; the successful click below changes it to the visited one.
    EXPECT_EQ(link.GetCurrentTextColor(), RGB(0, 0, 238));

    bool open = true;
    PdUrlOpener old = PdSetUrlOpener([&](const QUrl&) { return open; });
    link.OnClicked();
    EXPECT_TRUE(link.IsVisited());
    EXPECT_EQ(link.GetCurrentTextColor(), RGB(85, 26, 139));
    link.OnMouseMove(0, CPoint(2, 2));
    EXPECT_TRUE(link.IsOver());
    // The link is already visited here, so this shows that the hover colour takes precedence over
    // the visited colour.
    EXPECT_EQ(link.GetCurrentTextColor(), link.m_crHoverColour);
    // A point left of the 300 by 30 label ends the hover state, and with it the mouse capture
    // taken while the pointer was over the link.
    link.OnMouseMove(0, CPoint(-5, 2));
    EXPECT_FALSE(link.IsOver());
    EXPECT_FALSE(link.HasCapture());

    std::vector<CString> boxes;
    // The first member would run dialogs and stays empty, as only message boxes are expected; the
    // second answers each box in place of the user.
    RunnerScope scope({nullptr, [&](const CString& text, const CString&, UINT type)
                       {
                           // The mask keeps the icon bits of the box type and drops the button and
                           // default button bits.
                           EXPECT_EQ(type & 0xF0, MB_ICONEXCLAMATION);
                           boxes.push_back(text);
                           return IDOK;
                       }});
    CHyperLink other;
    QLabel second(QStringLiteral("ftp://example.org"));
    other.SubclassWindow(&second);
    // The opener would answer true here, so the failure comes from the refusal of the scheme: the
    // link stays unvisited and the first box appears.
    other.OnClicked();
    EXPECT_FALSE(other.IsVisited());
    CHyperLink::ReportError(42);
    ASSERT_EQ(boxes.size(), 2u);
    CString expected;
    // The text is loaded from the resources, not spelled out, so the check does not depend on its
    // wording.
    expected.LoadString(12058);
    // A code without a text of its own gets the general text followed by the number; the codes
    // below have their own texts.
    EXPECT_STREQ(boxes[1], expected + " 42");
    EXPECT_EQ(CHyperLink::ErrorTextId(31), 12055);
    EXPECT_EQ(CHyperLink::ErrorTextId(3), 12046);
    PdSetUrlOpener(old);
}

// --- colour button, popup and sample box

TEST(ColorButton, PopupPlacementAndChoices)
{
    // The popup is 100 by 160 on a 1024 by 768 screen. In the second case 720 + 160 = 880 passes
    // the bottom edge, so it goes to 700 - 160 = 540. In the third 990 + 100 = 1090 passes the
    // right edge, so it moves to 1024 - 100 = 924.
    struct Place
    {
        CRect button;
        CPoint expected;
    } places[] = {
        {CRect(100, 100, 160, 120), CPoint(100, 120)},  // below the button
        {CRect(100, 700, 160, 720), CPoint(100, 540)},  // above it near the bottom edge
        {CRect(990, 100, 1020, 120), CPoint(924, 120)}, // moved left at the right edge
    };
    for (const Place& p : places)
        EXPECT_EQ(CColorBtnDlg::PlacePopup(p.button, CSize(100, 160), CSize(1024, 768)), p.expected);
    EXPECT_EQ(CColorBtnDlg::CellColor(5109), RGB(255, 0, 0));
    EXPECT_EQ(CColorBtnDlg::CellColor(5116), RGB(0, 0, 0));

    CColorBtn button;
    button.Create(static_cast<QWidget*>(nullptr), CRect(0, 0, 60, 22), 3000);
    // The picks run in this order on one button, each starting from the colour the last one left:
    // the click outside cancels, so the blue of the first pick must survive it.
    struct Pick
    {
        std::function<void(CColorBtnDlg&)> act;
        BOOL result;
        COLORREF color;
    } picks[] = {
        {[](CColorBtnDlg& d) { d.OnCell(5112); }, TRUE, RGB(0, 0, 255)},
        {[](CColorBtnDlg& d) { d.OnLButtonDown(0, CPoint(-10, -10)); }, FALSE, RGB(0, 0, 255)},
        {[](CColorBtnDlg& d) { d.OnAutomatic(); }, TRUE, PD_SYSTEM_COLOR},
    };
    for (const Pick& p : picks)
    {
        // The runner stands in for the modal loop: it acts on the popup directly and returns the
        // result which that action stored in the dialog.
        RunnerScope scope({[&](QWidget* w)
                           {
                               p.act(button.GetPopup());
                               return static_cast<QDialog*>(w)->result();
                           },
                           nullptr});
        EXPECT_EQ(button.PickColor(), p.result);
        EXPECT_EQ(button.m_currentColor, p.color);
    }
    // The full colour dialog: cancelling it cancels the popup as a whole.
    for (BOOL confirm : {FALSE, TRUE})
    {
        auto oldChooser = CColorBtnDlg::SetColorChooser(
            [&](COLORREF& c)
            {
                // The colour is written even in the cancelled round, which shows that a cancelled
                // chooser's value is ignored.
                c = RGB(12, 34, 56);
                return confirm;
            });
        RunnerScope scope({[&](QWidget* w)
                           {
                               button.GetPopup().OnOther();
                               return static_cast<QDialog*>(w)->result();
                           },
                           nullptr});
        EXPECT_EQ(button.PickColor(), confirm);
        // The cancelled round runs first, while the button still holds the system marker from the
        // automatic pick; with the rounds swapped it would hold the chosen colour instead.
        EXPECT_EQ(button.m_currentColor, confirm ? RGB(12, 34, 56) : PD_SYSTEM_COLOR);
        CColorBtnDlg::SetColorChooser(oldChooser);
    }
}

TEST(ColorButton, DrawsSwatchOnlyWhenEnabled)
{
    CColorBtn button;
    button.m_currentColor = RGB(255, 0, 0);
    for (UINT state : {0u, ODS_DISABLED})
    {
        CMemDC dc(60, 22);
        DRAWITEMSTRUCT dis;
        dis.pDC = &dc;
        dis.rcItem = CRect(0, 0, 60, 22);
        dis.itemState = state;
        button.DrawItem(&dis);
        QColor inside = dc.ToImage().pixelColor(20, 11);
        // Two truths are compared: with state 0 the pixel must be red, with ODS_DISABLED it must
        // not be.
        EXPECT_EQ(inside == QColor(255, 0, 0), state == 0) << state;
    }
}

TEST(SampleBox, SystemMarkerTakesTheWindowColours)
{
    CSampleBox box;
    // The same marker resolves differently by role: window text for the text, window for the
    // background.
    box.SetColors(PD_SYSTEM_COLOR, PD_SYSTEM_COLOR);
    EXPECT_EQ(box.GetTextColorValue(), GetSysColor(COLOR_WINDOWTEXT));
    EXPECT_EQ(box.GetBackgroundColorValue(), GetSysColor(COLOR_WINDOW));
    box.SetColors(RGB(1, 1, 1), RGB(0, 0, 200));
    box.SetPointSize(10);
    box.SetText("AaBb");
    CMemDC dc(80, 30);
    box.Paint(&dc, CRect(0, 0, 80, 30));
    EXPECT_EQ(dc.ToImage().pixelColor(3, 3), QColor(0, 0, 200));
}

// --- label, picture and bitmap controls

TEST(LabelAndBitmapControls, KeyBehaviours)
{
    QLabel text(QStringLiteral("Header"));
    CLabel label;
    label.SubclassWindow(&text);
    // Each setter returns the label, so the calls can be chained.
    label.SetTextColor(RGB(10, 20, 30)).SetFontBold(TRUE).SetFontSize(14).SetFontName("Arial");
    EXPECT_EQ(text.palette().color(QPalette::WindowText), QColor(10, 20, 30));
    EXPECT_EQ(label.GetLogFont().lfWeight, FW_BOLD);
    // A negative height asks for the character height without the internal leading, so size 14 is
    // held as -14.
    EXPECT_EQ(label.GetLogFont().lfHeight, -14);
    label.SetBkColor(RGB(255, 255, 255));
    EXPECT_NE(text.palette().color(QPalette::Window), QColor(255, 255, 255)) << "only at the next repaint";
    text.resize(100, 20);
    // Grabbing renders the widget and so forces the repaint at which the background colour is
    // taken over.
    text.grab();
    EXPECT_EQ(text.palette().color(QPalette::Window), QColor(255, 255, 255));

    QPixmap tall(16, 40), low(16, 10);
    // This light grey matters for the picture control at the end, which replaces it with the
    // button face colour.
    tall.fill(QColor(192, 192, 192));
    low.fill(Qt::red);
    ZelRegisterBitmap(8801, tall);
    ZelRegisterBitmap(8802, low);
    CBitmapControl bitmap;
    bitmap.Create(static_cast<QWidget*>(nullptr), CRect(0, 0, 80, 30), 3100);
    EXPECT_TRUE(bitmap.SetBitmap(8801));
    // The 40 pixel picture exceeds the 30 pixel client height, so the offset is held at 0 and does
    // not become negative.
    EXPECT_EQ(bitmap.GetOffsetY(), 0) << "higher than the client area";
    EXPECT_TRUE(bitmap.SetBitmap(8802));
    // (30 - 10) / 2 = 10.
    EXPECT_EQ(bitmap.GetOffsetY(), 10) << "centred";
    EXPECT_FALSE(bitmap.SetBitmap(8899));
    // An unknown id also drops the bitmap set before, so the caption below gets the full width.
    EXPECT_FALSE(bitmap.HasBitmap());
    EXPECT_EQ(bitmap.CaptionRect(CRect(0, 0, 80, 30), 10), CRect(0, 10, 80, 20));
    // A picture drawn at twice the scale is laid out by its logical size.
    QPixmap sharp(40, 40);
    // 40 device pixels at ratio 2 count as 20 logical ones, so the offset is (30 - 20) / 2 = 5.
    sharp.setDevicePixelRatio(2);
    sharp.fill(Qt::blue);
    ZelRegisterBitmap(8803, sharp);
    EXPECT_TRUE(bitmap.SetBitmap(8803));
    EXPECT_EQ(bitmap.GetOffsetY(), 5) << "centred by its 20 logical pixels";
    // The caption starts at 24: the 20 logical pixels of the picture and a gap of 4.
    EXPECT_EQ(bitmap.CaptionRect(CRect(0, 0, 80, 30), 10), CRect(24, 10, 80, 20)) << "the caption beside it";

    CPictureControl picture;
    QLabel pictureLabel;
    picture.SubclassWindow(&pictureLabel);
    EXPECT_EQ(picture.SetBitmap(8801), 1);
    EXPECT_EQ(picture.GetBitmap().GetPixmap().toImage().pixelColor(0, 0), ZelQColor(GetSysColor(COLOR_BTNFACE)));
}

TEST(LabelAndBitmapControls, BitmapButtonSendsItsCommandOnlyForAClickInside)
{
    CWnd parent;
    parent.Create(static_cast<QWidget*>(nullptr), CRect(0, 0, 200, 100), 1);
    int commands = 0;
    parent.OnMessage(WM_COMMAND,
                     [&](WPARAM w, LPARAM)
                     {
                         // The low word of wParam carries the id of the control that sends the
                         // command.
                         EXPECT_EQ(LOWORD(w), 3200);
                         ++commands;
                         return LRESULT(0);
                     });
    CBitmapControl button;
    button.Create(&parent, CRect(10, 10, 90, 40), 3200);
    button.OnLButtonDown(0, CPoint(5, 5));
    // The button is 80 wide, so a release at x = 200 lies outside and cancels the click.
    button.OnLButtonUp(0, CPoint(200, 5));
    // The queue is emptied before the count is checked, so a command that was merely posted would
    // not be missed.
    QCoreApplication::processEvents();
    EXPECT_EQ(commands, 0);
    button.OnLButtonDown(0, CPoint(5, 5));
    button.OnLButtonUp(0, CPoint(6, 6));
    QCoreApplication::processEvents();
    EXPECT_EQ(commands, 1);
}

// --- tree list box and owner-drawn boxes

struct TreeOwner final : ITreeListBoxOwner
{
    void SelectFirstRow() override { calls.push_back("first"); }
    void SelectLastRow() override { calls.push_back("last"); }
    // The kind becomes part of the logged name, so a single comparison checks both the call and
    // its argument.
    void ActivateRow(int kind) override { calls.push_back("activate" + std::to_string(kind)); }
    std::vector<std::string> calls;
};

TEST(TreeListBox, RowsKeysAndLookUp)
{
    CTreeListBox list;
    list.Create(static_cast<QWidget*>(nullptr), CRect(0, 0, 200, 200), 4000);
    TreeOwner owner;
    list.SetTreeOwner(&owner);
    EXPECT_EQ(list.FindItem(5), -1);
    const SHORT kinds[] = {1, 3, 6};
    for (int i = 0; i < 3; ++i)
    {
        TreeListItem item;
        item.m_nKind = kinds[i];
        // The last key fills most of a 16-bit value so that the look-up with a wider number can be
        // tested.
        item.m_nKey = static_cast<SHORT>(i == 2 ? 0x2345 : i);
        item.m_strText[0] = "Station";
        EXPECT_EQ(list.AddItem(item), i);
    }
    EXPECT_EQ(list.GetItem(-1), nullptr);
    EXPECT_EQ(list.GetItem(3), nullptr);
    // Keys are compared by their low 16 bits: 0x12345 is cut to 0x2345, the key of row 2.
    EXPECT_EQ(list.FindItem(0x12345), 2);
    // The low word of the item data is the row's kind, here 3 for row 1.
    EXPECT_EQ(list.GetItemData(1) & 0xFFFF, 3u);

    // At either end the list does not wrap by itself but asks the owner to select the opposite
    // end. A null call means that the owner must not be called.
    struct KeyCase
    {
        int row;
        UINT key;
        const char* call;
    } keys[] = {{2, VK_DOWN, "first"}, {0, VK_UP, "last"}, {1, VK_SPACE, "activate3"}, {2, VK_SPACE, nullptr}};
    for (const KeyCase& k : keys)
    {
        owner.calls.clear();
        list.SetCurSel(k.row);
        list.OnKeyDown(k.key, 1, 0);
        if (k.call)
            EXPECT_EQ(owner.calls, (std::vector<std::string>{k.call}));
        else
            EXPECT_TRUE(owner.calls.empty()) << "a kind 6 row does nothing";
    }
    MEASUREITEMSTRUCT mis;
    list.MeasureItem(&mis);
    EXPECT_EQ(mis.itemHeight, 32u);
    // The expected left edge is 65 for a kind 3 row.
    EXPECT_EQ(CTreeListBox::TextBox(CRect(0, 0, 200, 32), 3).left, 0 + 30 + 37 - 2);
    list.ResetContent();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetItem(0), nullptr);
}

TEST(OwnerDrawnBoxes, ComboColoursAndDisabledFill)
{
    CODComboBox combo;
    combo.Create(static_cast<QWidget*>(nullptr), CRect(0, 0, 120, 24), 4100);
    combo.AddString("First");
    combo.SetNormalColors(RGB(0, 0, 0), RGB(250, 250, 200));
    for (BOOL enabled : {TRUE, FALSE})
    {
        combo.EnableWindow(enabled);
        CMemDC dc(120, 20);
        DRAWITEMSTRUCT dis;
        dis.pDC = &dc;
        dis.rcItem = CRect(0, 0, 120, 20);
        dis.itemID = 0;
        combo.DrawItem(&dis);
        QColor expected = enabled ? QColor(250, 250, 200) : ZelQColor(GetSysColor(COLOR_INACTIVECAPTIONTEXT));
        // The pixel lies near the lower right corner, away from the short text, so it shows the
        // fill.
        EXPECT_EQ(dc.ToImage().pixelColor(110, 18), expected) << enabled;
    }
    combo.ResetColors();
    EXPECT_EQ(combo.m_crNormalBack, GetSysColor(COLOR_WINDOW));
}

// --- colour and image buttons

TEST(ColorAndImageButtons, KeyBehaviours)
{
    PdColorButton button;
    button.Create(static_cast<QWidget*>(nullptr), CRect(0, 0, 40, 20), 4200);
    button.GetWidget()->show();
    // Pending paints are worked off before the count is read, or they would be taken for the
    // effect of SetPushed.
    QCoreApplication::processEvents();
    int paints = button.GetPaintCount();
    button.SetPushed(1);
    // No events are processed in between, so a changed value has to repaint at once.
    EXPECT_GT(button.GetPaintCount(), paints);
    paints = button.GetPaintCount();
    button.SetPushed(1);
    EXPECT_EQ(button.GetPaintCount(), paints) << "the same value does not repaint";

    // Latched: drawn sunken (dark top-left) with a focus rectangle, without the focus.
    CMemDC dc(40, 20);
    DRAWITEMSTRUCT dis;
    dis.pDC = &dc;
    dis.rcItem = CRect(0, 0, 40, 20);
    button.DrawItem(&dis);
    QImage img = dc.ToImage();
    EXPECT_EQ(img.pixelColor(0, 0), QColor(128, 128, 128));
    // The focus rectangle is dotted, so black pixels are counted along its upper edge; a check of
    // one pixel could hit a gap.
    int dots = 0;
    for (int x = 4; x < 36; ++x)
        dots += img.pixelColor(x, 4) == QColor(0, 0, 0);
    EXPECT_GT(dots, 4) << "a focus rectangle, without the focus";
    button.SetPushed(0);
    // A fresh context keeps the sunken drawing from showing through.
    CMemDC raised(40, 20);
    dis.pDC = &raised;
    button.DrawItem(&dis);
    EXPECT_EQ(raised.ToImage().pixelColor(0, 0), QColor(255, 255, 255)) << "raised: light top-left";

    PdImageButton image;
    // An icon id that is not registered answers 0 and leaves the button without an icon.
    EXPECT_EQ(image.SetIcon(9999, 16, 16), 0);
    EXPECT_FALSE(image.HasIcon());
    QPixmap icon(32, 32);
    icon.fill(Qt::blue);
    ZelRegisterIcon(9001, icon);
    EXPECT_EQ(image.SetIcon(9001, 16, 16), 1);
    // The inset depends on the size of the button: 2 for one 8 wide, 3 for one of 40 by 23.
    EXPECT_EQ(PdImageButton::FocusInset(CRect(0, 0, 8, 20)), 2);
    EXPECT_EQ(PdImageButton::FocusInset(CRect(0, 0, 40, 23)), 3);
}

} // namespace
