// The main frame's Create Library command: the library sheet on the project's compiler
// properties, then the library build (the included subroutines and what they call compiled,
// and the library file written by the model).
#include <Plindora/MainFrm.h>

#include <Plindora/library/CCompileOptionsSheet.h>
#include <Plindora/commands/PdCommandIds.h>
#include <Plindora/app/PdHelpers.h>
#include <Plindora/library/PdLibPropsAllocateMemoryPage.h>
#include <Plindora/services/PdProjectPassword.h>

#include <Eventkeep/Eventkeep.h>
#include <Execgate/ExecPou.h>
#include <Execgate/ExecPrj.h>
#include <Execgate/ExecSym.h>
#include <Execgate/ExecTab.h>
#include <Execgate/ExecXref.h>
#include <ui/ZelWaitCursor.h>

#include <map>
#include <memory>
#include <vector>

// Builds a library by putting the project's compiler properties into library mode for a while and
// back into project mode afterwards. CreateLibrary takes the user's choices from the sheet and
// stores them in the model, where BuildLibrary reads them again, adds the units they depend on,
// compiles and has the file written. The properties carry a password, so both methods wipe their
// own copy at the end. Apart from that, the memory command edits the address blocks of the
// libraries in use, one page for each.
#define PD_SOURCE_FILE "MainFrm"

namespace
{

constexpr LONG kLibraryRefused = static_cast<LONG>(0xA00008D2);

void LogFormatted(UINT nTextId, const CString& argument)
{
    CString line;
    line.Format(PdLoadText(nTextId).GetString(), argument.GetString());
    LOG_SendInfo(line.GetString());
}

} // namespace

// Cancel in the sheet leaves the stored properties untouched. After OK, the return to project mode
// is tried even when storing the choices or the build reported a failure.
void CMainFrame::CreateLibrary()
{
    EXCompilerProperties properties;
    if (const long status = PRJ_GetCompilerProperties(properties); status != 0)
    {
        PdReportError(IDS_PD_GENERAL, status);
        return;
    }
    CCompileOptionsSheet sheet(PdLoadText(13982), properties, this);
    if (sheet.DoModal() != IDOK)
        return;
    properties = sheet.GetProperties();
    properties.SetCompileAsLibrary();
    if (const long status = PRJ_SetCompilerProperties(properties); status != 0)
        PdReportError(IDS_PD_GENERAL, status);
    if (const LONG status = BuildLibrary(); status != 0)
        PdReportError(IDS_PD_GENERAL, status);
    // This copy has not seen the units BuildLibrary adds to its own, so storing it puts the
    // choices from the sheet back in place of the extended list.
    properties.SetCompileAsProject();
    if (const long status = PRJ_SetCompilerProperties(properties); status != 0)
        PdReportError(IDS_PD_GENERAL, status);
    // Comes after the last use of the properties, since the call above still stores them with the
    // password.
    PdWipeString(properties.m_strPassword);
    RefreshAll(0);
}

