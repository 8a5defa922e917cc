// The project's block builder interfaces over a saved and reopened project: units, data block
// tabs and lines, the system block parameters, unit passwords and the project's own answers
// to QueryInterface; and the data block store calls of an upload.
#include "Sysbase/project/PdProjectDataZel.h"

#include <Sysbase/code/PdAddressOperand.h>
#include <Sysbase/project/PdComServers.h>
#include <Sysbase/data/PdDBLine.h>
#include <Sysbase/data/PdDataBlock.h>
#include <Sysbase/data/PdDataBlockMap.h>
#include <Sysbase/symbols/PdGlbTable.h>
#include <Sysbase/symbols/PdGlbTableMap.h>
#include <Sysbase/symbols/PdLocTable.h>
#include <Sysbase/symbols/PdLocal.h>
#include <Sysbase/code/PdLiteralOperand.h>
#include <Sysbase/code/PdNetwork.h>
#include <Sysbase/code/PdPou.h>
#include <Sysbase/code/PdPouMap.h>
#include <Sysbase/project/PdProject.h>

#include <Eventkeep/Eventkeep.h>
#include <com/ClassRegistry.h>
#include <com/ComPtr.h>
#include <testing/TempDir.h>
#include <win/CodePage.h>

#include <Regbroker/Regbroker.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{

PdPouMap& Pous(PdProject& project)
{
    return *static_cast<PdPouMap*>(project.GetPouMapObject()->QueryBase(g_pdPouMapID));
}

PdDataBlockMap& Tabs(PdProject& project)
{
    return *static_cast<PdDataBlockMap*>(project.GetDBMapObject()->QueryBase(g_pdDataBlockMapID));
}

Pd_ID Id(Pd_IDType type, WORD offset)
{
    return Pd_ID(type, offset, PD_PROT_DEFAULT, GUID_NULL);
}

PdDBLine Line(DWORD offset, OPERAND_SIZE size, std::initializer_list<DWORD> values)
{
    ADDRESS_STRUCT address;
    address.m_eMode = ADDR_DIRECT;
    address.m_eSize = size;
    address.m_eArea = AREA_V;
    address.m_ulOffset = offset;
    PdDBLine line;
    PdAddressOperand addressOperand(address);
    line.AddOperand(&addressOperand);
    for (DWORD value : values)
    {
        LITERAL_STRUCT literal;
        literal.m_eType = LITERAL_UNSIGNED;
        literal.m_eSize = size;
        literal.m_Data.m_ulValue = value;
        PdLiteralOperand operand(literal);
        line.AddOperand(&operand);
    }
    line.SetType(1);
    return line;
}

CByteArray Bytes(const char* text)
{
    CByteArray bytes;
    for (; *text != 0; ++text)
        bytes.Add(static_cast<BYTE>(*text));
    return bytes;
}

std::u16string Text(BSTR text)
{
    std::u16string result = text != nullptr ? std::u16string(text, SysStringLen(text)) : std::u16string();
    SysFreeString(text);
    return result;
}

// The feature server of the shipped features in the global slot, for the device profile.
class PdProjectDataZelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(ZelRegisterServerLibrary(ZEL_FEATSERVER_LIBRARY), S_OK);
        ASSERT_EQ(m_pServer.CoCreateInstance(CLSID_DeviceZelFeatureServer), S_OK);
        m_pOldServer = g_pIDeviceZelFeatureServer;
        g_pIDeviceZelFeatureServer = m_pServer;
        LOG_ClearEvents();
    }
    void TearDown() override
    {
        g_pIDeviceZelFeatureServer = m_pOldServer;
        LOG_ClearEvents();
    }

    // Main program and a subroutine protected by "ab12", two data block tabs (the second
    // write protected), system block downloads of both kinds; saved and opened again.
    void SaveAndOpen(PdProject& read)
    {
        PdProject source;
        ASSERT_TRUE(source.GetSymTableMap()->InsertAt(Id(PD_IDTYPE_SYM_POU, 0), PdGlbTable()));
        ASSERT_EQ(source.SetDeviceIDs("CPU M3P", "02.01"), S_OK);
        source.SetSDBBlockMode(1, 1);
        sCOMMZel_NETWORK_INFO address{};
        address.m_eNetworkType = eCOMMZel_NETWORK_TYPE_TCPIP;
        address.m_nPROFIBUSAddress = 7;
        source.SetPrjRemoteAddress(address);
        source.SetPrjRemoteIPAddress(0x0A00A8C0);
        PdPouMap& pous = Pous(source);
        pous.AddAt(Id(PD_IDTYPE_OB, 0));
        pous.SetName(Id(PD_IDTYPE_OB, 0), EXString("MAIN"));
        pous.AddAt(Id(PD_IDTYPE_SBR, 0));
        pous.SetName(Id(PD_IDTYPE_SBR, 0), EXString("Pump"));
        pous.SetProtectionLevel(Id(PD_IDTYPE_SBR, 0), 0x100, Bytes("ab12"));

        PdDataBlockMap& tabs = Tabs(source);
        PdDataBlock first;
        first.SetName(EXString("Setpoints"));
        PdDBLine line = Line(0, OPSIZE_WORD, {1000, 2000});
        first.InsertAt(0, &line);
        line = Line(10, OPSIZE_BYTE, {7});
        first.InsertAt(1, &line);
        ASSERT_TRUE(tabs.InsertAt(Id(PD_IDTYPE_DB, 0), &first));
        PdDataBlock second;
        second.SetName(EXString("Limits"));
        line = Line(20, OPSIZE_DWORD, {123456});
        second.InsertAt(0, &line);
        ASSERT_TRUE(tabs.InsertAt(Id(PD_IDTYPE_DB, 1), &second));
        ASSERT_TRUE(tabs.SetProtectionLevel(Id(PD_IDTYPE_DB, 1), 0x010, Bytes("wxyz")));

        const CString path = CString((m_Folder.Path() / "Fixture.pdp").string().c_str());
        ASSERT_EQ(source.SavePrj(path), 0);
        ASSERT_EQ(read.OpenPrj(path, "", ""), 0);
    }

    zeltest::ScopedRegistry m_Registry;
    zeltest::TempDir m_Folder;
    CComPtr<IDeviceZelFeatureServer> m_pServer;
    IDeviceZelFeatureServer* m_pOldServer = nullptr;
};

