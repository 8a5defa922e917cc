// The shell's fixture against the simulated controller: a controller of type M4X on the
// pseudo-terminal of the first serial port, reached over the cable.
#pragma once

#include <shelltest/ShellFixture.h>

#include <BrightPeer/CBrightPeer.h>
#include <registry/Registry.h>

#include <QApplication>
#include <QThread>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>

namespace shelltest
{

class SimStationFrame : public ShellFrame
{
protected:
    void SetUp() override
    {
        ShellFrame::SetUp();
        ASSERT_FALSE(m_station.DevicePath().empty());
        SetEnv("ZEL_SERIAL_PORT_1", m_station.DevicePath());
        m_station.Configure(
            [this](CSimController& plc)
            {
                std::memcpy(plc.Area(3).data(), "CPU M4X         0201", 20);
                plc.SetPDUSize(240);
                ConfigureController(plc);
            });
    }

    // What a fixture adds to the controller before the program starts.
    virtual void ConfigureController(CSimController&) {}

    // The first port named by a link of its own that follows the cable, as a USB serial adapter
    // is found by its serial number: a cable that hung up and came back on a new terminal is
    // reached under the same name. Called before the program starts.
    void NameCableByLink()
    {
        m_cableLink = m_dir / "ttyCable";
        std::filesystem::remove(m_cableLink);
        std::filesystem::create_symlink(m_station.DevicePath(), m_cableLink);
        SetEnv("ZEL_SERIAL_PORT_1", m_cableLink.string());
    }

    // The cable pulled out: the line hangs up at the next frame, and once it has, the cable's
    // name is gone too (a pulled adapter leaves no device behind).
    void PullCable() { m_station.HangUpAtNextFrame(); }
    bool CableGone()
    {
        if (!m_station.HungUp())
            return false;
        std::error_code ignored;
        std::filesystem::remove(m_cableLink, ignored);
        return true;
    }

    // The cable plugged in again, on a new terminal under the old name.
    bool PlugCableIn()
    {
        if (!m_station.ComeBack())
            return false;
        std::error_code ignored;
        std::filesystem::remove(m_cableLink, ignored);
        std::filesystem::create_symlink(m_station.DevicePath(), m_cableLink, ignored);
        return !ignored;
    }

    // The machine settings an installation writes for the program's access point: the cable
    // on the first port.
    static void InstallCable(const CString& accessPoint)
    {
        const auto write = [](const std::string& key, const char* name, const std::string& value)
        {
            HKEY hKey = nullptr;
            ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &hKey,
                                      nullptr),
                      ERROR_SUCCESS);
            ASSERT_EQ(RegSetValueExA(hKey, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                     static_cast<DWORD>(value.size() + 1)),
                      ERROR_SUCCESS);
            RegCloseKey(hKey);
        };
        const std::string device = "SOFTWARE\\HALVREN\\VARNE\\LogDevices\\TARVICCABLE";
        write(std::string("SOFTWARE\\HALVREN\\VARNE\\LogNames\\") + accessPoint.GetString(), "LogDevice",
              "TARVICCABLE");
        write(device, "DeviceID", "*QNMA040");
        write(device, "ComPort", "1");
        write(device, "Baudrate", "0");
    }

    // Runs the program's event loop until the condition holds.
    template <class F> static bool Eventually(F condition) { return shelltest::Eventually(std::move(condition)); }

    // The texts of the message boxes shown so far, one a line.
    std::string Texts() const
    {
        std::string all;
        for (const auto& box : m_boxes)
            all += std::string(box.text.GetString()) + "\n";
        return all;
    }

    CBrightPeer m_station;
    std::filesystem::path m_cableLink;
};

} // namespace shelltest
