// The telephony stand-in's call and line objects.
#include "telephony/TelephonyCall.h"

#include <algorithm>

// Keeps the state of a call and of a line and passes their events to registered sinks. Each object
// guards its fields with its own mutex, which the small accessors take for one step at a time. A
// notification first stores any new state, then walks a copy of the sink list and checks each
// entry again before calling it, on the notifying thread with the mutex released.
void TelephonyCall::AddSink(ITelephonyCallSink* sink)
{
    std::lock_guard<std::mutex> hold(m_lock);
    // Null is ignored, and a sink added twice is still told once per event.
    if (sink != nullptr && std::find(m_sinks.begin(), m_sinks.end(), sink) == m_sinks.end())
        m_sinks.push_back(sink);
}

void TelephonyCall::ClearSinks()
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_sinks.clear();
}

std::vector<ITelephonyCallSink*> TelephonyCall::Sinks() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    // The copy keeps the notifying loop valid when a sink changes the list; a sink added meanwhile
    // first hears the next event.
    return m_sinks;
}

void TelephonyCall::Attach(ULONG_PTR handle)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_handle = handle;
    // A fresh handle has no known state until NotifyState reports one; handle 0 has the same
    // effect as Deallocate. Sinks are not told of either.
    m_state = handle != 0 ? LINECALLSTATE_UNKNOWN : LINECALLSTATE_IDLE;
}

void TelephonyCall::Deallocate()
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_handle = 0;
    m_state = LINECALLSTATE_IDLE;
}

ULONG_PTR TelephonyCall::Handle() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_handle;
}

DWORD TelephonyCall::State() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_state;
}

DWORD TelephonyCall::Features() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    // Both fields are read under one lock, so they belong together. An offering state without a
    // handle still gives 0.
    return m_handle != 0 && m_state == LINECALLSTATE_OFFERING ? LINECALLFEATURE_ANSWER : 0;
}

LONG TelephonyCall::NextRequest()
{
    std::lock_guard<std::mutex> hold(m_lock);
    const LONG id = m_nextRequest;
    // After 0x7FFFFFFF the next id is 1, which avoids signed overflow and keeps 0 and negative
    // values out.
    m_nextRequest = m_nextRequest == 0x7FFFFFFF ? 1 : m_nextRequest + 1;
    return id;
}

void TelephonyCall::NotifyState(DWORD state, DWORD mode, DWORD privilege)
{
    {
        // The inner block must end before Sinks() runs, as the mutex is not recursive and would
        // deadlock. Storing first lets a sink that calls State() see the change.
        std::lock_guard<std::mutex> hold(m_lock);
        m_state = state;
    }
    // The sinks are told without the lock: they may ask the call again, and one may take
    // another off (a sink removed on the way is not told).
    for (ITelephonyCallSink* sink : Sinks())
        if (Registered(sink))
            sink->OnCallState(*this, state, mode, privilege);
}

void TelephonyCall::NotifyReply(LONG requestId, LONG result, DWORD kind)
{
    // Only forwards the reply: handle and state stay as they are, and the id is not matched
    // against NextRequest.
    for (ITelephonyCallSink* sink : Sinks())
        if (Registered(sink))
            sink->OnCallReply(*this, requestId, result, kind);
}

bool TelephonyCall::Registered(ITelephonyCallSink* sink) const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return std::find(m_sinks.begin(), m_sinks.end(), sink) != m_sinks.end();
}

void TelephonyLineObject::AddSink(ITelephonyLineSink* sink)
{
    std::lock_guard<std::mutex> hold(m_lock);
    if (sink != nullptr && std::find(m_sinks.begin(), m_sinks.end(), sink) == m_sinks.end())
        m_sinks.push_back(sink);
}

void TelephonyLineObject::ClearSinks()
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_sinks.clear();
}

std::vector<ITelephonyLineSink*> TelephonyLineObject::Sinks() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_sinks;
}

bool TelephonyLineObject::Registered(ITelephonyLineSink* sink) const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return std::find(m_sinks.begin(), m_sinks.end(), sink) != m_sinks.end();
}

void TelephonyLineObject::Open(LONG deviceIndex)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_bOpen = true;
    m_nDeviceIndex = deviceIndex;
}

void TelephonyLineObject::Close()
{
    std::lock_guard<std::mutex> hold(m_lock);
    // The device index is kept, so DeviceIndex() still names the last one opened.
    m_bOpen = false;
}

bool TelephonyLineObject::IsOpen() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_bOpen;
}

LONG TelephonyLineObject::DeviceIndex() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_nDeviceIndex;
}

void TelephonyLineObject::NotifyNewCall(ULONG_PTR newCall, DWORD addressId, DWORD privilege)
{
    for (ITelephonyLineSink* sink : Sinks())
        if (Registered(sink))
            sink->OnLineNewCall(*this, newCall, addressId, privilege);
}

void TelephonyLineObject::NotifyClose()
{
    // Closing first means sinks find IsOpen() false, unless the line is opened again meanwhile. A
    // line already closed still notifies.
    Close();
    for (ITelephonyLineSink* sink : Sinks())
        if (Registered(sink))
            sink->OnLineClose(*this);
}
