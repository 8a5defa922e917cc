// Connection points: how a source object lets clients' sinks receive its
// events, and ZelConnectionPoint, the source side that keeps the sinks.
#pragma once

#include "com/ComPtr.h"
#include "com/Unknown.h"

#include <atomic>
#include <map>
#include <mutex>
#include <vector>

struct IConnectionPoint;
// The enumerator of connections is not offered (EnumConnections answers
// E_NOTIMPL); connection points are enumerated (ZelEnumConnectionPoints.h).
struct IEnumConnections;

// Walks the connection points of a container.
struct IEnumConnectionPoints : IUnknown
{
    static constexpr IID iid = ZelGuidLiteral("{B196B285-BAB4-101A-B69C-00AA00341D07}");

    // Hands out up to cConnections points (one reference each, for the caller);
    // S_OK when all were there, S_FALSE when fewer. pcFetched may be null only
    // when one point is asked for.
    virtual HRESULT Next(ULONG cConnections, IConnectionPoint** ppCP, ULONG* pcFetched) = 0;
    // S_FALSE when fewer points than asked remained.
    virtual HRESULT Skip(ULONG cConnections) = 0;
    virtual HRESULT Reset() = 0;
    // A second enumerator at the same place.
    virtual HRESULT Clone(IEnumConnectionPoints** ppEnum) = 0;
};

struct IConnectionPointContainer : IUnknown
{
    static constexpr IID iid = ZelGuidLiteral("{B196B284-BAB4-101A-B69C-00AA00341D07}");

    virtual HRESULT EnumConnectionPoints(IEnumConnectionPoints** ppEnum) = 0;
    // The connection point for sinks of interface riid (one reference for the
    // caller), or CONNECT_E_NOCONNECTION.
    virtual HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP) = 0;
};
ZEL_DECLARE_IID(IConnectionPointContainer);
ZEL_DECLARE_IID(IEnumConnectionPoints);

struct IConnectionPoint : IUnknown
{
    static constexpr IID iid = ZelGuidLiteral("{B196B286-BAB4-101A-B69C-00AA00341D07}");

    virtual HRESULT GetConnectionInterface(IID* pIID) = 0;
    virtual HRESULT GetConnectionPointContainer(IConnectionPointContainer** ppCPC) = 0;
    // Connects a sink; *pdwCookie receives a nonzero cookie for Unadvise.
    // CONNECT_E_CANNOTCONNECT when the sink lacks the connection interface.
    virtual HRESULT Advise(IUnknown* pUnkSink, DWORD* pdwCookie) = 0;
    // CONNECT_E_NOCONNECTION for a cookie that is not connected.
    virtual HRESULT Unadvise(DWORD dwCookie) = 0;
    virtual HRESULT EnumConnections(IEnumConnections** ppEnum) = 0;
};
ZEL_DECLARE_IID(IConnectionPoint);

