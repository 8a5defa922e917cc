// PdCellElement: the cell's matrix record, texts, call renaming and its stored versions.
#include "Sysbase/code/PdCellElement.h"

#include <Ifaceset/object/CCompMemFile.h>
#include <Ifaceset/codec/CInstruction.h>
#include <Sysbase/code/PdAddressOperand.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <new>
#include <optional>
#include <typeinfo>
#include <vector>

// {CC9B3F4B-2E2C-4738-9456-19AF0B30E85E}
const GUID g_pdCellElementID = {0xCC9B3F4B, 0x2E2C, 0x4738, {0x94, 0x56, 0x19, 0xAF, 0x0B, 0x30, 0xE8, 0x5E}};

PD_REGISTER_FACTORY(PdCellElement, g_pdCellElementID)

namespace
{
constexpr BYTE CELL_VERSION = 3;
constexpr int REGION_RECORD_SIZE = 52;

void StoreRegion(CCompMemFile& file, const GRID_REGION& region)
{
    file.WriteByte(0);
    file.Write(region.text1, GRID_TEXT_SIZE);
    file.WriteByte(static_cast<BYTE>(region.align1));
    file.WriteByte(static_cast<BYTE>(region.tick1));
    file.Write(region.text2, GRID_TEXT_SIZE);
    file.WriteByte(static_cast<BYTE>(region.align2));
    file.WriteByte(static_cast<BYTE>(region.tick2));
}

GRID_REGION RetrieveRegion(CCompMemFile& file)
{
    GRID_REGION region;
    file.ReadByte();
    file.ReadBytes(region.text1, GRID_TEXT_SIZE);
    region.text1[GRID_TEXT_SIZE - 1] = 0;
    region.align1 = file.ReadByte();
    region.tick1 = file.ReadByte();
    file.ReadBytes(region.text2, GRID_TEXT_SIZE);
    region.text2[GRID_TEXT_SIZE - 1] = 0;
    region.align2 = file.ReadByte();
    region.tick2 = file.ReadByte();
    return region;
}

void Terminate(GRID_REGION& region)
{
    region.text1[GRID_TEXT_SIZE - 1] = 0;
    region.text2[GRID_TEXT_SIZE - 1] = 0;
}
} // namespace

PdCellRegions& PdCellRegions::operator=(const PdCellRegions& other)
{
    if (this == &other)
        return *this;
    try
    {
        m_Spilled = other.m_Spilled;
    }
    catch (const std::bad_alloc&)
    {
        AfxThrowMemoryException();
    }
    std::copy(std::begin(other.m_aInline), std::end(other.m_aInline), m_aInline);
    m_nSize = other.m_nSize;
    return *this;
}

int PdCellRegions::Checked(int index) const
{
    if (index < 0 || index >= m_nSize)
        AfxThrowInvalidArgException();
    return index;
}

void PdCellRegions::SetSize(int nSize)
{
    if (nSize < 0)
        AfxThrowInvalidArgException();
    try
    {
        if (nSize > kInline)
        {
            if (!Spilled())
                m_Spilled.assign(m_aInline, m_aInline + m_nSize);
            m_Spilled.resize(static_cast<std::size_t>(nSize));
        }
        else if (Spilled())
        {
            std::copy(m_Spilled.begin(), m_Spilled.begin() + nSize, m_aInline);
            std::vector<GRID_REGION>().swap(m_Spilled);
        }
        else
        {
            std::fill(m_aInline + m_nSize, m_aInline + std::max(nSize, m_nSize), GRID_REGION{});
        }
    }
    catch (const std::bad_alloc&)
    {
        if (!Spilled())
            m_Spilled.clear();
        AfxThrowMemoryException();
    }
    m_nSize = nSize;
}

void PdCellRegions::Add(const GRID_REGION& region)
{
    const GRID_REGION value = region; // the argument may be one of these regions
    if (m_nSize < kInline)
    {
        m_aInline[m_nSize++] = value;
        return;
    }
    try
    {
        if (!Spilled())
        {
            m_Spilled.reserve(2 * kInline);
            m_Spilled.assign(m_aInline, m_aInline + m_nSize);
        }
        m_Spilled.push_back(value);
    }
    catch (const std::bad_alloc&)
    {
        if (!Spilled())
            m_Spilled.clear();
        AfxThrowMemoryException();
    }
    ++m_nSize;
}

