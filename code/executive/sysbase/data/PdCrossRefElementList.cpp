// PdCrossRefElementList: placing uses, the reference index and the usage maps.
#include "Sysbase/data/PdCrossRefElementList.h"

#include <ExecgateInterfaces/ProjectSettings.h>
#include <Featserver/IDeviceZelFeatures.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <tuple>
#include <utility>
#include <vector>

// {E816969C-BDBD-4DD0-B822-3883F02BBC9A}
const GUID g_pdXRefID = {0xE816969C, 0xBDBD, 0x4DD0, {0xB8, 0x22, 0x38, 0x83, 0xF0, 0x2B, 0xBC, 0x9A}};

PD_REGISTER_FACTORY(PdCrossRefElementList, g_pdXRefID)

namespace
{

constexpr int TextXRef = 4809;
constexpr PdNodeType NodeTypeXRef = 43;
constexpr Pd_IDType IdTypeXRefView = 8000;

// The areas of the byte map in layout order, with the size of their row addresses.
constexpr DWORD g_ByteAreas[] = {AREA_V, AREA_AI, AREA_AQ, AREA_M, AREA_C, AREA_T, AREA_SM, AREA_HC};
constexpr OPERAND_SIZE g_ByteSizes[] = {OPSIZE_BYTE, OPSIZE_WORD, OPSIZE_WORD, OPSIZE_BYTE,
                                        OPSIZE_WORD, OPSIZE_WORD, OPSIZE_BYTE, OPSIZE_DWORD};
// The length of both arrays above, which are read with the same index, so an area, its size and
// this count change together.
constexpr int ByteAreaCount = 8;
// Areas stand in ascending SortOrder, here 0, 1, 5 and 8, as in the byte table. The maps are drawn
// in element order, and GetUsageRow expects an area with a higher index to lie further down.
constexpr DWORD g_BitAreas[] = {AREA_I, AREA_Q, AREA_M, AREA_S};
constexpr OPERAND_SIZE g_BitSizes[] = {OPSIZE_BIT, OPSIZE_BIT, OPSIZE_BIT, OPSIZE_BIT};
constexpr int BitAreaCount = 4;

// -1 means that the map does not show this area, and the drawing loops skip such elements.
int AreaIndex(const DWORD* areas, int nCount, DWORD area)
{
    for (int i = 0; i < nCount; ++i)
    {
        if (areas[i] == area)
            return i;
    }
    return -1;
}

} // namespace

PdCrossRefElementList::PdCrossRefElementList(PdObject* pContainer) : PdFolder(pContainer)
{
    PdCrossRefElementList::Empty();
}

PdCrossRefElementList::~PdCrossRefElementList() = default;

const GUID& PdCrossRefElementList::GetClsId() const
{
    return g_pdXRefID;
}

void* PdCrossRefElementList::QueryBase(const GUID& clsid) const
{
    if (clsid == g_pdXRefID)
        return const_cast<PdCrossRefElementList*>(this);
    return PdFolder::QueryBase(clsid);
}

PdObject* PdCrossRefElementList::Factory()
{
    return PdMakeObject<PdCrossRefElementList>();
}

void PdCrossRefElementList::SetDeviceFeatures(IDeviceZelFeatures* pFeatures)
{
    m_pFeatures = pFeatures;
}

namespace
{
struct View
{
    WORD offset;
    int text;
    PdNodeType nodeType;
};
// HasItsViews compares the leaf at position i with entry i, so the order here is also the order of
// the leaves.
constexpr View kViews[] = {{0, 4809, 44}, {1, 11022, 45}, {2, 11023, 46}, {3, 11035, 47}};
} // namespace

// True only if exactly the expected leaves are present, in table order. Empty uses this to decide
// whether they can stay or must be built again.
bool PdCrossRefElementList::HasItsViews() const
{
    if (GetNodeCnt() != static_cast<int>(std::size(kViews)))
        return false;
    for (int i = 0; i < GetNodeCnt(); ++i)
    {
        const PdNode* pNode = GetNode(GetNodeAt(i));
        if (pNode == nullptr || pNode->GetID().type != IdTypeXRefView || pNode->GetID().offset != kViews[i].offset)
            return false;
    }
    return true;
}

