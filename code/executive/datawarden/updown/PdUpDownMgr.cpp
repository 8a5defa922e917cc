// The up/down state machine: the state loop, the initialisation state, errors and the
// dialog's update message.
#include <Datawarden/updown/PdUpDownMgr.h>

#include <Datawarden/online/PdDialogMgr.h>
#include <Datawarden/updown/PdUpDownProjectModel.h>
#include <Regcommon/CRDCLg_oRegCmnCUser.h>
#include <Regcommon/Regcommon.h>
#include <Sysbase/project/PdComServers.h>
#include <Sysbase/project/PdProjectList.h>
#include <Sysbase/project/ZelWindowPoster.h>

#include <unistd.h>

#include <memory>

namespace
{
// The project and connection that the manager classes reach through Project() and Comm(). Both are
// borrowed pointers that nothing here deletes; null means that no program has bound one, and then
// SetUDMState lends the current ones for the length of a request.
IUpDownProject* s_pProject = nullptr;
ICommZel* s_pComm = nullptr;
// When set, this function takes the place of the posted update message in OnUpdate and receives
// the dialog's window.
std::function<void(HWND)> s_updateHandler;

// The language id of the user-interface texts that marks the Chinese user mode.
constexpr LONG kChineseLanguageId = 0x0804;
} // namespace

void UDM_SetProject(IUpDownProject* pProject)
{
    s_pProject = pProject;
}

IUpDownProject* UDM_GetProject()
{
    return s_pProject;
}

void UDM_SetConnection(ICommZel* pComm)
{
    // The record of written blocks is dropped on each call, even when the same connection is bound
    // again, so that it does not carry over to the new connection.
    UDM_ForgetWrittenBlocks();
    s_pComm = pComm;
}

ICommZel* UDM_GetConnection()
{
    return s_pComm;
}

void UDM_SetUpdateHandler(std::function<void(HWND)> handler)
{
    s_updateHandler = std::move(handler);
}

UDMGR_DATA* UDM_GetStateStruct()
{
    return &g_sState;
}

HRESULT PdUpDownRequest::SetUDMState(LONG nState)
{
    // Unless the program bound its own, the run works on the current project with the
    // project model's servers and connection, for this one request.
    std::unique_ptr<PdUpDownProjectModel> pModel;
    // Both decisions are taken before anything is bound and kept until the end, because afterwards
    // the pointers are no longer null. A binding that the program made itself is therefore left in
    // place.
    const bool bBindProject = s_pProject == nullptr && g_pProject != nullptr;
    const bool bBindComm = s_pComm == nullptr && g_pIComm != nullptr;
    if (bBindProject)
    {
        pModel = std::make_unique<PdUpDownProjectModel>(*g_pProject, g_pIBlockwright, g_pISigServer,
                                                        g_pIDeviceZelFeatureServer);
        s_pProject = pModel.get();
    }
    if (bBindComm)
        s_pComm = g_pIComm;
    HRESULT hr;
    {
        // The inner block destroys the manager while project and connection are still bound. The
        // model goes at the return, and its destructor puts the project back if an upload was
        // begun and not ended.
        CUpDownMgr mgr;
        hr = mgr.SetState(nState);
    }
    if (bBindComm)
        s_pComm = nullptr;
    if (bBindProject)
        s_pProject = nullptr;
    return hr;
}

HRESULT UDM_SetState(LONG nState)
{
    return PdUpDownRequest::SetUDMState(nState);
}

void CUpDownMgr::LogDownloadCompileError(HRESULT& hr)
{
    // Two compile results are folded into one code for the caller and logged with the destination
    // address. Other results pass unchanged and unlogged.
    if (hr != UDM_E_DOWNLOAD_COMPILE_PLC && hr != UDM_E_DOWNLOAD_COMPILE)
        return;
    hr = UDM_E_DOWNLOAD_COMPILE;
    g_DialogMgr.LogCompileErrorAt(PdNetworkInfo(g_sState.m_sDest));
}

ICommZel* CUpDownBase::Comm() const
{
    return s_pComm;
}

IUpDownProject* CUpDownBase::Project() const
{
    return s_pProject;
}

