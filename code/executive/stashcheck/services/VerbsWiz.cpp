// The wizard verbs: the checks and suggestions of the wizards' pages, and the project's wizard
// configurations through their base records. The generators' requests, the stores and the
// module overlap checks are in VerbsWizStore.cpp.
// The table's forwarding rows are expanded in VerbsWizStore.cpp.
#include <Stashcheck/PdRetrieve.h>
#include <Stashcheck/PdStore.h>

#include "VerbOperand.h"

#include <Objkeep/PdPouObjMgr.h>
#include <Sysbase/code/PdBaseOperand.h>
#include <Sysbase/code/PdInstruction.h>
#include <Sysbase/code/PdInstructionList.h>
#include <Sysbase/code/PdCellElement.h>
#include <Sysbase/code/PdPouMap.h>
#include <Sysbase/data/PdDBLine.h>
#include <Sysbase/symbols/PdGlobal.h>
#include <Ifaceset/wizard/PdTextDisplayKind.h>
#include <Ifaceset/wizard/PdWizardConfigList.h>
#include <Ifaceset/textdisplay/EX_TDQ3WizardConfiguration.h>
#include <win/Numbers.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{

constexpr long SC_WIZ_NOT_CONSTANT = ZelResult(0xA0000968);
constexpr long SC_WIZ_NO_DATA_TYPE = ZelResult(0xA0000A2B);
constexpr long SC_WIZ_NOT_NAME = ZelResult(0xA0000967);
constexpr long SC_WIZ_SYMBOL_NAME_TAKEN = ZelResult(0xA000096B);
constexpr long SC_WIZ_BAD_OPERAND = ZelResult(0xA000070C);
constexpr long SC_WIZ_OPERAND_MISFIT = ZelResult(0xA0000710);
// A name that no symbol table defines: the window asks whether to define it.
constexpr long SC_WIZ_SYMBOL_UNDEFINED = ZelResult(0xA000071D);
constexpr long SC_WIZ_OPERAND_ILLEGAL = ZelResult(0xA000070D);
constexpr long SC_WIZ_VW0_USED = ZelResult(0xA0000714);
constexpr long SC_WIZ_BAD_SIZE = ZelResult(0xE0000AF0);
constexpr long SC_WIZ_NO_CONFIG = ZelResult(0xE0000AFF);
constexpr long SC_OPERAND_DOES_NOT_FIT = ZelResult(0xA0000021);

constexpr UINT IDS_USE_IN_UNIT = 18691;
constexpr UINT IDS_USE_IN_DATA_PAGE = 18692;
constexpr UINT IDS_USE_OF_SYMBOL = 18693;
constexpr UINT IDS_USE_BY_CONFIGURATION = 18694;

long long BytesOf(OPERAND_SIZE size)
{
    switch (size)
    {
    case OPSIZE_WORD:
        return 2;
    case OPSIZE_DWORD:
        return 4;
    default:
        return 1;
    }
}

// One use of V memory: bytes first .. first + count - 1, and who uses them (a program unit, a
// data page, a symbol table or a stored wizard configuration), for the wizards' warning.
struct VUse
{
    long long first = 0;
    long long count = 0;
    ADDRESS_STRUCT address;
    UINT nOwnerText = 0;
    CString owner;
    // The stored configuration whose block this is (null for the other uses).
    const PdWizardConfiguration* pConfig = nullptr;
};

void AddV(std::vector<VUse>& uses, const ADDRESS_STRUCT& address, long long count, UINT nOwnerText,
          const CString& owner, const PdWizardConfiguration* pConfig = nullptr)
{
    if (address.m_eArea != AREA_V || address.m_eMode == ADDR_INVALID || count <= 0)
        return;
    VUse use;
    use.first =
        address.m_eSize == OPSIZE_BIT ? address.GetBitPosition() / 8 : static_cast<long long>(address.m_ulOffset);
    use.count = count;
    use.address = address;
    use.nOwnerText = nOwnerText;
    use.owner = owner;
    use.pConfig = pConfig;
    uses.push_back(use);
}

