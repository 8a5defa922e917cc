// The services that read and interpret the controller's system data and special memory:
// identification and the feature record, error and run-mode-edit information, the output
// table, the force information, the placement of intelligent modules, clearing and the
// power-up reset.
#include "CCommZel.h"
#include "CSysRead.h"

#include <win/CodePage.h>
#include <win/TaskMem.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace
{

CCommZel::FeatureServerFactory& FeatureFactory()
{
    static CCommZel::FeatureServerFactory factory;
    return factory;
}

// The fixed command codes the controller takes in place of a password: clear everything,
// and reset as at power-up. They are commands, not secrets, but like passwords they go to
// the protocol server only and are never traced.
constexpr const char kClearCommand[] = "VOXTIBUN";
constexpr const char kResetCommand[] = "KELDOPAF";

// Places in the controller's system data (SD) and special memory (SM).
constexpr LONG kSdIdentity = 0;
constexpr LONG kSdStopRunCount = 82;
constexpr LONG kSdFreezeFlags = 196;
constexpr LONG kSdOutputTable8 = 198;
constexpr LONG kSdForceTablesFirst = 214;
constexpr LONG kSdMemoryForces = 246;
constexpr LONG kSdErrorWords = 470;
constexpr LONG kSdOperatingMode = 483;
constexpr LONG kSdRmeState = 524;
constexpr LONG kSdOutputTable16 = 532;
constexpr LONG kSdForceTablesLater = 564;
constexpr LONG kSmForcedPresent = 4;
constexpr LONG kSmModules = 8;

constexpr int kMemoryForceEntries = 16;
constexpr int kMemoryForceEntrySize = 14;

// The port-setting parameters of a system block and its header length.
constexpr BYTE kSdbParamCommPort0 = 3;
constexpr BYTE kSdbParamCommPort1 = 128;
constexpr size_t kBlockHeaderSize = 36;

std::string RightTrimmed(std::string text)
{
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n' ||
                             text.back() == '\0'))
        text.pop_back();
    return text;
}

// A zero-terminated wide copy in task memory, or null.
WCHAR* TaskWide(const std::string& text)
{
    const std::u16string wide = ZelToUtf16(std::string_view(text.c_str()));
    auto* out = static_cast<WCHAR*>(CoTaskMemAlloc((wide.size() + 1) * sizeof(WCHAR)));
    if (out == nullptr)
        return nullptr;
    std::memcpy(out, wide.data(), wide.size() * sizeof(WCHAR));
    out[wide.size()] = 0;
    return out;
}

// The setting bytes of a port parameter in a system-block image: their places, or E_FAIL
// when no parameter with this id and a known length is there.
HRESULT FindPortSetting(const std::vector<BYTE>& image, BYTE id, size_t* first, size_t* second, bool* single)
{
    size_t pos = kBlockHeaderSize;
    while (pos + 1 < image.size())
    {
        const size_t length = image[pos];
        if (length < 2 || pos + length > image.size())
            break;
        if (image[pos + 1] == id)
        {
            if (length == 4)
            {
                *first = pos + 3;
                *second = 0;
                *single = true;
                return S_OK;
            }
            if (length == 28 || length == 30)
            {
                *first = pos + (length == 28 ? 9 : 11);
                *second = *first + 2;
                *single = false;
                return S_OK;
            }
        }
        pos += length;
    }
    return E_FAIL;
}

HRESULT ReadPortSetting(const std::vector<BYTE>& image, BYTE id, BYTE setting[2])
{
    size_t first = 0, second = 0;
    bool single = false;
    const HRESULT hr = FindPortSetting(image, id, &first, &second, &single);
    if (FAILED(hr))
        return hr;
    setting[0] = image[first];
    setting[1] = single ? 0 : image[second];
    return S_OK;
}

HRESULT WritePortSetting(std::vector<BYTE>& image, BYTE id, const BYTE setting[2])
{
    size_t first = 0, second = 0;
    bool single = false;
    const HRESULT hr = FindPortSetting(image, id, &first, &second, &single);
    if (FAILED(hr))
        return hr;
    image[first] = setting[0];
    if (!single)
        image[second] = setting[1];
    return S_OK;
}

// Uploads a block into a vector.
HRESULT Upload(ICommZelL7* l7, const sCOMMZel_NETWORK_INFO& dest, LONG type, LONG number, LONG status,
               std::vector<BYTE>* image)
{
    BYTE* buffer = nullptr;
    int size = 0;
    const HRESULT hr = l7->UploadBlock(dest, type, number, status, &buffer, &size);
    if (SUCCEEDED(hr) && buffer != nullptr && size > 0)
        image->assign(buffer, buffer + size);
    CoTaskMemFree(buffer);
    return hr;
}

} // namespace

void CCommZel::SetFeatureServerFactory(FeatureServerFactory factory)
{
    FeatureFactory() = std::move(factory);
}

