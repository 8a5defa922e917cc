// The project data manager's instruction libraries: loading the standard and user libraries
// the local-machine settings name, what the editor shows of a library, the library symbols
// for a compile and the completion of a call of a library unit.
#include <Datawarden/documents/PdPrjDataMgr.h>

#include <Datawarden/network/DatawardenStatus.h>
#include <Datawarden/documents/PdPouDataMgr.h>
#include <Datawarden/documents/PdSymDataMgr.h>
#include <Ifaceset/object/EXCompilerProperties.h>
#include <Ifaceset/object/EXLibPOUIdentifier.h>
#include <Ifaceset/object/EXString.h>
#include <Regbroker/CRDCLg_oRegLMach.h>
#include <Regbroker/Regbroker.h>
#include <Regcommon/CRDCLg_oRegCmnCUser.h>
#include <Regcommon/Regcommon.h>
#include <Signserver/SigZelInterfaces.h>
#include <Sysbase/project/PdComServers.h>
#include <Sysbase/symbols/PdGlbTable.h>
#include <Sysbase/symbols/PdGlbTableMap.h>
#include <Objkeep/PdPouObjMgr.h>
#include <Sysbase/code/PdPou.h>
#include <Sysbase/code/PdPouMap.h>
#include <Sysbase/project/PdProjectList.h>
#include <com/ComApi.h>
#include <registry/Registry.h>
#include <com/ComPtr.h>

#include <cstdio>
#include <cstring>

namespace
{

// The file-not-found answer of an open, which sends a standard library to its
// language-neutral file.
constexpr LONG SC_LIB_FILE_MISSING = ZelResult(0xA00003E9);
constexpr const char* NeutralLetter = "B";

CRDCLg_oRegLMach::CProduct::CVersion* MachineVersion()
{
    CRDCLg_oRegLMach* pMachine = GetLocalMachineRegistryObject();
    return pMachine != nullptr ? &pMachine->m_Product.m_Version : nullptr;
}

// The current user's language as the letter of library and help file names.
CString LanguageLetter()
{
    DWORD language = 1033;
    if (CRDCLg_oRegCmnCUser* pCommon = GetCmnCUser())
        language = static_cast<DWORD>(pCommon->m_Common.m_Languages.m_CurrentLangId.GetValue());
    return REG_LangIDToLangChar(language);
}

CString SubkeyPath(CRegDeclKey& key, const CString& name)
{
    return key.GetFullPath() + "\\" + name;
}

// Whether the key of the path exists (can be opened for reading).
bool CanOpen(const CString& path)
{
    HKEY hKey = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.GetString(), 0, KEY_READ, &hKey) != ERROR_SUCCESS)
        return false;
    RegCloseKey(hKey);
    return true;
}

// Task memory of a signature's GUID, freed on every path.
struct TaskGuid
{
    GUID* p = nullptr;
    ~TaskGuid()
    {
        if (p != nullptr)
            CoTaskMemFree(p);
    }
};

// Turns the id of a library unit into that of the project's copy of it (a subroutine
// with the unit's name and the library's GUID); SC_DW_GRID when there is none.
LONG FindProjectCopy(const GUID& library, Pd_ID& target)
{
    PdProject* pLib = g_Projects.GetLibAt(library);
    PdObject* pObject = pLib != nullptr ? pLib->GetPouMapObject() : nullptr;
    auto* pLibPous = pObject != nullptr ? static_cast<PdPouMap*>(pObject->QueryBase(g_pdPouMapID)) : nullptr;
    PdPou* pUnit = nullptr;
    if (pLibPous == nullptr || !pLibPous->GetAt(target, pUnit) || pUnit == nullptr)
        return SC_DW_GRID;
    const CString name = pUnit->GetName().GetString();
    PdPouObjMgr pous;
    WORD count = 0;
    LONG status = pous.GetCount(PD_IDTYPE_SBR, count);
    if (status < 0)
        return status;
    for (WORD i = 0; i < count; ++i)
    {
        Pd_ID id;
        PdPou* pPou = nullptr;
        if (pous.GetId(PD_IDTYPE_SBR, i, id) < 0 || pous.GetPou(id, pPou) < 0 || pPou == nullptr)
            continue;
        if (pPou->GetGUID() == library && pPou->GetName().CompareNoCase(name) == 0)
        {
            target = pPou->GetID();
            return 0;
        }
    }
    return SC_DW_GRID;
}

} // namespace

LONG PdPrjDataMgr::LoadInstructionLibs()
{
    CRDCLg_oRegLMach::CProduct::CVersion* pVersion = MachineVersion();
    if (pVersion == nullptr)
        return SC_DW_GRID;
    LONG result = 0;
    CRegDeclKey& standard = pVersion->m_Libraries;
    if (standard.ReadIntValue(nullptr, "EN", 0) > 0)
    {
        CStringArray names;
        standard.ReadKeyNames(nullptr, names, 0);
        const CString letter = LanguageLetter();
        for (int i = 0; i < names.GetSize(); ++i)
        {
            const CString path = SubkeyPath(standard, names[i]);
            if (!CanOpen(path))
                return SC_DW_GRID;
            CString base;
            standard.ReadStringValue(path.GetString(), "BaseName", base, "");
            if (base.IsEmpty())
                continue;
            LONG status = m_Prj.OpenLib(base + letter + ".pdl", 1);
            if (status == SC_LIB_FILE_MISSING)
                status = m_Prj.OpenLib(base + NeutralLetter + ".pdl", 1);
            if (status != 0)
                result = status;
        }
    }
    CRegDeclKey& user = pVersion->m_UserLibraries;
    CStringArray names;
    user.ReadKeyNames(nullptr, names, 0);
    for (int i = 0; i < names.GetSize(); ++i)
    {
        const CString path = SubkeyPath(user, names[i]);
        if (!CanOpen(path))
            return SC_DW_GRID;
        CString file;
        user.ReadStringValue(path.GetString(), "path", file, "");
        if (file.IsEmpty())
            continue;
        const LONG status = m_Prj.OpenLib(file, 0);
        if (status != 0)
            result = status;
    }
    return result;
}

