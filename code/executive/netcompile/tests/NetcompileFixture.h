// The fixture of the compiler tests: a current project with one subroutine, the shipped
// signature server, and helpers that draw ladder cells, write statement-list lines, and
// read the event log.
#pragma once

#include "SigServerLoader.h"

#include <Eventkeep/Eventkeep.h>
#include <Ifaceset/object/CCompMemFile.h>
#include <Netcompile/PdZelLADCompiler.h>
#include <Netcompile/PdZelStlCompiler.h>
#include <Objkeep/PdLadObjMgr.h>
#include <Objkeep/PdPouObjMgr.h>
#include <Objkeep/PdPrjObjMgr.h>
#include <Objkeep/PdSymObjMgr.h>
#include <Objkeep/PdTxtObjMgr.h>
#include <Sysbase/code/PdAddressOperand.h>
#include <Sysbase/code/PdCellElementMap.h>
#include <Sysbase/code/PdCellNetwork.h>
#include <Sysbase/code/PdLineElement.h>
#include <Sysbase/code/PdLineNetwork.h>
#include <Sysbase/project/PdProjectList.h>
#include <Sysbase/symbols/PdGlobal.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace nctest
{

// A bit address of an area: byte * 8 + bit.
inline PdAddressOperand BitOf(MEMORY_AREA_MASK area, DWORD byte, DWORD bit)
{
    // The mode is set to direct and the size to a bit, so the offset is read as a count of bits
    // from the start of the area: byte 0, bit 3 gives 3, and byte 1, bit 0 gives 8. The bit is not
    // checked against 7; a bit of 8 would name bit 0 of the next byte.
    ADDRESS_STRUCT address;
    address.m_eMode = ADDR_DIRECT;
    address.m_eArea = area;
    address.m_eSize = OPSIZE_BIT;
    address.m_ulOffset = byte * 8 + bit;
    return PdAddressOperand(address);
}

// A row of a symbol table that names an address; what the table's insertion answers.
inline LONG InsertSymbol(PdSymObjMgr& symbols, const Pd_ID& table, WORD row, const char* name,
                         const ADDRESS_STRUCT& address)
{
    // The status goes back to the caller because a gtest ASSERT compiles only in a function that
    // returns void; the tests assert 0 on it themselves.
    PdGlobal symbol;
    PdString text;
    text = name;
    symbol.SetName(text);
    symbol.SetAddress(address);
    return symbols.InsertRow(table, row, symbol);
}

// One cell of a ladder drawing: instruction id, kind, vertical links and an optional bit
// operand (area 0: none).
struct LadCell
{
    // The order of these fields is part of the contract: the helpers below and the tests fill the
    // struct by position. Trailing fields that a brace list omits keep their defaults, so a cell
    // without an area is a cell without an operand.
    int row = 0;
    int col = 0;
    WORD id = 0;
    GRID_GRAPHIC kind = NO_ELEMENT;
    GRID_VERTICAL links = 0;
    MEMORY_AREA_MASK area = AREA_NONE;
    DWORD byte = 0;
    DWORD bit = 0;

    // Sorts by place only, while equality compares all the fields. Two cells at the same row and
    // column with different contents are therefore neither less nor equal.
    bool operator<(const LadCell& o) const { return row != o.row ? row < o.row : col < o.col; }
    bool operator==(const LadCell& o) const
    {
        return row == o.row && col == o.col && id == o.id && kind == o.kind && links == o.links && area == o.area &&
               byte == o.byte && bit == o.bit;
    }
};

// Input bit n is I0.n (I1.n - 8 above 7); outputs are Q0.n.
inline LadCell Contact(int row, int col, int input, GRID_VERTICAL links = 0, WORD id = 20)
{
    // The division splits a running input number into byte and bit: input 9 becomes byte 1, bit 1,
    // which is I1.1.
    return {row, col, id, CONTACT, links, AREA_I, static_cast<DWORD>(input / 8), static_cast<DWORD>(input % 8)};
}
inline LadCell NotContact(int row, int col, int input, GRID_VERTICAL links = 0)
{
    // Differs from Contact in the instruction id alone; the graphic stays CONTACT.
    return Contact(row, col, input, links, 21);
}
inline LadCell Coil(int row, int col, int output, GRID_VERTICAL links = 0)
{
    // The split is the same as for inputs, so output 10 becomes Q1.2.
    return {row, col, 27, COIL, links, AREA_Q, static_cast<DWORD>(output / 8), static_cast<DWORD>(output % 8)};
}
inline LadCell Wire(int row, int col, GRID_VERTICAL links = 0)
{
    return {row, col, 1, HORIZONTAL, links};
}
inline LadCell Empty(int row, int col, GRID_VERTICAL links)
{
    // Such a cell exists for its vertical links, which is why they have no default here: with
    // links of 0, Picture would leave the cell out and a comparison with the expected drawing
    // would fail.
    return {row, col, 0, NO_ELEMENT, links};
}

// Prints each field that operator== compares, with kind, links and area as plain numbers, so two
// drawings that differ also differ in the failure message.
inline std::string Describe(const std::vector<LadCell>& cells)
{
    std::string text;
    for (const LadCell& c : cells)
        text += "(" + std::to_string(c.row) + "," + std::to_string(c.col) + " id" + std::to_string(c.id) + " k" +
                std::to_string(c.kind) + " v" + std::to_string(c.links) + " a" + std::to_string(c.area) + " " +
                std::to_string(c.byte) + "." + std::to_string(c.bit) + ") ";
    return text;
}

// Each test gets a fresh object, and with it its own project and subroutine. The current project,
// g_pProject and the event log are shared by the whole process, so SetUp has to establish them and
// TearDown has to clear up before the next test starts.
class NetcompileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Checked first because the project is given this server below; a fatal failure in SetUp
        // makes gtest skip the test body.
        ASSERT_TRUE(m_Server.Loaded()) << "libSignserver.so and zelkor.sig beside the tests";
        ASSERT_EQ(m_Prj.Add(m_nHandle), 0);
        // The project must be current before the server is set, since the next line reaches it
        // through g_pProject.
        ASSERT_EQ(m_Prj.SetCurrentProject(m_nHandle), 0);
        g_pProject->SetSigServer(g_pISigServer);
        ASSERT_EQ(m_PouMgr.Insert(PD_IDTYPE_SBR, m_Pou), 0);
        // Drops whatever the preparation logged, so that a test counts its own events only.
        LOG_ClearEvents();
    }
    void TearDown() override
    {
        LOG_ClearEvents();
        EXPECT_EQ(m_Prj.Remove(m_nHandle), 0);
    }

    // A new network of the language at the end of the unit; its number.
    WORD NewNetwork(LANGUAGE language)
    {
        // Networks are numbered from 0, so the count before the insertion is the number of the new
        // one: in a unit with one network the new one goes in at 1 and 1 is returned.
        WORD count = 0;
        EXPECT_EQ(m_PouMgr.GetNetCnt(m_Pou, count), 0);
        EXPECT_EQ(m_PouMgr.Insert(m_Pou, count, 1, language), 0);
        return count;
    }

    // Goes through the object manager, cell first and then its operand, which is stored at the
    // position the cell now has. A failing ASSERT ends this helper but not the test that called
    // it.
    void Draw(WORD network, const std::vector<LadCell>& cells)
    {
        PdLadObjMgr lad;
        for (const LadCell& c : cells)
        {
            GRID_MATRIX_ELEMENT e;
            e.instId = c.id;
            e.graphic = c.kind;
            e.vertical = c.links;
            ASSERT_EQ(lad.StoreCell(m_Pou, network, static_cast<WORD>(c.row), static_cast<WORD>(c.col), e, 0), 0);
            if (c.area == AREA_NONE)
                continue;
            const PdAddressOperand operand = BitOf(c.area, c.byte, c.bit);
            ASSERT_EQ(
                lad.StoreOperand(m_Pou, network, static_cast<WORD>(c.row), static_cast<WORD>(c.col), 0, &operand, 0),
                0);
        }
    }

    // Draws straight into the model, without the object managers' per-edit snapshots: for
    // the large drawings.
    void DrawDirect(WORD network, const std::vector<LadCell>& cells)
    {
        // Only a network kept as a grid of cells can be drawn into. For any other kind, such as a
        // statement list, the cast gives null and the assertion stops here.
        auto* pNetwork = dynamic_cast<PdCellNetwork*>(&PdPouObjMgr::Network(m_Pou, network));
        ASSERT_NE(pNetwork, nullptr);
        for (const LadCell& c : cells)
        {
            PdCellElement cell;
            GRID_MATRIX_ELEMENT e;
            e.instId = c.id;
            e.graphic = c.kind;
            e.vertical = c.links;
            cell.SetMatrixElement(e);
            if (c.area != AREA_NONE)
            {
                const PdAddressOperand operand = BitOf(c.area, c.byte, c.bit);
                cell.AddOperand(&operand);
            }
            const WORD row = static_cast<WORD>(c.row);
            const WORD col = static_cast<WORD>(c.col);
            // When InsertAt reports that it did not place the cell, the same position is written
            // with ReplaceAt, so a drawing can also overwrite a filled position.
            if (!pNetwork->GetElements().InsertAt(row, col, &cell))
                pNetwork->GetElements().ReplaceAt(row, col, &cell);
        }
    }

    // A drawing of the reverse compiler (its last picture), in row-then-column order.
    static std::vector<LadCell> PictureOf(const std::vector<MATRIX_ELEMENT*>& picture)
    {
        // Cells are copied in the order of the pointers, with no sorting here. Operands are not
        // read, so area, byte and bit keep their defaults, and a cell made by Contact or Coil will
        // not compare equal to its counterpart here until those fields are reset.
        std::vector<LadCell> cells;
        for (const MATRIX_ELEMENT* pCell : picture)
        {
            LadCell c;
            c.row = pCell->m_nRow;
            c.col = pCell->m_nCol;
            c.id = pCell->m_Element.instId;
            c.kind = pCell->m_Element.graphic;
            c.links = pCell->m_Element.vertical;
            cells.push_back(c);
        }
        return cells;
    }

    // The network's drawing, in row-then-column order.
    std::vector<LadCell> Picture(WORD network)
    {
        std::vector<LadCell> cells;
        PdLadObjMgr lad;
        PdCellElementMap* pMap = nullptr;
        // A network that cannot be read as cells gives an empty drawing and no failure of its own.
        if (lad.GetNetwork(m_Pou, network, pMap) != 0 || pMap == nullptr)
            return cells;
        pMap->ForEachCell(
            [&](const PdCellElement& cell)
            {
                LadCell c;
                c.row = cell.Row();
                c.col = cell.Col();
                c.id = cell.GetInstId();
                c.kind = cell.GetGraphicType();
                c.links = cell.GetVertType();
                // Only operand 0 is read, and only if it is an address. An operand shown by its
                // symbol leaves the area at AREA_NONE, as if the cell had none.
                if (const CAddressOperand* pAddress = CAddressOperand::From(cell.GetOperand(0)))
                {
                    c.area = pAddress->GetMemoryArea();
                    c.byte = pAddress->GetByteOffset();
                    c.bit = pAddress->GetBitOffset();
                }
                // A start cell without anything in it is the editor's, not the drawing's.
                if (c.id == 0 && c.kind == NO_ELEMENT && c.links == 0)
                    return;
                cells.push_back(c);
            });
        return cells;
    }

    // The network's stored form: what a save writes and Undo puts back.
    std::vector<BYTE> StoredForm(WORD network)
    {
        CCompMemFile file;
        PdPouObjMgr::Network(m_Pou, network).Store(file);
        std::vector<BYTE> bytes(file.GetLength());
        // Writing leaves the position at the end of the file, so it must go back to the start
        // before the bytes are read.
        file.SeekToBegin();
        if (!bytes.empty())
            file.ReadBytes(bytes.data(), static_cast<UINT>(bytes.size()));
        return bytes;
    }

    // Undoes the unit's last step.
    LONG UndoUnit()
    {
        // The path names the unit and nothing below it. The kind of step that was undone is
        // dropped; callers get the status alone.
        EDT_PATH path;
        path.id = m_Pou;
        EDT_UNDO_EVENT event = EDT_NONE;
        return m_PouMgr.Undo(path, event);
    }

    bool UndoAvailable()
    {
        // Starting at -1 makes a call that leaves the value alone distinguishable from an answer
        // of 0.
        int available = -1;
        EXPECT_EQ(m_PouMgr.IsUndoAvailable(m_Pou, available), 0);
        return available != 0;
    }

    PdInstructionList Instructions(WORD network)
    {
        PdInstructionList list(g_pProject);
        EXPECT_EQ(m_PouMgr.GetInstructions(m_Pou, network, list), 0);
        return list;
    }

    // Writes statement-list lines: id and one bit operand each (area 0: none).
    void WriteStl(WORD network, const std::vector<LadCell>& lines)
    {
        // The index in the vector is the line number. Of each LadCell only the id and the operand
        // fields are used; row, column, kind and links are ignored.
        PdTxtObjMgr txt;
        for (size_t i = 0; i < lines.size(); ++i)
        {
            PdLineElement element;
            element.SetInstId(lines[i].id);
            ASSERT_EQ(txt.StoreLine(m_Pou, network, static_cast<WORD>(i), element, 0), 0);
            if (lines[i].area == AREA_NONE)
                continue;
            const PdAddressOperand operand = BitOf(lines[i].area, lines[i].byte, lines[i].bit);
            ASSERT_EQ(txt.StoreOperand(m_Pou, network, static_cast<WORD>(i), 0, &operand, 0), 0);
        }
    }

    // A flat form of an event for all languages: for a statement list, row holds the line and col
    // is -1.
    struct Event
    {
        LONG code;
        int row;
        int col;
        int network;
        std::string text;
    };
    std::vector<Event> Events()
    {
        std::vector<Event> events;
        int count = 0;
        LOG_GetNumEvents(&count);
        for (int i = 0; i < count; ++i)
        {
            // One character more than the buffer size and filled with zeros, so the text stays
            // terminated even if the log fills the whole size.
            char text[EVENT_TEXT_BUFFER_SIZE + 1] = {};
            EVENT_PATH_UNION path;
            LOG_GetEventAt(i, text, &path);
            // The path is a union, so its type must be known before a member is read: statement
            // lists use stl, while ladder and block diagram share ladFbd.
            const bool stl = path.pathType == EVENT_PATH_STL;
            events.push_back({path.status, stl ? static_cast<int>(path.stl.line) : path.ladFbd.row,
                              stl ? -1 : path.ladFbd.column, stl ? path.stl.network : path.ladFbd.network, text});
        }
        return events;
    }

    // Declared first, hence constructed before the managers and destroyed after them; the managers
    // below are gone before the server is released.
    zeltest::ScopedSigServer m_Server;
    PdPrjObjMgr m_Prj;
    PdPouObjMgr m_PouMgr;
    WORD m_nHandle = 0;
    Pd_ID m_Pou;
};

// Instruction ids of a list.
inline std::vector<WORD> Ids(const PdInstructionList& list)
{
    // Keeps the order of the list and drops the operands, so equal results mean the same sequence
    // of instructions, not the same addresses.
    std::vector<WORD> ids;
    for (int i = 0; i < list.GetSize(); ++i)
        ids.push_back(list[i].GetID());
    return ids;
}

} // namespace nctest
