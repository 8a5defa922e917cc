// Start-up and shutdown of the Ifaceset library and its library-wide registry roots.
#include "Ifaceset/object/IfacesetModule.h"

#include <Regbroker/Regbroker.h>
#include <Regcommon/CRDCLg_oRegCmnCUser.h>
#include <Regcommon/CRDCLg_oRegCmnLMach.h>
#include <Regcommon/CRegDeclHive.h>
#include <Regcommon/Regcommon.h>
#include <Regbroker/CRDCLg_oRegCUser.h>
#include <Regbroker/CRDCLg_oRegLMach.h>
#include <afx/CException.h>
#include <win/DebugOutput.h>

#include <dlfcn.h>

#include <new>

namespace
{

// The product's declared trees and the common trees, in the order start-up fetches them.
// The registry libraries load before this one, so their roots exist by then.
IfacesetRegistryRoots DeclaredRegistryRoots()
{
    IfacesetRegistryRoots roots;
    // Kept as their common base, which is what readers cast the opaque roots back to.
    roots.CurrentUser = static_cast<CRegDeclHive*>(GetCurrentUserRegistryObject());
    roots.LocalMachine = static_cast<CRegDeclHive*>(GetLocalMachineRegistryObject());
    roots.CommonCurrentUser = static_cast<CRegDeclHive*>(GetCmnCUser());
    roots.CommonLocalMachine = static_cast<CRegDeclHive*>(GetCmnLMach());
    return roots;
}

// Where the roots come from; tests may set another provider.
IfacesetRootProvider g_rootProvider = &DeclaredRegistryRoots;

BOOL InitExtensionModule(AFX_EXTENSION_MODULE& module, HMODULE instance)
{
    return AfxInitExtensionModule(module, instance);
}

CDynLinkLibrary* CreateDynLinkLibrary(AFX_EXTENSION_MODULE& module)
{
    try
    {
        return new CDynLinkLibrary(module);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
    catch (CMemoryException* e)
    {
        e->Delete();
        return nullptr;
    }
}

void TermExtensionModule(AFX_EXTENSION_MODULE& module)
{
    AfxTermExtensionModule(module);
}

IfacesetRegistryRoots RootsOfCurrentProvider()
{
    return g_rootProvider != nullptr ? g_rootProvider() : IfacesetRegistryRoots{};
}

// This library's own module handle: the address it is loaded at.
HMODULE OwnModuleHandle()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&OwnModuleHandle), &info) == 0)
        return nullptr;
    return static_cast<HMODULE>(info.dli_fbase);
}

// The library's one instance. A function-local static, so that other static objects of
// the library that read the roots while the library loads find it built.
IfacesetModule& Library()
{
    static IfacesetModule module(
        []
        {
            IfacesetModule::Steps steps = IfacesetModule::DefaultSteps();
            steps.Roots = &RootsOfCurrentProvider;
            return steps;
        }());
    return module;
}

// Attaches the library when it loads; the instance detaches when it is destroyed at unload.
struct LibraryLoader
{
    LibraryLoader()
    {
        // A shared library cannot refuse to load here; the failure is traced and the
        // library stays outside the framework's chain, without roots.
        if (!Library().Attach(OwnModuleHandle()))
            OutputDebugStringA("Ifaceset: the framework could not initialise the library\n");
    }
};
const LibraryLoader g_libraryLoader;

} // namespace

IfacesetModule::Steps IfacesetModule::DefaultSteps()
{
    return Steps{&InitExtensionModule, &CreateDynLinkLibrary, &TermExtensionModule, nullptr};
}

IfacesetModule::IfacesetModule(const Steps& steps) : m_steps(steps) {}

IfacesetModule::~IfacesetModule()
{
    if (m_attached)
        Detach();
}

BOOL IfacesetModule::Attach(HMODULE instance)
{
    if (!m_steps.InitExtensionModule(m_extensionModule, instance))
        return FALSE;
    m_attached = TRUE;
    m_pDynLinkLibrary.reset(m_steps.CreateDynLinkLibrary(m_extensionModule));
    FetchRoots(m_steps.Roots);
    return TRUE;
}

void IfacesetModule::Detach()
{
    m_pDynLinkLibrary.reset();
    m_steps.TermExtensionModule(m_extensionModule);
    m_attached = FALSE;
}

void IfacesetModule::FetchRoots(IfacesetRootProvider provider)
{
    m_roots = provider != nullptr ? provider() : IfacesetRegistryRoots{};
}

IfacesetRootProvider IfacesetSetRootProvider(IfacesetRootProvider provider)
{
    const IfacesetRootProvider old = g_rootProvider;
    g_rootProvider = provider;
    IfacesetModule& library = Library();
    if (library.IsAttached())
        library.FetchRoots(&RootsOfCurrentProvider);
    return old;
}

void* IfacesetGetCurrentUserRoot()
{
    return Library().GetRoots().CurrentUser;
}

void* IfacesetGetLocalMachineRoot()
{
    return Library().GetRoots().LocalMachine;
}

void* IfacesetGetCommonCurrentUserRoot()
{
    return Library().GetRoots().CommonCurrentUser;
}

void* IfacesetGetCommonLocalMachineRoot()
{
    return Library().GetRoots().CommonLocalMachine;
}
