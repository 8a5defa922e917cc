// PdTxtObjMgr: lines of statement-list networks, changed through snapshots for undo (line edits
// keep only the lines they change).
#include <Objkeep/PdTxtObjMgr.h>

#include "PdSlotHelper.h"

#include <Ifaceset/codec/COperand.h>
#include <Objkeep/PdPouObjMgr.h>
#include <Sysbase/code/PdBaseOperand.h>
#include <Sysbase/code/PdLineNetwork.h>
#include <Sysbase/code/PdPou.h>
#include <Sysbase/project/PdProjectList.h>

#include <algorithm>
#include <memory>
#include <new>
#include <optional>
#include <typeinfo>
#include <utility>
#include <vector>

namespace
{

// {915BAE51-D9F4-11D5-9CC6-00065B86EC20}
constexpr GUID TxtObjMgrId = {0x915BAE51, 0xD9F4, 0x11D5, {0x9C, 0xC6, 0x00, 0x06, 0x5B, 0x86, 0xEC, 0x20}};

// The part lists of a statement-list network a change alters.
enum TxtLineLists : unsigned
{
    TXT_LIST_ELEMENTS = 1,
    TXT_LIST_TEXT = 2,
    TXT_LIST_COMMENTS = 4,
    TXT_LIST_ALL = 7,
};

// An entry kept in place, or none. Its room is left untouched until the entry is made (an
// empty std::optional of a large entry clears all of its room first); only TxtLinesPart
// keeps them, and never copies them.
template <class T> class InPlace
{
public:
    InPlace() {}
    InPlace(const InPlace&) = delete;
    InPlace& operator=(const InPlace&) = delete;
    ~InPlace()
    {
        if (m_bMade)
            m_Entry.~T();
    }
    // Once, on an empty one.
    template <class... Args> void Make(Args&&... args)
    {
        ::new (static_cast<void*>(&m_Entry)) T(std::forward<Args>(args)...);
        m_bMade = true;
    }
    const T* Get() const { return m_bMade ? &m_Entry : nullptr; }

private:
    union
    {
        T m_Entry;
    };
    bool m_bMade = false;
};

// What puts back a change of some lines of a network: of each list it alters, the entries
// from the first line on that the change replaces (as they were; a slot may be empty) and the
// list's size before, with the unit's modification stamp. The list's size when it is put back
// (every later change has been put back before) tells how many entries the change left.
class TxtLinesPart final : public PdUndoPart
{
public:
    // With bTakeElements the elements are not copied: each element the lines hold gets an
    // empty place that TakeElements fills with the stored element's content.
    TxtLinesPart(const Pd_ID& id, WORD network, const SYSTEMTIME& modified, PdLineNetwork& net, int first, int span,
                 unsigned lists, bool bTakeElements = false)
        : m_Id(id), m_nNetwork(network), m_Modified(modified)
    {
        if (bTakeElements)
            Keep(m_Elements, net.GetElements(), first, span, true);
        else if (lists & TXT_LIST_ELEMENTS)
            Keep(m_Elements, net.GetElements(), first, span);
        if (lists & TXT_LIST_TEXT)
            Keep(m_Text, net.GetCodeLines(), first, span);
        if (lists & TXT_LIST_COMMENTS)
            Keep(m_Comments, net.GetCodeComments(), first, span);
    }

    // Moves the content of each stored element of the lines into its empty place, leaving
    // the stored element as a new one is (PdLineElement::ExchangeContent): the part then
    // keeps what copies would have kept. Throws nothing.
    void TakeElements(const PdLineElementList& list, int first, int span)
    {
        ForEachTaken(list, first, span,
                     [](PdLineElement& stored, PdLineElement& kept) { kept.ExchangeContent(stored); });
    }
    // Copies of what TakeElements took, back into the stored elements.
    void CopyElementsBack(const PdLineElementList& list, int first, int span)
    {
        ForEachTaken(list, first, span, [](PdLineElement& stored, PdLineElement& kept) { stored = kept; });
    }

