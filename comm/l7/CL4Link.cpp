// The transport link.
#include "CL4Link.h"

#include "CCommSettings.h"
#include "CommRegistry.h"
#include "PduBytes.h"
#include "PduJob.h"

#include <com/ClassRegistry.h>
#include <com/ComApi.h>
#include <com/ServerLibraries.h>
#include <com/ZelModule.h>
#include <win/DebugOutput.h>
#include <win/TaskMem.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace
{

// Connects its caller to one transport object at a time: it picks a transport class by device
// type, opens it and passes PDUs through it. SetAccessPoint hands the client's record to m_config,
// and the later steps read the effective record back through GetAccessPointData. Open has to
// succeed before Send and Receive can reach a transport. Send settles the PDU size when the
// destination is not the cached one, and Receive passes that size on to the transport. The
// negotiation itself runs through the same Send and Receive, so it fills the cache before it
// starts. Setting an access point empties that cache.
constexpr int kMinPDU = 112;
constexpr int kMaxPDU = 960;
// The largest PDU one frame of the serial links carries (SD2: LE is one byte and counts
// the two addresses and the function code).
constexpr int kMaxFramedPDU = 252;

// Whether the device type's transport carries each PDU in one SD2 frame.
bool CarriesSd2Frames(LONG deviceType)
{
    // Types that are not listed, such as 3, 13 or 18, return false, and GetPDUSize then lets them
    // go up to kMaxPDU instead of 252.
    switch (deviceType)
    {
    case 1:
    case 2:
    case 4:
    case 9:
    case 10:
    case 11:
    case 14:
    case 15:
    case 16:
    case 17:
        return true;
    default:
        return false;
    }
}

// One set of permitted rates. A zero in protocol or busProfile makes the row match whatever value
// is asked for. Copying a row copies just the view of its rates, not the numbers, so rows must
// stay in a table that outlives their use.
struct BaudRow
{
    LONG deviceType;
    LONG protocol;
    LONG busProfile;
    std::initializer_list<LONG> rates;
};

// Several rows may apply to one device type, and a rate passes as soon as one matching row lists
// it. A new device type is unrestricted until it gets its first row here; from then on, what its
// rows do not list is refused.
const BaudRow kBaudRows[] = {
    {1, 0, 0, {0, 1, 2}},
    {4, 0, 0, {0, 1, 2}},
    {10, 0, 0, {0, 1, 2}},
    {11, 0, 0, {0, 1, 2}},
    {2, 0, 0, {0, 1, 2, 4}},
    {14, 0, 0, {0, 1, 2, 4}},
    {15, 0, 0, {0, 1, 2, 4}},
    {16, 0, 0, {0, 1, 2, 4}},
    {17, 0, 0, {0, 1, 2, 4}},
    {3, 2, 0, {2, 4, 7, 8, 10, 11}},
    {3, 2, 1, {0, 1, 2, 12, 3, 4, 5, 7, 8, 10, 11}},
    {3, 2, 2, {0, 1, 2, 12, 3, 4, 5, 7, 8, 10, 11}},
    {3, 2, 3, {0, 1, 2, 3, 4, 5, 7}},
    {3, 2, 4, {0, 1, 2, 12, 3, 4, 5, 6, 7, 8, 10, 11}},
    {3, 1, 0, {0, 1, 2, 4}},
    {3, 4, 0, {0, 1, 2, 4}},
    {5, 2, 0, {2, 4, 7}},
    {5, 2, 1, {0, 1, 2, 12, 3, 4, 5, 7}},
    {5, 2, 2, {0, 1, 2, 12, 3, 4, 5, 7}},
    {5, 2, 3, {0, 1, 2, 3, 4, 5, 7}},
    {5, 2, 4, {0, 1, 2, 12, 3, 4, 5, 6, 7}},
};

// The reference returned in *pp belongs to the caller; CreateTransport attaches it to m_transport.
HRESULT DefaultCreate(REFCLSID clsid, ICommZelL4** pp)
{
    return CoCreateInstance(clsid, nullptr, CLSCTX_ALL, ICommZelL4::iid, reinterpret_cast<void**>(pp));
}

void DebugLine(const char* pattern, int value)
{
    // The pattern must hold exactly one int conversion, because the compiler cannot check it here.
    // Text beyond 95 characters is cut off by snprintf.
    char text[96];
    std::snprintf(text, sizeof(text), pattern, value);
    OutputDebugStringA(text);
}

} // namespace

