// The text exports and the project import: the program (or one unit) written as
// statement-list text, the data block as its pages' lines (TextExport), and a program or data-block
// export file read back into the project. The program export and both imports keep the
// project as it was when they fail: what they change is taken aside first and put back.
#include <Datawarden/documents/PdDbDataMgr.h>
#include <Stashcheck/PdParser.h>
#include <Stashcheck/PdRetrieve.h>
#include <Stashcheck/PdStore.h>
#include <Stashcheck/TextExport.h>

#include <Objkeep/PdVarObjMgr.h>
#include <Sysbase/data/PdDataBlockMap.h>
#include <Sysbase/code/PdPou.h>
#include <Sysbase/code/PdPouMap.h>
#include <Sysbase/code/PdProgramHost.h>
#include <Sysbase/project/PdProjectFileHeader.h>
#include <Sysbase/project/PdProjectList.h>
#include <Sysbase/symbols/PdGlbTable.h>
#include <Sysbase/symbols/PdGlbTableMap.h>
#include <afx/CFile.h>
#include <win/CodePage.h>
#include <win/OwnFile.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace
{

constexpr LONG SC_IMPORT_FAILED = ZelResult(0xA0000A8F);
constexpr LONG SC_EXPORT_COMPILE_ERRORS = ZelResult(0xA0000A90);
constexpr LONG SC_IMPORT_POU_PROTECTED = ZelResult(0xA0000A94);
constexpr LONG SC_IMPORT_MAIN_PROTECTED = ZelResult(0xA0000A95);
constexpr LONG SC_IMPORT_PAGE_NUMBER = ZelResult(0xA0000ADD);
constexpr LONG SC_IMPORT_PAGE_PROTECTED = ZelResult(0xA0000ADA);
constexpr LANGUAGE kStl = PD_LANG_STL;

// The unit symbol table of the project, or null.
PdGlbTable* UnitSymbolTable()
{
    PdGlbTableMap* pTables = g_pProject != nullptr ? g_pProject->GetSymTableMap() : nullptr;
    PdGlbTable* pTable = nullptr;
    if (pTables == nullptr || !pTables->GetAt(Pd_ID(PD_IDTYPE_SYM_POU, 0, PD_PROT_DEFAULT, GUID_NULL), pTable))
        return nullptr;
    return pTable;
}

// The project's program units as they are, to be put back after a failed or passing change:
// the units, their comments, the unit symbol table that names them and the subroutine names
// that calls are checked against.
class ProgramSnapshot
{
public:
    ProgramSnapshot()
    {
        if (g_pProject != nullptr && g_pProject->GetPouMap() != nullptr)
            m_pUnits = std::make_unique<PdPouMap>(*g_pProject->GetPouMap());
        if (const PdGlbTable* pTable = UnitSymbolTable())
            m_pSymbols = std::make_unique<PdGlbTable>(*pTable);
        g_PrjDataMgr.IsDirty(m_bDirty);
        // A unit's comment lives in its symbol, outside the units: kept on its own.
        WORD count = 0;
        g_PouDataMgr.GetCount(1003, count);
        for (WORD i = 0; i < count; ++i)
        {
            Pd_ID id;
            PdString comment;
            if (g_PouDataMgr.GetId(1003, i, id) == 0 && g_PouDataMgr.GetComment(id, comment) == 0)
                m_Comments.emplace_back(id, comment.m_Text);
        }
    }
    // Every unit goes back as it was; the undo lists of the units no longer match them.
    void Restore()
    {
        if (m_pUnits == nullptr || g_pProject == nullptr || g_pProject->GetPouMap() == nullptr)
            return;
        PutUnitsBack(*g_pProject->GetPouMap());
        // The comments find their unit's symbol by its name again.
        PutNamesBack();
        for (const auto& [id, comment] : m_Comments)
            g_PouDataMgr.SetComment(id, PdString(comment));
        WORD count = 0;
        g_PouDataMgr.GetCount(1003, count);
        for (WORD i = 0; i < count; ++i)
        {
            Pd_ID id;
            if (g_PouDataMgr.GetId(1003, i, id) != 0)
                continue;
            g_PouDataMgr.FlushUndo(id);
            // Putting the comments back touched the units: they keep the time of their last
            // change by the user.
            PdPou* pPou = nullptr;
            const PdPou* kept = KeptUnit(id);
            if (kept != nullptr && g_PouDataMgr.GetPou(id, pPou) == 0 && pPou != nullptr)
            {
                const SYSTEMTIME modified = kept->GetTimeModified();
                pPou->SetTimeModified(&modified);
            }
        }
        g_PrjDataMgr.SetDirty(m_bDirty);
    }

private:
    // The same units come back into the objects the project holds, so that what refers to a
    // unit by its tree handle (the project tree, open editors) still finds it; a program whose
    // units changed meanwhile is replaced whole.
    void PutUnitsBack(PdPouMap& live) const
    {
        std::vector<std::pair<PdPou*, const PdPou*>> pairs;
        bool same = live.GetCount() == m_pUnits->GetCount();
        for (PdPouMap::POSITION pos = live.GetStartPosition(); same && pos != nullptr;)
        {
            Pd_ID id;
            PdPou* pLive = nullptr;
            PdPouMap::GetNextAssoc(pos, id, pLive);
            const PdPou* kept = KeptUnit(id);
            same = pLive != nullptr && kept != nullptr;
            pairs.emplace_back(pLive, kept);
        }
        if (!same)
        {
            live = *m_pUnits;
            return;
        }
        for (const auto& [pLive, kept] : pairs)
            *pLive = *kept;
    }
    // A unit renamed or added meanwhile changed the unit symbol table and the name under
    // which a subroutine is called; both follow the kept units again.
    void PutNamesBack() const
    {
        PdGlbTable* pTable = UnitSymbolTable();
        if (m_pSymbols != nullptr && pTable != nullptr)
        {
            *pTable = *m_pSymbols;
            pTable->Reindex();
        }
        CComPtr<ISigZelServer>& server = PdSigServerOf(g_pProject);
        if (!server)
            return;
        for (PdPouMap::POSITION pos = m_pUnits->GetStartPosition(); pos != nullptr;)
        {
            Pd_ID id;
            PdPou* pKept = nullptr;
            PdPouMap::GetNextAssoc(pos, id, pKept);
            if (pKept == nullptr || id.type != PD_IDTYPE_SBR)
                continue;
            const CString text = pKept->GetName().GetString();
            const std::u16string name =
                ZelToUtf16(std::string_view(text.GetString(), static_cast<size_t>(text.GetLength())));
            server->ChangeSignatureName(id.type, id.offset, name.c_str());
        }
    }
    const PdPou* KeptUnit(const Pd_ID& id) const
    {
        PdPou* pPou = nullptr;
        return m_pUnits->GetAt(id, pPou) ? pPou : nullptr;
    }

    std::unique_ptr<PdPouMap> m_pUnits;
    std::unique_ptr<PdGlbTable> m_pSymbols;
    std::vector<std::pair<Pd_ID, CString>> m_Comments;
    int m_bDirty = 0;
};

// What the import keeps of a parsed program: the texts, names, comments and locals. The
// parser's own result is released before the lines are entered, since entering a line
// parses it again.
PdBlks TakeUnits(const PdBlks& blocks)
{
    PdBlks units;
    for (const auto& [key, block] : blocks)
    {
        PdBlk& unit = units[key];
        unit.name = block.name;
        unit.comment = block.comment;
        unit.locals = block.locals;
        unit.section = block.section;
        for (const PdBlkNetwork& network : block.networks)
        {
            PdBlkNetwork copy;
            copy.title = network.title;
            copy.comment = network.comment;
            copy.texts = network.texts;
            unit.networks.push_back(std::move(copy));
        }
    }
    return units;
}

// The same for a parsed data block: the pages' names, comments and line texts.
PdDBBlks TakePages(const PdDBBlks& pages)
{
    PdDBBlks copy;
    for (const auto& [key, page] : pages)
    {
        PdDBBlk& kept = copy[key];
        kept.name = page.name;
        kept.comment = page.comment;
        kept.texts = page.texts;
    }
    return copy;
}

Pd_ID UnitId(const StlBlockKey& key)
{
    return Pd_ID(key.first, key.second, 1, GUID_NULL);
}

Pd_ID PageId(const DBBlockId& key)
{
    return Pd_ID(PD_IDTYPE_DB, key.second, 1, GUID_NULL);
}

bool IsBlockEnd(const std::string& line)
{
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos)
        return false;
    const std::string word = line.substr(start);
    return word == "END_ORGANIZATION_BLOCK" || word == "END_SUBROUTINE_BLOCK" || word == "END_INTERRUPT_BLOCK";
}

