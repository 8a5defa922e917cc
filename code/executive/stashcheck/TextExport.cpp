// The statement-list text export of program units and the text export of data blocks.
#include <Stashcheck/TextExport.h>

#include <Stashcheck/PdStore.h>

#include <Datawarden/documents/PdDbDataMgr.h>
#include <Datawarden/documents/PdPouDataMgr.h>
#include <Datawarden/documents/PdSymDataMgr.h>
#include <Datawarden/documents/PdVarDataMgr.h>
#include <Ifaceset/codec/CBuildOperand.h>
#include <Sysbase/data/PdDataBlockMap.h>
#include <Sysbase/symbols/PdGlobal.h>
#include <Sysbase/symbols/PdLocal.h>
#include <Sysbase/code/PdPou.h>
#include <texts/Resbroker.h>

#include <cstdio>

namespace
{

// Resource string written in place of the networks when a unit is protected.
constexpr int kProtectedText = 10935;

// An unknown type yields question marks instead of an error, so the export carries on. The cases
// must match those of EndKeyword, because ExportProgramUnit puts the two keywords around the same
// unit.
const char* BlockKeyword(Pd_IDType type)
{
    switch (type)
    {
    case 1000:
        return "ORGANIZATION_BLOCK";
    case 1001:
        return "SUBROUTINE_BLOCK";
    case 1002:
        return "INTERRUPT_BLOCK";
    default:
        return "??????";
    }
}

const char* EndKeyword(Pd_IDType type)
{
    switch (type)
    {
    case 1000:
        return "END_ORGANIZATION_BLOCK";
    case 1001:
        return "END_SUBROUTINE_BLOCK";
    case 1002:
        return "END_INTERRUPT_BLOCK";
    default:
        return "??????";
    }
}

// A comment of several lines: the first as it stands, each further one behind "// ".
void WriteCommentLines(std::string& out, const std::string& text, bool firstPlain)
{
    // An empty text still produces a line: a bare line break when firstPlain is set, otherwise "//
    // " and a line break. A text that ends in CR LF gets a further, empty comment line.
    size_t start = 0;
    bool first = true;
    while (true)
    {
        const size_t end = text.find("\r\n", start);
        if (!(first && firstPlain))
            out += "// ";
        first = false;
        if (end == std::string::npos)
        {
            out += text.substr(start);
            break;
        }
        // The slice keeps its own CR LF, so only the last line needs the line break added after
        // the loop.
        out += text.substr(start, end + 2 - start);
        start = end + 2;
    }
    out += "\r\n";
}

// The type shown for a local: the two-type masks narrowed by the display format.
DWORD NarrowedType(const PdLocal& local)
{
    // Each two-type mask is the sum of two single types: 0x48 is 0x40 + 0x8, and display format 1
    // picks 0x8 while any other format picks 0x40. 0x40004 becomes 0x4 whatever the format, and
    // other masks pass through unchanged.
    const DWORD mask = local.GetDataType();
    const bool unsignedFormat = local.GetStatFormat() == static_cast<STATUS_FORMAT>(1);
    if (mask == 0x48)
        return unsignedFormat ? 0x8 : 0x40;
    if (mask == 0x90)
        return unsignedFormat ? 0x10 : 0x80;
    if (mask == 0x40004)
        return 0x4;
    return mask;
}

} // namespace

long ExportProgramUnitTitle(std::string& out, const Pd_ID& unit)
{
    PdString comment;
    const long status = g_PouDataMgr.GetComment(unit, comment);
    if (status < 0)
        return status;
    out += "TITLE=";
    // The first line must follow "TITLE=" directly, so "Pump\r\nstation" becomes "TITLE=Pump" and
    // then "// station".
    WriteCommentLines(out, comment.m_Text.Str(), true);
    return 0;
}

