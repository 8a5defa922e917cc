// Cursors and toolbar strips drawn with QPainter on a 32-unit grid.
#include <ui/drawing/ZelCursors.h>

#include <ui/drawing/ZelIcons.h>

#include <QPainter>
#include <QPainterPath>

#include <cstring>

namespace
{

// The arrow every drag cursor starts from, drawn black on white so it shows on any ground.
void DrawCursorArrow(QPainter& p)
{
    // The tip lies at (1, 1), the hot spot the cursors with this arrow pass to QCursor.
    QPainterPath path;
    path.moveTo(1, 1);
    path.lineTo(1, 17);
    path.lineTo(5, 13);
    path.lineTo(8, 20);
    path.lineTo(10, 19);
    path.lineTo(7, 12);
    path.lineTo(12, 12);
    path.closeSubpath();
    p.setPen(QPen(Qt::white, 1));
    p.setBrush(Qt::black);
    p.drawPath(path);
}

// The small box at the arrow's lower right; the plus sign marks a copy and its absence a move.
void DrawCursorBadge(QPainter& p, bool plus)
{
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    // Coordinates on halves centre a pen of width 1 on a pixel row or column.
    p.drawRect(QRectF(14.5, 18.5, 10, 10));
    if (plus)
    {
        p.drawLine(QPointF(17, 23.5), QPointF(22, 23.5));
        p.drawLine(QPointF(19.5, 21), QPointF(19.5, 26));
    }
}

// Drawn once, as two upright bars with arrows to left and right; the other direction is the same
// picture turned.
void DrawCursorSplitBar(QPainter& p, bool sideways)
{
    p.save();
    if (!sideways)
    {
        // Together these map (x, y) to (32 - y, x): the left arrow's tip at (3, 16) lands at (16,
        // 3), pointing up. Without the shift the turned picture would fall at negative x, outside
        // the pixmap.
        p.translate(32, 0);
        p.rotate(90);
    }
    // The wide white lines go first, so the thin black ones keep a light rim on both sides and
    // show on dark ground.
    p.setPen(QPen(Qt::white, 3));
    p.drawLine(QPointF(14, 6), QPointF(14, 26));
    p.drawLine(QPointF(18, 6), QPointF(18, 26));
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(QPointF(14, 6), QPointF(14, 26));
    p.drawLine(QPointF(18, 6), QPointF(18, 26));
    QPainterPath left;
    left.moveTo(3, 16);
    left.lineTo(10, 10);
    left.lineTo(10, 22);
    left.closeSubpath();
    QPainterPath right;
    right.moveTo(29, 16);
    right.lineTo(22, 10);
    right.lineTo(22, 22);
    right.closeSubpath();
    p.setPen(QPen(Qt::white, 1));
    p.setBrush(Qt::black);
    p.drawPath(left);
    p.drawPath(right);
    p.restore();
}

// Runs the callback on a transparent 32 by 32 pixmap, so its coordinates are pixels. Smoothing
// starts off for crisp edges; a callback may turn it on, as the "nodrop" one does.
QPixmap DrawnCursorPixmap(const std::function<void(QPainter&)>& paint)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing, false);
    paint(p);
    return pixmap;
}

using ExtraIconPainter = std::function<void(QPainter&)>;

// Answers the drawing for an exact, case-sensitive name, or an empty function for an unknown one.
// The name must not be null, as strcmp reads it. Drawings use a 16-unit grid that the caller
// scales.
ExtraIconPainter ExtraIconPainterOf(const char* name)
{
    if (std::strcmp(name, "print") == 0)
        return [](QPainter& p)
        {
            p.setPen(QPen(QColor(60, 60, 60), 1));
            p.setBrush(Qt::white);
            p.drawRect(QRectF(4.5, 1.5, 7, 5));
            // Painting order gives the depth: the body starts where the upper sheet ends, at 6.5,
            // and the lower sheet is laid over the body.
            p.setBrush(QColor(170, 170, 170));
            p.drawRect(QRectF(1.5, 6.5, 13, 6));
            p.setBrush(Qt::white);
            p.drawRect(QRectF(4.5, 10.5, 7, 4));
            p.setPen(QPen(QColor(40, 160, 40), 1));
            p.drawPoint(QPointF(12.5, 8.5));
        };
    if (std::strcmp(name, "preview") == 0)
        return [](QPainter& p)
        {
            p.setPen(QPen(QColor(60, 60, 60), 1));
            p.setBrush(Qt::white);
            p.drawRect(QRectF(2.5, 1.5, 9, 12));
            p.setPen(QPen(QColor(30, 80, 160), 1.5));
            p.setBrush(QColor(200, 225, 250));
            p.drawEllipse(QPointF(9.5, 9.5), 3, 3);
            // The handle starts on the lens's rim: radius 3 at 45 degrees is about 2.1 from the
            // centre at 9.5, hence 11.7.
            p.drawLine(QPointF(11.7, 11.7), QPointF(15, 15));
        };
    if (std::strcmp(name, "help") == 0)
        return [](QPainter& p)
        {
            p.setPen(QPen(QColor(30, 80, 160), 1));
            p.setBrush(QColor(60, 120, 210));
            p.drawEllipse(QPointF(8, 8), 6.5, 6.5);
            QFont font;
            font.setBold(true);
            // The size is in grid units too, so the painter's scale enlarges it: a 32-pixel icon
            // gets a 20-pixel character.
            font.setPixelSize(10);
            p.setFont(font);
            p.setPen(Qt::white);
            p.drawText(QRectF(1.5, 1.5, 13, 13), Qt::AlignCenter, QStringLiteral("?"));
        };
    return nullptr;
}

} // namespace

