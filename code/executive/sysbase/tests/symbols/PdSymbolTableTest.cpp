// Tests of symbols, global and local symbol tables, the table map and the symbol table file.
#include "Sysbase/symbols/PdGlbTableMap.h"
#include "Sysbase/symbols/PdLocTable.h"
#include "Sysbase/symbols/PdSymTableFile.h"
#include "Sysbase/code/PdVariableOperand.h"

#include <Ifaceset/codec/CAddressOperand.h>
#include <Ifaceset/object/CCompMemFile.h>
#include <Ifaceset/codec/CLiteralOperand.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
// Checks symbols and their tables from single records up to whole files. PdGlobal and PdLocal pass
// through Store and Retrieve on a memory file; PdGlbTable finds symbols and keeps overlap counts;
// PdGlbTableMap looks symbols up by context GUID and follows changes made through its table
// pointers; PdSymTableFile puts a header with length and checksum before the body. Local tables
// get their addresses from AssignAddresses. A memory file must be rewound with SeekToBegin between
// writing and reading, and GetAt sets the shared table pointer anew for each table.
ADDRESS_STRUCT Addr(DWORD area, OPERAND_SIZE size, DWORD offset)
{
    ADDRESS_STRUCT a;
    a.m_eMode = ADDR_DIRECT;
    a.m_eArea = static_cast<MEMORY_AREA_MASK>(area);
    a.m_eSize = size;
    a.m_ulOffset = offset;
    return a;
}

// The data type is DT_WORD whatever the size of the address, so even a bit or byte symbol made
// here carries it.
PdGlobal Global(const char* name, const ADDRESS_STRUCT& address, const char* comment = "")
{
    PdGlobal g;
    g.SetName(PdString(name));
    g.SetAddress(address);
    g.SetDataType(DT_WORD);
    g.SetComment(PdString(comment));
    return g;
}

// Reads the whole file from its start and leaves the position at the end, so a caller that goes on
// to retrieve from the same file must rewind it. An empty file is not read at all, since data() of
// an empty vector need not point to anything.
std::vector<BYTE> Bytes(CCompMemFile& file)
{
    std::vector<BYTE> bytes(static_cast<size_t>(file.GetLength()));
    file.SeekToBegin();
    if (!bytes.empty())
        file.ReadBytes(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

// Writes a zero byte, the length as two bytes with the low one first, then the text without a
// terminator. "Speed" becomes 00 05 00 and its five letters. The text must be shorter than 65536
// bytes for its length to fit.
void PutString(std::vector<BYTE>& out, const std::string& text)
{
    out.push_back(0);
    out.push_back(static_cast<BYTE>(text.size()));
    out.push_back(static_cast<BYTE>(text.size() >> 8));
    out.insert(out.end(), text.begin(), text.end());
}

// The low byte goes first: 10 becomes 0A 00 00 00.
void PutDWord(std::vector<BYTE>& out, DWORD v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<BYTE>(v >> (8 * i)));
}

// A temporary folder for the file tests, removed afterwards.
class TempFolder
{
public:
    TempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "zelsymXXXXXX").string();
        // mkdtemp replaces the six X in the pattern itself and returns the same pointer, so it
        // needs writable memory, and the path is copied into the member before the pattern goes
        // out of scope.
        m_Path = mkdtemp(pattern.data());
    }
    // A failed ASSERT returns from the test, so the folder is removed on that path too.
    ~TempFolder() { std::filesystem::remove_all(m_Path); }
    std::string operator/(const char* name) const { return (std::filesystem::path(m_Path) / name).string(); }

private:
    std::string m_Path;
};

TEST(PdSymbolTableTest, GlobalRecordMatchesTheClipboardLayout)
{
    // Built by hand from the record the common clipboard carries: symbol part version 2,
    // name, value (version 0, kind 1, mode, size, area, offset, flags), data type, comment;
    // then version 2, the bad value and the flags with bit 7 cleared.
    std::vector<BYTE> expected;
    expected.push_back(2);
    PutString(expected, "Speed");
    expected.insert(expected.end(), {0, 1, 0, OPSIZE_WORD});
    PutDWord(expected, AREA_V);
    PutDWord(expected, 10);
    PutDWord(expected, 0);
    PutDWord(expected, DT_WORD);
    PutString(expected, "line 1\r\nline 2");
    expected.push_back(2);
    PutString(expected, "");
    // 0xC1 without bit 7 (0x80) is 0x41. The flags take two bytes, low byte first.
    expected.insert(expected.end(), {0x41, 0x00});

    PdGlobal g = Global("Speed", Addr(AREA_V, OPSIZE_WORD, 10), "line 1\r\nline 2");
    g.SetFlags(0xC1); // used (bit 7) is not stored
    CCompMemFile file;
    g.Store(file);
    EXPECT_EQ(Bytes(file), expected);

    // Reading starts from the bytes built by hand and not from the stored file, so an error made
    // alike in Store and Retrieve cannot cancel itself out.
    CCompMemFile in;
    in.Write(expected.data(), static_cast<UINT>(expected.size()));
    in.SeekToBegin();
    PdGlobal back;
    back.Retrieve(in);
    EXPECT_EQ(back.GetName().m_Text.Str(), "Speed");
    EXPECT_EQ(back.GetAddress(), g.GetAddress());
    EXPECT_EQ(back.GetFlags(), 0x41);
    // Bit 0 is set, as it is in the valid flag words 0x01 and 0x81 of the next tests, but bit 6
    // outweighs it.
    EXPECT_FALSE(back.IsValid()); // bit 6
}

