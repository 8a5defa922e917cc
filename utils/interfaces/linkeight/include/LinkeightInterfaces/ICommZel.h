// ICommZel: the connection server's interface, through which every online request of the
// system reaches a controller, with the records and status codes that only this layer adds.
// Header only: clients (the project model, the host process, the proxy) include it without
// linking the connection server.
#pragma once

#include <LinksevenInterfaces/ICommZelL7.h>

#include <com/ConnectionPoint.h>

#include <cstddef>

// Codes the connection server produces itself.
inline constexpr HRESULT eCOMMZel_ERROR_NO_SET_ACCESS_POINT = ZelResult(0xA0088012);
inline constexpr HRESULT eCOMMZel_ERROR_SINGLE_ACCESS_VIOLATION = ZelResult(0xA008806F);
inline constexpr HRESULT eCOMMZel_ERROR_SERIOUS_ERROR_CAUGHT = ZelResult(0xA0088072);
inline constexpr HRESULT eCOMMZel_ERROR_SEMAPHORE_LOCKED = ZelResult(0xA0080023);
inline constexpr HRESULT eCOMMZel_ERROR_SEMAPHORE_NOT_SET = ZelResult(0xA0080024);
// The controller's "block not found": also the answer for an edge table of a block other than 1.
inline constexpr HRESULT eCOMMZel_ERROR_BLOCK_NOT_FOUND = eCOMMZel_ERROR_BLOCK_NOT_FOUND_EXT;

// The rest of the status codes of this layer (eCOMMZel_ERRORS) and of the controller
// (eCOMMZel_ERRORS_EXT) that the lower layers do not declare.
inline constexpr HRESULT eCOMMZel_ERROR_NONE = 0;
inline constexpr HRESULT eCOMMZel_ERROR_NOTCLOSED = ZelResult(0xA0088009);
inline constexpr HRESULT eCOMMZel_ERROR_TRANSMIT_ERROR = ZelResult(0xA008800A);
inline constexpr HRESULT eCOMMZel_ERROR_NO_MODEM_CONNECT = ZelResult(0xA008800B);
inline constexpr HRESULT eCOMMZel_ERROR_NOT_DISCONNECTED = ZelResult(0xA008800C);
inline constexpr HRESULT eCOMMZel_ERROR_VERIFY_CHECKSUM = ZelResult(0xA008800D);
inline constexpr HRESULT eCOMMZel_ERROR_VERIFY_CRC = ZelResult(0xA008800E);
inline constexpr HRESULT eCOMMZel_ERROR_MODULE_TYPE_UNKNOWN = ZelResult(0xA008800F);
inline constexpr HRESULT eCOMMZel_ERROR_MODULE_INVALID_INDEX = ZelResult(0xA0088010);
inline constexpr HRESULT eCOMMZel_ERROR_INCONSISTENT_CTREE_INFO = ZelResult(0xA0088011);
inline constexpr HRESULT eCOMMZel_ERROR_IM_PLACEMENT = ZelResult(0xA0088014);
inline constexpr HRESULT eCOMMZel_ERROR_IM_PLACEMENT_DOWNLOAD = ZelResult(0xA0088015);
inline constexpr HRESULT eCOMMZel_ERROR_NO_OPEN_INCOMING_LINE = ZelResult(0xA0088016);
inline constexpr HRESULT eCOMMZel_ERROR_NO_DEVICE_CONFIG = ZelResult(0xA0088017);
inline constexpr HRESULT eCOMMZel_ERROR_MODEM_CONFIG = ZelResult(0xA0088018);
inline constexpr HRESULT eCOMMZel_ERROR_MODEM_VERIFY = ZelResult(0xA0088019);
inline constexpr HRESULT eCOMMZel_ERROR_MODEM_INVALID_PIN = ZelResult(0xA0088020);
inline constexpr HRESULT eCOMMZel_ERROR_MODEM_BAD_SAVE_SETTING = ZelResult(0xA0088021);
inline constexpr HRESULT eCOMMZel_ERROR_CE_RXOVER = ZelResult(0xA0088023);
inline constexpr HRESULT eCOMMZel_ERROR_CE_OVERRUN = ZelResult(0xA0088024);
inline constexpr HRESULT eCOMMZel_ERROR_CE_RXPARITY = ZelResult(0xA0088025);
inline constexpr HRESULT eCOMMZel_ERROR_CE_FRAME = ZelResult(0xA0088026);
inline constexpr HRESULT eCOMMZel_ERROR_CE_BREAK = ZelResult(0xA0088027);
inline constexpr HRESULT eCOMMZel_ERROR_CE_TXFULL = ZelResult(0xA0088028);
inline constexpr HRESULT eCOMMZel_ERROR_CE_MODE = ZelResult(0xA0088029);
inline constexpr HRESULT eCOMMZel_ERROR_SOFT_ENTRY_FAILED = ZelResult(0xA008802B);
inline constexpr HRESULT eCOMMZel_ERROR_SOFT_ENTRY_NO_MASTERS = ZelResult(0xA008802C);
inline constexpr HRESULT eCOMMZel_ERROR_INVALID_IP_ADDRESS = ZelResult(0xA008802D);
inline constexpr HRESULT eCOMMZel_ERROR_GET_STRING = ZelResult(0xA008802E);
inline constexpr HRESULT eCOMMZel_ERROR_STRING_LANGUAGE = ZelResult(0xA0088034);
inline constexpr HRESULT eCOMMZel_ERROR_LOAD_RESOURCE = ZelResult(0xA0088035);
inline constexpr HRESULT eCOMMZel_ERROR_EEPROM = ZelResult(0xA0088039);
inline constexpr HRESULT eCOMMZel_ERROR_INCORRECT_ADDR = ZelResult(0xA0088040);
inline constexpr HRESULT eCOMMZel_ERROR_NOT_LAS = ZelResult(0xA0088041);
inline constexpr HRESULT eCOMMZel_ERROR_INTERFACE = ZelResult(0xA0088042);
inline constexpr HRESULT eCOMMZel_ERROR_CMND_NOT_ALLOWED = ZelResult(0xA0088043);
inline constexpr HRESULT eCOMMZel_ERROR_ZERO_ADDRESS = ZelResult(0xA0088044);
inline constexpr HRESULT eCOMMZel_ERROR_BAD_CONFIG_DATA = ZelResult(0xA0088045);
inline constexpr HRESULT eCOMMZel_ERROR_ADDR_NOT_FOUND = ZelResult(0xA0088046);
inline constexpr HRESULT eCOMMZel_ERROR_NEW_ADDR_EXIST = ZelResult(0xA0088047);
inline constexpr HRESULT eCOMMZel_ERROR_CANNOT_DELETE_ADDR = ZelResult(0xA0088048);
inline constexpr HRESULT eCOMMZel_ERROR_CANNOT_SET_ADDR = ZelResult(0xA0088049);
inline constexpr HRESULT eCOMMZel_ERROR_CANNOT_STORE_ADDR = ZelResult(0xA0088050);
inline constexpr HRESULT eCOMMZel_ERROR_READ_EX_ID1 = ZelResult(0xA0088051);
inline constexpr HRESULT eCOMMZel_ERROR_ADDR_CONFLICT = ZelResult(0xA0088052);
inline constexpr HRESULT eCOMMZel_ERROR_LENGTH = ZelResult(0xA0088053);
inline constexpr HRESULT eCOMMZel_ERROR_PROTOCOL = ZelResult(0xA0088054);
inline constexpr HRESULT eCOMMZel_ERROR_UNKNOWN_NUMBER = ZelResult(0xA0088055);
inline constexpr HRESULT eCOMMZel_ERROR_NO_DISCONNECTION = ZelResult(0xA0088057);
inline constexpr HRESULT eCOMMZel_ERROR_NO_MORE_CONNECTIONS = ZelResult(0xA0088058);
inline constexpr HRESULT eCOMMZel_ERROR_SET_NET_PARAMS = ZelResult(0xA0088059);
inline constexpr HRESULT eCOMMZel_ERROR_NO_USB_DEVICE_FOUND = ZelResult(0xA008805A);
inline constexpr HRESULT eCOMMZel_ERROR_NO_CREATE_USB_DEVICE = ZelResult(0xA008805B);
inline constexpr HRESULT eCOMMZel_ERROR_LOST_CONNECTION = ZelResult(0xA008805C);
inline constexpr HRESULT eCOMMZel_ERROR_LOST_ALL_CONNECTIONS = ZelResult(0xA008805D);
inline constexpr HRESULT eCOMMZel_ERROR_FAIL_BRIGHT_CONFIG = ZelResult(0xA008805E);
inline constexpr HRESULT eCOMMZel_ERROR_NW_STATUS_RSP = ZelResult(0xA0088060);
inline constexpr HRESULT eCOMMZel_ERROR_PRE_ACCESS_VIOLATION = ZelResult(0xA0088065);
inline constexpr HRESULT eCOMMZel_ERROR_FAIL_BC_CONFIG_UNKNOWN = ZelResult(0xA0088066);
inline constexpr HRESULT eCOMMZel_ERROR_MODEM_BUSY = ZelResult(0xA0088067);
inline constexpr HRESULT eCOMMZel_ERROR_TAPI_NOT_INITIALIZED = ZelResult(0xA0088068);
inline constexpr HRESULT eCOMMZel_ERROR_LOCALE_NOT_SET = ZelResult(0xA0088069);
inline constexpr HRESULT eCOMMZel_ERROR_NO_LANGUAGES_FOUND = ZelResult(0xA008806A);
inline constexpr HRESULT eCOMMZel_ERROR_MODEM_SET_NOT_ALLOWED = ZelResult(0xA008806B);
inline constexpr HRESULT eCOMMZel_ERROR_AP_NOT_PREVIOUSLY_SET = ZelResult(0xA008806C);
inline constexpr HRESULT eCOMMZel_ERROR_MODEM_DISCONNECT_FIRST = ZelResult(0xA008806E);
inline constexpr HRESULT eCOMMZel_ERROR_MULTI_Dv_PC_ACCESS = ZelResult(0xA0088070);
inline constexpr HRESULT eCOMMZel_ERROR_LENGTH_FIELD = ZelResult(0xA008000E);

