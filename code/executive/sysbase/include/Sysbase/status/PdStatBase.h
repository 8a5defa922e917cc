// PdStatBase: base of the model objects that show program status: whether an address is
// forced in the controller.
#pragma once

#include <Ifaceset/codec/COperand.h>
#include <Ifaceset/object/PdLeaf.h>
#include <Templates/CTree.h>

class PdStatus;

extern const GUID g_pdStatBaseID;

// The forced state of an address; model operands keep it in flag bits 0x10 (3), 0x20 (1)
// and 0x40 (2).
enum eFORCED_TYPES : LONG
{
    eNOT_FORCED = 0,
    ePARTIALLY_FORCED = 1,
    eINDIRECTLY_FORCED = 2,
    eACTUALLY_FORCED = 3,
};

// The addresses forced in the controller, each with its status-chart row (not owned).
using PdForcedTree = CTree<ADDRESS_STRUCT, const ADDRESS_STRUCT&, PdStatus*, PdStatus*>;

class PdStatBase : public PdLeaf
{
public:
    explicit PdStatBase(PdObject* pContainer = nullptr);
    PdStatBase(const PdStatBase& other);
    ~PdStatBase() override;

    PdStatBase& operator=(const PdStatBase& other);
    const GUID& GetClsId() const override;
    void* QueryBase(const GUID& clsid) const override;

    static eFORCED_TYPES GetForcedEffect(const PdForcedTree& forced, const ADDRESS_STRUCT& address);

protected:
    // I and Q: bit by bit.
    static eFORCED_TYPES IOForcedEffect(const PdForcedTree& forced, const ADDRESS_STRUCT& address);
    // Other areas: by byte ranges against every forced key.
    static eFORCED_TYPES NonIOForcedEffect(const PdForcedTree& forced, const ADDRESS_STRUCT& address);
    // 2 when the address lies inside the key's bytes, 1 when they overlap otherwise, else 0.
    static eFORCED_TYPES ForcedEffect(const ADDRESS_STRUCT& key, const ADDRESS_STRUCT& address);
};