bool IsUnprotected(Pd_PROTECTION value)
{
    return (value & 0xF) != 0;
}

// Lines of text as the editor takes them: blanks at the line ends and blank lines at the
// end dropped, each line ending with CR LF but the last.
std::string JoinLines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
    {
        std::string clean = line;
        while (!clean.empty() && std::isspace(static_cast<unsigned char>(clean.back())))
            clean.pop_back();
        // The parser keeps the block's closing keyword as the last network's text.
        if (IsBlockEnd(clean))
            continue;
        text += clean + "\r\n";
    }
    while (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0)
        text.resize(text.size() - 2);
    return text;
}

// The project's data block as it is, to be put back after a failed import.
class DataBlockSnapshot
{
public:
    DataBlockSnapshot()
    {
        if (g_pProject != nullptr && g_pProject->GetDBMap() != nullptr)
            m_pPages = std::make_unique<PdDataBlockMap>(*g_pProject->GetDBMap());
        g_PrjDataMgr.IsDirty(m_bDirty);
    }
    void Restore()
    {
        if (m_pPages == nullptr || g_pProject == nullptr || g_pProject->GetDBMap() == nullptr)
            return;
        *g_pProject->GetDBMap() = *m_pPages;
        g_PrjDataMgr.SetDirty(m_bDirty);
    }

private:
    std::unique_ptr<PdDataBlockMap> m_pPages;
    int m_bDirty = 0;
};

