// The simulated controller's rack: its modules, its PID loops and the options that choose them.
#include <PlcSim/CSimRack.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace
{

constexpr BYTE kAreaSD = 3;
constexpr BYTE kAreaSM = 5;
constexpr size_t kMaxLoops = 8;
// The highest V byte offset a table or block may start at (V memory holds 10240 bytes).
constexpr DWORD kHighestOffset = 10240 - 256;

void PutWord(std::vector<BYTE>& area, size_t at, WORD value)
{
    area[at] = static_cast<BYTE>(value >> 8);
    area[at + 1] = static_cast<BYTE>(value);
}

// A module at rack position `position`: its identification byte and its I/O table entry
// (input and output start, in bits for discrete modules and bytes for analog ones).
void PlaceModule(CSimController& plc, int position, BYTE id, WORD inputStart, WORD outputStart)
{
    const int slot = position + 1;
    BYTE* ids = plc.Area(kAreaSM).data() + 6;
    ids[2 * slot] = id;
    ids[2 * slot + 1] = 0;
    PutWord(plc.Area(kAreaSD), static_cast<size_t>(26 + 6 * slot), inputStart);
    PutWord(plc.Area(kAreaSD), static_cast<size_t>(28 + 6 * slot), outputStart);
}

// An intelligent module of 8 inputs and 8 outputs, named in its 50-byte block of SM memory.
void PlaceIntelligent(CSimController& plc, int position, const char* type, int inputByte, int outputByte)
{
    PlaceModule(plc, position, 0x25, static_cast<WORD>(8 * inputByte), static_cast<WORD>(8 * outputByte));
    BYTE* block = plc.Area(kAreaSM).data() + 200 + 50 * position;
    std::memset(block, 0, 50);
    std::memset(block, ' ', 16);
    std::memcpy(block, type, std::min<size_t>(std::strlen(type), 16));
    std::memcpy(block + 16, "0100", 4);
}

// "VB100" or "100": a V byte offset within V memory.
bool ParseOffset(const char* text, DWORD& offset)
{
    if (text == nullptr)
        return false;
    if ((text[0] == 'V' || text[0] == 'v') && (text[1] == 'B' || text[1] == 'b'))
        text += 2;
    if (*text < '0' || *text > '9')
        return false;
    char* end = nullptr;
    const unsigned long value = std::strtoul(text, &end, 10);
    if (*end != '\0' || value > kHighestOffset)
        return false;
    offset = static_cast<DWORD>(value);
    return true;
}

} // namespace

CSimRack::CSimRack(CSimController& plc, const Options& options) : m_plc(plc)
{
    if (options.modules)
    {
        m_pPosition =
            std::make_unique<CSimPositionModule>(plc, kPositionModule, kPositionOutputByte, options.positionConfig);
        PlaceIntelligent(plc, 1, "CPQ9-1", 4, 3);
        PlaceIntelligent(plc, 2, "CPQ9-1 INTERNET", 5, 4);
        PlaceIntelligent(plc, 3, "EMQ2", 6, 5);
        // The master's two parts: 8 discrete inputs and outputs, then the analog words.
        PlaceModule(plc, 4, 0x05, 8 * kAsiStatusByte, 8 * kAsiControlByte);
        PlaceModule(plc, 5, 0x1F, 0, 0);
        m_pAsi = std::make_unique<CSimAsiMaster>(plc, kAsiStatusByte, kAsiControlByte, 0, 0);
        // It names itself as the CP Q9-2 it stands for: the program lists a master by that name.
        m_pAsi->m_version = kAsiVersion;
    }
    for (size_t n = 0; n < options.pidTables.size() && n < kMaxLoops; ++n)
        m_loops.push_back(std::make_unique<CSimPidLoop>(plc, options.pidTables[n]));
    // Last: the rack's hooks replace those each module installed for itself.
    plc.SetScanHook([this] { Scan(); });
    plc.SetWriteHook([this](BYTE area, DWORD offset) { OnWrite(area, offset); });
}

CSimRack::~CSimRack()
{
    m_plc.SetScanHook(nullptr);
    m_plc.SetWriteHook(nullptr);
}

void CSimRack::Scan()
{
    for (auto& loop : m_loops)
        if (loop->IsConfigured())
            loop->Scan();
    if (m_pPosition)
        m_pPosition->Scan();
}

void CSimRack::OnWrite(BYTE area, DWORD offset)
{
    if (m_pAsi)
        m_pAsi->OnWrite(area, offset);
}

bool CSimRack::ParseOption(int argc, char** argv, int& i, Options& options, std::string& error)
{
    const char* option = argv[i];
    if (std::strcmp(option, "--no-modules") == 0)
    {
        options.modules = false;
        return true;
    }
    if (std::strcmp(option, "--no-pid") == 0)
    {
        options.pidTables.clear();
        return true;
    }
    const bool pid = std::strcmp(option, "--pid") == 0;
    if (!pid && std::strcmp(option, "--position") != 0)
        return false;
    DWORD offset = 0;
    if (i + 1 >= argc || !ParseOffset(argv[i + 1], offset))
    {
        error = std::string(option) + " needs a V byte address (VB0 to VB" + std::to_string(kHighestOffset) + ")";
        return true;
    }
    ++i;
    if (!pid)
    {
        options.positionConfig = offset;
        return true;
    }
    // The first --pid replaces the default loop; later ones add loops.
    if (!options.pidGiven)
    {
        options.pidTables.clear();
        options.pidGiven = true;
    }
    if (options.pidTables.size() >= kMaxLoops)
    {
        error = "at most eight PID loops";
        return true;
    }
    options.pidTables.push_back(offset);
    return true;
}

const char* CSimRack::Usage()
{
    return "  --pid VBn        a PID loop with its table at VBn (up to eight; default one at VB0)\n"
           "  --no-pid         no PID loop\n"
           "  --position VBn   the position module's configuration block at VBn (default VB0)\n"
           "  --no-modules     no expansion module: the controller alone\n";
}

std::string CSimRack::Describe(const Options& options)
{
    std::string text;
    if (options.modules)
        text +=
            "Rack: EMQ6 position module at 0 (QB2, configuration at VB" + std::to_string(options.positionConfig) +
            "), CPQ9-1 Ethernet at 1, CPQ9-1 INTERNET at 2, EMQ2 modem at 3, CPQ9-2 AS-Interface master at 4 and 5.\n";
    else
        text += "Rack: no expansion module.\n";
    if (options.pidTables.empty())
    {
        text += "PID loops: none.\n";
    }
    else
    {
        text += "PID loops: tables at";
        for (DWORD table : options.pidTables)
            text += " VB" + std::to_string(table);
        text += " (sampled in RUN once a download put a loop there).\n";
    }
    return text;
}
