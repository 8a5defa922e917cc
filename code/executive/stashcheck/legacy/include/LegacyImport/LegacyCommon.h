// What both legacy readers share: their status codes, the bounded byte cursor, the pre-3.0
// file header and operand record, the DOS character conversion, path splitting and the
// carrier of a legacy password.
#pragma once

#include <Ifaceset/codec/COperand.h>
#include <Ifaceset/object/StatusCode.h>

#include <afx/CString.h>
#include <win/WinTypes.h>

#include <cstddef>
#include <span>
#include <string>

// A legacy file is missing, unreadable, its header is not valid or a read falls short: the
// project file's corrupt-file code.
inline constexpr STATUSCODE SC_LEGACY_FILE_CORRUPT = SC_PRJ_FILE_CORRUPT;
// Pre-3.0 conversion refused because new projects take programming mode 1.
inline constexpr STATUSCODE SC_LEGACY_MODE_REFUSED = ZelResult(0xA00003F8);
// Something in the legacy project has no form in the current model (a LAD-edited pre-3.0
// program, operand types 36 to 38).
inline constexpr STATUSCODE SC_LEGACY_CANNOT_CONVERT = ZelResult(0xA00003FA);
// The path's extension is not the one the validation serves.
inline constexpr STATUSCODE SC_LEGACY_WRONG_EXTENSION = ZelResult(0xE0000AF0);
// A subroutine or interrupt routine number occurs twice.
inline constexpr STATUSCODE SC_LEGACY_UNIT_EXISTS = ZelResult(0xE0000AFE);

using LegacyBytes = std::span<const BYTE>;

// Reads fields of one file's bytes. Every read is checked against the end of the bytes
// and throws SC_LEGACY_FILE_CORRUPT when the field does not lie wholly inside them.
class LegacyReader final
{
public:
    explicit LegacyReader(LegacyBytes bytes) : m_bytes(bytes) {}

    std::size_t Size() const { return m_bytes.size(); }
    // True when count bytes from offset lie inside the file (no overflow for any inputs).
    bool Has(std::size_t offset, std::size_t count) const
    {
        return offset <= m_bytes.size() && count <= m_bytes.size() - offset;
    }
    const BYTE* At(std::size_t offset, std::size_t count) const;

    BYTE U8(std::size_t offset) const { return *At(offset, 1); }
    WORD U16LE(std::size_t offset) const;
    DWORD U32LE(std::size_t offset) const;
    WORD U16BE(std::size_t offset) const;
    DWORD U24BE(std::size_t offset) const;
    DWORD U32BE(std::size_t offset) const;

private:
    LegacyBytes m_bytes;
};

// A password taken from a legacy file. It only travels to the project's own protection:
// it is never traced, and its bytes are wiped when the carrier goes.
struct LegacyPassword final
{
    static constexpr int SIZE = 9;

    LegacyPassword() = default;
    LegacyPassword(const LegacyPassword& other) = default;
    LegacyPassword& operator=(const LegacyPassword& other) = default;
    ~LegacyPassword() { Wipe(); }

    void Wipe()
    {
        volatile BYTE* p = m_Bytes;
        for (int i = 0; i < SIZE; ++i)
            p[i] = 0;
    }

    // Always zero-terminated inside the nine bytes.
    BYTE m_Bytes[SIZE] = {};
};

// The pre-3.0 form of an operand: type, value (offset, bit position or literal) and mode.
struct Pd21_SAVEPARAM
{
    LONG m_lType = 0;
    DWORD m_ulValue = 0;
    LONG m_lMode = 0;
};

// Checks the header of a pre-3.0 file: magic "VTQ", a 16-bit length n, n bytes of version
// whose first six characters are one of the known versions. Returns 1 when valid, else 0
// (never throws). The version buffer (at least seven bytes) receives the six characters and
// a terminating zero, the count the header's length 5 + n. A version text longer than the
// ten bytes that the old products wrote is refused.
int IsValidKeyAndVersion(LegacyBytes bytes, char* pszVersion = nullptr, DWORD* pdwCount = nullptr);

// Fills the operand from a pre-3.0 operand record. Address types make an address operand;
// literal types set only the literal part. Types 36 to 38 throw SC_LEGACY_CANNOT_CONVERT.
void ConvertToOperandUnion(const Pd21_SAVEPARAM& record, COperand& operand);

// Converts a zero-terminated PlinDOS text in place to the model's code page; 0xFF ends the
// text. A null pointer is ignored.
void convert_to_windows_font(BYTE* pszText);
// The same over a text of known length: the converted text up to its first end.
std::string ConvertDosText(const BYTE* pText, std::size_t nLength);

// The parts of a project path: base path (all before the last "."), extension (from the
// last "." on, as written), name and folder of the base path, split at its last "\" or "/".
struct LegacyPath
{
    CString m_strBase;
    CString m_strExtension;
    CString m_strName;
    CString m_strFolder;
};
LegacyPath SplitLegacyPath(const CString& path);
// The extension lower-cased.
CString LowerExtension(const CString& path);