HRESULT ValidateBaud(LONG deviceType, LONG protocol, LONG busProfile, LONG baud)
{
    bool hasRows = false;
    for (const BaudRow& row : kBaudRows)
    {
        if (row.deviceType != deviceType)
            continue;
        // Set before protocol and profile are compared, so a known device type with an unlisted
        // combination is refused. Type 5 with protocol 1 sets the flag, matches no row and ends as
        // an invalid rate, while type 12 has no row and passes with any rate.
        hasRows = true;
        if (row.protocol != 0 && row.protocol != protocol)
            continue;
        if (row.busProfile != 0 && row.busProfile != busProfile)
            continue;
        if (std::find(row.rates.begin(), row.rates.end(), baud) != row.rates.end())
            return S_OK;
    }
    if (!hasRows)
        return S_OK;
    // Rate 4 is listed for type 2 but not for type 1; that one pairing gets its own error code so
    // that it can be told apart from other bad rates.
    return deviceType == 1 && baud == 4 ? eCOMMZel_ERROR_187_INVALID_BAUD_RATE : eCOMMZel_ERROR_INVALID_BAUD_RATE;
}

// Finds the library that implements the class and registers it from the directory of this module.
// Returns 0 for a null or unknown name and when registration fails.
ZEL_COM_EXPORT int AutoRegister(const char* classIdName)
{
    if (classIdName == nullptr)
        return 0;
    // The protocol server takes the class name in any case.
    const ZelServerLibrary* found = nullptr;
    for (const ZelServerLibrary& entry : kZelServerLibraries)
        if (strcasecmp(entry.className, classIdName) == 0)
        {
            found = &entry;
            break;
        }
    if (found == nullptr)
        return 0;
    std::string path = ZelModulePath();
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return 0;
    // Keeps the slash and swaps the file name: a module at "/a/b/this.so" gives "/a/b/" plus the
    // table's library file.
    path = path.substr(0, slash + 1) + found->libraryFile;
    return SUCCEEDED(ZelRegisterServerLibrary(path.c_str())) ? 1 : 0;
}

ZEL_COM_EXPORT int AutoRegisterAll()
{
    int result = 0;
    for (const char* name : {"CLSID_BlockZel", "CLSID_DeviceZelFeatureServer", "CLSID_CommZelL7", "CLSID_SigZelServer"})
        result = AutoRegister(name);
    return result;
}

CL4Link::CL4Link() : m_creator(DefaultCreate) {}

// Releasing the pointer alone would skip SCP_Close, so an open transport goes through Close first.
CL4Link::~CL4Link()
{
    if (m_transport != nullptr)
        Close();
}

// Picks the transport class and tells in *effectiveType which type's rules Open has to follow. For
// an unknown type it returns false and leaves *clsid and *name as they were.
bool CL4Link::ClassForDeviceType(LONG deviceType, CLSID* clsid, const char** name, LONG* effectiveType)
{
    *effectiveType = deviceType;
    switch (deviceType)
    {
    case 1:
    case 4:
        *clsid = CLSID_API, *name = "CLSID_API";
        return true;
    case 2:
    case 9:
    case 10:
        *clsid = CLSID_TAPI, *name = "CLSID_TAPI";
        return true;
    case 3:
    case 5:
    case 6:
        *clsid = CLSID_QnDOS, *name = "CLSID_QnDOS";
        return true;
    case 11:
        *clsid = CLSID_Radio, *name = "CLSID_Radio";
        return true;
    case 12:
        *clsid = CLSID_Serial, *name = "CLSID_Serial";
        return true;
    case 13:
    case 18:
        *clsid = CLSID_TCPIP, *name = "CLSID_TCPIP";
        return true;
    case 14:
        *clsid = CLSID_Brightcord, *name = "CLSID_Brightcord";
        return true;
    case 15:
        *clsid = CLSID_BrightUSB, *name = "CLSID_BrightUSB";
        return true;
    case 16:
        // With the setting on, type 16 is served by the class of type 2. Changing *effectiveType
        // as well takes it out of Open's special handling of types 14 to 17; the record itself
        // still says 16.
        if (CCommSettings::DoNotUseBrightModems() != 0)
        {
            *clsid = CLSID_TAPI, *name = "CLSID_TAPI", *effectiveType = 2;
            return true;
        }
        *clsid = CLSID_BrightModem, *name = "CLSID_BrightModem";
        return true;
    case 17:
        if (CCommSettings::DoNotUseBrightModems() != 0)
        {
            *clsid = CLSID_Radio, *name = "CLSID_Radio", *effectiveType = 11;
            return true;
        }
        *clsid = CLSID_BrightRadio, *name = "CLSID_BrightRadio";
        return true;
    default:
        return false;
    }
}

