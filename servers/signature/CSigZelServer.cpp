// The instruction signature server: look-ups by instruction id and sub-id over the loaded
// instructions, the subroutine signatures and the library signatures.
#include "CSigZelServer.h"

#include "CSigZelInstructionList.h"
#include "CSigZelSignature.h"
#include "CSigZelSignatureListMap.h"
#include "CSigZelSubroutineList.h"
#include "SigTable.h"

#include "Featserver/IDeviceZelFeatures.h"
#include "com/ZelModule.h"
#include "win/CodePage.h"
#include "win/DebugOutput.h"

#include <cstring>
#include <type_traits>
#include <vector>

namespace
{

// Paths are UTF-8 bytes on this system.
std::string PathFromWide(LPCOLESTR text)
{
    return ZelFromUtf16(std::u16string_view(text), CP_UTF8);
}

// The folder part of a path, without its trailing slash: "/a/b.txt" gives "/a". A bare file name
// gives ".", and a file directly under the root keeps the slash, since cutting "/x" at position 0
// would leave an empty path.
std::string FolderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// Hands out the server's shared list or map, which must be there.
template <class I> HRESULT HandOutShared(I* object, I** out)
{
    if (SigZelBadOut(out))
        return E_POINTER;
    // The out-pointer is checked before the object, so a bad pointer is reported as such even when
    // nothing has been loaded or shared yet.
    if (object == nullptr)
        return SIGZEL_E_NOT_FOUND;
    return SigZelHandOut(object, out);
}

// Takes `object` as the server's shared list or map when it is one of ours; null drops the
// current one.
template <class Access, class I, class Impl> HRESULT Share(I* object, CComPtr<I>& held, Impl*& impl)
{
    if (object == nullptr)
    {
        // The interface pointer owns the object and impl is a plain pointer into it, so the two
        // must be cleared and set together; an impl left behind could outlive its object.
        held = nullptr;
        impl = nullptr;
        return S_OK;
    }
    // The implementation is asked for before anything is stored, so an object of a foreign class
    // is refused with E_NOINTERFACE and the server keeps the list or map it had.
    Impl* found = SigZelImplOf<Access>(object);
    if (found == nullptr)
        return E_NOINTERFACE;
    held = object;
    impl = found;
    return S_OK;
}

} // namespace

// The process's sequence of change stamps is the name stamp: it moves on at every change of
// a name in any server (a new server is one), and at any other change that another user of the
// sequence makes, which only asks for the names once more.
void SigZelNamesChanged()
{
    ZelNextChangeStamp();
}

ULONGLONG SigZelNameStamp()
{
    return ZelCurrentChangeStamp();
}

// The subroutine list is made here and belongs to the server from the start, unlike the
// instruction list and the library map, which are null until created or set. That is why other
// methods use m_subroutines without a null test but check m_instructions and m_libraries.
HRESULT CSigZelServer::FinalConstruct()
{
    SigZelNamesChanged();
    const HRESULT hr = CSigZelSubroutineList::Create(m_subroutineList);
    if (FAILED(hr))
        return hr;
    m_subroutines = static_cast<CSigZelSubroutineList*>(m_subroutineList.p);
    return S_OK;
}

// ---- loading and sharing -------------------------------------------------------------------

HRESULT CSigZelServer::CreateInstructionSignatures(LPCOLESTR fileName)
{
    // A null or an empty name both select the default signature file.
    const std::string path =
        fileName == nullptr || *fileName == 0 ? sigzel::SigTable::DefaultPath() : PathFromWide(fileName);
    CComPtr<ISigZelSignatureList> list;
    std::string error;
    const HRESULT hr = CSigZelInstructionList::Load(path, list, &error);
    if (FAILED(hr))
    {
        // The loader's own message is preferred because it names the file and line; the bare path
        // stands in when it left no message.
        const std::string line =
            "Signserver: cannot load instruction signatures: " + (error.empty() ? path : error) + "\n";
        OutputDebugStringA(line.c_str());
        return hr;
    }
    // The members change only after a successful load, so a failed one leaves the earlier list in
    // use. The new list replaces the old one for this server alone: servers that share the old
    // list keep it, and the run-mode edit state starts switched off again because it lives in the
    // list.
    m_instructionList = std::move(list);
    m_instructions = static_cast<CSigZelInstructionList*>(m_instructionList.p);
    SigZelNamesChanged();
    return S_OK;
}

