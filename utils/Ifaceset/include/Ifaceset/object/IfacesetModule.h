// Start-up and shutdown of the Ifaceset library: joining the framework's chain of extension
// libraries and fetching the four registry-declaration roots that its classes read.
#pragma once

#include <afx/AfxModule.h>
#include <win/WinTypes.h>

#include <memory>

// The roots of the declared registry trees, opaque here: each points to a root object of
// the registry-declaration classes, as a CRegDeclHive*, and belongs to the library that
// made it.
struct IfacesetRegistryRoots
{
    void* CurrentUser = nullptr;        // GetCurrentUserRegistryObject
    void* LocalMachine = nullptr;       // GetLocalMachineRegistryObject
    void* CommonCurrentUser = nullptr;  // GetCmnCUser
    void* CommonLocalMachine = nullptr; // GetCmnLMach
};

// Fetches the four roots, in the order current user, local machine, common current user,
// common local machine.
using IfacesetRootProvider = IfacesetRegistryRoots (*)();

// Sets where the library takes its registry roots from; null means no roots. By default
// they are the product's declared trees (Regbroker) and the common trees (Regcommon). A
// provider set while the library is loaded is asked at once, and the roots it gives are
// kept from then on. Returns the provider set before.
IfacesetRootProvider IfacesetSetRootProvider(IfacesetRootProvider provider);

// The library-wide roots; null until a provider gave them.
void* IfacesetGetCurrentUserRoot();
void* IfacesetGetLocalMachineRoot();
void* IfacesetGetCommonCurrentUserRoot();
void* IfacesetGetCommonLocalMachineRoot();

// The library entry as a unit of its own. The library keeps one instance, attached while
// the library is loaded; tests build their own with the steps they need to fail.
class IfacesetModule final
{
public:
    // The steps of start-up and shutdown. Create makes the CDynLinkLibrary of the module
    // (the caller owns it) or gives null when it cannot be allocated.
    struct Steps
    {
        BOOL (*InitExtensionModule)(AFX_EXTENSION_MODULE& module, HMODULE instance);
        CDynLinkLibrary* (*CreateDynLinkLibrary)(AFX_EXTENSION_MODULE& module);
        void (*TermExtensionModule)(AFX_EXTENSION_MODULE& module);
        IfacesetRootProvider Roots;
    };
    // The framework's own steps; no roots.
    static Steps DefaultSteps();

    explicit IfacesetModule(const Steps& steps);
    // Detaches when still attached.
    ~IfacesetModule();
    IfacesetModule(const IfacesetModule&) = delete;
    IfacesetModule& operator=(const IfacesetModule&) = delete;

    // Process attach: initialise the extension module (on failure return FALSE and do
    // nothing else), create the CDynLinkLibrary (when that fails the pointer stays null
    // and loading goes on), fetch the registry roots. TRUE in every other case.
    BOOL Attach(HMODULE instance);
    // Process detach: delete the CDynLinkLibrary if there is one, then end the extension
    // module. The roots are not released; they belong to the registry libraries.
    void Detach();

    // Asks a provider for the roots and keeps what it gives (null provider: no roots).
    void FetchRoots(IfacesetRootProvider provider);

    BOOL IsAttached() const { return m_attached; }
    const IfacesetRegistryRoots& GetRoots() const { return m_roots; }
    CDynLinkLibrary* GetDynLinkLibrary() const { return m_pDynLinkLibrary.get(); }
    AFX_EXTENSION_MODULE& GetExtensionModule() { return m_extensionModule; }

private:
    Steps m_steps;
    AFX_EXTENSION_MODULE m_extensionModule{};
    std::unique_ptr<CDynLinkLibrary> m_pDynLinkLibrary;
    IfacesetRegistryRoots m_roots;
    BOOL m_attached = FALSE;
};
