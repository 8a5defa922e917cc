// Relations: adding, removing, storing and reading the targets of relation members.
#include <Hostbridge/shelves/HbRelations.h>

#include <Hostbridge/host/HbTrace.h>
#include <Hostbridge/tables/TableObject.h>

#include <iterator>

namespace
{

// A stored target count that the rest of the archive cannot hold is refused before anything
// is read for it (every target takes at least its two-byte tag).
DWORD ReadTargetCount(HbArchive& ar, size_t bytesPerTarget)
{
    const DWORD count = ar.ReadDword();
    // Divides instead of multiplying, since a huge count times the size could overflow. With 10
    // bytes left, 2 per target allow up to 5 targets and 6 per target only 1.
    if (count > ar.Remaining() / bytesPerTarget)
        throw HbArchiveError("relation count larger than the archive");
    return count;
}

} // namespace

// Turns a stored position back into the relation member of an object. Position 0 means no
// relation, and an object that holds no relations gives null as well.
GeneralRel* HbRelationAt(HbPersistent* object, DWORD position)
{
    auto* holder = dynamic_cast<HbRelationHolder*>(object);
    return holder != nullptr && position != 0 ? holder->RelationAtPosition(position) : nullptr;
}

// The counterpart of HbRelationAt: pointers cannot be stored, so a relation is written as its
// position within its owner, with 0 for none.
DWORD HbRelationPosition(const HbPersistent* object, const GeneralRel* relation)
{
    const auto* holder = dynamic_cast<const HbRelationHolder*>(object);
    return holder != nullptr && relation != nullptr ? holder->PositionOfRelation(relation) : 0;
}

// Translates three stored positions into the constants in use here: 256 and 264 become the first
// relation, 276 the second. Other values pass unchanged.
DWORD HbMapPartnerPosition(DWORD position)
{
    if (position == 256 || position == 264)
        return kHbFirstRelationPosition;
    if (position == 276)
        return kHbSecondRelationPosition;
    return position;
}

// ---- RelTarget --------------------------------------------------------------------------

RelTarget::~RelTarget()
{
    // Leaves its relation on destruction, so that the relation does not keep a pointer to an
    // object that is gone.
    if (m_pRelation != nullptr)
        m_pRelation->Remove(this);
}

LONG RelTarget::Copy()
{
    TraceLineAt(96, "RelTarget::Copy should never be called\n");
    return 0;
}

// The first owner wins: an attached target returns 0 and keeps its binding. Only the target's side
// is set; the relation's list is not touched.
LONG RelTarget::Attach(HbPersistent* owner, GeneralRel* relation)
{
    if (m_pOwner != nullptr)
        return 0;
    m_pOwner = owner;
    m_pRelation = relation;
    return 1;
}

RelTargetComOb::~RelTargetComOb()
{
    if (m_pList != nullptr)
        m_pList->Remove(this);
}

// ---- GeneralRel -------------------------------------------------------------------------

GeneralRel::~GeneralRel() = default;

LONG GeneralRel::AddWithPartner(HbPersistent*, GeneralRel*)
{
    TraceLineAt(96, "Function must be called in derived class\n");
    return 0;
}

void GeneralRel::Serialize(HbArchive& ar)
{
    if (ar.IsStoring())
    {
        ar.WriteWord(m_own);
        // Stores the relation's own position in its owner. The reader must take these four bytes
        // too, or what follows would be read out of step.
        ar.WriteDword(m_pOwner != nullptr ? HbRelationPosition(m_pOwner, this) : 0);
        return;
    }
    m_own = ar.ReadWord();
    // The member's position inside its owner is read and not used.
    ar.ReadDword();
}

// Sets the back pointers of a target just read, but only if it is not bound yet. For a
// RelTargetComOb the table stays null when the owner is not a TableObject.
void GeneralRel::BindReadTarget(HbPersistent* target)
{
    if (auto* plain = dynamic_cast<RelTarget*>(target))
    {
        if (plain->m_pOwner == nullptr)
        {
            plain->m_pOwner = m_pOwner;
            plain->m_pRelation = this;
        }
    }
    else if (auto* element = dynamic_cast<RelTargetComOb*>(target))
    {
        if (element->m_pTable == nullptr)
        {
            element->m_pTable = dynamic_cast<TableObject*>(m_pOwner);
            element->m_pList = this;
            element->m_pSelf = element;
        }
    }
}