void PdCrossRefElementList::Empty()
{
    // The view leaves stay as they are: the project tree holds their nodes across a rebuild.
    const bool keepViews = HasItsViews();
    if (!keepViews)
        PdFolder::Empty();
    // These arrays, the slots and m_Owned refer to elements that live in m_aBlocks, so all of them
    // are cleared together; none may outlive the blocks.
    m_aElements.clear();
    m_aSlots.clear();
    m_Owned.clear();
    m_aBlocks.clear();
    // Has to be 0 once the blocks are gone: it makes ElementOf allocate a new block before it asks
    // for the last one.
    m_nBlockRoom = 0;
    m_nUses = 0;
    m_aNewUses.clear();
    // An empty sorted array is in order for an empty list, so there is nothing to sort until
    // ElementOf adds an element.
    m_bOrderCurrent = true;
    m_aEdgeElements.clear();
    m_TimeStamp = SYSTEMTIME{};
    m_aIndex.clear();
    m_bIndexCurrent = 0;
    m_ByteMap = UsageMap();
    m_BitMap = UsageMap();

    SetName(EXString(TextXRef));
    SetNodeType(NodeTypeXRef);
    if (keepViews)
        return;
    for (const View& v : kViews)
    {
        PdNode* pNode = GetNode(NewLeafNode());
        if (pNode == nullptr)
            continue;
        pNode->SetID(Pd_ID(IdTypeXRefView, v.offset, PD_PROT_DEFAULT, GUID_NULL));
        pNode->SetName(EXString(v.text));
        pNode->SetNodeType(v.nodeType);
    }
}

// Rank, mode, size, offset, then the area itself. The last step separates areas that share a rank,
// as the unlisted ones do with rank 0.
bool PdCrossRefElementList::OrderLess::operator()(const PdCrossRefElement* a, const PdCrossRefElement* b) const
{
    const ADDRESS_STRUCT& x = a->GetAddress();
    const ADDRESS_STRUCT& y = b->GetAddress();
    const int rankX = PdCrossRefElement::SortOrder(x.m_eArea);
    const int rankY = PdCrossRefElement::SortOrder(y.m_eArea);
    if (rankX != rankY)
        return rankX < rankY;
    if (x.m_eMode != y.m_eMode)
        return x.m_eMode < y.m_eMode;
    if (x.m_eSize != y.m_eSize)
        return x.m_eSize < y.m_eSize;
    if (x.m_ulOffset != y.m_ulOffset)
        return x.m_ulOffset < y.m_ulOffset;
    return x.m_eArea < y.m_eArea;
}

namespace
{

// The element order as one key of three words that compare as integers: area rank, mode,
// size, offset, area. The signed values have their sign bit turned, so that they order as
// unsigned words in the same way.
struct OrderKey
{
    // Area rank in the upper 32 bits, mode in the lower.
    unsigned long long m_High;
    // Size in the upper 32 bits, offset in the lower. The offset is unsigned already and needs no
    // turned bit.
    unsigned long long m_Low;
    DWORD m_dwArea;
    PdCrossRefElement* m_pElement;
};

// For example, -1 becomes 0x7FFFFFFF, 0 becomes 0x80000000 and 1 becomes 0x80000001, which keeps
// their order as unsigned values.
unsigned long long Signed32(LONG value)
{
    return static_cast<unsigned long long>(static_cast<DWORD>(value) ^ 0x80000000u);
}

OrderKey OrderKeyOf(PdCrossRefElement* pElement)
{
    const ADDRESS_STRUCT& a = pElement->GetAddress();
    return {(Signed32(PdCrossRefElement::SortOrder(a.m_eArea)) << 32) | Signed32(static_cast<LONG>(a.m_eMode)),
            (Signed32(static_cast<LONG>(a.m_eSize)) << 32) | a.m_ulOffset, static_cast<DWORD>(a.m_eArea), pElement};
}

// Elements per block: 16 for the first, doubling up to 512.
size_t BlockSize(size_t nBlock)
{
    return size_t{16} << std::min<size_t>(nBlock, 5);
}

// The result only has to spread well, since ElementOf compares the full key in the slot.
size_t SlotHash(DWORD area, LONG size, DWORD offset)
{
    unsigned long long h = (static_cast<unsigned long long>(area) << 32) ^
                           (static_cast<unsigned long long>(static_cast<DWORD>(size)) << 24) ^ offset;
    // The table's mask keeps only the low bits, and the area sits in the upper half. The shifts
    // bring the upper bits down so that the area has a say in the slot.
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 32;
    return static_cast<size_t>(h);
}

} // namespace

