// Tests of the signature server's objects over the shipped signature file: look-ups, the
// out-pointer rules, shared lists, and the subroutine and library signatures of run time.
#include "CSigZelParameter.h"
#include "CSigZelServer.h"
#include "CSigZelSignature.h"
#include "SigTable.h"

#include "Featserver/IDeviceZelFeatures.h"
#include "com/ComPtr.h"
#include "win/CodePage.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace
{

// Takes over the string and frees it, so the caller must not use the pointer afterwards. The
// length comes from the BSTR itself, which keeps embedded zeros. A null pointer gives an empty
// text, and freeing null does nothing.
std::u16string Text(BSTR text)
{
    std::u16string result = text == nullptr ? u"" : std::u16string(text, SysStringLen(text));
    SysFreeString(text);
    return result;
}

// The server has no instruction signatures yet, which several tests need in order to see how
// queries behave without a list. A failed creation is recorded as a test failure, and the helper
// then returns the empty pointer.
CComPtr<ISigZelServer> NewServer()
{
    CComPtr<ISigZelServer> server;
    EXPECT_EQ(ZelCreateInstance<CSigZelServer>(ISigZelServer::iid, reinterpret_cast<void**>(&server)), S_OK);
    return server;
}

// A null path selects the shipped file. Each call gives a server of its own, so a test may change
// one without touching another.
CComPtr<ISigZelServer> LoadedServer()
{
    CComPtr<ISigZelServer> server = NewServer();
    EXPECT_EQ(server->CreateInstructionSignatures(nullptr), S_OK);
    return server;
}

// No size and no address qualifier are set here. Both follow from the data types, which is what
// the subroutine test checks when it expects 16 and -9 for a string output.
CComPtr<ISigZelParameter> NewParameter(const char16_t* name, eSIGZel_VAR_TYPE varType, DWORD types,
                                       eSIGZel_LITERAL_TYPE format, DWORD areas)
{
    CComPtr<ISigZelParameter> param;
    EXPECT_EQ(ZelCreateInstance<CSigZelParameter>(ISigZelParameter::iid, reinterpret_cast<void**>(&param)), S_OK);
    EXPECT_EQ(param->SetName(name), S_OK);
    EXPECT_EQ(param->SetVarType(varType), S_OK);
    EXPECT_EQ(param->SetDataTypes(types), S_OK);
    EXPECT_EQ(param->SetDefStatusFormat(format), S_OK);
    EXPECT_EQ(param->SetMemoryAreas(areas), S_OK);
    return param;
}

// A subroutine signature built as the project model builds one: a copy of the call template,
// registered under its number, then given the unit's parameters.
HRESULT AddSubroutine(ISigZelServer* server, int number, const char16_t* name, int paramCount)
{
    CComPtr<ISigZelSignature> base;
    // Sub-id -1 asks for the template of the call, not for a subroutine. On a server without
    // instruction signatures this fails, and the helper passes the failure on.
    HRESULT hr = server->GetSignature(SIGZEL_ID_CALL, -1, &base);
    if (FAILED(hr))
        return hr;
    CComPtr<ISigZelSignature> signature;
    hr = ZelCreateInstance<CSigZelSignature>(ISigZelSignature::iid, reinterpret_cast<void**>(&signature));
    if (FAILED(hr))
        return hr;
    // Working on a copy keeps the template as it is. If the parameters were changed on base
    // itself, later calls would start from this unit's parameters; a test below checks that the
    // template still has one.
    EXPECT_EQ(base->CopyTo(signature), S_OK);
    EXPECT_EQ(signature->SetEditors(0), S_OK);
    // Registration comes before the parameters, so the signature is already reachable through the
    // server while it is being filled. The list keeps its own reference, as the object must
    // outlive the local pointer.
    hr = server->AddSignature(SIGZEL_ID_CALL, number, name, signature);
    if (FAILED(hr))
        return hr;
    // Drops the parameter that came with the copy, so the first one added below gets index 0.
    EXPECT_EQ(signature->DeleteAllParameters(), S_OK);
    const DWORD intType = 0x40;
    for (int i = 0; i < paramCount; ++i)
    {
        // Index 1 is a string output and the others are INT inputs, so a count of 2 gives SPEED
        // and then TEXT. A count above 2 would repeat the name SPEED. The areas 0x2010 join 0x2000
        // and 0x10, called L and V in the table tests.
        CComPtr<ISigZelParameter> param =
            NewParameter(i == 1 ? u"TEXT" : u"SPEED", i == 1 ? eSIGZel_VAR_OUTPUT : eSIGZel_VAR_INPUT,
                         i == 1 ? SIGZEL_DATA_STRING : intType, eSIGZel_LITERAL_SIGNED, 0x2010);
        int index = -1;
        EXPECT_EQ(signature->AddParameter(param, &index), S_OK);
        EXPECT_EQ(index, i);
    }
    // The result of this last call is the helper's result, so an assertion on the helper covers it
    // too. Two or more parameters give scheme 4, fewer give 0.
    return signature->SetExecutionStatusScheme(paramCount > 1 ? 4 : 0);
}

// The test framework builds the fixture anew for each test, so a changed mnemonic set, an added
// subroutine or an emptied list does not reach the next one. The price is that the file is loaded
// once per test.
class SigZelServerTest : public ::testing::Test
{
protected:
    CComPtr<ISigZelServer> m_server = LoadedServer();
};

struct InstructionCase
{
    int id;
    const char16_t* name;
    eSIGZel_INST_TYPE type;
    int params;
    int opcode; // -1: none
    eSIGZel_COMPILE_FORMAT format;
};

// Names are those of the set a fresh server starts with, as the test does not choose one. Editor
// instructions and native ones are mixed on purpose: 500 and 855 are both TON, but only 855 has an
// opcode.
const InstructionCase kInstructions[] = {
    {20, u"-||-", eSIGZel_INST_TYPE_CONTACT, 1, -1, eSIGZel_COMPILE_FORMAT_NONE},
    {500, u"TON", eSIGZel_INST_TYPE_FUNCTION_BLOCK_TYPE, 3, -1, eSIGZel_COMPILE_FORMAT_NONE},
    {510, u"LD", eSIGZel_INST_TYPE_CONTACT, 1, 0x00, eSIGZel_COMPILE_FORMAT_A},
    {534, u"S", eSIGZel_INST_TYPE_COIL, 2, 0x9A, eSIGZel_COMPILE_FORMAT_D},
    {570, u"LDB==", eSIGZel_INST_TYPE_CONTACT, 2, 0xFE0B, eSIGZel_COMPILE_FORMAT_I},
    {780, u"MOVB", eSIGZel_INST_TYPE_FUNCTION, 2, 0xD2, eSIGZel_COMPILE_FORMAT_D},
    {855, u"TON", eSIGZel_INST_TYPE_FUNCTION_BLOCK_TYPE, 2, 0xA6, eSIGZel_COMPILE_FORMAT_D},
    {960, u"DB_B", eSIGZel_INST_TYPE_FUNCTION, 1, -1, eSIGZel_COMPILE_FORMAT_NONE},
};

TEST_F(SigZelServerTest, InstructionQueriesOverTheShippedFile)
{
    for (const InstructionCase& c : kInstructions)
    {
        SCOPED_TRACE(c.id);
        BSTR name = nullptr;
        ASSERT_EQ(m_server->GetSignatureName(c.id, 0, &name), S_OK);
        EXPECT_EQ(Text(name), c.name);
        eSIGZel_INST_TYPE type{};
        ASSERT_EQ(m_server->GetInstructionType(c.id, 0, &type), S_OK);
        EXPECT_EQ(type, c.type);
        // Starting from a value that cannot be right shows a method that reports success without
        // writing its result.
        int count = -1;
        ASSERT_EQ(m_server->GetSignatureParameterCount(c.id, 0, &count), S_OK);
        EXPECT_EQ(count, c.params);

        CComPtr<ISigZelSignature> signature;
        ASSERT_EQ(m_server->GetSignature(c.id, 0, &signature), S_OK);
        int id = -1;
        EXPECT_EQ(signature->GetInstId(&id), S_OK);
        EXPECT_EQ(id, c.id);
        CComPtr<ISigZelSignature> byId;
        ASSERT_EQ(m_server->GetInstructionSignatureByID(c.id, &byId), S_OK);
        // Both pointers are compared by address. Callers may thus recognise an instruction by its
        // object, however they reached it.
        EXPECT_EQ(byId, signature) << "one object per loaded instruction";

        int opcode = -2;
        // The compile format of a signature is behind a second interface, which is queried for
        // here; the smart pointer is null if the object does not offer it.
        CComQIPtr<ISigZelSignatureServerOnlyAccess> serverOnly(signature);
        ASSERT_NE(serverOnly, nullptr);
        eSIGZel_COMPILE_FORMAT format{};
        if (c.opcode < 0)
        {
            // The record exists but has no opcode, and this is reported as E_FAIL.
            // SIGZEL_E_NOT_FOUND is kept for ids that have no signature.
            EXPECT_EQ(m_server->GetOpCode(c.id, 0, c.params, &opcode), E_FAIL);
            EXPECT_EQ(serverOnly->GetCompileFormat(&format), E_FAIL);
            continue;
        }
        // The operand count is passed along because a call's opcode depends on it; for the rows
        // here it does not change the answer.
        ASSERT_EQ(m_server->GetOpCode(c.id, 0, c.params, &opcode), S_OK);
        EXPECT_EQ(opcode, c.opcode);
        // The server is asked by opcode here, not by id, so this also checks that the opcode leads
        // to the right record.
        ASSERT_EQ(m_server->GetCompileFormat(c.opcode, &format), S_OK);
        EXPECT_EQ(format, c.format);
        CComPtr<ISigZelSignature> byOpcode;
        ASSERT_EQ(m_server->GetInstructionSignatureByOpcode(c.opcode, &byOpcode), S_OK);
        EXPECT_EQ(byOpcode, signature);
    }
}

TEST_F(SigZelServerTest, ParametersOfAnInstruction)
{
    // S: the bit, then the count, a byte constant.
    CComPtr<ISigZelSignature> signature;
    ASSERT_EQ(m_server->GetSignature(534, 0, &signature), S_OK);
    int size = 0;
    eSIGZel_LITERAL_TYPE literal{};
    eSIGZel_VAR_TYPE varType{};
    DWORD areas = 0;
    DWORD types = 0;
    EXPECT_EQ(signature->GetParameterSize(1, &size), S_OK);
    EXPECT_EQ(size, 2);
    EXPECT_EQ(signature->GetParameterDefStatusType(1, &literal), S_OK);
    EXPECT_EQ(literal, eSIGZel_LITERAL_UNSIGNED);
    EXPECT_EQ(signature->GetParameterVarType(0, &varType), S_OK);
    EXPECT_EQ(varType, eSIGZel_VAR_OUTPUT);
    EXPECT_EQ(signature->GetParameterMemoryAreas(1, &areas), S_OK);
    // Only constants are allowed for the count, so no address can be given for it.
    EXPECT_EQ(areas, 0x10000u);
    EXPECT_EQ(signature->GetParameterDataTypes(1, &types), S_OK);
    EXPECT_EQ(types, 0x4u);
    BSTR name = nullptr;
    EXPECT_EQ(signature->GetParameterName(1, &name), S_OK);
    EXPECT_EQ(Text(name), u"N");

    CComPtr<ISigZelParameter> param;
    // The same parameter through the server's shortcut, addressed by id, sub-id and index, must
    // answer like the signature's own methods.
    ASSERT_EQ(m_server->GetSignatureParameter(534, 0, 1, &param), S_OK);
    EXPECT_EQ(param->GetSize(&size), S_OK);
    EXPECT_EQ(size, 2);
    EXPECT_EQ(param->GetDefStatusFormat(&literal), S_OK);
    EXPECT_EQ(literal, eSIGZel_LITERAL_UNSIGNED);

    // Indexes outside the parameters.
    EXPECT_EQ(signature->GetParameterSize(2, &size), SIGZEL_E_NOT_FOUND);
    EXPECT_EQ(signature->GetParameterDataTypes(-1, &types), SIGZEL_E_NOT_FOUND);
    CComPtr<ISigZelParameter> none;
    EXPECT_EQ(signature->GetParameter(2, &none), E_INVALIDARG);
    EXPECT_EQ(m_server->GetSignatureParameter(534, 0, 5, &none), E_INVALIDARG);
    // The failed calls must leave the pointer empty, otherwise the smart pointer would release
    // something it never owned.
    EXPECT_EQ(none, nullptr);
}

TEST_F(SigZelServerTest, ProfileOfAFunctionBlockBox)
{
    // The variables are not initialised, so the assertion on the call must stand before they are
    // read.
    int top, pf, in, eno, out, pfCount, inCount, outCount;
    ASSERT_EQ(m_server->GetParamProfileInfo(500, 0, &top, &pf, &in, &eno, &out, &pfCount, &inCount, &outCount, 0),
              S_OK);
    // The three parameters of the box are taken in order: the timer at 0, the power-flow input at
    // 1 and PT at 2. There is neither ENO nor an output, so those indexes are -1 and the output
    // count is 0.
    EXPECT_EQ(top, 0);
    EXPECT_EQ(pf, 1);
    EXPECT_EQ(in, 2);
    EXPECT_EQ(eno, -1);
    EXPECT_EQ(out, -1);
    EXPECT_EQ(pfCount, 1);
    EXPECT_EQ(inCount, 1);
    EXPECT_EQ(outCount, 0);
    // One null among the result pointers is enough for the whole query to be refused.
    EXPECT_EQ(m_server->GetParamProfileInfo(500, 0, &top, &pf, nullptr, &eno, &out, &pfCount, &inCount, &outCount, 0),
              E_POINTER);
}

// The signature objects answer from their parameter objects what the table computes from the
// file's record, for every shipped instruction and both forms of the call box.
TEST_F(SigZelServerTest, EveryProfileIsTheTablesProfile)
{
    // Loaded separately from the server's own copy, so the two sides share the file but no
    // objects.
    const sigzel::SigTable table = sigzel::SigTable::Load(sigzel::SigTable::DefaultPath());
    int compared = 0;
    for (const sigzel::SigInstruction& record : table.All())
    {
        for (const int generateOnCall : {0, 1})
        {
            int top, pf, in, eno, out, pfCount, inCount, outCount;
            // Records whose profile the server does not give are passed over, which is why the
            // number of comparisons is checked at the end.
            if (m_server->GetParamProfileInfo(record.id, 0, &top, &pf, &in, &eno, &out, &pfCount, &inCount, &outCount,
                                              generateOnCall) != S_OK)
                continue;
            const sigzel::SigParamProfile expected = sigzel::ComputeParamProfile(record, generateOnCall != 0);
            EXPECT_EQ(top, expected.topIndex) << record.id;
            EXPECT_EQ(pf, expected.powerFlowIndex) << record.id;
            EXPECT_EQ(in, expected.inputIndex) << record.id;
            EXPECT_EQ(eno, expected.enoIndex) << record.id;
            EXPECT_EQ(out, expected.outputIndex) << record.id;
            EXPECT_EQ(pfCount, expected.powerFlowCount) << record.id;
            EXPECT_EQ(inCount, expected.inputCount) << record.id;
            EXPECT_EQ(outCount, expected.outputCount) << record.id;
            ++compared;
        }
    }
    // Keeps the test from passing with few or no comparisons made. A record can count twice, once
    // for each value of generateOnCall.
    EXPECT_GT(compared, 400);
}

// The server's look-up by name answers what the table's own search answers, for every name of
// either set in any case, and finds no instruction for a name that is none.
TEST_F(SigZelServerTest, EveryNameFindsTheTablesInstructionInAnyCase)
{
    const sigzel::SigTable table = sigzel::SigTable::Load(sigzel::SigTable::DefaultPath());
    int compared = 0;
    for (const int set : {0, 1})
    {
        ASSERT_EQ(m_server->SetMnemonic(static_cast<eSIGZel_MNEMONICS>(set)), S_OK);
        for (const sigzel::SigInstruction& record : table.All())
        {
            const std::string& name = record.mnemonic[set];
            if (name.empty())
                continue;
            // The expected id is asked from the table and not taken from the record, because
            // several records may share a name and only one of them is the answer.
            const sigzel::SigInstruction* expected = table.ByName(name, set);
            ASSERT_NE(expected, nullptr) << name;
            std::string lower = name;
            std::string upper = name;
            for (std::size_t i = 0; i < name.size(); ++i)
            {
                // The cast to unsigned char is needed because std::tolower is undefined for
                // negative values other than EOF, and a plain char may be negative.
                lower[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[i])));
                upper[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[i])));
            }
            for (const std::string& asked : {name, lower, upper})
            {
                int id = -1;
                int sub = -1;
                // Widens byte by byte, which is correct as long as the mnemonics are ASCII.
                const std::u16string wide(asked.begin(), asked.end());
                ASSERT_EQ(m_server->GetIdsByName(&id, &sub, wide.c_str()), S_OK) << asked;
                EXPECT_EQ(id, expected->id) << asked;
                ++compared;
            }
        }
    }
    // Each non-empty name adds three comparisons, as written, in lower case and in upper case, so
    // the bound also shows that the loops did run.
    EXPECT_GT(compared, 1000);
    int id = 0;
    int sub = 0;
    EXPECT_EQ(m_server->GetIdsByName(&id, &sub, u"Pump_17"), SIGZEL_E_NOT_FOUND);
    EXPECT_EQ(m_server->SetMnemonic(eSIGZel_MNEMONICS_TESSALY), S_OK);
}