HRESULT CL4Link::CreateTransport(REFCLSID clsid, const char* name)
{
    ICommZelL4* created = nullptr;
    HRESULT hr = m_creator(clsid, &created);
    // A missing object counts as a failure even when the call reported success. The result of
    // AutoRegister is not needed, since the second creation shows whether it helped.
    if (FAILED(hr) || created == nullptr)
    {
        AutoRegister(name);
        created = nullptr;
        hr = m_creator(clsid, &created);
    }
    // A success code without an object must not reach the caller as success, so it becomes
    // E_NOINTERFACE.
    if (FAILED(hr) || created == nullptr)
        return FAILED(hr) ? hr : E_NOINTERFACE;
    // Attach takes over the reference that the creator returned without adding another one.
    m_transport.Attach(created);
    return S_OK;
}

// Opens the transport for the current access point, looping while a fallback is left to try. Each
// pass reads the record afresh, because a fallback may have changed m_overrideType in between.
// Every failure after the transport was created closes and releases it, so a later Open is not
// refused as in use.
HRESULT CL4Link::Open()
{
    HRESULT hr = S_OK;
    for (;;)
    {
        sCOMMZel_AP_DATA record{};
        hr = GetAccessPointData(&record);
        if (FAILED(hr))
            return hr;
        hr = ValidateBaud(record.m_eDeviceType, record.m_eProtocol, record.m_eBusParam, record.m_eBaudRate);
        if (FAILED(hr))
            return hr;
        if (m_bModemConnection)
            record.m_sModemConnection = m_modemConnection;
        CLSID clsid{};
        const char* name = nullptr;
        LONG effectiveType = 0;
        if (!ClassForDeviceType(record.m_eDeviceType, &clsid, &name, &effectiveType))
            return eCOMMZel_ERROR_INVALIDCONFIG;
        // A failed pass releases its transport before looping, so this is met just when the link
        // was already open at the call.
        if (m_transport != nullptr)
            return eCOMMZel_ERROR_PORT_INUSE;
        hr = CreateTransport(clsid, name);
        if (FAILED(hr))
            return effectiveType == eCOMMZel_DEVICE_TYPE_BRIGHT_USB ? eCOMMZel_ERROR_USB_NOT_SUPPORTED : hr;
        const bool dosDevice = effectiveType == 3 || effectiveType == 5 || effectiveType == 6;
        // PrepareSoftEntry stands last because it changes stored settings; the tests before it
        // keep that from happening when no soft entry will follow. Each successful call must be
        // paired with RestoreSoftEntry.
        if (dosDevice && record.m_nComPort != 255 && CCommSettings::SoftEntryMode() != 0 && m_config.PrepareSoftEntry())
        {
            // Join the running network first; a transport that cannot is opened as it is.
            int found = 0;
            const HRESULT entered = m_transport->SoftEntry(&found, &record);
            // Restored before the result is looked at, so that none of the returns below can leave
            // the changed setting behind.
            m_config.RestoreSoftEntry();
            if (SUCCEEDED(entered))
            {
                LONG expected = 0;
                // The rate found on the network must equal the one configured. With 2 configured
                // and 4 found, the transport is closed again and the open fails. A device without
                // a configured rate skips the check.
                if (m_config.DeviceBaudRate(&expected) && expected != found)
                {
                    m_transport->SCP_Close();
                    m_transport.Release();
                    return eCOMMZel_ERROR_NETWORK_BAUD_INVALID;
                }
                // The record in hand was built before the network was joined. Marking it for
                // reload makes the next call rebuild it, and SCP_Open below gets that newer
                // record.
                m_config.MarkForReload(true);
                hr = GetAccessPointData(&record);
                if (FAILED(hr))
                {
                    m_transport->SCP_Close();
                    m_transport.Release();
                    return hr;
                }
            }
        }
        hr = m_transport->SCP_Open(&record);
        if (SUCCEEDED(hr))
        {
            m_config.OpenSucceeded();
            m_openRetries = 0;
            // The next GetAccessPointData rebuilds the record from the settings after one of these
            // types has opened.
            if (effectiveType >= 14 && effectiveType <= 17)
                m_config.MarkForReload(true);
            return hr;
        }
        // Counts failed opens in a row, also over several calls of Open, as only a success or
        // reaching the limit resets it. The first four failures raise it from 0 to 4; the fifth
        // finds 4 > 3, resets it and gives up.
        const bool limit = m_openRetries > 3;
        m_openRetries = limit ? 0 : m_openRetries + 1;
        m_transport->SCP_Close();
        m_transport.Release();
        if (limit)
            return hr;
        // Types 14, 16 and 17 fall back for these two errors and report any other failure at once.
        const bool special = hr == eCOMMZel_ERROR_NOTOPEN || hr == eCOMMZel_ERROR_MASTERS_DETECTED;
        if ((effectiveType == 14 || effectiveType == 16 || effectiveType == 17) && !special)
            return hr;
        if (m_overrideType == 17)
        {
            // A failed radio of type 17 is tried once more as type 11. GetAccessPointData puts the
            // new type into the record on the next pass, and it stays until SetAccessPoint resets
            // it. When type 11 fails too, the error is returned.
            m_overrideType = 11;
            continue;
        }
        if (m_overrideType == 11)
            return hr;
        bool mastersAllowed = false;
        if (!m_config.DecideRetry(&mastersAllowed))
            return hr;
        // The fallback is of no use when masters were detected and it would not accept them
        // either.
        if (hr == eCOMMZel_ERROR_MASTERS_DETECTED && !mastersAllowed)
            return hr;
    }
}