void PdCellRegions::RemoveAll()
{
    std::vector<GRID_REGION>().swap(m_Spilled);
    m_nSize = 0;
}

PdCellElement::PdCellElement(PdObject* pContainer) : PdElement(pContainer) {}

PdCellElement::PdCellElement(const PdCellElement& other) : PdElement(nullptr)
{
    *this = other;
}

PdCellElement::~PdCellElement() = default;

PdCellElement& PdCellElement::operator=(const PdCellElement& other)
{
    if (this == &other)
        return *this;
    Empty();
    PdElement::operator=(other);
    m_nRow = other.m_nRow;
    m_nCol = other.m_nCol;
    m_nSubId = other.m_nSubId;
    m_eGraphic = other.m_eGraphic;
    m_eVertical = other.m_eVertical;
    m_eBoxTop = other.m_eBoxTop;
    m_eBoxBottom = other.m_eBoxBottom;
    m_aRegions = other.m_aRegions;
    std::memcpy(m_aStatus, other.m_aStatus, sizeof(m_aStatus));
    m_nExtra = other.m_nExtra;
    return *this;
}

PdObject& PdCellElement::operator=(const PdObject* pSource)
{
    if (pSource == nullptr)
        return *this;
    if (const auto* pOther = static_cast<const PdCellElement*>(pSource->QueryBase(g_pdCellElementID)))
        *this = *pOther;
    return *this;
}

const GUID& PdCellElement::GetClsId() const
{
    return g_pdCellElementID;
}

void* PdCellElement::QueryBase(const GUID& clsid) const
{
    if (clsid == g_pdCellElementID)
        return const_cast<PdCellElement*>(this);
    return PdElement::QueryBase(clsid);
}

PdObject* PdCellElement::Clone() const
{
    PdObject* pNew = Factory();
    if (pNew != nullptr)
        *pNew = this;
    return pNew;
}

PdObject* PdCellElement::Factory()
{
    return PdMakeObject<PdCellElement>();
}

const GRID_REGION& PdCellElement::GetRegion(int index) const
{
    if (index < 0 || index >= m_aRegions.GetSize())
        THROW_STATUS(SC_INTERNAL_INDEX_OUT_OF_RANGE);
    return m_aRegions[index];
}

LONG PdCellElement::GetStatusWord(int index) const
{
    if (index < 0 || index >= 4)
        THROW_STATUS(SC_INTERNAL_INDEX_OUT_OF_RANGE);
    return m_aStatus[index];
}

void PdCellElement::SetStatusWord(int index, LONG value)
{
    if (index < 0 || index >= 4)
        THROW_STATUS(SC_INTERNAL_INDEX_OUT_OF_RANGE);
    m_aStatus[index] = value;
}

GRID_MATRIX_ELEMENT PdCellElement::GetMatrixElement() const
{
    GRID_MATRIX_ELEMENT element;
    element.instId = GetInstId();
    element.subId = m_nSubId;
    element.graphic = m_eGraphic;
    element.vertical = m_eVertical;
    element.boxTop = m_eBoxTop;
    element.boxBottom = m_eBoxBottom;
    for (int i = 0; i < 3 && i < m_aRegions.GetSize(); ++i)
        element.regions[i] = m_aRegions[i];
    for (int i = 0; i < 4; ++i)
        element.Status(i) = m_aStatus[i];
    element.status5 = m_nExtra;
    return element;
}

int PdCellElement::SetMatrixElement(const GRID_MATRIX_ELEMENT& element)
{
    SetInstId(element.instId);
    m_nSubId = element.subId;
    m_eGraphic = element.graphic;
    m_eVertical = element.vertical;
    m_eBoxTop = element.boxTop;
    m_eBoxBottom = element.boxBottom;
    // The record's regions replace the cell's, in the storage the cell has: copied straight
    // into their places and ended there.
    constexpr int kRegions = static_cast<int>(sizeof(element.regions) / sizeof(element.regions[0]));
    if (m_aRegions.GetSize() != kRegions)
        m_aRegions.SetSize(kRegions);
    GRID_REGION* pRegions = m_aRegions.GetData();
    std::copy(std::begin(element.regions), std::end(element.regions), pRegions);
    for (int i = 0; i < kRegions; ++i)
        Terminate(pRegions[i]);
    for (int i = 0; i < 4; ++i)
        m_aStatus[i] = element.Status(i);
    m_nExtra = element.status5;
    return 1;
}

