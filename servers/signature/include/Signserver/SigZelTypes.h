// Codes that the instruction signature server and its clients share.
#pragma once

// Instruction kind of a signature.
enum eSIGZel_INST_TYPE : int
{
    eSIGZel_INST_TYPE_CONTACT = 0,
    eSIGZel_INST_TYPE_COIL = 1,
    eSIGZel_INST_TYPE_FUNCTION = 2,
    eSIGZel_INST_TYPE_FUNCTION_BLOCK_TYPE = 3,
};

// Direction of a parameter.
enum eSIGZel_VAR_TYPE : int
{
    eSIGZel_VAR_INPUT = 0,
    eSIGZel_VAR_IN_OUT = 1,
    eSIGZel_VAR_OUTPUT = 2,
    eSIGZel_VAR_VARIABLE = 3,
    eSIGZel_VAR_EXTERNAL = 4,
};

// Default literal (display) type of a parameter.
enum eSIGZel_LITERAL_TYPE : int
{
    eSIGZel_LITERAL_BOOL = 0,
    eSIGZel_LITERAL_UNSIGNED = 1,
    eSIGZel_LITERAL_SIGNED = 2,
    eSIGZel_LITERAL_TIME = 3,
    eSIGZel_LITERAL_HEX = 4,
    eSIGZel_LITERAL_BINARY = 5,
    eSIGZel_LITERAL_ASCII = 6,
    eSIGZel_LITERAL_REAL = 7,
    eSIGZel_LITERAL_STRING = 8,
    eSIGZel_LITERAL_NO_FORMAT = 9,
    eSIGZel_LITERAL_COUNT = 10,
};

enum eSIGZel_STATUS_FORMAT : int
{
    eSIGZel_STATUS_SIGNED = 0,
    eSIGZel_STATUS_UNSIGNED = 1,
    eSIGZel_STATUS_HEX = 2,
    eSIGZel_STATUS_BINARY = 3,
    eSIGZel_STATUS_FLOATING = 4,
    eSIGZel_STATUS_ASCII = 5,
    eSIGZel_STATUS_STRING = 6,
    eSIGZel_STATUS_TIME = 7,
    eSIGZel_STATUS_BIT = 8,
};

// Compile format of an opcode in the controller's byte code (A to J).
enum eSIGZel_COMPILE_FORMAT : int
{
    eSIGZel_COMPILE_FORMAT_NONE = -1,
    eSIGZel_COMPILE_FORMAT_A = 0,
    eSIGZel_COMPILE_FORMAT_B = 1,
    eSIGZel_COMPILE_FORMAT_C = 2,
    eSIGZel_COMPILE_FORMAT_D = 3,
    eSIGZel_COMPILE_FORMAT_E = 4,
    eSIGZel_COMPILE_FORMAT_F = 5,
    eSIGZel_COMPILE_FORMAT_G = 6,
    eSIGZel_COMPILE_FORMAT_H = 7,
    eSIGZel_COMPILE_FORMAT_I = 8,
    eSIGZel_COMPILE_FORMAT_J = 9,
};

enum eSIGZel_MNEMONICS : int
{
    eSIGZel_MNEMONICS_TESSALY = 0,
    eSIGZel_MNEMONICS_INTERNATIONAL = 1,
};

enum eSIGZel_STL_CONVERSIONS : int
{
    eSIGZel_STL_CONVERSION_NONE = 0,
    eSIGZel_STL_CONVERSION_AND = 1,
    eSIGZel_STL_CONVERSION_OR = 2,
};

// Instruction sets a signature belongs to (bit mask).
enum eSIGZel_INSTRUCTION_SETS : int
{
    eSIGZel_SET_TESSALY = 1,
    eSIGZel_SET_IEC = 2,
    eSIGZel_SET_IEC_NONSTANDARD = 4,
};

// Editors that offer a signature (bit mask).
enum eSIGZel_EDITORS : int
{
    eSIGZel_EDITOR_LAD = 1,
    eSIGZel_EDITOR_FBD = 2,
    eSIGZel_EDITOR_STL = 4,
};

