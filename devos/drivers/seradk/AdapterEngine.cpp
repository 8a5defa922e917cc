// The serial adapter driver's request engine.
#include <seradk/AdapterEngine.h>

#include <ktrace/KTrace.h>

#include <memory>

#define ENGINE_TRACE(function, ...) SBUS_TRACE(TRC_INFO, "BRC", function, __VA_ARGS__)

using namespace l2;

namespace
{

constexpr int kQueueHigh = 0;
constexpr int kQueueLow = 1;
constexpr int kQueueCancelled = 2;
constexpr BYTE kNotPossible = 11;
constexpr BYTE kNotActivated = 6;
constexpr WORD kCycleTicks = 54;

BYTE ConfirmCode(BYTE opcode)
{
    const BYTE request = opcode & 0x1F;
    if (request == L2_MAC_REQUEST_HIGH)
        return static_cast<BYTE>((opcode & 0xE0) | L2_MAC_CONFIRM_HIGH);
    return static_cast<BYTE>((opcode & 0xE0) | L2_MAC_CONFIRM_LOW);
}

} // namespace

AdapterEngine::AdapterEngine(AdapterMessages& messages) : m_messages(messages)
{
    request_area_init(0);
}

AdapterEngine::~AdapterEngine()
{
    std::lock_guard<std::recursive_mutex> guard(m_messages.Link().Lock());
    AdapterMessages::Sinks& sinks = m_messages.GetSinks();
    sinks.data_message_received = nullptr;
    sinks.take_queued_data_request = nullptr;
    sinks.data_request_answered = nullptr;
    sinks.fail_queued_data_requests = nullptr;
    sinks.engine_timer = nullptr;
    sinks.reconnect_due = nullptr;
    m_messages.link_notify_unregister(1);
    m_interrupt = nullptr;
}

void AdapterEngine::SetInterrupt(std::function<void(BYTE kind)> interrupt)
{
    std::lock_guard<std::recursive_mutex> guard(m_messages.Link().Lock());
    m_interrupt = std::move(interrupt);
}

void AdapterEngine::engine_init()
{
    std::lock_guard<std::recursive_mutex> guard(m_messages.Link().Lock());
    AdapterMessages::Sinks& sinks = m_messages.GetSinks();
    sinks.data_message_received = [this](const std::vector<BYTE>& message) { return data_message_received(message); };
    sinks.take_queued_data_request = [this](std::vector<BYTE>* data) { return take_queued_data_request(data); };
    sinks.data_request_answered = [this](const std::vector<BYTE>& answer) { data_request_answered(answer); };
    sinks.fail_queued_data_requests = [this] { fail_queued_data_requests(); };
    sinks.engine_timer = [this](WORD handle) { return engine_timer(handle); };
    sinks.reconnect_due = [this] { reconnect_due(); };
    m_firstStart = true;
    for (auto& queue : m_completed)
        queue.clear();
}

void AdapterEngine::request_area_init(int restart)
{
    m_areaState = 2;
    std::fill(m_descriptor.begin(), m_descriptor.end(), 0);
    m_changed = false;
    (void)restart;
}

bool AdapterEngine::SapActivated(BYTE sap) const
{
    const int index = sap == 255 ? ENGINE_SAPS : sap;
    return index <= ENGINE_SAPS && m_saps[static_cast<size_t>(index)].activated;
}

AdapterEngine::SapEntry* AdapterEngine::sap_table(BYTE sap)
{
    if (sap == 255)
        return &m_saps[ENGINE_SAPS];
    // SAPs above the table are not valid, whatever the highest SAP of the descriptor.
    if (sap > m_descriptor[20] || sap >= ENGINE_SAPS)
        return nullptr;
    return &m_saps[sap];
}

size_t AdapterEngine::PrefixLength(const CardBlock& block) const
{
    switch (block.opcode & 0x60)
    {
    case 0x20:
        return 2;
    case 0x40:
        return 2u * m_descriptor[4];
    case 0x60:
        return 2u * m_descriptor[5];
    default:
        return 0;
    }
}

void AdapterEngine::Complete(CardBlock* block, int queue)
{
    m_completed[static_cast<size_t>(queue)].push_back(block);
    AMPRO_INT(static_cast<BYTE>(0x80 + queue));
}

void AdapterEngine::AMPRO_INT(BYTE kind)
{
    if (m_interrupt)
        m_interrupt(kind);
}

