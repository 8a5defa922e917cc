// The picture check of a redraw: the stores a redraw would make, noted in any order, one by
// one or a list at a time, against the cells that the network shows.
#include "NcCompiledCode.h"
#include "NetcompileFixture.h"

#include <Objkeep/PdLadObjMgr.h>
#include <Sysbase/code/PdLiteralOperand.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace
{
using namespace nctest;

// A cell as the redraw draws it: its position, its record and its operand slots.
struct Drawing
{
    WORD row = 0;
    WORD col = 0;
    GRID_MATRIX_ELEMENT element;
    std::vector<const CBaseOperand*> slots;
};

GRID_MATRIX_ELEMENT Record(WORD id, GRID_GRAPHIC graphic, const char* text)
{
    GRID_MATRIX_ELEMENT element;
    element.instId = id;
    element.graphic = graphic;
    PdCopyGridText(element.regions[0].text1, text);
    element.regions[1].align2 = 2;
    return element;
}

class NcDrawnPictureTest : public NetcompileTest
{
protected:
    NcDrawnPictureTest() : m_Word(WordOf(100)), m_Other(WordOf(102)) {}

    static PdAddressOperand WordOf(DWORD offset)
    {
        ADDRESS_STRUCT address;
        address.m_eMode = ADDR_DIRECT;
        address.m_eArea = AREA_V;
        address.m_eSize = OPSIZE_WORD;
        address.m_ulOffset = offset;
        return PdAddressOperand(address);
    }

    // A contact, a box with an empty slot between two operands, and a coil, in the order of
    // their positions.
    std::vector<Drawing> Picture() const
    {
        return {{0, 0, Record(20, CONTACT, "I0.0"), {&m_Input}},
                {0, 1, Record(1001, BOX_POWER, "SBR_0"), {&m_Input, nullptr, &m_Word}},
                {1, 1, Record(27, COIL, "Q0.0"), {&m_Output}}};
    }

    // A ladder network that shows the picture, stored as the redraw stores it.
    WORD Shown(const std::vector<Drawing>& picture)
    {
        const WORD network = NewNetwork(PD_LANG_LAD);
        m_Lists.clear();
        m_Lists.reserve(picture.size());
        std::vector<PdPictureCell> cells;
        for (const Drawing& d : picture)
        {
            m_Lists.emplace_back();
            for (const CBaseOperand* pOperand : d.slots)
                m_Lists.back().InsertAt(static_cast<WORD>(m_Lists.back().GetSize()), pOperand);
            cells.push_back({d.row, d.col, &d.element, &m_Lists.back()});
        }
        PdLadObjMgr lad;
        EXPECT_EQ(lad.StoreCells(m_Pou, network, cells, false, 1), 0);
        return network;
    }

    PdNetwork& Network(WORD network) { return PdPouObjMgr::Network(m_Pou, network); }

    const PdAddressOperand m_Input = BitOf(AREA_I, 0, 0);
    const PdAddressOperand m_Output = BitOf(AREA_Q, 0, 0);
    const PdAddressOperand m_Word;
    const PdAddressOperand m_Other;
    // The operand lists of the cells stored; they stay until the next Shown.
    std::vector<PdOperandList> m_Lists;
};

// How the stores of a drawing are noted: operand by operand (LAD: the empty slots left out),
// as one list each (LAD or FBD), in the order of the positions or the other way round.
struct Noting
{
    const char* name;
    bool lists;
    bool emptySlots;
    bool reversed;
};
const std::vector<Noting> kNotings = {
    {"operand by operand", false, false, false},
    {"operand by operand, cells from the last", false, false, true},
    {"each cell's list", true, false, false},
    {"each cell's list, cells from the last", true, false, true},
    {"each cell's list with its empty slots", true, true, false},
};

void Note(NcDrawnPicture& picture, const std::vector<Drawing>& drawings, const Noting& how,
          std::vector<PdOperandList>& lists)
{
    std::vector<const Drawing*> order;
    for (const Drawing& d : drawings)
        order.push_back(&d);
    if (how.reversed)
        std::reverse(order.begin(), order.end());
    lists.clear();
    lists.reserve(order.size());
    for (const Drawing* pDrawing : order)
    {
        ASSERT_TRUE(picture.Cell(pDrawing->row, pDrawing->col, pDrawing->element));
        lists.emplace_back();
        for (const CBaseOperand* pOperand : pDrawing->slots)
            lists.back().InsertAt(static_cast<WORD>(lists.back().GetSize()), pOperand);
        if (how.lists)
        {
            picture.Operands(lists.back(), how.emptySlots);
            continue;
        }
        for (size_t i = 0; i < pDrawing->slots.size(); ++i)
        {
            if (pDrawing->slots[i] != nullptr)
                picture.Operand(static_cast<WORD>(i), pDrawing->slots[i]);
        }
    }
}

// Whatever the way the stores are noted, the picture is the network's where every cell is
// the one drawn at its place, and differs from it in any field the stored form holds, in an
// operand or a cell more or less, and in a status word.
TEST_F(NcDrawnPictureTest, APictureIsShownOnlyByTheCellsItWouldStore)
{
    CLiteralOperand literal;
    literal.SetValue(DWORD{5});
    using Change = std::function<void(std::vector<Drawing>&)>;
    struct Case
    {
        const char* name;
        Change change;
        bool shown;
    };
    const std::vector<Case> cases = {
        {"the same", [](std::vector<Drawing>&) {}, true},
        {"instruction", [](std::vector<Drawing>& p) { p[2].element.instId = 28; }, false},
        {"sub-id", [](std::vector<Drawing>& p) { p[1].element.subId = 1; }, false},
        {"graphic", [](std::vector<Drawing>& p) { p[0].element.graphic = COIL; }, false},
        {"vertical", [](std::vector<Drawing>& p) { p[0].element.vertical = 2; }, false},
        {"box line", [](std::vector<Drawing>& p) { p[1].element.boxBottom = 1; }, false},
        {"a text", [](std::vector<Drawing>& p) { p[1].element.regions[0].text1[4] = '1'; }, false},
        {"an alignment", [](std::vector<Drawing>& p) { p[2].element.regions[1].align2 = 0; }, false},
        {"a status word", [](std::vector<Drawing>& p) { p[0].element.status2 = 1; }, false},
        {"a power, not stored", [](std::vector<Drawing>& p) { p[0].element.regions[2].power1 = 1; }, true},
        {"an operand's address", [&](std::vector<Drawing>& p) { p[1].slots[2] = &m_Other; }, false},
        {"an operand in the empty slot", [&](std::vector<Drawing>& p) { p[1].slots[1] = &m_Other; }, false},
        {"an empty slot in an operand's place", [](std::vector<Drawing>& p) { p[1].slots[0] = nullptr; }, false},
        {"a literal in an operand's place", [&](std::vector<Drawing>& p) { p[2].slots[0] = &literal; }, false},
        {"an operand more", [&](std::vector<Drawing>& p) { p[0].slots.push_back(&m_Word); }, false},
        {"an operand less", [](std::vector<Drawing>& p) { p[1].slots.pop_back(); }, false},
        {"a cell more",
         [](std::vector<Drawing>& p) {
             p.push_back({2, 0, Record(20, CONTACT, "I0.1"), {}});
         },
         false},
        {"a cell less", [](std::vector<Drawing>& p) { p.pop_back(); }, false},
        {"a cell elsewhere", [](std::vector<Drawing>& p) { p[2].row = 2; }, false},
    };
    const WORD network = Shown(Picture());
    for (const Noting& how : kNotings)
    {
        SCOPED_TRACE(how.name);
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            std::vector<Drawing> drawn = Picture();
            c.change(drawn);
            NcDrawnPicture picture(Network(network), drawn.size());
            std::vector<PdOperandList> lists;
            Note(picture, drawn, how, lists);
            EXPECT_EQ(picture.IsShownBy(PD_LANG_LAD), c.shown);
            EXPECT_FALSE(picture.IsShownBy(PD_LANG_FBD));
        }
    }
}

