// The application-wide helpers: each wrapper calls one executive function, reports a failure
// once through the application's status reporter and answers its default.
#include <Plindora/app/PdHelpers.h>

#include <Plindora/app/PdPlindoraApp.h>

#include <Execgate/ExecCht.h>
#include <Execgate/ExecCom.h>
#include <Execgate/ExecSys.h>
#include <Plindora/app/PdWindowPlacement.h>
#include <PrintView/PdPrintHost.h>
#include <Regbroker/Regbroker.h>
#include <Execgate/ExecPou.h>
#include <Execgate/ExecPrj.h>
#include <Execgate/ExecTab.h>
#include <ui/drawing/CDC.h>
#include <Ifaceset/object/EXString.h>
#include <Ifaceset/object/StatusCode.h>
#include <win/CodePage.h>
#include <win/DebugOutput.h>

#include <string>
#include <string_view>

#include <sys/stat.h>

#define PD_SOURCE_FILE "PdHelpers"

namespace
{

int g_nPrintSelectionStale = 0;
int g_nOptionsRefresh = 0;
CString& PendingInsertText()
{
    static CString text;
    return text;
}

using CanFn = long (*)(const Pd_ID&, int&);

// The shared rule of the capability tests.
int Can(CanFn ask, const Pd_ID& id)
{
    int allowed = 0;
    if (const long status = ask(id, allowed); status < 0)
        PdReportError(IDS_PD_GENERAL, status);
    if (!allowed)
        return 0;
    if ((id.type < 1000 || id.type > 1004) && PdInRunModeEdit())
        return 0;
    if (PdIsAnyStatusOn())
        return 0;
    return allowed;
}

CRegDeclKey* MachineGeneral()
{
    CRDCLg_oRegLMach* machine = GetLocalMachineRegistryObject();
    return machine ? &machine->m_Product.m_Version.m_General : nullptr;
}
WORD g_nInstructionFormat = 0;
UINT g_nInstructionFormatLadFbd = 0;

PdPlindoraApp* App()
{
    return dynamic_cast<PdPlindoraApp*>(AfxGetApp());
}

} // namespace

int PdReportError(UINT nCaptionId, LONG status, UINT nFlags)
{
    PdPlindoraApp* app = App();
    if (!app)
        return 1;
    const DWORD code = static_cast<DWORD>(status);
    if (code == 0xA00007D2u || code == 0xA00007D3u || code == 0xA00007DCu || code == 0xA00007DDu)
        return 1;
    app->ReportStatus(nCaptionId, status, nFlags, nullptr);
    return 1;
}

int PdReportErrorText(UINT nCaptionId, LONG status, const CString& text, UINT nFlags)
{
    if (PdPlindoraApp* app = App())
        app->ReportStatus(nCaptionId, status, nFlags, &text);
    return 1;
}

int PdIsPouStatusOn()
{
    int on = 0;
    if (const long status = POU_IsStatusOn(on); status < 0)
        PdReportError(IDS_PD_PROGRAM_STATUS, status);
    return on;
}

int PdIsProgramStatusOn()
{
    return PdIsPouStatusOn();
}

int PdIsChartStatusOn()
{
    int on = 0;
    if (const long status = CHT_IsStatusOn(on); status < 0)
        PdReportError(IDS_PD_CHART_STATUS, status);
    return on;
}

int PdIsAnyStatusOn()
{
    return PdIsProgramStatusOn() | PdIsChartStatusOn();
}

int PdInRunModeEdit()
{
    int flag = 0;
    const long status = PRJ_InRunModeEdit(&flag);
    if (status < 0 && status != PD_NO_PROJECT)
    {
        PdReportError(IDS_PD_GENERAL, status);
        return 0;
    }
    return flag;
}

int PdGetEditor()
{
    PROGRAMMING_EDITOR editor = PD_EDITOR_NONE;
    if (const long status = PRJ_GetEditor(&editor); status < 0)
    {
        PdReportError(IDS_PD_GENERAL, status);
        return 5;
    }
    return static_cast<int>(editor);
}

