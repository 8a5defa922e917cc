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

// Folder of the instruction tree that an instruction is listed in. The values are fixed
// numbers of their own, not single bits (program control and timer are not powers of two);
// NOT_VISIBLE keeps an instruction out of the tree.
enum eSIGZel_INSTR_CATEGORY : int
{
    eSIGZel_INSTR_CATEGORY_UNDEFINED = 0,
    eSIGZel_INSTR_CATEGORY_BIT_LOGIC = 1,
    eSIGZel_INSTR_CATEGORY_CLOCK = 2,
    eSIGZel_INSTR_CATEGORY_COMMUNICATIONS = 4,
    eSIGZel_INSTR_CATEGORY_COMPARE = 8,
    eSIGZel_INSTR_CATEGORY_CONVERT = 16,
    eSIGZel_INSTR_CATEGORY_COUNTER = 32,
    eSIGZel_INSTR_CATEGORY_REAL_MATH = 64,
    eSIGZel_INSTR_CATEGORY_INTEGER_MATH = 128,
    eSIGZel_INSTR_CATEGORY_INTERRUPT = 256,
    eSIGZel_INSTR_CATEGORY_LOGICAL_OPS = 512,
    eSIGZel_INSTR_CATEGORY_MATH = 1024,
    eSIGZel_INSTR_CATEGORY_MOVE = 2048,
    eSIGZel_INSTR_CATEGORY_NUMERIC = 4096,
    eSIGZel_INSTR_CATEGORY_PROGRAM_CONTROL = 8320,
    eSIGZel_INSTR_CATEGORY_SHIFT_ROTATE = 16384,
    eSIGZel_INSTR_CATEGORY_STRING = 32768,
    eSIGZel_INSTR_CATEGORY_TABLE = 65536,
    eSIGZel_INSTR_CATEGORY_TIMER = 131088,
    eSIGZel_INSTR_CATEGORY_MEMORY_CARTRIDGE = 262144,
    eSIGZel_INSTR_CATEGORY_SUBROUTINE = 524288,
    eSIGZel_INSTR_CATEGORY_NOT_VISIBLE = 1048576,
};

// Which operands program status shows for an instruction.
enum eSIGZel_EXEC_STAT_SCHEMES : int
{
    eSIGZel_EXEC_NO_OPERANDS = 0,
    eSIGZel_EXEC_ALL_OPERANDS = 1,
    eSIGZel_EXEC_NO_FIRST_OPERAND = 4,
    eSIGZel_EXEC_IGNORES_LOGIC_STACK = 8,
};

// How the macro expansion turns an editor instruction into native ones. Values 1 to 6 also tell
// program status which inputs share the output's memory (data/README-signatures.md lists the
// format of every instruction family).
enum eSIGZel_EXP_FORMAT : int
{
    eSIGZel_EXP_FORMAT_ONE_TO_ONE = 0,
    // Either input may be the output (commutative arithmetic and logic, subtractions).
    eSIGZel_EXP_FORMAT_ML_IN1IN2OUT_TYPE1 = 1,
    // Only the first input may be the output; the second input is a format, index or count.
    eSIGZel_EXP_FORMAT_ML_IN1IN2OUT_TYPE2 = 2,
    eSIGZel_EXP_FORMAT_ML_IN1IN2OUT_TYPE3 = 3,
    // 16-bit inputs and a 32-bit output whose low word (byte offset + 2) is an input.
    eSIGZel_EXP_FORMAT_ML_IN1IN2OUT_TYPE4 = 4,
    // One input done in place in the output.
    eSIGZel_EXP_FORMAT_ML_INOUT = 5,
    // Input done in place in the output, shifted or rotated by a count N.
    eSIGZel_EXP_FORMAT_ML_INNOUT = 6,
    eSIGZel_EXP_FORMAT_SET_RESET_COIL = 7,
    eSIGZel_EXP_FORMAT_BISTABLE = 8,
    eSIGZel_EXP_FORMAT_IEC_TIMER = 9,
    eSIGZel_EXP_FORMAT_IEC_COUNTER = 10,
    eSIGZel_EXP_FORMAT_STRING_TWO = 11,
    eSIGZel_EXP_FORMAT_STRING_THREE = 12,
    eSIGZel_EXP_FORMAT_STRING_FOUR = 13,
    eSIGZel_EXP_FORMAT_SELECTOR = 14,
    eSIGZel_EXP_FORMAT_CALL = 15,
    eSIGZel_EXP_FORMAT_COUNT = 16,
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
