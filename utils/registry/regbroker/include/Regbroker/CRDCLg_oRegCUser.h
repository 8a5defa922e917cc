// The product's declared current-user settings tree (HKEY_CURRENT_USER).
#pragma once

#include <Regcommon/CRegDeclHive.h>
#include <Regcommon/CRegDeclNamed.h>

// As in the local-machine tree, only values whose name and default the product fixes are
// declared; readers declare the others on first use with their own defaults. Paths
// relative to HKEY_CURRENT_USER:
//
//   m_Product               Software\Halvren\Brunnel\Verrick-Plindora
//     AddSymbolsToProject 0, BookmarksSpanPou 1, WhatsNew 1, ExecutionStatus 1,
//     EditParamFirst 0
//     m_Online              ...\Online: ITModuleResetTime 20000
//     m_UploadDownload      ...\UploadDownload (OptionsMin, AutoClose, PromptOnRun,
//                           PromptOnStop)
//     m_PID                 ...\PID (PIDReadThreadDelay)
//     m_STLEditor           ...\STLEditor (STL layout values)
//     m_DBEditor            ...\DBEditor (data block layout values)
//     m_ProjectTree, m_Find, m_ProgramEditor, m_Windows, m_NavigationBar, m_Colors,
//     m_Fonts, m_UserLibraries, m_SelectSymbol: one key each for the shell's settings
class CRDCLg_oRegCUser final : public CRegDeclHive
{
public:
    struct CKey : CRegDeclKey
    {
        explicit CKey(LPCSTR name) : CRegDeclKey(name) {}
    };

    struct CProduct final : CKey
    {
        struct COnline final : CKey
        {
            COnline() : CKey("Online") {}
            CRegDeclInt m_ITModuleResetTime{"ITModuleResetTime", 20000, 0, 0};
        };

        CProduct() : CKey("Software\\Halvren\\Brunnel\\Verrick-Plindora") {}
        CRegDeclInt m_AddSymbolsToProject{"AddSymbolsToProject", 0, 0, 0};
        CRegDeclInt m_BookmarksSpanPou{"BookmarksSpanPou", 1, 0, 0};
        CRegDeclInt m_WhatsNew{"WhatsNew", 1, 0, 0};
        CRegDeclInt m_ExecutionStatus{"ExecutionStatus", 1, 0, 0};
        CRegDeclInt m_EditParamFirst{"EditParamFirst", 0, 0, 0};
        COnline m_Online;
        CKey m_UploadDownload{"UploadDownload"};
        CKey m_PID{"PID"};
        CKey m_STLEditor{"STLEditor"};
        CKey m_DBEditor{"DBEditor"};
        CKey m_ProjectTree{"ProjectTree"};
        CKey m_Find{"Find"};
        CKey m_ProgramEditor{"ProgramEditor"};
        CKey m_Windows{"Windows"};
        CKey m_NavigationBar{"NavigationBar"};
        CKey m_Colors{"Colors"};
        CKey m_Fonts{"Fonts"};
        CKey m_UserLibraries{"UserLibraries"};
        CKey m_SelectSymbol{"SelectSymbol"};
    };

    // Declares, binds and reads the tree.
    CRDCLg_oRegCUser();
    // Its values save themselves as they go: in one write of the hive.
    ~CRDCLg_oRegCUser() override { BeginFinalWrites(); }

    CProduct m_Product;
};
