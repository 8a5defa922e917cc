// Every statement-list instruction of the signature server as a line to type: its name in the
// server's current mnemonic set and an operand of each parameter's size from an area the
// parameter takes.
#pragma once

#include <Signserver/SigZelInterfaces.h>
#include <Sysbase/project/PdComServers.h>
#include <win/CodePage.h>

#include <string>
#include <vector>

namespace zeltest
{

struct StlInstructionLine
{
    int id = 0;
    std::string name;
    std::string line;
};

// An operand for a parameter of these areas (the signature file's bits) and this size (1 bit,
// 2 byte, 4 word, 8 double word, 16 string, 32 none).
inline std::string OperandFor(DWORD areas, int size, int index)
{
    const auto has = [&](DWORD bit) { return (areas & bit) != 0; };
    constexpr DWORD I = 0x1, Q = 0x2, AI = 0x4, AQ = 0x8, V = 0x10, M = 0x20, T = 0x40, C = 0x80, HC = 0x100,
                    SM = 0x200, S = 0x400, AC = 0x1000, L = 0x2000, CONST = 0x10000, SBR = 0x20000, INT = 0x40000;
    if (has(SBR))
        return "SBR0";
    if (has(INT))
        return "INT0";
    switch (size)
    {
    case 1:
        return has(M)    ? "M0.0"
               : has(I)  ? "I0.0"
               : has(Q)  ? "Q0.0"
               : has(V)  ? "V0.0"
               : has(SM) ? "SM0.0"
               : has(S)  ? "S0.0"
               : has(L)  ? "L0.0"
               : has(T)  ? "T37"
               : has(C)  ? "C0"
                         : "1";
    case 2:
        return has(V)       ? "VB10"
               : has(M)     ? "MB1"
               : has(AC)    ? "AC0"
               : has(CONST) ? "1"
               : has(I)     ? "IB0"
               : has(Q)     ? "QB0"
               : has(SM)    ? "SMB30"
                            : "VB10";
    case 4:
        return has(T)       ? "T37"
               : has(C)     ? "C0"
               : has(V)     ? "VW20"
               : has(AC)    ? "AC0"
               : has(AI)    ? "AIW0"
               : has(AQ)    ? "AQW0"
               : has(CONST) ? "10"
                            : "VW20";
    case 8:
        return has(HC) ? "HC0" : has(V) ? "VD40" : has(AC) ? "AC1" : has(CONST) ? "100" : "VD40";
    case 16:
        // A string compare takes a string and a constant.
        return index > 0 && has(CONST) ? "\"ab\"" : has(V) ? "VB100" : "\"ab\"";
    default:
        return has(CONST) ? "1" : "VB10";
    }
}

// The instructions the statement-list editor takes (not the block lines of the old file
// format, which no network holds), each once by id, in the server's current set.
inline std::vector<StlInstructionLine> StlInstructionLines()
{
    std::vector<StlInstructionLine> lines;
    int count = 0;
    if (g_pISigServer == nullptr || FAILED(g_pISigServer->GetInstructionSignatureCount(&count)))
        return lines;
    for (int index = 0; index < count; ++index)
    {
        CComPtr<ISigZelSignature> signature;
        if (FAILED(g_pISigServer->GetInstructionSignatureByIndex(index, &signature)) || !signature)
            continue;
        int id = 0;
        int editors = 0;
        int category = 0;
        signature->GetInstId(&id);
        signature->GetEditors(&editors);
        signature->GetInstructionCategory(&category);
        if ((editors & eSIGZel_EDITOR_STL) == 0 || id >= 1001 || category == eSIGZel_INSTR_CATEGORY_NOT_VISIBLE)
            continue;
        CComBSTR name;
        if (FAILED(g_pISigServer->GetSignatureName(id, 0, &name)) || name.m_str == nullptr)
            continue;
        StlInstructionLine entry;
        entry.id = id;
        entry.name = ZelFromUtf16(std::u16string_view(name.m_str), CP_ACP);
        entry.line = entry.name;
        int parameters = 0;
        signature->GetParameterCount(&parameters);
        for (int p = 0; p < parameters; ++p)
        {
            DWORD areas = 0;
            int size = 0;
            signature->GetParameterMemoryAreas(p, &areas);
            signature->GetParameterSize(p, &size);
            entry.line += (p == 0 ? " " : ", ") + OperandFor(areas, size, p);
        }
        lines.push_back(entry);
    }
    return lines;
}

} // namespace zeltest
