// PdProjectList libraries: creating, loading, saving, verifying and removing instruction
// libraries, and the check of a project file before it is opened.
#include "Sysbase/project/PdProjectList.h"

#include "Sysbase/project/PdComServers.h"
#include "Sysbase/code/PdProgramHost.h"
#include "Sysbase/project/PdProjectFileHeader.h"

#include <Ifaceset/object/CCompMemFile.h>
#include <com/ComApi.h>
#include <registry/Registry.h>

#include <cctype>
#include <cstring>

namespace
{

constexpr STATUSCODE SC_LIB_CANNOT_OPEN = ZelResult(0xA00008CA);
constexpr STATUSCODE SC_LIB_ALREADY_LOADED = ZelResult(0xA00008D7);
constexpr STATUSCODE SC_LIB_OF_CURRENT_PROJECT = ZelResult(0xA00008D8);
constexpr STATUSCODE SC_LIB_NOT_ALLOWED = ZelResult(0xA00008D9);
constexpr STATUSCODE SC_LIB_NOT_FOUND = ZelResult(0xA00008DA);

constexpr const char* ToolboxKey =
    "Software\\Halvren\\Brunnel\\Common\\Toolbox\\{2D6D3911-EBE2-46E6-B737-FF1038523615}";

// The extension from the last full stop on, lowered, is ".pdl".
bool HasLibraryExtension(const CString& path)
{
    const char* text = path.GetString();
    const char* dot = std::strrchr(text, '.');
    if (dot == nullptr || std::strlen(dot) != 4)
        return false;
    char lowered[5] = {};
    for (int i = 0; i < 4; ++i)
        lowered[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(dot[i])));
    return std::strcmp(lowered, ".pdl") == 0;
}

// The file's GUID is a subkey name of the toolbox library key.
bool IsToolboxLibrary(const GUID& guid)
{
    HKEY hKey = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, ToolboxKey, 0, KEY_READ, &hKey) != ERROR_SUCCESS)
        return false;
    PdString text;
    text = guid;
    bool bFound = false;
    for (DWORD i = 0; !bFound; ++i)
    {
        char name[256] = {};
        DWORD nChars = sizeof name;
        if (RegEnumKeyExA(hKey, i, name, &nChars, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        CString upper(name);
        upper.MakeUpper();
        bFound = upper == text.m_Text.GetString();
    }
    RegCloseKey(hKey);
    return bFound;
}

// Opens the file and reads its header; file errors come back as framework exceptions.
void OpenWithHeader(CFile& file, const CString& path, PdProjectFileHeader& header, bool bLibrary)
{
    PdCheckProjectFileKind(path);
    PdFinishInterruptedSave(path);
    CFileException error;
    if (!file.Open(path.GetString(), CFile::modeRead | CFile::shareDenyNone, &error))
        AfxThrowFileException(error.m_cause, error.m_lOsError, path.GetString());
    header.Read(file, bLibrary);
}

// Refusals of OpenLib and VerifyLib once the header is read.
void CheckLibrary(const PdProjectList& list, const GUID& guid, int bSkipChecks, bool bCheckCurrent)
{
    if (list.GetLibAt(guid) != nullptr)
        THROW_STATUS(SC_LIB_ALREADY_LOADED);
    if (bSkipChecks == 0 && IsToolboxLibrary(guid))
        THROW_STATUS(SC_LIB_NOT_ALLOWED);
    if (bCheckCurrent && g_pProject != nullptr && g_pProject->GetCompilerProperties().m_guid == guid)
        THROW_STATUS(SC_LIB_OF_CURRENT_PROJECT);
}

// A file exception as the library code of the operation, the exception deleted.
STATUSCODE LibFileError(CFileException* e, bool bOpenLib)
{
    STATUSCODE code = PdFileErrorCode(e->m_cause, false);
    if (bOpenLib && (e->m_cause == CFileException::fileNotFound || e->m_cause == CFileException::badPath))
        code = SC_LIB_NOT_FOUND;
    e->Delete();
    return code;
}

} // namespace

