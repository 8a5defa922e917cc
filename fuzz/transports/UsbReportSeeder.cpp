// Writes input reports of the USB cable as UsbReportFuzz's seeds: report id 0 and a cable
// frame (argument: the seed folder).
#include "BrightMessages.h"
#include "UsbHid.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: UsbReportSeeder <seed-folder>\n");
        return 2;
    }
    const std::vector<std::vector<BYTE>> frames = {
        bright::BuildCableFrame(0x82, 0x80, 0x6C, bright::KeepAlive(0, 1)),
        bright::BuildCableFrame(0x82, 0x80, 0x6C, bright::CloseRequest()),
    };
    int n = 0;
    for (const auto& frame : frames)
    {
        const std::vector<BYTE> report = usbhid::BuildOutputReport(frame.data(), frame.size(), 64);
        if (FILE* f = std::fopen((std::string(argv[1]) + "/report-" + std::to_string(n++)).c_str(), "wb"))
        {
            std::fwrite(report.data(), 1, report.size(), f);
            std::fclose(f);
        }
    }
    return 0;
}
