// PdLadObjMgr: identity of the ladder cell object manager.
#include <Objkeep/PdLadObjMgr.h>

#include <new>

namespace
{

// {9F105ECD-0D3E-4F53-8ED4-397EA6EF838B}
constexpr GUID LadObjMgrId = {0x9F105ECD, 0x0D3E, 0x4F53, {0x8E, 0xD4, 0x39, 0x7E, 0xA6, 0xEF, 0x83, 0x8B}};

} // namespace

PdLadObjMgr::PdLadObjMgr(int bRegister) : PdObjMgr(bRegister)
{
    Register();
}

const GUID& PdLadObjMgr::GetObjectManagerId() const
{
    return LadObjMgrId;
}

PdUndoMgr* PdLadObjMgr::New() const
{
    return new (std::nothrow) PdLadObjMgr(FALSE);
}
