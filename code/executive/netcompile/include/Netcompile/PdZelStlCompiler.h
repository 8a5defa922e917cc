// PdZelStlCompiler: compiles a statement-list network into the controller's instruction
// list and writes an instruction list back as statement-list lines.
#pragma once

#include <Netcompile/NetcompileTypes.h>

#include <Ifaceset/object/Pd_ID.h>
#include <Objkeep/PdPouObjMgr.h>
#include <Objkeep/PdSymObjMgr.h>
#include <Objkeep/PdTxtObjMgr.h>
#include <Sysbase/code/PdInstructionList.h>

class PdLineElement;

class PdZelStlCompiler
{
public:
    PdZelStlCompiler();
    PdZelStlCompiler(const PdZelStlCompiler&) = delete;
    PdZelStlCompiler& operator=(const PdZelStlCompiler&) = delete;
    ~PdZelStlCompiler();

    // Compiles every line; problems become events with their line and operand and count in
    // errorCount. A network with errors, or whose instructions do not fit the controller's
    // size limits, is left without instructions. Returns 0, or a code thrown by the model.
    LONG CompileNetwork(const Pd_ID& pou, WORD network, int& errorCount, int& binarySize, int reverseAfterCompile);
    // Writes the network's instructions back as its lines (a network never compiled keeps
    // its lines).
    LONG ReverseCompileNetwork(const Pd_ID& pou, WORD network, int skipCrossReference, int statusRequested,
                               int statusCurrent);

    // The events logged by the last call.
    int GetErrorCount() const { return m_nErrorCount; }

private:
    LONG CompileCall(WORD line, PdLineElement& element, CComPtr<ISigZelServer>& server);
    // Each takes the network (and unit) given, else looks them up as the manager gives them.
    LONG AddXrefEntries(PdLineNetwork* pDrawn = nullptr);
    LONG SwitchToSymbols(PdNetwork* pDrawn = nullptr, PdPou* pPou = nullptr);
    // The rows for the comments; how many were inserted in inserted.
    LONG AdjustRows(PdNetwork* pDrawn, int& inserted);
    // The rows for the comments, the cross reference unless skipped, and the symbols shown:
    // what every draw-back ends with. 0. The network drawn into in place, with its unit, when
    // nothing has replaced either since they were looked up.
    LONG FinishLines(int skipCrossReference, PdLineNetwork* pDrawn = nullptr, PdPou* pPou = nullptr);
    LONG LogError(const LONG& status, WORD line, int operandIndex);

    PdTxtObjMgr m_TxtMgr;
    PdSymObjMgr m_SymMgr;
    PdPouObjMgr m_PouMgr;
    PdInstructionList m_Instructions;
    // The list CompileNetwork generates into: m_Instructions, or the network's own list.
    PdInstructionList* m_pOutput = &m_Instructions;
    // The instructions the lines compiled so far gave, the first ones of the output.
    int m_nFilled = 0;
    Pd_ID m_Pou;
    WORD m_nNetwork = 0;
    int m_nErrorCount = 0;
};
