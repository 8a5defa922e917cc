// The data-block text model and verbs: lines laid out by the value columns, continuation
// lines, auto-increment, tab-separated text, names, display protection and bit packing.
#include <Stashcheck/PdRetrieve.h>
#include <Stashcheck/PdStore.h>

#include <testing/DocumentFixture.h>

#include <Regbroker/Regbroker.h>
#include <Stashcheck/TextExport.h>
#include <Sysbase/data/PdDBLine.h>
#include <Stashcheck/PdSymbolCommands.h>
#include <Sysbase/code/PdOperandList.h>
#include <Sysbase/data/PdDataBlock.h>
#include <Sysbase/project/PdProject.h>
#include <Ifaceset/object/CCompMemFile.h>

#include <cstring>
#include <vector>

#include <algorithm>
#include <functional>
#include <string>

namespace
{

class DbText : public doctest::DocumentTest
{
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        ASSERT_EQ(g_DBDataMgr.GetId(5001, 0, m_Page), 0);
        ASSERT_EQ(g_DBDataMgr.GetLineCnt(m_Page, m_nFirst), 0);
        m_nFirst -= 1; // the page's empty line below its head
    }
    LONG Type(int line, int col, const char* text)
    {
        int outLine = 0;
        int outCol = 0;
        return g_Store.DBSetBlock(m_Page, line, col, outLine, outCol, text, 1);
    }
    CString Plain(int line)
    {
        CString text;
        EXPECT_EQ(g_Store.DBGetLine(m_Page, line, text), 0);
        return text;
    }

    Pd_ID m_Page;
    int m_nFirst = 0;
};

TEST_F(DbText, ValuesFollowTheAddressAtTheValueColumn)
{
    ASSERT_EQ(Type(m_nFirst, 0, "VB100 1,2,3"), 0);
    EXPECT_EQ(Plain(m_nFirst), CString("VB100 1,2,3\r\n"));
    ASSERT_EQ(g_Store.DBFmtLine(m_Page, m_nFirst), 0);
    EXPECT_EQ(Plain(m_nFirst), CString("VB100  1, 2, 3\r\n"));
    PdClrString line;
    ASSERT_EQ(g_Store.DBGetLine(m_Page, m_nFirst, line), 0);
    ASSERT_GE(line.GetSize(), 3);
    EXPECT_EQ(line[0].nColor, 4);
    EXPECT_EQ(line[2].nColor, 5);
    EXPECT_TRUE(line.IsLineValid());

    // With the tab-separated flag: a tab before every value, padding still applied.
    g_Store.m_bTabText = true;
    CString tabbed;
    EXPECT_EQ(g_Store.DBGetLine(m_Page, m_nFirst, tabbed), 0);
    g_Store.m_bTabText = false;
    EXPECT_EQ(tabbed, CString("VB100\t 1\t 2\t 3\r\n"));
}

TEST_F(DbText, AutoIncrementProposesTheNextAddress)
{
    ASSERT_EQ(Type(m_nFirst, 0, "VW10 1, 2"), 0);
    int bProposed = 0;
    CString next;
    ASSERT_EQ(g_Store.DBAutoIncrement(m_Page, m_nFirst, 0, bProposed, 0, 0, next), 0);
    EXPECT_EQ(bProposed, 1);
    EXPECT_EQ(next, CString("VW14"));
    // A comment line proposes nothing.
    bProposed = 1;
    EXPECT_EQ(g_Store.DBAutoIncrement(m_Page, 0, 0, bProposed, 0, 0, next), static_cast<LONG>(0xA0000AD8));
    EXPECT_EQ(bProposed, 0);
}

