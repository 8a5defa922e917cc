// The drawing context's shapes, pen mixing, blits and clip regions; regions; image lists and
// the drawn toolbar strips. Pictures are checked pixel by pixel on a memory context.
#include <ui/drawing/CDC.h>
#include <ui/drawing/CImageList.h>
#include <ui/windows/CWinApp.h>
#include <ui/drawing/ZelCursors.h>
#include <ui/drawing/ZelPictureSource.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QImage>
#include <QMessageBox>
#include <QPrinter>
#include <QApplication>
#include <QCoreApplication>
#include <QPainter>
#include <QTest>
#include <QTimer>

namespace
{

constexpr COLORREF kDrawWhite = RGB(255, 255, 255);
constexpr COLORREF kDrawBlack = RGB(0, 0, 0);
constexpr COLORREF kDrawRed = RGB(255, 0, 0);
constexpr COLORREF kDrawBlue = RGB(0, 0, 255);

COLORREF DrawnPixel(const QImage& image, int x, int y)
{
    const QColor c = image.pixelColor(x, y);
    return RGB(c.red(), c.green(), c.blue());
}

int CountDrawnColour(const QImage& image, COLORREF colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += DrawnPixel(image, x, y) == colour ? 1 : 0;
    return n;
}

TEST(DrawingContext, PolylineDrawsEveryCornerAndPolygonFillsInside)
{
    CMemDC dc(40, 40);
    CPen red(PS_SOLID, 1, kDrawRed);
    dc.SelectObject(&red);
    const POINT path[] = {{2, 2}, {20, 2}, {20, 20}};
    ASSERT_TRUE(dc.Polyline(path, 3));
    QImage image = dc.ToImage();
    // Unlike LineTo, the last point is part of the line.
    EXPECT_EQ(DrawnPixel(image, 2, 2), kDrawRed);
    EXPECT_EQ(DrawnPixel(image, 20, 2), kDrawRed);
    EXPECT_EQ(DrawnPixel(image, 20, 20), kDrawRed);
    EXPECT_EQ(DrawnPixel(image, 10, 10), kDrawWhite);
    EXPECT_FALSE(dc.Polyline(path, 1));

    CBrush blue(kDrawBlue);
    dc.SelectObject(&blue);
    const POINT box[] = {{24, 24}, {36, 24}, {36, 36}, {24, 36}};
    ASSERT_TRUE(dc.Polygon(box, 4));
    image = dc.ToImage();
    EXPECT_EQ(DrawnPixel(image, 30, 30), kDrawBlue);
    EXPECT_EQ(DrawnPixel(image, 24, 30), kDrawRed); // the outline is the pen's
    EXPECT_EQ(DrawnPixel(image, 38, 30), kDrawWhite);
}

// Arcs run counter-clockwise from the start ray to the end ray unless the direction is
// clockwise; equal rays give the whole ellipse.
TEST(DrawingContext, ArcFollowsItsDirectionFromRayToRay)
{
    struct Case
    {
        const char* name;
        int direction;
        CPoint start, end;
        bool top, bottom, left, right;
    };
    // Circle of radius 15 around (20, 20); the rays through the points right (35, 20) and
    // left (5, 20).
    const Case cases[] = {
        {"ccw right to left: upper half", AD_COUNTERCLOCKWISE, {35, 20}, {5, 20}, true, false, true, true},
        {"cw right to left: lower half", AD_CLOCKWISE, {35, 20}, {5, 20}, false, true, true, true},
        {"ccw left to right: lower half", AD_COUNTERCLOCKWISE, {5, 20}, {35, 20}, false, true, true, true},
        {"same ray: whole circle", AD_COUNTERCLOCKWISE, {35, 20}, {35, 20}, true, true, true, true},
    };
    for (const Case& c : cases)
    {
        CMemDC dc(41, 41);
        CPen pen(PS_SOLID, 1, kDrawBlack);
        dc.SelectObject(&pen);
        dc.SetArcDirection(c.direction);
        ASSERT_TRUE(dc.Arc(CRect(5, 5, 36, 36), c.start, c.end)) << c.name;
        const QImage image = dc.ToImage();
        auto inked = [&](int x0, int y0, int x1, int y1)
        {
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x)
                    if (DrawnPixel(image, x, y) == kDrawBlack)
                        return true;
            return false;
        };
        EXPECT_EQ(inked(17, 3, 23, 7), c.top) << c.name;
        EXPECT_EQ(inked(17, 33, 23, 37), c.bottom) << c.name;
        EXPECT_EQ(inked(3, 19, 7, 21), c.left) << c.name;
        EXPECT_EQ(inked(33, 19, 37, 21), c.right) << c.name;
    }
}

