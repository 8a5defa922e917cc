// PdUndoAreaIo: the pieces that the snapshots of several managers write alike: a full id
// (key, protection and GUID), so that an object put back keeps every part of its id.
#pragma once

#include <Ifaceset/object/CCompMemFile.h>
#include <Ifaceset/object/Pd_ID.h>

inline void PdStoreUndoId(CCompMemFile& file, const Pd_ID& id)
{
    file.WriteLong(id.type);
    file.WriteWord(id.offset);
    file.WriteDWord(id.protection);
    file.WriteGuid(id.guid);
}

inline Pd_ID PdRetrieveUndoId(CCompMemFile& file)
{
    Pd_ID id;
    id.type = file.ReadLong();
    id.offset = file.ReadWord();
    id.protection = file.ReadDWord();
    id.guid = file.ReadGuid();
    return id;
}
