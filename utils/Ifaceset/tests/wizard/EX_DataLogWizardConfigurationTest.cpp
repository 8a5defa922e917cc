// Tests of the data log configuration: defaults, option word and entry sizes, the next free
// log number, its project stream and description block, the entries read from a controller
// and the comma-separated text written from them.
#include <Ifaceset/wizard/EX_DataLogWizardConfiguration.h>
#include <Ifaceset/wizard/EX_DescriptionCursor.h>
#include <Ifaceset/wizard/EX_RecipeWizardConfiguration.h>
#include <Ifaceset/wizard/PdWizardConfigList.h>

#include <Ifaceset/object/CCompMemFile.h>
#include <Ifaceset/print/EXPrintData.h>
#include <afx/CFile.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// A log with the named fields of the types (the four default fields removed first).
void SetFields(EX_DataLogWizardConfiguration& log,
               const std::vector<std::pair<const char*, eMemCartridgeFieldDataType>>& fields)
{
    log.EX_MemCartridgeRecord::Initialize();
    for (size_t i = 0; i < fields.size(); ++i)
    {
        log[static_cast<int>(i)].SetName(fields[i].first);
        log[static_cast<int>(i)].SetDataType(fields[i].second);
    }
}

std::string CsvOf(const EX_DataLogWizardConfiguration& log)
{
    CMemFile file;
    EXPECT_EQ(log.StreamToCSV(file), 0);
    std::string text(file.GetLength(), '\0');
    file.SeekToBegin();
    if (!text.empty())
        file.Read(text.data(), static_cast<UINT>(text.size()));
    return text;
}

DWORD ValueOf(const EX_DataLogWizardConfiguration& log, int field, int set)
{
    return log[field].GetValues().at(static_cast<size_t>(set)).GetLiteral().m_Data.m_ulValue;
}

std::vector<BYTE> DescriptionOf(const EX_DataLogWizardConfiguration& log)
{
    std::vector<BYTE> param(static_cast<size_t>(log.GetDescriptionParamSize()) + 1, 0xEE);
    BYTE* p = param.data();
    log.CreateDescriptionParam(p);
    EXPECT_EQ(p, param.data()); // the cursor is put back
    EXPECT_EQ(param.back(), 0xEE) << "the writer ran past its announced size";
    param.pop_back();
    return param;
}

} // namespace

TEST(EX_DataLogWizardConfiguration, NewConfigurationAndEmpty)
{
    EX_DataLogWizardConfiguration log;
    EXPECT_EQ(log.GetConfigType(), 131);
    EXPECT_EQ(log.GetClsId(), g_exRecipeWizardConfigurationID);
    EXPECT_EQ(log.GetNumberFields(), 4);
    EXPECT_EQ(log.GetUseDateStamp(), 1);
    EXPECT_EQ(log.GetUseTimeStamp(), 1);
    EXPECT_EQ(log.GetClearOnUpload(), 0);
    EXPECT_EQ(log.GetMaxRecords(), 1000);
    EXPECT_EQ(log.GetDataLogNumber(), 0);
    EXPECT_EQ(log.GetUniqueIdentifier(), 0);

    // Empty keeps the number and the name but resets the switches and the fields.
    log.SetDataLogNumber(3);
    log.SetWriteSubroutineName("DL3_WRITE");
    log.SetUseDateStamp(0);
    log.SetClearOnUpload(1);
    log.SetMaxRecords(20);
    SetFields(log, {{"A", eMCF_WORD}});
    log.Empty();
    EXPECT_EQ(log.GetDataLogNumber(), 3);
    EXPECT_EQ(std::string(log.GetWriteSubroutineName()), "DL3_WRITE");
    EXPECT_EQ(log.GetUseDateStamp(), 1);
    EXPECT_EQ(log.GetClearOnUpload(), 0);
    EXPECT_EQ(log.GetMaxRecords(), 1000);
    EXPECT_EQ(log.GetNumberFields(), 4);

    // A data log is not taken for a recipe, nor a recipe for a data log.
    EX_RecipeWizardConfiguration recipe;
    EXPECT_EQ(log.QueryBase(g_exRecipeWizardConfigurationID), nullptr);
    EXPECT_EQ(recipe.QueryBase(g_exDataLogWizardConfigurationID), nullptr);
    EX_DataLogWizardConfiguration target;
    target.SetDataLogNumber(2);
    static_cast<PdObject&>(target) = static_cast<const PdObject*>(&recipe);
    EXPECT_EQ(target.GetDataLogNumber(), 2);
}

