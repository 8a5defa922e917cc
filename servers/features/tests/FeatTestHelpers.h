// Small helpers of the Featserver tests: task-memory texts and objects made in process.
#pragma once

#include "CDeviceZelFeatureServer.h"
#include "CDeviceZelFeatures.h"

#include "com/ComPtr.h"

#include <string>

namespace featzel_test
{

// Takes a task-memory wide text (ASCII) and frees it.
inline std::string TakeText(LPOLESTR text)
{
    std::string narrow;
    for (LPOLESTR p = text; p != nullptr && *p != 0; ++p)
        narrow += static_cast<char>(*p);
    CoTaskMemFree(text);
    return narrow;
}

// A features object holding the record of a serialised text.
inline CComPtr<IDeviceZelFeatures2> FeaturesFrom(const std::string& text)
{
    CComPtr<IDeviceZelFeatures2> features;
    if (FAILED(ZelCreateInstance<featzel::CDeviceZelFeatures>(IDeviceZelFeatures2::iid,
                                                              reinterpret_cast<void**>(&features))))
        return nullptr;
    std::string bytes = text;
    if (FAILED(features->SerializeUsingBuffer(static_cast<LONG>(bytes.size()), reinterpret_cast<BYTE*>(bytes.data()))))
        return nullptr;
    return features;
}

// A feature server loaded from a file.
inline CComPtr<IDeviceZelFeatureServer> ServerFrom(const std::string& path, HRESULT* result = nullptr)
{
    auto* server = new featzel::CDeviceZelFeatureServer();
    CComPtr<IDeviceZelFeatureServer> holder(server);
    const HRESULT hr = server->LoadFrom(path);
    if (result != nullptr)
        *result = hr;
    return FAILED(hr) ? nullptr : holder;
}

} // namespace featzel_test
