// The features object: answers every question from its one record.
#include "CDeviceZelFeatures.h"

#include "FeatFileReader.h"

#include "win/DebugOutput.h"

#include <cstring>
#include <new>

namespace featzel
{
namespace
{

// The timer instructions: TONR keeps its value (retentive timers); TON, TOF and
// TP, in the maker's and the IEC forms, use the plain timers.
constexpr LONG kRetentiveTimerIds[] = {501, 856};
constexpr LONG kPlainTimerIds[] = {500, 502, 505, 506, 507, 855, 857};

template <std::size_t N> bool Contains(const LONG (&ids)[N], LONG id)
{
    for (LONG each : ids)
    {
        if (each == id)
            return true;
    }
    return false;
}

HRESULT TaskString(const std::string& text, LPOLESTR* out)
{
    auto* buffer = static_cast<LPOLESTR>(CoTaskMemAlloc((text.size() + 1) * sizeof(OLECHAR)));
    if (buffer == nullptr)
        return E_OUTOFMEMORY;
    for (std::size_t i = 0; i < text.size(); ++i)
        buffer[i] = static_cast<unsigned char>(text[i]);
    buffer[text.size()] = 0;
    *out = buffer;
    return S_OK;
}

} // namespace

HRESULT CDeviceZelFeatures::Flag(BOOL* out, FeatFlag flag) const
{
    return Answer(out,
                  [&](const FeatRecord& r, BOOL* o)
                  {
                      *o = r.Has(flag) ? TRUE : FALSE;
                      return S_OK;
                  });
}

HRESULT CDeviceZelFeatures::Count(LONG* out, FeatCount count) const
{
    return Answer(out,
                  [&](const FeatRecord& r, LONG* o)
                  {
                      *o = static_cast<LONG>(r.Count(count));
                      return S_OK;
                  });
}

HRESULT CDeviceZelFeatures::Positive(BOOL* out, FeatCount count) const
{
    return Answer(out,
                  [&](const FeatRecord& r, BOOL* o)
                  {
                      *o = r.Count(count) > 0 ? TRUE : FALSE;
                      return S_OK;
                  });
}

HRESULT CDeviceZelFeatures::IsModel(BOOL* out, FeatModel model) const
{
    return Answer(out,
                  [&](const FeatRecord& r, BOOL* o)
                  {
                      *o = r.model == model ? TRUE : FALSE;
                      return S_OK;
                  });
}

HRESULT CDeviceZelFeatures::GetDeviceType(LPOLESTR* type)
{
    return Answer(type, [](const FeatRecord& r, LPOLESTR* o) { return TaskString(r.type, o); });
}

HRESULT CDeviceZelFeatures::GetDeviceVersion(LPOLESTR* version)
{
    return Answer(version, [](const FeatRecord& r, LPOLESTR* o) { return TaskString(r.version, o); });
}

HRESULT CDeviceZelFeatures::IsCPULx(BOOL* is)
{
    return Answer(is,
                  [](const FeatRecord& r, BOOL* o)
                  {
                      *o = r.IsLx() ? TRUE : FALSE;
                      return S_OK;
                  });
}

HRESULT CDeviceZelFeatures::IsCPUMx(BOOL* is)
{
    return Answer(is,
                  [](const FeatRecord& r, BOOL* o)
                  {
                      *o = r.IsMx() ? TRUE : FALSE;
                      return S_OK;
                  });
}

HRESULT CDeviceZelFeatures::IsChinaCPU(BOOL* is)
{
    return Answer(is,
                  [](const FeatRecord& r, BOOL* o)
                  {
                      *o = r.china ? TRUE : FALSE;
                      return S_OK;
                  });
}

HRESULT CDeviceZelFeatures::SerializeUsingBuffer(LONG length, BYTE* bytes)
{
    if (length < 0)
        return E_INVALIDARG;
    if (length == 0)
        return eDEVICEZel_ERROR_NO_RECORD;
    if (bytes == nullptr)
        return E_POINTER;
    try
    {
        const std::string text(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
        SetRecord(FeatFileReader::ParseOne(text, "feature list"));
        return S_OK;
    }
    catch (const FeatFileError& error)
    {
        OutputDebugStringA((std::string("Refused device features: ") + error.what() + "\n").c_str());
        return E_INVALIDARG;
    }
    catch (const std::bad_alloc&)
    {
        return E_OUTOFMEMORY;
    }
}

HRESULT CDeviceZelFeatures::DeSerializeToBuffer(LONG* length, BYTE** bytes)
{
    if (length == nullptr || bytes == nullptr)
        return E_POINTER;
    if (!m_record)
        return E_UNEXPECTED;
    const std::string text = FeatFileReader::Serialise(*m_record);
    auto* buffer = static_cast<BYTE*>(CoTaskMemAlloc(text.size()));
    if (buffer == nullptr)
        return E_OUTOFMEMORY;
    std::memcpy(buffer, text.data(), text.size());
    *bytes = buffer;
    *length = static_cast<LONG>(text.size());
    return S_OK;
}

HRESULT CDeviceZelFeatures::IsPortSupported(LONG port, BOOL* supported)
{
    return Answer(supported,
                  [&](const FeatRecord& r, BOOL* o)
                  {
                      *o = r.ports.count(port) != 0 ? TRUE : FALSE;
                      return S_OK;
                  });
}

HRESULT CDeviceZelFeatures::IsBaudRateSupported(LONG port, LONG baudRate, BOOL* supported)
{
    return Answer(supported,
                  [&](const FeatRecord& r, BOOL* o)
                  {
                      auto it = r.ports.find(port);
                      *o = it != r.ports.end() && it->second.count(baudRate) != 0 ? TRUE : FALSE;
                      return S_OK;
                  });
}

HRESULT CDeviceZelFeatures::IsDeviceProtocolSupported(LONG port, LONG deviceType, LONG protocol, LONG protocolType,
                                                      BOOL* supported)
{
    return Answer(supported,
                  [&](const FeatRecord& r, BOOL* o)
                  {
                      const std::array<int, 4> key{port, deviceType, protocol, protocolType};
                      *o = r.protocols.count(key) != 0 ? TRUE : FALSE;
                      return S_OK;
                  });
}

HRESULT CDeviceZelFeatures::GetMemoryLimits(LONG memoryType, LONG* value)
{
    return Answer(value,
                  [&](const FeatRecord& r, LONG* o)
                  {
                      auto it = r.memory.find(memoryType);
                      if (it == r.memory.end())
                          return E_INVALIDARG;
                      *o = static_cast<LONG>(it->second);
                      return S_OK;
                  });
}

HRESULT CDeviceZelFeatures::IsHSCSupported(LONG counter, BOOL* supported)
{
    return Answer(supported,
                  [&](const FeatRecord& r, BOOL* o)
                  {
                      *o = r.hsc.count(counter) != 0 ? TRUE : FALSE;
                      return S_OK;
                  });
}

HRESULT CDeviceZelFeatures::IsHSCModeSupported(LONG counter, LONG mode, BOOL* supported)
{
    return Answer(supported,
                  [&](const FeatRecord& r, BOOL* o)
                  {
                      auto it = r.hsc.find(counter);
                      *o = it != r.hsc.end() && it->second.count(mode) != 0 ? TRUE : FALSE;
                      return S_OK;
                  });
}

HRESULT CDeviceZelFeatures::IsPTOLinearAccelSupported(LONG pulseOutput, BOOL* supported)
{
    return Answer(supported,
                  [&](const FeatRecord& r, BOOL* o)
                  {
                      auto it = r.pto.find(pulseOutput);
                      *o = it != r.pto.end() && it->second ? TRUE : FALSE;
                      return S_OK;
                  });
}

HRESULT CDeviceZelFeatures::GetTimerResolution(LONG timer, LONG instructionId, LONG* milliseconds)
{
    return Answer(milliseconds,
                  [&](const FeatRecord& r, LONG* o)
                  {
                      const bool retentive = Contains(kRetentiveTimerIds, instructionId);
                      if (!retentive && !Contains(kPlainTimerIds, instructionId))
                          return E_INVALIDARG;
                      for (const FeatTimerRange& range : r.timers)
                      {
                          if (timer >= range.first && timer <= range.last && range.retentive == retentive)
                          {
                              *o = range.milliseconds;
                              return S_OK;
                          }
                      }
                      return E_INVALIDARG;
                  });
}

HRESULT CDeviceZelFeatures::IsPgmMCSizeSupported(LONG sizeCode, BOOL* supported)
{
    return Answer(supported,
                  [&](const FeatRecord& r, BOOL* o)
                  {
                      *o = r.cartridgeSizes.count(sizeCode) != 0 ? TRUE : FALSE;
                      return S_OK;
                  });
}

HRESULT CDeviceZelFeatures::IsOpcodeSupported(LONG opcode, BOOL* supported)
{
    return Answer(supported,
                  [&](const FeatRecord& r, BOOL* o)
                  {
                      *o = r.missingOpcodes.count(opcode) == 0 ? TRUE : FALSE;
                      return S_OK;
                  });
}

} // namespace featzel
