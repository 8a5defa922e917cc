// Tests of the shipped signature file against what the other subsystems hard-code.
#include "SigFileReader.h"
#include "SigTable.h"

#include "Signserver/SigZelTypes.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{

using sigzel::SigInstruction;
using sigzel::SigTable;

// The function-local static loads the file on the first call and hands the same table to later
// callers. Several tests compare entry addresses, such as ByOpcode(op) against &sig, and that
// holds only while both sides come from this one object. If Load throws, the static stays unset
// and the next call tries again.
const SigTable& Shipped()
{
    static const SigTable table = SigTable::Load(SigTable::DefaultPath());
    return table;
}

// A missing id becomes an exception carrying its number, so a wrong id shows as a named test
// failure instead of a null dereference. Tests that expect an id to be absent call ById directly.
// The returned reference points into the shared table, so it may be kept across further look-ups.
const SigInstruction& Sig(int id)
{
    const SigInstruction* sig = Shipped().ById(id);
    if (sig == nullptr)
        throw std::runtime_error("no signature " + std::to_string(id));
    return *sig;
}

constexpr unsigned kPF = SIGZEL_DATA_POWER_FLOW;

TEST(SigTableTest, ShippedFileLiesBesideTheServerAndLoads)
{
    const std::string path = SigTable::DefaultPath();
    EXPECT_TRUE(std::filesystem::exists(path)) << path;
    // The two strings are joined as they are, so the folder has to bring its own trailing
    // separator.
    EXPECT_EQ(path, SigTable::ServerFolder() + "zelkor.sig");
    // A lower bound instead of the exact count lets signatures be added without touching this
    // test, while a file cut short or read only in part still fails.
    EXPECT_GT(Shipped().Count(), 500);
}

TEST(SigTableTest, IdsWithoutSignature)
{
    for (int id : {0, 1, 2, 3, 4})
        EXPECT_EQ(Shipped().ById(id), nullptr) << id;
}

// One row stands for a closed id range whose members share a shape, so {20, 23, 0, 1} checks 20,
// 21, 22 and 23. Ids that fall between rows, such as 31, are not checked here.
struct Shape
{
    int first, last; // id range
    int type;        // eSIGZel_INST_TYPE
    int params;      // -1: not checked
};

TEST(SigTableTest, HardCodedIdsHaveTheirShape)
{
    // The third number is the raw instruction type. The named rows of the server tests give the
    // key: 20 is a contact (0), 534 a coil (1), 780 a function (2) and 500 a function block (3).
    // Changing the order of that enumeration would therefore break this table too.
    const Shape shapes[] = {
        {20, 23, 0, 1},   {24, 24, 0, 0},   {25, 26, 0, 1},    {27, 28, 1, 1},    {29, 29, 1, 2},     {30, 30, 1, 1},
        {32, 32, 1, 2},   {33, 33, 1, 1},   {35, 35, 1, 0},    {120, 121, 3, 3},  {140, 141, 3, 4},   {170, 195, 0, 2},
        {200, 207, 0, 2}, {210, 235, 2, 3}, {240, 247, 2, 3},  {250, 263, 2, -1}, {270, 292, 2, -1},  {300, 301, 3, 6},
        {302, 302, 3, 9}, {310, 311, 3, 4}, {312, 312, 3, 5},  {320, 323, 2, 5},  {330, 333, 2, 5},   {345, 354, 2, 5},
        {355, 360, 2, 4}, {375, 375, 2, 4}, {380, 382, 2, 4},  {383, 391, 2, 5},  {400, 400, 2, 4},   {401, 403, 2, 5},
        {410, 410, 2, 4}, {411, 411, 2, 5}, {415, 418, 2, 4},  {419, 421, 2, 5},  {430, 430, 2, 0},   {431, 431, 2, 1},
        {432, 433, 2, 1}, {434, 434, 2, 1}, {435, 441, 2, 0},  {455, 455, 2, 0},  {367, 367, 2, 0},   {372, 372, 2, 0},
        {445, 445, 2, 1}, {460, 463, 2, 5}, {470, 481, 2, 5},  {493, 493, 2, 5},  {494, 494, 2, 6},   {500, 502, 3, 3},
        {505, 507, 3, 5}, {510, 521, 0, 1}, {522, 522, 0, 0},  {523, 524, 0, 1},  {527, 531, 0, 0},   {532, 533, 1, 1},
        {534, 537, 1, 2}, {562, 563, 2, 2}, {570, 647, 0, 2},  {700, 702, 3, 2},  {715, 715, 2, 2},   {755, 755, 2, 2},
        {750, 750, 1, 1}, {751, 751, 1, 0}, {780, 783, 2, 2},  {784, 786, 2, 3},  {797, 797, 1, 1},   {798, 799, 2, 1},
        {800, 800, 1, 1}, {801, 801, 1, 0}, {802, 802, 1, 1},  {803, 804, 1, 0},  {806, 806, 1, 0},   {855, 857, 3, 2},
        {865, 865, 0, 0}, {870, 871, 2, 1}, {872, 873, 3, 6},  {874, 874, 3, 9},  {900, 901, 2, 4},   {902, 902, 2, 6},
        {903, 903, 2, 4}, {904, 905, 2, 5}, {915, 920, 2, -1}, {960, 963, 2, 1},  {1001, 1001, 2, 1},
    };
    for (const Shape& s : shapes)
        for (int id = s.first; id <= s.last; ++id)
        {
            const SigInstruction* sig = Shipped().ById(id);
            // The assertion has to end the test here, because the next lines dereference the
            // pointer. Rows after the first missing id are then not reached in that run.
            ASSERT_NE(sig, nullptr) << id;
            EXPECT_EQ(sig->instType, s.type) << id;
            if (s.params >= 0)
            {
                // The cast keeps the comparison between signed numbers, since a row's count is an
                // int and size() is unsigned.
                EXPECT_EQ(static_cast<int>(sig->params.size()), s.params) << id;
            }
        }
}

