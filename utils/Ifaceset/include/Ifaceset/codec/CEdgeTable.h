// The numbers of the edge instructions of a program during an edit in RUN mode, with the
// byte form in which they travel.
#pragma once

#include <afx/CArray.h>
#include <win/WinTypes.h>

// Byte form, little-endian: sequence number (2), second value (2), count n (2), n usage
// bytes. The cursor runs through one pass over the program (decoding or encoding).
class CEdgeTable
{
public:
    CEdgeTable() = default;
    CEdgeTable(const CEdgeTable& other) = default;
    // From a byte form; see operator=(const CByteArray&).
    explicit CEdgeTable(const CByteArray& bytes);
    ~CEdgeTable() = default;

    CEdgeTable& operator=(const CEdgeTable& other) = default;
    // A byte form shorter than the 6-byte header gives an empty table. A count beyond the
    // bytes that follow throws E_FAIL and leaves the table as it was. The cursor becomes 0.
    CEdgeTable& operator=(const CByteArray& bytes);

    void Copy(const CEdgeTable& other) { *this = other; }
    // Cursor 0 and no usage; the sequence number and second value stay.
    void Reset();
    WORD GetSeqNumber() const { return m_wSeqNumber; }
    void SetSeqNumber(WORD seqNumber) { m_wSeqNumber = seqNumber; }
    const BYTE* GetUsage() const { return m_Usage.GetData(); }
    int GetUsageCount() const { return m_Usage.GetSize(); }
    // The usage byte at the cursor, or past the end the cursor's own value; the cursor
    // moves on.
    WORD PopUsage();
    // Overwrites the usage byte at the cursor, or appends past the end; the cursor moves on.
    void PushUsage(WORD usage);
    // Cursor 0; the usage becomes a copy of the count bytes (none for null or 0).
    void SetUsage(const BYTE* pUsage, int count);
    // Replaces the contents of the target with the byte form.
    void GetByteArray(CByteArray& bytes) const;

private:
    WORD m_wSeqNumber = 0;
    WORD m_wSecond = 0;
    CByteArray m_Usage;
    LONG m_nCursor = 0;
};
