// PdFolderConvert: opening the projects of the earlier products (pre-3.0 sets and PlinDOS
// sets) by converting them into a new project. The files are decoded into plain records by
// LegacyImport; this object creates the project and fills it through the service verbs.
#pragma once

#include <afx/CString.h>
#include <win/WinTypes.h>

#include <vector>

class Pd_ID;
struct Pre30Project;
struct PlinDOSProject;
struct PlinDOSUnit;

class PdFolderConvert final
{
public:
    // 0 when the path names a set that can be converted, else its status; creates nothing.
    LONG ValidatePre30Project(const CString& path);
    LONG ValidatePlinDOSProject(const CString& path);

    // Converts the set into a new project that becomes the current one; the handle receives
    // it. A conversion that fails leaves no part of the new project behind (the handle is 0
    // then) and the project that was current before stays current.
    LONG ConvertPre30Project(const CString& path, WORD& handle);
    LONG ConvertPlinDOSProject(const CString& path, WORD& handle);

private:
    // The content steps; each throws its status.
    // The steps of a pre-3.0 set, in their order: the editor word of the ".obc" file, symbols,
    // program, unit names, data block, chart, the ".cfg" settings, the controller model.
    void OpenPre30_OBC(const Pre30Project& project);
    void OpenPre30_SYM(const Pre30Project& project);
    void OpenPre30_STL(const CString& basePath);
    void NamePre30Units(const Pre30Project& project);
    void OpenPre30_DB1(const Pre30Project& project);
    void OpenPre30_CHT(const Pre30Project& project);
    void OpenPre30_CFG(const Pre30Project& project);
    void ReadPLCModel(const Pre30Project& project);

    void OpenProgramBlock(const PlinDOSProject& project);
    // The network comments of the units the program block stored (the title is appended to
    // the text given).
    void OpenComments(const PlinDOSProject& project, const std::vector<PlinDOSUnit>& units, const Pd_ID& main,
                      CString& title);
    void OpenDataBlock(const PlinDOSProject& project);
    // The controller settings and the device ids.
    void OpenSystemBlock(const PlinDOSProject& project);
    void OpenSymbols(const PlinDOSProject& project);
    void OpenStatusChart(const PlinDOSProject& project);

    // One row of a user symbol table (kind 3000): a full table gives way to a new one.
    LONG StoreSymbol(Pd_ID& table, WORD& row, const CString& name, const CString& comment, const CString& address,
                     bool bAcceptUsed);
};

extern PdFolderConvert g_FolderConvert;