    void PutBack(PdProject&) const override
    {
        PdNetwork& network = PdPouObjMgr::Network(m_Id, m_nNetwork);
        auto* pNet = static_cast<PdLineNetwork*>(network.QueryBase(g_pdLineNetworkID));
        if (pNet == nullptr)
            THROW_STATUS(SC_OBJ_NO_ELEMENT);
        Restore(m_Elements, pNet->GetElements());
        Restore(m_Text, pNet->GetCodeLines());
        Restore(m_Comments, pNet->GetCodeComments());
        PdPouObjMgr::Pou(m_Id).SetTimeModified(&m_Modified);
    }

    // The later change, made right after this one with nothing else recorded between, alters
    // only lines that this part puts back: in each list the later part keeps, this part keeps
    // the list too and the later lines lie within the lines this change and the later ones
    // absorbed so far left (from the part's start, as many as the list has grown since). The
    // later part's list sizes are the lists' sizes when it was taken.
    bool Absorbs(const PdUndoPart& later) const override
    {
        if (typeid(later) != typeid(TxtLinesPart))
            return false;
        const auto* pLater = static_cast<const TxtLinesPart*>(&later);
        return Pd_ID::CompareKeys(m_Id, pLater->m_Id) == 0 && m_nNetwork == pLater->m_nNetwork &&
               Within(m_Elements, pLater->m_Elements) && Within(m_Text, pLater->m_Text) &&
               Within(m_Comments, pLater->m_Comments);
    }

private:
    template <class T> struct Lines
    {
        bool m_bKept = false;
        int m_nStart = 0;
        int m_nOldSize = 0;
        // The first two entries are kept in place (most changes alter one line, a replaced
        // line the one behind it too), the others after them.
        static constexpr int kInPlace = 2;
        int m_nCount = 0;
        InPlace<T> m_First[kInPlace];
        std::vector<std::optional<T>> m_More;

        // The kept entry, or null for an empty slot.
        const T* Item(int i) const
        {
            if (i < kInPlace)
                return m_First[i].Get();
            const std::optional<T>& item = m_More[static_cast<size_t>(i - kInPlace)];
            return item.has_value() ? &*item : nullptr;
        }
        T* ItemAt(int i) { return const_cast<T*>(std::as_const(*this).Item(i)); }
        // A copy of the entry; with bEmpty a new entry in its place, for the entry's content
        // to be moved in later.
        void Add(const T* pEntry, bool bEmpty)
        {
            if (m_nCount < kInPlace)
            {
                if (pEntry != nullptr)
                    bEmpty ? m_First[m_nCount].Make() : m_First[m_nCount].Make(*pEntry);
            }
            else
            {
                std::optional<T>& item = m_More.emplace_back();
                if (pEntry != nullptr)
                    bEmpty ? item.emplace() : item.emplace(*pEntry);
            }
            ++m_nCount;
        }
    };

    template <class Fn> void ForEachTaken(const PdLineElementList& list, int first, int span, Fn&& fn)
    {
        for (int i = 0; i < span; ++i)
        {
            PdLineElement* pStored = nullptr;
            if (!list.GetAt(static_cast<WORD>(first + i), pStored) || pStored == nullptr)
                continue;
            if (PdLineElement* pKept = m_Elements.ItemAt(first + i - m_Elements.m_nStart))
                fn(*pStored, *pKept);
        }
    }

    template <class T> static bool Within(const Lines<T>& lines, const Lines<T>& later)
    {
        if (!later.m_bKept)
            return true;
        if (!lines.m_bKept)
            return false;
        const int end = lines.m_nStart + later.m_nOldSize - lines.m_nOldSize + lines.m_nCount;
        return later.m_nStart >= lines.m_nStart && later.m_nStart + later.m_nCount <= end;
    }

    // A list shorter than the first line grows from its end, so its part starts there.
    template <class T, class List>
    static void Keep(Lines<T>& lines, const List& list, int first, int span, bool bEmpty = false)
    {
        lines.m_bKept = true;
        lines.m_nOldSize = list.GetSize();
        lines.m_nStart = std::min(first, lines.m_nOldSize);
        const int end = std::min(first + span, lines.m_nOldSize);
        if (end - lines.m_nStart > Lines<T>::kInPlace)
            lines.m_More.reserve(static_cast<size_t>(end - lines.m_nStart - Lines<T>::kInPlace));
        for (int i = lines.m_nStart; i < end; ++i)
        {
            T* pEntry = nullptr;
            list.GetAt(static_cast<WORD>(i), pEntry);
            lines.Add(pEntry, bEmpty);
        }
    }

