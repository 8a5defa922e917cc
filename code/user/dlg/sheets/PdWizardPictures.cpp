// The pictures of the wizards and sheets: the step wizards' header pictures (a recipe card, a
// data log's sheet with its curve, a text display with its keys, the Internet module before its
// globe), the module wizards' page pictures (an instruction box, the position module with its
// motor, a pulse train, the modem, AS-i and Ethernet modules with their lines), the system
// block's and options' banners, the help footer's mark and the diagrams inside the pulse mode
// page (a pulse train, a pulse width modulated output). Each has a dark outline, so that it
// reads on a white band or a grey page in any palette.
#include <Sheets/PdWizardPictures.h>

#include <ui/drawing/ZelPictureSource.h>

#include "PdPictureParts.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>
#include <initializer_list>
#include <vector>

namespace
{

constexpr UINT kRecipe = 738;
constexpr UINT kDataLog = 739;
constexpr UINT kTextDisplay = 740;
constexpr UINT kInternet = 3808;
constexpr UINT kInstruction = 210;
constexpr UINT kPositionModule = 407;
constexpr UINT kModem = 518;
constexpr UINT kAsi = 598;
constexpr UINT kEthernet = 620;
constexpr UINT kPulseOutput = 851;
constexpr UINT kSystemBlock = 682;
constexpr UINT kOptions = 859;
constexpr UINT kHelpFooter = 3809;
constexpr UINT kKindPulseOutputs = 423;
constexpr UINT kKindPositionModule = 422;
constexpr UINT kPulseTrain = 852;
constexpr UINT kPulseWidth = 853;

using PdPictureParts::Controller;
using PdPictureParts::kOutline;

// The line of a signal and the dimension lines of the diagrams.
const QColor kSignalLine(30, 110, 200);
const QColor kMeasure(200, 60, 40);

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

// An expansion module seen from the front: its body, two status lights and the terminal strip.
void Module(QPainter& p, const QRectF& body)
{
    p.setPen(QPen(kOutline, 1.5));
    p.setBrush(QColor(160, 165, 175));
    p.drawRect(body);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 180, 60));
    p.drawRect(QRectF(body.left() + 3, body.top() + 4, 3, 3));
    p.setBrush(QColor(240, 180, 40));
    p.drawRect(QRectF(body.left() + 8, body.top() + 4, 3, 3));
    p.setBrush(QColor(60, 60, 70));
    p.drawRect(QRectF(body.left() + 3, body.bottom() - 9, body.width() - 6, 6));
}

void Instruction(QPainter& p)
{
    // A box of the program with its inputs and outputs, and the star of the wizard that fills it.
    p.setPen(QPen(kOutline, 1.5));
    p.drawLine(QPointF(3, 22), QPointF(10, 22));
    p.drawLine(QPointF(3, 32), QPointF(10, 32));
    p.drawLine(QPointF(36, 27), QPointF(44, 27));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(10, 12, 26, 30));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(50, 100, 180));
    p.drawRect(QRectF(11, 13, 24.5, 6));
    p.setPen(QPen(QColor(150, 150, 160), 1.5));
    p.drawLine(QPointF(14, 25), QPointF(31, 25));
    p.drawLine(QPointF(14, 31), QPointF(27, 31));
    p.drawLine(QPointF(14, 37), QPointF(30, 37));
    QPainterPath star;
    const QPointF centre(38, 9);
    for (int i = 0; i < 10; ++i)
    {
        const qreal radius = i % 2 ? 2.8 : 7;
        const qreal angle = -M_PI / 2 + i * M_PI / 5;
        const QPointF point = centre + QPointF(radius * std::cos(angle), radius * std::sin(angle));
        i == 0 ? star.moveTo(point) : star.lineTo(point);
    }
    star.closeSubpath();
    p.setPen(QPen(kOutline, 1));
    p.setBrush(QColor(250, 200, 40));
    p.drawPath(star);
}

