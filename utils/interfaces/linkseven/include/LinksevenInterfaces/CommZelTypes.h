// The records, enumerations and status codes that the communication layers share: the
// protocol server, the transport modules and the connection server include this without
// linking any of them. Layouts are fixed: the records cross processes.
#pragma once

#include <win/WinTypes.h>

#include <cerrno>
#include <cstddef>

// Who set a logical device's "Baudrate" last: the user (Set Dv/PC Interface, or a client that
// gives a rate), or the intelligent cable from the network's rate. A missing value is the
// installation's default, which the network's rate replaces.
inline constexpr const char* kBaudrateOriginValue = "BaudrateOrigin";
// These constants are pointers to text, so a value read from storage must be compared by content.
// An == between pointers would test addresses and fail even for equal text.
inline constexpr const char* kBaudrateOriginUser = "USER";
// A missing value is a third state beside the two strings. A test against only one of them puts
// "missing" together with the other, so code that treats the installation's default differently
// has to check for it first.
inline constexpr const char* kBaudrateOriginNetwork = "NETWORK";

// Status codes of the communication layers (eCOMMZel_ERRORS) ...
inline constexpr HRESULT eCOMMZel_ERROR_INVALIDCONFIG = ZelResult(0xA0088001);
// The codes in this group have bit 15 set, which keeps them apart from the controller's refusals
// further down. The low digits alone are therefore ambiguous: 0xA0088005 is a port in use, while
// 0xA0080005 is eCOMMZel_ERROR_BUSY. Compare or log the whole value.
inline constexpr HRESULT eCOMMZel_ERROR_PDU_TOO_LARGE = ZelResult(0xA0088002);
inline constexpr HRESULT eCOMMZel_ERROR_RECEIVE_ERROR = ZelResult(0xA0088003);
inline constexpr HRESULT eCOMMZel_ERROR_TIMEOUT = ZelResult(0xA0088004);
inline constexpr HRESULT eCOMMZel_ERROR_PORT_INUSE = ZelResult(0xA0088005);
inline constexpr HRESULT eCOMMZel_ERROR_NOTOPEN = ZelResult(0xA0088006);
inline constexpr HRESULT eCOMMZel_ERROR_AP_INVALID = ZelResult(0xA0088007);
inline constexpr HRESULT eCOMMZel_ERROR_INVALID_REQUEST = ZelResult(0xA0088008);
inline constexpr HRESULT eCOMMZel_ERROR_OPERATION_NOT_SUPPORTED = ZelResult(0xA0088013);
inline constexpr HRESULT eCOMMZel_ERROR_NO_MODEM_SELECTED = ZelResult(0xA0088022);
inline constexpr HRESULT eCOMMZel_ERROR_NETWORK_BAUD_INVALID = ZelResult(0xA008802A);
inline constexpr HRESULT eCOMMZel_ERROR_NET_ADDRESS = ZelResult(0xA008802F);
inline constexpr HRESULT eCOMMZel_ERROR_NO_ADDRESS = ZelResult(0xA0088030);
inline constexpr HRESULT eCOMMZel_ERROR_SCAN_COUNT = ZelResult(0xA0088031);
inline constexpr HRESULT eCOMMZel_ERROR_ALREADY_CONNECTED = ZelResult(0xA0088032);
inline constexpr HRESULT eCOMMZel_ERROR_BLOCK_STATUS = ZelResult(0xA0088033);
inline constexpr HRESULT eCOMMZel_ERROR_AREA_TYPE_MISMATCH = ZelResult(0xA0088036);
// Although named a warning, this code has the same top bit set as the errors around it. The usual
// HRESULT sign test counts it as a failure, so code that wants to go on after it must compare with
// this value before any general failure check.
inline constexpr HRESULT eCOMMZel_WARNING_MORE_DATA_TO_READ = ZelResult(0xA0088037);
inline constexpr HRESULT eCOMMZel_ERROR_OUT_MEMORY = ZelResult(0xA0088038);
inline constexpr HRESULT eCOMMZel_ERROR_NO_CONNECTION = ZelResult(0xA0088056);
inline constexpr HRESULT eCOMMZel_ERROR_MASTERS_DETECTED = ZelResult(0xA008805F);
inline constexpr HRESULT eCOMMZel_ERROR_INVALID_BAUD_RATE = ZelResult(0xA0088061);
inline constexpr HRESULT eCOMMZel_ERROR_187_INVALID_BAUD_RATE = ZelResult(0xA0088062);
inline constexpr HRESULT eCOMMZel_ERROR_NOT_CONNECTED = ZelResult(0xA0088063);
inline constexpr HRESULT eCOMMZel_ERROR_USB_NOT_SUPPORTED = ZelResult(0xA0088064);
inline constexpr HRESULT eCOMMZel_ERROR_NON_MULTI_MASTER_CABLE = ZelResult(0xA008806D);
inline constexpr HRESULT eCOMMZel_ERROR_NO_ABORT_HANDLE = ZelResult(0xA0088071);
// A serial port that the user may not open (not a member of the device's group), and one whose
// device is not there; a port that another program has open is eCOMMZel_ERROR_PORT_INUSE.
inline constexpr HRESULT eCOMMZel_ERROR_PORT_ACCESS = ZelResult(0xA0088073);
inline constexpr HRESULT eCOMMZel_ERROR_PORT_MISSING = ZelResult(0xA0088074);