// The V bytes that the compiled code of every program unit names: direct addresses, the
// memory whose address is taken, the pointers of indirect accesses and the symbols that stand
// for addresses. The cross reference cannot be asked: the compile that a wizard runs before
// its first page clears it and does not fill it in again.
long ProgramVUses(std::vector<VUse>& uses)
{
    WORD units = 0;
    long status = g_PouDataMgr.GetCount(1003, units);
    if (status < 0)
        return status;
    PdPouObjMgr pous;
    for (WORD u = 0; u < units; ++u)
    {
        Pd_ID unit;
        WORD networks = 0;
        PdString name;
        status = g_PouDataMgr.GetId(1003, u, unit);
        if (status >= 0)
            status = pous.GetNetCnt(unit, networks);
        if (status >= 0)
            status = g_PouDataMgr.GetName(unit, name);
        if (status < 0)
            return status;
        for (WORD n = 0; n < networks; ++n)
        {
            PdInstructionList code;
            // A network without code (empty, or not compiled) names nothing.
            if (pous.GetInstructions(unit, n, code) != 0)
                continue;
            for (int i = 0; i < code.GetSize(); ++i)
            {
                const PdInstruction& instruction = code[i];
                for (int k = 0; k < instruction.GetNumOperands(); ++k)
                {
                    const CBaseOperand* pOperand = nullptr;
                    if (!instruction.GetOperandAt(static_cast<WORD>(k), pOperand) || pOperand == nullptr)
                        continue;
                    const COperand operand = static_cast<COperand>(*pOperand);
                    ADDRESS_STRUCT address;
                    if (operand.m_nKind == OPERAND_ADDRESS)
                        address = operand.m_Address;
                    else if (operand.m_nKind == OPERAND_VARIABLE)
                    {
                        PdGlobal symbol;
                        if (g_SymDataMgr.GetSymbol(operand.m_Variable.m_strName, symbol, GUID_NULL) != 0 ||
                            !symbol.IsValid() || !symbol.IsAddress())
                            continue;
                        address = symbol.GetAddress();
                    }
                    else
                        continue;
                    // A pointer in an indirect access is a double word.
                    const long long count = address.m_eMode == ADDR_INDIRECT ? 4 : BytesOf(address.m_eSize);
                    AddV(uses, address, count, IDS_USE_IN_UNIT, name.m_Text);
                }
            }
        }
    }
    return 0;
}

// Every use of V memory in the project: the block of every stored wizard configuration,
// every value line of the data pages, every symbol of the symbol tables and the program.
long CollectVUses(std::vector<VUse>& uses)
{
    if (g_pProject != nullptr)
    {
        if (const PdWizardConfigList* pList = g_pProject->GetWizardListPointer())
        {
            for (int i = 0; i < pList->GetSize(); ++i)
            {
                const PdWizardConfiguration* pConfig = pList->GetAt(i);
                if (pConfig == nullptr)
                    continue;
                const CString name = pConfig->GetName();
                EX_TDQ3WizardConfiguration display;
                if (PdReadTextDisplayKind(*pConfig, display))
                {
                    ADDRESS_STRUCT start;
                    start.m_eMode = ADDR_DIRECT;
                    start.m_eSize = OPSIZE_BYTE;
                    start.m_eArea = AREA_V;
                    start.m_ulOffset = static_cast<DWORD>(display.GetStartingAddressOffset());
                    AddV(uses, start, display.CalculateConfigSize(), IDS_USE_BY_CONFIGURATION, name, pConfig);
                    continue;
                }
                const ADDRESS_STRUCT start = pConfig->GetStartingAddress();
                if (start.m_eMode == ADDR_DIRECT)
                    AddV(uses, start, pConfig->CalculateConfigSize(), IDS_USE_BY_CONFIGURATION, name, pConfig);
            }
        }
    }
    WORD pages = 0;
    long status = g_DBDataMgr.GetCount(5001, pages);
    if (status < 0)
        return status;
    for (WORD p = 0; p < pages; ++p)
    {
        Pd_ID page;
        CString name;
        status = g_DBDataMgr.GetId(5001, p, page);
        int lines = 0;
        if (status >= 0)
            status = g_DBDataMgr.GetLineCnt(page, lines);
        if (status >= 0)
            status = g_DBDataMgr.GetName(page, name);
        if (status < 0)
            return status;
        for (int line = 0; line < lines; ++line)
        {
            ADDRESS_STRUCT address;
            int size = 0;
            // Comment and empty lines have no address: nothing to mark.
            if (g_DBDataMgr.GetAddress(page, static_cast<WORD>(line), address) < 0 ||
                g_DBDataMgr.GetLineSize(page, static_cast<WORD>(line), size) < 0 || address.m_eMode != ADDR_DIRECT)
                continue;
            AddV(uses, address, std::max<long long>(size, BytesOf(address.m_eSize)), IDS_USE_IN_DATA_PAGE, name);
        }
    }
    WORD tables = 0;
    status = g_SymDataMgr.GetCount(3003, tables);
    if (status < 0)
        return status;
    for (WORD t = 0; t < tables; ++t)
    {
        Pd_ID table;
        WORD rows = 0;
        status = g_SymDataMgr.GetId(3003, t, table);
        if (status >= 0)
            status = g_SymDataMgr.GetNumberRows(table, rows);
        if (status < 0)
            return status;
        for (WORD row = 0; row < rows; ++row)
        {
            PdGlobal symbol;
            if (g_SymDataMgr.GetRow(table, row, symbol) < 0 || !symbol.IsAddress())
                continue;
            const ADDRESS_STRUCT address = symbol.GetAddress();
            if (address.m_eMode == ADDR_DIRECT)
                AddV(uses, address, BytesOf(address.m_eSize), IDS_USE_OF_SYMBOL, symbol.GetName().m_Text);
        }
    }
    return ProgramVUses(uses);
}

