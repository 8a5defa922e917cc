// An ordered list of controller instructions: the form in which compiled code reaches the
// model, with its conversion to and from the controller's instruction bytes.
#pragma once

#include <Ifaceset/codec/CInstruction.h>

#include <Templates/CDataBlockPool.h>

#include <afx/CString.h>

#include <cstddef>
#include <new>
#include <vector>

// The list owns its instructions, each its own copy from its pool; an entry may be null.
// Every instruction it makes shares the creator's signature server.
class CInstructionList
{
public:
    explicit CInstructionList(CComPtr<ISigZelServer>& server);
    CInstructionList(const CInstructionList& other);
    CInstructionList& operator=(const CInstructionList& other);
    virtual ~CInstructionList();

    virtual CComPtr<ISigZelServer>& GetSigServer() const { return m_rServer; }
    // 0 for an index outside the list or a null entry; else the entry is assigned to the
    // target and 1 returned.
    virtual int GetAt(int index, CInstruction& instruction) const;
    virtual int InsertAt(int index, const CInstruction& instruction);
    virtual int ReplaceAt(int index, const CInstruction& instruction);
    virtual int RemoveAt(int index);
    virtual int Add(const CInstruction& instruction);
    // Copies count entries of the source from its start to position on; 1 when all were
    // copied, 0 for this list as source, a count below 1, or a source that ends first.
    virtual int CopyAt(int position, int count, const CInstructionList& source);
    // The first index from start on whose instruction has the id, else -1.
    virtual int Find(WORD id, int start) const;
    virtual void Empty();
    // The bytes of all instructions in order; on a failure the bytes and the edge table's
    // usage are emptied and the failing instruction's status returned.
    virtual LONG Assemble(CByteArray& bytes, CEdgeTable& edges);
    // Decodes the whole byte array (which stays unchanged) into the list; on a failure the
    // list is empty and the failing instruction's status returned.
    virtual LONG DisAssemble(CByteArray& bytes, CEdgeTable& edges);
    virtual int GetBinarySize();
    // Throws E_FAIL for a list of more than 65535 entries, which the stored form cannot hold.
    virtual void Store(IRecordStream& stream) const;
    virtual void Retrieve(IRecordStream& stream);

    int GetSize() const { return static_cast<int>(m_Items.size()); }
    int GetLastIdx() const { return GetSize() - 1; }
    // The entry at an index below the size; the caller makes sure it is not null.
    CInstruction& operator[](int index) { return *m_Items[static_cast<std::size_t>(index)]; }
    const CInstruction& operator[](int index) const { return *m_Items[static_cast<std::size_t>(index)]; }
    int CopyEnd(int count, const CInstructionList& source) { return CopyAt(GetSize(), count, source); }
    // Takes over the source's entries at the end (or at position); the source is emptied.
    void Move(CInstructionList& source) { Move(GetSize(), source); }
    void Move(int position, CInstructionList& source);
    void Dump(CDumpContext& dc) const;
    // Network 0 creates the file (or empties it); other networks append to it.
    void Dump(const CString& path, int network) const;

protected:
    virtual CInstruction* New();
    virtual CInstruction* MakeCopy(const CInstruction& instruction);
    virtual CInstruction* MakeCopy(const CInstruction* pInstruction);
    virtual void FreeCopy(CInstruction* pInstruction);
    virtual CInstructionList* Copy(const CInstructionList& source);
    // Stores at the index an instruction that New made, which the list takes over (it is
    // freed when the insertion fails); 0 for a negative index.
    int InsertNew(int index, CInstruction* pInstruction);
    // The entry at an index below the size, null for an empty slot.
    CInstruction* EntryAt(int index) const { return m_Items[static_cast<std::size_t>(index)]; }
    // Room for count entries in all, for a list about to be read or filled with as many;
    // throws std::bad_alloc with nothing changed.
    void ReserveEntries(int count)
    {
        if (count > 0)
            m_Items.reserve(static_cast<std::size_t>(count));
    }
    // For a derived class that changes its entries in place: the cached size is dropped.
    void ForgetBinarySize() { m_nBinarySize = 0; }
    // Room for count entries in storage that the derived class holds (at least count
    // pointers, aligned for them) and frees itself, for an empty list about to be read with
    // as many; the list frees nothing of it, takes its own room when it needs more, and
    // must be given LeaveLentEntries before that storage goes. False, and nothing changed,
    // for a list that is not empty.
    bool LendEntries(void* pStorage, int count) { return m_Items.Lend(pStorage, count); }
    // The lent storage is given back (the list must be empty): the list holds no room then.
    void LeaveLentEntries() { m_Items.LeaveLent(); }

private:
    // The entries' array: what std::vector would be, and storage lent by the owner.
    class EntryArray
    {
    public:
        EntryArray() = default;
        EntryArray(const EntryArray&) = delete;
        EntryArray& operator=(const EntryArray&) = delete;
        ~EntryArray() { FreeOwn(); }

