// Creation through the class registry: self-registration of a server
// library, ProgID look-up with CurVer, loading and unloading of libraries.
#include "TestServer.h"

#include "com/ClassRegistry.h"
#include "com/ComPtr.h"

#include "registry/Registry.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace
{

// Drives class creation from registry entries to live objects, using a real server library and one
// that exports no entry points. Tests register classes, look them up by ProgID or CLSID, create
// objects and compare the exact error code for each way this can fail. The registry entries belong
// to the fixture, but loaded libraries and the COM initialization count belong to the process, so
// tests that depend on those must leave them balanced.
const char* const kServerPath = ZEL_COM_TEST_SERVER;
const char* const kNoExportsPath = ZEL_COM_TEST_NO_EXPORTS;

// Reads one string value below HKEY_CLASSES_ROOT; a null name means the key's default value.
// Failures come back as marker texts, so a comparison tells an absent key ("<missing>") from a key
// whose value cannot be read ("<no value>").
std::string ReadDefault(const std::string& key, const char* name = nullptr)
{
    HKEY handle = nullptr;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS)
        return "<missing>";
    char data[512] = {};
    // One byte less than the zeroed buffer is offered, so the text is terminated even if the
    // stored data is not. A value of more than 511 bytes would read as "<no value>".
    DWORD size = sizeof data - 1;
    DWORD type = 0;
    const LONG result = RegQueryValueExA(handle, name, nullptr, &type, reinterpret_cast<BYTE*>(data), &size);
    RegCloseKey(handle);
    return result == ERROR_SUCCESS ? std::string(data) : "<no value>";
}

bool IsLoaded(const char* path)
{
    // RTLD_NOLOAD only finds a library that is already resident, but a hit still adds a reference.
    // The dlclose below gives it back; without it the question itself would keep the library
    // loaded.
    void* handle = dlopen(path, RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr)
        return false;
    dlclose(handle);
    return true;
}

class ServerCreation : public ::testing::Test
{
protected:
    // Google Test builds a new fixture object for each test, so entries are set up anew each time
    // and no test may count on another's registrations.
    zeltest::ScopedRegistry m_registry;
};

TEST_F(ServerCreation, ProgIdFromEmptyRegistryAfterSelfRegistration)
{
    CComPtr<ICounterTest> counter;
    // Before registration the two routes fail differently: an unknown ProgID already fails at the
    // look-up, while a CLSID gets as far as the class entry and finds none.
    EXPECT_EQ(counter.CoCreateInstance(kCounterProgId), CO_E_CLASSSTRING);
    EXPECT_EQ(
        CoCreateInstance(CLSID_CounterTest, nullptr, CLSCTX_ALL, IID_ICounterTest, reinterpret_cast<void**>(&counter)),
        REGDB_E_CLASSNOTREG);
    EXPECT_EQ(counter, nullptr);

    ASSERT_EQ(ZelRegisterServerLibrary(kServerPath), S_OK);

    // This name carries no version, so the look-up has to go through its CurVer entry to
    // Zelkor.CounterTest.1.
    ASSERT_EQ(counter.CoCreateInstance(kCounterVersionIndependentProgId), S_OK);
    EXPECT_EQ(counter->Next(), 1);
    EXPECT_EQ(counter->Next(), 2);
    CComPtr<ICounterTest> other;
    ASSERT_EQ(other.CoCreateInstance(u"Zelkor.CounterTest.1"), S_OK);
    EXPECT_EQ(other->Next(), 1) << "each creation makes a new object";
}

