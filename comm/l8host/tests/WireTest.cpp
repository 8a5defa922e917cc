// The bytes of every call through the host: for each method the request the proxy sends,
// what the server is handed, the reply the host sends back and what the caller gets, once
// with a server that succeeds and once with one that fails; then the host's answers to
// requests cut short, to a destination of another process and to unknown methods. All of it
// is compared with the recording in data/WireRecord.txt (ZEL_WIRE_RECORD=path writes a new
// one).
#include <LinkeightInterfaces/CommZelRemote.h>

#include <com/ComPtr.h>
#include <com/ZelComObject.h>
#include <win/TaskMem.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/socket.h>
#include <unistd.h>

namespace
{

// Stands for the caller's process in every process id.
constexpr LONG kPeer = 4242;
// The bytes of an item ahead of its data pointer. Item dumps stop here because the pointer's value
// changes from run to run and could not be compared with a recording; the data behind it is dumped
// separately.
constexpr size_t kItemHead = offsetof(sCOMMZel_MEM_STRUCT, m_pData);

// Two lower-case digits per byte in memory order, the high half first: the bytes 0x07 0x04 give
// "0704". A length of zero gives "-", so an empty argument still leaves a token of its own in the
// record.
std::string Hex(const void* data, size_t length)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    const auto* p = static_cast<const BYTE*>(data);
    for (size_t i = 0; i < length; ++i)
        text += digits[p[i] >> 4], text += digits[p[i] & 15];
    return text.empty() ? "-" : text;
}
std::string Hex(const std::vector<BYTE>& bytes)
{
    return Hex(bytes.data(), bytes.size());
}
// Dumps the UTF-16 units up to, but without, the terminator. A null pointer gives "null" and an
// empty text "-", which keeps the two apart in the record.
std::string Hex16(const WCHAR* text)
{
    if (text == nullptr)
        return "null";
    size_t n = 0;
    while (text[n] != 0)
        ++n;
    return Hex(text, n * sizeof(WCHAR));
}

// A server that notes every argument it is handed and fills every output from a running
// byte pattern; `hr` is what each method answers.
class WireServer final : public ZelComObject<WireServer, ICommZel, ICommZelUDM, ICommZelModem, ICommZelSilentModem>
{
public:
    // Returned by the recording methods after they have noted and filled, so a failing run still
    // fills its outputs. That lets the record show what a reply carries, and what the caller sees,
    // when a call fails.
    HRESULT hr = S_OK;
    // Runs on from call to call, so the bytes a case gets back depend on the cases before it.
    // Adding, moving or removing a case that takes outputs changes the recorded bytes of the later
    // ones. A new server starts at 1, and after 255 the pattern goes on with 0.
    BYTE seed = 1;
    // One token for each thing noted, each followed by a space. WireHost empties it before it
    // dispatches a call; a direct CommZelStubDispatch lets it grow.
    std::string seen;

    // Dumps raw memory, so a record's padding and the machine's byte order become part of the
    // recording. Callers therefore set every byte of the records they pass, padding included.
    void Note(const void* data, size_t length) { seen += Hex(data, length) + " "; }
    template <class T> void Note(const T& value) { Note(&value, sizeof value); }
    // Consecutive outputs get consecutive values: after a new server fills two 4-byte outputs,
    // they hold 01020304 and 05060708 in memory order. Swapped or shifted outputs therefore show
    // in the record.
    void Fill(void* out, size_t length)
    {
        auto* p = static_cast<BYTE*>(out);
        for (size_t i = 0; i < length; ++i)
            p[i] = seed++;
    }
    template <class T> void Fill(T* out) { Fill(out, sizeof *out); }
    // Hands out memory from CoTaskMemAlloc, the allocator COM prescribes for outputs that the
    // receiver frees. Every byte gets the pattern, pointers inside a record too, so a record with
    // pointers needs them replaced before anyone follows them.
    template <class T> T* Task(size_t count)
    {
        auto* p = static_cast<T*>(CoTaskMemAlloc(sizeof(T) * count));
        Fill(p, sizeof(T) * count);
        return p;
    }
    // Copies the terminator as well, hence n + 1 units. The text is fixed and leaves the running
    // pattern where it was.
    WCHAR* Text(const char16_t* text)
    {
        const size_t n = std::char_traits<char16_t>::length(text);
        auto* p = static_cast<WCHAR*>(CoTaskMemAlloc((n + 1) * sizeof(WCHAR)));
        std::memcpy(p, text, (n + 1) * sizeof(WCHAR));
        return p;
    }
    // The count comes first, then each item's fixed part. Writes ask for the data too, with its
    // length taken from the item; reads leave it out, since their data is only an answer.
    void NoteItems(const sCOMMZel_MEM_STRUCT* items, int count, bool withData)
    {
        Note(count);
        for (int i = 0; i < count; ++i)
        {
            Note(&items[i], kItemHead);
            if (withData)
                Note(items[i].m_pData, static_cast<size_t>(items[i].m_nDataLength));
        }
    }
    // The server answers a read with data of its own and marks each item.
    void AnswerItems(sCOMMZel_MEM_STRUCT* items, int count, bool withData)
    {
        for (int i = 0; i < count; ++i)
        {
            Fill(&items[i].m_lErrorCode);
            if (withData)
            {
                // The lengths differ by item, 3 bytes for the first and 4 for the second, so data
                // attached to the wrong item shows in the record.
                items[i].m_nDataLength = 3 + i;
                items[i].m_pData = Task<BYTE>(static_cast<size_t>(3 + i));
            }
        }
    }

