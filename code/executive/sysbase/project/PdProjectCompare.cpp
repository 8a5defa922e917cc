// PdProjectCompare: comparison of the project with the controller's program.
#include "Sysbase/project/PdProjectCompare.h"

#include <ExecgateInterfaces/ProjectSettings.h>
#include <Sysbase/project/PdComServers.h>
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

#include <Ifaceset/object/EXString.h>
#include <Regcommon/Regcommon.h>
#include <com/ComPtr.h>
#include <win/TaskMem.h>

#include <cstring>
#include <vector>

namespace
{

// Bound on m_aResults, kept by SetCompareError, which drops the seventh and later differences.
// CompareProgram applies the same bound when it turns the records into text.
constexpr int kMaxRecords = 6;
// Counts pairs, not array entries: m_aSdbResults stores a block id and an index for each
// difference, so it holds at most ten values.
constexpr int kMaxSdbRecords = 5;
constexpr int kMaxDataBlockLines = 6;
constexpr LONG kUploadProgram = 8;
constexpr LONG kUploadDataBlock = 10;
constexpr LONG kUploadSystemBlock = 11;
constexpr LONG kAssembleDataBlock = 2;
constexpr LONG kDataBlockVersion = 2;
// The memory cartridge's recipe and data log blocks (four of each), as the controller keeps
// them, and the upload of a data log's area of log entries.
constexpr LONG kFirstRecipeBlock = 0xFF00;
constexpr LONG kFirstDataLogBlock = 0xFF80;
// Number of consecutive blocks tried from a first block: recipes are 0xFF00 to 0xFF03, data logs
// 0xFF80 to 0xFF83.
constexpr LONG kCartridgeItems = 4;
constexpr LONG kCartridgeStatus = 2;
constexpr LONG kUploadLogArea = 1;

// The line index of instruction k of an STL network: the k-th line that holds an
// instruction, or the last line when there are not that many.
int LineOfInstruction(const PdNetwork& network, int k)
{
    const auto* pLines = static_cast<const PdLineNetwork*>(network.QueryBase(g_pdLineNetworkID));
    // A network that does not offer the line form has no lines to count, so the instruction index
    // itself is the answer.
    if (pLines == nullptr)
        return k;
    const PdLineElementList& list = pLines->GetElements();
    int count = 0;
    for (int i = 0; i < list.GetSize(); ++i)
    {
        PdLineElement* pLine = nullptr;
        if (!list.GetAt(static_cast<WORD>(i), pLine) || pLine == nullptr || !pLine->IsInstructionLine())
            continue;
        if (++count == k + 1)
            return i;
    }
    return list.GetSize() - 1;
}

// The networks of a unit as its program block holds them: the block ends a unit after its
// last network with code, so empty or comment-only networks after it never reach the
// controller and are not a difference.
int CompareCodeNetworkCount(PdPou& pou)
{
    // Only the tail is cut. With five networks and code in the second and fourth, the count drops
    // from 5 to 4 and stops there; the empty first and third stay counted, so network k of one
    // unit still lines up with network k of the other.
    int count = pou.GetNumNetworks();
    while (count > 0)
    {
        PdNetwork* pNetwork = pou.GetNetwork(static_cast<WORD>(count - 1));
        // A null network at the end is dropped like an empty one.
        if (pNetwork != nullptr && pNetwork->GetCompInsts().GetSize() != 0)
            break;
        --count;
    }
    return count;
}

// The enable input EN on a subroutine's first row: the table's own row, which every
// subroutine has and which the controller's interface does not list.
bool IsEnableRow(int row, const PdLocal& local)
{
    // The conditions must hold together: a parameter called EN in a later row, or one the user can
    // edit, is a declared parameter and takes part in the comparison.
    return row == 0 && !local.IsEditable() && local.GetVarType() == VAR_IN && local.GetName().m_Text == "EN";
}

// The declared parameters of a subroutine's table: its IN, IN_OUT and OUT rows with a name,
// the interface the program block carries. The open rows the editor keeps for new entries,
// the enable input, the temporary locals (the unit's own scratch memory, which the block does
// not name) and what the editor derives (memory areas, status flags) never reach the
// controller.
std::vector<const PdLocal*> CompareDeclaredLocalRows(const PdLocTable& table)
{
    std::vector<const PdLocal*> rows;
    for (int r = 0; r < table.GetSize(); ++r)
    {
        const PdLocal* pLocal = nullptr;
        if (table.GetAt(static_cast<WORD>(r), pLocal) && pLocal != nullptr && !pLocal->GetName().m_Text.Str().empty() &&
            pLocal->GetVarType() != VAR_TEMP && !IsEnableRow(r, *pLocal))
            rows.push_back(pLocal);
    }
    return rows;
}

// ATCH's interrupt routine as a number: the wizards write it as a literal, the statement list
// and the controller's block name the routine (INT n). Both are the same code.
constexpr WORD kAttachInterrupt = 755;

// Sets number only when it returns true. A literal 3 and the direct address of interrupt routine 3
// both give 3; other operand kinds, address modes or memory areas give false, and the caller then
// treats the operands as different.
bool AttachedRoutine(const COperand& operand, DWORD& number)
{
    if (operand.m_nKind == OPERAND_LITERAL)
    {
        number = operand.m_Literal.m_Data.m_ulValue;
        return true;
    }
    if (operand.m_nKind == OPERAND_ADDRESS && operand.m_Address.m_eMode == ADDR_DIRECT &&
        operand.m_Address.m_eArea == AREA_INT)
    {
        number = operand.m_Address.m_ulOffset;
        return true;
    }
    return false;
}

// Two instructions that differ in the model's form only: an ATCH whose routine one gives as a
// number and the other by its name, all else equal.
bool SameAttach(const PdInstructionList& own, const PdInstructionList& other, int index)
{
    PdInstruction a;
    PdInstruction b;
    if (!own.GetAt(index, a) || !other.GetAt(index, b) || a.GetID() != kAttachInterrupt ||
        b.GetID() != kAttachInterrupt || a.GetNumOperands() != b.GetNumOperands())
        return false;
    for (int i = 0; i < a.GetNumOperands(); ++i)
    {
        const CBaseOperand* pA = nullptr;
        const CBaseOperand* pB = nullptr;
        a.GetOperandAt(static_cast<WORD>(i), pA);
        b.GetOperandAt(static_cast<WORD>(i), pB);
        if (pA == nullptr || pB == nullptr)
            return false;
        if (*pA == *pB)
            continue;
        DWORD first = 0;
        DWORD second = 0;
        // Only operand 0 may differ in form, and only if both sides resolve to the same number:
        // literal 3 against INT 3 passes, literal 3 against INT 4 does not. A later operand has to
        // be equal as it stands.
        if (i != 0 || !AttachedRoutine(*pA, first) || !AttachedRoutine(*pB, second) || first != second)
            return false;
    }
    return true;
}

// The first instruction of two lists of the same length that differs in the code it stands
// for; -1 when none does.
int FirstDifferentInstruction(const PdInstructionList& own, const PdInstructionList& other)
{
    for (int start = 0;;)
    {
        const int first = own.Compare(start, other);
        if (first < 0 || !SameAttach(own, other, first))
            return first;
        start = first + 1;
    }
}

// 1 when two local tables declare the same locals in the same order: name, kind and data type.
int CompareDeclaredLocals(const PdLocTable& own, const PdLocTable& other)
{
    const std::vector<const PdLocal*> a = CompareDeclaredLocalRows(own);
    const std::vector<const PdLocal*> b = CompareDeclaredLocalRows(other);
    if (a.size() != b.size())
        return 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i]->GetName().m_Text.Str() != b[i]->GetName().m_Text.Str() || a[i]->GetVarType() != b[i]->GetVarType() ||
            a[i]->GetDataType() != b[i]->GetDataType())
            return 0;
    return 1;
}

