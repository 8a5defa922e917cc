// PdLockFileText: the text of the marker beside an open project, as another program shows it.
#pragma once

#include <string>
#include <string_view>

// The holder's description from the marker's bytes (another program's text): one line, its
// control characters made blanks and its trailing blanks removed.
std::string PdLockFileHolderText(std::string_view bytes);
