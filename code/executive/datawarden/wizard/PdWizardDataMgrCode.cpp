// PdWizardDataMgr: the code-generation primitives with which every wizard generator builds
// its program units line by line in STL.
#include <Datawarden/wizard/PdWizardDataMgr.h>

#include <ExecgateInterfaces/ProjectSettings.h>
#include <Datawarden/documents/PdPouDataMgr.h>
#include <Datawarden/documents/PdPrjDataMgr.h>
#include <Datawarden/documents/PdVarDataMgr.h>
#include <Sysbase/code/PdBaseOperand.h>
#include <Sysbase/project/PdComment.h>
#include <Sysbase/code/PdLineElement.h>
#include <Sysbase/project/PdProjectList.h>
#include <Sysbase/project/PdString.h>

#include <cstring>
#include <map>
#include <memory>

namespace
{

// The trace line names the manager's source, as every raising place of the generators does.
[[noreturn]] void ThrowWizardStatus(LONG status, int line)
{
    ThrowStatusCode(status, line, "wizdatamgr");
}

#define WIZ_CODE_CHECK(call)                                                                                           \
    do                                                                                                                 \
    {                                                                                                                  \
        const LONG wizStatus = (call);                                                                                 \
        if (wizStatus != 0)                                                                                            \
            ThrowWizardStatus(wizStatus, __LINE__);                                                                    \
    } while (0)

// A record field of the given width: the text cut to width - 1 bytes and terminated.
template <size_t N> void CopyCutField(char (&field)[N], const CString& text)
{
    const std::string& bytes = text.Str();
    const size_t count = bytes.size() < N - 1 ? bytes.size() : N - 1;
    std::memcpy(field, bytes.data(), count);
    field[count] = '\0';
}

bool IsGraphicalEditorCode(PROGRAMMING_EDITOR editor)
{
    return editor == PD_EDITOR_LAD || editor == PD_EDITOR_FBD || editor == PD_EDITOR_IEC_LD ||
           editor == PD_EDITOR_IEC_FBD;
}

} // namespace

LONG PdWizardDataMgr::ReadEditor()
{
    return g_PrjDataMgr.GetEditor(editor);
}

void PdWizardDataMgr::ValidateGeneratedName(const CString& name)
{
    if (name.GetLength() == 0)
        ThrowWizardStatus(SC_WIZ_NAME_EMPTY, __LINE__);
    if (name.GetLength() > MaxGeneratedNameLength)
        ThrowWizardStatus(SC_WIZ_NAME_TOO_LONG, __LINE__);
}

void PdWizardDataMgr::GeneratePOU(Pd_IDType type, const char* name, Pd_ID& id)
{
    WIZ_CODE_CHECK(g_PouDataMgr.Insert(type, id, PD_LANG_STL));
    WIZ_CODE_CHECK(g_PouDataMgr.SetName(id, PdString(name)));
    WORD count = 0;
    WIZ_CODE_CHECK(m_Pou.GetNetCnt(id, count));
    if (count != 0)
        WIZ_CODE_CHECK(m_Pou.Delete(id, 0, count));
    WIZ_CODE_CHECK(m_Pou.SetComment(id, PdString("")));
}

void PdWizardDataMgr::GeneratePOUat(Pd_ID id, const char* name)
{
    WIZ_CODE_CHECK(g_PouDataMgr.InsertAt(id));
    WIZ_CODE_CHECK(g_PouDataMgr.SetName(id, PdString(name)));
    WORD count = 0;
    WIZ_CODE_CHECK(m_Pou.GetNetCnt(id, count));
    if (count != 0)
        WIZ_CODE_CHECK(m_Pou.Delete(id, 0, count));
    WIZ_CODE_CHECK(m_Pou.SetComment(id, PdString("")));
}

void PdWizardDataMgr::FindOrGeneratePOU(Pd_IDType type, const char* name, Pd_ID& id, bool& bCreated)
{
    ValidateGeneratedName(CString(name));
    bCreated = false;
    Pd_ID found;
    if (g_PouDataMgr.FindPouByName(name, found) == 0)
    {
        // Only a unit of the type that carries the generated protection is the wizard's own.
        Pd_PROTECTION protection = 0;
        WIZ_CODE_CHECK(g_PouDataMgr.GetProtection(found, protection));
        if (found.type != type || protection != GeneratedPouProtection)
            ThrowWizardStatus(SC_WIZ_NAME_TAKEN, __LINE__);
        id = found;
        return;
    }
    GeneratePOU(type, name, id);
    bCreated = true;
}

