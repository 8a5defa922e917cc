// A soft device of the softbus that plays a controller: it opens its own soft device
// through the softbus driver's link-layer device controls, accepts one transport connection
// at a time at its SAP 0 (connect request, confirmation, acknowledgements, message
// acknowledgements, data and disconnect PDUs) and answers every message with the simulated
// controller's protocol answer. Test equipment; it runs inside the driver harness.
#pragma once

#include <PlcSim/CSimController.h>

#include <kernel/IoManager.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CSoftController
{
public:
    // The logical device whose unit is the soft device to open.
    explicit CSoftController(std::u16string logicalDevice);
    ~CSoftController();
    CSoftController(const CSoftController&) = delete;
    CSoftController& operator=(const CSoftController&) = delete;

    // Opens the soft device, activates SAP 0 with its receive buffers and starts serving.
    bool Start();
    // Stops serving, and closes the soft device (its station leaves the softbus).
    void Stop();

    CSimController& Controller() { return m_plc; }
    int ConnectsServed() const { return m_connects.load(); }
    int DisconnectsServed() const { return m_disconnects.load(); }
    int MessagesAnswered() const { return m_messages.load(); }

    // Called by the completion routine of a held request.
    void Completed(BYTE* apb);

private:
    bool Control(ULONG code, void* buffer, ULONG length);
    BYTE* TakeApb();
    BYTE* TakeBuffer();
    void Recycle(BYTE* apb);
    // Sends a request block; a block confirmed at once is handled before this returns.
    // Hands a request block to the link layer: true when it is held there (its completion
    // comes back through Completed), false when it was answered at once.
    bool Request(BYTE* apb);
    void Provide(BYTE sap, BYTE* apb = nullptr);
    BYTE ActivateSap(BYTE sap, BYTE access, BYTE remoteSap);
    void DeactivateSap(BYTE sap);
    void SendPdu(const BYTE* data, size_t length, int header = -1, BYTE sequence = 0);
    void Serve();
    void Handle(BYTE* apb);
    void ConnectRequest(const BYTE* pdu, size_t length, BYTE station, BYTE sap);
    void ConnectionPdu(const BYTE* pdu, size_t length);
    void SendAnswers();

    std::u16string m_logicalDevice;
    CSimController m_plc;
    FILE_OBJECT* m_file = nullptr;
    ULONG m_handle = 0;
    std::vector<BYTE*> m_freeApbs;
    std::vector<BYTE*> m_freeBuffers;
    std::thread m_thread;
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<BYTE*> m_done;
    bool m_stop = false;
    // The connection.
    bool m_connected = false;
    bool m_dataPhase = false;
    BYTE m_partner = 0;
    BYTE m_partnerSap = 0;
    BYTE m_sendSequence = 0;
    BYTE m_credit = 0;
    std::vector<BYTE> m_message;
    std::deque<std::vector<BYTE>> m_answer; // the chunks of the answer not yet sent
    std::atomic<int> m_connects{0};
    std::atomic<int> m_disconnects{0};
    std::atomic<int> m_messages{0};
};
