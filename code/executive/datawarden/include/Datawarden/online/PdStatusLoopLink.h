// IPdOnlineLink: the controller services that the status loop and the dialog manager call on
// one connection to the connection server. The user-interface thread keeps one link (in place
// of the project's g_pIComm for these services); every status thread opens a link of its own.
#pragma once

#include <LinkeightInterfaces/ICommZel.h>
#include <win/WinTypes.h>

#include <functional>
#include <memory>

// One window of execution status (first instruction line, number of lines) and the forced
// state of the controller's I/O points are the connection server's own records.
using STATUS_EXE_DEF = sCOMMZel_ES_DEF;
using STATUS_FORCE_LOCATIONS = sCOMMZel_FORCE_LOCATIONS;

// What the status loop needs of the controller's features.
struct STATUS_FEATURES
{
    BOOL bExecutionStatus = FALSE;
    BOOL bSTLStatus = FALSE;
    BOOL bReadAQ = TRUE;
    LONG nTotalStatusBufferSize = 0;
    LONG nTotalStatusLines = 0;
};

// Every call returns a status code; destinations go by value. Buffers handed out are task
// memory (CoTaskMemAlloc) that the caller frees.
class IPdOnlineLink
{
public:
    virtual ~IPdOnlineLink() = default;

    virtual HRESULT StatusOn(sCOMMZel_NETWORK_INFO dest) = 0;
    virtual HRESULT StatusOff(sCOMMZel_NETWORK_INFO dest) = 0;
    virtual HRESULT GetOpMode(sCOMMZel_NETWORK_INFO dest, LONG* pMode) = 0;
    // Reads as many whole entries from the first as one transmission holds.
    virtual HRESULT SingleTransmitRead(sCOMMZel_NETWORK_INFO dest, sCOMMZel_MEM_STRUCT* pItems, int nItems,
                                       int* pnItemsRead, int* pnBytesRead) = 0;
    virtual HRESULT DataRead(sCOMMZel_NETWORK_INFO dest, sCOMMZel_MEM_STRUCT* pItems, int nItems) = 0;
    virtual HRESULT DataWrite(sCOMMZel_NETWORK_INFO dest, sCOMMZel_MEM_STRUCT* pItems, int nItems) = 0;
    virtual HRESULT DebugWrite(sCOMMZel_NETWORK_INFO dest, sCOMMZel_MEM_STRUCT* pItems, int nItems) = 0;
    virtual HRESULT Force(sCOMMZel_NETWORK_INFO dest, sCOMMZel_MEM_STRUCT* pItems, int nItems) = 0;
    virtual HRESULT UnForce(sCOMMZel_NETWORK_INFO dest, sCOMMZel_MEM_STRUCT* pItems, int nItems) = 0;
    virtual HRESULT UnForceAll(sCOMMZel_NETWORK_INFO dest) = 0;
    virtual HRESULT GatherForceInfo(sCOMMZel_NETWORK_INFO dest, STATUS_FORCE_LOCATIONS** ppInputs, int* pnInputs,
                                    STATUS_FORCE_LOCATIONS** ppOutputs, int* pnOutputs, sCOMMZel_MEM_STRUCT** ppMemory,
                                    int* pnMemory) = 0;
    virtual HRESULT ThreadDefineExeStatus(sCOMMZel_NETWORK_INFO dest, const STATUS_EXE_DEF* pDefs, int nDefs) = 0;
    // The gathered block: a 6-byte header (bytes 2-3: the status word, high byte first) and
    // the status data of the defined lines.
    virtual HRESULT ThreadGatherExeStatus(sCOMMZel_NETWORK_INFO dest, BYTE** ppData, int* pnBytes) = 0;
    virtual HRESULT LockSemaphore(LONG lProcessId) = 0;
    virtual HRESULT UnlockSemaphore(LONG lProcessId) = 0;
    virtual HRESULT UploadBlock(sCOMMZel_NETWORK_INFO dest, LONG eBlockType, LONG nBlockNumber, LONG eBlockStatus,
                                BYTE** ppBlock, int* pnBytes) = 0;
    virtual HRESULT GatherExecutionStatus(sCOMMZel_NETWORK_INFO dest, BYTE** ppData, int* pnBytes) = 0;
    virtual HRESULT ClearBlock(sCOMMZel_NETWORK_INFO dest, LONG eBlockType, LONG nBlockNumber) = 0;
    virtual HRESULT Authorize(sCOMMZel_NETWORK_INFO dest, const char* szPassword) = 0;
    // The status features of the controller at the destination; S_FALSE when the controller
    // has no feature record (nothing is then changed).
    virtual HRESULT GetStatusFeatures(sCOMMZel_NETWORK_INFO dest, STATUS_FEATURES& features) = 0;
};

// Opens a new link (the status threads call it on their own thread): through the program's
// factory (PdOpenCommZelLink) unless another is installed; tests install a fake, and null
// puts the program's back.
using PdOnlineLinkFactory = std::function<HRESULT(std::unique_ptr<IPdOnlineLink>& link)>;
void PdSetOnlineLinkFactory(PdOnlineLinkFactory factory);
HRESULT PdOpenOnlineLink(std::unique_ptr<IPdOnlineLink>& link);

// A link over a connection server's interface (one reference held while the link lives).
std::unique_ptr<IPdOnlineLink> PdMakeCommZelLink(ICommZel* pComm);
// The program's factory: every link asks the connection host for the access point's
// connection server; without a registered host it shares the project's g_pIComm.
HRESULT PdOpenCommZelLink(std::unique_ptr<IPdOnlineLink>& link);