// The status of a serial port that could not be opened, from the system's error number.
inline HRESULT CommZelPortOpenStatus(int error)
{
    // Pass the number saved right after the failed open, because a later library call may
    // overwrite errno. The function looks at nothing but this number. Zero is no special case: it
    // falls to the default and still gives an error status, so call this only after a failure.
    switch (error)
    {
    // EBUSY and EWOULDBLOCK share one result because a port can be refused in two ways: the device
    // itself reports that it is busy, or a non-blocking lock on it is already held elsewhere.
    case EBUSY:
    case EWOULDBLOCK:
        return eCOMMZel_ERROR_PORT_INUSE;
    case EACCES:
    case EPERM:
        return eCOMMZel_ERROR_PORT_ACCESS;
    // ENOTDIR belongs here because a path whose parent is not a directory cannot lead to a device,
    // just as with ENOENT. ENODEV and ENXIO cover the case where the device node exists but has no
    // hardware or driver behind it.
    case ENOENT:
    case ENODEV:
    case ENXIO:
    case ENOTDIR:
        return eCOMMZel_ERROR_PORT_MISSING;
    default:
        // Other numbers, such as EMFILE when the process has no descriptors left, say nothing
        // certain about the port. They give the general status, which CommZelIsPortOpenStatus does
        // not count as a port failure, so a caller that relies on it may still try another rate or
        // pass.
        return eCOMMZel_ERROR_NOTOPEN;
    }
}
// Whether a status says that the port itself could not be had (no other rate or pass helps).
inline bool CommZelIsPortOpenStatus(HRESULT status)
{
    // These are the three specific results of CommZelPortOpenStatus; its default,
    // eCOMMZel_ERROR_NOTOPEN, gives false here. A new specific status added to that switch has to
    // be added here too, or callers will keep retrying on a port they cannot get.
    return status == eCOMMZel_ERROR_PORT_INUSE || status == eCOMMZel_ERROR_PORT_ACCESS ||
           status == eCOMMZel_ERROR_PORT_MISSING;
}

// ... and the controller's refusals (eCOMMZel_ERRORS_EXT).
inline constexpr HRESULT eCOMMZel_ERROR_UNKNOWN = ZelResult(0xA0080001);
inline constexpr HRESULT eCOMMZel_ERROR_SWITCH_POS = ZelResult(0xA0080002);
inline constexpr HRESULT eCOMMZel_ERROR_PDU_STRUCTURE = ZelResult(0xA0080003);
inline constexpr HRESULT eCOMMZel_ERROR_UPLOAD_SEQ = ZelResult(0xA0080004);
inline constexpr HRESULT eCOMMZel_ERROR_BUSY = ZelResult(0xA0080005);
inline constexpr HRESULT eCOMMZel_ERROR_PDU_LENGTH = ZelResult(0xA0080006);
inline constexpr HRESULT eCOMMZel_ERROR_SYNTAX_NAME = ZelResult(0xA0080007);
inline constexpr HRESULT eCOMMZel_ERROR_COMPILE = ZelResult(0xA0080008);
inline constexpr HRESULT eCOMMZel_ERROR_BLOCK_TYPE = ZelResult(0xA0080009);
inline constexpr HRESULT eCOMMZel_ERROR_BLOCK_IN_EEPROM = ZelResult(0xA008000A);
inline constexpr HRESULT eCOMMZel_ERROR_BLOCK_NOT_FOUND_EXT = ZelResult(0xA008000B);
inline constexpr HRESULT eCOMMZel_ERROR_SDB_PARAMETER = ZelResult(0xA008000C);
inline constexpr HRESULT eCOMMZel_ERROR_MAX_BLOCK_SIZE = ZelResult(0xA008000D);
inline constexpr HRESULT eCOMMZel_ERROR_COORD_RULES = ZelResult(0xA008000F);
inline constexpr HRESULT eCOMMZel_ERROR_PROTECTION = ZelResult(0xA0080010);
inline constexpr HRESULT eCOMMZel_ERROR_SYNTAX_PASSWORD = ZelResult(0xA0080011);
inline constexpr HRESULT eCOMMZel_ERROR_PASSWORD = ZelResult(0xA0080012);
inline constexpr HRESULT eCOMMZel_ERROR_LINK_LEGITIMIZED = ZelResult(0xA0080013);
inline constexpr HRESULT eCOMMZel_ERROR_LINK_RELEASED = ZelResult(0xA0080014);
inline constexpr HRESULT eCOMMZel_ERROR_NO_PASSWORD = ZelResult(0xA0080015);
inline constexpr HRESULT eCOMMZel_ERROR_TOD_CLOCK = ZelResult(0xA0080016);
inline constexpr HRESULT eCOMMZel_ERROR_OBJ_ACCESS = ZelResult(0xA0080019);
inline constexpr HRESULT eCOMMZel_ERROR_ADDRESS = ZelResult(0xA008001A);
inline constexpr HRESULT eCOMMZel_ERROR_DATA_TYPE = ZelResult(0xA008001B);
inline constexpr HRESULT eCOMMZel_ERROR_OBJECT_LENGTH = ZelResult(0xA008001C);
inline constexpr HRESULT eCOMMZel_ERROR_DATA_TYPE_INCONSISTENT = ZelResult(0xA008001D);
inline constexpr HRESULT eCOMMZel_ERROR_HARDWARE_FAULT = ZelResult(0xA008001E);
inline constexpr HRESULT eCOMMZel_ERROR_MODE = ZelResult(0xA0080021);
inline constexpr HRESULT eCOMMZel_ERROR_CLOCK_NOT_SET = ZelResult(0xA0080022);

