// Icons drawn with QPainter on a 16-unit grid and scaled for each size.
#include <ui/drawing/ZelIcons.h>

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cstring>
#include <functional>

namespace
{

using Painter = std::function<void(QPainter&)>;

// The sheet several icons are built on, with its upper right corner cut; the two lines at the end
// draw the fold. It leaves its own pen and brush set, so callers choose theirs afterwards.
void Page(QPainter& p, const QColor& fill)
{
    QPainterPath path;
    path.moveTo(3, 1.5);
    path.lineTo(10, 1.5);
    path.lineTo(13, 4.5);
    path.lineTo(13, 14.5);
    path.lineTo(3, 14.5);
    path.closeSubpath();
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.setBrush(fill);
    p.drawPath(path);
    p.drawLine(QPointF(10, 1.5), QPointF(10, 4.5));
    p.drawLine(QPointF(10, 4.5), QPointF(13, 4.5));
}

// dx moves the tick sideways in grid units, which lets two ticks share one page.
void Check(QPainter& p, qreal dx, const QColor& color)
{
    p.setPen(QPen(color, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // A filled path is closed implicitly, so a brush left over from Page would turn the open tick
    // into a solid triangle.
    p.setBrush(Qt::NoBrush);
    QPainterPath path;
    path.moveTo(4 + dx, 9);
    path.lineTo(6.5 + dx, 12);
    path.lineTo(12 + dx, 5);
    p.drawPath(path);
}

// Maps an exact, case-sensitive name to its drawing without painting anything yet; an unknown name
// gives an empty function. The name must not be null, which ZelDrawnIcon checks first.
Painter PainterOf(const char* name)
{
    if (std::strcmp(name, "new") == 0)
        return [](QPainter& p)
        {
            Page(p, Qt::white);
            // The plus sign comes after the page because it overlaps the right edge, which is at x
            // = 13.
            p.setPen(QPen(QColor(230, 170, 0), 1.5));
            p.drawLine(QPointF(11, 9), QPointF(15, 9));
            p.drawLine(QPointF(13, 7), QPointF(13, 11));
        };
    if (std::strcmp(name, "open") == 0)
        return [](QPainter& p)
        {
            p.setPen(QPen(QColor(120, 90, 20), 1));
            p.setBrush(QColor(240, 200, 90));
            p.drawRect(QRectF(1.5, 4.5, 12, 9));
            p.drawRect(QRectF(1.5, 3, 5, 2));
            // The lighter front flap is painted last and covers the lower part of the folder's
            // back, which gives the open look.
            p.setBrush(QColor(250, 225, 130));
            QPainterPath lid;
            lid.moveTo(3.5, 7.5);
            lid.lineTo(15, 7.5);
            lid.lineTo(13.5, 13.5);
            lid.lineTo(1.5, 13.5);
            lid.closeSubpath();
            p.drawPath(lid);
        };
    if (std::strcmp(name, "save") == 0)
        return [](QPainter& p)
        {
            p.setPen(QPen(QColor(30, 40, 80), 1));
            p.setBrush(QColor(60, 90, 170));
            p.drawRect(QRectF(1.5, 1.5, 13, 13));
            // The two panels lie over the filled body, so the body has to be drawn first.
            p.setBrush(Qt::white);
            p.drawRect(QRectF(4, 1.5, 8, 5));
            p.setBrush(QColor(200, 200, 210));
            p.drawRect(QRectF(4, 9.5, 8, 5));
        };
    if (std::strcmp(name, "compile") == 0)
        return [](QPainter& p)
        {
            Page(p, QColor(245, 245, 250));
            Check(p, 0, QColor(20, 140, 40));
        };
    if (std::strcmp(name, "compileall") == 0)
        return [](QPainter& p)
        {
            Page(p, QColor(245, 245, 250));
            // Shifts of -2 and 2 start the ticks at x = 2 and x = 6; the second is painted over
            // the first where they cross.
            Check(p, -2, QColor(20, 140, 40));
            Check(p, 2, QColor(20, 100, 160));
        };
    if (std::strcmp(name, "close") == 0)
        return [](QPainter& p)
        {
            Page(p, Qt::white);
            p.setPen(QPen(QColor(190, 30, 30), 2, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(6, 7), QPointF(11, 12));
            p.drawLine(QPointF(11, 7), QPointF(6, 12));
        };
    if (std::strcmp(name, "output") == 0)
        return [](QPainter& p)
        {
            p.setPen(QPen(QColor(60, 60, 60), 1));
            p.setBrush(Qt::white);
            p.drawRect(QRectF(1.5, 2.5, 13, 11));
            p.setPen(QPen(QColor(90, 90, 90), 1));
            // Four text lines at y = 5, 7, 9 and 11. The remainder y % 4 alternates between 1 and
            // 3, so they end at x = 11.5 and 9.5 in turn, like uneven text.
            for (int y = 5; y <= 11; y += 2)
                p.drawLine(QPointF(3.5, y + 0.5), QPointF(12.5 - (y % 4), y + 0.5));
        };
    if (std::strcmp(name, "about") == 0)
        return [](QPainter& p)
        {
            p.setPen(QPen(QColor(20, 60, 140), 1));
            p.setBrush(QColor(60, 120, 210));
            p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
            // The round cap turns the single point below into a dot two units wide.
            p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
            p.drawPoint(QPointF(8, 4.8));
            p.drawLine(QPointF(8, 7.5), QPointF(8, 11.5));
        };
    if (std::strcmp(name, "program") == 0 || std::strcmp(name, "app") == 0)
        return [](QPainter& p)
        {
            // A ladder rung: two rails, a contact and a coil.
            p.setPen(QPen(QColor(30, 70, 140), 1.5));
            p.drawLine(QPointF(1.5, 1), QPointF(1.5, 15));
            p.drawLine(QPointF(14.5, 1), QPointF(14.5, 15));
            p.drawLine(QPointF(1.5, 8), QPointF(5, 8));
            p.drawLine(QPointF(5, 5), QPointF(5, 11));
            p.drawLine(QPointF(7, 5), QPointF(7, 11));
            p.drawLine(QPointF(7, 8), QPointF(9.5, 8));
            // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three
            // o'clock. Starting at 90 and spanning 180 draws the left half, whose outermost point
            // at x = 9.5 meets the wire.
            p.drawArc(QRectF(9.5, 5.5, 4, 5), 90 * 16, 180 * 16);
            p.drawLine(QPointF(13.5, 8), QPointF(14.5, 8));
        };
    return nullptr;
}

// Runs the drawing once at the given pixel size, so lines are rasterised afresh for each size
// rather than enlarged from a small picture.
QPixmap Render(const Painter& paint, int size)
{
    QPixmap pixmap(size, size);
    // A new pixmap has undefined content; the clear ground keeps the area around the drawing
    // see-through.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // One grid unit becomes size / 16 pixels, so 24 gives 1.5; pen widths grow with it.
    p.scale(size / 16.0, size / 16.0);
    paint(p);
    return pixmap;
}

} // namespace

// Returns a null icon for a null or unknown name, which ZelDrawnToolbarStrip uses as the sign to
// try the extra icons.
QIcon ZelDrawnIcon(const char* name)
{
    if (!name)
        return QIcon();
    const Painter paint = PainterOf(name);
    if (!paint)
        return QIcon();
    QIcon icon;
    // With several sizes stored, QIcon can pick a close match instead of scaling a single one.
    for (int size : {16, 24, 32})
        icon.addPixmap(Render(paint, size));
    return icon;
}
