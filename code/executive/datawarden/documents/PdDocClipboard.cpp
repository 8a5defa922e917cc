// PdDocClipboard: format registration, the data source and the document envelopes.
#include <Datawarden/documents/PdDocClipboard.h>

#include <Datawarden/network/DatawardenStatus.h>
#include <Ifaceset/object/CCompMemFile.h>
#include <Ifaceset/object/COleDataSource.h>

#include <zlib.h>

#include <string>

namespace
{

std::vector<std::string>& Registered()
{
    static std::vector<std::string> names;
    return names;
}

void PutDWord(std::vector<BYTE>& out, size_t at, DWORD value)
{
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<BYTE>(value >> (8 * i));
}

DWORD GetDWord(const std::vector<BYTE>& in, size_t at)
{
    DWORD value = 0;
    for (int i = 0; i < 4; ++i)
        value |= static_cast<DWORD>(in[at + i]) << (8 * i);
    return value;
}

std::vector<BYTE> Wrap(std::vector<BYTE> header, const std::vector<BYTE>& body)
{
    const size_t h = header.size();
    PutDWord(header, h - 4, static_cast<DWORD>(body.size()));
    uLongf compressedLength = compressBound(static_cast<uLong>(body.size()));
    header.resize(h + compressedLength);
    if (compress2(header.data() + h, &compressedLength, body.data(), static_cast<uLong>(body.size()),
                  Z_DEFAULT_COMPRESSION) != Z_OK)
        THROW_STATUS(SC_DW_NO_MEMORY);
    header.resize(h + compressedLength);
    return header;
}

// Inflates what follows the header of h bytes, whose last four bytes hold the body length.
LONG Inflate(const std::vector<BYTE>& envelope, size_t h, std::vector<BYTE>& body)
{
    body.clear();
    if (envelope.size() <= h)
        return SC_DW_CLIPBOARD_EMPTY;
    const DWORD rawLength = GetDWord(envelope, h - 4);
    if (rawLength > PdDocClipboard::MaxRawLength)
        return SC_DW_CLIPBOARD_EMPTY;
    std::vector<BYTE> out(rawLength);
    uLongf produced = rawLength;
    // A zero-length buffer still needs a valid pointer for zlib.
    BYTE dummy = 0;
    const int result = uncompress(rawLength != 0 ? out.data() : &dummy, &produced, envelope.data() + h,
                                  static_cast<uLong>(envelope.size() - h));
    if (result != Z_OK || produced != rawLength)
        return SC_DW_CLIPBOARD_EMPTY;
    body = std::move(out);
    return 0;
}

// The memory file's clipboard members reach the installed clipboard through this bridge:
// format ids are the ids registered here.
class ClipboardBridge final : public IZelClipboardAccess
{
public:
    ClipboardBridge()
    {
        if (ZelGetClipboardAccess() == nullptr)
            ZelSetClipboardAccess(this);
    }
    ~ClipboardBridge() override
    {
        if (ZelGetClipboardAccess() == this)
            ZelSetClipboardAccess(nullptr);
    }
    bool IsFormatAvailable(UINT format) const override
    {
        const char* name = PdGetClipFormatName(static_cast<WORD>(format));
        return name != nullptr && format <= 0xFFFF && PdDocClipboard::IsOnClipboard(name);
    }
    bool GetData(UINT format, std::vector<BYTE>& data) const override
    {
        const char* name = PdGetClipFormatName(static_cast<WORD>(format));
        return name != nullptr && format <= 0xFFFF && PdDocClipboard::ReadClipboard(name, data);
    }
    bool SetSource(const COleDataSource& source) override
    {
        PdClipDataSource named;
        for (const auto& [format, bytes] : source.Items())
        {
            const char* name = PdGetClipFormatName(static_cast<WORD>(format));
            if (name == nullptr || format > 0xFFFF)
                return false;
            named.CacheData(name, bytes);
        }
        return named.SetClipboard();
    }
};

ClipboardBridge s_Bridge;

} // namespace

WORD PdRegisterClipFormat(const char* name)
{
    if (name == nullptr || *name == '\0')
        return 0;
    auto& names = Registered();
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name)
            return static_cast<WORD>(0xC000 + i);
    names.emplace_back(name);
    return static_cast<WORD>(0xC000 + names.size() - 1);
}

