// The cell data of the cross reference window: PdXRefGridData for the reference list, and the
// usage map family PdByteGridData, PdBitGridData and PdEdgeGridData, one row per address
// range with one character per position. All cells are read-only and read from the model for
// every request; each data object also knows when its view must read its row count again and
// where a reference jumps to.
#pragma once

#include <TableEditors/charts/PdChtGridData.h>
#include <TableEditors/xref/PdXRefExec.h>

#include <Eventkeep/Eventkeep.h>

// The list's jump precision: the block or network (2) or the element (4).
inline constexpr LONG PD_XREF_DEPTH_BLOCK = EVENT_DEPTH_NETWORK;
inline constexpr LONG PD_XREF_DEPTH_ELEMENT = EVENT_DEPTH_CELL;

class PdXRefGridData final : public PdGridData
{
public:
    explicit PdXRefGridData(IPdXRefExec* pExec = nullptr);

    // Whether the model's cross reference is current (a failure is reported and counts as
    // not current).
    bool IsCurrent();
    // The row count the view must show after the hint, or -1 to keep the one it has.
    int ReadRowCount(int nHint);
    BOOL GetCellStyle(int nRow, int nCol, PdTableCellStyle& style, int nRequest);
    BOOL GetStyleRowCol(int nRow, int nCol, CZelGridStyle& style) override;
    // The place a reference (grid row and column from 1) jumps to while the program editor
    // shows `nLanguage` (1 FBD, 2 LAD, 6 STL); false when there is no jump.
    bool BuildJumpTarget(int nRow, int nCol, int nLanguage, EVENT_PATH_UNION& target);

private:
    IPdXRefExec& m_exec;
};

class PdUsageGridData : public PdGridData
{
public:
    // Characters per row of the map.
    WORD GetWidth() const { return m_nWidth; }
    PdUsageKind GetKind() const { return m_kind; }
    // Whether the map is current: the cross reference is, and for edges the project is in
    // edit-in-RUN mode.
    bool IsCurrent();
    int ReadRowCount(int nHint);
    BOOL GetCellStyle(int nRow, int nCol, PdTableCellStyle& style, int nRequest);
    BOOL GetStyleRowCol(int nRow, int nCol, CZelGridStyle& style) override;
    // The text id of the header of column 0 and of the map's failures.
    UINT GetHeaderTextId() const;
    UINT GetFailureTextId() const;

protected:
    PdUsageGridData(PdUsageKind kind, WORD nWidth, IPdXRefExec* pExec);

private:
    bool IsRereadHint(int nHint) const;

    IPdXRefExec& m_exec;
    PdUsageKind m_kind;
    WORD m_nWidth;
};

class PdByteGridData final : public PdUsageGridData
{
public:
    explicit PdByteGridData(IPdXRefExec* pExec = nullptr) : PdUsageGridData(PdUsageKind::Byte, 10, pExec) {}
};

class PdBitGridData final : public PdUsageGridData
{
public:
    explicit PdBitGridData(IPdXRefExec* pExec = nullptr) : PdUsageGridData(PdUsageKind::Bit, 8, pExec) {}
};

class PdEdgeGridData final : public PdUsageGridData
{
public:
    explicit PdEdgeGridData(IPdXRefExec* pExec = nullptr) : PdUsageGridData(PdUsageKind::Edge, 10, pExec) {}
};