int PdCellElement::IsTopElement(LANGUAGE language) const
{
    if (language == PD_LANG_FBD)
        return (m_eGraphic == BOX_POWER || m_eGraphic == BOX_NO_POWER) && m_eBoxTop != 0 ? 1 : 0;
    if (language != PD_LANG_LAD)
        return 0;
    const WORD id = GetInstId();
    if (m_eGraphic == BOX_POWER || m_eGraphic == CONTACT || m_eGraphic == COIL)
        return id >= 20 && id <= 1001 ? 1 : 0;
    if (m_eGraphic == HORIZONTAL)
        return id == 1 ? 1 : 0;
    return 0;
}

void PdCellElement::GetBoxMnemonic(PdString& mnemonic) const
{
    if (m_aRegions.GetSize() == 0)
    {
        mnemonic = CString();
        return;
    }
    mnemonic = CString(m_aRegions[0].text1);
}

void PdCellElement::SetBoxMnemonic(const PdString& mnemonic)
{
    if (m_aRegions.GetSize() == 0)
        return;
    PdCopyGridText(m_aRegions[0].text1, mnemonic.m_Text);
}

int PdCellElement::ReplaceOperand(WORD index, const CBaseOperand* pOperand)
{
    const int result = BaseReplaceOperand(index, pOperand);
    if (result == 0)
        return 0;
    FixOperands();
    return result;
}

void PdCellElement::FixOperands()
{
    const WORD id = GetInstId();
    if (id == 375 || id == 376)
        FixLitPouOps();
    if ((id >= 287 && id <= 292) || (id >= 900 && id <= 905) || id == CInstruction::ID_CALL)
        FixStrOps();
    FixAccumlators();
}

void PdCellElement::RenameCall(const CString& oldName, const CString& newName)
{
    if (oldName.GetLength() == 0)
        return;
    for (int i = 0; i < m_aRegions.GetSize(); ++i)
    {
        GRID_REGION& region = m_aRegions[i];
        if (oldName == region.text1)
            PdCopyGridText(region.text1, newName);
        if (oldName == region.text2)
            PdCopyGridText(region.text2, newName);
    }
    if (GetInstId() == 375 || GetInstId() == 376)
        m_Operands.RenameCall(PdString(oldName), PdString(newName));
}

void PdCellElement::RenumberCall(const Pd_ID& oldId, const Pd_ID& newId)
{
    if (GetInstId() == static_cast<WORD>(oldId.type) && m_nSubId == oldId.offset)
    {
        SetInstId(static_cast<WORD>(newId.type));
        m_nSubId = newId.offset;
    }
    if (GetInstId() == 375 || GetInstId() == 376)
        m_Operands.RenumberCall(oldId, newId);
}

void PdCellElement::ExitStatus()
{
    m_Operands.ExitStatus();
    std::memset(m_aStatus, 0, sizeof(m_aStatus));
}