// The fixed underlying type LONG gives the enumerations in this header four bytes inside a record.
// It also lets a field hold a number without an enumerator, so a switch over a received value
// needs a default.
enum eCOMMZel_NETWORK_TYPE : LONG
{
    eCOMMZel_NETWORK_TYPE_INVALID = 0,
    eCOMMZel_NETWORK_TYPE_Tarvic = 1,
    eCOMMZel_NETWORK_TYPE_TCPIP = 2,
};

// The numbering has gaps: 7 and 8 have no enumerator. A range check from 1 to 18 would let them
// through, so test for the known values.
enum eCOMMZel_DEVICE_TYPES : LONG
{
    eCOMMZel_DEVICE_TYPE_NONE = 0,
    eCOMMZel_DEVICE_TYPE_Tarvic_CABLE = 1,
    eCOMMZel_DEVICE_TYPE_MODEM = 2,
    eCOMMZel_DEVICE_TYPE_SulvicCARD = 3,
    eCOMMZel_DEVICE_TYPE_K8_CABLE = 4,
    eCOMMZel_DEVICE_TYPE_Sulvic_CABLE = 5,
    eCOMMZel_DEVICE_TYPE_Sulvic_TELE = 6,
    eCOMMZel_DEVICE_TYPE_EM_Q2 = 9,
    eCOMMZel_DEVICE_TYPE_CELL_PHONE = 10,
    eCOMMZel_DEVICE_TYPE_RADIO_MODEM = 11,
    eCOMMZel_DEVICE_TYPE_SERIAL = 12,
    eCOMMZel_DEVICE_TYPE_TCPIP = 13,
    eCOMMZel_DEVICE_TYPE_BRIGHT_CABLE = 14,
    eCOMMZel_DEVICE_TYPE_BRIGHT_USB = 15,
    eCOMMZel_DEVICE_TYPE_BRIGHT_MODEM = 16,
    eCOMMZel_DEVICE_TYPE_BRIGHT_RADIO = 17,
    eCOMMZel_DEVICE_TYPE_TELE_IE = 18,
};

enum eCOMMZel_PROTOCOLS : LONG
{
    eCOMMZel_PROTOCOL_NONE_SELECTED = 0,
    eCOMMZel_PROTOCOL_Tarvic = 1,
    eCOMMZel_PROTOCOL_DPT = 2,
    eCOMMZel_PROTOCOL_H1 = 3,
    eCOMMZel_PROTOCOL_ADV_Tarvic = 4,
};

// The values are codes, not rates, and their order is not the order of speed: 45.45K is 12
// although 12M is 11, and 38.4K is 100. Comparing with < or > gives wrong answers, and 9 is not
// assigned.
enum eCOMMZel_BAUDRATES : LONG
{
    // None is -1 because 0 is already a real rate. A record filled with zeros therefore says 9.6K,
    // so "no rate" has to be set explicitly.
    eCOMMZel_BAUDRATE_NONE = -1,
    eCOMMZel_BAUDRATE_9_6K = 0,
    eCOMMZel_BAUDRATE_9_6K_B = 1,
    eCOMMZel_BAUDRATE_19_2K = 2,
    eCOMMZel_BAUDRATE_93_75K = 3,
    eCOMMZel_BAUDRATE_187_5K = 4,
    eCOMMZel_BAUDRATE_500K = 5,
    eCOMMZel_BAUDRATE_750K = 6,
    eCOMMZel_BAUDRATE_1_5M = 7,
    eCOMMZel_BAUDRATE_3M = 8,
    eCOMMZel_BAUDRATE_6M = 10,
    eCOMMZel_BAUDRATE_12M = 11,
    eCOMMZel_BAUDRATE_45_45K = 12,
    eCOMMZel_BAUDRATE_38_4K = 100,
    eCOMMZel_BAUDRATE_57_6K = 101,
    eCOMMZel_BAUDRATE_115_2K = 102,
};

enum eCOMMZel_BUSPARAMS : LONG
{
    eCOMMZel_BUSPARAM_NONE = 0,
    eCOMMZel_BUSPARAM_DP = 1,
    eCOMMZel_BUSPARAM_STANDARD = 2,
    eCOMMZel_BUSPARAM_UNIVERSAL = 3,
    eCOMMZel_BUSPARAM_USER = 4,
};