    HRESULT BlockExists(sCOMMZel_NETWORK_INFO d, LONG t, LONG n, LONG s, LONG* p) override
    {
        // The comma operator runs these from left to right, which the record relies on: the tokens
        // in `seen` stand in parameter order. Separate function arguments would have no such
        // order.
        Note(d), Note(t), Note(n), Note(s), Fill(p);
        return hr;
    }
    // The outputs are a task memory block and its length. Of the arguments only the inputs are
    // noted, as the addresses of outputs differ from run to run.
    HRESULT UploadBlock(sCOMMZel_NETWORK_INFO d, LONG t, LONG n, LONG s, BYTE** pp, int* pn) override
    {
        Note(d), Note(t), Note(n), Note(s);
        *pp = Task<BYTE>(5), *pn = 5;
        return hr;
    }
    HRESULT DownloadBlock(sCOMMZel_NETWORK_INFO d, LONG t, LONG n, BYTE* p, int c) override
    {
        // The block is noted with the length that arrived beside it, so the record shows both in
        // one token: five bytes give ten digits.
        Note(d), Note(t), Note(n), Note(p, static_cast<size_t>(c));
        return hr;
    }
    HRESULT DeleteBlock(sCOMMZel_NETWORK_INFO d, LONG t, LONG n, LONG s) override
    {
        Note(d), Note(t), Note(n), Note(s);
        return hr;
    }
    HRESULT GetBlockTimeStamps(sCOMMZel_NETWORK_INFO d, LONG t, LONG n, LONG s, sCOMMZel_SYSTEMTIME* a,
                               sCOMMZel_SYSTEMTIME* b) override
    {
        Note(d), Note(t), Note(n), Note(s), Fill(a), Fill(b);
        return hr;
    }
    HRESULT Directory1(sCOMMZel_NETWORK_INFO d, int* a, int* b, int* c) override
    {
        Note(d), Fill(a), Fill(b), Fill(c);
        return hr;
    }
    HRESULT Directory2(sCOMMZel_NETWORK_INFO d, LONG t, sCOMMZel_DIR2_DATA** pp, int* pn) override
    {
        Note(d), Note(t);
        *pp = Task<sCOMMZel_DIR2_DATA>(2), *pn = 2;
        return hr;
    }
    HRESULT Directory3(sCOMMZel_NETWORK_INFO d, LONG t, LONG n, LONG s, sCOMMZel_DIR3_DATA* p) override
    {
        Note(d), Note(t), Note(n), Note(s), Fill(p);
        return hr;
    }
    HRESULT GetAllBlocks(sCOMMZel_NETWORK_INFO d, sCOMMZel_BLOCK_INFORMATION** pp, int* pn) override
    {
        Note(d);
        *pp = Task<sCOMMZel_BLOCK_INFORMATION>(2), *pn = 2;
        return hr;
    }
    HRESULT StatusOn(sCOMMZel_NETWORK_INFO d) override { return Dest(d); }
    HRESULT StatusOff(sCOMMZel_NETWORK_INFO d) override { return Dest(d); }
    HRESULT ThreadDefineExeStatus(sCOMMZel_NETWORK_INFO d, sCOMMZel_ES_DEF* p, int n) override { return Defs(d, p, n); }
    HRESULT ThreadGatherExeStatus(sCOMMZel_NETWORK_INFO d, BYTE** pp, int* pn) override { return Gather(d, pp, pn); }
    HRESULT DefineExecutionStatus(sCOMMZel_NETWORK_INFO d, sCOMMZel_ES_DEF* p, int n) override { return Defs(d, p, n); }
    HRESULT GatherExecutionStatus(sCOMMZel_NETWORK_INFO d, BYTE** pp, int* pn) override { return Gather(d, pp, pn); }
    HRESULT ProgramMC(sCOMMZel_NETWORK_INFO d, sCOMMZel_PROGRAM_MC_DATA data) override
    {
        Note(d), Note(data);
        return hr;
    }
    HRESULT GetDSTStatus(sCOMMZel_NETWORK_INFO d, sCOMMZel_DST_STATUS* p) override
    {
        Note(d), Fill(p);
        return hr;
    }
    HRESULT SetDSTStatus(sCOMMZel_NETWORK_INFO d, sCOMMZel_DST_STATUS* p) override
    {
        // The record behind the pointer is noted, not the pointer, as an address would differ in
        // each run.
        Note(d), Note(*p);
        return hr;
    }
    HRESULT ExecuteScans(sCOMMZel_NETWORK_INFO d, LONG n) override
    {
        Note(d), Note(n);
        return hr;
    }
    HRESULT ResetScanTimes(sCOMMZel_NETWORK_INFO d) override { return Dest(d); }
    HRESULT GetPortInfo(sCOMMZel_NETWORK_INFO d, int* a, int* b) override
    {
        Note(d), Fill(a), Fill(b);
        return hr;
    }
    HRESULT ValidateBaudRate(LONG b, LONG* p) override
    {
        Note(b), Fill(p);
        return hr;
    }
    HRESULT SingleTransmitRead(sCOMMZel_NETWORK_INFO d, sCOMMZel_MEM_STRUCT* items, int n, int* a, int* b) override
    {
        Note(d), NoteItems(items, n, false), AnswerItems(items, n, true), Fill(a), Fill(b);
        return hr;
    }
    // The destination is a pure output here: what the caller had in it is not noted, only the
    // three numbers are.
    HRESULT ShowIPAddressBrowser(sCOMMZel_NETWORK_INFO* p, LONG l, LONG h, LONG s) override
    {
        Note(l), Note(h), Note(s), Fill(p);
        return hr;
    }
    HRESULT Advise(LONG_PTR v) override
    {
        Note(v);
        return hr;
    }
    HRESULT Unadvise(LONG_PTR v) override
    {
        Note(v);
        return hr;
    }
    HRESULT GetEdgeTable(sCOMMZel_NETWORK_INFO d, LONG n, BYTE** pp, int* pn) override
    {
        Note(d), Note(n);
        *pp = Task<BYTE>(4), *pn = 4;
        return hr;
    }
    HRESULT SetEdgeTable(sCOMMZel_NETWORK_INFO d, LONG n, BYTE* a, int na, BYTE* b, int nb) override
    {
        Note(d), Note(n), Note(a, static_cast<size_t>(na)), Note(b, static_cast<size_t>(nb));
        return hr;
    }
    HRESULT GetClockData(sCOMMZel_NETWORK_INFO d, sCOMMZel_SYSTEMTIME* p) override
    {
        Note(d), Fill(p);
        return hr;
    }
    HRESULT SetClockData(sCOMMZel_NETWORK_INFO d, sCOMMZel_SYSTEMTIME* p) override
    {
        Note(d), Note(*p);
        return hr;
    }
    HRESULT GetAccessPointData(sCOMMZel_AP_DATA* p) override
    {
        Fill(p);
        return hr;
    }
    HRESULT SetAccessPoint(sCOMMZel_AP_DATA* p) override
    {
        // The record is input and output at once. It is noted first and only then are its first
        // four bytes overwritten, so the record shows both what arrived and how far the change
        // finds its way back.
        Note(*p), Fill(p, 4);
        return hr;
    }
    HRESULT SetAccessPointByName(const WCHAR* name) override
    {
        seen += Hex16(name) + " ";
        return hr;
    }
    HRESULT Authorize(sCOMMZel_NETWORK_INFO d, const char* password) override
    {
        // Nine bytes are read whatever the text's length, so the password must arrive in a buffer
        // of at least that size. The case sends eleven characters, and the record shows what is
        // left of them here.
        Note(d), Note(password, 9);
        return hr;
    }
    HRESULT ReleaseAuthorization(sCOMMZel_NETWORK_INFO d) override { return Dest(d); }
    HRESULT IsAuthorized(sCOMMZel_NETWORK_INFO d, LONG* p) override
    {
        Note(d), Fill(p);
        return hr;
    }
    HRESULT GetOpMode(sCOMMZel_NETWORK_INFO d, LONG* p) override
    {
        Note(d), Fill(p);
        return hr;
    }
    HRESULT SetOpMode(sCOMMZel_NETWORK_INFO d, LONG m) override
    {
        Note(d), Note(m);
        return hr;
    }
    HRESULT GetMCSize(sCOMMZel_NETWORK_INFO d, sCOMMZel_MC_DATA* p) override
    {
        Note(d), Fill(p);
        return hr;
    }
    HRESULT DataRead(sCOMMZel_NETWORK_INFO d, sCOMMZel_MEM_STRUCT* items, int n) override
    {
        Note(d), NoteItems(items, n, false), AnswerItems(items, n, true);
        return hr;
    }
    HRESULT DataWrite(sCOMMZel_NETWORK_INFO d, sCOMMZel_MEM_STRUCT* items, int n) override
    {
        return Write(d, items, n);
    }
    HRESULT DebugWrite(sCOMMZel_NETWORK_INFO d, sCOMMZel_MEM_STRUCT* items, int n) override
    {
        return Write(d, items, n);
    }
    HRESULT Force(sCOMMZel_NETWORK_INFO d, sCOMMZel_MEM_STRUCT* items, int n) override { return Write(d, items, n); }
    HRESULT UnForce(sCOMMZel_NETWORK_INFO d, sCOMMZel_MEM_STRUCT* items, int n) override { return Write(d, items, n); }
    HRESULT UnForceAll(sCOMMZel_NETWORK_INFO d) override { return Dest(d); }
    HRESULT FreezeOutputTable(sCOMMZel_NETWORK_INFO d) override { return Dest(d); }
    // Not part of the recording: Cases() has no entry for it.
    HRESULT GetServerObject(REFIID, void**) override { return E_NOINTERFACE; }
    HRESULT BuildAnyPointer(sCOMMZel_MEM_STRUCT* item, BYTE** pp, int* pn) override
    {
        // Only the fixed part is looked at. The case leaves a byte pattern in m_pData, which is no
        // address to follow.
        Note(item, kItemHead);
        *pp = Task<BYTE>(10), *pn = 10;
        return hr;
    }
    HRESULT DecodeAnyPointer(BYTE* p, int n, sCOMMZel_MEM_STRUCT* item) override
    {
        // Stops short of m_pData, so that the case can check that the caller's own pointer comes
        // through the call unchanged.
        Note(p, static_cast<size_t>(n)), Fill(item, kItemHead);
        return hr;
    }
    HRESULT BuildAnyPointerFromAddrStruct(sCOMMZel_ADDRESS_STRUCT* a, int n, BYTE** pp, int* pn) override
    {
        // The record and the number are noted apart; the number is not used as a count of records,
        // since only one is read.
        Note(*a), Note(n);
        *pp = Task<BYTE>(10), *pn = 10;
        return hr;
    }
    HRESULT DecodeAnyPointerFromAddrStruct(BYTE* p, int n, sCOMMZel_ADDRESS_STRUCT* a) override
    {
        Note(p, static_cast<size_t>(n)), Fill(a);
        return hr;
    }
    HRESULT CloseAllDevices(LONG pid) override { return Pid(pid); }
    HRESULT ConnectAddress(sCOMMZel_NETWORK_INFO d) override { return Dest(d); }
    HRESULT DisconnectAddress(sCOMMZel_NETWORK_INFO d) override { return Dest(d); }
    HRESULT SendPoll(sCOMMZel_NETWORK_INFO d) override { return Dest(d); }
    HRESULT GetAllConnections(sCOMMZel_CONNECTION_INFO** pp, int* pn) override
    {
        *pp = Task<sCOMMZel_CONNECTION_INFO>(2), *pn = 2;
        return hr;
    }
    HRESULT LockSemaphore(LONG pid) override { return Pid(pid); }
    HRESULT UnlockSemaphore(LONG pid) override { return Pid(pid); }
    HRESULT GetAbortHandle(LONG pid, LONG_PTR* p) override
    {
        // A fixed value outside the running pattern. The case prints only whether it got a handle,
        // not which one.
        Note(pid), *p = 77;
        return hr;
    }
    // This and the next method have no entry in Cases() and answer E_NOTIMPL, the very answer that
    // EveryMethodNumberIsServed takes as a sign of an unknown method number.
    HRESULT AddProcessID(LONG) override { return E_NOTIMPL; }
    HRESULT DelProcessID(LONG) override { return E_NOTIMPL; }
    HRESULT ClearBlock(sCOMMZel_NETWORK_INFO d, LONG t, LONG n) override
    {
        Note(d), Note(t), Note(n);
        return hr;
    }
    // Three lists in one call, each with a count. The first two hold a single record although
    // their counts say 3 and 4, and the case likewise reads one record of each; the different
    // numbers show a mix-up of the counts.
    HRESULT GatherForceInfo(sCOMMZel_NETWORK_INFO d, sCOMMZel_FORCE_LOCATIONS** ppIn, int* pnIn,
                            sCOMMZel_FORCE_LOCATIONS** ppOut, int* pnOut, sCOMMZel_MEM_STRUCT** ppMemory,
                            int* pnMemory) override
    {
        Note(d);
        *ppIn = Task<sCOMMZel_FORCE_LOCATIONS>(1), *pnIn = 3;
        *ppOut = Task<sCOMMZel_FORCE_LOCATIONS>(1), *pnOut = 4;
        *ppMemory = Task<sCOMMZel_MEM_STRUCT>(2), *pnMemory = 2;
        // Task() has put the pattern over the lengths and pointers of both items as well. They
        // must be replaced by real ones before the list is handed out, because whoever receives it
        // follows them. The items get 2 and 3 bytes.
        for (int i = 0; i < 2; ++i)
        {
            (*ppMemory)[i].m_nDataLength = 2 + i;
            (*ppMemory)[i].m_pData = Task<BYTE>(static_cast<size_t>(2 + i));
        }
        return hr;
    }
    // Four outputs of three kinds: a block with its length, a single byte and a number. They are
    // filled from left to right, which fixes the bytes each one gets.
    HRESULT ReadOutputTable(sCOMMZel_NETWORK_INFO d, BYTE** pp, int* pn, BYTE* pf, int* ps) override
    {
        Note(d);
        *pp = Task<BYTE>(6), *pn = 6, Fill(pf), Fill(ps);
        return hr;
    }
    HRESULT WriteOutputTable(sCOMMZel_NETWORK_INFO d, BYTE* p, int n) override
    {
        Note(d), Note(p, static_cast<size_t>(n));
        return hr;
    }
    HRESULT PowerUpReset(sCOMMZel_NETWORK_INFO d) override { return Dest(d); }
    HRESULT GetRMEInformation(sCOMMZel_NETWORK_INFO d, sCOMMZel_RME_INFORMATION* p) override
    {
        Note(d), Fill(p);
        return hr;
    }
    HRESULT GetActualDevice(sCOMMZel_NETWORK_INFO d, WCHAR** a, WCHAR** b) override
    {
        Note(d);
        *a = Text(u"CPU M3P"), *b = Text(u"0201");
        return hr;
    }
    HRESULT GetDeviceErrorInfo(sCOMMZel_NETWORK_INFO d, sCOMMZel_DEVICE_ERROR_INFORMATION* p) override
    {
        Note(d), Fill(p);
        return hr;
    }
    HRESULT AreIMsAdjacent(sCOMMZel_NETWORK_INFO d) override { return Dest(d); }
    HRESULT GetDeviceIdentities(LONG a, LONG b, sCOMMZel_DEVICE_LIFE_LIST** pp, int* pn) override
    {
        Note(a), Note(b);
        *pp = Task<sCOMMZel_DEVICE_LIFE_LIST>(2), *pn = 2;
        return hr;
    }
    HRESULT ClearDeviceIdentitiesCache() override
    {
        // There are no arguments to note, so a word marks that the call arrived.
        seen += "clear ";
        return hr;
    }
    HRESULT GetScanTimes(sCOMMZel_NETWORK_INFO d, sCOMMZel_PLC_SCAN_TIMES* p) override
    {
        Note(d), Fill(p);
        return hr;
    }
    HRESULT GetL3Info(sCOMMZel_NETWORK_INFO d, sCOMMZel_L3_INFO** pp) override
    {
        Note(d);
        *pp = Task<sCOMMZel_L3_INFO>(1);
        return hr;
    }
    HRESULT GetEventLog(sCOMMZel_NETWORK_INFO d, sCOMMZel_EVENT_LOG** pp, int* pn) override
    {
        Note(d);
        *pp = Task<sCOMMZel_EVENT_LOG>(2), *pn = 2;
        return hr;
    }
    // One record and a list of two in separate blocks of memory; the count belongs to the list
    // alone. The caller frees both.
    HRESULT GetDeviceInformation(sCOMMZel_NETWORK_INFO d, sCOMMZel_DEVICE_INFORMATION** pp,
                                 sCOMMZel_DEVICE_MODULE_INFORMATION** pm, int* pn) override
    {
        Note(d);
        *pp = Task<sCOMMZel_DEVICE_INFORMATION>(1), *pm = Task<sCOMMZel_DEVICE_MODULE_INFORMATION>(2), *pn = 2;
        return hr;
    }
    HRESULT GetDPModuleInfo(sCOMMZel_NETWORK_INFO d, int o, sCOMMZel_DP_MODULE_INFO** pp) override
    {
        return Module(d, o, pp);
    }
    HRESULT GetMotionModuleInfo(sCOMMZel_NETWORK_INFO d, int o, sCOMMZel_MOTION_MODULE_INFO** pp) override
    {
        return Module(d, o, pp);
    }
    HRESULT GetModemModuleInfo(sCOMMZel_NETWORK_INFO d, int o, sCOMMZel_MODEM_MODULE_INFO** pp) override
    {
        return Module(d, o, pp);
    }
    HRESULT GetUnknownIntModule(sCOMMZel_NETWORK_INFO d, int o, sCOMMZel_INTELLIGENT_MODULE_HEADER** pp) override
    {
        return Module(d, o, pp);
    }
    HRESULT GetEthernetModuleInfo(sCOMMZel_NETWORK_INFO d, int o, sCOMMZel_ETHERNET_MODULE_INFO** pp) override
    {
        return Module(d, o, pp);
    }
    HRESULT GetErrorString(LONG l, HRESULT code, WCHAR** pp) override
    {
        Note(l), Note(code);
        *pp = Text(u"No answer");
        return hr;
    }
    HRESULT SetDefaultLocale(LONG l) override
    {
        Note(l);
        return hr;
    }
    HRESULT SetHostThreadID(LONG) override { return E_NOTIMPL; }
    HRESULT DeBounce(LONG t, LONG pid) override
    {
        Note(t), Note(pid);
        return hr;
    }
    HRESULT RunDvPCInterface(LONG l) override
    {
        Note(l);
        return hr;
    }
    // ICommZelUDM
    HRESULT MustReadForceInfo(sCOMMZel_NETWORK_INFO d, LONG* a, LONG* b) override
    {
        // `b` goes in and comes out, so its value is noted before the pattern replaces it. `a` is
        // an output only.
        Note(d), Note(*b), Fill(a), Fill(b);
        return hr;
    }
    HRESULT GetUDMInformation(sCOMMZel_NETWORK_INFO d, LONG t, LONG n, sCOMMZel_UDM_INFORMATION* p) override
    {
        Note(d), Note(t), Note(n), Fill(p);
        return hr;
    }
    // ICommZelModem
    HRESULT Configure(LONG l) override
    {
        Note(l);
        return hr;
    }
    HRESULT Connect(LONG l, LONG w) override
    {
        Note(l), Note(w);
        return hr;
    }
    HRESULT Disconnect(LONG l, LONG w) override
    {
        Note(l), Note(w);
        return hr;
    }
    HRESULT IsConfigured(LONG* p) override
    {
        Fill(p);
        return hr;
    }
    HRESULT IsConnected(LONG* p) override
    {
        Fill(p);
        return hr;
    }
    // Each length stands before its bytes in the parameter list. The lengths of the PIN and the
    // suffix show only in the size of their tokens, while that of the configuration is noted by
    // itself, because the block may be missing.
    HRESULT ProgramRemote(LONG a, LONG b, int nPin, BYTE* pin, int nConfig, BYTE* config, int nSuffix, BYTE* suffix,
                          LONG pid) override
    {
        Note(a), Note(b), Note(pin, static_cast<size_t>(nPin)), Note(nConfig);
        // A missing configuration gets a word of its own; an empty one that is not null would give
        // "-".
        if (config != nullptr)
            Note(config, static_cast<size_t>(nConfig));
        else
            seen += "noconfig ";
        Note(suffix, static_cast<size_t>(nSuffix)), Note(pid);
        return hr;
    }
    // ICommZelSilentModem
    HRESULT GetCurrConnectionName(WCHAR** pp) override
    {
        *pp = Text(u"Line 1");
        return hr;
    }
    HRESULT ConnectByName(LONG l, const WCHAR* name) override
    {
        // Hex16 tells a null name from an empty one, which lets a test see in which form a name
        // left out by the caller arrives.
        Note(l), seen += Hex16(name) + " ";
        return hr;
    }
    HRESULT DisconnectByName(LONG l, const WCHAR* name) override
    {
        Note(l), seen += Hex16(name) + " ";
        return hr;
    }

private:
    // The helpers below serve the methods that share a signature. They take the destination by
    // reference, so its bytes are noted as they were handed in.
    HRESULT Dest(const sCOMMZel_NETWORK_INFO& d)
    {
        Note(d);
        return hr;
    }
    HRESULT Pid(LONG pid)
    {
        Note(pid);
        return hr;
    }
    HRESULT Defs(const sCOMMZel_NETWORK_INFO& d, const sCOMMZel_ES_DEF* p, int n)
    {
        Note(d), Note(p, sizeof *p * static_cast<size_t>(n));
        return hr;
    }
    HRESULT Gather(const sCOMMZel_NETWORK_INFO& d, BYTE** pp, int* pn)
    {
        Note(d);
        *pp = Task<BYTE>(7), *pn = 7;
        return hr;
    }
    // Writes note the items with their data and give back only an error code for each; data and
    // lengths stay the caller's. The note must come before the answer, as both touch the fixed
    // part.
    HRESULT Write(const sCOMMZel_NETWORK_INFO& d, sCOMMZel_MEM_STRUCT* items, int n)
    {
        Note(d), NoteItems(items, n, true), AnswerItems(items, n, false);
        return hr;
    }
    // The five module queries differ only in the type of their record, so its size alone tells
    // their answers apart. The offset 12 of the cases is noted as 0c000000 on a little-endian
    // machine.
    template <class Record> HRESULT Module(const sCOMMZel_NETWORK_INFO& d, int offset, Record** pp)
    {
        Note(d), Note(offset);
        *pp = Task<Record>(1);
        return hr;
    }
};