TEST_F(DbText, PasteOfSeveralLinesFormatsTheFurtherOnesAndOneUndoRevertsIt)
{
    int before = 0;
    ASSERT_EQ(g_DBDataMgr.GetLineCnt(m_Page, before), 0);
    ASSERT_EQ(Type(m_nFirst, 0, "VB0 1\r\nVW2 7 // seven\r\n"), 0);
    EXPECT_EQ(Plain(m_nFirst), CString("VB0 1\r\n"));
    EXPECT_EQ(Plain(m_nFirst + 1), CString("VW2    7                           // seven\r\n"));
    EDT_PATH path;
    path.id = m_Page;
    EDT_UNDO_EVENT event = 0;
    ASSERT_EQ(g_DBDataMgr.Undo(path, event), 0);
    EXPECT_EQ(event, 16);
    int after = 0;
    ASSERT_EQ(g_DBDataMgr.GetLineCnt(m_Page, after), 0);
    EXPECT_EQ(after, before);
    EXPECT_EQ(Plain(m_nFirst), CString("\r\n"));
}

// A page holds at most 65,535 lines: a text that would pass them is refused before any work,
// as the line past the last one would be, and leaves the page and its undo list as they were;
// one that fills the page to its last line is taken, and the full page is saved.
TEST_F(DbText, ATextPastThePagesLastLineIsRefusedAndChangesNothing)
{
    int count = 0;
    ASSERT_EQ(g_DBDataMgr.GetLineCnt(m_Page, count), 0);
    ASSERT_EQ(g_DBDataMgr.InsertLine(m_Page, count, 65534 - count), 0);
    g_DBDataMgr.FlushUndo(m_Page);
    // The lines an edit reaches, and the last one.
    const auto lines = [&]
    {
        std::vector<std::string> texts;
        for (int line : {0, 1, 2, 3, 65533, 65534})
        {
            CString text;
            if (g_Store.DBGetLine(m_Page, line, text) >= 0)
                texts.emplace_back(text.Str());
        }
        return texts;
    };
    std::string thousand;
    for (int i = 0; i < 1000; ++i)
        thousand += "VW" + std::to_string(2 * i) + " " + std::to_string(i) + "\r\n";
    struct Case
    {
        const char* name;
        int line;
        int col;
        std::string text;
        int lines; // after the edit; 0: refused
    };
    const Case cases[] = {
        {"a line that fills the page", 0, 0, "VB0 1\r\n", 65535},    {"one line more", 1, 0, "VB1 2\r\n", 0},
        {"one line more at the end", 65535, 0, "VB1 2", 0},          {"a thousand lines more", 2, 0, thousand, 0},
        {"typing within a line of the full page", 0, 5, "5", 65535}, {"a line split in the full page", 0, 2, "\r\n", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> before = lines();
        int outLine = 0;
        int outCol = 0;
        const LONG status = g_Store.DBSetBlock(m_Page, c.line, c.col, outLine, outCol, c.text.c_str(), 1);
        ASSERT_EQ(g_DBDataMgr.GetLineCnt(m_Page, count), 0);
        if (c.lines == 0)
        {
            EXPECT_EQ(status, SC_OBJ_ROW_FAILED);
            EXPECT_EQ(count, 65535);
            EXPECT_EQ(lines(), before);
        }
        else
        {
            EXPECT_GE(status, 0);
            EXPECT_EQ(count, c.lines);
        }
    }
    // The full page is saved as it stands and reads back whole.
    {
        PdDataBlock* page = g_pProject->GetDataBlock(m_Page);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->GetNumComments(), 65535) << "a comment slot for every line";
        CCompMemFile file;
        ASSERT_NO_THROW(page->Store(file));
        file.SeekToBegin();
        PdDataBlock back;
        ASSERT_NO_THROW(back.Retrieve(file));
        EXPECT_EQ(back.GetSize(), 65535);
        ASSERT_NE(back.GetElement(0), nullptr);
    }
    // The refusals filed no step: the undos take back the typing, then the filling line.
    EXPECT_EQ(Plain(0), CString("VB0 15\r\n"));
    EDT_PATH path;
    path.id = m_Page;
    EDT_UNDO_EVENT event = 0;
    ASSERT_EQ(g_DBDataMgr.Undo(path, event), 0);
    EXPECT_EQ(Plain(0), CString("VB0 1\r\n"));
    ASSERT_EQ(g_DBDataMgr.Undo(path, event), 0);
    ASSERT_EQ(g_DBDataMgr.GetLineCnt(m_Page, count), 0);
    EXPECT_EQ(count, 65534);
}

