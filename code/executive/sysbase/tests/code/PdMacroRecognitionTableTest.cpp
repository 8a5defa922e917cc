// Recognition of every native instruction id alone and behind its AENO, and the expansion and
// recognition of a generated program of every LAD and FBD id: a digest of all that comes back,
// pinned to what the recognition gave before its instruction forms moved into a table.
#include "FakeSigServerBase.h"
#include "SigServerLoader.h"
#include "Sysbase/code/PdAddressOperand.h"
#include "Sysbase/code/PdLiteralOperand.h"
#include "Sysbase/code/PdMacroOperand.h"
#include "Sysbase/code/PdMacroRecognition.h"

#include <Eventkeep/Eventkeep.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Its own room: the unity build puts this file beside the expansion tests.
namespace table
{
using Op = std::shared_ptr<CBaseOperand>;

Op Addr(MEMORY_AREA_MASK area, OPERAND_SIZE size, DWORD offset, ADDRESSING_MODE mode = ADDR_DIRECT)
{
    ADDRESS_STRUCT a;
    a.m_eMode = mode;
    a.m_eArea = area;
    a.m_eSize = size;
    a.m_ulOffset = offset;
    return std::make_shared<PdAddressOperand>(a);
}

Op Lit(LITERAL_TYPE type, OPERAND_SIZE size, DWORD value)
{
    LITERAL_STRUCT l;
    l.m_eType = type;
    l.m_eSize = size;
    l.m_Data.m_ulValue = value;
    return std::make_shared<PdLiteralOperand>(l);
}

// A readable trace of what came back; the digest is taken over it.
class Trace
{
public:
    void Add(long value) { m_Text += std::to_string(value) + ' '; }
    void Operand(const CBaseOperand* pOperand)
    {
        ADDRESS_STRUCT address;
        LITERAL_STRUCT literal;
        if (pOperand == nullptr)
            m_Text += "- ";
        else if (PdMacroOperand::ResolveAddress(pOperand, address))
            m_Text += "a" + std::to_string(address.m_eMode) + '.' + std::to_string(address.m_eArea) + '.' +
                      std::to_string(address.m_eSize) + '.' + std::to_string(address.m_ulOffset) + ' ';
        else if (PdMacroOperand::ResolveLiteral(pOperand, literal))
            m_Text += "l" + std::to_string(literal.m_eType) + '.' + std::to_string(literal.m_eSize) + '.' +
                      std::to_string(literal.m_Data.m_ulValue) + ' ';
        else
            m_Text += "o" + std::to_string(pOperand->GetOperandType()) + ' ';
    }
    void Instruction(const PdInstruction& instruction)
    {
        Add(instruction.GetID());
        Add(instruction.GetValid());
        Add(instruction.GetNumOperands());
        for (int i = 0; i < instruction.GetNumOperands(); ++i)
        {
            const CBaseOperand* pOperand = nullptr;
            instruction.GetOperandAt(static_cast<WORD>(i), pOperand);
            Operand(pOperand);
        }
    }
    void Line() { m_Text += '\n'; }
    std::uint64_t Digest() const
    {
        std::uint64_t hash = 1469598103934665603ULL;
        for (const char c : m_Text)
            hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
        return hash;
    }
    const std::string& Text() const { return m_Text; }

private:
    std::string m_Text;
};

std::vector<std::vector<Op>> OperandSets()
{
    return {
        {Addr(AREA_V, OPSIZE_WORD, 0), Addr(AREA_V, OPSIZE_WORD, 2), Addr(AREA_V, OPSIZE_WORD, 4),
         Addr(AREA_V, OPSIZE_WORD, 6)},
        {Addr(AREA_V, OPSIZE_DWORD, 0), Addr(AREA_V, OPSIZE_DWORD, 20, ADDR_INDIRECT),
         Lit(LITERAL_SIGNED, OPSIZE_WORD, 7), Addr(AREA_AC, OPSIZE_DWORD, 1)},
        {Addr(AREA_I, OPSIZE_BIT, 3), Lit(LITERAL_UNSIGNED, OPSIZE_BYTE, 3)},
        {},
    };
}

class PdMacroRecognitionTableTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(m_server.Loaded()) << "libSignserver.so and zelkor.sig beside the tests";
        LOG_ClearEvents();
    }

    // Writes the trace beside the test when the digest differs, to compare by hand.
    static void Keep(const Trace& trace, const char* name)
    {
        if (FILE* file = std::fopen(name, "w"))
        {
            std::fwrite(trace.Text().data(), 1, trace.Text().size(), file);
            std::fclose(file);
        }
    }