// One section of a block from the block builder, in task memory that this holder frees.
struct TaskBytes
{
    BYTE* p = nullptr;
    int n = 0;
    ~TaskBytes() { CoTaskMemFree(p); }
};

// Two empty arrays are equal. The size test comes first, so memcmp reads only within both arrays
// and is not called with the data pointer of an empty one.
bool SameBytes(const CByteArray& a, const CByteArray& b)
{
    return a.GetSize() == b.GetSize() &&
           (a.GetSize() == 0 || std::memcmp(a.GetData(), b.GetData(), static_cast<size_t>(a.GetSize())) == 0);
}

// Null when the project has no unit map, which the callers treat as a project without units. The
// cast relies on the id passed to QueryBase belonging to the type cast to; change them together.
PdPouMap* PouMapOf(const PdProject& project)
{
    PdObject* pMap = project.GetPouMapObject();
    return pMap == nullptr ? nullptr : static_cast<PdPouMap*>(pMap->QueryBase(g_pdPouMapID));
}

// Null stands both for a missing map and for a missing unit. ComparePous relies on this to find
// units that exist on one side only.
PdPou* PouOf(const PdProject& project, const Pd_ID& id)
{
    PdPouMap* pMap = PouMapOf(project);
    PdPou* pPou = nullptr;
    if (pMap == nullptr || !pMap->GetAt(id, pPou))
        return nullptr;
    return pPou;
}

// A second signature server for the temporary project, sharing the project's signatures.
CComPtr<ISigZelServer> CreateCompareSigServer(PdProject& project)
{
    CComPtr<ISigZelServer> server;
    // Creation is tried twice: if the first attempt fails, AutoRegister is called for the class
    // and creation is repeated once. A second failure gives null.
    if (FAILED(server.CoCreateInstance(CLSID_SigZelServer, nullptr, CLSCTX_ALL)))
    {
        AutoRegister("CLSID_SigZelServer");
        if (FAILED(server.CoCreateInstance(CLSID_SigZelServer, nullptr, CLSCTX_ALL)))
            return nullptr;
    }
    if (ISigZelServer* pOwn = project.GetSigServer())
    {
        CComPtr<ISigZelSignatureList> list;
        if (SUCCEEDED(pOwn->GetInstructionSignatureList(&list)))
            server->SetInstructionList(list);
    }
    return server;
}

// The user interface speaks Chinese (language id 2052): the block builder reads texts of
// the controller in that code page.
BOOL InChineseUserMode()
{
    constexpr LONG ChineseLanguageId = 2052;
    CRDCLg_oRegCmnCUser* pCommon = GetCmnCUser();
    return pCommon != nullptr && pCommon->m_Common.m_Languages.m_CurrentLangId.GetValue() == ChineseLanguageId ? TRUE
                                                                                                               : FALSE;
}

} // namespace

PdProjectCompare::PdProjectCompare(PdProject& project, ICommZel* pComm, IBlockZel* pBlockwright)
    : m_Project(project), m_pComm(pComm), m_pBlockwright(pBlockwright)
{
}

