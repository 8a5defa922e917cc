// PEPOUScrollBarTable: where every network of a POU lies without a control for it: the last
// measured height of each part kind per network, the template of which kinds are shown, the
// geometry that turns heights into positions, the scroll ranges and positions, and the range
// of networks selected as a whole.
#pragma once

#include <ProgramEditor/parts/PEBase.h>

#include <array>

class QScrollBar;
#include <vector>

// The heights of one network's parts.
class PENetworkInfo
{
public:
    PENetworkInfo();
    std::array<int, PE_PART_KINDS> heights;
    std::array<BYTE, PE_PART_KINDS> visible;
};

class PEPOUScrollBarTable : public PEBase
{
public:
    static constexpr int kGap = 5;           // below every visible part
    static constexpr int kTopMargin = 5;     // above network 0
    static constexpr int kNetworkExtra = 10; // below the last part of a network
    static constexpr int kClearIndex = -100; // SetInfo with it empties the table

    // Runs RefreshTemplate without touching scroll bars (there is no owner yet).
    PEPOUScrollBarTable();

    void SetOwner(CWnd* pOwner) { m_pOwner = pOwner; }
    // Bars of the view's own (not owned); without them the frame's shared bars are used.
    void SetBars(QScrollBar* pVertical, QScrollBar* pHorizontal)
    {
        m_pVBar = pVertical;
        m_pHBar = pHorizontal;
    }
    CWnd* GetHostWnd() override { return m_pOwner; }

    // Geometry.
    int PartOffset(const PENetworkInfo& info, int nKind) const;
    int NetworkHeight(int nNetwork) const { return PartOffset(m_infos[static_cast<size_t>(nNetwork)], PE_PART_KINDS); }
    int NetworkTop(int nNetwork) const;
    int PartTop(int nNetwork, int nKind) const;
    int NetworkAt(int y) const;
    int NetworkAtOrPouComment(int y) const;
    void PartAt(int y, int* pNetwork, int* pKind) const;
    // The next (previous) cursor stop; FALSE with network 0 and kind 0 beyond the ends.
    BOOL NextPart(int nNetwork, int nKind, int* pNetwork, int* pKind) const;
    BOOL PreviousPart(int nNetwork, int nKind, int* pNetwork, int* pKind) const;
    int FirstVisibleKind(int nNetwork) const;
    int LastVisibleKind(int nNetwork) const;
    int TotalHeight() const;
    // Whether kind k of the network is shown with a height above 0.
    BOOL IsPartShown(int nNetwork, int nKind) const;

    // Table maintenance.
    int GetCount() const { return static_cast<int>(m_infos.size()); }
    void SetInfo(int nIndex, const PENetworkInfo& info);
    // Stores the measured heights of one network (kinds without a control measure 0).
    void SetHeights(int nIndex, const std::array<int, PE_PART_KINDS>& heights);
    PENetworkInfo GetInfo(int nIndex) const;
    void SetCount(int nCount);
    BOOL InsertNetworks(int nAt, int nCount);
    BOOL RemoveNetworks(int nAt, int nCount);
    // Rebuilds the visibility template from the editor code, program status and settings.
    void RefreshTemplate(BOOL updateScrollBars);
    // Sets the template directly (print and tests).
    void SetTemplate(const std::array<int, PE_PART_KINDS>& visible);
    const std::array<int, PE_PART_KINDS>& GetTemplate() const { return m_template; }
    BOOL IsKindVisible(int nKind) const
    {
        return nKind >= 0 && nKind < PE_PART_KINDS && m_template[static_cast<size_t>(nKind)];
    }
    int GetCodeKind() const;

    // Scroll ranges and positions. The positions are kept here; the frame's bars, when
    // there are any, show them.
    void SetPages(int nVertical, int nHorizontal)
    {
        m_nVPage = nVertical;
        m_nHPage = nHorizontal;
    }
    int GetVerticalPage() const { return m_nVPage; }
    int GetHorizontalPage() const { return m_nHPage; }
    void SetHorizontalMax(int nMax) { m_nHMax = nMax; }
    int GetHorizontalMax() const { return m_nHMax; }
    int GetVerticalMax() const { return TotalHeight(); }
    int GetScrollPos(BOOL bVertical) const { return bVertical ? m_nVPos : m_nHPos; }
    // Clamps to the range the bar allows (0 .. max - page + 1, at least 0).
    int SetScrollPos(BOOL bVertical, int nPos);
    void UpdateScrollBars();

    // Network selection (networks -1 .. n - 1; -1 is the POU comment).
    void SelectNetworks(int a, int b);
    void ClearSelection() { m_bSelActive = FALSE; }
    BOOL IsSelectionActive() const { return m_bSelActive; }
    int SelectionFirst() const;
    int SelectionLast() const;
    int SelectionCount() const { return SelectionLast() - SelectionFirst() + 1; }
    int SelectionRawFirst() const { return m_nSelFirst; }
    int SelectionRawLast() const { return m_nSelLast; }
    BOOL SelectionIncludesPouComment() const { return m_bSelActive && m_nSelFirst == -1; }
    BOOL SelectionHasNetworks() const { return !(m_nSelFirst < 0 && m_nSelLast < 0); }
    BOOL IsNetworkSelected(int nNetwork) const;
    BOOL IsSelectionExactly(int a, int b) const;

private:
    int VisibleHeight(const PENetworkInfo& info, int nKind) const;
    void InvalidateFrom(int nIndex);
    void EnsureTops(int nUpTo) const;

    QScrollBar* Bar(BOOL bVertical);
    CWnd* m_pOwner = nullptr;
    QScrollBar* m_pVBar = nullptr;
    QScrollBar* m_pHBar = nullptr;
    std::vector<PENetworkInfo> m_infos;
    std::array<int, PE_PART_KINDS> m_template{};
    int m_nVPage = 0;
    int m_nHPage = 0;
    int m_nHMin = 0;
    int m_nVMin = 0;
    int m_nHMax = 2000;
    int m_nVPos = 0;
    int m_nHPos = 0;
    BOOL m_bSelActive = FALSE;
    int m_nSelFirst = -1;
    int m_nSelLast = -1;
    int m_nStlKind = PE_PART_STL;
    // m_tops[i] is the top of network i; valid for i < m_nTopsValid.
    mutable std::vector<int> m_tops;
    mutable int m_nTopsValid = 0;
};

// The program editor's integer settings (current user, default as given).
int PEReadSetting(LPCSTR name, int nDefault);
void PEWriteSetting(LPCSTR name, int nValue);
