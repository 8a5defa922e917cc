// PdProject: the units, symbol tables, status charts, data blocks and wizard configurations of
// a project as its callers reach them, and what the user may do with each.
#include "Sysbase/project/PdProject.h"

#include "SysbaseInterfaces/project/BlockZelInterfaces.h"
#include "Sysbase/project/PdComment.h"
#include "Sysbase/project/PdCommentList.h"
#include "Sysbase/data/PdDBLine.h"
#include "Sysbase/data/PdDataBlock.h"
#include "Sysbase/data/PdDataBlockMap.h"
#include "Sysbase/symbols/PdGlbTable.h"
#include "Sysbase/symbols/PdGlbTableMap.h"
#include "Sysbase/symbols/PdLocTable.h"
#include "Sysbase/symbols/PdLocal.h"
#include "Sysbase/code/PdNetwork.h"
#include "Sysbase/code/PdPou.h"
#include "Sysbase/code/PdPouMap.h"
#include "Sysbase/project/PdProjectList.h"
#include "Sysbase/data/PdStatusChart.h"
#include "Sysbase/data/PdStatusChartMap.h"
#include "Ifaceset/wizard/EX_InternetWizardConfiguration.h"
#include "Ifaceset/wizard/PdWizardConfigList.h"

#include <Ifaceset/codec/CAddressOperand.h>
#include <Ifaceset/object/StatusCode.h>

#include <atomic>
#include <vector>

namespace
{
constexpr STATUSCODE SC_NO_SUCH_WIZARD_CONFIG = ZelResult(0xE0000AF0);

// Wizard configuration types.
constexpr WIZARD_CONFIG_TYPE WIZ_TDQ3 = WIZ_KIND_TEXT_DISPLAY;
constexpr WIZARD_CONFIG_TYPE WIZ_PID = WIZ_KIND_PID;
constexpr WIZARD_CONFIG_TYPE WIZ_NET = WIZ_KIND_NET_READ_WRITE;
constexpr WIZARD_CONFIG_TYPE WIZ_MOTION_MODULE = WIZ_KIND_POSITION_MODULE;
constexpr WIZARD_CONFIG_TYPE WIZ_MODEM_MODULE = WIZ_KIND_MODEM_MODULE;
constexpr WIZARD_CONFIG_TYPE WIZ_ASI = WIZ_KIND_ASI_MODULE;
constexpr WIZARD_CONFIG_TYPE WIZ_ETHERNET = WIZ_KIND_ETHERNET_MODULE;
constexpr WIZARD_CONFIG_TYPE WIZ_INTERNET = WIZ_KIND_INTERNET_MODULE;
constexpr WIZARD_CONFIG_TYPE WIZ_RECIPE = WIZ_KIND_RECIPE;
constexpr WIZARD_CONFIG_TYPE WIZ_DATA_LOG = WIZ_KIND_DATA_LOG;
constexpr WIZARD_CONFIG_TYPE WIZ_PTO = WIZ_KIND_PULSE_OUTPUTS;

// Protection nibbles and owners of an id's flags.
constexpr Pd_PROTECTION PROT_UNPROTECTED = 0x00F;
constexpr Pd_PROTECTION PROT_USER = 0x111;

// All units, counted in key order.
constexpr Pd_IDType PD_IDTYPE_ALL_UNITS = 1003;

// Data block tables from this offset on are not the user's.
constexpr WORD FIRST_SYSTEM_DB_OFFSET = 127;

bool InRange(Pd_IDType type, Pd_IDType first, Pd_IDType last)
{
    return type >= first && type <= last;
}

bool Unprotected(const Pd_ID& id)
{
    return (id.protection & PROT_UNPROTECTED) != 0;
}

template <class T> T* As(PdObject* pObject, const GUID& clsid)
{
    return pObject != nullptr ? static_cast<T*>(pObject->QueryBase(clsid)) : nullptr;
}

PdPouMap* Pous(const PdProject& project)
{
    return As<PdPouMap>(project.GetPouMapObject(), g_pdPouMapID);
}

PdGlbTableMap* Tables(const PdProject& project)
{
    return As<PdGlbTableMap>(project.GetSymTableMapObject(), g_pdGlbTableMapID);
}

PdStatusChartMap* Charts(const PdProject& project)
{
    return As<PdStatusChartMap>(project.GetStatusChartMapObject(), g_pdStatChartMapID);
}

bool SameName(const PdNode& node, const char* pName)
{
    return node.GetName().CompareNoCase(pName) == 0;
}

// A library's version: that of its first subroutine, zero without one.
VERSION_TAG LibraryVersion(const PdProject& library)
{
    const PdPouMap* pPous = Pous(library);
    PdPou* pPou = nullptr;
    if (pPous == nullptr || pPous->GetCnt(PD_IDTYPE_SBR) == 0 || !pPous->GetAt(pPous->GetId(PD_IDTYPE_SBR, 0), pPou) ||
        pPou == nullptr)
        return VERSION_TAG{};
    return pPou->GetVersion();
}
} // namespace

// ---- Units ----

WORD PdProject::GetPouCnt(Pd_IDType type) const
{
    const PdPouMap* pMap = Pous(*this);
    return pMap != nullptr ? pMap->GetCnt(type) : 0;
}

Pd_ID PdProject::AddPou(Pd_IDType type, const PdPou* pPou)
{
    PdPouMap* pMap = Pous(*this);
    return pMap != nullptr ? pMap->Add(type, pPou) : Pd_ID();
}