HRESULT CL4Link::Close()
{
    if (m_transport == nullptr)
        return eCOMMZel_ERROR_NOTOPEN;
    // The transport is released whatever SCP_Close returns; its code is still passed on.
    const HRESULT hr = m_transport->SCP_Close();
    m_transport.Release();
    return hr;
}

// Compares just the fields that identify a destination on its network type: the station address on
// one, the IP address and both two-byte TSAPs on the other. An empty cache matches nothing.
bool CL4Link::SameDestination(const sCOMMZel_NETWORK_INFO& d) const
{
    if (!m_cacheValid || d.m_eNetworkType != m_cached.m_eNetworkType)
        return false;
    if (d.m_eNetworkType == eCOMMZel_NETWORK_TYPE_Tarvic)
        return d.m_nPROFIBUSAddress == m_cached.m_nPROFIBUSAddress;
    return d.m_sTCPIPInfo.m_lIPAddress == m_cached.m_sTCPIPInfo.m_lIPAddress &&
           std::memcmp(d.m_sTCPIPInfo.m_byLocTSAP, m_cached.m_sTCPIPInfo.m_byLocTSAP, 2) == 0 &&
           std::memcmp(d.m_sTCPIPInfo.m_byRemTSAP, m_cached.m_sTCPIPInfo.m_byRemTSAP, 2) == 0;
}

void CL4Link::ForgetDestination()
{
    m_cacheValid = false;
    m_cached = sCOMMZel_NETWORK_INFO{};
    m_pduSize = 0;
}

HRESULT CL4Link::Send(const sCOMMZel_NETWORK_INFO& destination, int length, const BYTE* buffer)
{
    if (buffer == nullptr)
        return E_POINTER;
    if (m_transport == nullptr)
        return eCOMMZel_ERROR_NOTOPEN;
    if (destination.m_eNetworkType == eCOMMZel_NETWORK_TYPE_Tarvic &&
        (destination.m_nPROFIBUSAddress < 0 || destination.m_nPROFIBUSAddress > 126))
        return eCOMMZel_ERROR_INVALID_REQUEST;
    // GetPDUSize leaves the full size in m_pduSize, which is what counts below; the reduced value
    // in size is not used. During the negotiation the cache already names this destination, so the
    // call is not repeated.
    if (!SameDestination(destination))
    {
        int size = 0;
        const HRESULT hr = GetPDUSize(destination, &size);
        if (FAILED(hr))
            return hr;
    }
    // Compares with the full size, not the one reported to services: at a PDU size of 112,
    // GetPDUSize reports 108 while up to 112 bytes pass here.
    if (m_pduSize < length || length < 0 || length > kPduBufferSize)
        return eCOMMZel_ERROR_PDU_TOO_LARGE;
    try
    {
        m_sendTrace.Trace(buffer, length, false);
    }
    catch (...)
    {
        // The trace is a diagnostic only: a trace that cannot be written (its file, its
        // memory) must not keep the PDU from the line, so its failure is dropped here.
    }
    return m_transport->SCP_Send(destination, length, const_cast<BYTE*>(buffer));
}

