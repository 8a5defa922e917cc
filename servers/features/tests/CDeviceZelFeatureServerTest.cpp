// The feature server: look-up, records added from controllers, writing the
// file back, the type list and its own file.
#include "FeatFileReader.h"
#include "FeatTestHelpers.h"
#include "FeatTestRecord.h"

#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace
{

using featzel_test::kValidFile;
using featzel_test::ServerFrom;
using featzel_test::TakeText;

// Drives the feature server through its COM interface against a real file in a temporary folder.
// The fixture starts each test with CPU M2 0120 at index 0 and CPU M2 0101 at index 1, so the
// first new record gets index 2. Further records are made by editing the text of kValidFile, which
// must therefore contain the replaced strings exactly. Tests add records from memory, trigger the
// write with SerializeFeaturesOnClose, and then compare the file's bytes or parse it again. The
// last test works without the fixture because it checks creation itself.
std::string Record(const std::string& type, const std::string& version)
{
    std::string text = kValidFile;
    text.replace(text.find("0120"), 4, version);
    text.replace(text.find("device CPU M2"), 13, "device " + type);
    // The model is the word after "CPU ". For "CPU M3" no further blank is found and the huge
    // length makes substr run to the end, giving "M3"; for a type like "CPU M3 CN" the blank at 6
    // gives a length of 2 and again "M3".
    text.replace(text.find("model M2"), 8, "model " + type.substr(4, type.find(' ', 4) - 4));
    return text;
}

// Two records after the format line: CPU M2 0120, CPU M2 0101.
std::string TwoRecords()
{
    const std::string second = Record("CPU M2", "0101");
    // The second record is cut from "device" on, so that the joined text has a single format line.
    return kValidFile + "\n" + second.substr(second.find("device"));
}

class FeatureServer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_path = (m_dir / "Features.dvp").string();
        zeltest::WriteFileBytes(m_path, TwoRecords());
        // The file has to be written before this call, as the server is to start with both records
        // loaded.
        m_server = ServerFrom(m_path);
        ASSERT_NE(m_server, nullptr);
    }

    HRESULT Add(const std::string& text, LONG* index)
    {
        // AddFromBuffer takes a pointer to non-const bytes, hence the local copy.
        std::string bytes = text;
        return m_server->AddFromBuffer(static_cast<LONG>(bytes.size()), reinterpret_cast<BYTE*>(bytes.data()), index);
    }

    zeltest::TempDir m_dir;
    std::string m_path;
    CComPtr<IDeviceZelFeatureServer> m_server;
};

TEST_F(FeatureServer, GetAtFromStringHandsOutANewObjectPerCall)
{
    CComPtr<IDeviceZelFeatures> a;
    CComPtr<IDeviceZelFeatures> b;
    ASSERT_EQ(m_server->GetAtFromString(u"CPU M2", u"01.01", &a), S_OK);
    // The release suffix of the type and the missing point of the version are both normalised
    // away, so this names the same record as the call before.
    ASSERT_EQ(m_server->GetAtFromString(u"CPU M2 REL 01.01", u"0101", &b), S_OK);
    EXPECT_NE(a.p, b.p);
    LPOLESTR text = nullptr;
    ASSERT_EQ(a->GetDeviceVersion(&text), S_OK);
    EXPECT_EQ(TakeText(text), "0101");

    // The first two pairs are well formed but not in the file, "012" and "01.2.0" are not
    // four-digit versions, and "cpu m2" shows that case matters. All of them give the same result
    // code.
    const std::pair<const char16_t*, const char16_t*> unknown[] = {
        {u"CPU M2", u"0102"}, {u"CPU M3", u"0120"}, {u"CPU M2", u"012"}, {u"CPU M2", u"01.2.0"},
        {u"cpu m2", u"0120"}, {u"", u"0120"},       {u"CPU M2", u""},
    };
    for (const auto& [type, version] : unknown)
    {
        CComPtr<IDeviceZelFeatures> none;
        EXPECT_EQ(m_server->GetAtFromString(type, version, &none), ZelResult(0xA0060005));
        EXPECT_EQ(none, nullptr);
    }
    // Null pointers are told apart from unknown names, for the out pointer as well as for the type
    // text.
    EXPECT_EQ(m_server->GetAtFromString(u"CPU M2", u"0120", nullptr), E_POINTER);
    CComPtr<IDeviceZelFeatures> none;
    EXPECT_EQ(m_server->GetAtFromString(nullptr, u"0120", &none), E_POINTER);
}

