// The up/down run's project side over an open project.
#include <Datawarden/updown/PdUpDownProjectModel.h>

#include <Datawarden/documents/PdDbDataMgr.h>
#include <Datawarden/network/PdFbdDataMgr.h>
#include <Datawarden/network/PdLadderMgr.h>
#include <Datawarden/documents/PdPouDataMgr.h>
#include <Datawarden/online/PdStatusLoopMgr.h>
#include <Datawarden/documents/PdVarDataMgr.h>
#include <Datawarden/documents/PdXrefDataMgr.h>
#include <Objkeep/PdPrjObjMgr.h>
#include <Objkeep/PdUndoMgr.h>
#include <Ifaceset/wizard/EX_DataLogWizardConfiguration.h>
#include <Ifaceset/wizard/EX_IMWizardInfoArray.h>
#include <Ifaceset/wizard/EX_InternetWizardConfiguration.h>
#include <Ifaceset/wizard/EX_RecipeWizardConfiguration.h>
#include <Ifaceset/wizard/PdWizardConfigList.h>
#include <Sysbase/data/PdDataBlock.h>
#include <Sysbase/data/PdDataBlockMap.h>
#include <Sysbase/code/PdNetwork.h>
#include <Sysbase/code/PdPou.h>
#include <Sysbase/code/PdPouMap.h>
#include <Sysbase/project/PdComServers.h>
#include <Sysbase/symbols/PdGlbTable.h>
#include <Sysbase/symbols/PdGlbTableMap.h>
#include <Sysbase/project/PdProject.h>
#include <Sysbase/project/PdProjectCompare.h>
#include <Sysbase/project/PdProjectDataZel.h>
#include <Sysbase/project/PdProjectList.h>
#include <Sysbase/code/PdTypeConvert.h>
#include <Ifaceset/wizard/PdWizardConfiguration.h>

#include <Ifaceset/codec/CEdgeTable.h>
#include <Ifaceset/sysblock/EXSBData.h>
#include <Ifaceset/object/StatusCode.h>

#include <com/Bstr.h>
#include <com/ComPtr.h>
#include <win/TaskMem.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
CString FromWide(LPOLESTR text)
{
    CString result;
    // A null text gives an empty string, so callers can pass an out pointer that a failed call
    // left null.
    if (text == nullptr)
        return result;
    // Characters from 0x80 up become a question mark: 0x00E9 gives '?', while 0x0041 gives 'A'.
    for (const WCHAR* p = text; *p != 0; ++p)
        result += static_cast<char>(*p < 0x80 ? *p : '?');
    return result;
}

std::u16string ToWide(const CString& text)
{
    std::u16string result;
    // The step over unsigned char prevents sign extension: byte 0xE9 becomes 0x00E9 and not
    // 0xFFE9. Because FromWide replaces such characters, the two functions reverse each other for
    // ASCII text only.
    for (int i = 0; i < text.GetLength(); ++i)
        result += static_cast<char16_t>(static_cast<unsigned char>(text[i]));
    return result;
}

sBLOCKZel_SYSTEMTIME ToBlockTime(const SYSTEMTIME& t)
{
    sBLOCKZel_SYSTEMTIME r;
    r.wYear = t.wYear;
    r.wMonth = t.wMonth;
    r.wDayOfWeek = t.wDayOfWeek;
    r.wDay = t.wDay;
    r.wHour = t.wHour;
    r.wMinute = t.wMinute;
    r.wSecond = t.wSecond;
    r.wMilliseconds = t.wMilliseconds;
    return r;
}

SYSTEMTIME FromCommTime(const sCOMMZel_SYSTEMTIME& t)
{
    SYSTEMTIME r{};
    r.wYear = t.wYear;
    r.wMonth = t.wMonth;
    r.wDayOfWeek = t.wDayOfWeek;
    r.wDay = t.wDay;
    r.wHour = t.wHour;
    r.wMinute = t.wMinute;
    r.wSecond = t.wSecond;
    r.wMilliseconds = t.wMilliseconds;
    return r;
}

// The data managers work on the current project; for the length of a step it is this one.
class CurrentProjectScope
{
public:
    // The previous project is remembered and put back by the destructor, also on an early return.
    // Scopes may nest: FinishProgramUpload holds one while CloseCurrentNetwork opens another for
    // the same project.
    explicit CurrentProjectScope(PdProject& project) : m_pOld(g_pProject) { g_pProject = &project; }
    ~CurrentProjectScope() { g_pProject = m_pOld; }
    CurrentProjectScope(const CurrentProjectScope&) = delete;
    CurrentProjectScope& operator=(const CurrentProjectScope&) = delete;

private:
    PdProject* m_pOld;
};

bool InList(const CArray<Pd_ID>& list, const Pd_ID& id)
{
    for (INT_PTR i = 0; i < list.GetSize(); ++i)
        if (list[i].type == id.type && list[i].offset == id.offset)
            return true;
    return false;
}

std::vector<Pd_ID> PouIds(PdProject& project)
{
    // The ids are copied out of the map, so callers can remove units while they walk the list.
    std::vector<Pd_ID> ids;
    PdPouMap& map = *static_cast<PdPouMap*>(project.GetPouMapObject()->QueryBase(g_pdPouMapID));
    for (int i = 0; i < map.GetCnt(PD_IDTYPE_POU_ALL); ++i)
        ids.push_back(map.GetId(PD_IDTYPE_POU_ALL, i));
    return ids;
}

std::vector<Pd_ID> TabIds(PdProject& project)
{
    std::vector<Pd_ID> ids;
    // A project without a data block map gives an empty list.
    if (PdDataBlockMap* pMap = project.GetDBMap())
        for (int i = 0; i < pMap->GetCnt(PD_IDTYPE_DB_ALL); ++i)
            ids.push_back(pMap->GetId(PD_IDTYPE_DB_ALL, i));
    return ids;
}

// Status of a data manager step as the up/down run's result.
HRESULT Checked(LONG status)
{
    // Negative values are failures and pass through; positive ones count as success, so 1 becomes
    // 0 and the callers can test for nonzero.
    return status < 0 ? status : 0;
}