TEST_F(DbText, NamesMustBeSymbolNames)
{
    EXPECT_EQ(g_Store.SRV_DB_SetName(m_Page, "123"), static_cast<LONG>(0xA000072E));
    EXPECT_EQ(g_Store.SRV_DB_SetName(m_Page, "VB0"), static_cast<LONG>(0xA000072E));
    EXPECT_EQ(g_Store.SRV_DB_SetName(m_Page, "Recipes"), 0);
    CString name = "  Values  ";
    EXPECT_EQ(g_Retrieve.SRV_DB_IsNameUnique(name), 0);
    EXPECT_EQ(name, CString("Values"));
    name = "   ";
    EXPECT_EQ(g_Retrieve.SRV_DB_IsNameUnique(name), static_cast<LONG>(0xA000072F));
    name = "Recipes";
    EXPECT_EQ(g_Retrieve.SRV_DB_IsNameUnique(name), static_cast<LONG>(0xA000072D));
}

TEST_F(DbText, DisplayProtectionIsNotLoweredWithoutThePassword)
{
    ASSERT_EQ(g_Store.SRV_DB_SetDisplayProtection(m_Page, "key", DISPLAY_READ_WRITE_PROTECTED), 0);
    Pd_PROTECTION protection = 0;
    ASSERT_EQ(g_Retrieve.SRV_DB_GetProtectionCategory(m_Page, protection), 0);
    EXPECT_EQ(protection, 256);
    DISPLAY_STYLE style = DISPLAY_UNPROTECTED;
    ASSERT_EQ(g_Retrieve.SRV_DB_GetDisplayProtection(m_Page, style), 0);
    EXPECT_EQ(style, DISPLAY_READ_WRITE_PROTECTED);
    // A wrong password leaves the protection as it was.
    EXPECT_LT(g_Store.SRV_DB_SetDisplayProtection(m_Page, "nope", DISPLAY_UNPROTECTED), 0);
    ASSERT_EQ(g_Retrieve.SRV_DB_GetProtectionCategory(m_Page, protection), 0);
    EXPECT_EQ(protection, 256);
    EXPECT_EQ(g_Store.SRV_DB_SetDisplayProtection(m_Page, "key", DISPLAY_UNPROTECTED), 0);
    ASSERT_EQ(g_Retrieve.SRV_DB_GetProtectionCategory(m_Page, protection), 0);
    EXPECT_EQ(protection, 1);
}

TEST_F(DbText, BitValuesArePackedIntoBytes)
{
    ADDRESS_STRUCT address;
    address.m_eMode = ADDR_DIRECT;
    address.m_eSize = OPSIZE_BIT;
    address.m_eArea = AREA_V;
    address.m_ulOffset = 83; // V10.3
    CByteArray bits;
    for (BYTE bit : {1, 0, 1, 1, 1, 0})
        bits.Add(bit);
    ASSERT_EQ(g_DBDataMgr.SetLine(m_Page, 0, address, bits, LITERAL_BINARY, nullptr), 0);
    // Values of bit size.
    PdDBLine line;
    ASSERT_EQ(g_DBDataMgr.GetLine(m_Page, 0, line), 0);
    for (int i = 1; i < line.GetOperandCnt(); ++i)
    {
        COperand value = static_cast<COperand>(*line.GetOperand(static_cast<WORD>(i)));
        value.m_Literal.m_eSize = OPSIZE_BIT;
        PdLiteralOperand literal(value.m_Literal);
        line.ReplaceOperand(static_cast<WORD>(i), &literal);
    }
    ASSERT_EQ(g_DBDataMgr.SetLine(m_Page, 0, line), 0);
    ASSERT_EQ(g_DBDataMgr.CompleteLine(m_Page, 0), 0);
    ASSERT_EQ(g_DBDataMgr.GetLine(m_Page, 0, line), 0);
    ASSERT_EQ(line.GetOperandCnt(), 3);
    const COperand packedAddress = static_cast<COperand>(*line.GetOperand(0));
    EXPECT_EQ(packedAddress.m_Address.m_eSize, OPSIZE_BYTE);
    EXPECT_EQ(packedAddress.m_Address.m_ulOffset, 10u);
    EXPECT_EQ(static_cast<COperand>(*line.GetOperand(1)).m_Literal.m_Data.m_ulValue, 0xE8u);
    EXPECT_EQ(static_cast<COperand>(*line.GetOperand(2)).m_Literal.m_Data.m_ulValue, 0x00u);
    EXPECT_GE(line.GetStatus(), 0);
}