// Decides who owns an object just read. An owning aggregation that accepts it takes it over and
// deletes it later; in the other cases it waits in m_readTargets until TakeReadTarget fetches it
// or the relation ends. The returned pointer is borrowed either way.
HbPersistent* GeneralRel::ReadTarget(HbArchive& ar)
{
    std::unique_ptr<HbPersistent> object = ar.ReadObject();
    HbPersistent* target = object.get();
    if (target == nullptr)
        return nullptr;
    if (IsAggregation())
    {
        BindReadTarget(target);
        const bool added = Add(target) != 0;
        if (added && m_own != 0)
        {
            object.release();
            return target;
        }
        if (!added)
        {
            // A target the aggregation refused must not keep a binding to it.
            if (auto* plain = dynamic_cast<RelTarget*>(target); plain != nullptr && plain->m_pRelation == this)
                plain->m_pRelation = nullptr;
            if (auto* element = dynamic_cast<RelTargetComOb*>(target); element != nullptr && element->m_pList == this)
                element->m_pList = nullptr;
        }
    }
    m_readTargets.push_back(std::move(object));
    return target;
}

// Passes the ownership of a waiting target to the caller. Null means it does not wait here, for
// instance because an owning aggregation has taken it over.
std::unique_ptr<HbPersistent> GeneralRel::TakeReadTarget(const HbPersistent* target)
{
    // From the back: a reader hands over the targets in the reverse order of their reading.
    for (auto it = m_readTargets.rbegin(); it != m_readTargets.rend(); ++it)
    {
        if (it->get() == target)
        {
            std::unique_ptr<HbPersistent> owned = std::move(*it);
            // The base of a reverse iterator lies one place behind its element, hence the step.
            // For the last of three targets, it.base() is index 3, the end, while next(it).base()
            // is index 2, the element itself.
            m_readTargets.erase(std::next(it).base());
            return owned;
        }
    }
    return nullptr;
}

// ---- TargetContainer --------------------------------------------------------------------

void TargetContainer::Serialize(HbArchive& ar)
{
    if (ar.IsStoring())
    {
        ar.WriteCount(static_cast<DWORD>(m_items.size()));
        for (HbPersistent* item : m_items)
            ar.WriteObject(item);
        return;
    }
    const DWORD count = ar.ReadCount(2);
    for (DWORD i = 0; i < count; ++i)
    {
        std::unique_ptr<HbPersistent> object = ar.ReadObject();
        // Null entries are kept, so the items have the same places as when they were stored.
        // m_items only points; m_read owns what was read.
        m_items.push_back(object.get());
        if (object)
            m_read.push_back(std::move(object));
    }
}

// ---- one target -------------------------------------------------------------------------

LONG UniRel_1::Add(HbPersistent* target)
{
    // An occupied relation refuses a new target; the old one has to be removed first.
    if (m_pTarget != nullptr)
        return 0;
    m_pTarget = target;
    return 1;
}

// The argument is not compared: whatever target is held is dropped.
LONG UniRel_1::Remove(HbPersistent*)
{
    if (m_pTarget == nullptr)
        return 0;
    m_pTarget = nullptr;
    return 1;
}

void UniRel_1::Serialize(HbArchive& ar)
{
    GeneralRel::Serialize(ar);
    if (ar.IsStoring())
    {
        ar.WriteObject(m_pTarget);
        return;
    }
    HbPersistent* target = ReadTarget(ar);
    // For an aggregation ReadTarget has already called Add; a second call would be refused.
    if (target != nullptr && !IsAggregation())
        Add(target);
}