// Marks the V bytes that something in the project uses.
long ReservedVBytes(std::vector<bool>& used)
{
    std::vector<VUse> uses;
    const long status = CollectVUses(uses);
    if (status < 0)
        return status;
    for (const VUse& use : uses)
        for (long long i = std::max(use.first, 0LL);
             i < use.first + use.count && i < static_cast<long long>(used.size()); ++i)
            used[static_cast<std::size_t>(i)] = true;
    return 0;
}

// The name, then name_0 to name_98: the first the test calls free replaces the name. The
// test answers 1 free, 0 taken, or a negative status that ends the search.
template <class Free> long MakeUnique(CString& name, Free free, bool& found)
{
    found = false;
    for (int i = -1; i < 99; ++i)
    {
        CString candidate = name;
        if (i >= 0)
            candidate.Format("%s_%d", name.GetString(), i);
        const long answer = free(candidate);
        if (answer < 0)
            return answer;
        if (answer == 1)
        {
            name = candidate;
            found = true;
            return 0;
        }
    }
    return 0;
}

COperand DirectAddress(MEMORY_AREA_MASK area, OPERAND_SIZE size, int offset)
{
    ADDRESS_STRUCT address;
    address.m_eMode = ADDR_DIRECT;
    address.m_eSize = size;
    address.m_eArea = area;
    address.m_ulOffset = static_cast<WORD>(offset);
    COperand operand;
    operand.SetAddress(address);
    return operand;
}

} // namespace

