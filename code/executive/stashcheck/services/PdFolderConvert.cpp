// The converter of the earlier products' projects: the decoded records of a set go into a
// new project through the service verbs. The project is created and its settings applied by
// LegacyImport; the steps here add the program units, symbol tables, data block and chart.
// Any failing step removes the whole new project again (LegacyImport's rollback).
#include <Stashcheck/PdFolderConvert.h>

#include <Stashcheck/PdRetrieve.h>
#include <Stashcheck/DBLineParser.h>
#include <Stashcheck/PdStore.h>

#include "SrvSettings.h"

#include <Datawarden/documents/PdDataMgrGlobal.h>
#include <Datawarden/documents/PdDbDataMgr.h>
#include <Datawarden/documents/PdSymDataMgr.h>
#include <Ifaceset/codec/CEdgeTable.h>
#include <Ifaceset/object/EXString.h>
#include <LegacyImport/LegacyApply.h>
#include <LegacyImport/LegacyFiles.h>
#include <Objkeep/PdPouObjMgr.h>
#include <Objkeep/PdPrjObjMgr.h>
#include <Sysbase/project/PdComServers.h>
#include <Sysbase/data/PdDBLine.h>
#include <Sysbase/code/PdInstructionList.h>
#include <Sysbase/project/PdProject.h>
#include <Sysbase/project/PdProjectDataZel.h>
#include <Sysbase/project/PdProjectList.h>

#include <string>

PdFolderConvert g_FolderConvert;

namespace
{

constexpr Pd_IDType kMainProgram = 1000;
constexpr Pd_IDType kInterrupt = 1002;
constexpr Pd_IDType kAnyProgramUnit = 1003;
constexpr Pd_IDType kSymbolTable = 3000;
constexpr Pd_IDType kPouSymbolTable = 3001;
constexpr Pd_IDType kStatusChart = 4000;
constexpr Pd_IDType kDataBlock = 5000;

// Instruction identifiers of the code model that the program split looks at.
constexpr WORD kOpenInterrupt = 0x2EE;
constexpr WORD kOpenSubroutine = 0x322;
constexpr WORD kEmptiedIds[] = {0x21A, 0x2EF, 0x324, 0x326};

constexpr int kTextInterruptName = 10933;
constexpr int kTextSubroutineName = 10934;
constexpr int kTextPouSymbols = 12351;

void Check(LONG status)
{
    if (status < 0)
        THROW_STATUS(status);
}

// The id of the program unit of that kind and number.
Pd_ID UnitId(Pd_IDType type, WORD number)
{
    return Pd_ID(type, number, 0, GUID{});
}

// The routine's name: the text with its number in the place of "%d" (the text is not used
// as a format).
CString RoutineName(int textId, WORD number)
{
    std::string text = EXString(textId).Str();
    const std::string digits = std::to_string(number);
    const std::size_t at = text.find("%d");
    if (at == std::string::npos)
        text += digits;
    else
        text.replace(at, 2, digits);
    return CString(text);
}

// Decodes one network's code with the code model's decoder; throws the decoder's status.
void DecodeNetwork(const std::vector<BYTE>& code, const Pd_ID& pou, PdInstructionList& list)
{
    CByteArray bytes;
    for (const BYTE b : code)
        bytes.Add(b);
    CEdgeTable edges;
    Check(list.DisAssemble(bytes, edges, pou));
}

// What the network's only instruction means for the split into program units.
PlinDOSNetworkRole ClassifyNetwork(const std::vector<BYTE>& code, const Pd_ID& main)
{
    PdInstructionList list;
    DecodeNetwork(code, main, list);
    PlinDOSNetworkRole role;
    if (list.GetSize() != 1)
        return role;
    const WORD id = list[0].GetID();
    if (id == kOpenInterrupt || id == kOpenSubroutine)
    {
        const CBaseOperand* pOperand = nullptr;
        if (!list[0].GetOperandAt(0, pOperand) || pOperand == nullptr)
            THROW_STATUS(SC_LEGACY_FILE_CORRUPT);
        const COperand operand = *pOperand;
        role.m_eKind = id == kOpenInterrupt ? PlinDOSNetworkRole::OpenInterrupt : PlinDOSNetworkRole::OpenSubroutine;
        role.m_wNumber = static_cast<WORD>(operand.m_Literal.m_Data.m_ulValue & 0xFFFF);
        return role;
    }
    for (const WORD emptied : kEmptiedIds)
    {
        if (id == emptied)
            role.m_eKind = PlinDOSNetworkRole::Emptied;
    }
    return role;
}

// A chart row from a decoded address and display format (negative: the row's default).
void StoreChartRow(const Pd_ID& chart, WORD row, const ADDRESS_STRUCT& address, LONG lFormat)
{
    Check(g_Store.SRV_CHT_InsertRow(chart, row, 1));
    COperand operand;
    operand.SetAddress(address);
    // The chart verbs take the address as text; the decoded record holds it as an operand,
    // so it goes to the chart's data manager as such.
    Check(g_ChtDataMgr.SetAddress(chart, row, operand, 0));
    if (lFormat >= 0)
        Check(g_ChtDataMgr.SetFormat(chart, row, static_cast<STATUS_FORMAT>(lFormat), 0));
}

// A project created here has no signature server of its own yet: it takes the model's, which
// the decoder, the program import and the compilers of its units need.
void UseModelSignatures()
{
    if (g_pProject != nullptr && g_pProject->GetSigServer() == nullptr && g_pISigServer)
        g_pProject->SetSigServer(g_pISigServer);
}

} // namespace

