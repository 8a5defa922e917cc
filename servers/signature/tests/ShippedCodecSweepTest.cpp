// The instruction codec over the shipped signature file: one instance of every instruction
// with a byte form is assembled and disassembled back, and every operand field must come
// back unchanged; the few that cannot are listed with the reason.
#include "CSigZelServer.h"
#include "CSigZelSignature.h"
#include "SigTable.h"

#include "Ifaceset/codec/CInstruction.h"
#include "Ifaceset/codec/CInstructionList.h"
#include "com/ComPtr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using sigzel::SigInstruction;
using sigzel::SigParameter;
using sigzel::SigTable;

// The table is read on the first call and kept for the rest of the process, so the tests share one
// load and the references they take into it stay good.
const SigTable& Shipped()
{
    static const SigTable table = SigTable::Load(SigTable::DefaultPath());
    return table;
}

// The checks are EXPECT and not ASSERT because ASSERT returns without a value and so needs a void
// function. A failure here is recorded, but the caller still gets the server and goes on.
CComPtr<ISigZelServer> LoadedServer()
{
    CComPtr<ISigZelServer> server;
    EXPECT_EQ(ZelCreateInstance<CSigZelServer>(ISigZelServer::iid, reinterpret_cast<void**>(&server)), S_OK);
    EXPECT_EQ(server->CreateInstructionSignatures(nullptr), S_OK);
    return server;
}

// Subroutine 0 with one input, registered as the model registers a unit's call signature.
void AddSubroutine(ISigZelServer* server)
{
    // Sub-number -1 is the entry of CALL that belongs to no subroutine. Its contents are copied
    // into a fresh signature, which is then registered under sub-number 0. A failed ASSERT leaves
    // this helper but not the test that called it, which then runs on without SBR_0.
    CComPtr<ISigZelSignature> base;
    ASSERT_EQ(server->GetSignature(SIGZEL_ID_CALL, -1, &base), S_OK);
    CComPtr<ISigZelSignature> signature;
    ASSERT_EQ(ZelCreateInstance<CSigZelSignature>(ISigZelSignature::iid, reinterpret_cast<void**>(&signature)), S_OK);
    ASSERT_EQ(base->CopyTo(signature), S_OK);
    ASSERT_EQ(server->AddSignature(SIGZEL_ID_CALL, 0, u"SBR_0", signature), S_OK);
}

// For a bit the offset counts bits from the start of the area, byte times 8 plus bit, so S1.2 is
// 10. For byte, word and double word it is the byte offset, and for a timer or counter it is the
// number. Nothing is checked here: area, size and mode are cast as given.
CAddressOperand Address(DWORD area, LONG size, DWORD offset, LONG mode = ADDR_DIRECT)
{
    ADDRESS_STRUCT address;
    address.m_eArea = static_cast<MEMORY_AREA_MASK>(area);
    address.m_eSize = static_cast<OPERAND_SIZE>(size);
    address.m_ulOffset = offset;
    address.m_eMode = static_cast<ADDRESSING_MODE>(mode);
    return CAddressOperand(address);
}

// The value is stored as raw bits. A real is therefore passed as its IEEE single pattern,
// 0x3FC00000 for 1.5, and not as a number to be converted. String constants need characters
// instead and are built by Text or LiteralFor.
CLiteralOperand Literal(LONG type, LONG size, DWORD value)
{
    LITERAL_STRUCT literal;
    literal.m_eType = static_cast<LITERAL_TYPE>(type);
    literal.m_eSize = static_cast<OPERAND_SIZE>(size);
    literal.m_Data.m_ulValue = value;
    return CLiteralOperand(literal);
}

// Every field of two operands, as text: kind, literal type, size, value and text, or area,
// size, offset and addressing mode. An empty result means equal.
std::string Difference(const CBaseOperand* pExpected, const CBaseOperand* pActual)
{
    // Two empty slots are equal, which is what a power-flow pin gives on both sides; one empty
    // slot against a real operand is a difference.
    if (pExpected == nullptr || pActual == nullptr)
        return pExpected == pActual ? std::string() : std::string("missing operand");
    // Both operand classes convert to COperand, which has the kind and both structures side by
    // side, so no cast to the derived class is needed.
    const COperand a = *pExpected;
    const COperand b = *pActual;
    std::ostringstream out;
    // The kind has to agree first, since it decides which of the two structures is worth
    // comparing.
    if (a.m_nKind != b.m_nKind)
    {
        out << "kind " << a.m_nKind << " became " << b.m_nKind;
        return out.str();
    }
    if (a.m_nKind == OPERAND_LITERAL)
    {
        const LITERAL_STRUCT& x = a.m_Literal;
        const LITERAL_STRUCT& y = b.m_Literal;
        if (x.m_eType != y.m_eType)
            out << " type " << x.m_eType << "->" << y.m_eType;
        if (x.m_eSize != y.m_eSize)
            out << " size " << x.m_eSize << "->" << y.m_eSize;
        // The raw bits are compared, so a real must come back bit for bit and no rounding is
        // allowed.
        if (x.m_Data.m_ulValue != y.m_Data.m_ulValue)
            out << " value " << x.m_Data.m_ulValue << "->" << y.m_Data.m_ulValue;
        // The text is compared for every literal type, but a difference is reported without the
        // two strings.
        if (x.m_Data.m_strText.Str() != y.m_Data.m_strText.Str())
            out << " text";
        return out.str();
    }
    // Every kind other than a literal is compared as an address.
    const ADDRESS_STRUCT& x = a.m_Address;
    const ADDRESS_STRUCT& y = b.m_Address;
    if (x.m_eArea != y.m_eArea)
        out << " area " << x.m_eArea << "->" << y.m_eArea;
    if (x.m_eSize != y.m_eSize)
        out << " size " << x.m_eSize << "->" << y.m_eSize;
    if (x.m_ulOffset != y.m_ulOffset)
        out << " offset " << x.m_ulOffset << "->" << y.m_ulOffset;
    if (x.m_eMode != y.m_eMode)
        out << " mode " << x.m_eMode << "->" << y.m_eMode;
    return out.str();
}

