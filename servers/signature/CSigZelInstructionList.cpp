// Loading of the instruction signatures into signature objects, and look-ups over them.
#include "CSigZelInstructionList.h"

#include "CSigZelSignature.h"
#include "SigFileReader.h"

#include "Signserver/SigZelTypes.h"

#include <algorithm>
#include <unordered_map>

// Builds the whole list aside and assigns out only at the end, so a failed load leaves the
// caller's pointer as it was. The error text is written only for a faulty signature file, and
// error must then point to a string; other failures are told by the HRESULT alone.
HRESULT CSigZelInstructionList::Load(const std::string& path, CComPtr<ISigZelSignatureList>& out, std::string* error)
{
    sigzel::SigTable table;
    try
    {
        table = sigzel::SigTable::Load(path);
    }
    catch (const sigzel::SigFileError& e)
    {
        *error = e.what();
        return E_FAIL;
    }
    catch (const std::bad_alloc&)
    {
        return E_OUTOFMEMORY;
    }

    CComPtr<ISigZelSignatureList> created;
    HRESULT hr =
        ZelCreateInstance<CSigZelInstructionList>(ISigZelSignatureList::iid, reinterpret_cast<void**>(&created));
    if (FAILED(hr))
        return hr;
    // The cast holds because the object was just created as this very class.
    auto* self = static_cast<CSigZelInstructionList*>(created.p);
    self->m_path = path;
    self->m_signatures.reserve(table.All().size());
    // Signatures are added in table order, so one index means the same record in the table,
    // m_impls and m_signatures. Of depends on this.
    for (const sigzel::SigInstruction& record : table.All())
    {
        CComPtr<ISigZelSignature> signature;
        hr = CSigZelSignature::Create(record, signature);
        if (FAILED(hr))
            return hr;
        // Has to come before the move below, which empties signature. m_impls holds plain pointers
        // that stay valid through the references in m_signatures.
        self->m_impls.push_back(static_cast<CSigZelSignature*>(signature.p));
        self->m_signatures.push_back(std::move(signature));
    }
    // The table must be in place before IndexRecords runs, since Of computes positions from
    // m_table.
    self->m_table = std::move(table);
    self->IndexRecords();
    out = std::move(created);
    return S_OK;
}

void CSigZelInstructionList::IndexRecords()
{
    // The indexes hold exactly what the table's own look-ups answer.
    int last = -1;
    for (const sigzel::SigInstruction& record : m_table.All())
    {
        if (record.id >= 0 && record.id < 0x10000)
            last = std::max(last, record.id);
    }
    // Sized by the highest id in range: a highest id of 300 gives 301 slots, with null for unused
    // ids. Without any such id, last stays -1 and the index is empty.
    m_byId.assign(static_cast<std::size_t>(last + 1), nullptr);
    for (int id = 0; id <= last; ++id)
        m_byId[static_cast<std::size_t>(id)] = Of(m_table.ById(id));
    for (int opcode = 0; opcode < kOpcodes; ++opcode)
    {
        m_byOneByteOpcode[static_cast<std::size_t>(opcode)] = Of(m_table.ByOpcode(opcode));
        m_byTwoByteOpcode[static_cast<std::size_t>(opcode)] = Of(m_table.ByOpcode(kTwoByteOpcodes | opcode));
    }
    // A name answers its first native instruction in the table's order, else its first record
    // (the table's ByName), found in one pass rather than a search of the table for each name.
    const auto native = [](const sigzel::SigInstruction& record)
    { return record.opcode >= 0 && record.id != SIGZEL_ID_PARAMETER_CALL; };
    for (int set = 0; set < 2; ++set)
    {
        m_byName[set].clear();
        std::unordered_map<std::string, const sigzel::SigInstruction*> first;
        for (const sigzel::SigInstruction& record : m_table.All())
        {
            const std::string& name = record.mnemonic[static_cast<std::size_t>(set)];
            if (name.empty())
                continue;
            const auto [it, added] = first.emplace(FoldCase(name), &record);
            // For a non-native record followed by two native ones of the same name, the first
            // native one replaces it and the second changes nothing.
            if (!added && !native(*it->second) && native(record))
                it->second = &record;
        }
        m_byName[set].reserve(first.size());
        // Keys are case-folded, so a look-up has to fold its name too.
        for (const auto& [key, record] : first)
            m_byName[set].emplace(key, Of(record));
    }
}

CSigZelSignature* CSigZelInstructionList::ByIndex(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return m_impls[static_cast<std::size_t>(index)];
}

// Turns a record's address into its index: the third record lies 2 past the start and gives
// m_impls[2]. The record must therefore be an element of m_table, not a copy. Null stays null, so
// a failed table look-up becomes an empty slot.
CSigZelSignature* CSigZelInstructionList::Of(const sigzel::SigInstruction* record) const
{
    if (record == nullptr)
        return nullptr;
    return ByIndex(static_cast<int>(record - m_table.All().data()));
}