protected:
    zeltest::ScopedSigServer m_server;
};

// Every native id alone and behind its AENO, with each operand set, in both modes and editors.
Trace SingleTrace()
{
    Trace trace;
    const std::vector<std::vector<Op>> sets = OperandSets();
    for (int mode = 0; mode <= 1; ++mode)
        for (LANGUAGE language : {PD_LANG_FBD, PD_LANG_LAD})
            for (int id = 500; id <= 930; ++id)
                for (const std::vector<Op>& operands : sets)
                    for (int withAeno = 0; withAeno <= 1; ++withAeno)
                    {
                        PdInstructionList list;
                        PdInstruction native(nullptr, true);
                        native.SetID(static_cast<WORD>(id));
                        native.SetValid(1);
                        for (const Op& op : operands)
                            native.AddOperand(op.get());
                        list.Add(native);
                        if (withAeno != 0)
                        {
                            PdInstruction aeno(nullptr, true);
                            aeno.SetID(865);
                            list.Add(aeno);
                        }
                        PdInstruction target(nullptr, true);
                        int eno = -1;
                        INSTRUCTION_VERSION version = -1;
                        int position = 0;
                        const LONG status =
                            PdMacroRecognition::Run(list, position, mode, language, target, eno, version);
                        trace.Add(mode);
                        trace.Add(language);
                        trace.Add(id);
                        trace.Add(withAeno);
                        trace.Add(status);
                        trace.Add(position);
                        trace.Add(eno);
                        trace.Add(version);
                        trace.Instruction(target);
                        trace.Line();
                    }
    return trace;
}

// Every LAD and FBD id below 521 expanded with each operand set and recognised back, in both
// modes and editors, with and without ENO.
Trace ProgramTrace()
{
    Trace trace;
    const Op none;
    const std::vector<std::vector<Op>> sets = {
        {none, Addr(AREA_V, OPSIZE_WORD, 0), Addr(AREA_V, OPSIZE_WORD, 2), none, Addr(AREA_V, OPSIZE_WORD, 4)},
        {none, Addr(AREA_V, OPSIZE_WORD, 0), Addr(AREA_V, OPSIZE_WORD, 4), none, Addr(AREA_V, OPSIZE_WORD, 4)},
        {none, Addr(AREA_V, OPSIZE_DWORD, 0), Addr(AREA_V, OPSIZE_DWORD, 4), none, Addr(AREA_V, OPSIZE_DWORD, 8)},
        {none, Addr(AREA_V, OPSIZE_WORD, 0), none, Addr(AREA_V, OPSIZE_WORD, 2)},
        {Addr(AREA_T, OPSIZE_WORD, 37), none, Lit(LITERAL_SIGNED, OPSIZE_WORD, 100), Addr(AREA_M, OPSIZE_BIT, 0),
         Addr(AREA_V, OPSIZE_WORD, 10)},
        {Addr(AREA_I, OPSIZE_BIT, 9)},
    };
    for (int mode = 0; mode <= 1; ++mode)
        for (LANGUAGE language : {PD_LANG_FBD, PD_LANG_LAD})
            for (int eno = 0; eno <= 1; ++eno)
                for (int id = 0; id <= 520; ++id)
                    for (const std::vector<Op>& operands : sets)
                    {
                        PdInstruction source(nullptr, true);
                        source.SetID(static_cast<WORD>(id));
                        for (const Op& op : operands)
                            source.AddOperand(op.get());
                        PdInstructionList list;
                        CWordArray errors;
                        const LONG expanded =
                            list.MacroExpansion(mode, language, eno, source, Pd_ID(), 0, 0, 0, errors, 1);
                        trace.Add(mode);
                        trace.Add(language);
                        trace.Add(eno);
                        trace.Add(id);
                        trace.Add(expanded);
                        trace.Add(errors.GetSize());
                        trace.Add(list.GetSize());
                        trace.Line();
                        for (int i = 0; i < list.GetSize(); ++i)
                        {
                            trace.Instruction(list[i]);
                            trace.Line();
                        }
                        int position = 0;
                        while (position < list.GetSize())
                        {
                            PdInstruction target(nullptr, true);
                            int back = 0;
                            INSTRUCTION_VERSION version = 0;
                            const int before = position;
                            const LONG status = list.MacroRecognition(position, mode, language, target, back, version);
                            trace.Add(status);
                            trace.Add(position);
                            trace.Add(back);
                            trace.Add(version);
                            trace.Instruction(target);
                            trace.Line();
                            if (position == before)
                                break;
                        }
                    }
    return trace;
}

