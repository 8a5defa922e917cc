// PdStatusLoopLink: the online link over the connection server's interface, and the program's
// factory that opens one per caller.
#include "Datawarden/online/PdStatusLoopLink.h"

#include <LinkeightInterfaces/CommZelRemote.h>
#include <Datawarden/documents/PdPrjDataMgr.h>
#include <Sysbase/project/PdComServers.h>
#include <Sysbase/project/PdProjectList.h>
#include <Sysbase/project/PdProject.h>
#include <com/ClassRegistry.h>
#include <com/ComApi.h>
#include <com/ComPtr.h>
#include <win/CodePage.h>

namespace
{

// Passes online requests on to the connection server and opens the link that does so.
// Single-transmission reads and the execution status requests go to the protocol server object
// instead, with its port held for the length of the request, and fall back to the connection
// server when that object cannot be had. The status features come from the project's device
// object. PdOpenCommZelLink picks the registered host process first and the connection object of
// this process otherwise, and PdMakeCommZelLink wraps whichever was found.
class CommZelLink final : public IPdOnlineLink
{
public:
    explicit CommZelLink(ICommZel* pComm) : m_pComm(pComm) {}

    HRESULT StatusOn(sCOMMZel_NETWORK_INFO dest) override { return m_pComm->StatusOn(dest); }
    HRESULT StatusOff(sCOMMZel_NETWORK_INFO dest) override { return m_pComm->StatusOff(dest); }
    HRESULT GetOpMode(sCOMMZel_NETWORK_INFO dest, LONG* pMode) override { return m_pComm->GetOpMode(dest, pMode); }
    HRESULT SingleTransmitRead(sCOMMZel_NETWORK_INFO dest, sCOMMZel_MEM_STRUCT* pItems, int nItems, int* pnRead,
                               int* pnBytes) override
    {
        ICommZelL7* pL7 = Protocol();
        // A connection server in the host process keeps its protocol server to itself: it
        // then reads under its own port.
        if (pL7 == nullptr)
            return m_pComm->SingleTransmitRead(dest, pItems, nItems, pnRead, pnBytes);
        return WithPort(pL7, [&] { return pL7->SingleTransmitRead(dest, pItems, nItems, pnRead, pnBytes); });
    }
    HRESULT DataRead(sCOMMZel_NETWORK_INFO dest, sCOMMZel_MEM_STRUCT* pItems, int nItems) override
    {
        return m_pComm->DataRead(dest, pItems, nItems);
    }
    HRESULT DataWrite(sCOMMZel_NETWORK_INFO dest, sCOMMZel_MEM_STRUCT* pItems, int nItems) override
    {
        return m_pComm->DataWrite(dest, pItems, nItems);
    }
    HRESULT DebugWrite(sCOMMZel_NETWORK_INFO dest, sCOMMZel_MEM_STRUCT* pItems, int nItems) override
    {
        return m_pComm->DebugWrite(dest, pItems, nItems);
    }
    HRESULT Force(sCOMMZel_NETWORK_INFO dest, sCOMMZel_MEM_STRUCT* pItems, int nItems) override
    {
        return m_pComm->Force(dest, pItems, nItems);
    }
    HRESULT UnForce(sCOMMZel_NETWORK_INFO dest, sCOMMZel_MEM_STRUCT* pItems, int nItems) override
    {
        return m_pComm->UnForce(dest, pItems, nItems);
    }
    HRESULT UnForceAll(sCOMMZel_NETWORK_INFO dest) override { return m_pComm->UnForceAll(dest); }
    HRESULT GatherForceInfo(sCOMMZel_NETWORK_INFO dest, STATUS_FORCE_LOCATIONS** ppInputs, int* pnInputs,
                            STATUS_FORCE_LOCATIONS** ppOutputs, int* pnOutputs, sCOMMZel_MEM_STRUCT** ppMemory,
                            int* pnMemory) override
    {
        return m_pComm->GatherForceInfo(dest, ppInputs, pnInputs, ppOutputs, pnOutputs, ppMemory, pnMemory);
    }
    HRESULT ThreadDefineExeStatus(sCOMMZel_NETWORK_INFO dest, const STATUS_EXE_DEF* pDefs, int nDefs) override
    {
        ICommZelL7NonPublic* pL7 = NonPublic();
        // The copy gives the server a writable array of its own element type, as the caller's
        // definitions are const. pDefs must point to at least nDefs entries.
        std::vector<sCOMMZel_ES_DEF> defs(pDefs, pDefs + nDefs);
        if (pL7 == nullptr)
            return m_pComm->ThreadDefineExeStatus(dest, defs.data(), nDefs);
        // The request goes through the non-public interface but the port belongs to the protocol
        // interface, so both must be had. If Protocol() gives null here, WithPort answers
        // E_NOINTERFACE and no request is sent.
        return WithPort(Protocol(), [&] { return pL7->DefineExecutionStatus(dest, defs.data(), nDefs); });
    }
    HRESULT ThreadGatherExeStatus(sCOMMZel_NETWORK_INFO dest, BYTE** ppData, int* pnBytes) override
    {
        return GatherExecutionStatus(dest, ppData, pnBytes);
    }
    HRESULT LockSemaphore(LONG pid) override { return m_pComm->LockSemaphore(pid); }
    HRESULT UnlockSemaphore(LONG pid) override { return m_pComm->UnlockSemaphore(pid); }
    HRESULT UploadBlock(sCOMMZel_NETWORK_INFO dest, LONG type, LONG number, LONG status, BYTE** ppBlock,
                        int* pnBytes) override
    {
        return m_pComm->UploadBlock(dest, type, number, status, ppBlock, pnBytes);
    }
    HRESULT GatherExecutionStatus(sCOMMZel_NETWORK_INFO dest, BYTE** ppData, int* pnBytes) override
    {
        ICommZelL7NonPublic* pL7 = NonPublic();
        if (pL7 == nullptr)
            return m_pComm->ThreadGatherExeStatus(dest, ppData, pnBytes);
        return WithPort(Protocol(), [&] { return pL7->GatherExecutionStatus(dest, ppData, pnBytes); });
    }
    HRESULT ClearBlock(sCOMMZel_NETWORK_INFO dest, LONG type, LONG number) override
    {
        return m_pComm->ClearBlock(dest, type, number);
    }
    HRESULT Authorize(sCOMMZel_NETWORK_INFO dest, const char* szPassword) override
    {
        return m_pComm->Authorize(dest, szPassword);
    }
    // S_FALSE tells the caller that no device could be asked and that features was left untouched;
    // GetStatusLimits then keeps the limits it already has.
    HRESULT GetStatusFeatures(sCOMMZel_NETWORK_INFO dest, STATUS_FEATURES& features) override
    {
        if (g_pProject == nullptr)
            return S_FALSE;
        CComPtr<IDeviceZelFeatures2> device;
        const HRESULT hr = g_pProject->GetActualDevice(dest, &device);
        if (FAILED(hr))
            return hr;
        if (device == nullptr)
            return S_FALSE;
        HRESULT result = device->IsExecutionStatusSupported(&features.bExecutionStatus);
        // The questions run as a chain that stops at the first failure, so after a failed result
        // features may be partly filled.
        if (SUCCEEDED(result))
            result = device->IsSTLStatusSupported(&features.bSTLStatus);
        if (SUCCEEDED(result))
            result = device->GetTotalStatusBufferSize(&features.nTotalStatusBufferSize);
        if (SUCCEEDED(result))
            result = device->GetTotalStatusLines(&features.nTotalStatusLines);
        if (SUCCEEDED(result))
            result = device->IsReadAQSupported(&features.bReadAQ);
        // Any success code is folded into S_OK, because S_FALSE from this method already means
        // that there was no device to ask.
        return FAILED(result) ? result : S_OK;
    }

private:
    // The protocol server's own requests (those the connection server does not pass on)
    // hold its port for the request, as the connection server's own frame does.
    template <class Work> static HRESULT WithPort(ICommZelL7* pL7, Work&& work)
    {
        if (pL7 == nullptr)
            return E_NOINTERFACE;
        // A port that cannot be locked ends the request before work() runs, and UnlockPort is not
        // called for a lock that was not obtained.
        const HRESULT locked = pL7->LockPort();
        if (FAILED(locked))
            return locked;
        const HRESULT hr = work();
        pL7->UnlockPort();
        return hr;
    }

