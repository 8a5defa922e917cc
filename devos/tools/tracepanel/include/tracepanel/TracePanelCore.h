// The work of the trace control panel's main dialog without its window: the start-up
// settings, the writers of the trace parameters, the trace engine's settings files, the
// binary trace converter, the level rules of the pages and the Apply / OK / Cancel steps.
#pragma once

#include <tracepanel/PanelSettings.h>

#include <string>
#include <vector>

// What the panel asks of its window: boxes, questions and starting a viewer process.
class ITracePanelShell
{
public:
    virtual ~ITracePanelShell() = default;
    virtual void ErrorBox(const std::string& text) = 0;
    virtual bool AskYesNo(const std::string& text) = 0;
    // Starts a detached program; false when it cannot be started.
    virtual bool StartProcess(const std::vector<std::string>& arguments) = 0;
};

// The outside trace service, as far as the panel reaches it.
class ITraceService
{
public:
    enum class State
    {
        NotInstalled,
        NotActive,
        Active
    };
    virtual ~ITraceService() = default;
    virtual State Query() = 0;
    // Stops and starts the service; false when it cannot be restarted from here.
    virtual bool Restart() = 0;
};

// The stand-in of this platform: the service is installed when its key exists under the
// services key, and active while its value "Active" is "1". A restart stops it ("0") and
// starts it ("1") again; a key that cannot be written cannot be restarted.
class RegistryTraceService final : public ITraceService
{
public:
    State Query() override;
    bool Restart() override;
};

// Marker check boxes of the Main Level page.
enum class LevelMarkerBox
{
    ApplicationInterface,
    QnEpa,
    QnSoi,
    OnlineDll,
    QnRmx,
    Library,
    SharedMemory
};

// The first four characters of the level text and the flags' bits (0000 when the level is
// not active), as four lower-case hexadecimal digits.
std::string MergeLevelText(const std::string& text, const TraceLevelFlags& flags);
// The eight-digit sum of the set online flags' bits.
std::string FormatOnlineLevel(const OnlineLevelFlags& flags);
// Inverts the box's flag and adds or removes its marker as the counters rule.
void ToggleMarkerBox(PanelSettings* settings, LevelMarkerBox box);
// Presses or releases a module tag button (0 pressed: the tag is its name).
void ToggleModuleTag(PanelSettings* settings, PanelModuleTag tag);
// Presses or releases the library's "..." button.
void ToggleLibraryButton(PanelSettings* settings);
// The module list that the user-mode parameters carry.
std::string ModuleList(const PanelSettings& settings);
// The service name of a driver by the newer-Windows flag.
std::string DriverServiceName(int driver, bool newerWindows);
// The error of checking a driver box, or empty when the driver's service key exists.
std::string CheckDriverBox(int driver, bool newerWindows);

class TracePanelCore final
{
public:
    TracePanelCore(ITracePanelShell& shell, ITraceService& service, std::string startFolder);

    // Start-up: settings from the store or the defaults, tags, the first status line and
    // the debug-output viewer.
    void Start();

    PanelSettings& Settings() { return m_settings; }
    const std::vector<std::string>& StatusLines() const { return m_status; }
    void ClearStatus() { m_status.clear(); }
    const std::string& StartFolder() const { return m_startFolder; }

    void WriteUserTraceParams();
    void RemoveUserTraceParams();
    void WriteDriverTraceParams();
    void RemoveDriverTraceParams();

    std::string GetQnDosSharedFolder() const;
    void WriteEngineSettingsFiles();
    void RemoveEngineSettings() {}
    bool WriteTraceSettingsFile(const std::string& path);
    bool WriteTraceMetaInfoFile(const std::string& path);
    bool WriteTraceWriterFile(const std::string& path);
    static bool CopyWholeFile(const std::string& target, const std::string& source);
    bool UpdateTraceWriterFile(const std::string& path);
    // Writes the text messages of a binary trace file into a text file; false after a
    // message box.
    bool ConvertBtfToText(const std::string& source, const std::string& target);

    // The steps of the main dialog once the pages are committed.
    void ApplyRefresh();
    // Announces the new settings to every process that traces, this one included.
    void RefreshTraceClient();
    void Ok();
    void Cancel();
    void RestartService();
    std::vector<std::string> DebugViewCommandLine() const;
    void StartDebugView();
    // The viewer for a chosen output file; .btf files are converted to .TRC first.
    void ViewFile(const std::string& path);

private:
    void AddStatus(const std::string& text) { m_status.push_back(text); }
    std::string OutputPrefix() const { return "Output: " + m_settings.Output; }
    void WriteOrRemoveTraceSettings();

    ITracePanelShell& m_shell;
    ITraceService& m_service;
    std::string m_startFolder;
    PanelSettings m_settings;
    std::vector<std::string> m_status;
};

// Creates each missing level of a folder path, from the root down.
void CreateFolderPath(const std::string& path);
