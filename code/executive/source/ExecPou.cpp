// The POU_ functions: forwards to the program-unit verbs; the program-status functions choose
// the verb of the project's language.
#include <Execgate/ExecPou.h>

#include "ExecPatterns.h"

#include <Sysbase/code/PdInstructionList.h>

struct POU_CompilePass::Scope
{
    PdInstructionList::CompilePassScope m_Pass;
};

POU_CompilePass::POU_CompilePass() : m_pScope(std::make_unique<Scope>()) {}

POU_CompilePass::~POU_CompilePass() = default;

void POU_CompilePass::Drop() noexcept
{
    PdInstructionList::DropPassMemo();
}

long POU_IsNameUnique(CString& name)
{
    return FilterStatus(ExecRetrieve().SRV_POU_IsNameUnique(name));
}

long POU_GetVersion(const Pd_ID& unit, CString& version)
{
    return FilterStatus(ExecRetrieve().SRV_POU_GetVersion(unit, version));
}

long POU_SetVersion(const Pd_ID& unit, const CString& version)
{
    return FilterStatus(ExecStore().SRV_POU_SetVersion(unit, version));
}

long POU_CompilePou(const Pd_ID& unit, unsigned short& errors, unsigned short& size, int option)
{
    return FilterStatus(ExecStore().SRV_POU_CompilePou(unit, errors, size, option));
}

long POU_CompilePous(unsigned short& errors, unsigned short& size, int option)
{
    return FilterStatus(ExecStore().SRV_POU_CompilePous(errors, size, option));
}

long POU_PostCompile(unsigned short& count)
{
    return FilterStatus(ExecStore().SRV_POU_PostCompile(count));
}

long POU_ReverseCompileNetwork(const Pd_ID& unit, unsigned short network)
{
    return FilterStatus(ExecStore().SRV_POU_ReverseCompileNetwork(unit, network));
}

long POU_ReverseCompilePou(const Pd_ID& unit)
{
    return FilterStatus(ExecStore().SRV_POU_ReverseCompilePou(unit));
}

long POU_ReverseCompilePous()
{
    return FilterStatus(ExecStore().SRV_POU_ReverseCompilePous());
}

long POU_PrepPouForEditor(const Pd_ID& unit, const PROGRAMMING_EDITOR& editor)
{
    // The editor decides itself what an internal error of the preparation means.
    return ExecStore().SRV_POU_PrepPouForEditor(unit, editor);
}

long POU_PrepPousForEditor(const PROGRAMMING_EDITOR& editor)
{
    return ExecStore().SRV_POU_PrepPousForEditor(editor);
}

long POU_GetComment(const Pd_ID& unit, CString& comment)
{
    return FilterStatus(ExecRetrieve().SRV_POU_GetComment(unit, comment));
}

long POU_SetComment(const Pd_ID& unit, const CString& comment)
{
    return FilterStatus(ExecStore().SRV_POU_SetComment(unit, comment));
}

long POU_GetNetComment(const Pd_ID& unit, unsigned short network, CString& comment)
{
    return FilterStatus(ExecRetrieve().SRV_POU_GetComment(unit, network, comment));
}

long POU_SetNetComment(const Pd_ID& unit, unsigned short network, const CString& comment)
{
    return FilterStatus(ExecStore().SRV_POU_SetComment(unit, network, comment));
}

long POU_GetNetTitle(const Pd_ID& unit, unsigned short network, CString& title)
{
    return FilterStatus(ExecRetrieve().SRV_POU_GetTitle(unit, network, title));
}

long POU_SetNetTitle(const Pd_ID& unit, unsigned short network, const CString& title)
{
    return FilterStatus(ExecStore().SRV_POU_SetTitle(unit, network, title));
}

long POU_IsPasteAvailable(int& available, EDT_CLIP_TYPE& type)
{
    return FilterStatus(ExecStore().SRV_POU_IsPasteAvailable(available, type));
}

long POU_GenerateDependencyList(const Pd_ID& unit)
{
    return FilterStatus(ExecStore().SRV_POU_GenerateDependencyList(unit));
}

long POU_GetNumDependencies(const Pd_ID& unit, int& count)
{
    return FilterStatus(ExecRetrieve().SRV_POU_GetNumDependencies(unit, count));
}

long POU_GetDependencyAt(const Pd_ID& unit, int index, Pd_ID& dependency, CString& name)
{
    return FilterStatus(ExecRetrieve().SRV_POU_GetDependencyAt(unit, index, dependency, name));
}

long POU_IsExecutionStatusOn(int& on)
{
    return FilterStatus(ExecRetrieve().SRV_POU_IsEXEStatusOn(on));
}

long POU_IsPLCInRunMode(int& running)
{
    return FilterStatus(ExecRetrieve().SRV_LAD_IsPLCInRunMode(running));
}

long POU_FlushUndo(const Pd_ID& unit)
{
    return FilterStatus(ExecStore().SRV_POU_FlushUndo(unit));
}

long POU_GetNetCnt(const Pd_ID& unit, unsigned short& count)
{
    return FilterStatus(ExecRetrieve().SRV_POU_GetNetCnt(unit, count));
}

long POU_GetLastNet(const Pd_ID& unit, unsigned short& network)
{
    return FilterStatus(ExecRetrieve().SRV_POU_GetLastNet(unit, network));
}

