// A fake of the online services: records what the dialogs ask and answers what each test
// scripts; the up/down manager's states run through a script as well.
#pragma once

#include <Online/PdOnlineServices.h>

#include <ui/controls/CDialog.h>
#include <ui/windows/CWinApp.h>
#include <ui/windows/CWnd.h>

#include <QCoreApplication>
#include <QDialog>
#include <QDir>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace onlinetest
{

// Saves a picture of the dialog under <build>/screenshots/online.
inline void Screenshot(CWnd& dialog, const char* name)
{
#ifdef ZEL_SCREENSHOT_DIR
    // The body is compiled only when ZEL_SCREENSHOT_DIR is defined; otherwise the function is
    // empty, so tests can call it without a guard of their own.
    QWidget* w = dialog.GetWidget();
    // A dialog shown here stays visible after the call; nothing hides it again.
    if (!w->isVisible())
        w->show();
    w->adjustSize();
    const QString folder = QStringLiteral(ZEL_SCREENSHOT_DIR);
    // mkpath creates missing parent folders and succeeds when the folder is already there, so
    // every call can repeat it.
    QDir().mkpath(folder);
    // A second picture with the same name replaces the first: a test that takes "position-module"
    // in a loop of three cases keeps the last one.
    w->grab().save(folder + QLatin1Char('/') + QString::fromLatin1(name) + QStringLiteral(".png"));
#endif
}

// Tests set the public fields directly, before or while a dialog runs, and the overrides copy them
// out. Most requests that would change something are appended to m_calls as short text, so a test
// can check their order as well as their presence.
class FakeOnline : public PdOnlineServices
{
public:
    // Registration sits in the constructor body, after the member initializers, so a call that
    // arrives at once finds the default answers. The destructor puts back what was installed
    // before, hence nested fakes must be destroyed in reverse order of construction.
    FakeOnline() { m_pPrevious = PdSetOnlineServices(this); }
    ~FakeOnline() override { PdSetOnlineServices(m_pPrevious); }

    // Hands out the address of the live record, so a caller that keeps the pointer sees each later
    // change made by SetUDMState or by the test.
    UDMGR_DATA* GetUDMState() override { return &m_state; }
    // With m_onState set, its result is returned and m_state keeps the requested state unless the
    // hook alters it. Without a hook the state jumps straight to eUDM_STATE_READY with all clear,
    // so the requested value survives only in m_states.
    LONG SetUDMState(int nState) override
    {
        // Recorded and stored before the hook runs, so the hook finds its own state as the last
        // entry and may overwrite m_state.
        m_states.push_back(nState);
        m_state.m_nState = nState;
        if (m_onState)
            return m_onState(nState);
        m_state.m_nState = eUDM_STATE_READY;
        m_state.m_bAllClear = 1;
        return 0;
    }
    void SetUpdateHandler(std::function<void()> handler) override { m_update = std::move(handler); }
    // Lets a test fire the stored handler by hand at a chosen moment, since no override here calls
    // it. Without a handler nothing happens.
    void Update()
    {
        if (m_update)
            m_update();
    }
    LONG IsDirty(int& bDirty) override
    {
        bDirty = m_bDirty;
        return 0;
    }
    // Answers yes for every block type, so a caller that asks first goes on to compile.
    LONG NeedsCompile(eBLOCKZel_BLOCKTYPES, int& bNeeds) override
    {
        bNeeds = 1;
        return 0;
    }
    LONG StampCompile(eBLOCKZel_BLOCKTYPES block) override
    {
        m_calls.push_back("stamp " + std::to_string(block));
        return 0;
    }
    LONG SetRunModeEdit(int bOn) override
    {
        m_calls.push_back("runedit " + std::to_string(bOn));
        m_nRunEdit = bOn;
        return 0;
    }
    int InRunModeEdit() override { return m_nRunEdit; }
    int IsProgramStatusOn() override { return m_nProgramStatus; }
    // The answer is fixed: m_plcType and m_plcVersion feed GetActualCPUOnlyDevice and do not
    // change this one.
    LONG GetActualDevice(PdNetworkInfo&, CString& type, CString& version) override
    {
        type = "CPU M4X";
        version = "02.01";
        return 0;
    }
    // Only the type can be scripted here; m_projectVersion reaches GetCPUOnlyDeviceIDs alone.
    LONG GetDeviceIDs(CString& type, CString& version) override
    {
        type = m_projectType;
        version = "02.01";
        return 0;
    }
    // The request is logged but not stored, so GetDeviceIDs still answers m_projectType
    // afterwards.
    LONG SetDeviceIDs(const CString& type, const CString& version) override
    {
        m_calls.push_back(std::string("setdevice ") + type.GetString() + " " + version.GetString());
        return 0;
    }
    LONG GetOpMode(unsigned short& mode) override
    {
        mode = m_nMode;
        return m_lOpModeStatus;
    }
    // The request is logged even when it is refused, but m_nMode changes only on status 0, so
    // after a scripted failure GetOpMode still gives the old mode.
    LONG SetOpMode(unsigned short mode) override
    {
        m_calls.push_back("opmode " + std::to_string(mode));
        if (m_lSetOpModeStatus == 0)
            m_nMode = mode;
        return m_lSetOpModeStatus;
    }
    LONG Authorize(const PdControllerPassword& password) override
    {
        // Takes exactly ten bytes, zero bytes included. A shorter password therefore compares
        // equal only to a string padded to length ten.
        m_passwords.push_back(std::string(reinterpret_cast<const char*>(password.bytes), 10));
        // Each attempt uses up one scripted result from the front, and an empty list accepts. With
        // a single failing status in the list, the first password is refused and the second
        // succeeds.
        if (m_authorizeResults.empty())
            return 0;
        const LONG result = m_authorizeResults.front();
        m_authorizeResults.erase(m_authorizeResults.begin());
        return result;
    }
    // Reports completion on the first query, so a polling loop ends without waiting.
    LONG GetDownloadProgress(unsigned short& progress, unsigned short& finished) override
    {
        progress = 100;
        finished = 1;
        return 0;
    }
    void LogDownloadCompileError(LONG&) override { m_calls.push_back("logcompileerror"); }
    // Keeps the caption id and status instead of opening a box, so reported errors do not pass
    // through ModalScript's message boxes.
    int ReportError(UINT nCaptionId, LONG status) override
    {
        m_reports.push_back({nCaptionId, status});
        return 1;
    }
    // The error count and the status are scripted separately: a compile can return 0 and still
    // report errors. The data and system block variants below succeed with no errors.
    LONG CompileProgramBlocks(int& nErrors) override
    {
        m_calls.push_back("compile ob");
        nErrors = m_nCompileErrors;
        return m_lCompileStatus;
    }
    LONG CompileDataBlock(int& nErrors) override
    {
        m_calls.push_back("compile db");
        nErrors = 0;
        return 0;
    }
    LONG CompileSystemBlock(int& nErrors) override
    {
        m_calls.push_back("compile sdb");
        nErrors = 0;
        return 0;
    }
    LRESULT SendToFrame(UINT nMsg, WPARAM wParam, LPARAM) override
    {
        m_frame.push_back({nMsg, static_cast<UINT>(wParam)});
        return 0;
    }
    HWND GetMainWindowHandle() override { return m_hMainWnd; }
    HWND m_hMainWnd = nullptr;
    void LogInfo(const CString& text) override { m_log.push_back(text.GetString()); }
    BOOL SaveProject() override { return TRUE; }
    LONG IsUploadRestricted(int& bRestricted) override
    {
        bRestricted = m_bRestricted;
        return 0;
    }
    LONG GetPrjTimeStamps(SYSTEMTIME& created, SYSTEMTIME& modified) override
    {
        // SYSTEMTIME runs year, month, day of week, day, hour, minute, second, milliseconds, so
        // this is 5 March 2024, 10:20:30, with the weekday left 0.
        created = modified = SYSTEMTIME{2024, 3, 0, 5, 10, 20, 30, 0};
        return m_lTimeStampStatus;
    }
    // Each call takes one status from the front of m_compareResults. A nonzero one returns before
    // results is touched; zero, or an empty list, goes on to append every line of m_differences to
    // the program block's list.
    LONG ExecuteCompare(const COMPARE_DLG_OPTIONS& options, COMPARE_RESULTS& results, int, int) override
    {
        m_compares.push_back(options);
        if (!m_compareResults.empty())
        {
            const LONG status = m_compareResults.front();
            m_compareResults.erase(m_compareResults.begin());
            if (status != 0)
                return status;
        }
        for (const std::string& line : m_differences)
            results.aProgramBlock.Add(CString(line.c_str()));
        return 0;
    }
    LONG CountRecipeConfigs(int& nCount) override
    {
        nCount = m_nRecipes;
        return 0;
    }
    LONG CountDataLogConfigs(int& nCount) override
    {
        nCount = 0;
        return 0;
    }
    LONG GetAllTypesAndVersions(std::vector<sDEVICEZel_TYPE_AND_VERSION>& list, ePLC_TYPE_FILTER) override
    {
        list = m_types;
        return 0;
    }
    LONG GetCPUOnlyDeviceIDs(CString& type, CString& version) override
    {
        type = m_projectType;
        version = m_projectVersion;
        return 0;
    }
    LONG GetRemoteAddress(PdNetworkInfo& target) override
    {
        target = m_remote;
        return m_lRemoteStatus;
    }
    // Only logged: m_remote keeps the test's address, so GetRemoteAddress goes on returning it
    // whatever the code under test has set.
    LONG SetRemoteAddress(const PdNetworkInfo& target) override
    {
        m_calls.push_back("setremote " + std::to_string(target.GetStationAddress()));
        return 0;
    }
    // The outputs are filled even when m_lInfoStatus is a failure, which lets a test change a
    // value together with the status and prove that the caller ignored it.
    LONG GetDeviceInformation(PdNetworkInfo&, sCOMMZel_DEVICE_INFORMATION& info,
                              std::vector<sCOMMZel_DEVICE_MODULE_INFORMATION>& modules, int& nExpansion,
                              int& bNoFatalHistory, int& bAnalogCpu) override
    {
        info = m_info;
        modules = m_modules;
        nExpansion = m_nExpansion;
        bNoFatalHistory = 0;
        bAnalogCpu = 0;
        return m_lInfoStatus;
    }
    // The code is logged in decimal: 0x81 with flag 1 becomes "nonfatal 129 1".
    LONG GetNonFatalError(unsigned short code, unsigned short, CString& text, int bFlag) override
    {
        m_calls.push_back("nonfatal " + std::to_string(code) + " " + std::to_string(bFlag));
        text.Empty();
        return 0;
    }
    // The input text follows the start address, so 16 gives "I16.0", while the output text is
    // fixed.
    LONG GetModuleInformation(eCOMMZel_MODULE_TYPES, DWORD inputStart, DWORD, CString& inputs,
                              CString& outputs) override
    {
        inputs.Format("I%d.0", static_cast<int>(inputStart));
        outputs = "Q0.0";
        return 0;
    }
    LONG IsEventLogSupported(PdNetworkInfo&, int& bSupported) override
    {
        bSupported = 1;
        return 0;
    }
    LONG GetEventLog(PdNetworkInfo&, std::vector<sCOMMZel_EVENT_LOG>& entries) override
    {
        entries = m_events;
        return m_lEventStatus;
    }
    LONG ResetScanTimes() override
    {
        m_calls.push_back("resetscan");
        // A scripted failure is delivered once and then cleared, so a retry after it succeeds. The
        // other status fields keep their value until the test changes them.
        if (m_lResetStatus != 0)
        {
            const LONG status = m_lResetStatus;
            m_lResetStatus = 0;
            return status;
        }
        return 0;
    }
    LONG GetScanTimes(SCAN_TIMES_STRUCT& times) override
    {
        times.last = 5;
        times.shortest = 2;
        times.longest = 9;
        return 0;
    }
    LONG GetDeviceIdentities(int, int, std::vector<sCOMMZel_DEVICE_LIFE_LIST>& stations) override
    {
        stations = m_cached;
        return 0;
    }
    LONG ClearDeviceIdentitiesCache() override { return 0; }
    LONG IsModemConnected(int& bConnected) override
    {
        bConnected = m_bModemConnected;
        return 0;
    }
    int m_bModemConnected = 0;
    LONG Advise(HWND) override { return 0; }
    LONG UnAdvise(HWND) override { return 0; }
    LONG GetAbortHandle(unsigned long, long& handle) override
    {
        // Must not be zero, because SignalAbort ignores a zero handle and m_onAbort would not run.
        handle = 0x51;
        return 0;
    }
    void SignalAbort(long handle) override
    {
        if (handle && m_onAbort)
            m_onAbort();
    }
    LONG StoreRemoteAddress(const PdNetworkInfo& target, int nApply, int) override
    {
        m_calls.push_back("storeremote " + std::to_string(target.GetStationAddress()) + " " + std::to_string(nApply));
        return 0;
    }
    LONG IsAuthorized(int& bAuthorized) override
    {
        bAuthorized = m_bAuthorized;
        return 0;
    }
    LONG DeAuthorize() override
    {
        m_calls.push_back("deauthorize");
        return 0;
    }
    LONG GetAccessPointData(sCOMMZel_AP_DATA& data) override
    {
        data = m_access;
        return 0;
    }
    // The motion and modem queries share m_lModuleStatus, while the Ethernet query succeeds
    // regardless of it. All three return the same m_pointer.
    LONG GetMotionModuleInfo(PdNetworkInfo&, int, sCOMMZel_MOTION_MODULE_INFO& info, CString& pointer) override
    {
        info = m_motion;
        pointer = m_pointer;
        return m_lModuleStatus;
    }
    LONG GetModemModuleInfo(PdNetworkInfo&, int, sCOMMZel_MODEM_MODULE_INFO& info, CString& pointer) override
    {
        info = m_modem;
        pointer = m_pointer;
        return m_lModuleStatus;
    }
    LONG GetEthernetModuleInfo(PdNetworkInfo&, int, sCOMMZel_ETHERNET_MODULE_INFO& info, CString& pointer,
                               BOOL& bGotRecord) override
    {
        info = m_ethernet;
        pointer = m_pointer;
        bGotRecord = TRUE;
        return 0;
    }
    LONG GetActualCPUOnlyDevice(PdNetworkInfo&, CString& type, CString& version) override
    {
        type = m_plcType;
        version = m_plcVersion;
        return 0;
    }
    LONG GetClockOptions(CLOCK_DLG_OPTIONS& options) override
    {
        options.destination = m_remote;
        options.deviceType = m_plcType;
        return 0;
    }
    LONG GetDSTStatus(PdNetworkInfo&, sCOMMZel_DST_STATUS& status) override
    {
        status = m_dst;
        return m_lDstStatus;
    }
    // The written status goes to m_written and m_dst stays as it was, so reading back gives the
    // old value. SetTimeDate differs: it overwrites m_clock, even when m_lSetClockStatus is a
    // failure.
    LONG SetDSTStatus(PdNetworkInfo&, sCOMMZel_DST_STATUS& status) override
    {
        m_written = status;
        m_calls.push_back("setdst");
        return m_lSetClockStatus;
    }
    LONG GetTimeDate(TIME_DATE_STRUCT& clock) override
    {
        clock = m_clock;
        return m_lTimeDateStatus;
    }
    LONG SetTimeDate(TIME_DATE_STRUCT& clock) override
    {
        m_clock = clock;
        m_calls.push_back("settime");
        return m_lSetClockStatus;
    }

    UDMGR_DATA m_state;
    sCOMMZel_DEVICE_INFORMATION m_info{};
    // Eight zeroed places by default; a test that needs modules replaces them.
    std::vector<sCOMMZel_DEVICE_MODULE_INFORMATION> m_modules = std::vector<sCOMMZel_DEVICE_MODULE_INFORMATION>(8);
    int m_nExpansion = 0;
    LONG m_lInfoStatus = 0;
    std::vector<sCOMMZel_EVENT_LOG> m_events;
    LONG m_lEventStatus = 0;
    LONG m_lResetStatus = 0;
    sCOMMZel_AP_DATA m_access{};
    sCOMMZel_MOTION_MODULE_INFO m_motion{};
    sCOMMZel_MODEM_MODULE_INFO m_modem{};
    sCOMMZel_ETHERNET_MODULE_INFO m_ethernet{};
    CString m_pointer;
    std::vector<sCOMMZel_DEVICE_LIFE_LIST> m_cached;
    int m_bAuthorized = 0;
    LONG m_lRemoteStatus = 0;
    std::function<void()> m_onAbort;
    LONG m_lModuleStatus = 0;
    int m_bRestricted = 0;
    LONG m_lTimeStampStatus = 0;
    std::vector<COMPARE_DLG_OPTIONS> m_compares;
    std::vector<LONG> m_compareResults;
    std::vector<std::string> m_differences;
    int m_nRecipes = 0;
    std::vector<sDEVICEZel_TYPE_AND_VERSION> m_types;
    CString m_projectVersion = "02.01";
    CString m_plcType = "CPU M4X";
    CString m_plcVersion = "02.01";
    PdNetworkInfo m_remote;
    sCOMMZel_DST_STATUS m_dst{};
    sCOMMZel_DST_STATUS m_written{};
    TIME_DATE_STRUCT m_clock{};
    LONG m_lDstStatus = 0;
    LONG m_lTimeDateStatus = 0;
    LONG m_lSetClockStatus = 0;
    std::vector<int> m_states;
    std::function<LONG(int)> m_onState;
    std::function<void()> m_update;
    std::vector<std::string> m_calls;
    std::vector<std::string> m_log;
    std::vector<std::string> m_passwords;
    std::vector<LONG> m_authorizeResults;
    std::vector<std::pair<UINT, LONG>> m_reports;
    std::vector<std::pair<UINT, UINT>> m_frame;
    CString m_projectType = "CPU M4X";
    int m_bDirty = 0;
    int m_nRunEdit = 0;
    int m_nProgramStatus = 0;
    unsigned short m_nMode = 0;
    LONG m_lOpModeStatus = 0;
    LONG m_lSetOpModeStatus = 0;
    int m_nCompileErrors = 0;
    LONG m_lCompileStatus = 0;

private:
    PdOnlineServices* m_pPrevious = nullptr;
};

// Scripts the modal runs: each dialog that opens gets the next step, which acts on it and
// answers the result; message boxes are answered in turn and their texts kept.
class ModalScript
{
public:
    using Step = std::function<int(CDialog&)>;
    // Both callbacks capture this, so the object must stay where it is while installed; the
    // destructor restores the previous runner. A message box without a scripted answer gets IDOK,
    // whereas a dialog without a step fails the test.
    ModalScript()
    {
        m_previous = ZelSetModalRunner({[this](QWidget* w) { return RunDialog(w); },
                                        [this](const CString& text, const CString& caption, UINT)
                                        {
                                            m_boxes.push_back(text.GetString());
                                            m_captions.push_back(caption.GetString());
                                            if (m_answers.empty())
                                                return IDOK;
                                            const int answer = m_answers.front();
                                            m_answers.erase(m_answers.begin());
                                            return answer;
                                        }});
    }
    ~ModalScript() { ZelSetModalRunner(m_previous); }
    // Steps are used in the order in which dialogs open, not in which they close: a dialog opened
    // from within a running step takes the next one.
    void Then(Step step) { m_steps.push_back(std::move(step)); }
    void Answer(int answer) { m_answers.push_back(answer); }
    int DialogCount() const { return m_nDialogs; }
    std::vector<std::string> m_boxes;
    std::vector<std::string> m_captions;
    std::vector<UINT> m_templates;

private:
    int RunDialog(QWidget* w)
    {
        ++m_nDialogs;
        // Null when the widget does not belong to a CDialog. It is still counted, but its template
        // is not recorded and it ends in the failure below.
        auto* dialog = dynamic_cast<CDialog*>(CWnd::FromWidget(w));
        if (dialog)
            m_templates.push_back(dialog->GetTemplateId());
        if (m_steps.empty() || !dialog)
        {
            // ADD_FAILURE marks the test as failed without leaving it, and IDCANCEL then closes
            // the dialog, so the run does not hang on a modal loop.
            ADD_FAILURE() << "unscripted dialog " << (dialog ? dialog->GetTemplateId() : 0);
            return IDCANCEL;
        }
        // The step is moved out and erased before it runs, because it may open another dialog,
        // which enters this method again, or call Then. Either changes m_steps, and the nested
        // dialog must find its own step at the front.
        Step step = std::move(m_steps.front());
        m_steps.erase(m_steps.begin());
        return step(*dialog);
    }
    ZelModalRunner m_previous;
    std::vector<Step> m_steps;
    std::vector<int> m_answers;
    int m_nDialogs = 0;
};

} // namespace onlinetest
