// PdWizardLauncher: the table through which the main frame starts every wizard. Each wizard
// kind installs the sheet it runs and the configuration its finished sheet produced; the
// frame does the rest (start arguments, the modal run, the store call, the refresh). A kind
// that has not installed itself is reported to the user as not available.
#pragma once

#include <Ifaceset/object/Pd_ID.h>
#include <Ifaceset/wizard/PdWizardConfiguration.h>
#include <afx/CString.h>
#include <win/WinTypes.h>

#include <functional>
#include <memory>

class PdWizardSheet;
class PdWizardConfiguration;
class PdToolsCommands;

// What a wizard kind with a window of its own gives the launcher (the model's kind of a
// configuration is PdWizardKind of the project model).
struct PdWizardWindowKind
{
    // Builds the kind's sheet with its title and no parent; the launcher owns it for the run.
    std::function<std::unique_ptr<PdWizardSheet>(const CString& title)> createSheet;
    // The configuration the sheet holds after Finish; the launcher stores a copy of it.
    std::function<const PdWizardConfiguration*(PdWizardSheet&)> configuration;
    // Sets the kind argument (motion and modem sheets) before the run; may be empty.
    std::function<void(PdWizardSheet&, int nKind)> setKind;
    // The sheet's own condition on storing after Finish (the modem's store flag, the
    // AS-Interface change-address flag); empty means always.
    std::function<BOOL(PdWizardSheet&)> mayStore;
};

// The wizard chooser (command 33143): runs modally with the kind argument, selector and
// start page id; answers IDOK when its Next button has run the chosen wizard.
using PdWizardChooser = std::function<INT_PTR(int nKind, int nSelector, int nStartPageId)>;

// Installs (or, with an empty kind, removes) the launcher of a wizard object type (7000-7012).
void PdInstallWizardKind(Pd_IDType type, PdWizardWindowKind kind);
const PdWizardWindowKind* PdFindWizardKind(Pd_IDType type);
// Installs every wizard kind that has a window (the frame calls it as it binds its commands).
void PdInstallWizardWindows(PdToolsCommands& tools);
void PdInstallWizardChooser(PdWizardChooser chooser);
const PdWizardChooser& PdGetWizardChooser();

// The executive's configuration type of a wizard object type; 255 for any other type.
WIZARD_CONFIG_TYPE PdGetWizardConfigType(Pd_IDType type);

// The launch data of an object type: the sheet's title text, the text of a failing store
// and the hint of the refresh after a cancelled run (-1: no refresh). Null for other types.
struct PdWizardLaunchInfo
{
    Pd_IDType type;
    UINT nTitleId; // 0: the sheet has no title of its own
    UINT nErrorId;
    int nCancelHint;
    UINT nNameId; // the wizard's name in the "not available" report
};
// The report of a wizard kind that has not installed itself: "The <name> is not available in
// this version of Plindora."
inline constexpr UINT IDS_PD_WIZARD_NOT_AVAILABLE = 19693;
const PdWizardLaunchInfo* PdGetWizardLaunchInfo(Pd_IDType type);

// Stores a finished configuration through the executive call of its type (the motion
// wizard's by the configuration's own type); the status of the call.
LONG PdStoreWizardConfiguration(Pd_IDType type, const PdWizardConfiguration& config);