// The host's side of a socket pair: answers the open, then runs every call on the server,
// noting each request and reply. Without a server every call is answered with success and
// nothing else.
class WireHost
{
public:
    // Keeps the server as a plain pointer without a reference, so the server must outlive this
    // object. Null is allowed and chooses the bare success answers. If the socket pair cannot be
    // made, ClientSocket() stays -1 and no thread runs.
    explicit WireHost(WireServer* server) : m_server(server)
    {
        int pair[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
            return;
        m_client = pair[0];
        m_host = pair[1];
        // The thread starts last, in the body of the constructor: Serve() uses the socket, the
        // lock and the list, which all exist by now.
        m_thread = std::thread([this] { Serve(); });
    }
    // The shutdown ends a receive in which Serve() may be waiting; without it the join could wait
    // for good. Only the host's end is closed here, as the client's end has been given away
    // through ClientSocket().
    ~WireHost()
    {
        ::shutdown(m_host, SHUT_RDWR);
        // The join comes before the close, so that the thread cannot use a descriptor number that
        // has already been closed and perhaps given to something else. The thread is not joinable
        // when the constructor found no socket pair.
        if (m_thread.joinable())
            m_thread.join();
        ::close(m_host);
    }
    int ClientSocket() const { return m_client; }

    // One call as the host saw it: the request's payload, the reply's payload and the server's
    // notes of its arguments. Frame headers are not kept, apart from the method number.
    struct Exchange
    {
        WORD method = 0;
        std::vector<BYTE> request;
        std::vector<BYTE> reply;
        std::string seen;
    };
    // Hands over what has gathered since the last call of Take(). Called right after a case, it
    // yields that case's exchanges only. The lock is needed because the serving thread adds to the
    // list.
    std::vector<Exchange> Take()
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return std::move(m_exchanges);
    }

private:
    // Runs on the host's own thread and takes one call after the other until the connection ends
    // or a reply cannot be sent. One decoder serves the whole connection, because it may hold
    // bytes of the next frame after giving out one.
    void Serve()
    {
        ZelFrameDecoder decoder;
        ZelFrame call;
        while (ZelReceiveFrame(m_host, decoder, &call))
        {
            ZelFrame answer;
            answer.kind = kZelFrameReply;
            answer.method = call.method;
            // The reply repeats the call's number and method, by which a caller can match it to
            // its request.
            answer.callId = call.callId;
            // An abort signal gets neither a reply nor an entry in the list; the loop goes
            // straight on to the next frame.
            if (call.method == kCommRemoteSignalAbort)
                continue;
            // The open is answered here and not noted, so it does not count among the exchanges a
            // test sees. Without a server every other call takes this way too: the payload is the
            // result alone, with no outputs behind it.
            if (call.method == kCommRemoteOpen || m_server == nullptr)
            {
                ZelWireWriter w;
                w.Long(S_OK);
                answer.payload = std::move(w.Data());
            }
            else
            {
                Exchange exchange;
                exchange.method = call.method;
                exchange.request = call.payload;
                // Emptied before each dispatch, so that the notes belong to this call alone.
                m_server->seen.clear();
                // The stub is told that the caller is process kPeer. Station() names the same
                // process in its destination, while some cases name kPeer + 1 to show how a
                // foreign id fares.
                CommZelStubDispatch(m_server, call.method, call.payload, kPeer, &answer.payload);
                exchange.reply = answer.payload;
                exchange.seen = m_server->seen;
                // The exchange is in the list before the reply goes out, so a test whose call has
                // returned finds it with Take() without waiting. The lock ends with this block and
                // is not held during the send.
                std::lock_guard<std::mutex> hold(m_lock);
                m_exchanges.push_back(std::move(exchange));
            }
            if (!ZelSendFrame(m_host, answer))
                return;
        }
    }

