// Tests of the networks and the network list: language classes and changes, the start
// cell, instruction numbering and the stored forms, old and new.
#include <Sysbase/code/PdNetworkList.h>
#include <Sysbase/code/PdPou.h>

#include <Ifaceset/object/CCompMemFile.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// The length is passed explicitly, so the whole text is compared, including a zero byte inside it,
// and gtest can print it when an expectation fails.
std::string Text(const PdString& s)
{
    return std::string(s.m_Text.GetString(), static_cast<size_t>(s.m_Text.GetLength()));
}

// Builds the list first and hands it over in one ReplaceCompInsts call, so the network's
// instructions are set as a whole. A count of 0 hands over an empty list, which the offset test
// relies on.
void AddInstructions(PdNetwork& network, int count)
{
    PdInstructionList list;
    PdInstruction instruction;
    instruction.SetID(510);
    for (int i = 0; i < count; ++i)
        list.Add(instruction);
    network.ReplaceCompInsts(list);
}

// Each insert call accepts the languages of its own kind: a cell network refuses STL and a line
// network refuses LAD, both with 0 and without adding an entry. That is why the LAD insert
// afterwards still lands at index 0 of an empty list.
TEST(PdNetworkListTest, InsertByClass)
{
    PdNetworkList list;
    EXPECT_EQ(list.InsertCellNetwork(0, PD_LANG_STL), 0);
    EXPECT_EQ(list.InsertLineNetwork(0, PD_LANG_LAD), 0);
    EXPECT_EQ(list.GetSize(), 0);
    EXPECT_EQ(list.InsertCellNetwork(0, PD_LANG_LAD), 1);
    PdNetwork* pNetwork = nullptr;
    ASSERT_EQ(list.GetAt(0, pNetwork), 1);
    auto* pCell = static_cast<PdCellNetwork*>(pNetwork->QueryBase(g_pdCellNetworkID));
    ASSERT_NE(pCell, nullptr);
    // A fresh LAD network already holds one cell, the optional power flow at 0, 0. That start cell
    // does not count as content: the network still reports no source and is empty.
    EXPECT_EQ(pCell->GetElements().GetCount(), 1);
    EXPECT_EQ(pCell->GetElement(0, 0)->GetGraphicType(), POWER_FLOW_OPTIONAL);
    EXPECT_FALSE(pCell->HasSource());
    EXPECT_TRUE(pCell->IsEmpty());
    EXPECT_EQ(pCell->GetContainer(), &list);
    // An index past the end answers PD_LANG_NONE, the same answer that an empty entry gives.
    EXPECT_EQ(list.GetLanguage(7), PD_LANG_NONE);
}

// Changing the language takes one of two paths. Within the cell kind (LAD to FBD) the object stays
// and its cells go; across kinds (LAD to STL) a network of the other class takes the entry. Title
// and instructions are checked to survive, since they do not depend on the kind.
TEST(PdNetworkListTest, LanguageChanges)
{
    PdNetworkList list;
    list.InsertCellNetwork(0, PD_LANG_LAD);
    PdNetwork* pNetwork = nullptr;
    list.GetAt(0, pNetwork);
    pNetwork->SetTitle(PdString("Start"));
    AddInstructions(*pNetwork, 2);
    PdCellElement contact;
    contact.SetInstId(510);
    contact.SetGraphicType(CONTACT);
    // Placed beside the start cell, so the network has more than the start cell to lose when the
    // language changes.
    static_cast<PdCellNetwork*>(pNetwork)->GetElements().InsertAt(0, 1, &contact);

    list.SetLanguage(0, PD_LANG_FBD); // same class: same object, no cells
    PdNetwork* pSame = nullptr;
    list.GetAt(0, pSame);
    EXPECT_EQ(pSame, pNetwork);
    // The count is 0 and not 1: the start cell of the LAD network goes with the others, and none
    // is made for FBD.
    EXPECT_EQ(static_cast<PdCellNetwork*>(pSame)->GetElements().GetCount(), 0);
    EXPECT_EQ(pSame->GetCompInsts().GetSize(), 2);

    list.SetLanguage(0, PD_LANG_STL); // other class: a line network with the same texts
    // The entry now holds an object of another class, so the network has to be fetched again; the
    // pointers taken before the change must not be used from here on.
    PdNetwork* pLine = nullptr;
    list.GetAt(0, pLine);
    ASSERT_NE(pLine->QueryBase(g_pdLineNetworkID), nullptr);
    EXPECT_EQ(pLine->GetLanguage(), PD_LANG_STL);
    PdString title;
    pLine->GetTitle(title);
    EXPECT_EQ(Text(title), "Start");
    EXPECT_EQ(pLine->GetCompInsts().GetSize(), 2);
    // The cells have no counterpart in a line network, so it starts without elements although the
    // instructions came along.
    EXPECT_EQ(static_cast<PdLineNetwork*>(pLine)->GetNetElementCnt(), 0);
}

