// Tests of the registry store: typed values through re-reads, the Windows
// buffer rules, enumeration, deletion, access rights, crash safety and two
// writing processes.
#include "registry/Registry.h"

#include "testing/OrdinaryUser.h"
#include "testing/TempDir.h"
#include "win/DebugOutput.h"

#include "registry/RegistryWriteBatch.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{

// The store is reached through free functions and keeps its state per process, so the fixture
// gives a test a settings folder of its own and clears the store's state before and after it. Hive
// files such as user.reg and machine.reg appear directly under m_registry.Path().
class RegistryTest : public testing::Test
{
protected:
    // The body runs after the members are built, so the reset happens with this test's folder
    // already in place and nothing read by an earlier test carries over.
    RegistryTest() { ZelRegistryResetForTests(); }
    // The body runs before the members are destroyed, so the store lets go of what it read while
    // m_registry still exists.
    ~RegistryTest() override { ZelRegistryResetForTests(); }

    // Opens (creating) a key with full access; the fixture closes it.
    HKEY Create(HKEY root, const char* path)
    {
        HKEY key = nullptr;
        // An ASSERT cannot be used here, since gtest allows it only in functions returning void. A
        // failure is therefore recorded and the test goes on with whatever handle the call left,
        // null if it wrote none.
        EXPECT_EQ(
            RegCreateKeyExA(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
        // TearDown closes this handle, so a test must not close it too. Tests that check closing,
        // or that run in another process or thread, call RegCreateKeyExA or RegOpenKeyExA
        // themselves.
        m_keys.push_back(key);
        return key;
    }
    // The access mask goes through unchanged, which is how the rights tests get handles that may
    // only read or only write.
    HKEY Open(HKEY root, const char* path, REGSAM access)
    {
        HKEY key = nullptr;
        EXPECT_EQ(RegOpenKeyExA(root, path, 0, access, &key), ERROR_SUCCESS) << path;
        m_keys.push_back(key);
        return key;
    }
    // gtest calls this before the fixture's destructor, so the handles are closed before the final
    // reset. Handles stay usable across a reset made inside a test; several tests go on using
    // theirs after one.
    void TearDown() override
    {
        for (HKEY key : m_keys)
            RegCloseKey(key);
    }

    // Asks for the size first, then reads into a buffer of exactly that size. A failure of the
    // first call, whatever its cause, comes back as "<missing>", so a refused read looks the same
    // as an absent value; tests of access rights check the error code directly instead.
    static std::string Query(HKEY key, const char* name, DWORD* type = nullptr)
    {
        DWORD size = 0;
        if (RegQueryValueExA(key, name, nullptr, type, nullptr, &size) != ERROR_SUCCESS)
            return "<missing>";
        std::string data(size, '\0');
        EXPECT_EQ(RegQueryValueExA(key, name, nullptr, type, reinterpret_cast<LPBYTE>(data.data()), &size),
                  ERROR_SUCCESS);
        // The second call writes the length it delivered into size. The result keeps a text's
        // terminating zero, so a REG_SZ "text" compares equal to the five bytes "text\0", not to
        // "text".
        data.resize(size);
        return data;
    }
    // Passes the string's length without adding a terminator: Set with REG_SZ and "text" hands
    // over 4 bytes, and the store gives back 5. Binary data comes back at the length it was given.
    static LONG Set(HKEY key, const char* name, DWORD type, const std::string& data)
    {
        return RegSetValueExA(key, name, 0, type, reinterpret_cast<const BYTE*>(data.data()),
                              static_cast<DWORD>(data.size()));
    }

    // Declared before m_keys, so it is destroyed after it; the folder outlives everything else in
    // the fixture.
    zeltest::ScopedRegistry m_registry;
    std::vector<HKEY> m_keys;
};

// The 256 byte values from 0x00 to 0xFF in order, so that a value holding them puts each byte
// through the file's escaping or hex form. The counter is an int because an 8-bit one could not
// reach 256.
std::string AllBytes()
{
    std::string bytes;
    for (int i = 0; i < 256; ++i)
        bytes.push_back(static_cast<char>(i));
    return bytes;
}

// Writes ten values of different types and names, drops the cached state and compares what comes
// back from the file, both bytes and type.
TEST_F(RegistryTest, TypedValuesSurviveAReread)
{
    const std::string longName(300, 'n');
    const std::string longKey(255, 'k');
    // Fourteen characters that a line-based format with quoted names has to escape or carry
    // through: a quote, a percent sign, a backslash, a line feed and a byte above 0x7F. In a value
    // name the backslash is an ordinary character, not a path separator.
    const std::string oddName = std::string("odd \"%\\ name\n\xE9", 14);
    struct Case
    {
        std::string name;
        DWORD type;
        std::string data;
    };
    // The explicit lengths keep the embedded zeros, where a plain literal would stop at the first
    // one. The text cases carry their terminator already, so they must read back byte for byte;
    // the last case has a type number without a name here, which must survive as a number.
    const Case cases[] = {
        {"Text", REG_SZ, std::string("caf\xE9 \"quoted\" 100%\\\0", 20)},
        {"", REG_SZ, std::string("default\0", 8)},
        {"Number", REG_DWORD, std::string("\x2A\x00\x00\x80", 4)},
        {"Bytes", REG_BINARY, std::string("\0\0\x01\0", 4)},
        {"All", REG_BINARY, AllBytes()},
        {"Empty", REG_BINARY, ""},
        {"Multi", REG_MULTI_SZ, std::string("a\0b\0\0", 5)},
        {"Nothing", REG_NONE, std::string("\xFF", 1)},
        {longName, REG_EXPAND_SZ, std::string("%PATH%\0", 7)},
        {oddName, 0x1234, AllBytes()},
    };
    const std::string path = "Software\\Zelkor\\" + longKey;
    // The path has three levels, and the one call creates the parents that are missing.
    HKEY key = Create(HKEY_CURRENT_USER, path.c_str());
    for (const Case& c : cases)
        ASSERT_EQ(Set(key, c.name.c_str(), c.type, c.data), ERROR_SUCCESS) << c.name;

    // Without this reset the reads below could be answered from memory and would prove nothing
    // about the file.
    ZelRegistryResetForTests();
    HKEY reread = Open(HKEY_CURRENT_USER, path.c_str(), KEY_READ);
    for (const Case& c : cases)
    {
        DWORD type = 0;
        EXPECT_EQ(Query(reread, c.name.c_str(), &type), c.data) << c.name;
        EXPECT_EQ(type, c.type) << c.name;
    }
    // Other hives are other files.
    HKEY machine = nullptr;
    // Opening a key in a hive that has no file must fail without creating the file, which the
    // machine.reg check below confirms.
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software", 0, KEY_READ, &machine), ERROR_FILE_NOT_FOUND);
    EXPECT_TRUE(std::filesystem::exists(m_registry.Path() / "user.reg"));
    EXPECT_FALSE(std::filesystem::exists(m_registry.Path() / "machine.reg"));
}

// The second write uses another spelling of the same name, so it must replace the data and leave
// the name as first written.
TEST_F(RegistryTest, NamesIgnoreCaseAndKeepTheirFirstSpelling)
{
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\MixedCase");
    ASSERT_EQ(Set(key, "ValueName", REG_DWORD, std::string(4, '\1')), ERROR_SUCCESS);
    ASSERT_EQ(Set(key, "VALUENAME", REG_DWORD, std::string(4, '\2')), ERROR_SUCCESS);
    // Differs from the created path in case and ends in a backslash; both must lead to the same
    // key.
    HKEY again = Open(HKEY_CURRENT_USER, "SOFTWARE\\mixedcase\\", KEY_READ);
    EXPECT_EQ(Query(again, "valuename"), std::string(4, '\2'));

    char name[32];
    DWORD chars = sizeof(name);
    ASSERT_EQ(RegEnumValueA(again, 0, name, &chars, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_STREQ(name, "ValueName");
    DWORD values = 0;
    ASSERT_EQ(RegQueryInfoKeyA(again, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr,
                               nullptr, nullptr),
              ERROR_SUCCESS);
    // A count of one shows that the second spelling replaced the value and did not add another
    // beside it.
    EXPECT_EQ(values, 1u);
    // The enumeration call overwrote chars with the length of the name, 9 for "ValueName". Unless
    // it is set back to the buffer's size, the next call would believe it has only 9 characters of
    // room.
    chars = sizeof(name);
    // A predefined root serves as a handle without being opened. The key keeps the spelling
    // "Software" from its creation, although it was opened as "SOFTWARE" since.
    ASSERT_EQ(RegEnumKeyExA(HKEY_CURRENT_USER, 0, name, &chars, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_STREQ(name, "Software");
}

TEST_F(RegistryTest, QueryFollowsTheBufferRules)
{
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\Buffers");
    // Twelve characters, and 13 bytes with the terminator that sizeof counts; 13 is the size
    // expected throughout this test.
    const char text[] = "twelve chars";
    ASSERT_EQ(RegSetValueExA(key, "Text", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof(text)), ERROR_SUCCESS);
    DWORD type = 0;
    DWORD size = 0;
    // Size only: includes the terminating zero.
    ASSERT_EQ(RegQueryValueExA(key, "Text", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 13u);
    EXPECT_EQ(type, REG_SZ);
    // Too small: ERROR_MORE_DATA with the size needed.
    char buffer[32];
    size = 5;
    EXPECT_EQ(RegQueryValueExA(key, "Text", nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 13u);
    // Exactly the size needed, the smallest buffer that must succeed.
    size = 13;
    ASSERT_EQ(RegQueryValueExA(key, "Text", nullptr, nullptr, reinterpret_cast<LPBYTE>(buffer), &size), ERROR_SUCCESS);
    EXPECT_STREQ(buffer, "twelve chars");
    // Data without a size is refused; a missing value is not found.
    EXPECT_EQ(RegQueryValueExA(key, "Text", nullptr, nullptr, reinterpret_cast<LPBYTE>(buffer), nullptr),
              ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegQueryValueExA(key, "Missing", nullptr, &type, nullptr, &size), ERROR_FILE_NOT_FOUND);
    // A text stored without its terminator reads back terminated.
    ASSERT_EQ(RegSetValueExA(key, "Bare", 0, REG_SZ, reinterpret_cast<const BYTE*>("abc"), 3), ERROR_SUCCESS);
    // Three bytes were stored and four come back, so the size the store reports already counts the
    // terminator it adds.
    EXPECT_EQ(Query(key, "Bare"), std::string("abc\0", 4));

    // Enumeration: a short name buffer and a short data buffer.
    char name[8];
    DWORD chars = 4; // "Text" needs 5 with its terminator
    EXPECT_EQ(RegEnumValueA(key, 0, name, &chars, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
    // Now the name fits and only the data buffer is too short: 2 bytes offered, 13 needed. The
    // call must fail for the data alone and still report the size needed.
    chars = sizeof(name);
    size = 2;
    EXPECT_EQ(RegEnumValueA(key, 0, name, &chars, nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &size),
              ERROR_MORE_DATA);
    EXPECT_EQ(size, 13u);

    // The default value through the short forms.
    ASSERT_EQ(RegSetValueA(key, "Child", REG_SZ, "child text", 0), ERROR_SUCCESS);
    // The short forms take the size as a signed LONG, unlike the DWORD of RegQueryValueExA.
    // RegSetValueA made the sub-key "Child" itself, and its 10 characters plus the terminator give
    // the 11 checked below.
    LONG longSize = sizeof(buffer);
    ASSERT_EQ(RegQueryValueA(key, "Child", buffer, &longSize), ERROR_SUCCESS);
    EXPECT_STREQ(buffer, "child text");
    EXPECT_EQ(longSize, 11);
    longSize = sizeof(buffer);
    // A null sub-key means the key itself, whose default value was never set. The short form
    // answers success with an empty text of size 1, where RegQueryValueExA reports a missing value
    // as not found.
    ASSERT_EQ(RegQueryValueA(key, nullptr, buffer, &longSize), ERROR_SUCCESS);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(longSize, 1);
}

// The names are chosen so that creation order differs from sorted order and the longest name is
// not the first one, which tells apart a store that sorts or that measures only its first entry.
TEST_F(RegistryTest, EnumerationAndKeyInformation)
{
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\Enum");
    for (const char* child : {"Zeta", "alpha", "Middle-Length-Name"})
        Create(key, child);
    ASSERT_EQ(Set(key, "one", REG_DWORD, std::string(4, '\0')), ERROR_SUCCESS);
    ASSERT_EQ(Set(key, "a-longer-value-name", REG_BINARY, std::string(40, 'x')), ERROR_SUCCESS);

    std::vector<std::string> names;
    char name[64];
    // Enumerates until the store says there is nothing more. Another error ends the test through
    // the ASSERT, so a failing call cannot make the loop run on.
    for (DWORD i = 0;; ++i)
    {
        // In and out parameter: the buffer size with room for the terminator going in, the name's
        // length without it coming out. It has to be set again for the next index.
        DWORD chars = sizeof(name);
        const LONG result = RegEnumKeyExA(key, i, name, &chars, nullptr, nullptr, nullptr, nullptr);
        if (result == ERROR_NO_MORE_ITEMS)
            break;
        ASSERT_EQ(result, ERROR_SUCCESS);
        EXPECT_EQ(chars, std::strlen(name));
        names.emplace_back(name);
    }
    // Creation order, not alphabetical order, is what callers that go by index see.
    EXPECT_EQ(names, (std::vector<std::string>{"Zeta", "alpha", "Middle-Length-Name"}));
    // The older form takes the buffer size by value, so it cannot report the length back.
    EXPECT_EQ(RegEnumKeyA(key, 1, name, sizeof(name)), ERROR_SUCCESS);
    EXPECT_STREQ(name, "alpha");

    // The two name maxima leave out the terminator: "Middle-Length-Name" gives 18 and
    // "a-longer-value-name" 19. The data maximum is in bytes, here the 40 of the binary value
    // against the 4 of the DWORD.
    DWORD subKeys = 0, maxSubKey = 0, values = 0, maxValueName = 0, maxValue = 0;
    FILETIME written{};
    ASSERT_EQ(RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &subKeys, &maxSubKey, nullptr, &values, &maxValueName,
                               &maxValue, nullptr, &written),
              ERROR_SUCCESS);
    EXPECT_EQ(subKeys, 3u);
    EXPECT_EQ(maxSubKey, 18u);
    EXPECT_EQ(values, 2u);
    EXPECT_EQ(maxValueName, 19u);
    EXPECT_EQ(maxValue, 40u);
    // A FILETIME counts steps of 100 nanoseconds from the year 1601, so a present-day time has a
    // high half well above zero, while a time that was never filled in would leave the zero set
    // above.
    EXPECT_NE(written.dwHighDateTime, 0u);

    DWORD type = 0;
    DWORD chars = sizeof(name);
    // Data and its size may both be null when only the name and type are wanted.
    ASSERT_EQ(RegEnumValueA(key, 1, name, &chars, nullptr, &type, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_STREQ(name, "a-longer-value-name");
    EXPECT_EQ(type, REG_BINARY);
    chars = sizeof(name);
    EXPECT_EQ(RegEnumValueA(key, 2, name, &chars, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
}

// Walks one small tree through creation, reopening and the several ways of deleting, in an order
// where later steps need the earlier ones; moving a step changes what the following ones find.
TEST_F(RegistryTest, CreateReportsItsDispositionAndDeletionRules)
{
    // Kept out of m_keys, because this test closes the handle itself and then checks that closing
    // it again fails.
    HKEY key = nullptr;
    DWORD disposition = 0;
    // Four levels are made in one call, and the disposition speaks of the last one, Grandchild.
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Del\\Child\\Grandchild", 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    RegCloseKey(key);
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "software\\del\\child\\grandchild", 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);

    HKEY parent = Open(HKEY_CURRENT_USER, "Software\\Del", KEY_ALL_ACCESS);
    // A key with sub-keys is refused; the tree survives.
    EXPECT_EQ(RegDeleteKeyA(parent, "Child"), ERROR_ACCESS_DENIED);
    // The refused deletion above must not have harmed the branch: a handle to the grandchild still
    // writes.
    EXPECT_EQ(Set(key, "v", REG_DWORD, std::string(4, '\7')), ERROR_SUCCESS);
    // Only the last key of the path is deleted; Child stays, now without sub-keys. The open handle
    // to Grandchild does not prevent the deletion.
    EXPECT_EQ(RegDeleteKeyA(parent, "Child\\Grandchild"), ERROR_SUCCESS);
    // The handle to the deleted key now fails.
    EXPECT_EQ(Set(key, "v", REG_DWORD, std::string(4, '\7')), ERROR_KEY_DELETED);
    // A handle to a deleted key still has to be closed, and that succeeds exactly once; the second
    // close finds no such handle.
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegDeleteKeyA(parent, "Child\\Grandchild"), ERROR_FILE_NOT_FOUND);
    // The same call was refused while Grandchild existed, so it is the sub-key that made the
    // difference.
    EXPECT_EQ(RegDeleteKeyA(parent, "Child"), ERROR_SUCCESS);

    // Values.
    ASSERT_EQ(Set(parent, "gone", REG_SZ, "x"), ERROR_SUCCESS);
    // Deletion ignores case as lookup does. The second attempt, in the original spelling, shows
    // that the value really went.
    EXPECT_EQ(RegDeleteValueA(parent, "GONE"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValueA(parent, "gone"), ERROR_FILE_NOT_FOUND);

    // Trees: a whole branch, then the contents of a key.
    Create(parent, "A\\B\\C");
    ASSERT_EQ(Set(parent, "kept?", REG_SZ, "no"), ERROR_SUCCESS);
    // With a name, the tree deletion removes the named key together with what is below it; B and C
    // go with A.
    EXPECT_EQ(RegDeleteTreeA(parent, "A"), ERROR_SUCCESS);
    HKEY gone = nullptr;
    EXPECT_EQ(RegOpenKeyExA(parent, "A", 0, KEY_READ, &gone), ERROR_FILE_NOT_FOUND);
    Create(parent, "B");
    // With a null name, the key's sub-keys and values go but the key itself stays, so the query
    // below still works through the same handle.
    EXPECT_EQ(RegDeleteTreeA(parent, nullptr), ERROR_SUCCESS);
    // Started at 1 so that a call that succeeds without filling them in would fail the checks for
    // zero.
    DWORD subKeys = 1, values = 1;
    ASSERT_EQ(RegQueryInfoKeyA(parent, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, &values, nullptr, nullptr,
                               nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(subKeys, 0u);
    EXPECT_EQ(values, 0u);
    // A hive's root cannot go.
    EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, ""), ERROR_ACCESS_DENIED);
}

// Rights are fixed when a handle is opened and checked on each use. Three handles to one key
// differ only in their access mask, so a difference in result comes from the mask.
TEST_F(RegistryTest, HandlesOnlyDoWhatTheyWereOpenedFor)
{
    HKEY full = Create(HKEY_CURRENT_USER, "Software\\Rights");
    ASSERT_EQ(Set(full, "v", REG_SZ, "text"), ERROR_SUCCESS);

    HKEY reader = Open(HKEY_CURRENT_USER, "Software\\Rights", KEY_READ);
    EXPECT_EQ(Query(reader, "v"), std::string("text\0", 5));
    EXPECT_EQ(Set(reader, "v", REG_SZ, "changed"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteValueA(reader, "v"), ERROR_ACCESS_DENIED);
    HKEY child = nullptr;
    // Creating a sub-key needs the right on the parent's handle; the full access asked for the new
    // key does not make up for the reader's lack of it.
    EXPECT_EQ(RegCreateKeyExA(reader, "New", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &child, nullptr),
              ERROR_ACCESS_DENIED);
    EXPECT_EQ(child, nullptr);
    EXPECT_EQ(RegDeleteTreeA(reader, nullptr), ERROR_ACCESS_DENIED);

    // The right to set values does not include reading them, so even asking for the size is
    // refused below.
    HKEY writer = Open(HKEY_CURRENT_USER, "Software\\Rights", KEY_SET_VALUE);
    EXPECT_EQ(Set(writer, "v", REG_SZ, "changed"), ERROR_SUCCESS);
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExA(writer, "v", nullptr, nullptr, nullptr, &size), ERROR_ACCESS_DENIED);
    // The reader was opened before this change and sees it all the same: a handle refers to the
    // key and is not a copy of it.
    EXPECT_EQ(Query(reader, "v"), std::string("changed\0", 8));

    // A number that no call returned as a handle must give an error code and must not be followed
    // as a pointer.
    EXPECT_EQ(Set(reinterpret_cast<HKEY>(0x1234), "v", REG_SZ, "x"), ERROR_INVALID_HANDLE);
}

// Runs fn in a child process and returns its exit status (fn's result), or -1.
template <typename Fn> int InChild(Fn fn)
{
    // The child starts with a copy of this process's memory, including the store's cached state.
    // It leaves through _exit, which runs no destructors, so the fixture's folder is not removed
    // under the parent.
    const pid_t pid = fork();
    if (pid == 0)
        _exit(fn());
    int status = 0;
    // A child that died of a signal has no exit status and also counts as -1. Only the low 8 bits
    // of fn's result come through, so the tests use small numbers, a different one for nearly
    // every step that can fail.
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

TEST_F(RegistryTest, AHiveTheUserCannotWriteCanStillBeRead)
{
    HKEY key = Create(HKEY_LOCAL_MACHINE, "Software\\Zelkor");
    ASSERT_EQ(Set(key, "Installed", REG_SZ, "yes"), ERROR_SUCCESS);
    const auto hive = m_registry.Path() / "machine.reg";
    ASSERT_EQ(chmod(hive.c_str(), 0444), 0);
    // The file's own mode is not enough: a save that renames a new file over the old one needs
    // write permission on the folder, not on the file. With both closed, neither way of writing is
    // open.
    ASSERT_EQ(chmod(m_registry.Path().c_str(), 0555), 0);
    const std::string before = zeltest::ReadFileBytes(hive);

    // Root ignores file permissions, so a child drops to an ordinary user.
    const int result = InChild(
        []
        {
            // The group goes first, because once the process has given up root it may no longer
            // change its group. When the tests do not run as root the condition ends at once and
            // the current user is kept.
            if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
                return 10;
            // Drops what the parent had read, so the hive is opened anew under the rights the
            // process has now.
            ZelRegistryResetForTests();
            HKEY reader = nullptr;
            if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Zelkor", 0, KEY_READ, &reader) != ERROR_SUCCESS)
                return 11;
            char text[8];
            DWORD size = sizeof(text);
            if (RegQueryValueExA(reader, "Installed", nullptr, nullptr, reinterpret_cast<LPBYTE>(text), &size) !=
                    ERROR_SUCCESS ||
                std::strcmp(text, "yes") != 0)
                return 12;
            HKEY writer = nullptr;
            // Full access is refused when the key is opened, so a caller learns it may not write
            // before it tries.
            if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Zelkor", 0, KEY_ALL_ACCESS, &writer) !=
                ERROR_ACCESS_DENIED)
                return 13;
            HKEY created = nullptr;
            // Asks only for KEY_READ on the new key and is still refused, since creating the key
            // would itself change the hive.
            if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Other", 0, nullptr, 0, KEY_READ, nullptr, &created,
                                nullptr) != ERROR_ACCESS_DENIED)
                return 14;
            // The short form opens what it may: reading only.
            HKEY most = nullptr;
            if (RegOpenKeyA(HKEY_LOCAL_MACHINE, "Software\\Zelkor", &most) != ERROR_SUCCESS)
                return 15;
            // The short form has no access parameter and succeeded above, so this refused write is
            // what shows that its handle can only read.
            if (RegSetValueExA(most, "Installed", 0, REG_SZ, reinterpret_cast<const BYTE*>("no"), 3) !=
                ERROR_ACCESS_DENIED)
                return 16;
            // The predefined root needs no opening, so here the refusal has to come from the write
            // itself.
            if (RegSetValueExA(HKEY_LOCAL_MACHINE, "x", 0, REG_SZ, reinterpret_cast<const BYTE*>("no"), 3) !=
                ERROR_ACCESS_DENIED)
                return 17;
            return 0;
        });
    // Done before the checks, since files in a folder can only be removed while it is writable;
    // the clean-up then works whatever the checks find.
    chmod(m_registry.Path().c_str(), 0700);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(zeltest::ReadFileBytes(hive), before);
}

// The child is stopped at the last moment before a new file would take the old one's place. What
// the parent then finds is what a restart after a crash would find.
TEST_F(RegistryTest, ACrashBeforeTheRenameKeepsTheOldFile)
{
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\Crash");
    ASSERT_EQ(Set(key, "v", REG_SZ, "old"), ERROR_SUCCESS);
    const auto hive = m_registry.Path() / "user.reg";
    const std::string before = zeltest::ReadFileBytes(hive);

    const int result = InChild(
        []
        {
            // Set only in the child, so the parent's later saves run normally. Exiting with 42
            // from the hook ends the process between writing the temporary file and renaming it.
            ZelRegistrySetBeforeRenameHookForTests([] { _exit(42); });
            HKEY child = nullptr;
            // The results are not checked here: if either call failed before the save, the child
            // would return 0 and the parent's check for 42 would catch it.
            RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Crash", 0, KEY_ALL_ACCESS, &child);
            RegSetValueExA(child, "v", 0, REG_SZ, reinterpret_cast<const BYTE*>("new"), 4);
            return 0;
        });
    ASSERT_EQ(result, 42);
    EXPECT_EQ(zeltest::ReadFileBytes(hive), before);
    // A leftover temporary file shows that the child really stopped after starting to write, and
    // not before it did anything.
    bool leftTemp = false;
    for (const auto& entry : std::filesystem::directory_iterator(m_registry.Path()))
        leftTemp |= entry.path().filename().string().find(".tmp-") != std::string::npos;
    EXPECT_TRUE(leftTemp);
    // A garbage temporary file beside the hive is ignored too.
    zeltest::WriteFileBytes(m_registry.Path() / "user.reg.tmp-1-1", "garbage");

    ZelRegistryResetForTests();
    HKEY reread = Open(HKEY_CURRENT_USER, "Software\\Crash", KEY_ALL_ACCESS);
    // The leftover files carry the newer value and plain garbage; reading "old" shows that neither
    // is taken for the hive.
    EXPECT_EQ(Query(reread, "v"), std::string("old\0", 4));
    // The next writer goes on from the old file and clears the leftovers.
    ASSERT_EQ(Set(reread, "w", REG_SZ, "next"), ERROR_SUCCESS);
    EXPECT_EQ(Query(reread, "v"), std::string("old\0", 4));
    for (const auto& entry : std::filesystem::directory_iterator(m_registry.Path()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos);
}

// A batch's save is as atomic as any other: a process killed before its rename leaves the
// file as it was before the batch, whole, and none of the batch's values half in it.
TEST_F(RegistryTest, AKillDuringABatchsSaveKeepsTheFileAsItWas)
{
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\Batch");
    ASSERT_EQ(Set(key, "kept", REG_SZ, "old"), ERROR_SUCCESS);
    const auto hive = m_registry.Path() / "user.reg";
    const std::string before = zeltest::ReadFileBytes(hive);
    const int result = InChild(
        []
        {
            // Inside a batch the changes stay in memory, so the hook is expected to run within
            // ZelRegistryEndWriteBatch, after the whole set of changes has been made.
            ZelRegistrySetBeforeRenameHookForTests([] { _exit(42); });
            ZelRegistryBeginWriteBatch();
            HKEY child = nullptr;
            RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Batch", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &child,
                            nullptr);
            // Enough new values, together with the change to "kept", that a partly written batch
            // would be visible in the file.
            for (int i = 0; i < 20; ++i)
                RegSetValueExA(child, ("new" + std::to_string(i)).c_str(), 0, REG_SZ,
                               reinterpret_cast<const BYTE*>("x"), 2);
            RegSetValueExA(child, "kept", 0, REG_SZ, reinterpret_cast<const BYTE*>("new"), 4);
            ZelRegistryEndWriteBatch();
            return 0;
        });
    ASSERT_EQ(result, 42);
    EXPECT_EQ(zeltest::ReadFileBytes(hive), before);
    ZelRegistryResetForTests();
    HKEY reread = Open(HKEY_CURRENT_USER, "Software\\Batch", KEY_READ);
    EXPECT_EQ(Query(reread, "kept"), std::string("old\0", 4));
    // The first value set in the batch: if single changes had reached the file before the end,
    // this one would be there.
    EXPECT_EQ(Query(reread, "new0"), "<missing>");
}

// Writers in several processes keep each other's values; the lock file each write takes is
// gone when the last one lets go, so nothing but the hives stays in the settings folder.
TEST_F(RegistryTest, TwoProcessesWritingKeepEachOthersValues)
{
    // Made before the forks, so the children inherit a store that knows only "start". Each of them
    // has to take in the others' changes before it saves, or it would write back a file without
    // them.
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\Shared");
    ASSERT_EQ(Set(key, "start", REG_DWORD, std::string(4, '\0')), ERROR_SUCCESS);
    constexpr int Rounds = 40;
    constexpr int Writers = 4;
    std::vector<pid_t> children;
    for (int writer = 0; writer < Writers; ++writer)
    {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        // The parent goes on to the next fork; a child runs its rounds below and leaves by _exit,
        // so it never starts children of its own.
        if (pid != 0)
        {
            children.push_back(pid);
            continue;
        }
        HKEY child = nullptr;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Shared", 0, KEY_ALL_ACCESS, &child) != ERROR_SUCCESS)
            _exit(1);
        const std::string name = "writer" + std::to_string(writer);
        for (DWORD round = 1; round <= Rounds; ++round)
        {
            // Two kinds of value are written per round: one under a fixed name that is
            // overwritten, and this one under a name used once. An update lost at some point would
            // leave a gap among the second kind that later rounds cannot fill.
            const std::string own = name + "-" + std::to_string(round);
            if (RegSetValueExA(child, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&round), 4) !=
                    ERROR_SUCCESS ||
                RegSetValueExA(child, own.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>("x"), 2) != ERROR_SUCCESS)
                _exit(2);
        }
        _exit(0);
    }
    for (pid_t pid : children)
    {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // This process's cache is out of date: it must notice the new file.
    DWORD values = 0;
    ASSERT_EQ(RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr,
                               nullptr, nullptr),
              ERROR_SUCCESS);
    // "start", one counter for each writer and one value for each writer and round: 1 + 4 + 4 * 40
    // = 165.
    EXPECT_EQ(values, 1u + Writers + Writers * Rounds);
    for (int writer = 0; writer < Writers; ++writer)
    {
        const std::string name = "writer" + std::to_string(writer);
        DWORD value = 0;
        DWORD size = sizeof(value);
        ASSERT_EQ(RegQueryValueExA(key, name.c_str(), nullptr, nullptr, reinterpret_cast<LPBYTE>(&value), &size),
                  ERROR_SUCCESS);
        // Rounds are counted from 1 to 40, so the last write of each writer leaves 40.
        EXPECT_EQ(value, static_cast<DWORD>(Rounds)) << name;
    }
    for (const auto& entry : std::filesystem::recursive_directory_iterator(m_registry.Path()))
        EXPECT_NE(entry.path().extension(), ".lock") << entry.path();
}

// A write batch saves each changed hive once, at its end; inside, the changes read back at
// once. The value of another process that writes the hive meanwhile is kept beside the
// batch's.
TEST_F(RegistryTest, AWriteBatchSavesEachHiveOnceAndLosesNoOtherWriter)
{
    int saves = 0;
    // The hook runs once for each save, just before the rename, so counting its calls counts the
    // files written. The earlier hook is put back before the test ends, because this one refers to
    // a local variable.
    const auto previous = ZelRegistrySetBeforeRenameHookForTests([&saves] { ++saves; });
    HKEY user = Create(HKEY_CURRENT_USER, "Software\\Batch");
    HKEY machine = Create(HKEY_LOCAL_MACHINE, "Software\\Batch");
    // Creating the two keys outside a batch saved already; the count starts again from here.
    saves = 0;

    // The child waits on this pipe until the parent sends a byte. After the fork it counts its
    // saves in its own copy of the variable, so the checks below see only this process's saves.
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0)
    {
        // The other writer: starts after the batch's first change.
        char go = 0;
        if (read(pipeFds[0], &go, 1) != 1)
            _exit(1);
        HKEY key = nullptr;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Batch", 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS ||
            RegSetValueExA(key, "other", 0, REG_SZ, reinterpret_cast<const BYTE*>("o"), 2) != ERROR_SUCCESS)
            _exit(2);
        _exit(0);
    }
    close(pipeFds[0]);

    ZelRegistryBeginWriteBatch();
    ZelRegistryBeginWriteBatch(); // nested: the outer end counts
    for (int i = 0; i < 50; ++i)
    {
        const std::string name = "value" + std::to_string(i);
        ASSERT_EQ(Set(user, name.c_str(), REG_BINARY, name), ERROR_SUCCESS);
        ASSERT_EQ(Set(machine, name.c_str(), REG_BINARY, name), ERROR_SUCCESS);
        // Sent after the first change to both hives, so the other process can start writing while
        // the remaining 49 rounds are still to come.
        if (i == 0)
        {
            ASSERT_EQ(write(pipeFds[1], "g", 1), 1);
        }
    }
    // Nothing has been saved yet, so this value can only come from the batch's changes held in
    // memory.
    EXPECT_EQ(Query(user, "value7"), "value7");
    HKEY sub = Create(HKEY_CURRENT_USER, "Software\\Batch\\Sub");
    ASSERT_EQ(Set(sub, "inner", REG_BINARY, "i"), ERROR_SUCCESS);
    EXPECT_EQ(ZelRegistryEndWriteBatch(), ERROR_SUCCESS);
    // The inner end reports success and writes nothing; only the end that matches the first begin
    // saves.
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(ZelRegistryEndWriteBatch(), ERROR_SUCCESS);
    // One save for user.reg and one for machine.reg, although 101 values and a new key were
    // written inside.
    EXPECT_EQ(saves, 2);
    close(pipeFds[1]);
    int status = 0;
    // Waited for only after the batch ended, so the other writer's save may come before or after
    // the batch's. In either order both must keep what the other wrote.
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ZelRegistrySetBeforeRenameHookForTests(previous);

    // What a fresh process reads: every value of the batch and the other writer's.
    ZelRegistryResetForTests();
    HKEY reread = Open(HKEY_CURRENT_USER, "Software\\Batch", KEY_READ);
    HKEY rereadMachine = Open(HKEY_LOCAL_MACHINE, "Software\\Batch", KEY_READ);
    for (int i = 0; i < 50; ++i)
    {
        const std::string name = "value" + std::to_string(i);
        EXPECT_EQ(Query(reread, name.c_str()), name);
        EXPECT_EQ(Query(rereadMachine, name.c_str()), name);
    }
    EXPECT_EQ(Query(reread, "other"), std::string("o\0", 2));
    HKEY rereadSub = Open(HKEY_CURRENT_USER, "Software\\Batch\\Sub", KEY_READ);
    EXPECT_EQ(Query(rereadSub, "inner"), "i");
    // Outside a batch every change is saved at once again.
    saves = 0;
    ZelRegistrySetBeforeRenameHookForTests([&saves] { ++saves; });
    ASSERT_EQ(Set(user, "after", REG_BINARY, "a"), ERROR_SUCCESS);
    // The handle from before the reset still works, and a single change outside a batch makes a
    // save of its own.
    EXPECT_EQ(saves, 1);
    ZelRegistrySetBeforeRenameHookForTests(previous);
}

// A batch holds no lock while it is open: another process writes the hive meanwhile without
// waiting for the batch, the batch reads what it wrote, and the batch's one save keeps it. The
// batch's changes go over the other writer's: its values set and removed, its new key; a key
// the other writer removed stays removed where the batch left it alone and comes back where
// the batch changed it. A batch that changes nothing saves nothing.
TEST_F(RegistryTest, ABatchWaitsForNoOneAndCarriesItsChangesOverOtherWriters)
{
    // This starting state is saved before the batch opens, so both processes begin from the same
    // file: three values, one key the batch will leave alone and one it will change.
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\Carry");
    ASSERT_EQ(Set(key, "kept", REG_BINARY, "k"), ERROR_SUCCESS);
    ASSERT_EQ(Set(key, "mine", REG_BINARY, "m0"), ERROR_SUCCESS);
    ASSERT_EQ(Set(key, "dropped", REG_BINARY, "d"), ERROR_SUCCESS);
    ASSERT_EQ(Set(Create(HKEY_CURRENT_USER, "Software\\Carry\\Untouched"), "u", REG_BINARY, "u"), ERROR_SUCCESS);
    HKEY edited = Create(HKEY_CURRENT_USER, "Software\\Carry\\Edited");
    ASSERT_EQ(Set(edited, "e", REG_BINARY, "e"), ERROR_SUCCESS);

    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0)
    {
        // The other writer, outside any batch: starts once the batch has made its changes.
        char go = 0;
        // Opened only after the byte arrives. The batch's changes exist then in the parent's
        // memory alone, so this process works on the file as it was before the batch.
        HKEY other = nullptr;
        if (read(pipeFds[0], &go, 1) != 1 ||
            RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Carry", 0, KEY_ALL_ACCESS, &other) != ERROR_SUCCESS)
            _exit(1);
        // Touches what the batch does in different ways: a new value, a value the batch does not
        // set, a key it left alone and a key it has changed.
        if (RegSetValueExA(other, "theirs", 0, REG_BINARY, reinterpret_cast<const BYTE*>("t"), 1) != ERROR_SUCCESS ||
            RegSetValueExA(other, "kept", 0, REG_BINARY, reinterpret_cast<const BYTE*>("k2"), 2) != ERROR_SUCCESS ||
            RegDeleteTreeA(other, "Untouched") != ERROR_SUCCESS || RegDeleteTreeA(other, "Edited") != ERROR_SUCCESS)
            _exit(2);
        _exit(0);
    }
    close(pipeFds[0]);

    int saves = 0;
    const auto previous = ZelRegistrySetBeforeRenameHookForTests([&saves] { ++saves; });
    ZelRegistryBeginWriteBatch();
    // One change of each kind before the other writer starts: a value replaced, a value removed, a
    // key added and a value added to an existing key.
    ASSERT_EQ(Set(key, "mine", REG_BINARY, "m1"), ERROR_SUCCESS);
    ASSERT_EQ(RegDeleteValueA(key, "dropped"), ERROR_SUCCESS);
    ASSERT_EQ(Set(Create(HKEY_CURRENT_USER, "Software\\Carry\\New"), "n", REG_BINARY, "n"), ERROR_SUCCESS);
    ASSERT_EQ(Set(edited, "e2", REG_BINARY, "x"), ERROR_SUCCESS);
    ASSERT_EQ(write(pipeFds[1], "g", 1), 1);
    close(pipeFds[1]);
    int status = 0;
    pid_t ended = 0;
    // Polls instead of blocking: if the open batch kept the other process waiting, a plain waitpid
    // would never return, since the batch ends only further down. The limit is 1800 waits of 0.1
    // seconds, about three minutes.
    for (int i = 0; i < 1800 && ended == 0; ++i)
    {
        // Gives 0 while the child still runs, its pid once it has ended and -1 on an error, so the
        // loop ends on either of the last two.
        ended = waitpid(pid, &status, WNOHANG);
        if (ended == 0)
            usleep(100'000);
    }
    // A child that is still waiting is killed and collected here, before the ASSERT below leaves
    // the test.
    if (ended == 0)
    {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    ASSERT_EQ(ended, pid) << "the other writer waited for the open batch";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // Inside the batch: the other writer's values beside the batch's own.
    EXPECT_EQ(Query(key, "theirs"), "t");
    EXPECT_EQ(Query(key, "kept"), "k2");
    EXPECT_EQ(Query(key, "mine"), "m1");
    EXPECT_EQ(Query(key, "dropped"), "<missing>");
    // A change made after the other writer's state was taken in must join the same single save.
    ASSERT_EQ(Set(key, "late", REG_BINARY, "l"), ERROR_SUCCESS);
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(ZelRegistryEndWriteBatch(), ERROR_SUCCESS);
    EXPECT_EQ(saves, 1);

    ZelRegistryResetForTests();
    HKEY reread = Open(HKEY_CURRENT_USER, "Software\\Carry", KEY_READ);
    // A null pointer stands for a value that must be absent.
    const std::pair<const char*, const char*> expected[] = {
        {"kept", "k2"}, {"theirs", "t"}, {"mine", "m1"}, {"dropped", nullptr}, {"late", "l"}};
    for (const auto& [name, data] : expected)
        EXPECT_EQ(Query(reread, name), data != nullptr ? data : "<missing>") << name;
    HKEY found = nullptr;
    EXPECT_EQ(RegOpenKeyExA(reread, "Untouched", 0, KEY_READ, &found), ERROR_FILE_NOT_FOUND);
    HKEY rereadNew = Open(reread, "New", KEY_READ);
    EXPECT_EQ(Query(rereadNew, "n"), "n");
    HKEY rereadEdited = Open(reread, "Edited", KEY_READ);
    // The other writer deleted this key, and the batch set only "e2" in it. The key comes back
    // with its older value "e" too, so it is restored as the batch knew it and not just with the
    // changed value.
    EXPECT_EQ(Query(rereadEdited, "e"), "e");
    EXPECT_EQ(Query(rereadEdited, "e2"), "x");
    // A temporary or lock file left by either process would have another extension.
    for (const auto& entry : std::filesystem::directory_iterator(m_registry.Path()))
        EXPECT_EQ(entry.path().extension(), ".reg") << entry.path();

    // The same values again: nothing to save.
    saves = 0;
    ZelRegistryBeginWriteBatch();
    // Both values equal what the hive already holds. The batch goes by whether something changed,
    // not by whether a setter was called, so its end writes no file.
    ASSERT_EQ(Set(key, "mine", REG_BINARY, "m1"), ERROR_SUCCESS);
    ASSERT_EQ(Set(key, "late", REG_BINARY, "l"), ERROR_SUCCESS);
    EXPECT_EQ(ZelRegistryEndWriteBatch(), ERROR_SUCCESS);
    EXPECT_EQ(saves, 0);
    ZelRegistrySetBeforeRenameHookForTests(previous);
}

// Four threads add values to one shared key while each also creates and queries a sub-key of its
// own, so writes, reads and key creation overlap on one hive.
TEST_F(RegistryTest, ThreadsWritingAndReadingTogetherLoseNothing)
{
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\Threads");
    constexpr int Threads = 4;
    constexpr int Rounds = 20;
    std::vector<std::thread> threads;
    // One counter for each thread, so no two threads write the same element and no lock is needed.
    // The main thread compares them after joining.
    std::vector<int> failures(Threads, 0);
    for (int t = 0; t < Threads; ++t)
        threads.emplace_back(
            [&, t]
            {
                // Opened directly and not through Create, which would add to m_keys from several
                // threads at once.
                HKEY own = nullptr;
                const std::string path = "Software\\Threads\\T" + std::to_string(t);
                if (RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &own,
                                    nullptr) != ERROR_SUCCESS)
                {
                    ++failures[t];
                    return;
                }
                for (int i = 0; i < Rounds; ++i)
                {
                    std::string name = std::to_string(t);
                    name += '-';
                    name += std::to_string(i);
                    if (Set(key, name.c_str(), REG_SZ, name) != ERROR_SUCCESS)
                        ++failures[t];
                    // The text was stored without its terminator and comes back with it, so the
                    // zero is added to the expected value.
                    if (Query(key, name.c_str()) != name + '\0')
                        ++failures[t];
                    DWORD count = 0;
                    if (RegQueryInfoKeyA(own, nullptr, nullptr, nullptr, &count, nullptr, nullptr, nullptr, nullptr,
                                         nullptr, nullptr, nullptr) != ERROR_SUCCESS)
                        ++failures[t];
                }
                RegCloseKey(own);
            });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(failures, std::vector<int>(Threads, 0));
    // The counts below must come from the saved file and not from the memory the threads shared: 4
    // sub-keys and 4 * 20 = 80 values.
    ZelRegistryResetForTests();
    DWORD subKeys = 0;
    DWORD values = 0;
    ASSERT_EQ(RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, &values, nullptr, nullptr,
                               nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(subKeys, static_cast<DWORD>(Threads));
    EXPECT_EQ(values, static_cast<DWORD>(Threads * Rounds));
}

// The files kept beside a hive under its damaged name, with their bytes.
std::map<std::string, std::string> KeptFiles(const std::filesystem::path& folder, const std::string& hive)
{
    std::map<std::string, std::string> kept;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        // Matches only names that begin with the hive's file name and the marker, since rfind from
        // position 0 cannot look further on. The full path is used as the map's key so that it
        // compares with the store's keptAs.
        const std::string name = entry.path().filename().string();
        if (name.rfind(hive + ".damaged-", 0) == 0)
            kept[entry.path().string()] = zeltest::ReadFileBytes(entry.path());
    }
    return kept;
}

// A damaged hive file is never overwritten and never stops its hive: the first read renames
// it to a name of its own (an earlier kept file stays), says so, and the hive goes on empty.
TEST_F(RegistryTest, ADamagedHiveFileIsKeptAsideAndTheHiveStartsEmpty)
{
    // Each text breaks the format in a different way. The last one is given its length because it
    // holds a zero byte in the middle.
    const std::vector<std::string> damaged = {
        "ZELKOR-REGISTRY 1\nkey \"Software\"\nvalue \"v\" sz \"text\"\n", // cut short: no end line
        "ZELKOR-REGISTRY 1\nkey \"Software\nend\n",                       // unclosed quote
        "ZELKOR-REGISTRY 1\nkey \"\"\nvalue \"v\" dword hex:2a0\nend\n",  // odd hex digits
        "ZELKOR-REGISTRY 1\nkey \"\"\nvalue \"v\" sz \"%4\"\nend\n",      // cut escape
        "not a hive\n",
        std::string("\x9f\x02\xe1\x00\x7f random bytes \xff\xfe", 21),
    };
    const struct
    {
        HKEY root;
        const char* file;
    } hives[] = {
        {HKEY_CURRENT_USER, "user.reg"}, {HKEY_CLASSES_ROOT, "classes.reg"}, {HKEY_LOCAL_MACHINE, "machine.reg"}};
    // Taking the list also empties it, so reports from before this point cannot be counted below.
    ZelRegistryTakeDamagedHives();
    for (const auto& hive : hives)
    {
        SCOPED_TRACE(hive.file);
        const auto path = m_registry.Path() / hive.file;
        // Collects the names the store reports for this hive, to compare them later with the files
        // really in the folder.
        std::set<std::string> told;
        for (const std::string& text : damaged)
        {
            SCOPED_TRACE(text);
            // Replaces the sound file left by the previous text; the reset after it makes the
            // store read the file anew.
            zeltest::WriteFileBytes(path, text);
            ZelRegistryResetForTests();
            std::vector<std::string> lines;
            // The hook refers to the local lines, so the earlier one is put back before that
            // vector goes out of scope.
            auto previous = ZelSetDebugOutputHook([&lines](const char* line) { lines.emplace_back(line); });
            HKEY key = nullptr;
            EXPECT_EQ(RegOpenKeyExA(hive.root, "Software", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
            // The hive must also take a write at once, without a restart, after its file was set
            // aside.
            Create(hive.root, "New");
            ZelSetDebugOutputHook(std::move(previous));
            const std::vector<ZelDamagedHive> found = ZelRegistryTakeDamagedHives();
            ASSERT_EQ(found.size(), 1u);
            EXPECT_EQ(found[0].file, path.string());
            EXPECT_FALSE(found[0].reason.empty());
            // Kept as it was, under a name no earlier one had.
            EXPECT_EQ(zeltest::ReadFileBytes(found[0].keptAs), text);
            // The insertion fails if an earlier round already got this name, which would mean that
            // a kept file had been replaced.
            EXPECT_TRUE(told.insert(found[0].keptAs).second) << found[0].keptAs;
            // The hive was used twice since the reset, for the open and for the create, and still
            // only one line is printed.
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_NE(lines[0].find(found[0].keptAs), std::string::npos) << lines[0];
            // The hive is sound again: the new key is in a file that reads.
            ZelRegistryResetForTests();
            Open(hive.root, "New", KEY_READ);
            EXPECT_TRUE(ZelRegistryTakeDamagedHives().empty());
        }
        // All the texts must still be there at the end: a kept file that a later round removed or
        // overwrote would lower the count.
        const auto kept = KeptFiles(m_registry.Path(), hive.file);
        EXPECT_EQ(kept.size(), damaged.size());
        for (const std::string& name : told)
            EXPECT_EQ(kept.count(name), 1u) << name;
    }
    // The same in a batch (as the program's start reads its hives) and in a second process
    // that meets the file first: one keeps it, the other reads the empty hive.
    const auto user = m_registry.Path() / "user.reg";
    zeltest::WriteFileBytes(user, "not a hive either\n");
    ZelRegistryResetForTests();
    {
        // The inner braces end the batch, and so save it, before the reports are taken and the
        // hive is read again.
        ZelRegistryWriteBatch batch;
        Create(HKEY_CURRENT_USER, "InBatch");
    }
    ASSERT_EQ(ZelRegistryTakeDamagedHives().size(), 1u);
    ZelRegistryResetForTests();
    Open(HKEY_CURRENT_USER, "InBatch", KEY_READ);
    // Rounds: the two meet the file in another order each time (one that looked at the file
    // as the other set it aside took it for a file it may not write).
    for (int round = 0; round < 25; ++round)
    {
        SCOPED_TRACE(round);
        // The round's number makes the bytes unique, so the kept file of this round can be told
        // from those of earlier rounds by its contents.
        const std::string damaged = "damaged for two, round " + std::to_string(round) + "\n";
        zeltest::WriteFileBytes(user, damaged);
        ZelRegistryResetForTests();
        // Forks directly instead of using InChild, which waits for its child: here both processes
        // must meet the damaged file at the same time.
        const pid_t child = fork();
        if (child == 0)
        {
            HKEY key = nullptr;
            const LONG opened =
                RegCreateKeyExA(HKEY_CURRENT_USER, "Child", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
            _exit(opened == ERROR_SUCCESS ? 0 : 1);
        }
        HKEY key = nullptr;
        const LONG opened =
            RegCreateKeyExA(HKEY_CURRENT_USER, "Parent", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
        int status = -1;
        waitpid(child, &status, 0);
        RegCloseKey(key);
        EXPECT_EQ(opened, ERROR_SUCCESS);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        size_t keptForTwo = 0;
        for (const auto& [name, bytes] : KeptFiles(m_registry.Path(), "user.reg"))
            keptForTwo += bytes == damaged ? 1 : 0;
        // Exactly one: none would mean the damaged bytes were lost, two that both processes set
        // the same file aside.
        EXPECT_EQ(keptForTwo, 1u);
        ZelRegistryResetForTests();
        // Both keys must be in the file, whichever process came first; a process that started its
        // empty hive over the other's new file would have dropped one of them.
        Open(HKEY_CURRENT_USER, "Parent", KEY_READ);
        Open(HKEY_CURRENT_USER, "Child", KEY_READ);
        // Which of the two processes set the file aside depends on timing, so this process's list
        // may or may not hold a report. It is emptied without a check.
        ZelRegistryTakeDamagedHives();
    }
    ZelRegistryTakeDamagedHives();
    // An empty file is an empty hive, and a hand-written one with comments reads.
    zeltest::WriteFileBytes(user, "");
    ZelRegistryResetForTests();
    Create(HKEY_CURRENT_USER, "Fresh");
    // Written without a reset, so the store has to notice by itself that the file changed. The
    // text has a comment before the header, CR LF line ends, a blank line, a type given as a
    // number, hex capitals and a key whose parent is not listed.
    zeltest::WriteFileBytes(user, "# settings\r\nZELKOR-REGISTRY 1\r\nkey \"A\\B\"\r\n"
                                  "value \"n\" 4 hex:2A000000\r\n\r\nend\r\n");
    HKEY written = Open(HKEY_CURRENT_USER, "a\\b", KEY_READ);
    EXPECT_EQ(Query(written, "n"), std::string("\x2A\0\0\0", 4));
    EXPECT_TRUE(ZelRegistryTakeDamagedHives().empty());
}

// A damaged file in a folder the user cannot write cannot be kept aside: it stays as it is,
// byte for byte, and is never written; the hive goes on empty as at a first start, takes this
// run's changes in memory (also in a write batch) and reads them back, and the list says why
// the file could not be set aside, once while it stays. The same for each of the user's hives.
TEST_F(RegistryTest, ADamagedHiveThatCannotBeRenamedGoesOnInMemoryForThisRun)
{
    const struct
    {
        HKEY hive;
        const char* file;
    } hives[] = {
        {HKEY_CURRENT_USER, "user.reg"}, {HKEY_CLASSES_ROOT, "classes.reg"}, {HKEY_LOCAL_MACHINE, "machine.reg"}};
    // Fixed noise, so that a failure can be repeated. The step 151 is odd, so the values run
    // through all 256 bytes before repeating: 7, 158, 53 and so on, and 300 bytes cover them all.
    std::string noise(300, '\0');
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = static_cast<char>((i * 151 + 7) % 256);
    for (const auto& h : hives)
        for (const std::string& text : {std::string("ZELKOR-REGISTRY 1\nkey \"Software\"\n"), noise})
        {
            SCOPED_TRACE(h.file);
            zeltest::OrdinaryUserHome home;
            const auto folder = home.Config() / "zelkor";
            std::filesystem::create_directories(folder);
            zeltest::WriteFileBytes(folder / h.file, text);
            home.Give(home.Config());
            // Renaming a file needs write permission on its folder, so this is what keeps the
            // store from setting the file aside, whoever owns the file.
            ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
            const HKEY root = h.hive;
            const std::string file = (folder / h.file).string();
            // The steps run as the ordinary user, and the number returned tells which of them
            // failed; 0 means that they passed.
            const int result = zeltest::RunAsOrdinaryUser(
                home,
                [root, file]
                {
                    ZelRegistryResetForTests();
                    ZelRegistryTakeDamagedHives();
                    HKEY key = nullptr;
                    if (RegOpenKeyExA(root, "Software", 0, KEY_READ, &key) != ERROR_FILE_NOT_FOUND)
                        return 1;
                    // Must succeed although nothing can reach the disk: the program is to work for
                    // this run as if it had been started for the first time.
                    if (RegCreateKeyExA(root, "Software\\Zelkor\\Servers", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                                        nullptr) != ERROR_SUCCESS)
                        return 2;
                    const DWORD one = 1;
                    if (RegSetValueExA(key, "Registered", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one),
                                       sizeof one) != ERROR_SUCCESS)
                        return 3;
                    RegCloseKey(key);
                    ZelRegistryBeginWriteBatch();
                    if (RegCreateKeyExA(root, "Software\\Zelkor\\Batch", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                                        nullptr) != ERROR_SUCCESS)
                        return 4;
                    RegCloseKey(key);
                    // The end of the batch reports success too, since keeping the changes in
                    // memory is what is expected of this hive.
                    if (ZelRegistryEndWriteBatch() != ERROR_SUCCESS)
                        return 5;
                    DWORD value = 0;
                    DWORD size = sizeof value;
                    // The keys were closed and are opened again here, so the changes belong to the
                    // hive in memory and do not depend on an open handle.
                    if (RegOpenKeyExA(root, "Software\\Zelkor\\Servers", 0, KEY_READ, &key) != ERROR_SUCCESS)
                        return 6;
                    const LONG read =
                        RegQueryValueExA(key, "Registered", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size);
                    RegCloseKey(key);
                    if (read != ERROR_SUCCESS || value != 1)
                        return 6;
                    if (RegOpenKeyExA(root, "Software\\Zelkor\\Batch", 0, KEY_READ, &key) != ERROR_SUCCESS)
                        return 7;
                    RegCloseKey(key);
                    const std::vector<ZelDamagedHive> found = ZelRegistryTakeDamagedHives();
                    // An empty keptAs is how a report says that the file stayed where it was; the
                    // reason has to name both the failed move and the changes being kept in
                    // memory.
                    if (found.size() != 1 || found[0].file != file || !found[0].keptAs.empty() ||
                        found[0].reason.find("cannot be set aside") == std::string::npos ||
                        found[0].reason.find("in memory") == std::string::npos)
                        return 8;
                    // The hive was opened, written and read several times since the damage was
                    // found, and no second report may have come of it.
                    return ZelRegistryTakeDamagedHives().empty() ? 0 : 9;
                });
            chmod(folder.c_str(), 0700);
            EXPECT_EQ(result, 0);
            EXPECT_EQ(zeltest::ReadFileBytes(folder / h.file), text);
            EXPECT_TRUE(KeptFiles(folder, h.file).empty());
            // Counts whatever is in the folder besides the hive itself, whatever its name.
            size_t others = 0;
            for (const auto& entry : std::filesystem::directory_iterator(folder))
                others += entry.path().filename() != h.file ? 1 : 0;
            EXPECT_EQ(others, 0u) << "no temporary or lock file is left in the folder";
        }
}

// The machine's file as an administrator leaves it: read-only, in a folder the user cannot
// write either.
class MachineFile final
{
public:
    // The file exists, already closed for writing, as soon as the object does.
    MachineFile() { Write("yes"); }
    // Runs before m_dir is destroyed, so the folder is writable again when its contents are to be
    // removed.
    ~MachineFile() { chmod(m_dir.Path().c_str(), 0700); }
    // Opens the permissions, writes the whole file and closes them again, so it can be called
    // repeatedly. The text goes between the quotes as it is, so it must not hold characters the
    // format escapes, such as a quote or a percent sign.
    void Write(const std::string& installed)
    {
        chmod(m_dir.Path().c_str(), 0700);
        // On the first call there is no file yet and this fails without effect; on later calls it
        // makes the read-only file writable.
        chmod(File().c_str(), 0600);
        // Written in the store's own format: %00 is the text's terminating zero, and hex:01000000
        // holds the bytes of a DWORD with the lowest first, so Port is 1.
        zeltest::WriteFileBytes(File(), "ZELKOR-REGISTRY 1\n"
                                        "key \"\"\n"
                                        "key \"Software\\Zelkor\"\n"
                                        "value \"Installed\" sz \"" +
                                            installed +
                                            "%00\"\n"
                                            "value \"Port\" dword hex:01000000\n"
                                            "key \"Software\\Zelkor\\Devices\"\n"
                                            "value \"Cable\" sz \"PC/Tarvic cable(Tarvic)%00\"\n"
                                            "end\n");
        chmod(File().c_str(), 0444);
        chmod(m_dir.Path().c_str(), 0555);
    }
    std::filesystem::path Folder() const { return m_dir.Path(); }
    std::filesystem::path File() const { return m_dir.Path() / "machine.reg"; }

private:
    zeltest::TempDir m_dir;
};

// Started as a user who is not root with nothing made for them, the machine hive reads the
// machine's read-only file and takes every write into the user's own layer, which keeps only
// what differs; the machine's keys and values cannot be deleted; later changes of the
// machine's file show where the user did not override them.
TEST_F(RegistryTest, AnOrdinaryUserReadsTheMachinesFileAndWritesOnlyTheirOwnLayer)
{
    MachineFile machine;
    // Names the machine's folder to the store through the environment, for as long as this object
    // lives. It is set before the child processes start, so they find it.
    zeltest::ScopedEnv system("ZEL_SYSTEM_REGISTRY_DIR", machine.Folder().string());
    zeltest::OrdinaryUserHome home;
    const std::string before = zeltest::ReadFileBytes(machine.File());
    // The buffer is filled with zeros and its last byte is never offered to the call, so the
    // result is a terminated string whatever was stored. Any failure gives "<missing>".
    auto text = [](HKEY key, const char* name)
    {
        char data[64] = {};
        DWORD size = sizeof(data) - 1;
        return RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<LPBYTE>(data), &size) == ERROR_SUCCESS
                   ? std::string(data)
                   : std::string("<missing>");
    };
    // Gives -1 for any failure, a number that none of the values in this test has.
    auto number = [](HKEY key, const char* name)
    {
        DWORD value = 0;
        DWORD size = sizeof(value);
        return RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<LPBYTE>(&value), &size) == ERROR_SUCCESS
                   ? static_cast<int>(value)
                   : -1;
    };

    const int first = zeltest::RunAsOrdinaryUser(
        home,
        [&]
        {
            ZelRegistryResetForTests();
            HKEY key = nullptr;
            // Full access is granted although the machine's file cannot be written, because the
            // writes have somewhere else to go: the user's own layer.
            if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Zelkor", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                                nullptr) != ERROR_SUCCESS)
                return 1;
            if (text(key, "Installed") != "yes" || number(key, "Port") != 1)
                return 2;
            const DWORD two = 2;
            // Reading through the same handle now gives the user's 2 in place of the machine's 1,
            // while the machine's file keeps its bytes.
            if (RegSetValueExA(key, "Port", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&two), 4) != ERROR_SUCCESS ||
                number(key, "Port") != 2)
                return 3;
            HKEY own = nullptr;
            if (RegCreateKeyExA(key, "Own", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &own, nullptr) != ERROR_SUCCESS ||
                RegSetValueExA(own, "Mine", 0, REG_SZ, reinterpret_cast<const BYTE*>("x"), 2) != ERROR_SUCCESS)
                return 4;
            // What the machine's file holds stays; what the user made goes.
            if (RegDeleteValueA(key, "Installed") != ERROR_ACCESS_DENIED ||
                RegDeleteKeyA(key, "Devices") != ERROR_ACCESS_DENIED ||
                RegDeleteTreeA(key, nullptr) != ERROR_ACCESS_DENIED ||
                RegDeleteTreeA(HKEY_LOCAL_MACHINE, "Software") != ERROR_ACCESS_DENIED)
                return 5;
            // Own exists only in the user's layer, so the same calls that were refused for the
            // machine's keys succeed on it.
            if (RegDeleteValueA(own, "Mine") != ERROR_SUCCESS || RegDeleteTreeA(own, nullptr) != ERROR_SUCCESS)
                return 6;
            RegCloseKey(own);
            if (RegDeleteKeyA(key, "Own") != ERROR_SUCCESS)
                return 7;
            // Machine values first, in their order, then the user's.
            const DWORD big = 0x1234;
            RegSetValueExA(key, "Mine", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&big), 4);
            // Setting a machine value to what the machine holds keeps it out of the user's file.
            RegSetValueExA(key, "Installed", 0, REG_SZ, reinterpret_cast<const BYTE*>("yes"), 4);
            std::vector<std::string> names;
            for (DWORD i = 0;; ++i)
            {
                char name[32];
                DWORD chars = sizeof(name);
                if (RegEnumValueA(key, i, name, &chars, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
                    break;
                names.emplace_back(name);
            }
            // Port keeps its place among the machine's values although the user has overridden it,
            // and it is listed once. Mine, which only the user has, follows.
            if (names != std::vector<std::string>{"Installed", "Port", "Mine"})
                return 8;
            // A batch saves the user's file once and still only with the differences.
            int saves = 0;
            ZelRegistrySetBeforeRenameHookForTests([&saves] { ++saves; });
            ZelRegistryBeginWriteBatch();
            for (DWORD i = 0; i < 20; ++i)
                RegSetValueExA(key, ("Batch" + std::to_string(i)).c_str(), 0, REG_DWORD,
                               reinterpret_cast<const BYTE*>(&i), 4);
            if (ZelRegistryEndWriteBatch() != ERROR_SUCCESS || saves != 1)
                return 9;
            RegCloseKey(key);
            return 0;
        });
    ASSERT_EQ(first, 0);
    EXPECT_EQ(zeltest::ReadFileBytes(machine.File()), before);
    // The user's layer has the same file name as the machine's but lies in the user's own settings
    // folder.
    const std::string own = zeltest::ReadFileBytes(home.Config() / "zelkor" / "machine.reg");
    // The override is stored as the bytes of 2, lowest first.
    EXPECT_NE(own.find("value \"Port\" dword hex:02000000"), std::string::npos) << own;
    EXPECT_NE(own.find("value \"Batch19\""), std::string::npos) << own;
    // This value was set to the text the machine already had, so it is no difference. Had it been
    // stored, the user would not see the administrator's later change.
    EXPECT_EQ(own.find("Installed"), std::string::npos) << own;
    EXPECT_EQ(own.find("Devices"), std::string::npos) << own;
    // The key made and deleted again must leave no trace in the file.
    EXPECT_EQ(own.find("Own"), std::string::npos) << own;

    // The administrator changes the machine's file: what the user did not override follows.
    machine.Write("updated");
    const int second = zeltest::RunAsOrdinaryUser(
        home,
        [&]
        {
            ZelRegistryResetForTests();
            HKEY key = nullptr;
            if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Zelkor", 0, KEY_READ, &key) != ERROR_SUCCESS)
                return 1;
            // The three cases of layering: a value only the machine has follows its change, an
            // overridden one stays at the user's 2, and the user's own is untouched.
            if (text(key, "Installed") != "updated" || number(key, "Port") != 2 || number(key, "Mine") != 0x1234)
                return 2;
            RegCloseKey(key);
            return 0;
        });
    EXPECT_EQ(second, 0);

    // A machine file closed to the user is left out with a line in the debug output; the
    // user's own layer still reads and takes changes.
    chmod(machine.Folder().c_str(), 0700);
    // Neither the folder nor the file now gives the ordinary user any rights, so the file cannot
    // even be read, unlike the read-only state before.
    chmod(machine.File().c_str(), 0600);
    const int closed = zeltest::RunAsOrdinaryUser(
        home,
        [&]
        {
            ZelRegistryResetForTests();
            std::vector<std::string> lines;
            ZelSetDebugOutputHook([&lines](const char* line) { lines.emplace_back(line); });
            HKEY key = nullptr;
            if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Zelkor", 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
                return 1;
            if (text(key, "Installed") != "<missing>" || number(key, "Port") != 2)
                return 2;
            const DWORD three = 3;
            if (RegSetValueExA(key, "Port", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&three), 4) != ERROR_SUCCESS)
                return 3;
            // The hive was opened, read and written, and the unreadable file is still reported
            // only once.
            if (lines.size() != 1 || lines[0].find("cannot be read") == std::string::npos)
                return 4;
            RegCloseKey(key);
            return 0;
        });
    EXPECT_EQ(closed, 0);

    // A damaged machine file is not the user's to rename: it is left out as it is, told
    // once, and the user's own layer still reads and takes changes.
    const std::string broken = "ZELKOR-REGISTRY 1\nkey \"Software\\Zelkor\"\n";
    zeltest::WriteFileBytes(machine.File(), broken);
    chmod(machine.File().c_str(), 0444);
    chmod(machine.Folder().c_str(), 0555);
    const int damaged = zeltest::RunAsOrdinaryUser(
        home,
        [&]
        {
            ZelRegistryResetForTests();
            ZelRegistryTakeDamagedHives();
            HKEY key = nullptr;
            if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Zelkor", 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
                return 1;
            // Port is 3 because the previous run stored it; the user's layer carries over from one
            // run to the next in the same home.
            if (text(key, "Installed") != "<missing>" || number(key, "Port") != 3)
                return 2;
            const DWORD four = 4;
            if (RegSetValueExA(key, "Port", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&four), 4) != ERROR_SUCCESS ||
                number(key, "Port") != 4)
                return 3;
            RegCloseKey(key);
            const std::vector<ZelDamagedHive> found = ZelRegistryTakeDamagedHives();
            // The report names the machine's file, not the user's, and its empty keptAs says that
            // the file was left in place.
            if (found.size() != 1 || found[0].file != machine.File().string() || !found[0].keptAs.empty())
                return 4;
            return 0;
        });
    EXPECT_EQ(damaged, 0);
    EXPECT_EQ(zeltest::ReadFileBytes(machine.File()), broken);
    EXPECT_TRUE(KeptFiles(machine.Folder(), "machine.reg").empty());
}

// Pins the exact text of a saved hive. A change that breaks this comparison also concerns the
// files users already have, which must stay readable.
TEST_F(RegistryTest, TheFileFormatIsReadableText)
{
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\Fmt");
    // Six bytes with the terminator. Quotes would end the quoted text early, so they become %22,
    // and the zero becomes %00.
    ASSERT_EQ(Set(key, "Name", REG_SZ, std::string("a \"b\"\0", 6)), ERROR_SUCCESS);
    ASSERT_EQ(Set(key, "", REG_DWORD, std::string("\x01\x02\x03\x04", 4)), ERROR_SUCCESS);
    // The root comes first under an empty name and parents come before their children. Values
    // follow their key in the order they were set, with the default value under an empty name, and
    // DWORD bytes appear in the order they were passed in. The end line lets a reader recognise a
    // file that was cut short.
    EXPECT_EQ(zeltest::ReadFileBytes(m_registry.Path() / "user.reg"), "ZELKOR-REGISTRY 1\n"
                                                                      "key \"\"\n"
                                                                      "key \"Software\"\n"
                                                                      "key \"Software\\Fmt\"\n"
                                                                      "value \"Name\" sz \"a %22b%22%00\"\n"
                                                                      "value \"\" dword hex:01020304\n"
                                                                      "end\n");
}

} // namespace
