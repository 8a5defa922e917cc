// The controller's rack as the information dialogs show it: the device record, one record
// per slot, the status blocks of the intelligent modules, and what the upload/download run
// needs to know about the controller and its memory cartridge.
//
// Every byte taken from a reply is taken within the length that the item came back with:
// CSysRead refuses an item shorter than asked for, and the Ethernet module's configuration
// block is decoded only as far as its own length reaches.
#include "CCommZel.h"
#include "CSysRead.h"

#include <win/TaskMem.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

namespace
{

constexpr LONG kSdIdentity = 0;
constexpr LONG kSdIoTable = 26;
constexpr LONG kSdBuildNumber = 78;
constexpr LONG kSdErrorWords = 470;
constexpr LONG kSdOperatingMode = 483;
constexpr LONG kSdFatalHistory = 512;
constexpr LONG kSmIoStatus = 5;
constexpr LONG kSmScanTimes = 22;
constexpr LONG kSmIdentities = 6;

constexpr int kSlots = 8; // the controller and seven expansion slots
constexpr LONG kModuleBlock = 50;
// The highest SM block offset a module can have, with room for its 50 bytes.
constexpr int kHighestModuleOffset = 0xFFFF - kModuleBlock;

constexpr BYTE kVMemoryPointer = 0x08;
constexpr int kChannels = 8;
constexpr size_t kChannelTable = 29;
constexpr size_t kChannelEntry = 9;

std::string Trimmed(const char* data, size_t size)
{
    std::string text(data, size);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0'))
        text.pop_back();
    return text;
}

// "ab.cd" from four release characters, without trailing blanks.
std::string Dotted(const BYTE* four)
{
    const char* c = reinterpret_cast<const char*>(four);
    std::string text(c, 2);
    text += '.';
    text.append(c + 2, 2);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0'))
        text.pop_back();
    return text;
}

// Copies a text into a fixed field, always leaving it zero-terminated.
void CopyText(char* field, size_t size, const std::string& text)
{
    std::memset(field, 0, size);
    std::memcpy(field, text.data(), std::min(text.size(), size - 1));
}

// A text that holds a character neither printable nor zero is no text.
bool Printable(const char* field, size_t size)
{
    for (size_t i = 0; i < size; ++i)
        if (field[i] != 0 && !std::isprint(static_cast<unsigned char>(field[i])))
            return false;
    return true;
}

DWORD BigEndian(const BYTE* p, int bytes)
{
    DWORD value = 0;
    for (int i = 0; i < bytes; ++i)
        value = (value << 8) | p[i];
    return value;
}

// Inputs from bits 3-2 of an identification byte, outputs from bits 1-0.
int Points(BYTE identity, int code)
{
    const bool analog = (identity & 0x10) != 0;
    switch (code)
    {
    case 1:
        return analog ? 2 : 8;
    case 2:
        return analog ? 4 : 16;
    case 3:
        return analog ? 8 : 32;
    default:
        return 0;
    }
}

template <class Record> Record* NewRecord()
{
    auto* record = static_cast<Record*>(CoTaskMemAlloc(sizeof(Record)));
    if (record != nullptr)
        std::memset(record, 0, sizeof(Record));
    return record;
}

// The two words of an intelligent module's entry in the controller's I/O table.
LONG IoTableEntry(int offset)
{
    return 6 * (offset / kModuleBlock - 4) + 32;
}

void AddHeader(CSysRead& read, int offset)
{
    read.Add(eCOMMZel_MEM_AREA_SM, eCOMMZel_MEM_TYPE_BYTE, offset, 20);
    read.Add(eCOMMZel_MEM_AREA_SM, eCOMMZel_MEM_TYPE_WORD, offset + 20, 1);
}

// The header from the first two items of a read.
void TakeHeader(const CSysRead& read, sCOMMZel_INTELLIGENT_MODULE_HEADER* header)
{
    CopyText(header->aszModuleType, sizeof header->aszModuleType,
             Trimmed(reinterpret_cast<const char*>(read.Data(0)), 16));
    CopyText(header->aszModuleFirmware, sizeof header->aszModuleFirmware, Dotted(read.Data(0) + 16));
    header->nErrorStatus = read.Word(1, 0);
}

HRESULT CheckOffset(int offset)
{
    return offset < 0 || offset > kHighestModuleOffset ? E_INVALIDARG : S_OK;
}

} // namespace