CComPtr<IDeviceZelFeatureServer> CCommZel::FeatureServer()
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    // Asked for again while there is none, so that one installed later is found.
    if (m_features == nullptr)
    {
        if (FeatureFactory())
            FeatureFactory()(&m_features);
        else
            CoCreateInstance(CLSID_DeviceZelFeatureServer, nullptr, CLSCTX_INPROC_SERVER, IDeviceZelFeatureServer::iid,
                             reinterpret_cast<void**>(&m_features));
    }
    return m_features;
}

// ---- identification -----------------------------------------------------------------------

HRESULT CCommZel::FormatDeviceType(std::string& type, std::string& release)
{
    std::string newRelease;
    if (!release.empty())
    {
        newRelease = release.substr(0, 2) + "." + (release.size() > 2 ? release.substr(2, 2) : std::string());
    }
    else
    {
        newRelease = RightTrimmed(type);
        const size_t at = newRelease.find(" REL");
        if (at != std::string::npos && at > 0)
            newRelease = at + 5 <= newRelease.size() ? newRelease.substr(at + 5) : std::string();
    }
    const size_t at = type.find(" REL");
    if (at != std::string::npos && at > 0)
        type = type.substr(0, at);
    else
        type = RightTrimmed(type);
    type += " REL " + newRelease;
    release = newRelease;
    return S_OK;
}

HRESULT CCommZel::ReadDeviceIdentity(const sCOMMZel_NETWORK_INFO& dest, std::string* type, std::string* release)
{
    CSysRead read;
    read.Add(eCOMMZel_MEM_AREA_SD, eCOMMZel_MEM_TYPE_BYTE, kSdIdentity, 20);
    const HRESULT hr = read.Read(m_l7, dest);
    if (FAILED(hr))
        return hr;
    type->assign(reinterpret_cast<const char*>(read.Data(0)), 16);
    release->assign(reinterpret_cast<const char*>(read.Data(0)) + 16, 4);
    return FormatDeviceType(*type, *release);
}

HRESULT CCommZel::SelectActualDevice(const sCOMMZel_NETWORK_INFO& dest, const std::string& type,
                                     const std::string& release)
{
    CComPtr<IDeviceZelFeatureServer> server = FeatureServer();
    {
        std::lock_guard<std::recursive_mutex> hold(m_lock);
        m_actualDevice.Release();
    }
    if (server == nullptr)
        return E_NOINTERFACE;
    const std::u16string wideType = ZelToUtf16(std::string_view(type.c_str()));
    const std::u16string wideRelease = ZelToUtf16(std::string_view(release.c_str()));
    CComPtr<IDeviceZelFeatures> record;
    HRESULT hr = server->GetAtFromString(wideType.c_str(), wideRelease.c_str(), &record);
    if (hr == eDEVICEZel_ERROR_NO_RECORD)
    {
        // A controller the feature file does not know brings its own list.
        BYTE* list = nullptr;
        int size = 0;
        hr = m_l7Private->GetFeatureList(dest, &list, &size);
        if (FAILED(hr))
        {
            CoTaskMemFree(list);
            return hr;
        }
        LONG index = 0;
        hr = server->AddFromBuffer(size, list, &index);
        CoTaskMemFree(list);
        if (FAILED(hr))
            return hr;
        record.Release();
        hr = server->GetAtFromString(wideType.c_str(), wideRelease.c_str(), &record);
    }
    if (FAILED(hr))
        return hr;
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    m_actualDevice = record;
    return hr;
}

HRESULT CCommZel::IdentifyAndSelect(const sCOMMZel_NETWORK_INFO& dest)
{
    std::string type, release;
    const HRESULT hr = ReadDeviceIdentity(dest, &type, &release);
    if (FAILED(hr))
        return hr;
    return SelectActualDevice(dest, type, release);
}

CComPtr<IDeviceZelFeatures> CCommZel::ActualDevice() const
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    return m_actualDevice;
}

HRESULT CCommZel::GetActualDevice(sCOMMZel_NETWORK_INFO d, WCHAR** ppType, WCHAR** ppVersion)
{
    if (ppType == nullptr || ppVersion == nullptr)
        return E_POINTER;
    *ppType = nullptr;
    *ppVersion = nullptr;
    return PortFrame(
        [&]() -> HRESULT
        {
            std::string type, release;
            HRESULT hr = ReadDeviceIdentity(d, &type, &release);
            if (FAILED(hr))
                return hr;
            *ppType = TaskWide(type);
            *ppVersion = TaskWide(release);
            if (*ppType == nullptr || *ppVersion == nullptr)
                hr = E_OUTOFMEMORY;
            else
            {
                hr = SelectActualDevice(d, type, release);
                if (hr == E_NOINTERFACE)
                    hr = S_OK;
            }
            if (FAILED(hr))
            {
                // Nothing is handed out with a failure.
                CoTaskMemFree(*ppType);
                CoTaskMemFree(*ppVersion);
                *ppType = nullptr;
                *ppVersion = nullptr;
            }
            return hr;
        });
}

