// EXTDQ3ConfigReference: designates one text display configuration of the project, either
// one of the project's wizard configurations or one of the older format that exists only
// as the contents of a data page.
#pragma once

#include <afx/CArray.h>
#include <afx/CString.h>
#include <win/WinTypes.h>

class EXTDQ3ConfigReference
{
public:
    EXTDQ3ConfigReference() = default;
    EXTDQ3ConfigReference(LONG bInSysData, LONG nUI, const CString& name = CString())
        : m_bInSysData(bInSysData), m_nUI(nUI), m_strName(name)
    {
    }

    // True for one of the project's wizard configurations; false for a configuration of the
    // older format held by a data page.
    BOOL ConfigInSysData() const { return m_bInSysData != 0 ? TRUE : FALSE; }
    // The configuration's unique identifier.
    LONG GetUI() const { return m_nUI; }
    void SetName(const CString& name) { m_strName = name; }

    // Non-zero when the configuration lies in the project's wizard configurations.
    LONG m_bInSysData = 0;
    LONG m_nUI = 0;
    CString m_strName;
};

// The references in the order they were found; built empty.
class EXTDQ3ConfigReferenceArray
    : public CArray<EXTDQ3ConfigReference, const EXTDQ3ConfigReference&>
{
public:
    EXTDQ3ConfigReferenceArray() = default;
};
