// FakeBlockProject: an in-memory project behind the block interfaces.
#include <testing/FakeBlockProject.h>

#include <Ifaceset/object/PasswordScramble.h>
#include <win/CodePage.h>
#include <win/TaskMem.h>

#include <cstdio>
#include <cstring>
#include <sstream>

namespace
{

// Keeps a block project in memory: the Add and Set calls fill it, and the Get calls read it back
// by position, number or tab ID. Every call that writes passes through Store first, which counts
// it and can make it fail. Filling has an order: a POU comes before its parameters and networks, a
// network before its instructions, an instruction before its operands, and a tab's line before its
// items. Buffers, names and GUIDs handed out are fresh copies that the receiver frees. Serialize
// turns the contents into text, so that two projects can be compared as strings.
constexpr WORD kKey = 0x5A3C;

// Asks for one byte even when the input is empty, so that "no bytes" still comes with a pointer.
// Getters that want null for no data test for emptiness before they call this.
BYTE* TaskBytes(const std::vector<BYTE>& bytes)
{
    BYTE* p = static_cast<BYTE*>(CoTaskMemAlloc(bytes.empty() ? 1 : bytes.size()));
    if (!bytes.empty())
        std::memcpy(p, bytes.data(), bytes.size());
    return p;
}

// Passes the length explicitly, so a zero character inside the text does not cut the string short.
BSTR NewBstr(const std::string& text)
{
    const std::u16string wide = ZelToUtf16(text);
    return SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
}

// A null name becomes an empty string, because a string view must not be built from a null
// pointer.
std::string Narrow(LPCOLESTR text)
{
    if (text == nullptr)
        return std::string();
    return ZelFromUtf16(std::u16string_view(text));
}

// Two digits per byte, with a leading zero, keep different byte runs from giving the same text: 0A
// FF becomes "0AFF". The buffer needs three characters, two digits and the terminator.
std::string Hex(const std::vector<BYTE>& bytes)
{
    std::string out;
    char b[4];
    for (BYTE v : bytes)
    {
        std::snprintf(b, sizeof b, "%02X", v);
        out += b;
    }
    return out;
}

// The last eight bytes are written as one run, without the usual dash after the second of them.
// The text is 35 characters long, well inside the buffer.
std::string GuidText(const GUID& g)
{
    char b[64];
    std::snprintf(b, sizeof b, "%08X-%04X-%04X-%02X%02X%02X%02X%02X%02X%02X%02X", static_cast<unsigned>(g.Data1),
                  g.Data2, g.Data3, g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6],
                  g.Data4[7]);
    return b;
}

// The casts give each field the int that %d expects, whatever its width in the struct. Zero
// padding gives, for example, "2024-01-02(3) 04:05:06.007".
std::string Stamp(const sBLOCKZel_TIMESTAMP& t)
{
    char b[96];
    std::snprintf(b, sizeof b, "%04d-%02d-%02d(%d) %02d:%02d:%02d.%03d", static_cast<int>(t.nYear),
                  static_cast<int>(t.nMonth), static_cast<int>(t.nDay), static_cast<int>(t.nDOW),
                  static_cast<int>(t.nHour), static_cast<int>(t.nMin), static_cast<int>(t.nSec),
                  static_cast<int>(t.nMilliSec));
    return b;
}

} // namespace

// The gate in front of every change. A negative m_nFailAtStoreCall switches failing off. Otherwise
// the call with that number and all later ones fail: with 3, calls 1 and 2 succeed, and 3, 4 and
// so on return E_FAIL. Callers ask here before they touch the project, so a failed call leaves its
// contents as they were, though the counter has moved on.
HRESULT FakeBlockProject::Store()
{
    ++m_nStoreCalls;
    if (m_nFailAtStoreCall >= 0 && m_nStoreCalls >= m_nFailAtStoreCall)
        return E_FAIL;
    return S_OK;
}

// Type and number identify a POU together, so the same number may occur under two types. The
// pointer leads into the stored list, so use it only within the current call and look it up again
// after adding a POU.
FakePou* FakeBlockProject::FindPou(LONG type, LONG number)
{
    for (FakePou& pou : m_Pous)
        if (pou.m_eType == type && pou.m_nNumber == number)
            return &pou;
    return nullptr;
}

// Searches by ID, not by position. GetDBTabInfo is the call that takes a position and tells the ID
// that the line and item calls need. If two tabs share an ID, the first one is found.
FakeTab* FakeBlockProject::FindTab(LONG id)
{
    for (FakeTab& tab : m_Tabs)
        if (tab.m_nId == id)
            return &tab;
    return nullptr;
}