// A name that several records carry names the first of them the controller runs (an opcode,
// and not the parameterised call), else the first of them, in either set and any case.
TEST_F(SigZelServerTest, ANameFindsItsFirstNativeInstructionElseItsFirstRecord)
{
    zeltest::TempDir dir;
    const std::filesystem::path file = dir.Path() / "names.sig";
    // The first name on a line belongs to set 0 and the second to set 1, so 602 is FOO in one and
    // bar in the other. The stream is a temporary that is closed at the end of the statement, so
    // the file is complete before the server opens it.
    std::ofstream(file) << "format zelkor-sig 1\n"
                           "sig 600 FOO foo coil\n  sets=TESSALY\n"
                           "sig 601 Foo FOO coil\n  sets=TESSALY opcode=0x91 format=C\n"
                           "sig 602 FOO bar coil\n  sets=TESSALY opcode=0x92 format=C\n"
                           "sig 603 BAR Bar contact\n  sets=TESSALY\n"
                           "sig 604 bar baz contact\n  sets=TESSALY\n"
                           "sig 810 ZAP ZAP coil\n  sets=TESSALY opcode=0x93 format=C\n"
                           "sig 605 zap zap coil\n  sets=TESSALY\n";
    const std::u16string wide = ZelToUtf16(file.string(), CP_UTF8);
    CComPtr<ISigZelServer> server = NewServer();
    ASSERT_EQ(server->CreateInstructionSignatures(wide.c_str()), S_OK);
    const sigzel::SigTable table = sigzel::SigTable::Load(file.string());
    // In set 0, foo matches 600, 601 and 602; 600 has no opcode, so 601 is the first that counts.
    // For bar in set 0 neither 603 nor 604 has one, so the first record, 603, is the answer. In
    // set 1, bar matches 602 and 603, and 602 has the opcode.
    const struct
    {
        int set;
        const char16_t* name;
        int id;
    } cases[] = {{0, u"foo", 601}, {0, u"FOO", 601}, {0, u"bar", 603}, {0, u"zap", 810},
                 {1, u"foo", 601}, {1, u"BAR", 602}, {1, u"baz", 604}, {1, u"Zap", 810}};
    for (const auto& c : cases)
    {
        ASSERT_EQ(server->SetMnemonic(static_cast<eSIGZel_MNEMONICS>(c.set)), S_OK);
        int id = -1;
        int sub = -1;
        ASSERT_EQ(server->GetIdsByName(&id, &sub, c.name), S_OK) << c.set;
        EXPECT_EQ(id, c.id) << c.set;
        const std::string narrow = ZelFromUtf16(c.name, CP_UTF8);
        // The table must give the same answer by its own search. The assertion protects the
        // dereference in the next line.
        ASSERT_NE(table.ByName(narrow, c.set), nullptr);
        EXPECT_EQ(table.ByName(narrow, c.set)->id, c.id) << narrow;
    }
}