// One block of GetAllBlocks (64 bytes).
struct sCOMMZel_BLOCK_INFORMATION
{
    LONG m_eBlockLocation;
    LONG m_eBlockType;
    LONG m_eBlockStatus;
    sCOMMZel_SYSTEMTIME m_sModifyTime;
    sCOMMZel_SYSTEMTIME m_sCreateTime;
    LONG m_nBlockNumber;
    LONG m_lBlockLength;
    LONG m_lSection1Length;
    LONG m_lSection2Length;
    LONG m_lSection3Length;
};
static_assert(sizeof(sCOMMZel_BLOCK_INFORMATION) == 64);

enum eCOMMZel_OPERAND_SIZE : LONG
{
    eCOMMZel_OPERAND_SIZE_BIT = 1,
    eCOMMZel_OPERAND_SIZE_BYTE = 2,
    eCOMMZel_OPERAND_SIZE_WORD = 4,
    eCOMMZel_OPERAND_SIZE_DWORD = 8,
};

enum eCOMMZel_MEMORY_AREA_MASK : DWORD
{
    eCOMMZel_I_MEM_ONLY = 1,
    eCOMMZel_Q_MEM_ONLY = 2,
    eCOMMZel_AI_MEM_ONLY = 4,
    eCOMMZel_AQ_MEM_ONLY = 8,
    eCOMMZel_V_MEM_ONLY = 16,
    eCOMMZel_M_MEM_ONLY = 32,
    eCOMMZel_T_MEM_ONLY = 64,
    eCOMMZel_C_MEM_ONLY = 128,
    eCOMMZel_HC_MEM_ONLY = 256,
    eCOMMZel_SM_MEM_ONLY = 512,
    eCOMMZel_SCR_MEM_ONLY = 1024,
    eCOMMZel_SD_MEM_ONLY = 2048,
    eCOMMZel_AC_MEM_ONLY = 4096,
    eCOMMZel_L_MEM_ONLY = 8192,
    eCOMMZel_INDIRECT_MOD = 16384,
    eCOMMZel_ADDRESSOF_MOD = 32768,
    eCOMMZel_LITERAL_ONLY = 65536,
    eCOMMZel_SBR_MEM_ONLY = 131072,
    eCOMMZel_INT_MEM_ONLY = 262144,
    eCOMMZel_OB_MEM_ONLY = 524288,
};

