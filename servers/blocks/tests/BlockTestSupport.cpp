// Shared set-up of the block builder's tests.
#include "BlockTestSupport.h"

#include <com/ClassRegistry.h>
#include <win/TaskMem.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace
{

// The record of an id, as the lines from its "sig" line to the next blank line.
std::string PatchSignatures(const std::string& text)
{
    std::istringstream in(text);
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

} // namespace

void SetUpBlockSignatures()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    std::ifstream source(ZEL_SOURCE_SIGNATURES);
    std::stringstream text;
    text << source.rdbuf();
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("blockwright-sig-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "zelkor.sig") << PatchSignatures(text.str());
    ::setenv("ZEL_SIGNATURE_DIR", folder.c_str(), 1);
    ASSERT_EQ(ZelRegisterServerLibrary(ZEL_SIGNSERVER_LIBRARY), S_OK);
}

CComPtr<ISigZelServer> CallerSigServer()
{
    SetUpBlockSignatures();
    CComPtr<ISigZelServer> server;
    EXPECT_EQ(server.CoCreateInstance(CLSID_SigZelServer, nullptr, CLSCTX_ALL), S_OK);
    if (server != nullptr)
    {
        EXPECT_EQ(server->CreateInstructionSignatures(nullptr), S_OK);
    }
    return server;
}

CComPtr<CBlockZel> NewBlockZel()
{
    SetUpBlockSignatures();
    CComPtr<IBlockZel> unknown;
    EXPECT_EQ(ZelCreateInstance<CBlockZel>(IBlockZel::iid, reinterpret_cast<void**>(&unknown)), S_OK);
    return CComPtr<CBlockZel>(static_cast<CBlockZel*>(unknown.p));
}

CComPtr<FakeBlockProject> NewProject()
{
    CComPtr<IBlockZelRetrieve> unknown;
    EXPECT_EQ(ZelCreateInstance<FakeBlockProject>(IBlockZelRetrieve::iid, reinterpret_cast<void**>(&unknown)), S_OK);
    return CComPtr<FakeBlockProject>(static_cast<FakeBlockProject*>(unknown.p));
}

std::vector<BYTE> TakeBlock(BYTE* pBlock, LONG nLength)
{
    std::vector<BYTE> bytes;
    if (pBlock != nullptr && nLength > 0)
        bytes.assign(pBlock, pBlock + nLength);
    CoTaskMemFree(pBlock);
    return bytes;
}