// Each network starts where the one before it ends. With base 100 and 3, 0 and 5 instructions the
// offsets are 100, 100 + 3 = 103 and 103 + 0 = 103, so an empty network shares its offset with the
// next one.
TEST(PdNetworkListTest, ExecutionBaseOffsets)
{
    PdNetworkList list;
    for (int count : {3, 0, 5})
    {
        list.InsertLineNetwork(static_cast<WORD>(list.GetSize()), PD_LANG_STL);
        PdNetwork* pNetwork = nullptr;
        list.GetAt(static_cast<WORD>(list.GetSize() - 1), pNetwork);
        AddInstructions(*pNetwork, count);
    }
    // The result is the number of instructions, 3 + 0 + 5 = 8, and not the end offset 108.
    EXPECT_EQ(list.SetExeBaseOffset(100), 8);
    LONG expected[] = {100, 103, 103};
    for (WORD i = 0; i < 3; ++i)
    {
        PdNetwork* pNetwork = nullptr;
        list.GetAt(i, pNetwork);
        EXPECT_EQ(pNetwork->GetExeBaseOffset(), expected[i]);
    }
}

// Stores a cell network, an empty entry and a filled line network, then reads them into a second
// list. The empty entry sits in the middle so that a reader which dropped it would shift the line
// network from index 2 to 1.
TEST(PdNetworkListTest, RoundTripWithEmptyEntry)
{
    PdNetworkList list;
    list.InsertCellNetwork(0, PD_LANG_LAD);
    list.InsertAt(1, nullptr);
    list.InsertLineNetwork(2, PD_LANG_STL);
    PdNetwork* pNetwork = nullptr;
    list.GetAt(2, pNetwork);
    auto* pLines = static_cast<PdLineNetwork*>(pNetwork);
    PdLineElement line;
    line.SetInstId(510);
    pLines->AddElement(&line);
    // An empty code line still takes a slot, so it has to be counted again after reading.
    pLines->GetCodeLines().Add(nullptr);
    pLines->SetIsBookMarked(1);
    pLines->SetComment(PdString("c"));
    AddInstructions(*pLines, 1);

    CCompMemFile file;
    list.Store(file);
    // Store leaves the position behind the last byte written, so the file is rewound before it is
    // read.
    file.SeekToBegin();
    PdNetworkList read;
    read.Retrieve(file);
    // Nothing may be left over: a rest would mean that Store and Retrieve disagree about the
    // layout.
    EXPECT_EQ(file.GetRemaining(), 0u);
    ASSERT_EQ(read.GetSize(), 3);
    PdNetwork* pEmpty = nullptr;
    // GetAt answers 1 because the entry exists, even though it holds no network. Callers therefore
    // have to check the pointer as well as the result.
    EXPECT_EQ(read.GetAt(1, pEmpty), 1);
    EXPECT_EQ(pEmpty, nullptr);
    EXPECT_EQ(read.GetLanguage(1), PD_LANG_NONE);
    read.GetAt(2, pNetwork);
    auto* pRead = static_cast<PdLineNetwork*>(pNetwork->QueryBase(g_pdLineNetworkID));
    ASSERT_NE(pRead, nullptr);
    EXPECT_EQ(pRead->GetNetElementCnt(), 1);
    EXPECT_EQ(pRead->GetCodeLineCnt(), 1);
    EXPECT_EQ(pRead->IsBookMarked(), 1);
    EXPECT_EQ(pRead->GetCompInsts().GetSize(), 1);
    EXPECT_TRUE(pRead->HasSource());
    read.GetAt(0, pNetwork);
    EXPECT_EQ(pNetwork->GetLanguage(), PD_LANG_LAD);
}

