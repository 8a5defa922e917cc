// The frame's command rules: the table and the one function that applies a rule.
#include <Plindora/commands/PdCommandRules.h>

#include <ExecgateInterfaces/ProjectSettings.h>
#include <ui/windows/CCmdTarget.h>

#include <algorithm>
#include <array>

namespace
{

using R = PdRule;

// One row per command or range of commands, as the frame's update handlers rule them.
constexpr std::array kRuleRows = {
    PdCommandRule{33129, 33129, R::NoStatusNoPreview},
    PdCommandRule{33265, 33266, R::NoStatusNoPreview},
    PdCommandRule{40122, 40122, R::Upload},
    PdCommandRule{40123, 40123, R::ProgramStatusOff},
    PdCommandRule{33136, 33136, R::NoRunEditNoStatus},
    PdCommandRule{33244, 33244, R::NoRunEditNoStatus},
    PdCommandRule{33367, 33368, R::NoRunEditNoStatus},
    PdCommandRule{33143, 33144, R::NoRunEditNoStatus},
    PdCommandRule{33357, 33357, R::NoRunEditNoStatus},
    PdCommandRule{33359, 33359, R::NoRunEditNoStatus},
    PdCommandRule{40002, 40002, R::NoRunEditNoStatus},
    PdCommandRule{40144, 40144, R::NoRunEditNoStatus},
    PdCommandRule{40159, 40159, R::NoRunEditNoStatus},
    PdCommandRule{40184, 40185, R::NoRunEditNoStatus},
    PdCommandRule{2577, 2577, R::NoRunEditNoStatus},
    PdCommandRule{849, 849, R::NoRunEditNoStatus},
    PdCommandRule{33132, 33132, R::NoRunEdit},
    PdCommandRule{33138, 33138, R::NoRunEdit},
    PdCommandRule{40189, 40189, R::NoRunEdit},
    PdCommandRule{33146, 33146, R::NoRunEdit},
    PdCommandRule{33163, 33163, R::NoRunEdit},
    PdCommandRule{33156, 33156, R::NoRunEdit},
    PdCommandRule{33377, 33377, R::NoRunEdit},
    PdCommandRule{33358, 33358, R::MotionModules},
    PdCommandRule{40188, 40188, R::PidLoops},
    PdCommandRule{33134, 33135, R::NoStatus},
    PdCommandRule{33140, 33141, R::NoStatus},
    PdCommandRule{33159, 33159, R::NoStatus},
    PdCommandRule{33374, 33374, R::NoStatus},
    PdCommandRule{33360, 33360, R::NoStatus},
    PdCommandRule{33228, 33229, R::NoStatus},
    PdCommandRule{33133, 33133, R::Always},
    PdCommandRule{33137, 33137, R::Always},
    PdCommandRule{33139, 33139, R::Always},
    PdCommandRule{33155, 33155, R::Always},
    PdCommandRule{33117, 33117, R::Always},
    PdCommandRule{33369, 33369, R::Always},
    PdCommandRule{33364, 33364, R::Always},
    PdCommandRule{33371, 33371, R::Always},
    PdCommandRule{40143, 40143, R::Never},
    PdCommandRule{33164, 33164, R::ChartStatusOff},
    PdCommandRule{33148, 33148, R::ProgramStatusToggle},
    PdCommandRule{33149, 33149, R::ChartStatusToggle},
    PdCommandRule{33337, 33337, R::PauseMenu},
    PdCommandRule{33348, 33348, R::PauseButton},
    PdCommandRule{40139, 40139, R::UseExecutionStatus},
    PdCommandRule{33331, 33331, R::StatusOperandMode},
    PdCommandRule{33349, 33349, R::RunModeEdit},
    PdCommandRule{33211, 33211, R::EnableOutputs},
    PdCommandRule{33160, 33160, R::SymbolicAddressing},
    PdCommandRule{33026, 33026, R::Stl},
    PdCommandRule{33152, 33152, R::Ladder},
    PdCommandRule{33233, 33233, R::Fbd},
    PdCommandRule{33330, 33330, R::NeverCheckSIT},
    PdCommandRule{40137, 40137, R::NeverCheckSIT},
    PdCommandRule{40138, 40138, R::NeverCheckPOUComments},
    PdCommandRule{33370, 33370, R::CheckBookmarks},
    PdCommandRule{33123, 33123, R::CheckNavigationBar},
    PdCommandRule{33130, 33130, R::CheckNavigationBar},
    PdCommandRule{33124, 33124, R::CheckOutput},
    PdCommandRule{33125, 33125, R::CheckTree},
    PdCommandRule{33334, 33334, R::CheckToolBar0},
    PdCommandRule{33335, 33335, R::CheckToolBar1},
    PdCommandRule{40146, 40146, R::CheckToolBar2},
    PdCommandRule{33336, 33336, R::InstructionToolBar},
    PdCommandRule{57636, 57636, R::FindTarget},
    PdCommandRule{33151, 33151, R::FindTarget},
    PdCommandRule{57641, 57641, R::Replace},
    PdCommandRule{59140, 59140, R::EditModeText},
    PdCommandRule{33253, 33253, R::Descriptor},
    PdCommandRule{33363, 33363, R::LibraryMemory},
    PdCommandRule{33365, 33365, R::CheckVersion},
    PdCommandRule{3493, 3493, R::SystemSymbolTable},
    PdCommandRule{ID_PD_USER_TOOL_FIRST, ID_PD_USER_TOOL_LAST, R::UserTool},
    PdCommandRule{33174, 33174, R::Unchanged},
    PdCommandRule{33122, 33122, R::Customize},
};

// The table sorted by first id, for the lookup of every idle pass.
struct SortedRules
{
    // A copy is sorted, so that PdCommandRuleTable() can still give out the rows in the order they
    // are written.
    std::array<PdCommandRule, kRuleRows.size()> rows = kRuleRows;
    SortedRules()
    {
        // Sorting by first id is enough for the lookup only while no ranges overlap. With a row
        // 100 to 200 and another for 150 alone, id 160 would land on the row for 150 and count as
        // unknown.
        std::sort(rows.begin(), rows.end(),
                  [](const PdCommandRule& a, const PdCommandRule& b) { return a.first < b.first; });
    }
};

// Sorted once, at the first lookup, and only read after that.
const SortedRules& Sorted()
{
    static const SortedRules sorted;
    return sorted;
}

// Nonzero while program status or chart status is on; the rules that forbid both share it.
BOOL AnyStatus(const PdCommandState& s)
{
    return s.nProgramStatus || s.nChartStatus;
}

// For rules that decide both properties. The rules that call SetCheck() alone leave the enabled
// state as they found it.
void EnableCheck(CCmdUI& ui, BOOL bEnable, int nCheck)
{
    ui.Enable(bEnable);
    ui.SetCheck(nCheck);
}

} // namespace

