// The cable driver's link-layer device: device interface, link-layer device controls and the
// mapping of frame jobs onto the token protocol, with a callback thread that hands the
// confirmations back by completing the held requests.
#include <ptplain/PtL2Frame.h>

#include <ptplain/PtConfig.h>
#include <ptplain/PtProtocol.h>

#include <kernel/ExPool.h>
#include <kernel/KeRegistry.h>
#include <kernel/LowMemoryArena.h>
#include <l2shell/L2Apb.h>
#include <l2shell/L2Device.h>

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <new>
#include <set>
#include <thread>
#include <utility>
#include <vector>

namespace ptplain
{
namespace
{
constexpr ULONG IOCTL_L2_OPEN = 0x88012080;
constexpr ULONG IOCTL_L2_CLOSE = 0x88012084;
constexpr ULONG IOCTL_L2_ALLOC_BUFFER = 0x88012088;
constexpr ULONG PT_L2_BAD_SIZE = 0x8000031D;
constexpr ULONG kLargestBuffer = 256;
// The data buffer pools: size and count, largest first.
constexpr std::pair<ULONG, ULONG> kBufferPools[] = {{256, 256}, {32, 107}, {16, 107}, {8, 107}};
constexpr ULONG IOCTL_L2_FREE_BUFFER = 0x8801208C;
constexpr ULONG IOCTL_L2_ALLOC_APB = 0x88012090;
constexpr ULONG IOCTL_L2_FREE_APB = 0x88012094;
constexpr ULONG IOCTL_L2_REQUEST = 0x88012098;
constexpr BYTE kNoAnswer = 0x9F;
// A job the protocol cannot take yet (the token is busy) is tried again for this long.
constexpr auto kStartPatience = std::chrono::seconds(2);

ULONG ReadWord(const BYTE* p, ULONG at)
{
    return l2::Get32(p, at);
}

struct HeldJob
{
    IRP* irp = nullptr;
    BYTE* apb = nullptr;
    std::chrono::steady_clock::time_point since;
    bool started = false;
};

class CableDevice final : public IPtConfirm
{
public:
    explicit CableDevice(bool multiMaster = false) : m_multi(multiMaster), m_protocol(m_line, *this)
    {
        m_line.SetSink(&m_protocol);
    }
    ~CableDevice() override { Shutdown(); }

    ULONG Qnl2_Open(const std::u16string& logicalDevice);
    ULONG Close();
    ULONG Qnl2_AllocApb(ULONG place);
    // Data buffers from the device's pools: the smallest size that holds the request.
    ULONG Qnl2_AllocBuffer(ULONG place, ULONG size);
    ULONG Qnl2_FreeBuffer(ULONG address);
    ULONG Qnl2_FreeApb(ULONG address);
    // Serves a request block: true when it was answered at once.
    bool Request(BYTE* apb, IRP* irp, ULONG word);
    void Shutdown();
    // The callback thread ends; it is started again by the next open.
    void stop_driver_threads();

    void SendConfirmed(BYTE result, const std::vector<BYTE>& data) override;
    void StatusConfirmed(BYTE station, BYTE result) override;

    DEVICE_OBJECT* self = nullptr;
    DEVICE_OBJECT* lower = nullptr;
    std::u16string link;

private:
    void CallbackThread();
    bool AllocatePools();
    void FreePools();
    // Management blocks: 1 answered at once, 0 held, 3 not served here.
    int fma_request(BYTE* apb, IRP* irp, ULONG word);
    // The first waiting indication of the kind comes back with opcode 17 through the
    // callback queue; the withdrawing block's result is 0, or 7 when none was waiting.
    void withdraw_indication(BYTE* apb, int kind);
    // Wakes the callback thread: a confirmed block is queued.
    void signal_cb_thread() { m_wake.notify_all(); }
    bool StartJob(BYTE* apb);
    ULONG StartLine(const std::u16string& logicalDevice);
    void Confirm(BYTE result, const std::vector<BYTE>& data);
    // FDL services of the device: 1 answered at once, 0 pending.
    int fdl_request(BYTE* apb, IRP* irp);
    // The station list: a scan with an array starts it, without one it takes the answer of
    // the last probe; both go on to the next address or end the scan.
    void station_list_step(const std::array<BYTE, 127>* start, BYTE result);
    void complete_station_list(BYTE result, bool withList);
    // Called with this device's lock held: the next address to probe, or the end.
    void station_list_next();

