// EX_TDQ3Message: geometry, editing, encoding and storage of a text display message.
#include "Ifaceset/textdisplay/EX_TDQ3Message.h"

#include "Ifaceset/object/IRecordStream.h"
#include "Ifaceset/textdisplay/ITDMessageContext.h"
#include "Ifaceset/object/StatusCode.h"
#include "Ifaceset/textdisplay/TDParamReader.h"
#include "Ifaceset/textdisplay/TDTextFormat.h"

#include <algorithm>
#include <cstring>

// {11B37E91-7156-4E18-BEB4-4E6ABBD098DA}
const GUID g_tdMessageID = {0x11B37E91, 0x7156, 0x4E18, {0xBE, 0xB4, 0x4E, 0x6A, 0xBB, 0xD0, 0x98, 0xDA}};
// The interface id a language set answers for its messages.
const GUID g_tdMessageContextID = {0x5C0E2A41, 0x93D7, 0x4B61, {0x8E, 0x21, 0x6F, 0x3A, 0x0C, 0x94, 0x7B, 0x15}};

PD_REGISTER_FACTORY(EX_TDQ3Message, g_tdMessageID)

namespace
{
// Used when no container answers for the context; with 2, a row is 20 bytes wide whatever its
// font.
constexpr int kDefaultHardwareVersion = 2;
constexpr int kTextSymbolFormat = 18637;
constexpr int kTextAckSymbolFormat = 18638;
} // namespace

EX_TDQ3Message::EX_TDQ3Message(PdObject* pContainer) : PdObject(pContainer)
{
    // Initialize blanks just the cells up to GetMaxMessageLength, which can be 64, so the whole
    // grid is filled here first.
    for (int i = 0; i < kNumCells; ++i)
        SetBlankCell(i, false);
    Initialize();
}

EX_TDQ3Message::EX_TDQ3Message(const EX_TDQ3Message& other) : PdObject()
{
    *this = other;
}

// The container is taken over too, so the copy asks the same context for hardware version, fonts
// and code page and gets the same geometry as its source.
EX_TDQ3Message& EX_TDQ3Message::operator=(const EX_TDQ3Message& other)
{
    if (this == &other)
        return *this;
    std::memcpy(m_Cells, other.m_Cells, sizeof m_Cells);
    m_bRequireAcknowledge = other.m_bRequireAcknowledge;
    std::copy(std::begin(other.m_eRowFonts), std::end(other.m_eRowFonts), m_eRowFonts);
    m_bIsDefault = other.m_bIsDefault;
    m_strSymbolicName = other.m_strSymbolicName;
    m_strAckSymbolicName = other.m_strAckSymbolicName;
    m_Data = other.m_Data;
    m_Icons = other.m_Icons;
    SetContainer(const_cast<PdObject*>(other.GetContainer()));
    return *this;
}

// A null source, or one whose QueryBase does not answer to the message id, leaves this message
// unchanged.
PdObject& EX_TDQ3Message::operator=(const PdObject* pSource)
{
    if (pSource == nullptr)
        return *this;
    const auto* pOther = static_cast<const EX_TDQ3Message*>(pSource->QueryBase(g_tdMessageID));
    if (pOther != nullptr)
        *this = *pOther;
    return *this;
}

void* EX_TDQ3Message::QueryBase(const GUID& clsid) const
{
    if (clsid == g_tdMessageID || clsid == g_pdObjID)
        return const_cast<EX_TDQ3Message*>(this);
    return nullptr;
}

PdObject* EX_TDQ3Message::Factory()
{
    return PdMakeObject<EX_TDQ3Message>();
}

// Returns a new heap object that nothing here keeps track of, so releasing it falls to the caller.
PdObject* EX_TDQ3Message::Clone() const
{
    auto* pNew = new EX_TDQ3Message();
    *pNew = *this;
    return pNew;
}

// ---- context --------------------------------------------------------------------------------

const ITDMessageContext* EX_TDQ3Message::Context() const
{
    // Null when no container answers to the id, which is why each getter below brings its own
    // fallback. The cast relies on the container returning an ITDMessageContext pointer for this
    // id.
    return static_cast<const ITDMessageContext*>(QueryContainer(g_tdMessageContextID));
}

int EX_TDQ3Message::GetHardwareVersion() const
{
    const ITDMessageContext* pContext = Context();
    return pContext != nullptr ? pContext->GetHardwareVersion() : kDefaultHardwareVersion;
}

