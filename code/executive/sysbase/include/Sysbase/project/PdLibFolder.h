// PdLibFolder: a folder of library nodes, sorted by node type and name.
#pragma once

#include <Ifaceset/object/PdFolder.h>

extern const GUID g_pdLibFolderID;

// Groups library nodes (the libraries of the instruction tree, library units below a map).
// Adds no members.
class PdLibFolder : public PdFolder
{
public:
    explicit PdLibFolder(PdObject* pContainer = nullptr);
    // No container; the children are copied as PdFolder copies them.
    PdLibFolder(const PdLibFolder& other);
    ~PdLibFolder() override;

    PdObject& operator=(const PdObject* pSource) override;
    PdLibFolder& operator=(const PdLibFolder& other);
    const GUID& GetClsId() const override;
    void* QueryBase(const GUID& clsid) const override;
    PdObject* Clone() const override;
    void Empty() override;
    // Orders the children by node type, then name (EXString order), keeping the order of
    // equal ones.
    void Sort() override;

    // A new folder with no container; the caller owns it.
    static PdObject* Factory();
};
