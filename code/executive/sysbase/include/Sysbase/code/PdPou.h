// PdPou: one program organisation unit: identity, texts, password, times, networks, locals.
#pragma once

#include <Sysbase/symbols/PdSymbolTypes.h>
#include <Ifaceset/object/PdLeaf.h>
#include <Templates/CTree.h>
#include <Sysbase/symbols/PdLocTable.h>
#include <Sysbase/code/PdNetworkList.h>
#include <afx/CArray.h>

struct PdUnitSymbol;

extern const GUID g_pdPouID;

using PARAM_ID = LONG;

// The units a unit depends on, by name (text order), each with its id.
class PdPouDependancies
{
public:
    PdPouDependancies() = default;
    PdPouDependancies(const PdPouDependancies& other) { *this = other; }
    PdPouDependancies& operator=(const PdPouDependancies& other);
    virtual ~PdPouDependancies() = default;

    int GetCount() const { return m_Entries.GetCount(); }
    // Inserts, or overwrites the id of a name already present.
    void SetAt(const EXString& name, const Pd_ID& id);
    bool Lookup(const EXString& name, Pd_ID& id) const;
    void SetGUID(const GUID& guid);
    // Moves every entry's protection bit to the source of the given protection.
    void SetProtection(Pd_PROTECTION protection);
    void RemoveAll() { m_Entries.RemoveAll(); }
    template <class Fn> void ForEach(Fn&& fn) const
    {
        for (auto* p = m_Entries.GetStartNode(); p != nullptr; p = Tree::NextNode(p))
            fn(p->key, p->value);
    }

private:
    using Tree = CTree<EXString, const EXString&, Pd_ID, const Pd_ID&>;
    Tree m_Entries;
};

class PdPou : public PdLeaf
{
public:
    explicit PdPou(PdObject* pContainer = nullptr);
    PdPou(const PdPou& other);
    ~PdPou() override;

    PdPou& operator=(const PdPou& other);
    PdObject& operator=(const PdObject* pSource) override;
    const GUID& GetClsId() const override;
    void* QueryBase(const GUID& clsid) const override;
    PdObject* Clone() const override;
    // Texts, networks, locals, dependencies and flags; the password and the id stay.
    void Empty() override;
    static PdObject* Factory();

    // In a unit map these ask the map (which keeps names unique and symbols and signatures
    // in step); elsewhere they record directly.
    void SetName(const EXString& name) override;
    void SetID(const Pd_ID& id) override;
    void SetGUID(const GUID& guid) override;
    GUID GetGUID() const override { return GetID().guid; }
    PdNodeType GetNodeType() const override;
    int IsOB() const override { return GetIDType() == PD_IDTYPE_OB ? 1 : 0; }
    int IsSBR() const override { return GetIDType() == PD_IDTYPE_SBR ? 1 : 0; }
    int IsINT() const override { return GetIDType() == PD_IDTYPE_INT ? 1 : 0; }
    int InLIB() const { return GetGUID() != GUID_NULL ? 1 : 0; }
    int IsInst() const { return m_nInst != 0 && IsSBR() ? 1 : 0; }
    void SetInst(LONG inst) { m_nInst = inst; }

    // Protection and the password: the given bytes are held scrambled, once; an unprotected
    // unit keeps none. Passing the unit's own password keeps the held bytes as they are.
    void SetProtection(Pd_PROTECTION protection, const CByteArray& password);
    using PdLeaf::SetProtection;
    const CByteArray& GetPassword() const { return m_Password; }

    void GetAuthor(PdString& author) const { author = m_Author; }
    void SetAuthor(const PdString& author) { m_Author = author; }
    // The comment lives in the unit's global symbol when the unit's project has one (found
    // by the unit's name and GUID): GetComment gives the symbol's comment followed by the
    // unit's own text; SetComment sets the symbol's comment and empties the own text, or
    // sets the own text when there is no symbol.
    void GetComment(PdString& comment) const;
    void SetComment(const PdString& comment);
    VERSION_TAG GetVersion() const { return m_Version; }
    void SetVersion(const VERSION_TAG& version) { m_Version = version; }
    const PARAM_ID& GetParamId() const { return m_nParamId; }
    LONG GetVarHeight() const { return m_nVarHeight; }
    void SetVarHeight(LONG height) { m_nVarHeight = height; }
    SYSTEMTIME GetTimeCreated() const { return m_TimeCreated; }
    SYSTEMTIME GetTimeModified() const { return m_TimeModified; }
    // Null: the current local time. Nothing while the time stamps are locked.
    void SetTimeCreated(const SYSTEMTIME* pTime);
    void SetTimeModified(const SYSTEMTIME* pTime);
    void LockTimeStamp(BOOL lock);
    BOOL IsTimeStampLocked() const { return m_nLockCount != 0; }
    PdPouDependancies& GetDependancies() { return m_Dependancies; }
    PdLocTable& GetLocTable() { return m_LocTable; }
    // Takes the table; a subroutine in a project also gets its call signature's parameters
    // (inputs, in/outs and outputs that are valid parameters) from it. The signature
    // server's failures leave the signature as far as it got.
    void SetLocals(const PdLocTable& table);

