// The position-module panel's parts alone: the worker over a scripted link (the newest record
// kept, a failed read leaving the last good one, suspended polling, stopping) and the texts of
// the diagnostics page. The panel itself runs against the simulated controller in the main
// program's tests.
#include <Panels/CBaseThrd.h>
#include <Panels/CModulePages.h>

#include <win/TaskMem.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>
#include <tuple>

namespace
{

// A link whose records number themselves (the position counts the reads).
class ScriptedMotionLink final : public IPdPanelLink
{
public:
    struct Shared
    {
        std::atomic<int> reads{0};
        std::atomic<HRESULT> answer{S_OK};
        std::atomic<int> offset{-1};
    };
    explicit ScriptedMotionLink(Shared& shared) : m_shared(shared) {}
    HRESULT Open() override { return S_OK; }
    HRESULT DataRead(const sCOMMZel_NETWORK_INFO&, sCOMMZel_MEM_STRUCT*, int) override { return E_NOTIMPL; }
    HRESULT GetMotionModuleInfo(const sCOMMZel_NETWORK_INFO&, int offset, sCOMMZel_MOTION_MODULE_INFO** ppInfo) override
    {
        m_shared.offset = offset;
        const int n = ++m_shared.reads;
        if (FAILED(m_shared.answer.load()))
            return m_shared.answer.load();
        auto* info = static_cast<sCOMMZel_MOTION_MODULE_INFO*>(CoTaskMemAlloc(sizeof(sCOMMZel_MOTION_MODULE_INFO)));
        std::memset(info, 0, sizeof(*info));
        info->nCurrentPosition = n;
        info->nCommandResult = 0x80;
        *ppInfo = info;
        return S_OK;
    }
    void Close() override {}

private:
    Shared& m_shared;
};

template <class F> bool Within(F condition)
{
    // Two minutes at the most: far above what the slowest machine takes, below the test's own time-out.
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (std::chrono::steady_clock::now() < end)
    {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return condition();
}

int LatestPosition(CBaseThrd& worker)
{
    std::lock_guard hold(worker.GetLock());
    const sCOMMZel_MOTION_MODULE_INFO* p = worker.GetLatestRecord();
    return p ? p->nCurrentPosition : -1;
}

// The worker reads the module at its offset about five times a second and keeps only the
// newest record; a failed read keeps the last good one; while polling is suspended it reads
// nothing but goes on cycling; Stop ends it, and its records are freed with it.
TEST(MotionPanelThread, KeepsTheNewestRecordSurvivesFailuresAndStops)
{
    ScriptedMotionLink::Shared shared;
    auto worker = std::make_unique<CBaseThrd>([&] { return std::make_unique<ScriptedMotionLink>(shared); });
    EXPECT_EQ(worker->GetPeriod(), 200);
    EXPECT_EQ(LatestPosition(*worker), -1);
    ASSERT_TRUE(worker->Start(nullptr, PdNetworkInfo(), 250));
    EXPECT_FALSE(worker->Start(nullptr, PdNetworkInfo(), 250)) << "one thread at a time";
    ASSERT_TRUE(Within([&] { return LatestPosition(*worker) >= 2; }));
    EXPECT_EQ(shared.offset.load(), 250);

    shared.answer = E_FAIL;
    const int reads = shared.reads.load();
    ASSERT_TRUE(Within([&] { return shared.reads.load() > reads + 1; }));
    EXPECT_EQ(worker->GetStatus(), E_FAIL);
    EXPECT_EQ(LatestPosition(*worker), reads) << "the last good record stays";
    EXPECT_TRUE(worker->IsRunning());

    shared.answer = S_OK;
    {
        std::lock_guard hold(worker->GetLock());
        worker->SetPollingEnabled(0);
    }
    const int before = shared.reads.load();
    const int cycles = worker->GetCycleCount();
    ASSERT_TRUE(Within([&] { return worker->GetCycleCount() >= cycles + 3; }));
    EXPECT_LE(shared.reads.load(), before + 1) << "at most the read that was under way";
    {
        std::lock_guard hold(worker->GetLock());
        worker->SetPollingEnabled(1);
    }
    ASSERT_TRUE(Within([&] { return shared.reads.load() > before + 2; }));

    worker->Stop();
    EXPECT_FALSE(worker->IsRunning());
    const int last = shared.reads.load();
    // The time is what is checked: nothing may happen in it. No condition can be polled for what must not
    // come, and a busy machine can only hide a fault here, never fail a sound program.
    std::this_thread::sleep_for(std::chrono::milliseconds(450));
    EXPECT_EQ(shared.reads.load(), last) << "no read after the stop";
    worker.reset(); // the last record is freed once (the sanitizer checks)
}

// The diagnostics page's texts of the module error, the command result and the
// configuration status.
TEST(MotionPanelTexts, ErrorResultAndConfigurationTexts)
{
    const std::pair<int, int> errors[] = {{0, 4126},   {1, 4130},   {2, 13924}, {14, 13936},
                                          {24, 13946}, {25, 12704}, {-1, 12704}};
    for (const auto& [error, text] : errors)
        EXPECT_EQ(CModuleErrors::GetModuleErrorTextId(error), text) << error;
    const std::pair<BYTE, int> results[] = {{0x80, 14352}, {0x00, 14374}, {0x81, 14353}, {0x14, 14372},
                                            {0x95, 14459}, {0x16, 14460}, {0x97, 14373}, {0xFF, 14373}};
    for (const auto& [result, text] : results)
        EXPECT_EQ(CModuleErrors::GetCommandStatusTextId(result), text) << int(result);
    EXPECT_EQ(CModuleErrors::GetConfigStatusTextId(0x01), 13922);
    EXPECT_EQ(CModuleErrors::GetConfigStatusTextId(0xFE), 13923);
    EXPECT_TRUE(CModuleOperation::InstructionText(77).IsEmpty()) << "a code not in the list has no instruction";
}

} // namespace