// Rubber bands: an outline drawn twice in XOR leaves the picture as it was, whatever lies
// beneath; a copy pen would not.
TEST(DrawingContext, XorFeedbackDrawnTwiceRestoresThePicture)
{
    CMemDC dc(40, 40);
    dc.FillSolidRect(CRect(0, 0, 20, 40), kDrawBlue);
    const QImage before = dc.ToImage();
    CPen pen(PS_SOLID, 1, kDrawRed);
    dc.SelectObject(&pen);
    for (int mode : {R2_NOT, R2_XORPEN, R2_NOTXORPEN})
    {
        dc.SetROP2(mode);
        dc.MoveTo(2, 10);
        dc.LineTo(38, 10);
        dc.DrawDragRect(CRect(5, 5, 35, 35), 2);
        EXPECT_NE(dc.ToImage(), before) << mode;
        dc.MoveTo(2, 10);
        dc.LineTo(38, 10);
        dc.DrawDragRect(CRect(5, 5, 35, 35), 2);
        EXPECT_EQ(dc.ToImage(), before) << mode;
    }
    // R2_NOT inverts: white becomes black, blue becomes yellow.
    dc.SetROP2(R2_NOT);
    dc.MoveTo(0, 20);
    dc.LineTo(40, 20);
    const QImage inverted = dc.ToImage();
    EXPECT_EQ(DrawnPixel(inverted, 10, 20), RGB(255, 255, 0));
    EXPECT_EQ(DrawnPixel(inverted, 30, 20), kDrawBlack);
    dc.SetROP2(R2_COPYPEN);
    dc.MoveTo(0, 30);
    dc.LineTo(40, 30);
    dc.MoveTo(0, 30);
    dc.LineTo(40, 30);
    EXPECT_EQ(DrawnPixel(dc.ToImage(), 10, 30), kDrawRed);
}

TEST(DrawingContext, BitBltCopiesAndMixesBlocksOfAnotherContext)
{
    CMemDC source(10, 10);
    source.FillSolidRect(CRect(0, 0, 10, 10), kDrawRed);
    source.FillSolidRect(CRect(5, 0, 10, 10), kDrawBlue);
    struct Case
    {
        DWORD rop;
        COLORREF ground;
        COLORREF expected; // at a red source pixel
    };
    const Case cases[] = {
        {SRCCOPY, RGB(0, 255, 0), kDrawRed},        {SRCINVERT, RGB(255, 255, 0), RGB(0, 255, 0)},
        {SRCAND, RGB(128, 255, 0), RGB(128, 0, 0)}, {SRCPAINT, RGB(0, 0, 255), RGB(255, 0, 255)},
        {DSTINVERT, kDrawWhite, kDrawBlack},        {BLACKNESS, kDrawWhite, kDrawBlack},
        {WHITENESS, kDrawBlack, kDrawWhite},
    };
    for (const Case& c : cases)
    {
        CMemDC target(30, 30);
        target.FillSolidRect(CRect(0, 0, 30, 30), c.ground);
        ASSERT_TRUE(target.BitBlt(10, 10, 5, 5, &source, 0, 0, c.rop)) << std::hex << c.rop;
        const QImage image = target.ToImage();
        EXPECT_EQ(DrawnPixel(image, 12, 12), c.expected) << std::hex << c.rop;
        EXPECT_EQ(DrawnPixel(image, 9, 9), c.ground) << std::hex << c.rop;
        EXPECT_EQ(DrawnPixel(image, 15, 15), c.ground) << std::hex << c.rop;
    }
    // The source's own offset: the blue half lands at the target.
    CMemDC target(30, 30);
    ASSERT_TRUE(target.BitBlt(0, 0, 5, 5, &source, 5, 0, SRCCOPY));
    EXPECT_EQ(DrawnPixel(target.ToImage(), 2, 2), kDrawBlue);
    // A context without a picture cannot be a source.
    CDC measuring;
    EXPECT_FALSE(target.BitBlt(0, 0, 5, 5, &measuring, 0, 0, SRCCOPY));
    EXPECT_FALSE(target.BitBlt(0, 0, 5, 5, &source, 0, 0, 0x12345678));
    // A blit within the same picture reads the picture as it was before the copy.
    CMemDC self(20, 4);
    self.FillSolidRect(CRect(0, 0, 4, 4), kDrawRed);
    ASSERT_TRUE(self.BitBlt(2, 0, 18, 4, &self, 0, 0, SRCCOPY));
    EXPECT_EQ(DrawnPixel(self.ToImage(), 5, 1), kDrawRed);
    EXPECT_EQ(DrawnPixel(self.ToImage(), 7, 1), kDrawWhite);
}