// The ids that the block builder, the compilers, the STL scanner and the FBD editor name
// themselves, each with the byte form or the shape they rely on.
TEST(SigTableTest, IdsOfTheLaterSubsystems)
{
    struct Row
    {
        int id;
        const char* mnemonic; // international
        int opcode;           // -1: none
        int format;           // eSIGZel_COMPILE_FORMAT, -1 none
        int params;
        // Printed with a failure, so that whoever changed the signature file learns which use of
        // the id has been broken.
        const char* why;
    };
    // A mnemonic does not identify a row: RET is both 804, the native instruction with opcode
    // 0xE0, and 372, an editor box without an opcode. Code that means one of them has to go by id.
    const Row rows[] = {
        {802, "SBR", 0xD6, eSIGZel_COMPILE_FORMAT_G, 1, "subroutine label: 0xD6 and the unit's number"},
        {750, "INT", 0xCD, eSIGZel_COMPILE_FORMAT_G, 1, "interrupt label: 0xCD and the routine's number"},
        {806, "MEND", 0xDE, eSIGZel_COMPILE_FORMAT_C, 0, "end of the main program"},
        {804, "RET", 0xE0, eSIGZel_COMPILE_FORMAT_C, 0, "end of a subroutine"},
        {751, "RETI", 0xE2, eSIGZel_COMPILE_FORMAT_C, 0, "end of an interrupt routine"},
        {1001, "CALL", 0xD5, eSIGZel_COMPILE_FORMAT_G, 1, "the call and its template signature"},
        {799, "LSCR", 0xDB, eSIGZel_COMPILE_FORMAT_B, 1, "format B above 0x90"},
        {800, "SCRT", 0xDC, eSIGZel_COMPILE_FORMAT_B, 1, "format B above 0x90"},
        {525, "EC", 0x93, eSIGZel_COMPILE_FORMAT_C, 2, "edge instruction with two edge numbers"},
        {526, "ENC", 0x94, eSIGZel_COMPILE_FORMAT_C, 2, "edge instruction with two edge numbers"},
        {372, "RET", -1, -1, 0, "FBD conditional return: its power passes through"},
        {445, "NOP", -1, -1, 1, "FBD box that stands alone in a network"},
    };
    for (const Row& r : rows)
    {
        const SigInstruction& sig = Sig(r.id);
        // Index 1 is the international name. The entry is a std::string, so this compares the
        // characters and not the pointers.
        EXPECT_EQ(sig.mnemonic[1], r.mnemonic) << r.id << " " << r.why;
        EXPECT_EQ(sig.opcode, r.opcode) << r.id << " " << r.why;
        EXPECT_EQ(sig.compileFormat, r.format) << r.id << " " << r.why;
        EXPECT_EQ(static_cast<int>(sig.params.size()), r.params) << r.id << " " << r.why;
        if (r.opcode >= 0)
        {
            // Comparing addresses proves that the opcode leads back to this very record. A second
            // signature claiming the same opcode and found first would fail here even if its other
            // values matched. Rows with -1 have no opcode to look up and are skipped.
            EXPECT_EQ(Shipped().ByOpcode(r.opcode), &sig) << r.id << " " << r.why;
        }
    }
    // The labels carry the unit's number as a constant.
    for (int id : {750, 802})
    {
        // Equality, not a bit test: the label's operand may be a constant and nothing else, so an
        // additional memory area in the file would fail.
        EXPECT_EQ(Sig(id).params[0].memoryAreas, 0x10000u) << id;
        EXPECT_EQ(Sig(id).params[0].defStatusFormat, eSIGZel_LITERAL_UNSIGNED) << id;
    }
    for (int id : {525, 526})
        EXPECT_TRUE(Sig(id).runModeEdgeBit) << id;
    // The instructions that held the label and end ids live on under ids of their own.
    EXPECT_EQ(Sig(813).mnemonic[1], "LDS");
    EXPECT_EQ(Sig(814).mnemonic[1], "LDENO");
    // The main program's prefix (0xFE 0x24, 0xFE 0x95) and the protection record (0xFE 0x1E)
    // open area 1 and a unit: no instruction may start with those bytes.
    for (int opcode : {0xFE1E, 0xFE24, 0xFE95})
        EXPECT_EQ(Shipped().ByOpcode(opcode), nullptr) << std::hex << opcode;
    // The STL scanner's "CALL" is the call, sub-id -1; the parameterised call is its byte form.
    EXPECT_EQ(Shipped().ByName("CALL", eSIGZel_MNEMONICS_INTERNATIONAL)->id, SIGZEL_ID_CALL);
    // The name is given in lower case and in the other mnemonic set, so this also shows that the
    // search ignores case and that the call has the same name in both sets.
    EXPECT_EQ(Shipped().ByName("call", eSIGZel_MNEMONICS_TESSALY)->id, SIGZEL_ID_CALL);
    // The FBD editor drops only functions and function blocks.
    for (const auto& sig : Shipped().All())
        if (sig.editors & eSIGZel_EDITOR_FBD)
        {
            // The editors value is a bit mask, so signatures shared between FBD and another editor
            // are covered too. A contact (0) or coil (1) that gains the FBD bit fails here, since
            // the editor could not drop it.
            EXPECT_TRUE(sig.instType == 2 || sig.instType == 3) << sig.id;
        }
    // Program-control boxes of FBD and their native instructions.
    for (int id : {367, 430, 431, 434, 435, 436, 437, 438, 439, 440, 441, 455, 372, 445})
    {
        const SigInstruction& box = Sig(id);
        EXPECT_TRUE(box.editors & eSIGZel_EDITOR_FBD) << id;
        // A box is its own FBD version, which lets code ask for the FBD form without first
        // checking where the id came from.
        EXPECT_EQ(box.fbdVersion, id);
        // The way to the native instruction and back must end at the same box. For 435 the STL
        // version is 801, and 801 must name 435 as its FBD version; otherwise a program shown in
        // STL and then in FBD again would get another box.
        EXPECT_EQ(Sig(box.stlVersion).fbdVersion, id) << id;
    }
}

