// PdReference: one place where the program uses an operand, as the cross reference lists it.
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

class PdReference
{
public:
    PdReference() = default;
    PdReference(WORD nInstId, WORD nSubId, const XR_LAD_PATH& path);
    PdReference(WORD nInstId, WORD nSubId, const XR_STL_PATH& path);
    PdReference(WORD nInstId, WORD nSubId, const XR_FBD_PATH& path);
    // Data-block uses have no instruction: the value fills the instruction id.
    PdReference(DWORD nValue, const XR_DB_PATH& path);

    WORD GetInstId() const { return static_cast<WORD>(m_nInstId); }
    WORD GetSubId() const { return m_nSubId; }
    // The position in the record that the kind selects; the other records keep their defaults.
    XR_PATH_UNION GetPath() const;
    // The id in the record that the kind selects; the null id for an unknown kind.
    Pd_ID GetPd_IDPath() const;
    bool IsDataBlockReference() const { return m_eKind == XR_PATH_DB; }
    void SetRanged() { m_bRanged = 1; }
    BOOL IsRanged() const { return m_bRanged; }

private:
    DWORD m_nInstId = 0;
    WORD m_nSubId = 0;
    // Only the selected record is kept (a use of a large program is one of many thousands):
    // its id and its two numbers (network and cell or line; line alone for a data block).
    LONG m_eKind = XR_PATH_LAD;
    Pd_ID m_Id;
    DWORD m_nFirst = 0;
    DWORD m_nSecond = 0;
    BOOL m_bRanged = 0;
};
