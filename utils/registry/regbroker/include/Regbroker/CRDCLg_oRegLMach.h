// The product's declared local-machine settings tree (HKEY_LOCAL_MACHINE).
#pragma once

#include <Regcommon/CRegDeclHive.h>
#include <Regcommon/CRegDeclNamed.h>

// Only values whose name and default the product fixes are declared here; every other
// setting is declared by its reader on first use (ReadIntValue / ReadStringValue with the
// reader's default) under the key named for it. Paths relative to HKEY_LOCAL_MACHINE:
//
//   m_Product               Software\Halvren\Brunnel\Verrick-Plindora
//     m_Version             ...\4.0.6.35
//       m_StoredVersion     string "Version"          ""  (the version that last ran)
//       m_General           ...\General
//         DefaultEditor 0, CurrentEditor 0, CurrentMode 0 (the programming mode: 1 IEC),
//         ShowDescriptor 0, Initialized 1 (0..1), StatusDisplay 0, SymbolicDisplay 1,
//         EnableOutputs 0, CurrentDeviceType "CPU M1 REL 01.10" and CurrentDeviceVersion
//         "01.10" (the device of a new project), CurrentDefaultCPU "CPU M1",
//         IsPreviousDefault 1 (0..1), MaxTrendSamples 10000 (samples per trend buffer)
//         m_Paths           ...\General\Paths: InstallDir, EventLog, Help, Projects,
//                           DefaultProjects, Source, Bin, Lib, WhatsNew (strings; the
//                           defaults are folders of the installation)
//       m_Components        ...\Components       one sub-key per installed component
//       m_Libraries         ...\Libraries        one sub-key per library GUID (HelpOffset)
//       m_UserLibraries     ...\UserLibraries
//       m_FBD, m_Lad        ...\FBD, ...\Lad
//       m_STL               ...\STL: StatNormalDelay 200 (0..2500), StatMinDelay 1,
//                           StatGatherDelay 4
//       m_Online            ...\Online: IntervalThreadTimeout 20000
//         m_Timeouts        ...\Online\Timeouts: FtpSessionTimeout 1000
//       m_Debug             ...\Debug: GenerateWizardsDebugSymbols 0,
//                           EnablePTODebugDisplay 0
//       m_PhoneBook         ...\PhoneBook        entries "Listing%d"
//       m_RemoteModems      ...\RemoteModems     standard remote modem configurations
//       m_UserModems        ...\UserModems       user-defined ones, "Modem%d"
//       m_Cables            ...\Cables           intelligent-cable configurations
//       m_EngineeringUnits  ...\EngineeringUnits string values: unit names
//       m_Links             ...\Links
//   m_Common                Software\Halvren\Brunnel\Common
//     m_Communications      ...\Communications
//       m_SDBParams         ...\Communications\SDBParams: Override 0, Port0Tslot and
//                           Port1Tslot 100 (100..1000), Port0TtrMul and Port1TtrMul 1
//                           (1..100)
//     m_General             ...\General
//       m_Favorites         ...\General\Favorites: keys Tessaly_LAD, Tessaly_FBD,
//                           Tessaly_STL, IEC_LD, IEC_FBD
class CRDCLg_oRegLMach final : public CRegDeclHive
{
public:
    struct CKey : CRegDeclKey
    {
        explicit CKey(LPCSTR name) : CRegDeclKey(name) {}
    };

    struct CProduct final : CKey
    {
        struct CVersion final : CKey
        {
            struct CGeneral final : CKey
            {
                struct CPaths final : CKey
                {
                    CPaths();
                    CRegDeclString m_InstallDir;
                    CRegDeclString m_EventLog;
                    CRegDeclString m_Help;
                    CRegDeclString m_Projects;
                    CRegDeclString m_DefaultProjects;
                    CRegDeclString m_Source;
                    CRegDeclString m_Bin;
                    CRegDeclString m_Lib;
                    CRegDeclString m_WhatsNew;
                };

