// TableDocument: the table file of a container.
#include <Hostbridge/tables/TableDocument.h>

#include <Hostbridge/host/HbArchive.h>
#include <Hostbridge/stations/HbTypeTree.h>
#include <Hostbridge/tables/NamedTableElement.h>
#include <Hostbridge/stations/Stations.h>

TableDocument::TableDocument()
{
    for (const auto& [type, node] : HbTypeTreeRoot().Nodes())
    {
        switch (node->TableKind())
        {
        case 0x145100:
            m_typeMap[type] = &m_first;
            break;
        case 0x145200:
            m_typeMap[type] = &m_second;
            break;
        case 0x145300:
            m_typeMap[type] = &m_stations;
            break;
        default:
            break;
        }
    }
}

TableObject* TableDocument::TableForType(LONG type) const
{
    const auto found = m_typeMap.find(type);
    return found != m_typeMap.end() ? found->second : nullptr;
}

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
