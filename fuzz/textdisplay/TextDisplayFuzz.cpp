// Arbitrary bytes read by one text display reader (the first byte picks which): each refuses
// them with a status or a false result, or reads a record that stores again without fault.
#include "TextDisplayInputs.h"

#include <Ifaceset/textdisplay/CPanelData.h>
#include <Ifaceset/textdisplay/EXTDLanguageSetArray.h>
#include <Ifaceset/textdisplay/EX_TDQ3WizardConfiguration.h>
#include <Ifaceset/textdisplay/EX_TDPanelButtonArray.h>
#include <Ifaceset/image/IMG_DESCRIPTOR.h>
#include <Ifaceset/image/IMG_Display.h>
#include <Ifaceset/textdisplay/ITDPanelCanvas.h>
#include <Ifaceset/object/StatusCode.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace
{

// Stores a record that was read from the input and discards the output; only a fault on the way
// matters. A CStatusException from Store reaches the catch in the entry point.
template <typename Record> void StoreAgain(const Record& record)
{
    zelfuzz::ByteRecordStream out(nullptr, 0);
    record.Store(out);
}

// Draws nothing, so that DrawBackground can run on a loaded panel without a real drawing surface.
class IgnoringCanvas final : public ITDPanelCanvas
{
public:
    bool IsPrinting() const override { return false; }
    void FillRect(const RECT&, COLORREF) override {}
    void DrawImage(const IMG_DESCRIPTOR&, int, int) override {}
    void DrawTransparentImage(const IMG_DESCRIPTOR&, int, int, COLORREF) override {}
    void DrawRectangle(const RECT&, COLORREF) override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // One byte is enough: it selects the reader, which then gets an empty body.
    if (size < 1)
        return 0;
    using zelfuzz::TextDisplayInput;
    const std::uint8_t* pBody = data + 1;
    const std::size_t nBody = size - 1;
    try
    {
        switch (static_cast<TextDisplayInput>(data[0] % static_cast<unsigned>(TextDisplayInput::Count)))
        {
        case TextDisplayInput::LanguageSetsStream:
        {
            EXTDLanguageSetArray sets;
            zelfuzz::ByteRecordStream in(pBody, nBody);
            // The result of Retrieve is not looked at, so a refusal shows here only as an
            // exception, which skips the storing.
            sets.Retrieve(in);
            StoreAgain(sets);
            break;
        }
        case TextDisplayInput::LanguageSetsParam:
        {
            EXTDLanguageSetArray sets;
            const BYTE* p = pBody;
            if (sets.InitFromDescriptionParam(p, pBody + nBody))
            {
                // CreateDescriptionParam is given no length, so the buffer relies on
                // GetDescriptionParamSize matching what is written. A record that writes more than
                // it announced would run past the vector.
                std::vector<BYTE> image(sets.GetDescriptionParamSize());
                BYTE* pOut = image.data();
                sets.CreateDescriptionParam(pOut);
            }
            break;
        }
        case TextDisplayInput::KeypadStream:
        {
            EX_TDPanelButtonArray keys;
            zelfuzz::ByteRecordStream in(pBody, nBody);
            keys.Retrieve(in);
            StoreAgain(keys);
            // The same two vectors go through the encoders one after another without being cleared
            // here, so the later calls meet what the earlier ones left in them.
            std::vector<BYTE> map;
            std::vector<BYTE> functions;
            keys.EncodeTDQ3KeyboardDescription(20, map, functions);
            keys.EncodeTDQ1KeyboardDescription(14, map, functions);
            keys.EncodeSetBitKeyModeBytes(40, map);
            break;
        }
        case TextDisplayInput::KeypadParam:
        {
            EX_TDPanelButtonArray keys;
            const BYTE* p = pBody;
            // Only the reading is exercised: whatever the result, nothing is written back.
            keys.InitFromDescriptionParam(p, pBody + nBody);
            break;
        }
        case TextDisplayInput::PackedBitmap:
        {
            // Starts zeroed and is freed only after IMG_OK, when the conversion has filled it.
            IMG_DESCRIPTOR image{};
            if (IMG_FromPackedDib(pBody, nBody, &image) == IMG_OK)
                IMG_Free(&image);
            // The second conversion starts from the same bytes, and its result goes straight to
            // IMG_DeleteBitmap, whether or not a bitmap was made.
            IMG_DeleteBitmap(IMG_PackedDibToBitmap(pBody, nBody));
            break;
        }
        case TextDisplayInput::KeypadFile:
        {
            CPanelData panel;
            zelfuzz::ByteRecordStream in(pBody, nBody);
            // Load reports a refusal by returning false. Only an accepted panel is saved, turned
            // into a button array for encoding, and drawn.
            if (panel.Load(in, 2))
            {
                zelfuzz::ByteRecordStream out(nullptr, 0);
                panel.Save(out);
                EX_TDPanelButtonArray keys;
                keys.InitializeToCustomPanel(panel);
                std::vector<BYTE> map;
                std::vector<BYTE> functions;
                keys.EncodeTDQ3KeyboardDescription(20, map, functions);
                IgnoringCanvas canvas;
                panel.DrawBackground(canvas, RECT{0, 0, 40, 20}, 2);
            }
            break;
        }
        case TextDisplayInput::ConfigurationStream:
        {
            EX_TDQ3WizardConfiguration config;
            zelfuzz::ByteRecordStream in(pBody, nBody);
            config.Retrieve(in);
            StoreAgain(config);
            break;
        }
        case TextDisplayInput::ConfigurationParam:
        {
            EX_TDQ3WizardConfiguration config;
            const BYTE* p = pBody;
            // Unlike the stream form above, this reader reports a refusal by its result, and the
            // size and the image are taken only from an accepted configuration.
            if (config.InitFromDescriptionParam(p, pBody + nBody))
            {
                std::vector<BYTE> image(config.GetDescriptionParamSize());
                BYTE* pOut = image.data();
                config.CreateDescriptionParam(pOut);
            }
            break;
        }
        // Cannot be reached, because the remainder taken in the switch is below Count.
        case TextDisplayInput::Count:
            break;
        }
    }
    catch (const CStatusException&)
    {
        // A refused record.
    }
    // A refused input ends here as normally as an accepted one.
    return 0;
}
