// PdStatusLoopMgr: chart status and editor program status: switching on and off, storing the
// current data into the model and colouring the networks.
#include "Datawarden/online/PdStatusLoopMgr.h"

#include <Datawarden/documents/PdChtDataMgr.h>
#include <Datawarden/network/PdFbdDataMgr.h>
#include <Datawarden/network/PdLadderMgr.h>
#include <Datawarden/documents/PdPouDataMgr.h>
#include <Datawarden/documents/PdPrjDataMgr.h>
#include <Netcompile/Netcompile.h>
#include <Objkeep/PdChtObjMgr.h>
#include <Objkeep/PdPouObjMgr.h>
#include <Objkeep/PdPrjObjMgr.h>
#include <Sysbase/code/PdNetwork.h>
#include <Sysbase/project/PdComServers.h>
#include <Sysbase/project/PdProject.h>
#include <Sysbase/project/PdProjectList.h>
#include <Sysbase/project/PdProjectCompare.h>
#include <Sysbase/status/PdStatusBlock.h>
#include <Sysbase/data/PdStatusChart.h>
#include <win/TaskMem.h>

namespace
{

// Switches chart and editor status on and off and brings the data read into the model and onto the
// screen. Starting the editor settles the mode, compares project and controller, fetches forced
// values and limits, starts the worker and then sets the region. ColorStatus and CHTStoreStatus
// later take the current data under its lock, clean what left the region, store the new values
// and, for the editor, colour the networks. The window handles tell which view is active, so they
// are set before a start and cleared after a stop. SingleRead and BuildChart work without a
// running worker.
constexpr WORD kNoRegion = 0xFFFF;

// A failed lookup becomes null, and the callers test for it, so a chart that cannot be found is
// passed over without an error.
PdStatusChart* FindChart(const Pd_ID& id)
{
    PdStatusChart* pChart = nullptr;
    PdChtObjMgr charts;
    if (charts.GetStatChart(id, pChart) < 0)
        return nullptr;
    return pChart;
}

} // namespace

// Any language other than FBD and LAD goes to the statement list compiler. The constructor
// installs this function as m_fnColor, so StoreAndColor reaches it through that callable.
LONG PdColorNetwork(LANGUAGE language, const Pd_ID& pou, WORD network, int exeMode, int running)
{
    if (language == PD_LANG_FBD)
        return g_FbdCompiler.ReverseCompileNetwork(pou, network, 1, 0, 1, exeMode, running);
    if (language == PD_LANG_LAD)
        return g_LadCompiler.ReverseCompileNetwork(pou, network, 1, 0, 1, exeMode, running);
    return g_StlCompiler.ReverseCompileNetwork(pou, network, 1, exeMode, running);
}

// ---- Chart status ----

LONG PdStatusLoopMgr::CHTStatusOn(void* hWnd, const Pd_ID& chart, WORD first, WORD last)
{
    // The flags of an earlier run are reset before anything can fail. A leftover m_bChartLost
    // would make ChartStatusOff keep old values in the rows.
    m_bChartReady.store(true);
    m_bChartLost.store(false);
    if (const LONG status = SetCommRemoteAddress(true); status < 0)
        return status;
    if (const LONG status = ReadAllPLCForced(); status < 0)
        return status;
    SetCHTStatusRegion(hWnd, chart, first, last);
    if (!StartThread(this, eTHREAD_EOS_STATUS))
    {
        // CHTStoreStatus and SingleRead take a null window to mean that chart status is off, so a
        // failed start must not leave the handle set.
        m_hCht.store(nullptr);
        return SC_SL_THREAD_START;
    }
    if (PdStatusChart* pChart = FindChart(chart))
        pChart->StatusOn(static_cast<HWND>(hWnd));
    return 0;
}

