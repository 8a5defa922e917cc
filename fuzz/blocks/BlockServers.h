// The signature server with the shipped signatures and a block builder, for the block
// builder's fuzz target and its seed program; any failure to set them up ends the program.
#pragma once

#include <testing/BlockSignatures.h>
#include "CBlockZel.h"

#include <com/ComPtr.h>

#include <cstdlib>

namespace zelfuzz
{

struct BlockServers
{
    BlockServers()
    {
        if (FAILED(UseBlockSignatures(ZEL_SIGNSERVER_LIBRARY)))
            std::abort();
        if (FAILED(sig.CoCreateInstance(CLSID_SigZelServer, nullptr, CLSCTX_ALL)) ||
            FAILED(sig->CreateInstructionSignatures(nullptr)))
            std::abort();
        IBlockZel* pBuilder = nullptr;
        if (FAILED(ZelCreateInstance<CBlockZel>(IBlockZel::iid, reinterpret_cast<void**>(&pBuilder))))
            std::abort();
        builder.Attach(static_cast<CBlockZel*>(pBuilder));
    }
    CComPtr<ISigZelServer> sig;
    CComPtr<CBlockZel> builder;
};

} // namespace zelfuzz