TEST(EX_DataLogWizardConfiguration, OptionWordAndEntrySizes)
{
    struct Case
    {
        int date, time, clear;
        WORD word;
        int entrySize; // with fields whose record size is 10
    };
    const Case cases[] = {{1, 1, 0, 3, 17}, {1, 0, 0, 2, 14}, {0, 1, 0, 1, 14},
                          {0, 0, 1, 4, 11}, {1, 1, 1, 7, 17}, {0, 0, 0, 0, 11}};
    EX_DataLogWizardConfiguration log;
    SetFields(log, {{"A", eMCF_DWORD}, {"B", eMCF_WORD}, {"C", eMCF_WORD}});
    ASSERT_EQ(log.EX_MemCartridgeRecord::GetEncodedDataSetSize(), 10);
    EXPECT_EQ(log.CalculateConfigSize(), 8);
    for (const Case& c : cases)
    {
        log.SetUseDateStamp(c.date);
        log.SetUseTimeStamp(c.time);
        log.SetClearOnUpload(c.clear);
        EXPECT_EQ(log.GenerateOptionControlWord(), c.word) << c.date << c.time << c.clear;
        EXPECT_EQ(log.GetEncodedDataSetSize(), c.entrySize) << c.date << c.time << c.clear;
    }
}

TEST(EX_DataLogWizardConfiguration, NextAvailableNumberInTheList)
{
    EX_DataLogWizardConfiguration alone;
    alone.SetDataLogNumber(2);
    EXPECT_EQ(alone.InitializeIndexToNextAvailable(), 2); // no list: the number stays

    PdWizardConfigList list;
    for (int id : {0, 2})
    {
        EX_DataLogWizardConfiguration d;
        d.SetDataLogNumber(id);
        list.StoreConfig(&d, 0);
    }
    // A recipe's number does not count for the data logs.
    EX_RecipeWizardConfiguration recipe;
    recipe.SetIdentifier(1);
    list.StoreConfig(&recipe, 0);
    EX_DataLogWizardConfiguration probe(&list);
    EXPECT_EQ(probe.InitializeIndexToNextAvailable(), 1);
    for (int id : {1, 3})
    {
        EX_DataLogWizardConfiguration d;
        d.SetDataLogNumber(id);
        list.StoreConfig(&d, 0);
    }
    EXPECT_EQ(probe.InitializeIndexToNextAvailable(), 4);
}