// ---- the controller and its rack ---------------------------------------------------------------

HRESULT CCommZel::GetDeviceInformation(sCOMMZel_NETWORK_INFO d, sCOMMZel_DEVICE_INFORMATION** ppDeviceInfo,
                                       sCOMMZel_DEVICE_MODULE_INFORMATION** paDeviceModInfo, int* nNumModElements)
{
    if (ppDeviceInfo == nullptr || paDeviceModInfo == nullptr || nNumModElements == nullptr)
        return E_POINTER;
    return PortFrame(
        [&]() -> HRESULT
        {
            CSysRead read;
            read.Add(eCOMMZel_MEM_AREA_SD, eCOMMZel_MEM_TYPE_BYTE, kSdOperatingMode, 1);
            read.Add(eCOMMZel_MEM_AREA_SD, eCOMMZel_MEM_TYPE_BYTE, kSdIdentity, 24);
            read.Add(eCOMMZel_MEM_AREA_SD, eCOMMZel_MEM_TYPE_WORD, kSdErrorWords, 4);
            read.Add(eCOMMZel_MEM_AREA_SM, eCOMMZel_MEM_TYPE_WORD, kSmScanTimes, 3);
            read.Add(eCOMMZel_MEM_AREA_SM, eCOMMZel_MEM_TYPE_BYTE, kSmIdentities, 16);
            read.Add(eCOMMZel_MEM_AREA_SD, eCOMMZel_MEM_TYPE_WORD, kSdIoTable, 23);
            read.Add(eCOMMZel_MEM_AREA_SM, eCOMMZel_MEM_TYPE_BYTE, kSmIoStatus, 1);
            read.Add(eCOMMZel_MEM_AREA_SD, eCOMMZel_MEM_TYPE_WORD, kSdFatalHistory, 2);
            read.Add(eCOMMZel_MEM_AREA_SD, eCOMMZel_MEM_TYPE_WORD, kSdBuildNumber, 1);
            const HRESULT hr = read.ReadAll(m_l7, d);
            // A controller without the fatal-error history refuses its address; every other
            // item must be there.
            const bool noHistory = read.Check(7) == eCOMMZel_ERROR_ADDRESS && SUCCEEDED(read.Check(0));
            for (size_t i = 0; i < read.Count(); ++i)
            {
                if (i == 7 && noHistory)
                    continue;
                const HRESULT item = read.Check(i);
                if (FAILED(item))
                    return item;
            }
            if (FAILED(hr) && !noHistory)
                return hr;

            auto* device = NewRecord<sCOMMZel_DEVICE_INFORMATION>();
            auto* modules = static_cast<sCOMMZel_DEVICE_MODULE_INFORMATION*>(
                CoTaskMemAlloc(sizeof(sCOMMZel_DEVICE_MODULE_INFORMATION) * kSlots));
            if (device == nullptr || modules == nullptr)
            {
                CoTaskMemFree(device);
                CoTaskMemFree(modules);
                return E_OUTOFMEMORY;
            }
            std::memset(modules, 0, sizeof(sCOMMZel_DEVICE_MODULE_INFORMATION) * kSlots);
            *ppDeviceInfo = device;
            *paDeviceModInfo = modules;
            *nNumModElements = kSlots;

            const char* identity = reinterpret_cast<const char*>(read.Data(1));
            std::string type = Trimmed(identity, 16);
            std::string release = Trimmed(identity + 16, 4);
            FormatDeviceType(type, release);
            device->nOperatingMode = read.Byte(0, 0);
            CopyText(device->aszDeviceType, sizeof device->aszDeviceType, type);
            CopyText(device->aszDeviceFirmware, sizeof device->aszDeviceFirmware, release);
            CopyText(device->aszDeviceASIC, sizeof device->aszDeviceASIC, Dotted(read.Data(1) + 20));
            device->nFatalError = read.Word(2, 0);
            device->nNonFatalError = read.Word(2, 1);
            device->nNonFatalCounts = read.Word(2, 2);
            device->nAddressOfError = read.Word(2, 3);
            if (noHistory)
            {
                device->nLastFatalError = device->nFatalError;
                device->nTotalFatalError = device->nFatalError != 0 ? 1 : 0;
            }
            else
            {
                device->nLastFatalError = read.Word(7, 0);
                device->nTotalFatalError = read.Word(7, 1);
            }
            device->nLastScanRate = read.Word(3, 0);
            device->nMinScanRate = read.Word(3, 1);
            device->nMaxScanRate = read.Word(3, 2);
            device->nIOStatus = read.Byte(6, 0);
            device->nBuildNumber = read.Word(8, 0);

            const BYTE* ids = read.Data(4); // SMB 6 onwards: identification and error byte per slot
            sCOMMZel_DEVICE_MODULE_INFORMATION& cpu = modules[0];
            cpu.eModuleType = eCOMMZel_MODULE_IS_CPU;
            cpu.nModulePosition = -1;
            cpu.nInputStart = read.Word(5, 0);
            cpu.nOutputStart = read.Word(5, 1);
            if ((ids[0] & 0x80) != 0)
            {
                cpu.eModuleFormat = eCOMMZel_CPU_IS_BIG_BRICK;
                cpu.nInputPoints = (ids[1] >> 4) * 8;
                cpu.nOutputPoints = (ids[1] & 0x0F) * 8;
                cpu.nModuleStatus = ids[0] & 0x0F;
            }
            else
            {
                cpu.eModuleFormat = eCOMMZel_CPU_IS_SMALL_BRICK;
                cpu.nInputPoints = Points(ids[0], (ids[0] >> 2) & 3);
                cpu.nOutputPoints = Points(ids[0], ids[0] & 3);
                cpu.nModuleStatus = ids[1];
            }

            DecodeModules(d, type, release, ids, read, modules, device);
            PostProcessModules(modules);
            return S_OK;
        });
}

