// The AS-Interface master commands through the controller's process image.
#include "CommZelAsi.h"

#include <registry/Registry.h>
#include <win/TaskMem.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace
{

constexpr BYTE kCommandVersion = 20;
constexpr BYTE kCommandChangeAddress = 13;
constexpr BYTE kCommandTotalConfig = 57;
constexpr int kBlockBytes = 16;
constexpr int kAcknowledgeReads = 21;
constexpr DWORD kDefaultResponseMs = 5;

sCOMMZel_MEM_STRUCT Item(DWORD area, LONG type, int byteOffset, int bitOffset, int count, int length)
{
    sCOMMZel_MEM_STRUCT item{};
    item.m_sAddress.m_eMemMode = eCOMMZel_DIRECT_ADDRESS;
    item.m_sAddress.m_eMemType = type;
    item.m_sAddress.m_dwMemoryArea = area;
    item.m_sAddress.m_nByteOffset = byteOffset;
    item.m_sAddress.m_nBitOffset = bitOffset;
    item.m_nNumberOfAddr = count;
    item.m_nDataLength = length;
    return item;
}

// One debug write of one item: a BOOL or BYTE to Q, a WORD to AQ; data low byte first.
HRESULT Write(ICommZel* comm, const sCOMMZel_NETWORK_INFO& dest, LONG type, int byteOffset, int bitOffset, BYTE first,
              BYTE second = 0)
{
    const bool word = type == eCOMMZel_MEM_TYPE_WORD;
    BYTE data[2] = {first, second};
    sCOMMZel_MEM_STRUCT item =
        Item(word ? eCOMMZel_MEM_AREA_AQ : eCOMMZel_MEM_AREA_Q, type, byteOffset, bitOffset, 1, word ? 2 : 1);
    item.m_pData = data;
    return comm->DebugWrite(dest, &item, 1);
}

// One read; the data (task memory) are copied to `out` and freed.
HRESULT Read(ICommZel* comm, const sCOMMZel_NETWORK_INFO& dest, sCOMMZel_MEM_STRUCT item, std::vector<BYTE>* out)
{
    HRESULT hr = comm->DataRead(dest, &item, 1);
    if (SUCCEEDED(hr) && FAILED(item.m_lErrorCode))
        hr = item.m_lErrorCode;
    if (SUCCEEDED(hr) && out != nullptr && item.m_pData != nullptr)
        out->assign(item.m_pData, item.m_pData + std::max<LONG>(item.m_nDataLength, 0));
    CoTaskMemFree(item.m_pData);
    return hr;
}

void Sleep(DWORD ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// The command exchange: `blocks` answer blocks into `response` (16 bytes each).
HRESULT Exchange(ICommZel* comm, const sCOMMZel_NETWORK_INFO& dest, const CommZelAsiOffsets& at, BYTE command,
                 WORD parameter, BYTE* response)
{
    LONG mode = 0;
    HRESULT hr = comm->GetOpMode(dest, &mode);
    if (FAILED(hr))
        return hr;
    // The master takes commands only while the controller does not run its program; it
    // stays in STOP afterwards.
    if (mode == eCOMMZel_OPMODE_RUN)
        comm->SetOpMode(dest, eCOMMZel_OPMODE_STOP);
    hr = Read(comm, dest, Item(eCOMMZel_MEM_AREA_I, eCOMMZel_MEM_TYPE_BOOL, at.status, 1, 1, 1), nullptr);
    if (FAILED(hr))
        return hr;
    hr = Write(comm, dest, eCOMMZel_MEM_TYPE_BYTE, at.control, 0, 0x82);
    if (FAILED(hr))
        return hr;
    if (parameter == 0)
    {
        hr = Write(comm, dest, eCOMMZel_MEM_TYPE_WORD, at.output, 0, 0, command);
    }
    else
    {
        hr = Write(comm, dest, eCOMMZel_MEM_TYPE_WORD, at.output, 0, static_cast<BYTE>(parameter & 0xFF), command);
        if (SUCCEEDED(hr))
            hr = Write(comm, dest, eCOMMZel_MEM_TYPE_WORD, at.output + 2, 0, 0, static_cast<BYTE>(parameter >> 8));
    }
    if (FAILED(hr))
        return hr;
    hr = Write(comm, dest, eCOMMZel_MEM_TYPE_BOOL, at.control, 6, 1);
    if (FAILED(hr))
        return hr;
    const DWORD wait = CommZelAsiResponseTime();
    for (int i = 0; i < kAcknowledgeReads; ++i)
    {
        std::vector<BYTE> bit;
        hr = Read(comm, dest, Item(eCOMMZel_MEM_AREA_I, eCOMMZel_MEM_TYPE_BOOL, at.status, 6, 1, 1), &bit);
        if (FAILED(hr))
            return hr;
        if (!bit.empty() && bit[0] == 1)
            break;
        Sleep(wait);
    }
    int blocks = 0;
    if (command == kCommandVersion && parameter == 0)
        blocks = 1;
    else if (command == kCommandChangeAddress && parameter != 0)
        blocks = 1;
    else if (command == kCommandTotalConfig && parameter == 0)
        blocks = 9;
    for (int k = 0; k < blocks; ++k)
    {
        hr = Write(comm, dest, eCOMMZel_MEM_TYPE_BYTE, at.control, 0, static_cast<BYTE>(0x80 | (k + 2)));
        if (FAILED(hr))
            return hr;
        Sleep(wait);
        std::vector<BYTE> words;
        hr = Read(comm, dest, Item(eCOMMZel_MEM_AREA_AI, eCOMMZel_MEM_TYPE_WORD, at.input, 0, 8, kBlockBytes), &words);
        if (FAILED(hr))
            return hr;
        // A short answer leaves the rest of its block zero rather than reading past it.
        std::memcpy(response + kBlockBytes * k, words.data(), std::min<size_t>(words.size(), kBlockBytes));
    }
    for (int i = 0; i + 1 < kBlockBytes * blocks; i += 2)
        std::swap(response[i], response[i + 1]);
    Write(comm, dest, eCOMMZel_MEM_TYPE_BYTE, at.control, 0, 0);
    Write(comm, dest, eCOMMZel_MEM_TYPE_WORD, at.output, 0, 0, 0);
    return S_OK;
}

} // namespace

HRESULT CommZelAsiStatus(BYTE status)
{
    switch (status)
    {
    case 0:
        return S_OK;
    case 129:
        return eCOMMZel_ERROR_INCORRECT_ADDR;
    case 130:
        return eCOMMZel_ERROR_NOT_LAS;
    case 131:
        return eCOMMZel_ERROR_INTERFACE;
    case 132:
        return eCOMMZel_ERROR_CMND_NOT_ALLOWED;
    case 133:
    case 162:
        return eCOMMZel_ERROR_ZERO_ADDRESS;
    case 134:
        return eCOMMZel_ERROR_BAD_CONFIG_DATA;
    case 161:
        return eCOMMZel_ERROR_ADDR_NOT_FOUND;
    case 163:
        return eCOMMZel_ERROR_NEW_ADDR_EXIST;
    case 164:
        return eCOMMZel_ERROR_CANNOT_DELETE_ADDR;
    case 165:
        return eCOMMZel_ERROR_CANNOT_SET_ADDR;
    case 166:
        return eCOMMZel_ERROR_CANNOT_STORE_ADDR;
    case 167:
        return eCOMMZel_ERROR_READ_EX_ID1;
    case 168:
        return eCOMMZel_ERROR_ADDR_CONFLICT;
    case 177:
        return eCOMMZel_ERROR_LENGTH;
    case 178:
        return eCOMMZel_ERROR_PROTOCOL;
    case 248:
        return eCOMMZel_ERROR_UNKNOWN_NUMBER;
    case 249:
        return eCOMMZel_ERROR_EEPROM;
    default:
        return eCOMMZel_ERROR_UNKNOWN;
    }
}

DWORD CommZelAsiResponseTime()
{
    // Read afresh for every command; the key is only read.
    DWORD value = kDefaultResponseMs;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Halvren\\Brunnel\\Common\\Debug\\Comm", 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
        return value;
    DWORD read = 0, type = 0, size = sizeof read;
    if (RegQueryValueExA(key, "ASiRespTimeout", nullptr, &type, reinterpret_cast<BYTE*>(&read), &size) ==
            ERROR_SUCCESS &&
        type == REG_DWORD && size == sizeof read)
        value = read;
    RegCloseKey(key);
    return value;
}

HRESULT CommZelAsiMasterVersion(ICommZel* comm, const sCOMMZel_NETWORK_INFO& dest, const CommZelAsiOffsets& at,
                                WCHAR** ppVersion)
{
    if (comm == nullptr || ppVersion == nullptr)
        return E_POINTER;
    BYTE response[kBlockBytes + 1] = {};
    HRESULT hr = Exchange(comm, dest, at, kCommandVersion, 0, response);
    if (FAILED(hr))
        return hr;
    hr = CommZelAsiStatus(response[1]);
    if (FAILED(hr))
        return hr;
    // From byte 2 up to the first zero: at most 14 characters.
    size_t length = 0;
    while (length < kBlockBytes - 2 && response[2 + length] != 0)
        ++length;
    auto* text = static_cast<WCHAR*>(CoTaskMemAlloc((length + 1) * sizeof(WCHAR)));
    if (text == nullptr)
        return E_OUTOFMEMORY;
    for (size_t i = 0; i < length; ++i)
        text[i] = static_cast<WCHAR>(response[2 + i]);
    text[length] = 0;
    *ppVersion = text;
    return hr;
}

HRESULT CommZelAsiChangeSlaveAddress(ICommZel* comm, const sCOMMZel_NETWORK_INFO& dest, const CommZelAsiOffsets& at,
                                     BYTE oldAddress, BYTE newAddress)
{
    if (comm == nullptr)
        return E_POINTER;
    // Both addresses 0 make a command without parameter, which the master answers with no
    // block: there would be no status to take.
    if (oldAddress == 0 && newAddress == 0)
        return E_INVALIDARG;
    BYTE response[kBlockBytes] = {};
    const HRESULT hr =
        Exchange(comm, dest, at, kCommandChangeAddress, static_cast<WORD>(oldAddress | (newAddress << 8)), response);
    return FAILED(hr) ? hr : CommZelAsiStatus(response[1]);
}

HRESULT CommZelAsiExtTotalConfiguration(ICommZel* comm, const sCOMMZel_NETWORK_INFO& dest, const CommZelAsiOffsets& at,
                                        sASI_EXT_TOTAL_CONFIG** ppConfig)
{
    if (comm == nullptr || ppConfig == nullptr)
        return E_POINTER;
    auto* config = static_cast<sASI_EXT_TOTAL_CONFIG*>(CoTaskMemAlloc(sizeof(sASI_EXT_TOTAL_CONFIG)));
    if (config == nullptr)
        return E_OUTOFMEMORY;
    std::memset(config, 0, sizeof *config);
    *ppConfig = config;
    const HRESULT hr = Exchange(comm, dest, at, kCommandTotalConfig, 0, reinterpret_cast<BYTE*>(config));
    return FAILED(hr) ? hr : CommZelAsiStatus(config->byStatus);
}
