// PdLeaf: the concrete node without children.
#pragma once

#include "Ifaceset/object/PdNode.h"

extern const GUID g_pdLeafID;

class PdLeaf : public PdNode
{
public:
    explicit PdLeaf(PdObject* pContainer = nullptr);
    PdLeaf(const PdLeaf& other);
    ~PdLeaf() override;

    PdObject& operator=(const PdObject* pSource) override;
    PdLeaf& operator=(const PdLeaf& other);
    const GUID& GetClsId() const override;
    void* QueryBase(const GUID& clsid) const override;
    PdObject* Clone() const override;
    void Empty() override;

    // A new leaf with no container, as a PdObject; the caller owns it.
    static PdObject* Factory();
};