bool SameTime(const SYSTEMTIME& a, const sCOMMZel_SYSTEMTIME& b)
{
    // Equal to the second: milliseconds and day of week are left out of the comparison.
    return a.wYear == b.wYear && a.wMonth == b.wMonth && a.wDay == b.wDay && a.wHour == b.wHour &&
           a.wMinute == b.wMinute && a.wSecond == b.wSecond;
}

PdPouMap& Pous(PdProject& project)
{
    return *static_cast<PdPouMap*>(project.GetPouMapObject()->QueryBase(g_pdPouMapID));
}

// Appends one item for each configuration of the type that can be read. One that throws or comes
// back null is skipped, so the list can be shorter than the count and its positions need not match
// the project's indexes.
void TakeWizardItems(PdProject& project, WIZARD_CONFIG_TYPE type, std::vector<UDM_WIZARD_ITEM>& items)
{
    const int count = project.GetNumWizardConfigsOfType(type);
    for (int i = 0; i < count; ++i)
    {
        std::unique_ptr<PdWizardConfiguration> pConfig;
        try
        {
            pConfig =
                type == WIZ_KIND_RECIPE ? project.GetRecipeWizardConfigAt(i) : project.GetDataLogWizardConfigAt(i);
        }
        catch (...)
        {
            continue;
        }
        if (!pConfig)
            continue;
        // The base record gives identity, name and times; a recipe adds its data sets, a data
        // log its records and their options.
        UDM_WIZARD_ITEM item;
        item.nIdentifier = pConfig->GetUniqueIdentifier();
        pConfig->GetConfigurationName(item.strName);
        item.sCreated = ToBlockTime(pConfig->GetTimeCreated());
        item.sModified = ToBlockTime(pConfig->GetTimeModified());
        if (type == 130)
        {
            if (const auto* pRecipe = static_cast<const EX_RecipeWizardConfiguration*>(
                    pConfig->QueryBase(g_exRecipeWizardConfigurationID)))
            {
                item.dwCount = static_cast<DWORD>(pRecipe->GetNumberDataSets());
                // The qualified name calls this class's version directly, without virtual
                // dispatch.
                item.dwSetSize = static_cast<DWORD>(pRecipe->EX_MemCartridgeRecord::GetEncodedDataSetSize());
            }
        }
        else if (const auto* pLog = static_cast<const EX_DataLogWizardConfiguration*>(
                     pConfig->QueryBase(g_exDataLogWizardConfigurationID)))
        {
            // Negative limits become 0 before the cast; -1 would otherwise turn into 4294967295 as
            // a DWORD.
            item.dwCount = static_cast<DWORD>(std::max<LONG>(pLog->GetMaxRecords(), 0));
            item.dwSetSize = static_cast<DWORD>(pLog->GetEncodedDataSetSize());
            item.bClearOnUpload = pLog->GetClearOnUpload() != 0;
            item.bTimeStamp = pLog->GetUseTimeStamp() != 0;
            item.bDateStamp = pLog->GetUseDateStamp() != 0;
        }
        items.push_back(item);
    }
}
} // namespace

// Keeps a reference to the project and plain pointers to the servers, so these must outlive the
// model. The destructor may still write to the project. The builder and the feature server may be
// null: the methods that need them then return E_POINTER.
PdUpDownProjectModel::PdUpDownProjectModel(PdProject& project, IBlockZel* pBuilder, ISigZelServer* pSignatures,
                                           IDeviceZelFeatureServer* pFeatures)
    : m_project(project), m_pBuilder(pBuilder), m_pSignatures(pSignatures), m_pFeatures(pFeatures)
{
}

PdUpDownProjectModel::~PdUpDownProjectModel()
{
    // Puts the project back when an upload was begun and not ended. After EndUpload the snapshot
    // is gone and this does nothing.
    EndUpload(FALSE);
}

HRESULT PdUpDownProjectModel::GetCommRemoteAddress(sCOMMZel_NETWORK_INFO* pDest)
{
    *pDest = m_project.GetCommRemoteAddress();
    return 0;
}

HRESULT PdUpDownProjectModel::SetCommRemoteAddress(const sCOMMZel_NETWORK_INFO& dest, LONG)
{
    // Both the project's stored address and the one used for communication are set, so that they
    // agree afterwards.
    m_project.SetPrjRemoteAddress(dest);
    m_project.SetCommRemoteAddress(dest);
    return 0;
}

HRESULT PdUpDownProjectModel::GetDeviceIDs(CString& type, CString& version)
{
    m_project.GetDeviceIDs(type, version);
    return 0;
}

HRESULT PdUpDownProjectModel::SetDeviceIDs(const CString& type, const CString& version)
{
    return m_project.SetDeviceIDs(type, version);
}

CString PdUpDownProjectModel::GetProjectName()
{
    // The file name without folder and last extension: "plant/Line.2.prj" gives "Line.2". A dot in
    // first place is kept as part of the name, and an empty path or one ending in a slash gives
    // "Project1".
    CString path = m_project.GetPath();
    int slash = path.ReverseFind('/');
    CString name = slash >= 0 ? path.Mid(slash + 1) : path;
    const int dot = name.ReverseFind('.');
    if (dot > 0)
        name = name.Left(dot);
    return name.IsEmpty() ? CString("Project1") : name;
}

HRESULT PdUpDownProjectModel::InRunModeEdit(BOOL* pbInRme)
{
    *pbInRme = m_project.IsInRunModeEdit();
    return 0;
}

void PdUpDownProjectModel::GetPlcProtection(BOOL* pbRestricted, BOOL* pbProtected)
{
    *pbRestricted = FALSE;
    *pbProtected = FALSE;
    // The flags were preset to FALSE, which stands if a call does not write its argument.
    m_project.IsPLCRestrictedUpload(*pbRestricted);
    m_project.IsPLCPasswordProtected(*pbProtected);
}

LONG PdUpDownProjectModel::SelectBlockVersion(BOOL bMx)
{
    return m_project.SelectBlockVersion(bMx ? 1 : 0);
}

