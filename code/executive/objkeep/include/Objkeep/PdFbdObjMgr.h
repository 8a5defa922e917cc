// PdFbdObjMgr: the cell object manager of the block-diagram networks.
#pragma once

#include <Objkeep/PdObjMgr.h>

class PdFbdObjMgr final : public PdObjMgr
{
public:
    explicit PdFbdObjMgr(int bRegister = TRUE);
    PdFbdObjMgr(const PdFbdObjMgr& other) : PdObjMgr(other) {}
    PdFbdObjMgr& operator=(const PdFbdObjMgr& other)
    {
        PdObjMgr::operator=(other);
        return *this;
    }
    ~PdFbdObjMgr() override = default;

    const GUID& GetObjectManagerId() const override;
    PdUndoMgr* New() const override;
};
