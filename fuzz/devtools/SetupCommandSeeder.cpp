// Writes SetupCommandFuzz's seeds: the command lines the setup scripts of the driver family
// give the setup parser.
#include <fuzz/SeedWriter.h>

int main(int argc, char** argv)
{
    zelfuzz::SeedWriter seeds(argc, argv);
    seeds.Add("install", "-i");
    seeds.Add("install-word", "install");
    seeds.Add("deinstall", "-d");
    seeds.Add("both", "-i,-d\t-install\n");
    seeds.Add("unknown", "/q -x");
    return seeds.Finish();
}
