// The simulated controller's model and its answers.
#include "PlcSim/CSimController.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

namespace
{

WORD Word(const BYTE* p)
{
    return static_cast<WORD>((p[0] << 8) | p[1]);
}

void Put(std::vector<BYTE>& v, WORD value)
{
    v.push_back(static_cast<BYTE>(value >> 8));
    v.push_back(static_cast<BYTE>(value));
}

int ElementBytes(BYTE area)
{
    return area == 30 ? 3 : 5;
}

int TypeSize(BYTE type)
{
    switch (type)
    {
    case 1:
    case 2:
    case 3:
        return 1;
    case 4:
    case 5:
        return 2;
    case 6:
    case 7:
    case 8:
        return 4;
    case 30:
        return 3;
    case 31:
    case 32:
        return 5;
    default:
        return 0;
    }
}

std::string Text(const BYTE* p, int n)
{
    return std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n));
}

constexpr int kElementCount = 256;
// Where the system data hold the forces (see PublishForcesLocked).
constexpr size_t kSdForceTables = 564;
constexpr size_t kSdMemoryForces = 246;
// A scan that runs longer than this ends with the watchdog's fatal error, as on the controller,
// whose link waits for the scan: an answer is never held up longer, on however busy a machine.
constexpr std::chrono::milliseconds kScanWatchdogTime{500};

} // namespace

CSimController::CSimController()
{
    m_areas[3].assign(1024, 0);    // SD: identity and protection bytes, the mode at 483
    m_areas[4].assign(32, 0);      // S
    m_areas[5].assign(550, 0);     // SM
    m_areas[6].assign(64, 0);      // AI
    m_areas[7].assign(64, 0);      // AQ
    m_areas[129].assign(16, 0);    // I
    m_areas[130].assign(16, 0);    // Q
    m_areas[131].assign(32, 0);    // M
    m_areas[132].assign(10240, 0); // V
    m_areas[30].assign(kElementCount * 3, 0);
    m_areas[31].assign(kElementCount * 5, 0);
    m_areas[32].assign(6 * 5, 0);
    // Identity: the protection level byte and the controller type, as the identity reads find them.
    m_areas[3][0] = 0x02;
    std::memcpy(m_areas[3].data() + 2, "CPU M4X", 7);
    m_areas[3][483] = 0;
    // SD word 186: the protection level, full access.
    m_areas[3][187] = 1;
    m_scan.SetWatchdogTime(kScanWatchdogTime);
}

void CSimController::SetUpAsCpuM4X()
{
    std::lock_guard<std::mutex> hold(m_lock);
    // SD 0: type (16 characters), release (4) and ASIC (4), as a controller names itself.
    std::memcpy(m_areas[3].data(), "CPU M4X         02010100", 24);
    // SMB 6: the controller's identification and error byte, then one pair per expansion slot
    // (bit 7 of the identification: no module there).
    BYTE* ids = m_areas[5].data() + 6;
    ids[0] = 0x80; // a large controller, no error
    ids[1] = 0x32; // 3 bytes of inputs, 2 bytes of outputs on board
    for (int slot = 1; slot < 8; ++slot)
    {
        ids[2 * slot] = 0x80;
        ids[2 * slot + 1] = 0;
    }
    // SMW 22, 24, 26: the last, shortest and longest scan in milliseconds (words high byte first).
    const BYTE scans[6] = {0, 2, 0, 1, 0, 3};
    std::memcpy(m_areas[5].data() + 22, scans, sizeof scans);
    m_nPDUSize = 240;
}

std::vector<BYTE> CSimController::Element(BYTE area, int number) const
{
    std::lock_guard<std::mutex> hold(m_lock);
    const int size = ElementBytes(area);
    const auto& bytes = m_areas.at(area);
    if (number < 0 || static_cast<size_t>((number + 1) * size) > bytes.size())
        return {};
    return std::vector<BYTE>(bytes.begin() + number * size, bytes.begin() + (number + 1) * size);
}

void CSimController::SetElement(BYTE area, int number, const std::vector<BYTE>& value)
{
    std::lock_guard<std::mutex> hold(m_lock);
    const int size = ElementBytes(area);
    auto& bytes = m_areas[area];
    if (number < 0 || static_cast<size_t>((number + 1) * size) > bytes.size())
        return;
    for (int i = 0; i < size && i < static_cast<int>(value.size()); ++i)
        bytes[number * size + i] = value[i];
}

std::string CSimController::Key(char type, int number, char place)
{
    // "%c%05d%c" of the number's last five digits, written out: every exchange looks blocks up.
    const int digits = number % 100000;
    if (digits < 0)
    {
        char text[16];
        std::snprintf(text, sizeof(text), "%c%05d%c", type, digits, place);
        return text;
    }
    std::string key(7, '0');
    key[0] = type;
    int rest = digits;
    for (int i = 5; i >= 1; --i, rest /= 10)
        key[static_cast<size_t>(i)] = static_cast<char>('0' + rest % 10);
    key[6] = place;
    return key;
}

void CSimController::PutBlock(char type, int number, char place, const std::vector<BYTE>& bytes)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_blocks[Key(type, number, place)] = bytes;
    ++m_nBlockEdits;
}

bool CSimController::HasBlock(char type, int number, char place) const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_blocks.count(Key(type, number, place)) != 0;
}

std::vector<BYTE> CSimController::Block(char type, int number, char place) const
{
    std::lock_guard<std::mutex> hold(m_lock);
    auto it = m_blocks.find(Key(type, number, place));
    return it == m_blocks.end() ? std::vector<BYTE>{} : it->second;
}