// The number of inputs is coded in the id itself: the families run from 48 + 1 = 49 to 48 + 32 =
// 80 and from 83 + 1 = 84 to 83 + 32 = 115. An id is thus found by adding the input count to the
// base, and a gap or a shifted entry would give a box of the wrong size.
TEST(SigTableTest, AndOrBoxFamiliesCountTheirInputs)
{
    for (int n = 1; n <= 32; ++n)
        for (int base : {48, 83})
        {
            const SigInstruction& box = Sig(base + n);
            // One parameter more than there are inputs, the last being the output: 52 is 48 + 4,
            // so it has five. The assertion also guarantees that back() below is not called on an
            // empty list.
            ASSERT_EQ(static_cast<int>(box.params.size()), n + 1) << base + n;
            EXPECT_EQ(box.editors, eSIGZel_EDITOR_FBD);
            // Compared for equality, so the output may carry power flow only and no further data
            // type.
            EXPECT_EQ(box.params.back().dataTypes, kPF);
            EXPECT_EQ(box.params.back().varType, eSIGZel_VAR_OUTPUT);
        }
    // One member of each family, 48 + 1 and 83 + 2, is enough to show that the two are not the
    // same operation under two id ranges.
    EXPECT_NE(Sig(49).mnemonic[1], Sig(85).mnemonic[1]);
}