// The span points to a constant table, so it stays valid for the whole run.
std::span<const PdCommandRule> PdCommandRuleTable()
{
    return kRuleRows;
}

// The rule is written only when TRUE is returned; otherwise the caller's variable keeps its value.
BOOL PdFindCommandRule(UINT nID, PdRule& rule)
{
    const auto& rows = Sorted().rows;
    // Finds the first row that starts after nID, so the row before it is the only one that can
    // hold the id. For 33144 the search passes the row 33143 to 33144 and the step back returns to
    // it.
    auto it = std::upper_bound(rows.begin(), rows.end(), nID,
                               [](UINT id, const PdCommandRule& row) { return id < row.first; });
    // The id is below every row, or the table is empty; stepping back from the beginning would not
    // be valid.
    if (it == rows.begin())
        return FALSE;
    --it;
    // The id lies in a gap: 33145 also steps back to the row that ends at 33144, and is refused
    // here.
    if (nID > it->last)
        return FALSE;
    rule = it->rule;
    return TRUE;
}

// FALSE means that no row covers the id and the item was not touched. TRUE means that a rule was
// found, even if that rule leaves the item as it is.
BOOL PdApplyCommandRule(UINT nID, const PdCommandState& s, CCmdUI& ui)
{
    PdRule rule{};
    if (!PdFindCommandRule(nID, rule))
        return FALSE;
    const BOOL anyStatus = AnyStatus(s);
    switch (rule)
    {
    case R::NoStatusNoPreview:
        ui.Enable(!anyStatus && !s.nPrintPreview);
        break;
    case R::Upload:
        // Chart status does not matter here, unlike under NoRunEditNoStatus.
        ui.Enable(!s.nRunModeEdit && !s.nProgramStatus);
        break;
    case R::ProgramStatusOff:
        ui.Enable(!s.nProgramStatus);
        break;
    case R::NoRunEditNoStatus:
        ui.Enable(!s.nRunModeEdit && !anyStatus);
        break;
    case R::NoRunEdit:
        ui.Enable(!s.nRunModeEdit);
        break;
    case R::PidLoops:
        // Needs at least one loop, but does not look at program or chart status.
        ui.Enable(!s.nRunModeEdit && s.nPidLoops > 0);
        break;
    case R::MotionModules:
        ui.Enable(!s.nRunModeEdit && s.nMotionModules > 0);
        break;
    case R::NoStatus:
    case R::Customize:
        ui.Enable(!anyStatus);
        break;
    case R::Always:
        ui.Enable(TRUE);
        break;
    case R::Never:
        ui.Enable(FALSE);
        break;
    case R::ChartStatusOff:
        ui.Enable(!s.nChartStatus);
        break;
    case R::ProgramStatusToggle:
    {
        // While the command switches, the item already shows the state it is going to.
        const int on = s.nProgramSwitching ? !s.nProgramStatus : s.nProgramStatus;
        // The item stays enabled during the switch. With nProgramStatus 1 and nProgramSwitching
        // set, on is 0: the check goes and the text is strProgramStatusOff.
        EnableCheck(ui, TRUE, on ? 1 : 0);
        ui.SetText(on ? s.strProgramStatusOn : s.strProgramStatusOff);
        break;
    }
    case R::ChartStatusToggle:
    {
        const int on = s.nChartSwitching ? !s.nChartStatus : s.nChartStatus;
        EnableCheck(ui, TRUE, on ? 1 : 0);
        ui.SetText(on ? s.strChartStatusOn : s.strChartStatusOff);
        break;
    }
    case R::PauseMenu:
    {
        // Needs program status and execution status together; chart status alone does not enable
        // the menu item.
        const BOOL enable = s.nProgramStatus && s.nExecutionStatus;
        // nTriggerPaused counts only when lTriggerStatus is 0. A disabled item is shown unchecked
        // in any case.
        const int paused = s.lTriggerStatus == 0 && s.nTriggerPaused ? 1 : 0;
        EnableCheck(ui, enable, enable ? paused : 0);
        break;
    }
    case R::PauseButton:
        // With any other lTriggerStatus the button keeps its last look, whereas the menu item is
        // then unchecked.
        if (s.lTriggerStatus == 0)
            EnableCheck(ui, TRUE, s.nTriggerPaused ? 1 : 0);
        break;
    case R::UseExecutionStatus:
        // The check still shows the setting while program status keeps it from being changed.
        EnableCheck(ui, !s.nProgramStatus, s.nUseExecutionStatus ? 1 : 0);
        break;
    case R::StatusOperandMode:
        EnableCheck(ui, anyStatus, s.nStatusOperandMode == 1 ? 1 : 0);
        break;
    case R::RunModeEdit:
        // Both are needed: a status of 0 and a nonzero support flag. The check follows
        // nRunModeEdit even on a disabled item.
        EnableCheck(ui, s.lRunEditSupportedStatus == 0 && s.nRunEditSupported, s.nRunModeEdit ? 1 : 0);
        break;
    case R::EnableOutputs:
        EnableCheck(ui, TRUE, s.nEnableOutputs ? 1 : 0);
        break;
    case R::SymbolicAddressing:
        EnableCheck(ui, !s.nProgramStatus && s.nProgrammingMode == 0, s.nAddressMode == 0 ? 1 : 0);
        break;
    case R::Stl:
        // nEnableSTL matters in programming mode 1 only: there a 0 disables the item, while in the
        // other modes it is enabled regardless.
        EnableCheck(ui, s.nProgrammingMode != 1 || s.nEnableSTL != 0, s.nEditor == PD_EDITOR_STL ? 1 : 0);
        break;
    case R::Ladder:
        // Two editor values share this item, so either one checks it; the text comes from the
        // state as well.
        EnableCheck(ui, TRUE, s.nEditor == PD_EDITOR_LAD || s.nEditor == PD_EDITOR_IEC_LD ? 1 : 0);
        ui.SetText(s.strLadderText);
        break;
    case R::Fbd:
        EnableCheck(ui, TRUE, s.nEditor == PD_EDITOR_FBD || s.nEditor == PD_EDITOR_IEC_FBD ? 1 : 0);
        ui.SetText(s.strFbdText);
        break;
    case R::NeverCheckSIT:
        // Disabled for good, yet the check still shows the current setting.
        EnableCheck(ui, FALSE, s.nSITVisible ? 1 : 0);
        break;
    case R::NeverCheckPOUComments:
        EnableCheck(ui, FALSE, s.nPOUCommentsVisible ? 1 : 0);
        break;
    case R::CheckBookmarks:
        ui.SetCheck(s.nBookmarksSpanPou ? 1 : 0);
        break;
    case R::CheckNavigationBar:
        ui.SetCheck(s.bNavigationBarVisible ? 1 : 0);
        break;
    case R::CheckOutput:
        ui.SetCheck(s.bOutputVisible ? 1 : 0);
        break;
    case R::CheckTree:
        ui.SetCheck(s.bTreeVisible ? 1 : 0);
        break;
    case R::CheckToolBar0:
        ui.SetCheck(s.bToolBarVisible[0] ? 1 : 0);
        break;
    case R::CheckToolBar1:
        ui.SetCheck(s.bToolBarVisible[1] ? 1 : 0);
        break;
    case R::CheckToolBar2:
        ui.SetCheck(s.bToolBarVisible[2] ? 1 : 0);
        break;
    case R::InstructionToolBar:
        // The STL editor disables the item, but the check goes on showing whether the bar is
        // visible.
        EnableCheck(ui, s.nEditor != PD_EDITOR_STL, s.bToolBarVisible[3] ? 1 : 0);
        break;
    case R::FindTarget:
        ui.Enable(s.nFindKind != 0);
        break;
    case R::Replace:
        // Stricter than FindTarget: a target is not enough while either status is on.
        ui.Enable(s.nFindKind != 0 && !anyStatus);
        break;
    case R::EditModeText:
        ui.SetText(s.nEditMode == 1 ? "OVR" : "INS");
        break;
    case R::Descriptor:
        EnableCheck(ui, TRUE, s.nDescriptor ? 1 : 0);
        break;
    case R::LibraryMemory:
        ui.Enable(s.nLibsInUse >= 1);
        break;
    case R::CheckVersion:
        // A negative value leaves the item as it was; 0 disables it and a positive value enables
        // it.
        if (s.nLibraryVersionCheck >= 0)
            ui.Enable(s.nLibraryVersionCheck != 0);
        break;
    case R::SystemSymbolTable:
        ui.Enable(s.nSystemSymbolInsertable != 0);
        break;
    case R::UserTool:
        // The offset counts from 0: with three tools the ids up to ID_PD_USER_TOOL_FIRST + 2 are
        // enabled and the next is not. It cannot go below 0, because the row begins at that first
        // id.
        ui.Enable(static_cast<int>(nID - ID_PD_USER_TOOL_FIRST) < s.nUserTools);
        break;
    case R::Unchanged:
        // Does nothing on purpose, but the function still returns TRUE, which sets this id apart
        // from an unknown one.
        break;
    }
    return TRUE;
}