int PdGetAddressMode()
{
    OPRND_ADDRESS_MODE mode = 0;
    if (const long status = PRJ_GetAddressMode(&mode); status < 0)
    {
        PdReportError(IDS_PD_GENERAL, status);
        return 0;
    }
    return static_cast<int>(mode);
}

int PdGetLanguage()
{
    LANGUAGE language = PD_LANG_LAD;
    if (const long status = PRJ_GetLanguage(language); status < 0)
    {
        PdReportError(IDS_PD_GENERAL, status);
        return 2;
    }
    return static_cast<int>(language);
}

int PdGetProgrammingMode()
{
    PROGRAMMING_MODE mode = 0;
    if (const long status = PRJ_GetProgrammingMode(&mode); status < 0)
    {
        PdReportError(IDS_PD_GENERAL, status);
        return 0;
    }
    return static_cast<int>(mode);
}

int PdSetEditor(int nEditor)
{
    if (const long status = PRJ_SetEditor(static_cast<PROGRAMMING_EDITOR>(nEditor)); status < 0)
    {
        PdReportError(IDS_PD_GENERAL, status);
        return 0;
    }
    return 1;
}

void PdSetAccessPoint(CString name)
{
    PRJ_SetAccessPoint(name);
}

CString PdGetAccessPoint()
{
    CString name;
    if (PRJ_GetAccessPoint(name) < 0)
        return CString();
    return name;
}

WORD PdGetObjectCount(Pd_IDType type)
{
    unsigned short count = 0;
    if (const long status = TAB_GetCount(type, count); status < 0)
    {
        PdReportError(IDS_PD_GENERAL, status);
        return 0;
    }
    return count;
}

Pd_ID PdGetObjectId(Pd_IDType type, WORD nIndex)
{
    const Pd_ID empty(0, 0, 1, GUID_NULL);
    Pd_ID id = empty;
    if (const long status = TAB_GetId(type, nIndex, id); status < 0)
    {
        PdReportError(IDS_PD_GENERAL, status);
        return empty;
    }
    return id;
}

CString PdGetObjectName(const Pd_ID& id)
{
    CString name;
    if (const long status = TAB_GetName(id, name); status < 0)
    {
        PdReportError(IDS_PD_GENERAL, status);
        return CString();
    }
    return name;
}

CString PdGetObjectBlockName(const Pd_ID& id, WORD nOffset)
{
    UINT nText = 0;
    int number = nOffset + 1;
    switch (id.type)
    {
    case 1000:
        nText = 4723;
        break;
    case 1001:
        nText = 4724;
        number = nOffset;
        break;
    case 1002:
        nText = 4725;
        number = nOffset;
        break;
    case 3000:
        nText = 4727;
        break;
    case 3001:
        nText = 4726;
        break;
    case 3002:
        nText = 4753;
        break;
    case 4000:
        nText = 4728;
        break;
    case 5000:
        nText = 4754;
        break;
    default:
        return CString();
    }
    CString text;
    text.Format("%s%d", PdLoadText(nText).GetString(), number);
    return text;
}

CString PdGetObjectDisplayName(const Pd_ID& id)
{
    const CString name = PdGetObjectName(id);
    if (id.type < 1000 || id.type > 1004)
        return name;
    // The block number counts within the unit's own kind.
    unsigned short offset = 0;
    if (const long status = TAB_GetOffset(id, offset, id.type); status < 0)
        offset = id.offset;
    CString text;
    text.Format("%s (%s)", name.GetString(), PdGetObjectBlockName(id, offset).GetString());
    return text;
}

int PdGetTypeCategory(Pd_IDType type)
{
    if (type >= 1000 && type <= 1004)
        return 0;
    if (type >= 5000 && type <= 5002)
        return 1;
    if (type >= 4000 && type <= 4002)
        return 2;
    if (type >= 3000 && type <= 3003)
        return 3;
    return 6;
}