// The CPU kind and the two texts are required, and the first failure among them is the result.
// What follows is optional: those calls do not change the result.
HRESULT PdUpDownProjectModel::ReadFacts(IDeviceZelFeatures* pDevice, UDM_DEVICE_FACTS* pFacts)
{
    HRESULT hr = pDevice->IsCPUMx(&pFacts->bIsMx);
    if (hr == 0)
        hr = pDevice->IsCPULx(&pFacts->bIsLx);
    if (hr == 0)
        hr = pDevice->IsChinaCPU(&pFacts->bIsChina);
    LPOLESTR type = nullptr;
    LPOLESTR version = nullptr;
    if (hr == 0)
        hr = pDevice->GetDeviceType(&type);
    if (hr == 0)
        hr = pDevice->GetDeviceVersion(&version);
    pFacts->strType = FromWide(type);
    pFacts->strVersion = FromWide(version);
    // The device allocates the texts for the caller, so they are freed before the error return.
    // One that was not delivered is still null, which CoTaskMemFree accepts.
    CoTaskMemFree(type);
    CoTaskMemFree(version);
    if (hr != 0)
        return hr;
    pDevice->IsReadMCSizeSupported(&pFacts->bReadMCSizeSupported);
    // The flag goes through a local and is stored only when the query succeeds; otherwise the
    // caller's value in the record stays.
    BOOL b32K = TRUE;
    if (pDevice->IsPgmMCSizeSupported(0, &b32K) == 0)
        pFacts->bPgmMC32KSupported = b32K;
    pDevice->IsRMESelectionSupported(&pFacts->bRMESelectionSupported);
    pDevice->GetMemoryLimits(15, &pFacts->nMemoryLimit15);
    // This limit counts as present only when the query succeeds, so readers should look at the
    // flag before the value.
    pFacts->bHasMemoryLimit5 = pDevice->GetMemoryLimits(5, &pFacts->nMemoryLimit5) == 0;
    return 0;
}

HRESULT PdUpDownProjectModel::GetDeviceFacts(const CString& type, const CString& version, UDM_DEVICE_FACTS* pFacts)
{
    if (m_pFeatures == nullptr)
        return E_POINTER;
    // The wide copies are held in locals because the lookup gets pointers into them.
    const std::u16string wideType = ToWide(type);
    const std::u16string wideVersion = ToWide(version);
    CComPtr<IDeviceZelFeatures> device;
    HRESULT hr = m_pFeatures->GetAtFromString(wideType.c_str(), wideVersion.c_str(), &device);
    // A lookup that reports success without a device is turned into E_POINTER, so that ReadFacts
    // gets a usable pointer.
    if (hr != 0 || device == nullptr)
        return hr != 0 ? hr : E_POINTER;
    return ReadFacts(device, pFacts);
}

HRESULT PdUpDownProjectModel::GetActualDeviceFacts(const sCOMMZel_NETWORK_INFO& dest, LONG nPort,
                                                   UDM_DEVICE_FACTS* pFacts, BOOL* pbPortProtocolSupported)
{
    // The record of the controller that answers at the destination: its type and release
    // texts from the connection server, looked up in the feature server.
    *pbPortProtocolSupported = TRUE;
    ICommZel* pComm = UDM_GetConnection();
    if (pComm == nullptr || m_pFeatures == nullptr)
        return E_POINTER;
    LPOLESTR type = nullptr;
    LPOLESTR version = nullptr;
    HRESULT hr = pComm->GetActualDevice(dest, &type, &version);
    CComPtr<IDeviceZelFeatures> device;
    if (hr == 0)
        hr = m_pFeatures->GetAtFromString(type, version, &device);
    // The texts are freed after the lookup that reads them, whether or not it succeeded.
    CoTaskMemFree(type);
    CoTaskMemFree(version);
    if (hr == 0 && device == nullptr)
        hr = E_POINTER;
    if (hr == 0)
        hr = ReadFacts(device, pFacts);
    if (hr == 0)
    {
        // A negative port is asked as port 0. The answer matters only once the facts were read;
        // before that the flag keeps its preset TRUE.
        hr = device->IsDeviceProtocolSupported(nPort < 0 ? 0 : nPort, 1, 1, 1, pbPortProtocolSupported);
        // A record that cannot answer the question leaves the port as supported.
        if (hr == E_NOTIMPL)
        {
            *pbPortProtocolSupported = TRUE;
            hr = 0;
        }
    }
    return hr;
}

namespace
{
// The project's first Internet module configuration, or null.
const EX_InternetWizardConfiguration* FirstInternetConfiguration(PdProject& project)
{
    // The result points into the project's own configuration list and is not the caller's to
    // delete. A missing list and a list without such a module both give null.
    const PdWizardConfigList* pList = project.GetWizardListPointer();
    const PdWizardConfiguration* pConfig =
        pList != nullptr ? pList->GetWizardConfigOfTypeAtIndex(WIZ_KIND_INTERNET_MODULE, 0) : nullptr;
    if (pConfig == nullptr)
        return nullptr;
    return static_cast<const EX_InternetWizardConfiguration*>(pConfig->QueryBase(g_exInternetWizardConfigurationID));
}

LONG TakeMemoryFile(CMemFile& file, CByteArray& bytes)
{
    // The generator leaves the file position at the end, so the length is taken and the file
    // rewound before reading. A short read is E_FAIL; an empty file gives an empty array and
    // success.
    const DWORD n = file.GetLength();
    bytes.SetSize(static_cast<int>(n));
    file.SeekToBegin();
    if (n > 0 && file.Read(bytes.GetData(), n) != n)
        return E_FAIL;
    return 0;
}

void GiveMemoryFile(const CByteArray& bytes, CMemFile& file)
{
    if (bytes.GetSize() > 0)
        file.Write(bytes.GetData(), static_cast<UINT>(bytes.GetSize()));
    // Rewound so that the reader starts at the first byte. An empty array gives an empty file.
    file.SeekToBegin();
}
} // namespace