// Writes everything in the order it was stored, so the same parts added in another order give
// another text. The block language and the store counter are not part of it: projects that differ
// only there compare as equal.
std::string FakeBlockProject::Serialize() const
{
    std::ostringstream out;
    out << "created " << Stamp(m_Created) << " modified " << Stamp(m_Modified) << "\n";
    for (const FakePou& pou : m_Pous)
    {
        // The version bytes are converted to int because a stream prints a BYTE as a character:
        // version 1 would come out as a control character instead of "1".
        out << "pou " << pou.m_eType << " " << pou.m_nNumber << " '" << pou.m_strName << "' v" << int(pou.m_byMajor)
            << "." << int(pou.m_byMinor) << " attr " << pou.m_eAttributes << " pw "
            << Hex(std::vector<BYTE>(pou.m_Password, pou.m_Password + 4)) << " guid " << GuidText(pou.m_Guid) << "\n";
        for (const FakeParam& p : pou.m_Params)
            out << "  param '" << p.m_strName << "' " << p.m_eVarType << " " << p.m_dwDataType << " " << p.m_eFormat
                << "\n";
        for (const FakeNetwork& n : pou.m_Networks)
        {
            out << "  network\n";
            for (const FakeInstruction& i : n.m_Instructions)
            {
                out << "    " << i.m_nId;
                for (const FakeOperand& o : i.m_Operands)
                {
                    // The letters A and L keep an address and a literal apart even when their
                    // numbers are the same.
                    if (o.m_bAddress)
                        out << " [A " << o.m_Address.eAddrMode << "," << o.m_Address.eSize << ","
                            << o.m_Address.dwMemoryArea << "," << o.m_Address.dwOffset << "]";
                    else
                        out << " [L " << o.m_eType << "," << o.m_eSize << "," << o.m_dwValue << ",'" << o.m_strText
                            << "']";
                }
                out << "\n";
            }
        }
    }
    for (const FakeTab& tab : m_Tabs)
    {
        out << "tab " << tab.m_nId << " '" << tab.m_strName << "' "
            << Hex(std::vector<BYTE>(tab.m_Password, tab.m_Password + 4)) << " " << tab.m_nAttributes << "\n";
        for (const FakeLine& line : tab.m_Lines)
        {
            out << "  line " << line.m_Info.nRowType << " " << line.m_Info.sAddress.eSize << " "
                << line.m_Info.sAddress.dwOffset << ":";
            // An item of an array gets the suffix "a" and the last one of an array "e", so the
            // text also shows a lost or misplaced array end.
            for (const FakeItem& item : line.m_Items)
                out << " " << item.m_eType << "/" << item.m_eSize << "/" << Hex(item.m_Value)
                    << (item.m_bArray ? "a" : "") << (item.m_bEnd ? "e" : "");
            out << "\n";
        }
    }
    out << "db " << Hex(m_DbBinary) << "\n";
    for (const auto& [id, data] : m_SysParams)
        out << "sdb " << id << " " << Hex(data) << "\n";
    out << "unknown " << Hex(m_Unknown) << "\n";
    for (const auto& w : m_ObWizards)
        out << "wizard " << Hex(w) << "\n";
    for (const FakeLibrary& l : m_Libraries)
        out << "library " << GuidText(l.m_Guid) << " " << l.m_nMajor << "." << l.m_nMinor << " "
            << l.m_Address.dwMemoryArea << ":" << l.m_Address.dwOffset << "\n";
    for (const WizardBlock& w : m_WizardBlocks)
        out << "wizard block " << w.m_nNumber << " " << Hex(w.m_Definition) << " " << Hex(w.m_Instance) << " "
            << w.m_Info.nCount << " " << w.m_Info.nSize << " " << w.m_Info.nAttrs << " " << w.m_Info.szName << "\n";
    return out.str();
}

// Type 0 reports three blocks and every other type one. That fits GetBlockInfo, which accepts
// index 0 alone.
HRESULT FakeBlockProject::GetTypedBlockCount(LONG eBlockType, LONG* pnBlocks)
{
    *pnBlocks = eBlockType == 0 ? 3 : 1;
    return S_OK;
}

// Type 1 counts the POUs of all types. With POUs of types 1001, 1001 and 1002, type 1 gives 3 and
// type 1001 gives 2. GetPOUInfo compares the type exactly, so walk the POUs with their own type
// there.
HRESULT FakeBlockProject::GetTypedPOUCount(LONG, LONG ePouType, LONG* pnPOUs)
{
    LONG count = 0;
    for (const FakePou& pou : m_Pous)
        if (pou.m_eType == ePouType || ePouType == 1)
            ++count;
    *pnPOUs = count;
    return S_OK;
}

HRESULT FakeBlockProject::GetPOUNetworkCount(LONG, LONG ePouType, LONG nPou, LONG* pnNetworks)
{
    FakePou* pPou = FindPou(ePouType, nPou);
    if (pPou == nullptr)
        return eBLOCKZel_ERROR_ASSEMBLE_ERROR;
    *pnNetworks = static_cast<LONG>(pPou->m_Networks.size());
    return S_OK;
}

