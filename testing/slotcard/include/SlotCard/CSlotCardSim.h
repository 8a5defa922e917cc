// CSlotCardSim: test equipment. A simulated slot controller card in a PCI slot: its register
// window, its dual-port memory with the PLC's station control block, and its interrupt. The
// card's PLC asks to be started, takes the station number the host writes, lays out its
// station control block and announces it; it can lose its readiness (the watchdog then takes
// the station off the softbus) and come back, and it sends and receives messages through the
// station control block as the softbus reads it.
#pragma once

#include <kernel/KeHardware.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CSlotCardSim
{
public:
    static constexpr ULONG kMemorySize = 0x80000;
    static constexpr ULONG kRegisterSize = 128;
    static constexpr ULONG kStationBlock = 0x1000; // where the PLC lays out its station block

    // subsystem: the card's subsystem id (0x403B or 0x403C; 0x4006 or 0x4008 for the second
    // generation, whose register window is 32 bytes beside a bridge window and whose
    // dual-port memory is 256 KB).
    CSlotCardSim(ULONGLONG physical, ULONG vector, USHORT subsystem = 0x403B);
    ~CSlotCardSim();
    CSlotCardSim(const CSlotCardSim&) = delete;
    CSlotCardSim& operator=(const CSlotCardSim&) = delete;

    // Offers the card to the next device start (PCI function and resources).
    void Plug(ULONG pciBus, ULONG pciDevice);

    // The PLC stops answering (status "not ready"), and comes back asking to be started.
    void Lose();
    void Recover();
    // The PLC sends data to a station's SAP through its send queue and tells the host (with
    // an interrupt unless `interrupt` is false: a lost interrupt).
    void Send(BYTE station, BYTE sap, BYTE ownSap, BYTE service, const std::vector<BYTE>& data, bool interrupt = true);
    // The status the softbus gave the last send (0xFF while none was handled).
    BYTE SendStatus() const;
    // Messages the softbus delivered into the PLC's receive queue, oldest first.
    std::vector<std::vector<BYTE>> Received() const;

    // What the host did: station numbers written, signals, the host-lock flag.
    int Starts() const;
    int Signals() const;
    BYTE StationNumber() const;
    bool HostLocked() const;
    bool InterruptEnabled() const;
    // The second generation's control word as the host last wrote it.
    ULONG ControlWord() const;
    const BYTE* Memory() const { return m_memory; }

private:
    ULONG ReadRegister(ULONG offset, int width);
    void WriteRegister(ULONG offset, int width, ULONG value);
    ULONG ReadMemory(ULONG offset, int width);
    void WriteMemory(ULONG offset, int width, ULONG value);
    void Run();
    void RaiseInterrupt();
    void LayOutStationBlock();
    WORD Get16(ULONG offset) const;
    void Put16(ULONG offset, WORD value);
    void Append(WORD head, WORD member);

    ULONGLONG m_physical;
    ULONG m_vector;
    USHORT m_subsystem;
    BYTE* m_memory = nullptr;
    BYTE* m_registers = nullptr;
    BYTE* m_bridge = nullptr; // second generation
    bool m_second = false;
    ULONG m_memorySize = kMemorySize;
    ULONG m_registerSize = kRegisterSize;
    ULONG m_control = 0;
    int m_windows[3] = {-1, -1, -1};
    ULONG m_pciBus = 0;
    ULONG m_pciDevice = 0;
    bool m_plugged = false;

    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_stop = false;
    bool m_ready = true;
    bool m_startRequest = true;
    bool m_irqPending = false;
    bool m_raise = false;     // an interrupt waits to be raised by the card's thread
    bool m_startSeen = false; // the host wrote a station number
    bool m_intEnabled = false;
    bool m_hostLock = false;
    int m_starts = 0;
    int m_signals = 0;
    BYTE m_station = 0xFF;
    WORD m_sendAt = 0;
    std::thread m_thread;
};
