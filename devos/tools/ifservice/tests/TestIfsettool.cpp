// An interface-setting library for the service's tests.
extern "C" int NT_ServiceInstall(const char* name)
{
    return name != nullptr && name[0] == 'm' ? 0x70 : 0x71;
}

extern "C" int NT_ServicesUpdateLinks()
{
    return 0x0A0B0C0D;
}