// ---- error and run-mode-edit information ----------------------------------------------------

HRESULT CCommZel::GetDeviceErrorInfo(sCOMMZel_NETWORK_INFO d, sCOMMZel_DEVICE_ERROR_INFORMATION* psData)
{
    if (psData == nullptr)
        return E_POINTER;
    return PortFrame(
        [&]() -> HRESULT
        {
            CSysRead read;
            read.Add(eCOMMZel_MEM_AREA_SD, eCOMMZel_MEM_TYPE_BYTE, kSdOperatingMode, 1);
            read.Add(eCOMMZel_MEM_AREA_SD, eCOMMZel_MEM_TYPE_WORD, kSdErrorWords, 4);
            const HRESULT hr = read.Read(m_l7, d);
            if (FAILED(hr))
                return hr;
            psData->nOperatingMode = read.Byte(0, 0);
            psData->nFatalError = read.Word(1, 0);
            psData->nNonFatalError = read.Word(1, 1);
            psData->nNonFatalCounts = read.Word(1, 2);
            psData->nAddressOfError = read.Word(1, 3);
            return hr;
        });
}

HRESULT CCommZel::GetRMEInformation(sCOMMZel_NETWORK_INFO d, sCOMMZel_RME_INFORMATION* psData)
{
    if (psData == nullptr)
        return E_POINTER;
    return Frame(
        [&]() -> HRESULT
        {
            CSysRead read;
            read.Add(eCOMMZel_MEM_AREA_SD, eCOMMZel_MEM_TYPE_WORD, kSdRmeState, 4);
            read.Add(eCOMMZel_MEM_AREA_SD, eCOMMZel_MEM_TYPE_WORD, kSdStopRunCount, 1);
            const HRESULT hr = read.Read(m_l7, d);
            if (FAILED(hr))
                return hr;
            psData->bFeatureDisabled = read.Word(0, 0) & 1;
            psData->wCompileState = read.Word(0, 1);
            psData->wErrorState = read.Word(0, 2);
            psData->wCompileProgress = read.Word(0, 3);
            psData->wStopRunCount = read.Word(1, 0);
            return hr;
        });
}

// ---- output table -------------------------------------------------------------------------------

HRESULT CCommZel::ReadOutputTable(sCOMMZel_NETWORK_INFO d, BYTE** paTable, int* pnElements, BYTE* pbyFreeze,
                                  int* pnTableSize)
{
    if (paTable == nullptr || pnElements == nullptr || pbyFreeze == nullptr || pnTableSize == nullptr)
        return E_POINTER;
    return PortFrame(
        [&]() -> HRESULT
        {
            LONG size = 16;
            HRESULT hr = IdentifyAndSelect(d);
            if (SUCCEEDED(hr))
            {
                hr = ActualDevice()->GetTotalOutputTable(&size);
                if (FAILED(hr))
                    return hr;
            }
            else if (hr != E_NOINTERFACE)
                return hr;
            CSysRead read;
            read.Add(eCOMMZel_MEM_AREA_SD, eCOMMZel_MEM_TYPE_BYTE, kSdFreezeFlags, 2);
            const int elements = size == 16 ? 16 : 8;
            read.Add(eCOMMZel_MEM_AREA_SD, eCOMMZel_MEM_TYPE_BYTE, size == 16 ? kSdOutputTable16 : kSdOutputTable8,
                     elements);
            hr = read.Read(m_l7, d);
            if (FAILED(hr))
                return hr;
            *pbyFreeze = static_cast<BYTE>(read.Byte(0, 0) | read.Byte(0, 1));
            *pnElements = elements;
            *paTable = read.Take(1);
            *pnTableSize = size;
            return hr;
        });
}

HRESULT CCommZel::WriteOutputTable(sCOMMZel_NETWORK_INFO d, BYTE* pbyTable, int nSize)
{
    if (pbyTable == nullptr)
        return E_POINTER;
    const HRESULT checked = CheckDestination(d);
    if (FAILED(checked))
        return checked;
    return PortFrame(
        [&]() -> HRESULT
        {
            HRESULT hr = IdentifyAndSelect(d);
            if (FAILED(hr))
                return hr;
            LONG size = 0;
            hr = ActualDevice()->GetTotalOutputTable(&size);
            if (FAILED(hr))
                return hr;
            // The controller's table size decides how much is written; a caller's table
            // shorter than that is refused instead of read past its end.
            if (size <= 0 || size > nSize)
                return E_INVALIDARG;
            sCOMMZel_MEM_STRUCT item{};
            item.m_sAddress.m_eMemMode = eCOMMZel_DIRECT_ADDRESS;
            item.m_sAddress.m_eMemType = eCOMMZel_MEM_TYPE_BYTE;
            item.m_sAddress.m_dwMemoryArea = eCOMMZel_MEM_AREA_Q;
            item.m_nNumberOfAddr = size;
            item.m_nDataLength = size;
            std::vector<BYTE> table(pbyTable, pbyTable + size);
            item.m_pData = table.data();
            return m_l7->WriteOutputTable(d, &item, 1);
        });
}