// The network index is checked, so a bad one gives an error code and leaves the count unwritten.
HRESULT FakeBlockProject::GetNetworkInstCount(LONG, LONG ePouType, LONG nPou, LONG nNetwork, LONG* pnInsts)
{
    FakePou* pPou = FindPou(ePouType, nPou);
    if (pPou == nullptr || nNetwork < 0 || nNetwork >= static_cast<LONG>(pPou->m_Networks.size()))
        return eBLOCKZel_ERROR_ASSEMBLE_ERROR;
    *pnInsts = static_cast<LONG>(pPou->m_Networks[static_cast<size_t>(nNetwork)].m_Instructions.size());
    return S_OK;
}

// An unknown POU gives an error code, but a bad network or instruction index makes at() throw
// std::out_of_range. A test that asks for too much therefore stops at once instead of reading a
// wrong count.
HRESULT FakeBlockProject::GetOperandCount(LONG, LONG ePouType, LONG nPou, LONG nNetwork, LONG nInst,
                                          LONG* pnOperandCount)
{
    FakePou* pPou = FindPou(ePouType, nPou);
    if (pPou == nullptr)
        return eBLOCKZel_ERROR_ASSEMBLE_ERROR;
    *pnOperandCount = static_cast<LONG>(pPou->m_Networks.at(static_cast<size_t>(nNetwork))
                                            .m_Instructions.at(static_cast<size_t>(nInst))
                                            .m_Operands.size());
    return S_OK;
}

// Parameters are looked up under type 1001 alone, which is why the caller passes a number and no
// type. AddSubParameter and GetSubParamInfo use the same fixed type.
HRESULT FakeBlockProject::GetSubParamCount(LONG, LONG nPou, LONG* pnParameters)
{
    FakePou* pPou = FindPou(1001, nPou);
    if (pPou == nullptr)
        return eBLOCKZel_ERROR_ASSEMBLE_ERROR;
    *pnParameters = static_cast<LONG>(pPou->m_Params.size());
    return S_OK;
}

HRESULT FakeBlockProject::GetLibraryCount(LONG, LONG* pnLibraries)
{
    *pnLibraries = static_cast<LONG>(m_Libraries.size());
    return S_OK;
}

HRESULT FakeBlockProject::GetSysParamCount(LONG, LONG* pnParameters)
{
    *pnParameters = static_cast<LONG>(m_SysParams.size());
    return S_OK;
}

// With no data the length is 0 but the pointer is still an allocated block that has to be freed,
// unlike in GetUnknownData.
HRESULT FakeBlockProject::GetDBBinaryData(LONG, BYTE** ppbyaData, LONG* pnDataBytes)
{
    *ppbyaData = TaskBytes(m_DbBinary);
    *pnDataBytes = static_cast<LONG>(m_DbBinary.size());
    return S_OK;
}

HRESULT FakeBlockProject::GetDBTabCount(LONG, LONG* pnTabs)
{
    *pnTabs = static_cast<LONG>(m_Tabs.size());
    return S_OK;
}

// Here nTab is the position from 0 to the tab count less one; the returned ID is what all further
// calls for this tab take.
HRESULT FakeBlockProject::GetDBTabInfo(LONG, LONG nTab, BSTR* pszName, BYTE* pbyaPassword, LONG* pnDBAttrs,
                                       LONG* pnTabID)
{
    const FakeTab& tab = m_Tabs.at(static_cast<size_t>(nTab));
    *pszName = NewBstr(tab.m_strName);
    // Copies the four bytes as they were stored, without decoding them. The caller's buffer must
    // have room for four.
    std::memcpy(pbyaPassword, tab.m_Password, 4);
    *pnDBAttrs = tab.m_nAttributes;
    *pnTabID = tab.m_nId;
    return S_OK;
}

HRESULT FakeBlockProject::GetDBLineCount(LONG, LONG nTabID, LONG* pnLines)
{
    FakeTab* pTab = FindTab(nTabID);
    if (pTab == nullptr)
        return eBLOCKZel_ERROR_INVALID_CLIENT_RETRIEVE;
    *pnLines = static_cast<LONG>(pTab->m_Lines.size());
    return S_OK;
}

HRESULT FakeBlockProject::GetDBLineInfo(LONG, LONG nTabID, LONG nLine, sBLOCKZel_DBLINE_INFO* psLineInfo, LONG* nItems)
{
    // The ID must belong to a stored tab, as the result of the lookup is used directly. Take it
    // from GetDBTabInfo, and the line index from the range that GetDBLineCount gives.
    const FakeLine& line = FindTab(nTabID)->m_Lines.at(static_cast<size_t>(nLine));
    *psLineInfo = line.m_Info;
    *nItems = static_cast<LONG>(line.m_Items.size());
    return S_OK;
}