    // Asks for the interface at first use and keeps it. The status of GetServerObject is not
    // looked at: a null pointer is the sign of failure, and it makes the next call ask again.
    ICommZelL7* Protocol()
    {
        if (m_pL7 == nullptr)
            m_pComm->GetServerObject(ICommZelL7::iid, reinterpret_cast<void**>(&m_pL7));
        return m_pL7;
    }
    ICommZelL7NonPublic* NonPublic()
    {
        if (m_pNonPublic == nullptr)
            m_pComm->GetServerObject(ICommZelL7NonPublic::iid, reinterpret_cast<void**>(&m_pNonPublic));
        return m_pNonPublic;
    }

    // Members are destroyed in reverse order, so the two protocol interfaces are released before
    // the connection server they came from.
    CComPtr<ICommZel> m_pComm;
    CComPtr<ICommZelL7> m_pL7;
    CComPtr<ICommZelL7NonPublic> m_pNonPublic;
};

} // namespace

// A null server gives a null link, so a CommZelLink made here has a server behind it and its
// methods use m_pComm without a test.
std::unique_ptr<IPdOnlineLink> PdMakeCommZelLink(ICommZel* pComm)
{
    if (pComm == nullptr)
        return nullptr;
    return std::make_unique<CommZelLink>(pComm);
}

HRESULT PdOpenCommZelLink(std::unique_ptr<IPdOnlineLink>& link)
{
    // The old link is dropped first, so the caller holds no link after a failure, whatever was
    // passed in.
    link.reset();
    CLSID hostClass{};
    std::string program;
    // Both the class and the path of its local server must be found. If either is missing, the
    // connection object of this process is used.
    if (SUCCEEDED(ZelClsidFromProgId(COMMZELHOST_REMOTE_PROGID_INDEPENDENT, &hostClass)) &&
        SUCCEEDED(ZelGetLocalServerPath(hostClass, &program)))
    {
        CString accessPoint;
        g_PrjDataMgr.GetAccessPoint(accessPoint);
        const std::u16string wide = ZelToUtf16(std::string_view(accessPoint, accessPoint.GetLength()));
        CComPtr<ICommZel> comm;
        const HRESULT hr = CommZelConnectHost(wide.c_str(), std::string(), &comm);
        // Once a host is registered, a failed connection is final: the error goes to the caller
        // and the in-process object is not tried in its place.
        if (FAILED(hr))
            return hr;
        // The link takes its own reference to the server, so the local pointer may go when this
        // method returns.
        link = PdMakeCommZelLink(comm);
        return S_OK;
    }
    // The connection server runs in this process: its object serves every thread.
    if (g_pIComm == nullptr)
        return PdNoConnectionStatus(E_NOINTERFACE);
    link = PdMakeCommZelLink(g_pIComm);
    return S_OK;
}
