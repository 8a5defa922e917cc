// The connection server's modem interfaces (ICommZelModem, ICommZelSilentModem), its
// debounce and the interface-setting program.
#include "CCommZel.h"

#include <Linkeight/CCommZelSettings.h>
#include <Linkeight/CConnectionRecord.h>

#include <win/CodePage.h>
#include <win/TaskMem.h>

#include <atomic>
#include <cstring>
#include <mutex>

namespace
{

// One flag per method that shows a modem dialog, shared by every server of the process: a
// modal dialog lets further calls in while it runs, and a second dialog must not open.
struct BusyFlags
{
    std::atomic<LONG> configure{0};
    std::atomic<LONG> connect{0};
    std::atomic<LONG> disconnect{0};
    std::atomic<LONG> connectByName{0};
    std::atomic<LONG> disconnectByName{0};
    bool Any() const { return configure || connect || disconnect || connectByName || disconnectByName; }
};
BusyFlags g_busy;

struct Dialogs
{
    std::mutex lock;
    CCommZel::ModemSheetRunner sheet;
    CCommZel::ConnectionDialogRunner dialog;
    CCommZel::SettingsProgramRunner settings;
};

Dialogs& TheDialogs()
{
    static Dialogs dialogs;
    return dialogs;
}

// The connection dialog the user interface registered, or none.
CCommZel::ConnectionDialogRunner ConnectionDialog()
{
    Dialogs& d = TheDialogs();
    std::lock_guard<std::mutex> hold(d.lock);
    return d.dialog;
}

std::string Narrow(const WCHAR* text)
{
    return text == nullptr ? std::string() : ZelFromUtf16(std::u16string_view(text));
}

} // namespace

void CCommZel::SetModemDialogs(ModemSheetRunner sheet, ConnectionDialogRunner dialog)
{
    Dialogs& d = TheDialogs();
    std::lock_guard<std::mutex> hold(d.lock);
    d.sheet = std::move(sheet);
    d.dialog = std::move(dialog);
}

void CCommZel::SetSettingsProgram(SettingsProgramRunner runner)
{
    Dialogs& d = TheDialogs();
    std::lock_guard<std::mutex> hold(d.lock);
    d.settings = std::move(runner);
}

template <class Work> HRESULT CCommZel::ModemDialogFrame(std::atomic<LONG>& busyFlag, Work&& work)
{
    HRESULT hr = EnterCall(false);
    // The busy flags are shared by the apartment threads of every server of the process.
    if (FAILED(hr) || g_busy.Any())
        return LeaveCall(hr);
    busyFlag = 1;
    try
    {
        hr = FAILED(m_hrConstruct) ? m_hrConstruct : work();
    }
    catch (...)
    {
        hr = eCOMMZel_ERROR_SERIOUS_ERROR_CAUGHT;
    }
    busyFlag = 0;
    return LeaveCall(hr);
}

bool CCommZel::ModemConnected()
{
    CComPtr<ICommZelL7Modem> modem;
    LONG connected = 0;
    return m_l7 != nullptr && SUCCEEDED(m_l7->QueryInterface(ICommZelL7Modem::iid, reinterpret_cast<void**>(&modem))) &&
           SUCCEEDED(modem->IsConnected(&connected)) && connected != 0;
}

bool CCommZel::ModemConfigured()
{
    CComPtr<ICommZelL7Modem> modem;
    LONG configured = 0;
    return m_l7 != nullptr && SUCCEEDED(m_l7->QueryInterface(ICommZelL7Modem::iid, reinterpret_cast<void**>(&modem))) &&
           SUCCEEDED(modem->IsConfigured(&configured)) && configured != 0;
}

void CCommZel::EndModemConnection()
{
    m_modemLine.ReleaseAllAuthorizations();
    m_modemLine.EndCall();
    // A connection that was not this line's call (a radio modem's record) goes as well.
    m_modemLine.DisconnectLayer7();
    m_modemLine.SetModemInUse(false);
}

std::string CCommZel::CurrentModemConnectionName()
{
    if (!ModemConfigured() || !ModemConnected())
        return {};
    // Only the name is read: the record's secrets stay where they are.
    return CConnectionRecord::NameOf(CConnectionRecord::CurrentConnection());
}

// ---- ICommZelModem ----------------------------------------------------------------------

HRESULT CCommZel::Configure(LONG lLocaleID)
{
    return ModemDialogFrame(g_busy.configure,
                            [&]() -> HRESULT
                            {
                                if (ModemConnected())
                                    return eCOMMZel_ERROR_MODEM_SET_NOT_ALLOWED;
                                ModemSheetRunner sheet;
                                {
                                    Dialogs& d = TheDialogs();
                                    std::lock_guard<std::mutex> hold(d.lock);
                                    sheet = d.sheet;
                                }
                                // Whatever the user did in the sheet, the result is 0.
                                if (sheet)
                                    sheet(lLocaleID);
                                return S_OK;
                            });
}

