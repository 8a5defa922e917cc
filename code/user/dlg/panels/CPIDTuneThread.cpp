// The PID tuning panel's polling worker and its loop image.
#include <Panels/CPIDTuneThread.h>

#include <Online/PdOnlineUi.h>
#include <Sysbase/wizard/EXPIDWizardConfiguration.h>

#include <CommZel/CommZelRemote.h>

#include <com/ClassRegistry.h>
#include <com/ComApi.h>
#include <ui/CWnd.h>
#include <win/CodePage.h>
#include <win/TaskMem.h>

#include <chrono>
#include <cmath>
#include <cstring>

#include <unistd.h>

std::array<sCOMMZel_MEM_STRUCT, 3> PdPidReadRecords(DWORD table)
{
    std::array<sCOMMZel_MEM_STRUCT, 3> records{};
    const LONG types[3] = {eCOMMZel_MEM_TYPE_REAL, eCOMMZel_MEM_TYPE_BYTE, eCOMMZel_MEM_TYPE_REAL};
    const LONG offsets[3] = {0, 36, 44};
    const LONG counts[3] = {9, 8, 9};
    for (int i = 0; i < 3; ++i) {
        sCOMMZel_MEM_STRUCT& r = records[static_cast<size_t>(i)];
        r.m_sAddress.m_eMemMode = eCOMMZel_DIRECT_ADDRESS;
        r.m_sAddress.m_eMemType = types[i];
        r.m_sAddress.m_dwMemoryArea = eCOMMZel_MEM_AREA_V;
        r.m_sAddress.m_nByteOffset = static_cast<LONG>(table) + offsets[i];
        r.m_nNumberOfAddr = counts[i];
    }
    return records;
}

void PdFreeRecordData(sCOMMZel_MEM_STRUCT* records, int count)
{
    for (int i = 0; i < count; ++i) {
        CoTaskMemFree(records[i].m_pData);
        records[i].m_pData = nullptr;
    }
}

// --- the loop image

void CPIDLoopImage::Update(const sCOMMZel_MEM_STRUCT* records)
{
    if (records == nullptr || FAILED(records[0].m_lErrorCode))
        return;
    const size_t starts[3] = {0, 36, 44};
    const size_t sizes[3] = {36, 8, 36};
    for (size_t i = 0; i < 3; ++i) {
        const sCOMMZel_MEM_STRUCT& r = records[i];
        // A record that did not deliver its bytes in full leaves its part as it was.
        if (r.m_pData == nullptr || FAILED(r.m_lErrorCode) || r.m_nDataLength < static_cast<LONG>(sizes[i]))
            continue;
        std::memcpy(m_table.data() + starts[i], r.m_pData, sizes[i]);
    }
    Scale();
}

float CPIDLoopImage::Real(int offset) const
{
    float value = 0;
    std::memcpy(&value, m_table.data() + offset, sizeof(value));
    return value;
}

void CPIDLoopImage::Scale()
{
    float spLow = 0.0f;
    float spHigh = 100.0f;
    float inLow = 0.0f;
    float outLow = 0.0f;
    if (m_pConfig) {
        spLow = m_pConfig->GetSetpointLowRange();
        spHigh = m_pConfig->GetSetpointHighRange();
        inLow = static_cast<float>(m_pConfig->GetInputLowRange());
        outLow = m_pConfig->GetOutputLowRange();
    }
    auto limit = [&](float v) {
        if (v > spHigh)
            v = spHigh;
        if (v < spLow || std::isnan(v))
            v = spLow;
        return v;
    };
    const float pv = Real(0);
    const float sp = Real(4);
    const float m = Real(8);
    m_fProcess = limit(pv * m_spans.process + spLow);
    m_fRawProcess = pv * m_spans.raw + inLow;
    m_fSetpoint = limit(sp * m_spans.process + spLow);
    m_fOutputUnits = m * m_spans.output + outLow;
    m_fOutputProcess = limit(m * m_spans.process + spLow);
}

// --- the connection

namespace {

class HostPidLink final : public IPdPidLink
{
public:
    HostPidLink(const GUID& hostClass, const CString& accessPoint) : m_class(hostClass), m_name(accessPoint) {}
    ~HostPidLink() override { Close(); }