    template <class T, class List> static void Restore(const Lines<T>& lines, List& list)
    {
        if (!lines.m_bKept)
            return;
        const int size = list.GetSize();
        const int added = size - lines.m_nOldSize + lines.m_nCount;
        if (added < 0 || lines.m_nStart + added > size)
            THROW_STATUS(SC_OBJ_NO_ELEMENT);
        const WORD start = static_cast<WORD>(lines.m_nStart);
        for (int i = 0; i < added; ++i)
        {
            if (!list.RemoveAt(start))
                THROW_STATUS(SC_OBJ_NO_ELEMENT);
        }
        for (int i = 0; i < lines.m_nCount; ++i)
        {
            if (!list.InsertAt(static_cast<WORD>(start + i), lines.Item(i)))
                THROW_STATUS(SC_OBJ_NO_ELEMENT);
        }
    }

    Pd_ID m_Id;
    WORD m_nNetwork;
    SYSTEMTIME m_Modified;
    Lines<PdLineElement> m_Elements;
    Lines<PdString> m_Text;
    Lines<PdComment> m_Comments;
};

void Changed(PdPou& pou)
{
    pou.SetTimeModified(nullptr);
    g_pProject->SetDirty(TRUE);
}

// A step's unit and its statement-list network, looked up once for the step.
struct LineTarget
{
    PdPou& pou;
    PdLineNetwork& net;
};

LineTarget TargetOf(const Pd_ID& id, WORD network)
{
    PdPou& pou = PdPouObjMgr::Pou(id);
    PdNetwork* pNetwork = pou.GetNetwork(network);
    if (pNetwork == nullptr)
        THROW_STATUS(SC_OBJ_NO_NETWORK);
    auto* pLines = static_cast<PdLineNetwork*>(pNetwork->QueryBase(g_pdLineNetworkID));
    if (pLines == nullptr)
        THROW_STATUS(SC_OBJ_NO_ELEMENT);
    return {pou, *pLines};
}

// The three part lists share these steps; their index types differ.
template <class List, class T> T* PartAt(const List& list, int line)
{
    T* pPart = nullptr;
    if (line < 0 || line >= list.GetSize() || !list.GetAt(static_cast<WORD>(line), pPart))
        return nullptr;
    return pPart;
}

// Stores a copy of the entry at the index, as PdSlotHelper::Store does. A filled slot takes
// it by assignment in place: the list's replacement would free the slot's entry and assign
// the entry to a new one from the list's pool, which ends the same, since an entry of the
// list differs from a new one of its pool only in what the assignment sets.
template <class List, class T> void StoreText(List& list, int at, const T* pEntry)
{
    T* pStored = PartAt<List, T>(list, at);
    if (pStored != nullptr && pEntry != nullptr)
    {
        *pStored = *pEntry;
        return;
    }
    PdSlotHelper::Store(list, at, pEntry);
}

// Missing entries before a list's end; nothing for a list that ends before the line.
template <class List> void InsertParts(List& list, int line, int count)
{
    if (line > list.GetSize())
        return;
    for (int i = 0; i < count; ++i)
    {
        if (!list.InsertAt(static_cast<WORD>(line), nullptr))
            THROW_STATUS(SC_OBJ_NO_ELEMENT);
    }
}

template <class List> void RemoveParts(List& list, int line, int count)
{
    for (int i = 0; i < count && line < list.GetSize(); ++i)
    {
        if (!list.RemoveAt(static_cast<WORD>(line)))
            THROW_STATUS(SC_OBJ_NO_ELEMENT);
    }
}

// Appends copies of the entries from the line on (missing ones stay missing).
template <class List, class T> void CopyParts(const List& from, List& to, int line)
{
    for (int i = line; i < from.GetSize(); ++i)
    {
        const T* pPart = PartAt<List, T>(from, i);
        if (!to.InsertAt(static_cast<WORD>(to.GetSize()), pPart))
            THROW_STATUS(SC_OBJ_NO_ELEMENT);
    }
}

void CheckLine(const PdLineNetwork& net, int line)
{
    if (line >= net.GetNetLineCnt())
        THROW_STATUS(SC_OBJ_NO_ELEMENT);
}

} // namespace

