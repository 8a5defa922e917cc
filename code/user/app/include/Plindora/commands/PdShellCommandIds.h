// The command ids of the shell's online, debug, object, tree, tool and library commands, and
// the frame messages they use.
#pragma once

#include <ui/windows/UiTypes.h>

// File
inline constexpr UINT ID_PD_PAGE_SETUP = 33129;
// PdCustomToolBar keeps a customised bar's buttons in the user's settings as a list of command
// ids, and a dragged button carries its id too. Giving a command a new number therefore breaks
// bars users have already arranged, and reusing an old number puts a different command on them.
inline constexpr UINT ID_PD_PRINT_PREVIEW = 33266;
inline constexpr UINT ID_PD_UPLOAD = 40122;
inline constexpr UINT ID_PD_DOWNLOAD = 40123;
inline constexpr UINT ID_PD_CREATE_LIBRARY = 33367;
inline constexpr UINT ID_PD_ADD_REMOVE_LIBRARY = 33368;
inline constexpr UINT ID_PD_LIBRARY_MEMORY = 33363;
inline constexpr UINT ID_PD_SET_PASSWORD = 33384;
// Edit
inline constexpr UINT ID_PD_FIND = 57636;
// Find, Replace, Cut, Copy, Paste, Undo and Select All use the numbers of MFC's standard edit
// commands (ID_EDIT_REPLACE is 0xE129, which is 57641), so they lie far from the ids around them.
inline constexpr UINT ID_PD_REPLACE = 57641;
inline constexpr UINT ID_PD_GOTO = 33151;
inline constexpr UINT ID_PD_INSERT_SUBROUTINE = 33228;
inline constexpr UINT ID_PD_INSERT_INTERRUPT = 33229;
// A separate id from ID_PD_INSERT_SUBROUTINE, so anything keyed by command id (handler, rule,
// text) has to name both. The distance between such pairs varies: 33228 and 33249 here, but 33271
// and 33264 for the chart, so one can't be computed from the other.
inline constexpr UINT ID_PD_INSERT_SUBROUTINE_TREE = 33249;
inline constexpr UINT ID_PD_INSERT_INTERRUPT_TREE = 33250;
inline constexpr UINT ID_PD_INSERT_DATA_BLOCK = 33377;
inline constexpr UINT ID_PD_INSERT_DATA_BLOCK_TREE = 33380;
inline constexpr UINT ID_PD_INSERT_CHART = 33271;
inline constexpr UINT ID_PD_INSERT_CHART_TREE = 33264;
inline constexpr UINT ID_PD_INSERT_TREND = 33272;
inline constexpr UINT ID_PD_INSERT_SYMBOL_TABLE = 33268;
inline constexpr UINT ID_PD_INSERT_SYMBOL_TABLE_TREE = 33263;
inline constexpr UINT ID_PD_SYSTEM_SYMBOL_TABLE = 3493;
inline constexpr UINT ID_PD_CREATE_TABLE = 40143;
inline constexpr UINT ID_PD_DELETE_SUBROUTINE = 33200;
inline constexpr UINT ID_PD_DELETE_SYMBOL_TABLE = 33267;
inline constexpr UINT ID_PD_DELETE_CHART = 33270;
inline constexpr UINT ID_PD_DELETE_DATA_BLOCK = 33378;
inline constexpr UINT ID_PD_PROPERTIES_POU = 33248;
inline constexpr UINT ID_PD_PROPERTIES_DATA_BLOCK = 33327;
// View
inline constexpr UINT ID_PD_VIEW_NAVIGATION_BAR = 33123;
inline constexpr UINT ID_PD_VIEW_NAVIGATION_HIDE = 33130;
inline constexpr UINT ID_PD_VIEW_INSTRUCTION_TREE = 33125;
// These are the commands; the bars have ids of their own, such as ID_PD_TOOLBAR_DEBUG (59397) for
// 33335. ID_PD_VIEW_TOOLBAR_COMMON is 40146, outside the run 33334 to 33336, and 33337 is already
// ID_PD_DEBUG_PAUSE, so a range test or an index by subtraction does not work for the four.
inline constexpr UINT ID_PD_VIEW_TOOLBAR_STANDARD = 33334;
inline constexpr UINT ID_PD_VIEW_TOOLBAR_DEBUG = 33335;
inline constexpr UINT ID_PD_VIEW_TOOLBAR_COMMON = 40146;
inline constexpr UINT ID_PD_VIEW_TOOLBAR_INSTRUCTION = 33336;
inline constexpr UINT ID_PD_VIEW_SYMBOL_INFO = 33330;
inline constexpr UINT ID_PD_VIEW_NETWORK_COMMENTS = 40137;
inline constexpr UINT ID_PD_VIEW_POU_COMMENTS = 40138;
inline constexpr UINT ID_PD_BOOKMARKS_SPAN = 33370;
inline constexpr UINT ID_PD_DESCRIPTOR = 33253;
inline constexpr UINT ID_PD_TOOLBARS_RESET_ALL = 40149;
inline constexpr UINT ID_PD_FRAME_RESET_ALL = 40150;
// PLC
inline constexpr UINT ID_PD_PLC_RUN = 33132;
inline constexpr UINT ID_PD_PLC_STOP = 33133;
// The numbers skipped after ID_PD_PLC_STOP are taken: 33134 and 33135 are the compile commands in
// PdCommandIds.h. Both headers share one number space, so look in both before choosing a new id.
inline constexpr UINT ID_PD_PLC_CLEAR = 33136;
inline constexpr UINT ID_PD_PLC_POWER_UP_RESET = 33244;
inline constexpr UINT ID_PD_PLC_INFORMATION = 33137;
inline constexpr UINT ID_PD_PLC_PROGRAM_CARTRIDGE = 33138;
inline constexpr UINT ID_PD_PLC_ERASE_CARTRIDGE = 40189;
inline constexpr UINT ID_PD_PLC_DB_FROM_RAM = 2577;
inline constexpr UINT ID_PD_PLC_CLOCK = 33139;
inline constexpr UINT ID_PD_PLC_COMPARE = 33140;
inline constexpr UINT ID_PD_PLC_TYPE = 33141;
// Debug
inline constexpr UINT ID_PD_DEBUG_FIRST_SCAN = 33146;
inline constexpr UINT ID_PD_DEBUG_MULTIPLE_SCANS = 33163;
inline constexpr UINT ID_PD_DEBUG_PROGRAM_STATUS = 33148;
inline constexpr UINT ID_PD_DEBUG_CHART_STATUS = 33149;
inline constexpr UINT ID_PD_DEBUG_PAUSE = 33337;
// Pause has two ids, just as PdRule keeps PauseMenu apart from PauseButton, so the menu item and
// the button can follow different rules.
inline constexpr UINT ID_PD_DEBUG_PAUSE_BUTTON = 33348;
inline constexpr UINT ID_PD_DEBUG_EXECUTION_STATUS = 40139;
inline constexpr UINT ID_PD_DEBUG_STATUS_OPERAND_MODE = 33331;
inline constexpr UINT ID_PD_DEBUG_SINGLE_READ = 33164;
inline constexpr UINT ID_PD_DEBUG_UNFORCE_ALL = 33168;
inline constexpr UINT ID_PD_DEBUG_WRITE_ALL = 33165;
inline constexpr UINT ID_PD_DEBUG_FORCE = 33166;
inline constexpr UINT ID_PD_DEBUG_UNFORCE = 33167;
inline constexpr UINT ID_PD_DEBUG_READ_ALL_FORCED = 33170;
inline constexpr UINT ID_PD_DEBUG_RUN_MODE_EDIT = 33349;
inline constexpr UINT ID_PD_DEBUG_ENABLE_OUTPUTS = 33211;
// Tools
inline constexpr UINT ID_PD_TOOLS_WIZARD_FIRST = 33143; // 33143, 33144, 33357, 33359, 40002, 40144, 40159, 40184, 40185
// This id falls between two of the wizard ids, 33357 and 33359. Wizards must be matched one by
// one: a test from 33143 to 40185 would also take this command and ID_PD_GOTO (33151).
inline constexpr UINT ID_PD_TOOLS_MOTION_PANEL = 33358;
inline constexpr UINT ID_PD_TOOLS_PID_PANEL = 40188;
inline constexpr UINT ID_PD_TOOLS_COMMUNICATIONS = 33159;
inline constexpr UINT ID_PD_TOOLS_DVPC_INTERFACE = 33374;
inline constexpr UINT ID_PD_TOOLS_CUSTOMIZE = 33122;
inline constexpr UINT ID_PD_TOOLS_OPTIONS = 33117;
// An inclusive range of ten ids, 33338 to 33347. It can't grow in either direction, because 33337
// and 33348 are the two pause commands.
inline constexpr UINT ID_PD_COMPONENT_FIRST = 33338;
inline constexpr UINT ID_PD_COMPONENT_LAST = 33347;
// Help
inline constexpr UINT ID_PD_CONTEXT_HELP = 33369; // "Help..." of the context menus
inline constexpr UINT ID_PD_LIBRARY_HELP = 33364;
inline constexpr UINT ID_PD_CHECK_VERSION = 33365;
// Tree bar
inline constexpr UINT ID_PD_TREE_OPEN = 33383;
inline constexpr UINT ID_PD_TREE_RENAME = 848;
inline constexpr UINT ID_PD_TREE_NEW_CONFIGURATION = 849;
inline constexpr UINT ID_PD_TREE_DELETE = 33385;
inline constexpr UINT ID_PD_TREE_DELETE_INSTRUCTION = 40156;
inline constexpr UINT ID_PD_EDIT_CUT = 57635;
inline constexpr UINT ID_PD_EDIT_COPY = 57634;
inline constexpr UINT ID_PD_EDIT_PASTE = 57637;
// Edit menu: the active editor's commands
inline constexpr UINT ID_PD_EDIT_UNDO = 57643;
inline constexpr UINT ID_PD_EDIT_SELECT_ALL = 57642;
inline constexpr UINT ID_PD_EDIT_INSERT_ROW = 33196;
inline constexpr UINT ID_PD_EDIT_INSERT_COLUMN = 33197;
// Insert and delete ids have no common offset: row, column and network are 5 apart (33196 and
// 33201), while vertical goes from 33207 down to 33204.
inline constexpr UINT ID_PD_EDIT_INSERT_VERTICAL = 33207;
inline constexpr UINT ID_PD_EDIT_INSERT_NETWORK = 33198;
inline constexpr UINT ID_PD_EDIT_DELETE_SELECTION = 33269;
inline constexpr UINT ID_PD_EDIT_DELETE_ROW = 33201;
inline constexpr UINT ID_PD_EDIT_DELETE_COLUMN = 33202;
inline constexpr UINT ID_PD_EDIT_DELETE_VERTICAL = 33204;
inline constexpr UINT ID_PD_EDIT_DELETE_NETWORK = 33203;
inline constexpr UINT ID_PD_TREE_ADD_FAVORITE = 40234;
inline constexpr UINT ID_PD_TREE_HIDE = 40142;
inline constexpr UINT ID_PD_TREE_DETAILS = 59411;
inline constexpr UINT ID_PD_TREE_ONE_FOLDER = 33386;
inline constexpr UINT ID_PD_TREE_SINGLE_CLICK = 33387;
inline constexpr UINT ID_PD_TREE_HELP = 33314;
inline constexpr UINT ID_PD_TREE_IMPORT = 33127;
inline constexpr UINT ID_PD_TREE_EXPORT = 33128;