long PdRetrieve::SRV_WIZ_ValidateStringAsLiteral(DATA_TYPE field, CString& text, LITERAL_STRUCT& literal, int& invalid)
{
    // The field's code is its bit in the operand data-type mask.
    const auto type = static_cast<DATA_TYPE_MASK>(field);
    COperand operand;
    if (!VerbParseOperand(text, operand) || operand.m_nKind != OPERAND_LITERAL)
    {
        invalid = 1;
        return SC_WIZ_NOT_CONSTANT;
    }
    literal = operand.m_Literal;
    invalid = 0;
    DWORD& value = literal.m_Data.m_ulValue;
    if (literal.m_eType == LITERAL_ASCII && literal.m_eSize == OPSIZE_WORD)
    {
        value = ((value & 0xFF) << 8) | ((value >> 8) & 0xFF);
        literal.m_Data.m_strText.Empty();
    }
    else if (literal.m_eType == LITERAL_ASCII && literal.m_eSize == OPSIZE_DWORD)
    {
        value = ((value & 0xFF) << 24) | ((value & 0xFF00) << 8) | ((value >> 8) & 0xFF00) | (value >> 24);
        literal.m_Data.m_strText.Empty();
    }
    const OPERAND_SIZE size = literal.m_eSize;
    if ((type == DT_BOOL && size > OPSIZE_BIT) || (type == DT_BYTE && size > OPSIZE_BYTE) ||
        ((type == DT_WORD || type == DT_INT) && size > OPSIZE_WORD))
        return 0;
    if (type == DT_REAL && literal.m_eType != LITERAL_REAL && literal.m_eType != LITERAL_ASCII)
    {
        if (literal.m_eType == LITERAL_HEX)
            literal.m_eType = LITERAL_REAL;
        else
        {
            char text32[64] = {};
            ZelNumbers::FormatInto(text32, sizeof(text32), "%.1lf", static_cast<double>(value));
            value = TREND_VALUE::FromFloat(static_cast<float>(ZelNumbers::ReadDouble(text32)));
            literal.m_eSize = OPSIZE_DWORD;
        }
    }
    const LITERAL_TYPE t = literal.m_eType;
    auto oneOf = [t](std::initializer_list<LITERAL_TYPE> types)
    {
        for (LITERAL_TYPE x : types)
            if (x == t)
                return true;
        return false;
    };
    switch (type)
    {
    case DT_BOOL:
        literal.m_eType = LITERAL_BINARY;
        break;
    case DT_BYTE:
        if (oneOf({LITERAL_BOOL, LITERAL_SIGNED, LITERAL_HEX, LITERAL_BINARY, LITERAL_REAL}))
            literal.m_eType = LITERAL_UNSIGNED;
        break;
    case DT_WORD:
    case DT_DWORD:
        if (oneOf({LITERAL_BOOL, LITERAL_SIGNED, LITERAL_HEX, LITERAL_BINARY, LITERAL_ASCII, LITERAL_REAL}))
            literal.m_eType = LITERAL_UNSIGNED;
        break;
    case DT_INT:
    case DT_DINT:
        if (oneOf({LITERAL_BOOL, LITERAL_UNSIGNED, LITERAL_HEX, LITERAL_BINARY, LITERAL_ASCII, LITERAL_REAL}))
            literal.m_eType = LITERAL_SIGNED;
        break;
    default:
        literal.m_eType = LITERAL_REAL;
        break;
    }
    if ((type == DT_WORD || type == DT_INT) && literal.m_eSize == OPSIZE_BYTE)
        literal.m_eSize = OPSIZE_WORD;
    if ((type == DT_DWORD || type == DT_DINT) && (literal.m_eSize == OPSIZE_BYTE || literal.m_eSize == OPSIZE_WORD))
        literal.m_eSize = OPSIZE_DWORD;
    if (type != DT_BOOL && literal.m_eSize == OPSIZE_BIT)
        literal.m_eSize = OPSIZE_BYTE;
    return 0;
}

long PdRetrieve::SRV_WIZ_ValidateStringAsDataType(const CString& text, DATA_TYPE& type)
{
    DWORD mask = 0;
    if (!CBuildOperand().GetDataTypeMask(text, mask))
        return SC_WIZ_NO_DATA_TYPE;
    type = static_cast<DATA_TYPE>(mask);
    return 0;
}

long PdRetrieve::SRV_WIZ_BuildLiteralString(const LITERAL_STRUCT& literal, CString& text)
{
    text = CBuildOperand().BuildLiteralString(literal);
    return 0;
}

long PdRetrieve::SRV_WIZ_BuildDataTypeString(DATA_TYPE type, CString& text)
{
    text = CBuildOperand().BuildTypeString(static_cast<DWORD>(type));
    return 0;
}

