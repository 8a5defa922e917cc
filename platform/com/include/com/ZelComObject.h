// Building blocks for COM-style objects: thread-safe reference counting,
// QueryInterface over a list of interfaces, and a class factory.
#pragma once

#include "com/Unknown.h"
#include "com/ZelModule.h"

#include <atomic>
#include <concepts>
#include <new>
#include <type_traits>

namespace zelcom_detail
{

template <class I>
concept HasBaseInterface = requires
{
    typename I::ZelBaseInterface;
};

// The pointer that answers riid through interface I or one of the
// interfaces it extends; null when none does.
template <class I> void* AnswerThrough(I* via, REFIID riid)
{
    if (riid == I::iid)
        return via;
    if constexpr (HasBaseInterface<I>)
        return AnswerThrough<typename I::ZelBaseInterface>(via, riid);
    else
        return nullptr;
}

template <class First, class...> struct FirstOf
{
    using Type = First;
};

} // namespace zelcom_detail

// Implements IUnknown for an object that offers `Interfaces...`:
//
//     class CSigZelServer final : public ZelComObject<CSigZelServer, ISigZelServer, IOther>
//     { ... };
//
// QueryInterface answers IUnknown (always the same pointer: the first
// interface's) and the id of each listed interface and of the interfaces
// they extend (ZelBaseInterface). A derived class may answer more ids by
// defining `HRESULT QueryInterfaceExtra(REFIID, void**)`, which is asked last
// and must AddRef what it hands out. The count starts at 0; the object deletes
// itself when Release brings it back to 0. Objects of this kind are counted
// for DllCanUnloadNow of the library that holds the derived class.
template <class Derived, class... Interfaces> class ZelComObject : public Interfaces...
{
    static_assert(sizeof...(Interfaces) > 0, "a COM object offers at least one interface");

public:
    HRESULT QueryInterface(REFIID riid, void** ppvObject) override
    {
        if (ppvObject == nullptr)
            return E_POINTER;
        *ppvObject = nullptr;
        if (riid == IUnknown::iid)
            *ppvObject = GetUnknown();
        else
            FindInterface<Interfaces...>(riid, ppvObject);
        if (*ppvObject != nullptr)
        {
            AddRef();
            return S_OK;
        }
        if constexpr (requires(Derived & d) { d.QueryInterfaceExtra(riid, ppvObject); })
            return static_cast<Derived*>(this)->QueryInterfaceExtra(riid, ppvObject);
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return static_cast<ULONG>(m_refCount.fetch_add(1) + 1); }
    ULONG Release() override
    {
        const LONG count = m_refCount.fetch_sub(1) - 1;
        if (count == 0)
            delete static_cast<Derived*>(this);
        return static_cast<ULONG>(count);
    }

    // The object's identity: the IUnknown of its first interface.
    IUnknown* GetUnknown()
    {
        using First = typename zelcom_detail::FirstOf<Interfaces...>::Type;
        return static_cast<IUnknown*>(static_cast<First*>(this));
    }
    // The current count, for tests and diagnostics.
    LONG RefCount() const { return m_refCount.load(); }

protected:
    ZelComObject() { ZelModuleObjectCreated(); }
    ZelComObject(const ZelComObject&) = delete;
    ZelComObject& operator=(const ZelComObject&) = delete;
    ~ZelComObject() override { ZelModuleObjectDestroyed(); }

private:
    template <class I, class... Rest> void FindInterface(REFIID riid, void** ppvObject)
    {
        *ppvObject = zelcom_detail::AnswerThrough<I>(static_cast<I*>(this), riid);
        if (*ppvObject != nullptr)
            return;
        if constexpr (sizeof...(Rest) > 0)
            FindInterface<Rest...>(riid, ppvObject);
    }

    std::atomic<LONG> m_refCount{0};
};

// Creates a new T for a client and hands out one reference as riid. T is
// default-constructible; when it has `HRESULT FinalConstruct()` that runs
// with one reference held, and its failure deletes the object and is
// returned.
template <class T> HRESULT ZelCreateInstance(REFIID riid, void** ppvObject)
{
    if (ppvObject == nullptr)
        return E_POINTER;
    *ppvObject = nullptr;
    T* object = nullptr;
    try
    {
        object = new T();
    }
    catch (const std::bad_alloc&)
    {
        return E_OUTOFMEMORY;
    }
    catch (...)
    {
        return E_UNEXPECTED;
    }
    object->AddRef();
    HRESULT hr = S_OK;
    if constexpr (requires(T & t) {
                      {
                          t.FinalConstruct()
                          } -> std::convertible_to<HRESULT>;
                  })
    {
        try
        {
            hr = object->FinalConstruct();
        }
        catch (const std::bad_alloc&)
        {
            hr = E_OUTOFMEMORY;
        }
        catch (...)
        {
            hr = E_UNEXPECTED;
        }
    }
    if (SUCCEEDED(hr))
        hr = object->QueryInterface(riid, ppvObject);
    object->Release();
    return hr;
}

// The class factory of T: creates T objects (ZelCreateInstance) and keeps the
// library locked on request.
template <class T> class ZelClassFactory final : public ZelComObject<ZelClassFactory<T>, IClassFactory>
{
public:
    HRESULT CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppvObject) override
    {
        if (ppvObject == nullptr)
            return E_POINTER;
        *ppvObject = nullptr;
        if (pUnkOuter != nullptr)
            return CLASS_E_NOAGGREGATION;
        return ZelCreateInstance<T>(riid, ppvObject);
    }
    HRESULT LockServer(BOOL fLock) override
    {
        ZelModuleLockServer(fLock != FALSE);
        return S_OK;
    }
};

// The body of a server's DllGetClassObject: hands out the factory of the
// class among `Classes...` whose static member `clsid` matches, else
// CLASS_E_CLASSNOTAVAILABLE.
//
//     ZEL_COM_EXPORT HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv)
//     {
//         return ZelGetClassObject<CSigZelServer, CSigZelEditor>(rclsid, riid, ppv);
//     }
template <class... Classes> HRESULT ZelGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv)
{
    if (ppv == nullptr)
        return E_POINTER;
    *ppv = nullptr;
    HRESULT hr = CLASS_E_CLASSNOTAVAILABLE;
    auto tryClass = [&]<class C>()
    {
        if (hr != CLASS_E_CLASSNOTAVAILABLE || rclsid != C::clsid)
            return;
        hr = ZelCreateInstance<ZelClassFactory<C>>(riid, ppv);
    };
    (tryClass.template operator()<Classes>(), ...);
    return hr;
}
