// Fuzz target: the link-layer request blocks that two users of soft devices on the softbus
// hand the softbus driver (SAP activation, receive buffers, sends, reads of SAPs and the live
// list, and anything else a block may say), and the data in their buffers. The input is a
// script of records: the first byte's bit 0 picks the user, bit 1 whether the block's buffer
// field is set to a buffer of the user (filled from the record), and the block's 32 bytes
// follow. Nothing may crash or reach outside a block or buffer, and once both users have
// closed, every block, buffer and held request is given back.
#include <sbusk/SbusShell.h>
#include <sbusk/SbusSoftDevice.h>

#include <kernel/KeRegistry.h>
#include <kernel/KeSync.h>
#include <kernel/LowMemoryArena.h>

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{

constexpr char kSoftServices[] = "\\REGISTRY\\Machine\\System\\CurrentControlSet\\Services\\";
constexpr char kSoftbusInterfaceClass[] = "{AD9EA049-4E1B-4BBE-B595-9085321502D6}";

size_t g_arenaAtRest = 0;
bool g_ready = false;

struct SentRequest
{
    KEVENT done;
    IO_STATUS_BLOCK status{};
    NTSTATUS sent = STATUS_PENDING;
    ULONG words[4] = {};
};

// A kernel-mode user of a soft device, as the transport drivers open one.
class LinkUser
{
public:
    bool Open(const char16_t* logicalDevice)
    {
        std::u16string link;
        for (const std::u16string& candidate : IoGetDeviceInterfaces(kSoftbusInterfaceClass))
            link = candidate;
        if (!NT_SUCCESS(KhOpenDeviceInterface(link, KernelMode, &m_file)))
            return false;
        const size_t length = std::char_traits<char16_t>::length(logicalDevice);
        auto* name = static_cast<char16_t*>(LowMemoryArena::Allocate((length + 1) * 2));
        std::memcpy(name, logicalDevice, length * 2);
        name[length] = 0;
        ULONG words[2] = {LowMemoryArena::Address32(name), 0};
        const NTSTATUS status = Control(0x88012080, words, 8);
        LowMemoryArena::Free(name);
        m_handle = NT_SUCCESS(status) ? words[1] : 0xFFFFFFFFu;
        return (m_handle & 0x80000000u) == 0;
    }
    void Close()
    {
        if (m_file == nullptr)
            return;
        if ((m_handle & 0x80000000u) == 0)
        {
            ULONG words[2] = {m_handle, 0};
            Control(0x88012084, words, 8);
        }
        KhCloseFile(m_file);
        m_file = nullptr;
        // The close gives every request back, but one that the softbus's completion pump has
        // taken up already may complete just after it (while the soft device stays open for
        // another user): its status block and event are the sender's until then.
        for (const auto& request : m_sent)
        {
            LARGE_INTEGER limit;
            limit.QuadPart = RelativeMilliseconds(10000); // one that never comes back is a fault
            if (request->sent == STATUS_PENDING &&
                KeWaitForSingleObject(&request->done, Executive, KernelMode, FALSE, &limit) != STATUS_SUCCESS)
                std::abort();
        }
        m_sent.clear();
    }
    NTSTATUS Control(ULONG code, ULONG* words, ULONG length)
    {
        KEVENT done;
        KeInitializeEvent(&done, NotificationEvent, FALSE);
        IO_STATUS_BLOCK status;
        IRP* irp = IoBuildDeviceIoControlRequest(code, m_file->DeviceObject, words, length, words, length, FALSE, &done,
                                                 &status);
        IoGetNextIrpStackLocation(irp)->FileObject = m_file;
        if (IoCallDriver(m_file->DeviceObject, irp) == STATUS_PENDING)
            KeWaitForSingleObject(&done, Executive, KernelMode, FALSE, nullptr);
        return status.Status;
    }
    BYTE* Block(ULONG code, size_t size)
    {
        auto* variable = static_cast<ULONG*>(LowMemoryArena::Allocate(4));
        *variable = 0;
        ULONG words[4] = {m_handle, LowMemoryArena::Address32(variable), static_cast<ULONG>(size), 0};
        Control(code, words, code == 0x88012088 ? 16 : 12);
        auto* block = static_cast<BYTE*>(LowMemoryArena::Pointer(*variable, size));
        LowMemoryArena::Free(variable);
        return block;
    }
    // Hands a block over; a held request stays until it is answered or the user closes.
    void Send(BYTE* apb)
    {
        auto request = std::make_unique<SentRequest>();
        KeInitializeEvent(&request->done, NotificationEvent, FALSE);
        request->words[0] = m_handle;
        request->words[1] = LowMemoryArena::Address32(apb);
        IRP* irp = IoBuildDeviceIoControlRequest(0x88012098, m_file->DeviceObject, request->words, 16, request->words,
                                                 16, FALSE, &request->done, &request->status);
        IoGetNextIrpStackLocation(irp)->FileObject = m_file;
        request->sent = IoCallDriver(m_file->DeviceObject, irp);
        m_sent.push_back(std::move(request));
    }

private:
    FILE_OBJECT* m_file = nullptr;
    ULONG m_handle = 0xFFFFFFFFu;
    std::vector<std::unique_ptr<SentRequest>> m_sent;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const std::filesystem::path registry =
        std::filesystem::temp_directory_path() / ("softbus-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(registry);
    ::setenv("ZEL_REGISTRY_DIR", registry.c_str(), 1);
    std::atexit(
        []
        {
            std::error_code error;
            std::filesystem::remove_all(
                std::filesystem::temp_directory_path() / ("softbus-fuzz-" + std::to_string(::getpid())), error);
        });
    const struct
    {
        const char* service;
        ULONG station;
        const char* device;
    } devices[] = {{"sbus#01", 2, "A"}, {"sbus#02", 5, "B"}};
    for (const auto& d : devices)
    {
        KhRegSetDword(std::string(kSoftServices) + d.service, "vmdid", d.station);
        KhRegSetString(std::string(kLogDevicesPath) + "\\" + d.device, "Unit",
                       std::u16string(d.service, d.service + std::strlen(d.service)));
    }
    DRIVER_OBJECT* driver = KhLoadDriver(u"sbusk", &SbuskDriverEntry);
    DEVICE_OBJECT* pdo = nullptr;
    if (driver == nullptr || KhAddAndStartDevice(driver, &pdo) != STATUS_SUCCESS)
        std::abort();
    // Users of another program keep both soft devices open, so that each input's users open
    // and close channels of started stations (the first user's open and the last one's close
    // start a station and stop it again, which cost many times the rest of an input). What
    // the held opens leave is the state at rest.
    static LinkUser heldA;
    static LinkUser heldB;
    if (!heldA.Open(u"A") || !heldB.Open(u"B"))
        std::abort();
    std::atexit(
        []
        {
            heldA.Close();
            heldB.Close();
        });
    g_arenaAtRest = LowMemoryArena::LiveBlocks();
    g_ready = true;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (!g_ready)
        LLVMFuzzerInitialize(nullptr, nullptr);
    {
        LinkUser users[2];
        if (!users[0].Open(u"A") || !users[1].Open(u"B"))
            std::abort();
        std::size_t at = 0;
        for (int records = 0; at < size && records < 32; ++records)
        {
            const BYTE kind = data[at++];
            LinkUser& user = users[kind & 1];
            BYTE* apb = user.Block(0x88012090, 32);
            if (apb == nullptr)
                break;
            const std::size_t n = std::min<std::size_t>(32, size - at);
            std::memcpy(apb, data + at, n);
            at += n;
            if ((kind & 2) != 0)
            {
                BYTE* buffer = user.Block(0x88012088, 256);
                if (buffer != nullptr)
                {
                    const std::size_t fill = std::min<std::size_t>(apb[18], size - at);
                    std::memcpy(buffer, data + at, fill);
                    at += fill;
                    const ULONG address = LowMemoryArena::Address32(buffer);
                    std::memcpy(apb + 14, &address, 4);
                }
            }
            user.Send(apb);
        }
        users[0].Close();
        users[1].Close();
    }
    if (LowMemoryArena::LiveBlocks() != g_arenaAtRest)
        std::abort();
    return 0;
}