// A whole file into memory; false when it cannot be read.
bool ReadAll(CFile& file, std::string& contents)
{
    contents.clear();
    try
    {
        file.SeekToBegin();
        char buffer[4096];
        for (UINT n = file.Read(buffer, sizeof(buffer)); n > 0; n = file.Read(buffer, sizeof(buffer)))
            contents.append(buffer, n);
    }
    catch (CException* pError)
    {
        pError->Delete();
        return false;
    }
    return true;
}

// Appends text to the error file; a failing write is not an import failure of its own.
void WriteLog(CFile& file, const std::string& log)
{
    if (log.empty())
        return;
    try
    {
        file.Write(log.data(), static_cast<UINT>(log.size()));
    }
    catch (CException* pError)
    {
        pError->Delete();
    }
}

bool IsDataBlockFile(const std::string& contents)
{
    std::string head = contents.substr(0, 20);
    std::transform(head.begin(), head.end(), head.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return head.find("DATA_BLOCK_TAB") != std::string::npos;
}

} // namespace

long PdStore::PrjImport(const CString& path, WORD& errors)
{
    errors = 0;
    bool dataBlock = false;
    {
        CFile probe;
        if (probe.Open(path, CFile::modeRead | CFile::typeBinary))
        {
            char head[20] = {};
            UINT n = 0;
            try
            {
                n = probe.Read(head, sizeof(head));
            }
            catch (CException* pError)
            {
                pError->Delete();
            }
            dataBlock = IsDataBlockFile(std::string(head, n));
        }
    }
    CFile importFile;
    CFileException readError;
    if (!importFile.Open(path, CFile::modeRead | CFile::typeBinary, &readError))
        return PdReadFailureStatus(static_cast<int>(readError.m_lOsError), SC_IMPORT_FAILED);
    const CString errorPath = path + ".ERR";
    CFile errorFile;
    CFileException openError;
    // The error list beside the imported file: never through a link, only a file of the user's.
    if (!errorFile.Open(errorPath, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary, &openError))
        return PdWriteFailureStatus(static_cast<int>(openError.m_lOsError), SC_IMPORT_FAILED);
    const LONG status =
        dataBlock ? PrjImportDB(importFile, errorFile, errors) : PrjImport(importFile, errorFile, errors);
    errorFile.Abort();
    if (status >= 0 && errors == 0)
        std::remove(errorPath.Str().c_str());
    importFile.Abort();
    return status;
}