TEST_F(SigZelServerTest, CallOpcodesNeedNoLookUp)
{
    // No signatures are loaded, so an answer can only come from the sub-id and the operand count.
    CComPtr<ISigZelServer> empty = NewServer();
    struct
    {
        // The template, sub-id -1, keeps 0xD5 even with three operands. For a numbered subroutine,
        // zero or one operand gives 0xD5, and from two on it is 0xFE23.
        int subId, operands, opcode;
    } const cases[] = {{-1, 3, 0xD5}, {5, 0, 0xD5}, {5, 1, 0xD5}, {5, 2, 0xFE23}, {0, 4, 0xFE23}};
    for (const auto& c : cases)
    {
        int opcode = 0;
        EXPECT_EQ(empty->GetOpCode(SIGZEL_ID_CALL, c.subId, c.operands, &opcode), S_OK);
        EXPECT_EQ(opcode, c.opcode) << c.subId << " " << c.operands;
    }
}

TEST_F(SigZelServerTest, VersionsAndFlags)
{
    struct
    {
        // A pointer to a member function lets one table drive three queries that share the same
        // parameters.
        HRESULT (ISigZelServer::*query)(int, int*);
        int id, expected;
    } const cases[] = {
        {&ISigZelServer::GetSTLVersion, 20, 510},  {&ISigZelServer::GetLADVersion, 510, 20},
        {&ISigZelServer::GetFBDVersion, 532, 122}, {&ISigZelServer::GetSTLVersion, 415, 780},
        {&ISigZelServer::GetFBDVersion, 49, 49},
    };
    for (const auto& c : cases)
    {
        int value = 0;
        // The inner parentheses are required, because the function call would otherwise bind
        // before the ->* operator.
        EXPECT_EQ((m_server.p->*c.query)(c.id, &value), S_OK);
        EXPECT_EQ(value, c.expected) << c.id;
    }
    int id = 0;
    EXPECT_EQ(m_server->GetSTLConversionVersion(20, eSIGZel_STL_CONVERSION_AND, &id), S_OK);
    EXPECT_EQ(id, 511);
    EXPECT_EQ(m_server->GetSTLConversionVersion(20, eSIGZel_STL_CONVERSION_OR, &id), S_OK);
    EXPECT_EQ(id, 512);
    // A conversion kind that is neither AND nor OR is not refused and gives the plain form, here
    // 510.
    EXPECT_EQ(m_server->GetSTLConversionVersion(20, 3, &id), S_OK);
    EXPECT_EQ(id, 510);
    // Only failure is asked for here; the exact code is left open.
    EXPECT_LT(m_server->GetSTLVersion(3, &id), 0);

    int flag = -1;
    EXPECT_EQ(m_server->GetSignatureSetsENO(780, 0, 0, &flag), S_OK);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(m_server->GetSignatureSetsENO(20, 0, 1, &flag), S_OK);
    EXPECT_EQ(flag, 0);
    // The call template is not an edge instruction, and the query answers 0 with success instead
    // of failing on the sub-id -1.
    EXPECT_EQ(m_server->HasRunModeEdgeBit(SIGZEL_ID_CALL, -1, &flag), S_OK);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(m_server->GetInstructionIsOverloaded(510, 0, &flag), S_OK);
    EXPECT_EQ(flag, 0);
    // This query reports absence through the flag and still succeeds, so callers must read the
    // flag and not the return code.
    EXPECT_EQ(m_server->HasASignature(1, 0, &flag), S_OK);
    EXPECT_EQ(flag, 0) << "a wire has no signature";
    EXPECT_EQ(m_server->HasASignature(510, 0, &flag), S_OK);
    EXPECT_EQ(flag, 1);
}

