// CSimPidLoop: one PID loop of the simulated controller with the process it controls. The
// loop table of 80 bytes lies in V memory at the byte offset given (REALs high byte first, as
// the controller keeps them); the process variable follows the loop output with a first-order
// lag of `m_fLagSeconds`, the process gain being 1. Each exchange with the controller is one
// sample (the table's sample time, offset 16) while the controller is in RUN.
//
// Table: 0 process variable, 4 setpoint, 8 output (all normalised 0..1), 12 gain, 16 sample
// time (s), 20 integral time (min), 24 derivative time (min), 28 integral sum, 32 previous
// process variable, 40 tune control (bit 0 starts auto-tune), 41 tune status (bit 0 in
// progress), 42 tune result (bit 7 finished, bits 0..6 code), 43 tune configuration,
// 44 deviation, 48 hysteresis, 52 initial output step, 56 watchdog time, 60/64/68 recommended
// gain, integral time and derivative time.
//
// Auto-tune: setting control bit 0 clears the result and starts a relay test around the
// setpoint with the initial output step; after `m_nTuneSamples` samples the loop ends with
// result 0x80 and the recommendations (or with 0x80 | `m_nFailCode` when a failure is
// injected). Clearing control bit 0 during the test aborts it. Test equipment only.
#pragma once

#include <PlcSim/CSimController.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

class CSimPidLoop
{
public:
    static constexpr BYTE kAreaV = 0x84;
    // The sample times a loop is configured with, in seconds.
    static constexpr float kShortestSample = 0.1f;
    static constexpr float kLongestSample = 3200.0f;

    // Installs itself as the controller's scan hook; the controller must outlive it.
    CSimPidLoop(CSimController& plc, DWORD tableOffset) : m_plc(plc), m_table(tableOffset)
    {
        plc.SetScanHook([this] { Scan(); });
    }
    ~CSimPidLoop() { m_plc.SetScanHook(nullptr); }
    CSimPidLoop(const CSimPidLoop&) = delete;
    CSimPidLoop& operator=(const CSimPidLoop&) = delete;

    // Fills the table with a loop at rest: the values given, tune configuration 3. Called
    // while no exchange runs (before the first, or under the station's Configure).
    void Initialise(float setpoint, float gain, float sampleSeconds, float integralMinutes, float derivativeMinutes)
    {
        std::vector<BYTE> table(80, 0);
        auto put = [&](int at, float v) { PutReal(table.data() + at, v); };
        put(4, setpoint);
        put(12, gain);
        put(16, sampleSeconds);
        put(20, integralMinutes);
        put(24, derivativeMinutes);
        table[43] = 3;
        put(44, 0.08f);
        put(48, 0.02f);
        put(52, 0.1f);
        put(56, 7200.0f);
        Write(m_plc, table);
    }

    // Set while no exchange runs (under CSimController::Configure or before the first).
    float m_fLagSeconds = 4.0f;
    int m_nTuneSamples = 12;
    int m_nFailCode = 0; // a failure code 1..8 the next auto-tune ends with; 0 none
    int m_nScans = 0;

    // One sample, with the controller locked (the controller's scan hook; a rack of several
    // modules calls it from its own hook).
    void Scan()
    {
        if (m_plc.OpModeLocked() != 1)
            return;
        std::vector<BYTE>& v = m_plc.Area(kAreaV);
        if (v.size() < m_table + 80)
            return;
        ScanTable(v.data() + m_table);
    }

    // The table holds a loop the PID wizard configured: a sample time a loop can have (0.1 s to
    // 3200 s), and the process variable and the setpoint normalised (0.0 to 1.0). V memory of a
    // controller without a loop holds 0 there, and a program's own words at the table's address
    // rarely read as a loop: its integers' bits read as reals far out of those ranges, or as
    // the tiny reals of a word 0 in front (VW16 = 25 beside a count in VW18 is no sample
    // time). Called with the controller locked.
    bool IsConfigured()
    {
        const std::vector<BYTE>& v = m_plc.Area(kAreaV);
        if (v.size() < m_table + 80)
            return false;
        const BYTE* t = v.data() + m_table;
        const float ts = GetReal(t + 16);
        const auto normalised = [](float x) { return x >= 0.0f && x <= 1.0f; };
        return ts >= kShortestSample && ts <= kLongestSample && normalised(GetReal(t + 0)) &&
               normalised(GetReal(t + 4));
    }

