// The feature server: look-up of records by type and version, records added
// from controllers, and the list of every type and version.
#include "CDeviceZelFeatureServer.h"

#include "CDeviceZelFeatures.h"
#include "FeatFileReader.h"

#include "win/CodePage.h"
#include "win/DebugOutput.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <numeric>

namespace featzel
{
namespace
{

void Trace(const std::string& text)
{
    OutputDebugStringA((text + "\n").c_str());
}

std::u16string_view View(LPCOLESTR text)
{
    return std::u16string_view(text);
}

} // namespace

HRESULT CDeviceZelFeatureServer::LoadFrom(const std::string& path)
{
    try
    {
        m_table = FeatTable::Load(path);
        m_path = path;
        return S_OK;
    }
    catch (const FeatFileError& error)
    {
        Trace(std::string("Device feature file refused: ") + error.what());
        return error.Line() == 0 ? HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) : kBadFeatureFile;
    }
    catch (const std::bad_alloc&)
    {
        return E_OUTOFMEMORY;
    }
}

int CDeviceZelFeatureServer::Find(LPCOLESTR type, LPCOLESTR version) const
{
    std::string typeKey;
    std::string versionKey;
    if (!FeatTable::NormaliseType(View(type), &typeKey) || !FeatTable::NormaliseVersion(View(version), &versionKey))
        return -1;
    return m_table.IndexOf(typeKey, versionKey);
}

HRESULT CDeviceZelFeatureServer::AddFromBuffer(LONG length, BYTE* bytes, LONG* index)
{
    if (bytes == nullptr || index == nullptr)
        return E_POINTER;
    if (length <= 0)
        return E_INVALIDARG;
    try
    {
        const std::string text(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
        *index = m_table.Add(FeatFileReader::ParseOne(text, "feature list"));
        return S_OK;
    }
    catch (const FeatFileError& error)
    {
        Trace(std::string("Refused device features: ") + error.what());
        return E_INVALIDARG;
    }
    catch (const std::bad_alloc&)
    {
        return E_OUTOFMEMORY;
    }
}

HRESULT CDeviceZelFeatureServer::GetAtFromString(LPCOLESTR type, LPCOLESTR version, IDeviceZelFeatures** features)
{
    if (features == nullptr || type == nullptr || version == nullptr)
        return E_POINTER;
    *features = nullptr;
    const int index = Find(type, version);
    if (index < 0)
        return eDEVICEZel_ERROR_NO_RECORD;
    CDeviceZelFeatures* object = nullptr;
    try
    {
        object = new CDeviceZelFeatures();
        object->AddRef();
        object->SetRecord(m_table.All()[static_cast<std::size_t>(index)]);
    }
    catch (const std::bad_alloc&)
    {
        if (object != nullptr)
            object->Release();
        return E_OUTOFMEMORY;
    }
    const HRESULT hr = object->QueryInterface(IDeviceZelFeatures::iid, reinterpret_cast<void**>(features));
    object->Release();
    return hr;
}

HRESULT CDeviceZelFeatureServer::DeSerializeToBuffer(LPCOLESTR type, LPCOLESTR version, LONG* length, BYTE** bytes)
{
    if (type == nullptr || version == nullptr || length == nullptr || bytes == nullptr)
        return E_POINTER;
    const int index = Find(type, version);
    if (index < 0)
        return eDEVICEZel_ERROR_NO_RECORD;
    const std::string text = FeatFileReader::Serialise(m_table.All()[static_cast<std::size_t>(index)]);
    auto* buffer = static_cast<BYTE*>(CoTaskMemAlloc(text.size()));
    if (buffer == nullptr)
        return E_OUTOFMEMORY;
    std::memcpy(buffer, text.data(), text.size());
    *bytes = buffer;
    *length = static_cast<LONG>(text.size());
    return S_OK;
}

HRESULT CDeviceZelFeatureServer::SerializeFeaturesOnClose()
{
    if (!m_table.HasAdditions())
        return S_OK;
    try
    {
        m_table.SaveAdditions(m_path);
        return S_OK;
    }
    catch (const std::bad_alloc&)
    {
        return E_OUTOFMEMORY;
    }
    catch (const std::exception& error)
    {
        Trace(std::string("Device feature file not written: ") + error.what());
        return E_FAIL;
    }
}

HRESULT CDeviceZelFeatureServer::GetAllTypesAndVersions(BOOL cpuOnly, LONG sortOrder, LONG* count,
                                                        sDEVICEZel_TYPE_AND_VERSION** list)
{
    if (count == nullptr || list == nullptr)
        return E_POINTER;
    if (sortOrder != 0 && sortOrder != 1)
        return E_INVALIDARG;
    const auto& records = m_table.All();
    std::vector<std::size_t> order(records.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    if (sortOrder == 1)
    {
        std::stable_sort(
            order.begin(), order.end(),
            [&](std::size_t a, std::size_t b)
            { return std::tie(records[a].type, records[a].version) < std::tie(records[b].type, records[b].version); });
    }
    auto* entries = static_cast<sDEVICEZel_TYPE_AND_VERSION*>(
        CoTaskMemAlloc(std::max<std::size_t>(order.size(), 1) * sizeof(sDEVICEZel_TYPE_AND_VERSION)));
    if (entries == nullptr)
        return E_OUTOFMEMORY;
    for (std::size_t i = 0; i < order.size(); ++i)
    {
        const FeatRecord& r = records[order[i]];
        const std::string version = FeatTable::DottedVersion(r.version);
        std::memset(&entries[i], 0, sizeof entries[i]);
        std::memcpy(entries[i].aszDeviceType, r.type.data(),
                    std::min(r.type.size(), sizeof entries[i].aszDeviceType - 1));
        std::memcpy(entries[i].aszDeviceVersion, version.data(),
                    std::min(version.size(), sizeof entries[i].aszDeviceVersion - 1));
    }
    *list = entries;
    *count = static_cast<LONG>(order.size());
    return S_OK;
}

HRESULT CDeviceZelFeatureServer::GetProfilePath(LPOLESTR* path)
{
    if (path == nullptr)
        return E_POINTER;
    const auto slash = m_path.rfind('/');
    const std::u16string folder =
        ZelToUtf16(slash == std::string::npos ? std::string("./") : m_path.substr(0, slash + 1), CP_UTF8);
    auto* buffer = static_cast<LPOLESTR>(CoTaskMemAlloc((folder.size() + 1) * sizeof(OLECHAR)));
    if (buffer == nullptr)
        return E_OUTOFMEMORY;
    std::copy(folder.begin(), folder.end(), buffer);
    buffer[folder.size()] = 0;
    *path = buffer;
    return S_OK;
}

} // namespace featzel
