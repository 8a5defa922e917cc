// The frame that the ladder and block-diagram compilers share, run for each language: its
// events carry the network's language, a compile stores the same code inside an undo
// recording (through the object manager) as outside one (straight into the network), and a
// conversion from a statement list is one undo step that puts the unit back.
#include "FbdPictures.h"
#include "NetcompileFixture.h"

#include <Netcompile/Netcompile.h>
#include <Objkeep/PdXrefObjMgr.h>
#include <Sysbase/code/PdLineNetwork.h>

#include <algorithm>
#include <functional>

namespace
{
using namespace nctest;

// One language of the frame: its compiler, its event path, and drawings of I0.0 AND I0.1
// to Q0.0, with and without an unfinished element at row 1, column 3.
struct Language
{
    const char* name;
    LANGUAGE language;
    // A reference to one of the global compilers, called through the type both share; this lets
    // one test body serve both languages.
    NcNetworkFrame& compiler;
    EVENT_PATH_TYPE path;
    // Takes the unit, the network and whether to add the unfinished element. The ladder entry
    // ignores the unit, because Draw already works on m_Pou.
    std::function<void(const Pd_ID&, WORD, bool)> draw;
};

// The tests loop over Languages() and add new networks to the same unit in each round. Whatever
// outlives a round, such as the event log, the cross reference or a symbol row, has to be cleared
// by the test before the next round counts on it.
class NetworkFrameTest : public NetcompileTest
{
protected:
    void DrawLad(WORD network, bool unfinished)
    {
        std::vector<LadCell> cells = {Contact(0, 0, 0), Contact(0, 1, 1), Coil(0, 2, 0)};
        if (unfinished)
        {
            // Starts as a normal contact of I0.2 and changes only the id, from 20 to 2. Row 1,
            // column 3 is where the mistake test expects the event, so the two must be moved
            // together.
            LadCell cell = Contact(1, 3, 2);
            cell.id = 2;
            cells.push_back(cell);
        }
        Draw(network, cells);
    }

    // Static, so that its address fits the draw member directly; the unit therefore comes in as a
    // parameter.
    static void DrawFbdAnd(const Pd_ID& pou, WORD network, bool unfinished)
    {
        // One box with inputs I0.0 and I0.1 and output Q0.0, the same logic as the ladder row, so
        // both languages can be held to the same expected operands.
        std::vector<FbdCell> cells = LogicBox(0, 0, true, {{In(0)}, {In(1)}}, Out(0));
        if (unfinished)
            cells.push_back({1, 3, 2, BOX_POWER, 0, 1, 1, 2, 2, {}});
        DrawFbd(pou, network, cells);
    }

    // The ladder entry captures this, so the list must not outlive the fixture object.
    std::vector<Language> Languages()
    {
        return {
            {"ladder", PD_LANG_LAD, g_LadCompiler, EVENT_PATH_LAD,
             [this](const Pd_ID&, WORD network, bool unfinished) { DrawLad(network, unfinished); }},
            {"block diagram", PD_LANG_FBD, g_FbdCompiler, EVENT_PATH_FBD, &DrawFbdAnd},
        };
    }

    // Instructions an earlier compile left, which the next one replaces or removes.
    void WithOldInstructions(WORD network)
    {
        // A single LD is a recognisable leftover: a refused compile must bring the list to 0
        // instructions and a good one to at least 3, so a list still holding 1 shows that the
        // compile did not store its result.
        PdInstructionList old(g_pProject);
        old.AddNew(NC_ID_LD);
        ASSERT_EQ(m_PouMgr.SetInstructions(m_Pou, network, old), 0);
    }

    // The names of the symbols the network's picture shows, cell by cell.
    std::vector<std::string> SymbolsShown(WORD network)
    {
        std::vector<std::string> names;
        PdLadObjMgr cells;
        PdCellElementMap* pMap = nullptr;
        if (cells.GetNetwork(m_Pou, network, pMap) != 0 || pMap == nullptr)
            return names;
        // Unlike Picture, this goes through all the operands of a cell and keeps only those shown
        // by a symbol. Addresses are passed over, so a picture without symbols gives an empty
        // list, and a symbol shown in two cells appears twice.
        pMap->ForEachCell(
            [&](const PdCellElement& cell)
            {
                for (int i = 0; i < cell.GetOperandCnt(); ++i)
                {
                    const CBaseOperand* pOperand = cell.GetOperand(static_cast<WORD>(i));
                    if (pOperand != nullptr && pOperand->GetOperandType() == OPERAND_VARIABLE)
                        names.emplace_back(static_cast<COperand>(*pOperand).m_Variable.m_strName);
                }
            });
        return names;
    }