BOOL PdProject::AddPou(const Pd_ID& id)
{
    PdPouMap* pMap = Pous(*this);
    return pMap != nullptr ? pMap->AddAt(id) : FALSE;
}

BOOL PdProject::SetPou(const Pd_ID& id, const PdPou* pPou)
{
    PdPouMap* pMap = Pous(*this);
    return pMap != nullptr ? pMap->ReplaceAt(id, pPou) : FALSE;
}

BOOL PdProject::DelPou(const Pd_ID& id)
{
    PdPouMap* pMap = Pous(*this);
    return pMap != nullptr ? pMap->RemoveAt(id) : FALSE;
}

BOOL PdProject::ReplacePouAt(const Pd_ID& id, const PdPou* pPou)
{
    PdPouMap* pMap = Pous(*this);
    return pMap != nullptr ? pMap->ReplaceAt(Pd_ID(id), pPou) : FALSE;
}

EXString PdProject::CreateUniqueName(const Pd_ID& id, const EXString& name) const
{
    const PdPouMap* pMap = Pous(*this);
    return pMap != nullptr ? pMap->CreateUniqueName(id, name) : EXString();
}

BOOL PdProject::SetName(const Pd_ID& id, const EXString& name)
{
    PdPouMap* pMap = Pous(*this);
    return pMap != nullptr ? pMap->SetName(id, name) : FALSE;
}

BOOL PdProject::SetGuid(const Pd_ID& id, const GUID& guid)
{
    PdPouMap* pMap = Pous(*this);
    return pMap != nullptr ? pMap->SetGUID(id, guid) : FALSE;
}

BOOL PdProject::MovPou(const Pd_ID& oldId, const Pd_ID& newId)
{
    PdPouMap* pMap = Pous(*this);
    return pMap != nullptr ? pMap->MoveTo(oldId, newId) : FALSE;
}

BOOL PdProject::MovPou(const EXString& oldName, const EXString& newName)
{
    PdPouMap* pMap = Pous(*this);
    return pMap != nullptr ? pMap->MoveTo(oldName, newName) : FALSE;
}

void PdProject::RenameCall(const Pd_ID& id, const CString& oldName, const CString& newName)
{
    if (PdPouMap* pMap = Pous(*this))
        pMap->RenameCall(id, oldName, newName);
}

int PdProject::FindPouByName(const EXString& name, Pd_ID& id) const
{
    const PdPouMap* pMap = Pous(*this);
    if (pMap == nullptr)
        return 0;
    for (PdPouMap::POSITION pos = pMap->GetStartPosition(); pos != nullptr;)
    {
        Pd_ID found;
        PdPou* pPou = nullptr;
        PdPouMap::GetNextAssoc(pos, found, pPou);
        if (pPou != nullptr && pPou->GetName().operator==(static_cast<const CString&>(name)))
        {
            id = found;
            return 1;
        }
    }
    return 0;
}

// ---- Symbol tables ----

int PdProject::GetSymTableCnt(Pd_IDType type) const
{
    const PdGlbTableMap* pMap = Tables(*this);
    return pMap != nullptr ? pMap->GetCnt(type) : 0;
}

Pd_ID PdProject::GetSymTableId(Pd_IDType type, int nIndex) const
{
    const PdGlbTableMap* pMap = Tables(*this);
    return pMap != nullptr ? pMap->GetId(type, nIndex) : Pd_ID();
}

PdGlbTable* PdProject::GetSymTable(const Pd_ID& id) const
{
    const PdGlbTableMap* pMap = Tables(*this);
    PdGlbTable* pTable = nullptr;
    return pMap != nullptr && pMap->GetAt(id, pTable) ? pTable : nullptr;
}

PdGlbTable* PdProject::GetSymTable(const GUID& guid) const
{
    const PdGlbTableMap* pMap = Tables(*this);
    PdGlbTable* pTable = nullptr;
    return pMap != nullptr && pMap->GetAt(guid, pTable) ? pTable : nullptr;
}

PdGlbTable* PdProject::GetSymTable(const char* pName) const
{
    const PdGlbTableMap* pMap = Tables(*this);
    if (pMap == nullptr || pName == nullptr)
        return nullptr;
    for (auto pos = pMap->GetStartPosition(); pos != nullptr;)
    {
        Pd_ID id;
        PdGlbTable* pTable = nullptr;
        pMap->GetNextAssoc(pos, id, pTable);
        if (pTable != nullptr && SameName(*pTable, pName))
            return pTable;
    }
    return nullptr;
}

Pd_ID PdProject::AddSymTable(Pd_IDType type)
{
    PdGlbTableMap* pMap = Tables(*this);
    return pMap != nullptr ? pMap->Add(type) : Pd_ID();
}

BOOL PdProject::AddSymTable(const Pd_ID& id)
{
    PdGlbTableMap* pMap = Tables(*this);
    return pMap != nullptr && pMap->InsertAt(id, PdGlbTable()) ? TRUE : FALSE;
}

BOOL PdProject::SetSymTable(const Pd_ID& id, const PdGlbTable& table)
{
    PdGlbTableMap* pMap = Tables(*this);
    return pMap != nullptr && pMap->InsertAt(id, table) ? TRUE : FALSE;
}

