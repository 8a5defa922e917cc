// The reporter: which catalogue a code goes to, with which help id and inserts, and what the
// exports return for it.
#include <Hostbridge/host/HbReporter.h>

#include "hostfake/FakeHost.h"

#include <gtest/gtest.h>

namespace
{

struct ReportCase
{
    LONG code;
    LONG result;
    const char* catalogue;
    LONG helpId;
    size_t inserts;
};

TEST(HbReporterTest, CodesGoToTheirCatalogueAndMapToTheExportResult)
{
    const ReportCase cases[] = {
        {39, -1, "cmnerr", 39, 1},      // common message: module name as first insert
        {782, -14, "OM Fremd", 782, 0}, // own error: 768 - code
        {770, -2, "OM Fremd", 786, 0},  // own error with another help id
        {1848, 1848, "OM Fremd", 0, 0}, // warning stays positive
        {1806, 1806, "OM Fremd", 782, 0},
    };
    for (const ReportCase& c : cases)
    {
        hostfake::FakeHost::Instance().Reset();
        EXPECT_EQ(HbReporter::Instance().Report(c.code), c.result) << c.code;
        ASSERT_EQ(hostfake::FakeHost::Instance().errors.size(), 1u) << c.code;
        const hostfake::LoggedError& logged = hostfake::FakeHost::Instance().errors.front();
        EXPECT_EQ(logged.catalogue, c.catalogue) << c.code;
        EXPECT_EQ(logged.number, c.code);
        EXPECT_EQ(logged.helpId, c.helpId) << c.code;
        EXPECT_EQ(logged.inserts.size(), c.inserts) << c.code;
        if (c.inserts == 1)
        {
            EXPECT_EQ(logged.inserts.front(), "ZelkorOMX");
        }
    }
}

TEST(HbReporterTest, ZeroAndNegativeCodesAreNotLogged)
{
    hostfake::FakeHost::Instance().Reset();
    EXPECT_EQ(HbReporter::Instance().Report(0), 0);
    EXPECT_EQ(HbReporter::Instance().Report(-7), -7);
    EXPECT_TRUE(hostfake::FakeHost::Instance().errors.empty());
}

TEST(HbReporterTest, ErrorModeKeepsOneLevel)
{
    HbReporter& reporter = HbReporter::Instance();
    const LONG before = reporter.GetErrorMode();
    reporter.PushErrorMode(2);
    reporter.PushErrorMode(3);
    reporter.PopErrorMode();
    reporter.PopErrorMode();
    // The second push forgot the mode before the first.
    EXPECT_EQ(reporter.GetErrorMode(), 2);
    reporter.PushErrorMode(before);
}

} // namespace