int PdProjectList::AddLib()
{
    CComPtr<ISigZelServer> pServer;
    const auto create = [&pServer]()
    {
        return ::CoCreateInstance(CLSID_SigZelServer, nullptr, CLSCTX_ALL, ISigZelServer::iid,
                                  reinterpret_cast<void**>(&pServer));
    };
    // A server whose library is not registered yet is registered from our own folder once.
    if (FAILED(create()))
    {
        AutoRegister("CLSID_SigZelServer");
        create();
    }
    if (pServer == nullptr || g_pISigServer == nullptr)
        return -1;
    CComPtr<ISigZelSignatureListMap> pMap;
    CComPtr<ISigZelSignatureList> pList;
    if (FAILED(g_pISigServer->GetLibrarySignatureListMap(&pMap)) || FAILED(pServer->SetLibrarySignatureListMap(pMap)) ||
        FAILED(g_pISigServer->GetInstructionSignatureList(&pList)) || FAILED(pServer->SetInstructionList(pList)))
        return -1;
    auto* pProject = new PdProject();
    pProject->SetContainer(this);
    pProject->SetSigServer(pServer);
    m_LibFolder.AddNode(pProject->GetHandle());
    m_aLibraries.Add(pProject);
    m_bReloadLibsOnNextOpen = 0;
    return GetNumLibs() - 1;
}

int PdProjectList::CreateLibProject(const GUID& guid)
{
    const int nIndex = AddLib();
    if (nIndex < 0)
        return -1;
    PdProject* pLib = GetLibAt(nIndex);
    pLib->SetProjectType(1);
    pLib->SetGuid(guid);
    return nIndex;
}

long PdProjectList::RetrieveLib(CCompMemFile& file)
{
    const int nIndex = AddLib();
    if (nIndex < 0)
        return SC_LIB_CANNOT_OPEN;
    PdProject* pLib = GetLibAt(nIndex);
    CComPtr<ISigZelSignatureListMap> pMap;
    CComPtr<ISigZelSignatureList> pList;
    int nNum = 0;
    ISigZelServer* pServer = pLib->GetSigServer();
    const bool bShared = pServer != nullptr && SUCCEEDED(pServer->GetLibrarySignatureListMap(&pMap)) &&
                         SUCCEEDED(pServer->GetSubroutineSignatureList(&pList)) && SUCCEEDED(pMap->Add(pList, &nNum));
    try
    {
        if (bShared)
            pLib->Retrieve(file);
    }
    catch (...)
    {
        // A library that cannot be read leaves nothing behind.
        RemoveLibAt(GetNumLibs() - 1);
        m_LibFolder.Sort();
        throw;
    }
    m_LibFolder.Sort();
    return 0;
}

long PdProjectList::OpenLib(const CString& path, int bSkipChecks)
{
    return PdDamagedFileStatus(ZelCatchStatus(
        [&]() -> LONG
        {
            if (bSkipChecks == 0 && !HasLibraryExtension(path))
                return SC_LIB_NOT_ALLOWED;
            try
            {
                CFile file;
                PdProjectFileHeader header;
                OpenWithHeader(file, path, header, true);
                CheckLibrary(*this, header.m_Guid, bSkipChecks, true);
                CCompMemFile body;
                body.LoadFromFile(&file);
                if (body.UncompressFrom(0, static_cast<LONG>(header.m_nBodyLength)) == 0)
                    return SC_LIB_CANNOT_OPEN;
                body.SeekToBegin();
                if (const long result = RetrieveLib(body); result != 0)
                    return result;
            }
            catch (CFileException* e)
            {
                return LibFileError(e, true);
            }
            return 0;
        }));
}

long PdProjectList::VerifyLib(const CString& path, GUID& guid, int bSkipChecks, int bCheckCurrentProject)
{
    return PdDamagedFileStatus(ZelCatchStatus(
        [&]() -> LONG
        {
            if (bSkipChecks == 0 && !HasLibraryExtension(path))
                return SC_LIB_NOT_ALLOWED;
            CFile file;
            CFileException error;
            if (!file.Open(path.GetString(), CFile::modeRead | CFile::shareDenyNone, &error))
                return PdReadFailureStatus(static_cast<int>(error.m_lOsError), SC_LIB_CANNOT_OPEN);
            try
            {
                PdProjectFileHeader header;
                header.Read(file, true);
                guid = header.m_Guid;
                CheckLibrary(*this, header.m_Guid, bSkipChecks, bCheckCurrentProject != 0);
            }
            catch (CFileException* e)
            {
                return LibFileError(e, false);
            }
            return 0;
        }));
}

