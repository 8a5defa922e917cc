// PdProjectDataZel: the project's block, tag and wizard data interfaces.
#include "Sysbase/PdProjectDataZel.h"

#include <Sysbase/PdAddressOperand.h>
#include <Sysbase/PdGlbTable.h>
#include <Sysbase/PdGlbTableMap.h>
#include <Sysbase/PdInstruction.h>
#include <Sysbase/PdInstructionList.h>
#include <Sysbase/PdLiteralOperand.h>
#include <Sysbase/PdNetwork.h>
#include <Sysbase/PdPou.h>
#include <Sysbase/PdPouMap.h>
#include <Sysbase/PdProject.h>

#include <Ifaceset/CAddressOperand.h>
#include <Ifaceset/CLiteralOperand.h>
#include <Ifaceset/StatusCode.h>
#include <com/ZelModule.h>
#include <win/CodePage.h>

#include <cstring>
#include <new>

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

// Unscrambles a 4-byte unit password in place. The project file's unscrambler is not part of
// the library yet, so no password is handed out in the clear.
HRESULT UnscramblePassword(BYTE*)
{
    return E_NOTIMPL;
}

HRESULT AssignOperand(const CBaseOperand* pOperand, sBLOCKZel_OPERAND* pOut)
{
    *pOut = sBLOCKZel_OPERAND();
    if (pOperand == nullptr)
        return eBLOCKZel_ERROR_INVALID_CLIENT_STORAGE;
    if (const auto* pAddress = dynamic_cast<const CAddressOperand*>(pOperand))
    {
        const ADDRESS_STRUCT& address = pAddress->GetAddress();
        pOut->eOperandType = eBLOCKZel_OPERAND_ADDRESS;
        pOut->sAddress.eAddrMode = address.m_eMode;
        pOut->sAddress.eSize = address.m_eSize;
        pOut->sAddress.dwMemoryArea = address.m_eArea;
        pOut->sAddress.dwOffset = address.m_ulOffset;
        return S_OK;
    }
    const auto* pLiteral = dynamic_cast<const CLiteralOperand*>(pOperand);
    if (pLiteral == nullptr)
        return eBLOCKZel_ERROR_INVALID_CLIENT_STORAGE;
    const LITERAL_STRUCT& literal = pLiteral->GetLiteral();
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

} // namespace

HRESULT PdProjectDataZel::Create(PdProject* pProject, PdPasswordAccess access,
                                 IUnknown** ppUnknown)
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
    if (count == 0)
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

PdInstruction* PdProjectDataZel::FindInstruction(LONG ePouType, LONG nPou, LONG nNetwork,
                                                 LONG nInst) const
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

HRESULT PdProjectDataZel::GetNetworkInstCount(LONG nOB, LONG ePouType, LONG nPou, LONG nNetwork,
                                              LONG* pnInsts)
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

HRESULT PdProjectDataZel::GetOperandCount(LONG nOB, LONG ePouType, LONG nPou, LONG nNetwork,
                                          LONG nInst, LONG* pnOperandCount)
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

HRESULT PdProjectDataZel::GetSubParamCount(LONG, LONG, LONG*)
{
    return E_NOTIMPL;
}

HRESULT PdProjectDataZel::GetLibraryCount(LONG, LONG* pnLibraries)
{
    return pnLibraries == nullptr ? E_POINTER : E_NOTIMPL;
}

// The list of system parameters depends on the project's device profile, which is asked
// first; without one there is nothing to ask.
HRESULT PdProjectDataZel::GetSysParamCount(LONG nSDB, LONG* pnParameters)
{
    if (nSDB != 0)
        return eBLOCKZel_ERROR_INVALID_BLOCK;
    return pnParameters == nullptr ? E_POINTER : E_NOTIMPL;
}

HRESULT PdProjectDataZel::GetDBBinaryData(LONG, BYTE**, LONG*)
{
    return E_NOTIMPL;
}

