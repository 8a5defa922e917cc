// Seeds of the instance channel: the messages a later start sends, with a path, without one,
// and cut short.
#include <Plindora/app/PdInstanceMessage.h>

#include <fuzz/SeedWriter.h>

#include <string>

int main(int argc, char** argv)
{
    zelfuzz::SeedWriter seeds(argc, argv);
    const auto add = [&seeds](const char* name, const QByteArray& bytes) { seeds.Add(name, bytes.toStdString()); };
    add("with_path", PdInstanceStartMessage("/home/user/projects/Mixer line.pdp"));
    add("no_path", PdInstanceStartMessage(QByteArray()));
    add("cut_short", PdInstanceStartMessage("/home/user/a.pdp").left(12));
    add("head_only", QByteArray("start"));
    return seeds.Finish();
}