void PositionModule(QPainter& p)
{
    // The module drives a motor; the arrow is the travel of the axis.
    Module(p, QRectF(3, 8, 17, 34));
    p.setPen(QPen(kOutline, 1.5));
    p.drawLine(QPointF(20, 30), QPointF(27, 30));
    p.setBrush(QColor(90, 130, 190));
    p.drawRect(QRectF(27, 22, 14, 16));
    p.setBrush(QColor(200, 205, 215));
    p.drawRect(QRectF(41, 28, 4, 4));
    p.setPen(QPen(QColor(200, 60, 40), 2));
    p.drawLine(QPointF(24, 12), QPointF(44, 12));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 60, 40));
    p.drawPolygon(QPolygonF({QPointF(21, 12), QPointF(26, 8), QPointF(26, 16)}));
    p.drawPolygon(QPolygonF({QPointF(46, 12), QPointF(41, 8), QPointF(41, 16)}));
}

void PulseOutput(QPainter& p)
{
    // A train of pulses that closes up as the output speeds up, over its time line.
    Card(p, Qt::white);
    p.setPen(QPen(QColor(190, 200, 215), 1));
    p.drawLine(QPointF(9, 32), QPointF(39, 32));
    QPainterPath train;
    train.moveTo(9, 32);
    qreal x = 9;
    for (const qreal width : {5.0, 4.0, 3.0, 2.5})
    {
        train.lineTo(x, 14);
        train.lineTo(x + width, 14);
        train.lineTo(x + width, 32);
        x += 2 * width;
        train.lineTo(x, 32);
    }
    p.setPen(QPen(QColor(30, 110, 200), 2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(train);
    p.setPen(QPen(kOutline, 1));
    for (int i = 0; i < 6; ++i)
        p.drawLine(QPointF(10 + 5.6 * i, 37), QPointF(10 + 5.6 * i, 40));
}

void Modem(QPainter& p)
{
    // The modem module with the waves of its telephone line.
    Module(p, QRectF(3, 12, 18, 32));
    p.setPen(QPen(kOutline, 1.5));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(8, 24, 8, 6));
    p.setPen(QPen(QColor(30, 110, 200), 2.5, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 3; ++i)
    {
        const qreal r = 7 + 7 * i;
        p.drawArc(QRectF(22 - r, 20 - r, 2 * r, 2 * r), 0 * 16, 80 * 16);
    }
}

void Asi(QPainter& p)
{
    // The master module on its two-wire line, with the slaves hung on it.
    Module(p, QRectF(3, 4, 17, 30));
    p.setPen(QPen(QColor(230, 200, 40), 2));
    p.drawLine(QPointF(11.5, 34), QPointF(11.5, 40));
    p.drawLine(QPointF(11.5, 40), QPointF(45, 40));
    p.setPen(QPen(kOutline, 1.5));
    p.drawLine(QPointF(11.5, 42.5), QPointF(45, 42.5));
    for (int i = 0; i < 2; ++i)
    {
        const qreal x = 26 + 11 * i;
        p.setPen(QPen(kOutline, 1.5));
        p.drawLine(QPointF(x + 3.5, 30), QPointF(x + 3.5, 40));
        p.setBrush(QColor(230, 200, 40));
        p.drawRect(QRectF(x, 20, 7, 10));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 180, 60));
        p.drawRect(QRectF(x + 2, 22, 3, 3));
    }
}

void Ethernet(QPainter& p)
{
    // The module joined to the nodes of its network.
    Module(p, QRectF(3, 10, 17, 32));
    p.setPen(QPen(QColor(30, 110, 200), 2));
    p.drawLine(QPointF(20, 26), QPointF(30, 26));
    p.drawLine(QPointF(30, 10), QPointF(30, 42));
    p.drawLine(QPointF(30, 10), QPointF(38, 10));
    p.drawLine(QPointF(30, 26), QPointF(38, 26));
    p.drawLine(QPointF(30, 42), QPointF(38, 42));
    p.setPen(QPen(kOutline, 1.5));
    p.setBrush(QColor(210, 225, 245));
    for (const qreal y : {10.0, 26.0, 42.0})
        p.drawRect(QRectF(37, y - 4, 9, 8));
}