TEST_F(PdProjectDataZelTest, RetrieveServesTheSavedUnitsDataBlockAndSystemBlock)
{
    PdProject project;
    SaveAndOpen(project);
    CComPtr<IBlockZelRetrieve> retrieve;
    ASSERT_EQ(project.QueryInterface(IBlockZelRetrieve::iid, reinterpret_cast<void**>(&retrieve)), S_OK);

    LONG n = 0;
    ASSERT_EQ(retrieve->GetTypedPOUCount(1, eBLOCKZel_POUTYPES_POU_ALL, &n), S_OK);
    EXPECT_EQ(n, 2);
    BSTR name = nullptr;
    LONG number = 0, attr = 0;
    BYTE major = 0, minor = 0, password[4] = {};
    BOOL encrypted = TRUE;
    GUID* pGuid = nullptr;
    ASSERT_EQ(retrieve->GetPOUInfo(1, 1001, 0, &name, &number, &major, &minor, &attr, password, &encrypted, &pGuid),
              S_OK);
    EXPECT_EQ(Text(name), u"Pump");
    CoTaskMemFree(pGuid);
    // The unit's password travels scrambled; only the block builder's call unscrambles it.
    EXPECT_NE(std::string(reinterpret_cast<char*>(password), 4), "ab12");
    BYTE clear[4] = {};
    ASSERT_EQ(retrieve->GetClientPassword(u"Pump", clear), S_OK);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(clear), 4), "ab12");
    CComPtr<IBlockZelStore> store;
    ASSERT_EQ(retrieve.QueryInterface(&store), S_OK);
    BOOL did = FALSE;
    std::memset(clear, 0, sizeof clear);
    ASSERT_EQ(store->AuthorizePassword(1, password, clear, &did), S_OK);
    EXPECT_EQ(did, TRUE);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(clear), 4), "ab12");

    // Data block tabs in id order, with their lines and values.
    ASSERT_EQ(retrieve->GetDBTabCount(1, &n), S_OK);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(retrieve->GetDBTabCount(2, &n), eBLOCKZel_ERROR_INVALID_BLOCK_NUMBER);
    LONG attrs = -1, tabId = -1;
    ASSERT_EQ(retrieve->GetDBTabInfo(1, 1, &name, password, &attrs, &tabId), S_OK);
    EXPECT_EQ(Text(name), u"Limits");
    EXPECT_EQ(tabId, 1);
    EXPECT_EQ(attrs, eBLOCKZel_DBATTR_WRITE);
    EXPECT_EQ(retrieve->GetDBTabInfo(1, 2, &name, password, &attrs, &tabId), eBLOCKZel_ERROR_INVALID_BLOCK);
    ASSERT_EQ(retrieve->GetDBLineCount(1, 0, &n), S_OK);
    EXPECT_EQ(n, 2);
    sBLOCKZel_DBLINE_INFO lineInfo;
    LONG items = 0;
    ASSERT_EQ(retrieve->GetDBLineInfo(1, 0, 0, &lineInfo, &items), S_OK);
    EXPECT_EQ(lineInfo.sAddress.eSize, OPSIZE_WORD);
    EXPECT_EQ(lineInfo.sAddress.dwMemoryArea, static_cast<DWORD>(AREA_V));
    EXPECT_EQ(lineInfo.nRowType, 1);
    EXPECT_EQ(items, 2);
    EXPECT_EQ(retrieve->GetDBLineInfo(1, 0, 2, &lineInfo, &items), eBLOCKZel_ERROR_INVALID_BLOCK);
    EXPECT_EQ(retrieve->GetDBLineInfo(1, 5, 0, &lineInfo, &items), eBLOCKZel_ERROR_INVALID_BLOCK);
    sBLOCKZel_DBITEM_INFO item;
    ASSERT_EQ(retrieve->GetDBLineItemInfo(1, 0, 0, 1, &item), S_OK);
    ASSERT_EQ(item.sLiteral.nBytes, 4);
    EXPECT_EQ(item.sLiteral.pValue[0] | (item.sLiteral.pValue[1] << 8), 2000);
    EXPECT_EQ(item.sLiteral.eSize, OPSIZE_WORD);
    CoTaskMemFree(item.sLiteral.pValue);
    ASSERT_EQ(retrieve->GetDBLineItemInfo(1, 0, 1, 0, &item), S_OK);
    EXPECT_EQ(item.sLiteral.pValue[0], 7);
    EXPECT_EQ(item.sLiteral.eSize, OPSIZE_BYTE);
    CoTaskMemFree(item.sLiteral.pValue);
    EXPECT_EQ(retrieve->GetDBLineItemInfo(1, 0, 1, 1, &item), eBLOCKZel_ERROR_ASSEMBLE_ERROR);

    // The system block: the parameters the profile supports, in their fixed order, each
    // handed out from the system block data. A project has its profile from the start.
    EXPECT_NE(project.GetProjectProfile(), nullptr);
    ASSERT_EQ(project.CreateProfile(), S_OK);
    CString type, version;
    project.GetDeviceIDs(type, version);
    EXPECT_EQ(type, "CPU M3P");
    const std::u16string wideType = ZelToUtf16(std::string_view(type, type.GetLength()));
    const std::u16string wideVersion = ZelToUtf16(std::string_view(version, version.GetLength()));
    LONG recordLength = 0;
    BYTE* pRecord = nullptr;
    ASSERT_EQ(m_pServer->DeSerializeToBuffer(wideType.c_str(), wideVersion.c_str(), &recordLength, &pRecord), S_OK);
    ASSERT_EQ(project.GetProjectProfile()->SerializeUsingBuffer(recordLength, pRecord), S_OK);
    CoTaskMemFree(pRecord);
    ASSERT_EQ(retrieve->GetSysParamCount(0, &n), S_OK);
    EXPECT_EQ(retrieve->GetSysParamCount(1, &n), eBLOCKZel_ERROR_INVALID_BLOCK);
    ASSERT_EQ(retrieve->GetSysParamCount(0, &n), S_OK);
    ASSERT_GE(n, 7);
    // Entries 1 to 6 (the six retentive ranges) and 13 (module addressing) need the
    // controller connection's pointer builder: without one the system block's failure is
    // passed on.
    for (LONG i = 0; i < n; ++i)
    {
        LONG parameter = 0, length = 0;
        BYTE* pData = nullptr;
        const HRESULT hr = retrieve->GetSystemParameter(0, i, &parameter, &length, &pData);
        if ((i >= 1 && i <= 6) || i == 13)
        {
            EXPECT_TRUE(FAILED(hr)) << i;
            continue;
        }
        ASSERT_EQ(hr, S_OK) << i;
        EXPECT_GT(length, 0);
        CoTaskMemFree(pData);
        const LONG expected = i == 0 ? 3 : (i == 7 ? 14 : parameter);
        EXPECT_EQ(parameter, expected) << i;
    }
    LONG parameter = 0, length = 0;
    BYTE* pData = nullptr;
    EXPECT_EQ(retrieve->GetSystemParameter(0, n, &parameter, &length, &pData), E_INVALIDARG);

    // The project's controller address.
    CComPtr<ITagDataZel> tags;
    ASSERT_EQ(project.QueryInterface(ITagDataZel::iid, reinterpret_cast<void**>(&tags)), S_OK);
    LONG station = 0;
    DWORD ip = 0;
    ASSERT_EQ(tags->GetPrjTarvicAddr(&station), S_OK);
    ASSERT_EQ(tags->GetPrjIPAddr(&ip), S_OK);
    EXPECT_EQ(station, 7);
    EXPECT_EQ(ip, 0x0A00A8C0u);
}

