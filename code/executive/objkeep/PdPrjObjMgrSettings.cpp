// PdPrjObjMgr: the project settings, each handed to the current project.
#include <Objkeep/PdPrjObjMgr.h>

#include <Sysbase/symbols/PdGlbTable.h>
#include <Sysbase/symbols/PdGlbTableMap.h>
#include <Sysbase/project/PdProjectList.h>

LONG PdPrjObjMgr::GetProtection(Pd_PROTECTION& level) const
{
    return ZelCatchStatus([&]() { Current().GetProtectionLevel(level); });
}

LONG PdPrjObjMgr::SetProtection(Pd_PROTECTION level, const CByteArray& password)
{
    return ZelCatchStatus(
        [&]()
        {
            Current().SetProtectionLevel(level, password);
            Modified();
        });
}

LONG PdPrjObjMgr::StampCompile(int nBlockType, int nFlag)
{
    return ZelCatchStatus([&]() { return Current().StampCompile(nBlockType, nFlag); });
}

LONG PdPrjObjMgr::KeepCompiledState()
{
    return ZelCatchStatus([&]() { Current().KeepCompiledState(); });
}

LONG PdPrjObjMgr::PutBackCompiledState(int bPutBack)
{
    return ZelCatchStatus([&]() { Current().PutBackCompiledState(bPutBack != 0 ? TRUE : FALSE); });
}

LONG PdPrjObjMgr::NeedsCompile(int nBlockType, int nFlag, int& needs) const
{
    return ZelCatchStatus([&]() { return Current().NeedsCompile(nBlockType, nFlag, needs); });
}

LONG PdPrjObjMgr::SetLang(const LANGUAGE& lang)
{
    return ZelCatchStatus([&]() { Current().SetLang(lang); });
}

LONG PdPrjObjMgr::GetPrintProperties(PRINT_PROPERTIES& props) const
{
    return ZelCatchStatus([&]() { props = Current().GetPrintProperties(); });
}

LONG PdPrjObjMgr::SetPrintProperties(const PRINT_PROPERTIES& props)
{
    return ZelCatchStatus([&]() { Current().SetPrintProperties(props); });
}

LONG PdPrjObjMgr::GetLadPrintOptions(EDITOR_PRINT_PROPERTIES& options) const
{
    return ZelCatchStatus([&]() { options = Current().GetLadPrintOptions(); });
}

LONG PdPrjObjMgr::SetLadPrintOptions(const EDITOR_PRINT_PROPERTIES& options)
{
    return ZelCatchStatus([&]() { Current().SetLadPrintOptions(options); });
}

LONG PdPrjObjMgr::GetFBDPrintOptions(EDITOR_PRINT_PROPERTIES& options) const
{
    return ZelCatchStatus([&]() { options = Current().GetFBDPrintOptions(); });
}

LONG PdPrjObjMgr::SetFBDPrintOptions(const EDITOR_PRINT_PROPERTIES& options)
{
    return ZelCatchStatus([&]() { Current().SetFBDPrintOptions(options); });
}

LONG PdPrjObjMgr::GetSTLPrintOptions(EDITOR_PRINT_PROPERTIES& options) const
{
    return ZelCatchStatus([&]() { options = Current().GetSTLPrintOptions(); });
}

LONG PdPrjObjMgr::SetSTLPrintOptions(const EDITOR_PRINT_PROPERTIES& options)
{
    return ZelCatchStatus([&]() { Current().SetSTLPrintOptions(options); });
}

LONG PdPrjObjMgr::GetSymPrintOptions(EDITOR_PRINT_PROPERTIES& options) const
{
    return ZelCatchStatus([&]() { options = Current().GetSYMPrintOptions(); });
}

LONG PdPrjObjMgr::SetSymPrintOptions(const EDITOR_PRINT_PROPERTIES& options)
{
    return ZelCatchStatus([&]() { Current().SetSYMPrintOptions(options); });
}

LONG PdPrjObjMgr::GetChtPrintOptions(EDITOR_PRINT_PROPERTIES& options) const
{
    return ZelCatchStatus([&]() { options = Current().GetCHTPrintOptions(); });
}

LONG PdPrjObjMgr::SetChtPrintOptions(const EDITOR_PRINT_PROPERTIES& options)
{
    return ZelCatchStatus([&]() { Current().SetCHTPrintOptions(options); });
}

LONG PdPrjObjMgr::GetDBPrintOptions(EDITOR_PRINT_PROPERTIES& options) const
{
    return ZelCatchStatus([&]() { options = Current().GetDBPrintOptions(); });
}

LONG PdPrjObjMgr::SetDBPrintOptions(const EDITOR_PRINT_PROPERTIES& options)
{
    return ZelCatchStatus([&]() { Current().SetDBPrintOptions(options); });
}

namespace
{
// The stored destination as it is, with the dotted text of a TCP/IP address beside it.
void DescribeRemoteDestination(PdNetworkInfo& address, const sCOMMZel_NETWORK_INFO& stored)
{
    address.SetIPAddress(0);
    if (stored.m_eNetworkType == eCOMMZel_NETWORK_TYPE_TCPIP)
        address.SetIPAddress(static_cast<DWORD>(stored.m_sTCPIPInfo.m_lIPAddress));
    address.GetInfo() = stored;
}
} // namespace

LONG PdPrjObjMgr::GetCommRemoteAddress(PdNetworkInfo& address) const
{
    return ZelCatchStatus([&]() { DescribeRemoteDestination(address, Current().GetCommRemoteAddress()); });
}

LONG PdPrjObjMgr::SetCommRemoteAddress(const PdNetworkInfo& address)
{
    return ZelCatchStatus([&]() { Current().SetCommRemoteAddress(address.GetInfo()); });
}