// Tells whether the last Compare recorded differences in m_aResults or m_aSdbResults. Differences
// in the data block, the output table, recipes and data logs are not recorded there; they appear
// only in the text arrays that Compare fills.
int PdProjectCompare::CompareFailed() const
{
    return m_aResults.GetSize() != 0 || m_aSdbResults.GetSize() != 0 ? 1 : 0;
}

// Runs the parts selected in flags one after another, each only if the ones before it succeeded.
// Differences are not errors: they come back as text lines with a successful result, while a
// failure code means that the comparison itself could not be completed. Arrays filled before a
// failure keep their lines.
LONG PdProjectCompare::Compare(CStringArray& program, CStringArray& dataBlock, CStringArray& systemBlock,
                               CStringArray& recipes, CStringArray& dataLogs, DWORD flags, DWORD pouOrder)
{
    // Cleared before the pointer check, so even an E_POINTER return leaves no lines or records of
    // an earlier run.
    program.RemoveAll();
    dataBlock.RemoveAll();
    systemBlock.RemoveAll();
    recipes.RemoveAll();
    dataLogs.RemoveAll();
    m_aResults.RemoveAll();
    m_aSdbResults.RemoveAll();
    if (m_pComm == nullptr || m_pBlockwright == nullptr)
        return E_POINTER;

    // Receives what the block builder decodes from the controller. The program and the system
    // block are decoded into this same object, while recipes and data logs use projects of their
    // own.
    PdProject temp;
    CComPtr<ISigZelServer> sigServer = CreateCompareSigServer(m_Project);
    if (sigServer != nullptr)
        temp.SetSigServer(sigServer);

    LONG result = 0;
    if ((flags & PD_COMPARE_PROGRAM) != 0 && sigServer != nullptr)
        result = CompareProgram(temp, sigServer, program, pouOrder);
    if (SUCCEEDED(result) && (flags & PD_COMPARE_DATABLOCK) != 0)
    {
        TaskBytes block;
        result = m_pComm->UploadBlock(m_Project.GetCommRemoteAddress(), kUploadDataBlock, 1, 0, &block.p, &block.n);
        // A controller without a data block is a finding, not a failure: it gives one line, and
        // the result is reset so that the system block and cartridge parts still run.
        if (result == eCOMMZel_ERROR_BLOCK_NOT_FOUND)
        {
            dataBlock.Add(EXString(311));
            result = 0;
        }
        else if (SUCCEEDED(result))
        {
            result = CompareDataBlock(block.p, block.n, dataBlock);
        }
    }
    if (SUCCEEDED(result) && (flags & PD_COMPARE_SYSTEMBLOCK) != 0)
        result = CompareSystemBlock(temp, sigServer, systemBlock);
    if (SUCCEEDED(result) && (flags & (PD_COMPARE_RECIPES | PD_COMPARE_DATALOGS)) != 0)
    {
        // Asked once for both parts. Without a usable cartridge each selected part gets the same
        // single message instead of an error.
        const int usable = IsCartridgeUsable();
        if ((flags & PD_COMPARE_RECIPES) != 0)
        {
            if (usable)
                result = CompareRecipes(recipes);
            else
                recipes.Add(EXString(12129));
        }
        if (SUCCEEDED(result) && (flags & PD_COMPARE_DATALOGS) != 0)
        {
            if (usable)
                result = CompareDataLogs(dataLogs);
            else
                dataLogs.Add(EXString(12129));
        }
    }

    // Detaches the project's instruction list from the temporary server. Failures above are
    // carried in result rather than returned, so this step is reached after them too.
    if (sigServer != nullptr)
        sigServer->SetInstructionList(nullptr);
    return result;
}

// Uploads the program block, decodes it into temp and lets ComparePous fill m_aResults, from which
// the text lines are made. A result of 0 means the comparison ran, whether or not it found
// differences.
LONG PdProjectCompare::CompareProgram(PdProject& temp, ISigZelServer* pSigServer, CStringArray& lines, DWORD pouOrder)
{
    // The controller that communication talks to.
    const sCOMMZel_NETWORK_INFO destination = m_Project.GetCommRemoteAddress();
    BYTE* pBlock = nullptr;
    int nBlock = 0;
    LONG result = m_pComm->UploadBlock(destination, kUploadProgram, 1, 0, &pBlock, &nBlock);
    if (result == eCOMMZel_ERROR_BLOCK_NOT_FOUND)
    {
        // The low 16 bits of the result serve as the text id: a result whose low word is 0x0137
        // would select text 311.
        lines.Add(EXString(static_cast<int>(result & 0xFFFF)));
        return 0;
    }
    if (FAILED(result))
        return result;

    // Must come before Decode, which hands the project's edge table to the block builder. This
    // changes the project being compared, not only temp. If the read fails, the stored table stays
    // as it was and the comparison goes on, since Decode's result replaces this one.
    if (m_Project.IsInRunModeEdit())
    {
        BYTE* pEdges = nullptr;
        int nEdges = 0;
        result = m_pComm->GetEdgeTable(destination, 1, &pEdges, &nEdges);
        if (SUCCEEDED(result))
        {
            CByteArray edges;
            for (int i = 0; i < nEdges; ++i)
                edges.Add(pEdges[i]);
            m_Project.SetEdgeTable(edges);
        }
        CoTaskMemFree(pEdges);
    }

    LONG blockVersion = 0;
    BOOL unitsOrdered = TRUE;
    result = Decode(temp, pSigServer, pBlock, nBlock, &blockVersion, &unitsOrdered);
    // Freed before the result is examined, so the returns below need no cleanup of their own.
    CoTaskMemFree(pBlock);
    if (result == eBLOCKZel_ERROR_CANNOT_DECODE)
        return SC_COMPARE_CANNOT_DECODE;
    if (FAILED(result))
        return result;
    // Only a caller that passes a nonzero pouOrder insists on ordered units. Otherwise the order
    // is ignored, because ComparePous finds units by id and not by position.
    if (pouOrder != 0 && !unitsOrdered)
        return SC_COMPARE_UNORDERED;

    ComparePous(temp);
    for (int i = 0; i < m_aResults.GetSize() && i < kMaxRecords; ++i)
        lines.Add(FormatResult(m_aResults[i], temp));
    return 0;
}