long PdStore::PrjImport(CFile& importFile, CFile& errorFile, WORD& errors)
{
    LANGUAGE language = PD_LANG_NONE;
    LONG status = g_PrjDataMgr.GetLang(language);
    if (status != 0)
        return status;
    std::string contents;
    if (!ReadAll(importFile, contents))
        return SC_IMPORT_FAILED;
    std::string log;
    g_Parser.SetImportFile(&contents);
    g_Parser.SetErrorLogFile(&log);
    int parseErrors = 0;
    const LONG parsed = g_Parser.ParseProgramText(parseErrors);
    g_Parser.SetErrorLogFile(nullptr);
    WriteLog(errorFile, log);
    if (parsed != 0 || g_Parser.GetBlockCount() == 0)
    {
        g_Parser.PrepareImport();
        return SC_IMPORT_FAILED;
    }
    errors = static_cast<WORD>(parseErrors);
    const PdBlks blocks = TakeUnits(*g_Parser.GetProgramBlocks());
    g_Parser.PrepareImport();

    status = PrjImportRangeCheck(blocks);
    if (status != 0)
        return status;
    // A failed import puts the program back as it was, never an empty one.
    ProgramSnapshot before;
    status = SrvCatch(
        [&]()
        {
            auto step = [](LONG code)
            {
                if (code < 0)
                    THROW_STATUS(code);
            };
            if (blocks.count({1000, 0}) != 0)
            {
                // A file with the main program replaces the whole program; its units come in
                // empty and receive the file's networks.
                step(g_PouDataMgr.Initialize(kStl));
            }
            step(PrjImportPouHeaders(blocks));
            step(PrjImportPouBlocks(blocks));
            WORD compileErrors = 0;
            WORD warnings = 0;
            step(g_PouDataMgr.CompilePous(compileErrors, warnings, FALSE));
            errors = static_cast<WORD>(errors + compileErrors);
            step(SRV_PRJ_SetLang(language));
            step(g_PouDataMgr.ReverseCompilePous(PD_LANG_NONE));
        });
    if (status < 0)
    {
        before.Restore();
        SRV_PRJ_SetLang(language);
        return status;
    }
    if (errors == 0)
        SRV_PRJ_StampCompile(static_cast<eBLOCKZel_BLOCKTYPES>(1), TRUE);
    return status;
}

long PdStore::PrjImportRangeCheck(const PdBlks& blocks)
{
    PdPouObjMgr units(FALSE);
    for (const auto& [key, block] : blocks)
    {
        const Pd_ID id = UnitId(key);
        // The object manager knows an id by its unit: a unit the project does not have yet
        // is one the import adds.
        const LONG status = units.ValidateId(id);
        if (status == SC_OBJ_NO_POU)
            continue;
        if (status != 0)
            return status;
        Pd_PROTECTION protection = 0;
        if (g_PouDataMgr.GetProtection(id, protection) == 0 && !IsUnprotected(protection))
            return id.type == 1000 ? SC_IMPORT_MAIN_PROTECTED : SC_IMPORT_POU_PROTECTED;
    }
    return 0;
}

long PdStore::PrjImportPouHeaders(const PdBlks& blocks)
{
    for (const auto& [key, block] : blocks)
    {
        const Pd_ID id = UnitId(key);
        LONG status = g_PouDataMgr.PrepPouForImport(id);
        // A unit the project has already was emptied for the import and keeps its place.
        const bool exists = status == 0;
        if (status != 0 && status != ZelResult(0xA00007D2))
            return status;
        if (!exists && id.type != 1000)
        {
            status = g_PouDataMgr.InsertAt(id);
            if (status != 0)
                return status;
        }
        status = PrjImportPouHeader(id, block);
        if (status == 0)
            status = g_PouDataMgr.ReverseCompilePou(id, kStl);
        if (status != 0)
            return status;
    }
    return 0;
}

