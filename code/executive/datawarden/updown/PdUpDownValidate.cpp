// The validation state of the up/down run: the gathered facts become conditions (which stop
// the run before anything is written) and notes (which are only shown).
#include <Datawarden/updown/PdUpDownMgr.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
// Recipes and data logs are left out on purpose of the count here; a caller that needs them too,
// such as the programming check, adds them itself.
BOOL AnyBlockSelected(const UDMGR_DATA& s)
{
    return s.m_bProgramBlock || s.m_bDataBlock || s.m_bSystemBlock;
}

// A selected module configuration counts only while m_bModuleConfigPossible is set, so that flag
// has to be settled before the call. With just the module configuration ticked and the flag at 0,
// the answer is still that nothing is selected.
BOOL NothingSelected(const UDMGR_DATA& s)
{
    return !s.m_bSystemBlock && !s.m_bDataBlock && !s.m_bProgramBlock && !s.m_bRecipes && !s.m_bDataLogs &&
           (!s.m_bModuleConfig || !s.m_bModuleConfigPossible);
}

// A version text with its first "." removed, read as a decimal number.
long VersionNumber(const CString& version)
{
    // "01.22" becomes "0122" and gives 122, "02.00" gives 200. The explicit base 10 keeps the
    // leading zero from being read as octal, and a text without leading digits gives 0.
    std::string text(static_cast<const char*>(version));
    const size_t dot = text.find('.');
    if (dot != std::string::npos)
        text.erase(dot, 1);
    return std::strtol(text.c_str(), nullptr, 10);
}

bool SameAddress(const sCOMMZel_NETWORK_INFO& a, const sCOMMZel_NETWORK_INFO& b)
{
    return a.m_eNetworkType == b.m_eNetworkType && a.m_nPROFIBUSAddress == b.m_nPROFIBUSAddress &&
           a.m_sTCPIPInfo.m_lIPAddress == b.m_sTCPIPInfo.m_lIPAddress;
}
} // namespace

// Starts from the result of the gather step, lets a compile failure replace it, works out what
// kind of target is connected, then runs the one check that fits the operation. The next state is
// READY even after a failure; the error travels through SetError and the return value.
HRESULT CUpDownMgr::DoValidationState(int& nNext)
{
    UDMGR_DATA& s = g_sState;
    HRESULT result = s.m_hrGather;
    s.InitializeForValidationState();
    if (s.m_hrCompile < 0)
    {
        // Compile errors stop the run as a condition, not as a failed result, so the mode check
        // below still runs. An upload ignores them. Any other failing compile code replaces the
        // gather result.
        if (s.m_hrCompile == UDM_E_COMPILE_ERRORS)
        {
            if (!s.IsUploading())
                s.m_sConditions.bCompileErrors = 1;
        }
        else
            result = s.m_hrCompile;
    }
    // The compile result is used up here, so a later pass does not report it a second time.
    s.m_hrCompile = 0;
    s.m_nBytesDone = s.m_nBytesTotal = s.m_nTask = 0;
    s.m_bTypeMismatch = s.m_bDetailsAvailable = 0;

    s.m_bTargetIsInternetModule = CheckTargetInternet();
    // CheckTargetEthernet also sets m_bLinkIsTcpIp, which GetAddressString and the title choice
    // below read. It must stay the left operand: after a true m_bTargetIsInternetModule the ||
    // would skip it and leave the link flag stale.
    s.m_bTargetIsModule = (CheckTargetEthernet() || s.m_bTargetIsInternetModule) ? 1 : 0;
    s.m_bTargetIsModem = CheckTargetModem();
    s.m_bTargetIsBrightcord = CheckTargetSC();
    s.m_bTargetIsCard = CheckTargetCard();
    GetAddressString();

    // Only an exact 0 leads to the mode check. A positive code skips it as well, but is not passed
    // to SetError.
    if (result == 0)
    {
        if (s.IsClearing())
            result = DoValidationStateClearing();
        else if (s.IsProgramming())
            result = DoValidationStateProgramming();
        else if (s.IsUploading())
            result = DoValidationStateUploading();
        else
            result = DoValidationStateDownloading();
    }
    if (result < 0)
        SetError(result);

    if (s.m_bLinkIsTcpIp)
        s.m_nTitleTextId = s.m_bTargetIsInternetModule ? 15717 : 15716;
    else
        s.m_nTitleTextId = s.m_bTargetIsModem ? 15718 : 15719;

    // Evaluated after the mode check because the upload and download checks decide
    // m_bModuleConfigPossible, which NothingSelected reads.
    s.m_sConditions.bNothingSelected = NothingSelected(s) ? 1 : 0;
    s.m_sConditions.bRunModeEditDisabled = s.m_bRunModeEditDisabled;

    // Has to follow the last write to a condition. Notes have no say in it: a run with notes alone
    // is still all clear.
    const BOOL flag = s.ConditionsClear() && s.m_sConditions.hrError == 0;
    s.m_bAllClear = flag ? 1 : 0;
    if (s.IsClearing())
        s.m_sNotes.bClearNote = flag ? 1 : 0;
    if (s.IsUploading() && s.m_bRunModeEdit && flag)
        s.m_sNotes.bRunModeEditNote = 1;
    nNext = eUDM_STATE_READY;
    return result;
}

