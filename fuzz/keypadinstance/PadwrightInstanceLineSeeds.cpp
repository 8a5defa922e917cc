// Writes PadwrightInstanceLineFuzz's seeds: the lines a later start sends, the activation and
// files with blanks, a percent sign, a line feed and letters beyond ASCII in their names.
#include "PadwrightInstanceLine.h"

#include <fuzz/SeedWriter.h>

#include <QString>

int main(int argc, char** argv)
{
    zelfuzz::SeedWriter seeds(argc, argv);
    seeds.Add("activate", PadwrightInstanceLine(QString()).toStdString());
    seeds.Add("open_plain", PadwrightInstanceLine(QStringLiteral("/home/user/keypads/Line 3.tq3")).toStdString());
    seeds.Add("open_percent_feed", PadwrightInstanceLine(QStringLiteral("/tmp/100% sure\nnext.tq1")).toStdString());
    seeds.Add("open_letters", PadwrightInstanceLine(QString::fromUtf8("/home/jürgen/Prüfstand ß.tq5")).toStdString());
    return seeds.Finish();
}