    bool m_multi = false;
    CableStatus m_status;
    CableConfig m_config;
    // The station-list scan.
    bool m_scanRunning = false;
    std::array<BYTE, 127> m_scanList{};
    int m_scanIndex = 0;
    bool m_scanProbeDue = false;
    bool m_scanProbing = false;
    std::deque<std::pair<IRP*, BYTE*>> m_scanWaiters;
    PtSerialLine m_line;
    PtProtocol m_protocol;
    std::mutex m_lock;
    std::condition_variable m_wake;
    int m_channels = 0;
    bool m_opening = false;
    std::set<BYTE*> m_blocks;
    // The buffer pools, made when the protocol starts and freed when the device stops:
    // one low-memory area cut into the buffers of each size.
    BYTE* m_poolArea = nullptr;
    std::vector<std::pair<ULONG, std::vector<BYTE*>>> m_freeBuffers; // size, free buffers
    std::set<BYTE*> m_lentBuffers;
    std::unique_ptr<HeldJob> m_job;            // the one frame job with the protocol
    std::deque<std::pair<IRP*, BYTE*>> m_done; // confirmed, to be completed
    // Indication blocks waiting for a live list (kind 1) and for MAC events (kind 0), and the
    // marks of their withdrawal.
    struct Indication
    {
        IRP* irp = nullptr;
        BYTE* apb = nullptr;
        ULONG word = 0; // the request word: the block's layout
    };
    std::deque<Indication> m_indications[2];
    bool m_withdrawn[2] = {false, false};
    bool m_stop = false;
    std::thread m_thread;
};

std::atomic<int> g_frameJobs{0};
std::atomic<ULONG> g_timerScale{1};
// How long an open of the multi-master build waits for the station to join the ring: the
// start timer's default for the baud rate.
std::chrono::seconds JoinPatience(BYTE baudIndex)
{
    switch (baudIndex)
    {
    case 0:
        return std::chrono::seconds(320);
    case 1:
        return std::chrono::seconds(160);
    case 2:
        return std::chrono::seconds(40);
    default:
        return std::chrono::seconds(20);
    }
}

// A further channel is refused when the configuration in the registry differs from the one
// in use (which stays in use).
bool config_changed(const CableConfig& running, const CableConfig& wanted)
{
    if (wanted.soft_entry == 3) // get_config_go
        return wanted.ts_adr != running.ts_adr || running.soft_entry != 3;
    if (wanted.soft_entry == 2) // get_config
        return running.soft_entry != 2 && running.soft_entry != 3;
    return !(wanted == running) || BusParameterBlock(wanted) != BusParameterBlock(running);
}

ULONG CableDevice::Qnl2_Open(const std::u16string& logicalDevice)
{
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (m_opening)
            return PT_L2_NO_CHANNEL;
        if (m_channels >= 2)
            return PT_L2_NO_BLOCK; // no channel record left
        if (m_channels > 0)
        {
            std::string name;
            for (char16_t c : logicalDevice)
                name.push_back(static_cast<char>(c));
            CableConfig wanted;
            if (read_device_config(name, &wanted) != 0)
                return 0x800000CB;
            if (config_changed(m_config, wanted))
                return PT_L2_NO_CHANNEL;
            ++m_channels;
            return 0;
        }
        m_opening = true;
    }
    // The line and the protocol start without this device's lock: the protocol's
    // confirmations take that lock while they hold the protocol's own.
    const ULONG result = StartLine(logicalDevice);
    std::lock_guard<std::mutex> hold(m_lock);
    m_opening = false;
    if (result != 0)
        return result;
    m_stop = false;
    m_thread = std::thread([this] { CallbackThread(); });
    ++m_channels;
    return 0;
}

ULONG CableDevice::StartLine(const std::u16string& logicalDevice)
{
    std::string key = std::string(kLogDevicesPath) + "\\";
    for (char16_t c : logicalDevice)
        key.push_back(static_cast<char>(c));
    if (!KhRegKeyExists(key))
        return 0x800000CB;
    std::string name;
    for (char16_t c : logicalDevice)
        name.push_back(static_cast<char>(c));
    CableConfig config;
    if (read_device_config(name, &config) != 0)
        return 0x800000CB;
    // The multi-master build runs at 9600 or 19200 bit/s only.
    if (m_multi && config.baudrate > 1)
        return 0x800000CB;
    m_config = config;
    PtSettings settings;
    settings.baudrate = config.baudrate;
    settings.tslot = config.tslot;
    settings.ts_adr = static_cast<BYTE>(config.ts_adr);
    settings.highest_adr = static_cast<BYTE>(config.highest_adr);
    settings.retries = config.retries;
    settings.tgap = static_cast<BYTE>(config.tgap);
    settings.multiMaster = m_multi;
    settings.timerScale = g_timerScale;
    m_status.opening = true;
    m_status.state = 2;
    m_status.errorStatus = 0;
    if (!AllocatePools())
    {
        m_status.state = 0;
        m_status.opening = false;
        return PT_L2_NO_BLOCK;
    }
    if (m_line.CommInit(static_cast<BYTE>(config.ComPort), config.RtsPatch != 0) != 0 ||
        m_line.CommOpen(static_cast<BYTE>(config.Parity), settings.baudrate, config.dataBits,
                        config.stopBits) != 0 ||
        !m_protocol.ProtocolStartup(settings))
    {
        m_line.CommExit();
        FreePools();
        set_error_status(m_status, PT_L2_LINE_FAILED, 10);
        m_status.state = 0; // no channel is open
        m_status.opening = false;
        return PT_L2_LINE_FAILED;
    }
    if (m_multi && config.act_station)
    {
        // The opening user waits until the station has joined the ring, at most for the
        // start timer.
        m_status.state = 3;
        const auto until = std::chrono::steady_clock::now() +
                           JoinPatience(settings.baudrate) * g_timerScale.load();
        while (!m_protocol.Joined() && m_protocol.CurrentState() != MS_OFFLINE &&
               std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (!m_protocol.Joined())
        {
            start_timeout(m_status,
                          [this]
                          {
                              FreePools();
                              m_protocol.ProtocolHalt();
                              m_line.CommExit();
                          });
            const ULONG error = m_status.errorStatus;
            m_status.state = 0; // no channel is open
            m_status.opening = false;
            return error;
        }
    }
    set_error_status(m_status, 0, 1);
    m_status.opening = false;
    return 0;
}

ULONG CableDevice::Close()
{
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (m_channels == 0)
            return PT_L2_NO_CHANNEL;
        if (--m_channels > 0)
            return 0; // the device runs on for the other channel
    }
    Shutdown();
    return 0;
}

void CableDevice::stop_driver_threads()
{
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void CableDevice::Shutdown()
{
    stop_driver_threads();
    m_status.state = 0;
    m_protocol.ProtocolHalt();
    m_line.CommExit();
    // Blocks still held go back to their user without confirmation.
    std::unique_ptr<HeldJob> job;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        job = std::move(m_job);
        for (auto& [irp, apb] : m_done)
        {
            l2::Put32(static_cast<BYTE*>(irp->AssociatedIrp.SystemBuffer), 12, 0);
            irp->IoStatus.Status = STATUS_SUCCESS;
            irp->IoStatus.Information = 16;
            IoCompleteRequest(irp, IO_NO_INCREMENT);
        }
        m_done.clear();
        // Station-list requests still waiting go back without confirmation.
        for (auto& [irp, apb] : m_scanWaiters)
        {
            l2::Put32(static_cast<BYTE*>(irp->AssociatedIrp.SystemBuffer), 12, PT_L2_RETURNED);
            irp->IoStatus.Status = STATUS_SUCCESS;
            irp->IoStatus.Information = 16;
            IoCompleteRequest(irp, IO_NO_INCREMENT);
        }
        m_scanWaiters.clear();
        m_scanRunning = m_scanProbeDue = m_scanProbing = false;
        for (auto& list : m_indications)
        {
            for (const Indication& held : list)
            {
                l2::export_layout(held.apb, held.word, false);
                l2::Put32(static_cast<BYTE*>(held.irp->AssociatedIrp.SystemBuffer), 12,
                          PT_L2_RETURNED);
                held.irp->IoStatus.Status = STATUS_SUCCESS;
                held.irp->IoStatus.Information = 16;
                IoCompleteRequest(held.irp, IO_NO_INCREMENT);
            }
            list.clear();
        }
        m_withdrawn[0] = m_withdrawn[1] = false;
    }
    if (job != nullptr)
    {
        l2::Put32(static_cast<BYTE*>(job->irp->AssociatedIrp.SystemBuffer), 12, PT_L2_RETURNED);
        job->irp->IoStatus.Status = STATUS_SUCCESS;
        job->irp->IoStatus.Information = 16;
        IoCompleteRequest(job->irp, IO_NO_INCREMENT);
    }
    FreePools();
    std::lock_guard<std::mutex> hold(m_lock);
    for (BYTE* block : m_blocks)
        LowMemoryArena::Free(block);
    m_blocks.clear();
}

int CableDevice::fma_request(BYTE* apb, IRP* irp, ULONG word)
{
    switch (apb[l2::APB_SVC])
    {
    case l2::L2_LAS_TRIGGER_PROVIDE:
    case l2::L2_LAS_PROVIDE:
    case l2::L2_EVENT_PROVIDE:
    {
        // The block waits as the device's live-list or MAC-event indication.
        std::lock_guard<std::mutex> hold(m_lock);
        if (m_channels == 0)
        {
            apb[l2::APB_OPCODE] = l2::L2_FMA_CONFIRM;
            apb[l2::APB_ST] = 11;
            return 1;
        }
        const int kind = apb[l2::APB_SVC] == l2::L2_EVENT_PROVIDE ? 0 : 1;
        IoMarkIrpPending(irp);
        m_indications[kind].push_back(Indication{irp, apb, word});
        m_withdrawn[kind] = false;
        return 0;
    }
    case l2::L2_LAS_DEACTIVATE:
    case 38:
        withdraw_indication(apb, 1);
        return 1;
    case l2::L2_EVENT_WITHDRAW:
        withdraw_indication(apb, 0);
        return 1;
    case 24:
        apb[l2::APB_OPCODE] = l2::L2_FMA_CONFIRM;
        apb[l2::APB_ST] = 11;
        return 1;
    default:
        return 3;
    }
}

void CableDevice::withdraw_indication(BYTE* apb, int kind)
{
    std::lock_guard<std::mutex> hold(m_lock);
    apb[l2::APB_OPCODE] = l2::L2_FMA_CONFIRM;
    m_withdrawn[kind] = true;
    if (m_indications[kind].empty())
    {
        apb[l2::APB_ST] = 7;
        return;
    }
    const Indication held = m_indications[kind].front();
    m_indications[kind].pop_front();
    held.apb[l2::APB_OPCODE] = l2::L2_FMA_INDICATION;
    l2::export_layout(held.apb, held.word, false);
    m_done.emplace_back(held.irp, held.apb);
    signal_cb_thread();
    apb[l2::APB_ST] = 0;
}

bool CableDevice::AllocatePools()
{
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_poolArea != nullptr)
        return true;
    ULONG total = 0;
    for (const auto& [size, count] : kBufferPools)
        total += size * count;
    m_poolArea = static_cast<BYTE*>(LowMemoryArena::Allocate(total));
    if (m_poolArea == nullptr)
        return false;
    std::fill(m_poolArea, m_poolArea + total, 0);
    BYTE* next = m_poolArea;
    m_freeBuffers.clear();
    // Smallest size first, so that a request takes the smallest buffer that holds it.
    for (auto it = std::rbegin(kBufferPools); it != std::rend(kBufferPools); ++it)
    {
        std::vector<BYTE*> buffers;
        for (ULONG i = 0; i < it->second; ++i, next += it->first)
            buffers.push_back(next);
        m_freeBuffers.emplace_back(it->first, std::move(buffers));
    }
    return true;
}