// Compares the module types of PLC and project position by position. For an upload the project
// side is not looked at, so the project flags keep the 0 set here.
HRESULT CUpDownMgr::ValidateConfiguration()
{
    UDMGR_DATA& s = g_sState;
    s.m_sNotes.bModuleMismatch = 0;
    s.m_bProjectHasInternetModule = 0;
    s.m_bLinkViaInternetModule = 0;
    s.m_sConditions.bModuleBecomesInternet = 0;
    s.m_sNotes.bModuleConfigNotTransferable = 0;
    int count = 0;
    const BOOL bDownload = s.IsDownloading();
    for (int i = 0; i < UDM_MODULE_POSITIONS; ++i)
    {
        const LONG plc = s.m_anPlcModuleType[i];
        const LONG prj = s.m_anProjectModuleType[i];
        if (plc == UDM_WIZ_INTERNET)
            ++count;
        // A project type of 0 is no mismatch, whatever the PLC holds there; a nonzero project type
        // must equal the PLC's.
        if (bDownload && prj != 0 && prj != plc)
            s.m_sNotes.bModuleMismatch = 1;
        // The position the link runs through is treated apart from the others. An internet module
        // found on both sides at another position only raises the note that its configuration
        // cannot be transferred. If m_nModulePos lies outside the range, no position matches and
        // the link flag stays 0.
        if (i == s.m_nModulePos)
        {
            if (plc == UDM_WIZ_INTERNET)
                s.m_bLinkViaInternetModule = 1;
            if (bDownload && prj == UDM_WIZ_INTERNET)
            {
                s.m_bProjectHasInternetModule = 1;
                if (plc == UDM_WIZ_ETHERNET)
                    s.m_sConditions.bModuleBecomesInternet = 1;
            }
        }
        else if (bDownload && plc == UDM_WIZ_INTERNET && prj == UDM_WIZ_INTERNET)
            s.m_sNotes.bModuleConfigNotTransferable = 1;
    }
    s.m_sNotes.bSeveralInternetModules = count > 1 ? 1 : 0;
    // With one internet module at position 2 and the link through position 0, the note is raised.
    // Once the link itself runs through an internet module, further ones do not raise it.
    if (s.IsUploading() && count > 0 && !s.m_bLinkViaInternetModule)
        s.m_sNotes.bModuleConfigNotTransferable = 1;
    return 0;
}

