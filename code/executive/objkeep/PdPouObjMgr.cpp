// PdPouObjMgr: program units and their networks, changed through snapshots for undo.
#include <Objkeep/PdPouObjMgr.h>

#include <Ifaceset/CCompMemFile.h>
#include <Sysbase/PdInstructionList.h>
#include <Sysbase/PdNetwork.h>
#include <Sysbase/PdPouMap.h>
#include <Sysbase/PdProjectList.h>

namespace
{

// {DB5608BB-D48C-11D5-9CC2-00065B86EC20}
constexpr GUID PouObjMgrId = {
    0xDB5608BB, 0xD48C, 0x11D5, {0x9C, 0xC2, 0x00, 0x06, 0x5B, 0x86, 0xEC, 0x20}};

PdPouMap* MapOf(PdProject& project)
{
    PdObject* pObject = project.GetPouMapObject();
    return pObject != nullptr ? static_cast<PdPouMap*>(pObject->QueryBase(g_pdPouMapID)) : nullptr;
}

const bool g_bPouAreas =
    (PdUndoMgr::SetAreaOps(PD_UNDO_AREA_POU_MAP, PdWholeAreaOps<&MapOf>()), true);

void Modified()
{
    g_pProject->SetDirty(TRUE);
}

// Marks the unit changed now.
void Stamp(PdPou& pou)
{
    pou.SetTimeModified(nullptr);
    Modified();
}

} // namespace

PdPouObjMgr::PdPouObjMgr(int bRegister) : PdUndoMgr(bRegister)
{
    Register();
}

PdPouObjMgr::PdPouObjMgr(const PdPouObjMgr& other) : PdUndoMgr(other) {}

PdPouObjMgr& PdPouObjMgr::operator=(const PdPouObjMgr& other)
{
    PdUndoMgr::operator=(other);
    return *this;
}

const GUID& PdPouObjMgr::GetObjectManagerId() const
{
    return PouObjMgrId;
}

PdUndoMgr* PdPouObjMgr::New() const
{
    return new (std::nothrow) PdPouObjMgr(FALSE);
}

PdPouMap& PdPouObjMgr::Map()
{
    if (g_pProject == nullptr)
        THROW_STATUS(SC_OBJ_NO_PROJECT);
    PdPouMap* pMap = MapOf(*g_pProject);
    if (pMap == nullptr)
        THROW_STATUS(SC_OBJ_NO_POU);
    return *pMap;
}

PdPou& PdPouObjMgr::Pou(const Pd_ID& id)
{
    PdPou* pPou = nullptr;
    if (!Map().GetAt(id, pPou) || pPou == nullptr)
        THROW_STATUS(SC_OBJ_NO_POU);
    return *pPou;
}

PdNetwork& PdPouObjMgr::Network(const Pd_ID& id, WORD network)
{
    PdNetwork* pNetwork = Pou(id).GetNetwork(network);
    if (pNetwork == nullptr)
        THROW_STATUS(SC_OBJ_NO_NETWORK);
    return *pNetwork;
}

LONG PdPouObjMgr::ValidateId(const Pd_ID& id) const
{
    return ZelCatchStatus([&]() { Pou(id); });
}

LONG PdPouObjMgr::GetPou(const Pd_ID& id, PdPou*& pPou) const
{
    pPou = nullptr;
    return ZelCatchStatus([&]() { pPou = &Pou(id); });
}

LONG PdPouObjMgr::Insert(Pd_IDType type, Pd_ID& id)
{
    return Edit(
        [&]()
        {
            PdPouMap& map = Map();
            TouchUnits();
            const Pd_ID added = map.Add(type, nullptr);
            PdPou* pPou = nullptr;
            if (!map.GetAt(added, pPou) || pPou == nullptr)
                THROW_STATUS(SC_OBJ_NO_FREE_POU_NUMBER);
            pPou->SetTimeCreated(nullptr);
            id = pPou->GetID();
            Stamp(*pPou);
        });
}

LONG PdPouObjMgr::InsertAt(const Pd_ID& id)
{
    return Edit(
        [&]()
        {
            PdPouMap& map = Map();
            PdPou* pPou = nullptr;
            if (map.GetAt(id, pPou))
                THROW_STATUS(SC_OBJ_EXISTS);
            TouchUnits();
            // AddAt also answers FALSE when the unit went in but its unit symbol could not
            // be filed (a project without a unit table); the unit is what counts here, as
            // for Insert.
            map.AddAt(id);
            if (!map.GetAt(id, pPou) || pPou == nullptr)
                THROW_STATUS(SC_OBJ_EXISTS);
            pPou->SetTimeCreated(nullptr);
            Stamp(*pPou);
        });
}