// The constant a parameter gets, of its default literal type, in the editor's form (the size
// the decoder gives back for its value).
CLiteralOperand LiteralFor(const SigParameter& par)
{
    // 100 and 0x64 are the same number under different types, so a decoder that mixes up the types
    // shows up as a type difference and not as a value difference. The size is a byte even for a
    // word parameter, because Difference also compares sizes and the decoder picks the size by the
    // value.
    switch (par.defStatusFormat)
    {
    case eSIGZel_LITERAL_SIGNED:
        return Literal(LITERAL_SIGNED, OPSIZE_BYTE, 100);
    case eSIGZel_LITERAL_REAL:
        // 0x40490FDB is pi as an IEEE single. It uses all four bytes with different values, so a
        // wrong byte order cannot go unseen.
        return Literal(LITERAL_REAL, OPSIZE_DWORD, 0x40490FDB);
    case eSIGZel_LITERAL_HEX:
        return Literal(LITERAL_HEX, OPSIZE_BYTE, 0x64);
    case eSIGZel_LITERAL_ASCII:
        return Literal(LITERAL_ASCII, OPSIZE_BYTE, 'A');
    case eSIGZel_LITERAL_STRING:
    {
        LITERAL_STRUCT literal;
        literal.m_eType = LITERAL_STRING;
        literal.m_eSize = OPSIZE_STRING;
        literal.m_Data.m_strText = "ab";
        return CLiteralOperand(literal);
    }
    default:
        return Literal(LITERAL_UNSIGNED, OPSIZE_BYTE, 100);
    }
}

// One operand that the parameter accepts: an address where the parameter takes one (bits
// preferably in I, so that format A is used), else a constant.
std::unique_ptr<CBaseOperand> OperandFor(const SigParameter& par, int index, bool constants)
{
    // The order of the tests below is the order of preference. With constants set, a constant
    // comes first, except where the parameter names a subroutine or interrupt routine, which still
    // gets an address. Without it, a constant is the last resort, for a parameter that no address
    // fits.
    const DWORD areas = par.memoryAreas;
    if (constants && (areas & AREA_CONSTANT) && !(areas & (AREA_SBR | AREA_INT)))
        return std::make_unique<CLiteralOperand>(LiteralFor(par));
    // A string operand is the address of its first byte.
    const LONG size = par.size == OPSIZE_STRING ? OPSIZE_BYTE : par.size;
    // Operands get offsets 10, 14, 18 and so on. They differ, so swapped operands are noticed, and
    // they lie four bytes apart, so double words do not overlap.
    const DWORD offset = 10 + 4 * static_cast<DWORD>(index);
    // Offset 0 is the subroutine that AddSubroutine registers; the server of the calling test must
    // have it.
    if (areas & AREA_SBR)
        return std::make_unique<CAddressOperand>(Address(AREA_SBR, OPSIZE_WORD, 0));
    if (areas & AREA_INT)
        return std::make_unique<CAddressOperand>(Address(AREA_INT, OPSIZE_BYTE, 2));
    // A bit address turns the byte offset into a bit offset: the first operand gets 10 * 8 + 3 =
    // 83, which is bit 3 of byte 10. If none of these areas fits, the search goes on below.
    if (size == OPSIZE_BIT)
    {
        for (DWORD area : {AREA_I, AREA_Q, AREA_M, AREA_S, AREA_V, AREA_T, AREA_C})
            if (areas & area)
                return std::make_unique<CAddressOperand>(Address(area, OPSIZE_BIT, offset * 8 + 3));
    }
    // Timers and counters are given by number and with bit size, whatever size the parameter has.
    // They are used only where V is not accepted, so a plain word operand that also takes T gets a
    // V address.
    if ((areas & AREA_T) && !(areas & AREA_V))
        return std::make_unique<CAddressOperand>(Address(AREA_T, OPSIZE_BIT, 37));
    if ((areas & AREA_C) && !(areas & AREA_V))
        return std::make_unique<CAddressOperand>(Address(AREA_C, OPSIZE_BIT, 5));
    if (areas & AREA_HC)
        return std::make_unique<CAddressOperand>(Address(AREA_HC, OPSIZE_DWORD, 1));
    // The size test keeps sizes outside byte to string from being used in an address. A string
    // parameter has already been turned into a byte here.
    for (DWORD area : {AREA_V, AREA_M, AREA_L, AREA_I, AREA_Q, AREA_SM, AREA_S, AREA_AI, AREA_AQ})
        if ((areas & area) && size >= OPSIZE_BYTE && size <= OPSIZE_STRING)
            return std::make_unique<CAddressOperand>(Address(area, size, offset));
    if (areas & AREA_CONSTANT)
        return std::make_unique<CLiteralOperand>(LiteralFor(par));
    // Sweep takes null as a failure of the instruction, so a new kind of parameter in the
    // signature file is reported and not passed over.
    return nullptr;
}