// A quiet upload returns before any check, so the conditions and notes written below keep the
// values they had on entry.
HRESULT CUpDownMgr::DoValidationStateUploading()
{
    UDMGR_DATA& s = g_sState;
    if (s.m_bQuiet)
        return 0;
    ValidateConfiguration();
    s.m_nSubtitleTextId = s.m_bRunModeEdit ? 15789 : (s.m_bTargetIsInternetModule ? 15785 : 15787);
    // Depends on the link flag just set by ValidateConfiguration, and must precede the note and
    // the NothingSelected call that read it.
    s.m_bModuleConfigPossible = s.m_bLinkViaInternetModule;
    s.m_sNotes.bModuleConfigNotSelectedUp =
        (!s.m_bModuleConfig && s.m_bModuleConfigPossible && !s.m_bRunModeEdit) ? 1 : 0;
    s.m_bDetailsAvailable = s.m_sNotes.bModuleConfigNotTransferable;
    s.m_sConditions.bNothingSelected = NothingSelected(s) ? 1 : 0;
    s.m_sConditions.bUploadRestricted = (AnyBlockSelected(s) && s.m_bPlcRestricted) ? 1 : 0;
    const BOOL sel = s.m_bRecipes || s.m_bDataLogs;
    // The three cartridge conditions exclude one another and need recipes or data logs selected. A
    // readable size with neither the 32K nor the large flag gives bNoCartridge; an unreadable size
    // gives bCartNotSupported alone.
    s.m_sConditions.bCart32KWithRecipes = (s.m_bCart32K && s.m_bCartSizeReadable && sel) ? 1 : 0;
    s.m_sConditions.bNoCartridge = (!s.m_bCart32K && !s.m_bCartLarge && s.m_bCartSizeReadable && sel) ? 1 : 0;
    s.m_sConditions.bCartNotSupported = (!s.m_bCartSizeReadable && sel) ? 1 : 0;
    s.m_sNotes.bCartMissingConfigs = 0;
    // One item that the project has and the cartridge lacks, recipe or data log, is enough for the
    // note.
    if (s.m_bCartLarge)
        for (int i = 0; i < UDM_CART_ITEMS; ++i)
            if ((s.m_abProjectRecipe[i] && !s.m_abCartRecipe[i]) || (s.m_abProjectDataLog[i] && !s.m_abCartDataLog[i]))
                s.m_sNotes.bCartMissingConfigs = 1;
    return 0;
}

