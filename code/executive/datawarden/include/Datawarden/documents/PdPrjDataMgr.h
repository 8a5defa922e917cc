// PdPrjDataMgr: the document manager of the project as a whole: a new project with its
// default content, closing, the project's settings and the flushing of every undo list.
#pragma once

#include <ExecgateInterfaces/ServiceRecords.h>
#include <Ifaceset/textdisplay/CPanelData.h>
#include <Ifaceset/object/EXCompilerProperties.h>
#include <Objkeep/PdPrjObjMgr.h>
#include <Objkeep/PdSymObjMgr.h>
#include <Sysbase/project/PdNetworkInfo.h>
#include <Sysbase/project/PdProject.h>
#include <afx/CString.h>

class CDC;
class PdWizardDataMgr;
struct sCOMMZel_SYSTEMTIME;

inline constexpr STATUSCODE SC_DW_DEFAULT_NAME = ZelResult(0xE0000AFD);
// Another intelligent-module configuration of the project has the module position, or uses
// the command byte.
inline constexpr STATUSCODE SC_DW_IM_POSITION_OVERLAP = ZelResult(0xA0000725);
inline constexpr STATUSCODE SC_DW_IM_COMMAND_BYTE_OVERLAP = ZelResult(0xA0000726);

class PdPrjDataMgr
{
public:
    PdPrjDataMgr() = default;
    PdPrjDataMgr& operator=(const PdPrjDataMgr& other);

    // The project object manager itself, for the settings this manager adds nothing to: the
    // language is set there directly.
    PdPrjObjMgr& Objects() { return m_Prj; }