void CableDevice::FreePools()
{
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_poolArea != nullptr)
        LowMemoryArena::Free(m_poolArea);
    m_poolArea = nullptr;
    m_freeBuffers.clear();
    m_lentBuffers.clear();
}

ULONG CableDevice::Qnl2_AllocBuffer(ULONG place, ULONG size)
{
    auto* target = static_cast<BYTE*>(LowMemoryArena::Pointer(place, 4));
    if (target == nullptr)
        return PT_L2_BAD_BLOCK;
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_channels == 0 || m_poolArea == nullptr)
        return PT_L2_NO_CHANNEL;
    if (size == 0 || size > kLargestBuffer)
        return PT_L2_BAD_SIZE;
    for (auto& [bufferSize, buffers] : m_freeBuffers)
    {
        if (bufferSize < size || buffers.empty())
            continue;
        BYTE* buffer = buffers.back();
        buffers.pop_back();
        m_lentBuffers.insert(buffer);
        l2::Put32(target, 0, LowMemoryArena::Address32(buffer));
        return 0;
    }
    l2::Put32(target, 0, 0);
    return PT_L2_NO_BLOCK;
}

ULONG CableDevice::Qnl2_FreeBuffer(ULONG address)
{
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_channels == 0 || m_poolArea == nullptr)
        return PT_L2_NO_CHANNEL;
    auto* buffer = static_cast<BYTE*>(LowMemoryArena::Pointer(address, 1));
    if (buffer == nullptr || m_lentBuffers.erase(buffer) == 0)
        return PT_L2_BAD_BLOCK;
    // The buffer's size follows from its place in the area (largest sizes first).
    std::ptrdiff_t offset = buffer - m_poolArea;
    for (const auto& [size, count] : kBufferPools)
    {
        const auto span = static_cast<std::ptrdiff_t>(size * count);
        if (offset < span)
        {
            for (auto& [bufferSize, buffers] : m_freeBuffers)
            {
                if (bufferSize == size)
                    buffers.push_back(buffer);
            }
            break;
        }
        offset -= span;
    }
    return 0;
}

