// CSimPositionModule: a position module in the simulated controller's rack, with the axis it
// drives. It names itself in the controller's module identification bytes, I/O table and its
// 50-byte special-memory block, takes its commands from its output byte (bit 7 execute, bits
// 0 to 6 the code, started on the rising edge of bit 7) and answers in its result byte
// (SM block + 34: bit 7 done, bits 0 to 6 the result). Its configuration block lies in V memory
// at the offset it reports; the axis moves at the speeds that block and its interactive block
// give, in real time between exchanges (at most a quarter second per exchange).
//
// Commands: a code below the block's profile count runs that profile (absolute targets, step
// by step); 118/119 the disable output off/on; 120 clears the module error; 121 loads the
// interactive target as the current position; 122 the interactive move (mode byte C + 78:
// 0 by a distance, 1 to a position, 2 positive and 3 negative while the execute bit stays
// set; target C + 80, speed C + 84); 123 makes the current position 0; 124/125 jog positive
// and negative at the jog speed (C + 54) while the execute bit stays set; 126 seeks the
// reference point at the fast reference speed (C + 38) and makes it the offset (C + 88); 127 takes the configuration
// over. Values of the block are DINT pulses, or REAL units when byte C + 18 is set (pulses per unit: DINT C + 20 / REAL
// C + 24).
//
// Faults: `m_nNextResult` makes the next command end at once with that result code;
// `SetModuleError` sets the module's error word (SM block + 20). Test equipment only.
#pragma once

#include <PlcSim/CSimController.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <vector>

class CSimPositionModule
{
public:
    static constexpr BYTE kAreaSD = 3;
    static constexpr BYTE kAreaSM = 5;
    static constexpr BYTE kAreaQ = 130;
    static constexpr BYTE kAreaV = 132;

    // Installs the module at rack position `position` (0 next to the controller) with its
    // output byte at Q `outputByte` and its configuration block at V `configOffset`; it becomes
    // the controller's scan hook. Call while no exchange runs; the controller must outlive it.
    CSimPositionModule(CSimController& plc, int position, int outputByte, DWORD configOffset)
        : m_plc(plc), m_nPosition(position), m_nOutputByte(outputByte), m_dwConfig(configOffset)
    {
        const int slot = position + 1;
        BYTE* ids = plc.Area(kAreaSM).data() + 6;
        ids[2 * slot] = 0x25; // intelligent discrete, 8 inputs, 8 outputs
        ids[2 * slot + 1] = 0;
        PutWord(plc.Area(kAreaSD).data() + 26 + 6 * slot, static_cast<WORD>(8 * (outputByte + 1)));
        PutWord(plc.Area(kAreaSD).data() + 28 + 6 * slot, static_cast<WORD>(8 * outputByte));
        BYTE* block = Block();
        std::memset(block, 0, 50);
        std::memcpy(block, "EMQ6 position   0102", 20);
        PutDword(block + 46, 0x08000000u | configOffset);
        block[24] = 255;
        block[34] = 0x80;
        m_last = std::chrono::steady_clock::now();
        plc.SetScanHook([this] { Scan(); });
    }
    ~CSimPositionModule() { m_plc.SetScanHook(nullptr); }
    CSimPositionModule(const CSimPositionModule&) = delete;
    CSimPositionModule& operator=(const CSimPositionModule&) = delete;

    int ModuleOffset() const { return 200 + 50 * m_nPosition; }
    // Called while no exchange runs (under the station's Configure).
    void SetModuleError(WORD error) { PutWord(Block() + 20, error); }
    double PositionPulses() const { return m_fPosition; }
    void SetPositionPulses(double pulses) { m_fPosition = pulses; }

    // Set or read while no exchange runs.
    int m_nNextResult = 0;           // a result code 1..127 the next command ends with at once
    double m_fReferenceAt = -3000.0; // where the reference switch sits, in pulses
    bool m_bReferenced = false;
    bool m_bDisabled = false;
    int m_nCommands = 0; // commands started
    int m_nLastCommand = -1;
    int m_nJogScans = 0; // scans with the axis jogging