TEST(SigTableTest, StlVersionsOfEditorInstructions)
{
    struct Row
    {
        int id, stl, andVersion, orVersion;
    };
    // The three targets are the plain form and the forms that AND or OR the result into the logic
    // so far: 20 gives 510 (LD), 511 (A) or 512 (O). Where the three are equal, as for 24 with 522
    // (NOT), the place in the network makes no difference to the native instruction.
    const Row rows[] = {
        {20, 510, 511, 512},  {21, 513, 514, 515},  {22, 516, 517, 518},  {23, 519, 520, 521},  {24, 522, 522, 522},
        {25, 523, 523, 523},  {27, 532, 532, 532},  {30, 534, 534, 534},  {33, 536, 536, 536},  {129, 534, 534, 534},
        {130, 536, 536, 536}, {494, 842, 842, 842}, {356, 736, 736, 736}, {357, 737, 737, 737}, {345, 725, 725, 725},
        {346, 726, 726, 726}, {381, 761, 761, 761}, {382, 762, 762, 762}, {416, 781, 781, 781}, {417, 782, 782, 782},
        {418, 783, 783, 783}, {330, 710, 710, 710}, {331, 711, 711, 711}, {332, 712, 712, 712}, {505, 855, 855, 855},
        {506, 857, 857, 857}, {900, 915, 915, 915}, {902, 917, 917, 917}, {903, 918, 918, 918}, {904, 919, 919, 919},
        {349, 729, 729, 729}, {352, 732, 732, 732}, {419, 784, 784, 784}, {493, 840, 840, 840}, {375, 755, 755, 755},
        {435, 801, 801, 801},
    };
    for (const Row& r : rows)
    {
        const SigInstruction& sig = Sig(r.id);
        EXPECT_EQ(sig.stlVersion, r.stl) << r.id;
        EXPECT_EQ(sig.stlAndVersion, r.andVersion) << r.id;
        EXPECT_EQ(sig.stlOrVersion, r.orVersion) << r.id;
    }
    // Typed compares: 170 + k (LAD) and 210 + k (FBD) are the load-compare 570 + 3k.
    for (int k = 0; k < 26; ++k)
    {
        // Three native forms follow one another for each compare, which is why the step is 3. For
        // k = 6 the LAD contact 176 has the load form 588 (LDW==) and the OR form 590, and the FBD
        // box 216 has the AND form 589. The last, k = 25, ends at 647.
        EXPECT_EQ(Sig(170 + k).stlVersion, 570 + 3 * k);
        EXPECT_EQ(Sig(170 + k).stlOrVersion, 572 + 3 * k);
        EXPECT_EQ(Sig(210 + k).stlAndVersion, 571 + 3 * k);
        for (int m = 0; m < 3; ++m)
        {
            // The way back is many to one: 588, 589 and 590 all name contact 176 and box 216.
            // Which of the three forms was used is therefore not kept in the id of the editor
            // instruction.
            EXPECT_EQ(Sig(570 + 3 * k + m).ladVersion, 170 + k);
            EXPECT_EQ(Sig(570 + 3 * k + m).fbdVersion, 210 + k);
        }
    }
}

// Sig throws for an absent id, so the first loop proves both that the id exists and that it
// belongs to the IEC set.
TEST(SigTableTest, IecConversionTargetsExist)
{
    // Every id the IEC conversion tables of the reverse compilers produce.
    for (int id : {30,  33,  129, 130, 200, 201, 202, 203, 204, 205, 206, 207, 240, 241, 242, 243, 244, 245, 246,
                   247, 250, 251, 252, 253, 254, 255, 256, 257, 258, 259, 260, 261, 262, 263, 300, 301, 302, 320,
                   321, 322, 323, 324, 325, 400, 401, 402, 403, 410, 411, 460, 461, 462, 463, 505, 506})
        EXPECT_TRUE(Sig(id).sets & eSIGZel_SET_IEC) << id;
    // Typed ids that the overloaded instructions turn into.
    for (int id = 170; id <= 195; ++id)
        EXPECT_NE(Shipped().ById(id), nullptr);
    // Only existence is asked for here, since these are targets of a conversion and their set is
    // not part of this check.
    for (int id : {345, 346, 330, 347, 348, 331, 350, 351, 332, 353, 354, 333, 355, 356, 357, 358, 359, 360, 380, 381,
                   382, 383, 384, 385, 386, 387, 388, 389, 390, 391, 415, 416, 417, 418, 419, 420, 421, 470, 481})
        EXPECT_NE(Shipped().ById(id), nullptr) << id;
    // The flag separates the general instructions from the typed ones they are turned into: 320
    // and 200 carry it, while 345, one of the typed ids listed above, must not.
    EXPECT_TRUE(Sig(320).overloaded);
    EXPECT_TRUE(Sig(200).overloaded);
    EXPECT_FALSE(Sig(345).overloaded);
}