namespace
{

// The built-in passwords of the wizard kinds, by kind.
struct WizardPasswordDefault
{
    WIZARD_CONFIG_TYPE m_nType;
    const char* m_pDefault;
};
const WizardPasswordDefault WizardPasswordDefaults[] = {
    {WIZ_KIND_ASI_MODULE, "K2V8"},
    {WIZ_KIND_DATA_LOG, "P7N3"},
    {WIZ_KIND_MODEM_MODULE, "D3Y7"},
    {WIZ_KIND_ETHERNET_MODULE, "Q9B6"},
    {WIZ_KIND_POSITION_MODULE, "T8P2"},
    {WIZ_KIND_INTERNET_MODULE, "C8L4"},
    {WIZ_KIND_PULSE_OUTPUTS, "Z6D1"},
    {WIZ_KIND_RECIPE, "H5T2"},
    {WIZ_KIND_TEXT_DISPLAY, "X1F5"},
    {WIZ_KIND_NET_READ_WRITE, "R3X9"},
    {WIZ_KIND_PID, "M4Q7"},
};

std::map<WIZARD_CONFIG_TYPE, CString>& WizardPasswords()
{
    static std::map<WIZARD_CONFIG_TYPE, CString> passwords = []
    {
        std::map<WIZARD_CONFIG_TYPE, CString> defaults;
        for (const WizardPasswordDefault& entry : WizardPasswordDefaults)
            defaults[entry.m_nType] = CString(entry.m_pDefault);
        return defaults;
    }();
    return passwords;
}

} // namespace

CString PdWizardDataMgr::GetProtectionPassword(WIZARD_CONFIG_TYPE type)
{
    const auto it = WizardPasswords().find(type);
    return it != WizardPasswords().end() ? it->second : CString();
}

bool PdWizardDataMgr::SetProtectionPassword(WIZARD_CONFIG_TYPE type, const CString& password)
{
    const auto it = WizardPasswords().find(type);
    if (it == WizardPasswords().end() || password.GetLength() != 4)
        return false;
    it->second = password;
    return true;
}

CString PdWizardDataMgr::GetProtectionPasswordSetting(WIZARD_CONFIG_TYPE type)
{
    if (WizardPasswords().count(type) == 0)
        return CString();
    CString name;
    name.Format("WizardPassword%d", static_cast<int>(type));
    return name;
}

void PdWizardDataMgr::ProtectPOU(const Pd_ID& pou, const CString& password)
{
    WIZ_CODE_CHECK(g_PouDataMgr.SetProtection(pou, GeneratedPouProtection, password));
}

void PdWizardDataMgr::GenerateNetwork(const Pd_ID& pou, WORD network, const CString& title)
{
    GenerateNetwork(pou, network);
    WIZ_CODE_CHECK(m_Pou.SetTitle(pou, network, PdString(title)));
}

void PdWizardDataMgr::GenerateNetwork(const Pd_ID& pou, WORD network)
{
    WIZ_CODE_CHECK(m_Pou.Insert(pou, network, 1, PD_LANG_STL));
}

void PdWizardDataMgr::SetNetworkComment(const Pd_ID& pou, WORD network, const CString& comment)
{
    WIZ_CODE_CHECK(m_Pou.SetComment(pou, network, PdString(comment)));
}

void PdWizardDataMgr::GenerateInstruction(const Pd_ID& pou, WORD line, WORD network, WORD instruction,
                                          const COperand* pOperands, WORD count)
{
    PdLineElement element(g_pProject);
    element.SetInstId(instruction);
    for (WORD i = 0; i < count; ++i)
    {
        std::unique_ptr<CBaseOperand> pOperand(PdBaseOperand::CreateOperand(pOperands[i]));
        if (pOperand == nullptr)
            ThrowWizardStatus(SC_WIZ_BAD_ROW, __LINE__);
        element.InsertOperand(i, pOperand.get());
    }
    WIZ_CODE_CHECK(m_Txt.StoreLine(pou, network, line, element, 0));
}

