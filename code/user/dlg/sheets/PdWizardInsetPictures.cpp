// The smaller pictures inside wizard pages: the reference point search sequences as speed over
// position charts with the switch's active zone, the zero pulses and the point found; the FTP
// operations as the controller and its file with the way the data goes, the text display models
// with their screens and keys, and the note mark. Each has a dark outline, so that it reads on a
// white band or a grey page in any palette.
#include <Sheets/PdWizardInsetPictures.h>

#include <ui/drawing/ZelPictureSource.h>

#include "PdPictureParts.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <vector>

namespace pdinset
{
namespace
{

constexpr UINT kNoSearch = 400;
constexpr UINT kSearch1Same = 468;
constexpr UINT kSearch1Opposite = 469;
constexpr UINT kSearch2Same = 410;
constexpr UINT kSearch2Opposite = 413;
constexpr UINT kSearch3Same = 399;
constexpr UINT kSearch3Opposite = 411;
constexpr UINT kSearch4Same = 401;
constexpr UINT kSearch4Opposite = 412;
constexpr UINT kFtpWrite = 3916;
constexpr UINT kFtpDelete = 3917;
constexpr UINT kFtpRead = 3918;
constexpr UINT kDisplayQ3 = 741;
constexpr UINT kDisplayQ3Version3 = 742;
constexpr UINT kDisplayQ3C = 743;
constexpr UINT kDisplayQ1C = 862;
constexpr UINT kDisplayQ5C = 864;
constexpr UINT kNote = 378;

using PdPictureParts::Controller;
using PdPictureParts::kOutline;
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
// below it the negative way. The switch's active zone is shaded and its input drawn at the foot,
// over it the zero pulses for the sequences that count them; the reference point is the red
// line. Sequence 0 searches nothing. Sequence 1 takes the edge where the axis leaves the active
// zone at the slow speed, sequence 2 the edge it reaches from outside the zone; sequences 3 and
// 4 count zero pulses after the edge, inside the zone (3) or once the axis has left it (4). When
// the approach is the seek's way the axis ends its search moving the positive way, else it turns
// and ends it moving the negative way.
constexpr qreal kZoneFrom = 160;
constexpr qreal kZoneTo = 230;
constexpr qreal kStandstill = 46;
constexpr qreal kFast = 16;
constexpr qreal kSlowPositive = 34;
constexpr qreal kSlowNegative = 58;
constexpr qreal kPulseTop = 81;
constexpr qreal kPulseFoot = 87;

// The zero pulses come once a turn, here every 14 points, the first inside the zone 7 points
// after its near edge.
constexpr qreal ZeroPulse(int n)
{
    return kZoneFrom + 7 + 14 * n;
}

struct SearchRun
{
    std::vector<QPointF> path;   // from the start; empty: no search
    std::vector<QPointF> arrows; // heads on the path, the way the axis moves there
    std::vector<qreal> counted;  // zero pulses counted before the reference point
    qreal point = 0;             // the reference point; 0: none
};

SearchRun RunOf(int nSequence, bool bSameDirections)
{
    const QPointF start(20, kStandstill);
    const QPointF fastStart(40, kFast);
    const QPointF atZone(kZoneFrom, kFast);
    const QPointF slowInZone(kZoneFrom + 16, kSlowPositive);
    // Braked in the zone to a stop and turned to the slow speed the negative way.
    const QPointF stopInZone(kZoneFrom + 30, kStandstill);
    const QPointF turnedInZone(kZoneFrom + 24, kSlowNegative);
    const QPointF fastArrow(106, kFast);
    switch (nSequence * 2 + (bSameDirections ? 0 : 1))
    {
    case 2:
        return {{start, fastStart, atZone, slowInZone, {kZoneTo, kSlowPositive}, {kZoneTo + 6, kStandstill}},
                {fastArrow, {210, kSlowPositive}},
                {},
                kZoneTo};
    case 3:
        return {{start,
                 fastStart,
                 atZone,
                 stopInZone,
                 turnedInZone,
                 {kZoneFrom, kSlowNegative},
                 {kZoneFrom - 6, kStandstill}},
                {fastArrow, {168, kSlowNegative}},
                {},
                kZoneFrom};
    case 4:
        // Back out of the zone, turned again and in at the slow speed.
        return {{start,
                 fastStart,
                 atZone,
                 stopInZone,
                 turnedInZone,
                 {120, kSlowNegative},
                 {114, kStandstill},
                 {120, kSlowPositive},
                 {kZoneFrom, kSlowPositive},
                 {kZoneFrom + 6, kStandstill}},
                {fastArrow, {140, kSlowNegative}, {144, kSlowPositive}},
                {},
                kZoneFrom};
    case 5:
        // Through the zone at the slow speed, turned beyond it and in again.
        return {{start,
                 fastStart,
                 atZone,
                 slowInZone,
                 {250, kSlowPositive},
                 {256, kStandstill},
                 {250, kSlowNegative},
                 {kZoneTo, kSlowNegative},
                 {kZoneTo - 6, kStandstill}},
                {fastArrow, {210, kSlowPositive}, {241, kSlowNegative}},
                {},
                kZoneTo};
    case 6:
        return {{start, fastStart, atZone, slowInZone, {ZeroPulse(2), kSlowPositive}, {ZeroPulse(2) + 6, kStandstill}},
                {fastArrow, {190, kSlowPositive}},
                {ZeroPulse(0), ZeroPulse(1)},
                ZeroPulse(2)};
    case 7:
        return {{start,
                 fastStart,
                 atZone,
                 slowInZone,
                 {250, kSlowPositive},
                 {256, kStandstill},
                 {250, kSlowNegative},
                 {ZeroPulse(2), kSlowNegative},
                 {ZeroPulse(2) - 6, kStandstill}},
                {fastArrow, {210, kSlowPositive}, {240, kSlowNegative}},
                {ZeroPulse(4), ZeroPulse(3)},
                ZeroPulse(2)};
    case 8:
        return {{start, fastStart, atZone, slowInZone, {ZeroPulse(7), kSlowPositive}, {ZeroPulse(7) + 6, kStandstill}},
                {fastArrow, {200, kSlowPositive}},
                {ZeroPulse(5), ZeroPulse(6)},
                ZeroPulse(7)};
    case 9:
        return {{start,
                 fastStart,
                 atZone,
                 stopInZone,
                 turnedInZone,
                 {ZeroPulse(-3), kSlowNegative},
                 {ZeroPulse(-3) - 6, kStandstill}},
                {fastArrow, {168, kSlowNegative}},
                {ZeroPulse(-1), ZeroPulse(-2)},
                ZeroPulse(-3)};
    default:
        return {{}, {}, {}, 0};
    }
}

void Search(QPainter& p, int nSequence, bool bSameDirections)
{
    const SearchRun run = RunOf(nSequence, bSameDirections);
    p.setPen(QPen(kOutline, 1.5));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(0.75, 0.75, 298.5, 102.5), 4, 4);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 232, 170));
    p.drawRect(QRectF(kZoneFrom, 6, kZoneTo - kZoneFrom, 74));
    p.setPen(QPen(QColor(150, 120, 60), 1, Qt::DashLine));
    p.drawLine(QPointF(kZoneFrom, 6), QPointF(kZoneFrom, 80));
    p.drawLine(QPointF(kZoneTo, 6), QPointF(kZoneTo, 80));
    // The position axis at standstill, positive to the right.
    p.setPen(QPen(kOutline, 1));
    p.drawLine(QPointF(12, kStandstill), QPointF(284, kStandstill));
    Arrowhead(p, QPointF(290, kStandstill), QPointF(1, 0), 7, kOutline);
    // The switch's input: on inside its active zone.
    QPainterPath input;
    input.moveTo(12, 99);
    input.lineTo(kZoneFrom, 99);
    input.lineTo(kZoneFrom, 91);
    input.lineTo(kZoneTo, 91);
    input.lineTo(kZoneTo, 99);
    input.lineTo(286, 99);
    p.setPen(QPen(kOutline, 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawPath(input);
    // The zero pulses, those counted in blue, the last one the reference point.
    if (nSequence == 3 || nSequence == 4)
    {
        p.setPen(QPen(kOutline, 1));
        p.drawLine(QPointF(12, kPulseFoot), QPointF(286, kPulseFoot));
        for (int n = -10; n <= 8; ++n)
        {
            const qreal x = ZeroPulse(n);
            const bool counted = std::find(run.counted.begin(), run.counted.end(), x) != run.counted.end();
            p.setPen(x == run.point ? QPen(kRed, 2) : counted ? QPen(kBlue, 2) : QPen(kOutline, 1));
            p.drawLine(QPointF(x, kPulseTop), QPointF(x, kPulseFoot));
        }
    }
    if (run.path.empty())
    {
        // No search: the axis stays where it is, the way to the switch struck through.
        p.setPen(QPen(QColor(150, 150, 160), 2.5, Qt::DashLine, Qt::RoundCap));
        p.drawLine(QPointF(30, kFast), QPointF(kZoneFrom - 8, kFast));
        p.setPen(QPen(kRed, 3.5, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(95, 28), 15, 15);
        p.drawLine(QPointF(84.4, 38.6), QPointF(105.6, 17.4));
    }
    else
    {
        p.setPen(QPen(kRed, 1.5));
        p.drawLine(QPointF(run.point, 10), QPointF(run.point, 80));
        p.setPen(Qt::NoPen);
        p.setBrush(kRed);
        p.drawPolygon(QPolygonF({QPointF(run.point - 5, 3), QPointF(run.point + 5, 3), QPointF(run.point, 11)}));
        QPainterPath path;
        path.moveTo(run.path.front());
        for (size_t i = 1; i < run.path.size(); ++i)
            path.lineTo(run.path[i]);
        p.setPen(QPen(kBlue, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
        // Above the line the axis moves the positive way, below it the negative way.
        for (const QPointF& arrow : run.arrows)
            Arrowhead(p, arrow, QPointF(arrow.y() < kStandstill ? 1 : -1, 0), 9, kBlue);
    }
    // Where the search starts.
    p.setPen(Qt::NoPen);
    p.setBrush(kOutline);
    p.drawEllipse(QPointF(20, kStandstill), 3.5, 3.5);
}

template <int Sequence, bool SameDirections> void SearchPicture(QPainter& p)
{
    Search(p, Sequence, SameDirections);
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
        {kNoSearch, kSearch, &SearchPicture<0, true>},
        {kSearch1Same, kSearch, &SearchPicture<1, true>},
        {kSearch1Opposite, kSearch, &SearchPicture<1, false>},
        {kSearch2Same, kSearch, &SearchPicture<2, true>},
        {kSearch2Opposite, kSearch, &SearchPicture<2, false>},
        {kSearch3Same, kSearch, &SearchPicture<3, true>},
        {kSearch3Opposite, kSearch, &SearchPicture<3, false>},
        {kSearch4Same, kSearch, &SearchPicture<4, true>},
        {kSearch4Opposite, kSearch, &SearchPicture<4, false>},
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
    static const std::vector<UINT> ids = {
        kNoSearch,        kSearch1Same,       kSearch1Opposite, kSearch2Same, kSearch2Opposite, kSearch3Same,
        kSearch3Opposite, kSearch4Same,       kSearch4Opposite, kFtpRead,     kFtpWrite,        kFtpDelete,
        kDisplayQ3,       kDisplayQ3Version3, kDisplayQ3C,      kDisplayQ1C,  kDisplayQ5C,      kNote};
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
