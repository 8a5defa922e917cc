// Shared set-up of the block builder's tests.
#include <testing/BlockTestSupport.h>

#include <testing/BlockSignatures.h>

#include <com/ClassRegistry.h>
#include <win/TaskMem.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

// Registers the signature library and hands the block builder's tests their objects. Both helpers
// that create a signature server or a block builder run the registration first. A failure inside
// them is only recorded, so their tests still get a pointer back, which may be null. TakeBlock
// closes the path by turning a built block into a vector.
void SetUpBlockSignatures()
{
    ASSERT_EQ(UseBlockSignatures(ZEL_SIGNSERVER_LIBRARY), S_OK);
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
    // The wrapper takes a reference of its own, and the interface pointer drops its reference on
    // return.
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
    // Runs for a zero length too, so the caller must not touch the block afterwards.
    CoTaskMemFree(pBlock);
    return bytes;
}