ULONG CableDevice::Qnl2_AllocApb(ULONG place)
{
    auto* target = static_cast<BYTE*>(LowMemoryArena::Pointer(place, 4));
    if (target == nullptr)
        return PT_L2_BAD_BLOCK;
    auto* block = static_cast<BYTE*>(LowMemoryArena::Allocate(l2::APB_SIZE));
    if (block == nullptr)
    {
        l2::Put32(target, 0, 0);
        return PT_L2_NO_BLOCK;
    }
    std::lock_guard<std::mutex> hold(m_lock);
    m_blocks.insert(block);
    l2::Put32(target, 0, LowMemoryArena::Address32(block));
    return 0;
}

ULONG CableDevice::Qnl2_FreeApb(ULONG address)
{
    auto* block = static_cast<BYTE*>(LowMemoryArena::Pointer(address, l2::APB_SIZE));
    std::lock_guard<std::mutex> hold(m_lock);
    if (block == nullptr || m_blocks.erase(block) == 0)
        return PT_L2_BAD_BLOCK;
    LowMemoryArena::Free(block);
    return 0;
}

int CableDevice::fdl_request(BYTE* apb, IRP* irp)
{
    const BYTE service = apb[l2::APB_FDL_SVC];
    const BYTE room = apb[l2::APB_FDL_LEN];
    std::unique_lock<std::mutex> hold(m_lock);
    const bool running = m_channels > 0;
    switch (service)
    {
    case l2::L2_FDL_READ_BUSPAR:
    {
        apb[l2::APB_OPCODE] = l2::L2_FDL_CONFIRM;
        auto* area = static_cast<BYTE*>(
            LowMemoryArena::Pointer(l2::Get32(apb, l2::APB_FDL_BUF), PT_BUS_PARAMETER_BLOCK));
        if (!running)
            apb[l2::APB_FDL_ST] = 18;
        else if (room < PT_BUS_PARAMETER_BLOCK || area == nullptr)
            apb[l2::APB_FDL_ST] = 11;
        else
        {
            const auto block = BusParameterBlock(m_config);
            std::memcpy(area, block.data(), block.size());
            apb[l2::APB_FDL_ST] = 0;
        }
        return 1;
    }
    case l2::L2_FDL_READ_SEARCH:
        apb[l2::APB_OPCODE] = l2::L2_FDL_CONFIRM;
        apb[l2::APB_FDL_ST] = 21; // not available in this driver
        return 1;
    case l2::L2_FDL_REPORT:
        apb[l2::APB_OPCODE] = l2::L2_FDL_CONFIRM;
        apb[l2::APB_FDL_ST] = 40; // this driver stores no report
        return 1;
    case l2::L2_FDL_LIFELIST:
    {
        if (!running || room < 127 || !m_config.act_station ||
            LowMemoryArena::Pointer(l2::Get32(apb, l2::APB_FDL_BUF), 127) == nullptr)
        {
            apb[l2::APB_OPCODE] = l2::L2_FDL_CONFIRM;
            apb[l2::APB_FDL_ST] = running ? 11 : 18;
            apb[l2::APB_FDL_LEN] = 0;
            return 1;
        }
        IoMarkIrpPending(irp);
        m_scanWaiters.emplace_back(irp, apb);
        if (m_scanRunning)
            return 0; // the running scan answers this request too
        std::array<BYTE, 127> list;
        list.fill(16);
        hold.unlock();
        station_list_step(&list, 0);
        return 0;
    }
    default:
        return 1; // not served: handed back as it came
    }
}

