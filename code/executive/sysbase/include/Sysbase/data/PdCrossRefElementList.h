// PdCrossRefElementList: the project's cross reference: every used address and edge with its
// uses, and the byte, bit and edge usage maps drawn from them.
#pragma once

#include <Ifaceset/object/PdFolder.h>
#include <Ifaceset/object/StatusCode.h>
#include <Sysbase/data/PdCrossRefElement.h>
#include <afx/CString.h>
#include <com/ComPtr.h>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

struct IDeviceZelFeatures;

extern const GUID g_pdXRefID;

// The reference index is not built (GetReferenceAt before GetTotalReferences).
inline constexpr STATUSCODE SC_XREF_INDEX_NOT_CURRENT = ZelResult(0xA0000515);
// No reference under that index (a code of its own: 0xA0000048 is "not enough memory").
inline constexpr STATUSCODE SC_XREF_NO_SUCH_REFERENCE = ZelResult(0xA0000516);
// A usage map row was asked before the map was built.
inline constexpr STATUSCODE SC_XREF_MAP_NOT_BUILT = ZelResult(0xA0000514);
// An edge element whose first use is not an edge instruction.
inline constexpr STATUSCODE SC_XREF_NOT_AN_EDGE = ZelResult(0xE0000AF0);

// The content is rebuilt by the cross-reference builder after Empty and never stored. The
// address elements are kept sorted so that each use is placed by binary search; the usage
// maps and the reference index are derived once per content. The list owns its elements.
class PdCrossRefElementList : public PdFolder
{
public:
    explicit PdCrossRefElementList(PdObject* pContainer = nullptr);
    PdCrossRefElementList(const PdCrossRefElementList&) = delete;
    PdCrossRefElementList& operator=(const PdCrossRefElementList&) = delete;
    ~PdCrossRefElementList() override;

    const GUID& GetClsId() const override;
    void* QueryBase(const GUID& clsid) const override;
    // Empties content, index and maps, then builds the four view nodes again.
    void Empty() override;
    // Whether the four view leaves (cross reference, byte, bit and edge usage) are there.
    bool HasItsViews() const;
    void RemoveAllReferences() { Empty(); }
    static PdObject* Factory();

    // The controller's memory sizes for the usage maps; without features the sizes count as 0.
    void SetDeviceFeatures(IDeviceZelFeatures* pFeatures);

    void AddReference(const ADDRESS_STRUCT& address, const PdReference& reference);
    void AddEdgeReference(const LITERAL_STRUCT& literal, const PdReference& reference);

    WORD GetNumElements() const { return static_cast<WORD>(m_Owned.size()); }
    WORD GetNumEdgeElements() const { return static_cast<WORD>(m_aEdgeElements.size()); }
    // A copy of the element; 0 always, the output unchanged for an index outside.
    int GetElementAt(WORD nIndex, PdCrossRefElement& element) const;
    int GetEdgeElementAt(WORD nIndex, PdCrossRefElement& element) const;
    // Binary search from nFirst to the last element; the index when found.
    bool ElementExists(const ADDRESS_STRUCT& address, int& nFirst) const;

    // Rebuilds the reference index (one entry per use that is not a data-block use) and
    // answers its size. Counted in 32 bits: a large program has more than 65535 uses.
    DWORD GetTotalReferences();
    DWORD GetOffsetCount() const { return static_cast<DWORD>(m_aIndex.size()); }
    BOOL OffsetsAreCurrent() const { return m_bIndexCurrent; }
    STATUSCODE GetReferenceAt(DWORD nIndex, ADDRESS_STRUCT& address, PdReference& reference) const;

    // Usage maps: one character per byte (per bit) in lines of w characters, each area from
    // a new line. Lines answers the line count and lays the map out for w (again when it was
    // laid out for another width); Row reads a line of the map laid out for w, and answers
    // SC_XREF_MAP_NOT_BUILT for a width it was not laid out for.
    int GetByteUsageLines(WORD w);
    STATUSCODE GetByteUsageRow(int nLine, ADDRESS_STRUCT& address, CString& text, WORD w) const;
    int GetBitUsageLines(WORD w);
    STATUSCODE GetBitUsageRow(int nLine, ADDRESS_STRUCT& address, CString& text, WORD w) const;
    int GetEdgeUsageLines(WORD w) const { return w == 0 ? 0 : 256 / w + 1; }
    STATUSCODE GetEdgeUsageRow(int nLine, DWORD& nFirst, CString& text, WORD w, LONG editor) const;

