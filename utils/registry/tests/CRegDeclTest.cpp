// Tests of the registry declaration classes over a temporary registry folder.
#include <Regcommon/CRegDeclHive.h>
#include <Regcommon/CRegDeclNamed.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

#include <afx/CArray.h>
#include <registry/Registry.h>
#include <gtest/gtest.h>
#include <testing/TempDir.h>

#include "RegTestSupport.h"

namespace
{

// These paths carry no root, so the tests can use them under HKEY_CURRENT_USER and
// HKEY_LOCAL_MACHINE alike. They must spell the names declared in CTop and CSub, because the
// regtest helpers go by these strings while the tree builds its paths from its own names.
constexpr const char* kKey = "Software\\ZelTest";
constexpr const char* kSubKey = "Software\\ZelTest\\Sub";

// A small declared tree:
//   Software\ZelTest: Number (5, 0..10), Wide (1033, no range), Name ("dflt"), Blob (4 bytes)
//   Software\ZelTest\Sub: Inner (7)
class CTestTree final : public CRegDeclHive
{
public:
    // Member order matters here. C++ constructs the CTop base first, then Number, Wide, Name and
    // Blob, then the base of CSub and Inner, and the BindNext calls in the CTestTree constructor
    // follow that same order without naming any object. A member that is added or moved needs the
    // matching change there.
    struct CTop final : CRegDeclKey
    {
        struct CSub final : CRegDeclKey
        {
            CSub() : CRegDeclKey("Sub") {}
            CRegDeclInt m_Inner{"Inner", 7, 0, 0};
        };
        CTop() : CRegDeclKey("Software\\ZelTest") {}
        CRegDeclInt m_Number{"Number", 5, 0, 10};
        // The bounds are compared as unsigned, so a maximum of -1 is 0xFFFFFFFF and 0..-1 lets
        // every 32-bit value through.
        CRegDeclInt m_Wide{"Wide", 1033, 0, -1};
        CRegDeclString m_Name{"Name", "dflt"};
        // Only a size is given, no default bytes; an absent Blob counts as four zero bytes.
        CRegDeclBinary m_Blob{"Blob", 4};
        CSub m_Sub;
    };

    explicit CTestTree(HKEY root = HKEY_CURRENT_USER)
    {
        SetRootKey(root);
        // Starts the walk at the first object again, so that the calls below pair up with the
        // members in the order they were constructed.
        s_aChildren.SetIndex(0);
        BindNext();  // Software\ZelTest
        // The count must equal the number of values that stand before m_Sub. With 3, the next
        // BindNext would meet Blob where Sub is meant.
        BindNext(4); //   Number, Wide, Name, Blob
        BindNext();  //   Sub
        BindNext();  //     Inner
        // The first EndKey leaves Sub and the second leaves Software\ZelTest, so the nesting is
        // back at the hive before the declaration is finished.
        EndKey();
        EndKey();
        FinishDeclaration();
    }
    // The body of this destructor runs while m_Top is still whole. The base class destructor would
    // be too late for this call, since the members are already gone by then.
    ~CTestTree() override { BeginFinalWrites(); }

