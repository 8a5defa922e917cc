// Tests of the memory-cartridge record: field types and default values, the data-set
// operations, the project stream, the definition data and the instance data with its check
// bytes, and the bounded readers.
#include <Ifaceset/wizard/EX_MemCartridgeRecord.h>

#include <Ifaceset/object/CCompMemFile.h>
#include <Ifaceset/print/EXPrintData.h>
#include <Ifaceset/object/EXString.h>
#include <Ifaceset/object/StatusCode.h>
#include <afx/CArchive.h>
#include <afx/CDumpContext.h>
#include <afx/CFile.h>

#include <sstream>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{

LITERAL_STRUCT Lit(LITERAL_TYPE type, OPERAND_SIZE size, DWORD value)
{
    LITERAL_STRUCT l;
    l.m_eType = type;
    l.m_eSize = size;
    l.m_Data.m_ulValue = value;
    return l;
}

// A named field of the type.
void AddField(EX_MemCartridgeRecord& record, const char* name, eMemCartridgeFieldDataType type)
{
    EX_MemCartridgeField& field = record[record.GetNumberFields()];
    field.SetName(name);
    field.SetDataType(type);
}

// Appends a data set with the values (literal of each field's default type).
void AddSet(EX_MemCartridgeRecord& record, const char* name, const std::vector<DWORD>& values)
{
    EX_RecipeDataSet set;
    set.m_strName = name;
    for (size_t i = 0; i < values.size(); ++i)
    {
        LITERAL_STRUCT l = record[static_cast<int>(i)].GetNormalizedDefaultValue();
        l.m_Data.m_ulValue = values[i];
        EX_MemCartridgeFieldValue v;
        v = l;
        set.m_Values.push_back(v);
    }
    record.SaveDataSetAt(record.GetNumberDataSets(), set);
}

std::vector<BYTE> Instance(const EX_MemCartridgeRecord& record)
{
    int size = -1;
    record.GetInstanceDataParamSize(&size);
    std::vector<BYTE> bytes(static_cast<size_t>(size) + 1, 0xEE);
    unsigned char* p = bytes.data();
    record.CreateInstanceDataParam(p);
    EXPECT_EQ(p, bytes.data()); // the cursor does not move
    EXPECT_EQ(bytes.back(), 0xEE) << "the writer ran past its announced size";
    bytes.pop_back();
    return bytes;
}

std::vector<BYTE> Definition(const EX_MemCartridgeRecord& record)
{
    int size = -1;
    record.GetDescriptionParamSize(&size);
    std::vector<BYTE> bytes(static_cast<size_t>(size) + 1, 0xEE);
    unsigned char* p = bytes.data();
    record.CreateDescriptionParam(p);
    EXPECT_EQ(p - bytes.data(), size);
    EXPECT_EQ(bytes.back(), 0xEE);
    bytes.pop_back();
    return bytes;
}

DWORD ValueOf(const EX_MemCartridgeRecord& record, int field, int set)
{
    return record[field].GetValues().at(static_cast<size_t>(set)).GetLiteral().m_Data.m_ulValue;
}

} // namespace

TEST(MemCartridgeChecksum, KnownVectorsAndZeroSums)
{
    struct Case
    {
        std::vector<BYTE> bytes;
        BYTE hi, lo;
    };
    const std::vector<Case> cases = {
        {{'a', 'b', 'c'}, 0xC8, 0xB5},
        {{}, 0x4B, 0x5A},
        {{0x12, 0x34, 0x01}, 0x55, 0x09},
        {{0xFF, 0xFF, 0xFE, 0x00}, 0, 0}, // only the zero-sum property is checked below
    };
    for (size_t n = 0; n < cases.size(); ++n)
    {
        const auto& c = cases[n];
        const WORD sum = MemCartridgeChecksum(c.bytes.data(), c.bytes.size());
        if (n < 3)
        {
            EXPECT_EQ(sum >> 8, c.hi) << n;
            EXPECT_EQ(sum & 0xFF, c.lo) << n;
        }
        // Both running sums over the set and its check bytes come to 0 modulo 255.
        unsigned c0 = 0x5A, c1 = 0x5A;
        std::vector<BYTE> all = c.bytes;
        all.push_back(static_cast<BYTE>(sum >> 8));
        all.push_back(static_cast<BYTE>(sum));
        for (BYTE b : all)
        {
            c0 = (c0 + b) % 255;
            c1 = (c1 + c0) % 255;
        }
        EXPECT_EQ(c0, 0u) << n;
        EXPECT_EQ(c1, 0u) << n;
    }
}

