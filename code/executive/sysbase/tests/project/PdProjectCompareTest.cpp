// The project's block interfaces and the comparison with a controller, against a fake
// connection server and a fake block builder. The fake block builder "decodes" a block by
// reading a controller project through IBlockZelRetrieve and storing it into the target
// through IBlockZelStore, so a comparison runs both interfaces end to end.
#include "Sysbase/project/PdProjectCompare.h"

#include <Sysbase/code/PdAddressOperand.h>
#include <Sysbase/project/PdComServers.h>
#include <Sysbase/data/PdDBLine.h>
#include <Sysbase/data/PdDataBlock.h>
#include <Sysbase/code/PdLiteralOperand.h>
#include <Sysbase/symbols/PdGlbTable.h>
#include <Sysbase/symbols/PdGlbTableMap.h>
#include <Sysbase/code/PdInstruction.h>
#include <Sysbase/code/PdInstructionList.h>
#include <Sysbase/code/PdLineElement.h>
#include <Sysbase/code/PdLineNetwork.h>
#include <Sysbase/symbols/PdLocTable.h>
#include <Sysbase/symbols/PdLocal.h>
#include <Sysbase/code/PdNetwork.h>
#include <Sysbase/code/PdPou.h>
#include <Sysbase/code/PdPouMap.h>
#include <Sysbase/project/PdProject.h>
#include <Sysbase/project/PdProjectDataZel.h>

#include <Regcommon/Regcommon.h>
#include <com/ComPtr.h>
#include <com/ZelComObject.h>
#include "testing/TempDir.h"

#include "FakeCommZel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "BlockZelStubs.h"
#include "ConfigurationSamples.h"
#include <Ifaceset/wizard/PdWizardConfigList.h>

namespace
{

// Reaches the project's unit map through its class identity before the cast, so the cast holds
// only when QueryBase answers g_pdPouMapID. The check is an EXPECT because the ASSERT macros
// return without a value and cannot stand in a function that returns a reference.
PdPouMap& PouMap(PdProject& project)
{
    auto* pMap = static_cast<PdPouMap*>(project.GetPouMapObject()->QueryBase(g_pdPouMapID));
    EXPECT_NE(pMap, nullptr);
    return *pMap;
}

// Files a unit under its type and number, names it, then fetches the stored unit back so that
// callers change the one in the map. It gets the given number of ladder networks from index 0.
// With 0 the unit starts without networks, as the statement list test needs. The project must
// already have its unit symbol table.
PdPou& AddUnit(PdProject& project, Pd_IDType type, WORD number, const char* name, int networks)
{
    Pd_ID id;
    id.type = type;
    id.offset = number;
    PdPouMap& map = PouMap(project);
    EXPECT_TRUE(map.AddAt(id));
    map.SetName(id, EXString(name));
    PdPou* pPou = nullptr;
    EXPECT_TRUE(map.GetAt(id, pPou));
    pPou->InsertNetwork(0, PD_LANG_LAD, networks);
    return *pPou;
}

// Appends an instruction with an address operand V<offset> (byte) to network k.
void AddInstruction(PdPou& pou, WORD network, WORD instId, DWORD offset)
{
    PdInstruction instruction;
    instruction.SetID(instId);
    ADDRESS_STRUCT address;
    address.m_eMode = ADDR_DIRECT;
    address.m_eSize = OPSIZE_BYTE;
    address.m_eArea = AREA_V;
    address.m_ulOffset = offset;
    PdAddressOperand operand(address);
    instruction.AddOperand(&operand);
    // The network index counts from 0 and the network must already exist, since its pointer is
    // used unchecked. AddInstruction(main, 0, 520, 4) puts instruction 520 with operand VB4 into
    // the first network.
    pou.GetNetwork(network)->GetCompInsts().Add(instruction);
}

// A project made from the template has its unit symbol table; without it the unit map
// refuses to file a unit's symbol.
void AddUnitTable(PdProject& project)
{
    // An ASSERT here leaves only this helper; the calling code goes on after a failure.
    PdGlbTableMap* pTables = project.GetSymTableMap();
    ASSERT_NE(pTables, nullptr);
    ASSERT_TRUE(pTables->InsertAt(Pd_ID(PD_IDTYPE_SYM_POU, 0, PD_PROT_DEFAULT, GUID_NULL), PdGlbTable()));
}

// A controller program: main program with two networks, one subroutine.
void FillProgram(PdProject& project)
{
    // Many expectations rest on this exact content: MAIN holds 510 on V0 and 520 on V4 in network
    // 0 and 510 on V8 in network 1, and SBR_0 holds 530 on V12. The symbol table comes first
    // because AddUnit needs it. A change here moves the networks, instruction indexes and offsets
    // that the tests name.
    AddUnitTable(project);
    PdPou& main = AddUnit(project, PD_IDTYPE_OB, 0, "MAIN", 2);
    AddInstruction(main, 0, 510, 0);
    AddInstruction(main, 0, 520, 4);
    AddInstruction(main, 1, 510, 8);
    PdPou& sbr = AddUnit(project, PD_IDTYPE_SBR, 0, "SBR_0", 1);
    AddInstruction(sbr, 0, 530, 12);
}

// Copies the controller project's units, networks and instructions through the two block
// interfaces, as a block builder does with a real block.
// A data block in this fake's own form: one byte with the length w of the wizard data, w
// bytes of wizard data (section 2), then the initial values (section 1).
std::string DataBlock(const std::string& values, const std::string& wizard = std::string())
{
    // DataBlock("xyz", "ab") gives the six bytes 2, a, b, x, y, z. The length goes into one byte,
    // so the wizard data can be at most 255 bytes long.
    return std::string(1, static_cast<char>(wizard.size())) + wizard + values;
}

BYTE* TaskCopy(const std::string& bytes)
{
    // The extra byte keeps the allocation from being empty when there are no bytes to copy. It is
    // neither set nor counted: callers report bytes.size() as the length. Whoever receives the
    // buffer frees it with CoTaskMemFree.
    auto* p = static_cast<BYTE*>(CoTaskMemAlloc(bytes.size() + 1));
    std::memcpy(p, bytes.data(), bytes.size());
    return p;
}

// Plays both sides of the block builder: it hands out a ready data block for the project and
// "decodes" an uploaded block by copying from m_pController. That pointer must be set before a
// decode and must stay valid while one can run. The tests point it at another controller project
// to change what the upload appears to contain.
class CFakeBlockZel final : public ZelComObject<CFakeBlockZel, IBlockZel>
{
public:
    PdProject* m_pController = nullptr;
    // A failing value ends the decode before anything is stored in the target, which lets a test
    // see how the comparison reports an undecodable block.
    HRESULT m_hrDecode = S_OK;
    // The data block the project "assembles".
    std::string m_OwnDataBlock = DataBlock(std::string(8, '\0'));

    ZEL_FAKE_BLOCKZEL_UNSERVED_METHODS

    HRESULT AssembleBlock(IBlockZelRetrieve*, ISigZelServer*, LONG eBlockType, LONG, LONG, BOOL, BOOL, BOOL,
                          BYTE** ppBlock, LONG* pnLength, BYTE**, LONG*) override
    {
        // Only the data block is assembled. For another type the out parameters stay untouched and
        // the call reports E_NOTIMPL.
        if (eBlockType != 2)
            return E_NOTIMPL;
        *ppBlock = TaskCopy(m_OwnDataBlock);
        *pnLength = static_cast<LONG>(m_OwnDataBlock.size());
        return S_OK;
    }
    HRESULT ParseAndReturnSection(const BYTE* pBlock, LONG nLength, LONG nSection, BYTE** ppBytes,
                                  LONG* pnLength) override
    {
        // Keeps both cuts below inside the block: there must be a length byte, and the w wizard
        // bytes must fit behind it. With w equal to nLength - 1 the block still passes and the
        // initial values are simply empty.
        if (nLength < 1 || pBlock[0] >= nLength)
            return E_FAIL;
        const std::string block(reinterpret_cast<const char*>(pBlock), static_cast<size_t>(nLength));
        // A block made by DataBlock of eight zeros and "ab" is 11 bytes long: section 2 is bytes 1
        // and 2, and the values are the eight bytes from index 3. A section number other than 2
        // gets the values.
        const std::string part = nSection == 2 ? block.substr(1, pBlock[0]) : block.substr(1u + pBlock[0]);
        *ppBytes = TaskCopy(part);
        *pnLength = static_cast<LONG>(part.size());
        return S_OK;
    }
    // How the last decode was asked to read texts.
    BOOL m_bChinese = -1;

