// PdWizardEncoders: the built-in pulse outputs: the pulse generator's header and one segment
// table per motion profile as a protected data page, the profile numbers and result codes as
// symbols, and the routines.
#include <Datawarden/wizard/PdWizardEncoders.h>

#include "WizEncodeRows.h"

#include <Datawarden/documents/PdSymDataMgr.h>
#include <Regbroker/CRDCLg_oRegLMach.h>
#include <Regbroker/Regbroker.h>

#include <memory>
#include <vector>

LONG PdWizardEncoders::EncodePTO(PdWizardConfiguration& base)
{
    return EncodeAs<EX_PTOWizardConfiguration>(base, false,
                                               [&](EX_PTOWizardConfiguration& config)
                                               {
                                                   if (config.IsExistingConfig())
                                                       RemoveExistingPTOConfiguration(config);
                                                   if (config.GetUpdateType() == 1)
                                                       return;
                                                   const bool bPwm = config.GetPulseConfigType() == ePULSE_CONFIG_PWM;
                                                   if (!bPwm)
                                                       EncodePTODataBlock(config);
                                                   const EX_PTOAddresses addresses(config);
                                                   if (!bPwm)
                                                       EncodePTOSymbols(config, addresses);
                                                   WIZ_ENCODE_STEP(ProgramBlocks().EncodePTOProgramBlock(config));
                                               });
}

void PdWizardEncoders::RemoveExistingPTOConfiguration(EX_PTOWizardConfiguration& config)
{
    const CString password = PTOPassword();
    RemoveDataPage(config.GetDataPageName(), password);
    RemoveSymbolTable(config.GetSymTableName());
    const bool bMove = config.GetUpdateType() == 2;
    const bool bAgain = config.GetUpdateType() != 1;
    ReplaceUnit(config.m_strControlName, config.m_strNewControlName, password, bMove, bAgain);
    ReplaceUnit(config.m_strManualName, config.m_strNewManualName, password, bMove, bAgain);
    ReplaceUnit(config.m_strRunName, config.m_strNewRunName, password, bMove,
                bAgain && config.NeedRunSubroutine() != 0);
    ReplaceUnit(config.m_strLoadPositionName, config.m_strNewLoadPositionName, password, bMove,
                bAgain && config.GetUseHSC() != 0);
    ReplaceUnit(config.m_strAdvanceName, config.m_strNewAdvanceName, password, bMove,
                bAgain && config.NeedSTOPSubroutine() != 0);
    if (bMove)
    {
        config.m_strControlName = config.m_strNewControlName;
        config.m_strManualName = config.m_strNewManualName;
        config.m_strRunName = config.m_strNewRunName;
        config.m_strLoadPositionName = config.m_strNewLoadPositionName;
        config.m_strAdvanceName = config.m_strNewAdvanceName;
        TakeNewNames(config);
    }
}