LONG PdStatusLoopMgr::SetCHTStatusRegion(void* hWnd, const Pd_ID& chart, WORD first, WORD last)
{
    m_hCht.store(static_cast<HWND>(hWnd));
    std::lock_guard guard(m_EosLock);
    m_ReqChart.chart = chart;
    m_ReqChart.nFirst = first;
    m_ReqChart.nLast = last;
    // Lists are emptied even for a paused chart, which then has no address to read until
    // PauseChart sets the region again.
    m_ChtDirect.RemoveAll();
    m_ChtStrings.RemoveAll();
    if (!m_bChartPaused.load())
        if (PdStatusChart* pChart = FindChart(chart))
            pChart->GetStatusRequests(m_ChtDirect, m_ChtStrings, first, last, static_cast<HWND>(hWnd),
                                      m_bAQReadable.load());
    SetRequestKeys();
    // Set after the lists and keys, so whoever waits for the event finds the new request complete.
    // ReadComm also tests it to give up a read of the old region.
    m_ChartRegion.Set();
    return 0;
}

LONG PdStatusLoopMgr::ChartStatusOff()
{
    // The thread is stopped first, so that the rows cleaned below are not filled again by a late
    // read.
    StopThread(this, eTHREAD_EOS_STATUS);
    LockCurrentData();
    CHTCleanStatus();
    // A copy is taken because the current-data lock is given up before SetCHTStatusRegion, which
    // takes m_EosLock. This method thus does not hold both locks at once.
    const ChartRegion applied = m_AppChart;
    UnlockCurrentData();
    SetCHTStatusRegion(m_hCht.load(), applied.chart, 0, 0);
    LockCurrentData();
    // Status that ended because the controller stopped answering leaves the last values read
    // in the rows: the view shows them as not current rather than nothing at all.
    if (applied.chart.type != PD_IDTYPE_NONE)
        if (PdStatusChart* pChart = FindChart(applied.chart))
        {
            pChart->StatusOff();
            if (!m_bChartLost.load())
                pChart->CleanStatus(static_cast<WORD>(applied.nFirst), static_cast<WORD>(applied.nLast));
        }
    // From here CHTStoreStatus finds no applied chart and stores nothing. The id is cleared last,
    // under the same lock the storing code takes.
    m_AppChart.chart.type = PD_IDTYPE_NONE;
    UnlockCurrentData();
    return 0;
}

LONG PdStatusLoopMgr::CHTStoreStatus()
{
    if (m_hCht.load() == nullptr)
        return 0;
    LockCurrentData();
    if (m_AppChart.chart.type != PD_IDTYPE_NONE)
    {
        // Cleaning comes before storing, since a clean record may cover rows that are still in the
        // region and get their values just below.
        CHTCleanStatus();
        PdStatusChart* pChart = FindChart(m_AppChart.chart);
        // With no direct address there is nothing to store, and the rows keep what they have. The
        // lists and m_AppChart must describe the same region, which the current-data lock ensures
        // while it is held.
        if (!m_bChartPaused.load() && pChart != nullptr && m_CurDirect.GetCount() != 0)
            pChart->StoreStatusData(m_Forced, m_CurDirect, m_CurStrings, static_cast<WORD>(m_AppChart.nFirst),
                                    static_cast<WORD>(m_AppChart.nLast));
    }
    UnlockCurrentData();
    return 0;
}

void PdStatusLoopMgr::CHTCleanStatus()
{
    for (const ChartCleanRecord& record : m_CleanCharts)
    {
        if (record.chart.type == PD_IDTYPE_NONE)
            continue;
        PdStatusChart* pChart = FindChart(record.chart);
        if (m_bChartPaused.load() || pChart == nullptr)
            continue;
        for (LONG row = record.nFirst; row <= record.nLast; ++row)
            pChart->CleanStatus(static_cast<WORD>(row), static_cast<WORD>(row));
    }
    m_CleanCharts.clear();
}