// An instruction has at most one entry in failures, with all its differences in one text. The map
// keeps the report in order of id.
struct SweepResult
{
    int tried = 0;
    std::map<int, std::string> failures; // id: what went wrong
};

// With constants set, every parameter that takes a constant gets one.
SweepResult Sweep(CComPtr<ISigZelServer>& server, bool constants)
{
    SweepResult result;
    for (const SigInstruction& sig : Shipped().All())
    {
        // A negative opcode means that the instruction has no byte form, so there is nothing to
        // encode.
        if (sig.opcode < 0 || sig.id == SIGZEL_ID_PARAMETER_CALL)
            continue;
        // Counted before the operands are built, so instructions that fail at any later step are
        // in the number too.
        ++result.tried;
        CInstruction instruction(server);
        instruction.SetID(static_cast<WORD>(sig.id));
        // This vector owns the operands for the whole round, since the instruction is handed plain
        // pointers; it also must outlive the comparison at the end.
        std::vector<std::unique_ptr<CBaseOperand>> operands;
        bool built = true;
        for (std::size_t i = 0; i < sig.params.size(); ++i)
        {
            // A power-flow pin (the single-instruction IEC counters) keeps an empty slot.
            if (sig.params[i].IsPowerFlowOnly())
            {
                // The empty slot goes into both lists, so operand numbers keep matching the
                // parameter numbers of the signature.
                operands.push_back(nullptr);
                instruction.AddOperand(nullptr);
                continue;
            }
            operands.push_back(OperandFor(sig.params[i], static_cast<int>(i), constants));
            if (operands.back() == nullptr)
                built = false;
            else
                instruction.AddOperand(operands.back().get());
        }
        if (!built)
        {
            result.failures[sig.id] = "no operand fits a parameter";
            continue;
        }
        // Edge numbers travel only in an edit in RUN mode (outside it they are given anew at
        // every compile and the decoder gives none).
        EXPECT_EQ(server->SetRunModeEditMode(sig.runModeEdgeBit ? 1 : 0), S_OK);
        // The encoder fills this array and the decoder later takes from it what it has read.
        CByteArray bytes;
        CEdgeTable edges;
        // Counting the bytes answers what writing them does, a refusal included.
        CEdgeTable countedEdges;
        // It starts at -1 so that the check for 0 after a refusal proves that MeasureCode really
        // set it.
        int counted = -1;
        // Measuring gets an edge table of its own. With a shared one, Assemble would start from a
        // table already in use and the two usage counts could not be compared.
        const LONG countStatus = instruction.MeasureCode(countedEdges, counted);
        if (instruction.Assemble(bytes, edges) != 0)
        {
            // A refusal while measuring must be E_FAIL with a count of 0, whereas for Assemble any
            // status other than 0 counts as a refusal.
            EXPECT_EQ(countStatus, E_FAIL) << sig.id;
            EXPECT_EQ(counted, 0) << sig.id;
            result.failures[sig.id] = "refused by the encoder";
            continue;
        }
        EXPECT_EQ(countStatus, 0) << sig.id;
        EXPECT_EQ(counted, bytes.GetSize()) << sig.id;
        EXPECT_EQ(countedEdges.GetUsageCount(), edges.GetUsageCount()) << sig.id;
        // Length and bytes are saved before decoding, because DisAssemble removes what it reads
        // and a full decode leaves the array empty.
        const int length = bytes.GetSize();
        const CByteArray written = bytes;
        // The edge numbers that the encoder recorded are set as the usage of the table that goes
        // to the decoder, as the bytes alone do not hold them.
        edges.SetUsage(edges.GetUsage(), edges.GetUsageCount());
        CInstruction decoded(server);
        if (decoded.DisAssemble(bytes, edges) != 0)
        {
            result.failures[sig.id] = "refused by the decoder";
            continue;
        }
        // Each difference is appended with a leading blank, so one entry can name several things
        // that went wrong at once.
        std::string what;
        // Bytes left over mean that the decoder saw a shorter instruction than the encoder wrote.
        // Encoding again is then skipped, as it could not give the same bytes.
        if (bytes.GetSize() != 0)
            what += " " + std::to_string(bytes.GetSize()) + " of " + std::to_string(length) + " bytes left";
        // Decoding and encoding again gives the very bytes.
        else
        {
            CByteArray again;
            CEdgeTable moreEdges;
            // The sizes are compared before the contents, which also keeps std::equal from reading
            // past the end of the saved bytes.
            if (decoded.Assemble(again, moreEdges) != 0)
                what += " decoded instruction refused by the encoder";
            else if (again.GetSize() != written.GetSize() ||
                     !std::equal(again.GetData(), again.GetData() + again.GetSize(), written.GetData()))
                what += " encodes back to other bytes";
        }
        // Id, number of operands and operands are compared in this order, each only if the one
        // before agrees. Equal counts are also what keeps GetAt below in range for both
        // instructions.
        if (decoded.GetID() != sig.id)
            what += " read back as " + std::to_string(decoded.GetID());
        else if (decoded.GetNumOperands() != instruction.GetNumOperands())
            what += " operands " + std::to_string(instruction.GetNumOperands()) + "->" +
                    std::to_string(decoded.GetNumOperands());
        else
        {
            for (int i = 0; i < instruction.GetNumOperands(); ++i)
            {
                // The expected operand comes first, so the text reads from what was encoded to
                // what came back, for example "size 1->2".
                const std::string diff = Difference(instruction.Operands().GetAt(static_cast<WORD>(i)),
                                                    decoded.Operands().GetAt(static_cast<WORD>(i)));
                if (!diff.empty())
                    what += " operand " + std::to_string(i) + ":" + diff;
            }
        }
        if (!what.empty())
            result.failures[sig.id] = what;
    }
    // The edge flag of the last instruction may have left the server in RUN-mode edit. The early
    // exits above only continue the loop, so this reset is reached on each of those paths, and the
    // next sweep starts from 0.
    EXPECT_EQ(server->SetRunModeEditMode(0), S_OK);
    return result;
}