    // ---- Forwarded to the project object manager ----
    LONG GetName(CString& name) const { return m_Prj.GetName(name); }
    LONG SetName(const CString& name) { return m_Prj.SetName(name); }
    LONG GetPath(CString& path) const { return m_Prj.GetPath(path); }
    LONG SetPath(const CString& path) { return m_Prj.SetPath(path); }
    LONG GetMode(PROGRAMMING_MODE& mode) const { return m_Prj.GetMode(mode); }
    LONG GetEditor(PROGRAMMING_EDITOR& editor) const { return m_Prj.GetEditor(editor); }
    LONG SetEditor(const PROGRAMMING_EDITOR& editor) { return m_Prj.SetEditor(editor); }
    LONG GetLang(LANGUAGE& lang) const { return m_Prj.GetLang(lang); }
    LONG GetAddressMode(OPRND_ADDRESS_MODE& mode) const { return m_Prj.GetAddressMode(mode); }
    LONG SetAddressMode(const OPRND_ADDRESS_MODE& mode) { return m_Prj.SetAddressMode(mode); }
    LONG GetCurrentProject(WORD& handle) const { return m_Prj.GetCurrentProject(handle); }
    LONG SetCurrentProject(WORD handle) { return m_Prj.SetCurrentProject(handle); }
    LONG InRunModeEdit(BOOL& bOn) const { return m_Prj.InRunModeEdit(bOn); }
    LONG SetTimeStampLock(BOOL bLock) { return m_Prj.SetTimeStampLock(bLock); }
    LONG GetTimeCreated(SYSTEMTIME& time) const { return m_Prj.GetTimeCreated(time); }
    LONG GetTimeModified(SYSTEMTIME& time) const { return m_Prj.GetTimeModified(time); }
    LONG GetEdgeTable(CByteArray& bytes) const { return m_Prj.GetEdgeTable(bytes); }
    LONG SetEdgeTable(const CByteArray& bytes) { return m_Prj.SetEdgeTable(bytes); }
    LONG GetProtection(Pd_PROTECTION& level) const { return m_Prj.GetProtection(level); }
    LONG StampCompile(int nBlockType, int nFlag) { return m_Prj.StampCompile(nBlockType, nFlag); }
    LONG KeepCompiledState() { return m_Prj.KeepCompiledState(); }
    LONG PutBackCompiledState(int bPutBack) { return m_Prj.PutBackCompiledState(bPutBack); }
    LONG NeedsCompile(int nBlockType, int nFlag, int& needs) const
    {
        return m_Prj.NeedsCompile(nBlockType, nFlag, needs);
    }
    LONG IsPLCPasswordProtected(BOOL& bFlag) { return m_Prj.IsPLCPasswordProtected(bFlag); }
    LONG IsPLCUploadRestricted(BOOL& bFlag) { return m_Prj.IsPLCRestrictedUpload(bFlag); }
    LONG GetPrintProperties(PRINT_PROPERTIES& props) const { return m_Prj.GetPrintProperties(props); }
    LONG SetPrintProperties(const PRINT_PROPERTIES& props) { return m_Prj.SetPrintProperties(props); }
    LONG GetLadPrintOptions(EDITOR_PRINT_PROPERTIES& o) const { return m_Prj.GetLadPrintOptions(o); }
    LONG SetLadPrintOptions(const EDITOR_PRINT_PROPERTIES& o) { return m_Prj.SetLadPrintOptions(o); }
    LONG GetFBDPrintOptions(EDITOR_PRINT_PROPERTIES& o) const { return m_Prj.GetFBDPrintOptions(o); }
    LONG SetFBDPrintOptions(const EDITOR_PRINT_PROPERTIES& o) { return m_Prj.SetFBDPrintOptions(o); }
    LONG GetSTLPrintOptions(EDITOR_PRINT_PROPERTIES& o) const { return m_Prj.GetSTLPrintOptions(o); }
    LONG SetSTLPrintOptions(const EDITOR_PRINT_PROPERTIES& o) { return m_Prj.SetSTLPrintOptions(o); }
    LONG GetSymPrintOptions(EDITOR_PRINT_PROPERTIES& o) const { return m_Prj.GetSymPrintOptions(o); }
    LONG SetSymPrintOptions(const EDITOR_PRINT_PROPERTIES& o) { return m_Prj.SetSymPrintOptions(o); }
    LONG GetChtPrintOptions(EDITOR_PRINT_PROPERTIES& o) const { return m_Prj.GetChtPrintOptions(o); }
    LONG SetChtPrintOptions(const EDITOR_PRINT_PROPERTIES& o) { return m_Prj.SetChtPrintOptions(o); }
    LONG GetDBPrintOptions(EDITOR_PRINT_PROPERTIES& o) const { return m_Prj.GetDBPrintOptions(o); }
    LONG SetDBPrintOptions(const EDITOR_PRINT_PROPERTIES& o) { return m_Prj.SetDBPrintOptions(o); }
    LONG GetCommRemoteAddress(PdNetworkInfo& address) const { return m_Prj.GetCommRemoteAddress(address); }
    LONG SetCommRemoteAddress(const PdNetworkInfo& address) { return m_Prj.SetCommRemoteAddress(address); }
    LONG GetPrjRemoteAddress(PdNetworkInfo& address) const { return m_Prj.GetPrjRemoteAddress(address); }
    LONG SetPrjRemoteAddress(const PdNetworkInfo& address, WORD nPort, int bSetStation)
    {
        return m_Prj.SetPrjRemoteAddress(address, nPort, bSetStation);
    }
    LONG SetNetworkInfoType() { return m_Prj.SetNetworkInfoType(); }
    LONG GetDeviceIDs(PdString& type, PdString& version) const { return m_Prj.GetDeviceIDs(type, version); }
    LONG SetDeviceIDs(const PdString& type, const PdString& version) { return m_Prj.SetDeviceIDs(type, version); }
    LONG GetBaudRate(BAUD_RATE& rate) const { return m_Prj.GetBaudRate(rate); }
    LONG SetBaudRate(const BAUD_RATE& rate, WORD nPort) { return m_Prj.SetBaudRate(rate, nPort); }
    LONG GetSystemBlockData(EXSBData& data) const { return m_Prj.GetSystemBlockData(data); }
    LONG GetCommEntryPoint(PdString& entryPoint) const { return m_Prj.GetCommEntryPoint(entryPoint); }
    LONG SetCommEntryPoint(const PdString& entryPoint) { return m_Prj.SetCommEntryPoint(entryPoint); }
    LONG IsDirty(int& bDirty) const { return m_Prj.IsDirty(bDirty); }
    LONG SetDirty(int bDirty) { return m_Prj.SetDirty(bDirty); }
    LONG GetStatusOperandMode(STATUS_OPERAND_MODE& mode) const { return m_Prj.GetStatusOperandMode(mode); }
    LONG SetStatusOperandMode(const STATUS_OPERAND_MODE& mode) { return m_Prj.SetStatusOperandMode(mode); }
    LONG ExitStatus() { return m_Prj.ExitStatus(); }
    LONG GetStopRunCnt(WORD& count) const { return m_Prj.GetStopRunCnt(count); }
    LONG SetStopRunCnt(WORD count) { return m_Prj.SetStopRunCnt(count); }
    LONG GetTimeStampLock(int& bLock) const { return m_Prj.GetTimeStampLock(bLock); }
    LONG ValidateSystemBlock(WORD& first, WORD& count) { return m_Prj.ValidateSystemBlock(first, count); }
    LONG GetComparedTimes(SYSTEMTIME& created, SYSTEMTIME& modified) const
    {
        return m_Prj.GetComparedTimes(created, modified);
    }
    LONG SetExeBaseOffsets() { return m_Prj.SetExeBaseOffsets(); }
    LONG GetNumWizardConfigsOfType(WIZARD_CONFIG_TYPE type, int& count) const
    {
        return m_Prj.GetNumWizardConfigsOfType(type, count);
    }
    LONG GetCompilerProperties(EXCompilerProperties& props) const { return m_Prj.GetCompilerProperties(props); }
    LONG SetCompilerProperties(const EXCompilerProperties& props) { return m_Prj.SetCompilerProperties(props); }
    // The wizard configurations stored in the project, by kind, as their stored records.
    LONG GetNumMotionWizardConfigs(int& count) const
    {
        return m_Prj.GetNumWizardConfigsOfType(WIZ_KIND_POSITION_MODULE, count);
    }
    LONG GetMotionModuleWizardConfigAt(int index, std::unique_ptr<PdWizardConfiguration>& config) const
    {
        return m_Prj.GetMotionModuleWizardConfigAt(index, config);
    }
    LONG GetNumPTOConfigs(int& count) const { return m_Prj.GetNumWizardConfigsOfType(WIZ_KIND_PULSE_OUTPUTS, count); }
    LONG GetPTOWizardConfigAt(int index, std::unique_ptr<PdWizardConfiguration>& config) const
    {
        return m_Prj.GetPTOWizardConfigAt(index, config);
    }
    LONG GetNumModemWizardConfigs(int& count) const
    {
        return m_Prj.GetNumWizardConfigsOfType(WIZ_KIND_MODEM_MODULE, count);
    }
    LONG GetModemModuleWizardConfigAt(int index, std::unique_ptr<PdWizardConfiguration>& config) const
    {
        return m_Prj.GetModemModuleWizardConfigAt(index, config);
    }
    LONG GetNumEthernetWizardConfigs(int& count) const
    {
        return m_Prj.GetNumWizardConfigsOfType(WIZ_KIND_ETHERNET_MODULE, count);
    }
    LONG GetEthernetWizardConfigAt(int index, std::unique_ptr<PdWizardConfiguration>& config) const
    {
        return m_Prj.GetEthernetWizardConfigAt(index, config);
    }
    LONG GetNumInternetWizardConfigs(int& count) const
    {
        return m_Prj.GetNumWizardConfigsOfType(WIZ_KIND_INTERNET_MODULE, count);
    }
    LONG GetInternetWizardConfigAt(int index, std::unique_ptr<PdWizardConfiguration>& config) const
    {
        return m_Prj.GetInternetWizardConfigAt(index, config);
    }
    LONG GetNumRecipeWizardConfigs(int& count) const { return m_Prj.GetNumWizardConfigsOfType(WIZ_KIND_RECIPE, count); }
    LONG GetRecipeWizardConfigAt(int index, std::unique_ptr<PdWizardConfiguration>& config) const
    {
        return m_Prj.GetRecipeWizardConfigAt(index, config);
    }
    LONG GetNumDataLogWizardConfigs(int& count) const
    {
        return m_Prj.GetNumWizardConfigsOfType(WIZ_KIND_DATA_LOG, count);
    }
    LONG GetDataLogWizardConfigAt(int index, std::unique_ptr<PdWizardConfiguration>& config) const
    {
        return m_Prj.GetDataLogWizardConfigAt(index, config);
    }
    LONG GetNumTDQ3WizardConfigs(int& count) const
    {
        return m_Prj.GetNumWizardConfigsOfType(WIZ_KIND_TEXT_DISPLAY, count);
    }
    LONG GetTDQ3WizardConfigAt(int index, std::unique_ptr<PdWizardConfiguration>& config) const
    {
        return m_Prj.GetTDQ3WizardConfigAt(index, config);
    }
    LONG GetNumASiWizardConfigs(int& count) const
    {
        return m_Prj.GetNumWizardConfigsOfType(WIZ_KIND_ASI_MODULE, count);
    }
    LONG GetASiWizardConfigAt(int index, std::unique_ptr<PdWizardConfiguration>& config) const
    {
        return m_Prj.GetASiWizardConfigAt(index, config);
    }
    LONG GetNumPIDWizardConfigs(int& count) const { return m_Prj.GetNumWizardConfigsOfType(WIZ_KIND_PID, count); }
    LONG GetPIDWizardConfigAt(int index, std::unique_ptr<PdWizardConfiguration>& config) const
    {
        return m_Prj.GetPIDWizardConfigAt(index, config);
    }
    LONG GetNumNETWizardConfigs(int& count) const
    {
        return m_Prj.GetNumWizardConfigsOfType(WIZ_KIND_NET_READ_WRITE, count);
    }
    LONG GetNETWizardConfigAt(int index, std::unique_ptr<PdWizardConfiguration>& config) const
    {
        return m_Prj.GetNETWizardConfigAt(index, config);
    }
    // Stores a wizard's configuration: encodes it into the project with the wizard manager
    // (g_WizDataMgr), then keeps it among the project's configurations, replacing the one of
    // the same type and key. An encoder's failure is returned and nothing is stored.
    LONG StoreMotionModuleConfig(PdWizardConfiguration& config);
    LONG StorePTOConfig(PdWizardConfiguration& config);
    LONG StoreModemModuleConfig(PdWizardConfiguration& config);
    LONG StoreEthernetWizardConfig(PdWizardConfiguration& config);
    LONG StoreInternetWizardConfig(PdWizardConfiguration& config);
    LONG StoreRecipeWizardConfig(PdWizardConfiguration& config);
    LONG StoreDataLogWizardConfig(PdWizardConfiguration& config);
    // A configuration of the first text-display generation (hardware version 0) is only
    // encoded in that generation's format and not kept; any other has its copy buffer
    // cleared, is encoded and kept.
    LONG StoreTDQ3WizardConfig(PdWizardConfiguration& config);
    LONG StoreASiWizardConfig(PdWizardConfiguration& config);
    LONG StorePIDWizardConfig(PdWizardConfiguration& config);
    LONG StoreNETWizardConfig(PdWizardConfiguration& config);
    // SC_DW_IM_POSITION_OVERLAP when an intelligent-module configuration of the project has
    // the module position, SC_DW_IM_COMMAND_BYTE_OVERLAP when one uses the command byte;
    // both also without a current project; else 0.
    LONG CheckForIMWizardPositionOverlap(int position) const;
    LONG CheckForIMWizardCommandByteOverlap(int commandByte) const;
    // Every unit and chart of the project between its symbols and its absolute operands.
    LONG SwitchToSymbols(int bAll);
    LONG SwitchToValues(int bAll);
    // The text-display keypad panel: OpenPanelData reads a keypad file as the panel to draw
    // (SC_FILE_OPEN_FAILED when it does not open, SC_RECORD_VERSION_UNKNOWN for a newer or
    // bad keypad; the panel open before is kept then). DrawPanel draws that panel (before
    // any is opened: the bare panel) for the display model nPanel on the context, through the
    // installed panel canvas maker: E_POINTER without a context, E_FAIL when no maker is
    // installed or it cannot draw on the context.
    LONG DrawPanel(int nPanel, CDC* pDC);
    LONG OpenPanelData(const CString& path);