LONG CUpDownBase::ProcessId()
{
    return static_cast<LONG>(getpid());
}

HRESULT CUpDownBase::SetError(HRESULT hr)
{
    g_sState.m_sConditions.hrError = hr;
    // A communication fault is read from the bits of the HRESULT: customer bit set, facility 8,
    // and bit 15 set in the code. For example 0xA0088001 passes the three tests, while 0x80088001
    // fails the first. The method itself returns 0 even when it records a failure.
    const DWORD code = static_cast<DWORD>(hr);
    g_sState.m_sConditions.bCommunicationFault =
        ((code & 0x20000000) != 0 && ((code >> 16) & 0xFFF) == 8 && (code & 0x8000) != 0) ? 1 : 0;
    return 0;
}

HRESULT CUpDownBase::SetTask(LONG nStep)
{
    // The task is stored before the update, so that whoever handles the update reads the new step.
    g_sState.m_nTask = nStep;
    OnUpdate();
    return 0;
}

HRESULT CUpDownBase::ModifyState(HRESULT /*hr*/, LONG nState)
{
    g_sState.m_nState = nState;
    return 0;
}

void CUpDownBase::OnUpdate()
{
    // Without a dialog window nothing is reported, not even to a bound handler.
    const HWND hWnd = g_sState.m_hDialogWnd;
    if (hWnd == nullptr)
        return;
    if (s_updateHandler)
    {
        s_updateHandler(hWnd);
        return;
    }
    if (IZelWindowPoster* pPoster = ZelGetWindowPoster())
        pPoster->Post(hWnd, UDM_WM_UPDATE, 0, 0);
}

HRESULT CUpDownBase::DoTerminationState(int& nNext)
{
    nNext = eUDM_STATE_CLOSED;
    return 0;
}

// Runs states until one yields itself: b is the state just run, a the one to follow. A successful
// execution, for instance, gives READY, the next pass runs no step for READY, a equals b and the
// loop ends. The result is carried over the passes, so a failure is still recorded when READY is
// reached.
HRESULT CUpDownBase::SetState(LONG nState)
{
    UDMGR_DATA& s = g_sState;
    LONG a = nState;
    ModifyState(0, a);
    HRESULT result = 0;
    // State 0 is recorded without running a step; the summary flags after the loop are still
    // computed.
    if (a != 0)
    {
        LONG b = a;
        for (;;)
        {
            // Preset to the current state, so a step that leaves it alone ends the run.
            int next = a;
            switch (b)
            {
            case eUDM_STATE_INIT:
                DoInitializationState(next);
                break;
            case eUDM_STATE_GATHER:
                DoGatherState(next);
                break;
            case eUDM_STATE_VALIDATE:
                result = DoValidationState(next);
                break;
            case eUDM_STATE_COMPILE:
                // The abort request is one of the notes, so one left from earlier is wiped before
                // the compile begins.
                s.ZeroNotes();
                result = DoCompileState(next);
                break;
            case eUDM_STATE_EXECUTE:
                result = DoExecutionState(next);
                // After an abort the notes must survive until the abort test below, and the
                // success flag is left as it was.
                if (!s.m_sNotes.bAbort)
                {
                    s.ZeroNotes();
                    s.m_bSucceeded = (result == 0 && s.ConditionsClear() && s.m_sConditions.hrError == 0) ? 1 : 0;
                }
                break;
            default:
                break;
            }
            if (b != eUDM_STATE_READY && b != eUDM_STATE_CLOSED && b != eUDM_STATE_NONE)
                a = next;
            if (result != 0 || !s.ConditionsClear() || s.m_sConditions.hrError != 0)
                a = eUDM_STATE_READY;
            // An abort counts as neither failure nor success: conditions and result are cleared
            // and the run goes to READY. ZeroNotes also wipes the request, so it is set again for
            // those who read the state afterwards.
            if (s.m_sNotes.bAbort)
            {
                a = eUDM_STATE_READY;
                s.ZeroConditions();
                s.ZeroNotes();
                s.m_sNotes.bAbort = 1;
                result = 0;
            }
            // A failure from the initialisation or gather state takes precedence over the step's
            // result. It is stored after the next state was chosen, so an access failure found in
            // INIT does not keep the gather state from being entered; the hrError test acts one
            // pass later.
            SetError(s.m_hrGather != 0 ? s.m_hrGather : result);
            ModifyState(result, a);
            if (a == b)
                break;
            b = a;
        }
    }
    s.m_bAllClear = (s.ConditionsClear() && s.m_sConditions.hrError == 0) ? 1 : 0;
    s.bCommSetupProblem = s.m_sConditions.bCommunicationFault;
    return result;
}

