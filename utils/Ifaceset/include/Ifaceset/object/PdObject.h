// PdObject: root of every project-model object: container link, class ids and the class factory.
#pragma once

#include <Templates/CTree.h>
#include <new>
#include <win/WinTypes.h>

class PdObject;
class PdPathArray;

// The class ids of the object model's base classes and of the null id.
extern const GUID g_pdObjID;
extern const GUID g_pdEmptyID;

// A factory makes a new object of its class with no container; the caller owns it.
using PdClsFactory = PdObject* (*)();

// Class id to factory. No operation exposes the order of the keys.
class PdClsFactoryMap final : public CTree<const GUID, const GUID&, PdClsFactory, PdClsFactory>
{
};

// Every model class follows one protocol: its own class id (GetClsId), QueryBase answering
// its own and its bases' ids, a static Factory, Clone (Factory plus polymorphic assignment),
// a polymorphic assignment that ignores sources of unrelated classes, a typed assignment that
// empties first, and Empty back to the freshly constructed state. The container is never
// copied and is not owned.
class PdObject
{
public:
    explicit PdObject(PdObject* pContainer = nullptr);
    // The copy has no container; nothing else is copied.
    PdObject(const PdObject& other);
    // Inline: every model object runs it, and a project holds hundreds of thousands of them.
    virtual ~PdObject() = default;

    // Polymorphic assignment: ignored unless the source answers this class's id.
    virtual PdObject& operator=(const PdObject* pSource) = 0;
    // Typed assignment: the container is never copied, so nothing is.
    PdObject& operator=(const PdObject& other);

    virtual const GUID& GetClsId() const = 0;
    // This object as the class named by the id, or null.
    virtual void* QueryBase(const GUID& clsid) const = 0;
    // A new object of this object's class with the same content and no container; the
    // caller owns it. Null when no object could be made.
    virtual PdObject* Clone() const = 0;
    virtual void Empty() = 0;
    // Appends the position of the child within this object to the path, after the container
    // appended its own part; nothing at this level.
    virtual void MakePath(PdPathArray& path, const PdObject* pChild) const;

    PdObject* GetContainer() { return m_pContainer; }
    const PdObject* GetContainer() const { return m_pContainer; }
    void SetContainer(PdObject* pContainer) { m_pContainer = pContainer; }

    // The first object from this one up the container links that answers the id, or null.
    void* QueryContainer(const GUID& clsid) const;

    // Records the factory for the id; the first registration of an id stays.
    static void Register(const GUID& clsid, PdClsFactory pfnFactory);
    // A new object of the class registered under the id, or null; the caller owns it.
    static PdObject* Create(const GUID& clsid);

protected:
    // The factory map, built on first use so that classes can register while the library
    // loads, whatever the order of its static initialisers.
    static PdClsFactoryMap& Factories();

private:
    PdObject* m_pContainer = nullptr;
};

// Makes a new T with no container and returns it as a PdObject, or null when the object does
// not answer the PdObject id. The common body of every class's static Factory.
template <class T> PdObject* PdMakeObject()
{
    T* pNew = new (std::nothrow) T();
    if (pNew == nullptr)
        return nullptr;
    void* pBase = pNew->QueryBase(g_pdObjID);
    if (pBase == nullptr)
    {
        delete pNew;
        return nullptr;
    }
    return static_cast<PdObject*>(pBase);
}

// Registers a class's factory while the library loads, so that Create knows every class
// before its first object is built: `PD_REGISTER_FACTORY(PdLeaf, g_pdLeafID)` in the class's
// source file.
#define PD_REGISTER_FACTORY(cls, clsid)                                                                                \
    namespace                                                                                                          \
    {                                                                                                                  \
    const bool g_b##cls##Registered = (PdObject::Register(clsid, &cls::Factory), true);                                \
    }
