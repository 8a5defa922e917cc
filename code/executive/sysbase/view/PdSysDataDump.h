// PdSysDataDump: fills the system data view's tree with the text lines of units, local
// variables, networks, compiled instructions and operands.
#pragma once

#include <Ifaceset/object/Pd_ID.h>
#include <Sysbase/project/PdProject.h>

#include <QString>

class CBaseOperand;
class PdInstruction;
class PdCellElement;
class PdCellNetwork;
class PdLocal;
class PdNetwork;
class PdPou;
class PdStatus;
class PdStatusChart;
class PdStatusChartMap;
class PdTrendData;
class QTreeWidget;
class QTreeWidgetItem;
struct ISigZelSignature;

// Images of the tree's items, in the order the image list is filled.
enum PdSysDataImage : int
{
    PD_IMG_POU = 0,
    PD_IMG_NETWORK = 1,
    PD_IMG_INSTRUCTION = 2,
    PD_IMG_OPERAND = 3,
    PD_IMG_TEXT = 5,
    PD_IMG_CELL = 6,
    PD_IMG_REGION = 8,
    PD_IMG_SIG_PARAMETER = 9,
    PD_IMG_CELL_SIGNATURE = 10,
    PD_IMG_INST_SIGNATURE = 11,
    PD_IMG_ADDRESS_PARAMETER = 12,
    PD_IMG_LOCAL_TABLE = 13,
    PD_IMG_LOCAL = 14,
    PD_IMG_CHART_ROW = 15,
    PD_IMG_CHART = 16,
    PD_IMG_CHART_MAP = 17,
    PD_IMG_TREND_DATA = 18,
};

class PdSysDataDump final
{
public:
    PdSysDataDump(QTreeWidget* pTree, LANGUAGE language, const Pd_ID& unitId, WORD networkIndex);

    // Each returns the top-level item it made, or null when there was nothing to show.
    QTreeWidgetItem* DumpPou(const Pd_ID& id);
    QTreeWidgetItem* DumpNetwork(QTreeWidgetItem* pParent, PdNetwork& network, WORD index);
    QTreeWidgetItem* DumpInstructions(const Pd_ID& id, WORD index);
    QTreeWidgetItem* DumpChartMap(PdStatusChartMap& map);

    // The text of an enumeration value (empty when the table lacks it) and the size text.
    static QString SizeText(LONG size);
    static QString VarKindName(LONG kind);
    static QString StatusFormatName(LONG format);
    static QString MemoryAreasText(DWORD mask);
    static QString GraphicName(LONG graphic);
    static QString TimeBaseName(LONG timeBase);
    static QString ScopeName(LONG scope);
    static QString SchemeName(LONG scheme);
    static QString CategoryName(LONG category);
    static QString CompileFormatName(LONG format);

private:
    QTreeWidgetItem* Add(QTreeWidgetItem* pParent, const QString& text, int image = PD_IMG_TEXT);
    void DumpLocal(QTreeWidgetItem* pParent, const PdLocal& local);
    void DumpInstruction(QTreeWidgetItem* pParent, PdInstruction& instruction);
    void DumpCells(QTreeWidgetItem* pParent, PdCellNetwork& network);
    void DumpCell(QTreeWidgetItem* pParent, PdCellNetwork& network, WORD row, WORD col, PdCellElement& element);
    // The chart item goes under pParent; rows are shown when bRows is set.
    void DumpChart(QTreeWidgetItem* pParent, PdStatusChart& chart, bool bRows);
    void DumpRow(QTreeWidgetItem* pParent, PdStatus& row);
    void DumpTrendData(QTreeWidgetItem* pParent, PdTrendData& data);
    void DumpSignature(QTreeWidgetItem* pParent, ISigZelSignature* pSignature, int image);
    void DumpOperand(QTreeWidgetItem* pParent, const CBaseOperand* pOperand);
    PdPou* FindPou(const Pd_ID& id) const;

    QTreeWidget* m_pTree;
    LANGUAGE m_nLanguage;
    Pd_ID m_UnitId;
    WORD m_nNetworkIndex;
    int m_nOperandIndex = 0;
};

// Model text (the project's code page) for the user interface.
QString PdUiText(const CString& text);
