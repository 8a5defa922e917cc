// PdProgramHost: what the program code model asks of the project that contains it.
#pragma once

#include <Ifaceset/codec/COperand.h>
#include <Ifaceset/object/PdObject.h>
#include <Ifaceset/object/Pd_ID.h>
#include <Signserver/SigZelInterfaces.h>
#include <Sysbase/project/PdComServers.h>
#include <Sysbase/project/PdProject.h>
#include <afx/CString.h>
#include <com/ComPtr.h>

class PdGlbTable;
class PdGlbTableMap;
class PdPou;

// The class id under which a project answers QueryBase with its IPdProgramHost.
extern const GUID g_pdProgramHostID;

// A unit's global symbol as the unit map keeps it in step: the name, the unit's address,
// the comment, the flag word (bit 2 illegal name use, bit 4 illegal value use) and the
// data-type mask.
struct PdUnitSymbol
{
    CString m_strName;
    ADDRESS_STRUCT m_Address;
    CString m_strComment;
    DWORD m_dwFlags = 0;
    DWORD m_dwDataType = 0;

    // Valid when none of flag bits 0 to 6 is set.
    bool IsValid() const { return (m_dwFlags & 0x7F) == 0; }
};

// The unit symbols of the project's symbol tables. The table of a symbol is the unit symbol
// table (id type 3001) when `pouTable` is set, else the table that carries `table`.
class IPdUnitSymbols
{
public:
    virtual ~IPdUnitSymbols() = default;

    // The global symbol of that name in the table of that GUID (the null GUID searches
    // every table); false when there is none.
    virtual bool FindByName(const CString& name, const GUID& table, PdUnitSymbol* pSymbol) = 0;
    // The symbol with exactly that address in the table of that GUID.
    virtual bool FindByAddress(const ADDRESS_STRUCT& address, const GUID& table, PdUnitSymbol* pSymbol) = 0;
    // The unit symbol table exists.
    virtual bool HasPouTable() = 0;
    // Inserts at position 0 and re-sorts by values (unit table) or appends (library table).
    virtual bool Insert(bool pouTable, const GUID& table, const PdUnitSymbol& symbol) = 0;
    // Finds the symbol with the old symbol's name and address and replaces it; the unit
    // table is re-sorted by values afterwards.
    virtual bool Replace(bool pouTable, const GUID& table, const PdUnitSymbol& oldSymbol,
                         const PdUnitSymbol& newSymbol) = 0;
    virtual bool Remove(bool pouTable, const GUID& table, const PdUnitSymbol& symbol) = 0;
};

// Implemented by the project; a model object finds it with
// QueryContainer(g_pdProgramHostID). Every answer concerns that one project.
class IPdProgramHost
{
public:
    virtual ~IPdProgramHost() = default;

    // The project's signature server holder (may hold null).
    virtual CComPtr<ISigZelServer>& GetSigServer() = 0;
    virtual LANGUAGE GetLang() const = 0;
    // Program edit in RUN is on, or the project is an instruction library being read.
    virtual BOOL IsInRunModeEdit() const = 0;
    // A unit's tree node was filed or taken out.
    virtual void AddSbr(DWORD nHandle) = 0;
    virtual void DelSbr(DWORD nHandle) = 0;
    // The unit symbols, or null when the project has no symbol table map.
    virtual IPdUnitSymbols* GetUnitSymbols() = 0;
    // The unit with that id, or null.
    virtual PdPou* GetPou(const Pd_ID& id) = 0;
    // A new signature object of the signature server's class (COM class SigZelSignature).
    virtual HRESULT CreateSignature(ISigZelSignature** ppSignature) = 0;
};

// The program host of a project: the project answers QueryBase(g_pdProgramHostID) with it.
// The unit symbols are those of the project's symbol table map: the unit table (id type
// 3001, offset 0) or the table that carries a library's GUID.
class PdProjectHost final : public IPdProgramHost, public IPdUnitSymbols
{
public:
    explicit PdProjectHost(PdProject& project) : m_Project(project) {}

    CComPtr<ISigZelServer>& GetSigServer() override;
    LANGUAGE GetLang() const override;
    BOOL IsInRunModeEdit() const override;
    void AddSbr(DWORD nHandle) override;
    void DelSbr(DWORD nHandle) override;
    IPdUnitSymbols* GetUnitSymbols() override;
    PdPou* GetPou(const Pd_ID& id) override;
    HRESULT CreateSignature(ISigZelSignature** ppSignature) override;

    bool FindByName(const CString& name, const GUID& table, PdUnitSymbol* pSymbol) override;
    bool FindByAddress(const ADDRESS_STRUCT& address, const GUID& table, PdUnitSymbol* pSymbol) override;
    bool HasPouTable() override;
    bool Insert(bool pouTable, const GUID& table, const PdUnitSymbol& symbol) override;
    bool Replace(bool pouTable, const GUID& table, const PdUnitSymbol& oldSymbol,
                 const PdUnitSymbol& newSymbol) override;
    bool Remove(bool pouTable, const GUID& table, const PdUnitSymbol& symbol) override;

private:
    PdGlbTableMap* Tables() const;
    PdGlbTable* TableFor(bool pouTable, const GUID& table) const;

    PdProject& m_Project;
};

// The host of the project that contains the object, or null.
IPdProgramHost* PdFindProgramHost(const PdObject* pObject);
// The signature server holder that an object uses: its project's, else g_pISigServer.
CComPtr<ISigZelServer>& PdSigServerOf(const PdObject* pObject);

// The address of a unit's symbol from its id: 1000 double word OB, 1001 word SBR, 1002 byte
// INT, direct addressing, the id offset as offset; other types give the undefined address
// with the offset.
ADDRESS_STRUCT PdUnitAddress(const Pd_ID& id);
// The unit id of such an address; type 0, offset 0xFFFF for any other address.
Pd_ID PdUnitIdFromAddress(const ADDRESS_STRUCT& address);