std::string Describe(const std::map<int, std::string>& failures)
{
    // The ids were taken from the same table, so ById has an entry for each of them and its result
    // is used without a check.
    std::ostringstream out;
    for (const auto& [id, what] : failures)
        out << "\n  " << id << " " << Shipped().ById(id)->mnemonic[1] << ": " << what;
    return out.str();
}

// The length is not given separately: it follows from the text, and an empty text is a valid
// constant of length 0, which one of the rows below uses.
CLiteralOperand Text(const char* text)
{
    LITERAL_STRUCT literal;
    literal.m_eType = LITERAL_STRING;
    literal.m_eSize = OPSIZE_STRING;
    literal.m_Data.m_strText = text;
    return CLiteralOperand(literal);
}

using Bytes = std::vector<BYTE>;
using OperandPtr = std::shared_ptr<CBaseOperand>;

// T is the operand's own class, so the full object is copied and not just its CBaseOperand part.
// Sharing lets several rows use one operand.
template <class T> OperandPtr Shared(const T& operand)
{
    return std::make_shared<T>(operand);
}

// The byte forms and ids that the block builder and the compilers rely on, over the shipped
// file: each row is encoded, compared with its bytes and edge numbers, and decoded back.
TEST(ShippedCodecSweepTest, CasesTheLaterSubsystemsRelyOn)
{
    // One case. If status is not 0 the encoder must refuse, and bytes and edges are then not
    // compared with the row; the test checks instead that nothing was written.
    struct Row
    {
        const char* name;
        int id;
        std::vector<OperandPtr> operands;
        int runModeEdit;
        LONG status;
        Bytes bytes;
        // The edge numbers that encoding must record, in order of the operands. They stand apart
        // from the bytes: EC with 3 and 5 is the single byte 0x93 and these two numbers.
        Bytes edges;
    };
    const OperandPtr unit5 = Shared(Literal(LITERAL_UNSIGNED, OPSIZE_BYTE, 5));
    const OperandPtr unit3 = Shared(Literal(LITERAL_UNSIGNED, OPSIZE_BYTE, 3));
    const OperandPtr vd0 = Shared(Address(AREA_V, OPSIZE_DWORD, 0));
    const OperandPtr vb10 = Shared(Address(AREA_V, OPSIZE_BYTE, 10));
    const OperandPtr real = Shared(Literal(LITERAL_REAL, OPSIZE_DWORD, 0x3FC00000));
    const std::vector<Row> rows = {
        {"subroutine label SBR 5", 802, {unit5}, 0, 0, {0xD6, 0x00, 0x05}, {}},
        {"interrupt label INT 3", 750, {unit3}, 0, 0, {0xCD, 0x00, 0x03}, {}},
        {"end of the main program", 806, {}, 0, 0, {0xDE}, {}},
        {"end of a subroutine", 804, {}, 0, 0, {0xE0}, {}},
        {"end of an interrupt routine", 751, {}, 0, 0, {0xE2}, {}},
        {"an end does not drop an operand", 806, {unit5}, 0, E_FAIL, {}, {}},
        {"short call", 1001, {Shared(Address(AREA_SBR, OPSIZE_WORD, 0))}, 0, 0, {0xD5, 0x00, 0x00}, {}},
        {"LSCR S0.1: format B above 0x90", 799, {Shared(Address(AREA_S, OPSIZE_BIT, 1))}, 0, 0, {0xDB, 0x32, 0x00}, {}},
        {"SCRT S1.2: format B above 0x90",
         800,
         {Shared(Address(AREA_S, OPSIZE_BIT, 10))},
         0,
         0,
         {0xDC, 0x34, 0x01},
         {}},
        {"EC in an edit in RUN mode", 525, {unit3, unit5}, 1, 0, {0x93}, {3, 5}},
        {"ENC in an edit in RUN mode", 526, {unit5, unit3}, 1, 0, {0x94}, {5, 3}},
        {"EU in an edit in RUN mode", 523, {unit3}, 1, 0, {0x91}, {3}},
        {"EC outside an edit in RUN mode", 525, {unit3, unit5}, 0, 0, {0x93}, {}},
        {"a real in format I", 783, {real, vd0}, 0, 0, {0xFE, 0x7B, 0x70, 0x3F, 0xC0, 0x00, 0x00, 0x80, 0x00}, {}},
        {"a real in format D is refused", 782, {real, vd0}, 0, E_FAIL, {}, {}},
        {"a string constant in a format I compare: nibble 4, its length and characters",
         642,
         {Shared(Text("ab")), vb10},
         0,
         0,
         {0xFE, 0x56, 0x40, 0x02, 'a', 'b', 0x80, 0x0A},
         {}},
        {"two string constants, one of them empty",
         645,
         {Shared(Text("")), Shared(Text("xyz"))},
         0,
         0,
         {0xFE, 0x59, 0x44, 0x00, 0x03, 'x', 'y', 'z'},
         {}},
        {"a string constant where a byte is read is refused",
         670,
         {Shared(Text("ab")), Shared(Address(AREA_V, OPSIZE_WORD, 0))},
         0,
         E_FAIL,
         {},
         {}},
        {"a string compare of two addresses",
         642,
         {vb10, Shared(Address(AREA_V, OPSIZE_BYTE, 20))},
         0,
         0,
         {0xFE, 0x56, 0x00, 0x80, 0x0A, 0x80, 0x14},
         {}},
    };
    CComPtr<ISigZelServer> server = LoadedServer();
    AddSubroutine(server);
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Set again for each row, because rows with and without a RUN-mode edit alternate and EC
        // is tested in both.
        ASSERT_EQ(server->SetRunModeEditMode(row.runModeEdit), S_OK);
        CInstruction instruction(server);
        instruction.SetID(static_cast<WORD>(row.id));
        for (const OperandPtr& operand : row.operands)
            instruction.AddOperand(operand.get());
        CByteArray bytes;
        CEdgeTable edges;
        // The status must match exactly, so a refusal other than E_FAIL fails the row as well.
        // ASSERT ends the whole test, and the later rows are not run.
        ASSERT_EQ(instruction.Assemble(bytes, edges), row.status);
        if (row.status != 0)
        {
            // A refused instruction must not leave half of its bytes behind, since the caller's
            // array may already hold other code.
            EXPECT_EQ(bytes.GetSize(), 0);
            continue;
        }
        EXPECT_EQ(Bytes(bytes.GetData(), bytes.GetData() + bytes.GetSize()), row.bytes);
        // Outside a RUN-mode edit the expected list is empty, so this also proves that EC records
        // no numbers there.
        EXPECT_EQ(Bytes(edges.GetUsage(), edges.GetUsage() + edges.GetUsageCount()), row.edges);

        // The byte 0x93 holds no operands, so the decoder can get 3 and 5 back only through this
        // table.
        edges.SetUsage(edges.GetUsage(), edges.GetUsageCount());
        CInstruction decoded(server);
        ASSERT_EQ(decoded.DisAssemble(bytes, edges), 0);
        EXPECT_EQ(bytes.GetSize(), 0);
        EXPECT_EQ(decoded.GetID(), row.id);
        const std::size_t expected = row.operands.size();
        // This row encodes two operands but reads back with none, so the comparison below would
        // fail on the count; the id has already been checked.
        if (row.id == 525 && row.runModeEdit == 0)
        {
            EXPECT_EQ(decoded.GetNumOperands(), 0) << "edge numbers are given anew at the next compile";
            continue;
        }
        // ASSERT, because the loop below indexes the decoded operands up to this count.
        ASSERT_EQ(static_cast<std::size_t>(decoded.GetNumOperands()), expected);
        for (std::size_t i = 0; i < expected; ++i)
            EXPECT_EQ(Difference(row.operands[i].get(), decoded.Operands().GetAt(static_cast<WORD>(i))), "")
                << "operand " << i;
    }
    ASSERT_EQ(server->SetRunModeEditMode(0), S_OK);

    // The STL scanner's look-up of "CALL".
    int id = 0, sub = 0;
    // Both results start at 0, so the -1 expected for sub can only have been set by the call. The
    // plain name must lead to the entry without a subroutine even though SBR_0 has been added.
    ASSERT_EQ(server->GetIdsByName(&id, &sub, u"CALL"), S_OK);
    EXPECT_EQ(id, SIGZEL_ID_CALL);
    EXPECT_EQ(sub, -1);
}

