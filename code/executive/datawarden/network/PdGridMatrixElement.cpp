// PdGridMatrixElement: one cell of an open network in memory.
#include <Datawarden/network/PdGridMatrixElement.h>

#include <cstring>

namespace
{

// Gives every constructor the same blank starting record: default values, with both texts of each
// region centred. Clear restores the same alignment.
void ResetRecord(GRID_MATRIX_ELEMENT& record)
{
    record = GRID_MATRIX_ELEMENT();
    for (GRID_REGION& region : record.regions)
    {
        region.align1 = GRID_ALIGN_CENTER;
        region.align2 = GRID_ALIGN_CENTER;
    }
}

} // namespace

PdGridMatrixElement::PdGridMatrixElement()
{
    ResetRecord(m_Record);
}

PdGridMatrixElement::PdGridMatrixElement(WORD row, WORD column) : m_row(row), m_column(column)
{
    ResetRecord(m_Record);
}

// Copies a cell to a given position. Identity, virtual position and the fifth status word come
// across; the first four status words keep their blank values. Assignment does the reverse with
// the status words.
PdGridMatrixElement::PdGridMatrixElement(const PdGridMatrixElement* pSource, WORD row, WORD column)
    : m_row(row), m_column(column)
{
    ResetRecord(m_Record);
    // A null source yields a blank cell that still has its row and column, because those are set
    // in the initialiser list.
    if (pSource == nullptr)
        return;
    virtualRow = pSource->virtualRow;
    virtualColumn = pSource->virtualColumn;
    CopyIdentity(pSource->m_Record);
    m_Record.status5 = pSource->m_Record.status5;
}

// Delegates so that copy construction follows the same selection of fields, here with the position
// of the source.
PdGridMatrixElement::PdGridMatrixElement(const PdGridMatrixElement& other)
    : PdGridMatrixElement(&other, other.m_row, other.m_column)
{
}

PdGridMatrixElement::PdGridMatrixElement(const GRID_MATRIX_ELEMENT* pSource, WORD row, WORD column)
    : m_row(row), m_column(column)
{
    ResetRecord(m_Record);
    // Unlike construction from another element, this takes the whole record, including all status
    // words.
    if (pSource != nullptr)
        m_Record = *pSource;
}

// Builds an element from a record without giving it a position, and takes the identity and the
// fifth status word but not the other four.
PdGridMatrixElement::PdGridMatrixElement(const GRID_MATRIX_ELEMENT* pSource)
{
    ResetRecord(m_Record);
    if (pSource == nullptr)
        return;
    CopyIdentity(*pSource);
    m_Record.status5 = pSource->status5;
}

// Copies what the cell shows: instruction, graphic, vertical line, box points and the three
// regions with their texts, pins and brackets. Status words are left to the callers, which differ
// in the ones they carry over.
void PdGridMatrixElement::CopyIdentity(const GRID_MATRIX_ELEMENT& source)
{
    m_Record.instId = source.instId;
    m_Record.subId = source.subId;
    m_Record.graphic = source.graphic;
    m_Record.vertical = source.vertical;
    m_Record.boxTop = source.boxTop;
    m_Record.boxBottom = source.boxBottom;
    for (int i = 0; i < 3; ++i)
        m_Record.regions[i] = source.regions[i];
}

// Changes the content of a cell without moving it: row, column and virtual position stay. That
// lets PdLadderMgr assign a prototype to a cell already in the grid. Since the vertical line is
// part of the identity, it is overwritten as well, and callers that need the old one must save it.
PdGridMatrixElement& PdGridMatrixElement::operator=(const PdGridMatrixElement& other)
{
    if (this == &other)
        return *this;
    CopyIdentity(other.m_Record);
    // Status words 0 to 3 are copied; the fifth word of the target keeps its value.
    for (int i = 0; i < 4; ++i)
        m_Record.Status(i) = other.m_Record.Status(i);
    return *this;
}

PdGridMatrixElement& PdGridMatrixElement::operator=(const GRID_MATRIX_ELEMENT* pSource)
{
    // A null source leaves the cell unchanged.
    if (pSource != nullptr)
        m_Record = *pSource;
    return *this;
}

PdGridMatrixElement& PdGridMatrixElement::operator=(const GRID_MATRIX_ELEMENT& source)
{
    m_Record = source;
    return *this;
}

