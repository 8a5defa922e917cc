// Seeds of the compressing memory stream: streams of every typed value the reader takes,
// written by the stream itself, plain and compressed behind headers of several lengths.
#include <Ifaceset/object/CCompMemFile.h>

#include <fuzz/SeedWriter.h>

#include <string>

namespace
{

// One value of each kind, each behind the selector byte that makes the fuzz target read it.
void WriteValues(CCompMemFile& file)
{
    CString text("text");
    CByteArray bytes;
    bytes.Add(1);
    bytes.Add(2);
    file.WriteByte(0);
    file.WriteWord(0x1234);
    file.WriteByte(1);
    file.WriteDWord(0x12345678);
    file.WriteByte(2);
    file.WriteShort(-2);
    file.WriteByte(3);
    file.WriteFloat(1.5f);
    file.WriteByte(4);
    file.WriteDouble(-2.25);
    file.WriteByte(5);
    file.WriteGuid(GUID{0x12345678, 0x1234, 0x5678, {1, 2, 3, 4, 5, 6, 7, 8}});
    file.WriteByte(6);
    file.WriteSystemTime(SYSTEMTIME{2026, 12, 4, 17, 10, 30, 15, 500});
    file.WriteByte(7);
    file.WriteByteString(text);
    file.WriteByte(8);
    file.WriteWordString(text);
    file.WriteByte(9);
    file.WriteByteArray(bytes);
}

std::string Contents(CCompMemFile& file)
{
    std::string bytes(static_cast<size_t>(file.GetLength()), '\0');
    file.SeekToBegin();
    if (!bytes.empty())
        file.ReadBytes(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

} // namespace

int main(int argc, char** argv)
{
    zelfuzz::SeedWriter seeds(argc, argv);
    {
        CCompMemFile plain;
        WriteValues(plain);
        seeds.Add("plain", std::string(1, '\0') + Contents(plain));
    }
    for (int header : {4, 8, 17})
    {
        CCompMemFile packed;
        const std::string zeros(static_cast<size_t>(header), '\0');
        packed.Write(zeros.data(), static_cast<UINT>(zeros.size()));
        WriteValues(packed);
        if (packed.CompressFrom(header) == 0)
            continue;
        seeds.Add("packed" + std::to_string(header), std::string(1, static_cast<char>(header)) + Contents(packed));
    }
    return seeds.Finish();
}
