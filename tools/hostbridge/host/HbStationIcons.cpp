// HbStationIcons: icon handles and the help call.
#include <Hostbridge/host/HbStationIcons.h>

#include <Hostbridge/host/HbStartup.h>
#include <Hostbridge/host/HbTrace.h>

namespace
{

// The module's group icons; a handle is the address of its entry.
struct HbIconEntry
{
    LONG id;
};
const HbIconEntry kStationIcons[] = {{103}, {104}, {105}, {134}};

LONG& LastHelpContext()
{
    static LONG context = 0;
    return context;
}

} // namespace

void* HbIconHandle(LONG id)
{
    for (const HbIconEntry& entry : kStationIcons)
    {
        if (entry.id == id)
            return const_cast<HbIconEntry*>(&entry);
    }
    return nullptr;
}

LONG HbIconId(const void* handle)
{
    for (const HbIconEntry& entry : kStationIcons)
    {
        if (&entry == handle)
            return entry.id;
    }
    return 0;
}

void HbShowHelp(LONG context)
{
    LastHelpContext() = context;
    TraceLineAt(kHbTraceProgress, "%s: help %s context 0x%lx\n", kHbModuleName, HbStartup().helpFile.c_str(),
                static_cast<unsigned long>(context));
}

LONG HbLastHelpContext()
{
    return LastHelpContext();
}
