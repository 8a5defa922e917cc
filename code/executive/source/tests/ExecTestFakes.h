// The fakes the executive's tests share: the verb fakes with the few members whose
// out-parameters or arguments the tests look at, and a shell that counts cursor changes.
#pragma once

#include "ExecVerbsFake.h"

#include <string>

namespace exectest
{
class Retrieve final : public ExecFakeRetrieve
{
public:
    explicit Retrieve(ExecFakeLog& log) : ExecFakeRetrieve(log) {}

    LANGUAGE m_language = PD_LANG_LAD;
    int m_statusOn = 0;

    long SRV_PRJ_GetLang(LANGUAGE& language) override
    {
        language = m_language;
        return m_log.Noted("SRV_PRJ_GetLang");
    }
    long SRV_CHT_IsStatusOn(int& on) override
    {
        on = m_statusOn;
        return m_log.Noted("SRV_CHT_IsStatusOn");
    }
    long SRV_WIZ_GetId(const Pd_IDType& kind, unsigned short offset, Pd_ID& id) override
    {
        id.type = kind;
        return m_log.Noted("SRV_WIZ_GetId");
    }
    long SRV_FBD_IsOperand(Pd_ID unit, unsigned short network, GRID_CELL_LOCATION cell, int& isOperand) override
    {
        isOperand = cell.row * 100 + cell.column;
        return m_log.Noted("SRV_FBD_IsOperand");
    }
    long SRV_COM_GetNonFatalError(unsigned short code, unsigned short address, CString& text, int flag) override
    {
        text = m_text;
        return m_log.Noted("SRV_COM_GetNonFatalError");
    }
    long SRV_PRJ_GetCommEntryPoint(CString& entryPoint) override
    {
        entryPoint = m_text;
        return m_log.Noted("SRV_PRJ_GetCommEntryPoint");
    }

    CString m_text;
};

class Store final : public ExecFakeStore
{
public:
    explicit Store(ExecFakeLog& log) : ExecFakeStore(log) {}

    long SRV_CHT_PauseChart(int pause) override
    {
        return m_log.Noted(pause ? "SRV_CHT_PauseChart(1)" : "SRV_CHT_PauseChart(0)");
    }
    long SRV_CHT_SetViewType(const Pd_ID& chart, int trendView) override
    {
        return m_log.Noted(trendView ? "SRV_CHT_SetViewType(1)" : "SRV_CHT_SetViewType(0)");
    }
    long SRV_CHT_Insert(Pd_IDType kind, Pd_ID& id) override
    {
        return m_log.Noted(kind == 4000 ? "SRV_CHT_Insert(4000)" : "SRV_CHT_Insert(other)");
    }
};

class Shell final : public IExecShell
{
public:
    EXEC_CURSOR GetCursor() override { return m_cursor; }
    void SetCursor(EXEC_CURSOR cursor) override
    {
        m_cursor = cursor;
        ++m_sets;
    }

    EXEC_CURSOR m_cursor = nullptr;
    int m_sets = 0;
};

// The fakes of one test, in place for the test's lifetime.
struct Fakes
{
    ExecFakeLog log;
    Retrieve retrieve{log};
    Store store{log};
    Shell shell;
    ExecVerbsOverride use{&store, &retrieve, &shell};
};
} // namespace exectest