TEST(PdSymbolTableTest, GlobalAndLocalRecordsRoundTrip)
{
    PdGlobal constant;
    constant.SetName(PdString("Pi"));
    LITERAL_STRUCT pi;
    pi.m_eType = LITERAL_REAL;
    pi.m_eSize = OPSIZE_DWORD;
    // This is the bit pattern of pi as a 32-bit float. The bad value below is separate text and
    // has to survive next to the literal.
    pi.m_Data.m_ulValue = 0x40490FDB;
    constant.SetLiteral(pi);
    constant.SetBadValue(PdString("3,14"));
    constant.SetFlags(0x30);
    CCompMemFile file;
    constant.Store(file);
    // Store leaves the position behind the record, so without the rewind Retrieve would find
    // nothing to read.
    file.SeekToBegin();
    PdGlobal back;
    back.Retrieve(file);
    EXPECT_TRUE(back == constant);

    PdLocal local;
    local.SetName(PdString("count"));
    local.SetVarType(VAR_IN_OUT);
    local.SetMemArea(0x7EF3);
    local.SetStatFormat(static_cast<STATUS_FORMAT>(-1)); // read back as -1, not 65535
    local.SetDataType(DT_INT);
    local.SetFlags(0x41);
    CCompMemFile localFile;
    local.Store(localFile);
    localFile.SeekToBegin();
    PdLocal localBack;
    localBack.Retrieve(localFile);
    EXPECT_TRUE(localBack == local);
    EXPECT_EQ(static_cast<LONG>(localBack.GetStatFormat()), -1);

    PdLocal wide;
    // Cut to one byte, 300 (0x12C) would turn into 44 (0x2C), another type, without a sign of it.
    // Store throws instead.
    wide.SetVarType(static_cast<VAR_TYPE>(300)); // does not fit its byte: refused, not cut
    CCompMemFile wideFile;
    EXPECT_THROW(wide.Store(wideFile), CStatusException);
}

TEST(PdSymbolTableTest, FlagWordsAndValidity)
{
    PdLocal l;
    l.SetFlags(0x01);
    EXPECT_TRUE(l.IsValid());
    // An overlap makes the symbol invalid under both tests, although bit 0 is still set.
    l.SetAddressOverlapping(1);
    EXPECT_FALSE(l.IsValid());
    EXPECT_FALSE(l.IsValidParm());
    l.SetAddressOverlapping(0);
    // With no flags set the two tests differ: IsValid needs bit 0, IsValidParm does not.
    l.SetFlags(0);
    EXPECT_FALSE(l.IsValid());
    EXPECT_TRUE(l.IsValidParm());
    l.SetDataType(0);
    EXPECT_TRUE(l.IsIllegalDataType());
    l.SetDataType(DT_BOOL);
    EXPECT_FALSE(l.IsIllegalDataType());

    PdGlobal g;
    g.SetFlags(0x81);
    EXPECT_TRUE(g.IsValid());
    g.SetIllegalRangeAddress(1);
    EXPECT_FALSE(g.IsValid());

    PdGlobal unit = Global("Sub_0", Addr(AREA_SBR, OPSIZE_WORD, 0), "first\r\nsecond");
    EXPECT_TRUE(unit.IsPouSymbol());
    // An argument of 1 gives the first line, cut before the line break; 0 gives the whole comment.
    EXPECT_EQ(unit.GetComment(1).m_Text.Str(), "first");
    EXPECT_EQ(unit.GetComment(0).m_Text.Str(), "first\r\nsecond");
    PdGlobal s;
    s.SetAddress(Addr(AREA_V, OPSIZE_BYTE, 1));
    // Setting a literal drops the address set just before: a symbol holds one or the other, so
    // mode and size fall back to invalid and undefined.
    s.SetLiteral(LITERAL_STRUCT());
    EXPECT_EQ(s.GetAddress().m_eMode, ADDR_INVALID);
    EXPECT_EQ(s.GetAddress().m_eSize, OPSIZE_UNDEFINED);
}

