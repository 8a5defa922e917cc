// The records that the wizard verbs exchange with the wizards.
#pragma once

#include <Ifaceset/wizard/EXTDQ3ConfigReference.h>
#include <Ifaceset/wizard/EX_WizardDataType.h>
#include <Ifaceset/wizard/EX_PTOWizardConfiguration.h>
#include <Ifaceset/wizard/PdWizardConfiguration.h>
#include <win/WinTypes.h>
