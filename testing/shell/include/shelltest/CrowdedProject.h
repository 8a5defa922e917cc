// A project that already holds things in V memory, as a user's project does when a wizard is
// run on it: a data page at VB0-VB9 and VB200, a program of two units that uses VW300, VD304
// and VD308 (VD308 in a subroutine), symbols on VW320 and V330.0 that the program uses by
// name, and two PID loops at VB10-VB129 and VB400-VB519. And the check that no two owners
// share a byte of V memory: the program, the data pages, the symbols and every stored
// configuration.
#pragma once

#include <Datawarden/documents/PdDbDataMgr.h>
#include <Datawarden/documents/PdSymDataMgr.h>
#include <Execgate/ExecPrj.h>
#include <Execgate/ExecSym.h>
#include <Execgate/ExecTab.h>
#include <Execgate/ExecTxt.h>
#include <Execgate/ExecWiz.h>
#include <Ifaceset/wizard/EXPIDWizardConfiguration.h>
#include <Ifaceset/wizard/PdWizardConfigList.h>
#include <Sysbase/data/PdCrossRefElementList.h>
#include <Sysbase/project/PdProjectList.h>
#include <Sysbase/symbols/PdGlobal.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace shelltest
{

// The two PID loops of the project: loop number and first byte (each 120 bytes long).
inline constexpr int kCrowdedLoops[2][2] = {{0, 10}, {1, 400}};

// The bytes of V memory in use in the crowded project: first byte and length.
inline constexpr int kCrowdedUses[][2] = {{0, 10},  {10, 120}, {200, 1}, {300, 2},  {304, 4},
                                          {308, 4}, {320, 2},  {330, 1}, {400, 120}};

// The first block of the length at or behind the start that none of the uses (first byte and
// length) touches.
inline int FirstFreeBlock(const std::vector<std::pair<int, int>>& uses, int start, int length)
{
    for (int candidate = start;; ++candidate)
    {
        bool free = true;
        for (const auto& [first, count] : uses)
            free = free && (candidate + length <= first || first + count <= candidate);
        if (free)
            return candidate;
    }
}

inline std::vector<std::pair<int, int>> CrowdedUses()
{
    std::vector<std::pair<int, int>> uses;
    for (const auto& [first, count] : kCrowdedUses)
        uses.emplace_back(first, count);
    return uses;
}

// The first block of the length at or behind the start that nothing of the crowded project uses.
inline int FirstFreeInCrowded(int start, int length)
{
    return FirstFreeBlock(CrowdedUses(), start, length);
}

// Fills the open project (a controller type with PID loops, a memory cartridge and expansion
// modules) with the crowded contents; dir is a folder for the imported program's text.
inline void FillCrowdedProject(const std::filesystem::path& dir)
{
    Pd_ID table;
    ASSERT_EQ(TAB_GetId(3000, 0, table), 0);
    for (const auto& [name, address] : {std::pair{"Level", "VW320"}, std::pair{"Alarm", "V330.0"}})
    {
        SYM_ELEMENT symbol;
        symbol.strName = name;
        symbol.strAddress = address;
        ASSERT_EQ(SYM_InsertSymbol(table, symbol), 0) << name;
    }
    Pd_ID page;
    ASSERT_EQ(TAB_GetId(5002, 0, page), 0);
    int endLine = 0;
    int endColumn = 0;
    ASSERT_EQ(TXT_InsBlock(page, 0, 0, 0, endLine, endColumn, "VB0 1, 2, 3, 4, 5, 6, 7, 8, 9, 10\r\nVB200 5\r\n"), 0);
    const std::filesystem::path program = dir / "crowded.stl";
    std::ofstream(program) << "ORGANIZATION_BLOCK MAIN:OB1\nBEGIN\n"
                              "NETWORK 1\nLD SM0.0\nMOVW +100, VW300\nMOVD VD304, AC0\n"
                              "END_ORGANIZATION_BLOCK\n"
                              "SUBROUTINE_BLOCK SBR_0:SBR0\nBEGIN\n"
                              "NETWORK 1\nLD SM0.0\nMOVD +5, VD308\nMOVW Level, AC1\n= Alarm\n"
                              "END_SUBROUTINE_BLOCK\n";
    unsigned short errors = 0;
    ASSERT_EQ(PRJ_Import(program.string().c_str(), &errors), 0);
    ASSERT_EQ(errors, 0);
    for (const auto& [loop, first] : kCrowdedLoops)
    {
        EXPIDWizardConfiguration pid;
        ASSERT_EQ(WIZ_GetPIDWizardConfigAt(&pid, loop), 0) << loop;
        ASSERT_EQ(pid.CalculateConfigSize(), 120) << loop;
        pid.SetStartingAddress(first);
        ASSERT_EQ(WIZ_StorePIDWizardConfig(pid), 0) << loop;
    }
}

// One claim on V memory: who holds the bytes first .. first + length - 1.
struct VClaim
{
    std::string owner;
    long long first = 0;
    long long length = 0;
};

// The family an owner belongs to: a wizard's components are named after their configuration
// ("DAT0_DATA", "PID0_SYM", "ETH1_XFR"), the loops' shared interrupt after the kind ("PID_EXE");
// everything else is the user's.
inline std::string FamilyOf(const std::string& name)
{
    const std::size_t bar = name.find('_');
    const std::string head = name.substr(0, bar);
    for (const char* kind : {"DAT", "RCP", "PID", "ETH", "NET", "TD", "ASI", "PTO", "POS", "MDM", "HSC"})
        if (bar != std::string::npos && head.rfind(kind, 0) == 0 && head != "SBR")
            return head;
    return "user";
}

inline long long BytesOfSize(OPERAND_SIZE size)
{
    return size == OPSIZE_DWORD ? 4 : size == OPSIZE_WORD ? 2 : 1;
}

inline long long FirstByteOf(const ADDRESS_STRUCT& address)
{
    return address.m_eSize == OPSIZE_BIT ? address.GetBitPosition() / 8 : static_cast<long long>(address.m_ulOffset);
}

// Every claim on V memory: the blocks of the stored configurations, the lines of the data
// pages, the symbols and the program's uses (the cross reference of the last Compile All).
inline std::vector<VClaim> VClaims()
{
    std::vector<VClaim> claims;
    if (g_pProject == nullptr)
        return claims;
    if (const PdWizardConfigList* list = g_pProject->GetWizardListPointer())
        for (int i = 0; i < list->GetSize(); ++i)
            if (const PdWizardConfiguration* c = list->GetAt(i);
                c != nullptr && c->GetStartingAddress().m_eArea == AREA_V)
            {
                // A configuration without a data page of its own is named by its symbol table.
                const CString component = c->GetDataPageName().IsEmpty() ? c->GetSymTableName() : c->GetDataPageName();
                claims.push_back({"configuration " + FamilyOf(component.GetString()), c->GetStartingAddressOffset(),
                                  c->CalculateConfigSize()});
            }
    WORD pages = 0;
    g_DBDataMgr.GetCount(5001, pages);
    for (WORD p = 0; p < pages; ++p)
    {
        Pd_ID page;
        CString name;
        int lines = 0;
        if (g_DBDataMgr.GetId(5001, p, page) < 0 || g_DBDataMgr.GetLineCnt(page, lines) < 0)
            continue;
        TAB_GetName(page, name);
        for (int line = 0; line < lines; ++line)
        {
            ADDRESS_STRUCT address;
            int size = 0;
            if (g_DBDataMgr.GetAddress(page, static_cast<WORD>(line), address) < 0 ||
                g_DBDataMgr.GetLineSize(page, static_cast<WORD>(line), size) < 0 || address.m_eArea != AREA_V)
                continue;
            claims.push_back({"data page " + std::string(name.GetString()), FirstByteOf(address),
                              std::max<long long>(size, BytesOfSize(address.m_eSize))});
        }
    }
    WORD tables = 0;
    g_SymDataMgr.GetCount(3003, tables);
    for (WORD t = 0; t < tables; ++t)
    {
        Pd_ID table;
        WORD rows = 0;
        CString name;
        if (g_SymDataMgr.GetId(3003, t, table) < 0 || g_SymDataMgr.GetNumberRows(table, rows) < 0)
            continue;
        g_SymDataMgr.GetName(table, name);
        for (WORD row = 0; row < rows; ++row)
        {
            PdGlobal symbol;
            if (g_SymDataMgr.GetRow(table, row, symbol) < 0 || !symbol.IsAddress() ||
                symbol.GetAddress().m_eArea != AREA_V)
                continue;
            claims.push_back({"symbol table " + std::string(name.GetString()), FirstByteOf(symbol.GetAddress()),
                              BytesOfSize(symbol.GetAddress().m_eSize)});
        }
    }
    if (PdCrossRefElementList* xref = g_pProject->GetElementList())
        for (DWORD i = 0; i < xref->GetTotalReferences(); ++i)
        {
            ADDRESS_STRUCT address;
            PdReference reference;
            if (xref->GetReferenceAt(i, address, reference) != 0 || address.m_eArea != AREA_V ||
                address.m_eMode != ADDR_DIRECT)
                continue;
            CString unit;
            TAB_GetName(reference.GetPd_IDPath(), unit);
            claims.push_back(
                {"program unit " + std::string(unit.GetString()), FirstByteOf(address), BytesOfSize(address.m_eSize)});
        }
    return claims;
}

inline std::string FamilyOfClaim(const VClaim& claim)
{
    if (claim.owner.rfind("configuration ", 0) == 0)
        return claim.owner.substr(14);
    return FamilyOf(claim.owner.substr(claim.owner.rfind(' ') + 1));
}

// The bytes of V memory that two owners share, as "VB<n>: <owner> and <owner>": empty when
// every byte has one owner. A configuration's own components (its data page, symbols and
// routines, and the routine that the loops of its kind share) are of its owner.
inline std::vector<std::string> SharedVBytes()
{
    std::map<long long, std::vector<const VClaim*>> byByte;
    const std::vector<VClaim> claims = VClaims();
    for (const VClaim& claim : claims)
        for (long long b = claim.first; b < claim.first + claim.length; ++b)
            byByte[b].push_back(&claim);
    std::vector<std::string> shared;
    for (const auto& [byte, owners] : byByte)
    {
        for (std::size_t i = 0; i < owners.size(); ++i)
            for (std::size_t j = i + 1; j < owners.size(); ++j)
            {
                const std::string a = FamilyOfClaim(*owners[i]);
                const std::string b = FamilyOfClaim(*owners[j]);
                // The routine that the loops of a kind share ("PID") belongs with each loop
                // ("PID0").
                const auto kindOf = [](const std::string& x, const std::string& y)
                { return x != "user" && x.find_first_of("0123456789") == std::string::npos && y.rfind(x, 0) == 0; };
                const bool same = a == b || (b != "user" && kindOf(a, b)) || (a != "user" && kindOf(b, a));
                if (!same)
                {
                    shared.push_back("VB" + std::to_string(byte) + ": " + owners[i]->owner + " and " +
                                     owners[j]->owner);
                    i = owners.size();
                    break;
                }
            }
    }
    return shared;
}

} // namespace shelltest