// A program with a main program, a subroutine and an interrupt routine, each with its label
// and end, as the block builder lays out area 1, goes to bytes and back as one list.
TEST(ShippedCodecSweepTest, ProgramWithLabelsAndEndsReadsBack)
{
    CComPtr<ISigZelServer> server = LoadedServer();
    AddSubroutine(server);
    const CAddressOperand i00 = Address(AREA_I, OPSIZE_BIT, 0);
    const CAddressOperand q01 = Address(AREA_Q, OPSIZE_BIT, 1);
    const CAddressOperand sbr0 = Address(AREA_SBR, OPSIZE_WORD, 0);
    // Unit 0 has bit size and unit 3 byte size, because the decoder picks the size by the value
    // and Difference would report any other size.
    const CLiteralOperand unit0 = Literal(LITERAL_UNSIGNED, OPSIZE_BIT, 0);
    const CLiteralOperand unit3 = Literal(LITERAL_UNSIGNED, OPSIZE_BYTE, 3);
    // The operands point at the constants above, which live until the test ends.
    struct Step
    {
        int id;
        std::vector<const CBaseOperand*> operands;
    };
    // Steps 0 to 3 are the main program, 4 to 7 the subroutine and 8 to 11 the interrupt routine.
    // The check of the label at the end relies on step 4 being the label of the subroutine.
    const std::vector<Step> program = {
        {510, {&i00}},   {1001, {&sbr0}}, {532, {&q01}}, {806, {}}, // main program
        {802, {&unit0}}, {510, {&i00}},   {532, {&q01}}, {804, {}}, // SBR 0
        {750, {&unit3}}, {513, {&i00}},   {532, {&q01}}, {751, {}}, // INT 3
    };
    CInstructionList list(server);
    for (const Step& step : program)
    {
        CInstruction instruction(server);
        instruction.SetID(static_cast<WORD>(step.id));
        for (const CBaseOperand* pOperand : step.operands)
            instruction.AddOperand(pOperand);
        list.Add(instruction);
    }
    CByteArray bytes;
    CEdgeTable edges;
    ASSERT_EQ(list.Assemble(bytes, edges), 0);
    CInstructionList back(server);
    // The list reads the array without using it up, unlike a single CInstruction: the bytes are
    // looked at again after this call.
    ASSERT_EQ(back.DisAssemble(bytes, edges), 0);
    // ASSERT, as the loop indexes the program by the position in the decoded list.
    ASSERT_EQ(back.GetSize(), static_cast<int>(program.size()));
    for (int i = 0; i < back.GetSize(); ++i)
    {
        SCOPED_TRACE("instruction " + std::to_string(i));
        EXPECT_EQ(back[i].GetID(), program[static_cast<std::size_t>(i)].id);
        const auto& operands = program[static_cast<std::size_t>(i)].operands;
        ASSERT_EQ(back[i].GetNumOperands(), static_cast<int>(operands.size()));
        for (std::size_t k = 0; k < operands.size(); ++k)
            EXPECT_EQ(Difference(operands[k], back[i].Operands().GetAt(static_cast<WORD>(k))), "");
    }
    // The label of the subroutine is the block builder's 0xD6 with the unit's number.
    const int label =
        back[0].GetBinarySize() + back[1].GetBinarySize() + back[2].GetBinarySize() + back[3].GetBinarySize();
    // The position is the sum of the sizes of the four instructions of the main program, so this
    // also checks that GetBinarySize of decoded instructions agrees with the bytes they were read
    // from.
    EXPECT_EQ(bytes[label], 0xD6);
    EXPECT_EQ(bytes[label + 1], 0x00);
    EXPECT_EQ(bytes[label + 2], 0x00);
}