    PdNetworkList& GetNetworks() { return m_Networks; }
    WORD GetNumNetworks() const { return static_cast<WORD>(m_Networks.GetSize()); }
    WORD GetNumCodeNetworks() const;
    PdNetwork* GetNetwork(WORD index) const
    {
        PdNetwork* pNetwork = nullptr;
        return m_Networks.GetAt(index, pNetwork) ? pNetwork : nullptr;
    }
    int InsertNetwork(WORD index, const PdNetwork* pNetwork) { return m_Networks.InsertAt(index, pNetwork); }
    // Language 0 is the project's language. False for a language without a network class.
    int InsertNetwork(WORD index, LANGUAGE language, int count);
    void DeleteNetwork(WORD index, int count);
    // The language of one network; a change of language empties its elements, and a cell
    // network becomes a line network or back when the language asks for the other kind.
    void SetNetworkLanguage(WORD index, LANGUAGE language) { m_Networks.SetLanguage(index, language); }
    LANGUAGE GetNetworkLanguage(WORD index) const { return m_Networks.GetLanguage(index); }
    void RenameCall(const CString& oldName, const CString& newName) { m_Networks.RenameCall(oldName, newName); }
    void RenumberCall(const Pd_ID& oldId, const Pd_ID& newId) { m_Networks.RenumberCall(oldId, newId); }
    void ExitRunModeEdit() { m_Networks.ExitRunModeEdit(); }
    void ExitStatus() { m_Networks.ExitStatus(); }
    void RemoveCompInsts() { m_Networks.RemoveCompInsts(); }
    void FixLitPouOps() { m_Networks.FixLitPouOps(); }
    // Symbolic or absolute display of every operand; a library-protected unit switches only
    // when forced.
    void SwitchToSymbol(int mode, int force);
    void SwitchToValue(int mode, int force);
    // With the flag the uses are dropped first; then they are gathered again.
    void RefreshSymUses(int flag);
    // The edge-bit operands of program edit in RUN, from the other unit's networks.
    void ShallowCopy(const PdPou& other) { m_Networks.ShallowCopy(other.m_Networks); }
    void SetSigServer(const CComPtr<ISigZelServer>& server) { m_Networks.SetSigServer(server); }
    LONG GetExeBaseOffset() const { return m_Networks.GetExeBaseOffset(); }
    LONG SetExeBaseOffset(LONG offset) { return m_Networks.SetExeBaseOffset(offset); }
    int HasBookMarks() const;
    LONG FindBookmark(WORD& index, int& found, int forward, int wrap) const;

    void Store(CCompMemFile& file) const;
    // Versions 0 to 10.
    void Retrieve(CCompMemFile& file);

    // Store without asking the unit map.
    void RecordName(const EXString& name) { PdLeaf::SetName(name); }
    void RecordID(const Pd_ID& id) { PdLeaf::SetID(id); }
    void RecordGUID(const GUID& guid);

private:
    void Scramble();
    // The unit's global symbol in its project's symbol tables, by name and GUID.
    bool FindUnitSymbol(PdUnitSymbol& symbol) const;

    LONG m_nLockCount = 0;
    PdString m_Comment;
    PdString m_Author;
    CByteArray m_Password;
    SYSTEMTIME m_TimeCreated{};
    SYSTEMTIME m_TimeModified{};
    PARAM_ID m_nParamId = 0;
    VERSION_TAG m_Version;
    PdNetworkList m_Networks;
    PdLocTable m_LocTable;
    LONG m_nInst = 1;
    LONG m_nVarHeight = 100;
    PdPouDependancies m_Dependancies;
};
