// The records that the wizard verbs exchange with the wizards.
#pragma once

#include <Sysbase/wizard/EXTDQ3ConfigReference.h>
#include <Sysbase/wizard/EX_PTOWizardConfiguration.h>
#include <Sysbase/wizard/PdWizardConfiguration.h>
#include <win/WinTypes.h>

// The data type of a wizard field: one bit of the data-type mask (0x2 BOOL, 0x4 BYTE,
// 0x8 WORD, 0x10 DWORD, 0x40 INT, 0x80 DINT, 0x1000 REAL).
using DATA_TYPE = DWORD;

