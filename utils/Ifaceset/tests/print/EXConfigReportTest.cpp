// The shared parts of the configuration reports: the checked formats, the drive sections and
// profiles of the motion configurations, and the text display's report by model and options.
// Texts print without a language file, so the lines name the text ids ("{N}").
#include <Ifaceset/print/EXConfigReport.h>

#include <Ifaceset/print/EXPrintData.h>
#include <Ifaceset/textdisplay/EXTDLanguageSet.h>
#include <Ifaceset/textdisplay/EXTDLanguageSetArray.h>
#include <Ifaceset/textdisplay/EX_TDMessageIcon.h>
#include <Ifaceset/textdisplay/EX_TDQ3EmbeddedData.h>
#include <Ifaceset/textdisplay/EX_TDQ3WizardConfiguration.h>
#include <Ifaceset/motion/MotionProfile.h>
#include <texts/Resbroker.h>

#include <testing/PrintDataText.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

class ConfigReportTextsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_strLanguage = Resbroker_GetLanguage();
        ASSERT_TRUE(Resbroker_SetLanguage("zz"));
    }
    void TearDown() override { Resbroker_SetLanguage(m_strLanguage.c_str()); }
    std::string m_strLanguage;
};

std::string Flat(const EXPrintData& data)
{
    return testing_print::FlattenPrintData(data);
}

// One text as its report line shows it.
std::string FlatText(const CString& text)
{
    EXPrintData data;
    data.AddLine(EXPrintColumn(text));
    return Flat(data);
}

bool HasLine(const std::string& text, const std::string& line)
{
    return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
}