long PdRetrieve::SRV_WIZ_ValidateAndConvertSymbol(CString& text, CString table)
{
    COperand operand;
    if (!VerbParseOperand(text, operand) || operand.m_nKind != OPERAND_VARIABLE)
        return SC_WIZ_NOT_NAME;
    text = operand.m_Variable.m_strName;
    PdGlobal symbol;
    if (g_SymDataMgr.GetSymbol(text, symbol, GUID_NULL) < 0)
        return 0;
    if (!table.IsEmpty())
    {
        Pd_ID id;
        WORD row = 0;
        CString name;
        if (g_SymDataMgr.FindSymbol(symbol, id, row) >= 0 && g_SymDataMgr.GetName(id, name) >= 0 && name == table)
        {
            int bName = 0;
            int bValue = 0;
            g_SymDataMgr.IsDuplicate(id, row, bName, bValue);
            return bName ? SC_WIZ_SYMBOL_NAME_TAKEN : 0;
        }
    }
    return SC_WIZ_SYMBOL_NAME_TAKEN;
}

long PdRetrieve::SRV_WIZ_IsValidOperand(CString& text, unsigned short instruction, BYTE index, OPERAND_TYPE& type)
{
    COperand operand;
    if (!VerbParseOperand(text, operand))
        return SC_WIZ_BAD_OPERAND;
    PdCellElement element;
    element.SetInstructionId(instruction, 0);
    std::unique_ptr<CBaseOperand> pOperand(PdBaseOperand::CreateOperand(operand));
    element.InsertOperand(index, pOperand.get());
    type = static_cast<OPERAND_TYPE>(operand.m_nKind);
    OPERAND_FLAGS flags;
    const STATUSCODE result = element.ValidateOperand(index, flags, 1);
    if (result == SC_OPERAND_DOES_NOT_FIT)
        return SC_WIZ_OPERAND_MISFIT;
    if (result != 0)
        return result;
    if ((flags.m_dwFlags & (OPF_INVALID | OPF_SYNTAX)) != 0)
        return SC_WIZ_OPERAND_ILLEGAL;
    const CBuildOperand build;
    if (operand.m_nKind != OPERAND_VARIABLE)
        text = build.GetOperandString(operand);
    else
    {
        // A name that no symbol table (nor the main program) defines is no operand yet: the
        // window asks whether to define it, instead of storing a name nothing resolves.
        COperand named = operand;
        if (!SRV_IsValidSymbol(g_cMainPouID, named))
            return SC_WIZ_SYMBOL_UNDEFINED;
        COperand converted;
        if (g_Store.ConvertOperand(g_cMainPouID, operand, converted) >= 0)
            text = converted.m_nKind == OPERAND_VARIABLE ? build.GetOperand(g_cMainPouID, converted)
                                                         : build.GetOperandString(converted);
    }
    return 0;
}

long PdStore::SRV_WIZ_BuildOperand(const CString& text, COperand& operand)
{
    COperand parsed;
    if (!VerbParseOperand(text, parsed))
        return SC_WIZ_BAD_OPERAND;
    operand = parsed;
    return 0;
}

long PdRetrieve::SRV_WIZ_GenerateUniquePOUName(CString& name)
{
    bool found = false;
    MakeUnique(
        name, [&](CString& candidate) -> long { return g_Retrieve.SRV_POU_IsNameUnique(candidate) == 0 ? 1 : 0; },
        found);
    return 0;
}

long PdRetrieve::SRV_WIZ_GenerateUniqueDataPageName(CString& name)
{
    bool found = false;
    MakeUnique(
        name, [&](CString& candidate) -> long { return g_Retrieve.SRV_DB_IsNameUnique(candidate) == 0 ? 1 : 0; },
        found);
    return 0;
}

long PdRetrieve::SRV_WIZ_GenerateUniqueSymTableName(CString& name)
{
    bool found = false;
    return MakeUnique(
        name,
        [&](const CString& candidate) -> long
        {
            WORD count = 0;
            long status = g_SymDataMgr.GetCount(3003, count);
            if (status < 0)
                return status;
            for (WORD i = 0; i < count; ++i)
            {
                Pd_ID id;
                CString existing;
                status = g_SymDataMgr.GetId(3003, i, id);
                if (status >= 0)
                    status = g_SymDataMgr.GetName(id, existing);
                if (status < 0)
                    return status;
                if (existing == candidate)
                    return 0;
            }
            return 1;
        },
        found);
}