TEST_F(SigZelServerTest, MissingSignaturesAreLookUpFailures)
{
    // 2000 is the first number a library gets. It fails here because this server has no library.
    for (const int id : {0, 1, 2, 3, 4, 999, 2000})
    {
        CComPtr<ISigZelSignature> signature;
        EXPECT_EQ(m_server->GetSignature(id, 0, &signature), SIGZEL_E_NOT_FOUND) << id;
        BSTR name = nullptr;
        EXPECT_EQ(m_server->GetSignatureName(id, 0, &name), SIGZEL_E_NOT_FOUND) << id;
        // After a failure there is no string to free, so the caller may leave the pointer alone.
        EXPECT_EQ(name, nullptr);
    }
    CComPtr<ISigZelSignature> signature;
    EXPECT_EQ(m_server->GetSignature(SIGZEL_ID_CALL, 7, &signature), SIGZEL_E_NOT_FOUND);
    EXPECT_EQ(m_server->GetInstructionSignatureByOpcode(0xFE00, &signature), SIGZEL_E_NOT_FOUND);
    eSIGZel_COMPILE_FORMAT format{};
    EXPECT_EQ(m_server->GetCompileFormat(0x1234, &format), SIGZEL_E_NOT_FOUND);
}

TEST_F(SigZelServerTest, InterfaceOutPointersMustBeEmpty)
{
    CComPtr<ISigZelSignature> held;
    ASSERT_EQ(m_server->GetSignature(510, 0, &held), S_OK);
    ISigZelSignature* raw = held;
    // Read before the refused calls, so that a reference taken by mistake can be seen afterwards.
    // The cast relies on the server's signatures being objects of this class.
    const LONG before = static_cast<CSigZelSignature*>(raw)->RefCount();

    EXPECT_EQ(m_server->GetSignature(510, 0, nullptr), E_POINTER);
    // The raw member is passed, so the method receives a pointer that is already set. Overwriting
    // it would lose the held reference without releasing it, which is why such a call is refused.
    EXPECT_EQ(m_server->GetSignature(510, 0, &held.p), E_POINTER);
    EXPECT_EQ(m_server->GetInstructionSignatureByOpcode(0x00, &held.p), E_POINTER);
    EXPECT_EQ(m_server->GetInstructionSignatureByID(510, &held.p), E_POINTER);
    EXPECT_EQ(m_server->GetSubroutineSignature(0, &held.p), E_POINTER);
    EXPECT_EQ(held.p, raw);
    EXPECT_EQ(static_cast<CSigZelSignature*>(raw)->RefCount(), before) << "no reference taken or lost";

    CComPtr<ISigZelParameter> param;
    ASSERT_EQ(held->GetParameter(0, &param), S_OK);
    EXPECT_EQ(held->GetParameter(0, &param.p), E_POINTER);
    EXPECT_EQ(held->GetParameter(0, nullptr), E_POINTER);
    EXPECT_EQ(m_server->GetSignatureParameter(510, 0, 0, &param.p), E_POINTER);

    CComPtr<ISigZelSignatureList> list;
    ASSERT_EQ(m_server->GetInstructionSignatureList(&list), S_OK);
    EXPECT_EQ(m_server->GetInstructionSignatureList(&list.p), E_POINTER);
    EXPECT_EQ(m_server->GetSignatureName(510, 0, nullptr), E_POINTER);
}