HRESULT CUpDownMgr::DoInitializationState(int& nNext)
{
    UDMGR_DATA& s = g_sState;
    s.m_nForcedTextId = 15843;
    s.m_nModuleConfigTextId = 15852;
    s.m_nModuleConfigHintTextId = 15853;
    CRDCLg_oRegCmnCUser* pCommon = GetCmnCUser();
    s.m_bChineseUserMode =
        (pCommon != nullptr && pCommon->m_Common.m_Languages.m_CurrentLangId.GetValue() == kChineseLanguageId) ? 1 : 0;
    s.m_bAutoCloseApplies = s.m_bRunModeEdit ? 0 : 1;

    // Stands as the result when no connection is bound.
    HRESULT hrAccess = E_POINTER;
    if (ICommZel* pComm = Comm())
    {
        // The poll's own result is not looked at; reading the access point data decides whether
        // the controller can be reached.
        pComm->SendPoll(GetPLCAddress());
        hrAccess = pComm->GetAccessPointData(&s.m_sAccessPoint);
    }
    s.m_bProgramBlock = 1;
    if (hrAccess == 0)
        GatherWizInfo();

    // Defaults that the task's own step below may replace with the saved selection, so they have
    // to come first. In run mode edit the program block alone stays selected unless that step
    // loads a selection.
    if (s.m_bRunModeEdit)
        s.m_bDataBlock = s.m_bSystemBlock = s.m_bModuleConfig = s.m_bRecipes = s.m_bDataLogs = 0;
    else
        s.m_bDataBlock = s.m_bSystemBlock = s.m_bModuleConfig = 1;

    if (s.IsClearing())
        DoInitializationStateClearing();
    else if (s.IsProgramming())
        DoInitializationStateProgramming();
    else if (s.IsUploading())
        DoInitializationStateUploading();
    else
        DoInitializationStateDownloading();

    // Must follow the task's step, because ApplyTexts sets the recipe text that is copied here.
    s.m_nDataLogsTextId = s.m_nRecipesTextId;
    s.m_nTitleTextId = 15719;
    nNext = eUDM_STATE_GATHER;
    // The access failure travels in m_hrGather, since this method returns 0 in either case.
    s.m_hrGather = hrAccess;
    return 0;
}

namespace
{
struct TaskTexts
{
    // The tasks fill these by position, so the order matters: {15705, 15705, 15706, ...} gives
    // caption and button the same text and 15706 to done.
    LONG caption, button, done, ready, subtitle, label, recipes, aborted;
};

void ApplyTexts(const TaskTexts& t)
{
    UDMGR_DATA& s = g_sState;
    s.m_nCaptionTextId = t.caption;
    s.m_nButtonTextId = t.button;
    s.m_nDoneTextId = t.done;
    s.m_nReadyTextId = t.ready;
    s.m_nHeadingTextId = 4879;
    s.m_nSubtitleTextId = t.subtitle;
    s.m_nBlocksTextId = 15796;
    s.m_nLabelTextId = t.label;
    s.m_nModuleTextId = 15801;
    s.m_nRecipesTextId = t.recipes;
    s.m_nAbortedTextId = t.aborted;
}
} // namespace

HRESULT CUpDownMgr::DoInitializationStateClearing()
{
    ApplyTexts({15705, 15705, 15706, 15802, 15783, 15799, 15703, 15806});
    g_sState.LoadSelection(UDMGR_DATA::sSelectedCacheClearing);
    return 0;
}