TEST(PdSymbolTableTest, TableFindsByNameAddressAndOperand)
{
    PdGlbTable table;
    table.Add(Global("Motor", Addr(AREA_Q, OPSIZE_BIT, 3)));
    table.Add(Global("motor", Addr(AREA_Q, OPSIZE_BIT, 4)));
    table.Add(Global("Level", Addr(AREA_V, OPSIZE_WORD, 10)));
    table.Add(Global("Flags", Addr(AREA_V, OPSIZE_BYTE, 20)));

    // Names that differ only in case are two symbols.
    EXPECT_EQ(table.FindName(PdString("Motor")), table.GetAt(0));
    EXPECT_EQ(table.FindName(PdString("motor")), table.GetAt(1));
    EXPECT_EQ(table.FindName(PdString("MOTOR")), nullptr);

    struct Case
    {
        ADDRESS_STRUCT address;
        int exact;
        const char* expected;
    };
    // With exact 1, offset and size must both match. With 0, a symbol whose range holds the whole
    // address is enough: VB11 is the second byte of VW10, while VW11 covers bytes 11 and 12 and so
    // reaches beyond it. Bit offsets count bits, so V20.5 is 20 * 8 + 5 = 165.
    const Case cases[] = {
        {Addr(AREA_V, OPSIZE_WORD, 10), 1, "Level"},        {Addr(AREA_V, OPSIZE_BYTE, 11), 1, nullptr},
        {Addr(AREA_V, OPSIZE_BYTE, 11), 0, "Level"},        // VB11 lies in VW10
        {Addr(AREA_V, OPSIZE_BIT, 20 * 8 + 5), 0, "Flags"}, // V20.5 lies in VB20
        {Addr(AREA_V, OPSIZE_WORD, 11), 0, nullptr},        // VW11 is not wholly inside VW10
        {Addr(AREA_M, OPSIZE_WORD, 10), 0, nullptr},
    };
    for (const Case& c : cases)
    {
        const PdGlobal* pFound = table.FindAddress(c.address, c.exact);
        if (c.expected == nullptr)
        {
            EXPECT_EQ(pFound, nullptr) << c.address.m_ulOffset;
        }
        else
        {
            ASSERT_NE(pFound, nullptr) << c.address.m_ulOffset;
        }
        if (pFound != nullptr && c.expected != nullptr)
        {
            EXPECT_EQ(pFound->GetName().m_Text.Str(), c.expected);
        }
    }

    PdGlbTableMap map;
    map.InsertAt(Pd_ID(3003, 0, PD_PROT_DEFAULT, GUID_NULL), table);
    PdGlobal found;
    // The kind of operand decides the search: an address operand is looked up by address, a
    // variable operand by name, and a literal finds nothing.
    CAddressOperand level(Addr(AREA_V, OPSIZE_WORD, 10));
    ASSERT_TRUE(map.GetAt(level, found, GUID_NULL, 1));
    EXPECT_EQ(found.GetName().m_Text.Str(), "Level");
    PdVariableOperand name;
    name.SetName(PdString("Flags"));
    ASSERT_TRUE(map.GetAt(name, found, GUID_NULL, 1));
    EXPECT_EQ(found.GetAddress().m_ulOffset, 20u);
    CLiteralOperand literal;
    EXPECT_FALSE(map.GetAt(literal, found, GUID_NULL, 1));
}

TEST(PdSymbolTableTest, OverlapCountsFollowInsertReplaceAndRemove)
{
    PdGlbTable table;
    table.Add(Global("B0", Addr(AREA_V, OPSIZE_BYTE, 0)));
    table.Add(Global("W0", Addr(AREA_V, OPSIZE_WORD, 0)));
    table.Add(Global("X1", Addr(AREA_V, OPSIZE_BIT, 8 + 1)));
    table.Add(Global("B2", Addr(AREA_V, OPSIZE_BYTE, 2)));
    table.Add(Global("T0", Addr(AREA_T, OPSIZE_WORD, 0)));
    table.Add(Global("T1", Addr(AREA_T, OPSIZE_WORD, 1)));
    // VB0 and VW0 share byte 0; VW0 and V1.1 share byte 1; VB2 and the timers stand alone.
    const DWORD expected[] = {1, 2, 1, 0, 0, 0};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(table.GetAt(i)->GetAddressOverlapping(), expected[i]) << i;

    // Replacing takes the old symbol's overlaps away and adds those of the new one. VW2 covers
    // bytes 2 and 3, so VB0 drops to 0, while VW2 and VB2 now count each other.
    table.ReplaceAt(1, Global("W2", Addr(AREA_V, OPSIZE_WORD, 2)));
    EXPECT_EQ(table.GetAt(0)->GetAddressOverlapping(), 0u);
    EXPECT_EQ(table.GetAt(1)->GetAddressOverlapping(), 1u);
    EXPECT_EQ(table.GetAt(3)->GetAddressOverlapping(), 1u);
    // Removing a row must also lower the counts of the rows it met: VW2 returns to 0.
    table.RemoveAt(3);
    EXPECT_EQ(table.GetAt(1)->GetAddressOverlapping(), 0u);
    // An index outside the table gives null or a false result and changes nothing.
    EXPECT_EQ(table.GetAt(99), nullptr);
    EXPECT_FALSE(table.RemoveAt(-1));
}

namespace
{

const GUID kLibrary = {0x11111111, 0x2222, 0x3333, {1, 2, 3, 4, 5, 6, 7, 8}};

// The map's three tables of a project with a library: the unit symbols ("Fill", SBR word 2),
// the user's ("Tank", V word 0) and the library's ("LibVar", V word 500, under kLibrary).
struct ThreeTables
{
    Pd_ID units;
    Pd_ID user;
    Pd_ID lib;
};

ThreeTables AddThreeTables(PdGlbTableMap& map)
{
    // Braced initialisers are evaluated from left to right, so the tables are added in the order
    // units, user, lib.
    const ThreeTables ids{map.Add(3001), map.Add(3003), map.Add(3002)};
    PdGlbTable* pTable = nullptr;
    // EXPECT is used because ASSERT returns without a value and so cannot stand in a function that
    // returns a struct.
    EXPECT_TRUE(map.GetAt(ids.units, pTable));
    pTable->Add(Global("Fill", Addr(AREA_SBR, OPSIZE_WORD, 2)));
    EXPECT_TRUE(map.GetAt(ids.user, pTable));
    pTable->Add(Global("Tank", Addr(AREA_V, OPSIZE_WORD, 0)));
    // The GUID is what puts the table into the library's context. The id that Add returned still
    // finds the table afterwards.
    EXPECT_TRUE(map.SetGUID(ids.lib, kLibrary));
    EXPECT_TRUE(map.GetAt(ids.lib, pTable));
    pTable->Add(Global("LibVar", Addr(AREA_V, OPSIZE_WORD, 500)));
    return ids;
}

} // namespace

