// PEMessages: the window messages between the program editor's part controls and their view,
// the commands of the LAD/FBD editors and the keys they read.
#pragma once

#include <ProgramEditor/parts/PEBase.h>
#include <win/WinTypes.h>

// The messages to the host view are the part-control interface's (PEBase.h); these two are
// the LAD/FBD controls' own.
inline constexpr UINT WM_PE_EDIT_PARAMETER = 32795;
inline constexpr UINT WM_PE_REFRESH_EDITORS = 0xA006;

// Commands of the LAD/FBD editors.
inline constexpr UINT ID_PE_INSERT_ROW = 33196;
inline constexpr UINT ID_PE_INSERT_COLUMN = 33197;
inline constexpr UINT ID_PE_VERTICAL_UP = 33199;
inline constexpr UINT ID_PE_DELETE_ROW = 33201;
inline constexpr UINT ID_PE_DELETE_COLUMN = 33202;
inline constexpr UINT ID_PE_DELETE_VERTICAL = 33204;
inline constexpr UINT ID_PE_INSERT_VERTICAL = 33207;
inline constexpr UINT ID_PE_LINE_LEFT = 33214;
inline constexpr UINT ID_PE_LINE_RIGHT = 33215;
inline constexpr UINT ID_PE_CONTACT = 33216;
inline constexpr UINT ID_PE_COIL = 33217;
inline constexpr UINT ID_PE_BOX = 33218;
inline constexpr UINT ID_PE_FBD_AND = 33286;
inline constexpr UINT ID_PE_FBD_OR = 33287;
inline constexpr UINT ID_PE_TOGGLE_NEGATE = 33288;
inline constexpr UINT ID_PE_TOGGLE_IMMEDIATE = 33289;
inline constexpr UINT ID_PE_ADD_INPUT = 33291;
inline constexpr UINT ID_PE_REMOVE_INPUT = 33292;
inline constexpr UINT ID_PE_WRITE = 40140;
inline constexpr UINT ID_PE_FORCE = 33166;
inline constexpr UINT ID_PE_UNFORCE = 33167;
inline constexpr UINT ID_PE_DEFINE_SYMBOL = 33224;
inline constexpr UINT ID_PE_EDIT_SYMBOL = 40160;
inline constexpr UINT ID_PE_SELECT_SYMBOL = 40161;
inline constexpr UINT ID_PE_DEBUG_PROPERTIES_1 = 40162;
inline constexpr UINT ID_PE_DEBUG_PROPERTIES_3 = 40164;
inline constexpr UINT ID_PE_OPTIONS = 33117;
inline constexpr UINT ID_PE_CREATE_STATUS_CHART = 33361;
inline constexpr UINT ID_PE_NET_UNDO = 57643;
inline constexpr UINT ID_PE_NET_CUT = 57635;
inline constexpr UINT ID_PE_NET_COPY = 57634;
inline constexpr UINT ID_PE_NET_PASTE = 57637;
inline constexpr UINT ID_PE_NET_SELECT_ALL = 57642;

// Keys as the key handlers receive them.
inline constexpr UINT PE_VK_F2 = 0x71;
inline constexpr UINT PE_VK_F4 = 0x73;
inline constexpr UINT PE_VK_F5 = 0x74;
inline constexpr UINT PE_VK_F6 = 0x75;
inline constexpr UINT PE_VK_F9 = 0x78;
inline constexpr UINT PE_VK_F11 = 0x7A;
inline constexpr UINT PE_VK_F12 = 0x7B;
inline constexpr UINT PE_VK_ADD = 107;
inline constexpr UINT PE_VK_SUBTRACT = 109;
inline constexpr UINT PE_VK_OEM_PLUS = 187;
inline constexpr UINT PE_VK_OEM_MINUS = 189;
inline constexpr UINT PE_VK_SLASH = 191;