void CSimController::SetOpMode(int mode)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_nOpMode = mode;
    m_areas[3][483] = static_cast<BYTE>(mode);
}

void CSimController::SetPassword(const std::string& password, WORD mask)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_password = password;
    m_wMask = mask;
    m_bLegitimized = password.empty();
}

void CSimController::SetProtection(int level, const std::string& password)
{
    std::lock_guard<std::mutex> hold(m_lock);
    SetProtectionLocked(level, password);
}

void CSimController::SetProtectionLocked(int level, const std::string& password)
{
    // Level 1 keeps no password; any other value than 2 to 4 is kept from the partner as 4.
    m_nLevel = level <= 1 ? 1 : std::min(level, 4);
    m_password = m_nLevel == 1 ? std::string() : password;
    m_bLegitimized = m_password.empty();
    m_areas[3][186] = 0;
    m_areas[3][187] = static_cast<BYTE>(m_nLevel);
}

void CSimController::ApplySystemBlockLocked(const std::vector<BYTE>& block)
{
    // The parameters follow the 36-byte header: each a length byte (counting itself and the
    // identifier), the identifier and its data. Parameter 15 is 0, the level and the password
    // as the program scrambles it in the system block.
    constexpr size_t kHeader = 36;
    if (block.size() < kHeader)
        return;
    const size_t area = std::min(block.size() - kHeader, static_cast<size_t>((block[34] << 8) | block[35]));
    const BYTE* p = block.data() + kHeader;
    for (size_t at = 0; at + 2 <= area;)
    {
        const size_t length = p[at];
        if (length < 2 || at + length > area)
            return;
        if (p[at + 1] == 15 && length >= 12)
        {
            const BYTE* field = p + at + 4;
            WORD words[4];
            for (int i = 0; i < 4; ++i)
                words[i] = static_cast<WORD>(field[2 * i] | (field[2 * i + 1] << 8));
            for (int i = 3; i >= 1; --i)
                words[i] = static_cast<WORD>(words[i] ^ m_wBlockKey ^ words[i - 1]);
            words[0] = static_cast<WORD>(words[0] ^ m_wBlockKey);
            std::string password(8, ' ');
            for (int i = 0; i < 4; ++i)
            {
                password[static_cast<size_t>(2 * i)] = static_cast<char>(words[i] & 0xFF);
                password[static_cast<size_t>(2 * i + 1)] = static_cast<char>(words[i] >> 8);
            }
            SetProtectionLocked(p[at + 3], password);
            std::fill(password.begin(), password.end(), '\0');
            return;
        }
        at += length;
    }
}

bool CSimController::RefusedLocked(Access access) const
{
    switch (access)
    {
    case Access::Open:
        return false;
    case Access::Upload:
        // Level 4 uploads no block, password or not.
        if (m_nLevel >= 4)
            return true;
        return m_nLevel >= 3 && !m_bLegitimized;
    case Access::Read:
        return m_nLevel >= 3 && !m_bLegitimized;
    case Access::Write:
        return m_nLevel >= 2 && !m_bLegitimized;
    }
    return false;
}

std::vector<BYTE> CSimController::Forced(BYTE area, DWORD bitAddress) const
{
    std::lock_guard<std::mutex> hold(m_lock);
    auto it = m_forced.find({area, bitAddress});
    return it == m_forced.end() ? std::vector<BYTE>{} : it->second;
}

void CSimController::AddEvent(BYTE code, int year, int month, int day, int hour, int minute, int second, WORD fatal)
{
    auto bcd = [](int v) { return static_cast<BYTE>(((v / 10 % 10) << 4) | (v % 10)); };
    std::lock_guard<std::mutex> hold(m_lock);
    m_events.push_back({code, 0, bcd(year), bcd(month), bcd(day), bcd(hour), bcd(minute), bcd(second),
                        static_cast<BYTE>(fatal >> 8), static_cast<BYTE>(fatal)});
}

void CSimController::InjectError(int function, BYTE errorClass, BYTE errorCode)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_faults.push_back({function, errorClass, errorCode});
}

std::vector<std::string> CSimController::Journal() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_journal;
}

void CSimController::ClearJournal()
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_journal.clear();
}

bool CSimController::TakeFault(int function, BYTE* errorClass, BYTE* errorCode)
{
    for (auto it = m_faults.begin(); it != m_faults.end(); ++it)
    {
        if (it->function != -1 && it->function != function)
            continue;
        *errorClass = it->errorClass;
        *errorCode = it->errorCode;
        m_faults.erase(it);
        return true;
    }
    return false;
}

std::vector<BYTE> CSimController::JobReply(WORD reference, BYTE errorClass, BYTE errorCode,
                                           const std::vector<BYTE>& parameter, const std::vector<BYTE>& data)
{
    std::vector<BYTE> reply = {0x32, 0x03, 0, 0};
    Put(reply, reference);
    Put(reply, static_cast<WORD>(parameter.size()));
    Put(reply, static_cast<WORD>(data.size()));
    reply.push_back(errorClass);
    reply.push_back(errorCode);
    reply.insert(reply.end(), parameter.begin(), parameter.end());
    reply.insert(reply.end(), data.begin(), data.end());
    return reply;
}

