// The POU_ functions: compiling and reverse compiling networks and program units, preparing
// units for an editor, comments, titles and versions, networks and their clipboard, the
// dependency list, the symbol information rows and program status.
#pragma once

#include <Execgate/ExecTypes.h>

#include <memory>

// One Compile All pass, network by network through POU_CompileNetwork: while it lives on the
// thread, what the compilers learn from the project's signature server is kept from one
// network to the next, and it goes when the pass ends. Drop forgets it in the middle of the
// pass, where the caller lets other work run that might change the controller type or the
// project's settings.
class POU_CompilePass
{
public:
    POU_CompilePass();
    ~POU_CompilePass();
    POU_CompilePass(const POU_CompilePass&) = delete;
    POU_CompilePass& operator=(const POU_CompilePass&) = delete;
    static void Drop() noexcept;

private:
    struct Scope;
    std::unique_ptr<Scope> m_pScope;
};

long POU_IsNameUnique(CString& name);
long POU_GetVersion(const Pd_ID& unit, CString& version);
long POU_SetVersion(const Pd_ID& unit, const CString& version);
long POU_CompileNetwork(const Pd_ID& unit, unsigned short network, unsigned short& errors, unsigned short& size,
                        int& timeStampLock, LANGUAGE& language);
long POU_CompilePou(const Pd_ID& unit, unsigned short& errors, unsigned short& size, int option);
long POU_CompilePous(unsigned short& errors, unsigned short& size, int option);
long POU_PostCompile(unsigned short& count);
long POU_ReverseCompileNetwork(const Pd_ID& unit, unsigned short network);
long POU_ReverseCompilePou(const Pd_ID& unit);
long POU_ReverseCompilePous();
long POU_PrepPouForEditor(const Pd_ID& unit, const PROGRAMMING_EDITOR& editor);
long POU_PrepPousForEditor(const PROGRAMMING_EDITOR& editor);
long POU_GetComment(const Pd_ID& unit, CString& comment);
long POU_SetComment(const Pd_ID& unit, const CString& comment);
long POU_GetNetComment(const Pd_ID& unit, unsigned short network, CString& comment);
long POU_SetNetComment(const Pd_ID& unit, unsigned short network, const CString& comment);
long POU_GetNetTitle(const Pd_ID& unit, unsigned short network, CString& title);
long POU_SetNetTitle(const Pd_ID& unit, unsigned short network, const CString& title);
long POU_IsPasteAvailable(int& available, EDT_CLIP_TYPE& type);
long POU_GenerateDependencyList(const Pd_ID& unit);
long POU_GetNumDependencies(const Pd_ID& unit, int& count);
long POU_GetDependencyAt(const Pd_ID& unit, int index, Pd_ID& dependency, CString& name);
long POU_IsExecutionStatusOn(int& on);
long POU_IsPLCInRunMode(int& running);
long POU_GetNetCnt(const Pd_ID& unit, unsigned short& count);
// Empties the unit's undo list (after a step of it that could not be taken back).
long POU_FlushUndo(const Pd_ID& unit);
long POU_GetLastNet(const Pd_ID& unit, unsigned short& network);
long POU_IsValidNet(const Pd_ID& unit, unsigned short network, int& valid);
long POU_InsNet(const Pd_ID& unit, unsigned short first, unsigned short count);
long POU_DelNet(const Pd_ID& unit, unsigned short first, unsigned short count);
long POU_CutNet(const Pd_ID& unit, unsigned short first, unsigned short count);
long POU_CopyNet(const Pd_ID& unit, unsigned short first, unsigned short count);
long POU_PasteNet(const Pd_ID& unit, unsigned short first, unsigned short count);
long POU_CreateChart(const Pd_ID& unit, unsigned short first, unsigned short last, Pd_ID& chart);
long POU_GetSITRowCnt(const Pd_ID& unit, unsigned short network, unsigned short& count);
long POU_GetSITRow(const Pd_ID& unit, unsigned short network, unsigned short row, SYM_ELEMENT& element);
long POU_GetSITRowDataTypeMask(const Pd_ID& unit, unsigned short network, unsigned short row, DATA_TYPE_MASK& mask);
long POU_GetVarTblHeight(const Pd_ID& unit, int& height);
long POU_SetVarTblHeight(const Pd_ID& unit, int height);
long POU_IsStatusOn(int& on);
long POU_ColorStatus();
long POU_SetStatusRegion(void* window, const Pd_ID& unit, STAT_RECTANGLE& region);
long POU_StatusOn(void* window, const Pd_ID& unit, STAT_RECTANGLE& region, SYSTEMTIME& first, SYSTEMTIME& second, int a,
                  int b);
long POU_StatusOff();
long POU_SetViewReady(int ready);
