// The network height table: geometry, maintenance, template, scroll ranges and selection.
#include <ProgramEditor/view/PEPOUScrollBarTable.h>

#include <ProgramEditor/model/PEShell.h>

#include <Regbroker/Regbroker.h>
#include <ui/windows/CWnd.h>

#include <QScrollBar>

#include <algorithm>

namespace
{

// Each part height of a network starts from this value and keeps it until a layout measures the
// network, so tops below unmeasured networks are estimates.
constexpr int kDefaultHeight = 50;
// The table starts with this many entries, and a write past the end leaves as much slack: storing
// index 250 resizes it to 350. SetCount cuts the slack away again.
constexpr int kGrowth = 100;

// The order of the cursor stops through a network (the number bar is never one).
constexpr int kStops[] = {2, 4, 5, 6, 7, 8, 9, 10};

// Gives null for a null window and also for a window whose widget is not a scroll bar, so callers
// test a single pointer.
QScrollBar* PEBar(CWnd* pBar)
{
    return pBar ? qobject_cast<QScrollBar*>(pBar->GetWidget()) : nullptr;
}

} // namespace

// Without a user registry object the default is the answer, so a caller cannot tell a missing
// store from a setting that was never written.
int PEReadSetting(LPCSTR name, int nDefault)
{
    CRDCLg_oRegCUser* user = GetCurrentUserRegistryObject();
    return user ? user->m_Product.m_ProgramEditor.ReadIntValue(name, nDefault) : nDefault;
}

// Without a user registry object the value is dropped silently.
void PEWriteSetting(LPCSTR name, int nValue)
{
    if (CRDCLg_oRegCUser* user = GetCurrentUserRegistryObject())
        user->m_Product.m_ProgramEditor.WriteIntValue(name, nValue);
}

PENetworkInfo::PENetworkInfo()
{
    heights.fill(kDefaultHeight);
    // These flags do not steer the geometry, which asks m_template; GetInfo fills them in for its
    // callers.
    visible.fill(0);
}

PEPOUScrollBarTable::PEPOUScrollBarTable()
{
    m_infos.resize(kGrowth);
    // The bars are left alone here because the table has no owner or bars yet; the view hands
    // those over once its window exists.
    RefreshTemplate(FALSE);
}

// The template decides, not the stored height: a hidden kind counts as 0 while its height stays
// stored, so showing it again needs no new measuring. nKind is used as an index unchecked.
int PEPOUScrollBarTable::VisibleHeight(const PENetworkInfo& info, int nKind) const
{
    return m_template[static_cast<size_t>(nKind)] ? info.heights[static_cast<size_t>(nKind)] : 0;
}

// Distance from the top of a network down to one of its parts, found by adding up the bands above
// it. A kind of PE_PART_KINDS or more gives the end of the whole network, with kNetworkExtra
// added.
int PEPOUScrollBarTable::PartOffset(const PENetworkInfo& info, int nKind) const
{
    if (nKind <= PE_PART_POU_COMMENT)
        return 0;
    // A part that is hidden or has no height takes no gap either, so it leaves no hole in the
    // stack.
    auto band = [&](int k)
    {
        const int h = VisibleHeight(info, k);
        return h > 0 ? h + kGap : 0;
    };
    int offset = band(PE_PART_POU_COMMENT);
    if (nKind <= PE_PART_TITLE)
        return offset;
    // Number and title stand side by side and share one band, as high as the taller of the two:
    // with a number of 30 and a title of 20 the next part starts at 30 + kGap, not at the sum.
    offset += std::max(band(PE_PART_NET_NUMBER), band(PE_PART_TITLE));
    for (int k = PE_PART_COMMENT; k < nKind && k <= PE_PART_SIT; ++k)
        offset += band(k);
    if (nKind >= PE_PART_KINDS)
        offset += kNetworkExtra;
    return offset;
}

void PEPOUScrollBarTable::InvalidateFrom(int nIndex)
{
    // m_tops[i] depends on networks 0 .. i-1 only.
    m_nTopsValid = std::min(m_nTopsValid, std::max(nIndex + 1, 0));
}