// Moves the waiting uses into their elements. AddReference only queues a use, so code that reads
// an element's uses must come through Elements, which calls this first.
void PdCrossRefElementList::HandOutUses() const
{
    if (m_aNewUses.empty())
        return;
    // A few uses since the last reader go straight in: counting over every element would cost
    // more than the arrays' growth.
    if (m_aNewUses.size() < m_Owned.size() / 8)
    {
        // With 800 elements up to 99 waiting uses take this path; from 100 on they are counted
        // first.
        for (const auto& use : m_aNewUses)
            m_Owned[use.first]->AddReference(use.second);
        m_aNewUses.clear();
        return;
    }
    // Counting first lets each element reserve room for all its new uses at once. The uses are
    // then added in the order they arrived, as on the short path.
    std::vector<DWORD> counts(m_Owned.size(), 0);
    for (const auto& use : m_aNewUses)
        ++counts[use.first];
    for (size_t i = 0; i < counts.size(); ++i)
    {
        if (counts[i] != 0)
            m_Owned[i]->ReserveReferences(counts[i]);
    }
    for (const auto& use : m_aNewUses)
        m_Owned[use.first]->AddReference(use.second);
    m_aNewUses.clear();
}

const std::vector<PdCrossRefElement*>& PdCrossRefElementList::Elements() const
{
    HandOutUses();
    if (!m_bOrderCurrent)
    {
        // The elements are owned in the order they were added: those behind the sorted
        // array's length are the new ones. Each new element's key is made once, so that the
        // sort does not rank areas again at every comparison; the keys order as OrderLess does.
        std::vector<OrderKey> added;
        // The difference is the number of elements added since the last sort, because m_aElements
        // held every owned element at that time.
        added.reserve(m_Owned.size() - m_aElements.size());
        for (size_t i = m_aElements.size(); i < m_Owned.size(); ++i)
            added.push_back(OrderKeyOf(m_Owned[i]));
        // This comparison must give the same order as OrderLess: the merge below needs both halves
        // sorted by the comparison that it uses itself.
        std::sort(added.begin(), added.end(),
                  [](const OrderKey& x, const OrderKey& y)
                  {
                      if (x.m_High != y.m_High)
                          return x.m_High < y.m_High;
                      if (x.m_Low != y.m_Low)
                          return x.m_Low < y.m_Low;
                      return x.m_dwArea < y.m_dwArea;
                  });
        const auto sorted = static_cast<std::ptrdiff_t>(m_aElements.size());
        m_aElements.reserve(m_Owned.size());
        for (const OrderKey& entry : added)
            m_aElements.push_back(entry.m_pElement);
        // Only the new part was sorted, so it is merged with the older, already sorted part. On
        // the first build there is no older part and the merge is skipped.
        if (sorted > 0)
            std::inplace_merge(m_aElements.begin(), m_aElements.begin() + sorted, m_aElements.end(), OrderLess());
        m_bOrderCurrent = true;
    }
    return m_aElements;
}

