// TDTextFormat: fills numbers into the loaded format texts of the text display classes.
#pragma once

#include <afx/CString.h>

#include <initializer_list>

// Replaces the successive "%d" (also "%i", "%u") of a loaded text with the numbers, "%%" with
// "%", and copies any other '%' sequence as it stands: a translated text is data, never a
// printf format, so a stray "%s" in it cannot read past the arguments.
CString TDFormatNumbers(const CString& format, std::initializer_list<long> numbers);

// The text of a string id from the texts table.
CString TDLoadText(int id);