LONG CMainFrame::BuildLibrary()
{
    CWaitCursor wait;
    EXCompilerProperties properties;
    try
    {
        PD_CHECK(PRJ_GetCompilerProperties(properties));
        properties.SetCompileAsLibrary();
        PD_CHECK(PRJ_SetCompilerProperties(properties));
        // The included units and every unit they call.
        properties.RemoveDependentIncludes();
        std::map<CString, Pd_ID> units;
        DWORD networkTotal = 0;
        auto networksOf = [](const Pd_ID& id) -> DWORD
        {
            unsigned short last = 0;
            PD_CHECK(POU_GetLastNet(id, last));
            return static_cast<DWORD>(last) + 1;
        };
        // Repeats the scan until no unit adds a new name. If A is included, calls B, and B calls
        // C, the first scan takes A and adds B, the second takes B and adds C, and the third takes
        // C. The restart is needed because B may stand before A in the object order. Units already
        // taken are skipped, so units that call each other do not keep the loop going.
        for (BOOL again = TRUE; again;)
        {
            again = FALSE;
            const WORD count = PdGetObjectCount(1003);
            for (WORD i = 0; i < count && !again; ++i)
            {
                const Pd_ID id = PdGetObjectId(1003, i);
                CString name;
                PD_CHECK(TAB_GetName(id, name));
                if (!properties.IsPOUIncluded(name) || units.count(name))
                    continue;
                units[name] = id;
                PD_CHECK(POU_GenerateDependencyList(id));
                // A unit is counted once, when it is first taken: units whose last networks are 3
                // and 0 give 4 + 1 = 5 progress steps.
                networkTotal += networksOf(id);
                int dependencies = 0;
                PD_CHECK(POU_GetNumDependencies(id, dependencies));
                for (int d = 0; d < dependencies; ++d)
                {
                    Pd_ID dependency;
                    CString dependencyName;
                    PD_CHECK(POU_GetDependencyAt(id, d, dependency, dependencyName));
                    if (!properties.IsPOUIncluded(dependencyName))
                    {
                        properties.AddPouDependent(dependencyName, dependency);
                        again = TRUE;
                    }
                }
            }
        }
        PD_CHECK(XREF_Clear());
        m_pOutput->Clear();
        LogFormatted(13980, properties.GenerateNameStringWithVersion());
        BeginStatusProgress(0, static_cast<int>(networkTotal), 1);
        // PRJ_CreateUserLibrary below takes no arguments, so the list with the added units has to
        // be stored in the model before it.
        PRJ_SetCompilerProperties(properties);
        unsigned short errors = 0;
        // The map is ordered by name, so the units are compiled and logged in name order, not in
        // the order in which the search found them.
        for (const auto& [name, id] : units)
        {
            LOG_SendInfo(name.GetString());
            ShowLog();
            unsigned short last = 0;
            PD_CHECK(POU_GetLastNet(id, last));
            SetMessageText(12223);
            for (unsigned n = 0; n <= last; ++n)
            {
                unsigned short netErrors = 0;
                unsigned short netSize = 0;
                LANGUAGE language = 0;
                int lock = 1;
                PD_CHECK(POU_CompileNetwork(id, static_cast<unsigned short>(n), netErrors, netSize, lock, language));
                StepStatusProgress();
                errors = static_cast<unsigned short>(errors + netErrors);
            }
        }
        SetMessageText(12220);
        ClearStatusProgress();
        CString summary;
        summary.Format(PdLoadText(13981).GetString(), static_cast<unsigned>(errors), 0u);
        LOG_SendInfo(summary.GetString());
        ShowLog();
        // The file is written only when no network has errors; otherwise the run ends with the
        // summary line.
        if (errors == 0)
        {
            XREF_SetTimeStamp();
            LogFormatted(14072, properties.GenerateNameStringWithVersion());
            ShowLog();
            const long status = PRJ_CreateUserLibrary();
            if (status == 0)
            {
                LogFormatted(14073, properties.m_strPath);
            }
            else
            {
                // A refusal is left to the log line below, without an error report. Other failures
                // get both.
                if (status != kLibraryRefused)
                    PdReportError(IDS_PD_GENERAL, status);
                LogFormatted(14074, properties.m_strPath);
            }
            ShowLog();
        }
    }
    catch (long)
    {
        // Puts the status text, the progress display and the editor panes back. The wipe and the
        // return to project mode below run on this path too.
        ShowLog();
        SetMessageText(12220);
        ClearStatusProgress();
        ShowEditorPanes();
    }
    PdWipeString(properties.m_strPassword);
    properties.SetCompileAsProject();
    PD_CHECK(PRJ_SetCompilerProperties(properties));
    return 0;
}

// Shows nothing when no library is in use. If the data of one library cannot be read, the dialog
// is not opened at all.
void CMainFrame::OnLibraryMemory()
{
    int count = 0;
    if (const long status = PRJ_GetNumLibsInUse(count); status != 0)
    {
        PdReportError(IDS_PD_GENERAL, status);
        return;
    }
    if (count <= 0)
        return;
    CPropertySheet sheet(PdLoadText(14050), this);
    sheet.HideApplyButton();
    // One page per library in use, in the order of the libraries in use.
    std::vector<std::unique_ptr<PdLibPropsAllocateMemoryPage>> pages;
    for (int i = 0; i < count; ++i)
    {
        GUID library{};
        EXInstuctionLibProperties properties;
        long status = PRJ_GetLibInUseAt(i, library);
        if (status == 0)
            status = PRJ_GetInstLibraryProperties(library, properties);
        if (status != 0)
        {
            PdReportError(IDS_PD_GENERAL, status);
            return;
        }
        pages.push_back(std::make_unique<PdLibPropsAllocateMemoryPage>(properties));
        sheet.AddPage(pages.back().get());
    }
    if (sheet.DoModal() != IDOK)
        return;
    // Only changed pages are applied. The first failure ends the loop; blocks allocated before it
    // stay allocated, and the refresh below still runs to show them.
    for (const auto& page : pages)
    {
        if (!page->IsChanged())
            continue;
        const EXInstuctionLibProperties& properties = page->GetProperties();
        if (const long status = SYM_AllocateLibraryAddresses(properties.m_guid, properties.m_addrData); status != 0)
        {
            PdReportError(IDS_PD_GENERAL, status);
            break;
        }
    }
    // The symbol tables show the moved blocks.
    SendMessage(WM_PD_REFRESH_EDITOR, 3, 0);
}
