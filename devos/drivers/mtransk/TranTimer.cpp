// The transport timers: a table of 2000 entries, a free list and a delta-ordered running list.
#include <mtransk/TranTimer.h>

#include <mtransk/QnL4Frame.h>

#include <kernel/KeClock.h>
#include <ktrace/KTrace.h>

#include <memory>

namespace
{
struct TranTimerEntry
{
    TranTimerEntry* next = nullptr;
    TranTimerEntry** back = nullptr; // the predecessor's next field; null for the head
    ULONG delta = 0;
    BYTE timeBase = 0;
    BYTE state = 0;
    ULONG userId = 0;
    TRAN_TIMER_ROUTINE routine = nullptr;
};

struct TranTimerTable
{
    TranTimerEntry entries[kTranTimers];
    TranTimerEntry* freeHead = nullptr;
    TranTimerEntry* running = nullptr;
    ULONG remaining = 0;
    int fastCount = 5;
    TRAN_TIMER_HOOKS hooks;
};

constexpr ULONG kMaxDelta = 1u << 24;
constexpr char kTimerTag[] = "TRA";

std::unique_ptr<TranTimerTable> g_timers;
ULONG g_timerBase = 0;

#define TIMER_FATAL(p1, p2) OsFatalError(__FILE__, __LINE__, static_cast<ULONG>(p1), static_cast<ULONG>(p2))

TranTimerEntry* Entry(USHORT timerId)
{
    if (g_timers == nullptr || timerId >= kTranTimers)
    {
        TIMER_FATAL(timerId, 0);
        return nullptr;
    }
    return &g_timers->entries[timerId];
}

USHORT IdOf(const TranTimerEntry* entry)
{
    return static_cast<USHORT>(entry - g_timers->entries);
}

void Unlink(TranTimerEntry* entry)
{
    TranTimerTable& t = *g_timers;
    TranTimerEntry* following = entry->next;
    if (entry->back == nullptr)
    {
        // The head: the next timer inherits the remaining ticks.
        t.running = following;
        if (following != nullptr)
        {
            following->back = nullptr;
            following->delta += t.remaining;
            t.remaining = following->delta;
        }
    }
    else
    {
        *entry->back = following;
        if (following != nullptr)
        {
            following->back = entry->back;
            following->delta += entry->delta;
        }
    }
    entry->next = nullptr;
    entry->back = nullptr;
    entry->delta = 0;
}
} // namespace

ULONG TranComputeTimerBase(ULONG clockIncrement)
{
    if (clockIncrement == 0)
        return 1000000;
    return 1000000 / clockIncrement * clockIncrement;
}

ULONG TranTimerBase()
{
    if (g_timerBase == 0)
        g_timerBase = TranComputeTimerBase(KeQueryTimeIncrement());
    return g_timerBase;
}

void TranSetTimerBase(ULONG base100ns)
{
    g_timerBase = base100ns;
}

void TranTimersInit(const TRAN_TIMER_HOOKS& hooks)
{
    g_timers = std::make_unique<TranTimerTable>();
    g_timers->hooks = hooks;
    for (int i = kTranTimers - 1; i >= 0; --i)
    {
        g_timers->entries[i].next = g_timers->freeHead;
        g_timers->freeHead = &g_timers->entries[i];
    }
}

void TranTimersExit()
{
    g_timers.reset();
}

WORD TranAllocTimer(BYTE timerType, BYTE timeBase, USHORT* timerId, TRAN_TIMER_ROUTINE routine)
{
    if (g_timers == nullptr)
        return TRAN_TIMER_NONE_FREE;
    if (timerType != 1)
    {
        TIMER_FATAL(timerType, 0);
        return TRAN_TIMER_NONE_FREE;
    }
    TranTimerEntry* entry = g_timers->freeHead;
    if (entry == nullptr)
        return TRAN_TIMER_NONE_FREE;
    if (entry->state != 0)
    {
        TIMER_FATAL(IdOf(entry), entry->state);
        return TRAN_TIMER_NONE_FREE;
    }
    g_timers->freeHead = entry->next;
    entry->next = nullptr;
    entry->back = nullptr;
    entry->state = 1;
    entry->timeBase = timeBase;
    entry->routine = routine;
    *timerId = IdOf(entry);
    return TRAN_TIMER_OK;
}

WORD TranFreeTimer(USHORT timerId)
{
    TranTimerEntry* entry = Entry(timerId);
    if (entry == nullptr)
        return TRAN_TIMER_BAD_STATE;
    if (entry->state != 1)
    {
        TIMER_FATAL(timerId, entry->state);
        return TRAN_TIMER_BAD_STATE;
    }
    entry->state = 0;
    entry->routine = nullptr;
    entry->next = g_timers->freeHead;
    g_timers->freeHead = entry;
    return TRAN_TIMER_OK;
}

