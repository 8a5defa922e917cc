// PdPrjDataMgr: the settings with logic of their own: protection, the system block, RUN-mode
// edit, the compiler switch, the symbol switch and the comparisons with the controller.
#include <Datawarden/PdPrjDataMgr.h>

#include <Ifaceset/EXCompilerProperties.h>
#include <Ifaceset/EXSBData.h>
#include <Objkeep/ObjkeepTypes.h>
#include <Signserver/SigZelInterfaces.h>
#include <Sysbase/PdComServers.h>
#include <Sysbase/PdProjectList.h>
#include <com/ComApi.h>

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

LONG PdPrjDataMgr::DrawPanel(int, CDC*) { return E_NOTIMPL; }

LONG PdPrjDataMgr::OpenPanelData(const CString&) { return E_NOTIMPL; }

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

LONG PdPrjDataMgr::GetCompilerSwitch(LONG& compilerSwitch) const
{
    EXCompilerProperties props;
    const LONG status = m_Prj.GetCompilerProperties(props);
    compilerSwitch = static_cast<LONG>(props.m_nCompileAs);
    return status;
}

LONG PdPrjDataMgr::SetSystemBlockData(const EXSBData& data)
{
    LONG status = m_Prj.SetSystemBlockData(data);
    if (status < 0)
        return status;
    // The port in use: the connection server polls the partner; which port answered it does
    // not report in this build, so a reachable partner counts as port 0 like an unreachable.
    WORD port = 0;
    PdNetworkInfo partner;
    if (m_Prj.GetCommRemoteAddress(partner) == 0 && g_pIComm != nullptr)
        g_pIComm->SendPoll(partner);
    if (port != 0 && port != 1)
        return 0;
    PdNetworkInfo address;
    address.SetNetworkType(eCOMMZel_NETWORK_TYPE_Tarvic);
    address.SetStationAddress(const_cast<EXSBData&>(data).GetCommunicationParms().GetNodeAddress(port));
    return m_Prj.SetPrjRemoteAddress(address, port, 1);
}

LONG PdPrjDataMgr::SetRunModeEdit(BOOL bOn)
{
    BOOL current = FALSE;
    const LONG status = m_Prj.GetRunModeEdit(current);
    if (status < 0)
        return status;
    if ((current != 0) == (bOn != 0))
        return 0;
    m_Prj.SetRunModeEdit(bOn);
    if (g_pISigServer == nullptr)
        return 0;
    return g_pISigServer->SetRunModeEditMode(bOn);
}

// The connection server of this build does not read block time stamps of the controller:
// the three comparisons answer "not equal" with E_NOTIMPL.
LONG PdPrjDataMgr::ComparePrjCompToPlc(BOOL& bEqual, SYSTEMTIME&, SYSTEMTIME&) const
{
    bEqual = FALSE;
    return E_NOTIMPL;
}

LONG PdPrjDataMgr::ComparePrjToPlcTimeStamps(BOOL& bEqual) const
{
    bEqual = FALSE;
    return E_NOTIMPL;
}

LONG PdPrjDataMgr::ComparePrjCompToPlcTimeStamps(BOOL& bEqual, SYSTEMTIME&, SYSTEMTIME&) const
{
    bEqual = FALSE;
    return E_NOTIMPL;
}