LONG AdapterEngine::reject_request(CardBlock* block)
{
    switch (block->opcode & 0x1F)
    {
    case L2_MAC_REQUEST_LOW:
        block->opcode = L2_MAC_CONFIRM_LOW;
        break;
    case L2_MAC_REQUEST_HIGH:
        block->opcode = L2_MAC_CONFIRM_HIGH;
        break;
    case L2_FMA_REQUEST:
        block->opcode = L2_FMA_CONFIRM;
        block->st = kNotPossible;
        break;
    default:
        block->opcode = L2_FLC_CONFIRM;
        break;
    }
    block->rsp_st = kNotPossible;
    return L2_DIR_CON;
}

LONG AdapterEngine::engine_request(CardBlock* block)
{
    std::lock_guard<std::recursive_mutex> guard(m_messages.Link().Lock());
    const BYTE request = block->opcode & 0x1F;
    if (request == L2_FLC_REQUEST && (block->opcode & 0xE0) == 0)
    {
        SapEntry* sap = Started() ? sap_table(block->lsap) : nullptr;
        if (block->req_fc == L2_IND_RESOURCE_PROVIDE)
        {
            block->opcode = L2_FLC_CONFIRM;
            if (!sap)
            {
                block->rsp_st = kNotPossible;
                return L2_DIR_CON;
            }
            if (!sap->activated)
            {
                block->rsp_st = kNotActivated;
                return L2_DIR_CON;
            }
            block->opcode = L2_FLC_REQUEST;
            sap->receives.push_back(block);
            return L2_NOT_DIR_CON;
        }
        if (block->req_fc == L2_IND_RESOURCE_WITHDRAW)
        {
            block->opcode = L2_FLC_CONFIRM;
            block->rsp_st = kNotPossible;
            if (sap && !sap->activated)
            {
                block->rsp_st = kNotActivated;
            }
            else if (sap)
            {
                for (CardBlock* waiting : sap->receives)
                {
                    waiting->opcode = L2_FLC_IND_RES_WITHDRAW;
                    waiting->rsp_st = 0;
                    Complete(waiting, kQueueLow);
                }
                sap->receives.clear();
                block->rsp_st = 0;
            }
            return L2_DIR_CON;
        }
        return reject_request(block);
    }
    if (request == L2_MAC_REQUEST_LOW || request == L2_MAC_REQUEST_HIGH)
        return route_data_request(block, request == L2_MAC_REQUEST_HIGH);
    if (block->opcode != L2_FMA_REQUEST)
        return reject_request(block);

    switch (block->svc)
    {
    case FMA_SAP_ACTIVATE:
    {
        block->opcode = L2_FMA_CONFIRM;
        block->st = kNotPossible;
        SapEntry* sap = Started() ? sap_table(block->sap) : nullptr;
        if (sap && !sap->activated)
        {
            sap->activated = true;
            sap->attribute = block->sapAttribute;
            block->st = 0;
        }
        else if (sap)
        {
            block->st = kNotActivated;
        }
        return L2_DIR_CON;
    }
    case FMA_SAP_DEACTIVATE:
    {
        block->opcode = L2_FMA_CONFIRM;
        block->st = kNotPossible;
        SapEntry* sap = Started() ? sap_table(block->sap) : nullptr;
        if (sap && sap->receives.empty())
        {
            sap->activated = false;
            sap->attribute = 0xFF;
            block->st = 0;
        }
        return L2_DIR_CON;
    }
    case FMA_SAP_MODIFY:
        block->opcode = L2_FMA_CONFIRM;
        block->st = 0;
        return L2_DIR_CON;
    case FMA_LAS_TRIGGER_PROVIDE:
        if (!Started())
        {
            block->opcode = L2_FMA_CONFIRM;
            block->st = kNotPossible;
            return L2_DIR_CON;
        }
        if (m_changed)
            deliver_live_list(block);
        else
            m_liveListRequests.push_back(block);
        return L2_NOT_DIR_CON;
    case FMA_MAC_EVENT_PROVIDE:
        if (!Started())
        {
            block->opcode = L2_FMA_CONFIRM;
            block->st = kNotPossible;
            return L2_DIR_CON;
        }
        m_macEventRequests.push_back(block);
        return L2_NOT_DIR_CON;
    case FMA_MAC_EVENT_WITHDRAW:
        block->opcode = L2_FMA_CONFIRM;
        block->st = kNotPossible;
        if (Started())
        {
            for (CardBlock* waiting : m_macEventRequests)
            {
                waiting->opcode = L2_FMA_INDICATION;
                waiting->st = 0;
                Complete(waiting, kQueueLow);
            }
            m_macEventRequests.clear();
            block->st = 0;
        }
        return L2_DIR_CON;
    case FMA_START:
        return start_request(block);
    default:
        return reject_request(block);
    }
}