// Chooses the cursor by name and pairs each drawing with its hot spot: the tip at (1, 1) for
// arrows, the centre at (16, 16) for symmetric shapes. A null or unknown name gives the ordinary
// arrow, so callers get a usable cursor.
QCursor ZelDrawnCursor(const char* name)
{
    if (!name)
        return QCursor(Qt::ArrowCursor);
    if (std::strcmp(name, "dragcopy") == 0 || std::strcmp(name, "dragmove") == 0)
    {
        // Index 4 is the first letter after "drag": 'c' in "dragcopy", 'm' in "dragmove".
        const bool copy = name[4] == 'c';
        return QCursor(DrawnCursorPixmap(
                           [copy](QPainter& p)
                           {
                               DrawCursorArrow(p);
                               DrawCursorBadge(p, copy);
                           }),
                       1, 1);
    }
    if (std::strcmp(name, "nodrop") == 0)
        return QCursor(DrawnCursorPixmap(
                           [](QPainter& p)
                           {
                               p.setRenderHint(QPainter::Antialiasing);
                               // White at width 5 under red at width 3 leaves a rim of one unit on
                               // each side.
                               p.setPen(QPen(Qt::white, 5));
                               p.setBrush(Qt::NoBrush);
                               p.drawEllipse(QPointF(16, 16), 10, 10);
                               // The slash ends lie about 9.9 from the centre, just meeting the
                               // ring of radius 10.
                               p.drawLine(QPointF(9, 23), QPointF(23, 9));
                               p.setPen(QPen(QColor(200, 0, 0), 3));
                               p.drawEllipse(QPointF(16, 16), 10, 10);
                               p.drawLine(QPointF(9, 23), QPointF(23, 9));
                           }),
                       16, 16);
    if (std::strcmp(name, "splith") == 0 || std::strcmp(name, "splitv") == 0)
    {
        // Index 5 is the last letter, 'h' or 'v'.
        const bool sideways = name[5] == 'h';
        return QCursor(DrawnCursorPixmap([sideways](QPainter& p) { DrawCursorSplitBar(p, sideways); }), 16, 16);
    }
    if (std::strcmp(name, "help") == 0)
        return QCursor(DrawnCursorPixmap(
                           [](QPainter& p)
                           {
                               DrawCursorArrow(p);
                               p.setPen(QPen(Qt::black, 1));
                               p.setBrush(Qt::white);
                               p.drawEllipse(QRectF(14.5, 14.5, 14, 14));
                               QFont font;
                               font.setBold(true);
                               font.setPixelSize(11);
                               p.setFont(font);
                               p.drawText(QRectF(14.5, 14.5, 14, 14), Qt::AlignCenter, QStringLiteral("?"));
                           }),
                       1, 1);
    return QCursor(Qt::ArrowCursor);
}

QIcon ZelDrawnExtraIcon(const char* name)
{
    if (!name)
        return QIcon();
    const ExtraIconPainter paint = ExtraIconPainterOf(name);
    // The null icon tells the caller that no drawing has this name.
    if (!paint)
        return QIcon();
    QIcon icon;
    for (int size : {16, 24, 32})
    {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        // Maps the 16-unit grid to the pixmap: a factor of 1.5 for 24 pixels and 2 for 32.
        p.scale(size / 16.0, size / 16.0);
        paint(p);
        // Painting ends before the icon takes the pixmap, which shouldn't be shared while a
        // painter is active on it.
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

QPixmap ZelDrawnToolbarStrip(const std::vector<const char*>& names, int size, COLORREF crMask)
{
    // An empty list still gives one cell, as a pixmap of width 0 would be null.
    const int count = std::max<int>(1, static_cast<int>(names.size()));
    QPixmap strip(size * count, size);
    // The ground is the mask colour, which CImageList::Add makes transparent when given the same
    // crMask.
    strip.fill(ZelQColor(crMask));
    QPainter p(&strip);
    for (int i = 0; i < static_cast<int>(names.size()); ++i)
    {
        // The general icons come first, so a name known to both sets takes its drawing from
        // ZelDrawnIcon.
        QIcon icon = ZelDrawnIcon(names[static_cast<std::size_t>(i)]);
        if (icon.isNull())
            icon = ZelDrawnExtraIcon(names[static_cast<std::size_t>(i)]);
        // A name without a drawing keeps its blank cell, so later pictures stay at their index: at
        // size 16 the third is at x = 32 either way.
        if (!icon.isNull())
            p.drawPixmap(i * size, 0, icon.pixmap(size, size));
    }
    return strip;
}