TEST(PdSymbolTableTest, TableMapLooksUpInContextAndFallsBackToUnitSymbols)
{
    const GUID library = kLibrary;
    PdGlbTableMap map;
    const auto [units, user, lib] = AddThreeTables(map);
    EXPECT_EQ(map.GetCnt(3003), 1);
    EXPECT_EQ(map.GetId(3003, 0).offset, user.offset);
    // There is one table of this type, so index 1 is past the last and gives an id of type 0.
    EXPECT_EQ(map.GetId(3003, 1).type, 0);
    PdGlbTable* pTable = nullptr;

    PdGlobal found;
    EXPECT_TRUE(map.GetAt(PdString("Tank"), found, GUID_NULL));
    EXPECT_TRUE(map.GetAt(PdString("LibVar"), found, library));
    // A library context does not reach the user's table. The unit symbol checked next is the
    // exception.
    EXPECT_FALSE(map.GetAt(PdString("Tank"), found, library));
    // Unit symbols are found from every context.
    EXPECT_TRUE(map.GetAt(PdString("Fill"), found, library));
    EXPECT_TRUE(map.GetAt(Addr(AREA_V, OPSIZE_WORD, 500), found, library, 1));
    // The check holds when nothing is found as well as when LibVar is found; it fails only if some
    // other symbol comes back.
    EXPECT_FALSE(map.GetAt(Addr(AREA_V, OPSIZE_WORD, 500), found, {}, 0) && found.GetName().m_Text.Str() != "LibVar");

    // References by operand.
    PdVariableOperand tank;
    tank.SetName(PdString("Tank"));
    PdGlbTable user2;
    // The table serves only as the identity of the referrer. DelRef must be given the same
    // operand, table and context to take the reference back, which brings the count from 1 to 0.
    EXPECT_EQ(map.AddRef(tank, &user2, GUID_NULL), 1);
    EXPECT_EQ(map.Find(PdString("Tank"), GUID_NULL)->GetNameRefs().GetSize(), 1);
    EXPECT_EQ(map.DelRef(tank, &user2, GUID_NULL), 1);
    EXPECT_EQ(map.Find(PdString("Tank"), GUID_NULL)->GetNameRefs().GetSize(), 0);

    // The name index follows changes made through a table pointer.
    ASSERT_TRUE(map.GetAt(units, pTable));
    // The row is removed from the table directly, not by way of the map. The map's index has to
    // hear of it, or Fill would still be found.
    pTable->RemoveAt(0);
    EXPECT_FALSE(map.GetAt(PdString("Fill"), found, library));
}

// The conversion of an address to its symbol asks first whether any table holds the address
// at all: it must hold every address that the exact look-up finds in some context.
TEST(PdSymbolTableTest, TableMapHoldsExactlyTheAddressesThatSomeContextFinds)
{
    const GUID library = kLibrary;
    // No table in the map has this GUID, so from this context only the fall-back to unit symbols
    // can give a result.
    const GUID otherLibrary = {0x44444444, 0x5555, 0x6666, {1, 2, 3, 4, 5, 6, 7, 8}};
    PdGlbTableMap map;
    const Pd_ID user = AddThreeTables(map).user;
    PdGlbTable* pTable = nullptr;
    struct Case
    {
        const char* what;
        ADDRESS_STRUCT address;
        bool bHeld;
    };
    const Case cases[] = {
        {"a user symbol", Addr(AREA_V, OPSIZE_WORD, 0), true},
        {"a library symbol", Addr(AREA_V, OPSIZE_WORD, 500), true},
        {"a unit symbol", Addr(AREA_SBR, OPSIZE_WORD, 2), true},
        {"inside a symbol's range only", Addr(AREA_V, OPSIZE_BYTE, 1), false},
        {"another size at a symbol's offset", Addr(AREA_V, OPSIZE_BYTE, 0), false},
        {"no symbol", Addr(AREA_M, OPSIZE_BIT, 10), false},
    };
    for (const Case& c : cases)
    {
        // The quick question and the real search are held against the same expectation. Were
        // HoldsExactAddress false for an address that Find knows, the conversion would skip a
        // symbol that exists.
        EXPECT_EQ(map.HoldsExactAddress(c.address), c.bHeld) << c.what;
        bool bFound = false;
        // One hit in any of the three contexts is enough. VB1 gives none because, although it lies
        // inside VW0, the search is exact.
        for (const GUID& context : {GUID_NULL, library, otherLibrary})
            bFound = bFound || map.Find(c.address, context, 1) != nullptr;
        EXPECT_EQ(bFound, c.bHeld) << c.what;
    }
    // A table emptied through its pointer holds its address no more.
    ASSERT_TRUE(map.GetAt(user, pTable));
    // This table held VW0 and nothing else, and the other two do not have that address, so the
    // answer must change to false.
    pTable->RemoveAt(0);
    EXPECT_FALSE(map.HoldsExactAddress(Addr(AREA_V, OPSIZE_WORD, 0)));
}