// The editor's data page starts with comment lines and ends with a blank line; those lines
// hold no operand and are no part of the block: the builder is told of the data lines only.
TEST_F(PdProjectDataZelTest, DataPageCommentAndBlankLinesAreNotReportedToTheBuilder)
{
    PdProject project;
    PdDataBlock page;
    page.SetName(EXString("Page"));
    PdDBLine blank;
    PdDBLine line = Line(0, OPSIZE_WORD, {1000, 2000});
    page.InsertAt(0, &blank);
    page.InsertAt(1, &blank);
    page.InsertAt(2, &line);
    page.InsertAt(3, &blank);
    line = Line(10, OPSIZE_BYTE, {7});
    page.InsertAt(4, &line);
    page.InsertAt(5, &blank);
    ASSERT_TRUE(Tabs(project).InsertAt(Id(PD_IDTYPE_DB, 0), &page));
    CComPtr<IBlockZelRetrieve> retrieve;
    ASSERT_EQ(project.QueryInterface(IBlockZelRetrieve::iid, reinterpret_cast<void**>(&retrieve)), S_OK);

    LONG n = 0;
    ASSERT_EQ(retrieve->GetDBLineCount(1, 0, &n), S_OK);
    EXPECT_EQ(n, 2);
    // Every line the count announces is described.
    const DWORD offsets[] = {0, 10};
    for (LONG l = 0; l < n; ++l)
    {
        sBLOCKZel_DBLINE_INFO info;
        LONG items = 0;
        ASSERT_EQ(retrieve->GetDBLineInfo(1, 0, l, &info, &items), S_OK) << l;
        EXPECT_EQ(info.sAddress.dwOffset, offsets[l]);
        sBLOCKZel_DBITEM_INFO item;
        ASSERT_EQ(retrieve->GetDBLineItemInfo(1, 0, l, items - 1, &item), S_OK) << l;
        CoTaskMemFree(item.sLiteral.pValue);
    }
    sBLOCKZel_DBLINE_INFO info;
    LONG items = 0;
    EXPECT_EQ(retrieve->GetDBLineInfo(1, 0, n, &info, &items), eBLOCKZel_ERROR_INVALID_BLOCK);
}

TEST_F(PdProjectDataZelTest, ProjectAnswersOnlyTheDataInterfaces)
{
    PdProject project;
    const IID answered[] = {IUnknown::iid, IBlockZelRetrieve::iid, IBlockZelStore::iid, ITagDataZel::iid,
                            IWizDataZel::iid};
    for (const IID& iid : answered)
    {
        IUnknown* pUnknown = nullptr;
        ASSERT_EQ(project.QueryInterface(iid, reinterpret_cast<void**>(&pUnknown)), S_OK);
        ASSERT_NE(pUnknown, nullptr);
        pUnknown->Release();
    }
    void* pNone = &project;
    EXPECT_EQ(project.QueryInterface(IBlockZel::iid, &pNone), E_NOINTERFACE);
    EXPECT_EQ(pNone, nullptr);
}

TEST_F(PdProjectDataZelTest, ProjectIsOneComObjectWithOneUploadState)
{
    PdProject project;
    IUnknown* pFirst = nullptr;
    IUnknown* pSecond = nullptr;
    ASSERT_EQ(project.QueryInterface(IUnknown::iid, reinterpret_cast<void**>(&pFirst)), S_OK);
    ASSERT_EQ(project.QueryInterface(IUnknown::iid, reinterpret_cast<void**>(&pSecond)), S_OK);
    EXPECT_EQ(pFirst, pSecond);
    CComPtr<IBlockZelStore> store;
    CComPtr<IBlockZelStore> otherStore;
    CComPtr<IBlockZelRetrieve> retrieve;
    ASSERT_EQ(project.QueryInterface(IBlockZelStore::iid, reinterpret_cast<void**>(&store)), S_OK);
    ASSERT_EQ(project.QueryInterface(IBlockZelStore::iid, reinterpret_cast<void**>(&otherStore)), S_OK);
    ASSERT_EQ(pFirst->QueryInterface(IBlockZelRetrieve::iid, reinterpret_cast<void**>(&retrieve)), S_OK);
    EXPECT_EQ(store.p, otherStore.p);
    // Every interface leads back to the same identity.
    IUnknown* pBack = nullptr;
    ASSERT_EQ(store->QueryInterface(IUnknown::iid, reinterpret_cast<void**>(&pBack)), S_OK);
    EXPECT_EQ(pBack, pFirst);
    pBack->Release();
    pFirst->Release();
    pSecond->Release();

    // An upload that goes through two interface pointers fills one upload tab.
    g_aDBsUploaded.RemoveAll();
    const sBLOCKZel_TIMESTAMP stamp{2024, 5, 1, 6, 12, 0, 0, 0};
    ASSERT_EQ(store->AddBlock(eBLOCKZel_BLOCKTYPE_DB, 1, stamp, stamp, 0, 0), S_OK);
    sBLOCKZel_DBLINE_INFO line;
    line.sAddress.eSize = OPSIZE_BYTE;
    line.sAddress.dwMemoryArea = AREA_V;
    line.nRowType = 1;
    ASSERT_EQ(store->AddDBLine(1, -1, &line), S_OK);
    line.sAddress.dwOffset = 1;
    ASSERT_EQ(otherStore->AddDBLine(1, -1, &line), S_OK);
    ASSERT_EQ(g_aDBsUploaded.GetSize(), 1);
    LONG nTabs = 0;
    ASSERT_EQ(retrieve->GetDBTabCount(1, &nTabs), S_OK);
    EXPECT_EQ(nTabs, 1);
    PdDataBlock* pTab = nullptr;
    ASSERT_TRUE(Tabs(project).GetAt(g_aDBsUploaded[0], pTab));
    EXPECT_EQ(pTab->GetSize(), 2);
    g_aDBsUploaded.RemoveAll();
}

