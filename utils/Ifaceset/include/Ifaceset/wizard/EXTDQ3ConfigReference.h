// EXTDQ3ConfigReference: designates one text display configuration of the project, either
// one of the project's wizard configurations or one of the first display model's older format
// that exists only as rows of a data page.
#pragma once

#include <Ifaceset/object/Pd_ID.h>
#include <afx/CArray.h>
#include <afx/CString.h>
#include <win/WinTypes.h>

class EXTDQ3ConfigReference
{
public:
    EXTDQ3ConfigReference() { Initialize(); }
    // A configuration of that hardware version (0: an older one in a data page) and unique
    // identifier (for an older one the V byte offset of its first row).
    EXTDQ3ConfigReference(LONG nHardwareVersion, LONG nUI, const CString& name = CString())
    {
        Initialize();
        m_nHardwareVersion = nHardwareVersion;
        m_nUI = nUI;
        m_strName = name;
    }
    EXTDQ3ConfigReference(const EXTDQ3ConfigReference& other) = default;
    EXTDQ3ConfigReference& operator=(const EXTDQ3ConfigReference& other) = default;

    // The defaults of a reference (the name stays).
    void Initialize();
    // A configuration of the project's wizard configurations.
    BOOL ConfigInSysData() const { return m_nHardwareVersion != 0 ? TRUE : FALSE; }
    // An older configuration held by a data page.
    BOOL ConfigInDataPage() const { return m_nHardwareVersion == 0 ? TRUE : FALSE; }
    BOOL IsOriginalTDQ3() const { return ConfigInDataPage(); }
    LONG GetUI() const { return m_nUI; }
    void SetName(const CString& name) { m_strName = name; }
    // The name (or the older configuration's text) and " (VBn)".
    CString GetDescription() const;

    LONG m_nHardwareVersion = 2;
    LONG m_nUI = 0;
    CString m_strName;
    Pd_ID m_DataPage;
    LONG m_nStartRow = -1;
    LONG m_nSecondRow = -1;
};

// The references in the order they were found; built empty.
class EXTDQ3ConfigReferenceArray : public CArray<EXTDQ3ConfigReference, const EXTDQ3ConfigReference&>
{
public:
    EXTDQ3ConfigReferenceArray() = default;
};