TEST_F(DbText, AContinuationLineTakesTheAddressBehindTheLineAbove)
{
    ASSERT_EQ(Type(m_nFirst, 0, "VB100 1,2,3\r\n 4,5\r\n"), 0);
    EXPECT_EQ(Plain(m_nFirst + 1), CString("       4, 5\r\n"));
    ADDRESS_STRUCT address;
    ASSERT_EQ(g_DBDataMgr.GetAddress(m_Page, static_cast<WORD>(m_nFirst + 1), address), 0);
    EXPECT_EQ(address.m_ulOffset, 103u);
    EXPECT_EQ(address.m_eSize, OPSIZE_BYTE);
}

TEST_F(DbText, DeletingTheLastLineLeavesTheOthers)
{
    ASSERT_EQ(Type(m_nFirst, 0, "VB0 1\r\nVB1 2"), 0);
    int before = 0;
    ASSERT_EQ(g_DBDataMgr.GetLineCnt(m_Page, before), 0);
    ASSERT_EQ(g_Store.DBDelBlock(m_Page, before - 1, 0, before, 0, 1), 0);
    int after = 0;
    ASSERT_EQ(g_DBDataMgr.GetLineCnt(m_Page, after), 0);
    EXPECT_EQ(after, before - 1);
    EXPECT_EQ(Plain(m_nFirst), CString("VB0 1\r\n"));
}

TEST_F(DbText, ACutThatCannotCopyLeavesTheBlock)
{
    // A block that holds a password is not copied before it is authorised.
    ASSERT_EQ(g_Store.SRV_DB_SetDisplayProtection(m_Page, "key", DISPLAY_READ_WRITE_PROTECTED), 0);
    WORD before = 0;
    ASSERT_EQ(g_Retrieve.SRV_DB_GetCount(5001, before), 0);
    EXPECT_LT(g_Store.SRV_DB_Cut(m_Page, nullptr), 0);
    WORD after = 0;
    ASSERT_EQ(g_Retrieve.SRV_DB_GetCount(5001, after), 0);
    EXPECT_EQ(after, before);
}

