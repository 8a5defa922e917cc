// Message and command ids of the editor framework.
#pragma once

#include <ui/windows/UiTypes.h>

// Window messages.
inline constexpr UINT WM_PD_TAB_RENAME = 1926;         // to a tab manager: rename the active tab
inline constexpr UINT WM_PD_TAB_RENAME_DONE = 1945;    // rename edit: accepted
inline constexpr UINT WM_PD_TAB_RENAME_CANCEL = 1946;  // rename edit: cancelled
inline constexpr UINT WM_PD_TAB_SWITCH = 1925;         // the kit's tab-switch notification
inline constexpr UINT WM_PD_TAB_EDIT_CHANGED = 0x8019; // rename edit's text changed
inline constexpr UINT WM_PD_VIEW_REFIT = 0x8013;       // posted to the view after a tab switch
inline constexpr UINT WM_PD_VIEW_FIT_COLUMNS = 0x803A; // sent to a view before it is shown
inline constexpr UINT WM_PD_DELETE_TABLE = 0x8017;     // to a tab manager: delete a table
inline constexpr UINT WM_PD_EDITOR_ACTIVATE = 0x8040;  // to the main frame: bring up a frame
inline constexpr UINT WM_PD_EDITOR_NOTIFY = 0x8043;    // to the main frame: category hint
inline constexpr UINT WM_PD_RULER_RECALC = 32778;
inline constexpr UINT WM_INITIALUPDATE = 868;

// Commands.
inline constexpr UINT ID_PD_FILE_PRINT_PREVIEW = 33266;
inline constexpr UINT ID_PD_RENAME = 33275;
inline constexpr UINT ID_PD_NEXT_TAB = 33328;
inline constexpr UINT ID_PD_PREV_TAB = 33329;
inline constexpr UINT ID_PD_SELECT_ALL = 57642;
inline constexpr UINT ID_PD_DELETE_SELECTION = 33269;
inline constexpr UINT ID_PD_REFRESH = 171;
inline constexpr UINT ID_PD_FIND = 57636;
inline constexpr UINT ID_PD_REPLACE = 57641;
inline constexpr UINT ID_PD_COPY_VALUES = 33381;
inline constexpr UINT ID_PD_COPY_STYLES = 33382;
inline constexpr UINT ID_PD_EDIT_UNDO = 57643;
inline constexpr UINT ID_PD_EDIT_CUT = 57635;
inline constexpr UINT ID_PD_EDIT_COPY = 57634;
inline constexpr UINT ID_PD_EDIT_PASTE = 57637;
inline constexpr UINT ID_PD_EDIT_DELETE = 33186;

// Show commands of ShowChildWindow.
inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOWMINIMIZED = 2;
inline constexpr int SW_SHOWMAXIMIZED = 3;
inline constexpr int SW_SHOW = 5;
inline constexpr int SW_MINIMIZE = 6;
inline constexpr int SW_RESTORE = 9;

// Document hints.
inline constexpr LPARAM PD_HINT_REFRESH = 0;
inline constexpr LPARAM PD_HINT_REFIT = 5;
inline constexpr LPARAM PD_HINT_FONTS = 17;
inline constexpr LPARAM PD_HINT_ROWCOUNT = 18;
inline constexpr LPARAM PD_HINT_RELOAD = 19;
// Status stopped because the controller does not answer: the values shown are not current.
inline constexpr LPARAM PD_HINT_STATUS_LOST = 41;

// Editor text ids.
inline constexpr UINT IDS_PD_EDITOR_GENERAL = 4694;
inline constexpr UINT IDS_PD_SYMBOL_OPS = 10987;
inline constexpr UINT IDS_PD_INSERT_TABLE_FAILED = 4709;
inline constexpr UINT IDS_PD_PROGRAM_STATUS_FAILED = 10929;
inline constexpr UINT IDS_PD_CHART_STATUS_FAILED = 11061;

// The text of an id (a placeholder when the id has no text).
#include <afx/CString.h>
CString PdEditorText(UINT nId);
