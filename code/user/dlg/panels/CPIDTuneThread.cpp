// The PID tuning panel's polling worker and its loop image.
#include <Panels/CPIDTuneThread.h>

#include <Online/PdOnlineUi.h>
#include <Ifaceset/wizard/EXPIDWizardConfiguration.h>

#include <com/ComApi.h>
#include <win/TaskMem.h>

#include <cmath>
#include <cstring>

// Polls one PID loop table from V memory on a CPanelPoller thread and hands the newest copy to the
// panel. Each cycle, Run reads the table as three records, merges them through a CPIDLoopImage
// into m_table and marks it fresh; TakeTable then gives it out once. The image also scales the
// loop's process value, setpoint and output to the configured ranges. m_lock guards the table
// address, the copy and the fresh flag between the two threads.
std::array<sCOMMZel_MEM_STRUCT, 3> PdPidReadRecords(DWORD table)
{
    std::array<sCOMMZel_MEM_STRUCT, 3> records{};
    const LONG types[3] = {eCOMMZel_MEM_TYPE_REAL, eCOMMZel_MEM_TYPE_BYTE, eCOMMZel_MEM_TYPE_REAL};
    // Nine reals fill bytes 0 to 35, eight bytes 36 to 43 and nine reals 44 to 79; a table at 100
    // is read from 100, 136 and 144. Update relies on the same split.
    const LONG offsets[3] = {0, 36, 44};
    const LONG counts[3] = {9, 8, 9};
    for (int i = 0; i < 3; ++i)
        records[static_cast<size_t>(i)] =
            PdPanelRecord(types[i], eCOMMZel_MEM_AREA_V, static_cast<LONG>(table) + offsets[i], counts[i]);
    return records;
}

void PdFreeRecordData(sCOMMZel_MEM_STRUCT* records, int count)
{
    for (int i = 0; i < count; ++i)
    {
        CoTaskMemFree(records[i].m_pData);
        records[i].m_pData = nullptr;
    }
}

// --- the loop image

void CPIDLoopImage::Update(const sCOMMZel_MEM_STRUCT* records)
{
    // A failed first record drops the whole update, scaled values included.
    if (records == nullptr || FAILED(records[0].m_lErrorCode))
        return;
    const size_t starts[3] = {0, 36, 44};
    const size_t sizes[3] = {36, 8, 36};
    for (size_t i = 0; i < 3; ++i)
    {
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
    if (m_pConfig)
    {
        spLow = m_pConfig->GetSetpointLowRange();
        spHigh = m_pConfig->GetSetpointHighRange();
        inLow = static_cast<float>(m_pConfig->GetInputLowRange());
        outLow = m_pConfig->GetOutputLowRange();
    }
    auto limit = [&](float v)
    {
        if (v > spHigh)
            v = spHigh;
        // NaN fails both comparisons, so it is tested by name and ends at the low limit.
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

// --- the worker

CPIDTuneThread::CPIDTuneThread(LinkMaker makeLink)
    : m_poller(std::move(makeLink), PdReadOnlineOption("PIDReadThreadDelay", 496), WM_PD_PID_DATA)
{
}

CPIDTuneThread::~CPIDTuneThread()
{
    // Joins the worker, whose callback uses this object, before any member goes.
    Stop();
}

BOOL CPIDTuneThread::Start(HWND hNotify, const PdNetworkInfo& destination, DWORD table)
{
    if (m_poller.IsRunning())
        return FALSE;
    // Set without the lock: no worker is running yet, and Run reads it unlocked.
    m_destination = destination;
    m_destination.UpdateProcessId();
    {
        std::lock_guard guard(m_lock);
        m_dwTable = table;
        m_bFresh = false;
    }
    return m_poller.Start(hNotify, [this](IPdPanelLink& link) { return Run(link); });
}

void CPIDTuneThread::SetAddresses(DWORD table)
{
    std::lock_guard guard(m_lock);
    m_dwTable = table;
    m_bFresh = false;
}

void CPIDTuneThread::Stop()
{
    m_poller.Stop();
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

HRESULT CPIDTuneThread::Run(IPdPanelLink& link)
{
    DWORD table = 0;
    {
        std::lock_guard guard(m_lock);
        table = m_dwTable;
    }
    std::array<sCOMMZel_MEM_STRUCT, 3> records = PdPidReadRecords(table);
    // The lock is not held here, so a slow read does not block TakeTable or SetAddresses.
    const HRESULT hr = link.DataRead(m_destination.GetInfo(), records.data(), 3);
    {
        std::lock_guard guard(m_lock);
        // A read for addresses the panel has left in the meantime is not taken.
        if (SUCCEEDED(hr) && table == m_dwTable)
        {
            CPIDLoopImage image;
            // Starting from the last table lets a record that came short keep its earlier bytes.
            image.SetTable(m_table);
            image.Update(records.data());
            m_table = image.Table();
            m_bFresh = true;
        }
    }
    // Reached on every outcome, so records of a failed or dropped read are freed too.
    PdFreeRecordData(records.data(), 3);
    return hr;
}
