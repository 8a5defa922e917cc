// PdXrefDataMgr: the cross reference of the program: references, usage tables and the time
// stamp, forwarded to the cross-reference object manager.
#pragma once

#include <Objkeep/PdXrefObjMgr.h>

// Gives callers one front for cross-reference queries, with all state held in the single m_Xref
// member, so the current unit set, a clear or a new time stamp affects every later caller of the
// same object. Lookups by index or row pass the inner status code back unchanged, while the yes/no
// questions are reduced to 0 or 1.
class PdXrefDataMgr
{
public:
    PdXrefDataMgr() = default;
    // Assigns m_Xref memberwise; declaring it suppresses the implicit move assignment, so a
    // temporary is copied too.
    PdXrefDataMgr& operator=(const PdXrefDataMgr& other) = default;

    void SetCurrentPou(const Pd_ID& id) { m_Xref.SetCurrentPou(id); }
    void GetNumberReferences(WORD* pCount) { m_Xref.GetNumberReferences(pCount); }
    LONG GetReference(WORD index, ADDRESS_STRUCT& address, PdReference& reference) const
    {
        return m_Xref.GetReference(index, address, reference);
    }
    LONG GetJumpPath(WORD index, XR_PATH_UNION& path) const { return m_Xref.GetJumpPath(index, path); }
    LONG Clear() { return m_Xref.Clear(); }
    LONG SetTimeStamp() { return m_Xref.SetTimeStamp(); }
    LONG GetTimeStamp(SYSTEMTIME& time) const { return m_Xref.GetTimeStamp(time); }
    // Both answer through the out argument and never fail.
    LONG IsXrefCurrent(int& bCurrent) const
    {
        // The result is 0 for a stale reference as well, so callers must read bCurrent, not the
        // status.
        bCurrent = m_Xref.IsXrefCurrent() ? 1 : 0;
        return 0;
    }
    LONG OffsetsAreCurrent(int& bCurrent) const
    {
        bCurrent = m_Xref.OffsetsAreCurrent() ? 1 : 0;
        return 0;
    }
    // Returns the answer itself, not a status: 1 means a conflict, and a test for a negative value
    // never succeeds.
    int isElementConflicted(const COperand& operand, WORD count) const
    {
        return m_Xref.isElementConflicted(operand, count) ? 1 : 0;
    }
    // Not const, unlike the row getters, so a const manager can fetch rows but not ask for their
    // number.
    WORD GetByteUsageRows(WORD columns) { return m_Xref.GetByteUsageLines(columns); }
    WORD GetBitUsageRows(WORD columns) { return m_Xref.GetBitUsageLines(columns); }
    WORD GetEdgeUsageRows(WORD columns) { return m_Xref.GetEdgeUsageLines(columns); }
    LONG GetByteUsageRow(WORD row, ADDRESS_STRUCT& address, char* pBuffer, WORD length) const
    {
        return m_Xref.GetByteUsageRow(row, address, pBuffer, length);
    }
    LONG GetBitUsageRow(WORD row, ADDRESS_STRUCT& address, char* pBuffer, WORD length) const
    {
        return m_Xref.GetBitUsageRow(row, address, pBuffer, length);
    }
    // Identifies the row's start by a plain number, where the byte and bit rows give an address.
    LONG GetEdgeUsageRow(WORD row, DWORD& first, char* pBuffer, WORD length) const
    {
        return m_Xref.GetEdgeUsageRow(row, first, pBuffer, length);
    }

private:
    PdXrefObjMgr m_Xref;
};

extern PdXrefDataMgr g_XrefDataMgr;
