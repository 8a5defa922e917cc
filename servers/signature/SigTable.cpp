// Look-ups over the loaded signatures, and where the signature file lives.
#include "SigTable.h"

#include "SigFileReader.h"

#include "Signserver/SigZelTypes.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <strings.h>
#include <unistd.h>

namespace sigzel
{

// Owns a parsed signature list and answers look-ups by id, opcode and name over it. The
// constructor stores positions in m_sigs, not pointers, so the indexes still fit after the table
// is copied or moved. The look-ups turn a position into a pointer that the table owns, or null
// when nothing matches. Load fills a table from a file, and DefaultPath works out where that file
// should be.
SigTable::SigTable(std::vector<SigInstruction> sigs) : m_sigs(std::move(sigs))
{
    int denseSize = 0;
    for (std::size_t i = 0; i < m_sigs.size(); ++i)
    {
        m_byId[m_sigs[i].id] = i;
        if (m_sigs[i].opcode >= 0)
            m_byOpcode[m_sigs[i].opcode] = i;
        // Ids 4, 1001 and 70000 give an array of 1002 entries; 70000 is not below kDenseIds and is
        // found through the map alone.
        if (m_sigs[i].id >= 0 && m_sigs[i].id < kDenseIds)
            denseSize = std::max(denseSize, m_sigs[i].id + 1);
    }
    m_denseById.assign(static_cast<std::size_t>(denseSize), -1);
    for (const auto& [id, index] : m_byId)
    {
        if (id >= 0 && id < denseSize)
            m_denseById[static_cast<std::size_t>(id)] = static_cast<int>(index);
    }
}

SigTable SigTable::Load(const std::string& path)
{
    return SigTable(SigFileReader::ReadFile(path));
}

std::string SigTable::ServerFolder()
{
    Dl_info info{};
    // The function's own address identifies the library that holds it. On failure the empty result
    // makes DefaultPath's file names relative to the current directory.
    if (dladdr(reinterpret_cast<void*>(&SigTable::ServerFolder), &info) == 0 || info.dli_fname == nullptr)
        return std::string();
    std::string path = info.dli_fname;
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

std::string SigTable::DefaultPath()
{
    if (const char* dir = std::getenv("ZEL_SIGNATURE_DIR"); dir != nullptr && *dir != '\0')
        return std::string(dir) + "/zelkor.sig";
    // A build tree keeps the file beside the server; an installation keeps the server in
    // lib/zelkor/ and its data in share/zelkor/.
    const std::string own = ServerFolder() + "zelkor.sig";
    const std::string installed = ServerFolder() + ZEL_LIB_TO_DATADIR "/zelkor.sig";
    // The installed path needs both tests to hold; when neither file exists, the path beside the
    // server is returned.
    if (access(own.c_str(), F_OK) != 0 && access(installed.c_str(), F_OK) == 0)
        return installed;
    return own;
}

const SigInstruction* SigTable::ById(int id) const
{
    if (id >= 0 && id < static_cast<int>(m_denseById.size()))
    {
        const int index = m_denseById[static_cast<std::size_t>(id)];
        // A -1 is final: an id in this range that is in m_byId is in the array too, so the map
        // need not be searched.
        return index < 0 ? nullptr : &m_sigs[static_cast<std::size_t>(index)];
    }
    auto it = m_byId.find(id);
    return it == m_byId.end() ? nullptr : &m_sigs[it->second];
}

const SigInstruction* SigTable::ByOpcode(int opcode) const
{
    auto it = m_byOpcode.find(opcode);
    return it == m_byOpcode.end() ? nullptr : &m_sigs[it->second];
}

const SigInstruction* SigTable::ByName(const std::string& name, int mnemonicSet) const
{
    const int set = mnemonicSet == 0 ? 0 : 1;
    // Native instructions first, so that an STL mnemonic names the STL instruction. The
    // parameterised call is only the byte form of the call (1001): "CALL" names the call.
    const SigInstruction* editorMatch = nullptr;
    for (const auto& sig : m_sigs)
    {
        if (strcasecmp(sig.mnemonic[set].c_str(), name.c_str()) != 0)
            continue;
        if (sig.opcode >= 0 && sig.id != SIGZEL_ID_PARAMETER_CALL)
            return &sig;
        // Keeps the first match without an opcode, or the parameterised call, as the answer if no
        // native one follows.
        if (editorMatch == nullptr)
            editorMatch = &sig;
    }
    return editorMatch;
}

SigParamProfile ComputeParamProfile(const SigInstruction& sig, bool generateOnCall)
{
    return ComputeParamProfile(
        sig.instType, sig.params.size(), [&sig](std::size_t i) -> const SigParameter& { return sig.params[i]; },
        generateOnCall);
}

} // namespace sigzel