// The compact address record of the editors and tables (16 bytes).
struct sCOMMZel_ADDRESS_STRUCT
{
    LONG mode;
    LONG size;
    DWORD memoryArea;
    DWORD offset;
};
static_assert(sizeof(sCOMMZel_ADDRESS_STRUCT) == 16);

// The forced state of the controller's I/O points (1024 bytes): one entry per point
// n = byte number * 8 + bit number.
struct sCOMMZel_FORCE_LOCATIONS
{
    LONG bForceLocation[128];
    LONG bForceValue[128];
};
static_assert(sizeof(sCOMMZel_FORCE_LOCATIONS) == 1024);

// The run-mode-edit state of the controller (12 bytes).
struct sCOMMZel_RME_INFORMATION
{
    LONG bFeatureDisabled;
    WORD wCompileState;
    WORD wErrorState;
    WORD wCompileProgress;
    WORD wStopRunCount;
};
static_assert(sizeof(sCOMMZel_RME_INFORMATION) == 12);

// The controller's operating mode and error words (20 bytes).
struct sCOMMZel_DEVICE_ERROR_INFORMATION
{
    int nOperatingMode;
    int nFatalError;
    int nNonFatalError;
    int nNonFatalCounts;
    int nAddressOfError;
};
static_assert(sizeof(sCOMMZel_DEVICE_ERROR_INFORMATION) == 20);

// The controller generation that a device type text names; the values between are the
// generations of the station table.
// The TCP/IP part of a station's life-list entry (72 bytes).
using sCOMMZel_ETHERNET_LIFE_LIST = sCOMMZel_ETHERNET_INFO;
static_assert(sizeof(sCOMMZel_ETHERNET_LIFE_LIST) == 72);

enum eCOMMZel_BASE_PLC_TYPES : LONG
{
    eCOMMZel_BASE_PLC_TYPE_UNKNOWN = 11,
    eCOMMZel_BASE_PLC_TYPE_NOT_PRESENT = 12,
    eCOMMZel_BASE_PLC_TYPE_TDQ1 = 13,
};

// One station's identity as the station list shows it (136 bytes).
struct sCOMMZel_DEVICE_LIFE_LIST
{
    char m_aszDeviceType[32];
    char m_aszVersion[8];
    LONG m_nDeviceAddr;
    LONG m_nDeviceBaudRate;
    LONG m_eStationType;
    LONG m_eBasePLCType;
    sCOMMZel_ETHERNET_INFO m_sEthernetInfo;
    LONG m_eLifeListType;
    HRESULT m_hrResult;
};
static_assert(sizeof(sCOMMZel_DEVICE_LIFE_LIST) == 136);
static_assert(offsetof(sCOMMZel_DEVICE_LIFE_LIST, m_sEthernetInfo) == 56);

// The controller's scan times in milliseconds (6 bytes).
struct sCOMMZel_PLC_SCAN_TIMES
{
    WORD wLast;
    WORD wMin;
    WORD wMax;
};
static_assert(sizeof(sCOMMZel_PLC_SCAN_TIMES) == 6);

// The built-in fieldbus port of the controller that has one (28 bytes).
struct sCOMMZel_L3_INFO
{
    int nProtocolStatus;
    int nMasterAddress;
    int nOutputAddress;
    int nOutputBytes;
    int nInputBytes;
    int nPort0Address;
    int nPort1Address;
};
static_assert(sizeof(sCOMMZel_L3_INFO) == 28);

// What sits in a slot of the controller's rack.
enum eCOMMZel_MODULE_TYPES : LONG
{
    eCOMMZel_MODULE_IS_CPU = 0,
    eCOMMZel_MODULE_IS_DISCRETE = 1,
    eCOMMZel_MODULE_IS_ANALOG = 2,
    eCOMMZel_MODULE_IS_INTELLIGENT_DISCRETE = 3,
    eCOMMZel_MODULE_IS_INTELLIGENT_ANALOG = 4,
    eCOMMZel_MODULE_IS_ABSENT = 5,
    eCOMMZel_MODULE_IS_ASI_CPQ9_DISCRETE = 6,
    eCOMMZel_MODULE_IS_ASI_CPQ9_ANALOG = 7,
};

enum eCOMMZel_MODULE_FORMATS : LONG
{
    eCOMMZel_CPU_IS_BIG_BRICK = 0,
    eCOMMZel_CPU_IS_SMALL_BRICK = 1,
    eCOMMZel_MODULE_IS_BIG_BRICK = 2,
    eCOMMZel_MODULE_IS_SMALL_BRICK = 3,
};

// What the controller reports about itself (96 bytes).
struct sCOMMZel_DEVICE_INFORMATION
{
    int nOperatingMode;
    char aszDeviceType[32];
    char aszDeviceFirmware[6];
    char aszDeviceASIC[6];
    int nFatalError;
    int nNonFatalError;
    int nNonFatalCounts;
    int nAddressOfError;
    int nLastFatalError;
    int nTotalFatalError;
    int nLastScanRate;
    int nMinScanRate;
    int nMaxScanRate;
    int nIOStatus;
    int nBuildNumber;
    LONG bIMsAreNotAdjacent;
};
static_assert(sizeof(sCOMMZel_DEVICE_INFORMATION) == 96);
static_assert(offsetof(sCOMMZel_DEVICE_INFORMATION, nFatalError) == 48);

