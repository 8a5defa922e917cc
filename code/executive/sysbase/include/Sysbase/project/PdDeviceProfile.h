// PdDeviceProfile: the project's device profile (a device feature object loaded with the
// features of the project's controller) and the features of the connected controller, held
// while the online services ask for them.
#pragma once

#include <Featserver/IDeviceZelFeatures.h>
#include <LinkeightInterfaces/ICommZel.h>
#include <afx/CString.h>
#include <com/ComPtr.h>

class PdDeviceProfile
{
public:
    PdDeviceProfile() = default;
    PdDeviceProfile(const PdDeviceProfile&) = delete;
    PdDeviceProfile& operator=(const PdDeviceProfile&) = delete;

    // A new device feature object as IDeviceZelFeatures2; when creation fails the server's
    // library is registered and creation is tried once more.
    HRESULT CreateProfile();
    void ReleaseProfile() { m_pProfile.Release(); }
    IDeviceZelFeatures2* GetProfile() const { return m_pProfile; }

    // Opens (or extends) a period in which the connected controller's features are held.
    HRESULT CacheActualDevObj(ICommZel* pComm, IDeviceZelFeatureServer* pServer,
                              const sCOMMZel_NETWORK_INFO& destination);
    // Closes one period; the features go when the last one closes.
    void ReleaseActualDevObj();
    LONG GetCacheCount() const { return m_nCacheCount; }

    // The connected controller's features: a destination with a negative station address is
    // replaced by `commRemote`. With *ppDevice null a new object is handed out (the caller
    // owns one reference); with an object given, the features are loaded into it. While the
    // features are held (CacheActualDevObj) they come from there.
    HRESULT GetActualDevice(ICommZel* pComm, IDeviceZelFeatureServer* pServer, const sCOMMZel_NETWORK_INFO& destination,
                            const sCOMMZel_NETWORK_INFO& commRemote, IDeviceZelFeatures2** ppDevice) const;
    HRESULT GetActualDeviceType(ICommZel* pComm, IDeviceZelFeatureServer* pServer,
                                const sCOMMZel_NETWORK_INFO& destination, const sCOMMZel_NETWORK_INFO& commRemote,
                                CString& type, CString& version) const;

    // TCP/IP when the connection server's access point speaks it, else Tarvic.
    static eCOMMZel_NETWORK_TYPE GetActualNetworkType(ICommZel* pComm);
    // The controller's password word (system data byte 186): protected when it is not 1,
    // upload restricted when it is 4. A failed read returns its result and leaves the flag 0.
    static HRESULT IsPLCPasswordProtected(ICommZel* pComm, const sCOMMZel_NETWORK_INFO& destination, BOOL& flag);
    static HRESULT IsPLCRestrictedUpload(ICommZel* pComm, const sCOMMZel_NETWORK_INFO& destination, BOOL& flag);

private:
    static HRESULT ReadPasswordWord(ICommZel* pComm, const sCOMMZel_NETWORK_INFO& destination, WORD& word);
    static HRESULT LoadActual(ICommZel* pComm, IDeviceZelFeatureServer* pServer,
                              const sCOMMZel_NETWORK_INFO& destination, IDeviceZelFeatures2* pDevice);

    CComPtr<IDeviceZelFeatures2> m_pProfile;
    CComPtr<IDeviceZelFeatures2> m_pActual;
    LONG m_nCacheCount = 0;
};