LONG PdPouObjMgr::Delete(const Pd_ID& id)
{
    return Edit(
        [&]()
        {
            Pou(id);
            TouchUnits();
            Map().RemoveAt(id);
            Modified();
        });
}

LONG PdPouObjMgr::GetCount(Pd_IDType type, WORD& count) const
{
    return ZelCatchStatus(
        [&]()
        {
            PdPouMap& map = Map();
            count =
                type == PD_IDTYPE_POU_ALL ? static_cast<WORD>(map.GetCount()) : map.GetCnt(type);
        });
}

LONG PdPouObjMgr::GetId(Pd_IDType type, WORD index, Pd_ID& id) const
{
    return ZelCatchStatus(
        [&]()
        {
            PdPouMap& map = Map();
            if (type != PD_IDTYPE_POU_ALL)
            {
                if (index >= map.GetCnt(type))
                    THROW_STATUS(SC_OBJ_NO_POU);
                id = Pou(map.GetId(type, index)).GetID();
                return;
            }
            WORD i = 0;
            for (PdPouMap::POSITION pos = map.GetStartPosition(); pos != nullptr; ++i)
            {
                Pd_ID key;
                PdPou* pPou = nullptr;
                PdPouMap::GetNextAssoc(pos, key, pPou);
                if (i == index)
                {
                    id = pPou->GetID();
                    return;
                }
            }
            THROW_STATUS(SC_OBJ_NO_POU);
        });
}

LONG PdPouObjMgr::GetOffset(const Pd_ID& id, Pd_IDType type, WORD& offset) const
{
    return ZelCatchStatus(
        [&]()
        {
            Pou(id);
            offset = Map().GetOffset(id, type);
        });
}

LONG PdPouObjMgr::FindPouByName(const CString& name, Pd_ID& id) const
{
    return ZelCatchStatus(
        [&]()
        {
            PdPouMap& map = Map();
            for (PdPouMap::POSITION pos = map.GetStartPosition(); pos != nullptr;)
            {
                Pd_ID key;
                PdPou* pPou = nullptr;
                PdPouMap::GetNextAssoc(pos, key, pPou);
                if (pPou->GetName().CompareNoCase(name) == 0)
                {
                    id = pPou->GetID();
                    return;
                }
            }
            THROW_STATUS(SC_OBJ_NO_POU);
        });
}

LONG PdPouObjMgr::CanDelete(const Pd_ID& id, int& bCan) const
{
    return ZelCatchStatus(
        [&]()
        {
            const PdPou& pou = Pou(id);
            bCan = !pou.IsOB() && (pou.GetProtection() & (PD_PROT_WRITE | PD_PROT_READWRITE)) == 0
                       ? 1
                       : 0;
        });
}

LONG PdPouObjMgr::CanCopy(const Pd_ID& id, int& bCan) const
{
    return ZelCatchStatus([&]()
                          { bCan = (Pou(id).GetProtection() & PD_PROT_READWRITE) == 0 ? 1 : 0; });
}

LONG PdPouObjMgr::GetName(const Pd_ID& id, PdString& name) const
{
    return ZelCatchStatus([&]() { name = Pou(id).GetName(); });
}

LONG PdPouObjMgr::SetName(const Pd_ID& id, const PdString& name)
{
    return Edit(
        [&]()
        {
            PdPouMap& map = Map();
            PdPou& pou = Pou(id);
            for (PdPouMap::POSITION pos = map.GetStartPosition(); pos != nullptr;)
            {
                Pd_ID key;
                PdPou* pOther = nullptr;
                PdPouMap::GetNextAssoc(pos, key, pOther);
                if (pOther != &pou && pOther->GetName().CompareNoCase(name.m_Text) == 0)
                    THROW_STATUS(SC_OBJ_NAME_IN_USE);
            }
            TouchUnits();
            if (!map.SetName(id, EXString(name.m_Text)))
                THROW_STATUS(SC_OBJ_NAME_IN_USE);
            Stamp(pou);
        });
}

LONG PdPouObjMgr::CreateUniqueName(const Pd_ID& id, const CString& name, CString& unique) const
{
    return ZelCatchStatus([&]() { unique = Map().CreateUniqueName(id, EXString(name)); });
}