// One slot of the rack, the controller first (72 bytes).
struct sCOMMZel_DEVICE_MODULE_INFORMATION
{
    LONG eModuleType;
    LONG eModuleFormat;
    int nModulePosition;
    int nModuleOffset;
    char aszIntelligentModuleType[32];
    int nInputPoints;
    int nOutputPoints;
    int nInputStart;
    int nOutputStart;
    int nModuleStatus;
    int nIntelligentModuleErrorStatus;
};
static_assert(sizeof(sCOMMZel_DEVICE_MODULE_INFORMATION) == 72);

// The part every intelligent module reports alike (44 bytes).
struct sCOMMZel_INTELLIGENT_MODULE_HEADER
{
    char aszModuleType[32];
    char aszModuleFirmware[8];
    int nErrorStatus;
};
static_assert(sizeof(sCOMMZel_INTELLIGENT_MODULE_HEADER) == 44);

struct sCOMMZel_DP_MODULE_INFO
{
    sCOMMZel_INTELLIGENT_MODULE_HEADER header;
    int nSlaveAddress;
    int nProtocolStatus;
    int nMasterAddress;
    int nOutputAddress;
    int nOutputBytes;
    int nInputBytes;
};
static_assert(sizeof(sCOMMZel_DP_MODULE_INFO) == 68);

struct sCOMMZel_MOTION_MODULE_INFO
{
    sCOMMZel_INTELLIGENT_MODULE_HEADER header;
    int nInputStatus;
    int nModuleStatus;
    int nCurrentProfile;
    int nCurrentStep;
    int nCurrentPosition;
    int nCurrentSpeed;
    int nCommandResult;
    int nInputBytes;
    int nCommandByte;
    int nConfigPointer;
    int nOperatingMode;
};
static_assert(sizeof(sCOMMZel_MOTION_MODULE_INFO) == 88);

struct sCOMMZel_MODEM_MODULE_INFO
{
    sCOMMZel_INTELLIGENT_MODULE_HEADER header;
    int nModemStatus;
    int nCountryCode;
    int nBaudRate;
    int nCommandResult;
    int nPhoneNumber;
    int nPageMessage;
    int nNoiseLevel;
    int nCarrierLossCount;
    int nXmissionRatio;
    int nReceiveRatio;
    int nInputBytes;
    int nCommandByte;
    int nConfigPointer;
};
static_assert(sizeof(sCOMMZel_MODEM_MODULE_INFO) == 96);

struct sCOMMZel_ETHERNET_MODULE_INFO
{
    sCOMMZel_INTELLIGENT_MODULE_HEADER header;
    int nModuleStatus;
    int nCDBProjectVersion;
    int nModuleHWVersion;
    int nCommandByte;
    int nConfigPointer;
    int nCmdStatusChannel[8];
    int nCmdRequest;
    int nCmdEmail;
    int nCmdFTPClient;
    int nCmdFTPServer;
    int nCmdHTTPServer;
    int nChannelType[8];
    int nRemoteModuleIPAddr[8];
    int nLocalTSAP[8];
    int nRemoteTSAP[8];
    int bKeepAlive[8];
    BYTE byMACAddr[8];
    int nLocalModuleIPAddr;
    int nGatewayAddr;
    int nNetmask;
};
static_assert(sizeof(sCOMMZel_ETHERNET_MODULE_INFO) == 296);
static_assert(offsetof(sCOMMZel_ETHERNET_MODULE_INFO, byMACAddr) == 276);

// The controller, a block's time stamps and the memory cartridge, for the upload/download
// run (140 bytes).
struct sCOMMZel_UDM_INFORMATION
{
    char aszDeviceType[32];
    char aszDeviceFirmware[8];
    int nOperatingMode;
    sCOMMZel_SYSTEMTIME sCreateTime;
    sCOMMZel_SYSTEMTIME sModifyTime;
    int nMCSize;
    int nMCAvailableSize;
    char aszMCDeviceType[32];
    char aszMCDeviceFirmware[8];
    int nMCVersion;
    int nMCFormatCode;
    int nPLCVersion;
    int nPLCFormatCode;
};
static_assert(sizeof(sCOMMZel_UDM_INFORMATION) == 140);
static_assert(offsetof(sCOMMZel_UDM_INFORMATION, nMCSize) == 76);

// The pointer form of an address is always this long; a shorter record is refused.
inline constexpr int kCommAnyPointerSize = 10;

inline constexpr CLSID CLSID_CommZel = ZelGuidLiteral("{CF6B99B3-CB57-4A1A-91F1-753BA9C8FA26}");
inline constexpr const char* COMMZEL_PROGID = "CommZel.CommZel.10";
inline constexpr const char* COMMZEL_PROGID_INDEPENDENT = "CommZel.CommZel";

// Every method returns a status code; destinations are passed by value. Buffers and arrays
// handed out are task memory that the caller frees.
struct ICommZel : IUnknown
{
    static constexpr IID iid = ZelGuidLiteral("{5D2A7C10-3B84-4E6F-9A21-C7E0B4D19F38}");