void CCommZel::DecodeModules(const sCOMMZel_NETWORK_INFO& d, const std::string& type, const std::string& release,
                             const BYTE* ids, const CSysRead& read, sCOMMZel_DEVICE_MODULE_INFORMATION* modules,
                             sCOMMZel_DEVICE_INFORMATION* device)
{
    BOOL addressing = FALSE;
    const HRESULT selected = SelectActualDevice(d, type, release);
    if (SUCCEEDED(selected))
    {
        if (FAILED(ActualDevice()->IsIMAddressingSupported(&addressing)))
            addressing = FALSE;
    }
    else if (selected != E_NOINTERFACE)
        return;

    int intelligent = 0;
    for (int i = 1; i < kSlots; ++i)
    {
        sCOMMZel_DEVICE_MODULE_INFORMATION& m = modules[i];
        const BYTE b = ids[2 * i];
        const BYTE error = ids[2 * i + 1];
        m.nModulePosition = i - 1;
        m.nInputStart = read.Word(5, static_cast<size_t>(3 * i));
        m.nOutputStart = read.Word(5, static_cast<size_t>(3 * i + 1));
        const int kind = (b >> 5) & 3;
        if ((b & 0x80) != 0 || kind == 2)
        {
            m.eModuleType = eCOMMZel_MODULE_IS_ABSENT;
            continue;
        }
        if (kind == 3)
        {
            m.eModuleType = eCOMMZel_MODULE_IS_DISCRETE;
            m.eModuleFormat = eCOMMZel_MODULE_IS_BIG_BRICK;
            m.nModuleStatus = b & 0x1F;
            m.nInputPoints = (error >> 4) * 8;
            m.nOutputPoints = (error & 0x0F) * 8;
            continue;
        }
        const bool analog = (b & 0x10) != 0;
        m.eModuleFormat = eCOMMZel_MODULE_IS_SMALL_BRICK;
        m.nInputPoints = Points(b, (b >> 2) & 3);
        m.nOutputPoints = Points(b, b & 3);
        m.nModuleStatus = error;
        if (kind == 0)
        {
            m.eModuleType = analog ? eCOMMZel_MODULE_IS_ANALOG : eCOMMZel_MODULE_IS_DISCRETE;
            continue;
        }
        m.eModuleType = analog ? eCOMMZel_MODULE_IS_INTELLIGENT_ANALOG : eCOMMZel_MODULE_IS_INTELLIGENT_DISCRETE;
        const LONG offset = kModuleBlock * (addressing ? i + 3 : intelligent + 4);
        ++intelligent;
        m.nModuleOffset = offset;
        CSysRead block;
        block.Add(eCOMMZel_MEM_AREA_SM, eCOMMZel_MEM_TYPE_BYTE, offset, 16);
        block.Add(eCOMMZel_MEM_AREA_SM, eCOMMZel_MEM_TYPE_WORD, offset + 20, 1);
        if (FAILED(block.Read(m_l7, d)))
            return;
        CopyText(m.aszIntelligentModuleType, sizeof m.aszIntelligentModuleType,
                 Trimmed(reinterpret_cast<const char*>(block.Data(0)), 16));
        m.nIntelligentModuleErrorStatus = block.Word(1, 0);
    }
    if (!addressing && CheckIntelligentModulePlacement(ids + 2, false) == eCOMMZel_ERROR_IM_PLACEMENT)
        device->bIMsAreNotAdjacent = 1;
}