TEST(PdSymbolTableTest, TableMapBodyAndClipboardFormsRoundTrip)
{
    PdGlbTableMap map;
    const Pd_ID id = map.Add(3003);
    PdGlbTable* pTable = nullptr;
    ASSERT_TRUE(map.GetAt(id, pTable));
    pTable->SetName("Main table");
    pTable->Add(Global("A", Addr(AREA_V, OPSIZE_BYTE, 1), "first"));
    pTable->Add(Global("B", Addr(AREA_M, OPSIZE_BIT, 3)));
    // Version, library offset, name and password are given values of their own so that the
    // comparison after reading covers more than the rows.
    pTable->SetVersion(VERSION_TAG{2, 7});
    pTable->SetLibOffset(300);
    CByteArray password;
    password.Add('p');
    password.Add('w');
    ASSERT_TRUE(map.SetProtectionLevel(id, PD_PROT_WRITE & 0x010, password));

    CCompMemFile body;
    map.Store(body);
    body.SeekToBegin();
    PdGlbTableMap back;
    back.Retrieve(body);
    // Nothing left over means that Retrieve consumed just what Store had written; a field skipped
    // on one side would show here.
    EXPECT_EQ(body.GetRemaining(), 0u);
    PdGlbTable* pBack = nullptr;
    ASSERT_TRUE(back.GetAt(id, pBack));
    EXPECT_TRUE(*pBack == *pTable);
    CByteArray held;
    ASSERT_TRUE(back.GetPassword(id, held));
    EXPECT_EQ(held.GetSize(), 2);

    // Passing the table's own password keeps it (it is neither emptied nor copied onto itself).
    pBack->SetProtection(pBack->GetProtection(), pBack->GetPassword());
    EXPECT_EQ(pBack->GetPassword().GetSize(), 2);

    CCompMemFile clip;
    // With an id, Store writes that one table and not the whole map.
    map.Store(id, clip);
    clip.SeekToBegin();
    PdGlbTableMap pasted;
    const Pd_ID target(3003, 4, PD_PROT_DEFAULT, GUID_NULL);
    // The table goes under the target id with offset 4 and not under the id it was stored from.
    pasted.Retrieve(target, clip);
    ASSERT_TRUE(pasted.GetAt(target, pBack));
    EXPECT_EQ(pBack->GetSize(), 2);
    CCompMemFile none;
    // No table has offset 9, so nothing is written and the file stays empty.
    map.Store(Pd_ID(3003, 9, PD_PROT_DEFAULT, GUID_NULL), none);
    EXPECT_EQ(none.GetLength(), 0u);
}

// The tables a project body holds are read into the map itself: every row indexed by name
// (a name twice in a table, too) and address with its overlap counts, found through the map;
// a table cut short is refused and not kept.
TEST(PdSymbolTableTest, TablesReadFromTheBodyAreIndexedWholeAndACutTableIsNotKept)
{
    PdGlbTableMap map;
    const Pd_ID first = map.Add(3003);
    const Pd_ID second = map.Add(3003);
    PdGlbTable* pTable = nullptr;
    ASSERT_TRUE(map.GetAt(first, pTable));
    // Pump at VB0 and Level at VW0 share byte 0, while the second Pump at M0.3 meets neither. The
    // counts 1, 1 and 0 below must be worked out again on reading.
    pTable->Add(Global("Pump", Addr(AREA_V, OPSIZE_BYTE, 0)));
    pTable->Add(Global("Level", Addr(AREA_V, OPSIZE_WORD, 0)));
    pTable->Add(Global("Pump", Addr(AREA_M, OPSIZE_BIT, 3)));
    ASSERT_TRUE(map.GetAt(second, pTable));
    for (int i = 0; i < 50; ++i)
        pTable->Add(
            Global(("Valve" + std::to_string(i)).c_str(), Addr(AREA_V, OPSIZE_WORD, 100 + 2 * static_cast<DWORD>(i))));

    CCompMemFile body;
    map.Store(body);
    const std::vector<BYTE> bytes = Bytes(body);
    // Bytes has read the file to its end, so it is rewound before Retrieve.
    body.SeekToBegin();
    PdGlbTableMap back;
    back.Retrieve(body);
    PdGlbTable* pBack = nullptr;
    ASSERT_TRUE(back.GetAt(first, pBack));
    ASSERT_EQ(pBack->GetSize(), 3);
    PdSymBaseList* pNamed = nullptr;
    // Both rows named Pump stand under one key, so the list found for it has two entries.
    ASSERT_EQ(pBack->GetNameMap().Lookup(PdSymNameKey(PdString("Pump")), pNamed), 1);
    EXPECT_EQ(pNamed->GetSize(), 2);
    EXPECT_EQ(pBack->GetAt(0)->GetAddressOverlapping(), 1u);
    EXPECT_EQ(pBack->GetAt(1)->GetAddressOverlapping(), 1u);
    EXPECT_EQ(pBack->GetAt(2)->GetAddressOverlapping(), 0u);
    EXPECT_EQ(pBack->FindAddress(Addr(AREA_M, OPSIZE_BIT, 3), 1), pBack->GetAt(2));
    const PdGlobal* pValve = back.Find(PdString("Valve49"), GUID_NULL);
    ASSERT_NE(pValve, nullptr);
    // The addresses step by two from 100, so the last is 100 + 2 * 49 = 198.
    EXPECT_EQ(pValve->GetAddress().m_ulOffset, 198u);
    ASSERT_TRUE(back.GetAt(second, pBack));
    // The container must be the map that did the reading, since changes made through the table
    // pointer reach the map's index that way.
    EXPECT_EQ(pBack->GetContainer(), &back);
    EXPECT_TRUE(*pBack == *pTable);

    // Cut inside the second table's rows: the read fails, the first table stays whole.
    CCompMemFile cut;
    // The second table comes last in the body, so taking 40 bytes off the end hits its rows and
    // leaves the first table complete.
    cut.Write(bytes.data(), static_cast<UINT>(bytes.size() - 40));
    cut.SeekToBegin();
    PdGlbTableMap partial;
    EXPECT_THROW(partial.Retrieve(cut), CStatusException);
    ASSERT_TRUE(partial.GetAt(first, pBack));
    EXPECT_EQ(pBack->GetSize(), 3);
    // The table that was being read when the exception came must not stay in the map half filled.
    EXPECT_FALSE(partial.GetAt(second, pBack));
}

