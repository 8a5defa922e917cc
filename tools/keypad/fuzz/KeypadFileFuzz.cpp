// Arbitrary bytes read as a keypad file by the keypad editor's document: each is refused and
// leaves the open keypad as it was, or is read and writes again to bytes that read back the
// same.
#include "Padwright/PanelDocument.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Padwright::CPanelDoc doc;
    doc.NewDocument(Padwright::kFamilyQ1);
    doc.AssignCells(1,
                    []
                    {
                        Padwright::KeyCellList cells;
                        cells.FindOrAdd(Padwright::KeyNumberAt(4, 0), 0, 4);
                        return cells;
                    }());
    const std::vector<std::uint8_t> before = doc.WriteKeypad();

    const std::vector<std::uint8_t> input(data, data + size);
    if (doc.ReadKeypad(input) != Padwright::KeypadLoadResult::Loaded)
    {
        if (doc.WriteKeypad() != before || Padwright::GetGridFamily() != Padwright::kFamilyQ1)
            std::abort();
        return 0;
    }
    const std::vector<std::uint8_t> written = doc.WriteKeypad();
    Padwright::CPanelDoc again;
    if (again.ReadKeypad(written) != Padwright::KeypadLoadResult::Loaded || again.WriteKeypad() != written)
        std::abort();
    return 0;
}