TEST(DrawingContext, ClipRegionsLimitDrawingAndJoinWithModes)
{
    CMemDC dc(40, 40);
    CRgn left;
    left.CreateRectRgn(0, 0, 20, 40);
    CRgn top;
    top.CreateRectRgn(0, 0, 40, 20);
    EXPECT_EQ(dc.SelectClipRgn(&left), SIMPLEREGION);
    EXPECT_EQ(dc.SelectClipRgn(&top, RGN_AND), SIMPLEREGION);
    CRect box;
    EXPECT_EQ(dc.GetClipBox(&box), SIMPLEREGION);
    EXPECT_EQ(box, CRect(0, 0, 20, 20));
    EXPECT_TRUE(dc.PtVisible(5, 5));
    EXPECT_FALSE(dc.PtVisible(25, 5));
    dc.FillSolidRect(CRect(0, 0, 40, 40), kDrawRed);
    QImage image = dc.ToImage();
    EXPECT_EQ(CountDrawnColour(image, kDrawRed), 400);

    EXPECT_EQ(dc.ExcludeClipRect(CRect(5, 5, 10, 10)), COMPLEXREGION);
    dc.FillSolidRect(CRect(0, 0, 40, 40), kDrawBlue);
    image = dc.ToImage();
    EXPECT_EQ(DrawnPixel(image, 7, 7), kDrawRed);
    EXPECT_EQ(DrawnPixel(image, 2, 2), kDrawBlue);

    // Removing the clip region lets everything through again.
    EXPECT_EQ(dc.SelectClipRgn(nullptr), SIMPLEREGION);
    EXPECT_EQ(dc.SelectClipRgn(nullptr, RGN_AND), RGN_ERROR);
    dc.FillSolidRect(CRect(0, 0, 40, 40), kDrawBlack);
    EXPECT_EQ(CountDrawnColour(dc.ToImage(), kDrawBlack), 1600);

    // Regions are in device units: a moved origin does not move the clip.
    CMemDC moved(40, 40);
    moved.SetViewportOrg(-10, -10);
    CRgn corner;
    corner.CreateRectRgn(0, 0, 10, 10);
    moved.SelectClipRgn(&corner);
    moved.FillSolidRect(CRect(0, 0, 100, 100), kDrawRed);
    EXPECT_EQ(CountDrawnColour(moved.ToImage(), kDrawRed), 100);
    EXPECT_EQ(DrawnPixel(moved.ToImage(), 5, 5), kDrawRed);
}

TEST(DrawingContext, SaveAndRestoreBringBackMixingAndOrigin)
{
    CMemDC dc(20, 20);
    const int saved = dc.SaveDC();
    dc.SetROP2(R2_XORPEN);
    dc.SetViewportOrg(5, 5);
    dc.RestoreDC(saved);
    EXPECT_EQ(dc.GetROP2(), R2_COPYPEN);
    EXPECT_EQ(dc.GetViewportOrg(), CPoint(0, 0));
    dc.FillSolidRect(CRect(0, 0, 1, 1), kDrawRed);
    EXPECT_EQ(DrawnPixel(dc.ToImage(), 0, 0), kDrawRed);
}