TEST(PdSymbolTableTest, SymbolTableFileRoundTripsAndRefusesDamage)
{
    // 0xCBF43926 is the usual check value of CRC-32 for the digits 1 to 9, so it pins down
    // polynomial, start value and final inversion at once.
    EXPECT_EQ(PdSymTableFile::Crc32(reinterpret_cast<const BYTE*>("123456789"), 9), 0xCBF43926u);

    PdGlbTable table;
    table.SetName("Export");
    table.Add(Global("Valve", Addr(AREA_Q, OPSIZE_BIT, 9), "open"));
    table.Add(Global("Count", Addr(AREA_C, OPSIZE_WORD, 4)));
    TempFolder folder;
    const std::string path = folder / "table.sym";
    PdGlbTableMap map;
    const Pd_ID id = map.Add(3003);
    // The filled table is put under the id that Add gave out, and Store to a path then writes the
    // table with that id.
    map.InsertAt(id, table);
    ASSERT_EQ(map.Store(id, CString(path.c_str())), 1);
    PdGlbTableMap imported;
    const Pd_ID target(3003, 2, PD_PROT_DEFAULT, GUID_NULL);
    ASSERT_EQ(imported.Retrieve(target, CString(path.c_str())), 1);
    PdGlbTable* pImported = nullptr;
    ASSERT_TRUE(imported.GetAt(target, pImported));
    EXPECT_EQ(pImported->GetSize(), 2);
    EXPECT_EQ(*pImported->GetAt(0), *table.GetAt(0));
    // A path that cannot be opened gives 0, where a successful import gave 1.
    EXPECT_EQ(imported.Retrieve(target, CString((folder / "missing.sym").c_str())), 0);

    CByteArray good;
    PdSymTableFile::WriteBytes(table, good);
    const std::vector<BYTE> bytes(good.GetData(), good.GetData() + good.GetSize());
    struct Damage
    {
        const char* what;
        std::vector<BYTE> bytes;
    };
    std::vector<Damage> damages;
    // Each use changes one byte in a fresh copy of the good file, so the damages do not add up.
    auto with = [&](const char* what, size_t at, BYTE value)
    {
        std::vector<BYTE> b = bytes;
        b[at] = value;
        damages.push_back({what, b});
    };
    with("magic", 0, 'X');
    with("future format", 8, 2);
    // The header takes 24 bytes, as the hand-built file below shows, so 23 is a wrong length.
    with("header length", 10, 23);
    with("body length", 12, static_cast<BYTE>(bytes[12] + 1));
    // Index 30 lies behind the header, in the body. XOR with a value other than zero always
    // changes the byte, so the checksum no longer fits.
    with("body byte", 30, static_cast<BYTE>(bytes[30] ^ 0x55));
    damages.push_back({"cut", std::vector<BYTE>(bytes.begin(), bytes.end() - 1)});
    damages.push_back({"header only", std::vector<BYTE>(bytes.begin(), bytes.begin() + 20)});
    std::vector<BYTE> trailing = bytes;
    trailing.push_back(0);
    damages.push_back({"trailing byte", trailing});
    for (const Damage& d : damages)
    {
        // The table already has a row before the read. Finding one row afterwards shows that a
        // refused file does not empty or extend the table it was meant for.
        PdGlbTable kept;
        kept.Add(Global("Kept", Addr(AREA_V, OPSIZE_BYTE, 0)));
        EXPECT_NE(PdSymTableFile::ReadBytes(kept, d.bytes.data(), static_cast<DWORD>(d.bytes.size())), 0) << d.what;
        EXPECT_EQ(kept.GetSize(), 1) << d.what;
    }

    // A body whose record claims more rows than it holds, with a correct checksum: refused
    // before anything is made for the rows.
    CCompMemFile body;
    body.WriteByte(0);
    body.WriteByte(1);
    PdString("X").Store(body);
    body.WriteGuid(GUID_NULL);
    body.WriteDWord(PD_PROT_DEFAULT);
    body.WriteByte(0);
    body.WriteByte(0);
    body.WriteLong(0);
    body.WriteWord(0);
    // The record claims 268,435,456 rows and ends right here.
    body.WriteDWord(0x10000000);
    const std::vector<BYTE> bodyBytes = Bytes(body);
    // The header is taken from the good file, and then length and checksum are replaced, so that
    // the row count is the one thing wrong.
    std::vector<BYTE> file(bytes.begin(), bytes.begin() + 24);
    // The body is a few dozen bytes long, so its length fits in the lowest byte and the other
    // three are zero.
    file[12] = static_cast<BYTE>(bodyBytes.size());
    file[13] = file[14] = file[15] = 0;
    const DWORD crc = PdSymTableFile::Crc32(bodyBytes.data(), static_cast<DWORD>(bodyBytes.size()));
    // The checksum is stored at offsets 16 to 19, low byte first. It has to be right, or the file
    // would be refused for it and the row count would not be reached.
    for (int i = 0; i < 4; ++i)
        file[16 + i] = static_cast<BYTE>(crc >> (8 * i));
    file.insert(file.end(), bodyBytes.begin(), bodyBytes.end());
    PdGlbTable kept;
    EXPECT_EQ(PdSymTableFile::ReadBytes(kept, file.data(), static_cast<DWORD>(file.size())), SC_PRJ_FILE_CORRUPT);
}