HRESULT CCommZel::ClearOutputTable(const sCOMMZel_NETWORK_INFO& d)
{
    HRESULT hr = IdentifyAndSelect(d);
    if (FAILED(hr))
        return hr;
    LONG size = 0;
    hr = ActualDevice()->GetTotalOutputTable(&size);
    if (FAILED(hr))
        return hr;
    const LONG count = std::min<LONG>(std::max<LONG>(size, 0) / 8, 255);
    if (count == 0)
        return S_OK;
    std::vector<BYTE> zeros(static_cast<size_t>(count), 0);
    sCOMMZel_MEM_STRUCT item{};
    item.m_sAddress.m_eMemMode = eCOMMZel_DIRECT_ADDRESS;
    item.m_sAddress.m_eMemType = eCOMMZel_MEM_TYPE_BYTE;
    item.m_sAddress.m_dwMemoryArea = eCOMMZel_MEM_AREA_Q;
    item.m_nNumberOfAddr = count;
    item.m_nDataLength = count;
    item.m_pData = zeros.data();
    return m_l7->WriteOutputTable(d, &item, 1);
}

// ---- forces ---------------------------------------------------------------------------------------

HRESULT CCommZel::MustReadForceInfo(sCOMMZel_NETWORK_INFO d, LONG* pbMustRead, LONG* pbFirstGeneration)
{
    if (pbMustRead == nullptr || pbFirstGeneration == nullptr)
        return E_POINTER;
    return Frame(
        [&]() -> HRESULT
        {
            *pbMustRead = 1;
            HRESULT hr = IdentifyAndSelect(d);
            if (hr == E_NOINTERFACE)
                return S_OK;
            if (FAILED(hr))
                return hr;
            CComPtr<IDeviceZelFeatures> device = ActualDevice();
            BOOL answer = FALSE;
            hr = device->IsForceSupported(&answer);
            if (FAILED(hr))
                return hr;
            *pbMustRead = answer ? 1 : 0;
            if (!answer)
                return eCOMMZel_ERROR_OPERATION_NOT_SUPPORTED;
            answer = FALSE;
            hr = device->IsCPULx(&answer);
            if (FAILED(hr))
                return hr;
            *pbFirstGeneration = answer ? 1 : 0;
            answer = FALSE;
            hr = device->IsCPUK0(&answer);
            if (FAILED(hr))
                return hr;
            if (answer && *pbFirstGeneration == 0)
            {
                CSysRead read;
                read.Add(eCOMMZel_MEM_AREA_SM, eCOMMZel_MEM_TYPE_BYTE, kSmForcedPresent, 1);
                hr = read.Read(m_l7, d);
                if (FAILED(hr))
                    return hr;
                *pbMustRead = (read.Byte(0, 0) & 0x80) != 0 ? 1 : 0;
            }
            return S_OK;
        });
}

