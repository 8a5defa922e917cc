// Writes ModemDialogueFuzz's seeds: modems' answers to the set-up and dial commands before
// CONNECT (each piece behind its length byte): plain OK, answers with the command echoed,
// the failures a dial meets, and extended result codes.
#include <cstdio>
#include <initializer_list>
#include <string>

namespace
{

std::string Dialogue(std::initializer_list<const char*> answers)
{
    std::string bytes;
    for (const char* answer : answers)
    {
        const std::string text(answer);
        bytes.push_back(static_cast<char>(text.size()));
        bytes += text;
    }
    return bytes;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: ModemDialogueSeeder <seed-folder>\n");
        return 2;
    }
    const std::pair<const char*, std::string> seeds[] = {
        {"plain", Dialogue({"\r\nOK\r\n", "\r\nOK\r\n", "\r\nOK\r\n", "\r\nCONNECT 9600\r\n"})},
        {"echoed", Dialogue({"AT\r\r\nOK\r\n", "ATZ\r\r\nOK\r\n", "ATE0V1\r\r\nOK\r\n", "\r\nCONNECT 9600/ARQ\r\n"})},
        {"busy", Dialogue({"\r\nOK\r\n", "\r\nOK\r\n", "\r\nOK\r\n", "\r\nBUSY\r\n"})},
        {"no-dialtone", Dialogue({"\r\nOK\r\n", "\r\nOK\r\n", "\r\nOK\r\n", "\r\nNO DIALTONE\r\n"})},
        {"no-carrier", Dialogue({"\r\nOK\r\n", "\r\nOK\r\n", "\r\nOK\r\n", "\r\nNO CARRIER\r\n"})},
        {"error", Dialogue({"\r\nERROR\r\n", "\r\nOK\r\n"})},
        {"numeric", Dialogue({"0\r", "0\r", "0\r", "1\r"})},
    };
    for (const auto& [name, bytes] : seeds)
    {
        if (FILE* f = std::fopen((std::string(argv[1]) + "/" + name).c_str(), "wb"))
        {
            std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
        }
    }
    return 0;
}