// The data-block text export: comment lines, the frame of each block, and every value of a
// line however many.
TEST_F(DbText, ExportWritesCommentsFrameAndEveryValue)
{
    // An empty comment still gives one "//" line; a copy has no frame.
    std::string copied;
    ASSERT_EQ(g_DBDataMgr.SetComment(m_Page, ""), 0);
    ASSERT_GE(WriteDataBlockText(copied, m_Page, true), 0);
    EXPECT_EQ(copied.rfind("//\r\n", 0), 0u) << copied;
    EXPECT_EQ(copied.find("BEGIN"), std::string::npos) << copied;
    EXPECT_EQ(copied.find("DATA_BLOCK_TAB"), std::string::npos) << copied;

    // More values on a line than the parser's stack has room for in one go.
    std::string values = "VB0 ";
    for (int i = 0; i < 200; ++i)
        values += i == 0 ? "7" : ",7";
    ASSERT_EQ(Type(m_nFirst, 0, values.c_str()), 0);
    ASSERT_EQ(g_DBDataMgr.SetComment(m_Page, "first\r\nsecond"), 0);
    CString name;
    ASSERT_EQ(g_Retrieve.SRV_DB_GetName(m_Page, name), 0);

    std::string all;
    ASSERT_GE(ExportDataBlocks(all, true), 0);
    const std::string head = "DATA_BLOCK_TAB " + name.Str() + "\r\n//first\r\n//second\r\nBEGIN\r\n";
    EXPECT_EQ(all.rfind(head, 0), 0u) << all;
    ASSERT_GE(all.size(), 20u);
    EXPECT_EQ(all.substr(all.size() - 20), "END_DATA_BLOCK_TAB\r\n");
    const size_t line = all.find("VB0");
    ASSERT_NE(line, std::string::npos) << all;
    const std::string exported = all.substr(line, all.find("\r\n", line) - line);
    size_t sevens = 0;
    for (char c : exported)
        sevens += c == '7' ? 1 : 0;
    EXPECT_EQ(sevens, 200u) << exported;
}

// The clipboard text of a copy is the writer's text without "BEGIN", tab-separated: the
// block's comment lines, then every line with symbolic values written as their value.
TEST_F(DbText, TheCopysTextIsTheWritersTextWithoutBegin)
{
    ASSERT_EQ(Type(m_nFirst, 0, "VB100 1,2,3"), 0);
    ASSERT_EQ(g_Store.DBFmtLine(m_Page, m_nFirst), 0);
    ASSERT_EQ(g_DBDataMgr.SetComment(m_Page, "first\r\nsecond"), 0);
    std::string written;
    ASSERT_EQ(WriteDataBlockText(written, m_Page, false), 0);
    const std::string head = "//first\r\n//second\r\n";
    ASSERT_EQ(written.rfind(head + "BEGIN\r\n", 0), 0u) << written;

    PdClipDataSource source;
    ASSERT_GE(g_Store.SRV_DB_Copy(m_Page, &source), 0);
    EXPECT_FALSE(g_Store.m_bTabText);
    std::string copied;
    for (const auto& [format, bytes] : source.Formats())
    {
        if (format == "Text")
            copied.assign(bytes.begin(), bytes.end());
    }
    EXPECT_EQ(copied.rfind(head, 0), 0u) << copied;
    EXPECT_EQ(copied.find("BEGIN"), std::string::npos) << copied;
    EXPECT_NE(copied.find("VB100\t"), std::string::npos) << copied;
    // Apart from the tabs and the "BEGIN" line, the same text.
    std::string untabbed;
    g_Store.m_bTabText = false;
    ASSERT_EQ(WriteDataBlockText(untabbed, m_Page, true), 0);
    EXPECT_EQ(written, head + "BEGIN\r\n" + untabbed.substr(head.size()));
    EXPECT_EQ(std::count(copied.begin(), copied.end(), '\n'), std::count(untabbed.begin(), untabbed.end(), '\n'));
}

// The data block's operands offer the symbol commands as the program's do: its address and
// its values can get a symbol defined for them or take one chosen from the table.
TEST_F(DbText, OperandFlagsCarryTheSymbolCommands)
{
    ASSERT_EQ(Type(m_nFirst, 0, "VB100 1,2"), 0);
    constexpr DWORD kCommands = OPF_DEFINE_SYMBOL | OPF_EDIT_SYMBOL | OPF_SELECT_SYMBOL;
    for (int position : {1, 7})
    {
        SCOPED_TRACE(position);
        OPERAND_FLAGS flags;
        ASSERT_GE(g_Store.DBGetOperandFlags(m_Page, m_nFirst, position, flags), 0);
        EXPECT_EQ(flags.m_dwFlags & kCommands, OPF_DEFINE_SYMBOL | OPF_SELECT_SYMBOL);
        OPERAND_ELEMENT operand;
        ASSERT_GE(g_Store.DBGetOperand(m_Page, m_nFirst, position, operand), 0);
        EXPECT_EQ(operand.flags.m_dwFlags & kCommands, OPF_DEFINE_SYMBOL | OPF_SELECT_SYMBOL);
    }
}

} // namespace

