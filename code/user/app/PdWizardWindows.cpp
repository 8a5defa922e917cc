// The wizard kinds that have a window: each is installed with the launcher at start-up, so
// that the Tools menu, the project tree, the navigation bar and the instruction wizard
// chooser start it.
#include <Plindora/PdWizardLauncher.h>

#include <Wizards/PIDWizard.h>

void PdInstallWizardWindows()
{
    PdWizardWindowKind pid;
    pid.createSheet = [](const CString&) -> std::unique_ptr<PdWizardSheet> {
        return std::make_unique<CWizardPIDPropertySheet>();
    };
    pid.configuration = [](PdWizardSheet& sheet) -> const PdWizardConfiguration* {
        return &static_cast<CWizardPIDPropertySheet&>(sheet).GetConfiguration();
    };
    PdInstallWizardKind(7005, std::move(pid));
}