void PdWizardEncoders::EncodePTODataBlock(EX_PTOWizardConfiguration& config)
{
    const DWORD b = config.GetStartingAddressOffset();
    WORD row =
        BeginDataPage(config.GetDataPageName(), PTOPassword(), {WizFormat(14439, {config.GetPulseGeneratorString()})});
    const auto put = [&](OPERAND_SIZE size, DWORD offset, LITERAL_TYPE type, DWORD value, const CString& comment)
    { PutRow(row, WizV(size, offset), WizValue(type, size, value), &comment); };
    PutRow(row, WizV(OPSIZE_BYTE, b), CString("PTOA"), nullptr);
    put(OPSIZE_WORD, b + 4, LITERAL_UNSIGNED, static_cast<DWORD>(config.GetClockFrequency() / 1000000), "FREQ");
    put(OPSIZE_DWORD, b + 6, LITERAL_UNSIGNED, static_cast<DWORD>(config.GetStartSpeedPulses()) * 2048, "SS_SPEED");
    put(OPSIZE_DWORD, b + 10, LITERAL_UNSIGNED, static_cast<DWORD>(config.GetMaxSpeedPulses()) * 2048, "MAX_SPEED");
    put(OPSIZE_DWORD, b + 14, LITERAL_HEX, config.ComputeAccelConstants(), "K_ACC");
    put(OPSIZE_DWORD, b + 18, LITERAL_HEX, config.ComputeDecelConstants(), "K_DEC");
    const int n = config.GetNumProfiles();
    put(OPSIZE_BYTE, b + 22, LITERAL_UNSIGNED, static_cast<DWORD>(n), "NUMPROF");
    // Every profile needs its segment table: one that cannot be computed is refused.
    std::vector<EX_PTOSegmentArray> tables(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        if (config.CalculateSegmentsForProfileAt(i, tables[static_cast<size_t>(i)]) == 0)
            THROW_STATUS(SC_WIZ_PROFILE_NOT_COMPUTED);
    DWORD offset = 23 + 2 * static_cast<DWORD>(n);
    for (int j = 0; j < n; ++j)
    {
        CString label;
        label.Format("OFFS_%d", j);
        put(OPSIZE_WORD, b + 23 + 2 * static_cast<DWORD>(j), LITERAL_UNSIGNED, offset, label);
        offset += static_cast<DWORD>(tables[static_cast<size_t>(j)].GetTotalVMemRequiredForProfile());
    }
    DWORD p = b + 23 + 2 * static_cast<DWORD>(n);
    const unsigned long startSpeed = config.GetStartSpeedPulses();
    for (int j = 0; j < n; ++j)
    {
        const EX_PTOSegmentArray& table = tables[static_cast<size_t>(j)];
        const int segments = table.GetNumSegmentsInProfile();
        put(OPSIZE_BYTE, p, LITERAL_UNSIGNED, static_cast<DWORD>(segments), WizFormat(16022, {j}));
        put(OPSIZE_BYTE, p + 1, LITERAL_UNSIGNED, 0, WizLoadText(4079));
        for (int k = 0; k < segments; ++k)
        {
            const DWORD q = p + 2 + 10 * static_cast<DWORD>(k);
            int step = 0;
            int property = 0;
            int pulses = 0;
            int frequency = 0;
            CString comment;
            table.GetSegmentInformation(k, step, property, pulses, frequency, startSpeed, comment);
            put(OPSIZE_BYTE, q, LITERAL_UNSIGNED, static_cast<DWORD>(step), WizFormat(16021, {k}));
            put(OPSIZE_BYTE, q + 1, LITERAL_HEX, static_cast<DWORD>(property), "S_PROP");
            put(OPSIZE_DWORD, q + 2, LITERAL_SIGNED, static_cast<DWORD>(frequency), "SFREQ");
            put(OPSIZE_DWORD, q + 6, LITERAL_UNSIGNED, static_cast<DWORD>(pulses), comment);
        }
        p += static_cast<DWORD>(table.GetTotalVMemRequiredForProfile());
    }
    for (DWORD e = 0; e < 3; ++e)
        put(OPSIZE_BYTE, p + e, LITERAL_UNSIGNED, 0, WizLoadText(4079));
    if (static_cast<int>(p + 3 - b) != config.CalculateConfigSize())
        THROW_STATUS(SC_WIZ_SIZE_MISMATCH);
}

void PdWizardEncoders::EncodePTOSymbols(EX_PTOWizardConfiguration& config, const EX_PTOAddresses& addresses)
{
    // The table's protection comes before its name.
    Pd_ID table(3001, 0, 1, GUID_NULL);
    WIZ_ENCODE_STEP(g_SymDataMgr.Insert(3001, table, FALSE));
    m_Table = table;
    WIZ_ENCODE_STEP(g_SymDataMgr.SetProtection(table, UnitProtection, SymbolTablePassword()));
    WIZ_ENCODE_STEP(g_SymDataMgr.SetName(table, config.GetSymTableName()));
    const auto constant = [&](const CString& name, DWORD value, const CString& comment)
    { InsertConstantSymbol(name, WizValue(LITERAL_UNSIGNED, OPSIZE_BYTE, value), comment); };
    for (int i = 0; i < config.GetNumProfiles(); ++i)
        if (!config.GetProfile(i).GetSymbolicName().IsEmpty())
            constant(config.GetProfile(i).GetSymbolicName(), static_cast<DWORD>(i), WizFormat(16014, {i}));
    const struct
    {
        const char* m_pName;
        DWORD m_nValue;
        int m_nComment;
    } codes[] = {{"ISTOP_SUCCESS", 1, 16006},      {"DSTOP_SUCCESS", 2, 16007},      {"PTO_BUSY", 128, 16008},
                 {"ISTOP_DSTOP_EN", 129, 16009},   {"PTO_STOP", 130, 16010},         {"PTO_ENO_ERROR", 131, 16011},
                 {"PLS_HC_ENO_ERROR", 132, 16013}, {"PTO_INT_ENO_ERROR", 133, 16012}};
    for (const auto& code : codes)
        constant(code.m_pName, code.m_nValue, WizLoadText(code.m_nComment));

    // The internal addresses of the generated routines, for debugging them.
    const CRDCLg_oRegLMach* pMachine = GetLocalMachineRegistryObject();
    if (pMachine == nullptr || pMachine->m_Product.m_Version.m_Debug.m_GenerateWizardsDebugSymbols.GetValue() == 0)
        return;
    const int output = config.GetUpdateType() != 0 ? static_cast<int>(config.GetNewGenerator())
                                                   : static_cast<int>(config.GetPulseGenerator());
    const int counter = config.GetHSCNumber();
    const bool bCounter = config.GetUseHSC() != 0;
    const struct
    {
        const char* m_pFormat;
        int m_nEntry;
        DWORD m_nType;
        bool m_bCounter;
    } debug[] = {{"PTO%d_STATUS_REG", 0, DT_BYTE, false},
                 {"PTO%d_RUNNING", 1, DT_BOOL, false},
                 {"PTO%d_ABORTING", 2, DT_BOOL, false},
                 {"PTO%d_CONTINUOUS_RUN", 3, DT_BOOL, false},
                 {"PTO%d_RESULT_REG", 4, DT_BYTE, false},
                 {"PTO%d_DONE", 5, DT_BOOL, false},
                 {"PTO%d_MAN_SPEED", 6, DT_DINT, false},
                 {"PTO%d_Step", 12, DT_BYTE, false},
                 {"PTO%d_Profile", 13, DT_WORD, false},
                 {"PWM%d_Ctrl", 9, DT_BYTE, false},
                 {"PWM%d_Cycle", 10, DT_WORD, false},
                 {"PWM%d_PW", 11, DT_WORD, false},
                 {"PTO%d_COUNTER", 7, DT_DWORD, true},
                 {"HSC%d_Ctrl", 14, DT_BYTE, true},
                 {"HSC%d_CV", 15, DT_DWORD, true},
                 {"HSC%d_Enable", 16, DT_BOOL, true},
                 {"PTO%d_Done_Reset", 17, DT_BOOL, false},
                 {"PTO%d_INT_Interlock", 18, DT_BOOL, false},
                 {"PTO%d_Cmd_In_Progress", 19, DT_BOOL, false},
                 {"PTO%d_Stop_Activated", 20, DT_BOOL, false},
                 {"PTO%d_Int_Error", 21, DT_BOOL, false},
                 {"PTO%d_Cur_Cmd_Instance", 22, DT_BYTE, false},
                 {"PTO%d_HSC_Error_Code", 23, DT_BYTE, false}};
    for (const auto& symbol : debug)
    {
        if (symbol.m_bCounter && !bCounter)
            continue;
        const bool bHsc = symbol.m_pFormat[0] == 'H';
        InsertSymbol(WizFormat(symbol.m_pFormat, {bHsc ? counter : output}), addresses.m_Addresses[symbol.m_nEntry],
                     symbol.m_nType);
    }
}
