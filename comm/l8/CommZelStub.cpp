// The host side of ICommZel across processes: decodes a call, runs it on the connection
// server and encodes the reply, each method as its line in CommZelMethods.h says. The
// caller's process id comes from the socket, never from the call.
#include "CommZelMethods.h"

#include <com/ComPtr.h>

#include <type_traits>

namespace
{

using namespace commzel_wire;

// The reply: the status, then the rest.
HRESULT Finish(HRESULT status, std::vector<BYTE>* reply, const std::vector<BYTE>& rest = {})
{
    ZelWireWriter head;
    head.Long(status);
    head.Data().insert(head.Data().end(), rest.begin(), rest.end());
    *reply = std::move(head.Data());
    return status;
}

// One call of method `Method` of interface `I`, its parameters of kinds K... The modem
// interfaces are asked for before the request is read (a server without them answers
// E_NOINTERFACE alone); the up/download interface after, as a refusal that still sends the
// outputs back.
template <class I, auto Method, class... K>
HRESULT Serve(ICommZel* target, ZelWireReader& in, HostContext& context, std::vector<BYTE>* reply)
{
    constexpr bool kAskFirst = std::is_same_v<I, ICommZelModem> || std::is_same_v<I, ICommZelSilentModem>;
    CComPtr<I> server;
    if constexpr (std::is_same_v<I, ICommZel>)
        server = target;
    else if constexpr (kAskFirst)
    {
        if (FAILED(target->QueryInterface(I::iid, reinterpret_cast<void**>(&server))))
            return Finish(E_NOINTERFACE, reply);
    }
    std::tuple<typename K::Host...> hosts;
    const bool read = std::apply([&](auto&... host) { return (host.Read(in, context) && ... && true); }, hosts);
    if (!read || !in.Ok())
        return Finish(E_INVALIDARG, reply);
    if constexpr (!std::is_same_v<I, ICommZel> && !kAskFirst)
        if (SUCCEEDED(context.refusal))
            context.refusal = target->QueryInterface(I::iid, reinterpret_cast<void**>(&server));
    HRESULT hr = context.refusal;
    if (SUCCEEDED(hr))
        hr = std::apply([&](auto&&... args) { return ((*server).*Method)(args...); },
                        std::apply([](auto&... host) { return std::tuple_cat(host.Pass()...); }, hosts));
    ZelWireWriter out;
    std::apply([&](auto&... host) { (host.Reply(out, hr), ...); }, hosts);
    return Finish(hr, reply, out.Data());
}

} // namespace

HRESULT CommZelStubDispatch(ICommZel* target, WORD method, const std::vector<BYTE>& payload, LONG peerPid,
                            std::vector<BYTE>* reply)
{
    ZelWireReader in(payload);
    HostContext context{peerPid};
    switch (method)
    {
#define COMMZEL_STUB_CASE(id, iface, name, proxy, params, args, ...)                                                   \
    case id:                                                                                                           \
        return Serve<iface, &iface::name __VA_OPT__(, ) __VA_ARGS__>(target, in, context, reply);
        COMMZEL_REMOTE_METHODS(COMMZEL_STUB_CASE)
#undef COMMZEL_STUB_CASE
    default:
        return Finish(E_NOTIMPL, reply); // the default answer to a method number this host does not know
    }
}
