// Thread messages by thread id.
#include <com/ThreadQueue.h>

#include <map>
#include <memory>
#include <mutex>
#include <utility>

namespace
{

struct Queues
{
    std::mutex lock;
    std::map<DWORD, std::shared_ptr<ZelThreadMessageHandler>> handlers;
};

Queues& TheQueues()
{
    static Queues queues;
    return queues;
}

} // namespace

void ZelRegisterThreadQueue(DWORD threadId, ZelThreadMessageHandler handler)
{
    Queues& q = TheQueues();
    std::lock_guard<std::mutex> hold(q.lock);
    q.handlers[threadId] = std::make_shared<ZelThreadMessageHandler>(std::move(handler));
}

void ZelRevokeThreadQueue(DWORD threadId)
{
    Queues& q = TheQueues();
    std::lock_guard<std::mutex> hold(q.lock);
    q.handlers.erase(threadId);
}

BOOL PostThreadMessage(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The handler runs under the lock, so a revoke never races a post in flight; handlers
    // only queue and return.
    Queues& q = TheQueues();
    std::lock_guard<std::mutex> hold(q.lock);
    auto it = q.handlers.find(threadId);
    if (it == q.handlers.end())
        return FALSE;
    (*it->second)(message, wParam, lParam);
    return TRUE;
}
