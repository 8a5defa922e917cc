// The loaded instruction signatures with their look-ups by id, opcode and name.
#pragma once

#include "SigRecord.h"

#include <map>
#include <string>
#include <vector>

namespace sigzel
{

class SigTable final
{
public:
    SigTable() = default;
    explicit SigTable(std::vector<SigInstruction> sigs);

    // Loads and checks a signature file; throws SigFileError.
    static SigTable Load(const std::string& path);
    // "zelkor.sig" in $ZEL_SIGNATURE_DIR when set, else in the folder of the server library,
    // else (an installation, with the file not beside the server) in share/zelkor/ of it.
    static std::string DefaultPath();
    // The folder of the library that holds this code (dladdr), with a trailing '/'.
    static std::string ServerFolder();

    const std::vector<SigInstruction>& All() const { return m_sigs; }
    int Count() const { return static_cast<int>(m_sigs.size()); }
    const SigInstruction* ById(int id) const;
    const SigInstruction* ByOpcode(int opcode) const;
    // Name look-up in one mnemonic set (0 the maker's, 1 international), case-insensitive.
    const SigInstruction* ByName(const std::string& name, int mnemonicSet) const;

private:
    std::vector<SigInstruction> m_sigs;
    std::map<int, std::size_t> m_byId;
    // Index into m_sigs by id for the ids below kDenseIds (-1: none): the editors and the
    // macro engine look signatures up by id for every instruction they touch.
    static constexpr int kDenseIds = 0x10000;
    std::vector<int> m_denseById;
    std::map<int, std::size_t> m_byOpcode;
};

} // namespace sigzel