void Gear(QPainter& p, const QPointF& centre, qreal radius, const QColor& fill)
{
    QPainterPath gear;
    const int teeth = 8;
    for (int i = 0; i < 4 * teeth; ++i)
    {
        const qreal r = (i % 4 < 2) ? radius : radius * 0.74;
        const qreal angle = 2 * M_PI * (i - 0.5) / (4 * teeth);
        const QPointF point = centre + QPointF(r * std::cos(angle), r * std::sin(angle));
        i == 0 ? gear.moveTo(point) : gear.lineTo(point);
    }
    gear.closeSubpath();
    const qreal hole = radius * 0.3;
    gear.addEllipse(centre, hole, hole);
    p.setPen(QPen(kOutline, 1.2));
    p.setBrush(fill);
    p.drawPath(gear);
}

void SystemBlock(QPainter& p)
{
    // The controller whose settings the block holds, with the gear of its setup.
    p.setPen(QPen(kOutline, 1.5));
    p.setBrush(QColor(170, 175, 185));
    p.drawRect(QRectF(3, 8, 32, 34));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 60, 70));
    p.drawRect(QRectF(6, 11, 26, 5));
    p.drawRect(QRectF(6, 34, 26, 5));
    p.setBrush(QColor(40, 180, 60));
    p.drawRect(QRectF(7, 20, 3, 3));
    p.setBrush(QColor(240, 180, 40));
    p.drawRect(QRectF(7, 25, 3, 3));
    p.setBrush(QColor(220, 60, 60));
    p.drawRect(QRectF(7, 30, 3, 2));
    Gear(p, QPointF(34, 32), 12, QColor(110, 150, 210));
}

void Options(QPainter& p)
{
    // The settings of the program: three sliders, each at its own value.
    Card(p, Qt::white);
    const qreal knobs[] = {30, 16, 24};
    for (int i = 0; i < 3; ++i)
    {
        const qreal y = 13 + 11 * i;
        p.setPen(QPen(QColor(150, 150, 160), 2));
        p.drawLine(QPointF(11, y), QPointF(37, y));
        p.setPen(QPen(QColor(30, 110, 200), 2));
        p.drawLine(QPointF(11, y), QPointF(knobs[i], y));
        p.setPen(QPen(kOutline, 1.2));
        p.setBrush(QColor(230, 235, 245));
        p.drawRoundedRect(QRectF(knobs[i] - 3, y - 4, 6, 8), 1.5, 1.5);
    }
}

void HelpFooter(QPainter& p)
{
    // The help mark beside the footer's text: a question mark in a blue disc.
    p.setPen(QPen(QColor(20, 50, 110), 1.5));
    p.setBrush(QColor(40, 100, 200));
    p.drawEllipse(QRectF(2, 2, 26, 26));
    QPainterPath hook;
    hook.moveTo(10.5, 11.5);
    hook.cubicTo(10.5, 6.5, 19.5, 6.5, 19.5, 11.5);
    hook.cubicTo(19.5, 15, 15, 15, 15, 19);
    p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(hook);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(15, 23.2), 1.9, 1.9);
}

// The kinds of the motion wizard's introduction: the controller drives the motor through its
// own pulse outputs, or through a position module beside it.
constexpr QSize kKind(64, 64);

