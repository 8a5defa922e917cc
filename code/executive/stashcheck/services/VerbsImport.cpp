// The program's text export and the project import: the program (or one unit) written as
// statement-list text, and a program or data-block export file read back into the project.
// Both keep the project's program as it was when they fail: the program is taken aside
// first and put back.
#include <Datawarden/PdDbDataMgr.h>
#include <Stashcheck/PdParser.h>
#include <Stashcheck/PdRetrieve.h>
#include <Stashcheck/PdStore.h>
#include <Stashcheck/TextExport.h>

#include <Sysbase/PdPou.h>
#include <Sysbase/PdPouMap.h>
#include <Sysbase/PdProjectFileHeader.h>
#include <Sysbase/PdProjectList.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace
{

constexpr LONG SC_IMPORT_FAILED = ZelResult(0xA0000A8F);
constexpr LONG SC_EXPORT_COMPILE_ERRORS = ZelResult(0xA0000A90);
constexpr LONG SC_IMPORT_POU_PROTECTED = ZelResult(0xA0000A94);
constexpr LONG SC_IMPORT_MAIN_PROTECTED = ZelResult(0xA0000A95);
constexpr LANGUAGE kStl = 6;
constexpr Pd_IDType kTypes[] = {1000, 1001, 1002};

// The project's program units as they are, to be put back after a failed or passing change.
class ProgramSnapshot
{
public:
    ProgramSnapshot()
    {
        if (g_pProject != nullptr && g_pProject->GetPouMap() != nullptr)
            m_pUnits = std::make_unique<PdPouMap>(*g_pProject->GetPouMap());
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
        *g_pProject->GetPouMap() = *m_pUnits;
        for (const auto& [id, comment] : m_Comments)
            g_PouDataMgr.SetComment(id, PdString(comment));
        WORD count = 0;
        g_PouDataMgr.GetCount(1003, count);
        for (WORD i = 0; i < count; ++i)
        {
            Pd_ID id;
            if (g_PouDataMgr.GetId(1003, i, id) == 0)
                g_PouDataMgr.FlushUndo(id);
        }
        g_PrjDataMgr.SetDirty(m_bDirty);
    }

private:
    std::unique_ptr<PdPouMap> m_pUnits;
    std::vector<std::pair<Pd_ID, CString>> m_Comments;
    int m_bDirty = 0;
};

// What the import takes of a parsed unit: the parser's result is released before the
// lines are entered, since entering them parses again.
struct ImportNetwork
{
    std::string title;
    std::string comment;
    std::vector<std::string> texts;
};

struct ImportUnit
{
    std::string name;
    std::string comment;
    std::vector<ImportNetwork> networks;
};

using ImportUnits = std::map<StlBlockKey, ImportUnit>;

ImportUnits TakeUnits(const PdBlks& blocks)
{
    ImportUnits units;
    for (const auto& [key, block] : blocks)
    {
        ImportUnit& unit = units[key];
        unit.name = block.name;
        unit.comment = block.comment;
        for (const PdBlkNetwork& network : block.networks)
            unit.networks.push_back({network.title, network.comment, network.texts});
    }
    return units;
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

// Every unit of the file may replace its counterpart: none of them is protected.
LONG RangeCheck(const ImportUnits& blocks)
{
    PdPouObjMgr units(FALSE);
    for (const auto& [key, block] : blocks)
    {
        const Pd_ID id(key.first, key.second, 1, GUID_NULL);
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

LONG ImportHeader(const Pd_ID& id, const ImportUnit& block, bool exists)
{
    LONG status = 0;
    // A unit the project has already was emptied for the import and keeps its place.
    if (id.type != 1000 && !exists)
    {
        status = g_PouDataMgr.InsertAt(id);
        if (status != 0)
            return status;
    }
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
    return g_VarDataMgr.CompleteVarTable(id);
}

LONG ImportHeaders(const ImportUnits& blocks)
{
    for (const auto& [key, block] : blocks)
    {
        const Pd_ID id(key.first, key.second, 1, GUID_NULL);
        LONG status = g_PouDataMgr.PrepPouForImport(id);
        const bool exists = status == 0;
        if (status != 0 && status != ZelResult(0xA00007D2))
            return status;
        status = ImportHeader(id, block, exists);
        if (status == 0)
            status = g_PouDataMgr.ReverseCompilePou(id, kStl);
        if (status != 0)
            return status;
    }
    return 0;
}

LONG ImportNetworks(const ImportUnits& blocks)
{
    for (const auto& [key, block] : blocks)
    {
        const Pd_ID id(key.first, key.second, 1, GUID_NULL);
        const std::size_t networks = std::max<std::size_t>(block.networks.size(), 1);
        for (std::size_t n = 0; n < networks; ++n)
        {
            const WORD net = static_cast<WORD>(n);
            LONG status = g_PouDataMgr.Insert(id, net, 1, kStl, false);
            if (status != 0)
                return status;
            if (n >= block.networks.size())
                continue;
            const ImportNetwork& network = block.networks[n];
            status = g_PouDataMgr.SetTitle(id, net, PdString(network.title.c_str()));
            if (status == 0)
                status = g_PouDataMgr.SetComment(id, net, PdString(network.comment.c_str()));
            if (status != 0)
                return status;
            std::string text;
            for (const std::string& line : network.texts)
            {
                std::string clean = line;
                while (!clean.empty() && std::isspace(static_cast<unsigned char>(clean.back())))
                    clean.pop_back();
                // The parser keeps the block's closing keyword as the last network's text.
                if (IsBlockEnd(clean))
                    continue;
                text += clean + "\r\n";
            }
            // Blank lines at the end of a network are the gap before the next one.
            while (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0)
                text.resize(text.size() - 2);
            if (text.empty())
                continue;
            int outLine = 0;
            int outCol = 0;
            status = g_Store.TxtSetBlock(id, net, 0, 0, outLine, outCol, CString(text.c_str()), 0);
            if (status < 0)
                return status;
            int count = 0;
            g_Store.TxtGetLineCnt(id, net, count);
            for (int j = 0; j < count; ++j)
                g_Store.TxtFmtLine(id, net, j);
        }
        // The networks that the unit had beyond the imported ones go.
        WORD total = 0;
        LONG status = g_PouDataMgr.GetNetCnt(id, total);
        if (status != 0)
            return status;
        if (total > networks)
        {
            status = g_PouDataMgr.Delete(id, static_cast<WORD>(networks), static_cast<WORD>(total - networks), false);
            if (status != 0)
                return status;
        }
    }
    return 0;
}

// The program import of a parsed file.
LONG ImportProgram(const std::string& contents, std::string& log, WORD& errors)
{
    LANGUAGE language = 0;
    LONG status = g_PrjDataMgr.GetLang(language);
    if (status != 0)
        return status;
    g_Parser.SetImportFile(&contents);
    g_Parser.SetErrorLogFile(&log);
    int parseErrors = 0;
    if (g_Parser.ParseProgramText(parseErrors) != 0 || g_Parser.GetBlockCount() == 0)
    {
        g_Parser.PrepareImport();
        return SC_IMPORT_FAILED;
    }
    errors = static_cast<WORD>(parseErrors);
    const ImportUnits blocks = TakeUnits(*g_Parser.GetProgramBlocks());
    g_Parser.PrepareImport();

    status = RangeCheck(blocks);
    if (status != 0)
        return status;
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
            step(ImportHeaders(blocks));
            step(ImportNetworks(blocks));
            WORD compileErrors = 0;
            WORD warnings = 0;
            step(g_PouDataMgr.CompilePous(compileErrors, warnings, FALSE));
            errors = static_cast<WORD>(errors + compileErrors);
            step(g_Store.SRV_PRJ_SetLang(language));
            step(g_PouDataMgr.ReverseCompilePous(0));
        });
    if (status < 0)
    {
        // The project keeps the program it had, never an empty one.
        before.Restore();
        g_Store.SRV_PRJ_SetLang(language);
        return status;
    }
    if (errors == 0)
        g_Store.SRV_PRJ_StampCompile(static_cast<eBLOCKZel_BLOCKTYPES>(1), TRUE);
    return status;
}

bool ReadFile(const CString& path, std::string& contents)
{
    std::ifstream in(path.Str(), std::ios::binary);
    if (!in)
        return false;
    contents.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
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
    std::string contents;
    if (!ReadFile(path, contents))
        return SC_IMPORT_FAILED;
    const CString errorPath = path + ".ERR";
    std::ofstream errorFile(errorPath.Str(), std::ios::binary | std::ios::trunc);
    if (!errorFile)
        return SC_IMPORT_FAILED;
    std::string log;
    LONG status = 0;
    if (IsDataBlockFile(contents))
    {
        // The data-block text model and its line members are not in this build.
        status = SC_SRV_NOT_AVAILABLE;
    }
    else
        status = ImportProgram(contents, log, errors);
    errorFile << log;
    errorFile.close();
    if (status >= 0 && errors == 0)
        std::remove(errorPath.Str().c_str());
    return status;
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
    std::ofstream out(path.Str(), std::ios::binary | std::ios::trunc);
    if (!out)
        return SC_PRJ_FILE_ERROR;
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
            if (status >= 0)
            {
                // A text that did not reach the disk whole is a failed export.
                out.write(text.data(), static_cast<std::streamsize>(text.size()));
                if (!out.flush())
                    status = SC_PRJ_FILE_ERROR;
            }
        }
        out.close();
        if (mode == 0)
            g_PrjDataMgr.SwitchToSymbols(TRUE);
    }
    g_PrjDataMgr.StampCompile(2, TRUE);
    return status;
}

long PdRetrieve::SRV_PRJ_Export(const Pd_ID& id, const CString& path)
{
    std::ofstream out(path.Str(), std::ios::binary | std::ios::trunc);
    if (!out)
        return SC_PRJ_FILE_ERROR;
    OPRND_ADDRESS_MODE mode = 0;
    LONG status = g_PrjDataMgr.GetAddressMode(mode);
    LANGUAGE language = 0;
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
    status = g_PrjDataMgr.SetLang(kStl);
    if (status == 0)
        status = g_PouDataMgr.ReverseCompilePous(0);
    if (status == 0)
        status = id.type == 1000 ? ExportAllProgramUnits(text) : ExportProgramUnit(text, id);
    g_PrjDataMgr.SetLang(language);
    before.Restore();
    if (status >= 0)
    {
        // A text that did not reach the disk whole is a failed export.
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        if (!out.flush())
            status = SC_PRJ_FILE_ERROR;
    }
    return status;
}