HRESULT CCommZel::GatherForceInfo(sCOMMZel_NETWORK_INFO d, sCOMMZel_FORCE_LOCATIONS** ppIn, int* pnIn,
                                  sCOMMZel_FORCE_LOCATIONS** ppOut, int* pnOut, sCOMMZel_MEM_STRUCT** ppMemory,
                                  int* pnMemory)
{
    if (ppIn == nullptr || pnIn == nullptr || ppOut == nullptr || pnOut == nullptr || ppMemory == nullptr ||
        pnMemory == nullptr)
        return E_POINTER;
    return PortFrame(
        [&]() -> HRESULT
        {
            LONG mustRead = 1;
            LONG firstGeneration = 1;
            HRESULT status = MustReadForceInfo(d, &mustRead, &firstGeneration);
            const int n = firstGeneration ? 8 : 16;
            const LONG offset = firstGeneration ? kSdForceTablesFirst : kSdForceTablesLater;
            const LONG length = firstGeneration ? 32 : 112;
            // Where the four tables lie in the read: output mask and values, input mask and values.
            const int outMask = 0, outValues = firstGeneration ? 8 : 32, inMask = firstGeneration ? 16 : 64,
                      inValues = firstGeneration ? 24 : 96;
            *pnIn = n;
            *pnOut = n;
            *ppIn = static_cast<sCOMMZel_FORCE_LOCATIONS*>(CoTaskMemAlloc(sizeof(sCOMMZel_FORCE_LOCATIONS)));
            *ppOut = static_cast<sCOMMZel_FORCE_LOCATIONS*>(CoTaskMemAlloc(sizeof(sCOMMZel_FORCE_LOCATIONS)));
            *pnMemory = 0;
            *ppMemory = nullptr;
            if (*ppIn == nullptr || *ppOut == nullptr)
                return E_OUTOFMEMORY;
            std::memset(*ppIn, 0, sizeof(sCOMMZel_FORCE_LOCATIONS));
            std::memset(*ppOut, 0, sizeof(sCOMMZel_FORCE_LOCATIONS));
            if (SUCCEEDED(status) && mustRead)
            {
                CSysRead read;
                read.Add(eCOMMZel_MEM_AREA_SD, eCOMMZel_MEM_TYPE_BYTE, offset, length);
                status = read.Read(m_l7, d);
                if (SUCCEEDED(status))
                {
                    const BYTE* t = read.Data(0);
                    for (int i = 0; i < n; ++i)
                        for (int j = 0; j < 8; ++j)
                        {
                            const int p = i * 8 + j;
                            (*ppOut)->bForceLocation[p] = (t[outMask + i] >> j) & 1;
                            (*ppOut)->bForceValue[p] = (t[outValues + i] >> j) & 1;
                            (*ppIn)->bForceLocation[p] = (t[inMask + i] >> j) & 1;
                            (*ppIn)->bForceValue[p] = (t[inValues + i] >> j) & 1;
                        }
                }
            }
            if (SUCCEEDED(status) && mustRead)
            {
                CSysRead read;
                read.Add(eCOMMZel_MEM_AREA_SD, eCOMMZel_MEM_TYPE_BYTE, kSdMemoryForces,
                         kMemoryForceEntries * kMemoryForceEntrySize);
                status = read.Read(m_l7, d);
                if (SUCCEEDED(status))
                {
                    const BYTE* table = read.Data(0);
                    int used = 0;
                    for (int e = 0; e < kMemoryForceEntries; ++e)
                        if (table[e * kMemoryForceEntrySize] != 0)
                            ++used;
                    if (used > 0)
                    {
                        auto* items = static_cast<sCOMMZel_MEM_STRUCT*>(
                            CoTaskMemAlloc(sizeof(sCOMMZel_MEM_STRUCT) * static_cast<size_t>(used)));
                        if (items == nullptr)
                            return E_OUTOFMEMORY;
                        std::memset(items, 0, sizeof(sCOMMZel_MEM_STRUCT) * static_cast<size_t>(used));
                        *ppMemory = items;
                        *pnMemory = used;
                        int next = 0;
                        for (int e = 0; e < kMemoryForceEntries; ++e)
                        {
                            const BYTE* entry = table + e * kMemoryForceEntrySize;
                            if (entry[0] == 0)
                                continue;
                            sCOMMZel_MEM_STRUCT& item = items[next++];
                            BYTE pointer[kCommAnyPointerSize];
                            std::memcpy(pointer, entry, kCommAnyPointerSize);
                            status = m_l7Private->DecodeAnyPointer(pointer, &item);
                            const DWORD value = (static_cast<DWORD>(entry[10]) << 24) |
                                                (static_cast<DWORD>(entry[11]) << 16) |
                                                (static_cast<DWORD>(entry[12]) << 8) | entry[13];
                            item.m_nDataLength = 4;
                            item.m_pData = static_cast<BYTE*>(CoTaskMemAlloc(4));
                            if (item.m_pData == nullptr)
                                return E_OUTOFMEMORY;
                            std::memcpy(item.m_pData, &value, 4);
                        }
                    }
                }
            }
            return status;
        });
}

// ---- intelligent modules --------------------------------------------------------------------------

HRESULT CCommZel::CheckIntelligentModulePlacement(const BYTE* modules, bool imAddressingSupported)
{
    if (imAddressingSupported)
        return S_OK;
    bool plainSeen = false;
    for (int position = 0; position < 4; ++position)
    {
        const BYTE identity = modules[2 * position];
        if ((identity & 0x80) != 0)
            continue;
        const bool intelligent = ((identity >> 5) & 3) == 1;
        if (intelligent && plainSeen)
            return eCOMMZel_ERROR_IM_PLACEMENT;
        if (!intelligent)
            plainSeen = true;
    }
    return S_OK;
}