// Wraps temp in a COM object, asks it for the store interface and has the block builder write the
// disassembled block through it. Each step runs only if the one before succeeded, so the first
// failure is what the caller gets. The edge table and the editor setting come from the project,
// not from temp.
LONG PdProjectCompare::Decode(PdProject& temp, ISigZelServer* pSigServer, const BYTE* pBlock, LONG nBlock,
                              LONG* pnBlockVersion, BOOL* pbUnitsOrdered)
{
    CByteArray edges;
    m_Project.GetEdgeTable(edges);
    CComPtr<IUnknown> tempUnknown;
    LONG result = PdProjectDataZel::Create(&temp, PdPasswordAccess::InProcessBlockBuilder, &tempUnknown);
    CComPtr<IBlockZelStore> store;
    if (SUCCEEDED(result))
        result = tempUnknown.QueryInterface(&store);
    if (SUCCEEDED(result))
        result = m_pBlockwright->DisassembleBlock(store, pSigServer, pBlock, nBlock, edges.GetData(), edges.GetSize(),
                                                  m_Project.GetEditor(), InChineseUserMode(), pnBlockVersion,
                                                  pbUnitsOrdered);
    return result;
}

// Assembles the project's own data block and cuts both blocks into sections 1 and 2 with the same
// parser, so like is compared with like. Section 2 is compared as a whole and gives at most one
// line; section 1 is compared byte by byte.
LONG PdProjectCompare::CompareDataBlock(const BYTE* pBlock, LONG nLength, CStringArray& lines)
{
    TaskBytes plcValues;
    TaskBytes plcWizard;
    LONG result = m_pBlockwright->ParseAndReturnSection(pBlock, nLength, 1, &plcValues.p, &plcValues.n);
    if (SUCCEEDED(result))
        result = m_pBlockwright->ParseAndReturnSection(pBlock, nLength, 2, &plcWizard.p, &plcWizard.n);
    if (FAILED(result))
        return result;

    CComPtr<IUnknown> own;
    if (FAILED(PdProjectDataZel::Create(&m_Project, PdPasswordAccess::InProcessBlockBuilder, &own)))
        return E_NOINTERFACE;
    CComPtr<IBlockZelRetrieve> retrieve;
    if (FAILED(own.QueryInterface(&retrieve)))
        return E_NOINTERFACE;
    TaskBytes ownBlock;
    TaskBytes ownEdges;
    result = m_pBlockwright->AssembleBlock(retrieve, m_Project.GetSigServer(), kAssembleDataBlock, 1, kDataBlockVersion,
                                           FALSE, FALSE, FALSE, &ownBlock.p, &ownBlock.n, &ownEdges.p, &ownEdges.n);
    TaskBytes ownValues;
    TaskBytes ownWizard;
    if (SUCCEEDED(result))
        result = m_pBlockwright->ParseAndReturnSection(ownBlock.p, ownBlock.n, 1, &ownValues.p, &ownValues.n);
    if (SUCCEEDED(result))
        result = m_pBlockwright->ParseAndReturnSection(ownBlock.p, ownBlock.n, 2, &ownWizard.p, &ownWizard.n);
    if (FAILED(result))
        return result;

    const auto same = [](const TaskBytes& a, const TaskBytes& b)
    { return a.n == b.n && (a.n <= 0 || std::memcmp(a.p, b.p, static_cast<size_t>(a.n)) == 0); };
    // Two sections without bytes are equal. The length test inside the lambda runs before memcmp,
    // which keeps the read within both buffers.
    if ((plcWizard.n > 0 || ownWizard.n > 0) && !same(plcWizard, ownWizard))
        lines.Add(EXString(12113));

    // Trailing zero bytes of the longer image are not a difference.
    const LONG shorter = plcValues.n < ownValues.n ? plcValues.n : ownValues.n;
    const TaskBytes& longer = plcValues.n < ownValues.n ? ownValues : plcValues;
    // Images of 10 and 12 bytes are equal in length terms if bytes 10 and 11 are zero; the first
    // 10 are then compared below. If one of the two is not zero, a single line reports it and the
    // byte comparison is skipped.
    for (LONG i = shorter; i < longer.n; ++i)
    {
        if (longer.p[i] != 0)
        {
            lines.Add(EXString(12110));
            return 0;
        }
    }
    int found = 0;
    // Stops after kMaxDataBlockLines differing bytes, so a data block that differs throughout does
    // not flood the output.
    for (LONG i = 0; i < shorter && found < kMaxDataBlockLines; ++i)
    {
        if (plcValues.p[i] == ownValues.p[i])
            continue;
        ++found;
        // Where the project defines the byte: the table and line, when a line holds it.
        CString table;
        int nLine = -1;
        int bProtected = 0;
        CString line;
        if (m_Project.FindAddressOffset(i, table, nLine, bProtected) != 0 || nLine < 0)
            line.Format(EXString(12107), static_cast<int>(i));
        else
            line.Format(EXString(bProtected ? 12112 : 12111), static_cast<int>(i), static_cast<const char*>(table),
                        nLine + 1);
        lines.Add(line);
    }
    return 0;
}