TEST(SigTableTest, MacroExpansionFormats)
{
    struct Row
    {
        int first, last, format;
    };
    // Ranges are cut where the format changes, not where a group of ids ends. 349 and 352 lie
    // inside 345 to 354 but have TYPE4, so that run appears as 345 to 348, 350 to 351 and 353 to
    // 354. Joining the pieces would make the test ask for TYPE1 on those two.
    const Row rows[] = {
        {30, 30, eSIGZel_EXP_FORMAT_SET_RESET_COIL},
        {33, 33, eSIGZel_EXP_FORMAT_SET_RESET_COIL},
        {129, 130, eSIGZel_EXP_FORMAT_SET_RESET_COIL},
        {140, 141, eSIGZel_EXP_FORMAT_BISTABLE},
        // Family B: one input done in place.
        {256, 257, eSIGZel_EXP_FORMAT_ML_INOUT},
        {275, 276, eSIGZel_EXP_FORMAT_ML_INOUT},
        {355, 360, eSIGZel_EXP_FORMAT_ML_INOUT},
        {380, 382, eSIGZel_EXP_FORMAT_ML_INOUT},
        // Family D: first input, a format, index or count, and a separate output.
        {258, 260, eSIGZel_EXP_FORMAT_ML_IN1IN2OUT_TYPE2},
        {279, 281, eSIGZel_EXP_FORMAT_ML_IN1IN2OUT_TYPE2},
        {284, 285, eSIGZel_EXP_FORMAT_ML_IN1IN2OUT_TYPE2},
        {287, 289, eSIGZel_EXP_FORMAT_ML_IN1IN2OUT_TYPE2},
        {419, 421, eSIGZel_EXP_FORMAT_ML_IN1IN2OUT_TYPE2},
        {493, 493, eSIGZel_EXP_FORMAT_ML_IN1IN2OUT_TYPE2},
        {300, 302, eSIGZel_EXP_FORMAT_IEC_COUNTER},
        // Families A and E and the real subtraction: either input may be the output.
        {330, 333, eSIGZel_EXP_FORMAT_ML_IN1IN2OUT_TYPE1},
        {345, 348, eSIGZel_EXP_FORMAT_ML_IN1IN2OUT_TYPE1},
        {350, 351, eSIGZel_EXP_FORMAT_ML_IN1IN2OUT_TYPE1},
        {353, 354, eSIGZel_EXP_FORMAT_ML_IN1IN2OUT_TYPE1},
        {383, 391, eSIGZel_EXP_FORMAT_ML_IN1IN2OUT_TYPE1},
        // Family F: the output's low word is an input.
        {349, 349, eSIGZel_EXP_FORMAT_ML_IN1IN2OUT_TYPE4},
        {352, 352, eSIGZel_EXP_FORMAT_ML_IN1IN2OUT_TYPE4},
        // Family C: input shifted in place by N.
        {470, 481, eSIGZel_EXP_FORMAT_ML_INNOUT},
        {494, 494, eSIGZel_EXP_FORMAT_SELECTOR},
        {505, 507, eSIGZel_EXP_FORMAT_IEC_TIMER},
        {900, 901, eSIGZel_EXP_FORMAT_STRING_TWO},
        {903, 903, eSIGZel_EXP_FORMAT_STRING_TWO},
        {904, 905, eSIGZel_EXP_FORMAT_STRING_THREE},
        {902, 902, eSIGZel_EXP_FORMAT_STRING_FOUR},
        {1001, 1001, eSIGZel_EXP_FORMAT_CALL},
    };
    for (const Row& r : rows)
        for (int id = r.first; id <= r.last; ++id)
            EXPECT_EQ(Sig(id).expFormat, r.format) << id;
}

