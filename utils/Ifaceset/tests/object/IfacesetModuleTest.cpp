// Tests of the library start-up: extension module, CDynLinkLibrary and registry roots.
#include "Ifaceset/object/IfacesetModule.h"

#include <Regbroker/CRDCLg_oRegCUser.h>
#include <Regbroker/CRDCLg_oRegLMach.h>
#include <Regbroker/Regbroker.h>
#include <Regcommon/CRDCLg_oRegCmnCUser.h>
#include <Regcommon/CRDCLg_oRegCmnLMach.h>
#include <Regcommon/Regcommon.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

// What the injected steps saw, for one test at a time.
struct StepLog
{
    int inits = 0;
    int creates = 0;
    int terms = 0;
    int deletes = 0;
    int rootFetches = 0;
};
// The injected steps are plain functions without a context argument, so what they record has to
// live in a global.
StepLog g_log;

// Only the addresses of these four matter. Each root gets its own object, so two swapped roots
// would fail a comparison.
int g_currentUser, g_localMachine, g_commonCurrentUser, g_commonLocalMachine;

// Counts its own destruction, which shows from outside whether the module deleted the library it
// was given.
class CountingDynLinkLibrary final : public CDynLinkLibrary
{
public:
    explicit CountingDynLinkLibrary(AFX_EXTENSION_MODULE& module) : CDynLinkLibrary(module) {}
    ~CountingDynLinkLibrary() override { ++g_log.deletes; }
};

// Counts the call and then runs the real initialisation, which is what sets bInitialized on the
// module record.
BOOL InitOk(AFX_EXTENSION_MODULE& module, HMODULE instance)
{
    ++g_log.inits;
    return AfxInitExtensionModule(module, instance);
}

// Reports failure without touching the record, so nothing has been initialised that would need
// terminating.
BOOL InitFails(AFX_EXTENSION_MODULE&, HMODULE)
{
    ++g_log.inits;
    return FALSE;
}

// Hands over a library made with new. The matching delete is expected from the module and shows up
// in g_log.deletes.
CDynLinkLibrary* CreateOk(AFX_EXTENSION_MODULE& module)
{
    ++g_log.creates;
    return new CountingDynLinkLibrary(module);
}

// Stands for a failed allocation. The attempt is still counted.
CDynLinkLibrary* CreateFails(AFX_EXTENSION_MODULE&)
{
    ++g_log.creates;
    return nullptr;
}

void Term(AFX_EXTENSION_MODULE& module)
{
    ++g_log.terms;
    AfxTermExtensionModule(module);
}

// The values are filled in by position: current user, local machine, common current user, common
// local machine.
IfacesetRegistryRoots Roots()
{
    ++g_log.rootFetches;
    return {&g_currentUser, &g_localMachine, &g_commonCurrentUser, &g_commonLocalMachine};
}

// The address of a static gives a handle that is non-null and the same on every call, though no
// module is loaded behind it.
HMODULE TestHandle()
{
    static int marker;
    return reinterpret_cast<HMODULE>(&marker);
}

// Compares pointers without following them, so it can also be asked about a library that has just
// been deleted.
bool InChain(const CDynLinkLibrary* library)
{
    const auto chain = AfxGetDynLinkLibraries();
    return std::find(chain.begin(), chain.end(), library) != chain.end();
}

class IfacesetModuleTest : public ::testing::Test
{
protected:
    // The fixture is built anew for each test, so every test starts counting from zero.
    IfacesetModuleTest() { g_log = StepLog(); }
};

TEST_F(IfacesetModuleTest, AttachJoinsTheChainAndFetchesTheRoots)
{
    IfacesetModule module({&InitOk, &CreateOk, &Term, &Roots});
    ASSERT_TRUE(module.Attach(TestHandle()));
    EXPECT_TRUE(module.IsAttached());
    EXPECT_TRUE(module.GetExtensionModule().bInitialized);
    ASSERT_NE(module.GetDynLinkLibrary(), nullptr);
    EXPECT_TRUE(InChain(module.GetDynLinkLibrary()));
    EXPECT_EQ(module.GetRoots().CurrentUser, &g_currentUser);
    EXPECT_EQ(module.GetRoots().LocalMachine, &g_localMachine);
    EXPECT_EQ(module.GetRoots().CommonCurrentUser, &g_commonCurrentUser);
    EXPECT_EQ(module.GetRoots().CommonLocalMachine, &g_commonLocalMachine);

    // The pointer is kept before Detach, because the module gives null afterwards and the chain
    // could no longer be searched for it.
    const CDynLinkLibrary* library = module.GetDynLinkLibrary();
    module.Detach();
    EXPECT_EQ(g_log.deletes, 1);
    EXPECT_EQ(g_log.terms, 1);
    EXPECT_FALSE(InChain(library));
    EXPECT_EQ(module.GetDynLinkLibrary(), nullptr);
    EXPECT_FALSE(module.GetExtensionModule().bInitialized);
    // The roots belong to the registry libraries and stay as they were.
    EXPECT_EQ(module.GetRoots().LocalMachine, &g_localMachine);
}

