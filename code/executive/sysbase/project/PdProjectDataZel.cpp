// PdProjectDataZel: the project's block, tag and wizard data interfaces.
#include "Sysbase/project/PdProjectDataZel.h"

#include <Sysbase/code/PdAddressOperand.h>
#include <Sysbase/data/PdDBLine.h>
#include <Sysbase/data/PdDataBlock.h>
#include <Sysbase/data/PdDataBlockMap.h>
#include <Sysbase/symbols/PdGlbTable.h>
#include <Sysbase/symbols/PdGlbTableMap.h>
#include <Sysbase/code/PdInstruction.h>
#include <Sysbase/code/PdInstructionList.h>
#include <Sysbase/code/PdLiteralOperand.h>
#include <Sysbase/code/PdNetwork.h>
#include <Sysbase/code/PdPou.h>
#include <Sysbase/code/PdPouMap.h>
#include <Sysbase/project/PdProject.h>
#include <Sysbase/project/PdProjectFileHeader.h>
#include <Sysbase/project/PdProjectList.h>
#include <Sysbase/symbols/PdLocTable.h>
#include <Sysbase/symbols/PdLocal.h>
#include <Sysbase/code/PdTypeConvert.h>
#include <Sysbase/project/PdPasswordScrambler.h>
#include <Ifaceset/wizard/EX_DescriptionCursor.h>
#include <Ifaceset/wizard/PdWizardConfigList.h>
#include <Ifaceset/wizard/EX_DataLogWizardConfiguration.h>
#include <Ifaceset/wizard/EX_RecipeWizardConfiguration.h>

#include <Eventkeep/Eventkeep.h>
#include <Regbroker/Regbroker.h>
#include <Ifaceset/object/EXString.h>
#include <Ifaceset/codec/CAddressOperand.h>
#include <Ifaceset/object/CCompMemFile.h>
#include <afx/CFile.h>
#include <Ifaceset/codec/CLiteralOperand.h>
#include <Ifaceset/object/StatusCode.h>
#include <com/ZelModule.h>
#include <win/CodePage.h>

#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace
{

constexpr LONG kBlockPassword = 4;

BSTR NewBstr(const CString& text)
{
    const std::u16string wide = ZelToUtf16(std::string_view(text, text.GetLength()));
    return SysAllocStringLen(wide.c_str(), static_cast<UINT>(wide.size()));
}

CString Narrow(LPCOLESTR text)
{
    if (text == nullptr)
        return CString();
    return CString(ZelFromUtf16(std::u16string_view(text)).c_str());
}

// A copy of the bytes in task memory; null for none.
BYTE* TaskCopy(const void* pData, LONG nBytes)
{
    if (nBytes <= 0)
        return nullptr;
    auto* pCopy = static_cast<BYTE*>(CoTaskMemAlloc(static_cast<SIZE_T>(nBytes)));
    if (pCopy != nullptr)
        std::memcpy(pCopy, pData, static_cast<std::size_t>(nBytes));
    return pCopy;
}

bool IsPouType(LONG ePouType)
{
    return ePouType == PD_IDTYPE_OB || ePouType == PD_IDTYPE_SBR || ePouType == PD_IDTYPE_INT;
}

// Unscrambles a 4-byte unit password in place: the key under which the model holds unit and
// data block passwords. The clear bytes are handed to the caller only, never traced.
HRESULT UnscramblePassword(BYTE* pBytes)
{
    Pd_GLOBAL_DeCrypt(pBytes, PdBlockPasswordKey(), kBlockPassword);
    return S_OK;
}

Pd_ID TabId(LONG nTabID)
{
    return Pd_ID(PD_IDTYPE_DB, static_cast<WORD>(nTabID), PD_PROT_DEFAULT, GUID_NULL);
}

// The first operand of a data block line as the block builder's address record.
sBLOCKZel_ADDRESS_STRUCT BlkAddress(const ADDRESS_STRUCT& address)
{
    sBLOCKZel_ADDRESS_STRUCT out;
    out.eAddrMode = address.m_eMode;
    out.eSize = address.m_eSize;
    out.dwMemoryArea = address.m_eArea;
    out.dwOffset = address.m_ulOffset;
    return out;
}

// A tab's or unit's protection from the block builder's attributes: owner wizard (4), library
// (8) or user; level read-write (1), write (2) or none.
Pd_PROTECTION TabProtection(LONG attrs)
{
    Pd_PROTECTION owner = 0x001;
    if (attrs & eBLOCKZel_DBATTR_WIZARD)
        owner = 0x004;
    else if (attrs & eBLOCKZel_DBATTR_LIBRARY)
        owner = 0x002;
    if (attrs & eBLOCKZel_DBATTR_READ_WRITE)
        return static_cast<Pd_PROTECTION>(owner << 8);
    if (attrs & eBLOCKZel_DBATTR_WRITE)
        return static_cast<Pd_PROTECTION>(owner << 4);
    return owner;
}

HRESULT LogInfo(int textId)
{
    const CString text = EXString(textId);
    return static_cast<HRESULT>(LOG_SendInfo(text));
}

void AssignAddress(const ADDRESS_STRUCT& address, sBLOCKZel_OPERAND* pOut)
{
    pOut->eOperandType = eBLOCKZel_OPERAND_ADDRESS;
    pOut->sAddress.eAddrMode = address.m_eMode;
    pOut->sAddress.eSize = address.m_eSize;
    pOut->sAddress.dwMemoryArea = address.m_eArea;
    pOut->sAddress.dwOffset = address.m_ulOffset;
}

// The value goes into a new task buffer that the caller frees: a string's text, else 4 bytes.
HRESULT AssignLiteral(const LITERAL_STRUCT& literal, sBLOCKZel_OPERAND* pOut)
{
    pOut->eOperandType = eBLOCKZel_OPERAND_LITERAL;
    pOut->sLiteral.eType = literal.m_eType;
    pOut->sLiteral.eSize = literal.m_eSize;
    if (literal.m_eType == LITERAL_STRING)
    {
        const CString& text = literal.m_Data.m_strText;
        pOut->sLiteral.nBytes = text.GetLength();
        pOut->sLiteral.pValue = TaskCopy(static_cast<const char*>(text), text.GetLength());
    }
    else
    {
        BYTE value[4];
        for (int i = 0; i < 4; ++i)
            value[i] = static_cast<BYTE>(literal.m_Data.m_ulValue >> (8 * i));
        pOut->sLiteral.nBytes = 4;
        pOut->sLiteral.pValue = TaskCopy(value, 4);
    }
    if (pOut->sLiteral.nBytes > 0 && pOut->sLiteral.pValue == nullptr)
        return E_OUTOFMEMORY;
    return S_OK;
}

HRESULT AssignOperand(const CBaseOperand* pOperand, sBLOCKZel_OPERAND* pOut)
{
    *pOut = sBLOCKZel_OPERAND();
    if (pOperand == nullptr)
        return eBLOCKZel_ERROR_INVALID_CLIENT_STORAGE;
    if (const auto* pAddress = dynamic_cast<const CAddressOperand*>(pOperand))
    {
        AssignAddress(pAddress->GetAddress(), pOut);
        return S_OK;
    }
    const auto* pLiteral = dynamic_cast<const CLiteralOperand*>(pOperand);
    if (pLiteral == nullptr)
        return eBLOCKZel_ERROR_INVALID_CLIENT_STORAGE;
    return AssignLiteral(pLiteral->GetLiteral(), pOut);
}

} // namespace

CArray<Pd_ID> g_aDBsUploaded;
CArray<Pd_ID> g_aPousUploaded;

HRESULT PdProjectDataZel::Create(PdProject* pProject, PdPasswordAccess access, IUnknown** ppUnknown)
{
    if (ppUnknown == nullptr)
        return E_POINTER;
    *ppUnknown = nullptr;
    if (pProject == nullptr)
        return E_POINTER;
    auto* pObject = new (std::nothrow) PdProjectDataZel(pProject, nullptr, access);
    if (pObject == nullptr)
        return E_OUTOFMEMORY;
    return pObject->QueryInterface(IUnknown::iid, reinterpret_cast<void**>(ppUnknown));
}

PdProjectDataZel::PdProjectDataZel(PdProject* pProject, IUnknown* pOuter, PdPasswordAccess access)
    : m_pProject(pProject), m_pOuter(pOuter), m_Access(access)
{
    if (m_pOuter == nullptr)
        ZelModuleObjectCreated();
}

PdProjectDataZel::~PdProjectDataZel()
{
    if (m_pOuter == nullptr)
        ZelModuleObjectDestroyed();
}