int EX_TDQ3Message::GetFontForConfiguration() const
{
    const ITDMessageContext* pContext = Context();
    return pContext != nullptr ? pContext->GetFontForConfiguration() : TD_FONT_STANDARD;
}

bool EX_TDQ3Message::CodePageIsMBSC() const
{
    const ITDMessageContext* pContext = Context();
    return pContext != nullptr && pContext->CodePageIsMBSC();
}

int EX_TDQ3Message::GetNumberRowsPerAlarm() const
{
    const ITDMessageContext* pContext = Context();
    return pContext != nullptr ? pContext->GetNumberRowsPerAlarm() : 2;
}

int EX_TDQ3Message::GetNumberRowsPerScreen() const
{
    const ITDMessageContext* pContext = Context();
    return pContext != nullptr ? pContext->GetNumberRowsPerScreen() : 2;
}

// These two versions take a font per row and put font bytes in front of the text, which changes
// both row counts and encoded lengths.
bool EX_TDQ3Message::HardwareIsTDQ5c() const
{
    const int nVersion = GetHardwareVersion();
    return nVersion == 4 || nVersion == 5;
}

// ---- geometry -------------------------------------------------------------------------------

int EX_TDQ3Message::GetMaxMessageLength() const
{
    // The result counts cells, not bytes. A message without a context gets the full grid; with
    // one, just version 5 does.
    if (Context() == nullptr)
        return kNumCells;
    return GetHardwareVersion() == 5 ? kNumCells : 64;
}

int EX_TDQ3Message::GetBytesPerEditCell() const
{
    return CodePageIsMBSC() ? 2 : 1;
}

// The font that matters depends on the hardware: version 3 uses one font for the whole
// configuration, while 4 and 5 look at the row's own. Elsewhere nRow has no effect.
int EX_TDQ3Message::GetNumberBytesPerRow(int nRow) const
{
    const int nVersion = GetHardwareVersion();
    if (nVersion == 3)
        return GetFontForConfiguration() == TD_FONT_LARGE ? 12 : 16;
    if (nVersion == 4 || nVersion == 5)
        return GetFontForRow(nRow) == TD_FONT_LARGE ? 16 : 24;
    return 20;
}

// A double-byte cell uses two bytes, so a 24-byte row has 24 cells in a single-byte code page and
// 12 in a double-byte one.
int EX_TDQ3Message::GetNumberEditCellsPerRow(int nRow) const
{
    return GetNumberBytesPerRow(nRow) / GetBytesPerEditCell();
}

// Cells are numbered straight through the message, so a row's start is the sum of the widths above
// it. On version 5 with single-byte text, a large row 0 covers cells 0 to 15 and a standard row 1
// covers 16 to 39. Changing one row's font therefore moves the rows below it.
void EX_TDQ3Message::GetRowDimensionForRowAt(int nRow, int& nFirst, int& nLast) const
{
    nRow = std::clamp(nRow, 0, 3);
    nFirst = 0;
    for (int r = 0; r < nRow; ++r)
        nFirst += GetNumberEditCellsPerRow(r);
    nLast = nFirst + GetNumberEditCellsPerRow(nRow) - 1;
}

// Takes the first of rows 0 to 2 that ends at or after the cell. Anything further on is reported
// as row 3, even past that row's end.
void EX_TDQ3Message::GetRowDimensionsForEditCellAt(int nCell, int& nRow, int& nFirst, int& nLast) const
{
    for (nRow = 0; nRow < 3; ++nRow)
    {
        GetRowDimensionForRowAt(nRow, nFirst, nLast);
        if (nLast >= nCell)
            return;
    }
    GetRowDimensionForRowAt(3, nFirst, nLast);
}

int EX_TDQ3Message::LastCellOfRowFor(int nCell) const
{
    int nRow = 0;
    int nFirst = 0;
    int nLast = 0;
    GetRowDimensionsForEditCellAt(nCell, nRow, nFirst, nLast);
    // Row widths can add up to more than the grid holds, so the result is capped at the last real
    // cell.
    return std::min(nLast, kNumCells - 1);
}

// On versions 4 and 5 a large row costs one row of the four, so fonts large, standard, large leave
// 4 - 2 = 2. Row 3 is not looked at, and other row counts are returned as configured.
int EX_TDQ3Message::GetActualRowsInAlarmMessage() const
{
    const int nRows = GetNumberRowsPerAlarm();
    if (!HardwareIsTDQ5c() || nRows != 4)
        return nRows;
    int nLarge = 0;
    for (int r = 0; r < 3; ++r)
        nLarge += m_eRowFonts[r] == TD_FONT_LARGE ? 1 : 0;
    return 4 - nLarge;
}

