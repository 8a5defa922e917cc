// PdElement: the instruction id and operands shared by the cell and line elements of networks.
#pragma once

#include <optional>

#include <Ifaceset/object/StatusCode.h>
#include <Ifaceset/object/PdObject.h>
#include <Ifaceset/object/Pd_ID.h>
#include <Sysbase/code/PdOperandList.h>
#include <com/ComPtr.h>

class CCompMemFile;
class PdPou;
struct ISigZelSignature;

extern const GUID g_pdElementID;

// The operand index that stands for the last operand.
inline constexpr WORD PD_LAST_OPERAND = 0xFFFF;

// Abstract. The element owns its operand list. While the project's signature server is in
// program edit in RUN, an instruction with a run-mode edge bit carries an extra operand 0
// that is never stored.
class IRecordStream;

class PdElement : public PdObject
{
public:
    explicit PdElement(PdObject* pContainer = nullptr);
    PdElement(const PdElement& other);
    ~PdElement() override;

    PdElement& operator=(const PdElement& other);
    const GUID& GetClsId() const override;
    void* QueryBase(const GUID& clsid) const override;
    void Empty() override;

    HRESULT GetSig(CComPtr<ISigZelSignature>& signature) const;
    virtual void SetInstId(WORD id) { m_nInstId = id; }
    virtual WORD GetInstId() const { return m_nInstId; }
    virtual void SetSubId(WORD subId) = 0;
    virtual int GetSubId() const = 0;

    virtual int GetOperandCnt() const { return m_Operands.GetSize(); }
    PdOperandList& GetOperands() { return m_Operands; }
    const PdOperandList& GetOperands() const { return m_Operands; }
    // Copies the list over the operands; null empties them. 1.
    virtual int ReplaceOperands(const COperandList* pOperands);
    virtual int RemoveOperands();
    // Null (0) for an index outside the list; PD_LAST_OPERAND is the last operand.
    virtual const CBaseOperand* GetOperand(WORD index) const;
    virtual CBaseOperand* GetOperand(WORD index);
    virtual int GetOperand(WORD index, const CBaseOperand*& pOperand) const;
    virtual int AddOperand(const CBaseOperand* pOperand);
    virtual int InsertOperand(WORD index, const CBaseOperand* pOperand);
    virtual int ReplaceOperand(WORD index, const CBaseOperand* pOperand) = 0;
    // PD_LAST_OPERAND removes the last operand.
    virtual int RemoveOperand(WORD index);
    // The operand list's check of the operand against the instruction's signature.
    virtual STATUSCODE ValidateOperand(WORD index, OPERAND_FLAGS& flags, int mode);
    // Symbolic or absolute display, with the symbols of the unit (its local table) and of
    // the project that contains it.
    virtual void SwitchToSymbol(const PdPou& pou, int mode);
    virtual void SwitchToValue(const PdPou& pou, int mode);
    // What this class's SwitchToSymbol and SwitchToValue do, with the unit's symbol context
    // made by the caller (once for all the elements of a unit): the context is made only
    // when it is needed, as those do.
    void SwitchToSymbol(const PdPou& pou, int mode, std::optional<PdSymbolContext>& context);
    void SwitchToValue(const PdPou& pou, int mode, std::optional<PdSymbolContext>& context);
    // The operand list's fixes against the instruction's signature; a missing signature
    // leaves the operands alone.
    virtual void FixLitPouOps();
    virtual void FixStrOps();
    virtual void FixAccumlators();

    virtual void RenameCall(const CString& oldName, const CString& newName) = 0;
    virtual void RenumberCall(const Pd_ID& oldId, const Pd_ID& newId) = 0;
    // Takes operand 0 of the source when program edit in RUN gives this one an edge bit.
    virtual void ShallowCopy(const PdElement& source);
    virtual void ExitRunModeEdit();
    virtual void ExitStatus() = 0;

    virtual void Store(CCompMemFile& file) const = 0;
    virtual void Retrieve(CCompMemFile& file) = 0;

protected:
    // The element part: version 1.
    void StoreElement(CCompMemFile& file) const;
    void RetrieveElement(CCompMemFile& file);
    // The operands, without operand 0 while it is the edge-bit operand.
    void StoreOperands(IRecordStream& stream, int subId) const
    {
        StoreOperandsWith(stream, m_Operands.GetSize() > 0 && HasEdgeBit(subId, true));
    }
    // The same with the edge-bit question answered (true: operand 0 left out).
    void StoreOperandsWith(IRecordStream& stream, bool withoutFirst) const;
    // After everything else was read: the edge-bit operand rebuilt as operand 0.
    void AddEdgeBitOperand(int subId);
    // The project's server is in program edit in RUN and the instruction has an edge bit.
    bool HasEdgeBit(int subId, bool askMode) const;
    int BaseReplaceOperand(WORD index, const CBaseOperand* pOperand);

    WORD m_nInstId = 0;
    PdOperandList m_Operands;
};
