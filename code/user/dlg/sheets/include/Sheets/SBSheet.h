// SBSheet: the System Block sheet. It edits a copy of the project's system block on twelve
// pages chosen through a tree of ten block kinds, and stores the copy only on OK.
#pragma once

#include <Sheets/CTreePropertySheet.h>
#include <Sheets/SBPages.h>

#include <Ifaceset/sysblock/EXSBData.h>

#include <functional>

// How the sheet reads and stores the project's system block; the default goes through the
// executive, tests give their own.
struct SBSheetAccess
{
    std::function<long(EXSBData&)> read;
    std::function<long(const EXSBData&)> store;
};

class SBSheet : public CTreePropertySheet
{
public:
    static constexpr UINT ID_SB_ALL_DEFAULTS_BUTTON = ID_SB_ALL_DEFAULTS;

    SBSheet(int nInitialBlock, int bBanner, SBSheetAccess access = {});
    ~SBSheet() override;

    INT_PTR DoModal() override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void CreateExtraButtons() override;
    void CreateNavigationTree() override;
    void ShowPagesForItem(int nItemData) override;

    EXSBData& GetWorkingCopy() { return m_block; }
    int IsStored() const { return m_bStored; }
    int IsRunModeEdit() const { return m_bRunModeEdit; }

    SBCommunicationPortPage m_portPage;
    SBRetentiveRangePage m_retentivePage;
    SBPasswordPage m_passwordPage;
    SBOutputTablePage m_outputPage;
    SBDigitalInputFilterPage m_digitalFilterPage;
    SBAnalogInputFilterPage m_analogFilterPage;
    SBPulseCatchBitsPage m_pulsePage;
    SBCommunicationBackgroundPage m_backgroundPage;
    CSystemBlockIMPointersPage m_modulePage;
    SBAnalogOutputTablePage m_analogOutputPage;
    SBConfigureLEDPage m_ledPage;
    SBProgramEditInRunPage m_runPage;

private:
    std::vector<SBBasePage*> AllPages();
    std::vector<SBBasePage*> PagesOf(int nItemData);

    EXSBData m_block;
    int m_nInitialBlock;
    int m_bReadOK = 0;
    int m_bStored = 0;
    int m_bRunModeEdit = 0;
    SBSheetAccess m_access;
};
