// The setup parser's command line: single-letter commands, the install command calling the
// driver family's installation of the setup library.
#pragma once

#include <functional>
#include <string>

// Works through the tokens of the command line (separators space, '-', ',', tab and newline;
// only a token's first character counts): 'i' installs (result 1), 'd' deinstalls (result
// 2); the last command sets the result, 0 when there is none.
int ParseSetupCommandLine(const std::string& commandLine, const std::function<int(int, int)>& installDriverFamily);