HRESULT CL4Link::Receive(int* pLength, BYTE* buffer)
{
    if (buffer == nullptr || pLength == nullptr)
        return E_POINTER;
    *pLength = 0;
    if (m_transport == nullptr)
        return eCOMMZel_ERROR_NOTOPEN;
    // Goes in as the room available and comes back as the number of bytes received.
    int length = kPduBufferSize;
    BYTE* received = nullptr;
    HRESULT hr = m_transport->SCP_Receive(&length, &received, m_pduSize);
    if (FAILED(hr))
    {
        // The transport's buffer is owned here after the call and is freed on the failing path as
        // well as at the end.
        CoTaskMemFree(received);
        return hr;
    }
    // Checked before the copy, because the caller's buffer holds kPduBufferSize bytes and a longer
    // PDU would run past it.
    if (length > kPduBufferSize)
        hr = eCOMMZel_ERROR_PDU_TOO_LARGE;
    else if (received == nullptr || length < 0)
        hr = eCOMMZel_ERROR_RECEIVE_ERROR;
    else
    {
        std::memcpy(buffer, received, static_cast<size_t>(length));
        *pLength = length;
        try
        {
            m_receiveTrace.Trace(received, length, true);
        }
        catch (...)
        {
            // As in Send: a failing trace must not lose the PDU that was received.
        }
    }
    CoTaskMemFree(received);
    return hr;
}

HRESULT CL4Link::GetPDUSize(const sCOMMZel_NETWORK_INFO& destination, int* pSize)
{
    if (pSize == nullptr)
        return E_POINTER;
    // A cached size of 0 means nothing has been settled yet and must not be reported as -4.
    if (SameDestination(destination) && m_pduSize != 0)
    {
        *pSize = m_pduSize - 4;
        return S_OK;
    }
    ForgetDestination();
    m_pduSize = kMinPDU;
    if (destination.m_eNetworkType == eCOMMZel_NETWORK_TYPE_Tarvic &&
        (destination.m_nPROFIBUSAddress < 0 || destination.m_nPROFIBUSAddress > 126))
        return eCOMMZel_ERROR_INVALID_REQUEST;
    if (m_transport == nullptr)
        return eCOMMZel_ERROR_NOTOPEN;
    // A station may offer more than its link carries: the size is what both can take.
    sCOMMZel_AP_DATA record{};
    // When the record cannot be read, the larger limit of 960 applies.
    const int linkLimit =
        SUCCEEDED(GetAccessPointData(&record)) && CarriesSd2Frames(record.m_eDeviceType) ? kMaxFramedPDU : kMaxPDU;
    auto settle = [&](int n)
    {
        // The configured maximum is applied first and the clamp second, so a setting below 112
        // still yields 112. A station offering 480 over device type 2 ends at 252, and the caller
        // gets 248.
        n = std::clamp(ReadMaxPDUSize(n), kMinPDU, linkLimit);
        m_pduSize = static_cast<WORD>(n);
        m_cached = destination;
        m_cacheValid = true;
        *pSize = n - 4;
        DebugLine("\n\nMAX PDU size = %d\n\n", n);
        return S_OK;
    };
    int n = 0;
    HRESULT hr = m_transport->GetPDUSize(destination, &n);
    if (SUCCEEDED(hr) && n >= kMinPDU)
        return settle(n);
    // Without a connection a negotiation could not succeed either. Other errors, and sizes below
    // 112, go on to ask the controller.
    if (hr == eCOMMZel_ERROR_NO_CONNECTION)
    {
        DebugLine("\n\nMAX PDU size = %d\n\n", m_pduSize);
        return hr;
    }
    // Negotiate with the controller: Establish Association. The PDU size is 112 while
    // the job goes out, which its 18 bytes fit.
    BYTE job[kPduBufferSize];
    const int length = BuildEstablishAssociation(job);
    // The cache has to name the destination before Send is called; otherwise Send would call
    // GetPDUSize again and the two would recurse without end.
    m_cached = destination;
    m_cacheValid = true;
    hr = Send(destination, length, job);
    BYTE answer[kPduBufferSize];
    int received = 0;
    if (SUCCEEDED(hr))
        hr = Receive(&received, answer);
    // The entry made above served the negotiation only. Dropping it makes the next Send ask again
    // after a failure; after a success settle writes it anew.
    ForgetDestination();
    m_pduSize = kMinPDU;
    if (FAILED(hr))
    {
        DebugLine("\n\nMAX PDU size = %d\n\n", m_pduSize);
        // The cause is kept: a refused connection or a time-out is not a damaged answer.
        return hr;
    }
    const PduReader reply(answer, received);
    n = kMinPDU;
    // Word 18 needs 20 bytes, and bytes 10 and 11 must report no error. Any other answer keeps
    // 112. An answer with 0x00F0 there gives 240, reported to the caller as 236.
    if (reply.Has(0, 20) && reply.Byte(0) == 0x32 && reply.Byte(10) == 0 && reply.Byte(11) == 0)
        n = reply.Word(18);
    return settle(n);
}

