// The naming channel of the node naming driver: one channel on one link-layer device, one
// job at a time; management requests go straight to the link layer, station requests to the
// request engine, and a set-address request is confirmed by a diagnosis read at the new
// address 3000 ms later.
#include <nodenamek/NodeName.h>

#include <kernel/LowMemoryArena.h>
#include <l2shell/L2Apb.h>

#include <algorithm>
#include <cstring>

namespace nodenamek
{
namespace
{
// Sizes both descriptor pools and the block array from VxdInit, so a request descriptor and its
// block share one index.
constexpr int kPoolSize = 5;
// The index of a slot travels in the APB_USR word of the life-list block, and LifeListConfirmed
// checks it against this bound.
constexpr int kLifeSlots = 30;
constexpr ULONG kVerifyDelay = 3000;
// Milliseconds for each of the two waits in SCP_open, the bus parameter read and the open
// confirmation, so both together can take about 10 seconds.
constexpr ULONG kOpenPatience = 5000;

// One request of the user. An accepted job belongs to g_channel->job until SCP_receive or
// SCP_close frees it, and its descriptor points into copy, so both must live equally long.
struct SCP_JOB
{
    BYTE* copy = nullptr;
    ULONG length = 0;
    DRX_REQUEST* request = nullptr;
    LONG handle = 0;
    // 3 while the request is under way, 4 when it is finished, 99 when it failed; SCP_receive
    // treats 4 and 99 as ended.
    WORD state = 0;
    // Used by the life list: confirmations still expected, counted down from 2.
    LONG retries = 0;
};

// State shared by the user's calls, the timer callbacks and the link-layer confirmations, which
// the shell runs under its global mutex.
struct SCP_CHANNEL
{
    WORD dev_id = 0;
    LONG handle = 0;
    UserTransportInfo* user = nullptr;
    DRX_PARAM* param = nullptr;
    // Negative while the link layer is not open; FailOpen then skips its close.
    LONG l2_handle = -1;
    // 2 once open, 99 after Refuse, 1 during the close. Nothing turns 99 back into 2, so
    // SCP_receive keeps refusing until the channel is opened anew.
    WORD state = 0;
    // Stays 1 from an accepted send until SCP_receive has fetched the result, whereas in_progress
    // drops as soon as the request itself is done.
    WORD outstanding = 0;
    WORD in_progress = 0;
    SCP_JOB* job = nullptr;
    ULONG error = 0;
    KSEMAPHORE open_sem;
    WORD open_result = 0;
    // Makes FatalError wake SCP_open through the semaphore instead of closing the channel beneath
    // it.
    bool opening = false;
    bool busy = false; // inside SCP_open or SCP_send: a fatal error closes afterwards
    bool fatal = false;
    // Timer slots are numbered from 1, so 0 means that no timer is held.
    WORD request_slot = 0;
    WORD verify_slot = 0;
};

SCP_CHANNEL* g_channel = nullptr;
// Answers ChannelError while no channel exists, for instance after a refused open or a fatal
// close.
ULONG g_lastError = 0;
WORD g_deviceOpenCount = 0;
BYTE* g_busParameters = nullptr; // the device record's 31-byte block
KSEMAPHORE g_busparSem;
DRX_PARAM g_params[kPoolSize];
DRX_REQUEST g_requests[kPoolSize];
bool g_paramFree[kPoolSize];
bool g_requestFree[kPoolSize];
BYTE* g_requestBlocks = nullptr; // one link-layer block per descriptor (management requests)
// Maps the number in a life-list block back to its job. An empty slot makes a late confirmation do
// nothing.
SCP_JOB* g_lifeSlots[kLifeSlots] = {};
// Tells JobCompletion whether the finished request was the user's own or the diagnosis that checks
// a new address.
bool g_verification = false;
// Latched by timer trouble and cleared by VxdInit; while it is set, SCP_receive refuses.
bool g_globalFailure = false;

// Hands out the first free entry of a pool, or null when all five are taken. The entry keeps its
// old contents, so the caller resets it.
template <typename T> T* Take(T* pool, bool* free)
{
    for (int i = 0; i < kPoolSize; ++i)
    {
        if (!free[i])
            continue;
        free[i] = false;
        return &pool[i];
    }
    return nullptr;
}

// The index comes from the pointer difference, so item must point into this very pool; null is
// ignored.
template <typename T> void Give(T* pool, bool* free, T* item)
{
    if (item != nullptr)
        free[item - pool] = true;
}

// Resets the descriptor and ties it to its own block again, since drx_request redirects the block
// pointer to one of the engine's blocks.
DRX_REQUEST* TakeRequest()
{
    DRX_REQUEST* request = Take(g_requests, g_requestFree);
    if (request != nullptr)
    {
        // Computed from the index: descriptor 2 gets the block that starts 2 * APB_SIZE bytes into
        // the array.
        BYTE* block = g_requestBlocks + (request - g_requests) * l2::APB_SIZE;
        *request = DRX_REQUEST{};
        request->block = block;
    }
    return request;
}

// Accepts null and half-built jobs, which the early failures of SCP_send pass in. It does not
// clear g_channel->job; the caller must, or SCP_close would free the job a second time.
void FreeJob(SCP_JOB* job)
{
    if (job == nullptr)
        return;
    // A life-list confirmation may still be on its way; with the slot emptied it no longer finds
    // the freed job.
    for (SCP_JOB*& slot : g_lifeSlots)
    {
        if (slot == job)
            slot = nullptr;
    }
    LowMemoryArena::Free(job->copy);
    Give(g_requests, g_requestFree, job->request);
    delete job;
}

// Records a refusal both globally and in the channel, because ChannelError prefers the channel's
// value. It also puts the channel into state 99, which blocks later receives.
void Refuse(WORD code)
{
    g_lastError = NN_RESULT | code;
    if (g_channel == nullptr)
        return;
    g_channel->state = 99;
    g_channel->error = NN_RESULT | code;
}

void Signal()
{
    if (g_channel != nullptr)
        signal_l4_ready(g_channel->handle, g_channel->user);
}

// Ends a management job. The state must be 4 before Signal, because the woken user may call
// SCP_receive right away.
void JobDone(SCP_JOB* job)
{
    job->state = 4;
    if (g_channel->in_progress > 0)
        --g_channel->in_progress;
    Signal();
}

void SetResponse(BYTE* block, WORD response)
{
    l2::Put16(block, NB_RESPONSE, response);
    l2::Put16(block, NB_FDL_STATUS, response);
}

// --- Engine callbacks ------------------------------------------------------------------

void NoNotification() {}

// The result is stored before the semaphore is released, since SCP_open reads it as soon as it
// wakes.
void OpenConfirmed(WORD result)
{
    if (g_channel == nullptr)
        return;
    g_channel->open_result = result;
    KeReleaseSemaphore(&g_channel->open_sem, 0, 1, FALSE);
}

// The slot number is dropped first: the timer thread has already freed the slot, and a later
// cancel could hit a timer that reused it. After drx_timeout the channel must not be touched, as a
// fatal error may have closed it.
void RequestTimerExpired(PVOID)
{
    if (g_channel != nullptr)
        g_channel->request_slot = 0;
    if (drx_timeout() != DRX_OK)
        g_globalFailure = true;
}

// The engine's timer hook: 0 stops the timer, another value restarts it, and the old one is
// cancelled first so that the channel holds one request timer at most. The engine ignores the
// return value, so a missing slot is also latched in g_globalFailure.
WORD RequestTimer(ULONG ms)
{
    if (g_channel == nullptr)
        return 0;
    if (g_channel->request_slot != 0)
        drx_cancel_timer(g_channel->request_slot);
    g_channel->request_slot = 0;
    if (ms == 0)
        return 0;
    g_channel->request_slot = drx_start_timer(ms, g_channel, &RequestTimerExpired);
    if (g_channel->request_slot == 0)
    {
        g_globalFailure = true;
        return NN_NO_TIMER;
    }
    return 0;
}

// Chooses by the channel's phase: during the open it wakes the waiter with a failure, during a
// send it leaves a mark for SCP_send, otherwise it closes at once. In the last case g_channel is
// gone when it returns.
void FatalError(WORD, WORD, WORD, WORD)
{
    if (g_channel == nullptr)
        return;
    RequestTimer(0);
    if (g_channel->opening)
    {
        g_channel->open_result = DRX_UNEXPECTED;
        KeReleaseSemaphore(&g_channel->open_sem, 0, 1, FALSE);
        return;
    }
    if (g_channel->busy)
    {
        g_channel->fatal = true; // the caller closes once it is done with the channel
        return;
    }
    ULONG error = 0;
    SCP_close(g_channel->handle, &error);
}

void Verification(PVOID);

// Fills the descriptor of a station request from the user's block; false when the block's
// areas do not lie inside it.
bool FillStationRequest(DRX_REQUEST* request, SCP_JOB* job)
{
    BYTE* block = job->copy;
    const ULONG length = job->length;
    request->service = block[NB_SERVICE];
    request->instance = DRX_INSTANCE;
    request->job = job;
    request->station = block[NB_STATION];
    request->new_address = block[NB_NEW_ADDRESS];
    request->flag = block[NB_LOCK];
    request->ident = l2::Get16(block, NB_IDENT);
    const auto inside = [length](ULONG offset, ULONG size) { return offset + size <= length; };
    // A diagnosis has one area, for the answer. The set-address service below has two, data to
    // send and room for an answer, and both are checked.
    if (request->service == 0x30)
    {
        const ULONG offset = static_cast<SHORT>(l2::Get16(block, NB_OFFSET));
        // Caps the room at the longest diagnosis the engine accepts, so a user's 300 becomes 244.
        const WORD room = std::min<WORD>(l2::Get16(block, NB_ROOM), 244);
        if (!inside(offset, room))
            return false;
        request->data = nullptr;
        request->length = 0;
        // Points into the job's copy, so the link layer writes the answer straight into the block
        // that SCP_receive returns.
        request->answer = block + offset;
        request->room = room;
        return true;
    }
    const ULONG dataOffset = static_cast<SHORT>(l2::Get16(block, NB_OFFSET));
    const WORD dataLength = l2::Get16(block, NB_LENGTH);
    const ULONG answerOffset = static_cast<SHORT>(l2::Get16(block, NB_SET_OFFSET));
    const WORD room = l2::Get16(block, NB_SET_ROOM);
    if (!inside(dataOffset, dataLength) || !inside(answerOffset, room))
        return false;
    request->data = block + dataOffset;
    request->length = dataLength;
    request->answer = block + answerOffset;
    request->room = room;
    return true;
}

// Runs from the engine's Finish. A diagnosis or a failed set-address request is reported at once;
// a successful set-address request stays unreported and starts the verify timer, and the user is
// signalled after the second completion.
void JobCompletion(DRX_REQUEST* request)
{
    auto* job = static_cast<SCP_JOB*>(request->job);
    // A completion that does not match the current job is not reported as a result; it marks the
    // job and puts the channel into state 99.
    if (g_channel == nullptr || job != g_channel->job || g_channel->outstanding == 0 || g_channel->in_progress == 0)
    {
        if (job != nullptr)
            job->state = 99;
        Refuse(NN_FAILED);
        return;
    }
    const bool good = request->result == DRX_OK || request->result == 0;
    l2::Put16(job->copy, NB_RESPONSE, good ? 0 : NN_FAILED);
    const bool verifying = g_verification;
    if (verifying)
    {
        // Verification turned the descriptor into a diagnosis; refilling it from the user's block
        // restores the set-address request.
        FillStationRequest(request, job);
        request->room = 0; // a completed naming sequence returns no data
        request->result = good ? DRX_OK : DRX_NEGATIVE;
    }
    job->state = 4;
    --g_channel->in_progress;
    if (job->copy[NB_SERVICE] != 0x31)
    {
        Signal();
        return;
    }
    if (verifying)
    {
        g_verification = false;
        Signal();
        return;
    }
    if (!good)
    {
        Signal();
        return;
    }
    // No signal yet: the user keeps waiting until the diagnosis has decided.
    g_channel->verify_slot = drx_start_timer(kVerifyDelay, g_channel, &Verification);
    if (g_channel->verify_slot == 0)
    {
        job->state = 99;
        Refuse(NN_NO_TIMER);
    }
}

// 3000 ms after an address was set: the diagnosis at the new address decides.
void Verification(PVOID)
{
    // Runs on a timer thread, so the channel or its job may have gone since the timer was started.
    if (g_channel == nullptr || g_channel->job == nullptr)
    {
        g_globalFailure = true;
        return;
    }
    drx_cancel_timer(g_channel->verify_slot);
    g_channel->verify_slot = 0;
    SCP_JOB* job = g_channel->job;
    // The job's own descriptor is reused, and its completion pointer still leads to JobCompletion.
    DRX_REQUEST* request = job->request;
    request->service = 0x30;
    request->station = job->copy[NB_NEW_ADDRESS];
    request->data = nullptr;
    request->length = 0;
    // The answer goes into a scratch buffer of 244 bytes, matching the room below, so the user's
    // block is not overwritten.
    request->answer = g_channel->param->buffers[0];
    request->room = 244;
    // Set before the request goes out, because its completion reads the flag; a refused request
    // clears it again below.
    g_verification = true;
    if (drx_request(request) == DRX_OK)
    {
        job->state = 3;
        ++g_channel->in_progress;
        return;
    }
    g_verification = false;
    l2::Put16(job->copy, NB_RESPONSE, NN_FAILED);
    job->state = 99;
    Signal();
}

void LifeListConfirmed(BYTE* apb)
{
    // The slot number comes back in the block. A number out of range or an empty slot ends the
    // call without effect.
    const WORD slot = l2::Get16(apb, l2::APB_USR);
    SCP_JOB* job = slot < kLifeSlots ? g_lifeSlots[slot] : nullptr;
    if (job == nullptr || g_channel == nullptr)
        return;
    // ManagementRequest sets 2: the first confirmation makes it 1 and repeats the request, the
    // second makes it 0 and reports the list.
    if (--job->retries == 1)
    {
        // The first list only wakes the link layer's list; the second one is reported.
        apb[l2::APB_OPCODE] = l2::L2_FDL_REQUEST;
        const LONG sent = CallL2VxDReq(g_channel->handle, apb, &LifeListConfirmed);
        // Pending again, so the slot stays occupied for the second confirmation.
        if (sent == 0)
            return;
        SetResponse(job->copy, sent == 1 ? apb[l2::APB_FDL_ST] : NN_NO_BUSPAR);
        g_lifeSlots[slot] = nullptr;
        JobDone(job);
        return;
    }
    g_lifeSlots[slot] = nullptr;
    if (job != g_channel->job || g_channel->outstanding == 0 || g_channel->in_progress == 0)
    {
        job->state = 99;
        Refuse(NN_FAILED);
        return;
    }
    SetResponse(job->copy, apb[l2::APB_FDL_ST]);
    job->copy[NB_SERVICE] = 1;
    // The length is written here because SCP_receive fills NB_LENGTH for class 0x28 alone.
    l2::Put16(job->copy, NB_LENGTH, apb[l2::APB_FDL_LEN]);
    JobDone(job);
}

// Answers service 11 before it returns and leaves service 26 to LifeListConfirmed when the link
// layer holds it. Refusals also end in JobDone, with the reason in the block's response words, so
// SCP_send still returns 0.
void ManagementRequest(SCP_JOB* job)
{
    BYTE* block = job->copy;
    const WORD service = l2::Get16(block, NB_STATION);
    const WORD room = l2::Get16(block, NB_ROOM);
    const ULONG offset = static_cast<SHORT>(l2::Get16(block, NB_OFFSET));
    BYTE* apb = job->request->block;
    std::memset(apb, 0, l2::APB_SIZE);
    apb[l2::APB_OPCODE] = l2::L2_FDL_REQUEST;
    // The link layer writes its data directly into the job's copy, which therefore has to stay
    // allocated until the confirmation.
    l2::Put32(apb, l2::APB_FDL_BUF, LowMemoryArena::Address32(block + offset));
    if (service == 11)
    {
        // Stands as the answer unless the read succeeds completely.
        WORD response = NN_NO_BUSPAR;
        // The 31 bytes must fit into the stated room and the block: with offset 40 a block of 71
        // bytes passes and one of 70 does not.
        if (room > 30 && offset + 31 <= job->length)
        {
            apb[l2::APB_HANDLE] = 0x22;
            apb[l2::APB_FDL_SVC] = l2::L2_FDL_READ_BUSPAR;
            apb[l2::APB_FDL_LEN] = 31;
            // Sent without a callback, so just a request that is complete on return (1) counts; a
            // pending one is answered as a failure.
            if (CallL2VxDReq(g_channel->handle, apb, nullptr) == 1 && apb[l2::APB_OPCODE] == l2::L2_FDL_CONFIRM &&
                apb[l2::APB_FDL_ST] == 0)
            {
                block[NB_SERVICE] = 1;
                block[NB_BUSPAR_READ] = 1;
                response = 0;
            }
        }
        SetResponse(block, response);
        JobDone(job);
        return;
    }
    if (service != 26 || room <= 126 || offset + 127 > job->length)
    {
        // NN_FAILED means that the 127 bytes would pass the end of the block; too little room and
        // an unknown service both give NN_NO_ROOM.
        SetResponse(block, service == 26 && room > 126 ? NN_FAILED : NN_NO_ROOM);
        JobDone(job);
        return;
    }
    const auto free = std::find(std::begin(g_lifeSlots), std::end(g_lifeSlots), nullptr);
    if (free == std::end(g_lifeSlots))
    {
        SetResponse(block, NN_NO_BUSPAR);
        JobDone(job);
        return;
    }
    const auto slot = static_cast<WORD>(free - std::begin(g_lifeSlots));
    apb[l2::APB_HANDLE] = 26;
    l2::Put16(apb, l2::APB_USR, slot);
    apb[l2::APB_FDL_SVC] = l2::L2_FDL_LIFELIST;
    apb[l2::APB_FDL_LEN] = 127;
    job->retries = 2;
    // Filled before the request is sent, since the confirmation finds its job through this slot.
    g_lifeSlots[slot] = job;
    const LONG sent = CallL2VxDReq(g_channel->handle, apb, &LifeListConfirmed);
    if (sent == 0)
        return;
    // Not pending: the slot is given back and the job ends here with the block's status or an
    // error.
    g_lifeSlots[slot] = nullptr;
    SetResponse(block, sent == 1 ? apb[l2::APB_FDL_ST] : NN_NO_BUSPAR);
    JobDone(job);
}

// Only wakes SCP_open, which reads the status from the block itself.
void BusParametersRead(BYTE*)
{
    KeReleaseSemaphore(&g_busparSem, 0, 1, FALSE);
}

// Undoes a failed open: the link layer is closed and the channel freed.
int FailOpen(ULONG* error, WORD code, bool counted)
{
    // The flag says whether this open has already raised the count; SCP_close passes false because
    // it lowers the count itself.
    if (counted && g_deviceOpenCount > 0)
        --g_deviceOpenCount;
    if (g_channel->l2_handle >= 0)
        CallL2VxDClose(g_channel->l2_handle, g_channel->dev_id);
    if (g_channel->param != nullptr)
    {
        // The pointers are nulled because a later open can take this descriptor and fail before it
        // resets it, and would then come through here with stale addresses.
        for (BYTE*& block : g_channel->param->blocks)
        {
            LowMemoryArena::Free(block);
            block = nullptr;
        }
        for (BYTE*& buffer : g_channel->param->buffers)
        {
            LowMemoryArena::Free(buffer);
            buffer = nullptr;
        }
        Give(g_params, g_paramFree, g_channel->param);
    }
    delete g_channel;
    g_channel = nullptr;
    *error = code;
    // The value SCP_open returns for a failure, so its error paths can return this call directly.
    // The channel no longer exists.
    return 0;
}
} // namespace

// The -1 for a missing or foreign channel makes CallL2VxDReq refuse the request.
LONG ChannelL2Handle(LONG channel)
{
    if (g_channel == nullptr || channel != g_channel->handle)
        return -1;
    return g_channel->l2_handle;
}

// Called for the first device before the worker threads start. The second allocation holds the 31
// bytes of bus parameters followed by the block that requests them.
void VxdInit()
{
    std::fill(std::begin(g_paramFree), std::end(g_paramFree), true);
    std::fill(std::begin(g_requestFree), std::end(g_requestFree), true);
    std::fill(std::begin(g_lifeSlots), std::end(g_lifeSlots), nullptr);
    g_verification = false;
    g_globalFailure = false;
    g_deviceOpenCount = 0;
    g_lastError = 0;
    if (g_requestBlocks == nullptr)
        g_requestBlocks = static_cast<BYTE*>(LowMemoryArena::Allocate(kPoolSize * l2::APB_SIZE));
    if (g_busParameters == nullptr)
        g_busParameters = static_cast<BYTE*>(LowMemoryArena::Allocate(31 + l2::APB_SIZE));
}

// Called once the worker threads have ended; the nulled pointers let a later VxdInit allocate
// again.
void VxdExit()
{
    LowMemoryArena::Free(g_requestBlocks);
    LowMemoryArena::Free(g_busParameters);
    g_requestBlocks = nullptr;
    g_busParameters = nullptr;
}

ULONG ChannelError()
{
    return g_channel != nullptr ? g_channel->error : g_lastError;
}
bool GlobalFailure()
{
    return g_globalFailure;
}

// Opens the link layer, then the engine, and returns 1 or 0 with a code in error. The caller holds
// the global mutex exactly once, because both waits release one level of it to let confirmations
// in.
int SCP_open(const std::u16string& name, WORD devId, UserTransportInfo* user, ULONG* error)
{
    if (g_channel != nullptr)
    {
        *error = NN_CHANNEL_OPEN;
        return 0;
    }
    g_channel = new SCP_CHANNEL;
    g_channel->dev_id = devId;
    g_channel->handle = 0;
    g_channel->user = user;
    g_channel->l2_handle = CallL2VxDOpen(name, devId);
    if (g_channel->l2_handle < 0)
    {
        // Keeps the low word of the negative handle as the code: -1 becomes 0xFFFF.
        const auto code = static_cast<WORD>(g_channel->l2_handle & 0xFFFF);
        return FailOpen(error, code, false);
    }
    // Clears the marks of an earlier channel, which would otherwise make drx_open or drx_request
    // refuse.
    drx_bind();
    g_channel->param = Take(g_params, g_paramFree);
    if (g_channel->param == nullptr)
        return FailOpen(error, NN_NO_MEMORY, false);
    g_channel->state = 2;
    // From here on a failure must lower the count again, so FailOpen gets true.
    ++g_deviceOpenCount;
    if (g_deviceOpenCount == 1)
    {
        // The request block lies directly behind the 31 bytes it asks for.
        BYTE* apb = g_busParameters + 31;
        std::memset(apb, 0, l2::APB_SIZE);
        apb[l2::APB_OPCODE] = l2::L2_FDL_REQUEST;
        l2::Put32(apb, l2::APB_FDL_BUF, LowMemoryArena::Address32(g_busParameters));
        apb[l2::APB_FDL_SVC] = l2::L2_FDL_READ_BUSPAR;
        apb[l2::APB_FDL_LEN] = 31;
        // Must be ready before the request goes out, as its callback releases it.
        KeInitializeSemaphore(&g_busparSem, 0, 1);
        const LONG sent = CallL2VxDReq(g_channel->handle, apb, &BusParametersRead);
        if (sent < 0)
            return FailOpen(error, NN_FAILED, true);
        // Waits when the request is pending; if it completed at once, the status can be read
        // straight away.
        if (sent == 0 && !SemaphoreWaitFor(&g_busparSem, kOpenPatience))
            return FailOpen(error, NN_FAILED, true);
        if (apb[l2::APB_FDL_ST] != 0)
            return FailOpen(error, NN_FAILED, true);
    }
    DRX_PARAM* param = g_channel->param;
    *param = DRX_PARAM{};
    for (BYTE*& block : param->blocks)
        block = static_cast<BYTE*>(LowMemoryArena::Allocate(l2::APB_SIZE));
    for (BYTE*& buffer : param->buffers)
        buffer = static_cast<BYTE*>(LowMemoryArena::Allocate(244));
    if (std::count(std::begin(param->blocks), std::end(param->blocks), nullptr) != 0 ||
        std::count(std::begin(param->buffers), std::end(param->buffers), nullptr) != 0)
        return FailOpen(error, NN_NO_MEMORY, true);
    param->first_notification = &NoNotification;
    param->second_notification = &NoNotification;
    param->request_timer = &RequestTimer;
    param->open_confirmation = &OpenConfirmed;
    param->fatal_error = &FatalError;
    param->request_time = 1000;
    // Taken from the bus parameter block, which is why that read comes before the engine is
    // opened.
    param->own_address = g_busParameters[1];
    param->channel = g_channel->handle;
    KeInitializeSemaphore(&g_channel->open_sem, 0, 1);
    // Set before drx_open, which may report a fatal error from inside the call.
    g_channel->opening = true;
    if (drx_open(param) != DRX_OK)
    {
        g_channel->opening = false;
        return FailOpen(error, NN_ENGINE_REFUSED, true);
    }
    // The open confirmation comes from the link layer; a link layer that never answers does
    // not hold the open for ever.
    const bool confirmed = SemaphoreWaitFor(&g_channel->open_sem, static_cast<LONG>(kOpenPatience));
    g_channel->opening = false;
    if (!confirmed || g_channel->open_result != DRX_OK)
    {
        // Makes the engine forget the descriptor before FailOpen returns it to the pool.
        drx_bind();
        return FailOpen(error, NN_FAILED, true);
    }
    user->handle = g_channel->handle;
    g_channel->error = 0;
    *error = 0;
    return 1;
}

// Takes the channel down even when a step fails: such a failure shows in error, while the return
// value 1 says that a channel was there.
int SCP_close(LONG, ULONG* error)
{
    if (g_channel == nullptr)
    {
        *error = NN_FAILED;
        return 0;
    }
    *error = 0;
    if (drx_close(DRX_INSTANCE) != DRX_OK)
        *error = NN_FAILED;
    // Both timers are stopped before the channel is deleted, so that no expiry works on a
    // half-closed channel.
    RequestTimer(0);
    if (g_channel->verify_slot != 0)
        drx_cancel_timer(g_channel->verify_slot);
    if (CallL2VxDClose(g_channel->l2_handle, g_channel->dev_id) != 0)
        *error = NN_FAILED;
    if (g_deviceOpenCount > 0)
        --g_deviceOpenCount;
    g_channel->state = 1;
    FreeJob(g_channel->job);
    g_channel->job = nullptr;
    g_verification = false;
    // The engine must drop its pointer to the descriptor that FailOpen gives back next.
    drx_bind();
    ULONG ignored = 0;
    FailOpen(&ignored, 0, false);
    return 1;
}

// Returns 0 for an accepted job and -1 for a refusal, whose code ChannelError delivers. The
// caller's block is copied, so its buffer is free again on return.
LONG SCP_send(LONG, ULONG length, const BYTE* block)
{
    g_verification = false;
    if (g_channel == nullptr)
    {
        g_lastError = NN_RESULT | NN_FAILED;
        return -1;
    }
    if (g_channel->outstanding != 0)
    {
        Refuse(NN_JOB_OUTSTANDING);
        return -1;
    }
    if (length > NB_MAX)
    {
        Refuse(NN_FAILED);
        return -1;
    }
    auto* job = new SCP_JOB;
    job->copy = static_cast<BYTE*>(LowMemoryArena::Allocate(NB_MAX));
    if (job->copy == nullptr)
    {
        FreeJob(job);
        Refuse(NN_NO_MEMORY);
        return -1;
    }
    // The block is read from its copy: a short block reads as zeros past its end.
    std::memcpy(job->copy, block, length);
    job->length = length;
    job->handle = g_channel->handle;
    const BYTE requestClass = job->copy[NB_CLASS];
    if (requestClass != 0x22 && requestClass != 0x28)
    {
        FreeJob(job);
        Refuse(NN_BAD_CLASS);
        return -1;
    }
    job->request = TakeRequest();
    if (job->request == nullptr)
    {
        FreeJob(job);
        Refuse(NN_NO_MEMORY);
        return -1;
    }
    if (job->copy[4] != 0x50 || job->copy[7] != 2)
    {
        FreeJob(job);
        Refuse(NN_FAILED);
        return -1;
    }
    // Set before the request starts, because the completions compare their job with it.
    g_channel->job = job;
    if (requestClass == 0x22)
    {
        job->state = 3;
        // Both marks precede the call, since ManagementRequest can finish the job before it
        // returns.
        g_channel->outstanding = 1;
        g_channel->in_progress = 1;
        ManagementRequest(job);
        return 0;
    }
    DRX_REQUEST* request = job->request;
    const BYTE service = job->copy[NB_SERVICE];
    if (service != 0x30 && service != 0x31)
    {
        g_channel->job = nullptr;
        FreeJob(job);
        Refuse(NN_BAD_SERVICE);
        return -1;
    }
    if (!FillStationRequest(request, job))
    {
        g_channel->job = nullptr;
        FreeJob(job);
        Refuse(NN_FAILED);
        return -1;
    }
    request->completion = &JobCompletion;
    // Without this mark a fatal error inside drx_request would close the channel and free the job
    // that is still used below.
    g_channel->busy = true;
    const WORD answer = drx_request(request);
    g_channel->busy = false;
    if (g_channel->fatal)
    {
        ULONG error = 0;
        SCP_close(g_channel->handle, &error);
        // The channel is gone, so the error goes where ChannelError looks without one.
        g_lastError = NN_RESULT | NN_FAILED;
        return -1;
    }
    if (answer != DRX_OK)
    {
        g_channel->job = nullptr;
        FreeJob(job);
        Refuse(NN_FAILED);
        return -1;
    }
    // A confirmation on another thread waits for the global mutex that QnL4ScpSend holds, so these
    // marks are in place before JobCompletion checks them.
    job->state = 3;
    g_channel->outstanding = 1;
    g_channel->in_progress = 1;
    return 0;
}

// Hands the finished block back and ends the job, which lets the next SCP_send in.
LONG SCP_receive(LONG, ULONG* count, ULONG room, BYTE* buffer)
{
    *count = 0;
    if (g_globalFailure || g_channel == nullptr || g_channel->state == 99 || g_channel->outstanding == 0)
    {
        Refuse(NN_FAILED);
        return -1;
    }
    SCP_JOB* job = g_channel->job;
    if (job == nullptr || job->copy == nullptr || job->request == nullptr)
    {
        Refuse(NN_FAILED);
        return -1;
    }
    // Unlike the refusals around it, this leaves the channel state alone, so the caller can ask
    // again later.
    if (job->state != 4 && job->state != 99)
    {
        // Still in progress: the caller waits for the await request first.
        g_lastError = NN_RESULT | NN_FAILED;
        return -1;
    }
    if (room < job->length)
    {
        Refuse(NN_SHORT_BUFFER);
        return -1;
    }
    // By now room holds the received length, set by CheckDiagnosis, or 0 after a naming sequence:
    // a diagnosis of 20 bytes gives 20.
    if (job->copy[NB_CLASS] == 0x28)
        l2::Put16(job->copy, NB_LENGTH, job->request->room);
    std::memcpy(buffer, job->copy, job->length);
    *count = job->length;
    g_channel->job = nullptr;
    FreeJob(job);
    g_channel->outstanding = 0;
    return 0;
}
} // namespace nodenamek
