// The tree's pictures, drawn with the painter: a shape per kind of node (a folder with the
// emblem of what it holds, a sheet, a table, a chart), in colours that read on a light and a
// dark palette alike (each shape has a dark outline).
#include <Plindora/navigation/PdNodePictures.h>

#include <QPainter>
#include <QPainterPath>

#include <array>
#include <mutex>

namespace
{

const QColor kOutline(40, 40, 48);

struct Range
{
    int first;
    int last;
    PdNodePicture picture;
};

// Node types by the role the tree gives them (their menus and help): see the tree's table.
constexpr Range kRanges[] = {
    {1, 1, PdNodePicture::Project},
    {2, 2, PdNodePicture::News},
    {3, 3, PdNodePicture::Controller},
    {4, 4, PdNodePicture::ProgramFolder},
    {5, 10, PdNodePicture::Unit},
    {11, 11, PdNodePicture::Other},
    {12, 15, PdNodePicture::Unit},
    {16, 16, PdNodePicture::Library},
    {17, 20, PdNodePicture::Unit},
    {21, 21, PdNodePicture::SymbolFolder},
    {22, 25, PdNodePicture::SymbolTable},
    {26, 26, PdNodePicture::Libraries},
    {27, 27, PdNodePicture::SymbolTable},
    {28, 28, PdNodePicture::ChartFolder},
    {29, 29, PdNodePicture::Chart},
    {30, 30, PdNodePicture::Trend},
    {31, 31, PdNodePicture::DataBlockFolder},
    {32, 39, PdNodePicture::DataBlock},
    {40, 40, PdNodePicture::SystemBlock},
    {41, 41, PdNodePicture::SystemPage},
    {42, 42, PdNodePicture::SystemPageOff},
    {43, 43, PdNodePicture::CrossReference},
    {44, 47, PdNodePicture::CrossReferenceView},
    {48, 48, PdNodePicture::Communications},
    {49, 50, PdNodePicture::Link},
    {51, 51, PdNodePicture::Other},
    {87, 87, PdNodePicture::Tools},
    {88, 90, PdNodePicture::Tool},
    {91, 91, PdNodePicture::Instructions},
    {92, 92, PdNodePicture::Favourites},
    {93, 109, PdNodePicture::Category},
    {110, 110, PdNodePicture::Libraries},
    {111, 111, PdNodePicture::CallFolder},
    {112, 113, PdNodePicture::Library},
    {114, 127, PdNodePicture::Instruction},
};

// The wizards' nodes come in threes (folder, configuration, entry), with 67 and 83 entries.
PdNodePicture WizardPicture(int type)
{
    constexpr int folders[] = {52, 55, 58, 61, 64, 68, 71, 74, 77, 80, 84};
    for (int folder : folders)
    {
        if (type == folder)
            return PdNodePicture::WizardFolder;
        if (type == folder + 1)
            return PdNodePicture::WizardConfig;
        if (type == folder + 2)
            return PdNodePicture::WizardEntry;
    }
    return PdNodePicture::WizardEntry; // 67, 83
}

void Folder(QPainter& p, const QColor& fill)
{
    QPainterPath path;
    path.moveTo(1.5, 3.5);
    path.lineTo(6.0, 3.5);
    path.lineTo(7.5, 5.0);
    path.lineTo(14.5, 5.0);
    path.lineTo(14.5, 13.5);
    path.lineTo(1.5, 13.5);
    path.closeSubpath();
    p.setPen(QPen(kOutline, 1));
    p.setBrush(fill);
    p.drawPath(path);
}

// A small mark in the folder's lower right corner: what the folder holds.
void Emblem(QPainter& p, const QColor& fill)
{
    p.setPen(QPen(kOutline, 1));
    p.setBrush(fill);
    p.drawEllipse(QRectF(8.5, 7.5, 6, 6));
}

void Sheet(QPainter& p, const QColor& fill)
{
    QPainterPath path;
    path.moveTo(3.5, 1.5);
    path.lineTo(10.0, 1.5);
    path.lineTo(12.5, 4.0);
    path.lineTo(12.5, 14.5);
    path.lineTo(3.5, 14.5);
    path.closeSubpath();
    p.setPen(QPen(kOutline, 1));
    p.setBrush(fill);
    p.drawPath(path);
}

void Lines(QPainter& p, const QColor& colour, int count)
{
    p.setPen(QPen(colour, 1));
    for (int i = 0; i < count; ++i)
        p.drawLine(QPointF(5, 5.5 + 2.5 * i), QPointF(11, 5.5 + 2.5 * i));
}

void Grid(QPainter& p, const QColor& fill)
{
    p.setPen(QPen(kOutline, 1));
    p.setBrush(fill);
    p.drawRect(QRectF(1.5, 2.5, 13, 11));
    p.drawLine(QPointF(1.5, 5.5), QPointF(14.5, 5.5));
    p.drawLine(QPointF(1.5, 9.5), QPointF(14.5, 9.5));
    p.drawLine(QPointF(6.5, 2.5), QPointF(6.5, 13.5));
}

void Box(QPainter& p, const QColor& fill)
{
    p.setPen(QPen(kOutline, 1));
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(1.5, 3.5, 13, 9), 1.5, 1.5);
}

