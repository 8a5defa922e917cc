// Seeds of the statement-list parser: editor texts (first byte 0), import files (1) and
// single operands (2).
#include <fuzz/SeedWriter.h>

#include <string>

// Each seed is one selector byte followed by the text the parser gets. The fuzz target tests the
// low two bits of that byte: 2 means an operand, otherwise an odd value means an import file and
// an even one editor text, so 0, 1 and 2 reach the three forms.
int main(int argc, char** argv)
{
    zelfuzz::SeedWriter seeds(argc, argv);
    const char* typed[] = {
        "LD I0.0 // start\r\n= Q0.1\r\n",
        "LD I0.0\r\nNETWORK 2 // title\r\n// about it\r\nA M0.0\r\nO T37\r\n",
        "MOVB B#30, *VD100\r\nMOVW W#16#FF_FF, &VB4\r\n",
        "MOVR 1.5E3, AC0\r\nMOVD DW#'ABCD', %VD8\r\n",
        "LD Start:I0.0\r\nCALL SBR0, #local, \"text $$ $L\"\r\n",
        "LDW>= VW0, +5\r\nLD DB1.DBX2.3\r\n",
        "foo\r\nLD struct\r\n",
    };
    int n = 0;
    // The selector is built as a one-character std::string, because a zero byte at the front of a
    // C string would end it before the text.
    for (const char* text : typed)
        seeds.Add("typed_" + std::to_string(n++), std::string(1, '\0') + text);
    seeds.Add("import_blocks",
              std::string(1, '\1') +
                  "ORGANIZATION_BLOCK Main:OB1\r\nTITLE=main\r\n// comment\r\nVAR\r\n  count : INT;\r\n"
                  "END_VAR\r\nBEGIN\r\nNetwork 1 // first\r\nLD I0.0\r\n= Q0.0\r\n"
                  "END_ORGANIZATION_BLOCK\r\nSUBROUTINE_BLOCK SBR0\r\nVAR_OUTPUT\r\n  done : BOOL; // out\r\n"
                  "END_VAR\r\nVAR_INPUT\r\n  level : WORD;\r\nEND_VAR\r\nBEGIN\r\nNetwork 1\r\nLD I0.1\r\n"
                  "END_SUBROUTINE_BLOCK\r\n");
    seeds.Add("import_older_form", std::string(1, '\1') +
                                       "Network 1\r\nLD I0.0\r\nMEND\r\nSBR 2 // sub\r\nNetwork 1\r\nLD I0.1\r\nRET\r\n"
                                       "INT 0\r\nNetwork 1\r\nLD SM0.0\r\nRETI\r\n");
    const char* operands[] = {"I0.0", "  my  motor ", "'my motor'", "sym:VB4", "16#_F_F", "-INF", "I0.0 // n"};
    // Numbering restarts at 0; the operand_ prefix keeps these names apart from the typed_ ones.
    n = 0;
    for (const char* text : operands)
        seeds.Add("operand_" + std::to_string(n++), std::string(1, '\2') + text);
    return 0;
}
