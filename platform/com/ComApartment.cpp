// Per-thread apartments: an apartment is a thread that has initialised COM.
#include "com/ComApi.h"

namespace
{

struct Apartment
{
    // Counts the successful initialisations on this thread that CoUninitialize has not yet undone;
    // above zero means initialised.
    int initCount = 0;
    DWORD model = COINIT_APARTMENTTHREADED;
};

thread_local Apartment t_apartment;

} // namespace

HRESULT CoInitialize(void* reserved)
{
    return CoInitializeEx(reserved, COINIT_APARTMENTTHREADED);
}

HRESULT CoInitializeEx(void* reserved, DWORD coInit)
{
    const DWORD model = (coInit & COINIT_APARTMENTTHREADED) != 0 ? COINIT_APARTMENTTHREADED : COINIT_MULTITHREADED;
    if (t_apartment.initCount > 0)
    {
        // The first call's model holds until the count falls back to zero. A refused call adds
        // nothing to the count, so it must not be matched by a CoUninitialize.
        if (t_apartment.model != model)
            return RPC_E_CHANGED_MODE;
        ++t_apartment.initCount;
        return S_FALSE;
    }
    t_apartment.model = model;
    t_apartment.initCount = 1;
    return S_OK;
}

void CoUninitialize()
{
    if (t_apartment.initCount > 0)
        --t_apartment.initCount;
}

bool ZelIsComInitialized()
{
    return t_apartment.initCount > 0;
}
