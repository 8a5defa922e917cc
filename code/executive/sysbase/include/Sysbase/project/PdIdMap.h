// PdIdMap: what the unit and data-block maps share: their entries by id in key order, owned
// from the map's pool, with the wizard and library sub-folders; lookups by id and position,
// the entries' protection, copies of the whole map and the stored form.
#pragma once

#include <Ifaceset/object/CCompMemFile.h>
#include <Ifaceset/object/StatusCode.h>
#include <Templates/CDataBlockPool.h>
#include <Templates/CTree.h>
#include <Sysbase/project/PdBlkFolder.h>
#include <Sysbase/project/PdIdRecord.h>

// Map is the map itself, whose InsertAt and RemoveAt file and unfile an entry with all that
// goes with it; Entry is what it keeps, Key its key by id (type, then offset).
//
// Stored form (version 2): version byte, 16-bit count, per entry in key order its id record
// (version byte 7, type, offset, protection, GUID) and the entry.
template <class Map, class Entry, class Key> class PdIdMap : public PdBlkFolder
{
public:
    using Tree = CTree<Key, const Key&, Entry*, Entry*>;
    using POSITION = typename Tree::SNode*;

    static constexpr BYTE STORED_VERSION = 2;

    PdIdMap(const PdIdMap&) = delete;
    PdIdMap& operator=(const PdIdMap&) = delete;

    BOOL GetAt(const Pd_ID& id, Entry*& pEntry) const
    {
        POSITION pos = m_Entries.FindNode(Key{id});
        if (pos == nullptr)
            return FALSE;
        pEntry = pos->value;
        return TRUE;
    }
    BOOL ReplaceAt(const Pd_ID& id, const Entry* pEntry) { return Self().RemoveAt(id) && Self().InsertAt(id, pEntry); }
    BOOL GetProtectionLevel(const Pd_ID& id, Pd_PROTECTION& protection) const
    {
        Entry* pEntry = nullptr;
        if (!GetAt(id, pEntry))
            return FALSE;
        protection = pEntry->GetProtection();
        return TRUE;
    }
    BOOL GetPassword(const Pd_ID& id, CByteArray& password) const
    {
        Entry* pEntry = nullptr;
        if (!GetAt(id, pEntry))
            return FALSE;
        password.Copy(pEntry->GetPassword());
        return TRUE;
    }

    LONG GetCount() const { return m_Entries.GetCount(); }
    POSITION GetStartPosition() const { return m_Entries.GetStartNode(); }
    POSITION GetSuccessorPosition(const Pd_ID& id) const { return m_Entries.SuccessorNode(Key{id}); }
    static void GetNextAssoc(POSITION& pos, Pd_ID& id, Entry*& pEntry)
    {
        if (pos == nullptr)
            return;
        id = pos->key.m_ID;
        pEntry = pos->value;
        pos = Tree::NextNode(pos);
    }

    // Every entry, library-protected ones excepted; the entries of one library (by GUID),
    // forced.
    void SwitchToSymbol(int mode)
    {
        for (POSITION pos = GetStartPosition(); pos != nullptr; pos = Tree::NextNode(pos))
            pos->value->SwitchToSymbol(mode, 0);
    }
    void SwitchToSymbol(const GUID& guid, int mode)
    {
        for (POSITION pos = GetStartPosition(); pos != nullptr; pos = Tree::NextNode(pos))
        {
            if (pos->value->GetGUID() == guid)
                pos->value->SwitchToSymbol(mode, 1);
        }
    }

    void Store(CCompMemFile& file) const
    {
        if (m_Entries.GetCount() > 0xFFFF)
            THROW_STATUS(SC_STREAM_TOO_LONG);
        file.WriteByte(STORED_VERSION);
        file.WriteWord(static_cast<WORD>(m_Entries.GetCount()));
        for (POSITION pos = GetStartPosition(); pos != nullptr; pos = Tree::NextNode(pos))
        {
            PdIdRecord::Store(file, pos->value->GetID());
            pos->value->Store(file);
        }
    }

protected:
    explicit PdIdMap(PdObject* pContainer) : PdBlkFolder(pContainer), m_WizFolder(this), m_LibFolder(this) {}
    ~PdIdMap() override = default;

    // Empties the map and files copies of the other's entries. The key keeps what orders the
    // map, not the protection that the object carries in its id: each copy keeps its object's
    // own.
    void CopyEntries(const Map& other)
    {
        Empty();
        for (POSITION pos = other.GetStartPosition(); pos != nullptr; pos = Tree::NextNode(pos))
        {
            Pd_ID id = pos->key.m_ID;
            if (pos->value != nullptr)
                id.protection = pos->value->GetProtection();
            Self().InsertAt(id, pos->value);
        }
    }
    // Unfiles every entry, frees the pool and empties the folder.
    void RemoveEntries()
    {
        while (POSITION pos = GetStartPosition())
            Self().RemoveAt(pos->key.m_ID);
        m_Entries.RemoveAll();
        m_Pool.RemoveAll();
        PdBlkFolder::Empty();
    }
    WORD CountOfType(Pd_IDType type) const
    {
        WORD count = 0;
        const Pd_ID first(type, 0, PD_PROT_DEFAULT, GUID_NULL);
        for (POSITION pos = m_Entries.SuccessorNode(Key{first}); pos != nullptr && pos->key.m_ID.type == type;
             pos = Tree::NextNode(pos))
            ++count;
        return count;
    }
    // Moves the id's offset on to the first number of its type that no entry has; false when
    // the last number, 0xFFFF, is taken too (the id then holds it).
    bool FindFreeOffset(Pd_ID& id) const
    {
        // Entries of the type are contiguous in key order: walk them from the id's.
        for (POSITION pos = m_Entries.SuccessorNode(Key{id}); pos != nullptr; pos = Tree::NextNode(pos))
        {
            if (pos->key.m_ID.type != id.type || pos->key.m_ID.offset != id.offset)
                break;
            if (id.offset == 0xFFFF)
                return false;
            ++id.offset;
        }
        return true;
    }

    virtual Entry* New() { return m_Pool.Construct(this); }
    virtual Entry* MakeCopy(const Entry* pEntry)
    {
        if (pEntry == nullptr)
            return nullptr;
        Entry* pCopy = New();
        try
        {
            *pCopy = *pEntry;
        }
        catch (...)
        {
            FreeCopy(pCopy);
            throw;
        }
        return pCopy;
    }
    virtual void FreeCopy(Entry* pEntry)
    {
        if (pEntry == nullptr)
            return;
        pEntry->Empty();
        pEntry->SetContainer(nullptr);
        m_Pool.Delete(pEntry);
    }

    Tree m_Entries;
    PdBlkFolder m_WizFolder;
    PdBlkFolder m_LibFolder;
    CDataBlockPool<Entry> m_Pool{8};

private:
    Map& Self() { return static_cast<Map&>(*this); }
};