HRESULT PdUpDownProjectModel::GetWizardInfo(UDM_WIZARD_INFO* pInfo)
{
    TakeWizardItems(m_project, WIZ_KIND_RECIPE, pInfo->recipes);
    TakeWizardItems(m_project, WIZ_KIND_DATA_LOG, pInfo->dataLogs);
    EX_IMWizardInfoArray mapping;
    PdPrjObjMgr manager;
    // A failed mapping does not fail this method: the result is kept in hrMapping, the module
    // types are left as the caller set them, and the rest of the record is still filled.
    pInfo->hrMapping = manager.GetWizardToIntelligentModuleMapping(mapping);
    pInfo->nDuplicateModulePos = mapping.DuplicatesForModulePositionExist();
    if (pInfo->hrMapping == 0)
        for (int i = 0; i < 7; ++i)
        {
            // The seven positions are 0 to 6. The Internet flag is only ever raised here, so the
            // caller has to pass it in cleared.
            pInfo->anModuleType[i] = static_cast<LONG>(mapping.GetInfoForModulePosition(i).m_nType);
            if (pInfo->anModuleType[i] == 129)
                pInfo->bHasInternetModule = TRUE;
        }
    // The module's FTP login is the administrator of the project's first Internet module.
    if (const EX_InternetWizardConfiguration* pInternet = FirstInternetConfiguration(m_project))
    {
        pInfo->strAdminLogin = pInternet->GetAdminLogin();
        pInfo->strAdminPassword = pInternet->GetAdminPassword();
    }
    return 0;
}

LONG PdUpDownProjectModel::GetModuleWizardType(const char* pszModuleType)
{
    PdPrjObjMgr manager;
    WIZARD_CONFIG_TYPE type = WIZ_KIND_NONE;
    // A module id that the manager cannot match gives 0.
    if (manager.GetWizardTypeForModuleIdString(CString(pszModuleType), type) != 0)
        return 0;
    return static_cast<LONG>(type);
}

BOOL PdUpDownProjectModel::NeedsCompile(LONG nBlockType, LONG)
{
    // Preset to 1, so a block counts as needing a compile when the project gives no answer.
    int needs = 1;
    m_project.NeedsCompile(static_cast<int>(nBlockType), 1, needs);
    return needs != 0;
}

HRESULT PdUpDownProjectModel::CalcBlockSizes(LONG nOBVersion, LONG nDBVersion, LONG* pnOB, LONG* pnOBNoWiz, LONG* pnDB)
{
    if (m_pBuilder == nullptr)
        return E_POINTER;
    // The builder reads the project through this interface, whose reference is released when the
    // method returns.
    CComPtr<IBlockZelRetrieve> retrieve;
    HRESULT hr = m_project.QueryInterface(IBlockZelRetrieve::iid, reinterpret_cast<void**>(&retrieve));
    if (hr != 0)
        return hr;
    return m_pBuilder->CalcBlockSizes(retrieve, m_pSignatures, nOBVersion, nDBVersion, pnOB, pnOBNoWiz, pnDB);
}

HRESULT PdUpDownProjectModel::GetSystemBlockFacts(LONG nPort, UDM_SDB_FACTS* pFacts)
{
    EXSBData data;
    m_project.GetSystemBlockData(data);
    // Port numbers other than 1, negative ones included, read the settings of port 0.
    const int port = nPort == 1 ? 1 : 0;
    pFacts->nStationAddress = data.GetCommunicationParms().GetNodeAddress(port);
    pFacts->nBaudRate = data.GetCommunicationParms().GetBaudRate(port);
    pFacts->nProtectionLevel = data.GetProtection().GetRestrictionClass();
    // The buffer is zeroed and at most its size less one is copied, so the text ends in a null
    // even if the password is longer and gets cut. At level 1 or below it stays empty.
    std::memset(pFacts->szPassword, 0, sizeof(pFacts->szPassword));
    if (pFacts->nProtectionLevel > 1)
    {
        const CString password = data.GetProtection().GetPassword(TRUE);
        std::strncpy(pFacts->szPassword, static_cast<const char*>(password), sizeof(pFacts->szPassword) - 1);
    }
    EXSBDigitalOutputTable& table = data.GetDigitalOutputTable();
    for (int i = 0; i < 16; ++i)
        pFacts->abyOutputTable[i] = table.GetOutputTableByte(i);
    pFacts->bFreezeOutputs = table.IsFreezeOutputsInLastState();
    return 0;
}

HRESULT PdUpDownProjectModel::SetSystemBlockOutputTable(const BYTE* pbyTable, LONG nSize, BOOL bFreeze)
{
    // The whole system block is read, changed and written back, so its other settings are kept.
    // Bytes past the sixteenth are ignored, and a shorter table leaves the rest: with nSize 8 the
    // entries 8 to 15 stay as they were.
    EXSBData data;
    m_project.GetSystemBlockData(data);
    EXSBDigitalOutputTable& table = data.GetDigitalOutputTable();
    table.SetFreezeOutputsInLastState(bFreeze ? 1 : 0);
    for (LONG i = 0; i < nSize && i < 16; ++i)
        table.SetOutputTableByte(static_cast<int>(i), pbyTable[i]);
    m_project.SetSystemBlockData(data);
    return 0;
}

HRESULT PdUpDownProjectModel::SetSDBBlockMode(BOOL, BOOL)
{
    // The project assembles its system block whole; the two passes send the same block.
    return 0;
}

BOOL PdUpDownProjectModel::GetRunModeEditMode()
{
    // Without a signature server the mode reads as off.
    int bMode = 0;
    if (m_pSignatures != nullptr)
        m_pSignatures->GetRunModeEditMode(&bMode);
    return bMode != 0 ? TRUE : FALSE;
}

HRESULT PdUpDownProjectModel::AssembleBlock(LONG nBlockType, LONG nBlockNumber, LONG nVersion, BOOL bExpanded,
                                            BOOL bNoWizard, BOOL bChinese, BYTE** ppImage, LONG* pnSize, BYTE** ppEdge,
                                            LONG* pnEdge)
{
    if (m_pBuilder == nullptr)
        return E_POINTER;
    // The project is handed to the builder as the source of the block; the image and edge buffers
    // come from the builder and go straight to the caller.
    CComPtr<IBlockZelRetrieve> retrieve;
    HRESULT hr = m_project.QueryInterface(IBlockZelRetrieve::iid, reinterpret_cast<void**>(&retrieve));
    if (hr != 0)
        return hr;
    return m_pBuilder->AssembleBlock(retrieve, m_pSignatures, nBlockType, nBlockNumber, nVersion, bExpanded, bNoWizard,
                                     bChinese, ppImage, pnSize, ppEdge, pnEdge);
}

