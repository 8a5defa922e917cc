// Tests of data-block lines, data blocks and the data block map: operand access, value sizes,
// slots, protection, unique names, renumbering, bookmarks, round trips and older forms.
#include <Sysbase/data/PdDataBlockMap.h>
#include <Sysbase/project/PdPasswordScrambler.h>
#include <Sysbase/project/PdProject.h>

#include <Ifaceset/object/CCompMemFile.h>
#include <Ifaceset/object/StatusCode.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{

// Makes a direct address in V memory, the usual first operand of a data-block line in these tests.
PdAddressOperand Address(OPERAND_SIZE size, DWORD offset)
{
    ADDRESS_STRUCT a;
    a.m_eMode = ADDR_DIRECT;
    a.m_eArea = AREA_V;
    a.m_eSize = size;
    a.m_ulOffset = offset;
    return PdAddressOperand(a);
}

// Fills the number and the text together. Numeric literals leave the text empty; strings pass 0 as
// the number and let the type say how the text is to be counted.
PdLiteralOperand Literal(OPERAND_SIZE size, DWORD value, LITERAL_TYPE type = LITERAL_UNSIGNED, const char* text = "")
{
    LITERAL_STRUCT l;
    l.m_eType = type;
    l.m_eSize = size;
    l.m_Data.m_ulValue = value;
    l.m_Data.m_strText = text;
    return PdLiteralOperand(l);
}

// The order of the list is the order of the operands: number 0 is meant to be the address and the
// rest its values.
PdDBLine Line(std::initializer_list<const CBaseOperand*> operands)
{
    PdDBLine line;
    for (const CBaseOperand* p : operands)
        line.AddOperand(p);
    return line;
}

// Flips all bits of each byte, which makes it its own inverse. A password scrambled twice would
// read as clear text again, so the tests can tell one pass from two.
void InvertScrambler(CByteArray& bytes, WORD)
{
    for (int i = 0; i < bytes.GetSize(); ++i)
        bytes[i] = static_cast<BYTE>(~bytes[i]);
}

// The scrambler is one setting shared by the whole process. Putting it back in the destructor
// means that a test which leaves early through an ASSERT or an exception does not pass its
// scrambler on to the next.
class ScopedScrambler
{
public:
    // The old scrambler is read in the initializer, before the body replaces it; the other way
    // round there would be nothing left to restore.
    explicit ScopedScrambler(PdPasswordScrambleFn pfn) : m_pPrevious(PdGetPasswordScrambler())
    {
        PdSetPasswordScrambler(pfn);
    }
    ~ScopedScrambler() { PdSetPasswordScrambler(m_pPrevious); }

private:
    PdPasswordScrambleFn m_pPrevious;
};

// The terminating zero is not copied, so "abc" gives three bytes.
CByteArray Bytes(const char* text)
{
    CByteArray bytes;
    for (const char* p = text; *p != '\0'; ++p)
        bytes.Add(static_cast<BYTE>(*p));
    return bytes;
}

bool Same(const CByteArray& a, const CByteArray& b)
{
    // The lengths are compared first, so the loop below can index both arrays by the size of one.
    if (a.GetSize() != b.GetSize())
        return false;
    for (int i = 0; i < a.GetSize(); ++i)
    {
        if (a[i] != b[i])
            return false;
    }
    return true;
}

// The node type of the tree folder that holds the node: the map itself or one of its
// sub-folders; -1 when none does.
PdNodeType HolderType(const PdFolder& map, DWORD handle)
{
    for (int i = 0; i < map.GetNodeCnt(); ++i)
    {
        const DWORD child = map.GetNodeAt(i);
        // A direct child is recognised by its handle before it is looked at as a folder, so a
        // block that hangs in the map itself gives the map's own node type.
        if (child == handle)
            return map.GetNodeType();
        const PdNode* pNode = map.GetNode(child);
        // A child that is not a folder leaves pFolder null and the inner loop does not run. The
        // search goes one level down and no deeper.
        const auto* pFolder = pNode != nullptr ? static_cast<const PdFolder*>(pNode->QueryBase(g_pdFolderID)) : nullptr;
        for (int j = 0; pFolder != nullptr && j < pFolder->GetNodeCnt(); ++j)
        {
            if (pFolder->GetNodeAt(j) == handle)
                return pFolder->GetNodeType();
        }
    }
    return -1;
}

// Goes from the project's general node to the map type through QueryBase. The result refers to the
// project's own map, so changes made through it are changes to the project.
PdDataBlockMap& MapOf(PdProject& project)
{
    return *static_cast<PdDataBlockMap*>(project.GetDBMapObject()->QueryBase(g_pdDataBlockMapID));
}

