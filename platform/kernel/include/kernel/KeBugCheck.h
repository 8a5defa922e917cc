// The harness's bug check: a broken kernel rule found by one of its checks (a wait at
// raised IRQL, a spin lock taken twice, a mutex released by a stranger, ...). The check is
// recorded and thrown; the harness's own threads catch it, so one faulty driver call ends
// that call and not the process.
#pragma once

#include <kernel/KeTypes.h>

#include <stdexcept>
#include <vector>

class KeBugCheckError final : public std::runtime_error
{
public:
    KeBugCheckError(ULONG code, ULONG_PTR p1, ULONG_PTR p2, ULONG_PTR p3, ULONG_PTR p4);
    ULONG Code() const { return m_code; }
    ULONG_PTR Parameter(int i) const { return m_parameters[i]; }

private:
    ULONG m_code;
    ULONG_PTR m_parameters[4];
};

struct KhBugCheckRecord
{
    ULONG code;
    ULONG_PTR parameters[4];
};

[[noreturn]] void KeBugCheckEx(ULONG code, ULONG_PTR p1, ULONG_PTR p2, ULONG_PTR p3, ULONG_PTR p4);

// The checks raised so far in this process, oldest first; cleared by KhClearBugChecks.
std::vector<KhBugCheckRecord> KhBugChecks();
void KhClearBugChecks();
