// PdLadObjMgr: the cell object manager of the ladder networks.
#pragma once

#include <Objkeep/PdObjMgr.h>

class PdLadObjMgr final : public PdObjMgr
{
public:
    explicit PdLadObjMgr(int bRegister = TRUE);
    PdLadObjMgr(const PdLadObjMgr& other) : PdObjMgr(other) {}
    PdLadObjMgr& operator=(const PdLadObjMgr& other)
    {
        PdObjMgr::operator=(other);
        return *this;
    }
    ~PdLadObjMgr() override = default;

    const GUID& GetObjectManagerId() const override;
    PdUndoMgr* New() const override;
    LANGUAGE GetLanguage() const override { return PD_LANG_LAD; }
};
