// Tests of compiler and library properties: included units, versions, stored forms.
#include "Ifaceset/object/EXCompilerProperties.h"
#include "Ifaceset/object/StatusCode.h"

#include "../MemoryRecordStream.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

TEST(EXCompilerPropertiesTest, NewPropertySet)
{
    EXCompilerProperties props;
    EXPECT_EQ(props.CompileAsProject(), 1);
    EXPECT_EQ(props.CompileAsLibrary(), 0);
    EXPECT_EQ(props.m_version.GetText(), "1.0");
    EXPECT_NE(props.m_guid, GUID_NULL);
    EXPECT_EQ(props.m_bNewLibrary, 1u);
    props.m_strName = "Motor";
    EXPECT_EQ(props.GenerateNameStringWithVersion(), "Motor (v1.0)");
    EXCompilerProperties other;
    EXPECT_NE(other.m_guid, props.m_guid);
}

TEST(EXCompilerPropertiesTest, VersionText)
{
    EXVersion v{2, 10};
    EXPECT_EQ(v.GetText(), "2.10");
    EXPECT_NE((EXVersion{1, 2}), (EXVersion{1, 20}));
    EXPECT_EQ((EXVersion{1, 2}), (EXVersion{1, 2}));
}

TEST(EXCompilerPropertiesTest, ExplicitThenDependentLeavesOneDependentEntry)
{
    EXCompilerProperties props;
    const Pd_ID id(1001, 3, PD_PROT_DEFAULT, GUID_NULL);
    props.AddPouExplicit("Sub", id);
    EXPECT_EQ(props.IsPOUIncludedExplicit("Sub"), 1);
    props.AddPouDependent("Sub", id);
    EXPECT_EQ(props.GetNumIncludedPous(), 1);
    EXPECT_EQ(props.IsPOUIncluded("Sub"), 1);
    EXPECT_EQ(props.IsPOUIncludedExplicit("Sub"), 0);
    EXPECT_EQ(props.IsPOUIncluded("sub"), 0); // names compare case-sensitively
    props.RemoveDependentIncludes();
    EXPECT_EQ(props.GetNumIncludedPous(), 0);

    EXLibPOUIdentifier out;
    out.m_strName = "untouched";
    EXPECT_EQ(props.GetIncludedPouAt(0, out), static_cast<LONG>(ZelResult(0xE0000AFF)));
    EXPECT_EQ(out.m_strName, "untouched");
}

TEST(EXCompilerPropertiesTest, RemoveDependentKeepsExplicit)
{
    EXCompilerProperties props;
    for (int i = 0; i < 10; ++i)
    {
        CString name;
        name.Format("P%d", i);
        const Pd_ID id(1001, static_cast<WORD>(i), PD_PROT_DEFAULT, GUID_NULL);
        if (i % 2)
            props.AddPouDependent(name, id);
        else
            props.AddPouExplicit(name, id);
    }
    props.RemoveDependentIncludes();
    EXPECT_EQ(props.GetNumIncludedPous(), 5);
    props.RemoveIncludedPou("P0");
    props.RemoveIncludedPou("nothing");
    EXPECT_EQ(props.GetNumIncludedPous(), 4);
}

TEST(EXCompilerPropertiesTest, RoundTripKeepsEntriesAndOrder)
{
    EXCompilerProperties props;
    props.SetCompileAsLibrary();
    props.m_strName = "Lib";
    props.m_strPath = "C:\\libs";
    props.m_version = EXVersion{3, 4};
    props.m_bProtect = 1;
    props.m_strPassword = "abcd";
    props.m_bNewLibrary = 0;
    const GUID g = {0x11223344, 0x5566, 0x7788, {1, 2, 3, 4, 5, 6, 7, 8}};
    props.AddPouExplicit("Alpha", Pd_ID(1001, 1, 0x020, g));
    props.AddPouDependent("Beta", Pd_ID(1001, 2, 0x001, GUID_NULL));
    props.AddPouExplicit("Gamma", Pd_ID(2005, 3, 0x001, GUID_NULL));

    MemoryRecordStream stream;
    props.Store(stream);
    EXCompilerProperties back;
    back.Retrieve(stream);
    EXPECT_EQ(stream.Position(), stream.Bytes().size());
    // The record's version, then the compiler switch in one byte.
    ASSERT_GE(stream.Bytes().size(), 2u);
    EXPECT_EQ(stream.Bytes()[1], 1);
    EXPECT_EQ(back.m_nCompileAs, COMPILE_AS_LIBRARY);
    EXPECT_EQ(back.CompileAsLibrary(), 1);
    EXPECT_EQ(back.m_strName, "Lib");
    EXPECT_EQ(back.m_strPath, "C:\\libs");
    EXPECT_EQ(back.m_version, (EXVersion{3, 4}));
    EXPECT_EQ(back.m_bProtect, 1u);
    EXPECT_EQ(back.m_strPassword, "abcd");
    EXPECT_EQ(back.m_bNewLibrary, 0u);
    EXPECT_EQ(back.m_guid, props.m_guid);
    ASSERT_EQ(back.GetNumIncludedPous(), 3);
    for (int i = 0; i < 3; ++i)
    {
        EXLibPOUIdentifier a, b;
        ASSERT_EQ(props.GetIncludedPouAt(i, a), 0);
        ASSERT_EQ(back.GetIncludedPouAt(i, b), 0);
        EXPECT_EQ(a.m_strName, b.m_strName);
        EXPECT_EQ(a.type, b.type);
        EXPECT_EQ(a.offset, b.offset);
        EXPECT_EQ(a.protection, b.protection);
        EXPECT_EQ(a.guid, b.guid);
        EXPECT_EQ(a.m_eIncludeType, b.m_eIncludeType);
    }
}

