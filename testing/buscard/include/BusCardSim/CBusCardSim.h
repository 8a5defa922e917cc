// A simulated PCI bus card with its bus controller chip, at the level the link-layer driver
// sees it: a 256 KB dual-port memory, the bridge register window (interrupt control, reset),
// the chip's control register block and the hardware control register, one interrupt line,
// and the chip's firmware that walks the request lists in the shared memory, sends the
// requests as FDL telegrams over a CFdlBus and hands the blocks back with an interrupt.
// While listening it fills the two monitor records with the header of a frame it heard.
#pragma once

#include <BusCardSim/CFdlBus.h>

#include <kernel/KeHardware.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

namespace buscard
{
class CBusCardSim final
{
public:
    static constexpr ULONG kMemorySize = 0x40000;
    static constexpr ULONG kBridgeSize = 128;
    static constexpr ULONG kControlSize = 64;
    static constexpr ULONG kFaultWordOffset = 2340;

    enum class Kind
    {
        Pci,
        CardBus
    };
    // physical: base of the card's physical ranges; vector: its interrupt line. The CardBus
    // card has one memory window that holds the chip's control block at 0x3F400 and its own
    // register block (status, control) at 0x3FF00.
    CBusCardSim(CFdlBus& bus, ULONGLONG physical, ULONG vector, BYTE chipVersion = 4, Kind kind = Kind::Pci);
    ~CBusCardSim();
    CBusCardSim(const CBusCardSim&) = delete;
    CBusCardSim& operator=(const CBusCardSim&) = delete;

    // The resources of the card: memory ranges (dual-port memory, bridge, control block,
    // hardware control register) and the interrupt.
    KhCardResources Resources() const;
    // Hands the resources to the next device that starts, and puts the card's configuration
    // header at its position on the PCI bus (bus, device).
    void Plug(ULONG pciBus = 0, ULONG pciDevice = 5);
    // Takes the card's header off the PCI bus again.
    void Unplug();

    // Faults: the card reports a failure in its fault word and stops; or it silently stops
    // answering (no list work, no interrupts); or a dual-port memory cell forgets what was
    // written (memory test). A failure or silence holds for every request handed over after
    // the call returns, also when a pass over the lists was under way at the call.
    void Fail();
    void StopAnswering();
    void BreakMemoryCell(ULONG offset);

    // A frame from a station on the bus for a SAP of the card: the chip fills the first
    // receive resource lent on that SAP and hands it back as an indication. False when the
    // SAP holds no resource.
    bool DeliverToCard(BYTE source, BYTE dsap, BYTE ssap, const std::vector<BYTE>& data);

    // A frame on the bus that the chip hears while it listens at the bus's rate (a broadcast
    // of the bus parameters, say): it goes into the first monitor record with its header and
    // the chip raises its interrupt. False when the chip does not listen at that rate.
    bool HearFrame(BYTE source, BYTE dsap, BYTE ssap, const std::vector<BYTE>& data);

    // A send-and-request from a station to a SAP of the card: the chip answers with the first
    // reply buffer of the SAP (none: no answer). A reply added with req_fc 5 is used once and
    // handed back as an indication; a single reply (req_fc 1) stays for the next request.
    std::optional<std::vector<BYTE>> AskCard(BYTE source, BYTE dsap, BYTE ssap);

    // A chip that takes the first send request it comes to and works on it without end (its
    // opcode carries the busy bit 7 meanwhile); false lets it finish that request and go on.
    // Asked to hold its request processing (control bit 8) the chip finishes the request it
    // works on, takes no new one and then reports request bit 12. Like the faults, the setting
    // holds for every request handed over after the call returns.
    void StallSends(bool stalled);

    // A slow chip: each pass over the lists takes them this long after the chip was woken
    // (0, the default: at once), as a firmware does on a busy card.
    void SlowPasses(int milliseconds) { m_slowPassMs.store(milliseconds); }

    // Status events of the chip (request bits 2 to 11: conflicts on the bus and the like).
    void RaiseStatusEvent(USHORT bits);

    // The chip's report that the list of active stations changed (request bit 7).
    void ReportStationListChange();

    // One pass of the chip over its poll list (the poll blocks, opcode 0x18, in the
    // low-priority send list, in list order): each is sent to its station with its current
    // send buffer, the answer goes into its receive buffer with resp_len and rsp_st, and the
    // block stays in the list, marked in byte 20 (bit 6 the send data were taken, bit 5 new
    // receive data). A block whose station does not answer is handed back: opcode 0x1E on
    // the returned-block list and request bit 13. Nothing while the chip is held, offline or
    // dead. The number of blocks polled.
    int PollCycle();

