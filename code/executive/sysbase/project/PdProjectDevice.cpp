// PdProject: the device profile and the controller link through the connection server.
#include "Sysbase/project/PdProject.h"
#include "Sysbase/code/PdInstructionList.h"

#include "Sysbase/project/PdComServers.h"
#include "Sysbase/data/PdCrossRefElementList.h"

HRESULT PdProject::CreateProfile()
{
    PdInstructionList::DropPassMemo();
    const HRESULT hr = m_DeviceProfile.CreateProfile();
    PdObject* pObject = GetElementListObject();
    if (auto* pCrossRef =
            pObject != nullptr ? static_cast<PdCrossRefElementList*>(pObject->QueryBase(g_pdXRefID)) : nullptr)
        pCrossRef->SetDeviceFeatures(m_DeviceProfile.GetProfile());
    return hr;
}

LONG PdProject::ReleaseProfile()
{
    PdObject* pObject = GetElementListObject();
    if (auto* pCrossRef =
            pObject != nullptr ? static_cast<PdCrossRefElementList*>(pObject->QueryBase(g_pdXRefID)) : nullptr)
        pCrossRef->SetDeviceFeatures(nullptr);
    m_DeviceProfile.ReleaseProfile();
    return 0;
}

LONG PdProject::SetProfileInformation()
{
    if (g_pIDeviceZelFeatureServer == nullptr || m_FeatureList.GetSize() == 0)
        return 0;
    LONG index = 0;
    g_pIDeviceZelFeatureServer->AddFromBuffer(static_cast<LONG>(m_FeatureList.GetSize()), m_FeatureList.GetData(),
                                              &index);
    return 0;
}

HRESULT PdProject::UpdateOpcodeSupport(IDeviceZelOpcode* pOpcodes)
{
    if (!m_pSigServer)
        return E_POINTER;
    PdInstructionList::DropPassMemo();
    return m_pSigServer->UpdateOpcodeSupport(pOpcodes);
}

HRESULT PdProject::CacheActualDevObj(const sCOMMZel_NETWORK_INFO& destination)
{
    return m_DeviceProfile.CacheActualDevObj(g_pIComm, g_pIDeviceZelFeatureServer, destination);
}

HRESULT PdProject::GetActualDevice(const sCOMMZel_NETWORK_INFO& destination, IDeviceZelFeatures2** ppDevice)
{
    return m_DeviceProfile.GetActualDevice(g_pIComm, g_pIDeviceZelFeatureServer, destination, m_CommRemoteAddress,
                                           ppDevice);
}

HRESULT PdProject::GetActualDeviceType(const sCOMMZel_NETWORK_INFO& destination, CString& type, CString& version)
{
    return m_DeviceProfile.GetActualDeviceType(g_pIComm, g_pIDeviceZelFeatureServer, destination, m_CommRemoteAddress,
                                               type, version);
}

eCOMMZel_NETWORK_TYPE PdProject::GetActualNetworkType() const
{
    return PdDeviceProfile::GetActualNetworkType(g_pIComm);
}

HRESULT PdProject::IsPLCPasswordProtected(BOOL& flag)
{
    return PdDeviceProfile::IsPLCPasswordProtected(g_pIComm, m_CommRemoteAddress, flag);
}

HRESULT PdProject::IsPLCRestrictedUpload(BOOL& flag)
{
    return PdDeviceProfile::IsPLCRestrictedUpload(g_pIComm, m_CommRemoteAddress, flag);
}