// Looks in the folder named by ZEL_TEST_DATA, or in the working directory when the variable is not
// set. A file that cannot be opened gives an empty vector, and the failure shows up in the test
// that reads it.
std::vector<BYTE> Fixture(const char* name)
{
    const char* folder = std::getenv("ZEL_TEST_DATA");
    std::ifstream in(std::string(folder != nullptr ? folder : ".") + "/" + name, std::ios::binary);
    return std::vector<BYTE>(std::istreambuf_iterator<char>(in), {});
}

void Load(CCompMemFile& file, const std::vector<BYTE>& bytes)
{
    file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    // Writing leaves the position at the end; without the rewind a Retrieve would find nothing to
    // read.
    file.SeekToBegin();
}

// GetAddressOffset tells how many bytes a line takes up, and so how far the next address lies
// behind this one.
TEST(PdDBLineTest, AddressOffsetByOperands)
{
    const PdAddressOperand vb = Address(OPSIZE_BYTE, 10);
    const PdAddressOperand vw = Address(OPSIZE_WORD, 10);
    const PdLiteralOperand b1 = Literal(OPSIZE_BYTE, 1);
    const PdLiteralOperand d1 = Literal(OPSIZE_DWORD, 1);
    const PdLiteralOperand text = Literal(OPSIZE_STRING, 0, LITERAL_STRING, "hello");
    const PdLiteralOperand chars = Literal(OPSIZE_STRING, 0, LITERAL_ASCII, "hello");
    struct Case
    {
        const char* name;
        PdDBLine line;
        int expected;
    };
    // The size of the address sets the width of each numeric value: three values after a byte
    // address take 3 bytes, one value after a word address 2, and a double word after a byte
    // address still 1. Text counts by length: "hello" takes 5 bytes as characters and 6 as a
    // string. An address without values counts its own size. A line without operands gives -1, and
    // one that breaks the pattern gives 0.
    const Case cases[] = {
        {"no operands", Line({}), -1},
        {"word address alone", Line({&vw}), 2},
        {"literal first", Line({&b1}), 0},
        {"byte address, three values", Line({&vb, &b1, &b1, &b1}), 3},
        {"word address, one value", Line({&vw, &b1}), 2},
        {"byte address, a double word taken at the address's size", Line({&vb, &d1}), 1},
        {"byte address, string with its length byte", Line({&vb, &text}), 6},
        {"byte address, characters", Line({&vb, &chars}), 5},
        {"address as a value", Line({&vb, &vb}), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.line.GetAddressOffset(), c.expected) << c.name;
}

TEST(PdDBLineTest, LastOperandBookmarkAndCopies)
{
    const PdAddressOperand vb = Address(OPSIZE_BYTE, 10);
    const PdLiteralOperand one = Literal(OPSIZE_BYTE, 1);
    const PdLiteralOperand two = Literal(OPSIZE_BYTE, 2);
    PdDBLine line = Line({&vb, &one, &two});
    // PD_LAST_OPERAND is worked out at the time of the call: after the removal the same index
    // means the operand before.
    ASSERT_NE(line.GetOperand(PD_LAST_OPERAND), nullptr);
    EXPECT_TRUE(*line.GetOperand(PD_LAST_OPERAND) == two);
    EXPECT_TRUE(line.RemoveOperand(PD_LAST_OPERAND));
    EXPECT_EQ(line.GetOperandCnt(), 2);
    EXPECT_TRUE(*line.GetOperand(PD_LAST_OPERAND) == one);

    // GetModify hands out a reference, so the flag is set by assigning to the call.
    line.GetModify() = 1;
    EXPECT_EQ(line.GetModify(), 1);
    line.SetIsBookMarked(1);
    line.SetExtra(7);
    const PdDBLine copy(line);
    EXPECT_EQ(copy.IsBookMarked(), 1);
    EXPECT_EQ(copy.GetExtra(), 7u);
    // Empty clears operands, modify flag and extra value but keeps the bookmark, which belongs to
    // the place in the block more than to its content.
    line.Empty();
    EXPECT_EQ(line.IsBookMarked(), 1);
    EXPECT_EQ(line.GetOperandCnt(), 0);
    EXPECT_EQ(line.GetModify(), 0);
    EXPECT_EQ(line.GetExtra(), 0u);

    PdDBLine empty;
    // With no operands there is no last one: removal answers false and the getter null.
    EXPECT_FALSE(empty.RemoveOperand(PD_LAST_OPERAND));
    EXPECT_EQ(empty.GetOperand(PD_LAST_OPERAND), nullptr);
}

TEST(PdDBLineTest, ValidateMarksOperandsOfTheWrongKind)
{
    const PdAddressOperand vb = Address(OPSIZE_BYTE, 10);
    const PdLiteralOperand one = Literal(OPSIZE_BYTE, 1);
    // Position decides which kind is right: an address at 0, a literal after it. The second line
    // has the same operands swapped, so both of its positions are wrong.
    const PdDBLine good = Line({&vb, &one});
    const PdDBLine bad = Line({&one, &vb});
    for (WORD n : {0, 1})
    {
        // New flags for each call and each line, so that a bit set by one validation cannot be
        // taken for the result of another.
        OPERAND_FLAGS flags;
        EXPECT_EQ(good.ValidateOperand(n, flags, 0), 0);
        EXPECT_EQ(flags.m_dwFlags & OPF_INVALID, 0u) << n;
        OPERAND_FLAGS badFlags;
        bad.ValidateOperand(n, badFlags, 0);
        EXPECT_EQ(badFlags.m_dwFlags & OPF_INVALID, OPF_INVALID) << n;
    }
}

TEST(PdDataBlockTest, SlotsListsAndCounts)
{
    PdDataBlock block;
    // -1 stands for no last slot, since 0 would be a valid index.
    EXPECT_EQ(block.GetLast(), -1);
    const PdAddressOperand vb = Address(OPSIZE_BYTE, 0);
    const PdDBLine line = Line({&vb});
    // Inserting at an index equal to the current size appends. Slot 1 gets a null line: it counts
    // as a slot but holds nothing.
    for (WORD i = 0; i < 5; ++i)
        EXPECT_TRUE(block.InsertAt(i, i == 1 ? nullptr : &line));
    for (WORD i = 0; i < 3; ++i)
        EXPECT_TRUE(block.InsertCodeLine(i));
    for (WORD i = 0; i < 2; ++i)
        EXPECT_TRUE(block.InsertComment(i));
    EXPECT_EQ(block.GetLineCnt(), 5);
    EXPECT_EQ(block.GetElement(1), nullptr);
    // With five slots, 5 would still be a valid place to insert but 7 would leave a gap. For
    // replacing and removing, 5 is already the first index outside.
    EXPECT_FALSE(block.InsertAt(7, &line));
    EXPECT_FALSE(block.ReplaceAt(5, &line));
    EXPECT_FALSE(block.RemoveAt(5));
    EXPECT_FALSE(block.RemoveElement(5));

    // operator[] makes the line of an empty slot and of a slot past the end.
    EXPECT_EQ(block[1].GetOperandCnt(), 0);
    EXPECT_NE(block.GetElement(1), nullptr);
    // An index past the end adds one slot at the end and does not fill up to the index: with five
    // slots, block[20] makes slot 5, where the type set here is found again.
    block[20].SetType(3);
    EXPECT_EQ(block.GetSize(), 6);
    EXPECT_EQ(block.GetElement(5)->GetType(), 3);

    // Each of the two calls takes out a whole slot and closes the gap, so six slots become four
    // and the old slot 2 is now slot 0.
    EXPECT_TRUE(block.RemoveElement(0));
    EXPECT_TRUE(block.RemoveAt(0));
    EXPECT_EQ(block.GetSize(), 4);
    EXPECT_TRUE(block.InsertOperand(0, 0));
    // The line now in slot 0 was built with one address operand; the inserted one makes two.
    EXPECT_EQ(block.GetOperandList(0)->GetSize(), 2);
    EXPECT_FALSE(block.InsertOperand(50, 0));
    EXPECT_EQ(block.GetOperandList(50), nullptr);
}

TEST(PdDataBlockTest, StoredSlotsKeepTheirPlaces)
{
    PdDataBlock block;
    block.RecordName(EXString("Page"));
    block.SetComment(PdString("comment"));
    block.SetAuthor(PdString("author"));
    const PdAddressOperand vb = Address(OPSIZE_BYTE, 4);
    const PdLiteralOperand seven = Literal(OPSIZE_BYTE, 7);
    PdDBLine line = Line({&vb, &seven});
    line.SetIsBookMarked(1);
    line.SetStatus(-3);
    block.InsertAt(0, &line);
    // The empty slot stands between two filled ones, so a reader that dropped it would move the
    // second line from 2 to 1.
    block.InsertAt(1, nullptr);
    block.InsertAt(2, &line);
    block.InsertComment(0);
    block.ReplaceComment(0, PdComment("first"));
    CByteArray code;
    code.Add(0xAB);
    block.ReplaceCompCode(code);
    // This line is there to be lost: the test ends by checking that it did not come back from the
    // stream.
    block.InsertCodeLine(0);

    CCompMemFile file;
    block.Store(file);
    // version, three model strings, password length, slot count, then slot 0's marker.
    const std::vector<BYTE> bytes = [&file]
    {
        file.SeekToBegin();
        std::vector<BYTE> all(file.GetLength());
        file.Read(all.data(), static_cast<UINT>(all.size()));
        return all;
    }();
    // The position of the slot count: 1 byte of version, then 3 bytes in front of each of the
    // strings of 4, 7 and 6 characters, then 2 bytes of password length, 29 in all.
    const size_t slots = 1 + (3 + 4) + (3 + 7) + (3 + 6) + 2;
    ASSERT_GT(bytes.size(), slots + 4);
    // Both numbers are 16 bits, low byte first: three slots, counting the empty one, and then 0 as
    // the marker of the filled slot 0.
    EXPECT_EQ(bytes[slots] | bytes[slots + 1] << 8, 3);
    EXPECT_EQ(bytes[slots + 2] | bytes[slots + 3] << 8, 0);

    // Reading the bytes for the layout check left the position at the end, so the stream is
    // rewound for Retrieve.
    file.SeekToBegin();
    PdDataBlock read;
    read.Retrieve(file);
    // Nothing left over means that the reader takes exactly as many bytes as the writer put out.
    // The map stores blocks one after another, and a difference would shift what follows.
    EXPECT_EQ(file.GetRemaining(), 0u);
    EXPECT_EQ(read.GetName(), EXString("Page"));
    EXPECT_EQ(read.GetAuthor().m_Text, EXString("author"));
    EXPECT_EQ(read.GetComment().m_Text, EXString("comment"));
    ASSERT_EQ(read.GetSize(), 3);
    EXPECT_EQ(read.GetElement(1), nullptr);
    for (WORD i : {0, 2})
    {
        const PdDBLine* pLine = read.GetElement(i);
        ASSERT_NE(pLine, nullptr);
        EXPECT_TRUE(pLine->GetOperandList() == line.GetOperandList());
        EXPECT_EQ(pLine->IsBookMarked(), 1);
        EXPECT_EQ(pLine->GetStatus(), -3);
    }
    EXPECT_EQ(read.GetNumComments(), 1);
    EXPECT_EQ(read.GetComment(0)->m_Text, EXString("first"));
    EXPECT_EQ(read.GetCompCodeSize(), 1);
    // Code lines live in memory only.
    EXPECT_EQ(read.GetCodeLines().GetSize(), 0);
}

TEST(PdDataBlockTest, ShortOrNewerRecordsAreRefused)
{
    PdDataBlock block;
    const PdAddressOperand vb = Address(OPSIZE_BYTE, 4);
    const PdDBLine line = Line({&vb});
    block.InsertAt(0, &line);
    CCompMemFile file;
    block.Store(file);
    const DWORD length = static_cast<DWORD>(file.GetLength());
    // The cuts fall after the version byte, within the strings, and one byte before the end. All
    // three must give the status for a corrupt file and not a block read in part.
    for (DWORD cut : {1u, 5u, length - 1})
    {
        std::vector<BYTE> bytes(cut);
        // Each pass reads from the start, since the read before has moved the position.
        file.SeekToBegin();
        file.Read(bytes.data(), cut);
        CCompMemFile shortFile;
        Load(shortFile, bytes);
        PdDataBlock read;
        try
        {
            read.Retrieve(shortFile);
            ADD_FAILURE() << "read a record cut at " << cut;
        }
        catch (const CStatusException& code)
        {
            EXPECT_EQ(code.GetStatusCode(), SC_PRJ_FILE_CORRUPT);
        }
    }
    CCompMemFile newer;
    // A version byte above the newest known form is refused.
    Load(newer, {3});
    PdDataBlock read;
    EXPECT_THROW(read.Retrieve(newer), CStatusException);
    // A count of slots that the stream cannot hold is refused before anything is sized.
    CCompMemFile huge;
    // Empty strings and no password, followed by a count of tens of thousands of slots in a stream
    // of a few bytes.
    Load(huge, {2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF});
    EXPECT_THROW(read.Retrieve(huge), CStatusException);
}

TEST(PdDataBlockTest, PasswordIsScrambledOnceAndClearedWhenUnprotected)
{
    const ScopedScrambler scrambler(&InvertScrambler);
    PdDataBlock block;
    const CByteArray clear = Bytes("abc");
    block.SetProtection(0x100, clear);
    // The expected bytes are made with the same function: "abc" is 61 62 63 in hex and becomes 9E
    // 9D 9C.
    CByteArray scrambled = clear;
    InvertScrambler(scrambled, 0);
    EXPECT_TRUE(Same(block.GetPassword(), scrambled));
    EXPECT_EQ(block.GetABSProtectionLevel(), PD_PROT_READWRITE);

    // The held bytes, or a copy of them, keep the password as it is.
    block.SetProtection(0x010, block.GetPassword());
    EXPECT_TRUE(Same(block.GetPassword(), scrambled));
    const CByteArray copy = block.GetPassword();
    // The copy lies elsewhere in memory, so the block must know its password by content and not by
    // address.
    block.SetProtection(0x100, copy);
    EXPECT_TRUE(Same(block.GetPassword(), scrambled));

    // A password is given here, but level 0x001 is unprotected: the new one is not taken and the
    // old one is cleared.
    block.SetProtection(0x001, clear);
    EXPECT_EQ(block.GetPassword().GetSize(), 0);
    EXPECT_EQ(block.GetABSProtectionLevel(), PD_PROT_UNPROTECTED);
}

TEST(PdDataBlockTest, NoPasswordIsTakenWithoutAScrambler)
{
    const ScopedScrambler none(nullptr);
    PdDataBlock block;
    // The exception must come before anything is changed: the checks below find no password and
    // the default protection.
    EXPECT_THROW(block.SetProtection(0x100, Bytes("abc")), CStatusException);
    EXPECT_EQ(block.GetPassword().GetSize(), 0);
    EXPECT_EQ(block.GetProtection(), PD_PROT_DEFAULT);
}

TEST(PdDataBlockTest, NodeTypeByOwner)
{
    // The protection value tells who owns the block, and the node type follows from it. 0x001 and
    // 0x008 share type 32.
    const struct
    {
        Pd_PROTECTION protection;
        PdNodeType expected;
    } cases[] = {{0x001, 32}, {0x010, 33}, {0x002, 38}, {0x200, 39}, {0x004, 35}, {0x040, 36}, {0x008, 32}};
    for (const auto& c : cases)
    {
        PdDataBlock block;
        // The qualified call goes to the base class, which sets the level without a password and
        // so needs no scrambler.
        block.PdLeaf::SetProtection(c.protection);
        EXPECT_EQ(block.GetNodeType(), c.expected) << std::hex << c.protection;
    }
}

TEST(PdDataBlockMapTest, AddNamesAndNumbersInAProject)
{
    PdProject project;
    PdDataBlockMap& map = MapOf(project);
    // Starts from an empty map, because the numbers expected below count from 0.
    map.Empty();
    const Pd_ID first = map.Add(PD_IDTYPE_DB);
    const Pd_ID second = map.Add(PD_IDTYPE_DB);
    EXPECT_EQ(first.offset, 0);
    EXPECT_EQ(second.offset, 1);
    // Frees number 0 while 1 stays taken, so the next Add has to fill the gap and not go on with
    // 2.
    map.RemoveAt(first);
    // The first free number, and the first name no block carries.
    const Pd_ID third = map.Add(PD_IDTYPE_DB);
    EXPECT_EQ(third.offset, 0);
    PdDataBlock* pSecond = nullptr;
    PdDataBlock* pThird = nullptr;
    ASSERT_TRUE(map.GetAt(second, pSecond));
    ASSERT_TRUE(map.GetAt(third, pThird));
    EXPECT_GT(pSecond->GetName().GetLength(), 0);
    // Number and name are chosen separately. The third block reuses number 0, but its name must
    // still differ from that of the block that stayed.
    EXPECT_NE(pSecond->GetName(), pThird->GetName());
    EXPECT_EQ(map.Add(PD_IDTYPE_DB).offset, 2);
    EXPECT_EQ(map.GetCnt(PD_IDTYPE_DB_FOLDER), 3);
    EXPECT_EQ(map.GetCnt(PD_IDTYPE_DB), 3);
    EXPECT_EQ(map.GetOffset(second, PD_IDTYPE_DB), 1);
    EXPECT_EQ(map.GetOffset(Pd_ID(PD_IDTYPE_DB, 9, 1, GUID_NULL), PD_IDTYPE_DB), 0xFFFF);
    // A position past the end gives the id of the last block, here number 2. An empty map has no
    // last block and answers 0xFFFF, as the end of the test shows.
    EXPECT_EQ(map.GetId(PD_IDTYPE_DB, 99).offset, 2);

    // Outside a project blocks stay unnamed.
    PdDataBlockMap loose;
    loose.Add(PD_IDTYPE_DB);
    PdDataBlock* pLoose = nullptr;
    ASSERT_TRUE(loose.GetAt(Pd_ID(PD_IDTYPE_DB, 0, 1, GUID_NULL), pLoose));
    EXPECT_EQ(pLoose->GetName().GetLength(), 0);
    EXPECT_EQ(PdDataBlockMap().GetId(PD_IDTYPE_DB, 0).offset, 0xFFFF);
}

TEST(PdDataBlockMapTest, InsertUnderATakenIdChangesNothing)
{
    PdDataBlockMap map;
    PdDataBlock block;
    block.RecordName(EXString("one"));
    const Pd_ID id(PD_IDTYPE_DB, 4, 1, GUID_NULL);
    ASSERT_TRUE(map.InsertAt(id, &block));
    // The tree is counted as well as the blocks: a refused insert must not leave a node behind.
    const int children = map.GetNodeCnt();
    block.RecordName(EXString("two"));
    EXPECT_FALSE(map.InsertAt(id, &block));
    EXPECT_EQ(map.GetCount(), 1);
    EXPECT_EQ(map.GetNodeCnt(), children);
    PdDataBlock* pHeld = nullptr;
    ASSERT_TRUE(map.GetAt(id, pHeld));
    // The local block was renamed to "two" after the first insert, yet the held one is still
    // "one": the map keeps a copy of its own.
    EXPECT_EQ(pHeld->GetName(), EXString("one"));
}

TEST(PdDataBlockMapTest, SetIdRecordsMoveToRekeys)
{
    PdDataBlockMap map;
    const Pd_ID id = map.Add(PD_IDTYPE_DB);
    PdDataBlock* pBlock = nullptr;
    ASSERT_TRUE(map.GetAt(id, pBlock));
    const Pd_ID other(PD_IDTYPE_DB, 7, 1, GUID_NULL);

    // Through the block: the map records the id, the key stays.
    pBlock->SetID(other);
    EXPECT_EQ(pBlock->GetID().offset, 7);
    EXPECT_TRUE(map.GetAt(id, pBlock));
    EXPECT_FALSE(map.SetID(id, other));

    const Pd_ID moved(PD_IDTYPE_DB, 9, 1, GUID_NULL);
    EXPECT_TRUE(map.MoveTo(id, moved));
    EXPECT_FALSE(map.GetAt(id, pBlock));
    ASSERT_TRUE(map.GetAt(moved, pBlock));
    EXPECT_EQ(pBlock->GetID().offset, 9);

    // A taken number leaves the block where it was.
    map.Add(PD_IDTYPE_DB);
    EXPECT_FALSE(map.MoveTo(moved, Pd_ID(PD_IDTYPE_DB, 0, 1, GUID_NULL)));
    EXPECT_TRUE(map.GetAt(moved, pBlock));
    EXPECT_EQ(map.GetCount(), 2);

    const GUID guid = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    pBlock->SetGUID(guid);
    EXPECT_EQ(pBlock->GetGUID(), guid);
    EXPECT_FALSE(map.SetGUID(moved, guid));
}

TEST(PdDataBlockMapTest, WizardBlocksLiveInTheirFolderWhileThereAreAny)
{
    PdDataBlockMap map;
    map.Add(PD_IDTYPE_DB);
    EXPECT_EQ(map.GetNodeCnt(), 1);
    PdDataBlock wizard;
    // Sets the wizard's level through the base class, without touching the password.
    wizard.PdLeaf::SetProtection(0x004);
    const Pd_ID id(PD_IDTYPE_DB, 5, 0x004, GUID_NULL);
    ASSERT_TRUE(map.InsertAt(id, &wizard));
    // The map's children are now the first block and the wizard folder; the folder appears with
    // its first block.
    EXPECT_EQ(map.GetNodeCnt(), 2);
    PdDataBlock* pBlock = nullptr;
    ASSERT_TRUE(map.GetAt(id, pBlock));
    EXPECT_EQ(HolderType(map, pBlock->GetHandle()), 34);

    // Taking the wizard's protection away moves it to the map folder.
    const ScopedScrambler scrambler(&InvertScrambler);
    ASSERT_TRUE(map.SetProtectionLevel(id, 0x001, CByteArray()));
    // Still two children, but different ones: both blocks now hang in the map itself, and the
    // emptied wizard folder is gone.
    EXPECT_EQ(map.GetNodeCnt(), 2);
    EXPECT_EQ(HolderType(map, pBlock->GetHandle()), 31);
    // The id still carries protection 0x004 while the block has 0x001, and the block is found all
    // the same.
    ASSERT_TRUE(map.RemoveAt(id));
    EXPECT_EQ(map.GetNodeCnt(), 1);
}

TEST(PdDataBlockMapTest, BookmarksAcrossBlocks)
{
    PdDataBlockMap map;
    const PdDBLine line;
    // Three blocks numbered 0 to 2 with four lines each. Block 1 gets no bookmark, so a search has
    // to pass over a whole block.
    for (int b = 0; b < 3; ++b)
    {
        const Pd_ID id = map.Add(PD_IDTYPE_DB);
        PdDataBlock* pBlock = nullptr;
        map.GetAt(id, pBlock);
        for (WORD i = 0; i < 4; ++i)
            pBlock->InsertAt(i, &line);
    }
    const Pd_ID id0(PD_IDTYPE_DB, 0, 1, GUID_NULL);
    const Pd_ID id2(PD_IDTYPE_DB, 2, 1, GUID_NULL);
    map.SetBookmark(id2, 1, 1);
    map.SetBookmark(id0, 3, 1);
    int flag = 0;
    EXPECT_EQ(map.GetBookmark(id2, 1, flag), 0);
    EXPECT_EQ(flag, 1);
    map.GetBookmark(id2, 9, flag);
    EXPECT_EQ(flag, 0);

    Pd_ID id = id0;
    WORD line0 = 3;
    int found = 0;
    EXPECT_EQ(map.FindNextBookmark(id, line0, found), 0);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(id.offset, 2);
    EXPECT_EQ(line0, 1);
    // Onward from there wraps to the first block.
    found = 0;
    EXPECT_EQ(map.FindNextBookmark(id, line0, found), 0);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(id.offset, 0);
    EXPECT_EQ(line0, 3);
    found = 0;
    EXPECT_EQ(map.FindPrevBookmark(id, line0, found), 0);
    EXPECT_EQ(id.offset, 2);
    EXPECT_EQ(line0, 1);

    Pd_ID missing(PD_IDTYPE_DB, 9, 1, GUID_NULL);
    found = 0;
    // A block that is not in the map is an error, not a search without result. The cast is needed
    // because the constant does not fit in a signed 32-bit number.
    EXPECT_EQ(map.FindNextBookmark(missing, line0, found), static_cast<LONG>(0xE0000AF6));
    map.DeleteAllBookmarks();
    map.GetBookmark(id0, 3, flag);
    EXPECT_EQ(flag, 0);
}

TEST(PdDataBlockMapTest, RoundTripKeepsIdsAndBlocks)
{
    PdDataBlockMap map;
    const GUID guid = {9, 8, 7, {6, 5, 4, 3, 2, 1, 0, 1}};
    PdDataBlock block;
    block.RecordName(EXString("Lib"));
    block.RecordGUID(guid);
    const PdAddressOperand vw = Address(OPSIZE_WORD, 8);
    const PdLiteralOperand value = Literal(OPSIZE_WORD, 0x1234);
    const PdDBLine line = Line({&vw, &value});
    block.InsertAt(0, &line);
    // Number, library protection and guid are all different from the defaults, so each of them
    // shows if it is lost on the way.
    ASSERT_TRUE(map.InsertAt(Pd_ID(PD_IDTYPE_DB, 3, 0x020, guid), &block));
    map.Add(PD_IDTYPE_DB);

    CCompMemFile file;
    map.Store(file);
    file.SeekToBegin();
    PdDataBlockMap read;
    read.Retrieve(file);
    EXPECT_EQ(file.GetRemaining(), 0u);
    ASSERT_EQ(read.GetCount(), 2);
    // Position 1, although this block was inserted first: the block added later took number 0 and
    // comes ahead of it.
    const Pd_ID id = read.GetId(PD_IDTYPE_DB, 1);
    EXPECT_EQ(id.offset, 3);
    EXPECT_EQ(id.protection, 0x020u);
    EXPECT_EQ(id.guid, guid);
    PdDataBlock* pBlock = nullptr;
    ASSERT_TRUE(read.GetAt(id, pBlock));
    EXPECT_EQ(pBlock->GetName(), EXString("Lib"));
    ASSERT_NE(pBlock->GetElement(0), nullptr);
    EXPECT_TRUE(pBlock->GetElement(0)->GetOperandList() == line.GetOperandList());
    // The library block sits in the library folder.
    EXPECT_EQ(HolderType(read, pBlock->GetHandle()), 37);
}

TEST(PdDataBlockMapTest, OldestFormFixture)
{
    // The map has to belong to a project here, since a block read without a name gets its default
    // name there and would stay unnamed in a loose map.
    PdProject project;
    PdDataBlockMap& map = MapOf(project);
    CCompMemFile file;
    Load(file, Fixture("datablockmap_v0.bin"));
    map.Retrieve(file);
    EXPECT_EQ(file.GetRemaining(), 0u);
    ASSERT_EQ(map.GetCount(), 1);
    const Pd_ID id = map.GetId(PD_IDTYPE_DB, 0);
    EXPECT_EQ(id.type, PD_IDTYPE_DB);
    // The number comes from the file. It is 3 although the block is alone in the map at position
    // 0, and the default name checked below ends in 1, so it does not follow the number.
    EXPECT_EQ(id.offset, 3);
    PdDataBlock* pBlock = nullptr;
    ASSERT_TRUE(map.GetAt(id, pBlock));
    // An unnamed block of the oldest form takes the first default name.
    EXPECT_GT(pBlock->GetName().GetLength(), 0);
    EXPECT_EQ(pBlock->GetName().Right(1), "1");
    EXPECT_EQ(pBlock->GetComment().m_Text, EXString("old"));
    EXPECT_EQ(pBlock->GetAuthor().m_Text, EXString("me"));
    EXPECT_EQ(pBlock->GetCompCodeSize(), 2);
    ASSERT_EQ(pBlock->GetSize(), 2);
    EXPECT_EQ(pBlock->GetElement(1), nullptr);

    const PdDBLine* pLine = pBlock->GetElement(0);
    ASSERT_NE(pLine, nullptr);
    EXPECT_EQ(pLine->GetModify(), 1);
    EXPECT_EQ(pLine->GetType(), 1);
    ASSERT_EQ(pLine->GetOperandCnt(), 3);
    // Turned into the plain operand structure, whose kind says which of its parts is filled.
    const COperand address = static_cast<COperand>(*pLine->GetOperand(0));
    EXPECT_EQ(address.m_nKind, OPERAND_ADDRESS);
    EXPECT_EQ(address.m_Address.m_eArea, AREA_V);
    EXPECT_EQ(address.m_Address.m_eSize, OPSIZE_BYTE);
    EXPECT_EQ(address.m_Address.m_ulOffset, 100u);
    const COperand text = static_cast<COperand>(*pLine->GetOperand(1));
    EXPECT_EQ(text.m_nKind, OPERAND_LITERAL);
    EXPECT_EQ(text.m_Literal.m_eType, LITERAL_ASCII);
    EXPECT_EQ(text.m_Literal.m_eSize, OPSIZE_STRING);
    EXPECT_EQ(text.m_Literal.m_Data.m_strText, "ABCDEF");
    const COperand number = static_cast<COperand>(*pLine->GetOperand(2));
    EXPECT_EQ(number.m_Literal.m_Data.m_ulValue, 7u);
}

TEST(PdDataBlockMapTest, FirstFormFixture)
{
    // No project is needed this time: the block in this fixture brings its own name.
    PdDataBlockMap map;
    CCompMemFile file;
    Load(file, Fixture("datablockmap_v1.bin"));
    map.Retrieve(file);
    EXPECT_EQ(file.GetRemaining(), 0u);
    ASSERT_EQ(map.GetCount(), 1);
    const Pd_ID id = map.GetId(PD_IDTYPE_DB, 0);
    EXPECT_EQ(id.type, PD_IDTYPE_DB);
    EXPECT_EQ(id.offset, 2);
    PdDataBlock* pBlock = nullptr;
    ASSERT_TRUE(map.GetAt(id, pBlock));
    EXPECT_EQ(pBlock->GetName(), EXString("Recipe"));
    EXPECT_EQ(pBlock->GetPassword().GetSize(), 0);
    const PdDBLine* pLine = pBlock->GetElement(0);
    ASSERT_NE(pLine, nullptr);
    EXPECT_EQ(pLine->GetType(), 2);
    EXPECT_EQ(pLine->GetStatus(), -2);
    EXPECT_EQ(pLine->GetModify(), 1);
    // A value that uses all four bytes, so a wrong byte order or a field read too narrow would
    // show.
    EXPECT_EQ(pLine->GetExtra(), 0xDEADBEEFu);
    EXPECT_EQ(pLine->IsBookMarked(), 0);
    EXPECT_EQ(pLine->GetOperandCnt(), 0);
}

} // namespace
