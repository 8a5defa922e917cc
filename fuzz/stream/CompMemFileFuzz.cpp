// Fuzz target for CCompMemFile: decompression behind a plain header and every bounded read,
// driven by the input bytes. A read that runs short must throw the corrupt-file code and
// nothing else may go wrong.
#include <Ifaceset/object/CCompMemFile.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{

// Reads a sequence of typed values chosen by the stream's own bytes until it runs short.
void ReadEverything(CCompMemFile& file)
{
    try
    {
        for (int step = 0; step < 4096 && file.GetRemaining() > 0; ++step)
        {
            CString text;
            CByteArray bytes;
            switch (file.ReadByte() % 12)
            {
            case 0:
                file.ReadWord();
                break;
            case 1:
                file.ReadDWord();
                break;
            case 2:
                file.ReadShort();
                break;
            case 3:
                file.ReadFloat();
                break;
            case 4:
                file.ReadDouble();
                break;
            case 5:
                file.ReadGuid();
                break;
            case 6:
                file.ReadSystemTime();
                break;
            case 7:
                file.ReadByteString(text);
                break;
            case 8:
                file.ReadWordString(text);
                break;
            case 9:
                file.ReadByteArray(bytes);
                break;
            case 10:
                file.RequireBytes(file.ReadDWord(), file.ReadWord());
                break;
            default:
            {
                BYTE buffer[64];
                file.Read(buffer, file.ReadByte() % sizeof(buffer));
                break;
            }
            }
        }
    }
    catch (const CStatusException& code)
    {
        if (code.GetStatusCode() != SC_PRJ_FILE_CORRUPT)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1 || size > (1u << 20))
        return 0;
    // First byte: the plain header length (0, 4 or more, or an invalid one) for decompression.
    const LONG header = data[0] % 64;
    CCompMemFile packed;
    packed.Write(data + 1, static_cast<UINT>(size - 1));
    packed.Seek(header, CFile::begin);
    if (packed.UncompressFrom(0) > 0)
        ReadEverything(packed);

    CCompMemFile plain;
    plain.Write(data, static_cast<UINT>(size));
    plain.SeekToBegin();
    ReadEverything(plain);
    return 0;
}