// Computes the running sum of heights on demand, from the first stale entry up to nUpTo.
// m_nTopsValid is a count: with 6 valid entries and nUpTo 8 the loop fills 6, 7 and 8 and the
// count becomes 9. There is one entry more than networks; the last is the end of the last network.
void PEPOUScrollBarTable::EnsureTops(int nUpTo) const
{
    const int n = GetCount();
    nUpTo = std::min(nUpTo, n);
    if (static_cast<int>(m_tops.size()) < n + 1)
        m_tops.resize(static_cast<size_t>(n) + 1);
    if (m_nTopsValid == 0)
    {
        m_tops[0] = kTopMargin;
        m_nTopsValid = 1;
    }
    for (int i = m_nTopsValid; i <= nUpTo; ++i)
        m_tops[static_cast<size_t>(i)] = m_tops[static_cast<size_t>(i) - 1] + NetworkHeight(i - 1);
    // A request below what is already valid runs no loop, and the maximum keeps it from throwing
    // the later tops away.
    m_nTopsValid = std::max(m_nTopsValid, nUpTo + 1);
}

// Out-of-range numbers are clamped: a negative one gives the top margin, and the count or more
// gives the end of the last network. Relayout and TotalHeight rely on these two ends.
int PEPOUScrollBarTable::NetworkTop(int nNetwork) const
{
    if (nNetwork <= 0)
        return kTopMargin;
    nNetwork = std::min(nNetwork, GetCount());
    EnsureTops(nNetwork);
    return m_tops[static_cast<size_t>(nNetwork)];
}

int PEPOUScrollBarTable::PartTop(int nNetwork, int nKind) const
{
    if (nNetwork < 0 || nNetwork >= GetCount())
        return NetworkTop(nNetwork);
    return NetworkTop(nNetwork) + PartOffset(m_infos[static_cast<size_t>(nNetwork)], nKind);
}

// Takes y in table coordinates, that is with the scroll position added, and returns GetCount()
// when y lies below the last network. With tops 10, 110 and an end at 210, y = 109 gives 0, y =
// 110 gives 1 and y = 210 gives 2, the count.
int PEPOUScrollBarTable::NetworkAt(int y) const
{
    const int n = GetCount();
    if (n == 0)
        return 0;
    EnsureTops(n);
    // The first network whose bottom (the next one's top) lies below y.
    const auto first = m_tops.begin() + 1;
    // The search ends at the current count, not at m_tops.end(): the vector is not shortened with
    // the table and may hold stale tops behind it.
    const auto last = m_tops.begin() + n + 1;
    return static_cast<int>(std::upper_bound(first, last, y) - first);
}

// The selection numbers the POU comment as -1, and this is where a mouse position becomes that
// number. The top margin counts as the comment too.
int PEPOUScrollBarTable::NetworkAtOrPouComment(int y) const
{
    const int network = NetworkAt(y);
    if (network == 0 && GetCount() > 0 && y < PartTop(0, PE_PART_NET_NUMBER))
        return -1;
    return network;
}

// A part is shown only if the template has its kind and its height is above 0. The POU comment
// drops out of the later networks this way, because measuring leaves its height at 0 there.
BOOL PEPOUScrollBarTable::IsPartShown(int nNetwork, int nKind) const
{
    if (nNetwork < 0 || nNetwork >= GetCount() || nKind < PE_PART_POU_COMMENT || nKind > PE_PART_SIT)
        return FALSE;
    return VisibleHeight(m_infos[static_cast<size_t>(nNetwork)], nKind) > 0;
}

int PEPOUScrollBarTable::FirstVisibleKind(int nNetwork) const
{
    for (int k = PE_PART_POU_COMMENT; k <= PE_PART_SIT; ++k)
    {
        if (IsPartShown(nNetwork, k))
            return k;
    }
    return 0;
}

int PEPOUScrollBarTable::LastVisibleKind(int nNetwork) const
{
    for (int k = PE_PART_SIT; k >= PE_PART_POU_COMMENT; --k)
    {
        if (IsPartShown(nNetwork, k))
            return k;
    }
    return 0;
}