std::vector<BYTE> CSimController::UserReply(WORD reference, BYTE group, BYTE sub, BYTE errorClass, BYTE errorCode,
                                            const std::vector<BYTE>& data, BYTE lastUnit, BYTE sequence, BYTE unit)
{
    std::vector<BYTE> reply = {0x32, 0x07, 0, 0};
    Put(reply, reference);
    Put(reply, 12);
    Put(reply, static_cast<WORD>(data.size() + 4));
    reply.insert(reply.end(), {0x00, 0x01, 0x12, 0x08, 0x12, static_cast<BYTE>(0x80 | group), sub, sequence, unit,
                               lastUnit, errorClass, errorCode});
    reply.push_back(errorClass == 0 && errorCode == 0 ? 0xFF : 0x0A);
    reply.push_back(0x09);
    Put(reply, static_cast<WORD>(data.size()));
    reply.insert(reply.end(), data.begin(), data.end());
    return reply;
}

bool CSimController::Bytes(BYTE area, DWORD offset, DWORD count, std::vector<BYTE>* out)
{
    auto it = m_areas.find(area);
    if (it == m_areas.end() || offset > it->second.size() || count > it->second.size() - offset)
        return false;
    out->assign(it->second.begin() + offset, it->second.begin() + offset + count);
    return true;
}

bool CSimController::WriteBytes(BYTE area, DWORD offset, const BYTE* data, DWORD count)
{
    auto it = m_areas.find(area);
    if (it == m_areas.end() || offset > it->second.size() || count > it->second.size() - offset)
        return false;
    std::memcpy(it->second.data() + offset, data, count);
    return true;
}

void CSimController::Force(BYTE area, DWORD bitAddress, BYTE type, std::vector<BYTE> value)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_forced[{area, bitAddress}] = std::move(value);
    m_forcedTypes[{area, bitAddress}] = type;
    PublishForcesLocked();
}

void CSimController::PublishForcesLocked()
{
    // SD 564: the force tables of the outputs and inputs (mask, then values, 16 bytes each, at
    // 0, 32, 64 and 96); SD 246: sixteen entries of 14 bytes for the other forced addresses,
    // each the address as a pointer and its value (high byte first).
    std::vector<BYTE>& sd = m_areas[3];
    std::fill(sd.begin() + kSdForceTables, sd.begin() + kSdForceTables + 112, BYTE(0));
    std::fill(sd.begin() + kSdMemoryForces, sd.begin() + kSdMemoryForces + 16 * 14, BYTE(0));
    for (const auto& [place, bits] : ForcesLocked())
    {
        const int table = place.first == 0x82 ? 0 : place.first == 0x81 ? 64 : -1;
        if (table < 0 || place.second >= 16)
            continue;
        sd[kSdForceTables + table + place.second] |= bits.first;
        sd[kSdForceTables + table + 32 + place.second] |= static_cast<BYTE>(bits.first & bits.second);
    }
    int entry = 0;
    for (const auto& [place, value] : m_forced)
    {
        if (place.first == 0x81 || place.first == 0x82 || entry >= 16)
            continue;
        const auto type = m_forcedTypes.find(place);
        const BYTE code = type != m_forcedTypes.end() ? type->second : BYTE(2);
        const int size = std::max(1, TypeSize(code));
        BYTE* e = sd.data() + kSdMemoryForces + 14 * entry++;
        const WORD count = static_cast<WORD>(std::max<size_t>(1, value.size() / static_cast<size_t>(size)));
        const BYTE pointer[10] = {0x10,
                                  code,
                                  static_cast<BYTE>(count >> 8),
                                  static_cast<BYTE>(count),
                                  0,
                                  0,
                                  place.first,
                                  static_cast<BYTE>(place.second >> 16),
                                  static_cast<BYTE>(place.second >> 8),
                                  static_cast<BYTE>(place.second)};
        std::memcpy(e, pointer, sizeof pointer);
        const size_t n = std::min<size_t>(4, value.size());
        std::memcpy(e + 14 - n, value.data(), n);
    }
}

std::vector<BYTE> CSimController::ReadItem(const BYTE* p, BYTE* result, BYTE* transport)
{
    const BYTE type = p[1];
    const WORD count = Word(p + 2);
    const BYTE area = p[6];
    const DWORD address = (DWORD(p[7]) << 16) | (DWORD(p[8]) << 8) | p[9];
    std::vector<BYTE> out;
    *result = 0xFF;
    if (area == 30 || area == 31 || area == 32)
    {
        *transport = 9;
        const int size = ElementBytes(area);
        if (type != area || !Bytes(area, address * size, static_cast<DWORD>(count) * size, &out))
            *result = 0x05;
        return out;
    }
    if (type == 1)
    {
        *transport = 3;
        std::vector<BYTE> byte;
        if (!Bytes(area, address >> 3, 1, &byte))
            *result = 0x05;
        else
            out.push_back((byte[0] >> (address & 7)) & 1);
        return out;
    }
    *transport = 4;
    const int size = TypeSize(type);
    if (size == 0)
        *result = 0x06;
    else if (!Bytes(area, address >> 3, static_cast<DWORD>(count) * size, &out))
        *result = 0x05;
    return out;
}