TEST(EX_DataLogWizardConfiguration, StreamAndDescriptionBlock)
{
    EX_DataLogWizardConfiguration log;
    log.SetConfigurationName("Oven log");
    log.SetDataLogNumber(2);
    log.SetWriteSubroutineName("DL2_WRITE");
    log.SetUseDateStamp(0);
    log.SetClearOnUpload(1);
    log.SetMaxRecords(250);
    SetFields(log, {{"Temp", eMCF_INT}, {"Door", eMCF_BOOL}});

    // Project stream: every member comes back.
    CCompMemFile file;
    log.Store(file);
    file.SeekToBegin();
    EXPECT_EQ(file.ReadByte(), 0);
    EXPECT_EQ(file.ReadWord(), 131);
    EX_DataLogWizardConfiguration back;
    ASSERT_EQ(back.Retrieve(file), 1);
    EXPECT_EQ(back.GetDataLogNumber(), 2);
    EXPECT_EQ(std::string(back.GetWriteSubroutineName()), "DL2_WRITE");
    EXPECT_EQ(back.GetUseDateStamp(), 0);
    EXPECT_EQ(back.GetUseTimeStamp(), 1);
    EXPECT_EQ(back.GetClearOnUpload(), 1);
    EXPECT_EQ(back.GetMaxRecords(), 250);
    ASSERT_EQ(back.GetNumberFields(), 2);
    EXPECT_EQ(std::string(back[0].GetName()), "Temp");
    EXPECT_EQ(back[1].GetDataType(), eMCF_BOOL);

    // A stream whose own format byte is not 0 is refused.
    CCompMemFile bad;
    log.Store(bad);
    std::vector<BYTE> bytes(bad.GetLength());
    bad.SeekToBegin();
    bad.ReadBytes(bytes.data(), static_cast<UINT>(bytes.size()));
    const size_t ownFormat = bytes.size() - (2 + 9) - 4 - 3 - 4 - 1;
    ASSERT_EQ(bytes[ownFormat], 0);
    bytes[ownFormat] = 1;
    CCompMemFile badFile;
    badFile.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    badFile.SeekToBegin();
    badFile.ReadByte();
    badFile.ReadWord();
    EXPECT_EQ(EX_DataLogWizardConfiguration().Retrieve(badFile), 0);

    // Description block: the switches travel in the option word, the maximum does not.
    const std::vector<BYTE> param = DescriptionOf(log);
    EX_DataLogWizardConfiguration fromBlock;
    fromBlock.SetMaxRecords(5);
    EX_DescriptionReader reader(param.data(), param.data() + param.size());
    ASSERT_EQ(fromBlock.InitFromDescriptionParam(reader), 1);
    EXPECT_EQ(reader.GetRemaining(), 0u);
    EXPECT_EQ(fromBlock.GetDataLogNumber(), 2);
    EXPECT_EQ(std::string(fromBlock.GetWriteSubroutineName()), "DL2_WRITE");
    EXPECT_EQ(fromBlock.GenerateOptionControlWord(), 5);
    EXPECT_EQ(fromBlock.GetMaxRecords(), 1000);
    EXPECT_EQ(fromBlock.GetVersion().m_byMajor, 0);
    ASSERT_EQ(fromBlock.GetNumberFields(), 2);
    EXPECT_EQ(std::string(fromBlock[0].GetName()), "Temp");
    EXPECT_EQ(fromBlock[0].GetDataType(), eMCF_INT);

    // Another kind's block, a wrong format byte and every cut are refused; none reads past
    // the end, and a refusal leaves the cursor where it was.
    EX_RecipeWizardConfiguration recipe;
    CByteArray recipeParam;
    recipe.GetDescriptionParam(recipeParam);
    EX_DescriptionReader recipeReader(recipeParam.GetData(), recipeParam.GetData() + recipeParam.GetSize());
    EXPECT_EQ(EX_DataLogWizardConfiguration().InitFromDescriptionParam(recipeReader), 0);
    EXPECT_EQ(recipeReader.GetPosition(), recipeParam.GetData());
    std::vector<BYTE> wrong = param;
    wrong[static_cast<size_t>(log.PdWizardConfiguration::GetDescriptionParamSize())] = 1;
    EX_DescriptionReader wrongReader(wrong.data(), wrong.data() + wrong.size());
    EXPECT_EQ(EX_DataLogWizardConfiguration().InitFromDescriptionParam(wrongReader), 0);
    EXPECT_EQ(wrongReader.GetPosition(), wrong.data());
    for (size_t cut = 0; cut < param.size(); ++cut)
    {
        std::vector<BYTE> part(param.begin(), param.begin() + static_cast<long>(cut));
        EX_DataLogWizardConfiguration target;
        EX_DescriptionReader r(part.data(), part.data() + part.size());
        try
        {
            EXPECT_EQ(target.InitFromDescriptionParam(r), 0) << cut;
        }
        catch (const CStatusException& e)
        {
            EXPECT_EQ(e.GetStatusCode(), SC_RECORD_VERSION_UNKNOWN) << cut;
        }
    }
}