TEST_F(DbText, FormattedLinesFollowTheEditorsLayoutSettings)
{
    struct Case
    {
        const char* setting; // null: the defaults
        int value;
        int fallback;
        const char* typed;
        const char* rendered;
    };
    const std::string pad35 = std::string(35 - 11, ' ');
    const std::string commented = "VB0    1, 2" + pad35 + "//c\r\n";
    const Case cases[] = {
        {nullptr, 0, 0, "VB0 1,2 //c", commented.c_str()},
        {"DBOperandColOffset", 10, 7, "VB0 1", "VB0       1\r\n"},
        {"DBCommentColOffset", 15, 35, "VB0 1 //c", "VB0    1       //c\r\n"},
        {"DBMinSpacing", 5, 1, "VB0 1", "VB0     1\r\n"},
        // Unformatted: the value stays where it was typed.
        {"FormatDB", 0, 1, "VB0   1", "VB0   1\r\n"},
    };
    auto& key = GetCurrentUserRegistryObject()->m_Product.m_DBEditor;
    ASSERT_EQ(Type(m_nFirst, 0, "VB0 0"), 0);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.setting != nullptr ? c.setting : "defaults") + ": " + c.typed);
        int old = 0;
        if (c.setting != nullptr)
        {
            old = key.ReadIntValue(c.setting, c.fallback);
            key.WriteIntValue(c.setting, c.value);
        }
        EXPECT_GE(g_Store.DBRepLine(m_Page, m_nFirst, c.typed), 0);
        EXPECT_EQ(std::string(Plain(m_nFirst).Str()), std::string(c.rendered));
        if (c.setting != nullptr)
            key.WriteIntValue(c.setting, old);
    }
}