void PdStatusLoopMgr::PauseChart(int paused)
{
    {
        std::lock_guard guard(m_EosLock);
        // Only the step from paused to running goes on to the new request. Pausing, or resuming a
        // chart that is not paused, ends after the flag is stored.
        const bool bResumed = m_bChartPaused.load() && !paused;
        m_bChartPaused.store(paused);
        if (!bResumed)
            return;
    }
    // The chart may have been edited while it was paused (an address typed, rows inserted or
    // removed): the rows of the region are asked for anew, so that an edited row is read without
    // status being started again.
    if (HWND hWnd = m_hCht.load())
    {
        Pd_ID chart;
        WORD first = 0;
        WORD last = 0;
        {
            // The request is copied out and the lock let go at the end of this block, because
            // SetCHTStatusRegion takes m_EosLock itself.
            std::lock_guard guard(m_EosLock);
            chart = m_ReqChart.chart;
            first = static_cast<WORD>(m_ReqChart.nFirst);
            last = static_cast<WORD>(m_ReqChart.nLast);
        }
        if (chart.type != PD_IDTYPE_NONE)
            SetCHTStatusRegion(hWnd, chart, first, last);
    }
}

LONG PdStatusLoopMgr::SingleRead(const Pd_ID& chart)
{
    // With chart status on, the worker already supplies the rows, so a single read does nothing
    // and reports success.
    if (m_hCht.load() != nullptr)
        return 0;
    PdStatusChart* pChart = FindChart(chart);
    // Called before the requests are gathered, because it updates m_bAQReadable, which is passed
    // along when the chart is asked for its addresses. Its own status is not used.
    GetStatusLimits(0);
    PdEosTree direct;
    PdEosTree strings;
    if (pChart != nullptr)
        pChart->GetStatusRequests(direct, strings, 0, static_cast<WORD>(pChart->GetSize()), nullptr,
                                  m_bAQReadable.load());
    PdMemBuffer directBuf;
    PdMemBuffer stringBuf;
    PackAddresses(direct, directBuf);
    // Frees both buffers on every way out, including the early returns below. It holds references,
    // so data that arrives after this point is freed as well.
    struct Release
    {
        PdMemBuffer& a;
        PdMemBuffer& b;
        ~Release()
        {
            FreeEOSBuffer(a);
            FreeEOSBuffer(b);
        }
    } release{directBuf, stringBuf};
    if (const LONG status = SetCommRemoteAddress(false); status < 0)
        return status;
    if (const LONG status = ReadAllPLCForced(); status < 0)
        return status;
    LONG result = 0;
    if (!directBuf.empty())
    {
        IPdOnlineLink* pLink = UiLink(result);
        if (pLink == nullptr)
            return result;
        result = pLink->DataRead(m_Dest.GetInfo(), directBuf.data(), static_cast<int>(directBuf.size()));
        if (result < 0)
            return result;
        // The string lengths lie in the direct data, so the second read can be built only now. A
        // result of 0 means that every string was empty and there is nothing more to read.
        if (strings.GetCount() != 0 && UpdateAddresses(strings, direct, stringBuf) > 0)
        {
            result = pLink->DataRead(m_Dest.GetInfo(), stringBuf.data(), static_cast<int>(stringBuf.size()));
            if (result < 0)
                return result;
        }
        if (pChart != nullptr)
        {
            // Storing must happen before this method returns, as the values in both trees point
            // into buffers that Release frees.
            LockCurrentData();
            pChart->StoreStatusData(m_Forced, direct, strings, 0, static_cast<WORD>(pChart->GetSize()));
            UnlockCurrentData();
        }
    }
    return result;
}

