// CPanelView: painting of the keypad and the mouse and key handling of the three tools, the
// selection tracker, the label editor and the context menus.
#include "CPanelView.h"

#include "CMainFrame.h"
#include "CPanelApp.h"
#include "KeypadImageIO.h"
#include "PadwrightDialogs.h"
#include "PadwrightTexts.h"

#include <QBitmap>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QImage>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <utility>

using namespace Padwright;

namespace
{

// Hands QRect a width and height, not a second corner: QRect counts a corner point as inside, so
// right() of the result is left + width - 1.
QRect ToQRect(const Rect& r)
{
    return QRect(r.left, r.top, r.Width(), r.Height());
}

// Red sits in the low byte, then green, then blue, so 0x0000FF gives pure red. Bits above the low
// 24 are ignored, and the result is opaque.
QColor FromColourRef(ColourRef c)
{
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
}

// The three 8 × 8 patterns of the cell faces (one byte a row, top row first).
struct CellPatterns
{
    // Each bitmap is used as a brush texture, where set bits take the brush colour and clear bits
    // leave the ground as it was.
    QBitmap p1; // checkerboard
    QBitmap p2;
    QBitmap p3;
};

// The top bit of a row byte is its leftmost pixel: 0xAA (10101010) sets x = 0, 2, 4 and 6, and
// 0x55 sets 1, 3, 5 and 7.
QBitmap PatternFromRows(const unsigned char (&rows)[8])
{
    QImage image(8, 8, QImage::Format_Mono);
    // Index 1 must be black here, because QBitmap takes black as the set pixel. With the entries
    // swapped the two dither colours would change places.
    image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            image.setPixel(x, y, (rows[y] >> (7 - x)) & 1);
    return QBitmap::fromImage(image);
}

CellPatterns CreateCellPatterns()
{
    static const unsigned char kP1[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
    static const unsigned char kP2[8] = {0xFF, 0x55, 0xFF, 0x55, 0xFF, 0x55, 0xFF, 0x55};
    static const unsigned char kP3[8] = {0x55, 0xFF, 0x55, 0xFF, 0x55, 0xFF, 0x55, 0xFF};
    return {PatternFromRows(kP1), PatternFromRows(kP2), PatternFromRows(kP3)};
}

const CellPatterns& Patterns()
{
    // Built at the first call, not at program load, because QBitmap is a pixmap and needs the GUI
    // application object to exist. Later calls share the same three bitmaps.
    static const CellPatterns patterns = CreateCellPatterns();
    return patterns;
}

// A two-colour dither: the first colour, with the second where the pattern's bits are set.
void FillDither(QPainter& painter, const QRect& rect, const QColor& first, const QColor& second,
                const QBitmap& pattern = Patterns().p1)
{
    if (rect.isEmpty())
        return;
    painter.fillRect(rect, first);
    // A bitmap texture is painted in the brush's own colour where bits are set, so the ground
    // colour filled just before shows through everywhere else.
    QBrush brush(second);
    brush.setTexture(pattern);
    // The pattern is anchored at the painter's origin, not at the rectangle's corner, so the
    // dithers of neighbouring cells run on without a seam.
    painter.setBrushOrigin(0, 0);
    painter.fillRect(rect, brush);
}

// Device bitmap drawing: a plain copy, a copy whose transparent colour leaves the target as
// it was, and a copy stretched over a rectangle.
void DrawBitmapAt(QPainter& painter, const QImage& bitmap, QPoint at)
{
    painter.drawImage(at, bitmap);
}

// Works on a converted copy, so the caller's image keeps its pixels. The comparison ignores the
// alpha byte, and a match is written as 0, which is fully transparent.
void DrawBitmapTransparent(QPainter& painter, const QImage& bitmap, QPoint at, QRgb transparent)
{
    QImage masked = bitmap.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < masked.height(); ++y)
    {
        auto* pLine = reinterpret_cast<QRgb*>(masked.scanLine(y));
        for (int x = 0; x < masked.width(); ++x)
            if ((pLine[x] & 0xFFFFFF) == (transparent & 0xFFFFFF))
                pLine[x] = 0;
    }
    painter.drawImage(at, masked);
}

void DrawBitmapStretched(QPainter& painter, const QImage& bitmap, const QRect& rect)
{
    painter.drawImage(rect, bitmap);
}

// Draws one grid cell in layers: hover mark, black or red edges, dithered face, corner marks.
// right and bottom lie one past the cell, so x = 100 and w = 20 give right = 120 while the last
// own column is 119. The edge flags, corner flags, alert and invalid come ready in the cell;
// nothing here looks at its neighbours.
void DrawCell(QPainter& painter, const GridCell& cell, int x, int y, int w, int h, bool bPhase)
{
    const int right = x + w;
    const int bottom = y + h;
    // The hover mark comes before the test for a button, so that empty cells show it too.
    // hoverRight and hoverDown widen the grey by one pixel to join it to the next hovered cell.
    if (cell.hover && cell.hoverFrame)
    {
        painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRect(x, y, w - 1, h - 1));
    }
    else if (cell.hover)
        painter.fillRect(QRect(x, y, w + (cell.hoverRight ? 1 : 0), h + (cell.hoverDown ? 1 : 0)),
                         QBrush(QColor(128, 128, 128), Qt::Dense4Pattern));
    if (cell.buttonId == 0)
        return;
    // Alert cells turn red only in the second half of the blink. While no blink runs the phase is
    // false and they keep black edges.
    const QColor pen = cell.alert && bPhase ? QColor(255, 0, 0) : QColor(0, 0, 0);
    painter.setPen(pen);
    // Without an edge the face reaches one pixel past the cell: right = 120 gives innerRight =
    // 121, so the last column filled is 120, the first of the next cell. Cells of one button thus
    // merge into a single face.
    int innerLeft = x, innerTop = y, innerRight = right + 1, innerBottom = bottom + 1;
    // With a bottom edge the vertical lines stop at its outer row: bottom = 40 gives vEnd = 39 and
    // a last pixel at y = 38. Without one they run to y = 39 and meet the lines of the cell below.
    // hEnd does the same for the horizontal lines.
    const int vEnd = cell.edgeBottom ? bottom - 1 : bottom;
    const int hEnd = cell.edgeRight ? right - 1 : right;
    // Lines end before their end point, as the platform draws them.
    if (cell.edgeLeft)
    {
        painter.drawLine(x, y, x, vEnd - 1);
        painter.drawLine(x + 1, y, x + 1, vEnd - 1);
        innerLeft = x + 2;
    }
    if (cell.edgeRight)
    {
        painter.drawLine(right - 2, y, right - 2, vEnd - 1);
        painter.drawLine(right - 3, y, right - 3, vEnd - 1);
        innerRight = right - 2;
    }
    if (cell.edgeTop)
    {
        painter.drawLine(x, y, hEnd - 1, y);
        painter.drawLine(x, y + 1, hEnd - 1, y + 1);
        innerTop = y + 2;
    }
    if (cell.edgeBottom)
    {
        painter.drawLine(x, bottom - 2, hEnd - 1, bottom - 2);
        painter.drawLine(x, bottom - 3, hEnd - 1, bottom - 3);
        innerBottom = bottom - 2;
    }
    // Invalid cells alternate between the normal blue and green and two reds, in step with the
    // blink phase.
    const bool bWarn = cell.invalid && bPhase;
    FillDither(painter, QRect(QPoint(innerLeft, innerTop), QPoint(innerRight - 1, innerBottom - 1)),
               bWarn ? QColor(128, 0, 0) : QColor(0, 0, 255), bWarn ? QColor(255, 128, 128) : QColor(0, 255, 0),
               Patterns().p1);
    // Corner marks come last because the face would cover them. Those on the right or bottom are 4
    // pixels in that direction, starting at right - 3 or bottom - 3, so they reach the same extra
    // pixel as the face.
    const QColor mark = cell.alert && bPhase ? QColor(255, 0, 0) : QColor(0, 0, 0);
    if (cell.cornerTopLeft)
        painter.fillRect(QRect(x, y, 3, 3), mark);
    if (cell.cornerTopRight)
        painter.fillRect(QRect(right - 3, y, 4, 3), mark);
    if (cell.cornerBottomLeft)
        painter.fillRect(QRect(x, bottom - 3, 3, 4), mark);
    if (cell.cornerBottomRight)
        painter.fillRect(QRect(right - 3, bottom - 3, 4, 4), mark);
}

