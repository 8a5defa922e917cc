// The soft controller: a soft device of the softbus that answers as a controller does.
#include <SoftPlc/CSoftController.h>

#include <kernel/ExPool.h>
#include <kernel/LowMemoryArena.h>

#include <algorithm>
#include <chrono>
#include <cstring>

namespace
{
constexpr ULONG kOpen = 0x88012080;
constexpr ULONG kClose = 0x88012084;
constexpr ULONG kAllocBuffer = 0x88012088;
constexpr ULONG kAllocApb = 0x88012090;
constexpr ULONG kRequest = 0x88012098;
constexpr char kSoftbusClass[] = "{AD9EA049-4E1B-4BBE-B595-9085321502D6}";
constexpr BYTE kConnectionSap = 0x30;
constexpr int kBlocks = 24;
constexpr size_t kChunk = 240;

struct PeerIrp
{
    CSoftController* owner;
    ULONG words[4];
};

ULONG Address(const void* pointer)
{
    return LowMemoryArena::Address32(pointer);
}

void PutAddress(BYTE* apb, int offset, const void* pointer)
{
    const ULONG address = Address(pointer);
    std::memcpy(apb + offset, &address, 4);
}

BYTE* AddressAt(const BYTE* apb, int offset, size_t bytes)
{
    ULONG address = 0;
    std::memcpy(&address, apb + offset, 4);
    return static_cast<BYTE*>(LowMemoryArena::Pointer(address, bytes));
}

NTSTATUS PeerDone(DEVICE_OBJECT*, IRP* irp, PVOID context)
{
    auto* peer = static_cast<PeerIrp*>(context);
    const auto* words = static_cast<const ULONG*>(irp->AssociatedIrp.SystemBuffer);
    // A request held by the link layer comes back here with return code 0.
    if (irp->PendingReturned && words != nullptr && words[3] == 0)
        peer->owner->Completed(static_cast<BYTE*>(LowMemoryArena::Pointer(words[1], 32)));
    IoFreeIrp(irp);
    delete peer;
    return STATUS_MORE_PROCESSING_REQUIRED;
}
} // namespace

CSoftController::CSoftController(std::u16string logicalDevice) : m_logicalDevice(std::move(logicalDevice)) {}

CSoftController::~CSoftController()
{
    Stop();
}

bool CSoftController::Control(ULONG code, void* buffer, ULONG length)
{
    KEVENT done;
    KeInitializeEvent(&done, NotificationEvent, FALSE);
    IO_STATUS_BLOCK status;
    IRP* irp = IoBuildDeviceIoControlRequest(code, m_file->DeviceObject, buffer, length, buffer, length, FALSE, &done,
                                             &status);
    IoGetNextIrpStackLocation(irp)->FileObject = m_file;
    if (IoCallDriver(m_file->DeviceObject, irp) == STATUS_PENDING)
        KeWaitForSingleObject(&done, Executive, KernelMode, FALSE, nullptr);
    return NT_SUCCESS(status.Status);
}

bool CSoftController::Start()
{
    std::u16string link;
    for (const std::u16string& candidate : IoGetDeviceInterfaces(kSoftbusClass))
    {
        std::u16string unit;
        if (NT_SUCCESS(KhQueryDeviceInterfaceValue(candidate, "Unit", &unit)) && unit == u"sbus")
            link = candidate;
    }
    if (link.empty() || !NT_SUCCESS(KhOpenDeviceInterface(link, KernelMode, &m_file)))
        return false;
    auto* name = static_cast<char16_t*>(LowMemoryArena::Allocate((m_logicalDevice.size() + 1) * 2));
    std::memcpy(name, m_logicalDevice.data(), m_logicalDevice.size() * 2);
    ULONG open[2] = {Address(name), 0};
    const bool opened = Control(kOpen, open, sizeof(open));
    LowMemoryArena::Free(name);
    if (!opened || (open[1] & 0x80000000u) != 0)
    {
        KhCloseFile(m_file);
        m_file = nullptr;
        return false;
    }
    m_handle = open[1];
    auto* variable = static_cast<ULONG*>(LowMemoryArena::Allocate(4));
    for (int i = 0; i < kBlocks; ++i)
    {
        ULONG apb[3] = {m_handle, Address(variable), 0};
        if (Control(kAllocApb, apb, sizeof(apb)) && apb[2] == 0)
            m_freeApbs.push_back(static_cast<BYTE*>(LowMemoryArena::Pointer(*variable, 32)));
        ULONG buffer[4] = {m_handle, Address(variable), 256, 0};
        if (Control(kAllocBuffer, buffer, sizeof(buffer)) && buffer[3] == 0)
            m_freeBuffers.push_back(static_cast<BYTE*>(LowMemoryArena::Pointer(*variable, 256)));
    }
    LowMemoryArena::Free(variable);
    m_stop = false;
    ActivateSap(0, 0xFF, 0xFF);
    for (int i = 0; i < 4; ++i)
        Provide(0);
    m_thread = std::thread([this] { Serve(); });
    return true;
}

