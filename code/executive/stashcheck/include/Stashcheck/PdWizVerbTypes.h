// The records that the wizard verbs exchange with the wizards.
#pragma once

#include <Sysbase/wizard/EXTDQ3ConfigReference.h>
#include <Sysbase/wizard/EX_WizardDataType.h>
#include <Sysbase/wizard/EX_PTOWizardConfiguration.h>
#include <Sysbase/wizard/PdWizardConfiguration.h>
#include <win/WinTypes.h>