// The Q5c button face: a 2-pixel black frame and the dithered face (grey ground when marked).
void DrawFace(QPainter& painter, const CButtonList::Item& item)
{
    const QRect r = ToQRect(item.rect);
    painter.setPen(QPen(Qt::black, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(r);
    // The 2-pixel pen straddles the rectangle's outline, so taking one pixel off each side starts
    // the dither just inside the frame and leaves the frame visible.
    FillDither(painter, r.adjusted(1, 1, -1, -1), item.bMarked ? QColor(200, 200, 200) : QColor(0, 0, 255),
               QColor(0, 255, 0));
}

// The model's drawing on a painter.
class PainterCanvas final : public KeypadCanvas
{
public:
    // Lines are drawn one device pixel wide, or lineWidth units wide when that is given (a
    // printed outline keeps its width however the page is scaled).
    PainterCanvas(QPainter& painter, const QFont& font, qreal lineWidth = 0)
        : m_Painter(painter), m_Font(font), m_LineWidth(lineWidth)
    {
    }
    // The model's image is converted to a QImage at each call. A transparent picture also goes
    // through the masking copy, which lets whatever was painted before show through.
    void DrawPicture(const CPicture& picture, int x, int y) override
    {
        const QImage bitmap = ToQImage(picture.Image());
        if (picture.bTransparent)
            DrawBitmapTransparent(m_Painter, bitmap, QPoint(x, y), FromColourRef(picture.transparentColour).rgb());
        else
            DrawBitmapAt(m_Painter, bitmap, QPoint(x, y));
    }
    void FillRect(const Rect& rect, ColourRef colour) override
    {
        m_Painter.fillRect(ToQRect(rect), FromColourRef(colour));
    }
    void DrawLine(int x0, int y0, int x1, int y1, ColourRef colour) override
    {
        if (m_LineWidth > 0)
        {
            // The line covers the pixels it names, as a one-pixel line of the bitmap would;
            // a hairline along its middle keeps it visible where the page is shown so small
            // that the line is narrower than a pixel of the screen.
            const QLineF line(QPointF(x0 + 0.5, y0 + 0.5), QPointF(x1 + 0.5, y1 + 0.5));
            // The square cap lengthens the line by half its width at both ends, so that two lines
            // meeting at a corner fill it instead of leaving a notch.
            m_Painter.setPen(QPen(FromColourRef(colour), m_LineWidth, Qt::SolidLine, Qt::SquareCap));
            m_Painter.drawLine(line);
            m_Painter.setPen(QPen(FromColourRef(colour), 0));
            m_Painter.drawLine(line);
            return;
        }
        // A pen of width 0 is cosmetic in Qt: it stays one device pixel wide however the painter
        // is scaled.
        m_Painter.setPen(QPen(FromColourRef(colour), 0));
        m_Painter.drawLine(x0, y0, x1, y1);
    }
    void DrawText(const Rect& rect, const std::string& text) override
    {
        m_Painter.setFont(m_Font);
        m_Painter.setPen(Qt::black);
        m_Painter.drawText(ToQRect(rect), Qt::AlignLeft | Qt::AlignTop, PwFromCodePage(text));
    }
    void DrawHandle(int x, int y) override
    {
        // drawRect adds the outline to the given size, so a handle covers 8 × 8 pixels: x = 100
        // spans 96 to 103. The brush is put back to none so that later outlines on this painter
        // are not filled black.
        m_Painter.setPen(Qt::white);
        m_Painter.setBrush(Qt::black);
        m_Painter.drawRect(QRect(x - 4, y - 4, 7, 7));
        m_Painter.setBrush(Qt::NoBrush);
    }
    void DrawTrackingRect(const Rect& rect) override
    {
        m_Painter.setPen(QPen(Qt::black, 2, Qt::DotLine));
        m_Painter.setBrush(Qt::NoBrush);
        m_Painter.setBackground(Qt::white);
        // Opaque mode paints the gaps between the dots white, so the rectangle can be seen on dark
        // and light ground alike. It must be switched back, since text drawn in this mode would
        // get a white box.
        m_Painter.setBackgroundMode(Qt::OpaqueMode);
        m_Painter.drawRect(ToQRect(rect));
        m_Painter.setBackgroundMode(Qt::TransparentMode);
    }

private:
    // Painter and font are borrowed and must outlive the canvas. The functions here make a canvas
    // on the stack for one painting job and pass it the application's label font.
    QPainter& m_Painter;
    const QFont& m_Font;
    qreal m_LineWidth = 0;
};

// The family's built-in panel: a moulded grey frame around a lighter key field, stretched
// over the panel.
void DrawBuiltInPanel(QPainter& painter, const QRect& panel)
{
    // The small image is drawn once, at the first call, and then stretched at each paint. Its
    // one-pixel dark border grows with the panel: on a panel 640 wide the 64-pixel image makes it
    // 10 wide.
    static const QImage bitmap = []
    {
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(QColor(96, 104, 112));
        QPainter p(&image);
        p.fillRect(QRect(1, 1, 62, 46), QColor(176, 184, 192));
        return image;
    }();
    DrawBitmapStretched(painter, bitmap, panel);
}

} // namespace

// The tracker is built on the pictures, buttons and selection of the application's document, so
// that document must exist before the view does.
CPanelView::CPanelView(CPanelApp& app, QWidget* pParent)
    : QWidget(pParent), m_App(app), m_Tracker(app.Doc().pictures, app.Doc().buttons, app.Doc().selection)
{
    setObjectName(QStringLiteral("PanelView"));
    setAccessibleName(QStringLiteral("Keypad"));
    // Without tracking Qt reports moves only while a button is held, and the hover marks, the tool
    // cursors and hoverCellChanged would stop working between clicks.
    setMouseTracking(true);
    // The view must be able to take the keyboard focus for Escape and Shift to reach its key
    // handlers, and for a click on it to close the label editor.
    setFocusPolicy(Qt::StrongFocus);
    m_labelEditor = new CEditLC(this);
    m_labelEditor->setObjectName(QStringLiteral("LabelEditor"));
    m_labelEditor->setAlignment(Qt::AlignRight);
    m_labelEditor->hide();
    // The filter lets the view see Enter, Escape and the loss of focus in the editor; those end an
    // edit.
    m_labelEditor->installEventFilter(this);
}

// The blink object is part of the view, so it has to be taken off the frame's timers before the
// view is gone.
CPanelView::~CPanelView()
{
    StopBlink();
}

// Called at each tick of the frame's timer. It only flips the phase and asks for a repaint;
// PaintPanel hands the phase to DrawCell, which picks the colours.
void CPanelView::Blink::Fire()
{
    m_bPhase = !m_bPhase;
    m_pView->update();
}

// The phase starts at false, so marked cells show their normal colours first and turn red with the
// first tick.
void CPanelView::StartBlink()
{
    m_blink.m_bPhase = false;
    m_blink.m_bActive = true;
    if (m_App.Frame() != nullptr)
        m_App.Frame()->AddTimer(m_blink);
}

// May be called when nothing blinks, as RecomputeGrid does at each pass: the timer is removed only
// while active. The phase goes back to false so that no cell is left painted red.
void CPanelView::StopBlink()
{
    if (m_blink.m_bActive && m_App.Frame() != nullptr)
        m_App.Frame()->RemoveTimer(m_blink);
    m_blink.m_bActive = false;
    m_blink.m_bPhase = false;
}

// bMarked gives a button the grey ground in DrawFace and is kept apart from doc.selection. Code
// that changes the selected button has to reset both.
void CPanelView::DeselectAllButtons()
{
    for (const auto& p : m_App.Doc().buttons.Items())
        p->bMarked = false;
}

void CPanelView::DrawButtonOutlines(QPainter& painter)
{
    for (const auto& p : m_App.Doc().buttons.Items())
        DrawFace(painter, *p);
}

// Places the cells by the same formula as PaintPanel, so outlines on paper lie where the screen
// shows the cells. With origin 10 and cell width 20, column 2 starts at 10 + 1 + 40 = 51.
void CPanelView::DrawCellsForPrint(QPainter& painter, qreal lineWidth)
{
    PainterCanvas canvas(painter, m_App.LabelFont(), lineWidth);
    const ViewGeometry& view = m_App.View();
    for (int r = 0; r < view.nRows; ++r)
        for (int c = 0; c < view.nColumns; ++c)
            CellAt(r, c).DrawForPrint(canvas, view.nOriginX + 1 + c * view.nCellWidth,
                                      view.nOriginY + 1 + r * view.nCellHeight, view.nCellWidth, view.nCellHeight);
}

// Draws a rectangle into the picture for each button that has a function; the others leave no
// trace. The factors turn view pixels into the picture's pixels.
void CPanelView::StampButtonFaces(CPicture& picture, float fScaleX, float fScaleY)
{
    for (const auto& p : m_App.Doc().buttons.Items())
    {
        if (p->data.function == kFunctionNone || p->data.function == kFunctionNoFunction)
            continue;
        const Rect& r = p->rect;
        // Corners are scaled, not sizes, so buttons that share an edge still share it after
        // truncation. At a factor of 1.5, left 131 becomes 196 and right 207 becomes 310.
        const Rect s{static_cast<int>(static_cast<float>(r.left) * fScaleX),
                     static_cast<int>(static_cast<float>(r.top) * fScaleY),
                     static_cast<int>(static_cast<float>(r.right) * fScaleX),
                     static_cast<int>(static_cast<float>(r.bottom) * fScaleY)};
        picture.DrawRect(s, kWhite, 0);
    }
}

// Before the frame exists the view behaves as if the selection tool were active.
int CPanelView::Tool() const
{
    return m_App.Frame() != nullptr ? m_App.Frame()->GetTool() : kToolNone;
}

// Cells are stored row by row: with 10 columns, row 2 and column 3 is index 23. Neither index is
// checked, so the caller must stay inside the grid.
const GridCell& CPanelView::CellAt(int nRow, int nColumn) const
{
    return m_cells[static_cast<std::size_t>(nRow * GridColumns() + nColumn)];
}

void CPanelView::ClearCells()
{
    for (GridCell& cell : m_cells)
        cell.Clear();
}

// Rebuilds what the view derives from the document. Grid families get their cells from the button
// list, then edges and labels from RecomputeGrid; a free family has no cells and gets its labels
// straight from the button rectangles. It must run after the buttons change, and it discards cell
// changes not yet in the document.
void CPanelView::OnUpdate()
{
    CPanelDoc& doc = m_App.Doc();
    if (!doc.IsFreeFamily())
    {
        FillCellsFromButtons(m_cells, doc.buttons);
        RecomputeGrid();
    }
    else
    {
        // Emptied so that cells left from a grid family cannot be hit or counted once the keypad
        // is free.
        ClearCells();
        doc.labels.Clear();
        for (const auto& p : doc.buttons.Items())
            if (!p->data.name.empty())
            {
                // The label starts 4 pixels in from the button's top left corner. Buttons without
                // a name get no label.
                doc.labels.SetPosition(p->data.id, p->rect.left + 4, p->rect.top + 4);
                doc.labels.SetText(p->data.id, p->data.name);
            }
        const QFontMetrics metrics(m_App.LabelFont());
        // Text is measured through a callback with the application's label font, after conversion
        // from the code page, so the sizes match what DrawText paints.
        doc.labels.Layout(
            [&metrics](const std::string& t)
            { return std::pair<int, int>(metrics.horizontalAdvance(PwFromCodePage(t)), metrics.height()); },
            m_App.View(), true);
    }
    update();
}

// Works from the cells as they stand and does not refill them from the buttons. That lets
// ApplyTool show a stroke while the mouse is down, although the document's buttons change only at
// release.
void CPanelView::RecomputeGrid()
{
    CPanelDoc& doc = m_App.Doc();
    if (doc.IsFreeFamily())
        return;
    // Stopped first because each pass decides afresh whether anything has to blink. The phase
    // therefore starts over at each recompute, also during a drag.
    StopBlink();
    const bool bBlink = RecomputeCells(m_cells, doc.labels);
    for (const auto& p : doc.buttons.Items())
        doc.labels.SetText(p->data.id, p->data.name);
    doc.labels.DropUnplaced();
    const QFontMetrics metrics(m_App.LabelFont());
    doc.labels.Layout([&metrics](const std::string& t)
                      { return std::pair<int, int>(metrics.horizontalAdvance(PwFromCodePage(t)), metrics.height()); },
                      m_App.View(), false);
    if (bBlink)
        StartBlink();
}

// Adds the starting buttons with fixed ids and rectangles. Ids already present are kept, so
// calling it on a keypad that has some of them only fills the gaps.
void CPanelView::CreateDefaultButtons()
{
    struct Default
    {
        std::int32_t id;
        Rect rect;
        std::int32_t function;
        int nName;
    };
    // An entry holds id, rectangle, function and the text id of its name. The rectangles are all
    // 76 × 76, for instance 734 to 810 across for id 9. Ids 1 to 8 have function 0 and no name.
    static const Default kDefaults[] = {
        {1, {131, 327, 207, 403}, 0, 0},     {2, {297, 327, 373, 403}, 0, 0},     {3, {463, 327, 539, 403}, 0, 0},
        {4, {629, 327, 705, 403}, 0, 0},     {5, {131, 415, 207, 491}, 0, 0},     {6, {297, 415, 373, 491}, 0, 0},
        {7, {463, 415, 539, 491}, 0, 0},     {8, {629, 415, 705, 491}, 0, 0},     {9, {734, 415, 810, 491}, 43, 514},
        {10, {778, 50, 854, 126}, 44, 515},  {11, {778, 225, 854, 301}, 45, 516}, {12, {822, 327, 898, 403}, 42, 513},
        {13, {822, 415, 898, 491}, 41, 512}, {14, {734, 138, 810, 214}, 46, 517}, {15, {822, 138, 898, 214}, 47, 518},
    };
    CPanelDoc& doc = m_App.Doc();
    for (const Default& d : kDefaults)
    {
        if (d.function == 0)
        {
            doc.buttons.GetOrCreate(d.id, d.rect);
            continue;
        }
        // An existing button with this id keeps its function and name; without this test the
        // defaults would overwrite them.
        if (doc.buttons.Exists(d.id))
            continue;
        ButtonData& data = doc.buttons.GetOrCreate(d.id, d.rect);
        data.function = d.function;
        // Button names are kept in the code page and here without spaces, so a text such as "Page
        // Up" is stored as "Page_Up".
        data.name = PwToCodePage(PwText(d.nName).replace(QLatin1Char(' '), QLatin1Char('_')));
    }
    OnUpdate();
}

// Paints back to front: ground, panel image, pictures, display window, grid marks, button faces,
// labels and, on screen only, the tracker. The order is the stacking, so moving a step changes
// what covers what. The document's hide flags switch single layers off without touching the
// others.
void CPanelView::PaintPanel(QPainter& painter, bool bPrinting)
{
    CPanelDoc& doc = m_App.Doc();
    const FamilyInfo& family = GetFamilyInfo(doc.GetFamily());
    const ViewGeometry& view = m_App.View();
    const QRect panel(0, 0, family.nDisplayWidth, family.nDisplayHeight);
    // The whole widget is cleared to white first, because it can be larger than the panel that is
    // painted next.
    painter.fillRect(rect(), Qt::white);
    painter.fillRect(panel, FromColourRef(doc.background));
    if (!doc.bPanelImageHidden)
    {
        // An image loaded for the panel wins over the built-in one. A free family without an image
        // shows just the background colour.
        if (doc.pDisplayCopy && doc.pDisplayCopy->HasImage())
            DrawBitmapAt(painter, ToQImage(doc.pDisplayCopy->Image()), QPoint(0, 0));
        else if (!doc.IsFreeFamily())
            DrawBuiltInPanel(painter, panel);
    }
    PainterCanvas canvas(painter, m_App.LabelFont());
    if (!doc.bPicturesHidden)
    {
        if (bPrinting)
            doc.pictures.DrawAllForPrint(canvas);
        else
            doc.pictures.DrawAll(canvas);
    }
    if (!doc.bDisplayHidden)
    {
        painter.setPen(Qt::black);
        painter.setBrush(QColor(128, 255, 128));
        // With a one-pixel pen drawRect covers one pixel more than the size it is given, so the
        // rectangle is cut by one to end inside the display window.
        painter.drawRect(ToQRect(view.displayWindow).adjusted(0, 0, -1, -1));
        painter.setBrush(Qt::NoBrush);
    }
    if (doc.bGridLines)
    {
        if (doc.IsFreeFamily())
        {
            if (!doc.bButtonsHidden)
                DrawButtonOutlines(painter);
        }
        else
            for (int i = 0; i <= view.nColumns; ++i)
                for (int j = 0; j <= view.nRows; ++j)
                {
                    // Grid points inside the display area get no mark. With 4 display columns and
                    // 2 display rows, points 0 to 3 by 0 to 1 are skipped, while column 4 and row
                    // 2, on the border, keep theirs. The loops run to the count itself, which adds
                    // the marks along the right and bottom ends of the grid.
                    if (i < view.nDisplayColumns && j < view.nDisplayRows)
                        continue;
                    // Each mark is a cross of three strips centred on x - 1 and y - 1, black on
                    // both sides and white in the middle. White is drawn last so that it runs
                    // unbroken through the crossing.
                    const int x = view.nOriginX + 1 + i * view.nCellWidth;
                    const int y = view.nOriginY + 1 + j * view.nCellHeight;
                    painter.setPen(Qt::black);
                    painter.drawLine(x - 2, y - 6, x - 2, y + 4);
                    painter.drawLine(x, y - 6, x, y + 4);
                    painter.drawLine(x - 6, y - 2, x + 4, y - 2);
                    painter.drawLine(x - 6, y, x + 4, y);
                    painter.setPen(Qt::white);
                    painter.drawLine(x - 1, y - 6, x - 1, y + 4);
                    painter.drawLine(x - 6, y - 1, x + 4, y - 1);
                }
    }
    if (!doc.bButtonsHidden)
    {
        if (!doc.IsFreeFamily())
            for (int r = 0; r < view.nRows; ++r)
                for (int c = 0; c < view.nColumns; ++c)
                    DrawCell(painter, CellAt(r, c), view.nOriginX + 1 + c * view.nCellWidth,
                             view.nOriginY + 1 + r * view.nCellHeight, view.nCellWidth, view.nCellHeight,
                             m_blink.m_bPhase);
        doc.labels.DrawAll(canvas);
    }
    // The selection and the drag rectangle belong to editing and must not reach the paper.
    if (bPrinting)
        return;
    m_Tracker.Draw(canvas, m_cells, view);
}

// Builds the page at the full size of the panel image, or at the family's image size when there is
// none. It uses the panel image itself, not the display copy that PaintPanel shows.
QImage CPanelView::PrintPageBitmap(bool bButtonOutlines, bool bDisplayOutline, bool bPanelOutline)
{
    CPanelDoc& doc = m_App.Doc();
    const FamilyInfo& family = GetFamilyInfo(doc.GetFamily());
    const bool bPanelImage = doc.pPanelImage && doc.pPanelImage->HasImage();
    const int nWidth = bPanelImage ? doc.pPanelImage->Image().Width() : family.nImageWidth;
    const int nHeight = bPanelImage ? doc.pPanelImage->Image().Height() : family.nImageHeight;
    QImage page(nWidth, nHeight, QImage::Format_RGB32);
    page.fill(FromColourRef(doc.background));
    QPainter painter(&page);
    if (bPanelImage)
        DrawBitmapAt(painter, ToQImage(doc.pPanelImage->Image()), QPoint(0, 0));

    // What the view places in its own pixels is scaled to the page, so that it lies on the
    // panel image as the screen shows it.
    painter.save();
    // Picture positions are in view pixels. With an image 1600 wide and a display width of 800 the
    // factor is 2, and a picture at x = 50 lands at 100. Height has its own factor.
    painter.scale(static_cast<double>(nWidth) / family.nDisplayWidth,
                  static_cast<double>(nHeight) / family.nDisplayHeight);
    PainterCanvas canvas(painter, m_App.LabelFont());
    doc.pictures.DrawAllForPrint(canvas);
    // The scale has to be undone here, because the display rectangle and the outlines that follow
    // are already in page pixels.
    painter.restore();

    // The display window is cleared after the pictures, so a picture that reaches into it is cut
    // off there.
    painter.fillRect(PrintDisplayRect(QSize(nWidth, nHeight)), Qt::white);
    DrawPrintOutlines(painter, QSize(nWidth, nHeight), bButtonOutlines, bDisplayOutline, bPanelOutline, 0);
    return page;
}

// Chooses the size by the same rule as PrintPageBitmap, so outlines placed with it fit that
// bitmap. The two must be changed together.
QSize CPanelView::PrintPageSize() const
{
    const CPanelDoc& doc = m_App.Doc();
    const FamilyInfo& family = GetFamilyInfo(doc.GetFamily());
    if (doc.pPanelImage && doc.pPanelImage->HasImage())
        return QSize(doc.pPanelImage->Image().Width(), doc.pPanelImage->Image().Height());
    return QSize(family.nImageWidth, family.nImageHeight);
}

QRect CPanelView::PrintDisplayRect(QSize page) const
{
    // The display window's size in millimetres scaled to the page.
    const FamilyInfo& family = GetFamilyInfo(m_App.Doc().GetFamily());
    // Pixels per millimetre, one factor for each direction. A page 1000 wide for a panel of 200 mm
    // gives 5, so a display 30 mm from the left and 80 mm wide starts at 150 and is 400 wide.
    // Fractions are cut off.
    const double sx = page.width() / family.dPanelWidthMm;
    const double sy = page.height() / family.dPanelHeightMm;
    return QRect(static_cast<int>(sx * family.dDisplayLeftMm), static_cast<int>(sy * family.dDisplayTopMm),
                 static_cast<int>(sx * family.dDisplayWidthMm), static_cast<int>(sy * family.dDisplayHeightMm));
}

void CPanelView::DrawPrintOutlines(QPainter& painter, QSize page, bool bButtonOutlines, bool bDisplayOutline,
                                   bool bPanelOutline, qreal lineWidth)
{
    CPanelDoc& doc = m_App.Doc();
    const FamilyInfo& family = GetFamilyInfo(doc.GetFamily());
    const int nWidth = page.width();
    const int nHeight = page.height();
    const auto frame = [&](const QRect& r)
    {
        // The pixels along the rectangle's inside edge.
        PainterCanvas canvas(painter, m_App.LabelFont(), lineWidth);
        // QRect's right and bottom are the last pixels inside, so the outline of the whole page
        // stays on it: a 100 × 50 page is framed at 99 and 49.
        const int right = r.right();
        const int bottom = r.bottom();
        canvas.DrawLine(r.left(), r.top(), right, r.top(), 0);
        canvas.DrawLine(right, r.top(), right, bottom, 0);
        canvas.DrawLine(right, bottom, r.left(), bottom, 0);
        canvas.DrawLine(r.left(), bottom, r.left(), r.top(), 0);
    };
    if (bDisplayOutline)
        frame(PrintDisplayRect(page));
    if (bButtonOutlines && !doc.IsFreeFamily())
    {
        // The cells lie in view pixels: scaled onto the page, with the line width kept.
        const double sx = static_cast<double>(nWidth) / family.nDisplayWidth;
        const double sy = static_cast<double>(nHeight) / family.nDisplayHeight;
        painter.save();
        painter.scale(sx, sy);
        // The painter's scale also widens the pen, so the width is divided beforehand: 3 at a
        // scale of 2 is passed as 1.5 and comes out as 3. With unequal scales the smaller one is
        // used, so no line gets thinner than asked. Zero stays zero, the one-pixel line.
        DrawCellsForPrint(painter, lineWidth > 0 ? lineWidth / std::min(sx, sy) : 0);
        painter.restore();
    }
    if (bPanelOutline)
        frame(QRect(0, 0, nWidth, nHeight));
}

void CPanelView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PaintPanel(painter, false);
}