// The record is written by hand, because a list would not store a language that it does not
// accept. Reading it must end in a CStatusException.
TEST(PdNetworkListTest, UnknownLanguageByteFailsTheRecord)
{
    CCompMemFile file;
    file.WriteByte(0);
    file.WriteWord(1);
    file.WriteWord(0);
    file.WriteByte(7);
    file.WriteByte(1);
    file.SeekToBegin();
    PdNetworkList list;
    EXPECT_THROW(list.Retrieve(file), CStatusException);
    // The failed read leaves no half-read entry behind in the list.
    EXPECT_EQ(list.GetSize(), 0);
}

// A network's own language byte may name only a language of its kind (line or cell), or
// none, which keeps the list's: a network read under any other would be stored again under a
// language that no list reads back.
TEST(PdNetworkListTest, OwnLanguageByteMustFitTheNetworkKind)
{
    // Gives the record of a list with a single line network as a string, so that single bytes can
    // be compared and changed.
    auto stored = [](LANGUAGE language)
    {
        PdNetworkList list;
        list.InsertLineNetwork(0, language);
        CCompMemFile file;
        list.Store(file);
        std::string bytes(static_cast<size_t>(file.GetLength()), '\0');
        file.SeekToBegin();
        file.ReadBytes(bytes.data(), static_cast<UINT>(bytes.size()));
        return bytes;
    };
    // STL and IL are both line languages, so the two records can differ just where the language is
    // written. Comparing them finds those positions without fixing the layout of the record in the
    // test.
    const std::string stl = stored(PD_LANG_STL);
    const std::string il = stored(PD_LANG_IL);
    ASSERT_EQ(stl.size(), il.size());
    std::vector<size_t> differ;
    for (size_t i = 0; i < stl.size(); ++i)
    {
        if (stl[i] != il[i])
            differ.push_back(i);
    }
    // The list's language byte, then the network's own.
    ASSERT_EQ(differ.size(), 2u);
    // One value for the network's own byte, whether the record is then accepted, and the language
    // the list must report. For a refused record the expected language is not looked at.
    struct Case
    {
        LANGUAGE own;
        bool read;
        LANGUAGE expected;
    };
    // The list's byte stays STL throughout. NONE leaves STL in force, IL is of the line kind and
    // wins over the list's STL, and LAD is a cell language, so the read throws.
    const Case cases[] = {
        {PD_LANG_NONE, true, PD_LANG_STL}, {PD_LANG_IL, true, PD_LANG_IL}, {PD_LANG_LAD, false, PD_LANG_NONE}};
    for (const Case& c : cases)
    {
        std::string bytes = stl;
        // Only the second differing byte is changed, so the list's byte still decides that a line
        // network is made.
        bytes[differ[1]] = static_cast<char>(c.own);
        CCompMemFile file;
        file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
        file.SeekToBegin();
        PdNetworkList read;
        if (!c.read)
        {
            EXPECT_THROW(read.Retrieve(file), CStatusException) << int(c.own);
            continue;
        }
        read.Retrieve(file);
        EXPECT_EQ(read.GetLanguage(0), c.expected) << int(c.own);
        // Storing and reading once more shows that the language taken over is written in a form
        // that a list accepts, and that it stays the same.
        CCompMemFile again;
        read.Store(again);
        again.SeekToBegin();
        PdNetworkList back;
        EXPECT_NO_THROW(back.Retrieve(again)) << int(c.own);
        EXPECT_EQ(back.GetLanguage(0), c.expected) << int(c.own);
    }
}

