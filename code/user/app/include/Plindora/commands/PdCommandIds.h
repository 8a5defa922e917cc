// The command ids, bar ids, status-bar pane ids and window messages of the main program.
#pragma once

#include <ui/windows/UiTypes.h>

// File
inline constexpr UINT ID_PD_FILE_NEW = 57600;
inline constexpr UINT ID_PD_FILE_OPEN = 33274;
inline constexpr UINT ID_PD_FILE_CLOSE = 33243;
inline constexpr UINT ID_PD_FILE_SAVE = 33273;
inline constexpr UINT ID_PD_FILE_SAVE_AS = 33142;
inline constexpr UINT ID_PD_FILE_PRINT = 33265;
inline constexpr UINT ID_PD_FILE_MRU_FIRST = 57616;
inline constexpr UINT ID_PD_FILE_MRU_LAST = 57631;
inline constexpr UINT ID_PD_APP_EXIT = 57665;
// PLC
inline constexpr UINT ID_PD_PLC_COMPILE = 33134;
inline constexpr UINT ID_PD_PLC_COMPILE_ALL = 33135;
// View
inline constexpr UINT ID_PD_VIEW_STL = 33026;
inline constexpr UINT ID_PD_VIEW_LADDER = 33152;
inline constexpr UINT ID_PD_VIEW_FBD = 33233;
inline constexpr UINT ID_PD_VIEW_PROGRAM_EDITOR = 40152;
inline constexpr UINT ID_PD_VIEW_SYMBOL_TABLE = 33154;
inline constexpr UINT ID_PD_VIEW_STATUS_CHART = 33155;
inline constexpr UINT ID_PD_VIEW_DATA_BLOCK = 33156;
inline constexpr UINT ID_PD_VIEW_CROSS_REFERENCE = 33157;
inline constexpr UINT ID_PD_VIEW_SYSTEM_BLOCK = 33158;
inline constexpr UINT ID_PD_VIEW_OUTPUT = 33124;
inline constexpr UINT ID_PD_VIEW_OUTPUT_HIDE = 33371;
inline constexpr UINT ID_PD_OUTPUT_CLEAR = 33232;
inline constexpr UINT ID_PD_OUTPUT_COPY_ALL = 33392;
inline constexpr UINT ID_PD_EDIT_MODE = 59140;
inline constexpr UINT ID_PD_VIEW_SYMBOLIC_ADDRESSING = 33160;
inline constexpr UINT ID_PD_APPLY_SYMBOLS = 33360;
// Window
inline constexpr UINT ID_PD_WINDOW_CASCADE = 33174;
inline constexpr UINT ID_PD_WINDOW_TILE_HORZ = 33315;
inline constexpr UINT ID_PD_WINDOW_TILE_VERT = 33316;
// Help
inline constexpr UINT ID_PD_HELP_ABOUT = 33182;
// Help Topics: the contents page of the help book.
inline constexpr UINT ID_PD_HELP_FINDER = 33175;
inline constexpr UINT ID_PD_HELP = 57670;
// What's New, and the maker's web pages (Halvren, Software Support, Zelkor Support, Zelkor
// Product Overview).
inline constexpr UINT ID_PD_HELP_WHATS_NEW = 40235;
inline constexpr UINT ID_PD_HELP_WEB_FIRST = 33177;
inline constexpr UINT ID_PD_HELP_WEB_LAST = 33180;
// Popups (menu texts only)
inline constexpr UINT ID_PD_POPUP_FILE = 33183;
inline constexpr UINT ID_PD_POPUP_VIEW = 33187;
inline constexpr UINT ID_PD_POPUP_PLC = 33188;
inline constexpr UINT ID_PD_POPUP_WINDOW = 33191;
inline constexpr UINT ID_PD_POPUP_HELP = 33193;
inline constexpr UINT ID_PD_POPUP_COMPONENT = 40147;

// Bars and status-bar panes.
inline constexpr UINT ID_PD_STATUS_BAR = 59393;
inline constexpr UINT ID_PD_TOOLBAR_STANDARD = 59392;
inline constexpr UINT ID_PD_PANE_PROGRESS = 230;
inline constexpr UINT ID_PD_PANE_DEVICE = 231;
inline constexpr UINT ID_PD_PANE_BAUD = 232;
inline constexpr UINT ID_PD_PANE_LOCAL = 233;
inline constexpr UINT ID_PD_PANE_REMOTE = 234;
inline constexpr UINT ID_PD_PANE_MODE = 235;
inline constexpr UINT ID_PD_PANE_ERROR = 236;
inline constexpr UINT ID_PD_PANE_POS1 = 355;
inline constexpr UINT ID_PD_PANE_POS2 = 356;
inline constexpr UINT ID_PD_PANE_OVERWRITE = 59140;

// Frame messages.
inline constexpr UINT WM_PD_TRANSFER_PROGRESS = 0x0500;
inline constexpr UINT WM_PD_CLOSE_DEVICES = 0x0509;
inline constexpr UINT WM_PD_REFRESH_ALL = 0x802E;
inline constexpr UINT WM_PD_COMMIT_EDITS = 0x803F;
inline constexpr UINT WM_PD_ACTIVATE_EDITOR = 0x8040;
inline constexpr UINT WM_PD_REFRESH_EDITOR = 0x8043;
inline constexpr UINT WM_PD_NOTIFY_EDITOR = 0x8044;
inline constexpr UINT WM_PD_GOTO_LOCATION = 0x8045;
inline constexpr UINT WM_PD_STATUS_TEXT_MADE = 0x8038;
// An editor view became the find target: a visible Find sheet reads it again.
inline constexpr UINT WM_PD_FIND_TARGET_CHANGED = 0x8032;
// The status loop of the online services ended status monitoring; wParam its status code or 0.
inline constexpr UINT WM_PD_STATUS_OFF = 0xA00A;
inline constexpr UINT WM_PD_STATUS_OFF_2 = 0xA00B;
inline constexpr UINT WM_PD_CHECK_CONNECTION = 0xA00C;
// Starts a component application; LPARAM points to its name (a CString).
inline constexpr UINT WM_PD_START_COMPONENT = 0x804A;