TEST(DrawingContext, DeviceCapsOfAPictureTheScreenAndAPrinter)
{
    CMemDC picture(40, 30);
    EXPECT_EQ(picture.GetDeviceCaps(HORZRES), 40);
    EXPECT_EQ(picture.GetDeviceCaps(VERTRES), 30);
    EXPECT_EQ(picture.GetDeviceCaps(BITSPIXEL), 32);
    EXPECT_EQ(picture.GetDeviceCaps(PHYSICALWIDTH), 0);
    EXPECT_EQ(picture.GetDeviceCaps(12345), 0);
    CDC screen;
    EXPECT_GT(screen.GetDeviceCaps(HORZRES), 0);
    EXPECT_GT(screen.GetDeviceCaps(LOGPIXELSY), 0);

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QDir::temp().filePath(QStringLiteral("zel-devcaps-%1.pdf").arg(getpid())));
    printer.setPageMargins(QMarginsF(10, 20, 10, 20), QPageLayout::Millimeter);
    QPainter painter(&printer);
    CDC paper(&painter);
    const int dpi = paper.GetDeviceCaps(LOGPIXELSX);
    EXPECT_EQ(dpi, printer.resolution());
    EXPECT_GT(paper.GetDeviceCaps(PHYSICALWIDTH), paper.GetDeviceCaps(HORZRES));
    // Margins are kept in whole points: within a millimetre.
    EXPECT_NEAR(paper.GetDeviceCaps(PHYSICALOFFSETX), dpi * 10 / 25.4, dpi / 25.4);
    EXPECT_NEAR(paper.GetDeviceCaps(PHYSICALOFFSETY), dpi * 20 / 25.4, dpi / 25.4);
    painter.end();
    QFile::remove(printer.outputFileName());
}

// A font without a face name is the application's font (never whichever family the machine
// lists first), a named face is asked for by its name, a weight of 0 is the normal weight (never
// the thinnest style a family has), and the size follows the log font.
TEST(Fonts, ALogFontWithoutFaceOrWeightIsTheApplicationsFontAtNormalWeight)
{
    const QString application = QFontInfo(QApplication::font()).family();
    struct Case
    {
        const char* face;
        bool points;
        LONG height;
        LONG weight;
        QString family;
        int drawnWeight;
    };
    const Case cases[] = {
        {"", true, 120, 0, application, QFont::Normal},
        {"", false, -17, FW_BOLD, application, QFont::Bold},
        {"DejaVu Sans", true, 90, 0, QStringLiteral("DejaVu Sans"), QFont::Normal},
        {"DejaVu Sans Mono", false, 13, FW_NORMAL, QStringLiteral("DejaVu Sans Mono"), QFont::Normal},
    };
    for (const Case& c : cases)
    {
        LOGFONT lf;
        std::strncpy(lf.lfFaceName, c.face, LF_FACESIZE - 1);
        lf.lfHeight = c.height;
        lf.lfWeight = c.weight;
        CFont font;
        ASSERT_TRUE(c.points ? font.CreatePointFontIndirect(&lf) : font.CreateFontIndirect(&lf)) << c.face;
        const QFontInfo info(font.GetQFont());
        EXPECT_EQ(info.family().toStdString(), c.family.toStdString()) << "face '" << c.face << "'";
        EXPECT_EQ(info.weight(), c.drawnWeight) << "face '" << c.face << "' weight " << c.weight;
        if (c.points)
            EXPECT_DOUBLE_EQ(font.GetQFont().pointSizeF(), c.height / 10.0) << c.face;
        else
            EXPECT_EQ(font.GetQFont().pixelSize(), std::abs(c.height)) << c.face;
    }
}

