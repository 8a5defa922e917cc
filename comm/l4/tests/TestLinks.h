// Small transports for the framework's tests: a link that journals its sends, receives
// and keep-alive messages into a shared list; a sink for the life list's reports.
#pragma once

#include "CBaseComm.h"

#include <win/Sync.h>

#include <mutex>
#include <string>
#include <vector>

// Test doubles that turn calls into lists a test can compare. Links append short text entries to a
// LinkJournal they are given, so links sharing one journal show their calls in a single order; its
// mutex covers both adding and copying. CJournalLink does no I/O but still works the connection,
// process and keep-alive bookkeeping of CBaseComm, while LifeListSink keeps what is reported to it
// in plain vectors.
struct LinkJournal
{
    std::mutex lock;
    std::vector<std::string> entries;
    void Add(const std::string& entry)
    {
        std::lock_guard<std::mutex> hold(lock);
        entries.push_back(entry);
    }
    // Returns a snapshot taken under the lock, so a caller can walk it while links go on adding.
    std::vector<std::string> Copy()
    {
        std::lock_guard<std::mutex> hold(lock);
        return entries;
    }
};

class CJournalLink final : public CBaseComm
{
public:
    CJournalLink(LinkJournal* journal, std::string name)
        : CBaseComm("CJournal"), m_journal(journal), m_name(std::move(name))
    {
    }

    // Returns with the GIT lock still held; SCP_Receive releases it, so each send must be followed
    // by a receive on the same link.
    HRESULT SCP_Send(sCOMMZel_NETWORK_INFO sDestInfo, int, BYTE*) override
    {
        LockGIT();
        const CDestInfo destination(sDestInfo);
        if (FindConnection(destination) < 0)
        {
            CConnection entry;
            entry.m_dest = destination;
            AddConnection(entry);
        }
        TouchKeepAlive(destination);
        m_journal->Add(m_name + " S");
        m_hrLastSend = S_OK;
        return S_OK;
    }
    HRESULT SCP_Receive(int*, BYTE**, LONG) override
    {
        m_journal->Add(m_name + " R");
        UnlockGIT();
        return S_OK;
    }
    HRESULT ConnectAddress(sCOMMZel_NETWORK_INFO sDestInfo) override
    {
        LockGIT();
        const CDestInfo destination(sDestInfo);
        if (FindConnection(destination) < 0)
        {
            CConnection entry;
            entry.m_dest = destination;
            // Set only on an entry made here; one already added by SCP_Send keeps its flag.
            entry.m_bPermanent = TRUE;
            AddConnection(entry);
        }
        AddProcess(sDestInfo);
        UnlockGIT();
        return S_OK;
    }
    HRESULT DisconnectAddress(sCOMMZel_NETWORK_INFO sDestInfo) override
    {
        LockGIT();
        // ReleaseProcess runs first in every case; process ID -1 then forces the removal whatever
        // it returned, and also removes the station.
        if (ReleaseProcess(sDestInfo) || sDestInfo.m_lProcessID == -1)
        {
            RemoveConnection(CDestInfo(sDestInfo));
            StopKeepAlive(CDestInfo(sDestInfo));
            if (sDestInfo.m_lProcessID == -1)
                RemoveStation(sDestInfo);
        }
        UnlockGIT();
        return S_OK;
    }
    HRESULT SendKeepAlive(CDestInfo destination) override
    {
        // A link named "A" with address 5 journals "A K5".
        m_journal->Add(m_name + " K" + std::to_string(destination.m_sInfo.m_nPROFIBUSAddress));
        return S_OK;
    }
    void SetTracing(LONG level) { m_sAPData.m_nDebugLevel = level; }

private:
    // Not owned: the journal must outlive the link.
    LinkJournal* m_journal;
    std::string m_name;
};

inline sCOMMZel_NETWORK_INFO TarvicStation(LONG address, LONG process = 100)
{
    sCOMMZel_NETWORK_INFO info{};
    info.m_eNetworkType = eCOMMZel_NETWORK_TYPE_Tarvic;
    info.m_nPROFIBUSAddress = address;
    info.m_lProcessID = process;
    return info;
}

// A sink that records the life list's reports and signals the abort event at one address.
class LifeListSink final : public ZelComObject<LifeListSink, INotifyZel>
{
public:
    HRESULT FoundStation(sCOMMZel_DEVICE* device) override
    {
        found.push_back({device->m_nAddr, static_cast<LONG>(device->m_eStationType)});
        return S_OK;
    }
    HRESULT StationData(sCOMMZel_DEVICE_LIFE_LIST*) override { return S_OK; }
    HRESULT UpdateAddress(sCOMMZel_DEVICE* device) override
    {
        // Recorded before the event is set, so a thread woken by it finds the address already
        // listed.
        updates.push_back(device->m_nAddr);
        if (device->m_nAddr == abortAt && abort != nullptr)
            SetEvent(abort);
        return S_OK;
    }
    HRESULT TransferTotal(int*) override { return S_OK; }
    HRESULT Transferred(int*) override { return S_OK; }
    std::vector<std::pair<LONG, LONG>> found;
    std::vector<LONG> updates;
    LONG abortAt = -2;
    // Borrowed handle; the sink never closes it, and null means no signal.
    HANDLE abort = nullptr;
};
