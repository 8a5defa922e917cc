// PdIdRecord: the stored id of an entry of the unit, data block and status chart maps.
#pragma once

#include <Ifaceset/object/CCompMemFile.h>
#include <Ifaceset/object/Pd_ID.h>

class PdIdRecord final
{
public:
    // Id record version 7: type, offset, protection and GUID.
    static void Store(CCompMemFile& file, const Pd_ID& id)
    {
        file.WriteByte(7);
        file.WriteLong(id.type);
        file.WriteWord(id.offset);
        file.WriteDWord(id.protection);
        file.WriteGuid(id.guid);
    }

    // An id record with its version byte (withVersion), else the early form: type and offset
    // packed in one double word. Record versions up to 6 hold the packed form too.
    static Pd_ID Retrieve(CCompMemFile& file, bool withVersion)
    {
        Pd_ID id;
        const BYTE idVersion = withVersion ? file.ReadByte() : 0;
        if (idVersion > 6)
        {
            id.type = file.ReadLong();
            id.offset = file.ReadWord();
            id.protection = file.ReadDWord();
            id.guid = file.ReadGuid();
            return id;
        }
        const DWORD value = file.ReadDWord();
        id.type = static_cast<Pd_IDType>(value >> 16);
        id.offset = static_cast<WORD>(value & 0xFFFF);
        return id;
    }
};
