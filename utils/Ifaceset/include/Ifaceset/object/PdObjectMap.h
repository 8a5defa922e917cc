// PdObjectMap: a set of model objects kept without owning them, ordered by address.
#pragma once

#include "Ifaceset/object/PdObject.h"

#include <afx/AfxPosition.h>
#include <Templates/CTree.h>

extern const GUID g_pdObjMapID;

// A member is keyed by the pointer its QueryBase gives for the PdObject id, so an object
// reached through any of its bases is one member. Removing members, emptying or destroying
// the set never destroys an object.
class PdObjectMap : public PdObject
{
public:
    explicit PdObjectMap(PdObject* pContainer = nullptr);
    // Same members, no container.
    PdObjectMap(const PdObjectMap& other);
    ~PdObjectMap() override;

    PdObject& operator=(const PdObject* pSource) override;
    PdObjectMap& operator=(const PdObjectMap& other);
    const GUID& GetClsId() const override;
    void* QueryBase(const GUID& clsid) const override;
    PdObject* Clone() const override;
    void Empty() override;

    // 1 when the object became a member; 0 when it already was one or is null.
    int Add(const PdObject* pObject);
    // 1 when the object was removed; 0 when it was not a member or is null.
    int Del(const PdObject* pObject);
    PdObjectMap& operator+=(const PdObject* pObject);
    PdObjectMap& operator+=(const PdObjectMap& other);
    PdObjectMap& operator-=(const PdObject* pObject);
    PdObjectMap& operator-=(const PdObjectMap& other);

    int GetSize() const;
    // Positions of the first and last member; null when empty.
    POSITION GetStart() const;
    POSITION GetLast() const;
    // The member at the position; the position moves to the next (previous) member, null
    // past the end. A null position gives null.
    PdObject* GetNext(POSITION& rPos);
    const PdObject* GetNext(POSITION& rPos) const;
    PdObject* GetPrev(POSITION& rPos);
    const PdObject* GetPrev(POSITION& rPos) const;

    // A new empty set with no container, as a PdObject; the caller owns it.
    static PdObject* Factory();

private:
    using Members = CTree<PdObject*, PdObject*, PdObject*, PdObject*>;

    static PdObject* KeyOf(const PdObject* pObject);

    Members m_Members;
};
