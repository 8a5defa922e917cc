// Toolbar and navigation bar pictures: each command has its own drawing on a 16-unit grid,
// scaled for the size asked for, so that they stay crisp at every size.
#include <Plindora/commands/PdCommandIcons.h>

#include <Plindora/commands/PdCommandIds.h>
#include <Plindora/commands/PdShellCommandIds.h>

#include <ui/drawing/ZelIcons.h>

#include <QFont>
#include <QGuiApplication>
#include <QIconEngine>
#include <QPalette>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>
#include <functional>
#include <map>

namespace
{

using Drawing = std::function<void(QPainter&)>;

// kDarkInk and kLightPaper hold for a light palette only. Drawings get them through Ink() and
// Paper(); one that named them directly would not change with a dark desktop.
const QColor kDarkInk(50, 55, 65);
const QColor kGreen(40, 150, 60);
const QColor kRed(200, 45, 40);
const QColor kBlue(45, 100, 185);
const QColor kAmber(230, 165, 20);
const QColor kLightPaper(250, 250, 252);

// Whether the desktop's palette is dark: lines and paper then change places, so that the
// pictures read on either background.
bool DarkPalette()
{
    // Lightness runs from 0 to 255, so 128 is the middle: a window grey of 240 counts as light,
    // one of 45 as dark. The palette is read at each call, so the next painting follows a change
    // of theme.
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

// The colour of lines and of the paper under them, taken when the picture is drawn.
QColor Ink()
{
    return DarkPalette() ? QGuiApplication::palette().color(QPalette::WindowText) : kDarkInk;
}
QColor Paper()
{
    return DarkPalette() ? QGuiApplication::palette().color(QPalette::Base) : kLightPaper;
}

// Sets the pen and leaves the brush as it was, so a closed shape needs its own setBrush(). The
// width is in grid units and grows with the picture: 1 becomes 2 pixels at size 32. Round caps
// reach half the width past both ends of a line.
void Pen(QPainter& p, const QColor& c, qreal w = 1)
{
    p.setPen(QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}

// Leaves the ink pen and the paper brush set. Whatever is drawn on the sheet afterwards has to
// choose its own colours, or a closed shape comes out in paper colour.
void Page(QPainter& p)
{
    Pen(p, Ink());
    p.setBrush(Paper());
    QPainterPath path;
    path.moveTo(3, 1.5);
    path.lineTo(10, 1.5);
    path.lineTo(13, 4.5);
    path.lineTo(13, 14.5);
    path.lineTo(3, 14.5);
    path.closeSubpath();
    p.drawPath(path);
}

// The head reaches 1.5 units past the end point, so callers stop short of where the tip should be.
// From (8, 10) to (8, 3.5) the direction u is (0, -1) and n is (1, 0): the tip is at (8, 2) and
// the base corners at (11, 6) and (5, 6).
void Arrow(QPainter& p, QPointF from, QPointF to, const QColor& c)
{
    Pen(p, c, 2);
    p.drawLine(from, to);
    const QPointF d = to - from;
    // The floor of 0.1 keeps the division below defined when both points are the same; u is then
    // (0, 0) and the head shrinks to nothing.
    const qreal len = std::max(0.1, std::hypot(d.x(), d.y()));
    const QPointF u(d.x() / len, d.y() / len);
    const QPointF n(-u.y(), u.x());
    QPainterPath head;
    head.moveTo(to + u * 1.5);
    head.lineTo(to - u * 2.5 + n * 3);
    head.lineTo(to - u * 2.5 - n * 3);
    head.closeSubpath();
    // The head is filled without an outline, since the 2-unit pen would make it a unit larger all
    // round. The pen stays off on return, so a caller that draws lines after an arrow must call
    // Pen() again.
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPath(head);
}

// The line at x = 2 crosses the left lead of Contact(), which begins at x = 1, so the two drawn
// together join up.
void Rails(QPainter& p)
{
    Pen(p, Ink(), 1.5);
    p.drawLine(QPointF(2, 1), QPointF(2, 15));
}

// Most callers pass half-unit edges: a 1-unit outline centred on 1.5 covers 1 to 2, which falls on
// whole pixels at size 16. The inside of the frame therefore begins half a unit within the
// rectangle.
void Box(QPainter& p, QRectF r, const QColor& fill)
{
    Pen(p, Ink());
    p.setBrush(fill);
    p.drawRect(r);
}

// The gap between x = 5.5 and x = 10.5 is left open and nothing is filled, so what lies beneath
// shows through. Callers that colour a lead rely on these coordinates.
void Contact(QPainter& p)
{
    Pen(p, Ink(), 1.5);
    p.drawLine(QPointF(1, 8), QPointF(5.5, 8));
    p.drawLine(QPointF(5.5, 4), QPointF(5.5, 12));
    p.drawLine(QPointF(10.5, 4), QPointF(10.5, 12));
    p.drawLine(QPointF(10.5, 8), QPointF(15, 8));
}

// A small four-pointed spark in the upper right corner: the mark of a wizard.
void Spark(QPainter& p)
{
    // The star reaches 3 units from its centre at (12.5, 3.5) and has no outline. The drawings
    // that use it call it last, so that it lies over their own shapes; it leaves the pen switched
    // off.
    p.setPen(Qt::NoPen);
    p.setBrush(kAmber);
    QPainterPath star;
    star.moveTo(12.5, 0.5);
    star.lineTo(13.4, 2.6);
    star.lineTo(15.5, 3.5);
    star.lineTo(13.4, 4.4);
    star.lineTo(12.5, 6.5);
    star.lineTo(11.6, 4.4);
    star.lineTo(9.5, 3.5);
    star.lineTo(11.6, 2.6);
    star.closeSubpath();
    p.drawPath(star);
}

// A table of rows and columns, its first row in the header colour.
void Table(QPainter& p, const QColor& header)
{
    Box(p, QRectF(1.5, 2.5, 13, 11), Paper());
    // The header fill starts at (2, 3), half a unit inside the frame, to leave the outline whole.
    // The lines come after it, so the one at 5.5 lies on the lower edge of the colour.
    p.fillRect(QRectF(2, 3, 12, 2.5), header);
    Pen(p, Ink());
    for (qreal y : {5.5, 8.5, 11.0})
        p.drawLine(QPointF(1.5, y), QPointF(14.5, y));
    p.drawLine(QPointF(6.5, 2.5), QPointF(6.5, 13.5));
}

// A controller: a grey case with its status lights.
void Controller(QPainter& p, QRectF r)
{
    // The lights are placed from the corner of the case and reach 6.5 units to the right and 3.5
    // down, so a narrower or lower case would not hold them. The grey is the same on light and
    // dark palettes. The pen is off on return.
    Box(p, r, QColor(170, 175, 185));
    p.setPen(Qt::NoPen);
    p.setBrush(kGreen);
    p.drawEllipse(QRectF(r.left() + 1.5, r.top() + 1.5, 2, 2));
    p.setBrush(kAmber);
    p.drawEllipse(QRectF(r.left() + 4.5, r.top() + 1.5, 2, 2));
}

// The map is built at the first call and lives as long as the program, so references and iterators
// into it stay valid. The drawings capture nothing and ask for Ink() and Paper() when they run,
// which is why a map built once still follows the palette.
const std::map<UINT, Drawing>& Drawings()
{
    // Keys must differ, also between the named ids and the plain numbers: of two entries with the
    // same id only one would be kept, without any message.
    static const std::map<UINT, Drawing> drawings = {
        {ID_PD_PLC_RUN,
         [](QPainter& p)
         {
             Pen(p, Ink());
             p.setBrush(kGreen);
             QPainterPath t;
             t.moveTo(4, 2);
             t.lineTo(14, 8);
             t.lineTo(4, 14);
             t.closeSubpath();
             p.drawPath(t);
         }},
        {ID_PD_PLC_STOP, [](QPainter& p) { Box(p, QRectF(3, 3, 10, 10), kRed); }},
        {ID_PD_DEBUG_PROGRAM_STATUS,
         [](QPainter& p)
         {
             Rails(p);
             Contact(p);
             // Drawn after the contact, because the 3-unit blue stroke has to cover the 1.5-unit
             // lead from the rail to the contact.
             Pen(p, kBlue, 3);
             p.drawLine(QPointF(2, 8), QPointF(5.5, 8));
         }},
        {ID_PD_DEBUG_PAUSE_BUTTON,
         [](QPainter& p)
         {
             Box(p, QRectF(3.5, 2.5, 3, 11), kAmber);
             Box(p, QRectF(9.5, 2.5, 3, 11), kAmber);
         }},
        {ID_PD_DEBUG_CHART_STATUS,
         [](QPainter& p)
         {
             Box(p, QRectF(1.5, 2.5, 13, 11), Paper());
             Pen(p, Ink());
             for (qreal y : {6.5, 10.0})
                 p.drawLine(QPointF(1.5, y), QPointF(14.5, y));
             p.drawLine(QPointF(7.5, 2.5), QPointF(7.5, 13.5));
             // The filled cell lies between strokes centred on x = 7.5 and 14.5 and on y = 6.5 and
             // 10. Half a unit off each side leaves 8 to 14 by 7 to 9.5, so the grid lines stay
             // visible.
             p.fillRect(QRectF(8, 7, 6, 2.5), kBlue);
         }},
        {ID_PD_DEBUG_SINGLE_READ,
         [](QPainter& p)
         {
             Box(p, QRectF(1.5, 2.5, 13, 11), Paper());
             Pen(p, kBlue, 2);
             // The figure 1 is made of two lines instead of text, so it does not depend on a font.
             p.drawLine(QPointF(8, 5), QPointF(8, 11.5));
             p.drawLine(QPointF(6, 6.5), QPointF(8, 5));
         }},
        {ID_PD_DEBUG_STATUS_OPERAND_MODE,
         [](QPainter& p)
         {
             Pen(p, Ink());
             p.setBrush(Paper());
             p.drawEllipse(QRectF(1.5, 4.5, 13, 7));
             p.setBrush(kBlue);
             p.drawEllipse(QRectF(5.5, 5.5, 5, 5));
         }},
        {ID_PD_DEBUG_RUN_MODE_EDIT,
         [](QPainter& p)
         {
             p.setBrush(kGreen);
             Pen(p, Ink());
             p.drawEllipse(QRectF(1.5, 1.5, 6, 6));
             Pen(p, Ink(), 1);
             p.setBrush(kAmber);
             QPainterPath pencil;
             pencil.moveTo(13, 5);
             pencil.lineTo(15, 7);
             pencil.lineTo(7, 15);
             pencil.lineTo(4.5, 15.5);
             pencil.lineTo(5, 13);
             pencil.closeSubpath();
             p.drawPath(pencil);
         }},
        {ID_PD_INSERT_SUBROUTINE,
         [](QPainter& p)
         {
             Page(p);
             Arrow(p, QPointF(5, 6), QPointF(10.5, 6), kBlue);
             // Arrow() has switched the pen off; without this call the two lines of text would not
             // appear.
             Pen(p, Ink());
             p.drawLine(QPointF(5, 10.5), QPointF(11, 10.5));
             p.drawLine(QPointF(5, 12.5), QPointF(9, 12.5));
         }},
        {ID_PD_INSERT_INTERRUPT,
         [](QPainter& p)
         {
             Page(p);
             Pen(p, Ink());
             p.setBrush(kAmber);
             QPainterPath bolt;
             bolt.moveTo(9.5, 3);
             bolt.lineTo(5, 9);
             bolt.lineTo(8, 9);
             bolt.lineTo(6.5, 13.5);
             bolt.lineTo(11.5, 7);
             bolt.lineTo(8.5, 7);
             bolt.closeSubpath();
             p.drawPath(bolt);
         }},
        {ID_PD_UPLOAD,
         [](QPainter& p)
         {
             Box(p, QRectF(1.5, 10.5, 13, 4), QColor(170, 175, 185));
             Arrow(p, QPointF(8, 10), QPointF(8, 3.5), kBlue);
         }},
        {ID_PD_DOWNLOAD,
         [](QPainter& p)
         {
             Box(p, QRectF(1.5, 10.5, 13, 4), QColor(170, 175, 185));
             // The tip ends at y = 9, clear of the case, whose outline begins at 10. The upload
             // picture has the same case, with the arrow pointing away from it.
             Arrow(p, QPointF(8, 1), QPointF(8, 7.5), kGreen);
         }},
        {ID_PD_FIND,
         [](QPainter& p)
         {
             Pen(p, Ink(), 1.5);
             p.setBrush(QColor(200, 225, 250));
             p.drawEllipse(QRectF(2, 2, 8, 8));
             Pen(p, Ink(), 2.5);
             // The rim of the lens, centre (6, 6) and radius 4, crosses the diagonal at about 8.8.
             // The round cap of the handle reaches back there from 9.5, so no gap shows.
             p.drawLine(QPointF(9.5, 9.5), QPointF(14, 14));
         }},
        {ID_PD_TOOLS_OPTIONS,
         [](QPainter& p)
         {
             Pen(p, Ink(), 2.5);
             for (int i = 0; i < 8; ++i)
             {
                 // Eight teeth stand 45 degrees apart, from radius 4 to 6.5. For i = 2 the angle
                 // is 90 degrees and, with y running down, the tooth goes from (8, 12) to (8,
                 // 14.5). The disc of radius 4.5 is drawn afterwards to hide the inner ends.
                 const qreal a = i * 3.14159265 / 4;
                 p.drawLine(QPointF(8 + 4 * std::cos(a), 8 + 4 * std::sin(a)),
                            QPointF(8 + 6.5 * std::cos(a), 8 + 6.5 * std::sin(a)));
             }
             Pen(p, Ink());
             p.setBrush(QColor(170, 175, 185));
             p.drawEllipse(QRectF(3.5, 3.5, 9, 9));
             // The hole is painted in paper colour, not cut out, so the toolbar's own background
             // does not show in it.
             p.setBrush(Paper());
             p.drawEllipse(QRectF(6, 6, 4, 4));
         }},
        // The instruction bar: lines of a network, the instruction kinds, and the toggles.
        {33214, [](QPainter& p) { Contact(p); }},
        {33215,
         [](QPainter& p)
         {
             Pen(p, Ink(), 1.5);
             p.drawLine(QPointF(1, 8), QPointF(4.5, 8));
             // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock.
             // This arc runs from 100 to 260 degrees and bulges left to x = 4.5, where the lead
             // ends; the next runs from -80 to 80 and meets the right lead at 11.5.
             p.drawArc(QRectF(4.5, 3.5, 5, 9), 100 * 16, 160 * 16);
             p.drawArc(QRectF(6.5, 3.5, 5, 9), -80 * 16, 160 * 16);
             p.drawLine(QPointF(11.5, 8), QPointF(15, 8));
         }},
        {33216,
         [](QPainter& p)
         {
             Pen(p, Ink(), 1.5);
             p.drawLine(QPointF(2, 3), QPointF(9, 3));
             Arrow(p, QPointF(9, 3), QPointF(9, 12), kBlue);
         }},
        {33217,
         [](QPainter& p)
         {
             Pen(p, Ink(), 1.5);
             p.drawLine(QPointF(2, 13), QPointF(9, 13));
             Arrow(p, QPointF(9, 13), QPointF(9, 4), kBlue);
         }},
        {33218,
         [](QPainter& p)
         {
             Box(p, QRectF(4.5, 2.5, 7, 11), Paper());
             Pen(p, Ink(), 1.5);
             p.drawLine(QPointF(1, 6), QPointF(4.5, 6));
             p.drawLine(QPointF(11.5, 6), QPointF(15, 6));
         }},
        {33286, [](QPainter& p) { Arrow(p, QPointF(2, 8), QPointF(12, 8), kBlue); }},
        {33287, [](QPainter& p) { Arrow(p, QPointF(14, 8), QPointF(4, 8), kBlue); }},
        {33291, [](QPainter& p) { Arrow(p, QPointF(8, 14), QPointF(8, 4), kBlue); }},
        {33292, [](QPainter& p) { Arrow(p, QPointF(8, 2), QPointF(8, 12), kBlue); }},
        {33288,
         [](QPainter& p)
         {
             Box(p, QRectF(1.5, 2.5, 8, 11), Paper());
             Pen(p, Ink());
             p.setBrush(Paper());
             p.drawEllipse(QRectF(9.5, 5.5, 5, 5));
         }},
        {33289,
         [](QPainter& p)
         {
             Pen(p, Ink(), 1.5);
             p.drawLine(QPointF(1, 8), QPointF(15, 8));
             Pen(p, kRed, 2);
             p.drawLine(QPointF(8, 3), QPointF(8, 13));
         }},
        // The navigation bar: the editors, the project's blocks, the links and the wizards.
        {ID_PD_VIEW_PROGRAM_EDITOR,
         [](QPainter& p)
         {
             Rails(p);
             Contact(p);
             Pen(p, kBlue, 1.5);
             // From the top, 180 degrees anticlockwise: the left half of the ellipse, with its
             // outermost point at x = 12.
             p.drawArc(QRectF(12, 5, 3, 6), 90 * 16, 180 * 16);
         }},
        {ID_PD_VIEW_SYMBOL_TABLE, [](QPainter& p) { Table(p, kAmber); }},
        {ID_PD_VIEW_STATUS_CHART,
         [](QPainter& p)
         {
             Table(p, kBlue);
             // Has to follow Table(), which paints the whole area with paper. The bar fills the
             // right-hand cell between the lines at 8.5 and 11, less half a stroke on each side.
             p.fillRect(QRectF(7, 9, 7, 1.5), kGreen);
         }},
        {ID_PD_VIEW_DATA_BLOCK,
         [](QPainter& p)
         {
             Page(p);
             Pen(p, kBlue, 1.5);
             for (qreal y : {5.0, 8.0, 11.0})
             {
                 p.drawLine(QPointF(5, y), QPointF(7, y));
                 p.drawLine(QPointF(8.5, y), QPointF(11, y));
             }
         }},
        {ID_PD_VIEW_SYSTEM_BLOCK,
         [](QPainter& p)
         {
             Controller(p, QRectF(1.5, 3.5, 13, 9));
             // Controller() leaves the pen off, so it is set again for the terminal lines.
             Pen(p, Ink());
             for (qreal x : {4.0, 6.5, 9.0, 11.5})
                 p.drawLine(QPointF(x, 8.5), QPointF(x, 11));
         }},
        {ID_PD_VIEW_CROSS_REFERENCE,
         [](QPainter& p)
         {
             Box(p, QRectF(1.5, 1.5, 7, 9), Paper());
             Box(p, QRectF(7.5, 5.5, 7, 9), Paper());
             // The tips touch the frames: this one ends at 6 + 1.5 = 7.5, the left edge of the
             // second block, and the next at 10 - 1.5 = 8.5, the right edge of the first.
             Arrow(p, QPointF(3.5, 13), QPointF(6, 13), kBlue);
             Arrow(p, QPointF(12.5, 3), QPointF(10, 3), kBlue);
         }},
        {33159,
         [](QPainter& p)
         {
             Controller(p, QRectF(0.5, 8.5, 7, 6));
             Box(p, QRectF(8.5, 1.5, 7, 5), Paper());
             Pen(p, kBlue, 1.5);
             // The link starts on the top edge of the case at y = 8.5 and ends on the left edge of
             // the box at x = 8.5. Moving either shape means moving these points too.
             p.drawLine(QPointF(4, 8.5), QPointF(4, 4));
             p.drawLine(QPointF(4, 4), QPointF(8.5, 4));
         }},
        {33374,
         [](QPainter& p)
         {
             Box(p, QRectF(1.5, 1.5, 9, 7), Paper());
             Pen(p, Ink());
             p.drawLine(QPointF(4, 11), QPointF(8, 11));
             p.drawLine(QPointF(6, 8.5), QPointF(6, 11));
             Pen(p, kBlue, 1.5);
             p.drawLine(QPointF(10.5, 5), QPointF(13, 5));
             p.drawLine(QPointF(13, 5), QPointF(13, 12));
             Box(p, QRectF(11, 12, 4, 3), kBlue);
         }},
        {33143,
         [](QPainter& p)
         {
             Box(p, QRectF(1.5, 6.5, 9, 8), Paper());
             Pen(p, Ink());
             p.drawLine(QPointF(3.5, 10.5), QPointF(8.5, 10.5));
             Pen(p, Ink(), 1.5);
             p.drawLine(QPointF(7, 8), QPointF(12, 3));
             Spark(p);
         }},
        {33144,
         [](QPainter& p)
         {
             Box(p, QRectF(1.5, 4.5, 12, 9), QColor(170, 175, 185));
             p.fillRect(QRectF(3, 6, 9, 4.5), QColor(150, 200, 120));
             // The display has fixed colours, so its text has a fixed dark green as well; Ink()
             // would turn light on a dark palette and fade into the green.
             Pen(p, QColor(30, 60, 30));
             p.drawLine(QPointF(4, 7.5), QPointF(10, 7.5));
             p.drawLine(QPointF(4, 9.2), QPointF(8, 9.2));
             Spark(p);
         }},
        {33357,
         [](QPainter& p)
         {
             Pen(p, Ink(), 1.5);
             p.drawLine(QPointF(1, 13), QPointF(13, 13));
             Box(p, QRectF(4.5, 8.5, 5, 4), kBlue);
             Arrow(p, QPointF(7, 6.5), QPointF(12, 6.5), kGreen);
             Arrow(p, QPointF(7, 6.5), QPointF(2, 6.5), kGreen);
             Spark(p);
         }},
        {33358,
         [](QPainter& p)
         {
             Box(p, QRectF(1.5, 2.5, 13, 11), Paper());
             Pen(p, Ink());
             for (qreal x : {4.5, 8.0, 11.5})
                 p.drawLine(QPointF(x, 4.5), QPointF(x, 11.5));
             // Each 2-unit knob is centred on its slider line: 3.5 + 1 = 4.5, 7 + 1 = 8 and 10.5 +
             // 1 = 11.5. An outline would make the knobs larger.
             p.setPen(Qt::NoPen);
             p.setBrush(kBlue);
             p.drawRect(QRectF(3.5, 8, 2, 2));
             p.drawRect(QRectF(7, 5, 2, 2));
             p.drawRect(QRectF(10.5, 9, 2, 2));
         }},
        {33359,
         [](QPainter& p)
         {
             Controller(p, QRectF(1.5, 8.5, 11, 6));
             Pen(p, kBlue, 1.2);
             // Both arcs have their centre at (6, 5), with radii 3 and 5, and are symmetrical
             // about the top: 30 to 150 degrees and 40 to 140.
             p.drawArc(QRectF(3, 2, 6, 6), 30 * 16, 120 * 16);
             p.drawArc(QRectF(1, 0, 10, 10), 40 * 16, 100 * 16);
             Spark(p);
         }},
        {40002,
         [](QPainter& p)
         {
             Pen(p, Ink(), 1.5);
             p.drawLine(QPointF(1, 9), QPointF(15, 9));
             for (qreal x : {3.0, 8.0, 13.0})
                 p.drawLine(QPointF(x, 9), QPointF(x, 12));
             // These are left edges: with a width of 3, the boxes are centred on 3, 8 and 13, the
             // stubs drawn above. The two lists have to change together.
             for (qreal x : {1.5, 6.5, 11.5})
                 Box(p, QRectF(x, 12, 3, 2.5), kBlue);
             Spark(p);
         }},
        {40144,
         [](QPainter& p)
         {
             Pen(p, kAmber, 2);
             p.drawLine(QPointF(1, 5), QPointF(11, 5));
             Pen(p, Ink());
             for (qreal x : {2.5, 6.5, 10.5})
                 p.drawLine(QPointF(x, 5), QPointF(x, 10));
             for (qreal x : {1.0, 5.0, 9.0})
                 Box(p, QRectF(x + 0.5, 10.5, 3, 3), Paper());
             Spark(p);
         }},
        {40159,
         [](QPainter& p)
         {
             Pen(p, kBlue, 1.2);
             // The painter comes from outside and may carry a brush, which would fill the ellipses
             // and hide the lines drawn before.
             p.setBrush(Qt::NoBrush);
             p.drawEllipse(QRectF(1.5, 3.5, 11, 11));
             p.drawEllipse(QRectF(4.5, 3.5, 5, 11));
             p.drawLine(QPointF(1.5, 9), QPointF(12.5, 9));
             Spark(p);
         }},
        {40184,
         [](QPainter& p)
         {
             Box(p, QRectF(1.5, 3.5, 10, 11), Paper());
             Pen(p, Ink());
             for (qreal y : {6.5, 9.0, 11.5})
                 p.drawLine(QPointF(5.5, y), QPointF(10, y));
             Pen(p, kGreen, 1.5);
             for (qreal y : {6.5, 9.0, 11.5})
                 p.drawLine(QPointF(3, y), QPointF(4.5, y));
             Spark(p);
         }},
        {40185,
         [](QPainter& p)
         {
             Pen(p, Ink(), 1.2);
             p.drawLine(QPointF(1.5, 2.5), QPointF(1.5, 14.5));
             p.drawLine(QPointF(1.5, 14.5), QPointF(12, 14.5));
             Pen(p, kBlue, 1.5);
             QPainterPath line;
             line.moveTo(2.5, 12);
             line.lineTo(5, 8);
             line.lineTo(7.5, 10);
             line.lineTo(11, 5);
             // Qt fills even an open path, as if its ends were joined, so the brush has to be off
             // for a plain curve.
             p.setBrush(Qt::NoBrush);
             p.drawPath(line);
             Spark(p);
         }},
        {40188,
         [](QPainter& p)
         {
             Pen(p, Ink(), 1.2);
             p.drawLine(QPointF(1.5, 2.5), QPointF(1.5, 14.5));
             p.drawLine(QPointF(1.5, 14.5), QPointF(15, 14.5));
             Pen(p, kRed, 1);
             p.drawLine(QPointF(2, 6), QPointF(15, 6));
             Pen(p, kGreen, 1.5);
             QPainterPath step;
             step.moveTo(2, 14);
             // The curve leaves (2, 14) steeply, is at about (7, 5.9) halfway, and ends on the red
             // line at (15, 6).
             step.cubicTo(5, 0, 8, 9, 15, 6);
             p.setBrush(Qt::NoBrush);
             p.drawPath(step);
         }},
    };
    return drawings;
}

// Draws on the 16-unit grid at whatever size the view asks for.
class DrawnEngine final : public QIconEngine
{
public:
    explicit DrawnEngine(Drawing drawing) : m_drawing(std::move(drawing)) {}
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override
    {
        // The painter belongs to the caller, and the drawings change its pen, brush and font
        // freely; restore() undoes that together with the scaling and the opacity.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const int side = std::min(rect.width(), rect.height());
        // The square is centred in the rectangle: for 40 by 24 the side is 24, the shift 8 and the
        // scale 1.5, so the grid covers x from 8 to 32. Shifting has to come before scaling, or
        // the shift would be scaled too. Dividing by 2.0 keeps half pixels.
        painter->translate(rect.x() + (rect.width() - side) / 2.0, rect.y() + (rect.height() - side) / 2.0);
        painter->scale(side / 16.0, side / 16.0);
        // Disabled is the one mode that looks different; active and selected icons, and both on
        // and off states, get the normal picture.
        if (mode == QIcon::Disabled)
            painter->setOpacity(0.4);
        m_drawing(*painter);
        painter->restore();
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pixmap(size);
        // A new pixmap has undefined contents, so it is cleared before paint() draws on it; the
        // parts no drawing covers stay transparent.
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        paint(&p, QRect(QPoint(0, 0), size), mode, state);
        return pixmap;
    }
    // Any size can be drawn exactly, so the answer is the size asked for and not the nearest of
    // availableSizes().
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }
    // The caller owns the new engine, which holds its own copy of the drawing.
    QIconEngine* clone() const override { return new DrawnEngine(m_drawing); }
    // The key names the kind of engine, not the picture: icons of different commands return the
    // same one.
    QString key() const override { return QStringLiteral("PdDrawn"); }
    bool isNull() override { return false; }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return {{16, 16}, {24, 24}, {32, 32}}; }

private:
    // Must not be empty, as calling an empty std::function throws while painting. PdCommandIcon()
    // passes either an entry of the map or a badge.
    Drawing m_drawing;
};

// A badge: a rounded square of the command's own hue with the first letters of its name.
Drawing Badge(UINT nID, const CString& name)
{
    // "&Program Block Export" gives "PB": the ampersand goes, and the third word finds two letters
    // already there. A word that begins with a punctuation mark is passed over, and an empty name
    // leaves the square blank.
    QString letters;
    // Skipping empty parts guarantees that each word has a first character, also after double
    // spaces.
    for (const QString& word :
         QString::fromUtf8(name.GetString()).remove(QLatin1Char('&')).split(QLatin1Char(' '), Qt::SkipEmptyParts))
        if (letters.size() < 2 && word.at(0).isLetterOrNumber())
            letters += word.at(0).toUpper();
    // The hue depends on the id alone, so a command keeps its colour: 33174 gives 18 and 33175
    // gives 65. As 47 and 360 share no factor, 360 ids in a row all get different hues.
    const QColor fill = QColor::fromHsv(static_cast<int>((nID * 47u) % 360u), 110, 200);
    // Captured by value, because the drawing runs long after Badge() has returned.
    return [letters, fill](QPainter& p)
    {
        Pen(p, Ink());
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 3, 3);
        QFont font = p.font();
        // The font size is in grid units and is scaled with the rest: 7 becomes 14 pixels at size
        // 32. Two letters get the smaller size to fit the width of the square.
        font.setPixelSize(letters.size() > 1 ? 7 : 9);
        font.setBold(true);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QRectF(1.5, 1.5, 13, 13), Qt::AlignCenter, letters);
    };
}

} // namespace

// False means that PdCommandIcon() would make a badge for this id; nothing is drawn to find out.
bool PdHasOwnCommandPicture(UINT nID)
{
    return Drawings().count(nID) != 0;
}

QIcon PdCommandIcon(UINT nID, const CString& name)
{
    auto it = Drawings().find(nID);
    // QIcon takes ownership of the engine, and the engine gets a copy of the drawing. The name
    // matters only for an id without a drawing of its own.
    return QIcon(new DrawnEngine(it != Drawings().end() ? it->second : Badge(nID, name)));
}