// A motor seen from the side, its shaft to the right.
void Motor(QPainter& p, const QRectF& body)
{
    p.setPen(QPen(kOutline, 1.5));
    p.setBrush(QColor(90, 130, 190));
    p.drawRect(body);
    p.setPen(QPen(QColor(60, 90, 140), 1));
    for (qreal x = body.left() + 3; x < body.right() - 1; x += 3)
        p.drawLine(QPointF(x, body.top() + 2), QPointF(x, body.bottom() - 2));
    p.setPen(QPen(kOutline, 1.2));
    p.setBrush(QColor(200, 205, 215));
    p.drawRect(QRectF(body.right(), body.center().y() - 2, 5, 4));
}

void KindPulseOutputs(QPainter& p)
{
    // The controller's two outputs, each a pulse train, to two motors.
    Controller(p, QRectF(3, 6, 24, 52));
    for (const qreal y : {20.0, 44.0})
    {
        p.setPen(QPen(kSignalLine, 1.8));
        p.setBrush(Qt::NoBrush);
        QPainterPath train;
        train.moveTo(27, y);
        for (qreal x = 30; x < 42; x += 4)
        {
            train.lineTo(x, y);
            train.lineTo(x, y - 6);
            train.lineTo(x + 2, y - 6);
            train.lineTo(x + 2, y);
        }
        train.lineTo(45, y);
        p.drawPath(train);
        Motor(p, QRectF(45, y - 7, 12, 14));
    }
}

void KindPositionModule(QPainter& p)
{
    // The controller with the module beside it, the module's line to the motor and the travel
    // of the axis above.
    Controller(p, QRectF(2, 14, 22, 44));
    p.setPen(QPen(kOutline, 1.5));
    p.setBrush(QColor(160, 165, 175));
    p.drawRect(QRectF(24, 14, 12, 44));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 180, 60));
    p.drawRect(QRectF(27, 18, 3, 3));
    p.setPen(QPen(kSignalLine, 1.8));
    p.drawLine(QPointF(36, 44), QPointF(45, 44));
    Motor(p, QRectF(45, 37, 12, 14));
    p.setPen(QPen(kMeasure, 2));
    p.drawLine(QPointF(34, 6), QPointF(58, 6));
    p.setPen(Qt::NoPen);
    p.setBrush(kMeasure);
    p.drawPolygon(QPolygonF({QPointF(31, 6), QPointF(36, 2), QPointF(36, 10)}));
    p.drawPolygon(QPolygonF({QPointF(61, 6), QPointF(56, 2), QPointF(56, 10)}));
}

// The diagrams of the pulse mode page: a signal over its time line on a white card, with the
// measures that the mode sets drawn below it as dimension lines.
constexpr QSize kSignal(168, 56);

void SignalCard(QPainter& p)
{
    p.setPen(QPen(QColor(150, 155, 165), 1));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(1.5, 1.5, kSignal.width() - 3, kSignal.height() - 3), 3, 3);
    p.setPen(QPen(QColor(190, 200, 215), 1));
    p.drawLine(QPointF(8, 34), QPointF(kSignal.width() - 8, 34));
}

// A dimension line between two times, with its end marks and arrow heads.
void Measure(QPainter& p, qreal x0, qreal x1, qreal y)
{
    p.setPen(QPen(kMeasure, 1));
    p.drawLine(QPointF(x0, y - 4), QPointF(x0, y + 4));
    p.drawLine(QPointF(x1, y - 4), QPointF(x1, y + 4));
    p.drawLine(QPointF(x0, y), QPointF(x1, y));
    p.setPen(Qt::NoPen);
    p.setBrush(kMeasure);
    p.drawPolygon(QPolygonF({QPointF(x0, y), QPointF(x0 + 4, y - 2.5), QPointF(x0 + 4, y + 2.5)}));
    p.drawPolygon(QPolygonF({QPointF(x1, y), QPointF(x1 - 4, y - 2.5), QPointF(x1 - 4, y + 2.5)}));
}