TEST_F(PdProjectDataZelTest, ProgramBlockUploadPreparesTheUnitsForLoading)
{
    PdProject project;
    ASSERT_TRUE(project.GetSymTableMap()->InsertAt(Id(PD_IDTYPE_SYM_POU, 0), PdGlbTable()));
    // A library unit with a comment and only empty networks, and a unit with code.
    PdPou commented;
    PdString comment;
    comment.m_Text = "library help";
    ASSERT_TRUE(Pous(project).InsertAt(Id(PD_IDTYPE_SBR, 0), &commented));
    project.GetPou(Id(PD_IDTYPE_SBR, 0))->SetComment(comment);
    ASSERT_TRUE(project.GetPou(Id(PD_IDTYPE_SBR, 0))->InsertNetwork(0, PD_LANG_STL, 2));
    ASSERT_TRUE(Pous(project).InsertAt(Id(PD_IDTYPE_SBR, 1), &commented));
    PdPou* pKept = project.GetPou(Id(PD_IDTYPE_SBR, 1));
    ASSERT_TRUE(pKept->InsertNetwork(0, PD_LANG_STL, 1));
    PdString title;
    title.m_Text = "kept";
    pKept->GetNetwork(0)->SetTitle(title);

    CComPtr<IBlockZelStore> store;
    ASSERT_EQ(project.QueryInterface(IBlockZelStore::iid, reinterpret_cast<void**>(&store)), S_OK);
    const sBLOCKZel_TIMESTAMP stamp{2024, 5, 1, 6, 12, 0, 0, 0};
    ASSERT_EQ(store->AddBlock(eBLOCKZel_BLOCKTYPE_OB, 1, stamp, stamp, 0, 0), S_OK);
    EXPECT_EQ(project.GetPou(Id(PD_IDTYPE_SBR, 0)), nullptr);
    ASSERT_NE(project.GetPou(Id(PD_IDTYPE_SBR, 1)), nullptr);
    EXPECT_EQ(project.GetPou(Id(PD_IDTYPE_SBR, 1))->GetNumNetworks(), 1);
}

TEST_F(PdProjectDataZelTest, UploadFillsTabsLinesAndArrayText)
{
    PdProject project;
    CComPtr<IBlockZelStore> store;
    ASSERT_EQ(project.QueryInterface(IBlockZelStore::iid, reinterpret_cast<void**>(&store)), S_OK);
    g_aDBsUploaded.RemoveAll();
    const sBLOCKZel_TIMESTAMP stamp{2024, 5, 1, 6, 12, 0, 0, 0};
    EXPECT_EQ(store->AddBlock(eBLOCKZel_BLOCKTYPE_DB, 2, stamp, stamp, 0, 0), eBLOCKZel_ERROR_INVALID_BLOCK_NUMBER);
    EXPECT_EQ(project.IsCompromised(), TRUE);
    ASSERT_EQ(store->AddBlock(eBLOCKZel_BLOCKTYPE_DB, 1, stamp, stamp, 0, 0), S_OK);

    // A line on the upload tab, which the first line makes.
    sBLOCKZel_DBLINE_INFO line;
    line.sAddress.eSize = OPSIZE_STRING;
    line.sAddress.dwMemoryArea = AREA_M;
    line.sAddress.dwOffset = 4;
    line.nRowType = 1;
    ASSERT_EQ(store->AddDBLine(1, -1, &line), S_OK);
    for (char c : {'A', 'B'})
    {
        sBLOCKZel_DBITEM_INFO item;
        BYTE value[4] = {static_cast<BYTE>(c), 0, 0, 0};
        item.sLiteral.eType = LITERAL_ASCII;
        item.sLiteral.eSize = OPSIZE_BYTE;
        item.sLiteral.nBytes = 1;
        item.sLiteral.pValue = value;
        item.bArrayItem = TRUE;
        item.bEndofArray = c == 'B';
        ASSERT_EQ(store->AddDBLineItem(1, -1, 0, &item), S_OK);
    }
    ASSERT_EQ(g_aDBsUploaded.GetSize(), 1);
    PdDataBlock* pTab = nullptr;
    ASSERT_TRUE(Tabs(project).GetAt(g_aDBsUploaded[0], pTab));
    ASSERT_EQ(pTab->GetSize(), 1);
    PdDBLine* pLine = pTab->GetElement(0);
    ASSERT_EQ(pLine->GetOperandCnt(), 2);
    const auto* pAddress = dynamic_cast<const CAddressOperand*>(pLine->GetOperand(0));
    ASSERT_NE(pAddress, nullptr);
    // Forced into the data block memory, a string line counting bytes.
    EXPECT_EQ(pAddress->GetAddress().m_eArea, AREA_V);
    EXPECT_EQ(pAddress->GetAddress().m_eSize, OPSIZE_BYTE);
    const auto* pText = dynamic_cast<const CLiteralOperand*>(pLine->GetOperand(1));
    ASSERT_NE(pText, nullptr);
    EXPECT_EQ(pText->GetLiteral().m_eType, LITERAL_ASCII);
    EXPECT_EQ(pText->GetLiteral().m_Data.m_strText, "AB");

    // Binary data replace tab 0 by one hexadecimal byte per line.
    const BYTE image[] = {0x12, 0x34, 0x56};
    ASSERT_EQ(store->AddDBBinaryData(1, image, 3), S_OK);
    ASSERT_TRUE(Tabs(project).GetAt(Id(PD_IDTYPE_DB, 0), pTab));
    ASSERT_EQ(pTab->GetSize(), 3);
    const auto* pByte = dynamic_cast<const CLiteralOperand*>(pTab->GetElement(2)->GetOperand(1));
    ASSERT_NE(pByte, nullptr);
    EXPECT_EQ(pByte->GetLiteral().m_Data.m_ulValue, 0x56u);
    EXPECT_EQ(store->RemoveDBLineAt(1, 0, 3), eBLOCKZel_ERROR_INVALID_CLIENT_STORAGE);
    EXPECT_EQ(store->RemoveDBLineAt(1, 0, 0), S_OK);
    EXPECT_EQ(pTab->GetSize(), 2);
    g_aDBsUploaded.RemoveAll();
}