TEST_F(IfacesetModuleTest, FailedInitialisationLeavesNothing)
{
    {
        // The inner block ends the module's life before the counts are read, so terms == 0 also
        // covers the destructor: a failed Attach must not lead to a termination.
        IfacesetModule module({&InitFails, &CreateOk, &Term, &Roots});
        EXPECT_FALSE(module.Attach(TestHandle()));
        EXPECT_FALSE(module.IsAttached());
        EXPECT_EQ(module.GetDynLinkLibrary(), nullptr);
        EXPECT_EQ(module.GetRoots().CurrentUser, nullptr);
        EXPECT_EQ(module.GetRoots().LocalMachine, nullptr);
        EXPECT_EQ(module.GetRoots().CommonCurrentUser, nullptr);
        EXPECT_EQ(module.GetRoots().CommonLocalMachine, nullptr);
    }
    EXPECT_EQ(g_log.inits, 1);
    // The steps after the failed one are not run: no library is created and no roots are fetched.
    EXPECT_EQ(g_log.creates, 0);
    EXPECT_EQ(g_log.rootFetches, 0);
    EXPECT_EQ(g_log.terms, 0);
}

TEST_F(IfacesetModuleTest, FailedAllocationStillLoadsAndUnloadsWithoutDeleting)
{
    IfacesetModule module({&InitOk, &CreateFails, &Term, &Roots});
    // A null library does not make Attach fail. The roots are fetched all the same, and Detach
    // terminates once with nothing to delete.
    ASSERT_TRUE(module.Attach(TestHandle()));
    EXPECT_EQ(module.GetDynLinkLibrary(), nullptr);
    EXPECT_EQ(module.GetRoots().CurrentUser, &g_currentUser);
    module.Detach();
    EXPECT_EQ(g_log.deletes, 0);
    EXPECT_EQ(g_log.terms, 1);
    EXPECT_FALSE(module.IsAttached());
}

TEST_F(IfacesetModuleTest, DefaultStepsUseTheFramework)
{
    IfacesetModule module(IfacesetModule::DefaultSteps());
    EXPECT_FALSE(module.Attach(nullptr)); // the framework refuses a null handle
    // The refused call leaves the module usable: the same object attaches with a proper handle.
    ASSERT_TRUE(module.Attach(TestHandle()));
    ASSERT_NE(module.GetDynLinkLibrary(), nullptr);
    EXPECT_TRUE(InChain(module.GetDynLinkLibrary()));
    EXPECT_EQ(module.GetDynLinkLibrary()->m_hModule, TestHandle());
    EXPECT_EQ(module.GetRoots().CurrentUser, nullptr);
    // The destructor detaches.
}

TEST_F(IfacesetModuleTest, LibraryFetchesTheDeclaredRootsAndTakesAnotherProvider)
{
    // Loaded for real, the library holds the declared trees of the registry libraries.
    EXPECT_EQ(IfacesetGetCurrentUserRoot(),
              static_cast<void*>(static_cast<CRegDeclHive*>(GetCurrentUserRegistryObject())));
    // The cast to CRegDeclHive comes before the one to void*, because the address of a base part
    // may differ from that of the whole object.
    EXPECT_EQ(IfacesetGetLocalMachineRoot(),
              static_cast<void*>(static_cast<CRegDeclHive*>(GetLocalMachineRegistryObject())));
    EXPECT_EQ(IfacesetGetCommonCurrentUserRoot(), static_cast<void*>(static_cast<CRegDeclHive*>(GetCmnCUser())));
    EXPECT_EQ(IfacesetGetCommonLocalMachineRoot(), static_cast<void*>(static_cast<CRegDeclHive*>(GetCmnLMach())));
    EXPECT_NE(IfacesetGetCurrentUserRoot(), nullptr);

    // The former provider is kept so that it can be put back at the end. The roots are shared by
    // the whole process.
    const IfacesetRootProvider declared = IfacesetSetRootProvider(&Roots);
    EXPECT_NE(declared, nullptr);
    // Setting a provider calls it once straight away, before a getter is used.
    EXPECT_EQ(g_log.rootFetches, 1);
    EXPECT_EQ(IfacesetGetCurrentUserRoot(), &g_currentUser);
    EXPECT_EQ(IfacesetGetLocalMachineRoot(), &g_localMachine);
    EXPECT_EQ(IfacesetGetCommonCurrentUserRoot(), &g_commonCurrentUser);
    EXPECT_EQ(IfacesetGetCommonLocalMachineRoot(), &g_commonLocalMachine);

    // Setting null is allowed: it returns the provider being replaced and leaves the root null.
    EXPECT_EQ(IfacesetSetRootProvider(nullptr), &Roots);
    EXPECT_EQ(IfacesetGetCommonLocalMachineRoot(), nullptr);
    // Without this step the null roots would stay in place for whatever runs later in the same
    // process.
    IfacesetSetRootProvider(declared);
    EXPECT_EQ(IfacesetGetCommonLocalMachineRoot(), static_cast<void*>(static_cast<CRegDeclHive*>(GetCmnLMach())));
}

} // namespace