    // One scan with the controller locked (the controller's scan hook; a rack of several
    // modules calls it from its own hook).
    void Scan() { ScanLocked(); }

private:
    enum class Motion
    {
        Idle,
        Target, // to m_fTarget, then done
        Run,    // at m_fSpeed in m_nDirection while execute stays set
        Seek,   // towards the reference switch
        Profile
    };

    BYTE* Block() { return m_plc.Area(kAreaSM).data() + ModuleOffset(); }
    BYTE* Config() { return m_plc.Area(kAreaV).data() + m_dwConfig; }
    static void PutWord(BYTE* p, WORD v)
    {
        p[0] = static_cast<BYTE>(v >> 8);
        p[1] = static_cast<BYTE>(v);
    }
    static void PutDword(BYTE* p, DWORD v)
    {
        for (int i = 0; i < 4; ++i)
            p[i] = static_cast<BYTE>(v >> (24 - 8 * i));
    }
    static DWORD GetDword(const BYTE* p)
    {
        return (static_cast<DWORD>(p[0]) << 24) | (static_cast<DWORD>(p[1]) << 16) | (static_cast<DWORD>(p[2]) << 8) |
               p[3];
    }
    static float AsReal(DWORD bits)
    {
        float v = 0;
        std::memcpy(&v, &bits, sizeof(v));
        return v;
    }
    static DWORD RealBits(float v)
    {
        DWORD bits = 0;
        std::memcpy(&bits, &v, sizeof(v));
        return bits;
    }
    bool Units() { return Config()[18] != 0; }
    double PulsesPerUnit()
    {
        const double units = AsReal(GetDword(Config() + 24));
        const double pulses = static_cast<LONG>(GetDword(Config() + 20));
        return units > 0 && pulses > 0 ? pulses / units : 1.0;
    }
    // A value of the block in pulses (a position or a speed).
    double Value(DWORD at)
    {
        const DWORD bits = GetDword(Config() + at);
        return Units() ? AsReal(bits) * PulsesPerUnit() : static_cast<double>(static_cast<LONG>(bits));
    }
    DWORD Reported(double pulses)
    {
        return Units() ? RealBits(static_cast<float>(pulses / PulsesPerUnit()))
                       : static_cast<DWORD>(static_cast<LONG>(std::lround(pulses)));
    }

    void Finish(int result)
    {
        m_motion = Motion::Idle;
        m_fSpeed = 0;
        Block()[34] = static_cast<BYTE>(0x80 | (result & 0x7F));
        Block()[24] = 255;
        Block()[25] = 0;
    }

    void StartCommand(int code)
    {
        ++m_nCommands;
        m_nLastCommand = code;
        if (m_nNextResult > 0)
        {
            const int result = m_nNextResult;
            m_nNextResult = 0;
            Finish(result);
            return;
        }
        const int profiles = Config()[10];
        if (code < profiles)
        {
            m_nProfile = code;
            m_nStep = 0;
            m_motion = Motion::Profile;
            return;
        }
        switch (code)
        {
        case 118:
        case 119:
            m_bDisabled = code == 119;
            Finish(0);
            break;
        case 120:
            SetModuleError(0);
            Finish(0);
            break;
        case 121:
            m_fPosition = Value(80);
            Finish(0);
            break;
        case 122:
        {
            const int mode = Config()[78];
            m_fSpeed = std::fabs(Value(84));
            if (mode == 0 || mode == 1)
            {
                m_fTarget = mode == 0 ? m_fPosition + Value(80) : Value(80);
                m_motion = Motion::Target;
            }
            else
            {
                m_nDirection = mode == 3 ? -1 : 1;
                m_motion = Motion::Run;
            }
            break;
        }
        case 123:
            m_fPosition = 0;
            Finish(0);
            break;
        case 124:
        case 125:
            m_nDirection = code == 124 ? 1 : -1;
            m_fSpeed = std::fabs(Value(54));
            m_motion = Motion::Run;
            break;
        case 126:
            m_fSpeed = std::fabs(Value(38));
            m_motion = Motion::Seek;
            break;
        case 127:
            Finish(0);
            break;
        default:
            Finish(1);
            break;
        }
    }