    // Observations for tests.
    int Resets() const { return m_resets.load(); }
    bool Online() const;
    bool Listening() const;
    BYTE InterruptControl() const;
    USHORT RequestBits() const;
    ULONG ChipBitRate() const;
    int InterruptsRaised() const { return m_raised.load(); }
    // Passes over the lists the chip has begun.
    int Passes() const { return m_passes.load(); }
    // Control bit 8: the host asks the chip to hold its request processing.
    bool HoldRequested() const;
    // The chip works on a send request (the first of a send list, with the busy bit 7).
    bool WorkingOnSend();
    // The chip's processing is at rest: nothing rung that it has not served, and no pass over
    // its lists under way.
    bool Resting();
    // Listen phases the chip was put into (start commands in listen mode).
    int ListenPhases() const { return m_listenPhases.load(); }
    BYTE* Memory() const { return m_memory; }

private:
    ULONG ReadControl(ULONG offset, int width);
    void WriteControl(ULONG offset, int width, ULONG value);
    ULONG ReadBridge(ULONG offset, int width);
    void WriteBridge(ULONG offset, int width, ULONG value);
    bool InterruptEnabled() const;
    ULONG ReadMemory(ULONG offset, int width);
    void WriteMemory(ULONG offset, int width, ULONG value);
    void FillMonitorRecords();
    void Wake();
    void Run();
    void ServeLists();
    void ServeRequest(ULONG block);
    // Sends the request of a block over the bus and writes the answer into its receive
    // buffer (at most capacity bytes), for a send request also the answer's station-type
    // bits into byte 20 (a poll block's byte 20 carries the chip's marks instead); the
    // status, the count received, and whether anyone answered.
    BYTE TransferBlock(ULONG block, BYTE capacity, bool typeBits, BYTE* received, bool* heard);
    void Reset();

    USHORT Word(ULONG offset) const;
    void SetWord(ULONG offset, USHORT value);
    ULONG Dword(ULONG offset) const;
    void SetDword(ULONG offset, ULONG value);
    void Unlink(ULONG head, ULONG element);
    void Append(ULONG head, ULONG element);

    CFdlBus& m_bus;
    Kind m_kind;
    ULONG m_cbControl = 0; // CardBus control register: bit 0 power, 1 reset, 5 interrupt enable, 6 run
    ULONGLONG m_physical;
    ULONG m_vector;
    BYTE m_chipVersion;
    BYTE* m_memory = nullptr;
    BYTE* m_bridge = nullptr;
    BYTE* m_control = nullptr;
    BYTE* m_hwControl = nullptr;
    int m_windows[4] = {};
    ULONG m_pciBus = 0;
    ULONG m_pciDevice = 0;
    bool m_plugged = false;

    // The list lock of the handshake: the host holds it between its set and clear
    // commands 2, the firmware while it walks the lists.
    std::mutex m_list;
    // Registers and the cells of the dual-port memory that go through register accesses.
    mutable std::mutex m_regs;
    BYTE m_shadow[kControlSize] = {};
    USHORT m_request = 0;
    USHORT m_mask = 0xFFFF;
    USHORT m_status = 1; // bit 0: bus activity stopped
    BYTE m_interruptControl = 0x07;
    BYTE m_hwControlValue = 0;
    bool m_online = false;
    bool m_listen = false;
    int m_resetStep = 0;
    int m_livePort = -1;
    ULONG m_broken = 0xFFFFFFFF;
    bool m_failed = false;
    bool FailedNow(); // m_failed, read under the register lock
    bool m_silent = false;
    bool m_held = false;         // control bit 8: the send lists are not served
    bool m_holdReported = false; // request bit 12 raised for the hold
    bool m_stalled = false;
    std::map<BYTE, bool> m_frameCount;
    // Receive capacity of each poll block the chip found in its poll list at the last pass
    // (the chip writes the count received into resp_len), with the block's usr to tell a
    // new block at the same place. Guarded by m_regs.
    std::map<ULONG, std::pair<USHORT, BYTE>> m_pollCapacity;

    std::mutex m_wakeLock;
    std::condition_variable m_wakeup;
    bool m_work = false;
    bool m_serving = false; // a pass over the lists is under way (under m_wakeLock)
    bool m_stop = false;
    std::atomic<int> m_resets{0};
    std::atomic<int> m_raised{0};
    std::atomic<int> m_listenPhases{0};
    std::atomic<int> m_slowPassMs{0};
    std::atomic<int> m_passes{0};
    std::thread m_thread;
};
} // namespace buscard