BOOL PdProject::DelSymTable(const Pd_ID& id)
{
    PdGlbTableMap* pMap = Tables(*this);
    return pMap != nullptr && pMap->RemoveAt(id) ? TRUE : FALSE;
}

int PdProject::LoadSymbolTable(const Pd_ID& id, const CString& path)
{
    PdGlbTableMap* pMap = Tables(*this);
    return pMap != nullptr ? pMap->Retrieve(id, path) : 0;
}

int PdProject::SaveSymbolTable(const Pd_ID& id, const CString& path) const
{
    const PdGlbTableMap* pMap = Tables(*this);
    return pMap != nullptr ? pMap->Store(id, path) : 0;
}

int PdProject::GetNumLibsInUse() const
{
    return GetSymTableCnt(3002);
}

void PdProject::SetLibSymbolTableStartAddress(const GUID& guid, const VERSION_TAG& version,
                                              const sBLOCKZel_ADDRESS_STRUCT& address)
{
    PdGlbTableMap* pMap = Tables(*this);
    if (pMap == nullptr)
        return;
    const auto offset = static_cast<LONG>(address.dwOffset);
    PdGlbTable* pOwn = GetSymTable(guid);
    if (pOwn != nullptr && pOwn->GetVersion() == version)
    {
        pOwn->SetLibOffset(offset);
        return;
    }

    // The loaded library counts only in the version asked for.
    const PdProject* pLib = g_Projects.GetLibAt(guid);
    const PdGlbTable* pLibTable =
        pLib != nullptr && LibraryVersion(*pLib) == version ? pLib->GetSymTable(guid) : nullptr;

    Pd_ID id = pOwn != nullptr ? pOwn->GetID() : pMap->Add(PD_IDTYPE_SYM_LIB);
    id.guid = guid;
    PdGlbTable table;
    if (pLibTable != nullptr)
    {
        table = *pLibTable;
    }
    else
    {
        table.SetVersion(version);
        EXString name;
        name.Format("LIB%d", static_cast<int>(id.offset));
        table.SetName(name);
    }
    table.SetLibOffset(offset);
    pMap->InsertAt(id, table);
}

// ---- Status charts ----

WORD PdProject::GetStatusChartCnt(Pd_IDType type) const
{
    const PdStatusChartMap* pMap = Charts(*this);
    return pMap != nullptr ? pMap->GetCnt(type) : 0;
}

Pd_ID PdProject::GetStatusChartId(Pd_IDType type, int nIndex) const
{
    const PdStatusChartMap* pMap = Charts(*this);
    return pMap != nullptr ? pMap->GetId(type, nIndex) : Pd_ID();
}

WORD PdProject::GetStatusChartOffset(const Pd_ID& id, Pd_IDType type) const
{
    const PdStatusChartMap* pMap = Charts(*this);
    return pMap != nullptr ? pMap->GetOffset(id, type) : 0xFFFF;
}

PdStatusChart* PdProject::GetStatusChart(const Pd_ID& id) const
{
    const PdStatusChartMap* pMap = Charts(*this);
    PdStatusChart* pChart = nullptr;
    return pMap != nullptr && pMap->GetAt(id, pChart) ? pChart : nullptr;
}

PdStatusChart* PdProject::GetStatusChart(const char* pName) const
{
    const PdStatusChartMap* pMap = Charts(*this);
    if (pMap == nullptr || pName == nullptr)
        return nullptr;
    const int count = pMap->GetCnt(4002);
    for (int i = 0; i < count; ++i)
    {
        PdStatusChart* pChart = nullptr;
        if (pMap->GetAt(pMap->GetId(4002, i), pChart) && pChart != nullptr && SameName(*pChart, pName))
            return pChart;
    }
    return nullptr;
}

Pd_ID PdProject::AddStatusChart(Pd_IDType type)
{
    PdStatusChartMap* pMap = Charts(*this);
    return pMap != nullptr ? pMap->Add(type) : Pd_ID();
}

BOOL PdProject::AddStatusChart(const Pd_ID& id)
{
    PdStatusChartMap* pMap = Charts(*this);
    const PdStatusChart empty;
    return pMap != nullptr ? pMap->InsertAt(id, &empty) : FALSE;
}

BOOL PdProject::SetStatusChart(const Pd_ID& id, const PdStatusChart* pChart)
{
    PdStatusChartMap* pMap = Charts(*this);
    return pMap != nullptr ? pMap->ReplaceAt(id, pChart) : FALSE;
}

BOOL PdProject::DelStatusChart(const Pd_ID& id)
{
    PdStatusChartMap* pMap = Charts(*this);
    return pMap != nullptr ? pMap->RemoveAt(id) : FALSE;
}

// ---- Data blocks ----

PdDataBlockMap* PdProject::GetDBMap() const
{
    return As<PdDataBlockMap>(GetDBMapObject(), g_pdDataBlockMapID);
}

WORD PdProject::GetDataBlockCnt(Pd_IDType type) const
{
    const PdDataBlockMap* pMap = GetDBMap();
    return pMap != nullptr ? pMap->GetCnt(type) : 0;
}

PdDataBlock* PdProject::GetDataBlock(const Pd_ID& id) const
{
    const PdDataBlockMap* pMap = GetDBMap();
    PdDataBlock* pBlock = nullptr;
    return pMap != nullptr && pMap->GetAt(id, pBlock) ? pBlock : nullptr;
}