// Box operand positions the macro recognition places operands at.
TEST(SigTableTest, BoxParameterPositions)
{
    struct Row
    {
        int id;
        int en, eno;      // -1 when absent
        const char* name; // name of the parameter at position 'at'
        int at;
    };
    // For 345, which has five parameters, EN is at 0, ENO at 3 and OUT at 4, which leaves 1 and 2
    // for the inputs. Inserting a parameter into the signature file moves the later ones, and
    // operands placed by position would then land on the wrong pin.
    const Row rows[] = {
        {345, 0, 3, "OUT", 4},  {415, 0, 2, "OUT", 3},  {470, 0, 3, "N", 2},    {356, 0, 2, "OUT", 3},
        {900, 0, 2, "OUT", 3},  {902, 0, 4, "OUT", 5},  {904, 0, 3, "OUT", 4},  {494, 0, 5, "CMD", 4},
        {503, 0, 1, "OUT", 2},  {375, 0, 3, "EVNT", 2}, {300, -1, -1, "PV", 3}, {302, -1, -1, "CV", 8},
        {505, -1, -1, "ET", 4}, {500, -1, -1, "PT", 2}, {310, -1, -1, "PV", 3}, {312, -1, -1, "PV", 4},
        {140, -1, 3, "R", 2},
    };
    for (const Row& r : rows)
    {
        const SigInstruction& sig = Sig(r.id);
        // The second argument matters for the call box, which is asked for separately below; for
        // the rows of this table it is off.
        const auto prof = sigzel::ComputeParamProfile(sig, false);
        // An en of -1 switches this check off and does not mean that a power-flow input is
        // missing: 500 has -1 in its row, yet the server tests expect its power flow at index 1.
        // An eno of -1, in contrast, is compared as the expected answer.
        if (r.en >= 0)
        {
            EXPECT_EQ(prof.powerFlowIndex, r.en) << r.id;
        }
        EXPECT_EQ(prof.enoIndex, r.eno) << r.id;
        // Guards the index used in the next line.
        ASSERT_LT(r.at, static_cast<int>(sig.params.size())) << r.id;
        EXPECT_EQ(sig.params[r.at].name, r.name) << r.id;
    }
    // The counts have to add up to the nine parameters of 302: one at the top, four power-flow
    // inputs, one value input at 5 and three outputs from 6 on. The last output is at 8, where the
    // table above expects CV.
    const auto ctud = sigzel::ComputeParamProfile(Sig(302), false);
    EXPECT_EQ(ctud.topIndex, 0);
    EXPECT_EQ(ctud.powerFlowCount, 4);
    EXPECT_EQ(ctud.inputIndex, 5);
    EXPECT_EQ(ctud.outputIndex, 6);
    EXPECT_EQ(ctud.outputCount, 3);
    const auto call = sigzel::ComputeParamProfile(Sig(1001), true);
    // With the second argument set, the call's only parameter in the file is counted as its
    // power-flow input.
    EXPECT_EQ(call.powerFlowIndex, 0);
    EXPECT_EQ(call.powerFlowCount, 1);
}

TEST(SigTableTest, CodecOpcodesAndFormats)
{
    // Format A opcodes 0 to 6 are the bit logic of the load family.
    for (int op = 0; op <= 6; ++op)
    {
        const SigInstruction* sig = Shipped().ByOpcode(op);
        ASSERT_NE(sig, nullptr) << op;
        EXPECT_EQ(sig->compileFormat, eSIGZel_COMPILE_FORMAT_A);
        ASSERT_EQ(sig->params.size(), 1u);
        EXPECT_EQ(sig->params[0].size, 1);
    }
    // The first opcode after the run must stay free, so a decoder may treat 0 to 6 as a closed
    // range.
    EXPECT_EQ(Shipped().ByOpcode(7), nullptr);
    // Ties the opcode to a definite member of the family, which the loop above does not do: opcode
    // 1 is 511, the instruction named A.
    EXPECT_EQ(Shipped().ByOpcode(1)->id, 511);
    for (int op = 0x87; op <= 0x8D; ++op)
        EXPECT_EQ(Shipped().ByOpcode(op)->compileFormat, eSIGZel_COMPILE_FORMAT_B) << op;
    // Timers and counters whose integer literal becomes a T or C address.
    EXPECT_EQ(Shipped().ByOpcode(0xA6)->id, 855);
    EXPECT_EQ(Shipped().ByOpcode(0xA7)->id, 856);
    EXPECT_EQ(Shipped().ByOpcode(0xA8)->id, 700);
    EXPECT_EQ(Shipped().ByOpcode(0xA9)->id, 702);
    // One timer and one counter have two-byte opcodes, so the order of the opcodes does not follow
    // the order of the ids: 0xA9 is 702, while 701 is 0xFE10. The mapping has to be looked up and
    // cannot be computed from the id.
    EXPECT_EQ(Shipped().ByOpcode(0xFE0F)->id, 857);
    EXPECT_EQ(Shipped().ByOpcode(0xFE10)->id, 701);
    EXPECT_EQ(Shipped().ByOpcode(0xFE0F)->compileFormat, eSIGZel_COMPILE_FORMAT_I);
    for (int id : {700, 701, 702, 855, 856, 857})
    {
        EXPECT_EQ(Sig(id).params[0].size, 4) << id;
        // Ids below 800 are the counters and need area bit 0x80; the others are the timers and
        // need 0x40. The literal operand is turned into an address by this bit, so swapping the
        // bits would make a timer number into a counter address.
        EXPECT_TRUE(Sig(id).params[0].memoryAreas & (id < 800 ? 0x80u : 0x40u)) << id;
    }
    // Subroutine calls: short form 0xD5 (G) and the parameterised form 0xFE23 (J).
    EXPECT_EQ(Shipped().ByOpcode(SIGZEL_OPCODE_CALL)->id, 1001);
    EXPECT_EQ(Shipped().ByOpcode(SIGZEL_OPCODE_CALL)->compileFormat, eSIGZel_COMPILE_FORMAT_G);
    EXPECT_EQ(Shipped().ByOpcode(SIGZEL_OPCODE_PARAMETER_CALL)->id, SIGZEL_ID_PARAMETER_CALL);
    EXPECT_EQ(Shipped().ByOpcode(SIGZEL_OPCODE_PARAMETER_CALL)->compileFormat, eSIGZel_COMPILE_FORMAT_J);
    // Edge instructions: format C with a run-mode edge bit.
    for (int id : {523, 524})
    {
        EXPECT_EQ(Sig(id).compileFormat, eSIGZel_COMPILE_FORMAT_C);
        EXPECT_TRUE(Sig(id).runModeEdgeBit);
    }
    // Unlike 523 and 524, which take one operand, this one takes two, so code for edge
    // instructions cannot assume a fixed count.
    EXPECT_EQ(Sig(525).params.size(), 2u);
    // The flag must be on the editor instructions as well as on their native forms, for example on
    // 25 as well as on its STL version 523.
    for (int id : {25, 26, 120, 121})
        EXPECT_TRUE(Sig(id).runModeEdgeBit) << id;
    // ATCH names its interrupt routine.
    EXPECT_TRUE(Sig(755).params[0].memoryAreas & SIGZEL_AREA_INT);
    // S, R and SHRB take timer and counter bits.
    for (int id : {534, 536})
        EXPECT_EQ(Sig(id).params[0].memoryAreas & 0xC0u, 0xC0u) << id;
    // Every native instruction has an opcode; no editor instruction has one.
    for (const auto& sig : Shipped().All())
        if (sig.editors == eSIGZel_EDITOR_STL)
        {
            // The equality in the condition picks signatures that belong to STL alone. The bound
            // includes 0, because 0x00 is the opcode of 510 (LD), so zero must not be used to mean
            // that there is no opcode.
            EXPECT_GE(sig.opcode, 0) << sig.id;
        }
}