void CL4Link::SetModemConnection(const sCOMMZel_MODEM_CONNECTION* connection)
{
    m_bModemConnection = connection != nullptr;
    m_modemConnection = connection != nullptr ? *connection : sCOMMZel_MODEM_CONNECTION{};
}

int CL4Link::ReadMaxPDUSize(int n)
{
    DWORD limit = 0;
    // Only the low 16 bits of the setting count: 0x000100C8 is read as 200, which replaces an n of
    // 240 but not one of 112.
    if (CCommSettings::MaxPDUSize(&limit) && static_cast<int>(limit & 0xFFFF) < n)
        return static_cast<int>(limit & 0xFFFF);
    return n;
}

// Reads the effective record before and after a forced reload, so changes made to the stored
// settings show up as well as changes in the client's record. Doubt counts as a change: a failed
// read returns true.
bool CL4Link::AccessPointChanged(const sCOMMZel_AP_DATA& record)
{
    sCOMMZel_AP_DATA before{};
    std::strncpy(before.m_szName, m_apName.c_str(), 63);
    if (FAILED(GetAccessPointData(&before)))
        return true;
    m_config.MarkForReload(true);
    sCOMMZel_AP_DATA after = before;
    if (FAILED(GetAccessPointData(&after)) || after.m_eDeviceType == 0)
        return true;
    if (before.m_eDeviceType != after.m_eDeviceType || before.m_eBaudRate != after.m_eBaudRate ||
        before.m_nComPort != after.m_nComPort || before.m_eProtocol != after.m_eProtocol ||
        before.m_eBusParam != after.m_eBusParam || before.m_nLocalAddr != after.m_nLocalAddr ||
        before.m_nHSA != after.m_nHSA ||
        std::memcmp(&before.m_sBrightData, &after.m_sBrightData, sizeof(before.m_sBrightData)) != 0)
        return true;
    const sCOMMZel_RADIO_CONNECTION& r0 = before.m_sModemConnection.m_sRadioConnection;
    const sCOMMZel_RADIO_CONNECTION& r1 = record.m_sModemConnection.m_sRadioConnection;
    if (r0.m_eBaud != r1.m_eBaud || r0.m_eParity != r1.m_eParity || r0.m_bUseDCD != r1.m_bUseDCD ||
        r0.m_bUseRTSCTS != r1.m_bUseRTSCTS || r0.m_nComPort != r1.m_nComPort)
        return true;
    // A client record without a rate expresses no wish, so it is not compared.
    if (record.m_eBaudRate != eCOMMZel_BAUDRATE_NONE && record.m_eBaudRate != after.m_eBaudRate)
        return true;
    if (m_overrideType != 0 &&
        std::memcmp(&before.m_sSerialConnection, &record.m_sSerialConnection, sizeof(record.m_sSerialConnection)) != 0)
        return true;
    return false;
}