    WireServer* m_server;
    int m_client = -1;
    int m_host = -1;
    std::thread m_thread;
    std::mutex m_lock;
    std::vector<Exchange> m_exchanges;
};

// The whole record is cleared first, padding included, because its raw bytes end up in the record.
// The process id must be kPeer, the one the stub is given as its caller.
sCOMMZel_NETWORK_INFO Station()
{
    sCOMMZel_NETWORK_INFO dest;
    std::memset(&dest, 0, sizeof dest);
    dest.m_eNetworkType = eCOMMZel_NETWORK_TYPE_Tarvic;
    dest.m_nPROFIBUSAddress = 2;
    dest.m_lProcessID = kPeer;
    dest.m_sTCPIPInfo.m_lIPAddress = 0x0100007F;
    return dest;
}

// Sets every byte, padding too: Pattern of a 4-byte type from 0x40 gives 40414243. An output that
// a call leaves alone keeps this pattern, so the record shows which bytes were written. Pointers
// in the result are no addresses, and T must be a plain record.
template <class T> T Pattern(BYTE first)
{
    T value;
    auto* p = reinterpret_cast<BYTE*>(&value);
    for (size_t i = 0; i < sizeof value; ++i)
        p[i] = static_cast<BYTE>(first + i);
    return value;
}

// Two memory items with data of their own.
struct Items
{
    sCOMMZel_MEM_STRUCT item[2];
    BYTE data[2][4] = {{1, 2, 3, 4}, {5, 6, 7, 8}};
    // The first item's pattern starts at 0x40 and the second's at 0x60, so they can be told apart.
    // Length and pointer are then made real. The pointers lead into this object's own `data`, so a
    // copy of it would still point to the original.
    Items()
    {
        for (int i = 0; i < 2; ++i)
        {
            item[i] = Pattern<sCOMMZel_MEM_STRUCT>(static_cast<BYTE>(0x40 + 0x20 * i));
            item[i].m_nDataLength = 4;
            item[i].m_pData = data[i];
        }
    }
    // The fixed parts and data as the caller has them after the call; data handed out is freed.
    std::string Seen(bool handedOut)
    {
        std::string text;
        for (auto& one : item)
        {
            text += Hex(&one, kItemHead) + ":" +
                    (one.m_pData != nullptr ? Hex(one.m_pData, static_cast<size_t>(one.m_nDataLength)) : "null") + " ";
            if (handedOut)
                CoTaskMemFree(one.m_pData);
        }
        return text;
    }
};

// Dumps and frees in one step, so `p` must not be used afterwards. Null gives "null"; a block with
// a count of 0 gives "-" and is freed all the same.
template <class T> std::string TaskOut(T* p, size_t count)
{
    std::string text = p != nullptr ? Hex(p, sizeof(T) * count) : "null";
    CoTaskMemFree(p);
    return text;
}
std::string TaskText(WCHAR* p)
{
    std::string text = Hex16(p);
    CoTaskMemFree(p);
    return text;
}

// Every call of the proxy with fixed arguments; each returns what the caller got back.
using Run = std::function<std::string(ICommZel*, HRESULT*)>;
struct Case
{
    const char* name;
    Run run;
};

// The reference that QueryInterface adds belongs to the returned pointer and ends with it. In
// As<X>(c)->Call() the temporary lives until the call is over. The object must support the
// interface, as the result is used without a check.
template <class I> CComPtr<I> As(ICommZel* comm)
{
    CComPtr<I> other;
    comm->QueryInterface(I::iid, reinterpret_cast<void**>(&other));
    return other;
}

// A number as it lies in memory: on a little-endian machine 1031 (0x407) gives "07040000" and -1
// gives "ffffffff".
std::string L(LONG v)
{
    return Hex(&v, sizeof v);
}

