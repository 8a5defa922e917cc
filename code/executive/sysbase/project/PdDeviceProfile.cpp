// PdDeviceProfile: creation of the device profile, the held features of the connected
// controller and the controller queries made through the connection server.
#include "Sysbase/project/PdDeviceProfile.h"

#include "Sysbase/project/PdComServers.h"

#include <Ifaceset/object/EXString.h>
#include <com/ComApi.h>

namespace
{
// System data word that holds the controller's password level.
constexpr LONG PASSWORD_WORD_OFFSET = 186;
// Both values are compared with the whole word in the two queries at the end; they are not bit
// masks.
constexpr WORD NOT_PROTECTED = 1;
constexpr WORD UPLOAD_RESTRICTED = 4;

HRESULT CreateFeatures(IDeviceZelFeatures2** ppFeatures)
{
    return CoCreateInstance(CLSID_DeviceZelFeatures, nullptr, CLSCTX_ALL, IDeviceZelFeatures2::iid,
                            reinterpret_cast<void**>(ppFeatures));
}

// Frees task memory on every way out.
struct TaskText
{
    // Starts as null because the destructor also runs when the call that should fill it has
    // failed, and CoTaskMemFree accepts null.
    LPOLESTR m_p = nullptr;
    ~TaskText() { CoTaskMemFree(m_p); }
};
struct TaskBytes
{
    BYTE* m_p = nullptr;
    ~TaskBytes() { CoTaskMemFree(m_p); }
};
} // namespace

// Drops the old profile first, so m_pProfile is null if both attempts fail. The second attempt
// follows a registration of the class, which covers a machine where the component is present but
// not yet registered.
HRESULT PdDeviceProfile::CreateProfile()
{
    m_pProfile.Release();
    HRESULT hr = CreateFeatures(&m_pProfile);
    if (SUCCEEDED(hr))
        return hr;
    AutoRegister("CLSID_DeviceZelFeatures");
    return CreateFeatures(&m_pProfile);
}

// Asks the controller for its type and version texts, has the feature server turn them into a byte
// buffer, and loads that buffer into pDevice. The caller must supply pDevice; it is not checked
// here.
HRESULT PdDeviceProfile::LoadActual(ICommZel* pComm, IDeviceZelFeatureServer* pServer,
                                    const sCOMMZel_NETWORK_INFO& destination, IDeviceZelFeatures2* pDevice)
{
    if (pComm == nullptr || pServer == nullptr)
        return E_POINTER;
    TaskText type;
    TaskText version;
    HRESULT hr = pComm->GetActualDevice(destination, &type.m_p, &version.m_p);
    if (FAILED(hr))
        return hr;
    LONG length = 0;
    TaskBytes bytes;
    hr = pServer->DeSerializeToBuffer(type.m_p, version.m_p, &length, &bytes.m_p);
    if (FAILED(hr))
        return hr;
    return pDevice->SerializeUsingBuffer(length, bytes.m_p);
}

// Holds the features of the connected controller so that later GetActualDevice calls need no
// communication. Calls nest: after two of these, the first ReleaseActualDevObj brings the count
// from 2 to 1 and the object stays.
HRESULT PdDeviceProfile::CacheActualDevObj(ICommZel* pComm, IDeviceZelFeatureServer* pServer,
                                           const sCOMMZel_NETWORK_INFO& destination)
{
    // Once features are held, the arguments are not looked at; a call for another destination only
    // raises the count.
    if (m_nCacheCount > 0)
    {
        ++m_nCacheCount;
        return S_OK;
    }
    if (pComm == nullptr)
        return E_POINTER;
    // Polling first ends the call early when the station does not answer, before a feature object
    // is created.
    HRESULT hr = pComm->SendPoll(destination);
    if (FAILED(hr))
        return hr;
    CComPtr<IDeviceZelFeatures2> pDevice;
    hr = CreateFeatures(&pDevice);
    if (FAILED(hr))
        return hr;
    hr = LoadActual(pComm, pServer, destination, pDevice);
    if (FAILED(hr))
        return hr;
    // Object and count are set together, and only after loading has worked, so a failed call needs
    // no matching release.
    m_pActual = pDevice;
    m_nCacheCount = 1;
    return hr;
}

void PdDeviceProfile::ReleaseActualDevObj()
{
    // A surplus release is ignored and cannot take the count below zero.
    if (m_nCacheCount <= 0)
        return;
    if (--m_nCacheCount == 0)
        m_pActual.Release();
}

