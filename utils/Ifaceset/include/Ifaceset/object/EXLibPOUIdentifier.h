// EXLibPOUIdentifier: a program unit that goes into an instruction library, and why.
#pragma once

#include "Ifaceset/object/Pd_ID.h"

#include <afx/CString.h>

class IRecordStream;

enum POU_INCLUDE_TYPE : LONG
{
    POU_INCLUDE_EXPLICIT = 0,
    POU_INCLUDE_DEPENDENT = 1,
};

class EXLibPOUIdentifier : public Pd_ID
{
public:
    EXLibPOUIdentifier();
    EXLibPOUIdentifier(const Pd_ID& id, const CString& name, POU_INCLUDE_TYPE eIncludeType);
    EXLibPOUIdentifier(const EXLibPOUIdentifier& other);
    EXLibPOUIdentifier& operator=(const EXLibPOUIdentifier& other);

    int IsExplicitInclude() const { return m_eIncludeType == POU_INCLUDE_EXPLICIT ? 1 : 0; }

    // Version 0, the 32-byte identity image, the name as a word string, the include type.
    void Store(IRecordStream& stream) const;
    // Reads version 0; another version ends the reading. Throws SC_PRJ_FILE_CORRUPT when
    // the record is cut short.
    void Retrieve(IRecordStream& stream);

    CString m_strName;
    POU_INCLUDE_TYPE m_eIncludeType = POU_INCLUDE_EXPLICIT;
};
