// The folder of the running test's run: what a test writes and reads back (a PDF it renders, the
// pages rendered from it) lies there, not in the build tree, where another run of the same
// tests would write the same files at the same time. testing/with_run_folder.sh, which runs
// every test program, makes it, names it in ZEL_TEST_RUN_DIR and removes it at the end; a test
// program started by hand gets a folder of its process in the temporary folder.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace zeltest
{

inline std::filesystem::path RunFolder()
{
    if (const char* run = std::getenv("ZEL_TEST_RUN_DIR"); run != nullptr && *run == '/')
        return run;
    const std::filesystem::path own =
        std::filesystem::temp_directory_path() / ("zel-test-run-" + std::to_string(getpid()));
    std::filesystem::create_directories(own);
    return own;
}

} // namespace zeltest
