// What a user sees first: the main window and its editors on the screen as it is, the Options
// sheet's texts inside their controls, and the pictures and painted parts in a dark palette.
#include <shelltest/ShellFixture.h>

#include <EditorFramework/PdDocument.h>
#include <Plindora/commands/PdCommandIcons.h>
#include <Plindora/commands/PdCommandIds.h>
#include <Plindora/navigation/PdGroupBar.h>
#include <Plindora/commands/PdShellCommandIds.h>
#include <Plindora/app/PdWindowPlacement.h>

#include <Controls/PdColor.h>
#include <Sheets/PdWizardPictures.h>
#include <Regbroker/Regbroker.h>
#include <ui/windows/CWnd.h>

#include <QAbstractButton>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTabBar>
#include <QTreeWidget>
#include <QtMath>

#include <chrono>
#include <thread>

namespace
{

using shelltest::ShellFrame;

QMdiSubWindow* SubWindowOfKind(int nKind)
{
    PdChildFrame* frame = PdChildFrame::FindByEditorKind(nKind);
    for (QWidget* w = frame ? frame->GetWidget() : nullptr; w; w = w->parentWidget())
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w))
            return sub;
    return nullptr;
}

// The shown control of a dialog with an id.
template <typename T> T* ShownChild(QWidget* root, int id)
{
    for (auto* w : root->findChildren<T*>())
        if (ZelGetCtrlId(w) == id && w->isVisibleTo(root))
            return w;
    return nullptr;
}

QRect Desk()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// Polls until the condition holds, processing events between the looks, for up to two minutes:
// far above what the slowest machine takes.
template <typename Condition> bool Eventually(Condition condition)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (std::chrono::steady_clock::now() < end)
    {
        if (condition())
            return true;
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return condition();
}

// Leaves the settings as a first start finds them: no window placed yet, no layout stored.
void ForgetLayout()
{
    for (int kind = 0; kind <= 5; ++kind)
    {
        PdWindowPlacement never;
        never.visible = kind == 1 ? 1 : 0;
        ASSERT_EQ(PdWriteWindowPlacement(kind, never), 0);
    }
    if (CRDCLg_oRegLMach* machine = GetLocalMachineRegistryObject())
        machine->m_Product.m_Version.WriteIntValue("LayoutValid", 0);
}

} // namespace

// Placing a window inside an area: moved in when it runs past an edge, cut when it is larger,
// a window that filled the area goes on filling it when the area changes.
TEST(WindowPlacement, FitsAndFollowsTheArea)
{
    const QRect area(0, 0, 1000, 700);
    struct Case
    {
        QRect window;
        QRect fitted;
    };
    const Case cases[] = {
        {{100, 100, 400, 300}, {100, 100, 400, 300}}, // inside: unchanged
        {{800, 100, 400, 300}, {600, 100, 400, 300}}, // past the right edge: moved in
        {{-50, -20, 400, 300}, {0, 0, 400, 300}},     // above and left of the area
        {{300, 500, 2000, 900}, {0, 0, 1000, 700}},   // larger than the area: cut to it
        {{}, area},                                   // never placed: the whole area
    };
    for (const Case& c : cases)
        EXPECT_EQ(PdFitIntoArea(c.window, area), c.fitted) << c.window.x() << "," << c.window.y();

    const QRect before(2, 2, 600, 400);
    const QRect now(2, 2, 900, 650);
    EXPECT_EQ(PdFollowArea(before, QRect(), before, now), now) << "a window that filled the area fills it still";
    const QRect placed(10, 10, 200, 100);
    EXPECT_EQ(PdFollowArea(placed, placed, before, now), placed);
    const QRect wanted(500, 300, 300, 200);
    const QRect pulled = PdFollowArea(wanted, wanted, now, before);
    EXPECT_EQ(pulled, QRect(302, 202, 300, 200)) << "a smaller area pulls the window in";
    EXPECT_EQ(PdFollowArea(pulled, wanted, before, now), wanted) << "and a larger one gives it its place back";
}

class ScreenFit : public ShellFrame
{
protected:
    // The placements these tests store are not left to the tests after them.
    void TearDown() override
    {
        Stop();
        ForgetLayout();
        ShellFrame::TearDown();
    }
};

