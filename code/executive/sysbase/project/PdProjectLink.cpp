// PdProject: loading the device profile for the project's controller, the system block against
// the profile, the controller addresses and baud rate, and program edit in RUN.
#include "Sysbase/project/PdProject.h"
#include "Sysbase/code/PdInstructionList.h"

#include "Sysbase/project/PdComServers.h"
#include "Sysbase/project/PdNetworkInfo.h"
#include "Sysbase/code/PdPouMap.h"
#include "Sysbase/project/ZelWindowPoster.h"

#include <Eventkeep/Eventkeep.h>
#include <Ifaceset/object/EXString.h>
#include <Ifaceset/object/StatusCode.h>
#include <win/CodePage.h>

#include <cstring>

namespace
{
// Features the connected controller must be asked for.
constexpr HRESULT FEATURES_FROM_DEVICE = ZelResult(0xA0060005);

// The SC_ values end ValidateSystemBlock at once and become its result. The SDB_EVENT_ codes are
// only logged, and the check goes on after them.
constexpr STATUSCODE SC_SDB_BAD_BAUD_SETTING = ZelResult(0xE0000AF2);
constexpr STATUSCODE SC_SDB_BAD_RANGE_SIZE = ZelResult(0xE0000AF0);
constexpr LONG SDB_EVENT_BAUD_RATE = ZelResult(0xA0000AC3);
constexpr LONG SDB_EVENT_RETENTIVE_RANGE = ZelResult(0xA0000AC4);
constexpr LONG SDB_EVENT_LEVEL4_PASSWORD = ZelResult(0xA0000AC6);

// Profile memory types.
constexpr LONG MEMORY_LADDER_WORDS = 13;
// Takes the place of the type above while the system block has program edit in RUN enabled, see
// GetLadMemWords.
constexpr LONG MEMORY_LADDER_WORDS_RME = 16;

// Owns a string that a COM call allocates with the task allocator, so that it is freed on every
// way out of the function. The call writes straight to m_p, so use one object per call: a second
// fill would lose the first pointer, and a copy of the struct would free the same pointer twice.
// Null is fine for CoTaskMemFree.
struct TaskText
{
    LPOLESTR m_p = nullptr;
    ~TaskText() { CoTaskMemFree(m_p); }
};
struct TaskBytes
{
    BYTE* m_p = nullptr;
    ~TaskBytes() { CoTaskMemFree(m_p); }
};

// The callers pass c_str() of this temporary directly to a server call. That pointer is good only
// until the full expression ends, so it must not be kept in a variable.
std::u16string Wide(const CString& text)
{
    return ZelToUtf16(std::string_view(text.GetString(), static_cast<size_t>(text.GetLength())));
}

// The profile memory type of a retentive range's area, 0 for an area that cannot be retentive.
LONG RetentiveMemoryType(DWORD area)
{
    switch (area)
    {
    case AREA_V:
        return 5;
    case AREA_M:
        return 2;
    case AREA_T:
        return 7;
    case AREA_C:
        return 8;
    default:
        return 0;
    }
}

// The bytes one element of a retentive range takes, by its size code; 0 for another code.
LONG RetentiveUnit(DWORD area, OPERAND_SIZE size)
{
    switch (size)
    {
    case OPSIZE_BYTE:
        return 1;
    case OPSIZE_WORD:
        // A timer or counter element counts as one unit although its size code is a word. Ten word
        // elements from offset 5 therefore reach 15 in AREA_T but 25 in AREA_V.
        return area == AREA_T || area == AREA_C ? 1 : 2;
    case OPSIZE_DWORD:
        return 4;
    default:
        return 0;
    }
}

PdPouMap* PouMapOf(PdObject* pObject)
{
    return pObject != nullptr ? static_cast<PdPouMap*>(pObject->QueryBase(g_pdPouMapID)) : nullptr;
}
} // namespace