TEST(EX_DataLogWizardConfiguration, EntriesFromTheControllerAndTheirCsv)
{
    EX_DataLogWizardConfiguration log;
    SetFields(log, {{"Level", eMCF_WORD}, {"Alarm", eMCF_BOOL}, {"Flow", eMCF_DINT}});
    // 3 date + 3 time + 2 + 1 + 4 + 2 check bytes + 1 trailing byte.
    ASSERT_EQ(log.GetEncodedDataSetSize(), 16);
    // Two whole entries and a cut third: only the whole ones are taken.
    const std::vector<BYTE> entry1 = {24, 3, 17, 8, 5, 9, 0x12, 0x34, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0xAA, 0xBB, 0xCC};
    const std::vector<BYTE> entry2 = {24,   12,   31,   23,   59,   58,   0x00, 0x07,
                                      0x00, 0x00, 0x00, 0x01, 0x00, 0xAA, 0xBB, 0xCC};
    std::vector<BYTE> data = entry1;
    data.insert(data.end(), entry2.begin(), entry2.end());
    data.insert(data.end(), entry1.begin(), entry1.begin() + 15);
    unsigned char* p = data.data();
    ASSERT_EQ(log.InitFromInstanceDataParam(p, static_cast<int>(data.size())), 1);
    EXPECT_EQ(p - data.data(), 32);
    ASSERT_EQ(log.GetNumberDataSets(), 2);
    EXPECT_EQ(ValueOf(log, 0, 0), 0x1234u);
    EXPECT_EQ(ValueOf(log, 1, 0), 1u); // a BOOL byte keeps bit 0
    EXPECT_EQ(ValueOf(log, 2, 0), 0xFFFFFFFEu);
    EXPECT_EQ(ValueOf(log, 2, 1), 0x100u);
    ASSERT_EQ(log.GetNumberStamps(), 2);
    EXPECT_EQ(log.GetStampAt(1).m_Bytes[3], 23);

    EXPECT_EQ(CsvOf(log), "Date,Time,Level,Alarm,Flow\r\n"
                          "Mar 17 24,08:05:09,4660,2#1,-2\r\n"
                          "Dec 31 24,23:59:58,7,2#0,+256\r\n");

    // The stamps follow the switches; a null pointer or no bytes change nothing.
    log.SetUseDateStamp(0);
    log.SetUseTimeStamp(0);
    EXPECT_EQ(CsvOf(log).substr(0, 18), "Level,Alarm,Flow\r\n");
    unsigned char* none = nullptr;
    EXPECT_EQ(log.InitFromInstanceDataParam(none, 10), 1);
    EXPECT_EQ(log.GetNumberDataSets(), 2);

    // Without fields and stamps only the line end is written.
    EX_DataLogWizardConfiguration bare;
    bare.EX_MemCartridgeRecord::Initialize();
    bare.SetUseDateStamp(0);
    bare.SetUseTimeStamp(0);
    EXPECT_EQ(CsvOf(bare), "\r\n");

    // A copy takes the entries but not the stamps.
    EX_DataLogWizardConfiguration copy(log);
    EXPECT_EQ(copy.GetNumberDataSets(), 2);
    EXPECT_EQ(copy.GetNumberStamps(), 0);
}

TEST(EX_DataLogWizardConfiguration, DecodesAsManyWholeEntriesAsTheBytesHold)
{
    EX_DataLogWizardConfiguration log;
    SetFields(log, {{"A", eMCF_DWORD}, {"B", eMCF_DWORD}});
    ASSERT_EQ(log.GetEncodedDataSetSize(), 17);
    std::vector<BYTE> data(35, 0);
    unsigned char* p = data.data();
    EXPECT_EQ(log.InitFromInstanceDataParam(p, 35), 1);
    EXPECT_EQ(log.GetNumberDataSets(), 2);
    EXPECT_EQ(p - data.data(), 34);
}
