// The simulated token bus and its stations, with the frame codec of the public FDL format.
#include <BusCardSim/CFdlBus.h>

#include <algorithm>

namespace buscard
{
namespace
{
constexpr BYTE kSd1 = 0x10;
constexpr BYTE kSd2 = 0x68;
constexpr BYTE kSc = 0xE5;
constexpr BYTE kEd = 0x16;

BYTE Sum(const std::vector<BYTE>& bytes, std::size_t from, std::size_t to)
{
    BYTE sum = 0;
    for (std::size_t i = from; i < to; ++i)
        sum = static_cast<BYTE>(sum + bytes[i]);
    return sum;
}

std::vector<BYTE> Frame(BYTE da, BYTE sa, BYTE fc, std::optional<BYTE> dsap, std::optional<BYTE> ssap,
                        const std::vector<BYTE>& data)
{
    const bool sap = dsap.has_value() || ssap.has_value();
    std::vector<BYTE> body{static_cast<BYTE>(da | (dsap ? 0x80 : 0)), static_cast<BYTE>(sa | (ssap ? 0x80 : 0)), fc};
    if (dsap)
        body.push_back(*dsap);
    if (ssap)
        body.push_back(*ssap);
    body.insert(body.end(), data.begin(), data.end());
    std::vector<BYTE> out;
    if (!sap && data.empty())
    {
        out = {kSd1};
        out.insert(out.end(), body.begin(), body.end());
    }
    else
    {
        const auto le = static_cast<BYTE>(body.size());
        out = {kSd2, le, le, kSd2};
        out.insert(out.end(), body.begin(), body.end());
    }
    BYTE fcs = 0;
    for (BYTE b : body)
        fcs = static_cast<BYTE>(fcs + b);
    out.push_back(fcs);
    out.push_back(kEd);
    return out;
}

// Splits a frame into DA, SA, FC and the rest (SAPs and data); false when malformed.
bool Split(const std::vector<BYTE>& bytes, BYTE* da, BYTE* sa, BYTE* fc, std::vector<BYTE>* rest)
{
    if (bytes.size() == 6 && bytes[0] == kSd1 && bytes[5] == kEd && Sum(bytes, 1, 4) == bytes[4])
    {
        *da = bytes[1];
        *sa = bytes[2];
        *fc = bytes[3];
        rest->clear();
        return true;
    }
    if (bytes.size() < 9 || bytes[0] != kSd2 || bytes[3] != kSd2 || bytes[1] != bytes[2])
        return false;
    const std::size_t le = bytes[1];
    if (le < 3 || bytes.size() != le + 6 || bytes.back() != kEd || Sum(bytes, 4, 4 + le) != bytes[4 + le])
        return false;
    *da = bytes[4];
    *sa = bytes[5];
    *fc = bytes[6];
    rest->assign(bytes.begin() + 7, bytes.begin() + static_cast<std::ptrdiff_t>(4 + le));
    return true;
}
} // namespace

CFdlBus::CFdlBus(ULONG bitRate) : m_bitRate(bitRate) {}

ULONG CFdlBus::BitRate() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_bitRate;
}

void CFdlBus::SetBitRate(ULONG bitRate)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_bitRate = bitRate;
}

void CFdlBus::AddStation(const FdlStation& station)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_stations.push_back(station);
}

std::optional<BYTE> CFdlBus::FirstMaster() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    for (const FdlStation& station : m_stations)
    {
        if (station.answers && station.typeBits == 0x30)
            return station.address;
    }
    return std::nullopt;
}

bool CFdlBus::IsMaster(BYTE address) const
{
    std::lock_guard<std::mutex> hold(m_lock);
    for (const FdlStation& station : m_stations)
    {
        if (station.address == address)
            return station.typeBits == 0x30;
    }
    return false;
}

std::vector<std::pair<BYTE, BYTE>> CFdlBus::Stations() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    std::vector<std::pair<BYTE, BYTE>> out;
    for (const FdlStation& station : m_stations)
    {
        if (station.answers)
            out.emplace_back(station.address, station.typeBits);
    }
    return out;
}

std::vector<BYTE> CFdlBus::EncodeRequest(const FdlRequest& request)
{
    BYTE fc = static_cast<BYTE>(0x40 | (request.function & 0x0F));
    if (request.frameCountValid)
        fc |= 0x10 | (request.frameCountBit ? 0x20 : 0);
    return Frame(request.destination, request.source, fc, request.dsap, request.ssap, request.data);
}