HRESULT CSigZelServer::CreateLibrarySignatureListMap()
{
    // A second call is a success that does nothing, so the map and the libraries already in it are
    // kept.
    if (m_libraryMap != nullptr)
        return S_OK;
    const HRESULT hr = CSigZelSignatureListMap::Create(m_libraryMap);
    if (FAILED(hr))
        return hr;
    m_libraries = static_cast<CSigZelSignatureListMap*>(m_libraryMap.p);
    SigZelNamesChanged();
    return S_OK;
}

HRESULT CSigZelServer::GetInstructionSignatureList(ISigZelSignatureList** ppList)
{
    return HandOutShared(m_instructionList.p, ppList);
}

// After this the server answers from the very same list object as the one it came from, so the
// run-mode edit state and the support flags of the signatures are common to both. A null pointer
// detaches the server from its list.
HRESULT CSigZelServer::SetInstructionList(ISigZelSignatureList* pList)
{
    SigZelNamesChanged();
    return Share<ISigZelInstructionListAccess>(pList, m_instructionList, m_instructions);
}

HRESULT CSigZelServer::GetLibrarySignatureListMap(ISigZelSignatureListMap** ppMap)
{
    return HandOutShared(m_libraryMap.p, ppMap);
}

HRESULT CSigZelServer::SetLibrarySignatureListMap(ISigZelSignatureListMap* pMap)
{
    SigZelNamesChanged();
    return Share<ISigZelListMapAccess>(pMap, m_libraryMap, m_libraries);
}

HRESULT CSigZelServer::GetSubroutineSignatureList(ISigZelSignatureList** ppList)
{
    if (SigZelBadOut(ppList))
        return E_POINTER;
    return SigZelHandOut(m_subroutineList.p, ppList);
}

HRESULT CSigZelServer::GetLibraryNumFromIndex(int libraryIndex, int* pLibraryNum)
{
    if (pLibraryNum == nullptr)
        return E_POINTER;
    if (m_libraries == nullptr)
        return SIGZEL_E_NOT_FOUND;
    // A negative number is the map's answer for an index that has no library, and it becomes
    // E_INVALIDARG instead of being handed out.
    const int number = m_libraries->NumAt(libraryIndex);
    if (number < 0)
        return E_INVALIDARG;
    *pLibraryNum = number;
    return S_OK;
}

HRESULT CSigZelServer::GetProfilePath(LPOLESTR* pPath)
{
    if (pPath == nullptr)
        return E_POINTER;
    *pPath = nullptr;
    // Without a loaded list the default file's folder is given, so the call also works before any
    // signatures were created.
    const std::string file = m_instructions != nullptr ? m_instructions->Path() : sigzel::SigTable::DefaultPath();
    const std::u16string folder = ZelToUtf16(FolderOf(file), CP_UTF8);
    // The size counts the terminating null, which c_str() supplies for the copy: a folder of 4
    // characters takes (4 + 1) * 2 = 10 bytes. The text comes from the COM task allocator, so the
    // caller releases it with CoTaskMemFree.
    const std::size_t bytes = (folder.size() + 1) * sizeof(char16_t);
    auto* text = static_cast<LPOLESTR>(CoTaskMemAlloc(bytes));
    if (text == nullptr)
        return E_OUTOFMEMORY;
    std::memcpy(text, folder.c_str(), bytes);
    *pPath = text;
    return S_OK;
}

// ---- modes ---------------------------------------------------------------------------------