HRESULT FakeBlockProject::GetDBLineItemInfo(LONG, LONG nTabID, LONG nLine, LONG nItem,
                                            sBLOCKZel_DBITEM_INFO* psItemInfo)
{
    const FakeItem& item =
        FindTab(nTabID)->m_Lines.at(static_cast<size_t>(nLine)).m_Items.at(static_cast<size_t>(nItem));
    psItemInfo->sLiteral.eType = item.m_eType;
    psItemInfo->sLiteral.eSize = item.m_eSize;
    // The byte count is that of the stored value, so an empty value gives 0 together with a
    // pointer from TaskBytes. The caller frees the value of each item.
    psItemInfo->sLiteral.nBytes = static_cast<LONG>(item.m_Value.size());
    psItemInfo->sLiteral.pValue = TaskBytes(item.m_Value);
    psItemInfo->bArrayItem = item.m_bArray ? TRUE : FALSE;
    psItemInfo->bEndofArray = item.m_bEnd ? TRUE : FALSE;
    return S_OK;
}

HRESULT FakeBlockProject::GetBlockInfo(LONG eBlockType, LONG nIndex, LONG* pnBlockNumber,
                                       sBLOCKZel_TIMESTAMP* psCreateTime, sBLOCKZel_TIMESTAMP* psModifyTime,
                                       LONG* peLanguage, BOOL* pbTargetIsMx, LONG* pnClientInfo)
{
    // There is one block per type, so a loop that raises the index until an error comes ends after
    // the first. All types share the two time stamps, and only type 1 reports the stored language.
    if (nIndex != 0)
        return eBLOCKZel_ERROR_INVALID_BLOCK_NUMBER;
    *pnBlockNumber = eBlockType == 3 ? 0 : 1;
    *psCreateTime = m_Created;
    *psModifyTime = m_Modified;
    *peLanguage = eBlockType == 1 ? m_eLanguage : 1;
    *pbTargetIsMx = FALSE;
    *pnClientInfo = eBlockType == 1 ? 0x0406 : 0;
    return S_OK;
}

HRESULT FakeBlockProject::GetPOUInfo(LONG, LONG ePouType, LONG nPouIndex, BSTR* pszName, LONG* pnNumber,
                                     BYTE* pbyMajorVersion, BYTE* pbyMinorVersion, LONG* pePouAttr, BYTE* pbyaPassword,
                                     BOOL* bPOUIsEncrypted, GUID** ppGuid)
{
    // Counts the POUs of the wanted type only. With stored types 1001, 1002, 1001, index 1 of type
    // 1001 is the third entry.
    LONG index = 0;
    for (const FakePou& pou : m_Pous)
    {
        if (pou.m_eType != ePouType)
            continue;
        // The increment happens on every POU of the type, also on those passed over; moving it
        // behind the continue would leave the count at 0.
        if (index++ != nPouIndex)
            continue;
        *pszName = NewBstr(pou.m_strName);
        *pnNumber = pou.m_nNumber;
        *pbyMajorVersion = pou.m_byMajor;
        *pbyMinorVersion = pou.m_byMinor;
        *pePouAttr = pou.m_eAttributes;
        // The encrypted flag is not stored but derived from these four bytes: any byte that is not
        // zero sets it. AddPOU relies on this and clears the bytes of a POU that is not encrypted.
        std::memcpy(pbyaPassword, pou.m_Password, 4);
        *bPOUIsEncrypted = (pou.m_Password[0] | pou.m_Password[1] | pou.m_Password[2] | pou.m_Password[3]) != 0;
        *ppGuid = static_cast<GUID*>(CoTaskMemAlloc(sizeof(GUID)));
        **ppGuid = pou.m_Guid;
        return S_OK;
    }
    return eBLOCKZel_ERROR_ASSEMBLE_ERROR;
}

HRESULT FakeBlockProject::GetSubParamInfo(LONG, LONG nPou, LONG nParam, sBLOCKZel_SUBPARAM_INFO* pParamInfo)
{
    FakePou* pPou = FindPou(1001, nPou);
    if (pPou == nullptr || nParam < 0 || nParam >= static_cast<LONG>(pPou->m_Params.size()))
        return eBLOCKZel_ERROR_INVALID_CLIENT_RETRIEVE;
    const FakeParam& p = pPou->m_Params[static_cast<size_t>(nParam)];
    *pParamInfo = sBLOCKZel_SUBPARAM_INFO();
    // Copies at most one character less than the field holds. As the struct was cleared just
    // before, the name ends in a zero even when a long one is cut.
    std::strncpy(pParamInfo->szName, p.m_strName.c_str(), sizeof pParamInfo->szName - 1);
    pParamInfo->nVarType = p.m_eVarType;
    pParamInfo->nDataType = p.m_dwDataType;
    pParamInfo->eDisplayFormat = static_cast<eSIGZel_LITERAL_TYPE>(p.m_eFormat);
    return S_OK;
}

HRESULT FakeBlockProject::GetInstructionID(LONG, LONG ePouType, LONG nPou, LONG nNetwork, LONG nInst,
                                           LONG* pnInstructionID)
{
    FakePou* pPou = FindPou(ePouType, nPou);
    if (pPou == nullptr)
        return eBLOCKZel_ERROR_ASSEMBLE_ERROR;
    *pnInstructionID =
        pPou->m_Networks.at(static_cast<size_t>(nNetwork)).m_Instructions.at(static_cast<size_t>(nInst)).m_nId;
    return S_OK;
}