// The order of the entries is part of the recording, both for its lines and for the server's
// running pattern, so new cases disturb least at the end. The stored lambdas capture by value,
// since they run after this function and its `d` are gone.
std::vector<Case> Cases()
{
    const sCOMMZel_NETWORK_INFO d = Station();
    std::vector<Case> cases;
    auto add = [&](const char* name, Run run) { cases.push_back({name, std::move(run)}); };
    add("BlockExists",
        [=](ICommZel* c, HRESULT* hr)
        {
            // Outputs start at -1, or null for pointers, so the record tells an output left alone
            // from one that was set.
            LONG v = -1;
            *hr = c->BlockExists(d, 8, 1, 3, &v);
            return L(v);
        });
    add("UploadBlock",
        [=](ICommZel* c, HRESULT* hr)
        {
            BYTE* p = nullptr;
            int n = -1;
            *hr = c->UploadBlock(d, 8, 1, 3, &p, &n);
            // The count is tested before the conversion: when a failed call leaves it at -1,
            // size_t would turn it into a huge length. Any block that did come back is freed by
            // TaskOut.
            return L(n) + " " + TaskOut(p, n > 0 ? size_t(n) : 0);
        });
    add("DownloadBlock",
        [=](ICommZel* c, HRESULT* hr)
        {
            BYTE block[5] = {9, 8, 7, 6, 5};
            *hr = c->DownloadBlock(d, 8, 2, block, 5);
            return std::string();
        });
    // The comma stores the result first and then yields an empty text, the form used for calls
    // without outputs.
    add("DeleteBlock", [=](ICommZel* c, HRESULT* hr) { return *hr = c->DeleteBlock(d, 8, 3, 1), std::string(); });
    add("Directory1",
        [=](ICommZel* c, HRESULT* hr)
        {
            int a = -1, b = -1, e = -1;
            *hr = c->Directory1(d, &a, &b, &e);
            return L(a) + L(b) + L(e);
        });
    add("GetAllBlocks",
        [=](ICommZel* c, HRESULT* hr)
        {
            sCOMMZel_BLOCK_INFORMATION* p = nullptr;
            int n = -1;
            *hr = c->GetAllBlocks(d, &p, &n);
            return L(n) + " " + TaskOut(p, n > 0 ? size_t(n) : 0);
        });
    add("GetOpMode",
        [=](ICommZel* c, HRESULT* hr)
        {
            LONG v = -1;
            *hr = c->GetOpMode(d, &v);
            return L(v);
        });
    add("SetOpMode", [=](ICommZel* c, HRESULT* hr) { return *hr = c->SetOpMode(d, 2), std::string(); });
    // A pointer to the member function lets calls with the same signature share one case. `read`
    // says that the items come back with task memory that has to be freed.
    auto items =
        [&](const char* name, HRESULT (ICommZel::*call)(sCOMMZel_NETWORK_INFO, sCOMMZel_MEM_STRUCT*, int), bool read)
    {
        add(name,
            [=](ICommZel* c, HRESULT* hr)
            {
                Items it;
                *hr = (c->*call)(d, it.item, 2);
                return it.Seen(read);
            });
    };
    items("DataRead", &ICommZel::DataRead, true);
    items("DataWrite", &ICommZel::DataWrite, false);
    items("DebugWrite", &ICommZel::DebugWrite, false);
    items("Force", &ICommZel::Force, false);
    items("UnForce", &ICommZel::UnForce, false);
    auto dest = [&](const char* name, HRESULT (ICommZel::*call)(sCOMMZel_NETWORK_INFO))
    { add(name, [=](ICommZel* c, HRESULT* hr) { return *hr = (c->*call)(d), std::string(); }); };
    dest("SendPoll", &ICommZel::SendPoll);
    dest("ConnectAddress", &ICommZel::ConnectAddress);
    dest("DisconnectAddress", &ICommZel::DisconnectAddress);
    dest("StatusOn", &ICommZel::StatusOn);
    dest("StatusOff", &ICommZel::StatusOff);
    dest("ReleaseAuthorization", &ICommZel::ReleaseAuthorization);
    dest("UnForceAll", &ICommZel::UnForceAll);
    dest("FreezeOutputTable", &ICommZel::FreezeOutputTable);
    dest("PowerUpReset", &ICommZel::PowerUpReset);
    dest("AreIMsAdjacent", &ICommZel::AreIMsAdjacent);
    dest("ResetScanTimes", &ICommZel::ResetScanTimes);
    add("GetAccessPointData",
        [=](ICommZel* c, HRESULT* hr)
        {
            sCOMMZel_AP_DATA ap = Pattern<sCOMMZel_AP_DATA>(0x30);
            *hr = c->GetAccessPointData(&ap);
            return Hex(&ap, sizeof ap);
        });
    // Calls twice, first for a foreign process id and then for the caller's own. The first result
    // goes into the text and the second into `hr`, so the record has both side by side.
    auto pid = [&](const char* name, HRESULT (ICommZel::*call)(LONG))
    {
        add(name,
            [=](ICommZel* c, HRESULT* hr)
            {
                std::string other = L((c->*call)(kPeer + 1));
                *hr = (c->*call)(kPeer);
                return "other " + other;
            });
    };
    pid("LockSemaphore", &ICommZel::LockSemaphore);
    pid("UnlockSemaphore", &ICommZel::UnlockSemaphore);
    pid("CloseAllDevices", &ICommZel::CloseAllDevices);
    // The password is longer than the nine bytes the server notes, so the record shows how a long
    // one is treated.
    add("Authorize", [=](ICommZel* c, HRESULT* hr) { return *hr = c->Authorize(d, "secret12345"), std::string(); });
    add("GetClockData",
        [=](ICommZel* c, HRESULT* hr)
        {
            sCOMMZel_SYSTEMTIME t = Pattern<sCOMMZel_SYSTEMTIME>(0x10);
            *hr = c->GetClockData(d, &t);
            return Hex(&t, sizeof t);
        });
    add("SetClockData",
        [=](ICommZel* c, HRESULT* hr)
        {
            sCOMMZel_SYSTEMTIME t = Pattern<sCOMMZel_SYSTEMTIME>(0x20);
            *hr = c->SetClockData(d, &t);
            return std::string();
        });
    add("IsAuthorized",
        [=](ICommZel* c, HRESULT* hr)
        {
            LONG v = -1;
            *hr = c->IsAuthorized(d, &v);
            return L(v);
        });
    add("GetMCSize",
        [=](ICommZel* c, HRESULT* hr)
        {
            sCOMMZel_MC_DATA v = Pattern<sCOMMZel_MC_DATA>(0x50);
            *hr = c->GetMCSize(d, &v);
            return Hex(&v, sizeof v);
        });
    add("GetBlockTimeStamps",
        [=](ICommZel* c, HRESULT* hr)
        {
            sCOMMZel_SYSTEMTIME a = Pattern<sCOMMZel_SYSTEMTIME>(0x60), b = Pattern<sCOMMZel_SYSTEMTIME>(0x70);
            *hr = c->GetBlockTimeStamps(d, 8, 1, 2, &a, &b);
            return Hex(&a, sizeof a) + " " + Hex(&b, sizeof b);
        });
    add("ClearBlock", [=](ICommZel* c, HRESULT* hr) { return *hr = c->ClearBlock(d, 8, 4), std::string(); });
    add("ReadOutputTable",
        [=](ICommZel* c, HRESULT* hr)
        {
            BYTE* p = nullptr;
            int n = -1, size = -1;
            // A start value of its own for the byte, so that one left unset can be seen in the
            // record.
            BYTE freeze = 0xEE;
            *hr = c->ReadOutputTable(d, &p, &n, &freeze, &size);
            return L(n) + " " + L(size) + " " + Hex(&freeze, 1) + " " + TaskOut(p, n > 0 ? size_t(n) : 0);
        });
    add("WriteOutputTable",
        [=](ICommZel* c, HRESULT* hr)
        {
            BYTE table[3] = {1, 0, 1};
            *hr = c->WriteOutputTable(d, table, 3);
            return std::string();
        });
    add("GetRMEInformation",
        [=](ICommZel* c, HRESULT* hr)
        {
            sCOMMZel_RME_INFORMATION v = Pattern<sCOMMZel_RME_INFORMATION>(0x11);
            *hr = c->GetRMEInformation(d, &v);
            return Hex(&v, sizeof v);
        });
    add("GetActualDevice",
        [=](ICommZel* c, HRESULT* hr)
        {
            WCHAR* a = nullptr;
            WCHAR* b = nullptr;
            *hr = c->GetActualDevice(d, &a, &b);
            return TaskText(a) + " " + TaskText(b);
        });
    add("GetDeviceErrorInfo",
        [=](ICommZel* c, HRESULT* hr)
        {
            sCOMMZel_DEVICE_ERROR_INFORMATION v = Pattern<sCOMMZel_DEVICE_ERROR_INFORMATION>(0x12);
            *hr = c->GetDeviceErrorInfo(d, &v);
            return Hex(&v, sizeof v);
        });
    add("GetDeviceIdentities",
        [=](ICommZel* c, HRESULT* hr)
        {
            sCOMMZel_DEVICE_LIFE_LIST* p = nullptr;
            int n = -1;
            *hr = c->GetDeviceIdentities(1, 0, &p, &n);
            return L(n) + " " + TaskOut(p, n > 0 ? size_t(n) : 0);
        });
    add("ClearDeviceIdentitiesCache",
        [=](ICommZel* c, HRESULT* hr) { return *hr = c->ClearDeviceIdentitiesCache(), std::string(); });
    add("GetScanTimes",
        [=](ICommZel* c, HRESULT* hr)
        {
            sCOMMZel_PLC_SCAN_TIMES v = Pattern<sCOMMZel_PLC_SCAN_TIMES>(0x13);
            *hr = c->GetScanTimes(d, &v);
            return Hex(&v, sizeof v);
        });
    add("GetL3Info",
        [=](ICommZel* c, HRESULT* hr)
        {
            sCOMMZel_L3_INFO* p = nullptr;
            *hr = c->GetL3Info(d, &p);
            // There is no count to go by: one record is dumped if a pointer came back, otherwise
            // "null".
            return TaskOut(p, 1);
        });
    add("GetDeviceInformation",
        [=](ICommZel* c, HRESULT* hr)
        {
            sCOMMZel_DEVICE_INFORMATION* p = nullptr;
            sCOMMZel_DEVICE_MODULE_INFORMATION* m = nullptr;
            int n = -1;
            *hr = c->GetDeviceInformation(d, &p, &m, &n);
            return L(n) + " " + TaskOut(p, 1) + " " + TaskOut(m, n > 0 ? size_t(n) : 0);
        });
    // The record type is deduced from the method pointer, so naming the method is enough to pick
    // the right size for the dump.
    auto module = [&]<class Record>(const char* name, HRESULT (ICommZel::*call)(sCOMMZel_NETWORK_INFO, int, Record**))
    {
        add(name,
            [=](ICommZel* c, HRESULT* hr)
            {
                Record* p = nullptr;
                *hr = (c->*call)(d, 12, &p);
                return TaskOut(p, 1);
            });
    };
    module("GetDPModuleInfo", &ICommZel::GetDPModuleInfo);
    module("GetMotionModuleInfo", &ICommZel::GetMotionModuleInfo);
    module("GetModemModuleInfo", &ICommZel::GetModemModuleInfo);
    module("GetUnknownIntModule", &ICommZel::GetUnknownIntModule);
    module("GetEthernetModuleInfo", &ICommZel::GetEthernetModuleInfo);
    add("MustReadForceInfo",
        [=](ICommZel* c, HRESULT* hr)
        {
            // The two start values differ because `b` is sent along with the call, and the server
            // notes the 1 it receives.
            LONG a = -1, b = 1;
            *hr = As<ICommZelUDM>(c)->MustReadForceInfo(d, &a, &b);
            return L(a) + L(b);
        });
    add("GetUDMInformation",
        [=](ICommZel* c, HRESULT* hr)
        {
            sCOMMZel_UDM_INFORMATION v = Pattern<sCOMMZel_UDM_INFORMATION>(0x14);
            *hr = As<ICommZelUDM>(c)->GetUDMInformation(d, 8, 1, &v);
            return Hex(&v, sizeof v);
        });
    add("GetEdgeTable",
        [=](ICommZel* c, HRESULT* hr)
        {
            BYTE* p = nullptr;
            int n = -1;
            *hr = c->GetEdgeTable(d, 3, &p, &n);
            return L(n) + " " + TaskOut(p, n > 0 ? size_t(n) : 0);
        });
    add("SetEdgeTable",
        [=](ICommZel* c, HRESULT* hr)
        {
            // The two tables have different lengths and contents, so the record shows if they
            // change places.
            BYTE a[3] = {1, 2, 3}, b[2] = {4, 5};
            *hr = c->SetEdgeTable(d, 3, a, 3, b, 2);
            return std::string();
        });
    add("BuildAnyPointerFromAddrStruct",
        [=](ICommZel* c, HRESULT* hr)
        {
            sCOMMZel_ADDRESS_STRUCT a = Pattern<sCOMMZel_ADDRESS_STRUCT>(0x15);
            BYTE* p = nullptr;
            int n = -1;
            *hr = c->BuildAnyPointerFromAddrStruct(&a, 4, &p, &n);
            return L(n) + " " + TaskOut(p, n > 0 ? size_t(n) : 0);
        });
    add("DecodeAnyPointerFromAddrStruct",
        [=](ICommZel* c, HRESULT* hr)
        {
            BYTE bytes[10] = {0x10, 2, 0, 1, 0, 0, 0x84, 0, 0, 0};
            sCOMMZel_ADDRESS_STRUCT a = Pattern<sCOMMZel_ADDRESS_STRUCT>(0x16);
            *hr = c->DecodeAnyPointerFromAddrStruct(bytes, 10, &a);
            return Hex(&a, sizeof a);
        });
    add("GetErrorString",
        [=](ICommZel* c, HRESULT* hr)
        {
            WCHAR* p = nullptr;
            *hr = c->GetErrorString(1033, static_cast<HRESULT>(0x80040201), &p);
            return TaskText(p);
        });
    add("SetDefaultLocale", [=](ICommZel* c, HRESULT* hr) { return *hr = c->SetDefaultLocale(1031), std::string(); });
    add("DeBounce",
        [=](ICommZel* c, HRESULT* hr)
        {
            // The refusal or acceptance of a foreign process id is taken first; `hr` keeps the
            // answer for the caller's own.
            std::string other = L(c->DeBounce(500, kPeer + 1));
            *hr = c->DeBounce(500, kPeer);
            return "other " + other;
        });
    add("RunDvPCInterface", [=](ICommZel* c, HRESULT* hr) { return *hr = c->RunDvPCInterface(1031), std::string(); });
    add("ModemConfigure",
        [=](ICommZel* c, HRESULT* hr) { return *hr = As<ICommZelModem>(c)->Configure(1031), std::string(); });
    add("ModemConnect",
        [=](ICommZel* c, HRESULT* hr) { return *hr = As<ICommZelModem>(c)->Connect(1031, 99), std::string(); });
    add("ModemDisconnect",
        [=](ICommZel* c, HRESULT* hr) { return *hr = As<ICommZelModem>(c)->Disconnect(1031, 98), std::string(); });
    add("ModemIsConfigured",
        [=](ICommZel* c, HRESULT* hr)
        {
            LONG v = -1;
            *hr = As<ICommZelModem>(c)->IsConfigured(&v);
            return L(v);
        });
    add("ModemIsConnected",
        [=](ICommZel* c, HRESULT* hr)
        {
            LONG v = -1;
            *hr = As<ICommZelModem>(c)->IsConnected(&v);
            return L(v);
        });
    add("ModemProgramRemote",
        [=](ICommZel* c, HRESULT* hr)
        {
            BYTE pin[4] = {1, 2, 3, 4}, config[3] = {7, 8, 9}, suffix[2] = {5, 6};
            // Three calls through one pointer: with a foreign process id, without a configuration,
            // and complete. Up to three exchanges can therefore follow this one name in the
            // record, and `hr` is the result of the last.
            auto modem = As<ICommZelModem>(c);
            std::string other = L(modem->ProgramRemote(1, 0, 4, pin, 3, config, 2, suffix, kPeer + 1));
            std::string none = L(modem->ProgramRemote(0, 1, 4, pin, 0, nullptr, 2, suffix, kPeer));
            *hr = modem->ProgramRemote(1, 0, 4, pin, 3, config, 2, suffix, kPeer);
            return "other " + other + " none " + none;
        });
    add("GetCurrConnectionName",
        [=](ICommZel* c, HRESULT* hr)
        {
            WCHAR* p = nullptr;
            *hr = As<ICommZelSilentModem>(c)->GetCurrConnectionName(&p);
            return TaskText(p);
        });
    add("ConnectByName", [=](ICommZel* c, HRESULT* hr)
        { return *hr = As<ICommZelSilentModem>(c)->ConnectByName(1031, u"Line 2"), std::string(); });
    add("DisconnectByName", [=](ICommZel* c, HRESULT* hr)
        { return *hr = As<ICommZelSilentModem>(c)->DisconnectByName(1031, u"Line 3"), std::string(); });
    add("Directory2",
        [=](ICommZel* c, HRESULT* hr)
        {
            sCOMMZel_DIR2_DATA* p = nullptr;
            int n = -1;
            *hr = c->Directory2(d, 8, &p, &n);
            return L(n) + " " + TaskOut(p, n > 0 ? size_t(n) : 0);
        });
    add("Directory3",
        [=](ICommZel* c, HRESULT* hr)
        {
            sCOMMZel_DIR3_DATA v = Pattern<sCOMMZel_DIR3_DATA>(0x17);
            *hr = c->Directory3(d, 8, 1, 2, &v);
            return Hex(&v, sizeof v);
        });
    add("SetAccessPoint",
        [=](ICommZel* c, HRESULT* hr)
        {
            // Bytes that the call leaves alone keep their pattern, so the four that the server
            // overwrites stand out at the front of the dump.
            sCOMMZel_AP_DATA ap = Pattern<sCOMMZel_AP_DATA>(0x41);
            *hr = c->SetAccessPoint(&ap);
            return Hex(&ap, sizeof ap);
        });
    add("SetAccessPointByName", [=](ICommZel* c, HRESULT* hr)
        { return *hr = c->SetAccessPointByName(u"PC/Tarvic cable(Tarvic)"), std::string(); });
    add("BuildAnyPointer",
        [=](ICommZel* c, HRESULT* hr)
        {
            // m_pData keeps its pattern and is no real address, so nothing between the caller and
            // the server may follow it.
            sCOMMZel_MEM_STRUCT item = Pattern<sCOMMZel_MEM_STRUCT>(0x18);
            BYTE* p = nullptr;
            int n = -1;
            *hr = c->BuildAnyPointer(&item, &p, &n);
            return L(n) + " " + TaskOut(p, n > 0 ? size_t(n) : 0);
        });
    add("DecodeAnyPointer",
        [=](ICommZel* c, HRESULT* hr)
        {
            BYTE bytes[10] = {0x10, 2, 0, 1, 0, 0, 0x84, 0, 0, 0};
            // A decoded address must not disturb the caller's data pointer. It is aimed at a local
            // here and compared afterwards; the text says only "mine" or "moved", since the
            // address itself differs from run to run.
            BYTE mine = 0;
            sCOMMZel_MEM_STRUCT item = Pattern<sCOMMZel_MEM_STRUCT>(0x19);
            item.m_pData = &mine;
            *hr = c->DecodeAnyPointer(bytes, 10, &item);
            return Hex(&item, kItemHead) + (item.m_pData == &mine ? " mine" : " moved");
        });
    add("GetAllConnections",
        [=](ICommZel* c, HRESULT* hr)
        {
            sCOMMZel_CONNECTION_INFO* p = nullptr;
            int n = -1;
            *hr = c->GetAllConnections(&p, &n);
            return L(n) + " " + TaskOut(p, n > 0 ? size_t(n) : 0);
        });
    add("GatherForceInfo",
        [=](ICommZel* c, HRESULT* hr)
        {
            sCOMMZel_FORCE_LOCATIONS* in = nullptr;
            sCOMMZel_FORCE_LOCATIONS* out = nullptr;
            sCOMMZel_MEM_STRUCT* memory = nullptr;
            int nIn = -1, nOut = -1, nMemory = -1;
            *hr = c->GatherForceInfo(d, &in, &nIn, &out, &nOut, &memory, &nMemory);
            // One record is read from each of the first two lists, whatever their counts say; the
            // server hands out just one of each.
            std::string text = L(nIn) + L(nOut) + L(nMemory) + " " + TaskOut(in, 1) + " " + TaskOut(out, 1);
            // The data of each item is freed before the list that holds the pointers to it. The
            // list itself goes last, through TaskOut with a count of 0, which adds only "-" or
            // "null" to the text.
            for (int i = 0; memory != nullptr && i < nMemory; ++i)
                text += " " + Hex(&memory[i], kItemHead) + ":" +
                        TaskOut(memory[i].m_pData, static_cast<size_t>(memory[i].m_nDataLength));
            return text + " " + TaskOut(memory, 0);
        });
    add("GetEventLog",
        [=](ICommZel* c, HRESULT* hr)
        {
            sCOMMZel_EVENT_LOG* p = nullptr;
            int n = -1;
            *hr = c->GetEventLog(d, &p, &n);
            return L(n) + " " + TaskOut(p, n > 0 ? size_t(n) : 0);
        });
    add("GetAbortHandle",
        [=](ICommZel* c, HRESULT* hr)
        {
            LONG_PTR handle = 0;
            std::string other = L(c->GetAbortHandle(kPeer + 1, &handle));
            *hr = c->GetAbortHandle(kPeer, &handle);
            // Only whether a handle came back is recorded, as its value need not be the same in
            // each run.
            return "other " + other + (handle != 0 ? " handle" : " none");
        });
    add("ThreadDefineExeStatus",
        [=](ICommZel* c, HRESULT* hr)
        {
            sCOMMZel_ES_DEF defs[2] = {Pattern<sCOMMZel_ES_DEF>(0x21), Pattern<sCOMMZel_ES_DEF>(0x31)};
            *hr = c->ThreadDefineExeStatus(d, defs, 2);
            return std::string();
        });
    add("ThreadGatherExeStatus",
        [=](ICommZel* c, HRESULT* hr)
        {
            BYTE* p = nullptr;
            int n = -1;
            *hr = c->ThreadGatherExeStatus(d, &p, &n);
            return L(n) + " " + TaskOut(p, n > 0 ? size_t(n) : 0);
        });
    add("DefineExecutionStatus",
        [=](ICommZel* c, HRESULT* hr)
        {
            sCOMMZel_ES_DEF defs[1] = {Pattern<sCOMMZel_ES_DEF>(0x22)};
            *hr = c->DefineExecutionStatus(d, defs, 1);
            return std::string();
        });
    add("GatherExecutionStatus",
        [=](ICommZel* c, HRESULT* hr)
        {
            BYTE* p = nullptr;
            int n = -1;
            *hr = c->GatherExecutionStatus(d, &p, &n);
            return L(n) + " " + TaskOut(p, n > 0 ? size_t(n) : 0);
        });
    add("ProgramMC", [=](ICommZel* c, HRESULT* hr)
        { return *hr = c->ProgramMC(d, Pattern<sCOMMZel_PROGRAM_MC_DATA>(0x23)), std::string(); });
    add("GetDSTStatus",
        [=](ICommZel* c, HRESULT* hr)
        {
            sCOMMZel_DST_STATUS v = Pattern<sCOMMZel_DST_STATUS>(0x24);
            *hr = c->GetDSTStatus(d, &v);
            return Hex(&v, sizeof v);
        });
    add("SetDSTStatus",
        [=](ICommZel* c, HRESULT* hr)
        {
            sCOMMZel_DST_STATUS v = Pattern<sCOMMZel_DST_STATUS>(0x25);
            *hr = c->SetDSTStatus(d, &v);
            return std::string();
        });
    add("ExecuteScans", [=](ICommZel* c, HRESULT* hr) { return *hr = c->ExecuteScans(d, 5), std::string(); });
    add("GetPortInfo",
        [=](ICommZel* c, HRESULT* hr)
        {
            int a = -1, b = -1;
            *hr = c->GetPortInfo(d, &a, &b);
            return L(a) + L(b);
        });
    add("ValidateBaudRate",
        [=](ICommZel* c, HRESULT* hr)
        {
            LONG v = -1;
            *hr = c->ValidateBaudRate(3, &v);
            return L(v);
        });
    add("SingleTransmitRead",
        [=](ICommZel* c, HRESULT* hr)
        {
            Items it;
            int a = -1, b = -1;
            *hr = c->SingleTransmitRead(d, it.item, 2, &a, &b);
            // The two numbers are dumped before the items, though the server fills the items
            // first; the record's bytes therefore do not rise from left to right here.
            return L(a) + L(b) + " " + it.Seen(true);
        });
    add("ShowIPAddressBrowser",
        [=](ICommZel* c, HRESULT* hr)
        {
            sCOMMZel_NETWORK_INFO chosen = Pattern<sCOMMZel_NETWORK_INFO>(0x26);
            *hr = c->ShowIPAddressBrowser(&chosen, 1031, 7, 1);
            return Hex(&chosen, sizeof chosen);
        });
    add("Advise",
        [=](ICommZel* c, HRESULT* hr) { return *hr = c->Advise(static_cast<LONG_PTR>(0x123456789A)), std::string(); });
    add("Unadvise", [=](ICommZel* c, HRESULT* hr)
        { return *hr = c->Unadvise(static_cast<LONG_PTR>(0x123456789A)), std::string(); });
    return cases;
}

