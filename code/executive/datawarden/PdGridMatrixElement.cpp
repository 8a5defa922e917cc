// PdGridMatrixElement: one cell of an open network in memory.
#include <Datawarden/PdGridMatrixElement.h>

#include <cstring>

namespace
{

// Keeps one grid cell as a GRID_MATRIX_ELEMENT record plus its row and column and a virtual row
// and column, and converts between that object and the bare record. Constructors first reset the
// record, so a null source still leaves a usable, centred, empty cell. How much is then taken over
// depends on the route: assigning from a bare record replaces the whole record, while the routes
// built on CopyIdentity leave aStatus and nExtra to the caller. Text, alignment, ticks and
// brackets are reached through one of three regions.
void ResetRecord(GRID_MATRIX_ELEMENT& record)
{
    record = GRID_MATRIX_ELEMENT();
    for (GRID_REGION& region : record.aRegions)
    {
        region.eAlign1 = GRID_ALIGN_CENTER;
        region.eAlign2 = GRID_ALIGN_CENTER;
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

// The new position comes from the arguments, but the virtual position comes from the source. Power
// statuses in aStatus are not taken over and stay as the reset left them.
PdGridMatrixElement::PdGridMatrixElement(const PdGridMatrixElement* pSource, WORD row, WORD column)
    : m_row(row), m_column(column)
{
    ResetRecord(m_Record);
    if (pSource == nullptr)
        return;
    m_virtualRow = pSource->m_virtualRow;
    m_virtualColumn = pSource->m_virtualColumn;
    CopyIdentity(pSource->m_Record);
    m_Record.nExtra = pSource->m_Record.nExtra;
}

// Delegates to the positioned constructor with the other cell's own row and column, so a copy also
// starts with reset aStatus words. Assignment between cells differs: it does carry them.
PdGridMatrixElement::PdGridMatrixElement(const PdGridMatrixElement& other)
    : PdGridMatrixElement(&other, other.m_row, other.m_column)
{
}

PdGridMatrixElement::PdGridMatrixElement(const GRID_MATRIX_ELEMENT* pSource, WORD row, WORD column)
    : m_row(row), m_column(column)
{
    ResetRecord(m_Record);
    // The whole record is taken here, aStatus included, unlike the constructor that receives a
    // record without a position.
    if (pSource != nullptr)
        m_Record = *pSource;
}

PdGridMatrixElement::PdGridMatrixElement(const GRID_MATRIX_ELEMENT* pSource)
{
    ResetRecord(m_Record);
    if (pSource == nullptr)
        return;
    CopyIdentity(*pSource);
    m_Record.nExtra = pSource->nExtra;
}

// Shared by two constructors and the cell assignment. Regions are copied as whole structures, so
// their texts, alignments, ticks, brackets and nStatus1 travel along; aStatus and nExtra do not,
// and each caller decides about those.
void PdGridMatrixElement::CopyIdentity(const GRID_MATRIX_ELEMENT& source)
{
    m_Record.wInstId = source.wInstId;
    m_Record.wSubId = source.wSubId;
    m_Record.eGraphic = source.eGraphic;
    m_Record.eVertical = source.eVertical;
    m_Record.eBoxTop = source.eBoxTop;
    m_Record.eBoxBottom = source.eBoxBottom;
    for (int i = 0; i < 3; ++i)
        m_Record.aRegions[i] = source.aRegions[i];
}

PdGridMatrixElement& PdGridMatrixElement::operator=(const PdGridMatrixElement& other)
{
    if (this == &other)
        return *this;
    // The target keeps its own row, column, virtual position and nExtra; assignment changes what
    // the cell shows, not where it stands.
    CopyIdentity(other.m_Record);
    for (int i = 0; i < 4; ++i)
        m_Record.aStatus[i] = other.m_Record.aStatus[i];
    return *this;
}

PdGridMatrixElement& PdGridMatrixElement::operator=(const GRID_MATRIX_ELEMENT* pSource)
{
    // A null source leaves the present record untouched rather than clearing it.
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
    GRID_MATRIX_ELEMENT record = m_Record;
    // The zero goes into the returned copy, so the cell keeps its nExtra. GetGridMatrixElement is
    // the way to read the record with that value intact.
    record.nExtra = 0;
    return record;
}

// Row, column and nExtra survive, so a cleared cell still knows its place in the grid, whereas the
// virtual position goes back to zero.
void PdGridMatrixElement::Clear()
{
    m_Record.wInstId = 0;
    m_Record.wSubId = 0;
    m_Record.eGraphic = NO_ELEMENT;
    m_Record.eVertical = 0;
    m_Record.eBoxTop = 0;
    m_Record.eBoxBottom = 0;
    m_virtualRow = 0;
    m_virtualColumn = 0;
    for (int i = 0; i < 4; ++i)
        m_Record.aStatus[i] = 0;
    // The second pin's power word is the compilers' status of the right-hand pin; it is
    // left for them to rewrite, as every other status of the fifth word is.
    for (GRID_REGION& region : m_Record.aRegions)
    {
        std::memset(region.szText1, 0, sizeof(region.szText1));
        std::memset(region.szText2, 0, sizeof(region.szText2));
        region.eAlign1 = GRID_ALIGN_CENTER;
        region.eAlign2 = GRID_ALIGN_CENTER;
        region.eTick1 = 0;
        region.eTick2 = 0;
        region.nStatus1 = 0;
        region.eBracket = 0;
    }
}

int PdGridMatrixElement::SetaRegions(GRID_CELL_REGION region, const CString& text1,
                                     const CString& text2, GRID_ALIGN align1, GRID_ALIGN align2,
                                     GRID_TICK_TYPE tick1, GRID_TICK_TYPE tick2)
{
    GRID_REGION& row = Region(region);
    PdCopyGridText(row.szText1, text1);
    PdCopyGridText(row.szText2, text2);
    row.eAlign1 = align1;
    row.eAlign2 = align2;
    row.eTick1 = tick1;
    row.eTick2 = tick2;
    return 1;
}

void PdGridMatrixElement::SetTextString_1(GRID_CELL_REGION region, const CString& text, GRID_ALIGN align)
{
    GRID_REGION& row = Region(region);
    PdCopyGridText(row.szText1, text);
    row.eAlign1 = align;
}

void PdGridMatrixElement::SetTextString_2(GRID_CELL_REGION region, const CString& text, GRID_ALIGN align)
{
    GRID_REGION& row = Region(region);
    PdCopyGridText(row.szText2, text);
    row.eAlign2 = align;
}

CString PdGridMatrixElement::GetTextString_1(GRID_CELL_REGION region) const
{
    const GRID_REGION& row = Region(region);
    // The length is bounded before the string is built, so a text that fills its buffer without a
    // terminator yields at most GRID_TEXT_SIZE - 1 characters instead of reading into the next
    // field.
    return CString(std::string(row.szText1, strnlen(row.szText1, GRID_TEXT_SIZE - 1)).c_str());
}

CString PdGridMatrixElement::GetTextString_2(GRID_CELL_REGION region) const
{
    const GRID_REGION& row = Region(region);
    return CString(std::string(row.szText2, strnlen(row.szText2, GRID_TEXT_SIZE - 1)).c_str());
}

int PdGridMatrixElement::IsTextEmpty_1(GRID_CELL_REGION region) const
{
    return Region(region).szText1[0] == 0 ? 1 : 0;
}

int PdGridMatrixElement::IsTextEmpty_2(GRID_CELL_REGION region) const
{
    return Region(region).szText2[0] == 0 ? 1 : 0;
}

void PdGridMatrixElement::SetBracketType(GRID_BRACKET bracket, int region)
{
    // Here the region is a plain int, so it is checked against the three array slots; -1 or 3 is
    // ignored silently.
    if (region < 0 || region > 2)
        return;
    m_Record.aRegions[region].eBracket = bracket;
}