void CCommZel::PostProcessModules(sCOMMZel_DEVICE_MODULE_INFORMATION* modules)
{
    auto eightByEight = [](const sCOMMZel_DEVICE_MODULE_INFORMATION& m, LONG type)
    { return m.eModuleType == type && m.nInputPoints == 8 && m.nOutputPoints == 8; };
    for (int i = 1; i < kSlots - 1; ++i)
    {
        if (eightByEight(modules[i], eCOMMZel_MODULE_IS_DISCRETE) &&
            eightByEight(modules[i + 1], eCOMMZel_MODULE_IS_ANALOG))
        {
            modules[i].eModuleType = eCOMMZel_MODULE_IS_ASI_CPQ9_DISCRETE;
            CopyText(modules[i].aszIntelligentModuleType, sizeof modules[i].aszIntelligentModuleType, "CPQ9-2 ASi");
            modules[i + 1].eModuleType = eCOMMZel_MODULE_IS_ASI_CPQ9_ANALOG;
            CopyText(modules[i + 1].aszIntelligentModuleType, sizeof modules[i + 1].aszIntelligentModuleType, "");
        }
    }
    for (int i = 0; i < kSlots; ++i)
    {
        sCOMMZel_DEVICE_MODULE_INFORMATION& m = modules[i];
        if ((m.eModuleType == eCOMMZel_MODULE_IS_INTELLIGENT_DISCRETE ||
             m.eModuleType == eCOMMZel_MODULE_IS_INTELLIGENT_ANALOG) &&
            !Printable(m.aszIntelligentModuleType, sizeof m.aszIntelligentModuleType))
            std::memset(m.aszIntelligentModuleType, 0, sizeof m.aszIntelligentModuleType);
    }
}

// ---- intelligent modules ------------------------------------------------------------------------

template <class Record, class AddItems, class Fill>
HRESULT CCommZel::ReadModuleRecord(const sCOMMZel_NETWORK_INFO& d, int off, Record** ppsData, AddItems addItems,
                                   Fill fill)
{
    if (ppsData == nullptr)
        return E_POINTER;
    if (FAILED(CheckOffset(off)))
        return E_INVALIDARG;
    return PortFrame(
        [&]() -> HRESULT
        {
            CSysRead read;
            AddHeader(read, off);
            addItems(read);
            const HRESULT hr = read.Read(m_l7, d);
            if (FAILED(hr))
                return hr;
            auto* info = NewRecord<Record>();
            if (info == nullptr)
                return E_OUTOFMEMORY;
            TakeHeader(read, &info->header);
            fill(read, *info);
            *ppsData = info;
            return hr;
        });
}

HRESULT CCommZel::GetDPModuleInfo(sCOMMZel_NETWORK_INFO d, int off, sCOMMZel_DP_MODULE_INFO** ppsData)
{
    return ReadModuleRecord(
        d, off, ppsData,
        [off](CSysRead& read)
        {
            read.Add(eCOMMZel_MEM_AREA_SM, eCOMMZel_MEM_TYPE_BYTE, off + 22, 4);
            read.Add(eCOMMZel_MEM_AREA_SM, eCOMMZel_MEM_TYPE_WORD, off + 26, 1);
            read.Add(eCOMMZel_MEM_AREA_SM, eCOMMZel_MEM_TYPE_BYTE, off + 28, 2);
        },
        [](const CSysRead& read, sCOMMZel_DP_MODULE_INFO& info)
        {
            info.nSlaveAddress = read.Byte(2, 0);
            info.nProtocolStatus = read.Byte(2, 2);
            info.nMasterAddress = read.Byte(2, 3);
            info.nOutputAddress = read.Word(3, 0);
            info.nOutputBytes = read.Byte(4, 0);
            info.nInputBytes = read.Byte(4, 1);
        });
}

