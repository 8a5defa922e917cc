// Seeds of the system block's parameters: each parameter as the system block hands it out,
// with its defaults and with every page edited.
#include "SysBlockParameters.h"

#include <Ifaceset/sysblock/EXSBData.h>

#include <fuzz/SeedWriter.h>
#include <win/TaskMem.h>

#include <testing/FakeAnyPointer.h>
#include <testing/FakeDeviceFeatures.h>
#include <testing/SystemBlockEdits.h>

#include <string>

namespace
{

// Adds one seed for each parameter that the block hands out; a parameter that fails or yields no
// bytes is skipped.
void AddParameters(zelfuzz::SeedWriter& seeds, const char* prefix, EXSBData& block)
{
    for (std::size_t i = 0; i < zelfuzz::SysBlockParameters.size(); ++i)
    {
        const zelfuzz::SysBlockParameter param = zelfuzz::SysBlockParameters[i];
        // GetBlockData takes the number by address, so it gets a copy and the seed name still uses
        // the listed number.
        int number = param.number;
        int length = 0;
        unsigned char* pBytes = nullptr;
        if (block.GetBlockData(param.index, 0, 0, &number, &length, &pBytes) == 0 && pBytes != nullptr)
        {
            // The first byte is the position in SysBlockParameters, which the fuzz target uses to
            // find the same entry. Position 2, for example, is number 128 with index 1, named
            // default.128.1.
            std::string seed(1, static_cast<char>(i));
            seed.append(reinterpret_cast<const char*>(pBytes), static_cast<std::size_t>(length));
            seeds.Add(std::string(prefix) + "." + std::to_string(param.number) + "." + std::to_string(param.index),
                      seed);
        }
        // The bytes belong to the caller; CoTaskMemFree accepts null, so this also serves the
        // skipped parameters.
        CoTaskMemFree(pBytes);
    }
}

} // namespace

int main(int argc, char** argv)
{
    zelfuzz::SeedWriter seeds(argc, argv);
    CComPtr<FakeDeviceFeatures> features = MakeM3Features();
    CComPtr<FakeAnyPointer> pointers(new FakeAnyPointer);
    EXSBData defaults;
    defaults.SetPLCFeaturesAccess(features, pointers);
    AddParameters(seeds, "default", defaults);
    EXSBData edited;
    edited.SetPLCFeaturesAccess(features, pointers);
    EditEveryPage(edited);
    AddParameters(seeds, "edited", edited);
    return seeds.Finish();
}