// If GatherWizInfo fails, the module, address and baud rate checks are skipped, but the memory and
// cartridge checks still run and the failure is returned at the end.
HRESULT CUpDownMgr::DoValidationStateDownloading()
{
    UDMGR_DATA& s = g_sState;
    UDM_CONDITIONS& c = s.m_sConditions;
    UDM_NOTES& n = s.m_sNotes;
    const HRESULT rc = GatherWizInfo();
    if (rc >= 0)
    {
        ValidateConfiguration();
        s.m_bModuleConfigPossible = (s.m_bLinkViaInternetModule && s.m_bProjectHasInternetModule) ? 1 : 0;
        c.bDuplicateModulePos = s.m_nDuplicateModulePos >= 0 ? 1 : 0;
        // The order matters from here on: this call stores the new address that
        // CheckAddrChangeConflict polls, and the next one stores the new baud rate that
        // CheckSDBBaudChangingInvalid has validated.
        s.m_bAddressChanging = (s.m_bSystemBlock && CheckSDBAddressChanging()) ? 1 : 0;
        s.m_bSdbBaudChanging = (s.m_bSystemBlock && CheckSDBBaudChanging()) ? 1 : 0;
        s.m_bLocalBaudChanging = (s.m_bSystemBlock && CheckLocalBaudChanging()) ? 1 : 0;
        c.bAddressConflict = (s.m_bAddressChanging && CheckAddrChangeConflict()) ? 1 : 0;
        if (s.m_bProjectIsMx)
            c.bMxProjectOnLx = s.m_bPlcIsLx;
        // The condition outranks the note, so the same mismatch is not reported twice.
        n.bTypeMismatchNote = (CheckPLCMismatch() && !c.bMxProjectOnLx) ? 1 : 0;
        c.bSdbBaudInvalid = (s.m_bSystemBlock && CheckSDBBaudChangingInvalid()) ? 1 : 0;
        n.bSdbChangesOtherBaud =
            (s.m_bSystemBlock && s.m_bSdbBaudChanging && !s.m_bLocalBaudChanging && !c.bSdbBaudInvalid) ? 1 : 0;
        c.bPortProtocolUnsupported =
            (s.m_bPortProtocolUnsupported && s.m_bTargetIsBrightcord && (s.m_nPortInfo & 0x80) == 0) ? 1 : 0;
    }
    // Without a positive limit there is nothing to compare with, and the required size stays as it
    // was.
    if (s.m_nPlcMemoryLimit > 0)
    {
        // A data block that is not being downloaded stays in the PLC and still takes up its room
        // there.
        const LONG db = s.m_bDataBlock ? s.m_nProjectDBSize : s.m_nPlcDBSize;
        if (s.m_bProgramBlock)
        {
            // With a limit of 1000, a program of 900 and data of 200, the total of 1100 does not
            // fit. If the program without wizard information is 700, the required size becomes 900
            // and the download can go on; at 850 it would be 1050, which is still too large.
            if (s.m_nProjectOBSize + db > s.m_nPlcMemoryLimit)
            {
                s.m_bOmitWizardInfo = 1;
                s.m_nRequiredSize = s.m_nProjectOBSizeNoWiz + db;
            }
            else
            {
                s.m_bOmitWizardInfo = 0;
                s.m_nRequiredSize = s.m_nProjectOBSize + db;
            }
        }
        else
            s.m_nRequiredSize = s.m_nPlcOBSize + db;
        if (s.m_nRequiredSize > s.m_nPlcMemoryLimit)
        {
            c.bTooLarge = 1;
            // Leaving the wizard information out did not help, so the note about it must not
            // appear beside the condition.
            s.m_bOmitWizardInfo = 0;
        }
        if (s.m_bProgramBlock)
            n.bWizardInfoOmitted = s.m_bOmitWizardInfo;
    }
    n.bForcedValues = s.m_bForcedValues;
    n.bModuleConfigNotSelected = (!s.m_bModuleConfig && s.m_bModuleConfigPossible && !s.m_bRunModeEdit) ? 1 : 0;
    s.m_bTypeMismatch = ((n.bTypeMismatchNote || c.bMxProjectOnLx) && !c.bCommunicationFault) ? 1 : 0;
    s.m_bDetailsAvailable =
        (c.bAddressConflict || n.bModuleConfigNotTransferable || n.bSdbChangesOtherBaud || c.bSdbBaudInvalid) ? 1 : 0;
    const BOOL sel = s.m_bRecipes || s.m_bDataLogs;
    c.bCart32KWithRecipes = (s.m_bCart32K && s.m_bCartSizeReadable && sel) ? 1 : 0;
    c.bNoCartridgeDownload = (!s.m_bCart32K && !s.m_bCartLarge && s.m_bCartSizeReadable && sel) ? 1 : 0;
    if (!s.m_bCartSizeReadable && sel)
    {
        // When the size cannot be read, the missing configuration conditions are cleared so that
        // just the cartridge problem is shown.
        c.bCartNotSupported = 1;
        c.bNoDataLogConfig = c.bNoRecipeConfig = 0;
    }
    else
    {
        c.bCartNotSupported = 0;
        c.bNoDataLogConfig = (s.m_bDataLogs && !s.m_bProjectHasDataLogs) ? 1 : 0;
        c.bNoRecipeConfig = (s.m_bRecipes && !s.m_bProjectHasRecipes) ? 1 : 0;
    }
    c.bSdbToRestrictedPlc = (s.m_bSystemBlock && s.m_bPlcRestricted) ? 1 : 0;
    n.bModulesNotAdjacent = s.m_bModulesNotAdjacent;
    n.bDataLogsReplaced = (s.m_bProjectHasDataLogs && s.m_bDataLogs && s.m_bCartLarge) ? 1 : 0;
    s.m_nSubtitleTextId = s.m_bRunModeEdit ? 15790 : (s.m_bModuleConfigPossible ? 15784 : 15786);
    return rc;
}

HRESULT CUpDownMgr::DoValidationStateClearing()
{
    UDMGR_DATA& s = g_sState;
    // Clearing recipes or data logs needs the large cartridge; a 32K one counts as none here.
    s.m_sConditions.bNoCartridge = (!s.m_bCartLarge && (s.m_bRecipes || s.m_bDataLogs)) ? 1 : 0;
    s.m_bBatch = (s.m_bProgramBlock && s.m_bDataBlock && s.m_bSystemBlock) ? 1 : 0;
    return 0;
}

