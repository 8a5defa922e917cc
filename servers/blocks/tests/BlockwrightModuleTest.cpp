// The server library: self-registration and creation by class id and ProgID.
#include <testing/BlockTestSupport.h>

#include <com/ClassRegistry.h>
#include <registry/Registry.h>

#include <gtest/gtest.h>

#include <string>

namespace
{

TEST(BlockwrightModuleTest, RegistersItselfAndIsCreatedByItsProgId)
{
    ASSERT_EQ(ZelRegisterServerLibrary(ZEL_BLOCKWRIGHT_LIBRARY), S_OK);
    CLSID clsid{};
    ASSERT_EQ(ZelClsidFromProgId("Blockwright.BlockZel.5", &clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_BlockZel);
    ASSERT_EQ(ZelClsidFromProgId("Blockwright.BlockZel", &clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_BlockZel);
    const std::string key = "CLSID\\" + ZelGuidToString(CLSID_BlockZel);
    HKEY hKey = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &hKey), ERROR_SUCCESS);
    char path[512] = {};
    DWORD type = 0;
    DWORD size = sizeof path;
    EXPECT_EQ(RegQueryValueExA(hKey, "stringDlls", nullptr, &type, reinterpret_cast<LPBYTE>(path), &size),
              ERROR_SUCCESS);
    EXPECT_NE(std::string(path).find("libBlockwright.so"), std::string::npos);
    HKEY hCategory = nullptr;
    EXPECT_EQ(
        RegOpenKeyExA(hKey, "Implemented Categories\\{F84535AA-13BD-4473-9903-820792B6267F}", 0, KEY_READ, &hCategory),
        ERROR_SUCCESS);
    if (hCategory != nullptr)
        RegCloseKey(hCategory);
    RegCloseKey(hKey);

    CComPtr<IBlockZel> builder;
    ASSERT_EQ(builder.CoCreateInstance(CLSID_BlockZel, nullptr, CLSCTX_ALL), S_OK);
    CComPtr<IGPBZel> container;
    EXPECT_EQ(builder->QueryInterface(IGPBZel::iid, reinterpret_cast<void**>(&container)), S_OK);
    LONG count = -1;
    EXPECT_EQ(container->GetUserFileCount(&count), S_OK);
    EXPECT_EQ(count, 0);
}

} // namespace