    // The class id registered for the connection host process.
    LONG GetCommZelHostGUID(GUID& guid) const;
    // Password bytes are the whole text, without terminator.
    LONG SetProtection(Pd_PROTECTION level, const CString& password);
    // The compiler switch of the compiler properties.
    LONG GetCompilerSwitch(COMPILER_SWITCH& compilerSwitch) const;
    // Stores the system block, then the project's controller address for the port in use.
    LONG SetSystemBlockData(const EXSBData& data);
    // Enters or leaves RUN-mode edit and tells the signature server.
    LONG SetRunModeEdit(BOOL bOn);
    // The controller's time stamps of the main program against the project's.
    LONG ComparePrjCompToPlc(BOOL& bEqual, SYSTEMTIME& plcCreated, SYSTEMTIME& plcModified) const;
    LONG ComparePrjToPlcTimeStamps(BOOL& bEqual) const;
    LONG ComparePrjCompToPlcTimeStamps(BOOL& bEqual, SYSTEMTIME& plcCreated, SYSTEMTIME& plcModified) const;

    // The default-name flag of the current project.
    LONG SetDefaultName(int bDefault);
    LONG IsDefaultName(int& bDefault) const;

    // Instruction libraries.
    LONG GetInstLibraryProperties(const GUID& library, EXInstuctionLibProperties& props) const
    {
        return m_Prj.GetInstLibraryProperties(library, props);
    }
    LONG VersionCheckLibraryUsage(const GUID& library, CString& report, int bUpdate)
    {
        return m_Prj.VersionCheckLibraryUsage(library, report, bUpdate);
    }
    LONG ReloadLibsOnNextOpen(int& bReload) const { return m_Prj.ReloadLibsOnNextOpen(bReload); }
    LONG GetNumLibsInUse(int& count) const { return m_Prj.GetNumLibsInUse(count); }
    LONG GetLibInUseAt(int index, GUID& guid) const { return m_Prj.GetLibInUseAt(index, guid); }
    LONG VerifyLib(const CString& path, GUID& guid, int bSkipChecks)
    {
        return m_Prj.VerifyLib(path, guid, bSkipChecks, 0);
    }
    LONG AddUserLibrary(int& index) { return m_Prj.AddUserLibrary(index); }
    LONG SaveUserLibrary(int index, const CString& path) { return m_Prj.SaveLib(index, path); }
    LONG CreateUserLibrary(int index) { return m_Prj.CreateUserLibrary(index); }
    LONG UnloadUserLibrary(int index) { return m_Prj.UnloadUserLibrary(index); }
    LONG UnloadAllLibraries() { return m_Prj.UnloadAllLibraries(); }

