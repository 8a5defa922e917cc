// PdFbdObjMgr: identity of the block-diagram cell object manager.
#include <Objkeep/PdFbdObjMgr.h>

#include <new>

namespace
{

// {8A97F3AD-4DDB-4E52-AC97-A316F8E012A6}
constexpr GUID FbdObjMgrId = {0x8A97F3AD, 0x4DDB, 0x4E52, {0xAC, 0x97, 0xA3, 0x16, 0xF8, 0xE0, 0x12, 0xA6}};

} // namespace

PdFbdObjMgr::PdFbdObjMgr(int bRegister) : PdObjMgr(bRegister)
{
    Register();
}

const GUID& PdFbdObjMgr::GetObjectManagerId() const
{
    return FbdObjMgrId;
}

PdUndoMgr* PdFbdObjMgr::New() const
{
    return new (std::nothrow) PdFbdObjMgr(FALSE);
}
