// Arbitrary bytes as memory-cartridge data. The first byte chooses the reader: 0 a record's
// project stream, 1 its definition data, 2 the instance data of a fixed record with three
// data sets, 3 a recipe's description parameter, 4 an AS-Interface master's description block,
// any other value an AS-Interface master's project stream. A reader either takes the
// bytes or refuses them; it never reads past them, and what it took writes back and reads
// again the same.
#include <Ifaceset/wizard/EX_ASiWizardConfiguration.h>
#include <DescriptionRoundTrip.h>
#include <Ifaceset/wizard/EX_DescriptionCursor.h>
#include <Ifaceset/wizard/EX_MemCartridgeRecord.h>
#include <Ifaceset/wizard/EX_RecipeWizardConfiguration.h>

#include <Ifaceset/object/CCompMemFile.h>
#include <Ifaceset/object/StatusCode.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{

// Reads a record from a memory file, stores it and reads it again. Refusal may come as a zero
// result or as a status exception, and both end the run quietly. The second read stands outside
// the try block, so an exception from a stream that Store itself wrote ends the process.
void ReadStream(const std::uint8_t* data, std::size_t size)
{
    CCompMemFile file;
    // An input of only the selector byte gives size 0; the file then stays empty and the reader
    // meets its end at once.
    if (size > 0)
        file.Write(data, static_cast<UINT>(size));
    file.SeekToBegin();
    EX_MemCartridgeRecord record;
    try
    {
        if (record.Retrieve(file) == 0)
            return;
    }
    catch (const CStatusException&)
    {
        return;
    }
    CCompMemFile again;
    record.Store(again);
    again.SeekToBegin();
    EX_MemCartridgeRecord reread;
    // Only the numbers of fields and data sets are compared, not their contents.
    if (reread.Retrieve(again) != 1 || reread.GetNumberFields() != record.GetNumberFields() ||
        reread.GetNumberDataSets() != record.GetNumberDataSets())
        std::abort();
}

// Checks the definition reader against its writer, then uses the reread definition to decode
// instance data. The order matters: the instance data are read by the object that was rebuilt from
// the written definition, so a field lost or changed on the way can surface there.
void ReadDefinition(const std::uint8_t* data, std::size_t size)
{
    EX_MemCartridgeRecord record;
    EX_DescriptionReader cursor(data, data + size);
    try
    {
        if (record.InitFromDescriptionParam(cursor) == 0)
        {
            // A zero result must leave the cursor at the first byte; after an exception its
            // position is not checked.
            if (cursor.GetPosition() != data)
                std::abort();
            return;
        }
    }
    catch (const CStatusException&)
    {
        return;
    }
    int n = 0;
    record.GetDescriptionParamSize(&n);
    std::vector<BYTE> param(static_cast<size_t>(n));
    unsigned char* p = param.data();
    record.CreateDescriptionParam(p);
    // The writer moves p as it goes, so p must end exactly n bytes on. This ties
    // GetDescriptionParamSize to what CreateDescriptionParam writes.
    if (p != param.data() + n)
        std::abort();
    EX_MemCartridgeRecord reread;
    EX_DescriptionReader again(param.data(), param.data() + param.size());
    // The reread must also use up the whole block; leftover bytes mean that reader and writer
    // disagree on its length.
    if (reread.InitFromDescriptionParam(again) != 1 || again.GetRemaining() != 0)
        std::abort();
    // The instance data of what was read decode again without a check failure.
    int m = 0;
    record.GetInstanceDataParamSize(&m);
    // The extra byte keeps the vector from being empty when m is 0, so data() still points at real
    // storage.
    std::vector<BYTE> instance(static_cast<size_t>(m) + 1);
    unsigned char* q = instance.data();
    record.CreateInstanceDataParam(q);
    if (reread.InitFromInstanceDataParam(q, m) != 1)
        std::abort();
}

// Instance data are read into a record whose fields and data sets already exist, so the layout is
// built first. It has to match the one the seed program fills in, or the instance seed no longer
// fits. Nothing is compared afterwards: the run only shows whether the reader gets through the
// bytes.
void ReadInstance(const std::uint8_t* data, std::size_t size)
{
    EX_MemCartridgeRecord record;
    const eMemCartridgeFieldDataType types[] = {eMCF_BOOL, eMCF_WORD, eMCF_REAL, eMCF_BYTE};
    for (int i = 0; i < 4; ++i)
    {
        record[i].SetName(i == 0 ? "a" : i == 1 ? "b" : i == 2 ? "c" : "d");
        record[i].SetDataType(types[i]);
    }
    for (int k = 0; k < 3; ++k)
        record.AddDefaultDataSet(0, -1);
    // The reader gets a writable copy of exactly the input's size, so the fuzzer's own buffer
    // stays untouched.
    std::vector<BYTE> copy(data, data + size);
    unsigned char* p = copy.data();
    try
    {
        record.InitFromInstanceDataParam(p, static_cast<int>(size));
    }
    catch (const CStatusException&)
    {
        return;
    }
}

// Whatever the recipe reader takes must be written as a block that a fresh object takes too; the
// contents of the two are not compared.
void ReadRecipe(const std::uint8_t* data, std::size_t size)
{
    EX_RecipeWizardConfiguration recipe;
    EX_DescriptionReader cursor(data, data + size);
    try
    {
        if (recipe.InitFromDescriptionParam(cursor) == 0)
            return;
    }
    catch (const CStatusException&)
    {
        return;
    }
    CByteArray param;
    recipe.GetDescriptionParam(param);
    EX_RecipeWizardConfiguration again;
    EX_DescriptionReader reader(param.GetData(), param.GetData() + param.GetSize());
    if (again.InitFromDescriptionParam(reader) != 1)
        std::abort();
}

// The shared round trip does the work; the lambda adds the test that both objects hold the same
// number of slaves and ignores the reader it is handed.
void ReadASiBlock(const std::uint8_t* data, std::size_t size)
{
    EX_ASiWizardConfiguration config;
    zelfuzz::ReadBackDescription(data, size, config,
                                 [](const auto& first, const auto& again, const auto&)
                                 { return again.GetSlaves().size() == first.GetSlaves().size(); });
}

void ReadASiStream(const std::uint8_t* data, std::size_t size)
{
    CCompMemFile file;
    if (size > 0)
        file.Write(data, static_cast<UINT>(size));
    file.SeekToBegin();
    EX_ASiWizardConfiguration config;
    try
    {
        config.Retrieve(file);
    }
    catch (const CStatusException&)
    {
        return;
    }
    CCompMemFile again;
    config.Store(again);
    again.SeekToBegin();
    // Store begins with a byte and a word that Retrieve does not expect, so these three bytes are
    // skipped before the reread.
    again.ReadByte();
    again.ReadWord();
    EX_ASiWizardConfiguration reread;
    if (reread.Retrieve(again) != 1 || reread.GetSlaves().size() != config.GetSlaves().size())
        std::abort();
}

} // namespace

// Passes on what follows the selector byte, so a one-byte input reaches its reader with size 0.
// The selector values must stay in step with those the seed program writes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    switch (data[0])
    {
    case 0:
        ReadStream(data + 1, size - 1);
        break;
    case 1:
        ReadDefinition(data + 1, size - 1);
        break;
    case 2:
        ReadInstance(data + 1, size - 1);
        break;
    case 3:
        ReadRecipe(data + 1, size - 1);
        break;
    case 4:
        ReadASiBlock(data + 1, size - 1);
        break;
    default:
        ReadASiStream(data + 1, size - 1);
        break;
    }
    return 0;
}