// Builds the text that is compared or recorded: every case against a succeeding server, then
// against a failing one, then requests put straight to the stub. Nothing that varies between runs,
// such as an address, may get into it.
std::string Record()
{
    std::ostringstream text;
    const HRESULT answers[] = {S_OK, static_cast<HRESULT>(0x80040235)};
    std::vector<std::pair<WORD, std::vector<BYTE>>> requests;
    for (const HRESULT answer : answers)
    {
        // The order of these locals matters at the end of the round: the proxy is released first,
        // then the host joins its thread, and only then may the server go, since the host uses it
        // without a reference.
        CComPtr<WireServer> server;
        server.Attach(new WireServer);
        // Attach takes the pointer without adding a reference, hence the explicit AddRef.
        server->AddRef();
        server->hr = answer;
        WireHost host(server);
        ICommZel* raw = nullptr;
        // A gtest ASSERT works only in functions that return void, so this failure is passed on as
        // text for the comparison to see.
        if (FAILED(CommZelCreateProxy(host.ClientSocket(), u"Wire", &raw)))
            return "no proxy";
        CComPtr<ICommZel> proxy;
        proxy.Attach(raw);
        text << "== server answers " << L(answer) << "\n";
        for (const Case& one : Cases())
        {
            // A start value that the cases overwrite; seen in the record, it would mean that a
            // case had not stored its result.
            HRESULT hr = E_UNEXPECTED;
            const std::string got = one.run(proxy, &hr);
            text << one.name << "\n  caller " << L(hr) << " " << got << "\n";
            // A case can have no exchange, if the proxy answered by itself, or several, if it
            // makes more than one call. Taking them after each case keeps them under its name.
            for (const WireHost::Exchange& exchange : host.Take())
            {
                text << "  method " << exchange.method << " request " << Hex(exchange.request) << "\n    server "
                     << exchange.seen << "\n    reply " << Hex(exchange.reply) << "\n";
                // The first round's requests are enough for the refusals below, as the cases send
                // fixed arguments in both rounds.
                if (answer == S_OK)
                    requests.emplace_back(exchange.method, exchange.request);
            }
        }
    }
    // The host's answers to what no proxy sends: each request cut short, a destination of
    // another process, and the methods it does not know.
    CComPtr<WireServer> server;
    // A fresh server that answers S_OK, so a refusal below comes from the stub and not from the
    // server's own result. There is no socket here; the stub is called directly.
    server.Attach(new WireServer);
    server->AddRef();
    text << "== host refusals\n";
    for (const auto& [method, request] : requests)
    {
        std::vector<BYTE> reply;
        std::vector<BYTE> cut = request;
        // A request without a payload has nothing to cut and is sent as it was.
        if (!cut.empty())
            cut.pop_back();
        // Since C++17 the operands of << are evaluated from left to right, so the dispatch has
        // filled `reply` before Hex reads it. The same holds for the other lines of this kind
        // below.
        text << method << " cut " << L(CommZelStubDispatch(server, method, cut, kPeer, &reply)) << " " << Hex(reply);
        std::vector<BYTE> other = request;
        // Where the process id lies in a request that starts with a destination: four bytes stand
        // ahead of the record. In requests that start otherwise, the byte changed here is simply
        // another part of their arguments.
        const size_t at = 4 + offsetof(sCOMMZel_NETWORK_INFO, m_lProcessID);
        // Too short a request stays unchanged. In a destination on a little-endian machine the low
        // byte goes from 0x92 to 0xC8, which makes 4296 of the process id 4242, no longer the
        // caller's.
        if (other.size() >= at + 4)
            other[at] ^= 0x5A;
        text << " other " << L(CommZelStubDispatch(server, method, other, kPeer, &reply)) << " " << Hex(reply) << "\n";
    }
    // Numbers beside the range of calls: zero, the end mark itself, an event's number and one
    // chosen freely. The payload is empty.
    for (const WORD method : {WORD(0), WORD(kCommRemoteMethodEnd), WORD(kCommRemoteEventTransferTotal), WORD(999)})
    {
        std::vector<BYTE> reply;
        text << method << " unknown " << L(CommZelStubDispatch(server, method, {}, kPeer, &reply)) << " " << Hex(reply)
             << "\n";
    }
    return text.str();
}

