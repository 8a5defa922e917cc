// The types the verb tables name: the model's records and the managers the verbs forward to.
// Every area adds the headers of its own types here.
#pragma once

#include <Datawarden/network/PdCellDataManager.h>
#include <Datawarden/documents/PdChtDataMgr.h>
#include <Datawarden/documents/PdDbDataMgr.h>
#include <Datawarden/online/PdDialogMgr.h>
#include <Datawarden/network/PdFbdDataMgr.h>
#include <Datawarden/network/PdLadderMgr.h>
#include <Datawarden/documents/PdPouDataMgr.h>
#include <Datawarden/documents/PdPrjDataMgr.h>
#include <Datawarden/documents/PdSymDataMgr.h>
#include <Datawarden/documents/PdVarDataMgr.h>
#include <Datawarden/documents/PdXrefDataMgr.h>
#include <Datawarden/wizard/PdWizardDataMgr.h>
#include <Datawarden/documents/PdDocClipboard.h>
#include <Ifaceset/codec/CBuildOperand.h>
#include <Ifaceset/codec/CBaseOperand.h>
#include <Ifaceset/codec/COperand.h>
#include <Ifaceset/object/EXSymbolsVector.h>
#include <Featserver/IDeviceZelFeatures.h>
#include <Ifaceset/object/EXCompilerProperties.h>
#include <Ifaceset/sysblock/EXSBData.h>
#include <Ifaceset/print/EXPrintData.h>
#include <Ifaceset/object/StatusCode.h>
#include <Objkeep/ObjkeepTypes.h>
#include <SysbaseInterfaces/project/BlockZelInterfaces.h>
#include <ExecgateInterfaces/PdSymVerbTypes.h>
#include <Stashcheck/PdChtVerbTypes.h>
#include <ExecgateInterfaces/PdComVerbTypes.h>
#include <ExecgateInterfaces/PdWizVerbTypes.h>
#include <ExecgateInterfaces/ServiceRecords.h>
#include <Sysbase/project/PdComServers.h>
#include <Sysbase/status/PdStatBase.h>
#include <Sysbase/status/PdStatus.h>
#include <Sysbase/project/PdNetworkInfo.h>
#include <Sysbase/project/PdProject.h>
#include <Sysbase/data/PdReference.h>
#include <Sysbase/project/PdString.h>
#include <Sysbase/project/PdProjectList.h>
#include <afx/CString.h>
#include <afx/CArray.h>
#include <win/WinTypes.h>

// The status codes the verbs raise themselves.
inline constexpr LONG SC_SRV_NOTHING_USABLE = ZelResult(0xE0000AF0);
inline constexpr LONG SC_SRV_NULL_POINTER = ZelResult(0xE0000AF1);
inline constexpr LONG SC_SRV_BAD_KIND = ZelResult(0xE0000AF2);
inline constexpr LONG SC_SRV_BAD_ARGUMENT = ZelResult(0xE0000AFE);
// The desktop clipboard did not take what a copy offered it (the system's "cannot open the
// clipboard"); a cut then deletes nothing.
inline constexpr LONG SC_SRV_CLIPBOARD_REFUSED = ZelResult(0x800401D0);
// The clipboard format of plain text that the copies offer beside their own.
inline constexpr const char* SRV_CF_TEXT = "Text";
// A text longer than the caller's buffer: the buffer holds its beginning, terminated (the
// executive's code for the same case).
inline constexpr LONG SC_SRV_BUFFER_TOO_SMALL = ZelResult(0xA0000AF9);
// A typed operand names a symbol longer than a name can be (23 characters): refused, since
// the stored cell would keep only the beginning, which may name another symbol.
inline constexpr LONG SC_SRV_NAME_TOO_LONG = ZelResult(0xA0000AFA);
// A verb whose subsystem is not in this build yet (the status loop, the dialog manager, the
// find engine, the up/down manager): the standard "not implemented" code.
inline constexpr LONG SC_SRV_NOT_AVAILABLE = E_NOTIMPL;

// Runs a manager call that fills a model string and copies the text into the caller's
// string only when the call did not fail.
template <typename Call> long SrvCopyOnSuccess(CString& out, Call call)
{
    PdString text;
    const long status = call(text);
    if (status >= 0)
        out = text.m_Text;
    return status;
}

class CDC;

// Runs steps that throw their status code and returns the code.
template <typename Call> long SrvCatch(Call call)
{
    return ZelCatchStatus(call);
}

// Runs a call on the current project; SC_OBJ_NO_PROJECT without one.
template <typename Call> long SrvProject(Call call)
{
    if (g_pProject == nullptr)
        return SC_OBJ_NO_PROJECT;
    return call(*g_pProject);
}

// Runs a question on the device features of the current project's controller type;
// SC_OBJ_NO_PROJECT without a project or features.
template <typename Call> long SrvFeature(Call call)
{
    IDeviceZelFeatures2* pFeatures = g_pProject != nullptr ? g_pProject->GetProjectProfile() : nullptr;
    if (pFeatures == nullptr)
        return SC_OBJ_NO_PROJECT;
    return call(*pFeatures);
}

// The controller's communication data of the system verbs: passed through untouched.
struct PLC_COMM_DATA;

#include <Stashcheck/PdTextTypes.h>