constexpr std::uint64_t kSingleDigest = 0xe203086dc9e0c07dULL;
constexpr std::uint64_t kProgramDigest = 0xbbe2762c21ad6dcfULL;

TEST_F(PdMacroRecognitionTableTest, EveryNativeIdAloneAndBehindItsAenoComesBackAsBefore)
{
    const Trace trace = SingleTrace();
    const std::uint64_t digest = trace.Digest();
    if (digest != kSingleDigest)
        Keep(trace, "recognition-single.txt");
    EXPECT_EQ(digest, kSingleDigest);
}

TEST_F(PdMacroRecognitionTableTest, GeneratedProgramExpandsAndComesBackAsBefore)
{
    const Trace trace = ProgramTrace();
    const std::uint64_t digest = trace.Digest();
    if (digest != kProgramDigest)
        Keep(trace, "recognition-program.txt");
    EXPECT_EQ(digest, kProgramDigest);
}

// One lookup scope over every mode, editor and id: the kept answers (found or not, the LAD
// and the FBD version of each id) give what asking the server each time gives.
TEST_F(PdMacroRecognitionTableTest, EverythingComesBackAsBeforeInsideOneLookupScope)
{
    const PdMacroRecognition::LookupScope lookups;
    const Trace single = SingleTrace();
    if (single.Digest() != kSingleDigest)
        Keep(single, "recognition-single-scope.txt");
    EXPECT_EQ(single.Digest(), kSingleDigest);
    const Trace program = ProgramTrace();
    if (program.Digest() != kProgramDigest)
        Keep(program, "recognition-program-scope.txt");
    EXPECT_EQ(program.Digest(), kProgramDigest);
}

// A recognised box shows the status values its native operands hold as the display pass
// leaves them: an add whose second input is its output's memory shows no value at that input.
TEST_F(PdMacroRecognitionTableTest, TheStatusValuesOfARecognisedBoxAreShownAsTheDisplayPassLeavesThem)
{
    LITERAL_STRUCT one;
    one.m_eType = LITERAL_SIGNED;
    one.m_eSize = OPSIZE_WORD;
    one.m_Data.m_ulValue = 1;
    const PdLiteralOperand value(one);
    const Op in = Addr(AREA_V, OPSIZE_WORD, 0);
    const Op out = Addr(AREA_V, OPSIZE_WORD, 10);
    for (const bool values : {false, true})
    {
        SCOPED_TRACE(values ? "with status values" : "without");
        PdInstructionList list;
        PdInstruction native(nullptr, true);
        native.SetID(725);
        native.AddOperand(in.get());
        native.AddOperand(out.get());
        list.Add(native);
        for (int i = 0; i < 2 && values; ++i)
        {
            CBaseOperand* pOperand = nullptr;
            list[0].GetOperandAt(static_cast<WORD>(i), pOperand);
            PdBaseOperand::FromCore(pOperand)->AddOperandPtr(&value);
        }
        PdInstruction target(nullptr, true);
        int eno = 0;
        INSTRUCTION_VERSION version = 0;
        int position = 0;
        ASSERT_EQ(PdMacroRecognition::Run(list, position, 0, PD_LANG_LAD, target, eno, version), 0);
        ASSERT_EQ(target.GetNumOperands(), 5);
        // IN1, IN2 (the output's memory), OUT.
        const auto shown = [&target](int index)
        {
            CBaseOperand* pOperand = nullptr;
            target.GetOperandAt(static_cast<WORD>(index), pOperand);
            return PdBaseOperand::FromCore(pOperand)->GetOperandPtrCnt();
        };
        EXPECT_EQ(shown(1), values ? 1 : 0) << "IN1";
        EXPECT_EQ(shown(2), 0) << "IN2 is the output";
        EXPECT_EQ(shown(4), values ? 1 : 0) << "OUT";
    }
}