// Finds the part under y; both results are optional. Number and title begin at the same top and
// the number is tested first, so it wins where they overlap, and callers that need a cursor stop
// turn it into the title.
void PEPOUScrollBarTable::PartAt(int y, int* pNetwork, int* pKind) const
{
    const int n = GetCount();
    int network = NetworkAt(y);
    int kind = 0;
    if (network > n - 1)
    {
        // Below the last network the hit goes to its last shown part. An empty table gives network
        // 0 and kind 0.
        network = std::max(n - 1, 0);
        kind = LastVisibleKind(network);
    }
    else
    {
        for (int k = PE_PART_POU_COMMENT; k <= PE_PART_SIT && !kind; ++k)
        {
            // A part without height cannot be hit (it would shadow the part below it).
            if (!IsPartShown(network, k))
                continue;
            const int top = PartTop(network, k);
            // Both ends are inclusive, and the gap belongs to the part above it, so a y on the
            // border of two parts goes to the upper one.
            if (top <= y && y <= top + m_infos[static_cast<size_t>(network)].heights[static_cast<size_t>(k)] + kGap)
                kind = k;
        }
        if (!kind)
            kind = y < 0 ? FirstVisibleKind(network) : LastVisibleKind(network);
    }
    if (pNetwork)
        *pNetwork = network;
    if (pKind)
        *pKind = kind;
}

// Steps in reading order: the later stops of nNetwork first, then the stops of the networks after
// it. From the title of a network whose comment is hidden it goes straight to the code part. On
// failure both results are 0; both pointers are written unchecked.
BOOL PEPOUScrollBarTable::NextPart(int nNetwork, int nKind, int* pNetwork, int* pKind) const
{
    const int n = GetCount();
    for (int network = std::max(nNetwork, 0); network < n; ++network)
    {
        for (int stop : kStops)
        {
            if (network == nNetwork && stop <= nKind)
                continue;
            if (IsPartShown(network, stop))
            {
                *pNetwork = network;
                *pKind = stop;
                return TRUE;
            }
        }
    }
    *pNetwork = 0;
    *pKind = 0;
    return FALSE;
}

// The mirror of NextPart. Passing PE_PART_KINDS as nKind makes the parts of nNetwork itself
// eligible, which is how callers ask for the last part of a network.
BOOL PEPOUScrollBarTable::PreviousPart(int nNetwork, int nKind, int* pNetwork, int* pKind) const
{
    for (int network = std::min(nNetwork, GetCount() - 1); network >= 0; --network)
    {
        for (auto it = std::rbegin(kStops); it != std::rend(kStops); ++it)
        {
            if (network == nNetwork && *it >= nKind)
                continue;
            if (IsPartShown(network, *it))
            {
                *pNetwork = network;
                *pKind = *it;
                return TRUE;
            }
        }
    }
    *pNetwork = 0;
    *pKind = 0;
    return FALSE;
}

int PEPOUScrollBarTable::TotalHeight() const
{
    return NetworkTop(GetCount()) - kTopMargin - kNetworkExtra;
}

void PEPOUScrollBarTable::SetInfo(int nIndex, const PENetworkInfo& info)
{
    if (nIndex == kClearIndex)
    {
        // Clearing leaves no entries at all; the next write or SetCount builds the table up again.
        m_infos.clear();
        InvalidateFrom(0);
        return;
    }
    if (nIndex < 0)
        return;
    if (nIndex >= GetCount())
        m_infos.resize(static_cast<size_t>(nIndex) + kGrowth);
    m_infos[static_cast<size_t>(nIndex)] = info;
    InvalidateFrom(nIndex);
}

void PEPOUScrollBarTable::SetHeights(int nIndex, const std::array<int, PE_PART_KINDS>& heights)
{
    if (nIndex < 0)
        return;
    if (nIndex >= GetCount())
        m_infos.resize(static_cast<size_t>(nIndex) + kGrowth);
    PENetworkInfo& info = m_infos[static_cast<size_t>(nIndex)];
    // A layout measures its networks each time, mostly with the same result. Returning here keeps
    // the tops below valid. Growth alone needs no invalidation, since the valid tops depend only
    // on entries that were there before.
    if (info.heights == heights)
        return;
    info.heights = heights;
    InvalidateFrom(nIndex);
}