TEST_F(ServerCreation, RegistrationEntries)
{
    ASSERT_EQ(ZelRegisterServerLibrary(kServerPath), S_OK);
    const std::string clsid = ZelGuidToString(CLSID_CounterTest);
    char resolved[4096];
    // InprocServer32 is expected to hold the resolved absolute path, so the build's path goes
    // through realpath before the comparison.
    ASSERT_NE(realpath(kServerPath, resolved), nullptr);
    const std::string clsidKey = "CLSID\\" + clsid;
    const std::pair<std::string, std::string> expected[] = {
        {"Zelkor.CounterTest.1", "Zelkor Counter Test"},
        {"Zelkor.CounterTest.1\\CLSID", clsid},
        {"Zelkor.CounterTest\\CLSID", clsid},
        {"Zelkor.CounterTest\\CurVer", "Zelkor.CounterTest.1"},
        {clsidKey, "Zelkor Counter Test"},
        {clsidKey + "\\ProgID", "Zelkor.CounterTest.1"},
        {clsidKey + "\\VersionIndependentProgID", "Zelkor.CounterTest"},
        {clsidKey + "\\InprocServer32", resolved},
    };
    for (const auto& [key, value] : expected)
        EXPECT_EQ(ReadDefault(key), value) << key;
    EXPECT_EQ(ReadDefault(clsidKey + "\\InprocServer32", "ThreadingModel"), "Apartment");

    std::string progId;
    EXPECT_EQ(ZelProgIdFromClsid(CLSID_CounterTest, &progId), S_OK);
    EXPECT_EQ(progId, "Zelkor.CounterTest.1");
    LPOLESTR wide = nullptr;
    EXPECT_EQ(ProgIDFromCLSID(CLSID_CounterTest, &wide), S_OK);
    EXPECT_EQ(std::u16string(wide), u"Zelkor.CounterTest.1");
    // The string returned by ProgIDFromCLSID belongs to the caller and has to go back to the COM
    // allocator.
    CoTaskMemFree(wide);

    // Unregistering removes everything again.
    ASSERT_EQ(ZelUnregisterServerLibrary(kServerPath), S_OK);
    EXPECT_EQ(ReadDefault("Zelkor.CounterTest"), "<missing>");
    EXPECT_EQ(ReadDefault("Zelkor.CounterTest.1"), "<missing>");
    EXPECT_EQ(ReadDefault(clsidKey), "<missing>");
    CLSID found{};
    EXPECT_EQ(ZelClsidFromProgId(kCounterProgId, &found), CO_E_CLASSSTRING);
}

TEST_F(ServerCreation, ProgIdFollowsCurVer)
{
    constexpr CLSID v1 = ZelGuidLiteral("{3E1A9C40-2B7D-4F61-8C0E-5A4B3C2D1E21}");
    constexpr CLSID v2 = ZelGuidLiteral("{3E1A9C40-2B7D-4F61-8C0E-5A4B3C2D1E22}");
    ASSERT_EQ(ZelRegisterInprocServer({v1, "Zelkor.Versioned.1", "Zelkor.Versioned", "One", nullptr}, "/opt/one.so"),
              S_OK);
    // Both versions share the name Zelkor.Versioned. The second registration moves its CurVer to
    // version 2, while version 1 stays reachable under its own ProgID. Neither path has to exist,
    // because only registry entries are read here.
    ASSERT_EQ(ZelRegisterInprocServer({v2, "Zelkor.Versioned.2", "Zelkor.Versioned", "Two", nullptr}, "/opt/two.so"),
              S_OK);
    CLSID clsid{};
    EXPECT_EQ(CLSIDFromProgID(u"Zelkor.Versioned", &clsid), S_OK);
    EXPECT_EQ(clsid, v2);
    // The ProgID was registered with capitals, so this also shows that look-up ignores case.
    EXPECT_EQ(ZelClsidFromProgId("zelkor.versioned.1", &clsid), S_OK);
    EXPECT_EQ(clsid, v1);
    std::string path;
    EXPECT_EQ(ZelGetInprocServerPath(v1, &path), S_OK);
    EXPECT_EQ(path, "/opt/one.so");

    // A CurVer that names nothing falls back to the ProgID's own CLSID.
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, "Zelkor.Versioned\\CurVer", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
    // REG_SZ data counts its terminator, hence sizeof on the array and not the text length.
    const char gone[] = "Zelkor.Versioned.9";
    ASSERT_EQ(RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(gone), sizeof gone), ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(CLSIDFromProgID(u"Zelkor.Versioned", &clsid), S_OK);
    // The shared name's own CLSID entry was last written by the second registration, so the
    // fallback also gives v2.
    EXPECT_EQ(clsid, v2);

    // The third text contains a backslash and must not be followed as a path into the CLSID
    // branch.
    for (const char* bad : {"", "Zelkor.Unknown", "CLSID\\x", static_cast<const char*>(nullptr)})
    {
        EXPECT_EQ(ZelClsidFromProgId(bad, &clsid), CO_E_CLASSSTRING) << (bad ? bad : "null");
        // clsid still held v2 before the first round, so this shows that a failed look-up clears
        // its result.
        EXPECT_EQ(clsid, GUID_NULL);
    }
    EXPECT_EQ(CLSIDFromProgID(u"Zelkor.\u00C4", &clsid), CO_E_CLASSSTRING);
}

