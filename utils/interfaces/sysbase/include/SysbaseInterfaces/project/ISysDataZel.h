// ISysDataZel: the project server class's own interface (open, create and save project files
// without the main program), its class id, ProgIDs and type library id.
#pragma once

#include <com/ComApi.h>
#include <com/Unknown.h>

struct ISysDataZel : IUnknown
{
    static constexpr IID iid = ZelGuidLiteral("{F487B7F0-9668-4E72-B6EC-89ADEA863E64}");

    // Names the project after the file (the part after the last backslash, before the first
    // dot) and saves it there.
    virtual HRESULT SaveProjectAs(LPCOLESTR pszFileName) = 0;
    virtual HRESULT OpenProject(LPCOLESTR pszFileName, LPCOLESTR pszPassword) = 0;
    // Opens the template project.
    virtual HRESULT InitNewProject() = 0;
};
ZEL_DECLARE_IID(ISysDataZel);

inline constexpr CLSID CLSID_SysDataZel = ZelGuidLiteral("{2A513B1C-C0F1-4c8c-8A9C-D44DCB8F840E}");
inline constexpr GUID LIBID_SysDataZel = ZelGuidLiteral("{68A4D60D-0237-45CE-8391-79659599BE7B}");
inline constexpr const char* SYSDATAZEL_PROGID_1 = "Zelkor.PdPrjFileServer.1";
inline constexpr const char* SYSDATAZEL_PROGID = "Zelkor.PdPrjFileServer";

// OpenProject: the password was wrong; any other failure.
inline constexpr HRESULT SYSDATAZEL_E_PASSWORD = ZelResult(0xA0050001);
inline constexpr HRESULT SYSDATAZEL_E_OPEN = ZelResult(0xA005FFFF);