TEST(SigTableTest, NamedIdsOfTheGeneratedRoutines)
{
    struct Row
    {
        int id;
        const char* mnemonic;
        int params;
    };
    const Row rows[] = {
        {510, "LD", 1},     {511, "A", 1},      {512, "O", 1},     {513, "LDN", 1},   {514, "AN", 1},
        {515, "ON", 1},     {522, "NOT", 0},    {523, "EU", 1},    {527, "ALD", 0},   {528, "OLD", 0},
        {532, "=", 1},      {534, "S", 2},      {536, "R", 2},     {562, "NETR", 2},  {563, "NETW", 2},
        {570, "LDB==", 2},  {588, "LDW==", 2},  {594, "LDW>=", 2}, {606, "LDD==", 2}, {624, "LDR==", 2},
        {672, "ITD", 2},    {673, "DTI", 2},    {674, "DTR", 2},   {675, "ROUND", 2}, {711, "-R", 2},
        {712, "*R", 2},     {713, "/R", 2},     {715, "PID", 2},   {726, "+D", 2},    {728, "-D", 2},
        {736, "INCW", 1},   {753, "ENI", 0},    {755, "ATCH", 2},  {780, "MOVB", 2},  {781, "MOVW", 2},
        {782, "MOVD", 2},   {783, "MOVR", 2},   {784, "BMB", 3},   {797, "JMP", 1},   {798, "LBL", 1},
        {799, "LSCR", 1},   {800, "SCRT", 1},   {801, "SCRE", 0},  {803, "CRET", 0},  {855, "TON", 2},
        {865, "AENO", 0},   {529, "LPS", 0},    {530, "LRD", 0},   {531, "LPP", 0},   {706, "PLSX", 2},
        {772, "RCP_RD", 3}, {773, "RCP_WR", 3}, {774, "DL_WR", 2},
    };
    for (const Row& r : rows)
    {
        const SigInstruction& sig = Sig(r.id);
        EXPECT_EQ(sig.mnemonic[eSIGZel_MNEMONICS_INTERNATIONAL], r.mnemonic) << r.id;
        EXPECT_EQ(static_cast<int>(sig.params.size()), r.params) << r.id;
        // Names repeat between native instructions and editor boxes, so this holds only because
        // ByName prefers a record with an opcode. Without that preference, a box placed earlier in
        // the file would be returned for the text the generated routines contain.
        EXPECT_EQ(Shipped().ByName(r.mnemonic, eSIGZel_MNEMONICS_INTERNATIONAL), &sig) << r.mnemonic;
    }
    // The same record answers to A in one set and to U in the other, here asked in lower case.
    EXPECT_EQ(Shipped().ByName("u", eSIGZel_MNEMONICS_TESSALY)->id, 511);
    EXPECT_EQ(Shipped().ByName("nothing", eSIGZel_MNEMONICS_INTERNATIONAL), nullptr);
}

