// The smaller pictures inside wizard pages: the reference point search as a speed over position
// chart with the switch's active zone and the point found, the FTP operations as the controller
// and its file with the way the data goes, the text display models with their screens and keys,
// and the note mark. Each has a dark outline, so that it reads on a white band or a grey page
// in any palette.
#include <Sheets/PdWizardInsetPictures.h>

#include <ui/ZelPictureSource.h>

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace pdinset
{
namespace
{

constexpr UINT kSearchSameDirections = 468;
constexpr UINT kSearchOppositeDirections = 469;
constexpr UINT kFtpWrite = 3916;
constexpr UINT kFtpDelete = 3917;
constexpr UINT kFtpRead = 3918;
constexpr UINT kDisplayQ3 = 741;
constexpr UINT kDisplayQ3Version3 = 742;
constexpr UINT kDisplayQ3C = 743;
constexpr UINT kDisplayQ1C = 862;
constexpr UINT kDisplayQ5C = 864;
constexpr UINT kNote = 378;

const QColor kOutline(40, 40, 48);
const QColor kBlue(30, 110, 200);
const QColor kRed(200, 50, 40);

// A filled arrowhead whose tip is at the point, pointing along the unit direction.
void Arrowhead(QPainter& p, const QPointF& tip, const QPointF& direction, qreal length, const QColor& colour)
{
    const QPointF back = tip - direction * length;
    const QPointF side(-direction.y() * length * 0.55, direction.x() * length * 0.55);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPolygon(QPolygonF({tip, back + side, back - side}));
}

// The search as the axis's speed over its position: above the line it moves the positive way,
// below it the negative way. The switch's active zone is shaded and its input drawn at the
// foot; the reference point is the red line. Sequence 1 takes the point where the axis leaves
// the active zone at the slow speed: with the approach the seek's way, at the zone's far edge;
// with the approach the other way, the axis turns inside the zone and finds its near edge.
void Search(QPainter& p, bool bSameDirections)
{
    constexpr qreal zoneFrom = 160;
    constexpr qreal zoneTo = 230;
    constexpr qreal zero = 46;
    p.setPen(QPen(kOutline, 1.5));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(0.75, 0.75, 298.5, 102.5), 4, 4);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 232, 170));
    p.drawRect(QRectF(zoneFrom, 6, zoneTo - zoneFrom, 74));
    p.setPen(QPen(QColor(150, 120, 60), 1, Qt::DashLine));
    p.drawLine(QPointF(zoneFrom, 6), QPointF(zoneFrom, 80));
    p.drawLine(QPointF(zoneTo, 6), QPointF(zoneTo, 80));
    // The position axis at standstill, positive to the right.
    p.setPen(QPen(kOutline, 1));
    p.drawLine(QPointF(12, zero), QPointF(284, zero));
    Arrowhead(p, QPointF(290, zero), QPointF(1, 0), 7, kOutline);
    // The switch's input: on inside its active zone.
    QPainterPath input;
    input.moveTo(12, 96);
    input.lineTo(zoneFrom, 96);
    input.lineTo(zoneFrom, 87);
    input.lineTo(zoneTo, 87);
    input.lineTo(zoneTo, 96);
    input.lineTo(286, 96);
    p.setPen(QPen(kOutline, 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawPath(input);
    // Fast to the zone, braked in it, then slow to the point and stopped.
    constexpr qreal fast = 16;
    QPainterPath run;
    run.moveTo(20, zero);
    run.lineTo(40, fast);
    run.lineTo(zoneFrom, fast);
    const qreal point = bSameDirections ? zoneTo : zoneFrom;
    if (bSameDirections)
    {
        run.lineTo(zoneFrom + 16, 34);
        run.lineTo(zoneTo, 34);
        run.lineTo(zoneTo + 6, zero);
    }
    else
    {
        run.lineTo(zoneFrom + 30, zero);
        run.lineTo(zoneFrom + 24, 58);
        run.lineTo(zoneFrom, 58);
        run.lineTo(zoneFrom - 6, zero);
    }
    p.setPen(QPen(kRed, 1.5));
    p.drawLine(QPointF(point, 10), QPointF(point, 80));
    p.setPen(Qt::NoPen);
    p.setBrush(kRed);
    p.drawPolygon(QPolygonF({QPointF(point - 5, 3), QPointF(point + 5, 3), QPointF(point, 11)}));
    p.setPen(QPen(kBlue, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(run);
    Arrowhead(p, QPointF(106, fast), QPointF(1, 0), 9, kBlue);
    if (bSameDirections)
        Arrowhead(p, QPointF(210, 34), QPointF(1, 0), 9, kBlue);
    else
        Arrowhead(p, QPointF(168, 58), QPointF(-1, 0), 9, kBlue);
    // Where the search starts.
    p.setPen(Qt::NoPen);
    p.setBrush(kOutline);
    p.drawEllipse(QPointF(20, zero), 3.5, 3.5);
}

void SearchSame(QPainter& p)
{
    Search(p, true);
}

void SearchOpposite(QPainter& p)
{
    Search(p, false);
}

// The controller: its body, the terminal strips and two status lights.
void Controller(QPainter& p, const QRectF& body)
{
    p.setPen(QPen(kOutline, 1.5));
    p.setBrush(QColor(170, 175, 185));
    p.drawRect(body);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 60, 70));
    p.drawRect(QRectF(body.left() + 3, body.top() + 3, body.width() - 6, 4));
    p.drawRect(QRectF(body.left() + 3, body.bottom() - 7, body.width() - 6, 4));
    p.setBrush(QColor(40, 180, 60));
    p.drawRect(QRectF(body.left() + 5, body.top() + 10, 3, 3));
    p.setBrush(QColor(240, 180, 40));
    p.drawRect(QRectF(body.left() + 10, body.top() + 10, 3, 3));
}

// A file with its corner folded and its lines of data.
void File(QPainter& p, const QRectF& r)
{
    constexpr qreal fold = 7;
    QPainterPath sheet;
    sheet.moveTo(r.topLeft());
    sheet.lineTo(r.right() - fold, r.top());
    sheet.lineTo(r.right(), r.top() + fold);
    sheet.lineTo(r.bottomRight());
    sheet.lineTo(r.bottomLeft());
    sheet.closeSubpath();
    p.setPen(QPen(kOutline, 1.5, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(Qt::white);
    p.drawPath(sheet);
    p.setBrush(QColor(210, 215, 225));
    p.drawPolygon(QPolygonF({QPointF(r.right() - fold, r.top()), QPointF(r.right() - fold, r.top() + fold),
                             QPointF(r.right(), r.top() + fold)}));
    p.setPen(QPen(QColor(120, 140, 170), 1.5));
    for (int i = 0; i < 4; ++i)
    {
        const qreal y = r.top() + 12 + 4.5 * i;
        p.drawLine(QPointF(r.left() + 4, y), QPointF(r.right() - 4 - 3 * (i % 2), y));
    }
}

// The controller below, the file on the server above; the arrow beside the file is the way the
// data goes, a deleted file is crossed out.
void Ftp(QPainter& p, int nWay)
{
    const QRectF file(8, 2, 22, 30);
    File(p, file);
    Controller(p, QRectF(4, 40, 56, 22));
    if (nWay == 0)
    {
        p.setPen(QPen(kRed, 3.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(file.topLeft() + QPointF(-3, 4), file.bottomRight() + QPointF(3, -4));
        p.drawLine(file.bottomLeft() + QPointF(-3, -4), file.topRight() + QPointF(3, 4));
        return;
    }
    const bool up = nWay > 0;
    const qreal tip = up ? 4 : 37;
    const qreal tail = up ? 37 : 4;
    p.setPen(QPen(kBlue, 4, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(46, tail), QPointF(46, tip + (up ? 9 : -9)));
    Arrowhead(p, QPointF(46, tip), QPointF(0, up ? -1 : 1), 11, kBlue);
}

void FtpRead(QPainter& p)
{
    Ftp(p, 1);
}

void FtpWrite(QPainter& p)
{
    Ftp(p, -1);
}

void FtpDelete(QPainter& p)
{
    Ftp(p, 0);
}

// A text display: its body, the screen with its lines of text (from the indent on) and, on a
// model with a custom keypad, the keypad's area framed by a dashed line.
struct DisplayLayout
{
    QRectF body;
    QColor bodyColour;
    QRectF screen;
    int nLines;
    bool bCustomKeypad;
    qreal indent = 6;
};

void Body(QPainter& p, const DisplayLayout& d)
{
    p.setPen(QPen(kOutline, 1.5));
    p.setBrush(d.bodyColour);
    p.drawRoundedRect(d.body, 6, 6);
    p.setBrush(QColor(190, 230, 160));
    p.drawRect(d.screen);
    p.setPen(QPen(QColor(40, 70, 30), 2));
    const qreal step = (d.screen.height() - 6) / d.nLines;
    for (int i = 0; i < d.nLines; ++i)
    {
        const qreal y = d.screen.top() + 3 + step * (i + 0.5);
        const qreal length = (d.screen.width() - 2 * d.indent) * (i % 2 ? 0.62 : 0.85);
        p.drawLine(QPointF(d.screen.left() + d.indent, y), QPointF(d.screen.left() + d.indent + length, y));
    }
    if (d.bCustomKeypad)
    {
        const QRectF keypad(d.body.left() + 8, d.screen.bottom() + 6, d.body.width() - 16,
                            d.body.bottom() - d.screen.bottom() - 12);
        p.setPen(QPen(QColor(70, 80, 100), 1, Qt::DashLine));
        p.setBrush(QColor(225, 230, 240));
        p.drawRect(keypad);
    }
}

void Key(QPainter& p, const QRectF& r, const QColor& fill)
{
    p.setPen(QPen(kOutline, 1));
    p.setBrush(fill);
    p.drawRoundedRect(r, 2, 2);
}

// A key with the arrow of a cursor key on it.
void CursorKey(QPainter& p, const QRectF& r, bool bUp)
{
    Key(p, r, QColor(240, 240, 240));
    const QPointF c = r.center();
    Arrowhead(p, c + QPointF(0, bUp ? -3 : 3), QPointF(0, bUp ? -1 : 1), 6, kOutline);
}

// The fixed keypad of the first models: four function keys over four more, the cursor keys and
// the escape and enter keys.
void FixedKeys(QPainter& p, const QColor& functionKeys)
{
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i < 4; ++i)
            Key(p, QRectF(20 + 19 * i, 60 + 18 * row, 15, 13), row == 0 ? functionKeys : QColor(240, 240, 240));
    CursorKey(p, QRectF(104, 60, 15, 13), true);
    CursorKey(p, QRectF(104, 78, 15, 13), false);
    Key(p, QRectF(125, 60, 15, 13), QColor(220, 60, 60));
    Key(p, QRectF(125, 78, 15, 13), QColor(60, 170, 70));
}

void DisplayQ3(QPainter& p)
{
    Body(p, {QRectF(8, 8, 144, 94), QColor(170, 175, 185), QRectF(20, 18, 120, 32), 2, false});
    FixedKeys(p, QColor(240, 240, 240));
}

void DisplayQ3Version3(QPainter& p)
{
    // The later firmware: the darker case, a menu cursor on the screen and coloured function keys.
    Body(p, {QRectF(8, 8, 144, 94), QColor(100, 106, 120), QRectF(20, 18, 120, 32), 2, false, 14});
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 70, 30));
    p.drawPolygon(QPolygonF({QPointF(25, 21.5), QPointF(31, 25), QPointF(25, 28.5)}));
    FixedKeys(p, QColor(150, 190, 240));
}

// Keys of a custom keypad: rows of keys of their own colours, as the keypad editor lays them out.
void CustomKeys(QPainter& p, const QRectF& area, int nRows, int nColumns)
{
    const QColor colours[] = {QColor(240, 240, 240), QColor(250, 200, 60), QColor(150, 190, 240), QColor(220, 60, 60),
                              QColor(60, 170, 70)};
    const qreal width = area.width() / nColumns;
    const qreal height = area.height() / nRows;
    for (int row = 0; row < nRows; ++row)
        for (int column = 0; column < nColumns; ++column)
            Key(p, QRectF(area.left() + width * column + 2, area.top() + height * row + 2, width - 4, height - 4),
                colours[(row * 3 + column * 2) % 5]);
}

void DisplayQ3C(QPainter& p)
{
    Body(p, {QRectF(8, 8, 144, 94), QColor(190, 195, 205), QRectF(20, 16, 120, 30), 2, true});
    CustomKeys(p, QRectF(18, 54, 124, 40), 2, 5);
}

void DisplayQ1C(QPainter& p)
{
    Body(p, {QRectF(40, 10, 80, 90), QColor(190, 195, 205), QRectF(50, 18, 60, 24), 2, true});
    CustomKeys(p, QRectF(50, 50, 60, 42), 2, 3);
}

void DisplayQ5C(QPainter& p)
{
    Body(p, {QRectF(3, 4, 154, 102), QColor(190, 195, 205), QRectF(14, 12, 132, 44), 4, true});
    CustomKeys(p, QRectF(13, 64, 134, 34), 2, 7);
}

// The mark beside a page's notice: a white "i" in a blue disc, drawn as shapes so that it does
// not depend on a font.
void Note(QPainter& p)
{
    p.setPen(QPen(QColor(20, 60, 100), 1.5));
    p.setBrush(QColor(30, 120, 180));
    p.drawEllipse(QRectF(2, 2, 28, 28));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(16, 9.5), 2.4, 2.4);
    p.drawRoundedRect(QRectF(14, 13.5, 4, 11), 1, 1);
    p.drawRect(QRectF(12, 22.5, 8, 2.5));
    p.drawRect(QRectF(12, 13.5, 4, 2));
}

struct Picture
{
    UINT nID;
    QSize size;
    void (*paint)(QPainter&);
};

const Picture* Find(UINT nID)
{
    constexpr QSize kSearch(300, 104);
    constexpr QSize kFtp(64, 64);
    constexpr QSize kDisplay(160, 110);
    static const Picture pictures[] = {
        {kSearchSameDirections, kSearch, &SearchSame},
        {kSearchOppositeDirections, kSearch, &SearchOpposite},
        {kFtpRead, kFtp, &FtpRead},
        {kFtpWrite, kFtp, &FtpWrite},
        {kFtpDelete, kFtp, &FtpDelete},
        {kDisplayQ3, kDisplay, &DisplayQ3},
        {kDisplayQ3Version3, kDisplay, &DisplayQ3Version3},
        {kDisplayQ3C, kDisplay, &DisplayQ3C},
        {kDisplayQ1C, kDisplay, &DisplayQ1C},
        {kDisplayQ5C, kDisplay, &DisplayQ5C},
        {kNote, QSize(32, 32), &Note},
    };
    for (const Picture& picture : pictures)
        if (picture.nID == nID)
            return &picture;
    return nullptr;
}

QPixmap Source(UINT nID, qreal dpr)
{
    return PdDrawInsetPicture(nID, dpr);
}

// Added when the library is loaded, before any window exists.
const bool g_bAdded = (ZelAddPictureSource(&Source), true);

} // namespace
} // namespace pdinset

const std::vector<UINT>& PdInsetPictureIds()
{
    using namespace pdinset;
    static const std::vector<UINT> ids = {kSearchSameDirections,
                                          kSearchOppositeDirections,
                                          kFtpRead,
                                          kFtpWrite,
                                          kFtpDelete,
                                          kDisplayQ3,
                                          kDisplayQ3Version3,
                                          kDisplayQ3C,
                                          kDisplayQ1C,
                                          kDisplayQ5C,
                                          kNote};
    return ids;
}

QSize PdInsetPictureSize(UINT nBitmapId)
{
    const pdinset::Picture* picture = pdinset::Find(nBitmapId);
    return picture ? picture->size : QSize();
}

QPixmap PdDrawInsetPicture(UINT nBitmapId, qreal dpr)
{
    const pdinset::Picture* picture = pdinset::Find(nBitmapId);
    if (!picture)
        return QPixmap();
    (void)pdinset::g_bAdded;
    QPixmap pixmap(picture->size * dpr);
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    picture->paint(painter);
    return pixmap;
}