LONG PdFolderConvert::ValidatePre30Project(const CString& path)
{
    return ::ValidatePre30Project(path, SrvSettings::IecMode());
}

LONG PdFolderConvert::ValidatePlinDOSProject(const CString& path)
{
    return ::ValidatePlinDOSProject(path);
}

LONG PdFolderConvert::ConvertPre30Project(const CString& path, WORD& handle)
{
    handle = 0;
    Pre30Project project;
    if (const LONG status = ReadPre30Project(path, project))
        return status;
    const CString basePath = SplitLegacyPath(path).m_strBase;
    PdPrjObjMgr projects;
    return ApplyPre30Project(
        projects, path, project,
        [&]
        {
            UseModelSignatures();
            OpenPre30_OBC(project);
            OpenPre30_SYM(project);
            OpenPre30_STL(basePath);
            NamePre30Units(project);
            OpenPre30_DB1(project);
            OpenPre30_CHT(project);
            OpenPre30_CFG(project);
            ReadPLCModel(project);
            Check(g_Store.SRV_PRJ_SwitchToSymbols(TRUE));
        },
        handle);
}

LONG PdFolderConvert::ConvertPlinDOSProject(const CString& path, WORD& handle)
{
    handle = 0;
    PlinDOSProject project;
    if (const LONG status = ReadPlinDOSProject(path, project))
        return status;
    PdPrjObjMgr projects;
    return ApplyPlinDOSProject(
        projects, path, project,
        [&]
        {
            UseModelSignatures();
            OpenProgramBlock(project);
            OpenDataBlock(project);
            OpenSystemBlock(project);
            OpenSymbols(project);
            OpenStatusChart(project);
        },
        handle);
}

LONG PdFolderConvert::StoreSymbol(Pd_ID& table, WORD& row, const CString& name, const CString& comment,
                                  const CString& address, bool bAcceptUsed)
{
    LONG status = g_Store.SRV_SYM_InsertRow(table, row, 1);
    if (status == SC_SYM_TOO_MANY_ROWS)
    {
        Check(g_Store.SRV_SYM_Insert(kSymbolTable, table));
        row = 0;
        status = g_Store.SRV_SYM_InsertRow(table, row, 1);
    }
    Check(status);
    Check(g_Store.SRV_SYM_SetName(table, row, name));
    Check(g_Store.SRV_SYM_SetComment(table, row, comment));
    status = g_Store.SRV_SYM_SetValue(table, row, address);
    ++row;
    if (status < 0 && bAcceptUsed && (status == SC_SYM_NAME_USED || status == SC_SYM_VALUE_USED))
        return 0;
    return status;
}