// Loads the features for the named device into the project's profile, then keeps a serialized copy
// and passes the opcode support on. Both texts are in and out: they come back as the server spells
// them. Without a server or a profile it returns S_OK and changes nothing.
HRESULT PdProject::LoadDeviceProfile(CString& type, CString& version)
{
    IDeviceZelFeatureServer* pServer = g_pIDeviceZelFeatureServer;
    IDeviceZelFeatures2* pProfile = GetProjectProfile();
    if (pServer == nullptr || pProfile == nullptr)
        return S_OK;
    {
        // The server's own texts name the device as it knows it.
        CComPtr<IDeviceZelFeatures> pKnown;
        // An unknown device is no error here. Each text is replaced on its own, so one that the
        // server does not deliver stays as the caller gave it and is used for the load below.
        if (SUCCEEDED(pServer->GetAtFromString(Wide(type).c_str(), Wide(version).c_str(), &pKnown)) && pKnown)
        {
            TaskText knownType;
            TaskText knownVersion;
            if (SUCCEEDED(pKnown->GetDeviceType(&knownType.m_p)) && knownType.m_p != nullptr)
                type = EXString(knownType.m_p).GetString();
            if (SUCCEEDED(pKnown->GetDeviceVersion(&knownVersion.m_p)) && knownVersion.m_p != nullptr)
                version = EXString(knownVersion.m_p).GetString();
        }
    }
    LONG length = 0;
    TaskBytes features;
    HRESULT hr = pServer->DeSerializeToBuffer(Wide(type).c_str(), Wide(version).c_str(), &length, &features.m_p);
    if (SUCCEEDED(hr))
    {
        hr = pProfile->SerializeUsingBuffer(length, features.m_p);
        // This code has its top bit set and so counts as a failure. It has to be tested before the
        // FAILED check below, which would otherwise end the load instead of asking the connected
        // controller.
        if (hr == FEATURES_FROM_DEVICE)
        {
            const sCOMMZel_NETWORK_INFO destination = m_CommRemoteAddress;
            // The call gets the address of a local pointer. Whatever it stores there, the steps
            // below go on with the project's own profile.
            IDeviceZelFeatures2* pInOut = pProfile;
            hr = GetActualDevice(destination, &pInOut);
        }
    }
    if (FAILED(hr))
        return hr;
    LONG held = 0;
    TaskBytes bytes;
    // When the profile yields no bytes the previous feature list stays, and the result of the load
    // is not changed by it.
    if (SUCCEEDED(pProfile->DeSerializeToBuffer(&held, &bytes.m_p)) && bytes.m_p != nullptr && held > 0)
    {
        m_FeatureList.SetSize(held);
        std::memcpy(m_FeatureList.GetData(), bytes.m_p, static_cast<size_t>(held));
    }
    if (m_pSigServer)
    {
        CComPtr<IDeviceZelOpcode> pOpcodes;
        if (SUCCEEDED(pProfile->QueryInterface(IDeviceZelOpcode::iid, reinterpret_cast<void**>(&pOpcodes))))
        {
            PdInstructionList::DropPassMemo();
            m_pSigServer->UpdateOpcodeSupport(pOpcodes);
        }
    }
    return hr;
}

// Bit 1 stands for the retentive ranges and bit 2 for the analog input filters, so 3 means both
// are at their defaults. ApplyDeviceFeatures tests the same bits.
int PdProject::SystemBlockAtDefaults()
{
    int defaults = 0;
    if (m_SystemBlockData.GetRetentiveRanges().IsPLCDefault())
        defaults |= 1;
    if (m_SystemBlockData.GetAnalogInputFilters().IsPLCDefault())
        defaults |= 2;
    return defaults;
}

void PdProject::ApplyDeviceFeatures(int defaults)
{
    // The features access is set before the defaults, so that the resets below run with the
    // current profile in place. Parts whose bit is clear keep their settings: a mask of 2 resets
    // the filters only.
    m_SystemBlockData.SetPLCFeaturesAccess(GetProjectProfile(), PdAnyPointerOf(g_pIComm));
    if ((defaults & 1) != 0)
        m_SystemBlockData.GetRetentiveRanges().SetPLCDefault();
    if ((defaults & 2) != 0)
        m_SystemBlockData.GetAnalogInputFilters().SetPLCDefault();
}

