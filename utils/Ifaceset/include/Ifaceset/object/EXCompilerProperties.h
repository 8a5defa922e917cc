// EXCompilerProperties: how a project compiles, and for an instruction library its name,
// version, identity, protection and the program units that go into it.
#pragma once

#include "Ifaceset/object/EXLibPOUIdentifier.h"
#include "Ifaceset/object/EXVersion.h"

#include <afx/CMap.h>
#include <afx/CString.h>

class IRecordStream;

// What a compile of the project makes: the project's own program, or an instruction library
// of its units. Held in 32 bits; the project file keeps its low byte.
enum COMPILER_SWITCH : DWORD
{
    COMPILE_AS_PROJECT = 0,
    COMPILE_AS_LIBRARY = 1,
};
static_assert(sizeof(COMPILER_SWITCH) == 4);

// The password is kept and stored as the project file holds it; it is never written to a
// trace or a dump.
class EXCompilerProperties
{
public:
    EXCompilerProperties();
    EXCompilerProperties(const EXCompilerProperties& other);
    EXCompilerProperties& operator=(const EXCompilerProperties& other);

    int CompileAsLibrary() const { return m_nCompileAs == COMPILE_AS_LIBRARY ? 1 : 0; }
    int CompileAsProject() const { return m_nCompileAs == COMPILE_AS_PROJECT ? 1 : 0; }
    void SetCompileAsLibrary() { m_nCompileAs = COMPILE_AS_LIBRARY; }
    void SetCompileAsProject() { m_nCompileAs = COMPILE_AS_PROJECT; }

    // "name (vmajor.minor)".
    CString GenerateNameStringWithVersion() const;
    HRESULT GenerateGUID();

    void AddPouExplicit(const CString& name, const Pd_ID& id);
    void AddPouDependent(const CString& name, const Pd_ID& id);
    int IsPOUIncluded(const CString& name) const;
    int IsPOUIncludedExplicit(const CString& name) const;
    int GetNumIncludedPous() const;
    // The entry at the index of the map's visiting order; 0xE0000AFF and nothing changed
    // for an index outside it.
    LONG GetIncludedPouAt(int nIndex, EXLibPOUIdentifier& rIdentifier) const;
    void RemoveIncludedPou(const CString& name);
    void RemoveDependentIncludes();

    void Store(IRecordStream& stream) const;
    // Reads version 0; another version leaves the properties unchanged. A cut-off record
    // throws SC_PRJ_FILE_CORRUPT and leaves them unchanged as well.
    void Retrieve(IRecordStream& stream);

    // The compiler switch comes first.
    COMPILER_SWITCH m_nCompileAs = COMPILE_AS_PROJECT;
    CString m_strName;
    CString m_strPath;
    EXVersion m_version;
    DWORD m_bProtect = 0;
    DWORD m_bNewLibrary = 1;
    CString m_strPassword;
    GUID m_guid = GUID_NULL;
    CMap<CString, const CString&, EXLibPOUIdentifier, const EXLibPOUIdentifier&> m_mapIncludedPous;
};
