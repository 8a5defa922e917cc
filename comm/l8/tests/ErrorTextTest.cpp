// The connection server's error texts in the caller's language, with the default language
// and the stand-in for a missing text.
#include <testing/CommZelFixture.h>

#include <testing/TempDir.h>
#include <win/TaskMem.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace
{

class ErrorText : public ::testing::Test
{
protected:
    // Language files in a data folder of their own.
    void UseLanguages(const std::map<std::string, std::string>& files)
    {
        std::filesystem::create_directories(m_data / "texts");
        for (const auto& [code, content] : files)
            zeltest::WriteFileBytes(m_data / "texts" / (code + ".tsv"), content);
        m_env = std::make_unique<zeltest::ScopedEnv>("ZEL_DATA_DIR", m_data.Path().string());
        UseSimulatedController(m_plc);
        ASSERT_EQ(ZelCreateInstance<CCommZel>(ICommZel::iid, reinterpret_cast<void**>(&m_comm)), S_OK);
    }
    void TearDown() override { CCommZel::SetProtocolServerFactory(nullptr); }

    std::u16string Text(LONG locale, HRESULT code)
    {
        WCHAR* text = nullptr;
        EXPECT_EQ(m_comm->GetErrorString(locale, code, &text), S_OK);
        std::u16string result = text != nullptr ? text : u"(null)";
        CoTaskMemFree(text);
        return result;
    }

    zeltest::ScopedRegistry m_registry;
    zeltest::TempDir m_data;
    std::unique_ptr<zeltest::ScopedEnv> m_env;
    std::shared_ptr<CSimController> m_plc = std::make_shared<CSimController>();
    CComPtr<ICommZel> m_comm;
};

TEST_F(ErrorText, TheLocalesLanguageElseTheDefaultElseTheStandIn)
{
    UseLanguages({{"en", "0xA0088004\tThe controller did not answer in time.\n"},
                  {"de", "0xA0088004\tDie Steuerung hat nicht rechtzeitig geantwortet.\n"}});
    EXPECT_EQ(Text(1031, eCOMMZel_ERROR_TIMEOUT), u"Die Steuerung hat nicht rechtzeitig geantwortet.");
    // French has no texts here: the default language (the first that has) speaks.
    EXPECT_EQ(Text(1036, eCOMMZel_ERROR_TIMEOUT), u"The controller did not answer in time.");
    EXPECT_EQ(Text(1033, eCOMMZel_ERROR_BUSY), u"Translation Required!");

    EXPECT_EQ(m_comm->SetDefaultLocale(1031), S_OK);
    EXPECT_EQ(Text(1036, eCOMMZel_ERROR_TIMEOUT), u"Die Steuerung hat nicht rechtzeitig geantwortet.");
    EXPECT_EQ(m_comm->SetDefaultLocale(1036), eCOMMZel_ERROR_LOCALE_NOT_SET);
    EXPECT_EQ(Text(1036, eCOMMZel_ERROR_TIMEOUT), u"Die Steuerung hat nicht rechtzeitig geantwortet.");
    EXPECT_EQ(m_comm->GetErrorString(1033, eCOMMZel_ERROR_TIMEOUT, nullptr), E_POINTER);
}

TEST_F(ErrorText, WithoutAnyLanguageTheServerStillWorks)
{
    UseLanguages({});
    ASSERT_NE(m_comm, nullptr);
    EXPECT_EQ(m_comm->SetDefaultLocale(1033), eCOMMZel_ERROR_NO_LANGUAGES_FOUND);
    EXPECT_EQ(Text(1033, eCOMMZel_ERROR_TIMEOUT), u"Translation Required!");
}

TEST_F(ErrorText, AVeryLongTextIsCutToAThousandCharacters)
{
    UseLanguages({{"en", "0xA0088004\t" + std::string(1500, 'x') + "\n"}});
    EXPECT_EQ(Text(1033, eCOMMZel_ERROR_TIMEOUT).size(), 1000u);
}

// The shipped English texts speak for every status code of the communication layers.
TEST(ShippedErrorTexts, EveryStatusCodeHasItsText)
{
    zeltest::ScopedRegistry registry;
    auto plc = std::make_shared<CSimController>();
    UseSimulatedController(plc);
    CComPtr<ICommZel> comm;
    ASSERT_EQ(ZelCreateInstance<CCommZel>(ICommZel::iid, reinterpret_cast<void**>(&comm)), S_OK);
    const HRESULT codes[] = {eCOMMZel_ERROR_UNKNOWN,
                             eCOMMZel_ERROR_CLOCK_NOT_SET,
                             eCOMMZel_ERROR_SEMAPHORE_LOCKED,
                             eCOMMZel_ERROR_INVALIDCONFIG,
                             eCOMMZel_ERROR_EEPROM,
                             eCOMMZel_ERROR_ADDR_CONFLICT,
                             eCOMMZel_ERROR_SERIOUS_ERROR_CAUGHT,
                             eCOMMZel_ERROR_MULTI_Dv_PC_ACCESS,
                             eCOMMZel_ERROR_LENGTH_FIELD,
                             eCOMMZel_WARNING_MORE_DATA_TO_READ};
    for (HRESULT code : codes)
    {
        WCHAR* text = nullptr;
        ASSERT_EQ(comm->GetErrorString(1033, code, &text), S_OK);
        EXPECT_NE(std::u16string(text), u"Translation Required!") << std::hex << code;
        CoTaskMemFree(text);
    }
    CCommZel::SetProtocolServerFactory(nullptr);
}

} // namespace
