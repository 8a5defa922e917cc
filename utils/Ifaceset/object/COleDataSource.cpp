// COleDataSource: the formats of one clipboard change and the installed clipboard access.
#include <Ifaceset/object/COleDataSource.h>

namespace
{
IZelClipboardAccess* s_pAccess = nullptr;
}

void ZelSetClipboardAccess(IZelClipboardAccess* pAccess)
{
    s_pAccess = pAccess;
}

IZelClipboardAccess* ZelGetClipboardAccess()
{
    return s_pAccess;
}

void COleDataSource::CacheGlobalData(UINT format, std::vector<BYTE> data)
{
    for (auto& item : m_Items)
    {
        if (item.first == format)
        {
            item.second = std::move(data);
            return;
        }
    }
    m_Items.emplace_back(format, std::move(data));
}

bool COleDataSource::SetClipboard() const
{
    return s_pAccess != nullptr && s_pAccess->SetSource(*this);
}