    CTop m_Top;
};

// Most tests prepare the registry through regtest first, because a tree takes its values from what
// is stored when it is made. Where the final writes matter, the tree lives in an inner block and
// the registry is checked after that block.
class RegDeclTest : public ::testing::Test
{
protected:
    // googletest builds a new fixture object for each test, so no stored value passes from one
    // test to the next. The member outlives the locals of the test body, so trees made there still
    // write into the temporary registry when they go.
    zeltest::ScopedRegistry m_registry;
};

TEST_F(RegDeclTest, AbsentValuesTakeDefaultsAndAreCreatedAtDestruction)
{
    {
        CTestTree tree;
        EXPECT_EQ(tree.m_Top.m_Number.GetValue(), 5);
        EXPECT_EQ(tree.m_Top.m_Wide.GetValue(), 1033);
        EXPECT_STREQ(tree.m_Top.m_Name, "dflt");
        EXPECT_EQ(tree.m_Top.m_Number.IsFound(), 0);
        // An absent value is not found, yet already counts as changed. That mark gets the default
        // written when the tree goes; a value that was read from the registry starts with 0
        // instead.
        EXPECT_EQ(tree.m_Top.m_Number.IsChanged(), 1);
        // Reading opened nothing for writing: the keys are not created by a read.
        EXPECT_FALSE(regtest::KeyExists(HKEY_CURRENT_USER, kKey));
    }
    EXPECT_EQ(regtest::ReadInt(HKEY_CURRENT_USER, kKey, "Number"), 5u);
    EXPECT_EQ(regtest::ReadInt(HKEY_CURRENT_USER, kKey, "Wide"), 1033u);
    EXPECT_EQ(regtest::ReadString(HKEY_CURRENT_USER, kKey, "Name"), "dflt");
    EXPECT_EQ(regtest::ReadRaw(HKEY_CURRENT_USER, kKey, "Blob"), std::string(4, '\0'));
    EXPECT_EQ(regtest::ReadInt(HKEY_CURRENT_USER, kSubKey, "Inner"), 7u);
}

TEST_F(RegDeclTest, BindingGivesPathsAndReadsStoredValues)
{
    ASSERT_TRUE(regtest::WriteInt(HKEY_CURRENT_USER, kKey, "Number", 9));
    ASSERT_TRUE(regtest::WriteString(HKEY_CURRENT_USER, kKey, "Name", "stored"));
    // Five bytes are stored for a Blob declared with four, so the read below must drop the last
    // one.
    ASSERT_TRUE(regtest::WriteBinary(HKEY_CURRENT_USER, kKey, "Blob", std::string("\x01\x02\x03\x04\x05", 5)));
    CTestTree tree;
    EXPECT_EQ(tree.m_Top.m_Number.GetValue(), 9);
    EXPECT_EQ(tree.m_Top.m_Number.IsFound(), 1);
    EXPECT_EQ(tree.m_Top.m_Number.IsChanged(), 0);
    EXPECT_STREQ(tree.m_Top.m_Name, "stored");
    // A longer binary value gives its first bytes.
    BYTE blob[4] = {};
    tree.m_Top.m_Blob.GetValue(blob);
    EXPECT_EQ(blob[0], 1);
    EXPECT_EQ(blob[3], 4);

    EXPECT_EQ(tree.m_Top.m_Number.GetFullPath(), CString("Software\\ZelTest\\Number"));
    EXPECT_EQ(tree.m_Top.m_Sub.m_Inner.GetFullPath(), CString("Software\\ZelTest\\Sub\\Inner"));
    EXPECT_EQ(tree.m_Top.GetFullPath(), CString("Software\\ZelTest"));
    EXPECT_EQ(tree.m_Top.m_Sub.m_Inner.GetParent(), &tree.m_Top.m_Sub);
    EXPECT_EQ(tree.m_Top.m_Sub.m_Inner.GetHive(), &tree);
    // GetChild compares names within one level and returns the declared object itself, whether it
    // is a key or a value.
    EXPECT_EQ(tree.m_Top.GetChild("Sub"), &tree.m_Top.m_Sub);
    EXPECT_EQ(tree.m_Top.GetChild("Number"), &tree.m_Top.m_Number);
    // The second argument is an object to pass over. With m_Number left out no other child is
    // called Number, so the result is null.
    EXPECT_EQ(tree.m_Top.GetChild("Number", &tree.m_Top.m_Number), nullptr);
    EXPECT_EQ(tree.m_Top.GetChild(nullptr), nullptr);
    // The hive has one child whose name contains the backslash. The path is matched as a whole and
    // not split into two levels.
    EXPECT_EQ(tree.GetChild("Software\\ZelTest"), &tree.m_Top);

    // A value directly under the hive: its full path is its name.
    CRegDeclInt loose("Loose", 1, 0, 0);
    tree.BindChild(&loose, FALSE);
    EXPECT_EQ(loose.GetFullPath(), CString("Loose"));
    // Locals are destroyed in reverse order, so loose goes before tree. Without this call the tree
    // would still refer to a dead object during its final writes.
    tree.RemoveChild(&loose, FALSE);
}

// One case of the clamp test: start is the declared default, set is the value handed to SetValue,
// and expected is what GetValue must then give.
struct ClampCase
{
    int minimum;
    int maximum;
    int start;
    int set;
    int expected;
};

// googletest finds this function by argument-dependent lookup, so it has to stay in the namespace
// of ClampCase. Without it a failing case would be shown as raw bytes.
void PrintTo(const ClampCase& c, std::ostream* os)
{
    *os << "range " << c.minimum << ".." << c.maximum << " set " << c.set;
}

// Deriving from RegDeclTest gives each parameter its own temporary registry as well.
class RegDeclClampTest : public RegDeclTest, public ::testing::WithParamInterface<ClampCase>
{
};

// Both bounds and the new value are compared as unsigned numbers. For 0..2 a set of -1 is
// 0xFFFFFFFF, which is above 2 and becomes 2, not 0; for 100..1000 a set of 50 is raised to 100.
TEST_P(RegDeclClampTest, SetValueClampsAsUnsigned)
{
    CTestTree tree;
    const ClampCase& c = GetParam();
    CRegDeclInt value("Clamped", c.start, c.minimum, c.maximum);
    tree.m_Top.BindChild(&value, FALSE);
    value.SetValue(c.set);
    EXPECT_EQ(value.GetValue(), c.expected);
    tree.m_Top.RemoveChild(&value, FALSE);
    // The value no longer has a parent at this point. Clearing the mark leaves it nothing to write
    // when it is destroyed at the end of the test.
    value.m_bChanged = 0;
}

// The last case tells an empty range from a real one: if 0..0 were applied, -5 would become 0, but
// equal bounds switch the check off and -5 stays.
INSTANTIATE_TEST_SUITE_P(Ranges, RegDeclClampTest,
                         ::testing::Values(ClampCase{0, 2, 0, 7, 2},  // above the maximum
                                           ClampCase{0, 2, 0, -1, 2}, // -1 is 0xFFFFFFFF
                                           ClampCase{0, 1, 1, -1, 1}, ClampCase{0, -1, 1033, -1, -1}, // no range
                                           ClampCase{0, -1, 1033, 7, 7}, ClampCase{100, 1000, 100, 50, 100},
                                           ClampCase{100, 1000, 100, 2000, 1000},
                                           ClampCase{0, 0, 0, -5, -5})); // min == max: none

// SetValue compares without regard to case and keeps the old spelling when only the case differs.
// Code that needs a new spelling stored can't get it through SetValue alone.
TEST_F(RegDeclTest, StringChangeOfCaseAloneIsNoChange)
{
    ASSERT_TRUE(regtest::WriteString(HKEY_CURRENT_USER, kKey, "Name", "Value"));
    CTestTree tree;
    tree.m_Top.m_Name.SetValue("VALUE");
    EXPECT_STREQ(tree.m_Top.m_Name, "Value");
    EXPECT_EQ(tree.m_Top.m_Name.IsChanged(), 0);
    // A null pointer leaves the text as it is; it does not empty the string.
    tree.m_Top.m_Name.SetValue(nullptr);
    EXPECT_STREQ(tree.m_Top.m_Name, "Value");
    tree.m_Top.m_Name = "Other";
    EXPECT_STREQ(tree.m_Top.m_Name, "Other");
    EXPECT_EQ(tree.m_Top.m_Name.IsChanged(), 1);
}

TEST_F(RegDeclTest, WriteOnDestroyWaitsAndImmediateModeWritesAtOnce)
{
    ASSERT_TRUE(regtest::WriteInt(HKEY_CURRENT_USER, kKey, "Number", 1));
    {
        CTestTree tree;
        tree.m_Top.m_Number.SetValue(3);
        EXPECT_EQ(tree.m_Top.m_Number.GetValue(), 3);
        // The tree already answers 3 while the registry still holds 1, so the two differ until the
        // tree is destroyed.
        EXPECT_EQ(regtest::ReadInt(HKEY_CURRENT_USER, kKey, "Number"), 1u);
    }
    EXPECT_EQ(regtest::ReadInt(HKEY_CURRENT_USER, kKey, "Number"), 3u);

    CTestTree tree;
    // From here each set goes to the registry at once, and the changed mark is clear again
    // afterwards, so nothing is left over for the destructor.
    tree.SetWriteCacheOnDelete(0);
    tree.m_Top.m_Number = 4;
    EXPECT_EQ(regtest::ReadInt(HKEY_CURRENT_USER, kKey, "Number"), 4u);
    EXPECT_EQ(tree.m_Top.m_Number.IsChanged(), 0);
    // Fresh is not a declared member. Writing to an unknown name is allowed and follows the same
    // immediate mode.
    tree.m_Top.WriteIntValue("Fresh", 12);
    EXPECT_EQ(regtest::ReadInt(HKEY_CURRENT_USER, kKey, "Fresh"), 12u);
    tree.m_Top.WriteStringValue("FreshText", CString("abc"));
    EXPECT_EQ(regtest::ReadString(HKEY_CURRENT_USER, kKey, "FreshText"), "abc");
}

TEST_F(RegDeclTest, ValuesNotSetAreNotWrittenBack)
{
    ASSERT_TRUE(regtest::WriteInt(HKEY_CURRENT_USER, kKey, "Number", 6));
    ASSERT_TRUE(regtest::WriteString(HKEY_CURRENT_USER, kKey, "Name", "mine"));
    {
        CTestTree tree;
        EXPECT_EQ(tree.m_Top.m_Number.GetValue(), 6);
        // Another program changes both values while the tree is alive.
        ASSERT_TRUE(regtest::WriteInt(HKEY_CURRENT_USER, kKey, "Number", 8));
        ASSERT_TRUE(regtest::WriteString(HKEY_CURRENT_USER, kKey, "Name", "theirs"));
        // Gives the destructor something to write under the same key. The test thereby shows that
        // writing one value does not carry along the unchanged ones beside it.
        tree.m_Top.m_Wide.SetValue(2052);
    }
    EXPECT_EQ(regtest::ReadInt(HKEY_CURRENT_USER, kKey, "Number"), 8u);
    EXPECT_EQ(regtest::ReadString(HKEY_CURRENT_USER, kKey, "Name"), "theirs");
    EXPECT_EQ(regtest::ReadInt(HKEY_CURRENT_USER, kKey, "Wide"), 2052u);
}

// The limit is 4096 bytes including the terminating zero: 4095 characters still fit, 4096 do not.
TEST_F(RegDeclTest, StringOverBufferReadsAsDefaultAndIsKept)
{
    const std::string longest(4095, 'x');
    const std::string tooLong(4096, 'y');
    ASSERT_TRUE(regtest::WriteString(HKEY_CURRENT_USER, kKey, "Name", tooLong));
    ASSERT_TRUE(regtest::WriteString(HKEY_CURRENT_USER, kKey, "Longest", longest));
    {
        CTestTree tree;
        EXPECT_STREQ(tree.m_Top.m_Name, "dflt");
        EXPECT_EQ(tree.m_Top.m_Name.IsFound(), 0);
        // Unlike an absent value, a string that is too long is not marked as changed. With the
        // mark set, the destructor would replace the stored text with "dflt".
        EXPECT_EQ(tree.m_Top.m_Name.IsChanged(), 0);
        CString text;
        EXPECT_TRUE(tree.m_Top.ReadStringValue("Longest", text, ""));
        EXPECT_EQ(text.GetLength(), 4095);
    }
    // The value that did not read is still the registry's own.
    EXPECT_EQ(regtest::ReadString(HKEY_CURRENT_USER, kKey, "Name"), tooLong);
}

TEST_F(RegDeclTest, MachineValuesReadWithoutWriteAccess)
{
    ASSERT_TRUE(regtest::WriteInt(HKEY_LOCAL_MACHINE, kKey, "Number", 9));
    // File permissions do not hold root back, so the test would prove nothing there. GTEST_SKIP
    // returns from the test before any permission is altered.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may write every file, so the hive cannot be made read-only";
    std::filesystem::path folder = m_registry.Path();
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_read);
    // The execute bit is needed to reach the files by name. Without the write bit no file can be
    // created, renamed or removed in the folder.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    {
        // The tree also goes inside this block, so its destructor runs while the registry can't be
        // written.
        CTestTree tree(HKEY_LOCAL_MACHINE);
        EXPECT_EQ(tree.m_Top.m_Number.GetValue(), 9);
        EXPECT_EQ(tree.m_Top.m_Number.IsFound(), 1);
    }
    // Gives the folder its write permission back, without which its files could not be deleted
    // during cleanup.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
}

