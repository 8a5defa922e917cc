// Fuzz target for the common clipboard's readers: the rows of a symbol table or status chart
// that another instance (or anything else) put on the clipboard in the private format, and
// the tab-separated text that a spreadsheet puts there. The first byte chooses the reader; the
// rest is the clipboard's data. A read may refuse the data, but only with a status code, and
// stays inside it.
#include "CommonClipboardCommon.h"

#include <Datawarden/documents/PdDocClipboard.h>
#include <Ifaceset/object/CCompMemFile.h>
#include <Stashcheck/CommonClipboard.h>

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const int selector = data[0] % clipfuzz::SelectorCount;
    const std::vector<BYTE> bytes(data + 1, data + size);
    static clipfuzz::MemoryClipboard clipboard;
    ZelSetClipboardAccess(&clipboard);
    clipboard.m_Data.clear();

    CCommonClipboard reader;
    switch (selector)
    {
    case clipfuzz::PrivateWhole:
    case clipfuzz::PrivateHeader:
    {
        CCompMemFile file;
        PdDocClipboard::Fill(file, bytes);
        reader.ReadData(file, selector == clipfuzz::PrivateHeader);
        // The same bytes as the paste finds them on the clipboard.
        clipboard.m_Data[CCommonClipboard::PrivateFormat()] = bytes;
        CCommonClipboard pasted;
        int kind = 0;
        pasted.ProbeKind(kind);
        pasted.Paste();
        break;
    }
    default:
    {
        clipboard.m_Data[selector == clipfuzz::WideText ? CLIP_FORMAT_WIDE_TEXT : CLIP_FORMAT_TEXT] = bytes;
        if (reader.Paste() == 0)
        {
            // Every column a text may be pasted from: the name, the value, the comment.
            for (LONG column : {3, 4, 6})
            {
                CCommonClipboard rows;
                rows.Paste();
                rows.ParseSymbolRows(SYM_RECTANGLE{column, 0, 6, 0});
            }
            reader.SplitText();
        }
        // The cells of each line as the splitter cuts them.
        const std::string text(bytes.begin(), bytes.end());
        CCommonClipboard::SplitCells(text);
        break;
    }
    }
    ZelSetClipboardAccess(nullptr);
    return 0;
}