PdDataBlock* PdProject::GetDataBlock(Pd_IDType type, WORD nOffset) const
{
    return GetDataBlock(Pd_ID(type, nOffset, 1, GUID_NULL));
}

PdDataBlock* PdProject::GetDataBlock(const char* pName) const
{
    const PdDataBlockMap* pMap = GetDBMap();
    if (pMap == nullptr || pName == nullptr)
        return nullptr;
    for (PdDataBlockMap::POSITION pos = pMap->GetStartPosition(); pos != nullptr;)
    {
        Pd_ID id;
        PdDataBlock* pBlock = nullptr;
        PdDataBlockMap::GetNextAssoc(pos, id, pBlock);
        if (pBlock != nullptr && SameName(*pBlock, pName))
            return pBlock;
    }
    return nullptr;
}

Pd_ID PdProject::AddDataBlock(Pd_IDType type)
{
    PdDataBlockMap* pMap = GetDBMap();
    return pMap != nullptr ? pMap->Add(type) : Pd_ID();
}

BOOL PdProject::AddDataBlock(const Pd_ID& id)
{
    PdDataBlockMap* pMap = GetDBMap();
    const PdDataBlock empty;
    return pMap != nullptr ? pMap->InsertAt(id, &empty) : FALSE;
}

BOOL PdProject::SetDataBlock(const Pd_ID& id, const PdDataBlock* pBlock)
{
    PdDataBlockMap* pMap = GetDBMap();
    return pMap != nullptr ? pMap->ReplaceAt(id, pBlock) : FALSE;
}

BOOL PdProject::DelDataBlock(const Pd_ID& id)
{
    PdDataBlockMap* pMap = GetDBMap();
    return pMap != nullptr ? pMap->RemoveAt(id) : FALSE;
}

BOOL PdProject::ReplaceDBAt(const Pd_ID& id, const PdDataBlock* pBlock)
{
    PdDataBlockMap* pMap = GetDBMap();
    return pMap != nullptr ? pMap->ReplaceAt(Pd_ID(id), pBlock) : FALSE;
}

BOOL PdProject::MovDB(const Pd_ID& oldId, const Pd_ID& newId)
{
    PdDataBlockMap* pMap = GetDBMap();
    return pMap != nullptr ? pMap->MoveTo(oldId, newId) : FALSE;
}

EXString PdProject::CreateDBName(BOOL flag) const
{
    const PdDataBlockMap* pMap = GetDBMap();
    return pMap != nullptr ? pMap->CreateUniqueName(flag) : EXString();
}

LONG PdProject::DeleteAllDBBookmarks()
{
    PdDataBlockMap* pMap = GetDBMap();
    return pMap != nullptr ? pMap->DeleteAllBookmarks() : 0;
}

// ---- Permissions ----

int PdProject::CanDelete(const Pd_ID& id) const
{
    const Pd_IDType t = id.type;
    if (t == 1001 || t == 1002)
        return 1;
    if (t == 3000)
        return GetSymTableCnt(3000) > 1 ? 1 : 0;
    if (t == 3001)
    {
        const PdGlbTable* pTable = GetSymTable(id);
        return pTable != nullptr && pTable->IsWizProtected() ? 1 : 0;
    }
    if (t == 4000)
    {
        // Every project keeps at least one chart of the user's own.
        int userCharts = 0;
        const int count = GetStatusChartCnt(4002);
        for (int i = 0; i < count; ++i)
        {
            const PdStatusChart* pChart = GetStatusChart(GetStatusChartId(4002, i));
            if (pChart != nullptr && pChart->IsUserProtected())
                ++userCharts;
        }
        return userCharts > 1 ? 1 : 0;
    }
    if (t == 5000)
    {
        const PdDataBlock* pNamed = GetDataBlock(id);
        if (pNamed != nullptr && pNamed->IsWizProtected())
            return 1;
        // Every project keeps at least one table that is not a wizard's.
        int ownTables = 0;
        if (const PdDataBlockMap* pMap = GetDBMap())
        {
            for (PdDataBlockMap::POSITION pos = pMap->GetStartPosition(); pos != nullptr;)
            {
                Pd_ID blockId;
                PdDataBlock* pBlock = nullptr;
                PdDataBlockMap::GetNextAssoc(pos, blockId, pBlock);
                if (blockId.type == 5000 && pBlock != nullptr && !pBlock->IsWizProtected())
                    ++ownTables;
            }
        }
        return ownTables > 1 ? 1 : 0;
    }
    if (InRange(t, 7000, 7012))
        return id.offset != 0xFFFF ? 1 : 0;
    return 0;
}

int PdProject::CanCopy(const Pd_ID& id) const
{
    const Pd_IDType t = id.type;
    const bool bKind =
        t == 1001 || t == 1002 || InRange(t, 5000, 5002) || InRange(t, 3000, 3003) || InRange(t, 4000, 4002);
    return bKind && Unprotected(id) && (id.protection & PROT_USER) != 0 ? 1 : 0;
}

int PdProject::CanCut(const Pd_ID& id) const
{
    return CanDelete(id) && CanCopy(id) && Unprotected(id) ? 1 : 0;
}

int PdProject::CanRename(const Pd_ID& id) const
{
    const Pd_IDType t = id.type;
    const bool bKind = InRange(t, 1000, 1004) || InRange(t, 4000, 4002) || t == 3000 ||
                       (InRange(t, 5000, 5002) && id.offset < FIRST_SYSTEM_DB_OFFSET);
    return bKind && Unprotected(id) ? 1 : 0;
}

