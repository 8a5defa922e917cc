// The walks of the wizards whose configurations live in a memory cartridge (recipes, data logs):
// the program with such a controller, and a delete from the list of stored configurations.
#pragma once

#include <shelltest/WizardWalkFixture.h>

#include <Wizards/PdGridWizardData.h>

#include <QComboBox>

namespace wizardwalk
{

class CartridgeWizardWalk : public WizardWalk
{
protected:
    // The program with a controller that has a memory cartridge.
    void StartWithCartridge()
    {
        Start();
        ASSERT_EQ(PRJ_SetDeviceIDs("CPU M4X", "02.01"), 0);
    }
    // Runs the wizard, deletes its only stored configuration from the list (the question answered
    // yes) and cancels; answers the wizard's result.
    int DeleteOnlyConfiguration(Pd_IDType nWizard)
    {
        using List = PdCartridgeExistingConfigsPage;
        return Run(nWizard,
                   [this](QWidget* dialog)
                   {
                       Next(dialog);
                       ASSERT_EQ(ActiveTemplate(dialog), 694u);
                       m_answers.push_back(IDYES);
                       Click(ActivePage(dialog), List::IDC_DELETE);
                       auto* list = Child<QComboBox>(ActivePage(dialog), List::IDC_LIST);
                       EXPECT_EQ(list->count(), 1) << "only the new configuration";
                       EXPECT_FALSE(Enabled(dialog, List::IDC_DELETE));
                       Cancel(dialog);
                   });
    }
};

} // namespace wizardwalk
