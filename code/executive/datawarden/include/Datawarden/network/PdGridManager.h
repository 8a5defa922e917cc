// PdGridManager: the grid of one open network: the unit and network it holds and its cells,
// ordered column by column and, within a column, from the top row down.
#pragma once

#include <Datawarden/network/PdGridMatrixElement.h>
#include <Ifaceset/object/Pd_ID.h>
#include <Templates/CTree.h>

// Row and column arguments are cut to their low 8 bits. The grid owns every element in it;
// elements handed to it are always copied.
class PdGridManager
{
public:
    using Tree = CTree<DWORD, DWORD, PdGridMatrixElement*, PdGridMatrixElement*>;

    PdGridManager() = default;
    // Copies duplicate the cells: a copy never shares an element with its source.
    PdGridManager(const PdGridManager& other);
    PdGridManager& operator=(const PdGridManager& other);
    virtual ~PdGridManager();

    // Deletes every cell; the unit and network stay.
    void Reset();

    // False (and nothing added) when the location holds a cell already.
    bool AddElement(int row, int column);
    bool AddElement(const PdGridMatrixElement* pSource, int row, int column);
    bool AddElement(const PdGridMatrixElement& source, int row, int column) { return AddElement(&source, row, column); }
    bool AddElement(GRID_MATRIX_ELEMENT source, int row, int column);

    // The cell at the location, or null.
    PdGridMatrixElement* operator()(int row, int column) const;
    void DeleteCell(int row, int column);
    GRID_GRAPHIC GetElementType(int row, int column) const;
    // Assigns the source to the cell at the location (its location stays): 1, or 0 when
    // there is no cell.
    int SetElement(const PdGridMatrixElement* pSource, int row, int column);
    int GetSize() const { return m_Cells.GetCount(); }

    void SetPOU_ID(const Pd_ID& id) { m_PouId = id; }
    const Pd_ID& GetPOU_ID() const { return m_PouId; }
    void SetNetNumber(WORD network) { m_nNetwork = network; }
    WORD GetNetNumber() const { return m_nNetwork; }

    // Calls fn(element) for every cell in key order.
    template <class Fn> void ForEachCell(Fn&& fn) const
    {
        for (Tree::SNode* p = m_Cells.GetStartNode(); p != nullptr; p = Tree::NextNode(p))
            fn(*p->value);
    }

private:
    static DWORD Key(int row, int column) { return static_cast<DWORD>(((column & 0xFF) << 8) | (row & 0xFF)); }
    bool Insert(PdGridMatrixElement* pElement, int row, int column);

    Pd_ID m_PouId;
    WORD m_nNetwork = 0;
    Tree m_Cells;
};
