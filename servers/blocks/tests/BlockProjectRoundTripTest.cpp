// The program and data blocks of a real project: units of the three editor languages with
// their compiled code and a data block tab go into blocks, the blocks into a new project, and
// that project gives the same blocks again; decoding the same blocks twice gives projects
// whose stored streams are equal.
#include <testing/BlockTestSupport.h>

#include <algorithm>
#include <Ifaceset/object/CCompMemFile.h>
#include <Sysbase/code/PdAddressOperand.h>
#include <Sysbase/project/PdComServers.h>
#include <Sysbase/data/PdDBLine.h>
#include <Sysbase/data/PdDataBlock.h>
#include <Sysbase/data/PdDataBlockMap.h>
#include <Sysbase/symbols/PdGlbTable.h>
#include <Sysbase/symbols/PdGlbTableMap.h>
#include <Sysbase/code/PdInstruction.h>
#include <Sysbase/code/PdLiteralOperand.h>
#include <Sysbase/code/PdNetwork.h>
#include <Sysbase/code/PdPou.h>
#include <Sysbase/code/PdPouMap.h>
#include <Sysbase/project/PdProject.h>

#include <win/Time.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

PdPouMap& Pous(PdProject& project)
{
    return *static_cast<PdPouMap*>(project.GetPouMapObject()->QueryBase(g_pdPouMapID));
}

void AddUnitTable(PdProject& project)
{
    ASSERT_TRUE(
        project.GetSymTableMap()->InsertAt(Pd_ID(PD_IDTYPE_SYM_POU, 0, PD_PROT_DEFAULT, GUID_NULL), PdGlbTable()));
}

void Add(PdNetwork& network, WORD id, DWORD area, OPERAND_SIZE size, DWORD offset)
{
    PdInstruction instruction;
    instruction.SetID(id);
    ADDRESS_STRUCT address;
    address.m_eMode = ADDR_DIRECT;
    address.m_eSize = size;
    address.m_eArea = static_cast<MEMORY_AREA_MASK>(area);
    address.m_ulOffset = offset;
    PdAddressOperand operand(address);
    instruction.AddOperand(&operand);
    if (id == 781)
    {
        address.m_ulOffset = offset + 100;
        PdAddressOperand out(address);
        instruction.AddOperand(&out);
    }
    network.GetCompInsts().Add(instruction);
}

void AddUnit(PdProject& project, Pd_IDType type, WORD number, const char* name, LANGUAGE language)
{
    Pd_ID id(type, number, PD_PROT_DEFAULT, GUID_NULL);
    PdPouMap& map = Pous(project);
    ASSERT_TRUE(map.AddAt(id));
    map.SetName(id, EXString(name));
    PdPou* pPou = nullptr;
    ASSERT_TRUE(map.GetAt(id, pPou));
    pPou->InsertNetwork(0, language, 3);
    for (WORD n = 0; n < 2; ++n)
    {
        PdNetwork& network = *pPou->GetNetwork(n);
        Add(network, 510, AREA_I, OPSIZE_BIT, n);
        Add(network, 511, AREA_M, OPSIZE_BIT, 8 + n);
        Add(network, 532, AREA_Q, OPSIZE_BIT, n);
        Add(network, 781, AREA_V, OPSIZE_WORD, 2u * n + number);
    }
}

struct Blocks
{
    std::vector<BYTE> program;
    std::vector<BYTE> data;
};

class BlockProjectRoundTripTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pSig = CallerSigServer();
        m_pOldSig = g_pISigServer;
        g_pISigServer = m_pSig;
        m_pBuilder = NewBlockZel();
        GetLocalTime(&m_Today);
    }
    void TearDown() override { g_pISigServer = m_pOldSig; }

    Blocks Assemble(PdProject& project)
    {
        CComPtr<IBlockZelRetrieve> retrieve;
        EXPECT_EQ(project.QueryInterface(IBlockZelRetrieve::iid, reinterpret_cast<void**>(&retrieve)), S_OK);
        Blocks blocks;
        BYTE* pBlock = nullptr;
        LONG nBlock = 0;
        EXPECT_EQ(m_pBuilder->AssembleBlock(retrieve, m_pSig, 1, 1, 9, FALSE, TRUE, FALSE, &pBlock, &nBlock, nullptr,
                                            nullptr),
                  S_OK);
        blocks.program = TakeBlock(pBlock, nBlock);
        EXPECT_EQ(m_pBuilder->AssembleBlock(retrieve, m_pSig, 2, 1, 2, FALSE, FALSE, FALSE, &pBlock, &nBlock, nullptr,
                                            nullptr),
                  S_OK);
        blocks.data = TakeBlock(pBlock, nBlock);
        return blocks;
    }

    void Decode(PdProject& project, const Blocks& blocks)
    {
        CComPtr<IBlockZelStore> store;
        ASSERT_EQ(project.QueryInterface(IBlockZelStore::iid, reinterpret_cast<void**>(&store)), S_OK);
        for (const std::vector<BYTE>* pBlock : {&blocks.program, &blocks.data})
        {
            LONG version = 0;
            BOOL ordered = FALSE;
            ASSERT_EQ(m_pBuilder->DisassembleBlock(store, m_pSig, pBlock->data(), static_cast<LONG>(pBlock->size()),
                                                   nullptr, 0, 1, FALSE, &version, &ordered),
                      S_OK);
        }
    }

    // The stored stream of a project. The project stamps what an upload changes with the
    // moment of the change; stamps of today are blanked so that two uploads compare.
    static std::vector<BYTE> Stream(const PdProject& project, const SYSTEMTIME& today)
    {
        CCompMemFile file;
        project.Store(file);
        const ULONGLONG length = file.GetLength();
        std::vector<BYTE> bytes(static_cast<std::size_t>(length));
        file.SeekToBegin();
        file.Read(bytes.data(), static_cast<UINT>(length));
        const WORD date[] = {today.wYear, today.wMonth, today.wDayOfWeek, today.wDay};
        for (std::size_t at = 0; at + 16 <= bytes.size(); ++at)
        {
            bool same = true;
            for (int w = 0; w < 4 && same; ++w)
                same = (bytes[at + 2 * w] | (bytes[at + 2 * w + 1] << 8)) == date[w];
            if (same)
                std::fill(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at) + 16, 0);
        }
        return bytes;
    }

    // New objects of an upload get random identities (version-4 GUIDs); where the two
    // streams hold two such different GUIDs at the same place, both are blanked. Two random
    // GUIDs may share their first bytes, so the GUID that explains a difference may start up
    // to 15 bytes before it: the nearest start at which both streams hold a GUID is taken.
    static void BlankNewIdentities(std::vector<BYTE>& a, std::vector<BYTE>& b)
    {
        const auto isGuid = [](const std::vector<BYTE>& v, std::size_t at)
        { return (v[at + 7] >> 4) == 4 && (v[at + 8] & 0xC0) == 0x80; };
        if (a.size() != b.size())
            return;
        std::size_t clean = 0; // bytes before this one are equal or blanked
        for (std::size_t at = 0; at < a.size(); ++at)
        {
            if (a[at] == b[at])
                continue;
            for (std::size_t start = at + 1; start-- > std::max(clean, at >= 15 ? at - 15 : 0);)
            {
                if (start + 16 > a.size() || !isGuid(a, start) || !isGuid(b, start))
                    continue;
                std::fill(a.begin() + static_cast<long>(start), a.begin() + static_cast<long>(start) + 16, 0);
                std::fill(b.begin() + static_cast<long>(start), b.begin() + static_cast<long>(start) + 16, 0);
                at = start + 15;
                break;
            }
            clean = at + 1;
        }
    }

    // The areas of a block; the header's modification stamp is the project's own.
    static std::vector<BYTE> Areas(const std::vector<BYTE>& block)
    {
        return block.size() > 36 ? std::vector<BYTE>(block.begin() + 36, block.end()) : std::vector<BYTE>();
    }

    CComPtr<ISigZelServer> m_pSig;
    CComPtr<ISigZelServer> m_pOldSig;
    CComPtr<CBlockZel> m_pBuilder;
    SYSTEMTIME m_Today{};
};

TEST_F(BlockProjectRoundTripTest, LadFbdAndStlUnitsAndATab)
{
    PdProject source;
    AddUnitTable(source);
    AddUnit(source, PD_IDTYPE_OB, 0, "MAIN", PD_LANG_LAD);
    AddUnit(source, PD_IDTYPE_SBR, 0, "Filler", PD_LANG_FBD);
    AddUnit(source, PD_IDTYPE_INT, 1, "Timer", PD_LANG_STL);
    PdDataBlockMap& tabs = *static_cast<PdDataBlockMap*>(source.GetDBMapObject()->QueryBase(g_pdDataBlockMapID));
    PdDataBlock tab;
    tab.SetName(EXString("Setpoints"));
    ADDRESS_STRUCT address;
    address.m_eMode = ADDR_DIRECT;
    address.m_eSize = OPSIZE_WORD;
    address.m_eArea = AREA_V;
    address.m_ulOffset = 10;
    PdDBLine line;
    PdAddressOperand lineAddress(address);
    line.AddOperand(&lineAddress);
    LITERAL_STRUCT literal;
    literal.m_eType = LITERAL_UNSIGNED;
    literal.m_eSize = OPSIZE_WORD;
    literal.m_Data.m_ulValue = 1234;
    PdLiteralOperand value(literal);
    line.AddOperand(&value);
    line.SetType(1);
    tab.InsertAt(0, &line);
    ASSERT_TRUE(tabs.InsertAt(Pd_ID(PD_IDTYPE_DB, 0, PD_PROT_DEFAULT, GUID_NULL), &tab));

    SYSTEMTIME created{};
    created.wYear = 2020;
    created.wMonth = 6;
    created.wDay = 15;
    created.wHour = 14;
    created.wMinute = 30;
    created.wSecond = 5;
    created.wMilliseconds = 250;
    source.SetTimeCreated(created);
    const Blocks written = Assemble(source);
    ASSERT_GT(written.program.size(), 36u);
    ASSERT_GT(written.data.size(), 36u);

    PdProject first;
    AddUnitTable(first);
    Decode(first, written);
    PdProject second;
    AddUnitTable(second);
    Decode(second, written);
    std::vector<BYTE> a = Stream(first, m_Today);
    std::vector<BYTE> b = Stream(second, m_Today);
    BlankNewIdentities(a, b);
    EXPECT_EQ(a, b);

    // The project read back gives the blocks it was read from. (The project keeps no
    // program-block wizard records yet, so the blocks are built without them.)
    const Blocks again = Assemble(first);
    EXPECT_EQ(Areas(again.program), Areas(written.program));
    EXPECT_EQ(Areas(again.data), Areas(written.data));
}

} // namespace