// A text field padded with zero bytes (a module's login in its configuration table) comes
// back with its whole length, whether the block gives it as one string or byte by byte: cut
// at its first zero, the next download laid the row out shorter than the one uploaded.
TEST_F(PdProjectDataZelTest, UploadKeepsZeroPaddedText)
{
    PdProject project;
    CComPtr<IBlockZelStore> store;
    ASSERT_EQ(project.QueryInterface(IBlockZelStore::iid, reinterpret_cast<void**>(&store)), S_OK);
    g_aDBsUploaded.RemoveAll();
    const sBLOCKZel_TIMESTAMP stamp{2024, 5, 1, 6, 12, 0, 0, 0};
    ASSERT_EQ(store->AddBlock(eBLOCKZel_BLOCKTYPE_DB, 1, stamp, stamp, 0, 0), S_OK);
    const CString padded("ab\0\0c\0\0\0", 8);
    BYTE bytes[8];
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<BYTE>(padded[i]);
    // The first line: one string item of all eight bytes; the second: the same bytes as
    // array items.
    for (int lineNumber = 0; lineNumber < 2; ++lineNumber)
    {
        sBLOCKZel_DBLINE_INFO line;
        line.sAddress.eSize = OPSIZE_BYTE;
        line.sAddress.dwMemoryArea = AREA_V;
        line.sAddress.dwOffset = static_cast<DWORD>(9 + 16 * lineNumber);
        line.nRowType = 1;
        ASSERT_EQ(store->AddDBLine(1, -1, &line), S_OK);
        const int items = lineNumber == 0 ? 1 : 8;
        for (int i = 0; i < items; ++i)
        {
            BYTE value[4] = {bytes[i], 0, 0, 0};
            sBLOCKZel_DBITEM_INFO item;
            item.sLiteral.eType = LITERAL_ASCII;
            item.sLiteral.eSize = OPSIZE_BYTE;
            item.sLiteral.nBytes = lineNumber == 0 ? 8 : 1;
            item.sLiteral.pValue = lineNumber == 0 ? bytes : value;
            item.bArrayItem = lineNumber == 0 ? FALSE : TRUE;
            item.bEndofArray = i == 7 ? TRUE : FALSE;
            ASSERT_EQ(store->AddDBLineItem(1, -1, 0, &item), S_OK);
        }
    }
    ASSERT_EQ(g_aDBsUploaded.GetSize(), 1);
    PdDataBlock* pTab = nullptr;
    ASSERT_TRUE(Tabs(project).GetAt(g_aDBsUploaded[0], pTab));
    ASSERT_EQ(pTab->GetSize(), 2);
    for (WORD l = 0; l < 2; ++l)
    {
        PdDBLine* pLine = pTab->GetElement(l);
        ASSERT_EQ(pLine->GetOperandCnt(), 2) << l;
        const auto* pText = dynamic_cast<const CLiteralOperand*>(pLine->GetOperand(1));
        ASSERT_NE(pText, nullptr) << l;
        EXPECT_EQ(pText->GetLiteral().m_Data.m_strText.GetLength(), 8) << l;
        EXPECT_EQ(pText->GetLiteral().m_Data.m_strText, padded) << l;
    }
    g_aDBsUploaded.RemoveAll();
}

