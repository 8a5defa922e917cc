// Relations: relation members by which the module's objects refer to each other. A relation
// knows its owner, whether it owns its targets (aggregation), whether it holds one or many
// targets and, for two-way relations, the partner relation inside each target.
#pragma once

#include <Hostbridge/host/HbArchive.h>

#include <memory>
#include <vector>

class GeneralRel;
class HbRecord;
class TableObject;

// An object that holds relation members. A stored partner position names one of them; the
// positions are fixed per class, the same for writing and reading.
class HbRelationHolder
{
public:
    virtual ~HbRelationHolder() = default;
    virtual GeneralRel* RelationAtPosition(DWORD /*position*/) { return nullptr; }
    virtual DWORD PositionOfRelation(const GeneralRel* /*relation*/) const { return 0; }
};

// The relation member of an object at a stored position, null when it has none there.
GeneralRel* HbRelationAt(HbPersistent* object, DWORD position);
// The stored position of a relation member inside its object, 0 when it is not one of them.
DWORD HbRelationPosition(const HbPersistent* object, const GeneralRel* relation);
// Stored partner positions of older files name the members that now lie at 336 and 348.
DWORD HbMapPartnerPosition(DWORD position);

// The member positions that the station classes give their relation members.
inline constexpr DWORD kHbFirstRelationPosition = 336;
inline constexpr DWORD kHbSecondRelationPosition = 348;

// A target that knows the object it belongs to and the relation that holds it.
class RelTarget : public HbPersistent, public HbRelationHolder
{
public:
    RelTarget() = default;
    ~RelTarget() override;
    RelTarget(const RelTarget&) = delete;
    RelTarget& operator=(const RelTarget&) = delete;

    const char* ClassName() const override { return "RelTarget"; }
    UINT Schema() const override { return 1; }
    void Serialize(HbArchive&) override {}

    // Must be replaced by every class that is copied; traces the misuse and answers 0.
    virtual LONG Copy();
    virtual void Touch() {}
    // 1, or 0 when the target has an owner already.
    LONG Attach(HbPersistent* owner, GeneralRel* relation);

    HbPersistent* m_pOwner = nullptr;
    GeneralRel* m_pRelation = nullptr;
};

// The base of the relation kinds: its owner and whether it owns its targets.
class GeneralRel : public HbPersistent
{
public:
    explicit GeneralRel(HbPersistent* owner = nullptr) : m_pOwner(owner) {}
    ~GeneralRel() override;
    GeneralRel(const GeneralRel&) = delete;
    GeneralRel& operator=(const GeneralRel&) = delete;

    const char* ClassName() const override { return "GeneralRel"; }
    UINT Schema() const override { return 1; }
    void Serialize(HbArchive& ar) override;

    // Slot operations; each kind answers as its rules say, 0 where it has no such operation.
    virtual LONG AddWithPartner(HbPersistent* target, GeneralRel* partner);
    virtual LONG Add(HbPersistent* /*target*/) { return 0; }
    virtual LONG Remove(HbPersistent* /*target*/) { return 0; }
    virtual HbPersistent* First() { return nullptr; }
    virtual bool IsAggregation() const { return false; }
    // Hands over a target that this relation read and keeps itself (any relation but an
    // aggregation with its own flag); null when it keeps no such target. The target stays
    // wherever the relation holds it.
    std::unique_ptr<HbPersistent> TakeReadTarget(const HbPersistent* target);

    HbPersistent* m_pOwner;
    WORD m_own = 1;

protected:
    // Reads one target object. An owning aggregation takes it over in its add; every other
    // relation keeps what it read itself, so nothing read is ever without an owner.
    HbPersistent* ReadTarget(HbArchive& ar);
    // Binds a target that an aggregation read to the aggregation's owner.
    void BindReadTarget(HbPersistent* target);
    std::vector<std::unique_ptr<HbPersistent>> m_readTargets;
};

// The framework's object array of targets.
class TargetContainer final : public HbPersistent
{
public:
    const char* ClassName() const override { return "TargetContainer"; }
    UINT Schema() const override { return 1; }
    // Stores the objects as an object array: a count and the objects. Objects it reads are
    // kept by the container.
    void Serialize(HbArchive& ar) override;