TEST_F(RegDeclTest, DeclaredChildReadsOfOtherKindsAndOnTheFly)
{
    CTestTree tree;
    // The given default, 3, applies only to names that are not declared yet. A declared child of
    // another kind gives 0, as a null name does below.
    EXPECT_EQ(tree.m_Top.ReadIntValue("Name", 3), 0); // a string of that name exists
    EXPECT_EQ(tree.m_Top.GetChildInt("Name", 3), nullptr);
    EXPECT_EQ(tree.m_Top.ReadIntValue(nullptr, 3), 0);
    // Reading an unknown name declares it as a child with the given default, so a read can make
    // the tree grow.
    EXPECT_EQ(tree.m_Top.ReadIntValue("Later", 44), 44);
    EXPECT_NE(tree.m_Top.GetChild("Later"), nullptr);
    CString text;
    EXPECT_FALSE(tree.m_Top.ReadStringValue("Number", text, "z"));
    char buffer[4];
    // The length counts characters without the terminator, so 3 needs a buffer of 4. The text
    // "dflt" is cut to "dfl" and the call still succeeds.
    EXPECT_TRUE(tree.m_Top.ReadStringValue("Name", buffer, 3, ""));
    EXPECT_STREQ(buffer, "dfl");
    // The number 3 is put into the format to make the name Item3; 5 is the default of the value.
    EXPECT_EQ(tree.m_Top.ReadIntValueFormName("Item%d", 3, 5), 5);
    EXPECT_NE(tree.m_Top.GetChild("Item3"), nullptr);
    EXPECT_EQ(tree.m_Top.GetChildKeyFormName(nullptr, 1), nullptr);
    EXPECT_EQ(tree.m_Top.GetChildKey("Sub"), &tree.m_Top.m_Sub);

    BYTE bytes[4] = {1, 2, 3, 4};
    tree.m_Top.WriteBinaryValue("Blob", bytes, 4);
    BYTE back[4] = {};
    EXPECT_TRUE(tree.m_Top.ReadBinaryValue("Blob", back, 4));
    EXPECT_EQ(back[2], 3);
}