HRESULT PdProjectDataZel::InnerQueryInterface(REFIID riid, void** ppvObject)
{
    if (ppvObject == nullptr)
        return E_POINTER;
    *ppvObject = nullptr;
    if (riid == IUnknown::iid || riid == IBlockZelRetrieve::iid)
        *ppvObject = static_cast<IBlockZelRetrieve*>(this);
    else if (riid == IBlockZelStore::iid)
        *ppvObject = static_cast<IBlockZelStore*>(this);
    else if (riid == ITagDataZel::iid)
        *ppvObject = static_cast<ITagDataZel*>(this);
    else if (riid == IWizDataZel::iid)
        *ppvObject = static_cast<IWizDataZel*>(this);
    else
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

HRESULT PdProjectDataZel::QueryInterface(REFIID riid, void** ppvObject)
{
    if (m_pOuter != nullptr)
        return m_pOuter->QueryInterface(riid, ppvObject);
    return InnerQueryInterface(riid, ppvObject);
}

ULONG PdProjectDataZel::AddRef()
{
    if (m_pOuter != nullptr)
        return m_pOuter->AddRef();
    return static_cast<ULONG>(m_nRefs.fetch_add(1) + 1);
}

ULONG PdProjectDataZel::Release()
{
    if (m_pOuter != nullptr)
        return m_pOuter->Release();
    const LONG count = m_nRefs.fetch_sub(1) - 1;
    if (count == 0 && !m_bHeld)
        delete this;
    return static_cast<ULONG>(count);
}

PdPouMap* PdProjectDataZel::PouMap() const
{
    PdObject* pMap = m_pProject->GetPouMapObject();
    return pMap == nullptr ? nullptr : static_cast<PdPouMap*>(pMap->QueryBase(g_pdPouMapID));
}

PdPou* PdProjectDataZel::FindPou(LONG ePouType, LONG nPou) const
{
    PdPouMap* pMap = PouMap();
    if (pMap == nullptr || !IsPouType(ePouType) || nPou < 0 || nPou > 0xFFFF)
        return nullptr;
    PdPou* pPou = nullptr;
    Pd_ID id;
    id.type = ePouType;
    id.offset = static_cast<WORD>(nPou);
    if (!pMap->GetAt(id, pPou))
        return nullptr;
    return pPou;
}

PdNetwork* PdProjectDataZel::FindNetwork(LONG ePouType, LONG nPou, LONG nNetwork) const
{
    PdPou* pPou = FindPou(ePouType, nPou);
    if (pPou == nullptr || nNetwork < 0 || nNetwork >= pPou->GetNumNetworks())
        return nullptr;
    return pPou->GetNetwork(static_cast<WORD>(nNetwork));
}

PdInstruction* PdProjectDataZel::FindInstruction(LONG ePouType, LONG nPou, LONG nNetwork, LONG nInst) const
{
    PdNetwork* pNetwork = FindNetwork(ePouType, nPou, nNetwork);
    if (pNetwork == nullptr)
        return nullptr;
    PdInstructionList& list = pNetwork->GetCompInsts();
    if (nInst < 0 || nInst >= list.GetSize())
        return nullptr;
    return &list[nInst];
}

void PdProjectDataZel::MarkModified()
{
    m_pProject->SetDirty(TRUE);
}

PdDataBlockMap* PdProjectDataZel::DBMap() const
{
    PdObject* pMap = m_pProject->GetDBMapObject();
    return pMap == nullptr ? nullptr : static_cast<PdDataBlockMap*>(pMap->QueryBase(g_pdDataBlockMapID));
}

PdDataBlock* PdProjectDataZel::FindTab(LONG nTabID) const
{
    PdDataBlockMap* pMap = DBMap();
    PdDataBlock* pBlock = nullptr;
    if (pMap == nullptr || nTabID < 0 || nTabID > 0xFFFF || !pMap->GetAt(TabId(nTabID), pBlock))
        return nullptr;
    return pBlock;
}

PdDBLine* PdProjectDataZel::FindLine(LONG nTabID, LONG nLine) const
{
    PdDataBlock* pTab = FindTab(nTabID);
    PdDBLine* pLine = nullptr;
    if (pTab == nullptr || nLine < 0 || nLine > 0xFFFF || !pTab->GetAt(static_cast<WORD>(nLine), pLine))
        return nullptr;
    return pLine;
}

namespace
{
// A line the block builder assembles: one with an address and values. Comment lines and
// blank lines of the editor hold no operand and are no part of the block.
bool IsDataLine(const PdDBLine* pLine)
{
    return pLine != nullptr && pLine->GetOperandCnt() > 0;
}
} // namespace

LONG PdProjectDataZel::CountDataLines(const PdDataBlock& tab)
{
    LONG count = 0;
    for (WORD n = 0; n < tab.GetSize(); ++n)
    {
        PdDBLine* pLine = nullptr;
        if (tab.GetAt(n, pLine) && IsDataLine(pLine))
            ++count;
    }
    return count;
}

PdDBLine* PdProjectDataZel::FindDataLine(LONG nTabID, LONG nLine) const
{
    PdDataBlock* pTab = FindTab(nTabID);
    if (pTab == nullptr || nLine < 0)
        return nullptr;
    LONG seen = 0;
    for (WORD n = 0; n < pTab->GetSize(); ++n)
    {
        PdDBLine* pLine = nullptr;
        if (!pTab->GetAt(n, pLine) || !IsDataLine(pLine))
            continue;
        if (seen++ == nLine)
            return pLine;
    }
    return nullptr;
}

PdDataBlock* PdProjectDataZel::AddTab(Pd_ID& id)
{
    PdDataBlockMap* pMap = DBMap();
    if (pMap == nullptr)
        return nullptr;
    id = pMap->Add(PD_IDTYPE_DB);
    return FindTab(id.offset);
}

void PdProjectDataZel::RecordUploadedTab(const Pd_ID& id)
{
    g_aDBsUploaded.Add(id);
}

// ---- IBlockZelRetrieve ----

HRESULT PdProjectDataZel::GetTypedBlockCount(LONG eBlockType, LONG* pnBlocks)
{
    if (pnBlocks == nullptr)
        return E_POINTER;
    if (eBlockType == eBLOCKZel_BLOCKTYPE_ALL)
        *pnBlocks = 3;
    else if (eBlockType >= eBLOCKZel_BLOCKTYPE_OB && eBlockType <= eBLOCKZel_BLOCKTYPE_SDB)
        *pnBlocks = 1;
    else
        return eBLOCKZel_ERROR_INVALID_BLOCK;
    return S_OK;
}

HRESULT PdProjectDataZel::GetTypedPOUCount(LONG nOB, LONG ePouType, LONG* pnPOUs)
{
    if (pnPOUs == nullptr)
        return E_POINTER;
    if (nOB != 1)
        return eBLOCKZel_ERROR_INVALID_BLOCK_NUMBER;
    if (ePouType == 2 || ePouType == 3 || ePouType == 1003)
        return eBLOCKZel_ERROR_INVALID_BLOCK_NUMBER;
    PdPouMap* pMap = PouMap();
    const auto count = [pMap](LONG type) -> LONG { return pMap == nullptr ? 0 : pMap->GetCnt(type); };
    if (ePouType == eBLOCKZel_POUTYPES_POU_ALL)
        *pnPOUs = count(PD_IDTYPE_OB) + count(PD_IDTYPE_SBR) + count(PD_IDTYPE_INT);
    else if (IsPouType(ePouType))
        *pnPOUs = count(ePouType);
    return S_OK;
}

HRESULT PdProjectDataZel::GetPOUNetworkCount(LONG nOB, LONG ePouType, LONG nPou, LONG* pnNetworks)
{
    if (pnNetworks == nullptr)
        return E_POINTER;
    if (nOB != 1)
        return eBLOCKZel_ERROR_INVALID_BLOCK_NUMBER;
    PdPou* pPou = FindPou(ePouType, nPou);
    if (pPou == nullptr)
        return eBLOCKZel_ERROR_ASSEMBLE_ERROR;
    *pnNetworks = pPou->GetNumNetworks();
    return S_OK;
}

HRESULT PdProjectDataZel::GetNetworkInstCount(LONG nOB, LONG ePouType, LONG nPou, LONG nNetwork, LONG* pnInsts)
{
    if (pnInsts == nullptr)
        return E_POINTER;
    if (nOB != 1)
        return eBLOCKZel_ERROR_INVALID_BLOCK_NUMBER;
    PdNetwork* pNetwork = FindNetwork(ePouType, nPou, nNetwork);
    if (pNetwork == nullptr)
        return eBLOCKZel_ERROR_ASSEMBLE_ERROR;
    *pnInsts = pNetwork->GetCompInsts().GetSize();
    return S_OK;
}

HRESULT PdProjectDataZel::GetOperandCount(LONG nOB, LONG ePouType, LONG nPou, LONG nNetwork, LONG nInst,
                                          LONG* pnOperandCount)
{
    if (pnOperandCount == nullptr)
        return E_POINTER;
    if (nOB != 1)
        return eBLOCKZel_ERROR_INVALID_BLOCK_NUMBER;
    PdInstruction* pInst = FindInstruction(ePouType, nPou, nNetwork, nInst);
    if (pInst == nullptr)
        return eBLOCKZel_ERROR_ASSEMBLE_ERROR;
    *pnOperandCount = pInst->GetNumOperands();
    return S_OK;
}

namespace
{
// The valid parameters of a subroutine's local table (kind IN, IN_OUT or OUT), counted from
// row `first` on.
std::vector<const PdLocal*> SubParameters(const PdPou& pou, int first)
{
    std::vector<const PdLocal*> params;
    const PdLocTable& table = const_cast<PdPou&>(pou).GetLocTable();
    for (int row = first; row < table.GetSize(); ++row)
    {
        const PdLocal* pLocal = nullptr;
        if (table.GetAt(static_cast<WORD>(row), pLocal) && pLocal != nullptr && pLocal->IsValidParm() &&
            pLocal->GetVarType() < 3)
            params.push_back(pLocal);
    }
    return params;
}

} // namespace

HRESULT PdProjectDataZel::GetSubParamCount(LONG nOB, LONG nPou, LONG* pnParameters)
{
    if (pnParameters == nullptr)
        return E_POINTER;
    if (nOB != 1)
        return eBLOCKZel_ERROR_INVALID_BLOCK_NUMBER;
    PdPou* pPou = FindPou(PD_IDTYPE_SBR, nPou);
    if (pPou == nullptr)
        return eBLOCKZel_ERROR_ASSEMBLE_ERROR;
    // Row 0 of a subroutine's table is not a parameter row.
    *pnParameters = static_cast<LONG>(SubParameters(*pPou, 1).size());
    return S_OK;
}

HRESULT PdProjectDataZel::GetLibraryCount(LONG, LONG* pnLibraries)
{
    if (pnLibraries == nullptr)
        return E_POINTER;
    m_Libraries.clear();
    PdPouMap* pMap = PouMap();
    for (LONG type : {PD_IDTYPE_OB, PD_IDTYPE_SBR, PD_IDTYPE_INT})
    {
        const int count = pMap == nullptr ? 0 : pMap->GetCnt(type);
        for (int i = 0; i < count; ++i)
        {
            PdPou* pPou = nullptr;
            if (!pMap->GetAt(pMap->GetId(type, i), pPou) || pPou == nullptr)
                continue;
            const GUID guid = pPou->GetGUID();
            if (guid == GUID_NULL || g_Projects.GetLibAt(guid) == nullptr)
                continue;
            bool known = false;
            for (const GUID& held : m_Libraries)
                known = known || held == guid;
            if (!known)
                m_Libraries.push_back(guid);
        }
    }
    *pnLibraries = static_cast<LONG>(m_Libraries.size());
    return S_OK;
}

// The parameters the controller's system block takes, by what the project's device profile
// supports and what the system block download mode selects.
HRESULT PdProjectDataZel::GetSysParamCount(LONG nSDB, LONG* pnParameters)
{
    if (nSDB != 0)
        return eBLOCKZel_ERROR_INVALID_BLOCK;
    if (pnParameters == nullptr)
        return E_POINTER;
    IDeviceZelFeatures2* pProfile = m_pProject->GetProjectProfile();
    if (pProfile == nullptr)
        return E_NOTIMPL;
    BOOL port0 = FALSE, port1 = FALSE, retentive = FALSE, diFilters = FALSE, password = FALSE;
    BOOL background = FALSE, aiFilters = FALSE, pulseCatch = FALSE, modules = FALSE;
    BOOL aqTable = FALSE, rmeSelection = FALSE, led = FALSE;
    const HRESULT results[] = {
        pProfile->IsPortSupported(0, &port0),
        pProfile->IsPortSupported(1, &port1),
        pProfile->IsRetentiveRangeSupported(&retentive),
        pProfile->IsDIFiltersSupported(&diFilters),
        pProfile->IsSDBPasswordSupported(&password),
        pProfile->IsCommBackgroundSupported(&background),
        pProfile->IsAIFiltersSupported(&aiFilters),
        pProfile->IsPulseCatchSupported(&pulseCatch),
        pProfile->IsIMAddressingSupported(&modules),
        pProfile->IsAQOutputTableSupported(&aqTable),
        pProfile->IsRMESelectionSupported(&rmeSelection),
        pProfile->IsDiagnosticLEDSupported(&led),
    };
    for (HRESULT hr : results)
        if (FAILED(hr))
            return E_NOTIMPL;
    const bool first = m_pProject->GetSDBBlockMode(0) != 0;
    const bool second = m_pProject->GetSDBBlockMode(1) != 0;
    m_SysParams.clear();
    const auto add = [this](bool condition, LONG number)
    {
        if (condition)
            m_SysParams.push_back(number);
    };
    add(port0 && first, 3);
    for (LONG instance = 0; instance < 6; ++instance)
        add(retentive && second, instance * 0x10000 + 6);
    add(diFilters && second, 14);
    add(password && second, 15);
    add(background && second, 2);
    add(aiFilters && second, 142);
    add(pulseCatch && second, 143);
    add(port1 && first, 128);
    add(modules && second, 144);
    add(aqTable, 145);
    add(rmeSelection, 146);
    add(led, 147);
    *pnParameters = static_cast<LONG>(m_SysParams.size());
    return S_OK;
}

HRESULT PdProjectDataZel::GetDBBinaryData(LONG nDB, BYTE** ppbyaData, LONG* pnDataBytes)
{
    if (ppbyaData == nullptr || pnDataBytes == nullptr)
        return E_POINTER;
    *ppbyaData = nullptr;
    *pnDataBytes = 0;
    if (nDB != 1)
        return eBLOCKZel_ERROR_INVALID_BLOCK_NUMBER;
    PdDataBlockMap* pMap = DBMap();
    PdDataBlock* pBlock = nullptr;
    if (pMap == nullptr || pMap->GetCount() == 0 || !pMap->GetAt(pMap->GetId(PD_IDTYPE_DB_ALL, 0), pBlock) ||
        pBlock == nullptr)
        return eBLOCKZel_ERROR_INVALID_CLIENT_STORAGE;
    const CByteArray& image = pBlock->GetCompCode();
    if (image.GetSize() == 0)
        return S_OK;
    *ppbyaData = TaskCopy(image.GetData(), image.GetSize());
    if (*ppbyaData == nullptr)
        return E_OUTOFMEMORY;
    *pnDataBytes = image.GetSize();
    return S_OK;
}

HRESULT PdProjectDataZel::GetDBTabCount(LONG nDB, LONG* pnTabs)
{
    if (pnTabs == nullptr)
        return E_POINTER;
    if (nDB != 1)
        return eBLOCKZel_ERROR_INVALID_BLOCK_NUMBER;
    PdDataBlockMap* pMap = DBMap();
    *pnTabs = pMap == nullptr ? 0 : pMap->GetCnt(PD_IDTYPE_DB);
    return S_OK;
}

HRESULT PdProjectDataZel::GetDBTabInfo(LONG nDB, LONG nTab, BSTR* pszName, BYTE* pbyaPassword, LONG* pnDBAttrs,
                                       LONG* pnTabID)
{
    if (pszName == nullptr || pnDBAttrs == nullptr || pbyaPassword == nullptr || pnTabID == nullptr)
        return E_POINTER;
    if (nDB != 1)
        return eBLOCKZel_ERROR_INVALID_BLOCK_NUMBER;
    PdDataBlockMap* pMap = DBMap();
    if (pMap == nullptr || nTab < 0 || nTab >= pMap->GetCnt(PD_IDTYPE_DB))
        return eBLOCKZel_ERROR_INVALID_BLOCK;
    // The tabs of type 5000 come first in key order.
    const Pd_ID id = pMap->GetId(PD_IDTYPE_DB, nTab);
    PdDataBlock* pTab = nullptr;
    if (id.type != PD_IDTYPE_DB || !pMap->GetAt(id, pTab) || pTab == nullptr)
        return eBLOCKZel_ERROR_INVALID_BLOCK;
    *pszName = NewBstr(pTab->GetName());
    *pnTabID = id.offset;
    LONG attrs = eBLOCKZel_DBATTR_NONE;
    if (pTab->IsReadWriteProtected())
        attrs = eBLOCKZel_DBATTR_READ_WRITE;
    else if (pTab->IsWriteProtected())
        attrs = eBLOCKZel_DBATTR_WRITE;
    // The password travels scrambled, as the project holds it.
    std::memset(pbyaPassword, 0, kBlockPassword);
    const CByteArray& password = pTab->GetPassword();
    if (attrs != eBLOCKZel_DBATTR_NONE)
        for (int i = 0; i < kBlockPassword && i < password.GetSize(); ++i)
            pbyaPassword[i] = password[i];
    if (pTab->GetProtection() & 0x444)
        attrs |= eBLOCKZel_DBATTR_WIZARD;
    else if (pTab->GetProtection() & 0x222)
        attrs |= eBLOCKZel_DBATTR_LIBRARY;
    *pnDBAttrs = attrs;
    return S_OK;
}

HRESULT PdProjectDataZel::GetDBLineCount(LONG nDB, LONG nTabID, LONG* pnLines)
{
    if (pnLines == nullptr)
        return E_POINTER;
    if (nDB != 1)
        return eBLOCKZel_ERROR_INVALID_BLOCK_NUMBER;
    PdDataBlock* pTab = FindTab(nTabID);
    if (pTab == nullptr)
        return eBLOCKZel_ERROR_INVALID_BLOCK;
    // The builder is told of the data lines only, and asks for them by that count.
    *pnLines = CountDataLines(*pTab);
    return S_OK;
}

HRESULT PdProjectDataZel::GetDBLineInfo(LONG nDB, LONG nTabID, LONG nLine, sBLOCKZel_DBLINE_INFO* psLineInfo,
                                        LONG* nItems)
{
    if (psLineInfo == nullptr || nItems == nullptr)
        return E_POINTER;
    if (nDB != 1)
        return eBLOCKZel_ERROR_INVALID_BLOCK_NUMBER;
    PdDataBlock* pTab = FindTab(nTabID);
    PdDBLine* pLine = FindDataLine(nTabID, nLine);
    if (pTab == nullptr || pLine == nullptr)
        return eBLOCKZel_ERROR_INVALID_BLOCK;
    pLine->SwitchToValue(pTab->GetGUID(), 0);
    const auto* pAddress = dynamic_cast<const CAddressOperand*>(pLine->GetOperand(0));
    if (pAddress == nullptr)
        return eBLOCKZel_ERROR_INVALID_BLOCK;
    psLineInfo->sAddress = BlkAddress(pAddress->GetAddress());
    psLineInfo->nRowType = pLine->GetType();
    *nItems = pLine->GetOperandCnt() - 1;
    return S_OK;
}

HRESULT PdProjectDataZel::GetDBLineItemInfo(LONG nDB, LONG nTabID, LONG nLine, LONG nItem,
                                            sBLOCKZel_DBITEM_INFO* psItemInfo)
{
    if (psItemInfo == nullptr)
        return E_POINTER;
    if (nDB != 1)
        return eBLOCKZel_ERROR_INVALID_BLOCK_NUMBER;
    PdDataBlock* pTab = FindTab(nTabID);
    PdDBLine* pLine = FindDataLine(nTabID, nLine);
    if (pTab == nullptr || pLine == nullptr || nItem < 0 || nItem + 1 >= pLine->GetOperandCnt())
        return eBLOCKZel_ERROR_ASSEMBLE_ERROR;
    pLine->SwitchToValue(pTab->GetGUID(), 0);
    const auto* pLiteral = dynamic_cast<const CLiteralOperand*>(pLine->GetOperand(static_cast<WORD>(nItem + 1)));
    if (pLiteral == nullptr)
        return eBLOCKZel_ERROR_ASSEMBLE_ERROR;
    const auto* pAddress = dynamic_cast<const CAddressOperand*>(pLine->GetOperand(0));
    const LITERAL_STRUCT& literal = pLiteral->GetLiteral();
    *psItemInfo = sBLOCKZel_DBITEM_INFO();
    sBLOCKZel_LITERAL_STRUCT& out = psItemInfo->sLiteral;
    out.eType = literal.m_eType;
    out.eSize = literal.m_eSize;
    const bool text = literal.m_eType == LITERAL_ASCII || literal.m_eType == LITERAL_STRING;
    if (text)
    {
        const CString& value = literal.m_Data.m_strText;
        out.nBytes = value.GetLength();
        out.pValue = TaskCopy(static_cast<const char*>(value), value.GetLength());
    }
    else
    {
        BYTE value[4];
        for (int i = 0; i < 4; ++i)
            value[i] = static_cast<BYTE>(literal.m_Data.m_ulValue >> (8 * i));
        out.nBytes = 4;
        out.pValue = TaskCopy(value, 4);
    }
    if (out.nBytes > 0 && out.pValue == nullptr)
        return E_OUTOFMEMORY;
    // A string goes as a string (its length byte and characters), whatever the line's size;
    // characters in quotes go as bytes.
    if (literal.m_eType == LITERAL_STRING)
        out.eSize = OPSIZE_STRING;
    else if (out.eSize == OPSIZE_BIT || out.eSize == OPSIZE_BYTE || text)
        out.eSize = OPSIZE_BYTE;
    const LONG lineSize = pAddress != nullptr ? pAddress->GetAddress().m_eSize : 0;
    if (literal.m_eType != LITERAL_STRING && (lineSize == OPSIZE_WORD || lineSize == OPSIZE_DWORD))
        out.eSize = lineSize;
    if (m_pProject->GetAddressMode() == 0 && nItem + 2 == pLine->GetOperandCnt())
        pLine->SwitchToSymbol(pTab->GetGUID(), 0);
    return S_OK;
}

HRESULT PdProjectDataZel::GetBlockInfo(LONG eBlockType, LONG nIndex, LONG* pnBlockNumber,
                                       sBLOCKZel_TIMESTAMP* psCreateTime, sBLOCKZel_TIMESTAMP* psModifyTime,
                                       LONG* peLanguage, BOOL* pbTargetIsMx, LONG* pnClientInfo)
{
    if (pnBlockNumber == nullptr || psCreateTime == nullptr || psModifyTime == nullptr || peLanguage == nullptr ||
        pbTargetIsMx == nullptr || pnClientInfo == nullptr)
        return E_POINTER;
    *peLanguage = m_pProject->GetEditor();
    *pbTargetIsMx = FALSE;
    switch (eBlockType)
    {
    case eBLOCKZel_BLOCKTYPE_ALL:
        return S_OK;
    case eBLOCKZel_BLOCKTYPE_OB:
        if (nIndex != 0)
            return eBLOCKZel_ERROR_INVALID_BLOCK_NUMBER;
        *pnBlockNumber = 1;
        *psCreateTime = BlkConvert(m_pProject->GetTimeCreated());
        *psModifyTime = BlkConvert(m_pProject->GetTimeModified());
        *pnClientInfo = 0x0406;
        return S_OK;
    case eBLOCKZel_BLOCKTYPE_DB:
        if (nIndex != 0)
            return eBLOCKZel_ERROR_INVALID_BLOCK_NUMBER;
        *pnBlockNumber = 1;
        if (m_pProject->GetDBMapObject() == nullptr)
            return eBLOCKZel_ERROR_INVALID_BLOCK;
        *psCreateTime = BlkConvert(m_pProject->GetDbTimeCreated());
        *psModifyTime = BlkConvert(m_pProject->GetDbTimeModified());
        return S_OK;
    case eBLOCKZel_BLOCKTYPE_SDB:
        if (nIndex != 0)
            return eBLOCKZel_ERROR_INVALID_BLOCK_NUMBER;
        *pnBlockNumber = 0;
        *psCreateTime = BlkConvert(m_pProject->GetTimeCreated());
        *psModifyTime = BlkConvert(m_pProject->GetTimeModified());
        return S_OK;
    default:
        return eBLOCKZel_ERROR_INVALID_BLOCK_TYPE;
    }
}

// Passwords in the clear go to the in-process block builder only; they are never traced.
HRESULT PdProjectDataZel::GetClientPassword(LPCOLESTR pszPouName, BYTE* pbyaDecryptedPassword)
{
    if (pbyaDecryptedPassword == nullptr)
        return E_POINTER;
    if (m_Access != PdPasswordAccess::InProcessBlockBuilder)
        return E_ACCESSDENIED;
    PdPouMap* pMap = PouMap();
    const CString name = Narrow(pszPouName);
    for (LONG type : {PD_IDTYPE_OB, PD_IDTYPE_SBR, PD_IDTYPE_INT})
    {
        const int count = pMap == nullptr ? 0 : pMap->GetCnt(type);
        for (int i = 0; i < count; ++i)
        {
            PdPou* pPou = nullptr;
            if (!pMap->GetAt(pMap->GetId(type, i), pPou) || pPou == nullptr)
                continue;
            if (CString(pPou->GetName()) != name)
                continue;
            const CByteArray& scrambled = pPou->GetPassword();
            if (scrambled.GetSize() != kBlockPassword)
                return S_OK;
            BYTE bytes[kBlockPassword];
            for (int b = 0; b < kBlockPassword; ++b)
                bytes[b] = scrambled[b];
            const HRESULT hr = UnscramblePassword(bytes);
            if (SUCCEEDED(hr))
                std::memcpy(pbyaDecryptedPassword, bytes, kBlockPassword);
            return hr;
        }
    }
    std::memset(pbyaDecryptedPassword, 0, kBlockPassword);
    return S_OK;
}

HRESULT PdProjectDataZel::GetPOUInfo(LONG nOB, LONG ePouType, LONG nPouIndex, BSTR* pszName, LONG* pnNumber,
                                     BYTE* pbyMajorVersion, BYTE* pbyMinorVersion, LONG* pePouAttr, BYTE* pbyaPassword,
                                     BOOL* bPOUIsEncrypted, GUID** ppGuid)
{
    if (pszName == nullptr || pnNumber == nullptr || pbyMajorVersion == nullptr || pbyMinorVersion == nullptr ||
        pePouAttr == nullptr || pbyaPassword == nullptr || bPOUIsEncrypted == nullptr || ppGuid == nullptr)
        return E_POINTER;
    if (nOB != 1)
        return eBLOCKZel_ERROR_INVALID_BLOCK_NUMBER;
    PdPouMap* pMap = PouMap();
    if (pMap == nullptr || !IsPouType(ePouType) || nPouIndex < 0 || nPouIndex >= pMap->GetCnt(ePouType))
        return eBLOCKZel_ERROR_ASSEMBLE_ERROR;
    PdPou* pPou = nullptr;
    if (!pMap->GetAt(pMap->GetId(ePouType, nPouIndex), pPou) || pPou == nullptr)
        return eBLOCKZel_ERROR_ASSEMBLE_ERROR;
    *pszName = NewBstr(pPou->GetName());
    *pnNumber = pPou->GetIDOffset();
    *pbyMajorVersion = pPou->GetVersion().m_byMajor;
    *pbyMinorVersion = pPou->GetVersion().m_byMinor;
    LONG attr = eBLOCKZel_POUATTR_NONE;
    if (!pPou->IsInst() && pPou->GetGUID() != GUID_NULL)
        attr |= eBLOCKZel_POUATTR_IMPLICIT;
    if (pPou->IsWizProtected())
        attr |= eBLOCKZel_POUATTR_WIZARD;
    else if (pPou->IsLibProtected())
        attr |= eBLOCKZel_POUATTR_LIBRARY;
    *pePouAttr = attr;
    // The password travels scrambled, as the project holds it.
    std::memset(pbyaPassword, 0, kBlockPassword);
    const CByteArray& password = pPou->GetPassword();
    if (!pPou->IsUnProtected())
        for (int i = 0; i < kBlockPassword && i < password.GetSize(); ++i)
            pbyaPassword[i] = password[i];
    // A unit whose code only its password opens is the one the project keeps encrypted.
    *bPOUIsEncrypted = FALSE;
    if (pPou->IsReadWriteProtected() != 0)
        for (int i = 0; i < kBlockPassword; ++i)
            if (pbyaPassword[i] != 0)
                *bPOUIsEncrypted = TRUE;
    const GUID guid = pPou->GetGUID();
    *ppGuid = reinterpret_cast<GUID*>(TaskCopy(&guid, sizeof guid));
    return *ppGuid == nullptr ? E_OUTOFMEMORY : S_OK;
}

// The unit's binary data is its stored record (networks, locals, texts), as the project file
// holds it.
HRESULT PdProjectDataZel::GetPOUBinaryData(LONG nOB, LONG ePouType, LONG nPou, BYTE** ppbyaData, LONG* pnDataBytes)
{
    if (ppbyaData == nullptr || pnDataBytes == nullptr)
        return E_POINTER;
    *ppbyaData = nullptr;
    *pnDataBytes = 0;
    if (nOB != 1)
        return eBLOCKZel_ERROR_INVALID_BLOCK_NUMBER;
    PdPou* pPou = IsPouType(ePouType) ? FindPou(ePouType, nPou) : nullptr;
    if (pPou == nullptr)
        return eBLOCKZel_ERROR_ASSEMBLE_ERROR;
    try
    {
        CCompMemFile file;
        pPou->Store(file);
        const LONG size = static_cast<LONG>(file.GetLength());
        std::vector<BYTE> bytes(static_cast<size_t>(size));
        file.SeekToBegin();
        if (size > 0)
            file.Read(bytes.data(), static_cast<UINT>(size));
        *ppbyaData = TaskCopy(bytes.data(), size);
        if (*ppbyaData == nullptr)
            return E_OUTOFMEMORY;
        *pnDataBytes = size;
        return S_OK;
    }
    catch (const CStatusException& code)
    {
        return code;
    }
}

HRESULT PdProjectDataZel::GetSubParamInfo(LONG nOB, LONG nPou, LONG nParam, sBLOCKZel_SUBPARAM_INFO* pParamInfo)
{
    if (pParamInfo == nullptr)
        return E_POINTER;
    if (nOB != 1)
        return eBLOCKZel_ERROR_INVALID_BLOCK_NUMBER;
    PdPou* pPou = FindPou(PD_IDTYPE_SBR, nPou);
    if (pPou == nullptr)
        return eBLOCKZel_ERROR_INVALID_CLIENT_RETRIEVE;
    const std::vector<const PdLocal*> params = SubParameters(*pPou, 1);
    if (nParam < 0 || nParam >= static_cast<LONG>(params.size()))
        return eBLOCKZel_ERROR_INVALID_CLIENT_RETRIEVE;
    const PdLocal& local = *params[static_cast<std::size_t>(nParam)];
    std::memset(pParamInfo->szName, 0, sizeof pParamInfo->szName);
    const CString& name = local.GetName().m_Text;
    std::memcpy(pParamInfo->szName, static_cast<const char*>(name),
                std::min<std::size_t>(static_cast<std::size_t>(name.GetLength()), sizeof pParamInfo->szName - 1));
    pParamInfo->nVarType = local.GetVarType();
    pParamInfo->nDataType = local.GetDataType();
    pParamInfo->eDisplayFormat = SigConvert(local.GetStatFormat());
    return S_OK;
}

HRESULT PdProjectDataZel::GetInstructionID(LONG nOB, LONG ePouType, LONG nPou, LONG nNetwork, LONG nInst,
                                           LONG* pnInstructionID)
{
    if (pnInstructionID == nullptr)
        return E_POINTER;
    if (nOB != 1)
        return eBLOCKZel_ERROR_INVALID_BLOCK_NUMBER;
    PdInstruction* pInst = FindInstruction(ePouType, nPou, nNetwork, nInst);
    if (pInst == nullptr)
        return eBLOCKZel_ERROR_ASSEMBLE_ERROR;
    *pnInstructionID = pInst->GetID();
    return S_OK;
}

HRESULT PdProjectDataZel::GetOperand(LONG nOB, LONG ePouType, LONG nPou, LONG nNetwork, LONG nInst, LONG nOperand,
                                     sBLOCKZel_OPERAND* puOperand)
{
    if (puOperand == nullptr)
        return E_POINTER;
    if (nOB != 1)
        return eBLOCKZel_ERROR_INVALID_BLOCK_NUMBER;
    PdInstruction* pInst = FindInstruction(ePouType, nPou, nNetwork, nInst);
    if (pInst == nullptr || nOperand < 0 || nOperand >= pInst->GetNumOperands())
        return eBLOCKZel_ERROR_INVALID_CLIENT_STORAGE;
    // Symbolic operands go to the block builder as their values.
    PdInstruction copy(*pInst);
    if (PdPou* pPou = FindPou(ePouType, nPou))
        copy.SwitchToValue(*pPou, 0);
    const CBaseOperand* pOperand = nullptr;
    copy.GetOperandAt(static_cast<WORD>(nOperand), pOperand);
    return AssignOperand(pOperand, puOperand);
}

HRESULT PdProjectDataZel::GetLibraryInfo(LONG, LONG nLibrary, GUID** ppGuid, LONG* pnMajorLibVersion,
                                         LONG* pnMinorLibVersion, sBLOCKZel_ADDRESS_STRUCT* psAddr)
{
    if (ppGuid == nullptr || pnMajorLibVersion == nullptr || pnMinorLibVersion == nullptr || psAddr == nullptr)
        return E_POINTER;
    *ppGuid = nullptr;
    if (nLibrary < 0 || nLibrary >= static_cast<LONG>(m_Libraries.size()))
        return eBLOCKZel_ERROR_INVALID_CLIENT_STORAGE;
    const GUID guid = m_Libraries[static_cast<std::size_t>(nLibrary)];
    VERSION_TAG version{};
    if (guid == GUID_NULL || !m_pProject->GetLibSymbolTableStartAddress(guid, version, *psAddr))
        return eBLOCKZel_ERROR_INVALID_CLIENT_STORAGE;
    *ppGuid = reinterpret_cast<GUID*>(TaskCopy(&guid, sizeof guid));
    if (*ppGuid == nullptr)
        return E_OUTOFMEMORY;
    *pnMajorLibVersion = version.m_byMajor;
    *pnMinorLibVersion = version.m_byMinor;
    return S_OK;
}

HRESULT PdProjectDataZel::GetUnknownData(LONG nOB, LONG* pnDataBytes, BYTE** ppbyData)
{
    if (pnDataBytes == nullptr || ppbyData == nullptr)
        return E_POINTER;
    const CByteArray& bytes = m_pProject->GetUnknownParms();
    *pnDataBytes = 0;
    *ppbyData = nullptr;
    if (bytes.GetSize() == 0)
        return S_OK;
    *ppbyData = TaskCopy(bytes.GetData(), bytes.GetSize());
    if (*ppbyData == nullptr)
        return E_OUTOFMEMORY;
    *pnDataBytes = bytes.GetSize();
    return S_OK;
}

HRESULT PdProjectDataZel::GetSystemParameter(LONG nSDB, LONG nIndex, LONG* pnParamNumber, LONG* pnParamBytes,
                                             BYTE** ppbyParamData)
{
    if (nSDB != 0)
        return eBLOCKZel_ERROR_INVALID_BLOCK;
    if (pnParamNumber == nullptr || pnParamBytes == nullptr || ppbyParamData == nullptr)
        return E_POINTER;
    *ppbyParamData = nullptr;
    *pnParamBytes = 0;
    if (nIndex < 0 || nIndex >= static_cast<LONG>(m_SysParams.size()))
        return E_INVALIDARG;
    const LONG entry = m_SysParams[static_cast<std::size_t>(nIndex)];
    int parameter = entry & 0xFFFF;
    int length = 0;
    unsigned char* pBytes = nullptr;
    const LONG result =
        m_pProject->SystemBlockData().GetBlockData((entry >> 16) & 0xFFFF, 0, 0, &parameter, &length, &pBytes);
    if (FAILED(result))
        return result;
    if (pBytes == nullptr && length > 0)
        return eBLOCKZel_ERROR_ASSEMBLE_ERROR;
    *pnParamNumber = entry & 0xFFFF;
    *pnParamBytes = length;
    *ppbyParamData = pBytes;
    return S_OK;
}

// ---- IBlockZelStore ----

HRESULT PdProjectDataZel::AddBlock(LONG eBlockType, LONG nNumber, const sBLOCKZel_TIMESTAMP& sCreate,
                                   const sBLOCKZel_TIMESTAMP& sModify, LONG, LONG)
{
    m_pProject->SetCompromised(TRUE);
    m_strPendingArray.Empty();
    const SYSTEMTIME created = BlkConvert(sCreate);
    const SYSTEMTIME modified = BlkConvert(sModify);
    switch (eBlockType)
    {
    case eBLOCKZel_BLOCKTYPE_OB:
        if (nNumber != 1)
            return eBLOCKZel_ERROR_INVALID_BLOCK_NUMBER;
        m_pProject->SetTimeCreated(created);
        m_pProject->SetTimeModified(modified, TRUE);
        m_pProject->SetComparedTimes(created, modified);
        if (const LONG result = m_pProject->PrepPousForLoad(); result != 0)
            return result;
        break;
    case eBLOCKZel_BLOCKTYPE_DB:
        if (nNumber != 1)
            return eBLOCKZel_ERROR_INVALID_BLOCK_NUMBER;
        m_pProject->SetDbTimeCreated(created);
        m_pProject->SetDbTimeModified(modified, TRUE);
        m_UploadTab = Pd_ID(PD_IDTYPE_DB, 0xFFFF, PD_PROT_DEFAULT, GUID_NULL);
        m_nUploadLine = -1;
        break;
    case eBLOCKZel_BLOCKTYPE_SDB:
        if (nNumber != 0 && nNumber != 2)
            return eBLOCKZel_ERROR_INVALID_BLOCK_NUMBER;
        m_nParam6Counter = 0;
        m_nParam144Counter = 0;
        break;
    default:
        break;
    }
    MarkModified();
    return S_OK;
}

HRESULT PdProjectDataZel::AddPOU(LONG nOB, LONG ePouType, LONG nPouId, LPCOLESTR pszName, BYTE byMajor, BYTE byMinor,
                                 LONG ePouAttr, const BYTE* pbyaPassword, BOOL bEncrypted)
{
    m_pProject->SetCompromised(TRUE);
    if (nOB != 1)
        return eBLOCKZel_ERROR_INVALID_BLOCK_NUMBER;
    PdPouMap* pMap = PouMap();
    if (pMap == nullptr || !IsPouType(ePouType) || nPouId < 0 || nPouId > 0xFFFF)
        return eBLOCKZel_ERROR_ASSEMBLE_ERROR;
    Pd_ID id;
    id.type = ePouType;
    id.offset = static_cast<WORD>(nPouId);
    PdPou* pPou = FindPou(ePouType, nPouId);
    if (pPou == nullptr)
    {
        pMap->AddAt(id);
        pPou = FindPou(ePouType, nPouId);
    }
    if (pPou == nullptr)
        return eBLOCKZel_ERROR_ASSEMBLE_ERROR;
    g_aPousUploaded.Add(pPou->GetID());
    const CString name = Narrow(pszName);
    if (!name.IsEmpty())
    {
        for (LONG type : {PD_IDTYPE_OB, PD_IDTYPE_SBR, PD_IDTYPE_INT})
        {
            for (int i = 0; i < pMap->GetCnt(type); ++i)
            {
                PdPou* pOther = nullptr;
                const Pd_ID otherId = pMap->GetId(type, i);
                if (pMap->GetAt(otherId, pOther) && pOther != nullptr && pOther != pPou &&
                    CString(pOther->GetName()) == name)
                    pMap->SetName(otherId, pMap->CreateUniqueName(otherId, EXString(name)));
            }
        }
        pMap->SetName(id, EXString(name));
    }
    VERSION_TAG version;
    version.m_byMajor = byMajor;
    version.m_byMinor = byMinor;
    pPou->SetVersion(version);
    pPou->SetInst((ePouAttr & eBLOCKZel_POUATTR_IMPLICIT) == 0 ? 1 : 0);
    CByteArray password;
    if (pbyaPassword != nullptr)
    {
        BYTE bytes[kBlockPassword];
        std::memcpy(bytes, pbyaPassword, kBlockPassword);
        if (bEncrypted)
            UnscramblePassword(bytes);
        for (BYTE b : bytes)
            password.Add(b);
    }
    Pd_PROTECTION protection = bEncrypted ? 0x100 : 0x001;
    if (ePouAttr & eBLOCKZel_POUATTR_WIZARD)
        protection = bEncrypted ? 0x400 : 0x004;
    else if ((ePouAttr & eBLOCKZel_POUATTR_LIBRARY) || pPou->GetGUID() != GUID_NULL)
        protection = bEncrypted ? 0x200 : 0x002;
    pMap->SetProtectionLevel(id, protection, bEncrypted ? password : CByteArray());
    MarkModified();
    return S_OK;
}

HRESULT PdProjectDataZel::SetPOUGuid(LONG nOB, LONG ePouType, LONG nPouId, const GUID* pGuid)
{
    m_pProject->SetCompromised(TRUE);
    if (pGuid == nullptr)
        return S_OK;
    PdPouMap* pMap = PouMap();
    if (FindPou(ePouType, nPouId) == nullptr)
        return E_INVALIDARG;
    Pd_ID id;
    id.type = ePouType;
    id.offset = static_cast<WORD>(nPouId);
    pMap->SetGUID(id, *pGuid);
    MarkModified();
    return S_OK;
}

// The unit (added before by AddPOU) takes the networks, locals and texts of a stored record;
// its identity, name, protection and password stay as AddPOU set them.
HRESULT PdProjectDataZel::AddPOUBinaryData(LONG nOB, LONG ePouType, LONG nPouId, const BYTE* pData, LONG nBytes)
{
    if (pData == nullptr && nBytes != 0)
        return E_POINTER;
    if (nOB != 1)
        return eBLOCKZel_ERROR_INVALID_BLOCK_NUMBER;
    PdPou* pPou = IsPouType(ePouType) ? FindPou(ePouType, nPouId) : nullptr;
    if (pPou == nullptr || nBytes <= 0)
        return eBLOCKZel_ERROR_ASSEMBLE_ERROR;
    PdPou record;
    try
    {
        CCompMemFile file;
        file.Write(pData, static_cast<UINT>(nBytes));
        file.SeekToBegin();
        record.Retrieve(file);
        // A record is whole: bytes left over mean it is not one.
        if (file.GetPosition() != file.GetLength())
            return eBLOCKZel_ERROR_CANNOT_DECODE;
    }
    catch (const CStatusException&)
    {
        return eBLOCKZel_ERROR_CANNOT_DECODE;
    }
    catch (const CException&)
    {
        return eBLOCKZel_ERROR_CANNOT_DECODE;
    }
    pPou->GetNetworks() = record.GetNetworks();
    pPou->SetLocals(record.GetLocTable());
    PdString text;
    record.GetAuthor(text);
    pPou->SetAuthor(text);
    MarkModified();
    return S_OK;
}

HRESULT PdProjectDataZel::AddSystemParameter(LONG nSDB, LONG nParamNumber, LONG nLength, const BYTE* pData)
{
    m_pProject->SetCompromised(TRUE);
    if (nSDB != 0 && nSDB != 2)
        return eBLOCKZel_ERROR_INVALID_BLOCK_NUMBER;
    if (pData == nullptr && nLength > 0)
        return E_POINTER;
    int instance = 0;
    if (nParamNumber == 6)
        instance = m_nParam6Counter++;
    else if (nParamNumber == 128)
        instance = 1;
    else if (nParamNumber == 144)
        instance = m_nParam144Counter++;
    CByteArray bytes;
    for (LONG i = 0; i < nLength; ++i)
        bytes.Add(pData[i]);
    const LONG result =
        m_pProject->SystemBlockData().SetBlockData(instance, nSDB, nParamNumber, nLength, bytes.GetData());
    if (result == 0)
        MarkModified();
    return result;
}

HRESULT PdProjectDataZel::AddDBBinaryData(LONG nDB, const BYTE* pData, LONG nLength)
{
    m_pProject->SetCompromised(TRUE);
    if (nDB != 1)
        return eBLOCKZel_ERROR_INVALID_BLOCK_NUMBER;
    if (pData == nullptr && nLength > 0)
        return E_POINTER;
    PdDataBlockMap* pMap = DBMap();
    if (pMap == nullptr || nLength < 0 || nLength > 0xFFFF)
        return eBLOCKZel_ERROR_INVALID_BLOCK;
    const Pd_ID id = TabId(0);
    pMap->RemoveAt(id);
    PdDataBlock empty;
    pMap->InsertAt(id, &empty);
    PdDataBlock* pTab = FindTab(0);
    if (pTab == nullptr)
        return eBLOCKZel_ERROR_INVALID_BLOCK;
    RecordUploadedTab(pTab->GetID());
    for (LONG i = 0; i < nLength; ++i)
    {
        ADDRESS_STRUCT address;
        address.m_eMode = ADDR_DIRECT;
        address.m_eSize = OPSIZE_BYTE;
        address.m_eArea = AREA_V;
        address.m_ulOffset = static_cast<DWORD>(i);
        LITERAL_STRUCT value;
        value.m_eType = LITERAL_HEX;
        value.m_eSize = OPSIZE_BYTE;
        value.m_Data.m_ulValue = pData[i];
        PdDBLine line;
        PdAddressOperand addressOperand(address);
        PdLiteralOperand literalOperand(value);
        line.AddOperand(&addressOperand);
        line.AddOperand(&literalOperand);
        line.SetType(1);
        line.SetModify(1);
        if (!pTab->InsertAt(static_cast<WORD>(i), &line))
            return static_cast<HRESULT>(0xA00007D5);
    }
    MarkModified();
    return S_OK;
}

HRESULT PdProjectDataZel::AddDBTab(LONG nDB, LONG nTabID, LPCOLESTR pszName, const BYTE* pbyaPassword, LONG nTabAttrs)
{
    m_pProject->SetCompromised(TRUE);
    if (nDB != 1)
        return eBLOCKZel_ERROR_INVALID_BLOCK_NUMBER;
    if (nTabID == -2)
        nTabID = 0;
    PdDataBlockMap* pMap = DBMap();
    if (pMap == nullptr)
        return eBLOCKZel_ERROR_ASSEMBLE_ERROR;
    PdDataBlock* pTab = nullptr;
    Pd_ID id = TabId(nTabID < 0 ? 0 : nTabID);
    if (nTabID == -1)
    {
        pTab = AddTab(id);
        m_UploadTab = id;
    }
    else
    {
        if (nTabID < 0 || nTabID > 0xFFFF)
            return eBLOCKZel_ERROR_ASSEMBLE_ERROR;
        pTab = FindTab(nTabID);
        if (pTab != nullptr)
        {
            const EXString name = pTab->GetName();
            pTab->Empty();
            pTab->SetName(name);
        }
        else
        {
            PdDataBlock empty;
            pMap->InsertAt(id, &empty);
            pTab = FindTab(nTabID);
        }
    }
    if (pTab == nullptr)
        return eBLOCKZel_ERROR_ASSEMBLE_ERROR;
    RecordUploadedTab(pTab->GetID());
    if (nTabID == -1)
    {
        const HRESULT hr = LogInfo(4758);
        if (FAILED(hr))
            return hr;
        pTab->SetName(m_pProject->CreateDBName(TRUE));
        pTab->SetComment(PdString(CString(EXString(4757))));
    }
    const CString name = Narrow(pszName);
    if (!name.IsEmpty())
        pTab->SetName(EXString(name));
    CByteArray password;
    if ((nTabAttrs & (eBLOCKZel_DBATTR_READ_WRITE | eBLOCKZel_DBATTR_WRITE)) != 0 && pbyaPassword != nullptr)
    {
        BYTE bytes[kBlockPassword];
        std::memcpy(bytes, pbyaPassword, kBlockPassword);
        UnscramblePassword(bytes);
        for (BYTE b : bytes)
            password.Add(b);
    }
    pMap->SetProtectionLevel(pTab->GetID(), TabProtection(nTabAttrs), password);
    MarkModified();
    return S_OK;
}

HRESULT PdProjectDataZel::PrepareUploadTab()
{
    PdDataBlockMap* pMap = DBMap();
    if (pMap == nullptr)
        return eBLOCKZel_ERROR_ASSEMBLE_ERROR;
    PdDataBlock* pTab = nullptr;
    Pd_ID id = TabId(127);
    if (pMap->GetCnt(PD_IDTYPE_DB) < 128)
    {
        pTab = AddTab(id);
    }
    else
    {
        // The project's tabs are used up: the last one takes the rest, emptied.
        pTab = FindTab(127);
        if (pTab != nullptr)
        {
            const EXString name = pTab->GetName();
            pTab->Empty();
            pTab->SetName(name);
        }
    }
    if (pTab == nullptr)
        return eBLOCKZel_ERROR_ASSEMBLE_ERROR;
    m_UploadTab = pTab->GetID();
    RecordUploadedTab(m_UploadTab);
    if (g_aDBsUploaded.GetSize() < 128)
    {
        const HRESULT hr = LogInfo(4758);
        if (FAILED(hr))
            return hr;
        pTab->SetName(m_pProject->CreateDBName(TRUE));
        pTab->SetComment(PdString(CString(EXString(4757))));
        return S_OK;
    }
    return LogInfo(4760);
}

HRESULT PdProjectDataZel::AddDBLine(LONG nDB, LONG nTabID, const sBLOCKZel_DBLINE_INFO* psLineInfo)
{
    m_pProject->SetCompromised(TRUE);
    if (nDB != 1)
        return eBLOCKZel_ERROR_INVALID_BLOCK_NUMBER;
    if (nTabID == -1)
    {
        ++m_nUploadLine;
        if (m_UploadTab.offset == 0xFFFF)
        {
            const HRESULT hr = PrepareUploadTab();
            if (FAILED(hr))
                return hr;
        }
    }
    else if (nTabID == 127)
    {
        ++m_nUploadLine;
        if (m_UploadTab.offset == 0xFFFF)
        {
            const HRESULT hr = LogInfo(4760);
            if (FAILED(hr))
                return hr;
        }
    }
    const LONG tab = nTabID == -1 ? m_UploadTab.offset : (nTabID == -2 ? 0 : nTabID);
    PdDataBlock* pTab = FindTab(tab);
    if (pTab == nullptr)
        return eBLOCKZel_ERROR_INVALID_BLOCK;
    return InsertDBLineAt(nDB, nTabID, pTab->GetSize(), psLineInfo);
}

HRESULT PdProjectDataZel::AddDBLineItem(LONG nDB, LONG nTabID, LONG nLine, const sBLOCKZel_DBITEM_INFO* psItemInfo)
{
    m_pProject->SetCompromised(TRUE);
    if (nDB != 1)
        return eBLOCKZel_ERROR_INVALID_BLOCK_NUMBER;
    if (psItemInfo == nullptr)
        return E_POINTER;
    if (nTabID == -1 || nTabID == 127)
        nLine = m_nUploadLine;
    const LONG tab = nTabID == -1 ? m_UploadTab.offset : (nTabID == -2 ? 0 : nTabID);
    PdDBLine* pLine = FindLine(tab, nLine);
    if (pLine == nullptr)
        return eBLOCKZel_ERROR_INVALID_CLIENT_STORAGE;
    const sBLOCKZel_LITERAL_STRUCT& in = psItemInfo->sLiteral;
    LITERAL_STRUCT literal;
    literal.m_eType = static_cast<LITERAL_TYPE>(in.eType);
    literal.m_eSize = static_cast<OPERAND_SIZE>(in.eSize);
    DWORD value = 0;
    const int width = in.eSize == OPSIZE_BYTE ? 1 : (in.eSize == OPSIZE_WORD ? 2 : 4);
    if (in.pValue != nullptr)
        for (int i = 0; i < width && i < (in.nBytes > 0 ? in.nBytes : width); ++i)
            value |= static_cast<DWORD>(in.pValue[i]) << (8 * i);
    if (psItemInfo->bArrayItem)
    {
        // A zero byte is part of the text (a field padded with zeros keeps its length).
        m_strPendingArray += static_cast<char>(value & 0xFF);
        if (!psItemInfo->bEndofArray)
            return S_OK;
        LITERAL_STRUCT text;
        text.m_eType = LITERAL_ASCII;
        text.m_eSize = OPSIZE_STRING;
        text.m_Data.m_strText = m_strPendingArray;
        m_strPendingArray.Empty();
        PdLiteralOperand operand(text);
        pLine->AddOperand(&operand);
    }
    else if (in.eType == LITERAL_ASCII || in.eType == LITERAL_STRING)
    {
        literal.m_eSize = OPSIZE_STRING;
        if (in.pValue != nullptr && in.nBytes > 0)
            literal.m_Data.m_strText = CString(reinterpret_cast<const char*>(in.pValue), static_cast<int>(in.nBytes));
        PdLiteralOperand operand(literal);
        pLine->AddOperand(&operand);
    }
    else
    {
        literal.m_Data.m_ulValue = value;
        PdLiteralOperand operand(literal);
        pLine->AddOperand(&operand);
    }
    MarkModified();
    return S_OK;
}

HRESULT PdProjectDataZel::AddDBComment(LONG, LONG, LPCOLESTR)
{
    m_pProject->SetCompromised(TRUE);
    MarkModified();
    return S_OK;
}

HRESULT PdProjectDataZel::AddDBLineComment(LONG, LONG, LONG, LPCOLESTR)
{
    m_pProject->SetCompromised(TRUE);
    MarkModified();
    return S_OK;
}

HRESULT PdProjectDataZel::InsertDBLineAt(LONG nDB, LONG nTabID, LONG nLine, const sBLOCKZel_DBLINE_INFO* psLineInfo)
{
    m_pProject->SetCompromised(TRUE);
    if (psLineInfo == nullptr)
        return E_POINTER;
    if (nDB != 1)
        return eBLOCKZel_ERROR_INVALID_BLOCK_NUMBER;
    const LONG tab = nTabID == -1 ? m_UploadTab.offset : (nTabID == -2 ? 0 : nTabID);
    PdDataBlock* pTab = FindTab(tab);
    if (pTab == nullptr)
        return eBLOCKZel_ERROR_INVALID_BLOCK;
    if (nLine < 0 || nLine > pTab->GetSize())
        return eBLOCKZel_ERROR_INVALID_CLIENT_STORAGE;
    // Data block lines always address the data block memory; a string line counts bytes.
    ADDRESS_STRUCT address;
    address.m_eMode = static_cast<ADDRESSING_MODE>(psLineInfo->sAddress.eAddrMode);
    address.m_eSize = static_cast<OPERAND_SIZE>(
        psLineInfo->sAddress.eSize == OPSIZE_STRING ? OPSIZE_BYTE : psLineInfo->sAddress.eSize);
    address.m_eArea = AREA_V;
    address.m_ulOffset = psLineInfo->sAddress.dwOffset;
    PdDBLine line;
    PdAddressOperand operand(address);
    line.AddOperand(&operand);
    line.SetType(psLineInfo->nRowType);
    line.SetModify(1);
    if (!pTab->InsertAt(static_cast<WORD>(nLine), &line))
        return eBLOCKZel_ERROR_INVALID_CLIENT_STORAGE;
    MarkModified();
    return S_OK;
}

HRESULT PdProjectDataZel::RemoveDBLineAt(LONG nDB, LONG nTabPos, LONG nLine)
{
    m_pProject->SetCompromised(TRUE);
    if (nDB != 1)
        return eBLOCKZel_ERROR_INVALID_BLOCK_NUMBER;
    PdDataBlockMap* pMap = DBMap();
    if (pMap == nullptr || nTabPos < 0 || nTabPos >= pMap->GetCount())
        return eBLOCKZel_ERROR_INVALID_BLOCK;
    PdDataBlock* pTab = nullptr;
    if (!pMap->GetAt(pMap->GetId(PD_IDTYPE_DB_ALL, nTabPos), pTab) || pTab == nullptr)
        return eBLOCKZel_ERROR_INVALID_BLOCK;
    if (nLine < 0 || nLine >= pTab->GetSize() || !pTab->RemoveAt(static_cast<WORD>(nLine)))
        return eBLOCKZel_ERROR_INVALID_CLIENT_STORAGE;
    MarkModified();
    return S_OK;
}

HRESULT PdProjectDataZel::AddOperand(LONG nOB, LONG ePouType, LONG nPou, LONG nNetwork, LONG nInst,
                                     const sBLOCKZel_OPERAND& sOperand)
{
    m_pProject->SetCompromised(TRUE);
    PdNetwork* pNetwork = FindNetwork(ePouType, nPou, nNetwork);
    if (pNetwork == nullptr || nInst < 0 || nInst >= pNetwork->GetCompInsts().GetSize())
        return eBLOCKZel_ERROR_ASSEMBLE_ERROR;
    PdInstructionList& list = pNetwork->GetCompInsts();
    PdInstruction copy(list[nInst]);
    if (sOperand.eOperandType == eBLOCKZel_OPERAND_ADDRESS)
    {
        ADDRESS_STRUCT address;
        address.m_eMode = static_cast<ADDRESSING_MODE>(sOperand.sAddress.eAddrMode);
        address.m_eSize = static_cast<OPERAND_SIZE>(sOperand.sAddress.eSize);
        address.m_eArea = static_cast<MEMORY_AREA_MASK>(sOperand.sAddress.dwMemoryArea);
        address.m_ulOffset = sOperand.sAddress.dwOffset;
        PdAddressOperand operand(address);
        copy.AddOperand(&operand);
    }
    else if (sOperand.eOperandType == eBLOCKZel_OPERAND_LITERAL)
    {
        const sBLOCKZel_LITERAL_STRUCT& in = sOperand.sLiteral;
        LITERAL_STRUCT literal;
        literal.m_eType = static_cast<LITERAL_TYPE>(in.eType);
        literal.m_eSize = static_cast<OPERAND_SIZE>(in.eSize);
        if (in.eType == LITERAL_STRING)
        {
            if (in.pValue != nullptr && in.nBytes > 0)
                literal.m_Data.m_strText = CString(
                    std::string(reinterpret_cast<const char*>(in.pValue), static_cast<std::size_t>(in.nBytes)).c_str());
        }
        else if (in.pValue != nullptr)
        {
            DWORD value = 0;
            for (int i = 0; i < 4; ++i)
                value |= static_cast<DWORD>(in.pValue[i]) << (8 * i);
            literal.m_Data.m_ulValue = value;
        }
        PdLiteralOperand operand(literal);
        copy.AddOperand(&operand);
    }
    else
    {
        return eBLOCKZel_ERROR_INVALID_CLIENT_STORAGE;
    }
    list.ReplaceAt(nInst, copy);
    MarkModified();
    return S_OK;
}

HRESULT PdProjectDataZel::AddUnknownData(LONG, const BYTE* pData, LONG nLength)
{
    m_pProject->SetCompromised(TRUE);
    if (pData == nullptr && nLength > 0)
        return E_POINTER;
    CByteArray bytes;
    bytes.Copy(m_pProject->GetUnknownParms());
    for (LONG i = 0; i < nLength; ++i)
        bytes.Add(pData[i]);
    m_pProject->SetUnknownParms(bytes);
    MarkModified();
    return S_OK;
}

HRESULT PdProjectDataZel::AddLibrary(LONG nOB, const sBLOCKZel_ADDRESS_STRUCT& sStartAddr, const GUID* pGuid,
                                     LONG nMajor, LONG nMinor, BOOL* pbLibraryAccepted)
{
    if (pbLibraryAccepted != nullptr)
        *pbLibraryAccepted = FALSE;
    // Only the program block uses libraries; others are ignored.
    if (nOB != 1)
        return S_OK;
    if (pGuid == nullptr || pbLibraryAccepted == nullptr)
        return E_POINTER;
    const VERSION_TAG version{static_cast<BYTE>(nMajor), static_cast<BYTE>(nMinor)};
    m_pProject->SetLibSymbolTableStartAddress(*pGuid, version, sStartAddr);
    *pbLibraryAccepted = TRUE;
    return S_OK;
}

HRESULT PdProjectDataZel::AddInstructionID(LONG nOB, LONG ePouType, LONG nPou, LONG nNetwork, LONG nInstructionID)
{
    m_pProject->SetCompromised(TRUE);
    PdNetwork* pNetwork = FindNetwork(ePouType, nPou, nNetwork);
    if (pNetwork == nullptr)
        return eBLOCKZel_ERROR_ASSEMBLE_ERROR;
    PdInstruction instruction;
    instruction.SetID(static_cast<WORD>(nInstructionID));
    pNetwork->GetCompInsts().Add(instruction);
    MarkModified();
    return S_OK;
}

HRESULT PdProjectDataZel::AddNetworkComment(LONG, LONG, LONG, LONG, LPCOLESTR)
{
    m_pProject->SetCompromised(TRUE);
    MarkModified();
    return S_OK;
}

HRESULT PdProjectDataZel::AddLineComment(LONG, LONG, LONG, LONG, LONG, LPCOLESTR)
{
    m_pProject->SetCompromised(TRUE);
    MarkModified();
    return S_OK;
}

HRESULT PdProjectDataZel::AddNetwork(LONG nOB, LONG ePouType, LONG nPou)
{
    m_pProject->SetCompromised(TRUE);
    PdPou* pPou = FindPou(ePouType, nPou);
    if (pPou == nullptr)
        return eBLOCKZel_ERROR_ASSEMBLE_ERROR;
    pPou->InsertNetwork(pPou->GetNumNetworks(), PD_LANG_STL, 1);
    MarkModified();
    return S_OK;
}

HRESULT PdProjectDataZel::AddSubParameter(LONG nOB, LONG nPou, LONG, const sBLOCKZel_SUBPARAM_INFO& sParam)
{
    m_pProject->SetCompromised(TRUE);
    if (nOB != 1)
        return eBLOCKZel_ERROR_INVALID_BLOCK_NUMBER;
    PdPou* pPou = FindPou(PD_IDTYPE_SBR, nPou);
    if (pPou == nullptr)
        return eBLOCKZel_ERROR_ASSEMBLE_ERROR;
    PdLocal local;
    local.SetDataType(sParam.nDataType);
    local.SetVarType(static_cast<VAR_TYPE>(sParam.nVarType));
    const std::size_t length = strnlen(sParam.szName, sizeof sParam.szName);
    local.SetName(PdString(CString(std::string(sParam.szName, length).c_str())));
    // The signature server's literal kinds share the values of the model's literal types.
    local.SetStatFormat(SigConvert(static_cast<LITERAL_TYPE>(sParam.eDisplayFormat)));
    local.SetIllegalDataType(0);
    local.SetIllegalUseName(0);
    // A parameter is a row the user defined and may edit; only the enable input EN, which
    // every subroutine has first, is the table's own.
    const bool bEnable = sParam.nVarType == VAR_IN && local.GetName().m_Text == "EN";
    local.SetEditable(bEnable ? 0 : 1);
    if (!pPou->GetLocTable().InsertAt(0, &local))
        return eBLOCKZel_ERROR_INVALID_CLIENT_RETRIEVE;
    MarkModified();
    return S_OK;
}

HRESULT PdProjectDataZel::AuthorizePassword(LONG, const BYTE* pbyaEncrypted, BYTE* pbyaDecrypted, BOOL* pbDidDecrypt)
{
    m_pProject->SetCompromised(TRUE);
    if (pbyaEncrypted == nullptr || pbyaDecrypted == nullptr || pbDidDecrypt == nullptr)
        return E_POINTER;
    if (m_Access != PdPasswordAccess::InProcessBlockBuilder)
        return E_ACCESSDENIED;
    BYTE bytes[kBlockPassword];
    std::memcpy(bytes, pbyaEncrypted, kBlockPassword);
    const HRESULT hr = UnscramblePassword(bytes);
    if (FAILED(hr))
        return hr;
    std::memcpy(pbyaDecrypted, bytes, kBlockPassword);
    *pbDidDecrypt = TRUE;
    return S_OK;
}

// ---- ITagDataZel ----

namespace
{

PdGlbTable* GlobalTable(PdProject& project, LONG nTable)
{
    PdObject* pObject = project.GetSymTableMapObject();
    auto* pMap = pObject == nullptr ? nullptr : static_cast<PdGlbTableMap*>(pObject->QueryBase(g_pdGlbTableMapID));
    if (pMap == nullptr || nTable < 0 || nTable >= pMap->GetCnt(3000))
        return nullptr;
    PdGlbTable* pTable = nullptr;
    if (!pMap->GetAt(pMap->GetId(3000, nTable), pTable))
        return nullptr;
    return pTable;
}

// A symbol of a table that is valid and names an address; null otherwise.
const PdGlobal* TagSymbol(PdProject& project, LONG nTable, LONG nSymbol)
{
    PdGlbTable* pTable = GlobalTable(project, nTable);
    if (pTable == nullptr || nSymbol < 0 || nSymbol >= pTable->GetSize())
        return nullptr;
    const PdGlobal* pSymbol = pTable->GetAt(nSymbol);
    if (pSymbol == nullptr || !pSymbol->IsValid() || !pSymbol->IsAddress())
        return nullptr;
    return pSymbol;
}

} // namespace

HRESULT PdProjectDataZel::GetPrjName(BSTR* pName)
{
    if (pName == nullptr)
        return E_POINTER;
    *pName = NewBstr(m_pProject->GetName());
    return S_OK;
}

HRESULT PdProjectDataZel::GetPrjTarvicAddr(LONG* pAddress)
{
    if (pAddress == nullptr)
        return E_POINTER;
    *pAddress = m_pProject->GetPrjRemoteAddress().m_nPROFIBUSAddress;
    return S_OK;
}

HRESULT PdProjectDataZel::GetPrjIPAddr(DWORD* pAddress)
{
    if (pAddress == nullptr)
        return E_POINTER;
    *pAddress = m_pProject->GetPrjRemoteAddress().m_sTCPIPInfo.m_lIPAddress;
    return S_OK;
}

HRESULT PdProjectDataZel::GetPrjTblCnt(LONG* pCount)
{
    if (pCount == nullptr)
        return E_POINTER;
    PdObject* pObject = m_pProject->GetSymTableMapObject();
    auto* pMap = pObject == nullptr ? nullptr : static_cast<PdGlbTableMap*>(pObject->QueryBase(g_pdGlbTableMapID));
    *pCount = pMap == nullptr ? 0 : pMap->GetCnt(3000);
    return S_OK;
}

HRESULT PdProjectDataZel::GetPrjTblName(LONG nTable, BSTR* pName)
{
    if (pName == nullptr)
        return E_POINTER;
    PdGlbTable* pTable = GlobalTable(*m_pProject, nTable);
    if (pTable == nullptr)
        return TAGZEL_E_NOT_FOUND;
    *pName = NewBstr(pTable->GetName());
    return S_OK;
}

HRESULT PdProjectDataZel::GetPrjTblSymCnt(LONG nTable, LONG* pCount)
{
    if (pCount == nullptr)
        return E_POINTER;
    PdGlbTable* pTable = GlobalTable(*m_pProject, nTable);
    if (pTable == nullptr)
        return TAGZEL_E_NOT_FOUND;
    *pCount = pTable->GetSize();
    return S_OK;
}

HRESULT PdProjectDataZel::GetPrjTblSymName(LONG nTable, LONG nSymbol, BSTR* pName)
{
    if (pName == nullptr)
        return E_POINTER;
    const PdGlobal* pSymbol = TagSymbol(*m_pProject, nTable, nSymbol);
    if (pSymbol == nullptr)
        return TAGZEL_E_NOT_FOUND;
    *pName = NewBstr(pSymbol->GetName().m_Text);
    return S_OK;
}

HRESULT PdProjectDataZel::GetPrjTblSymAddress(LONG nTable, LONG nSymbol, BSTR* pAddress)
{
    if (pAddress == nullptr)
        return E_POINTER;
    const PdGlobal* pSymbol = TagSymbol(*m_pProject, nTable, nSymbol);
    if (pSymbol == nullptr)
        return TAGZEL_E_NOT_FOUND;
    *pAddress = NewBstr(CBuildOperand().BuildAddressString(pSymbol->GetAddress()));
    return S_OK;
}

HRESULT PdProjectDataZel::GetPrjTblSymComment(LONG nTable, LONG nSymbol, BSTR* pComment)
{
    if (pComment == nullptr)
        return E_POINTER;
    const PdGlobal* pSymbol = TagSymbol(*m_pProject, nTable, nSymbol);
    if (pSymbol == nullptr)
        return TAGZEL_E_NOT_FOUND;
    *pComment = NewBstr(pSymbol->GetComment().m_Text);
    return S_OK;
}

HRESULT PdProjectDataZel::GetPrjTblSymType(LONG nTable, LONG nSymbol, LONG* pType)
{
    if (pType == nullptr)
        return E_POINTER;
    const PdGlobal* pSymbol = TagSymbol(*m_pProject, nTable, nSymbol);
    if (pSymbol == nullptr)
        return TAGZEL_E_NOT_FOUND;
    if (m_pProject->GetMode() != 0)
    {
        switch (pSymbol->GetDataType())
        {
        case 2:
        case 0x20000000:
        case 0x40000000:
            *pType = 11;
            return S_OK;
        case 4:
        case 0x40000:
        case 0x40004:
        case 0x140004:
            *pType = 17;
            return S_OK;
        case 8:
            *pType = 18;
            return S_OK;
        case 16:
            *pType = 19;
            return S_OK;
        case 64:
        case 0x800000:
        case 0x1000000:
        case 0x2000000:
        case 0x4000000:
        case 0x8000000:
        case 0x10000000:
            *pType = 2;
            return S_OK;
        case 128:
            *pType = 3;
            return S_OK;
        case 4096:
            *pType = 4;
            return S_OK;
        case 0x100000:
            *pType = 8;
            return S_OK;
        default:
            return E_FAIL;
        }
    }
    switch (pSymbol->GetAddress().m_eSize)
    {
    case OPSIZE_BIT:
        *pType = 11;
        return S_OK;
    case OPSIZE_BYTE:
        *pType = 17;
        return S_OK;
    case OPSIZE_WORD:
        *pType = 2;
        return S_OK;
    case OPSIZE_DWORD:
        *pType = 3;
        return S_OK;
    case OPSIZE_STRING:
        *pType = 8;
        return S_OK;
    default:
        return E_FAIL;
    }
}

// ---- IWizDataZel ----

int PdProjectDataZel::GetWizardIDFromDBNumber(LONG nDB, LONG& type, LONG& index)
{
    if (nDB >= 0xFF00 && nDB <= 0xFF03)
    {
        type = eIWIZZelDATA_WIZARD_TYPE_RECIPE;
        index = nDB - 0xFF00;
        return 1;
    }
    if (nDB >= 0xFF80 && nDB <= 0xFF83)
    {
        type = eIWIZZelDATA_WIZARD_TYPE_DATALOG;
        index = nDB - 0xFF80;
        return 1;
    }
    return 0;
}

LONG PdProjectDataZel::GetDBNumberFromWizardID(LONG type, LONG index)
{
    if (index < 0 || index >= 4)
        return -1;
    if (type == eIWIZZelDATA_WIZARD_TYPE_RECIPE)
        return 0xFF00 + index;
    if (type == eIWIZZelDATA_WIZARD_TYPE_DATALOG)
        return 0xFF80 + index;
    return -1;
}

HRESULT PdProjectDataZel::GetOBWizardCount(LONG nOB, LONG* pnWizards)
{
    if (pnWizards == nullptr)
        return E_POINTER;
    *pnWizards = 0;
    int nCount = 0;
    if (const PdWizardConfigList* pList = m_pProject->GetWizardListPointer())
        pList->GetOBWizardCount(static_cast<int>(nOB), nCount);
    *pnWizards = nCount;
    return S_OK;
}

// The description parameter of the program block's nWizard-th configuration, in task memory.
HRESULT PdProjectDataZel::GetOBWizardConfigData(LONG nOB, LONG nWizard, BYTE** ppbyaData, LONG* pnDataBytes)
{
    if (ppbyaData == nullptr || pnDataBytes == nullptr)
        return E_POINTER;
    *ppbyaData = nullptr;
    *pnDataBytes = 0;
    const PdWizardConfigList* pList = m_pProject->GetWizardListPointer();
    if (nOB != 1 || pList == nullptr)
        return E_INVALIDARG;
    LONG n = 0;
    for (int i = 0; i < pList->GetSize(); ++i)
    {
        const PdWizardConfiguration* pConfig = pList->GetAt(i);
        if (!PdWizardConfigList::IsOBWizardConfig(*pConfig))
            continue;
        if (n++ != nWizard)
            continue;
        CByteArray param;
        pConfig->GetDescriptionParam(param);
        if (param.GetSize() > 0)
        {
            *ppbyaData = TaskCopy(param.GetData(), static_cast<LONG>(param.GetSize()));
            if (*ppbyaData == nullptr)
                return E_OUTOFMEMORY;
            *pnDataBytes = static_cast<LONG>(param.GetSize());
        }
        return S_OK;
    }
    return E_INVALIDARG;
}

// A parameter that a configuration class of its type takes whole becomes that configuration
// of the project; any other is kept as unknown wizard data, which goes back to the
// controller unchanged. A parameter is never read as a configuration of another type.
HRESULT PdProjectDataZel::AddOBWizard(LONG nOB, const BYTE* pData, LONG nDataBytes)
{
    if (pData == nullptr)
        return E_POINTER;
    if (nOB != 1)
        return eBLOCKZel_ERROR_INVALID_BLOCK_NUMBER;
    if (nDataBytes <= 0)
        return eBLOCKZel_ERROR_INVALID_BLOCK;
    PdWizardConfigList* pList = m_pProject->GetWizardListPointer();
    // The debug switch keeps every configuration as it came, unread, with the unknown ones.
    CRDCLg_oRegLMach* pMachine = GetLocalMachineRegistryObject();
    const bool bKeepUnread =
        pMachine != nullptr && pMachine->m_Product.m_Version.m_Debug.ReadIntValue("WizardsAreUnknown", 0) != 0;
    if (pList != nullptr && nDataBytes >= 2 && !bKeepUnread)
    {
        const auto type = static_cast<WIZARD_CONFIG_TYPE>(pData[0] | (pData[1] << 8));
        std::unique_ptr<PdWizardConfiguration> pConfig =
            type != WIZ_KIND_UNKNOWN ? PdWizardConfigList::New(type) : std::unique_ptr<PdWizardConfiguration>();
        if (pConfig != nullptr && pConfig->HasOwnStream())
        {
            EX_DescriptionReader cursor(pData, pData + nDataBytes);
            int bTaken = 0;
            try
            {
                bTaken = pConfig->InitFromDescriptionParam(cursor) != 0 && cursor.GetRemaining() == 0 &&
                                 pConfig->GetConfigType() == type
                             ? 1
                             : 0;
            }
            catch (const CStatusException&)
            {
                bTaken = 0;
            }
            if (bTaken != 0)
            {
                pConfig->SetUpdateType(0);
                pList->StoreConfig(pConfig.get(), 0);
                MarkModified();
                return S_OK;
            }
        }
    }
    m_pProject->SetCompromised(TRUE);
    return AddUnknownParamTypeToUnknownData(pData, nDataBytes);
}

HRESULT PdProjectDataZel::AddUnknownParamTypeToUnknownData(const BYTE* pData, LONG nBytes)
{
    // Type 3, the length plus 3 in two bytes (low first), the data.
    if (nBytes < 0 || nBytes > 0xFFFF - 3)
        return E_INVALIDARG;
    CByteArray bytes;
    bytes.Copy(m_pProject->GetUnknownParms());
    const LONG length = nBytes + 3;
    bytes.Add(3);
    bytes.Add(static_cast<BYTE>(length & 0xFF));
    bytes.Add(static_cast<BYTE>((length >> 8) & 0xFF));
    for (LONG i = 0; i < nBytes; ++i)
        bytes.Add(pData[i]);
    m_pProject->SetUnknownParms(bytes);
    m_pProject->SetCompromised(TRUE);
    MarkModified();
    return S_OK;
}

HRESULT PdProjectDataZel::IsWizardDataBlock(LONG nDB, BOOL* pIsWizardBlock, LONG* peWizType)
{
    if (pIsWizardBlock == nullptr || peWizType == nullptr)
        return E_POINTER;
    LONG type = 0;
    LONG index = 0;
    *pIsWizardBlock = GetWizardIDFromDBNumber(nDB, type, index);
    *peWizType = *pIsWizardBlock ? type : 0;
    return S_OK;
}

namespace
{
// A local time as a date value: days since 30 December 1899, the time of day as the fraction.
double DateValue(const SYSTEMTIME& time)
{
    if (time.wYear == 0)
        return 0.0;
    // Days from the civil date (proleptic Gregorian calendar).
    const int y = static_cast<int>(time.wYear) - (time.wMonth <= 2 ? 1 : 0);
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int m = static_cast<int>(time.wMonth);
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + static_cast<int>(time.wDay) - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const long days = static_cast<long>(era) * 146097 + doe - 719468; // since 1 January 1970
    const double ms = ((time.wHour * 60.0 + time.wMinute) * 60.0 + time.wSecond) * 1000.0 + time.wMilliseconds;
    return static_cast<double>(days + 25569) + ms / 86400000.0;
}
} // namespace

// The definition (description parameter), the instance data and the item record of the
// recipe or data log that the wizard data block number names.
HRESULT PdProjectDataZel::GetDBWizardConfigData(LONG nDB, BYTE** ppDefinition, LONG* pnDefinitionBytes,
                                                BYTE** ppInstance, LONG* pnInstanceBytes, sIWIZZelDATA_INFO* psItemInfo)
{
    if (ppDefinition == nullptr || pnDefinitionBytes == nullptr || ppInstance == nullptr ||
        pnInstanceBytes == nullptr || psItemInfo == nullptr)
        return E_POINTER;
    *ppDefinition = nullptr;
    *pnDefinitionBytes = 0;
    *ppInstance = nullptr;
    *pnInstanceBytes = 0;
    LONG type = 0;
    LONG index = 0;
    const PdWizardConfigList* pList = m_pProject->GetWizardListPointer();
    if (!GetWizardIDFromDBNumber(nDB, type, index) || pList == nullptr)
        return eBLOCKZel_ERROR_INVALID_BLOCK_NUMBER;
    const PdWizardConfiguration* pConfig = nullptr;
    const auto kind = static_cast<WIZARD_CONFIG_TYPE>(type);
    for (int i = 0; i < pList->GetNumWizardConfigsOfType(kind) && pConfig == nullptr; ++i)
    {
        const PdWizardConfiguration* pHeld = pList->GetWizardConfigOfTypeAtIndex(kind, i);
        if (pHeld != nullptr && pHeld->GetUniqueIdentifier() == index)
            pConfig = pHeld;
    }
    const auto* pRecipe = dynamic_cast<const EX_RecipeWizardConfiguration*>(pConfig);
    const auto* pLog = dynamic_cast<const EX_DataLogWizardConfiguration*>(pConfig);
    if (pRecipe == nullptr && pLog == nullptr)
        return eBLOCKZel_ERROR_INVALID_BLOCK_NUMBER;
    sIWIZZelDATA_INFO info;
    CByteArray instance;
    if (pRecipe != nullptr)
    {
        const EX_RecipeWizardConfiguration& recipe = *pRecipe;
        int nInstance = 0;
        recipe.GetInstanceDataParamSize(&nInstance);
        instance.SetSize(nInstance);
        if (nInstance > 0)
        {
            unsigned char* pCursor = instance.GetData();
            recipe.CreateInstanceDataParam(pCursor);
        }
        info.nCount = recipe.GetNumberDataSets();
        info.nSize = recipe.GetEncodedDataSetSize();
    }
    else
    {
        const EX_DataLogWizardConfiguration& log = *pLog;
        info.nCount = log.GetMaxRecords() + 1;
        info.nSize = log.GetEncodedDataSetSize();
        info.nAttrs = log.GenerateOptionControlWord();
    }
    CByteArray definition;
    pConfig->GetDescriptionParam(definition);
    if (definition.GetSize() == 0)
        return E_FAIL;
    *ppDefinition = TaskCopy(definition.GetData(), static_cast<LONG>(definition.GetSize()));
    if (*ppDefinition == nullptr)
        return E_OUTOFMEMORY;
    if (instance.GetSize() > 0)
    {
        *ppInstance = TaskCopy(instance.GetData(), static_cast<LONG>(instance.GetSize()));
        if (*ppInstance == nullptr)
        {
            CoTaskMemFree(*ppDefinition);
            *ppDefinition = nullptr;
            return E_OUTOFMEMORY;
        }
    }
    *pnDefinitionBytes = static_cast<LONG>(definition.GetSize());
    *pnInstanceBytes = static_cast<LONG>(instance.GetSize());
    info.dtCreated = DateValue(pConfig->GetTimeCreated());
    info.dtModified = DateValue(pConfig->GetTimeModified());
    CString name;
    pConfig->GetConfigurationName(name);
    std::strncpy(info.szName, static_cast<const char*>(name), sizeof(info.szName) - 1);
    *psItemInfo = info;
    return S_OK;
}

// A recipe or data log block becomes that configuration of the project; a definition that its
// class does not take whole is kept as unknown wizard data.
HRESULT PdProjectDataZel::AddDBWizard(LONG nDB, const BYTE* pDefinition, LONG nDefinitionBytes, const BYTE* pInstance,
                                      LONG nInstanceBytes, const sIWIZZelDATA_INFO& sItemInfo)
{
    if (pDefinition == nullptr)
        return E_POINTER;
    LONG type = 0;
    LONG index = 0;
    if (!GetWizardIDFromDBNumber(nDB, type, index))
        return eBLOCKZel_ERROR_INVALID_BLOCK_NUMBER;
    PdWizardConfigList* pList = m_pProject->GetWizardListPointer();
    std::unique_ptr<PdWizardConfiguration> pConfig = PdWizardConfigList::New(static_cast<WIZARD_CONFIG_TYPE>(type));
    auto* pRecord = dynamic_cast<EX_MemCartridgeRecord*>(pConfig.get());
    if (pList == nullptr || pRecord == nullptr || nDefinitionBytes <= 0)
        return AddUnknownParamTypeToUnknownData(pDefinition, nDefinitionBytes);
    EX_DescriptionReader cursor(pDefinition, pDefinition + nDefinitionBytes);
    int bTaken = 0;
    try
    {
        bTaken = pConfig->InitFromDescriptionParam(cursor) != 0 && pConfig->GetConfigType() == type ? 1 : 0;
    }
    catch (const CStatusException&)
    {
        bTaken = 0;
    }
    if (bTaken == 0)
        return AddUnknownParamTypeToUnknownData(pDefinition, nDefinitionBytes);
    if (type == eIWIZZelDATA_WIZARD_TYPE_RECIPE && pInstance == nullptr && nInstanceBytes > 0)
        return E_POINTER;
    if (pInstance != nullptr && nInstanceBytes > 0)
    {
        std::vector<unsigned char> instance(pInstance, pInstance + nInstanceBytes);
        unsigned char* pCursor = instance.data();
        // A recipe whose data sets do not read is refused whole rather than kept without them.
        if (pRecord->InitFromInstanceDataParam(pCursor, static_cast<int>(nInstanceBytes)) == 0 &&
            type == eIWIZZelDATA_WIZARD_TYPE_RECIPE)
            return eBLOCKZel_ERROR_CORRUPTED_BLOCK;
    }
    if (auto* pLog = dynamic_cast<EX_DataLogWizardConfiguration*>(pConfig.get()))
        pLog->SetMaxRecords(sItemInfo.nCount - 1);
    pConfig->SetUpdateType(0);
    pList->StoreConfig(pConfig.get(), 0);
    MarkModified();
    return S_OK;
}

HRESULT PdProjectDataZel::GenCSVFile(LPCOLESTR, LONG)
{
    return S_OK;
}

// ---- PdProject as the block builder sees it ----

PdProjectDataZel& PdProject::DataObject()
{
    if (!m_pDataZel)
    {
        m_pDataZel = std::make_unique<PdProjectDataZel>(this, nullptr, PdPasswordAccess::InProcessBlockBuilder);
        m_pDataZel->SetHeldByProject(true);
    }
    return *m_pDataZel;
}

void PdProject::SetServerObject(IUnknown* pOuter)
{
    m_pDataZel = std::make_unique<PdProjectDataZel>(this, pOuter, PdPasswordAccess::Refused);
    m_pDataZel->SetHeldByProject(true);
}

HRESULT PdProject::QueryInterface(REFIID riid, void** ppvObject)
{
    return DataObject().QueryInterface(riid, ppvObject);
}

HRESULT PdProject::InnerQueryInterface(REFIID riid, void** ppvObject)
{
    return DataObject().InnerQueryInterface(riid, ppvObject);
}

ULONG PdProject::AddRef()
{
    return DataObject().AddRef();
}

ULONG PdProject::Release()
{
    return DataObject().Release();
}
