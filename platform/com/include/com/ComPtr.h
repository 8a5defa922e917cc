// CComPtr and CComQIPtr: holders of one interface reference each.
#pragma once

#include "com/ComApi.h"
#include "com/Unknown.h"

#include <cassert>
#include <cstddef>
#include <memory>
#include <type_traits>

// Holds one reference to an interface: AddRef on copy, Release when it goes
// away or is overwritten. `p` is the raw pointer, as the system's code uses it.
template <class T> class CComPtr
{
public:
    CComPtr() noexcept = default;
    CComPtr(std::nullptr_t) noexcept {}
    CComPtr(T* other) noexcept : p(other)
    {
        if (p != nullptr)
            p->AddRef();
    }
    CComPtr(const CComPtr& other) noexcept : CComPtr(other.p) {}
    CComPtr(CComPtr&& other) noexcept : p(other.p) { other.p = nullptr; }
    ~CComPtr() { Release(); }

    CComPtr& operator=(T* other) noexcept
    {
        if (other != p)
        {
            if (other != nullptr)
                other->AddRef();
            T* old = p;
            p = other;
            if (old != nullptr)
                old->Release();
        }
        return *this;
    }
    CComPtr& operator=(const CComPtr& other) noexcept { return *this = other.p; }
    CComPtr& operator=(CComPtr&& other) noexcept
    {
        if (this != std::addressof(other))
        {
            T* old = p;
            p = other.p;
            other.p = nullptr;
            if (old != nullptr)
                old->Release();
        }
        return *this;
    }
    CComPtr& operator=(std::nullptr_t) noexcept
    {
        Release();
        return *this;
    }

    operator T*() const noexcept { return p; }
    T& operator*() const
    {
        assert(p != nullptr);
        return *p;
    }
    T* operator->() const noexcept
    {
        assert(p != nullptr);
        return p;
    }
    // For out-parameters: the holder must be empty, so that no reference is
    // overwritten and lost.
    T** operator&() noexcept
    {
        assert(p == nullptr);
        return &p;
    }
    bool operator!() const noexcept { return p == nullptr; }
    bool operator==(std::nullptr_t) const noexcept { return p == nullptr; }
    bool operator==(T* other) const noexcept { return p == other; }

    // Releases the held reference (if any) and empties the holder.
    void Release() noexcept
    {
        T* old = p;
        if (old != nullptr)
        {
            p = nullptr;
            old->Release();
        }
    }
    // Takes over a reference without AddRef; the old one is released.
    void Attach(T* other) noexcept
    {
        T* old = p;
        p = other;
        if (old != nullptr)
            old->Release();
    }
    // Gives up the reference without Release; the caller owns it.
    T* Detach() noexcept
    {
        T* old = p;
        p = nullptr;
        return old;
    }
    // A new reference for the caller in *out.
    HRESULT CopyTo(T** out) const noexcept
    {
        if (out == nullptr)
            return E_POINTER;
        *out = p;
        if (p != nullptr)
            p->AddRef();
        return S_OK;
    }
    template <class Q> HRESULT QueryInterface(Q** out) const noexcept
    {
        if (out == nullptr)
            return E_POINTER;
        *out = nullptr;
        if (p == nullptr)
            return E_POINTER;
        return p->QueryInterface(Q::iid, reinterpret_cast<void**>(out));
    }
    // Whether both point at the same object (compares IUnknown identities).
    bool IsEqualObject(IUnknown* other) const noexcept
    {
        if (p == nullptr || other == nullptr)
            return p == nullptr && other == nullptr;
        CComPtr<IUnknown> mine;
        CComPtr<IUnknown> theirs;
        p->QueryInterface(IUnknown::iid, reinterpret_cast<void**>(&mine));
        other->QueryInterface(IUnknown::iid, reinterpret_cast<void**>(&theirs));
        return mine.p == theirs.p;
    }

    // Creates an object of a registered class into this empty holder.
    HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer = nullptr, DWORD context = CLSCTX_ALL) noexcept
    {
        assert(p == nullptr);
        return ::CoCreateInstance(clsid, outer, context, T::iid, reinterpret_cast<void**>(&p));
    }
    HRESULT CoCreateInstance(const char* progId, IUnknown* outer = nullptr, DWORD context = CLSCTX_ALL) noexcept
    {
        CLSID clsid;
        HRESULT hr = ZelClsidFromProgId(progId, &clsid);
        if (FAILED(hr))
            return hr;
        return CoCreateInstance(clsid, outer, context);
    }
    HRESULT CoCreateInstance(LPCOLESTR progId, IUnknown* outer = nullptr, DWORD context = CLSCTX_ALL) noexcept
    {
        CLSID clsid;
        HRESULT hr = CLSIDFromProgID(progId, &clsid);
        if (FAILED(hr))
            return hr;
        return CoCreateInstance(clsid, outer, context);
    }

    T* p = nullptr;
};

// A CComPtr that fills itself by QueryInterface from any interface pointer.
template <class T> class CComQIPtr : public CComPtr<T>
{
public:
    CComQIPtr() noexcept = default;
    CComQIPtr(std::nullptr_t) noexcept {}
    CComQIPtr(T* other) noexcept : CComPtr<T>(other) {}
    CComQIPtr(const CComQIPtr& other) noexcept : CComPtr<T>(other.p) {}
    CComQIPtr(IUnknown* other) noexcept requires(!std::is_same_v<T, IUnknown>) { Assign(other); }
    CComQIPtr& operator=(T* other) noexcept
    {
        CComPtr<T>::operator=(other);
        return *this;
    }
    CComQIPtr& operator=(const CComQIPtr& other) noexcept
    {
        CComPtr<T>::operator=(other.p);
        return *this;
    }
    CComQIPtr& operator=(IUnknown* other) noexcept requires(!std::is_same_v<T, IUnknown>)
    {
        Assign(other);
        return *this;
    }

private:
    void Assign(IUnknown* other) noexcept
    {
        T* found = nullptr;
        if (other != nullptr)
            other->QueryInterface(T::iid, reinterpret_cast<void**>(&found));
        this->Attach(found);
    }
};
