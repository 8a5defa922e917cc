// The enabling rules of the main frame's commands as one table: which state each command's
// menu item, toolbar button or indicator follows (enabled, check mark, text).
#pragma once

#include <afx/CString.h>
#include <win/WinTypes.h>

#include <span>

class CCmdUI;

// Everything the rules look at, read once per idle pass (or menu pop-up) by the frame.
struct PdCommandState
{
    BOOL bProject = FALSE;
    int nProgramStatus = 0;
    int nChartStatus = 0;
    int nRunModeEdit = 0;
    int nExecutionStatus = 0;
    int nEditor = 0;
    int nProgrammingMode = 0;
    int nAddressMode = 0;
    int nStatusOperandMode = 0;
    // Set only while the program-status or chart-status command is switching.
    int nProgramSwitching = 0;
    int nChartSwitching = 0;
    int nFindKind = 0;
    int nPrintPreview = 0;
    // Stored settings.
    int nEditMode = 0;
    int nUseExecutionStatus = 1;
    int nSITVisible = 1;
    int nPOUCommentsVisible = 1;
    int nBookmarksSpanPou = 1;
    int nEnableSTL = 0;
    int nEnableOutputs = 0;
    int nDescriptor = 0;
    // Answers of the model; the status says whether the call worked.
    LONG lTriggerStatus = 0;
    int nTriggerPaused = 0;
    LONG lRunEditSupportedStatus = 0;
    int nRunEditSupported = 0;
    int nLibsInUse = 0;
    int nSystemSymbolInsertable = 0;
    // -1: no library selected in the tree or its information could not be read.
    int nLibraryVersionCheck = -1;
    int nUserTools = 0;
    // PID loops in the project.
    int nPidLoops = 0;
    int nMotionModules = 0;
    // Bars.
    BOOL bNavigationBarVisible = FALSE;
    BOOL bOutputVisible = FALSE;
    BOOL bTreeVisible = FALSE;
    BOOL bToolBarVisible[4] = {FALSE, FALSE, FALSE, FALSE};
    // Texts the rules put on items.
    CString strLadderText;
    CString strFbdText;
    CString strProgramStatusOn;
    CString strProgramStatusOff;
    CString strChartStatusOn;
    CString strChartStatusOff;
};

// What a rule does with a command.
enum class PdRule
{
    NoStatusNoPreview,
    Upload,
    ProgramStatusOff,
    NoRunEditNoStatus,
    NoRunEdit,
    NoStatus,
    Always,
    Never,
    ChartStatusOff,
    ProgramStatusToggle,
    ChartStatusToggle,
    PauseMenu,
    PauseButton,
    UseExecutionStatus,
    StatusOperandMode,
    RunModeEdit,
    EnableOutputs,
    SymbolicAddressing,
    Stl,
    Ladder,
    Fbd,
    NeverCheckSIT,
    NeverCheckPOUComments,
    CheckBookmarks,
    CheckNavigationBar,
    CheckOutput,
    CheckTree,
    CheckToolBar0,
    CheckToolBar1,
    CheckToolBar2,
    InstructionToolBar,
    FindTarget,
    Replace,
    EditModeText,
    Descriptor,
    LibraryMemory,
    CheckVersion,
    SystemSymbolTable,
    UserTool,
    Unchanged,
    Customize,
    // Outside program edit in RUN, and only with a PID loop in the project.
    PidLoops,
    MotionModules,
};

struct PdCommandRule
{
    UINT first;
    UINT last;
    PdRule rule;
};

// First user tool of the Tools menu; the frame has room for nine.
inline constexpr UINT ID_PD_USER_TOOL_FIRST = 43044;
inline constexpr UINT ID_PD_USER_TOOL_LAST = 43052;

// The whole table, in the order of the frame's rules.
std::span<const PdCommandRule> PdCommandRuleTable();
// The rule of a command; FALSE when the frame has none for it.
BOOL PdFindCommandRule(UINT nID, PdRule& rule);
// Applies the rule of a command to its item; FALSE when the command has no rule.
BOOL PdApplyCommandRule(UINT nID, const PdCommandState& state, CCmdUI& cmdUI);