TEST_F(FeatureServer, SerialisedRecordLoadsIntoAFeaturesObject)
{
    LONG length = 0;
    BYTE* bytes = nullptr;
    EXPECT_EQ(m_server->DeSerializeToBuffer(u"CPU M9", u"0120", &length, &bytes), ZelResult(0xA0060005));
    ASSERT_EQ(m_server->DeSerializeToBuffer(u"CPU M2", u"01.20", &length, &bytes), S_OK);
    auto f = featzel_test::FeaturesFrom(std::string(reinterpret_cast<char*>(bytes), static_cast<std::size_t>(length)));
    // The buffer belongs to the caller and comes from the COM task allocator; its bytes were
    // copied into a string above, so it can go now.
    CoTaskMemFree(bytes);
    ASSERT_NE(f, nullptr);
    BOOL m2 = FALSE;
    ASSERT_EQ(f->IsCPUM2(&m2), S_OK);
    EXPECT_TRUE(m2);
}

TEST_F(FeatureServer, AddFromBufferAddsUnknownRecordsOnly)
{
    LONG index = -1;
    ASSERT_EQ(Add(Record("CPU M3", "0301"), &index), S_OK);
    EXPECT_EQ(index, 2);
    CComPtr<IDeviceZelFeatures> added;
    EXPECT_EQ(m_server->GetAtFromString(u"CPU M3", u"03.01", &added), S_OK);

    // A known type and version keeps the record it has.
    std::string changed = Record("CPU M2", "0101");
    // The copy differs from the loaded record only in its PID count. Getting index 1 back and
    // still reading 8 proves that the known record was not replaced.
    changed.replace(changed.find("pids 8"), 6, "pids 2");
    ASSERT_EQ(Add(changed, &index), S_OK);
    EXPECT_EQ(index, 1);
    CComPtr<IDeviceZelFeatures> known;
    ASSERT_EQ(m_server->GetAtFromString(u"CPU M2", u"0101", &known), S_OK);
    LONG pids = 0;
    ASSERT_EQ(known->GetTotalPIDs(&pids), S_OK);
    EXPECT_EQ(pids, 8);

    std::string broken = Record("CPU M4", "0301");
    // Taking out one memory line, 14 characters with its line break, makes the record incomplete.
    // The index stays at -1 because a refused record must not touch it.
    broken.replace(broken.find("memory SD 512\n"), 14, "");
    index = -1;
    EXPECT_EQ(Add(broken, &index), E_INVALIDARG);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(Add(TwoRecords(), &index), E_INVALIDARG) << "a feature list holds one controller";
    // Here &index merely serves as a non-null pointer: a zero length is an invalid argument,
    // whereas a null buffer with a length is a pointer error.
    EXPECT_EQ(m_server->AddFromBuffer(0, reinterpret_cast<BYTE*>(&index), &index), E_INVALIDARG);
    EXPECT_EQ(m_server->AddFromBuffer(5, nullptr, &index), E_POINTER);
}

TEST_F(FeatureServer, WritesTheFileBackOnlyWithAdditions)
{
    // Equal bytes alone would not reveal a rewrite with the same content, so the modification time
    // is compared too.
    const auto before = std::filesystem::last_write_time(m_path);
    ASSERT_EQ(m_server->SerializeFeaturesOnClose(), S_OK);
    EXPECT_EQ(zeltest::ReadFileBytes(m_path), TwoRecords());
    EXPECT_EQ(std::filesystem::last_write_time(m_path), before);

    // The read-only mode does not stop the save, since a rename needs write permission on the
    // folder and not on the file.
    ASSERT_EQ(chmod(m_path.c_str(), 0444), 0);
    LONG index = -1;
    ASSERT_EQ(Add(Record("CPU M3", "0301"), &index), S_OK);
    ASSERT_EQ(m_server->SerializeFeaturesOnClose(), S_OK);

    const std::string written = zeltest::ReadFileBytes(m_path);
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(written.rfind(TwoRecords(), 0), 0u) << "what the file held is kept as it was";
    const auto records = featzel::FeatFileReader::ReadFile(m_path);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[2].type, "CPU M3");
    struct stat info
    {
    };
    ASSERT_EQ(stat(m_path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0444u) << "a read-only file stays read-only";

    // Written once: a second close has nothing to add.
    ASSERT_EQ(chmod(m_path.c_str(), 0644), 0);
    // Puts the two-record file back. Had the server kept its addition after the first save, the
    // next close would append CPU M3 again and the comparison would fail.
    zeltest::WriteFileBytes(m_path, TwoRecords());
    ASSERT_EQ(m_server->SerializeFeaturesOnClose(), S_OK);
    EXPECT_EQ(zeltest::ReadFileBytes(m_path), TwoRecords());
}