// Undo keeps what an edit changes, not the page: every edit of a sequence (a paste of many
// lines, typing, a line split, an error line, deletes across lines, a replace) undone in
// reverse gives back, step by step, the text of every line, the page's stored form and its
// creation stamp byte for byte.
TEST_F(DbText, UndoOfEachEditGivesBackThePageByteForByte)
{
    ASSERT_EQ(Type(m_nFirst, 0, "VB0 1\r\nVW2 7 // seven\r\nVB10 1,2,3\r\n 4,5\r\n// note\r\n"), 0);
    struct State
    {
        std::vector<std::string> lines;
        std::vector<BYTE> stored;
        SYSTEMTIME created{};
    };
    // The lines are read first: rendering a line checks it, which may change its stored
    // form (and stamp the page, which is why that stamp is not compared).
    const auto state = [&]
    {
        State s;
        int count = 0;
        EXPECT_EQ(g_DBDataMgr.GetLineCnt(m_Page, count), 0);
        for (int i = 0; i < count; ++i)
            s.lines.emplace_back(Plain(i).Str());
        PdDataBlock* pBlock = nullptr;
        EXPECT_EQ(g_DBDataMgr.GetBlock(m_Page, pBlock), 0);
        if (pBlock == nullptr)
            return s;
        s.created = pBlock->GetTimeCreated();
        CCompMemFile file;
        pBlock->Store(file);
        s.stored.resize(file.GetLength());
        file.SeekToBegin();
        if (!s.stored.empty())
            file.ReadBytes(s.stored.data(), static_cast<UINT>(s.stored.size()));
        return s;
    };
    std::string pasted;
    for (int i = 0; i < 300; ++i)
        pasted += "VW" + std::to_string(100 + 2 * i) + " " + std::to_string(i) + " // v\r\n";
    const int f = m_nFirst;
    struct Edit
    {
        const char* name;
        std::function<LONG()> run;
    };
    const Edit edits[] = {
        {"paste of 300 lines", [&] { return Type(f + 1, 0, pasted.c_str()); }},
        {"a digit typed", [&] { return Type(f + 1, 4, "5"); }},
        {"a line split", [&] { return Type(f + 2, 3, "\r\n"); }},
        {"a line with a value out of range", [&] { return Type(f, 0, "VB9 300"); }},
        {"a delete across lines", [&] { return g_Store.DBDelBlock(m_Page, f + 1, 3, f + 4, 2, 1); }},
        {"whole lines deleted", [&] { return g_Store.DBDelBlock(m_Page, f + 100, 0, f + 150, 0, 1); }},
        {"a replace",
         [&]
         {
             int lastLine = f + 3;
             int lastCol = 0;
             return g_Store.DBRepBlock(m_Page, f + 2, 0, lastLine, lastCol, "VB7 7\r\n// two\r\n", 1);
         }},
        {"the last line deleted",
         [&]
         {
             int count = 0;
             g_DBDataMgr.GetLineCnt(m_Page, count);
             return g_Store.DBDelBlock(m_Page, count - 1, 0, count, 0, 1);
         }},
    };
    g_DBDataMgr.FlushUndo(m_Page);
    std::vector<State> before;
    for (const Edit& edit : edits)
    {
        SCOPED_TRACE(edit.name);
        before.push_back(state());
        ASSERT_GE(edit.run(), 0);
        EXPECT_NE(state().lines, before.back().lines);
    }
    for (size_t i = std::size(edits); i-- > 0;)
    {
        SCOPED_TRACE(edits[i].name);
        EDT_PATH path;
        path.id = m_Page;
        EDT_UNDO_EVENT event = 0;
        ASSERT_EQ(g_DBDataMgr.Undo(path, event), 0);
        const State now = state();
        EXPECT_EQ(now.lines, before[i].lines);
        EXPECT_TRUE(now.stored == before[i].stored);
        EXPECT_EQ(std::memcmp(&now.created, &before[i].created, sizeof(SYSTEMTIME)), 0);
    }
    EDT_PATH path;
    path.id = m_Page;
    EDT_UNDO_EVENT event = 0;
    EXPECT_EQ(g_DBDataMgr.Undo(path, event), SC_UNDO_NOTHING);
}