TEST(EX_MemCartridgeField, DefaultValuesFollowTheDataType)
{
    EX_MemCartridgeField field;
    EXPECT_EQ(field.GetDataType(), DATATYPE_BYTE);
    EXPECT_TRUE(field.IsEmpty());
    EXPECT_EQ(field.GetDefaultValue().m_eType, LITERAL_UNSIGNED);
    EXPECT_EQ(field.GetDefaultValue().m_eSize, OPSIZE_BYTE);
    field.SetDataType(DATATYPE_WORD); // ignored on an empty field
    EXPECT_EQ(field.GetDataType(), DATATYPE_BYTE);
    field.SetDataType(eMCF_WORD);
    EXPECT_EQ(field.GetDataType(), DATATYPE_WORD);
    EXPECT_EQ(std::string(field.GetDataTypeAsString()), "WORD");

    EX_MemCartridgeField named;
    named.SetName("A");
    named.SetDataType(DATATYPE_WORD);
    named.SetDefaultValue(Lit(LITERAL_UNSIGNED, OPSIZE_WORD, 300));
    named.SetDataType(DATATYPE_BYTE);
    EXPECT_EQ(named.GetDefaultValue().m_Data.m_ulValue, 0u);
    named.SetDefaultValue(Lit(LITERAL_UNSIGNED, OPSIZE_BYTE, 180));
    named.SetDataType(DATATYPE_WORD);
    EXPECT_EQ(named.GetDefaultValue().m_Data.m_ulValue, 180u);
    EXPECT_EQ(named.GetDefaultValue().m_eSize, OPSIZE_BYTE);
    EXPECT_EQ(named.GetNormalizedDefaultValue().m_eSize, OPSIZE_WORD);
    named.SetName("");
    EXPECT_EQ(named.GetDataType(), DATATYPE_BYTE);

    EX_MemCartridgeFieldValue value;
    EXPECT_TRUE(value.IsIllegal());
    value = Lit(LITERAL_BINARY, OPSIZE_BIT, 1);
    EXPECT_FALSE(value.IsIllegal());
    EXPECT_EQ(value.ValidateAgainstDataType(DATATYPE_BOOL), 1);
    value = Lit(LITERAL_UNSIGNED, OPSIZE_BYTE, 1);
    EXPECT_EQ(value.ValidateAgainstDataType(DATATYPE_BOOL), 0);
    EXPECT_EQ(value.ValidateAgainstDataType(DATATYPE_REAL), 0);
    EXPECT_EQ(value.ValidateAgainstDataType(DATATYPE_DINT), 1);
    value.SetIllegalText("x9");
    EXPECT_TRUE(value.IsIllegal());
    EXPECT_EQ(value.GetLiteral().m_Data.m_ulValue, 1u);
    EXPECT_EQ(std::string(value.Render()), "x9");
}

TEST(EX_MemCartridgeRecord, DataSetNamesAndDefaultSets)
{
    EX_MemCartridgeRecord record;
    AddField(record, "Speed", eMCF_WORD);
    record.AddDefaultDataSet(2, -1);
    record.AddDefaultDataSet(2, -1);
    record.AddDefaultDataSet(2, -1);
    ASSERT_EQ(record.GetNumberDataSets(), 3);
    EXPECT_EQ(std::string(record.GetDataSetNameAt(0)), "DEF2_RCP");
    EXPECT_EQ(std::string(record.GetDataSetNameAt(1)), "DEF2_RCP0");
    EXPECT_EQ(std::string(record.GetDataSetNameAt(2)), "DEF2_RCP1");
    EXPECT_EQ(record.IsDataSetNameUnique("Speed"), 0);
    EX_RecipeDataSetArray sets(record, 1);
    EXPECT_EQ(sets.IsFieldNameDuplicate("Speed"), 0);
    EXPECT_EQ(sets.IsDataSetNameDuplicate("Speed", -1), 1);
    EXPECT_EQ(record.RemoveDataSetAt(3), 0);
    EXPECT_EQ(record.RemoveDataSetAt(1), 1);
    EXPECT_EQ(record[0].GetNumValues(), 2);
}

