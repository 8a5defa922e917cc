// Seeds of the status unpacking: well-formed execution-status blocks (records whose count
// bytes add up to the block) behind the steering bytes of the block readers, and networks of
// one to four instructions with a block of a record each.
#include <fuzz/SeedWriter.h>

#include <string>
#include <vector>

namespace
{

// A block of records of the given lengths (count byte included), filled with a pattern
// that holds plausible pointers (area code in the top byte) and values.
std::string Block(const std::vector<int>& lengths)
{
    std::string block;
    for (int length : lengths)
    {
        block.push_back(static_cast<char>(length));
        for (int i = 1; i < length; ++i)
            block.push_back(static_cast<char>(i == 1 ? 0x01 : 0x10 * i + 3));
    }
    return block;
}

} // namespace

int main(int argc, char** argv)
{
    zelfuzz::SeedWriter seeds(argc, argv);
    const std::vector<std::vector<int>> blocks = {{3}, {5, 3}, {7, 4, 3}, {9, 9, 5, 3}};
    for (std::size_t b = 0; b < blocks.size(); ++b)
    {
        const std::string block = Block(blocks[b]);
        // Block readers: offset, value width, bit, operand size, area, record count; the
        // block; a last byte that is even.
        for (int width = 0; width < 3; ++width)
        {
            const std::string steer = {1,
                                       static_cast<char>(width),
                                       3,
                                       static_cast<char>(width + 1),
                                       static_cast<char>(b),
                                       static_cast<char>(blocks[b].size())};
            seeds.Add("block" + std::to_string(b) + "_" + std::to_string(width), steer + block + std::string(1, 0));
        }
        // A network: instruction count, then per instruction its id, scheme, flags, parameter
        // count and parameter bytes, then operand bytes; the mode; the block; a last byte
        // that is odd.
        std::string network(1, static_cast<char>(blocks[b].size() - 1));
        for (std::size_t n = 0; n < blocks[b].size(); ++n)
        {
            network += std::string{static_cast<char>(n), static_cast<char>(n + 1), 0x20, 2, 0x0A, 0x01, 0x12, 0x03};
            network += std::string{0x05, 0x02, 0x11, 0x04, 0x23, 0x08};
        }
        network.push_back(static_cast<char>(b * 2));
        seeds.Add("network" + std::to_string(b), network + block + std::string(1, 1));
    }
    return seeds.Finish();
}
