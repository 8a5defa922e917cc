// Tests of the description of an instruction library in use: defaults and whole copies.
#include "Ifaceset/object/EXInstuctionLibProperties.h"

#include <gtest/gtest.h>

namespace
{

void ExpectSameFields(const EXInstuctionLibProperties& a, const EXInstuctionLibProperties& b)
{
    EXPECT_EQ(a.m_strName, b.m_strName);
    EXPECT_EQ(a.m_guid, b.m_guid);
    EXPECT_EQ(a.m_version, b.m_version);
    // Field by field: the address's own equality ignores the size of accumulators.
    EXPECT_EQ(a.m_addrData.m_eMode, b.m_addrData.m_eMode);
    EXPECT_EQ(a.m_addrData.m_eSize, b.m_addrData.m_eSize);
    EXPECT_EQ(a.m_addrData.m_eArea, b.m_addrData.m_eArea);
    EXPECT_EQ(a.m_addrData.m_ulOffset, b.m_addrData.m_ulOffset);
    EXPECT_EQ(a.m_nDataLength, b.m_nDataLength);
    EXPECT_EQ(a.m_bSymbolError, b.m_bSymbolError);
    EXPECT_EQ(a.m_bFound, b.m_bFound);
}

EXInstuctionLibProperties Filled()
{
    EXInstuctionLibProperties props;
    props.m_strName = "Motor";
    props.m_guid = {0x11223344, 0x5566, 0x7788, {1, 2, 3, 4, 5, 6, 7, 8}};
    props.m_version = EXVersion{2, 10};
    props.m_addrData.m_eMode = ADDR_INDIRECT;
    props.m_addrData.m_eSize = OPSIZE_DWORD;
    props.m_addrData.m_eArea = AREA_AC;
    props.m_addrData.m_ulOffset = 1234;
    props.m_nDataLength = 0;
    props.m_bSymbolError = 0;
    props.m_bFound = 1;
    return props;
}

TEST(EXInstuctionLibPropertiesTest, NewDescriptionIsUnfilled)
{
    const EXInstuctionLibProperties props;
    EXPECT_TRUE(props.m_strName.IsEmpty());
    EXPECT_EQ(props.m_guid, GUID_NULL);
    EXPECT_EQ(props.m_version, (EXVersion{1, 0}));
    EXPECT_EQ(props.m_addrData.m_eMode, ADDR_DIRECT);
    EXPECT_EQ(props.m_addrData.m_eSize, OPSIZE_BYTE);
    EXPECT_EQ(props.m_addrData.m_eArea, AREA_V);
    EXPECT_EQ(props.m_addrData.m_ulOffset, 0u);
    EXPECT_EQ(props.m_nDataLength, -1);
    EXPECT_EQ(props.m_bSymbolError, 1);
    EXPECT_EQ(props.m_bFound, 0);
}

TEST(EXInstuctionLibPropertiesTest, CopiesTakeEveryField)
{
    const EXInstuctionLibProperties source = Filled();

    const EXInstuctionLibProperties copied(source);
    ExpectSameFields(copied, source);

    EXInstuctionLibProperties assigned;
    assigned = source;
    ExpectSameFields(assigned, source);

    // An accumulator of another size equals by the address's own comparison, yet the copy
    // still takes the size.
    EXInstuctionLibProperties other = Filled();
    other.m_addrData.m_eSize = OPSIZE_WORD;
    ASSERT_EQ(other.m_addrData, source.m_addrData);
    other = source;
    EXPECT_EQ(other.m_addrData.m_eSize, OPSIZE_DWORD);

    EXInstuctionLibProperties& self = assigned;
    assigned = self;
    ExpectSameFields(assigned, source);
}

} // namespace