int EX_TDQ3Message::GetActualRowsInScreenMessage() const
{
    const int nRows = GetNumberRowsPerScreen();
    if (!HardwareIsTDQ5c())
        return nRows;
    int nLarge = 0;
    for (int r = 0; r < 3; ++r)
        nLarge += m_eRowFonts[r] == TD_FONT_LARGE ? 1 : 0;
    return nRows - nLarge;
}

int EX_TDQ3Message::GetActualEditCellsInAlarmMessage() const
{
    int nCells = 0;
    // Fonts and row dimensions exist for rows 0 to 3, hence the cap at four.
    for (int r = 0; r < GetActualRowsInAlarmMessage() && r < 4; ++r)
        nCells += GetNumberEditCellsPerRow(r);
    return nCells;
}

int EX_TDQ3Message::GetActualEditCellsInScreenMessage() const
{
    int nCells = 0;
    for (int r = 0; r < GetActualRowsInScreenMessage() && r < 4; ++r)
        nCells += GetNumberEditCellsPerRow(r);
    return nCells;
}

// The extra byte is the single font byte that EncodeTDQ5AlarmString puts first. Four standard rows
// of single-byte text on version 5 give 4 * 24 + 1 = 97.
int EX_TDQ3Message::GetActualBytesInAlarmMessage() const
{
    return GetBytesPerEditCell() * GetActualEditCellsInAlarmMessage() + (HardwareIsTDQ5c() ? 1 : 0);
}

int EX_TDQ3Message::GetActualBytesInScreenMessage() const
{
    // A screen message has a font byte before each row, unlike an alarm, so four standard
    // single-byte rows take 96 + 4 = 100 bytes.
    return GetBytesPerEditCell() * GetActualEditCellsInScreenMessage() +
           (HardwareIsTDQ5c() ? GetActualRowsInScreenMessage() : 0);
}

// ---- cells ----------------------------------------------------------------------------------

void EX_TDQ3Message::SetCell(int nCell, const char* pszText)
{
    // A cell is three chars: up to two of text and a terminator. Clearing all three first keeps it
    // terminated and leaves no second byte behind from a wider character. nCell is not checked
    // here.
    char* pCell = m_Cells[nCell];
    pCell[0] = pCell[1] = pCell[2] = '\0';
    if (pszText == nullptr)
        return;
    const std::size_t n = std::min<std::size_t>(std::strlen(pszText), 2);
    std::memcpy(pCell, pszText, n);
}

// bDouble must match the code page. AppendCell emits one byte per stored character, and
// OverlayItems computes positions on the basis that a double-byte cell filled two bytes.
void EX_TDQ3Message::SetBlankCell(int nCell, bool bDouble)
{
    SetCell(nCell, bDouble ? "  " : " ");
}

void EX_TDQ3Message::CopyCell(int nTo, int nFrom)
{
    std::memcpy(m_Cells[nTo], m_Cells[nFrom], 3);
}

// A second byte alone is not enough; the first must also be a lead byte in the context's code
// page. Without a context the answer is false.
bool EX_TDQ3Message::IsDoubleByteCell(int nCell) const
{
    if (!IsCellValid(nCell))
        return false;
    const ITDMessageContext* pContext = Context();
    const char* pCell = m_Cells[nCell];
    return pContext != nullptr && pContext->CodePageIsMBSC() && pCell[1] != '\0' &&
           pContext->IsLeadByte(static_cast<BYTE>(pCell[0]));
}

// An empty cell counts as blank just like one with spaces. The index is not checked, so pass a
// valid cell.
bool EX_TDQ3Message::CellIsBlank(int nCell) const
{
    const char* pCell = m_Cells[nCell];
    const auto blank = [](char c) { return c == ' ' || c == '\0'; };
    return blank(pCell[0]) && blank(pCell[1]);
}

// Text of more than two bytes is refused with 0 instead of being cut. An empty string is accepted
// and leaves the cell empty, which AppendCell later turns into a space.
int EX_TDQ3Message::SetTextAtCharOffset(int nCell, const char* pszText)
{
    if (!IsCellValid(nCell) || pszText == nullptr || std::strlen(pszText) > 2)
        return 0;
    SetCell(nCell, pszText);
    return 1;
}