void CableDevice::station_list_step(const std::array<BYTE, 127>* start, BYTE result)
{
    if (m_multi)
    {
        // The multi-master build knows the ring: the list comes from the station table.
        std::array<BYTE, 127> list;
        list.fill(16);
        for (BYTE address = 0; address < 127; ++address)
        {
            if (address == m_config.ts_adr)
            {
                list[address] = 48;
                continue;
            }
            const auto station = m_protocol.ListFindStationCopy(address);
            if (!station)
                continue;
            if (station->status & 0x07)
            {
                std::lock_guard<std::mutex> hold(m_lock);
                complete_station_list(18, false);
                return;
            }
            list[address] = station->status & 0x30;
        }
        std::lock_guard<std::mutex> hold(m_lock);
        m_scanList = list;
        complete_station_list(0, true);
        return;
    }
    std::lock_guard<std::mutex> hold(m_lock);
    if (start != nullptr)
    {
        m_scanRunning = true;
        m_scanList = *start;
        m_scanIndex = 0;
    }
    else
    {
        m_scanProbing = false;
        if (!m_scanRunning)
            return;
        if (result == PT_NO_ANSWER)
            result = 16;
        else if (result & 0x07)
        {
            complete_station_list(18, false);
            return;
        }
        else
            result &= 0x30;
        m_scanList[static_cast<size_t>(m_scanIndex)] = result;
        ++m_scanIndex;
    }
    station_list_next();
}

void CableDevice::station_list_next()
{
    if (m_scanIndex == static_cast<int>(m_config.ts_adr))
    {
        m_scanList[static_cast<size_t>(m_scanIndex)] = 48;
        ++m_scanIndex;
    }
    // The highest station address itself is not probed; the scan ends there at the latest.
    if (m_scanIndex >= static_cast<int>(m_config.highest_adr) || m_scanIndex >= 127)
    {
        complete_station_list(0, true);
        return;
    }
    if (m_channels == 0)
    {
        complete_station_list(18, false);
        return;
    }
    // The probe goes out from the callback thread, outside the protocol's confirmation.
    m_scanProbeDue = true;
    signal_cb_thread();
}

void CableDevice::complete_station_list(BYTE result, bool withList)
{
    m_scanRunning = m_scanProbeDue = m_scanProbing = false;
    for (auto& [irp, apb] : m_scanWaiters)
    {
        apb[l2::APB_OPCODE] = 130;
        apb[l2::APB_FDL_ST] = result;
        auto* list =
            static_cast<BYTE*>(LowMemoryArena::Pointer(l2::Get32(apb, l2::APB_FDL_BUF), 127));
        if (withList && list != nullptr)
        {
            std::memcpy(list, m_scanList.data(), m_scanList.size());
            apb[l2::APB_FDL_LEN] = 127;
        }
        else
        {
            apb[l2::APB_FDL_LEN] = 0;
        }
        m_done.emplace_back(irp, apb);
    }
    m_scanWaiters.clear();
    signal_cb_thread();
}

bool CableDevice::StartJob(BYTE* apb)
{
    const BYTE station = apb[l2::APB_REM_ADR] & 0x7F;
    if (apb[l2::APB_REQ_FC] == l2::L2_FDL_STATUS)
        return m_protocol.ProbeStation(station);
    const BYTE length = apb[l2::APB_REQ_LEN];
    if (length == 0)
        return m_protocol.PollRequest(station);
    const auto* data =
        static_cast<const BYTE*>(LowMemoryArena::Pointer(l2::Get32(apb, l2::APB_REQ_BUF), length));
    if (data == nullptr)
        return false;
    return m_protocol.SendRequest(station, std::vector<BYTE>(data, data + length));
}