HRESULT PdProject::GetLadMemWords(LONG& count)
{
    IDeviceZelFeatures2* pProfile = GetProjectProfile();
    if (pProfile == nullptr)
        return E_POINTER;
    const LONG type =
        m_SystemBlockData.GetProgramEditInRun().IsEnabled() ? MEMORY_LADDER_WORDS_RME : MEMORY_LADDER_WORDS;
    return pProfile->GetMemoryLimits(type, &count);
}

// Checks ports, password level and retentive ranges in that order. An unsupported baud rate or
// range is logged and counted and the check continues, so a caller has to look at count as well as
// at the result. A failed profile query or a nonzero result from the log ends the check early,
// with count holding what was found so far.
HRESULT PdProject::ValidateSystemBlock(WORD& first, WORD& count)
{
    first = 0;
    count = 0;
    IDeviceZelFeatures2* pProfile = GetProjectProfile();
    if (pProfile == nullptr)
        return E_POINTER;
    auto log = [](LONG code, WORD value) { return LOG_SendSDBEvent(LOG_EVENT_CLASS_ERROR, code, value); };

    HRESULT hr = S_OK;
    EXSBCommunicationParms& comm = m_SystemBlockData.GetCommunicationParms();
    for (LONG port = 0; port < 2; ++port)
    {
        BOOL bSupported = FALSE;
        hr = pProfile->IsPortSupported(port, &bSupported);
        if (FAILED(hr))
            return hr;
        if (!bSupported)
            continue;
        const BAUD_RATE rate = comm.GetBaudRate(port);
        // Any other rate is refused before the profile is asked, and later ports and ranges are
        // then not looked at.
        if (rate != 0 && rate != 2 && rate != 4)
            return SC_SDB_BAD_BAUD_SETTING;
        hr = pProfile->IsBaudRateSupported(port, rate, &bSupported);
        if (FAILED(hr))
            return hr;
        if (bSupported)
            continue;
        if (const ULONG logged = log(SDB_EVENT_BAUD_RATE, static_cast<WORD>(port)); logged != 0)
            return static_cast<HRESULT>(logged);
        ++count;
    }

    if (m_SystemBlockData.GetProtection().GetRestrictionClass() == 4)
    {
        BOOL bLevel4 = FALSE;
        hr = pProfile->IsL4PWDSupported(&bLevel4);
        if (FAILED(hr))
            return hr;
        if (!bLevel4)
        {
            if (const ULONG logged = log(SDB_EVENT_LEVEL4_PASSWORD, 255); logged != 0)
                return static_cast<HRESULT>(logged);
        }
    }

    BOOL bRetentive = FALSE;
    hr = pProfile->IsRetentiveRangeSupported(&bRetentive);
    // A device without retentive ranges ends the check with success; the configured ranges are not
    // compared with anything.
    if (FAILED(hr) || !bRetentive)
        return hr;
    EXSBRetentiveRanges& ranges = m_SystemBlockData.GetRetentiveRanges();
    for (int i = 0; i < 6; ++i)
    {
        const ADDRESS_STRUCT address = ranges.GetAddress(i);
        const LONG type = RetentiveMemoryType(address.m_eArea);
        bool bGood = false;
        if (type != 0)
        {
            LONG limit = 0;
            hr = pProfile->GetMemoryLimits(type, &limit);
            if (FAILED(hr))
                return hr;
            const LONG start = static_cast<LONG>(address.m_ulOffset);
            const LONG unit = RetentiveUnit(address.m_eArea, address.m_eSize);
            if (unit == 0)
                return SC_SDB_BAD_RANGE_SIZE;
            // The end of the range may equal the limit. With a limit of 32, a byte range from
            // offset 14 passes with 18 elements (32) and fails with 19 (33). An area without a
            // memory type never gets here and is reported even when its range has no elements.
            bGood = limit >= start && limit >= start + ranges.GetNumberElements(i) * unit;
        }
        if (bGood)
            continue;
        if (const ULONG logged = log(SDB_EVENT_RETENTIVE_RANGE, static_cast<WORD>(i)); logged != 0)
            return static_cast<HRESULT>(logged);
        ++count;
    }
    return hr;
}