// The overloads that take a path first work on the registry and pass by the declared children. A
// null path stands for the key itself.
TEST_F(RegDeclTest, PathReadsAndWritesGoStraightToTheRegistry)
{
    CTestTree tree;
    EXPECT_TRUE(tree.m_Top.WriteIntValue(nullptr, "Number", 2));
    EXPECT_EQ(regtest::ReadInt(HKEY_CURRENT_USER, kKey, "Number"), 2u);
    // After such a write the registry holds 2 and the cached value is still 5, so the two kinds of
    // access should not be mixed for one value.
    EXPECT_EQ(tree.m_Top.m_Number.GetValue(), 5); // the declared cache is left alone
    int number = 0;
    EXPECT_TRUE(tree.m_Top.ReadIntValue(nullptr, "Number", number, 0));
    EXPECT_EQ(number, 2);
    EXPECT_EQ(tree.m_Top.ReadIntValue("Software\\Elsewhere", "Missing", 77), 77);
    // The last argument limits the characters stored: 3 of "abcdef" leaves "abc".
    EXPECT_TRUE(tree.m_Top.WriteStringValue("Software\\Elsewhere", "Text", "abcdef", 3));
    CString text;
    EXPECT_TRUE(tree.m_Top.ReadStringValue("Software\\Elsewhere", "Text", text, "d"));
    EXPECT_EQ(text, CString("abc"));
    // The buffer is filled with nines beforehand so that a zero can only come from the call. A
    // missing binary value still returns TRUE.
    BYTE buffer[3] = {9, 9, 9};
    EXPECT_TRUE(tree.m_Top.ReadBinaryValue("Software\\Elsewhere", "None", buffer, 3));
    EXPECT_EQ(buffer[0], 0);
}