long PdProjectList::SaveLib(int nIndex, const CString& path)
{
    PdProject* pLib = GetLibAt(nIndex);
    if (pLib == nullptr)
        return 0;
    return ZelCatchStatus(
        [&]() -> LONG
        {
            PdProjectFileHeader header;
            header.m_nProjectType = pLib->GetProjectType();
            header.m_nEditor = pLib->GetEditor();
            header.m_Guid = pLib->GetGuid();
            // A library without a password carries sixteen zero bytes.
            CByteArray password;
            pLib->GetPassword(password);
            if (password.GetSize() > 0)
                header.SetPassword(password, PdGetProjectPasswordKey());
            header.SetVersion("R04.00");
            CCompMemFile file;
            header.Write(file);
            pLib->Store(file);
            if (file.CompressFrom(PdProjectFileHeader::Size) == 0)
                return SC_PRJ_FILE_ERROR;
            const auto nSize = static_cast<size_t>(file.GetLength());
            CByteArray bytes;
            bytes.SetSize(static_cast<INT_PTR>(nSize));
            file.SeekToBegin();
            file.ReadBytes(bytes.GetData(), static_cast<UINT>(nSize));
            PdReplaceFileWith(path, bytes.GetData(), nSize);
            pLib->SetDirty(FALSE);
            return 0;
        });
}

long PdProjectList::VerifyPrj(const CString& path, const CString& password)
{
    return PdDamagedFileStatus(ZelCatchStatus(
        [&]() -> LONG
        {
            try
            {
                CFile file;
                PdProjectFileHeader header;
                OpenWithHeader(file, path, header, false);
                if (!PdIsKnownEditor(header.m_nEditor))
                    return SC_PRJ_FILE_CORRUPT;
                const PROGRAMMING_MODE fileMode = PdEditorMode(static_cast<PROGRAMMING_EDITOR>(header.m_nEditor));
                if (fileMode == 0 && GetMode() != 0)
                    return SC_PRJ_NEEDS_NATIVE_MODE;
                if (fileMode == 1 && GetMode() != 1)
                    return SC_PRJ_NEEDS_IEC_MODE;
                if (header.HasPassword() && !header.CheckPassword(password, PdGetProjectPasswordKey()))
                    return SC_PRJ_WRONG_PASSWORD;
            }
            catch (CFileException* e)
            {
                return LibFileError(e, false);
            }
            return 0;
        }));
}

void PdProjectList::RemoveLibAt(int nIndex)
{
    PdProject* pLib = GetLibAt(nIndex);
    if (pLib == nullptr)
        return;
    m_bReloadLibsOnNextOpen = 1;
    if (ISigZelServer* pServer = pLib->GetSigServer())
    {
        CComPtr<ISigZelSignatureListMap> pMap;
        int nNum = 0;
        if (SUCCEEDED(pServer->GetLibrarySignatureListMap(&pMap)) &&
            SUCCEEDED(pServer->GetLibraryNumFromIndex(nIndex, &nNum)))
            pMap->RemoveAt(nNum);
    }
    pLib->Empty();
    pLib->SetContainer(nullptr);
    m_LibFolder.DelNode(pLib->GetHandle());
    delete pLib;
    m_aLibraries.RemoveAt(nIndex);
}

int PdProjectList::RemoveLibAt(const GUID& guid)
{
    for (int i = 0; i < GetNumLibs(); ++i)
    {
        PdProject* pLib = GetLibAt(i);
        if (pLib != nullptr && pLib->GetGuid() == guid)
        {
            RemoveLibAt(i);
            break;
        }
    }
    return 0;
}

void PdProjectList::RemoveAllLibs()
{
    const int nCount = GetNumLibs();
    for (int i = 0; i < nCount; ++i)
        RemoveLibAt(0);
}