void PdGridMatrixElement::GetGridMatrixElement(GRID_MATRIX_ELEMENT& record) const
{
    record = m_Record;
}

GRID_MATRIX_ELEMENT PdGridMatrixElement::GetMatrixElement() const
{
    // Works on a copy so that the fifth status word can be zeroed for the caller while the cell
    // keeps its own. GetGridMatrixElement returns the record with that word intact.
    GRID_MATRIX_ELEMENT record = m_Record;
    record.status5 = 0;
    return record;
}

// Empties the content but keeps row, column and the fifth status word, so the element remains
// valid at its place in the grid.
void PdGridMatrixElement::Clear()
{
    m_Record.instId = 0;
    m_Record.subId = 0;
    m_Record.graphic = NO_ELEMENT;
    m_Record.vertical = 0;
    m_Record.boxTop = 0;
    m_Record.boxBottom = 0;
    virtualRow = 0;
    virtualColumn = 0;
    for (int i = 0; i < 4; ++i)
        m_Record.Status(i) = 0;
    // The second pin's power word is the compilers' status of the right-hand pin; it is
    // left for them to rewrite, as every other status of the fifth word is.
    for (GRID_REGION& region : m_Record.regions)
    {
        // The whole buffer is zeroed, not just the first character, so no remains of an old text
        // travel along when the record is copied out.
        std::memset(region.text1, 0, sizeof(region.text1));
        std::memset(region.text2, 0, sizeof(region.text2));
        region.align1 = GRID_ALIGN_CENTER;
        region.align2 = GRID_ALIGN_CENTER;
        region.tick1 = 0;
        region.tick2 = 0;
        region.power1 = 0;
        region.bracket = 0;
    }
}

int PdGridMatrixElement::SetaRegions(GRID_CELL_REGION region, const CString& text1, const CString& text2,
                                     GRID_ALIGN align1, GRID_ALIGN align2, GRID_TICK_TYPE tick1, GRID_TICK_TYPE tick2)
{
    // Replaces both texts with their alignments and ticks; power and bracket of the region are not
    // touched. The result is 1 in every case.
    GRID_REGION& row = Region(region);
    PdCopyGridText(row.text1, text1);
    PdCopyGridText(row.text2, text2);
    row.align1 = align1;
    row.align2 = align2;
    row.tick1 = tick1;
    row.tick2 = tick2;
    return 1;
}

void PdGridMatrixElement::SetTextString_1(GRID_CELL_REGION region, const CString& text, GRID_ALIGN align)
{
    GRID_REGION& row = Region(region);
    PdCopyGridText(row.text1, text);
    row.align1 = align;
}

void PdGridMatrixElement::SetTextString_2(GRID_CELL_REGION region, const CString& text, GRID_ALIGN align)
{
    GRID_REGION& row = Region(region);
    PdCopyGridText(row.text2, text);
    row.align2 = align;
}

CString PdGridMatrixElement::GetTextString_1(GRID_CELL_REGION region) const
{
    const GRID_REGION& row = Region(region);
    // The length is limited to GRID_TEXT_SIZE - 1, so a text without a terminator in the record
    // cannot make the read run past the buffer.
    return CString(std::string(row.text1, strnlen(row.text1, GRID_TEXT_SIZE - 1)).c_str());
}

CString PdGridMatrixElement::GetTextString_2(GRID_CELL_REGION region) const
{
    const GRID_REGION& row = Region(region);
    return CString(std::string(row.text2, strnlen(row.text2, GRID_TEXT_SIZE - 1)).c_str());
}

int PdGridMatrixElement::IsTextEmpty_1(GRID_CELL_REGION region) const
{
    return Region(region).text1[0] == 0 ? 1 : 0;
}

int PdGridMatrixElement::IsTextEmpty_2(GRID_CELL_REGION region) const
{
    return Region(region).text2[0] == 0 ? 1 : 0;
}

void PdGridMatrixElement::SetBracketType(GRID_BRACKET bracket, int region)
{
    // The array is indexed directly here, so a region outside 0 to 2 is ignored instead of writing
    // beyond it.
    if (region < 0 || region > 2)
        return;
    m_Record.regions[region].bracket = bracket;
}