int PdGetObjectCategory(const Pd_ID& id)
{
    return PdGetTypeCategory(id.type);
}

CString PdGetEditorName()
{
    switch (PdGetEditor())
    {
    case 0:
        return PdLoadText(4696);
    case 1:
    case 7:
        return PdLoadText(4701);
    case 2:
        return PdLoadText(4699);
    case 3:
        return PdLoadText(4697);
    case 4:
        return PdLoadText(4700);
    default:
        return PdLoadText(IDS_PD_GENERAL);
    }
}

void PdSetPrintSelectionStale(int bStale)
{
    g_nPrintSelectionStale = bStale;
}
int PdIsPrintSelectionStale()
{
    return g_nPrintSelectionStale;
}
void PdSetInstructionClipboardFormat(UINT nFormat)
{
    g_nInstructionFormat = static_cast<WORD>(nFormat);
}
WORD PdGetInstructionClipboardFormat()
{
    return g_nInstructionFormat;
}
void PdSetInstructionClipboardFormatLadFbd(UINT nFormat)
{
    g_nInstructionFormatLadFbd = nFormat;
}

CString PdLoadText(UINT nId)
{
    return CString(EXString(static_cast<int>(nId)));
}

CString PdShownPath(const CString& path)
{
    // Each part of the path shows as the title shows the project's name: UTF-8 as it reads
    // (letters the code page lacks become '?'), and the bytes of a name made on a system of
    // another encoding (Latin-1, say) taken in the code page as they stand, whatever the locale.
    const std::string_view bytes(path.GetString(), static_cast<size_t>(path.GetLength()));
    std::string shown;
    for (size_t start = 0; start <= bytes.size();)
    {
        size_t end = bytes.find('/', start);
        if (end == std::string_view::npos)
            end = bytes.size();
        const std::string_view part = bytes.substr(start, end - start);
        if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, part.data(), static_cast<int>(part.size()), nullptr, 0) >
            0)
            shown += ZelFromUtf8(part);
        else
            shown += part;
        if (end < bytes.size())
            shown += '/';
        start = end + 1;
    }
    return CString(shown.data(), static_cast<int>(shown.size()));
}

CString PdStatusText(LONG status)
{
    return CString(EXString(static_cast<int>(status)));
}

void PdThrowStatus(LONG status, int nLine, const char* file)
{
    TraceStatusCode(status, nLine, file);
    throw static_cast<long>(status);
}

void PdFormatTimestamp(const SYSTEMTIME& time, CString& out, int nDateOrder, int b24Hour)
{
    CString date;
    switch (nDateOrder)
    {
    case 0:
        date.Format("%02d/%02d/%04d  ", time.wMonth, time.wDay, time.wYear);
        break;
    case 1:
        date.Format("%02d.%02d.%04d  ", time.wDay, time.wMonth, time.wYear);
        break;
    case 2:
        date.Format("%04d.%02d.%02d  ", time.wYear, time.wMonth, time.wDay);
        break;
    default:
        date = out;
        break;
    }
    CString clock;
    const int hour = time.wHour;
    if (b24Hour)
        clock.Format("%4u:%02d:%02u ", static_cast<unsigned>(hour), time.wMinute, static_cast<unsigned>(time.wSecond));
    else if (hour == 0)
        clock.Format("12:%02d:%02u am", time.wMinute, static_cast<unsigned>(time.wSecond));
    else if (hour < 12)
        clock.Format("%02d:%02d:%02u am", hour, time.wMinute, static_cast<unsigned>(time.wSecond));
    else if (hour == 12)
        clock.Format("%02d:%02d:%02u pm", 12, time.wMinute, static_cast<unsigned>(time.wSecond));
    else
        clock.Format("%02d:%02d:%02u pm", hour - 12, time.wMinute, static_cast<unsigned>(time.wSecond));
    out = date + clock;
}