// The canonical bytes of one operand kind, by descriptor nibble, for a parameter; empty
// when the parameter does not take that kind.
std::optional<Bytes> OperandBytes(const SigParameter& par, int nibble, bool formatI)
{
    // An empty optional means that the parameter does not take the kind, and the caller skips it.
    // An optional holding no bytes means that the kind is taken but the descriptor nibble says it
    // all.
    const DWORD areas = par.memoryAreas;
    switch (nibble)
    {
    case 0x0:
    {
        // A direct address in the first area the parameter takes, in the short form.
        const bool bit = par.size == OPSIZE_BIT;
        // The area codes that make up the high nibble of a short address. The order is the
        // preference: V is used wherever the parameter takes it.
        const std::pair<DWORD, int> codes[] = {{AREA_V, 8},  {AREA_M, 2},  {AREA_I, 0},   {AREA_Q, 1},  {AREA_S, 3},
                                               {AREA_SM, 4}, {AREA_L, 14}, {AREA_AI, 12}, {AREA_AQ, 13}};
        for (const auto& [area, code] : codes)
        {
            // Analog inputs and outputs have no bits, so a bit parameter goes on to the next area.
            if ((areas & area) == 0 || ((area == AREA_AI || area == AREA_AQ) && bit))
                continue;
            // For V this gives 86 0A for bit 3 of byte 10, as 8 * 16 + 3 * 2 = 0x86, and 80 0A for
            // a byte, word or double word at offset 10.
            return bit ? Bytes{static_cast<BYTE>(code * 16 + 3 * 2), 10} : Bytes{static_cast<BYTE>(code * 16), 10};
        }
        // As a bit, T37 is split like any bit address, 4 * 8 + 5, giving 5A 04. As a value it is
        // written as a byte offset, two bytes for each timer, so 37 * 2 = 74.
        if ((areas & AREA_T) != 0)
            return bit ? Bytes{0x50 | 5 << 1, 4} : Bytes{0x90, 74}; // T37
        // C5 follows the same rule: bit 5 of byte 0 gives 6A 00, and the value lies at 5 * 2 = 10.
        if ((areas & AREA_C) != 0)
            return bit ? Bytes{0x60 | 5 << 1, 0} : Bytes{0xA0, 10}; // C5
        // High-speed counter values take four bytes each, so HC1 is at offset 4.
        if ((areas & AREA_HC) != 0)
            return Bytes{0xB0, 4}; // HC1
        return std::nullopt;
    }
    case 0x4:
    case 0x5:
    case 0x6:
        if ((areas & AREA_CONSTANT) == 0)
            return std::nullopt;
        // A string constant is written with the integer nibble: its length, then its characters.
        if (par.size == OPSIZE_STRING)
            return nibble == 0x4 ? std::optional<Bytes>(Bytes{0x02, 'a', 'b'}) : std::nullopt;
        // The constant is as wide as the parameter, highest byte first. 0x41 is the letter A, so
        // the same bytes serve the integer, hexadecimal and ASCII nibbles.
        return par.size == OPSIZE_WORD    ? Bytes{0x00, 0x41}
               : par.size == OPSIZE_DWORD ? Bytes{0x00, 0x00, 0x00, 0x41}
                                          : Bytes{0x41};
    case 0x7:
        if (formatI)
            return (areas & AREA_CONSTANT) != 0 && par.defStatusFormat == eSIGZel_LITERAL_REAL
                       ? std::optional<Bytes>(Bytes{0x40, 0x49, 0x0F, 0xDB})
                       : std::nullopt;
        return (areas & AREA_ADDRESSOF) != 0 ? std::optional<Bytes>(Bytes{0x08, 0x00, 0x00, 0x0A}) : std::nullopt;
    case 0x8:
        return (areas & AREA_INDIRECT) != 0 ? std::optional<Bytes>(Bytes{0x80, 0x0A}) : std::nullopt;
    case 0x9:
    case 0xA:
    case 0xB:
        // Access through an accumulator needs both permissions and adds no bytes.
        return (areas & AREA_INDIRECT) != 0 && (areas & AREA_AC) != 0 ? std::optional<Bytes>(Bytes{}) : std::nullopt;
    default:
        // Nibbles 1 to 3 end up here as well as C to F. Such a combination may be refused by the
        // decoder, which the sweep accepts.
        return (areas & AREA_AC) != 0 ? std::optional<Bytes>(Bytes{}) : std::nullopt;
    }
}