// The partner sits in the target and lists this relation's owner, so that is what it is told to
// remove. Otherwise it would keep pointing at an owner that is going.
BiRel_1::~BiRel_1()
{
    if (m_pPartner != nullptr)
        m_pPartner->Remove(m_pOwner);
}

// Fills this side only; the partner needs a call of its own to point back.
LONG BiRel_1::AddWithPartner(HbPersistent* target, GeneralRel* partner)
{
    if (m_pTarget != nullptr)
        return 0;
    m_pTarget = target;
    m_pPartner = partner;
    return 1;
}

LONG BiRel_1::Remove(HbPersistent*)
{
    if (m_pTarget == nullptr)
        return 0;
    m_pTarget = nullptr;
    m_pPartner = nullptr;
    return 1;
}

void BiRel_1::Serialize(HbArchive& ar)
{
    UniRel_1::Serialize(ar);
    if (ar.IsStoring())
    {
        ar.WriteDword(m_pPartner != nullptr ? HbRelationPosition(m_pTarget, m_pPartner) : 0);
        return;
    }
    // The partner is found by its position inside the target, so the target must be read first.
    const DWORD position = HbMapPartnerPosition(ar.ReadDword());
    m_pPartner = m_pTarget != nullptr ? HbRelationAt(m_pTarget, position) : nullptr;
}

Aggregation_1::~Aggregation_1()
{
    if (m_own != 0 && m_pTarget != nullptr)
    {
        HbPersistent* target = m_pTarget;
        // Cleared before the delete: the target's destructor may call Remove on this relation,
        // which then finds nothing to do.
        m_pTarget = nullptr;
        delete target;
    }
}

void Aggregation_1::Serialize(HbArchive& ar)
{
    UniRel_1::Serialize(ar);
}

// ---- many targets -----------------------------------------------------------------------

LONG UniRel_n::Add(HbPersistent* target)
{
    LONG index = 0;
    // Null and targets already in the list are refused. Append makes neither check.
    if (target == nullptr || Find(target, index) != 0)
        return 0;
    m_targets.Add(target);
    return 1;
}

LONG UniRel_n::Remove(HbPersistent* target)
{
    LONG index = 0;
    if (Find(target, index) == 0)
        return 0;
    // Named with its class, so that an override of RemoveAt in a derived relation is not called
    // from here.
    return UniRel_n::RemoveAt(index);
}

HbPersistent* UniRel_n::First()
{
    m_cursor = 0;
    return At(0);
}

LONG UniRel_n::Append(HbPersistent* target)
{
    return static_cast<LONG>(m_targets.Add(target));
}

// Compares addresses. The index is written only on a hit and is otherwise left as the caller set
// it.
LONG UniRel_n::Find(HbPersistent* target, LONG& index) const
{
    for (size_t i = 0; i < m_targets.GetSize(); ++i)
    {
        if (m_targets.GetAt(i) == target)
        {
            index = static_cast<LONG>(i);
            return 1;
        }
    }
    return 0;
}

LONG UniRel_n::RemoveAt(LONG index)
{
    if (index < 0 || index >= Count())
        return 0;
    m_targets.RemoveAt(static_cast<size_t>(index));
    return 1;
}

HbPersistent* UniRel_n::At(LONG index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return m_targets.GetAt(static_cast<size_t>(index));
}

void UniRel_n::Serialize(HbArchive& ar)
{
    GeneralRel::Serialize(ar);
    if (ar.IsStoring())
    {
        ar.WriteDword(static_cast<DWORD>(Count()));
        for (LONG i = 0; i < Count(); ++i)
            ar.WriteObject(At(i));
        return;
    }
    const DWORD count = ReadTargetCount(ar, 2);
    for (DWORD i = 0; i < count; ++i)
    {
        HbPersistent* target = ReadTarget(ar);
        if (target != nullptr && !IsAggregation())
            Add(target);
    }
}

BiRel_n::~BiRel_n()
{
    // Works from the front until the list is empty. Each partner is told to drop the owner before
    // its entry goes, since afterwards it could no longer be found.
    while (Count() > 0)
    {
        GeneralRel* partner = PartnerAt(0);
        if (m_pOwner != nullptr && partner != nullptr)
            partner->Remove(m_pOwner);
        BiRel_n::RemoveAt(0);
    }
}