// The values look like flags but must be compared for equality. MASTER is 48, which is 32 + 16, so
// a bit test for MASTER_WAITING (32) would also match a full master, and INVALID (255) as well.
enum eCOMMZel_STATION_TYPES : LONG
{
    eCOMMZel_STATION_TYPE_SLAVE = 0,
    eCOMMZel_STATION_TYPE_MASTER_WAITING = 32,
    eCOMMZel_STATION_TYPE_MASTER = 48,
    eCOMMZel_STATION_TYPE_INVALID = 255,
};

struct sCOMMZel_TCPIP_INFO
{
    // The address is packed into 32 bits, enough for IPv4 only. The type is signed, so an address
    // with its top bit set reads as negative; test it against zero and not for being positive.
    LONG m_lIPAddress;
    BYTE m_byLocTSAP[2];
    BYTE m_byRemTSAP[2];
    BOOL m_bUseLifeListTimeout;
};

// The destination of one request.
struct sCOMMZel_NETWORK_INFO
{
    // The station address and the TCP/IP details are separate members, not a union, so the record
    // keeps its 24 bytes for either network type: three fields of 4 and 12 for the TCP/IP part.
    eCOMMZel_NETWORK_TYPE m_eNetworkType;
    LONG m_nPROFIBUSAddress;
    LONG m_lProcessID;
    sCOMMZel_TCPIP_INFO m_sTCPIPInfo;
};

struct sCOMMZel_CONNECTION_INFO
{
    sCOMMZel_NETWORK_INFO m_sNetInfo;
    LONG m_nPDUSize;
    BOOL m_bPermanent;
    BOOL m_bAuthorized;
};

struct sCOMMZel_ETHERNET_INFO
{
    // The address is held twice, here as text and below as a number. The record has no code to
    // keep them in step, so whoever changes one must set the other.
    char m_szIPAddress[32];
    char m_szItem[32];
    LONG m_lIPAddress;
    BYTE m_byLocTSAP[2];
    BYTE m_byRemTSAP[2];
};

// A station found by a search.
struct sCOMMZel_DEVICE
{
    // The record's 92 bytes are five 4-byte fields plus the 72 of the Ethernet part (32 + 32 + 4 +
    // 2 + 2), with no padding between them.
    LONG m_nAddr;
    eCOMMZel_BAUDRATES m_eBaudRate;
    eCOMMZel_STATION_TYPES m_eStationType;
    BOOL m_bIsQnDOS;
    eCOMMZel_DEVICE_TYPES m_eLifeListType;
    sCOMMZel_ETHERNET_INFO m_sEthernetInfo;
};

// The 51 time-outs of an access point, in milliseconds (LIFELIST_QnDOS_ABORT a count).
inline constexpr int kCommTimeoutCount = 51;
// The order of the members is part of the layout. Swapping two of them keeps the size, so the
// assertion below still passes while the other process reads the wrong time-out.
struct sCOMMZel_TIMEOUTS
{
    LONG RECEIVE_MASTER_TIMEOUT;
    LONG MASTER_SLIDER_SLEEP;
    LONG RCV_Tarvic_SERIAL_CHAR_DELAY;
    LONG SND_Tarvic_SERIAL_TIMEOUT;
    LONG Tarvic_SERIAL_QUIET;
    LONG RCV_Tarvic_MODEM_CHAR_DELAY;
    LONG SND_Tarvic_MODEM_TIMEOUT;
    LONG RCV_Tarvic_RADIO_CHAR_DELAY;
    LONG SND_Tarvic_RADIO_TIMEOUT;
    LONG LIFELIST_RADIO_10_BIT_CHAR_DELAY;
    LONG LIFELIST_RADIO_11_BIT_CHAR_DELAY;
    LONG LIFELIST_Tarvic_SERIAL_CHAR_DELAY;
    LONG LIFELIST_Tarvic_MODEM_CHAR_DELAY;
    LONG LIFELIST_10BIT_MODEM_CHAR_DELAY;
    LONG MODEM_10_BIT_QUIET;
    LONG MODEM_10_BIT_SLOT;
    LONG MODEM_CONNECT_TIMEOUT;
    LONG MODEM_CALLBACK_TIMEOUT;
    LONG MODEM_DISCONNECT_TIMEOUT;
    LONG MODEM_INITIAL_INFO_TIMEOUT;
    LONG MODEM_INFORMATION_TIMEOUT;
    LONG RCV_QnDOS_TIMEOUT;
    LONG RCV_QnDOS_SHORT_TIMEOUT;
    LONG SND_QnDOS_TIMEOUT;
    LONG LIFELIST_QnDOS_VXD_TIMEOUT;
    // Being a count, this entry (index 25, byte offset 100) must be left out when code walks the
    // record to scale or convert milliseconds.
    LONG LIFELIST_QnDOS_ABORT;
    LONG LIFELIST_QnDOS_TIMEOUT;
    LONG RCV_SERIAL_TIMEOUT;
    LONG RCV_SERIAL_FIND_TIMEOUT;
    LONG RCV_SERIAL_SAVE_TIMEOUT;
    LONG RCV_SERIAL_PIN_TIMEOUT;
    LONG RCV_SERIAL_DELAY;
    LONG RCV_TCPIP_TIMEOUT;
    LONG LIFELIST_TCPIP_TIMEOUT;
    LONG UP_DOWN_TCPIP_TIMEOUT;
    LONG RCV_BC_TIMEOUT;
    LONG SND_BC_TIMEOUT;
    LONG SNP_BC_TIMEOUT;
    LONG RCV_BC_SHORT_TIMEOUT;
    LONG BC_KA_TIMEOUT;
    LONG RCV_BC_USB_TIMEOUT;
    LONG RCV_BC_USB_SHORT_TIMEOUT;
    LONG SND_BC_USB_TIMEOUT;
    LONG RCV_BC_MODEM_TIMEOUT;
    LONG SND_BC_MODEM_TIMEOUT;
    LONG SNP_BC_MODEM_TIMEOUT;
    LONG RCV_BC_MODEM_SHORT_TIMEOUT;
    LONG RCV_BC_RADIO_TIMEOUT;
    LONG SND_BC_RADIO_TIMEOUT;
    LONG SNP_BC_RADIO_TIMEOUT;
    LONG RCV_BC_RADIO_SHORT_TIMEOUT;
};
// 51 members of 4 bytes make 204. The number is written out and not taken from kCommTimeoutCount,
// so a new member means changing the count, this size and the offsets asserted for
// sCOMMZel_AP_DATA, where the retries start at 148 + 204 = 352.
static_assert(sizeof(sCOMMZel_TIMEOUTS) == 204);