TEST_F(FeatureServer, TwoServersAddingKeepBothRecords)
{
    // The second server loads the file before anything is added, so neither server knows of the
    // other's records.
    auto other = ServerFrom(m_path);
    ASSERT_NE(other, nullptr);
    LONG index = -1;
    ASSERT_EQ(Add(Record("CPU M3", "0301"), &index), S_OK);
    std::string m4 = Record("CPU M4", "0301");
    ASSERT_EQ(other->AddFromBuffer(static_cast<LONG>(m4.size()), reinterpret_cast<BYTE*>(m4.data()), &index), S_OK);
    // Both also learned the same third record; it is written once.
    std::string m1 = Record("CPU M1", "0301");
    ASSERT_EQ(Add(m1, &index), S_OK);
    ASSERT_EQ(other->AddFromBuffer(static_cast<LONG>(m1.size()), reinterpret_cast<BYTE*>(m1.data()), &index), S_OK);

    // The first close leaves four records: the original two, CPU M3 and CPU M1. The second reads
    // those afresh, appends CPU M4 and skips CPU M1, which makes five in the order checked below.
    ASSERT_EQ(m_server->SerializeFeaturesOnClose(), S_OK);
    ASSERT_EQ(other->SerializeFeaturesOnClose(), S_OK);
    const auto records = featzel::FeatFileReader::ReadFile(m_path);
    ASSERT_EQ(records.size(), 5u);
    EXPECT_EQ(records[2].type, "CPU M3");
    EXPECT_EQ(records[3].type, "CPU M1");
    EXPECT_EQ(records[4].type, "CPU M4");
}

TEST_F(FeatureServer, FailedWriteKeepsTheAdditionsAndTheFile)
{
    LONG index = -1;
    ASSERT_EQ(Add(Record("CPU M3", "0301"), &index), S_OK);
    // The format line is valid and the next line is not, so the save fails while parsing the
    // current file.
    zeltest::WriteFileBytes(m_path, "format zelkor-dvp 1\nbroken\n");
    EXPECT_EQ(m_server->SerializeFeaturesOnClose(), E_FAIL) << "a file that no longer parses is not overwritten";
    EXPECT_EQ(zeltest::ReadFileBytes(m_path), "format zelkor-dvp 1\nbroken\n");
    zeltest::WriteFileBytes(m_path, TwoRecords());
    // No record is added again before this call; the third record can only come from the addition
    // kept after the failure.
    ASSERT_EQ(m_server->SerializeFeaturesOnClose(), S_OK);
    EXPECT_EQ(featzel::FeatFileReader::ReadFile(m_path).size(), 3u);
}