CString EX_TDQ3Message::GetTextAsString(int nCell) const
{
    if (!IsCellValid(nCell))
        return CString();
    return CString(m_Cells[nCell]);
}

void EX_TDQ3Message::Initialize()
{
    const int nMax = GetMaxMessageLength();
    for (int i = 0; i < nMax; ++i)
        SetBlankCell(i, false);
    m_bRequireAcknowledge = 0;
    m_bIsDefault = 0;
    m_strSymbolicName = CString();
    std::fill(std::begin(m_eRowFonts), std::end(m_eRowFonts), TD_FONT_STANDARD);
    m_Data.clear();
}

// Initialize fills cells with single spaces, so the second pass is needed to widen them to two
// bytes.
void EX_TDQ3Message::InitializeMBCS()
{
    Initialize();
    const int nMax = GetMaxMessageLength();
    for (int i = 0; i < nMax; ++i)
        SetBlankCell(i, true);
}

// ---- fonts ----------------------------------------------------------------------------------

eTD_MessageFont EX_TDQ3Message::GetFontForRow(int nRow) const
{
    if (nRow < 0 || nRow > 3)
        return TD_FONT_STANDARD;
    return m_eRowFonts[nRow];
}

int EX_TDQ3Message::SetFontForRow(int nRow, eTD_MessageFont eFont)
{
    if (nRow < 0 || nRow > 3)
        return 0;
    const eTD_MessageFont eOld = m_eRowFonts[nRow];
    // The new font has to be in place before measuring, because GetRowDimensionForRowAt reads
    // m_eRowFonts. The old one is kept so that a refusal can put it back.
    m_eRowFonts[nRow] = eFont;
    int nFirst = 0;
    int nLast = 0;
    GetRowDimensionForRowAt(nRow, nFirst, nLast);
    for (const EX_TDQ3EmbeddedData& item : m_Data)
    {
        const int nStart = item.GetMessageOffset();
        // Refuses a font that would make a field run over the row's end. If the row shrinks to
        // cells 0 to 15, a field at 14 with length 4 would end at 17, so the old font returns and
        // the result is 0.
        if (nStart <= nLast && nStart + item.GetLength() - 1 > nLast)
        {
            m_eRowFonts[nRow] = eOld;
            return 0;
        }
    }
    return 1;
}

// Stops at the first row that refuses; rows handled before it keep the new font.
int EX_TDQ3Message::SetFontForAllRowsOfAlarm(eTD_MessageFont eFont)
{
    const int nRows = std::min(GetNumberRowsPerAlarm(), 4);
    for (int r = 0; r < nRows; ++r)
    {
        if (!SetFontForRow(r, eFont))
            return 0;
    }
    return 1;
}

// ---- embedded data --------------------------------------------------------------------------

int EX_TDQ3Message::AddData(const EX_TDQ3EmbeddedData& item)
{
    // Returns the new item's index, or -1 once kMaxData is reached.
    if (GetDataCount() >= kMaxData)
        return -1;
    m_Data.push_back(item);
    return GetDataCount() - 1;
}

int EX_TDQ3Message::GetDataAt(int i, EX_TDQ3EmbeddedData& out) const
{
    if (i < 0 || i >= GetDataCount())
        return 0;
    out = m_Data[static_cast<std::size_t>(i)];
    return 1;
}

// A negative index means append, one at or past the count is refused. Either way the field then
// claims its cells: text beneath it is blanked and icons there are removed.
int EX_TDQ3Message::SetDataAt(int i, const EX_TDQ3EmbeddedData& item)
{
    if (i >= GetDataCount())
        return 0;
    if (i < 0)
    {
        if (AddData(item) < 0)
            return 0;
    }
    else
    {
        m_Data[static_cast<std::size_t>(i)] = item;
    }
    // Clips the field's span to the grid, since neither offset nor length is checked when an item
    // is stored.
    const int nStart = std::max(item.GetMessageOffset(), 0);
    const int nEnd = std::min(item.GetMessageOffset() + item.GetLength(), kNumCells);
    for (int c = nStart; c < nEnd; ++c)
    {
        // Overwrites characters one for one and stops at the terminator, so a two-byte cell stays
        // two bytes wide and the encoded positions do not shift.
        for (char* p = m_Cells[c]; *p != '\0' && p < m_Cells[c] + 2; ++p)
            *p = ' ';
        // An icon goes as a whole even if the field covers just one of its cells.
        const int nIcon = FindIconIndexForCursorPos(c);
        if (nIcon >= 0)
            RemoveIconAt(nIcon);
    }
    return 1;
}