// The 8 retry counts of an access point.
inline constexpr int kCommRetryCount = 8;
struct sCOMMZel_RETRIES
{
    LONG Tarvic_MASTER_RETRY;
    LONG QnDOS_MASTER_RETRY;
    LONG MM_ADVTarvic_MASTER_RETRY;
    LONG BRIGHT_MASTER_RETRY;
    LONG ETHERNET_MASTER_RETRY;
    LONG Tarvic_SERIAL_OVERRUN_RETRY;
    LONG BC_SNP_RETRIES;
    LONG BC_AUTOBAUD_RETRIES;
};
// Eight counts of 4 bytes. In the access point record they run from offset 352 to 384, where
// m_nComPort begins.
static_assert(sizeof(sCOMMZel_RETRIES) == 32);

// These are running codes, unlike eCOMMZel_SERIAL_BAUDRATES, which holds the rate itself. The
// three baud enumerations need a mapping and not a cast: 115200 is 6 here, 115200 there, and 102
// in eCOMMZel_BAUDRATES.
enum eCOMMZel_RADIO_BAUDRATES : LONG
{
    eCOMMZel_RADIO_BAUDRATE_NONE = 0,
    eCOMMZel_RADIO_BAUDRATE_9600 = 1,
    eCOMMZel_RADIO_BAUDRATE_14400 = 2,
    eCOMMZel_RADIO_BAUDRATE_19200 = 3,
    eCOMMZel_RADIO_BAUDRATE_38400 = 4,
    eCOMMZel_RADIO_BAUDRATE_57600 = 5,
    eCOMMZel_RADIO_BAUDRATE_115200 = 6,
};

enum eCOMMZel_RADIO_PARITIES : LONG
{
    eCOMMZel_RADIO_PARITY_INVALID = 0,
    eCOMMZel_RADIO_PARITY_NONE = 1,
    eCOMMZel_RADIO_PARITY_EVEN = 2,
};

enum eCOMMZel_SERIAL_BAUDRATES : LONG
{
    eCOMMZel_SERIAL_BAUDRATE_NONE = 0,
    eCOMMZel_SERIAL_BAUDRATE_9600 = 9600,
    eCOMMZel_SERIAL_BAUDRATE_14400 = 14400,
    eCOMMZel_SERIAL_BAUDRATE_19200 = 19200,
    eCOMMZel_SERIAL_BAUDRATE_38400 = 38400,
    eCOMMZel_SERIAL_BAUDRATE_57600 = 57600,
    eCOMMZel_SERIAL_BAUDRATE_115200 = 115200,
};

// The parity codes differ from the radio ones. No parity is 0 here but 1 there, and 1 has no
// meaning in this enumeration; only EVEN is 2 in both. A zeroed record thus means no parity here
// and an invalid parity for the radio.
enum eCOMMZel_SERIAL_PARITIES : LONG
{
    eCOMMZel_SERIAL_PARITY_INVALID = -1,
    eCOMMZel_SERIAL_PARITY_NONE = 0,
    eCOMMZel_SERIAL_PARITY_EVEN = 2,
};

struct sCOMMZel_RADIO_CONNECTION
{
    eCOMMZel_RADIO_BAUDRATES m_eBaud;
    eCOMMZel_RADIO_PARITIES m_eParity;
    BOOL m_bUseDCD;
    BOOL m_bUseRTSCTS;
    // The access point record has an m_nComPort of its own. The two are separate fields, and
    // setting one leaves the other unchanged.
    LONG m_nComPort;
};