PdTxtObjMgr::PdTxtObjMgr(int bRegister) : PdUndoMgr(bRegister)
{
    Register();
}

PdTxtObjMgr::PdTxtObjMgr(const PdTxtObjMgr& other) : PdUndoMgr(other) {}

PdTxtObjMgr& PdTxtObjMgr::operator=(const PdTxtObjMgr& other)
{
    PdUndoMgr::operator=(other);
    return *this;
}

const GUID& PdTxtObjMgr::GetObjectManagerId() const
{
    return TxtObjMgrId;
}

PdUndoMgr* PdTxtObjMgr::New() const
{
    return new (std::nothrow) PdTxtObjMgr(FALSE);
}

void PdTxtObjMgr::TouchLines(const Pd_ID& id, WORD network, const PdPou& pou, PdLineNetwork& net, int first, int span,
                             unsigned lists) const
{
    TouchPart(PD_UNDO_AREA_POU, id,
              std::make_shared<TxtLinesPart>(id, network, pou.GetTimeModified(), net, first, span, lists));
}

PdLineNetwork& PdTxtObjMgr::LineNetwork(const Pd_ID& id, WORD network)
{
    return TargetOf(id, network).net;
}

LONG PdTxtObjMgr::GetNetwork(const Pd_ID& id, WORD network, PdLineNetwork*& pNetwork) const
{
    pNetwork = nullptr;
    const LONG status = ZelCatchStatus(
        [&]()
        {
            PdNetwork& net = PdPouObjMgr::Network(id, network);
            pNetwork = static_cast<PdLineNetwork*>(net.QueryBase(g_pdLineNetworkID));
        });
    if (status != 0)
        return status;
    return pNetwork != nullptr && pNetwork->GetLanguage() == GetLanguage() ? 0 : SC_OBJ_NOT_STL;
}

LONG PdTxtObjMgr::GetLineCnt(const Pd_ID& id, WORD network, int& count) const
{
    return ZelCatchStatus([&]() { count = LineNetwork(id, network).GetNetLineCnt(); });
}

LONG PdTxtObjMgr::GetLine(const Pd_ID& id, WORD network, WORD line, PdString& text) const
{
    const PdString* pText = nullptr;
    const LONG status = GetLine(id, network, line, pText);
    if (status == 0)
        text = pText != nullptr ? *pText : PdString();
    return status;
}

LONG PdTxtObjMgr::GetLine(const Pd_ID& id, WORD network, WORD line, PdLineElement& element) const
{
    const PdLineElement* pElement = nullptr;
    const LONG status = GetLine(id, network, line, pElement);
    if (status == 0)
        element = pElement != nullptr ? *pElement : PdLineElement();
    return status;
}

LONG PdTxtObjMgr::GetLine(const Pd_ID& id, WORD network, WORD line, PdComment& comment) const
{
    const PdComment* pComment = nullptr;
    const LONG status = GetLine(id, network, line, pComment);
    if (status == 0)
        comment = pComment != nullptr ? *pComment : PdComment();
    return status;
}

LONG PdTxtObjMgr::GetLine(const Pd_ID& id, WORD network, WORD line, const PdString*& pText) const
{
    const PdLineElement* pElement = nullptr;
    const PdComment* pComment = nullptr;
    return GetLine(id, network, line, pText, pElement, pComment);
}

LONG PdTxtObjMgr::GetLine(const Pd_ID& id, WORD network, WORD line, const PdLineElement*& pElement) const
{
    const PdString* pText = nullptr;
    const PdComment* pComment = nullptr;
    return GetLine(id, network, line, pText, pElement, pComment);
}

LONG PdTxtObjMgr::GetLine(const Pd_ID& id, WORD network, WORD line, const PdComment*& pComment) const
{
    const PdString* pText = nullptr;
    const PdLineElement* pElement = nullptr;
    return GetLine(id, network, line, pText, pElement, pComment);
}

