// Connection points: advise, unadvise and firing events to sinks.
#include "com/ConnectionPoint.h"
#include "com/ZelComObject.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// Connects test sinks to a source through its connection point and follows both the events they
// record and the references held on them. Advise stores a sink and returns a cookie, Fire calls
// the connected sinks in turn, and Unadvise with that cookie lets the sink go. The point shares
// its lifetime with the source that contains it, so holding either keeps both alive.
struct INotifyTest : IUnknown
{
    static constexpr IID iid = ZelGuidLiteral("{0C7D1F20-6B8A-4E0B-9A51-2F5C6D7E8F01}");
    virtual HRESULT OnEvent(LONG code) = 0;
};
ZEL_DECLARE_IID(INotifyTest);

// An id the source has no point for, used to see FindConnectionPoint refuse.
struct IOtherSink : IUnknown
{
    static constexpr IID iid = ZelGuidLiteral("{0C7D1F20-6B8A-4E0B-9A51-2F5C6D7E8F02}");
};

class CSource final : public ZelComObject<CSource, IConnectionPointContainer>
{
public:
    HRESULT EnumConnectionPoints(IEnumConnectionPoints** ppEnum) override
    {
        *ppEnum = nullptr;
        return E_NOTIMPL;
    }
    HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP) override { return m_point.Find(riid, ppCP); }
    void Fire(LONG code)
    {
        // The result of OnEvent is ignored, so a failing sink does not keep the event from the
        // others.
        m_point.ForEachSink([code](INotifyTest* sink) { sink->OnEvent(code); });
    }
    std::size_t Sinks() const { return m_point.SinkCount(); }

private:
    // The point is a member of its container and gets the container's IUnknown. The base class is
    // constructed before members, so GetUnknown can be called here.
    ZelConnectionPoint<INotifyTest> m_point{GetUnknown()};
};

class CSink final : public ZelComObject<CSink, INotifyTest>
{
public:
    HRESULT OnEvent(LONG code) override
    {
        m_events.push_back(code);
        // When set, the sink disconnects itself in the middle of the event, while the source is
        // still going through its sinks.
        if (m_unadviseOnEvent != nullptr)
            m_unadviseOnEvent->Unadvise(m_cookie);
        return S_OK;
    }
    std::vector<LONG> m_events;
    // A plain pointer that holds no reference, so the point must stay alive for as long as events
    // can arrive.
    IConnectionPoint* m_unadviseOnEvent = nullptr;
    DWORD m_cookie = 0;
};

// A new object counts 0 references and Attach adds none, so the AddRef supplies the one that the
// returned pointer will release.
template <class T> CComPtr<T> Make()
{
    CComPtr<T> object;
    object.Attach(new T());
    object->AddRef();
    return object;
}

TEST(ConnectionPoint, AdviseFireUnadvise)
{
    CComPtr<CSource> source = Make<CSource>();
    CComPtr<CSink> first = Make<CSink>();
    CComPtr<CSink> second = Make<CSink>();

    CComPtr<IConnectionPoint> point;
    EXPECT_EQ(source->FindConnectionPoint(IOtherSink::iid, &point), CONNECT_E_NOCONNECTION);
    EXPECT_EQ(point, nullptr);
    ASSERT_EQ(source->FindConnectionPoint(IID_INotifyTest, &point), S_OK);
    IID iid{};
    EXPECT_EQ(point->GetConnectionInterface(&iid), S_OK);
    EXPECT_EQ(iid, IID_INotifyTest);
    CComPtr<IConnectionPointContainer> container;
    EXPECT_EQ(point->GetConnectionPointContainer(&container), S_OK);
    // Objects are compared by their IUnknown, so this holds although the two pointers have
    // different interface types.
    EXPECT_TRUE(container.IsEqualObject(source.p->GetUnknown()));
    container.Release();

    DWORD cookie1 = 0;
    DWORD cookie2 = 0;
    ASSERT_EQ(point->Advise(first.p->GetUnknown(), &cookie1), S_OK);
    ASSERT_EQ(point->Advise(second.p->GetUnknown(), &cookie2), S_OK);
    EXPECT_NE(cookie1, 0u);
    EXPECT_NE(cookie1, cookie2);
    EXPECT_EQ(second->RefCount(), 2); // held by us and by the point

    source->Fire(1);
    EXPECT_EQ(point->Unadvise(cookie1), S_OK);
    // A cookie works once: the entry went with the first Unadvise. Cookie 0 is never a connection,
    // as the next check shows.
    EXPECT_EQ(point->Unadvise(cookie1), CONNECT_E_NOCONNECTION);
    EXPECT_EQ(point->Unadvise(0), CONNECT_E_NOCONNECTION);
    source->Fire(2);
    // The first sink left between the two events, so it heard only event 1.
    EXPECT_EQ(first->m_events, (std::vector<LONG>{1}));
    EXPECT_EQ(second->m_events, (std::vector<LONG>{1, 2}));
    EXPECT_EQ(first->RefCount(), 1);

    // A sink may unadvise itself while being called.
    second->m_unadviseOnEvent = point;
    second->m_cookie = cookie2;
    source->Fire(3);
    // The sink still received event 3 but is no longer connected, and only the test's own
    // reference to it remains.
    EXPECT_EQ(source->Sinks(), 0u);
    EXPECT_EQ(second->RefCount(), 1);
    EXPECT_EQ(second->m_events, (std::vector<LONG>{1, 2, 3}));
}

