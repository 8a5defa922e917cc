// PdOptionSheet: the program's Options dialog, thirteen pages under ten topics of a tree. The
// pages edit the options' working copy; the caller stores it on OK (PdOptionsData::Apply).
#pragma once

#include <Sheets/CTreePropertySheet.h>
#include <Sheets/PdOptionPages.h>

inline constexpr UINT ID_PD_OPTIONS_RESET_ALL = 1016;

class PdOptionSheet : public CTreePropertySheet
{
public:
    PdOptionSheet(int nStartTopic, int nStartPage);
    ~PdOptionSheet() override;

    BOOL OnInitDialog() override;
    void OnCancel() override;
    void CreateExtraButtons() override;
    void CreateNavigationTree() override;
    void ShowPagesForItem(int nItemData) override;
    void OnResetAll();

    PdGeneralPrefsPage m_general;
    PdOptionsProjectTab m_project;
    PdOptionsColorTab m_colors;
    PdOptionsEditorPETab m_programEditor;
    PdOptionsEditorSymTab m_symbolTable;
    PdOptionsEditorDBTab m_dataBlock;
    PdOptionsEditorChtTab m_statusChart;
    PdOptionsEditorXRefTab m_crossReference;
    PdOptionsEditorOutTab m_output;
    PdOptionsEditorTreeTab m_tree;
    PdOptionsEditorBarTab m_bar;
    PdOptionsEditorPrtTab m_print;
    PdSTLStatusPropPage m_stlStatus;

private:
    std::vector<PdOptionsPage*> AllPages();
    std::vector<PdOptionsPage*> PagesOf(int nTopic);
    int m_nStartTopic;
    int m_nStartPage;
};
