// The projects of the project-file benchmarks, made in memory: the large mixed-language
// project (64 units of 100 networks, symbols, a data block and charts, times a scale) and
// projects of statement-list units of four-line networks. The program's own benchmarks open
// the same projects (their files saved from these), and so do the program's tests of a project
// as large as users' largest.
#pragma once

#include <Sysbase/code/PdInstructionList.h>
#include <Sysbase/code/PdLineElement.h>
#include <Sysbase/code/PdLineNetwork.h>
#include <Sysbase/code/PdNetwork.h>
#include <Sysbase/code/PdPouMap.h>
#include <Sysbase/data/PdDBLine.h>
#include <Sysbase/data/PdDataBlock.h>
#include <Sysbase/data/PdDataBlockMap.h>
#include <Sysbase/data/PdStatusChart.h>
#include <Sysbase/data/PdStatusChartMap.h>
#include <Sysbase/project/PdProject.h>
#include <Sysbase/status/PdStatus.h>
#include <Sysbase/symbols/PdGlbTable.h>
#include <Sysbase/symbols/PdGlbTableMap.h>
#include <Sysbase/symbols/PdGlobal.h>

#include <string>

namespace benchprojects
{

// The parts of a project that FillProject makes.
struct ProjectShape
{
    int units = 64;
    int networksPerUnit = 100;
    int symbols = 4000;
    int charts = 20;
    int dataBlockLines = 10000;
};

// The save of a project as large as users' largest: 64 units of 100 networks (10 instructions
// and a comment each), 4,000 symbols, a data block of 10,000 lines and 20 charts of 50 rows;
// the argument multiplies every part (goal: under 50 ms, and twice the project at most 2.2
// times the time).
inline ProjectShape SaveShape(int scale)
{
    return ProjectShape{64 * scale, 100, 4000 * scale, 20 * scale, 10000 * scale};
}

// The project of the shape: each network 10 instructions and a comment, each symbol a comment
// and a word address, one data block, each chart 50 rows.
inline void FillProject(PdProject& project, const ProjectShape& shape)
{
    auto* pPous = static_cast<PdPouMap*>(project.GetPouMapObject()->QueryBase(g_pdPouMapID));
    PdInstructionList instructions;
    PdInstruction instruction;
    for (int i = 0; i < 10; ++i)
    {
        instruction.SetID(static_cast<WORD>(500 + i));
        instructions.Add(instruction);
    }
    const LANGUAGE languages[] = {PD_LANG_LAD, PD_LANG_FBD, PD_LANG_STL};
    for (int u = 0; u < shape.units; ++u)
    {
        PdPou unit;
        unit.InsertNetwork(0, languages[u % 3], static_cast<WORD>(shape.networksPerUnit));
        for (WORD n = 0; n < shape.networksPerUnit; ++n)
        {
            PdNetwork* pNetwork = unit.GetNetwork(n);
            pNetwork->ReplaceCompInsts(instructions);
            pNetwork->SetComment(PdString(("Network " + std::to_string(n) + " of unit " + std::to_string(u) +
                                           ": starts the conveyor when the guard is closed")
                                              .c_str()));
        }
        pPous->InsertAt(Pd_ID(PD_IDTYPE_SBR, static_cast<WORD>(u), PD_PROT_DEFAULT, GUID_NULL), &unit);
    }
    auto* pTables = static_cast<PdGlbTableMap*>(project.GetSymTableMapObject()->QueryBase(g_pdGlbTableMapID));
    PdGlbTable table;
    for (int s = 0; s < shape.symbols; ++s)
    {
        PdGlobal symbol;
        symbol.SetName(PdString(("Symbol_" + std::to_string(s)).c_str()));
        symbol.SetComment(PdString(("Comment of symbol " + std::to_string(s)).c_str()));
        symbol.SetAddress(ADDRESS_STRUCT{ADDR_DIRECT, OPSIZE_WORD, AREA_V, static_cast<DWORD>(2 * s)});
        table.Add(symbol);
    }
    pTables->InsertAt(Pd_ID(3000, 0, PD_PROT_DEFAULT, GUID_NULL), table);
    auto* pCharts = static_cast<PdStatusChartMap*>(project.GetStatusChartMapObject()->QueryBase(g_pdStatChartMapID));
    PdStatus row;
    for (int c = 0; c < shape.charts; ++c)
    {
        PdStatusChart* pChart = nullptr;
        if (!pCharts->GetAt(pCharts->Add(4000), pChart) || pChart == nullptr)
            continue;
        for (WORD r = 0; r < 50; ++r)
            pChart->InsertAt(r, &row);
    }
    auto* pBlocks = static_cast<PdDataBlockMap*>(project.GetDBMapObject()->QueryBase(g_pdDataBlockMapID));
    PdDataBlock* pBlock = nullptr;
    if (pBlocks->GetAt(pBlocks->Add(5000), pBlock) && pBlock != nullptr)
    {
        PdDBLine line;
        for (int n = 0; n < shape.dataBlockLines; ++n)
        {
            line.SetID(static_cast<WORD>(n % 4 == 0 ? PD_DBLINE_BYTE : PD_DBLINE_WORD));
            line.SetExtra(static_cast<DWORD>(n));
            pBlock->InsertAt(static_cast<WORD>(n), &line);
        }
    }
}

inline void FillSaveProject(PdProject& project, int scale)
{
    FillProject(project, SaveShape(scale));
}

// A project of statement-list units: units x networks, each network of the given lines and a
// comment, the lines loading, combining and assigning bits (withOperands: every line with its
// bit; else no line has an operand), and the symbols of FillProject.
struct LineShape
{
    int units = 64;
    int networksPerUnit = 100;
    int linesPerNetwork = 4;
    bool withOperands = true;
    int symbols = 0;
};

inline void FillLineProject(PdProject& project, const LineShape& shape)
{
    auto* pPous = static_cast<PdPouMap*>(project.GetPouMapObject()->QueryBase(g_pdPouMapID));
    const WORD ids[] = {510, 511, 514, 532};
    for (int u = 0; u < shape.units; ++u)
    {
        PdPou unit;
        unit.InsertNetwork(0, PD_LANG_STL, static_cast<WORD>(shape.networksPerUnit));
        for (WORD n = 0; n < shape.networksPerUnit; ++n)
        {
            auto* pNetwork = dynamic_cast<PdLineNetwork*>(unit.GetNetwork(n));
            if (pNetwork == nullptr)
                continue;
            for (int l = 0; l < shape.linesPerNetwork; ++l)
            {
                PdLineElement line;
                const WORD id = ids[l % 4];
                line.SetInstId(id);
                if (shape.withOperands)
                {
                    ADDRESS_STRUCT a;
                    a.m_eMode = ADDR_DIRECT;
                    a.m_eArea = id == 532 ? AREA_Q : AREA_I;
                    a.m_eSize = OPSIZE_BIT;
                    a.m_ulOffset = static_cast<DWORD>((n * 8 + l) % 128);
                    const PdAddressOperand operand(a);
                    line.AddOperand(&operand);
                }
                pNetwork->AddElement(&line);
            }
            pNetwork->SetComment(PdString(("Network " + std::to_string(n) + " of unit " + std::to_string(u)).c_str()));
        }
        pPous->InsertAt(Pd_ID(PD_IDTYPE_SBR, static_cast<WORD>(u), PD_PROT_DEFAULT, GUID_NULL), &unit);
    }
    ProjectShape symbols{0, 0, shape.symbols, 0, 0};
    FillProject(project, symbols);
}

} // namespace benchprojects