HRESULT PdUpDownProjectModel::CreateContainer(IGPBZel** ppContainer)
{
    *ppContainer = nullptr;
    if (m_pBuilder == nullptr)
        return E_POINTER;
    // The container is an interface of the builder itself, not a separately built object. By COM
    // rules the caller releases the reference it gets here.
    return m_pBuilder->QueryInterface(IGPBZel::iid, reinterpret_cast<void**>(ppContainer));
}

HRESULT PdUpDownProjectModel::ComposeDataLogBlock(LONG nBlockNumber, const BYTE* pArea1, LONG nArea1, BYTE** ppImage,
                                                  LONG* pnSize)
{
    if (m_pBuilder == nullptr)
        return E_POINTER;
    return m_pBuilder->ComposeBlock(2, nBlockNumber, -1, 1, TRUE, pArea1, nArea1, nullptr, 0, ppImage, pnSize);
}

HRESULT PdUpDownProjectModel::MarkEdgeUsage(const BYTE* pEdge, LONG nEdge, BYTE** ppTable, LONG* pnTable)
{
    *ppTable = nullptr;
    *pnTable = 0;
    // Usage is marked in a local table and returned as bytes; the project's table is replaced only
    // when SetEdgeTable is called.
    CEdgeTable table = m_project.GetEdgeTable();
    table.SetUsage(pEdge, static_cast<int>(nEdge));
    CByteArray bytes;
    table.GetByteArray(bytes);
    const LONG n = static_cast<LONG>(bytes.GetSize());
    // At least one byte is allocated, so an empty table comes back as a valid pointer with length
    // 0. The caller frees it with CoTaskMemFree.
    BYTE* p = static_cast<BYTE*>(CoTaskMemAlloc(n > 0 ? static_cast<size_t>(n) : 1));
    if (p == nullptr)
        return E_OUTOFMEMORY;
    if (n > 0)
        std::memcpy(p, bytes.GetData(), static_cast<size_t>(n));
    *ppTable = p;
    *pnTable = n;
    return 0;
}

HRESULT PdUpDownProjectModel::SetEdgeTable(const BYTE* pTable, LONG nTable)
{
    CByteArray bytes;
    for (LONG i = 0; i < nTable; ++i)
        bytes.Add(pTable[i]);
    try
    {
        // The project reports a bad table by throwing; the exception becomes the return code here,
        // as the run works with results.
        m_project.SetEdgeTable(bytes);
    }
    catch (const CStatusException& code)
    {
        return code;
    }
    return 0;
}

BOOL PdUpDownProjectModel::CompileTimesEqual(const sCOMMZel_SYSTEMTIME& created, const sCOMMZel_SYSTEMTIME& modified)
{
    // A project whose program block needs a compile is not taken as equal, whatever the times say.
    if (NeedsCompile(1, 1))
        return FALSE;
    SYSTEMTIME comparedCreated{};
    SYSTEMTIME comparedModified{};
    m_project.GetComparedTimes(comparedCreated, comparedModified);
    // Year 0 means that no comparison has been recorded, so there is nothing to match.
    if (comparedCreated.wYear == 0)
        return FALSE;
    return SameTime(comparedCreated, created) && SameTime(comparedModified, modified);
}

HRESULT PdUpDownProjectModel::StampCompared(BOOL bCpuMx)
{
    // The project's own times become the compared times, which CompileTimesEqual later holds
    // against those of the controller.
    m_project.SetComparedTimes(m_project.GetTimeCreated(), m_project.GetTimeModified());
    m_project.SetComparedWithMx(bCpuMx);
    return 0;
}

HRESULT PdUpDownProjectModel::BeginUpload()
{
    m_project.SetCompromised(FALSE);
    // The whole project as it stands, to put back when the upload does not reach its end.
    // The undo lists are left alone until the upload is in.
    m_pBefore = std::make_unique<CCompMemFile>();
    try
    {
        m_project.Store(*m_pBefore);
    }
    catch (...)
    {
        // A snapshot that was not written completely is dropped, so that EndUpload cannot restore
        // from it.
        m_pBefore.reset();
        return E_FAIL;
    }
    return 0;
}

HRESULT PdUpDownProjectModel::DisassembleBlock(LONG nBlockType, const BYTE* pImage, LONG nSize, const BYTE* pEdge,
                                               LONG nEdge, BOOL bChinese, LONG* pnVersion, BOOL* pbOrdered)
{
    if (m_pBuilder == nullptr)
        return E_POINTER;
    CComPtr<IBlockZelStore> store;
    HRESULT hr = m_project.QueryInterface(IBlockZelStore::iid, reinterpret_cast<void**>(&store));
    if (hr != 0)
        return hr;
    // The times of a data block are taken from the image before it is decoded and kept for
    // FinishDataUpload. If they cannot be read, the upload goes on and the project's times are not
    // set from the block.
    if (nBlockType == 2)
        m_bDbTimes = m_pBuilder->GetBlockTimestamps(pImage, nSize, &m_DbCreated, &m_DbModified) == 0;
    // The builder writes to locals, which lets callers pass null for either output. If it sets
    // nothing, version -1 and ordered TRUE are reported, also together with a failure.
    LONG version = -1;
    BOOL ordered = TRUE;
    hr = m_pBuilder->DisassembleBlock(store, m_pSignatures, pImage, nSize, pEdge, nEdge, m_project.GetEditor(),
                                      bChinese, &version, &ordered);
    if (pnVersion != nullptr)
        *pnVersion = version;
    if (pbOrdered != nullptr)
        *pbOrdered = ordered;
    return hr;
}

HRESULT PdUpDownProjectModel::PrepareBlockUpload(LONG nBlockType)
{
    // The undo lists are flushed when the upload is in (EndUpload): until then a failure
    // puts the project back with them.
    if (nBlockType == 1)
        g_aPousUploaded.RemoveAll();
    else if (nBlockType == 2)
        g_aDBsUploaded.RemoveAll();
    return 0;
}