// Returns the index in m_Owned of the element for this address and creates the element if there is
// none. The key is area, size and offset without the mode, so uses that differ only in mode share
// one element, which keeps the address of the first use.
DWORD PdCrossRefElementList::ElementOf(const ADDRESS_STRUCT& address)
{
    const auto area = static_cast<DWORD>(address.m_eArea);
    const auto size = static_cast<LONG>(address.m_eSize);
    const DWORD offset = address.m_ulOffset;
    // The table is kept at most half full.
    if ((m_Owned.size() + 1) * 2 > m_aSlots.size())
    {
        // Starts at 1024 slots and doubles, so the size stays a power of two and size - 1 works as
        // a mask. With 1024 slots, the call made when 512 elements are owned grows the table to
        // 2048.
        std::vector<Slot> slots(std::max<size_t>(1024, m_aSlots.size() * 2), Slot{0, 0, 0, 0});
        const size_t mask = slots.size() - 1;
        for (const Slot& old : m_aSlots)
        {
            if (old.m_nElementPlusOne == 0)
                continue;
            size_t i = SlotHash(old.m_dwArea, old.m_nSize, old.m_dwOffset) & mask;
            // The stored keys are all different, so moving them needs only a free slot and no
            // comparison.
            while (slots[i].m_nElementPlusOne != 0)
                i = (i + 1) & mask;
            slots[i] = old;
        }
        m_aSlots.swap(slots);
    }
    const size_t mask = m_aSlots.size() - 1;
    size_t i = SlotHash(area, size, offset) & mask;
    // Steps to the next slot on a collision and wraps at the end. The loop ends because at least
    // half of the slots are empty. On a miss, i is left at the free slot that the new element
    // takes.
    for (;; i = (i + 1) & mask)
    {
        Slot& slot = m_aSlots[i];
        if (slot.m_nElementPlusOne == 0)
            break;
        if (slot.m_dwArea == area && slot.m_nSize == size && slot.m_dwOffset == offset)
            return slot.m_nElementPlusOne - 1;
    }
    // Elements are made in blocks that never move, so the pointers in m_Owned and m_aElements stay
    // valid as the list grows.
    if (m_nBlockRoom == 0)
    {
        const size_t count = BlockSize(m_aBlocks.size());
        m_aBlocks.push_back(std::make_unique<PdCrossRefElement[]>(count));
        m_nBlockRoom = count;
    }
    // Block size minus remaining room is the next free place. The 17th element opens a block of 32
    // with room 32 and gets place 0; the 18th finds room 31 and gets place 1.
    PdCrossRefElement* pElement = m_aBlocks.back().get() + (BlockSize(m_aBlocks.size() - 1) - m_nBlockRoom);
    --m_nBlockRoom;
    // As the element made from the address: an address operand, everything else at its default.
    pElement->SetAddress(address);
    m_Owned.push_back(pElement);
    // Taken after the push, the size is the new index plus one, which keeps 0 free to mark an
    // empty slot.
    m_aSlots[i] = Slot{area, size, offset, static_cast<DWORD>(m_Owned.size())};
    m_bOrderCurrent = false;
    return static_cast<DWORD>(m_Owned.size() - 1);
}

// The use is queued with its element's index, not its sorted position, because sorting changes
// positions but never the order in m_Owned.
void PdCrossRefElementList::AddReference(const ADDRESS_STRUCT& address, const PdReference& reference)
{
    m_aNewUses.emplace_back(ElementOf(address), reference);
    ++m_nUses;
}

// Edge elements are kept in ascending order at all times and get their uses at once, without the
// queue that address elements go through. A new literal goes in front of the first greater one:
// with 2, 5 and 9 present, 7 stops at 9 and is inserted before it.
void PdCrossRefElementList::AddEdgeReference(const LITERAL_STRUCT& literal, const PdReference& reference)
{
    size_t i = 0;
    for (; i < m_aEdgeElements.size(); ++i)
    {
        PdCrossRefElement& e = *m_aEdgeElements[i];
        if (e == literal)
        {
            e.AddReference(reference);
            return;
        }
        if (e > literal)
            break;
    }
    auto pNew = std::make_unique<PdCrossRefElement>(literal);
    pNew->AddReference(reference);
    m_aEdgeElements.insert(m_aEdgeElements.begin() + static_cast<std::ptrdiff_t>(i), std::move(pNew));
}

