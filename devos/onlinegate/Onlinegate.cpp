// Onlinegate over the driver harness: a table of handles, each one open file of the
// transport driver with at most one await request outstanding.
#include <Onlinegate/Onlinegate.h>

#include <kernel/IoManager.h>
#include <kernel/KeClock.h>

#include <array>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

namespace
{
constexpr int kMaxHandles = 127;

struct Handle
{
    std::mutex lock; // one call at a time per handle; a receive lets go while it waits
    FILE_OBJECT* file = nullptr;
    KhOverlapped await;
    bool awaiting = false;
};

std::mutex g_tableLock;
std::array<std::shared_ptr<Handle>, kMaxHandles> g_handles;
thread_local LONG t_errno = 0;

LONG Fail(LONG error)
{
    t_errno = error;
    return -1;
}

LONG DriverError(ULONG result)
{
    return static_cast<LONG>(result & 0xFFFFu);
}

ULONG ReadResult(const BYTE* buffer)
{
    return static_cast<ULONG>(buffer[0]) | static_cast<ULONG>(buffer[1]) << 8 | static_cast<ULONG>(buffer[2]) << 16 |
           static_cast<ULONG>(buffer[3]) << 24;
}

std::shared_ptr<Handle> Find(LONG handle)
{
    std::lock_guard<std::mutex> hold(g_tableLock);
    if (handle < 0 || handle >= kMaxHandles)
        return nullptr;
    return g_handles[static_cast<size_t>(handle)];
}

// The transport driver's device: the enabled interface whose unit is the transport's.
bool FindTransport(std::u16string* link)
{
    for (const std::u16string& candidate : IoGetDeviceInterfaces(kTransportInterfaceClass))
    {
        std::u16string unit;
        if (NT_SUCCESS(KhQueryDeviceInterfaceValue(candidate, "Unit", &unit)) && unit == kTransportUnit)
        {
            *link = candidate;
            return true;
        }
    }
    return false;
}

void CloseFile(Handle& handle)
{
    if (handle.awaiting)
    {
        KhCancelOverlapped(&handle.await);
        handle.awaiting = false;
    }
    KhCloseFile(handle.file);
    handle.file = nullptr;
}
} // namespace

LONG SCP_open(const char* logicalDevice)
{
    if (logicalDevice == nullptr || *logicalDevice == 0 || std::strlen(logicalDevice) > 128)
        return Fail(SCP_ERR_PARAM);
    std::u16string link;
    if (!FindTransport(&link))
        return Fail(SCP_ERR_NO_DRIVER);
    auto handle = std::make_shared<Handle>();
    if (!NT_SUCCESS(KhOpenDeviceInterface(link, UserMode, &handle->file)))
        return Fail(SCP_ERR_NO_DRIVER);
    // The name goes as UTF-16 without terminator; names of logical devices are ASCII.
    std::vector<BYTE> name;
    for (const char* c = logicalDevice; *c != 0; ++c)
    {
        name.push_back(static_cast<BYTE>(*c));
        name.push_back(0);
    }
    BYTE result[4] = {};
    ULONG returned = 0;
    const NTSTATUS status = KhDeviceIoControl(handle->file, SCP_OPEN, name.data(), static_cast<ULONG>(name.size()),
                                              result, sizeof(result), &returned);
    if (!NT_SUCCESS(status) || returned < 4 || ReadResult(result) != 0)
    {
        const LONG error = !NT_SUCCESS(status) || returned < 4 ? SCP_ERR_REQUEST : DriverError(ReadResult(result));
        CloseFile(*handle);
        return Fail(error);
    }
    std::lock_guard<std::mutex> hold(g_tableLock);
    for (int i = 0; i < kMaxHandles; ++i)
    {
        if (g_handles[static_cast<size_t>(i)] == nullptr)
        {
            g_handles[static_cast<size_t>(i)] = handle;
            return i;
        }
    }
    CloseFile(*handle);
    return Fail(SCP_ERR_TOO_MANY);
}