const char* PdGetClipFormatName(WORD id)
{
    const auto& names = Registered();
    if (id < 0xC000 || id - 0xC000u >= names.size())
        return nullptr;
    return names[id - 0xC000u].c_str();
}

void PdClipDataSource::CacheData(const char* format, std::vector<BYTE> data)
{
    for (auto& entry : m_Formats)
    {
        if (entry.first == format)
        {
            entry.second = std::move(data);
            return;
        }
    }
    m_Formats.emplace_back(format, std::move(data));
}

bool PdClipDataSource::Has(const char* format) const
{
    for (const auto& entry : m_Formats)
        if (entry.first == format)
            return true;
    return false;
}

bool PdClipDataSource::SetClipboard() const
{
    PdClipboard* pClipboard = PdGetClipboard();
    return pClipboard != nullptr && pClipboard->SetFormats(m_Formats);
}

namespace PdDocClipboard
{

DWORD PackId(const Pd_ID& id)
{
    return (static_cast<DWORD>(id.type) << 16) | id.offset;
}

Pd_ID UnpackId(DWORD packed)
{
    const Pd_IDType type = static_cast<Pd_IDType>(packed >> 16);
    const Pd_PROTECTION flags = type == 3001 ? 8 : type == 3002 ? 2 : 1;
    return Pd_ID(type, static_cast<WORD>(packed & 0xFFFF), flags, GUID_NULL);
}

std::vector<BYTE> WrapDocument(DWORD packedId, const std::vector<BYTE>& body)
{
    std::vector<BYTE> header(DocumentHeader, 0);
    PutDWord(header, 1, packedId);
    return Wrap(std::move(header), body);
}

std::vector<BYTE> WrapNetworks(WORD count, const std::vector<BYTE>& body)
{
    std::vector<BYTE> header(NetworkHeader, 0);
    header[0] = 1;
    header[1] = static_cast<BYTE>(count);
    header[2] = static_cast<BYTE>(count >> 8);
    return Wrap(std::move(header), body);
}

LONG ReadDocument(const char* format, Pd_ID& id, CCompMemFile& body)
{
    std::vector<BYTE> envelope;
    if (!ReadClipboard(format, envelope))
        return SC_DW_CLIPBOARD_EMPTY;
    DWORD packed = 0;
    std::vector<BYTE> bytes;
    const LONG status = UnwrapDocument(envelope, packed, bytes);
    if (status < 0)
        return status;
    id = UnpackId(packed);
    Fill(body, bytes);
    return 0;
}

LONG UnwrapDocument(const std::vector<BYTE>& envelope, DWORD& packedId, std::vector<BYTE>& body)
{
    packedId = 0;
    if (envelope.size() < DocumentHeader)
        return SC_DW_CLIPBOARD_EMPTY;
    packedId = GetDWord(envelope, 1);
    return Inflate(envelope, DocumentHeader, body);
}

LONG UnwrapNetworks(const std::vector<BYTE>& envelope, BYTE& kind, WORD& count, std::vector<BYTE>& body)
{
    kind = 0;
    count = 0;
    if (envelope.size() < NetworkHeader)
        return SC_DW_CLIPBOARD_EMPTY;
    kind = envelope[0];
    count = static_cast<WORD>(envelope[1] | (envelope[2] << 8));
    return Inflate(envelope, NetworkHeader, body);
}

std::vector<BYTE> Contents(CCompMemFile& file)
{
    std::vector<BYTE> bytes(static_cast<size_t>(file.GetLength()));
    file.SeekToBegin();
    if (!bytes.empty())
        file.ReadBytes(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

void Fill(CCompMemFile& file, const std::vector<BYTE>& bytes)
{
    if (!bytes.empty())
        file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    file.SeekToBegin();
}

bool IsOnClipboard(const char* format)
{
    const PdClipboard* pClipboard = PdGetClipboard();
    return pClipboard != nullptr && pClipboard->IsFormatAvailable(format);
}

bool ReadClipboard(const char* format, std::vector<BYTE>& data)
{
    const PdClipboard* pClipboard = PdGetClipboard();
    return pClipboard != nullptr && pClipboard->GetData(format, data);
}

} // namespace PdDocClipboard