// Knows every instruction; gives each the LAD version it is set to, and counts the asks.
class VersionServer final : public zeltest::FakeComObject<zeltest::FakeSigServerBase>
{
public:
    HRESULT GetSignature(int, int, ISigZelSignature** ppSignature) override
    {
        *ppSignature = nullptr;
        return S_OK;
    }
    HRESULT GetInstructionIsOverloaded(int, int, int* pOverloaded) override
    {
        *pOverloaded = 0;
        return S_OK;
    }
    HRESULT GetLADVersion(int, int* pId) override
    {
        ++m_nAsked;
        *pId = m_nLad;
        return S_OK;
    }

    int m_nLad = 0;
    int m_nAsked = 0;
};

// A list of one contact.
void PutContact(PdInstructionList& list)
{
    PdInstruction native(nullptr, true);
    native.SetID(510);
    const Op bit = Addr(AREA_I, OPSIZE_BIT, 3);
    native.AddOperand(bit.get());
    list.Add(native);
}

// The LAD id the contact of the list comes back as.
WORD ContactIdOf(const PdInstructionList& list)
{
    PdInstruction target(nullptr, true);
    int eno = 0;
    INSTRUCTION_VERSION version = 0;
    int position = 0;
    EXPECT_EQ(PdMacroRecognition::Run(list, position, 0, PD_LANG_LAD, target, eno, version), 0);
    return target.GetID();
}

// The LAD id a contact comes back as, from the server installed.
WORD ContactId()
{
    PdInstructionList list;
    PutContact(list);
    return ContactIdOf(list);
}

// A macro: the natives an editor instruction expands to (or a sequence written out), and the
// editor instruction they come back as.
struct MacroRow
{
    const char* name;
    int mode;
    LANGUAGE language;
    int eno;
    WORD source; // expanded; 0: the natives are written out
    int set;     // the operand set of the expansion (MacroOperandSets)
    std::vector<WORD> natives;
    WORD back;
    // A written-out row's operands of each native (none given: the bit M0.0 for a native
    // that takes one).
    std::vector<std::vector<Op>> operands = {};
};

std::vector<std::vector<Op>> MacroOperandSets()
{
    const Op none;
    return {
        {none, Addr(AREA_V, OPSIZE_WORD, 0), Addr(AREA_V, OPSIZE_WORD, 2), none, Addr(AREA_V, OPSIZE_WORD, 4)},
        {none, Addr(AREA_V, OPSIZE_WORD, 0), Addr(AREA_V, OPSIZE_WORD, 4), none, Addr(AREA_V, OPSIZE_WORD, 4)},
        {none, Addr(AREA_V, OPSIZE_DWORD, 0), Addr(AREA_V, OPSIZE_DWORD, 4), none, Addr(AREA_V, OPSIZE_DWORD, 4)},
        {none, Addr(AREA_V, OPSIZE_WORD, 0), none, Addr(AREA_V, OPSIZE_WORD, 2)},
        {Addr(AREA_T, OPSIZE_WORD, 37), none, Lit(LITERAL_SIGNED, OPSIZE_WORD, 100), Addr(AREA_M, OPSIZE_BIT, 0),
         Addr(AREA_V, OPSIZE_WORD, 10)},
    };
}