void Curve(QPainter& p, const QColor& colour)
{
    QPainterPath path;
    path.moveTo(3, 11);
    path.cubicTo(6, 3, 9, 13, 13, 5);
    p.setPen(QPen(colour, 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

void Paint(QPainter& p, PdNodePicture picture)
{
    const QColor folder(236, 196, 88);
    switch (picture)
    {
    case PdNodePicture::Project:
        Box(p, QColor(70, 120, 200));
        p.setPen(QPen(Qt::white, 1));
        p.drawLine(QPointF(4, 6.5), QPointF(12, 6.5));
        p.drawLine(QPointF(4, 9.5), QPointF(9, 9.5));
        break;
    case PdNodePicture::News:
        p.setPen(QPen(kOutline, 1));
        p.setBrush(QColor(250, 220, 60));
        p.drawPolygon(QPolygonF({QPointF(8, 1), QPointF(10, 6), QPointF(15, 6.5), QPointF(11, 9.5), QPointF(12.5, 15),
                                 QPointF(8, 12), QPointF(3.5, 15), QPointF(5, 9.5), QPointF(1, 6.5), QPointF(6, 6)}));
        break;
    case PdNodePicture::Controller:
        Box(p, QColor(150, 150, 160));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 180, 60));
        p.drawRect(QRectF(3, 5, 2, 2));
        p.setBrush(QColor(60, 60, 70));
        for (int i = 0; i < 4; ++i)
            p.drawRect(QRectF(7 + 1.8 * i, 9, 1, 2));
        break;
    case PdNodePicture::ProgramFolder:
        Folder(p, folder);
        Emblem(p, QColor(60, 140, 220));
        break;
    case PdNodePicture::Unit:
        Sheet(p, Qt::white);
        p.setPen(QPen(QColor(30, 90, 200), 1));
        p.drawLine(QPointF(5, 4), QPointF(5, 13));
        p.drawLine(QPointF(5, 7.5), QPointF(11, 7.5));
        p.drawLine(QPointF(5, 11), QPointF(11, 11));
        break;
    case PdNodePicture::SymbolFolder:
        Folder(p, folder);
        Emblem(p, QColor(90, 190, 90));
        break;
    case PdNodePicture::SymbolTable:
        Grid(p, QColor(220, 245, 220));
        break;
    case PdNodePicture::ChartFolder:
        Folder(p, folder);
        Emblem(p, QColor(220, 80, 80));
        break;
    case PdNodePicture::Chart:
        Grid(p, QColor(250, 225, 225));
        break;
    case PdNodePicture::Trend:
        Box(p, Qt::white);
        Curve(p, QColor(210, 50, 50));
        break;
    case PdNodePicture::DataBlockFolder:
        Folder(p, folder);
        Emblem(p, QColor(160, 100, 210));
        break;
    case PdNodePicture::DataBlock:
        Sheet(p, QColor(240, 228, 250));
        Lines(p, QColor(120, 60, 170), 3);
        break;
    case PdNodePicture::SystemBlock:
        p.setPen(QPen(kOutline, 1));
        p.setBrush(QColor(120, 130, 150));
        p.drawEllipse(QRectF(2.5, 2.5, 11, 11));
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(6, 6, 4, 4));
        break;
    case PdNodePicture::SystemPage:
    case PdNodePicture::SystemPageOff:
        Sheet(p, picture == PdNodePicture::SystemPage ? QColor(225, 230, 245) : QColor(200, 200, 200));
        Lines(p, picture == PdNodePicture::SystemPage ? QColor(60, 70, 110) : QColor(140, 140, 140), 3);
        break;
    case PdNodePicture::CrossReference:
        Folder(p, folder);
        Emblem(p, QColor(240, 150, 40));
        break;
    case PdNodePicture::CrossReferenceView:
        Grid(p, QColor(252, 236, 210));
        break;
    case PdNodePicture::Communications:
    case PdNodePicture::Link:
        p.setPen(QPen(kOutline, 1));
        p.setBrush(QColor(90, 160, 220));
        p.drawRect(QRectF(1.5, 5.5, 5, 5));
        p.drawRect(QRectF(9.5, 5.5, 5, 5));
        p.setPen(QPen(picture == PdNodePicture::Link ? QColor(30, 140, 60) : kOutline, 1.5));
        p.drawLine(QPointF(6.5, 8), QPointF(9.5, 8));
        break;
    case PdNodePicture::WizardFolder:
        Folder(p, folder);
        Emblem(p, QColor(250, 230, 80));
        break;
    case PdNodePicture::WizardConfig:
    case PdNodePicture::WizardEntry:
        p.setPen(QPen(QColor(120, 80, 40), 2));
        p.drawLine(QPointF(3, 13), QPointF(11, 5));
        p.setPen(QPen(kOutline, 1));
        p.setBrush(picture == PdNodePicture::WizardConfig ? QColor(250, 230, 80) : Qt::white);
        p.drawEllipse(QRectF(9.5, 1.5, 5, 5));
        break;
    case PdNodePicture::Tools:
        Folder(p, folder);
        Emblem(p, QColor(140, 140, 150));
        break;
    case PdNodePicture::Tool:
        p.setPen(QPen(kOutline, 1));
        p.setBrush(QColor(160, 160, 170));
        p.drawRect(QRectF(6.5, 1.5, 3, 8));
        p.setBrush(QColor(200, 90, 40));
        p.drawRect(QRectF(5.5, 9.5, 5, 5));
        break;
    case PdNodePicture::Instructions:
        Folder(p, QColor(150, 200, 240));
        break;
    case PdNodePicture::Favourites:
        Folder(p, folder);
        p.setPen(QPen(kOutline, 1));
        p.setBrush(QColor(230, 60, 90));
        p.drawEllipse(QRectF(8.5, 7.5, 3.5, 3.5));
        p.drawEllipse(QRectF(11, 7.5, 3.5, 3.5));
        break;
    case PdNodePicture::Category:
        Folder(p, QColor(190, 220, 245));
        break;
    case PdNodePicture::Libraries:
        Folder(p, folder);
        Emblem(p, QColor(120, 80, 50));
        break;
    case PdNodePicture::Library:
        p.setPen(QPen(kOutline, 1));
        p.setBrush(QColor(150, 90, 60));
        p.drawRect(QRectF(2.5, 2.5, 4, 11));
        p.setBrush(QColor(70, 120, 170));
        p.drawRect(QRectF(6.5, 2.5, 3, 11));
        p.setBrush(QColor(80, 150, 80));
        p.drawRect(QRectF(9.5, 3.5, 4, 10));
        break;
    case PdNodePicture::CallFolder:
        Folder(p, folder);
        p.setPen(QPen(kOutline, 1.5));
        p.drawLine(QPointF(8, 10), QPointF(13, 10));
        p.drawLine(QPointF(11, 8), QPointF(13, 10));
        p.drawLine(QPointF(11, 12), QPointF(13, 10));
        break;
    case PdNodePicture::Instruction:
        p.setPen(QPen(kOutline, 1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4.5, 3.5, 7, 9));
        p.drawLine(QPointF(1, 8), QPointF(4.5, 8));
        p.drawLine(QPointF(11.5, 8), QPointF(15, 8));
        break;
    case PdNodePicture::Other:
    case PdNodePicture::Count:
        Sheet(p, QColor(235, 235, 235));
        break;
    }
}

} // namespace

PdNodePicture PdPictureOfNodeType(int nodeType)
{
    for (const Range& r : kRanges)
        if (nodeType >= r.first && nodeType <= r.last)
            return r.picture;
    if (nodeType >= 52 && nodeType <= 86)
        return WizardPicture(nodeType);
    return PdNodePicture::Other;
}

QPixmap PdDrawNodePicture(PdNodePicture picture, qreal dpr)
{
    QPixmap pixmap(QSize(16, 16) * dpr);
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    Paint(painter, picture);
    return pixmap;
}

const QIcon& PdNodeTypeIcon(int nodeType)
{
    // Made on the window thread only, but kept behind a lock all the same.
    static std::mutex mutex;
    static std::array<QIcon, static_cast<size_t>(PdNodePicture::Count)> icons;
    const std::lock_guard<std::mutex> lock(mutex);
    QIcon& icon = icons[static_cast<size_t>(PdPictureOfNodeType(nodeType))];
    if (icon.isNull())
    {
        const PdNodePicture picture = PdPictureOfNodeType(nodeType);
        icon.addPixmap(PdDrawNodePicture(picture, 1.0));
        icon.addPixmap(PdDrawNodePicture(picture, 2.0));
    }
    return icon;
}
