// PdProjectCompare: comparison of the project with the controller's program.
#include "Sysbase/PdProjectCompare.h"

#include <Sysbase/PdComServers.h>
#include <Sysbase/PdInstructionList.h>
#include <Sysbase/PdLocTable.h>
#include <Sysbase/PdNetwork.h>
#include <Sysbase/PdPou.h>
#include <Sysbase/PdPouMap.h>
#include <Sysbase/PdProject.h>
#include <Sysbase/PdProjectDataZel.h>

#include <Ifaceset/EXString.h>
#include <com/ComPtr.h>
#include <win/TaskMem.h>

namespace
{

constexpr int kMaxRecords = 6;
constexpr LONG kUploadProgram = 8;

PdPouMap* PouMapOf(const PdProject& project)
{
    PdObject* pMap = project.GetPouMapObject();
    return pMap == nullptr ? nullptr : static_cast<PdPouMap*>(pMap->QueryBase(g_pdPouMapID));
}

PdPou* PouOf(const PdProject& project, const Pd_ID& id)
{
    PdPouMap* pMap = PouMapOf(project);
    PdPou* pPou = nullptr;
    if (pMap == nullptr || !pMap->GetAt(id, pPou))
        return nullptr;
    return pPou;
}

// A second signature server for the temporary project, sharing the project's signatures.
CComPtr<ISigZelServer> CreateCompareSigServer(PdProject& project)
{
    CComPtr<ISigZelServer> server;
    if (FAILED(server.CoCreateInstance(CLSID_SigZelServer, nullptr, CLSCTX_ALL)))
    {
        AutoRegister("CLSID_SigZelServer");
        if (FAILED(server.CoCreateInstance(CLSID_SigZelServer, nullptr, CLSCTX_ALL)))
            return nullptr;
    }
    if (ISigZelServer* pOwn = project.GetSigServer())
    {
        CComPtr<ISigZelSignatureList> list;
        if (SUCCEEDED(pOwn->GetInstructionSignatureList(&list)))
            server->SetInstructionList(list);
    }
    return server;
}

} // namespace

PdProjectCompare::PdProjectCompare(PdProject& project, ICommZel* pComm, IBlockZel* pBlockwright)
    : m_Project(project), m_pComm(pComm), m_pBlockwright(pBlockwright)
{
}

int PdProjectCompare::CompareFailed() const
{
    return m_aResults.GetSize() != 0 || m_aSdbResults.GetSize() != 0 ? 1 : 0;
}

LONG PdProjectCompare::Compare(CStringArray& program, CStringArray& dataBlock,
                               CStringArray& systemBlock, CStringArray& recipes,
                               CStringArray& dataLogs, DWORD flags, DWORD pouOrder)
{
    program.RemoveAll();
    dataBlock.RemoveAll();
    systemBlock.RemoveAll();
    recipes.RemoveAll();
    dataLogs.RemoveAll();
    m_aResults.RemoveAll();
    m_aSdbResults.RemoveAll();
    if (m_pComm == nullptr || m_pBlockwright == nullptr)
        return E_POINTER;

    PdProject temp;
    CComPtr<ISigZelServer> sigServer = CreateCompareSigServer(m_Project);
    if (sigServer != nullptr)
        temp.SetSigServer(sigServer);

    LONG result = 0;
    if ((flags & PD_COMPARE_PROGRAM) != 0 && sigServer != nullptr)
        result = CompareProgram(temp, sigServer, program, pouOrder);
    // The data block, system block and memory cartridge parts follow their models.
    if (result == 0 && (flags & (PD_COMPARE_DATABLOCK | PD_COMPARE_SYSTEMBLOCK |
                                 PD_COMPARE_RECIPES | PD_COMPARE_DATALOGS)) != 0)
        result = E_NOTIMPL;

    if (sigServer != nullptr)
        sigServer->SetInstructionList(nullptr);
    return result;
}