// Builds a new chart with one row for each address used in the networks first to last. The range
// and the number of addresses are checked before the chart is inserted, so a refusal on those
// grounds leaves no chart behind.
LONG PdStatusLoopMgr::BuildChart(const Pd_ID& pou, WORD first, WORD last, Pd_ID& chart)
{
    if (first > last)
        return SC_SL_CHART_NO_ADDRESS;
    PdEosTree addresses;
    for (DWORD index = first; index <= last; ++index)
    {
        const WORD net = static_cast<WORD>(index);
        WORD errors = 0;
        WORD size = 0;
        // Compiled first, so that the instruction list asked for below reflects the network as it
        // now stands.
        g_PouDataMgr.CompileNetwork(pou, net, errors, size, 0, 0);
        PdNetwork* pNetwork = nullptr;
        if (g_PouDataMgr.GetNetwork(pou, net, pNetwork) < 0 || pNetwork == nullptr)
            continue;
        PdInstructionList& list = pNetwork->GetCompInsts();
        // One empty network refuses the whole chart, even if the others have addresses.
        if (list.GetSize() == 0)
            return SC_SL_CHART_EMPTY_NETWORK;
        // The string requests are gathered because the call needs a place for them, and are then
        // dropped: rows come from the direct addresses alone.
        PdEosTree strings;
        list.GetStatusRequests(addresses, strings, 0, 0xFFFF);
    }
    if (addresses.GetCount() == 0)
        return SC_SL_CHART_NO_ADDRESS;
    // Exactly 150 addresses are still accepted; 151 are refused.
    if (addresses.GetCount() > 150)
        return SC_SL_CHART_TOO_MANY;
    if (const LONG status = g_ChtDataMgr.Insert(4000, chart); status < 0)
        return status;
    PdChtObjMgr charts;
    // Rows the new chart already has are removed, so that the addresses fill it from row 0 without
    // a gap.
    if (const WORD rows = charts.GetNumRows(chart); rows > 0)
        if (const LONG status = charts.DeleteRow(chart, 0, rows); status < 0)
            return status;
    WORD row = 0;
    for (auto* pNode = addresses.GetStartNode(); pNode != nullptr; pNode = PdEosTree::NextNode(pNode), ++row)
    {
        if (const LONG status = charts.InsertRow(chart, row, 1); status < 0)
            return status;
        PdStatus value;
        COperand operand;
        operand.m_nKind = OPERAND_ADDRESS;
        operand.m_Address = pNode->key;
        value.SetOperand(operand);
        value.SetStatusFormat(pNode->key.m_eSize == OPSIZE_BIT    ? STATUS_FORMAT_BIT
                              : pNode->key.m_eSize == OPSIZE_BYTE ? STATUS_FORMAT_UNSIGNED
                                                                  : STATUS_FORMAT_SIGNED);
        value.SetFlags(0);
        if (const LONG status = charts.SetRow(chart, row, value); status < 0)
            return status;
    }
    PdPrjObjMgr prj;
    // The start value keeps the rows as addresses if the mode cannot be read; only a mode of 0
    // that was really read switches the chart to symbols.
    OPRND_ADDRESS_MODE mode = 1;
    if (prj.GetAddressMode(mode) >= 0 && mode == 0)
        if (PdStatusChart* pChart = FindChart(chart))
            pChart->SwitchToSymbol();
    return 0;
}

// ---- Editor program status ----

LONG PdStatusLoopMgr::GetStatusLimits(int allowEOS)
{
    LONG status = 0;
    IPdOnlineLink* pLink = UiLink(status);
    if (pLink == nullptr)
        return status;
    STATUS_FEATURES features;
    const HRESULT hr = pLink->GetStatusFeatures(m_Dest.GetInfo(), features);
    if (hr < 0)
        return hr;
    // No device could be asked. The limits and the mode stay as they were, and this counts as
    // success.
    if (hr == S_FALSE)
        return 0;
    m_bSTLSupported = 0;
    if (!features.bExecutionStatus)
    {
        // A statement list goes on in execution mode if the controller offers STL status, and
        // otherwise drops to end-of-scan status. For the other editors a missing execution status
        // is an error unless allowEOS permits the drop.
        if (m_hStl.load() != nullptr)
        {
            m_bSTLSupported = features.bSTLStatus ? 1 : 0;
            if (!m_bSTLSupported)
                m_bExeMode.store(0);
        }
        else
        {
            if (m_bExeMode.load() && !allowEOS)
                return SC_SL_NO_EXE_STATUS;
            m_bExeMode.store(0);
        }
    }
    // CalculateStatusArea and CalculateSTLStatusLines cut the window by these two numbers, so they
    // have to be known before the region is set.
    m_nTotalBuffer = features.nTotalStatusBufferSize;
    m_nTotalLines = features.nTotalStatusLines;
    m_bAQReadable.store(features.bReadAQ ? 1 : 0);
    return 0;
}

