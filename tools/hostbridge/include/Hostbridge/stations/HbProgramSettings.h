// HbProgramSettings: the main program's local-machine settings as the module declares them
// (one declared registry tree over the main program's, the maker's and the host tool's
// keys), read once; the module uses its value "Bin", the main program's folder.
#pragma once

#include <string>

// "Bin" of the main program's paths as the tree read it, whatever the value's registry type
// (its bytes up to the first zero); false when there is no such value.
bool HbDeclaredProgramBin(std::string& bin);
// The tree is read again at the next use.
void HbForgetDeclaredSettings();
