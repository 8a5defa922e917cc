// PdGridManager: the grid of one open network.
#include <Datawarden/network/PdGridManager.h>

#include <memory>

// Copies the network's identity and then each stored cell through AddElement, which allocates a
// new element per cell, so the two grids share no element. The copied elements get their content
// from the PdGridMatrixElement copy path, so their first four status words start at the blank
// value.
PdGridManager::PdGridManager(const PdGridManager& other) : m_PouId(other.m_PouId), m_nNetwork(other.m_nNetwork)
{
    other.ForEachCell([this](const PdGridMatrixElement& e) { AddElement(&e, e.GetRow(), e.GetCol()); });
}

PdGridManager& PdGridManager::operator=(const PdGridManager& other)
{
    // Without this test, assigning a grid to itself would delete its cells in Reset before they
    // could be copied.
    if (this == &other)
        return *this;
    Reset();
    m_PouId = other.m_PouId;
    m_nNetwork = other.m_nNetwork;
    other.ForEachCell([this](const PdGridMatrixElement& e) { AddElement(&e, e.GetRow(), e.GetCol()); });
    return *this;
}

PdGridManager::~PdGridManager()
{
    Reset();
}

void PdGridManager::Reset()
{
    // The tree stores plain pointers, so the elements are deleted here before RemoveAll drops the
    // nodes. The POU id and network number are left as they are.
    for (Tree::SNode* p = m_Cells.GetStartNode(); p != nullptr; p = Tree::NextNode(p))
        delete p->value;
    m_Cells.RemoveAll();
}

bool PdGridManager::Insert(PdGridMatrixElement* pElement, int row, int column)
{
    // The guard frees the new element when SetAt fails; on success the tree takes ownership, and
    // release keeps the element alive.
    std::unique_ptr<PdGridMatrixElement> owned(pElement);
    if (!m_Cells.SetAt(Key(row, column), owned.get()))
        return false;
    owned.release();
    return true;
}

bool PdGridManager::AddElement(int row, int column)
{
    // The element keeps the low byte of its coordinates while Key receives them unmasked, so the
    // two agree for 0 to 255; row 300 would be stored in the element as 44.
    return Insert(new PdGridMatrixElement(static_cast<WORD>(row & 0xFF), static_cast<WORD>(column & 0xFF)), row,
                  column);
}

bool PdGridManager::AddElement(const PdGridMatrixElement* pSource, int row, int column)
{
    return Insert(new PdGridMatrixElement(pSource, static_cast<WORD>(row & 0xFF), static_cast<WORD>(column & 0xFF)),
                  row, column);
}

bool PdGridManager::AddElement(GRID_MATRIX_ELEMENT source, int row, int column)
{
    return Insert(new PdGridMatrixElement(&source, static_cast<WORD>(row & 0xFF), static_cast<WORD>(column & 0xFF)),
                  row, column);
}

PdGridMatrixElement* PdGridManager::operator()(int row, int column) const
{
    Tree::SNode* pNode = m_Cells.FindNode(Key(row, column));
    return pNode != nullptr ? pNode->value : nullptr;
}

void PdGridManager::DeleteCell(int row, int column)
{
    Tree::SNode* pNode = m_Cells.FindNode(Key(row, column));
    if (pNode == nullptr)
        return;
    // The node is still needed to reach the element, so it is removed last. Pointers obtained
    // earlier through operator() for this cell are invalid afterwards.
    delete pNode->value;
    m_Cells.RemoveNode(pNode);
}

GRID_GRAPHIC PdGridManager::GetElementType(int row, int column) const
{
    const PdGridMatrixElement* pElement = (*this)(row, column);
    // A missing cell and a present but empty cell both read as NO_ELEMENT.
    return pElement != nullptr ? pElement->GetElementType() : NO_ELEMENT;
}

int PdGridManager::SetElement(const PdGridMatrixElement* pSource, int row, int column)
{
    PdGridMatrixElement* pElement = (*this)(row, column);
    // Overwrites existing cells and never creates one; the result 0 tells the caller that nothing
    // was written.
    if (pElement == nullptr || pSource == nullptr)
        return 0;
    *pElement = *pSource;
    return 1;
}
