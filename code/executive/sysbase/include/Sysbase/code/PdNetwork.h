// PdNetwork: one network of a unit: texts, language, compiled instructions and bookmark.
#pragma once

#include <ExecgateInterfaces/ProjectSettings.h>
#include <Sysbase/project/PdCommentList.h>
#include <Sysbase/code/PdInstructionList.h>
#include <Sysbase/project/PdString.h>
#include <Sysbase/project/PdStringList.h>
#include <Sysbase/symbols/PdSymUseList.h>
#include <Sysbase/symbols/PdSymbolTypes.h>

#include <memory>
#include <optional>
#include <vector>

extern const GUID g_pdNetworkID;

class PdOperandList;
class PdPou;

inline bool PdIsCellLanguage(LANGUAGE language)
{
    return language == PD_LANG_FBD || language == PD_LANG_LAD || language == PD_LANG_SFC;
}
inline bool PdIsLineLanguage(LANGUAGE language)
{
    return language == PD_LANG_ST || language == PD_LANG_IL || language == PD_LANG_STL;
}

// Abstract: the cell and line networks add their elements. The network is the symbol-use
// sink of the operand lists of its elements (QueryBase with g_pdSymUseSinkID).
class PdNetwork : public PdObject, public IPdSymUseSink
{
public:
    explicit PdNetwork(PdObject* pContainer = nullptr);
    ~PdNetwork() override;

    const GUID& GetClsId() const override;
    void* QueryBase(const GUID& clsid) const override;
    // Code lines, code comments, compiled instructions and symbol uses; the texts, language
    // and bookmark stay.
    void Empty() override;

    void GetTitle(PdString& title) const { title = m_Title; }
    void SetTitle(const PdString& title) { m_Title = title; }
    void GetComment(PdString& comment) const { comment = m_Comment; }
    void SetComment(const PdString& comment) { m_Comment = comment; }
    // The code lines and code comments, slot by slot: a slot may be empty (no element),
    // which the single-slot getters give as null.
    PdStringList& GetCodeLines() { return m_CodeLines; }
    const PdStringList& GetCodeLines() const { return m_CodeLines; }
    int GetCodeLineCnt() const { return m_CodeLines.GetSize(); }
    int ReplaceCodeLines(const PdStringList& lines)
    {
        m_CodeLines = lines;
        return 1;
    }
    int RemoveCodeLines()
    {
        m_CodeLines.Empty();
        return 1;
    }
    PdString* GetCodeLine(int line) const
    {
        PdString* pLine = nullptr;
        return m_CodeLines.GetAt(line, pLine) ? pLine : nullptr;
    }
    int AddCodeLine(const PdString* pLine) { return m_CodeLines.Add(pLine); }
    int ReplaceCodeLine(int line, const PdString* pLine) { return m_CodeLines.ReplaceAt(line, pLine); }
    int InsertCodeLine(int line) { return m_CodeLines.InsertAt(line, nullptr); }
    int RemoveCodeLine(int line) { return m_CodeLines.RemoveAt(line); }

    PdCommentList& GetCodeComments() { return m_CodeComments; }
    const PdCommentList& GetCodeComments() const { return m_CodeComments; }
    int GetCodeCommentCnt() const { return m_CodeComments.GetSize(); }
    int ReplaceCodeComments(const PdCommentList& comments)
    {
        m_CodeComments = comments;
        return 1;
    }
    int RemoveCodeComments()
    {
        m_CodeComments.Empty();
        return 1;
    }
    PdComment* GetCodeComment(int line) const
    {
        PdComment* pComment = nullptr;
        return m_CodeComments.GetAt(line, pComment) ? pComment : nullptr;
    }
    int AddCodeComment(const PdComment* pComment) { return m_CodeComments.Add(pComment); }
    int ReplaceCodeComment(int line, const PdComment* pComment) { return m_CodeComments.ReplaceAt(line, pComment); }
    int InsertCodeComment(int line) { return m_CodeComments.InsertAt(line, nullptr); }
    int RemoveCodeComment(int line) { return m_CodeComments.RemoveAt(line); }

    LANGUAGE GetLanguage() const { return m_nLanguage; }
    virtual void SetLanguage(LANGUAGE language) { m_nLanguage = language; }
    // The list is made from its stored form when first asked for (see m_pStoredInsts).
    PdInstructionList& GetCompInsts() { return m_pStoredInsts ? MakeCompInsts() : m_CompInsts; }
    const PdInstructionList& GetCompInsts() const { return m_pStoredInsts ? MakeCompInsts() : m_CompInsts; }
    void ReplaceCompInsts(const PdInstructionList& instructions)
    {
        m_pStoredInsts.reset();
        m_CompInsts = instructions;
    }
    void RemoveCompInsts()
    {
        m_pStoredInsts.reset();
        m_CompInsts.Empty();
    }
    // The compiled size for the standard unit id, in its low 16 bits.
    int GetBinarySize();
    LONG GetExeBaseOffset() const { return m_CompInsts.GetExeBaseOffset(); }
    int SetExeBaseOffset(LONG offset) { return GetCompInsts().SetExeBaseOffset(offset); }
    // 1 while the compiled instructions are kept in their stored form only (none asked for
    // since the network was read or copied from one that kept them so).
    bool KeepsStoredInsts() const { return m_pStoredInsts != nullptr; }
    PdSymUseList& GetSymUses() { return m_SymUses; }
    int GetSymUseCnt() const { return m_SymUses.GetRowCount(); }
    const EXString* GetSymUseRow(int nRow) const { return m_SymUses.GetRow(nRow); }
    // The uses of the unit's local variables, by their names (without "#").
    int GetLocalUseCnt() const { return m_LocalUses.GetRowCount(); }
    const EXString* GetLocalUseRow(int nRow) const { return m_LocalUses.GetRow(nRow); }
    // Networks reach the signature server through their project.
    void SetSigServer(const CComPtr<ISigZelServer>&) {}