TEST_F(RegDeclTest, NameListsPutDeclaredNamesFirst)
{
    // Zeta is created before Alpha on purpose: the expected order below then shows that the names
    // are not sorted.
    ASSERT_TRUE(regtest::WriteInt(HKEY_CURRENT_USER, "Software\\ZelTest\\Zeta", "X", 1));
    ASSERT_TRUE(regtest::WriteInt(HKEY_CURRENT_USER, "Software\\ZelTest\\Alpha", "X", 1));
    ASSERT_TRUE(regtest::WriteInt(HKEY_CURRENT_USER, "Software\\ZelTest\\Sub", "X", 1));
    // An empty name addresses the unnamed value of the key.
    ASSERT_TRUE(regtest::WriteString(HKEY_CURRENT_USER, kKey, "", "unnamed"));
    ASSERT_TRUE(regtest::WriteString(HKEY_CURRENT_USER, kKey, "Extra", "e"));
    CTestTree tree;
    CStringArray keys;
    keys.Add("Kept");
    EXPECT_TRUE(tree.m_Top.ReadKeyNames(nullptr, keys, TRUE));
    ASSERT_EQ(keys.GetSize(), 4);
    EXPECT_EQ(keys[0], CString("Kept")); // ReadKeyNames appends
    EXPECT_EQ(keys[1], CString("Sub"));  // declared first, not twice
    EXPECT_EQ(keys[2], CString("Zeta")); // then the registry's order
    EXPECT_EQ(keys[3], CString("Alpha"));

    CStringArray strings;
    strings.Add("Dropped");
    // With FALSE the list is emptied first and only stored names are given. Name is declared but
    // not stored, so it does not appear.
    EXPECT_TRUE(tree.m_Top.ReadStringNames(nullptr, strings, FALSE));
    ASSERT_EQ(strings.GetSize(), 1); // the unnamed value is never listed
    EXPECT_EQ(strings[0], CString("Extra"));

    CStringArray values;
    EXPECT_TRUE(tree.m_Top.ReadValueNames(nullptr, values, TRUE));
    // Declared strings, registry strings, declared integers, declared binaries.
    ASSERT_EQ(values.GetSize(), 5);
    EXPECT_EQ(values[0], CString("Name"));
    EXPECT_EQ(values[1], CString("Extra"));
    EXPECT_EQ(values[2], CString("Number"));
    EXPECT_EQ(values[3], CString("Wide"));
    EXPECT_EQ(values[4], CString("Blob"));

    EXPECT_EQ(tree.m_Top.GetSubKeyCount(), 3);
    // The count covers the stored values only, and here the unnamed one is included: the unnamed
    // value and Extra make 2, although the name lists leave the former out.
    EXPECT_EQ(tree.m_Top.GetValueCount(), 2);
    CStringArray none;
    EXPECT_FALSE(tree.m_Top.ReadKeyNames("Software\\Missing", none, FALSE));
}

