// Writes the seed corpus of the memory-cartridge fuzz target: a record's project stream,
// its definition and instance data, and a recipe's description parameter, each behind its
// selector byte.
#include <Ifaceset/wizard/EX_ASiWizardConfiguration.h>
#include <Ifaceset/wizard/EX_MemCartridgeRecord.h>
#include <Ifaceset/wizard/EX_RecipeWizardConfiguration.h>

#include <Ifaceset/object/CCompMemFile.h>

#include <fstream>
#include <string>
#include <vector>

namespace
{

// Puts the selector in front of the data, because the fuzz target chooses its reader by the first
// byte. The folder must already exist, since opening the file does not create it.
void WriteSeed(const std::string& dir, const std::string& name, BYTE selector, const BYTE* pData, size_t nSize)
{
    std::ofstream out(dir + "/" + name, std::ios::binary);
    out.put(static_cast<char>(selector));
    out.write(reinterpret_cast<const char*>(pData), static_cast<std::streamsize>(nSize));
}

// Gives a record four fields and three default data sets. The names, types and their order repeat
// those in the target's ReadInstance, so change both together. It serves the recipe as well, which
// is passed as a record.
void Fill(EX_MemCartridgeRecord& record)
{
    record.Initialize();
    const eMemCartridgeFieldDataType types[] = {eMCF_BOOL, eMCF_WORD, eMCF_REAL, eMCF_BYTE};
    for (int i = 0; i < 4; ++i)
    {
        record[i].SetName(i == 0 ? "a" : i == 1 ? "b" : i == 2 ? "c" : "d");
        record[i].SetDataType(types[i]);
    }
    for (int k = 0; k < 3; ++k)
        record.AddDefaultDataSet(0, -1);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 1;
    const std::string dir = argv[1];
    EX_MemCartridgeRecord record;
    Fill(record);

    CCompMemFile file;
    record.Store(file);
    // Store leaves the file positioned after what it wrote, so it is rewound before the bytes are
    // read back.
    file.SeekToBegin();
    std::vector<BYTE> stream(static_cast<size_t>(file.GetLength()));
    file.Read(stream.data(), static_cast<UINT>(stream.size()));
    WriteSeed(dir, "stream", 0, stream.data(), stream.size());

    int n = 0;
    record.GetDescriptionParamSize(&n);
    std::vector<BYTE> def(static_cast<size_t>(n));
    // The writer advances the pointer it is given, so it gets p, and def.data() still marks the
    // start for WriteSeed.
    unsigned char* p = def.data();
    record.CreateDescriptionParam(p);
    WriteSeed(dir, "definition", 1, def.data(), def.size());

    record.GetInstanceDataParamSize(&n);
    std::vector<BYTE> instance(static_cast<size_t>(n));
    p = instance.data();
    record.CreateInstanceDataParam(p);
    WriteSeed(dir, "instance", 2, instance.data(), instance.size());

    EX_RecipeWizardConfiguration recipe;
    recipe.SetConfigurationName("Recipe");
    recipe.SetReadSubroutineName("RCP0_READ");
    recipe.SetWriteSubroutineName("RCP0_WRITE");
    Fill(recipe);
    CByteArray param;
    recipe.GetDescriptionParam(param);
    WriteSeed(dir, "recipe", 3, param.GetData(), static_cast<size_t>(param.GetSize()));

    EX_ASiWizardConfiguration asi;
    asi.SetModulePosition(1);
    asi.SetConfigurationName("Master");
    asi.m_strControlName = "ASI_CTRL";
    // The key serves as both the slave's address and its place in the container. Key 9 gets the
    // value 51, key 5 gets 3, and keys 6 and 37 both get 17.
    for (BYTE key : {BYTE{5}, BYTE{6}, BYTE{37}, BYTE{9}})
    {
        ASIWIZ_ASI_SLAVE slave;
        slave.SetAddress(key);
        slave.SetProfileAndType(key == 9 ? 51 : key == 5 ? 3 : 17);
        slave.Symbol(1).m_strName = "Sig";
        asi.GetSlaves()[key] = slave;
    }
    asi.GetDescriptionParam(param);
    WriteSeed(dir, "asi-block", 4, param.GetData(), static_cast<size_t>(param.GetSize()));
    CCompMemFile asiFile;
    asi.Store(asiFile);
    asiFile.SeekToBegin();
    // The target hands Retrieve a stream without the leading byte and word, so the seed drops
    // them: a stored length of 100 gives 97 bytes of stream.
    asiFile.ReadByte();
    asiFile.ReadWord();
    std::vector<BYTE> asiStream(static_cast<size_t>(asiFile.GetLength()) - 3);
    asiFile.Read(asiStream.data(), static_cast<UINT>(asiStream.size()));
    // Selector 5 has no case of its own in the target and reaches the project stream reader
    // through the default branch.
    WriteSeed(dir, "asi-stream", 5, asiStream.data(), asiStream.size());
    return 0;
}
