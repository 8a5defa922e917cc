// NetcompileTypes: the status codes and instruction ids that the program compilers write
// and read.
#pragma once

#include <Ifaceset/object/StatusCode.h>
#include <Signserver/SigZelTypes.h>

#include <win/WinTypes.h>

// User errors in a network: logged with their place and counted, never returned.
inline constexpr STATUSCODE SC_NC_NOT_SUPPORTED = ZelResult(0xA000000B);
inline constexpr STATUSCODE SC_NC_OVERLOAD_TYPE = ZelResult(0xA000000F);
inline constexpr STATUSCODE SC_NC_OPERAND_INVALID = ZelResult(0xA0000020);
inline constexpr STATUSCODE SC_NC_UNFINISHED_ELEMENT = ZelResult(0xA0000026);
inline constexpr STATUSCODE SC_NC_CALL_UNDEFINED = ZelResult(0xA0000027);
inline constexpr STATUSCODE SC_NC_OPEN_CIRCUIT = ZelResult(0xA000002C);
inline constexpr STATUSCODE SC_NC_SHORT_CIRCUIT = ZelResult(0xA000002D);
inline constexpr STATUSCODE SC_NC_NOT_CONNECTED = ZelResult(0xA000002E);
inline constexpr STATUSCODE SC_NC_BAD_STRUCTURE = ZelResult(0xA000002F);
inline constexpr STATUSCODE SC_NC_CANNOT_START_LEVEL = ZelResult(0xA0000030);
inline constexpr STATUSCODE SC_NC_LPP_WITHOUT_LPS = ZelResult(0xA0000032);
inline constexpr STATUSCODE SC_NC_NOT_IN_SERIES = ZelResult(0xA0000033);
inline constexpr STATUSCODE SC_NC_OUTPUT_AT_RAIL = ZelResult(0xA0000034);
inline constexpr STATUSCODE SC_NC_CONTROL_AT_RAIL = ZelResult(0xA0000035);
inline constexpr STATUSCODE SC_NC_NO_RUNG_END = ZelResult(0xA0000036);
inline constexpr STATUSCODE SC_NC_COUNTER_WITH_LPS = ZelResult(0xA000003A);
inline constexpr STATUSCODE SC_NC_COUNTER_MARKERS = ZelResult(0xA000003B);
// The scratch bits of intermediate results ran out of the compilers' reserved bytes.
inline constexpr STATUSCODE SC_NC_SCRATCH_EXHAUSTED = ZelResult(0xA000003C);
inline constexpr STATUSCODE SC_NC_OPERAND_COUNT = ZelResult(0xA0000043);
inline constexpr STATUSCODE SC_NC_NO_MEMORY = ZelResult(0xA0000048);
inline constexpr STATUSCODE SC_NC_CALL_MISMATCH = ZelResult(0xA0000274);
inline constexpr STATUSCODE SC_NC_SYMBOL_NOT_ADDRESS = ZelResult(0xA00007D7);
inline constexpr STATUSCODE SC_NC_LOCAL_NOT_ADDRESS = ZelResult(0xA00007D8);
inline constexpr STATUSCODE SC_NC_NO_POU_SYMBOL = ZelResult(0xA00007D2);
// An operand that the signature takes but the project's controller type does not have: an
// address past the end of its memory area, a timer that is not one of the timer instruction's
// kind (or past the last timer), a high-speed counter or counter mode it does not offer.
inline constexpr STATUSCODE SC_NC_ADDRESS_RANGE = ZelResult(0xA0000AE0);
inline constexpr STATUSCODE SC_NC_TIMER_KIND = ZelResult(0xA0000AE1);
inline constexpr STATUSCODE SC_NC_HSC_RANGE = ZelResult(0xA0000AE2);
// A bit address whose bit number is not 0 to 7.
inline constexpr STATUSCODE SC_NC_BIT_NUMBER = ZelResult(0xA0000AE3);
// A statement-list line that did not parse: the line keeps only that it failed (its stored
// status has 16 bits), so its report is the statement-list syntax error.
inline constexpr STATUSCODE SC_NC_STL_SYNTAX = ZelResult(0xA0000A8C);
// Internal: a picture or list that no compiler could have made.
inline constexpr STATUSCODE SC_NC_INTERNAL = ZelResult(0xE0000AF0);

// Logic-stack instructions of the controller's list.
inline constexpr WORD NC_ID_LD = 510;
inline constexpr WORD NC_ID_A = 511;
inline constexpr WORD NC_ID_O = 512;
inline constexpr WORD NC_ID_LDN = 513;
inline constexpr WORD NC_ID_AN = 514;
inline constexpr WORD NC_ID_ON = 515;
inline constexpr WORD NC_ID_NOT = 522;
inline constexpr WORD NC_ID_ALD = 527;
inline constexpr WORD NC_ID_OLD = 528;
inline constexpr WORD NC_ID_LPS = 529;
inline constexpr WORD NC_ID_LRD = 530;
inline constexpr WORD NC_ID_LPP = 531;
inline constexpr WORD NC_ID_ASSIGN = 532;
inline constexpr WORD NC_ID_ASSIGN_IMMEDIATE = 533;

// Program-structure instructions: labels and ends of the units, and the call.
inline constexpr WORD NC_ID_SBR_LABEL = 802;
inline constexpr WORD NC_ID_INT_LABEL = 750;
inline constexpr WORD NC_ID_END_MAIN = 806;
inline constexpr WORD NC_ID_END_SBR = 804;
inline constexpr WORD NC_ID_END_INT = 751;
inline constexpr WORD NC_ID_CALL = SIGZEL_ID_CALL;
// The sub-id of the call instruction itself (the template of every subroutine signature).
inline constexpr int NC_CALL_TEMPLATE_SUBID = -1;

// LAD cell instructions.
inline constexpr WORD NC_ID_WIRE = SIGZEL_ID_WIRE;
inline constexpr WORD NC_ID_CONTACT = 20;
inline constexpr WORD NC_ID_COIL = 27;
inline constexpr WORD NC_ID_SR = 140;
inline constexpr WORD NC_ID_RS = 141;
