// Fuzz target of the block builder: arbitrary bytes, framed as a program, data, wizard data or
// system data block or as a container, are decoded. A block either decodes or fails with a
// status; nothing reads beyond the input, and a failing block leaves the project untouched.
#include "BlockServers.h"
#include <testing/FakeBlockProject.h>

#include <win/TaskMem.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static zelfuzz::BlockServers servers;
    if (size < 1)
        return 0;
    // The first byte chooses the frame; with bit 7 set the rest is taken as a whole image.
    const BYTE choice = data[0];
    const BYTE* body = data + 1;
    const std::size_t length = size - 1;
    std::vector<BYTE> image;
    if ((choice & 0x80) != 0)
    {
        image.assign(body, body + length);
    }
    else
    {
        static const BYTE types[] = {0x08, 0x08, 0x0A, 0x0A, 0x0B, 0x0A};
        static const WORD numbers[] = {1, 1, 1, 0xFF00, 0, 0xFFFF};
        const int kind = (choice & 0x7F) % 6;
        // Area 1 takes the first half, area 3 the rest; the program block gets a prefix.
        std::vector<BYTE> area1(body, body + length / 2);
        std::vector<BYTE> area3(body + length / 2, body + length);
        if (kind == 1 && area1.size() >= 7)
        {
            const BYTE prefix[] = {0xFE, 0x24, 0x01, 0x4A, 0x82};
            std::copy(prefix, prefix + 5, area1.begin());
            area1[5] &= 0x9F;
        }
        image.assign(36, 0);
        image[0] = image[1] = 0x70;
        image[2] = (choice & 0x40) != 0 ? 0x80 : 0;
        image[4] = 0x12;
        image[5] = types[kind];
        image[6] = static_cast<BYTE>(numbers[kind] >> 8);
        image[7] = static_cast<BYTE>(numbers[kind]);
        const std::size_t a3 = area3.empty() ? 0 : area3.size() + ((image[2] & 0x80) != 0 ? 8 : 0);
        image[28] = static_cast<BYTE>((image[2] & 0x80) != 0 ? a3 >> 24 : 0);
        image[29] = static_cast<BYTE>((image[2] & 0x80) != 0 ? a3 >> 16 : 0);
        image[30] = static_cast<BYTE>(a3 >> 8);
        image[31] = static_cast<BYTE>(a3);
        image[34] = static_cast<BYTE>(area1.size() >> 8);
        image[35] = static_cast<BYTE>(area1.size());
        image.insert(image.end(), area1.begin(), area1.end());
        if ((image[2] & 0x80) != 0 && !area3.empty())
        {
            const BYTE prefix[8] = {
                0, 0, 0, 0, 0, 0, static_cast<BYTE>(area3.size() >> 8), static_cast<BYTE>(area3.size())};
            image.insert(image.end(), prefix, prefix + 8);
        }
        image.insert(image.end(), area3.begin(), area3.end());
        if (kind == 5)
        {
            servers.builder->InitializeGPB();
            servers.builder->SetGPB(image.data(), static_cast<LONG>(image.size()));
            return 0;
        }
    }
    IBlockZelRetrieve* pUnknown = nullptr;
    if (FAILED(ZelCreateInstance<FakeBlockProject>(IBlockZelRetrieve::iid, reinterpret_cast<void**>(&pUnknown))))
        std::abort();
    CComPtr<FakeBlockProject> project;
    project.Attach(static_cast<FakeBlockProject*>(pUnknown));
    LONG version = 0;
    BOOL ordered = FALSE;
    const HRESULT hr =
        servers.builder->DisassembleBlock(project.p, servers.sig, image.data(), static_cast<LONG>(image.size()), body,
                                          static_cast<LONG>(length), 0, FALSE, &version, &ordered);
    if (FAILED(hr) && project->m_nStoreCalls != 0)
        std::abort();
    return 0;
}
