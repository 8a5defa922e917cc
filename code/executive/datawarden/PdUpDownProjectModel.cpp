// The up/down run's project side over an open project.
#include <Datawarden/PdUpDownProjectModel.h>

#include <Objkeep/PdPrjObjMgr.h>
#include <Objkeep/PdUndoMgr.h>
#include <Sysbase/EX_IMWizardInfoArray.h>
#include <Sysbase/PdDataBlock.h>
#include <Sysbase/PdDataBlockMap.h>
#include <Sysbase/PdPou.h>
#include <Sysbase/PdPouMap.h>
#include <Sysbase/PdProject.h>
#include <Sysbase/PdProjectDataZel.h>
#include <Sysbase/PdWizardConfiguration.h>

#include <Ifaceset/EXSBData.h>
#include <Ifaceset/StatusCode.h>

#include <com/Bstr.h>
#include <com/ComPtr.h>
#include <win/TaskMem.h>

#include <cstring>
#include <vector>

namespace
{
// Lets an up or down transfer read and change an open project without knowing its classes: device
// facts, wizard lists, block sizes and images, protection and compare times. Blocks are built and
// taken apart by the block builder, which reaches the project through interfaces queried from it;
// a missing builder or feature server is answered with E_POINTER. An upload is a bracket:
// BeginUpload stores a snapshot, DisassembleBlock and EmptyBlock change the project, and EndUpload
// either drops the snapshot or restores it. The destructor closes a bracket left open by
// restoring.
CString FromWide(LPOLESTR text)
{
    CString result;
    if (text == nullptr)
        return result;
    // Works on single UTF-16 units, so a character outside ASCII becomes one '?', and one stored
    // as a surrogate pair becomes two.
    for (const WCHAR* p = text; *p != 0; ++p)
        result += static_cast<char>(*p < 0x80 ? *p : '?');
    return result;
}

std::u16string ToWide(const CString& text)
{
    std::u16string result;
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

// Weekday and milliseconds are left out, so two stamps within the same second count as equal.
bool SameTime(const SYSTEMTIME& a, const sCOMMZel_SYSTEMTIME& b)
{
    return a.wYear == b.wYear && a.wMonth == b.wMonth && a.wDay == b.wDay && a.wHour == b.wHour &&
           a.wMinute == b.wMinute && a.wSecond == b.wSecond;
}

PdPouMap& Pous(PdProject& project)
{
    return *static_cast<PdPouMap*>(project.GetPouMapObject()->QueryBase(g_pdPouMapID));
}

// Appends to the list without clearing it. Type 130 reads the recipe configurations and every
// other type the data log ones, so the caller must pass a type that fits one of the two.
void TakeWizardItems(PdProject& project, WIZARD_CONFIG_TYPE type, std::vector<UDM_WIZARD_ITEM>& items)
{
    const int count = project.GetNumWizardConfigsOfType(type);
    for (int i = 0; i < count; ++i)
    {
        std::unique_ptr<PdWizardConfiguration> pConfig;
        try
        {
            pConfig = type == 130 ? project.GetRecipeWizardConfigAt(i) : project.GetDataLogWizardConfigAt(i);
        }
        catch (...)
        {
            // One configuration that cannot be read is skipped and the rest are still listed, so
            // the result may hold fewer items than the project's count.
            continue;
        }
        if (!pConfig)
            continue;
        // The base record gives identity, name and times; data-set counts and sizes come
        // with the wizard model's own records.
        UDM_WIZARD_ITEM item;
        item.nIdentifier = pConfig->GetUniqueIdentifier();
        pConfig->GetConfigurationName(item.strName);
        item.sCreated = ToBlockTime(pConfig->GetTimeCreated());
        item.sModified = ToBlockTime(pConfig->GetTimeModified());
        items.push_back(item);
    }
}
} // namespace

PdUpDownProjectModel::PdUpDownProjectModel(PdProject& project, IBlockZel* pBuilder, ISigZelServer* pSignatures,
                                           IDeviceZelFeatureServer* pFeatures)
    : m_project(project), m_pBuilder(pBuilder), m_pSignatures(pSignatures), m_pFeatures(pFeatures)
{
}

PdUpDownProjectModel::~PdUpDownProjectModel()
{
    // An upload that was begun but not ended is rolled back here, so the project must outlive this
    // object. After a finished upload no snapshot is left and the call does nothing.
    EndUpload(FALSE);
}

HRESULT PdUpDownProjectModel::GetCommRemoteAddress(sCOMMZel_NETWORK_INFO* pDest)
{
    *pDest = m_project.GetCommRemoteAddress();
    return 0;
}

HRESULT PdUpDownProjectModel::SetCommRemoteAddress(const sCOMMZel_NETWORK_INFO& dest, LONG)
{
    // The address is written both to the project's own setting and to the one used for
    // communication, so the two agree afterwards.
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

// Takes the last path component without its last extension: "/work/Pump.v2.prj" gives "Pump.v2".
// An unsaved project with an empty path, or a path ending in a slash, gives "Project1".
CString PdUpDownProjectModel::GetProjectName()
{
    CString path = m_project.GetPath();
    int slash = path.ReverseFind('/');
    CString name = slash >= 0 ? path.Mid(slash + 1) : path;
    const int dot = name.ReverseFind('.');
    // Strictly greater than zero, so a name whose sole dot comes first, such as ".prj", is kept
    // whole instead of becoming empty.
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
    m_project.IsPLCRestrictedUpload(*pbRestricted);
    m_project.IsPLCPasswordProtected(*pbProtected);
}

LONG PdUpDownProjectModel::SelectBlockVersion(BOOL bMx)
{
    return m_project.SelectBlockVersion(bMx ? 1 : 0);
}

// Queries run in two groups. Family flags, type and version are required: the first nonzero result
// stops the chain and is returned. What follows is optional, and a failure there does not fail the
// call. The facts may be partly filled when an error comes back.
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
    // Both texts are converted and freed before the error check, so a type already received is not
    // leaked when the version query fails. A null pointer is harmless to FromWide, which gives an
    // empty string, and to CoTaskMemFree.
    pFacts->strType = FromWide(type);
    pFacts->strVersion = FromWide(version);
    CoTaskMemFree(type);
    CoTaskMemFree(version);
    if (hr != 0)
        return hr;
    pDevice->IsReadMCSizeSupported(&pFacts->bReadMCSizeSupported);
    BOOL b32K = TRUE;
    // The fact is overwritten just when the device answers with 0; otherwise the value the
    // caller's structure came with stays.
    if (pDevice->IsPgmMCSizeSupported(0, &b32K) == 0)
        pFacts->bPgmMC32KSupported = b32K;
    pDevice->IsRMESelectionSupported(&pFacts->bRMESelectionSupported);
    pDevice->GetMemoryLimits(15, &pFacts->nMemoryLimit15);
    // The success of the query is itself recorded, so a reader can tell a missing limit from a
    // limit of zero.
    pFacts->bHasMemoryLimit5 = pDevice->GetMemoryLimits(5, &pFacts->nMemoryLimit5) == 0;
    return 0;
}

HRESULT PdUpDownProjectModel::GetDeviceFacts(const CString& type, const CString& version, UDM_DEVICE_FACTS* pFacts)
{
    if (m_pFeatures == nullptr)
        return E_POINTER;
    const std::u16string wideType = ToWide(type);
    const std::u16string wideVersion = ToWide(version);
    CComPtr<IDeviceZelFeatures> device;
    HRESULT hr = m_pFeatures->GetAtFromString(wideType.c_str(), wideVersion.c_str(), &device);
    // A lookup may succeed and still deliver no record; that case is turned into E_POINTER so that
    // ReadFacts gets a real device.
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
    // The texts served as the lookup key and are released right after it, whether or not the
    // lookup ran. ReadFacts fetches its own copies from the device record.
    CoTaskMemFree(type);
    CoTaskMemFree(version);
    if (hr == 0 && device == nullptr)
        hr = E_POINTER;
    if (hr == 0)
        hr = ReadFacts(device, pFacts);
    if (hr == 0)
    {
        // A negative port is asked about as port 0; other numbers go through unchanged.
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

// The call itself returns 0 even if the module mapping fails; callers must look at hrMapping. The
// module types of the seven positions are filled in just when it is 0, while the wizard lists are
// gathered either way.
HRESULT PdUpDownProjectModel::GetWizardInfo(UDM_WIZARD_INFO* pInfo)
{
    TakeWizardItems(m_project, 130, pInfo->recipes);
    TakeWizardItems(m_project, 131, pInfo->dataLogs);
    EX_IMWizardInfoArray mapping;
    PdPrjObjMgr manager;
    pInfo->hrMapping = manager.GetWizardToIntelligentModuleMapping(mapping);
    pInfo->nDuplicateModulePos = mapping.DuplicatesForModulePositionExist();
    if (pInfo->hrMapping == 0)
        for (int i = 0; i < 7; ++i)
        {
            pInfo->anModuleType[i] = static_cast<LONG>(mapping.GetInfoForModulePosition(i).m_nType);
            // The Internet module's login lives in its wizard record, which the wizard model
            // brings; until then there is none to take.
            if (pInfo->anModuleType[i] == 129)
                pInfo->bHasInternetModule = TRUE;
        }
    return 0;
}

LONG PdUpDownProjectModel::GetModuleWizardType(const char* pszModuleType)
{
    PdPrjObjMgr manager;
    WIZARD_CONFIG_TYPE type = 0;
    // Zero stands for "no wizard type", so a failed lookup needs no separate error path.
    if (manager.GetWizardTypeForModuleIdString(CString(pszModuleType), type) != 0)
        return 0;
    return static_cast<LONG>(type);
}

BOOL PdUpDownProjectModel::NeedsCompile(LONG nBlockType, LONG)
{
    // Preset to 1, so if the project leaves the answer unwritten the block counts as needing a
    // compile, which is the cautious side.
    int needs = 1;
    m_project.NeedsCompile(static_cast<int>(nBlockType), 1, needs);
    return needs != 0;
}

HRESULT PdUpDownProjectModel::CalcBlockSizes(LONG nOBVersion, LONG nDBVersion, LONG* pnOB, LONG* pnOBNoWiz, LONG* pnDB)
{
    if (m_pBuilder == nullptr)
        return E_POINTER;
    CComPtr<IBlockZelRetrieve> retrieve;
    // The builder does not know PdProject; it reads the program through this retrieve interface,
    // and the smart pointer releases it on return.
    HRESULT hr = m_project.QueryInterface(IBlockZelRetrieve::iid, reinterpret_cast<void**>(&retrieve));
    if (hr != 0)
        return hr;
    return m_pBuilder->CalcBlockSizes(retrieve, m_pSignatures, nOBVersion, nDBVersion, pnOB, pnOBNoWiz, pnDB);
}

HRESULT PdUpDownProjectModel::GetSystemBlockFacts(LONG nPort, UDM_SDB_FACTS* pFacts)
{
    EXSBData data;
    m_project.GetSystemBlockData(data);
    // Folds every port except 1 into port 0, so the parameter tables are asked for these two
    // indexes only.
    const int port = nPort == 1 ? 1 : 0;
    pFacts->nStationAddress = data.GetCommunicationParms().GetNodeAddress(port);
    pFacts->nBaudRate = data.GetCommunicationParms().GetBaudRate(port);
    pFacts->nProtectionLevel = data.GetProtection().GetRestrictionClass();
    // The buffer is zeroed first and strncpy fills at most size - 1 bytes, so the password is
    // terminated even when it is cut. At protection level 1 or below it stays empty.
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

// Reads the whole system block, edits the output table inside it and writes the block back, so the
// other settings survive. At most 16 bytes are used; with nSize 4, bytes 0 to 3 change and 4 to 15
// keep their values.
HRESULT PdUpDownProjectModel::SetSystemBlockOutputTable(const BYTE* pbyTable, LONG nSize, BOOL bFreeze)
{
    EXSBData data;
    m_project.GetSystemBlockData(data);
    // A reference into data, not a copy: the changes below reach the project through
    // SetSystemBlockData at the end.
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
    // Stays 0 without a signature server, so the mode then reads as off.
    int bMode = 0;
    if (m_pSignatures != nullptr)
        m_pSignatures->GetRunModeEditMode(&bMode);
    return bMode != 0 ? TRUE : FALSE;
}

HRESULT PdUpDownProjectModel::AssembleBlock(LONG nBlockType, LONG nBlockNumber, LONG nVersion, BOOL bExpanded,
                                            BOOL bNoWizard, BOOL bChinese, BYTE** ppImage, LONG* pnSize,
                                            BYTE** ppEdge, LONG* pnEdge)
{
    if (m_pBuilder == nullptr)
        return E_POINTER;
    CComPtr<IBlockZelRetrieve> retrieve;
    HRESULT hr = m_project.QueryInterface(IBlockZelRetrieve::iid, reinterpret_cast<void**>(&retrieve));
    if (hr != 0)
        return hr;
    // The project keeps no program-block wizard records until the wizard model brings them,
    // so the program block goes without them.
    if (nBlockType == 1)
        bNoWizard = TRUE;
    return m_pBuilder->AssembleBlock(retrieve, m_pSignatures, nBlockType, nBlockNumber, nVersion, bExpanded, bNoWizard,
                                     bChinese, ppImage, pnSize, ppEdge, pnEdge);
}

HRESULT PdUpDownProjectModel::CreateContainer(IGPBZel** ppContainer)
{
    *ppContainer = nullptr;
    if (m_pBuilder == nullptr)
        return E_POINTER;
    // The container is another interface on the builder object itself, not a new object. As with
    // any QueryInterface, a successful call hands the caller a reference to release.
    return m_pBuilder->QueryInterface(IGPBZel::iid, reinterpret_cast<void**>(ppContainer));
}

HRESULT PdUpDownProjectModel::ComposeDataLogBlock(LONG nBlockNumber, const BYTE* pArea1, LONG nArea1, BYTE** ppImage,
                                                  LONG* pnSize)
{
    if (m_pBuilder == nullptr)
        return E_POINTER;
    // Passes the caller's single area; the pointer and length pair after it is null and zero.
    return m_pBuilder->ComposeBlock(2, nBlockNumber, -1, 1, TRUE, pArea1, nArea1, nullptr, 0, ppImage, pnSize);
}

HRESULT PdUpDownProjectModel::MarkEdgeUsage(const BYTE*, LONG, BYTE**, LONG*)
{
    // The edge table of program editing in RUN comes with that editing mode.
    return E_NOTIMPL;
}

BOOL PdUpDownProjectModel::CompileTimesEqual(const sCOMMZel_SYSTEMTIME& created, const sCOMMZel_SYSTEMTIME& modified)
{
    // A program with uncompiled changes cannot match the controller, whatever its time stamps say,
    // so this is settled before the times are read.
    if (NeedsCompile(1, 1))
        return FALSE;
    SYSTEMTIME comparedCreated{};
    SYSTEMTIME comparedModified{};
    m_project.GetComparedTimes(comparedCreated, comparedModified);
    // Year 0 marks a project that has not been stamped by StampCompared. Without this test,
    // controller times that are all zero would match it.
    if (comparedCreated.wYear == 0)
        return FALSE;
    return SameTime(comparedCreated, created) && SameTime(comparedModified, modified);
}

HRESULT PdUpDownProjectModel::StampCompared(BOOL bCpuMx)
{
    // Records the project's present created and modified times as those last found equal to the
    // controller. CompileTimesEqual later compares the controller's times with this pair.
    m_project.SetComparedTimes(m_project.GetTimeCreated(), m_project.GetTimeModified());
    m_project.SetComparedWithMx(bCpuMx);
    return 0;
}

HRESULT PdUpDownProjectModel::BeginUpload()
{
    // The whole project as it stands, to put back when the upload does not reach its end.
    // The undo lists are left alone until the upload is in.
    m_pBefore = std::make_unique<CCompMemFile>();
    try
    {
        m_project.Store(*m_pBefore);
    }
    catch (...)
    {
        // A snapshot that broke off must not stay: EndUpload and the destructor would take it for
        // a complete one and load it over an intact project.
        m_pBefore.reset();
        return E_FAIL;
    }
    return 0;
}

// Loads one controller block into the project, then removes what the block did not bring. An error
// from the builder returns before that removal, but the project may already be changed;
// EndUpload(FALSE) brings back the former state.
HRESULT PdUpDownProjectModel::DisassembleBlock(LONG nBlockType, const BYTE* pImage, LONG nSize, const BYTE* pEdge,
                                               LONG nEdge, BOOL bChinese)
{
    if (m_pBuilder == nullptr)
        return E_POINTER;
    CComPtr<IBlockZelStore> store;
    HRESULT hr = m_project.QueryInterface(IBlockZelStore::iid, reinterpret_cast<void**>(&store));
    if (hr != 0)
        return hr;
    // These global lists are read below as the record of what arrived. Emptying them first keeps
    // entries of an earlier upload from protecting units or pages that this block lacks.
    if (nBlockType == 1)
        g_aPousUploaded.RemoveAll();
    else if (nBlockType == 2)
        g_aDBsUploaded.RemoveAll();
    LONG version = 0;
    BOOL ordered = FALSE;
    hr = m_pBuilder->DisassembleBlock(store, m_pSignatures, pImage, nSize, pEdge, nEdge, 1, bChinese, &version,
                                      &ordered);
    if (hr != 0)
        return hr;
    // What the controller does not hold goes from the project: the units, or the data pages,
    // that the block did not bring.
    const auto uploaded = [](const CArray<Pd_ID>& list, const Pd_ID& id) {
        for (INT_PTR i = 0; i < list.GetSize(); ++i)
            if (list[i].type == id.type && list[i].offset == id.offset)
                return true;
        return false;
    };
    // Identifiers are gathered first and removed afterwards, because removing an entry during the
    // walk could invalidate the map position.
    std::vector<Pd_ID> drop;
    if (nBlockType == 1)
    {
        PdPouMap& map = Pous(m_project);
        for (PdPouMap::POSITION pos = map.GetStartPosition(); pos != nullptr;)
        {
            Pd_ID id;
            PdPou* pPou = nullptr;
            PdPouMap::GetNextAssoc(pos, id, pPou);
            if (!uploaded(g_aPousUploaded, id))
                drop.push_back(id);
        }
        for (const Pd_ID& id : drop)
            map.RemoveAt(id);
    }
    else if (nBlockType == 2 && m_project.GetDBMap() != nullptr)
    {
        PdDataBlockMap* pMap = m_project.GetDBMap();
        for (PdDataBlockMap::POSITION pos = pMap->GetStartPosition(); pos != nullptr;)
        {
            Pd_ID id;
            PdDataBlock* pBlock = nullptr;
            PdDataBlockMap::GetNextAssoc(pos, id, pBlock);
            if (!uploaded(g_aDBsUploaded, id))
                drop.push_back(id);
        }
        // Pages are removed just when at least one stays. With three pages and one uploaded, two
        // are dropped; with none of the three uploaded, drop holds 3, which is not below 3, and
        // all pages are kept.
        if (drop.size() < static_cast<size_t>(pMap->GetCount()))
            for (const Pd_ID& id : drop)
                pMap->RemoveAt(id);
    }
    return 0;
}

// Brings the project to the state of a controller without this block. Block types other than 1 and
// 2 are accepted and change nothing.
HRESULT PdUpDownProjectModel::EmptyBlock(LONG nBlockType)
{
    if (nBlockType == 1)
    {
        PdPouMap& map = Pous(m_project);
        std::vector<Pd_ID> drop;
        for (PdPouMap::POSITION pos = map.GetStartPosition(); pos != nullptr;)
        {
            Pd_ID id;
            PdPou* pPou = nullptr;
            PdPouMap::GetNextAssoc(pos, id, pPou);
            // Units with offset 0 stay, so the map keeps its base entries even when the rest of
            // the program goes.
            if (id.offset != 0)
                drop.push_back(id);
        }
        for (const Pd_ID& id : drop)
            map.RemoveAt(id);
        return 0;
    }
    if (nBlockType == 2)
    {
        PdDataBlockMap* pMap = m_project.GetDBMap();
        if (pMap == nullptr)
            return E_POINTER;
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
        // The data map is not left empty: after all pages are gone, one entry for PD_IDTYPE_DB_ALL
        // is added again.
        pMap->Add(PD_IDTYPE_DB_ALL);
        return 0;
    }
    return 0;
}

HRESULT PdUpDownProjectModel::EndUpload(BOOL bCommit)
{
    if (!m_pBefore)
        return 0;
    // Taking the snapshot out of the member first makes the end happen once: a second call, or the
    // destructor after a commit, finds none and returns 0. It also means a failed restore cannot
    // be tried again.
    std::unique_ptr<CCompMemFile> before = std::move(m_pBefore);
    if (bCommit)
    {
        // The new content replaces what the old edits referred to.
        PdUndoMgr::FlushAllUndo();
        return 0;
    }
    try
    {
        // Storing left the file position behind the last byte written, so reading has to start by
        // going back to the beginning.
        before->SeekToBegin();
        m_project.Retrieve(*before);
    }
    catch (...)
    {
        // The exception is turned into a result because the destructor also comes through here,
        // and one escaping from a destructor would end the program.
        return E_FAIL;
    }
    return 0;
}

HRESULT PdUpDownProjectModel::GenerateModuleFiles(CByteArray& fdb, CByteArray& udb, CByteArray& edb)
{
    // The files come from the Internet module's wizard record (wizard model); until it
    // exists the module receives empty files.
    fdb.RemoveAll();
    udb.RemoveAll();
    edb.RemoveAll();
    return 0;
}

HRESULT PdUpDownProjectModel::StoreModuleFiles(const CByteArray&, const CByteArray&, const CByteArray&)
{
    return E_NOTIMPL;
}