// Turns Qt's modifiers into the tracker's own flags; keys other than Shift and Control are
// dropped.
unsigned CPanelView::TrackFlags(Qt::KeyboardModifiers modifiers)
{
    unsigned flags = 0;
    if (modifiers & Qt::ShiftModifier)
        flags |= kTrackShift;
    if (modifiers & Qt::ControlModifier)
        flags |= kTrackControl;
    return flags;
}

// Finds the cell under the point and the block of cells the draw tool would fill there. Both valid
// flags are cleared first, so each early return means no hit. The row and column members keep old
// values then and may be read only while their flag is true.
void CPanelView::UpdateHit(QPoint point)
{
    m_hitValid = false;
    m_blockValid = false;
    if (m_App.Doc().IsFreeFamily())
        return;
    const CellHit hit = CellAtPoint(point.x(), point.y());
    if (!hit.bKeyCell)
        return;
    m_hitValid = true;
    m_hitColumn = hit.nColumn;
    m_hitRow = hit.nRow;
    m_blockValid = true;
    // The hit cell is one corner of the block; ChooseBlock picks the opposite one from the exact
    // point.
    m_blockColumn1 = hit.nColumn;
    m_blockRow1 = hit.nRow;
    ChooseBlock(point.x(), point.y(), hit.nColumn, hit.nRow, m_blockColumn2, m_blockRow2);
}