void PdFolderConvert::OpenPre30_SYM(const Pre30Project& project)
{
    Pd_ID pouSymbols;
    Check(g_Store.SRV_SYM_Insert(kPouSymbolTable, pouSymbols));
    Check(g_Store.SRV_SYM_SetName(pouSymbols, CString(EXString(kTextPouSymbols).Str())));
    Pd_ID table;
    Check(g_Store.SRV_SYM_Insert(kSymbolTable, table));
    WORD row = 0;
    for (const Pre30Symbol& symbol : project.m_Symbols.m_Symbols)
    {
        if (symbol.m_strName.IsEmpty() || symbol.m_strAddress.IsEmpty())
            continue;
        Check(StoreSymbol(table, row, symbol.m_strName, symbol.m_strComment, symbol.m_strAddress, true));
    }
}

void PdFolderConvert::OpenPre30_STL(const CString& basePath)
{
    // The program text goes through the project's own import, which reports its errors in
    // its error file; neither result stops the conversion.
    Pd_ID main;
    g_Store.SRV_POU_Insert(kMainProgram, main);
    const CString program = FindLegacyFile(basePath, ".ob1");
    WORD errors = 0;
    g_Store.PrjImport(program, errors);
}

void PdFolderConvert::NamePre30Units(const Pre30Project& project)
{
    for (const Pre30PouName& entry : project.m_Symbols.m_PouNames)
    {
        // A unit that the program does not hold keeps no name: that is not a failure.
        g_Store.SRV_POU_SetName(UnitId(static_cast<Pd_IDType>(entry.m_lType), entry.m_wNumber), entry.m_strName);
    }
}

void PdFolderConvert::OpenPre30_DB1(const Pre30Project& project)
{
    Pd_ID block;
    Check(g_Store.SRV_DB_Insert(kDataBlock, block));
    // No verb empties a data block in one step.
    Check(g_DBDataMgr.DeleteAllLines(block));
    int line = 0;
    for (const CString& text : project.m_DataBlockLines)
    {
        Check(g_Store.DBSetLine(block, line, text));
        // The editor keeps a line that does not parse, marked; a converted line must parse.
        PdDBLine stored;
        Check(g_DBDataMgr.GetLine(block, static_cast<WORD>(line), stored));
        if (stored.GetStatus() < 0)
            THROW_STATUS(PD_E_DB_SYNTAX);
        ++line;
    }
}

void PdFolderConvert::OpenPre30_CHT(const Pre30Project& project)
{
    Pd_ID chart;
    Check(g_Store.SRV_CHT_Insert(kStatusChart, chart));
    if (!project.m_bHasChart)
        return;
    Check(g_Store.SRV_CHT_SetName(chart, CString("CHT1")));
    WORD row = 0;
    for (const Pre30ChartRow& record : project.m_ChartRows)
    {
        if (record.m_bEmpty)
            Check(g_Store.SRV_CHT_InsertRow(chart, row, 1));
        else
            StoreChartRow(chart, row, record.m_Address, record.m_lFormat);
        ++row;
    }
}

void PdFolderConvert::OpenProgramBlock(const PlinDOSProject& project)
{
    Pd_ID pouSymbols;
    Check(g_Store.SRV_SYM_Insert(kPouSymbolTable, pouSymbols));

    // The main program starts without networks: the program-unit object manager creates it
    // bare (the insert verb gives a new unit its default networks), and it stores the
    // networks' decoded instructions, for which there is no verb.
    PdPouObjMgr pous;
    Pd_ID main;
    Check(pous.Insert(kMainProgram, main));
    Check(g_VarDataMgr.Initialialize(main));
    Check(g_Store.SRV_POU_SetName(main, CString("MAIN")));

    const std::vector<PlinDOSUnit> units =
        SplitPlinDOSUnits(project.m_Program, project.m_NetworkComments,
                          [&](const std::vector<BYTE>& code) { return ClassifyNetwork(code, main); });

    for (const PlinDOSUnit& unit : units)
    {
        Pd_ID id = main;
        if (unit.m_lType != kMainProgram)
        {
            id = UnitId(static_cast<Pd_IDType>(unit.m_lType), unit.m_wNumber);
            Check(g_Store.SRV_POU_InsertAt(id));
            const int textId = unit.m_lType == kInterrupt ? kTextInterruptName : kTextSubroutineName;
            Check(g_Store.SRV_POU_SetName(id, RoutineName(textId, unit.m_wNumber)));
        }
        WORD number = 0;
        for (const PlinDOSNetwork& network : unit.m_Networks)
        {
            PdInstructionList list;
            DecodeNetwork(project.m_Program.m_Networks[network.m_nSource], main, list);
            if (network.m_bEmptied)
                list.Empty();
            Check(g_Store.SRV_POU_Insert(id, number, 1, PD_LANG_STL));
            Check(pous.SetInstructions(id, number, list));
            ++number;
        }
    }
    CString title;
    OpenComments(project, units, main, title);
    Check(g_Store.SRV_POU_SetComment(main, title));

    WORD count = 0;
    Check(g_Retrieve.SRV_POU_GetCount(kAnyProgramUnit, count));
    for (WORD i = 0; i < count; ++i)
    {
        Pd_ID id;
        Check(g_Retrieve.SRV_POU_GetId(kAnyProgramUnit, i, id));
        Check(g_Store.SRV_POU_PrepPouForEditor(id, static_cast<PROGRAMMING_EDITOR>(project.m_Program.m_lEditor)));
        Check(g_Store.SRV_POU_ReverseCompilePou(id));
    }
}