HRESULT CCommZel::Connect(LONG lLocaleID, LONG lhMainWnd)
{
    return ModemDialogFrame(g_busy.connect,
                            [&]() -> HRESULT
                            {
                                if (ModemConnected())
                                    return eCOMMZel_ERROR_ALREADY_CONNECTED;
                                if (!ModemConfigured())
                                    return eCOMMZel_ERROR_NO_MODEM_SELECTED;
                                const ConnectionDialogRunner dialog = ConnectionDialog();
                                // The caller learns the outcome from IsConnected.
                                if (dialog)
                                    dialog(this, lLocaleID, lhMainWnd, false);
                                return S_OK;
                            });
}

HRESULT CCommZel::Disconnect(LONG lLocaleID, LONG lhMainWnd)
{
    return ModemDialogFrame(g_busy.disconnect,
                            [&]() -> HRESULT
                            {
                                if (!ModemConnected())
                                    return eCOMMZel_ERROR_NO_MODEM_CONNECT;
                                const ConnectionDialogRunner dialog = ConnectionDialog();
                                if (dialog)
                                    dialog(this, lLocaleID, lhMainWnd, false);
                                return S_OK;
                            });
}

HRESULT CCommZel::IsConfigured(LONG* pbIsConfigured)
{
    return Frame(
        [&]() -> HRESULT
        {
            if (FAILED(m_hrConstruct))
                return m_hrConstruct;
            if (pbIsConfigured == nullptr)
                return E_POINTER;
            CComPtr<ICommZelL7Modem> modem;
            if (FAILED(m_l7->QueryInterface(ICommZelL7Modem::iid, reinterpret_cast<void**>(&modem))))
                return E_NOINTERFACE;
            return modem->IsConfigured(pbIsConfigured);
        });
}

HRESULT CCommZel::IsConnected(LONG* pbIsConnected)
{
    return Frame(
        [&]() -> HRESULT
        {
            if (FAILED(m_hrConstruct))
                return m_hrConstruct;
            if (pbIsConnected == nullptr)
                return E_POINTER;
            CComPtr<ICommZelL7Modem> modem;
            if (FAILED(m_l7->QueryInterface(ICommZelL7Modem::iid, reinterpret_cast<void**>(&modem))))
                return E_NOINTERFACE;
            const HRESULT hr = modem->IsConnected(pbIsConnected);
            if (SUCCEEDED(hr))
                m_modemLine.SetModemInUse(*pbIsConnected != 0);
            return hr;
        });
}

HRESULT CCommZel::ProgramRemote(LONG bBrightcord, LONG b10bit, int nPINLength, BYTE* pbyPINBuffer, int nConfigLength,
                                BYTE* pbyConfigBuffer, int nSuffixLength, BYTE* pbySuffixBuffer, LONG lProcessID)
{
    if (FAILED(m_hrConstruct))
        return m_hrConstruct;
    // The local port is reserved for the process as a pseudo destination for the time of
    // the programming.
    sCOMMZel_NETWORK_INFO reservation{};
    reservation.m_eNetworkType = eCOMMZel_NETWORK_TYPE_Tarvic;
    reservation.m_nPROFIBUSAddress = 128;
    reservation.m_lProcessID = lProcessID;
    HRESULT hr = CheckDestination(reservation);
    if (FAILED(hr))
        return hr;
    try
    {
        CComPtr<ICommZelL7Modem> modem;
        if (pbyConfigBuffer == nullptr)
            hr = E_POINTER;
        else if (FAILED(m_l7->QueryInterface(ICommZelL7Modem::iid, reinterpret_cast<void**>(&modem))))
            hr = E_NOINTERFACE;
        else
            hr = modem->ProgramRemote(bBrightcord, b10bit, nPINLength, pbyPINBuffer, nConfigLength, pbyConfigBuffer,
                                      nSuffixLength, pbySuffixBuffer);
    }
    catch (...)
    {
        hr = eCOMMZel_ERROR_SERIOUS_ERROR_CAUGHT;
    }
    UnlockSemaphore(lProcessID);
    return hr;
}

// ---- ICommZelSilentModem ----------------------------------------------------------------