// A cell stored again keeps its operands and takes the last record; an operand stored again
// replaces the one in its slot. Noted so, the picture is still the network's where the last
// stores are what it shows, and not where they are not.
TEST_F(NcDrawnPictureTest, ACellStoredAgainIsComparedAsItsLastStoresLeaveIt)
{
    const WORD network = Shown(Picture());
    const std::vector<Drawing> drawn = Picture();
    const GRID_MATRIX_ELEMENT other = Record(21, CONTACT, "I0.7");
    PdOperandList first;
    first.InsertAt(0, &m_Word);
    PdOperandList two;
    two.InsertAt(0, &m_Word);
    two.InsertAt(1, &m_Other);
    PdOperandList boxSlots;
    for (const CBaseOperand* pOperand : drawn[1].slots)
        boxSlots.InsertAt(static_cast<WORD>(boxSlots.GetSize()), pOperand);
    struct Case
    {
        const char* name;
        std::function<void(NcDrawnPicture&)> note;
        bool shown;
        // Whether the other cells are noted first, as drawn.
        bool others = true;
    };
    const std::vector<Case> cases = {
        {"another record first",
         [&](NcDrawnPicture& p)
         {
             p.Cell(0, 0, other);
             p.Cell(0, 0, drawn[0].element);
             p.Operand(0, drawn[0].slots[0]);
         },
         true},
        {"another record last",
         [&](NcDrawnPicture& p)
         {
             p.Cell(0, 0, drawn[0].element);
             p.Operand(0, drawn[0].slots[0]);
             p.Cell(0, 0, other);
         },
         false},
        {"a list, then its operand replaced",
         [&](NcDrawnPicture& p)
         {
             p.Cell(0, 0, drawn[0].element);
             p.Operands(first, false);
             p.Operand(0, drawn[0].slots[0]);
         },
         true},
        {"a list of two, then its first replaced",
         [&](NcDrawnPicture& p)
         {
             p.Cell(0, 0, drawn[0].element);
             p.Operands(two, false);
             p.Operand(0, drawn[0].slots[0]);
         },
         false},
        {"a list, then the cell again with an operand more",
         [&](NcDrawnPicture& p)
         {
             p.Cell(0, 0, drawn[0].element);
             p.Operands(first, false);
             p.Cell(0, 0, drawn[0].element);
             p.Operand(0, drawn[0].slots[0]);
             p.Operand(1, &m_Word);
         },
         false},
        {"the box's list after the cells below it",
         [&](NcDrawnPicture& p)
         {
             p.Cell(1, 1, drawn[2].element);
             p.Operands(first, false);
             p.Operand(0, drawn[2].slots[0]);
             p.Cell(0, 0, drawn[0].element);
             p.Operand(0, drawn[0].slots[0]);
             p.Cell(0, 1, drawn[1].element);
             p.Operands(boxSlots, true);
         },
         true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<Drawing> positions = drawn;
        NcDrawnPicture picture(Network(network), 1);
        if (c.others)
        {
            for (size_t i = 1; i < positions.size(); ++i)
            {
                picture.Cell(positions[i].row, positions[i].col, positions[i].element);
                for (size_t s = 0; s < positions[i].slots.size(); ++s)
                {
                    if (positions[i].slots[s] != nullptr)
                        picture.Operand(static_cast<WORD>(s), positions[i].slots[s]);
                }
            }
        }
        c.note(picture);
        EXPECT_EQ(picture.IsShownBy(PD_LANG_LAD), c.shown);
    }
}

} // namespace