// Folder of the instruction tree (one bit each); NOT_VISIBLE hides it.
enum eSIGZel_INSTR_CATEGORY : int
{
    eSIGZel_CAT_BIT_LOGIC = 0x1,
    eSIGZel_CAT_CLOCK = 0x2,
    eSIGZel_CAT_COMMUNICATION = 0x4,
    eSIGZel_CAT_COMPARE = 0x8,
    eSIGZel_CAT_CONVERT = 0x10,
    eSIGZel_CAT_COUNTER = 0x20,
    eSIGZel_CAT_FLOATING_MATH = 0x40,
    eSIGZel_CAT_INTEGER_MATH = 0x80,
    eSIGZel_CAT_INTERRUPT = 0x100,
    eSIGZel_CAT_LOGICAL = 0x200,
    eSIGZel_CAT_MOVE = 0x400,
    eSIGZel_CAT_PROGRAM_CONTROL = 0x800,
    eSIGZel_CAT_SHIFT_ROTATE = 0x1000,
    eSIGZel_CAT_STRING = 0x2000,
    eSIGZel_CAT_TABLE = 0x4000,
    eSIGZel_CAT_TIMER = 0x8000,
    eSIGZel_CAT_CALL = 0x10000,
    eSIGZel_CAT_LIBRARY = 0x20000,
    eSIGZel_CAT_NOT_VISIBLE = 0x100000,
};

// Which operands program status shows for an instruction.
enum eSIGZel_EXEC_STAT_SCHEMES : int
{
    eSIGZel_EXEC_NO_OPERANDS = 0,
    eSIGZel_EXEC_ALL_OPERANDS = 1,
    eSIGZel_EXEC_NO_FIRST_OPERAND = 4,
    eSIGZel_EXEC_IGNORES_LOGIC_STACK = 8,
};

// How the macro expansion turns an editor instruction into native ones.
enum eSIGZel_EXP_FORMAT : int
{
    eSIGZel_EXP_ONE_TO_ONE = 0,
    eSIGZel_EXP_SET_RESET_COIL = 1,
    eSIGZel_EXP_BISTABLE = 2,
    eSIGZel_EXP_FAMILY_A = 3,
    eSIGZel_EXP_FAMILY_B = 4,
    eSIGZel_EXP_FAMILY_C = 5,
    eSIGZel_EXP_FAMILY_D = 6,
    eSIGZel_EXP_FAMILY_E = 7,
    eSIGZel_EXP_FAMILY_F = 8,
    eSIGZel_EXP_REAL_SUBTRACT = 9,
    eSIGZel_EXP_IEC_TIMER = 10,
    eSIGZel_EXP_IEC_COUNTER = 11,
    eSIGZel_EXP_STRING_TWO = 12,
    eSIGZel_EXP_STRING_THREE = 13,
    eSIGZel_EXP_STRING_FOUR = 14,
    eSIGZel_EXP_SELECTOR = 15,
    eSIGZel_EXP_CALL = 16,
    eSIGZel_EXP_COUNT = 17,
};

// Fixed instruction ids.
constexpr int SIGZEL_ID_WIRE = 1;
constexpr int SIGZEL_ID_EMPTY_BOX = 4;
constexpr int SIGZEL_ID_CALL = 1001;
constexpr int SIGZEL_ID_PARAMETER_CALL = 810;
constexpr int SIGZEL_OPCODE_CALL = 0xD5;
constexpr int SIGZEL_OPCODE_PARAMETER_CALL = 0xFE23;

// Mask bits of signature parameters (the model's MEMORY_AREA_MASK and DATA_TYPE_MASK values).
constexpr unsigned SIGZEL_DATA_POWER_FLOW = 0x80000000u;
constexpr unsigned SIGZEL_DATA_STRING = 0x100000u;
constexpr unsigned SIGZEL_AREA_INT = 0x40000u;
