// The main frame's project commands: Close, Save, Save As, the compile of a selection and
// Compile All with the runs behind them, and the editor-document services they use.
#include <Plindora/MainFrm.h>

#include <EditorFramework/PdDocument.h>

#include <Plindora/commands/PdCommandIds.h>
#include <Plindora/navigation/PdEditorTabs.h>
#include <Plindora/app/PdHelpers.h>
#include <Plindora/app/PdPlindoraApp.h>

#include <Online/CUpDownDlg.h>

#include <Execgate/ExecCom.h>
#include <Execgate/ExecDev.h>
#include <Execgate/ExecGrid.h>
#include <Execgate/ExecPou.h>
#include <Execgate/ExecPrj.h>
#include <Execgate/ExecTab.h>
#include <Execgate/ExecTxt.h>
#include <Execgate/ExecXref.h>
#include <Eventkeep/Eventkeep.h>
#include <Regbroker/Regbroker.h>
#include <Sysbase/project/PdNetworkInfo.h>
#include <ui/CWinApp.h>
#include <ui/ZelFileDialog.h>
#include <ui/ZelWaitCursor.h>
#include <win/DebugOutput.h>
#include <registry/RegistryWriteBatch.h>

#include <QApplication>

#include <vector>

// Carries a project through its life in the frame: filled from a station, edited, compiled, saved
// and closed. The project itself sits behind the PRJ_ calls, while the App() object keeps its path
// and the editor documents. Save, close, the compile steps and the addressing switches first
// commit the edits still held in the editors, so that the model works on what the user sees. The
// compile steps return a status and pass an error count back through a reference, because a block
// with errors is a normal outcome; Compile and CompileAll chain them and then refresh the editors.
#define PD_SOURCE_FILE "MainFrm"

