// ICommZel: the connection server's interface as the project model calls it, with its records.
#pragma once

#include <Ifaceset/ICommZelAnyPointer.h>

#include <com/ComApi.h>
#include <com/Unknown.h>
#include <win/WinTypes.h>

// How a controller is reached.
enum eCOMMZel_NETWORK_TYPE : LONG
{
    eCOMMZel_NETWORK_INVALID = 0,
    eCOMMZel_NETWORK_TARVIC = 1,
    eCOMMZel_NETWORK_TCPIP = 2,
};

// The protocol of an access point; 3 is TCP/IP.
inline constexpr LONG eCOMMZel_PROTOCOL_TCPIP = 3;

// The destination of a call: six 32-bit values. The two access points of the TCP/IP part are
// two bytes each and share one value.
struct sCOMMZel_NETWORK_INFO
{
    eCOMMZel_NETWORK_TYPE m_eNetworkType = eCOMMZel_NETWORK_INVALID;
    LONG m_lStationAddress = 0;
    DWORD m_dwProcessId = 0;
    DWORD m_dwIPAddress = 0;
    WORD m_wLocalTSAP = 0;
    WORD m_wRemoteTSAP = 0;
    BOOL m_bUseLifeListTimeout = FALSE;
};

// What the connection server tells of its access point.
struct sCOMMZel_AP_DATA
{
    LONG m_eProtocol = 0;
};

// Memory types of a memory request.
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

// Memory areas of a memory request.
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

// One controller address of a memory request. Mode: 0 direct, 1 address-of, 2 indirect,
// 3 invalid.
struct sCOMMZel_ADDRESS
{
    LONG m_eMemMode = 0;
    LONG m_eMemType = 0;
    DWORD m_dwMemoryArea = 0;
    LONG m_nByteOffset = 0;
    LONG m_nBitOffset = 0;
};

// One element of a memory request: the address, how many addresses from it and the data.
// After DataRead m_pData points to task memory that the caller frees.
struct sCOMMZel_MEM_STRUCT
{
    LONG m_lErrorCode = 0;
    sCOMMZel_ADDRESS m_sAddress;
    LONG m_nNumberOfAddr = 0;
    LONG m_nDataLength = 0;
    BYTE* m_pData = nullptr;
};

// The memory cartridge of a controller.
struct sCOMMZel_MC_DATA
{
    LONG m_lSize = 0;
};

// The block of UploadBlock that does not exist in the controller.
inline constexpr HRESULT eCOMMZel_ERROR_BLOCK_NOT_FOUND = ZelResult(0xA008000B);

// Every call with a destination takes it first. Buffers handed out are task memory
// (CoTaskMemAlloc) that the caller frees; texts likewise.
struct ICommZel : ICommZelAnyPointer
{
    static constexpr IID iid = ZelGuidLiteral("{E9DB684B-52AF-4418-96F7-FEB65019164D}");
    using ZelBaseInterface = ICommZelAnyPointer;

    virtual HRESULT UploadBlock(const sCOMMZel_NETWORK_INFO& destination, LONG blockType,
                                LONG blockNumber, LONG status, BYTE** ppBytes, LONG* pnLength) = 0;
    virtual HRESULT GetEdgeTable(const sCOMMZel_NETWORK_INFO& destination, LONG blockNumber,
                                 BYTE** ppBytes, LONG* pnLength) = 0;
    virtual HRESULT ReadOutputTable(const sCOMMZel_NETWORK_INFO& destination, BYTE** ppTable,
                                    LONG* pnElements, BOOL* pbFreeze, LONG* pnSize) = 0;
    // Reads every element of the array; each element's data arrive in its m_pData.
    virtual HRESULT DataRead(const sCOMMZel_NETWORK_INFO& destination, sCOMMZel_MEM_STRUCT* pItems,
                             LONG nCount) = 0;
    // The type and version texts of the connected controller.
    virtual HRESULT GetActualDevice(const sCOMMZel_NETWORK_INFO& destination, LPOLESTR* pType,
                                    LPOLESTR* pVersion) = 0;
    virtual HRESULT SendPoll(const sCOMMZel_NETWORK_INFO& destination) = 0;
    virtual HRESULT GetMCSize(const sCOMMZel_NETWORK_INFO& destination, sCOMMZel_MC_DATA* pData) = 0;

    virtual HRESULT GetAccessPointData(sCOMMZel_AP_DATA* pData) = 0;
    // Keep other clients off the controller while a process edits in RUN.
    virtual HRESULT LockSemaphore(DWORD processId) = 0;
    virtual HRESULT UnlockSemaphore(DWORD processId) = 0;
    // A server object of the connection server (the device feature server by its interface
    // id), with one reference for the caller; *ppObject must be null on entry.
    virtual HRESULT GetServerObject(REFIID riid, void** ppObject) = 0;
};
ZEL_DECLARE_IID(ICommZel);