HRESULT CSigZelServer::SetMnemonic(eSIGZel_MNEMONICS mnemonics)
{
    if (mnemonics != eSIGZel_MNEMONICS_TESSALY && mnemonics != eSIGZel_MNEMONICS_INTERNATIONAL)
        return E_INVALIDARG;
    // The mnemonic set decides both the names handed out by GetSignatureName and the set that
    // GetIdsByName searches, so names read earlier may no longer hold and the name stamp has to
    // move.
    m_mnemonic = mnemonics;
    SigZelNamesChanged();
    return S_OK;
}

HRESULT CSigZelServer::SetRunModeEditMode(int runModeEdit)
{
    if (m_instructions == nullptr)
        return SIGZEL_E_NOT_FOUND;
    // The flag is stored in the instruction list, not in this server, so it changes for every
    // server that shares the list. Any nonzero value counts as on.
    m_instructions->SetRunModeEdit(runModeEdit != 0);
    return S_OK;
}

HRESULT CSigZelServer::GetRunModeEditMode(int* pRunModeEdit)
{
    if (pRunModeEdit == nullptr)
        return E_POINTER;
    if (m_instructions != nullptr)
        *pRunModeEdit = m_instructions->RunModeEdit() ? 1 : 0;
    return S_OK;
}

// Every loaded instruction takes the support of its opcode; an editor instruction without an
// opcode that of its STL version. The flags change only when every question was answered.
HRESULT CSigZelServer::UpdateOpcodeSupport(IDeviceZelOpcode* pOpcodes)
{
    if (pOpcodes == nullptr)
        return E_POINTER;
    // Turns the device's BOOL answer into a bool and passes the result code on. The flag means
    // something only when that code is a success, so each caller tests it first.
    auto ask = [pOpcodes](int opcode, bool* supported)
    {
        BOOL answer = FALSE;
        const HRESULT hr = pOpcodes->IsOpcodeSupported(opcode, &answer);
        *supported = answer != FALSE;
        return hr;
    };
    bool call = true;
    bool parameterCall = true;
    HRESULT hr = ask(SIGZEL_OPCODE_CALL, &call);
    // Each question is asked only if the one before it succeeded, so the first failure is the code
    // that is returned.
    if (SUCCEEDED(hr))
        hr = ask(SIGZEL_OPCODE_PARAMETER_CALL, &parameterCall);
    BOOL eno = FALSE;
    if (SUCCEEDED(hr))
        hr = pOpcodes->IsENOSupported(&eno);
    if (FAILED(hr))
        return hr;

    // The answers are gathered here in list order and applied in a second pass. A device that
    // fails halfway through therefore leaves the signatures and the members with their earlier
    // flags, not with a mix of old and new ones.
    std::vector<bool> supported;
    const int count = m_instructions != nullptr ? m_instructions->Count() : 0;
    supported.reserve(static_cast<std::size_t>(count));
    for (int index = 0; index < count; ++index)
    {
        const CSigZelSignature* signature = m_instructions->ByIndex(index);
        int opcode = signature->Record().opcode;
        // A negative opcode marks an editor instruction. If its STL version is found, that opcode
        // is asked about instead; if there is none, the opcode stays at -1, the device is not
        // asked and the instruction counts as supported.
        if (opcode < 0)
        {
            const CSigZelSignature* stl = m_instructions->ById(signature->Record().stlVersion);
            opcode = stl != nullptr ? stl->Record().opcode : -1;
        }
        bool flag = true;
        if (opcode >= 0)
        {
            hr = ask(opcode, &flag);
            if (FAILED(hr))
                return hr;
        }
        supported.push_back(flag);
    }
    // Entry i of the vector belongs to signature i, which holds because the first pass added
    // exactly one entry per index. The signature flags are shared with the other servers that use
    // this list, while the call and ENO flags below belong to this server alone.
    for (int index = 0; index < count; ++index)
        m_instructions->ByIndex(index)->SetSupported(supported[static_cast<std::size_t>(index)]);
    m_callSupported = call;
    m_parameterCallSupported = parameterCall;
    m_supportsEno = eno != FALSE;
    return S_OK;
}

HRESULT CSigZelServer::GetCPUSupportsENO(int* pSupportsEno)
{
    return SigZelPut(m_supportsEno ? 1 : 0, pSupportsEno);
}

