// The stored form of a model object, and the check that the fuzz targets of stored records
// make: bytes that a record reader takes must give an object whose stored form reads back
// into the same stored form; bytes it refuses must be refused with the status exception.
#pragma once

#include <Ifaceset/object/CCompMemFile.h>
#include <Ifaceset/object/StatusCode.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace zelfuzz
{

template <typename Object> std::string StoredBytes(const Object& object)
{
    CCompMemFile file;
    object.Store(file);
    std::string bytes(static_cast<std::size_t>(file.GetLength()), '\0');
    file.SeekToBegin();
    if (!bytes.empty())
        file.ReadBytes(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

template <typename Object> void ReadBackRecord(const std::uint8_t* data, std::size_t size)
{
    CCompMemFile file;
    file.Write(data, static_cast<UINT>(size));
    file.SeekToBegin();
    Object object;
    try
    {
        object.Retrieve(file);
    }
    catch (const CStatusException&)
    {
        return;
    }
    const std::string stored = StoredBytes(object);
    CCompMemFile again;
    again.Write(stored.data(), static_cast<UINT>(stored.size()));
    again.SeekToBegin();
    Object reread;
    reread.Retrieve(again);
    if (again.GetRemaining() != 0 || StoredBytes(reread) != stored)
        std::abort();
}

} // namespace zelfuzz
