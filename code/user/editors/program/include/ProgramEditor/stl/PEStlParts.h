// The statement-list parts of the program editor's network rows.
#pragma once

// Makes the view create the STL network control (kind 8), the STL status columns (kind 9) and
// the symbol information table (kind 10). The main program calls it once at start-up.
void PERegisterStlParts();