// ---- signatures ----------------------------------------------------------------------------

CSigZelSubroutineList* CSigZelServer::ListFor(int instId) const
{
    // The call id itself stands for the program's own subroutines, and a larger id is the number
    // of a library. Smaller ids are loaded instructions and get null, which keeps the methods that
    // add, rename or remove signatures through this look-up away from them.
    if (instId == SIGZEL_ID_CALL)
        return m_subroutines;
    if (instId > SIGZEL_ID_CALL && m_libraries != nullptr)
        return m_libraries->Find(instId);
    return nullptr;
}

HRESULT CSigZelServer::FindInstruction(int instId, CSigZelSignature** signature) const
{
    *signature = m_instructions != nullptr ? m_instructions->ById(instId) : nullptr;
    return *signature != nullptr ? S_OK : SIGZEL_E_NOT_FOUND;
}

// The common look-up behind most queries. Below the call id the sub-id is ignored and the loaded
// instruction is taken. With the call id, sub-id -1 means the call instruction itself and sub-id 3
// means subroutine 3. With a larger id, sub-id 3 means unit 3 of that library.
HRESULT CSigZelServer::Find(int instId, int subId, CSigZelSignature** signature) const
{
    *signature = nullptr;
    // This case has to come before the range test below, which would otherwise look for -1 among
    // the subroutines.
    if (instId == SIGZEL_ID_CALL && subId == -1)
        return FindInstruction(instId, signature);
    if (instId >= SIGZEL_ID_CALL)
    {
        const CSigZelSubroutineList* list = ListFor(instId);
        *signature = list != nullptr ? list->Find(subId) : nullptr;
        return *signature != nullptr ? S_OK : SIGZEL_E_NOT_FOUND;
    }
    return FindInstruction(instId, signature);
}

// Checks the out-pointer, finds the signature and lets the given function fill in the answer. A
// bad pointer is thus reported before a missing signature, and the function can rely on having a
// signature.
template <class T, class Answer> HRESULT CSigZelServer::AnswerFrom(int instId, int subId, T* out, Answer answer) const
{
    // An interface out-parameter must also be empty, so that no reference is lost.
    if constexpr (std::is_base_of_v<IUnknown, std::remove_pointer_t<T>>)
    {
        // T is the type behind the out-pointer. For an ISigZelSignature** it is an interface
        // pointer and takes this branch; for an int* or a BSTR* it is not, and a null test is
        // enough.
        if (SigZelBadOut(out))
            return E_POINTER;
    }
    else if (out == nullptr)
        return E_POINTER;
    CSigZelSignature* signature = nullptr;
    const HRESULT hr = Find(instId, subId, &signature);
    if (FAILED(hr))
        return hr;
    return answer(*signature, out);
}

HRESULT CSigZelServer::GetSignature(int instId, int subId, ISigZelSignature** ppSignature)
{
    return AnswerFrom(instId, subId, ppSignature,
                      [](CSigZelSignature& signature, ISigZelSignature** out)
                      { return SigZelHandOut<ISigZelSignature>(&signature, out); });
}

HRESULT CSigZelServer::GetSubroutineSignature(int subroutine, ISigZelSignature** ppSignature)
{
    // A subroutine number of -1 gives the signature of the call instruction, because the look-up
    // reads that pair specially.
    return GetSignature(SIGZEL_ID_CALL, subroutine, ppSignature);
}

// The unit's number in the library, as the library's own server numbered its subroutines.
HRESULT CSigZelServer::GetLibrarySignatureByIndex(int libraryNum, int unit, ISigZelSignature** ppSignature)
{
    if (SigZelBadOut(ppSignature))
        return E_POINTER;
    // Ids up to the call id would be read as an instruction or as a subroutine by the common
    // look-up, so they are turned away before it.
    if (libraryNum <= SIGZEL_ID_CALL)
        return SIGZEL_E_NOT_FOUND;
    return GetSignature(libraryNum, unit, ppSignature);
}

