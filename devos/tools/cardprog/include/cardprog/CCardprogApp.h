// The applet's application object: its language and language library, its help file, and
// what it clears when the library unloads.
#pragma once

#include <string>

class CCardprogApp final
{
public:
    // The language and the language library, once per load of the library; 0 or the load's
    // error (the applet then keeps its own texts).
    long GetAppLanguage(unsigned captionId);
    // Frees the language library and clears the passing values of the applet key.
    int ExitInstance();

    std::string m_sAppLaguage;
    std::string m_sAppLaguageExt;
    std::string m_sHelpFile = "CardprogX.CHM";
    void* m_hiResourceDLL = nullptr;
    // The applet's module name, whose last letter is the language placeholder.
    std::string m_sModuleName = "CardprogX";
};

// The one application object of the library.
CCardprogApp& TheCardprogApp();
// A text of the current resource library: the applet's own table.
std::string sLoadResString(unsigned id);
