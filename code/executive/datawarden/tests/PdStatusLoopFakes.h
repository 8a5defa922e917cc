// Test doubles of the status loop tests: a controller behind the online link (memory, forces,
// execution status, operating mode) that every opened link shares, and a window poster that
// records what reaches each window.
#pragma once

#include <Datawarden/online/PdStatusLoopLink.h>
#include <Sysbase/project/ZelWindowPoster.h>
#include <win/TaskMem.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace statustest
{

// Stands in for the controller and the windows that the status loop talks to. Links opened through
// the installed factory share one controller object, in which a test sets memory, modes and
// failures beforehand and afterwards finds what was asked for or written. One mutex guards its
// plain members, while the atomic ones can be read or changed without it. The poster is
// independent of all this: it has its own mutex and keeps messages in the order they arrived, so
// that a test thread can wait for them.
struct Posted
{
    HWND hWnd;
    UINT message;
    WPARAM wParam;
};

class FakePoster final : public IZelWindowPoster
{
public:
    // Keeps every copy, so repeated posts of one message add up in Count. The last parameter is
    // not recorded.
    BOOL Post(HWND hWnd, UINT message, WPARAM wParam, LPARAM) override
    {
        std::lock_guard guard(m_Lock);
        m_Posts.push_back({hWnd, message, wParam});
        m_Changed.notify_all();
        return TRUE;
    }
    // Replaces an earlier entry for the same window and message: after three such posts Count
    // gives 1 and LastParam the third value. Waiting for two copies posted this way would
    // therefore time out.
    BOOL PostSingle(HWND hWnd, UINT message, WPARAM wParam, LPARAM) override
    {
        std::lock_guard guard(m_Lock);
        std::erase_if(m_Posts, [&](const Posted& p) { return p.hWnd == hWnd && p.message == message; });
        m_Posts.push_back({hWnd, message, wParam});
        m_Changed.notify_all();
        return TRUE;
    }
    // Counts what is held now: entries dropped by Clear or replaced by PostSingle are gone.
    int Count(HWND hWnd, UINT message)
    {
        std::lock_guard guard(m_Lock);
        return static_cast<int>(std::count_if(m_Posts.begin(), m_Posts.end(),
                                              [&](const Posted& p) { return p.hWnd == hWnd && p.message == message; }));
    }
    // Waits (at most two minutes: far above what the slowest machine takes) until the window
    // has received at least count copies.
    bool WaitFor(HWND hWnd, UINT message, int count = 1)
    {
        // The condition is tested before the first wait, so a message posted before the call is
        // enough to return at once. The lock is released while waiting, which lets the posting
        // threads in. False means the count was still short at the end.
        std::unique_lock lock(m_Lock);
        return m_Changed.wait_for(lock, std::chrono::minutes(2),
                                  [&]
                                  {
                                      return std::count_if(m_Posts.begin(), m_Posts.end(),
                                                           [&](const Posted& p)
                                                           { return p.hWnd == hWnd && p.message == message; }) >= count;
                                  });
    }
    // Searches from the newest entry back. The 0 for "none found" looks the same as a posted 0, so
    // check with Count or WaitFor where that matters.
    WPARAM LastParam(HWND hWnd, UINT message)
    {
        std::lock_guard guard(m_Lock);
        for (auto it = m_Posts.rbegin(); it != m_Posts.rend(); ++it)
            if (it->hWnd == hWnd && it->message == message)
                return it->wParam;
        return 0;
    }
    // Starts a new count, for example after the messages of a warm-up step.
    void Clear()
    {
        std::lock_guard guard(m_Lock);
        m_Posts.clear();
    }

private:
    std::mutex m_Lock;
    std::condition_variable m_Changed;
    std::vector<Posted> m_Posts;
};

// The controller that every link of a test talks to.
struct FakeController
{
    // Not recursive. ByteAt and Fill expect the caller to hold it, while SetByte takes it itself
    // and must not be called with it held.
    std::mutex lock;
    // Memory by connection-server area: byte offset → byte.
    std::map<DWORD, std::vector<BYTE>> memory;
    // Atomic, so a test can switch the mode while the loop is running.
    std::atomic<LONG> opMode{1};
    // Upper limit of items answered per single-transmit read. Asked for 250 items, a link answers
    // 100, and the reader has to come back for the rest; a small value forces that split.
    int entriesPerTransmission = 100;
    std::atomic<int> transmissions{0};
    std::atomic<int> dataReads{0};
    std::atomic<int> statusOn{0};
    std::atomic<int> opModeReads{0};
    std::atomic<int> statusOff{0};
    std::atomic<int> opens{0};
    // This and readFailure take effect only when negative; statusOnFailure is returned just as it
    // is set.
    HRESULT openFailure = 0;
    HRESULT readFailure = 0;
    HRESULT statusOnFailure = 0;
    std::vector<sCOMMZel_MEM_STRUCT> readItems; // what the reads asked for, without data
    // The four lists of written and forced items own copies of the data, which ScopedController
    // frees at the end.
    std::vector<sCOMMZel_MEM_STRUCT> writes;
    std::vector<sCOMMZel_MEM_STRUCT> debugWrites;
    std::vector<sCOMMZel_MEM_STRUCT> forces;
    std::vector<sCOMMZel_MEM_STRUCT> unforces;
    std::vector<STATUS_EXE_DEF> definitions;
    std::vector<std::pair<LONG, LONG>> clears;
    std::vector<BYTE> block;
    std::vector<char> password;
    std::atomic<int> gathers{0};
    // Goes into the gathered status with its high byte first, ahead of exeData.
    WORD statusWord = 0;
    std::vector<BYTE> exeData{1, 2, 3, 4};
    STATUS_FEATURES features{};
    HRESULT featuresResult = 0;
    STATUS_FORCE_LOCATIONS inputForces{};
    // The size reported with inputForces. It is set apart from the structure, so a test chooses
    // how many bytes the caller is told of.
    int inputForceBytes = 0;
    // Called (without the lock) once per single-transmit read, before it is answered.
    std::function<void(int)> onTransmission;

    BYTE ByteAt(DWORD area, LONG offset)
    {
        // operator[] adds an empty entry for an unknown area, so even a read changes the map and
        // needs the lock. Offsets outside the stored bytes read as 0.
        auto& bytes = memory[area];
        return offset >= 0 && static_cast<size_t>(offset) < bytes.size() ? bytes[static_cast<size_t>(offset)] : 0;
    }
    void SetByte(DWORD area, LONG offset, BYTE value)
    {
        std::lock_guard guard(lock);
        auto& bytes = memory[area];
        // The area grows just far enough and the gap is filled with zeros: writing offset 5 of an
        // empty area leaves six bytes. The offset must not be negative.
        if (bytes.size() <= static_cast<size_t>(offset))
            bytes.resize(static_cast<size_t>(offset) + 1);
        bytes[static_cast<size_t>(offset)] = value;
    }
    // One item as the connection server gives it: bytes as held, words and double words of a
    // lone item in host order.
    void Fill(sCOMMZel_MEM_STRUCT& item)
    {
        const DWORD area = item.m_sAddress.m_dwMemoryArea;
        const LONG offset = item.m_sAddress.m_nByteOffset;
        std::vector<BYTE> out;
        switch (item.m_sAddress.m_eMemType)
        {
        case eCOMMZel_MEM_TYPE_BOOL:
            // Gives a whole byte holding 0 or 1: a stored 0x05 with bit offset 2 gives 1, with bit
            // offset 1 it gives 0.
            out.push_back(static_cast<BYTE>((ByteAt(area, offset) >> item.m_sAddress.m_nBitOffset) & 1));
            break;
        case eCOMMZel_MEM_TYPE_WORD:
        case eCOMMZel_MEM_TYPE_INT:
            // Memory holds the high byte first and the result has the low byte first: stored 12 34
            // becomes 34 12, which a little-endian host reads as 0x1234. The number of addresses
            // plays no part for words and double words.
            out = {ByteAt(area, offset + 1), ByteAt(area, offset)};
            break;
        case eCOMMZel_MEM_TYPE_DWORD:
        case eCOMMZel_MEM_TYPE_DINT:
        case eCOMMZel_MEM_TYPE_REAL:
            out = {ByteAt(area, offset + 3), ByteAt(area, offset + 2), ByteAt(area, offset + 1), ByteAt(area, offset)};
            break;
        default:
            // Other types are copied byte for byte without swapping, so a caller that reads words
            // as a block has to reorder them itself.
            for (LONG i = 0; i < item.m_nNumberOfAddr; ++i)
                out.push_back(ByteAt(area, offset + i));
            break;
        }
        // At least one byte is allocated, so an item of length 0 still gets a valid pointer. The
        // receiver of the item has to release it with CoTaskMemFree.
        item.m_pData = static_cast<BYTE*>(CoTaskMemAlloc(out.size() ? out.size() : 1));
        if (!out.empty())
            std::memcpy(item.m_pData, out.data(), out.size());
        item.m_nDataLength = static_cast<LONG>(out.size());
        item.m_lErrorCode = 0;
    }
};

class FakeLink final : public IPdOnlineLink
{
public:
    // Each link shares ownership, so the controller lives on while a link is still open.
    explicit FakeLink(std::shared_ptr<FakeController> plc) : m_Plc(std::move(plc)) {}

    HRESULT StatusOn(sCOMMZel_NETWORK_INFO) override
    {
        std::lock_guard guard(m_Plc->lock);
        // Counted before the result is chosen, so failed attempts are included.
        ++m_Plc->statusOn;
        return m_Plc->statusOnFailure;
    }
    HRESULT StatusOff(sCOMMZel_NETWORK_INFO) override
    {
        std::lock_guard guard(m_Plc->lock);
        ++m_Plc->statusOff;
        return 0;
    }
    HRESULT GetOpMode(sCOMMZel_NETWORK_INFO, LONG* pMode) override
    {
        std::lock_guard guard(m_Plc->lock);
        ++m_Plc->opModeReads;
        *pMode = m_Plc->opMode;
        return 0;
    }
    HRESULT SingleTransmitRead(sCOMMZel_NETWORK_INFO, sCOMMZel_MEM_STRUCT* pItems, int nItems, int* pnRead,
                               int* pnBytes) override
    {
        // The hook is copied under the lock but called after its release. It may then change
        // memory with SetByte, which would deadlock if the lock were still held.
        std::function<void(int)> hook;
        int number = 0;
        {
            std::lock_guard guard(m_Plc->lock);
            number = ++m_Plc->transmissions;
            hook = m_Plc->onTransmission;
        }
        if (hook)
            hook(number);
        std::lock_guard guard(m_Plc->lock);
        // Checked after the hook, so a hook can make the very transmission it was called for fail.
        // The two output counts are left unset in that case.
        if (m_Plc->readFailure < 0)
            return m_Plc->readFailure;
        const int count = std::min(nItems, m_Plc->entriesPerTransmission);
        int bytes = 0;
        for (int i = 0; i < count; ++i)
        {
            // The request is recorded before it is answered, and without a data pointer, so the
            // list owns nothing that has to be freed.
            m_Plc->readItems.push_back(pItems[i]);
            m_Plc->readItems.back().m_pData = nullptr;
            m_Plc->Fill(pItems[i]);
            bytes += pItems[i].m_nDataLength;
        }
        *pnRead = count;
        *pnBytes = bytes;
        return 0;
    }
    HRESULT DataRead(sCOMMZel_NETWORK_INFO, sCOMMZel_MEM_STRUCT* pItems, int nItems) override
    {
        std::lock_guard guard(m_Plc->lock);
        ++m_Plc->dataReads;
        // An empty request is refused, though it has already been counted. Unlike the
        // single-transmit read, this one has no item limit and ignores readFailure.
        if (nItems <= 0)
            return ZelResult(0xA0088001);
        for (int i = 0; i < nItems; ++i)
            m_Plc->Fill(pItems[i]);
        return 0;
    }
    HRESULT DataWrite(sCOMMZel_NETWORK_INFO, sCOMMZel_MEM_STRUCT* pItems, int nItems) override
    {
        return Record(m_Plc->writes, pItems, nItems);
    }
    HRESULT DebugWrite(sCOMMZel_NETWORK_INFO, sCOMMZel_MEM_STRUCT* pItems, int nItems) override
    {
        return Record(m_Plc->debugWrites, pItems, nItems);
    }
    HRESULT Force(sCOMMZel_NETWORK_INFO, sCOMMZel_MEM_STRUCT* pItems, int nItems) override
    {
        return Record(m_Plc->forces, pItems, nItems);
    }
    HRESULT UnForce(sCOMMZel_NETWORK_INFO, sCOMMZel_MEM_STRUCT* pItems, int nItems) override
    {
        return Record(m_Plc->unforces, pItems, nItems);
    }
    HRESULT UnForceAll(sCOMMZel_NETWORK_INFO) override { return 0; }
    HRESULT GatherForceInfo(sCOMMZel_NETWORK_INFO, STATUS_FORCE_LOCATIONS** ppInputs, int* pnInputs,
                            STATUS_FORCE_LOCATIONS** ppOutputs, int* pnOutputs, sCOMMZel_MEM_STRUCT** ppMemory,
                            int* pnMemory) override
    {
        std::lock_guard guard(m_Plc->lock);
        *ppInputs = static_cast<STATUS_FORCE_LOCATIONS*>(CoTaskMemAlloc(sizeof(STATUS_FORCE_LOCATIONS)));
        // A whole structure is handed out in task memory whatever size is reported, and the caller
        // frees it. Outputs and memory are reported as empty, with null pointers.
        std::memcpy(*ppInputs, &m_Plc->inputForces, sizeof(STATUS_FORCE_LOCATIONS));
        *pnInputs = m_Plc->inputForceBytes;
        *ppOutputs = nullptr;
        *pnOutputs = 0;
        *ppMemory = nullptr;
        *pnMemory = 0;
        return 0;
    }
    HRESULT ThreadDefineExeStatus(sCOMMZel_NETWORK_INFO, const STATUS_EXE_DEF* pDefs, int nDefs) override
    {
        std::lock_guard guard(m_Plc->lock);
        // Definitions from successive calls are appended, so a test sees the full sequence and not
        // just the latest set.
        for (int i = 0; i < nDefs; ++i)
            m_Plc->definitions.push_back(pDefs[i]);
        return 0;
    }
    HRESULT ThreadGatherExeStatus(sCOMMZel_NETWORK_INFO, BYTE** ppData, int* pnBytes) override
    {
        std::lock_guard guard(m_Plc->lock);
        ++m_Plc->gathers;
        // Six bytes come before the data, with the status word at offsets 2 and 3: 0x1234 is
        // stored as 12 34. With the default four data bytes the block is 10 bytes long.
        std::vector<BYTE> block{0, 0, static_cast<BYTE>(m_Plc->statusWord >> 8), static_cast<BYTE>(m_Plc->statusWord),
                                0, 0};
        block.insert(block.end(), m_Plc->exeData.begin(), m_Plc->exeData.end());
        *ppData = static_cast<BYTE*>(CoTaskMemAlloc(block.size()));
        std::memcpy(*ppData, block.data(), block.size());
        *pnBytes = static_cast<int>(block.size());
        return 0;
    }
    HRESULT LockSemaphore(LONG) override { return 0; }
    HRESULT UnlockSemaphore(LONG) override { return 0; }
    HRESULT UploadBlock(sCOMMZel_NETWORK_INFO, LONG, LONG, LONG, BYTE** ppBlock, int* pnBytes) override
    {
        std::lock_guard guard(m_Plc->lock);
        *ppBlock = static_cast<BYTE*>(CoTaskMemAlloc(m_Plc->block.size() ? m_Plc->block.size() : 1));
        std::memcpy(*ppBlock, m_Plc->block.data(), m_Plc->block.size());
        *pnBytes = static_cast<int>(m_Plc->block.size());
        return 0;
    }
    HRESULT GatherExecutionStatus(sCOMMZel_NETWORK_INFO dest, BYTE** ppData, int* pnBytes) override
    {
        // Answers with the same data and raises the same gathers counter, so the two ways of
        // asking cannot be told apart by it.
        return ThreadGatherExeStatus(dest, ppData, pnBytes);
    }
    HRESULT ClearBlock(sCOMMZel_NETWORK_INFO, LONG type, LONG number) override
    {
        std::lock_guard guard(m_Plc->lock);
        m_Plc->clears.push_back({type, number});
        return 0;
    }
    HRESULT Authorize(sCOMMZel_NETWORK_INFO, const char* szPassword) override
    {
        std::lock_guard guard(m_Plc->lock);
        // Copies nine characters without looking for a terminator, so the caller must pass a
        // buffer of at least that length.
        m_Plc->password.assign(szPassword, szPassword + 9);
        return 0;
    }
    HRESULT GetStatusFeatures(sCOMMZel_NETWORK_INFO, STATUS_FEATURES& features) override
    {
        std::lock_guard guard(m_Plc->lock);
        // The features are filled in even when featuresResult is a failure.
        features = m_Plc->features;
        return m_Plc->featuresResult;
    }

private:
    // Shared by data writes, debug writes, forces and unforces. Items are appended in order and
    // the result is always success, so there is no way to make a write fail here.
    HRESULT Record(std::vector<sCOMMZel_MEM_STRUCT>& to, sCOMMZel_MEM_STRUCT* pItems, int nItems)
    {
        std::lock_guard guard(m_Plc->lock);
        for (int i = 0; i < nItems; ++i)
        {
            sCOMMZel_MEM_STRUCT copy = pItems[i];
            // Keep the bytes: the caller frees its own.
            auto* pBytes = static_cast<BYTE*>(CoTaskMemAlloc(copy.m_nDataLength > 0 ? copy.m_nDataLength : 1));
            // An item without data still gets a one-byte buffer, so the pointer can be freed like
            // the others.
            if (copy.m_pData != nullptr && copy.m_nDataLength > 0)
                std::memcpy(pBytes, copy.m_pData, static_cast<size_t>(copy.m_nDataLength));
            copy.m_pData = pBytes;
            to.push_back(copy);
        }
        return 0;
    }
    std::shared_ptr<FakeController> m_Plc;
};

// Installs a factory that opens links to the controller for the test's duration.
class ScopedController
{
public:
    ScopedController() : m_pPlc(std::make_shared<FakeController>())
    {
        // The factory holds only a weak reference, so it does not keep the controller alive by
        // itself. If it is called after the controller is gone, it reports E_NOINTERFACE.
        std::weak_ptr<FakeController> weak = m_pPlc;
        PdSetOnlineLinkFactory(
            [weak](std::unique_ptr<IPdOnlineLink>& link) -> HRESULT
            {
                auto plc = weak.lock();
                if (!plc)
                    return E_NOINTERFACE;
                {
                    std::lock_guard guard(plc->lock);
                    // Raised before the failure check, so a test can count refused attempts to
                    // open a link as well.
                    ++plc->opens;
                    if (plc->openFailure < 0)
                        return plc->openFailure;
                }
                link = std::make_unique<FakeLink>(plc);
                return 0;
            });
    }
    ~ScopedController()
    {
        // The factory goes first, so no new link can be opened while the recorded buffers are
        // freed. The lists are walked without the lock: threads that still use a link must have
        // ended by then.
        PdSetOnlineLinkFactory(nullptr);
        auto freeAll = [](std::vector<sCOMMZel_MEM_STRUCT>& items)
        {
            for (auto& item : items)
                CoTaskMemFree(item.m_pData);
        };
        freeAll(m_pPlc->writes);
        freeAll(m_pPlc->debugWrites);
        freeAll(m_pPlc->forces);
        freeAll(m_pPlc->unforces);
    }
    FakeController& operator*() { return *m_pPlc; }
    FakeController* operator->() { return m_pPlc.get(); }

private:
    std::shared_ptr<FakeController> m_pPlc;
};

} // namespace statustest