    std::vector<BYTE> UnitBytes()
    {
        // Stores the whole unit, not just one network, so a comparison also notices changes
        // outside the network under test.
        CCompMemFile file;
        PdPouObjMgr::Pou(m_Pou).Store(file);
        std::vector<BYTE> bytes(file.GetLength());
        file.SeekToBegin();
        if (!bytes.empty())
            file.ReadBytes(bytes.data(), static_cast<UINT>(bytes.size()));
        return bytes;
    }
};

// A mistake in the drawing is not a failure of the call: CompileNetwork still returns 0, and the
// mistake shows in the error count, in the log and in the emptied instruction list.
TEST_F(NetworkFrameTest, ADrawingMistakeIsAnEventOfTheNetworksLanguageAtItsCell)
{
    for (const Language& l : Languages())
    {
        SCOPED_TRACE(l.name);
        const WORD network = NewNetwork(l.language);
        l.draw(m_Pou, network, true);
        WithOldInstructions(network);
        // Needed in each round, since exactly one event is asserted and the event of the previous
        // language would otherwise be counted too.
        LOG_ClearEvents();
        // The counts begin at -1, which no assertion accepts, so a compile that does not fill in
        // the errors cannot pass.
        int errors = -1;
        int size = -1;
        ASSERT_EQ(l.compiler.CompileNetwork(m_Pou, network, errors, size, 0, 0), 0);
        EXPECT_EQ(errors, 1);
        EXPECT_EQ(Instructions(network).GetSize(), 0);
        int count = 0;
        LOG_GetNumEvents(&count);
        ASSERT_EQ(count, 1);
        char text[EVENT_TEXT_BUFFER_SIZE + 1] = {};
        EVENT_PATH_UNION path;
        LOG_GetEventAt(0, text, &path);
        EXPECT_EQ(path.pathType, l.path);
        EXPECT_EQ(path.status, SC_NC_UNFINISHED_ELEMENT);
        EXPECT_EQ(path.ladFbd.network, network);
        EXPECT_EQ(path.ladFbd.row, 1);
        EXPECT_EQ(path.ladFbd.column, 3);
    }
}

// Both passes start from the same drawing and the same old instruction, each in a network of its
// own, so the recording is the only intended difference between them.
TEST_F(NetworkFrameTest, ACompileStoresTheSameCodeInsideAndOutsideARecording)
{
    for (const Language& l : Languages())
    {
        SCOPED_TRACE(l.name);
        std::vector<WORD> ids[2];
        int sizes[2] = {-1, -1};
        // The network as stored after the compile.
        std::vector<BYTE> stored[2];
        // The flag is also the index into the arrays above: false fills element 0 and true fills
        // element 1.
        for (const bool recording : {false, true})
        {
            SCOPED_TRACE(recording ? "inside a recording" : "outside a recording");
            const WORD network = NewNetwork(l.language);
            l.draw(m_Pou, network, false);
            WithOldInstructions(network);
            EDT_PATH path;
            path.id = m_Pou;
            // Recording starts after the drawing and the old instruction are in place, so the
            // compile is the only change made inside it.
            if (recording)
            {
                ASSERT_EQ(m_PouMgr.RecordOn(path, EDT_INS_NET), 0);
            }
            int errors = -1;
            ASSERT_EQ(l.compiler.CompileNetwork(m_Pou, network, errors, sizes[recording], 0, 0), 0);
            EXPECT_EQ(errors, 0);
            // Read while the recording is still on, so the result is what the compile itself
            // stored and not something RecordOff might add.
            ids[recording] = Ids(Instructions(network));
            stored[recording] = StoredForm(network);
            if (recording)
            {
                ASSERT_EQ(m_PouMgr.RecordOff(), 0);
            }
        }
        // Equality alone would also hold for two passes that stored nothing, both sizes still at
        // -1. The lower bounds rule that out: two inputs and one output need at least three
        // instructions.
        EXPECT_GT(sizes[0], 0);
        EXPECT_EQ(sizes[0], sizes[1]);
        EXPECT_GE(ids[0].size(), 3u);
        EXPECT_EQ(ids[0], ids[1]);
        EXPECT_FALSE(stored[0].empty());
        EXPECT_EQ(stored[0], stored[1]);
    }
}

// The steps build on each other: compile the list, fix the time, empty the undo buffer, take the
// bytes, convert, then undo and compare with those bytes.
TEST_F(NetworkFrameTest, AStatementListDrawnInTheLanguageIsOneUndoStep)
{
    for (const Language& l : Languages())
    {
        SCOPED_TRACE(l.name);
        const WORD network = NewNetwork(PD_LANG_STL);
        // Two lines, LD I0.1 and an assignment to Q0.1. The zeros in front are row and column,
        // which WriteStl ignores.
        WriteStl(network,
                 {{0, 0, NC_ID_LD, NO_ELEMENT, 0, AREA_I, 0, 1}, {0, 0, NC_ID_ASSIGN, NO_ELEMENT, 0, AREA_Q, 0, 1}});
        int errors = -1;
        int size = 0;
        ASSERT_EQ(g_StlCompiler.CompileNetwork(m_Pou, network, errors, size, 0), 0);
        ASSERT_EQ(errors, 0);
        // The ids from the statement list are the yardstick: after the conversion the network must
        // still have the same sequence.
        const std::vector<WORD> listed = Ids(Instructions(network));
        // A fixed time in the past cannot coincide with the moment of the test. If the conversion
        // touches the unit's time and the undo does not bring it back, the stored bytes can show
        // it.
        SYSTEMTIME old{};
        old.wYear = 2001;
        old.wMonth = 2;
        old.wDay = 3;
        PdPouObjMgr::Pou(m_Pou).SetTimeModified(&old);
        // Inserting the network and writing its lines may have left steps of their own. With those
        // flushed, one undo that leaves nothing more to undo proves that the conversion was a
        // single step.
        m_PouMgr.FlushUndo(m_Pou);
        const std::vector<BYTE> before = UnitBytes();

        ASSERT_EQ(l.compiler.ReverseCompileNetwork(m_Pou, network, 1, 0, 0, 0, 1), 0);
        LANGUAGE language = PD_LANG_NONE;
        ASSERT_EQ(m_PouMgr.GetLanguage(m_Pou, network, language), 0);
        EXPECT_EQ(language, l.language);
        EXPECT_EQ(Ids(Instructions(network)), listed);
        PdNetwork* pNetwork = nullptr;
        ASSERT_EQ(m_PouMgr.GetNetwork(m_Pou, network, pNetwork), 0);
        // The language mark alone would not prove the conversion; the network object itself must
        // no longer be the kind that holds lines.
        EXPECT_EQ(dynamic_cast<PdLineNetwork*>(pNetwork), nullptr);

        ASSERT_EQ(UndoUnit(), 0);
        EXPECT_EQ(UnitBytes(), before);
        ASSERT_EQ(m_PouMgr.GetLanguage(m_Pou, network, language), 0);
        EXPECT_EQ(language, PD_LANG_STL);
        EXPECT_FALSE(UndoAvailable());
    }
}

// A compile shows the network's operands as the symbols of the moment: a symbol given to an
// address between two compiles shows in the picture the second one draws back.
TEST_F(NetworkFrameTest, ASymbolGivenBetweenTwoCompilesShowsInTheRedrawnPicture)
{
    PdSymObjMgr symbols;
    Pd_ID table;
    // The table serves both languages. Its row 0 is inserted and deleted within each round, so
    // that each language starts without a symbol.
    ASSERT_EQ(symbols.Insert(3000, table), 0);
    for (const Language& l : Languages())
    {
        SCOPED_TRACE(l.name);
        const WORD network = NewNetwork(l.language);
        l.draw(m_Pou, network, false);
        int errors = -1;
        int size = -1;
        // An ASSERT inside the lambda leaves only the lambda, so a failed compile is reported and
        // the test goes on to its next check.
        const auto compile = [&]()
        {
            ASSERT_EQ(l.compiler.CompileNetwork(m_Pou, network, errors, size, 0, 0), 0);
            EXPECT_EQ(errors, 0);
        };
        compile();
        EXPECT_EQ(SymbolsShown(network), std::vector<std::string>{});
        ASSERT_EQ(InsertSymbol(symbols, table, 0, "Motor", BitOf(AREA_Q, 0, 0).GetAddress()), 0);
        compile();
        EXPECT_EQ(SymbolsShown(network), std::vector<std::string>{"Motor"});
        // Compiled again as it stands, it shows the symbol still.
        compile();
        EXPECT_EQ(SymbolsShown(network), std::vector<std::string>{"Motor"});
        // Without this, the next language would find Motor already defined and its first check for
        // an empty list would fail.
        ASSERT_EQ(symbols.DeleteRow(table, 0), 0);
    }
}

// A redraw enters every operand of its picture in the cross reference by its address, at the
// cell that shows it, also where the picture shows the address by its symbol.
TEST_F(NetworkFrameTest, ARedrawEntersEveryOperandByItsAddressAtItsCell)
{
    PdSymObjMgr symbols;
    Pd_ID table;
    ASSERT_EQ(symbols.Insert(3000, table), 0);
    // The pass without a symbol has to come first: the row is inserted at the start of the second
    // pass, stays for both languages and is deleted after the loop.
    for (const bool withSymbol : {false, true})
    {
        if (withSymbol)
        {
            PdGlobal motor;
            PdString name;
            name = "Motor";
            motor.SetName(name);
            motor.SetAddress(BitOf(AREA_Q, 0, 0).GetAddress());
            ASSERT_EQ(symbols.InsertRow(table, 0, motor), 0);
        }
        for (const Language& l : Languages())
        {
            SCOPED_TRACE(std::string(l.name) + (withSymbol ? ", Q0.0 by its symbol" : ""));
            const WORD network = NewNetwork(l.language);
            l.draw(m_Pou, network, false);
            int errors = -1;
            int size = -1;
            ASSERT_EQ(l.compiler.CompileNetwork(m_Pou, network, errors, size, 0, 0), 0);
            ASSERT_EQ(errors, 0);
            // Compiled and drawn back as Compile All does it.
            PdXrefObjMgr xref;
            // Emptied after the compile and just before the redraw, so the entries counted below
            // come from the redraw of this network and not from the compile or an earlier round.
            ASSERT_EQ(xref.Clear(), 0);
            ASSERT_EQ(l.compiler.ReverseCompileNetwork(m_Pou, network, 1, 0, 0, 0, 1), 0);
            EXPECT_EQ(SymbolsShown(network),
                      withSymbol ? std::vector<std::string>{"Motor"} : std::vector<std::string>{});

            PdCellElementMap* pMap = nullptr;
            // The cells of a block diagram are read through the ladder manager as well, since both
            // languages keep their picture in the same kind of map.
            ASSERT_EQ(PdLadObjMgr().GetNetwork(m_Pou, network, pMap), 0);
            WORD count = 0;
            xref.GetNumberReferences(&count);
            std::vector<std::string> entered;
            for (WORD i = 0; i < count; ++i)
            {
                ADDRESS_STRUCT address;
                PdReference reference;
                ASSERT_EQ(xref.GetReference(i, address, reference), 0);
                const XR_PATH_UNION path = reference.GetPath();
                const bool ladder = path.m_eKind == XR_PATH_LAD;
                ASSERT_EQ(path.m_eKind, l.language == PD_LANG_LAD ? XR_PATH_LAD : XR_PATH_FBD);
                EXPECT_EQ(ladder ? path.m_Lad.m_nNetwork : path.m_Fbd.m_nNetwork, network);
                const WORD cell = ladder ? path.m_Lad.m_nCell : path.m_Fbd.m_nCell;
                // The cell number packs the row into the low byte and the column into the high
                // byte: 0x0301 is row 1, column 3.
                const PdCellElement* pCell = pMap->GetAt(cell & 0xFF, cell >> 8);
                ASSERT_NE(pCell, nullptr) << "no cell at the entry's row and column";
                EXPECT_GT(pCell->GetOperandCnt(), 0);
                EXPECT_EQ(pCell->GetInstId(), reference.GetInstId());
                entered.push_back((address.m_eArea == AREA_I   ? "I"
                                   : address.m_eArea == AREA_Q ? "Q"
                                                               : "?") +
                                  std::to_string(address.m_ulOffset / 8) + "." +
                                  std::to_string(address.m_ulOffset % 8));
            }
            // The order in which the redraw enters its operands is not part of the check, but the
            // number is: an operand entered twice would make the list longer than three and fail.
            std::sort(entered.begin(), entered.end());
            EXPECT_EQ(entered, (std::vector<std::string>{"I0.0", "I0.1", "Q0.0"}));
        }
    }
    ASSERT_EQ(symbols.DeleteRow(table, 0), 0);
}

} // namespace
