// The project verbs: open, verify and save by file kind, the project's settings, the
// controller questions and the user instruction library.
#include "VerbBodies.h"
#include <Stashcheck/verbs/Prj.h>
#include "VerbBodiesEnd.h"

#include "SrvSettings.h"
#include "SrvStatusLoop.h"

#include <Datawarden/online/PdDialogMgr.h>
#include <Datawarden/updown/PdUpDownMgr.h>
#include <Stashcheck/PdFolderConvert.h>
#include <Objkeep/PdPrjObjMgr.h>
#include <Sysbase/project/PdProjectFileHeader.h>
#include <Sysbase/project/PdProjectList.h>

#include <algorithm>
#include <map>
#include <string>

namespace
{

// The extension of a path: from its last point to the end, empty without a point.
CString Extension(const CString& path)
{
    const int point = path.ReverseFind('.');
    return point < 0 ? CString() : path.Mid(point);
}

bool IsExtension(const CString& path, const char* extension)
{
    return Extension(path).CompareNoCase(extension) == 0;
}

// The current partner of the online functions, stamped with this process.
LONG CommPartner(PdNetworkInfo& partner)
{
    const LONG status = g_PrjDataMgr.GetCommRemoteAddress(partner);
    partner.StampProcessId();
    return status;
}

// The library file that the user named for each open project, through the library sheet
// that stores the compiler properties. A project read from a file starts without one: the
// path that its file holds is no choice of the user's, and a library is never written there.
std::map<const PdProject*, CString>& ChosenLibraryPaths()
{
    static std::map<const PdProject*, CString> paths;
    return paths;
}

bool IsChosenLibraryPath(const CString& path)
{
    const auto& paths = ChosenLibraryPaths();
    const auto it = paths.find(g_pProject);
    return g_pProject != nullptr && it != paths.end() && it->second == path;
}

// The position of the last path separator (either kind), -1 without one.
int LastSeparator(const CString& path)
{
    return std::max(path.ReverseFind('\\'), path.ReverseFind('/'));
}

// A file name that stays in its folder: not empty, no separator, not a folder reference.
bool IsPlainFileName(const CString& name)
{
    return !name.IsEmpty() && name.Find('/') < 0 && name.Find('\\') < 0 && name != "." && name != "..";
}

// A library file path held in the project: a ".pdl" file, with no ".." step that would
// lead out of the folder the user chose.
bool IsLibraryPath(const CString& path)
{
    if (!IsExtension(path, ".pdl"))
        return false;
    const std::string text = path.Str();
    std::size_t start = 0;
    while (start <= text.size())
    {
        const std::size_t end = text.find_first_of("/\\", start);
        const std::string step = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (step == "..")
            return false;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return true;
}

} // namespace

long PdStore::SRV_PRJ_UnforceAll()
{
    return SrvStatusLoop::UnforceAll();
}

long PdStore::SRV_PRJ_SetName(const CString& name)
{
    const LONG status = g_PrjDataMgr.SetName(name);
    if (status != 0)
        return status;
    return g_PrjDataMgr.SetDefaultName(FALSE);
}

long PdStore::SRV_PRJ_SetPassword(const CString& password)
{
    return g_PrjDataMgr.SetProtection(0x800, password);
}

long PdStore::SRV_PRJ_SetDeviceIDs(const CString& type, const CString& version)
{
    return g_PrjDataMgr.SetDeviceIDs(PdString(type), PdString(version));
}

long PdStore::SRV_PRJ_SetPrjRemoteAddress(const PdNetworkInfo& partner, BOOL store, int option)
{
    if (!store)
        return 0;
    // The address belongs to the controller port the partner is connected through.
    int current = 0;
    int available = 0;
    const LONG status = g_DialogMgr.GetPortInfo(partner, current, available);
    if (status < 0)
        return status;
    return g_PrjDataMgr.SetPrjRemoteAddress(partner, static_cast<WORD>(current), option);
}

long PdStore::SRV_PRJ_SetBaudRate(const BAUD_RATE& rate)
{
    // The rate belongs to the port the partner is connected through; port 0 when the
    // partner or its port cannot be asked.
    PdNetworkInfo partner;
    int port = 0;
    int current = 0;
    int available = 0;
    if (CommPartner(partner) == 0 && g_DialogMgr.GetPortInfo(partner, current, available) >= 0)
        port = current;
    return g_PrjDataMgr.SetBaudRate(rate, static_cast<WORD>(port));
}

long PdStore::SRV_PRJ_SetCompilerProperties(const EXCompilerProperties& properties)
{
    const LONG status = g_PrjDataMgr.SetCompilerProperties(properties);
    if (status == 0 && g_pProject != nullptr)
        ChosenLibraryPaths()[g_pProject] = properties.m_strPath;
    return status;
}

long PdStore::SRV_PRJ_CreateUserLibrary()
{
    EXCompilerProperties properties;
    PdLibSymbolMap symbols;
    int library = -1;
    const LONG status = SrvCatch(
        [&]()
        {
            auto step = [](LONG code)
            {
                if (code != 0)
                    THROW_STATUS(code);
            };
            // The library is written only to the library file that the user named, never to
            // one that a project file brought along; that is checked before anything is built.
            EXCompilerProperties named;
            step(g_PrjDataMgr.GetCompilerProperties(named));
            if (!IsLibraryPath(named.m_strPath) || !IsChosenLibraryPath(named.m_strPath))
                step(SC_PRJ_FILE_ERROR);
            step(g_PrjDataMgr.AddUserLibrary(library));
            step(g_PrjDataMgr.GetCompilerProperties(properties));
            step(g_PrjDataMgr.GenerateLibrarySymbolMap(symbols));
            // Building the library again replaces the table that the last build left in the
            // project.
            step(g_SymDataMgr.CreateLibrarySymbolTable(symbols, properties, TRUE));
            step(g_PrjDataMgr.CreateUserLibrary(library));
            step(g_PrjDataMgr.SaveUserLibrary(library, named.m_strPath));
        });
    g_PrjDataMgr.UnloadUserLibrary(library);
    return status;
}

long PdRetrieve::SRV_PRJ_IsOpen(BOOL&)
{
    return 0;
}

long PdRetrieve::SRV_PRJ_IsRunModeEditSupported(BOOL& supported)
{
    supported = FALSE;
    BOOL answer = FALSE;
    const LONG status =
        SrvFeature([&](IDeviceZelFeatures2& features) { return features.IsRunModeEditSupported(&answer); });
    if (status < 0)
    {
        supported = FALSE;
        return status;
    }
    supported = answer;
    return 0;
}

long PdRetrieve::SRV_PRJ_VerifyPrj(const CString& path, const CString& password)
{
    // What a file holds never reaches the caller as an internal code (the project file's
    // own reader sees to it for ".pdp" files).
    if (IsExtension(path, ".prj"))
        return PdDamagedFileStatus(g_FolderConvert.ValidatePre30Project(path));
    if (IsExtension(path, ".vpu"))
        return PdDamagedFileStatus(g_FolderConvert.ValidatePlinDOSProject(path));
    return PdPrjObjMgr().VerifyPrj(path, password);
}

long PdRetrieve::SRV_PRJ_Open(const CString& path, const CString& password, const CString& accessPoint, WORD& handle)
{
    PdPrjObjMgr projects;
    // The project list keeps the editor for every project: reloading the libraries, a new
    // slot and the file's body all set it. A failed open gives the open project its own back.
    PdProject* const pOpen = g_pProject;
    const PROGRAMMING_EDITOR openEditor = g_Projects.GetEditor();
    LONG status = 0;
    // What a legacy file holds never reaches the caller as an internal code; the project
    // file's own reader sees to it for ".pdp" files.
    if (IsExtension(path, ".prj"))
        status = PdDamagedFileStatus(g_FolderConvert.ConvertPre30Project(path, handle));
    else if (IsExtension(path, ".vpu"))
        status = PdDamagedFileStatus(g_FolderConvert.ConvertPlinDOSProject(path, handle));
    else
    {
        int reload = 0;
        status = g_PrjDataMgr.ReloadLibsOnNextOpen(reload);
        if (status != 0)
            return status;
        if (reload)
            SRV_PRJ_ReloadInstructionLibs();
        status = projects.OpenPrj(path, password, accessPoint, handle);
    }
    if (status == 0)
    {
        ChosenLibraryPaths().erase(g_pProject);
        PdNetworkInfo partner;
        g_PrjDataMgr.GetPrjRemoteAddress(partner);
        g_PrjDataMgr.SetCommRemoteAddress(partner);
        g_PrjDataMgr.SetDirty(FALSE);
    }
    else if (pOpen != nullptr && g_pProject == pOpen && g_Projects.GetEditor() != openEditor)
    {
        g_Projects.SetEditor(openEditor);
    }
    return status;
}

long PdRetrieve::SRV_PRJ_Save()
{
    CString folder;
    LONG status = g_PrjDataMgr.GetPath(folder);
    if (status != 0)
        return status;
    CString name;
    status = g_PrjDataMgr.GetName(name);
    if (status != 0)
        return status;
    // The project keeps the name of the file it was opened from or saved as; a name that
    // would lead out of the project's folder is refused.
    if (!IsPlainFileName(name))
        return SC_PRJ_FILE_ERROR;
    // The file it was read from or saved as is written again while the project keeps the
    // name that file gave it, letter for letter in the file system's bytes (a name from an
    // older file system that is not UTF-8 would otherwise be written anew beside it).
    CString stem = PdFileNameFromProjectName(name);
    if (g_pProject != nullptr)
    {
        const CString own = g_pProject->GetFileName();
        CString ownName;
        if (!own.IsEmpty() && PdProjectNameFromFileName(own, ownName) && ownName == name)
            stem = own;
    }
    const CString file = stem + ".pdp";
    return PdPrjObjMgr().SavePrj(folder.IsEmpty() ? file : folder + "/" + file);
}

long PdRetrieve::SRV_PRJ_SaveAs(const CString& path)
{
    CString stem = path;
    const int point = stem.ReverseFind('.');
    if (point >= 0)
        stem = stem.Left(point);
    const int slash = LastSeparator(stem);
    // The project's name is the file's base name in the project's code page; a file name
    // with a letter the project cannot hold is refused before anything changes.
    CString name;
    const CString fileName = slash < 0 ? stem : stem.Mid(slash + 1);
    if (!PdProjectNameFromFileName(fileName, name))
        return SC_PRJ_NAME_NOT_IN_CODE_PAGE;
    const CString folder = slash < 0 ? CString() : stem.Left(slash);
    // The file carries the new name, so it is set for the save; a save that fails gives the
    // project its name, folder and modified flag back, and the next Save goes where it went.
    CString oldName;
    CString oldFolder;
    int bOldDefault = 0;
    int bOldDirty = 0;
    LONG status = g_PrjDataMgr.GetName(oldName);
    if (status == 0)
        status = g_PrjDataMgr.GetPath(oldFolder);
    if (status == 0)
        status = g_PrjDataMgr.IsDefaultName(bOldDefault);
    if (status == 0)
        status = g_PrjDataMgr.IsDirty(bOldDirty);
    if (status != 0)
        return status;
    status = g_PrjDataMgr.SetName(name);
    if (status == 0)
        status = g_PrjDataMgr.SetDefaultName(FALSE);
    if (status == 0)
        status = g_PrjDataMgr.SetPath(folder);
    if (status == 0)
        status = PdPrjObjMgr().SavePrj(path);
    if (status == 0 && g_pProject != nullptr)
        g_pProject->SetFileName(fileName);
    if (status != 0)
    {
        g_PrjDataMgr.SetName(oldName);
        g_PrjDataMgr.SetDefaultName(bOldDefault);
        g_PrjDataMgr.SetPath(oldFolder);
        g_PrjDataMgr.SetDirty(bOldDirty);
    }
    return status;
}

long PdRetrieve::SRV_PRJ_IsProtected(BOOL& on)
{
    Pd_PROTECTION value = 0;
    const LONG status = g_PrjDataMgr.GetProtection(value);
    if (status == 0)
        on = (value & 0xF) == 0 ? TRUE : FALSE;
    return status;
}

long PdRetrieve::SRV_PRJ_GetDeviceIDs(CString& type, CString& version)
{
    PdString storedType;
    PdString storedVersion;
    const LONG status = g_PrjDataMgr.GetDeviceIDs(storedType, storedVersion);
    if (status != 0)
        return status;
    version = storedVersion.m_Text;
    if (version.Find('.') < 0 && version.GetLength() >= 2)
        version = version.Left(2) + "." + version.Mid(2);
    type = storedType.m_Text;
    if (type.Find("REL") < 0)
        type = type + " REL " + version;
    return status;
}

long PdRetrieve::SRV_PRJ_GetCPUOnlyDeviceIDs(CString& type, CString& version)
{
    CString fullType;
    CString fullVersion;
    const LONG status = SRV_PRJ_GetDeviceIDs(fullType, fullVersion);
    if (status != 0)
        return status;
    version = fullVersion;
    const int rel = fullType.Find(" REL");
    type = rel >= 0 ? fullType.Left(rel) : fullType;
    type.TrimRight();
    return status;
}

long PdRetrieve::SRV_PRJ_HasPLCModeChanged(BOOL& changed)
{
    changed = TRUE;
    PdNetworkInfo partner;
    LONG status = CommPartner(partner);
    if (status != 0)
        return status;
    if (g_pIComm == nullptr)
        return PdNoConnectionStatus(SC_SRV_NOTHING_USABLE);
    sCOMMZel_RME_INFORMATION info{};
    status = g_pIComm->GetRMEInformation(partner, &info);
    if (status != 0)
        return status;
    WORD count = 0;
    status = g_PrjDataMgr.GetStopRunCnt(count);
    if (status == 0)
        changed = count != info.wStopRunCount ? TRUE : FALSE;
    return status;
}

long PdRetrieve::SRV_PRJ_GetPrjTimeStamps(SYSTEMTIME& created, SYSTEMTIME& modified)
{
    const LONG status = g_PrjDataMgr.GetTimeCreated(created);
    if (status != 0)
        return status;
    return g_PrjDataMgr.GetTimeModified(modified);
}

long PdRetrieve::SRV_PRJ_GetNumDataLogsAndMaxRecordSize(int& logs, int& recordSize)
{
    return SrvFeature(
        [&](IDeviceZelFeatures2& features)
        {
            features.GetTotalDataLogs(&logs);
            return features.GetTotalDataLogRecordSize(&recordSize);
        });
}

long PdRetrieve::SRV_PRJ_GetNumPorts(int& count)
{
    count = 0;
    return SrvFeature(
        [&](IDeviceZelFeatures2& features)
        {
            BOOL supported = FALSE;
            HRESULT hr = features.IsPortSupported(0, &supported);
            if (hr == 0 && supported)
                ++count;
            supported = FALSE;
            hr = features.IsPortSupported(1, &supported);
            if (hr == 0 && supported)
                ++count;
            return hr;
        });
}

long PdRetrieve::SRV_PRJ_GetNumHSCs(int& count)
{
    count = 0;
    return SrvFeature(
        [&](IDeviceZelFeatures2& features)
        {
            HRESULT hr = 0;
            for (int counter = 0; counter < 10; ++counter)
            {
                BOOL supported = FALSE;
                hr = features.IsHSCSupported(counter, &supported);
                if (hr < 0)
                    break;
                if (supported)
                    count = counter + 1;
            }
            return hr;
        });
}

long PdRetrieve::SRV_PRJ_GetNumHSCModes(int, int& count)
{
    count = 16;
    return 0;
}

long PdRetrieve::SRV_PRJ_GetCPUType(CPU_TYPE_MASK& mask)
{
    using Test = HRESULT (IDeviceZelFeatures2::*)(BOOL*);
    static const struct
    {
        Test test;
        CPU_TYPE_MASK bit;
    } kModels[] = {
        {&IDeviceZelFeatures::IsCPUK1, 0x1},     {&IDeviceZelFeatures::IsCPUL1, 0x2},
        {&IDeviceZelFeatures::IsCPUL2, 0x4},     {&IDeviceZelFeatures::IsCPUL3, 0x8},
        {&IDeviceZelFeatures::IsCPUL4, 0x10},    {&IDeviceZelFeatures::IsCPUM1, 0x20},
        {&IDeviceZelFeatures::IsCPUM2, 0x40},    {&IDeviceZelFeatures::IsCPUM3, 0x80},
        {&IDeviceZelFeatures2::IsCPUM3P, 0x400}, {&IDeviceZelFeatures::IsCPUM4, 0x100},
        {&IDeviceZelFeatures::IsCPUM4X, 0x200},
    };
    return SrvFeature(
        [&](IDeviceZelFeatures2& features) -> HRESULT
        {
            for (const auto& model : kModels)
            {
                BOOL is = FALSE;
                const HRESULT hr = (features.*model.test)(&is);
                if (hr < 0)
                    return hr;
                if (is)
                {
                    mask = model.bit;
                    return 0;
                }
            }
            mask = 0x200;
            return 0;
        });
}

long PdRetrieve::SRV_PRJ_IsAuthorized(BOOL& authorized)
{
    PdNetworkInfo partner;
    CommPartner(partner);
    // Without a connection server nothing can be asked: the user's request cannot be served,
    // as for every online function.
    if (g_pIComm == nullptr)
        return PdNoConnectionStatus(SC_SRV_NOT_AVAILABLE);
    LONG answer = 0;
    const LONG status = g_pIComm->IsAuthorized(partner, &answer);
    authorized = answer;
    return status;
}

long PdRetrieve::SRV_PRJ_SetUDMState(int state)
{
    // An up/down manager lives for this one state step; what lasts between steps is the
    // run's state record, which the manager owns.
    return UDM_SetState(state);
}
