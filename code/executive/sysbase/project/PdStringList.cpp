// The owning list of the STL code lines of a network and the lines of a data block.
#include "Sysbase/project/PdStringList.h"

// {4AF2EA76-FBBB-11D5-9CED-00065B86EC20}
const GUID g_pdStringListID = {0x4AF2EA76, 0xFBBB, 0x11D5, {0x9C, 0xED, 0x00, 0x06, 0x5B, 0x86, 0xEC, 0x20}};

PD_REGISTER_FACTORY(PdStringList, g_pdStringListID)

PdStringList::PdStringList(PdObject* pContainer) : PdTextList<PdString>(pContainer)
{
    // Once: the class is registered with its first object, and objects of it are made by
    // the thousand while a project is read.
    [[maybe_unused]] static const bool registered = (Register(g_pdStringListID, &PdStringList::Factory), true);
}

PdStringList::PdStringList(const PdStringList& other) : PdTextList<PdString>(nullptr)
{
    AssignFrom(other);
}

PdStringList::~PdStringList() = default;

PdObject& PdStringList::operator=(const PdObject* pSource)
{
    if (pSource != nullptr && pSource->QueryBase(g_pdStringListID) != nullptr)
        AssignFrom(*static_cast<const PdStringList*>(pSource->QueryBase(g_pdStringListID)));
    return *this;
}

PdStringList& PdStringList::operator=(const PdStringList& other)
{
    AssignFrom(other);
    return *this;
}

const GUID& PdStringList::GetClsId() const
{
    return g_pdStringListID;
}

void* PdStringList::QueryBase(const GUID& clsid) const
{
    if (clsid == g_pdStringListID)
        return const_cast<PdStringList*>(this);
    return clsid == g_pdObjID ? static_cast<PdObject*>(const_cast<PdStringList*>(this)) : nullptr;
}

PdObject* PdStringList::Factory()
{
    return PdMakeObject<PdStringList>();
}

PdObject* PdStringList::Clone() const
{
    PdObject* pNew = Factory();
    if (pNew != nullptr)
        *pNew = this;
    return pNew;
}

void PdStringList::Store(CCompMemFile& file) const
{
    StoreSlots(file, 1);
}

void PdStringList::Retrieve(CCompMemFile& file)
{
    // Version 0 lists carry two bytes ahead of each element's length.
    RetrieveSlots(file, [&file](PdString& element, BYTE version) { element.Retrieve(file, version != 0 ? 0 : 4); });
}