// Works in two steps: the block's parts through Decode and CompareSDB, then the digital output
// table, which is read from the controller by a call of its own. If that second read fails, the
// lines from the first step are already in the array.
LONG PdProjectCompare::CompareSystemBlock(PdProject& temp, ISigZelServer* pSigServer, CStringArray& lines)
{
    const sCOMMZel_NETWORK_INFO destination = m_Project.GetCommRemoteAddress();
    TaskBytes block;
    LONG result = m_pComm->UploadBlock(destination, kUploadSystemBlock, 0, 0, &block.p, &block.n);
    LONG blockVersion = 0;
    BOOL unitsOrdered = TRUE;
    if (SUCCEEDED(result))
        result = Decode(temp, pSigServer, block.p, block.n, &blockVersion, &unitsOrdered);
    if (FAILED(result))
        return result;
    CompareSDB(temp);
    // Reads the flat array in pairs of block id and index, as CompareSDB wrote them.
    for (int i = 0; i + 1 < m_aSdbResults.GetSize(); i += 2)
        lines.Add(FormatSdbResult(m_aSdbResults[i], m_aSdbResults[i + 1]));

    TaskBytes table;
    int elements = 0;
    BYTE freeze = 0;
    result = m_pComm->ReadOutputTable(destination, &table.p, &elements, &freeze, &table.n);
    if (FAILED(result))
        return result;
    EXSBDigitalOutputTable& own = m_Project.SystemBlockData().GetDigitalOutputTable();
    // Both flags are reduced to true or false first, so two different nonzero values do not count
    // as a difference.
    bool differs = (freeze != 0) != (own.IsFreezeOutputsInLastState() != 0);
    // The table bytes matter only when outputs are not frozen. With freeze set on both sides the
    // loop does not run and the tables are equal whatever their bytes hold.
    for (int i = 0; !differs && freeze == 0 && i < table.n; ++i)
        differs = table.p[i] != own.GetOutputTableByte(static_cast<int>(i));
    if (differs)
        lines.Add(EXString(12115));
    return 0;
}

// Compares the system block data part by part; Compare on a part returns nonzero when equal. Parts
// with several entries are checked once for each index. The order of the checks decides which
// differences are kept when there are more than kMaxSdbRecords.
LONG PdProjectCompare::CompareSDB(PdProject& other)
{
    EXSBData& own = m_Project.SystemBlockData();
    EXSBData& plc = other.SystemBlockData();
    const auto check = [this](const EXSBBase& part, int index, int equal)
    {
        // Dividing by 2 turns array entries into recorded differences: with 10 entries, five pairs
        // are stored and a further difference is dropped.
        if (equal || m_aSdbResults.GetSize() / 2 >= kMaxSdbRecords)
            return;
        m_aSdbResults.Add(static_cast<DWORD>(part.GetBlockId(index)));
        m_aSdbResults.Add(static_cast<DWORD>(index));
    };
    for (int i = 0; i <= 6; ++i)
        check(own.GetEMConfiguration(), i, own.GetEMConfiguration().Compare(plc.GetEMConfiguration(), i));
    check(own.GetPulseCatchBits(), 0, own.GetPulseCatchBits().Compare(plc.GetPulseCatchBits(), 0));
    check(own.GetAnalogInputFilters(), 0, own.GetAnalogInputFilters().Compare(plc.GetAnalogInputFilters(), 0));
    check(own.GetBackgroundTime(), 0, own.GetBackgroundTime().Compare(plc.GetBackgroundTime(), 0));
    check(own.GetProtection(), 0, own.GetProtection().Compare(plc.GetProtection(), 0));
    check(own.GetDigitalInputFilters(), 0, own.GetDigitalInputFilters().Compare(plc.GetDigitalInputFilters(), 0));
    for (int port = 0; port <= 1; ++port)
        check(own.GetCommunicationParms(), port,
              own.GetCommunicationParms().Compare(plc.GetCommunicationParms(), port));
    for (int i = 0; i <= 5; ++i)
        check(own.GetRetentiveRanges(), i, own.GetRetentiveRanges().Compare(plc.GetRetentiveRanges(), i));
    check(own.GetAnalogOutputTable(), 0, own.GetAnalogOutputTable().Compare(plc.GetAnalogOutputTable(), 0));
    check(own.GetConfigureLED(), 0, own.GetConfigureLED().Compare(plc.GetConfigureLED(), 0));
    check(own.GetProgramEditInRun(), 0, own.GetProgramEditInRun().Compare(plc.GetProgramEditInRun(), 0));
    return 0;
}

CString PdProjectCompare::FormatSdbResult(DWORD blockId, DWORD index)
{
    CString line;
    switch (blockId)
    {
    case 2:
        return EXString(12103);
    case 3:
        return EXString(12097);
    case 6:
        line.Format(EXString(12096), static_cast<int>(index));
        return line;
    case 14:
        return EXString(12099);
    case 15:
        line.Format(EXString(12102), static_cast<const char*>(EXString(5015)));
        return line;
    case 128:
        return EXString(12098);
    case 142:
        return EXString(12100);
    case 143:
        return EXString(12101);
    case 144:
        line.Format(EXString(12117), static_cast<int>(index));
        return line;
    case 145:
        return EXString(12130);
    case 146:
        return EXString(12131);
    case 147:
        return EXString(12132);
    default:
        return CString("???");
    }
}

