// Writes the seed corpus of the position module fuzz target: a configuration's description
// parameter, its project stream and the blocks a module answers, each behind its selector.
#include <Ifaceset/wizard/EX_EMQ6WizardConfiguration.h>

#include <Ifaceset/object/CCompMemFile.h>

#include <fstream>
#include <string>
#include <vector>

namespace
{

// Selector 0 reaches the parameter reader and 1 the stream reader; any other value, such as the 2
// used below, reaches the online reader.
void WriteSeed(const std::string& dir, const std::string& name, BYTE selector, const BYTE* pData, size_t nSize)
{
    std::ofstream out(dir + "/" + name, std::ios::binary);
    out.put(static_cast<char>(selector));
    out.write(reinterpret_cast<const char*>(pData), static_cast<std::streamsize>(nSize));
}

// Appends one record in the form Attach cuts up: a length byte, then that many bytes. A piece may
// hold at most 255 bytes, since the length of 256 would be written as 0; the longest here has 24.
void Piece(std::vector<BYTE>& bytes, const std::vector<BYTE>& piece)
{
    bytes.push_back(static_cast<BYTE>(piece.size()));
    bytes.insert(bytes.end(), piece.begin(), piece.end());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 1;
    const std::string dir = argv[1];
    EX_EMQ6WizardConfiguration config;
    config.InitializeFromRegistry();
    config.SetConfigurationName("Table");
    config.SetModulePosition(1);
    config.m_strNames[0] = "POS1_CTRL";
    config.AddProfile(MotionProfile());

    CByteArray param;
    config.GetDescriptionParam(param);
    WriteSeed(dir, "parameter", 0, param.GetData(), static_cast<size_t>(param.GetSize()));

    CCompMemFile file;
    config.Store(file);
    file.SeekToBegin();
    // Retrieve starts behind the list's reserved byte and type word, so these 1 + 2 bytes are read
    // off first. The buffer below is sized to the rest, the file's length less 3.
    file.ReadByte();
    file.ReadWord();
    std::vector<BYTE> stream(static_cast<size_t>(file.GetLength()) - 3);
    file.Read(stream.data(), static_cast<UINT>(stream.size()));
    WriteSeed(dir, "stream", 1, stream.data(), stream.size());

    // ReadOnline takes bit 0 of this byte as the switch for engineering units, off here, and
    // Attach starts on the same byte as a record's length, where 0 leaves that record without
    // data.
    std::vector<BYTE> online = {0};
    Piece(online, {'M', 'Q', '0', '6', 'A', 78, 14, 34, 8, 4, 2});
    Piece(online, {0xC5, 1, 1, 1, 0x66, 0, 0});
    Piece(online, {'c', 'm', 0, 0, 0x81, 0});
    Piece(online, std::vector<BYTE>(16, 1));
    Piece(online, {0x10, 0x27, 0, 0});
    Piece(online, {0, 0, 0x80, 0x3F});
    Piece(online, {1, 0, 0, 0});
    Piece(online, std::vector<BYTE>(24, 2));
    Piece(online, std::vector<BYTE>(4, 3));
    Piece(online, std::vector<BYTE>(12, 4));
    WriteSeed(dir, "online", 2, online.data(), online.size());
    return 0;
}