// Writes an old record field by field, in the order in which Retrieve takes the fields. The first
// entry of the comment list becomes the title, and the others are joined into the comment, each
// followed by a line break: "T", "a", "b" give the title "T" and the comment "a\r\nb\r\n".
TEST(PdNetworkListTest, VersionTwoNetworkTakesTitleAndCommentFromOneList)
{
    PdCommentList comments;
    for (const char* text : {"T", "a", "b"})
    {
        PdComment comment(text);
        comments.Add(&comment);
    }
    PdCommentList codeComments;
    // The old type numbers are translated on reading: 5 becomes 1, 0 becomes 6, and 4 stays 4. The
    // cast is needed because the old numbers are written here as plain values.
    for (LONG type : {5L, 0L, 4L})
    {
        PdComment comment("x");
        comment.SetType(static_cast<PdCommentType>(type));
        codeComments.Add(&comment);
    }
    CCompMemFile file;
    file.WriteByte(1); // outer version
    file.WriteByte(2); // network version
    comments.Store(file);
    codeComments.Store(file);
    file.WriteByte(PD_LANG_STL);
    file.WriteLong(1);
    // Empty lists still have to be written, since the reader expects both of them at the end of
    // the record.
    PdInstructionList().Store(file);
    PdLineElementList().Store(file);
    file.SeekToBegin();

    PdLineNetwork network;
    network.Retrieve(file);
    EXPECT_EQ(file.GetRemaining(), 0u);
    PdString text;
    network.GetTitle(text);
    EXPECT_EQ(Text(text), "T");
    network.GetComment(text);
    EXPECT_EQ(Text(text), "a\r\nb\r\n");
    EXPECT_EQ(network.IsBookMarked(), 1);
    PdComment* pComment = nullptr;
    // The types after translation, in the order in which the comments were stored.
    LONG expected[] = {1, 6, 4};
    for (int i = 0; i < 3; ++i)
    {
        network.GetCodeComments().GetAt(i, pComment);
        EXPECT_EQ(pComment->GetType(), expected[i]);
    }
}

// Elements, code lines and code comments are three separate lists of different lengths, here 2, 5
// and 3. The line count is 5, the length of the longest, and not their sum of 10.
TEST(PdNetworkListTest, LineNetworkCounts)
{
    PdLineNetwork network;
    network.SetLanguage(PD_LANG_STL);
    PdLineElement line;
    network.AddElement(&line);
    network.AddElement(&line);
    for (int i = 0; i < 5; ++i)
        network.GetCodeLines().Add(nullptr);
    // A comment without text and of type NONE fills a slot but does not make its line count as
    // used.
    PdComment none("");
    none.SetType(PD_COMMENT_NONE);
    for (int i = 0; i < 3; ++i)
        network.GetCodeComments().Add(&none);
    EXPECT_EQ(network.GetNetLineCnt(), 5);
    EXPECT_EQ(network.IsLineEmpty(0), 1);
    PdComment lineComment("x");
    network.GetCodeComments().ReplaceAt(0, &lineComment);
    EXPECT_EQ(network.IsLineEmpty(0), 0);
}

