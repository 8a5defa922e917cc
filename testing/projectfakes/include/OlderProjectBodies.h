// Project bodies of every older version (0 to 15), written field by field as a writer of that
// version laid them out, for the tests and the fuzz seeds. The system block of bodies before
// version 14 is the older page layout of the fixture that the caller hands in (its format-5
// form; from version 7 on the expansion module addresses follow the pulse catch bits).
#pragma once

#include <Sysbase/data/PdDataBlockMap.h>
#include <Sysbase/symbols/PdGlbTableMap.h>
#include <Sysbase/code/PdPouMap.h>
#include <Sysbase/project/PdProject.h>
#include <Sysbase/data/PdStatusChartMap.h>
#include <Sysbase/project/PdString.h>
#include <Ifaceset/wizard/PdWizardConfigList.h>

#include <Ifaceset/object/CCompMemFile.h>
#include <Ifaceset/object/EXCompilerProperties.h>

#include <cstring>
#include <string>

namespace zeltest
{

inline std::string FileBytes(CCompMemFile& file)
{
    std::string bytes(static_cast<std::size_t>(file.GetLength()), '\0');
    file.SeekToBegin();
    if (!bytes.empty())
        file.ReadBytes(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

// The system block as a body of version v (before 14) holds it, from the format-5 fixture.
// Before version 2 the analog input filters are an 8-byte record without a version byte.
inline std::string OlderSystemBlock(int v, const std::string& format5)
{
    if (v > 1 && v <= 6)
        return format5;
    CCompMemFile file;
    file.Write(format5.data(), static_cast<UINT>(format5.size()));
    file.SeekToBegin();
    PdProject scratch;
    EXSBData& data = scratch.SystemBlockData();
    data.GetProtection().Retrieve(file, 1);
    data.GetDigitalOutputTable().Retrieve(file, 1);
    data.GetRetentiveRanges().Retrieve(file, 1);
    data.GetCommunicationParms().Retrieve(file, 1);
    data.GetDigitalInputFilters().Retrieve(file, 1);
    const auto analogStart = static_cast<std::size_t>(file.GetPosition());
    data.GetAnalogInputFilters().Retrieve(file, 0);
    const auto analogEnd = static_cast<std::size_t>(file.GetPosition());
    data.GetPulseCatchBits().Retrieve(file, 1);
    const auto at = static_cast<std::size_t>(file.GetPosition());
    if (v <= 1)
        return format5.substr(0, analogStart) + std::string("\x0F\0\x04\x02\0\0\0\0", 8) + format5.substr(analogEnd);
    std::string modules;
    for (int i = 0; i < 7; ++i)
        modules += std::string("\x03\0\0\0\x40\0\0\0\0\0\0\0\0\0\0\0", 16);
    return format5.substr(0, at) + modules + format5.substr(at);
}

// A model string in the form a body of version v reads it (a version byte from 10 on).
inline void WriteBodyString(CCompMemFile& file, int v, const char* text)
{
    if (v >= 10)
        PdString(text).Store(file);
    else
        file.WriteWordString(CString(text));
}

// A whole body of version v (0 to 15) with settings away from their defaults, the device
// named in the form of its version, and empty maps.
inline std::string OlderBody(int v, const std::string& format5)
{
    CCompMemFile file;
    file.WriteByte(static_cast<BYTE>(v));
    if (v == 12)
    {
        file.WriteDWord(0x0A00A8C0);
    }
    else if (v > 12)
    {
        file.WriteByte(3);
        file.WriteLong(5);
        file.WriteDWord(0x0A00A8C0);
    }
    if (v >= 11)
        PdString("3.1.0.0").Store(file);
    if (v >= 9)
        WriteBodyString(file, v, "Older");
    file.WriteByte(1); // default name
    file.WriteByte(0); // a byte that version 16 dropped
    file.WriteByte(0); // editor
    file.WriteByte(1); // address mode
    if (v >= 2)
        file.WriteByte(2); // status mode
    if (v >= 8)
        file.WriteByte(0); // project type
    if (v == 2)
        file.WriteByte(0);
    if (v < 7)
    {
        BYTE record[368] = {};
        std::memcpy(record + 4, "CPU L2", 7);
        std::memcpy(record + 28, "01.22", 6);
        if (v == 0)
        {
            file.Write(record, 52);
        }
        else
        {
            file.WriteByte(2);
            file.Write(record, sizeof record);
        }
    }
    BYTE print[PRINT_PROPERTIES::Size + 8] = {};
    print[3] = 0x33;
    if (v == 0)
    {
        file.Write(print, sizeof print);
    }
    else
    {
        file.WriteByte(1);
        file.Write(print, PRINT_PROPERTIES::Size);
    }
    for (int i = 0; i < 6; ++i)
    {
        if (v >= 3)
            file.WriteByte(1);
        for (int w = 0; w < (v >= 3 ? 6 : 5); ++w)
            file.WriteWord(static_cast<WORD>(10 * i + w));
    }
    if (v >= 4)
    {
        CByteArray unknown;
        unknown.Add('u');
        unknown.Add('p');
        file.WriteByteArray(unknown);
    }
    const SYSTEMTIME t{2020, 1, 0, 2, 3, 4, 5, 6};
    if (v >= 5)
    {
        file.WriteSystemTime(t);
        file.WriteSystemTime(t);
        file.WriteByte(0);
    }
    if (v >= 15)
    {
        file.WriteSystemTime(t);
        file.WriteSystemTime(t);
    }
    if (v >= 14)
    {
        PdProject current;
        current.SystemBlockData().Store(file);
    }
    else
    {
        const std::string sysblock = OlderSystemBlock(v, format5);
        file.Write(sysblock.data(), static_cast<UINT>(sysblock.size()));
    }
    if (v < 15)
        file.WriteWord(9); // station
    file.WriteByte(4);     // baud rate
    for (int i = 0; i < 4; ++i)
        file.WriteSystemTime(t);
    PdPouMap().Store(file);
    PdGlbTableMap().Store(file);
    PdStatusChartMap().Store(file);
    PdDataBlockMap().Store(file);
    if (v >= 7)
    {
        WriteBodyString(file, v, "CPU L3");
        WriteBodyString(file, v, "02.01");
        CByteArray features;
        features.Add('f');
        file.WriteByteArray(features);
    }
    if (v >= 6)
        PdWizardConfigList().Store(file);
    if (v >= 7)
        EXCompilerProperties().Store(file);
    if (v >= 9)
        file.WriteGuid(GUID{0x1234ABCD, 0x1111, 0x2222, {1, 2, 3, 4, 5, 6, 7, 8}});
    return FileBytes(file);
}

} // namespace zeltest
