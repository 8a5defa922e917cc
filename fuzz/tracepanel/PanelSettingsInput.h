// The input of the trace panel's settings target: records of a value name's index (among the
// names the panel stores), a value type and the value's bytes, each a length byte and that
// many bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zelfuzz
{

struct PanelValue
{
    std::uint8_t name = 0;
    std::uint8_t type = 0;
    std::string bytes;
};

inline std::vector<PanelValue> PanelValues(const std::uint8_t* data, std::size_t size)
{
    std::vector<PanelValue> values;
    std::size_t at = 0;
    while (at + 3 <= size)
    {
        PanelValue value;
        value.name = data[at];
        value.type = data[at + 1];
        const std::size_t length = data[at + 2];
        at += 3;
        const std::size_t taken = length < size - at ? length : size - at;
        value.bytes.assign(reinterpret_cast<const char*>(data + at), taken);
        at += taken;
        values.push_back(std::move(value));
    }
    return values;
}

inline std::string PanelInput(const std::vector<PanelValue>& values)
{
    std::string input;
    for (const PanelValue& value : values)
    {
        input += static_cast<char>(value.name);
        input += static_cast<char>(value.type);
        input += static_cast<char>(value.bytes.size() < 255 ? value.bytes.size() : 255);
        input += value.bytes.substr(0, 255);
    }
    return input;
}

} // namespace zelfuzz