// A failed size query counts as not usable, so Compare shows the cartridge message instead of an
// error. The size must exceed PD_COMPARE_MIN_CARTRIDGE; being equal to it is not enough.
int PdProjectCompare::IsCartridgeUsable()
{
    sCOMMZel_MC_DATA data{};
    if (FAILED(m_pComm->GetMCSize(m_Project.GetCommRemoteAddress(), &data)))
        return 0;
    return data.m_nMCSize > PD_COMPARE_MIN_CARTRIDGE ? 1 : 0;
}

// Copies a block's two byte sections into the caller's arrays, which stay valid after the task
// memory is freed here. A false result leaves both arrays untouched.
bool PdProjectCompare::WizardDataOf(PdProject& project, LONG nBlock, CByteArray& definition, CByteArray& instance)
{
    CComPtr<IUnknown> unknown;
    if (FAILED(PdProjectDataZel::Create(&project, PdPasswordAccess::InProcessBlockBuilder, &unknown)))
        return false;
    CComPtr<IWizDataZel> wizards;
    if (FAILED(unknown.QueryInterface(&wizards)))
        return false;
    TaskBytes first;
    TaskBytes second;
    LONG nFirst = 0;
    LONG nSecond = 0;
    sIWIZZelDATA_INFO info{};
    // Tested against S_OK and not with SUCCEEDED, so another success code also means that there is
    // no data for this block.
    if (wizards->GetDBWizardConfigData(nBlock, &first.p, &nFirst, &second.p, &nSecond, &info) != S_OK)
        return false;
    definition.SetSize(nFirst);
    if (nFirst > 0)
        std::memcpy(definition.GetData(), first.p, static_cast<size_t>(nFirst));
    instance.SetSize(nSecond);
    if (nSecond > 0)
        std::memcpy(instance.GetData(), second.p, static_cast<size_t>(nSecond));
    return true;
}

// Shared by recipes and data logs; the first block number decides which of the two is compared,
// and so the upload kind, the need to compose and the compare method.
LONG PdProjectCompare::CompareWizardBlocks(LONG nFirstBlock, CStringArray& lines)
{
    sCOMMZel_MC_DATA data{};
    const sCOMMZel_NETWORK_INFO destination = m_Project.GetCommRemoteAddress();
    LONG result = m_pComm->GetMCSize(destination, &data);
    // Unlike IsCartridgeUsable, this returns a failed size query to the caller as an error.
    if (FAILED(result))
        return result;
    if (data.m_nMCSize <= PD_COMPARE_MIN_CARTRIDGE)
    {
        lines.Add(EXString(12129));
        return 0;
    }
    const bool bRecipes = nFirstBlock == kFirstRecipeBlock;
    CComPtr<ISigZelServer> sigServer = CreateCompareSigServer(m_Project);
    if (sigServer == nullptr)
        return E_NOINTERFACE;
    // Failures leave this loop with break and not with return, because the shared instruction list
    // must still be detached behind it.
    for (LONG nBlock = nFirstBlock; nBlock < nFirstBlock + kCartridgeItems; ++nBlock)
    {
        // A data log block comes from the controller as its area of log entries, which the
        // block builder composes into the block as the upload does.
        TaskBytes area;
        result = m_pComm->UploadBlock(destination, bRecipes ? kUploadDataBlock : kUploadLogArea, nBlock,
                                      kCartridgeStatus, &area.p, &area.n);
        if (result == eCOMMZel_ERROR_BLOCK_NOT_FOUND)
        {
            // A block that the controller lacks is passed on as null, so the compare method can
            // tell "missing on both sides", which gives no line, from "only in the project".
            result = bRecipes ? CompareRecipe(nBlock, nullptr, nullptr, lines) : CompareDataLog(nBlock, nullptr, lines);
            if (FAILED(result))
                break;
            continue;
        }
        if (FAILED(result))
            break;
        TaskBytes composed;
        const BYTE* pBlock = area.p;
        LONG nBlockBytes = area.n;
        if (!bRecipes)
        {
            // The builder reports the length as a LONG while the holder keeps an int, hence the
            // separate variable. The holder owns the composed bytes; pBlock only points to them.
            LONG nComposed = 0;
            result = m_pBlockwright->ComposeBlock(kAssembleDataBlock, nBlock, -1, 1, TRUE, area.p, area.n, nullptr, 0,
                                                  &composed.p, &nComposed);
            if (FAILED(result))
                break;
            composed.n = static_cast<int>(nComposed);
            pBlock = composed.p;
            nBlockBytes = nComposed;
        }
        // A new project for each block, so data decoded for the previous block cannot be taken for
        // this one. The signature server is shared by the whole loop.
        PdProject temp;
        temp.SetSigServer(sigServer);
        LONG blockVersion = 0;
        BOOL unitsOrdered = TRUE;
        result = Decode(temp, sigServer, pBlock, nBlockBytes, &blockVersion, &unitsOrdered);
        CByteArray definition;
        CByteArray instance;
        if (SUCCEEDED(result) && !WizardDataOf(temp, nBlock, definition, instance))
            result = SC_COMPARE_CANNOT_DECODE;
        if (SUCCEEDED(result))
            result = bRecipes ? CompareRecipe(nBlock, &definition, &instance, lines)
                              : CompareDataLog(nBlock, &definition, lines);
        if (FAILED(result))
            break;
    }
    sigServer->SetInstructionList(nullptr);
    return result;
}