int PdProject::CanShowProperties(const Pd_ID& id) const
{
    return !InRange(id.type, 5000, 5002) || id.offset < FIRST_SYSTEM_DB_OFFSET ? 1 : 0;
}

int PdProject::CanExport(const Pd_ID& id) const
{
    if (InRange(id.type, 5000, 5002))
        return 1;
    return InRange(id.type, 1000, 1004) && Unprotected(id) ? 1 : 0;
}

// ---- Wizard configurations ----

int PdProject::GetNumWizardConfigs() const
{
    const PdWizardConfigList* pList = GetWizardListPointer();
    return pList != nullptr ? pList->GetSize() : 0;
}

PdWizardConfiguration* PdProject::GetWizardConfigAt(int nIndex) const
{
    const PdWizardConfigList* pList = GetWizardListPointer();
    return pList != nullptr ? pList->GetAt(nIndex) : nullptr;
}

int PdProject::RemoveWizardConfigAt(int nIndex)
{
    if (PdWizardConfigList* pList = GetWizardListPointer())
        pList->RemoveAt(nIndex, 1);
    return 1;
}

int PdProject::GetNumWizardConfigsOfType(WIZARD_CONFIG_TYPE type) const
{
    const PdWizardConfigList* pList = GetWizardListPointer();
    return pList != nullptr ? pList->GetNumWizardConfigsOfType(type) : 0;
}

// The update type says what the store does: 1 deletes the held configuration of the type and
// identifier; 2 (a move) keeps the moved copy as an ordinary one, stamped now; any other
// replaces it or adds the copy.
void PdProject::StoreWizardConfig(const PdWizardConfiguration& config)
{
    PdWizardConfigList* pList = GetWizardListPointer();
    if (pList == nullptr)
        return;
    // A delete drops the stored configuration and a move takes it to its new position: the
    // list acts on the update type. A store replaces the one of the same type and key.
    if (config.GetUpdateType() == 1 || config.GetUpdateType() == 2)
        pList->StoreConfig(&config, 1);
    else
        pList->StoreConfig(config, 1);
}

void PdProject::GetTypeAndUIForConfigAtAbsoluteIndex(int nIndex, WIZARD_CONFIG_TYPE& type, LONG& uniqueId) const
{
    if (const PdWizardConfiguration* pConfig = GetWizardConfigAt(nIndex))
    {
        type = pConfig->GetConfigType();
        uniqueId = pConfig->GetUniqueIdentifier();
    }
}

LONG PdProject::GetUniqueIdentifierOfConfigTypeAtIndex(WIZARD_CONFIG_TYPE type, int nIndex) const
{
    int index = 0;
    for (int i = 0; i < GetNumWizardConfigs(); ++i)
    {
        const PdWizardConfiguration* pConfig = GetWizardConfigAt(i);
        if (pConfig == nullptr || pConfig->GetConfigType() != type)
            continue;
        if (index++ == nIndex)
            return pConfig->GetUniqueIdentifier();
    }
    return -1;
}

int PdProject::GetIndexOfConfigTypeAtUniqueIdentifier(WIZARD_CONFIG_TYPE type, LONG uniqueId) const
{
    int index = 0;
    for (int i = 0; i < GetNumWizardConfigs(); ++i)
    {
        const PdWizardConfiguration* pConfig = GetWizardConfigAt(i);
        if (pConfig == nullptr || pConfig->GetConfigType() != type)
            continue;
        if (pConfig->GetUniqueIdentifier() == uniqueId)
            return index;
        ++index;
    }
    return -1;
}

LONG PdProject::SelectBlockVersion(int flag) const
{
    if (flag == 0)
        return -1;
    const PdWizardConfigList* pList = GetWizardListPointer();
    if (pList == nullptr)
        return 6;
    if (pList->Is406WizardUsed() == 1)
        return 9;
    if (pList->Is404WizardUsed())
        return 8;
    if (pList->Is402WizardUsed())
        return 7;
    return 6;
}

std::unique_ptr<PdWizardConfiguration> PdProject::WizardConfigOfType(WIZARD_CONFIG_TYPE type, int nIndex) const
{
    const PdWizardConfigList* pList = GetWizardListPointer();
    const PdWizardConfiguration* pConfig =
        pList != nullptr && nIndex >= 0 ? pList->GetWizardConfigOfTypeAtIndex(type, nIndex) : nullptr;
    if (pConfig == nullptr)
        THROW_STATUS(SC_NO_SUCH_WIZARD_CONFIG);
    // The copy keeps the configuration's own class.
    std::unique_ptr<PdObject> pCopy(pConfig->Clone());
    auto* pTyped =
        pCopy != nullptr ? static_cast<PdWizardConfiguration*>(pCopy->QueryBase(g_pdWizardConfigurationID)) : nullptr;
    if (pTyped == nullptr)
        THROW_STATUS(SC_NO_SUCH_WIZARD_CONFIG);
    pCopy.release();
    pTyped->SetContainer(nullptr);
    return std::unique_ptr<PdWizardConfiguration>(pTyped);
}

std::unique_ptr<PdWizardConfiguration> PdProject::GetTDQ3WizardConfigAt(int nIndex) const
{
    return WizardConfigOfType(WIZ_TDQ3, nIndex);
}