struct sCOMMZel_MODEM_CONNECTION
{
    // The odd buffer sizes fit together: 81 + 83 = 164, a multiple of four, so m_nCallback follows
    // without padding. Changing either length moves the fields behind it and breaks the offset
    // assertions.
    char m_szPhoneNumber[81];
    char m_szDialable[83];
    LONG m_nCallback;
    LONG m_lLineID;
    LONG m_lLocationID;
    // The handle has 32 bits here whatever the platform's pointer width, so only a value that fits
    // may be stored. The same holds for m_hMsgFrameWnd in the access point record.
    LONG m_hCommDev;
    eCOMMZel_DEVICE_TYPES m_eSpecialType;
    sCOMMZel_RADIO_CONNECTION m_sRadioConnection;
    LONG m_l10bitTimeout;
    LONG m_l11bitTimeout;
};

struct sCOMMZel_SERIAL_CONNECTION
{
    eCOMMZel_SERIAL_BAUDRATES m_eBaud;
    eCOMMZel_SERIAL_PARITIES m_eParity;
    LONG m_nDataBits;
    LONG m_nStopBits;
};

struct sCOMMZel_BRIGHT_DATA
{
    LONG m_nGUF;
    LONG m_nTSlot;
    LONG m_nTttr;
};

// The access point record.
struct sCOMMZel_AP_DATA
{
    char m_szName[64];
    eCOMMZel_DEVICE_TYPES m_eDeviceType;
    char m_szDeviceName[64];
    eCOMMZel_PROTOCOLS m_eProtocol;
    LONG m_nLocalAddr;
    LONG m_nHSA;
    eCOMMZel_BAUDRATES m_eBaudRate;
    sCOMMZel_TIMEOUTS m_sTimeouts;
    sCOMMZel_RETRIES m_sRetries;
    LONG m_nComPort;
    LONG m_nDebugLevel;
    // This single byte sits at offset 392 and is followed by three bytes of padding, since the
    // modem record needs 4-byte alignment. Zero the whole record before filling it if it is
    // compared or copied as raw bytes, or the padding carries leftover content.
    BYTE m_byRoleSwap;
    sCOMMZel_MODEM_CONNECTION m_sModemConnection;
    sCOMMZel_SERIAL_CONNECTION m_sSerialConnection;
    BOOL m_bMastersAllowed;
    BOOL m_bIncrementOpenCount;
    BOOL m_b11bit;
    LONG m_hMsgFrameWnd;
    BOOL m_bUseBrightBaud;
    sCOMMZel_BRIGHT_DATA m_sBrightData;
    eCOMMZel_BUSPARAMS m_eBusParam;
};

// The assertions turn a changed field, type width or packing option into a compile error, before
// two processes can disagree about a record. If one fails, the layout has changed for whoever else
// reads it; adjusting the number alone only hides that.
static_assert(sizeof(sCOMMZel_NETWORK_INFO) == 24);
static_assert(sizeof(sCOMMZel_CONNECTION_INFO) == 36);
static_assert(sizeof(sCOMMZel_DEVICE) == 92);
static_assert(sizeof(sCOMMZel_MODEM_CONNECTION) == 212);
static_assert(offsetof(sCOMMZel_MODEM_CONNECTION, m_nCallback) == 164);
static_assert(offsetof(sCOMMZel_MODEM_CONNECTION, m_sRadioConnection) == 184);
// 64 for the name, 4 for the device type, 64 for the device name and four 4-byte fields give 148.
static_assert(offsetof(sCOMMZel_AP_DATA, m_sTimeouts) == 148);
static_assert(offsetof(sCOMMZel_AP_DATA, m_sRetries) == 352);
static_assert(offsetof(sCOMMZel_AP_DATA, m_nComPort) == 384);
static_assert(offsetof(sCOMMZel_AP_DATA, m_byRoleSwap) == 392);
static_assert(offsetof(sCOMMZel_AP_DATA, m_sModemConnection) == 396);
// The modem part starts at 396 and takes 212 bytes, which leads to 608. The serial part adds 16,
// so m_bMastersAllowed is at 624.
static_assert(offsetof(sCOMMZel_AP_DATA, m_sSerialConnection) == 608);
static_assert(offsetof(sCOMMZel_AP_DATA, m_bMastersAllowed) == 624);
static_assert(offsetof(sCOMMZel_AP_DATA, m_sBrightData) == 644);
// The Bright data starts at 644, after five 4-byte fields from 624. Its 12 bytes and the final bus
// parameter field end the record at 660.
static_assert(sizeof(sCOMMZel_AP_DATA) == 660);

// Memory items of reads, writes and forces.
enum eCOMMZel_ADDRESSING_MODE : LONG
{
    eCOMMZel_DIRECT_ADDRESS = 0,
    eCOMMZel_ADDRESS_OF = 1,
    eCOMMZel_INDIRECT_ADDRESS = 2,
    eCOMMZel_INVALID_MODE = 3,
};

