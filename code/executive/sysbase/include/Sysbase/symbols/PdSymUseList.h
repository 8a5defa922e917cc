// PdSymUseList: the global symbol names a network uses, each with its count of uses.
#pragma once

#include <Sysbase/project/PdString.h>
#include <Templates/CDataBlockPool.h>
#include <Templates/CTree.h>
#include <Templates/CVector.h>

// One name and how many operands of the network use it.
struct PdSymUse
{
    PdString m_Name;
    LONG m_nUseCount = 0;
};

// Rows are kept in EXString order (case-insensitive, ties case-sensitive); a name is found
// by exact comparison. Not a model object and not stored: the network fills it.
class PdSymUseList final
{
public:
    PdSymUseList() = default;
    PdSymUseList(const PdSymUseList&) = delete;
    PdSymUseList& operator=(const PdSymUseList&) = delete;
    // The members free the uses, their rows and their names themselves.
    ~PdSymUseList() = default;

    // One more use of the name; a new name gets its row. Nonzero on success.
    int AddUse(const PdString& name);
    // One use less; the row goes with the last use. 0 when the name is not held.
    int RemoveUse(const PdString& name);
    int GetRowCount() const { return m_aRows.GetSize(); }
    // The name in the row, or null when the index is not a row.
    const EXString* GetRow(int nRow) const;
    // The uses counted in the row; 0 when the index is not a row.
    LONG GetUseCount(int nRow) const;
    void Empty();

private:
    CTree<EXString, const EXString&, PdSymUse*, PdSymUse*> m_Names;
    CVector<PdSymUse*, PdSymUse*> m_aRows{8, 8};
    CDataBlockPool<PdSymUse> m_Pool{8};
};
