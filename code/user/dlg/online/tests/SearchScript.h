// A scripted search link for the station search's tests: progress for three addresses, then
// the stations found, a failure, or a wait until the search is aborted.
#pragma once

#include <Online/CLifeListThread.h>
#include <Online/PdOnlineCodes.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>

namespace onlinetest
{

sCOMMZel_DEVICE_LIFE_LIST Station(int address, const char* model, LONG baseType, LONG baud = 2)
{
    sCOMMZel_DEVICE_LIFE_LIST s{};
    std::strncpy(s.m_aszDeviceType, model, sizeof(s.m_aszDeviceType) - 1);
    s.m_nDeviceAddr = address;
    s.m_nDeviceBaudRate = baud;
    s.m_eBasePLCType = baseType;
    return s;
}

// A search link whose search reports progress for each address and then either finds its
// stations, fails, or waits until it is aborted.
struct SearchScript
{
    std::vector<sCOMMZel_DEVICE_LIFE_LIST> stations;
    HRESULT openResult = S_OK;
    HRESULT searchResult = S_OK;
    bool waitForAbort = false;
    std::mutex lock;
    std::condition_variable changed;
    bool aborted = false;
    std::atomic<int> searches{0};
    std::atomic<bool> closed{false};
    void Abort()
    {
        std::lock_guard guard(lock);
        aborted = true;
        changed.notify_all();
    }
};

class ScriptedLink final : public IPdSearchLink
{
public:
    explicit ScriptedLink(SearchScript& script) : m_script(script) {}
    HRESULT Open() override { return m_script.openResult; }
    HRESULT Search(int, int, std::vector<sCOMMZel_DEVICE_LIFE_LIST>& found,
                   const std::function<void(const sCOMMZel_DEVICE&)>& progress) override
    {
        ++m_script.searches;
        for (int address = 1; address <= 3; ++address)
        {
            sCOMMZel_DEVICE record{};
            record.m_nAddr = address;
            record.m_eBaudRate = static_cast<eCOMMZel_BAUDRATES>(2);
            progress(record);
        }
        if (m_script.waitForAbort)
        {
            std::unique_lock lock(m_script.lock);
            // Two minutes at the most: far above what the slowest machine takes to abort.
            m_script.changed.wait_for(lock, std::chrono::minutes(2), [this] { return m_script.aborted; });
            return PD_ONLINE_TIMEOUT;
        }
        if (FAILED(m_script.searchResult))
            return m_script.searchResult;
        found = m_script.stations;
        return S_OK;
    }
    void Close() override { m_script.closed = true; }

private:
    SearchScript& m_script;
};

} // namespace onlinetest
