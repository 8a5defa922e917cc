// ICommZel: the connection server's interface, through which every online request of the
// system reaches a controller, with the records and status codes that only this layer adds.
// Header only: clients (the project model, the host process, the proxy) include it without
// linking the connection server.
#pragma once

#include <CommZel/ICommZelL7.h>

#include <com/ConnectionPoint.h>

// Codes the connection server produces itself.
inline constexpr HRESULT eCOMMZel_ERROR_NO_SET_ACCESS_POINT = ZelResult(0xA0088012);
inline constexpr HRESULT eCOMMZel_ERROR_SINGLE_ACCESS_VIOLATION = ZelResult(0xA008806F);
inline constexpr HRESULT eCOMMZel_ERROR_SERIOUS_ERROR_CAUGHT = ZelResult(0xA0088072);
inline constexpr HRESULT eCOMMZel_ERROR_SEMAPHORE_LOCKED = ZelResult(0xA0080023);
inline constexpr HRESULT eCOMMZel_ERROR_SEMAPHORE_NOT_SET = ZelResult(0xA0080024);
// The controller's "block not found": also the answer for an edge table of a block other than 1.
inline constexpr HRESULT eCOMMZel_ERROR_BLOCK_NOT_FOUND = eCOMMZel_ERROR_BLOCK_NOT_FOUND_EXT;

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
    virtual HRESULT BlockExists(sCOMMZel_NETWORK_INFO sDestInfo, LONG eBlockType, LONG nBlockNumber,
                                LONG eBlockStatus, LONG* pbExists) = 0;
    virtual HRESULT UploadBlock(sCOMMZel_NETWORK_INFO sDestInfo, LONG eBlockType, LONG nBlockNumber,
                                LONG eBlockStatus, BYTE** ppbyBlockBuffer, int* pnBytesReturned) = 0;
    virtual HRESULT DownloadBlock(sCOMMZel_NETWORK_INFO sDestInfo, LONG eBlockType, LONG nBlockNumber,
                                  BYTE* pbyBlockBuffer, int nBytes) = 0;
    virtual HRESULT DeleteBlock(sCOMMZel_NETWORK_INFO sDestInfo, LONG eBlockType, LONG nBlockNumber,
                                LONG eBlockStatus) = 0;
    virtual HRESULT GetBlockTimeStamps(sCOMMZel_NETWORK_INFO sDestInfo, LONG eBlockType, LONG nBlockNumber,
                                       LONG eBlockStatus, sCOMMZel_SYSTEMTIME* psCreateTime,
                                       sCOMMZel_SYSTEMTIME* psModifyTime) = 0;
    virtual HRESULT Directory1(sCOMMZel_NETWORK_INFO sDestInfo, int* pnNumofOBs, int* pnNumofDBs,
                               int* pnNumofSDBs) = 0;
    virtual HRESULT Directory2(sCOMMZel_NETWORK_INFO sDestInfo, LONG eBlockType, sCOMMZel_DIR2_DATA** paData,
                               int* pnNumberOfBlocks) = 0;
    virtual HRESULT Directory3(sCOMMZel_NETWORK_INFO sDestInfo, LONG eBlockType, LONG nBlockNumber,
                               LONG eBlockStatus, sCOMMZel_DIR3_DATA* psData) = 0;
    virtual HRESULT GetAllBlocks(sCOMMZel_NETWORK_INFO sDestInfo, sCOMMZel_BLOCK_INFORMATION** ppsaBlockInfo,
                                 int* pnNumBlockElements) = 0;
    virtual HRESULT StatusOn(sCOMMZel_NETWORK_INFO sDestInfo) = 0;
    virtual HRESULT StatusOff(sCOMMZel_NETWORK_INFO sDestInfo) = 0;
    virtual HRESULT GetEdgeTable(sCOMMZel_NETWORK_INFO sDestInfo, LONG nBlockNumber, BYTE** ppbyEdgeTable,
                                 int* pnBytesReturned) = 0;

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

    // Variables and forces. The memory types of the items are mapped in place first (CHAR
    // to BYTE, INT to WORD, DINT and REAL to DWORD).
    virtual HRESULT DataRead(sCOMMZel_NETWORK_INFO sDestInfo, sCOMMZel_MEM_STRUCT* pasMemory, int nElements) = 0;
    virtual HRESULT DataWrite(sCOMMZel_NETWORK_INFO sDestInfo, sCOMMZel_MEM_STRUCT* asMemory, int nElements) = 0;
    virtual HRESULT DebugWrite(sCOMMZel_NETWORK_INFO sDestInfo, sCOMMZel_MEM_STRUCT* asMemory, int nElements) = 0;
    virtual HRESULT Force(sCOMMZel_NETWORK_INFO sDestInfo, sCOMMZel_MEM_STRUCT* asMemory, int nElements) = 0;
    virtual HRESULT UnForce(sCOMMZel_NETWORK_INFO sDestInfo, sCOMMZel_MEM_STRUCT* asMemory, int nElements) = 0;
    virtual HRESULT UnForceAll(sCOMMZel_NETWORK_INFO sDestInfo) = 0;
    virtual HRESULT FreezeOutputTable(sCOMMZel_NETWORK_INFO sDestInfo) = 0;

    // Server objects and pointer records.
    virtual HRESULT GetServerObject(REFIID rServerIID, void** pIServerObject) = 0;
    virtual HRESULT BuildAnyPointer(sCOMMZel_MEM_STRUCT* psMemArea, BYTE** ppbyData, int* pnDataSize) = 0;
    virtual HRESULT DecodeAnyPointer(BYTE* pbyData, int nSize, sCOMMZel_MEM_STRUCT* psMemArea) = 0;
    virtual HRESULT BuildAnyPointerFromAddrStruct(sCOMMZel_ADDRESS_STRUCT* psAddrStruct, int nElements,
                                                  BYTE** ppbyData, int* pnDataSize) = 0;
    virtual HRESULT DecodeAnyPointerFromAddrStruct(BYTE* pbyData, int nSize,
                                                   sCOMMZel_ADDRESS_STRUCT* psAddrStruct) = 0;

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
};
ZEL_DECLARE_IID(ICommZel);

// One method for the host process.
struct ICommZelHostLink : IUnknown
{
    static constexpr IID iid = ZelGuidLiteral("{294B2E37-6BEE-487D-967B-DC32F2D3CB1E}");

    // The host's event for the moment when no client process is left.
    virtual HRESULT SetIdleEvent(LONG_PTR hIdleEvent) = 0;
};
ZEL_DECLARE_IID(ICommZelHostLink);
