// Tests of the network read/write configuration's readers: a transfer moves 1 to 16 bytes, and
// a stored transfer of any other length is refused by both readers instead of being taken into
// the configuration's memory size.
#include <Ifaceset/wizard/EXNETWizardConfiguration.h>
#include <Ifaceset/wizard/EX_DescriptionCursor.h>

#include <Ifaceset/object/CCompMemFile.h>
#include <Ifaceset/object/StatusCode.h>

#include <gtest/gtest.h>

#include <climits>

namespace
{

// Sets the length directly in the second of two transfers. The first stays at its default, so a
// refusal comes from the length under test and from a transfer that is not the first one read.
EXNETWizardConfiguration WithLength(int nLength)
{
    EXNETWizardConfiguration config;
    config.GetTransfers().assign(2, EXNetTransfer());
    config.GetTransfers()[1].m_nDataLength = nLength;
    return config;
}

} // namespace

TEST(NetWizardConfigTest, TransferLengthsOutsideOneToSixteenAreRefusedByBothReaders)
{
    const struct
    {
        int length;
        bool taken;
    } cases[] = {{1, true}, {16, true}, {0, false}, {-1, false}, {17, false}, {0x6A6A6A6A, false}, {INT_MIN, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.length);
        const EXNETWizardConfiguration source = WithLength(c.length);

        CByteArray param;
        source.GetDescriptionParam(param);
        EX_DescriptionReader cursor(param.GetData(), param.GetData() + param.GetSize());
        EXNETWizardConfiguration fromParam;
        EXPECT_EQ(fromParam.InitFromDescriptionParam(cursor) != 0, c.taken);
        if (c.taken)
        {
            EXPECT_EQ(fromParam.GetTransfers()[1].GetDataLength(), c.length);
            // The first transfer adds 7 + 2 with its default length, the second 7 plus the tested
            // length, so 16 gives 35.
            EXPECT_EQ(fromParam.CalculateConfigSize(), 3 + 7 + 2 + 7 + c.length);
        }
        else
        {
            // A refused parameter puts the cursor back to the start, so the caller can try another
            // reader on the same bytes.
            EXPECT_EQ(cursor.GetPosition(), param.GetData());
        }

        CCompMemFile file;
        source.Store(file);
        // Store writes three leading bytes that Retrieve does not expect, so they are skipped.
        file.Seek(3, CFile::begin);
        EXNETWizardConfiguration fromStream;
        // Zero stands for no exception; the stream reader reports a bad length by throwing, the
        // parameter reader by its result.
        long status = 0;
        try
        {
            EXPECT_EQ(fromStream.Retrieve(file), 1);
        }
        catch (const CStatusException& e)
        {
            status = e.GetStatusCode();
        }
        EXPECT_EQ(status, c.taken ? 0 : SC_PRJ_FILE_CORRUPT);
        if (c.taken)
        {
            EXPECT_EQ(fromStream.CalculateConfigSize(), 3 + 7 + 2 + 7 + c.length);
        }
    }
}