LONG PdTxtObjMgr::GetLine(const Pd_ID& id, WORD network, WORD line, const PdString*& pText,
                          const PdLineElement*& pElement, const PdComment*& pComment) const
{
    pText = nullptr;
    pElement = nullptr;
    pComment = nullptr;
    return ZelCatchStatus(
        [&]()
        {
            const LONG status = GetLine(LineNetwork(id, network), line, pText, pElement, pComment);
            if (status != 0)
                THROW_STATUS(status);
        });
}

LONG PdTxtObjMgr::GetLine(const PdLineNetwork& net, WORD line, const PdString*& pText, const PdLineElement*& pElement,
                          const PdComment*& pComment)
{
    pText = nullptr;
    pElement = nullptr;
    pComment = nullptr;
    if (line >= net.GetNetLineCnt())
        return SC_OBJ_NO_ELEMENT;
    pText = PartAt<PdStringList, PdString>(net.GetCodeLines(), line);
    pElement = PartAt<PdLineElementList, PdLineElement>(net.GetElements(), line);
    pComment = PartAt<PdCommentList, PdComment>(net.GetCodeComments(), line);
    return 0;
}

LONG PdTxtObjMgr::StoreLine(const Pd_ID& id, WORD network, WORD line, const PdString& text, int)
{
    return Edit(
        [&]()
        {
            const LineTarget target = TargetOf(id, network);
            TouchLines(id, network, target.pou, target.net, line, 1, TXT_LIST_TEXT);
            PdSlotHelper::Store(target.net.GetCodeLines(), line, &text);
            Changed(target.pou);
        });
}

LONG PdTxtObjMgr::StoreLine(const Pd_ID& id, WORD network, WORD line, const PdLineElement& element, int)
{
    return Edit(
        [&]()
        {
            const LineTarget target = TargetOf(id, network);
            TouchLines(id, network, target.pou, target.net, line, 1, TXT_LIST_ELEMENTS);
            PdSlotHelper::Store(target.net.GetElements(), line, &element);
            Changed(target.pou);
        });
}

LONG PdTxtObjMgr::StoreLine(const Pd_ID& id, WORD network, WORD line, const PdComment& comment)
{
    return Edit(
        [&]()
        {
            const LineTarget target = TargetOf(id, network);
            TouchLines(id, network, target.pou, target.net, line, 1, TXT_LIST_COMMENTS);
            PdSlotHelper::Store(target.net.GetCodeComments(), line, &comment);
            Changed(target.pou);
        });
}

LONG PdTxtObjMgr::StoreOperand(const Pd_ID& id, WORD network, WORD line, WORD index, const COperand& operand,
                               int bRecord)
{
    std::unique_ptr<CBaseOperand> pModel(PdBaseOperand::CreateOperand(operand));
    return StoreOperand(id, network, line, index, pModel.get(), bRecord);
}

LONG PdTxtObjMgr::StoreOperand(const Pd_ID& id, WORD network, WORD line, WORD index, const CBaseOperand* pOperand, int)
{
    return Edit(
        [&]()
        {
            const LineTarget target = TargetOf(id, network);
            PdLineElement* pElement = PartAt<PdLineElementList, PdLineElement>(target.net.GetElements(), line);
            if (pElement == nullptr)
                THROW_STATUS(SC_OBJ_NO_ELEMENT);
            TouchLines(id, network, target.pou, target.net, line, 1, TXT_LIST_ELEMENTS);
            PdSlotHelper::Store(pElement->GetOperands(), index, pOperand);
            Changed(target.pou);
        });
}

LONG PdTxtObjMgr::InsertLine(const Pd_ID& id, WORD network, WORD line, int count, int)
{
    return Edit(
        [&]()
        {
            const LineTarget target = TargetOf(id, network);
            PdLineNetwork& net = target.net;
            if (line > net.GetNetLineCnt() || count < 0)
                THROW_STATUS(SC_OBJ_NO_ELEMENT);
            TouchLines(id, network, target.pou, net, line, 0, TXT_LIST_ALL);
            InsertParts(net.GetElements(), line, count);
            InsertParts(net.GetCodeLines(), line, count);
            InsertParts(net.GetCodeComments(), line, count);
            Changed(target.pou);
        });
}

LONG PdTxtObjMgr::InsertElementLine(const Pd_ID& id, WORD network, WORD line, int bRecord)
{
    return InsertLine(id, network, line, 1, bRecord);
}