// Changes only the flags; the caller has to ask for the repaint.
void CPanelView::ClearHover()
{
    for (GridCell& cell : m_cells)
        cell.hover = cell.hoverFrame = cell.hoverDown = cell.hoverRight = false;
}

void CPanelView::MarkHover(int nTool)
{
    const int C = GridColumns();
    const auto cell = [&](int r, int c) -> GridCell& { return m_cells[static_cast<std::size_t>(r * C + c)]; };
    if (nTool == kToolDrawButtons && m_blockValid)
    {
        const int top = std::min(m_blockRow1, m_blockRow2);
        const int left = std::min(m_blockColumn1, m_blockColumn2);
        // Pairs the two rows with the two columns, giving the corner cells of the block. If both
        // rows or both columns are equal, a cell is visited twice with the same result.
        for (int r : {m_blockRow1, m_blockRow2})
            for (int c : {m_blockColumn1, m_blockColumn2})
            {
                GridCell& g = cell(r, c);
                g.hover = true;
                // The upper row stretches its grey down and the left column to the right, closing
                // the gaps inside the block. For rows 2 and 3 and columns 5 and 6, cell (2,5) gets
                // both flags and cell (3,6) neither.
                g.hoverDown = r == top;
                g.hoverRight = c == left;
            }
    }
    else if ((nTool == kToolEraseButtons || nTool == kToolEditImages) && m_hitValid)
    {
        cell(m_hitRow, m_hitColumn).hover = true;
        // The image tool shows a dotted frame, the erase tool a grey fill.
        cell(m_hitRow, m_hitColumn).hoverFrame = nTool == kToolEditImages;
    }
}