TEST(Wire, EveryMethodsRequestAndReplyAreTheRecordedBytes)
{
    const std::string now = Record();
    // With the variable set the test compares nothing: it writes the new text and is reported as
    // skipped, so that a recording run is not taken for a pass.
    if (const char* path = std::getenv("ZEL_WIRE_RECORD"))
    {
        std::ofstream(path) << now;
        GTEST_SKIP() << "recorded to " << path;
    }
    std::ifstream file(ZEL_WIRE_RECORDING);
    ASSERT_TRUE(file.good()) << ZEL_WIRE_RECORDING;
    std::stringstream recorded;
    recorded << file.rdbuf();
    // Line by line, so that a difference names its method.
    std::istringstream a(recorded.str()), b(now);
    std::string want, got, method;
    int line = 0;
    while (std::getline(a, want))
    {
        ++line;
        // Lines that are not indented are headings or case names. The last one read is named when
        // an indented line below it differs.
        if (!want.empty() && want[0] != ' ')
            method = want;
        // Both checks end the test at the first difference. One changed call can shift the running
        // pattern of all that follow, so later differences would say little.
        ASSERT_TRUE(std::getline(b, got)) << "ends before line " << line;
        ASSERT_EQ(want, got) << "line " << line << " (" << method << ")";
    }
    // The loop ends with the recording; this catches new lines after it, such as those of an added
    // case.
    EXPECT_FALSE(std::getline(b, got)) << "more than recorded: " << got;
}