// The network's code lines and code comments forward to their lists slot by slot: an inserted
// slot is empty and reads as null, a whole list is copied, removing empties.
TEST(PdNetworkListTest, CodeLineAndCommentForwarders)
{
    PdLineNetwork network;
    network.SetLanguage(PD_LANG_STL);
    const PdString ld("LD I0.0");
    const PdString out("= Q0.0");
    EXPECT_EQ(network.AddCodeLine(&ld), 1);
    EXPECT_EQ(network.AddCodeLine(&out), 1);
    // The slots are now "LD I0.0", empty, "= Q0.0": inserting moves the later lines up by one.
    EXPECT_EQ(network.InsertCodeLine(1), 1);
    ASSERT_EQ(network.GetCodeLineCnt(), 3);
    EXPECT_EQ(network.GetCodeLine(1), nullptr);
    // Index 3 is one past the end and -1 lies before the start. Both read as null, just like the
    // empty slot 1, so null alone does not tell whether a slot exists.
    EXPECT_EQ(network.GetCodeLine(3), nullptr);
    EXPECT_EQ(network.GetCodeLine(-1), nullptr);
    ASSERT_NE(network.GetCodeLine(2), nullptr);
    EXPECT_EQ(Text(*network.GetCodeLine(2)), "= Q0.0");
    // Replacing also fills an empty slot, but it does not append: index 3, equal to the count, is
    // refused with 0.
    EXPECT_EQ(network.ReplaceCodeLine(1, &out), 1);
    EXPECT_EQ(network.ReplaceCodeLine(3, &out), 0);
    EXPECT_EQ(Text(*network.GetCodeLine(1)), "= Q0.0");
    EXPECT_EQ(network.RemoveCodeLine(0), 1);
    EXPECT_EQ(network.RemoveCodeLine(5), 0);
    EXPECT_EQ(network.GetCodeLineCnt(), 2);

    PdLineNetwork other;
    other.SetLanguage(PD_LANG_STL);
    EXPECT_EQ(other.ReplaceCodeLines(network.GetCodeLines()), 1);
    ASSERT_EQ(other.GetCodeLineCnt(), 2);
    EXPECT_NE(other.GetCodeLine(0), network.GetCodeLine(0)); // a copy, not the same slots
    // Emptying the source must leave the other network's two lines alone, which would fail if the
    // lists shared their contents.
    EXPECT_EQ(network.RemoveCodeLines(), 1);
    EXPECT_EQ(network.GetCodeLineCnt(), 0);
    EXPECT_EQ(other.GetCodeLineCnt(), 2);

    // The same steps for code comments: the slots go from the note alone to empty and note, then
    // to two notes. The other network takes both and keeps them while this one is emptied.
    const PdComment note("start");
    EXPECT_EQ(network.AddCodeComment(&note), 1);
    EXPECT_EQ(network.InsertCodeComment(0), 1);
    EXPECT_EQ(network.GetCodeComment(0), nullptr);
    ASSERT_NE(network.GetCodeComment(1), nullptr);
    EXPECT_EQ(network.ReplaceCodeComment(0, &note), 1);
    EXPECT_NE(network.GetCodeComment(0), nullptr);
    EXPECT_EQ(other.ReplaceCodeComments(network.GetCodeComments()), 1);
    EXPECT_EQ(other.GetCodeCommentCnt(), 2);
    EXPECT_EQ(network.RemoveCodeComment(1), 1);
    EXPECT_EQ(network.GetCodeCommentCnt(), 1);
    EXPECT_EQ(network.RemoveCodeComments(), 1);
    EXPECT_EQ(network.GetCodeCommentCnt(), 0);
    EXPECT_EQ(other.GetCodeCommentCnt(), 2);
}