HRESULT CCommZel::AreIMsAdjacent(sCOMMZel_NETWORK_INFO d)
{
    return Frame(
        [&]() -> HRESULT
        {
            CSysRead read;
            read.Add(eCOMMZel_MEM_AREA_SD, eCOMMZel_MEM_TYPE_BYTE, kSdIdentity, 20);
            read.Add(eCOMMZel_MEM_AREA_SM, eCOMMZel_MEM_TYPE_BYTE, kSmModules, 14);
            HRESULT hr = m_l7->LockPort();
            if (FAILED(hr))
                return hr;
            hr = read.Read(m_l7, d);
            m_l7->UnlockPort();
            if (FAILED(hr))
                return hr;
            std::string type(reinterpret_cast<const char*>(read.Data(0)), 16);
            std::string release(reinterpret_cast<const char*>(read.Data(0)) + 16, 4);
            FormatDeviceType(type, release);
            hr = SelectActualDevice(d, type, release);
            if (FAILED(hr))
                return hr;
            BOOL supported = FALSE;
            hr = ActualDevice()->IsIMAddressingSupported(&supported);
            if (FAILED(hr))
                return hr;
            return CheckIntelligentModulePlacement(read.Data(1), supported != FALSE);
        });
}

// ---- clearing and reset -------------------------------------------------------------------------

HRESULT CCommZel::RebuildSystemBlock(const sCOMMZel_NETWORK_INFO& d)
{
    int obs = 0, dbs = 0, sdbs = 0;
    HRESULT hr = m_l7->Directory1(d, &obs, &dbs, &sdbs);
    if (FAILED(hr))
        return hr;
    if (sdbs <= 1)
        return S_OK;
    // Keep the port settings of the running system block.
    std::vector<BYTE> image;
    hr = Upload(m_l7, d, eCOMMZel_BLOCK_TYPE_SDB, 0, eCOMMZel_BLOCK_STATUS_ACTIVE, &image);
    if (FAILED(hr))
        return hr;
    if (image.size() <= kBlockHeaderSize)
        return E_FAIL;
    BYTE port0[2] = {}, port1[2] = {};
    hr = ReadPortSetting(image, kSdbParamCommPort0, port0);
    if (FAILED(hr))
        return hr;
    int currentPort = 0, ports = 0;
    hr = m_l7->GetPortInfo(d, &currentPort, &ports);
    if (FAILED(hr))
        return hr;
    if (ports > 1)
    {
        hr = ReadPortSetting(image, kSdbParamCommPort1, port1);
        if (FAILED(hr))
            return hr;
    }
    // The controller's default system block becomes the running one, with those settings.
    image.clear();
    hr = Upload(m_l7, d, eCOMMZel_BLOCK_TYPE_SDB, 2, eCOMMZel_BLOCK_STATUS_PASSIVE, &image);
    if (FAILED(hr))
        return hr;
    if (image.size() <= kBlockHeaderSize)
        return E_FAIL;
    image[5] = 0x0B;
    image[6] = 0;
    image[7] = 0;
    hr = WritePortSetting(image, kSdbParamCommPort0, port0);
    if (FAILED(hr))
        return hr;
    if (ports > 1 && FAILED(WritePortSetting(image, kSdbParamCommPort1, port1)))
        return S_OK;
    return m_l7->DownloadBlock(d, eCOMMZel_BLOCK_TYPE_SDB, 0, image.data(), static_cast<int>(image.size()));
}

HRESULT CCommZel::ClearBlock(sCOMMZel_NETWORK_INFO d, LONG eBlockType, LONG nBlockNumber)
{
    const HRESULT checked = CheckDestination(d);
    if (FAILED(checked))
        return checked;
    return PortFrame(
        [&]() -> HRESULT
        {
            switch (eBlockType)
            {
            case 0:
            {
                const HRESULT hr =
                    m_l7->DeleteBlock(d, eCOMMZel_BLOCK_TYPE_OB, nBlockNumber, eCOMMZel_BLOCK_STATUS_ACTIVE);
                if (FAILED(hr) && hr != eCOMMZel_ERROR_BLOCK_NOT_FOUND)
                    return hr;
                return m_l7->Legitimize(d, kClearCommand);
            }
            case eCOMMZel_BLOCK_TYPE_OB:
            case eCOMMZel_BLOCK_TYPE_DB:
            {
                const HRESULT hr = m_l7->DeleteBlock(d, eBlockType, nBlockNumber, eCOMMZel_BLOCK_STATUS_ACTIVE);
                return hr == eCOMMZel_ERROR_BLOCK_NOT_FOUND ? S_OK : hr;
            }
            case eCOMMZel_BLOCK_TYPE_SDB:
            {
                const HRESULT hr = RebuildSystemBlock(d);
                return FAILED(hr) ? hr : ClearOutputTable(d);
            }
            default:
                return S_OK;
            }
        });
}

HRESULT CCommZel::PowerUpReset(sCOMMZel_NETWORK_INFO d)
{
    return PortFrame(
        [&]() -> HRESULT
        {
            int currentPort = 0, ports = 0;
            const HRESULT hr = m_l7->GetPortInfo(d, &currentPort, &ports);
            if (FAILED(hr))
                return hr;
            return m_l7->Legitimize(d, kResetCommand);
        });
}