// A null pDefinition means the controller has no such recipe. At most one line is added: if both
// sections differ, only the instance text appears, because that test comes first.
LONG PdProjectCompare::CompareRecipe(LONG nBlock, const CByteArray* pDefinition, const CByteArray* pInstance,
                                     CStringArray& lines)
{
    CByteArray definition;
    CByteArray instance;
    const bool bOwn = WizardDataOf(m_Project, nBlock, definition, instance);
    int textId = 0;
    if (!bOwn)
        textId = pDefinition != nullptr ? 12124 : 0;
    else if (pDefinition == nullptr)
        textId = 12125;
    else if (pInstance == nullptr || !SameBytes(instance, *pInstance))
        textId = 12123;
    else if (!SameBytes(definition, *pDefinition))
        textId = 12122;
    if (textId != 0)
    {
        CString line;
        // Shows the item's number from zero: block 0xFF02 is item 2.
        line.Format(EXString(textId), static_cast<int>(nBlock - kFirstRecipeBlock));
        lines.Add(line);
    }
    return 0;
}

// As for recipes, null means missing on the controller, but only the definition is compared. The
// instance is fetched just because WizardDataOf fills both arrays.
LONG PdProjectCompare::CompareDataLog(LONG nBlock, const CByteArray* pDefinition, CStringArray& lines)
{
    CByteArray definition;
    CByteArray instance;
    const bool bOwn = WizardDataOf(m_Project, nBlock, definition, instance);
    int textId = 0;
    if (!bOwn)
        textId = pDefinition != nullptr ? 12127 : 0;
    else if (pDefinition == nullptr)
        textId = 12128;
    else if (!SameBytes(definition, *pDefinition))
        textId = 12126;
    if (textId != 0)
    {
        CString line;
        line.Format(EXString(textId), static_cast<int>(nBlock - kFirstDataLogBlock));
        lines.Add(line);
    }
    return 0;
}

LONG PdProjectCompare::CompareRecipes(CStringArray& lines)
{
    return CompareWizardBlocks(kFirstRecipeBlock, lines);
}

LONG PdProjectCompare::CompareDataLogs(CStringArray& lines)
{
    return CompareWizardBlocks(kFirstDataLogBlock, lines);
}

// Goes through both maps for each unit type: first the project's units, compared with their twins
// or noted as missing on the controller, then the controller's units that the project lacks. Units
// in both are compared in the first pass only.
LONG PdProjectCompare::ComparePous(PdProject& other)
{
    PdPouMap* pOwn = PouMapOf(m_Project);
    PdPouMap* pOther = PouMapOf(other);
    for (Pd_IDType type : {PD_IDTYPE_OB, PD_IDTYPE_SBR, PD_IDTYPE_INT})
    {
        if (m_aResults.GetSize() > kMaxRecords)
            break;
        const int ownCount = pOwn == nullptr ? 0 : pOwn->GetCnt(type);
        for (int i = 0; i < ownCount; ++i)
        {
            const Pd_ID id = pOwn->GetId(type, i);
            PdPou* pPou = PouOf(m_Project, id);
            if (pPou == nullptr)
                continue;
            OBCompareResultStruct record;
            record.m_Id = id;
            // Twins are found by id, so a renamed unit still has one and is reported by ComparePou
            // as a difference in name.
            PdPou* pTwin = PouOf(other, id);
            if (pTwin == nullptr)
            {
                SetCompareError(eCompPouOnlyInProject, 0, m_aResults.GetSize(), record);
                continue;
            }
            // Does not end the comparison of the unit: a subroutine can get a record for its local
            // table and more for its name, protection or networks.
            if (type == PD_IDTYPE_SBR && !CompareDeclaredLocals(pPou->GetLocTable(), pTwin->GetLocTable()))
                SetCompareError(eCompLocalTable, 0, m_aResults.GetSize(), record);
            ComparePou(*pPou, *pTwin, record);
        }
        const int otherCount = pOther == nullptr ? 0 : pOther->GetCnt(type);
        for (int i = 0; i < otherCount; ++i)
        {
            const Pd_ID id = pOther->GetId(type, i);
            if (PouOf(m_Project, id) != nullptr)
                continue;
            OBCompareResultStruct record;
            record.m_Id = id;
            SetCompareError(eCompPouOnlyInPlc, 0, m_aResults.GetSize(), record);
        }
    }
    return 0;
}

// Adds the record unless m_aResults is full; count is its size before the call. For a protected
// unit the given error is replaced by eCompProtectedPouDiffers, so the text does not tell where
// the code differs. A return of 1, for a full list or a protected unit, tells ComparePou to stop.
int PdProjectCompare::SetCompareError(LONG error, int bProtected, int count, OBCompareResultStruct& record)
{
    if (count > kMaxRecords - 1)
        return 1;
    record.m_eError = bProtected ? eCompProtectedPouDiffers : error;
    m_aResults.Add(record);
    return bProtected ? 1 : 0;
}

// nProtected is the number of protected sides: none means equal, exactly one means different, and
// two are equal only if their password bytes match in length and content.
int PdProjectCompare::ComparePouProtection(int nProtected, const PdPou& own, const PdPou& other) const
{
    if (nProtected == 0)
        return 1;
    if (nProtected == 1)
        return 0;
    const CByteArray& a = own.GetPassword();
    const CByteArray& b = other.GetPassword();
    if (a.GetSize() != b.GetSize())
        return 0;
    for (int i = 0; i < a.GetSize(); ++i)
        if (a[i] != b[i])
            return 0;
    return 1;
}