bool CableDevice::Request(BYTE* apb, IRP* irp, ULONG word)
{
    const BYTE opcode = apb[l2::APB_OPCODE] & l2::L2_OPCODE_MASK;
    if (opcode == l2::L2_FDL_REQUEST)
        return fdl_request(apb, irp) != 0;
    if (opcode == l2::L2_FMA_REQUEST)
    {
        const int result = fma_request(apb, irp, word);
        if (result != 3)
            return result != 0;
    }
    if (opcode != l2::L2_MAC_REQUEST_LOW && opcode != l2::L2_MAC_REQUEST_HIGH)
    {
        apb[l2::APB_RSP_ST] = 3;
        return true;
    }
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (m_job != nullptr || m_channels == 0)
        {
            apb[l2::APB_OPCODE] = static_cast<BYTE>(apb[l2::APB_OPCODE] + 2);
            apb[l2::APB_RSP_ST] = kNoAnswer;
            return true;
        }
        IoMarkIrpPending(irp);
        m_job =
            std::make_unique<HeldJob>(HeldJob{irp, apb, std::chrono::steady_clock::now(), false});
    }
    // The protocol is called without this device's lock: its confirmations take that lock.
    const bool started = StartJob(apb);
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (m_job != nullptr && m_job->apb == apb)
            m_job->started = started;
    }
    if (started)
        ++g_frameJobs;
    m_wake.notify_all();
    return false;
}

void CableDevice::Confirm(BYTE result, const std::vector<BYTE>& data)
{
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_job == nullptr)
        return;
    BYTE* apb = m_job->apb;
    apb[l2::APB_OPCODE] = static_cast<BYTE>(apb[l2::APB_OPCODE] + 2);
    apb[l2::APB_RSP_ST] = result;
    const BYTE room = apb[l2::APB_RESP_LEN];
    const size_t copied = std::min<size_t>(data.size(), room);
    auto* target = static_cast<BYTE*>(
        LowMemoryArena::Pointer(l2::Get32(apb, l2::APB_RESP_BUF), copied == 0 ? 1 : copied));
    if (target != nullptr && copied != 0)
        std::memcpy(target, data.data(), copied);
    apb[l2::APB_RESP_LEN] = static_cast<BYTE>(target != nullptr ? copied : 0);
    m_done.emplace_back(m_job->irp, apb);
    m_job.reset();
    signal_cb_thread();
}

void CableDevice::SendConfirmed(BYTE result, const std::vector<BYTE>& data)
{
    Confirm(result, data);
}

void CableDevice::StatusConfirmed(BYTE station, BYTE result)
{
    bool scan = false;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        scan = m_scanProbing && station == m_scanIndex;
    }
    if (scan)
    {
        station_list_step(nullptr, result);
        return;
    }
    Confirm(result == PT_NO_ANSWER ? kNoAnswer : result, {});
}

void CableDevice::CallbackThread()
{
    std::unique_lock<std::mutex> guard(m_lock);
    while (!m_stop)
    {
        m_wake.wait_for(guard, std::chrono::milliseconds(2));
        while (!m_done.empty())
        {
            auto [irp, apb] = m_done.front();
            m_done.pop_front();
            guard.unlock();
            // The confirmation goes back as a deferred routine would hand it back.
            l2::Put32(static_cast<BYTE*>(irp->AssociatedIrp.SystemBuffer), 12, 0);
            irp->IoStatus.Status = STATUS_SUCCESS;
            irp->IoStatus.Information = 16;
            KIRQL old;
            KeRaiseIrql(DISPATCH_LEVEL, &old);
            IoCompleteRequest(irp, IO_NO_INCREMENT);
            KeLowerIrql(old);
            guard.lock();
        }
        if (m_scanProbeDue && m_job == nullptr)
        {
            const BYTE address = static_cast<BYTE>(m_scanIndex);
            m_scanProbing = true;
            guard.unlock();
            const bool started = m_protocol.ProbeStation(address);
            guard.lock();
            if (started)
                m_scanProbeDue = false;
            else
                m_scanProbing = false; // the protocol is busy: again on the next round
        }
        if (m_job != nullptr && !m_job->started)
        {
            BYTE* apb = m_job->apb;
            const bool late = std::chrono::steady_clock::now() - m_job->since > kStartPatience;
            guard.unlock();
            const bool started = !late && StartJob(apb);
            if (started)
                ++g_frameJobs;
            guard.lock();
            if (m_job != nullptr && m_job->apb == apb)
            {
                m_job->started = started;
                if (late)
                {
                    guard.unlock();
                    Confirm(kNoAnswer, {});
                    guard.lock();
                }
            }
        }
    }
}

CableDevice* DeviceOf(DEVICE_OBJECT* device)
{
    return static_cast<CableDevice*>(device->DeviceExtension);
}

NTSTATUS Complete(IRP* irp, NTSTATUS status, ULONG_PTR information)
{
    irp->IoStatus.Status = status;
    irp->IoStatus.Information = information;
    IoCompleteRequest(irp, IO_NO_INCREMENT);
    return status;
}