// On entry *ppDevice chooses the way the result is delivered: null asks for an object, which the
// caller must release, and anything else is an object to be filled in place. The held features are
// preferred to a query of the controller.
HRESULT PdDeviceProfile::GetActualDevice(ICommZel* pComm, IDeviceZelFeatureServer* pServer,
                                         const sCOMMZel_NETWORK_INFO& destination,
                                         const sCOMMZel_NETWORK_INFO& commRemote, IDeviceZelFeatures2** ppDevice) const
{
    if (ppDevice == nullptr)
        return E_POINTER;
    if (m_pActual)
    {
        // The caller receives the held object itself with one more reference, not a copy, so
        // changing it changes what later callers see.
        if (*ppDevice == nullptr)
        {
            *ppDevice = m_pActual;
            (*ppDevice)->AddRef();
            return S_OK;
        }
        // The caller's object takes the held features; its reference stays the caller's.
        LONG length = 0;
        TaskBytes bytes;
        const HRESULT hr = m_pActual->DeSerializeToBuffer(&length, &bytes.m_p);
        return FAILED(hr) ? hr : (*ppDevice)->SerializeUsingBuffer(length, bytes.m_p);
    }
    // A negative station address means that the destination names no station, and the project's
    // communication address takes its place.
    const sCOMMZel_NETWORK_INFO& target = destination.m_nPROFIBUSAddress < 0 ? commRemote : destination;
    if (*ppDevice != nullptr)
        return LoadActual(pComm, pServer, target, *ppDevice);
    // The new object stays in the smart pointer until it is loaded. A failure therefore releases
    // it and leaves *ppDevice null.
    CComPtr<IDeviceZelFeatures2> pDevice;
    HRESULT hr = CreateFeatures(&pDevice);
    if (FAILED(hr))
        return hr;
    hr = LoadActual(pComm, pServer, target, pDevice);
    if (FAILED(hr))
        return hr;
    *ppDevice = pDevice.Detach();
    return hr;
}

HRESULT PdDeviceProfile::GetActualDeviceType(ICommZel* pComm, IDeviceZelFeatureServer* pServer,
                                             const sCOMMZel_NETWORK_INFO& destination,
                                             const sCOMMZel_NETWORK_INFO& commRemote, CString& type,
                                             CString& version) const
{
    CComPtr<IDeviceZelFeatures2> pDevice;
    HRESULT hr = GetActualDevice(pComm, pServer, destination, commRemote, &pDevice);
    if (FAILED(hr))
        return hr;
    TaskText typeText;
    TaskText versionText;
    hr = pDevice->GetDeviceType(&typeText.m_p);
    if (FAILED(hr))
        return hr;
    hr = pDevice->GetDeviceVersion(&versionText.m_p);
    if (FAILED(hr))
        return hr;
    // Both texts are fetched before either output is written, so on failure type and version keep
    // their old values.
    type = EXString(typeText.m_p).GetString();
    version = EXString(versionText.m_p).GetString();
    return hr;
}

// Only access point data that was read successfully and names the H1 protocol gives TCP/IP. A null
// pComm or a failed query falls back to the other type.
eCOMMZel_NETWORK_TYPE PdDeviceProfile::GetActualNetworkType(ICommZel* pComm)
{
    sCOMMZel_AP_DATA data{};
    if (pComm != nullptr && SUCCEEDED(pComm->GetAccessPointData(&data)) && data.m_eProtocol == eCOMMZel_PROTOCOL_H1)
        return eCOMMZel_NETWORK_TYPE_TCPIP;
    return eCOMMZel_NETWORK_TYPE_Tarvic;
}

HRESULT PdDeviceProfile::ReadPasswordWord(ICommZel* pComm, const sCOMMZel_NETWORK_INFO& destination, WORD& word)
{
    if (pComm == nullptr)
        return E_POINTER;
    sCOMMZel_MEM_STRUCT item{};
    item.m_sAddress.m_eMemMode = 0;
    item.m_sAddress.m_eMemType = eCOMMZel_MEM_TYPE_WORD;
    item.m_sAddress.m_dwMemoryArea = eCOMMZel_MEM_AREA_SD;
    item.m_sAddress.m_nByteOffset = PASSWORD_WORD_OFFSET;
    item.m_sAddress.m_nBitOffset = 0;
    item.m_nNumberOfAddr = 1;
    HRESULT hr = pComm->DataRead(destination, &item, 1);
    // Takes ownership of the reply before the result is tested, so the memory is freed on the
    // error returns too.
    TaskBytes data{item.m_pData};
    if (FAILED(hr))
        return hr;
    // The call as a whole can succeed while this item failed; the item carries its own error code.
    if (FAILED(item.m_lErrorCode))
        return item.m_lErrorCode;
    // A reply shorter than the word gives no value rather than a read past its end.
    if (data.m_p == nullptr || item.m_nDataLength < 2)
        return E_FAIL;
    // The high byte comes first: the bytes 0x00 0x04 give the word 4.
    word = static_cast<WORD>(data.m_p[0] << 8 | data.m_p[1]);
    return hr;
}

// Every value but 1 counts as protected. The flag is also FALSE when the read failed, so it means
// something only together with a successful result.
HRESULT PdDeviceProfile::IsPLCPasswordProtected(ICommZel* pComm, const sCOMMZel_NETWORK_INFO& destination, BOOL& flag)
{
    flag = FALSE;
    WORD word = 0;
    const HRESULT hr = ReadPasswordWord(pComm, destination, word);
    if (SUCCEEDED(hr))
        flag = word != NOT_PROTECTED;
    return hr;
}

// TRUE for the word 4 alone; a controller with another level is protected but not reported here.
// As above, a failed read leaves FALSE.
HRESULT PdDeviceProfile::IsPLCRestrictedUpload(ICommZel* pComm, const sCOMMZel_NETWORK_INFO& destination, BOOL& flag)
{
    flag = FALSE;
    WORD word = 0;
    const HRESULT hr = ReadPasswordWord(pComm, destination, word);
    if (SUCCEEDED(hr))
        flag = word == UPLOAD_RESTRICTED;
    return hr;
}
