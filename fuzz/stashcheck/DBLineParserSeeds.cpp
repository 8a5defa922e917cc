// Seeds of the data-block parser: valid typed texts (first byte 0) and import files (1).
#include <fuzz/SeedWriter.h>

#include <string>

int main(int argc, char** argv)
{
    zelfuzz::SeedWriter seeds(argc, argv);
    const char* typed[] = {
        "VB0 1, 2, 3\r\n",
        "VW10 16#1234 // a word\r\n",
        "  5, 6\r\n",
        "V100 1.5\r\nVD4 -2.5e3, +INF, -INF\r\n",
        "sym:VB4 7, name:'A'\r\n",
        "VB0 B#30, W#'AB', DWORD#5, DW#1.0\r\n",
        "// comment line\r\nDB1.DBX2.3 TRUE\r\nV10.3 off\r\n",
        "VB8 \"text with $$ and $L\", 2#1010_1010\r\n",
        "%VB0 1\nVB1 2\n",
    };
    int n = 0;
    // The zero byte has its low bit clear, which sends the text to SetText. It is built by count
    // because a "\0" literal would add nothing. The names run from typed_0 to typed_8.
    for (const char* text : typed)
        seeds.Add("typed_" + std::to_string(n++), std::string(1, '\0') + text);
    // The set low bit of 1 selects SetImportFile; the text carries a second block after the first
    // one's end line.
    seeds.Add("import_two_tabs",
              std::string(1, '\1') +
                  "data_block_tab first\r\n// about it\r\nBEGIN\r\nVB0 1\r\nVB1 2 // two\r\n"
                  "end_data_block_tab\r\ndata_block_tab second\r\nBEGIN\r\nVW0 3\r\nend_data_block_tab\r\n");
    return seeds.Finish();
}
