// The loaded instruction signatures as a list object that servers share, with the run-mode
// edit state that belongs to them.
#pragma once

#include "SigTable.h"
#include "SigZelInternal.h"

#include "com/ComPtr.h"
#include "com/ZelComObject.h"

#include <string>
#include <unordered_map>
#include <vector>

class CSigZelSignature;

class CSigZelInstructionList final
    : public ZelComObject<CSigZelInstructionList, ISigZelSignatureList, ISigZelInstructionListAccess>
{
public:
    // Loads and checks the file; on a failure *error says why (file and line).
    static HRESULT Load(const std::string& path, CComPtr<ISigZelSignatureList>& out, std::string* error);

    // The loaded instruction signatures are not emptied: other servers may share them.
    HRESULT RemoveAll() override { return E_ACCESSDENIED; }

    CSigZelInstructionList* Self() override { return this; }

    const std::string& Path() const { return m_path; }
    int Count() const { return static_cast<int>(m_signatures.size()); }
    CSigZelSignature* ById(int id) const
    {
        if (id >= 0 && id < static_cast<int>(m_byId.size()))
            return m_byId[static_cast<std::size_t>(id)];
        return Of(m_table.ById(id));
    }
    CSigZelSignature* ByOpcode(int opcode) const
    {
        if (opcode >= 0 && opcode < kOpcodes)
            return m_byOneByteOpcode[static_cast<std::size_t>(opcode)];
        if ((opcode & ~0xFF) == kTwoByteOpcodes)
            return m_byTwoByteOpcode[static_cast<std::size_t>(opcode & 0xFF)];
        return Of(m_table.ByOpcode(opcode));
    }
    CSigZelSignature* ByIndex(int index) const;
    // Name look-up in one mnemonic set (bytes in the process code page), any case.
    CSigZelSignature* ByName(const std::string& name, int mnemonicSet) const
    {
        const auto& byName = m_byName[mnemonicSet == 0 ? 0 : 1];
        const auto found = byName.find(FoldCase(name));
        return found != byName.end() ? found->second : nullptr;
    }
    bool RunModeEdit() const { return m_runModeEdit; }
    void SetRunModeEdit(bool on) { m_runModeEdit = on; }

private:
    CSigZelSignature* Of(const sigzel::SigInstruction* record) const;
    void IndexRecords();
    // The name with its ASCII letters in lower case: the mnemonics are ASCII.
    static std::string FoldCase(const std::string& name)
    {
        std::string folded = name;
        for (char& c : folded)
        {
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        }
        return folded;
    }

    sigzel::SigTable m_table;
    std::string m_path;
    // One object per record of the table, in the table's order.
    std::vector<CComPtr<ISigZelSignature>> m_signatures;
    std::vector<CSigZelSignature*> m_impls;
    // The table's answers by id (ids up to the largest one) and by one-byte and 0xFE-prefixed
    // opcode, read without a search: every instruction compiled or encoded asks for them.
    static constexpr int kOpcodes = 0x100;
    static constexpr int kTwoByteOpcodes = 0xFE00;
    std::vector<CSigZelSignature*> m_byId;
    std::vector<CSigZelSignature*> m_byOneByteOpcode = std::vector<CSigZelSignature*>(kOpcodes, nullptr);
    std::vector<CSigZelSignature*> m_byTwoByteOpcode = std::vector<CSigZelSignature*>(kOpcodes, nullptr);
    // The table's answers by name, folded, in each mnemonic set: the symbol tables ask for every
    // name and value they check (a paste of a thousand symbols asks two thousand times).
    std::unordered_map<std::string, CSigZelSignature*> m_byName[2];
    bool m_runModeEdit = false;
};