// Looks only among the loaded instructions. The call id therefore gives the call instruction here,
// with no need for the sub-id of -1 that GetSignature asks for.
HRESULT CSigZelServer::GetInstructionSignatureByID(int instId, ISigZelSignature** ppSignature)
{
    if (SigZelBadOut(ppSignature))
        return E_POINTER;
    CSigZelSignature* signature = nullptr;
    const HRESULT hr = FindInstruction(instId, &signature);
    if (FAILED(hr))
        return hr;
    return SigZelHandOut<ISigZelSignature>(signature, ppSignature);
}

HRESULT CSigZelServer::GetInstructionSignatureByOpcode(int opcode, ISigZelSignature** ppSignature)
{
    if (SigZelBadOut(ppSignature))
        return E_POINTER;
    CSigZelSignature* signature = m_instructions != nullptr ? m_instructions->ByOpcode(opcode) : nullptr;
    if (signature == nullptr)
        return SIGZEL_E_NOT_FOUND;
    return SigZelHandOut<ISigZelSignature>(signature, ppSignature);
}

HRESULT CSigZelServer::GetInstructionSignatureCount(int* pCount)
{
    // Having no loaded list is not an error here: the count is 0, so a loop over the indexes
    // simply does not run.
    return SigZelPut(m_instructions != nullptr ? m_instructions->Count() : 0, pCount);
}

HRESULT CSigZelServer::GetInstructionSignatureByIndex(int index, ISigZelSignature** ppSignature)
{
    if (SigZelBadOut(ppSignature))
        return E_POINTER;
    if (m_instructions == nullptr)
        return SIGZEL_E_NOT_FOUND;
    // A missing list gives SIGZEL_E_NOT_FOUND above, while an index without a signature gives
    // E_INVALIDARG, so a caller can tell the two apart.
    CSigZelSignature* signature = m_instructions->ByIndex(index);
    if (signature == nullptr)
        return E_INVALIDARG;
    return SigZelHandOut<ISigZelSignature>(signature, ppSignature);
}

HRESULT CSigZelServer::HasASignature(int instId, int subId, int* pHasSignature)
{
    CSigZelSignature* signature = nullptr;
    // A failed look-up is the answer 0 and not an error code; only the out-pointer decides whether
    // the call itself succeeds.
    return SigZelPut(SUCCEEDED(Find(instId, subId, &signature)) ? 1 : 0, pHasSignature);
}

HRESULT CSigZelServer::GetSignatureParameter(int instId, int subId, int index, ISigZelParameter** ppParameter)
{
    return AnswerFrom(instId, subId, ppParameter,
                      [index](CSigZelSignature& signature, ISigZelParameter** out)
                      { return signature.GetParameter(index, out); });
}

HRESULT CSigZelServer::GetSignatureParameterCount(int instId, int subId, int* pCount)
{
    return AnswerFrom(instId, subId, pCount,
                      [](CSigZelSignature& signature, int* out) { return SigZelPut(signature.ParamCount(), out); });
}

// ---- queries by id and sub-id --------------------------------------------------------------

HRESULT CSigZelServer::GetSignatureName(int instId, int subId, BSTR* pName)
{
    return AnswerFrom(instId, subId, pName,
                      [this](CSigZelSignature& signature, BSTR* out)
                      { return SigZelHandOutText(signature.Mnemonic(m_mnemonic), out); });
}

