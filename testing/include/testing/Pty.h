// The master side of a pseudo-terminal in raw mode, as the test peers that stand behind a
// serial line open it.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <string>

namespace zeltest
{

// The master's descriptor (and the slave's path), or -1 when no terminal could be made.
inline int OpenRawPtyMaster(std::string& slavePath, int flags = O_RDWR | O_NOCTTY)
{
    const int master = ::posix_openpt(flags);
    if (master < 0)
        return -1;
    if (::grantpt(master) != 0 || ::unlockpt(master) != 0)
    {
        ::close(master);
        return -1;
    }
    slavePath = ::ptsname(master);
    termios tio{};
    if (::tcgetattr(master, &tio) == 0)
    {
        ::cfmakeraw(&tio);
        ::tcsetattr(master, TCSANOW, &tio);
    }
    return master;
}

} // namespace zeltest