LONG PdTxtObjMgr::ReplaceLines(const Pd_ID& id, WORD network, WORD line, const PdTxtLineParts* parts, int count)
{
    return Edit(
        [&]()
        {
            const LineTarget target = TargetOf(id, network);
            PdLineNetwork& net = target.net;
            const int end = line + count;
            if (count < 1 || parts == nullptr || end > net.GetElements().GetSize() ||
                end > net.GetCodeLines().GetSize() || end > net.GetCodeComments().GetSize())
                THROW_STATUS(SC_OBJ_NO_ELEMENT);
            // The record takes the replaced elements' content instead of copies of them, and
            // a stored element takes the new element's content in place of a copy: each list
            // ends as the copies would leave it. The record holds every replaced element
            // before anything is stored, so that a failure puts them all back.
            const auto pPart = std::make_shared<TxtLinesPart>(id, network, target.pou.GetTimeModified(), net, line,
                                                              count, TXT_LIST_ALL, true);
            PdLineElementList& elements = net.GetElements();
            pPart->TakeElements(elements, line, count);
            try
            {
                TouchPart(PD_UNDO_AREA_POU, id, pPart);
            }
            catch (...)
            {
                // Whoever took the record keeps it whole: the lines get copies back.
                pPart->CopyElementsBack(elements, line, count);
                throw;
            }
            for (int i = 0; i < count; ++i)
            {
                const int at = line + i;
                PdLineElement* pStored = PartAt<PdLineElementList, PdLineElement>(elements, at);
                if (pStored != nullptr && parts[i].pElement != nullptr)
                {
                    // What the list's replacement does to its new copy.
                    pStored->ExchangeContent(*parts[i].pElement);
                    pStored->SetLine(static_cast<WORD>(at));
                    pStored->FixOperands();
                }
                else
                {
                    PdSlotHelper::Store(elements, at, parts[i].pElement);
                }
                StoreText(net.GetCodeLines(), at, parts[i].pText);
                StoreText(net.GetCodeComments(), at, parts[i].pComment);
            }
            Changed(target.pou);
        });
}

LONG PdTxtObjMgr::DeleteLine(const Pd_ID& id, WORD network, WORD line, int count)
{
    return Edit(
        [&]()
        {
            const LineTarget target = TargetOf(id, network);
            PdLineNetwork& net = target.net;
            CheckLine(net, line);
            TouchLines(id, network, target.pou, net, line, count, TXT_LIST_ALL);
            RemoveParts(net.GetElements(), line, count);
            RemoveParts(net.GetCodeLines(), line, count);
            RemoveParts(net.GetCodeComments(), line, count);
            Changed(target.pou);
        });
}

LONG PdTxtObjMgr::DivNetwork(const Pd_ID& id, WORD network, WORD line)
{
    return Edit(
        [&]()
        {
            PdLineNetwork& net = LineNetwork(id, network);
            if (line > net.GetNetLineCnt())
                THROW_STATUS(SC_OBJ_NO_ELEMENT);
            PdPou& pou = PdPouObjMgr::Pou(id);
            TouchPou(id);
            if (!pou.InsertNetwork(static_cast<WORD>(network + 1), GetLanguage(), 1))
                THROW_STATUS(SC_OBJ_NO_NETWORK);
            // Inserting may move the networks: look both up again.
            PdLineNetwork& first = LineNetwork(id, network);
            PdLineNetwork& second = LineNetwork(id, static_cast<WORD>(network + 1));
            CopyParts<PdLineElementList, PdLineElement>(first.GetElements(), second.GetElements(), line);
            CopyParts<PdStringList, PdString>(first.GetCodeLines(), second.GetCodeLines(), line);
            CopyParts<PdCommentList, PdComment>(first.GetCodeComments(), second.GetCodeComments(), line);
            const int lines = first.GetNetLineCnt();
            RemoveParts(first.GetElements(), line, lines);
            RemoveParts(first.GetCodeLines(), line, lines);
            RemoveParts(first.GetCodeComments(), line, lines);
            // Neither half matches the compiled code any more.
            first.RemoveCompInsts();
            Changed(pou);
        });
}
