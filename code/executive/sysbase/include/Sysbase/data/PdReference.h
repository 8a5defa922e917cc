// PdReference: one place where the program uses an operand, as the cross reference lists it.
#pragma once

#include <ExecgateInterfaces/XrefPaths.h>
#include <Ifaceset/object/Pd_ID.h>
#include <win/WinTypes.h>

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