HRESULT CCommZel::GetMotionModuleInfo(sCOMMZel_NETWORK_INFO d, int off, sCOMMZel_MOTION_MODULE_INFO** ppsData)
{
    return ReadModuleRecord(
        d, off, ppsData,
        [off](CSysRead& read)
        {
            read.Add(eCOMMZel_MEM_AREA_SM, eCOMMZel_MEM_TYPE_BYTE, off + 22, 4);
            read.Add(eCOMMZel_MEM_AREA_SM, eCOMMZel_MEM_TYPE_DWORD, off + 26, 2);
            read.Add(eCOMMZel_MEM_AREA_SM, eCOMMZel_MEM_TYPE_BYTE, off + 34, 1);
            read.Add(eCOMMZel_MEM_AREA_SD, eCOMMZel_MEM_TYPE_WORD, IoTableEntry(off), 2);
            read.Add(eCOMMZel_MEM_AREA_SM, eCOMMZel_MEM_TYPE_DWORD, off + 46, 1);
            read.Add(eCOMMZel_MEM_AREA_SD, eCOMMZel_MEM_TYPE_BYTE, kSdOperatingMode, 1);
        },
        [](const CSysRead& read, sCOMMZel_MOTION_MODULE_INFO& info)
        {
            info.nInputStatus = read.Byte(2, 0);
            info.nModuleStatus = read.Byte(2, 1);
            info.nCurrentProfile = read.Byte(2, 2);
            info.nCurrentStep = read.Byte(2, 3);
            info.nCurrentPosition = static_cast<int>(read.Dword(3, 0));
            info.nCurrentSpeed = static_cast<int>(read.Dword(3, 1));
            info.nCommandResult = read.Byte(4, 0);
            info.nInputBytes = read.Word(5, 0) / 8;
            info.nCommandByte = read.Word(5, 1) / 8;
            info.nConfigPointer = static_cast<int>(read.Dword(6, 0));
            info.nOperatingMode = read.Byte(7, 0);
        });
}

HRESULT CCommZel::GetModemModuleInfo(sCOMMZel_NETWORK_INFO d, int off, sCOMMZel_MODEM_MODULE_INFO** ppsData)
{
    return ReadModuleRecord(
        d, off, ppsData,
        [off](CSysRead& read)
        {
            read.Add(eCOMMZel_MEM_AREA_SM, eCOMMZel_MEM_TYPE_BYTE, off + 22, 2);
            read.Add(eCOMMZel_MEM_AREA_SM, eCOMMZel_MEM_TYPE_WORD, off + 24, 1);
            read.Add(eCOMMZel_MEM_AREA_SM, eCOMMZel_MEM_TYPE_BYTE, off + 26, 6);
            read.Add(eCOMMZel_MEM_AREA_SM, eCOMMZel_MEM_TYPE_DWORD, off + 32, 2);
            read.Add(eCOMMZel_MEM_AREA_SD, eCOMMZel_MEM_TYPE_WORD, IoTableEntry(off), 2);
            read.Add(eCOMMZel_MEM_AREA_SM, eCOMMZel_MEM_TYPE_DWORD, off + 46, 1);
        },
        [](const CSysRead& read, sCOMMZel_MODEM_MODULE_INFO& info)
        {
            info.nModemStatus = read.Byte(2, 0);
            info.nCountryCode = read.Byte(2, 1);
            info.nBaudRate = read.Word(3, 0);
            info.nCommandResult = read.Byte(4, 0);
            info.nPhoneNumber = read.Byte(4, 1);
            info.nPageMessage = read.Byte(4, 2);
            info.nNoiseLevel = read.Byte(4, 4);
            info.nCarrierLossCount = read.Byte(4, 5);
            info.nXmissionRatio = static_cast<int>(read.Dword(5, 0));
            info.nReceiveRatio = static_cast<int>(read.Dword(5, 1));
            info.nInputBytes = read.Word(6, 0) / 8;
            info.nCommandByte = read.Word(6, 1) / 8;
            info.nConfigPointer = static_cast<int>(read.Dword(7, 0));
        });
}

