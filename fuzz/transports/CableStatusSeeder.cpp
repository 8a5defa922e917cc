// Writes CableStatusFuzz's seeds: disconnect messages of the intelligent cable with each
// error code, and a data message (argument: the seed folder).
#include "BrightMessages.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: CableStatusSeeder <seed-folder>\n");
        return 2;
    }
    std::vector<std::vector<BYTE>> messages;
    for (BYTE code : {0, 3, 9, 13, 5})
        messages.push_back({0x02, 0x00, bright::kDisconnect, 0x00, code, 0x00});
    messages.push_back(bright::KeepAlive(0, 2));
    int n = 0;
    for (const auto& message : messages)
    {
        if (FILE* f = std::fopen((std::string(argv[1]) + "/message-" + std::to_string(n++)).c_str(), "wb"))
        {
            std::fwrite(message.data(), 1, message.size(), f);
            std::fclose(f);
        }
    }
    return 0;
}
