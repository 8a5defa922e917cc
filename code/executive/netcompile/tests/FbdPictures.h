// Block-diagram pictures for the compiler tests: boxes drawn cell by cell, and an
// evaluation of a picture as a circuit (the oracle of the semantic check).
#pragma once

#include "NetcompileFixture.h"

#include <Objkeep/PdFbdObjMgr.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace nctest
{

// A bit operand of a pin: area and bit number (I0.n, n above 7 in the next bytes).
struct FbdBit
{
    MEMORY_AREA_MASK area = AREA_NONE;
    int bit = 0;
};
inline FbdBit In(int n)
{
    return {AREA_I, n};
}
inline FbdBit Out(int n)
{
    return {AREA_Q, n};
}

// One cell of a drawing.
struct FbdCell
{
    int row = 0;
    int col = 0;
    WORD id = 0;
    GRID_GRAPHIC kind = NO_ELEMENT;
    GRID_VERTICAL links = 0;
    GRID_CELL_LINE top = 0;
    GRID_CELL_LINE bottom = 0;
    int inPin = 0;  // 0 none, 1 negated, 2 plain
    int outPin = 0; // 0 none, 2 plain
    // Operand list of the box's first cell: one slot per parameter; nullopt is a wire.
    std::vector<std::optional<FbdBit>> operands;
};

// An assignment box of one row: its power input on the left, the bit it writes above.
inline FbdCell Assign(int row, int col, FbdBit bit)
{
    return {row, col, 122, BOX_POWER, 0, 1, 1, 2, 0, {bit, std::nullopt}};
}

// An AND (and = true) or OR box at (row, col) with its inputs; an input with a value is an
// operand, without one a wire from the left. skip: rows without a pin between two
// inputs. output: an assignment box right of the box, or nullopt for a wire to
// the right.
struct Input
{
    std::optional<FbdBit> bit;
    bool negated = false;
};
inline std::vector<FbdCell> LogicBox(int row, int col, bool isAnd, const std::vector<Input>& inputs,
                                     std::optional<FbdBit> output, int skip = 0)
{
    std::vector<FbdCell> cells;
    const int count = static_cast<int>(inputs.size());
    const WORD id = static_cast<WORD>(isAnd ? 48 + count : 83 + count);
    int r = row;
    for (int k = 0; k < count; ++k)
    {
        if (k >= 1)
        {
            for (int s = 0; s < skip; ++s, ++r)
                cells.push_back({r, col, id, BOX_NO_POWER, 0, 0, 0, 0, 0, {}});
        }
        FbdCell cell{r,
                     col,
                     id,
                     BOX_POWER,
                     0,
                     k == 0 ? 1 : 0,
                     k == count - 1 ? 1 : 0,
                     inputs[static_cast<size_t>(k)].negated ? 1 : 2,
                     k == 0 ? 2 : 0,
                     {}};
        if (k == 0)
        {
            for (const Input& in : inputs)
                cell.operands.push_back(in.bit);
            cell.operands.push_back(std::nullopt);
        }
        cells.push_back(cell);
        ++r;
    }
    if (output)
        cells.push_back(Assign(row, col + 1, *output));
    return cells;
}
inline FbdCell FbdWire(int row, int col, GRID_VERTICAL links = 0)
{
    return {row, col, 1, HORIZONTAL, links, 0, 0, 0, 0, {}};
}
inline FbdCell Connector(int row, int col, GRID_VERTICAL links)
{
    return {row, col, 0, NO_ELEMENT, links, 0, 0, 0, 0, {}};
}

inline std::vector<FbdCell> Join(std::initializer_list<std::vector<FbdCell>> parts)
{
    std::vector<FbdCell> cells;
    for (const auto& part : parts)
        cells.insert(cells.end(), part.begin(), part.end());
    return cells;
}

// Draws the cells into the network of the unit.
inline void DrawFbd(const Pd_ID& pou, WORD network, const std::vector<FbdCell>& cells)
{
    auto* pNetwork = dynamic_cast<PdCellNetwork*>(&PdPouObjMgr::Network(pou, network));
    ASSERT_NE(pNetwork, nullptr);
    for (const FbdCell& c : cells)
    {
        PdCellElement cell;
        GRID_MATRIX_ELEMENT e;
        e.instId = c.id;
        e.graphic = c.kind;
        e.vertical = c.links;
        e.boxTop = c.top;
        e.boxBottom = c.bottom;
        e.regions[0].tick1 = c.inPin;
        e.regions[0].tick2 = c.outPin;
        cell.SetMatrixElement(e);
        for (const auto& operand : c.operands)
        {
            if (!operand)
            {
                cell.AddOperand(nullptr);
                continue;
            }
            const PdAddressOperand bit =
                BitOf(operand->area, static_cast<DWORD>(operand->bit / 8), static_cast<DWORD>(operand->bit % 8));
            cell.AddOperand(&bit);
        }
        const WORD row = static_cast<WORD>(c.row);
        const WORD col = static_cast<WORD>(c.col);
        if (!pNetwork->GetElements().InsertAt(row, col, &cell))
            pNetwork->GetElements().ReplaceAt(row, col, &cell);
    }
}

// The picture as a circuit: columns from the left; a box's output is the AND or OR of its
// pins (an operand pin reads its bit, a wire pin what leaves the column on its left at the
// pin's row, each negated by its mark); a wire passes what reaches it; a vertical at a
// column's right edge carries the value of its one source (its top cell or a cell below)
// to every row it spans. Output operands are the results, keyed by Q bit.
inline std::map<int, bool> EvaluateFbd(const std::vector<FbdCell>& cells, unsigned long long inputs)
{
    std::map<std::pair<int, int>, FbdCell> at;
    int rows = 0;
    int columns = 0;
    for (const FbdCell& c : cells)
    {
        at[{c.row, c.col}] = c;
        rows = std::max(rows, c.row + 1);
        columns = std::max(columns, c.col + 1);
    }
    auto bitValue = [&](const FbdBit& b) { return ((inputs >> b.bit) & 1) != 0; };
    std::map<int, bool> result;
    std::vector<std::optional<bool>> arriving(static_cast<size_t>(rows));
    for (int col = 0; col < columns; ++col)
    {
        std::vector<std::optional<bool>> leaving(static_cast<size_t>(rows));
        for (int row = 0; row < rows; ++row)
        {
            auto it = at.find({row, col});
            if (it == at.end())
                continue;
            const FbdCell& c = it->second;
            if (c.kind == HORIZONTAL)
            {
                leaving[static_cast<size_t>(row)] = arriving[static_cast<size_t>(row)];
                continue;
            }
            if (c.kind != BOX_POWER || c.top == 0)
                continue;
            if (c.id == 122)
            {
                result[c.operands[0]->bit] = arriving[static_cast<size_t>(row)].value_or(false);
                continue;
            }
            const bool isAnd = c.id >= 49 && c.id <= 80;
            bool value = isAnd;
            size_t k = 0;
            for (int r = row; r < rows; ++r)
            {
                const FbdCell& pin = at[{r, col}];
                if (pin.kind == BOX_POWER)
                {
                    bool in = false;
                    if (k < c.operands.size() && c.operands[k])
                        in = bitValue(*c.operands[k]);
                    else
                        in = arriving[static_cast<size_t>(r)].value_or(false);
                    if (pin.inPin == 1)
                        in = !in;
                    value = isAnd ? value && in : value || in;
                    ++k;
                }
                if (pin.bottom != 0)
                    break;
            }
            leaving[static_cast<size_t>(row)] = value;
        }
        std::vector<std::optional<bool>> next = leaving;
        for (int row = 0; row < rows; ++row)
        {
            auto it = at.find({row, col});
            if (it == at.end() || it->second.links != 2)
                continue;
            std::optional<bool> source;
            int last = row;
            for (int r = row; r < rows; ++r)
            {
                if (leaving[static_cast<size_t>(r)])
                    source = leaving[static_cast<size_t>(r)];
                last = r;
                auto cell = at.find({r, col});
                if (r > row && (cell == at.end() || cell->second.links == 1))
                    break;
            }
            for (int r = row; r <= last; ++r)
                next[static_cast<size_t>(r)] = source;
        }
        arriving = next;
    }
    return result;
}

inline int FbdInputCount(const std::vector<FbdCell>& cells)
{
    int count = 0;
    for (const FbdCell& c : cells)
    {
        for (const auto& operand : c.operands)
        {
            if (operand && operand->area == AREA_I)
                count = std::max(count, operand->bit + 1);
        }
    }
    return count;
}

} // namespace nctest

