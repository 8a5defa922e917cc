// The adapter message layer above the link: message classes, the message pool with its
// waiting senders, the routing of received messages, the link-state notifications and the
// management requests (identification, firmware version, stop, keep-alive, live list,
// station status, bus parameters, statistics, data requests answered by the adapter).
// Every routine runs under the link lock.
#pragma once

#include <seradk/AdapterLink.h>

#include <win/WinTypes.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

inline constexpr BYTE MSG_CLASS_DATA_OLD = 0;
inline constexpr BYTE MSG_CLASS_MGMT = 1;
inline constexpr BYTE MSG_CLASS_REMOTE = 3;
inline constexpr BYTE MSG_CLASS_DATA = 4;

// Sender kinds of the message pool, in the order they are resumed.
inline constexpr int MSG_KIND_MGMT = 0;
inline constexpr int MSG_KIND_DATA = 1;
inline constexpr int MSG_KIND_REMOTE = 4;

// Management request types.
inline constexpr BYTE MGMT_PING = 1;
inline constexpr BYTE MGMT_IDENTIFY_PARAMS = 3;
inline constexpr BYTE MGMT_STOP = 4;
inline constexpr BYTE MGMT_LIVE_LIST = 7;
inline constexpr BYTE MGMT_STATION_STATUS = 8;
inline constexpr BYTE MGMT_BUS_PARAMETERS = 11;
inline constexpr BYTE MGMT_IDENTIFY = 12;
inline constexpr BYTE MGMT_VERSION = 13;
inline constexpr BYTE MGMT_STATISTICS = 14;
inline constexpr BYTE MGMT_DATA_REQUEST = 20;

// Link-state notification codes.
inline constexpr BYTE LINK_ADAPTER_READY = 2;
inline constexpr BYTE LINK_ADAPTER_LOST = 3;
inline constexpr BYTE LINK_ADAPTER_STOPPED = 4;

inline constexpr ULONG ADAPTER_REFUSED = 0x80000330;
inline constexpr int MSG_TIMER_OWNER = 14; // owner of the tick timers above the link

// Digit parsing of the firmware texts.
BYTE hex_digit(char c);
BYTE parse_dec2(const char* text);
BYTE parse_hex2(const char* text);
WORD parse_hex4(const char* text);

class AdapterMessages
{
public:
    // A sender of the message pool: resumed when a buffer comes free for it.
    struct SenderRecord
    {
        std::function<void()> resume;
        bool hasBuffer = false;
    };
    // What the request layer and the request engine hear of the management answers.
    struct Sinks
    {
        std::function<void(BYTE status, const std::vector<BYTE>& states)> live_list_compl;
        std::function<void(BYTE a, BYTE b, BYTE c, BYTE d)> station_status_compl;
        std::function<void(BYTE status, const std::vector<BYTE>& data)> readvalue_compl;
        std::function<void(BYTE status, const std::vector<BYTE>& data)> readreport_compl;
        std::function<void()> next_fdl_request;
        // Data messages (classes 0 and 4): 16 when accepted.
        std::function<BYTE(const std::vector<BYTE>& message)> data_message_received;
        // Remote-service answers (class 3): 16 when accepted.
        std::function<BYTE(const std::vector<BYTE>& message)> ts_response;
        // Type-20 requests of the engine: the request data to send, none when nothing waits.
        std::function<bool(std::vector<BYTE>* data)> take_queued_data_request;
        std::function<void(const std::vector<BYTE>& answer)> data_request_answered;
        std::function<void()> fail_queued_data_requests;
        // Expired tick timers of the layers above this one (remote service, request
        // engine); true when the handle was theirs.
        std::function<bool(WORD handle)> timer;
        std::function<bool(WORD handle)> engine_timer;
        // The reconnect timer ran out before the adapter was reported ready again.
        std::function<void()> reconnect_due;
    };

    explicit AdapterMessages(AdapterLink& link);
    AdapterMessages(const AdapterMessages&) = delete;
    AdapterMessages& operator=(const AdapterMessages&) = delete;

    AdapterLink& Link() { return m_link; }
    // The remote-service build (tsadk): no requests the adapter answers itself (type 20),
    // the live list always by the management request.
    void SetRemoteServiceBuild(bool tsadk) { m_tsadk = tsadk; }
    bool RemoteServiceBuild() const { return m_tsadk; }
    Sinks& GetSinks() { return m_sinks; }
    // The adapter's device identifier (bus adapters "*QNMA010" and "*QNMA012" identify
    // with their bus parameters), its 32-octet bus parameter block and the response
    // time-out in ticks.
    void Configure(const std::string& deviceId, const std::vector<BYTE>& busParameters, WORD responseTicks);

