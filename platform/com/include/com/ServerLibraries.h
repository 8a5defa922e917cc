// The system's COM server libraries by the class name that registers them: one table for the
// project model's start-up and the protocol server, which both register a server's library
// themselves when creating it fails.
#pragma once

#include <string_view>

struct ZelServerLibrary
{
    const char* className;
    const char* libraryFile;
};

inline constexpr ZelServerLibrary kZelServerLibraries[] = {
    {"CLSID_BlockZel", "libBlockwright.so"},
    {"CLSID_CommZel", "libLinkeight.so"},
    {"CLSID_CommZelL7", "libLinkseven.so"},
    {"CLSID_DeviceZelFeatureServer", "libFeatserver.so"},
    {"CLSID_DeviceZelFeatures", "libFeatserver.so"},
    {"CLSID_SigZelServer", "libSignserver.so"},
    {"CLSID_SigZelParameter", "libSignserver.so"},
    {"CLSID_SigZelSignature", "libSignserver.so"},
    {"CLSID_SigZelSignatureList", "libSignserver.so"},
    {"CLSID_SigZelSignatureListMap", "libSignserver.so"},
    {"CLSID_SigZelEditor", "libSignserver.so"},
    {"CLSID_api", "libApilink.so"},
    {"CLSID_radio", "libRadiolink.so"},
    {"CLSID_qndos", "libDoslink.so"},
    {"CLSID_serial", "libSeriallink.so"},
    {"CLSID_tapi", "libTapilink.so"},
    {"CLSID_tcpip", "libTcplink.so"},
    {"CLSID_brightcord", "libCordlink.so"},
    {"CLSID_brightusb", "libUsblink.so"},
    {"CLSID_brightmodem", "libSmodemlink.so"},
    {"CLSID_brightradio", "libSradiolink.so"},
};

// The library file of the class name (the exact name, case counts), or null for a name the
// table does not hold.
inline const char* ZelServerLibraryOf(std::string_view className)
{
    for (const ZelServerLibrary& row : kZelServerLibraries)
    {
        if (className == row.className)
            return row.libraryFile;
    }
    return nullptr;
}