HRESULT FakeBlockProject::GetOperand(LONG, LONG ePouType, LONG nPou, LONG nNetwork, LONG nInst, LONG nOperand,
                                     sBLOCKZel_OPERAND* puOperand)
{
    FakePou* pPou = FindPou(ePouType, nPou);
    if (pPou == nullptr)
        return eBLOCKZel_ERROR_ASSEMBLE_ERROR;
    const FakeOperand& o = pPou->m_Networks.at(static_cast<size_t>(nNetwork))
                               .m_Instructions.at(static_cast<size_t>(nInst))
                               .m_Operands.at(static_cast<size_t>(nOperand));
    *puOperand = sBLOCKZel_OPERAND();
    // An address carries no allocated value, so the caller has a buffer to free only for a
    // literal.
    if (o.m_bAddress)
    {
        puOperand->eOperandType = eBLOCKZel_OPERAND_ADDRESS;
        puOperand->sAddress = o.m_Address;
        return S_OK;
    }
    puOperand->eOperandType = eBLOCKZel_OPERAND_LITERAL;
    puOperand->sLiteral.eType = o.m_eType;
    puOperand->sLiteral.eSize = o.m_eSize;
    std::vector<BYTE> value;
    // Type 8 is returned as the text's bytes without a terminator. Any other type gives four
    // bytes, lowest first, whatever eSize says: 0x12345678 becomes 78 56 34 12. AddOperand reads
    // both forms back.
    if (o.m_eType == 8)
        value.assign(o.m_strText.begin(), o.m_strText.end());
    else
        for (int b = 0; b < 4; ++b)
            value.push_back(static_cast<BYTE>(o.m_dwValue >> (8 * b)));
    puOperand->sLiteral.nBytes = static_cast<LONG>(value.size());
    puOperand->sLiteral.pValue = TaskBytes(value);
    return S_OK;
}

HRESULT FakeBlockProject::GetLibraryInfo(LONG, LONG nLibrary, GUID** ppGuid, LONG* pnMajorLibVersion,
                                         LONG* pnMinorLibVersion, sBLOCKZel_ADDRESS_STRUCT* psAddr)
{
    // A bad index throws here, while GetSystemParameter answers one with E_INVALIDARG.
    const FakeLibrary& l = m_Libraries.at(static_cast<size_t>(nLibrary));
    *ppGuid = static_cast<GUID*>(CoTaskMemAlloc(sizeof(GUID)));
    **ppGuid = l.m_Guid;
    *pnMajorLibVersion = l.m_nMajor;
    *pnMinorLibVersion = l.m_nMinor;
    *psAddr = l.m_Address;
    return S_OK;
}

// No data is reported as a null pointer with length 0, so there is nothing to free in that case.
HRESULT FakeBlockProject::GetUnknownData(LONG, LONG* pnDataBytes, BYTE** ppbyData)
{
    *pnDataBytes = static_cast<LONG>(m_Unknown.size());
    *ppbyData = m_Unknown.empty() ? nullptr : TaskBytes(m_Unknown);
    return S_OK;
}

HRESULT FakeBlockProject::GetSystemParameter(LONG, LONG nIndex, LONG* pnParamNumber, LONG* pnParamBytes,
                                             BYTE** ppbyParamData)
{
    if (nIndex < 0 || nIndex >= static_cast<LONG>(m_SysParams.size()))
        return E_INVALIDARG;
    const auto& [id, data] = m_SysParams[static_cast<size_t>(nIndex)];
    *pnParamNumber = id;
    *pnParamBytes = static_cast<LONG>(data.size());
    *ppbyParamData = TaskBytes(data);
    return S_OK;
}

// The time stamps belong to the whole project, so the block added last sets them for all types.
// The language is kept for type 1 only, matching GetBlockInfo.
HRESULT FakeBlockProject::AddBlock(LONG eBlockType, LONG, const sBLOCKZel_TIMESTAMP& sCreate,
                                   const sBLOCKZel_TIMESTAMP& sModify, LONG eLanguage, LONG)
{
    if (FAILED(Store()))
        return E_FAIL;
    m_Created = sCreate;
    m_Modified = sModify;
    if (eBlockType == 1)
        m_eLanguage = eLanguage;
    return S_OK;
}

HRESULT FakeBlockProject::AddPOU(LONG, LONG ePouType, LONG nPouId, LPCOLESTR pszName, BYTE byMajor, BYTE byMinor,
                                 LONG ePouAttr, const BYTE* pbyaPassword, BOOL bEncrypted)
{
    if (FAILED(Store()))
        return E_FAIL;
    FakePou* pPou = FindPou(ePouType, nPouId);
    // Adding a type and number that already exist updates that POU's header and keeps its GUID,
    // parameters and networks. Only an unknown pair makes a new entry.
    if (pPou == nullptr)
    {
        m_Pous.emplace_back();
        pPou = &m_Pous.back();
        pPou->m_eType = ePouType;
        pPou->m_nNumber = nPouId;
    }
    pPou->m_strName = Narrow(pszName);
    pPou->m_byMajor = byMajor;
    pPou->m_byMinor = byMinor;
    pPou->m_eAttributes = ePouAttr;
    // Clears the old password first, so that a POU stored again without encryption does not keep
    // it. The passed password is read only when bEncrypted is set.
    std::memset(pPou->m_Password, 0, 4);
    if (bEncrypted)
        std::memcpy(pPou->m_Password, pbyaPassword, 4);
    return S_OK;
}