HRESULT PdProjectDataZel::GetDBTabCount(LONG, LONG*)
{
    return E_NOTIMPL;
}

HRESULT PdProjectDataZel::GetDBTabInfo(LONG, LONG, BSTR*, BYTE*, LONG*, LONG*)
{
    return E_NOTIMPL;
}

HRESULT PdProjectDataZel::GetDBLineCount(LONG, LONG, LONG*)
{
    return E_NOTIMPL;
}

HRESULT PdProjectDataZel::GetDBLineInfo(LONG, LONG, LONG, sBLOCKZel_DBLINE_INFO*, LONG*)
{
    return E_NOTIMPL;
}

HRESULT PdProjectDataZel::GetDBLineItemInfo(LONG, LONG, LONG, LONG, sBLOCKZel_DBITEM_INFO*)
{
    return E_NOTIMPL;
}

HRESULT PdProjectDataZel::GetBlockInfo(LONG eBlockType, LONG nIndex, LONG* pnBlockNumber,
                                       sBLOCKZel_TIMESTAMP* psCreateTime,
                                       sBLOCKZel_TIMESTAMP* psModifyTime, LONG* peLanguage,
                                       BOOL* pbTargetIsMx, LONG* pnClientInfo)
{
    if (pnBlockNumber == nullptr || psCreateTime == nullptr || psModifyTime == nullptr ||
        peLanguage == nullptr || pbTargetIsMx == nullptr || pnClientInfo == nullptr)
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

HRESULT PdProjectDataZel::GetPOUInfo(LONG nOB, LONG ePouType, LONG nPouIndex, BSTR* pszName,
                                     LONG* pnNumber, BYTE* pbyMajorVersion, BYTE* pbyMinorVersion,
                                     LONG* pePouAttr, BYTE* pbyaPassword, BOOL* bPOUIsEncrypted,
                                     GUID** ppGuid)
{
    if (pszName == nullptr || pnNumber == nullptr || pbyMajorVersion == nullptr ||
        pbyMinorVersion == nullptr || pePouAttr == nullptr || pbyaPassword == nullptr ||
        bPOUIsEncrypted == nullptr || ppGuid == nullptr)
        return E_POINTER;
    if (nOB != 1)
        return eBLOCKZel_ERROR_INVALID_BLOCK_NUMBER;
    PdPouMap* pMap = PouMap();
    if (pMap == nullptr || !IsPouType(ePouType) || nPouIndex < 0 ||
        nPouIndex >= pMap->GetCnt(ePouType))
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
    *bPOUIsEncrypted = FALSE;
    const GUID guid = pPou->GetGUID();
    *ppGuid = reinterpret_cast<GUID*>(TaskCopy(&guid, sizeof guid));
    return *ppGuid == nullptr ? E_OUTOFMEMORY : S_OK;
}

HRESULT PdProjectDataZel::GetPOUBinaryData(LONG, LONG, LONG, BYTE**, LONG*)
{
    return E_NOTIMPL;
}

HRESULT PdProjectDataZel::GetSubParamInfo(LONG, LONG, LONG, sBLOCKZel_SUBPARAM_INFO*)
{
    return E_NOTIMPL;
}

HRESULT PdProjectDataZel::GetInstructionID(LONG nOB, LONG ePouType, LONG nPou, LONG nNetwork,
                                           LONG nInst, LONG* pnInstructionID)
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

HRESULT PdProjectDataZel::GetOperand(LONG nOB, LONG ePouType, LONG nPou, LONG nNetwork, LONG nInst,
                                     LONG nOperand, sBLOCKZel_OPERAND* puOperand)
{
    if (puOperand == nullptr)
        return E_POINTER;
    if (nOB != 1)
        return eBLOCKZel_ERROR_INVALID_BLOCK_NUMBER;
    PdInstruction* pInst = FindInstruction(ePouType, nPou, nNetwork, nInst);
    if (pInst == nullptr || nOperand < 0 || nOperand >= pInst->GetNumOperands())
        return eBLOCKZel_ERROR_INVALID_CLIENT_STORAGE;
    const CBaseOperand* pOperand = nullptr;
    pInst->GetOperandAt(static_cast<WORD>(nOperand), pOperand);
    return AssignOperand(pOperand, puOperand);
}

HRESULT PdProjectDataZel::GetLibraryInfo(LONG, LONG, GUID**, LONG*, LONG*, sBLOCKZel_ADDRESS_STRUCT*)
{
    return E_NOTIMPL;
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

HRESULT PdProjectDataZel::GetSystemParameter(LONG nSDB, LONG, LONG*, LONG*, BYTE**)
{
    return nSDB != 0 ? eBLOCKZel_ERROR_INVALID_BLOCK : E_NOTIMPL;
}

// ---- IBlockZelStore ----

HRESULT PdProjectDataZel::AddBlock(LONG eBlockType, LONG nNumber, const sBLOCKZel_TIMESTAMP& sCreate,
                                   const sBLOCKZel_TIMESTAMP& sModify, LONG, LONG)
{
    m_pProject->SetCompromised(TRUE);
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
        break;
    case eBLOCKZel_BLOCKTYPE_DB:
        if (nNumber != 1)
            return eBLOCKZel_ERROR_INVALID_BLOCK_NUMBER;
        m_pProject->SetDbTimeCreated(created);
        m_pProject->SetDbTimeModified(modified, TRUE);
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

HRESULT PdProjectDataZel::AddPOU(LONG nOB, LONG ePouType, LONG nPouId, LPCOLESTR pszName,
                                 BYTE byMajor, BYTE byMinor, LONG ePouAttr,
                                 const BYTE* pbyaPassword, BOOL bEncrypted)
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
        if (bEncrypted && FAILED(UnscramblePassword(bytes)))
            return E_NOTIMPL;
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

HRESULT PdProjectDataZel::AddPOUBinaryData(LONG, LONG, LONG, const BYTE*, LONG)
{
    return E_NOTIMPL;
}

HRESULT PdProjectDataZel::AddSystemParameter(LONG nSDB, LONG nParamNumber, LONG nLength,
                                             const BYTE* pData)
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
    const LONG result = m_pProject->SystemBlockData().SetBlockData(
        instance, nSDB, nParamNumber, nLength, bytes.GetData());
    if (result == 0)
        MarkModified();
    return result;
}

HRESULT PdProjectDataZel::AddDBBinaryData(LONG, const BYTE*, LONG)
{
    return E_NOTIMPL;
}

HRESULT PdProjectDataZel::AddDBTab(LONG, LONG, LPCOLESTR, const BYTE*, LONG)
{
    return E_NOTIMPL;
}

HRESULT PdProjectDataZel::AddDBLine(LONG, LONG, const sBLOCKZel_DBLINE_INFO*)
{
    return E_NOTIMPL;
}

HRESULT PdProjectDataZel::AddDBLineItem(LONG, LONG, LONG, const sBLOCKZel_DBITEM_INFO*)
{
    return E_NOTIMPL;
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

HRESULT PdProjectDataZel::InsertDBLineAt(LONG, LONG, LONG, const sBLOCKZel_DBLINE_INFO*)
{
    return E_NOTIMPL;
}

HRESULT PdProjectDataZel::RemoveDBLineAt(LONG, LONG, LONG)
{
    return E_NOTIMPL;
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
                literal.m_Data.m_strText =
                    CString(std::string(reinterpret_cast<const char*>(in.pValue),
                                        static_cast<std::size_t>(in.nBytes)).c_str());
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

HRESULT PdProjectDataZel::AddLibrary(LONG, const sBLOCKZel_ADDRESS_STRUCT&, const GUID*, LONG, LONG,
                                     BOOL* pbLibraryAccepted)
{
    if (pbLibraryAccepted != nullptr)
        *pbLibraryAccepted = FALSE;
    return E_NOTIMPL;
}

HRESULT PdProjectDataZel::AddInstructionID(LONG nOB, LONG ePouType, LONG nPou, LONG nNetwork,
                                           LONG nInstructionID)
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
    pPou->InsertNetwork(pPou->GetNumNetworks(), 6, 1);
    MarkModified();
    return S_OK;
}

HRESULT PdProjectDataZel::AddSubParameter(LONG, LONG, LONG, const sBLOCKZel_SUBPARAM_INFO&)
{
    return E_NOTIMPL;
}

HRESULT PdProjectDataZel::AuthorizePassword(LONG, const BYTE* pbyaEncrypted, BYTE* pbyaDecrypted,
                                            BOOL* pbDidDecrypt)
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
    auto* pMap = pObject == nullptr
                     ? nullptr
                     : static_cast<PdGlbTableMap*>(pObject->QueryBase(g_pdGlbTableMapID));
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
    // The project's controller address comes with the project file's remote addresses.
    return E_NOTIMPL;
}

HRESULT PdProjectDataZel::GetPrjIPAddr(DWORD* pAddress)
{
    if (pAddress == nullptr)
        return E_POINTER;
    return E_NOTIMPL;
}

HRESULT PdProjectDataZel::GetPrjTblCnt(LONG* pCount)
{
    if (pCount == nullptr)
        return E_POINTER;
    PdObject* pObject = m_pProject->GetSymTableMapObject();
    auto* pMap = pObject == nullptr
                     ? nullptr
                     : static_cast<PdGlbTableMap*>(pObject->QueryBase(g_pdGlbTableMapID));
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
        case 2: case 0x20000000: case 0x40000000:
            *pType = 11; return S_OK;
        case 4: case 0x40000: case 0x40004: case 0x140004:
            *pType = 17; return S_OK;
        case 8:
            *pType = 18; return S_OK;
        case 16:
            *pType = 19; return S_OK;
        case 64: case 0x800000: case 0x1000000: case 0x2000000: case 0x4000000: case 0x8000000:
        case 0x10000000:
            *pType = 2; return S_OK;
        case 128:
            *pType = 3; return S_OK;
        case 4096:
            *pType = 4; return S_OK;
        case 0x100000:
            *pType = 8; return S_OK;
        default:
            return E_FAIL;
        }
    }
    switch (pSymbol->GetAddress().m_eSize)
    {
    case OPSIZE_BIT: *pType = 11; return S_OK;
    case OPSIZE_BYTE: *pType = 17; return S_OK;
    case OPSIZE_WORD: *pType = 2; return S_OK;
    case OPSIZE_DWORD: *pType = 3; return S_OK;
    case OPSIZE_STRING: *pType = 8; return S_OK;
    default: return E_FAIL;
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

HRESULT PdProjectDataZel::GetOBWizardCount(LONG, LONG*)
{
    return E_NOTIMPL;
}

HRESULT PdProjectDataZel::GetOBWizardConfigData(LONG, LONG, BYTE**, LONG*)
{
    return E_NOTIMPL;
}

HRESULT PdProjectDataZel::AddOBWizard(LONG, const BYTE*, LONG)
{
    return E_NOTIMPL;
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

HRESULT PdProjectDataZel::GetDBWizardConfigData(LONG, BYTE**, LONG*, BYTE**, LONG*,
                                                sIWIZZelDATA_INFO*)
{
    return E_NOTIMPL;
}

HRESULT PdProjectDataZel::AddDBWizard(LONG, const BYTE*, LONG, const BYTE*, LONG,
                                      const sIWIZZelDATA_INFO&)
{
    return E_NOTIMPL;
}

HRESULT PdProjectDataZel::GenCSVFile(LPCOLESTR, LONG)
{
    return S_OK;
}