int EX_TDQ3Message::RemoveDataAt(int i)
{
    if (i < 0 || i >= GetDataCount())
        return 0;
    m_Data.erase(m_Data.begin() + i);
    return 1;
}

// Matches the first cell of a field only; FindEmbeddedDataIndexForCursorPos is the one that also
// finds a field from a cell inside it.
int EX_TDQ3Message::FindDataStartingAt(int nCell) const
{
    for (int i = 0; i < GetDataCount(); ++i)
    {
        if (m_Data[static_cast<std::size_t>(i)].GetMessageOffset() == nCell)
            return i;
    }
    return -1;
}

// out is written while searching, so use it only when the result is 1.
int EX_TDQ3Message::GetDataAtMsgOffset(int nCell, EX_TDQ3EmbeddedData& out) const
{
    for (const EX_TDQ3EmbeddedData& item : m_Data)
    {
        out = item;
        if (item.GetMessageOffset() == nCell)
            return 1;
    }
    return 0;
}

int EX_TDQ3Message::SetDataAtMsgOffset(int nCell, const EX_TDQ3EmbeddedData& item)
{
    const int i = FindDataStartingAt(nCell);
    // The -1 of a failed search must not reach SetDataAt, which would take it as a request to
    // append.
    return i < 0 ? 0 : SetDataAt(i, item);
}

int EX_TDQ3Message::RemoveDataAtMsgOffset(int nCell)
{
    const int i = FindDataStartingAt(nCell);
    return i < 0 ? 0 : RemoveDataAt(i);
}

int EX_TDQ3Message::FindEmbeddedDataIndexForCursorPos(int nCell) const
{
    for (int i = 0; i < GetDataCount(); ++i)
    {
        const EX_TDQ3EmbeddedData& item = m_Data[static_cast<std::size_t>(i)];
        if (nCell >= item.GetMessageOffset() && nCell < item.GetMessageOffset() + item.GetLength())
            return i;
    }
    return -1;
}

// Selection sort by message offset, in place: offsets 20, 4, 12 become 4, 20, 12 and then 4, 12,
// 20. Indexes obtained earlier are no longer valid afterwards.
void EX_TDQ3Message::SortDataReferencesV21()
{
    for (std::size_t i = 0; i < m_Data.size(); ++i)
    {
        std::size_t nMin = i;
        for (std::size_t k = i + 1; k < m_Data.size(); ++k)
        {
            if (m_Data[k].GetMessageOffset() < m_Data[nMin].GetMessageOffset())
                nMin = k;
        }
        if (nMin != i)
            std::swap(m_Data[i], m_Data[nMin]);
    }
}

// ---- icons ----------------------------------------------------------------------------------

int EX_TDQ3Message::SetIconAtMsgOffset(int nCell, eTD_MessageIcon eIcon)
{
    // The result is the cell where the cursor goes next, not a success flag. When no icon is
    // placed, it is the cell the attempt stopped at.
    if (!IsCellValid(nCell))
        return nCell;
    // An icon fills two bytes of the message: two cells in a single-byte code page, one in a
    // double-byte one.
    const int nWidth = 2 / GetBytesPerEditCell();
    int nPos = nCell;
    // An icon may not straddle two rows. With a row ending at cell 15, a two-cell icon asked for
    // at 15 moves back to 14.
    if (nPos + nWidth - 1 > LastCellOfRowFor(nPos))
        --nPos;
    if (nPos < 0)
        return nCell;
    // An icon already covering the cell changes its type and keeps its position, even when the
    // cursor was on its second cell.
    const int nHere = FindIconIndexForCursorPos(nPos);
    if (nHere >= 0)
    {
        EX_TDMessageIcon& icon = m_Icons[static_cast<std::size_t>(nHere)];
        icon.SetIcon(eIcon);
        return icon.GetMessageOffset() + icon.GetWidth();
    }
    // The right half would land on a neighbouring icon, so try one cell to the left. That fails at
    // cell 0 or when the left cell is taken by an icon as well.
    if (nWidth == 2 && FindIconIndexForCursorPos(nPos + 1) >= 0)
    {
        if (nPos == 0)
            return 0;
        if (FindIconIndexForCursorPos(nPos - 1) >= 0)
            return nPos;
        --nPos;
    }
    // Embedded data has priority: an icon never replaces a field here, whereas SetDataAt does
    // remove icons.
    for (int c = nPos; c < nPos + nWidth; ++c)
    {
        if (FindEmbeddedDataIndexForCursorPos(c) >= 0)
            return nPos;
    }
    m_Icons.emplace_back(eIcon, nPos, nWidth);
    // Leaves two bytes of blanks under the icon in either case, two one-space cells or one
    // two-space cell, which OverlayItems later overwrites with the icon code.
    for (int c = nPos; c < nPos + nWidth && c < kNumCells; ++c)
        SetBlankCell(c, nWidth == 1);
    return nPos + nWidth;
}