std::unique_ptr<PdWizardConfiguration> PdProject::GetPIDWizardConfigAt(int nIndex) const
{
    return WizardConfigOfType(WIZ_PID, nIndex);
}

std::unique_ptr<PdWizardConfiguration> PdProject::GetNETWizardConfigAt(int nIndex) const
{
    return WizardConfigOfType(WIZ_NET, nIndex);
}

std::unique_ptr<PdWizardConfiguration> PdProject::GetMotionModuleWizardConfigAt(int nIndex) const
{
    return WizardConfigOfType(WIZ_MOTION_MODULE, nIndex);
}

std::unique_ptr<PdWizardConfiguration> PdProject::GetModemModuleWizardConfigAt(int nIndex) const
{
    return WizardConfigOfType(WIZ_MODEM_MODULE, nIndex);
}

std::unique_ptr<PdWizardConfiguration> PdProject::GetASiWizardConfigAt(int nIndex) const
{
    return WizardConfigOfType(WIZ_ASI, nIndex);
}

std::unique_ptr<PdWizardConfiguration> PdProject::GetEthernetWizardConfigAt(int nIndex) const
{
    return WizardConfigOfType(WIZ_ETHERNET, nIndex);
}

std::unique_ptr<PdWizardConfiguration> PdProject::GetInternetWizardConfigAt(int nIndex) const
{
    // The wizard edits the stored configuration as its own: it is no longer the one an
    // upload made.
    const PdWizardConfigList* pList = GetWizardListPointer();
    PdWizardConfiguration* pStored =
        pList != nullptr && nIndex >= 0 ? pList->GetWizardConfigOfTypeAtIndex(WIZ_INTERNET, nIndex) : nullptr;
    if (pStored != nullptr)
    {
        if (auto* pInternet =
                static_cast<EX_InternetWizardConfiguration*>(pStored->QueryBase(g_exInternetWizardConfigurationID)))
            pInternet->SetCreatedFromUpload(0);
    }
    return WizardConfigOfType(WIZ_INTERNET, nIndex);
}

namespace
{
// The Internet module configuration with that unique identifier, or null.
EX_InternetWizardConfiguration* InternetAtPosition(const PdWizardConfigList* pList, LONG uniqueId)
{
    if (pList == nullptr)
        return nullptr;
    const int nIndex =
        pList->GetIndexOfConfigTypeAtUniqueIdentifier(WIZ_KIND_INTERNET_MODULE, static_cast<int>(uniqueId));
    PdWizardConfiguration* pConfig =
        nIndex >= 0 ? pList->GetWizardConfigOfTypeAtIndex(WIZ_KIND_INTERNET_MODULE, nIndex) : nullptr;
    return pConfig != nullptr
               ? static_cast<EX_InternetWizardConfiguration*>(pConfig->QueryBase(g_exInternetWizardConfigurationID))
               : nullptr;
}
} // namespace

long PdProject::StoreITEmailConfigFileAtPosition(const CString& path, LONG uniqueId)
{
    EX_InternetWizardConfiguration* pInternet = InternetAtPosition(GetWizardListPointer(), uniqueId);
    return pInternet != nullptr ? pInternet->ValidateAndStoreEmailConfigFile(path) : 0;
}

long PdProject::StoreITFtpClientConfigFileAtPosition(const CString& path, LONG uniqueId)
{
    EX_InternetWizardConfiguration* pInternet = InternetAtPosition(GetWizardListPointer(), uniqueId);
    return pInternet != nullptr ? pInternet->ValidateAndStoreFtpClientConfigFile(path) : 0;
}

long PdProject::StoreITUserConfigFileAtPosition(const CString& path, LONG uniqueId)
{
    EX_InternetWizardConfiguration* pInternet = InternetAtPosition(GetWizardListPointer(), uniqueId);
    return pInternet != nullptr ? pInternet->ValidateAndStoreUserConfigFile(path) : 0;
}

std::unique_ptr<PdWizardConfiguration> PdProject::GetRecipeWizardConfigAt(int nIndex) const
{
    return WizardConfigOfType(WIZ_RECIPE, nIndex);
}

std::unique_ptr<PdWizardConfiguration> PdProject::GetDataLogWizardConfigAt(int nIndex) const
{
    return WizardConfigOfType(WIZ_DATA_LOG, nIndex);
}

std::unique_ptr<PdWizardConfiguration> PdProject::GetPTOWizardConfigAt(int nIndex) const
{
    return WizardConfigOfType(WIZ_PTO, nIndex);
}

// ---- Tree order ----

namespace
{
// The ids of a map's entries as the project tree shows them: the map's own entries, then
// those of each sub-folder in the order the sub-folders stand in the map.
std::vector<Pd_ID> TreeOrder(const PdFolder& map)
{
    std::vector<Pd_ID> ids;
    std::vector<const PdFolder*> subFolders;
    for (int i = 0; i < map.GetNodeCnt(); ++i)
    {
        const PdNode* pNode = map.GetNode(map.GetNodeAt(i));
        if (pNode == nullptr)
            continue;
        if (const auto* pFolder = static_cast<const PdFolder*>(pNode->QueryBase(g_pdFolderID)))
        {
            subFolders.push_back(pFolder);
            continue;
        }
        ids.push_back(pNode->GetID());
    }
    for (const PdFolder* pFolder : subFolders)
    {
        for (int i = 0; i < pFolder->GetNodeCnt(); ++i)
        {
            if (const PdNode* pNode = pFolder->GetNode(pFolder->GetNodeAt(i)))
                ids.push_back(pNode->GetID());
        }
    }
    return ids;
}

WORD TreeOffset(const std::vector<Pd_ID>& ids, const Pd_ID& id)
{
    for (std::size_t i = 0; i < ids.size(); ++i)
    {
        if (Pd_ID::CompareKeys(ids[i], id) == 0)
            return static_cast<WORD>(i);
    }
    return 0;
}
} // namespace