TEST(Regions, CombineAndHitTest)
{
    CRgn a;
    CRgn b;
    CRgn r;
    a.CreateRectRgn(0, 0, 10, 10);
    b.CreateRectRgn(5, 5, 15, 15);
    struct Case
    {
        int mode;
        int kind;
        POINT inside;
        POINT outside;
    };
    const Case cases[] = {
        {RGN_AND, SIMPLEREGION, {7, 7}, {2, 2}},    {RGN_OR, COMPLEXREGION, {2, 2}, {12, 2}},
        {RGN_XOR, COMPLEXREGION, {12, 12}, {7, 7}}, {RGN_DIFF, COMPLEXREGION, {2, 2}, {7, 7}},
        {RGN_COPY, SIMPLEREGION, {2, 2}, {12, 12}},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(r.CombineRgn(&a, &b, c.mode), c.kind) << c.mode;
        EXPECT_TRUE(r.PtInRegion(c.inside.x, c.inside.y)) << c.mode;
        EXPECT_FALSE(r.PtInRegion(c.outside.x, c.outside.y)) << c.mode;
    }
    CRgn far;
    far.CreateRectRgn(20, 20, 30, 30);
    EXPECT_EQ(r.CombineRgn(&a, &far, RGN_AND), NULLREGION);
    EXPECT_EQ(r.CombineRgn(&a, nullptr, RGN_AND), RGN_ERROR);
    // Reversed corners describe the same rectangle.
    CRgn reversed;
    reversed.CreateRectRgn(10, 10, 0, 0);
    RECT box{};
    reversed.GetRgnBox(&box);
    EXPECT_EQ(CRect(box), CRect(0, 0, 10, 10));
    CRgn triangle;
    const POINT corners[] = {{0, 0}, {20, 0}, {0, 20}};
    ASSERT_TRUE(triangle.CreatePolygonRgn(corners, 3));
    EXPECT_TRUE(triangle.PtInRegion(3, 3));
    EXPECT_FALSE(triangle.PtInRegion(17, 17));
    EXPECT_FALSE(triangle.CreatePolygonRgn(corners, 2));
}

// A strip cut into images with its mask colour transparent, as tree and toolbar images come.
TEST(ImageLists, StripsAreCutAndTheirMaskColourIsTransparent)
{
    QPixmap strip(34, 16); // two whole images and a partial one that is dropped
    strip.fill(QColor(255, 0, 255));
    {
        QPainter p(&strip);
        p.fillRect(0, 0, 8, 8, Qt::red);
        p.fillRect(16, 8, 8, 8, Qt::blue);
    }
    CImageList list;
    EXPECT_EQ(list.Add(strip, RGB(255, 0, 255)), -1); // not created yet
    ASSERT_TRUE(list.Create(16, 16, ILC_COLOR24 | ILC_MASK, 4, 4));
    EXPECT_EQ(list.Add(strip, RGB(255, 0, 255)), 0);
    EXPECT_EQ(list.GetImageCount(), 2);
    EXPECT_EQ(list.Add(QPixmap(8, 16), CLR_NONE), -1);

    CMemDC dc(40, 20);
    dc.FillSolidRect(CRect(0, 0, 40, 20), RGB(0, 255, 0));
    ASSERT_TRUE(list.Draw(&dc, 1, CPoint(20, 0), ILD_TRANSPARENT));
    EXPECT_FALSE(list.Draw(&dc, 2, CPoint(0, 0), ILD_NORMAL));
    QImage image = dc.ToImage();
    EXPECT_EQ(DrawnPixel(image, 20 + 3, 12), kDrawBlue);
    EXPECT_EQ(DrawnPixel(image, 20 + 3, 3), RGB(0, 255, 0)); // magenta was the mask

    // With a background colour and ILD_NORMAL the mask shows that colour.
    list.SetBkColor(kDrawWhite);
    ASSERT_TRUE(list.Draw(&dc, 0, CPoint(0, 0), ILD_NORMAL));
    image = dc.ToImage();
    EXPECT_EQ(DrawnPixel(image, 3, 3), kDrawRed);
    EXPECT_EQ(DrawnPixel(image, 12, 12), kDrawWhite);

    EXPECT_TRUE(list.Remove(0));
    EXPECT_EQ(list.GetImageCount(), 1);
    EXPECT_FALSE(list.Remove(5));
    EXPECT_TRUE(list.Remove(-1));
    EXPECT_EQ(list.GetImageCount(), 0);
}