    // ---- Own operations ----
    LONG SetAccessPoint(const CString& name);
    LONG GetAccessPoint(CString& name) const;
    // Adds a project, makes it current and names it "Project<handle>".
    LONG New(const CString& path, const CString& accessPoint, WORD& handle, const CString& model,
             const CString& version);
    // A new current project with every default: symbol tables, a subroutine, an interrupt
    // routine, the main program, a status chart and a data page. Throws the status code of
    // a failed step.
    LONG InitNewPdProject(WORD& handle);
    // Closes the project of the handle; editors outside 0 to 4 and 7 give SC_DW_LANGUAGE.
    LONG Close(WORD handle);
    // Drops every undo list of the project; the first failure stops.
    LONG FlushUndo();
    LONG GetTimes(SYSTEMTIME& created, SYSTEMTIME& modified) const;

    // Name, help file and offsets, GUID and symbol-table flag of the loaded library of the
    // GUID; 0 and nothing filled in when no such library is loaded.
    LONG GetLibInfo(const GUID& guid, LIB_CATEGORY_INFO& info) const;
    // Opens the standard libraries (when "EN" of the library key is above 0; the file of
    // the user's language, else the language-neutral "B" file) and the user libraries the
    // local-machine settings name. A key that cannot be opened stops with 0xE0000AF0; a
    // file that cannot be opened is skipped, its code being the result.
    LONG LoadInstructionLibs();
    // Unloads every library and loads them again.
    LONG ReloadInstructionLibs();
    // Adds the library symbols of every unit the compiler properties include from a
    // library.
    LONG GenerateLibrarySymbolMap(PdLibSymbolMap& symbols) const;
    // Completes a call of a library unit: copies the units it needs (and the library's
    // symbol table) into the project and rewrites the instruction into a call (1001) of
    // the project's subroutine. bSymbolsAdded tells whether the symbol table came in.
    LONG CreateLibraryDependencies(WORD& instId, WORD& subId, int& bSymbolsAdded);

private:
    LONG StoreEncoded(WIZARD_CONFIG_TYPE type, PdWizardConfiguration& config,
                      LONG (PdWizardDataMgr::*encode)(PdWizardConfiguration&));
    LONG PlcTimes(sCOMMZel_SYSTEMTIME& created, sCOMMZel_SYSTEMTIME& modified) const;

    PdPrjObjMgr m_Prj;
    CPanelData m_Panel;
    // The TCP/IP part of the controller's address in the project last closed: a new project
    // talks to the controller the user last gave the program.
    sCOMMZel_TCPIP_INFO m_LastTcpIp{};
    bool m_bLastTcpIp = false;
};

extern PdPrjDataMgr g_PrjDataMgr;
