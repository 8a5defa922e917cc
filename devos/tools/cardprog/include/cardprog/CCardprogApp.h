// The applet's application object: its language and language library, its help file, and
// what it clears when the library unloads.
#pragma once

#include <string>

class CCardprogApp final
{
public:
    // At the library's first use: traces the program that loaded it and keeps the platform;
    // 0 on a platform the applet does not serve.
    int InitInstance();
    // The language and the language library, once per load of the library; 0 or the load's
    // error (the applet then keeps its own texts).
    long GetAppLanguage(unsigned captionId);
    // Frees the language library (the applet's own texts serve again); its handle is kept
    // when the system refuses.
    void FreeLanguageLibrary();
    // Frees the language library and clears the passing values of the applet key.
    int ExitInstance();

    std::string m_sAppLaguage;
    std::string m_sAppLaguageExt;
    std::string m_sHelpFile = "CardprogX.CHM";
    void* m_hiResourceDLL = nullptr;
    // The platform from DvSP_GetPlatform (1 the older line, 2 the NT line).
    unsigned long m_dwPlatformId = 0;
    // The applet's module name, whose last letter is the language placeholder.
    std::string m_sModuleName = "CardprogX";
};

// The one application object of the library.
CCardprogApp& TheCardprogApp();
// The applet's texts lie in the texts table at this base plus the applet's own text number.
inline constexpr int kCardprogTextBase = 0x4D430000;
// A text of the applet by its own number, in the current language; empty when there is none.
std::string sLoadResString(unsigned id);