TEST(ImageLists, DrawnToolbarStripFillsOneCellPerKnownName)
{
    const COLORREF mask = RGB(255, 0, 255);
    const QPixmap strip = ZelDrawnToolbarStrip({"new", "nosuchicon", "print", "help"}, 16, mask);
    ASSERT_EQ(strip.width(), 64);
    CImageList list;
    ASSERT_TRUE(list.Create(16, 16, ILC_MASK, 4, 0));
    ASSERT_EQ(list.Add(strip, mask), 0);
    ASSERT_EQ(list.GetImageCount(), 4);
    auto opaque = [&](int n)
    {
        const QImage image = list.GetPixmap(n).toImage();
        int count = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                count += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
        return count;
    };
    EXPECT_GT(opaque(0), 20);
    EXPECT_EQ(opaque(1), 0); // an unknown name leaves its cell empty
    EXPECT_GT(opaque(2), 20);
    EXPECT_GT(opaque(3), 20);
    for (const char* name : {"dragcopy", "dragmove", "nodrop", "splith", "splitv", "help"})
        EXPECT_FALSE(ZelDrawnCursor(name).pixmap().isNull()) << name;
    EXPECT_EQ(ZelDrawnCursor("nosuch").shape(), Qt::ArrowCursor);
}

// A bitmap id nobody registered is drawn by the first picture source that knows it, once, at
// the screen's scale; a registered picture stands before every source.
int g_nDrawn = 0;

QPixmap SquareSource(UINT nID, qreal dpr)
{
    if (nID != 90001)
        return QPixmap();
    ++g_nDrawn;
    QPixmap pixmap(QSize(10, 10) * dpr);
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::red);
    return pixmap;
}

TEST(PictureSource, AnUnregisteredIdIsDrawnOnceByItsSource)
{
    ZelAddPictureSource(&SquareSource);
    EXPECT_TRUE(ZelLoadBitmap(90002).isNull()) << "no source knows it";
    const QPixmap first = ZelLoadBitmap(90001);
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first.deviceIndependentSize().toSize(), QSize(10, 10));
    EXPECT_EQ(first.devicePixelRatio(), qGuiApp->devicePixelRatio());
    EXPECT_EQ(first.toImage().pixel(0, 0), QColor(Qt::red).rgba());
    EXPECT_EQ(ZelLoadBitmap(90001).cacheKey(), first.cacheKey());
    EXPECT_EQ(g_nDrawn, 1);

    QPixmap own(4, 4);
    own.fill(Qt::blue);
    ZelRegisterBitmap(90003, own);
    EXPECT_EQ(ZelLoadBitmap(90003).size(), QSize(4, 4));
    CBitmap bitmap;
    EXPECT_TRUE(bitmap.LoadBitmap(90001));
}

} // namespace

// A context over a painter whose paint has ended draws nothing and hands out no painter.
TEST(PaintPass, AContextNeverDrawsWithAPainterThatHasEnded)
{
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    CDC dc(&painter);
    painter.end();
    EXPECT_EQ(dc.GetPainter(), nullptr);
    dc.FillSolidRect(CRect(0, 0, 10, 10), kDrawRed);
    dc.SaveDC();
    dc.TextOut(1, 1, CString("x"));
    dc.RestoreDC(-1);
    EXPECT_EQ(CountDrawnColour(image, kDrawWhite), 400);
}

// A message box asked for inside a paint pass is shown once the pass has ended, once for the
// same report; a question asked there gets the answer that changes nothing.
TEST(PaintPass, AMessageBoxAskedWhilePaintingIsShownAfterThePaint)
{
    std::vector<std::string> shown;
    const ZelModalRunner old = ZelSetModalRunner({nullptr, [&](const CString& text, const CString&, UINT)
                                                  {
                                                      shown.push_back(text.Str());
                                                      return IDOK;
                                                  }});
    {
        ZelPaintPass pass;
        EXPECT_TRUE(ZelPaintPass::IsOn());
        EXPECT_EQ(AfxMessageBox(CString("broken")), IDOK);
        EXPECT_EQ(AfxMessageBox(CString("broken")), IDOK);
        EXPECT_EQ(AfxMessageBox(CString("go on?"), MB_YESNO), IDNO);
        EXPECT_TRUE(shown.empty()) << "nothing runs an event loop inside the paint";
    }
    EXPECT_FALSE(ZelPaintPass::IsOn());
    QCoreApplication::processEvents();
    EXPECT_EQ(shown, std::vector<std::string>{"broken"});
    ZelSetModalRunner(old);
}