NTSTATUS Dispatch(DEVICE_OBJECT* device, IRP* irp)
{
    CableDevice* cable = DeviceOf(device);
    IO_STACK_LOCATION* stack = IoGetCurrentIrpStackLocation(irp);
    if (stack->MajorFunction != IRP_MJ_DEVICE_CONTROL)
        return Complete(irp, STATUS_SUCCESS, 0);
    auto* buffer = static_cast<BYTE*>(irp->AssociatedIrp.SystemBuffer);
    const ULONG input = stack->Parameters.DeviceIoControl.InputBufferLength;
    switch (stack->Parameters.DeviceIoControl.IoControlCode)
    {
    case IOCTL_L2_OPEN:
    {
        if (input != 8)
            return Complete(irp, STATUS_INVALID_PARAMETER, 0);
        const auto* name =
            static_cast<const char16_t*>(LowMemoryArena::Pointer(ReadWord(buffer, 0), 2));
        std::u16string text;
        for (ULONG i = 0; name != nullptr &&
                          LowMemoryArena::Pointer(ReadWord(buffer, 0) + 2 * i, 2) != nullptr &&
                          name[i] != 0 && i < 260;
             ++i)
            text.push_back(name[i]);
        l2::Put32(buffer, 4, name != nullptr ? cable->Qnl2_Open(text) : PT_L2_BAD_BLOCK);
        return Complete(irp, STATUS_SUCCESS, 8);
    }
    case IOCTL_L2_CLOSE:
        if (input != 8)
            return Complete(irp, STATUS_INVALID_PARAMETER, 0);
        l2::Put32(buffer, 4, cable->Close());
        return Complete(irp, STATUS_SUCCESS, 8);
    case IOCTL_L2_ALLOC_BUFFER:
        if (input != 16)
            return Complete(irp, STATUS_INVALID_PARAMETER, 0);
        l2::Put32(buffer, 12,
                  cable->Qnl2_AllocBuffer(ReadWord(buffer, 4), ReadWord(buffer, 8) & 0xFFFF));
        return Complete(irp, STATUS_SUCCESS, 16);
    case IOCTL_L2_FREE_BUFFER:
        if (input != 12)
            return Complete(irp, STATUS_INVALID_PARAMETER, 0);
        l2::Put32(buffer, 8, cable->Qnl2_FreeBuffer(ReadWord(buffer, 4)));
        return Complete(irp, STATUS_SUCCESS, 12);
    case IOCTL_L2_ALLOC_APB:
        if (input != 12)
            return Complete(irp, STATUS_INVALID_PARAMETER, 0);
        l2::Put32(buffer, 8, cable->Qnl2_AllocApb(ReadWord(buffer, 4)));
        return Complete(irp, STATUS_SUCCESS, 12);
    case IOCTL_L2_FREE_APB:
        if (input != 12)
            return Complete(irp, STATUS_INVALID_PARAMETER, 0);
        l2::Put32(buffer, 8, cable->Qnl2_FreeApb(ReadWord(buffer, 4)));
        return Complete(irp, STATUS_SUCCESS, 12);
    case IOCTL_L2_REQUEST:
    {
        if (input != 16)
            return Complete(irp, STATUS_INVALID_PARAMETER, 0);
        // The request word's layout bits select the block's layout; octet 19 of SAP blocks
        // passes unchanged. Blocks held for the protocol are send, poll and FDL blocks,
        // whose confirmations read the same in every layout; held indications keep the
        // word and are converted back when they return.
        const ULONG word = ReadWord(buffer, 0);
        auto* apb = static_cast<BYTE*>(LowMemoryArena::Pointer(ReadWord(buffer, 4), l2::APB_SIZE));
        if (apb == nullptr || !l2::import_layout(apb, word, false))
        {
            l2::Put32(buffer, 12, PT_L2_BAD_BLOCK);
            return Complete(irp, STATUS_SUCCESS, 16);
        }
        if (!cable->Request(apb, irp, word))
            return STATUS_PENDING;
        l2::export_layout(apb, word, false);
        l2::Put32(buffer, 12, 1);
        return Complete(irp, STATUS_SUCCESS, 16);
    }
    default:
        return Complete(irp, STATUS_NOT_IMPLEMENTED, 0);
    }
}

NTSTATUS DispatchPnp(DEVICE_OBJECT* device, IRP* irp)
{
    CableDevice* cable = DeviceOf(device);
    const UCHAR minor = IoGetCurrentIrpStackLocation(irp)->MinorFunction;
    DEVICE_OBJECT* lower = cable->lower;
    if (minor == IRP_MN_START_DEVICE)
        IoSetDeviceInterfaceState(cable->link, TRUE);
    if (minor == IRP_MN_REMOVE_DEVICE)
    {
        IoSetDeviceInterfaceState(cable->link, FALSE);
        IoDetachDevice(lower);
        cable->~CableDevice();
        IoDeleteDevice(device);
    }
    IoSkipCurrentIrpStackLocation(irp);
    return IoCallDriver(lower, irp);
}