// Types and areas are numbered separately. They agree only for C, T and HC (30 to 32); elsewhere
// the same number means different things, as 4 is WORD here but S in eCOMMZel_MEM_AREAS.
enum eCOMMZel_MEM_TYPE_CODE : LONG
{
    eCOMMZel_MEM_TYPE_BOOL = 1,
    eCOMMZel_MEM_TYPE_BYTE = 2,
    eCOMMZel_MEM_TYPE_CHAR = 3,
    eCOMMZel_MEM_TYPE_WORD = 4,
    eCOMMZel_MEM_TYPE_INT = 5,
    eCOMMZel_MEM_TYPE_DWORD = 6,
    eCOMMZel_MEM_TYPE_DINT = 7,
    eCOMMZel_MEM_TYPE_REAL = 8,
    eCOMMZel_MEM_TYPE_C = 30,
    eCOMMZel_MEM_TYPE_T = 31,
    eCOMMZel_MEM_TYPE_HC = 32,
};

enum eCOMMZel_MEM_AREAS : DWORD
{
    eCOMMZel_MEM_AREA_SD = 3,
    eCOMMZel_MEM_AREA_S = 4,
    eCOMMZel_MEM_AREA_SM = 5,
    eCOMMZel_MEM_AREA_AI = 6,
    eCOMMZel_MEM_AREA_AQ = 7,
    eCOMMZel_MEM_AREA_C = 30,
    eCOMMZel_MEM_AREA_T = 31,
    eCOMMZel_MEM_AREA_HC = 32,
    eCOMMZel_MEM_AREA_I = 129,
    eCOMMZel_MEM_AREA_Q = 130,
    eCOMMZel_MEM_AREA_M = 131,
    eCOMMZel_MEM_AREA_V = 132,
};

// The fields are plain integers, so the enumerators can be assigned directly but reading them back
// into an enumeration needs a cast and a check. A zeroed address has the valid mode
// DIRECT_ADDRESS, yet type 0 and area 0 match no enumerator.
struct sCOMMZel_ADDRESS
{
    LONG m_eMemMode;
    LONG m_eMemType;
    DWORD m_dwMemoryArea;
    LONG m_nByteOffset;
    LONG m_nBitOffset;
};

// One memory item. After a read m_pData is task memory that the caller frees.
struct sCOMMZel_MEM_STRUCT
{
    // The status belongs to this one item, so items handled together can end differently; look at
    // it before using the data.
    HRESULT m_lErrorCode;
    sCOMMZel_ADDRESS m_sAddress;
    LONG m_nNumberOfAddr;
    LONG m_nDataLength;
    // Copying the record copies only the pointer, so two copies then share one buffer and just one
    // of them may free it. The pointer also makes the record's size depend on the build, and its
    // value has meaning only inside one process.
    BYTE* m_pData;
};

// Blocks.
enum eCOMMZel_BLOCK_TYPES : LONG
{
    eCOMMZel_BLOCK_TYPE_ALL = 0,
    eCOMMZel_BLOCK_TYPE_AREA1 = 1,
    eCOMMZel_BLOCK_TYPE_OB = 8,
    eCOMMZel_BLOCK_TYPE_DB = 10,
    eCOMMZel_BLOCK_TYPE_SDB = 11,
};

// Invalid is 255 here, while eCOMMZel_BLOCK_LOCATION uses 0. A zeroed directory record therefore
// reads as an active block at an invalid location, so a status of 0 does not prove that the field
// was filled.
enum eCOMMZel_BLOCK_STATUS : LONG
{
    eCOMMZel_BLOCK_STATUS_ACTIVE = 0,
    eCOMMZel_BLOCK_STATUS_PASSIVE = 1,
    eCOMMZel_BLOCK_STATUS_MC = 2,
    eCOMMZel_BLOCK_STATUS_INVALID = 255,
};

// Where the controller keeps a block.
enum eCOMMZel_BLOCK_LOCATION : LONG
{
    eCOMMZel_BLOCK_LOCATION_INVALID = 0,
    eCOMMZel_BLOCK_LOCATION_MC = 1,
    eCOMMZel_BLOCK_LOCATION_EPROM = 2,
    eCOMMZel_BLOCK_LOCATION_OS = 4,
};

// The language a block was written in, as the directory reports it.
enum eCOMMZel_DIR_PGM_LANG : LONG
{
    eCOMMZel_DIR_PGM_LANG_INVALID = 0,
    eCOMMZel_DIR_PGM_LANG_STMT_LST = 1,
    eCOMMZel_DIR_PGM_LANG_LADDER = 2,
    eCOMMZel_DIR_PGM_LANG_SDB = 7,
    eCOMMZel_DIR_PGM_LANG_DB = 8,
    eCOMMZel_DIR_PGM_LANG_Qn_STL = 18,
    eCOMMZel_DIR_PGM_LANG_Qn_LAD = 19,
    eCOMMZel_DIR_PGM_LANG_Qn_FBD = 20,
    eCOMMZel_DIR_PGM_LANG_IEC_LD = 35,
    eCOMMZel_DIR_PGM_LANG_IEC_FBD = 36,
};

struct sCOMMZel_SYSTEMTIME
{
    WORD wYear;
    WORD wMonth;
    // The weekday stands before the day, in the same order as the Windows SYSTEMTIME. An
    // initializer list of year, month, day such as {2024, 5, 17} would put 17 into the weekday and
    // leave the day at 0.
    WORD wDayOfWeek;
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
};
static_assert(sizeof(sCOMMZel_SYSTEMTIME) == 16);

