// The wizard kinds that have a window: each is installed with the launcher at start-up, so
// that the Tools menu, the project tree, the navigation bar and the instruction wizard
// chooser start it.
#include <Plindora/services/PdWizardLauncher.h>

#include <Wizards/ASiWizard.h>
#include <Wizards/CDialogInstructionWizard.h>
#include <Wizards/DataLogWizard.h>
#include <Wizards/EthernetWizard.h>
#include <Wizards/HSCWizard.h>
#include <Wizards/InternetWizard.h>
#include <Wizards/ModemWizard.h>
#include <Wizards/MotionWizard.h>
#include <Wizards/NETRWWizard.h>
#include <Wizards/PIDWizard.h>
#include <Wizards/RecipeWizard.h>
#include <Wizards/TextDisplayWizard.h>

#include <Plindora/frame/PdToolsCommands.h>
#include <ui/controls/CMenu.h>

namespace
{

// A kind whose sheet holds its configuration and gives it by GetConfiguration.
template <class Sheet> void InstallSheetKind(Pd_IDType type)
{
    PdWizardWindowKind kind;
    kind.createSheet = [](const CString&) -> std::unique_ptr<PdWizardSheet> { return std::make_unique<Sheet>(); };
    kind.configuration = [](PdWizardSheet& sheet) -> const PdWizardConfiguration*
    { return &static_cast<Sheet&>(sheet).GetConfiguration(); };
    PdInstallWizardKind(type, std::move(kind));
}

} // namespace

void PdInstallWizardWindows(PdToolsCommands& tools)
{
    InstallSheetKind<CWizardPIDPropertySheet>(7005);
    InstallSheetKind<CWizardHSCPropertySheet>(7010);
    InstallSheetKind<CWizardNETRWPropertySheet>(7012);
    InstallSheetKind<CDataLogWizardSheet>(7011);
    InstallSheetKind<CRecipeWizardSheet>(7007);
    // The memory-cartridge grids' context menus (once); other menus go to the loader there was.
    static const bool menus = []
    {
        PdGridControl::MenuLoader loader = PdGridControl::SetMenuLoader(nullptr);
        PdGridControl::SetMenuLoader(
            [loader](UINT nMenuId, CMenu& menu)
            { return cartridgewiz::LoadGridMenu(nMenuId, menu) || (loader && loader(nMenuId, menu)); });
        return true;
    }();
    (void)menus;

    PdWizardWindowKind ethernet;
    ethernet.createSheet = [](const CString& caption) -> std::unique_ptr<PdWizardSheet>
    { return std::make_unique<CEMQ4WizardDlg>(caption); };
    ethernet.configuration = [](PdWizardSheet& sheet) -> const PdWizardConfiguration*
    { return &static_cast<CEMQ4WizardDlg&>(sheet).GetConfiguration(); };
    PdInstallWizardKind(7003, std::move(ethernet));

    PdWizardWindowKind asi;
    asi.createSheet = [](const CString& caption) -> std::unique_ptr<PdWizardSheet>
    { return std::make_unique<CAsiWizDlg>(caption); };
    asi.configuration = [](PdWizardSheet& sheet) -> const PdWizardConfiguration*
    { return &static_cast<CAsiWizDlg&>(sheet).GetConfiguration(); };
    // The online branch (a slave's address changed) stores nothing.
    asi.mayStore = [](PdWizardSheet& sheet) -> BOOL { return static_cast<CAsiWizDlg&>(sheet).MayStore(); };
    PdInstallWizardKind(7000, std::move(asi));
    PdWizardWindowKind internet;
    internet.createSheet = [](const CString& caption) -> std::unique_ptr<PdWizardSheet>
    { return std::make_unique<CInternetWizardSheet>(caption); };
    internet.configuration = [](PdWizardSheet& sheet) -> const PdWizardConfiguration*
    { return &static_cast<CInternetWizardSheet&>(sheet).GetConfiguration(); };
    PdInstallWizardKind(7004, std::move(internet));
    // The modem sheet serves the module (kind 32) and the remote modems (kind 255); the
    // remote modem page clears the store flag, so that nothing goes to the project.
    for (Pd_IDType type : {Pd_IDType(7002), Pd_IDType(7008)})
    {
        PdWizardWindowKind modem;
        modem.createSheet = [](const CString& caption) -> std::unique_ptr<PdWizardSheet>
        { return std::make_unique<CModemWizardDlg>(caption); };
        modem.configuration = [](PdWizardSheet& sheet) -> const PdWizardConfiguration*
        { return &static_cast<CModemWizardDlg&>(sheet).GetConfiguration(); };
        // The Tools menu gives no kind: the object type tells the branch.
        modem.setKind = [type](PdWizardSheet& sheet, int nKind)
        { static_cast<CModemWizardDlg&>(sheet).m_nWizardKind = type == 7008 || nKind == 255 ? 255 : 32; };
        modem.mayStore = [](PdWizardSheet& sheet) -> BOOL { return static_cast<CModemWizardDlg&>(sheet).m_bStore; };
        PdInstallWizardKind(type, std::move(modem));
    }
    // The text display: the launcher stores the common part with the display written into it.
    PdWizardWindowKind display;
    display.createSheet = [](const CString& caption) -> std::unique_ptr<PdWizardSheet>
    { return std::make_unique<CTDQ3WizardSheet>(caption); };
    display.configuration = [](PdWizardSheet& sheet) -> const PdWizardConfiguration*
    { return &static_cast<CTDQ3WizardSheet&>(sheet).GetConfiguration(); };
    PdInstallWizardKind(7009, std::move(display));
    // The pulse outputs: the motion sheet run with the kind the launcher gives.
    PdWizardWindowKind pulses;
    pulses.createSheet = [](const CString& caption) -> std::unique_ptr<PdWizardSheet>
    { return std::make_unique<CMotionWizardDlg>(caption); };
    pulses.configuration = [](PdWizardSheet& sheet) -> const PdWizardConfiguration*
    { return &static_cast<CMotionWizardDlg&>(sheet).GetCurrentConfiguration(); };
    pulses.setKind = [](PdWizardSheet& sheet, int nKind)
    { static_cast<CMotionWizardDlg&>(sheet).m_nWizardKind = nKind; };
    PdWizardWindowKind motion = pulses;
    PdInstallWizardKind(7006, std::move(pulses));
    // The motion wizard of the Tools menu: the same sheet, on its introduction.
    PdInstallWizardKind(7001, std::move(motion));

    // The instruction wizard chooser: Next starts the chosen wizard on its first page.
    PdInstallWizardChooser(
        [&tools](int /*nKind*/, int nSelector, int nStartPageId) -> INT_PTR
        {
            CDialogInstructionWizard chooser;
            chooser.SetStartPageIndex(nSelector);
            chooser.SetStartPageID(nStartPageId);
            if (chooser.DoModal() != IDOK)
                return IDCANCEL;
            tools.RunWizard(static_cast<Pd_IDType>(chooser.GetChosenType()), -1, -1);
            return IDOK;
        });
}