// A language text is a format only for the arguments it takes; any other text prints as it
// stands with the arguments behind it, so that a wrong translation cannot misread them.
TEST(EXConfigReportFormat, LanguageFormatsAreCheckedAgainstTheirArguments)
{
    using A = EXConfigReport::Arg;
    struct Case
    {
        const char* m_pszFormat;
        std::vector<A> m_Args;
        const char* m_pszExpected;
    };
    const std::vector<Case> cases = {
        {"Profile %d of %s", {A(3), A("Axis")}, "Profile 3 of Axis"},
        {"%0.2f min.", {A(1.5)}, "1.50 min."},
        {"100%% done", {}, "100% done"},
        {"%ld items", {A(7L)}, "7 items"},
        // A text where a number belongs, too few or too many arguments, a conversion the
        // reports never use.
        {"Profile %s", {A(3)}, "Profile %s 3"},
        {"%d and %d", {A(1)}, "%d and %d 1"},
        {"Count", {A(4)}, "Count 4"},
        {"%n%d", {A(1)}, "%n%d 1"},
        {"%*d", {A(5)}, "%*d 5"},
        {"%d", {A(2.5)}, "%d 2.5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::string(EXConfigReport::FormatText(c.m_pszFormat, c.m_Args)), c.m_pszExpected) << c.m_pszFormat;
}

TEST_F(ConfigReportTextsTest, HeaderWithoutComponentsHasItsHeadingThenTheEmptyLine)
{
    EXPrintData data;
    const SYSTEMTIME stamp{};
    EXConfigReport::PrintHeader(data, "Title", "Name", stamp, stamp, CStringArray(), "Use it");
    const std::string text = Flat(data);
    EXPECT_NE(text.find("# {18706}\n \n# {18707}\nUse it\n \n"), std::string::npos) << text;
    ASSERT_EQ(data.GetSize(), 14);
}

MotionProfile ProfileOf(int mode, std::vector<std::pair<DWORD, LONG>> steps)
{
    MotionProfile profile(static_cast<MOTION_PROFILE_MODE>(mode));
    profile.SetSymbolicName("P");
    profile.RemoveAllSteps();
    for (const auto& [speed, target] : steps)
    {
        MotionStep step;
        step.m_dwEndingSpeedPulses = speed;
        step.m_lTargetPosPulses = target;
        profile.AddStep(step);
    }
    return profile;
}

// Each mode prints as its kind: the direction, whether a trigger stops it and its stop
// distance, or the two speeds.
TEST_F(ConfigReportTextsTest, ProfilesPrintByTheirMode)
{
    struct Case
    {
        int m_nMode;
        std::vector<std::string> m_Present;
        std::vector<std::string> m_Absent;
    };
    const std::vector<Case> cases = {
        {2, {"{18732}@40 | {12603}@60", "{14247}@40 | {13607}@60"}, {"{18733}@40 | 40 U@60"}},
        {3, {"{18732}@40 | {12604}@60", "{14247}@40 | {13607}@60"}, {"{18733}@40 | 40 U@60"}},
        {6, {"{18732}@40 | {12603}@60", "{14247}@40 | {13606}@60", "{18733}@40 | 40 U@60"}, {}},
        {7, {"{18732}@40 | {12604}@60", "{14247}@40 | {13606}@60", "{18733}@40 | 40 U@60"}, {}},
        {10, {"{18732}@40 | {12604}@60", "{14247}@40 | {13607}@60"}, {"{18733}@40 | 40 U@60"}},
        {11, {"{14247}@40 | {13607}@60"}, {"{18733}@40 | 40 U@60"}},
        {4, {"{18734}@40 | 30 U/s@60", "{18735}@40 | 20 U/s@60", "{18732}@40 | {12604}@60"}, {"{14247}"}},
        {8, {"{18732}@40 | {12603}@60"}, {"{14247}"}},
        {9, {"{18732}@40 | {12604}@60"}, {}},
        {12, {"{18734}@40 | 30 U/s@60", "{18732}@40 | {12604}@60"}, {}},
    };
    for (const Case& c : cases)
    {
        EXPrintData data;
        ProfileOf(c.m_nMode, {{30, 40}, {20, 10}}).Print(data, 0, 0, "U");
        const std::string text = Flat(data);
        for (const std::string& line : c.m_Present)
            EXPECT_TRUE(HasLine(text, line)) << "mode " << c.m_nMode << " lacks " << line << "\n" << text;
        for (const std::string& part : c.m_Absent)
            EXPECT_EQ(text.find(part), std::string::npos) << "mode " << c.m_nMode << " has " << part << "\n" << text;
    }
}

TEST_F(ConfigReportTextsTest, SteppedProfilesTotalTheirMovement)
{
    // Absolute: the distance between the first and the last target, marked as a lower bound.
    EXPrintData absolute;
    ProfileOf(0, {{10, 100}, {10, 40}, {10, 350}}).Print(absolute, 2, 0, "U");
    EXPECT_TRUE(HasLine(Flat(absolute), "{14232} 2@40 | > 250 U@60")) << Flat(absolute);
    // Relative: the sum of the steps, without the mark.
    EXPrintData relative;
    ProfileOf(1, {{10, 100}, {10, -40}}).Print(relative, 0, 0, "U");
    EXPECT_TRUE(HasLine(Flat(relative), "{14232} 0@40 | 60 U@60")) << Flat(relative);
    // No steps: the count, the header and the total.
    EXPrintData empty;
    ProfileOf(0, {}).Print(empty, 0, 0, "U");
    EXPECT_NE(Flat(empty).find(
                  "{18728}: 0\n \n## {18729}@10 | ## {18730}@20 | ## {18731}@70\n \n{14232} 0@40 | > 0 U@60\n \n"),
              std::string::npos)
        << Flat(empty);
    // A single-speed profile without steps prints a zero speed.
    EXPrintData bare;
    ProfileOf(2, {}).Print(bare, 0, 0, "U");
    EXPECT_TRUE(HasLine(Flat(bare), "{18730}@40 | 0 U/s@60")) << Flat(bare);
}

class SpeedRange final : public EX_PositionControlBase
{
public:
    float GetMaxLegalSpeed() const override { return 1.0e6F; }
    double GetMinSpeed(int, double, double) const override { return 20.9; }
    int CalculateVMemoryForProfiles() const override { return 0; }
    int IsAbsoluteModeSupported() const override { return 1; }
    int IsRelativeModeSupported() const override { return 1; }
    int IsEMQ6SingleSpeedModeSupported() const override { return 1; }
    int IsPTOSingleSpeedModeSupported() const override { return 1; }
    int IsTwoSpeedModeSupported() const override { return 1; }
};

TEST_F(ConfigReportTextsTest, PulseSpeedsAreTruncatedAndUnitsFollowTheSetting)
{
    SpeedRange drive;
    drive.ValidateAndSetMaxSpeedEngr(99999.9);
    EXPrintData pulses;
    drive.PrintMotorSpeedRange(pulses);
    EXPECT_TRUE(HasLine(Flat(pulses), "MAX_SPEED@30 | 99999 {12608}/s@70")) << Flat(pulses);
    EXPECT_TRUE(HasLine(Flat(pulses), "MIN_SPEED@30 | 20 {12608}/s@70")) << Flat(pulses);
    drive.SetUseEngineeringUnits(1);
    drive.ValidateAndSetEngineeringUnitsString("mm");
    EXPrintData engr;
    drive.PrintMotorSpeedRange(engr);
    EXPECT_TRUE(HasLine(Flat(engr), "MAX_SPEED@30 | 99999.9000 mm/s@70")) << Flat(engr);
}

TEST(EXConfigReportIcons, MessageSymbolsMapToTheirBitmaps)
{
    const std::vector<std::pair<int, int>> cases = {{7937, 749}, {7940, 752}, {7941, 753}, {7942, 754},
                                                    {7947, 759}, {7936, 753}, {7948, 753}, {0, 753}};
    for (const auto& [icon, bitmap] : cases)
        EXPECT_EQ(EX_TDMessageIcon(icon, 0, 2).GetPrintID(), bitmap) << icon;
}

TEST_F(ConfigReportTextsTest, EmbeddedValuesDescribeThemselves)
{
    EX_TDQ3EmbeddedData value(0);
    value.SetDisplayFormat(4);
    const std::string text = FlatText(value.Print());
    EXPECT_NE(text.find("{10567}: {11058}"), std::string::npos) << text;
    EXPECT_EQ(text.find("{10569}"), std::string::npos) << text; // no digits for a string
    EXPECT_NE(text.find("{18814}"), std::string::npos) << text;
    value.SetDisplayFormat(2);
    value.SetEditAllowed(TRUE);
    value.ValidateAndSaveEditNotifySymbol("Notify");
    const std::string editable = FlatText(value.Print());
    EXPECT_NE(editable.find("{10567}: {10565}\\n{10569}: 0"), std::string::npos) << editable;
    EXPECT_NE(editable.find("{18813}\\n{18534}: Notify"), std::string::npos) << editable;
}

// The switches each model has, the update rate, the single language set, the keypad's end.
TEST_F(ConfigReportTextsTest, TextDisplayLinesFollowTheModel)
{
    struct Case
    {
        int m_nVersion;
        bool m_bForce;
        bool m_bCartridge;
    };
    for (const Case& c : {Case{0, true, false}, Case{2, true, true}, Case{3, false, false}, Case{4, true, true}})
    {
        EX_TDQ3WizardConfiguration display;
        display.SetHardwareVersion(c.m_nVersion);
        EXPrintData data;
        display.Print(data);
        const std::string text = Flat(data);
        EXPECT_EQ(text.find("{18429}@60") != std::string::npos, c.m_bForce) << c.m_nVersion;
        EXPECT_EQ(text.find("{18430}@60") != std::string::npos, c.m_bCartridge) << c.m_nVersion;
        EXPECT_EQ(text.find("{18432}@60") != std::string::npos, c.m_bCartridge) << c.m_nVersion;
        EXPECT_TRUE(HasLine(text, "{18806}@60 | {10469}@40")) << text;
        // One language set: no set heading and no count, the options right after the blank.
        EXPECT_EQ(text.find("{18406}"), std::string::npos);
        EXPECT_EQ(text.find("{18818}"), std::string::npos);
        EXPECT_EQ(text.find("{18819}"), std::string::npos);
        // Without a custom keypad the report ends with the blank after the key table.
        ASSERT_GT(data.GetSize(), 0);
        EXPECT_EQ(std::string(data.ElementAt(data.GetSize() - 1).ElementAt(0).m_strText), " ");
        EXPECT_EQ(text.find("[icon 4]"), std::string::npos);
    }
}

TEST_F(ConfigReportTextsTest, APasswordPrintsMaskedAndNeverItsDigits)
{
    EX_TDQ3WizardConfiguration display;
    ASSERT_TRUE(display.ValidateAndSetPassword(9731));
    EXPrintData on;
    display.Print(on);
    EXPECT_TRUE(HasLine(Flat(on), "{8466}@60 | ****@40")) << Flat(on);
    EXPECT_EQ(Flat(on).find("9731"), std::string::npos);
    display.SetEnablePassword(FALSE);
    EXPrintData off;
    display.Print(off);
    EXPECT_TRUE(HasLine(Flat(off), "{18437}@60 | {10451}@40"));
    EXPECT_EQ(Flat(off).find("{8466}"), std::string::npos);
}

TEST_F(ConfigReportTextsTest, AnUnnamedLanguageSetHasTheGeneralHeadings)
{
    EXTDLanguageSet set;
    set.SetSymbolicName("");
    EXPrintData data;
    set.PrintMessages(data);
    const std::string text = Flat(data);
    EXPECT_TRUE(HasLine(text, "# {18404}")) << text;
    EXPECT_TRUE(HasLine(text, "# {18402}")) << text;
    EXPECT_TRUE(HasLine(text, "{18825}")) << text;
}

} // namespace