HRESULT CCommZel::GetCurrConnectionName(WCHAR** ppszConnectionName)
{
    if (ppszConnectionName == nullptr)
        return E_POINTER;
    const std::string name = CurrentModemConnectionName();
    if (name.empty())
        return eCOMMZel_ERROR_NOT_CONNECTED;
    const std::u16string wide = ZelToUtf16(std::string_view(name));
    auto* out = static_cast<WCHAR*>(CoTaskMemAlloc((wide.size() + 1) * sizeof(WCHAR)));
    if (out == nullptr)
        return E_OUTOFMEMORY;
    std::memcpy(out, wide.data(), wide.size() * sizeof(WCHAR));
    out[wide.size()] = 0;
    *ppszConnectionName = out;
    return S_OK;
}

HRESULT CCommZel::ConnectByName(LONG lLocaleID, const WCHAR* pszConnectionName)
{
    return ModemDialogFrame(g_busy.connectByName,
                            [&]() -> HRESULT
                            {
                                if (ModemConnected())
                                    return eCOMMZel_ERROR_ALREADY_CONNECTED;
                                if (!ModemConfigured())
                                    return eCOMMZel_ERROR_NO_MODEM_SELECTED;
                                const std::string key = CConnectionRecord::KeyOfName(Narrow(pszConnectionName));
                                if (key.empty())
                                    return eCOMMZel_ERROR_NOT_CONNECTED;
                                // The record becomes current and default before dialling, also
                                // when dialling fails.
                                const HRESULT hr = CConnectionRecord::SetCurrentConnection(key, true);
                                if (FAILED(hr))
                                    return hr;
                                const ConnectionDialogRunner dialog = ConnectionDialog();
                                m_modemLine.m_bSilent = true;
                                const bool ok = dialog && dialog(this, lLocaleID, 0, true);
                                m_modemLine.m_bSilent = false;
                                return ok ? S_OK : eCOMMZel_ERROR_NOT_CONNECTED;
                            });
}

HRESULT CCommZel::DisconnectByName(LONG lLocaleID, const WCHAR* pszConnectionName)
{
    return ModemDialogFrame(g_busy.disconnectByName,
                            [&]() -> HRESULT
                            {
                                if (!ModemConnected())
                                    return eCOMMZel_ERROR_NO_MODEM_CONNECT;
                                // Another connection's name leaves the connection up.
                                if (CurrentModemConnectionName() != Narrow(pszConnectionName))
                                    return S_OK;
                                const ConnectionDialogRunner dialog = ConnectionDialog();
                                m_modemLine.m_bSilent = true;
                                const bool ok = dialog && dialog(this, lLocaleID, 0, true);
                                m_modemLine.m_bSilent = false;
                                return ok ? S_OK : eCOMMZel_ERROR_NOT_DISCONNECTED;
                            });
}

// ---- interface-setting program ----------------------------------------------------------

HRESULT CCommZel::RunDvPCInterface(LONG lLocaleID)
{
    HRESULT hr = EnterCall(true);
    if (FAILED(hr))
        return LeaveCall(eCOMMZel_ERROR_MULTI_Dv_PC_ACCESS);
    try
    {
        sCOMMZel_AP_DATA ap{};
        hr = m_l7->GetAccessPointData(&ap);
        const std::string name(ap.m_szName, strnlen(ap.m_szName, sizeof ap.m_szName));
        if (FAILED(hr) || name.empty())
            return LeaveCall(eCOMMZel_ERROR_AP_NOT_PREVIOUSLY_SET);
        if (ModemConnected())
            return LeaveCall(eCOMMZel_ERROR_MODEM_DISCONNECT_FIRST);
        {
            std::lock_guard<std::recursive_mutex> hold(m_lock);
            m_bClosePending = true;
        }
        CloseAllDevices(0);
        // The program's language: the declared name of the locale's language, for the
        // languages the program knows; empty for any other.
        std::string language;
        if (lLocaleID == 1031 || lLocaleID == 1033 || lLocaleID == 1034 || lLocaleID == 1036 || lLocaleID == 1040 ||
            lLocaleID == 2052)
            language = commzelsettings::LanguageName(lLocaleID);
        SettingsProgramRunner settings;
        {
            Dialogs& d = TheDialogs();
            std::lock_guard<std::mutex> hold(d.lock);
            settings = d.settings;
        }
        const bool ran = settings && settings(name, language);
        // The settings the program may have changed take effect; the devices reopen.
        const std::u16string wide = ZelToUtf16(std::string_view(name));
        m_l7->SetAccessPointByName(wide.c_str());
        ClearDeviceIdentitiesCache();
        return LeaveCall(ran ? S_OK : HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
    }
    catch (...)
    {
        return LeaveCall(eCOMMZel_ERROR_SERIOUS_ERROR_CAUGHT);
    }
}