struct sCOMMZel_DIR2_DATA
{
    LONG m_nBlockNumber;
    LONG m_eBlockLocation;
    LONG m_eBlockStatus;
    LONG m_ePGMLanguage;
};

enum eCOMMZel_DIR3_SYS_VERSION : LONG
{
    eCOMMZel_DIR3_SYS_VERSION_STD = 0,
    eCOMMZel_DIR3_SYS_VERSION_EXT = 128,
};

enum eCOMMZel_DIR3_ATTRIBUTE : LONG
{
    eCOMMZel_DIR3_ATTRIBUTE_USER_BLOCK = 0,
    eCOMMZel_DIR3_ATTRIBUTE_STD_BLOCK = 2,
};

// This is not an extension of sCOMMZel_DIR2_DATA: the block number comes first there and sixth
// here, so a pointer to one cannot be read as the other. Enumerated values are again stored as
// LONG.
struct sCOMMZel_DIR3_DATA
{
    LONG m_nStatus;
    LONG m_eSysVersion;
    LONG m_eAttribute;
    LONG m_ePGMLanguage;
    LONG m_eBlockType;
    LONG m_nBlockNumber;
    LONG m_lBlockLength;
    sCOMMZel_SYSTEMTIME m_sModifyTime;
    sCOMMZel_SYSTEMTIME m_sCreateTime;
    LONG m_lSection1Length;
    LONG m_lSection2Length;
    LONG m_lSection3Length;
};

enum eCOMMZel_OPMODES : LONG
{
    eCOMMZel_OPMODE_STOP = 0,
    eCOMMZel_OPMODE_RUN = 1,
};

// The digits in the names are not the values: EU00 is 1, EU01 is 2 and EU12 is 8. Zero means
// disabled, so a zeroed record selects no rule.
enum eCOMMZel_DST_SELECTIONS : LONG
{
    eCOMMZel_DST_SELECTION_DISABLED = 0,
    eCOMMZel_DST_SELECTION_EU00 = 1,
    eCOMMZel_DST_SELECTION_EU01 = 2,
    eCOMMZel_DST_SELECTION_EU02 = 3,
    eCOMMZel_DST_SELECTION_EU12 = 8,
    eCOMMZel_DST_SELECTION_US = 16,
    eCOMMZel_DST_SELECTION_AUS = 17,
    eCOMMZel_DST_SELECTION_TAS = 18,
    eCOMMZel_DST_SELECTION_NZ = 19,
    eCOMMZel_DST_SELECTION_USER = 255,
};

enum eCOMMZel_EVENT_LOG_CODES : LONG
{
    eCOMMZel_EVENT_LOG_CODE_NO_EVENT = 0,
    eCOMMZel_EVENT_LOG_CODE_POWER_UP = 1,
    eCOMMZel_EVENT_LOG_CODE_TRANSITION_TO_RUN = 2,
    eCOMMZel_EVENT_LOG_CODE_FATAL_ERROR = 255,
};

struct sCOMMZel_DST_STATUS
{
    sCOMMZel_SYSTEMTIME m_sCurrentTime;
    LONG m_eSelection;
    LONG m_nDeltaHour;
    LONG m_nDeltaMinute;
    sCOMMZel_SYSTEMTIME m_sConvertToTime;
    sCOMMZel_SYSTEMTIME m_sConvertFromTime;
};
// Three times of 16 bytes and three 4-byte fields make 60.
static_assert(sizeof(sCOMMZel_DST_STATUS) == 60);

// A zeroed entry reads as NO_EVENT, since that code is 0. Check m_eEventCode first, because
// m_eEventTime and the error number are then zero as well and tell nothing.
struct sCOMMZel_EVENT_LOG
{
    LONG m_eEventCode;
    sCOMMZel_SYSTEMTIME m_sEventTime;
    LONG m_nFatalErrorCode;
    BOOL m_bClockSet;
};
static_assert(sizeof(sCOMMZel_EVENT_LOG) == 28);

struct sCOMMZel_MC_DATA
{
    // The two text buffers take 40 bytes and the seven numbers 28, together 68. With its
    // terminator the version text has room for seven characters, so copies into it must be
    // bounded.
    char m_aszDeviceType[32];
    char m_aszDeviceVersion[8];
    LONG m_nMCSize;
    LONG m_nMCID;
    LONG m_nMCFC;
    LONG m_nPLCID;
    LONG m_nPLCFC;
    LONG m_lBytesRemaining;
    LONG m_lBlockBytesUsed;
};
static_assert(sizeof(sCOMMZel_MC_DATA) == 68);

struct sCOMMZel_PROGRAM_MC_DATA
{
    // A zeroed record has this flag FALSE along with the three block flags, so setting a block
    // flag alone leaves the record marked as not in use.
    BOOL m_bUseThisStructure;
    BOOL m_bProgramBlock;
    BOOL m_bDataBlock;
    BOOL m_bSystemBlock;
};

struct sCOMMZel_ES_DEF
{
    // The range is a start and a count, not a start and an end. A start of 5 with 3 lines covers
    // 5, 6 and 7, and a count of 0 covers nothing.
    LONG m_nStartLineNum;
    LONG m_nLines;
};
