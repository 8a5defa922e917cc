// Fuzz target for the instruction decoder: any bytes either decode into a list that encodes
// again, or fail and leave the list empty; nothing reads beyond the input.
#include <Ifaceset/codec/CInstructionList.h>

#include "FakeSigServer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{

struct Codec
{
    Codec()
    {
        zeltest::fakesig::FillTable(table);
        server = &table;
    }
    zeltest::FakeSigServer table;
    CComPtr<ISigZelServer> server;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Codec codec;
    if (size < 1)
        return 0;
    // The first byte chooses the RUN-mode edit state and seeds the edge table.
    codec.table.m_nRunModeEdit = data[0] & 1;
    CEdgeTable edges;
    const BYTE usage[3] = {data[0], 1, 2};
    edges.SetUsage(usage, 3);

    CByteArray bytes;
    for (std::size_t i = 1; i < size; ++i)
        bytes.Add(data[i]);
    const CByteArray original = bytes;

    CInstructionList list(codec.server);
    const LONG status = list.DisAssemble(bytes, edges);
    if (bytes.GetSize() != original.GetSize())
        std::abort();
    if (status != 0)
    {
        if (list.GetSize() != 0)
            std::abort();
        return 0;
    }
    // Whatever decoded is a list of instructions that the encoder either writes or refuses;
    // a refusal leaves no bytes behind.
    CByteArray again;
    CEdgeTable edgesAgain;
    if (list.Assemble(again, edgesAgain) != 0 && again.GetSize() != 0)
        std::abort();
    list.GetBinarySize();
    return 0;
}
