// PdSysDataModule: Sysbase as an in-process COM server: the project server class SysDataZel
// (CSysData), which owns a project of its own, and the library's exported COM entry points.
// The class stays private to this file so that no other library instantiates its templates.
#include <SysbaseInterfaces/project/ISysDataZel.h>
#include <Sysbase/project/PdComServers.h>
#include <Sysbase/project/PdProject.h>
#include <Sysbase/project/PdProjectDataZel.h>

#include <Regbroker/Regbroker.h>
#include <com/ComApi.h>
#include <com/ZelServerModule.h>
#include <registry/Registry.h>
#include <win/CodePage.h>

#include <memory>
#include <string>
#include <new>

namespace
{

constexpr LONG kWrongPassword = static_cast<LONG>(0xA000013E);

CString Narrow(LPCOLESTR text)
{
    return CString(ZelFromUtf16(std::u16string_view(text)).c_str());
}

// The project name of a file path: after the last folder separator, before the first dot.
CString ProjectNameOf(const CString& path)
{
    CString name = path;
    const int backslash = name.ReverseFind('\\');
    const int slash = name.ReverseFind('/');
    const int cut = backslash > slash ? backslash : slash;
    if (cut >= 0)
        name = name.Mid(cut + 1);
    const int dot = name.Find('.');
    if (dot >= 0)
        name = name.Left(dot);
    return name;
}

class CSysData final : public ZelComObject<CSysData, ISysDataZel>
{
public:
    static constexpr CLSID clsid = CLSID_SysDataZel;

    // Each instance keeps a signature server of its own for its project.
    HRESULT FinalConstruct()
    {
        m_pProject = std::make_unique<PdProject>();
        m_pProject->SetServerObject(GetUnknown());
        if (FAILED(m_pSigServer.CoCreateInstance(CLSID_SigZelServer, nullptr, CLSCTX_ALL)))
        {
            AutoRegister("CLSID_SigZelServer");
            m_pSigServer.CoCreateInstance(CLSID_SigZelServer, nullptr, CLSCTX_ALL);
        }
        if (m_pSigServer != nullptr)
        {
            m_pSigServer->CreateInstructionSignatures(nullptr);
            m_pProject->SetSigServer(m_pSigServer);
        }
        return S_OK;
    }

    ~CSysData() override
    {
        m_pProject.reset();
        m_pSigServer.Release();
    }

    // The project's data interfaces are answered by this object.
    HRESULT QueryInterfaceExtra(REFIID riid, void** ppvObject)
    {
        if (!m_pProject)
            return E_NOINTERFACE;
        return m_pProject->InnerQueryInterface(riid, ppvObject);
    }

    HRESULT SaveProjectAs(LPCOLESTR pszFileName) override
    {
        if (!m_pProject)
            return S_OK;
        if (pszFileName == nullptr)
            return E_POINTER;
        const CString path = Narrow(pszFileName);
        m_pProject->SetName(EXString(ProjectNameOf(path)));
        return m_pProject->SavePrj(path);
    }

    HRESULT OpenProject(LPCOLESTR pszFileName, LPCOLESTR pszPassword) override
    {
        if (pszFileName == nullptr || pszPassword == nullptr)
            return E_POINTER;
        const LONG result = m_pProject->OpenPrj(Narrow(pszFileName), Narrow(pszPassword), CString());
        if (result == 0)
            return S_OK;
        return result == kWrongPassword ? SYSDATAZEL_E_PASSWORD : SYSDATAZEL_E_OPEN;
    }

    HRESULT InitNewProject() override
    {
        CString bin;
        if (CRDCLg_oRegLMach* pMachine = GetLocalMachineRegistryObject())
            bin = pMachine->m_Product.m_Version.m_General.m_Paths.m_Bin.GetValue();
        CString path;
        path.Format("%s/PlindoraTemplate.pdp", static_cast<const char*>(bin));
        return m_pProject->OpenPrj(path, CString(), CString());
    }

    ISigZelServer* SigServer() const { return m_pSigServer; }

private:
    std::unique_ptr<PdProject> m_pProject;
    CComPtr<ISigZelServer> m_pSigServer;
};

const ZelClassRegistration kClasses[] = {
    {CLSID_SysDataZel, SYSDATAZEL_PROGID_1, SYSDATAZEL_PROGID, "Zelkor Pd Project Server", "Apartment"},
};

} // namespace

ZEL_COM_EXPORT HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv)
{
    return ZelGetClassObject<CSysData>(rclsid, riid, ppv);
}

ZEL_COM_EXPORT HRESULT DllCanUnloadNow()
{
    return ZelModuleCanUnloadNow();
}

ZEL_COM_EXPORT HRESULT DllRegisterServer()
{
    const HRESULT hr = ZelModuleRegisterServer(kClasses);
    if (FAILED(hr))
        return hr;
    // The class names the type library that declares its interfaces; unregistering the class
    // removes its key with this entry.
    const std::string key = "CLSID\\" + ZelGuidToString(CLSID_SysDataZel) + "\\TypeLib";
    const std::string library = ZelGuidToString(LIBID_SysDataZel);
    if (RegSetValueA(HKEY_CLASSES_ROOT, key.c_str(), REG_SZ, library.c_str(), static_cast<DWORD>(library.size() + 1)) !=
        ERROR_SUCCESS)
        return REGDB_E_WRITEREGDB;
    return hr;
}

ZEL_COM_EXPORT HRESULT DllUnregisterServer()
{
    return ZelModuleUnregisterServer(kClasses);
}