namespace
{
// Collects the bytes a record stores, to compare them: a cell's operands mostly fit in the
// buffer on the stack.
class StoredBytes final : public IRecordStream
{
public:
    UINT Read(void*, UINT) override { return 0; }
    void Write(const void* lpBuf, UINT nCount) override
    {
        const auto* pBytes = static_cast<const BYTE*>(lpBuf);
        if (m_Spill.empty() && m_nSize + nCount <= sizeof m_Inline)
        {
            // Records are written a field at a time: bytes, words and double words.
            BYTE* pTo = m_Inline + m_nSize;
            if (nCount == 1)
                *pTo = *pBytes;
            else if (nCount == 2)
                std::memcpy(pTo, pBytes, 2);
            else if (nCount == 4)
                std::memcpy(pTo, pBytes, 4);
            else
                std::memcpy(pTo, pBytes, nCount);
            m_nSize += nCount;
            return;
        }
        if (m_Spill.empty())
            m_Spill.assign(m_Inline, m_Inline + m_nSize);
        m_Spill.insert(m_Spill.end(), pBytes, pBytes + nCount);
    }
    bool operator==(const StoredBytes& other) const
    {
        const BYTE* pMine = m_Spill.empty() ? m_Inline : m_Spill.data();
        const BYTE* pTheirs = other.m_Spill.empty() ? other.m_Inline : other.m_Spill.data();
        const size_t size = m_Spill.empty() ? m_nSize : m_Spill.size();
        const size_t theirSize = other.m_Spill.empty() ? other.m_nSize : other.m_Spill.size();
        return size == theirSize && (size == 0 || std::memcmp(pMine, pTheirs, size) == 0);
    }

private:
    BYTE m_Inline[256];
    UINT m_nSize = 0;
    std::vector<BYTE> m_Spill;
};

// The fields StoreRegion writes.
bool SameStoredRegion(const GRID_REGION& a, const GRID_REGION& b)
{
    return std::memcmp(a.text1, b.text1, GRID_TEXT_SIZE) == 0 && std::memcmp(a.text2, b.text2, GRID_TEXT_SIZE) == 0 &&
           static_cast<BYTE>(a.align1) == static_cast<BYTE>(b.align1) &&
           static_cast<BYTE>(a.tick1) == static_cast<BYTE>(b.tick1) &&
           static_cast<BYTE>(a.align2) == static_cast<BYTE>(b.align2) &&
           static_cast<BYTE>(a.tick2) == static_cast<BYTE>(b.tick2);
}
// Whether the bytes at both places are the same: a load of each, no call.
template <typename Word> bool SameWord(const char* pA, const char* pB)
{
    Word a;
    Word b;
    std::memcpy(&a, pA, sizeof a);
    std::memcpy(&b, pB, sizeof b);
    return a == b;
}
// Whether a cell's text stores as the record's does once SetMatrixElement has ended it in its
// last byte: the cell's ends there, and the 23 before are the record's (8 + 8 + 4 bytes, and
// the 4 that end them, which overlap the 4 before).
bool StoresRecordText(const char (&cell)[GRID_TEXT_SIZE], const char (&record)[GRID_TEXT_SIZE])
{
    static_assert(GRID_TEXT_SIZE == 24, "the comparison covers bytes 0 to 22");
    return cell[GRID_TEXT_SIZE - 1] == 0 && SameWord<std::uint64_t>(cell, record) &&
           SameWord<std::uint64_t>(cell + 8, record + 8) && SameWord<std::uint32_t>(cell + 16, record + 16) &&
           SameWord<std::uint32_t>(cell + 19, record + 19);
}
// SameStoredRegion with the record's region as SetMatrixElement ends its texts, without the
// copy.
bool StoresRecordRegion(const GRID_REGION& cell, const GRID_REGION& record)
{
    return StoresRecordText(cell.text1, record.text1) && StoresRecordText(cell.text2, record.text2) &&
           static_cast<BYTE>(cell.align1) == static_cast<BYTE>(record.align1) &&
           static_cast<BYTE>(cell.tick1) == static_cast<BYTE>(record.tick1) &&
           static_cast<BYTE>(cell.align2) == static_cast<BYTE>(record.align2) &&
           static_cast<BYTE>(cell.tick2) == static_cast<BYTE>(record.tick2);
}
// Whether both operands store the same bytes, answered from the fields alone where both are
// address operands (the common case of a drawn cell) or both slots are empty; false means
// "not known", and the caller compares the stored bytes.
bool SameStoredAddress(const CBaseOperand* pA, const CBaseOperand* pB)
{
    if (pA == nullptr || pB == nullptr)
        return pA == pB;
    if (typeid(*pA) != typeid(PdAddressOperand) || typeid(*pB) != typeid(PdAddressOperand))
        return false;
    const auto& x = static_cast<const PdAddressOperand&>(*pA);
    const auto& y = static_cast<const PdAddressOperand&>(*pB);
    // The fields PdAddressOperand::Store writes, at the widths it writes them (the type byte
    // before each is the same for both).
    const ADDRESS_STRUCT& ax = x.GetAddress();
    const ADDRESS_STRUCT& ay = y.GetAddress();
    return x.GetFlags() == y.GetFlags() && static_cast<BYTE>(ax.m_eMode) == static_cast<BYTE>(ay.m_eMode) &&
           static_cast<BYTE>(ax.m_eSize) == static_cast<BYTE>(ay.m_eSize) &&
           static_cast<DWORD>(ax.m_eArea) == static_cast<DWORD>(ay.m_eArea) && ax.m_ulOffset == ay.m_ulOffset &&
           x.GetLineOffset() == y.GetLineOffset();
}
// The same for two lists.
bool SameStoredAddresses(const PdOperandList& a, const PdOperandList& b)
{
    const int size = a.GetSize();
    if (size != b.GetSize() || size > 0xFFFF)
        return false;
    for (int i = 0; i < size; ++i)
    {
        if (!SameStoredAddress(a.GetAt(static_cast<WORD>(i)), b.GetAt(static_cast<WORD>(i))))
            return false;
    }
    return true;
}
} // namespace

