// Private interfaces by which the server's objects find each other's implementation, and the
// small helpers for out-parameters that every class of the server uses.
#pragma once

#include "Signserver/SigZelInterfaces.h"

#include <string>
#include <type_traits>
#include <utility>

class CSigZelParameter;
class CSigZelSignature;
class CSigZelInstructionList;
class CSigZelSubroutineList;
class CSigZelSignatureListMap;

// Each implementation class answers its own private id with itself, so that an object handed
// back to the server (a parameter to add, a list to share) is known to be one of ours.
struct ISigZelParameterAccess : IUnknown
{
    static constexpr IID iid = ZelGuidLiteral("{FD0FED36-EFD2-4F57-86D3-487F5E17A166}");
    virtual CSigZelParameter* Self() = 0;
};

struct ISigZelSignatureAccess : IUnknown
{
    static constexpr IID iid = ZelGuidLiteral("{A4513B66-F3CB-41CE-ACD8-44A29EF5B006}");
    virtual CSigZelSignature* Self() = 0;
};

struct ISigZelInstructionListAccess : IUnknown
{
    static constexpr IID iid = ZelGuidLiteral("{DCA0814D-A946-41FC-A97F-353F3BA3EB80}");
    virtual CSigZelInstructionList* Self() = 0;
};

struct ISigZelSubroutineListAccess : IUnknown
{
    static constexpr IID iid = ZelGuidLiteral("{00CF971E-3BDC-4A39-A906-92B0A67EF895}");
    virtual CSigZelSubroutineList* Self() = 0;
};

struct ISigZelListMapAccess : IUnknown
{
    static constexpr IID iid = ZelGuidLiteral("{31AB1920-6B9C-4354-9D33-EB1E70E31723}");
    virtual CSigZelSignatureListMap* Self() = 0;
};

// The implementation behind an interface pointer, or null when the object is not of that
// class. The pointer is borrowed: it stays valid while the caller holds `unknown`.
template <class Access> auto SigZelImplOf(IUnknown* unknown) -> decltype(std::declval<Access&>().Self())
{
    if (unknown == nullptr)
        return nullptr;
    Access* access = nullptr;
    if (FAILED(unknown->QueryInterface(Access::iid, reinterpret_cast<void**>(&access))) || access == nullptr)
        return nullptr;
    auto* self = access->Self();
    access->Release();
    return self;
}

// Takes a new name stamp for every server: called at every change that may change a name a
// server answers (ISigZelServer::GetNameStamp).
void SigZelNamesChanged();
// The stamp in force.
ULONGLONG SigZelNameStamp();

// An interface out-parameter must be given and empty, so that no reference is lost.
template <class I> bool SigZelBadOut(I** out)
{
    return out == nullptr || *out != nullptr;
}

// Hands `object` out with one reference for the caller.
template <class I> HRESULT SigZelHandOut(I* object, I** out)
{
    object->AddRef();
    *out = object;
    return S_OK;
}

// Puts a plain value into a caller's out-parameter.
template <class T> HRESULT SigZelPut(std::type_identity_t<T> value, T* out)
{
    if (out == nullptr)
        return E_POINTER;
    *out = value;
    return S_OK;
}

// A copy of the text as a BSTR for the caller.
inline HRESULT SigZelHandOutText(const std::u16string& text, BSTR* out)
{
    if (out == nullptr)
        return E_POINTER;
    *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return *out == nullptr ? E_OUTOFMEMORY : S_OK;
}

// Names of subroutines and instructions compare without regard to ASCII case.
inline bool SigZelSameName(std::u16string_view a, std::u16string_view b)
{
    if (a.size() != b.size())
        return false;
    auto fold = [](char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; };
    for (std::size_t i = 0; i < a.size(); ++i)
    {
        if (fold(a[i]) != fold(b[i]))
            return false;
    }
    return true;
}