// Appends as given, without the row, overlap and blanking steps of SetIconAtMsgOffset; the caller
// must supply a position that fits.
int EX_TDQ3Message::AddIcon(const EX_TDMessageIcon& icon)
{
    m_Icons.push_back(icon);
    return GetIconCount() - 1;
}

int EX_TDQ3Message::GetIconAt(int i, EX_TDMessageIcon& out) const
{
    out = GetIconRefAt(i);
    return 1;
}

int EX_TDQ3Message::RemoveIconAt(int i)
{
    if (i >= 0 && i < GetIconCount())
        m_Icons.erase(m_Icons.begin() + i);
    return 1;
}

int EX_TDQ3Message::FindIconIndexForCursorPos(int nCell) const
{
    for (int i = 0; i < GetIconCount(); ++i)
    {
        const EX_TDMessageIcon& icon = m_Icons[static_cast<std::size_t>(i)];
        if (nCell >= icon.GetMessageOffset() && nCell < icon.GetMessageOffset() + icon.GetWidth())
            return i;
    }
    return -1;
}

eTD_MessageIcon EX_TDQ3Message::GetIconTypeAtMsgOffset(int nCell) const
{
    const int i = FindIconIndexForCursorPos(nCell);
    return i < 0 ? 0 : m_Icons[static_cast<std::size_t>(i)].GetIcon();
}

int EX_TDQ3Message::RemoveIconAtMsgOffset(int nCell)
{
    const int i = FindIconIndexForCursorPos(nCell);
    if (i >= 0)
        RemoveIconAt(i);
    return 1;
}

// ---- names ----------------------------------------------------------------------------------

int EX_TDQ3Message::ValidateAndSetSymbolicName(const CString& name)
{
    m_strSymbolicName = name;
    return 1;
}

int EX_TDQ3Message::ValidateAndSetAckSymbolicName(const CString& name)
{
    m_strAckSymbolicName = name;
    return 1;
}

void EX_TDQ3Message::GenerateDefaultSymbol(int a, int b)
{
    m_strSymbolicName = TDFormatNumbers(TDLoadText(kTextSymbolFormat), {a, b});
    m_strAckSymbolicName = TDFormatNumbers(TDLoadText(kTextAckSymbolFormat), {a, b});
}

// ---- conversions ----------------------------------------------------------------------------

int EX_TDQ3Message::ConvertToHardwareVersion(int nVersion)
{
    // Version 1 drops the icons; other targets change nothing here, as geometry is worked out from
    // the context on demand.
    if (nVersion == 1)
        m_Icons.clear();
    return 1;
}

// Text is blanked, not translated, while fields keep their byte position. nFrom is not consulted,
// so each branch takes the offsets to be in the other cell unit.
int EX_TDQ3Message::ConvertBetweenCodePages(int /*nFrom*/, int nTo)
{
    if (nTo == 256)
    {
        for (int i = 0; i < 64; ++i)
            SetBlankCell(i, true);
        for (EX_TDQ3EmbeddedData& item : m_Data)
        {
            // Cell 10 at one byte per cell becomes cell 5 at two, and a length of 2 cells still
            // covers the four bytes that OverlayItems writes.
            item.SetMessageOffset(item.GetMessageOffset() / 2);
            item.SetLength(2);
        }
    }
    else
    {
        const int nMax = GetMaxMessageLength();
        for (int i = 0; i < nMax; ++i)
            SetBlankCell(i, false);
        for (EX_TDQ3EmbeddedData& item : m_Data)
        {
            item.SetMessageOffset(item.GetMessageOffset() * 2);
            item.SetLength(4);
        }
    }
    // An icon stores its width in cells, fixed when it was placed, so it would no longer match the
    // new cell size.
    m_Icons.clear();
    return 1;
}

