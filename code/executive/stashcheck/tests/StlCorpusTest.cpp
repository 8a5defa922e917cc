// A corpus of malformed statement-list texts whose error counts and ".ERR" copies are pinned.
// Each case NAME.txt (an import file when NAME starts with imp_) has NAME.expect: a first
// line "result R errors N", then the error log exactly as written. Mnemonics come from the
// shipped signature server. Run with ZEL_WRITE_CORPUS=1 to rewrite the expectations after a
// deliberate change, and review them.
#include <Stashcheck/StlParser.h>

#include <SigServerLoader.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace
{

std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

TEST(StlCorpus, ErrorCountsAndLogsArePinned)
{
    zeltest::ScopedSigServer server;
    ASSERT_TRUE(server.Loaded());
    const char* data = std::getenv("ZEL_TEST_DATA");
    ASSERT_NE(data, nullptr);
    const std::filesystem::path dir = std::filesystem::path(data) / "stlcorpus";
    const bool bWrite = std::getenv("ZEL_WRITE_CORPUS") != nullptr;
    int cases = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
    {
        if (entry.path().extension() != ".txt")
            continue;
        ++cases;
        const std::string name = entry.path().stem().string();
        SCOPED_TRACE(name);
        PdStlParser parser;
        std::string log;
        const std::string input = ReadAll(entry.path());
        if (name.rfind("imp_", 0) == 0)
            parser.SetImportFile(input);
        else
            parser.SetInputText(input);
        parser.SetErrorLog(&log);
        int errors = 0;
        const LONG result = parser.ParseProgramText(errors);
        const std::string actual =
            "result " + std::to_string(result) + " errors " + std::to_string(parser.GetErrorCount()) + "\n" + log;
        std::filesystem::path expectPath = entry.path();
        expectPath.replace_extension(".expect");
        if (bWrite)
        {
            std::ofstream(expectPath, std::ios::binary) << actual;
            continue;
        }
        EXPECT_EQ(actual, ReadAll(expectPath));
        EXPECT_GT(parser.GetErrorCount(), 0);
    }
    EXPECT_GE(cases, 10);
}

} // namespace