TEST_F(RegDeclTest, MirrorDeclaresTheSubTreeOnce)
{
    ASSERT_TRUE(regtest::WriteInt(HKEY_CURRENT_USER, "Software\\ZelTest\\Book\\Listing1", "Category", 2));
    ASSERT_TRUE(regtest::WriteString(HKEY_CURRENT_USER, "Software\\ZelTest\\Book\\Listing1", "Number", "555"));
    ASSERT_TRUE(regtest::WriteBinary(HKEY_CURRENT_USER, "Software\\ZelTest\\Book\\Listing2", "Raw", "ab"));
    ASSERT_TRUE(regtest::WriteString(HKEY_CURRENT_USER, "Software\\ZelTest\\Book", "Title", "t"));
    {
        CTestTree tree;
        CRegDeclKey* book = tree.m_Top.GetChildKey("Book");
        ASSERT_NE(book, nullptr);
        book->MirrorRegistry();
        // The second call must find the children that are already declared and add nothing, which
        // the count of three confirms.
        book->MirrorRegistry();
        EXPECT_EQ(book->GetChildren().GetSize(), 3); // Title, Listing1, Listing2
        auto* listing1 = dynamic_cast<CRegDeclKey*>(book->GetChild("Listing1"));
        ASSERT_NE(listing1, nullptr);
        EXPECT_EQ(listing1->GetChildren().GetSize(), 2);
        EXPECT_EQ(listing1->ReadIntValue("Category", 0), 2);
        CString number;
        EXPECT_TRUE(listing1->ReadStringValue("Number", number, ""));
        EXPECT_EQ(number, CString("555"));
        auto* raw =
            dynamic_cast<CRegDeclBinary*>(dynamic_cast<CRegDeclKey*>(book->GetChild("Listing2"))->GetChild("Raw"));
        ASSERT_NE(raw, nullptr);
        // A mirrored binary value starts with size 0. SetSize(2) brings in the stored bytes "ab",
        // and this does not count as a change.
        EXPECT_EQ(raw->GetSize(), 0);
        raw->SetSize(2);
        EXPECT_EQ(raw->GetData()[1], 'b');
        EXPECT_EQ(raw->IsChanged(), 0);
        // Another program changes a mirrored value: the mirror does not write it back.
        ASSERT_TRUE(regtest::WriteInt(HKEY_CURRENT_USER, "Software\\ZelTest\\Book\\Listing1", "Category", 4));
    }
    EXPECT_EQ(regtest::ReadInt(HKEY_CURRENT_USER, "Software\\ZelTest\\Book\\Listing1", "Category"), 4u);
}

