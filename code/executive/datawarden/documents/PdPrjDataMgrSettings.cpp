// PdPrjDataMgr: the settings with logic of their own: protection, the system block, RUN-mode
// edit, the compiler switch, the symbol switch and the comparisons with the controller.
#include <Datawarden/documents/PdPrjDataMgr.h>
#include <Sysbase/code/PdInstructionList.h>

#include <Datawarden/online/PdDialogMgr.h>
#include <Datawarden/online/PdStatusLoopMgr.h>

#include <Ifaceset/object/CCompMemFile.h>
#include <Ifaceset/object/EXCompilerProperties.h>
#include <Ifaceset/sysblock/EXSBData.h>
#include <Ifaceset/textdisplay/ITDPanelCanvas.h>
#include <Ifaceset/object/StatusCode.h>
#include <Ifaceset/textdisplay/TDPanelCanvasMaker.h>
#include <Objkeep/ObjkeepTypes.h>
#include <Signserver/SigZelInterfaces.h>
#include <Sysbase/project/PdComServers.h>
#include <Sysbase/project/PdProjectFileHeader.h>
#include <Sysbase/project/PdProjectList.h>
#include <afx/CFile.h>
#include <com/ComApi.h>

#include <memory>

LONG PdPrjDataMgr::SwitchToSymbols(int)
{
    if (g_pProject == nullptr)
        return SC_OBJ_NO_PROJECT;
    return ZelCatchStatus(
        [&]()
        {
            g_pProject->SwitchToSymbol(1, GUID_NULL);
            m_Prj.SetDirty(TRUE);
        });
}

LONG PdPrjDataMgr::SwitchToValues(int)
{
    if (g_pProject == nullptr)
        return SC_OBJ_NO_PROJECT;
    return ZelCatchStatus(
        [&]()
        {
            g_pProject->SwitchToValue(1, GUID_NULL);
            m_Prj.SetDirty(TRUE);
        });
}

LONG PdPrjDataMgr::DrawPanel(int nPanel, CDC* pDC)
{
    if (pDC == nullptr)
        return E_POINTER;
    ITDPanelCanvasMaker* pMaker = TDGetPanelCanvasMaker();
    if (pMaker == nullptr)
        return E_FAIL;
    return ZelCatchStatus(
        [&]() -> LONG
        {
            RECT rect{};
            std::unique_ptr<ITDPanelCanvas> pCanvas = pMaker->MakeCanvas(pDC, rect);
            if (!pCanvas)
                return E_FAIL;
            m_Panel.DrawBackground(*pCanvas, rect, static_cast<BYTE>(nPanel));
            return 0;
        });
}

LONG PdPrjDataMgr::OpenPanelData(const CString& path)
{
    CFile file;
    if (path.IsEmpty() || !file.Open(path.GetString(), CFile::modeRead | CFile::shareDenyNone))
        return SC_FILE_OPEN_FAILED;
    bool bNewer = false;
    const LONG status = ZelCatchStatus(
        [&]() -> LONG
        {
            CCompMemFile stream;
            stream.LoadFromFile(&file);
            // The display model does not enter the reading of a keypad.
            bNewer = !m_Panel.Load(stream, 0);
            return 0;
        });
    if (bNewer)
        return SC_RECORD_VERSION_UNKNOWN;
    // Once the keypad's version is accepted, nothing inside it is newer: what fails is damage.
    return PdDamagedFileStatus(status);
}

LONG PdPrjDataMgr::GetCommZelHostGUID(GUID& guid) const
{
    return CLSIDFromProgID(u"CommZelHost.CommZelHost", &guid);
}

LONG PdPrjDataMgr::SetProtection(Pd_PROTECTION level, const CString& password)
{
    CByteArray bytes;
    for (int i = 0; i < password.GetLength(); ++i)
        bytes.Add(static_cast<BYTE>(password[i]));
    return m_Prj.SetProtection(level, bytes);
}

LONG PdPrjDataMgr::GetCompilerSwitch(COMPILER_SWITCH& compilerSwitch) const
{
    EXCompilerProperties props;
    const LONG status = m_Prj.GetCompilerProperties(props);
    compilerSwitch = props.m_nCompileAs;
    return status;
}

LONG PdPrjDataMgr::SetSystemBlockData(const EXSBData& data)
{
    LONG status = m_Prj.SetSystemBlockData(data);
    if (status < 0)
        return status;
    // The port in use: the partner is polled and the controller tells the port it is
    // connected through; when any step fails the address is the one of port 0.
    int port = 0;
    PdNetworkInfo partner;
    int current = 0;
    int available = 0;
    if (m_Prj.GetCommRemoteAddress(partner) == 0 && g_DialogMgr.SendPoll(partner) >= 0 &&
        g_DialogMgr.GetPortInfo(partner, current, available) >= 0)
        port = current;
    if (port != 0 && port != 1)
        return 0;
    PdNetworkInfo address;
    address.SetNetworkType(eCOMMZel_NETWORK_TYPE_Tarvic);
    address.SetStationAddress(const_cast<EXSBData&>(data).GetCommunicationParms().GetNodeAddress(port));
    return m_Prj.SetPrjRemoteAddress(address, static_cast<WORD>(port), 1);
}

