// The default print host over the executive interface, and the state of a print run.
#include <PrintView/PdPrintHost.h>

#include <Execgate/ExecPou.h>
#include <Execgate/ExecPrj.h>
#include <Execgate/ExecCht.h>
#include <Execgate/ExecSym.h>
#include <Execgate/ExecTxt.h>
#include <Execgate/ExecXref.h>
#include <Execgate/ExecTab.h>
#include <Execgate/ExecWiz.h>
#include <Ifaceset/textdisplay/EX_TDQ3WizardConfiguration.h>
#include <Ifaceset/wizard/EXTDQ3ConfigReference.h>
#include <Ifaceset/wizard/PdTextDisplayKind.h>
#include <Ifaceset/wizard/PdWizardConfiguration.h>
#include <Regcommon/Regcommon.h>

#include <cstring>

namespace
{

PdPrintHost g_defaultPrintHost;
// Null means that the default host above is in use.
PdPrintHost* g_pPrintHost = nullptr;
// Number of the page being printed, counted over the whole run and not per component.
// PdPrintJob::Run sets it to 0 and raises it before each page.
UINT g_nPrintPage = 0;
UINT g_nPrintPageCount = 0;
BOOL g_bInPrintPreview = FALSE;

} // namespace

LONG PdPrintHost::GetPrintProperties(PRINT_PROPERTIES& properties)
{
    return PRJ_GetPrintProperties(&properties);
}

LONG PdPrintHost::SetPrintProperties(const PRINT_PROPERTIES& properties)
{
    return PRJ_SetPrintProperties(properties);
}

LONG PdPrintHost::GetProjectName(CString& name)
{
    return PRJ_GetName(name);
}

// A failed call counts as zero objects, so a loop over the objects simply does not run. The caller
// cannot tell failure from an empty project.
WORD PdPrintHost::GetObjectCount(WORD nType)
{
    unsigned short count = 0;
    return TAB_GetCount(static_cast<Pd_IDType>(nType), count) < 0 ? 0 : count;
}

// On failure a fresh id with GUID_NULL is returned instead of the local one, so nothing the failed
// call may have written reaches the caller.
Pd_ID PdPrintHost::GetObjectId(WORD nType, WORD nIndex)
{
    Pd_ID id(0, 0, 1, GUID_NULL);
    if (TAB_GetId(static_cast<Pd_IDType>(nType), nIndex, id) < 0)
        return Pd_ID(0, 0, 1, GUID_NULL);
    return id;
}

// The status is dropped: a failure shows only as an empty name.
CString PdPrintHost::GetObjectName(const Pd_ID& id)
{
    CString name;
    return TAB_GetName(id, name) < 0 ? CString() : name;
}

LONG PdPrintHost::GetSystemBlock(EXSBData& block)
{
    return PRJ_GetSystemBlockData(block);
}

LONG PdPrintHost::GetDeviceName(CString& name)
{
    // The call delivers name and version together; the version is discarded here.
    CString version;
    return PRJ_GetDeviceIDs(name, version);
}

LONG PdPrintHost::GetPrintData(const Pd_ID& id, EXPrintData& data)
{
    return TAB_GetPrintData(id, data);
}

// Works in two steps: read the stored configuration, then convert it into display. A negative read
// status is passed on as it is; a failed conversion has its own code, 0xA0000727.
LONG PdPrintHost::ReadTextDisplay(int nUniqueId, EX_TDQ3WizardConfiguration& display)
{
    // Selector 2: the configuration with this unique identifier among the project's.
    PdWizardConfiguration config(WIZ_KIND_TEXT_DISPLAY);
    const LONG status = WIZ_ReadTDQ3Configuration(EXTDQ3ConfigReference(2, nUniqueId), config);
    if (status < 0)
        return status;
    return PdReadTextDisplayKind(config, display) ? 0 : static_cast<LONG>(0xA0000727);
}

// The default host ignores both arguments, so an error reported to it leaves no trace.
void PdPrintHost::ReportError(UINT, LONG) {}