// A nonzero nMode maps kFrom to kTo, zero maps back. Entries are paired by index, so both tables
// must keep the same length and order. Just the first byte of a cell is translated.
void EX_TDQ3Message::MapALTKeysForOriginalCharSet(int nMode)
{
    static constexpr BYTE kFrom[] = {0x5C, 0x7E, 0x7F, 0x90, 0x91, 0x93, 0x95, 0xDF, 0xE3, 0xE4, 0xEC,
                                     0xEE, 0xEF, 0xF4, 0xF6, 0xF7, 0xF9, 0xFB, 0xFC, 0xFD, 0xFE, 0xFF};
    static constexpr BYTE kTo[] = {0x9D, 0xB4, 0xC3, 0x91, 0x92, 0x86, 0x8F, 0xF8, 0xEE, 0xE6, 0x9B,
                                   0xA4, 0x94, 0xEA, 0xE4, 0xE3, 0xC2, 0xC8, 0xC9, 0xCA, 0xCB, 0xCC};
    const BYTE* pFrom = nMode != 0 ? kFrom : kTo;
    const BYTE* pTo = nMode != 0 ? kTo : kFrom;
    const int nMax = GetMaxMessageLength();
    for (int i = 0; i < nMax; ++i)
    {
        // Read once before the search, so a replacement that is itself listed in pFrom is not
        // mapped a second time.
        const auto b = static_cast<BYTE>(m_Cells[i][0]);
        for (std::size_t k = 0; k < std::size(kFrom); ++k)
        {
            if (pFrom[k] == b)
            {
                m_Cells[i][0] = static_cast<char>(pTo[k]);
                break;
            }
        }
    }
}

// ---- encoding -------------------------------------------------------------------------------

void EX_TDQ3Message::AppendCell(int nCell, std::vector<BYTE>& out)
{
    // An empty cell must still yield a byte, or everything after it would move forward. The space
    // is also stored in the cell, so encoding can change the message.
    if (m_Cells[nCell][0] == '\0')
    {
        SetCell(nCell, " ");
        out.push_back(' ');
        return;
    }
    out.push_back(static_cast<BYTE>(m_Cells[nCell][0]));
    if (m_Cells[nCell][1] != '\0')
        out.push_back(static_cast<BYTE>(m_Cells[nCell][1]));
}

// Runs after the text is laid out and overwrites bytes in place, so the buffer length does not
// change. Positions are computed from cell numbers, which holds only if each cell before them gave
// nBytesPerCell bytes.
void EX_TDQ3Message::OverlayItems(std::vector<BYTE>& out, int nBase, bool bScreenRows, int nLastCell) const
{
    const int nBytesPerCell = GetBytesPerEditCell();
    const auto position = [&](int nCell)
    {
        int nPos = nBase + nCell * nBytesPerCell;
        if (bScreenRows)
        {
            int nRow = 0;
            int nFirst = 0;
            int nLast = 0;
            GetRowDimensionsForEditCellAt(nCell, nRow, nFirst, nLast);
            // Screen text has a font byte before each row; nBase covers the one of row 0 and nRow
            // adds those in between. With standard single-byte rows on version 5, cell 30 lies in
            // row 1 and lands at 1 + 30 + 1 = 32.
            nPos += nRow;
        }
        return nPos;
    };
    // An item is written whole or skipped, so a field cut off by the buffer's end leaves the
    // blanks beneath it. For screens, nLastCell also leaves out items on rows that were not
    // encoded.
    const auto fits = [&](int nCell, int nPos, int nCount)
    {
        return nCell >= 0 && nPos >= 0 && (!bScreenRows || nCell <= nLastCell) &&
               static_cast<std::size_t>(nPos + nCount) <= out.size();
    };
    for (const EX_TDQ3EmbeddedData& item : m_Data)
    {
        const int nCell = item.GetMessageOffset();
        const int nPos = position(nCell);
        if (!fits(nCell, nPos, 4))
            continue;
        out[static_cast<std::size_t>(nPos)] = item.EncodeFormatMSB();
        out[static_cast<std::size_t>(nPos + 1)] = item.EncodeFormatLSB();
        out[static_cast<std::size_t>(nPos + 2)] = item.EncodeAddressMSB();
        out[static_cast<std::size_t>(nPos + 3)] = item.EncodeAddressLSB();
    }
    // Icons come second and so win over a field at the same bytes. The code goes out high byte
    // first.
    for (const EX_TDMessageIcon& icon : m_Icons)
    {
        const int nCell = icon.GetMessageOffset();
        const int nPos = position(nCell);
        if (!fits(nCell, nPos, 2))
            continue;
        const auto nCode = static_cast<WORD>(icon.GetIcon());
        out[static_cast<std::size_t>(nPos)] = static_cast<BYTE>(nCode >> 8);
        out[static_cast<std::size_t>(nPos + 1)] = static_cast<BYTE>(nCode & 0xFF);
    }
}

