// The connection server's IP address browser: one browser per process at a time, and the
// chosen station made into a destination.
#include "CCommZel.h"

#include <atomic>
#include <cstring>
#include <mutex>

namespace
{

struct BrowserSlot
{
    std::mutex lock;
    CCommZel::IPAddressBrowserRunner runner;
};

BrowserSlot& TheBrowser()
{
    static BrowserSlot slot;
    return slot;
}

// Set while a browser is open in this process: a modal dialog lets further calls in.
std::atomic<bool> g_browserOpen{false};

int TsapHexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Two hexadecimal digits as a byte; 0 when they are not.
BYTE TsapHexByte(char high, char low)
{
    const int h = TsapHexDigit(high), l = TsapHexDigit(low);
    return h < 0 || l < 0 ? 0 : static_cast<BYTE>(h * 16 + l);
}

// A TSAP text's first two characters give the first byte, its last two the second; a text
// shorter than four characters gives zeros.
void TsapFromText(const std::string& text, BYTE tsap[2])
{
    tsap[0] = tsap[1] = 0;
    if (text.size() < 4)
        return;
    tsap[0] = TsapHexByte(text[0], text[1]);
    tsap[1] = TsapHexByte(text[text.size() - 2], text[text.size() - 1]);
}

} // namespace

void CCommZel::SetIPAddressBrowser(IPAddressBrowserRunner runner)
{
    BrowserSlot& slot = TheBrowser();
    std::lock_guard<std::mutex> hold(slot.lock);
    slot.runner = std::move(runner);
}

HRESULT CCommZel::ShowIPAddressBrowser(sCOMMZel_NETWORK_INFO* psDestInfo, LONG lLocaleID, LONG lHelpContext,
                                       LONG bShowSAPs)
{
    if (psDestInfo == nullptr)
        return E_POINTER;
    return Frame(
        [&]() -> HRESULT
        {
            bool expected = false;
            if (!g_browserOpen.compare_exchange_strong(expected, true))
                return S_OK;
            struct Close
            {
                ~Close() { g_browserOpen = false; }
            } close;
            std::memset(psDestInfo, 0, sizeof *psDestInfo);
            IPAddressBrowserRunner runner;
            {
                BrowserSlot& slot = TheBrowser();
                std::lock_guard<std::mutex> hold(slot.lock);
                runner = slot.runner;
            }
            IPAddressChoice choice;
            if (!runner || !runner(lLocaleID, lHelpContext, bShowSAPs != 0, &choice) || choice.ipAddress == 0)
                return S_OK;
            psDestInfo->m_eNetworkType = eCOMMZel_NETWORK_TYPE_TCPIP;
            psDestInfo->m_nPROFIBUSAddress = 2;
            psDestInfo->m_lProcessID = 0;
            psDestInfo->m_sTCPIPInfo.m_lIPAddress = static_cast<LONG>(choice.ipAddress);
            TsapFromText(choice.localTsap, psDestInfo->m_sTCPIPInfo.m_byLocTSAP);
            TsapFromText(choice.remoteTsap, psDestInfo->m_sTCPIPInfo.m_byRemTSAP);
            psDestInfo->m_sTCPIPInfo.m_bUseLifeListTimeout = 0;
            return S_OK;
        });
}