// The reverse of GetSignatureName. Instructions are searched first, then the subroutines, then the
// libraries in the order of their map, and the first match wins: a subroutine named like an
// instruction is not reached by its name.
HRESULT CSigZelServer::GetIdsByName(int* pInstId, int* pSubId, LPCOLESTR name)
{
    if (pInstId == nullptr || pSubId == nullptr)
        return E_POINTER;
    if (name == nullptr || *name == 0)
        return E_INVALIDARG;
    const std::u16string_view wide(name);
    if (m_instructions != nullptr)
    {
        // The instruction names are kept as bytes in the process code page, so the text is
        // converted for this search only; subroutines and libraries are searched with the wide
        // text.
        if (const CSigZelSignature* signature = m_instructions->ByName(ZelFromUtf16(wide, CP_ACP), m_mnemonic))
        {
            // The call instruction is reported with sub-id -1, so that the pair leads back to the
            // instruction when passed to the other queries; with 0 it would mean subroutine 0.
            // Other instructions get 0, which their look-up ignores.
            const int id = signature->Record().id;
            *pInstId = id;
            *pSubId = id == SIGZEL_ID_CALL ? -1 : 0;
            return S_OK;
        }
    }
    // Subroutine number 0 is valid, so the test is for a negative number and not for zero.
    if (const int number = m_subroutines->FindByName(wide); number >= 0)
    {
        *pInstId = SIGZEL_ID_CALL;
        *pSubId = number;
        return S_OK;
    }
    if (m_libraries != nullptr)
    {
        for (int index = 0; index < m_libraries->Count(); ++index)
        {
            const int library = m_libraries->NumAt(index);
            const int unit = m_libraries->Find(library)->FindByName(wide);
            if (unit < 0)
                continue;
            *pInstId = library;
            *pSubId = unit;
            return S_OK;
        }
    }
    return SIGZEL_E_NOT_FOUND;
}

HRESULT CSigZelServer::GetInstructionType(int instId, int subId, eSIGZel_INST_TYPE* pType)
{
    return AnswerFrom(instId, subId, pType,
                      [](CSigZelSignature& signature, eSIGZel_INST_TYPE* out)
                      { return signature.GetInstructionType(out); });
}

HRESULT CSigZelServer::GetInstructionSets(int instId, int subId, int* pSets)
{
    return AnswerFrom(instId, subId, pSets,
                      [](CSigZelSignature& signature, int* out) { return SigZelPut(signature.Record().sets, out); });
}

HRESULT CSigZelServer::GetInstructionIsOverloaded(int instId, int subId, int* pOverloaded)
{
    return AnswerFrom(instId, subId, pOverloaded,
                      [](CSigZelSignature& signature, int* out)
                      { return SigZelPut(signature.Record().overloaded ? 1 : 0, out); });
}

// With useStlVersion the flag of the instruction's STL version, where it has one.
HRESULT CSigZelServer::GetSignatureSetsENO(int instId, int subId, int useStlVersion, int* pSetsEno)
{
    auto answer = [this, useStlVersion](CSigZelSignature& found, int* out)
    {
        const CSigZelSignature* signature = &found;
        if (useStlVersion != 0 && signature->Record().stlVersion >= 0 && m_instructions != nullptr)
        {
            // If the STL version is not in the list, the instruction's own flag is kept as the
            // answer.
            if (const CSigZelSignature* stl = m_instructions->ById(signature->Record().stlVersion))
                signature = stl;
        }
        return SigZelPut(signature->Record().setsEno ? 1 : 0, out);
    };
    return AnswerFrom(instId, subId, pSetsEno, answer);
}

HRESULT CSigZelServer::HasRunModeEdgeBit(int instId, int subId, int* pEdgeBit)
{
    if (pEdgeBit == nullptr)
        return E_POINTER;
    // Ids above 1000 are answered with 0 before any look-up, so they need no loaded list; id 1000
    // itself still goes through the instruction list.
    if (instId > 1000)
    {
        *pEdgeBit = 0;
        return S_OK;
    }
    CSigZelSignature* signature = nullptr;
    const HRESULT hr = FindInstruction(instId, &signature);
    if (FAILED(hr))
        return hr;
    *pEdgeBit = signature->Record().runModeEdgeBit ? 1 : 0;
    return S_OK;
}