// The row is made editable because AssignAddresses passes by rows that are not, as the next test
// shows.
PdLocal Local(const char* name, VAR_TYPE kind, DWORD type)
{
    PdLocal l;
    l.SetName(PdString(name));
    l.SetVarType(kind);
    l.SetDataType(type);
    l.SetEditable(1);
    return l;
}

TEST(PdSymbolTableTest, LocalAddressesOfAMixedTable)
{
    PdLocTable table;
    const PdLocal rows[] = {Local("in1", VAR_IN, DT_BOOL),  Local("in2", VAR_IN, DT_BOOL),
                            Local("in3", VAR_IN, DT_BYTE),  Local("out1", VAR_OUT, DT_WORD),
                            Local("bit", VAR_OUT, DT_BOOL), Local("tmp", VAR_TEMP, DT_DWORD)};
    for (const PdLocal& row : rows)
        table.Add(&row);
    // The empty row still takes index 6, so the open row added after it is number 7.
    table.Add(nullptr); // an empty row is passed by
    PdLocal open = Local("", VAR_TEMP, DT_BYTE);
    open.SetEditable(0); // an open row gets no address
    table.Add(&open);

    // The result counts the rows whose address changed: the six editable ones, not the empty or
    // the open row.
    EXPECT_EQ(table.AssignAddresses(), 6);
    struct Expected
    {
        OPERAND_SIZE size;
        DWORD offset;
    };
    // L0.0, L0.1, LB1, LW2, L4.0 (the bit after a word starts at the next byte), LD5.
    const Expected expected[] = {{OPSIZE_BIT, 0},  {OPSIZE_BIT, 1},  {OPSIZE_BYTE, 1},
                                 {OPSIZE_WORD, 2}, {OPSIZE_BIT, 32}, {OPSIZE_DWORD, 5}};
    for (WORD i = 0; i < 6; ++i)
    {
        const PdLocal* pRow = nullptr;
        ASSERT_TRUE(table.GetAt(i, pRow));
        const ADDRESS_STRUCT a = pRow->GetAddress();
        EXPECT_EQ(a.m_eArea, AREA_L) << i;
        EXPECT_EQ(a.m_eSize, expected[i].size) << i;
        EXPECT_EQ(a.m_ulOffset, expected[i].offset) << i;
        EXPECT_TRUE(pRow->IsValid()) << i;
    }
    const PdLocal* pOpen = nullptr;
    ASSERT_TRUE(table.GetAt(7, pOpen));
    EXPECT_FALSE(pOpen->IsAddress());
    const PdLocal* pPast = nullptr;
    EXPECT_FALSE(table.GetAt(8, pPast));
    // A second run works out the same addresses, so no row counts as changed.
    EXPECT_EQ(table.AssignAddresses(), 0); // nothing changes a second time

    PdLocal byAddress;
    // Address and name both find the row in a local table; each look-up copies the symbol into
    // byAddress.
    ASSERT_TRUE(table.GetAt(Addr(AREA_L, OPSIZE_WORD, 2), byAddress));
    EXPECT_EQ(byAddress.GetName().m_Text.Str(), "out1");
    PdVariableOperand tmp;
    tmp.SetName(PdString("tmp"));
    ASSERT_TRUE(table.GetAt(tmp, byAddress));
    EXPECT_EQ(byAddress.GetAddress().m_ulOffset, 5u);
}