HRESULT CCommZel::GetUnknownIntModule(sCOMMZel_NETWORK_INFO d, int off, sCOMMZel_INTELLIGENT_MODULE_HEADER** ppsData)
{
    if (ppsData == nullptr)
        return E_POINTER;
    if (FAILED(CheckOffset(off)))
        return E_INVALIDARG;
    return PortFrame(
        [&]() -> HRESULT
        {
            CSysRead read;
            AddHeader(read, off);
            const HRESULT hr = read.Read(m_l7, d);
            if (FAILED(hr))
                return hr;
            auto* info = NewRecord<sCOMMZel_INTELLIGENT_MODULE_HEADER>();
            if (info == nullptr)
                return E_OUTOFMEMORY;
            TakeHeader(read, info);
            if (!Printable(info->aszModuleType, sizeof info->aszModuleType))
                std::memset(info->aszModuleType, 0, sizeof info->aszModuleType);
            if (!Printable(info->aszModuleFirmware, sizeof info->aszModuleFirmware))
                std::memset(info->aszModuleFirmware, 0, sizeof info->aszModuleFirmware);
            *ppsData = info;
            return hr;
        });
}

HRESULT CCommZel::GetEthernetModuleInfo(sCOMMZel_NETWORK_INFO d, int off, sCOMMZel_ETHERNET_MODULE_INFO** ppsData)
{
    if (ppsData == nullptr)
        return E_POINTER;
    if (FAILED(CheckOffset(off)))
        return E_INVALIDARG;
    return PortFrame(
        [&]() -> HRESULT
        {
            auto* info = NewRecord<sCOMMZel_ETHERNET_MODULE_INFO>();
            if (info == nullptr)
                return E_OUTOFMEMORY;
            *ppsData = info;
            CSysRead read;
            AddHeader(read, off);
            read.Add(eCOMMZel_MEM_AREA_SM, eCOMMZel_MEM_TYPE_BYTE, off + 22, 3);
            read.Add(eCOMMZel_MEM_AREA_SM, eCOMMZel_MEM_TYPE_BYTE, off + 25, 13);
            read.Add(eCOMMZel_MEM_AREA_SD, eCOMMZel_MEM_TYPE_WORD, IoTableEntry(off), 2);
            read.Add(eCOMMZel_MEM_AREA_SM, eCOMMZel_MEM_TYPE_DWORD, off + 46, 1);
            HRESULT hr = read.Read(m_l7, d);
            if (FAILED(hr))
                return hr;
            TakeHeader(read, &info->header);
            info->nModuleStatus = read.Byte(2, 0);
            info->nCDBProjectVersion = read.Byte(2, 1);
            info->nModuleHWVersion = read.Byte(2, 2);
            for (int c = 0; c < kChannels; ++c)
                info->nCmdStatusChannel[c] = read.Byte(3, static_cast<size_t>(c));
            info->nCmdRequest = read.Byte(3, 8);
            info->nCmdEmail = read.Byte(3, 9);
            info->nCmdFTPClient = read.Byte(3, 10);
            info->nCmdFTPServer = read.Byte(3, 11);
            info->nCmdHTTPServer = read.Byte(3, 12);
            info->nCommandByte = read.Word(4, 1) / 8;
            const DWORD pointer = read.Dword(5, 0);
            info->nConfigPointer = static_cast<int>(pointer);

            // The configuration block, when the pointer points into V memory.
            if ((pointer >> 24) != kVMemoryPointer)
                return hr;
            const LONG o = static_cast<LONG>(pointer & 0x00FFFFFF);
            CSysRead head;
            head.Add(eCOMMZel_MEM_AREA_V, eCOMMZel_MEM_TYPE_BYTE, o, 5);
            hr = head.Read(m_l7, d);
            if (FAILED(hr))
                return hr;
            if (std::string(reinterpret_cast<const char*>(head.Data(0)), 5).find("CPQ9") == std::string::npos)
                return hr;
            CSysRead sizes;
            sizes.Add(eCOMMZel_MEM_AREA_V, eCOMMZel_MEM_TYPE_WORD, o + 5, 1);
            sizes.Add(eCOMMZel_MEM_AREA_V, eCOMMZel_MEM_TYPE_WORD, o + 7, 1);
            hr = sizes.Read(m_l7, d);
            if (FAILED(hr))
                return hr;
            const size_t w0 = sizes.Word(0, 0);
            const size_t length = w0 + sizes.Word(1, 0);
            // The block must hold the channel table and the module addresses.
            if (length < kChannelTable + kChannels * kChannelEntry || length < w0 + 20)
                return eCOMMZel_ERROR_LENGTH_FIELD;
            CSysRead block;
            block.Add(eCOMMZel_MEM_AREA_V, eCOMMZel_MEM_TYPE_BYTE, o, static_cast<LONG>(length));
            hr = block.Read(m_l7, d);
            if (FAILED(hr))
                return hr;
            const BYTE* data = block.Data(0);
            for (int c = 0; c < kChannels; ++c)
            {
                const BYTE* entry = data + kChannelTable + kChannelEntry * static_cast<size_t>(c);
                const BYTE flags = entry[0];
                if ((flags & 0x80) == 0)
                    continue;
                info->nChannelType[c] = (flags & 1) != 0 ? 2 : 1;
                info->bKeepAlive[c] = (flags >> 1) & 1;
                info->nRemoteModuleIPAddr[c] = static_cast<int>(BigEndian(entry + 1, 4));
                info->nLocalTSAP[c] = static_cast<int>(BigEndian(entry + 5, 2));
                info->nRemoteTSAP[c] = static_cast<int>(BigEndian(entry + 7, 2));
            }
            info->nLocalModuleIPAddr = static_cast<int>(BigEndian(data + w0 + 2, 4));
            info->nNetmask = static_cast<int>(BigEndian(data + w0 + 6, 4));
            info->nGatewayAddr = static_cast<int>(BigEndian(data + w0 + 10, 4));
            std::memcpy(info->byMACAddr, data + w0 + 14, 6);
            return hr;
        });
}