void CSoftController::Stop()
{
    if (m_file == nullptr)
        return;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_stop = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    // Closing the user returns its held requests and frees its blocks.
    ULONG close[2] = {m_handle, 0};
    Control(kClose, close, sizeof(close));
    KhCloseFile(m_file);
    m_file = nullptr;
    m_freeApbs.clear();
    m_freeBuffers.clear();
}

void CSoftController::Completed(BYTE* apb)
{
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_done.push_back(apb);
    }
    m_changed.notify_all();
}

BYTE* CSoftController::TakeApb()
{
    if (m_freeApbs.empty())
        return nullptr;
    BYTE* apb = m_freeApbs.back();
    m_freeApbs.pop_back();
    std::memset(apb, 0, 32);
    return apb;
}

BYTE* CSoftController::TakeBuffer()
{
    if (m_freeBuffers.empty())
        return nullptr;
    BYTE* buffer = m_freeBuffers.back();
    m_freeBuffers.pop_back();
    return buffer;
}

void CSoftController::Recycle(BYTE* apb)
{
    BYTE* buffer = AddressAt(apb, 14, 1);
    if (buffer != nullptr && std::find(m_freeBuffers.begin(), m_freeBuffers.end(), buffer) == m_freeBuffers.end())
        m_freeBuffers.push_back(buffer);
    m_freeApbs.push_back(apb);
}

bool CSoftController::Request(BYTE* apb)
{
    IRP* irp = IoAllocateIrp(m_file->DeviceObject->StackSize, FALSE);
    auto* peer = new PeerIrp{this, {m_handle, Address(apb), 0, 0}};
    irp->AssociatedIrp.SystemBuffer = peer->words;
    IO_STACK_LOCATION* next = IoGetNextIrpStackLocation(irp);
    next->MajorFunction = IRP_MJ_DEVICE_CONTROL;
    next->Parameters.DeviceIoControl.IoControlCode = kRequest;
    next->Parameters.DeviceIoControl.InputBufferLength = 16;
    next->Parameters.DeviceIoControl.OutputBufferLength = 16;
    next->FileObject = m_file;
    IoSetCompletionRoutine(irp, &PeerDone, peer, TRUE, TRUE, TRUE);
    return IoCallDriver(m_file->DeviceObject, irp) == STATUS_PENDING;
}

void CSoftController::Provide(BYTE sap, BYTE* apb)
{
    BYTE* buffer = apb != nullptr ? AddressAt(apb, 14, 1) : nullptr;
    if (apb == nullptr)
        apb = TakeApb();
    if (buffer == nullptr)
        buffer = TakeBuffer();
    if (apb == nullptr || buffer == nullptr)
        return;
    std::memset(apb, 0, 32);
    apb[4] = 0x00; // resource for indications
    PutAddress(apb, 14, buffer);
    apb[18] = 0xFF;
    apb[23] = sap;
    Request(apb);
}

BYTE CSoftController::ActivateSap(BYTE sap, BYTE access, BYTE remoteSap)
{
    BYTE* apb = TakeApb();
    if (apb == nullptr)
        return 0xFF;
    apb[4] = 0x10;
    apb[8] = 0; // SAP activate
    apb[15] = sap;
    apb[16] = 244;
    apb[17] = access;
    apb[18] = remoteSap;
    apb[19] = 12;
    Request(apb);
    const BYTE status = apb[9];
    m_freeApbs.push_back(apb);
    return status;
}

void CSoftController::DeactivateSap(BYTE sap)
{
    BYTE* apb = TakeApb();
    if (apb == nullptr)
        return;
    apb[4] = 0x00;
    apb[21] = 2; // withdraw the receive buffers
    apb[23] = sap;
    Request(apb);
    m_freeApbs.push_back(apb);
    apb = TakeApb();
    apb[4] = 0x10;
    apb[8] = 1; // SAP deactivate
    apb[15] = sap;
    Request(apb);
    m_freeApbs.push_back(apb);
}

void CSoftController::SendPdu(const BYTE* data, size_t length, int header, BYTE sequence)
{
    BYTE* apb = TakeApb();
    BYTE* buffer = TakeBuffer();
    if (apb == nullptr || buffer == nullptr)
    {
        if (apb != nullptr)
            m_freeApbs.push_back(apb);
        return;
    }
    if (length != 0)
        std::memcpy(buffer, data, length);
    apb[4] = header >= 0 ? 0x25 : 0x05; // send and request, high priority
    PutAddress(apb, 14, buffer);
    apb[18] = static_cast<BYTE>(length);
    apb[19] = static_cast<BYTE>(m_partner | 0x80);
    apb[21] = 0x0D;
    apb[22] = m_partnerSap;
    apb[23] = kConnectionSap;
    if (header >= 0)
    {
        apb[24] = static_cast<BYTE>(header);
        apb[25] = sequence;
    }
    // A send confirmed at once is done; one the link layer holds comes back later (the block
    // may already show its confirmation then: only the completion says which it was).
    if (!Request(apb))
        Recycle(apb);
}