    HRESULT DisassembleBlock(IBlockZelStore* pStore, ISigZelServer*, const BYTE* pBlock, LONG, const BYTE*, LONG, LONG,
                             BOOL bChinese, LONG* pnBlockVersion, BOOL* pbUnitsOrdered) override
    {
        // Recorded before the failure check, so a decode that is made to fail still leaves the
        // flag behind.
        m_bChinese = bChinese;
        if (FAILED(m_hrDecode))
            return m_hrDecode;
        *pnBlockVersion = 2;
        *pbUnitsOrdered = TRUE;
        // The source is a second view, made on the controller project with the same class that
        // serves the project under test, while pStore is the target the comparison supplied.
        // Copying from one to the other therefore exercises reading and storing together.
        CComPtr<IUnknown> source;
        HRESULT hr = PdProjectDataZel::Create(m_pController, PdPasswordAccess::InProcessBlockBuilder, &source);
        CComPtr<IBlockZelRetrieve> retrieve;
        if (SUCCEEDED(hr))
            hr = source.QueryInterface(&retrieve);
        if (FAILED(hr))
            return hr;
        // The uploaded system block: copy the controller's system parameters.
        if (pBlock[0] == 11)
        {
            // The count stays 0 if the call fails, so the loop is then skipped and hr still holds
            // the earlier success. The loop itself stops at the first parameter that cannot be
            // read or stored.
            LONG count = 0;
            retrieve->GetSysParamCount(0, &count);
            for (LONG i = 0; i < count && SUCCEEDED(hr); ++i)
            {
                LONG number = 0;
                LONG length = 0;
                BYTE* pData = nullptr;
                hr = retrieve->GetSystemParameter(0, i, &number, &length, &pData);
                if (SUCCEEDED(hr))
                    hr = pStore->AddSystemParameter(0, number, length, pData);
                // Runs after a failed read or store as well, so the buffer is released on each
                // path. CoTaskMemFree accepts the null pointer that remains when nothing was
                // handed out.
                CoTaskMemFree(pData);
            }
            return hr;
        }
        const sBLOCKZel_TIMESTAMP stamp{2024, 5, 1, 6, 12, 0, 0, 0};
        // The block has to exist before its units are added: the calls below pass 1 as their first
        // argument, the number given here.
        if (FAILED(hr = pStore->AddBlock(eBLOCKZel_BLOCKTYPE_OB, 1, stamp, stamp, 2, 0)))
            return hr;
        // 1000 is the main program and 1001 the subroutines, as the retrieve test below shows.
        // Units are copied type by type, each with its networks, instructions and operands before
        // the next unit begins.
        for (LONG type : {1000, 1001, 1002})
        {
            // Starts at 0 so that a failed count means nothing to copy. The network, instruction
            // and operand counts below work the same way, which is why their results are not
            // checked.
            LONG units = 0;
            retrieve->GetTypedPOUCount(1, type, &units);
            for (LONG u = 0; u < units; ++u)
            {
                BSTR name = nullptr;
                LONG number = 0;
                BYTE major = 0, minor = 0, password[4] = {};
                LONG attr = 0;
                BOOL encrypted = FALSE;
                GUID* pGuid = nullptr;
                hr = retrieve->GetPOUInfo(1, type, u, &name, &number, &major, &minor, &attr, password, &encrypted,
                                          &pGuid);
                if (SUCCEEDED(hr))
                    hr = pStore->AddPOU(1, type, number, name, major, minor, attr, password, encrypted);
                // The name and the GUID belong to this caller. They are freed after AddPOU has
                // used the name and before hr is looked at, so an early return does not leak them.
                SysFreeString(name);
                CoTaskMemFree(pGuid);
                if (FAILED(hr))
                    return hr;
                // A subroutine's interface, stored last parameter first as a block lists it.
                LONG params = 0;
                if (type == 1001 && SUCCEEDED(retrieve->GetSubParamCount(1, number, &params)))
                    for (LONG p = params - 1; p >= 0; --p)
                    {
                        sBLOCKZel_SUBPARAM_INFO info;
                        if (FAILED(hr = retrieve->GetSubParamInfo(1, number, p, &info)))
                            return hr;
                        // A parameter without a name is left out, so an open row of the
                        // controller's table does not turn up as a parameter. Such a row is no
                        // error and the loop goes on.
                        if (info.szName[0] != 0 && FAILED(hr = pStore->AddSubParameter(1, number, p, info)))
                            return hr;
                    }
                LONG networks = 0;
                retrieve->GetPOUNetworkCount(1, type, number, &networks);
                for (LONG n = 0; n < networks; ++n)
                {
                    // AddNetwork takes no index, and the instructions that follow address the
                    // network as n. This only fits if the networks are added in ascending order,
                    // one for each pass, before their instructions.
                    pStore->AddNetwork(1, type, number);
                    LONG insts = 0;
                    retrieve->GetNetworkInstCount(1, type, number, n, &insts);
                    for (LONG i = 0; i < insts; ++i)
                    {
                        LONG id = 0;
                        retrieve->GetInstructionID(1, type, number, n, i, &id);
                        // The position is not passed here either, yet the operands below are
                        // stored under instruction i. Instructions must therefore be added in list
                        // order, with each one's operands right behind it.
                        pStore->AddInstructionID(1, type, number, n, id);
                        LONG operands = 0;
                        retrieve->GetOperandCount(1, type, number, n, i, &operands);
                        for (LONG o = 0; o < operands; ++o)
                        {
                            sBLOCKZel_OPERAND operand;
                            if (FAILED(hr = retrieve->GetOperand(1, type, number, n, i, o, &operand)))
                                return hr;
                            hr = pStore->AddOperand(1, type, number, n, i, operand);
                            // The literal's buffer is released before the result of AddOperand is
                            // checked, so a refused operand does not leak it.
                            CoTaskMemFree(operand.sLiteral.pValue);
                            if (FAILED(hr))
                                return hr;
                        }
                    }
                }
            }
        }
        return S_OK;
    }
};

// Hands out a placeholder program and system block, a data block, the output table and the
// memory cartridge size.
class CFakeCommZel final : public CommZelNotImplemented<CFakeCommZel>
{
public:
    // Applies to every block upload, including the cartridge blocks, because UploadBlock tests it
    // first. m_hrDataBlock fails the data block alone.
    HRESULT m_hrUpload = S_OK;
    HRESULT m_hrDataBlock = S_OK;
    // Equal to the data block that CFakeBlockZel assembles by default, so the two sides match
    // until a test replaces one of them. The sixteen zero output bytes and the cleared freeze flag
    // likewise match a new project.
    std::string m_DataBlock = DataBlock(std::string(8, '\0'));
    std::string m_Outputs = std::string(16, '\0');
    BOOL m_bFreeze = FALSE;
    HRESULT m_hrCartridge = S_OK;
    LONG m_nCartridge = 0;

    HRESULT UploadBlock(sCOMMZel_NETWORK_INFO, LONG blockType, LONG number, LONG, BYTE** ppBytes,
                        int* pnLength) override
    {
        if (FAILED(m_hrUpload))
            return m_hrUpload;
        // The memory cartridge holds no recipe and no data log.
        if (number >= 0xFF00)
            return eCOMMZel_ERROR_BLOCK_NOT_FOUND;
        // Type 10 is the data block, the one upload whose real content matters: it goes back
        // through ParseAndReturnSection, so it must have the form that DataBlock builds.
        if (blockType == 10)
        {
            if (FAILED(m_hrDataBlock))
                return m_hrDataBlock;
            *ppBytes = TaskCopy(m_DataBlock);
            *pnLength = static_cast<int>(m_DataBlock.size());
            return S_OK;
        }
        *ppBytes = static_cast<BYTE*>(CoTaskMemAlloc(4));
        // The placeholder is filled with the block type that was asked for, and DisassembleBlock
        // reads it back from the first byte: 11 makes it copy system parameters, another value the
        // program.
        std::memset(*ppBytes, static_cast<int>(blockType), 4);
        *pnLength = 4;
        return S_OK;
    }
    // The size is given in bytes and the element count in bits: the default table of 16 bytes is
    // reported as 128 elements. The caller receives a copy that it must free.
    HRESULT ReadOutputTable(sCOMMZel_NETWORK_INFO, BYTE** ppTable, int* pnElements, BYTE* pbyFreeze,
                            int* pnSize) override
    {
        *ppTable = TaskCopy(m_Outputs);
        *pnSize = static_cast<int>(m_Outputs.size());
        *pnElements = *pnSize * 8;
        *pbyFreeze = static_cast<BYTE>(m_bFreeze);
        return S_OK;
    }
    HRESULT GetMCSize(sCOMMZel_NETWORK_INFO, sCOMMZel_MC_DATA* pData) override
    {
        // The size is filled in even when the result is a failure, so a test can set the two
        // independently.
        pData->m_nMCSize = m_nCartridge;
        return m_hrCartridge;
    }
};

// Gives each test two projects with the same program, one as the user's project and one as the
// controller's content. They compare equal at the start, so a difference that is reported comes
// from what the test itself changed.
class PdProjectCompareTest : public ::testing::Test
{
protected:
    PdProjectCompareTest()
    {
        FillProgram(m_Project);
        FillProgram(m_Controller);
        // The fixture takes a reference of its own to each fake and gives it back in the
        // destructor. The fakes thus outlive the PdProjectCompare objects, which are locals of the
        // test bodies.
        m_pBlock = new CFakeBlockZel();
        m_pBlock->AddRef();
        m_pBlock->m_pController = &m_Controller;
        m_pComm = new CFakeCommZel();
        m_pComm->AddRef();
    }
    ~PdProjectCompareTest() override
    {
        m_pBlock->Release();
        m_pComm->Release();
    }

