// PdObject: container link, class-id queries and the process-wide class factory.
#include "Ifaceset/object/PdObject.h"

// {518D894E-68B6-4F62-8D7A-724D0CEE1B40}
const GUID g_pdObjID = {0x518D894E, 0x68B6, 0x4F62, {0x8D, 0x7A, 0x72, 0x4D, 0x0C, 0xEE, 0x1B, 0x40}};
const GUID g_pdEmptyID = GUID_NULL;

PdObject::PdObject(PdObject* pContainer) : m_pContainer(pContainer) {}

PdObject::PdObject(const PdObject&) {}

PdObject& PdObject::operator=(const PdObject&)
{
    return *this;
}

const GUID& PdObject::GetClsId() const
{
    return g_pdObjID;
}

void* PdObject::QueryBase(const GUID& clsid) const
{
    if (clsid == g_pdObjID)
        return const_cast<PdObject*>(this);
    return nullptr;
}

void PdObject::MakePath(PdPathArray&, const PdObject*) const {}

void* PdObject::QueryContainer(const GUID& clsid) const
{
    for (const PdObject* pObject = this; pObject != nullptr; pObject = pObject->m_pContainer)
    {
        if (void* pFound = pObject->QueryBase(clsid))
            return pFound;
    }
    return nullptr;
}

PdClsFactoryMap& PdObject::Factories()
{
    static PdClsFactoryMap s_factories;
    return s_factories;
}

void PdObject::Register(const GUID& clsid, PdClsFactory pfnFactory)
{
    PdClsFactoryMap& factories = Factories();
    if (factories.FindNode(clsid) != nullptr)
        return;
    factories.SetAt(clsid, pfnFactory);
}

PdObject* PdObject::Create(const GUID& clsid)
{
    PdClsFactory pfnFactory = nullptr;
    if (!Factories().Lookup(clsid, pfnFactory) || pfnFactory == nullptr)
        return nullptr;
    return pfnFactory();
}
