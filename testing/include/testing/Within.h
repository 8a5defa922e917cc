// A call that must come back within a deadline: a call that hangs fails the test at once,
// with its name, instead of holding the test until the test runner's time-out.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <thread>
#include <utility>

namespace zeltest
{

// Runs `call` on a thread of its own and gives its result. When it has not come back within
// `limit`, the test fails and the process ends there: the hung call still uses the objects
// that the test would otherwise tear down under it.
template <typename Call> auto Within(std::chrono::milliseconds limit, const char* what, Call&& call) -> decltype(call())
{
    using Result = decltype(call());
    std::packaged_task<Result()> task(std::forward<Call>(call));
    std::future<Result> result = task.get_future();
    std::thread runner(std::move(task));
    if (result.wait_for(limit) != std::future_status::ready)
    {
        ADD_FAILURE() << what << " did not come back within " << limit.count() << " ms (it hangs)";
        std::fflush(stdout);
        std::fflush(stderr);
        std::_Exit(1);
    }
    runner.join();
    return result.get();
}

} // namespace zeltest
