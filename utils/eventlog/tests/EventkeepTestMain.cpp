// Test entry of Eventkeep: the texts by id come from a fixture language file of known
// wording, set up before any text is loaded (the text service reads a language once).
#include <filesystem>
#include <fstream>
#include <memory>

#include <gtest/gtest.h>
#include <testing/TempDir.h>

namespace
{

class FrameTextsEnvironment final : public ::testing::Environment
{
public:
    void SetUp() override
    {
        m_dir = std::make_unique<zeltest::TempDir>();
        std::filesystem::create_directories(m_dir->Path() / "texts");
        std::filesystem::copy_file(EVENTKEEP_TEST_TEXTS, m_dir->Path() / "texts" / "en.tsv");
        m_env = std::make_unique<zeltest::ScopedEnv>("ZEL_DATA_DIR", m_dir->Path().string());
    }
    void TearDown() override
    {
        m_env.reset();
        m_dir.reset();
    }

private:
    std::unique_ptr<zeltest::TempDir> m_dir;
    std::unique_ptr<zeltest::ScopedEnv> m_env;
};

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new FrameTextsEnvironment);
    return RUN_ALL_TESTS();
}
