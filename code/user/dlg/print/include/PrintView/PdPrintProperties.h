// PdPrintProperties: the fields of the project's print properties record (1204 bytes, kept by
// the project as one block) that printing reads and page setup and the header/footer dialog
// write. The record itself stays opaque to the model; only these helpers know its layout.
#pragma once

#include <ExecgateInterfaces/ProjectSettings.h>
#include <afx/CString.h>
#include <win/WinTypes.h>

#include <array>

struct PdPrintProperties
{
    // Byte positions of the record's fields.
    static constexpr int kDevModeSize = 148;
    static constexpr int kMarginsAt = 148; // left, top, right, bottom (32 bits each)
    static constexpr int kPaperAt = 164;   // width, height
    static constexpr int kAnnotationAt = 172;
    static constexpr int kHeaderAlignAt = 174;
    static constexpr int kFooterAlignAt = 176;
    static constexpr int kHeaderAt = 178;
    static constexpr int kFooterAt = 434;
    static constexpr int kFieldsAt = 690;
    static constexpr int kTextSize = 256;

    std::array<BYTE, kDevModeSize> devMode{};
    std::array<LONG, 4> margins{}; // twips: left, top, right, bottom
    LONG paperWidth = 0;
    LONG paperHeight = 0;
    WORD annotation = 0;  // 1: the annotation box replaces the footer line
    WORD headerAlign = 2; // 1 left, 2 centred, 3 right
    WORD footerAlign = 2;
    CString header;
    CString footer;
    std::array<CString, 9> fields; // the annotation box, fields 1 to 9

    // The size (with the zero) of annotation field n (0-based): 64, but 32 for fields 5 and 6.
    static int FieldSize(int n) { return (n == 4 || n == 5) ? 32 : 64; }
    static int FieldOffset(int n);

    static PdPrintProperties FromRecord(const PRINT_PROPERTIES& record);
    // Writes the fields into the record; the filler bytes keep what the record held. Texts
    // longer than their field are cut so that the terminating zero always fits.
    void ToRecord(PRINT_PROPERTIES& record) const;
};
