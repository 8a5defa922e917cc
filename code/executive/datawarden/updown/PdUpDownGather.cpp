// The gather state of the up/down run: where the controller is, which controller it is,
// whether it runs, its modules, and what the project is made for.
#include <Datawarden/updown/PdUpDownMgr.h>

#include <com/ComApi.h>

#include <cstring>

sCOMMZel_NETWORK_INFO CUpDownMgr::GetPLCAddress()
{
    sCOMMZel_NETWORK_INFO dest{};
    dest.m_lProcessID = ProcessId();
    if (IUpDownProject* pProject = Project())
        pProject->GetCommRemoteAddress(&dest);
    dest.m_lProcessID = ProcessId();
    return dest;
}

HRESULT CUpDownMgr::DoGatherState(int& nNext)
{
    UDMGR_DATA& s = g_sState;
    HRESULT hr = E_POINTER;
    ICommZel* pComm = Comm();
    // Without a connection or a project there is nothing to gather.
    if (pComm != nullptr && Project() != nullptr)
    {
        pComm->SendPoll(GetPLCAddress());
        hr = pComm->GetAccessPointData(&s.m_sAccessPoint);
    }
    if (hr == 0)
    {
        s.InitializeForGatherState();
        s.m_bRunModeEditDisabled = 0;
        s.m_sDest = GetPLCAddress();
        hr = GatherPlcInfo();
        if (hr == 0)
        {
            if (s.IsClearing())
                hr = DoGatherStateClearing();
            else if (s.IsProgramming())
                hr = DoGatherStateProgramming();
            else if (s.IsUploading())
                hr = DoGatherStateUploading();
            else
                hr = DoGatherStateDownloading();
        }
    }
    nNext = eUDM_STATE_VALIDATE;
    s.m_hrGather = hr;
    return 0;
}

HRESULT CUpDownMgr::DoGatherStateClearing()
{
    HRESULT hr = CheckInRun();
    if (hr == 0)
        hr = GatherMCInfo();
    if (hr == 0)
        hr = GatherModInfo();
    if (!g_sState.m_bCartLarge)
        g_sState.m_bRecipes = g_sState.m_bDataLogs = 0;
    return hr;
}

HRESULT CUpDownMgr::DoGatherStateProgramming()
{
    g_sState.m_nCartBlockBytes = 356;
    HRESULT hr = GatherProjectPLCType();
    if (hr == 0)
        hr = CheckInRun();
    if (hr == 0)
        hr = GatherMCInfo();
    if (hr == 0)
        hr = GatherModInfo();
    if (hr == 0)
        hr = GatherForceStatus(FALSE);
    return hr;
}

HRESULT CUpDownMgr::DoGatherStateUploading()
{
    UDMGR_DATA& s = g_sState;
    if (s.m_bQuiet)
        return 0;
    if (s.m_bRunModeEdit)
        return GatherRMEDisabled(&s.m_bRunModeEditDisabled);
    HRESULT hr = GatherMCInfo();
    if (hr == 0)
        hr = GatherMCDataLogAndRecipeExistence();
    if (hr == 0)
        hr = GatherModInfo();
    if (hr == 0)
        hr = GatherWizInfo();
    if (s.m_bCartLarge)
        s.m_bRecipes = s.m_bDataLogs = 1;
    return hr;
}

HRESULT CUpDownMgr::DoGatherStateDownloading()
{
    HRESULT hr = CheckInRun();
    if (hr == 0)
        hr = GatherProjectPLCType();
    if (hr == 0)
        hr = GatherProjectSizes();
    if (hr == 0)
    {
        GatherMCInfo();
        hr = GatherModInfo();
    }
    if (hr == 0)
        hr = GatherForceStatus(TRUE);
    return hr;
}

HRESULT CUpDownMgr::GetPortInfo(int* pnPort)
{
    // The connection server asks the controller which of its ports the link arrives at; a
    // controller that does not tell leaves the port at 0, its own first port. The number of
    // ports is not needed here.
    *pnPort = 0;
    int nPorts = 0;
    return Comm()->GetPortInfo(g_sState.m_sDest, pnPort, &nPorts);
}

HRESULT CUpDownMgr::GatherPlcInfo()
{
    UDMGR_DATA& s = g_sState;
    s.m_nModulePos = -1;
    HRESULT hr = Comm()->SendPoll(s.m_sDest);
    if (hr == 0)
    {
        int nPort = 0;
        hr = GetPortInfo(&nPort);
        if (hr == 0)
        {
            s.m_nPortInfo = nPort;
            if ((s.m_nPortInfo & 0xF0) != 0)
                s.m_nModulePos = s.m_nPortInfo & 0x0F;
            hr = GatherActualDevice();
        }
    }
    BOOL bRestricted = FALSE;
    BOOL bProtected = FALSE;
    Project()->GetPlcProtection(&bRestricted, &bProtected);
    s.m_bPlcRestricted2 = bRestricted ? 1 : 0;
    s.m_bPlcPasswordProtected = bProtected ? 1 : 0;
    s.m_bTargetIsModule = s.m_nModulePos != -1 ? 1 : 0;
    return hr;
}

