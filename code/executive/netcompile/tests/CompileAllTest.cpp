// Compile All as the menu runs it, over a unit that holds every kind of network the compilers
// meet: dense and small ladder networks, small block diagrams and one that fills the grid,
// statement lists, an operand shown by its symbol, and empty networks of each language. The
// stored networks, their assembled code and the cross reference after each pass are compared
// with a digest of what this compiler produced when the test was written, so that a change
// that should only make the compile cheaper cannot change what it stores.
#include "NetcompileFixture.h"

#include <Netcompile/Netcompile.h>
#include <Objkeep/PdSymObjMgr.h>
#include <Objkeep/PdXrefObjMgr.h>
#include <Sysbase/data/PdReference.h>
#include <Sysbase/symbols/PdGlobal.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace nctest
{
namespace
{

PdAddressOperand Bit(MEMORY_AREA_MASK area, DWORD bit)
{
    return BitOf(area, bit / 8, bit % 8);
}

void Place(PdCellNetwork& network, int row, int col, PdCellElement& cell)
{
    // A new ladder network already holds its start cell at (0, 0).
    if (!network.GetElements().InsertAt(static_cast<WORD>(row), static_cast<WORD>(col), &cell))
        network.GetElements().ReplaceAt(static_cast<WORD>(row), static_cast<WORD>(col), &cell);
}

void LadCellAt(PdCellNetwork& network, int row, int col, WORD id, GRID_GRAPHIC kind, GRID_VERTICAL links,
               MEMORY_AREA_MASK area, DWORD bit)
{
    PdCellElement cell;
    GRID_MATRIX_ELEMENT e;
    e.instId = id;
    e.graphic = kind;
    e.vertical = links;
    cell.SetMatrixElement(e);
    if (area != AREA_NONE)
    {
        const PdAddressOperand operand = Bit(area, bit);
        cell.AddOperand(&operand);
    }
    Place(network, row, col, cell);
}

// 32 rows by 32 columns: one contact at the rail feeding 32 branches of 30 contacts and a coil.
void DenseLad(PdCellNetwork& network)
{
    for (int row = 0; row < 32; ++row)
    {
        const GRID_VERTICAL links = row == 0 ? 2 : row == 31 ? 1 : 3;
        if (row == 0)
            LadCellAt(network, 0, 0, 20, CONTACT, links, AREA_I, 0);
        else
            LadCellAt(network, row, 0, 0, NO_ELEMENT, links, AREA_NONE, 0);
        for (int col = 1; col < 31; ++col)
            LadCellAt(network, row, col, (row + col) % 3 == 0 ? 21 : 20, CONTACT, 0, AREA_I,
                      static_cast<DWORD>((row * 31 + col) % 128));
        LadCellAt(network, row, 31, 27, COIL, 0, AREA_Q, static_cast<DWORD>(row));
    }
}

// A parallel pair at the rail feeding three branches of a contact and a coil each: not the
// layout the redraw gives it, so the first compile stores the redrawn picture.
void SmallLad(PdCellNetwork& network, int n)
{
    LadCellAt(network, 0, 0, 20, CONTACT, 2, AREA_I, static_cast<DWORD>(n % 64));
    LadCellAt(network, 0, 1, 20, CONTACT, 0, AREA_I, 2);
    LadCellAt(network, 0, 2, 27, COIL, 0, AREA_Q, static_cast<DWORD>(n % 32));
    LadCellAt(network, 1, 0, 21, CONTACT, 3, AREA_I, 1);
    LadCellAt(network, 1, 1, 20, CONTACT, 0, AREA_I, 3);
    LadCellAt(network, 1, 2, 27, COIL, 0, AREA_Q, 33);
    LadCellAt(network, 2, 0, 0, NO_ELEMENT, 1, AREA_NONE, 0);
    LadCellAt(network, 2, 1, 21, CONTACT, 0, AREA_I, 4);
    LadCellAt(network, 2, 2, 27, COIL, 0, AREA_Q, 34);
}

// One cell of a block diagram; the operands (area AREA_NONE: a wire pin) go to the box's
// first cell.
void FbdCellAt(PdCellNetwork& network, int row, int col, WORD id, GRID_GRAPHIC kind, GRID_CELL_LINE top,
               GRID_CELL_LINE bottom, int inPin, int outPin, GRID_VERTICAL links,
               const std::vector<std::pair<MEMORY_AREA_MASK, DWORD>>& operands)
{
    PdCellElement cell;
    GRID_MATRIX_ELEMENT e;
    e.instId = id;
    e.graphic = kind;
    e.vertical = links;
    e.boxTop = top;
    e.boxBottom = bottom;
    e.regions[0].tick1 = inPin;
    e.regions[0].tick2 = outPin;
    cell.SetMatrixElement(e);
    for (const auto& [area, bit] : operands)
    {
        if (area == AREA_NONE)
        {
            cell.AddOperand(nullptr);
            continue;
        }
        const PdAddressOperand operand = Bit(area, bit);
        cell.AddOperand(&operand);
    }
    Place(network, row, col, cell);
}

// A two-input AND or OR box on rows row and row + 1: input 0 an operand (bit >= 0) or a wire
// from the left, input 1 an operand; its output a wire to the right.
void LogicBox(PdCellNetwork& network, int row, int col, bool isAnd, int first, int second, bool negated)
{
    const WORD id = isAnd ? 50 : 85;
    const auto in = [](int bit)
    { return bit < 0 ? std::make_pair(AREA_NONE, DWORD{0}) : std::make_pair(AREA_I, static_cast<DWORD>(bit)); };
    FbdCellAt(network, row, col, id, BOX_POWER, 1, 0, negated ? 1 : 2, 2, 0, {in(first), in(second), {AREA_NONE, 0}});
    FbdCellAt(network, row + 1, col, id, BOX_POWER, 0, 1, 2, 0, 0, {});
}

// 16 chains of 30 two-input boxes joined by one 16-input OR box and an assignment: more than
// the grid holds once every box's operands take a column of their own.
void DenseFbd(PdCellNetwork& network)
{
    for (int chain = 0; chain < 16; ++chain)
    {
        for (int col = 0; col < 30; ++col)
            LogicBox(network, chain * 2, col, (chain + col) % 3 != 0, col == 0 ? (chain + 1) % 64 : -1,
                     (chain * 7 + col * 3) % 64, col % 4 == 0 && col > 0);
    }
    for (int row = 0; row <= 30; ++row)
    {
        std::vector<std::pair<MEMORY_AREA_MASK, DWORD>> operands;
        if (row == 0)
            operands.assign(17, {AREA_NONE, 0});
        FbdCellAt(network, row, 30, 83 + 16, row % 2 == 0 ? BOX_POWER : BOX_NO_POWER, row == 0 ? 1 : 0,
                  row == 30 ? 1 : 0, row % 2 == 0 ? 2 : 0, row == 0 ? 2 : 0, 0, operands);
    }
    FbdCellAt(network, 0, 31, 122, BOX_POWER, 1, 1, 2, 0, 0, {{AREA_Q, 0}, {AREA_NONE, 0}});
}

// An AND box whose output branches into an AND box and an OR box with a negated input, each
// assigned to an output.
void SmallFbd(PdCellNetwork& network, int n)
{
    LogicBox(network, 0, 0, true, n % 64, 1, false);
    FbdCellAt(network, 0, 1, 1, HORIZONTAL, 0, 0, 0, 0, 2, {});
    FbdCellAt(network, 1, 1, 0, NO_ELEMENT, 0, 0, 0, 0, 3, {});
    FbdCellAt(network, 2, 1, 0, NO_ELEMENT, 0, 0, 0, 0, 1, {});
    LogicBox(network, 0, 2, true, -1, 2, false);
    LogicBox(network, 2, 2, false, -1, 3, true);
    FbdCellAt(network, 0, 3, 122, BOX_POWER, 1, 1, 2, 0, 0, {{AREA_Q, static_cast<DWORD>(n % 32)}, {AREA_NONE, 0}});
    FbdCellAt(network, 2, 3, 122, BOX_POWER, 1, 1, 2, 0, 0, {{AREA_Q, 33}, {AREA_NONE, 0}});
}

void Stl(PdLineNetwork& network, int n)
{
    const WORD ids[] = {510, 511, 512, 514, 529, 511, 532, 531, 514, 532};
    for (WORD line = 0; line < 10; ++line)
    {
        PdLineElement element;
        element.SetInstId(ids[line]);
        if (ids[line] != 529 && ids[line] != 531)
        {
            const PdAddressOperand operand = Bit(ids[line] == 532 ? AREA_Q : AREA_I, (line + n) % 64);
            element.AddOperand(&operand);
        }
        network.AddElement(&element);
    }
}

// 64-bit FNV-1a over the bytes given.
struct Digest
{
    std::uint64_t value = 1469598103934665603ull;
    void Add(const void* data, size_t size)
    {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i)
        {
            value ^= p[i];
            value *= 1099511628211ull;
        }
    }
    template <class T> void AddValue(const T& v) { Add(&v, sizeof v); }
};

class CompileAllTest : public NetcompileTest
{
protected:
    enum Kind
    {
        kDenseLad,
        kSmallLad,
        kDenseFbd,
        kSmallFbd,
        kStl,
        kEmptyLad,
        kEmptyFbd,
        kEmptyStl,
    };
    struct Built
    {
        Kind kind;
        WORD network;
    };

    // The unit: every kind, the small ones several times with other operands; one small
    // ladder network shows the output Q0.0, which the symbol table names.
    void BuildUnit()
    {
        PdSymObjMgr symbols;
        Pd_ID table;
        ASSERT_EQ(symbols.Insert(3000, table), 0);
        ASSERT_EQ(InsertSymbol(symbols, table, 0, "Motor", Bit(AREA_Q, 0).GetAddress()), 0);

        WORD count = 0;
        ASSERT_EQ(m_PouMgr.GetNetCnt(m_Pou, count), 0);
        if (count > 0)
        {
            ASSERT_EQ(m_PouMgr.Delete(m_Pou, 0, count), 0);
        }
        const std::vector<std::pair<Kind, int>> plan = {
            {kDenseLad, 0}, {kSmallLad, 0}, {kSmallLad, 1},  {kSmallLad, 32}, {kEmptyLad, 0}, {kDenseFbd, 0},
            {kSmallFbd, 0}, {kSmallFbd, 5}, {kSmallFbd, 32}, {kEmptyFbd, 0},  {kStl, 0},      {kStl, 7},
            {kEmptyStl, 0}, {kSmallLad, 3}, {kStl, 9},       {kSmallFbd, 9}};
        for (const auto& [kind, n] : plan)
        {
            const LANGUAGE language = kind == kDenseLad || kind == kSmallLad || kind == kEmptyLad ? PD_LANG_LAD
                                      : kind == kStl || kind == kEmptyStl                         ? PD_LANG_STL
                                                                                                  : PD_LANG_FBD;
            const WORD network = static_cast<WORD>(m_aBuilt.size());
            PdPouObjMgr::Pou(m_Pou).InsertNetwork(network, language, 1);
            PdNetwork& built = PdPouObjMgr::Network(m_Pou, network);
            auto* pCells = dynamic_cast<PdCellNetwork*>(&built);
            auto* pLines = dynamic_cast<PdLineNetwork*>(&built);
            switch (kind)
            {
            case kDenseLad:
                DenseLad(*pCells);
                break;
            case kSmallLad:
                SmallLad(*pCells, n);
                break;
            case kDenseFbd:
                DenseFbd(*pCells);
                break;
            case kSmallFbd:
                SmallFbd(*pCells, n);
                break;
            case kStl:
                Stl(*pLines, n);
                break;
            default:
                break;
            }
            m_aBuilt.push_back({kind, network});
        }
    }

    // One pass of Compile All as the menu runs it: the cross reference emptied, then each
    // network compiled with the time stamps locked, its unit's undo list dropped and commit
    // set. The compile errors of the pass.
    int CompilePass()
    {
        PdXrefObjMgr().Clear();
        int errors = 0;
        for (const Built& built : m_aBuilt)
            errors += CompileOne(built.network);
        return errors;
    }

    // One network compiled as a pass compiles it. Its compile errors.
    int CompileOne(WORD network)
    {
        PdPrjObjMgr prj;
        int errors = 0;
        int size = 0;
        prj.SetTimeStampLock(TRUE);
        m_PouMgr.FlushUndo(m_Pou);
        const LANGUAGE language = PdPouObjMgr::Network(m_Pou, network).GetLanguage();
        LONG status = 0;
        if (language == PD_LANG_LAD)
            status = g_LadCompiler.CompileNetwork(m_Pou, network, errors, size, 1, 0);
        else if (language == PD_LANG_FBD)
            status = g_FbdCompiler.CompileNetwork(m_Pou, network, errors, size, 1, 0);
        else
            status = g_StlCompiler.CompileNetwork(m_Pou, network, errors, size, 1);
        prj.SetTimeStampLock(FALSE);
        EXPECT_EQ(status, 0) << "network " << network;
        return errors;
    }

    std::vector<std::vector<BYTE>> StoredNetworks()
    {
        std::vector<std::vector<BYTE>> forms;
        for (const Built& built : m_aBuilt)
            forms.push_back(StoredForm(built.network));
        return forms;
    }

    // The stored record and the assembled code of every network, then every entry of the
    // cross reference.
    std::uint64_t ProgramDigest()
    {
        Digest digest;
        for (const Built& built : m_aBuilt)
        {
            const std::vector<BYTE> record = StoredForm(built.network);
            digest.Add(record.data(), record.size());
            CByteArray code;
            CEdgeTable edges;
            const LONG status = PdPouObjMgr::Network(m_Pou, built.network).GetCompInsts().Assemble(code, edges, m_Pou);
            digest.AddValue(status);
            for (int i = 0; i < code.GetSize(); ++i)
                digest.AddValue(code[i]);
        }
        PdXrefObjMgr xref;
        WORD count = 0;
        xref.GetNumberReferences(&count);
        digest.AddValue(count);
        for (WORD i = 0; i < count; ++i)
        {
            ADDRESS_STRUCT address;
            PdReference reference;
            xref.GetReference(i, address, reference);
            const DWORD fields[] = {static_cast<DWORD>(address.m_eArea),
                                    static_cast<DWORD>(address.m_eSize),
                                    address.m_ulOffset,
                                    reference.GetInstId(),
                                    reference.GetSubId(),
                                    static_cast<DWORD>(reference.GetPath().m_eKind),
                                    reference.GetPath().m_Lad.m_nNetwork,
                                    reference.GetPath().m_Lad.m_nCell,
                                    reference.GetPath().m_Fbd.m_nNetwork,
                                    reference.GetPath().m_Fbd.m_nCell,
                                    reference.GetPath().m_Stl.m_nNetwork,
                                    reference.GetPath().m_Stl.m_nLine};
            digest.AddValue(fields);
        }
        return digest.value;
    }

    static std::string Hex(std::uint64_t value)
    {
        char text[24];
        std::snprintf(text, sizeof text, "0x%016llx", static_cast<unsigned long long>(value));
        return text;
    }

    WORD References()
    {
        WORD count = 0;
        PdXrefObjMgr().GetNumberReferences(&count);
        return count;
    }

    std::vector<Built> m_aBuilt;
};

// What this compiler stores, assembles and enters for the unit: after the first pass, which
// stores the redrawn pictures, and after the passes that find them drawn already.
constexpr std::uint64_t kCompiledUnit = 0x134f2c2fc30ce354;
// The same unit after its block diagram's first input moved to I0.6.
constexpr std::uint64_t kChangedUnit = 0x2fac74585675c9c0;

TEST_F(CompileAllTest, EveryPassStoresCompilesAndEntersTheUnitAsBefore)
{
    BuildUnit();
    ASSERT_EQ(m_aBuilt.size(), 16u);
    for (int pass = 1; pass <= 3; ++pass)
    {
        SCOPED_TRACE("pass " + std::to_string(pass));
        EXPECT_EQ(CompilePass(), 0);
        EXPECT_GT(References(), 0);
        EXPECT_EQ(Hex(ProgramDigest()), Hex(kCompiledUnit));
    }
}

// A network put back in a layout of its own that compiles to the same code, and one whose
// operand changed, are redrawn by the next pass: the unit is the first pass's again, and then
// the changed operand's.
TEST_F(CompileAllTest, ANetworkChangedSinceTheLastPassIsDrawnAgain)
{
    BuildUnit();
    ASSERT_EQ(CompilePass(), 0);
    ASSERT_EQ(CompilePass(), 0);
    const std::uint64_t compiled = ProgramDigest();

    // The second small ladder network drawn again as it was built, before any compile.
    auto& relaid = dynamic_cast<PdCellNetwork&>(PdPouObjMgr::Network(m_Pou, m_aBuilt[2].network));
    relaid.GetElements().Empty();
    SmallLad(relaid, 1);
    // A block diagram's first input on another address.
    auto& changed = dynamic_cast<PdCellNetwork&>(PdPouObjMgr::Network(m_Pou, m_aBuilt[7].network));
    changed.GetElements().Empty();
    SmallFbd(changed, 5);
    ASSERT_EQ(CompilePass(), 0);
    EXPECT_EQ(Hex(ProgramDigest()), Hex(compiled));

    changed.GetElements().Empty();
    SmallFbd(changed, 6);
    ASSERT_EQ(CompilePass(), 0);
    const std::uint64_t other = ProgramDigest();
    EXPECT_NE(Hex(other), Hex(compiled));
    EXPECT_EQ(Hex(other), Hex(kChangedUnit));
}

// A network laid out anew with the code it had is redrawn by the compile, which is then the
// unit's one undo step: Undo gives back every network byte for byte, the relaid picture with
// its list, and the unit's time stamp.
TEST_F(CompileAllTest, UndoAfterARedrawGivesBackEveryNetworkAsItWas)
{
    struct Case
    {
        const char* what;
        std::size_t index;
        void (*relay)(PdCellNetwork&);
    };
    const Case cases[] = {
        {"small ladder", 2, [](PdCellNetwork& net) { SmallLad(net, 1); }},
        {"ladder behind the statement lists", 13, [](PdCellNetwork& net) { SmallLad(net, 3); }},
        {"block diagram", 7, [](PdCellNetwork& net) { SmallFbd(net, 5); }},
        {"last block diagram", 15, [](PdCellNetwork& net) { SmallFbd(net, 9); }},
    };
    BuildUnit();
    ASSERT_EQ(CompilePass(), 0);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const WORD network = m_aBuilt[c.index].network;
        auto& relaid = dynamic_cast<PdCellNetwork&>(PdPouObjMgr::Network(m_Pou, network));
        relaid.GetElements().Empty();
        c.relay(relaid);
        SYSTEMTIME stamp{};
        stamp.wYear = 2001;
        stamp.wMonth = 2;
        stamp.wDay = 3;
        stamp.wHour = 4;
        PdPouObjMgr::Pou(m_Pou).SetTimeModified(&stamp);
        const std::vector<std::vector<BYTE>> before = StoredNetworks();

        ASSERT_EQ(CompileOne(network), 0);
        // The compile drew the network again.
        ASSERT_NE(StoredForm(network), before[c.index]);
        ASSERT_EQ(UndoUnit(), 0);

        const std::vector<std::vector<BYTE>> undone = StoredNetworks();
        for (std::size_t i = 0; i < before.size(); ++i)
            EXPECT_EQ(undone[i], before[i]) << "network " << i;
        const SYSTEMTIME now = PdPouObjMgr::Pou(m_Pou).GetTimeModified();
        EXPECT_EQ(std::memcmp(&now, &stamp, sizeof stamp), 0);
    }
}

} // namespace
} // namespace nctest