// ---- station identities ------------------------------------------------------------------------

LONG CCommZel::BasePlcType(const char* deviceType)
{
    static const struct
    {
        const char* text;
        LONG type;
    } kTable[] = {
        {"PDS K9", 0}, {"CPU L1", 1}, {"CPU L2", 2}, {"CPU L3", 3}, {"CPU L4", 4}, {"CPU M1", 5},
        {"CPU M2", 6}, {"CPU M3", 7}, {"CPU M4", 8}, {"K8", 9},     {"TD", 10},    {"CPU ", 8},
    };
    const std::string text(deviceType);
    for (const auto& row : kTable)
        if (text.find(row.text) != std::string::npos)
            return row.type;
    return eCOMMZel_BASE_PLC_TYPE_UNKNOWN;
}

sCOMMZel_DEVICE_LIFE_LIST CCommZel::IdentifyStation(const sCOMMZel_DEVICE& device)
{
    sCOMMZel_NETWORK_INFO dest{};
    const bool tcp = device.m_eLifeListType == eCOMMZel_DEVICE_TYPE_TCPIP;
    if (tcp)
    {
        if (device.m_sEthernetInfo.m_lIPAddress != 0)
            dest.m_eNetworkType = eCOMMZel_NETWORK_TYPE_TCPIP;
        dest.m_sTCPIPInfo.m_lIPAddress = device.m_sEthernetInfo.m_lIPAddress;
        dest.m_sTCPIPInfo.m_byLocTSAP[0] = dest.m_sTCPIPInfo.m_byRemTSAP[0] = 0x50;
        dest.m_sTCPIPInfo.m_byLocTSAP[1] = dest.m_sTCPIPInfo.m_byRemTSAP[1] = 0x64;
    }
    else
    {
        dest.m_eNetworkType = eCOMMZel_NETWORK_TYPE_Tarvic;
        dest.m_nPROFIBUSAddress = device.m_nAddr;
    }
    m_l7->ConnectAddress(dest);
    dest.m_sTCPIPInfo.m_bUseLifeListTimeout = 1;
    std::string type, release;
    HRESULT hr = S_OK;
    {
        auto read = std::make_unique<CSysRead>();
        read->Add(eCOMMZel_MEM_AREA_SD, eCOMMZel_MEM_TYPE_BYTE, kSdIdentity, 20);
        hr = read->Read(m_l7, dest);
        bool shortRead = false;
        if (hr == eCOMMZel_ERROR_PDU_STRUCTURE)
        {
            // Older controllers hold no release field.
            read = std::make_unique<CSysRead>();
            read->Add(eCOMMZel_MEM_AREA_SD, eCOMMZel_MEM_TYPE_BYTE, kSdIdentity, 16);
            hr = read->Read(m_l7, dest);
            shortRead = true;
        }
        if (SUCCEEDED(hr))
        {
            const char* data = reinterpret_cast<const char*>(read->Data(0));
            type = RightTrimmed(std::string(data, strnlen(data, 16)));
            if (!shortRead)
                release = RightTrimmed(std::string(data + 16, strnlen(data + 16, 4)));
        }
    }
    dest.m_sTCPIPInfo.m_bUseLifeListTimeout = 0;
    m_l7->DisconnectAddress(dest);
    if (FAILED(hr))
        type = "UNKNOWN";
    else
        FormatDeviceType(type, release);

    sCOMMZel_DEVICE_LIFE_LIST entry{};
    std::memcpy(entry.m_aszDeviceType, type.c_str(), std::min<size_t>(type.size(), sizeof entry.m_aszDeviceType - 1));
    std::memcpy(entry.m_aszVersion, release.c_str(), std::min<size_t>(release.size(), 6));
    entry.m_aszVersion[sizeof entry.m_aszVersion - 1] = 0;
    entry.m_nDeviceAddr = device.m_nAddr;
    entry.m_nDeviceBaudRate = device.m_eBaudRate;
    entry.m_eStationType = device.m_eStationType;
    entry.m_sEthernetInfo = device.m_sEthernetInfo;
    entry.m_eLifeListType = device.m_eLifeListType;
    entry.m_hrResult = hr;
    entry.m_eBasePLCType = BasePlcType(entry.m_aszDeviceType);
    if (tcp && hr == eCOMMZel_ERROR_INVALID_IP_ADDRESS)
        entry.m_eBasePLCType = eCOMMZel_BASE_PLC_TYPE_NOT_PRESENT;
    const DWORD key =
        tcp ? static_cast<DWORD>(device.m_sEthernetInfo.m_lIPAddress) : static_cast<DWORD>(device.m_nAddr);
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    m_identities.emplace(key, entry); // the first identity of a key stays
    return entry;
}

HRESULT CCommZel::ClearDeviceIdentitiesCache()
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    m_identities.clear();
    return S_OK;
}