HRESULT CSigZelServer::GetSupported(int instId, int subId, int* pSupported)
{
    if (pSupported == nullptr)
        return E_POINTER;
    // An instruction has a support flag of its own, set by UpdateOpcodeSupport. Calls are judged
    // further down by the server's two call flags, since what matters there is the form of the
    // call.
    if (instId < SIGZEL_ID_CALL)
    {
        if (m_instructions == nullptr)
            return S_OK;
        CSigZelSignature* signature = nullptr;
        const HRESULT hr = FindInstruction(instId, &signature);
        if (FAILED(hr))
            return hr;
        *pSupported = signature->Supported() ? 1 : 0;
        return S_OK;
    }
    // A call: whether the controller has the plain call or the call with parameters.
    CSigZelSignature* called = nullptr;
    if (instId == SIGZEL_ID_CALL && subId == -1)
    {
        if (m_instructions == nullptr)
            return S_OK;
        const HRESULT hr = FindInstruction(instId, &called);
        if (FAILED(hr))
            return hr;
    }
    else
    {
        // Reached for subroutines and library units. The signature is needed only for its number
        // of parameters, which chooses between the two call flags: 0 or 1 uses the plain call, 2
        // or more the call with parameters. GetOpCode draws the same line.
        const CSigZelSubroutineList* list = ListFor(instId);
        if (list == nullptr)
            return S_OK;
        called = list->Find(subId);
        if (called == nullptr)
            return SIGZEL_E_NOT_FOUND;
    }
    *pSupported = (called->ParamCount() < 2 ? m_callSupported : m_parameterCallSupported) ? 1 : 0;
    return S_OK;
}

HRESULT CSigZelServer::GetParamProfileInfo(int instId, int subId, int* pTopIndex, int* pPowerFlowIndex,
                                           int* pInputIndex, int* pEnoIndex, int* pOutputIndex, int* pPowerFlowCount,
                                           int* pInputCount, int* pOutputCount, int generateOnCall)
{
    CSigZelSignature* signature = nullptr;
    const HRESULT hr = Find(instId, subId, &signature);
    if (FAILED(hr))
        return hr;
    return signature->GetParamProfileInfo(pTopIndex, pPowerFlowIndex, pInputIndex, pEnoIndex, pOutputIndex,
                                          pPowerFlowCount, pInputCount, pOutputCount, generateOnCall);
}

// ---- queries by id -------------------------------------------------------------------------

HRESULT CSigZelServer::VersionOf(int instId, int* out, int (*pick)(const CSigZelSignature&)) const
{
    // Shared by the version queries: finds the instruction and stores the one id that pick reads
    // from it. The pick argument is a plain function pointer, so the lambdas passed in must not
    // capture anything.
    if (out == nullptr)
        return E_POINTER;
    CSigZelSignature* signature = nullptr;
    const HRESULT hr = FindInstruction(instId, &signature);
    if (FAILED(hr))
        return hr;
    *out = pick(*signature);
    return S_OK;
}

HRESULT CSigZelServer::GetSTLVersion(int instId, int* pId)
{
    return VersionOf(instId, pId, [](const CSigZelSignature& s) { return s.Record().stlVersion; });
}

HRESULT CSigZelServer::GetSTLConversionVersion(int instId, int conversion, int* pId)
{
    // Only the AND and OR conversions have ids of their own; another conversion value falls
    // through to the plain STL version and is not refused.
    if (conversion == eSIGZel_STL_CONVERSION_AND)
        return VersionOf(instId, pId, [](const CSigZelSignature& s) { return s.Record().stlAndVersion; });
    if (conversion == eSIGZel_STL_CONVERSION_OR)
        return VersionOf(instId, pId, [](const CSigZelSignature& s) { return s.Record().stlOrVersion; });
    return GetSTLVersion(instId, pId);
}

HRESULT CSigZelServer::GetLADVersion(int instId, int* pId)
{
    return VersionOf(instId, pId, [](const CSigZelSignature& s) { return s.Record().ladVersion; });
}

HRESULT CSigZelServer::GetFBDVersion(int instId, int* pId)
{
    return VersionOf(instId, pId, [](const CSigZelSignature& s) { return s.Record().fbdVersion; });
}

// ---- byte code -----------------------------------------------------------------------------