// ---- the upload/download run ------------------------------------------------------------------------

HRESULT CCommZel::GetUDMInformation(sCOMMZel_NETWORK_INFO d, LONG eBlockType, LONG nBlockNumber,
                                    sCOMMZel_UDM_INFORMATION* pUDMInfo)
{
    if (pUDMInfo == nullptr)
        return E_POINTER;
    *pUDMInfo = sCOMMZel_UDM_INFORMATION{};
    return PortFrame(
        [&]() -> HRESULT
        {
            CSysRead read;
            read.Add(eCOMMZel_MEM_AREA_SD, eCOMMZel_MEM_TYPE_BYTE, kSdOperatingMode, 1);
            read.Add(eCOMMZel_MEM_AREA_SD, eCOMMZel_MEM_TYPE_BYTE, kSdIdentity, 20);
            HRESULT hr = read.Read(m_l7, d);
            if (FAILED(hr))
                return hr;
            pUDMInfo->nOperatingMode = read.Byte(0, 0);
            std::memcpy(pUDMInfo->aszDeviceType, read.Data(1), 16);
            std::memcpy(pUDMInfo->aszDeviceFirmware, read.Data(1) + 16, 4);
            const char* identity = reinterpret_cast<const char*>(read.Data(1));
            std::string type(identity, 16), release(identity + 16, 4);
            FormatDeviceType(type, release);
            hr = GetBlockTimeStamps(d, eBlockType, nBlockNumber, eCOMMZel_BLOCK_STATUS_ACTIVE, &pUDMInfo->sCreateTime,
                                    &pUDMInfo->sModifyTime);
            if (FAILED(hr))
                return hr;
            sCOMMZel_MC_DATA cartridge{};
            hr = SelectActualDevice(d, type, release);
            if (hr == E_NOINTERFACE)
            {
                // Asked for all the same; without a feature record its answer is not used.
                hr = GetMCSize(d, &cartridge);
                return FAILED(hr) ? hr : S_OK;
            }
            if (FAILED(hr))
                return hr;
            BOOL supported = FALSE;
            hr = ActualDevice()->IsReadMCSizeSupported(&supported);
            if (FAILED(hr) || !supported)
                return FAILED(hr) ? hr : S_OK;
            hr = GetMCSize(d, &cartridge);
            if (FAILED(hr))
                return hr;
            std::memcpy(pUDMInfo->aszMCDeviceType, cartridge.m_aszDeviceType, 16);
            std::memcpy(pUDMInfo->aszMCDeviceFirmware, cartridge.m_aszDeviceVersion, 4);
            pUDMInfo->nMCSize = cartridge.m_nMCSize;
            pUDMInfo->nMCAvailableSize = cartridge.m_lBytesRemaining;
            pUDMInfo->nMCVersion = cartridge.m_nMCID;
            pUDMInfo->nMCFormatCode = cartridge.m_nMCFC;
            pUDMInfo->nPLCVersion = cartridge.m_nPLCID;
            pUDMInfo->nPLCFormatCode = cartridge.m_nPLCFC;
            return S_OK;
        });
}