        std::size_t size() const { return m_nSize; }
        CInstruction*& operator[](std::size_t i) { return m_pItems[i]; }
        CInstruction* operator[](std::size_t i) const { return m_pItems[i]; }
        // The room stays for the next entries.
        void clear() { m_nSize = 0; }
        void reserve(std::size_t n)
        {
            if (n > m_nCapacity)
                Grow(n);
        }
        void push_back(CInstruction* p)
        {
            if (m_nSize == m_nCapacity)
                Grow(m_nCapacity == 0 ? 1 : 2 * m_nCapacity);
            m_pItems[m_nSize++] = p;
        }
        // Grows with empty entries.
        void resize(std::size_t n)
        {
            reserve(n);
            for (std::size_t i = m_nSize; i < n; ++i)
                m_pItems[i] = nullptr;
            m_nSize = n;
        }
        void insert(std::size_t at, CInstruction* p)
        {
            if (m_nSize == m_nCapacity)
                Grow(m_nCapacity == 0 ? 1 : 2 * m_nCapacity);
            for (std::size_t i = m_nSize; i > at; --i)
                m_pItems[i] = m_pItems[i - 1];
            m_pItems[at] = p;
            ++m_nSize;
        }
        void erase(std::size_t at)
        {
            for (std::size_t i = at + 1; i < m_nSize; ++i)
                m_pItems[i - 1] = m_pItems[i];
            --m_nSize;
        }
        bool Lend(void* pStorage, int count)
        {
            if (m_nSize != 0 || pStorage == nullptr || count <= 0)
                return false;
            FreeOwn();
            m_pItems = static_cast<CInstruction**>(pStorage);
            m_nCapacity = static_cast<std::size_t>(count);
            m_bLent = true;
            return true;
        }
        void LeaveLent()
        {
            if (!m_bLent)
                return;
            m_pItems = nullptr;
            m_nSize = 0;
            m_nCapacity = 0;
            m_bLent = false;
        }

    private:
        void FreeOwn()
        {
            if (!m_bLent && m_pItems != nullptr)
                ::operator delete(static_cast<void*>(m_pItems));
        }
        // Throws std::bad_alloc with nothing changed.
        void Grow(std::size_t n)
        {
            auto* pNew = static_cast<CInstruction**>(::operator new(n * sizeof(CInstruction*)));
            for (std::size_t i = 0; i < m_nSize; ++i)
                pNew[i] = m_pItems[i];
            FreeOwn();
            m_pItems = pNew;
            m_nCapacity = n;
            m_bLent = false;
        }

        CInstruction** m_pItems = nullptr;
        std::size_t m_nSize = 0;
        std::size_t m_nCapacity = 0;
        bool m_bLent = false;
    };

    // Inserts the entry at the index; an index beyond the end first fills the slots up to it
    // with empty entries. Nothing changes when it throws.
    void PutEntry(int index, CInstruction* pEntry);

    // The entries in one array: appending and reading an entry are the list's commonest
    // operations (every instruction a compiler makes, every read of the reverse
    // compilers), and an emptied list keeps its room for the next compile.
    EntryArray m_Items;
    CDataBlockPool<CListedInstruction> m_Pool{8};
    CComPtr<ISigZelServer>& m_rServer;
    LONG m_nBinarySize = 0;
};