LONG PdPrjObjMgr::GetPrjRemoteAddress(PdNetworkInfo& address) const
{
    return ZelCatchStatus([&]() { DescribeRemoteDestination(address, Current().GetPrjRemoteAddress()); });
}

LONG PdPrjObjMgr::SetPrjRemoteAddress(const PdNetworkInfo& address, WORD nPort, int bSetStation)
{
    return ZelCatchStatus(
        [&]()
        {
            Current().SetPrjRemoteAddress(address.GetInfo(), nPort, bSetStation);
            Modified();
        });
}

LONG PdPrjObjMgr::SetNetworkInfoType()
{
    return ZelCatchStatus([&]() { Current().SetNetworkInfoType(); });
}

LONG PdPrjObjMgr::GetDeviceIDs(PdString& type, PdString& version) const
{
    return ZelCatchStatus(
        [&]()
        {
            CString t;
            CString v;
            Current().GetDeviceIDs(t, v);
            type = t;
            version = v;
        });
}

LONG PdPrjObjMgr::SetDeviceIDs(const PdString& type, const PdString& version)
{
    return ZelCatchStatus(
        [&]()
        { return Current().SetDeviceIDs(CString(type.m_Text.GetString()), CString(version.m_Text.GetString())); });
}

LONG PdPrjObjMgr::GetBaudRate(BAUD_RATE& rate) const
{
    return ZelCatchStatus([&]() { rate = Current().GetBaudRate(); });
}

LONG PdPrjObjMgr::SetBaudRate(const BAUD_RATE& rate, WORD nPort)
{
    return ZelCatchStatus(
        [&]()
        {
            Current().SetBaudRate(rate, nPort);
            Modified();
        });
}

LONG PdPrjObjMgr::GetCommEntryPoint(PdString& entryPoint) const
{
    return ZelCatchStatus([&]() { entryPoint = Current().GetCommEntryPoint(); });
}

LONG PdPrjObjMgr::SetCommEntryPoint(const PdString& entryPoint)
{
    return ZelCatchStatus([&]() { Current().SetCommEntryPoint(CString(entryPoint.m_Text.GetString())); });
}

LONG PdPrjObjMgr::SetDefaultName(int bDefault)
{
    return ZelCatchStatus([&]() { Current().DefaultName(bDefault != 0 ? TRUE : FALSE); });
}

LONG PdPrjObjMgr::IsDefaultName(int& bDefault) const
{
    return ZelCatchStatus([&]() { bDefault = Current().DefaultName(); });
}

LONG PdPrjObjMgr::SetDirty(int bDirty)
{
    return ZelCatchStatus([&]() { Current().SetDirty(bDirty != 0 ? TRUE : FALSE); });
}

LONG PdPrjObjMgr::IsDirty(int& bDirty) const
{
    return ZelCatchStatus([&]() { bDirty = Current().IsDirty(); });
}

LONG PdPrjObjMgr::GetStatusOperandMode(STATUS_OPERAND_MODE& mode) const
{
    return ZelCatchStatus([&]() { mode = Current().GetStatusMode(); });
}

LONG PdPrjObjMgr::SetStatusOperandMode(const STATUS_OPERAND_MODE& mode)
{
    return ZelCatchStatus([&]() { Current().SetStatusMode(mode); });
}

LONG PdPrjObjMgr::GetRunModeEdit(int& bOn) const
{
    return ZelCatchStatus([&]() { bOn = Current().IsInRunModeEdit(); });
}

LONG PdPrjObjMgr::ExitStatus()
{
    return ZelCatchStatus([&]() { Current().ExitStatus(); });
}

LONG PdPrjObjMgr::GetStopRunCnt(WORD& count) const
{
    return ZelCatchStatus([&]() { count = Current().GetStopRunCnt(); });
}

LONG PdPrjObjMgr::SetStopRunCnt(WORD count)
{
    return ZelCatchStatus([&]() { Current().SetStopRunCnt(count); });
}

LONG PdPrjObjMgr::GetTimeStampLock(int& bLock) const
{
    return ZelCatchStatus([&]() { bLock = Current().IsTimeStampLocked(); });
}

LONG PdPrjObjMgr::SwitchToValues(DWORD tableId)
{
    return ZelCatchStatus(
        [&]()
        {
            PdProject& project = Current();
            PdGlbTableMap* pTables = project.GetSymTableMap();
            const Pd_ID id(static_cast<Pd_IDType>(tableId >> 16), static_cast<WORD>(tableId & 0xFFFF), PD_PROT_DEFAULT,
                           GUID_NULL);
            PdGlbTable* pTable = nullptr;
            if (pTables == nullptr || !pTables->GetAt(id, pTable) || pTable == nullptr)
                THROW_STATUS(SC_OBJ_NO_SYM_TABLE);
            project.SwitchToValue(1, pTable->GetGUID());
            Modified();
        });
}

LONG PdPrjObjMgr::ValidateSystemBlock(WORD& first, WORD& count)
{
    return ZelCatchStatus([&]() { return static_cast<LONG>(Current().ValidateSystemBlock(first, count)); });
}

LONG PdPrjObjMgr::SetExeBaseOffsets()
{
    return ZelCatchStatus([&]() { Current().SetExeBaseOffsets(); });
}

LONG PdPrjObjMgr::GetCompilerProperties(EXCompilerProperties& props) const
{
    return ZelCatchStatus([&]() { props = Current().GetCompilerProperties(); });
}

LONG PdPrjObjMgr::SetCompilerProperties(const EXCompilerProperties& props)
{
    return ZelCatchStatus(
        [&]()
        {
            Current().SetCompilerProperties(props);
            Modified();
        });
}