HRESULT CCommZel::GetDeviceIdentities(LONG bAutoBaud, LONG bNewDeviceList, sCOMMZel_DEVICE_LIFE_LIST** paData,
                                      int* pnCount)
{
    HRESULT hr = EnterCall(bAutoBaud != 0);
    const bool refused = FAILED(hr);
    try
    {
        if (paData == nullptr || pnCount == nullptr)
            return LeaveCall(E_POINTER);
        if (bNewDeviceList != 0 && !refused)
        {
            ClearDeviceIdentitiesCache();
            sCOMMZel_AP_DATA ap{};
            hr = m_l7->GetAccessPointData(&ap);
            if (FAILED(hr))
                return LeaveCall(hr);
            sCOMMZel_DEVICE* list = nullptr;
            int found = 0;
            hr = m_l7->GetAllDevices(bAutoBaud, &list, &found);
            if (FAILED(hr))
            {
                CoTaskMemFree(list);
                return LeaveCall(hr);
            }
            bool empty = false;
            {
                std::lock_guard<std::recursive_mutex> hold(m_lock);
                empty = m_identities.empty();
            }
            if (empty)
                for (int i = 0; i < found && list != nullptr; ++i)
                    IdentifyStation(list[i]);
            CoTaskMemFree(list);
        }
        std::lock_guard<std::recursive_mutex> hold(m_lock);
        if (!FAILED(hr) && !m_identities.empty())
        {
            auto* out = static_cast<sCOMMZel_DEVICE_LIFE_LIST*>(
                CoTaskMemAlloc(sizeof(sCOMMZel_DEVICE_LIFE_LIST) * m_identities.size()));
            if (out == nullptr)
                return LeaveCall(E_OUTOFMEMORY);
            size_t i = 0;
            for (const auto& [key, entry] : m_identities)
                out[i++] = entry;
            *paData = out;
            *pnCount = static_cast<int>(m_identities.size());
        }
        return LeaveCall(hr);
    }
    catch (...)
    {
        return LeaveCall(eCOMMZel_ERROR_SERIOUS_ERROR_CAUGHT);
    }
}

// ---- controller information -------------------------------------------------------------------

HRESULT CCommZel::GetScanTimes(sCOMMZel_NETWORK_INFO d, sCOMMZel_PLC_SCAN_TIMES* psData)
{
    if (psData == nullptr)
        return E_POINTER;
    return PortFrame(
        [&]() -> HRESULT
        {
            CSysRead read;
            read.Add(eCOMMZel_MEM_AREA_SM, eCOMMZel_MEM_TYPE_WORD, 22, 3);
            const HRESULT hr = read.Read(m_l7, d);
            if (FAILED(hr))
                return hr;
            psData->wLast = read.Word(0, 0);
            psData->wMin = read.Word(0, 1);
            psData->wMax = read.Word(0, 2);
            return hr;
        });
}

HRESULT CCommZel::GetL3Info(sCOMMZel_NETWORK_INFO d, sCOMMZel_L3_INFO** ppsData)
{
    if (ppsData == nullptr)
        return E_POINTER;
    return PortFrame(
        [&]() -> HRESULT
        {
            CSysRead read;
            read.Add(eCOMMZel_MEM_AREA_SM, eCOMMZel_MEM_TYPE_BYTE, 110, 2);
            read.Add(eCOMMZel_MEM_AREA_SM, eCOMMZel_MEM_TYPE_WORD, 112, 1);
            read.Add(eCOMMZel_MEM_AREA_SM, eCOMMZel_MEM_TYPE_BYTE, 114, 2);
            read.Add(eCOMMZel_MEM_AREA_SD, eCOMMZel_MEM_TYPE_BYTE, 124, 2);
            const HRESULT hr = read.Read(m_l7, d);
            if (FAILED(hr))
                return hr;
            auto* info = static_cast<sCOMMZel_L3_INFO*>(CoTaskMemAlloc(sizeof(sCOMMZel_L3_INFO)));
            if (info == nullptr)
                return E_OUTOFMEMORY;
            info->nProtocolStatus = read.Byte(0, 0);
            info->nMasterAddress = read.Byte(0, 1);
            info->nOutputAddress = read.Word(1, 0);
            info->nOutputBytes = read.Byte(2, 0);
            info->nInputBytes = read.Byte(2, 1);
            info->nPort1Address = read.Byte(3, 0);
            info->nPort0Address = read.Byte(3, 1);
            *ppsData = info;
            return hr;
        });
}

HRESULT CCommZel::GetEventLog(sCOMMZel_NETWORK_INFO d, sCOMMZel_EVENT_LOG** ppEventLog, int* pnNumLogs)
{
    return PortFrame([&] { return m_l7->GetEventLog(d, ppEventLog, pnNumLogs); });
}