Pd_ID PdProject::GetPouId(Pd_IDType type, int nIndex) const
{
    const PdPouMap* pMap = Pous(*this);
    if (pMap == nullptr)
        return g_cStdPouID;
    if (type != PD_IDTYPE_POU_FOLDER)
        return pMap->GetId(type, nIndex);
    const std::vector<Pd_ID> ids = TreeOrder(*pMap);
    if (nIndex < 0 || static_cast<std::size_t>(nIndex) >= ids.size())
        return g_cStdPouID;
    return ids[static_cast<std::size_t>(nIndex)];
}

WORD PdProject::GetPouOffset(const Pd_ID& id, Pd_IDType type) const
{
    const PdPouMap* pMap = Pous(*this);
    if (pMap == nullptr)
        return 0;
    if (type != PD_IDTYPE_POU_FOLDER)
        return pMap->GetOffset(id, type);
    return TreeOffset(TreeOrder(*pMap), id);
}

Pd_ID PdProject::GetDataBlockId(Pd_IDType type, int nIndex) const
{
    const PdDataBlockMap* pMap = GetDBMap();
    const Pd_ID none(PD_IDTYPE_NONE, 0xFFFF, PD_PROT_DEFAULT, GUID_NULL);
    if (pMap == nullptr)
        return none;
    if (type != PD_IDTYPE_DB_FOLDER)
        return pMap->GetId(type, nIndex);
    const std::vector<Pd_ID> ids = TreeOrder(*pMap);
    if (nIndex < 0 || static_cast<std::size_t>(nIndex) >= ids.size())
        return none;
    return ids[static_cast<std::size_t>(nIndex)];
}

WORD PdProject::GetDataBlockOffset(const Pd_ID& id, Pd_IDType type) const
{
    const PdDataBlockMap* pMap = GetDBMap();
    if (pMap == nullptr)
        return 0;
    if (type != PD_IDTYPE_DB_FOLDER)
        return pMap->GetOffset(id, type);
    return TreeOffset(TreeOrder(*pMap), id);
}

WORD PdProject::GetSymTableOffset(Pd_IDType type) const
{
    const PdGlbTableMap* pMap = Tables(*this);
    return pMap != nullptr ? pMap->GetOffset(type) : 0;
}

// ---- Units taken from a library for loading ----

LONG PdProject::PrepPouForLoad(const Pd_ID& id)
{
    PdPou* pPou = GetPou(id);
    if (pPou == nullptr)
        return eBLOCKZel_ERROR_ASSEMBLE_ERROR;
    // Level 1 is unprotected: the unit keeps no password.
    CByteArray unlock;
    for (const char ch : {'P', 'R', 'E', 'P'})
        unlock.Add(static_cast<BYTE>(ch));
    SetProtectionLevel(id, PD_PROT_DEFAULT, unlock);
    pPou = GetPou(id);
    if (pPou == nullptr)
        return eBLOCKZel_ERROR_ASSEMBLE_ERROR;

    PdNetworkList& networks = pPou->GetNetworks();
    bool bKept = false;
    for (int n = networks.GetSize() - 1; n >= 0; --n)
    {
        const auto index = static_cast<WORD>(n);
        PdNetwork* pNetwork = nullptr;
        if (!networks.GetAt(index, pNetwork) || pNetwork == nullptr)
            continue;
        PdCommentList& comments = pNetwork->GetCodeComments();
        for (int c = comments.GetLast(); c >= 0; --c)
        {
            PdComment* pComment = nullptr;
            if (comments.GetAt(c, pComment) && pComment != nullptr && !pComment->m_Text.IsEmpty())
                break;
            comments.RemoveAt(c);
        }
        if (pNetwork->IsEmpty() && !bKept)
        {
            networks.RemoveAt(index);
            continue;
        }
        pNetwork->RemoveElements();
        pNetwork->RemoveCompInsts();
        pNetwork->GetCodeLines().Empty();
        networks.SetLanguage(index, PD_LANG_STL);
        bKept = true;
    }

    PdString comment;
    pPou->GetComment(comment);
    if (id.type != PD_IDTYPE_OB && !comment.m_Text.IsEmpty() && networks.GetSize() == 0)
    {
        DelPou(id);
        return 0;
    }

    PdLocTable& locals = pPou->GetLocTable();
    for (int row = locals.GetLast(); row >= 0; --row)
    {
        PdLocal* pLocal = nullptr;
        if (locals.GetAt(static_cast<WORD>(row), pLocal) && pLocal != nullptr && pLocal->GetVarType() == VAR_TEMP)
            continue;
        locals.RemoveAt(row);
    }
    return 0;
}

LONG PdProject::PrepPousForLoad()
{
    for (int i = GetPouCnt(PD_IDTYPE_ALL_UNITS) - 1; i >= 0; --i)
    {
        const LONG result = PrepPouForLoad(GetPouId(PD_IDTYPE_ALL_UNITS, i));
        if (result != 0)
            return result;
    }
    return 0;
}

