// PdCellElementMap: the cells of one graphical network, ordered by row, then column.
#pragma once

#include <Templates/CDataBlockPool.h>
#include <Templates/CTree.h>
#include <Sysbase/code/PdCellElement.h>

#include <cstdint>

extern const GUID g_pdCellElementMapID;

// A cell's position: row, then column, both unsigned.
struct PdCellPos
{
    WORD m_nRow = 0;
    WORD m_nCol = 0;

    bool operator<(const PdCellPos& o) const { return m_nRow != o.m_nRow ? m_nRow < o.m_nRow : m_nCol < o.m_nCol; }
    bool operator>(const PdCellPos& o) const { return o < *this; }
    bool operator==(const PdCellPos& o) const { return m_nRow == o.m_nRow && m_nCol == o.m_nCol; }
};

// Positions as one number, row above column: the order of PdCellPos with one comparison.
template <> struct CTreeKeyOrder<PdCellPos>
{
    static std::uint32_t Packed(const PdCellPos& p) { return std::uint32_t{p.m_nRow} << 16 | p.m_nCol; }
    static bool Less(const PdCellPos& a, const PdCellPos& b) { return Packed(a) < Packed(b); }
    static bool Greater(const PdCellPos& a, const PdCellPos& b) { return Packed(a) > Packed(b); }
    static int Compare(const PdCellPos& a, const PdCellPos& b)
    {
        const std::uint32_t x = Packed(a);
        const std::uint32_t y = Packed(b);
        return (x > y) - (x < y);
    }
};

// The map owns its cells (from its pool); each cell's container is the map and its row and
// column equal its key. An entry may hold no cell (an empty position).
class PdCellElementMap : public PdObject
{
public:
    using Tree = CTree<PdCellPos, const PdCellPos&, PdCellElement*, PdCellElement*>;
    using POSITION = Tree::SNode*;

    explicit PdCellElementMap(PdObject* pContainer = nullptr);
    PdCellElementMap(const PdCellElementMap& other);
    ~PdCellElementMap() override;

    PdCellElementMap& operator=(const PdCellElementMap& other);
    PdObject& operator=(const PdObject* pSource) override;
    const GUID& GetClsId() const override;
    void* QueryBase(const GUID& clsid) const override;
    PdObject* Clone() const override;
    void Empty() override;
    static PdObject* Factory();

    int GetCount() const { return m_Cells.GetCount(); }
    PdCellElement* GetAt(WORD row, WORD col) const;
    // 1 with the cell (null for an empty position), 0 when the position is not held.
    int GetAt(WORD row, WORD col, PdCellElement*& pElement) const;
    // A copy of the source (null: an empty position); 0 when the position is taken.
    int InsertAt(WORD row, WORD col, const PdCellElement* pElement);
    // A new empty cell of the map's own at a position not held (its row and column set), to
    // be filled in place; null when the position is held.
    PdCellElement* Emplace(WORD row, WORD col);
    // Room for count cells in one allocation, for a map about to be filled (read from a file,
    // or given a redrawn picture's cells); nothing for a map that holds cells.
    void Reserve(int count);
    int ReplaceAt(WORD row, WORD col, const PdCellElement* pElement);
    int RemoveAt(WORD row, WORD col);

    POSITION GetStartPosition() const { return m_Cells.GetStartNode(); }
    POSITION GetEndPosition() const { return m_Cells.GetEndNode(); }
    static void GetNextAssoc(POSITION& pos, PdCellPos& key, PdCellElement*& pElement);
    static void GetPrevAssoc(POSITION& pos, PdCellPos& key, PdCellElement*& pElement);
    POSITION GetPosition(const PdCellPos& key) const { return m_Cells.FindNode(key); }
    POSITION GetSuccessorPosition(const PdCellPos& key) const { return m_Cells.SuccessorNode(key); }
    POSITION GetPredecessorPosition(const PdCellPos& key) const { return m_Cells.PredecessorNode(key); }
    POSITION GetStartElement(PdCellPos& key, PdCellElement*& pElement) const;
    POSITION GetEndElement(PdCellPos& key, PdCellElement*& pElement, LANGUAGE language) const;
    PdCellElement* GetElementWithOperands(WORD row, WORD col, LANGUAGE language, WORD& rowOut) const;
    int GetElementOperandCnt(WORD row, WORD col, LANGUAGE language) const;

    void SwitchToSymbol(const PdPou& pou, int mode);
    void SwitchToValue(const PdPou& pou, int mode);
    void FixLitPouOps();
    void RenameCall(const CString& oldName, const CString& newName);
    void RenumberCall(const Pd_ID& oldId, const Pd_ID& newId);
    void ExitRunModeEdit();
    void ExitStatus();
    void ShallowCopy(const PdCellElementMap& source);
    // Calls fn(cell) for every held cell in key order.
    template <class Fn> void ForEachCell(Fn&& fn) const
    {
        for (POSITION pos = GetStartPosition(); pos != nullptr; pos = Tree::NextNode(pos))
        {
            if (pos->value != nullptr)
                fn(*pos->value);
        }
    }

    // Exchanges the cells of the two maps; each cell then has its new map as its container.
    void Swap(PdCellElementMap& other) noexcept;

    // Version 1. Rows and columns have one byte each in the stored form: a cell beyond 255
    // refuses the save with SC_STREAM_TOO_LONG.
    void Store(CCompMemFile& file) const;
    // Throws what Store would throw for a map that has no stored form.
    void CheckStorable() const;
    // Versions 0 and 1; a second cell at one position is dropped.
    void Retrieve(CCompMemFile& file);

protected:
    virtual PdCellElement* New();
    virtual PdCellElement* MakeCopy(const PdCellElement* pElement);
    virtual void FreeCopy(PdCellElement* pElement);

private:
    Tree m_Cells;
    // A cell's constructor sets every member: its block need not be zero-filled.
    CDataBlockPool<PdCellElement> m_Pool{8, false, false};
};