HRESULT CSigZelServer::GetOpCode(int instId, int subId, int numOperands, int* pOpcode)
{
    if (pOpcode == nullptr)
        return E_POINTER;
    // Calls are encoded from their operand count alone, without a look-up, so this works with no
    // list loaded. Subroutine 5 with 3 operands gives the parameter call, with 1 operand the plain
    // call, and sub-id -1 gives the plain call whatever the count.
    if (instId == SIGZEL_ID_CALL)
    {
        *pOpcode = numOperands < 2 || subId == -1 ? SIGZEL_OPCODE_CALL : SIGZEL_OPCODE_PARAMETER_CALL;
        return S_OK;
    }
    CSigZelSignature* signature = nullptr;
    const HRESULT hr = FindInstruction(instId, &signature);
    if (FAILED(hr))
        return hr;
    // An editor instruction has no opcode of its own; encoding it would write garbage.
    if (signature->Record().opcode < 0)
        return E_FAIL;
    *pOpcode = signature->Record().opcode;
    return S_OK;
}

HRESULT CSigZelServer::GetCompileFormat(int opcode, eSIGZel_COMPILE_FORMAT* pFormat)
{
    if (pFormat == nullptr)
        return E_POINTER;
    // The format is found by opcode and not by id, so it serves a reader of byte code that does
    // not know the instruction yet.
    CSigZelSignature* signature = m_instructions != nullptr ? m_instructions->ByOpcode(opcode) : nullptr;
    if (signature == nullptr)
        return SIGZEL_E_NOT_FOUND;
    return signature->GetCompileFormat(pFormat);
}

// ---- run-time signatures -------------------------------------------------------------------

HRESULT CSigZelServer::AddSignature(int instId, int subId, LPCOLESTR name, ISigZelSignature* pSignature)
{
    if (instId < 0 || subId < 0)
        return E_INVALIDARG;
    if (pSignature == nullptr)
        return E_POINTER;
    // Only subroutines and libraries already in the map can take a signature; an instruction id or
    // an unknown library has no list and ends here.
    CSigZelSubroutineList* list = ListFor(instId);
    if (list == nullptr)
        return SIGZEL_E_NOT_FOUND;
    // The type is checked before anything is written, so a foreign object changes neither itself
    // nor the list.
    CSigZelSignature* signature = SigZelImplOf<ISigZelSignatureAccess>(pSignature);
    if (signature == nullptr)
        return E_NOINTERFACE;
    // The caller's object is itself renamed and given the new number, then entered under that same
    // number, so the id in the signature and its place in the list agree. A null name is stored as
    // an empty one.
    signature->SetIdAndName(subId, name == nullptr ? std::u16string_view() : std::u16string_view(name));
    list->Set(subId, signature);
    return S_OK;
}

HRESULT CSigZelServer::ChangeSignatureName(int instId, int subId, LPCOLESTR name)
{
    // Going through ListFor means that the names of loaded instructions, which other servers may
    // share, cannot be changed here.
    const CSigZelSubroutineList* list = ListFor(instId);
    CSigZelSignature* signature = list != nullptr ? list->Find(subId) : nullptr;
    if (signature == nullptr)
        return SIGZEL_E_NOT_FOUND;
    signature->SetName(name == nullptr ? std::u16string_view() : std::u16string_view(name));
    return S_OK;
}

HRESULT CSigZelServer::MoveSubroutine(int oldSubId, int newSubId)
{
    // Only the target number is checked here; whether the old number exists is left to the list,
    // whose result is returned as it is.
    if (newSubId < 0)
        return E_INVALIDARG;
    return m_subroutines->Move(oldSubId, newSubId);
}

HRESULT CSigZelServer::RemoveByInstId(int instId, int subId)
{
    CSigZelSubroutineList* list = ListFor(instId);
    // An id without a list and a sub-id without a signature give the same result, so a caller
    // cannot tell them apart by the code.
    if (list == nullptr || !list->Remove(subId))
        return SIGZEL_E_NOT_FOUND;
    return S_OK;
}

// A caller can keep this value beside names it has read and compare later: as long as it is
// unchanged, the names still hold. The sequence belongs to the whole process, so a change in
// another server moves it too.
HRESULT CSigZelServer::GetNameStamp(ULONGLONG* pStamp)
{
    return SigZelPut(SigZelNameStamp(), pStamp);
}
