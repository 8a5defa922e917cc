// The harness's system event log: entries kept in memory.
#include <kernel/IoErrorLog.h>

#include <mutex>

namespace
{
// Keeps a process-wide list of log packets under one mutex. A caller allocates a packet, fills it
// and passes it to IoWriteErrorLogEntry, which stores a copy and frees the packet, so it must not
// be used afterwards.
std::mutex g_lock;
std::vector<IO_ERROR_LOG_PACKET> g_entries;
} // namespace

IO_ERROR_LOG_PACKET* IoAllocateErrorLogEntry(ULONG entrySize)
{
    if (entrySize < ERROR_LOG_HEADER_SIZE || entrySize > ERROR_LOG_MAXIMUM_SIZE)
        return nullptr;
    auto* entry = new IO_ERROR_LOG_PACKET;
    // The size includes the header; only the rest becomes data.
    entry->size = entrySize;
    entry->data.assign(entrySize - ERROR_LOG_HEADER_SIZE, 0);
    return entry;
}

void IoWriteErrorLogEntry(IO_ERROR_LOG_PACKET* entry)
{
    std::lock_guard<std::mutex> hold(g_lock);
    g_entries.push_back(*entry);
    delete entry;
}

std::vector<IO_ERROR_LOG_PACKET> KhErrorLogEntries()
{
    std::lock_guard<std::mutex> hold(g_lock);
    return g_entries;
}

void KhClearErrorLog()
{
    std::lock_guard<std::mutex> hold(g_lock);
    g_entries.clear();
}
