// The modem line's data framing before a call.
#include "CUndermineRAS.h"

#include <registry/Registry.h>
#include <win/DebugOutput.h>

#include <cerrno>
#include <cstring>

#include <termios.h>

CUndermineRAS::CUndermineRAS()
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Halvren\\Brunnel\\Common\\Debug\\Comm", 0, KEY_READ, &key) ==
        ERROR_SUCCESS)
    {
        DWORD value = 0, type = 0, size = sizeof value;
        if (RegQueryValueExA(key, "DebugModem", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) ==
                ERROR_SUCCESS &&
            type == REG_DWORD && size == sizeof value)
            m_dwDebug = value;
        RegCloseKey(key);
    }
    // The outgoing data modem lines.
    m_deviceClass = "comm/datamodem/dialout";
    Trace("\n(CUndermineRAS) Device class used : " + m_deviceClass + "\n\n");
}

void CUndermineRAS::Trace(const std::string& text) const
{
    if (m_dwDebug != 0)
        OutputDebugStringA(text.c_str());
}

void CUndermineRAS::TraceError(const char* step) const
{
    Trace(std::string("\n(CUndermineRAS)Error in ") + step + " : " + std::strerror(errno) + "\n\n");
}

unsigned int CUndermineRAS::Framed(unsigned int flags, BOOL b11Bit)
{
    static_assert(sizeof(tcflag_t) == sizeof(unsigned int));
    flags &= ~static_cast<unsigned int>(CSIZE | CSTOPB | PARENB | PARODD);
    flags |= CS8;
    if (b11Bit)
        flags |= PARENB;
    return flags;
}

void CUndermineRAS::Apply(IModemPort* port, LONG deviceIndex, BOOL b11Bit)
{
    m_lDeviceIndex = deviceIndex;
    m_b11Bit = b11Bit;
    if (port == nullptr || port->Handle() < 0)
    {
        errno = EBADF;
        TraceError("tcgetattr");
        return;
    }
    const int fd = port->Handle();
    termios tio{};
    if (::tcgetattr(fd, &tio) != 0)
    {
        // Not a terminal line: nothing that carries a frame to set.
        Trace("\n(CUndermineRAS)COMMCONFIG does not contain a modem.\n\n");
        return;
    }
    tio.c_cflag = static_cast<tcflag_t>(Framed(tio.c_cflag, b11Bit));
    if (::tcsetattr(fd, TCSANOW, &tio) != 0)
        TraceError("tcsetattr");
}