namespace nctest
{

// The stored block diagram of a network as text, one line per cell in row-then-column
// order: place, id, kind, links, box lines, pins and texts, then the operands.
inline std::vector<std::string> FbdPicture(const Pd_ID& pou, WORD network)
{
    std::vector<std::string> lines;
    PdFbdObjMgr fbd;
    PdCellElementMap* pMap = nullptr;
    if (fbd.GetNetwork(pou, network, pMap) != 0 || pMap == nullptr)
        return lines;
    pMap->ForEachCell(
        [&](const PdCellElement& cell)
        {
            const GRID_MATRIX_ELEMENT e = cell.GetMatrixElement();
            const GRID_REGION& line = e.regions[0];
            std::string text = std::to_string(cell.Row()) + "," + std::to_string(cell.Col()) + " id " +
                               std::to_string(e.instId) + " kind " + std::to_string(e.graphic) + " links " +
                               std::to_string(e.vertical) + " box " + std::to_string(e.boxTop) + "/" +
                               std::to_string(e.boxBottom) + " pins " + std::to_string(line.tick1) + "/" +
                               std::to_string(line.tick2) + " '" + line.text1 + "'/'" + line.text2 + "' [";
            for (int i = 0; i < cell.GetOperands().GetSize(); ++i)
            {
                const CBaseOperand* pOperand = cell.GetOperand(static_cast<WORD>(i));
                const CAddressOperand* pAddress = CAddressOperand::From(pOperand);
                text += pOperand == nullptr ? "-"
                        : pAddress != nullptr
                            ? std::to_string(pAddress->GetMemoryArea()) + ":" + std::to_string(pAddress->GetOffset())
                            : "?";
                text += " ";
            }
            lines.push_back(text + "]");
        });
    std::sort(lines.begin(), lines.end(),
              [](const std::string& a, const std::string& b)
              {
                  int ar = 0, ac = 0, br = 0, bc = 0;
                  std::sscanf(a.c_str(), "%d,%d", &ar, &ac);
                  std::sscanf(b.c_str(), "%d,%d", &br, &bc);
                  return ar != br ? ar < br : ac < bc;
              });
    return lines;
}

// The coils (outputs) a list or a picture sets.
struct Outputs
{
    std::map<int, bool> coils; // by Q bit number
};

// The small logic-stack machine: LD/A/O and their negations, NOT, ALD, OLD, LPS, LRD,
// LPP and the assignment, on bit memory keyed by area and bit address.
inline Outputs RunList(const PdInstructionList& list, unsigned long long inputs)
{
    std::map<std::pair<DWORD, DWORD>, bool> memory;
    auto read = [&](const CAddressOperand* p) -> bool
    {
        if (p->GetMemoryArea() == AREA_I)
            return ((inputs >> p->GetOffset()) & 1) != 0;
        return memory[{p->GetMemoryArea(), p->GetOffset()}];
    };
    std::vector<bool> stack;
    Outputs result;
    for (int i = 0; i < list.GetSize(); ++i)
    {
        const PdInstruction& instruction = list[i];
        const CBaseOperand* pOperand = nullptr;
        instruction.GetOperandAt(0, pOperand);
        const CAddressOperand* p = CAddressOperand::From(pOperand);
        switch (instruction.GetID())
        {
        case 510:
            stack.push_back(read(p));
            break;
        case 513:
            stack.push_back(!read(p));
            break;
        case 511:
            stack.back() = stack.back() && read(p);
            break;
        case 514:
            stack.back() = stack.back() && !read(p);
            break;
        case 512:
            stack.back() = stack.back() || read(p);
            break;
        case 515:
            stack.back() = stack.back() || !read(p);
            break;
        case 522:
            stack.back() = !stack.back();
            break;
        case 527:
        {
            const bool top = stack.back();
            stack.pop_back();
            stack.back() = stack.back() && top;
            break;
        }
        case 528:
        {
            const bool top = stack.back();
            stack.pop_back();
            stack.back() = stack.back() || top;
            break;
        }
        case 529:
            stack.push_back(stack.back());
            break;
        case 530:
            stack.back() = stack[stack.size() - 2];
            break;
        case 531:
            stack.pop_back();
            break;
        case 532:
            memory[{p->GetMemoryArea(), p->GetOffset()}] = stack.back();
            if (p->GetMemoryArea() == AREA_Q)
                result.coils[static_cast<int>(p->GetOffset())] = stack.back();
            break;
        default:
            ADD_FAILURE() << "instruction " << instruction.GetID() << " outside the machine";
        }
    }
    return result;
}

inline std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

} // namespace nctest
