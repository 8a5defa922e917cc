// Fakes of the executive's verb interfaces for tests: every member notes its name in a call
// log and answers EXEC_NOT_FAKED, unless the test gave the verb a status with Answer() or
// overrides the member (to fill out-parameters).
#pragma once

#include "ExecVerbs.h"

#include <map>
#include <string>
#include <vector>

// The status of a verb that a test did not fake: a user-visible code no verb produces.
inline constexpr LONG EXEC_NOT_FAKED = ZelResult(0xA0000FAE);

// The call log and the answers that both fakes share.
class ExecFakeLog
{
public:
    std::vector<std::string> m_calls;
    std::map<std::string, long> m_answers;

    void Answer(const std::string& verb, long status) { m_answers[verb] = status; }

    long Noted(const char* verb)
    {
        m_calls.emplace_back(verb);
        const auto it = m_answers.find(verb);
        return it == m_answers.end() ? EXEC_NOT_FAKED : it->second;
    }
};

class ExecFakeStore : public IPdStoreVerbs
{
public:
    explicit ExecFakeStore(ExecFakeLog& log) : m_log(log) {}

#define EXEC_ROW_IN_Store(Ret, Name, Params)                                                                           \
    Ret Name Params override                                                                                           \
    {                                                                                                                  \
        return ExecVerbAnswer<Ret>(m_log.Noted(#Name));                                                                \
    }
#define EXEC_ROW_IN_Retrieve(Ret, Name, Params)
#define SRV_FWD(Cls, Ret, Name, Params, Args, Call) EXEC_ROW_IN_##Cls(Ret, Name, Params)
#define SRV_OWN(Cls, Ret, Name, Params, Args) EXEC_ROW_IN_##Cls(Ret, Name, Params)
#define EXEC_PENDING(Cls, Ret, Name, Params, Args) EXEC_ROW_IN_##Cls(Ret, Name, Params)
#include <Stashcheck/verbs/AllVerbs.h>
#include "verbs/Pending.def"
#undef EXEC_PENDING
#undef SRV_OWN
#undef SRV_FWD
#undef EXEC_ROW_IN_Retrieve
#undef EXEC_ROW_IN_Store

protected:
    ExecFakeLog& m_log;
};

class ExecFakeRetrieve : public IPdRetrieveVerbs
{
public:
    explicit ExecFakeRetrieve(ExecFakeLog& log) : m_log(log) {}

#define EXEC_ROW_IN_Store(Ret, Name, Params)
#define EXEC_ROW_IN_Retrieve(Ret, Name, Params)                                                                        \
    Ret Name Params override                                                                                           \
    {                                                                                                                  \
        return ExecVerbAnswer<Ret>(m_log.Noted(#Name));                                                                \
    }
#define SRV_FWD(Cls, Ret, Name, Params, Args, Call) EXEC_ROW_IN_##Cls(Ret, Name, Params)
#define SRV_OWN(Cls, Ret, Name, Params, Args) EXEC_ROW_IN_##Cls(Ret, Name, Params)
#define EXEC_PENDING(Cls, Ret, Name, Params, Args) EXEC_ROW_IN_##Cls(Ret, Name, Params)
#include <Stashcheck/verbs/AllVerbs.h>
#include "verbs/Pending.def"
#undef EXEC_PENDING
#undef SRV_OWN
#undef SRV_FWD
#undef EXEC_ROW_IN_Retrieve
#undef EXEC_ROW_IN_Store

protected:
    ExecFakeLog& m_log;
};