bool PdCellElement::StoresAs(const PdCellElement& other) const
{
    // Store's own checks, then its fields in its order.
    const auto storable = [](const PdCellElement& cell)
    { return cell.m_nSubId <= 0xFF && cell.m_aRegions.GetSize() <= 0xFF; };
    if (typeid(*this) != typeid(other) || !storable(*this) || !storable(other))
        return false;
    if (GetInstId() != other.GetInstId() || m_nSubId != other.m_nSubId ||
        static_cast<BYTE>(m_eGraphic) != static_cast<BYTE>(other.m_eGraphic) ||
        static_cast<BYTE>(m_eVertical) != static_cast<BYTE>(other.m_eVertical) ||
        static_cast<BYTE>(m_eBoxTop) != static_cast<BYTE>(other.m_eBoxTop) ||
        static_cast<BYTE>(m_eBoxBottom) != static_cast<BYTE>(other.m_eBoxBottom) ||
        m_aRegions.GetSize() != other.m_aRegions.GetSize())
        return false;
    for (int i = 0; i < m_aRegions.GetSize(); ++i)
    {
        if (!SameStoredRegion(m_aRegions[i], other.m_aRegions[i]))
            return false;
    }
    // Operands stored alike in full are stored alike without their first one too, so the
    // edge-bit question (which asks the signature server) is asked only when they differ.
    if (SameStoredAddresses(m_Operands, other.m_Operands))
        return true;
    {
        StoredBytes mine;
        StoredBytes theirs;
        StoreOperandsWith(mine, false);
        other.StoreOperandsWith(theirs, false);
        if (mine == theirs)
            return true;
    }
    // The same instruction in the same project: the edge-bit question has one answer.
    const bool withoutFirst =
        (m_Operands.GetSize() > 0 || other.m_Operands.GetSize() > 0) && HasEdgeBit(m_nSubId, true);
    if (!withoutFirst)
        return false;
    StoredBytes mine;
    StoredBytes theirs;
    StoreOperandsWith(mine, true);
    other.StoreOperandsWith(theirs, true);
    return mine == theirs;
}

std::optional<bool> PdCellElement::StoresRecord(const GRID_MATRIX_ELEMENT& element) const
{
    // What StoresAs compares, field by field, with what SetMatrixElement would set: its
    // instruction, its flags and exactly three regions, terminated within their fields.
    constexpr int kRegions = static_cast<int>(sizeof(element.regions) / sizeof(element.regions[0]));
    if (typeid(*this) != typeid(PdCellElement))
        return std::nullopt;
    if (m_nSubId > 0xFF || m_aRegions.GetSize() > 0xFF || element.subId > 0xFF)
        return false;
    if (GetInstId() != element.instId || m_nSubId != element.subId ||
        static_cast<BYTE>(m_eGraphic) != static_cast<BYTE>(element.graphic) ||
        static_cast<BYTE>(m_eVertical) != static_cast<BYTE>(element.vertical) ||
        static_cast<BYTE>(m_eBoxTop) != static_cast<BYTE>(element.boxTop) ||
        static_cast<BYTE>(m_eBoxBottom) != static_cast<BYTE>(element.boxBottom) || m_aRegions.GetSize() != kRegions)
        return false;
    // Regions alike in every byte (nearly always) store alike where the cell's texts end in
    // their last bytes, as SetMatrixElement ends them; any others are compared by the fields
    // the stored form holds.
    bool ended = true;
    for (int i = 0; i < kRegions; ++i)
        ended = ended && m_aRegions[i].text1[GRID_TEXT_SIZE - 1] == 0 && m_aRegions[i].text2[GRID_TEXT_SIZE - 1] == 0;
    if (ended && std::memcmp(m_aRegions.GetData(), element.regions, sizeof element.regions) == 0)
        return true;
    for (int i = 0; i < kRegions; ++i)
    {
        if (!StoresRecordRegion(m_aRegions[i], element.regions[i]))
            return false;
    }
    return true;
}