// The first start takes the screen's free area and the program editor fills the main window's;
// the editor follows the main window when it is resized.
TEST_F(ScreenFit, TheFirstStartFillsTheScreenAndTheEditorFollowsTheMainWindow)
{
    ForgetLayout();
    Start();
    QWidget* main = Window();
    EXPECT_EQ(main->frameGeometry(), Desk());
    QMdiSubWindow* editor = SubWindowOfKind(1);
    ASSERT_NE(editor, nullptr);
    QWidget* viewport = Frame().GetMdiArea()->viewport();
    ASSERT_TRUE(Eventually([&] { return editor->isVisible(); }));
    auto fills = [&]
    {
        const QRect free = viewport->rect();
        return free.contains(editor->geometry()) && editor->width() >= free.width() - 10 &&
               editor->height() >= free.height() - 10;
    };
    EXPECT_TRUE(fills()) << "the editor " << editor->width() << "x" << editor->height() << " in " << viewport->width()
                         << "x" << viewport->height();
    shelltest::Screenshot(main, "first_start");
    for (const QSize size : {QSize(640, 480), Desk().size()})
    {
        main->showNormal();
        main->resize(size);
        EXPECT_TRUE(Eventually(fills)) << size.width() << "x" << size.height();
    }
}

// A stored placement larger than the screen, and an editor stored past the main window's
// edge, come back inside the screen and inside the main window.
TEST_F(ScreenFit, AStoredPlacementComesBackOnlyAsFarAsItFits)
{
    ForgetLayout();
    Start();
    Stop();
    PdWindowPlacement window;
    window.visible = 1;
    window.x = -400;
    window.y = Desk().height() - 100;
    window.width = Desk().width() + 2000;
    // A height that fits the screen (a small one at twice the scale too).
    const int fitting = std::min(500, Desk().height() - 40);
    window.height = fitting;
    ASSERT_EQ(PdWriteWindowPlacement(0, window), 0);
    PdWindowPlacement editor;
    editor.visible = 1;
    editor.x = 500;
    editor.y = 40;
    editor.width = 3000;
    editor.height = 200;
    ASSERT_EQ(PdWriteWindowPlacement(1, editor), 0);

    Start();
    const QRect placed = Window()->frameGeometry();
    EXPECT_TRUE(Desk().contains(placed)) << placed.x() << "," << placed.y() << " " << placed.width() << "x"
                                         << placed.height();
    EXPECT_EQ(Window()->height(), fitting) << "what fits is kept";
    QMdiSubWindow* sub = SubWindowOfKind(1);
    ASSERT_NE(sub, nullptr);
    QWidget* viewport = Frame().GetMdiArea()->viewport();
    EXPECT_TRUE(viewport->rect().contains(sub->geometry()))
        << sub->x() << "," << sub->y() << " " << sub->width() << "x" << sub->height() << " in " << viewport->width()
        << "x" << viewport->height();
    // A smaller main window keeps the editor inside it.
    Window()->resize(500, 380);
    EXPECT_TRUE(Eventually([&] { return viewport->rect().contains(sub->geometry()); }));
}