    // One sample of the loop's control law over its table `t` (80 bytes): the output for the
    // process variable `pv` and the setpoint `sp` (both 0..1) after `ts` seconds, the integral
    // sum kept at 28 (the previous process variable at 32 is the caller's to store).
    static float Law(BYTE* t, float ts, float pv, float sp)
    {
        const float gain = GetReal(t + 12);
        const float ti = GetReal(t + 20);
        const float td = GetReal(t + 24);
        const float error = sp - pv;
        float sum = GetReal(t + 28);
        if (ti > 0.0f && !std::isinf(ti) && !std::isnan(gain))
            sum = Clamp01(sum + gain * ts / (ti * 60.0f) * error);
        float derivative = 0.0f;
        if (td > 0.0f && !std::isinf(td))
            derivative = gain * td * 60.0f / ts * (GetReal(t + 32) - pv);
        PutReal(t + 28, sum);
        return Clamp01(gain * error + sum + derivative);
    }

    // The PID instruction of a program: one sample of the loop whose table is `t`, at the
    // table's sample time; the process variable is what the program put there.
    static void Sample(BYTE* t)
    {
        float ts = GetReal(t + 16);
        if (!(ts > 0.0f) || std::isinf(ts))
            ts = 1.0f;
        const float pv = Clamp01(GetReal(t + 0));
        const float m = Law(t, ts, pv, Clamp01(GetReal(t + 4)));
        PutReal(t + 32, pv);
        PutReal(t + 8, m);
    }

private:
    static float GetReal(const BYTE* p)
    {
        const DWORD bits = (static_cast<DWORD>(p[0]) << 24) | (static_cast<DWORD>(p[1]) << 16) |
                           (static_cast<DWORD>(p[2]) << 8) | static_cast<DWORD>(p[3]);
        float v = 0;
        std::memcpy(&v, &bits, sizeof(v));
        return v;
    }
    static void PutReal(BYTE* p, float v)
    {
        DWORD bits = 0;
        std::memcpy(&bits, &v, sizeof(v));
        p[0] = static_cast<BYTE>(bits >> 24);
        p[1] = static_cast<BYTE>(bits >> 16);
        p[2] = static_cast<BYTE>(bits >> 8);
        p[3] = static_cast<BYTE>(bits);
    }
    static float Clamp01(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }

    void Write(CSimController& plc, const std::vector<BYTE>& table)
    {
        std::vector<BYTE>& v = plc.Area(kAreaV);
        if (v.size() < m_table + table.size())
            v.resize(m_table + table.size(), 0);
        std::copy(table.begin(), table.end(), v.begin() + m_table);
    }

    void ScanTable(BYTE* t)
    {
        ++m_nScans;
        float ts = GetReal(t + 16);
        if (!(ts > 0.0f) || std::isinf(ts))
            ts = 1.0f;
        float pv = GetReal(t + 0);
        const float sp = Clamp01(GetReal(t + 4));
        float m = GetReal(t + 8);

        // The process: first-order lag towards the output.
        const float alpha = m_fLagSeconds > 0 ? std::min(1.0f, ts / m_fLagSeconds) : 1.0f;
        pv = Clamp01(pv + (Clamp01(m) - pv) * alpha);

        BYTE& control = t[40];
        BYTE& status = t[41];
        BYTE& result = t[42];
        if ((control & 1) && !(status & 1) && !(result & 0x80))
        {
            status = 1;
            result = 0;
            m_nTuneCount = 0;
        }
        if ((status & 1) && !(control & 1))
        {
            status = 0; // aborted by the user
        }
        if (status & 1)
        {
            // Relay test around the setpoint.
            const float step = std::max(0.01f, GetReal(t + 52));
            m = Clamp01(pv < sp ? sp + step : sp - step);
            if (++m_nTuneCount >= m_nTuneSamples)
            {
                status = 0;
                if (m_nFailCode > 0)
                {
                    result = static_cast<BYTE>(0x80 | (m_nFailCode & 0x7F));
                    m_nFailCode = 0;
                }
                else
                {
                    result = 0x80;
                    PutReal(t + 60, 0.8f);
                    PutReal(t + 64, m_fLagSeconds / 60.0f);
                    PutReal(t + 68, m_fLagSeconds / 480.0f);
                }
            }
        }
        else
            m = Law(t, ts, pv, sp);
        PutReal(t + 32, pv);
        PutReal(t + 0, pv);
        PutReal(t + 8, m);
    }

    CSimController& m_plc;
    DWORD m_table;
    int m_nTuneCount = 0;
};
