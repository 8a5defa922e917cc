// A simulated token bus with FDL stations behind the card: telegrams in the public FDL frame
// format (start delimiters SD1, SD2, SD4 and the short acknowledgement, frame check sum,
// end delimiter), stations that answer status, send-and-request and acknowledged sends, and
// a log of every telegram that went over the bus.
#pragma once

#include <win/WinTypes.h>

#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace buscard
{
// One station on the bus.
struct FdlStation
{
    BYTE address = 0;
    // Station type bits of its answers (bits 4-5 of the response function code): 0 = slave,
    // 0x30 = master in the ring.
    BYTE typeBits = 0;
    bool answers = true;
    // Reply data of send-and-request per destination SAP (255 = no SAP addressing).
    std::map<BYTE, std::vector<BYTE>> replies;
    // SAPs the station serves; an empty set serves every SAP.
    std::vector<BYTE> saps;
    // Data received by the station, in order.
    std::vector<std::vector<BYTE>> received;
};

struct FdlTelegram
{
    bool fromCard = true;
    std::vector<BYTE> bytes;
};

// What a request telegram asks for, as the chip builds it.
struct FdlRequest
{
    BYTE destination = 0;
    BYTE source = 0;
    BYTE function = 0; // request function code (bits 0-3), frame count bits added by the chip
    bool frameCountValid = false;
    bool frameCountBit = false;
    std::optional<BYTE> dsap;
    std::optional<BYTE> ssap;
    std::vector<BYTE> data;
};

// The answer as the chip reads it back.
struct FdlAnswer
{
    bool heard = false;     // any answer at all
    bool shortAck = false;  // the single-byte acknowledgement
    BYTE function = 0;      // response function code (bits 0-3)
    BYTE typeBits = 0;      // station type bits of the answer
    std::vector<BYTE> data; // reply data (SAPs taken off)
};

class CFdlBus final
{
public:
    // The bus runs at bitRate bits per second.
    explicit CFdlBus(ULONG bitRate);

    ULONG BitRate() const;
    void SetBitRate(ULONG bitRate);
    void AddStation(const FdlStation& station);
    // Runs f on the station with the address (under the bus lock); false when absent.
    template <typename F> bool WithStation(BYTE address, F f)
    {
        std::lock_guard<std::mutex> hold(m_lock);
        for (FdlStation& station : m_stations)
        {
            if (station.address == address)
            {
                f(station);
                return true;
            }
        }
        return false;
    }
    // The address of the first station that takes part in the token ring, if any.
    std::optional<BYTE> FirstMaster() const;
    // Whether the station at the address is a master in the ring.
    bool IsMaster(BYTE address) const;
    // Stations present at this bit rate: their addresses and type bits.
    std::vector<std::pair<BYTE, BYTE>> Stations() const;

    // One request on the bus at the sender's bit rate: the telegram is logged, delivered to
    // its station and the answer (logged too) returned. A sender at another bit rate is
    // heard by nobody.
    FdlAnswer Transfer(const FdlRequest& request, ULONG senderBitRate);

    std::vector<FdlTelegram> Log() const;
    void ClearLog();

    // Frame codec of the public format.
    static std::vector<BYTE> EncodeRequest(const FdlRequest& request);
    static std::vector<BYTE> EncodeResponse(BYTE destination, BYTE source, BYTE fc, std::optional<BYTE> dsap,
                                            std::optional<BYTE> ssap, const std::vector<BYTE>& data);
    // Decodes a request telegram; nullopt when it is malformed.
    static std::optional<FdlRequest> DecodeRequest(const std::vector<BYTE>& bytes);

private:
    std::vector<BYTE> Answer(FdlStation& station, const FdlRequest& request) const;
    static FdlAnswer ReadAnswer(const std::vector<BYTE>& bytes);

    mutable std::mutex m_lock;
    ULONG m_bitRate;
    std::vector<FdlStation> m_stations;
    std::vector<FdlTelegram> m_log;
};
} // namespace buscard