long PdStore::PrjImportPouHeader(const Pd_ID& id, const PdBlk& block)
{
    LONG status = 0;
    if (!block.name.empty())
    {
        PdString current;
        g_PouDataMgr.GetName(id, current);
        if (current.m_Text != CString(block.name.c_str()))
        {
            status = g_PouDataMgr.SetName(id, PdString(block.name.c_str()));
            if (status != 0)
                return status;
        }
    }
    status = g_PouDataMgr.SetComment(id, PdString(block.comment.c_str()));
    if (status != 0)
        return status;
    return PrjImportPouLocals(id, block);
}

long PdStore::PrjImportPouLocals(const Pd_ID& id, const PdBlk& block)
{
    PdVarObjMgr locals(FALSE);
    WORD rows = 0;
    LONG status = locals.GetNumRows(id, rows);
    // The unit's own rows give way to the file's.
    for (WORD r = rows; r > 0 && status >= 0 && !block.locals.empty(); --r)
        status = locals.DeleteRow(id, static_cast<WORD>(r - 1));
    for (size_t i = 0; i < block.locals.size() && status >= 0; ++i)
    {
        const PdBlkLocal& parsed = block.locals[i];
        const WORD row = static_cast<WORD>(i);
        status = locals.InsertRow(id, row, static_cast<VAR_TYPE>(parsed.section));
        PdLocal local;
        if (status >= 0)
            status = locals.GetRow(id, row, local);
        if (status < 0)
            break;
        // A defined row, as the table editor leaves one: its type with the display format
        // and memory area that go with it.
        const DWORD type = static_cast<DWORD>(parsed.dataType);
        local.SetEditable(1);
        local.SetDataType(type);
        local.SetStatFormat(PdVarDataMgr::GetStatusFormat(type, STATUS_FORMAT_NONE));
        local.SetMemArea(PdVarDataMgr::GetMemArea(local.GetVarType(), type));
        local.SetName(PdString(parsed.name.c_str()));
        // The export writes a blank between "//" and the comment.
        const std::size_t text = parsed.comment.find_first_not_of(' ');
        local.SetComment(PdString(text == std::string::npos ? "" : parsed.comment.substr(text).c_str()));
        local.SetIllegalDataType(0);
        local.SetIllegalSyntaxName(0);
        status = locals.SetRow(id, row, local, 1);
    }
    if (status < 0)
        return status;
    return g_VarDataMgr.CompleteVarTable(id);
}

long PdStore::PrjImportPouBlocks(const PdBlks& blocks)
{
    for (const auto& [key, block] : blocks)
    {
        const LONG status = PrjImportPouBlock(UnitId(key), block);
        if (status != 0)
            return status;
    }
    return 0;
}

long PdStore::PrjImportPouBlock(const Pd_ID& id, const PdBlk& block)
{
    // A unit without networks in the file still gets one empty network.
    const std::size_t networks = std::max<std::size_t>(block.networks.size(), 1);
    for (std::size_t n = 0; n < networks; ++n)
    {
        const WORD net = static_cast<WORD>(n);
        LONG status = g_PouDataMgr.Insert(id, net, 1, kStl, false);
        if (status != 0)
            return status;
        if (n >= block.networks.size())
            continue;
        const PdBlkNetwork& network = block.networks[n];
        status = g_PouDataMgr.SetTitle(id, net, PdString(network.title.c_str()));
        if (status == 0)
            status = g_PouDataMgr.SetComment(id, net, PdString(network.comment.c_str()));
        if (status != 0)
            return status;
        const std::string text = JoinLines(network.texts);
        if (text.empty())
            continue;
        int outLine = 0;
        int outCol = 0;
        status = TxtSetBlock(id, net, 0, 0, outLine, outCol, CString(text.c_str()), 0);
        if (status < 0)
            return status;
        int count = 0;
        TxtGetLineCnt(id, net, count);
        for (int j = 0; j < count; ++j)
            TxtFmtLine(id, net, j);
    }
    // The networks that the unit had beyond the imported ones go.
    WORD total = 0;
    LONG status = g_PouDataMgr.GetNetCnt(id, total);
    if (status != 0)
        return status;
    if (total > networks)
        status = g_PouDataMgr.Delete(id, static_cast<WORD>(networks), static_cast<WORD>(total - networks), false);
    return status;
}

