// Arbitrary bytes as the user tools file: the reader skips what is no tool and keeps only
// tools with four fields, a menu text and a command; what it read is stored and read back the
// same.
#include "PlindoraFuzzFolder.h"

#include <Plindora/commands/PdUserTools.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

namespace
{

bool SameTools(const PdUserTools& a, const PdUserTools& b)
{
    if (a.GetCount() != b.GetCount())
        return false;
    for (int i = 0; i < a.GetCount(); ++i)
    {
        const PdUserTool& x = a.GetAt(i);
        const PdUserTool& y = b.GetAt(i);
        if (x.m_strMenuText != y.m_strMenuText || x.m_strCommand != y.m_strCommand ||
            x.m_strArguments != y.m_strArguments || x.m_strDirectory != y.m_strDirectory)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 1 << 16)
        return 0;
    const std::filesystem::path& folder = zelfuzz::UseFolderFor("XDG_CONFIG_HOME", "user-tools-fuzz");
    const std::filesystem::path file = folder / "Plindora" / "tools.dat";
    if (std::filesystem::path(PdUserTools::GetToolsPath().GetString()) != file)
        std::abort(); // never the user's own file
    zelfuzz::WriteWhole(file, data, size);
    PdUserTools tools;
    tools.Load();
    for (int i = 0; i < tools.GetCount(); ++i)
    {
        if (tools.GetAt(i).m_strMenuText.IsEmpty() || tools.GetAt(i).m_strCommand.IsEmpty())
            std::abort();
        PdUserTools::SplitArguments(tools.GetAt(i).m_strArguments);
    }
    if (!tools.Save())
        std::abort();
    PdUserTools again;
    again.Load();
    if (tools.GetCount() > 0 && !SameTools(tools, again))
        std::abort();
    return 0;
}