long ExportLocalVariables(std::string& out, const Pd_ID& unit)
{
    WORD rows = 0;
    long status = g_VarDataMgr.GetNumberRows(unit, rows);
    if (status < 0)
        return status;
    struct Section
    {
        LONG kind;
        const char* header;
    };
    static const Section subroutine[] = {{0, "VAR_INPUT"}, {1, "VAR_IN_OUT"}, {2, "VAR_OUTPUT"}, {3, "VAR"}};
    static const Section temporaries[] = {{3, "VAR"}};
    const Section* sections = unit.type == 1001 ? subroutine : temporaries;
    const int count = unit.type == 1001 ? 4 : 1;
    // The row index is shared by the sections, which makes this a single forward pass and requires
    // the rows to be grouped in the order of the section table. With kinds 0, 0, 3 in a
    // subroutine, VAR_INPUT takes rows 0 and 1, the next two sections stop at row 2 at once, and
    // VAR takes it.
    WORD row = 0;
    const CBuildOperand build;
    for (int s = 0; s < count; ++s)
    {
        bool wrote = false;
        for (; row < rows; ++row)
        {
            PdLocal local;
            status = g_VarDataMgr.GetRow(unit, row, local);
            if (status < 0)
                return status;
            // The row is not consumed here; the next section looks at it again.
            if (static_cast<LONG>(local.GetVarType()) != sections[s].kind)
                break;
            // Skipped before the header is written, so a section with nothing but invalid rows
            // leaves neither a header nor END_VAR.
            if (!local.IsValid())
                continue;
            if (!wrote)
                out += std::string(sections[s].header) + "\r\n";
            wrote = true;
            out += local.GetName().m_Text.Str() + ":" + build.BuildTypeString(NarrowedType(local)).Str() + ";";
            const std::string comment = local.GetComment().m_Text.Str();
            if (!comment.empty())
                out += "\t// " + comment;
            out += "\r\n";
        }
        if (wrote)
            out += "END_VAR\r\n";
    }
    return 0;
}

// Text is appended as it is read, so a failure partway leaves the part already written in the
// output.
long ExportNetwork(std::string& out, const Pd_ID& unit, WORD network)
{
    PdString title;
    long status = g_PouDataMgr.GetTitle(unit, network, title);
    if (status < 0)
        return status;
    char header[32];
    // Networks are counted from 0 but shown from 1. The sum is an int, so 65535 prints as 65536
    // without wrapping, and the longest header fits the buffer easily.
    std::snprintf(header, sizeof header, "Network %d ", network + 1);
    out += header;
    // The title goes on one line: each line break becomes a blank.
    const std::string titleText = title.m_Text.Str();
    if (!titleText.empty())
    {
        out += "// ";
        for (size_t at = 0; at < titleText.size(); ++at)
        {
            // Only a CR LF pair counts; a lone CR or LF is copied as it is. "A\r\nB" becomes "A
            // B", with the LF skipped below.
            const bool lineBreak = titleText[at] == '\r' && at + 1 < titleText.size() && titleText[at + 1] == '\n';
            out += lineBreak ? ' ' : titleText[at];
            if (lineBreak)
                ++at;
        }
    }
    out += "\r\n";
    PdString comment;
    status = g_PouDataMgr.GetComment(unit, network, comment);
    if (status < 0)
        return status;
    // The test is needed because WriteCommentLines would write an empty "// " line for an empty
    // comment.
    if (!comment.m_Text.IsEmpty())
        WriteCommentLines(out, comment.m_Text.Str(), false);
    int lines = 0;
    status = g_Store.TxtGetLineCnt(unit, network, lines);
    if (status < 0)
        return status;
    for (int line = 0; line < lines; ++line)
    {
        CString text;
        status = g_Store.TxtGetLine(unit, network, line, text, 1);
        if (status < 0)
            return status;
        std::string statement = text.Str();
        // The length test comes first because size() - 2 would wrap around for a shorter text. An
        // empty statement becomes a bare line break.
        if (statement.size() < 2 || statement.compare(statement.size() - 2, 2, "\r\n") != 0)
            statement += "\r\n";
        out += statement;
    }
    return 0;
}