HRESULT FakeBlockProject::SetPOUGuid(LONG, LONG ePouType, LONG nPouId, const GUID* pGuid)
{
    if (FAILED(Store()))
        return E_FAIL;
    FakePou* pPou = FindPou(ePouType, nPouId);
    // The GUID does not create a POU: AddPOU has to come first.
    if (pPou == nullptr)
        return E_INVALIDARG;
    pPou->m_Guid = *pGuid;
    return S_OK;
}

HRESULT FakeBlockProject::AddSystemParameter(LONG, LONG nParamNumber, LONG nLength, const BYTE* pData)
{
    if (FAILED(Store()))
        return E_FAIL;
    // Appends without looking for the same number, so a parameter added twice is stored, counted
    // and serialized twice.
    m_SysParams.emplace_back(nParamNumber, std::vector<BYTE>(pData, pData + nLength));
    return S_OK;
}

HRESULT FakeBlockProject::AddDBBinaryData(LONG, const BYTE* pData, LONG nLength)
{
    if (FAILED(Store()))
        return E_FAIL;
    // Replaces what an earlier call stored, whereas AddUnknownData adds to it.
    m_DbBinary.assign(pData, pData + nLength);
    return S_OK;
}

// Always makes a new tab, even for an ID already present. Lines and items would then go to the
// first tab with that ID, so add each ID once.
HRESULT FakeBlockProject::AddDBTab(LONG, LONG nTabID, LPCOLESTR pszName, const BYTE* pbyaPassword, LONG nTabAttrs)
{
    if (FAILED(Store()))
        return E_FAIL;
    FakeTab tab;
    tab.m_nId = nTabID;
    tab.m_strName = Narrow(pszName);
    std::memcpy(tab.m_Password, pbyaPassword, 4);
    tab.m_nAttributes = nTabAttrs;
    m_Tabs.push_back(tab);
    return S_OK;
}

HRESULT FakeBlockProject::AddDBLine(LONG, LONG nTabID, const sBLOCKZel_DBLINE_INFO* psLineInfo)
{
    if (FAILED(Store()))
        return E_FAIL;
    FakeTab* pTab = FindTab(nTabID);
    if (pTab == nullptr)
    {
        // Bytes that no item describes land in a tab of their own.
        FakeTab tab;
        tab.m_nId = nTabID;
        m_Tabs.push_back(tab);
        // The pointer is taken from the list after the push, since the local tab is only a copy
        // that ends with this block.
        pTab = &m_Tabs.back();
    }
    FakeLine line;
    line.m_Info = *psLineInfo;
    pTab->m_Lines.push_back(line);
    return S_OK;
}

HRESULT FakeBlockProject::AddDBLineItem(LONG, LONG nTabID, LONG nLine, const sBLOCKZel_DBITEM_INFO* psItemInfo)
{
    if (FAILED(Store()))
        return E_FAIL;
    FakeTab* pTab = FindTab(nTabID);
    // The line must exist already: nLine is its position within the tab, in the order of the
    // AddDBLine calls.
    if (pTab == nullptr || nLine < 0 || nLine >= static_cast<LONG>(pTab->m_Lines.size()))
        return eBLOCKZel_ERROR_INVALID_CLIENT_STORAGE;
    FakeItem item;
    item.m_eType = psItemInfo->sLiteral.eType;
    item.m_eSize = psItemInfo->sLiteral.eSize;
    // The bytes are copied, so the caller keeps its buffer and may free it after the call. A null
    // value stores an item without bytes, whatever nBytes says.
    if (psItemInfo->sLiteral.pValue != nullptr)
        item.m_Value.assign(psItemInfo->sLiteral.pValue, psItemInfo->sLiteral.pValue + psItemInfo->sLiteral.nBytes);
    item.m_bArray = psItemInfo->bArrayItem != FALSE;
    item.m_bEnd = psItemInfo->bEndofArray != FALSE;
    pTab->m_Lines[static_cast<size_t>(nLine)].m_Items.push_back(item);
    return S_OK;
}