namespace
{

QString WithoutMnemonic(QString text)
{
    text.replace(QLatin1String("&&"), QLatin1String("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

// Every shown one-line label, button and list entry of a window whose text is cut.
QStringList CutTexts(QWidget* root)
{
    QStringList cut;
    for (auto* label : root->findChildren<QLabel*>())
    {
        if (!label->isVisibleTo(root) || label->wordWrap() || label->text().isEmpty() || label->text().contains('<'))
            continue;
        const QString text = WithoutMnemonic(label->text());
        for (const QString& line : text.split(QLatin1Char('\n')))
            if (label->fontMetrics().horizontalAdvance(line) > label->contentsRect().width())
                cut << QStringLiteral("label '%1'").arg(line);
    }
    for (auto* button : root->findChildren<QAbstractButton*>())
    {
        if (!button->isVisibleTo(root) || button->text().isEmpty())
            continue;
        const QString text = WithoutMnemonic(button->text());
        // The indicator of a radio or check box comes before the text.
        const int indicator = qobject_cast<QPushButton*>(button) ? 8 : 20;
        if (button->fontMetrics().horizontalAdvance(text) + indicator > button->width())
            cut << QStringLiteral("button '%1'").arg(text);
    }
    for (auto* list : root->findChildren<QListWidget*>())
    {
        if (!list->isVisibleTo(root))
            continue;
        for (int row = 0; row < list->count(); ++row)
            if (list->fontMetrics().horizontalAdvance(list->item(row)->text()) > list->viewport()->width())
                cut << QStringLiteral("list entry '%1'").arg(list->item(row)->text());
    }
    return cut;
}

} // namespace

// Every topic and tab of the Options sheet shows its texts whole at the font the tests pin;
// the help link is in the sheet's own size, Programming Mode stands right above its
// buttons, the colour buttons hold the word Automatic, and only languages with texts are offered.
TEST_F(ScreenFit, EveryTextOfTheOptionsSheetFitsItsControl)
{
    QFont pinned(QStringLiteral("DejaVu Sans"));
    pinned.setPointSize(9);
    const QFont previous = QApplication::font();
    QApplication::setFont(pinned);
    Start();
    QStringList cut;
    int pages = 0;
    int languages = -1;
    int modeGap = -1;
    int colourButton = -1;
    int automatic = 0;
    int linkRows = 0;
    qreal linkScale = 1;
    QFont footerFont;
    QFont sheetFont;
    m_dialogs.push_back(
        [&](QWidget* dialog)
        {
            dialog->show();
            QApplication::processEvents();
            sheetFont = dialog->font();
            auto* tree = dialog->findChild<QTreeWidget*>();
            auto* tabs = dialog->findChild<QTabBar*>();
            if (!tree || !tabs || !tree->topLevelItem(0))
                return IDCANCEL;
            QTreeWidgetItem* root = tree->topLevelItem(0);
            for (int topic = 0; topic < root->childCount(); ++topic)
            {
                tree->setCurrentItem(root->child(topic));
                QApplication::processEvents();
                for (int tab = 0; tab < tabs->count(); ++tab)
                {
                    if (!tabs->isTabVisible(tab))
                        continue;
                    tabs->setCurrentIndex(tab);
                    QApplication::processEvents();
                    ++pages;
                    shelltest::Screenshot(dialog,
                                          QStringLiteral("options_%1_%2").arg(topic).arg(tab).toLatin1().constData());
                    for (const QString& text : CutTexts(dialog))
                        cut << root->child(topic)->text(0) + " / " + tabs->tabText(tab) + ": " + text;
                    if (auto* list = ShownChild<QListWidget>(dialog, 1029))
                        languages = list->count();
                    QWidget* mode = ShownChild<QWidget>(dialog, 1030);
                    QWidget* first = ShownChild<QWidget>(dialog, 1018);
                    if (mode && first)
                        modeGap =
                            first->mapTo(dialog, QPoint(0, 0)).y() - mode->mapTo(dialog, QPoint(0, mode->height())).y();
                    if (auto* colour = ShownChild<QPushButton>(dialog, 2620);
                        colour && tabs->tabText(tab).contains("Colo"))
                    {
                        colourButton = colour->width();
                        automatic = colour->fontMetrics().horizontalAdvance(QStringLiteral("Automatic"));
                    }
                }
            }
            tree->setCurrentItem(root->child(0));
            QApplication::processEvents();
            // The help link's blue letters are no taller than a line of the sheet's font. The
            // footer's blue mark stands left of them and is no letter: the rows are read from
            // past its width.
            if (QWidget* footer = ShownChild<QWidget>(dialog, 40177))
            {
                const QImage image = footer->grab().toImage();
                linkScale = image.devicePixelRatio();
                const int textLeft = qCeil(PdPictureSize(PdHelpFooterPictureId()).width() * linkScale);
                for (int y = 0; y < image.height(); ++y)
                    for (int x = textLeft; x < image.width(); ++x)
                    {
                        const QColor c = image.pixelColor(x, y);
                        if (c.blue() > 150 && c.red() < 110 && c.green() < 110)
                        {
                            ++linkRows;
                            break;
                        }
                    }
            }
            shelltest::Screenshot(dialog, "options_first_topic");
            return IDCANCEL;
        });
    ChooseMenu(ID_PD_TOOLS_OPTIONS);
    QApplication::setFont(previous);
    ASSERT_TRUE(m_dialogs.empty());
    EXPECT_GT(pages, 3);
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(languages, 1) << "only English has its texts";
    EXPECT_GE(modeGap, 0);
    EXPECT_LE(modeGap, QFontMetrics(sheetFont).height()) << "Programming Mode stands above its buttons";
    EXPECT_GE(colourButton - 20, automatic) << "the swatch holds the word Automatic";
    EXPECT_GT(linkRows, 0);
    // (The picture has the screen's pixels: at twice the scale, two to a point of the sheet.)
    EXPECT_LE(linkRows, QFontMetrics(sheetFont).height() * linkScale) << "the help link is in the sheet's size";
}

namespace
{

QPalette DarkPalette()
{
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(45, 45, 48));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    dark.setColor(QPalette::Base, QColor(30, 30, 32));
    dark.setColor(QPalette::AlternateBase, QColor(55, 55, 58));
    dark.setColor(QPalette::Text, QColor(230, 230, 230));
    dark.setColor(QPalette::Button, QColor(60, 60, 64));
    dark.setColor(QPalette::ButtonText, QColor(230, 230, 230));
    dark.setColor(QPalette::Light, QColor(90, 90, 95));
    dark.setColor(QPalette::Midlight, QColor(75, 75, 80));
    dark.setColor(QPalette::Mid, QColor(50, 50, 54));
    dark.setColor(QPalette::Dark, QColor(25, 25, 27));
    dark.setColor(QPalette::Shadow, QColor(10, 10, 10));
    dark.setColor(QPalette::Highlight, QColor(60, 110, 190));
    dark.setColor(QPalette::HighlightedText, Qt::white);
    dark.setColor(QPalette::Link, QColor(110, 160, 255));
    return dark;
}

// The share of an icon's painted pixels that stand out from the background (a difference in
// lightness of at least 60).
double ContrastingShare(const QIcon& icon, const QColor& background)
{
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(background);
    QPainter painter(&image);
    icon.paint(&painter, QRect(0, 0, 32, 32));
    painter.end();
    int painted = 0;
    int contrasting = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
        {
            const QColor c = image.pixelColor(x, y);
            if (c == background)
                continue;
            ++painted;
            if (std::abs(c.lightness() - background.lightness()) >= 60)
                ++contrasting;
        }
    return painted == 0 ? 0.0 : static_cast<double>(contrasting) / painted;
}

} // namespace

// In a dark palette the line pictures (contact, Find, Options) and the navigation bar's
// pictures stand out from the window, the program editor shows no white strip or row, and the
// navigation bar's captions read.
TEST_F(ScreenFit, ADarkPaletteKeepsPicturesAndTheRulerReadable)
{
    const QPalette previous = QApplication::palette();
    QApplication::setPalette(DarkPalette());
    ForgetLayout();
    Start();
    const QColor window = QApplication::palette().color(QPalette::Window);
    for (const UINT id : {33214u, ID_PD_FIND, ID_PD_TOOLS_OPTIONS, 40152u, 33143u, 33159u})
        EXPECT_GE(ContrastingShare(Frame().GetCommandIcon(id), window), 0.3) << id;
    // The program editor (ruler, variable table with its current row, networks) has no white
    // patches: at most a few white pixels of text.
    QMdiSubWindow* editor = SubWindowOfKind(1);
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(Eventually([&] { return editor->isVisible(); }));
    const QImage image = editor->grab().toImage();
    int white = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            white += image.pixelColor(x, y).lightness() > 235 ? 1 : 0;
    EXPECT_LT(white, image.width() * image.height() / 200) << white << " white pixels";
    // The navigation bar's captions stand out from the bar.
    PdShortcutListCtrl* views = Frame().GetGroupBar()->GetShortcutBar()->GetGroupList(0);
    ASSERT_NE(views, nullptr);
    EXPECT_GE(std::abs(views->palette().color(QPalette::Text).lightness() -
                       views->palette().color(QPalette::Base).lightness()),
              64);
    shelltest::Screenshot(Window(), "dark_palette");
    // The Options sheet's labels stand out from the sheet too.
    QStringList faint;
    const QColor link = QApplication::palette().color(QPalette::Link);
    int linkPixels = 0;
    int darkBlue = 0;
    m_dialogs.push_back(
        [&](QWidget* dialog)
        {
            dialog->show();
            QApplication::processEvents();
            for (auto* label : dialog->findChildren<QLabel*>())
            {
                if (!label->isVisibleTo(dialog) || label->text().isEmpty())
                    continue;
                const QPalette& p = label->palette();
                if (std::abs(p.color(label->foregroundRole()).lightness() -
                             p.color(label->backgroundRole()).lightness()) < 64)
                    faint << label->text();
            }
            // The help link's letters are in (or near, at their edges) the palette's link colour,
            // none in the dark blue of a light sheet.
            if (QWidget* footer = ShownChild<QWidget>(dialog, 40177))
            {
                const QImage image = footer->grab().toImage();
                for (int y = 0; y < image.height(); ++y)
                    for (int x = 0; x < image.width(); ++x)
                    {
                        const QColor c = image.pixelColor(x, y);
                        const int off = std::max({std::abs(c.red() - link.red()), std::abs(c.green() - link.green()),
                                                  std::abs(c.blue() - link.blue())});
                        linkPixels += off <= 40 ? 1 : 0;
                        darkBlue += c.blue() > 150 && c.red() < 60 && c.green() < 60 ? 1 : 0;
                    }
            }
            shelltest::Screenshot(dialog, "dark_options");
            return IDCANCEL;
        });
    ChooseMenu(ID_PD_TOOLS_OPTIONS);
    EXPECT_TRUE(m_dialogs.empty());
    EXPECT_TRUE(faint.isEmpty()) << faint.join(QLatin1Char('\n')).toStdString();
    EXPECT_GT(linkPixels, 20) << "the help link takes the palette's link colour";
    EXPECT_EQ(darkBlue, 0);
    Stop();
    QApplication::setPalette(previous);
}

// The navigation bar shows a drawn picture of each item, no badge with its caption's letters;
// the sheet of them on a light and a dark window is saved for a person to look at.
TEST(NavigationPictures, EveryNavigationItemHasItsOwnPicture)
{
    const std::vector<UINT> ids = {ID_PD_VIEW_PROGRAM_EDITOR,
                                   ID_PD_VIEW_DATA_BLOCK,
                                   ID_PD_VIEW_STATUS_CHART,
                                   ID_PD_VIEW_SYMBOL_TABLE,
                                   ID_PD_VIEW_SYSTEM_BLOCK,
                                   ID_PD_VIEW_CROSS_REFERENCE,
                                   33159u,
                                   33374u,
                                   33143u,
                                   33144u,
                                   33357u,
                                   33358u,
                                   33359u,
                                   40002u,
                                   40144u,
                                   40159u,
                                   40184u,
                                   40185u,
                                   40188u};
    for (const UINT id : ids)
        EXPECT_TRUE(PdHasOwnCommandPicture(id)) << id;
    const QPalette previous = QApplication::palette();
    QImage sheet(static_cast<int>(ids.size()) * 40, 80, QImage::Format_RGB32);
    for (int row = 0; row < 2; ++row)
    {
        QApplication::setPalette(row == 0 ? previous : DarkPalette());
        QPainter painter(&sheet);
        painter.fillRect(QRect(0, row * 40, sheet.width(), 40), QApplication::palette().color(QPalette::Window));
        for (size_t i = 0; i < ids.size(); ++i)
            PdCommandIcon(ids[i]).paint(&painter, QRect(static_cast<int>(i) * 40 + 4, row * 40 + 4, 32, 32));
    }
    QApplication::setPalette(previous);
    QLabel label;
    label.setPixmap(QPixmap::fromImage(sheet));
    label.resize(sheet.size());
    shelltest::Screenshot(&label, "navigation_pictures");
}

namespace
{

// The share of a picture's pixels other than the background that stand out from it (a
// difference in lightness of at least 60); -1 where nothing but the background is painted.
double ContrastingShare(const QImage& image, const QColor& background)
{
    int painted = 0;
    int contrasting = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
        {
            const QColor c = image.pixelColor(x, y);
            if (c == background)
                continue;
            ++painted;
            if (std::abs(c.lightness() - background.lightness()) >= 60)
                ++contrasting;
        }
    return painted == 0 ? -1.0 : static_cast<double>(contrasting) / painted;
}

} // namespace

// A fixed colour of the defaults gives way to a light variant of itself only where it hardly
// stands out from a dark background.
TEST(DarkColours, AFixedColourHasALightVariantOnADarkBackground)
{
    struct Case
    {
        COLORREF fore;
        COLORREF back;
        bool kept;
    };
    const Case cases[] = {
        {RGB(0, 128, 0), RGB(255, 255, 255), true},  // comments on a light window
        {RGB(0, 128, 0), RGB(230, 230, 230), true},  // and on a light bar
        {RGB(0, 128, 0), RGB(75, 75, 80), false},    // on a dark bar: lighter
        {RGB(0, 0, 0), RGB(30, 30, 32), false},      // black on a dark window
        {RGB(0, 0, 255), RGB(45, 45, 48), false},    // a link's blue on a dark sheet
        {RGB(220, 220, 220), RGB(30, 30, 32), true}, // already light
    };
    for (const Case& c : cases)
    {
        const COLORREF shown = PdColor::ReadableOn(c.fore, c.back);
        const QColor fore = ZelQColor(c.fore);
        const QColor result = ZelQColor(shown);
        if (c.kept)
        {
            EXPECT_EQ(shown, c.fore) << fore.name().toStdString();
            continue;
        }
        EXPECT_GE(result.lightness() - ZelQColor(c.back).lightness(), 100) << fore.name().toStdString();
        EXPECT_LE(result.lightness(), 235) << "short of white";
        if (fore.hslSaturation() > 0)
        {
            EXPECT_EQ(result.hslHue(), fore.hslHue()) << "the same hue";
        }
    }
}

// In a dark palette the program editor's painted bars (the main program's comments, the
// network's title and comment) and the statement list's text stand out from their
// backgrounds in the LAD, FBD and STL editors.
TEST_F(ScreenFit, ADarkPaletteKeepsTheEditorsCommentBarsReadable)
{
    const QPalette previous = QApplication::palette();
    QApplication::setPalette(DarkPalette());
    ForgetLayout();
    Start();
    QMdiSubWindow* editor = SubWindowOfKind(1);
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(Eventually([&] { return editor->isVisible(); }));
    struct View
    {
        UINT command;
        const char* name;
    };
    for (const View view :
         {View{ID_PD_VIEW_LADDER, "dark_lad"}, View{ID_PD_VIEW_FBD, "dark_fbd"}, View{ID_PD_VIEW_STL, "dark_stl"}})
    {
        ChooseMenu(view.command);
        QApplication::processEvents();
        int bars = 0;
        int texts = 0;
        for (auto* edit : editor->findChildren<QPlainTextEdit*>())
        {
            if (!edit->isVisibleTo(editor) || edit->width() < 20 || edit->height() < 8)
                continue;
            ++bars;
            const QPalette& p = edit->palette();
            const QColor back = p.color(QPalette::Base);
            EXPECT_GE(std::abs(p.color(QPalette::Text).lightness() - back.lightness()), 64)
                << view.name << ": " << edit->toPlainText().left(30).toStdString();
            if (edit->toPlainText().trimmed().isEmpty())
                continue;
            const double share = ContrastingShare(edit->viewport()->grab().toImage(), back);
            if (share < 0)
                continue;
            ++texts;
            EXPECT_GE(share, 0.3) << view.name << ": " << edit->toPlainText().left(30).toStdString();
        }
        EXPECT_GE(bars, 2) << view.name << ": the main program's and the network's comments";
        EXPECT_GE(texts, 2) << view.name;
        shelltest::Screenshot(Window(), view.name);
    }
    ChooseMenu(ID_PD_VIEW_LADDER);
    Stop();
    QApplication::setPalette(previous);
}

// The main window and its program editor go down to the free area of a 1024x768 screen at
// twice the scale (512x384), and the editor stays inside the main window there.
TEST_F(ScreenFit, TheMainWindowFitsASmallScreenAtTwiceTheScale)
{
    ForgetLayout();
    Start();
    QWidget* main = Window();
    const QSize small(512, 384);
    EXPECT_LE(main->minimumWidth(), small.width());
    EXPECT_LE(main->minimumHeight(), small.height() - 30) << "room for a title bar and a panel";
    main->showNormal();
    main->resize(small.width(), small.height() - 30);
    ASSERT_TRUE(Eventually([&] { return main->size() == QSize(small.width(), small.height() - 30); }))
        << main->width() << "x" << main->height();
    QMdiSubWindow* editor = SubWindowOfKind(1);
    ASSERT_NE(editor, nullptr);
    QWidget* viewport = Frame().GetMdiArea()->viewport();
    EXPECT_TRUE(Eventually([&] { return viewport->rect().contains(editor->geometry()); }))
        << editor->x() << "," << editor->y() << " " << editor->width() << "x" << editor->height() << " in "
        << viewport->width() << "x" << viewport->height();
    EXPECT_GT(viewport->height(), 60) << "the editor keeps a useful height";
    shelltest::Screenshot(main, "small_screen");
}