LONG PdPouObjMgr::GetComment(const Pd_ID& id, PdString& comment) const
{
    return ZelCatchStatus([&]() { Pou(id).GetComment(comment); });
}

LONG PdPouObjMgr::SetComment(const Pd_ID& id, const PdString& comment)
{
    return Edit(
        [&]()
        {
            PdPou& pou = Pou(id);
            TouchUnits();
            pou.SetComment(comment);
            Stamp(pou);
        });
}

LONG PdPouObjMgr::GetAuthor(const Pd_ID& id, PdString& author) const
{
    return ZelCatchStatus([&]() { Pou(id).GetAuthor(author); });
}

LONG PdPouObjMgr::SetAuthor(const Pd_ID& id, const PdString& author)
{
    return Edit(
        [&]()
        {
            PdPou& pou = Pou(id);
            TouchUnits();
            pou.SetAuthor(author);
            Stamp(pou);
        });
}

LONG PdPouObjMgr::GetVersion(const Pd_ID& id, VERSION_TAG& version) const
{
    return ZelCatchStatus([&]() { version = Pou(id).GetVersion(); });
}

LONG PdPouObjMgr::SetVersion(const Pd_ID& id, const VERSION_TAG& version)
{
    return Edit(
        [&]()
        {
            PdPou& pou = Pou(id);
            TouchUnits();
            pou.SetVersion(version);
            Stamp(pou);
        });
}

LONG PdPouObjMgr::GetGuid(const Pd_ID& id, GUID& guid) const
{
    return ZelCatchStatus([&]() { guid = Pou(id).GetGUID(); });
}

LONG PdPouObjMgr::GetTimeCreated(const Pd_ID& id, SYSTEMTIME& time) const
{
    return ZelCatchStatus([&]() { time = Pou(id).GetTimeCreated(); });
}

LONG PdPouObjMgr::GetTimeLastModified(const Pd_ID& id, SYSTEMTIME& time) const
{
    return ZelCatchStatus([&]() { time = Pou(id).GetTimeModified(); });
}

LONG PdPouObjMgr::GetProtection(const Pd_ID& id, Pd_PROTECTION& protection) const
{
    return ZelCatchStatus([&]() { protection = Pou(id).GetProtection(); });
}

LONG PdPouObjMgr::SetProtection(const Pd_ID& id, Pd_PROTECTION protection,
                                const CByteArray& password)
{
    return Edit(
        [&]()
        {
            Pou(id);
            TouchUnits();
            if (!Map().SetProtectionLevel(id, protection, password))
                THROW_STATUS(SC_OBJ_NO_POU);
            Modified();
        });
}

LONG PdPouObjMgr::GetPassword(const Pd_ID& id, CByteArray& password) const
{
    return ZelCatchStatus([&]() { password.Copy(Pou(id).GetPassword()); });
}

LONG PdPouObjMgr::GetVarHeight(const Pd_ID& id, LONG& height) const
{
    return ZelCatchStatus([&]() { height = Pou(id).GetVarHeight(); });
}

LONG PdPouObjMgr::SetVarHeight(const Pd_ID& id, LONG height)
{
    // A pane height is a view setting: stored, but no edit to undo.
    return ZelCatchStatus(
        [&]()
        {
            Pou(id).SetVarHeight(height);
            Modified();
        });
}

LONG PdPouObjMgr::GetNetCnt(const Pd_ID& id, WORD& count) const
{
    return ZelCatchStatus([&]() { count = Pou(id).GetNumNetworks(); });
}

LONG PdPouObjMgr::IsValidNet(const Pd_ID& id, WORD network, int& bValid, LANGUAGE language) const
{
    return ZelCatchStatus(
        [&]()
        {
            const PdNetwork* pNetwork = Pou(id).GetNetwork(network);
            bValid = pNetwork != nullptr && (language == 0 || pNetwork->GetLanguage() == language)
                         ? 1
                         : 0;
        });
}

LONG PdPouObjMgr::GetNetwork(const Pd_ID& id, WORD network, PdNetwork*& pNetwork) const
{
    pNetwork = nullptr;
    return ZelCatchStatus([&]() { pNetwork = &Network(id, network); });
}

