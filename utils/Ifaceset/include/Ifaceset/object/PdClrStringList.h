// PdClrStringList: a list of coloured lines, which it owns; a place may be empty.
#pragma once

#include "Ifaceset/object/PdClrString.h"

#include <Templates/CDataBlockPool.h>
#include <Templates/CVector.h>

class IRecordStream;

class PdClrStringList
{
public:
    PdClrStringList();
    PdClrStringList(const PdClrStringList& other);
    PdClrStringList& operator=(const PdClrStringList& other);
    virtual ~PdClrStringList();

    int GetSize() const;
    int GetLast() const;
    // Copies the entry (possibly null) out; 0 when the index is beyond the end.
    int GetAt(WORD nIndex, PdClrString*& rpLine) const;
    // The line at the index; an index beyond the end or an empty place gets a new line
    // inserted there (an insertion, not a replacement).
    PdClrString& operator[](int nIndex);
    // Requires nIndex < GetSize().
    const PdClrString* operator[](int nIndex) const;
    // Inserts a copy of the line (or an empty place for null); beyond the end the list is
    // extended with empty places. Returns 1.
    int InsertAt(WORD nIndex, const PdClrString* pLine);
    int Add(const PdClrString* pLine);
    int ReplaceAt(WORD nIndex, const PdClrString* pLine);
    int RemoveAt(WORD nIndex);
    void RemoveAll();

    // Version 0, 16-bit count, per entry its 16-bit index and the line, or 0xFFFF for an
    // empty place. At most 65535 entries are stored.
    void Store(IRecordStream& stream) const;
    // Throws SC_PRJ_FILE_CORRUPT when the record is cut short; the list is then empty.
    void Retrieve(IRecordStream& stream);

protected:
    virtual PdClrString* New();
    virtual PdClrString* MakeCopy(const PdClrString* pLine);
    virtual void FreeCopy(PdClrString* pLine);

private:
    CVector<PdClrString*, PdClrString*&> m_lines;
    CDataBlockPool<PdClrString> m_pool;
};