WORD PdFindFreeFileNumber(const CString& prefix, const CString& ext)
{
    for (unsigned n = 1; n < 0xFFFF; ++n)
    {
        CString name;
        name.Format("%s%u.%s", prefix.GetString(), n, ext.GetString());
        struct stat info
        {
        };
        if (stat(name.GetString(), &info) != 0)
            return static_cast<WORD>(n);
    }
    return 0xFFFF;
}

int PdIsExecutionStatusOn()
{
    int on = 0;
    if (const long status = POU_IsExecutionStatusOn(on); status < 0)
    {
        PdReportError(IDS_PD_GENERAL, status);
        return 0;
    }
    return on;
}

int PdGetStatusOperandMode()
{
    STATUS_OPERAND_MODE mode{};
    if (const long status = PRJ_GetStatusOperandMode(&mode); status < 0)
    {
        PdReportError(IDS_PD_GENERAL, status);
        return 0;
    }
    return static_cast<int>(mode);
}

Pd_IDType PdGetPasteType()
{
    Pd_IDType type = 0;
    if (const long status = TAB_GetPasteType(type); status < 0)
        PdReportError(IDS_PD_GENERAL, status);
    return type;
}

int PdGetChartViewType(const Pd_ID& chart)
{
    int view = 0;
    if (const long status = CHT_GetViewType(chart, view); status < 0)
        PdReportError(IDS_PD_PROGRAM_STATUS, status);
    return view;
}

int PdIsTrendPaused()
{
    int paused = 0;
    if (const long status = CHT_GetPauseTrend(paused); status < 0)
        PdReportError(IDS_PD_PROGRAM_STATUS, status);
    return paused;
}

int PdSetMnemonic(int nMnemonic)
{
    if (const long status = SYS_SetMnemonic(static_cast<MNEMONIC_SET>(nMnemonic)); status < 0)
    {
        PdReportError(IDS_PD_GENERAL, status);
        return 0;
    }
    return 1;
}

int PdSetStatusOperandMode(int nMode)
{
    if (const long status = PRJ_SetStatusOperandMode(static_cast<STATUS_OPERAND_MODE>(nMode)); status < 0)
    {
        PdReportError(IDS_PD_GENERAL, status);
        return 0;
    }
    return 1;
}

int PdSetOperatingMode(int nMode)
{
    if (const long status = COM_SetOpMode(static_cast<unsigned short>(nMode)); status < 0)
    {
        PdReportError(IDS_PD_GENERAL, status);
        return 0;
    }
    return 1;
}

int PdSetChartViewType(const Pd_ID& chart, int nViewType)
{
    if (const long status = CHT_SetViewType(chart, nViewType); status < 0)
    {
        PdReportError(IDS_PD_PROGRAM_STATUS, status);
        return 1;
    }
    return 0;
}

void PdSetTrendPaused(int bPaused)
{
    if (const long status = CHT_SetPauseTrend(bPaused); status < 0)
        PdReportError(IDS_PD_PROGRAM_STATUS, status);
}

LONG PdGetCommHostGuid(GUID& guid)
{
    return static_cast<LONG>(PRJ_GetCommZelHostGUID(guid));
}

WORD PdGetObjectOffset(const Pd_ID& id, Pd_IDType selector)
{
    unsigned short offset = 0;
    if (const long status = TAB_GetOffset(id, offset, selector); status < 0)
    {
        PdReportError(IDS_PD_GENERAL, status);
        return 0;
    }
    return offset;
}

int PdHasObjectName(const Pd_ID& id)
{
    if (PdGetObjectCategory(id) > 3)
        return 1;
    CString name;
    return TAB_GetName(id, name) >= 0 ? 1 : 0;
}

int PdCanDelete(const Pd_ID& id)
{
    return Can(&TAB_CanDelete, id);
}
int PdCanCopy(const Pd_ID& id)
{
    return Can(&TAB_CanCopy, id);
}
int PdCanCut(const Pd_ID& id)
{
    return Can(&TAB_CanCut, id);
}
int PdCanRename(const Pd_ID& id)
{
    return Can(&TAB_CanRename, id);
}
int PdCanShowProperties(const Pd_ID& id)
{
    return Can(&TAB_CanShowProperties, id);
}