LONG PdPrjDataMgr::ReloadInstructionLibs()
{
    m_Prj.UnloadAllLibraries();
    return LoadInstructionLibs();
}

LONG PdPrjDataMgr::GetLibInfo(const GUID& guid, LIB_CATEGORY_INFO& info) const
{
    PdProject* pLib = g_Projects.GetLibAt(guid);
    if (pLib == nullptr)
        return 0;
    const EXString name = pLib->GetName();
    std::memset(info.szName, 0, sizeof(info.szName));
    std::strncpy(info.szName, name.GetString(), sizeof(info.szName) - 1);
    info.guid = guid;
    info.bHasSymbolTable = 0;
    if (PdObject* pObject = pLib->GetSymTableMapObject())
    {
        auto* pTables = static_cast<PdGlbTableMap*>(pObject->QueryBase(g_pdGlbTableMapID));
        PdGlbTable* pTable = nullptr;
        if (pTables != nullptr && pTables->GetAt(guid, pTable) && pTable != nullptr)
            info.bHasSymbolTable = 1;
    }

    info.nHelpOffset = 16012;
    info.nHelpContext = 11052;
    CString helpDir;
    if (CRDCLg_oRegLMach::CProduct::CVersion* pVersion = MachineVersion())
    {
        CRegDeclKey& standard = pVersion->m_Libraries;
        const EXString guidText(guid);
        CStringArray names;
        standard.ReadKeyNames(nullptr, names, 0);
        for (int i = 0; i < names.GetSize(); ++i)
        {
            CString upper = names[i];
            upper.MakeUpper();
            if (upper != guidText)
                continue;
            info.nHelpOffset = standard.ReadIntValue(SubkeyPath(standard, names[i]).GetString(), "HelpOffset", 0);
            info.nHelpContext = 581;
            break;
        }
        auto& paths = pVersion->m_General.m_Paths;
        paths.ReadStringValue(nullptr, "Help", helpDir, paths.m_Help.GetValue().GetString());
    }
    std::snprintf(info.szHelpFile, sizeof(info.szHelpFile), "%szlk-pd3%s.hlp", helpDir.GetString(),
                  LanguageLetter().GetString());
    return 0;
}

LONG PdPrjDataMgr::GenerateLibrarySymbolMap(PdLibSymbolMap& symbols) const
{
    EXCompilerProperties props;
    LONG status = m_Prj.GetCompilerProperties(props);
    if (status < 0)
        return status;
    for (int i = 0; i < props.GetNumIncludedPous(); ++i)
    {
        EXLibPOUIdentifier pou;
        status = props.GetIncludedPouAt(i, pou);
        if (status < 0)
            return status;
        status = m_Prj.GenerateLibrarySymbolMap(pou, symbols);
        if (status < 0)
            return status;
    }
    return 0;
}

LONG PdPrjDataMgr::CreateLibraryDependencies(WORD& instId, WORD& subId, int& bSymbolsAdded)
{
    if (!g_pISigServer)
        return SC_DW_GRID;
    CComPtr<ISigZelSignature> signature;
    HRESULT hr = g_pISigServer->GetSignature(instId, subId, &signature);
    if (FAILED(hr))
        return hr;
    if (!signature)
        return SC_DW_GRID;
    int unit = 0;
    hr = signature->GetInstId(&unit);
    if (FAILED(hr))
        return hr;
    TaskGuid guid;
    hr = signature->GetGuid(&guid.p);
    if (hr != S_OK || guid.p == nullptr)
        return hr != S_OK ? hr : SC_DW_GRID;
    const GUID library = *guid.p;
    Pd_ID target(PD_IDTYPE_SBR, static_cast<WORD>(unit), PD_PROT_DEFAULT, library);

    VERSION_TAG version;
    PdLibPouMap pous;
    LONG status = m_Prj.CheckLibPouDependencies(library, target, version, pous);
    if (status < 0)
        return status;
    status = g_SymDataMgr.CheckLibSymbolTableDependencies(library, version, bSymbolsAdded);
    if (status < 0)
        return status;
    LONG result = 0;
    if (!pous.IsEmpty())
    {
        status = m_Prj.CopyLibPous(library, pous, target);
        if (status < 0)
            return status;
        result = m_Prj.UpdateLibPouReferences(library, pous, 1);
    }
    else
    {
        // Every unit is in the project already: the call goes to the project's copy.
        status = FindProjectCopy(library, target);
        if (status < 0)
            return status;
    }
    if (target.type != PD_IDTYPE_SBR)
        return SC_DW_GRID;
    instId = 1001;
    subId = target.offset;
    PdString name;
    status = g_PouDataMgr.GetName(target, name);
    if (status < 0)
        return status;
    status = g_PouDataMgr.UpdatePrjWithSbrId(name.m_Text, target.offset);
    if (status < 0)
        return status;
    return result;
}