// Every method number a client may send has its line: none is answered as unknown.
TEST(Wire, EveryMethodNumberIsServed)
{
    CComPtr<WireServer> server;
    server.Attach(new WireServer);
    server->AddRef();
    // The end mark is not a method itself, so the range stops before it.
    for (WORD method = kCommRemoteBlockExists; method < kCommRemoteMethodEnd; ++method)
    {
        if (method == kCommRemoteSignalAbort)
            continue; // the host's own, beside a running call
        std::vector<BYTE> reply;
        // An empty payload is enough: the call may be refused for its missing arguments, as long
        // as the number itself is known. E_NOTIMPL is kept for unknown numbers, so a server method
        // behind a known one must not answer it.
        EXPECT_NE(CommZelStubDispatch(server, method, {}, kPeer, &reply), E_NOTIMPL) << "method " << method;
    }
}

// The proxy refuses missing or negative arguments without sending anything; outputs that
// the interface lets the caller leave out are no error, and a missing name goes as an empty
// one.
TEST(Wire, TheProxyChecksItsArgumentsBeforeSending)
{
    CComPtr<WireServer> server;
    server.Attach(new WireServer);
    server->AddRef();
    WireHost host(server);
    ICommZel* raw = nullptr;
    ASSERT_EQ(CommZelCreateProxy(host.ClientSocket(), u"Wire", &raw), S_OK);
    CComPtr<ICommZel> c;
    c.Attach(raw);
    const sCOMMZel_NETWORK_INFO d = Station();
    Items it;
    BYTE bytes[4] = {};
    // An output pointer that is not null at the start, which the proxy must take for a block
    // already handed out. The address serves only to be different from null.
    BYTE* notNull = bytes;
    int n = 0;
    sCOMMZel_ADDRESS_STRUCT address{};
    sCOMMZel_ES_DEF defs[1] = {};
    // Made from the same bytes for the same purpose. They are no connection record, so the pointer
    // must not be followed.
    auto* connections = reinterpret_cast<sCOMMZel_CONNECTION_INFO*>(bytes);
    // Each call is wrapped in a function so that building the table calls nothing; the calls run
    // in the loop below, in the order of the rows.
    struct Row
    {
        const char* what;
        std::function<HRESULT()> call;
        HRESULT expected;
    };
    // Where two arguments are wrong, the expected code fixes the order of the checks: a null
    // output beside a count of -1 gives E_POINTER. Window 0 gives E_INVALIDARG for Advise but
    // E_FAIL for Unadvise. Only the last three rows succeed.
    const Row rows[] = {
        {"an output", [&] { return c->BlockExists(d, 8, 1, 3, nullptr); }, E_POINTER},
        {"the items", [&] { return c->DataRead(d, nullptr, 1); }, E_POINTER},
        {"a negative item count", [&] { return c->DataWrite(d, it.item, -1); }, E_INVALIDARG},
        {"a pointer before a count", [&] { return c->SingleTransmitRead(d, it.item, -1, nullptr, &n); }, E_POINTER},
        {"a negative length", [&] { return c->DecodeAnyPointerFromAddrStruct(bytes, -1, &address); }, E_INVALIDARG},
        {"a block", [&] { return c->DecodeAnyPointerFromAddrStruct(nullptr, 1, &address); }, E_POINTER},
        {"a list already handed out", [&] { return c->GetAllConnections(&connections, &n); }, E_POINTER},
        {"a status block already handed out", [&] { return c->ThreadGatherExeStatus(d, &notNull, &n); }, E_POINTER},
        {"line ranges", [&] { return c->DefineExecutionStatus(d, nullptr, 2); }, E_POINTER},
        {"a negative range count", [&] { return c->DefineExecutionStatus(d, defs, -1); }, E_INVALIDARG},
        {"a PIN", [&] { return As<ICommZelModem>(c)->ProgramRemote(1, 0, 2, nullptr, 0, nullptr, 0, nullptr, kPeer); },
         E_POINTER},
        {"an access point name", [&] { return c->SetAccessPointByName(nullptr); }, E_POINTER},
        {"a password", [&] { return c->Authorize(d, nullptr); }, E_POINTER},
        {"a window", [&] { return c->Advise(0); }, E_INVALIDARG},
        {"a window to forget", [&] { return c->Unadvise(0); }, E_FAIL},
        {"no counts wanted", [&] { return c->Directory1(d, nullptr, nullptr, nullptr); }, S_OK},
        {"no answer wanted", [&] { return c->IsAuthorized(d, nullptr); }, S_OK},
        {"no connection name", [&] { return As<ICommZelSilentModem>(c)->ConnectByName(1031, nullptr); }, S_OK},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.call(), row.expected) << row.what;
    const std::vector<WireHost::Exchange> sent = host.Take();
    // Just the three successful rows may have reached the host, in table order. The fifteen
    // refused ones must have left nothing, and the open made for the connection is not listed.
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].method, kCommRemoteDirectory1);
    EXPECT_EQ(sent[1].method, kCommRemoteIsAuthorized);
    EXPECT_EQ(sent[2].method, kCommRemoteConnectByName);
    EXPECT_EQ(sent[2].seen, "07040000 - "); // the locale and an empty name
}

// A host whose success carries none of the outputs: what the caller must get back is a
// lost connection, never a success without its outputs; outputs that a success may lack are
// left as they were.
TEST(Wire, ASuccessWithoutItsOutputsIsALostConnection)
{
    // Without a server the host answers each call with the result S_OK and no bytes after it.
    WireHost host(nullptr);
    ICommZel* raw = nullptr;
    ASSERT_EQ(CommZelCreateProxy(host.ClientSocket(), u"Wire", &raw), S_OK);
    CComPtr<ICommZel> c;
    c.Attach(raw);
    const sCOMMZel_NETWORK_INFO d = Station();
    BYTE* block = nullptr;
    // Shared by two of the rows below, so its check at the end covers both: neither may store a
    // count from a reply that has none.
    int n = -1;
    LONG v = -1;
    WCHAR* text = nullptr;
    sCOMMZel_BLOCK_INFORMATION* blocks = nullptr;
    sCOMMZel_RME_INFORMATION rme{};
    sCOMMZel_DP_MODULE_INFO* module = nullptr;
    // The pattern makes any change visible, and the copy below is what the time is compared with
    // after the call.
    sCOMMZel_SYSTEMTIME time = Pattern<sCOMMZel_SYSTEMTIME>(0x10);
    const sCOMMZel_SYSTEMTIME before = time;
    struct Row
    {
        const char* what;
        std::function<HRESULT()> call;
        HRESULT expected;
    };
    // Six calls must turn the host's success into a lost connection, as their outputs are missing.
    // The clock is the exception: its success may come without a time, and the caller's record
    // then stays as it was.
    const Row rows[] = {
        {"a block", [&] { return c->UploadBlock(d, 8, 1, 3, &block, &n); }, RPC_E_DISCONNECTED},
        {"a block list", [&] { return c->GetAllBlocks(d, &blocks, &n); }, RPC_E_DISCONNECTED},
        {"a text", [&] { return c->GetErrorString(1033, E_FAIL, &text); }, RPC_E_DISCONNECTED},
        {"a flag", [&] { return c->ValidateBaudRate(3, &v); }, RPC_E_DISCONNECTED},
        {"a record", [&] { return c->GetRMEInformation(d, &rme); }, RPC_E_DISCONNECTED},
        {"a module record", [&] { return c->GetDPModuleInfo(d, 12, &module); }, RPC_E_DISCONNECTED},
        {"a clock that may stay", [&] { return c->GetClockData(d, &time); }, S_OK},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.call(), row.expected) << row.what;
    // The result code alone is not enough: a refused reply must not have touched the caller's
    // variables either, or a caller could free or read something it never received.
    EXPECT_EQ(block, nullptr);
    EXPECT_EQ(n, -1);
    EXPECT_EQ(v, -1);
    EXPECT_EQ(text, nullptr);
    EXPECT_EQ(blocks, nullptr);
    EXPECT_EQ(module, nullptr);
    EXPECT_EQ(std::memcmp(&time, &before, sizeof time), 0);
}

} // namespace