// The additions are written beside the file under a new name and renamed over it: a link planted
// at the old fixed name of that file is not written through, and a link in the file's own place
// is left as it is (the additions wait for the next close).
TEST_F(FeatureServer, AdditionsAreWrittenThroughNoPlantedLink)
{
    const std::string victim = (m_dir / "victim.txt").string();
    zeltest::WriteFileBytes(victim, "victim");
    // The mode differs from that of the feature file, so a change of permissions through the link
    // would show up as well.
    ASSERT_EQ(chmod(victim.c_str(), 0600), 0);
    LONG index = -1;
    ASSERT_EQ(Add(Record("CPU M3", "0301"), &index), S_OK);
    ASSERT_EQ(symlink(victim.c_str(), (m_path + ".new").c_str()), 0);
    ASSERT_EQ(m_server->SerializeFeaturesOnClose(), S_OK);
    EXPECT_EQ(zeltest::ReadFileBytes(victim), "victim");
    struct stat info
    {
    };
    ASSERT_EQ(stat(victim.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // lstat looks at the name itself and does not follow a link, which proves that a regular file
    // stands there.
    ASSERT_EQ(lstat(m_path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(featzel::FeatFileReader::ReadFile(m_path).size(), 3u);

    // A new addition is needed, because the successful save emptied the list and a close without
    // additions writes nothing.
    ASSERT_EQ(Add(Record("CPU M4", "0301"), &index), S_OK);
    const std::string moved = (m_dir / "moved.dvp").string();
    ASSERT_EQ(rename(m_path.c_str(), moved.c_str()), 0);
    ASSERT_EQ(symlink(victim.c_str(), m_path.c_str()), 0);
    EXPECT_EQ(m_server->SerializeFeaturesOnClose(), E_FAIL);
    EXPECT_EQ(zeltest::ReadFileBytes(victim), "victim");
    ASSERT_EQ(lstat(m_path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
}

TEST_F(FeatureServer, TypeListInFileOrderOrSorted)
{
    // CPU M1 is added last but sorts first, and 0120 precedes 0101 in the file, so the two orders
    // cannot be mistaken for each other.
    LONG index = -1;
    ASSERT_EQ(Add(Record("CPU M1", "0110"), &index), S_OK);
    struct Case
    {
        LONG order;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {0, {"CPU M2 01.20", "CPU M2 01.01", "CPU M1 01.10"}},
        {1, {"CPU M1 01.10", "CPU M2 01.01", "CPU M2 01.20"}},
    };
    for (const Case& c : cases)
    {
        LONG count = 0;
        sDEVICEZel_TYPE_AND_VERSION* list = nullptr;
        ASSERT_EQ(m_server->GetAllTypesAndVersions(FALSE, c.order, &count, &list), S_OK);
        std::vector<std::string> got;
        // The texts are copied into strings because the list is freed before the comparison.
        for (LONG i = 0; i < count; ++i)
            got.push_back(std::string(list[i].aszDeviceType) + " " + list[i].aszDeviceVersion);
        CoTaskMemFree(list);
        EXPECT_EQ(got, c.expected);
    }
    LONG count = 0;
    sDEVICEZel_TYPE_AND_VERSION* list = nullptr;
    // Only the orders 0 and 1 are exercised as valid; 2 is refused.
    EXPECT_EQ(m_server->GetAllTypesAndVersions(TRUE, 2, &count, &list), E_INVALIDARG);
    EXPECT_EQ(m_server->GetAllTypesAndVersions(TRUE, 0, nullptr, &list), E_POINTER);
}

TEST_F(FeatureServer, ProfilePathIsTheFilesFolder)
{
    LPOLESTR path = nullptr;
    ASSERT_EQ(m_server->GetProfilePath(&path), S_OK);
    EXPECT_EQ(TakeText(path), m_dir.Path().string() + "/");
    EXPECT_EQ(m_server->GetProfilePath(nullptr), E_POINTER);
}

TEST(FeatureServerCreation, FindsItsFileThroughTheFolderSetting)
{
    zeltest::TempDir dir;
    // DefaultFolder consults this variable first, so the server looks in the temporary folder. The
    // test then goes through a missing, a malformed and a valid file in turn.
    zeltest::ScopedEnv env("ZEL_FEATURES_DIR", dir.Path().string());
    CComPtr<IDeviceZelFeatureServer> server;
    EXPECT_EQ(ZelCreateInstance<featzel::CDeviceZelFeatureServer>(IDeviceZelFeatureServer::iid,
                                                                  reinterpret_cast<void**>(&server)),
              HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(server, nullptr);

    std::string broken = kValidFile;
    broken.replace(broken.find("pids 8"), 6, "pids x");
    zeltest::WriteFileBytes(dir / "Features.dvp", broken);
    // A malformed file has its own result code, so a caller can tell it from a missing one.
    EXPECT_EQ(ZelCreateInstance<featzel::CDeviceZelFeatureServer>(IDeviceZelFeatureServer::iid,
                                                                  reinterpret_cast<void**>(&server)),
              featzel::CDeviceZelFeatureServer::kBadFeatureFile);

    zeltest::WriteFileBytes(dir / "Features.dvp", kValidFile);
    ASSERT_EQ(ZelCreateInstance<featzel::CDeviceZelFeatureServer>(IDeviceZelFeatureServer::iid,
                                                                  reinterpret_cast<void**>(&server)),
              S_OK);
    LPOLESTR path = nullptr;
    ASSERT_EQ(server->GetProfilePath(&path), S_OK);
    EXPECT_EQ(TakeText(path), dir.Path().string() + "/");
}

} // namespace