TEST_F(SigZelServerTest, MnemonicSetChoosesTheName)
{
    BSTR name = nullptr;
    ASSERT_EQ(m_server->GetSignatureName(120, 0, &name), S_OK);
    EXPECT_EQ(Text(name), u"P");
    ASSERT_EQ(m_server->SetMnemonic(eSIGZel_MNEMONICS_INTERNATIONAL), S_OK);
    // The variable still holds the old address, whose string Text has freed. That is allowed here
    // because the rule of the empty out-pointer applies to interfaces and not to strings.
    ASSERT_EQ(m_server->GetSignatureName(120, 0, &name), S_OK);
    EXPECT_EQ(Text(name), u"R_TRIG");
    int id = 0, sub = 0;
    // The look-up follows the set chosen last, so after the switch the instruction is found under
    // its international name.
    EXPECT_EQ(m_server->GetIdsByName(&id, &sub, u"r_trig"), S_OK);
    EXPECT_EQ(id, 120);
    // The two sets are 0 and 1, and a value outside them is refused.
    EXPECT_EQ(m_server->SetMnemonic(static_cast<eSIGZel_MNEMONICS>(2)), E_INVALIDARG);
}

TEST_F(SigZelServerTest, SharedInstructionListCarriesTheRunModeEditState)
{
    CComPtr<ISigZelServer> other = NewServer();
    // An arbitrary value that the method would not produce itself, so that an untouched variable
    // can be recognised.
    int flag = 7;
    EXPECT_EQ(other->GetRunModeEditMode(&flag), S_OK);
    EXPECT_EQ(flag, 7) << "left alone without instruction signatures";
    CComPtr<ISigZelSignature> signature;
    EXPECT_EQ(other->GetSignature(510, 0, &signature), SIGZEL_E_NOT_FOUND);

    CComPtr<ISigZelSignatureList> list;
    ASSERT_EQ(m_server->GetInstructionSignatureList(&list), S_OK);
    // Both servers now hold the same list object. The edit state is set only after this, through
    // the first server, and read through the second, which shows that it lives in the list and not
    // in the server.
    ASSERT_EQ(other->SetInstructionList(list), S_OK);
    ASSERT_EQ(m_server->SetRunModeEditMode(1), S_OK);
    EXPECT_EQ(other->GetRunModeEditMode(&flag), S_OK);
    EXPECT_EQ(flag, 1);
    // The pointer can be used again because the failed call above left it empty.
    ASSERT_EQ(other->GetSignature(510, 0, &signature), S_OK);
    EXPECT_EQ(list->RemoveAll(), E_ACCESSDENIED) << "shared signatures are not emptied";

    CComPtr<ISigZelSignatureList> subroutines;
    ASSERT_EQ(m_server->GetSubroutineSignatureList(&subroutines), S_OK);
    // The list of subroutines has the same interface type but is the wrong kind, and it is
    // recognised as such.
    EXPECT_EQ(other->SetInstructionList(subroutines), E_NOINTERFACE);
    // Null takes the list away again, so the server behaves as it did before sharing and leaves
    // the flag unwritten.
    ASSERT_EQ(other->SetInstructionList(nullptr), S_OK);
    flag = 5;
    EXPECT_EQ(other->GetRunModeEditMode(&flag), S_OK);
    EXPECT_EQ(flag, 5);
}