    // Sets up the pools, the notification slots and the management state and hooks the
    // layer into the link.
    void mgmt_init();

    // Message pool.
    bool msg_alloc(int kind, SenderRecord* sender);
    void msg_free(SenderRecord* sender);
    bool msg_send(SenderRecord* sender, const std::vector<BYTE>& message, AdapterLink::Completion completion);
    void msg_link_down();
    void msg_link_up();
    int Waiting(int kind) const { return m_pool.waiting[KindIndex(kind)]; }
    int FreeBuffers() const { return m_pool.freeBuffers; }

    bool dispatch_message(const std::vector<BYTE>& message);

    // Notification slots 1 (request engine) and 4 (port layer).
    void link_notify_register(int slot, std::function<void(BYTE code)> routine);
    void link_notify_unregister(int slot);
    void link_notify(BYTE code);
    // The engine's view of the link state: readiness, the reconnect timer.
    void link_state_changed(BYTE code);

    // Management senders: 0 sent (or waiting for a buffer), 2 busy.
    BYTE send_ping();
    BYTE send_identify();
    BYTE send_stop();
    BYTE request_live_list();
    BYTE request_station_status();
    BYTE request_bus_parameters();
    BYTE send_version_query();
    BYTE request_statistics();
    BYTE send_queued_data_request();
    void adapter_identify();
    void mgmt_response(const std::vector<BYTE>& message);
    void mgmt_timeout();
    void idle_poll();

    // Firmware.
    std::string get_firmware_version() const { return m_version; }
    WORD FirmwareVersion() const { return m_versionNumber; }
    bool Feature32() const { return m_feature32; }
    bool FeatureB() const { return m_featureB; }
    bool FeatureC() const { return m_featureC; }
    void parse_firmware_version();
    // Needs A, B, C of a bus parameter block, as bits 0..2.
    static BYTE check_bus_parameters(const std::vector<BYTE>& block);
    bool firmware_supports() const;

    ULONG LastStatus() const { return m_lastStatus; }
    bool AdapterNotReady() const { return m_adapterNotReady; }
    // The adapter is gone with its line: nothing is sent until it identifies itself again.
    void MarkNotReady() { m_adapterNotReady = true; }
    bool ReconnectDisabled() const { return m_reconnectDisabled; }
    BYTE MgmtState() const { return m_state; }
    bool IsBusAdapter() const;
    const std::vector<BYTE>& BusParameters() const { return m_busParameters; }
    const std::string& DeviceId() const { return m_deviceId; }
    WORD ResponseTicks() const { return m_responseTicks; }

    // Tick timers of the layers above the link.
    WORD TimerStart(WORD ticks) { return m_link.tick_start(ticks, MSG_TIMER_OWNER); }
    void TimerStop(WORD* handle);

private:
    static int KindIndex(int kind) { return kind == MSG_KIND_MGMT ? 0 : kind == MSG_KIND_REMOTE ? 1 : 2; }
    bool route_message(const std::vector<BYTE>& message);
    BYTE start_mgmt(BYTE type, std::vector<BYTE> data);
    void mgmt_send();
    void mgmt_sent(BYTE status);
    void version_answer(const std::vector<BYTE>& answer, bool check);
    void mgmt_finish();
    bool timer_dispatch(WORD handle);

    AdapterLink& m_link;
    Sinks m_sinks;
    bool m_tsadk = false;
    std::string m_deviceId = "*QNMA011";
    std::vector<BYTE> m_busParameters = std::vector<BYTE>(32, 0);
    WORD m_responseTicks = 181;

    // The message pool: free buffers, the link-down flag and, per sender kind, the waiting
    // count and the routine that resumes the sender.
    struct msg_pool
    {
        int freeBuffers = static_cast<int>(LINK_MESSAGE_BUFFERS);
        bool linkDown = false;
        std::array<int, 3> waiting{};
        std::array<std::function<void()>, 3> resume{};
    };
    msg_pool m_pool;

    std::array<std::function<void(BYTE)>, 2> m_notify{};

    BYTE m_state = 0;
    BYTE m_type = 0;
    std::vector<BYTE> m_requestData;
    SenderRecord m_sender;
    WORD m_responseTimer = TICK_NONE;
    WORD m_reconnectTimer = TICK_NONE;
    WORD m_keepAliveTimer = TICK_NONE;
    bool m_reconnectDisabled = true;
    bool m_adapterNotReady = true;
    ULONG m_lastStatus = 0;

    std::string m_version = "V00.83";
    WORD m_versionNumber = 0;
    bool m_feature32 = false;
    bool m_featureB = false;
    bool m_featureC = false;
};
