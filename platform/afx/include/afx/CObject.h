// The framework's object base: run-time class records, IsKindOf and the
// DECLARE_/IMPLEMENT_DYNAMIC macros that give a class its record.
#pragma once

#include "win/WinTypes.h"

class CObject;
class CArchive;
class CDumpContext;

// One record per class that declares itself dynamic. Records are constant
// data, linked to their base class's record, so they need no start-up code and
// can be compared by address across shared libraries.
struct CRuntimeClass
{
    LPCSTR m_lpszClassName;
    int m_nObjectSize;
    UINT m_wSchema;
    CObject* (*m_pfnCreateObject)();
    const CRuntimeClass* m_pBaseClass;

    // A new object of the class, or null when the class cannot be created by
    // name (declared dynamic but not dyncreate). The caller owns the object.
    CObject* CreateObject() const;
    BOOL IsDerivedFrom(const CRuntimeClass* pBaseClass) const;
};

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

#define DECLARE_DYNAMIC(class_name)                                                                                    \
public:                                                                                                                \
    static const CRuntimeClass class##class_name;                                                                      \
    const CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name)                                                                                  \
    DECLARE_DYNAMIC(class_name)                                                                                        \
    static CObject* CreateObject();

#define ZEL_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, pfnNew)                                                \
    const CRuntimeClass class_name::class##class_name = {#class_name, static_cast<int>(sizeof(class_name)), 0xFFFF,    \
                                                         pfnNew, RUNTIME_CLASS(base_class_name)};                      \
    const CRuntimeClass* class_name::GetRuntimeClass() const                                                           \
    {                                                                                                                  \
        return RUNTIME_CLASS(class_name);                                                                              \
    }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) ZEL_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                                                               \
    CObject* class_name::CreateObject()                                                                                \
    {                                                                                                                  \
        return new class_name;                                                                                         \
    }                                                                                                                  \
    ZEL_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, class_name::CreateObject)

// The root of the framework's class tree. Copying is left to derived classes
// (protected), as the framework does not copy objects through the base.
class CObject
{
public:
    static const CRuntimeClass classCObject;

    virtual ~CObject();
    virtual const CRuntimeClass* GetRuntimeClass() const;
    BOOL IsKindOf(const CRuntimeClass* pClass) const;

    // Storing through an archive is done by each class that needs it; the base
    // stores nothing.
    virtual void Serialize(CArchive& ar);
    // Diagnostics: the base checks nothing and dumps its class name.
    virtual void AssertValid() const;
    virtual void Dump(CDumpContext& dc) const;

protected:
    CObject() = default;
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;
};
