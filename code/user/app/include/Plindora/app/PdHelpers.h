// Application-wide helpers: wrappers of the executive interface that report a failure
// themselves and answer a safe default, the object names and categories, the process-wide
// values of the user-interface thread, and the thrown-status pattern of the frame.
#pragma once

#include <Ifaceset/object/Pd_ID.h>
#include <afx/CString.h>
#include <win/WinTypes.h>

// Message-box flags of every reported failure: task-modal with the warning icon.
inline constexpr UINT PD_REPORT_FLAGS = 0x2030;

// Caption text ids.
inline constexpr UINT IDS_PD_GENERAL = 4694;
inline constexpr UINT IDS_PD_NEW_FAILED = 4604;
inline constexpr UINT IDS_PD_OPEN_FAILED = 4605;
inline constexpr UINT IDS_PD_FILE_FAILED = 4606;
inline constexpr UINT IDS_PD_STARTUP = 4743;
inline constexpr UINT IDS_PD_PROGRAM_STATUS = 10929;
inline constexpr UINT IDS_PD_CHART_STATUS = 11061;

// "No project is current": the one status the shell never reports.
inline constexpr LONG PD_NO_PROJECT = static_cast<LONG>(0xA00007DE);

// Reporting. Both always answer 1.
int PdReportError(UINT nCaptionId, LONG status, UINT nFlags = PD_REPORT_FLAGS);
int PdReportErrorText(UINT nCaptionId, LONG status, const CString& text, UINT nFlags = PD_REPORT_FLAGS);

// Status and mode queries (a failure is reported and the default answered).
int PdIsProgramStatusOn();
int PdIsPouStatusOn();
int PdIsChartStatusOn();
int PdIsAnyStatusOn();
int PdInRunModeEdit();
int PdGetEditor();
int PdGetAddressMode();
int PdGetLanguage();
int PdGetProgrammingMode();
int PdSetEditor(int nEditor);
// The access point of the online services.
void PdSetAccessPoint(CString name);
CString PdGetAccessPoint();

int PdIsExecutionStatusOn();
int PdGetStatusOperandMode();
Pd_IDType PdGetPasteType();
int PdGetChartViewType(const Pd_ID& chart);
int PdIsTrendPaused();
int PdSetMnemonic(int nMnemonic);
int PdSetStatusOperandMode(int nMode);
int PdSetOperatingMode(int nMode);
// 0 on success, 1 after a reported failure.
int PdSetChartViewType(const Pd_ID& chart, int nViewType);
void PdSetTrendPaused(int bPaused);
LONG PdGetCommHostGuid(GUID& guid);

// Project objects.
WORD PdGetObjectOffset(const Pd_ID& id, Pd_IDType selector);
int PdHasObjectName(const Pd_ID& id);
WORD PdGetObjectCount(Pd_IDType type);
Pd_ID PdGetObjectId(Pd_IDType type, WORD nIndex);
CString PdGetObjectName(const Pd_ID& id);
CString PdGetObjectBlockName(const Pd_ID& id, WORD nOffset);
CString PdGetObjectDisplayName(const Pd_ID& id);
int PdGetTypeCategory(Pd_IDType type);
int PdGetObjectCategory(const Pd_ID& id);

// Capabilities: the model's answer, narrowed while monitoring runs or in edit-in-RUN mode.
int PdCanDelete(const Pd_ID& id);
int PdCanCopy(const Pd_ID& id);
int PdCanCut(const Pd_ID& id);
int PdCanRename(const Pd_ID& id);
int PdCanShowProperties(const Pd_ID& id);
int PdCanExport(const Pd_ID& id);
int PdCanImport(const Pd_ID& id);

// User settings.
int PdGetEditMode();
void PdSetEditMode(int nMode);
int PdIsDescriptorView();
void PdSetDescriptorView(int nValue);

// Editor names: the program editor's by its code (PdGetEditor).
CString PdGetEditorName();
int PdAddEditorCode(int nBase);
CString PdGetCrossReferenceCaption();
CString PdGetCrossReferenceTitle();
CString PdGetByteUsageCaption();
CString PdGetByteUsageTitle();
CString PdGetBitUsageCaption();
CString PdGetBitUsageTitle();
CString PdGetEdgeUsageCaption();
CString PdGetEdgeUsageTitle();

// Process-wide values of the user-interface thread.
void PdSetPrintSelectionStale(int bStale);
int PdIsPrintSelectionStale();
int PdIsInPrintPreview();
void PdSetInPrintPreview(int bOn);
int PdGetPrintPage();
void PdSetPrintPage(int nPage);
int PdGetPrintPageCount();
void PdSetPrintPageCount(int nCount);
int PdIsOptionsRefresh();
void PdSetOptionsRefresh(int bOn);
void PdSetPendingInsertText(const CString& text);
CString PdGetPendingInsertText();
// The instruction mnemonic last chosen in the instruction tree (the text it set above).
CString PdGetChosenInstruction();
void PdSetInstructionClipboardFormat(UINT nFormat);
WORD PdGetInstructionClipboardFormat();
void PdSetInstructionClipboardFormatLadFbd(UINT nFormat);

// The text of a text id (the text library's fallback when it has none).
CString PdLoadText(UINT nId);
// The message text of a status code.
CString PdStatusText(LONG status);
// A file's path (the file system's bytes) as a message shows it, in the code page.
CString PdShownPath(const CString& path);

// Writes the thrown-status trace line and throws the code as a long (never returns).
[[noreturn]] void PdThrowStatus(LONG status, int nLine, const char* file);
// Calls PdThrowStatus for a failing (negative) status with the caller's line.
#define PD_CHECK(call)                                                                                                 \
    do                                                                                                                 \
    {                                                                                                                  \
        const LONG pdStatus_ = static_cast<LONG>(call);                                                                \
        if (pdStatus_ < 0)                                                                                             \
            PdThrowStatus(pdStatus_, __LINE__, PD_SOURCE_FILE);                                                        \
    } while (0)

// A date and time for display by the regional settings (date order 0 month/day/year,
// 1 day.month.year, 2 year.month.day; 24-hour flag). The text is appended to `out`'s date
// part as the frame's services describe.
void PdFormatTimestamp(const SYSTEMTIME& time, CString& out, int nDateOrder, int b24Hour);
// The first n from 1 for which "<prefix><n>.<ext>" does not exist.
WORD PdFindFreeFileNumber(const CString& prefix, const CString& ext);

// True for the internal-error codes that end the program (customer bit and both severity
// bits); every other code is a refusal the user is told about.
constexpr bool PdIsInternalStatus(LONG status)
{
    return (static_cast<DWORD>(status) & 0x20000000u) != 0 && (static_cast<DWORD>(status) & 0xC0000000u) == 0xC0000000u;
}

// A property of the whole screen (GetDeviceCaps of a screen context).
int PdGetScreenDeviceCaps(int nIndex);
// Whether the platform is the old NT 4 generation: never on this platform.
bool PdIsWindowsNT4();
