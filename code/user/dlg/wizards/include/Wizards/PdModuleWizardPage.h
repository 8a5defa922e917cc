// The base of a module wizard's pages of its own: the sheet they belong to, the sheet's
// configuration and the title every page shows.
#pragma once

#include <Sheets/PdWizardPage.h>

// Sheet: the wizard's sheet, with GetConfiguration and Title.
template <class Sheet> class PdModuleWizardPage : public PdWizardPage
{
public:
    PdModuleWizardPage(Sheet& sheet, UINT nIDTemplate) : PdWizardPage(nIDTemplate, 1), m_sheet(sheet) {}

protected:
    auto& Config() { return m_sheet.GetConfiguration(); }
    BOOL ActivateWithTitle() { return ActivatePageTitled(m_sheet.Title()); }

    Sheet& m_sheet;
};
