// A device installer library for the service's tests: its entries answer from their
// arguments, so that a test sees what the service passed.
#include <cstring>

extern "C" int QnInstall(const char* hardwareId, const char* deviceId, const char* language, int)
{
    return static_cast<int>(std::strlen(hardwareId) * 100 + std::strlen(deviceId) * 10 + (language ? 1 : 0));
}

extern "C" int QnDeinstall(const char*, const char*, const char* language, int, const char* board)
{
    return 7000 + (board != nullptr ? static_cast<int>(std::strlen(board)) : 0) + (language ? 100 : 0);
}