    // One operand entering (remove 0) or leaving (remove 1) the network: a use of the valid
    // global symbol that it names, registered with the project's symbol tables.
    void UpdateSymUse(const CBaseOperand& operand, int bRemove) override;
    // UpdateSymUse of every operand of the lists in their order, with one look-up of the
    // symbol tables.
    void UpdateListSymUses(const std::vector<const PdOperandList*>& lists, int bRemove);
    // Every operand of every element; removing empties the uses at the end.
    virtual void UpdateSymUses(int bRemove) = 0;
    // By unit id: the unit of the project that contains the network (else of the current
    // project); nothing when there is none.
    virtual void SwitchToSymbol(const Pd_ID& pouId, int mode);
    virtual void SwitchToValue(const Pd_ID& pouId, int mode);
    virtual void SwitchToSymbol(const PdPou& pou, int mode) = 0;
    virtual void SwitchToValue(const PdPou& pou, int mode) = 0;
    virtual void FixLitPouOps() = 0;

    virtual void RemoveElements() = 0;
    virtual void RenameCall(const CString& oldName, const CString& newName);
    virtual void RenumberCall(const Pd_ID& oldId, const Pd_ID& newId);
    // A global symbol got a new name: its uses by the old name in the elements and the
    // compiled instructions take the new one (PdOperandList::RenameSymbol). The symbol-use
    // list is the caller's to bring up to date. The number (to be) renamed.
    virtual int RenameSymbol(const CString& oldName, const CString& newName, const PdLocTable* pLocals, bool bApply);
    virtual void ShallowCopy(const PdNetwork& source) = 0;
    virtual void ExitRunModeEdit();
    virtual void ExitStatus(int first, int last);
    virtual int HasSource() const = 0;
    virtual int IsEmpty();
    virtual int IsBookMarked() const { return m_nBookmarked; }
    virtual void SetIsBookMarked(int bookmarked) { m_nBookmarked = bookmarked; }

    virtual void Store(CCompMemFile& file) const = 0;
    virtual void Retrieve(CCompMemFile& file) = 0;

protected:
    PdNetwork(const PdNetwork&) = delete;
    // Everything but the elements and the symbol uses (also across the two classes).
    void AssignNetwork(const PdNetwork& other);
    // Conversion from the other kind: the elements go, everything else but the language is
    // taken from the other network.
    void AssignConverted(const PdNetwork& other);
    // The uses of the operands of one element (see UpdateSymUse).
    void UpdateElementSymUses(const PdOperandList& operands, int bRemove)
    {
        std::optional<PdSymbolContext> context;
        UpdateElementSymUses(operands, bRemove, context);
    }
    // The same with the network's symbol context made once for a whole walk of its elements,
    // when the first operand needs it (the uses change no table the context names).
    void UpdateElementSymUses(const PdOperandList& operands, int bRemove, std::optional<PdSymbolContext>& context);
    // The record head of both kinds: its version byte (1), then the network part, version 4;
    // the language has one byte. The elements follow.
    void StoreNetwork(CCompMemFile& file) const;
    // Empties the network, then reads the record head: record versions 0 and 1, network
    // part versions 0 to 4 (version 0 when the record has none of its own).
    void RetrieveNetwork(CCompMemFile& file);
    // UpdateSymUse of an operand that is not initial, in the network's symbol context.
    void UpdateSymUseIn(const PdSymbolContext& context, const CBaseOperand& operand, int bRemove);

    PdString m_Title;
    PdString m_Comment;
    PdStringList m_CodeLines;
    PdCommentList m_CodeComments;
    LANGUAGE m_nLanguage = PD_LANG_NONE;
    PdSymUseList m_SymUses;
    PdSymUseList m_LocalUses;
    PdInstructionList m_CompInsts;
    LONG m_nBookmarked = 0;

private:
    // Reads the compiled instructions' record; the record of a list of instructions is kept
    // as it was read (m_pStoredInsts).
    void RetrieveCompInsts(CCompMemFile& file);
    // The list made from its stored form, which then goes.
    PdInstructionList& MakeCompInsts() const;

    // The compiled instructions' record as it was read (a 32-bit length, then the record),
    // while nothing has asked for the list since the network was read: most networks of an
    // opened project are drawn and saved again, never compiled, and the record takes a tenth
    // of the memory of the instructions it holds. Null while the list holds them.
    mutable std::unique_ptr<BYTE[]> m_pStoredInsts;
};
