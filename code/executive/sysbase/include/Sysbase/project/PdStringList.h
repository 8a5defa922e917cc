// PdStringList: the owning list of the STL code lines of a network and the lines of a data block.
#pragma once

#include <Sysbase/project/PdString.h>
#include <Sysbase/project/PdTextList.h>

extern const GUID g_pdStringListID;

class PdStringList : public PdTextList<PdString>
{
public:
    explicit PdStringList(PdObject* pContainer = nullptr);
    PdStringList(const PdStringList& other);
    ~PdStringList() override;

    PdObject& operator=(const PdObject* pSource) override;
    PdStringList& operator=(const PdStringList& other);
    const GUID& GetClsId() const override;
    void* QueryBase(const GUID& clsid) const override;
    PdObject* Clone() const override;
    static PdObject* Factory();

    void Store(CCompMemFile& file) const;
    // A stream too short for its records throws the corrupt-file code.
    void Retrieve(CCompMemFile& file);
};
