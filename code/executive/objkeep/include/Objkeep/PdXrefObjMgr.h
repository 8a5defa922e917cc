// PdXrefObjMgr: the object manager of the current project's cross reference: the builder's
// entry points that the compilers call, and the queries of the cross-reference window.
#pragma once

#include <Ifaceset/codec/COperand.h>
#include <Objkeep/ObjkeepTypes.h>
#include <Sysbase/data/PdReference.h>

#include <vector>

struct PdPictureCell;
class PdCrossRefElement;
class PdCrossRefElementList;

// The cross reference lives in the project (PdCrossRefElementList) and is rebuilt by the
// compilers through the Add operations; it is never stored. Operations that return a status
// give SC_OBJ_NO_PROJECT without a current project; the queries without a status answer 0.
class PdXrefObjMgr
{
public:
    PdXrefObjMgr() = default;
    PdXrefObjMgr(const PdXrefObjMgr& other) = default;
    PdXrefObjMgr& operator=(const PdXrefObjMgr& other) = default;

    // One use each. An address operand is entered under its address; a literal operand of
    // an edge instruction (the edge number) under the edge numbers; any other operand uses
    // nothing the cross reference shows and is skipped (0).
    LONG AddSTLReference(const Pd_ID& id, WORD network, WORD line, WORD operandIndex, const COperand& operand,
                         WORD instId, WORD subId);
    LONG AddLADReference(const Pd_ID& id, WORD network, WORD row, WORD col, WORD operandIndex, const COperand& operand,
                         WORD instId, WORD subId);
    LONG AddFBDReference(const Pd_ID& id, WORD network, WORD row, WORD col, WORD operandIndex, const COperand& operand,
                         WORD instId, WORD subId);
    // AddLADReference of every operand of a ladder network's picture, cell by cell in slot
    // order (an empty slot uses nothing); the first failure ends it, the uses entered before
    // it stay.
    LONG AddLADReferences(const Pd_ID& id, WORD network, const std::vector<PdPictureCell>& cells);
    // A byte of a data page's initial values, with the value written there.
    LONG AddDBReference(const Pd_ID& id, DWORD line, const ADDRESS_STRUCT& address, LONG value);

    void SetCurrentPou(const Pd_ID& id);
    // The number of references (uses outside data pages), at most 65535.
    void GetNumberReferences(WORD* pCount);
    LONG GetReference(WORD index, ADDRESS_STRUCT& address, PdReference& reference) const;
    LONG GetJumpPath(WORD index, XR_PATH_UNION& path) const;
    LONG Clear();
    // Stamps the cross reference with the project's modification time.
    LONG SetTimeStamp();
    LONG GetTimeStamp(SYSTEMTIME& time) const;
    // 1 when the stamp equals the project's modification time; 0 otherwise or without a
    // project.
    BOOL IsXrefCurrent() const;
    BOOL OffsetsAreCurrent() const;
    // TRUE when count elements of the operand's size from its address overlap an address
    // that the program uses.
    BOOL isElementConflicted(const COperand& operand, WORD count) const;

    // Usage maps in lines of the given number of columns; the row texts use the columns of
    // the last line count asked and are cut to the buffer (always terminated).
    WORD GetByteUsageLines(WORD columns);
    WORD GetBitUsageLines(WORD columns);
    WORD GetEdgeUsageLines(WORD columns);
    LONG GetByteUsageRow(WORD row, ADDRESS_STRUCT& address, char* pBuffer, WORD length) const;
    LONG GetBitUsageRow(WORD row, ADDRESS_STRUCT& address, char* pBuffer, WORD length) const;
    LONG GetEdgeUsageRow(WORD row, DWORD& first, char* pBuffer, WORD length) const;
    // The edge numbers in use, each with the instructions that use it.
    LONG GetEdgeUsageCnt(WORD& count) const;
    LONG GetEdgeUsage(WORD index, PdCrossRefElement& element) const;

    // The current project's cross reference, or SC_OBJ_NO_PROJECT thrown.
    static PdCrossRefElementList& List();

private:
    // Columns of the last usage line count asked (one field: the copy operations copy it).
    // The width each usage map was last asked for: its rows are read at that width.
    WORD m_nByteColumns = 0;
    WORD m_nBitColumns = 0;
    WORD m_nEdgeColumns = 0;
};
