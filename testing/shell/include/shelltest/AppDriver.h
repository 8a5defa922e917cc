// The main program started inside a test process as its own main starts it, with the test's
// folder as the project folder, and stopped with every project closed.
#pragma once

#include <Plindora/frame/MainFrm.h>
#include <Plindora/app/PdAbout.h>
#include <Plindora/app/PdPlindoraApp.h>

#include <Execgate/ExecPrj.h>
#include <registry/Registry.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QMainWindow>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// Writes a string value of the local-machine hive, as an installation leaves it.
inline void SetMachineString(const std::string& key, const char* name, const std::string& value)
{
    HKEY k = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &k, nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(k, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>(value.size() + 1));
    RegCloseKey(k);
}

class PlindoraAppDriver
{
protected:
    void Start(std::vector<CString> args = {})
    {
        static int argc = 1;
        static char name[] = "Plindora";
        static char* argv[] = {name, nullptr};
        m_app = std::make_unique<PdPlindoraApp>(argc, argv, std::move(args));
        ASSERT_TRUE(m_app->InitInstance());
        if (PdSplashWnd* splash = PdSplashWnd::Current())
            splash->HideSplashScreen();
        m_app->SetProjectDirectory(CString(m_dir.c_str()));
        QApplication::processEvents();
    }

    void Stop()
    {
        if (!m_app)
            return;
        unsigned short project = 0;
        while (PRJ_GetCurrentProject(&project) == 0 && PRJ_Close(project) == 0)
        {
        }
        m_app->ExitInstance();
        m_app.reset();
    }

    CMainFrame& Frame() { return *m_app->GetMainFrame(); }
    QMainWindow* Window() { return Frame().GetMainWindow(); }
    CString Path(const char* file) const { return CString((m_dir / file).string().c_str()); }

    std::filesystem::path m_dir;
    std::unique_ptr<PdPlindoraApp> m_app;
};