// Targets and partners are parallel lists: entry i of one belongs to entry i of the other, so both
// get an entry even if the partner is null.
LONG BiRel_n::AddWithPartner(HbPersistent* target, GeneralRel* partner)
{
    m_targets.Add(target);
    m_partners.Add(partner);
    return 1;
}

LONG BiRel_n::Remove(HbPersistent* target)
{
    LONG index = 0;
    if (Find(target, index) == 0)
        return 0;
    return BiRel_n::RemoveAt(index);
}

LONG BiRel_n::RemoveAt(LONG index)
{
    if (index < 0 || index >= Count())
        return 0;
    m_targets.RemoveAt(static_cast<size_t>(index));
    // The partner list can be shorter, because the inherited Add and Append fill only the targets.
    if (static_cast<size_t>(index) < m_partners.GetSize())
        m_partners.RemoveAt(static_cast<size_t>(index));
    return 1;
}

GeneralRel* BiRel_n::PartnerAt(LONG index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_partners.GetSize())
        return nullptr;
    return static_cast<GeneralRel*>(m_partners.GetAt(static_cast<size_t>(index)));
}

void BiRel_n::Serialize(HbArchive& ar)
{
    GeneralRel::Serialize(ar);
    if (ar.IsStoring())
    {
        ar.WriteDword(static_cast<DWORD>(Count()));
        for (LONG i = 0; i < Count(); ++i)
        {
            HbPersistent* target = At(i);
            GeneralRel* partner = PartnerAt(i);
            ar.WriteObject(target);
            ar.WriteDword(partner != nullptr ? HbRelationPosition(target, partner) : 0);
        }
        return;
    }
    // A target takes at least six bytes here, its two-byte tag and the four-byte partner position:
    // 13 remaining bytes allow at most 2 targets.
    const DWORD count = ReadTargetCount(ar, 6);
    for (DWORD i = 0; i < count; ++i)
    {
        HbPersistent* target = ReadTarget(ar);
        // Read even when the target is null, because the position was stored for it all the same
        // and the next target begins after it.
        const DWORD position = ar.ReadDword();
        if (target != nullptr)
            AddWithPartner(target, HbRelationAt(target, position));
    }
}

Aggregation_n::~Aggregation_n()
{
    DestroyTargets();
}

void Aggregation_n::DestroyTargets()
{
    // An aggregation that does not own its targets leaves them alive.
    if (m_own == 0)
        return;
    for (;;)
    {
        HbPersistent* target = First();
        if (target == nullptr)
            break;
        // Out of the list first, so a target that removes itself on destruction finds nothing.
        UniRel_n::RemoveAt(0);
        delete target;
    }
}

void Aggregation_n::Serialize(HbArchive& ar)
{
    UniRel_n::Serialize(ar);
}

// Ties each stored class name to a function that makes an empty object of that class. It has to
// run before an archive holding these classes is read.
void HbRegisterRelationClasses()
{
    HbArchive::RegisterClass("RelTarget", [] { return std::make_unique<RelTarget>(); });
    HbArchive::RegisterClass("GeneralRel", [] { return std::make_unique<GeneralRel>(); });
    HbArchive::RegisterClass("UniRel_1", [] { return std::make_unique<UniRel_1>(); });
    HbArchive::RegisterClass("BiRel_1", [] { return std::make_unique<BiRel_1>(); });
    HbArchive::RegisterClass("Aggregation_1", [] { return std::make_unique<Aggregation_1>(); });
    HbArchive::RegisterClass("UniRel_n", [] { return std::make_unique<UniRel_n>(); });
    HbArchive::RegisterClass("BiRel_n", [] { return std::make_unique<BiRel_n>(); });
    HbArchive::RegisterClass("Aggregation_n", [] { return std::make_unique<Aggregation_n>(); });
    HbArchive::RegisterClass("TargetContainer", [] { return std::make_unique<TargetContainer>(); });
}
