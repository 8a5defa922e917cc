// Arbitrary controller bytes through the status unpacking: record splitting, value reads at
// offsets taken from the input, pointer decoding, EOS unpacking and the status-bit decoders,
// and a network of made-up instructions whose status records, EOS values and display
// attributes are taken from the input.
#include "Sysbase/code/PdAddressOperand.h"
#include "Sysbase/status/PdEosStatBase.h"
#include "Sysbase/code/PdInstruction.h"
#include "Sysbase/code/PdInstructionList.h"
#include "Sysbase/code/PdLiteralOperand.h"
#include "Sysbase/code/PdProgramHost.h"
#include "Sysbase/status/PdStatusBlock.h"

#include "FakeStatusSigServer.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace
{
// Takes steering bytes from the front of the input; 0 once it is used up.
class Steer
{
public:
    // Keeps only the pointer, so the input must outlive the object.
    Steer(const std::uint8_t* data, std::size_t size) : m_pData(data), m_nSize(size) {}
    // The position stops at the end of the input, so Used() never exceeds the size and RunNetwork
    // can use it as the start of the block.
    std::uint8_t Next() { return m_nPos < m_nSize ? m_pData[m_nPos++] : 0; }
    std::size_t Used() const { return m_nPos; }

private:
    const std::uint8_t* m_pData;
    std::size_t m_nSize;
    std::size_t m_nPos = 0;
};

// The pickers below reduce their bytes modulo 6 for this table and modulo 12 for g_Areas, written
// as plain numbers; a change in the length of either table must be made there too.
const OPERAND_SIZE g_Sizes[] = {OPSIZE_BIT, OPSIZE_BYTE, OPSIZE_WORD, OPSIZE_DWORD, OPSIZE_STRING, OPSIZE_UNDEFINED};
const MEMORY_AREA_MASK g_Areas[] = {AREA_V,  AREA_T, AREA_C, AREA_HC,  AREA_I,   AREA_Q,
                                    AREA_AC, AREA_L, AREA_M, AREA_INT, AREA_SBR, AREA_SM};
// Contacts, coils, moves, the IEC timers, compares (integer, real, string), the call.
const WORD g_Ids[] = {510, 513, 516, 523, 532, 534, 535, 536, 537,  781,
                      700, 796, 801, 588, 600, 624, 642, 645, 1001, 300};

// Creates the signature server on the first call, publishes it through g_pISigServer and keeps
// that one object for all later inputs.
zeltest::FakeStatusSigServer* Server()
{
    static zeltest::FakeStatusSigServer* s_pServer = []
    {
        auto* pServer = new zeltest::FakeStatusSigServer;
        g_pISigServer = pServer;
        return pServer;
    }();
    return s_pServer;
}

// Fills the list with one to four instructions, registering a signature for each id before the
// instruction is built, so that a lookup made while operands are added can find it.
void BuildNetwork(Steer& steer, PdInstructionList& list)
{
    zeltest::FakeStatusSigServer* pServer = Server();
    // The server outlives a run, so signatures of the previous input are dropped to make the
    // result depend on this input alone.
    pServer->m_Signatures.clear();
    const int count = 1 + steer.Next() % 4;
    for (int n = 0; n < count; ++n)
    {
        const WORD id = g_Ids[steer.Next() % (sizeof(g_Ids) / sizeof(g_Ids[0]))];
        zeltest::StatusSignatureDef def;
        def.m_nScheme = steer.Next() % 10;
        // Bit 0 sets the stack return, bit 1 the compare category, bits 2 to 4 the expansion
        // format, and bit 5 adds one operand more than the signature has parameters. For example,
        // 0x20 with two parameters gives format 0 and three operands.
        const std::uint8_t flags = steer.Next();
        def.m_bReturnsStack = (flags & 1) != 0;
        def.m_nCategory = (flags & 2) != 0 ? eSIGZel_INSTR_CATEGORY_COMPARE : 0;
        def.m_nExpansionFormat = (flags >> 2) % 8;
        const int parameters = steer.Next() % 5;
        const int operands = (flags & 0x20) != 0 ? parameters + 1 : parameters;
        for (int p = 0; p < parameters; ++p)
        {
            zeltest::StatusParameterDef parameter;
            const std::uint8_t b = steer.Next();
            parameter.m_nSize = g_Sizes[b % 6];
            parameter.m_eDefType = static_cast<eSIGZel_LITERAL_TYPE>((b >> 3) % 10);
            parameter.m_eVarType = static_cast<eSIGZel_VAR_TYPE>((b >> 6) % 3);
            const std::uint8_t c = steer.Next();
            parameter.m_nQualifier = (c & 3) == 3 ? -8 : 0;
            parameter.m_nDataTypes = (c & 4) != 0 ? SIGZEL_DATA_POWER_FLOW : 0;
            def.m_Parameters.push_back(parameter);
        }
        // If two instructions of a network draw the same id, the later definition replaces the
        // earlier one.
        pServer->m_Signatures[id] = def;

        PdInstruction instruction(nullptr, true);
        instruction.SetID(id);
        for (int o = 0; o < operands; ++o)
        {
            const std::uint8_t kind = steer.Next();
            const std::uint8_t where = steer.Next();
            // Low bits of 3 make a literal; 0 to 2 are used directly as the addressing mode below.
            // For example, kind 0x05 gives mode 1, OPSIZE_BYTE and AREA_V.
            if ((kind & 3) == 3)
            {
                LITERAL_STRUCT literal;
                literal.m_eType = static_cast<LITERAL_TYPE>((kind >> 2) % 10);
                literal.m_eSize = g_Sizes[(kind >> 5) % 6];
                // Repeats the byte in all four positions: 0x08 becomes 0x08080808.
                literal.m_Data.m_ulValue = where * 0x01010101u;
                PdLiteralOperand operand(literal);
                instruction.AddOperand(&operand);
                continue;
            }
            ADDRESS_STRUCT address;
            address.m_eMode = static_cast<ADDRESSING_MODE>(kind & 3);
            address.m_eSize = g_Sizes[(kind >> 2) % 6];
            address.m_eArea = g_Areas[(kind >> 4) % 12];
            address.m_ulOffset = where;
            PdAddressOperand operand(address);
            instruction.AddOperand(&operand);
        }
        list.Add(instruction);
    }
}

// EOS data for every requested address, placed at offsets from the input inside the block.
void FillEosData(Steer& steer, PdEosTree& tree, BYTE** ppBuffer, const DWORD* pLength)
{
    for (auto* pNode = tree.GetStartNode(); pNode != nullptr; pNode = PdEosTree::NextNode(pNode))
    {
        pNode->value.m_ppBuffer = ppBuffer;
        pNode->value.m_pnLength = pLength;
        // The offset is signed, from -128 to 127, so a byte of 0xFF gives -1, and offsets before
        // the block or past its end occur too. The bit keeps the sign of its byte and ranges from
        // -8 to 8.
        pNode->value.m_nOffset = static_cast<std::int8_t>(steer.Next());
        pNode->value.m_nBit = static_cast<std::int8_t>(steer.Next()) % 9;
    }
}

// Takes one network through mapping, storing from a record block, display attributes and storing
// from EOS data. The steps share the list, so each works on the state the previous one left.
void RunNetwork(const std::uint8_t* data, std::size_t size)
{
    Steer steer(data, size);
    PdInstructionList list;
    BuildNetwork(steer, list);
    // One byte steers several choices. For example, 22 forces offset 6, passes 22 as the third
    // mapping argument, and gives 1 and 2 as the flag and the last argument of StoreStatusData.
    const std::uint8_t mode = steer.Next();
    // The rest of the input is the controller's block, copied so that the sanitizer sees
    // every read past it.
    std::vector<BYTE> block(data + steer.Used(), data + size);
    const DWORD length = static_cast<DWORD>(block.size());

    PdForcedTree forced;
    ADDRESS_STRUCT forcedAddress;
    forcedAddress.m_eMode = ADDR_DIRECT;
    forcedAddress.m_eSize = OPSIZE_BIT;
    forcedAddress.m_eArea = AREA_I;
    forcedAddress.m_ulOffset = mode % 16;
    forced.SetAt(forcedAddress, nullptr);

    // Every outcome is a status code or a mapped, stored network; nothing else may escape.
    ZelCatchStatus(
        [&]
        {
            int last = list.GetSize() - 1;
            list.MapStatusDataOffsets(0, last, (mode & 1) != 0 ? -1 : static_cast<LONG>(mode));
            list.MapStatusDataOffsets();
            return LONG{0};
        });
    // Each step has its own ZelCatchStatus, so a status raised in one does not keep the next from
    // running.
    ZelCatchStatus(
        [&]
        {
            PdStatusCursor cursor{block.data(), length, 0};
            list.StoreStatusData(forced, cursor, (mode >> 1) & 1, 0, (mode >> 2) % 3);
            return LONG{0};
        });
    ZelCatchStatus(
        [&]
        {
            for (int i = 0; i < list.GetSize(); ++i)
                list[i].AdjustInstDisplayAttributes();
            return LONG{0};
        });
    ZelCatchStatus(
        [&]
        {
            // The trees are filled in three stages that must keep this order: the list enters its
            // requests, FillEosData attaches buffer, offset and bit to each node, and
            // StoreStatusData reads them back.
            PdEosTree requests;
            PdEosTree strings;
            list.GetStatusRequests(requests, strings, 0, 0xFFFF);
            BYTE* pBuffer = block.empty() ? nullptr : block.data();
            // The steering bytes now come from the same part of the input that was copied into the
            // block, and are 0 once it is used up. The nodes receive the addresses of pBuffer and
            // length, so both must live until StoreStatusData returns.
            FillEosData(steer, requests, &pBuffer, &length);
            FillEosData(steer, strings, &pBuffer, &length);
            list.StoreStatusData(forced, requests, strings, 0, 0xFFFF);
            return LONG{0};
        });
    list.CleanStatus(0, 0);
}

// Runs the block readers without a network. It reads data[0] to data[5] unchecked, so the caller
// must pass at least six bytes; with exactly six the block is empty.
void RunBlock(const std::uint8_t* data, std::size_t size)
{
    // The first six bytes steer the reads; the rest is the block.
    const LONG offset = static_cast<std::int8_t>(data[0]);
    // Gives a width of 1, 2 or 4 bytes: a byte of 5 leaves remainder 2 and so 4 bytes.
    const int bytes = 1 << (data[1] % 3);
    const LONG bit = static_cast<std::int8_t>(data[2]);
    const OPERAND_SIZE sizes[] = {OPSIZE_BIT, OPSIZE_BYTE, OPSIZE_WORD, OPSIZE_DWORD, OPSIZE_STRING};
    const MEMORY_AREA_MASK areas[] = {AREA_V, AREA_T, AREA_C, AREA_HC, AREA_I, AREA_AC};
    const OPERAND_SIZE operandSize = sizes[data[3] % 5];
    const MEMORY_AREA_MASK area = areas[data[4] % 6];
    const int count = data[5] % 8;
    std::vector<BYTE> block(data + 6, data + size);
    const DWORD length = static_cast<DWORD>(block.size());

    std::vector<PdStatusBlock::Record> records;
    if (PdStatusBlock::SplitRecords(block.data(), length, 0, count, records))
    {
        PdInstruction instruction(nullptr, false);
        for (const PdStatusBlock::Record& record : records)
        {
            const BYTE* pRecord = block.data() + record.m_nStart;
            // The two readers below get a pointer but no length, so this test is the only bound on
            // them here.
            if (record.m_nLength >= 3)
            {
                instruction.ReadTopOfStack(pRecord);
                instruction.ReadNHxAscii(pRecord);
            }
            DWORD value = 0;
            // The value is decoded as a pointer only when the read at the chosen offset succeeded.
            if (PdStatusBlock::ReadValue(pRecord, record.m_nLength, offset, bytes, true, value))
                PdStatusBlock::DecodeIndirect(value, operandSize);
        }
    }

    BYTE* pBuffer = block.data();
    EOS_STATUS_DATA eos{&pBuffer, offset, bit, &length};
    ADDRESS_STRUCT address;
    address.m_eMode = ADDR_DIRECT;
    address.m_eSize = operandSize;
    address.m_eArea = area;
    BYTE extra = 0;
    PdEosStatBase::UnpackStatusData(eos, address, extra);
    PdEosStatBase::PreserveTCData(eos);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Six is what RunBlock needs for its steering bytes. RunNetwork is given the input without its
    // last byte, while RunBlock keeps that byte as part of its data.
    if (size < 6)
        return 0;
    // The last byte chooses: a network of instructions, or the block readers alone.
    if ((data[size - 1] & 1) != 0)
        RunNetwork(data, size - 1);
    else
        RunBlock(data, size);
    return 0;
}
