// The text constants of operand and program text: punctuation, radix prefixes, comment
// marks, the names of data types, instance types, program-unit kinds and variable classes.
#pragma once

// One definition for every library that includes this header; only the texts matter.
inline constexpr char g_szHexPrefix[] = "16#";
inline constexpr char g_szBinPrefix[] = "2#";
inline constexpr char g_szTab[] = "\t";
inline constexpr char g_szPoint[] = ".";
inline constexpr char g_szSemicolon[] = ";";
inline constexpr char g_szColon[] = ":";
inline constexpr char g_szPercent[] = "%";
inline constexpr char g_szErrorExtension[] = ".ERR";
inline constexpr char g_szAsciiQuote[] = "'";
inline constexpr char g_szStringQuote[] = "\"";
inline constexpr char g_szComma[] = ",";
inline constexpr char g_szEscape[] = "$";
inline constexpr char g_szLineFeed[] = "\n";
inline constexpr char g_szBlank[] = " ";
inline constexpr char g_szComment[] = "//";
inline constexpr char g_szCommentBlank[] = "// ";
inline constexpr char g_szCrLf[] = "\r\n";
inline constexpr char g_szLocalMark[] = "#";

inline constexpr char g_szAnyBit[] = "ANY_BIT";
inline constexpr char g_szBool[] = "BOOL";
inline constexpr char g_szByte[] = "BYTE";
inline constexpr char g_szWord[] = "WORD";
inline constexpr char g_szDWord[] = "DWORD";
inline constexpr char g_szAnyInt[] = "ANY_INT";
inline constexpr char g_szInt[] = "INT";
inline constexpr char g_szDInt[] = "DINT";
inline constexpr char g_szUSInt[] = "USINT";
inline constexpr char g_szUInt[] = "UINT";
inline constexpr char g_szUDInt[] = "UDINT";
inline constexpr char g_szAnyReal[] = "ANY_REAL";
inline constexpr char g_szReal[] = "REAL";
inline constexpr char g_szAnyTime[] = "ANY_TIME";
inline constexpr char g_szTime[] = "TIME";
inline constexpr char g_szChar[] = "CHAR";
inline constexpr char g_szAnyString[] = "ANY_STRING";
inline constexpr char g_szString[] = "STRING";
inline constexpr char g_szNetrStruct[] = "NETR_STRUCT";
inline constexpr char g_szPidStruct[] = "PID_STRUCT";
inline constexpr char g_szTon[] = "TON";
inline constexpr char g_szTof[] = "TOF";
inline constexpr char g_szTp[] = "TP";
inline constexpr char g_szCtu[] = "CTU";
inline constexpr char g_szCtd[] = "CTD";
inline constexpr char g_szCtud[] = "CTUD";
inline constexpr char g_szRs[] = "RS";
inline constexpr char g_szSr[] = "SR";
inline constexpr char g_szBool2[] = "BOOL";
inline constexpr char g_szOb[] = "OB";
inline constexpr char g_szSbr[] = "SBR";
inline constexpr char g_szInt2[] = "INT";
inline constexpr char g_szVarIn[] = "IN";
inline constexpr char g_szVarOut[] = "OUT";
inline constexpr char g_szVarInOut[] = "IN_OUT";
inline constexpr char g_szVarTemp[] = "TEMP";
inline constexpr char g_szVarExternal[] = "VAR_EXTERNAL";
inline constexpr char g_szOn[] = "ON";
inline constexpr char g_szOff[] = "OFF";

// Placeholder of the page number in printed headers and footers.
inline constexpr char g_szPagePlaceholder[] = "%[PAGE]";