// The network type and process id in info are ignored and replaced by the current ones. The
// station address reaches the system block only for ports 0 and 1 on this one network type.
void PdProject::SetPrjRemoteAddress(const sCOMMZel_NETWORK_INFO& info, WORD nPort, BOOL bSetStation)
{
    m_PrjRemoteAddress = info;
    m_PrjRemoteAddress.m_eNetworkType = GetActualNetworkType();
    m_PrjRemoteAddress.m_lProcessID = PdNetworkInfo::CurrentProcessId();
    if (bSetStation && m_PrjRemoteAddress.m_eNetworkType == eCOMMZel_NETWORK_TYPE_Tarvic && nPort <= 1)
        m_SystemBlockData.GetCommunicationParms().SetNodeAddress(nPort, info.m_nPROFIBUSAddress);
}

// Gives both stored addresses the type that fits the access point: TCP/IP for H1, the other type
// for every other protocol. If the access point cannot be read, both stay as they are.
void PdProject::SetNetworkInfoType()
{
    if (g_pIComm == nullptr)
        return;
    sCOMMZel_AP_DATA data{};
    if (FAILED(g_pIComm->GetAccessPointData(&data)))
        return;
    const eCOMMZel_NETWORK_TYPE type =
        data.m_eProtocol == eCOMMZel_PROTOCOL_H1 ? eCOMMZel_NETWORK_TYPE_TCPIP : eCOMMZel_NETWORK_TYPE_Tarvic;
    for (sCOMMZel_NETWORK_INFO* pInfo : {&m_PrjRemoteAddress, &m_CommRemoteAddress})
    {
        pInfo->m_eNetworkType = type;
        pInfo->m_lProcessID = PdNetworkInfo::CurrentProcessId();
    }
}

// The project's own rate changes for every port number, the system block only for ports 0 and 1.
void PdProject::SetBaudRate(BAUD_RATE rate, WORD nPort)
{
    m_nBaudRate = rate;
    if (nPort <= 1)
        m_SystemBlockData.GetCommunicationParms().SetBaudRate(nPort, rate);
}

void PdProject::SetInRunModeEdit(BOOL bOn)
{
    // Compared as truth values, so repeating the current state neither takes the lock twice nor
    // releases it twice.
    if ((bOn != 0) == (m_bInRunModeEdit != 0))
        return;
    const DWORD processId = PdNetworkInfo::CurrentProcessId();
    if (bOn)
    {
        // Without the controller's lock no edit in RUN starts: another client could be
        // changing the same program.
        if (g_pIComm != nullptr)
        {
            const HRESULT hr = g_pIComm->LockSemaphore(processId);
            // Leaves before the flag is set, so a refused lock keeps the project out of the mode.
            if (FAILED(hr))
                THROW_STATUS(hr);
        }
    }
    else
    {
        // The blocks leave the mode while the lock is still held; released first, another client
        // could get in before they are done. The result of the release is not checked, so the mode
        // ends in any case.
        if (PdPouMap* pPous = PouMapOf(GetPouMapObject()))
            pPous->ExitRunModeEdit();
        if (g_pIComm != nullptr)
            g_pIComm->UnlockSemaphore(processId);
    }
    m_bInRunModeEdit = bOn ? TRUE : FALSE;
    // The main window shows whether program edit in RUN is on.
    IZelWindowPoster* pPoster = ZelGetWindowPoster();
    const HWND hMain = ZelGetMainWindow();
    if (pPoster != nullptr && hMain != nullptr)
        pPoster->Post(hMain, ZEL_WM_RUN_MODE_EDIT, static_cast<WPARAM>(m_bInRunModeEdit), 0);
}
