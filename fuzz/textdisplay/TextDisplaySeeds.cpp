// Seeds of the text display readers: language sets with alarms and a menu, the standard
// keypads, and packed bitmaps (plain and run-length).
#include "TextDisplayInputs.h"

#include <Ifaceset/textdisplay/CButtonList.h>
#include <Ifaceset/textdisplay/CPanelData.h>
#include <Ifaceset/textdisplay/EXTDLanguageSetArray.h>
#include <Ifaceset/textdisplay/EX_TDQ3WizardConfiguration.h>
#include <Ifaceset/textdisplay/EX_TDPanelButtonArray.h>
#include <Ifaceset/image/IMG_DESCRIPTOR.h>

#include <fuzz/SeedWriter.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{

// The fuzz target picks its reader from the first byte, so each seed carries the enum value there:
// KeypadStream is 2, so a stored keypad begins with byte 02. Renumbering the enum means writing
// the seeds again.
std::string Tagged(zelfuzz::TextDisplayInput kind, const std::string& bytes)
{
    return std::string(1, static_cast<char>(kind)) + bytes;
}

// The stream has no input, so a Read on it would return 0 bytes; what Store passes to Write is
// collected and returned.
template <typename Record> std::string Stored(const Record& record)
{
    zelfuzz::ByteRecordStream out(nullptr, 0);
    record.Store(out);
    return out.Written();
}

// nSize must be the record's own parameter size, since CreateDescriptionParam gets a bare pointer
// and no limit. Bytes it leaves untouched stay zero.
template <typename Record> std::string Param(const Record& record, std::size_t nSize)
{
    std::vector<BYTE> image(nSize);
    BYTE* p = image.data();
    record.CreateDescriptionParam(p);
    // Taken from image, not from p, so the whole block is returned even if the call moved the
    // pointer.
    return std::string(image.begin(), image.end());
}

} // namespace

int main(int argc, char** argv)
{
    using zelfuzz::TextDisplayInput;
    zelfuzz::SeedWriter seeds(argc, argv);

    EXTDLanguageSetArray sets;
    sets.AddMessage(EX_TDQ3Message());
    sets.GetMessageRefAt(0).SetTextAtCharOffset(0, "A");
    sets.GetMessageRefAt(0).AddData(EX_TDQ3EmbeddedData(4));
    sets.GetMessageRefAt(0).SetIconAtMsgOffset(8, 3);
    sets.GetMenuRef().GetAt(0).ValidateAndSaveChoiceString("Menu");
    sets.AddTopicScreenAt(0);
    // The copy comes last, once the message, menu text and topic screen are in place.
    sets.AddLanguageSetAsCopy(0);
    seeds.Add("sets-stream", Tagged(TextDisplayInput::LanguageSetsStream, Stored(sets)));
    seeds.Add("sets-param", Tagged(TextDisplayInput::LanguageSetsParam, Param(sets, sets.GetDescriptionParamSize())));

    EX_TDPanelButtonArray keys;
    keys.InitializeToStandardTDQ5CPanel();
    int nSize = 0;
    // The size comes back through the pointer, so this call has to precede the Param call that
    // allocates by it.
    keys.GetDescriptionParamSize(&nSize);
    seeds.Add("keypad-stream", Tagged(TextDisplayInput::KeypadStream, Stored(keys)));
    seeds.Add("keypad-param", Tagged(TextDisplayInput::KeypadParam, Param(keys, static_cast<std::size_t>(nSize))));

    IMG_DESCRIPTOR image{};
    // Without the image, the bitmap, keypad file and configuration seeds are all left out, while
    // the four seeds above are still finished.
    if (IMG_Allocate(&image, 5, 3, 8) == IMG_OK)
    {
        std::size_t nDib = 0;
        if (BYTE* pDib = IMG_ToPackedDib(&image, &nDib))
        {
            seeds.Add("bitmap-plain", Tagged(TextDisplayInput::PackedBitmap, std::string(pDib, pDib + nDib)));
            // The same header as an RLE8 bitmap of one run per row.
            std::string rle(pDib, pDib + 40 + 256 * 4);
            // Byte 16 is the low byte of biCompression (after 4 + 4 + 4 + 2 + 2 bytes of header
            // fields), and 1 means BI_RLE8. The 1064 bytes kept are the 40-byte header and 256
            // palette entries.
            rle[16] = 1;
            // 05 07 is a run of five pixels of colour 7, 00 00 ends a row and 00 01 ends the
            // bitmap. The length 10 is explicit because a C string would stop at the first zero,
            // after two bytes.
            rle += std::string("\x05\x07\x00\x00\x05\x08\x00\x00\x00\x01", 10);
            seeds.Add("bitmap-rle8", Tagged(TextDisplayInput::PackedBitmap, rle));
            // Both seeds hold their own copies of the bytes by now.
            IMG_FreePackedDib(pDib);
        }
        // A keypad with two keys and the image as its background.
        CPanelData panel;
        CKeyDefinition key;
        key.m_nKey = 1;
        key.m_strName = "F1";
        key.m_Cells.push_back(CKeyCell{17, 1, 0, RECT{0, 0, 4, 4}});
        panel.GetButtonList().AppendKey(key, RECT{0, 0, 8, 8});
        // The key object is used again, and its cell list is not cleared here; number, name and
        // function are what this code changes. The two key rectangles meet at x = 8.
        key.m_nKey = 2;
        key.m_strName = "SHIFT";
        key.m_nFunction = 43;
        panel.GetButtonList().AppendKey(key, RECT{8, 0, 16, 8});
        panel.SetBackgroundPicture(&image);
        zelfuzz::ByteRecordStream out(nullptr, 0);
        // These bytes serve twice: as the keypad-file seed and as the temporary file the
        // configuration reads below.
        panel.Save(out);
        seeds.Add("keypad-file", Tagged(TextDisplayInput::KeypadFile, out.Written()));

        // Configurations: the default one, and a TDQ1C one with messages and the keypad
        // above as its custom keypad (read from a file, as the wizard does).
        EX_TDQ3WizardConfiguration config;
        config.ValidateAndSetNumMessagePerSet(2);
        seeds.Add("config-stream", Tagged(TextDisplayInput::ConfigurationStream, Stored(config)));
        seeds.Add("config-param",
                  Tagged(TextDisplayInput::ConfigurationParam, Param(config, config.GetDescriptionParamSize())));
        // The process id keeps seeders that run at the same time from sharing one file.
        const std::filesystem::path keypad =
            std::filesystem::temp_directory_path() / ("zel-seed-keypad-" + std::to_string(getpid()) + ".tq1");
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before SetUseCustomPanel is given its path.
        std::ofstream(keypad, std::ios::binary) << out.Written();
        config.SetHardwareVersion(3);
        if (config.SetUseCustomPanel(CString(keypad.string().c_str())))
        {
            seeds.Add("config-custom-stream", Tagged(TextDisplayInput::ConfigurationStream, Stored(config)));
            seeds.Add("config-custom-param",
                      Tagged(TextDisplayInput::ConfigurationParam, Param(config, config.GetDescriptionParamSize())));
        }
        // With an error code, remove reports a failure there instead of throwing, so a file that
        // can't be deleted does not keep Finish from running.
        std::error_code ignored;
        std::filesystem::remove(keypad, ignored);
        IMG_Free(&image);
    }
    return seeds.Finish();
}
