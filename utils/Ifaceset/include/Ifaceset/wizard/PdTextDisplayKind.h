// PdTextDisplayKind: the text display's own part of a text display configuration (type 1),
// which the project keeps in the common configuration class as its kind data.
#pragma once

class EX_TDQ3WizardConfiguration;
class PdWizardConfiguration;

// Reads the text display part of a type-1 configuration; the display's starting address is
// the configuration's. False (the display unchanged) for another type or a part that does
// not read.
bool PdReadTextDisplayKind(const PdWizardConfiguration& config, EX_TDQ3WizardConfiguration& display);
// Writes the display's part as the configuration's kind data.
void PdWriteTextDisplayKind(const EX_TDQ3WizardConfiguration& display, PdWizardConfiguration& config);
