// The object protocol of the system-block pages, the same for each page: class id, base
// query, polymorphic assignment, Clone, Factory and the test against the defaults.
#pragma once

#include "Ifaceset/sysblock/EXSBBase.h"

// Defines the members that each page needs in the same form, so a page's source file uses it once
// and writes only its own logic. Copying goes through the page's default constructor and its own
// operator=. Clone takes an object from Factory and assigns through the base class, where
// QueryBase checks that the source is of the same class; a foreign or null source changes nothing.
// IsPLCDefault resets a copy and compares, so the page itself stays untouched. The page must
// supply SetPLCDefault and an operator== that covers all its settings, or a changed page would
// pass as default.
#define EXSB_IMPLEMENT_PAGE(cls, clsid)                                                                                \
    PD_REGISTER_FACTORY(cls, clsid)                                                                                    \
    cls::cls(const cls& other) : cls()                                                                                 \
    {                                                                                                                  \
        *this = other;                                                                                                 \
    }                                                                                                                  \
    cls::~cls() = default;                                                                                             \
    PdObject& cls::operator=(const PdObject* pSource)                                                                  \
    {                                                                                                                  \
        if (pSource == nullptr)                                                                                        \
            return *this;                                                                                              \
        if (const auto* pPage = static_cast<const cls*>(pSource->QueryBase(clsid)))                                    \
            cls::operator=(*pPage);                                                                                    \
        return *this;                                                                                                  \
    }                                                                                                                  \
    const GUID& cls::GetClsId() const                                                                                  \
    {                                                                                                                  \
        return clsid;                                                                                                  \
    }                                                                                                                  \
    void* cls::QueryBase(const GUID& id) const                                                                         \
    {                                                                                                                  \
        if (id == clsid)                                                                                               \
            return const_cast<cls*>(this);                                                                             \
        return EXSBBase::QueryBase(id);                                                                                \
    }                                                                                                                  \
    PdObject* cls::Clone() const                                                                                       \
    {                                                                                                                  \
        PdObject* pNew = Factory();                                                                                    \
        if (pNew != nullptr)                                                                                           \
            *pNew = this;                                                                                              \
        return pNew;                                                                                                   \
    }                                                                                                                  \
    int cls::IsPLCDefault() const                                                                                      \
    {                                                                                                                  \
        cls copy(*this);                                                                                               \
        copy.SetPLCDefault();                                                                                          \
        return (*this == copy) ? 1 : 0;                                                                                \
    }                                                                                                                  \
    PdObject* cls::Factory()                                                                                           \
    {                                                                                                                  \
        return PdMakeObject<cls>();                                                                                    \
    }