LONG AdapterEngine::start_request(CardBlock* block)
{
    block->opcode = L2_FMA_CONFIRM;
    block->st = kNotPossible;
    if (m_areaState < 2)
        return L2_DIR_CON;
    block->st = 0;
    m_macEventRequests.clear();
    m_liveListRequests.clear();
    m_states.fill(0);
    m_changed = false;
    m_adapterReady = false;
    // A restart (a start request on the area started since the engine's init) keeps the
    // users' completed blocks, which their callers still wait for; the driver's own blocks
    // are provided again by the start. The receive requests the SAP table drops are kept
    // for the request layer, which hands them over again.
    const bool restart = m_areaState == 3 && !m_firstStart;
    m_firstStart = false;
    m_droppedReceives.clear();
    if (restart)
    {
        for (const SapEntry& sap : m_saps)
            m_droppedReceives.insert(m_droppedReceives.end(), sap.receives.begin(), sap.receives.end());
    }
    for (auto& queue : m_completed)
    {
        if (!restart)
        {
            queue.clear();
            continue;
        }
        std::erase_if(queue, [](const CardBlock* done) { return done->handle != CARD_HANDLE_USER; });
    }
    for (auto& sap : m_saps)
        sap = SapEntry{};
    m_send.low.clear();
    m_send.high.clear();
    m_send.fdlPending.clear();
    m_send.fdlSent.clear();
    m_send.linkDown = false;
    m_descriptor.assign(39, 0);
    std::copy_n(block->fmaData.begin(), std::min<size_t>(39, block->fmaData.size()), m_descriptor.begin());
    m_busArea.assign(48, 0);
    std::copy_n(block->busArea.begin(), std::min<size_t>(48, block->busArea.size()), m_busArea.begin());
    m_areaState = 3;
    m_messages.link_notify_register(1, [this](BYTE code) { link_state_changed(code); });
    m_messages.adapter_identify();
    return L2_DIR_CON;
}

LONG AdapterEngine::route_data_request(CardBlock* block, bool high)
{
    if (m_messages.RemoteServiceBuild())
    {
        // Every MAC request goes to the adapter as a data message.
        if (!Started() || m_send.linkDown)
        {
            block->opcode = high ? L2_MAC_CONFIRM_HIGH : L2_MAC_CONFIRM_LOW;
            block->rsp_st = kNotPossible;
            return L2_DIR_CON;
        }
        (high ? m_send.high : m_send.low).push_back(block);
        send_data_request();
        return L2_NOT_DIR_CON;
    }
    const bool srd = block->req_fc == L2_SRD_LOW || block->req_fc == L2_SRD_HIGH;
    if (srd && (block->rem_adr & 0x80) && block->lsap < 50)
    {
        if (!Started() || m_send.linkDown)
        {
            block->opcode = high ? L2_MAC_CONFIRM_HIGH : L2_MAC_CONFIRM_LOW;
            block->rsp_st = kNotPossible;
            return L2_DIR_CON;
        }
        (high ? m_send.high : m_send.low).push_back(block);
        send_data_request();
        return L2_NOT_DIR_CON;
    }
    if (srd || block->req_fc == 4 || block->req_fc == 6 || block->req_fc == L2_FDL_STATUS)
    {
        if (Started() && !m_send.linkDown && m_messages.FirmwareVersion() > 86)
        {
            m_send.fdlPending.push_back(block);
            m_messages.send_queued_data_request();
            return L2_NOT_DIR_CON;
        }
    }
    return reject_request(block);
}

// ---------------------------------------------------------------------------------------
// Data messages