    // Moves towards `target` by at most speed × dt; true when it arrived.
    bool MoveTowards(double target, double dt)
    {
        const double step = m_fSpeed * dt;
        const double left = target - m_fPosition;
        m_nDirection = left < 0 ? -1 : 1;
        if (std::fabs(left) <= step)
        {
            m_fPosition = target;
            return true;
        }
        m_fPosition += m_nDirection * step;
        return false;
    }

    void ScanLocked()
    {
        std::vector<BYTE>& v = m_plc.Area(kAreaV);
        if (v.size() < m_dwConfig + 92 + 34 * 4)
            return;
        const auto now = std::chrono::steady_clock::now();
        const double dt = std::min(0.25, std::chrono::duration<double>(now - m_last).count());
        m_last = now;
        const BYTE command = m_plc.Area(kAreaQ)[static_cast<size_t>(m_nOutputByte)];
        const bool execute = (command & 0x80) != 0;
        if (execute && !m_bExecute)
            StartCommand(command & 0x7F);
        m_bExecute = execute;
        BYTE* block = Block();
        switch (m_motion)
        {
        case Motion::Idle:
            break;
        case Motion::Run:
            if (!execute)
            {
                Finish(0);
                break;
            }
            if (m_nLastCommand == 124 || m_nLastCommand == 125)
                ++m_nJogScans;
            m_fPosition += m_nDirection * m_fSpeed * dt;
            break;
        case Motion::Target:
            if (MoveTowards(m_fTarget, dt))
                Finish(0);
            break;
        case Motion::Seek:
            // The axis travels to the switch (a search that starts away from it turns at the
            // limit); there the position becomes the offset.
            if (MoveTowards(m_fReferenceAt, dt))
            {
                m_fPosition = Value(88);
                m_bReferenced = true;
                Finish(0);
            }
            break;
        case Motion::Profile:
        {
            const BYTE* profile = Config() + 92 + 34 * m_nProfile;
            const int steps = std::min<int>(profile[0], 4);
            if (m_nStep >= steps)
            {
                Finish(0);
                break;
            }
            m_fSpeed = std::fabs(Value(static_cast<DWORD>(92 + 34 * m_nProfile + 2 + 8 * m_nStep + 4)));
            if (MoveTowards(Value(static_cast<DWORD>(92 + 34 * m_nProfile + 2 + 8 * m_nStep)), dt))
                ++m_nStep;
            block[24] = static_cast<BYTE>(m_nProfile);
            block[25] = static_cast<BYTE>(std::min(m_nStep, steps - 1));
            if (m_nStep >= steps)
                Finish(0);
            break;
        }
        }
        const bool moving = m_motion != Motion::Idle && m_fSpeed > 0;
        block[22] =
            static_cast<BYTE>((m_bReferenced ? 0x08 : 0) | (std::fabs(m_fPosition - m_fReferenceAt) < 1 ? 0x04 : 0));
        block[23] = static_cast<BYTE>(0x01 | (m_nDirection < 0 ? 0x02 : 0) | (m_bDisabled ? 0x04 : 0));
        PutDword(block + 26, Reported(m_fPosition));
        PutDword(block + 30, Reported(moving ? m_fSpeed : 0.0));
    }

    CSimController& m_plc;
    int m_nPosition;
    int m_nOutputByte;
    DWORD m_dwConfig;
    std::chrono::steady_clock::time_point m_last;
    bool m_bExecute = false;
    Motion m_motion = Motion::Idle;
    double m_fPosition = 0;
    double m_fTarget = 0;
    double m_fSpeed = 0;
    int m_nDirection = 1;
    int m_nProfile = 0;
    int m_nStep = 0;
};