    void SetCurrentPou(const Pd_ID& id) { m_CurrentPou = id; }
    const Pd_ID& GetCurrentPou() const { return m_CurrentPou; }
    void SetCurrentNetwork(WORD n) { m_nCurrentNetwork = n; }
    WORD GetCurrentNetwork() const { return m_nCurrentNetwork; }
    void SetCurrentLine(WORD n) { m_nCurrentLine = n; }
    WORD GetCurrentLine() const { return m_nCurrentLine; }
    void SetTimeStamp(SYSTEMTIME time) { m_TimeStamp = time; }
    SYSTEMTIME GetTimeStamp() const { return m_TimeStamp; }
    void SetRefUnion1(const COperand& operand) { m_RefUnion1 = operand; }
    COperand GetRefUnion1() const { return m_RefUnion1; }
    void SetRefUnion2(const COperand& operand) { m_RefUnion2 = operand; }
    COperand GetRefUnion2() const { return m_RefUnion2; }

private:
    // One usage map: the characters, the areas in layout order and where each begins and
    // ends (-1: nothing used yet).
    struct UsageMap
    {
        bool m_bBuilt = false;
        WORD m_nWidth = 0;
        std::string m_Chars;
        LONG m_nLastUsed = -1;
        std::vector<LONG> m_aAreaLast;
        std::vector<LONG> m_aAreaBase;
    };
    struct IndexEntry
    {
        DWORD m_nElement;
        DWORD m_nReference;
    };

    LONG MemoryLimit(LONG type) const;
    // Marks a run of characters and moves the last-used values of the area and those after.
    static void Draw(UsageMap& map, int nArea, LONG nPos, const char* text, int nLength);
    static void StartArea(UsageMap& map, int nArea, WORD w);
    STATUSCODE GetUsageRow(const UsageMap& map, const DWORD* areas, const OPERAND_SIZE* sizes, int nLine,
                           ADDRESS_STRUCT& address, CString& text, WORD w) const;

    // Element order: area rank, mode, size, offset, and the area between areas of one rank.
    struct OrderLess
    {
        bool operator()(const PdCrossRefElement* a, const PdCrossRefElement* b) const;
    };
    // The sorted array: the elements added since it was last asked for are sorted and
    // merged into it.
    const std::vector<PdCrossRefElement*>& Elements() const;
    // The number of the element of an address (identity: area, size and offset; the
    // addressing mode is not part of it), made when it is new.
    DWORD ElementOf(const ADDRESS_STRUCT& address);
    // Hands the uses added since the last reader to their elements, each element's in the
    // order they came.
    void HandOutUses() const;

    // One place of the open-addressed table that finds an element by its identity; the
    // element's number is kept plus one, 0 marks a free place.
    struct Slot
    {
        DWORD m_dwArea;
        LONG m_nSize;
        DWORD m_dwOffset;
        DWORD m_nElementPlusOne;
    };

    // The elements in the order added, made in blocks that grow up to 512 elements (an
    // element stays where it is as others are added). New elements are sorted in when a
    // reader asks, so that building stays O(n log n) for programs of any size.
    std::vector<std::unique_ptr<PdCrossRefElement[]>> m_aBlocks;
    size_t m_nBlockRoom = 0;
    std::vector<PdCrossRefElement*> m_Owned;
    std::vector<Slot> m_aSlots;
    mutable std::vector<PdCrossRefElement*> m_aElements;
    mutable bool m_bOrderCurrent = true;
    // Every use added, data-block uses included.
    size_t m_nUses = 0;
    // The uses added since a reader last asked, in the order they came, with their element's
    // number: written one after the other while a program is walked, and given to the
    // elements at once, each element's array made to size.
    mutable std::vector<std::pair<DWORD, PdReference>> m_aNewUses;
    std::vector<std::unique_ptr<PdCrossRefElement>> m_aEdgeElements;
    Pd_ID m_CurrentPou;
    WORD m_nCurrentNetwork = 0;
    WORD m_nCurrentLine = 0;
    SYSTEMTIME m_TimeStamp{};
    std::vector<IndexEntry> m_aIndex;
    BOOL m_bIndexCurrent = 0;
    COperand m_RefUnion1;
    COperand m_RefUnion2;
    UsageMap m_ByteMap;
    UsageMap m_BitMap;
    CComPtr<IDeviceZelFeatures> m_pFeatures;
};
