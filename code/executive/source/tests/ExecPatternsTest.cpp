// The call patterns of the flat functions, one table over the fakes: forward, guarded
// forward, chart pause guard (both forms), language dispatch, object-kind dispatch, direct
// project query, and the raw results.
#include <Execgate/ExecCht.h>
#include <Execgate/ExecCom.h>
#include <Execgate/ExecDev.h>
#include <Execgate/ExecGrid.h>
#include <Execgate/ExecPou.h>
#include <Execgate/ExecPrj.h>
#include <Execgate/ExecSys.h>
#include <Execgate/ExecTab.h>
#include <Execgate/ExecTxt.h>

#include "ExecTestFakes.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace
{
using exectest::Fakes;
using Calls = std::vector<std::string>;

// Runs a table of calls to the flat functions against recording fakes and checks how each call
// ends and which verbs it reached. Cases() builds the rows; the parameterised test loads a row's
// language, status flag and prepared answers into a fresh Fakes, runs the call once, then compares
// the returned status, the thrown code and the logged verb names with the row. The fakes must be
// loaded before the call, because they supply what the called function sees. A separate test
// checks the up/down manager's record without the table.
constexpr long kUserError = ZelResult(0xA0000123);
// A second code that a filtered function returns instead of throwing. Having two such codes lets a
// row show that the status travels through unchanged, since a fixed error value could not match
// both.
constexpr long kCommError = ZelResult(0xA0080011);
// The code that tells filtered and raw functions apart. CHT_IsModified throws it, while
// SYS_SetMnemonic and the other raw rows hand the same value back as a plain return.
constexpr long kInternal = ZelResult(0xE0001234);

// Sets only the type and the offset; the other members stay as Pd_ID's own construction leaves
// them, so rows should not depend on them.
Pd_ID Id(Pd_IDType type, WORD offset = 0)
{
    Pd_ID id;
    id.type = type;
    id.offset = offset;
    return id;
}

// One row of the table, filled by position, so adding or moving a field means changing the rows
// too. Exactly one of returned and thrown must be set: a call either returns or throws, so a row
// with both or neither could not pass.
struct PatternCase
{
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores, or GoogleTest refuses the suite at start-up.
    const char* name;
    // Matters to the rows that ask SRV_PRJ_GetLang; the others carry PD_LANG_LAD as a filler. The
    // status of that question counts as well: kUserError ends the call before any grid verb, while
    // the answer 1 in DeleteElementGoesOnAfterAWarning still lets the delete run.
    LANGUAGE language;
    // With 1, a guarded edit must log the status question, PauseChart(1), the edit and
    // PauseChart(0), in that order; with 0, just the question and the edit. If the pause itself
    // fails, neither edit nor resume follows. CopyNeverPauses sets 1 on purpose, to show that a
    // copy does not even ask.
    int statusOn;
    // The status each verb answers, by logged name. Some names carry their argument, so
    // PauseChart(1) can succeed while PauseChart(0) fails in the same row. A verb left out does
    // not count as success: ForwardFindsVerbThatIsNotFaked gets EXEC_NOT_FAKED, so an expected
    // success needs its own 0 entry.
    std::map<std::string, long> answers;
    // Run once by the test, long after Cases() has returned, so a lambda may use globals or its
    // own copies but no reference to a local of Cases().
    std::function<long()> call;
    std::optional<long> returned; // set: the call returns this
    std::optional<long> thrown;   // set: the call throws this
    // The whole log in order, so an extra, missing or swapped verb fails the row. An empty list is
    // a check too: it proves that a null argument was refused before any verb was reached. In the
    // ExecuteScans row the order in which the two operands of the sum are evaluated does not
    // matter, because both log the same name.
    Calls calls;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// PatternCase. Without it a failing row would be printed as raw bytes instead of its name.
void PrintTo(const PatternCase& c, std::ostream* os)
{
    *os << c.name;
}

// A chart row the chart editor would hand over; the executive only passes it on.
CHT_ELEMENT& SomeChartRow()
{
    // Static, so the returned reference stays valid after the function ends. Both trend rows hand
    // in this same object.
    static CHT_ELEMENT row;
    return row;
}

// The chart that the CHT_ rows edit. The type and offset only have to be passed along, since those
// rows judge the verbs and statuses.
const Pd_ID kChart = Id(4000);
const Pd_ID kUnit = Id(1001, 2);
// These objects have static storage so that lambdas without a capture can name them. They keep
// their contents from row to row within one run, so a row must not count on finding a fresh value.
SYSTEMTIME g_time{};
GRID_CELL_LOCATION g_cell{};
unsigned char g_size = 0;
unsigned short g_count = 0;
// Passed as an argument by many rows, but its content is examined only in
// FbdOperandGetsTheCellOnly.
int g_flag = 0;
PdNetworkInfo g_dest;
CString g_text;
// This pointer and the three below stay null at the start, and the rows pass their addresses.
// GuardModuleInfoPassesOn therefore shows that the guard refuses a null address for the output,
// not an output pointer that is still null.
sCOMMZel_DEVICE_INFORMATION* g_pInfo = nullptr;
sCOMMZel_DEVICE_MODULE_INFORMATION* g_pModules = nullptr;
sCOMMZel_MOTION_MODULE_INFO* g_pMotion = nullptr;
sCOMMZel_DIR2_DATA* g_pBlocks = nullptr;
COMPARE_DLG_OPTIONS g_compare;
COMPARE_RESULTS g_results;
// Sized by DLG7_OPTIONS, and the rows pass sizeof g_record with it, so buffer and length stay in
// step if the structure changes.
unsigned char g_record[sizeof(DLG7_OPTIONS)] = {};
CStringArray g_names;
CUIntArray g_masks;

// Rows are grouped by call pattern, and neighbours mostly differ in one input so that each pins
// one branch. For example, CHT_SetAddress with a failing resume returns kCommError, but
// CHT_SetTrendRow with the same failing resume returns 0. Whether a refused null is returned or
// thrown depends on the function: COM_SetAccessPointByName returns EXEC_NULL_RECORD,
// COM_GetPlcTimeStamps throws it. A new function needs its own row rather than an assumption from
// its neighbour.
std::vector<PatternCase> Cases()
{
    // Captured by value in the operand rows; a reference would dangle, because this local is gone
    // when the tests run.
    const GRID_OPERAND_LOCATION oploc = GridOperand(3, 4, 1);
    return {
        // Forward: the verb's status comes back through the filter.
        {"ForwardReturnsUserError",
         PD_LANG_LAD,
         0,
         {{"SRV_CHT_GetNumberRows", kUserError}},
         [] { return CHT_GetNumberRows(kChart, g_count); },
         kUserError,
         {},
         {"SRV_CHT_GetNumberRows"}},
        {"ForwardReturnsCommError",
         PD_LANG_LAD,
         0,
         {{"SRV_CHT_IsModified", kCommError}},
         [] { return CHT_IsModified(kChart, g_flag); },
         kCommError,
         {},
         {"SRV_CHT_IsModified"}},
        {"ForwardThrowsInternal",
         PD_LANG_LAD,
         0,
         {{"SRV_CHT_IsModified", kInternal}},
         [] { return CHT_IsModified(kChart, g_flag); },
         {},
         kInternal,
         {"SRV_CHT_IsModified"}},
        {"ForwardFindsVerbThatIsNotFaked",
         PD_LANG_LAD,
         0,
         {},
         [] { return DEV_GetVMemBytes(g_flag); },
         EXEC_NOT_FAKED,
         {},
         {"SRV_PRJ_GetVMemBytes"}},
        {"TrendPauseAlwaysZero",
         PD_LANG_LAD,
         0,
         {{"SRV_CHT_SetPauseTrend", kUserError}},
         [] { return CHT_SetPauseTrend(1); },
         0L,
         {},
         {"SRV_CHT_SetPauseTrend"}},

        // Guarded forward.
        {"GuardReturnsNullRecord",
         PD_LANG_LAD,
         0,
         {},
         [] { return COM_SetAccessPointByName(nullptr); },
         EXEC_NULL_RECORD,
         {},
         {}},
        {"GuardThrowsNullRecord",
         PD_LANG_LAD,
         0,
         {},
         [] { return COM_GetPlcTimeStamps(nullptr, &g_time); },
         {},
         EXEC_NULL_RECORD,
         {}},
        {"GuardThrowsNullOutputBeforeLanguage",
         PD_LANG_LAD,
         0,
         {},
         [] { return GRID_GetNetworkDimensions(kUnit, 1, &g_size, nullptr, &g_size); },
         {},
         EXEC_NULL_OUTPUT,
         {}},
        {"GuardPassesOn",
         PD_LANG_LAD,
         0,
         {{"SRV_COM_IsModemConnected", 0}},
         [] { return COM_IsModemConnected(&g_flag); },
         0L,
         {},
         {"SRV_COM_IsModemConnected"}},

        {"GuardDeviceInformationNullCount",
         PD_LANG_LAD,
         0,
         {},
         [] { return COM_GetDeviceInformation(g_dest, &g_pInfo, &g_pModules, nullptr, &g_flag, g_flag, g_flag); },
         EXEC_NULL_RECORD,
         {},
         {}},
        {"GuardDeviceIdentitiesNullList",
         PD_LANG_LAD,
         0,
         {},
         [] { return COM_GetDeviceIdentities(0, 1, nullptr, &g_flag); },
         EXEC_NULL_RECORD,
         {},
         {}},
        {"GuardModuleInfoNullRecord",
         PD_LANG_LAD,
         0,
         {},
         [] { return COM_GetMotionModuleInfo(g_dest, 1, nullptr, g_text); },
         EXEC_NULL_RECORD,
         {},
         {}},
        {"GuardModuleInfoPassesOn",
         PD_LANG_LAD,
         0,
         {{"SRV_COM_GetMotionModuleInfo", kUserError}},
         [] { return COM_GetMotionModuleInfo(g_dest, 1, &g_pMotion, g_text); },
         kUserError,
         {},
         {"SRV_COM_GetMotionModuleInfo"}},
        {"GuardDeviceInformationPassesOn",
         PD_LANG_LAD,
         0,
         {{"SRV_COM_GetDeviceInformation", kCommError}},
         [] { return COM_GetDeviceInformation(g_dest, &g_pInfo, &g_pModules, &g_flag, &g_flag, g_flag, g_flag); },
         kCommError,
         {},
         {"SRV_COM_GetDeviceInformation"}},
        {"GuardDaylightSavingThrowsNullRecord",
         PD_LANG_LAD,
         0,
         {},
         [] { return COM_GetDSTStatus(g_dest, nullptr); },
         {},
         EXEC_NULL_RECORD,
         {}},
        {"ForwardDirectory",
         PD_LANG_LAD,
         0,
         {{"SRV_COM_Directory2", kCommError}},
         [] { return COM_Directory2(g_dest, eCOMMZel_BLOCK_TYPE_OB, &g_pBlocks, g_flag); },
         kCommError,
         {},
         {"SRV_COM_Directory2"}},
        {"ForwardTwoScanRequestsAreDifferent",
         PD_LANG_LAD,
         0,
         {{"SRV_COM_ExecuteScans", 0}},
         [] { return COM_ExecuteScans(3) + COM_ExecuteScans(g_dest, 3); },
         0L,
         {},
         {"SRV_COM_ExecuteScans", "SRV_COM_ExecuteScans"}},
        {"DialogOptionsNullSizeThrows",
         PD_LANG_LAD,
         0,
         {},
         [] { return DLG_GetDialogOptions(DIALOG_ID_SCANS, nullptr, g_record, sizeof g_record); },
         {},
         EXEC_NULL_ARGUMENT,
         {}},
        {"DialogOptionsNullTextThrows",
         PD_LANG_LAD,
         0,
         {},
         [] { return DLG_SetDialogOptions(nullptr, DIALOG_ID_SCANS, g_record, sizeof g_record); },
         {},
         EXEC_NULL_ARGUMENT,
         {}},
        {"DialogOptionsPassOn",
         PD_LANG_LAD,
         0,
         {{"SRV_DLG_SetDialogOptions", kUserError}},
         [] { return DLG_SetDialogOptions("", DIALOG_ID_SCANS, g_record, sizeof g_record); },
         kUserError,
         {},
         {"SRV_DLG_SetDialogOptions"}},
        {"CompareNullResultsThrows",
         PD_LANG_LAD,
         0,
         {},
         [] { return PRJ_ExecuteCompare(g_compare, nullptr, 0, 0); },
         {},
         EXEC_NULL_ARGUMENT,
         {}},
        {"ComparePassesOn",
         PD_LANG_LAD,
         0,
         {{"SRV_PRJ_ExecuteCompare", kCommError}},
         [] { return PRJ_ExecuteCompare(g_compare, &g_results, 0, 1); },
         kCommError,
         {},
         {"SRV_PRJ_ExecuteCompare"}},

        // Chart pause guard, form A.
        {"PauseGuardOffCallsOnlyTheEdit",
         PD_LANG_LAD,
         0,
         {{"SRV_CHT_IsStatusOn", 0}, {"SRV_CHT_InsertRow", 0}},
         [] { return CHT_InsertRow(kChart, 3, 1); },
         0L,
         {},
         {"SRV_CHT_IsStatusOn", "SRV_CHT_InsertRow"}},
        {"PauseGuardOnPausesAndResumes",
         PD_LANG_LAD,
         1,
         {{"SRV_CHT_IsStatusOn", 0},
          {"SRV_CHT_PauseChart(1)", 0},
          {"SRV_CHT_InsertRow", 0},
          {"SRV_CHT_PauseChart(0)", 0}},
         [] { return CHT_InsertRow(kChart, 3, 1); },
         0L,
         {},
         {"SRV_CHT_IsStatusOn", "SRV_CHT_PauseChart(1)", "SRV_CHT_InsertRow", "SRV_CHT_PauseChart(0)"}},
        {"PauseGuardFailingEditStillResumes",
         PD_LANG_LAD,
         1,
         {{"SRV_CHT_IsStatusOn", 0},
          {"SRV_CHT_PauseChart(1)", 0},
          {"SRV_CHT_InsertRow", kUserError},
          {"SRV_CHT_PauseChart(0)", 0}},
         [] { return CHT_InsertRow(kChart, 3, 1); },
         kUserError,
         {},
         {"SRV_CHT_IsStatusOn", "SRV_CHT_PauseChart(1)", "SRV_CHT_InsertRow", "SRV_CHT_PauseChart(0)"}},
        {"PauseGuardInternalEditResumesThenThrows",
         PD_LANG_LAD,
         1,
         {{"SRV_CHT_IsStatusOn", 0},
          {"SRV_CHT_PauseChart(1)", 0},
          {"SRV_CHT_CutRect", kInternal},
          {"SRV_CHT_PauseChart(0)", 0}},
         [] { return CHT_CutRect(kChart, CHT_RECTANGLE{}); },
         {},
         kInternal,
         {"SRV_CHT_IsStatusOn", "SRV_CHT_PauseChart(1)", "SRV_CHT_CutRect", "SRV_CHT_PauseChart(0)"}},
        {"PauseGuardReportsFailingResume",
         PD_LANG_LAD,
         1,
         {{"SRV_CHT_IsStatusOn", 0},
          {"SRV_CHT_PauseChart(1)", 0},
          {"SRV_CHT_SetAddress", 0},
          {"SRV_CHT_PauseChart(0)", kCommError}},
         [] { return CHT_SetAddress(kChart, 0, "VB0"); },
         kCommError,
         {},
         {"SRV_CHT_IsStatusOn", "SRV_CHT_PauseChart(1)", "SRV_CHT_SetAddress", "SRV_CHT_PauseChart(0)"}},
        {"PauseGuardFailingPauseSkipsEdit",
         PD_LANG_LAD,
         1,
         {{"SRV_CHT_IsStatusOn", 0}, {"SRV_CHT_PauseChart(1)", kCommError}},
         [] { return CHT_SetAddress(kChart, 0, "VB0"); },
         kCommError,
         {},
         {"SRV_CHT_IsStatusOn", "SRV_CHT_PauseChart(1)"}},
        {"CopyNeverPauses",
         PD_LANG_LAD,
         1,
         {{"SRV_CHT_CopyRect", 0}},
         [] { return CHT_CopyRect(kChart, CHT_RECTANGLE{}); },
         0L,
         {},
         {"SRV_CHT_CopyRect"}},

        // Chart pause guard, form B: the resume's own status is not looked at.
        {"TrendRowFailingEditResumes",
         PD_LANG_LAD,
         1,
         {{"SRV_CHT_IsStatusOn", 0},
          {"SRV_CHT_PauseChart(1)", 0},
          {"SRV_CHT_SetTrendRow", kUserError},
          {"SRV_CHT_PauseChart(0)", 0}},
         [] { return CHT_SetTrendRow(kChart, 2, SomeChartRow()); },
         kUserError,
         {},
         {"SRV_CHT_IsStatusOn", "SRV_CHT_PauseChart(1)", "SRV_CHT_SetTrendRow", "SRV_CHT_PauseChart(0)"}},
        {"TrendRowIgnoresFailingResume",
         PD_LANG_LAD,
         1,
         {{"SRV_CHT_IsStatusOn", 0},
          {"SRV_CHT_PauseChart(1)", 0},
          {"SRV_CHT_SetTrendRow", 0},
          {"SRV_CHT_PauseChart(0)", kCommError}},
         [] { return CHT_SetTrendRow(kChart, 2, SomeChartRow()); },
         0L,
         {},
         {"SRV_CHT_IsStatusOn", "SRV_CHT_PauseChart(1)", "SRV_CHT_SetTrendRow", "SRV_CHT_PauseChart(0)"}},

        // Language dispatch.
        {"DispatchFbd",
         PD_LANG_FBD,
         0,
         {{"SRV_PRJ_GetLang", 0}, {"SRV_FBD_InsertRow", 0}},
         [] { return GRID_InsertRow(kUnit, 1, 0, 0); },
         0L,
         {},
         {"SRV_PRJ_GetLang", "SRV_FBD_InsertRow"}},
        {"DispatchLad",
         PD_LANG_LAD,
         0,
         {{"SRV_PRJ_GetLang", 0}, {"SRV_LAD_InsertRow", kUserError}},
         [] { return GRID_InsertRow(kUnit, 1, 0, 0); },
         kUserError,
         {},
         {"SRV_PRJ_GetLang", "SRV_LAD_InsertRow"}},
        {"DispatchStlCallsNothing",
         PD_LANG_STL,
         0,
         {{"SRV_PRJ_GetLang", 0}},
         [] { return GRID_InsertRow(kUnit, 1, 0, 0); },
         0L,
         {},
         {"SRV_PRJ_GetLang"}},
        {"DispatchStlOpensTextUnit",
         PD_LANG_STL,
         0,
         {{"SRV_PRJ_GetLang", 0}, {"TxtOpenPou", 0}},
         [] { return GRID_OpenPOU(kUnit, 0); },
         0L,
         {},
         {"SRV_PRJ_GetLang", "TxtOpenPou"}},
        {"DispatchOtherLanguageThrows",
         PD_LANG_ST,
         0,
         {{"SRV_PRJ_GetLang", 0}},
         [] { return GRID_InsertRow(kUnit, 1, 0, 0); },
         {},
         EXEC_KIND_NOT_SERVED,
         {"SRV_PRJ_GetLang"}},
        {"DispatchFailingLanguageQuestionEnds",
         PD_LANG_LAD,
         0,
         {{"SRV_PRJ_GetLang", kUserError}},
         [] { return GRID_InsertRow(kUnit, 1, 0, 0); },
         kUserError,
         {},
         {"SRV_PRJ_GetLang"}},
        {"DeleteElementInStlThrows",
         PD_LANG_STL,
         0,
         {{"SRV_PRJ_GetLang", 0}},
         [] { return GRID_DeleteElement(kUnit, 1, g_cell); },
         {},
         EXEC_KIND_NOT_SERVED,
         {"SRV_PRJ_GetLang"}},
        {"DeleteElementGoesOnAfterAWarning",
         PD_LANG_LAD,
         0,
         {{"SRV_PRJ_GetLang", 1}, {"SRV_LAD_DeleteElement", 0}},
         [] { return GRID_DeleteElement(kUnit, 1, g_cell); },
         0L,
         {},
         {"SRV_PRJ_GetLang", "SRV_LAD_DeleteElement"}},
        {"DeleteSelectionInFbdDoesNothing",
         PD_LANG_FBD,
         0,
         {{"SRV_PRJ_GetLang", 0}},
         [] { return GRID_DeleteSelection(kUnit, GRID_RECTANGLE{}); },
         0L,
         {},
         {"SRV_PRJ_GetLang"}},
        {"FbdOperandGetsTheCellOnly",
         PD_LANG_FBD,
         0,
         {{"SRV_PRJ_GetLang", 0}, {"SRV_FBD_IsOperand", 0}},
         [oploc]
         {
             // The status is stored first so that g_flag is read only after the call has had its
             // chance to write it.
             const long status = GRID_IsOperand(kUnit, 1, oploc, &g_flag);
             // The row can compare just one number, so a wrong output is turned into -1. The row
             // expects 0, hence a successful status with any flag other than 304 still fails.
             return g_flag == 304 ? status : -1L;
         },
         0L,
         {},
         {"SRV_PRJ_GetLang", "SRV_FBD_IsOperand"}},

        {"OperandFlagsMarkAFailedRead",
         PD_LANG_LAD,
         0,
         {{"SRV_PRJ_GetLang", 0}, {"SRV_LAD_GetOperand", kUserError}},
         [oploc]
         {
             OPERAND_FLAGS flags;
             // A value that must disappear: the check for 0 below then proves that the function
             // cleared the field, not that it was untouched.
             flags.m_dwFlags2 = 5;
             // SRV_LAD_GetOperand answers kUserError here, yet the row expects 0. The failed read
             // is reported through the flags and not through the status, so a caller has to look
             // at the flags.
             const long status = GRID_GetOperandFlags(kUnit, 1, oploc, &flags);
             return flags.m_dwFlags == 0x08 && flags.m_dwFlags2 == 0 ? status : -1L;
         },
         0L,
         {},
         {"SRV_PRJ_GetLang", "SRV_LAD_GetOperand"}},
        {"StlOperandComesBackEmpty",
         PD_LANG_STL,
         0,
         {{"SRV_PRJ_GetLang", 0}},
         [oploc]
         {
             OPERAND_ELEMENT element;
             // Text and flag are filled beforehand so that an element left alone cannot pass for
             // an emptied one.
             element.symbol = "Start";
             element.flags.m_dwFlags = 1;
             // In statement list the call stops after the language question: no operand verb is
             // logged, the status is 0 and the element comes back cleared.
             const long status = GRID_GetOperand(kUnit, 1, oploc, element);
             return element.symbol.IsEmpty() && element.flags.m_dwFlags == 0 ? status : -1L;
         },
         0L,
         {},
         {"SRV_PRJ_GetLang"}},

        // Object-kind dispatch.
        {"KindSymbolTable",
         PD_LANG_LAD,
         0,
         {{"SRV_SYM_Delete", 0}},
         [] { return TAB_Delete(Id(3000)); },
         0L,
         {},
         {"SRV_SYM_Delete"}},
        {"KindNotServedThrows", PD_LANG_LAD, 0, {}, [] { return TAB_Delete(Id(9000)); }, {}, EXEC_KIND_NOT_SERVED, {}},
        {"KindTrendChartSetsTrendView",
         PD_LANG_LAD,
         0,
         {{"SRV_CHT_Insert(4000)", 0}, {"SRV_CHT_SetViewType(1)", 0}},
         []
         {
             Pd_ID id;
             // Type 4001 is not passed on as it is: the log must show an insert of 4000 followed
             // by SetViewType(1). The order matters, as the view is set on the chart just
             // inserted.
             return TAB_Insert(4001, id);
         },
         0L,
         {},
         {"SRV_CHT_Insert(4000)", "SRV_CHT_SetViewType(1)"}},
        {"KindFailingInsertSkipsView",
         PD_LANG_LAD,
         0,
         {{"SRV_CHT_Insert(4000)", kUserError}},
         []
         {
             Pd_ID id;
             // Type 4002 is also inserted as 4000. Because that insert fails, its status is
             // returned at once and no SetViewType call may appear in the log.
             return TAB_Insert(4002, id);
         },
         kUserError,
         {},
         {"SRV_CHT_Insert(4000)"}},
        {"KindWizardAskedAs7014",
         PD_LANG_LAD,
         0,
         {{"SRV_WIZ_GetId", 0}},
         []
         {
             Pd_ID id;
             // Asked with 7003, the function must leave 7014 in the identifier. The status would
             // be 0 either way, so the type is checked separately.
             const long status = TAB_GetId(7003, 1, id);
             return id.type == 7014 ? status : -1L;
         },
         0L,
         {},
         {"SRV_WIZ_GetId"}},
        {"KindFixedCount",
         PD_LANG_LAD,
         0,
         {},
         []
         {
             unsigned short count = 0;
             // Answers 10 without reaching a verb, which the empty answers and the empty log both
             // confirm. The count starts at 0, so the 10 must come from the call.
             const long status = TAB_GetCount(6001, count);
             return count == 10 ? status : -1L;
         },
         0L,
         {},
         {}},
        {"KindPasteWithEmptyClipboardThrows",
         PD_LANG_LAD,
         0,
         {{"SRV_POU_IsPasteAvailable", 0},
          {"SRV_SYM_IsPasteAvailable", 0},
          {"SRV_DB_IsPasteAvailable", 0},
          {"SRV_CHT_IsPasteAvailable", 0}},
         []
         {
             Pd_ID id;
             // The four paste questions are asked in the listed order, and each succeeds with
             // status 0. A status of 0 only means that the question was answered; with nothing to
             // paste the call ends in EXEC_KIND_NOT_SERVED and logs no paste verb.
             return TAB_Paste(id);
         },
         {},
         EXEC_KIND_NOT_SERVED,
         {"SRV_POU_IsPasteAvailable", "SRV_SYM_IsPasteAvailable", "SRV_DB_IsPasteAvailable",
          "SRV_CHT_IsPasteAvailable"}},
        {"KindOfDocumentChoosesLineVerb",
         PD_LANG_LAD,
         0,
         {{"DBGetLineCnt", 0}},
         []
         {
             int count = 0;
             // The identifier's type, 5002, selects DBGetLineCnt. The count starts at 0, so the 1
             // checked below shows that the verb's output reached the caller.
             const long status = TXT_GetLineCount(Id(5002), 3, count);
             return count == 1 ? status : -1L;
         },
         0L,
         {},
         {"DBGetLineCnt"}},

        // Direct project query: no project open answers "not allowed" without a call.
        {"ProjectQueryWithoutProject",
         PD_LANG_LAD,
         0,
         {},
         []
         {
             // Starts as the opposite of the expected answer, so a call that leaves it alone fails
             // the row.
             int allowed = 1;
             const long status = TAB_CanDelete(Id(1001), allowed);
             return allowed == 0 ? status : -1L;
         },
         0L,
         {},
         {}},

        // Raw results: internal codes come back unthrown.
        {"RawSystemVerb",
         PD_LANG_LAD,
         0,
         {{"SRV_SYS_SetMnemonic", kInternal}},
         [] { return SYS_SetMnemonic(MNEMONIC_INTERNATIONAL); },
         kInternal,
         {},
         {"SRV_SYS_SetMnemonic"}},
        {"RawEditorPreparation",
         PD_LANG_LAD,
         0,
         {{"SRV_POU_PrepPouForEditor", kInternal}},
         [] { return POU_PrepPouForEditor(kUnit, PD_EDITOR_FBD); },
         kInternal,
         {},
         {"SRV_POU_PrepPouForEditor"}},
        {"RawDeviceObjectCache",
         PD_LANG_LAD,
         0,
         {{"SRV_COM_CacheActualDevObj", kInternal}},
         [] { return COM_CacheActualDevObj(); },
         kInternal,
         {},
         {"SRV_COM_CacheActualDevObj"}},
        {"RawDataTypes",
         PD_LANG_LAD,
         0,
         {{"SRV_SYS_GetDataTypes", kInternal}},
         [] { return SYS_GetDataTypes(DATA_TYPE_MASK{}, g_names, g_masks); },
         kInternal,
         {},
         {"SRV_SYS_GetDataTypes"}},
        {"RawPlcCommDataRefusesNull",
         PD_LANG_LAD,
         0,
         {},
         [] { return SYS_GetPlcCommData(nullptr); },
         EXEC_NULL_ARGUMENT,
         {},
         {}},
    };
}

// Adds nothing of its own; it only gives the test body access to the row through GetParam().
class CallPatterns : public ::testing::TestWithParam<PatternCase>
{
};

TEST_P(CallPatterns, CallsTheVerbsAndTreatsTheStatus)
{
    const PatternCase& c = GetParam();
    // Local to the test body, so each row begins with an empty log. It must outlive the call,
    // because the log is read at the end.
    Fakes fakes;
    fakes.retrieve.m_language = c.language;
    fakes.retrieve.m_statusOn = c.statusOn;
    fakes.log.m_answers = c.answers;

    // Both start empty, and the one that gets filled records how the call ended.
    std::optional<long> returned;
    std::optional<long> thrown;
    try
    {
        // When the call throws, this assignment never happens and returned stays empty, which is
        // what the throwing rows expect.
        returned = c.call();
    }
    catch (const CStatusException& code)
    {
        // Only CStatusException is taken as an outcome; an exception of another type leaves the
        // test body and GoogleTest reports it as a failure.
        thrown = code.GetStatusCode();
    }
    EXPECT_EQ(returned, c.returned);
    EXPECT_EQ(thrown, c.thrown);
    // Checked after a throw as well. In PauseGuardInternalEditResumesThenThrows this proves that
    // PauseChart(0) ran although the edit's code was thrown.
    EXPECT_EQ(fakes.log.m_calls, c.calls);
}

// The up/down manager's record is handed out by address, the same one every time.
TEST(ExecProjectQueries, TheUpDownStateRecordIsOneRecord)
{
    void* first = nullptr;
    void* second = nullptr;
    EXPECT_EQ(PRJ_GetUDMStateStruct(&first), 0);
    EXPECT_EQ(PRJ_GetUDMStateStruct(&second), 0);
    // Needed beside the comparison below, since two untouched null pointers would also be equal.
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    // A null argument is answered by a returned code here, not by an exception.
    EXPECT_EQ(PRJ_GetUDMStateStruct(nullptr), EXEC_NULL_ARGUMENT);
}

// The last argument names each instance after its row instead of its index, for example
// Executive/CallPatterns.CallsTheVerbsAndTreatsTheStatus/DispatchFbd, so a filter for one row
// keeps working when rows are added or moved.
INSTANTIATE_TEST_SUITE_P(Executive, CallPatterns, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<PatternCase>& info) { return info.param.name; });
} // namespace
