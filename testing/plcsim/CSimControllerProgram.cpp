// The simulated controller's program scan: the active program block, decoded once, run at
// each exchange in RUN.
#include "PlcSim/CSimController.h"

#include <algorithm>

namespace
{

// SD 470: the fatal error, the non-fatal error, their count and the address of the error.
constexpr size_t kFatalErrorAt = 470;
constexpr BYTE kFatalErrorEvent = 255;

} // namespace

void CSimController::RunProgram(ProgramDecoder decoder)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_decoder = std::move(decoder);
    m_scannedBlock.clear();
    m_scan.SetProgram({});
    m_lastScan = std::chrono::steady_clock::now();
}

void CSimController::SetTimerRanges(std::vector<CSimProgramScan::TimerRange> ranges)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_scan.SetTimerRanges(std::move(ranges));
}

std::vector<CSimProgramScan::Instruction> CSimController::ScannedProgram() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_scan.Program();
}

void CSimController::ScanProgram(int elapsedMs)
{
    std::lock_guard<std::mutex> hold(m_lock);
    ScanLocked(elapsedMs);
    m_lastScan = std::chrono::steady_clock::now();
}

void CSimController::HoldScanClock(bool held)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_scanClockHeld = held;
    m_lastScan = std::chrono::steady_clock::now();
}

void CSimController::ScanOnExchange()
{
    ApplyDataBlockLocked();
    if (m_scanClockHeld)
    {
        ScanLocked(0);
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - m_lastScan).count();
    // Whole milliseconds pass on; the rest waits for the next exchange.
    m_lastScan += std::chrono::milliseconds(elapsed);
    ScanLocked(static_cast<int>(std::min<long long>(elapsed, 60 * 60 * 1000)));
}

void CSimController::ScanLocked(int elapsedMs)
{
    if (!m_decoder)
        return;
    const auto active = m_blocks.find(Key('8', 1, 'A'));
    static const std::vector<BYTE> none;
    const std::vector<BYTE>& block = active == m_blocks.end() ? none : active->second;
    if (block != m_scannedBlock)
    {
        m_scannedBlock = block;
        m_scan.SetProgram(block.empty() ? std::vector<CSimProgramScan::Instruction>{} : m_decoder(block));
    }
    if (m_nOpMode == 1 && m_nScannedMode != 1)
    {
        m_scan.Restart(m_areas);
        // Going to RUN clears the last fatal error.
        std::fill_n(m_areas[3].begin() + kFatalErrorAt, 2, 0);
    }
    m_nScannedMode = m_nOpMode;
    if (m_nOpMode != 1)
        return;
    m_scan.SetClock(m_clock);
    m_scan.SetForces(ForcesLocked());
    if (m_scan.Scan(m_areas, elapsedMs))
        return;
    const CSimProgramScan::Fault& fault = m_scan.LastFault();
    if (fault.code != 0)
    {
        // A fatal error: the controller records it (SD 470 the code, SD 476 the address of the
        // error: where the instruction lies in the block's code), logs it and goes to STOP.
        const std::vector<CSimProgramScan::Instruction>& program = m_scan.Program();
        const DWORD address = fault.instruction < program.size() ? program[fault.instruction].byteOffset : 0;
        std::vector<BYTE>& sd = m_areas[3];
        sd[kFatalErrorAt] = static_cast<BYTE>(fault.code >> 8);
        sd[kFatalErrorAt + 1] = static_cast<BYTE>(fault.code);
        sd[kFatalErrorAt + 6] = static_cast<BYTE>(address >> 8);
        sd[kFatalErrorAt + 7] = static_cast<BYTE>(address);
        m_events.push_back({kFatalErrorEvent, 0, m_clock[0], m_clock[1], m_clock[2], m_clock[3], m_clock[4], m_clock[5],
                            static_cast<BYTE>(fault.code >> 8), static_cast<BYTE>(fault.code)});
    }
    // A fatal error or the program's STOP leaves RUN.
    m_nOpMode = 0;
    m_nScannedMode = 0;
    m_areas[3][483] = 0;
}

CSimProgramScan::Forces CSimController::ForcesLocked() const
{
    CSimProgramScan::Forces forces;
    for (const auto& [place, value] : m_forced)
    {
        const auto type = m_forcedTypes.find(place);
        const BYTE area = place.first;
        const DWORD address = place.second;
        if (type != m_forcedTypes.end() && type->second == 1)
        {
            auto& byte = forces[{area, address >> 3}];
            const BYTE mask = static_cast<BYTE>(1 << (address & 7));
            byte.first = static_cast<BYTE>(byte.first | mask);
            byte.second =
                static_cast<BYTE>(!value.empty() && (value[0] & 1) ? (byte.second | mask) : (byte.second & ~mask));
            continue;
        }
        for (size_t k = 0; k < value.size(); ++k)
            forces[{area, (address >> 3) + static_cast<DWORD>(k)}] = {0xFF, value[k]};
    }
    return forces;
}

void CSimController::ApplyDataBlockLocked()
{
    // Nothing to compare while no block has changed since the last look.
    if (m_nAppliedEdits == m_nBlockEdits)
        return;
    m_nAppliedEdits = m_nBlockEdits;
    const auto active = m_blocks.find(Key('A', 1, 'A'));
    if (active == m_blocks.end())
    {
        m_appliedDataBlock.clear();
        return;
    }
    const std::vector<BYTE>& block = active->second;
    if (block == m_appliedDataBlock)
        return;
    m_appliedDataBlock = block;
    // The block's header (36 bytes) gives the length of its first area, the V memory image
    // from V0 on.
    constexpr size_t kHeader = 36;
    if (block.size() < kHeader)
        return;
    const size_t length = std::min<size_t>(static_cast<size_t>((block[34] << 8) | block[35]), block.size() - kHeader);
    std::vector<BYTE>& v = m_areas[132];
    std::copy_n(block.begin() + kHeader, std::min(length, v.size()), v.begin());
}