HRESULT FakeBlockProject::AddOperand(LONG, LONG ePouType, LONG nPou, LONG nNetwork, LONG nInst,
                                     const sBLOCKZel_OPERAND& sOperand)
{
    if (FAILED(Store()))
        return E_FAIL;
    FakePou* pPou = FindPou(ePouType, nPou);
    if (pPou == nullptr || nNetwork >= static_cast<LONG>(pPou->m_Networks.size()))
        return eBLOCKZel_ERROR_ASSEMBLE_ERROR;
    auto& instructions = pPou->m_Networks[static_cast<size_t>(nNetwork)].m_Instructions;
    // Operands can only be added to an instruction that AddInstructionID has stored; they keep the
    // order of the calls, which is the index GetOperand takes.
    if (nInst < 0 || nInst >= static_cast<LONG>(instructions.size()))
        return eBLOCKZel_ERROR_ASSEMBLE_ERROR;
    FakeOperand o;
    o.m_bAddress = sOperand.eOperandType == eBLOCKZel_OPERAND_ADDRESS;
    if (o.m_bAddress)
        o.m_Address = sOperand.sAddress;
    else
    {
        o.m_eType = sOperand.sLiteral.eType;
        o.m_eSize = sOperand.sLiteral.eSize;
        const BYTE* p = sOperand.sLiteral.pValue;
        // Type 8 takes its length from nBytes and needs no terminator. Any other type is put
        // together from four bytes, lowest first: 78 56 34 12 gives 0x12345678. With fewer than
        // four bytes the value keeps its default. The top byte is widened to DWORD before the
        // shift so that its high bit does not end up in the sign of an int.
        if (o.m_eType == 8 && p != nullptr)
            o.m_strText.assign(reinterpret_cast<const char*>(p), static_cast<size_t>(sOperand.sLiteral.nBytes));
        else if (p != nullptr && sOperand.sLiteral.nBytes >= 4)
            o.m_dwValue = static_cast<DWORD>(p[0]) | (p[1] << 8) | (p[2] << 16) | (static_cast<DWORD>(p[3]) << 24);
    }
    instructions[static_cast<size_t>(nInst)].m_Operands.push_back(o);
    return S_OK;
}

HRESULT FakeBlockProject::AddUnknownData(LONG, const BYTE* pData, LONG nLength)
{
    if (FAILED(Store()))
        return E_FAIL;
    // Pieces from several calls are joined in call order: two bytes and then three give one run of
    // five.
    m_Unknown.insert(m_Unknown.end(), pData, pData + nLength);
    return S_OK;
}

HRESULT FakeBlockProject::AddLibrary(LONG, const sBLOCKZel_ADDRESS_STRUCT& sStartAddr, const GUID* pGuid, LONG nMajor,
                                     LONG nMinor, BOOL* pbLibraryAccepted)
{
    *pbLibraryAccepted = FALSE;
    // The accepted flag is already FALSE at this point, so a failed store never leaves an old TRUE
    // with the caller.
    if (FAILED(Store()))
        return E_FAIL;
    // A refusal is not an error: the call returns S_OK, and only the flag tells that nothing was
    // stored. It has still been counted by Store.
    if (m_bRefuseLibraries)
        return S_OK;
    FakeLibrary l;
    l.m_Guid = *pGuid;
    l.m_nMajor = nMajor;
    l.m_nMinor = nMinor;
    l.m_Address = sStartAddr;
    m_Libraries.push_back(l);
    *pbLibraryAccepted = TRUE;
    return S_OK;
}

HRESULT FakeBlockProject::AddInstructionID(LONG, LONG ePouType, LONG nPou, LONG nNetwork, LONG nInstructionID)
{
    if (FAILED(Store()))
        return E_FAIL;
    FakePou* pPou = FindPou(ePouType, nPou);
    if (pPou == nullptr || nNetwork >= static_cast<LONG>(pPou->m_Networks.size()))
        return eBLOCKZel_ERROR_ASSEMBLE_ERROR;
    FakeInstruction i;
    i.m_nId = nInstructionID;
    // The instruction starts without operands, and its index is the number of instructions the
    // network had before.
    pPou->m_Networks[static_cast<size_t>(nNetwork)].m_Instructions.push_back(i);
    return S_OK;
}

HRESULT FakeBlockProject::AddNetwork(LONG, LONG ePouType, LONG nPou)
{
    if (FAILED(Store()))
        return E_FAIL;
    FakePou* pPou = FindPou(ePouType, nPou);
    if (pPou == nullptr)
        return eBLOCKZel_ERROR_ASSEMBLE_ERROR;
    // Networks have no number of their own. The new one is addressed by its position, so the first
    // is 0 and the next is 1.
    pPou->m_Networks.emplace_back();
    return S_OK;
}

HRESULT FakeBlockProject::AddSubParameter(LONG, LONG nPou, LONG, const sBLOCKZel_SUBPARAM_INFO& sParam)
{
    if (FAILED(Store()))
        return E_FAIL;
    FakePou* pPou = FindPou(1001, nPou);
    if (pPou == nullptr)
        return eBLOCKZel_ERROR_ASSEMBLE_ERROR;
    FakeParam p;
    // The length is limited to the size of the field, so a name that fills it without a terminator
    // is not read past its end.
    p.m_strName.assign(sParam.szName, strnlen(sParam.szName, sizeof sParam.szName));
    p.m_eVarType = sParam.nVarType;
    p.m_dwDataType = sParam.nDataType;
    p.m_eFormat = sParam.eDisplayFormat;
    // Each parameter goes to the front, so the list ends up in the reverse order of the calls:
    // adding C, B, A reads back as A, B, C. The index the caller passes is not used, and a caller
    // that adds first to last gets the list turned round.
    pPou->m_Params.insert(pPou->m_Params.begin(), p);
    return S_OK;
}