NTSTATUS AddCableDevice(DRIVER_OBJECT* driver, DEVICE_OBJECT* physicalDevice, bool multiMaster)
{
    DEVICE_OBJECT* device = nullptr;
    NTSTATUS status = IoCreateDevice(driver, sizeof(CableDevice), nullptr, 0x8801,
                                     FILE_DEVICE_SECURE_OPEN, FALSE, &device);
    if (!NT_SUCCESS(status))
        return status;
    auto* cable = new (device->DeviceExtension) CableDevice(multiMaster);
    cable->self = device;
    status = IoRegisterDeviceInterface(physicalDevice, kTarvicL2Class, &cable->link);
    if (NT_SUCCESS(status))
        status = KhSetDeviceInterfaceValue(cable->link, "Unit",
                                           multiMaster ? kPtlinkUnit : kPtplainUnit);
    if (!NT_SUCCESS(status))
    {
        cable->~CableDevice();
        IoDeleteDevice(device);
        return status;
    }
    cable->lower = IoAttachDeviceToDeviceStack(device, physicalDevice);
    device->Flags = (device->Flags & ~DO_DEVICE_INITIALIZING) | DO_BUFFERED_IO | DO_POWER_PAGABLE;
    return STATUS_SUCCESS;
}

NTSTATUS AddDevice(DRIVER_OBJECT* driver, DEVICE_OBJECT* physicalDevice)
{
    return AddCableDevice(driver, physicalDevice, false);
}

NTSTATUS AddLinkDevice(DRIVER_OBJECT* driver, DEVICE_OBJECT* physicalDevice)
{
    return AddCableDevice(driver, physicalDevice, true);
}
void PtplainUnload(DRIVER_OBJECT* driver)
{
    DEVICE_OBJECT* device = driver->DeviceObject;
    if (device == nullptr)
        return;
    DeviceOf(device)->~CableDevice();
    IoDeleteDevice(device);
}
} // namespace

void set_error_status(CableStatus& device, ULONG status, ULONG nextState)
{
    device.errorStatus = status;
    if (device.opening)
    {
        if (device.state != 2 && device.state != 3)
            device.state = nextState;
        else if (status == 0)
        {
            if (device.stopTimer0)
                device.stopTimer0();
            device.state = nextState;
        }
    }
    if (device.startWaiter)
    {
        device.startWaiter = false;
        if (device.releaseStart)
            device.releaseStart();
    }
}

void start_timeout(CableStatus& device, const std::function<void()>& stop)
{
    ULONG status = 0;
    if (device.state == 3)
    {
        if (stop)
            stop();
        status = l2::L2_ERR_START_TIMEOUT;
    }
    set_error_status(device, status, 7);
}

NTSTATUS PtplainDriverEntry(DRIVER_OBJECT* driver, const std::u16string&)
{
    driver->MajorFunction[IRP_MJ_CREATE] = &Dispatch;
    driver->MajorFunction[IRP_MJ_CLOSE] = &Dispatch;
    driver->MajorFunction[IRP_MJ_CLEANUP] = &Dispatch;
    driver->MajorFunction[IRP_MJ_DEVICE_CONTROL] = &Dispatch;
    driver->DriverUnload = &PtplainUnload;
    DEVICE_OBJECT* device = nullptr;
    const std::u16string name = kPtplainDevice;
    const NTSTATUS status =
        IoCreateDevice(driver, sizeof(CableDevice), &name, 0x8801, 0, FALSE, &device);
    if (!NT_SUCCESS(status))
        return status;
    auto* cable = new (device->DeviceExtension) CableDevice;
    cable->self = device;
    device->Flags = (device->Flags & ~DO_DEVICE_INITIALIZING) | DO_BUFFERED_IO;
    return STATUS_SUCCESS;
}

NTSTATUS Ptplain32DriverEntry(DRIVER_OBJECT* driver, const std::u16string&)
{
    driver->MajorFunction[IRP_MJ_CREATE] = &Dispatch;
    driver->MajorFunction[IRP_MJ_CLOSE] = &Dispatch;
    driver->MajorFunction[IRP_MJ_CLEANUP] = &Dispatch;
    driver->MajorFunction[IRP_MJ_DEVICE_CONTROL] = &Dispatch;
    driver->MajorFunction[IRP_MJ_PNP] = &DispatchPnp;
    driver->DriverExtension->AddDevice = &AddDevice;
    return STATUS_SUCCESS;
}

NTSTATUS Ptlink32DriverEntry(DRIVER_OBJECT* driver, const std::u16string&)
{
    driver->MajorFunction[IRP_MJ_CREATE] = &Dispatch;
    driver->MajorFunction[IRP_MJ_CLOSE] = &Dispatch;
    driver->MajorFunction[IRP_MJ_CLEANUP] = &Dispatch;
    driver->MajorFunction[IRP_MJ_DEVICE_CONTROL] = &Dispatch;
    driver->MajorFunction[IRP_MJ_PNP] = &DispatchPnp;
    driver->DriverExtension->AddDevice = &AddLinkDevice;
    return STATUS_SUCCESS;
}

void SetProtocolTimerScale(ULONG scale)
{
    g_timerScale = scale == 0 ? 1 : scale;
}

int Ptplain32FrameJobs()
{
    return g_frameJobs;
}
} // namespace ptplain