// Decodes the controller's program block into a temporary project and compares its units with the
// open project. The temporary project is kept in m_pTemp whether or not they match, and
// FinishProgramUpload takes it over from there.
HRESULT PdUpDownProjectModel::CompareProgramBlock(const BYTE* pImage, LONG nSize, const BYTE* pEdge, LONG nEdge,
                                                  BOOL bChinese, BOOL* pbSame)
{
    *pbSame = FALSE;
    // The result of an earlier comparison is dropped first, so that a failure below leaves no
    // outdated project for FinishProgramUpload.
    m_pTemp.reset();
    if (m_pBuilder == nullptr)
        return E_POINTER;
    // The temporary project gets a signature server of its own, with the project's
    // instruction signatures: decoding registers the controller's subroutines in it.
    CComPtr<ISigZelServer> signatures;
    if (FAILED(signatures.CoCreateInstance(CLSID_SigZelServer, nullptr, CLSCTX_ALL)))
    {
        // A class that cannot be created is registered and tried once more before the method gives
        // up.
        AutoRegister("CLSID_SigZelServer");
        if (FAILED(signatures.CoCreateInstance(CLSID_SigZelServer, nullptr, CLSCTX_ALL)))
            return REGDB_E_CLASSNOTREG;
    }
    if (m_pSignatures != nullptr)
    {
        CComPtr<ISigZelSignatureList> list;
        if (SUCCEEDED(m_pSignatures->GetInstructionSignatureList(&list)))
            signatures->SetInstructionList(list);
    }
    // Declared before the interfaces that refer to it, so on an early return they are released
    // before the project is destroyed.
    auto pTemp = std::make_unique<PdProject>();
    pTemp->SetSigServer(signatures);
    CComPtr<IUnknown> unknown;
    HRESULT hr = PdProjectDataZel::Create(pTemp.get(), PdPasswordAccess::InProcessBlockBuilder, &unknown);
    CComPtr<IBlockZelStore> store;
    if (hr == 0)
        hr = unknown->QueryInterface(IBlockZelStore::iid, reinterpret_cast<void**>(&store));
    if (hr != 0)
        return hr;
    // Decoding into the temporary project must not touch the project's list of uploaded units.
    CArray<Pd_ID> uploaded;
    uploaded.Copy(g_aPousUploaded);
    LONG version = -1;
    BOOL ordered = TRUE;
    hr = m_pBuilder->DisassembleBlock(store, signatures, pImage, nSize, pEdge, nEdge, m_project.GetEditor(), bChinese,
                                      &version, &ordered);
    // Put back before the result is tested, so the list is also right after a failed decode.
    g_aPousUploaded.Copy(uploaded);
    if (hr != 0)
        return hr;
    PdProjectCompare compare(m_project, nullptr, m_pBuilder);
    hr = compare.ComparePous(*pTemp);
    if (hr != 0)
        return hr;
    *pbSame = compare.CompareFailed() ? FALSE : TRUE;
    // When the units match, the project's units stay and just the wizard configurations found in
    // the controller's block are taken over.
    if (*pbSame)
        for (int i = 0; i < pTemp->GetNumWizardConfigs(); ++i)
            if (const PdWizardConfiguration* pConfig = pTemp->GetWizardConfigAt(i))
                m_project.StoreWizardConfig(*pConfig);
    m_pTemp = std::move(pTemp);
    return 0;
}

// Completes a program upload after decoding. With bReloaded the units were replaced: missing ones
// are removed, variable tables completed, editor views rebuilt and times set. Without it the
// project's units stay, and besides the run mode edit part nothing is changed. Errors return at
// once; putting the project back is left to EndUpload(FALSE).
HRESULT PdUpDownProjectModel::FinishProgramUpload(const UDM_OB_UPLOAD& upload)
{
    CurrentProjectScope current(m_project);
    // Moved into a local, so the temporary project is released at the end of this call on every
    // return path.
    std::unique_ptr<PdProject> pTemp = std::move(m_pTemp);
    HRESULT hr = 0;
    // The controller's times; a controller without program block leaves the project's own.
    SYSTEMTIME created = upload.bEmpty ? m_project.GetTimeCreated() : FromCommTime(upload.sCreated);
    SYSTEMTIME modified = upload.bEmpty ? m_project.GetTimeModified() : FromCommTime(upload.sModified);
    if (upload.bReloaded)
    {
        if (!upload.bRunModeEdit)
            for (const Pd_ID& id : PouIds(m_project))
                if ((hr = Checked(g_PouDataMgr.DeleteAllBookmarks(id))) != 0)
                    return hr;
        // Version -1 marks the comparison as not made with an Mx controller; other versions mark
        // it as made with one.
        m_project.SetComparedWithMx(upload.nBlockVersion != -1 ? TRUE : FALSE);
        // What the controller does not hold goes from the project (an empty controller
        // brought no units: the project keeps its main program).
        if (!upload.bEmpty)
        {
            PdPouMap& map = Pous(m_project);
            for (const Pd_ID& id : PouIds(m_project))
                if (!InList(g_aPousUploaded, id))
                    map.RemoveAt(id);
        }
        // Done after the removal, so only the units that remain are completed.
        for (const Pd_ID& id : PouIds(m_project))
            if ((hr = Checked(g_VarDataMgr.CompleteVarTable(id))) != 0)
                return hr;
        m_project.SetComparedTimes(created, modified);
        if ((hr = CloseCurrentNetwork()) != 0)
            return hr;
    }
    if (upload.bRunModeEdit)
    {
        g_XrefDataMgr.Clear();
        m_project.SetStopRunCnt(upload.wStopRunCount);
        if ((hr = Checked(g_StatusLoopMgr.StatusOnRME())) != 0)
            return hr;
        // With identical units the run mode edit takes over the temporary project's content
        // instead of decoding the block a second time.
        if (upload.bSame && pTemp)
            m_project.ShallowCopy(*pTemp);
    }
    if (!upload.bReloaded)
        return 0;

    // Every unit as its editor shows it: the networks in the editor's language where they
    // are empty, and the text of every network from its compiled code.
    const PROGRAMMING_EDITOR editor = m_project.GetEditor();
    const LANGUAGE language = PdEditorLanguage(editor);
    for (const Pd_ID& id : PouIds(m_project))
    {
        if ((hr = Checked(g_PouDataMgr.PrepPouForEditor(id, editor))) != 0)
            return hr;
        // Code the editor's language cannot show is shown as statement list, which shows any
        // code: the upload itself succeeded and keeps the unit as the controller gave it (a
        // reverse compile that gave up part way is undone first).
        PdPou* pPou = nullptr;
        // A unit that cannot be found is skipped, not treated as an error.
        if (!Pous(m_project).GetAt(id, pPou) || pPou == nullptr)
            continue;
        // A full copy, taken before the reverse compile can change the networks. The fallback
        // below starts from it.
        const PdPou uploaded(*pPou);
        // If the editor already shows statement list there is no further language to fall back to;
        // the failure is accepted and the unit stays. In the other languages a failure of the
        // fallback ends the upload.
        if (Checked(g_PouDataMgr.ReverseCompilePou(id, language)) != 0 && language != PD_LANG_STL)
        {
            // The unit may be another object now: the failed edit's undo can replace it.
            if (!Pous(m_project).GetAt(id, pPou) || pPou == nullptr)
                continue;
            *pPou = uploaded;
            if ((hr = Checked(g_PouDataMgr.ReverseCompilePou(id, PD_LANG_STL))) != 0)
                return hr;
        }
        Pd_PROTECTION protection = 0;
        g_PouDataMgr.GetProtection(id, protection);
        // An exact comparison: a unit with other protection values, even combined ones, does not
        // switch the tables.
        if (protection != 0x200)
            continue;
        // A unit of an instruction library: the project's symbol tables show symbols.
        PdPrjObjMgr manager;
        if (PdGlbTableMap* pTables = m_project.GetSymTableMap())
        {
            // The ids of the four table types are collected before the first switch, so the maps
            // are not walked while tables change.
            std::vector<Pd_ID> tables;
            for (Pd_IDType type = 3000; type <= 3003; ++type)
                for (int i = 0; i < pTables->GetCnt(type); ++i)
                    tables.push_back(pTables->GetId(type, i));
            // The manager takes type and offset packed in one number, type in the high word: type
            // 3001 (0x0BB9) with offset 2 gives 0x0BB90002.
            for (const Pd_ID& tableId : tables)
                manager.SwitchToSymbols((static_cast<DWORD>(tableId.type) << 16) | tableId.offset);
        }
    }
    // Set after the unit loop, so that whatever the steps above do to the project's times is
    // overwritten with the final values.
    m_project.SetTimeCreated(created);
    m_project.SetTimeModified(modified, FALSE);
    // Units that a real upload brought out of order cannot be compared by time.
    if (!upload.bEmpty && !upload.bOrdered)
        m_project.CleanComparedTimes();
    else
        m_project.SetComparedTimes(created, modified);
    g_XrefDataMgr.SetTimeStamp();
    return 0;
}