TEST_F(ServerCreation, MissingOrBrokenLibrariesFailCleanly)
{
    zeltest::TempDir dir;
    const std::string missing = (dir / "libGone.so").string();
    // Three failures, three codes: a file that is not there, a library without the entry points,
    // and a null path.
    EXPECT_EQ(ZelRegisterServerLibrary(missing.c_str()), CO_E_DLLNOTFOUND);
    EXPECT_EQ(ZelRegisterServerLibrary(kNoExportsPath), CO_E_ERRORINDLL);
    EXPECT_EQ(ZelUnregisterServerLibrary(kNoExportsPath), CO_E_ERRORINDLL);
    EXPECT_EQ(ZelRegisterServerLibrary(nullptr), E_INVALIDARG);

    // Registered, but the library has gone (or never was a server).
    constexpr CLSID gone = ZelGuidLiteral("{3E1A9C40-2B7D-4F61-8C0E-5A4B3C2D1E31}");
    constexpr CLSID broken = ZelGuidLiteral("{3E1A9C40-2B7D-4F61-8C0E-5A4B3C2D1E32}");
    constexpr CLSID relative = ZelGuidLiteral("{3E1A9C40-2B7D-4F61-8C0E-5A4B3C2D1E33}");
    constexpr CLSID local = ZelGuidLiteral("{3E1A9C40-2B7D-4F61-8C0E-5A4B3C2D1E34}");
    ASSERT_EQ(ZelRegisterInprocServer({gone, "Zelkor.Gone.1", nullptr, "Gone", nullptr}, missing.c_str()), S_OK);
    ASSERT_EQ(ZelRegisterInprocServer({broken, nullptr, nullptr, "Broken", nullptr}, kNoExportsPath), S_OK);
    ASSERT_EQ(ZelRegisterLocalServer({local, "Zelkor.Host.1", nullptr, "Host", nullptr}, "/opt/host"), S_OK);
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, ("CLSID\\" + ZelGuidToString(relative) + "\\InprocServer32").c_str(),
                              0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // A bare file name, though that of a real library: the expected CO_E_DLLNOTFOUND shows that it
    // is not searched for along the loader's path.
    const char name[] = "libZelComTestServer.so";
    ASSERT_EQ(RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(name), sizeof name), ERROR_SUCCESS);
    RegCloseKey(key);

    const std::pair<CLSID, HRESULT> cases[] = {
        {gone, CO_E_DLLNOTFOUND},
        {broken, CO_E_ERRORINDLL},
        {relative, CO_E_DLLNOTFOUND},
        {local, REGDB_E_CLASSNOTREG},
    };
    for (const auto& [clsid, expected] : cases)
    {
        // Starts as a non-null value, so the check after the call proves that a failed creation
        // sets the result to null.
        void* out = &out;
        EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IUnknown, &out), expected) << ZelGuidToString(clsid);
        EXPECT_EQ(out, nullptr);
    }
    std::string program;
    EXPECT_EQ(ZelGetLocalServerPath(local, &program), S_OK);
    EXPECT_EQ(program, "/opt/host");
    CComPtr<IUnknown> viaProgId;
    EXPECT_EQ(viaProgId.CoCreateInstance("Zelkor.Gone.1"), CO_E_DLLNOTFOUND);
}

