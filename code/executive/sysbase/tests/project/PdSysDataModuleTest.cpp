// Sysbase as an in-process COM server: self-registration of the project server class,
// creation through the class registry, its identity with the project's data interfaces,
// open and save, the module's unload answer, and refused clear-text passwords.
#include <SysbaseInterfaces/project/ISysDataZel.h>
#include <Sysbase/project/PdComServers.h>
#include <Sysbase/project/PdProjectDataZel.h>

#include <com/ClassRegistry.h>
#include <com/ComPtr.h>
#include <win/CodePage.h>
#include "testing/TempDir.h"

#include <com/ComApi.h>
#include <registry/Registry.h>

#include <gtest/gtest.h>

#include <filesystem>

extern "C" HRESULT DllCanUnloadNow();

namespace
{

namespace fs = std::filesystem;

// Registers the server library anew for each test. The scoped registry is a member, so it exists
// before SetUp registers anything and outlives the test body.
class PdSysDataModuleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CString folder;
        ASSERT_EQ(GetModuleFolder(folder), 1);
        // The file name is appended without a separator, so the folder text must already end in
        // one.
        m_Library = std::string(static_cast<const char*>(folder)) + "libSysbase.so";
        ASSERT_EQ(ZelRegisterServerLibrary(m_Library.c_str()), S_OK);
    }

    zeltest::ScopedRegistry m_Registry;
    std::string m_Library;
};

TEST_F(PdSysDataModuleTest, RegistersAndCreatesByProgId)
{
    CLSID clsid{};
    ASSERT_EQ(CLSIDFromProgID(u"Zelkor.PdPrjFileServer", &clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_SysDataZel);
    std::string path;
    ASSERT_EQ(ZelGetInprocServerPath(CLSID_SysDataZel, &path), S_OK);
    EXPECT_EQ(fs::path(path), fs::path(m_Library));
    // The class names its type library.
    char typeLib[64] = {};
    // The call takes the buffer size in cb and returns the size of the data there, so it has to be
    // set beforehand.
    LONG cb = sizeof typeLib;
    const std::string key = "CLSID\\" + ZelGuidToString(CLSID_SysDataZel) + "\\TypeLib";
    ASSERT_EQ(RegQueryValueA(HKEY_CLASSES_ROOT, key.c_str(), typeLib, &cb), ERROR_SUCCESS);
    EXPECT_EQ(std::string(typeLib), ZelGuidToString(LIBID_SysDataZel));

    CComPtr<ISysDataZel> server;
    ASSERT_EQ(server.CoCreateInstance(u"Zelkor.PdPrjFileServer"), S_OK);
    // A live object keeps the module from unloading. The answer turns to S_OK only after all four
    // interface pointers below are released, since each holds a reference to the same object.
    EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
    // Walks from one interface to the next and back to the first. COM requires that the identity
    // stays the same whichever interface one starts from.
    CComPtr<IBlockZelRetrieve> retrieve;
    ASSERT_EQ(server.QueryInterface(&retrieve), S_OK);
    CComPtr<ITagDataZel> tags;
    ASSERT_EQ(retrieve.QueryInterface(&tags), S_OK);
    CComPtr<ISysDataZel> back;
    ASSERT_EQ(tags.QueryInterface(&back), S_OK);
    EXPECT_TRUE(back.IsEqualObject(server));
    EXPECT_TRUE(retrieve.IsEqualObject(server));

    // Outside clients never get unit passwords in the clear.
    BYTE clear[4] = {};
    EXPECT_EQ(retrieve->GetClientPassword(u"MAIN", clear), E_ACCESSDENIED);

    back.Release();
    tags.Release();
    retrieve.Release();
    server.Release();
    EXPECT_EQ(DllCanUnloadNow(), S_OK);

    EXPECT_EQ(ZelUnregisterServerLibrary(m_Library.c_str()), S_OK);
    EXPECT_EQ(CLSIDFromProgID(u"Zelkor.PdPrjFileServer", &clsid), CO_E_CLASSSTRING);
}

TEST_F(PdSysDataModuleTest, SavesUnderTheFileNameAndOpensAgain)
{
    zeltest::TempDir dir;
    fs::create_directory(dir / "folder.with.dots");
    // Dots in both the folder and the file name check where the project name is cut: at the first
    // dot of the file name, giving "Proj", and not at a dot in the folder.
    const std::u16string file = ZelToUtf16((dir / "folder.with.dots" / "Proj.rev.pdp").string());

    CComPtr<ISysDataZel> server;
    ASSERT_EQ(server.CoCreateInstance(CLSID_SysDataZel), S_OK);
    ASSERT_EQ(server->SaveProjectAs(file.c_str()), S_OK);
    EXPECT_TRUE(fs::exists(dir / "folder.with.dots" / "Proj.rev.pdp"));
    {
        // The inner scope releases this pointer before server.Release() below. Otherwise the first
        // object would still be alive while the reader opens the file.
        CComPtr<ITagDataZel> tags;
        ASSERT_EQ(server.QueryInterface(&tags), S_OK);
        // The returned string belongs to the caller, who must free it with SysFreeString.
        BSTR name = nullptr;
        ASSERT_EQ(tags->GetPrjName(&name), S_OK);
        EXPECT_EQ(std::u16string(name, SysStringLen(name)), u"Proj");
        SysFreeString(name);
    }

    CComPtr<ISysDataZel> reader;
    ASSERT_EQ(reader.CoCreateInstance(CLSID_SysDataZel), S_OK);
    // Each instance has its own signature server: the first going does not disturb the second.
    server.Release();
    EXPECT_EQ(reader->OpenProject(file.c_str(), u""), S_OK);

    const std::u16string missing = ZelToUtf16((dir / "missing.pdp").string());
    CComPtr<ISysDataZel> other;
    ASSERT_EQ(other.CoCreateInstance(CLSID_SysDataZel), S_OK);
    // The same missing path gives the open error with an empty password but E_POINTER with a null
    // one, so the arguments are checked before the file is opened.
    EXPECT_EQ(other->OpenProject(missing.c_str(), u""), SYSDATAZEL_E_OPEN);
    EXPECT_EQ(other->OpenProject(nullptr, u""), E_POINTER);
    EXPECT_EQ(other->OpenProject(missing.c_str(), nullptr), E_POINTER);
}

} // namespace