// High from x for the width, then low to the end of the cycle.
void Pulses(QPainter& p, qreal x, qreal cycle, std::initializer_list<qreal> widths)
{
    QPainterPath signal;
    signal.moveTo(8, 34);
    for (const qreal width : widths)
    {
        signal.lineTo(x, 34);
        signal.lineTo(x, 12);
        signal.lineTo(x + width, 12);
        signal.lineTo(x + width, 34);
        x += cycle;
    }
    signal.lineTo(kSignal.width() - 8, 34);
    p.setPen(QPen(kSignalLine, 2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(signal);
}

void PulseTrain(QPainter& p)
{
    // Square pulses of half the cycle each, as many as the profile counts; the cycle time
    // below one of them.
    SignalCard(p);
    Pulses(p, 16, 24, {12, 12, 12, 12, 12, 12});
    Measure(p, 40, 64, 44);
}

void PulseWidth(QPainter& p)
{
    // A fixed cycle whose pulse is wide, then narrower: the cycle time and the pulse width
    // below them.
    SignalCard(p);
    Pulses(p, 16, 48, {36, 20, 8});
    Measure(p, 16, 64, 46);
    Measure(p, 64, 84, 40);
}

QPixmap Source(UINT nID, qreal dpr)
{
    return PdDrawWizardPicture(nID, dpr);
}

// Added when the library is loaded, before any window exists.
const bool g_bAdded = (ZelAddPictureSource(&Source), true);

struct Picture
{
    UINT nID;
    QSize size;
    void (*paint)(QPainter&);
};

constexpr QSize kBand(48, 48);

const Picture* Find(UINT nID)
{
    static const Picture pictures[] = {
        {kRecipe, kBand, &Recipe},
        {kDataLog, kBand, &DataLog},
        {kTextDisplay, kBand, &TextDisplay},
        {kInternet, kBand, &Internet},
        {kInstruction, kBand, &Instruction},
        {kPositionModule, kBand, &PositionModule},
        {kModem, kBand, &Modem},
        {kAsi, kBand, &Asi},
        {kEthernet, kBand, &Ethernet},
        {kPulseOutput, kBand, &PulseOutput},
        {kSystemBlock, kBand, &SystemBlock},
        {kOptions, kBand, &Options},
        {kHelpFooter, QSize(30, 30), &HelpFooter},
        {kKindPulseOutputs, kKind, &KindPulseOutputs},
        {kKindPositionModule, kKind, &KindPositionModule},
        {kPulseTrain, kSignal, &PulseTrain},
        {kPulseWidth, kSignal, &PulseWidth},
    };
    for (const Picture& picture : pictures)
        if (picture.nID == nID)
            return &picture;
    return nullptr;
}

} // namespace

const std::vector<UINT>& PdWizardPictureIds()
{
    static const std::vector<UINT> ids = {kRecipe, kDataLog, kTextDisplay, kInternet};
    return ids;
}

const std::vector<UINT>& PdPagePictureIds()
{
    static const std::vector<UINT> ids = {kInstruction, kPositionModule, kModem, kAsi, kEthernet, kPulseOutput};
    return ids;
}

const std::vector<UINT>& PdDiagramPictureIds()
{
    static const std::vector<UINT> ids = {kKindPulseOutputs, kKindPositionModule, kPulseTrain, kPulseWidth};
    return ids;
}

const std::vector<UINT>& PdBannerPictureIds()
{
    static const std::vector<UINT> ids = {kSystemBlock, kOptions};
    return ids;
}

UINT PdHelpFooterPictureId()
{
    return kHelpFooter;
}

QSize PdPictureSize(UINT nBitmapId)
{
    const Picture* picture = Find(nBitmapId);
    return picture ? picture->size : QSize();
}

QPixmap PdDrawWizardPicture(UINT nBitmapId, qreal dpr)
{
    const Picture* picture = Find(nBitmapId);
    if (!picture)
        return QPixmap();
    (void)g_bAdded;
    QPixmap pixmap(picture->size * dpr);
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    picture->paint(painter);
    return pixmap;
}