// Presses the keys on the real message box once it shows (`pressed` says it did), and closes
// a box still open after a minute, so that a test that waits for one never hangs.
class BoxKeys
{
public:
    explicit BoxKeys(std::vector<Qt::Key> keys) : m_keys(std::move(keys))
    {
        QObject::connect(&m_poll, &QTimer::timeout,
                         [this]
                         {
                             auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                             if (box == nullptr || !box->isVisible() || pressed)
                                 return;
                             pressed = true;
                             for (const Qt::Key key : m_keys)
                                 QTest::keyClick(box, key);
                         });
        m_poll.start(20);
        m_deadline.setSingleShot(true);
        QObject::connect(&m_deadline, &QTimer::timeout,
                         []
                         {
                             if (QWidget* box = QApplication::activeModalWidget())
                                 box->close();
                         });
        m_deadline.start(60000);
    }
    BoxKeys(const BoxKeys&) = delete;
    BoxKeys& operator=(const BoxKeys&) = delete;

    bool pressed = false;

private:
    std::vector<Qt::Key> m_keys;
    QTimer m_poll;
    QTimer m_deadline;
};

// Enter answers with the button the call names as the default, on every button set: a real
// box, a real Return key.
TEST(MessageBoxDefault, EnterPressesTheButtonTheCallNames)
{
    const struct
    {
        UINT buttons;
        std::vector<int> answers; // in the buttons' order
    } sets[] = {
        {MB_OK, {IDOK}},
        {MB_OKCANCEL, {IDOK, IDCANCEL}},
        {MB_YESNO, {IDYES, IDNO}},
        {MB_YESNOCANCEL, {IDYES, IDNO, IDCANCEL}},
    };
    const UINT defaults[] = {MB_DEFBUTTON1, MB_DEFBUTTON2, MB_DEFBUTTON3};
    const ZelModalRunner old = ZelSetModalRunner({nullptr, nullptr});
    for (const auto& set : sets)
        for (size_t d = 0; d < std::size(defaults); ++d)
        {
            // A default the set does not have is its first button.
            const int expected = set.answers[d < set.answers.size() ? d : 0];
            BoxKeys keys({Qt::Key_Return});
            const int answer =
                AfxMessageBox(CString("Go on?"), set.buttons | MB_ICONQUESTION | defaults[d], CString("Question"));
            EXPECT_TRUE(keys.pressed) << "buttons " << set.buttons << " default " << d + 1;
            EXPECT_EQ(answer, expected) << "buttons " << set.buttons << " default " << d + 1;
        }
    ZelSetModalRunner(old);
}

// F1 on a real box opens the help context set for message boxes; without one it opens
// nothing, and the setting given back is the one before.
TEST(MessageBoxHelp, F1OpensTheContextSetForTheBoxes)
{
    const ZelModalRunner old = ZelSetModalRunner({nullptr, nullptr});
    std::vector<DWORD> shown;
    for (const DWORD context : {DWORD{0x20065}, DWORD{0}})
    {
        shown.clear();
        const ZelMessageBoxHelp before = ZelSetMessageBoxHelp({context, [&](DWORD asked) { shown.push_back(asked); }});
        EXPECT_EQ(ZelGetMessageBoxHelpContext(), context);
        BoxKeys keys({Qt::Key_F1, Qt::Key_Return});
        AfxMessageBox(CString("The driver could not be installed."), MB_OK | MB_ICONWARNING, CString("Setup"));
        EXPECT_TRUE(keys.pressed);
        EXPECT_EQ(shown, context != 0 ? std::vector<DWORD>{context} : std::vector<DWORD>{}) << context;
        EXPECT_EQ(ZelSetMessageBoxHelp(before).context, context);
    }
    EXPECT_EQ(ZelGetMessageBoxHelpContext(), 0u);
    ZelSetModalRunner(old);
}

// A box's caption never shows a mnemonic marker, whichever text gave it.
TEST(MessageBoxCaption, ShowsNoMnemonics)
{
    std::vector<std::string> captions;
    const ZelModalRunner old = ZelSetModalRunner({nullptr, [&](const CString&, const CString& caption, UINT)
                                                  {
                                                      captions.push_back(caption.Str());
                                                      return IDOK;
                                                  }});
    for (const char* caption : {"&Finish", "R&&D &Setup", "Plain", "Ends&"})
        AfxMessageBox(CString("text"), MB_OK, CString(caption));
    ZelSetModalRunner(old);
    EXPECT_EQ(captions, (std::vector<std::string>{"Finish", "R&D Setup", "Plain", "Ends"}));
}
