// A project with every part filled, for the tests and the fuzz seeds.
#pragma once

#include <Sysbase/data/PdDataBlockMap.h>
#include <Sysbase/symbols/PdGlbTableMap.h>
#include <Sysbase/code/PdInstructionList.h>
#include <Sysbase/code/PdNetwork.h>
#include <Sysbase/code/PdPouMap.h>
#include <Sysbase/project/PdProject.h>
#include <Sysbase/data/PdStatusChartMap.h>
#include <Ifaceset/wizard/PdWizardConfigList.h>

#include <Ifaceset/object/CCompMemFile.h>

#include <map>
#include <string>

namespace zeltest
{

inline constexpr GUID FullProjectGuid = {0x1234ABCD, 0x1111, 0x2222, {1, 2, 3, 4, 5, 6, 7, 8}};

inline CByteArray TextBytes(const char* text)
{
    CByteArray bytes;
    for (; *text != 0; ++text)
        bytes.Add(static_cast<BYTE>(*text));
    return bytes;
}

// A project with units in all three languages, symbol tables, a chart, system block
// settings, wizard configurations (one of them a record of unknown form), a password and
// every setting of the body changed from its default.
inline void FillProject(PdProject& project)
{
    project.SetName(EXString("Plant"));
    project.SetGuid(FullProjectGuid);
    project.SetAddressMode(1);
    project.SetStatusMode(2);
    project.SetBaudRate(9);
    project.DefaultName(TRUE);
    project.SetComparedWithMx(FALSE);
    project.SetUnknownParms(TextBytes("unknown"));
    project.SetFeatureList(TextBytes("features"));
    project.SetDeviceIDs("CPU M4X", "02.01");
    EDITOR_PRINT_PROPERTIES options{{1, 2, 3, 4, 5, 6}};
    project.SetSTLPrintOptions(options);
    PRINT_PROPERTIES print = project.GetPrintProperties();
    print.m_Bytes[1000] = 0x5A;
    project.SetPrintProperties(print);
    SYSTEMTIME t1{2024, 5, 0, 17, 10, 11, 12, 13};
    SYSTEMTIME t2{2024, 6, 0, 18, 14, 15, 16, 17};
    project.SetComparedTimes(t1, t2);
    sCOMMZel_NETWORK_INFO address{};
    address.m_eNetworkType = eCOMMZel_NETWORK_TYPE_Tarvic;
    address.m_nPROFIBUSAddress = 7;
    project.SetPrjRemoteAddress(address);
    project.SystemBlockData().GetProtection().SetRestrictionClass(3);
    project.SystemBlockData().GetBackgroundTime().SetBackgroundPercent(15);

    auto* pPous = static_cast<PdPouMap*>(project.GetPouMapObject()->QueryBase(g_pdPouMapID));
    const std::map<WORD, LANGUAGE> units = {{0, PD_LANG_LAD}, {1, PD_LANG_FBD}, {2, PD_LANG_STL}};
    for (const auto& [number, language] : units)
    {
        PdPou unit;
        unit.SetAuthor(PdString("author"));
        unit.InsertNetwork(0, language, 3);
        pPous->InsertAt(Pd_ID(PD_IDTYPE_SBR, number, PD_PROT_DEFAULT, GUID_NULL), &unit);
    }
    // MAIN holds one network of each language, each with a title and compiled instructions
    // (a unit read with no networks would come back with one).
    PdPou main;
    PdInstructionList instructions;
    PdInstruction instruction;
    instruction.SetID(510);
    instructions.Add(instruction);
    instructions.Add(instruction);
    const LANGUAGE mainLanguages[] = {PD_LANG_LAD, PD_LANG_FBD, PD_LANG_STL};
    for (WORD n = 0; n < 3; ++n)
    {
        main.InsertNetwork(n, mainLanguages[n], 1);
        main.GetNetwork(n)->SetTitle(PdString(("Network " + std::to_string(n)).c_str()));
        main.GetNetwork(n)->ReplaceCompInsts(instructions);
    }
    pPous->InsertAt(Pd_ID(PD_IDTYPE_OB, 0, PD_PROT_DEFAULT, GUID_NULL), &main);
    auto* pTables = static_cast<PdGlbTableMap*>(project.GetSymTableMapObject()->QueryBase(g_pdGlbTableMapID));
    pTables->Add(PD_IDTYPE_SYM_FIRST);
    pTables->Add(PD_IDTYPE_SYM_FIRST);
    auto* pCharts = static_cast<PdStatusChartMap*>(project.GetStatusChartMapObject()->QueryBase(g_pdStatChartMapID));
    pCharts->Add(4000);
    for (int i = 0; i < 3; ++i)
        static_cast<PdDataBlockMap*>(project.GetDBMapObject()->QueryBase(g_pdDataBlockMapID))->Add(5000);

    PdWizardConfigList* pWizards = project.GetWizardListPointer();
    PdWizardConfiguration pid(WIZ_KIND_PID);
    pid.SetConfigurationName("Loop 1");
    pid.SetVersion(2, 1);
    pid.SetUniqueIdentifier(7);
    pid.SetKindData(TextBytes("pid data"));
    pWizards->StoreConfig(pid, 0);
    // A record of a form this program does not know: kept as it stands.
    CCompMemFile raw;
    raw.WriteByte(9);
    raw.WriteDWord(0xDEADBEEF);
    CByteArray rawRecord;
    rawRecord.SetSize(static_cast<INT_PTR>(raw.GetLength()));
    raw.SeekToBegin();
    raw.ReadBytes(rawRecord.GetData(), static_cast<UINT>(rawRecord.GetSize()));
    PdWizardConfiguration unknown(static_cast<WIZARD_CONFIG_TYPE>(200));
    unknown.RetrieveRecord(static_cast<WIZARD_CONFIG_TYPE>(200), rawRecord);
    pWizards->StoreConfig(unknown, 0);

    // The project's times are the main program's, the data block's those of the first tab.
    project.SetTimeCreated(SYSTEMTIME{2023, 1, 0, 2, 3, 4, 5, 6});
    project.SetTimeModified(SYSTEMTIME{2023, 2, 0, 3, 4, 5, 6, 7}, FALSE);
    project.SetDbTimeCreated(SYSTEMTIME{2023, 3, 0, 4, 5, 6, 7, 8});
    project.SetDbTimeModified(SYSTEMTIME{2023, 4, 0, 5, 6, 7, 8, 9}, TRUE);

    project.SetProtectionLevel(0x800, TextBytes("secret"));
}

} // namespace zeltest
