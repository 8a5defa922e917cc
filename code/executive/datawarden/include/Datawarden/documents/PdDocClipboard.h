// PdDocClipboard: the clipboard formats of whole documents and network runs: the registered
// format names, the data source that offers several formats in one clipboard change, and the
// document and network envelopes (plain header, then zlib), read as outside input.
#pragma once

#include <Datawarden/documents/PdClipboard.h>
#include <Ifaceset/object/Pd_ID.h>
#include <win/WinTypes.h>

#include <vector>

class CCompMemFile;

inline constexpr const char* PD_CF_POU_SBR = "Pd POU_SBR";
inline constexpr const char* PD_CF_POU_INT = "Pd POU_INT";
inline constexpr const char* PD_CF_NETWORK = "Pd NETWORK";
inline constexpr const char* PD_CF_DB = "Pd DB";
inline constexpr const char* PD_CF_CHT_TABLE = "Pd CHT TABLE ALL";
inline constexpr const char* PD_CF_SYM_TABLE = "Pd SYM TABLE ALL";

// The process-wide id of a format name: the same name always gives the same id (0xC000 and
// up, in the order of first registration); a null or empty name gives 0.
WORD PdRegisterClipFormat(const char* name);
// The name of a registered id; null for an id never handed out.
const char* PdGetClipFormatName(WORD id);

// Collects the formats of one clipboard change (the framework's OLE data source).
class PdClipDataSource
{
public:
    // Replaces what is cached under the format.
    void CacheData(const char* format, std::vector<BYTE> data);
    const PdClipFormats& Formats() const { return m_Formats; }
    bool Has(const char* format) const;
    // Makes the cached formats the clipboard's contents (none empties it). False when no
    // clipboard is installed or it refused them.
    bool SetClipboard() const;

private:
    PdClipFormats m_Formats;
};

namespace PdDocClipboard
{
// The largest body an envelope may announce: a whole program unit stays well below it.
inline constexpr DWORD MaxRawLength = 16u << 20;
inline constexpr size_t DocumentHeader = 9;
inline constexpr size_t NetworkHeader = 7;

// Type in the high word, offset in the low word.
DWORD PackId(const Pd_ID& id);
// The id a packed id names: flag word 8 for type 3001, 2 for 3002, else 1; null GUID.
Pd_ID UnpackId(DWORD packed);

// Kind 0, the packed id, the body's length, the compressed body.
std::vector<BYTE> WrapDocument(DWORD packedId, const std::vector<BYTE>& body);
// Kind 1, the network count, the body's length, the compressed body.
std::vector<BYTE> WrapNetworks(WORD count, const std::vector<BYTE>& body);
// SC_DW_CLIPBOARD_EMPTY for a short header, a body length above MaxRawLength, or data that
// does not inflate to exactly the announced length.
LONG UnwrapDocument(const std::vector<BYTE>& envelope, DWORD& packedId, std::vector<BYTE>& body);
LONG UnwrapNetworks(const std::vector<BYTE>& envelope, BYTE& kind, WORD& count, std::vector<BYTE>& body);

// The document envelope of the format on the clipboard: its object id, and its body in a
// memory file positioned at the start. SC_DW_CLIPBOARD_EMPTY when the clipboard holds none,
// or UnwrapDocument's refusal.
LONG ReadDocument(const char* format, Pd_ID& id, CCompMemFile& body);

// The whole contents of a memory file (its position is left at the end).
std::vector<BYTE> Contents(CCompMemFile& file);
// A memory file holding the bytes, positioned at the start.
void Fill(CCompMemFile& file, const std::vector<BYTE>& bytes);

bool IsOnClipboard(const char* format);
// False when the format is not on the clipboard or cannot be fetched.
bool ReadClipboard(const char* format, std::vector<BYTE>& data);
} // namespace PdDocClipboard