std::optional<bool> PdCellElement::StoresAs(const GRID_MATRIX_ELEMENT& element,
                                            std::span<const CBaseOperand* const> operands) const
{
    const std::optional<bool> record = StoresRecord(element);
    if (record != true)
        return record;
    // The copy of an address operand is one with the same fields; the copy of any other
    // operand is left to the stored bytes.
    if (operands.size() != static_cast<size_t>(m_Operands.GetSize()))
        return std::nullopt;
    for (size_t i = 0; i < operands.size(); ++i)
    {
        if (!SameStoredAddress(m_Operands.GetAt(static_cast<WORD>(i)), operands[i]))
            return std::nullopt;
    }
    return true;
}

std::optional<bool> PdCellElement::StoresAs(const GRID_MATRIX_ELEMENT& element, const COperandList& operands,
                                            int count) const
{
    const std::optional<bool> record = StoresRecord(element);
    if (record != true)
        return record;
    if (count < 0 || count > operands.GetSize() || count != m_Operands.GetSize())
        return std::nullopt;
    for (int i = 0; i < count; ++i)
    {
        if (!SameStoredAddress(m_Operands.GetAt(static_cast<WORD>(i)), operands.GetAt(static_cast<WORD>(i))))
            return std::nullopt;
    }
    return true;
}

bool PdCellElement::HasStatusOf(const GRID_MATRIX_ELEMENT& element) const
{
    for (int i = 0; i < 4; ++i)
    {
        if (m_aStatus[i] != element.Status(i))
            return false;
    }
    return m_nExtra == element.status5;
}

void PdCellElement::Store(CCompMemFile& file) const
{
    if (m_nSubId > 0xFF || m_aRegions.GetSize() > 0xFF)
        THROW_STATUS(SC_STREAM_TOO_LONG);
    file.WriteByte(CELL_VERSION);
    StoreElement(file);
    file.WriteWord(GetInstId());
    file.WriteByte(static_cast<BYTE>(m_nSubId));
    file.WriteByte(static_cast<BYTE>(m_eGraphic));
    file.WriteByte(static_cast<BYTE>(m_eVertical));
    file.WriteByte(static_cast<BYTE>(m_eBoxTop));
    file.WriteByte(static_cast<BYTE>(m_eBoxBottom));
    file.WriteByte(static_cast<BYTE>(m_aRegions.GetSize()));
    for (int i = 0; i < m_aRegions.GetSize(); ++i)
        StoreRegion(file, m_aRegions[i]);
    StoreOperands(file, m_nSubId);
}

void PdCellElement::Retrieve(CCompMemFile& file)
{
    Empty();
    const BYTE version = file.ReadByte();
    if (version > CELL_VERSION)
        THROW_STATUS(SC_PRJ_FILE_CORRUPT);
    if (version >= 3)
        RetrieveElement(file);
    SetInstId(file.ReadWord());
    m_nSubId = file.ReadByte();
    if (version >= 2)
    {
        m_eGraphic = static_cast<GRID_GRAPHIC>(file.ReadByte());
    }
    else
    {
        const BYTE a = file.ReadByte();
        const BYTE b = file.ReadByte();
        m_eGraphic = a >= 1 && a <= 7 ? static_cast<GRID_GRAPHIC>(a) : NO_ELEMENT;
        switch (b)
        {
        case 1:
            m_eGraphic = BOX_POWER;
            break;
        case 2:
            m_eGraphic = BOX_NO_POWER;
            break;
        case 3:
            m_eGraphic = HORIZONTAL;
            break;
        case 4:
            m_eGraphic = POWER_FLOW_REQUIRED;
            break;
        default:
            break;
        }
    }
    m_eVertical = file.ReadByte();
    m_eBoxTop = file.ReadByte();
    m_eBoxBottom = file.ReadByte();
    const int regions = file.ReadByte();
    file.RequireBytes(static_cast<ULONGLONG>(regions), REGION_RECORD_SIZE);
    m_aRegions.RemoveAll();
    for (int i = 0; i < regions; ++i)
        m_aRegions.Add(RetrieveRegion(file));
    if (version >= 1)
        m_Operands.Retrieve(file);
    AddEdgeBitOperand(m_nSubId);
}