std::vector<BYTE> CFdlBus::EncodeResponse(BYTE destination, BYTE source, BYTE fc, std::optional<BYTE> dsap,
                                          std::optional<BYTE> ssap, const std::vector<BYTE>& data)
{
    return Frame(destination, source, fc, dsap, ssap, data);
}

std::optional<FdlRequest> CFdlBus::DecodeRequest(const std::vector<BYTE>& bytes)
{
    BYTE da = 0;
    BYTE sa = 0;
    BYTE fc = 0;
    std::vector<BYTE> rest;
    if (!Split(bytes, &da, &sa, &fc, &rest) || (fc & 0x40) == 0)
        return std::nullopt;
    FdlRequest request;
    request.destination = da & 0x7F;
    request.source = sa & 0x7F;
    request.function = fc & 0x0F;
    request.frameCountValid = (fc & 0x10) != 0;
    request.frameCountBit = (fc & 0x20) != 0;
    std::size_t at = 0;
    if ((da & 0x80) != 0)
    {
        if (at >= rest.size())
            return std::nullopt;
        request.dsap = rest[at++];
    }
    if ((sa & 0x80) != 0)
    {
        if (at >= rest.size())
            return std::nullopt;
        request.ssap = rest[at++];
    }
    request.data.assign(rest.begin() + static_cast<std::ptrdiff_t>(at), rest.end());
    return request;
}

std::vector<BYTE> CFdlBus::Answer(FdlStation& station, const FdlRequest& request) const
{
    const BYTE me = station.address;
    const BYTE type = station.typeBits;
    auto plain = [&](BYTE code)
    { return EncodeResponse(request.source, me, static_cast<BYTE>(type | code), std::nullopt, std::nullopt, {}); };
    const BYTE sap = request.dsap.value_or(255);
    const bool served =
        station.saps.empty() || std::find(station.saps.begin(), station.saps.end(), sap) != station.saps.end();
    switch (request.function)
    {
    case 9: // request FDL status
        return plain(0x00);
    case 3: // send data with acknowledge, low and high
    case 5:
        if (!served)
            return plain(0x03);
        station.received.push_back(request.data);
        return {kSc};
    case 4: // send data with no acknowledge
    case 6:
        if (served)
            station.received.push_back(request.data);
        return {};
    case 12: // send and request data, low and high
    case 13:
    {
        if (!served)
            return plain(0x03);
        station.received.push_back(request.data);
        const auto reply = station.replies.find(sap);
        if (reply == station.replies.end() || reply->second.empty())
            return plain(0x09); // no response data
        std::optional<BYTE> dsap;
        std::optional<BYTE> ssap;
        if (request.ssap)
            dsap = request.ssap;
        if (request.dsap)
            ssap = request.dsap;
        return EncodeResponse(request.source, me, static_cast<BYTE>(type | 0x08), dsap, ssap, reply->second);
    }
    default:
        return plain(0x01); // user error: the service is not served
    }
}

FdlAnswer CFdlBus::ReadAnswer(const std::vector<BYTE>& bytes)
{
    FdlAnswer answer;
    if (bytes.empty())
        return answer;
    answer.heard = true;
    if (bytes.size() == 1 && bytes[0] == kSc)
    {
        answer.shortAck = true;
        return answer;
    }
    BYTE da = 0;
    BYTE sa = 0;
    BYTE fc = 0;
    std::vector<BYTE> rest;
    if (!Split(bytes, &da, &sa, &fc, &rest))
    {
        answer.heard = false;
        return answer;
    }
    answer.function = fc & 0x0F;
    answer.typeBits = fc & 0x30;
    std::size_t skip = ((da & 0x80) != 0 ? 1 : 0) + ((sa & 0x80) != 0 ? 1 : 0);
    skip = std::min(skip, rest.size());
    answer.data.assign(rest.begin() + static_cast<std::ptrdiff_t>(skip), rest.end());
    return answer;
}

FdlAnswer CFdlBus::Transfer(const FdlRequest& request, ULONG senderBitRate)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_log.push_back({true, EncodeRequest(request)});
    if (senderBitRate != m_bitRate)
        return {};
    for (FdlStation& station : m_stations)
    {
        if (station.address != request.destination || !station.answers)
            continue;
        // The station decodes what went over the bus, not what the sender meant.
        const std::optional<FdlRequest> heard = DecodeRequest(m_log.back().bytes);
        if (!heard)
            return {};
        std::vector<BYTE> reply = Answer(station, *heard);
        if (reply.empty())
            return {};
        m_log.push_back({false, reply});
        return ReadAnswer(reply);
    }
    return {};
}

std::vector<FdlTelegram> CFdlBus::Log() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_log;
}

void CFdlBus::ClearLog()
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_log.clear();
}
} // namespace buscard