// Formats D and I over every operand kind that each parameter takes (direct address,
// integer, hexadecimal and ASCII literal, address-of or real, indirect, through an
// accumulator, accumulator), for both operands, in the canonical bytes of each kind: every
// byte string that the decoder takes encodes back to itself.
TEST(ShippedCodecSweepTest, EveryOperandKindTheDecoderTakesEncodesBackToItself)
{
    CComPtr<ISigZelServer> server = LoadedServer();
    AddSubroutine(server);
    ASSERT_EQ(server->SetRunModeEditMode(0), S_OK);
    int accepted = 0;
    std::ostringstream failures;
    for (const SigInstruction& sig : Shipped().All())
    {
        const bool formatI = sig.compileFormat == eSIGZel_COMPILE_FORMAT_I;
        // Only instructions with one or two operands fit, since the descriptor has two nibbles.
        if (sig.opcode < 0 || (sig.compileFormat != eSIGZel_COMPILE_FORMAT_D && !formatI) || sig.params.empty() ||
            sig.params.size() > 2)
            continue;
        const bool two = sig.params.size() == 2;
        for (int first = 0; first < 16; ++first)
        {
            const std::optional<Bytes> a = OperandBytes(sig.params[0], first, formatI);
            if (!a)
                continue;
            for (int second = 0; second < 16; ++second)
            {
                // With a single operand the low nibble is tried as 0xC alone and without bytes, so
                // the inner loop gives one byte string for each kind, such as descriptor 0x4C for
                // an integer.
                const std::optional<Bytes> b = two ? OperandBytes(sig.params[1], second, formatI)
                                                   : (second == 0xC ? std::optional<Bytes>(Bytes{}) : std::nullopt);
                if (!b)
                    continue;
                // The order is prefix FE in format I, low byte of the opcode, descriptor, first
                // operand, second operand. A word constant with a V address thus gives descriptor
                // 40 and then 00 41 80 0A.
                Bytes input;
                if (formatI)
                    input.push_back(0xFE);
                input.push_back(static_cast<BYTE>(sig.opcode & 0xFF));
                input.push_back(static_cast<BYTE>(first << 4 | second));
                input.insert(input.end(), a->begin(), a->end());
                input.insert(input.end(), b->begin(), b->end());
                CByteArray bytes;
                for (BYTE x : input)
                    bytes.Add(x);
                CEdgeTable edges;
                CInstruction decoded(server);
                // A refusal is no failure here: the test asks only that whatever is accepted also
                // encodes back.
                if (decoded.DisAssemble(bytes, edges) != 0)
                    continue;
                ++accepted;
                CByteArray again;
                CEdgeTable moreEdges;
                const LONG status = decoded.Assemble(again, moreEdges);
                const Bytes encoded(again.GetData(), again.GetData() + again.GetSize());
                // The id counts too: bytes that come back equal but under another instruction are
                // reported.
                if (status == 0 && encoded == input && bytes.GetSize() == 0 && decoded.GetID() == sig.id)
                    continue;
                // The number format stays set on the stream, so each hexadecimal value is followed
                // by a return to decimal for the ids.
                failures << "\n  " << sig.id << " " << sig.mnemonic[1] << " descriptor " << std::hex
                         << (first << 4 | second) << std::dec << " decoded as " << decoded.GetID() << ":";
                for (BYTE x : input)
                    failures << " " << std::hex << int(x) << std::dec;
                if (status != 0)
                    failures << " refused by the encoder";
                else
                {
                    failures << " ->";
                    for (BYTE x : encoded)
                        failures << " " << std::hex << int(x) << std::dec;
                }
            }
        }
    }
    // Since refusals are passed over, a decoder that refused everything would otherwise pass; this
    // lower bound prevents that.
    EXPECT_GT(accepted, 500);
    EXPECT_TRUE(failures.str().empty()) << "byte strings that do not encode back:" << failures.str();
}