                CGeneral() : CKey("General") {}
                CRegDeclInt m_DefaultEditor{"DefaultEditor", 0, 0, 0};
                CRegDeclInt m_CurrentEditor{"CurrentEditor", 0, 0, 0};
                CRegDeclInt m_CurrentMode{"CurrentMode", 0, 0, 0};
                CRegDeclInt m_ShowDescriptor{"ShowDescriptor", 0, 0, 0};
                CRegDeclInt m_Initialized{"Initialized", 1, 0, 1};
                CRegDeclInt m_StatusDisplay{"StatusDisplay", 0, 0, 0};
                CRegDeclInt m_SymbolicDisplay{"SymbolicDisplay", 1, 0, 0};
                CRegDeclInt m_EnableOutputs{"EnableOutputs", 0, 0, 0};
                CRegDeclString m_CurrentDeviceType{"CurrentDeviceType", "CPU M1 REL 01.10"};
                CRegDeclString m_CurrentDeviceVersion{"CurrentDeviceVersion", "01.10"};
                CRegDeclString m_CurrentDefaultCPU{"CurrentDefaultCPU", "CPU M1"};
                CRegDeclInt m_IsPreviousDefault{"IsPreviousDefault", 1, 0, 1};
                CRegDeclInt m_MaxTrendSamples{"MaxTrendSamples", 10000, 0, 0};
                CPaths m_Paths;
            };

            struct CSTL final : CKey
            {
                CSTL() : CKey("STL") {}
                CRegDeclInt m_StatNormalDelay{"StatNormalDelay", 200, 0, 2500};
                CRegDeclInt m_StatMinDelay{"StatMinDelay", 1, 0, 0};
                CRegDeclInt m_StatGatherDelay{"StatGatherDelay", 4, 0, 0};
            };

            struct COnline final : CKey
            {
                struct CTimeouts final : CKey
                {
                    CTimeouts() : CKey("Timeouts") {}
                    CRegDeclInt m_FtpSessionTimeout{"FtpSessionTimeout", 1000, 0, 0};
                };
                COnline() : CKey("Online") {}
                CRegDeclInt m_IntervalThreadTimeout{"IntervalThreadTimeout", 20000, 0, 0};
                CTimeouts m_Timeouts;
            };

            struct CDebug final : CKey
            {
                CDebug() : CKey("Debug") {}
                CRegDeclInt m_GenerateWizardsDebugSymbols{"GenerateWizardsDebugSymbols", 0, 0, 0};
                CRegDeclInt m_EnablePTODebugDisplay{"EnablePTODebugDisplay", 0, 0, 0};
            };

            CVersion() : CKey("4.0.6.35") {}
            CRegDeclString m_StoredVersion{"Version", ""};
            CGeneral m_General;
            CKey m_Components{"Components"};
            CKey m_Libraries{"Libraries"};
            CKey m_UserLibraries{"UserLibraries"};
            CKey m_FBD{"FBD"};
            CKey m_Lad{"Lad"};
            CSTL m_STL;
            COnline m_Online;
            CDebug m_Debug;
            CKey m_PhoneBook{"PhoneBook"};
            CKey m_RemoteModems{"RemoteModems"};
            CKey m_UserModems{"UserModems"};
            CKey m_Cables{"Cables"};
            CKey m_EngineeringUnits{"EngineeringUnits"};
            CKey m_Links{"Links"};
        };

        CProduct() : CKey("Software\\Halvren\\Brunnel\\Verrick-Plindora") {}
        CVersion m_Version;
    };

    struct CCommon final : CKey
    {
        struct CCommunications final : CKey
        {
            struct CSDBParams final : CKey
            {
                CSDBParams() : CKey("SDBParams") {}
                CRegDeclInt m_Override{"Override", 0, 0, 0};
                CRegDeclInt m_Port0Tslot{"Port0Tslot", 100, 100, 1000};
                CRegDeclInt m_Port1Tslot{"Port1Tslot", 100, 100, 1000};
                CRegDeclInt m_Port0TtrMul{"Port0TtrMul", 1, 1, 100};
                CRegDeclInt m_Port1TtrMul{"Port1TtrMul", 1, 1, 100};
            };
            CCommunications() : CKey("Communications") {}
            CSDBParams m_SDBParams;
        };
        struct CGeneral final : CKey
        {
            struct CFavorites final : CKey
            {
                CFavorites() : CKey("Favorites") {}
                CKey m_TessalyLAD{"Tessaly_LAD"};
                CKey m_TessalyFBD{"Tessaly_FBD"};
                CKey m_TessalySTL{"Tessaly_STL"};
                CKey m_IECLD{"IEC_LD"};
                CKey m_IECFBD{"IEC_FBD"};
            };
            CGeneral() : CKey("General") {}
            CFavorites m_Favorites;
        };

        CCommon() : CKey("Software\\Halvren\\Brunnel\\Common") {}
        CCommunications m_Communications;
        CGeneral m_General;
    };

    // Declares, binds and reads the tree.
    CRDCLg_oRegLMach();
    // Its values save themselves as they go: in one write of the hive.
    ~CRDCLg_oRegLMach() override { BeginFinalWrites(); }

    CProduct m_Product;
    CCommon m_Common;
};