long POU_IsValidNet(const Pd_ID& unit, unsigned short network, int& valid)
{
    const ExecLanguage asked = ExecAskLanguage();
    if (asked.status != 0)
        return FilterStatus(asked.status);
    return FilterStatus(ExecRetrieve().SRV_POU_IsValidNet(unit, network, valid, asked.language));
}

long POU_InsNet(const Pd_ID& unit, unsigned short first, unsigned short count)
{
    return FilterStatus(ExecStore().SRV_POU_Insert(unit, first, count, PD_LANG_NONE));
}

long POU_DelNet(const Pd_ID& unit, unsigned short first, unsigned short count)
{
    return FilterStatus(ExecStore().SRV_POU_Delete(unit, first, count));
}

long POU_CutNet(const Pd_ID& unit, unsigned short first, unsigned short count)
{
    return FilterStatus(ExecStore().SRV_POU_Cut(unit, first, count, nullptr));
}

long POU_CopyNet(const Pd_ID& unit, unsigned short first, unsigned short count)
{
    return FilterStatus(ExecStore().SRV_POU_Copy(unit, first, count, nullptr));
}

long POU_PasteNet(const Pd_ID& unit, unsigned short first, unsigned short count)
{
    return FilterStatus(ExecStore().SRV_POU_Paste(unit, first, count));
}

long POU_CreateChart(const Pd_ID& unit, unsigned short first, unsigned short last, Pd_ID& chart)
{
    return FilterStatus(ExecStore().SRV_POU_CreateChart(unit, first, last, chart));
}

long POU_GetSITRowCnt(const Pd_ID& unit, unsigned short network, unsigned short& count)
{
    return FilterStatus(ExecRetrieve().SRV_POU_GetSITRowCnt(unit, network, count));
}

long POU_GetSITRow(const Pd_ID& unit, unsigned short network, unsigned short row, SYM_ELEMENT& element)
{
    return FilterStatus(ExecRetrieve().SRV_POU_GetSITRow(unit, network, row, element));
}

long POU_GetVarTblHeight(const Pd_ID& unit, int& height)
{
    return FilterStatus(ExecRetrieve().SRV_POU_GetVarTblHeight(unit, height));
}

long POU_SetVarTblHeight(const Pd_ID& unit, int height)
{
    return FilterStatus(ExecStore().SRV_POU_SetVarTblHeight(unit, height));
}

long POU_IsStatusOn(int& on)
{
    return ExecDispatchLanguage([&] { return ExecRetrieve().SRV_FBD_IsStatusOn(on); },
                                [&] { return ExecRetrieve().SRV_LAD_IsStatusOn(on); },
                                [&] { return ExecStore().TxtIsStatusOn(on); });
}

long POU_ColorStatus()
{
    return ExecDispatchLanguage([] { return ExecRetrieve().SRV_FBD_ColorStatus(); },
                                [] { return ExecRetrieve().SRV_LAD_ColorStatus(); },
                                [] { return ExecStore().TxtColorStatus(); });
}

long POU_StatusOff()
{
    return ExecDispatchLanguage([] { return ExecStore().SRV_FBD_StatusOff(); },
                                [] { return ExecStore().SRV_LAD_StatusOff(); },
                                [] { return ExecStore().TxtStatusOff(); });
}

long POU_SetViewReady(int ready)
{
    return ExecDispatchLanguage([&] { return ExecStore().SRV_FBD_SetViewReady(ready); },
                                [&] { return ExecStore().SRV_LAD_SetViewReady(ready); },
                                [&] { return ExecStore().TxtSetViewReady(ready); });
}

long POU_CompileNetwork(const Pd_ID& unit, unsigned short network, unsigned short& errors, unsigned short& size,
                        int& timeStampLock, LANGUAGE& language)
{
    return FilterStatus(ExecStore().SRV_POU_CompileNetwork(unit, network, errors, size, timeStampLock, language));
}

long POU_GetSITRowDataTypeMask(const Pd_ID& unit, unsigned short network, unsigned short row, DATA_TYPE_MASK& mask)
{
    return FilterStatus(ExecRetrieve().SRV_POU_GetSITRowDataTypeMask(unit, network, row, mask));
}

long POU_SetStatusRegion(void* window, const Pd_ID& unit, STAT_RECTANGLE& region)
{
    const HWND view = static_cast<HWND>(window);
    return ExecDispatchLanguage([&] { return ExecStore().SRV_FBD_SetStatusRegion(view, unit, region); },
                                [&] { return ExecStore().SRV_LAD_SetStatusRegion(view, unit, region); },
                                [&] { return ExecStore().TxtSetStatusRegion(view, unit, region); });
}

long POU_StatusOn(void* window, const Pd_ID& unit, STAT_RECTANGLE& region, SYSTEMTIME& first, SYSTEMTIME& second, int a,
                  int b)
{
    const HWND view = static_cast<HWND>(window);
    return ExecDispatchLanguage([&] { return ExecStore().SRV_FBD_StatusOn(view, unit, region, first, second, a, b); },
                                [&] { return ExecStore().SRV_LAD_StatusOn(view, unit, region, first, second, a, b); },
                                [&] { return ExecStore().TxtStatusOn(view, unit, region, first, second, a, b); });
}