const std::vector<MacroRow>& MacroRows()
{
    const Op counter = Addr(AREA_C, OPSIZE_WORD, 4);
    const Op preset = Lit(LITERAL_SIGNED, OPSIZE_WORD, 5);
    const Op value = Addr(AREA_V, OPSIZE_WORD, 10);
    const Op input = Addr(AREA_I, OPSIZE_BIT, 1);
    const Op output = Addr(AREA_M, OPSIZE_BIT, 2);
    static const std::vector<MacroRow> rows = {
        {"on-delay timer", 1, PD_LANG_LAD, 0, 505, 4, {855, 510, 532, 781, 522, 781, 531}, 505},
        {"off-delay timer", 1, PD_LANG_LAD, 0, 506, 4, {857, 510, 532, 531, 510, 781, 531}, 506},
        {"pulse timer", 1, PD_LANG_LAD, 0, 507, 4, {512, 855, 514, 532, 594, 781, 522, 781, 531}, 507},
        {"on-delay timer, FBD", 1, PD_LANG_FBD, 1, 505, 4, {855, 510, 532, 781, 522, 781, 531}, 505},
        {"move and add", 0, PD_LANG_LAD, 0, 347, 0, {781, 727}, 347},
        {"move and add with ENO, FBD", 0, PD_LANG_FBD, 1, 347, 0, {781, 865, 727, 865}, 347},
        {"word subtraction", 0, PD_LANG_LAD, 0, 347, 1, {761, 736, 725}, 347},
        {"word subtraction with ENO, FBD", 0, PD_LANG_FBD, 1, 347, 1, {761, 865, 736, 865, 725, 865}, 347},
        {"double word subtraction", 0, PD_LANG_LAD, 0, 348, 2, {762, 737, 726}, 348},
        {"real subtraction", 0, PD_LANG_LAD, 0, 331, 1, {712, 710}, 331},
        {"move and multiply", 0, PD_LANG_LAD, 0, 349, 0, {781, 729}, 349},
        {"move and operation, IEC FBD", 1, PD_LANG_FBD, 0, 355, 3, {780, 735}, 324},
        {"set dominant bistable", 1, PD_LANG_LAD, 0, 0, 0, {522, 511, 528, 532}, 140},
        {"reset dominant bistable", 1, PD_LANG_LAD, 0, 0, 0, {522, 529, 511, 532, 531, 527, 512, 532}, 141},
        {"up counter",
         1,
         PD_LANG_LAD,
         0,
         0,
         0,
         {700, 597, 781, 531, 510, 532, 531},
         300,
         {{counter, preset}, {counter, preset}, {counter, value}, {}, {counter}, {output}, {}}},
        {"down counter",
         1,
         PD_LANG_FBD,
         0,
         0,
         0,
         {701, 510, 781, 531, 510, 532, 531},
         301,
         {{counter, preset}, {input}, {counter, value}, {}, {counter}, {output}, {}}},
    };
    return rows;
}

// The natives of a row; a written-out row's bit instructions all name M0.0.
PdInstructionList MacroNatives(const MacroRow& row)
{
    PdInstructionList list;
    if (row.source != 0)
    {
        PdInstruction source(nullptr, true);
        source.SetID(row.source);
        const std::vector<std::vector<Op>> sets = MacroOperandSets();
        for (const Op& op : sets[static_cast<std::size_t>(row.set)])
            source.AddOperand(op.get());
        CWordArray errors;
        EXPECT_EQ(list.MacroExpansion(row.mode, row.language, row.eno, source, Pd_ID(), 0, 0, 0, errors, 1), 0);
        return list;
    }
    const Op bit = Addr(AREA_M, OPSIZE_BIT, 0);
    for (std::size_t i = 0; i < row.natives.size(); ++i)
    {
        const WORD id = row.natives[i];
        PdInstruction native(nullptr, true);
        native.SetID(id);
        if (!row.operands.empty())
        {
            for (const Op& op : row.operands[i])
                native.AddOperand(op.get());
        }
        else if (id != 522 && id != 527 && id != 528 && id != 529 && id != 531)
            native.AddOperand(bit.get());
        list.Add(native);
    }
    return list;
}

// The natives of the list from first on (count of them, -1: to the end), with the id of the
// one at changed (-1: none) set to id.
PdInstructionList Part(const PdInstructionList& natives, int first, int count, int changed = -1, WORD id = 0)
{
    PdInstructionList list;
    const int last = count < 0 ? natives.GetSize() : first + count;
    for (int i = first; i < last; ++i)
    {
        PdInstruction native(nullptr, true);
        native = natives[i];
        if (i == changed)
            native.SetID(id);
        list.Add(native);
    }
    return list;
}