// Works from the cheapest answer to the dearest: the compiled project or its times, then a compile
// if one is due, then the program block itself. A status other than 0 means the question could not
// be settled, whereas equal 0 with status 0 means that the two are not known to match.
LONG PdStatusLoopMgr::ComparePrjToPlc(int& equal, SYSTEMTIME& prjTime, SYSTEMTIME& plcTime)
{
    equal = 0;
    BOOL bEqual = FALSE;
    // The start value counts as needing a compile, so that is what happens if NeedsCompile leaves
    // it alone.
    int needs = 1;
    g_PrjDataMgr.NeedsCompile(PD_BLOCKTYPE_OB, 1, needs);
    if (m_bExeMode.load())
    {
        // Execution status reads the controller's lines by the compiled project's numbering.
        const LONG status = g_PrjDataMgr.ComparePrjCompToPlc(bEqual, prjTime, plcTime);
        if (status != 0)
            return status;
        if (bEqual)
        {
            equal = 1;
            return 0;
        }
    }
    else if (needs == 0)
    {
        const LONG status = g_PrjDataMgr.ComparePrjCompToPlcTimeStamps(bEqual, prjTime, plcTime);
        // For end-of-scan status, equal times are enough. Different times alone do not decide, and
        // the comparison at the end of the method does.
        if (status != 0 || bEqual)
        {
            equal = bEqual ? 1 : 0;
            return status;
        }
    }
    else
    {
        // The controller's times for the question the editor may ask.
        g_PrjDataMgr.ComparePrjCompToPlc(bEqual, prjTime, plcTime);
    }
    if (needs != 0)
    {
        // The program changed since its last compile: compile it so that the networks carry
        // the addresses and lines to read.
        WORD errors = 0;
        WORD size = 0;
        if (const LONG status = g_PouDataMgr.CompilePous(errors, size, 0); status < 0)
            return status;
        // Errors in the program come back as a count and not as a negative status, so they need a
        // test of their own.
        if (errors != 0)
            return SC_SL_COMPILE_ERRORS;
        if (const LONG status = g_PrjDataMgr.StampCompile(PD_BLOCKTYPE_OB, 1); status < 0)
            return status;
    }
    // The times say the project changed since the controller got its program; a language
    // switch draws the networks again, which moves the times but not the code. The code
    // decides: the controller's program block against the one the project compiles to.
    // A controller protected against reads gives its program only with its password: that
    // refusal goes to the editor, which asks for the password, not to the question of times.
    bool same = false;
    // Other failures are not passed on: they leave same false, and StartStatus turns that into
    // SC_SL_PRJ_PLC_DIFFER.
    if (const LONG status = SameProgramAsController(same); status == eCOMMZel_ERROR_PROTECTION)
        return status;
    equal = same ? 1 : 0;
    return 0;
}

LONG PdStatusLoopMgr::SameProgramAsController(bool& same)
{
    same = false;
    // Without these objects no comparison is possible. The status is 0 and same stays false, which
    // the caller treats like a difference.
    if (g_pProject == nullptr || g_pIComm == nullptr || g_pIBlockwright == nullptr)
        return 0;
    CStringArray program;
    CStringArray dataBlock;
    CStringArray systemBlock;
    CStringArray recipes;
    CStringArray dataLogs;
    PdProjectCompare compare(*g_pProject, g_pIComm, g_pIBlockwright);
    // A controller without a program, a protected one or a failed read: not known to be the
    // same, and the user is asked.
    const LONG status = compare.Compare(program, dataBlock, systemBlock, recipes, dataLogs, PD_COMPARE_PROGRAM, 0);
    // All three are needed: a comparison that could not be carried out may also report no
    // differences, and an empty list by itself would then pass for a match.
    same = status >= 0 && program.GetSize() == 0 && compare.CompareFailed() == 0;
    return status;
}

