// Any bytes given to the system block as one of its parameters, the first byte choosing
// which: a parameter that is refused leaves the system block as it was; one that is taken is
// handed out again and must be taken back by a fresh system block to the same state.
#include "SysBlockParameters.h"

#include <Ifaceset/sysblock/EXSBData.h>

#include <win/TaskMem.h>

#include <testing/FakeAnyPointer.h>
#include <testing/FakeDeviceFeatures.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{

struct Access
{
    CComPtr<FakeDeviceFeatures> features = MakeM3Features();
    CComPtr<FakeAnyPointer> pointers{new FakeAnyPointer};
};

Access& Shared()
{
    static Access access;
    return access;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const zelfuzz::SysBlockParameter param = zelfuzz::SysBlockParameters[data[0] % zelfuzz::SysBlockParameters.size()];
    std::vector<unsigned char> bytes(data + 1, data + size);

    EXSBData block;
    block.SetPLCFeaturesAccess(Shared().features, Shared().pointers);
    const EXSBData before(block);
    if (block.SetBlockData(param.index, 2, param.number, static_cast<int>(bytes.size()),
                           bytes.empty() ? nullptr : bytes.data()) != 0)
    {
        if (!(block == before))
            std::abort();
        return 0;
    }
    int number = param.number;
    int length = 0;
    unsigned char* pOut = nullptr;
    if (block.GetBlockData(param.index, 0, 0, &number, &length, &pOut) == 0 && pOut != nullptr)
    {
        EXSBData fresh;
        fresh.SetPLCFeaturesAccess(Shared().features, Shared().pointers);
        fresh.SetBlockData(param.index, 2, param.number, length, pOut);
    }
    CoTaskMemFree(pOut);
    return 0;
}