// The connection point for sinks of interface Sink, kept as a member of its
// container object. It has no count of its own: AddRef and Release go to the
// container, so a client holding the connection point keeps the container
// alive. Sinks are held (AddRef'd) until unadvised or until the point goes
// away. Safe to use from several threads; events are fired on a snapshot of
// the sinks, so a sink may unadvise while it is being called.
//
//     class CLink final : public ZelComObject<CLink, IConnectionPointContainer, ICommZelL4>
//     {
//         ZelConnectionPoint<INotifyZel> m_notify{GetUnknown()};
//         HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** pp) override
//         {
//             return m_notify.Find(riid, pp);
//         }
//         void Fire() { m_notify.ForEachSink([](INotifyZel* s) { s->OnNotify(...); }); }
//     };
template <class Sink> class ZelConnectionPoint final : public IConnectionPoint
{
public:
    // `container` is the owning object's IUnknown (not AddRef'd: it owns us).
    explicit ZelConnectionPoint(IUnknown* container) : m_container(container) {}
    ~ZelConnectionPoint() override = default;
    ZelConnectionPoint(const ZelConnectionPoint&) = delete;
    ZelConnectionPoint& operator=(const ZelConnectionPoint&) = delete;

    HRESULT QueryInterface(REFIID riid, void** ppvObject) override
    {
        if (ppvObject == nullptr)
            return E_POINTER;
        *ppvObject = nullptr;
        if (riid != IUnknown::iid && riid != IConnectionPoint::iid)
            return E_NOINTERFACE;
        *ppvObject = static_cast<IConnectionPoint*>(this);
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return m_container->AddRef(); }
    ULONG Release() override { return m_container->Release(); }

    HRESULT GetConnectionInterface(IID* pIID) override
    {
        if (pIID == nullptr)
            return E_POINTER;
        *pIID = Sink::iid;
        return S_OK;
    }
    HRESULT GetConnectionPointContainer(IConnectionPointContainer** ppCPC) override
    {
        if (ppCPC == nullptr)
            return E_POINTER;
        *ppCPC = nullptr;
        return m_container->QueryInterface(IConnectionPointContainer::iid, reinterpret_cast<void**>(ppCPC));
    }
    HRESULT Advise(IUnknown* pUnkSink, DWORD* pdwCookie) override
    {
        if (pdwCookie == nullptr)
            return E_POINTER;
        *pdwCookie = 0;
        if (pUnkSink == nullptr)
            return E_POINTER;
        CComPtr<Sink> sink;
        if (FAILED(pUnkSink->QueryInterface(Sink::iid, reinterpret_cast<void**>(&sink))) || sink == nullptr)
            return CONNECT_E_CANNOTCONNECT;
        std::lock_guard<std::mutex> hold(m_lock);
        DWORD cookie = ++m_lastCookie;
        if (cookie == 0)
            cookie = ++m_lastCookie;
        m_sinks.emplace(cookie, std::move(sink));
        m_count.store(m_sinks.size(), std::memory_order_release);
        *pdwCookie = cookie;
        return S_OK;
    }
    HRESULT Unadvise(DWORD dwCookie) override
    {
        CComPtr<Sink> released;
        {
            std::lock_guard<std::mutex> hold(m_lock);
            auto it = m_sinks.find(dwCookie);
            if (it == m_sinks.end())
                return CONNECT_E_NOCONNECTION;
            // The sink is released outside the lock: its Release may call back.
            released = std::move(it->second);
            m_sinks.erase(it);
            m_count.store(m_sinks.size(), std::memory_order_release);
        }
        return S_OK;
    }
    HRESULT EnumConnections(IEnumConnections** ppEnum) override
    {
        if (ppEnum != nullptr)
            *ppEnum = nullptr;
        return E_NOTIMPL;
    }

    // The container's FindConnectionPoint for this point: answers Sink's id.
    HRESULT Find(REFIID riid, IConnectionPoint** ppCP)
    {
        if (ppCP == nullptr)
            return E_POINTER;
        *ppCP = nullptr;
        if (riid != Sink::iid)
            return CONNECT_E_NOCONNECTION;
        *ppCP = this;
        AddRef();
        return S_OK;
    }
    // The connected sinks in the order they were advised (each AddRef'd by
    // the returned holders).
    std::vector<CComPtr<Sink>> Sinks() const
    {
        std::lock_guard<std::mutex> hold(m_lock);
        std::vector<CComPtr<Sink>> sinks;
        sinks.reserve(m_sinks.size());
        for (const auto& entry : m_sinks)
            sinks.push_back(entry.second);
        return sinks;
    }
    // Calls fire(Sink*) for every connected sink, in the order of Sinks() and outside the
    // lock. Events such as a transfer's progress fire at every exchange: the usual few sinks
    // are held on the stack.
    // A point without sinks answers without taking the lock: a sink advised at the same
    // time as an event is fired may or may not receive it, as with the snapshot.
    template <class F> void ForEachSink(F&& fire) const
    {
        if (m_count.load(std::memory_order_acquire) == 0)
            return;
        constexpr std::size_t kHeld = 4;
        CComPtr<Sink> held[kHeld];
        std::size_t count = 0;
        bool many = false;
        {
            std::lock_guard<std::mutex> hold(m_lock);
            if (m_sinks.size() <= kHeld)
                for (const auto& entry : m_sinks)
                    held[count++] = entry.second;
            else
                many = true;
        }
        if (many)
        {
            for (const CComPtr<Sink>& sink : Sinks())
                fire(sink.p);
            return;
        }
        for (std::size_t i = 0; i < count; ++i)
            fire(held[i].p);
    }
    std::size_t SinkCount() const
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_sinks.size();
    }
    // Drops every sink (for the container's final release).
    void UnadviseAll()
    {
        std::map<DWORD, CComPtr<Sink>> released;
        std::lock_guard<std::mutex> hold(m_lock);
        released.swap(m_sinks);
        m_count.store(0, std::memory_order_release);
    }

private:
    IUnknown* m_container;
    mutable std::mutex m_lock;
    DWORD m_lastCookie = 0;
    std::map<DWORD, CComPtr<Sink>> m_sinks;
    // The number of sinks, for the event path's quick answer when there are none.
    std::atomic<std::size_t> m_count{0};
};
