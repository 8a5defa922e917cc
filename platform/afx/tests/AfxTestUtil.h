// Helpers for the framework tests: catching the framework's pointer exceptions.
#pragma once

#include "afx/CException.h"

// Runs f and returns the run-time class of the framework exception it threw
// (the exception is deleted), or null when it threw none.
template <class F> const CRuntimeClass* ThrownClass(F&& f)
{
    try
    {
        f();
    }
    catch (CException* e)
    {
        const CRuntimeClass* pClass = e->GetRuntimeClass();
        e->Delete();
        return pClass;
    }
    return nullptr;
}

template <class F> bool ThrowsInvalidArg(F&& f)
{
    return ThrownClass(f) == RUNTIME_CLASS(CInvalidArgException);
}