long PdStore::PrjImportDB(CFile& importFile, CFile& errorFile, WORD& errors)
{
    std::string contents;
    if (!ReadAll(importFile, contents))
        return SC_IMPORT_FAILED;
    std::string log;
    g_Parser.SetDataBlockImportFile(&contents);
    g_Parser.SetDataBlockErrorLogFile(&log);
    int parseErrors = 0;
    const LONG parsed = g_Parser.ParseDataBlockText(parseErrors);
    g_Parser.SetDataBlockErrorLogFile(nullptr);
    WriteLog(errorFile, log);
    if (parsed != 0 || g_Parser.GetDataBlockCount() == 0)
    {
        g_Parser.PrepareImport();
        return SC_IMPORT_FAILED;
    }
    errors = static_cast<WORD>(parseErrors);
    const PdDBBlks pages = TakePages(*g_Parser.GetDataBlockBlocks());
    g_Parser.PrepareImport();

    LONG status = PrjImportDBRangeCheck(pages);
    if (status != 0)
        return status;
    // A failed import puts the data block back as it was.
    DataBlockSnapshot before;
    status = SrvCatch(
        [&]()
        {
            auto step = [](LONG code)
            {
                if (code < 0)
                    THROW_STATUS(code);
            };
            WORD count = 0;
            step(g_DBDataMgr.GetCount(PD_IDTYPE_DB_ALL, count));
            for (WORD i = count; i > 0; --i)
            {
                Pd_ID id;
                step(g_DBDataMgr.GetId(PD_IDTYPE_DB_ALL, static_cast<WORD>(i - 1), id));
                step(g_DBDataMgr.Delete(id));
            }
            step(PrjImportDBContent(pages));
            WORD size = 0;
            WORD compileErrors = 0;
            step(g_DBDataMgr.Compile(Pd_ID(PD_IDTYPE_DB, 0, 1, GUID_NULL), size, compileErrors, errorFile));
            errors = static_cast<WORD>(errors + compileErrors);
        });
    if (status < 0)
    {
        before.Restore();
        return status;
    }
    OPRND_ADDRESS_MODE mode = 1;
    if (g_PrjDataMgr.GetAddressMode(mode) == 0 && mode == 0)
        status = SRV_PRJ_SwitchToSymbols(TRUE);
    // Stamped last: showing the operands as symbols touches the pages' time of change but not
    // what they compile to, and a stamp before it would date the compile before that change.
    if (errors == 0)
        SRV_PRJ_StampCompile(static_cast<eBLOCKZel_BLOCKTYPES>(2), TRUE);
    return status;
}

long PdStore::PrjImportDBRangeCheck(const PdDBBlks& pages)
{
    for (const auto& [key, page] : pages)
    {
        if (key.second > 128)
            return SC_IMPORT_PAGE_NUMBER;
        Pd_PROTECTION protection = 0;
        if (g_DBDataMgr.GetProtection(PageId(key), protection) == 0 && !IsUnprotected(protection))
            return SC_IMPORT_PAGE_PROTECTED;
    }
    return 0;
}

