// HbRegistryText: text values under HKEY_LOCAL_MACHINE as the module reads and writes them.
#pragma once

#include <win/WinTypes.h>

#include <string>

// Reads a REG_SZ value of the key (and its subkey, when given); false, with a trace line, when
// a key or the value is missing, the value is not a text, or it is empty while that is refused.
bool ReadRegistryText(const std::string& keyPath, const char* subkey, const std::string& valueName, std::string& text,
                      bool mustNotBeEmpty);
// Creates or opens the key and sets the text; 0 or the registry's error code.
LONG WriteRegistryText(const std::string& keyPath, const std::string& valueName, const std::string& text);
