// The check that the fuzz targets of wizard configurations make on a description block:
// bytes the reader refuses leave its cursor where it was; a block it takes is written out
// again and must read back into an object that `same` finds equal to the first.
#pragma once

#include <Ifaceset/object/StatusCode.h>
#include <Ifaceset/wizard/EX_DescriptionCursor.h>
#include <afx/CArray.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace zelfuzz
{

// `same` is called as same(first, again, reader) with the reader of the written block after
// the second read. Returns whether the bytes were taken.
template <typename Object, typename Same>
bool ReadBackDescription(const std::uint8_t* data, std::size_t size, Object& object, Same same)
{
    EX_DescriptionReader cursor(data, data + size);
    try
    {
        if (object.InitFromDescriptionParam(cursor) == 0)
        {
            if (cursor.GetPosition() != data)
                std::abort();
            return false;
        }
    }
    catch (const CStatusException&)
    {
        return false;
    }
    CByteArray param;
    object.GetDescriptionParam(param);
    Object again;
    EX_DescriptionReader reader(param.GetData(), param.GetData() + param.GetSize());
    if (again.InitFromDescriptionParam(reader) != 1 || !same(object, again, reader))
        std::abort();
    return true;
}

} // namespace zelfuzz
