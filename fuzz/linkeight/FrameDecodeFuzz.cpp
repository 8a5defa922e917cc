// Fuzz target for the socket frames between client processes and the connection host: the
// input is cut into pieces fed to the frame decoder, and every whole frame that comes out
// goes through the stub of ICommZel as a call from a client, against a connection server
// stand-in that answers every service (so the payload decoding of every method is reached).
#include <LinkeightInterfaces/CommZelRemote.h>

#include <com/ZelComObject.h>
#include <win/TaskMem.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace
{

// The server behind the stub. Its methods fall into three groups: those that hand back small fixed
// results, so that the reply encoding has data to work on; those that read what they are given, so
// that a wrong pointer or length from the payload decoding is touched here; and those that just
// return a status. Buffers handed out come from CoTaskMemAlloc, since under COM rules the caller
// takes them over and frees them with CoTaskMemFree.
class Target final : public ZelComObject<Target, ICommZel>
{
public:
    // The assignment binds tighter than the comma, so the output is stored first and S_OK is what
    // the method returns. Other one-line methods below use the same form.
    HRESULT BlockExists(sCOMMZel_NETWORK_INFO, LONG, LONG, LONG, LONG* p) override { return *p = 1, S_OK; }
    // The count has to match the allocation: whoever copies the block into a reply goes by *pn,
    // and a count above 3 would send it past the buffer.
    HRESULT UploadBlock(sCOMMZel_NETWORK_INFO, LONG, LONG, LONG, BYTE** pp, int* pn) override
    {
        *pp = static_cast<BYTE*>(CoTaskMemAlloc(3));
        std::memset(*pp, 7, 3);
        *pn = 3;
        return S_OK;
    }
    // Touches each of the n bytes, so a length that does not fit the decoded buffer shows up as a
    // bad read under a memory checker. The volatile sum keeps the compiler from dropping a loop
    // whose result is not used. With n of 0 nothing is read and p may be null.
    HRESULT DownloadBlock(sCOMMZel_NETWORK_INFO, LONG, LONG, BYTE* p, int n) override
    {
        volatile BYTE sum = 0;
        for (int i = 0; i < n; ++i)
            sum = static_cast<BYTE>(sum + p[i]);
        return S_OK;
    }
    HRESULT DeleteBlock(sCOMMZel_NETWORK_INFO, LONG, LONG, LONG) override { return S_OK; }
    HRESULT GetBlockTimeStamps(sCOMMZel_NETWORK_INFO, LONG, LONG, LONG, sCOMMZel_SYSTEMTIME*,
                               sCOMMZel_SYSTEMTIME*) override
    {
        return S_OK;
    }
    HRESULT Directory1(sCOMMZel_NETWORK_INFO, int* a, int* b, int* c) override { return *a = *b = *c = 1, S_OK; }
    // A method that answers E_NOTIMPL sets none of its outputs, so a caller must go by the status
    // before it uses a pointer or count from it. The call still tests the decoding of its
    // arguments, which has to happen before the method is entered.
    HRESULT Directory2(sCOMMZel_NETWORK_INFO, LONG, sCOMMZel_DIR2_DATA**, int*) override { return E_NOTIMPL; }
    HRESULT Directory3(sCOMMZel_NETWORK_INFO, LONG, LONG, LONG, sCOMMZel_DIR3_DATA*) override { return E_NOTIMPL; }
    // Two records, so that a reply with more than one array element is built. The memset covers
    // the whole allocation, padding included, and no uninitialised byte can get into the reply.
    HRESULT GetAllBlocks(sCOMMZel_NETWORK_INFO, sCOMMZel_BLOCK_INFORMATION** pp, int* pn) override
    {
        *pp = static_cast<sCOMMZel_BLOCK_INFORMATION*>(CoTaskMemAlloc(2 * sizeof(sCOMMZel_BLOCK_INFORMATION)));
        std::memset(*pp, 0, 2 * sizeof(sCOMMZel_BLOCK_INFORMATION));
        *pn = 2;
        return S_OK;
    }
    HRESULT StatusOn(sCOMMZel_NETWORK_INFO) override { return S_OK; }
    HRESULT StatusOff(sCOMMZel_NETWORK_INFO) override { return S_OK; }
    HRESULT ThreadDefineExeStatus(sCOMMZel_NETWORK_INFO, sCOMMZel_ES_DEF*, int) override { return E_NOTIMPL; }
    // Same contract as UploadBlock, with six bytes; the different size and filler tell the two
    // replies apart.
    HRESULT ThreadGatherExeStatus(sCOMMZel_NETWORK_INFO, BYTE** pp, int* pn) override
    {
        *pp = static_cast<BYTE*>(CoTaskMemAlloc(6));
        std::memset(*pp, 3, 6);
        *pn = 6;
        return S_OK;
    }
    HRESULT DefineExecutionStatus(sCOMMZel_NETWORK_INFO, sCOMMZel_ES_DEF*, int) override { return E_NOTIMPL; }
    HRESULT GatherExecutionStatus(sCOMMZel_NETWORK_INFO, BYTE**, int*) override { return E_NOTIMPL; }
    HRESULT ProgramMC(sCOMMZel_NETWORK_INFO, sCOMMZel_PROGRAM_MC_DATA) override { return E_NOTIMPL; }
    HRESULT GetDSTStatus(sCOMMZel_NETWORK_INFO, sCOMMZel_DST_STATUS*) override { return E_NOTIMPL; }
    HRESULT SetDSTStatus(sCOMMZel_NETWORK_INFO, sCOMMZel_DST_STATUS*) override { return E_NOTIMPL; }
    HRESULT ExecuteScans(sCOMMZel_NETWORK_INFO, LONG) override { return E_NOTIMPL; }
    HRESULT ResetScanTimes(sCOMMZel_NETWORK_INFO) override { return E_NOTIMPL; }
    HRESULT GetPortInfo(sCOMMZel_NETWORK_INFO, int*, int*) override { return E_NOTIMPL; }
    HRESULT ValidateBaudRate(LONG, LONG*) override { return E_NOTIMPL; }
    // The item array belongs to the caller and is changed in place: each item gets a new two-byte
    // buffer of its own and the matching length. The totals follow from that: three items give 3
    // elements and 6 bytes, no items give 0 and 0.
    HRESULT SingleTransmitRead(sCOMMZel_NETWORK_INFO, sCOMMZel_MEM_STRUCT* items, int n, int* pElements,
                               int* pBytes) override
    {
        for (int i = 0; i < n; ++i)
        {
            items[i].m_pData = static_cast<BYTE*>(CoTaskMemAlloc(2));
            std::memset(items[i].m_pData, 1, 2);
            items[i].m_nDataLength = 2;
        }
        *pElements = n;
        *pBytes = 2 * n;
        return S_OK;
    }
    // The network record is an output here, unlike in most methods, where it comes in by value; it
    // is overwritten with a value-initialised one.
    HRESULT ShowIPAddressBrowser(sCOMMZel_NETWORK_INFO* p, LONG, LONG, LONG) override
    {
        *p = sCOMMZel_NETWORK_INFO{};
        return S_OK;
    }
    HRESULT Advise(LONG_PTR) override { return E_NOTIMPL; }
    HRESULT Unadvise(LONG_PTR) override { return E_NOTIMPL; }
    HRESULT GetEdgeTable(sCOMMZel_NETWORK_INFO, LONG, BYTE**, int*) override { return E_NOTIMPL; }
    HRESULT SetEdgeTable(sCOMMZel_NETWORK_INFO, LONG, BYTE*, int, BYTE*, int) override { return E_NOTIMPL; }
    // Every byte is set to 1, which is no real date: a two-byte member would read 0x0101, that is
    // 257. Code that passes the time on must not count on its fields being in range.
    HRESULT GetClockData(sCOMMZel_NETWORK_INFO, sCOMMZel_SYSTEMTIME* p) override
    {
        return std::memset(p, 1, sizeof *p), S_OK;
    }
    HRESULT SetClockData(sCOMMZel_NETWORK_INFO, sCOMMZel_SYSTEMTIME*) override { return S_OK; }
    HRESULT GetAccessPointData(sCOMMZel_AP_DATA* p) override { return std::memset(p, 0, sizeof *p), S_OK; }
    HRESULT SetAccessPoint(sCOMMZel_AP_DATA*) override { return S_OK; }
    HRESULT SetAccessPointByName(const WCHAR*) override { return S_OK; }
    // strlen runs to the terminating zero, so p must be a terminated string and not null; a
    // password decoded without its end would be read past its buffer here. Eight characters are
    // accepted, nine give E_FAIL, which lets both a good and a failed status travel back.
    HRESULT Authorize(sCOMMZel_NETWORK_INFO, const char* p) override { return std::strlen(p) <= 8 ? S_OK : E_FAIL; }
    HRESULT ReleaseAuthorization(sCOMMZel_NETWORK_INFO) override { return S_OK; }
    HRESULT IsAuthorized(sCOMMZel_NETWORK_INFO, LONG*) override { return S_OK; }
    HRESULT GetOpMode(sCOMMZel_NETWORK_INFO, LONG* p) override { return *p = 1, S_OK; }
    HRESULT SetOpMode(sCOMMZel_NETWORK_INFO, LONG) override { return S_OK; }
    HRESULT GetMCSize(sCOMMZel_NETWORK_INFO, sCOMMZel_MC_DATA*) override { return S_OK; }
    // Fills the items as SingleTransmitRead does, but there are no totals: the caller learns the
    // sizes only from each item's own length.
    HRESULT DataRead(sCOMMZel_NETWORK_INFO, sCOMMZel_MEM_STRUCT* items, int n) override
    {
        for (int i = 0; i < n; ++i)
        {
            items[i].m_pData = static_cast<BYTE*>(CoTaskMemAlloc(2));
            std::memset(items[i].m_pData, 5, 2);
            items[i].m_nDataLength = 2;
        }
        return S_OK;
    }
    // The counterpart of DownloadBlock for a list: it walks each item's data to the length stated
    // in that item, so every pair of pointer and length from the payload is put to use. An item of
    // length 0 is skipped without its pointer being read.
    HRESULT DataWrite(sCOMMZel_NETWORK_INFO, sCOMMZel_MEM_STRUCT* items, int n) override
    {
        volatile BYTE sum = 0;
        for (int i = 0; i < n; ++i)
            for (int b = 0; b < items[i].m_nDataLength; ++b)
                sum = static_cast<BYTE>(sum + items[i].m_pData[b]);
        return S_OK;
    }
    HRESULT DebugWrite(sCOMMZel_NETWORK_INFO, sCOMMZel_MEM_STRUCT*, int) override { return S_OK; }
    HRESULT Force(sCOMMZel_NETWORK_INFO, sCOMMZel_MEM_STRUCT*, int) override { return S_OK; }
    HRESULT UnForce(sCOMMZel_NETWORK_INFO, sCOMMZel_MEM_STRUCT*, int) override { return S_OK; }
    HRESULT UnForceAll(sCOMMZel_NETWORK_INFO) override { return S_OK; }
    HRESULT FreezeOutputTable(sCOMMZel_NETWORK_INFO) override { return S_OK; }
    // Refuses whatever interface is asked for, so no further object has to be passed back to the
    // client.
    HRESULT GetServerObject(REFIID, void**) override { return E_NOINTERFACE; }
    HRESULT BuildAnyPointer(sCOMMZel_MEM_STRUCT*, BYTE**, int*) override { return E_NOTIMPL; }
    HRESULT DecodeAnyPointer(BYTE*, int, sCOMMZel_MEM_STRUCT*) override { return E_NOTIMPL; }
    HRESULT BuildAnyPointerFromAddrStruct(sCOMMZel_ADDRESS_STRUCT*, int, BYTE**, int*) override { return E_NOTIMPL; }
    HRESULT DecodeAnyPointerFromAddrStruct(BYTE*, int, sCOMMZel_ADDRESS_STRUCT*) override { return E_NOTIMPL; }
    HRESULT CloseAllDevices(LONG) override { return S_OK; }
    HRESULT ConnectAddress(sCOMMZel_NETWORK_INFO) override { return S_OK; }
    HRESULT DisconnectAddress(sCOMMZel_NETWORK_INFO) override { return S_OK; }
    HRESULT SendPoll(sCOMMZel_NETWORK_INFO) override { return S_OK; }
    HRESULT GetAllConnections(sCOMMZel_CONNECTION_INFO**, int*) override { return E_NOTIMPL; }
    HRESULT LockSemaphore(LONG) override { return S_OK; }
    HRESULT UnlockSemaphore(LONG) override { return S_OK; }
    HRESULT GetAbortHandle(LONG, LONG_PTR*) override { return E_NOTIMPL; }
    HRESULT AddProcessID(LONG) override { return S_OK; }
    HRESULT DelProcessID(LONG) override { return S_OK; }
    HRESULT ClearBlock(sCOMMZel_NETWORK_INFO, LONG, LONG) override { return S_OK; }
    HRESULT GatherForceInfo(sCOMMZel_NETWORK_INFO, sCOMMZel_FORCE_LOCATIONS**, int*, sCOMMZel_FORCE_LOCATIONS**, int*,
                            sCOMMZel_MEM_STRUCT**, int*) override
    {
        return E_NOTIMPL;
    }
    // Four outputs are set: the buffer, its length, one flag byte and a second size. Both sizes
    // are 16, the number of bytes allocated, so reading by either stays inside the buffer.
    HRESULT ReadOutputTable(sCOMMZel_NETWORK_INFO, BYTE** pp, int* pn, BYTE* pf, int* ps) override
    {
        *pp = static_cast<BYTE*>(CoTaskMemAlloc(16));
        std::memset(*pp, 2, 16);
        return *pn = 16, *pf = 1, *ps = 16, S_OK;
    }
    // Looks at the arguments without reading the table. The condition covers both tests, so a null
    // pointer is refused even with n of 0, while an empty table with a real pointer is accepted.
    HRESULT WriteOutputTable(sCOMMZel_NETWORK_INFO, BYTE* p, int n) override { return n >= 0 && p ? S_OK : E_FAIL; }
    HRESULT PowerUpReset(sCOMMZel_NETWORK_INFO) override { return S_OK; }
    HRESULT GetRMEInformation(sCOMMZel_NETWORK_INFO, sCOMMZel_RME_INFORMATION* p) override
    {
        return std::memset(p, 1, sizeof *p), S_OK;
    }
    HRESULT GetActualDevice(sCOMMZel_NETWORK_INFO, WCHAR**, WCHAR**) override { return E_NOTIMPL; }
    HRESULT GetDeviceErrorInfo(sCOMMZel_NETWORK_INFO, sCOMMZel_DEVICE_ERROR_INFORMATION* p) override
    {
        return std::memset(p, 1, sizeof *p), S_OK;
    }
    HRESULT AreIMsAdjacent(sCOMMZel_NETWORK_INFO) override { return S_OK; }
    // One zeroed record with a count of 1, the smallest list that still makes the reply carry an
    // element.
    HRESULT GetDeviceIdentities(LONG, LONG, sCOMMZel_DEVICE_LIFE_LIST** pp, int* pn) override
    {
        *pp = static_cast<sCOMMZel_DEVICE_LIFE_LIST*>(CoTaskMemAlloc(sizeof(sCOMMZel_DEVICE_LIFE_LIST)));
        std::memset(*pp, 0, sizeof(sCOMMZel_DEVICE_LIFE_LIST));
        return *pn = 1, S_OK;
    }
    HRESULT ClearDeviceIdentitiesCache() override { return S_OK; }
    HRESULT GetScanTimes(sCOMMZel_NETWORK_INFO, sCOMMZel_PLC_SCAN_TIMES* p) override
    {
        return std::memset(p, 1, sizeof *p), S_OK;
    }
    HRESULT GetL3Info(sCOMMZel_NETWORK_INFO, sCOMMZel_L3_INFO**) override { return E_NOTIMPL; }
    HRESULT GetEventLog(sCOMMZel_NETWORK_INFO, sCOMMZel_EVENT_LOG**, int*) override { return E_NOTIMPL; }
    HRESULT GetDeviceInformation(sCOMMZel_NETWORK_INFO, sCOMMZel_DEVICE_INFORMATION**,
                                 sCOMMZel_DEVICE_MODULE_INFORMATION**, int*) override
    {
        return E_NOTIMPL;
    }
    HRESULT GetDPModuleInfo(sCOMMZel_NETWORK_INFO, int, sCOMMZel_DP_MODULE_INFO**) override { return E_NOTIMPL; }
    HRESULT GetMotionModuleInfo(sCOMMZel_NETWORK_INFO, int, sCOMMZel_MOTION_MODULE_INFO**) override
    {
        return E_NOTIMPL;
    }
    HRESULT GetModemModuleInfo(sCOMMZel_NETWORK_INFO, int, sCOMMZel_MODEM_MODULE_INFO**) override { return E_NOTIMPL; }
    HRESULT GetUnknownIntModule(sCOMMZel_NETWORK_INFO, int, sCOMMZel_INTELLIGENT_MODULE_HEADER**) override
    {
        return E_NOTIMPL;
    }
    HRESULT GetEthernetModuleInfo(sCOMMZel_NETWORK_INFO, int, sCOMMZel_ETHERNET_MODULE_INFO**) override
    {
        return E_NOTIMPL;
    }
    HRESULT GetErrorString(LONG, HRESULT, WCHAR**) override { return E_NOTIMPL; }
    HRESULT SetDefaultLocale(LONG) override { return E_NOTIMPL; }
    HRESULT SetHostThreadID(LONG) override { return E_NOTIMPL; }
    HRESULT DeBounce(LONG, LONG) override { return E_NOTIMPL; }
    HRESULT RunDvPCInterface(LONG) override { return E_NOTIMPL; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The first byte is read below to choose the piece size, so an empty input has to leave here.
    if (size == 0)
        return 0;
    // Built on the first input and kept for the whole process. The reference taken here is not
    // given back, so a balanced AddRef and Release during a call cannot destroy the object between
    // inputs. The target has no fields of its own, so no call can change what a later one gets
    // from it.
    static Target* target = []
    {
        auto* t = new Target;
        t->AddRef();
        return t;
    }();
    // The first byte chooses the piece size, as a socket delivers a stream in any pieces.
    const size_t piece = 1 + data[0] % 64;
    // One decoder for each input: it has to live across the pieces, since a frame may be spread
    // over several of them, and a new one for the next input keeps leftover bytes from making a
    // crash depend on earlier inputs.
    ZelFrameDecoder decoder;
    // Starts after the byte that chose the size. The piece is 1 to 64 bytes, never 0, so the loop
    // always advances. With a first byte of 9 and 24 bytes in all, pieces of 10 start at 1 and 11,
    // and the last, at 21, is cut to the 3 bytes left.
    for (size_t at = 1; at < size; at += piece)
    {
        decoder.Feed(data + at, std::min(piece, size - at));
        ZelFrame frame;
        // A piece may complete several frames or none, so the decoder is drained before it is fed
        // again. Any answer other than kFrame ends this loop, and feeding goes on with the next
        // piece.
        while (decoder.Next(&frame) == ZelFrameDecoder::kFrame)
        {
            // Empty for each call, so the size check below sees only what this dispatch wrote.
            std::vector<BYTE> reply;
            CommZelStubDispatch(target, frame.method, frame.payload, 4242, &reply);
            // Each call must be answered with at least 4 bytes, also when the method fails or its
            // payload does not decode; an empty reply would leave a client without a result. The
            // trap stops the process, so the fuzzer keeps the input.
            if (reply.size() < 4)
                __builtin_trap();
        }
    }
    return 0;
}