TEST_F(ServerCreation, LibraryStaysLoadedWhileObjectsLive)
{
    CoFreeUnusedLibraries(); // what earlier tests created is gone
    // The unload checks at the end mean something only if no earlier test still holds the library.
    ASSERT_FALSE(IsLoaded(kServerPath));
    ASSERT_EQ(ZelRegisterServerLibrary(kServerPath), S_OK);
    EXPECT_FALSE(IsLoaded(kServerPath)) << "registration lets the library go again";

    CComPtr<ICounterTest> counter;
    ASSERT_EQ(counter.CoCreateInstance(CLSID_CounterTest), S_OK);
    CComPtr<IClassFactory> factory;
    ASSERT_EQ(CoGetClassObject(CLSID_CounterTest, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                               reinterpret_cast<void**>(&factory)),
              S_OK);
    ASSERT_TRUE(IsLoaded(kServerPath));
    // This extra reference keeps the code behind canUnloadNow mapped while the objects go away one
    // by one. It must be closed before the last IsLoaded check, or the library could not leave.
    void* library = dlopen(kServerPath, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(library, nullptr);
    auto canUnloadNow = reinterpret_cast<HRESULT (*)()>(dlsym(library, "DllCanUnloadNow"));
    ASSERT_NE(canUnloadNow, nullptr);

    // With an object and a factory alive, this call must leave the library in place.
    CoFreeUnusedLibraries();
    EXPECT_EQ(canUnloadNow(), S_FALSE);
    counter.Release();
    EXPECT_EQ(canUnloadNow(), S_FALSE) << "the factory is still held";
    // The lock counts apart from references: it outlives the factory it was made through, and a
    // different factory object can take it back.
    factory->LockServer(TRUE);
    factory.Release();
    EXPECT_EQ(canUnloadNow(), S_FALSE) << "the server is locked";
    // Unlock through a fresh factory, as a client would.
    ASSERT_EQ(CoGetClassObject(CLSID_CounterTest, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                               reinterpret_cast<void**>(&factory)),
              S_OK);
    factory->LockServer(FALSE);
    factory.Release();
    EXPECT_EQ(canUnloadNow(), S_OK);
    dlclose(library);

    // Nothing holds the server now, neither objects, locks nor the test's own handle, so this call
    // really unloads it.
    CoFreeUnusedLibraries();
    EXPECT_FALSE(IsLoaded(kServerPath));
    // It loads again on the next creation.
    ASSERT_EQ(counter.CoCreateInstance(CLSID_CounterTest), S_OK);
    EXPECT_EQ(counter->Next(), 1);
}

TEST_F(ServerCreation, LocalOnlyContextAndApartments)
{
    ASSERT_EQ(ZelRegisterServerLibrary(kServerPath), S_OK);
    void* out = &out;
    // The class is registered only as a library, so asking for a local server alone finds nothing.
    EXPECT_EQ(CoCreateInstance(CLSID_CounterTest, nullptr, CLSCTX_LOCAL_SERVER, IID_IUnknown, &out),
              REGDB_E_CLASSNOTREG);
    EXPECT_EQ(out, nullptr);
    // The class exists but its objects do not offer IClassFactory, so the failure is about the
    // interface and not the registration.
    EXPECT_EQ(CoCreateInstance(CLSID_CounterTest, nullptr, CLSCTX_ALL, IID_IClassFactory, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    CComPtr<IUnknown> outer;
    ASSERT_EQ(outer.CoCreateInstance(CLSID_CounterTest), S_OK);
    // A non-null outer object asks for aggregation, which this class refuses.
    EXPECT_EQ(CoCreateInstance(CLSID_CounterTest, outer, CLSCTX_ALL, IID_IUnknown, &out), CLASS_E_NOAGGREGATION);

    EXPECT_FALSE(ZelIsComInitialized());
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
    // A repeated call answers S_FALSE but still counts, while the refused change of mode below
    // does not. Two successful calls therefore need two CoUninitialize calls: after the first, COM
    // is still initialized, after the second it is not.
    EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), RPC_E_CHANGED_MODE);
    CoUninitialize();
    EXPECT_TRUE(ZelIsComInitialized());
    CoUninitialize();
    EXPECT_FALSE(ZelIsComInitialized());
    CoUninitialize(); // unmatched: harmless
    // S_OK and not S_FALSE shows that the count is back at zero, and the other threading mode is
    // accepted because the earlier one has ended.
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    CoUninitialize();
}

} // namespace