long PdRetrieve::SRV_WIZ_GenerateUniqueSymbolicName(CString& name)
{
    bool found = false;
    const long status = MakeUnique(
        name,
        [&](const CString& candidate) -> long
        {
            PdGlobal symbol;
            const long lookup = g_SymDataMgr.GetSymbol(candidate, symbol, GUID_NULL);
            if (lookup == SC_SYM_NOT_VALID || lookup == SC_OBJ_SYMBOL_NOT_FOUND)
                return 1;
            return lookup < 0 ? lookup : 0;
        },
        found);
    if (status < 0)
        return status;
    return found ? 0 : SC_WIZ_SYMBOL_NAME_TAKEN;
}

long PdRetrieve::SRV_WIZ_IsVW0Referenced()
{
    // The program's code is asked as well as the cross reference, which the wizards' compile
    // leaves without the program's uses.
    std::vector<VUse> uses;
    const long status = ProgramVUses(uses);
    if (status < 0)
        return status;
    for (const VUse& use : uses)
        if (use.first < 2 && use.first + use.count > 0)
            return SC_WIZ_VW0_USED;
    return g_XrefDataMgr.isElementConflicted(DirectAddress(AREA_V, OPSIZE_WORD, 0), 1) ? SC_WIZ_VW0_USED : 0;
}

long PdRetrieve::SRV_WIZ_FindNextUnusedMemoryRegion(MEMORY_AREA_MASK area, OPERAND_SIZE size, int count, int start,
                                                    int& offset)
{
    int memoryType = -1;
    switch (area)
    {
    case AREA_I:
        memoryType = 0;
        break;
    case AREA_Q:
        memoryType = 1;
        break;
    case AREA_AI:
        memoryType = 9;
        break;
    case AREA_AQ:
        memoryType = 10;
        break;
    case AREA_V:
        memoryType = 5;
        break;
    case AREA_M:
        memoryType = 2;
        break;
    case AREA_SM:
        memoryType = 3;
        break;
    default:
        break;
    }
    if (memoryType < 0)
    {
        offset = -1;
        return 0;
    }
    int bytes = 0;
    const long status =
        SrvFeature([&](IDeviceZelFeatures2& features) { return features.GetMemoryLimits(memoryType, &bytes); });
    if (status < 0)
        return status;
    int last = 0;
    switch (size)
    {
    case OPSIZE_BIT:
    case OPSIZE_BYTE:
        last = bytes - count;
        break;
    case OPSIZE_WORD:
        last = bytes - 2 * count;
        break;
    case OPSIZE_DWORD:
        last = bytes - 4 * count;
        break;
    default:
        offset = -1;
        return SC_WIZ_BAD_SIZE;
    }
    if (start >= last)
    {
        offset = start;
        return 0;
    }
    std::vector<bool> reserved;
    long long span = count;
    if (area == AREA_V)
    {
        reserved.assign(static_cast<std::size_t>(std::max(bytes, 0)), false);
        const long found = ReservedVBytes(reserved);
        if (found < 0)
            return found;
        span = static_cast<long long>(count) * (size == OPSIZE_WORD ? 2 : size == OPSIZE_DWORD ? 4 : 1);
    }
    const auto isReserved = [&](int candidate)
    {
        for (long long i = candidate; i < candidate + span && i < static_cast<long long>(reserved.size()); ++i)
            if (reserved[static_cast<std::size_t>(i)])
                return true;
        return false;
    };
    for (int candidate = start; candidate < last; ++candidate)
    {
        if (!isReserved(candidate) &&
            !g_XrefDataMgr.isElementConflicted(DirectAddress(area, size, candidate), static_cast<WORD>(count)))
        {
            offset = candidate;
            return 0;
        }
    }
    offset = -1;
    return 0;
}

