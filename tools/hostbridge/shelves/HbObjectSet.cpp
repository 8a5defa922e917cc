// HbObjectSet: object sets and their shelves.
#include <Hostbridge/shelves/HbObjectSet.h>

#include <Hostbridge/shelves/CNetShelf.h>
#include <Hostbridge/host/HbTrace.h>

#include <algorithm>

namespace
{

// Owns the open sets. They are held through unique_ptr, so a set keeps its address when the vector
// grows.
std::vector<std::unique_ptr<HbObjectSet>>& OpenSets()
{
    static std::vector<std::unique_ptr<HbObjectSet>> sets;
    return sets;
}

// Returns a reference so that callers can assign to it. The pointer does not own the set.
HbObjectSet*& CurrentSet()
{
    static HbObjectSet* current = nullptr;
    return current;
}

} // namespace

HbObjectSet::HbObjectSet(WORD mode) : m_mode(mode) {}

HbObjectSet::~HbObjectSet() = default;

CNetShelf* HbObjectSet::FindSet(LONG containerId, LONG containerType, LONG /*third*/) const
{
    for (const auto& shelf : m_shelves)
    {
        if (shelf->ContainerId() == containerId && shelf->ContainerType() == containerType)
            return shelf.get();
    }
    return nullptr;
}

// The set takes ownership; the returned pointer is borrowed and lasts as long as the shelf stays
// in the set.
CNetShelf* HbObjectSet::AddHead(std::unique_ptr<CNetShelf> shelf)
{
    m_shelves.insert(m_shelves.begin(), std::move(shelf));
    return m_shelves.front().get();
}

// Stops at the first shelf that fails. Shelves before it are saved by then, and m_mode keeps its
// old value.
LONG HbObjectSet::SaveAll(LONG mode)
{
    TraceLineAt(kHbTraceProgress, "%s: OMSaveObjectSet, ObjectSet-Id = %p\n", kHbModuleName, static_cast<void*>(this));
    LastMode() = mode;
    for (const auto& shelf : m_shelves)
    {
        if (const LONG result = shelf->Save(); result != 0)
            return result;
    }
    m_mode = static_cast<WORD>(mode);
    return 0;
}

// Asks the shelves in turn; the first non-zero answer ends the round and is handed on.
LONG HbObjectSet::BroadcastAll()
{
    TraceLineAt(kHbTraceProgress, "%s: OMCloseObjectSet, ObjectSet-Id = %p\n", kHbModuleName, static_cast<void*>(this));
    for (const auto& shelf : m_shelves)
    {
        if (const LONG result = shelf->Close(); result != 0)
            return result;
    }
    return 0;
}

LONG HbObjectSet::BroadcastAllWith(LONG /*argument*/)
{
    for (const auto& shelf : m_shelves)
    {
        if (const LONG result = shelf->Reload(); result != 0)
            return result;
    }
    return 0;
}

LONG HbObjectSet::Reopen(LONG mode)
{
    LastMode() = mode;
    for (const auto& shelf : m_shelves)
    {
        const LONG result = shelf->ReopenObjectSet(mode);
        if (result == 0)
            continue;
        if (result < 0)
        {
            // One shelf failed, so the change is taken back. Going from mode 1 to 3 with a -1 from
            // the second shelf, LastMode returns to 1 and the shelves are reopened with 1 until
            // one fails. The first error is still what the caller gets.
            LastMode() = m_mode;
            for (const auto& again : m_shelves)
            {
                if (again->ReopenObjectSet(m_mode) != 0)
                    break;
            }
        }
        return result;
    }
    return Advance(mode);
}

LONG HbObjectSet::Advance(LONG mode)
{
    // Only the low 16 bits are compared, the part that m_mode can hold.
    if (m_mode == 2 && (mode & 0xFFFF) == 3)
    {
        for (const auto& shelf : m_shelves)
        {
            if (const LONG result = shelf->ReopenObjectSet(mode); result != 0)
                return result;
        }
    }
    m_mode = static_cast<WORD>(mode);
    return 0;
}

HbObjectSet* HbObjectSet::Current()
{
    return CurrentSet();
}

void HbObjectSet::SetCurrent(HbObjectSet* set)
{
    CurrentSet() = set;
}

HbObjectSet* HbObjectSet::OpenNew(WORD mode)
{
    OpenSets().push_back(std::make_unique<HbObjectSet>(mode));
    CurrentSet() = OpenSets().back().get();
    TraceLineAt(kHbTraceProgress, "%s: OMOpenObjectSet, ObjectSet-Id = %p\n", kHbModuleName,
                static_cast<void*>(CurrentSet()));
    return CurrentSet();
}

// The current pointer is cleared before the set goes, so Current cannot return a destroyed set. An
// unknown pointer is ignored.
void HbObjectSet::Destroy(HbObjectSet* set)
{
    auto& sets = OpenSets();
    const auto it = std::find_if(sets.begin(), sets.end(), [set](const auto& open) { return open.get() == set; });
    if (CurrentSet() == set)
        CurrentSet() = nullptr;
    if (it != sets.end())
        sets.erase(it);
}

// Compares addresses without following the pointer, so it can be asked about a set that is already
// gone.
bool HbObjectSet::IsOpen(const HbObjectSet* set)
{
    const auto& sets = OpenSets();
    return std::any_of(sets.begin(), sets.end(), [set](const auto& open) { return open.get() == set; });
}

// One value shared by all sets, returned by reference for reading and writing.
LONG& HbObjectSet::LastMode()
{
    static LONG mode = 0;
    return mode;
}