LONG PdPrjDataMgr::SetRunModeEdit(BOOL bOn)
{
    BOOL current = FALSE;
    const LONG status = m_Prj.GetRunModeEdit(current);
    if (status < 0)
        return status;
    if ((current != 0) == (bOn != 0))
        return 0;
    if (!bOn)
        g_StatusLoopMgr.StatusOffRME();
    m_Prj.SetRunModeEdit(bOn);
    if (g_pISigServer == nullptr)
        return 0;
    PdInstructionList::DropPassMemo();
    return g_pISigServer->SetRunModeEditMode(bOn);
}

namespace
{

bool SameTime(const sCOMMZel_SYSTEMTIME& plc, const SYSTEMTIME& project)
{
    return plc.wYear == project.wYear && plc.wMonth == project.wMonth && plc.wDayOfWeek == project.wDayOfWeek &&
           plc.wDay == project.wDay && plc.wHour == project.wHour && plc.wMinute == project.wMinute &&
           plc.wSecond == project.wSecond && plc.wMilliseconds == project.wMilliseconds;
}

SYSTEMTIME ToSystemTime(const sCOMMZel_SYSTEMTIME& plc)
{
    SYSTEMTIME time{};
    time.wYear = plc.wYear;
    time.wMonth = plc.wMonth;
    time.wDayOfWeek = plc.wDayOfWeek;
    time.wDay = plc.wDay;
    time.wHour = plc.wHour;
    time.wMinute = plc.wMinute;
    time.wSecond = plc.wSecond;
    time.wMilliseconds = plc.wMilliseconds;
    return time;
}

} // namespace

// The controller's times of its main program (block type 8, number 1, active).
LONG PdPrjDataMgr::PlcTimes(sCOMMZel_SYSTEMTIME& created, sCOMMZel_SYSTEMTIME& modified) const
{
    if (g_pIComm == nullptr)
        return PdNoConnectionStatus(E_POINTER);
    PdNetworkInfo partner;
    const LONG status = m_Prj.GetCommRemoteAddress(partner);
    if (status != 0)
        return status;
    partner.StampProcessId();
    return g_pIComm->GetBlockTimeStamps(partner, 8, 1, 0, &created, &modified);
}

LONG PdPrjDataMgr::ComparePrjCompToPlc(BOOL& bEqual, SYSTEMTIME& plcCreated, SYSTEMTIME& plcModified) const
{
    bEqual = FALSE;
    sCOMMZel_SYSTEMTIME created{};
    sCOMMZel_SYSTEMTIME modified{};
    LONG status = PlcTimes(created, modified);
    // A controller that holds no program block holds no program of this project: the two
    // differ, which is not a failure.
    if (status == eCOMMZel_ERROR_BLOCK_NOT_FOUND_EXT)
        return 0;
    if (status != 0)
        return status;
    plcCreated = ToSystemTime(created);
    plcModified = ToSystemTime(modified);
    SYSTEMTIME compCreated{};
    SYSTEMTIME compModified{};
    status = m_Prj.GetComparedTimes(compCreated, compModified);
    if (status != 0)
        return status;
    bEqual = SameTime(created, compCreated) && SameTime(modified, compModified) ? TRUE : FALSE;
    return 0;
}

LONG PdPrjDataMgr::ComparePrjToPlcTimeStamps(BOOL& bEqual) const
{
    bEqual = FALSE;
    sCOMMZel_SYSTEMTIME created{};
    sCOMMZel_SYSTEMTIME modified{};
    LONG status = PlcTimes(created, modified);
    // A controller that holds no program block holds no program of this project: the two
    // differ, which is not a failure.
    if (status == eCOMMZel_ERROR_BLOCK_NOT_FOUND_EXT)
        return 0;
    if (status != 0)
        return status;
    SYSTEMTIME projectCreated{};
    SYSTEMTIME projectModified{};
    status = GetTimes(projectCreated, projectModified);
    if (status != 0)
        return status;
    bEqual = SameTime(created, projectCreated) && SameTime(modified, projectModified) ? TRUE : FALSE;
    return 0;
}

LONG PdPrjDataMgr::ComparePrjCompToPlcTimeStamps(BOOL& bEqual, SYSTEMTIME& plcCreated, SYSTEMTIME& plcModified) const
{
    LONG status = ComparePrjCompToPlc(bEqual, plcCreated, plcModified);
    if (status != 0 || bEqual)
        return status;
    SYSTEMTIME projectCreated{};
    SYSTEMTIME projectModified{};
    status = GetTimes(projectCreated, projectModified);
    if (status != 0)
        return status;
    sCOMMZel_SYSTEMTIME created{};
    sCOMMZel_SYSTEMTIME modified{};
    created.wYear = plcCreated.wYear;
    created.wMonth = plcCreated.wMonth;
    created.wDayOfWeek = plcCreated.wDayOfWeek;
    created.wDay = plcCreated.wDay;
    created.wHour = plcCreated.wHour;
    created.wMinute = plcCreated.wMinute;
    created.wSecond = plcCreated.wSecond;
    created.wMilliseconds = plcCreated.wMilliseconds;
    modified.wYear = plcModified.wYear;
    modified.wMonth = plcModified.wMonth;
    modified.wDayOfWeek = plcModified.wDayOfWeek;
    modified.wDay = plcModified.wDay;
    modified.wHour = plcModified.wHour;
    modified.wMinute = plcModified.wMinute;
    modified.wSecond = plcModified.wSecond;
    modified.wMilliseconds = plcModified.wMilliseconds;
    bEqual = SameTime(created, projectCreated) && SameTime(modified, projectModified) ? TRUE : FALSE;
    return 0;
}
