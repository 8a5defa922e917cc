// PdIecNames: the text constants of operand and literal notation, IEC data types, function
// blocks, unit kinds and variable kinds. Each including source gets its own set (internal
// linkage), built at load in the order below and destroyed in reverse order.
#pragma once

#include <afx/CString.h>

// These are dynamically initialised objects, so a function called from another source's static
// initialiser can run before this source's set is built.
static const CString g_strHexPrefix("16#");
static const CString g_strBinPrefix("2#");
static const CString g_strTab("\t");
static const CString g_strDot(".");
static const CString g_strSemicolon(";");
static const CString g_strColon(":");
static const CString g_strPercent("%");
// Carries its own dot, so it is appended directly, without g_strDot.
static const CString g_strErrSuffix(".ERR");
static const CString g_strQuote("'");
static const CString g_strDoubleQuote("\"");
static const CString g_strComma(",");
static const CString g_strDollar("$");
static const CString g_strNewLine("\n");
static const CString g_strBlank(" ");
// A prefix of g_strCommentBlank: a starts-with test for this one matches both, so telling them
// apart means testing the longer one first.
static const CString g_strComment("//");
static const CString g_strCommentBlank("// ");
// Text with these breaks that is split at g_strNewLine keeps a trailing \r on each line.
static const CString g_strLineBreak("\r\n");
static const CString g_strHash("#");
static const CString g_strAnyBit("ANY_BIT");
static const CString g_strBool("BOOL");
static const CString g_strByte("BYTE");
static const CString g_strWord("WORD");
static const CString g_strDword("DWORD");
static const CString g_strAnyInt("ANY_INT");
// Also the tail of DINT, USINT, UINT, UDINT and ANY_INT, so a type name has to be compared whole,
// not searched for.
static const CString g_strInt("INT");
static const CString g_strDint("DINT");
static const CString g_strUsint("USINT");
static const CString g_strUint("UINT");
static const CString g_strUdint("UDINT");
static const CString g_strAnyReal("ANY_REAL");
static const CString g_strReal("REAL");
static const CString g_strAnyTime("ANY_TIME");
static const CString g_strTime("TIME");
static const CString g_strChar("CHAR");
static const CString g_strAnyString("ANY_STRING");
static const CString g_strString("STRING");
static const CString g_strNetrStruct("NETR_STRUCT");
static const CString g_strPidStruct("PID_STRUCT");
static const CString g_strTon("TON");
static const CString g_strTof("TOF");
static const CString g_strTp("TP");
// Also the start of CTUD.
static const CString g_strCtu("CTU");
static const CString g_strCtd("CTD");
static const CString g_strCtud("CTUD");
static const CString g_strRs("RS");
static const CString g_strSr("SR");
static const CString g_strBoolType("BOOL");
static const CString g_strOb("OB");
static const CString g_strSbr("SBR");
// Same text as g_strInt: the string alone cannot tell the unit kind from the data type, only the
// context can.
static const CString g_strIntRoutine("INT");
// Also the start of IN_OUT, so a prefix test would take an IN_OUT for an IN.
static const CString g_strIn("IN");
static const CString g_strOut("OUT");
static const CString g_strInOut("IN_OUT");
static const CString g_strTemp("TEMP");
static const CString g_strVarExternal("VAR_EXTERNAL");
static const CString g_strOn("ON");
static const CString g_strOff("OFF");
