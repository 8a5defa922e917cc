// HbTrace: the module's trace file, switched on and directed by the local-machine settings
// under the module's Debug key.
#pragma once

#include <win/WinTypes.h>

#include <cstdio>
#include <string>

// The module's short name: prefix of trace lines, folder and base name of the shelf files.
inline constexpr const char* kHbModuleName = "ZelkorOMX";
// Trace levels of the module's own lines.
inline constexpr int kHbTraceProgress = 72;
inline constexpr int kHbTraceTrouble = 96;

class HbTrace final
{
public:
    // The module's one trace; started from the settings on first use.
    static HbTrace& Instance();

    // Re-reads the settings and opens the trace file when they switch it on.
    void Start();
    // Writes the end line and closes the file.
    void Stop();
    bool IsOn() const { return m_pFile != nullptr; }
    void Write(const char* text);
    int LevelMin() const { return m_levelMin; }
    int LevelMax() const { return m_levelMax; }

    ~HbTrace();

private:
    HbTrace() = default;
    FILE* m_pFile = nullptr;
    int m_levelMin = 0;
    int m_levelMax = 0;
    std::string m_fileName;
};

// Formats one line (cut to 511 characters) and writes it when the trace is on.
void TraceLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The same, only for levels between LevelMin and LevelMax.
void TraceLineAt(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));
