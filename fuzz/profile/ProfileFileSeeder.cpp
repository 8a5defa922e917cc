// Writes ProfileFileFuzz's seeds: profile files as the programs write them through the
// profile functions (the host integration file's sections, a file with comments, blank
// lines, odd case and line ends of another system).
#include <fuzz/SeedWriter.h>

#include <win/Profile.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace
{

std::string Written(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

} // namespace

int main(int argc, char** argv)
{
    zelfuzz::SeedWriter seeds(argc, argv);
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("profile-seeds-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string host = (folder / "plindora.ini").string();
    WritePrivateProfileStringA("Stations", "Count", "2", host.c_str());
    WritePrivateProfileStringA("Station1", "Name", "Line 1", host.c_str());
    WritePrivateProfileStringA("Station1", "Folder", "/home/user/projects/line1", host.c_str());
    WritePrivateProfileStringA("Station2", "Name", "Packing", host.c_str());
    WritePrivateProfileStringA("Settings", "Language", "en", host.c_str());
    seeds.Add("host-integration.ini", Written(host));
    seeds.Add("comments.ini", "; settings of the trace panel\r\n[TrcParams]\r\nlevel = 0x1F\r\n"
                              "\r\n[OUTPUT]\r\nfile=trace ; not a comment\r\n=no key\r\nbare line\r\n");
    seeds.Add("odd-case.ini", "[ section ]\n KEY =  spaced value \n[SECTION]\nkey=second\n[]\nx=y\n");
    std::filesystem::remove_all(folder);
    return seeds.Finish();
}