// Returns a copy whose visible flags come from the template in force. An index outside the table
// gives the default heights.
PENetworkInfo PEPOUScrollBarTable::GetInfo(int nIndex) const
{
    PENetworkInfo info;
    if (nIndex >= 0 && nIndex < GetCount())
        info = m_infos[static_cast<size_t>(nIndex)];
    for (int k = PE_PART_POU_COMMENT; k < PE_PART_KINDS; ++k)
        info.visible[static_cast<size_t>(k)] = static_cast<BYTE>(m_template[static_cast<size_t>(k)] ? 1 : 0);
    return info;
}

void PEPOUScrollBarTable::SetCount(int nCount)
{
    if (nCount <= 0)
    {
        m_infos.clear();
        m_infos.shrink_to_fit();
    }
    else
    {
        m_infos.resize(static_cast<size_t>(nCount));
    }
    // The tops up to the new end stay usable: cut to 3 networks, entries 0 to 3 are kept. Networks
    // added by growing have default heights.
    InvalidateFrom(std::max(nCount, 0));
}

// New networks get default heights and push the later ones down. nAt may equal the count, which
// appends; a larger nAt is refused, so the table has to cover the existing networks first.
BOOL PEPOUScrollBarTable::InsertNetworks(int nAt, int nCount)
{
    if (nAt < 0 || nAt > GetCount() || nCount <= 0)
        return FALSE;
    m_infos.insert(m_infos.begin() + nAt, static_cast<size_t>(nCount), PENetworkInfo());
    InvalidateFrom(nAt);
    return TRUE;
}

// The whole range must exist, otherwise nothing is removed.
BOOL PEPOUScrollBarTable::RemoveNetworks(int nAt, int nCount)
{
    if (nCount <= 0 || nAt < 0 || nAt + nCount - 1 >= GetCount())
        return FALSE;
    m_infos.erase(m_infos.begin() + nAt, m_infos.begin() + nAt + nCount);
    // Removing everything leaves one default entry, so the table does not become empty this way.
    if (m_infos.empty())
        m_infos.emplace_back();
    InvalidateFrom(nAt);
    return TRUE;
}

int PEPOUScrollBarTable::GetCodeKind() const
{
    for (int k = PE_PART_LAD; k <= PE_PART_STL_STATUS; ++k)
    {
        if (m_template[static_cast<size_t>(k)])
            return k;
    }
    return 0;
}

void PEPOUScrollBarTable::RefreshTemplate(BOOL updateScrollBars)
{
    IPEShell& shell = PEGetShell();
    const int editor = shell.GetEditor();
    int codeKind = 0;
    switch (editor)
    {
    case 0:
    case 3:
        codeKind = PE_PART_LAD;
        break;
    case 2:
    case 4:
        codeKind = PE_PART_FBD;
        break;
    case 1:
    case 7:
        codeKind = shell.IsProgramStatusOn() ? PE_PART_STL_STATUS : PE_PART_STL;
        break;
    default:
        break;
    }
    // Carry the statement-list heights across a switch of program status, so that the
    // layout does not jump.
    if (editor == PD_EDITOR_STL && codeKind != m_nStlKind)
    {
        // Has to be read before SetTemplate below replaces the template, as it asks whether the
        // old kind was on display.
        const bool oldVisible = m_template[static_cast<size_t>(m_nStlKind)] != 0;
        for (PENetworkInfo& info : m_infos)
            info.heights[static_cast<size_t>(codeKind)] =
                oldVisible ? info.heights[static_cast<size_t>(m_nStlKind)] : 0;
        m_nStlKind = codeKind;
    }
    std::array<int, PE_PART_KINDS> visible{};
    visible[PE_PART_GUTTER] = 1;
    visible[PE_PART_POU_COMMENT] = PEReadSetting("POUCommentsVisible", 1) ? 1 : 0;
    visible[PE_PART_NET_NUMBER] = 1;
    visible[PE_PART_TITLE] = 1;
    visible[PE_PART_COMMENT] = PEReadSetting("NetCommentsVisible", 1) ? 1 : 0;
    if (codeKind)
        visible[static_cast<size_t>(codeKind)] = 1;
    visible[PE_PART_SIT] = PEReadSetting("SITVisible", 1) ? 1 : 0;
    // The new template goes in as a whole and makes the tops stale, since a kind switched on or
    // off changes the height of the networks.
    SetTemplate(visible);
    if (updateScrollBars)
        UpdateScrollBars();
}