TEST(EX_MemCartridgeRecord, ProjectStreamRoundTrip)
{
    EX_MemCartridgeRecord record;
    AddField(record, "Flag", eMCF_BOOL);
    AddField(record, "Count", eMCF_DINT);
    record[1].SetDescription("items");
    AddSet(record, "One", {1, 0xFFFFFFFE});
    AddSet(record, "Two", {0, 7});
    record[1].GetValues()[1].SetIllegalText("bad");

    CCompMemFile file;
    record.Store(file);
    file.SeekToBegin();
    EX_MemCartridgeRecord back;
    ASSERT_EQ(back.Retrieve(file), 1);
    ASSERT_EQ(back.GetNumberFields(), 2);
    ASSERT_EQ(back.GetNumberDataSets(), 2);
    EXPECT_EQ(std::string(back[1].GetName()), "Count");
    EXPECT_EQ(std::string(back[1].GetDescription()), "items");
    EXPECT_EQ(back[1].GetDataType(), DATATYPE_DINT);
    EXPECT_EQ(ValueOf(back, 1, 0), 0xFFFFFFFEu);
    EXPECT_EQ(ValueOf(back, 1, 1), 7u);
    EXPECT_FALSE(back[1].GetValues()[1].IsIllegal()); // illegal text is not kept
    EXPECT_EQ(std::string(back.GetDataSetNameAt(1)), "Two");

    // A wrong format byte, and a stream cut anywhere, leave the record as it was.
    CCompMemFile bad;
    bad.WriteByte(1);
    bad.SeekToBegin();
    EXPECT_EQ(back.Retrieve(bad), 0);
    file.SeekToBegin();
    std::vector<BYTE> all(file.GetLength());
    file.Read(all.data(), static_cast<UINT>(all.size()));
    for (size_t cut = 1; cut < all.size(); cut += 3)
    {
        CCompMemFile part;
        part.Write(all.data(), static_cast<UINT>(cut));
        part.SeekToBegin();
        EX_MemCartridgeRecord target;
        EXPECT_ANY_THROW(target.Retrieve(part)) << cut;
    }
}

TEST(EX_MemCartridgeRecord, DefinitionDataSizesAndRoundTrip)
{
    EX_MemCartridgeRecord record;
    AddField(record, "A", eMCF_BYTE);
    record[0].SetDescription("B");
    int size = 0;
    record[0].GetFieldDescriptionSize(&size);
    EXPECT_EQ(size, 27);
    AddSet(record, "C", {5});
    EXPECT_EQ(Definition(record).size(), 45u);

    AddField(record, "R", eMCF_REAL);
    AddSet(record, "D", {1, 0x3F800000});
    const std::vector<BYTE> def = Definition(record);
    EX_MemCartridgeRecord back;
    EX_DescriptionReader reader(def.data(), def.data() + def.size());
    ASSERT_EQ(back.InitFromDescriptionParam(reader), 1);
    EXPECT_EQ(reader.GetRemaining(), 0u);
    ASSERT_EQ(back.GetNumberFields(), 2);
    ASSERT_EQ(back.GetNumberDataSets(), 2);
    EXPECT_EQ(std::string(back.GetDataSetNameAt(1)), "D");
    EXPECT_EQ(back[1].GetDataType(), DATATYPE_REAL);
    EXPECT_EQ(back[1].GetValues()[1].GetLiteral().m_eType, LITERAL_REAL);
    EXPECT_EQ(ValueOf(back, 1, 1), 0u); // values come with the instance data

    // Refused: record format byte, a field's format byte; cut anywhere: throws.
    std::vector<BYTE> wrong = def;
    wrong[0] = 1;
    EX_DescriptionReader r1(wrong.data(), wrong.data() + wrong.size());
    EXPECT_EQ(back.InitFromDescriptionParam(r1), 0);
    EXPECT_EQ(r1.GetPosition(), wrong.data());
    wrong = def;
    wrong[5] = 1;
    EX_DescriptionReader r2(wrong.data(), wrong.data() + wrong.size());
    EXPECT_EQ(back.InitFromDescriptionParam(r2), 0);
    EXPECT_EQ(r2.GetPosition(), wrong.data());
    for (size_t cut = 0; cut < def.size(); ++cut)
    {
        EX_MemCartridgeRecord target;
        EX_DescriptionReader r(def.data(), def.data() + cut);
        EXPECT_ANY_THROW(target.InitFromDescriptionParam(r)) << cut;
    }
}