BYTE CSimController::WriteItem(const BYTE* p, const BYTE* data, int dataLength)
{
    const BYTE type = p[1];
    const WORD count = Word(p + 2);
    const BYTE area = p[6];
    const DWORD address = (DWORD(p[7]) << 16) | (DWORD(p[8]) << 8) | p[9];
    if (area == 30 || area == 31)
    {
        // A counter's 4 or a timer's 6 wire bytes carry the value in their middle.
        const int wire = area == 30 ? 4 : 6;
        const int size = ElementBytes(area);
        for (int e = 0; e < count; ++e)
        {
            if ((e + 1) * wire > dataLength)
                return 0x0A;
            const BYTE* v = data + e * wire;
            std::vector<BYTE> element(static_cast<size_t>(size), 0);
            element[size - 2] = v[wire - 3];
            element[size - 1] = v[wire - 2];
            if (!WriteBytes(area, (address + e) * size, element.data(), size))
                return 0x05;
        }
        return 0xFF;
    }
    if (type == 1)
    {
        std::vector<BYTE> byte;
        if (dataLength < 1 || !Bytes(area, address >> 3, 1, &byte))
            return 0x05;
        const BYTE bit = static_cast<BYTE>(1 << (address & 7));
        byte[0] = (data[0] & 1) ? (byte[0] | bit) : (byte[0] & ~bit);
        WriteBytes(area, address >> 3, byte.data(), 1);
        if (m_writeHook)
            m_writeHook(area, address >> 3);
        return 0xFF;
    }
    const int size = TypeSize(type);
    if (size == 0)
        return 0x06;
    const int bytes = size * count;
    if (bytes > dataLength)
        return 0x0A;
    if (!WriteBytes(area, address >> 3, data, static_cast<DWORD>(bytes)))
        return 0x05;
    if (m_writeHook)
        m_writeHook(area, address >> 3);
    return 0xFF;
}

std::vector<BYTE> CSimController::BlockHeader(const std::string& key) const
{
    // The block's first 36 bytes are its header; the body stays bytes.
    auto it = m_blocks.find(key);
    std::vector<BYTE> header(36, 0);
    if (it != m_blocks.end())
        std::copy_n(it->second.begin(), std::min<size_t>(36, it->second.size()), header.begin());
    return header;
}