std::vector<BYTE> AdapterEngine::build_data_message(const CardBlock& block) const
{
    const bool addressed = block.rem_adr & 0x80;
    std::vector<BYTE> message;
    if (m_messages.Feature32())
    {
        message = {MSG_CLASS_DATA,
                   block.rem_adr,
                   block.addr2,
                   block.req_fc,
                   static_cast<BYTE>(addressed ? block.rsap : 0xFF),
                   static_cast<BYTE>(addressed ? block.lsap : 0xFF)};
    }
    else
    {
        message = {MSG_CLASS_DATA_OLD, block.req_fc, static_cast<BYTE>(addressed ? block.rsap : 0xFF),
                   static_cast<BYTE>(addressed ? block.lsap : 0xFF)};
    }
    const size_t prefix = PrefixLength(block);
    for (size_t i = 0; i < prefix; ++i)
        message.push_back(i < block.prefix.size() ? block.prefix[i] : 0);
    const size_t length = std::min<size_t>(block.snd_len, block.snd_buf.size());
    message.insert(message.end(), block.snd_buf.begin(), block.snd_buf.begin() + static_cast<long>(length));
    return message;
}

void AdapterEngine::send_data_request()
{
    while (!m_send.high.empty() || !m_send.low.empty())
    {
        m_dataSender.resume = [this] { send_data_request(); };
        if (!m_messages.msg_alloc(MSG_KIND_DATA, &m_dataSender))
            return;
        auto& queue = m_send.high.empty() ? m_send.low : m_send.high;
        CardBlock* block = queue.front();
        queue.pop_front();
        // Each message on the link owns its buffer until it is completed.
        auto owner = std::make_shared<AdapterMessages::SenderRecord>();
        owner->hasBuffer = true;
        m_dataSender.hasBuffer = false;
        const std::vector<BYTE> message = build_data_message(*block);
        if (message.size() > LINK_MAX_MESSAGE || !m_messages.msg_send(owner.get(), message,
                                                                      [this, block, owner](BYTE status)
                                                                      {
                                                                          m_messages.msg_free(owner.get());
                                                                          data_request_sent(block, status);
                                                                      }))
        {
            m_messages.msg_free(owner.get());
            data_request_sent(block, MSG_FAILED);
        }
    }
}

void AdapterEngine::data_request_sent(CardBlock* block, BYTE status)
{
    block->rsp_st = status == MSG_DELIVERED ? 0 : 2;
    const bool high = block->req_fc == L2_SRD_HIGH;
    block->opcode = static_cast<BYTE>((block->opcode & 0xE0) | (high ? L2_MAC_CONFIRM_HIGH : L2_MAC_CONFIRM_LOW));
    Complete(block, high ? kQueueHigh : kQueueLow);
}

BYTE AdapterEngine::data_message_received(const std::vector<BYTE>& message)
{
    const bool class4 = message[0] == MSG_CLASS_DATA;
    const size_t header = class4 ? 6 : 4;
    if (message.size() < header || !Started())
        return MSG_FAILED;
    SapEntry* sap = sap_table(class4 ? message[4] : message[2]);
    if (!sap || sap->receives.empty())
        return MSG_FAILED;
    CardBlock* block = sap->receives.front();
    sap->receives.pop_front();
    const size_t length = std::min(message.size() - header, block->snd_buf.size());
    std::copy_n(message.begin() + static_cast<long>(header), length, block->snd_buf.begin());
    block->snd_len = static_cast<BYTE>(length);
    block->rsap = class4 ? message[5] : message[3];
    block->lsap = class4 ? message[4] : message[2];
    if (class4)
    {
        block->rem_adr = message[1];
        block->addr2 = message[2];
    }
    else if (message[2] == 0xFF)
    {
        block->rem_adr = 1;
        block->addr2 = 0;
    }
    else
    {
        block->rem_adr = 0x81;
        block->addr2 = 0x80;
    }
    const bool high = message[1] == L2_SRD_HIGH;
    block->opcode = high ? L2_MAC_INDICATION_HIGH : L2_MAC_INDICATION_LOW;
    block->req_fc = high ? L2_SRD_HIGH : L2_SRD_LOW;
    Complete(block, high ? kQueueHigh : kQueueLow);
    return MSG_DELIVERED;
}

// ---------------------------------------------------------------------------------------
// Requests the adapter answers itself (management type 20)