// Names are compared exactly, including case, and pszName must not be null. An unknown name gives
// 0, the same as having no user settings, so 0 alone does not prove that a setting was read.
int PdPrintHost::GetRegionalSetting(const char* pszName)
{
    CRDCLg_oRegCmnCUser* user = GetCmnCUser();
    if (!user)
        return 0;
    auto& regional = user->m_Common.m_Regional;
    if (std::strcmp(pszName, "Date") == 0)
        return regional.m_Date.GetValue();
    if (std::strcmp(pszName, "Time") == 0)
        return regional.m_Time.GetValue();
    if (std::strcmp(pszName, "System") == 0)
        return regional.m_System.GetValue();
    if (std::strcmp(pszName, "Decimal") == 0)
        return regional.m_Decimal.GetValue();
    return 0;
}

int PdPrintHost::GetMnemonicSetting()
{
    CRDCLg_oRegCmnCUser* user = GetCmnCUser();
    // Without user settings the answer is 1 here, not 0 as in GetRegionalSetting.
    return user ? user->m_Common.m_Settings.m_CurrentMnemonic.GetValue() : 1;
}

LONG PdPrintHost::IsXrefCurrent(int& current)
{
    return XREF_IsXrefCurrent(current);
}

// A failed call counts as not being in run mode edit.
BOOL PdPrintHost::InRunModeEdit()
{
    int flag = 0;
    return PRJ_InRunModeEdit(&flag) >= 0 && flag ? TRUE : FALSE;
}

// Delivers the number of items in n and the upper end of the range in to. These are equal except
// for component 0. nView matters only for component 4, where values other than 0, 1 and 2 select
// the edge rows.
LONG PdPrintHost::GetRangeLimits(int nComponent, const Pd_ID& id, int nView, int& n, int& to)
{
    unsigned short count = 0;
    long status = 0;
    switch (nComponent)
    {
    case 0:
    {
        unsigned short last = 0;
        status = POU_GetNetCnt(id, count);
        // The last network is asked for only if the count succeeded. Otherwise last stays 0 and to
        // becomes 1, so the status must be checked before the limits are used.
        if (status >= 0)
            status = POU_GetLastNet(id, last);
        n = count;
        // Turns a number counted from 0 into one counted from 1: a last network of 4 gives 5.
        to = last + 1;
        return status;
    }
    case 1:
        status = SYM_GetNumberRows(id, count);
        break;
    case 2:
        status = CHT_GetNumberRows(id, count);
        break;
    case 4:
        status = nView == 0   ? XREF_GetNumberReferences(count)
                 : nView == 1 ? XREF_GetNumberByteUsageRows(count, 10)
                 : nView == 2 ? XREF_GetNumberBitUsageRows(count, 8)
                              : XREF_GetNumberEdgeRows(count, 10);
        break;
    case 3:
    {
        // The line count is an int, unlike the 16-bit counts of the other cases, so this case
        // fills the outputs and returns by itself.
        int lines = 0;
        status = TXT_GetLineCount(id, 0, lines);
        n = lines;
        to = lines;
        return status;
    }
    default:
        break;
    }
    // An unknown component also arrives here, with count and status still 0: an empty range
    // reported as success.
    n = count;
    to = count;
    return status;
}

// Look the host up again for each use rather than keeping the reference, since PdSetPrintHost can
// change the answer.
PdPrintHost& PdGetPrintHost()
{
    return g_pPrintHost ? *g_pPrintHost : g_defaultPrintHost;
}

// Only the pointer is kept, so the host must outlive its registration. Passing null brings the
// default host back.
void PdSetPrintHost(PdPrintHost* pHost)
{
    g_pPrintHost = pHost;
}

void PdPrintSetPage(UINT nPage)
{
    g_nPrintPage = nPage;
}
UINT PdPrintGetPage()
{
    return g_nPrintPage;
}
void PdPrintSetPageCount(UINT nCount)
{
    g_nPrintPageCount = nCount;
}
UINT PdPrintGetPageCount()
{
    return g_nPrintPageCount;
}
void PdPrintSetInPreview(BOOL bPreview)
{
    // Reduced to exactly TRUE or FALSE, so a comparison with TRUE holds for any nonzero argument.
    g_bInPrintPreview = bPreview ? TRUE : FALSE;
}
BOOL PdPrintIsInPreview()
{
    return g_bInPrintPreview;
}