void PEPOUScrollBarTable::SetTemplate(const std::array<int, PE_PART_KINDS>& visible)
{
    m_template = visible;
    InvalidateFrom(0);
}

// Clamps and stores the position and returns what was really set; callers compare it with the old
// one to see whether anything moved. With minimum 0, maximum 1000 and page 300 the limit is 701,
// so 900 becomes 701. If the content is smaller than the page, the limit falls back to the
// minimum.
int PEPOUScrollBarTable::SetScrollPos(BOOL bVertical, int nPos)
{
    const int max = bVertical ? GetVerticalMax() : m_nHMax;
    const int page = bVertical ? m_nVPage : m_nHPage;
    const int min = bVertical ? m_nVMin : m_nHMin;
    const int limit = std::max(min, max - std::max(page, 1) + 1);
    const int pos = std::clamp(nPos, min, limit);
    (bVertical ? m_nVPos : m_nHPos) = pos;
    if (QScrollBar* bar = Bar(bVertical))
    {
        // The view's own bars report valueChanged to ScrollTo, which calls this method; blocking
        // the signal breaks that circle.
        const QSignalBlocker blocker(bar);
        bar->setValue(pos);
    }
    return pos;
}

// Bars of the view's own win; otherwise the owner window is asked for the shared one, which may be
// null.
QScrollBar* PEPOUScrollBarTable::Bar(BOOL bVertical)
{
    QScrollBar* own = bVertical ? m_pVBar : m_pHBar;
    return own ? own : PEBar(GetScrollBar(bVertical));
}

void PEPOUScrollBarTable::UpdateScrollBars()
{
    // Ranges as the window model has them (max inclusive, page visible): the bar's own
    // maximum is max - page + 1.
    auto apply = [](QScrollBar* bar, int min, int max, int page, int pos)
    {
        if (!bar)
            return;
        // Changing the range can move the bar's value by itself, and that signal would start
        // another scroll.
        const QSignalBlocker blocker(bar);
        bar->setRange(min, std::max(min, max - std::max(page, 1) + 1));
        bar->setPageStep(std::max(page, 1));
        bar->setSingleStep(25);
        bar->setValue(pos);
    };
    // The stored positions are brought into range first, because the table may have become shorter
    // or the page larger since they were set.
    m_nVPos = std::clamp(m_nVPos, m_nVMin, std::max(m_nVMin, GetVerticalMax() - std::max(m_nVPage, 1) + 1));
    m_nHPos = std::clamp(m_nHPos, m_nHMin, std::max(m_nHMin, m_nHMax - std::max(m_nHPage, 1) + 1));
    apply(Bar(TRUE), m_nVMin, GetVerticalMax(), m_nVPage, m_nVPos);
    apply(Bar(FALSE), m_nHMin, m_nHMax, m_nHPage, m_nHPos);
}

// Takes the ends in either order, so (5, 2) selects 2 to 5. The value -1 stands for the POU
// comment and is a legal end; larger numbers stop at the last network.
void PEPOUScrollBarTable::SelectNetworks(int a, int b)
{
    const int n = GetCount();
    if (a > b)
        std::swap(a, b);
    m_bSelActive = TRUE;
    m_nSelFirst = std::clamp(a, -1, std::max(n - 1, -1));
    m_nSelLast = std::clamp(b, -1, std::max(n - 1, -1));
}

// Reports the POU comment's -1 as network 0, for callers that need a real network number. The raw
// bounds keep the -1.
int PEPOUScrollBarTable::SelectionFirst() const
{
    return std::max(m_nSelFirst, 0);
}

int PEPOUScrollBarTable::SelectionLast() const
{
    return std::max(m_nSelLast, 0);
}

BOOL PEPOUScrollBarTable::IsNetworkSelected(int nNetwork) const
{
    return m_bSelActive && m_nSelFirst <= nNetwork && nNetwork <= m_nSelLast;
}

// Compares with the raw bounds, in either order of a and b. Mouse selection uses it to skip a
// layout while the pointer stays within the same network.
BOOL PEPOUScrollBarTable::IsSelectionExactly(int a, int b) const
{
    return m_bSelActive && std::min(a, b) == m_nSelFirst && std::max(a, b) == m_nSelLast;
}
