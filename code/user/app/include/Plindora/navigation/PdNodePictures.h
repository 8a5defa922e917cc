// The pictures of the project and instruction tree: one per node type, drawn by the program
// at the scale of the screen (16 x 16 units, sharp at 1x and at 2x).
#pragma once

#include <QIcon>
#include <QPixmap>

// The kinds of picture; the variants of one kind (a protected unit, a second chart) share one.
enum class PdNodePicture
{
    Other,
    Project,
    News,
    Controller,
    ProgramFolder,
    Unit,
    SymbolFolder,
    SymbolTable,
    ChartFolder,
    Chart,
    Trend,
    DataBlockFolder,
    DataBlock,
    SystemBlock,
    SystemPage,
    SystemPageOff,
    CrossReference,
    CrossReferenceView,
    Communications,
    Link,
    WizardFolder,
    WizardConfig,
    WizardEntry,
    Tools,
    Tool,
    Instructions,
    Favourites,
    Category,
    Libraries,
    Library,
    CallFolder,
    Instruction,
    Count
};

// The picture of a node type (0 to 127; any other value is Other).
PdNodePicture PdPictureOfNodeType(int nodeType);

// One picture drawn at a device pixel ratio: 16 x 16 logical pixels.
QPixmap PdDrawNodePicture(PdNodePicture picture, qreal dpr);

// The icon of a node type, with its picture at 1x and 2x; made once per kind.
const QIcon& PdNodeTypeIcon(int nodeType);