void Append(PdInstructionList& list, const PdInstructionList& more)
{
    for (int i = 0; i < more.GetSize(); ++i)
    {
        PdInstruction native(nullptr, true);
        native = more[i];
        list.Add(native);
    }
}

// A list of one contact: an instruction that starts no macro.
PdInstructionList Contact()
{
    PdInstructionList list;
    PutContact(list);
    return list;
}

// Each recognition over the whole list: where it started, the id, how far it went.
struct Recognised
{
    int start;
    WORD id;
    int end;
    LONG status;
    bool operator==(const Recognised&) const = default;
};

std::vector<Recognised> RecogniseAll(const PdInstructionList& list, int mode, LANGUAGE language)
{
    std::vector<Recognised> all;
    int position = 0;
    while (position < list.GetSize())
    {
        PdInstruction target(nullptr, true);
        int eno = 0;
        INSTRUCTION_VERSION version = 0;
        const int start = position;
        const LONG status = list.MacroRecognition(position, mode, language, target, eno, version);
        all.push_back({start, target.GetID(), position, status});
        if (status != 0)
            break;
        // Nothing recognised (FBD bit logic, a stack instruction): the draw-backs take it.
        if (position == start)
            ++position;
    }
    return all;
}

std::string Shown(const std::vector<Recognised>& all)
{
    std::string text;
    for (const Recognised& r : all)
        text += std::to_string(r.start) + ":" + std::to_string(r.id) + "->" + std::to_string(r.end) + "/" +
                std::to_string(r.status) + " ";
    return text;
}

// Whether a recognition gave the row's instruction from start to end.
bool Found(const std::vector<Recognised>& all, WORD back, int start, int end)
{
    for (const Recognised& r : all)
        if (r.start == start && r.id == back && r.end == end && r.status == 0)
            return true;
    return false;
}

// Every macro of the table comes back whole wherever it stands: alone, behind and before a
// contact, twice in a row; cut short by its last native or with another one changed, it does
// not come back from those natives. All of it
// outside a lookup scope and again inside one (over every row, modes and editors mixed,
// as the kept plans and answers are met again).
TEST_F(PdMacroRecognitionTableTest, MacroSequencesComeBackWholeWhereverTheyStandAndNotWhenBroken)
{
    std::vector<std::string> outside;
    for (const bool scoped : {false, true})
    {
        std::unique_ptr<PdMacroRecognition::LookupScope> scope;
        if (scoped)
            scope = std::make_unique<PdMacroRecognition::LookupScope>();
        std::size_t traced = 0;
        for (const MacroRow& row : MacroRows())
        {
            SCOPED_TRACE(std::string(row.name) + (scoped ? ", inside a lookup scope" : ""));
            const PdInstructionList natives = MacroNatives(row);
            const int size = natives.GetSize();
            std::vector<WORD> ids;
            for (int i = 0; i < size; ++i)
                ids.push_back(natives[i].GetID());
            ASSERT_EQ(ids, row.natives) << "the natives the macro stands for";
            const auto check = [&](const PdInstructionList& list)
            {
                const std::vector<Recognised> all = RecogniseAll(list, row.mode, row.language);
                if (!scoped)
                    outside.push_back(Shown(all));
                else
                    EXPECT_EQ(Shown(all), outside[traced]) << "as outside a lookup scope";
                ++traced;
                return all;
            };

            // Alone: the network's start and end.
            EXPECT_TRUE(Found(check(natives), row.back, 0, size)) << "alone";
            // Behind a contact and before one.
            PdInstructionList inside = Contact();
            Append(inside, natives);
            Append(inside, Contact());
            EXPECT_TRUE(Found(check(inside), row.back, 1, 1 + size)) << "between contacts";
            // Behind a contact, at the network's end.
            PdInstructionList atEnd = Contact();
            Append(atEnd, natives);
            EXPECT_TRUE(Found(check(atEnd), row.back, 1, 1 + size)) << "at the end";
            // Twice in a row: the second starts where the first ends.
            PdInstructionList twice = natives;
            Append(twice, natives);
            const std::vector<Recognised> both = check(twice);
            EXPECT_TRUE(Found(both, row.back, 0, size) && Found(both, row.back, size, 2 * size)) << "twice";

            // Cut short by its last native: not the macro.
            EXPECT_FALSE(Found(check(Part(natives, 0, size - 1)), row.back, 0, size - 1)) << "cut short";
            // One native other than it should be (a later one turned into the first's id):
            // not the macro.
            for (int i = 1; i < size; ++i)
            {
                if (natives[i].GetID() == 865 || natives[i].GetID() == natives[0].GetID())
                    continue;
                SCOPED_TRACE("native " + std::to_string(i) + " changed");
                EXPECT_FALSE(Found(check(Part(natives, 0, size, i, natives[0].GetID())), row.back, 0, size));
            }
        }
    }
}

