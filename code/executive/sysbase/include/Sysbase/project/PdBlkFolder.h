// PdBlkFolder: a folder of program units or data blocks below a map, sorted by protection and id.
#pragma once

#include <Ifaceset/object/PdFolder.h>

extern const GUID g_pdBlkFolderID;

// Groups block nodes below the POU map or the data block map. Adds no members.
class PdBlkFolder : public PdFolder
{
public:
    explicit PdBlkFolder(PdObject* pContainer = nullptr);
    // No container; the children are copied as PdFolder copies them.
    PdBlkFolder(const PdBlkFolder& other);
    ~PdBlkFolder() override;

    PdObject& operator=(const PdObject* pSource) override;
    PdBlkFolder& operator=(const PdBlkFolder& other);
    const GUID& GetClsId() const override;
    void* QueryBase(const GUID& clsid) const override;
    PdObject* Clone() const override;
    void Empty() override;
    // Orders the blocks by protection, then identifier (type, then offset), keeping the order of
    // equal ones; sub-folders follow the blocks in their former order.
    void Sort() override;

    // A new folder with no container; the caller owns it.
    static PdObject* Factory();
};
