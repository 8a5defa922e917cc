// The printed reports and dumps of the wizard configurations: one golden rendering per kind
// (made without a language file, so that it names text ids, not wordings), the rules every
// report keeps (no password, English texts for every id) and the dumps.
#include "ConfigurationSamples.h"

#include <Ifaceset/codec/COperandTextSettings.h>
#include <Ifaceset/print/EXConfigReport.h>
#include <Ifaceset/print/EXPrintData.h>
#include <Ifaceset/textdisplay/EX_TDQ3WizardConfiguration.h>
#include <afx/CDumpContext.h>
#include <texts/Resbroker.h>

#include <testing/PrintDataText.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using namespace reportsamples;

LONG ReportTestInternationalMnemonics()
{
    return 1;
}
LONG ReportTestDate()
{
    return 1;
}
LONG ReportTestTimeSetting()
{
    return 1;
}

std::string Dump(const PdWizardConfiguration& config)
{
    std::ostringstream out;
    {
        CDumpContext dc(out);
        config.Dump(dc);
        dc.Flush();
    }
    return out.str();
}

std::string GoldenPath(const std::string& name)
{
    return std::string(ZEL_REPORT_GOLDEN_DIR) + "/" + name + ".txt";
}

std::string ReadGolden(const std::string& name)
{
    std::ifstream in(GoldenPath(name), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Compares with the checked-in rendering; ZEL_UPDATE_GOLDEN=1 writes it instead.
void ExpectGolden(const std::string& name, const std::string& text)
{
    if (const char* update = std::getenv("ZEL_UPDATE_GOLDEN"); update != nullptr && *update == '1')
    {
        std::ofstream(GoldenPath(name), std::ios::binary) << text;
        return;
    }
    EXPECT_EQ(text, ReadGolden(name)) << name;
}

class ConfigurationReportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_strLanguage = Resbroker_GetLanguage();
        COperandTextSettings::SetReaders(&ReportTestInternationalMnemonics, nullptr);
        EXConfigReport::SetRegionalReaders(&ReportTestDate, &ReportTestTimeSetting);
    }
    void TearDown() override
    {
        Resbroker_SetLanguage(m_strLanguage.c_str());
        COperandTextSettings::SetReaders(nullptr, nullptr);
        EXConfigReport::SetRegionalReaders(nullptr, nullptr);
    }
    std::string m_strLanguage;
};

// Without a language file every text shows its id, so the renderings hold what each report
// puts where, independent of the wording.
TEST_F(ConfigurationReportTest, EachKindMatchesItsGoldenRendering)
{
    ASSERT_TRUE(Resbroker_SetLanguage("zz"));
    for (const ReportKind& kind : ReportKinds())
        ExpectGolden(kind.m_pszName, testing_print::FlattenPrintData(Report(*kind.m_Make())));
}

// Every id a report prints has its English text, and every loaded format takes the
// arguments it is given (a mismatched format would print as it stands, with its '%').
TEST_F(ConfigurationReportTest, EnglishReportsHaveEveryText)
{
    ASSERT_TRUE(Resbroker_SetLanguage("en"));
    const std::regex conversion("%[-+ #0-9.]*l?[dsfuxX]");
    for (const ReportKind& kind : ReportKinds())
    {
        const std::string text = testing_print::FlattenPrintData(Report(*kind.m_Make()));
        EXPECT_EQ(text.find("Translation Required"), std::string::npos) << kind.m_pszName << "\n" << text;
        EXPECT_FALSE(std::regex_search(text, conversion)) << kind.m_pszName << "\n" << text;
    }
}

// Neither a report nor a dump shows a password, a PIN or a password's scrambled form.
TEST_F(ConfigurationReportTest, NoPasswordIsPrintedOrDumped)
{
    ASSERT_TRUE(Resbroker_SetLanguage("en"));
    char scrambled[80] = {};
    ASSERT_EQ(EX_InternetWizardConfiguration::EncryptPassword("ftpsecret9", scrambled), 1);
    const std::vector<std::string> secrets = {"secret12",  "pin4321", "adminpass1", "ftpsecret9",
                                              "viewpass7", "9731",    scrambled};
    for (const ReportKind& kind : ReportKinds())
    {
        const std::unique_ptr<PdWizardConfiguration> config = kind.m_Make();
        const std::string text = testing_print::FlattenPrintData(Report(*config)) + Dump(*config);
        for (const std::string& secret : secrets)
            EXPECT_EQ(text.find(secret), std::string::npos) << kind.m_pszName << " shows " << secret;
    }
    // The protected display says that it is protected, masked.
    const std::string display = testing_print::FlattenPrintData(Report(*MakeDisplayConfig()));
    EXPECT_NE(display.find("****"), std::string::npos);
}

TEST_F(ConfigurationReportTest, TimeStampsFollowTheRegionalSettings)
{
    struct Case
    {
        LONG (*m_pfnDate)();
        LONG (*m_pfnTime)();
        const char* m_pszExpected;
    };
    const Case cases[] = {
        {[] { return LONG(0); }, [] { return LONG(1); }, "03/05/04 14:07:09 "},
        {[] { return LONG(1); }, [] { return LONG(0); }, "05.03.04 02:07:09 PM"},
        // Year first, with all four digits: "04.03.05" would read as a day.
        {[] { return LONG(2); }, [] { return LONG(0); }, "2004.03.05 02:07:09 PM"},
    };
    for (const Case& c : cases)
    {
        EXConfigReport::SetRegionalReaders(c.m_pfnDate, c.m_pfnTime);
        EXPECT_EQ(std::string(EXConfigReport::FormatTimeStamp(ReportTestTime(5, 14))), c.m_pszExpected);
    }
}

TEST_F(ConfigurationReportTest, ReportsFollowOneAnotherWithoutSeparator)
{
    ASSERT_TRUE(Resbroker_SetLanguage("zz"));
    const std::unique_ptr<PdWizardConfiguration> counter = MakeCounter();
    EXPrintData one;
    counter->Print(one);
    EXPrintData two;
    counter->Print(two);
    counter->Print(two);
    ASSERT_EQ(two.GetSize(), 2 * one.GetSize());
    EXPECT_EQ(testing_print::FlattenPrintData(two),
              testing_print::FlattenPrintData(one) + testing_print::FlattenPrintData(one));
}

TEST_F(ConfigurationReportTest, DumpsOfTheMotionConfigurations)
{
    ASSERT_TRUE(Resbroker_SetLanguage("zz"));
    ExpectGolden("position_module.dump", Dump(*MakePositionModule()));
    ExpectGolden("pulse_train.dump", Dump(*MakePulseTrain()));

    // A pulse output being moved dumps its new output only.
    auto moved = MakePulseTrain();
    auto& pulses = static_cast<EX_PTOWizardConfiguration&>(*moved);
    pulses.SetUpdateType(2);
    pulses.SetNewGenerator(ePULSE_GENERATOR_0);
    const std::string text = Dump(pulses);
    EXPECT_NE(text.find("New Output..........................== Q0.0\r\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("\r\nOutput"), std::string::npos) << text;
    EXPECT_NE(text.find("Requested Operation.................== MOVE_CONFIG\r\n"), std::string::npos);
}

} // namespace