// An answer is kept for its scope and its server only: another server inside the scope, a
// recognition outside any scope and the next scope are asked again.
TEST(PdMacroRecognitionLookupScope, AnswersAreKeptForTheirScopeAndServerOnly)
{
    auto* pFirst = new VersionServer;
    auto* pSecond = new VersionServer;
    const CComPtr<ISigZelServer> first(pFirst);
    const CComPtr<ISigZelServer> second(pSecond);
    pFirst->m_nLad = 10;
    pSecond->m_nLad = 30;
    g_pISigServer = first;
    {
        const PdMacroRecognition::LookupScope lookups;
        EXPECT_EQ(ContactId(), 10);
        EXPECT_EQ(ContactId(), 10);
        EXPECT_EQ(pFirst->m_nAsked, 1) << "asked once inside the scope";
        g_pISigServer = second;
        EXPECT_EQ(ContactId(), 30) << "another server has its own answers";
        g_pISigServer = first;
        pFirst->m_nLad = 20;
        EXPECT_EQ(ContactId(), 10) << "the scope keeps the first server's answer";
    }
    EXPECT_EQ(ContactId(), 20) << "outside a scope the server is asked";
    pFirst->m_nLad = 25;
    {
        const PdMacroRecognition::LookupScope lookups;
        EXPECT_EQ(ContactId(), 25) << "a new scope asks again";
    }
    // A scope opened for a list keeps that list's server, and no other list's.
    PdInstructionList own;
    PutContact(own);
    {
        const PdMacroRecognition::LookupScope lookups(own);
        EXPECT_EQ(ContactIdOf(own), 25);
        g_pISigServer = second;
        EXPECT_EQ(ContactId(), 30) << "another list has its own server";
    }
    g_pISigServer = nullptr;
}
// Inside a compile pass the answers are kept from one network's scope to the next, until the
// pass lets go of them (DropPassMemo) or ends; a network's scope given its list keeps that
// list's server and, once closed, leaves the pass's scope as it was.
TEST(PdMacroRecognitionLookupScope, AnswersAreKeptOverACompilePassUntilItDropsThem)
{
    auto* pFirst = new VersionServer;
    auto* pSecond = new VersionServer;
    const CComPtr<ISigZelServer> first(pFirst);
    const CComPtr<ISigZelServer> second(pSecond);
    pFirst->m_nLad = 10;
    pSecond->m_nLad = 30;
    g_pISigServer = first;
    {
        const PdInstructionList::CompilePassScope pass;
        PdInstructionList network;
        PutContact(network);
        {
            const PdMacroRecognition::LookupScope lookups(network);
            EXPECT_EQ(ContactIdOf(network), 10);
        }
        pFirst->m_nLad = 20;
        {
            const PdMacroRecognition::LookupScope lookups(network);
            EXPECT_EQ(ContactIdOf(network), 10) << "kept from the last network";
            g_pISigServer = second;
            EXPECT_EQ(ContactId(), 30) << "another list inside the network's scope has its own server";
            g_pISigServer = first;
        }
        EXPECT_EQ(pFirst->m_nAsked, 1) << "asked once over the pass";
        PdInstructionList::DropPassMemo();
        {
            const PdMacroRecognition::LookupScope lookups(network);
            EXPECT_EQ(ContactIdOf(network), 20) << "asked again once the pass dropped its answers";
        }
    }
    pFirst->m_nLad = 25;
    {
        const PdMacroRecognition::LookupScope lookups;
        EXPECT_EQ(ContactId(), 25) << "nothing kept after the pass";
    }
    g_pISigServer = nullptr;
}
} // namespace table
} // namespace