LONG PdProjectCompare::CompareProgram(PdProject& temp, ISigZelServer* pSigServer,
                                      CStringArray& lines, DWORD pouOrder)
{
    // The controller that communication talks to.
    const sCOMMZel_NETWORK_INFO destination = m_Project.GetCommRemoteAddress();
    BYTE* pBlock = nullptr;
    LONG nBlock = 0;
    LONG result = m_pComm->UploadBlock(destination, kUploadProgram, 1, 0, &pBlock, &nBlock);
    if (result == eCOMMZel_ERROR_BLOCK_NOT_FOUND)
    {
        lines.Add(EXString(static_cast<int>(result & 0xFFFF)));
        return 0;
    }
    if (FAILED(result))
        return result;

    if (m_Project.IsInRunModeEdit())
    {
        BYTE* pEdges = nullptr;
        LONG nEdges = 0;
        result = m_pComm->GetEdgeTable(destination, 1, &pEdges, &nEdges);
        if (SUCCEEDED(result))
        {
            CByteArray edges;
            for (LONG i = 0; i < nEdges; ++i)
                edges.Add(pEdges[i]);
            m_Project.SetEdgeTable(edges);
        }
        CoTaskMemFree(pEdges);
    }

    CByteArray edges;
    m_Project.GetEdgeTable(edges);
    CComPtr<IUnknown> tempUnknown;
    result = PdProjectDataZel::Create(&temp, PdPasswordAccess::InProcessBlockBuilder, &tempUnknown);
    CComPtr<IBlockZelStore> store;
    if (SUCCEEDED(result))
        result = tempUnknown.QueryInterface(&store);
    LONG blockVersion = 0;
    BOOL unitsOrdered = TRUE;
    if (SUCCEEDED(result))
        result = m_pBlockwright->DisassembleBlock(store, pSigServer, pBlock, nBlock,
                                                  edges.GetData(), edges.GetSize(),
                                                  m_Project.GetEditor(), FALSE, &blockVersion,
                                                  &unitsOrdered);
    CoTaskMemFree(pBlock);
    if (result == eBLOCKZel_ERROR_CANNOT_DECODE)
        return SC_COMPARE_CANNOT_DECODE;
    if (FAILED(result))
        return result;
    if (pouOrder != 0 && !unitsOrdered)
        return SC_COMPARE_UNORDERED;

    ComparePous(temp);
    for (int i = 0; i < m_aResults.GetSize() && i < kMaxRecords; ++i)
        lines.Add(FormatResult(m_aResults[i], temp));
    return 0;
}

LONG PdProjectCompare::ComparePous(PdProject& other)
{
    PdPouMap* pOwn = PouMapOf(m_Project);
    PdPouMap* pOther = PouMapOf(other);
    for (Pd_IDType type : {PD_IDTYPE_OB, PD_IDTYPE_SBR, PD_IDTYPE_INT})
    {
        if (m_aResults.GetSize() > kMaxRecords)
            break;
        const int ownCount = pOwn == nullptr ? 0 : pOwn->GetCnt(type);
        for (int i = 0; i < ownCount; ++i)
        {
            const Pd_ID id = pOwn->GetId(type, i);
            PdPou* pPou = PouOf(m_Project, id);
            if (pPou == nullptr)
                continue;
            OBCompareResultStruct record;
            record.m_Id = id;
            PdPou* pTwin = PouOf(other, id);
            if (pTwin == nullptr)
            {
                SetCompareError(eCompPouOnlyInProject, 0, m_aResults.GetSize(), record);
                continue;
            }
            if (type == PD_IDTYPE_SBR && !pPou->GetLocTable().SimpleCompare(pTwin->GetLocTable()))
                SetCompareError(eCompLocalTable, 0, m_aResults.GetSize(), record);
            ComparePou(*pPou, *pTwin, record);
        }
        const int otherCount = pOther == nullptr ? 0 : pOther->GetCnt(type);
        for (int i = 0; i < otherCount; ++i)
        {
            const Pd_ID id = pOther->GetId(type, i);
            if (PouOf(m_Project, id) != nullptr)
                continue;
            OBCompareResultStruct record;
            record.m_Id = id;
            SetCompareError(eCompPouOnlyInPlc, 0, m_aResults.GetSize(), record);
        }
    }
    return 0;
}

int PdProjectCompare::SetCompareError(LONG error, int bProtected, int count,
                                      OBCompareResultStruct& record)
{
    if (count > kMaxRecords - 1)
        return 1;
    record.m_eError = bProtected ? eCompProtectedPouDiffers : error;
    m_aResults.Add(record);
    return bProtected ? 1 : 0;
}

int PdProjectCompare::ComparePouProtection(int nProtected, const PdPou& own,
                                           const PdPou& other) const
{
    if (nProtected == 0)
        return 1;
    if (nProtected == 1)
        return 0;
    const CByteArray& a = own.GetPassword();
    const CByteArray& b = other.GetPassword();
    if (a.GetSize() != b.GetSize())
        return 0;
    for (int i = 0; i < a.GetSize(); ++i)
        if (a[i] != b[i])
            return 0;
    return 1;
}

