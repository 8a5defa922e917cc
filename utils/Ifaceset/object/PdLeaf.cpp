// PdLeaf: the model-class protocol for plain leaves.
#include "Ifaceset/object/PdLeaf.h"

// {DD848264-9882-4443-B3B7-909FF96B8628}
const GUID g_pdLeafID = {0xDD848264, 0x9882, 0x4443, {0xB3, 0xB7, 0x90, 0x9F, 0xF9, 0x6B, 0x86, 0x28}};

PD_REGISTER_FACTORY(PdLeaf, g_pdLeafID)

PdLeaf::PdLeaf(PdObject* pContainer) : PdNode(pContainer)
{
    // Once: the class is registered with its first object, and objects of it are made by
    // the thousand while a project is read.
    [[maybe_unused]] static const bool registered = (Register(g_pdLeafID, &PdLeaf::Factory), true);
}

PdLeaf::PdLeaf(const PdLeaf& other) : PdNode(other) {}

PdLeaf::~PdLeaf() = default;

PdObject& PdLeaf::operator=(const PdObject* pSource)
{
    if (pSource == nullptr)
        return *this;
    if (const auto* pLeaf = static_cast<const PdLeaf*>(pSource->QueryBase(g_pdLeafID)))
        PdLeaf::operator=(*pLeaf);
    return *this;
}

PdLeaf& PdLeaf::operator=(const PdLeaf& other)
{
    if (this == &other)
        return *this;
    PdLeaf::Empty();
    PdNode::operator=(other);
    return *this;
}

const GUID& PdLeaf::GetClsId() const
{
    return g_pdLeafID;
}

void* PdLeaf::QueryBase(const GUID& clsid) const
{
    if (clsid == g_pdLeafID)
        return const_cast<PdLeaf*>(this);
    return PdNode::QueryBase(clsid);
}

PdObject* PdLeaf::Clone() const
{
    PdObject* pNew = Factory();
    if (pNew != nullptr)
        *pNew = this;
    return pNew;
}

void PdLeaf::Empty()
{
    PdNode::Empty();
}

PdObject* PdLeaf::Factory()
{
    return PdMakeObject<PdLeaf>();
}