HRESULT PdUpDownProjectModel::CompareDataBlock(const BYTE* pImage, LONG nSize, BOOL* pbSame)
{
    *pbSame = FALSE;
    if (m_pBuilder == nullptr)
        return E_POINTER;
    PdProjectCompare compare(m_project, nullptr, m_pBuilder);
    CStringArray lines;
    const LONG status = compare.CompareDataBlock(pImage, nSize, lines);
    if (status != 0)
        return status;
    *pbSame = lines.GetSize() == 0 ? TRUE : FALSE;
    return 0;
}

HRESULT PdUpDownProjectModel::FinishDataUpload()
{
    const HRESULT hr = ReconcileDataPages();
    // The pages carry the controller's times, so that the block goes back as it came.
    if (hr == 0 && m_bDbTimes)
    {
        m_project.SetDbTimeCreated(BlkConvert(m_DbCreated));
        m_project.SetDbTimeModified(BlkConvert(m_DbModified), TRUE);
    }
    // Dropped on success and failure alike, so that the times of one upload are not applied after
    // another.
    m_bDbTimes = false;
    return hr;
}

// Brings the data block tabs in line with what was uploaded. The order matters: bookmarks go
// first, uploaded tabs get their closing empty line, addresses are switched to symbols, and only
// then are tabs removed that the controller did not send.
HRESULT PdUpDownProjectModel::ReconcileDataPages()
{
    CurrentProjectScope current(m_project);
    PdDataBlockMap* pMap = m_project.GetDBMap();
    if (pMap == nullptr)
        return E_POINTER;
    HRESULT hr = 0;
    // Copied before any change; the later steps rely on this list for the tabs' original order and
    // ids.
    const std::vector<Pd_ID> tabs = TabIds(m_project);
    for (const Pd_ID& id : tabs)
        if ((hr = Checked(g_DBDataMgr.DeleteAllBookmarks(id))) != 0)
            return hr;
    // Tabs that came from the controller end in an empty line; the others go.
    std::vector<Pd_ID> stale;
    int nUploaded = 0;
    for (const Pd_ID& id : tabs)
    {
        if (!InList(g_aDBsUploaded, id))
        {
            stale.push_back(id);
            continue;
        }
        ++nUploaded;
        PdDataBlock* pTab = nullptr;
        if (!pMap->GetAt(id, pTab) || pTab == nullptr)
            continue;
        // The tab's size is the index just past its last line, so the empty line is appended.
        if ((hr = Checked(g_DBDataMgr.InsertEmptyLine(id, pTab->GetSize()))) != 0)
            return hr;
    }
    if (m_project.GetAddressMode() == 0)
        for (const Pd_ID& id : tabs)
        {
            PdDataBlock* pTab = nullptr;
            if (pMap->GetAt(id, pTab) && pTab != nullptr)
                pTab->SwitchToSymbol(1, 0);
        }
    // With no uploaded tab every tab would be stale, and removing them would leave the project
    // without one. They are kept instead.
    if (nUploaded == 0)
        return 0;
    // Index 127 is the 128th tab. Its id is copied now, as the list of the map changes with the
    // removals below.
    const bool bHadLastTab = tabs.size() > 127;
    const Pd_ID lastTab = bHadLastTab ? tabs[127] : Pd_ID();
    for (size_t i = 0; i < stale.size(); ++i)
    {
        pMap->RemoveAt(stale[i]);
        // The last tab of a full set fills the first place that became free.
        PdDataBlock* pMoved = nullptr;
        // Runs for the first stale tab only, after its id became free. Example: of 128 tabs the
        // one at index 5 was not uploaded but the last was; index 5 is removed, the last tab moves
        // to its id and gets a newly created name. The tests stand before MoveTo, so nothing moves
        // unless they hold.
        if (i == 0 && nUploaded < 128 && bHadLastTab && InList(g_aDBsUploaded, lastTab) &&
            pMap->MoveTo(lastTab, stale[0]) && pMap->GetAt(stale[0], pMoved) && pMoved != nullptr)
            pMoved->SetName(m_project.CreateDBName(FALSE));
    }
    return 0;
}