    // Blocks.
    virtual HRESULT BlockExists(sCOMMZel_NETWORK_INFO sDestInfo, LONG eBlockType, LONG nBlockNumber, LONG eBlockStatus,
                                LONG* pbExists) = 0;
    virtual HRESULT UploadBlock(sCOMMZel_NETWORK_INFO sDestInfo, LONG eBlockType, LONG nBlockNumber, LONG eBlockStatus,
                                BYTE** ppbyBlockBuffer, int* pnBytesReturned) = 0;
    virtual HRESULT DownloadBlock(sCOMMZel_NETWORK_INFO sDestInfo, LONG eBlockType, LONG nBlockNumber,
                                  BYTE* pbyBlockBuffer, int nBytes) = 0;
    virtual HRESULT DeleteBlock(sCOMMZel_NETWORK_INFO sDestInfo, LONG eBlockType, LONG nBlockNumber,
                                LONG eBlockStatus) = 0;
    virtual HRESULT GetBlockTimeStamps(sCOMMZel_NETWORK_INFO sDestInfo, LONG eBlockType, LONG nBlockNumber,
                                       LONG eBlockStatus, sCOMMZel_SYSTEMTIME* psCreateTime,
                                       sCOMMZel_SYSTEMTIME* psModifyTime) = 0;
    virtual HRESULT Directory1(sCOMMZel_NETWORK_INFO sDestInfo, int* pnNumofOBs, int* pnNumofDBs, int* pnNumofSDBs) = 0;
    virtual HRESULT Directory2(sCOMMZel_NETWORK_INFO sDestInfo, LONG eBlockType, sCOMMZel_DIR2_DATA** paData,
                               int* pnNumberOfBlocks) = 0;
    virtual HRESULT Directory3(sCOMMZel_NETWORK_INFO sDestInfo, LONG eBlockType, LONG nBlockNumber, LONG eBlockStatus,
                               sCOMMZel_DIR3_DATA* psData) = 0;
    virtual HRESULT GetAllBlocks(sCOMMZel_NETWORK_INFO sDestInfo, sCOMMZel_BLOCK_INFORMATION** ppsaBlockInfo,
                                 int* pnNumBlockElements) = 0;
    virtual HRESULT StatusOn(sCOMMZel_NETWORK_INFO sDestInfo) = 0;
    virtual HRESULT StatusOff(sCOMMZel_NETWORK_INFO sDestInfo) = 0;
    virtual HRESULT GetEdgeTable(sCOMMZel_NETWORK_INFO sDestInfo, LONG nBlockNumber, BYTE** ppbyEdgeTable,
                                 int* pnBytesReturned) = 0;
    // Program status. The status threads define and gather on the port that StatusOn holds;
    // DefineExecutionStatus and GatherExecutionStatus take the port themselves and first ask
    // whether the controller supports them (eCOMMZel_ERROR_OPERATION_NOT_SUPPORTED if not).
    // All four check the destination's semaphore. The gathered bytes are task memory.
    virtual HRESULT ThreadDefineExeStatus(sCOMMZel_NETWORK_INFO sDestInfo, sCOMMZel_ES_DEF* asStatusDefs,
                                          int nEntries) = 0;
    virtual HRESULT ThreadGatherExeStatus(sCOMMZel_NETWORK_INFO sDestInfo, BYTE** ppbyData, int* pnBytesReturned) = 0;
    virtual HRESULT DefineExecutionStatus(sCOMMZel_NETWORK_INFO sDestInfo, sCOMMZel_ES_DEF* asStatusDefs,
                                          int nEntries) = 0;
    virtual HRESULT GatherExecutionStatus(sCOMMZel_NETWORK_INFO sDestInfo, BYTE** ppbyData, int* pnBytesReturned) = 0;
    // Loads the program block and then the edge table that goes with it (program edit in RUN).
    virtual HRESULT SetEdgeTable(sCOMMZel_NETWORK_INFO sDestInfo, LONG nBlockNumber, BYTE* pbyBlockBuffer,
                                 int nBlockLen, BYTE* pbyEdgeTable, int nEdgeLen) = 0;

    // Controller state.
    virtual HRESULT GetClockData(sCOMMZel_NETWORK_INFO sDestInfo, sCOMMZel_SYSTEMTIME* psTimeDate) = 0;
    virtual HRESULT SetClockData(sCOMMZel_NETWORK_INFO sDestInfo, sCOMMZel_SYSTEMTIME* psTimeDate) = 0;
    virtual HRESULT GetAccessPointData(sCOMMZel_AP_DATA* psData) = 0;
    virtual HRESULT SetAccessPoint(sCOMMZel_AP_DATA* psData) = 0;
    virtual HRESULT SetAccessPointByName(const WCHAR* pszAccessPointName) = 0;
    // szPassword: up to 8 characters and the terminating zero.
    virtual HRESULT Authorize(sCOMMZel_NETWORK_INFO sDestInfo, const char* szPassword) = 0;
    virtual HRESULT ReleaseAuthorization(sCOMMZel_NETWORK_INFO sDestInfo) = 0;
    virtual HRESULT IsAuthorized(sCOMMZel_NETWORK_INFO sDestInfo, LONG* pbIsAuthorized) = 0;
    virtual HRESULT GetOpMode(sCOMMZel_NETWORK_INFO sDestInfo, LONG* peOpMode) = 0;
    virtual HRESULT SetOpMode(sCOMMZel_NETWORK_INFO sDestInfo, LONG eOpMode) = 0;
    virtual HRESULT GetMCSize(sCOMMZel_NETWORK_INFO sDestInfo, sCOMMZel_MC_DATA* psData) = 0;
    // Copies the controller's blocks to its memory cartridge (those that sMCData names when
    // its m_bUseThisStructure is set). Checks the semaphore and the controller's features.
    virtual HRESULT ProgramMC(sCOMMZel_NETWORK_INFO sDestInfo, sCOMMZel_PROGRAM_MC_DATA sMCData) = 0;
    // The controller's daylight-saving rule and its clock.
    virtual HRESULT GetDSTStatus(sCOMMZel_NETWORK_INFO sDestInfo, sCOMMZel_DST_STATUS* psDSTStatus) = 0;
    virtual HRESULT SetDSTStatus(sCOMMZel_NETWORK_INFO sDestInfo, sCOMMZel_DST_STATUS* psDSTStatus) = 0;
    // Runs nCount scans (1 to 65535) of a controller in STOP.
    virtual HRESULT ExecuteScans(sCOMMZel_NETWORK_INFO sDestInfo, LONG nCount) = 0;
    virtual HRESULT ResetScanTimes(sCOMMZel_NETWORK_INFO sDestInfo) = 0;
    // The controller port the link arrives on and the number of its ports.
    virtual HRESULT GetPortInfo(sCOMMZel_NETWORK_INFO sDestInfo, int* pnCurPortNum, int* pnPortsAvailable) = 0;
    // Whether the access point's device can run the bus at this rate (an eCOMMZel_BAUDRATES).
    virtual HRESULT ValidateBaudRate(LONG eBaud, LONG* pbIsValid) = 0;

