// Seeds of the user tools file: the files the program writes for a few tools, with blanks,
// quotes, tabs, line feeds and backslashes in their fields.
#include "PlindoraFuzzFolder.h"

#include <Plindora/commands/PdUserTools.h>

#include <fuzz/SeedWriter.h>

#include <fstream>
#include <sstream>
#include <string>

namespace
{

std::string FileOf(const PdUserTools& tools)
{
    tools.Save();
    std::ifstream in(PdUserTools::GetToolsPath().GetString(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

} // namespace

int main(int argc, char** argv)
{
    zelfuzz::SeedWriter seeds(argc, argv);
    zelfuzz::UseFolderFor("XDG_CONFIG_HOME", "user-tools-seeds");
    PdUserTools tools;
    tools.Add({"&Editor", "/usr/bin/editor", "--line 1 \"my file.txt\"", "/tmp"});
    seeds.Add("one_tool", FileOf(tools));
    tools.Add({"Tab\there", "/bin/echo", "a\\b\nc", ""});
    tools.Add({"Caf\xe9", "/usr/bin/env", "LANG=C \"\" x", "/home/user/projects"});
    seeds.Add("three_tools", FileOf(tools));
    seeds.Add("damaged_lines", std::string("only\ttwo\n\n\t\t\t\nname\tcmd\targs\tdir\textra\nok\tcmd\t\t\n"));
    return seeds.Finish();
}