LONG PdStatusLoopMgr::StartStatus(const Pd_ID& pou, STAT_RECTANGLE rect, SYSTEMTIME& prjTime, SYSTEMTIME& plcTime,
                                  int allowEOS, int skipCompare)
{
    // Read from the user's setting at every start, since GetStatusLimits may have cleared the mode
    // in the previous run.
    m_bExeMode.store(PdStatusSettings::ExecutionStatus() != 0 ? 1 : 0);
    if (!skipCompare)
    {
        int equal = 0;
        const LONG status =
            m_fnCompare ? m_fnCompare(equal, prjTime, plcTime) : ComparePrjToPlc(equal, prjTime, plcTime);
        // Positive codes stop the start as well as negative ones, and the callers test for nonzero
        // in the same way.
        if (status != 0)
            return status;
        if (!equal)
            return SC_SL_PRJ_PLC_DIFFER;
    }
    if (const LONG status = SetCommRemoteAddress(true); status < 0)
        return status;
    if (const LONG status = ReadAllPLCForced(); status < 0)
        return status;
    m_bEditorReady.store(true);
    // This may switch m_bExeMode off, so it has to come before the mode is used to choose the
    // thread below.
    if (const LONG status = GetStatusLimits(allowEOS); status < 0)
        return status;
    m_bPlcRunning.store(1);
    bool bStarted = false;
    if (m_bExeMode.load())
    {
        LONG status = 0;
        IPdOnlineLink* pLink = UiLink(status);
        if (pLink == nullptr)
            return status;
        const LONG pid = static_cast<LONG>(PdNetworkInfo::CurrentProcessId());
        // The semaphore is held just for the definition and is released before the result is
        // tested, so a refused definition does not leave it locked.
        if (const HRESULT hr = pLink->LockSemaphore(pid); hr < 0)
            return hr;
        const STATUS_EXE_DEF none{0, 0};
        const HRESULT hrDefine = pLink->ThreadDefineExeStatus(m_Dest.GetInfo(), &none, 1);
        pLink->UnlockSemaphore(pid);
        if (hrDefine < 0)
            return hrDefine;
        // The networks' first lines in the controller's numbering, which the window uses.
        g_PrjDataMgr.SetExeBaseOffsets();
        bStarted = StartThread(this, eTHREAD_EXE_STATUS);
    }
    else
        bStarted = StartThread(this, eTHREAD_EOS_STATUS);
    // The region is set after the base offsets, which both window calculations read for
    // m_nExeStartLine. It is also set when the thread did not start; the return value reports
    // that.
    SetRegion(pou, rect);
    return bStarted ? 0 : SC_SL_THREAD_START;
}

LONG PdStatusLoopMgr::LadStatusOn(void* hWnd, const Pd_ID& pou, STAT_RECTANGLE rect, SYSTEMTIME& prjTime,
                                  SYSTEMTIME& plcTime, int allowEOS, int skipCompare)
{
    // The handle is set before the start because colouring chooses the language by it. It is taken
    // back on any failure, and the ladder manager is told only after success.
    m_hLad.store(static_cast<HWND>(hWnd));
    if (const LONG status = StartStatus(pou, rect, prjTime, plcTime, allowEOS, skipCompare); status != 0)
    {
        m_hLad.store(nullptr);
        return status;
    }
    g_LadderMgr.StatusOn();
    return 0;
}

LONG PdStatusLoopMgr::FbdStatusOn(void* hWnd, const Pd_ID& pou, STAT_RECTANGLE rect, SYSTEMTIME& prjTime,
                                  SYSTEMTIME& plcTime, int allowEOS, int skipCompare)
{
    m_hFbd.store(static_cast<HWND>(hWnd));
    if (const LONG status = StartStatus(pou, rect, prjTime, plcTime, allowEOS, skipCompare); status != 0)
    {
        m_hFbd.store(nullptr);
        return status;
    }
    g_FbdDataMgr.StatusOn();
    return 0;
}

