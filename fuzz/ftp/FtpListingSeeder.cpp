// Writes FtpListingFuzz's seeds: name listings as the Internet module's file server answers
// them (line ends of both kinds), with the module's three files and the server's own entries.
#include <fuzz/SeedWriter.h>

int main(int argc, char** argv)
{
    zelfuzz::SeedWriter seeds(argc, argv);
    seeds.Add("module-files", "config.fdb\r\nemail.edb\r\nusers.udb\r\n");
    seeds.Add("with-dot-entries", ".\n..\nconfig.fdb\nemail.edb\nusers.udb\nlog.txt\n");
    seeds.Add("empty", "");
    seeds.Add("no-last-line-end", "config.fdb\r\nusers.udb");
    return seeds.Finish();
}