// The operand-list forwarders act on the element at the position and answer 0 or null where
// there is none; replacing a list with itself keeps its operands.
TEST(PdNetworkListTest, OperandListForwarders)
{
    // One list of two operands serves both the cell and the line network, so the counts of 2 and
    // then 1 show which list an element holds.
    COperandList two;
    CLiteralOperand literal;
    two.Add(&literal);
    two.Add(&literal);

    PdCellNetwork cells;
    cells.SetLanguage(PD_LANG_FBD);
    PdCellElement box;
    cells.GetElements().InsertAt(0, 0, &box);
    // There is no element at 1, 1, so reading gives null and each changing call answers 0 instead
    // of creating an element there.
    EXPECT_EQ(cells.GetOperandList(1, 1), nullptr);
    EXPECT_EQ(cells.ReplaceOperandList(1, 1, &two), 0);
    EXPECT_EQ(cells.InsertOperandList(1, 1, &two), 0);
    EXPECT_EQ(cells.RemoveOperandList(1, 1), 0);
    EXPECT_EQ(cells.InsertOperandList(0, 0, &two), 1);
    EXPECT_EQ(cells.GetCellOperandCnt(0, 0), 2);
    // The argument is the very list being replaced. Clearing the target before copying from the
    // source would leave 0 operands instead of 2.
    EXPECT_EQ(cells.ReplaceOperandList(0, 0, cells.GetOperandList(0, 0)), 1);
    EXPECT_EQ(cells.GetCellOperandCnt(0, 0), 2);
    COperandList one;
    one.Add(&literal);
    EXPECT_EQ(cells.ReplaceOperandList(0, 0, &one), 1);
    EXPECT_EQ(cells.GetCellOperandCnt(0, 0), 1);
    EXPECT_EQ(cells.RemoveOperandList(0, 0), 1);
    EXPECT_EQ(cells.GetCellOperandCnt(0, 0), 0);

    PdLineNetwork lines;
    lines.SetLanguage(PD_LANG_STL);
    PdLineElement line;
    lines.AddElement(&line);
    lines.InsertElement(1); // an empty line
    EXPECT_EQ(lines.GetOperandList(1), nullptr);
    EXPECT_EQ(lines.GetOperandList(7), nullptr);
    EXPECT_EQ(lines.ReplaceOperandList(1, &two), 0);
    EXPECT_EQ(lines.InsertOperandList(0, &two), 1);
    EXPECT_EQ(lines.GetLineOperandCnt(0), 2);
    EXPECT_EQ(lines.ReplaceOperandList(0, lines.GetOperandList(0)), 1);
    EXPECT_EQ(lines.GetLineOperandCnt(0), 2);
    EXPECT_EQ(lines.ReplaceOperandList(0, &one), 1);
    EXPECT_EQ(lines.GetLineOperandCnt(0), 1);
    EXPECT_EQ(lines.RemoveOperandList(0), 1);
    EXPECT_EQ(lines.GetLineOperandCnt(0), 0);
}

// A unit's network language goes through its list: LAD to STL makes a line network.
TEST(PdNetworkListTest, UnitSetsTheLanguageOfOneNetwork)
{
    PdPou pou;
    // The last argument is the number of networks, so two LAD networks are made at once. Changing
    // the second must leave the first as LAD.
    ASSERT_EQ(pou.InsertNetwork(0, PD_LANG_LAD, 2), 1);
    pou.SetNetworkLanguage(1, PD_LANG_STL);
    EXPECT_EQ(pou.GetNetworkLanguage(0), PD_LANG_LAD);
    EXPECT_EQ(pou.GetNetworkLanguage(1), PD_LANG_STL);
    ASSERT_NE(pou.GetNetwork(1), nullptr);
    EXPECT_NE(pou.GetNetwork(1)->QueryBase(g_pdLineNetworkID), nullptr);
}