HRESULT CUpDownMgr::GatherActualDevice()
{
    UDMGR_DATA& s = g_sState;
    UDM_DEVICE_FACTS facts;
    BOOL bSupported = TRUE;
    HRESULT hr = Project()->GetActualDeviceFacts(s.m_sDest, s.m_nPortInfo, &facts, &bSupported);
    if (hr != 0)
        return hr;
    s.m_bPlcIsMx = facts.bIsMx ? 1 : 0;
    s.m_bPlcIsLx = facts.bIsLx ? 1 : 0;
    s.m_bPlcIsChina = facts.bIsChina ? 1 : 0;
    s.m_sActualType = facts.strType;
    s.m_sActualVersion = facts.strVersion;
    s.m_bPortProtocolUnsupported = bSupported ? 0 : 1;
    BOOL bRestricted = FALSE;
    BOOL bProtected = FALSE;
    Project()->GetPlcProtection(&bRestricted, &bProtected);
    s.m_bPlcRestricted = bRestricted ? 1 : 0;
    s.m_nDBVersion = s.m_bPlcIsMx ? 2 : 0;
    s.m_nOBVersion = Project()->SelectBlockVersion(s.m_bPlcIsMx);
    if (!s.IsDownloading())
        return 0;

    s.m_nPlcMemoryLimit = facts.nMemoryLimit15;
    sCOMMZel_DIR3_DATA dir{};
    hr = Comm()->Directory3(s.m_sDest, 8, 1, 0, &dir);
    if (hr == UDM_E_BLOCK_NOT_FOUND)
        s.m_nPlcOBSize = 0;
    else if (hr == 0)
        s.m_nPlcOBSize = dir.m_lBlockLength;
    else
        return hr;
    dir = {};
    hr = Comm()->Directory3(s.m_sDest, 10, 1, 0, &dir);
    if (hr == UDM_E_BLOCK_NOT_FOUND)
    {
        s.m_nPlcDBSize = 0;
        hr = 0;
    }
    else
        s.m_nPlcDBSize = dir.m_lSection3Length;
    return hr;
}

HRESULT CUpDownMgr::GatherModInfo()
{
    UDMGR_DATA& s = g_sState;
    s.m_bModulesNotAdjacent = 0;
    sCOMMZel_DEVICE_INFORMATION* pDevice = nullptr;
    sCOMMZel_DEVICE_MODULE_INFORMATION* pModules = nullptr;
    int nModules = 0;
    HRESULT hr = Comm()->GetDeviceInformation(s.m_sDest, &pDevice, &pModules, &nModules);
    if (hr == 0)
    {
        if (pDevice != nullptr)
            s.m_bModulesNotAdjacent = pDevice->bIMsAreNotAdjacent ? 1 : 0;
        for (int k = 0; k < UDM_MODULE_POSITIONS; ++k)
        {
            s.m_anPlcModuleType[k] = 0;
            if (pModules == nullptr || k + 1 >= nModules)
                continue;
            const sCOMMZel_DEVICE_MODULE_INFORMATION& entry = pModules[k + 1];
            char szType[sizeof(entry.aszIntelligentModuleType) + 1] = {};
            std::memcpy(szType, entry.aszIntelligentModuleType, sizeof(entry.aszIntelligentModuleType));
            s.m_anPlcModuleType[k] = GetModWizType(szType);
            if (k == s.m_nModulePos)
            {
                s.m_nModuleCmdByte = (entry.nOutputStart + 7) >> 3;
                s.m_nModuleSmOffset = entry.nModuleOffset;
            }
        }
    }
    CoTaskMemFree(pDevice);
    CoTaskMemFree(pModules);
    return hr;
}

LONG CUpDownMgr::GetModWizType(const char* pszModuleType)
{
    return Project()->GetModuleWizardType(pszModuleType);
}

HRESULT CUpDownMgr::GatherWizInfo()
{
    UDMGR_DATA& s = g_sState;
    IUpDownProject* pProject = Project();
    if (pProject == nullptr)
        return E_POINTER;
    UDM_WIZARD_INFO info;
    pProject->GetWizardInfo(&info);
    for (const UDM_WIZARD_ITEM& item : info.recipes)
        if (item.nIdentifier >= 0 && item.nIdentifier < UDM_CART_ITEMS)
            s.m_abProjectRecipe[item.nIdentifier] = 1;
    s.m_bProjectHasRecipes = info.recipes.empty() ? 0 : 1;
    for (const UDM_WIZARD_ITEM& item : info.dataLogs)
        if (item.nIdentifier >= 0 && item.nIdentifier < UDM_CART_ITEMS)
            s.m_abProjectDataLog[item.nIdentifier] = 1;
    s.m_bProjectHasDataLogs = info.dataLogs.empty() ? 0 : 1;
    s.m_nDuplicateModulePos = info.nDuplicateModulePos;
    if (info.hrMapping != 0)
        return info.hrMapping;
    for (int i = 0; i < UDM_MODULE_POSITIONS; ++i)
        s.m_anProjectModuleType[i] = info.anModuleType[i];
    if (info.bHasInternetModule)
    {
        if (info.hrInternet != 0)
            return info.hrInternet;
        s.m_strFtpUser = info.strAdminLogin;
        s.m_strFtpPassword = info.strAdminPassword;
    }
    return 0;
}