// Takes over a client's record, and closes and reopens an open link when something changed or
// force is set. It may rewrite the device type in the caller's record.
HRESULT CL4Link::SetAccessPoint(sCOMMZel_AP_DATA* record, bool force)
{
    if (record == nullptr)
        return E_POINTER;
    // Reset before the checks below, so even a refused call drops the old override and the cached
    // destination. This also undoes a fallback from type 17 to 11 made by Open.
    m_overrideType = 0;
    m_overrideName.clear();
    m_overrideComPort = 1;
    ForgetDestination();
    if (record->m_eDeviceType == eCOMMZel_DEVICE_TYPE_RADIO_MODEM)
        record->m_eDeviceType = eCOMMZel_DEVICE_TYPE_BRIGHT_RADIO;
    const LONG type = record->m_eDeviceType;
    // These types have no logical device; their name and port are kept here and laid over the
    // record by GetAccessPointData. They cannot be set while a transport is open.
    if (type == 10 || type == 11 || type == 12 || type == 17)
    {
        if (m_transport != nullptr)
            return eCOMMZel_ERROR_PORT_INUSE;
        m_overrideType = type;
        m_overrideName.assign(record->m_szDeviceName, strnlen(record->m_szDeviceName, 64));
        m_overrideComPort = record->m_nComPort == 0 ? 1 : record->m_nComPort;
    }
    const std::string name(record->m_szName, strnlen(record->m_szName, 64));
    m_apName = name.empty() ? "<None>" : name;
    // The name of a logical device becomes part of a registry path, so it is checked first.
    // Override types skip this.
    if (m_overrideType == 0 && !commreg::IsSafeKeyName(m_apName))
        return eCOMMZel_ERROR_AP_INVALID;
    HRESULT hr = S_OK;
    // The comparison runs last, since it needs a record set earlier.
    if (m_apUnset || force || AccessPointChanged(*record))
    {
        if (record->m_hMsgFrameWnd != 0)
            m_msgWnd = record->m_hMsgFrameWnd;
        const bool wasOpen = m_transport != nullptr;
        if (wasOpen)
            Close();
        sCOMMZel_AP_DATA copy = *record;
        std::memset(copy.m_szName, 0, sizeof(copy.m_szName));
        std::strncpy(copy.m_szName, m_apName.c_str(), 63);
        hr = m_config.SetAccessPoint(copy, m_overrideType != 0);
        if (SUCCEEDED(hr) && wasOpen)
            hr = Open();
    }
    // Until one call has succeeded, each further call configures without comparing.
    if (SUCCEEDED(hr))
        m_apUnset = false;
    return hr;
}

HRESULT CL4Link::GetAccessPointData(sCOMMZel_AP_DATA* record)
{
    if (record == nullptr)
        return E_POINTER;
    std::memset(record->m_szName, 0, sizeof(record->m_szName));
    std::strncpy(record->m_szName, m_apName.c_str(), 63);
    const HRESULT hr = m_config.GetRecord(record, m_overrideType != 0);
    if (FAILED(hr))
        return hr;
    // These defaults stand when there is no transport to ask.
    LONG roleSwap = 0;
    LONG is11bit = 1;
    if (m_transport != nullptr)
    {
        m_transport->DoRoleSwap(&roleSwap);
        m_transport->Is11bit(&is11bit);
    }
    record->m_byRoleSwap = static_cast<BYTE>(roleSwap);
    record->m_b11bit = is11bit;
    // Applied after the device's own values so that the override wins. Type 17 differs from the
    // others in both flags: no 11-bit frames, but masters allowed.
    if (m_overrideType != 0)
    {
        record->m_b11bit = m_overrideType == 17 ? FALSE : TRUE;
        record->m_bMastersAllowed = m_overrideType == 17 ? TRUE : FALSE;
        record->m_eDeviceType = static_cast<eCOMMZel_DEVICE_TYPES>(m_overrideType);
        record->m_nComPort = m_overrideComPort;
        std::memset(record->m_szDeviceName, 0, sizeof(record->m_szDeviceName));
        std::strncpy(record->m_szDeviceName, m_overrideName.c_str(), 63);
    }
    if (record->m_eDeviceType == 0)
    {
        std::memset(record->m_szDeviceName, 0, sizeof(record->m_szDeviceName));
        std::strcpy(record->m_szDeviceName, "<None>");
    }
    record->m_hMsgFrameWnd = m_msgWnd;
    record->m_bUseBrightBaud =
        record->m_eDeviceType == eCOMMZel_DEVICE_TYPE_BRIGHT_CABLE ? CCommSettings::BrightBaud() : 0;
    return S_OK;
}
