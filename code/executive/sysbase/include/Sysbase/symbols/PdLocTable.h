// PdLocTable: the local variable table of a program unit: rows of local variables (a row may
// be empty), the look-ups by name, address and operand, and the assignment of local addresses.
#pragma once

#include <Ifaceset/object/PdObject.h>
#include <Sysbase/symbols/PdLocal.h>

#include <Templates/CDataBlockPool.h>
#include <Templates/CVector.h>

class CBaseOperand;
class CCompMemFile;

extern const GUID g_pdLocTableID;

class PdLocTable final : public PdObject
{
public:
    // Local memory L0 to L59 holds the variables; at most 16 parameters get addresses.
    static constexpr int MaxParameters = 16;

    explicit PdLocTable(PdObject* pContainer = nullptr);
    PdLocTable(const PdLocTable& other);
    ~PdLocTable() override;

    PdObject& operator=(const PdObject* pSource) override;
    PdLocTable& operator=(const PdLocTable& other);
    const GUID& GetClsId() const override;
    void* QueryBase(const GUID& clsid) const override;
    PdObject* Clone() const override;
    void Empty() override;
    static PdObject* Factory();

    int GetSize() const { return m_Rows.GetSize(); }
    int GetLast() const { return m_Rows.GetSize() - 1; }
    // The row's local (null for an empty row) and 1; 0 past the end.
    int GetAt(WORD nRow, PdLocal*& pLocal);
    int GetAt(WORD nRow, const PdLocal*& pLocal) const;
    // The local of the name (exact), of the address (exact), or that the operand names (a
    // variable operand by name, an address operand by address); 1 when found.
    int GetAt(const PdString& name, PdLocal& local) const;
    int GetAt(const ADDRESS_STRUCT& address, PdLocal& local) const;
    int GetAt(const CBaseOperand& operand, PdLocal& local) const;
    const PdLocal* Find(const PdString& name) const;
    const PdLocal* Find(const ADDRESS_STRUCT& address) const;
    // Whether a row holds an address (else Find by address finds nothing).
    bool HoldsAddresses() const;

    // Stores a copy (null: an empty row) at the row, 0 to the count; nonzero on success.
    int InsertAt(int nRow, const PdLocal* pLocal);
    int Add(const PdLocal* pLocal) { return InsertAt(GetSize(), pLocal); }
    int ReplaceAt(int nRow, const PdLocal* pLocal);
    int RemoveAt(int nRow);

    // Gives every defined row (editable, bits 1 to 3 clear) its address in local memory, in
    // table order and packed without alignment: bits take the next bit, any other size starts
    // at the byte after the previous variable. A variable that does not fit, or a parameter
    // beyond the 16th, gets bit 4 (illegal use of the value) and no new address. Returns the
    // number of rows changed.
    int AssignAddresses();

    // Version 1, the row count (16 bits), then per row a presence byte (0 empty, 1 a local)
    // and the PdLocal record. A table of more than 65535 rows is refused.
    void Store(CCompMemFile& file) const;
    // Reads version 1; the rows are bounded by what the stream holds.
    void Retrieve(CCompMemFile& file);

    // Same rows, each equal (empty rows equal empty rows).
    bool operator==(const PdLocTable& other) const;
    bool operator!=(const PdLocTable& other) const { return !(*this == other); }
    int SimpleCompare(const PdLocTable& other) const { return *this == other ? 1 : 0; }

private:
    PdLocal* NewRow(const PdLocal* pLocal);
    void FreeRow(PdLocal* pLocal);

    CVector<PdLocal*, PdLocal*> m_Rows{8, 8};
    CDataBlockPool<PdLocal> m_Pool{8};
};
