// Seeds of a project's marker: the text this program writes, a text without its line feed,
// one with blanks and control characters, and an empty one.
#include <fuzz/SeedWriter.h>

#include <string>

int main(int argc, char** argv)
{
    zelfuzz::SeedWriter seeds(argc, argv);
    seeds.Add("this_program", std::string("user on host, process 4242\n"));
    seeds.Add("no_line_feed", std::string("operator on line-3"));
    seeds.Add("control_characters", std::string("a\tb\r\n\x1b[2Jc   \n\n"));
    seeds.Add("empty", std::string());
    return seeds.Finish();
}