long PdStore::PrjImportDBContent(const PdDBBlks& pages)
{
    for (const auto& [key, page] : pages)
    {
        const Pd_ID id = PageId(key);
        LONG status = g_DBDataMgr.PrepDBForImport(id);
        if (status == SC_OBJ_NO_DATA_BLOCK)
            status = g_DBDataMgr.InsertAt(id);
        if (status < 0)
            return status;
        if (!page.name.empty())
        {
            status = g_DBDataMgr.SetName(id, CString(page.name.c_str()));
            if (status < 0)
                return status;
        }
        // The comment comes with the line end of its last line.
        std::string comment = page.comment;
        if (comment.size() > 1 && comment.compare(comment.size() - 2, 2, "\r\n") == 0)
            comment.resize(comment.size() - 2);
        status = g_DBDataMgr.SetComment(id, CString(comment.c_str()));
        if (status < 0)
            return status;
        const std::string text = JoinLines(page.texts);
        if (text.empty())
            continue;
        int outLine = 0;
        int outCol = 0;
        status = DBSetBlock(id, 0, 0, outLine, outCol, CString(text.c_str()), 0);
        if (status < 0)
            return status;
        int count = 0;
        status = g_DBDataMgr.GetLineCnt(id, count);
        for (int j = 0; j < count && status >= 0; ++j)
        {
            DBFmtLine(id, j);
            // Building the line validates it: its address, and those of the extended lines
            // below it, follow from the lines above.
            PdClrString line;
            status = DBGetLine(id, j, line);
        }
        if (status < 0)
            return status;
    }
    return 0;
}

long PdRetrieve::SRV_PRJ_ExportDB(const Pd_ID& id, const CString& path)
{
    WORD size = 0;
    WORD errors = 0;
    LONG status = g_DBDataMgr.Compile(id, size, errors);
    if (status < 0)
        return status;
    if (errors != 0)
        return SC_EXPORT_COMPILE_ERRORS;
    OPRND_ADDRESS_MODE mode = 0;
    status = g_PrjDataMgr.GetAddressMode(mode);
    if (status >= 0)
    {
        // The text shows addresses and values, not the symbols that stand for them.
        status = g_PrjDataMgr.SwitchToValues(TRUE);
        if (status >= 0)
        {
            std::string text;
            status = ExportDataBlocks(text, true);
            // The file is opened only for a complete text: a failed export leaves no file.
            if (status >= 0)
            {
                // A text that did not reach the disk whole is a failed export; a link or a
                // file that is not the user's at the name is left as it is.
                if (const int error = ZelWriteOwnFile(path.Str().c_str(), text.data(), text.size()); error != 0)
                    status = PdWriteFailureStatus(error, SC_PRJ_FILE_ERROR);
            }
        }
        if (mode == 0)
            g_PrjDataMgr.SwitchToSymbols(TRUE);
    }
    g_PrjDataMgr.StampCompile(2, TRUE);
    return status;
}

long PdRetrieve::SRV_PRJ_Export(const Pd_ID& id, const CString& path)
{
    OPRND_ADDRESS_MODE mode = 0;
    LONG status = g_PrjDataMgr.GetAddressMode(mode);
    LANGUAGE language = PD_LANG_NONE;
    if (status == 0)
        status = g_PrjDataMgr.GetLang(language);
    if (status != 0)
        return status;
    WORD errors = 0;
    WORD warnings = 0;
    status = g_PouDataMgr.CompilePous(errors, warnings, FALSE);
    if (status != 0)
        return status;
    if (errors != 0)
        return SC_EXPORT_COMPILE_ERRORS;
    g_PrjDataMgr.StampCompile(1, TRUE);
    // The text comes from a statement-list copy of the program: the units are converted,
    // written, and put back as they were.
    ProgramSnapshot before;
    std::string text;
    status = g_PrjDataMgr.Objects().SetLang(kStl);
    if (status == 0)
        status = g_PouDataMgr.ReverseCompilePous(PD_LANG_NONE);
    if (status == 0)
        status = id.type == 1000 ? ExportAllProgramUnits(text) : ExportProgramUnit(text, id);
    g_PrjDataMgr.Objects().SetLang(language);
    before.Restore();
    if (status < 0)
        return status;
    // The file is opened only for a complete text: a failed export leaves no file behind and
    // an existing one as it was.
    // A text that did not reach the disk whole is a failed export; a link or a file that is not
    // the user's at the name is left as it is.
    if (const int error = ZelWriteOwnFile(path.Str().c_str(), text.data(), text.size()); error != 0)
        return PdWriteFailureStatus(error, SC_PRJ_FILE_ERROR);
    return status;
}