long PdRetrieve::SRV_WIZ_GetVMemoryOwner(int start, int count, WIZARD_CONFIG_TYPE type, int key, CString& owner)
{
    owner.Empty();
    std::vector<VUse> uses;
    const long status = CollectVUses(uses);
    if (status < 0)
        return status;
    // The configuration being edited, and what lies in its own block (its data page, its
    // symbols, its routines and the program's uses of its table), are no other owner.
    const VUse* pOwn = nullptr;
    for (const VUse& use : uses)
        if (use.pConfig != nullptr && key >= 0 && use.pConfig->GetConfigType() == type &&
            use.pConfig->GetUniqueIdentifier() == key)
            pOwn = &use;
    const long long end = static_cast<long long>(start) + std::max(count, 1);
    for (const VUse& use : uses)
    {
        if (use.first + use.count <= start || end <= use.first)
            continue;
        if (pOwn != nullptr && pOwn->first <= use.first && use.first + use.count <= pOwn->first + pOwn->count)
            continue;
        CString format = EXString(static_cast<int>(use.nOwnerText));
        if (use.nOwnerText == IDS_USE_BY_CONFIGURATION)
        {
            owner.Format(format.GetString(), use.owner.GetString());
            return 0;
        }
        CString text;
        const long formatted = SRV_WIZ_GetOpStringFromAddressDetails(
            use.address.m_eArea, use.address.m_eMode == ADDR_INDIRECT ? OPSIZE_DWORD : use.address.m_eSize,
            static_cast<int>(use.address.m_ulOffset), text);
        if (formatted < 0)
            return formatted;
        if (use.address.m_eMode == ADDR_ADDRESSOF)
            text = CString("&") + text;
        owner.Format(format.GetString(), text.GetString(), use.owner.GetString());
        return 0;
    }
    return 0;
}

long PdRetrieve::SRV_WIZ_GetAddressDetailsFromOpString(const CString& text, MEMORY_AREA_MASK& area, OPERAND_SIZE& size,
                                                       int& offset)
{
    COperand operand;
    if (!VerbParseOperand(text, operand) || operand.m_nKind != OPERAND_ADDRESS ||
        operand.m_Address.m_eMode != ADDR_DIRECT)
    {
        area = AREA_NONE;
        return SC_WIZ_BAD_OPERAND;
    }
    area = operand.m_Address.m_eArea;
    size = operand.m_Address.m_eSize;
    offset = static_cast<int>(operand.m_Address.m_ulOffset);
    return 0;
}

long PdRetrieve::SRV_WIZ_GetOpStringFromAddressDetails(MEMORY_AREA_MASK area, OPERAND_SIZE size, int offset,
                                                       CString& text)
{
    static const Pd_ID main(1000, 0, 0, GUID_NULL);
    text = CBuildOperand().GetOperand(main, DirectAddress(area, size, offset));
    return 0;
}

// ---- the project's configurations ----

long PdRetrieve::SRV_WIZ_GetCount(const Pd_IDType&, unsigned short& count)
{
    count = g_pProject != nullptr ? static_cast<unsigned short>(g_pProject->GetNumWizardConfigs()) : 0;
    return 0;
}

long PdRetrieve::SRV_WIZ_GetOffset(const Pd_ID& id, unsigned short& offset, Pd_IDType)
{
    offset = id.offset;
    return 0;
}

long PdRetrieve::SRV_WIZ_GetId(const Pd_IDType& kind, unsigned short offset, Pd_ID& id)
{
    id.type = kind;
    id.offset = offset;
    return 0;
}

long PdRetrieve::SRV_WIZ_GetName(const Pd_ID& id, CString& name)
{
    if (g_pProject == nullptr)
        return SC_OBJ_NO_PROJECT;
    if (id.offset >= g_pProject->GetNumWizardConfigs())
        return SC_WIZ_NO_CONFIG;
    const PdWizardConfiguration* pConfig = g_pProject->GetWizardConfigAt(id.offset);
    if (pConfig == nullptr)
        return SC_WIZ_NO_CONFIG;
    pConfig->GetConfigurationName(name);
    return 0;
}

long PdRetrieve::SRV_WIZ_GetNumWizardConfigsOfType(WIZARD_CONFIG_TYPE type, int& count)
{
    if (g_pProject == nullptr)
        return SC_OBJ_NO_PROJECT;
    count = g_pProject->GetNumWizardConfigsOfType(type);
    return 0;
}