// The stored bytes of a list.
std::vector<BYTE> ListBytes(const PdNetworkList& list)
{
    CCompMemFile file;
    list.Store(file);
    std::vector<BYTE> bytes(file.GetLength());
    file.SeekToBegin();
    file.ReadBytes(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

// A list read from its record takes room for its networks at once in the pool of the first
// network's kind: lists of one kind, of mixed kinds and with empty entries, more networks than
// that room, then every network removed from the front or the back and others inserted, must
// store as the same changes do on the list that was filled network by network.
TEST(PdNetworkListTest, AListReadFromItsRecordChangesAsAFilledOne)
{
    struct Case
    {
        const char* what;
        std::vector<LANGUAGE> languages; // PD_LANG_NONE: an empty entry
        bool bFromTheBack;
    };
    // 80 networks, with one of the other kind at index 40, so the record mixes kinds and is long
    // enough to outgrow the first room.
    std::vector<LANGUAGE> many(80, PD_LANG_FBD);
    many[40] = PD_LANG_STL;
    const Case cases[] = {
        {"one network", {PD_LANG_LAD}, false},
        {"one kind", {PD_LANG_STL, PD_LANG_STL, PD_LANG_STL}, true},
        {"mixed kinds and empty entries", {PD_LANG_STL, PD_LANG_NONE, PD_LANG_LAD, PD_LANG_FBD}, false},
        {"more than the first room", many, true}};
    // Inserts an entry of the wanted kind and gives it contents that depend on its index: 0, 1 or
    // 2 instructions and a numbered comment. Networks that were swapped or mixed up would then
    // store different bytes.
    const auto insert = [](PdNetworkList& list, WORD index, LANGUAGE language)
    {
        if (language == PD_LANG_NONE)
            list.InsertAt(index, nullptr);
        else if (PdIsCellLanguage(language))
            list.InsertCellNetwork(index, language);
        else
            list.InsertLineNetwork(index, language);
        PdNetwork* pNetwork = nullptr;
        // Both checks are needed, since GetAt answers 1 with a null pointer for an empty entry.
        if (list.GetAt(index, pNetwork) && pNetwork != nullptr)
        {
            AddInstructions(*pNetwork, index % 3);
            pNetwork->SetComment(PdString(("network " + std::to_string(index)).c_str()));
        }
    };
    // Empties the list from one end, then fills it again. Inserting STL at 0, LAD at 0 and an
    // empty entry at 1 leaves LAD, empty, STL, so both kinds are made anew after all the networks
    // read are gone.
    const auto change = [&insert](PdNetworkList& list, bool bFromTheBack)
    {
        while (list.GetSize() > 0)
            list.RemoveAt(static_cast<WORD>(bFromTheBack ? list.GetSize() - 1 : 0));
        insert(list, 0, PD_LANG_STL);
        insert(list, 0, PD_LANG_LAD);
        insert(list, 1, PD_LANG_NONE);
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        PdNetworkList filled;
        for (size_t i = 0; i < c.languages.size(); ++i)
            insert(filled, static_cast<WORD>(i), c.languages[i]);
        CCompMemFile file;
        filled.Store(file);
        file.SeekToBegin();
        PdNetworkList read;
        read.Retrieve(file);
        // The lists must be equal before the changes, otherwise a difference afterwards would say
        // nothing about the changes.
        ASSERT_EQ(ListBytes(read), ListBytes(filled));
        for (size_t i = 0; i < c.languages.size(); ++i)
            EXPECT_EQ(read.GetLanguage(static_cast<WORD>(i)), c.languages[i]) << i;
        change(read, c.bFromTheBack);
        change(filled, c.bFromTheBack);
        EXPECT_EQ(ListBytes(read), ListBytes(filled));
    }
}

// Each index finds the entry that the inserts and removals before it put there, at the
// front, in the middle and at the end of a list of many entries (copies and records keep the
// order too).
TEST(PdNetworkListTest, AnIndexFindsItsEntryThroughInsertsAndRemovals)
{
    // The vector mirrors the list and holds the network pointers themselves. Comparing pointers
    // also shows that a network stays at its address while entries around it come and go.
    PdNetworkList list;
    std::vector<PdNetwork*> expected;
    const auto check = [&](const char* step)
    {
        SCOPED_TRACE(step);
        ASSERT_EQ(list.GetSize(), static_cast<int>(expected.size()));
        for (size_t i = 0; i < expected.size(); ++i)
        {
            // A value that is neither null nor a real network, so that GetAt has to write null
            // itself for an empty entry. It is compared and not dereferenced.
            PdNetwork* pNetwork = reinterpret_cast<PdNetwork*>(1);
            ASSERT_EQ(list.GetAt(static_cast<WORD>(i), pNetwork), 1) << i;
            EXPECT_EQ(pNetwork, expected[i]) << i;
        }
        PdNetwork* pPast = nullptr;
        // The index equal to the size is past the last entry for reading and removing, while
        // inserting there appends; inserting is refused from one further on. The refused calls
        // must not change the list, which the next check would show.
        EXPECT_EQ(list.GetAt(static_cast<WORD>(expected.size()), pPast), 0);
        EXPECT_EQ(list.InsertAt(static_cast<WORD>(expected.size() + 1), nullptr), 0);
        EXPECT_EQ(list.RemoveAt(static_cast<WORD>(expected.size())), 0);
    };
    const auto insert = [&](size_t index, bool bEmpty)
    {
        // A failed ASSERT leaves just this lambda, not the test, so the steps after the call still
        // run.
        if (bEmpty)
            ASSERT_EQ(list.InsertAt(static_cast<WORD>(index), nullptr), 1);
        else
            ASSERT_EQ(list.InsertLineNetwork(static_cast<WORD>(index), PD_LANG_STL), 1);
        PdNetwork* pNetwork = nullptr;
        ASSERT_EQ(list.GetAt(static_cast<WORD>(index), pNetwork), 1);
        EXPECT_EQ(pNetwork == nullptr, bEmpty);
        // The number is the count of entries before the insert, not the index, so networks
        // inserted at the same position get different comments.
        if (pNetwork != nullptr)
            pNetwork->SetComment(PdString(("network " + std::to_string(expected.size())).c_str()));
        expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(index), pNetwork);
    };
    // Entries 3, 10, 17, 24, 31 and 38 are empty, spread over the 40 that are appended.
    for (size_t i = 0; i < 40; ++i)
        insert(i, i % 7 == 3);
    check("appended");
    // The size grows from 40 to 52 at the front, to 53 with the empty entry at 25, and to 63 with
    // ten networks at 30, 32 and so on up to 48.
    for (size_t i = 0; i < 12; ++i)
        insert(0, false);
    insert(25, true);
    for (size_t i = 0; i < 10; ++i)
        insert(30 + 2 * i, false);
    check("inserted at the front and in the middle");
    // 58: the last of the 59 entries left when it is removed.
    ASSERT_EQ(expected.size(), 63u);
    // Removing index 17 twice takes out two neighbours, since the next entry moves down into the
    // gap. The size falls from 63 to 58.
    for (const size_t index : {size_t{0}, size_t{17}, size_t{17}, size_t{40}, size_t{58}})
    {
        ASSERT_EQ(list.RemoveAt(static_cast<WORD>(index)), 1);
        expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(index));
    }
    check("removed");
    PdLineNetwork replacement(&list);
    replacement.SetLanguage(PD_LANG_STL);
    ASSERT_EQ(list.ReplaceAt(9, &replacement), 1);
    // The entry may hold another object after the replacement, so the expected pointer is read
    // again. The check that follows then tells whether the other entries kept their places.
    ASSERT_EQ(list.GetAt(9, expected[9]), 1);
    check("replaced");

    std::vector<std::string> comments;
    const auto comment = [](const PdNetwork& network)
    {
        PdString text;
        network.GetComment(text);
        return Text(text);
    };
    // The callback takes a reference, so it sees networks and not empty entries. The comments
    // therefore show the order of the networks; the places of the empty entries are compared
    // further down for the list read back.
    list.ForEachNetwork([&](PdNetwork& network) { comments.push_back(comment(network)); });
    const PdNetworkList copy(list);
    std::vector<std::string> copied;
    copy.ForEachNetwork([&](PdNetwork& network) { copied.push_back(comment(network)); });
    EXPECT_EQ(copied, comments);
    CCompMemFile file;
    list.Store(file);
    file.SeekToBegin();
    PdNetworkList read;
    read.Retrieve(file);
    EXPECT_EQ(ListBytes(read), ListBytes(list));
    ASSERT_EQ(read.GetSize(), list.GetSize());
    for (int i = 0; i < list.GetSize(); ++i)
    {
        PdNetwork* pRead = nullptr;
        ASSERT_EQ(read.GetAt(static_cast<WORD>(i), pRead), 1);
        // The list read back has network objects of its own, so only whether an entry is empty can
        // be compared with the expected pointers.
        EXPECT_EQ(pRead == nullptr, expected[static_cast<size_t>(i)] == nullptr) << i;
    }
}

} // namespace