    // Compares the program only. Its lines stay in m_Lines for the test, while the other four
    // lists are locals and are dropped.
    LONG RunCompare(PdProjectCompare& compare)
    {
        CStringArray db, sdb, recipes, logs;
        return compare.Compare(m_Lines, db, sdb, recipes, logs, PD_COMPARE_PROGRAM, 0);
    }

    // Runs a comparison of the given contents and keeps the five lists.
    LONG RunCompare(PdProjectCompare& compare, DWORD flags)
    {
        // Several tests call this in a loop without emptying the lists and still expect exact
        // counts, so Compare must start the list of a requested part afresh.
        return compare.Compare(m_Lines, m_DataBlock, m_SystemBlock, m_Recipes, m_DataLogs, flags, 0);
    }

    // Declared ahead of the projects, so it is constructed before them and destroyed after them:
    // both projects live entirely within its lifetime.
    zeltest::ScopedRegistry m_Registry;
    CStringArray m_DataBlock, m_SystemBlock, m_Recipes, m_DataLogs;
    PdProject m_Project;
    PdProject m_Controller;
    CFakeBlockZel* m_pBlock = nullptr;
    CFakeCommZel* m_pComm = nullptr;
    CStringArray m_Lines;
};

TEST_F(PdProjectCompareTest, RetrieveServesUnitsNetworksAndInstructions)
{
    CComPtr<IUnknown> unknown;
    ASSERT_EQ(PdProjectDataZel::Create(&m_Project, PdPasswordAccess::InProcessBlockBuilder, &unknown), S_OK);
    CComPtr<IBlockZelRetrieve> retrieve;
    ASSERT_EQ(unknown.QueryInterface(&retrieve), S_OK);
    CComPtr<IBlockZelStore> store;
    ASSERT_EQ(retrieve.QueryInterface(&store), S_OK);
    // Both interfaces must come from one object: asking the retrieve interface for the store one
    // leads back to the same identity. IBlockZel is the builder's interface and is not served
    // here.
    EXPECT_TRUE(store.IsEqualObject(unknown));
    CComPtr<IBlockZel> none;
    EXPECT_EQ(unknown.QueryInterface(&none), E_NOINTERFACE);

    LONG n = 0;
    EXPECT_EQ(retrieve->GetTypedBlockCount(0, &n), S_OK);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(retrieve->GetTypedBlockCount(4, &n), eBLOCKZel_ERROR_INVALID_BLOCK);
    EXPECT_EQ(retrieve->GetTypedPOUCount(1, eBLOCKZel_POUTYPES_POU_ALL, &n), S_OK);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(retrieve->GetTypedPOUCount(1, 1003, &n), eBLOCKZel_ERROR_INVALID_BLOCK_NUMBER);
    EXPECT_EQ(retrieve->GetTypedPOUCount(2, 1000, &n), eBLOCKZel_ERROR_INVALID_BLOCK_NUMBER);
    EXPECT_EQ(retrieve->GetPOUNetworkCount(1, 1000, 0, &n), S_OK);
    EXPECT_EQ(n, 2);
    // The program has no unit of type 1002, so asking for the networks of its number 0 is an error
    // and not a count of 0.
    EXPECT_EQ(retrieve->GetPOUNetworkCount(1, 1002, 0, &n), eBLOCKZel_ERROR_ASSEMBLE_ERROR);
    EXPECT_EQ(retrieve->GetNetworkInstCount(1, 1000, 0, 0, &n), S_OK);
    EXPECT_EQ(n, 2);
    // Indexes count from 0: instruction 1 of MAIN's network 0 is 520, and its only operand is V4.
    // Asking below for operand 1, one past the end, must be refused.
    EXPECT_EQ(retrieve->GetInstructionID(1, 1000, 0, 0, 1, &n), S_OK);
    EXPECT_EQ(n, 520);
    sBLOCKZel_OPERAND operand;
    ASSERT_EQ(retrieve->GetOperand(1, 1000, 0, 0, 1, 0, &operand), S_OK);
    EXPECT_EQ(operand.eOperandType, eBLOCKZel_OPERAND_ADDRESS);
    EXPECT_EQ(operand.sAddress.dwMemoryArea, static_cast<DWORD>(AREA_V));
    EXPECT_EQ(operand.sAddress.dwOffset, 4u);
    EXPECT_EQ(retrieve->GetOperand(1, 1000, 0, 0, 1, 1, &operand), eBLOCKZel_ERROR_INVALID_CLIENT_STORAGE);

    BSTR name = nullptr;
    LONG number = 0, attr = 0;
    // Filled with values that differ from the expected ones, as is encrypted, so the checks for 0
    // and FALSE prove that GetPOUInfo wrote them.
    BYTE major = 0, minor = 0, password[4] = {9, 9, 9, 9};
    BOOL encrypted = TRUE;
    GUID* pGuid = nullptr;
    ASSERT_EQ(retrieve->GetPOUInfo(1, 1001, 0, &name, &number, &major, &minor, &attr, password, &encrypted, &pGuid),
              S_OK);
    EXPECT_EQ(std::u16string(name, SysStringLen(name)), u"SBR_0");
    EXPECT_EQ(number, 0);
    EXPECT_EQ(encrypted, FALSE);
    EXPECT_EQ(password[0], 0);
    // A GUID is allocated even when it is GUID_NULL, and the caller has to free it along with the
    // name.
    ASSERT_NE(pGuid, nullptr);
    EXPECT_EQ(*pGuid, GUID_NULL);
    SysFreeString(name);
    CoTaskMemFree(pGuid);
}

// Opens the same project twice, once with passwords refused and once as the in-process block
// builder. The refused calls must return E_ACCESSDENIED and leave the caller's buffer and flag as
// they were.
TEST_F(PdProjectCompareTest, PasswordsInTheClearOnlyForTheInProcessBlockBuilder)
{
    CComPtr<IUnknown> outside;
    ASSERT_EQ(PdProjectDataZel::Create(&m_Project, PdPasswordAccess::Refused, &outside), S_OK);
    CComPtr<IBlockZelRetrieve> retrieve;
    ASSERT_EQ(outside.QueryInterface(&retrieve), S_OK);
    CComPtr<IBlockZelStore> store;
    ASSERT_EQ(outside.QueryInterface(&store), S_OK);
    BYTE clear[4] = {1, 2, 3, 4};
    BOOL did = FALSE;
    const BYTE scrambled[4] = {5, 6, 7, 8};
    EXPECT_EQ(retrieve->GetClientPassword(u"MAIN", clear), E_ACCESSDENIED);
    EXPECT_EQ(store->AuthorizePassword(1, scrambled, clear, &did), E_ACCESSDENIED);
    EXPECT_EQ(did, FALSE);
    EXPECT_EQ(clear[0], 1);

    CComPtr<IUnknown> builder;
    ASSERT_EQ(PdProjectDataZel::Create(&m_Project, PdPasswordAccess::InProcessBlockBuilder, &builder), S_OK);
    CComPtr<IBlockZelRetrieve> inside;
    ASSERT_EQ(builder.QueryInterface(&inside), S_OK);
    // An unprotected unit has no 4-byte password: the buffer stays; no such unit: zeros.
    EXPECT_EQ(inside->GetClientPassword(u"MAIN", clear), S_OK);
    // Still the 1 from the buffer's initialiser, since no call so far has written to it. The
    // lookup of the unknown unit has to stay last because it clears the buffer.
    EXPECT_EQ(clear[0], 1);
    EXPECT_EQ(inside->GetClientPassword(u"NOPE", clear), S_OK);
    EXPECT_EQ(clear[0], 0);
}

TEST_F(PdProjectCompareTest, UnchangedProjectComparesEqual)
{
    PdProjectCompare compare(m_Project, m_pComm, m_pBlock);
    // The return value tells whether the comparison could be carried out, not whether the two
    // sides match: it is 0 for equal and for different programs alike. Differences show in
    // CompareFailed, the results and the lines.
    EXPECT_EQ(RunCompare(compare), 0);
    EXPECT_EQ(compare.CompareFailed(), 0);
    EXPECT_EQ(m_Lines.GetSize(), 0);
}

// Each case makes one change to a fresh copy of the program and expects the first result to name
// its place. A level that does not apply is -1: a missing unit has neither network nor
// instruction, and a different instruction count has a network but no instruction.
TEST_F(PdProjectCompareTest, FirstDifferenceIsNamed)
{
    struct Case
    {
        const char* what;
        void (*change)(PdProject&);
        LONG error;
        Pd_IDType type;
        LONG network;
        LONG instruction;
    };
    const Case cases[] = {
        {"operand",
         [](PdProject& p)
         {
             PdPou* pPou = nullptr;
             PouMap(p).GetAt(Pd_ID(PD_IDTYPE_OB, 0, 1, GUID_NULL), pPou);
             PdInstructionList& list = pPou->GetNetwork(1)->GetCompInsts();
             // Network 1 of MAIN holds only 510 on V8. Replacing it with 510 on V9 keeps the count
             // and the instruction the same, so only the operand differs and the result points to
             // network 1, instruction 0.
             list.RemoveAt(0);
             AddInstruction(*pPou, 1, 510, 9);
         },
         eCompNetworkDiffers, PD_IDTYPE_OB, 1, 0},
        {"instruction count",
         [](PdProject& p)
         {
             PdPou* pPou = nullptr;
             PouMap(p).GetAt(Pd_ID(PD_IDTYPE_SBR, 0, 1, GUID_NULL), pPou);
             // SBR_0 now has two instructions in network 0 against one in the controller. The
             // counts differ, so no single instruction is named.
             AddInstruction(*pPou, 0, 510, 1);
         },
         eCompInstructionCount, PD_IDTYPE_SBR, 0, -1},
        {"unit only in project", [](PdProject& p) { AddUnit(p, PD_IDTYPE_INT, 0, "INT_0", 1); }, eCompPouOnlyInProject,
         PD_IDTYPE_INT, -1, -1},
        {"name", [](PdProject& p) { PouMap(p).SetName(Pd_ID(PD_IDTYPE_SBR, 0, 1, GUID_NULL), EXString("RENAMED")); },
         eCompName, PD_IDTYPE_SBR, -1, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        PdProject project;
        FillProgram(project);
        c.change(project);
        PdProjectCompare compare(project, m_pComm, m_pBlock);
        m_Lines.RemoveAll();
        EXPECT_EQ(RunCompare(compare), 0);
        EXPECT_EQ(compare.CompareFailed(), 1);
        // Only the first result is fixed by the case; further ones may follow. The number of text
        // lines must equal the number of results.
        ASSERT_GE(compare.GetResults().GetSize(), 1);
        const OBCompareResultStruct& first = compare.GetResults()[0];
        EXPECT_EQ(first.m_eError, c.error);
        EXPECT_EQ(first.m_Id.type, c.type);
        EXPECT_EQ(first.m_nNetwork, c.network);
        EXPECT_EQ(first.m_nInstruction, c.instruction);
        ASSERT_EQ(m_Lines.GetSize(), compare.GetResults().GetSize());
    }
}

TEST_F(PdProjectCompareTest, UnitOnlyInControllerIsNamedFromTheControllersProgram)
{
    // The project has no interrupt unit 3, so the result can take its type and number only from
    // the decoded controller program.
    AddUnit(m_Controller, PD_IDTYPE_INT, 3, "INT_3", 1);
    PdProjectCompare compare(m_Project, m_pComm, m_pBlock);
    EXPECT_EQ(RunCompare(compare), 0);
    ASSERT_EQ(compare.GetResults().GetSize(), 1);
    EXPECT_EQ(compare.GetResults()[0].m_eError, eCompPouOnlyInPlc);
    EXPECT_EQ(compare.GetResults()[0].m_Id.type, PD_IDTYPE_INT);
    EXPECT_EQ(compare.GetResults()[0].m_Id.offset, 3);
    EXPECT_EQ(m_Lines.GetSize(), 1);
}

TEST_F(PdProjectCompareTest, AtMostSixDifferencesAreRecorded)
{
    // Number 0 exists on both sides, so the units 1 to 8 make eight differences. Six are kept,
    // both as results and as lines.
    for (WORD i = 1; i <= 8; ++i)
        AddUnit(m_Controller, PD_IDTYPE_SBR, i, "", 1);
    PdProjectCompare compare(m_Project, m_pComm, m_pBlock);
    EXPECT_EQ(RunCompare(compare), 0);
    EXPECT_EQ(compare.GetResults().GetSize(), 6);
    EXPECT_EQ(m_Lines.GetSize(), 6);
}

TEST_F(PdProjectCompareTest, UploadAndDecodeFailures)
{
    {
        // A controller without a program block is not an error: the run returns 0 with one line to
        // say so, and CompareFailed stays 0. The failed decode further down, by contrast, is the
        // return value itself.
        m_pComm->m_hrUpload = eCOMMZel_ERROR_BLOCK_NOT_FOUND;
        PdProjectCompare compare(m_Project, m_pComm, m_pBlock);
        EXPECT_EQ(RunCompare(compare), 0);
        EXPECT_EQ(m_Lines.GetSize(), 1);
        EXPECT_EQ(compare.CompareFailed(), 0);
    }
    {
        // The upload has to succeed again, otherwise the run would end before it reached the
        // decode that is to fail.
        m_pComm->m_hrUpload = S_OK;
        m_pBlock->m_hrDecode = eBLOCKZel_ERROR_CANNOT_DECODE;
        PdProjectCompare compare(m_Project, m_pComm, m_pBlock);
        EXPECT_EQ(RunCompare(compare), SC_COMPARE_CANNOT_DECODE);
    }
}

// Builds an expected line from the numbered text and one number, so the tests check which text was
// chosen and with what value without repeating its wording.
CString Formatted(int id, int value)
{
    CString line;
    line.Format(EXString(id), value);
    return line;
}

TEST_F(PdProjectCompareTest, UnchangedProjectComparesEqualInEveryPart)
{
    PdProjectCompare compare(m_Project, m_pComm, m_pBlock);
    EXPECT_EQ(RunCompare(compare, PD_COMPARE_PROGRAM | PD_COMPARE_DATABLOCK | PD_COMPARE_SYSTEMBLOCK), 0);
    EXPECT_EQ(compare.CompareFailed(), 0);
    EXPECT_EQ(m_Lines.GetSize() + m_DataBlock.GetSize() + m_SystemBlock.GetSize(), 0);
}

TEST_F(PdProjectCompareTest, DecodingTellsTheBlockBuilderWhenTheUserInterfaceIsChinese)
{
    auto& language = GetCmnCUser()->m_Common.m_Languages.m_CurrentLangId;
    // The language setting is reached through a global accessor and outlasts this test, so the old
    // value is kept and put back at the end. 2052 is the Windows language identifier for
    // simplified Chinese, 1033 for US English.
    const auto saved = language.GetValue();
    for (const int id : {1033, 2052})
    {
        SCOPED_TRACE(id);
        language.SetValue(id);
        PdProjectCompare compare(m_Project, m_pComm, m_pBlock);
        EXPECT_EQ(RunCompare(compare, PD_COMPARE_PROGRAM), 0);
        EXPECT_EQ(m_pBlock->m_bChinese, id == 2052 ? TRUE : FALSE);
    }
    language.SetValue(saved);
}

TEST_F(PdProjectCompareTest, DataBlockDifferences)
{
    struct Case
    {
        const char* what;
        std::string plc;
        std::string own;
        std::vector<CString> lines;
    };
    const std::string zeros(8, '\0');
    // The length is given explicitly because the bytes contain zeros: without it the string would
    // end at the first one. Only byte 3 differs from the zero image.
    const std::string twoOff = std::string("\0\0\0\7\0\0\0\0", 8);
    // Images of unequal length are compared over their common part, and the rest of the longer one
    // counts only if it holds a non-zero byte. Ten bytes against the same ten plus two zeros are
    // equal; ten zeros against eleven zeros and a 5 give text 12110 and no byte line. Single bytes
    // are listed by offset up to six, so eight changed bytes yield 0 to 5. Wizard data gives one
    // line, whether it differs or exists on one side only.
    const Case cases[] = {
        {"equal", DataBlock(zeros), DataBlock(zeros), {}},
        {"trailing zeros of the longer image",
         DataBlock(std::string(10, '\1')),
         DataBlock(std::string(10, '\1') + std::string(2, '\0')),
         {}},
        {"non-zero beyond the shorter image",
         DataBlock(std::string(10, '\0')),
         DataBlock(std::string(11, '\0') + "\5"),
         {EXString(12110)}},
        {"one byte", DataBlock(zeros), DataBlock(twoOff), {Formatted(12107, 3)}},
        {"at most six bytes",
         DataBlock(zeros),
         DataBlock(std::string(8, '\1')),
         {Formatted(12107, 0), Formatted(12107, 1), Formatted(12107, 2), Formatted(12107, 3), Formatted(12107, 4),
          Formatted(12107, 5)}},
        {"wizard data", DataBlock(zeros, "ab"), DataBlock(zeros, "ac"), {EXString(12113)}},
        {"wizard data only in the controller", DataBlock(zeros, "a"), DataBlock(zeros), {EXString(12113)}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_pComm->m_DataBlock = c.plc;
        m_pBlock->m_OwnDataBlock = c.own;
        PdProjectCompare compare(m_Project, m_pComm, m_pBlock);
        EXPECT_EQ(RunCompare(compare, PD_COMPARE_DATABLOCK), 0);
        // The exact count also covers leftovers: m_DataBlock is not emptied between the cases.
        ASSERT_EQ(static_cast<size_t>(m_DataBlock.GetSize()), c.lines.size());
        for (size_t i = 0; i < c.lines.size(); ++i)
            EXPECT_EQ(m_DataBlock[static_cast<int>(i)], c.lines[i]);
    }

    // A byte that a data block line defines is named by its table and line.
    const Pd_ID tabId(5000, 9, PD_PROT_DEFAULT, GUID_NULL);
    ASSERT_TRUE(m_Project.AddDataBlock(tabId));
    PdDataBlock* pTab = m_Project.GetDataBlock(tabId);
    ASSERT_NE(pTab, nullptr);
    ADDRESS_STRUCT vw2;
    vw2.m_eMode = ADDR_DIRECT;
    vw2.m_eSize = OPSIZE_WORD;
    vw2.m_eArea = AREA_V;
    // A word at V2 covers bytes 2 and 3 with the high byte first, so the value 7 set below lands
    // in byte 3. That is the byte in which twoOff differs from the zeros.
    vw2.m_ulOffset = 2;
    PdDBLine line;
    const PdAddressOperand address(vw2);
    line.AddOperand(&address);
    LITERAL_STRUCT seven;
    seven.m_eType = LITERAL_UNSIGNED;
    seven.m_eSize = OPSIZE_WORD;
    seven.m_Data.m_ulValue = 7;
    const PdLiteralOperand value(seven);
    line.AddOperand(&value);
    ASSERT_TRUE(pTab->InsertAt(0, &line));
    const CString table = pTab->GetName().GetString();
    // The unprotected run has to come first because the protection level is set on the table and
    // is not taken back.
    for (const int bProtected : {0, 1})
    {
        SCOPED_TRACE(bProtected);
        if (bProtected)
        {
            ASSERT_EQ(m_Project.SetProtectionLevel(tabId, 0x0F0, CByteArray()), 1);
        }
        m_pComm->m_DataBlock = DataBlock(zeros);
        m_pBlock->m_OwnDataBlock = DataBlock(twoOff);
        PdProjectCompare named(m_Project, m_pComm, m_pBlock);
        EXPECT_EQ(RunCompare(named, PD_COMPARE_DATABLOCK), 0);
        CString expected;
        expected.Format(EXString(bProtected ? 12112 : 12111), 3, static_cast<const char*>(table), 1);
        ASSERT_EQ(m_DataBlock.GetSize(), 1);
        EXPECT_EQ(m_DataBlock[0], expected);
    }
    // Removes the table again so that the runs below work on the project without it.
    ASSERT_TRUE(m_Project.DelDataBlock(tabId));

    // A controller without a data block is reported as a line, with a return value of 0. Another
    // upload error, such as the E_FAIL set below, is passed on as the return value instead.
    m_pComm->m_hrDataBlock = eCOMMZel_ERROR_BLOCK_NOT_FOUND;
    PdProjectCompare missing(m_Project, m_pComm, m_pBlock);
    EXPECT_EQ(RunCompare(missing, PD_COMPARE_DATABLOCK), 0);
    ASSERT_EQ(m_DataBlock.GetSize(), 1);
    EXPECT_EQ(m_DataBlock[0], EXString(311));
    m_pComm->m_hrDataBlock = E_FAIL;
    EXPECT_EQ(RunCompare(missing, PD_COMPARE_DATABLOCK), E_FAIL);
}

// The output table is read from the controller separately from the system block, and its
// differences give a line but no record. Output values count only while outputs are not frozen:
// with both sides frozen, the changed byte 2 is ignored. A freeze flag that differs is itself one
// line.
TEST_F(PdProjectCompareTest, SystemBlockDifferences)
{
    struct Case
    {
        const char* what;
        void (*change)(PdProject& own, CFakeCommZel& plc);
        int records;
        int lines;
    };
    const Case cases[] = {
        {"output freeze flag", [](PdProject&, CFakeCommZel& plc) { plc.m_bFreeze = TRUE; }, 0, 1},
        {"output byte", [](PdProject&, CFakeCommZel& plc) { plc.m_Outputs[2] = 4; }, 0, 1},
        {"output bytes under freeze are not compared",
         [](PdProject& own, CFakeCommZel& plc)
         {
             own.SystemBlockData().GetDigitalOutputTable().SetFreezeOutputsInLastState(1);
             plc.m_bFreeze = TRUE;
             plc.m_Outputs[2] = 4;
         },
         0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        PdProject project;
        FillProgram(project);
        // Each case has its own connection fake, so a changed flag or output byte does not carry
        // over into the next case.
        CFakeCommZel* pComm = new CFakeCommZel();
        pComm->AddRef();
        c.change(project, *pComm);
        PdProjectCompare compare(project, pComm, m_pBlock);
        EXPECT_EQ(RunCompare(compare, PD_COMPARE_SYSTEMBLOCK), 0);
        // The results are a flat list with two DWORDs for each record, hence the factor 2.
        EXPECT_EQ(compare.GetSdbResults().GetSize(), 2 * c.records);
        pComm->Release();
        ASSERT_EQ(m_SystemBlock.GetSize(), c.lines);
        if (c.lines == 1)
        {
            EXPECT_EQ(m_SystemBlock[0], EXString(12115));
        }
    }
}

// Calls CompareSDB directly with a controller project, so no upload or decode takes part. One
// differing part must give one record: the block id followed by an index.
TEST_F(PdProjectCompareTest, SystemBlockPartThatDiffersIsNamedByItsBlockId)
{
    // Both sides have to support the background time, so that the percentage set below is the only
    // difference.
    for (PdProject* pProject : {&m_Project, &m_Controller})
        pProject->SystemBlockData().GetBackgroundTime().SetSupported(1);
    m_Project.SystemBlockData().GetBackgroundTime().SetBackgroundPercent(20);
    PdProjectCompare compare(m_Project, m_pComm, m_pBlock);
    compare.CompareSDB(m_Controller);
    const CDWordArray& records = compare.GetSdbResults();
    ASSERT_EQ(records.GetSize(), 2);
    EXPECT_EQ(records[0], static_cast<DWORD>(eDEVICEZel_SDBPARAM_COM_BACKGROUND_ID));
    EXPECT_EQ(records[1], 0u);
    EXPECT_EQ(compare.CompareFailed(), 1);
    EXPECT_NE(PdProjectCompare::FormatSdbResult(records[0], records[1]), CString("???"));
    EXPECT_EQ(PdProjectCompare::FormatSdbResult(999, 0), CString("???"));
    EXPECT_EQ(PdProjectCompare::FormatSdbResult(144, 3), Formatted(12117, 3));
}

TEST_F(PdProjectCompareTest, MemoryCartridge)
{
    struct Case
    {
        const char* what;
        HRESULT hrSize;
        LONG size;
        LONG result;
        int lines;
    };
    // The cartridge must be larger than 0x8000 bytes: exactly 0x8000 is too small and 0x8001 is
    // enough. A size that is too small or unreadable puts the same line into both lists, and the
    // run still returns 0. In the last case the fake reports each cartridge block as not found and
    // the project has none, so nothing is listed.
    const Case cases[] = {
        {"exactly 0x8000 bytes", S_OK, 0x8000, 0, 1},
        {"size not readable", E_FAIL, 0, 0, 1},
        {"large enough, with neither recipes nor data logs on either side", S_OK, 0x8001, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_pComm->m_hrCartridge = c.hrSize;
        m_pComm->m_nCartridge = c.size;
        PdProjectCompare compare(m_Project, m_pComm, m_pBlock);
        EXPECT_EQ(RunCompare(compare, PD_COMPARE_RECIPES | PD_COMPARE_DATALOGS), c.result);
        ASSERT_EQ(m_Recipes.GetSize(), c.lines);
        EXPECT_EQ(m_DataLogs.GetSize(), c.lines);
        if (c.lines == 1)
        {
            EXPECT_EQ(m_Recipes[0], EXString(12129));
            ASSERT_EQ(m_DataLogs.GetSize(), 1);
            EXPECT_EQ(m_DataLogs[0], EXString(12129));
        }
    }
}

TEST_F(PdProjectCompareTest, StlDifferenceNamesTheLineOfTheInstruction)
{
    for (PdProject* pProject : {&m_Project, &m_Controller})
    {
        PdPou& pou = AddUnit(*pProject, PD_IDTYPE_SBR, 1, "SBR_1", 0);
        // AddUnit was given 0 networks, so this statement list network is the unit's only one and
        // has index 0.
        ASSERT_TRUE(pou.InsertNetwork(0, PD_LANG_STL, 1));
        AddInstruction(pou, 0, 510, 0);
        AddInstruction(pou, 0, 520, pProject == &m_Project ? 4 : 5);
    }
    PdPou* pOwn = nullptr;
    PouMap(m_Project).GetAt(Pd_ID(PD_IDTYPE_SBR, 1, 1, GUID_NULL), pOwn);
    auto* pLines = static_cast<PdLineNetwork*>(pOwn->GetNetwork(0)->QueryBase(g_pdLineNetworkID));
    ASSERT_NE(pLines, nullptr);
    // A comment line, then the two instruction lines.
    for (WORD id : {0, 510, 520})
    {
        PdLineElement line;
        line.SetInstId(id);
        pLines->GetElements().Add(&line);
    }
    PdProjectCompare compare(m_Project, m_pComm, m_pBlock);
    EXPECT_EQ(RunCompare(compare, PD_COMPARE_PROGRAM), 0);
    ASSERT_EQ(compare.GetResults().GetSize(), 1);
    EXPECT_EQ(compare.GetResults()[0].m_eError, eCompNetworkDiffers);
    EXPECT_EQ(compare.GetResults()[0].m_nInstruction, 2);
}

// The program block ends a unit after its last network with code: networks after it that
// hold nothing, or only a title and comment, are not in the controller.
TEST_F(PdProjectCompareTest, NetworksWithoutCodeAfterTheLastAreNotADifference)
{
    struct Case
    {
        const char* what;
        void (*change)(PdPou& own, PdPou& controller);
        LONG error; // -1: the unit compares equal
    };
    // MAIN starts with networks 0 and 1, so an insert at index 2 appends. With three networks
    // added and code in network 4, the project's last network with code is the fifth and the
    // controller's the second, so the counts differ although 2 and 3 are empty. In the last case
    // both sides have three networks, but only the controller's third holds code.
    const Case cases[] = {
        {"empty networks of a new main program", [](PdPou& own, PdPou&) { own.InsertNetwork(2, PD_LANG_STL, 23); }, -1},
        {"a network with only a title and comment",
         [](PdPou& own, PdPou&)
         {
             own.InsertNetwork(2, PD_LANG_LAD, 2);
             own.GetNetwork(2)->SetTitle(PdString("Spare"));
             own.GetNetwork(2)->SetComment(PdString("kept for later"));
         },
         -1},
        // The program block carries no unit comment, network title or network comment: a unit
        // uploaded into a new project keeps its default texts and compares equal with the
        // project that has its own.
        {"the unit's comment and the networks' titles and comments",
         [](PdPou& own, PdPou& controller)
         {
             own.SetComment(PdString("Bottling line"));
             own.GetNetwork(0)->SetTitle(PdString("Latch"));
             own.GetNetwork(0)->SetComment(PdString("Start and stop"));
             controller.SetComment(PdString("Main program comments"));
         },
         -1},
        {"empty networks on both sides",
         [](PdPou& own, PdPou& controller)
         {
             own.InsertNetwork(2, PD_LANG_STL, 3);
             controller.InsertNetwork(2, PD_LANG_STL, 1);
         },
         -1},
        {"a network with code after empty ones",
         [](PdPou& own, PdPou&)
         {
             own.InsertNetwork(2, PD_LANG_STL, 3);
             AddInstruction(own, 4, 510, 20);
         },
         eCompNetworkCount},
        {"a network with code only in the controller",
         [](PdPou& own, PdPou& controller)
         {
             own.InsertNetwork(2, PD_LANG_STL, 1);
             controller.InsertNetwork(2, PD_LANG_STL, 1);
             AddInstruction(controller, 2, 510, 20);
         },
         eCompNetworkCount},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        PdProject project;
        PdProject controller;
        FillProgram(project);
        FillProgram(controller);
        PdPou* pOwn = nullptr;
        PdPou* pController = nullptr;
        ASSERT_TRUE(PouMap(project).GetAt(Pd_ID(PD_IDTYPE_OB, 0, 1, GUID_NULL), pOwn));
        ASSERT_TRUE(PouMap(controller).GetAt(Pd_ID(PD_IDTYPE_OB, 0, 1, GUID_NULL), pController));
        c.change(*pOwn, *pController);
        // The decode must read this case's controller and not the fixture's. The pointer refers to
        // a local of the loop body, so it is set again in each pass and put back to m_Controller
        // after the loop.
        m_pBlock->m_pController = &controller;
        PdProjectCompare compare(project, m_pComm, m_pBlock);
        m_Lines.RemoveAll();
        EXPECT_EQ(RunCompare(compare), 0);
        if (c.error < 0)
        {
            EXPECT_EQ(compare.CompareFailed(), 0);
            EXPECT_EQ(m_Lines.GetSize(), 0);
            continue;
        }
        ASSERT_EQ(compare.GetResults().GetSize(), 1);
        EXPECT_EQ(compare.GetResults()[0].m_eError, c.error);
        EXPECT_EQ(compare.GetResults()[0].m_Id.type, PD_IDTYPE_OB);
        // A different network count concerns the whole unit, so no network is named.
        EXPECT_EQ(compare.GetResults()[0].m_nNetwork, -1);
    }
    m_pBlock->m_pController = &m_Controller;
}

// The open rows a subroutine's local table keeps for new entries, and what the editor
// derives for a row, are not in the controller; a declared local is.
TEST_F(PdProjectCompareTest, OnlyDeclaredLocalsAreCompared)
{
    PdPou* pOwn = nullptr;
    ASSERT_TRUE(PouMap(m_Project).GetAt(Pd_ID(PD_IDTYPE_SBR, 0, 1, GUID_NULL), pOwn));
    PdLocTable table;
    // One nameless row for each kind of variable, with attributes set on the project's side only.
    // The controller has no such rows, so equality proves that rows without a name are left out.
    for (VAR_TYPE kind : {VAR_IN, VAR_IN_OUT, VAR_OUT, VAR_TEMP})
    {
        PdLocal open;
        open.SetVarType(kind);
        open.SetMemArea(0x2EF3);
        open.SetEditable(1);
        ASSERT_TRUE(table.Add(&open));
    }
    // A row without an entry must be tolerated too, both in the table and by the comparison.
    ASSERT_TRUE(table.Add(nullptr));
    pOwn->SetLocals(table);
    {
        PdProjectCompare compare(m_Project, m_pComm, m_pBlock);
        EXPECT_EQ(RunCompare(compare), 0);
        EXPECT_EQ(compare.CompareFailed(), 0);
        EXPECT_EQ(m_Lines.GetSize(), 0);
    }

    PdLocal declared;
    declared.SetName(PdString("Speed"));
    declared.SetVarType(VAR_IN);
    declared.SetDataType(4);
    // Placed in front of the open rows. The name makes it a declared parameter, and since the
    // controller's SBR_0 has none, the local table differs.
    ASSERT_TRUE(table.InsertAt(0, &declared));
    pOwn->SetLocals(table);
    PdProjectCompare compare(m_Project, m_pComm, m_pBlock);
    m_Lines.RemoveAll();
    EXPECT_EQ(RunCompare(compare), 0);
    ASSERT_EQ(compare.GetResults().GetSize(), 1);
    EXPECT_EQ(compare.GetResults()[0].m_eError, eCompLocalTable);
    EXPECT_EQ(compare.GetResults()[0].m_Id.type, PD_IDTYPE_SBR);
}

// A subroutine with parameters on both sides: the controller's interface lists them without
// the enable input EN, which is the table's own first row; equal parameters compare equal,
// and a changed one is a difference of the local table.
TEST_F(PdProjectCompareTest, TheEnableRowOfASubroutineIsNoParameterToCompare)
{
    struct Row
    {
        const char* name;
        VAR_TYPE kind;
        int editable;
    };
    // Gives SBR_0 a table with EN, one input, one output and an open row after each of them. EN
    // differs from the other rows in its data type and in not being editable. Only the output's
    // name varies between calls.
    const auto declare = [](PdProject& project, const char* out)
    {
        PdPou* pPou = nullptr;
        ASSERT_TRUE(PouMap(project).GetAt(Pd_ID(PD_IDTYPE_SBR, 0, 1, GUID_NULL), pPou));
        PdLocTable table;
        for (const Row& row : {Row{"EN", VAR_IN, 0}, Row{"speed", VAR_IN, 1}, Row{"", VAR_IN, 1}, Row{out, VAR_OUT, 1},
                               Row{"", VAR_OUT, 1}, Row{"", VAR_TEMP, 1}})
        {
            PdLocal local;
            local.SetName(PdString(row.name));
            local.SetVarType(row.kind);
            local.SetDataType(row.editable == 0 ? 1 : 4);
            local.SetEditable(row.editable);
            ASSERT_TRUE(table.Add(&local));
        }
        pPou->SetLocals(table);
    };
    declare(m_Project, "result");
    declare(m_Controller, "result");
    {
        PdProjectCompare compare(m_Project, m_pComm, m_pBlock);
        EXPECT_EQ(RunCompare(compare), 0);
        EXPECT_EQ(compare.CompareFailed(), 0);
        EXPECT_EQ(compare.GetResults().GetSize(), 0);
        EXPECT_EQ(m_Lines.GetSize(), 0);
    }

    // Type and position stay the same, "result" against "total", so a changed name alone is enough
    // to make the local tables differ.
    declare(m_Controller, "total");
    PdProjectCompare compare(m_Project, m_pComm, m_pBlock);
    m_Lines.RemoveAll();
    EXPECT_EQ(RunCompare(compare), 0);
    ASSERT_EQ(compare.GetResults().GetSize(), 1);
    EXPECT_EQ(compare.GetResults()[0].m_eError, eCompLocalTable);
}

// The program block carries a subroutine's interface (IN, IN_OUT, OUT), not its temporary
// locals: a subroutine whose temporaries are named (as the wizards' are) compares equal with
// the controller's interface, and its parameters still count.
TEST_F(PdProjectCompareTest, TemporaryLocalsAreNotInTheController)
{
    struct Row
    {
        const char* name;
        VAR_TYPE kind;
    };
    const auto declare = [](PdProject& project, std::initializer_list<Row> rows)
    {
        PdPou* pPou = nullptr;
        ASSERT_TRUE(PouMap(project).GetAt(Pd_ID(PD_IDTYPE_SBR, 0, 1, GUID_NULL), pPou));
        PdLocTable table;
        // Each table begins with EN, even for an empty list of rows, so a side "without
        // parameters" still has this one row.
        PdLocal enable;
        enable.SetName(PdString("EN"));
        enable.SetVarType(VAR_IN);
        enable.SetDataType(1);
        enable.SetEditable(0);
        ASSERT_TRUE(table.Add(&enable));
        for (const Row& row : rows)
        {
            PdLocal local;
            local.SetName(PdString(row.name));
            local.SetVarType(row.kind);
            local.SetDataType(4);
            local.SetEditable(1);
            ASSERT_TRUE(table.Add(&local));
        }
        pPou->SetLocals(table);
    };
    // Only inputs and outputs decide. In the second case the project has two temporaries and the
    // controller nothing, which is equal. In the last case Tmp_R exists on both sides, but as a
    // temporary it does not count in the project, so the controller's output has no counterpart.
    const struct
    {
        const char* what;
        std::initializer_list<Row> own;
        std::initializer_list<Row> controller;
        bool equal;
    } cases[] = {
        {"named temporaries beside the parameters",
         {{"PV_I", VAR_IN}, {"Output", VAR_OUT}, {"Tmp_R", VAR_TEMP}},
         {{"PV_I", VAR_IN}, {"Output", VAR_OUT}},
         true},
        {"temporaries only", {{"Tmp_DI", VAR_TEMP}, {"Tmp_R", VAR_TEMP}}, {}, true},
        {"a parameter the controller lacks", {{"PV_I", VAR_IN}, {"Tmp_R", VAR_TEMP}}, {}, false},
        {"a parameter that was a temporary", {{"Tmp_R", VAR_TEMP}}, {{"Tmp_R", VAR_OUT}}, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        declare(m_Project, c.own);
        declare(m_Controller, c.controller);
        PdProjectCompare compare(m_Project, m_pComm, m_pBlock);
        m_Lines.RemoveAll();
        EXPECT_EQ(RunCompare(compare), 0);
        if (c.equal)
        {
            // If this fails, the first result's error code is printed. The size is tested first so
            // that an empty list is not indexed.
            EXPECT_EQ(compare.GetResults().GetSize(), 0)
                << (compare.GetResults().GetSize() ? compare.GetResults()[0].m_eError : 0);
            continue;
        }
        ASSERT_EQ(compare.GetResults().GetSize(), 1);
        EXPECT_EQ(compare.GetResults()[0].m_eError, eCompLocalTable);
    }
}

// ATCH's interrupt routine: the wizards give it as a number, the statement list and the
// controller's block by the routine (INT n). The same routine is the same code; another
// routine or another event is a difference.
TEST_F(PdProjectCompareTest, AnAttachedRoutineByNumberIsTheRoutineByName)
{
    const auto literal = [](DWORD value)
    {
        LITERAL_STRUCT number;
        number.m_eType = LITERAL_UNSIGNED;
        number.m_eSize = OPSIZE_BYTE;
        number.m_Data.m_ulValue = value;
        return number;
    };
    const auto routine = [](DWORD number)
    {
        ADDRESS_STRUCT address;
        address.m_eMode = ADDR_DIRECT;
        address.m_eSize = OPSIZE_BYTE;
        address.m_eArea = AREA_INT;
        address.m_ulOffset = number;
        return address;
    };
    enum class Form
    {
        Number,
        Routine
    };
    // Appends the attach instruction to SBR_0 with the routine as first operand, either as a plain
    // number or as an address in the interrupt area, and the event as second. Both forms of the
    // routine are built from the same number, but only the chosen one is added.
    const auto attach = [&](PdProject& project, Form form, DWORD number, DWORD event)
    {
        PdPou* pPou = nullptr;
        ASSERT_TRUE(PouMap(project).GetAt(Pd_ID(PD_IDTYPE_SBR, 0, 1, GUID_NULL), pPou));
        PdInstruction instruction;
        instruction.SetID(755);
        PdLiteralOperand byNumber(literal(number));
        PdAddressOperand byRoutine(routine(number));
        if (form == Form::Number)
            instruction.AddOperand(&byNumber);
        else
            instruction.AddOperand(&byRoutine);
        PdLiteralOperand onEvent(literal(event));
        instruction.AddOperand(&onEvent);
        pPou->GetNetwork(0)->GetCompInsts().Add(instruction);
    };
    // The controller's event is fixed at 10 when it is attached below, so the case with the
    // project's event 11 differs in the event alone. The two equal cases show that the operand's
    // form does not count, while routine 2 against 1 shows that its number does.
    const struct
    {
        const char* what;
        Form own;
        DWORD ownRoutine;
        DWORD ownEvent;
        Form controller;
        DWORD controllerRoutine;
        bool equal;
    } cases[] = {
        {"the wizard's number against the controller's routine", Form::Number, 1, 10, Form::Routine, 1, true},
        {"the routine on both sides", Form::Routine, 1, 10, Form::Routine, 1, true},
        {"another routine by number", Form::Number, 2, 10, Form::Routine, 1, false},
        {"another event", Form::Number, 1, 11, Form::Routine, 1, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        PdProject project;
        PdProject controller;
        FillProgram(project);
        FillProgram(controller);
        attach(project, c.own, c.ownRoutine, c.ownEvent);
        attach(controller, c.controller, c.controllerRoutine, 10);
        // A second instruction behind, different, is still found.
        AddInstruction(*project.GetPou(Pd_ID(PD_IDTYPE_SBR, 0, 1, GUID_NULL)), 0, 530, 14);
        // Both sides get the same instruction here, so the expected result depends on the attach
        // instruction alone. The block after the loop gives the two sides different offsets.
        AddInstruction(*controller.GetPou(Pd_ID(PD_IDTYPE_SBR, 0, 1, GUID_NULL)), 0, 530, 14);
        m_pBlock->m_pController = &controller;
        PdProjectCompare compare(project, m_pComm, m_pBlock);
        m_Lines.RemoveAll();
        EXPECT_EQ(RunCompare(compare), 0);
        if (c.equal)
        {
            EXPECT_EQ(compare.GetResults().GetSize(), 0);
        }
        else
        {
            ASSERT_EQ(compare.GetResults().GetSize(), 1);
            EXPECT_EQ(compare.GetResults()[0].m_eError, eCompNetworkDiffers);
            EXPECT_EQ(compare.GetResults()[0].m_nNetwork, 0);
        }
    }
    // The same number, and the instruction behind differs: that one is named.
    {
        PdProject project;
        PdProject controller;
        FillProgram(project);
        FillProgram(controller);
        attach(project, Form::Number, 1, 10);
        attach(controller, Form::Routine, 1, 10);
        AddInstruction(*project.GetPou(Pd_ID(PD_IDTYPE_SBR, 0, 1, GUID_NULL)), 0, 530, 14);
        AddInstruction(*controller.GetPou(Pd_ID(PD_IDTYPE_SBR, 0, 1, GUID_NULL)), 0, 530, 16);
        m_pBlock->m_pController = &controller;
        PdProjectCompare compare(project, m_pComm, m_pBlock);
        m_Lines.RemoveAll();
        EXPECT_EQ(RunCompare(compare), 0);
        // One result means that the differing forms of routine 1 were accepted and only the
        // instruction behind them, V14 against V16, was reported.
        ASSERT_EQ(compare.GetResults().GetSize(), 1);
        EXPECT_EQ(compare.GetResults()[0].m_eError, eCompNetworkDiffers);
    }
    m_pBlock->m_pController = &m_Controller;
}

// Each cartridge block against the project's: the definition and the data sets of a recipe,
// the definition of a data log, and a block on one side only.
TEST_F(PdProjectCompareTest, CartridgeBlocksAreComparedOneByOne)
{
    PdWizardConfigList& list = *m_Project.GetWizardListPointer();
    const auto recipe = reportsamples::MakeRecipe();
    const auto log = reportsamples::MakeDataLog();
    list.StoreConfig(recipe.get(), 0);
    list.StoreConfig(log.get(), 0);
    // A cartridge block's number is a base plus the configuration's identifier: 0xFF00 for recipes
    // and 0xFF80 for data logs.
    const LONG recipeBlock = 0xFF00 + list.GetWizardConfigOfTypeAtIndex(WIZ_KIND_RECIPE, 0)->GetUniqueIdentifier();
    const LONG logBlock = 0xFF80 + list.GetWizardConfigOfTypeAtIndex(WIZ_KIND_DATA_LOG, 0)->GetUniqueIdentifier();
    // The cases use 0xFF03 and 0xFF83 as blocks that the project does not have, so the identifiers
    // handed out must stay below 3.
    ASSERT_LT(recipeBlock, 0xFF03);
    ASSERT_LT(logBlock, 0xFF83);
    // Fetches the definition and data sets that the project itself would write for a block, which
    // then serve as matching controller content. The buffers are copied into the arrays and freed
    // here.
    const auto own = [&](LONG block, CByteArray& definition, CByteArray& instance)
    {
        BYTE* pDefinition = nullptr;
        BYTE* pInstance = nullptr;
        LONG nDefinition = 0;
        LONG nInstance = 0;
        sIWIZZelDATA_INFO info;
        ASSERT_EQ(m_Project.DataObject().GetDBWizardConfigData(block, &pDefinition, &nDefinition, &pInstance,
                                                               &nInstance, &info),
                  S_OK);
        definition.SetSize(nDefinition);
        std::memcpy(definition.GetData(), pDefinition, static_cast<size_t>(nDefinition));
        instance.SetSize(nInstance);
        // A block may come without data sets. The copy is then skipped, because memcpy must not be
        // given a null pointer even for a length of 0.
        if (nInstance > 0)
            std::memcpy(instance.GetData(), pInstance, static_cast<size_t>(nInstance));
        CoTaskMemFree(pDefinition);
        CoTaskMemFree(pInstance);
    };
    CByteArray recipeDefinition, recipeInstance, logDefinition, logInstance;
    own(recipeBlock, recipeDefinition, recipeInstance);
    own(logBlock, logDefinition, logInstance);
    // The data sets must not be empty, since the helper below changes the last byte.
    ASSERT_GT(recipeInstance.GetSize(), 0);
    const auto changed = [](const CByteArray& bytes)
    {
        CByteArray other;
        other.Copy(bytes);
        // An exclusive or with a non-zero value changes the byte whatever it was, and the length
        // stays the same, so only the content differs.
        other[other.GetSize() - 1] = static_cast<BYTE>(other[other.GetSize() - 1] ^ 0x5A);
        return other;
    };
    const CByteArray otherRecipeDefinition = changed(recipeDefinition);
    const CByteArray otherRecipeInstance = changed(recipeInstance);
    const CByteArray otherLogDefinition = changed(logDefinition);

    // The two pointers are what the controller holds: a null definition means that it lacks the
    // block, a null instance that it has no data sets. A textId of 0 means that no line is
    // expected.
    struct Case
    {
        const char* what;
        bool log;
        LONG block;
        const CByteArray* definition;
        const CByteArray* instance;
        int textId;
        int number;
    };
    // At most one line is given for a block. When a recipe's definition and data sets both differ,
    // the data sets win with text 12123. The number in the text is the block number without its
    // base, so 0xFF03 appears as 3. A block missing on both sides is no difference.
    const Case cases[] = {
        {"recipe the same", false, recipeBlock, &recipeDefinition, &recipeInstance, 0, 0},
        {"recipe definition", false, recipeBlock, &otherRecipeDefinition, &recipeInstance, 12122, recipeBlock - 0xFF00},
        {"recipe data sets", false, recipeBlock, &recipeDefinition, &otherRecipeInstance, 12123, recipeBlock - 0xFF00},
        {"recipe both: the data sets are named", false, recipeBlock, &otherRecipeDefinition, &otherRecipeInstance,
         12123, recipeBlock - 0xFF00},
        {"recipe without data sets in the controller", false, recipeBlock, &recipeDefinition, nullptr, 12123,
         recipeBlock - 0xFF00},
        {"recipe only in the project", false, recipeBlock, nullptr, nullptr, 12125, recipeBlock - 0xFF00},
        {"recipe only in the controller", false, 0xFF03, &recipeDefinition, &recipeInstance, 12124, 3},
        {"recipe on neither side", false, 0xFF03, nullptr, nullptr, 0, 0},
        {"data log the same", true, logBlock, &logDefinition, nullptr, 0, 0},
        {"data log definition", true, logBlock, &otherLogDefinition, nullptr, 12126, logBlock - 0xFF80},
        {"data log only in the project", true, logBlock, nullptr, nullptr, 12128, logBlock - 0xFF80},
        {"data log only in the controller", true, 0xFF83, &logDefinition, nullptr, 12127, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        PdProjectCompare compare(m_Project, m_pComm, m_pBlock);
        CStringArray lines;
        // The contents are passed in directly, so neither the cartridge size nor an upload plays a
        // part here. As with Compare, a difference still returns 0 and shows only as a line.
        const LONG result = c.log ? compare.CompareDataLog(c.block, c.definition, lines)
                                  : compare.CompareRecipe(c.block, c.definition, c.instance, lines);
        EXPECT_EQ(result, 0);
        if (c.textId == 0)
        {
            EXPECT_EQ(lines.GetSize(), 0);
            continue;
        }
        ASSERT_EQ(lines.GetSize(), 1);
        EXPECT_EQ(lines[0], Formatted(c.textId, c.number));
    }
}

} // namespace