    // Variables and forces. The memory types of the items are mapped in place first (CHAR
    // to BYTE, INT to WORD, DINT and REAL to DWORD).
    virtual HRESULT DataRead(sCOMMZel_NETWORK_INFO sDestInfo, sCOMMZel_MEM_STRUCT* pasMemory, int nElements) = 0;
    virtual HRESULT DataWrite(sCOMMZel_NETWORK_INFO sDestInfo, sCOMMZel_MEM_STRUCT* asMemory, int nElements) = 0;
    virtual HRESULT DebugWrite(sCOMMZel_NETWORK_INFO sDestInfo, sCOMMZel_MEM_STRUCT* asMemory, int nElements) = 0;
    // As many items as one request carries: *pnElementsReturned of them are read (their
    // data and codes set), *pnBytesReturned the bytes they brought.
    virtual HRESULT SingleTransmitRead(sCOMMZel_NETWORK_INFO sDestInfo, sCOMMZel_MEM_STRUCT* asMemory, int nElements,
                                       int* pnElementsReturned, int* pnBytesReturned) = 0;
    virtual HRESULT Force(sCOMMZel_NETWORK_INFO sDestInfo, sCOMMZel_MEM_STRUCT* asMemory, int nElements) = 0;
    virtual HRESULT UnForce(sCOMMZel_NETWORK_INFO sDestInfo, sCOMMZel_MEM_STRUCT* asMemory, int nElements) = 0;
    virtual HRESULT UnForceAll(sCOMMZel_NETWORK_INFO sDestInfo) = 0;
    virtual HRESULT FreezeOutputTable(sCOMMZel_NETWORK_INFO sDestInfo) = 0;

    // Server objects and pointer records.
    virtual HRESULT GetServerObject(REFIID rServerIID, void** pIServerObject) = 0;
    virtual HRESULT BuildAnyPointer(sCOMMZel_MEM_STRUCT* psMemArea, BYTE** ppbyData, int* pnDataSize) = 0;
    virtual HRESULT DecodeAnyPointer(BYTE* pbyData, int nSize, sCOMMZel_MEM_STRUCT* psMemArea) = 0;
    virtual HRESULT BuildAnyPointerFromAddrStruct(sCOMMZel_ADDRESS_STRUCT* psAddrStruct, int nElements, BYTE** ppbyData,
                                                  int* pnDataSize) = 0;
    virtual HRESULT DecodeAnyPointerFromAddrStruct(BYTE* pbyData, int nSize, sCOMMZel_ADDRESS_STRUCT* psAddrStruct) = 0;

    // Connections and clients.
    virtual HRESULT CloseAllDevices(LONG lProcessID) = 0;
    virtual HRESULT ConnectAddress(sCOMMZel_NETWORK_INFO sDestInfo) = 0;
    virtual HRESULT DisconnectAddress(sCOMMZel_NETWORK_INFO sDestInfo) = 0;
    virtual HRESULT SendPoll(sCOMMZel_NETWORK_INFO sDestInfo) = 0;
    virtual HRESULT GetAllConnections(sCOMMZel_CONNECTION_INFO** paList, int* pnNumConnections) = 0;
    // Keep other client processes off the controller while this one changes it.
    virtual HRESULT LockSemaphore(LONG lProcessID) = 0;
    virtual HRESULT UnlockSemaphore(LONG lProcessID) = 0;
    virtual HRESULT GetAbortHandle(LONG lProcessID, LONG_PTR* plAbortHandle) = 0;
    virtual HRESULT AddProcessID(LONG lProcessID) = 0;
    // Drops the process from the client list and frees every semaphore entry it held.
    virtual HRESULT DelProcessID(LONG lProcessID) = 0;
    // The thread of the host apartment, to which the process watcher posts
    // ID_HOST_DEL_PROCESS for a client process that has ended.
    virtual HRESULT SetHostThreadID(LONG lHostHandle) = 0;
    // While no request arrives for lTimeout ms the server keeps itself alive; when the time
    // runs out lProcessID is dropped from the client list. 0 ends the countdown for good.
    virtual HRESULT DeBounce(LONG lTimeout, LONG lProcessID) = 0;
    // Opens the interface-setting program for this access point, then takes the settings up
    // again. HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) when no such program is installed.
    virtual HRESULT RunDvPCInterface(LONG lLocaleID) = 0;

    // Controller information, output table, forces and clearing.
    // eBlockType 0 clears every block, 8 the program block, 10 the data block, 11 rebuilds
    // the system block from the controller's default one and clears the output table.
    virtual HRESULT ClearBlock(sCOMMZel_NETWORK_INFO sDestInfo, LONG eBlockType, LONG nBlockNumber) = 0;
    virtual HRESULT GatherForceInfo(sCOMMZel_NETWORK_INFO sDestInfo, sCOMMZel_FORCE_LOCATIONS** ppInputForceInfo,
                                    int* nNumInElements, sCOMMZel_FORCE_LOCATIONS** ppOutputForceInfo,
                                    int* nNumOutElements, sCOMMZel_MEM_STRUCT** ppMemoryForceInfo,
                                    int* nNumMemoryElements) = 0;
    virtual HRESULT ReadOutputTable(sCOMMZel_NETWORK_INFO sDestInfo, BYTE** paOutputTable, int* pnElements,
                                    BYTE* pbyFreezeFlag, int* pnTableSize) = 0;
    virtual HRESULT WriteOutputTable(sCOMMZel_NETWORK_INFO sDestInfo, BYTE* pbyOutputTable, int nSize) = 0;
    virtual HRESULT PowerUpReset(sCOMMZel_NETWORK_INFO sDestInfo) = 0;
    virtual HRESULT GetRMEInformation(sCOMMZel_NETWORK_INFO sDestInfo, sCOMMZel_RME_INFORMATION* psData) = 0;
    // The controller's type text ("<type> REL <release>") and release, task memory.
    virtual HRESULT GetActualDevice(sCOMMZel_NETWORK_INFO sDestInfo, WCHAR** ppszDeviceType,
                                    WCHAR** ppszDeviceVersion) = 0;
    virtual HRESULT GetDeviceErrorInfo(sCOMMZel_NETWORK_INFO sDestInfo, sCOMMZel_DEVICE_ERROR_INFORMATION* psData) = 0;
    // eCOMMZel_ERROR_IM_PLACEMENT when an intelligent module follows a plain one.
    virtual HRESULT AreIMsAdjacent(sCOMMZel_NETWORK_INFO sDestInfo) = 0;

