// Feeds arbitrary replies to the protocol server's decoders. The first byte picks the
// service; the rest is what the (simulated) controller answers to its next jobs.
#include "CCommZelL7.h"
#include "CDeviceConfig.h"
#include "CPDUTrace.h"
#include "CReadPlan.h"
#include "CommRegistry.h"

#include <PlcSim/CSimController.h>
#include <PlcSim/CSimTransport.h>

#include <win/TaskMem.h>

#include <fuzz/FuzzRegistry.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

std::shared_ptr<CSimController> g_plc;
ICommZelL7* g_server = nullptr;
ICommZelL7NonPublic* g_nonPublic = nullptr;

void FreeItems(sCOMMZel_MEM_STRUCT* items, int count)
{
    for (int i = 0; i < count; ++i)
        CoTaskMemFree(items[i].m_pData);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    zelfuzz::UseRegistryFolder("zel-fuzz-l7");
    commreg::WriteString(HKEY_LOCAL_MACHINE, "SOFTWARE\\HALVREN\\VARNE\\LogNames\\SIM", "LogDevice", "SIMTCP");
    CDeviceConfig::SetValue("SIMTCP", "DeviceID", "MSTCP");
    g_plc = std::make_shared<CSimController>();
    ZelCreateInstance<CCommZelL7>(ICommZelL7::iid, reinterpret_cast<void**>(&g_server));
    auto* impl = static_cast<CCommZelL7*>(g_server);
    impl->SetTransportCreator([](REFCLSID, ICommZelL4** pp) { return CSimTransport::Create(g_plc, pp); });
    g_server->SetAccessPointByName(u"SIM");
    g_server->QueryInterface(ICommZelL7NonPublic::iid, reinterpret_cast<void**>(&g_nonPublic));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const BYTE* data, size_t size)
{
    if (size < 1)
        return 0;
    const BYTE choice = data[0];
    const std::vector<BYTE> reply(data + 1, data + size);
    const int length = static_cast<int>(reply.size());

    // The decoders that take a PDU directly.
    CPDUTrace trace(true);
    trace.Decode(reply.data(), length, (choice & 1) != 0);
    {
        CReadPlan plan;
        sCOMMZel_MEM_STRUCT items[3] = {};
        items[0].m_sAddress = {0, eCOMMZel_MEM_TYPE_BYTE, eCOMMZel_MEM_AREA_V, 0, 0};
        items[0].m_nNumberOfAddr = 7;
        items[1].m_sAddress = {0, eCOMMZel_MEM_TYPE_T, eCOMMZel_MEM_AREA_T, 3, 0};
        items[1].m_nNumberOfAddr = 2;
        items[2].m_sAddress = {0, eCOMMZel_MEM_TYPE_WORD, eCOMMZel_MEM_AREA_M, 40, 0};
        items[2].m_nNumberOfAddr = 1;
        plan.Plan(items, 3);
        plan.SetPDUSize(236);
        BYTE job[1024] = {};
        int jobLength = 0;
        BOOL more = FALSE;
        plan.FillNextJob(&more, job, &jobLength);
        plan.TakeResponse(reply.data(), length);
        plan.CollectResults(items, 3);
        FreeItems(items, 3);
    }

    // A service whose next answers are the input, cut in two at a point the input picks.
    const size_t cut = reply.empty() ? 0 : reply[0] % (reply.size() + 1);
    g_plc->QueueReply(std::vector<BYTE>(reply.begin(), reply.begin() + cut));
    g_plc->QueueReply(std::vector<BYTE>(reply.begin() + cut, reply.end()));
    sCOMMZel_NETWORK_INFO dest{};
    dest.m_eNetworkType = eCOMMZel_NETWORK_TYPE_Tarvic;
    dest.m_nPROFIBUSAddress = 2;
    BYTE* bytes = nullptr;
    int count = 0;
    switch (choice % 16)
    {
    case 0:
    {
        sCOMMZel_MEM_STRUCT items[2] = {};
        items[0].m_sAddress = {0, eCOMMZel_MEM_TYPE_WORD, eCOMMZel_MEM_AREA_V, 100, 0};
        items[0].m_nNumberOfAddr = 3;
        items[1].m_sAddress = {0, eCOMMZel_MEM_TYPE_C, eCOMMZel_MEM_AREA_C, 1, 0};
        items[1].m_nNumberOfAddr = 1;
        g_server->DataRead(dest, items, 2);
        FreeItems(items, 2);
        break;
    }
    case 1:
    {
        sCOMMZel_MEM_STRUCT items[2] = {};
        items[0].m_sAddress = {0, eCOMMZel_MEM_TYPE_BYTE, eCOMMZel_MEM_AREA_V, 0, 0};
        items[0].m_nNumberOfAddr = 300;
        items[1].m_sAddress = {0, eCOMMZel_MEM_TYPE_T, eCOMMZel_MEM_AREA_T, 4, 0};
        items[1].m_nNumberOfAddr = 2;
        int elements = 0;
        g_server->SingleTransmitRead(dest, items, 2, &elements, &count);
        FreeItems(items, 2);
        break;
    }
    case 2:
        g_server->UploadBlock(dest, eCOMMZel_BLOCK_TYPE_SDB, 1, 0, &bytes, &count);
        break;
    case 3:
        g_server->UploadBlock(dest, eCOMMZel_BLOCK_TYPE_AREA1, 1, 0, &bytes, &count);
        break;
    case 4:
    {
        sCOMMZel_DIR3_DATA header{};
        g_server->Directory3(dest, eCOMMZel_BLOCK_TYPE_DB, 1, 0, &header);
        break;
    }
    case 5:
    {
        sCOMMZel_DIR2_DATA* list = nullptr;
        g_server->Directory2(dest, eCOMMZel_BLOCK_TYPE_OB, &list, &count);
        CoTaskMemFree(list);
        int a = 0, b = 0, c = 0;
        g_server->Directory1(dest, &a, &b, &c);
        break;
    }
    case 6:
    {
        sCOMMZel_SYSTEMTIME time{};
        g_server->GetClockData(dest, &time);
        sCOMMZel_DST_STATUS dst{};
        g_server->GetDSTStatus(dest, &dst);
        break;
    }
    case 7:
    {
        sCOMMZel_EVENT_LOG* log = nullptr;
        g_server->GetEventLog(dest, &log, &count);
        CoTaskMemFree(log);
        break;
    }
    case 8:
    {
        sCOMMZel_MC_DATA mc{};
        g_server->GetMCSize(dest, &mc);
        int port = 0, ports = 0;
        g_server->GetPortInfo(dest, &port, &ports);
        break;
    }
    case 9:
        g_nonPublic->GetFeatureList(dest, &bytes, &count);
        break;
    case 10:
        g_nonPublic->GatherExecutionStatus(dest, &bytes, &count);
        break;
    case 11:
        g_nonPublic->GetEdgeTable(dest, &bytes, &count);
        break;
    case 12:
    {
        BYTE values[4] = {1, 2, 3, 4};
        sCOMMZel_MEM_STRUCT items[2] = {};
        items[0].m_sAddress = {0, eCOMMZel_MEM_TYPE_BYTE, eCOMMZel_MEM_AREA_Q, 0, 0};
        items[0].m_nNumberOfAddr = 2;
        items[0].m_pData = values;
        items[0].m_nDataLength = 4;
        items[1] = items[0];
        items[1].m_sAddress.m_nByteOffset = 3;
        g_server->Force(dest, items, 2);
        g_server->DataWrite(dest, items, 2);
        g_server->DebugWrite(dest, items, 2);
        break;
    }
    case 13:
    {
        std::vector<BYTE> block(400, 5);
        g_server->DownloadBlock(dest, eCOMMZel_BLOCK_TYPE_OB, 1, block.data(), 400);
        break;
    }
    case 14:
    {
        LONG mode = 0;
        g_server->GetOpMode(dest, &mode);
        g_server->Legitimize(dest, "pw");
        break;
    }
    default:
    {
        BYTE* response = nullptr;
        int responseSize = 0;
        BYTE job[18] = {0x32, 1, 0, 0, 0, 1, 0, 8, 0, 0, 0x1E, 0, 0, 0, 0, 0, 0, 1};
        g_server->SendPDU(dest, job, 18, &response, &responseSize);
        CoTaskMemFree(response);
        break;
    }
    }
    CoTaskMemFree(bytes);
    // Whatever the service did not take is dropped before the next input.
    g_plc->ClearQueuedReplies();
    return 0;
}