void CSoftController::Serve()
{
    for (;;)
    {
        BYTE* apb = nullptr;
        {
            std::unique_lock<std::mutex> hold(m_lock);
            m_changed.wait_for(hold, std::chrono::milliseconds(50), [this] { return m_stop || !m_done.empty(); });
            if (m_stop)
                return;
            if (m_done.empty())
                continue;
            apb = m_done.front();
            m_done.pop_front();
        }
        Handle(apb);
    }
}

void CSoftController::Handle(BYTE* apb)
{
    const BYTE opcode = apb[4] & 0x9F;
    if (opcode == 0x06 || opcode == 0x07)
    {
        Recycle(apb); // a delayed send confirmation
        return;
    }
    if (opcode == 0x12)
    {
        Recycle(apb); // a withdrawn receive buffer
        return;
    }
    if (opcode != 0x02 && opcode != 0x03)
    {
        m_freeApbs.push_back(apb);
        return;
    }
    const BYTE* pdu = AddressAt(apb, 14, 1);
    const size_t length = apb[18];
    const BYTE station = apb[19] & 0x7F;
    const BYTE sap = apb[22];
    const BYTE local = apb[23];
    std::vector<BYTE> copy(pdu, pdu + length);
    // The buffer serves again at once.
    Provide(local, apb);
    if (copy.empty())
        return;
    if (local == 0)
    {
        if (copy[0] == 0xE0)
            ConnectRequest(copy.data(), copy.size(), station, sap);
        return;
    }
    if (local == kConnectionSap && m_connected && station == m_partner)
        ConnectionPdu(copy.data(), copy.size());
}

void CSoftController::ConnectRequest(const BYTE* pdu, size_t length, BYTE station, BYTE sap)
{
    if (length < 8 || m_connected)
        return;
    m_partner = station;
    m_partnerSap = sap;
    m_connected = true;
    m_dataPhase = false;
    m_sendSequence = 0;
    m_credit = 0;
    m_message.clear();
    m_answer.clear();
    ActivateSap(kConnectionSap, station, sap);
    for (int i = 0; i < 3; ++i)
        Provide(kConnectionSap);
    // The confirmation: the request's address parts exchanged.
    std::vector<BYTE> confirm = {0xD0, 0x04, pdu[2], 0x80, pdu[6], pdu[7], pdu[4], pdu[5]};
    const BYTE* calling = pdu + 8;
    const BYTE* called = pdu + 8 + pdu[5];
    confirm.insert(confirm.end(), called, called + pdu[7]);
    confirm.insert(confirm.end(), calling, calling + pdu[5]);
    ++m_connects;
    SendPdu(confirm.data(), confirm.size());
}

void CSoftController::ConnectionPdu(const BYTE* pdu, size_t length)
{
    switch (pdu[0])
    {
    case 0x05: // acknowledgement: credit
        m_credit = length >= 2 ? pdu[1] : 1;
        if (!m_dataPhase)
        {
            m_dataPhase = true;
            const BYTE ack[2] = {0x05, 1};
            SendPdu(ack, sizeof(ack));
        }
        SendAnswers();
        return;
    case 0xB0: // message acknowledgement of our last data
        if (length >= 2 && pdu[1] != 0)
            m_credit = pdu[1];
        SendAnswers();
        return;
    case 0xF0:
    case 0xF1:
    {
        m_message.insert(m_message.end(), pdu + 2, pdu + length);
        if (pdu[0] == 0xF0)
        {
            const BYTE ack[2] = {0x05, 1};
            SendPdu(ack, sizeof(ack));
            return;
        }
        const BYTE messageAck[3] = {0xB0, 1, pdu[1]};
        SendPdu(messageAck, sizeof(messageAck));
        const std::vector<BYTE> answer = m_plc.Handle(m_message.data(), static_cast<int>(m_message.size()));
        m_message.clear();
        ++m_messages;
        for (size_t at = 0; at < answer.size() || at == 0; at += kChunk)
        {
            const size_t end = std::min(answer.size(), at + kChunk);
            m_answer.emplace_back(answer.begin() + static_cast<std::ptrdiff_t>(at),
                                  answer.begin() + static_cast<std::ptrdiff_t>(end));
            if (answer.empty())
                break;
        }
        SendAnswers();
        return;
    }
    case 0x80:
    { // disconnect request
        const BYTE confirm = 0xC0;
        SendPdu(&confirm, 1);
        m_connected = false;
        ++m_disconnects;
        DeactivateSap(kConnectionSap);
        return;
    }
    default:
        return;
    }
}

void CSoftController::SendAnswers()
{
    while (m_dataPhase && m_credit != 0 && !m_answer.empty())
    {
        const std::vector<BYTE> chunk = m_answer.front();
        m_answer.pop_front();
        const bool last = m_answer.empty();
        SendPdu(chunk.data(), chunk.size(), last ? 0xF1 : 0xF0, m_sendSequence);
        m_sendSequence = m_sendSequence == 255 ? 1 : static_cast<BYTE>(m_sendSequence + 1);
        m_credit = last ? 0 : static_cast<BYTE>(m_credit - 1);
    }
}
