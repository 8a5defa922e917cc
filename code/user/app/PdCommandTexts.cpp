// The command-text rows of the commands the main frame offers.
#include <Plindora/PdCommandTexts.h>

namespace {

// Fills three maps from command id to text id, one each for menu, prompt and tip, out of a
// constant table. The filler empties the maps, copies the nonzero columns of each row, gives one
// range of ids a common prompt and hands the same maps to PdFillShellCommandTexts last.
struct Row
{
    UINT command;
    UINT menu;    // 0: none
    UINT prompt;  // 0: none
    UINT tip;     // 0: none
};

constexpr Row kRows[] = {
    // Popups
    {33183, 4145, 0, 0},  // File
    {33187, 4166, 0, 0},  // View
    {33188, 4228, 0, 0},  // PLC
    {33191, 4252, 0, 0},  // Window
    {33193, 4262, 0, 0},  // Help
    {40147, 4167, 0, 0},  // View > Component
    // File
    {57600, 4146, 4387, 4604},
    {33274, 4147, 4388, 4605},
    {33243, 4148, 4389, 0},
    {33273, 4149, 4390, 4606},
    {33142, 4150, 4391, 0},
    {33265, 4157, 4397, 4607},
    {57665, 4160, 4400, 0},
    // View
    {40152, 4170, 4418, 0},
    {33154, 4171, 4419, 0},
    {33155, 4172, 4420, 0},
    {33156, 4173, 4421, 0},
    {33157, 4174, 4422, 0},
    {33158, 4176, 4424, 0},
    {33124, 4175, 4423, 0},
    {33232, 4856, 4471, 0},
    {33392, 4766, 4472, 0},
    {33371, 4855, 4423, 0},
    {33160, 4177, 4425, 0},
    {33360, 4178, 4426, 4618},
    // PLC
    {33134, 4236, 4482, 4616},
    {33135, 4237, 4483, 4617},
    // Window
    {33174, 4253, 4504, 0},
    {33315, 4254, 4505, 0},
    {33316, 4255, 4506, 0},
    // Help
    {33182, 4267, 4520, 0},
};

}  // namespace

void PdFillCommandTexts(std::map<UINT, UINT> (&tables)[3])
{
    for (auto& table : tables)
        table.clear();
    for (const Row& row : kRows) {
        // A zero column makes no entry, so the row {33243, 4148, 4389, 0} enters the menu and
        // prompt maps but not the tip map.
        if (row.menu)
            tables[0][row.command] = row.menu;
        if (row.prompt)
            tables[1][row.command] = row.prompt;
        if (row.tip)
            tables[2][row.command] = row.tip;
    }
    // Both ends count, so these 16 ids share prompt 4601.
    for (UINT id = 57616; id <= 57631; ++id)
        tables[1][id] = 4601;
    PdFillShellCommandTexts(tables);
}