int PdProjectCompare::ComparePou(PdPou& own, PdPou& other, OBCompareResultStruct& record)
{
    const int before = m_aResults.GetSize();
    record.m_nNetwork = -1;
    record.m_nInstruction = -1;
    if (CString(own.GetName()) != CString(other.GetName()))
        SetCompareError(eCompName, 0, m_aResults.GetSize(), record);
    const int nProtected = (own.IsReadWriteProtected() ? 1 : 0) + (other.IsReadWriteProtected() ? 1 : 0);
    if (!ComparePouProtection(nProtected, own, other))
    {
        SetCompareError(eCompProtection, 0, m_aResults.GetSize(), record);
        return 1;
    }
    const int bProtected = nProtected != 0 ? 1 : 0;
    const int ownCount = own.GetNumNetworks();
    const int otherCount = other.GetNumNetworks();
    const int larger = ownCount > otherCount ? ownCount : otherCount;
    for (int k = 0; k < larger; ++k)
    {
        record.m_nNetwork = -1;
        record.m_nInstruction = -1;
        if (k >= ownCount || k >= otherCount)
        {
            SetCompareError(eCompNetworkCount, bProtected, m_aResults.GetSize(), record);
            break;
        }
        PdNetwork* pOwnNet = own.GetNetwork(static_cast<WORD>(k));
        PdNetwork* pOtherNet = other.GetNetwork(static_cast<WORD>(k));
        if (pOwnNet == nullptr || pOtherNet == nullptr)
            continue;
        const PdInstructionList& ownList = pOwnNet->GetCompInsts();
        const PdInstructionList& otherList = pOtherNet->GetCompInsts();
        record.m_nNetwork = k;
        const bool stl = pOwnNet->GetLanguage() == 6;
        int stop = 0;
        if (ownList.GetSize() != otherList.GetSize() && !stl)
        {
            stop = SetCompareError(eCompInstructionCount, bProtected, m_aResults.GetSize(), record);
        }
        else if (ownList.GetSize() != 0)
        {
            const int first = ownList.Compare(otherList);
            if (first >= 0)
            {
                record.m_nInstruction = first;
                stop = SetCompareError(eCompNetworkDiffers, bProtected, m_aResults.GetSize(), record);
            }
        }
        if (stop)
            break;
    }
    return m_aResults.GetSize() != before ? 1 : 0;
}

CString PdProjectCompare::FormatResult(const OBCompareResultStruct& record, PdProject& other) const
{
    CString name("???");
    PdPou* pPou = PouOf(record.m_eError == eCompPouOnlyInPlc ? other : m_Project, record.m_Id);
    if (pPou != nullptr)
        name = CString(pPou->GetName());
    CString kind;
    if (record.m_Id.type == PD_IDTYPE_SBR)
        kind.Format("%s%d", static_cast<const char*>(EXString(10928)), record.m_Id.offset);
    else if (record.m_Id.type == PD_IDTYPE_INT)
        kind.Format("%s%d", static_cast<const char*>(EXString(10927)), record.m_Id.offset);
    else
        kind.Format("%s%d", static_cast<const char*>(EXString(4723)), 1);
    CString label;
    label.Format("%s(%s)", static_cast<const char*>(name), static_cast<const char*>(kind));

    CString line;
    const auto format1 = [&](int id) { line.Format(EXString(id), static_cast<const char*>(label)); };
    switch (record.m_eError)
    {
    case eCompNetworkDiffers:
        if (m_Project.GetEditor() == 1)
            line.Format(EXString(12116), record.m_nInstruction + 1, record.m_nNetwork + 1,
                        static_cast<const char*>(label));
        else
            line.Format(EXString(12104), record.m_nNetwork + 1, static_cast<const char*>(label));
        break;
    case eCompInstructionCount:
        line.Format(EXString(12104), record.m_nNetwork + 1, static_cast<const char*>(label));
        break;
    case eCompPouOnlyInProject: format1(12120); break;
    case eCompPouOnlyInPlc: format1(12119); break;
    case 3: format1(12106); break;
    case eCompNetworkCount: format1(12105); break;
    case eCompProtection: format1(12102); break;
    case eCompProtectedPouDiffers: format1(12118); break;
    case eCompLocalTable: format1(12121); break;
    case 9: line = EXString(12135); break;
    case eCompName: format1(12134); break;
    default: line = EXString(12113); break;
    }
    return line;
}
