// Window placements, editor window order and the recent-file list in the current-user tree.
#include <Plindora/app/PdWindowPlacement.h>

#include <Plindora/app/PdDesktopRecent.h>

#include <Regbroker/Regbroker.h>
#include <registry/RegistryWriteBatch.h>
#include <ui/windows/UiTypes.h>

#include <QFile>

#include <algorithm>

namespace
{

constexpr const char* kKindKeys[6] = {
    "MainWindow", "OB", "DataBlockWindow", "StatusChartWindow", "SymbolTableWindow", "CrossReferenceWindow"};

CRegDeclKey* WindowsKey()
{
    CRDCLg_oRegCUser* user = GetCurrentUserRegistryObject();
    return user ? &user->m_Product.m_Windows : nullptr;
}

CRegDeclKey* RecentKey()
{
    CRDCLg_oRegCUser* user = GetCurrentUserRegistryObject();
    return user ? user->m_Product.GetChildKey("Recent File List") : nullptr;
}

} // namespace

CRegDeclKey* PdGetWindowPlacementKey(int nKind)
{
    if (nKind < 0 || nKind > 5)
        return nullptr;
    CRegDeclKey* windows = WindowsKey();
    return windows ? windows->GetChildKey(kKindKeys[nKind]) : nullptr;
}

LONG PdReadWindowPlacement(int nKind, PdWindowPlacement& placement)
{
    CRegDeclKey* key = PdGetWindowPlacementKey(nKind);
    if (!key)
        return PD_BAD_WINDOW_KIND;
    placement.visible = key->ReadIntValue("Visible", nKind == 1 ? 1 : 0);
    placement.minimized = key->ReadIntValue("Minimized", 0);
    placement.maximized = key->ReadIntValue("Maximized", 0);
    placement.x = key->ReadIntValue("X", 50);
    placement.y = key->ReadIntValue("Y", 50);
    placement.width = key->ReadIntValue("Width", -1);
    placement.height = key->ReadIntValue("Height", -1);
    if (placement.x < -2049 || placement.x > 2048)
        placement.x = 0;
    if (placement.y < -2049 || placement.y > 2048)
        placement.y = 0;
    if (nKind == 0 && placement.width == -1 && placement.height == -1)
    {
        placement.x = 100;
        placement.y = 100;
        placement.width = std::max(200, GetSystemMetrics(SM_CXSCREEN) - 200);
        placement.height = std::max(200, GetSystemMetrics(SM_CYSCREEN) - 200);
    }
    return 0;
}

LONG PdWriteWindowPlacement(int nKind, const PdWindowPlacement& placement)
{
    CRegDeclKey* key = PdGetWindowPlacementKey(nKind);
    if (!key)
        return PD_BAD_WINDOW_KIND;
    const ZelRegistryWriteBatch batch; // the placement in one save
    key->WriteIntValue("Visible", placement.visible);
    key->WriteIntValue("Minimized", placement.minimized);
    key->WriteIntValue("Maximized", placement.maximized);
    key->WriteIntValue("X", placement.x);
    key->WriteIntValue("Y", placement.y);
    key->WriteIntValue("Width", placement.width);
    key->WriteIntValue("Height", placement.height);
    return 0;
}

QRect PdFitIntoArea(const QRect& window, const QRect& area)
{
    if (!area.isValid())
        return window;
    if (!window.isValid())
        return area;
    const int width = std::min(window.width(), area.width());
    const int height = std::min(window.height(), area.height());
    const int x = std::clamp(window.x(), area.left(), area.left() + area.width() - width);
    const int y = std::clamp(window.y(), area.top(), area.top() + area.height() - height);
    return {x, y, width, height};
}

QRect PdFollowArea(const QRect& window, const QRect& wanted, const QRect& before, const QRect& now)
{
    // A few pixels of slack: a window fitted to the area stands inside its frame.
    constexpr int kSlack = 8;
    const bool filled = before.isValid() && window.left() - before.left() <= kSlack &&
                        window.top() - before.top() <= kSlack && before.right() - window.right() <= kSlack &&
                        before.bottom() - window.bottom() <= kSlack;
    if (filled && now.isValid())
        return PdFitIntoArea(now.adjusted(window.left() - before.left(), window.top() - before.top(),
                                          window.right() - before.right(), window.bottom() - before.bottom()),
                             now);
    return PdFitIntoArea(wanted.isValid() ? wanted : window, now);
}

LONG PdSaveEditorWindowOrder(const std::array<BYTE, 5>& order)
{
    CRegDeclKey* windows = WindowsKey();
    CRegDeclKey* key = windows ? windows->GetChildKey("Order") : nullptr;
    if (!key)
        return 0;
    const ZelRegistryWriteBatch batch;
    for (int i = 0; i < 5; ++i)
        key->WriteIntValueFormName("%d", i + 1, order[i]);
    return 0;
}

std::array<BYTE, 5> PdLoadEditorWindowOrder()
{
    const std::array<BYTE, 5> standard = {5, 4, 3, 2, 1};
    CRegDeclKey* windows = WindowsKey();
    CRegDeclKey* key = windows ? windows->GetChildKey("Order") : nullptr;
    if (!key)
        return standard;
    std::array<int, 5> values{};
    for (int i = 0; i < 5; ++i)
        values[i] = key->ReadIntValueFormName("%d", i + 1, standard[i]);
    for (int i = 0; i < 5; ++i)
        for (int j = i + 1; j < 5; ++j)
            if (values[i] == values[j])
                return standard;
    std::array<BYTE, 5> order{};
    for (int i = 0; i < 5; ++i)
        order[i] = static_cast<BYTE>(values[i] & 0xFF);
    return order;
}

void PdRecentFileList::Load()
{
    m_entries.clear();
    CRegDeclKey* key = RecentKey();
    if (!key)
        return;
    for (int i = 1; i <= kSize; ++i)
    {
        CString name;
        name.Format("File%d", i);
        CString path;
        key->ReadStringValue(name, path, "");
        if (!path.IsEmpty())
            m_entries.push_back(path);
    }
}

void PdRecentFileList::Save() const
{
    CRegDeclKey* key = RecentKey();
    if (!key)
        return;
    for (int i = 1; i <= kSize; ++i)
    {
        CString name;
        name.Format("File%d", i);
        key->WriteStringValue(name, i <= GetCount() ? m_entries[i - 1] : CString());
    }
}

void PdRecentFileList::Add(const CString& path)
{
    if (path.IsEmpty())
        return;
    std::erase(m_entries, path);
    m_entries.insert(m_entries.begin(), path);
    if (m_entries.size() > kSize)
        m_entries.resize(kSize);
    Save();
    // The desktop's own list of recent files shows it too.
    CString tail = path.Right(4);
    tail.MakeLower();
    PdAddToDesktopRecent(QFile::decodeName(QByteArray(path.GetString())),
                         tail == ".pdl" ? QStringLiteral("application/x-zelkor-library")
                                        : QStringLiteral("application/x-zelkor-project"));
}

void PdRecentFileList::Remove(int nIndex)
{
    if (nIndex < 0 || nIndex >= GetCount())
        return;
    m_entries.erase(m_entries.begin() + nIndex);
    Save();
}

CString PdRecentFileList::GetAt(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetCount() ? m_entries[nIndex] : CString();
}