HRESULT FakeBlockProject::AuthorizePassword(LONG, const BYTE* pbyaEncrypted, BYTE* pbyaDecrypted, BOOL* pbDidDecrypt)
{
    // Decodes in a copy, as Pd_GLOBAL_DeCrypt works in place and the input is const. The output is
    // filled even when m_bRefusePasswords is set, so callers must go by the flag. This call
    // changes nothing stored and is not counted by Store.
    std::memcpy(pbyaDecrypted, pbyaEncrypted, 4);
    Pd_GLOBAL_DeCrypt(pbyaDecrypted, kKey, 4);
    *pbDidDecrypt = m_bRefusePasswords ? FALSE : TRUE;
    return S_OK;
}

HRESULT FakeBlockProject::GetOBWizardCount(LONG, LONG* pnWizards)
{
    *pnWizards = static_cast<LONG>(m_ObWizards.size());
    return S_OK;
}

HRESULT FakeBlockProject::GetOBWizardConfigData(LONG, LONG nWizard, BYTE** ppbyaData, LONG* pnDataBytes)
{
    const auto& data = m_ObWizards.at(static_cast<size_t>(nWizard));
    *ppbyaData = TaskBytes(data);
    *pnDataBytes = static_cast<LONG>(data.size());
    return S_OK;
}

HRESULT FakeBlockProject::AddOBWizard(LONG, const BYTE* pData, LONG nDataBytes)
{
    if (FAILED(Store()))
        return E_FAIL;
    m_ObWizards.emplace_back(pData, pData + nDataBytes);
    return S_OK;
}

// Judges by the number alone and does not look at the stored wizard blocks.
HRESULT FakeBlockProject::IsWizardDataBlock(LONG nDB, BOOL* pIsWizardBlock, LONG* peWizType)
{
    *pIsWizardBlock = FALSE;
    *peWizType = 0;
    // Both ranges include their ends: 0xFF03 is a recipe block, 0xFF80 a data log block, and
    // 0xFF04 between them is neither and keeps FALSE with type 0.
    if (nDB >= 0xFF00 && nDB <= 0xFF03)
    {
        *pIsWizardBlock = TRUE;
        *peWizType = eIWIZZelDATA_WIZARD_TYPE_RECIPE;
    }
    else if (nDB >= 0xFF80 && nDB <= 0xFF83)
    {
        *pIsWizardBlock = TRUE;
        *peWizType = eIWIZZelDATA_WIZARD_TYPE_DATALOG;
    }
    return S_OK;
}

HRESULT FakeBlockProject::GetDBWizardConfigData(LONG nDB, BYTE** ppDefinition, LONG* pnDefinitionBytes,
                                                BYTE** ppInstance, LONG* pnInstanceBytes, sIWIZZelDATA_INFO* psItemInfo)
{
    for (const WizardBlock& w : m_WizardBlocks)
    {
        // The first block with the number wins. A block without instance data returns a null
        // instance pointer, while the definition always goes through TaskBytes.
        if (w.m_nNumber != nDB)
            continue;
        *ppDefinition = TaskBytes(w.m_Definition);
        *pnDefinitionBytes = static_cast<LONG>(w.m_Definition.size());
        *ppInstance = w.m_Instance.empty() ? nullptr : TaskBytes(w.m_Instance);
        *pnInstanceBytes = static_cast<LONG>(w.m_Instance.size());
        *psItemInfo = w.m_Info;
        return S_OK;
    }
    return eBLOCKZel_ERROR_INVALID_BLOCK_NUMBER;
}

HRESULT FakeBlockProject::AddDBWizard(LONG nDB, const BYTE* pDefinition, LONG nDefinitionBytes, const BYTE* pInstance,
                                      LONG nInstanceBytes, const sIWIZZelDATA_INFO& sItemInfo)
{
    if (FAILED(Store()))
        return E_FAIL;
    WizardBlock w;
    w.m_nNumber = nDB;
    // Null stands for an absent part and leaves it empty; its length is then ignored. An absent
    // instance thus comes back as null from GetDBWizardConfigData.
    if (pDefinition != nullptr)
        w.m_Definition.assign(pDefinition, pDefinition + nDefinitionBytes);
    if (pInstance != nullptr)
        w.m_Instance.assign(pInstance, pInstance + nInstanceBytes);
    w.m_Info = sItemInfo;
    // Blocks are appended without a check for the number, so a second one with the same number is
    // serialized but not found by the getter.
    m_WizardBlocks.push_back(w);
    return S_OK;
}
