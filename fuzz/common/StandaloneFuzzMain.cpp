// The driver of a fuzz target in the test tree, where libFuzzer is not at hand: every file
// of the folders (or files) named on the command line goes through the target, followed by
// a fixed set of variants of it (cut short at eight points, one byte inverted at eight
// points), so that a crash on a seed or next to one fails the tests. The fuzz tree links the
// same target against libFuzzer instead.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace
{

std::vector<std::filesystem::path> InputsOf(const std::filesystem::path& path)
{
    std::vector<std::filesystem::path> inputs;
    if (std::filesystem::is_directory(path))
    {
        for (const auto& entry : std::filesystem::directory_iterator(path))
        {
            if (entry.is_regular_file())
                inputs.push_back(entry.path());
        }
    }
    else if (std::filesystem::is_regular_file(path))
    {
        inputs.push_back(path);
    }
    // A fixed order, so that a failing run can be repeated as it was.
    std::sort(inputs.begin(), inputs.end());
    return inputs;
}

std::vector<std::uint8_t> ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Run(const std::vector<std::uint8_t>& bytes)
{
    // A copy of exactly the input's size, so that the sanitizer sees a read past its end.
    std::vector<std::uint8_t> copy(bytes);
    LLVMFuzzerTestOneInput(copy.empty() ? nullptr : copy.data(), copy.size());
}

std::size_t RunWithVariants(const std::vector<std::uint8_t>& seed)
{
    Run(seed);
    std::size_t runs = 1;
    const std::size_t size = seed.size();
    for (std::size_t k = 0; k < 8 && size > 0; ++k)
    {
        const std::size_t cut = size * k / 8;
        Run(std::vector<std::uint8_t>(seed.begin(), seed.begin() + static_cast<std::ptrdiff_t>(cut)));
        std::vector<std::uint8_t> flipped(seed);
        flipped[size * k / 8] ^= 0xFF;
        Run(flipped);
        runs += 2;
    }
    return runs;
}

} // namespace

int main(int argc, char** argv)
{
    if (LLVMFuzzerInitialize != nullptr)
        LLVMFuzzerInitialize(&argc, &argv);
    std::size_t seeds = 0;
    std::size_t runs = 0;
    for (int i = 1; i < argc; ++i)
    {
        for (const auto& input : InputsOf(argv[i]))
        {
            runs += RunWithVariants(ReadAll(input));
            ++seeds;
        }
    }
    std::printf("%zu seeds, %zu runs\n", seeds, runs);
    // A target without seeds tests nothing: that is a fault of the build, not a pass.
    return seeds == 0 ? 1 : 0;
}