LONG SCP_send(LONG handleNumber, WORD length, const BYTE* block)
{
    const std::shared_ptr<Handle> handle = Find(handleNumber);
    if (handle == nullptr)
        return Fail(SCP_ERR_HANDLE);
    if (block == nullptr || length < 4)
        return Fail(SCP_ERR_PARAM);
    std::lock_guard<std::mutex> hold(handle->lock);
    if (handle->file == nullptr)
        return Fail(SCP_ERR_HANDLE);
    BYTE result[4] = {};
    ULONG returned = 0;
    const NTSTATUS status = KhDeviceIoControl(handle->file, SCP_SEND, block, length, result, sizeof(result), &returned);
    if (!NT_SUCCESS(status) || returned < 4)
        return Fail(SCP_ERR_REQUEST);
    if (ReadResult(result) != 0)
        return Fail(DriverError(ReadResult(result)));
    return 0;
}

LONG SCP_receive(LONG handleNumber, LONG timeout, WORD* received, WORD size, BYTE* buffer)
{
    const std::shared_ptr<Handle> handle = Find(handleNumber);
    if (handle == nullptr)
        return Fail(SCP_ERR_HANDLE);
    if (received == nullptr || buffer == nullptr || size < 4)
        return Fail(SCP_ERR_PARAM);
    const LONGLONG deadline = KhNow() + static_cast<LONGLONG>(timeout) * 10000;
    std::unique_lock<std::mutex> hold(handle->lock);
    for (;;)
    {
        if (handle->file == nullptr)
            return Fail(SCP_ERR_HANDLE);
        // One notice per completed block: the await request stays outstanding between
        // calls, so a notice that arrives after a timeout is not lost.
        bool notice = false;
        if (!handle->awaiting)
        {
            const NTSTATUS status =
                KhDeviceIoControl(handle->file, SCP_AWAIT_VARNE_MSG, nullptr, 0, nullptr, 0, nullptr, &handle->await);
            if (status != STATUS_PENDING && !NT_SUCCESS(status))
                return Fail(SCP_ERR_REQUEST);
            handle->awaiting = status == STATUS_PENDING;
            notice = !handle->awaiting;
        }
        if (!notice)
        {
            LARGE_INTEGER poll;
            poll.QuadPart = 0;
            const NTSTATUS status = KhWaitOverlapped(&handle->await, &poll, nullptr);
            if (status != STATUS_TIMEOUT)
            {
                handle->awaiting = false;
                if (!NT_SUCCESS(status))
                    return Fail(SCP_ERR_REQUEST);
                notice = true;
            }
        }
        if (notice)
            break;
        const LONGLONG now = KhNow();
        if (timeout == 0 || (timeout > 0 && now >= deadline))
            return Fail(SCP_ERR_NO_MESSAGE);
        // Wait for the notice without the handle, so that sends and a close go on meanwhile;
        // a close cancels the await, which ends this wait too.
        hold.unlock();
        LARGE_INTEGER remaining;
        remaining.QuadPart = now - deadline;
        KeWaitForSingleObject(&handle->await.done, UserRequest, UserMode, FALSE, timeout < 0 ? nullptr : &remaining);
        hold.lock();
    }
    // The block comes back into a buffer of its own, so that the caller's buffer keeps what
    // it held unless a block arrives.
    std::vector<BYTE> answer(size, 0);
    ULONG returned = 0;
    const BYTE input[4] = {};
    const NTSTATUS status =
        KhDeviceIoControl(handle->file, SCP_RECEIVE, input, sizeof(input), answer.data(), size, &returned);
    if (!NT_SUCCESS(status))
        return Fail(SCP_ERR_REQUEST);
    if (returned == 4 && ReadResult(answer.data()) >= 0x80000000u)
        return Fail(DriverError(ReadResult(answer.data())));
    if (returned == 0)
        return Fail(SCP_ERR_NO_MESSAGE);
    std::memcpy(buffer, answer.data(), returned);
    *received = static_cast<WORD>(returned);
    return 0;
}

LONG SCP_close(LONG handleNumber)
{
    std::shared_ptr<Handle> handle;
    {
        std::lock_guard<std::mutex> hold(g_tableLock);
        if (handleNumber < 0 || handleNumber >= kMaxHandles || g_handles[static_cast<size_t>(handleNumber)] == nullptr)
            return Fail(SCP_ERR_HANDLE);
        handle.swap(g_handles[static_cast<size_t>(handleNumber)]);
    }
    std::lock_guard<std::mutex> hold(handle->lock);
    CloseFile(*handle);
    return 0;
}

LONG SCP_get_errno()
{
    return t_errno;
}
