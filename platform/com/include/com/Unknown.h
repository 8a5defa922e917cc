// The root of every COM-style interface: reference counting, QueryInterface
// and the pattern by which interfaces carry their interface ids.
#pragma once

#include "win/WinTypes.h"

#include <stdexcept>
#include <string_view>

// Reads "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (braces optional, either case)
// at compile time, so that interface and class ids can be written in the text
// form that the registry and the documentation use. A malformed text does not
// compile.
consteval GUID ZelGuidLiteral(std::string_view text)
{
    if (text.size() == 38 && text.front() == '{' && text.back() == '}')
        text = text.substr(1, 36);
    if (text.size() != 36)
        throw std::invalid_argument("GUID text must have 36 characters");
    auto hex = [](char c) -> unsigned
    {
        if (c >= '0' && c <= '9')
            return static_cast<unsigned>(c - '0');
        if (c >= 'a' && c <= 'f')
            return static_cast<unsigned>(c - 'a' + 10);
        if (c >= 'A' && c <= 'F')
            return static_cast<unsigned>(c - 'A' + 10);
        throw std::invalid_argument("GUID text holds a non-hex digit");
    };
    auto field = [&](std::size_t pos, std::size_t len) -> std::uint32_t
    {
        std::uint32_t v = 0;
        for (std::size_t i = 0; i < len; ++i)
            v = (v << 4) | hex(text[pos + i]);
        return v;
    };
    if (text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-')
        throw std::invalid_argument("GUID text has its dashes in the wrong places");
    GUID g{};
    g.Data1 = field(0, 8);
    g.Data2 = static_cast<WORD>(field(9, 4));
    g.Data3 = static_cast<WORD>(field(14, 4));
    g.Data4[0] = static_cast<BYTE>(field(19, 2));
    g.Data4[1] = static_cast<BYTE>(field(21, 2));
    for (std::size_t i = 0; i < 6; ++i)
        g.Data4[2 + i] = static_cast<BYTE>(field(24 + 2 * i, 2));
    return g;
}

// Interface convention
// --------------------
// An interface is a struct deriving (publicly, non-virtually) from IUnknown or
// from another interface, with pure virtual methods only. It names its id as a
// member `iid` and again at namespace scope as IID_<Name>:
//
//     struct ISigZelServer : IUnknown
//     {
//         static constexpr IID iid = ZelGuidLiteral("{878C4920-3721-4773-A384-51A99B4B99C6}");
//         virtual HRESULT GetSignature(...) = 0;
//     };
//     ZEL_DECLARE_IID(ISigZelServer);   // inline constexpr IID IID_ISigZelServer
//
// An interface that extends another one (not IUnknown) also names it as
// `using ZelBaseInterface = IBase;`, so that ZelComObject answers the base's id
// through it as well.
//
// Destruction: IUnknown has a protected virtual destructor. Clients cannot
// delete an interface pointer (they call Release); an implementation deletes
// itself through its own type when its count reaches zero, and the virtual
// destructor keeps that sound from any base.
struct IUnknown
{
    static constexpr IID iid = ZelGuidLiteral("{00000000-0000-0000-C000-000000000046}");

    virtual HRESULT QueryInterface(REFIID riid, void** ppvObject) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    IUnknown() = default;
    IUnknown(const IUnknown&) = default;
    IUnknown& operator=(const IUnknown&) = default;
    virtual ~IUnknown() = default;
};
using LPUNKNOWN = IUnknown*;

#define ZEL_DECLARE_IID(Name) inline constexpr IID IID_##Name = Name::iid

ZEL_DECLARE_IID(IUnknown);

// The id of an interface type, for templates (the `__uuidof` of other tools).
template <class T> constexpr const IID& ZelIidOf()
{
    return T::iid;
}

// QueryInterface typed by the interface asked for.
template <class Q> HRESULT ZelQueryInterface(IUnknown* unknown, Q** out)
{
    if (out == nullptr)
        return E_POINTER;
    *out = nullptr;
    if (unknown == nullptr)
        return E_POINTER;
    return unknown->QueryInterface(Q::iid, reinterpret_cast<void**>(out));
}

// Creates class instances; handed out by a server's DllGetClassObject.
struct IClassFactory : IUnknown
{
    static constexpr IID iid = ZelGuidLiteral("{00000001-0000-0000-C000-000000000046}");

    // Creates an object and returns it as riid in *ppvObject (one reference,
    // owned by the caller). Aggregation is not supported: a non-null outer
    // gives CLASS_E_NOAGGREGATION.
    virtual HRESULT CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppvObject) = 0;
    // Keeps the server's library loaded while locked (TRUE) until unlocked.
    virtual HRESULT LockServer(BOOL fLock) = 0;
};
ZEL_DECLARE_IID(IClassFactory);
using LPCLASSFACTORY = IClassFactory*;