HRESULT CUpDownMgr::GatherProjectPLCType()
{
    UDMGR_DATA& s = g_sState;
    HRESULT hr = Project()->GetDeviceIDs(s.m_sProjectType, s.m_sProjectVersion);
    if (hr != 0)
        return hr;
    UDM_DEVICE_FACTS facts;
    hr = Project()->GetDeviceFacts(s.m_sProjectType, s.m_sProjectVersion, &facts);
    if (hr == 0)
        s.m_bProjectIsMx = facts.bIsMx ? 1 : 0;
    return hr;
}

HRESULT CUpDownMgr::GatherProjectSizes()
{
    UDMGR_DATA& s = g_sState;
    if (Project()->NeedsCompile(1, 1) || Project()->NeedsCompile(2, 1))
        return 0;
    LONG nOB = 0, nOBNoWiz = 0, nDB = 0;
    HRESULT hr = Project()->CalcBlockSizes(s.m_nOBVersion, s.m_nDBVersion, &nOB, &nOBNoWiz, &nDB);
    if (hr == 0)
    {
        s.m_nProjectOBSize = nOB;
        s.m_nProjectOBSizeNoWiz = nOBNoWiz;
        s.m_nProjectDBSize = nDB;
    }
    return hr;
}

HRESULT CUpDownMgr::CheckInRun()
{
    UDMGR_DATA& s = g_sState;
    LONG eMode = 0;
    HRESULT hr = Comm()->GetOpMode(s.m_sDest, &eMode);
    if (hr != 0)
        return hr;
    BOOL bRme = FALSE;
    hr = Project()->InRunModeEdit(&bRme);
    if (hr != 0)
        return hr;
    const LONG flag = (eMode == eCOMMZel_OPMODE_RUN && !bRme) ? 1 : 0;
    s.m_bPlcInRun = flag;
    if (s.IsDownloading() || s.IsProgramming())
        s.m_bRestoreRun = flag;
    return 0;
}

HRESULT CUpDownMgr::CheckInRME()
{
    return 0;
}

HRESULT CUpDownMgr::GatherRMEDisabled(LONG* pbDisabled)
{
    UDMGR_DATA& s = g_sState;
    *pbDisabled = 0;
    UDM_DEVICE_FACTS facts;
    HRESULT hr = Project()->GetDeviceFacts(s.m_sActualType, s.m_sActualVersion, &facts);
    if (hr == 0 && facts.bRMESelectionSupported)
    {
        sCOMMZel_RME_INFORMATION rme{};
        hr = Comm()->GetRMEInformation(s.m_sDest, &rme);
        if (hr == 0)
            *pbDisabled = rme.bFeatureDisabled ? 1 : 0;
    }
    return hr;
}

HRESULT CUpDownMgr::GatherForceStatus(BOOL bDownload)
{
    UDMGR_DATA& s = g_sState;
    if (bDownload)
    {
        ICommZelUDM* pUdm = nullptr;
        LONG bRead = 0;
        if (Comm()->QueryInterface(ICommZelUDM::iid, reinterpret_cast<void**>(&pUdm)) == S_OK && pUdm != nullptr)
        {
            LONG bFirstGen = s.m_bPlcIsLx;
            if (pUdm->MustReadForceInfo(s.m_sDest, &bRead, &bFirstGen) != 0)
                bRead = 0;
            pUdm->Release();
        }
        // The answer says whether the force table must be read, not whether it holds a value:
        // the warning before a download comes from the table itself. A table that cannot be
        // read keeps the warning.
        s.m_bForcedValues = 0;
        if (s.m_bPlcIsLx || !bRead)
            return 0;
    }
    sCOMMZel_FORCE_LOCATIONS* pIn = nullptr;
    sCOMMZel_FORCE_LOCATIONS* pOut = nullptr;
    sCOMMZel_MEM_STRUCT* pMem = nullptr;
    int nIn = 0, nOut = 0, nMem = 0;
    HRESULT hr = Comm()->GatherForceInfo(s.m_sDest, &pIn, &nIn, &pOut, &nOut, &pMem, &nMem);
    if (hr == 0)
    {
        auto anyForced = [](const sCOMMZel_FORCE_LOCATIONS* p, int nCount)
        {
            if (p == nullptr)
                return false;
            const int n = nCount * 8 < 128 ? nCount * 8 : 128;
            for (int i = 0; i < n; ++i)
                if (p->bForceLocation[i] != 0)
                    return true;
            return false;
        };
        if (anyForced(pIn, nIn) || anyForced(pOut, nOut) || nMem > 0)
            s.m_bForcedValues = 1;
    }
    else if (bDownload)
    {
        s.m_bForcedValues = 1;
        hr = 0;
    }
    for (int i = 0; pMem != nullptr && i < nMem; ++i)
        CoTaskMemFree(pMem[i].m_pData);
    CoTaskMemFree(pIn);
    CoTaskMemFree(pOut);
    CoTaskMemFree(pMem);
    return hr;
}
