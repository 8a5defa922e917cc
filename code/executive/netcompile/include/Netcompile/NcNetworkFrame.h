// NcNetworkFrame: the frame of the ladder and block-diagram compilers: a network's compile
// with the check that its code draws back, and the draw-back of a network's code as a picture
// with its store. The language is the frame's parameter; each compiler supplies its steps.
#pragma once

#include <Ifaceset/object/Pd_ID.h>
#include <Objkeep/PdPouObjMgr.h>
#include <Objkeep/PdPrjObjMgr.h>
#include <Sysbase/code/PdCellElement.h>
#include <Sysbase/code/PdElement.h>
#include <Sysbase/code/PdInstructionList.h>
#include <Sysbase/project/PdProject.h>

#include <vector>

class PdUndoMgr;

class NcNetworkFrame
{
public:
    NcNetworkFrame(const NcNetworkFrame&) = delete;
    NcNetworkFrame& operator=(const NcNetworkFrame&) = delete;
    virtual ~NcNetworkFrame();

    // Compiles one network and replaces its instructions. Errors in the drawing become
    // events with their row and column (unless internalStore) and count in errorCount; only
    // internal errors and failures of the model are returned.
    LONG CompileNetwork(const Pd_ID& pou, WORD network, int& errorCount, int& codeSize, int commit, int internalStore);

    // Draws the network's instructions (or, with useGivenList, the list given at construction)
    // as a picture of the language and, with commit, stores it; after a conversion the network
    // holds the instructions compiled from the new picture. A picture that cannot be drawn, or
    // a failure while it is stored, leaves the network as it was.
    LONG ReverseCompileNetwork(const Pd_ID& pou, WORD network, int commit, int useGivenList, int colouring,
                               int statusRequested, int statusCurrent);

    // The last reverse compile failed because the picture grew past the grid (a block
    // diagram's only).
    virtual int GridExhausted() const { return 0; }

protected:
    // A compiler of the language whose lists belong to the container.
    NcNetworkFrame(LANGUAGE language, PdObject* pContainer);

    // Counts an error of the drawing and, unless the compile is the reverse compiler's own,
    // sends it as the language's event.
    LONG LogError(LONG code, int row, int column, int extra);
    // LogError of an operand that names a symbol no table holds: the message names the unit
    // and the symbol too.
    LONG LogUnknownSymbol(int row, int column, int extra, const CString& symbol);
    LONG AbortReverseCompile(LONG status);
    // A conversion that cannot draw the network, or whose picture does not compile back,
    // refuses with 0xA000002F: the network stays in its language. A check of a given list
    // and the status colouring keep the code.
    LONG Refusal(LONG status) const;
    int Remaining() const { return m_pInput->GetSize() - m_nFront; }
    // The signature for an element's operand checks. The element's GetSig asks the server of
    // its containers about its id and sub-id: the answer is the same for every element of the
    // network in the same container, so it is asked once per compile (a server may be
    // unloaded between compiles).
    CComPtr<ISigZelSignature> SignatureOf(const PdElement& element);
    // Operands that stand in no cell of the network are checked (`check`, given the cell) in a
    // cell of the network made for the check; 0 when the network is not there.
    template <class Check> LONG CheckInScratchCell(WORD id, WORD subId, PdOperandList* pOperands, Check check)
    {
        PdNetwork* pNetwork = nullptr;
        if (m_PouMgr.GetNetwork(m_Pou, m_nNetwork, pNetwork) != 0 || pNetwork == nullptr)
            return 0;
        PdCellElement scratch(pNetwork);
        scratch.GetOperands().StopUseReports();
        scratch.SetInstructionId(id, subId);
        scratch.ReplaceOperands(pOperands);
        return check(scratch);
    }

    // The steps of the forward compile.
    // Before the compile, and after it however it ended.
    virtual void BeginCompile() {}
    virtual void EndCompile() {}
    virtual LONG InitializePrivateData(const Pd_ID& pou, WORD network) = 0;
    virtual LONG OpenNetwork() = 0;
    // The graph of the opened network.
    virtual LONG CreateGraph() = 0;
    virtual LONG GenerateCode() = 0;
    // The compiler's own check that a list draws back, reading the list where it lies.
    virtual NcNetworkFrame& CheckerFor(PdInstructionList& list) = 0;
    // After a compile that ended well: the graph and the grid are emptied.
    virtual void ReleaseNetwork() = 0;
    virtual LONG AbortCompile(LONG code) = 0;

    // The steps of the reverse compile.
    // The state of one draw-back, reset.
    virtual void BeginReverse() = 0;
    virtual LONG GenerateMatrix() = 0;
    // After a drawing that failed.
    virtual void DrawingFailed() {}
    // The drawn picture is kept for the callers that look at it.
    virtual void KeepPicture() = 0;
    // Whether the network shows exactly the picture that CommitMatrix would store.
    virtual bool PictureShown() = 0;
    // Stores the picture into the network and files its cross references; with bStore false
    // only the references (and the operands shown as the project's address mode), for a
    // network that shows the picture already (PictureShown).
    virtual LONG CommitMatrix(bool bStore) = 0;
    // The end of CommitMatrix: the network's operands shown in the project's address mode. A
    // picture left as it was (bStored false) in a network this compile switched to symbols
    // already, in the same mode, would not change again and is not switched twice.
    LONG ShowInAddressMode(bool bStored);
    virtual LONG ColorMatrixForStatus() = 0;
    virtual void FreeMemory() = 0;
    // The cell manager of the language, whose stores a recording of the draw-back undoes.
    virtual PdUndoMgr& CellManager() = 0;
    // What a draw-back that failed after its picture was drawn returns.
    virtual LONG RedrawFailed(LONG status) = 0;

    const LANGUAGE m_eLanguage;
    PdPouObjMgr m_PouMgr;
    PdPrjObjMgr m_PrjMgr;
    PdInstructionList m_Output;
    // The list the code is generated into: the network's own outside an undo recording (see
    // CompileNetwork), else m_Output.
    PdInstructionList* m_pOutput = &m_Output;
    PROGRAMMING_MODE m_nMode = 0;
    Pd_ID m_Pou;
    WORD m_nNetwork = 0;
    int m_bInternalStore = 0;
    int m_nErrorCount = 0;

    // Reverse state. The list read is m_Input, or the caller's list, which a check reads where
    // it lies.
    PdInstructionList m_Input;
    PdInstructionList* m_pInput = &m_Input;
    // The drawing reads the input from this position on and consumes what it recognised by
    // moving it; the list itself is not changed.
    int m_nFront = 0;
    int m_bCommit = 0;
    int m_bUseGivenList = 0;
    // Set while the run draws and compiles its picture: a code thrown then is a refusal.
    int m_bDrawing = 0;
    int m_bColouring = 0;
    int m_bStatusRequested = 0;
    int m_bStatusCurrent = 0;
    // The network the running compile switched to symbols before it read the network (the
    // check of its list is given it too); nullptr outside a compile and in the check of a
    // picture of our own.
    const PdNetwork* m_pSymbolsShown = nullptr;

private:
    // The signatures SignatureOf found in this compile, by the element's container, id and
    // sub-id.
    struct CheckSignature
    {
        const PdObject* m_pContainer;
        WORD m_nId;
        int m_nSubId;
        CComPtr<ISigZelSignature> m_Signature;
    };
    std::vector<CheckSignature> m_aSignatures;
};