// Searches the cells, not the button list, and starts at 1 because 0 means no button. With ids 1,
// 2 and 4 on the grid it returns 3, so numbers freed by erasing are used again.
int CPanelView::SmallestFreeId() const
{
    std::int32_t nId = 1;
    const auto used = [this](std::int32_t id)
    {
        for (const GridCell& c : m_cells)
            if (c.buttonId == id)
                return true;
        return false;
    };
    while (used(nId))
        ++nId;
    return nId;
}

// Carries out one step of a draw or erase stroke on the cells under the mouse. Only the view's
// cells change; the keys touched are gathered in m_changedKeys, and mouseReleaseEvent passes them
// to the document in one go. Other tools leave the cells alone.
void CPanelView::ApplyTool()
{
    const int nTool = Tool();
    const int C = GridColumns();
    if (nTool == kToolDrawButtons)
    {
        if (m_drawId == 0 || !m_blockValid)
            return;
        MarkHover(nTool);
        for (int r : {m_blockRow1, m_blockRow2})
            for (int c : {m_blockColumn1, m_blockColumn2})
            {
                // A cell that belonged to another button is taken over without asking. Passing
                // over the same key again is harmless, since FindOrAdd looks for the key before
                // adding it.
                m_cells[static_cast<std::size_t>(r * C + c)].buttonId = m_drawId;
                m_changedKeys.FindOrAdd(KeyNumberAt(r, c), c, r);
            }
        RecomputeGrid();
        return;
    }
    if (nTool == kToolEraseButtons && m_hitValid)
    {
        GridCell& g = m_cells[static_cast<std::size_t>(m_hitRow * C + m_hitColumn)];
        // The hover flag is set here because the callers clear the hover marks before each step.
        g.hover = true;
        g.buttonId = 0;
        RecomputeGrid();
        m_changedKeys.FindOrAdd(KeyNumberAt(m_hitRow, m_hitColumn), m_hitColumn, m_hitRow);
    }
}