long ExportProgramUnit(std::string& out, const Pd_ID& unit)
{
    PdPou* pPou = nullptr;
    long status = g_PouDataMgr.GetPou(unit, pPou);
    // A lookup that succeeds but delivers no unit is turned into an error of its own; a failed
    // lookup keeps its status.
    if (status < 0 || pPou == nullptr)
        return status < 0 ? status : ZelResult(0xA00007D2);
    PdString name;
    status = g_PouDataMgr.GetName(unit, name);
    if (status < 0)
        return status;
    PdGlobal symbol;
    // The symbol found under the unit's name supplies the address printed after the colon in the
    // opening line.
    status = g_SymDataMgr.GetSymbol(name.m_Text, symbol, unit);
    if (status < 0)
        return status;
    // Nothing is appended until the unit, its name and its symbol have been found, so a failure up
    // to here leaves the output untouched.
    out += std::string(BlockKeyword(unit.type)) + " " + name.m_Text.Str() + ":" +
           CBuildOperand().BuildAddressString(symbol.GetAddress()).Str() + "\r\n";
    ExportProgramUnitTitle(out, unit);
    ExportLocalVariables(out, unit);
    out += "BEGIN\r\n";
    WORD last = 0;
    // This is the index of the last network, not a count, hence the inclusive loop: 2 exports
    // networks 0, 1 and 2.
    status = g_PouDataMgr.GetLastNet(unit, last);
    if (status < 0)
        return status;
    if (pPou->IsUnProtected())
    {
        for (WORD network = 0; network <= last; ++network)
        {
            status = ExportNetwork(out, unit, network);
            // Leaves the loop instead of returning, so the end keyword is still written; the
            // failure is returned after it.
            if (status < 0)
                break;
        }
    }
    else
    {
        // For a protected unit no network is read; one numbered network with the placeholder text
        // stands for them.
        CString placeholder;
        Resbroker_GetString(kProtectedText, placeholder);
        out += "Network 1 // " + placeholder.Str() + "\r\n\r\n";
    }
    out += std::string(EndKeyword(unit.type)) + "\r\n";
    return status;
}

long ExportAllProgramUnits(std::string& out)
{
    WORD count = 0;
    long status = g_PouDataMgr.GetCount(1003, count);
    if (status < 0)
        return status;
    for (WORD i = 0; i < count; ++i)
    {
        Pd_ID unit;
        // The selector must be the one passed to GetCount, since the index runs over the set
        // counted there.
        status = g_PouDataMgr.GetId(1003, i, unit);
        if (status < 0)
            return status;
        // The first failing unit ends the export, and the text of the units before it stays in the
        // output.
        status = ExportProgramUnit(out, unit);
        if (status < 0)
            return status;
    }
    return 0;
}

long ExportDataBlock(std::string& file, const Pd_ID& block, bool bHeaders)
{
    PdDataBlock* pBlock = nullptr;
    long status = g_DBDataMgr.GetBlock(block, pBlock);
    if (status < 0 || pBlock == nullptr)
        return status < 0 ? status : ZelResult(0xA00007D2);
    PdString comment;
    status = g_DBDataMgr.GetComment(block, comment);
    if (status < 0)
        return status;
    // Every comment line, the last one included, behind "//".
    const std::string text = comment.m_Text.Str() + "\r\n";
    // The CR LF added above ends the last line too, so the search finds every line and stops at
    // the end of the text. "a\r\nb" gives "//a" and "//b"; an empty comment gives a single "//".
    for (size_t start = 0, end = 0; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        file += "//" + text.substr(start, end + 2 - start);
    if (bHeaders)
        file += "BEGIN\r\n";
    int lines = 0;
    status = g_Store.DBGetLineCnt(block, lines);
    if (status < 0)
        return status;
    // The flag is state of the shared store and must be cleared again, which is why a failing line
    // breaks out of the loop instead of returning.
    g_Store.SetExportFlag(true);
    for (int line = 0; line < lines; ++line)
    {
        CString lineText;
        status = g_Store.DBGetLine(block, line, lineText);
        if (status < 0)
            break;
        file += lineText.Str();
    }
    g_Store.SetExportFlag(false);
    // Positive status values are reported as plain success.
    return status < 0 ? status : 0;
}

long ExportDataBlocks(std::string& out, bool bHeaders)
{
    WORD count = 0;
    long status = g_DBDataMgr.GetCount(PD_IDTYPE_DB_ALL, count);
    if (status < 0)
        return status;
    for (WORD i = 0; i < count; ++i)
    {
        Pd_ID block;
        status = g_DBDataMgr.GetId(PD_IDTYPE_DB_ALL, i, block);
        if (status >= 0)
        {
            if (bHeaders)
            {
                PdDataBlock* pBlock = nullptr;
                CString name;
                status = g_DBDataMgr.GetBlock(block, pBlock);
                if (status >= 0)
                    status = g_DBDataMgr.GetName(block, name);
                if (status < 0)
                    return status;
                // Opens the frame that END_DATA_BLOCK_TAB closes; ExportDataBlock adds the
                // comment, BEGIN and the data lines between them. Without headers the blocks
                // simply follow one another.
                out += "DATA_BLOCK_TAB " + name.Str() + "\r\n";
            }
            status = ExportDataBlock(out, block, bHeaders);
            if (status < 0)
                return status;
        }
        if (bHeaders)
            out += "END_DATA_BLOCK_TAB\r\n";
    }
    return 0;
}