LONG PdPouObjMgr::Insert(const Pd_ID& id, WORD network, WORD count, LANGUAGE language)
{
    return Edit(
        [&]()
        {
            PdPou& pou = Pou(id);
            if (network > pou.GetNumNetworks())
                THROW_STATUS(SC_OBJ_NO_NETWORK);
            TouchUnits();
            if (!pou.InsertNetwork(network, language, count))
                THROW_STATUS(SC_OBJ_NO_NETWORK);
            Stamp(pou);
        });
}

LONG PdPouObjMgr::Delete(const Pd_ID& id, WORD network, WORD count)
{
    return Edit(
        [&]()
        {
            PdPou& pou = Pou(id);
            if (static_cast<int>(network) + count > pou.GetNumNetworks())
                THROW_STATUS(SC_OBJ_NO_NETWORK);
            TouchUnits();
            pou.DeleteNetwork(network, count);
            Stamp(pou);
        });
}

LONG PdPouObjMgr::GetLanguage(const Pd_ID& id, WORD network, LANGUAGE& language) const
{
    return ZelCatchStatus([&]() { language = Network(id, network).GetLanguage(); });
}

LONG PdPouObjMgr::SetLanguage(const Pd_ID& id, WORD network, LANGUAGE language)
{
    return Edit(
        [&]()
        {
            PdPou& pou = Pou(id);
            Network(id, network);
            TouchUnits();
            pou.GetNetworks().SetLanguage(network, language);
            Stamp(pou);
        });
}

LONG PdPouObjMgr::GetTitle(const Pd_ID& id, WORD network, PdString& title) const
{
    return ZelCatchStatus([&]() { Network(id, network).GetTitle(title); });
}

LONG PdPouObjMgr::SetTitle(const Pd_ID& id, WORD network, const PdString& title)
{
    return Edit(
        [&]()
        {
            PdNetwork& net = Network(id, network);
            TouchUnits();
            net.SetTitle(title);
            Stamp(Pou(id));
        });
}

LONG PdPouObjMgr::GetComment(const Pd_ID& id, WORD network, PdString& comment) const
{
    return ZelCatchStatus([&]() { Network(id, network).GetComment(comment); });
}

LONG PdPouObjMgr::SetComment(const Pd_ID& id, WORD network, const PdString& comment)
{
    return Edit(
        [&]()
        {
            PdNetwork& net = Network(id, network);
            TouchUnits();
            net.SetComment(comment);
            Stamp(Pou(id));
        });
}

LONG PdPouObjMgr::GetInstructions(const Pd_ID& id, WORD network, PdInstructionList& list) const
{
    return ZelCatchStatus([&]() { list = Network(id, network).GetCompInsts(); });
}

LONG PdPouObjMgr::SetInstructions(const Pd_ID& id, WORD network, const PdInstructionList& list)
{
    return Edit(
        [&]()
        {
            PdNetwork& net = Network(id, network);
            TouchUnits();
            net.ReplaceCompInsts(list);
            Modified();
        });
}

LONG PdPouObjMgr::DelInstructions(const Pd_ID& id, WORD network)
{
    return Edit(
        [&]()
        {
            PdNetwork& net = Network(id, network);
            TouchUnits();
            net.RemoveCompInsts();
            Stamp(Pou(id));
        });
}

LONG PdPouObjMgr::ClearView(const Pd_ID& id, WORD network)
{
    return Edit(
        [&]()
        {
            PdNetwork& net = Network(id, network);
            TouchUnits();
            net.RemoveElements();
            Stamp(Pou(id));
        });
}

LONG PdPouObjMgr::GetBookmark(const Pd_ID& id, WORD network, int& bMarked) const
{
    return ZelCatchStatus([&]() { bMarked = Network(id, network).IsBookMarked(); });
}

LONG PdPouObjMgr::SetBookmark(const Pd_ID& id, WORD network, int bMarked)
{
    return Edit(
        [&]()
        {
            PdNetwork& net = Network(id, network);
            TouchUnits();
            net.SetIsBookMarked(bMarked);
            Modified();
        });
}

LONG PdPouObjMgr::DeleteAllBookmarks(const Pd_ID& id)
{
    return Edit(
        [&]()
        {
            PdPou& pou = Pou(id);
            TouchUnits();
            for (WORD i = 0; i < pou.GetNumNetworks(); ++i)
            {
                if (PdNetwork* pNetwork = pou.GetNetwork(i))
                    pNetwork->SetIsBookMarked(0);
            }
            Modified();
        });
}
