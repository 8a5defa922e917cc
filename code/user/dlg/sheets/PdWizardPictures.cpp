// The wizards' header pictures: a recipe card, a data log's sheet with its curve, a text
// display with its keys and the Internet module before its globe. Each has a dark outline, so
// that it reads on the white header in any palette.
#include <Sheets/PdWizardPictures.h>

#include <ui/ZelPictureSource.h>

#include <QPainter>
#include <QPainterPath>

namespace
{

constexpr UINT kRecipe = 738;
constexpr UINT kDataLog = 739;
constexpr UINT kTextDisplay = 740;
constexpr UINT kInternet = 3808;

const QColor kOutline(40, 40, 48);

void Card(QPainter& p, const QColor& fill)
{
    p.setPen(QPen(kOutline, 1.5));
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(6, 4, 36, 40), 3, 3);
}

void Recipe(QPainter& p)
{
    Card(p, QColor(255, 248, 225));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(214, 120, 40));
    p.drawRect(QRectF(7, 5, 34.5, 8));
    // The data sets: rows of values, the first one chosen.
    for (int row = 0; row < 4; ++row)
    {
        const qreal y = 17 + 6.5 * row;
        p.setBrush(row == 0 ? QColor(90, 160, 90) : QColor(200, 200, 205));
        p.drawEllipse(QRectF(10, y, 4, 4));
        p.setPen(QPen(QColor(110, 90, 70), 1.5));
        p.drawLine(QPointF(17, y + 2), QPointF(37 - 4 * (row % 2), y + 2));
        p.setPen(Qt::NoPen);
    }
}

void DataLog(QPainter& p)
{
    Card(p, Qt::white);
    p.setPen(QPen(QColor(190, 200, 215), 1));
    for (int i = 1; i < 5; ++i)
        p.drawLine(QPointF(8, 4 + 8 * i), QPointF(40, 4 + 8 * i));
    QPainterPath curve;
    curve.moveTo(9, 34);
    curve.cubicTo(16, 10, 22, 38, 29, 20);
    curve.cubicTo(33, 12, 36, 16, 39, 12);
    p.setPen(QPen(QColor(30, 110, 200), 2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(curve);
    // The records: time marks along the foot.
    p.setPen(QPen(kOutline, 1));
    for (int i = 0; i < 6; ++i)
        p.drawLine(QPointF(10 + 5.6 * i, 38), QPointF(10 + 5.6 * i, 41));
}

void TextDisplay(QPainter& p)
{
    p.setPen(QPen(kOutline, 1.5));
    p.setBrush(QColor(170, 175, 185));
    p.drawRoundedRect(QRectF(3, 8, 42, 32), 3, 3);
    p.setBrush(QColor(190, 230, 160));
    p.drawRect(QRectF(7, 12, 34, 12));
    p.setPen(QPen(QColor(40, 70, 30), 1.5));
    p.drawLine(QPointF(10, 16), QPointF(34, 16));
    p.drawLine(QPointF(10, 20), QPointF(27, 20));
    p.setPen(QPen(kOutline, 1));
    const QColor keys[] = {QColor(220, 60, 60), QColor(240, 240, 240), QColor(240, 240, 240), QColor(60, 170, 70)};
    for (int i = 0; i < 4; ++i)
    {
        p.setBrush(keys[i]);
        p.drawRoundedRect(QRectF(7 + 9 * i, 28, 7, 7), 1.5, 1.5);
    }
}

void Internet(QPainter& p)
{
    // The globe behind, the module before it.
    p.setPen(QPen(kOutline, 1.5));
    p.setBrush(QColor(120, 180, 235));
    p.drawEllipse(QRectF(14, 3, 31, 31));
    p.setPen(QPen(QColor(40, 90, 150), 1));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(22, 3, 15, 31));
    p.drawLine(QPointF(14, 18.5), QPointF(45, 18.5));
    p.drawLine(QPointF(17, 10), QPointF(42, 10));
    p.drawLine(QPointF(17, 27), QPointF(42, 27));
    p.setPen(QPen(kOutline, 1.5));
    p.setBrush(QColor(160, 165, 175));
    p.drawRect(QRectF(3, 20, 20, 25));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 180, 60));
    p.drawRect(QRectF(6, 24, 3, 3));
    p.setBrush(QColor(240, 180, 40));
    p.drawRect(QRectF(11, 24, 3, 3));
    p.setBrush(QColor(60, 60, 70));
    p.drawRect(QRectF(7, 35, 12, 6));
}

QPixmap Source(UINT nID, qreal dpr)
{
    return PdDrawWizardPicture(nID, dpr);
}

// Added when the library is loaded, before any window exists.
const bool g_bAdded = (ZelAddPictureSource(&Source), true);

} // namespace

const std::vector<UINT>& PdWizardPictureIds()
{
    static const std::vector<UINT> ids = {kRecipe, kDataLog, kTextDisplay, kInternet};
    return ids;
}

QPixmap PdDrawWizardPicture(UINT nBitmapId, qreal dpr)
{
    void (*paint)(QPainter&) = nullptr;
    switch (nBitmapId)
    {
    case kRecipe:
        paint = &Recipe;
        break;
    case kDataLog:
        paint = &DataLog;
        break;
    case kTextDisplay:
        paint = &TextDisplay;
        break;
    case kInternet:
        paint = &Internet;
        break;
    default:
        return QPixmap();
    }
    (void)g_bAdded;
    QPixmap pixmap(QSize(48, 48) * dpr);
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    paint(painter);
    return pixmap;
}