std::vector<BYTE> CSimController::Handle(const BYTE* request, int length)
{
    if (const int ms = m_nDelayMs; ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    std::lock_guard<std::mutex> hold(m_lock);
    ScanOnExchange();
    if (m_scanHook)
        m_scanHook();
    std::vector<BYTE> reply;
    if (!m_queuedReplies.empty())
    {
        reply = m_queuedReplies.front();
        m_queuedReplies.erase(m_queuedReplies.begin());
        return reply;
    }
    if (request == nullptr || length < 10 || request[0] != 0x32)
        reply = JobReply(0, 0x81, 0x04, {}, {});
    else
    {
        const WORD reference = Word(request + 4);
        if (request[1] == 7)
            reply = HandleUserData(request, length, reference);
        else
            reply = HandleJob(request, length, reference);
    }
    ApplyDataBlockLocked();
    if (m_nTruncate >= 0)
    {
        reply.resize(std::min(reply.size(), static_cast<size_t>(m_nTruncate)));
        m_nTruncate = -1;
    }
    return reply;
}

std::vector<BYTE> CSimController::HandleJob(const BYTE* request, int length, WORD reference)
{
    // Master/master segments arrive as acknowledgements with data; their function is at 12.
    const bool ackData = request[1] == 3;
    if (ackData && length < 13)
        return JobReply(reference, 0x85, 0x00, {}, {});
    const BYTE function = ackData ? request[12] : request[10];
    char entry[32];
    std::snprintf(entry, sizeof(entry), "%02X", function);
    std::string journal = entry;
    BYTE errorClass = 0;
    BYTE errorCode = 0;
    const bool faulted = TakeFault(function, &errorClass, &errorCode);
    auto done = [&](const std::vector<BYTE>& parameter, const std::vector<BYTE>& data)
    {
        m_journal.push_back(journal);
        return JobReply(reference, errorClass, errorCode, parameter, data);
    };
    if (faulted)
        return done({function}, {});
    auto need = [&](int bytes) { return length >= bytes; };
    // What the job asks of the protection: reads of the system data and the special memory (the
    // identity, the mode, the errors and the protection level) are open to every partner.
    Access access = Access::Open;
    if (function == 0x04 && need(12))
    {
        for (int i = 0; i < request[11] && need(12 + 12 * (i + 1)); ++i)
            if (request[12 + 12 * i + 8] != 3 && request[12 + 12 * i + 8] != 5)
                access = Access::Read;
    }
    else if (function == 0x05 || function == 0x1A || function == 0xFA || function == 0x28 || function == 0x29)
        access = Access::Write;
    else if (function == 0x1D && need(20) && request[19] != '$')
        access = Access::Upload;
    if (RefusedLocked(access))
    {
        errorClass = 0xD0, errorCode = 0xA1;
        return done({function}, {});
    }
    switch (function)
    {
    case 0xF0:
    {
        std::vector<BYTE> parameter = {0xF0, 0x00, 0x00, 0x01, 0x00, 0x01};
        Put(parameter, static_cast<WORD>(m_nPDUSize));
        return done(parameter, {});
    }
    case 0x04:
    {
        if (!need(12))
            break;
        const int count = request[11];
        std::vector<BYTE> data;
        for (int i = 0; i < count; ++i)
        {
            if (!need(12 + 12 * (i + 1)))
                break;
            BYTE result = 0;
            BYTE transport = 0;
            const std::vector<BYTE> bytes = ReadItem(request + 12 + 12 * i + 2, &result, &transport);
            const bool last = i == count - 1;
            if (result != 0xFF)
            {
                // A refused item carries no data, but keeps the place the data would take:
                // element runs their element bytes, byte runs a fill byte for an odd length.
                data.insert(data.end(), {result, 0, 0, 0});
                const BYTE* pointer = request + 12 + 12 * i + 2;
                const int expected = TypeSize(pointer[1]) * Word(pointer + 2);
                const bool element = pointer[6] == 30 || pointer[6] == 31 || pointer[6] == 32;
                if (element)
                    data.insert(data.end(), static_cast<size_t>(expected), 0);
                if (expected % 2 != 0 && !last)
                    data.push_back(0);
                continue;
            }
            data.push_back(result);
            data.push_back(transport);
            Put(data, static_cast<WORD>(transport == 4 ? bytes.size() * 8 : bytes.size()));
            data.insert(data.end(), bytes.begin(), bytes.end());
            if (bytes.size() % 2 != 0 && !last)
                data.push_back(0);
        }
        return done({0x04, static_cast<BYTE>(count)}, data);
    }
    case 0x05:
    {
        if (!need(12))
            break;
        const int count = request[11];
        int offset = 10 + Word(request + 6);
        std::vector<BYTE> results;
        for (int i = 0; i < count; ++i)
        {
            if (!need(12 + 12 * (i + 1)) || !need(offset + 4))
            {
                results.push_back(0x0A);
                continue;
            }
            const BYTE transport = request[offset + 1];
            const WORD field = Word(request + offset + 2);
            const int bytes = transport == 3 ? field : field / 8;
            const int available = std::max(0, std::min(bytes, length - offset - 4));
            results.push_back(WriteItem(request + 12 + 12 * i + 2, request + offset + 4, available));
            offset += 4 + bytes + (bytes % 2);
        }
        return done({0x05, static_cast<BYTE>(count)}, results);
    }
    case 0x1A:
    case 0xFA:
    {
        if (!need(42))
            break;
        const std::string name = Text(request + 19, 9);
        m_load = Load{};
        m_load.key = Key(name[2], std::atoi(name.substr(3, 5).c_str()), name[8]);
        m_load.total = static_cast<DWORD>(std::atoi(Text(request + 30, 6).c_str()));
        m_load.active = true;
        return done({function}, {});
    }
    case 0x1B:
    case 0xFB:
    {
        const int at = function == 0xFB ? 28 : 14;
        const int from = function == 0xFB ? 32 : 18;
        if (!m_load.active || !need(from))
        {
            errorClass = 0xD2, errorCode = 0x40;
            return done({function}, {});
        }
        const int n = std::min<int>(Word(request + at), length - from);
        m_load.bytes.insert(m_load.bytes.end(), request + from, request + from + n);
        journal.append(":").append(std::to_string(n));
        if (m_load.bytes.size() > m_load.total)
            errorClass = 0xD2, errorCode = 0x30;
        return done({function}, {});
    }
    case 0x1C:
    case 0xFC:
        if (!m_load.active || m_load.bytes.size() != m_load.total)
            errorClass = 0xD2, errorCode = 0x40;
        else
        {
            m_blocks[m_load.key] = m_load.bytes;
            ++m_nBlockEdits;
            if (m_load.key[0] == 'B' && m_load.key.back() == 'A')
                ApplySystemBlockLocked(m_load.bytes);
        }
        m_load.active = false;
        return done({function}, {});
    case 0x1D:
    {
        if (!need(28))
            break;
        std::string name = Text(request + 19, 9);
        const std::string key = Key(name[2], std::atoi(name.substr(3, 5).c_str()), name[8]);
        auto it = m_blocks.find(key);
        if (it == m_blocks.end())
        {
            errorClass = 0xD2, errorCode = 0x09;
            return done({function}, {});
        }
        m_upload = Upload{};
        // "$" asks for the header only.
        m_upload.bytes = name[0] == '$' ? BlockHeader(key) : it->second;
        m_upload.active = true;
        char digits[8];
        std::snprintf(digits, sizeof(digits), "%06zu", m_upload.bytes.size() % 1000000);
        std::vector<BYTE> parameter(16, 0);
        parameter[0] = 0x1D;
        std::memcpy(parameter.data() + 10, digits, 6);
        return done(parameter, {});
    }
    case 0x1E:
    {
        if (!m_upload.active)
        {
            errorClass = 0x84, errorCode = 0x01;
            return done({function}, {});
        }
        const size_t room = static_cast<size_t>(m_nPDUSize - 18 - 4);
        const size_t n = std::min(room, m_upload.bytes.size() - m_upload.sent);
        std::vector<BYTE> parameter = {0x1E, static_cast<BYTE>(m_upload.sent + n < m_upload.bytes.size() ? 1 : 0)};
        Put(parameter, static_cast<WORD>(n));
        parameter.insert(parameter.end(), {0x00, 0xFB});
        parameter.insert(parameter.end(), m_upload.bytes.begin() + m_upload.sent,
                         m_upload.bytes.begin() + m_upload.sent + n);
        m_upload.sent += n;
        journal.append(":").append(std::to_string(n));
        return done(parameter, {});
    }
    case 0x1F:
        if (!m_upload.active)
            errorClass = 0x84, errorCode = 0x01;
        m_upload.active = false;
        return done({function}, {});
    case 0x28:
    {
        if (need(36) && request[30] == 5)
        {
            const std::string service = Text(request + 31, 5);
            const std::string name = Text(request + 22, 8);
            const std::string key = Key(name[1], std::atoi(name.substr(2, 5).c_str()), name[7]);
            journal.append(":").append(service);
            if (service == "_INSE" || service == "+INSE")
            {
                auto it = m_blocks.find(key);
                if (it == m_blocks.end())
                    errorClass = 0xD2, errorCode = 0x09;
                else
                {
                    m_blocks[std::string(key, 0, 6).append("A")] = it->second;
                    if (key[0] == 'B')
                        ApplySystemBlockLocked(it->second);
                    if (key.back() != 'A' && key.back() != 'M')
                        m_blocks.erase(key);
                    ++m_nBlockEdits;
                }
            }
            else if (service == "_DELE")
            {
                if (m_blocks.erase(key) == 0)
                    errorClass = 0xD2, errorCode = 0x09;
                ++m_nBlockEdits;
            }
            return done({function}, {});
        }
        if (need(30) && Text(request + 21, 9) == "P_PROGRAM")
        {
            journal += ":RUN";
            m_nOpMode = 1;
            m_areas[3][483] = 1;
            return done({function}, {});
        }
        if (need(28) && request[20] == 'E' && request[21] == 'P')
        {
            journal.append(":").append(Text(request + 23, 5));
            return done({function}, {});
        }
        break;
    }
    case 0x29:
        if (need(26) && Text(request + 17, 9) == "P_PROGRAM")
        {
            m_nOpMode = 0;
            m_areas[3][483] = 0;
            return done({function}, {});
        }
        break;
    default:
        break;
    }
    errorClass = 0x81, errorCode = 0x04;
    return done({function}, {});
}

std::vector<BYTE> CSimController::GatherProgramStatus()
{
    std::vector<BYTE> out;
    if (m_programStatus.empty())
    {
        // The program the controller runs records its own status: what the last scan left in
        // each instruction and the values of its operands now. Nothing is scanned in STOP.
        const std::vector<CSimProgramScan::Instruction>& program = m_scan.Program();
        const std::vector<BYTE>& bits = m_scan.StatusBits();
        for (int i = m_nStatusStart; i < m_nStatusStart + m_nStatusCount; ++i)
        {
            std::vector<BYTE> record = {0, 0};
            if (i >= 0 && static_cast<size_t>(i) < program.size())
            {
                if (m_nOpMode == 1 && static_cast<size_t>(i) < bits.size())
                    record[0] = bits[static_cast<size_t>(i)];
                for (const CSimProgramScan::StatusValue& value : program[static_cast<size_t>(i)].status)
                {
                    const std::vector<BYTE> bytes = CSimProgramScan::StatusValueBytes(m_areas, value);
                    record.insert(record.end(), bytes.begin(), bytes.end());
                }
            }
            out.push_back(static_cast<BYTE>(record.size()));
            out.insert(out.end(), record.begin(), record.end());
        }
        return out;
    }
    for (int i = m_nStatusStart; i < m_nStatusStart + m_nStatusCount; ++i)
    {
        if (i < 0 || static_cast<size_t>(i) >= m_programStatus.size())
        {
            out.insert(out.end(), {0x02, 0x00, 0x00});
            continue;
        }
        const InstructionStatus& instruction = m_programStatus[static_cast<size_t>(i)];
        std::vector<BYTE> record(instruction.bits, instruction.bits + 2);
        for (const StatusOperand& operand : instruction.operands)
        {
            std::vector<BYTE> value;
            const DWORD count = static_cast<DWORD>(std::max(1, operand.bytes));
            if (!Bytes(operand.area, operand.bitAddress >> 3, count, &value))
                value.assign(count, 0);
            if (operand.bytes == 0)
                record.push_back(static_cast<BYTE>((value[0] >> (operand.bitAddress & 7)) & 1));
            else
                record.insert(record.end(), value.begin(), value.end());
        }
        out.push_back(static_cast<BYTE>(record.size()));
        out.insert(out.end(), record.begin(), record.end());
    }
    return out;
}

std::vector<BYTE> CSimController::HandleUserData(const BYTE* request, int length, WORD reference)
{
    if (length < 18)
        return UserReply(reference, 0, 0, 0x85, 0x00, {});
    const BYTE group = request[15] & 0x0F;
    const BYTE sub = request[16];
    const int dataAt = request[13] == 0x08 ? 22 : 18;
    int dataLength = length >= dataAt + 4 ? std::min<int>(Word(request + dataAt + 2), length - dataAt - 4) : 0;
    // A debug write counts only its pointers there; its data items follow up to the header's length.
    if (group == 8 && sub == 14 && length >= dataAt + 4)
        dataLength = std::max(0, std::min<int>(Word(request + 8) - 4, length - dataAt - 4));
    const BYTE* data = request + dataAt + 4;
    char entry[32];
    std::snprintf(entry, sizeof(entry), "U%d.%d", group, sub);
    m_journal.push_back(entry);
    BYTE errorClass = 0;
    BYTE errorCode = 0;
    if (TakeFault(0x100 + sub, &errorClass, &errorCode))
        return UserReply(reference, group, sub, errorClass, errorCode, {});
    // The protection: the password exchange, the block directory and the controller's identity
    // are open; the clock, the debug and the status services read or write the controller.
    Access access = Access::Open;
    if (group == 7 && sub == 2)
        access = Access::Write;
    else if (group == 8)
    {
        switch (sub)
        {
        case 9:
        case 11:
        case 12:
        case 14:
        case 15:
        case 20:
        case 26:
            access = Access::Write;
            break;
        case 16:
        case 17:
        case 19:
            access = Access::Read;
            break;
        default:
            break;
        }
    }
    if (RefusedLocked(access))
        return UserReply(reference, group, sub, 0xD0, 0xA1, {});
    auto reply = [&](const std::vector<BYTE>& bytes) { return UserReply(reference, group, sub, 0, 0, bytes); };
    auto refuse = [&](BYTE c, BYTE k) { return UserReply(reference, group, sub, c, k, {}); };

    if (group == 3)
    {
        auto blocksOf = [&](char type)
        {
            std::vector<std::pair<int, char>> found;
            for (const auto& [key, bytes] : m_blocks)
                if (key[0] == type)
                    found.emplace_back(std::atoi(key.substr(1, 5).c_str()), key[6]);
            return found;
        };
        if (sub == 1)
        {
            std::vector<BYTE> out;
            // OB, FB, FC, DB, SDB, SFC, SFB.
            for (char type : std::string("8ECABDF"))
            {
                Put(out, static_cast<WORD>(0x3000 | static_cast<BYTE>(type)));
                Put(out, static_cast<WORD>(blocksOf(type).size()));
            }
            return reply(out);
        }
        if (sub == 2)
        {
            const char type = dataLength >= 2 ? static_cast<char>(data[1]) : ' ';
            std::vector<BYTE> out;
            for (const auto& [number, place] : blocksOf(type))
            {
                Put(out, static_cast<WORD>(number));
                out.push_back(place == 'M' ? 0x12 : place == 'A' ? 0x22 : 0x21);
                out.push_back(0x05);
            }
            return reply(out);
        }
        if (sub == 3)
        {
            if (dataLength < 8)
                return refuse(0xD2, 0x01);
            const std::string name = Text(data, 8);
            const std::string key = Key(name[1], std::atoi(name.substr(2, 5).c_str()), name[7]);
            if (m_blocks.count(key) == 0)
                return refuse(0xD2, 0x09);
            std::vector<BYTE> out(6, 0);
            out[4] = name[7] == 'A' ? 0 : 1;
            const std::vector<BYTE> header = BlockHeader(key);
            out.insert(out.end(), header.begin(), header.end());
            return reply(out);
        }
        return refuse(0x81, 0x04);
    }
    if (group == 5)
    {
        if (sub == 1)
        {
            if (dataLength < 8)
                return refuse(0xD6, 0x01);
            // The controller's own scramble of a password, compared with what came.
            auto matches = [&](const std::string& password)
            {
                char text[8];
                std::memset(text, ' ', 8);
                for (size_t i = 0; i < 8 && i < password.size(); ++i)
                    text[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(password[i])));
                WORD previous = 0;
                for (int w = 0; w < 4; ++w)
                {
                    const WORD plain =
                        static_cast<WORD>(static_cast<BYTE>(text[2 * w]) | (static_cast<BYTE>(text[2 * w + 1]) << 8));
                    const WORD expected = static_cast<WORD>(plain ^ previous ^ m_wMask);
                    if (data[2 * w] != static_cast<BYTE>(expected) ||
                        data[2 * w + 1] != static_cast<BYTE>(expected >> 8))
                        return false;
                    previous = expected;
                }
                return true;
            };
            // The two command codes that travel in place of a password: clear everything
            // (program and data blocks go) and the power-up reset.
            if (matches("VOXTIBUN"))
            {
                for (auto it = m_blocks.begin(); it != m_blocks.end();)
                    it = (it->first[0] == '8' || it->first[0] == 'A') && it->first.back() == 'A' ? m_blocks.erase(it)
                                                                                                 : std::next(it);
                ++m_nBlockEdits;
                m_commands.push_back("clear");
                return reply({});
            }
            if (matches("KELDOPAF"))
            {
                m_commands.push_back("reset");
                return reply({});
            }
            if (m_password.empty())
                return refuse(0xD6, 0x05);
            if (!matches(m_password))
                return refuse(0xD6, 0x02);
            m_bLegitimized = true;
            return reply({});
        }
        if (sub == 2)
        {
            m_bLegitimized = m_password.empty();
            return reply({});
        }
        return refuse(0x81, 0x04);
    }
    if (group == 7)
    {
        if (sub == 1)
        {
            std::vector<BYTE> out = {0x00, static_cast<BYTE>(m_bClockSet ? 0x00 : 0x20)};
            out.insert(out.end(), m_clock, m_clock + 8);
            return reply(out);
        }
        if (sub == 2)
        {
            if (dataLength < 10)
                return refuse(0xDC, 0x01);
            auto valid = [](BYTE b, int low, int high)
            {
                const int v = (b >> 4) * 10 + (b & 0x0F);
                return (b >> 4) <= 9 && (b & 0x0F) <= 9 && v >= low && v <= high;
            };
            if (!valid(data[3], 1, 12) || !valid(data[4], 1, 31) || !valid(data[5], 0, 23) || !valid(data[6], 0, 59) ||
                !valid(data[7], 0, 59))
                return refuse(0xDC, 0x01);
            std::memcpy(m_clock, data + 2, 8);
            m_bClockSet = true;
            return reply({});
        }
        return refuse(0x81, 0x04);
    }
    if (group != 8)
        return refuse(0x81, 0x04);
    switch (sub)
    {
    case 9:
        return dataLength >= 2 && Word(data) > 0 ? reply({}) : refuse(0x85, 0x00);
    case 11:
    case 12:
    {
        if (dataLength < 2)
            return refuse(0x85, 0x00);
        const BYTE mode = data[0];
        const int count = data[1];
        std::vector<BYTE> results;
        if (sub == 11 && mode == 2)
        {
            m_forced.clear();
            m_forcedTypes.clear();
        }
        if (sub == 12 && mode == 1)
            m_bFrozen = true;
        int offset = 2;
        for (int i = 0; i < count; ++i)
        {
            if (offset + 10 > dataLength)
            {
                results.push_back(0x0A);
                continue;
            }
            const BYTE* pointer = data + offset;
            offset += 10;
            const BYTE type = pointer[1];
            const int elements = Word(pointer + 2);
            const DWORD address = (DWORD(pointer[7]) << 16) | (DWORD(pointer[8]) << 8) | pointer[9];
            const int bytes = TypeSize(type) * elements;
            if (sub == 11 && mode == 1)
            {
                m_forcedTypes.erase({pointer[6], address});
                results.push_back(m_forced.erase({pointer[6], address}) != 0 ? 0xFF : 0xFF);
                continue;
            }
            if (offset + bytes > dataLength || TypeSize(type) == 0)
            {
                results.push_back(0x0A);
                continue;
            }
            std::vector<BYTE> value(data + offset, data + offset + bytes);
            offset += bytes + (bytes % 2);
            std::vector<BYTE> probe;
            if (!Bytes(pointer[6], address >> 3, static_cast<DWORD>(std::max(1, type == 1 ? 1 : bytes)), &probe))
            {
                results.push_back(0x05);
                continue;
            }
            if (sub == 11)
            {
                m_forced[{pointer[6], address}] = value;
                m_forcedTypes[{pointer[6], address}] = type;
                WriteItem(pointer, value.data(), static_cast<int>(value.size()));
            }
            else
                m_outputTable.push_back(value);
            results.push_back(0xFF);
        }
        // The system data show the forces as they stand after the request.
        if (sub == 11)
            PublishForcesLocked();
        return reply(results);
    }
    case 13:
        // The port the request came in on, and the controller's two ports.
        return reply({m_byPortReachedOn, 2});
    case 14:
    {
        if (dataLength < 2)
            return refuse(0x85, 0x00);
        const int count = data[1];
        int items = 2;
        int values = 2 + 10 * count;
        std::vector<BYTE> out = {0, static_cast<BYTE>(count)};
        for (int i = 0; i < count; ++i, items += 10)
        {
            if (values + 4 > dataLength || items + 10 > dataLength)
            {
                out.push_back(0x0A);
                continue;
            }
            const BYTE transport = data[values + 1];
            const WORD field = Word(data + values + 2);
            const int bytes = transport == 3 ? field : field / 8;
            const int available = std::max(0, std::min(bytes, dataLength - values - 4));
            out.push_back(WriteItem(data + items, data + values + 4, available));
            values += 4 + bytes + (bytes % 2);
        }
        return reply(out);
    }
    case 15:
        return reply({});
    case 16:
        // The program status definition: the first instruction and the count (0 ends it).
        if (dataLength >= 4)
        {
            m_nStatusStart = Word(data);
            m_nStatusCount = Word(data + 2);
        }
        return reply({});
    case 20:
    {
        // The history bit list in pieces: piece 0 starts it, byte 19 0 ends it.
        if (request[17] == 0)
            m_edgeIncoming.clear();
        m_edgeIncoming.insert(m_edgeIncoming.end(), data, data + dataLength);
        if (request[19] == 0)
            m_edgeTable = m_edgeIncoming;
        return reply({});
    }
    case 23:
    {
        std::vector<BYTE> out(36, 0);
        out[0] = 2; // a 64 KB cartridge
        out[1] = 7;
        std::memcpy(out.data() + 2, "CPU M4X", 7);
        out[19] = 4;
        std::memcpy(out.data() + 20, "2.01", 4);
        out[24] = 1, out[25] = 2, out[26] = 3, out[27] = 4;
        out[28] = 0, out[29] = 0, out[30] = 0x80, out[31] = 0x00; // 32768 bytes left
        out[35] = 0x40;                                           // 64 bytes of blocks
        return reply(out);
    }
    case 25:
    {
        std::vector<BYTE> out = {0x00, static_cast<BYTE>(m_bClockSet ? 0x00 : 0x20)};
        out.insert(out.end(), m_clock, m_clock + 8);
        out.insert(out.end(), m_dst, m_dst + 11);
        return reply(out);
    }
    case 26:
        if (dataLength < 21)
            return refuse(0x85, 0x00);
        std::memcpy(m_clock, data + 2, 8);
        m_bClockSet = true;
        std::memcpy(m_dst, data + 10, 11);
        return reply({});
    case 17:
    case 18:
    case 19:
    {
        // Continued answers: at most 64 bytes each; byte 19 tells whether more follow.
        // Status by instruction: what a test gave, else the program the controller runs; a
        // controller without either answers the bytes it was given.
        const bool byInstruction =
            sub == 17 && (!m_programStatus.empty() || (m_executionStatus.empty() && !m_scan.Program().empty()));
        const std::vector<BYTE>& source = byInstruction ? m_gathered
                                          : sub == 17   ? m_executionStatus
                                          : sub == 18   ? m_featureList
                                                        : m_edgeTable;
        if (request[19] == 0 && request[18] == 0)
        {
            m_continuedSent = 0;
            if (byInstruction)
                m_gathered = GatherProgramStatus();
        }
        const size_t n = std::min<size_t>(64, source.size() - std::min(m_continuedSent, source.size()));
        std::vector<BYTE> out;
        if (sub == 17)
            out = {0, 0, 0, static_cast<BYTE>(n)};
        if (sub == 17 && m_continuedSent > 0)
            out = {0, 0};
        out.insert(out.end(), source.begin() + m_continuedSent, source.begin() + m_continuedSent + n);
        m_continuedSent += n;
        const bool more = m_continuedSent < source.size();
        return UserReply(reference, group, sub, 0, 0, out, more ? 1 : 0, static_cast<BYTE>(request[17] + 1),
                         more ? 1 : 0);
    }
    case 24:
    {
        std::vector<BYTE> out;
        Put(out, static_cast<WORD>(m_events.size()));
        for (const auto& event : m_events)
            out.insert(out.end(), event.begin(), event.end());
        return reply(out);
    }
    default:
        return refuse(0x81, 0x04);
    }
}