TEST_F(SigZelServerTest, SubroutineSignaturesAddRenameMoveRemove)
{
    ASSERT_EQ(AddSubroutine(m_server, 3, u"Motor", 2), S_OK);

    CComPtr<ISigZelSignature> signature;
    // Kept until after the move below, where its address is compared.
    ASSERT_EQ(m_server->GetSignature(SIGZEL_ID_CALL, 3, &signature), S_OK);
    int value = -1;
    EXPECT_EQ(signature->GetInstId(&value), S_OK);
    EXPECT_EQ(value, 3) << "a subroutine signature reports its number";
    EXPECT_EQ(signature->GetEditors(&value), S_OK);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(signature->GetExecutionStatusScheme(&value), S_OK);
    EXPECT_EQ(value, 4);
    // A subroutine has one name, which must be given whichever mnemonic set is chosen.
    for (const eSIGZel_MNEMONICS set : {eSIGZel_MNEMONICS_TESSALY, eSIGZel_MNEMONICS_INTERNATIONAL})
    {
        ASSERT_EQ(m_server->SetMnemonic(set), S_OK);
        BSTR name = nullptr;
        ASSERT_EQ(m_server->GetSignatureName(SIGZEL_ID_CALL, 3, &name), S_OK);
        EXPECT_EQ(Text(name), u"Motor");
    }
    EXPECT_EQ(m_server->GetSignatureParameterCount(SIGZEL_ID_CALL, 3, &value), S_OK);
    EXPECT_EQ(value, 2);
    EXPECT_EQ(m_server->GetSignatureParameterCount(SIGZEL_ID_CALL, -1, &value), S_OK);
    EXPECT_EQ(value, 1) << "the template keeps its own parameters";
    // Sizes follow the data types: INT a word, STRING a string output.
    CComPtr<ISigZelParameter> text;
    ASSERT_EQ(m_server->GetSignatureParameter(SIGZEL_ID_CALL, 3, 1, &text), S_OK);
    // The helper set no size. The string output gets 16 with the qualifier -9, and the INT input
    // gets 4, so both come from the data type.
    EXPECT_EQ(text->GetSize(&value), S_OK);
    EXPECT_EQ(value, 16);
    EXPECT_EQ(text->GetAddrRangeQual(&value), S_OK);
    EXPECT_EQ(value, -9);
    EXPECT_EQ(signature->GetParameterSize(0, &value), S_OK);
    EXPECT_EQ(value, 4);
    int id = 0, sub = 0;
    EXPECT_EQ(m_server->GetIdsByName(&id, &sub, u"MOTOR"), S_OK);
    EXPECT_EQ(id, SIGZEL_ID_CALL);
    EXPECT_EQ(sub, 3);

    // Rename.
    ASSERT_EQ(m_server->ChangeSignatureName(SIGZEL_ID_CALL, 3, u"Pump"), S_OK);
    // The old name must be gone, so renaming replaces the name instead of adding a second one.
    EXPECT_EQ(m_server->GetIdsByName(&id, &sub, u"Motor"), SIGZEL_E_NOT_FOUND);
    EXPECT_EQ(m_server->GetIdsByName(&id, &sub, u"pump"), S_OK);
    EXPECT_EQ(m_server->ChangeSignatureName(SIGZEL_ID_CALL, 9, u"X"), SIGZEL_E_NOT_FOUND);

    // Move: the number and the instruction id follow; a taken number changes nothing.
    ASSERT_EQ(AddSubroutine(m_server, 4, u"Fan", 0), S_OK);
    // 4 is taken by Fan, so the move fails. The next line moves 3 once more, which works only if
    // the failed attempt left it in place.
    EXPECT_EQ(m_server->MoveSubroutine(3, 4), E_FAIL);
    ASSERT_EQ(m_server->MoveSubroutine(3, 5), S_OK);
    CComPtr<ISigZelSignature> moved;
    EXPECT_EQ(m_server->GetSignature(SIGZEL_ID_CALL, 3, &moved), SIGZEL_E_NOT_FOUND);
    ASSERT_EQ(m_server->GetSignature(SIGZEL_ID_CALL, 5, &moved), S_OK);
    // The object itself has moved, not a copy, so pointers taken before the move stay good and
    // report the new number.
    EXPECT_EQ(moved, signature);
    EXPECT_EQ(moved->GetInstId(&value), S_OK);
    EXPECT_EQ(value, 5);
    BSTR name = nullptr;
    ASSERT_EQ(m_server->GetSignatureName(SIGZEL_ID_CALL, 4, &name), S_OK);
    EXPECT_EQ(Text(name), u"Fan");
    EXPECT_EQ(m_server->MoveSubroutine(8, 9), SIGZEL_E_NOT_FOUND);

    // Remove.
    ASSERT_EQ(m_server->RemoveByInstId(SIGZEL_ID_CALL, 5), S_OK);
    CComPtr<ISigZelSignature> gone;
    EXPECT_EQ(m_server->GetSignature(SIGZEL_ID_CALL, 5, &gone), SIGZEL_E_NOT_FOUND);
    // A second removal is reported as not found, so callers cannot use it blindly as a clean-up
    // step that succeeds.
    EXPECT_EQ(m_server->RemoveByInstId(SIGZEL_ID_CALL, 5), SIGZEL_E_NOT_FOUND);

    // Kept per server: another server sharing the instructions does not see them; emptying
    // the list removes the rest.
    CComPtr<ISigZelServer> other = NewServer();
    CComPtr<ISigZelSignatureList> instructions;
    ASSERT_EQ(m_server->GetInstructionSignatureList(&instructions), S_OK);
    ASSERT_EQ(other->SetInstructionList(instructions), S_OK);
    EXPECT_EQ(other->GetSignature(SIGZEL_ID_CALL, 4, &gone), SIGZEL_E_NOT_FOUND);
    CComPtr<ISigZelSignatureList> subroutines;
    ASSERT_EQ(m_server->GetSubroutineSignatureList(&subroutines), S_OK);
    // The list of subroutines may be emptied, unlike the shared instruction list, which refuses
    // the same call.
    ASSERT_EQ(subroutines->RemoveAll(), S_OK);
    EXPECT_EQ(m_server->GetSignature(SIGZEL_ID_CALL, 4, &gone), SIGZEL_E_NOT_FOUND);
}

TEST_F(SigZelServerTest, AddSignatureRefusals)
{
    CComPtr<ISigZelSignature> signature;
    ASSERT_EQ(ZelCreateInstance<CSigZelSignature>(ISigZelSignature::iid, reinterpret_cast<void**>(&signature)), S_OK);
    EXPECT_EQ(m_server->AddSignature(-1, 0, u"A", signature), E_INVALIDARG);
    EXPECT_EQ(m_server->AddSignature(SIGZEL_ID_CALL, -1, u"A", signature), E_INVALIDARG)
        << "the template is not replaced";
    EXPECT_EQ(m_server->AddSignature(SIGZEL_ID_CALL, 0, u"A", nullptr), E_POINTER);
    // Instructions come from the file. An id that is neither the call nor a known library cannot
    // take a new signature, even if the instruction exists.
    EXPECT_EQ(m_server->AddSignature(510, 0, u"A", signature), SIGZEL_E_NOT_FOUND);
    EXPECT_EQ(m_server->AddSignature(2000, 0, u"A", signature), SIGZEL_E_NOT_FOUND) << "no such library";

    CComPtr<ISigZelParameter> param = NewParameter(u"X", eSIGZel_VAR_INPUT, 0x2, eSIGZel_LITERAL_BOOL, 1);
    // The signature has no parameters yet, so 0 is the only position allowed. Inserting at the end
    // is valid, but leaving a gap is not.
    EXPECT_EQ(signature->InsertParameterAt(1, param), E_FAIL);
    EXPECT_EQ(signature->InsertParameterAt(0, nullptr), E_POINTER);
    EXPECT_EQ(signature->InsertParameterAt(0, param), S_OK);
}