namespace
{

// CompileDataBlock returns this whenever its error count is not zero. Compile and CompileAll tell
// it from other statuses, so that errors in the data block do not keep the system block from being
// compiled.
constexpr LONG kDataBlockErrors = static_cast<LONG>(0xA0000134);
constexpr LONG kBadUnitType = static_cast<LONG>(0xE0000AF2);
// Counts the characters of the file name with its extension but without its folder: 50 pass, 51
// bring the dialog back.
constexpr int kLongestFileName = 50;

// Takes paths with forward slashes: "/work/pump.pdp" gives "/work". A path without a slash gives
// an empty string, and so does "/pump.pdp", whose only slash is at index 0.
CString FolderOf(const CString& path)
{
    const int slash = path.ReverseFind('/');
    return slash > 0 ? path.Left(slash) : CString();
}

void LogText(UINT nTextId)
{
    LOG_SendInfo(PdLoadText(nTextId).GetString());
}

// Lets the window show what the last step wrote while a long run goes on.
void Breathe()
{
    // Keyboard and mouse events stay queued, so the user cannot start another command in the
    // middle of a compile. Painting and other events are handled.
    if (QApplication::instance())
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

void CMainFrame::ShowLog()
{
    m_pOutput->ShowLog();
}

// Returns 0 when no document of this kind is open, otherwise the result of the commit. A document
// that is not a PdDocument is reached through an update hint to its views instead, and then the
// result is 1.
int CMainFrame::CommitEditorDocument(int nKind)
{
    PdPlindoraApp* app = App();
    CDocument* doc = app ? app->GetEditorDocument(nKind) : nullptr;
    if (!doc)
        return 0;
    // Each editor view stores the edit it holds.
    if (auto* pd = dynamic_cast<PdDocument*>(doc))
        return pd->CommitViewEdits();
    doc->UpdateAllViews(nullptr, 0x803F);
    return 1;
}

// Kinds without an open document are passed over and the single results are not looked at, so the
// return value is 1 in every case.
int CMainFrame::CommitEditorEdits()
{
    for (int kind : {0, 3, 2, 1, 4})
        CommitEditorDocument(kind);
    return 1;
}

// The hint goes unchanged to each editor kind. SendMessage returns only when the message has been
// handled, so the command states and the closing status text come after all five refreshes.
void CMainFrame::RefreshAll(LPARAM lHint)
{
    CWaitCursor wait;
    SetMessageText(12228);
    for (int kind : {3, 1, 0, 2, 4})
        SendMessage(WM_PD_REFRESH_EDITOR, static_cast<WPARAM>(kind), lHint);
    UpdateCommandUI();
    SetMessageText(12220);
}

// Returns 1 when the project is closed, 0 when it stays open or a step fails. The order matters:
// edits and panel values have to reach the model before the dirty flag is read, and the save
// question has to be answered before an editor window is closed, so that Cancel leaves the editors
// in place.
int CMainFrame::CloseProject()
{
    // Program edit in RUN ends first; a user who keeps it keeps the project open.
    if (PdInRunModeEdit())
    {
        OnProgramEditInRun();
        if (PdInRunModeEdit())
            return 0;
    }
    PdSetPrintSelectionStale(1);
    CommitEditorEdits();
    unsigned short project = 0;
    if (const long status = PRJ_GetCurrentProject(&project); status < 0)
    {
        PdReportError(IDS_PD_FILE_FAILED, static_cast<LONG>(status));
        return 0;
    }
    // The PID panel goes first: the tuned values it may keep belong to the project saved below.
    ClosePIDTunePanel();
    CloseMotionPanel();
    int dirty = 0;
    if (PRJ_IsDirty(&dirty) >= 0 && dirty)
    {
        // An exit the program forces itself offers no Cancel.
        const UINT buttons = App() && App()->IsForcedExit() ? MB_YESNO : MB_YESNOCANCEL;
        switch (AfxMessageBox(PdLoadText(4715), buttons | MB_ICONQUESTION, PdLoadText(IDS_PD_GENERAL)))
        {
        case IDCANCEL:
            return 0;
        case IDYES:
            // A save that fails stops the close: nothing the user typed is lost.
            if (!SaveProject())
                return 0;
            break;
        // Any other answer, such as No, goes on with the close and drops the changes.
        default:
            break;
        }
    }
    m_pOutput->Clear();
    PdPlindoraApp* app = App();
    {
        // The editor windows' order, placements and layouts in one save.
        const ZelRegistryWriteBatch batch;
        // The window order has to be saved while the documents still exist. The batch ends with
        // this block, after they are closed, so whatever is stored while they close belongs to the
        // same save.
        if (app && app->GetEditorDocument(0))
            SaveEditorWindowOrder();
        ActivateEditor(0, 0);
        if (app)
            app->CloseAllEditorDocuments();
    }
    int authorized = 0;
    if (PRJ_IsAuthorized(&authorized) >= 0 && authorized)
        COM_DeAuthorize();
    if (const long status = PRJ_Close(project); status < 0)
    {
        PdReportError(IDS_PD_FILE_FAILED, static_cast<LONG>(status));
        return 0;
    }
    // The paths are cleared only after PRJ_Close has succeeded; a failed close returns above and
    // leaves them with the project they name.
    if (app)
    {
        app->SetProjectPath(CString());
        app->SetPendingLegacyPath(CString());
    }
    EnterStartLayout();
    return 1;
}

LONG CMainFrame::InitNewProject()
{
    if (const long status = PRJ_InitNewPdProject(); status < 0)
    {
        PdReportError(IDS_PD_NEW_FAILED, status);
    }
    else
    {
        PRINT_PROPERTIES properties{};
        if (PRJ_GetPrintProperties(&properties) >= 0)
            PRJ_SetPrintProperties(properties);
    }
    // A new project has no file yet. The empty path makes the next SaveProject ask for a name.
    if (PdPlindoraApp* app = App())
        app->SetProjectPath(CString());
    UpdateTitle();
    // Setting the project up is no change of the user's, so it must not raise the save question on
    // close. The value returned is the status of this call; a failed initialization is reported
    // above.
    return PRJ_SetDirty(0);
}

// Three paths show the cases: "/a/pump.pdp" is saved with PRJ_Save, "/a/pump.PDP" with PRJ_SaveAs
// under the same path, and a path with another ending goes to SaveProjectAs. Returns 0 after a
// failed save, which CloseProject relies on to keep the project open.
int CMainFrame::SaveProject()
{
    CommitEditorEdits();
    int isDefault = 0;
    if (const long status = PRJ_IsDefaultName(&isDefault); status < 0)
    {
        PdReportError(IDS_PD_FILE_FAILED, static_cast<LONG>(status));
        return 0;
    }
    PdPlindoraApp* app = App();
    const CString path = app ? app->GetProjectPath() : CString();
    // A project that has no file of its own yet, or one read from a file of an older format,
    // is saved under a name the user chooses.
    CString tail = path.Right(4);
    tail.MakeLower();
    if (isDefault || path.IsEmpty() || tail != ".pdp")
        return SaveProjectAs();
    CWaitCursor wait;
    // The model saves to "<folder>/<name>.pdp"; a file whose extension is written otherwise
    // is saved under its own path, letter for letter.
    const long status = path.Right(4) == ".pdp" ? PRJ_Save() : PRJ_SaveAs(path.GetString());
    if (status < 0)
    {
        PdReportError(IDS_PD_FILE_FAILED, static_cast<LONG>(status));
        return 0;
    }
    // The pointer needs no test here: without an application object the path is empty, and an
    // empty path has already gone to SaveProjectAs.
    app->GetRecentFiles().Add(path);
    UpdateTitle();
    return 1;
}

int CMainFrame::SaveProjectAs()
{
    CommitEditorEdits();
    PdPlindoraApp* app = App();
    // Started by the host tool: the host's dialog program names the new project.
    if (app && app->IsIntegrated())
    {
        const CString chosen = app->RunHostDialogForNew();
        if (chosen.IsEmpty())
            return 1;
        CWaitCursor wait;
        // A Save As that fails changes nothing: the project keeps its file.
        if (const long status = PRJ_SaveAs(chosen.GetString()); status < 0)
        {
            PdReportError(IDS_PD_FILE_FAILED, static_cast<LONG>(status));
            return 0;
        }
        app->SetPendingLegacyPath(CString());
        app->SetProjectPath(chosen);
        app->GetRecentFiles().Add(chosen);
        UpdateTitle();
        return 1;
    }
    CString proposal;
    if (PRJ_GetName(proposal) < 0)
        proposal.Empty();
    int isDefault = 0;
    if (const long status = PRJ_IsDefaultName(&isDefault); status < 0)
    {
        PdReportError(IDS_PD_FILE_FAILED, static_cast<LONG>(status));
        return 0;
    }
    const CString folder = app ? app->GetSaveAsFolder() : CString();
    const CString ext = PdLoadText(4718);
    if (isDefault)
    {
        const CString base = PdLoadText(4729);
        const WORD n = PdFindFreeFileNumber(folder + "/" + base, ext);
        // The number follows the base text directly: a base of "Name" and the number 3 propose
        // "Name3". A project that already has a name of its own keeps it as the proposal.
        proposal.Format("%s%d", base.GetString(), static_cast<int>(n));
    }
    CString path;
    for (;;)
    {
        // The request is built anew in each round, so after a name that is too long the dialog
        // opens with the first proposal, not with the rejected name.
        ZelFileRequest request;
        request.bOpen = FALSE;
        request.title = PdLoadText(4749);
        request.filter = PdLoadText(4719);
        request.defaultExt = ext;
        request.initialFolder = folder;
        request.fileName = proposal;
        if (ZelRunFileDialog(request, GetWidget()) != IDOK)
            return 0;
        path = request.path;
        if (path.IsEmpty())
            return 1;
        // Adds the extension when the last dot lies before the file name or is missing. In
        // "/work.v2/pump" the dot is at 5 and the slash at 8; 5 is less than 9, so the extension
        // is added. The dot in the folder name does not count.
        if (path.ReverseFind('.') < path.ReverseFind('/') + 1)
            path += "." + ext;
        const CString name = path.Mid(path.ReverseFind('/') + 1);
        if (name.GetLength() <= kLongestFileName)
            break;
        CString text;
        text.Format(PdLoadText(4751).GetString(), path.GetString());
        AfxMessageBox(text, MB_OK | MB_ICONINFORMATION);
    }
    CWaitCursor wait;
    // A Save As that fails changes nothing: the project keeps its file, name and folder.
    if (const long status = PRJ_SaveAs(path.GetString()); status < 0)
    {
        PdReportError(IDS_PD_FILE_FAILED, static_cast<LONG>(status));
        return 0;
    }
    if (app)
    {
        // Folder, path and recent files follow only a save that succeeded. The branch for the host
        // tool above sets the path but leaves the project directory as it is.
        app->SetProjectDirectory(FolderOf(path));
        app->SetProjectPath(path);
        app->SetPendingLegacyPath(CString());
        app->GetRecentFiles().Add(path);
    }
    UpdateTitle();
    return 1;
}

// Compiles the chosen blocks in a fixed order. Errors found in the program do not stop the later
// blocks, since CompileProgramBlocks still returns 0 for them; a failed status does. The editors
// are refreshed in either case.
void CMainFrame::Compile(int programUnits, int dataBlock, int systemBlock)
{
    CWaitCursor wait;
    m_pOutput->Clear();
    LONG status = 0;
    unsigned short errors = 0;
    if (programUnits)
    {
        status = CompileProgramBlocks(errors, 1);
        if (status == 0 && PdInRunModeEdit())
            status = PostCompile(errors);
    }
    if (dataBlock && status == 0)
    {
        status = CompileDataBlock(errors);
        // Errors in the data block are already in the log. Clearing the status lets the system
        // block run and keeps the message below for real failures.
        if (status == kDataBlockErrors)
            status = 0;
    }
    if (systemBlock && status == 0)
        status = CompileSystemBlock(errors);
    if (status != 0)
        PdReportError(IDS_PD_GENERAL, status);
    RefreshAll(1);
}

// Runs all the steps and logs one total. Unlike Compile, it returns at the first failed status
// without a total and without a refresh.
void CMainFrame::CompileAll()
{
    CWaitCursor wait;
    m_pOutput->Clear();
    unsigned short unitErrors = 0;
    LONG status = CompileProgramBlocks(unitErrors, 1);
    if (status != 0)
    {
        PdReportError(IDS_PD_GENERAL, status);
        return;
    }
    unsigned short programErrors = unitErrors;
    unsigned short testedErrors = unitErrors;
    if (PdInRunModeEdit())
    {
        unsigned short postErrors = 0;
        if ((status = PostCompile(postErrors)) != 0)
        {
            PdReportError(IDS_PD_GENERAL, status);
            return;
        }
        // The second run counts on its own, so its errors are added for the total: 2 from the
        // units, 1 from PostCompile, 3 from the data block and 0 from the system block give 6.
        programErrors = static_cast<unsigned short>(unitErrors + postErrors);
        testedErrors = postErrors;
    }
    LOG_SendInfo("   ");
    unsigned short dbErrors = 0;
    status = CompileDataBlock(dbErrors);
    if (status != 0 && status != kDataBlockErrors)
    {
        PdReportError(IDS_PD_GENERAL, status);
        return;
    }
    LOG_SendInfo("   ");
    unsigned short sbErrors = 0;
    if ((status = CompileSystemBlock(sbErrors)) != 0)
    {
        PdReportError(IDS_PD_GENERAL, status);
        return;
    }
    LOG_SendInfo("   ");
    CString summary;
    summary.Format(PdLoadText(11091).GetString(),
                   static_cast<unsigned>(static_cast<unsigned short>(programErrors + dbErrors + sbErrors)));
    LOG_SendInfo(summary.GetString());
    ShowLog();
    RefreshAll(1);
    if (testedErrors == 0)
        XREF_SetTimeStamp();
}

// Compiles every program unit, network by network, after a first pass that sizes the progress bar.
// Returns 0 also when networks have errors, which are then counted in errors. Thrown statuses
// become the return value, except the internal ones that are passed on to the caller.
LONG CMainFrame::CompileProgramBlocks(unsigned short& errors, int lockFlag)
{
    errors = 0;
    CommitEditorEdits();
    CWaitCursor wait;
    std::vector<Pd_ID> units;
    unsigned short size = 0;
    // Shared by the normal end and the catch block, so that a failed compile does not leave the
    // progress display standing. The panes are changed only for a lockFlag of 1.
    auto restorePanes = [this, lockFlag]
    {
        SetMessageText(12220);
        ClearStatusProgress();
        if (lockFlag != 1)
            return;
        if (PdIsAnyStatusOn() || PdInRunModeEdit())
            ShowStatusPanes();
        else
            ShowEditorPanes();
    };
    try
    {
        PROGRAMMING_EDITOR editor = 0;
        PD_CHECK(PRJ_GetEditor(&editor));
        int networkTotal = 0;
        const WORD count = PdGetObjectCount(1003);
        for (WORD i = 0; i < count; ++i)
        {
            const Pd_ID id = PdGetObjectId(1003, i);
            units.push_back(id);
            unsigned short lastNet = 0;
            PD_CHECK(POU_GetLastNet(id, lastNet));
            // Networks are numbered from 0, so a unit has one more than its last number: units
            // ending at 4 and 0 give 5 + 1 = 6 progress steps.
            networkTotal += lastNet + 1;
        }
        PD_CHECK(XREF_Clear());
        OPRND_ADDRESS_MODE mode = 0;
        PD_CHECK(PRJ_GetAddressMode(&mode));
        // Mode 0 goes with symbols and mode 1 with values, as in ToggleSymbolicAddressing. The
        // operands are thus switched to the mode already recorded, which stays as it is.
        if (mode == 0)
            PD_CHECK(PRJ_SwitchToSymbols());
        else if (mode == 1)
            PD_CHECK(PRJ_SwitchToValues());
        LogText(11076);
        BeginStatusProgress(0, networkTotal, 1);
        for (const Pd_ID& id : units)
        {
            LOG_SendInfo(PdGetObjectDisplayName(id).GetString());
            ShowLog();
            Breathe();
            unsigned short lastNet = 0;
            PD_CHECK(POU_GetLastNet(id, lastNet));
            SetMessageText(12223);
            // The counter is wider than lastNet on purpose of the comparison: an unsigned short
            // could never exceed a lastNet of 65535, and the loop would not end. A lastNet of 0
            // still compiles one network.
            for (unsigned n = 0; n <= lastNet; ++n)
            {
                unsigned short netErrors = 0;
                unsigned short netSize = 0;
                // Set afresh for each network, so that nothing the call may write to it reaches
                // the next one.
                int lock = lockFlag;
                LANGUAGE language = 0;
                PD_CHECK(POU_CompileNetwork(id, static_cast<unsigned short>(n), netErrors, netSize, lock, language));
                StepStatusProgress();
                size = static_cast<unsigned short>(size + netSize);
                errors = static_cast<unsigned short>(errors + netErrors);
            }
            // Each unit adds a fixed amount to the size of its networks, depending on its type,
            // and 9 more when it has display protection. A protected unit of type 1001 with
            // networks of 10 and 20 counts 30 + 4 + 9 = 43.
            switch (id.type)
            {
            case 1000:
            {
                int mx = 0;
                PD_CHECK(DEV_IsCPUMx(mx));
                size = static_cast<unsigned short>(size + (mx ? 8 : 1));
                break;
            }
            case 1001:
            case 1002:
                size = static_cast<unsigned short>(size + 4);
                break;
            default:
                // The catch block below returns this status to the caller instead of throwing it
                // on, so an unknown unit type ends the compile as an ordinary failure.
                PdThrowStatus(kBadUnitType, __LINE__, PD_SOURCE_FILE);
            }
            DISPLAY_STYLE protection{};
            PD_CHECK(TAB_GetDisplayProtection(id, protection));
            if (protection != 0)
                size = static_cast<unsigned short>(size + 9);
        }
        units.clear();
        PD_CHECK(GRID_CloseCurrentNetwork());
        restorePanes();
        CString result;
        // With errors the log shows a size of 0, and m_nProgramSize keeps the value of the last
        // compile without errors.
        if (errors)
        {
            result.Format(PdLoadText(11083).GetString(), 0u, static_cast<unsigned>(errors));
        }
        else
        {
            int maxWords = 0;
            PD_CHECK(DEV_GetLadMemWords(maxWords));
            // Too large a program only brings a warning line: the error count stays 0, and the
            // stamps below are still set.
            if (static_cast<int>(size) > maxWords)
            {
                CString warning;
                warning.Format(PdLoadText(11088).GetString(), 820u, PdLoadText(820).GetString());
                LOG_SendInfo(warning.GetString());
            }
            m_nProgramSize = size;
            result.Format(PdLoadText(11083).GetString(), static_cast<unsigned>(size), 0u);
        }
        LOG_SendInfo(result.GetString());
        if (!errors)
        {
            XREF_SetTimeStamp();
            PRJ_StampCompile(static_cast<eBLOCKZel_BLOCKTYPES>(1), 1);
        }
        ShowLog();
        return 0;
    }
    catch (long status)
    {
        // Internal statuses go on to the caller, with kBadUnitType as the one exception. The
        // others end here, with the log shown and the panes put back.
        if (PdIsInternalStatus(static_cast<LONG>(status)) && status != kBadUnitType)
            throw;
        ShowLog();
        restorePanes();
        return static_cast<LONG>(status);
    }
}

// Does nothing outside a program edit in RUN, and then reports no errors and no failure.
LONG CMainFrame::PostCompile(unsigned short& errors)
{
    errors = 0;
    if (!PdInRunModeEdit())
        return 0;
    CWaitCursor wait;
    LONG status = 0;
    LOG_SendInfo("   ");
    LogText(11097);
    status = POU_PostCompile(errors);
    // Positive statuses become 0, because the callers take everything other than 0 as a failure.
    if (status >= 0)
    {
        status = 0;
        CString line;
        if (errors)
            line.Format(PdLoadText(11098).GetString(), static_cast<unsigned>(errors));
        else
            line = PdLoadText(11099);
        LOG_SendInfo(line.GetString());
    }
    ShowLog();
    return status;
}

LONG CMainFrame::CompileDataBlock(unsigned short& errors)
{
    CommitEditorEdits();
    errors = 0;
    LogText(11077);
    unsigned short size = 0;
    const long status = DB_Compile(Pd_ID(5000, 0, 1, GUID_NULL), &size, &errors);
    if (status >= 0)
    {
        CString line;
        line.Format(PdLoadText(11083).GetString(), static_cast<unsigned>(size), static_cast<unsigned>(errors));
        LOG_SendInfo(line.GetString());
    }
    ShowLog();
    // The error count is tested before the status, so a block with errors gives kDataBlockErrors
    // whatever DB_Compile returned. Only a block without errors gets its compile stamp.
    if (errors)
        return kDataBlockErrors;
    if (status >= 0)
    {
        PRJ_StampCompile(static_cast<eBLOCKZel_BLOCKTYPES>(2), 1);
        return 0;
    }
    return static_cast<LONG>(status);
}

LONG CMainFrame::CompileSystemBlock(unsigned short& errors)
{
    CommitEditorEdits();
    errors = 0;
    LogText(11078);
    unsigned short first = 0;
    unsigned short count = 0;
    if (const long status = PRJ_ValidateSystemBlock(&first, &count); status < 0)
        return static_cast<LONG>(status);
    CString line;
    line.Format(PdLoadText(11086).GetString(), static_cast<unsigned>(first), static_cast<unsigned>(count));
    LOG_SendInfo(line.GetString());
    ShowLog();
    // The count from the validation serves as the error count; the first value goes to the log
    // only.
    errors = count;
    return 0;
}

// Switches to the other addressing mode while the time stamp lock is held. Without the lock
// nothing is switched; once it is taken, every path runs on to its release at the end.
void CMainFrame::ToggleSymbolicAddressing()
{
    CommitEditorEdits();
    if (const long status = PRJ_SetTimeStampLock(1); status < 0)
    {
        PdReportError(IDS_PD_GENERAL, status);
        return;
    }
    OPRND_ADDRESS_MODE mode = 0;
    if (const long status = PRJ_GetAddressMode(&mode); status < 0)
    {
        PdReportError(IDS_PD_GENERAL, status);
        // After a failed read the toggle goes on as from mode 0, which means a switch to values.
        mode = 0;
    }
    long switched = mode == 1 ? PRJ_SwitchToSymbols() : PRJ_SwitchToValues();
    // The switch rewrites the operands; the mode it leads to is recorded too, so that the
    // next toggle goes back.
    if (switched >= 0)
        switched = PRJ_SetAddressMode(static_cast<OPRND_ADDRESS_MODE>(mode == 1 ? 0 : 1));
    if (switched < 0)
        PdReportError(IDS_PD_GENERAL, switched);
    // The refresh comes before the release, so whatever the editors do in answer to it still runs
    // under the time stamp lock.
    RefreshAll(19);
    if (const long status = PRJ_SetTimeStampLock(0); status < 0)
        PdReportError(IDS_PD_GENERAL, status);
}

// Ends in mode 0 whichever mode it starts from, unlike the toggle, provided that the lock and the
// switches succeed. The editors are refreshed even when the lock was refused.
void CMainFrame::ApplySymbols()
{
    CommitEditorEdits();
    const long locked = PRJ_SetTimeStampLock(1);
    if (locked < 0)
    {
        PdReportError(IDS_PD_GENERAL, locked);
    }
    else
    {
        OPRND_ADDRESS_MODE mode = 0;
        long status = PRJ_GetAddressMode(&mode);
        if (status >= 0 && mode == 1)
        {
            status = PRJ_SwitchToSymbols();
        }
        else if (status >= 0 && mode == 0)
        {
            // In mode 0 the operands are on symbols already. Going to values first makes the
            // second switch resolve them again, and a failed first switch skips the second.
            status = PRJ_SwitchToValues();
            if (status >= 0)
                status = PRJ_SwitchToSymbols();
        }
        if (status >= 0)
            status = PRJ_SetAddressMode(static_cast<OPRND_ADDRESS_MODE>(0));
        if (status < 0)
            PdReportError(IDS_PD_GENERAL, status);
    }
    RefreshAll(19);
    // The lock goes also after a failed switch.
    if (locked >= 0)
        if (const long status = PRJ_SetTimeStampLock(0); status < 0)
            PdReportError(IDS_PD_GENERAL, status);
}

// Builds a new project with its standard objects and station address, then fills it by upload.
// Returns 0 when the project is kept, otherwise the status that stopped it. Failures before the
// upload leave the partly built project open; a state other than 0 afterwards closes it.
LONG CMainFrame::CreateProjectFromStation(UINT nStation)
{
    CWaitCursor wait;
    CString deviceType;
    CString deviceVersion;
    if (CRDCLg_oRegLMach* machine = GetLocalMachineRegistryObject())
    {
        deviceType = machine->m_Product.m_Version.m_General.m_CurrentDeviceType.GetValue();
        deviceVersion = machine->m_Product.m_Version.m_General.m_CurrentDeviceVersion.GetValue();
    }
    unsigned short handle = 0;
    if (const long status = PRJ_New("", PdGetAccessPoint().GetString(), &handle, deviceType, deviceVersion); status < 0)
    {
        PdReportError(IDS_PD_NEW_FAILED, static_cast<LONG>(status));
        return static_cast<LONG>(status);
    }
    // The project is current from here on; the user sees it, also when a later step fails
    // and leaves it partly built.
    auto show = [this]
    {
        if (PdPlindoraApp* app = App())
        {
            app->SetProjectPath(CString());
            app->ReopenEditorWindows();
        }
        UpdateTitle();
    };
    // For the steps after PRJ_New only, when there is a project to show. It hands the status back,
    // so that each step can report and return in one statement.
    auto failed = [&show](long status)
    {
        PdReportError(IDS_PD_NEW_FAILED, static_cast<LONG>(status));
        show();
        return static_cast<LONG>(status);
    };
    // The standard objects in their fixed order, so that the subroutine and the interrupt
    // routine exist whatever the upload brings.
    Pd_ID symbols;
    if (const long status = TAB_Insert(3001, symbols); status < 0)
        return failed(status);
    if (const long status = TAB_SetName(symbols, PdLoadText(12351)); status < 0)
        return failed(status);
    for (const Pd_IDType kind :
         {Pd_IDType(1001), Pd_IDType(1002), Pd_IDType(1000), Pd_IDType(3000), Pd_IDType(4000), Pd_IDType(5000)})
    {
        Pd_ID id;
        if (const long status = TAB_Insert(kind, id); status < 0)
            return failed(status);
    }
    // Storing the address asks the controller for the port it is reached through.
    PdNetworkInfo station;
    station.StampProcessId();
    // Only the low 16 bits are used: 0x10002 gives station 2.
    station.SetStationAddress(static_cast<LONG>(nStation & 0xFFFF));
    if (const long status = PRJ_SetRemoteAddress(station, 1, 1); status < 0)
        return failed(status);
    if (const long status = COM_SetRemoteAddress(station); status < 0)
        return failed(status);
    PRINT_PROPERTIES properties{};
    if (PRJ_GetPrintProperties(&properties) >= 0)
        PRJ_SetPrintProperties(properties);

    // The upload from the station; the up/down state record decides whether the project
    // stays, also when the user cancels the upload itself.
    SetMessageText(12222);
    void* record = nullptr;
    // The state has three outcomes: below 0 there is no upload, above 0 the upload runs but the
    // state is reported and the project dropped, and 0 keeps the project.
    const long state = PRJ_GetUDMStateStruct(&record);
    if (state < 0)
    {
        PdReportError(8042, static_cast<LONG>(state));
    }
    else
    {
        CUpDownDlg dialog(static_cast<UDMGR_DATA*>(record), this);
        dialog.DoUpload(1, 0, 0);
        if (state > 0)
        {
            PdReportError(8042, static_cast<LONG>(state));
        }
        else
        {
            PdRefreshEditorTabs(5002, 0);
            RefreshTree();
            LogText(8051);
            ShowLog();
        }
    }
    SetMessageText(12220);
    if (state != 0)
    {
        // Clears the dirty flag of a project that is about to be dropped. The editor documents are
        // closed before the project they show.
        PRJ_SetDirty(0);
        unsigned short current = 0;
        if (PRJ_GetCurrentProject(&current) == 0)
        {
            if (PdPlindoraApp* app = App())
                app->CloseAllEditorDocuments();
            PRJ_Close(current);
        }
        EnterStartLayout();
        return static_cast<LONG>(state);
    }
    RefreshTree();
    // On the way that succeeds, the editor windows are reopened only now, after the upload has
    // filled the project.
    show();
    PdRefreshEditorTabs(3003, 0);
    RefreshTree();
    PRJ_SetDirty(0);
    return 0;
}