    // Station identities: the cached list, or (bNewDeviceList) a new search of the access
    // point whose stations are identified one by one. Sorted by address; task memory.
    virtual HRESULT GetDeviceIdentities(LONG bAutoBaud, LONG bNewDeviceList, sCOMMZel_DEVICE_LIFE_LIST** paData,
                                        int* pnNumberOfDevices) = 0;
    virtual HRESULT ClearDeviceIdentitiesCache() = 0;

    // Controller information.
    virtual HRESULT GetScanTimes(sCOMMZel_NETWORK_INFO sDestInfo, sCOMMZel_PLC_SCAN_TIMES* psData) = 0;
    // *ppsData: a new record in task memory.
    virtual HRESULT GetL3Info(sCOMMZel_NETWORK_INFO sDestInfo, sCOMMZel_L3_INFO** ppsData) = 0;
    virtual HRESULT GetEventLog(sCOMMZel_NETWORK_INFO sDestInfo, sCOMMZel_EVENT_LOG** ppEventLog, int* pnNumLogs) = 0;

    // The controller and its rack: a new device record and a new array of
    // *nNumModElements (8) slot records, the controller first; task memory.
    virtual HRESULT GetDeviceInformation(sCOMMZel_NETWORK_INFO sDestInfo, sCOMMZel_DEVICE_INFORMATION** ppDeviceInfo,
                                         sCOMMZel_DEVICE_MODULE_INFORMATION** paDeviceModInfo,
                                         int* nNumModElements) = 0;
    // An intelligent module's own status, by the SM block offset of its slot record; a new
    // record in task memory.
    virtual HRESULT GetDPModuleInfo(sCOMMZel_NETWORK_INFO sDestInfo, int nModuleOffset,
                                    sCOMMZel_DP_MODULE_INFO** ppsData) = 0;
    virtual HRESULT GetMotionModuleInfo(sCOMMZel_NETWORK_INFO sDestInfo, int nModuleOffset,
                                        sCOMMZel_MOTION_MODULE_INFO** ppsData) = 0;
    virtual HRESULT GetModemModuleInfo(sCOMMZel_NETWORK_INFO sDestInfo, int nModuleOffset,
                                       sCOMMZel_MODEM_MODULE_INFO** ppsData) = 0;
    virtual HRESULT GetUnknownIntModule(sCOMMZel_NETWORK_INFO sDestInfo, int nModuleOffset,
                                        sCOMMZel_INTELLIGENT_MODULE_HEADER** ppsData) = 0;
    // *ppsData is handed out before the first request and stays the caller's on failure.
    virtual HRESULT GetEthernetModuleInfo(sCOMMZel_NETWORK_INFO sDestInfo, int nModuleOffset,
                                          sCOMMZel_ETHERNET_MODULE_INFO** ppsData) = 0;

    // The IP address browser: the user picks a station on the TCP/IP network. *psDestInfo is
    // zeroed first and, when the user confirms an address, set to that station (network type
    // TCP/IP, its address and TSAPs). While a browser is open in this process a second call
    // returns S_OK at once and leaves *psDestInfo as it is.
    virtual HRESULT ShowIPAddressBrowser(sCOMMZel_NETWORK_INFO* psDestInfo, LONG lLocaleID, LONG lHelpContext,
                                         LONG bShowSAPs) = 0;
    // Transfer progress also goes to the advised threads (CommZelWindows.h), and while anything
    // is advised the server hears the protocol server's station events: each Advise adds the
    // value (a window handle or a thread id; 0 is E_INVALIDARG) once more, each Unadvise
    // removes one registration of it (0 is E_FAIL; a value not advised is S_OK).
    virtual HRESULT Advise(LONG_PTR hWindowToAdvise) = 0;
    virtual HRESULT Unadvise(LONG_PTR hWindowToUnadvise) = 0;

    // Error texts. The text of a status code in the language of lLocaleID (1033 English,
    // 1031 German, 1034 Spanish, 1036 French, 1040 Italian, 2052 Chinese), else in the
    // default language, else "Translation Required!"; task memory.
    virtual HRESULT GetErrorString(LONG lLocaleID, HRESULT hrErrCode, WCHAR** ppszError) = 0;
    // eCOMMZel_ERROR_NO_LANGUAGES_FOUND without any language, eCOMMZel_ERROR_LOCALE_NOT_SET
    // when this locale has none.
    virtual HRESULT SetDefaultLocale(LONG lLocaleID) = 0;
};
ZEL_DECLARE_IID(ICommZel);

// The services of the upload/download run.
struct ICommZelUDM : IUnknown
{
    static constexpr IID iid = ZelGuidLiteral("{8E3F5A21-6C47-4B9D-A0E2-51D7C3F84B16}");

