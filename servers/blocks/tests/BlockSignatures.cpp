// BlockSignatures: the patched signature file of the block builder's tests.
#include "BlockSignatures.h"

#include <com/ClassRegistry.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

std::string PatchBlockSignatures(const std::string& shipped)
{
    std::istringstream in(shipped);
    std::ostringstream out;
    std::string line;
    int current = -1;
    while (std::getline(in, line))
    {
        if (line.rfind("sig ", 0) == 0)
            current = std::atoi(line.c_str() + 4);
        if (current == 802 || current == 750)
        {
            if (line.rfind("sig ", 0) == 0)
            {
                out << (current == 802 ? "sig 802 SBR SBR coil\n" : "sig 750 INT INT coil\n");
                out << "  editors=STL sets=TESSALY stl=" << current << " and=" << current << " or=" << current
                    << " lad=-1 fbd=-1\n";
                out << "  opcode=" << (current == 802 ? "0xD6" : "0xCD")
                    << " format=G cat=1048576 ieccat=1048576 exec=0 exp=0\n";
                out << "  par N      in    WORD                   CONST                                    "
                       "word   UNSIGNED\n";
            }
            else if (line.empty())
            {
                out << "\n";
                current = -1;
            }
            continue;
        }
        // The labels take these opcodes over.
        if (line.find("opcode=0xD6 ") != std::string::npos || line.find("opcode=0xCD ") != std::string::npos)
        {
            const std::size_t at = line.find("opcode=");
            const std::size_t end = line.find(" cat=");
            line = line.substr(0, at) + "opcode=- format=-" + line.substr(end);
        }
        out << line << "\n";
    }
    return out.str();
}

HRESULT UseBlockSignatures(const char* shippedFile, const char* signserverLibrary)
{
    static HRESULT result = S_FALSE;
    if (result != S_FALSE)
        return result;
    std::ifstream source(shippedFile);
    std::stringstream text;
    text << source.rdbuf();
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("blockwright-sig-" + std::to_string(::getpid()));
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    std::ofstream(folder / "zelkor.sig") << PatchBlockSignatures(text.str());
    ::setenv("ZEL_SIGNATURE_DIR", folder.c_str(), 1);
    result = ZelRegisterServerLibrary(signserverLibrary);
    return result;
}