LONG PdStatusLoopMgr::STLStatusOn(void* hWnd, const Pd_ID& pou, STAT_RECTANGLE& rect, SYSTEMTIME& prjTime,
                                  SYSTEMTIME& plcTime, int allowEOS, int skipCompare)
{
    if (rect.nFirstLine == -1 || rect.nLastLine == -1)
        return SC_SL_STL_LINES;
    // This handle must be there early: GetStatusLimits uses it to accept STL status, and SetRegion
    // uses it to choose the calculation by lines.
    m_hStl.store(static_cast<HWND>(hWnd));
    {
        std::lock_guard guard(m_ExeLock);
        // StartStatus ends in SetRegion, which reads these lines. The guard closes before that
        // call, since SetRegion locks m_ExeLock itself.
        m_ReqEditor.nStlFirst = rect.nFirstLine;
        m_ReqEditor.nStlLast = rect.nLastLine;
    }
    if (const LONG status = StartStatus(pou, rect, prjTime, plcTime, allowEOS, skipCompare); status != 0)
    {
        m_hStl.store(nullptr);
        return status;
    }
    std::lock_guard guard(m_ExeLock);
    // Hands back the last line that is really covered, which can be smaller than the one asked
    // for.
    rect.nLastLine = m_ReqEditor.nStlLast;
    return 0;
}

LONG PdStatusLoopMgr::EDTStatusOff()
{
    if (m_bExeMode.load())
    {
        StopThread(this, eTHREAD_EXE_STATUS);
        m_bTriggerPaused.store(0);
    }
    else
    {
        LockCurrentData();
        const Pd_ID pou = m_AppEditor.pou;
        UnlockCurrentData();
        // The end-of-scan thread is used by the chart as well, so the editor's addresses are
        // withdrawn by an empty region before the stop is requested. The block's id was copied
        // under the data lock, which is released before SetRegion takes m_EosLock.
        SetRegion(pou, STAT_RECTANGLE{kNoRegion, 0, 0, 0});
        StopThread(this, eTHREAD_EOS_STATUS);
    }
    LockCurrentData();
    // Colouring returns at once on this type, so a late ColorStatus does not draw status into an
    // editor that has left it.
    m_AppEditor.pou.type = PD_IDTYPE_NONE;
    UnlockCurrentData();
    return g_PrjDataMgr.ExitStatus();
}

LONG PdStatusLoopMgr::StatusOff(int view)
{
    LONG status = 0;
    switch (view)
    {
    case 0:
        g_LadderMgr.StatusOff();
        status = EDTStatusOff();
        m_hLad.store(nullptr);
        break;
    case 1:
        g_FbdDataMgr.StatusOff();
        status = EDTStatusOff();
        m_hFbd.store(nullptr);
        break;
    case 2:
        status = EDTStatusOff();
        m_hStl.store(nullptr);
        break;
    case 3:
        // ChartStatusOff still passes m_hCht on, so the handle is cleared after the call and not
        // before. The editor cases keep the same order.
        status = ChartStatusOff();
        m_hCht.store(nullptr);
        break;
    default:
        return 0;
    }
    return status;
}

LONG PdStatusLoopMgr::PauseTrigger(int paused)
{
    // The lock makes the change wait for whoever is working under m_ExeLock, so the flag does not
    // change in the middle of that work.
    std::lock_guard guard(m_ExeLock);
    m_bTriggerPaused.store(paused);
    return 0;
}

LONG PdStatusLoopMgr::ColorStatus()
{
    LockCurrentData();
    const LONG status = StoreAndColor();
    // The lock covers storing and colouring only. It is released before the managers close the
    // current network and before an error is returned.
    UnlockCurrentData();
    if (status < 0)
        return status;
    if (m_hLad.load() != nullptr)
        return g_LadderMgr.CloseCurrentNetwork();
    if (m_hFbd.load() != nullptr)
        return g_FbdDataMgr.CloseCurrentNetwork();
    return status;
}

LONG PdStatusLoopMgr::CleanNetworks()
{
    if (m_CleanPou.type == PD_IDTYPE_NONE)
        return 0;
    for (const CleanRecord& record : m_CleanNetworks)
    {
        PdNetwork* pNetwork = nullptr;
        // A network may have gone since it was recorded. It is then passed over, and the record is
        // dropped with the rest below.
        if (g_PouDataMgr.GetNetwork(m_CleanPou, static_cast<WORD>(record.nNetwork), pNetwork) >= 0 && pNetwork)
            pNetwork->ExitStatus(0, 0);
    }
    m_CleanNetworks.clear();
    return 0;
}