bool AdapterEngine::take_queued_data_request(std::vector<BYTE>* data)
{
    if (!m_send.fdlSent.empty() || m_send.fdlPending.empty())
        return false;
    CardBlock* block = m_send.fdlPending.front();
    m_send.fdlPending.pop_front();
    m_send.fdlSent.push_back(block);
    const bool addressed = block->rem_adr & 0x80;
    *data = {block->opcode,
             block->req_fc,
             block->rsp_len,
             block->rsp_st,
             block->rem_adr,
             static_cast<BYTE>(addressed ? block->rsap : 0xFF),
             static_cast<BYTE>(addressed ? block->lsap : 0xFF)};
    const size_t prefix = PrefixLength(*block);
    for (size_t i = 0; i < prefix; ++i)
        data->push_back(i < block->prefix.size() ? block->prefix[i] : 0);
    const size_t length = std::min<size_t>(block->snd_len, block->snd_buf.size());
    data->insert(data->end(), block->snd_buf.begin(), block->snd_buf.begin() + static_cast<long>(length));
    if (data->size() + 3 > LINK_MAX_MESSAGE)
        data->resize(LINK_MAX_MESSAGE - 3);
    return true;
}

void AdapterEngine::data_request_answered(const std::vector<BYTE>& answer)
{
    if (m_send.fdlSent.empty())
        return;
    CardBlock* block = m_send.fdlSent.front();
    m_send.fdlSent.pop_front();
    const BYTE count = answer.size() > 2 ? answer[2] : 0;
    const size_t available = answer.size() > 7 ? answer.size() - 7 : 0;
    const size_t copied = std::min<size_t>(count, available);
    block->rsp_buf.assign(answer.begin() + static_cast<long>(answer.size() - available),
                          answer.begin() + static_cast<long>(answer.size() - available + copied));
    block->rsp_len = static_cast<BYTE>(copied);
    block->rsp_st = answer.size() > 3 ? answer[3] : kNotPossible;
    const bool high = (block->opcode & 0x1F) == L2_MAC_REQUEST_HIGH;
    block->opcode = ConfirmCode(block->opcode);
    Complete(block, high ? kQueueHigh : kQueueLow);
}

void AdapterEngine::fail_queued_data_requests()
{
    for (auto* queue : {&m_send.fdlSent, &m_send.fdlPending})
    {
        for (CardBlock* block : *queue)
        {
            block->opcode = ConfirmCode(block->opcode);
            block->rsp_st = kNotPossible;
            Complete(block, kQueueLow);
        }
        queue->clear();
    }
}

void AdapterEngine::fail_send_requests()
{
    for (CardBlock* block : m_send.high)
    {
        block->opcode = L2_MAC_CONFIRM_HIGH;
        block->rsp_st = kNotPossible;
        Complete(block, kQueueHigh);
    }
    m_send.high.clear();
    for (CardBlock* block : m_send.low)
    {
        block->opcode = L2_MAC_CONFIRM_LOW;
        block->rsp_st = kNotPossible;
        Complete(block, kQueueLow);
    }
    m_send.low.clear();
}

// ---------------------------------------------------------------------------------------
// Link state, completions, live list

void AdapterEngine::link_state_changed(BYTE code)
{
    ENGINE_TRACE("link_state_changed", "code %d", code);
    if (code == LINK_ADAPTER_READY)
    {
        m_states.fill(0x0C);
        m_send.linkDown = false;
    }
    else
    {
        m_states.fill(0x08);
        m_send.linkDown = true;
        fail_send_requests();
        fail_queued_data_requests();
    }
    m_changed = true;
    // Losing a ready adapter is reported as a MAC event ahead of the live list that shows
    // its stations gone, so that the request layer learns the cause first.
    const bool wasReady = m_adapterReady;
    m_adapterReady = code == LINK_ADAPTER_READY;
    if (wasReady && !m_adapterReady)
        mac_event(ENGINE_MAC_EVENT_STATIONS_GONE);
    if (!m_liveListRequests.empty())
    {
        CardBlock* block = m_liveListRequests.front();
        m_liveListRequests.pop_front();
        deliver_live_list(block);
    }
}

void AdapterEngine::mac_event(BYTE code)
{
    ENGINE_TRACE("mac_event", "code 0x%02X", code);
    for (CardBlock* waiting : m_macEventRequests)
    {
        waiting->opcode = L2_FMA_INDICATION;
        waiting->st = 0;
        waiting->fmaData.assign(1, code);
        Complete(waiting, kQueueLow);
    }
    m_macEventRequests.clear();
}

std::vector<CardBlock*> AdapterEngine::TakeDroppedReceives()
{
    std::lock_guard<std::recursive_mutex> guard(m_messages.Link().Lock());
    std::vector<CardBlock*> dropped;
    dropped.swap(m_droppedReceives);
    return dropped;
}