TEST_F(SigZelServerTest, LibrarySignaturesThroughTheSharedMap)
{
    ASSERT_EQ(m_server->CreateLibrarySignatureListMap(), S_OK);
    ASSERT_EQ(m_server->CreateLibrarySignatureListMap(), S_OK) << "once";
    CComPtr<ISigZelSignatureListMap> map;
    ASSERT_EQ(m_server->GetLibrarySignatureListMap(&map), S_OK);

    // A library's own server numbers its units as subroutines; its list joins the map.
    CComPtr<ISigZelServer> library = LoadedServer();
    ASSERT_EQ(AddSubroutine(library, 0, u"LibScale", 1), S_OK);
    // Gives both servers the same map, so a library registered through either can be seen by both.
    ASSERT_EQ(library->SetLibrarySignatureListMap(map), S_OK);
    CComPtr<ISigZelSignatureList> units;
    ASSERT_EQ(library->GetSubroutineSignatureList(&units), S_OK);
    int number = 0;
    ASSERT_EQ(map->Add(units, &number), S_OK);
    EXPECT_EQ(number, 2000);
    int second = 0;
    // The same list may be entered twice and then has two numbers. The map does not look for
    // duplicates.
    ASSERT_EQ(map->Add(units, &second), S_OK);
    EXPECT_EQ(second, 2001);

    int value = 0;
    // The index counts from 0 and is not the library number: index 1 is the second entry, 2001.
    // With two entries, index 2 is already outside.
    EXPECT_EQ(m_server->GetLibraryNumFromIndex(1, &value), S_OK);
    EXPECT_EQ(value, 2001);
    EXPECT_EQ(m_server->GetLibraryNumFromIndex(2, &value), E_INVALIDARG);
    BSTR name = nullptr;
    ASSERT_EQ(m_server->GetSignatureName(2000, 0, &name), S_OK);
    EXPECT_EQ(Text(name), u"LibScale");
    CComPtr<ISigZelSignature> signature;
    ASSERT_EQ(m_server->GetLibrarySignatureByIndex(2000, 0, &signature), S_OK);
    EXPECT_EQ(signature->GetInstId(&value), S_OK);
    EXPECT_EQ(value, 0);
    int id = 0, sub = -1;
    EXPECT_EQ(m_server->GetIdsByName(&id, &sub, u"libscale"), S_OK);
    // Both entries contain the name, and the one with the lower number is found.
    EXPECT_EQ(id, 2000);
    EXPECT_EQ(sub, 0);
    EXPECT_EQ(m_server->HasRunModeEdgeBit(2000, 0, &value), S_OK);
    EXPECT_EQ(value, 0);

    ASSERT_EQ(map->RemoveAt(2000), S_OK);
    EXPECT_EQ(map->RemoveAt(2000), SIGZEL_E_NOT_FOUND);
    CComPtr<ISigZelSignature> gone;
    EXPECT_EQ(m_server->GetSignature(2000, 0, &gone), SIGZEL_E_NOT_FOUND);
    ASSERT_EQ(map->Add(units, &number), S_OK);
    // 2001 is still in use, so the number does not simply go on counting but fills the gap. A
    // library number is therefore only good until its removal; afterwards it may mean another
    // library.
    EXPECT_EQ(number, 2000) << "the first free number";

    CComPtr<ISigZelSignatureList> instructions;
    ASSERT_EQ(m_server->GetInstructionSignatureList(&instructions), S_OK);
    EXPECT_EQ(map->Add(instructions, &number), E_NOINTERFACE);
}

// Opcode support of a controller that lacks MOVB, the call with parameters and ENO.
class FakeOpcodes final : public ZelComObject<FakeOpcodes, IDeviceZelOpcode>
{
public:
    // Refuses two opcodes: 0xD2, which is MOVB, and the call with parameters. The support test
    // derives its expected values from these two.
    HRESULT IsOpcodeSupported(LONG opcode, BOOL* supported) override
    {
        *supported = opcode != 0xD2 && opcode != SIGZEL_OPCODE_PARAMETER_CALL;
        return S_OK;
    }
    HRESULT IsENOSupported(BOOL* supported) override
    {
        *supported = FALSE;
        return S_OK;
    }
};

TEST_F(SigZelServerTest, SupportFollowsTheDeviceOpcodes)
{
    ASSERT_EQ(AddSubroutine(m_server, 0, u"Plain", 0), S_OK);
    ASSERT_EQ(AddSubroutine(m_server, 1, u"WithParams", 2), S_OK);
    int flag = -1;
    EXPECT_EQ(m_server->GetSupported(780, 0, &flag), S_OK);
    // Asked before a device is set, so this is the default the later answers are compared with.
    EXPECT_EQ(flag, 1) << "everything until a device says otherwise";

    CComPtr<IDeviceZelOpcode> opcodes;
    ASSERT_EQ(ZelCreateInstance<FakeOpcodes>(IDeviceZelOpcode::iid, reinterpret_cast<void**>(&opcodes)), S_OK);
    ASSERT_EQ(m_server->UpdateOpcodeSupport(opcodes), S_OK);
    // The null call comes after the valid one, and the cases below still expect the device's
    // answers, so a refused update must keep what was set before.
    EXPECT_EQ(m_server->UpdateOpcodeSupport(nullptr), E_POINTER);
    struct
    {
        // An editor instruction without an opcode depends on its native form: 415 falls with 780,
        // and 20 stays with 510. For calls the parameters decide: subroutine 0 has none and uses
        // 0xD5, while subroutine 1 has two and would need 0xFE23.
        int id, sub, supported;
    } const cases[] = {{780, 0, 0},           {415, 0, 0}, {510, 0, 1}, {20, 0, 1}, {SIGZEL_ID_CALL, 0, 1},
                       {SIGZEL_ID_CALL, 1, 0}};
    for (const auto& c : cases)
    {
        // Reset in each round, so that a value left from the previous case cannot pass as an
        // answer.
        flag = -1;
        EXPECT_EQ(m_server->GetSupported(c.id, c.sub, &flag), S_OK);
        EXPECT_EQ(flag, c.supported) << c.id << " " << c.sub;
    }
    EXPECT_EQ(m_server->GetCPUSupportsENO(&flag), S_OK);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(m_server->GetSupported(SIGZEL_ID_CALL, 9, &flag), SIGZEL_E_NOT_FOUND);

    CComPtr<ISigZelServer> empty = NewServer();
    flag = 7;
    EXPECT_EQ(empty->GetSupported(510, 0, &flag), S_OK);
    EXPECT_EQ(flag, 7) << "not written without instruction signatures";
}

