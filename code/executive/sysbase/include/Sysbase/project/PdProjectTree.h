// PdProjectTree: builds the children of a project node that the project window shows.
#pragma once

#include <afx/CString.h>
#include <win/WinTypes.h>

class PdFolder;

// The project tree of an ordinary project (news, device, the maps, fixed entries, wizard
// configurations, tools and installed components) and the library form of an instruction
// library's node. Settings come from the product's registry trees, texts and component
// names from the text service.
class PdProjectTree final
{
public:
    // Node handles of the project's parts, 0 for a part the project lacks.
    struct Parts
    {
        DWORD nPouMap = 0;
        DWORD nSymTableMap = 0;
        DWORD nChartMap = 0;
        DWORD nDBMap = 0;
        DWORD nSystemBlock = 0;
        DWORD nCrossRef = 0;
        DWORD nWizardList = 0;
    };

    // Appends the tree to the project node; returns the handle of the device leaf.
    static DWORD Build(PdFolder& project, const CString& deviceType, const Parts& parts);
    // For type 1 (instruction library): node types and help ids of the library entry,
    // from the library's registry key when its GUID is listed there. Other types: nothing.
    static void UpdateLibraryInfo(PdFolder& project, LONG type, const GUID& guid);
};