    // Whether the force tables are worth reading: *pbReadForceFromPLC, and *pbIsFirstGen
    // for the layout of the tables (left as the caller set it without a feature record).
    virtual HRESULT MustReadForceInfo(sCOMMZel_NETWORK_INFO sDestInfo, LONG* pbReadForceFromPLC,
                                      LONG* pbIsFirstGen) = 0;
    virtual HRESULT GetUDMInformation(sCOMMZel_NETWORK_INFO sDestInfo, LONG eBlockType, LONG nBlockNumber,
                                      sCOMMZel_UDM_INFORMATION* pUDMInfo) = 0;
    virtual HRESULT GetAllBlocks(sCOMMZel_NETWORK_INFO sDestInfo, sCOMMZel_BLOCK_INFORMATION** ppsaBlockInfo,
                                 int* pnNumBlockElements) = 0;
};
ZEL_DECLARE_IID(ICommZelUDM);

// One slave's codes in the master's configuration (2 bytes).
struct sASI_PROFILE
{
    BYTE byProfile; // ID code in the high, IO code in the low nibble
    BYTE byExt;     // extended ID code 2 in the low nibble
};

// The extended total configuration of an AS-Interface master (144 bytes): the whole
// answer of its command 57.
struct sASI_EXT_TOTAL_CONFIG
{
    BYTE byCommand;
    BYTE byStatus;
    BYTE aszLAS[8]; // the list of active slaves, one bit per slave, most significant first
    sASI_PROFILE asProfiles[64];
    BYTE aszNotUsed[6];
};
static_assert(sizeof(sASI_EXT_TOTAL_CONFIG) == 144);
static_assert(offsetof(sASI_EXT_TOTAL_CONFIG, asProfiles) == 10);

// Commands to an AS-Interface master module in a controller's expansion rack, reached
// through the controller's process image at four byte offsets: the status byte (I), the
// control byte (Q), the eight answer words (AI) and the command words (AQ). Each step is an
// ordinary request of the connection server; a controller in RUN is put in STOP.
struct ICommZelAsi : IUnknown
{
    static constexpr IID iid = ZelGuidLiteral("{7C3E91A4-2F6B-4D85-B0C9-5E1A84D3F672}");

    // The version text, task memory.
    virtual HRESULT GetASiMasterVersion(sCOMMZel_NETWORK_INFO sDestInfo, int nStatusOffset, int nControlOffset,
                                        int nInputOffset, int nOutputOffset, WCHAR** ppstrVersion) = 0;
    // Both addresses 0 are refused (E_INVALIDARG).
    virtual HRESULT ChangeASiSlaveAddress(sCOMMZel_NETWORK_INFO sDestInfo, int nStatusOffset, int nControlOffset,
                                          int nInputOffset, int nOutputOffset, BYTE byOldAddr, BYTE byNewAddr) = 0;
    // A new record in task memory, the caller's also when the exchange fails.
    virtual HRESULT GetASiExtTotalConfiguration(sCOMMZel_NETWORK_INFO sDestInfo, int nStatusOffset, int nControlOffset,
                                                int nInputOffset, int nOutputOffset,
                                                sASI_EXT_TOTAL_CONFIG** sTotalConfig) = 0;
};
ZEL_DECLARE_IID(ICommZelAsi);

// One method for the host process: the event the server signals when no client process is
// left, upon which the host ends the apartment of this access point.
struct ICommZelHostEvent : IUnknown
{
    static constexpr IID iid = ZelGuidLiteral("{294B2E37-6BEE-487D-967B-DC32F2D3CB1E}");

    virtual HRESULT SetQuitEvent(LONG_PTR hQuitEvent) = 0;
    // The server's own name for the same method.
    HRESULT SetIdleEvent(LONG_PTR hIdleEvent) { return SetQuitEvent(hIdleEvent); }
};
ZEL_DECLARE_IID(ICommZelHostEvent);
using ICommZelHostLink = ICommZelHostEvent;

// Commands posted to the host apartment's thread (WM_COMMAND, lParam a process id).
inline constexpr UINT ID_HOST_ADD_PROCESS = 0x831F;
inline constexpr UINT ID_HOST_DEL_PROCESS = 0x8320;

// Modem connections of the access point: the settings sheet, the connection dialog, the
// connection state and the programming of a remote modem or intelligent cable. The methods
// that show a dialog return 0 at once while another modem dialog of the process is open.
struct ICommZelModem : IUnknown
{
    static constexpr IID iid = ZelGuidLiteral("{3A6E0C52-98D1-4F27-B5A4-0E71C2D8F913}");

    virtual HRESULT Configure(LONG lLocaleID) = 0;
    virtual HRESULT Connect(LONG lLocaleID, LONG lhMainWnd) = 0;
    virtual HRESULT Disconnect(LONG lLocaleID, LONG lhMainWnd) = 0;
    virtual HRESULT IsConfigured(LONG* pbIsConfigured) = 0;
    virtual HRESULT IsConnected(LONG* pbIsConnected) = 0;
    virtual HRESULT ProgramRemote(LONG bBrightcord, LONG b10bit, int nPINLength, BYTE* pbyPINBuffer, int nConfigLength,
                                  BYTE* pbyConfigBuffer, int nSuffixLength, BYTE* pbySuffixBuffer, LONG lProcessID) = 0;
};
ZEL_DECLARE_IID(ICommZelModem);

// Connecting and disconnecting a stored modem connection by its name, without dialogs.
struct ICommZelSilentModem : IUnknown
{
    static constexpr IID iid = ZelGuidLiteral("{B14F7D26-53C8-4E0A-9D37-6A2E8F15C4B0}");

    // The name of the connection that is up, task memory; eCOMMZel_ERROR_NOT_CONNECTED when none.
    virtual HRESULT GetCurrConnectionName(WCHAR** ppszConnectionName) = 0;
    virtual HRESULT ConnectByName(LONG lLocaleID, const WCHAR* pszConnectionName) = 0;
    virtual HRESULT DisconnectByName(LONG lLocaleID, const WCHAR* pszConnectionName) = 0;
};
ZEL_DECLARE_IID(ICommZelSilentModem);
