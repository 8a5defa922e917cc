// A small in-process server for the tests: one class with one interface,
// registered by its own DllRegisterServer.
#include "TestServer.h"

#include "com/ZelServerModule.h"

namespace
{

class CCounterTest final : public ZelComObject<CCounterTest, ICounterTest>
{
public:
    static constexpr CLSID clsid = CLSID_CounterTest;
    LONG Next() override { return ++m_value; }

private:
    LONG m_value = 0;
};

const ZelClassRegistration kClasses[] = {
    {CLSID_CounterTest, kCounterProgId, kCounterVersionIndependentProgId, "Zelkor Counter Test", "Apartment"},
};

} // namespace

ZEL_COM_EXPORT HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv)
{
    return ZelGetClassObject<CCounterTest>(rclsid, riid, ppv);
}

ZEL_COM_EXPORT HRESULT DllCanUnloadNow()
{
    return ZelModuleCanUnloadNow();
}

ZEL_COM_EXPORT HRESULT DllRegisterServer()
{
    return ZelModuleRegisterServer(kClasses);
}

ZEL_COM_EXPORT HRESULT DllUnregisterServer()
{
    return ZelModuleUnregisterServer(kClasses);
}