// The index is a position in sorted order. Past the end the output stays untouched, and the return
// value is 0 in that case too.
int PdCrossRefElementList::GetElementAt(WORD nIndex, PdCrossRefElement& element) const
{
    if (nIndex < Elements().size())
        element = *Elements()[nIndex];
    return 0;
}

int PdCrossRefElementList::GetEdgeElementAt(WORD nIndex, PdCrossRefElement& element) const
{
    if (nIndex < m_aEdgeElements.size())
        element = *m_aEdgeElements[nIndex];
    return 0;
}

// A binary search in which nFirst is both input and output: the search starts at that position,
// negative values count as 0, and a hit stores its position there. On a miss nFirst is unchanged.
bool PdCrossRefElementList::ElementExists(const ADDRESS_STRUCT& address, int& nFirst) const
{
    int lower = std::max(nFirst, 0);
    const std::vector<PdCrossRefElement*>& elements = Elements();
    int upper = static_cast<int>(elements.size()) - 1;
    while (lower <= upper)
    {
        const int m = lower + (upper - lower) / 2;
        const PdCrossRefElement& e = *elements[static_cast<size_t>(m)];
        if (e == address)
        {
            nFirst = m;
            return true;
        }
        if (e > address)
            upper = m - 1;
        else
            lower = m + 1;
    }
    return false;
}

// Builds the flat index that GetReferenceAt reads, one entry per visible use in element order, and
// returns its length. It has to run before GetReferenceAt.
DWORD PdCrossRefElementList::GetTotalReferences()
{
    m_aIndex.clear();
    // An upper bound, since m_nUses also counts the data block references that get no entry.
    m_aIndex.reserve(m_nUses);
    const std::vector<PdCrossRefElement*>& elements = Elements();
    for (size_t e = 0; e < elements.size(); ++e)
    {
        const PdCrossRefElement& element = *elements[e];
        // Counts visible uses only, the same numbering that the element's own GetReferenceAt
        // expects.
        DWORD j = 0;
        if (element.GetNumDataBlockReferences() == 0)
        {
            // No use to skip: the element's uses are numbered as they stand.
            for (int r = 0; r < element.GetNumAllReferences(); ++r)
                m_aIndex.push_back({static_cast<DWORD>(e), j++});
            continue;
        }
        for (int r = 0; r < element.GetNumAllReferences(); ++r)
        {
            if (element.GetAnyReferenceAt(r).IsDataBlockReference())
                continue;
            m_aIndex.push_back({static_cast<DWORD>(e), j++});
        }
    }
    m_bIndexCurrent = 1;
    return static_cast<DWORD>(m_aIndex.size());
}

// Both error returns leave the address and the reference untouched.
STATUSCODE PdCrossRefElementList::GetReferenceAt(DWORD nIndex, ADDRESS_STRUCT& address, PdReference& reference) const
{
    if (!m_bIndexCurrent)
        return SC_XREF_INDEX_NOT_CURRENT;
    if (nIndex >= m_aIndex.size())
        return SC_XREF_NO_SUCH_REFERENCE;
    const IndexEntry& entry = m_aIndex[nIndex];
    const PdCrossRefElement& element = *Elements()[entry.m_nElement];
    address = element.GetAddress();
    element.GetReferenceAt(static_cast<int>(entry.m_nReference), reference);
    return 0;
}

// Missing features, a failed call and a negative limit all become 0, so the maps can add the
// result to a buffer size without further checks.
LONG PdCrossRefElementList::MemoryLimit(LONG type) const
{
    LONG value = 0;
    if (m_pFeatures.p == nullptr || m_pFeatures->GetMemoryLimits(type, &value) < 0 || value < 0)
        return 0;
    return value;
}