// The identifier's stored form; the bytes without meaning hold garbage as in old files.
const std::vector<BYTE> kIdentifierFixture = {
    0x00,                                           // version
    0xDE, 0xAD, 0xBE, 0xEF,                         // no meaning
    0xE9, 0x03, 0x00, 0x00,                         // type 1001
    0x07, 0x00,                                     // offset 7
    0x55, 0xAA,                                     // no meaning
    0x20, 0x00, 0x00, 0x00,                         // protection 0x020
    0x44, 0x33, 0x22, 0x11, 0x66, 0x55, 0x88, 0x77, // GUID 11223344-5566-7788-
    0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, //   0102-030405060708
    0x03, 0x00, 'S',  'u',  'b',                    // name
    0x01,                                           // dependent
};

TEST(EXLibPOUIdentifierTest, ReadsFixtureAndKeepsItself)
{
    MemoryRecordStream in(kIdentifierFixture);
    EXLibPOUIdentifier id;
    id.Retrieve(in);
    EXPECT_EQ(id.type, 1001);
    EXPECT_EQ(id.offset, 7);
    EXPECT_EQ(id.protection, 0x020u);
    const GUID g = {0x11223344, 0x5566, 0x7788, {1, 2, 3, 4, 5, 6, 7, 8}};
    EXPECT_EQ(id.guid, g);
    EXPECT_EQ(id.m_strName, "Sub");
    EXPECT_EQ(id.IsExplicitInclude(), 0);
    EXPECT_EQ(id.GetInstID(), 1001); // virtual calls still work on the read object
    EXPECT_EQ(id.GetSubID(), 7);

    MemoryRecordStream out;
    id.Store(out);
    std::vector<BYTE> expected = kIdentifierFixture;
    for (std::size_t i : {1u, 2u, 3u, 4u, 11u, 12u})
        expected[i] = 0;
    EXPECT_EQ(out.Bytes(), expected);
}

TEST(EXLibPOUIdentifierTest, CutOffRecordFailsAndChangesNothing)
{
    for (std::size_t n = 1; n < kIdentifierFixture.size(); ++n)
    {
        MemoryRecordStream in(std::vector<BYTE>(kIdentifierFixture.begin(), kIdentifierFixture.begin() + n));
        EXLibPOUIdentifier id(Pd_ID(1001, 1, 1, GUID_NULL), "keep", POU_INCLUDE_EXPLICIT);
        EXPECT_THROW(id.Retrieve(in), CStatusException) << n;
        EXPECT_EQ(id.m_strName, "keep");
        EXPECT_EQ(id.offset, 1);
    }
    MemoryRecordStream unknown({0x01, 0xFF});
    EXLibPOUIdentifier id;
    id.Retrieve(unknown);
    EXPECT_EQ(unknown.Position(), 1u);
}

TEST(EXCompilerPropertiesTest, CorruptCountFailsWithoutChange)
{
    EXCompilerProperties props;
    props.m_strName = "Keep";
    props.AddPouExplicit("A", Pd_ID());
    MemoryRecordStream stream;
    props.Store(stream);
    std::vector<BYTE> bytes = stream.Bytes();
    // The count follows the name, path, version, protect flag, password, GUID and flag.
    const std::size_t nCountAt = 1 + 1 + 2 + 4 + 2 + 0 + 2 + 1 + 2 + 16 + 1;
    ASSERT_EQ(bytes[nCountAt], 1);
    bytes[nCountAt + 3] = 0x7F; // about two billion entries
    MemoryRecordStream corrupt(bytes);
    EXCompilerProperties target;
    target.m_strName = "Target";
    EXPECT_THROW(target.Retrieve(corrupt), CStatusException);
    EXPECT_EQ(target.m_strName, "Target");
    EXPECT_EQ(target.GetNumIncludedPous(), 0);

    MemoryRecordStream unknown({0x02});
    target.Retrieve(unknown);
    EXPECT_EQ(target.m_strName, "Target");
}

} // namespace