TEST_F(RegDeclTest, RemoveChildDeletesFromTheRegistry)
{
    ASSERT_TRUE(regtest::WriteInt(HKEY_CURRENT_USER, "Software\\ZelTest\\Gone", "A", 1));
    ASSERT_TRUE(regtest::WriteInt(HKEY_CURRENT_USER, "Software\\ZelTest\\Gone\\Deeper", "B", 1));
    ASSERT_TRUE(regtest::WriteInt(HKEY_CURRENT_USER, kKey, "Number", 3));
    {
        CTestTree tree;
        CRegDeclKey* gone = tree.m_Top.GetChildKey("Gone");
        gone->MirrorRegistry();
        // With TRUE the registry key goes too, together with its subkey Deeper.
        tree.m_Top.RemoveChild(gone, TRUE);
        EXPECT_EQ(tree.m_Top.GetChild("Gone"), nullptr);
        EXPECT_FALSE(regtest::KeyExists(HKEY_CURRENT_USER, "Software\\ZelTest\\Gone"));

        // Delete returns TRUE because a stored value was removed; for a value that was never
        // stored it returns FALSE.
        EXPECT_TRUE(tree.m_Top.m_Number.Delete());
        EXPECT_FALSE(regtest::ValueExists(HKEY_CURRENT_USER, kKey, "Number"));

        // A free key bound by the caller and removed again with its registry key.
        auto* added = new CRegDeclKey("Added");
        tree.m_Top.BindChild(added, TRUE);
        added->WriteIntValue("C", 5);
        // Writes the waiting values while the tree lives on. Without it C would still be only in
        // the cache, and the removal below would have no registry key to delete.
        tree.m_Top.WriteCache(0);
        EXPECT_EQ(regtest::ReadInt(HKEY_CURRENT_USER, "Software\\ZelTest\\Added", "C"), 5u);
        tree.m_Top.RemoveChild(added, TRUE);
        EXPECT_FALSE(regtest::KeyExists(HKEY_CURRENT_USER, "Software\\ZelTest\\Added"));
    }
    // A deleted value is not written again when the tree goes.
    EXPECT_FALSE(regtest::ValueExists(HKEY_CURRENT_USER, kKey, "Number"));
}

