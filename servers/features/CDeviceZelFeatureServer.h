// The device feature server (coclass DeviceZelFeatureServer): the records of
// every known controller, loaded from the feature file when the object is made.
#pragma once

#include "FeatTable.h"
#include "Featserver/IDeviceZelFeatures.h"

#include "com/ZelComObject.h"

#include <string>

namespace featzel
{

class CDeviceZelFeatureServer final : public ZelComObject<CDeviceZelFeatureServer, IDeviceZelFeatureServer>
{
public:
    static constexpr CLSID clsid = CLSID_DeviceZelFeatureServer;
    // The creation result for a feature file that breaks a rule (the error,
    // with file and line, goes to the debug output).
    static constexpr HRESULT kBadFeatureFile = ZelResult(0x8007000D);

    // Loads the feature file of the default folder; a missing file gives
    // HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), a malformed one kBadFeatureFile.
    HRESULT FinalConstruct() { return LoadFrom(FeatTable::DefaultPath()); }
    HRESULT LoadFrom(const std::string& path);

    HRESULT AddFromBuffer(LONG length, BYTE* bytes, LONG* index) override;
    HRESULT GetAtFromString(LPCOLESTR type, LPCOLESTR version, IDeviceZelFeatures** features) override;
    HRESULT DeSerializeToBuffer(LPCOLESTR type, LPCOLESTR version, LONG* length, BYTE** bytes) override;
    HRESULT SerializeFeaturesOnClose() override;
    HRESULT GetAllTypesAndVersions(BOOL cpuOnly, LONG sortOrder, LONG* count,
                                   sDEVICEZel_TYPE_AND_VERSION** list) override;
    HRESULT GetProfilePath(LPOLESTR* path) override;

private:
    // The index of the record that the two texts name, or -1.
    int Find(LPCOLESTR type, LPCOLESTR version) const;

    std::string m_path;
    FeatTable m_table;
};

} // namespace featzel