// Frame and tree messages.
inline constexpr UINT WM_PD_OPEN_OBJECT = 0x802F;
// Message numbers interleave with those in PdCommandIds.h (0x802E there, 0x802F here), so a new
// one must be unused in both. The messages here stay within 0x8000 to 0xBFFF, the range Windows
// leaves to applications from WM_APP on.
inline constexpr UINT WM_PD_SHOW_OBJECT_TAB = 0x8050;
inline constexpr UINT WM_PD_SYNC_EDITOR_TABS = 0xA006;
inline constexpr UINT WM_PD_TREE_REPORT = 0x803D;
inline constexpr UINT WM_PD_TREE_ACTIVATE_ITEM = 0x804C;
inline constexpr UINT WM_PD_TREE_REFRESH = 0x804E;
inline constexpr UINT WM_PD_FIND_RELAYOUT = 0x801A;
// wParam the wizard's object type; lParam the selector (high half) and start page id (low
// half), both sign-extended.
inline constexpr UINT WM_PD_RUN_WIZARD = 0x8048;

// Bars.
inline constexpr UINT ID_PD_TREE_BAR = 146;
// A window id, like the bar ids around it, and not a command.
inline constexpr UINT ID_PD_TREE_CONTROL = 1014;
inline constexpr UINT ID_PD_TOOLBAR_DEBUG = 59397;
inline constexpr UINT ID_PD_TOOLBAR_COMMON = 59398;
inline constexpr UINT ID_PD_TOOLBAR_INSTRUCTION = 59399;

// Message box flag: the second button is the default.
inline constexpr UINT PD_MB_DEFBUTTON2 = 0x0100;

// The tool tip and prompt of a command whose dialog or editor is not part of the program yet.
inline constexpr UINT IDS_PD_NOT_BUILT = 19300;
// The tool tip and prompt of a printing command while program or chart status runs.
inline constexpr UINT IDS_PD_PRINT_OFF_FOR_STATUS = 19798;
// The status-bar line of a help command whose page the help book lacks.
inline constexpr UINT IDS_PD_NO_HELP_PAGE = 19695;
