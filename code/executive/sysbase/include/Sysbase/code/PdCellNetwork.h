// PdCellNetwork: a graphical network (LAD, FBD, SFC) whose source is a cell map.
#pragma once

#include <Sysbase/code/PdCellElementMap.h>
#include <Sysbase/code/PdNetwork.h>

extern const GUID g_pdCellNetworkID;

class PdLineNetwork;

class PdCellNetwork : public PdNetwork
{
public:
    explicit PdCellNetwork(PdObject* pContainer = nullptr);
    PdCellNetwork(const PdCellNetwork& other);
    ~PdCellNetwork() override;

    PdCellNetwork& operator=(const PdCellNetwork& other);
    // Conversion: everything but the elements; this network keeps its language.
    PdCellNetwork& operator=(const PdLineNetwork& other);
    PdObject& operator=(const PdObject* pSource) override;
    const GUID& GetClsId() const override;
    void* QueryBase(const GUID& clsid) const override;
    PdObject* Clone() const override;
    void Empty() override;
    static PdObject* Factory();

    // A LAD network without cells gets its start cell (0, 0).
    void SetLanguage(LANGUAGE language) override;
    PdCellElementMap& GetElements() { return m_Cells; }
    const PdCellElementMap& GetElements() const { return m_Cells; }
    void RemoveElements() override { m_Cells.Empty(); }
    PdCellElement* GetElement(WORD row, WORD col) const { return m_Cells.GetAt(row, col); }
    int InsertElement(WORD row, WORD col) { return m_Cells.InsertAt(row, col, nullptr); }
    int ReplaceElement(WORD row, WORD col, const PdCellElement* pElement)
    {
        return m_Cells.ReplaceAt(row, col, pElement);
    }
    int RemoveElement(WORD row, WORD col) { return m_Cells.RemoveAt(row, col); }
    int GetCellOperandCnt(WORD row, WORD col) const;
    // The operand list of the element at a position: null, or 0, where there is none.
    PdOperandList* GetOperandList(WORD row, WORD col) const
    {
        PdCellElement* pElement = GetElement(row, col);
        return pElement != nullptr ? &pElement->GetOperands() : nullptr;
    }
    int InsertOperandList(WORD row, WORD col, const COperandList* pOperands)
    {
        PdCellElement* pElement = GetElement(row, col);
        return pElement != nullptr ? pElement->ReplaceOperands(pOperands) : 0;
    }
    int RemoveOperandList(WORD row, WORD col)
    {
        PdCellElement* pElement = GetElement(row, col);
        return pElement != nullptr ? pElement->RemoveOperands() : 0;
    }
    int ReplaceOperandList(WORD row, WORD col, const COperandList* pOperands)
    {
        const PdOperandList* pOwn = GetOperandList(row, col);
        if (pOwn == nullptr)
            return 0;
        if (pOperands == pOwn)
            return 1;
        RemoveOperandList(row, col);
        return InsertOperandList(row, col, pOperands);
    }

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
    // The part of the record that Store writes before the cells: the record is this, then
    // the cell map's own stored form.
    void StoreHead(CCompMemFile& file) const { StoreNetwork(file); }
    void Retrieve(CCompMemFile& file) override;

private:
    PdCellElementMap m_Cells;
};
