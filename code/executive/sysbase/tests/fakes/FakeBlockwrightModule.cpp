// A stand-in block builder server library for the start-up tests: it registers the block
// builder's class and creates an object that builds and decodes nothing.
#include <SysbaseInterfaces/project/BlockZelInterfaces.h>

#include "BlockZelStubs.h"

#include <com/ZelServerModule.h>

namespace
{

// The macro below supplies the rest of the interface; the three methods written out here refuse
// with E_NOTIMPL, so a start-up path can create the object but gets no block work from it.
class CFakeBlockZel final : public ZelComObject<CFakeBlockZel, IBlockZel>
{
public:
    // Has to stay the id that kClasses registers, since the server is registered under that id.
    static constexpr CLSID clsid = CLSID_BlockZel;

    ZEL_FAKE_BLOCKZEL_UNSERVED_METHODS

    HRESULT AssembleBlock(IBlockZelRetrieve*, ISigZelServer*, LONG, LONG, LONG, BOOL, BOOL, BOOL, BYTE**, LONG*, BYTE**,
                          LONG*) override
    {
        // The output pointers are left unwritten, so a caller may use them after a success code
        // but not here.
        return E_NOTIMPL;
    }
    HRESULT DisassembleBlock(IBlockZelStore*, ISigZelServer*, const BYTE*, LONG, const BYTE*, LONG, LONG, BOOL, LONG*,
                             BOOL*) override
    {
        return E_NOTIMPL;
    }
    HRESULT ParseAndReturnSection(const BYTE*, LONG, LONG, BYTE**, LONG*) override { return E_NOTIMPL; }
};

// One table serves both registering and unregistering, so a class added here is covered by both.
const ZelClassRegistration kClasses[] = {
    {CLSID_BlockZel, "BlockZel.BlockZel.1", "BlockZel.BlockZel", "Test block builder", "Apartment"},
};

} // namespace

ZEL_COM_EXPORT HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv)
{
    return ZelGetClassObject<CFakeBlockZel>(rclsid, riid, ppv);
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