void PdWizardDataMgr::GenerateInstruction(const Pd_ID& pou, WORD line, WORD network, WORD instruction,
                                          const COperand* pOperands, WORD count, const CString& comment)
{
    GenerateInstruction(pou, line, network, instruction, pOperands, count);
    PdComment text{PdString(comment)};
    text.SetType(PD_COMMENT_CODE);
    WIZ_CODE_CHECK(m_Txt.StoreLine(pou, network, line, text));
}

void PdWizardDataMgr::SetAddressOperandAt(int slot, ADDRESSING_MODE mode, MEMORY_AREA_MASK area, OPERAND_SIZE size,
                                          DWORD offset)
{
    ADDRESS_STRUCT address;
    address.m_eMode = mode;
    address.m_eSize = size;
    address.m_eArea = area;
    address.m_ulOffset = offset;
    SetAddressStructAt(slot, address);
}

void PdWizardDataMgr::SetAddressStructAt(int slot, const ADDRESS_STRUCT& address)
{
    // SetAddress resets the literal and variable parts and the flags; the words stay.
    m_Operands[slot].SetAddress(address);
}

void PdWizardDataMgr::SetLiteralOperandAt(int slot, LITERAL_TYPE type, OPERAND_SIZE size, DWORD value)
{
    COperand& operand = m_Operands[slot];
    operand.m_nKind = OPERAND_LITERAL;
    operand.m_Literal = LITERAL_STRUCT();
    operand.m_Literal.m_eType = type;
    operand.m_Literal.m_eSize = size;
    operand.m_Literal.m_Data.m_ulValue = value;
    operand.m_Address = ADDRESS_STRUCT();
    operand.m_Variable = VARIABLE_STRUCT();
    operand.m_dwFlags = 0;
}

void PdWizardDataMgr::SetOperandUnionAt(int slot, COperand operand)
{
    m_Operands[slot] = operand;
}

void PdWizardDataMgr::SetPOUProperties(const Pd_ID& pou, const PdString& author, const PdString& comment)
{
    PdString name;
    WIZ_CODE_CHECK(g_PouDataMgr.GetName(pou, name));
    OBJECT_PROPERTIES properties{};
    CopyCutField(properties.m_szName, name.m_Text);
    CopyCutField(properties.m_szAuthor, author.m_Text);
    CopyCutField(properties.m_szComment, comment.m_Text);
    WIZ_CODE_CHECK(g_PouDataMgr.SetProperties(pou, properties));
    // The properties record does not carry the comment into the unit.
    PdString cut(CString(properties.m_szComment));
    WIZ_CODE_CHECK(g_PouDataMgr.SetComment(pou, cut));
}

void PdWizardDataMgr::GeneratePOUParameter(const Pd_ID& pou, WORD row, DWORD dataType, const CString& name,
                                           const CString& comment)
{
    WIZ_CODE_CHECK(g_VarDataMgr.SetName(pou, row, name, 0, 1));
    WIZ_CODE_CHECK(g_VarDataMgr.SetDataType(pou, row, dataType, 1));
    if (comment.GetLength() != 0)
        WIZ_CODE_CHECK(g_VarDataMgr.SetComment(pou, row, comment, 1));
}

void PdWizardDataMgr::ReverseCompileIfNecessary(const Pd_ID& pou)
{
    if (!IsGraphicalEditorCode(editor))
        return;
    WORD errors = 0;
    WORD size = 0;
    WIZ_CODE_CHECK(g_PouDataMgr.CompilePou(pou, errors, size, 0));
    WIZ_CODE_CHECK(g_PouDataMgr.ReverseCompilePou(pou, PD_LANG_NONE));
}

CString PdWizardDataMgr::GenerateAddressStringForComment(const ADDRESS_STRUCT& address, int nAdded)
{
    const char* pFormat = nullptr;
    switch (address.m_eArea)
    {
    case AREA_I:
        pFormat = "IB%d";
        break;
    case AREA_Q:
        pFormat = "QB%d";
        break;
    case AREA_V:
        pFormat = "VB%d";
        break;
    case AREA_M:
        pFormat = "MB%d";
        break;
    case AREA_SM:
        pFormat = "SMB%d";
        break;
    default:
        return CString();
    }
    CString text;
    text.Format(pFormat, static_cast<int>(address.m_ulOffset) + nAdded);
    return text;
}

#undef WIZ_CODE_CHECK
