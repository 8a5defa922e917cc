// PdLineNetwork: a textual network (STL, IL, ST) whose source is a list of lines.
#pragma once

#include <Sysbase/code/PdLineElementList.h>
#include <Sysbase/code/PdNetwork.h>

// Holds a textual network's source as a list of line elements and gives access to it by line
// number. The element calls pass straight to that list, while the operand calls first look up the
// line's element and then work on its operands. A line may lack an element, so each operand call
// here answers 0 or null for such a line and creates nothing.
extern const GUID g_pdLineNetworkID;

class PdCellNetwork;

// Line i is line element i, code line i and code comment i; any of them may be missing.
class PdLineNetwork : public PdNetwork
{
public:
    explicit PdLineNetwork(PdObject* pContainer = nullptr);
    PdLineNetwork(const PdLineNetwork& other);
    ~PdLineNetwork() override;

    PdLineNetwork& operator=(const PdLineNetwork& other);
    // Conversion: everything but the elements; this network keeps its language.
    PdLineNetwork& operator=(const PdCellNetwork& other);
    PdObject& operator=(const PdObject* pSource) override;
    const GUID& GetClsId() const override;
    void* QueryBase(const GUID& clsid) const override;
    PdObject* Clone() const override;
    void Empty() override;
    static PdObject* Factory();

    PdLineElementList& GetElements() { return m_Lines; }
    const PdLineElementList& GetElements() const { return m_Lines; }
    void RemoveElements() override { m_Lines.Empty(); }
    // A result of 1 only says that the index lies in the list: the entry may still be null, so
    // callers test both.
    int GetElement(WORD line, PdLineElement*& pLine) const { return m_Lines.GetAt(line, pLine); }
    int AddElement(const PdLineElement* pLine) { return m_Lines.Add(pLine); }
    // Opens an empty entry. With three elements, inserting at 1 moves the old elements 1 and 2 to
    // 2 and 3; only the element list is touched here.
    int InsertElement(WORD line) { return m_Lines.InsertAt(line, nullptr); }
    int ReplaceElement(WORD line, const PdLineElement* pLine) { return m_Lines.ReplaceAt(line, pLine); }
    int RemoveElement(WORD line) { return m_Lines.RemoveAt(line); }
    // Empty entries count too: two elements with an empty entry between them give 3.
    int GetNetElementCnt() const { return m_Lines.GetSize(); }
    int GetNetLineCnt() const;
    // The operands of one line's element: 0 and null for a line without one.
    int GetLineOperandCnt(WORD line) const
    {
        PdLineElement* pLine = nullptr;
        // GetAt is used instead of the list's operator[], which would put a new line into an empty
        // entry during a mere read.
        return GetElement(line, pLine) && pLine != nullptr ? pLine->GetOperandCnt() : 0;
    }
    const CBaseOperand* GetOperand(WORD line, WORD index) const
    {
        PdLineElement* pLine = nullptr;
        return GetElement(line, pLine) && pLine != nullptr ? pLine->GetOperand(index) : nullptr;
    }
    // The operand list of a line's element: null, or 0, for a line without one.
    PdOperandList* GetOperandList(WORD line) const
    {
        PdLineElement* pLine = nullptr;
        // The list belongs to the line element and can be changed through this pointer, even from
        // a const network.
        return GetElement(line, pLine) && pLine != nullptr ? &pLine->GetOperands() : nullptr;
    }
    int InsertOperandList(WORD line, const COperandList* pOperands)
    {
        PdLineElement* pLine = nullptr;
        return GetElement(line, pLine) && pLine != nullptr ? pLine->ReplaceOperands(pOperands) : 0;
    }
    int RemoveOperandList(WORD line)
    {
        PdLineElement* pLine = nullptr;
        return GetElement(line, pLine) && pLine != nullptr ? pLine->RemoveOperands() : 0;
    }
    int ReplaceOperandList(WORD line, const COperandList* pOperands)
    {
        const PdOperandList* pOwn = GetOperandList(line);
        // Must precede the comparison below: with no element and a null argument, both pointers
        // would be null and the call would answer 1.
        if (pOwn == nullptr)
            return 0;
        // A line's own list passed back in would be emptied by the removal before it could be
        // inserted again.
        if (pOperands == pOwn)
            return 1;
        RemoveOperandList(line);
        return InsertOperandList(line, pOperands);
    }
    int IsLineEmpty(int line) const;

    void UpdateSymUses(int bRemove) override;
    using PdNetwork::SwitchToSymbol;
    using PdNetwork::SwitchToValue;
    void SwitchToSymbol(const PdPou& pou, int mode) override;
    void SwitchToValue(const PdPou& pou, int mode) override;
    void FixLitPouOps() override;
    void RenameCall(const CString& oldName, const CString& newName) override;
    int RenameSymbol(const CString& oldName, const CString& newName, const PdLocTable* pLocals, bool bApply) override;
    void RenumberCall(const Pd_ID& oldId, const Pd_ID& newId) override;
    void ShallowCopy(const PdNetwork& source) override;
    void ExitRunModeEdit() override;
    void ExitStatus(int first, int last) override;
    int HasSource() const override;

    void Store(CCompMemFile& file) const override;
    void Retrieve(CCompMemFile& file) override;

private:
    PdLineElementList m_Lines;
};