HRESULT CUpDownMgr::DoValidationStateProgramming()
{
    UDMGR_DATA& s = g_sState;
    UDM_CONDITIONS& c = s.m_sConditions;
    const BOOL sel = s.m_bRecipes || s.m_bDataLogs;
    const BOOL any = sel || AnyBlockSelected(s);
    c.bCart32KWithRecipes = (s.m_bCart32K && s.m_bCartSizeReadable && sel) ? 1 : 0;
    // Unlike in the upload and download checks, a selected block alone already requires a
    // cartridge.
    c.bNoCartridge = (!s.m_bCart32K && !s.m_bCartLarge && s.m_bCartSizeReadable && any) ? 1 : 0;
    if (!s.m_bCartSizeReadable && sel)
    {
        c.bCartNotSupported = 1;
        c.bNoDataLogConfig = c.bNoRecipeConfig = 0;
    }
    else
    {
        c.bCartNotSupported = 0;
        c.bNoDataLogConfig = (s.m_bDataLogs && !s.m_bProjectHasDataLogs) ? 1 : 0;
        c.bNoRecipeConfig = (s.m_bRecipes && !s.m_bProjectHasRecipes) ? 1 : 0;
    }
    c.bCartSizeUnknown = (s.m_bCart32K && !s.m_bCartSizeReadable && sel) ? 1 : 0;
    c.bCart32KNotProgrammable = (s.m_bCart32K && s.m_bCart32KNotProgrammable && !s.m_bPlcIsLx) ? 1 : 0;
    // The two conditions cannot be set together. A program without the system block is stopped
    // only when the PLC is password protected.
    if (s.m_bSystemBlock && !s.m_bProgramBlock)
    {
        c.bSdbWithoutProgram = 1;
        c.bProgramWithoutSdbProtected = 0;
    }
    else
    {
        c.bSdbWithoutProgram = 0;
        c.bProgramWithoutSdbProtected = (s.m_bProgramBlock && !s.m_bSystemBlock && s.m_bPlcPasswordProtected) ? 1 : 0;
    }
    return 0;
}

BOOL CUpDownMgr::CheckTargetSC()
{
    const LONG t = g_sState.m_sAccessPoint.m_eDeviceType;
    return (t >= 14 && t <= 17) ? 1 : 0;
}

BOOL CUpDownMgr::CheckTargetModem()
{
    const LONG t = g_sState.m_sAccessPoint.m_eDeviceType;
    // Type 9 is also accepted by CheckTargetCard, so both target flags can be set at once.
    return (t == 2 || t == 9 || t == 10 || t == 11) ? 1 : 0;
}

BOOL CUpDownMgr::CheckTargetCard()
{
    const LONG t = g_sState.m_sAccessPoint.m_eDeviceType;
    return (t == 3 || t == 5 || t == 6 || t == 9) ? 1 : 0;
}

BOOL CUpDownMgr::CheckTargetEthernet()
{
    UDMGR_DATA& s = g_sState;
    s.m_bLinkIsTcpIp = s.m_sAccessPoint.m_eProtocol == 3 ? 1 : 0;
    // The range test comes first because m_nModulePos is used as an array index.
    return (s.m_nModulePos >= 0 && s.m_nModulePos < UDM_MODULE_POSITIONS && s.m_bLinkIsTcpIp &&
            s.m_anPlcModuleType[s.m_nModulePos] == UDM_WIZ_ETHERNET)
               ? 1
               : 0;
}

BOOL CUpDownMgr::CheckTargetInternet()
{
    const UDMGR_DATA& s = g_sState;
    // Reads the protocol directly, since DoValidationState calls this before CheckTargetEthernet
    // has set m_bLinkIsTcpIp.
    return (s.m_nModulePos >= 0 && s.m_nModulePos < UDM_MODULE_POSITIONS && s.m_sAccessPoint.m_eProtocol == 3 &&
            s.m_anPlcModuleType[s.m_nModulePos] == UDM_WIZ_INTERNET)
               ? 1
               : 0;
}