// Byte strings that the block reader meets: each decodes to its instruction and encodes back.
TEST(ShippedCodecSweepTest, ByteStringsOfTheControllerDecodeAndEncodeBack)
{
    struct Row
    {
        const char* name;
        Bytes bytes;
        int id;
    };
    // Descriptor 44 marks both operands as integer constants, so a timer or counter is written as
    // its number: 00 25 is 37 and 00 64 is 100. ATCH takes bytes, hence 02 0A without leading
    // zeros.
    const std::vector<Row> rows = {
        {"call with parameters of subroutine 1 and no operand of its own",
         {0xFE, 0x23, 0x01, 0x03, 0x01, 0x00, 0x01},
         810},
        {"ATCH of interrupt routine 2 to event 10", {0xC3, 0x44, 0x02, 0x0A}, 755},
        {"TON T37, 100", {0xA6, 0x44, 0x00, 0x25, 0x00, 0x64}, 855},
        {"CTU C5, 3", {0xA8, 0x44, 0x00, 0x05, 0x00, 0x03}, 700},
        {"LSCR S0.1", {0xDB, 0x32, 0x00}, 799},
    };
    CComPtr<ISigZelServer> server = LoadedServer();
    AddSubroutine(server);
    CComPtr<ISigZelSignature> base;
    // Registers subroutine 1 beside subroutine 0, by the same copy of the base signature, for the
    // call in the first row.
    ASSERT_EQ(server->GetSignature(SIGZEL_ID_CALL, -1, &base), S_OK);
    CComPtr<ISigZelSignature> sbr1;
    ASSERT_EQ(ZelCreateInstance<CSigZelSignature>(ISigZelSignature::iid, reinterpret_cast<void**>(&sbr1)), S_OK);
    ASSERT_EQ(base->CopyTo(sbr1), S_OK);
    ASSERT_EQ(server->AddSignature(SIGZEL_ID_CALL, 1, u"SBR_1", sbr1), S_OK);
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        CByteArray bytes;
        for (BYTE b : row.bytes)
            bytes.Add(b);
        CEdgeTable edges;
        CInstruction decoded(server);
        ASSERT_EQ(decoded.DisAssemble(bytes, edges), 0);
        EXPECT_EQ(bytes.GetSize(), 0);
        EXPECT_EQ(decoded.GetID(), row.id);
        CByteArray again;
        CEdgeTable moreEdges;
        ASSERT_EQ(decoded.Assemble(again, moreEdges), 0);
        // The comparison is with the row, as the array given to the decoder is empty by now.
        EXPECT_EQ(Bytes(again.GetData(), again.GetData() + again.GetSize()), row.bytes);
    }
}

// Subroutine 0 must be registered before the sweep, since OperandFor gives it to each parameter
// that names a subroutine. One server serves both passes, as Sweep sets the RUN-mode flag back at
// its end.
TEST(ShippedCodecSweepTest, EveryInstructionRoundTrips)
{
    CComPtr<ISigZelServer> server = LoadedServer();
    AddSubroutine(server);
    // Addresses wherever a parameter takes one, then constants wherever a parameter takes
    // one (strings among them): everything comes back.
    for (const bool constants : {false, true})
    {
        SCOPED_TRACE(constants ? "constants" : "addresses");
        const SweepResult result = Sweep(server, constants);
        // Guards against a pass over a table that was read only in part, where few instructions
        // are tried and none fails.
        EXPECT_GT(result.tried, 250);
        EXPECT_TRUE(result.failures.empty()) << "instructions that do not round-trip:" << Describe(result.failures);
    }
}

// A string parameter holds no hexadecimal or ASCII constant, and a string's characters must
// all be there: the decoder refuses such bytes rather than reading a constant without them.
TEST(ShippedCodecSweepTest, StringConstantsTheDecoderRefuses)
{
    // All rows use FE 56, the string compare with id 642. Descriptor 58 has the hexadecimal nibble
    // first, 06 has the ASCII nibble second, and in the last row the length says 3 but two
    // characters follow.
    const std::vector<std::pair<const char*, Bytes>> rows = {
        {"hexadecimal nibble for a string", {0xFE, 0x56, 0x58, 0x00, 0x80, 0x0A}},
        {"ASCII nibble for the second string", {0xFE, 0x56, 0x06, 0x80, 0x0A, 0x41}},
        {"a string cut short", {0xFE, 0x56, 0x40, 0x03, 'a', 'b'}},
    };
    CComPtr<ISigZelServer> server = LoadedServer();
    for (const auto& [name, input] : rows)
    {
        SCOPED_TRACE(name);
        CByteArray bytes;
        for (BYTE b : input)
            bytes.Add(b);
        CEdgeTable edges;
        CInstruction decoded(server);
        // Any status other than 0 will do; neither the code nor what is left in the array is part
        // of the check.
        EXPECT_NE(decoded.DisAssemble(bytes, edges), 0);
    }
}

} // namespace