void AdapterEngine::reconnect_due()
{
    std::lock_guard<std::recursive_mutex> guard(m_messages.Link().Lock());
    if (Started() && !m_adapterReady)
        mac_event(ENGINE_MAC_EVENT_TIME_OUT);
}

void AdapterEngine::deliver_live_list(CardBlock* block)
{
    block->fmaData.assign(m_states.begin(), m_states.end());
    for (BYTE& state : block->fmaData)
        state &= static_cast<BYTE>(~0x08);
    m_changed = false;
    block->opcode = L2_FMA_INDICATION;
    Complete(block, kQueueLow);
}

int AdapterEngine::cancel_sap_requests(BYTE sap)
{
    std::lock_guard<std::recursive_mutex> guard(m_messages.Link().Lock());
    SapEntry* entry = sap_table(sap);
    if (!entry || !entry->activated)
        return -1;
    for (CardBlock* block : entry->receives)
    {
        block->opcode = L2_FLC_IND_RES_WITHDRAW;
        block->rsp_st = 0;
        Complete(block, kQueueCancelled);
    }
    entry->receives.clear();
    return 0;
}

CardBlock* AdapterEngine::fetch_completed_request()
{
    std::lock_guard<std::recursive_mutex> guard(m_messages.Link().Lock());
    for (;;)
    {
        CardBlock* block = nullptr;
        for (auto& queue : m_completed)
        {
            if (!queue.empty())
            {
                block = queue.front();
                queue.pop_front();
                break;
            }
        }
        if (!block)
            return nullptr;
        if (block == &m_ownBlock)
        {
            live_list_step(block);
            continue;
        }
        return block;
    }
}

BYTE AdapterEngine::request_live_list()
{
    std::lock_guard<std::recursive_mutex> guard(m_messages.Link().Lock());
    if (m_messages.RemoteServiceBuild() || m_messages.FirmwareVersion() < 87)
        return m_messages.request_live_list();
    if (m_polling)
        return 2;
    m_ownBlock = CardBlock{};
    m_ownBlock.handle = CARD_HANDLE_LIVE_LIST;
    m_ownBlock.usr = CARD_LIVE_LIST_USR;
    m_ownBlock.opcode = L2_MAC_REQUEST_LOW;
    m_ownBlock.req_fc = L2_FDL_STATUS;
    m_pollStates.fill(0x10);
    m_pollRestart = false;
    m_messages.TimerStop(&m_cycleTimer);
    if (engine_request(&m_ownBlock) == L2_DIR_CON)
        return 2;
    m_polling = true;
    const std::vector<BYTE>& parameters = m_messages.BusParameters();
    if (parameters.size() > 19 && (parameters[19] & 0x02))
        m_cycleTimer = m_messages.TimerStart(kCycleTicks);
    return 0;
}

bool AdapterEngine::engine_timer(WORD handle)
{
    if (handle == TICK_NONE || handle != m_cycleTimer)
        return false;
    // live_list_cycle_end
    m_cycleTimer = TICK_NONE;
    m_pollRestart = true;
    return true;
}

void AdapterEngine::live_list_done(BYTE status, bool withStates)
{
    m_polling = false;
    m_messages.TimerStop(&m_cycleTimer);
    if (m_messages.GetSinks().live_list_compl)
        m_messages.GetSinks().live_list_compl(
            status, withStates ? std::vector<BYTE>(m_pollStates.begin(), m_pollStates.end()) : std::vector<BYTE>{});
}

void AdapterEngine::live_list_step(CardBlock* block)
{
    BYTE state = block->rsp_st;
    if (state == 0x0F)
        state = 0x10;
    else if (state != 0x00 && state != 0x20 && state != 0x30)
    {
        live_list_done(18, false);
        return;
    }
    if (block->rem_adr < ENGINE_STATIONS)
        m_pollStates[block->rem_adr] = state;
    ++block->rem_adr;
    if (m_pollRestart)
    {
        m_pollRestart = false;
        block->rem_adr = 0;
        m_pollStates.fill(0x10);
    }
    if (block->rem_adr >= ENGINE_STATIONS)
    {
        if (m_cycleTimer == TICK_NONE)
        {
            live_list_done(0, true);
            return;
        }
        block->rem_adr = 0;
    }
    block->opcode = L2_MAC_REQUEST_LOW;
    block->rsp_st = 0;
    if (engine_request(block) == L2_DIR_CON)
        live_list_done(16, false);
}
