// The serial adapter driver's request engine: it stands in for the card of the shared
// layer-2 request code. It takes card request blocks (SAP management, receive resources,
// data transfer, live list, MAC events, the start request), answers them at once or keeps
// them until the adapter has answered, and hands completed blocks back through completion
// queues announced by a simulated interrupt.
#pragma once

#include <seradk/AdapterMessages.h>

#include <l2shell/L2Apb.h>
#include <win/WinTypes.h>

#include <array>
#include <deque>
#include <functional>
#include <vector>

inline constexpr BYTE CARD_HANDLE_USER = 0;
inline constexpr BYTE CARD_HANDLE_DRIVER = 1;
inline constexpr BYTE CARD_HANDLE_LIVE_LIST = 0xAA;
inline constexpr WORD CARD_LIVE_LIST_USR = 0xABBA;

// FMA services the engine serves.
inline constexpr BYTE FMA_SAP_ACTIVATE = 0;
inline constexpr BYTE FMA_SAP_DEACTIVATE = 1;
inline constexpr BYTE FMA_SAP_MODIFY = 2;
inline constexpr BYTE FMA_LAS_TRIGGER_PROVIDE = 11;
inline constexpr BYTE FMA_MAC_EVENT_PROVIDE = 13;
inline constexpr BYTE FMA_MAC_EVENT_WITHDRAW = 14;
inline constexpr BYTE FMA_START = 23;

// The MAC events the engine reports. A ready adapter is lost: the stations it saw are gone
// (a live-list step for the request layer). The adapter has not answered within the
// reconnect time: a time-out (the request layer counts it against a start or a restart).
inline constexpr BYTE ENGINE_MAC_EVENT_STATIONS_GONE = 0x22;
inline constexpr BYTE ENGINE_MAC_EVENT_TIME_OUT = 0x02;

inline constexpr int ENGINE_SAPS = 65;
inline constexpr int ENGINE_STATIONS = 127;

// A card request block as the engine sees it.
struct CardBlock
{
    BYTE opcode = 0;
    BYTE handle = CARD_HANDLE_USER;
    WORD usr = 0;
    BYTE svc = 0;
    BYTE st = 0;
    BYTE rsp_len = 0;
    BYTE rsp_st = 0;
    BYTE sap = 0;          // SAP of the SAP services
    BYTE sapAttribute = 0; // kept by a SAP activation
    BYTE snd_len = 0;
    BYTE rem_adr = 0;
    BYTE addr2 = 0; // second address octet
    BYTE req_fc = 0;
    BYTE rsap = 0;
    BYTE lsap = 0;
    std::vector<BYTE> prefix;
    std::vector<BYTE> snd_buf; // send data, or the receive buffer of a receive request
    std::vector<BYTE> rsp_buf; // response of a request the adapter answers itself
    std::vector<BYTE> fmaData; // live-list buffer, start parameters
    std::vector<BYTE> busArea; // bus parameter area of the start request
};

class AdapterEngine
{
public:
    explicit AdapterEngine(AdapterMessages& messages);
    // Unhooks the engine from the message layer.
    ~AdapterEngine();
    AdapterEngine(const AdapterEngine&) = delete;
    AdapterEngine& operator=(const AdapterEngine&) = delete;

    // Called after every completion (the simulated interrupt).
    void SetInterrupt(std::function<void(BYTE kind)> interrupt);

    // Hooks the engine into the message layer (after the message layer's init).
    void engine_init();
    void request_area_init(int restart);
    // L2_DIR_CON when the block is complete on return, L2_NOT_DIR_CON when it is kept.
    LONG engine_request(CardBlock* block);
    CardBlock* fetch_completed_request();
    int cancel_sap_requests(BYTE sap);
    void link_state_changed(BYTE code);
    // Live list by polling every station through the adapter (firmware 87 and above) or
    // by the management request; the answer goes to the message layer's live-list sink.
    BYTE request_live_list();

    // The receive requests a restart took from the SAP table (each once).
    std::vector<CardBlock*> TakeDroppedReceives();

    bool Started() const { return m_areaState == 3; }
    bool SapActivated(BYTE sap) const;
    const std::array<BYTE, ENGINE_STATIONS>& StationStates() const { return m_states; }

private:
    struct SapEntry
    {
        bool activated = false;
        BYTE attribute = 0xFF;
        std::deque<CardBlock*> receives;
    };

    LONG start_request(CardBlock* block);
    LONG reject_request(CardBlock* block);
    LONG route_data_request(CardBlock* block, bool high);
    SapEntry* sap_table(BYTE sap);
    size_t PrefixLength(const CardBlock& block) const;
    void Complete(CardBlock* block, int queue);
    // Announces a completion (0x80 high, 0x81 low, 0x82 cancelled).
    void AMPRO_INT(BYTE kind);
    void send_data_request();
    void data_request_sent(CardBlock* block, BYTE status);
    std::vector<BYTE> build_data_message(const CardBlock& block) const;
    BYTE data_message_received(const std::vector<BYTE>& message);
    bool take_queued_data_request(std::vector<BYTE>* data);
    void data_request_answered(const std::vector<BYTE>& answer);
    void fail_queued_data_requests();
    void fail_send_requests();
    void deliver_live_list(CardBlock* block);
    // Every waiting MAC-event request gets the event code.
    void mac_event(BYTE code);
    // The reconnect timer ran out with the adapter still not ready.
    void reconnect_due();
    void live_list_step(CardBlock* block);
    void live_list_done(BYTE status, bool withStates);
    bool engine_timer(WORD handle);

    AdapterMessages& m_messages;
    std::function<void(BYTE kind)> m_interrupt;

    BYTE m_areaState = 0;
    std::vector<BYTE> m_descriptor = std::vector<BYTE>(39, 0);
    std::vector<BYTE> m_busArea = std::vector<BYTE>(48, 0);
    std::array<SapEntry, ENGINE_SAPS + 1> m_saps{}; // the last entry serves SAP 255
    // The send queues: low and high data requests, requests the adapter answers itself
    // (pending and sent), and the flag that the link is down.
    struct send_queues
    {
        std::deque<CardBlock*> low;
        std::deque<CardBlock*> high;
        std::deque<CardBlock*> fdlPending;
        std::deque<CardBlock*> fdlSent;
        bool linkDown = false;
    };
    send_queues m_send;
    std::deque<CardBlock*> m_liveListRequests;
    std::deque<CardBlock*> m_macEventRequests;
    std::array<std::deque<CardBlock*>, 3> m_completed; // high, low, cancelled
    std::array<BYTE, ENGINE_STATIONS> m_states{};
    bool m_changed = false;
    bool m_adapterReady = false;
    bool m_firstStart = true; // the next start request is the first since the engine's init
    std::vector<CardBlock*> m_droppedReceives;
    AdapterMessages::SenderRecord m_dataSender;
    std::deque<CardBlock*> m_sending; // data messages on the link, oldest first

    CardBlock m_ownBlock;
    std::array<BYTE, ENGINE_STATIONS> m_pollStates{};
    bool m_pollRestart = false;
    bool m_polling = false;
    WORD m_cycleTimer = TICK_NONE;
};