void PdCrossRefElementList::StartArea(UsageMap& map, int nArea, WORD w)
{
    // An area begins on the line after everything drawn before it.
    map.m_aAreaBase[static_cast<size_t>(nArea)] = map.m_nLastUsed < 0 ? 0 : (map.m_nLastUsed / w + 1) * w;
}

// Writes one run of characters and keeps the end marks up to date. Where runs overlap, the element
// that comes later in the order overwrites the earlier one.
void PdCrossRefElementList::Draw(UsageMap& map, int nArea, LONG nPos, const char* text, int nLength)
{
    // A run that starts below 0, or that would reach the buffer's last character, is dropped whole
    // instead of being shortened.
    if (nPos < 0 || nPos + nLength >= static_cast<LONG>(map.m_Chars.size()))
        return;
    std::memcpy(map.m_Chars.data() + nPos, text, static_cast<size_t>(nLength));
    const LONG last = nPos + nLength - 1;
    if (last <= map.m_nLastUsed)
        return;
    map.m_nLastUsed = last;
    // Later areas get the same end for now. An area that draws nothing thus ends where its
    // predecessor ends, and GetUsageRow, which takes the first match, never picks it.
    for (size_t a = static_cast<size_t>(nArea); a < map.m_aAreaLast.size(); ++a)
        map.m_aAreaLast[a] = last;
}

// Draws the map, one character per byte or per numbered item, and returns its number of lines.
// GetByteUsageRow needs this call first, with the same width.
int PdCrossRefElementList::GetByteUsageLines(WORD w)
{
    if (w == 0)
        return 0;
    UsageMap& map = m_ByteMap;
    // The drawing is kept for one width. It is made again for another width or after Empty,
    // because the areas start on line boundaries and their places depend on w.
    if (!map.m_bBuilt || map.m_nWidth != w)
    {
        map = UsageMap();
        // With no limit from the features, only the fixed 5000 characters remain.
        map.m_Chars.assign(static_cast<size_t>(MemoryLimit(eDEVICEZel_MEM_V)) + 5000, ' ');
        map.m_aAreaLast.assign(ByteAreaCount, -1);
        map.m_aAreaBase.assign(ByteAreaCount, 0);
        int nCurrent = -1;
        for (const PdCrossRefElement* pElement : Elements())
        {
            const ADDRESS_STRUCT& a = pElement->GetAddress();
            const int nArea = AreaIndex(g_ByteAreas, ByteAreaCount, a.m_eArea);
            if (nArea < 0)
                continue;
            // Works because the sorted elements bring all of an area's entries in one stretch. If
            // an area came back later, its base would be moved.
            if (nArea != nCurrent)
            {
                StartArea(map, nArea, w);
                nCurrent = nArea;
            }
            const LONG base = map.m_aAreaBase[static_cast<size_t>(nArea)];
            const LONG offset = static_cast<LONG>(a.m_ulOffset);
            switch (a.m_eArea)
            {
            case AREA_V:
            case AREA_M:
            case AREA_SM:
                // A direct V address used solely by data blocks is left off the map; one further
                // use of another kind makes it appear.
                if (a.m_eArea == AREA_V && a.m_eMode == ADDR_DIRECT && pElement->HasDataBlockReferencesOnly())
                    break;
                // Address-of and indirect uses mark four bytes whatever their size says, which is
                // why the mode is tested before the size. Bits are drawn at their byte: bit offset
                // 19 marks byte 2.
                if (a.m_eMode == ADDR_ADDRESSOF || a.m_eMode == ADDR_INDIRECT)
                    Draw(map, nArea, base + offset, "DDDD", 4);
                else if (a.m_eSize == OPSIZE_BIT)
                    Draw(map, nArea, base + offset / 8, "b", 1);
                else if (a.m_eSize == OPSIZE_BYTE)
                    Draw(map, nArea, base + offset, "B", 1);
                else if (a.m_eSize == OPSIZE_WORD)
                    Draw(map, nArea, base + offset, "WW", 2);
                else if (a.m_eSize == OPSIZE_DWORD)
                    Draw(map, nArea, base + offset, "DDDD", 4);
                break;
            case AREA_AI:
            case AREA_AQ:
                Draw(map, nArea, base + offset, "WW", 2);
                break;
            case AREA_C:
            case AREA_T:
                // One mark per offset, however wide the access is.
                if (a.m_eSize == OPSIZE_BIT || a.m_eSize == OPSIZE_BYTE || a.m_eSize == OPSIZE_WORD)
                    Draw(map, nArea, base + offset, "X", 1);
                break;
            case AREA_HC:
                if (a.m_eSize == OPSIZE_DWORD)
                    Draw(map, nArea, base + offset, "X", 1);
                break;
            default:
                break;
            }
        }
        map.m_bBuilt = true;
        map.m_nWidth = w;
    }
    // The last used position 25 at width 10 gives 25 / 10 + 1 = 3 lines.
    return map.m_nLastUsed < 0 ? 0 : map.m_nLastUsed / w + 1;
}