namespace
{

// Each kind of value a data-block line takes, and the address-of and pointer forms that no value
// takes, typed, left (formatted) and read back from the saved page, where a line keeps no typed
// text: a value reads back in the layout's columns; a line that did not parse reads as typed,
// its pieces where the user put them (an '&' before a name once came back as "&, Setpoint").
// Typed again as it reads, the line reads back the same.
TEST_F(DbText, EveryKindOfValueReadsBackAfterASaveAsTypedOrLaidOut)
{
    struct Case
    {
        const char* typed;
        const char* readBack;
        bool valid;
    };
    const Case cases[] = {
        {"VB0 1", "VB0    1", true},
        {"VB1 -1", "VB1    -1", true},
        {"VW2 -300", "VW2    -300", true},
        {"VD4 100000", "VD4    100000", true},
        {"VD8 3.5", "VD8    3.5", true},
        {"VD12 -2.5e3", "VD12   -2500.0", true},
        {"VB16 'A'", "VB16   'A'", true},
        {"VB20 \"BOTTLE\"", "VB20   \"BOTTLE\"", true},
        {"VB30 1, 2, 3", "VB30   1, 2, 3", true},
        {"VW40 16#FF", "VW40   16#FF", true},
        {"VD44 16#1234ABCD", "VD44   16#1234ABCD", true},
        {"VB50 2#1010", "VB50   2#1010", true},
        {"VD60 &VB100", "VD60   &VB100", false},
        {"VD64 &Setpoint", "VD64   &Setpoint", false},
        {"VD4 &Setpoint", "VD4    &Setpoint", false},
        {"VD68 &VB100, &VB200", "VD68   &VB100, &VB200", false},
        {"VD72 *VD4", "VD72   *VD4", false},
        {"VB76 1&2", "VB76   1&2", false},
    };
    PdDataBlock* page = g_pProject->GetDataBlock(m_Page);
    ASSERT_NE(page, nullptr);
    // The page saved and read again, as a save and a reopen of the project do.
    const auto saveAndReopen = [&]
    {
        CCompMemFile file;
        ASSERT_NO_THROW(page->Store(file));
        file.SeekToBegin();
        ASSERT_NO_THROW(page->Retrieve(file));
    };
    const int line = m_nFirst;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.typed);
        ASSERT_EQ(Type(line, 0, c.typed), 0);
        EXPECT_EQ(Plain(line), CString(c.typed) + "\r\n");
        ASSERT_EQ(g_Store.DBFmtLine(m_Page, line), 0);
        saveAndReopen();
        const CString readBack = Plain(line);
        EXPECT_EQ(readBack, CString(c.readBack) + "\r\n");
        PdClrString colored;
        ASSERT_EQ(g_Store.DBGetLine(m_Page, line, colored), 0);
        EXPECT_EQ(colored.IsLineValid() != 0, c.valid);
        // Typed again as it reads: the same line.
        ASSERT_EQ(g_DBDataMgr.DeleteLine(m_Page, static_cast<WORD>(line), 1), 0);
        ASSERT_EQ(g_DBDataMgr.InsertLine(m_Page, static_cast<WORD>(line), 1), 0);
        CString again = readBack;
        again.Replace("\r\n", "");
        ASSERT_EQ(Type(line, 0, again.GetString()), 0);
        ASSERT_EQ(g_Store.DBFmtLine(m_Page, line), 0);
        saveAndReopen();
        EXPECT_EQ(Plain(line), readBack);
        ASSERT_EQ(g_DBDataMgr.DeleteLine(m_Page, static_cast<WORD>(line), 1), 0);
        ASSERT_EQ(g_DBDataMgr.InsertLine(m_Page, static_cast<WORD>(line), 1), 0);
    }
}

// A page that holds no line (as a project file may hold it) shows the one empty line an editor
// types into: line 0 reads as an empty line by every read, a line behind it is still refused,
// and typing into line 0 makes the page's first line.
TEST_F(DbText, APageWithoutLinesReadsItsShownLineAsEmpty)
{
    ASSERT_EQ(g_DBDataMgr.DeleteAllLines(m_Page), 0);
    int count = -1;
    ASSERT_EQ(g_Store.DBGetLineCnt(m_Page, count), 0);
    ASSERT_EQ(count, 0);
    CString plain = "x";
    EXPECT_EQ(g_Store.DBGetLine(m_Page, 0, plain), 0);
    EXPECT_TRUE(plain.IsEmpty());
    PdClrString coloured;
    coloured.m_strBlock = "x";
    EXPECT_EQ(g_Store.DBGetLine(m_Page, 0, coloured), 0);
    EXPECT_TRUE(coloured.m_strBlock.IsEmpty());
    EXPECT_TRUE(coloured.IsLineValid());
    int length = -1;
    EXPECT_EQ(g_Store.DBGetLineLen(m_Page, 0, length), 0);
    EXPECT_EQ(length, 0);
    PdClrStringList lines;
    EXPECT_EQ(g_Store.DBGetLines(m_Page, 0, 0, lines), 0);
    CString block;
    EXPECT_EQ(g_Store.DBGetBlock(m_Page, 0, 0, 0, -1, block), 0);
    EXPECT_TRUE(block.IsEmpty());
    // Only the shown line: a line behind it is no line of the page.
    EXPECT_EQ(g_Store.DBGetLine(m_Page, 1, plain), SC_OBJ_ROW_FAILED);
    EXPECT_EQ(g_Store.DBGetLineLen(m_Page, 1, length), SC_OBJ_ROW_FAILED);

    ASSERT_EQ(Type(0, 0, "VB0 7"), 0);
    ASSERT_EQ(g_Store.DBGetLineCnt(m_Page, count), 0);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(Plain(0), CString("VB0 7\r\n"));
}

} // namespace
