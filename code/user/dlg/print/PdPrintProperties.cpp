// The field layout of the project's print properties record.
#include <PrintView/PdPrintProperties.h>

#include <algorithm>
#include <cstring>

namespace
{

// Converts the project's print properties between a raw byte record and typed members. FromRecord
// and ToRecord use the same offsets through the small readers and writers here, so a change to one
// needs the matching change to the other. Numbers are stored lowest byte first: the bytes 78 56 34
// 12 hex read as 0x12345678. Texts sit in fixed-size slots padded with zeros.
LONG ReadLong(const BYTE* p)
{
    return static_cast<LONG>(static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) |
                             (static_cast<DWORD>(p[2]) << 16) | (static_cast<DWORD>(p[3]) << 24));
}

WORD ReadWord(const BYTE* p)
{
    return static_cast<WORD>(p[0] | (p[1] << 8));
}

void WriteLong(BYTE* p, LONG value)
{
    const auto v = static_cast<DWORD>(value);
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<BYTE>(v >> (8 * i));
}

void WriteWord(BYTE* p, WORD value)
{
    p[0] = static_cast<BYTE>(value);
    p[1] = static_cast<BYTE>(value >> 8);
}

// The text ends at the first zero byte. A slot without one yields its first size - 1 characters,
// the most WriteText would store.
CString ReadText(const BYTE* p, int size)
{
    const auto* begin = reinterpret_cast<const char*>(p);
    const auto* end = static_cast<const char*>(std::memchr(begin, 0, static_cast<size_t>(size)));
    return CString(begin, static_cast<int>(end ? end - begin : size - 1));
}

void WriteText(BYTE* p, int size, const CString& text)
{
    // Clearing the whole slot first removes the tail of a longer earlier text and supplies the
    // terminator.
    std::memset(p, 0, static_cast<size_t>(size));
    // In a slot of 24 bytes a text of 30 characters is cut to 23, leaving the last byte zero.
    const int n = std::min(text.GetLength(), size - 1);
    std::memcpy(p, text.GetString(), static_cast<size_t>(n));
}

} // namespace

// The fields lie back to back, so the offset is the sum of the sizes before n; field 0 starts at
// kFieldsAt.
int PdPrintProperties::FieldOffset(int n)
{
    int offset = kFieldsAt;
    for (int i = 0; i < n; ++i)
        offset += FieldSize(i);
    return offset;
}

PdPrintProperties PdPrintProperties::FromRecord(const PRINT_PROPERTIES& record)
{
    const BYTE* b = record.m_Bytes;
    PdPrintProperties p;
    std::memcpy(p.devMode.data(), b, kDevModeSize);
    for (int i = 0; i < 4; ++i)
        p.margins[static_cast<size_t>(i)] = ReadLong(b + kMarginsAt + 4 * i);
    p.paperWidth = ReadLong(b + kPaperAt);
    p.paperHeight = ReadLong(b + kPaperAt + 4);
    p.annotation = ReadWord(b + kAnnotationAt);
    p.headerAlign = ReadWord(b + kHeaderAlignAt);
    p.footerAlign = ReadWord(b + kFooterAlignAt);
    p.header = ReadText(b + kHeaderAt, kTextSize);
    p.footer = ReadText(b + kFooterAt, kTextSize);
    for (int i = 0; i < 9; ++i)
        p.fields[static_cast<size_t>(i)] = ReadText(b + FieldOffset(i), FieldSize(i));
    return p;
}

// Overwrites only the slots named here; any other byte of the record keeps its value.
void PdPrintProperties::ToRecord(PRINT_PROPERTIES& record) const
{
    BYTE* b = record.m_Bytes;
    std::memcpy(b, devMode.data(), kDevModeSize);
    for (int i = 0; i < 4; ++i)
        WriteLong(b + kMarginsAt + 4 * i, margins[static_cast<size_t>(i)]);
    WriteLong(b + kPaperAt, paperWidth);
    WriteLong(b + kPaperAt + 4, paperHeight);
    WriteWord(b + kAnnotationAt, annotation);
    WriteWord(b + kHeaderAlignAt, headerAlign);
    WriteWord(b + kFooterAlignAt, footerAlign);
    WriteText(b + kHeaderAt, kTextSize, header);
    WriteText(b + kFooterAt, kTextSize, footer);
    for (int i = 0; i < 9; ++i)
        WriteText(b + FieldOffset(i), FieldSize(i), fields[static_cast<size_t>(i)]);
}