TEST_F(PdProjectDataZelTest, AddLibraryRecordsTheStartAddressOfTheProgramBlock)
{
    PdProject project;
    CComPtr<IBlockZelStore> store;
    ASSERT_EQ(project.QueryInterface(IBlockZelStore::iid, reinterpret_cast<void**>(&store)), S_OK);
    const GUID guid = {0x0BADCAFE, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
    sBLOCKZel_ADDRESS_STRUCT start;
    start.dwOffset = 300;
    BOOL accepted = TRUE;

    EXPECT_EQ(store->AddLibrary(1, start, nullptr, 1, 2, &accepted), E_POINTER);
    EXPECT_EQ(accepted, FALSE);
    EXPECT_EQ(store->AddLibrary(1, start, &guid, 1, 2, nullptr), E_POINTER);
    accepted = TRUE;
    EXPECT_EQ(store->AddLibrary(2, start, &guid, 1, 2, &accepted), S_OK);
    EXPECT_EQ(accepted, FALSE);
    EXPECT_EQ(project.GetNumLibsInUse(), 0);

    // A library that is not loaded gets an empty table of its own.
    ASSERT_EQ(store->AddLibrary(1, start, &guid, 1, 2, &accepted), S_OK);
    EXPECT_EQ(accepted, TRUE);
    ASSERT_EQ(project.GetNumLibsInUse(), 1);
    PdGlbTable* pTable = project.GetSymTable(guid);
    ASSERT_NE(pTable, nullptr);
    EXPECT_EQ(pTable->GetVersion(), (VERSION_TAG{1, 2}));
    EXPECT_EQ(pTable->GetLibOffset(), 300);
    EXPECT_STREQ(pTable->GetName().GetString(), "LIB0");

    // The same version again moves only the start address.
    PdGlobal symbol;
    symbol.SetName(PdString("Start"));
    ASSERT_TRUE(pTable->Add(symbol));
    start.dwOffset = 512;
    ASSERT_EQ(store->AddLibrary(1, start, &guid, 1, 2, &accepted), S_OK);
    EXPECT_EQ(project.GetNumLibsInUse(), 1);
    pTable = project.GetSymTable(guid);
    ASSERT_NE(pTable, nullptr);
    EXPECT_EQ(pTable->GetLibOffset(), 512);
    EXPECT_EQ(pTable->GetSize(), 1);
}

TEST_F(PdProjectDataZelTest, PasswordUnitIsReportedEncryptedAndTravelsAsItsRecord)
{
    PdProject project;
    SaveAndOpen(project);
    CComPtr<IBlockZelRetrieve> retrieve;
    ASSERT_EQ(project.QueryInterface(IBlockZelRetrieve::iid, reinterpret_cast<void**>(&retrieve)), S_OK);

    // The subroutine with its password is encrypted; the open main program is not.
    struct Case
    {
        LONG type;
        BOOL encrypted;
    } const cases[] = {{1001, TRUE}, {1000, FALSE}};
    for (const Case& c : cases)
    {
        BSTR name = nullptr;
        LONG number = 0, attr = 0;
        BYTE major = 0, minor = 0, password[4] = {};
        BOOL encrypted = !c.encrypted;
        GUID* pGuid = nullptr;
        ASSERT_EQ(
            retrieve->GetPOUInfo(1, c.type, 0, &name, &number, &major, &minor, &attr, password, &encrypted, &pGuid),
            S_OK);
        SysFreeString(name);
        CoTaskMemFree(pGuid);
        EXPECT_EQ(encrypted, c.encrypted) << c.type;
    }

    // The subroutine gets a network; its record goes into another project's unit of that id.
    ASSERT_TRUE(project.GetPou(Id(PD_IDTYPE_SBR, 0))->InsertNetwork(0, PD_LANG_STL, 3));
    BYTE* pData = nullptr;
    LONG nData = 0;
    ASSERT_EQ(retrieve->GetPOUBinaryData(1, 1001, 0, &pData, &nData), S_OK);
    ASSERT_GT(nData, 0);
    BYTE* pMissing = nullptr;
    LONG nMissing = 0;
    EXPECT_EQ(retrieve->GetPOUBinaryData(1, 1001, 9, &pMissing, &nMissing), eBLOCKZel_ERROR_ASSEMBLE_ERROR);
    EXPECT_EQ(pMissing, nullptr);

    PdProject target;
    ASSERT_TRUE(target.GetSymTableMap()->InsertAt(Id(PD_IDTYPE_SYM_POU, 0), PdGlbTable()));
    CComPtr<IBlockZelStore> store;
    ASSERT_EQ(target.QueryInterface(IBlockZelStore::iid, reinterpret_cast<void**>(&store)), S_OK);
    EXPECT_EQ(store->AddPOUBinaryData(1, 1001, 0, pData, nData), eBLOCKZel_ERROR_ASSEMBLE_ERROR);
    const BYTE none[4] = {};
    ASSERT_EQ(store->AddPOU(1, 1001, 0, u"Other", 1, 0, 0, none, FALSE), S_OK);
    // Half a record is refused and leaves the unit as it was.
    EXPECT_EQ(store->AddPOUBinaryData(1, 1001, 0, pData, nData / 2), eBLOCKZel_ERROR_CANNOT_DECODE);
    ASSERT_NE(target.GetPou(Id(PD_IDTYPE_SBR, 0)), nullptr);
    EXPECT_EQ(target.GetPou(Id(PD_IDTYPE_SBR, 0))->GetNumNetworks(), 0);
    ASSERT_EQ(store->AddPOUBinaryData(1, 1001, 0, pData, nData), S_OK);
    CoTaskMemFree(pData);
    PdPou* pCopy = target.GetPou(Id(PD_IDTYPE_SBR, 0));
    ASSERT_NE(pCopy, nullptr);
    EXPECT_EQ(pCopy->GetNumNetworks(), project.GetPou(Id(PD_IDTYPE_SBR, 0))->GetNumNetworks());
    EXPECT_EQ(CString(pCopy->GetName()), "Other");
}

} // namespace

#include <Ifaceset/wizard/EXNETWizardConfiguration.h>
#include <Ifaceset/wizard/EXPIDWizardConfiguration.h>
#include <Ifaceset/wizard/EX_EMQ2WizardConfiguration.h>
#include <Ifaceset/wizard/EX_EMQ4WizardConfiguration.h>
#include <Ifaceset/wizard/EX_InternetWizardConfiguration.h>
#include <Ifaceset/wizard/EX_UnknownWizardConfiguration.h>
#include <Ifaceset/wizard/PdWizardConfigList.h>
#include <SysbaseInterfaces/wizard/TagWizZelInterfaces.h>

#include <memory>
#include <vector>

