// XrefPaths: where a use of an operand lies, as the cross reference gives it to the editor
// that jumps there: the unit or data block, the network and the cell or line.
#pragma once

#include <Ifaceset/object/Pd_ID.h>
#include <win/WinTypes.h>

// Where a use lies, by kind of editor.
enum XR_PATH_KIND : LONG
{
    XR_PATH_LAD = 0,
    XR_PATH_STL = 1,
    XR_PATH_FBD = 2,
    XR_PATH_DB = 3,
};

// Cell position: column in the high byte, row in the low byte.
struct XR_LAD_PATH
{
    Pd_ID m_Pou;
    WORD m_nNetwork = 0;
    WORD m_nCell = 0;
};
struct XR_FBD_PATH
{
    Pd_ID m_Pou;
    WORD m_nNetwork = 0;
    WORD m_nCell = 0;
};
struct XR_STL_PATH
{
    Pd_ID m_Pou;
    DWORD m_nNetwork = 0;
    DWORD m_nLine = 0;
};
struct XR_DB_PATH
{
    Pd_ID m_DataBlock;
    DWORD m_nLine = 0;
};

// The kind selects which record holds the position; the others keep their defaults.
struct XR_PATH_UNION
{
    LONG m_eKind = XR_PATH_LAD;
    XR_LAD_PATH m_Lad;
    XR_FBD_PATH m_Fbd;
    XR_STL_PATH m_Stl;
    XR_DB_PATH m_Db;
};