TEST_F(RegDeclTest, RemovingWhatWasNeverWrittenDoesNotWriteItAtUnload)
{
    // Nothing of the tree is in the registry: every value was read as its default.
    {
        CTestTree tree;
        // Nothing is stored, so the call reports FALSE, but it must still take Name out of the
        // final writes. Its default is marked as changed and would otherwise appear in the
        // registry.
        EXPECT_FALSE(tree.m_Top.m_Name.Delete());
        tree.m_Top.RemoveChild(&tree.m_Top.m_Sub, TRUE);
    }
    EXPECT_FALSE(regtest::ValueExists(HKEY_CURRENT_USER, kKey, "Name"));
    EXPECT_FALSE(regtest::KeyExists(HKEY_CURRENT_USER, kSubKey));
    // The values kept are written as before.
    EXPECT_EQ(regtest::ReadInt(HKEY_CURRENT_USER, kKey, "Number"), 5u);
}

TEST_F(RegDeclTest, ForcedWriteCacheWritesEveryValue)
{
    CTestTree tree;
    // The argument 1 writes values whether changed or not. Afterwards each counts as found and
    // unchanged, as if it had been read from the registry.
    tree.WriteCache(1);
    EXPECT_EQ(regtest::ReadInt(HKEY_CURRENT_USER, kSubKey, "Inner"), 7u);
    EXPECT_EQ(tree.m_Top.m_Sub.m_Inner.IsChanged(), 0);
    EXPECT_EQ(tree.m_Top.m_Sub.m_Inner.IsFound(), 1);
}

// Settings written in a row reach the hive file in one save each time: the values a tree
// writes as it goes, a forced write of the tree, and a value written to a key made for it.
TEST_F(RegDeclTest, ATreeSavesItsValuesInOneWriteOfTheHive)
{
    int saves = 0;
    // The hook runs before the rename that ends a save, so the counter rises once for each save of
    // the hive file.
    const auto previous = ZelRegistrySetBeforeRenameHookForTests([&saves] { ++saves; });
    {
        CTestTree tree;
        tree.m_Top.m_Number.SetValue(6);
        tree.m_Top.m_Name.SetValue("changed");
        EXPECT_EQ(saves, 0);
    }
    // Five values in two keys are written, yet the file is saved only once.
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(regtest::ReadInt(HKEY_CURRENT_USER, kKey, "Number"), 6u);
    EXPECT_EQ(regtest::ReadString(HKEY_CURRENT_USER, kKey, "Name"), "changed");
    EXPECT_EQ(regtest::ReadInt(HKEY_CURRENT_USER, kSubKey, "Inner"), 7u);

    CTestTree tree;
    saves = 0;
    tree.WriteCache(1);
    EXPECT_EQ(saves, 1);
    saves = 0;
    // Two missing keys, New and Deeper, are created and the value is set, all within a single
    // save.
    EXPECT_TRUE(tree.WriteInt("Software\\ZelTest\\New\\Deeper", "Value", 3));
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(regtest::ReadInt(HKEY_CURRENT_USER, "Software\\ZelTest\\New\\Deeper", "Value"), 3u);
    // The hook refers to the local counter, so it has to be replaced before the test returns.
    ZelRegistrySetBeforeRenameHookForTests(previous);
}

TEST_F(RegDeclTest, CopiesOfABinaryOwnTheirBytes)
{
    CTestTree tree;
    BYTE bytes[4] = {1, 2, 3, 4};
    tree.m_Top.m_Blob.SetValue(bytes);
    CRegDeclBinary copy(tree.m_Top.m_Blob);
    // Different addresses show that the copy has a buffer of its own; a shared one would tie each
    // object to changes in the other.
    EXPECT_NE(copy.GetData(), tree.m_Top.m_Blob.GetData());
    EXPECT_EQ(copy.GetData()[3], 4);
    // Leaves the copy nothing to write when it is destroyed, which happens before the tree goes.
    copy.m_bChanged = 0;
}

} // namespace
