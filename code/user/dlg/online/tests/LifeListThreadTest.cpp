// The station search's worker on its own: searches one at a time, an abort that ends a running
// search, and Stop that joins the worker. Also built under ThreadSanitizer.
#include "SearchScript.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{

using onlinetest::ScriptedLink;
using onlinetest::SearchScript;
using onlinetest::Station;

TEST(LifeListThreadTest, StopJoinsAnIdleWorkerAndSearchesRunOneAtATime)
{
    SearchScript script;
    script.stations = {Station(2, "CPU M4X", 8)};
    CLifeListThread thread(std::make_unique<ScriptedLink>(script), FALSE);
    ASSERT_TRUE(thread.Start());
    for (int round = 1; round <= 3; ++round)
    {
        thread.SetGo();
        ASSERT_TRUE(thread.WaitForIdle(10000));
        EXPECT_EQ(thread.GetDeviceCount(), 1);
        EXPECT_EQ(script.searches.load(), round);
        sCOMMZel_DEVICE_LIFE_LIST station{};
        EXPECT_TRUE(thread.TakeStation(station));
        EXPECT_EQ(station.m_nDeviceAddr, 2);
    }
    thread.Stop();
    EXPECT_TRUE(script.closed);
}

TEST(LifeListThreadTest, AnAbortFromAnotherThreadEndsTheRunningSearch)
{
    SearchScript script;
    script.waitForAbort = true;
    CLifeListThread thread(std::make_unique<ScriptedLink>(script), TRUE);
    ASSERT_TRUE(thread.Start());
    thread.SetGo();
    // The progress records come while the search runs.
    sCOMMZel_DEVICE record{};
    for (int i = 0; i < 2000 && !thread.TakeProgress(record); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(record.m_nAddr, 1);
    std::thread user([&] { script.Abort(); });
    ASSERT_TRUE(thread.WaitForIdle(10000));
    user.join();
    EXPECT_EQ(thread.GetResult(), PD_ONLINE_TIMEOUT);
    EXPECT_EQ(thread.GetDeviceCount(), 0);
    thread.Stop();
    EXPECT_TRUE(script.closed);
}

TEST(LifeListThreadTest, DestroyingARunningSearchAbortsNothingButWaitsForIt)
{
    SearchScript script;
    script.stations = {Station(3, "CPU L2", 2)};
    {
        CLifeListThread thread(std::make_unique<ScriptedLink>(script), FALSE);
        ASSERT_TRUE(thread.Start());
        thread.SetGo();
    }
    // The destructor joined the worker: its search either ran to the end or never started.
    EXPECT_TRUE(script.closed);
}

} // namespace