WORD TranStopTimer(USHORT timerId)
{
    TranTimerEntry* entry = Entry(timerId);
    if (entry == nullptr)
        return TRAN_TIMER_BAD_STATE;
    if (entry->state == 1)
        return TRAN_TIMER_NOT_RUNNING;
    if (entry->state != 2)
    {
        TIMER_FATAL(timerId, entry->state);
        return TRAN_TIMER_BAD_STATE;
    }
    Unlink(entry);
    entry->state = 1;
    return TRAN_TIMER_OK;
}

WORD TranStartTimer(USHORT timerId, ULONG userId, WORD time)
{
    TranTimerEntry* entry = Entry(timerId);
    if (entry == nullptr)
        return TRAN_TIMER_BAD_STATE;
    WORD result = TRAN_TIMER_OK;
    if (entry->state == 2)
    {
        TranStopTimer(timerId);
        result = TRAN_TIMER_RESTARTED;
    }
    ULONGLONG ticks = 0;
    if (entry->timeBase == TRAN_TIME_BASE_10MS)
        ticks = static_cast<ULONGLONG>(time) * 100000ull / TranTimerBase();
    else if (entry->timeBase == TRAN_TIME_BASE_1S)
        ticks = static_cast<ULONGLONG>(time) * 10000000ull / TranTimerBase();
    else
    {
        TIMER_FATAL(timerId, entry->timeBase);
        return TRAN_TIMER_BAD_STATE;
    }
    if (ticks == 0)
        ticks = 1;
    if (entry->state != 1)
    {
        TIMER_FATAL(timerId, entry->state);
        return TRAN_TIMER_BAD_STATE;
    }
    entry->userId = userId;
    TranTimerTable& t = *g_timers;
    const ULONG count = static_cast<ULONG>(ticks);
    if (t.running == nullptr)
    {
        t.running = entry;
        t.remaining = count;
        entry->delta = count;
    }
    else if (count < t.remaining)
    {
        TranTimerEntry* oldHead = t.running;
        oldHead->delta = t.remaining - count;
        oldHead->back = &entry->next;
        entry->next = oldHead;
        entry->back = nullptr;
        entry->delta = count;
        t.running = entry;
        t.remaining = count;
    }
    else
    {
        // Walk past every timer whose expiry is not later than this one's.
        TranTimerEntry* before = t.running;
        ULONG sum = t.remaining;
        while (before->next != nullptr && sum + before->next->delta <= count)
        {
            before = before->next;
            sum += before->delta;
        }
        entry->delta = count - sum;
        entry->next = before->next;
        entry->back = &before->next;
        if (entry->next != nullptr)
        {
            entry->next->back = &entry->next;
            entry->next->delta -= entry->delta;
        }
        before->next = entry;
    }
    if (entry->delta >= kMaxDelta || (entry->next != nullptr && entry->next->delta >= kMaxDelta))
        TIMER_FATAL(timerId, entry->delta);
    entry->state = 2;
    return result;
}

void TranTimerUpdate(int fast)
{
    if (g_timers == nullptr)
        return;
    TranTimerTable& t = *g_timers;
    if (fast != 0)
    {
        if (t.hooks.dpTick != nullptr)
            t.hooks.dpTick();
        if (--t.fastCount <= 0)
        {
            t.fastCount = 5;
            if (t.hooks.probeRepeat != nullptr)
                t.hooks.probeRepeat();
        }
    }
    else
    {
        // One tick counts the head down once; every timer that is then due runs. (Counting the
        // next head down again in the same tick would let it expire a tick early.)
        if (t.running != nullptr && t.remaining != 0)
            --t.remaining;
        while (g_timers != nullptr && t.running != nullptr && t.remaining == 0)
        {
            TranTimerEntry* expired = t.running;
            if (expired->state != 2 || expired->back != nullptr)
            {
                TIMER_FATAL(IdOf(expired), expired->state);
                return;
            }
            t.running = expired->next;
            if (t.running != nullptr)
            {
                t.running->back = nullptr;
                t.remaining = t.running->delta;
            }
            expired->next = nullptr;
            expired->delta = 0;
            expired->state = 1;
            const USHORT id = IdOf(expired);
            if ((trc_level() & TRC_INFO) != 0)
                trc_driver_print("TranTimerUpdate()", TRC_INFO, kTimerTag, __FILE__, __LINE__, "timer_id=0x%04x", id);
            TRAN_TIMER_ROUTINE routine = expired->routine != nullptr ? expired->routine : t.hooks.engineTimeout;
            if (routine != nullptr)
                routine(id, expired->userId);
        }
    }
    if (g_timers != nullptr && g_timers->hooks.runRqbs != nullptr)
        g_timers->hooks.runRqbs();
}

BYTE TranTimerState(USHORT timerId)
{
    if (g_timers == nullptr || timerId >= kTranTimers)
        return 0;
    return g_timers->entries[timerId].state;
}