// nLength counts bytes and is tested before each cell, so a two-byte cell can carry the result one
// byte past an odd length.
void EX_TDQ3Message::EncodeMessageString(int nLength, std::vector<BYTE>& out)
{
    out.clear();
    for (int c = 0; c < kNumCells && static_cast<int>(out.size()) < nLength; ++c)
        AppendCell(c, out);
    OverlayItems(out, 0, false, kNumCells - 1);
}

void EX_TDQ3Message::EncodeTDQ5AlarmString(std::vector<BYTE>& out)
{
    out.clear();
    out.push_back(static_cast<BYTE>(m_eRowFonts[0]));
    // This total already includes the font byte pushed above, so comparing it with out.size() is
    // right: 97 stops after 96 bytes of text.
    const int nBytes = GetActualBytesInAlarmMessage();
    for (int c = 0; c < kNumCells && static_cast<int>(out.size()) < nBytes; ++c)
        AppendCell(c, out);
    OverlayItems(out, 1, false, kNumCells - 1);
}

void EX_TDQ3Message::EncodeTDQ5ScreenString(std::vector<BYTE>& out)
{
    out.clear();
    const int nRows = std::min(GetActualRowsInScreenMessage(), 4);
    // Stays -1 if there are no rows, which makes OverlayItems skip all items.
    int nLastCell = -1;
    for (int r = 0; r < nRows; ++r)
    {
        out.push_back(static_cast<BYTE>(m_eRowFonts[r]));
        int nFirst = 0;
        int nLast = 0;
        GetRowDimensionForRowAt(r, nFirst, nLast);
        for (int c = nFirst; c <= nLast && c < kNumCells; ++c)
            AppendCell(c, out);
        nLastCell = nLast;
    }
    OverlayItems(out, 1, true, nLastCell);
}

// Cuts the message to the configured alarm rows. Version 3 with the standard font, single-byte
// text and two rows keeps 32 cells; items starting at 32 or later go, and cells 32 to 63 are
// blanked.
void EX_TDQ3Message::ShortenAlarmMessage()
{
    int nKeep = 0;
    for (int r = 0; r < std::min(GetNumberRowsPerAlarm(), 4); ++r)
        nKeep += GetNumberEditCellsPerRow(r);
    std::erase_if(m_Data, [nKeep](const EX_TDQ3EmbeddedData& item) { return item.GetMessageOffset() >= nKeep; });
    std::erase_if(m_Icons, [nKeep](const EX_TDMessageIcon& icon) { return icon.GetMessageOffset() >= nKeep; });
    // The blanks must have the code page's width, or a later encoding would come out short.
    const bool bDouble = CodePageIsMBSC();
    const int nMax = GetMaxMessageLength();
    for (int c = nKeep; c < nMax; ++c)
        SetBlankCell(c, bDouble);
}

void EX_TDQ3Message::RemoveRowOfTextFromAlarm(int nRow)
{
    // The last row is refused because no row of the alarm lies below it to copy from; with two
    // rows just row 0 passes.
    if (nRow < 0 || nRow >= GetNumberRowsPerAlarm() - 1)
        return;
    int nFirst = 0;
    int nLast = 0;
    GetRowDimensionForRowAt(nRow, nFirst, nLast);
    const int nCells = nLast - nFirst + 1;
    for (int c = nFirst; c <= nLast && c + nCells < kNumCells; ++c)
        CopyCell(c, c + nCells);
}

void EX_TDQ3Message::RemoveRowOfTextFromScreen(int nRow)
{
    if (nRow < 0 || nRow >= GetNumberRowsPerScreen() - 1)
        return;
    int nFirst = 0;
    int nLast = 0;
    GetRowDimensionForRowAt(nRow, nFirst, nLast);
    const int nCells = nLast - nFirst + 1;
    for (int c = nFirst; c <= nLast && c + nCells < kNumCells; ++c)
        CopyCell(c, c + nCells);
}