void CPanelView::mousePressEvent(QMouseEvent* pEvent)
{
    if (pEvent->button() != Qt::LeftButton)
        return;
    // An open label edit is committed first. That also resets the tool, so the tool read further
    // down is the one valid after the edit.
    if (m_editing)
        CloseLabelEditor(true);
    setFocus();
    CPanelDoc& doc = m_App.Doc();
    const QPoint point = pEvent->position().toPoint();
    // In a free family a press only selects the button under it; no drag begins, and the move and
    // release handlers return early as well.
    if (doc.IsFreeFamily())
    {
        for (const auto& p : doc.buttons.Items())
            p->bMarked = false;
        doc.selection.Clear();
        const SelectionTracker::Hit hit = m_Tracker.HitTest({point.x(), point.y()});
        if (hit.pButton != nullptr)
        {
            hit.pButton->bMarked = true;
            doc.selection.Add(hit.pButton);
            doc.nCurrentButton = hit.pButton->data.id;
        }
        m_App.UpdateAllViews();
        return;
    }
    const int nTool = Tool();
    UpdateHit(point);
    if (nTool == kToolDrawButtons || nTool == kToolEraseButtons || nTool == kToolEditImages)
    {
        m_dragging = true;
        m_drawId = 0;
        if (m_blockValid)
        {
            // Starting on an existing button extends it under its own id; starting on an empty
            // cell takes the smallest free id. The id stays fixed until the next press, however
            // many cells the stroke crosses.
            const std::int32_t nOwner = CellAt(m_blockRow1, m_blockColumn1).buttonId;
            m_drawId = nOwner != 0 ? nOwner : SmallestFreeId();
            // A new key past those the display holds is refused, with the reason.
            const int nMax = MaxKeysOfFamily(doc.GetFamily());
            // With a limit of 24 and ids 1 to 24 on the grid, the next id would be 25 and the
            // stroke is refused. Extending an existing button is allowed even then, as it adds no
            // key.
            if (nTool == kToolDrawButtons && nOwner == 0 && m_drawId > nMax)
            {
                m_dragging = false;
                m_drawId = 0;
                // The refused drag ends here: nothing of it stays painted while the reason
                // shows, nor after it (the button is let go over the message, and the view
                // then has no release of this drag to tidy up with).
                ClearHover();
                // Paints at once, where update() would only queue the work until events are
                // handled again.
                repaint();
                m_App.Message(607, QMessageBox::Warning, QMessageBox::Ok,
                              {QString::fromLatin1(GetFamilyInfo(doc.GetFamily()).pszLabel), QString::number(nMax)});
                return;
            }
        }
        ClearHover();
        // The press itself counts as the first step, so a single click already draws or erases.
        ApplyTool();
    }
    else if (nTool == kToolNone)
    {
        m_Tracker.MouseDown(TrackFlags(pEvent->modifiers()), {point.x(), point.y()});
        m_dragging = true;
    }
    else if (nTool == kToolEditText)
    {
        if (const ButtonLabel* pLabel = doc.labels.LabelAt({point.x(), point.y()}))
            OpenLabelEditor(*pLabel);
    }
    // The commands' states follow the selection at once, as the accelerators need them.
    if (m_App.Frame() != nullptr)
        m_App.Frame()->UpdateCommandUI();
    update();
}

