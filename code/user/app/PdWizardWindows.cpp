// The wizard kinds that have a window: each is installed with the launcher at start-up, so
// that the Tools menu, the project tree, the navigation bar and the instruction wizard
// chooser start it.
#include <Plindora/PdWizardLauncher.h>

#include <Wizards/CDialogInstructionWizard.h>
#include <Wizards/DataLogWizard.h>
#include <Wizards/EthernetWizard.h>
#include <Wizards/HSCWizard.h>
#include <Wizards/MotionWizard.h>
#include <Wizards/NETRWWizard.h>
#include <Wizards/PIDWizard.h>

#include <Plindora/MainFrm.h>

namespace {

// A kind whose sheet holds its configuration and gives it by GetConfiguration.
template <class Sheet> void InstallSheetKind(Pd_IDType type)
{
    PdWizardWindowKind kind;
    kind.createSheet = [](const CString&) -> std::unique_ptr<PdWizardSheet> { return std::make_unique<Sheet>(); };
    kind.configuration = [](PdWizardSheet& sheet) -> const PdWizardConfiguration* {
        return &static_cast<Sheet&>(sheet).GetConfiguration();
    };
    PdInstallWizardKind(type, std::move(kind));
}

}  // namespace

void PdInstallWizardWindows(CMainFrame& frame)
{
    InstallSheetKind<CWizardPIDPropertySheet>(7005);
    InstallSheetKind<CWizardHSCPropertySheet>(7010);
    InstallSheetKind<CWizardNETRWPropertySheet>(7012);
    InstallSheetKind<CDataLogWizardSheet>(7011);

    PdWizardWindowKind ethernet;
    ethernet.createSheet = [](const CString& caption) -> std::unique_ptr<PdWizardSheet> {
        return std::make_unique<CEMQ4WizardDlg>(caption);
    };
    ethernet.configuration = [](PdWizardSheet& sheet) -> const PdWizardConfiguration* {
        return &static_cast<CEMQ4WizardDlg&>(sheet).GetConfiguration();
    };
    PdInstallWizardKind(7003, std::move(ethernet));

    // The pulse outputs: the motion sheet run with the kind the launcher gives.
    PdWizardWindowKind pulses;
    pulses.createSheet = [](const CString& caption) -> std::unique_ptr<PdWizardSheet> {
        return std::make_unique<CMotionWizardDlg>(caption);
    };
    pulses.configuration = [](PdWizardSheet& sheet) -> const PdWizardConfiguration* {
        return &static_cast<CMotionWizardDlg&>(sheet).GetCurrentConfiguration();
    };
    pulses.setKind = [](PdWizardSheet& sheet, int nKind) { static_cast<CMotionWizardDlg&>(sheet).m_nWizardKind = nKind; };
    PdWizardWindowKind motion = pulses;
    PdInstallWizardKind(7006, std::move(pulses));
    // The motion wizard of the Tools menu: the same sheet, on its introduction.
    PdInstallWizardKind(7001, std::move(motion));

    // The instruction wizard chooser: Next starts the chosen wizard on its first page.
    PdInstallWizardChooser([&frame](int /*nKind*/, int nSelector, int nStartPageId) -> INT_PTR {
        CDialogInstructionWizard chooser;
        chooser.SetStartPageIndex(nSelector);
        chooser.SetStartPageID(nStartPageId);
        if (chooser.DoModal() != IDOK)
            return IDCANCEL;
        frame.RunWizard(static_cast<Pd_IDType>(chooser.GetChosenType()), -1, -1);
        return IDOK;
    });
}