// ---- Libraries in use ----

PdPou* PdProject::GetLibExplicitPou(int nIndex, int& number) const
{
    const PdPouMap* pMap = Pous(*this);
    if (pMap == nullptr || nIndex < 0)
        return nullptr;
    int found = 0;
    const int count = pMap->GetCnt(PD_IDTYPE_SBR);
    for (int i = 0; i < count; ++i)
    {
        PdPou* pPou = nullptr;
        if (!pMap->GetAt(pMap->GetId(PD_IDTYPE_SBR, i), pPou) || pPou == nullptr || !pPou->IsInst())
            continue;
        if (found++ == nIndex)
        {
            number = i;
            return pPou;
        }
    }
    return nullptr;
}

int PdProject::GetNumLibExplicitPous() const
{
    const PdPouMap* pMap = Pous(*this);
    if (pMap == nullptr)
        return 0;
    int found = 0;
    const int count = pMap->GetCnt(PD_IDTYPE_SBR);
    for (int i = 0; i < count; ++i)
    {
        PdPou* pPou = nullptr;
        if (pMap->GetAt(pMap->GetId(PD_IDTYPE_SBR, i), pPou) && pPou != nullptr && pPou->IsInst())
            ++found;
    }
    return found;
}

int PdProject::GetLibInUseAt(int nIndex, GUID& guid) const
{
    if (nIndex < 0 || nIndex >= GetSymTableCnt(PD_IDTYPE_SYM_LIB))
        return 0;
    const PdGlbTable* pTable = GetSymTable(GetSymTableId(PD_IDTYPE_SYM_LIB, nIndex));
    if (pTable == nullptr)
        return 0;
    guid = pTable->GetGUID();
    return 1;
}

int PdProject::GetLibSymbolTableStartAddress(const GUID& guid, VERSION_TAG& version,
                                             sBLOCKZel_ADDRESS_STRUCT& address) const
{
    address.eAddrMode = ADDR_DIRECT;
    address.eSize = OPSIZE_BYTE;
    address.dwMemoryArea = AREA_V;
    address.dwOffset = 0xFFFFFFFF;
    const PdGlbTable* pTable = GetSymTable(guid);
    if (pTable == nullptr)
        return 0;
    version = pTable->GetVersion();
    const PdGlobal* pFirst = pTable->GetSize() > 0 ? pTable->GetAt(0) : nullptr;
    if (pFirst != nullptr && pFirst->GetName().m_Text.GetLength() > 0)
        address.dwOffset = pFirst->GetAddress().m_ulOffset;
    return 1;
}

// ---- Bookmarks, data block addresses, base offsets ----

LONG PdProject::DeleteAllBookmarks()
{
    PdPouMap* pMap = Pous(*this);
    return pMap != nullptr ? pMap->DeleteAllBookmarks() : 0;
}

int PdProject::FindAddressOffset(LONG nOffset, CString& name, int& nLine, int& bProtected) const
{
    name.Empty();
    nLine = -1;
    const PdDataBlockMap* pMap = GetDBMap();
    if (pMap == nullptr)
        return 0;
    for (PdDataBlockMap::POSITION pos = pMap->GetStartPosition(); pos != nullptr;)
    {
        Pd_ID id;
        PdDataBlock* pBlock = nullptr;
        PdDataBlockMap::GetNextAssoc(pos, id, pBlock);
        if (pBlock == nullptr || id.type != PD_IDTYPE_DB)
            continue;
        for (WORD i = 0; i < pBlock->GetSize(); ++i)
        {
            PdDBLine* pLine = nullptr;
            if (!pBlock->GetAt(i, pLine) || pLine == nullptr)
                continue;
            const auto* pAddress = dynamic_cast<const CAddressOperand*>(pLine->GetOperand(0));
            if (pAddress == nullptr)
                continue;
            const auto start = static_cast<LONG>(pAddress->GetByteOffset());
            const LONG size = pLine->GetAddressOffset();
            if (nOffset < start || nOffset >= start + size)
                continue;
            name = pBlock->GetName().GetString();
            nLine = i;
            bProtected = pBlock->IsUnProtected() ? 0 : 1;
        }
    }
    return 0;
}

int PdProject::SetExeBaseOffsets()
{
    BOOL bMx = FALSE;
    if (IDeviceZelFeatures2* pProfile = GetProjectProfile())
    {
        if (FAILED(pProfile->IsCPUMx(&bMx)))
            bMx = FALSE;
    }
    const int start = bMx ? 1 : 0;
    PdPouMap* pMap = Pous(*this);
    const int result = pMap != nullptr ? static_cast<int>(pMap->SetExeBaseOffsets(start)) : 0;
    return result + start;
}

// ---- System data view ----

namespace
{
std::atomic<PdDebugPropertiesHandler> g_DebugPropertiesHandler{nullptr};
} // namespace

void PdSetDebugPropertiesHandler(PdDebugPropertiesHandler handler)
{
    g_DebugPropertiesHandler.store(handler);
}

int PdProject::DebugProperties(LANGUAGE language, LONG initialView, const Pd_ID& unitId, WORD networkIndex,
                               const GRID_OPERAND_LOCATION& location)
{
    if (PdDebugPropertiesHandler handler = g_DebugPropertiesHandler.load())
        handler(language, initialView, unitId, networkIndex, location);
    return 0;
}