HRESULT CUpDownMgr::DoInitializationStateProgramming()
{
    UDMGR_DATA& s = g_sState;
    ApplyTexts({15827, 15810, 15811, 15804, 15788, 15795, 15797, 15808});
    s.m_nForcedTextId = 15866;
    s.m_bPromptOnRunApplies = s.m_bPromptOnStopApplies = 1;
    s.LoadSelection(UDMGR_DATA::sSelectedCacheProgramming);
    // A saved selection may come from another project, so recipes and data logs stay selected only
    // if this project has them.
    s.m_bRecipes = s.m_bRecipes && s.m_bProjectHasRecipes;
    s.m_bDataLogs = s.m_bDataLogs && s.m_bProjectHasDataLogs;
    return 0;
}

HRESULT CUpDownMgr::DoInitializationStateUploading()
{
    UDMGR_DATA& s = g_sState;
    ApplyTexts({15828, 15828, 15829, 15805, 15787, 15795, 15703, 15809});
    s.m_nModuleConfigTextId = 15854;
    s.m_nModuleConfigHintTextId = 15855;
    // A data-block-only upload fixes the selection and leaves the saved one unread; in run mode
    // edit the defaults stand.
    if (s.m_bDataBlockOnly)
    {
        s.m_bRecipes = s.m_bDataLogs = s.m_bProgramBlock = s.m_bSystemBlock = s.m_bModuleConfig = 0;
        s.m_bDataBlock = 1;
    }
    else if (!s.m_bRunModeEdit)
        s.LoadSelection(UDMGR_DATA::sSelectedCacheUploading);
    return 0;
}

HRESULT CUpDownMgr::DoInitializationStateDownloading()
{
    UDMGR_DATA& s = g_sState;
    ApplyTexts({15721, 15721, 15722, 15803, 15786, 15800, 15703, 15807});
    s.m_bPromptOnRunApplies = s.m_bPromptOnStopApplies = 1;
    if (!s.m_bRunModeEdit)
    {
        s.LoadSelection(UDMGR_DATA::sSelectedCacheDownloading);
        s.m_bRecipes = s.m_bRecipes && s.m_bProjectHasRecipes;
        s.m_bDataLogs = s.m_bDataLogs && s.m_bProjectHasDataLogs;
    }
    return 0;
}

HRESULT CUpDownMgr::DoCompileState(int& nNext)
{
    UDMGR_DATA& s = g_sState;
    HRESULT hr = PrepareExecution();
    if (hr != 0)
    {
        // FinishedExecution runs here on the routes that do not go on to EXECUTE; otherwise
        // DoExecutionState calls it, so a prepared run is closed on both ways.
        nNext = eUDM_STATE_READY;
        FinishedExecution();
        return hr;
    }
    nNext = eUDM_STATE_EXECUTE;
    s.ZeroRunFlags();
    if (s.IsClearing())
        hr = DoCompileStateClearing();
    else if (s.IsProgramming())
        hr = DoCompileStateProgramming();
    else if (s.IsUploading())
        hr = DoCompileStateUploading();
    else
        hr = DoCompileStateDownloading();
    if (hr != 0)
    {
        nNext = eUDM_STATE_READY;
        FinishedExecution();
        return hr;
    }
    if (!s.IsUploading())
        s.m_bContainerBuilt = s.m_nContainerSize != 0 ? 1 : 0;
    // Conditions can stop the run although the steps returned 0; SetState reads them as well and
    // goes to READY.
    if (!s.ConditionsClear() || s.m_sConditions.hrError != 0)
    {
        nNext = eUDM_STATE_READY;
        FinishedExecution();
    }
    return 0;
}

HRESULT CUpDownMgr::DoExecutionState(int& nNext)
{
    UDMGR_DATA& s = g_sState;
    // Preset before the task's step, which receives it by reference and may choose another state.
    nNext = eUDM_STATE_READY;
    HRESULT hr;
    if (s.IsClearing())
        hr = DoExecutionStateClearing(nNext);
    else if (s.IsProgramming())
        hr = DoExecutionStateProgramming(nNext);
    else if (s.IsUploading())
        hr = DoExecutionStateUploading(nNext);
    else
        hr = DoExecutionStateDownloading(nNext);
    FinishedExecution();
    return hr;
}
