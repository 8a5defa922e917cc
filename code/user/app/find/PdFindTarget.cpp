// A find target over the executive's search of one document kind.
#include <Plindora/find/PdFindTarget.h>

#include <Plindora/find/PdFindData.h>
#include <Plindora/app/PdHelpers.h>

#include <Execgate/ExecCht.h>
#include <Execgate/ExecPou.h>
#include <Execgate/ExecSym.h>
#include <Execgate/ExecTxt.h>

#include <algorithm>

namespace
{

// The kind's objects: the first one is where a new search starts.
Pd_IDType FirstTypeOfKind(int kind)
{
    switch (kind)
    {
    case 3:
        return 3000;
    case 4:
        return 4000;
    case 5:
        return 5000;
    default:
        return 1000;
    }
}

Pd_IDType GroupOfKind(int kind)
{
    switch (kind)
    {
    case 3:
        return 3003;
    case 4:
        return 4002;
    case 5:
        return 5002;
    default:
        return 1004;
    }
}

} // namespace

PdModelFindTarget::PdModelFindTarget(int nKind) : m_nKind(nKind)
{
    m_hitId = PdGetObjectId(GroupOfKind(nKind), 0);
    if (m_hitId.type == 0)
        m_hitId = Pd_ID(FirstTypeOfKind(nKind), 0, 0, GUID_NULL);
    m_path.id = m_hitId;
    // A new search starts at the very beginning of the first unit.
    m_path.region = m_nKind == 1 ? 1 : 0;
    m_symbol.id = m_hitId;
    m_chart.id = m_hitId;
}

PdModelFindTarget::~PdModelFindTarget()
{
    if (PdFindData().GetTarget() == this)
        PdFindData(nullptr, 0);
}

LONG PdModelFindTarget::SetOptions(const FIND_REPLACE_OPTIONS& options)
{
    FIND_REPLACE_OPTIONS copy = options;
    switch (m_nKind)
    {
    case 3:
        return SYM_SetFindOptions(copy, m_symbol);
    case 4:
        return CHT_SetFindOptions(copy, m_chart);
    default:
        return TAB_SetFindOptions(GroupOfKind(m_nKind), copy, m_path);
    }
}

LONG PdModelFindTarget::FindOnce()
{
    LONG status = 0;
    switch (m_nKind)
    {
    case 3:
        status = SYM_Find(m_symbol);
        m_hitId = m_symbol.id;
        m_nHitNumber = m_symbol.row;
        break;
    case 4:
        status = CHT_Find(m_chart);
        m_hitId = m_chart.id;
        m_nHitNumber = m_chart.row;
        break;
    default:
        status = TAB_Find(GroupOfKind(m_nKind), m_path);
        m_hitId = m_path.id;
        m_nHitNumber = m_nKind == 5 ? m_path.row : m_path.network;
        break;
    }
    return status;
}

LONG PdModelFindTarget::ReplaceOnce()
{
    LONG status = 0;
    switch (m_nKind)
    {
    case 3:
        status = SYM_Replace(m_symbol);
        m_hitId = m_symbol.id;
        m_nHitNumber = m_symbol.row;
        break;
    case 4:
        status = CHT_Replace(m_chart);
        m_hitId = m_chart.id;
        m_nHitNumber = m_chart.row;
        break;
    default:
        status = TAB_Replace(GroupOfKind(m_nKind), m_path);
        m_hitId = m_path.id;
        m_nHitNumber = m_nKind == 5 ? m_path.row : m_path.network;
        break;
    }
    return status;
}

BOOL PdModelFindTarget::IsHitProtected() const
{
    if (m_nKind != 1)
        return FALSE;
    DISPLAY_STYLE style = DISPLAY_UNPROTECTED;
    return TAB_GetDisplayProtection(m_hitId, style) != 0 || style != DISPLAY_UNPROTECTED;
}

LONG PdModelFindTarget::FindNext(int bChanged, const FIND_REPLACE_OPTIONS& options)
{
    if (bChanged)
        if (const LONG status = SetOptions(options); status != 0)
            return status;
    // A protected unit's content is never shown: its hits are passed over. The model ends a
    // search by itself (nothing more, or a question at the end), so the loop ends too.
    for (;;)
    {
        const LONG status = FindOnce();
        if (status != 0 || !IsHitProtected())
            return status;
    }
}

LONG PdModelFindTarget::Replace(int bChanged, const FIND_REPLACE_OPTIONS& options)
{
    if (bChanged)
    {
        // The first press finds; the next one replaces what it found.
        return FindNext(TRUE, options);
    }
    if (IsHitProtected())
        return FindNext(FALSE, options);
    const LONG status = ReplaceOnce();
    if (status == 0 && IsHitProtected())
        return FindNext(FALSE, options);
    return status;
}

LONG PdModelFindTarget::ReplaceAll(const FIND_REPLACE_OPTIONS& options, unsigned short& count)
{
    count = 0;
    if (const LONG status = SetOptions(options); status != 0)
        return status;
    if (m_nKind == 1)
    {
        // Hit by hit, passing over the hits in protected units, which the shell never shows
        // (the model's own replace-all also leaves them as they are).
        LONG status = FindOnce();
        for (int guard = 0; status == 0 && guard < 0xFFFF; ++guard)
        {
            if (IsHitProtected())
            {
                status = FindOnce();
                continue;
            }
            status = ReplaceOnce();
            if (status == 0 || status == static_cast<LONG>(0xA000026C))
                ++count;
        }
        return status;
    }
    switch (m_nKind)
    {
    case 3:
        return SYM_ReplaceAll(count);
    case 4:
        return CHT_ReplaceAll(count);
    default:
        return TAB_ReplaceAll(GroupOfKind(m_nKind), count);
    }
}

LONG PdModelFindTarget::GoTo(int nNumber)
{
    int first = 0;
    int last = 0;
    GetRowRange(first, last);
    m_nGoTo = std::clamp(nNumber, first, last);
    return 0;
}

void PdModelFindTarget::GetRowRange(int& first, int& last)
{
    first = 0;
    last = 0;
    unsigned short count = 0;
    switch (m_nKind)
    {
    case 1:
        if (POU_GetLastNet(m_hitId, count) == 0)
            last = count;
        return;
    case 3:
        if (SYM_GetNumberRows(m_hitId, count) == 0 && count > 0)
            last = count - 1;
        return;
    case 4:
        if (CHT_GetNumberRows(m_hitId, count) == 0 && count > 0)
            last = count - 1;
        return;
    default:
    {
        int lines = 0;
        if (TXT_GetLineCount(m_hitId, 0, lines) == 0 && lines > 0)
            last = lines - 1;
        return;
    }
    }
}