TEST_F(SigZelServerTest, LoadingAnotherFileAndItsFailures)
{
    zeltest::TempDir dir;
    const std::filesystem::path copy = dir.Path() / "zelkor.sig";
    // Loading a copy from another folder shows that the profile path follows the loaded file and
    // not the default folder.
    std::filesystem::copy_file(sigzel::SigTable::DefaultPath(), copy);
    const std::u16string wide = ZelToUtf16(copy.string(), CP_UTF8);
    CComPtr<ISigZelServer> server = NewServer();
    ASSERT_EQ(server->CreateInstructionSignatures(wide.c_str()), S_OK);
    LPOLESTR folder = nullptr;
    ASSERT_EQ(server->GetProfilePath(&folder), S_OK);
    EXPECT_EQ(ZelFromUtf16(folder, CP_UTF8), dir.Path().string());
    // The string belongs to the caller and comes from the COM task allocator, so it is freed with
    // this function and not as a BSTR.
    CoTaskMemFree(folder);

    // A broken or missing file is refused and the loaded signatures stay.
    const std::filesystem::path broken = dir.Path() / "broken.sig";
    std::ofstream(broken) << "format zelkor-sig 1\nsig 3 X X contact\n";
    const std::u16string brokenWide = ZelToUtf16(broken.string(), CP_UTF8);
    EXPECT_EQ(server->CreateInstructionSignatures(brokenWide.c_str()), E_FAIL);
    EXPECT_EQ(server->CreateInstructionSignatures(u"/no/such/folder/zelkor.sig"), E_FAIL);
    int count = 0;
    // Asked after both failures: the count is still that of the copy, so a new file replaces the
    // old signatures only once it has been read successfully.
    EXPECT_EQ(server->GetInstructionSignatureCount(&count), S_OK);
    EXPECT_GT(count, 500);
    CComPtr<ISigZelSignature> last;
    // Indexes run from 0 to count - 1, and the next check takes the first one outside.
    EXPECT_EQ(server->GetInstructionSignatureByIndex(count - 1, &last), S_OK);
    CComPtr<ISigZelSignature> past;
    EXPECT_EQ(server->GetInstructionSignatureByIndex(count, &past), E_INVALIDARG);
}

ULONGLONG NameStamp(ISigZelServer* server)
{
    ULONGLONG stamp = 0;
    EXPECT_EQ(server->GetNameStamp(&stamp), S_OK);
    return stamp;
}

// Every change that can change an answered name gives a new stamp, whichever server of the
// library it was made in; questions leave the stamp alone.
TEST_F(SigZelServerTest, EveryNameChangeGivesANewNameStamp)
{
    ASSERT_EQ(AddSubroutine(m_server, 3, u"Motor", 1), S_OK);
    ASSERT_EQ(m_server->CreateLibrarySignatureListMap(), S_OK);
    CComPtr<ISigZelServer> other = LoadedServer();
    CComPtr<ISigZelSignatureListMap> map;
    ASSERT_EQ(m_server->GetLibrarySignatureListMap(&map), S_OK);
    // Taken from the other server, which plays the library here; this list goes into the map of
    // the first one.
    CComPtr<ISigZelSignatureList> units;
    ASSERT_EQ(other->GetSubroutineSignatureList(&units), S_OK);
    CComPtr<ISigZelSignatureList> instructions;
    ASSERT_EQ(m_server->GetInstructionSignatureList(&instructions), S_OK);
    // Filled by the step that adds the library and read by the one that removes it. The lambdas
    // capture it by reference, so the number is known by the time it is needed.
    int library = 0;

    struct Change
    {
        const char* what;
        std::function<HRESULT()> make;
    };
    // The steps build on each other and must keep their order: 3 is renamed, then moved to 5, then
    // removed there, and the copy goes onto 4, which an earlier step added. Setting the same
    // mnemonic again counts as a change too, so a new stamp means that names may differ, not that
    // they do.
    const std::vector<Change> changes = {
        {"mnemonic set", [&] { return m_server->SetMnemonic(eSIGZel_MNEMONICS_INTERNATIONAL); }},
        {"same mnemonic set again", [&] { return m_server->SetMnemonic(eSIGZel_MNEMONICS_INTERNATIONAL); }},
        {"signatures loaded", [&] { return m_server->CreateInstructionSignatures(nullptr); }},
        {"instruction list shared", [&] { return other->SetInstructionList(instructions); }},
        {"subroutine added", [&] { return AddSubroutine(m_server, 4, u"Pump", 0); }},
        {"subroutine renamed", [&] { return m_server->ChangeSignatureName(SIGZEL_ID_CALL, 3, u"Drive"); }},
        {"subroutine moved", [&] { return m_server->MoveSubroutine(3, 5); }},
        {"subroutine removed", [&] { return m_server->RemoveByInstId(SIGZEL_ID_CALL, 5); }},
        {"signature copied onto",
         [&]
         {
             CComPtr<ISigZelSignature> from;
             CComPtr<ISigZelSignature> onto;
             EXPECT_EQ(m_server->GetSignature(510, 0, &from), S_OK);
             EXPECT_EQ(m_server->GetSignature(SIGZEL_ID_CALL, 4, &onto), S_OK);
             // Copying brings the name along, so the subroutine's answer changes although no
             // renaming method was called. A failed look-up gives an error code here, which ends
             // the test at this step.
             return from != nullptr && onto != nullptr ? from->CopyTo(onto) : E_POINTER;
         }},
        {"library map shared", [&] { return other->SetLibrarySignatureListMap(map); }},
        {"library added", [&] { return map->Add(units, &library); }},
        {"library removed", [&] { return map->RemoveAt(library); }},
        {"subroutines emptied", [&] { return units->RemoveAll(); }},
        {"another server made", [&] { return NewServer() != nullptr ? S_OK : E_FAIL; }},
        {"a change in another server", [&] { return other->SetMnemonic(eSIGZel_MNEMONICS_TESSALY); }},
    };
    for (const Change& change : changes)
    {
        // Read in each round, so a step is compared with the state just before it and not with the
        // start.
        const ULONGLONG before = NameStamp(m_server);
        ASSERT_EQ(change.make(), S_OK) << change.what;
        EXPECT_NE(NameStamp(m_server), before) << change.what;
        // Both servers must give the same stamp, even for a change made in only one of them. A
        // holder of cached names can therefore watch one server and still notice changes made
        // through the other.
        EXPECT_EQ(NameStamp(other), NameStamp(m_server)) << change.what;
    }

    // Taken after the last change. Reading names must not alter it, since a cache that refills
    // itself by asking would otherwise find itself out of date each time.
    const ULONGLONG stamp = NameStamp(m_server);
    BSTR name = nullptr;
    ASSERT_EQ(m_server->GetSignatureName(510, 0, &name), S_OK);
    SysFreeString(name);
    int id = 0, sub = 0;
    EXPECT_EQ(m_server->GetIdsByName(&id, &sub, u"LD"), S_OK);
    EXPECT_EQ(NameStamp(m_server), stamp) << "questions";
    EXPECT_EQ(m_server->GetNameStamp(nullptr), E_POINTER);
}

} // namespace