namespace
{
std::vector<BYTE> WizardStream(const PdWizardConfiguration& config)
{
    CCompMemFile file;
    config.Store(file);
    std::vector<BYTE> bytes(file.GetLength());
    file.SeekToBegin();
    if (!bytes.empty())
        file.ReadBytes(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

std::vector<BYTE> WizardParam(const PdWizardConfiguration& config)
{
    CByteArray param;
    config.GetDescriptionParam(param);
    return std::vector<BYTE>(param.GetData(), param.GetData() + param.GetSize());
}

// One configuration of every kind with its own class.
std::vector<std::unique_ptr<PdWizardConfiguration>> EveryWizardKind()
{
    std::vector<std::unique_ptr<PdWizardConfiguration>> kinds;
    auto pid = std::make_unique<EXPIDWizardConfiguration>();
    pid->InitializeFromRegistry();
    pid->SetLoopNumber(1);
    pid->SetConfigurationName("Loop 1");
    pid->m_strSubroutineName = "PID1_INIT";
    kinds.push_back(std::move(pid));
    auto net = std::make_unique<EXNETWizardConfiguration>();
    net->SetConfigurationName("Net");
    net->SetSubroutineName("NET_EXE");
    kinds.push_back(std::move(net));
    auto modem = std::make_unique<EX_EMQ2WizardConfiguration>();
    modem->SetConfigurationName("Modem");
    modem->SetModulePosition(1);
    modem->SetProgramV11Features(1);
    kinds.push_back(std::move(modem));
    auto ethernet = std::make_unique<EX_EMQ4WizardConfiguration>();
    ethernet->SetConfigurationName("Ethernet");
    ethernet->SetModulePosition(2);
    EX_EMQ4Connection connection(2, 0);
    EX_EMQ4PeerMessage transfer;
    transfer.InitFromString("R=4,VB100,DB1.DBB10");
    connection.m_PeerMessages.push_back(transfer);
    ethernet->m_Connections.push_back(connection);
    kinds.push_back(std::move(ethernet));
    auto internet = std::make_unique<EX_InternetWizardConfiguration>();
    internet->SetConfigurationName("Internet");
    internet->SetModulePosition(3);
    internet->m_strEmailSbrName = "IT3_EMAIL";
    internet->m_UserFile.ValidateAndSaveAdminLogin("admin");
    internet->m_UserFile.ValidateAndSaveAdminPassword("password1");
    kinds.push_back(std::move(internet));
    auto unknown = std::make_unique<EX_UnknownWizardConfiguration>(WIZ_KIND_UNKNOWN);
    CByteArray raw;
    for (BYTE b : {BYTE{0xFF}, BYTE{0x00}, BYTE{7}, BYTE{0xAB}})
        raw.Add(b);
    unknown->SetRawData(raw);
    kinds.push_back(std::move(unknown));
    return kinds;
}
} // namespace

// Every kind through the project's save and reopen, and through the program block's
// parameters into another project.
TEST_F(PdProjectDataZelTest, WizardConfigurationsThroughProjectAndProgramBlock)
{
    const std::vector<std::unique_ptr<PdWizardConfiguration>> kinds = EveryWizardKind();
    PdProject source;
    for (const auto& pKind : kinds)
        source.GetWizardListPointer()->StoreConfig(pKind.get(), 0);
    ASSERT_EQ(source.GetWizardListPointer()->GetSize(), static_cast<int>(kinds.size()));
    const CString path = CString((m_Folder.Path() / "Wizards.pdp").string().c_str());
    ASSERT_EQ(source.SavePrj(path), 0);
    PdProject reopened;
    ASSERT_EQ(reopened.OpenPrj(path, "", ""), 0);
    const PdWizardConfigList* pList = reopened.GetWizardListPointer();
    ASSERT_EQ(pList->GetSize(), static_cast<int>(kinds.size()));
    for (int i = 0; i < pList->GetSize(); ++i)
    {
        const PdWizardConfiguration* pSaved = source.GetWizardListPointer()->GetAt(i);
        const PdWizardConfiguration* pRead = pList->GetAt(i);
        EXPECT_EQ(pRead->GetClsId(), pSaved->GetClsId()) << pSaved->GetConfigType();
        EXPECT_EQ(WizardStream(*pRead), WizardStream(*pSaved)) << pSaved->GetConfigType();
        EXPECT_EQ(WizardParam(*pRead), WizardParam(*pSaved)) << pSaved->GetConfigType();
    }

    // The program block's parameters of every kind, read into an empty project.
    IWizDataZel* pSource = nullptr;
    ASSERT_EQ(reopened.QueryInterface(IWizDataZel::iid, reinterpret_cast<void**>(&pSource)), S_OK);
    LONG count = 0;
    ASSERT_EQ(pSource->GetOBWizardCount(1, &count), S_OK);
    ASSERT_EQ(count, static_cast<LONG>(kinds.size()));
    EXPECT_EQ(pSource->GetOBWizardCount(2, &count), S_OK);
    EXPECT_EQ(count, 0);
    PdProject target;
    IWizDataZel* pTarget = nullptr;
    ASSERT_EQ(target.QueryInterface(IWizDataZel::iid, reinterpret_cast<void**>(&pTarget)), S_OK);
    for (LONG w = 0; w < static_cast<LONG>(kinds.size()); ++w)
    {
        BYTE* pData = nullptr;
        LONG nData = 0;
        ASSERT_EQ(pSource->GetOBWizardConfigData(1, w, &pData, &nData), S_OK);
        ASSERT_NE(pData, nullptr);
        EXPECT_EQ(std::vector<BYTE>(pData, pData + nData), WizardParam(*pList->GetAt(static_cast<int>(w))));
        EXPECT_EQ(pTarget->AddOBWizard(1, pData, nData), S_OK);
        CoTaskMemFree(pData);
    }
    BYTE* pNone = nullptr;
    LONG nNone = 0;
    EXPECT_EQ(pSource->GetOBWizardConfigData(1, count + 9, &pNone, &nNone), E_INVALIDARG);
    // The kinds with a class come back as that class; the unknown one stays unknown data.
    const PdWizardConfigList* pRebuilt = target.GetWizardListPointer();
    ASSERT_EQ(pRebuilt->GetSize(), static_cast<int>(kinds.size()) - 1);
    for (int i = 0; i < pRebuilt->GetSize(); ++i)
    {
        EXPECT_EQ(pRebuilt->GetAt(i)->GetClsId(), kinds[static_cast<size_t>(i)]->GetClsId());
        EXPECT_EQ(WizardParam(*pRebuilt->GetAt(i)), WizardParam(*kinds[static_cast<size_t>(i)]));
    }
    const CByteArray& unknownData = target.GetUnknownParms();
    ASSERT_EQ(unknownData.GetSize(), 3 + 4);
    EXPECT_EQ(unknownData[3], 0xFF);
    // A parameter whose type names a kind but whose body is not that kind's is not read as it.
    const BYTE broken[] = {128, 0, 5, 0xFF};
    EXPECT_EQ(pTarget->AddOBWizard(1, broken, sizeof broken), S_OK);
    EXPECT_EQ(target.GetWizardListPointer()->GetSize(), static_cast<int>(kinds.size()) - 1);
    EXPECT_EQ(target.GetUnknownParms().GetSize(), 3 + 4 + 3 + 4);
    // The debug switch keeps even a kind with a class as unread data.
    {
        auto& debug = GetLocalMachineRegistryObject()->m_Product.m_Version.m_Debug;
        debug.WriteIntValue("WizardsAreUnknown", 1);
        BYTE* pData = nullptr;
        LONG nData = 0;
        ASSERT_EQ(pSource->GetOBWizardConfigData(1, 0, &pData, &nData), S_OK);
        EXPECT_EQ(pTarget->AddOBWizard(1, pData, nData), S_OK);
        CoTaskMemFree(pData);
        debug.WriteIntValue("WizardsAreUnknown", 0);
        EXPECT_EQ(target.GetWizardListPointer()->GetSize(), static_cast<int>(kinds.size()) - 1);
        EXPECT_EQ(target.GetUnknownParms().GetSize(), 3 + 4 + 3 + 4 + 3 + nData);
    }
    pTarget->Release();
    pSource->Release();

    // Create, delete and move through save and reopen.
    PdWizardConfigList* pEdit = reopened.GetWizardListPointer();
    EX_EMQ4WizardConfiguration moved =
        *static_cast<EX_EMQ4WizardConfiguration*>(pEdit->GetAt(3)->QueryBase(g_exEMQ4WizardConfigurationID));
    moved.SetMoveToPosition(6);
    moved.SetUpdateType(2);
    pEdit->StoreConfig(&moved, 0);
    EXPIDWizardConfiguration removed =
        *static_cast<EXPIDWizardConfiguration*>(pEdit->GetAt(0)->QueryBase(g_exPIDWizardConfigurationID));
    removed.SetUpdateType(1);
    pEdit->StoreConfig(&removed, 0);
    EXPIDWizardConfiguration created;
    created.InitializeFromRegistry();
    created.SetLoopNumber(pEdit->FindNextAvailableUniqueID(WIZ_KIND_PID, 8));
    pEdit->StoreConfig(&created, 0);
    const CString second = CString((m_Folder.Path() / "Edited.pdp").string().c_str());
    ASSERT_EQ(reopened.SavePrj(second), 0);
    PdProject edited;
    ASSERT_EQ(edited.OpenPrj(second, "", ""), 0);
    const PdWizardConfigList* pEdited = edited.GetWizardListPointer();
    ASSERT_EQ(pEdited->GetSize(), static_cast<int>(kinds.size()));
    EXPECT_EQ(pEdited->GetIndexOfConfigTypeAtUniqueIdentifier(WIZ_KIND_ETHERNET_MODULE, 6), 0);
    EXPECT_EQ(pEdited->GetIndexOfConfigTypeAtUniqueIdentifier(WIZ_KIND_ETHERNET_MODULE, 2), -1);
    EXPECT_EQ(pEdited->GetNumWizardConfigsOfType(WIZ_KIND_PID), 1);
    EXPECT_EQ(pEdited->GetUniqueIdentifierOfConfigTypeAtIndex(WIZ_KIND_PID, 0), 0);
    EXPECT_EQ(pEdited->GetAt(pEdited->GetSize() - 1)->GetClsId(), g_exPIDWizardConfigurationID);
    EXPECT_FALSE(pEdited->GetNameForConfigAt(pEdited->GetSize() - 1).IsEmpty());
}

// A subroutine's parameters as the block builder reads them: the enable input EN on the first
// row is the table's own and no parameter, so the count and the reads by index name the same
// rows, and the last parameter (an OUT here) is read with its kind. Open rows and temporaries
// are not parameters.
TEST_F(PdProjectDataZelTest, SubroutineParametersAreReadAsCountedWithoutTheEnRow)
{
    PdProject project;
    ASSERT_TRUE(project.GetSymTableMap()->InsertAt(Id(PD_IDTYPE_SYM_POU, 0), PdGlbTable()));
    PdPouMap& pous = Pous(project);
    ASSERT_TRUE(pous.AddAt(Id(PD_IDTYPE_SBR, 0)));
    pous.SetName(Id(PD_IDTYPE_SBR, 0), EXString("Scale"));
    PdPou* pPou = nullptr;
    ASSERT_TRUE(pous.GetAt(Id(PD_IDTYPE_SBR, 0), pPou));
    struct Row
    {
        const char* name;
        VAR_TYPE kind;
        int editable;
    };
    PdLocTable table;
    for (const Row& row : {Row{"EN", VAR_IN, 0}, Row{"speed", VAR_IN, 1}, Row{"", VAR_IN, 1}, Row{"result", VAR_OUT, 1},
                           Row{"scratch", VAR_TEMP, 1}})
    {
        PdLocal local;
        local.SetName(PdString(row.name));
        local.SetVarType(row.kind);
        local.SetDataType(row.kind == VAR_IN && row.editable == 0 ? 1 : 4);
        local.SetEditable(row.editable);
        ASSERT_TRUE(table.Add(&local));
    }
    pPou->SetLocals(table);

    CComPtr<IBlockZelRetrieve> retrieve;
    ASSERT_EQ(project.QueryInterface(IBlockZelRetrieve::iid, reinterpret_cast<void**>(&retrieve)), S_OK);
    LONG count = -1;
    ASSERT_EQ(retrieve->GetSubParamCount(1, 0, &count), S_OK);
    struct Expected
    {
        const char* name;
        LONG kind;
    };
    const std::vector<Expected> expected = {{"speed", VAR_IN}, {"", VAR_IN}, {"result", VAR_OUT}};
    ASSERT_EQ(count, static_cast<LONG>(expected.size()));
    for (LONG p = 0; p < count; ++p)
    {
        SCOPED_TRACE(p);
        sBLOCKZel_SUBPARAM_INFO info;
        ASSERT_EQ(retrieve->GetSubParamInfo(1, 0, p, &info), S_OK);
        EXPECT_EQ(std::string(info.szName), expected[static_cast<std::size_t>(p)].name);
        EXPECT_EQ(info.nVarType, expected[static_cast<std::size_t>(p)].kind);
    }
    sBLOCKZel_SUBPARAM_INFO past;
    EXPECT_EQ(retrieve->GetSubParamInfo(1, 0, count, &past), eBLOCKZel_ERROR_INVALID_CLIENT_RETRIEVE);
}