void CPanelView::mouseMoveEvent(QMouseEvent* pEvent)
{
    if (m_editing || m_App.Doc().IsFreeFamily())
        return;
    const QPoint point = pEvent->position().toPoint();
    const int nTool = Tool();
    UpdateHit(point);
    if (nTool == kToolEditText && m_App.Doc().labels.AnyAt({point.x(), point.y()}))
        setCursor(Qt::IBeamCursor);
    else if (nTool == kToolDrawButtons || nTool == kToolEraseButtons || nTool == kToolEditImages)
        setCursor(Qt::CrossCursor);
    else
        setCursor(Qt::ArrowCursor);
    // Old marks go before the new ones are set; otherwise the hover would leave a trail of marked
    // cells.
    ClearHover();
    if (nTool == kToolNone)
        m_Tracker.MouseMove(TrackFlags(pEvent->modifiers()), {point.x(), point.y()});
    // During a stroke ApplyTool sets the hover marks itself; without one MarkHover just previews
    // the cells the tool would act on.
    if (m_dragging)
        ApplyTool();
    else
        MarkHover(nTool);
    update();
    // Reports row, then column, of the cell under the mouse. The empty string tells listeners that
    // the mouse is over no key.
    emit hoverCellChanged(m_blockValid ? QStringLiteral("  (%1,%2)").arg(m_blockRow1).arg(m_blockColumn1) : QString());
}

// Ends whatever the press began. A cell stroke goes into the document here, a tracker drag becomes
// an undo step if it changed something, and the image tool opens its menu. The keys gathered are
// then dropped and the views rebuilt from the document.
void CPanelView::mouseReleaseEvent(QMouseEvent* pEvent)
{
    if (pEvent->button() != Qt::LeftButton)
        return;
    CPanelDoc& doc = m_App.Doc();
    const QPoint point = pEvent->position().toPoint();
    // Recorded at each release of the left button, in free families too, so a paste has the last
    // clicked point at hand.
    doc.pastePoint = {point.x(), point.y()};
    if (doc.IsFreeFamily())
        return;
    const int nTool = Tool();
    if (nTool == kToolDrawButtons || nTool == kToolEraseButtons || nTool == kToolEditImages)
    {
        m_dragging = false;
        if (nTool == kToolEditImages)
        {
            m_App.Frame()->ResetTool();
            ShowContextMenu(mapToGlobal(point), true);
        }
        else if (!m_changedKeys.IsEmpty())
        {
            doc.MarkEdited();
            if (nTool == kToolDrawButtons)
            {
                // Until now only the view's cells held the stroke. The gathered keys become part
                // of button m_drawId here, and RemoveEmpty then drops buttons that lost their last
                // cell to it.
                doc.AssignCells(m_drawId, m_changedKeys);
                doc.buttons.RemoveEmpty();
                m_App.Frame()->ResetTool();
                doc.selection.Clear();
                // Hit-tested after the assignment, so the button just drawn is found and becomes
                // the selected and current one.
                const SelectionTracker::Hit hit = m_Tracker.HitTest({point.x(), point.y()});
                if (hit.pButton != nullptr)
                {
                    doc.selection.Add(hit.pButton);
                    doc.nCurrentButton = hit.pButton->data.id;
                }
            }
            else
            {
                doc.EraseCells(m_changedKeys);
                doc.selection.Clear();
                doc.buttons.RemoveEmpty();
                m_App.Frame()->ResetTool();
            }
        }
    }
    else if (nTool == kToolNone && m_dragging)
    {
        const unsigned flags = TrackFlags(pEvent->modifiers());
        // The release point is one more step of a drag that has begun; a click without a move
        // only selects (that step would begin the drag and snap the item to the grid).
        if (m_Tracker.IsTracking())
            m_Tracker.MouseMove(flags, {point.x(), point.y()});
        // A rubber band changes the selection only, so it takes no snapshot and adds no undo step.
        if (m_Tracker.IsTracking() && m_Tracker.GetMode() != SelectionTracker::RubberBand)
        {
            // A move or resize is one edit: the snapshot is taken before it happens and
            // becomes an undo step only when something moved, so that a refused drop leaves
            // undo, redo and the modified flag as they were.
            UndoSnapshot before = doc.Snapshot();
            if (m_Tracker.MouseUp(flags, {point.x(), point.y()}))
            {
                doc.PushUndo(std::move(before));
                doc.SetModifiedFlag();
            }
        }
        else
            m_Tracker.MouseUp(flags, {point.x(), point.y()});
        // Only a single selected button becomes the current one. For a picture the cast gives
        // null, and the current button stays as it was.
        if (doc.selection.Count() == 1)
            if (auto* pButton = dynamic_cast<CButtonList::Item*>(doc.selection.Items().front()))
                doc.nCurrentButton = pButton->data.id;
        m_dragging = false;
    }
    // Emptied whatever the tool was, so the next stroke cannot carry over keys of this one.
    m_changedKeys.Clear();
    m_App.UpdateAllViews();
}