TEST(EX_MemCartridgeRecord, InstanceDataEncodesDecodesAndDetectsCorruption)
{
    EX_MemCartridgeRecord record;
    AddField(record, "W", eMCF_WORD);
    AddField(record, "B", eMCF_BOOL);
    AddSet(record, "S1", {0x1234, 1});
    AddSet(record, "S2", {0xBEEF, 0});
    EXPECT_EQ(record.GetEncodedDataSetSize(), 5);
    const std::vector<BYTE> data = Instance(record);
    ASSERT_EQ(data.size(), 10u);
    EXPECT_EQ(std::vector<BYTE>(data.begin(), data.begin() + 5), (std::vector<BYTE>{0x12, 0x34, 0x01, 0x55, 0x09}));

    // Decoding onto a record with other values restores them.
    EX_MemCartridgeRecord target = record;
    AddSet(target, "S1", {0, 0});
    target.RemoveDataSetAt(2);
    target[0].GetValues()[0] = Lit(LITERAL_UNSIGNED, OPSIZE_WORD, 9);
    target[0].GetValues()[1] = Lit(LITERAL_UNSIGNED, OPSIZE_WORD, 9);
    std::vector<BYTE> buffer = data;
    unsigned char* p = buffer.data();
    EXPECT_EQ(target.InitFromInstanceDataParam(p, static_cast<int>(buffer.size())), 1);
    EXPECT_EQ(ValueOf(target, 0, 0), 0x1234u);
    EXPECT_EQ(ValueOf(target, 0, 1), 0xBEEFu);

    // A corrupted first set keeps its old value; the second still decodes.
    target[0].GetValues()[0] = Lit(LITERAL_UNSIGNED, OPSIZE_WORD, 9);
    target[0].GetValues()[1] = Lit(LITERAL_UNSIGNED, OPSIZE_WORD, 9);
    buffer[0] = 0x13;
    p = buffer.data();
    EXPECT_EQ(target.InitFromInstanceDataParam(p, static_cast<int>(buffer.size())), 0);
    EXPECT_EQ(ValueOf(target, 0, 0), 9u);
    EXPECT_EQ(ValueOf(target, 0, 1), 0xBEEFu);

    // A BOOL byte 0xFF decodes as 1.
    std::vector<BYTE> one = {0x00, 0x01, 0xFF};
    const WORD sum = MemCartridgeChecksum(one.data(), one.size());
    one.push_back(static_cast<BYTE>(sum >> 8));
    one.push_back(static_cast<BYTE>(sum));
    one.resize(10, 0); // second set invalid
    p = one.data();
    EXPECT_EQ(target.InitFromInstanceDataParam(p, static_cast<int>(one.size())), 0);
    EXPECT_EQ(ValueOf(target, 1, 0), 1u);

    // Fewer bytes than the sets need are refused before anything is read.
    p = buffer.data();
    EXPECT_ANY_THROW(target.InitFromInstanceDataParam(p, 9));
}

TEST(EX_MemCartridgeRecord, EncodedSizeMatchesEncoderWithEmptyAndInsertedFields)
{
    struct Case
    {
        const char* what;
        std::function<void(EX_MemCartridgeRecord&)> build;
        int setSize;
    };
    const std::vector<Case> cases = {
        {"no fields", [](EX_MemCartridgeRecord&) {}, 2},
        {"BOOL WORD REAL",
         [](EX_MemCartridgeRecord& r)
         {
             AddField(r, "a", eMCF_BOOL);
             AddField(r, "b", eMCF_WORD);
             AddField(r, "c", eMCF_REAL);
         },
         9},
        {"an empty field in between",
         [](EX_MemCartridgeRecord& r)
         {
             AddField(r, "a", eMCF_BOOL);
             r[1];
             AddField(r, "c", eMCF_REAL);
         },
         8},
    };
    for (const auto& c : cases)
    {
        EX_MemCartridgeRecord record;
        c.build(record);
        record.AddDefaultDataSet(1, -1);
        record.AddDefaultDataSet(1, -1);
        EXPECT_EQ(record.GetEncodedDataSetSize(), c.setSize) << c.what;
        const std::vector<BYTE> data = Instance(record);
        EXPECT_EQ(data.size(), static_cast<size_t>(2 * c.setSize)) << c.what;
        if (c.setSize == 2)
        {
            EXPECT_EQ(data, (std::vector<BYTE>{0x4B, 0x5A, 0x4B, 0x5A}));
        }
        // A field inserted now gets a value in every set and the data still decode.
        record.InsertFieldAt(0);
        EXPECT_EQ(record[0].GetNumValues(), 2) << c.what;
        std::vector<BYTE> again = Instance(record);
        EXPECT_EQ(again.size(), static_cast<size_t>(2 * (c.setSize + 1))) << c.what;
        unsigned char* p = again.data();
        EXPECT_EQ(record.InitFromInstanceDataParam(p, static_cast<int>(again.size())), 1) << c.what;
    }
}