void PdFolderConvert::OpenComments(const PlinDOSProject& project, const std::vector<PlinDOSUnit>& units,
                                   const Pd_ID& main, CString& title)
{
    title += project.m_strTitle;
    // The network comments were split with their networks: each lands on the network it was
    // written for.
    for (const PlinDOSUnit& unit : units)
    {
        const Pd_ID id =
            unit.m_lType == kMainProgram ? main : UnitId(static_cast<Pd_IDType>(unit.m_lType), unit.m_wNumber);
        WORD number = 0;
        for (const PlinDOSNetwork& network : unit.m_Networks)
        {
            if (!network.m_strComment.IsEmpty())
                Check(g_Store.SRV_POU_SetComment(id, number, network.m_strComment));
            ++number;
        }
    }
}

void PdFolderConvert::OpenSystemBlock(const PlinDOSProject& project)
{
    PdPrjObjMgr projects;
    ApplyPlinDOSSettings(projects, project);
}

void PdFolderConvert::OpenPre30_OBC(const Pre30Project& project)
{
    PdPrjObjMgr projects;
    ApplyPre30Editor(projects, project);
}

void PdFolderConvert::OpenPre30_CFG(const Pre30Project& project)
{
    PdPrjObjMgr projects;
    ApplyPre30SystemBlock(projects, project);
}

void PdFolderConvert::ReadPLCModel(const Pre30Project& project)
{
    PdPrjObjMgr projects;
    ApplyPre30Model(projects, project);
}

void PdFolderConvert::OpenDataBlock(const PlinDOSProject& project)
{
    Pd_ID block;
    Check(g_Store.SRV_DB_Insert(kDataBlock, block));
    if (project.m_DataBlock.empty() || g_pProject == nullptr)
        return;
    // One data block line per byte; no verb takes a data block as bytes.
    g_pProject->DataObject().AddDBBinaryData(1, project.m_DataBlock.data(),
                                             static_cast<LONG>(project.m_DataBlock.size()));
}

void PdFolderConvert::OpenSymbols(const PlinDOSProject& project)
{
    Pd_ID table;
    Check(g_Store.SRV_SYM_Insert(kSymbolTable, table));
    WORD row = 0;
    for (const PlinDOSSymbol& symbol : project.m_Symbols)
    {
        // A value the table refuses is a damaged symbol file.
        if (StoreSymbol(table, row, symbol.m_strName, symbol.m_strComment, symbol.m_strAddress, false) < 0)
            THROW_STATUS(SC_LEGACY_FILE_CORRUPT);
    }
}

void PdFolderConvert::OpenStatusChart(const PlinDOSProject& project)
{
    Pd_ID chart;
    Check(g_Store.SRV_CHT_Insert(kStatusChart, chart));
    Check(g_Store.SRV_CHT_SetName(chart, CString("CHT1")));
    WORD row = 0;
    for (const PlinDOSChartRow& record : project.m_ChartRows)
        StoreChartRow(chart, row++, record.m_Address, record.m_lFormat);
}