void CPanelView::mouseDoubleClickEvent(QMouseEvent* pEvent)
{
    CPanelDoc& doc = m_App.Doc();
    const QPoint point = pEvent->position().toPoint();
    const SelectionTracker::Hit hit = m_Tracker.HitTest({point.x(), point.y()});
    if (hit.pButton == nullptr)
        return;
    DeselectAllButtons();
    doc.selection.Clear();
    doc.selection.Add(hit.pButton);
    hit.pButton->bMarked = true;
    doc.nCurrentButton = hit.pButton->data.id;
    // Qt sends one more release after a double click. With the drag ended and the tracking
    // cancelled, that release cannot move the button once the properties dialog has been shown.
    m_dragging = false;
    m_Tracker.CancelTracking();
    m_App.OnProperties();
}

void CPanelView::ShowContextMenu(QPoint global, bool bPictureMenu)
{
    if (m_App.Frame() == nullptr)
        return;
    QMenu* pMenu = m_App.Frame()->ContextMenu(bPictureMenu ? 155 : 156);
    // popup() returns at once, and the command runs later from the event loop, so the state the
    // menu needs must be set before this call.
    if (pMenu != nullptr)
        pMenu->popup(global);
}

// Tries the cases in order: the image tool, a picture, a button, then the bare panel. What lies
// under the mouse is selected before the menu opens, so the menu's commands act on it.
void CPanelView::contextMenuEvent(QContextMenuEvent* pEvent)
{
    CPanelDoc& doc = m_App.Doc();
    const QPoint point = pEvent->pos();
    if (Tool() == kToolEditImages)
    {
        ShowContextMenu(pEvent->globalPos(), true);
        return;
    }
    const SelectionTracker::Hit hit = m_Tracker.HitTest({point.x(), point.y()});
    if (hit.bPicture)
    {
        // A right click on a picture that is already selected keeps the whole selection, so a
        // command can act on several items. On another picture it replaces the selection.
        if (!doc.selection.Contains(hit.pItem))
        {
            doc.selection.Clear();
            doc.selection.Add(hit.pItem);
        }
        ShowContextMenu(pEvent->globalPos(), true);
        return;
    }
    if (hit.pButton != nullptr)
    {
        doc.nCurrentButton = hit.pButton->data.id;
        doc.selection.Clear();
        doc.selection.Add(hit.pButton);
        update();
        if (QMenu* pMenu = m_App.Frame()->ContextMenu(153))
            pMenu->popup(pEvent->globalPos());
        return;
    }
    ShowContextMenu(pEvent->globalPos(), false);
}

void CPanelView::keyPressEvent(QKeyEvent* pEvent)
{
    if (pEvent->key() == Qt::Key_Escape)
    {
        if (m_App.Frame() != nullptr)
            m_App.Frame()->ResetTool();
        setCursor(Qt::ArrowCursor);
        if (m_dragging)
        {
            // A stroke lives only in the cells until release, so dropping the gathered keys and
            // refilling the cells from the document by OnUpdate undoes it completely.
            m_Tracker.CancelTracking();
            m_dragging = false;
            ClearHover();
            m_changedKeys.Clear();
            OnUpdate();
        }
        update();
    }
    else if (pEvent->key() == Qt::Key_Shift && m_dragging && Tool() == kToolNone)
    {
        // Pressing Shift sends no mouse move, so the tracker is given the current position with
        // the new flag and the drag reacts at once. keyReleaseEvent does the same with the flag
        // gone.
        const QPoint point = mapFromGlobal(QCursor::pos());
        m_Tracker.MouseMove(kTrackShift, {point.x(), point.y()});
        update();
    }
    QWidget::keyPressEvent(pEvent);
}

void CPanelView::keyReleaseEvent(QKeyEvent* pEvent)
{
    if (pEvent->key() == Qt::Key_Shift && m_dragging && Tool() == kToolNone)
    {
        const QPoint point = mapFromGlobal(QCursor::pos());
        m_Tracker.MouseMove(0, {point.x(), point.y()});
        update();
    }
    QWidget::keyReleaseEvent(pEvent);
}

void CPanelView::OpenLabelEditor(const ButtonLabel& label)
{
    // The id is kept, not the label, because the labels are set anew from the buttons while the
    // view lives on.
    m_nEditedLabel = label.id;
    m_editing = true;
    const QString text = PwFromCodePage(label.text);
    m_labelEditor->SetText(text);
    // The field is larger than the label, to leave room for typing: a 50 × 14 label gets 90 × 20.
    // It is never smaller than 60 × 20.
    m_labelEditor->setGeometry(label.rect.left, label.rect.top, std::max(label.rect.Width() + 40, 60),
                               std::max(label.rect.Height() + 6, 20));
    m_labelEditor->show();
    m_labelEditor->setFocus();
    m_labelEditor->selectAll();
}

void CPanelView::CloseLabelEditor(bool bTakeText)
{
    if (!m_editing)
        return;
    // Cleared before hide(), because hiding the editor takes its focus and the event filter would
    // otherwise call this function again.
    m_editing = false;
    const QString text = m_labelEditor->text();
    m_labelEditor->hide();
    // A committed label renames its button through the same check the properties dialog makes.
    if (bTakeText)
        m_App.RenameButton(m_nEditedLabel, text);
    m_App.Frame()->ResetTool();
    // Labels are set again from the buttons' names, so a refused name disappears and the old one
    // is shown.
    OnUpdate();
}

// Enter and Escape do not close the editor themselves: both move the focus to the view, and the
// loss of focus commits the text. This leaves one way out of an edit, which a click elsewhere
// takes as well.
bool CPanelView::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    if (pWatched == m_labelEditor)
    {
        if (pEvent->type() == QEvent::KeyPress)
        {
            auto* pKey = static_cast<QKeyEvent*>(pEvent);
            if (pKey->key() == Qt::Key_Return || pKey->key() == Qt::Key_Enter)
            {
                setFocus();
                return true;
            }
            if (pKey->key() == Qt::Key_Escape)
            {
                // The remembered text is put back before the focus moves, so the commit that
                // follows carries that text and not what was typed.
                m_labelEditor->setText(m_labelEditor->RememberedText());
                setFocus();
                return true;
            }
        }
        if (pEvent->type() == QEvent::FocusOut && m_editing)
            CloseLabelEditor(true);
    }
    return QWidget::eventFilter(pWatched, pEvent);
}