int PdCanExport(const Pd_ID& id)
{
    int allowed = 0;
    if (const long status = TAB_CanExport(id, allowed); status < 0)
        PdReportError(IDS_PD_GENERAL, status);
    if (allowed && !PdIsProgramStatusOn() && !PdInRunModeEdit() && PdGetProgrammingMode() != 1)
        return allowed;
    CRegDeclKey* general = MachineGeneral();
    return general ? general->ReadIntValue("EnableExport", 0) : 0;
}

int PdCanImport(const Pd_ID& id)
{
    const int exportable = PdCanExport(id);
    if (exportable && !PdInRunModeEdit())
        return exportable;
    CRegDeclKey* general = MachineGeneral();
    return general ? general->ReadIntValue("EnableImport", 0) : 0;
}

int PdGetEditMode()
{
    CRegDeclKey* key = PdGetWindowPlacementKey(0);
    return key ? key->ReadIntValue("EditMode", 0) : 0;
}

void PdSetEditMode(int nMode)
{
    if (CRegDeclKey* key = PdGetWindowPlacementKey(0))
        key->WriteIntValue("EditMode", nMode);
}

int PdIsDescriptorView()
{
    CRDCLg_oRegLMach* machine = GetLocalMachineRegistryObject();
    return machine ? machine->m_Product.m_Version.m_General.m_ShowDescriptor.GetValue() : 0;
}

void PdSetDescriptorView(int nValue)
{
    if (CRDCLg_oRegLMach* machine = GetLocalMachineRegistryObject())
        machine->m_Product.m_Version.m_General.m_ShowDescriptor.SetValue(nValue);
}

int PdAddEditorCode(int nBase)
{
    return nBase + PdGetEditor();
}
CString PdGetCrossReferenceCaption()
{
    return PdLoadText(11021);
}
CString PdGetCrossReferenceTitle()
{
    return PdLoadText(11021);
}
CString PdGetByteUsageCaption()
{
    return PdLoadText(11022);
}
CString PdGetByteUsageTitle()
{
    return PdLoadText(11022);
}
CString PdGetBitUsageCaption()
{
    return PdLoadText(11023);
}
CString PdGetBitUsageTitle()
{
    return PdLoadText(11023);
}
CString PdGetEdgeUsageCaption()
{
    return PdLoadText(11035);
}
CString PdGetEdgeUsageTitle()
{
    return PdLoadText(11035);
}

// The print run's state lives with printing.
int PdIsInPrintPreview()
{
    return PdPrintIsInPreview();
}
void PdSetInPrintPreview(int bOn)
{
    PdPrintSetInPreview(bOn);
}
int PdGetPrintPage()
{
    return static_cast<int>(PdPrintGetPage());
}
void PdSetPrintPage(int nPage)
{
    PdPrintSetPage(static_cast<UINT>(nPage));
}
int PdGetPrintPageCount()
{
    return static_cast<int>(PdPrintGetPageCount());
}
void PdSetPrintPageCount(int nCount)
{
    PdPrintSetPageCount(static_cast<UINT>(nCount));
}
int PdIsOptionsRefresh()
{
    return g_nOptionsRefresh;
}
void PdSetOptionsRefresh(int bOn)
{
    g_nOptionsRefresh = bOn;
}
void PdSetPendingInsertText(const CString& text)
{
    PendingInsertText() = text;
}
CString PdGetPendingInsertText()
{
    return PendingInsertText();
}
CString PdGetChosenInstruction()
{
    return PendingInsertText();
}

int PdGetScreenDeviceCaps(int nIndex)
{
    const CDC screen;
    return screen.GetDeviceCaps(nIndex);
}

bool PdIsWindowsNT4()
{
    return false;
}