    size_t GetSize() const { return m_items.size(); }
    HbPersistent* GetAt(size_t index) const { return m_items[index]; }
    void SetAt(size_t index, HbPersistent* item) { m_items[index] = item; }
    size_t Add(HbPersistent* item)
    {
        m_items.push_back(item);
        return m_items.size() - 1;
    }
    void RemoveAt(size_t index)
    {
        m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(index));
        m_items.shrink_to_fit();
    }

private:
    std::vector<HbPersistent*> m_items;
    std::vector<std::unique_ptr<HbPersistent>> m_read;
};

// One target.
class UniRel_1 : public GeneralRel
{
public:
    using GeneralRel::GeneralRel;
    const char* ClassName() const override { return "UniRel_1"; }
    void Serialize(HbArchive& ar) override;
    LONG Add(HbPersistent* target) override;
    LONG Remove(HbPersistent* target) override;
    HbPersistent* First() override { return m_pTarget; }

    HbPersistent* m_pTarget = nullptr;
};

// One target and the relation inside it that points back.
class BiRel_1 final : public UniRel_1
{
public:
    using UniRel_1::UniRel_1;
    ~BiRel_1() override;
    const char* ClassName() const override { return "BiRel_1"; }
    void Serialize(HbArchive& ar) override;
    LONG AddWithPartner(HbPersistent* target, GeneralRel* partner) override;
    LONG Remove(HbPersistent* target) override;

    GeneralRel* m_pPartner = nullptr;
};

// One owned target.
class Aggregation_1 final : public UniRel_1
{
public:
    using UniRel_1::UniRel_1;
    ~Aggregation_1() override;
    const char* ClassName() const override { return "Aggregation_1"; }
    void Serialize(HbArchive& ar) override;
    bool IsAggregation() const override { return true; }
};

// Many targets, each held once when added through Add.
class UniRel_n : public GeneralRel
{
public:
    using GeneralRel::GeneralRel;
    const char* ClassName() const override { return "UniRel_n"; }
    void Serialize(HbArchive& ar) override;
    LONG Add(HbPersistent* target) override;
    LONG Remove(HbPersistent* target) override;
    // Resets the cursor and answers the first target.
    HbPersistent* First() override;
    virtual LONG Append(HbPersistent* target);
    virtual LONG Find(HbPersistent* target, LONG& index) const;
    virtual LONG RemoveAt(LONG index);
    // None outside 0 to count - 1.
    virtual HbPersistent* At(LONG index) const;
    virtual LONG Count() const { return static_cast<LONG>(m_targets.GetSize()); }

    WORD m_cursor = 0;
    TargetContainer m_targets;
};

// Many targets with a partner relation each, at the same index.
class BiRel_n final : public UniRel_n
{
public:
    using UniRel_n::UniRel_n;
    ~BiRel_n() override;
    const char* ClassName() const override { return "BiRel_n"; }
    void Serialize(HbArchive& ar) override;
    LONG AddWithPartner(HbPersistent* target, GeneralRel* partner) override;
    LONG Remove(HbPersistent* target) override;
    LONG RemoveAt(LONG index) override;
    GeneralRel* PartnerAt(LONG index) const;

    TargetContainer m_partners;
};

// Many owned targets.
class Aggregation_n final : public UniRel_n
{
public:
    using UniRel_n::UniRel_n;
    ~Aggregation_n() override;
    const char* ClassName() const override { return "Aggregation_n"; }
    void Serialize(HbArchive& ar) override;
    bool IsAggregation() const override { return true; }
    // Destroys every target (own flag set) and leaves the aggregation empty.
    void DestroyTargets();
};

// The base of the table elements: the host object record, the element's table, the relation
// that holds it there and itself.
class RelTargetComOb : public HbPersistent, public HbRelationHolder
{
public:
    RelTargetComOb() = default;
    ~RelTargetComOb() override;
    RelTargetComOb(const RelTargetComOb&) = delete;
    RelTargetComOb& operator=(const RelTargetComOb&) = delete;

    const char* ClassName() const override { return "RelTargetComOb"; }
    UINT Schema() const override { return 1; }
    void Serialize(HbArchive&) override {}

    HbRecord* m_pRecord = nullptr;
    TableObject* m_pTable = nullptr;
    GeneralRel* m_pList = nullptr;
    LONG m_word = 0;
    RelTargetComOb* m_pSelf = nullptr;
};

// Makes the archive know the relation classes by name.
void HbRegisterRelationClasses();