BOOL CUpDownMgr::CheckPLCMismatch()
{
    const UDMGR_DATA& s = g_sState;
    if (s.m_sActualType != s.m_sProjectType)
        return 1;
    // Only a PLC older than the project is a mismatch: 122 against 200 is one, 200 against 122 is
    // not.
    return VersionNumber(s.m_sActualVersion) < VersionNumber(s.m_sProjectVersion) ? 1 : 0;
}

BOOL CUpDownMgr::CheckSDBAddressChanging()
{
    UDMGR_DATA& s = g_sState;
    // Starting from the current destination makes the new address equal to it on the early
    // returns, and keeps network type and IP address when only the station address is replaced.
    s.m_sNewAddress = s.m_sDest;
    if (s.m_nPortInfo >= 2 || s.m_nPortInfo < 0)
        return 0;
    UDM_SDB_FACTS sdb;
    if (Project()->GetSystemBlockFacts(s.m_nPortInfo, &sdb) != 0)
        return 0;
    s.m_sNewAddress.m_nPROFIBUSAddress = sdb.nStationAddress;
    return sdb.nStationAddress != s.m_sDest.m_nPROFIBUSAddress ? 1 : 0;
}

BOOL CUpDownMgr::CheckSDBBaudChanging()
{
    UDMGR_DATA& s = g_sState;
    if (s.m_nPortInfo >= 2 || s.m_nPortInfo < 0)
        return 0;
    UDM_SDB_FACTS sdb;
    if (Project()->GetSystemBlockFacts(s.m_nPortInfo, &sdb) != 0)
        return 0;
    s.m_nNewBaudRate = sdb.nBaudRate;
    const LONG current = s.m_sAccessPoint.m_eBaudRate;
    // A current rate of -1 never counts as a change, though the new rate has been stored by then.
    return (current != -1 && sdb.nBaudRate != current) ? 1 : 0;
}

BOOL CUpDownMgr::CheckSDBBaudChangingInvalid()
{
    UDMGR_DATA& s = g_sState;
    if (!s.m_bSdbBaudChanging)
        return 0;
    // The answer starts as valid: a connection server that cannot tell stops nothing.
    LONG bValid = TRUE;
    // The failed call may have written to bValid, so the default is restored.
    if (FAILED(Comm()->ValidateBaudRate(s.m_nNewBaudRate, &bValid)))
        bValid = TRUE;
    return bValid ? 0 : 1;
}

BOOL CUpDownMgr::CheckLocalBaudChanging()
{
    const LONG t = g_sState.m_sAccessPoint.m_eDeviceType;
    return (CheckSDBBaudChanging() && (t == 1 || t == 4 || (t >= 14 && t <= 17))) ? 1 : 0;
}

BOOL CUpDownMgr::CheckAddrChangeConflict()
{
    UDMGR_DATA& s = g_sState;
    // Without this test the PLC's own answer at its present address would pass for a conflict.
    // Past it, a poll that returns 0 means the new address is taken.
    if (SameAddress(s.m_sNewAddress, s.m_sDest))
        return 0;
    return Comm()->SendPoll(s.m_sNewAddress) == 0 ? 1 : 0;
}

HRESULT CUpDownMgr::GetAddressString()
{
    UDMGR_DATA& s = g_sState;
    const DWORD ip = static_cast<DWORD>(s.m_sDest.m_sTCPIPInfo.m_lIPAddress);
    // A TCP/IP link whose address is 0 falls through to the station number and leaves the FTP host
    // empty.
    if (s.m_bLinkIsTcpIp && ip != 0)
    {
        // The address is kept in network order: its first byte is the first number.
        const BYTE* p = reinterpret_cast<const BYTE*>(&s.m_sDest.m_sTCPIPInfo.m_lIPAddress);
        std::snprintf(s.m_szAddress, sizeof(s.m_szAddress), "%u.%u.%u.%u", p[0], p[1], p[2], p[3]);
        s.m_strFtpHost = s.m_szAddress;
    }
    else
    {
        s.m_strFtpHost.Empty();
        std::snprintf(s.m_szAddress, sizeof(s.m_szAddress), "%d", static_cast<int>(s.m_sDest.m_nPROFIBUSAddress));
    }
    return 0;
}