// Compares name, protection and then the networks in order. Differing protection ends the
// comparison before any code is looked at. Returns 1 if records were added. The record is reused,
// so its position fields are reset before each network.
int PdProjectCompare::ComparePou(PdPou& own, PdPou& other, OBCompareResultStruct& record)
{
    const int before = m_aResults.GetSize();
    record.m_nNetwork = -1;
    record.m_nInstruction = -1;
    if (CString(own.GetName()) != CString(other.GetName()))
        SetCompareError(eCompName, 0, m_aResults.GetSize(), record);
    const int nProtected = (own.IsReadWriteProtected() ? 1 : 0) + (other.IsReadWriteProtected() ? 1 : 0);
    if (!ComparePouProtection(nProtected, own, other))
    {
        SetCompareError(eCompProtection, 0, m_aResults.GetSize(), record);
        return 1;
    }
    // One protected side has already led to the return above, so here either both units are
    // protected with equal passwords or neither is.
    const int bProtected = nProtected != 0 ? 1 : 0;
    const int ownCount = CompareCodeNetworkCount(own);
    const int otherCount = CompareCodeNetworkCount(other);
    const int larger = ownCount > otherCount ? ownCount : otherCount;
    for (int k = 0; k < larger; ++k)
    {
        record.m_nNetwork = -1;
        record.m_nInstruction = -1;
        // With 3 and 5 networks, the first three are compared one by one, then k = 3 adds a single
        // count record. Its network stays -1, as it concerns the unit as a whole.
        if (k >= ownCount || k >= otherCount)
        {
            SetCompareError(eCompNetworkCount, bProtected, m_aResults.GetSize(), record);
            break;
        }
        PdNetwork* pOwnNet = own.GetNetwork(static_cast<WORD>(k));
        PdNetwork* pOtherNet = other.GetNetwork(static_cast<WORD>(k));
        if (pOwnNet == nullptr || pOtherNet == nullptr)
            continue;
        const PdInstructionList& ownList = pOwnNet->GetCompInsts();
        const PdInstructionList& otherList = pOtherNet->GetCompInsts();
        record.m_nNetwork = k;
        const bool stl = pOwnNet->GetLanguage() == PD_LANG_STL;
        int stop = 0;
        // Outside STL, differing lengths are reported for the network without looking for an
        // instruction. STL goes on to the search below, so that the record can name a line.
        if (ownList.GetSize() != otherList.GetSize() && !stl)
        {
            stop = SetCompareError(eCompInstructionCount, bProtected, m_aResults.GetSize(), record);
        }
        else if (ownList.GetSize() != 0)
        {
            const int first = FirstDifferentInstruction(ownList, otherList);
            if (first >= 0)
            {
                // For STL the record holds an index among the network's lines, comments included,
                // as the editor shows them; otherwise it is the index in the instruction list.
                record.m_nInstruction = stl ? LineOfInstruction(*pOwnNet, first) : first;
                stop = SetCompareError(eCompNetworkDiffers, bProtected, m_aResults.GetSize(), record);
            }
        }
        if (stop)
            break;
    }
    return m_aResults.GetSize() != before ? 1 : 0;
}

CString PdProjectCompare::FormatResult(const OBCompareResultStruct& record, PdProject& other) const
{
    CString name("???");
    PdPou* pPou = PouOf(record.m_eError == eCompPouOnlyInPlc ? other : m_Project, record.m_Id);
    if (pPou != nullptr)
        name = CString(pPou->GetName());
    CString kind;
    if (record.m_Id.type == PD_IDTYPE_SBR)
        kind.Format("%s%d", static_cast<const char*>(EXString(10928)), record.m_Id.offset);
    else if (record.m_Id.type == PD_IDTYPE_INT)
        kind.Format("%s%d", static_cast<const char*>(EXString(10927)), record.m_Id.offset);
    else
        kind.Format("%s%d", static_cast<const char*>(EXString(4723)), 1);
    CString label;
    label.Format("%s(%s)", static_cast<const char*>(name), static_cast<const char*>(kind));

    CString line;
    const auto format1 = [&](int id) { line.Format(EXString(id), static_cast<const char*>(label)); };
    switch (record.m_eError)
    {
    case eCompNetworkDiffers:
        // Network and instruction are stored from zero and shown from one. The STL text names
        // both; for the other editors the network alone is given.
        if (m_Project.GetEditor() == PD_EDITOR_STL)
            line.Format(EXString(12116), record.m_nInstruction + 1, record.m_nNetwork + 1,
                        static_cast<const char*>(label));
        else
            line.Format(EXString(12104), record.m_nNetwork + 1, static_cast<const char*>(label));
        break;
    case eCompInstructionCount:
        line.Format(EXString(12104), record.m_nNetwork + 1, static_cast<const char*>(label));
        break;
    case eCompPouOnlyInProject:
        format1(12120);
        break;
    case eCompPouOnlyInPlc:
        format1(12119);
        break;
    case 3:
        format1(12106);
        break;
    case eCompNetworkCount:
        format1(12105);
        break;
    case eCompProtection:
        format1(12102);
        break;
    case eCompProtectedPouDiffers:
        format1(12118);
        break;
    case eCompLocalTable:
        format1(12121);
        break;
    case 9:
        line = EXString(12135);
        break;
    case eCompName:
        format1(12134);
        break;
    default:
        line = EXString(12113);
        break;
    }
    return line;
}