// Stores the current data network by network and has each redrawn. It expects the current-data
// lock to be held, as ColorStatus does, because m_AppEditor, the lists and m_CurExe must belong to
// the same region.
LONG PdStatusLoopMgr::StoreAndColor()
{
    if (m_AppEditor.pou.type == PD_IDTYPE_NONE)
        return 0;
    // Cleaning precedes the test for an empty region below, so networks that dropped out lose
    // their status even when nothing is shown any more.
    if (const LONG status = CleanNetworks(); status < 0)
        return status;
    const bool bExe = m_bExeMode.load() != 0;
    const bool bStl = m_hStl.load() != nullptr;
    PdStatusCursor cursor{m_CurExe.data(), static_cast<DWORD>(m_CurExe.size()), 6};
    // Six is also the start value given to the cursor, so shorter data would have it begin beyond
    // the end. Without a cursor the networks are cleaned instead.
    const bool bHasCursor = bExe && m_CurExe.size() >= 6;
    LONG toSkip = m_AppEditor.nBefore;
    LONG left = m_AppEditor.nInWindow;
    const LONG inWindow = m_AppEditor.nInWindow;
    PdPouObjMgr pous(FALSE);
    PdPrjObjMgr prj;
    LONG result = 0;
    const WORD first = static_cast<WORD>(m_AppEditor.rect.nFirstNetwork);
    const WORD last = static_cast<WORD>(m_AppEditor.rect.nLastNetwork);
    if (first == kNoRegion)
        return 0;
    for (DWORD index = first; index <= last; ++index)
    {
        const WORD net = static_cast<WORD>(index);
        PdNetwork* pNetwork = nullptr;
        result = g_PouDataMgr.GetNetwork(m_AppEditor.pou, net, pNetwork);
        if (result < 0 || pNetwork == nullptr)
            break;
        PdInstructionList& list = pNetwork->GetCompInsts();
        result = ZelCatchStatus(
            [&]
            {
                if (bExe)
                {
                    // Follows the window computed earlier. With nBefore 1 and nInWindow 2, the
                    // first network is left as it is, the next two take their lines from the
                    // cursor in turn, and those after them are cleaned. The cursor moves through
                    // one shared block of data, so the order must not change.
                    if (toSkip > 0)
                        --toSkip;
                    else if (left > 0 && bHasCursor)
                    {
                        int firstLine = 0;
                        int count = 0;
                        if (bStl && left == inWindow)
                            firstLine = m_AppEditor.nStlFirst;
                        if (bStl && left == 1)
                            count = m_AppEditor.nStlLast - firstLine + 1;
                        list.StoreStatusData(m_Forced, cursor, m_bSTLSupported, firstLine, count);
                        list.StoreUnrecordedStatus(m_Forced, m_CurExeUnrecorded, firstLine, count);
                        --left;
                    }
                    else
                        list.CleanStatus(0, 0);
                }
                else
                    list.StoreStatusData(m_Forced, m_CurDirect, m_CurStrings, 0, 0xFFFF);
            });
        if (result < 0)
            break;
        LANGUAGE language = PD_LANG_LAD;
        result = prj.GetLang(language);
        if (result < 0)
            break;
        int bValid = 0;
        // A network that is not valid in the project's language has its data stored but is not
        // coloured, and the loop goes on to the next one.
        if (pous.IsValidNet(m_AppEditor.pou, net, bValid, language) < 0 || !bValid)
            continue;
        // Colouring draws the network again, which would otherwise move the project's times and
        // make the next comparison with the controller see a change.
        result = prj.SetTimeStampLock(TRUE);
        if (result < 0)
            break;
        LANGUAGE editorLanguage = PD_LANG_STL;
        if (m_hFbd.load() != nullptr)
            editorLanguage = PD_LANG_FBD;
        else if (m_hLad.load() != nullptr)
            editorLanguage = PD_LANG_LAD;
        result = m_fnColor ? m_fnColor(editorLanguage, m_AppEditor.pou, net, bExe ? 1 : 0, m_bPlcRunning.load()) : 0;
        // The lock is lifted before the result is tested, so a failed colouring does not leave the
        // times frozen.
        prj.SetTimeStampLock(FALSE);
        if (result < 0)
            break;
    }
    return result;
}