// The operands the wizards' generated routines give these instructions.
TEST(SigTableTest, CartridgeAndPulseCommandsTakeTheGeneratedOperands)
{
    // Area bits that the checks below combine into masks; a parameter may allow several areas at
    // once.
    constexpr unsigned V = 0x10, SM = 0x200, L = 0x2000, CONST = 0x10000;
    // Recipe read and write: recipe number literal, recipe index word, the recipe's first
    // byte in V (read into it, written from it); data log write: log number, record bytes.
    for (int id : {772, 773})
    {
        const SigInstruction& sig = Sig(id);
        // Exact equality: the number has to be a literal, because a memory area added here would
        // let a program choose the recipe while it runs.
        EXPECT_EQ(sig.params[0].memoryAreas, CONST) << id;
        EXPECT_EQ(sig.params[0].size, 2) << id;
        EXPECT_EQ(sig.params[1].size, 4) << id;
        EXPECT_TRUE(sig.params[1].memoryAreas & L) << id;
        EXPECT_EQ(sig.params[2].size, 2) << id;
        EXPECT_TRUE(sig.params[2].memoryAreas & V) << id;
        // The bytes are read or written in place, so a constant has no address to offer.
        EXPECT_FALSE(sig.params[2].memoryAreas & CONST) << id;
    }
    // The two instructions differ only in the direction of this operand: 772 fills the bytes, so
    // it is marked 2, and 773 takes them, so it is marked 0.
    EXPECT_EQ(Sig(772).params[2].varType, 2);
    EXPECT_EQ(Sig(773).params[2].varType, 0);
    EXPECT_EQ(Sig(774).params[0].memoryAreas, CONST);
    EXPECT_EQ(Sig(774).params[1].size, 2);
    EXPECT_TRUE(Sig(774).params[1].memoryAreas & V);
    // Each has its box, and the box shows the same operands around EN and ENO.
    for (int id : {772, 773, 774})
    {
        // The inner look-up goes from the native instruction to its LAD box, and the next line
        // checks the way back. With EN and ENO added, the three operands of 772 become five
        // parameters.
        const SigInstruction& box = Sig(Sig(id).ladVersion);
        EXPECT_EQ(box.stlVersion, id);
        EXPECT_EQ(box.params.size(), Sig(id).params.size() + 2) << id;
    }
    // The pulse command takes an output number and a command byte, literal or from memory.
    for (int id : {706, 316})
    {
        const auto& params = Sig(id).params;
        // The command byte is the second parameter of 706 but the third of 316, so the position
        // depends on the id.
        const auto& command = params[id == 706 ? 1 : 2];
        EXPECT_EQ(command.size, 2) << id;
        // Masking before comparing demands these three areas and leaves further ones open.
        EXPECT_EQ(command.memoryAreas & (CONST | L | V), CONST | L | V) << id;
    }
    // Set and reset reach special-memory bits in every editor.
    for (int id : {534, 536, 29, 32, 124, 126})
        EXPECT_TRUE(Sig(id).params[0].memoryAreas & SM) << id;
}

TEST(SigTableTest, DataBlockLinesAndStrings)
{
    // 2 and 4 are the sizes the server tests expect for a byte constant and an INT word, so each
    // of the three data-block lines takes twice the size of the one before.
    EXPECT_EQ(Sig(960).params[0].size, 2);
    EXPECT_EQ(Sig(961).params[0].size, 4);
    EXPECT_EQ(Sig(962).params[0].size, 8);
    EXPECT_TRUE(Sig(963).params[0].dataTypes & SIGZEL_DATA_STRING);
    for (int id = 287; id <= 292; ++id)
    {
        // Without this flag, an instruction that has lost its string parameter would pass, since
        // the checks inside the loop would never run.
        bool hasString = false;
        for (const auto& par : Sig(id).params)
            if (par.dataTypes & SIGZEL_DATA_STRING)
            {
                hasString = true;
                EXPECT_TRUE(par.addrRangeQual == -8 || par.addrRangeQual == -9);
            }
        EXPECT_TRUE(hasString) << id;
    }
}

TEST(SigTableTest, EnvironmentOverridesTheFolder)
{
    const char* old = std::getenv("ZEL_SIGNATURE_DIR");
    ::setenv("ZEL_SIGNATURE_DIR", "/some/where", 1);
    // The variable is read at each call, not once at start, so the path changes at once although
    // the shipped table may already be loaded. The folder is not looked at: the path is put
    // together even for one that does not exist.
    EXPECT_EQ(SigTable::DefaultPath(), "/some/where/zelkor.sig");
    if (old != nullptr)
        ::setenv("ZEL_SIGNATURE_DIR", old, 1);
    else
        ::unsetenv("ZEL_SIGNATURE_DIR");
}

} // namespace