// However many sinks there are (the few the event path holds on the stack, or more), each
// hears every event once and is left with the references it had; a point whose sinks all went
// fires to nobody, and a sink advised again hears the next event.
TEST(ConnectionPoint, EverySinkHearsEachEventWhateverTheirNumber)
{
    // The counts include no sinks at all and run on both sides of the step from 4 to 5.
    for (const std::size_t count : {0u, 1u, 4u, 5u, 9u})
    {
        SCOPED_TRACE(count);
        CComPtr<CSource> source = Make<CSource>();
        CComPtr<IConnectionPoint> point;
        ASSERT_EQ(source->FindConnectionPoint(IID_INotifyTest, &point), S_OK);
        std::vector<CComPtr<CSink>> sinks;
        std::vector<DWORD> cookies;
        for (std::size_t i = 0; i < count; ++i)
        {
            sinks.push_back(Make<CSink>());
            cookies.push_back(0);
            // The address of the last cookie is used only during this call, so the vector may move
            // its elements when it grows in the next round.
            ASSERT_EQ(point->Advise(sinks.back().p->GetUnknown(), &cookies.back()), S_OK);
        }
        source->Fire(1);
        for (const CComPtr<CSink>& sink : sinks)
        {
            EXPECT_EQ(sink->m_events, (std::vector<LONG>{1}));
            // One reference is the test's and one the point's; a further one would mean that
            // firing kept a reference.
            EXPECT_EQ(sink->RefCount(), 2);
        }
        for (const DWORD cookie : cookies)
            ASSERT_EQ(point->Unadvise(cookie), S_OK);
        source->Fire(2);
        for (const CComPtr<CSink>& sink : sinks)
        {
            EXPECT_EQ(sink->m_events, (std::vector<LONG>{1}));
            EXPECT_EQ(sink->RefCount(), 1);
        }
        // The point has lost all its sinks by now, and a new one must still be able to connect and
        // hear only what is fired afterwards.
        CComPtr<CSink> again = Make<CSink>();
        DWORD cookie = 0;
        ASSERT_EQ(point->Advise(again.p->GetUnknown(), &cookie), S_OK);
        source->Fire(3);
        EXPECT_EQ(again->m_events, (std::vector<LONG>{3}));
    }
}

TEST(ConnectionPoint, RefusesWrongSinksAndKeepsContainerAlive)
{
    CComPtr<CSource> source = Make<CSource>();
    CComPtr<IConnectionPoint> point;
    ASSERT_EQ(source->FindConnectionPoint(IID_INotifyTest, &point), S_OK);
    EXPECT_EQ(source->RefCount(), 2); // the point's reference is the container's

    // A second source serves as the wrong sink: it is a valid COM object but does not answer
    // INotifyTest.
    CComPtr<CSource> notASink = Make<CSource>();
    // Starts at 7 so that the check for 0 proves the refused Advise cleared it.
    DWORD cookie = 7;
    EXPECT_EQ(point->Advise(notASink.p->GetUnknown(), &cookie), CONNECT_E_CANNOTCONNECT);
    EXPECT_EQ(cookie, 0u);
    EXPECT_EQ(point->Advise(nullptr, &cookie), E_POINTER);
    EXPECT_EQ(point->EnumConnections(nullptr), E_NOTIMPL);

    // Sinks still connected are released with the source.
    CComPtr<CSink> sink = Make<CSink>();
    ASSERT_EQ(point->Advise(sink.p->GetUnknown(), &cookie), S_OK);
    source.Release();
    // The test has let go of source, but point still keeps it alive, and with it the connection to
    // the sink.
    EXPECT_EQ(sink->RefCount(), 2);
    point.Release();
    // Releasing the point dropped the source's last reference, and its destruction released the
    // sink without an Unadvise.
    EXPECT_EQ(sink->RefCount(), 1);
}

} // namespace