// Works like the byte map with one character per bit, so a byte draws 8 characters, a word 16 and
// a double word 32.
int PdCrossRefElementList::GetBitUsageLines(WORD w)
{
    if (w == 0)
        return 0;
    UsageMap& map = m_BitMap;
    if (!map.m_bBuilt || map.m_nWidth != w)
    {
        map = UsageMap();
        const LONG bytes = MemoryLimit(eDEVICEZel_MEM_I) + MemoryLimit(eDEVICEZel_MEM_Q) +
                           MemoryLimit(eDEVICEZel_MEM_M) + MemoryLimit(eDEVICEZel_MEM_S);
        // The limits are in bytes, and each byte needs 8 characters.
        map.m_Chars.assign(static_cast<size_t>(bytes) * 8 + 16000, ' ');
        map.m_aAreaLast.assign(BitAreaCount, -1);
        map.m_aAreaBase.assign(BitAreaCount, 0);
        static const std::string bytesText(8, 'B');
        static const std::string wordText(16, 'W');
        static const std::string dwordText(32, 'D');
        int nCurrent = -1;
        for (const PdCrossRefElement* pElement : Elements())
        {
            const ADDRESS_STRUCT& a = pElement->GetAddress();
            const int nArea = AreaIndex(g_BitAreas, BitAreaCount, a.m_eArea);
            if (nArea < 0)
                continue;
            if (nArea != nCurrent)
            {
                StartArea(map, nArea, w);
                nCurrent = nArea;
            }
            const LONG base = map.m_aAreaBase[static_cast<size_t>(nArea)];
            const LONG offset = static_cast<LONG>(a.m_ulOffset);
            // Bit offsets already count bits and are used as they are. The other sizes have byte
            // offsets: a byte at offset 2 fills positions 16 to 23.
            if (a.m_eSize == OPSIZE_BIT)
                Draw(map, nArea, base + offset, "b", 1);
            else if (a.m_eSize == OPSIZE_BYTE)
                Draw(map, nArea, base + offset * 8, bytesText.c_str(), 8);
            else if (a.m_eSize == OPSIZE_WORD)
                Draw(map, nArea, base + offset * 8, wordText.c_str(), 16);
            else if (a.m_eSize == OPSIZE_DWORD)
                Draw(map, nArea, base + offset * 8, dwordText.c_str(), 32);
        }
        map.m_bBuilt = true;
        map.m_nWidth = w;
    }
    return map.m_nLastUsed < 0 ? 0 : map.m_nLastUsed / w + 1;
}

