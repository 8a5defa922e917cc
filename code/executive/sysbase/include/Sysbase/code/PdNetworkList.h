// PdNetworkList: the ordered networks of one unit, made in the class of their language.
#pragma once

#include <Templates/CDataBlockPool.h>
#include <Templates/CVector.h>
#include <Sysbase/code/PdCellNetwork.h>
#include <Sysbase/code/PdLineNetwork.h>

#include <vector>

extern const GUID g_pdNetworkListID;

// The list owns its networks (from its two pools); each network's container is the list.
// An entry may be empty.
class PdNetworkList : public PdObject
{
public:
    explicit PdNetworkList(PdObject* pContainer = nullptr);
    PdNetworkList(const PdNetworkList& other);
    ~PdNetworkList() override;

    PdNetworkList& operator=(const PdNetworkList& other);
    PdObject& operator=(const PdObject* pSource) override;
    const GUID& GetClsId() const override;
    void* QueryBase(const GUID& clsid) const override;
    PdObject* Clone() const override;
    void Empty() override;
    static PdObject* Factory();

    int GetSize() const { return static_cast<int>(m_aNetworks.size()); }
    // 0 for an index outside the list; else 1 and the entry (perhaps null). Inline: the
    // units' networks are looked up by index from every library that edits or reads them.
    int GetAt(WORD index, PdNetwork*& pNetwork) const
    {
        if (index >= m_aNetworks.size())
            return 0;
        pNetwork = m_aNetworks[index];
        return 1;
    }
    // A copy before the entry at the index (null, or a language without a class: an empty
    // entry). 0 for an index past the end or a full list.
    int InsertAt(WORD index, const PdNetwork* pNetwork);
    int InsertCellNetwork(WORD index, LANGUAGE language);
    int InsertLineNetwork(WORD index, LANGUAGE language);
    LANGUAGE GetLanguage(WORD index) const;
    void SetLanguage(WORD index, LANGUAGE language);
    int ReplaceAt(WORD index, const PdNetwork* pNetwork);
    int RemoveAt(WORD index);

    void RemoveCompInsts();
    void SwitchToSymbol(const PdPou& pou, int mode);
    void SwitchToValue(const PdPou& pou, int mode);
    void UpdateSymUses(int bRemove);
    void FixLitPouOps();
    // Networks reach the signature server through their project.
    void SetSigServer(const CComPtr<ISigZelServer>& server);
    void RenameCall(const CString& oldName, const CString& newName);
    void RenumberCall(const Pd_ID& oldId, const Pd_ID& newId);
    void ShallowCopy(const PdNetworkList& source);
    void ExitRunModeEdit();
    void ExitStatus();
    LONG GetExeBaseOffset() const { return m_nExeBaseOffset; }
    // Numbers the networks' first instructions from base on; the unit's instruction count.
    LONG SetExeBaseOffset(LONG base);

    template <class Fn> void ForEachNetwork(Fn&& fn) const
    {
        for (int i = 0; i < GetSize(); ++i)
        {
            if (PdNetwork* pNetwork = m_aNetworks[static_cast<size_t>(i)])
                fn(*pNetwork);
        }
    }

    // Version 0. Fails with the corrupt-file code on a language byte that names no class.
    void Store(CCompMemFile& file) const;
    void Retrieve(CCompMemFile& file);

protected:
    virtual PdNetwork* New(LANGUAGE language);
    virtual PdNetwork* MakeCopy(const PdNetwork* pNetwork);
    virtual void FreeCopy(PdNetwork* pNetwork);

private:
    // A network of the language for a record to be read into: without what New puts in.
    // nRemaining networks of the list, this one included, are yet to be read: a pool that has
    // no block yet takes room for that many (a unit's networks are nearly always of one kind).
    PdNetwork* NewForRecord(LANGUAGE language, int nRemaining = 1);

    // The entries in order. A unit holds at most MAX_ENTRIES of them, so one array is cheap
    // to insert into, and an entry is found by its index alone: the units' networks are
    // looked up by index all the time (each store, each line read, each search step).
    std::vector<PdNetwork*> m_aNetworks;
    // A network's constructor sets every member: a new block need not be zero-filled (a
    // project's networks come in thousands of blocks).
    CDataBlockPool<PdCellNetwork> m_CellPool{8, false, false};
    CDataBlockPool<PdLineNetwork> m_LinePool{8, false, false};
    LONG m_nExeBaseOffset = 0;
};