namespace
{

// The texts of a print line's columns with their widths, "text/width|...".
std::string Columns(const EXPrintData& data, int line)
{
    std::string text;
    const EXPrintLine& l = data.ElementAt(line);
    for (int i = 0; i < l.GetSize(); ++i)
        text += std::string(l.ElementAt(i).m_strText) + "/" + std::to_string(l.ElementAt(i).m_nWidth) + "|";
    return text;
}

std::string CsvLine(const EX_RecipeDataSet& set, int date, int time)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store, 8);
        set.StreamAsCSV(ar, date, time);
    }
    std::string text(file.GetLength(), '\0');
    file.SeekToBegin();
    if (!text.empty())
        file.Read(text.data(), static_cast<UINT>(text.size()));
    return text;
}

} // namespace

TEST(EX_MemCartridgeRecord, PrintoutDumpAndCommaSeparatedLines)
{
    EX_MemCartridgeRecord record;
    AddField(record, "Sugar", eMCF_BYTE);
    record[0].SetDescription("kg");
    AddField(record, "Heat", eMCF_INT);
    AddSet(record, "Cake", {12, 180});
    AddSet(record, "Bread", {3, 220});

    // A field's table line, with and without its default value.
    EXPrintData fields;
    record[0].Print(fields, 1);
    record[0].Print(fields, 0);
    ASSERT_EQ(fields.GetSize(), 2);
    EXPECT_EQ(Columns(fields, 0), "Sugar/20|" + std::string(record[0].GetDataTypeAsString()) + "/20|" +
                                      std::string(record[0].RenderDefaultValue()) + "/20|kg/40|");
    EXPECT_EQ(fields.ElementAt(1).GetSize(), 3);

    // The data sets: count, empty line, per set its title, one line per field, empty line.
    EXPrintData sets;
    EX_RecipeDataSetArray(record, 1).Print(sets);
    ASSERT_EQ(sets.GetSize(), 2 + 2 * 4);
    EXPECT_NE(Columns(sets, 0).find('2'), std::string::npos);
    CString title;
    title.Format("Bread (%s 1)", static_cast<LPCSTR>(CString(EXString(18762))));
    EXPECT_EQ(Columns(sets, 6), std::string(title) + "/100|");
    EXPECT_EQ(Columns(sets, 8).substr(0, 8), "Heat/30|");
    EXPECT_NE(Columns(sets, 8).find("220"), std::string::npos);

    std::ostringstream out;
    CDumpContext dc(out);
    EX_RecipeDataSetArray(record, 1).Dump(dc);
    EXPECT_NE(out.str().find("---------------- Cake ---------------"), std::string::npos);

    // CSV lines: the stamp's date and time when asked for; a 0 year, month or day counts as
    // 1; bytes that name no date or time leave the column empty.
    EX_RecipeDataSet set;
    record.GetDataSetAt(0, set);
    EXPECT_EQ(CsvLine(set, 0, 0), "12,+180\r\n");
    const BYTE stamps[][6] = {{24, 2, 29, 13, 5, 0}, {0, 0, 0, 0, 0, 0}, {24, 13, 1, 24, 0, 0}};
    const char* expected[] = {"Feb 29 24,13:05:00,12,+180\r\n", "Jan 01 01,00:00:00,12,+180\r\n", ",,12,+180\r\n"};
    for (int i = 0; i < 3; ++i)
    {
        std::copy(std::begin(stamps[i]), std::end(stamps[i]), set.m_Stamp);
        EXPECT_EQ(CsvLine(set, 1, 1), expected[i]) << i;
    }
    EXPECT_EQ(CsvLine(set, 0, 1), ",12,+180\r\n");
}
