// TableDocument: the table file of a container.
#include "Hostbridge/TableDocument.h"

#include "Hostbridge/HbArchive.h"
#include "Hostbridge/NamedTableElement.h"
#include "Hostbridge/Stations.h"

void TableDocument::Read(std::string_view bytes, int kind)
{
    HbRegisterStationClasses();
    HbDocumentKind() = kind;
    HbArchive ar(bytes);
    if (kind > 0)
        ar.ReadDword();
    // File order: the tables of parent types 0x145100, 0x145200 and 0x145300.
    m_first.Serialize(ar);
    m_second.Serialize(ar);
    m_stations.Serialize(ar);
}

std::string TableDocument::Write(int kind)
{
    HbDocumentKind() = kind;
    HbArchive ar;
    if (kind > 0)
        ar.WriteDword(kTableDocumentSchema);
    m_first.Serialize(ar);
    m_second.Serialize(ar);
    m_stations.Serialize(ar);
    return ar.Bytes();
}