// Reads one line of a finished map and works out which address its first character stands for. The
// areas and sizes must be the tables with which that map was drawn.
STATUSCODE PdCrossRefElementList::GetUsageRow(const UsageMap& map, const DWORD* areas, const OPERAND_SIZE* sizes,
                                              int nLine, ADDRESS_STRUCT& address, CString& text, WORD w) const
{
    if (!map.m_bBuilt)
        return SC_XREF_MAP_NOT_BUILT;
    if (w == 0 || nLine < 0)
        return 0;
    // The bases were laid out for the stored width, so another width is answered like a map that
    // does not exist.
    if (map.m_nWidth != w)
        return SC_XREF_MAP_NOT_BUILT;
    const LONG start = static_cast<LONG>(nLine) * w;
    const LONG size = static_cast<LONG>(map.m_Chars.size());
    // Never negative, so a line past the buffer gives empty text and substr is not called with a
    // start beyond the end.
    const LONG count = std::max<LONG>(0, std::min<LONG>(w, size - start));
    text = CString(count > 0 ? map.m_Chars.substr(static_cast<size_t>(start), static_cast<size_t>(count)).c_str() : "");

    address.m_eMode = ADDR_DIRECT;
    for (size_t i = 0; i < map.m_aAreaLast.size(); ++i)
    {
        LONG end = map.m_aAreaLast[i];
        if (end < 0)
            continue;
        // An area that a later one follows owns the rest of its last line.
        if (map.m_nLastUsed > end)
            end = (end / w + 1) * w - 1;
        if (end < start)
            continue;
        address.m_eArea = static_cast<MEMORY_AREA_MASK>(areas[i]);
        address.m_eSize = sizes[i];
        const LONG firstLine = map.m_aAreaBase[i] / w;
        address.m_ulOffset = static_cast<DWORD>(i == 0 ? start : (nLine - firstLine) * w);
        return 0;
    }
    return 0;
}

STATUSCODE PdCrossRefElementList::GetByteUsageRow(int nLine, ADDRESS_STRUCT& address, CString& text, WORD w) const
{
    return GetUsageRow(m_ByteMap, g_ByteAreas, g_ByteSizes, nLine, address, text, w);
}

STATUSCODE PdCrossRefElementList::GetBitUsageRow(int nLine, ADDRESS_STRUCT& address, CString& text, WORD w) const
{
    return GetUsageRow(m_BitMap, g_BitAreas, g_BitSizes, nLine, address, text, w);
}

STATUSCODE PdCrossRefElementList::GetEdgeUsageRow(int nLine, DWORD& nFirst, CString& text, WORD w, LONG editor) const
{
    std::string row(w, ' ');
    nFirst = static_cast<DWORD>(w) * static_cast<DWORD>(nLine);
    // For an editor not named below both marks stay blank, so the row shows nothing, while the
    // check of the instructions still takes place.
    char positive = ' ';
    char negative = ' ';
    if (editor == PD_EDITOR_LAD || editor == PD_EDITOR_FBD || editor == PD_EDITOR_IEC_LD || editor == PD_EDITOR_IEC_FBD)
    {
        positive = 'P';
        negative = 'N';
    }
    else if (editor == PD_EDITOR_STL || editor == PD_EDITOR_IEC_STL)
    {
        positive = 'U';
        negative = 'D';
    }
    STATUSCODE result = 0;
    for (const auto& pElement : m_aEdgeElements)
    {
        const DWORD e = pElement->GetLiteral().m_Data.m_ulValue;
        if (e < nFirst || e >= nFirst + w)
            continue;
        // Only the first visible use decides the mark; an element without one leaves its column
        // blank.
        PdReference reference;
        if (!pElement->GetReferenceAt(0, reference))
            continue;
        switch (reference.GetInstId())
        {
        case 25:
        case 120:
        case 523:
        case 524:
            row[e - nFirst] = positive;
            continue;
        case 26:
        case 121:
        case 525:
        case 526:
            row[e - nFirst] = negative;
            continue;
        default:
            // This leaves the switch and then the loop, while the known instructions continue with
            // the next element. The text returned along with the status holds the marks set so
            // far.
            result = SC_XREF_NOT_AN_EDGE;
            break;
        }
        break;
    }
    text = CString(row.c_str());
    return result;
}