HRESULT PdUpDownProjectModel::CloseCurrentNetwork()
{
    CurrentProjectScope current(m_project);
    // The function block and ladder editors have a manager with an open network to close; for
    // other languages there is nothing to do.
    switch (m_project.GetLang())
    {
    case 1:
        return Checked(g_FbdDataMgr.CloseCurrentNetwork());
    case 2:
        return Checked(g_LadderMgr.CloseCurrentNetwork());
    default:
        return 0;
    }
}

HRESULT PdUpDownProjectModel::EmptyBlock(LONG nBlockType)
{
    if (nBlockType == 1)
    {
        CurrentProjectScope current(m_project);
        HRESULT hr = Checked(g_PouDataMgr.PrepPousForLoad());
        if (hr != 0)
            return hr;
        PdPouMap& map = Pous(m_project);
        const std::vector<Pd_ID> ids = PouIds(m_project);
        // Removed from the last unit to the first. The organisation block with offset 0 is the
        // main program and stays, with its variable table completed.
        for (auto it = ids.rbegin(); it != ids.rend(); ++it)
        {
            if (it->offset != 0 || it->type != PD_IDTYPE_OB)
                map.RemoveAt(*it);
            else if ((hr = Checked(g_VarDataMgr.CompleteVarTable(*it))) != 0)
                return hr;
        }
        return 0;
    }
    if (nBlockType == 2)
    {
        PdDataBlockMap* pMap = m_project.GetDBMap();
        if (pMap == nullptr)
            return E_POINTER;
        // The ids are collected first, because removing entries while stepping through the map
        // would disturb the position.
        std::vector<Pd_ID> drop;
        for (PdDataBlockMap::POSITION pos = pMap->GetStartPosition(); pos != nullptr;)
        {
            Pd_ID id;
            PdDataBlock* pBlock = nullptr;
            PdDataBlockMap::GetNextAssoc(pos, id, pBlock);
            drop.push_back(id);
        }
        for (const Pd_ID& id : drop)
            pMap->RemoveAt(id);
        // A single new tab is added, so the project is not left without a data block.
        pMap->Add(PD_IDTYPE_DB_ALL);
        return 0;
    }
    // Other block types are accepted and leave the project as it is.
    return 0;
}

HRESULT PdUpDownProjectModel::EndUpload(BOOL bCommit)
{
    // No upload was begun, or it was already ended: success, with nothing to do.
    if (!m_pBefore)
        return 0;
    // The snapshot leaves the member at once, so a second call, such as the one from the
    // destructor, cannot restore over a finished upload.
    std::unique_ptr<CCompMemFile> before = std::move(m_pBefore);
    if (bCommit)
    {
        // The new content replaces what the old edits referred to.
        PdUndoMgr::FlushAllUndo();
        return 0;
    }
    try
    {
        before->SeekToBegin();
        // The project is read back whole from the snapshot of BeginUpload. An exception becomes
        // E_FAIL, which also keeps it from leaving the destructor.
        m_project.Retrieve(*before);
    }
    catch (...)
    {
        return E_FAIL;
    }
    return 0;
}

HRESULT PdUpDownProjectModel::GenerateModuleFiles(CByteArray& fdb, CByteArray& udb, CByteArray& edb)
{
    fdb.RemoveAll();
    udb.RemoveAll();
    edb.RemoveAll();
    const EX_InternetWizardConfiguration* pInternet = FirstInternetConfiguration(m_project);
    // A project without an Internet module is no error: the three arrays come back empty with
    // result 0.
    if (pInternet == nullptr)
        return 0;
    // The e-mail, user and FTP client files, in that order.
    CMemFile email;
    // The first failing step stops the ones after it and its status is returned. Arrays filled
    // before that keep their content, so they should be used only when the result is 0.
    LONG status = pInternet->GenerateEmailConfigFile(email);
    if (status == 0)
        status = TakeMemoryFile(email, edb);
    CMemFile users;
    if (status == 0)
        status = pInternet->GenerateUserConfigFile(users);
    if (status == 0)
        status = TakeMemoryFile(users, udb);
    CMemFile ftp;
    if (status == 0)
        status = pInternet->GenerateFtpClientConfigFile(ftp);
    if (status == 0)
        status = TakeMemoryFile(ftp, fdb);
    return status;
}

HRESULT PdUpDownProjectModel::StoreModuleFiles(const CByteArray& fdb, const CByteArray& udb, const CByteArray& edb)
{
    PdWizardConfigList* pList = m_project.GetWizardListPointer();
    const EX_InternetWizardConfiguration* pStored = FirstInternetConfiguration(m_project);
    // Unlike GenerateModuleFiles, which returns 0 without a module, storing needs an existing
    // configuration to copy from.
    if (pList == nullptr || pStored == nullptr)
        return E_POINTER;
    // Read into a copy (the e-mail, FTP client and user files, in that order), which then
    // replaces the stored configuration; a file that does not read leaves the project as it was.
    EX_InternetWizardConfiguration config(*pStored);
    config.SetCreatedFromUpload(0);
    CMemFile email;
    GiveMemoryFile(edb, email);
    LONG status = config.ValidateAndStoreEmailConfigFile(email);
    CMemFile ftp;
    GiveMemoryFile(fdb, ftp);
    if (status == 0)
        status = config.ValidateAndStoreFtpClientConfigFile(ftp);
    CMemFile users;
    GiveMemoryFile(udb, users);
    if (status == 0)
        status = config.ValidateAndStoreUserConfigFile(users);
    // Leaving here discards the copy, including parts that were read successfully; the list and
    // the dirty flag have not been touched yet.
    if (status != 0)
        return status;
    config.SetUpdateType(0);
    pList->StoreConfig(&config, 1);
    // The change went into the configuration list, so the project is marked as having something to
    // save.
    m_project.SetDirty(TRUE);
    return 0;
}