    // The host process's connection server when the class registry names the host program (as
    // the executive connects), else the connection server of the registered class in this
    // thread's apartment, each on the access point.
    HRESULT Open() override
    {
        HRESULT hr = CoInitialize(nullptr);
        if (FAILED(hr))
            return hr;
        m_bInitialised = true;
        const std::u16string wide = ZelToUtf16(std::string_view(m_name.GetString(), m_name.GetLength()), CP_ACP);
        CLSID hostClass{};
        std::string program;
        hr = ZelClsidFromProgId(COMMZELHOST_REMOTE_PROGID_INDEPENDENT, &hostClass);
        if (SUCCEEDED(hr))
            hr = ZelGetLocalServerPath(hostClass, &program);
        if (SUCCEEDED(hr)) {
            hr = CommZelConnectHost(wide.c_str(), std::string(), &m_pComm);
        } else {
            hr = CoCreateInstance(m_class, nullptr, CLSCTX_ALL, ICommZelHost::iid, reinterpret_cast<void**>(&m_pHost));
            if (SUCCEEDED(hr) && m_pHost) {
                hr = m_pHost->QueryAccessInterface(reinterpret_cast<const WCHAR*>(wide.c_str()),
                                                   static_cast<LONG>(getpid()), ICommZel::iid,
                                                   reinterpret_cast<void**>(&m_pComm));
            } else {
                CLSID serverClass{};
                hr = ZelClsidFromProgId(COMMZEL_PROGID_INDEPENDENT, &serverClass);
                if (SUCCEEDED(hr))
                    hr = CoCreateInstance(serverClass, nullptr, CLSCTX_INPROC_SERVER, ICommZel::iid,
                                          reinterpret_cast<void**>(&m_pComm));
                if (SUCCEEDED(hr) && m_pComm)
                    hr = m_pComm->SetAccessPointByName(reinterpret_cast<const WCHAR*>(wide.c_str()));
            }
        }
        if (SUCCEEDED(hr) && !m_pComm)
            hr = E_POINTER;
        return hr;
    }

    HRESULT DataRead(const sCOMMZel_NETWORK_INFO& destination, sCOMMZel_MEM_STRUCT* records, int count) override
    {
        if (!m_pComm)
            return E_POINTER;
        return m_pComm->DataRead(destination, records, count);
    }

    void Close() override
    {
        if (m_pComm) {
            m_pComm->Release();
            m_pComm = nullptr;
        }
        if (m_pHost) {
            m_pHost->Release();
            m_pHost = nullptr;
        }
        if (m_bInitialised) {
            CoUninitialize();
            m_bInitialised = false;
        }
    }

private:
    GUID m_class;
    CString m_name;
    ICommZelHost* m_pHost = nullptr;
    ICommZel* m_pComm = nullptr;
    bool m_bInitialised = false;
};

}  // namespace

std::unique_ptr<IPdPidLink> PdMakeHostPidLink(const GUID& hostClass, const CString& accessPoint)
{
    return std::make_unique<HostPidLink>(hostClass, accessPoint);
}

// --- the worker

CPIDTuneThread::CPIDTuneThread(LinkMaker makeLink) : m_makeLink(std::move(makeLink))
{
    m_nPeriod = PdReadOnlineOption("PIDReadThreadDelay", 496);
    if (m_nPeriod < 10)
        m_nPeriod = 10;
}

CPIDTuneThread::~CPIDTuneThread() { Stop(); }

BOOL CPIDTuneThread::Start(HWND hNotify, const PdNetworkInfo& destination, DWORD table)
{
    if (m_worker.joinable() || !m_makeLink)
        return FALSE;
    m_destination = destination;
    m_destination.UpdateProcessId();
    m_hNotify = hNotify;
    {
        std::lock_guard guard(m_lock);
        m_bStop = false;
        m_dwTable = table;
        m_bFresh = false;
    }
    m_hrStatus = 0;
    m_bRunning = true;
    m_worker = std::thread([this] { Run(); });
    return TRUE;
}

void CPIDTuneThread::SetAddresses(DWORD table)
{
    std::lock_guard guard(m_lock);
    m_dwTable = table;
    m_bFresh = false;
}

void CPIDTuneThread::Stop()
{
    {
        std::lock_guard guard(m_lock);
        m_bStop = true;
    }
    m_wake.notify_all();
    if (m_worker.joinable())
        m_worker.join();
    m_bRunning = false;
}

BOOL CPIDTuneThread::TakeTable(PdPidTable& table)
{
    std::lock_guard guard(m_lock);
    if (!m_bFresh)
        return FALSE;
    table = m_table;
    m_bFresh = false;
    return TRUE;
}

void CPIDTuneThread::Run()
{
    std::unique_ptr<IPdPidLink> link = m_makeLink();
    HRESULT hr = link ? link->Open() : E_POINTER;
    if (FAILED(hr)) {
        m_hrStatus = hr;
        ZelWindowTable::Post(m_hNotify, WM_PD_PID_DATA, 0, 0);
        if (link)
            link->Close();
        return;
    }
    for (;;) {
        DWORD table = 0;
        {
            std::unique_lock lock(m_lock);
            if (m_wake.wait_for(lock, std::chrono::milliseconds(m_nPeriod), [this] { return m_bStop; }))
                break;
            table = m_dwTable;
        }
        std::array<sCOMMZel_MEM_STRUCT, 3> records = PdPidReadRecords(table);
        hr = link->DataRead(m_destination.GetInfo(), records.data(), 3);
        {
            std::lock_guard guard(m_lock);
            // A read for addresses the panel has left in the meantime is not taken.
            if (SUCCEEDED(hr) && table == m_dwTable) {
                CPIDLoopImage image;
                image.SetTable(m_table);
                image.Update(records.data());
                m_table = image.Table();
                m_bFresh = true;
            }
        }
        PdFreeRecordData(records.data(), 3);
        m_hrStatus = hr;
        ++m_nReads;
        ZelWindowTable::PostSingle(m_hNotify, WM_PD_PID_DATA, 0, 0);
    }
    link->Close();
}