TEST(PdSymbolTableTest, LocalMemoryAndParameterLimits)
{
    PdLocTable full;
    // The cast makes an lvalue of the temporary so that its address can be taken. The temporary
    // ends with the statement, so the table has to keep a row of its own.
    for (int i = 0; i < 14; ++i)
        full.Add(&static_cast<const PdLocal&>(Local("d", VAR_TEMP, DT_DWORD)));
    full.Add(&static_cast<const PdLocal&>(Local("w", VAR_TEMP, DT_WORD)));    // LW56
    full.Add(&static_cast<const PdLocal&>(Local("d57", VAR_TEMP, DT_DWORD))); // LD58 does not fit
    full.AssignAddresses();
    const PdLocal* pRow = nullptr;
    ASSERT_TRUE(full.GetAt(13, pRow));
    // Fourteen double words fill bytes 0 to 55, the last one from 13 * 4 = 52. The word then takes
    // 56 and 57, and the last double word would need 58 to 61.
    EXPECT_EQ(pRow->GetAddress().m_ulOffset, 52u);
    EXPECT_FALSE(pRow->IsIllegalUseValue());
    ASSERT_TRUE(full.GetAt(15, pRow));
    EXPECT_TRUE(pRow->IsIllegalUseValue());
    EXPECT_FALSE(pRow->IsValidParm());

    PdLocTable many;
    // One byte each keeps the 17 parameters far from the memory limit, so what is tested is their
    // number: 16 are accepted and the seventeenth is marked.
    for (int i = 0; i < 17; ++i)
        many.Add(&static_cast<const PdLocal&>(Local("p", VAR_IN, DT_BYTE)));
    many.AssignAddresses();
    ASSERT_TRUE(many.GetAt(15, pRow));
    EXPECT_FALSE(pRow->IsIllegalUseValue());
    EXPECT_EQ(pRow->GetAddress().m_ulOffset, 15u);
    ASSERT_TRUE(many.GetAt(16, pRow));
    EXPECT_TRUE(pRow->IsIllegalUseValue());
    EXPECT_EQ(pRow->GetAddress().m_ulOffset, 15u); // the running address, not advanced
}

// An empty row in the middle has to come back as an empty row, or the rows behind it would move
// up.
TEST(PdSymbolTableTest, LocalTableRoundTripsWithEmptyRows)
{
    PdLocTable table;
    const PdLocal in = Local("start", VAR_IN, DT_BOOL);
    table.Add(&in);
    table.Add(nullptr);
    const PdLocal temp = Local("work", VAR_TEMP, DT_REAL);
    table.Add(&temp);
    table.AssignAddresses();

    CCompMemFile file;
    table.Store(file);
    file.SeekToBegin();
    PdLocTable back;
    back.Retrieve(file);
    EXPECT_EQ(file.GetRemaining(), 0u);
    EXPECT_EQ(back.SimpleCompare(table), 1);
    PdLocTable copy(back);
    EXPECT_TRUE(copy == table);
    PdLocal* pRow = nullptr;
    ASSERT_TRUE(copy.GetAt(0, pRow));
    // The change is made in the copy alone. The inequality that follows shows that its rows are
    // its own and that a comment counts in the comparison.
    pRow->SetComment(PdString("changed"));
    EXPECT_TRUE(copy != table);

    // A count that the stream cannot hold is refused before rows are made.
    CCompMemFile lying;
    lying.WriteByte(1);
    // The stream claims 65535 rows and ends after the count.
    lying.WriteWord(0xFFFF);
    lying.SeekToBegin();
    EXPECT_THROW(back.Retrieve(lying), CStatusException);
}

TEST(PdSymbolTableTest, NameMapCopiesGetTheirOwnListsOverSharedSymbols)
{
    // The maps hold pointers to these three symbols, so the symbols are declared first and outlive
    // both maps.
    PdGlobal a = Global("Same", Addr(AREA_V, OPSIZE_BYTE, 0));
    PdGlobal b = Global("Same", Addr(AREA_V, OPSIZE_BYTE, 1));
    PdGlobal c = Global("Other", Addr(AREA_V, OPSIZE_BYTE, 2));
    PdSymNameMap map;
    map.InsertAt(PdSymNameKey(a.GetName()), &a);
    map.InsertAt(PdSymNameKey(b.GetName()), &b);
    map.InsertAt(PdSymNameKey(c.GetName()), &c);
    // Three symbols under two names make two keys.
    EXPECT_EQ(map.GetCount(), 2);

    PdSymNameMap copy(map);
    PdSymBaseList* pSource = nullptr;
    PdSymBaseList* pCopy = nullptr;
    ASSERT_TRUE(map.Lookup(PdSymNameKey(a.GetName()), pSource));
    ASSERT_TRUE(copy.Lookup(PdSymNameKey(a.GetName()), pCopy));
    EXPECT_NE(pSource, pCopy);
    PdSymbol* pFirst = nullptr;
    ASSERT_TRUE(pCopy->GetAt(0, pFirst));
    // The copy's list is a new one, but the entry is the same symbol: pointers are copied, not
    // symbols.
    EXPECT_EQ(pFirst, &a);
    copy.RemoveAt(PdSymNameKey(a.GetName()), &a);
    // Removing from the copy leaves the source's list with both entries.
    EXPECT_EQ(pSource->GetSize(), 2);
    // This was the last symbol called Same in the copy, so the key goes with it and only Other
    // remains. pCopy is not used from here on.
    EXPECT_EQ(copy.RemoveAt(PdSymNameKey(b.GetName()), &b), 1);
    EXPECT_EQ(copy.GetCount(), 1);
    EXPECT_FALSE(pSource->GetAt(-1, pFirst));
    // The list has two entries, so index 2 is the first one past its end.
    EXPECT_FALSE(pSource->GetAt(2, pFirst));
}
} // namespace
