// The seam between the serial adapter driver's layer-2 request code and its request engine:
// requests are passed on as card request blocks, the interrupt work hands completed blocks
// back to their requests, and the device is prepared and started, its SAPs activated, its
// live list requested and read and its MAC events provided, as the bus card's interface
// module does for a card.
#pragma once

#include <seradk/AdapterEngine.h>

#include <win/WinTypes.h>

#include <array>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

inline constexpr ULONG ADAPTER_START_FAILED = 0x80000312;
inline constexpr ULONG ADAPTER_NO_MEMORY = 0x800000CA;
inline constexpr int ADAPTER_REQUESTS = 473;

// The device's configuration values as the request layer reads them from the logical
// device (named by their keywords).
struct AdapterConfig
{
    bool act_station = true;
    BYTE baudrate = 0;   // index into the baud-rate code table
    BYTE soft_entry = 1; // no 0, yes 1, get_config 2, get_config_go 3, search_baud 4
    BYTE subnet_typ = 0; // 0 the plain bus, 1 dp
    bool L4_Force_Dpt = false;
    BYTE tel = 3;
    BYTE ts_adr = 0;
    BYTE highest_adr = 15;
    BYTE retries = 2;
    BYTE check_hd4 = 1;
    ULONG ttr = 23;
    WORD tslot = 415;
    WORD tid1 = 60;
    WORD tid2 = 400;
    WORD trdy = 20;
    BYTE tqui = 0;
    BYTE tgap = 5;
    BYTE max_sapid = 63;
    BYTE Busparam = 255; // dp 0, std 1, uni 2, user 3; none 255
    WORD l4_poll_timeout = 0;
    BYTE nseg_reqh = 33;
    BYTE nseg_reql = 44;
    BYTE nseg_ind = 44;
    BYTE nseg_req_rep = 32;
    BYTE nseg_ind_rep = 1;

    bool operator==(const AdapterConfig&) const = default;
};

// A SAP as the request layer keeps it (the octets the management block takes).
struct AdapterSapRecord
{
    BYTE sap = 0;       // octet 8
    BYTE octet9 = 0;    // octet 9
    BYTE octet11 = 0;   // octet 11
    BYTE attribute = 0; // octet 12
    BYTE octet13 = 0;   // octet 13
    BYTE octet14 = 0;   // octet 14
};

class AdapterInterface
{
public:
    // Hands a completed request's block back to its caller.
    using Completion = std::function<void(CardBlock* block)>;

    AdapterInterface(AdapterMessages& messages, AdapterEngine& engine);
    ~AdapterInterface();
    AdapterInterface(const AdapterInterface&) = delete;
    AdapterInterface& operator=(const AdapterInterface&) = delete;

    // Sets up the internal blocks and the request table; 0 or 0x800000ca.
    ULONG device_init();
    void device_uninit();
    // Checks the configuration, builds the start parameters and the bus parameter block and
    // starts the engine; 0 or 0x80000312. Readiness follows as link-state codes.
    ULONG device_start(const AdapterConfig& config);
    // Passes a request on (record number 0..472): L2_DIR_CON when it is complete on return
    // (the caller hands it back; the completion does not run), L2_NOT_DIR_CON when the
    // engine keeps it (the completion runs when it comes back).
    LONG drv_l2_req(int number, CardBlock* block, Completion completion);
    // The interrupt work: completed blocks back to their requests.
    void l2_int_handler();
    BYTE sap_activate(const AdapterSapRecord& record);
    BYTE sap_deactivate(const AdapterSapRecord& record);
    LONG las_trigger();
    // The station list the last live list filled.
    const std::array<BYTE, ENGINE_STATIONS>& las_read() const;
    LONG mac_evt_prov(std::vector<BYTE>* buffer);
    // The request layer's handler of a MAC-event buffer the engine handed back.
    void SetMacEventSink(std::function<void(const std::vector<BYTE>& codes)> sink) { m_macEventSink = std::move(sink); }
    // The request layer's handler of a live list the engine handed back (las_read has it).
    void SetLiveListSink(std::function<void()> sink) { m_liveListSink = std::move(sink); }
    BYTE BrcException(BYTE code);

    // The 32-octet bus parameter block the identification sends.
    static std::vector<BYTE> BusParameterBlock(const AdapterConfig& config);
    // The baud-rate code of a configured index; false for an index without one.
    static bool BaudCode(BYTE index, BYTE* code);
    int Exceptions() const { return m_exceptions; }

private:
    struct Request
    {
        CardBlock* block = nullptr;
        Completion completion;
    };

    void InterruptThread();
    void internal_completion(CardBlock* block);
    // The live list and a MAC event came back from the engine.
    LONG las_event(CardBlock* block);
    LONG mac_event(CardBlock* block);
    // The pending simulated interrupts.
    int ints_inc() { return ++m_pendingInterrupts; }
    int ints_dec() { return --m_pendingInterrupts; }
    int ints_get() const { return m_pendingInterrupts; }
    void ints_set(int count) { m_pendingInterrupts = count; }

    AdapterMessages& m_messages;
    AdapterEngine& m_engine;
    std::vector<Request> m_requests;
    bool m_initialised = false;
    CardBlock m_macEventBlock;
    CardBlock m_liveListBlock;
    CardBlock m_managementBlock;
    std::vector<BYTE>* m_macEventBuffer = nullptr;
    std::function<void(const std::vector<BYTE>&)> m_macEventSink;
    std::function<void()> m_liveListSink;
    std::array<BYTE, ENGINE_STATIONS> m_stationList{};
    std::atomic<int> m_pendingInterrupts{0};
    std::atomic<int> m_exceptions{0};
    std::mutex m_wakeLock;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::thread m_interruptThread;
};
