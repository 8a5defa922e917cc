// Seeds of the frame fuzz target: the frames a proxy sends for each service, written as the
// proxy writes them, one file per service (first byte: the piece size).
#include <LinkeightInterfaces/CommZelRemote.h>

#include <cstddef>
#include <fstream>
#include <string>

namespace
{

void Write(const std::string& folder, const std::string& name, WORD method, ZelWireWriter& w)
{
    ZelFrame frame;
    frame.kind = kZelFrameCall;
    frame.method = method;
    frame.callId = 1;
    frame.payload = w.Data();
    const std::vector<BYTE> bytes = ZelEncodeFrame(frame);
    std::ofstream out(folder + "/" + name, std::ios::binary);
    const char piece = 15;
    out.write(&piece, 1);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    const std::string folder = argv[1];
    sCOMMZel_NETWORK_INFO dest{};
    dest.m_eNetworkType = eCOMMZel_NETWORK_TYPE_Tarvic;
    dest.m_nPROFIBUSAddress = 2;
    dest.m_lProcessID = 4242;
    {
        ZelWireWriter w;
        w.Text16(u"SIM");
        Write(folder, "open", kCommRemoteOpen, w);
    }
    for (WORD method : {kCommRemoteDirectory1, kCommRemoteGetAllBlocks, kCommRemoteGetOpMode, kCommRemoteSendPoll,
                        kCommRemoteGetClockData})
    {
        ZelWireWriter w;
        w.Bytes(&dest, sizeof dest);
        Write(folder, "dest_" + std::to_string(method), method, w);
    }
    {
        ZelWireWriter w;
        w.Bytes(&dest, sizeof dest);
        w.Long(10), w.Long(1);
        const BYTE block[5] = {1, 2, 3, 4, 5};
        w.Bytes(block, sizeof block);
        Write(folder, "download", kCommRemoteDownloadBlock, w);
    }
    for (WORD method : {kCommRemoteDataRead, kCommRemoteDataWrite})
    {
        ZelWireWriter w;
        w.Bytes(&dest, sizeof dest);
        w.Dword(1);
        sCOMMZel_MEM_STRUCT item{};
        item.m_sAddress.m_eMemType = eCOMMZel_MEM_TYPE_WORD;
        item.m_sAddress.m_dwMemoryArea = eCOMMZel_MEM_AREA_V;
        item.m_nNumberOfAddr = 1;
        w.Bytes(&item, offsetof(sCOMMZel_MEM_STRUCT, m_pData));
        if (method == kCommRemoteDataWrite)
            w.Bytes("\x01\x02", 2);
        Write(folder, "items_" + std::to_string(method), method, w);
    }
    {
        ZelWireWriter w;
        w.Long(4242);
        Write(folder, "lock", kCommRemoteLockSemaphore, w);
    }
    {
        ZelWireWriter w;
        w.Long(500), w.Long(4242);
        Write(folder, "debounce", kCommRemoteDeBounce, w);
    }
    {
        ZelWireWriter w;
        w.Long(1033);
        Write(folder, "settings_program", kCommRemoteRunDvPCInterface, w);
    }
    for (WORD method : {kCommRemoteThreadGatherExeStatus, kCommRemoteGatherExecutionStatus, kCommRemoteGetPortInfo,
                        kCommRemoteGetDSTStatus, kCommRemoteResetScanTimes})
    {
        ZelWireWriter w;
        w.Bytes(&dest, sizeof dest);
        Write(folder, "dest_" + std::to_string(method), method, w);
    }
    {
        ZelWireWriter w;
        w.Bytes(&dest, sizeof dest);
        const sCOMMZel_ES_DEF ranges[2] = {{0, 12}, {40, 3}};
        w.Long(2);
        w.Bytes(ranges, sizeof ranges);
        Write(folder, "status_defs", kCommRemoteThreadDefineExeStatus, w);
    }
    {
        ZelWireWriter w;
        w.Bytes(&dest, sizeof dest);
        w.Dword(1);
        sCOMMZel_MEM_STRUCT item{};
        item.m_sAddress.m_eMemType = eCOMMZel_MEM_TYPE_INT;
        item.m_sAddress.m_dwMemoryArea = eCOMMZel_MEM_AREA_V;
        item.m_nNumberOfAddr = 1;
        w.Bytes(&item, offsetof(sCOMMZel_MEM_STRUCT, m_pData));
        Write(folder, "single_read", kCommRemoteSingleTransmitRead, w);
    }
    {
        ZelWireWriter w;
        w.Long(1033), w.Long(0), w.Long(1);
        Write(folder, "browser", kCommRemoteShowIPAddressBrowser, w);
    }
    {
        ZelWireWriter w;
        w.Dword(0x1234), w.Dword(0);
        Write(folder, "advise", kCommRemoteAdvise, w);
    }
    return 0;
}
