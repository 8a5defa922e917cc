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
        for (int language = 1; language <= 2; ++language)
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
        for (int language = 1; language <= 2; ++language)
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

constexpr std::uint64_t kSingleDigest = 0x70fbecdb565342ddULL;
constexpr std::uint64_t kProgramDigest = 0xe0b7db6af6515d53ULL;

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
        ASSERT_EQ(PdMacroRecognition::Run(list, position, 0, 2, target, eno, version), 0);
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
    EXPECT_EQ(PdMacroRecognition::Run(list, position, 0, 2, target, eno, version), 0);
    return target.GetID();
}

// The LAD id a contact comes back as, from the server installed.
WORD ContactId()
{
    PdInstructionList list;
    PutContact(list);
    return ContactIdOf(list);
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
} // namespace table
} // namespace
