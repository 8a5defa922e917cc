// The enumerator that a connection-point container hands out from
// EnumConnectionPoints: a snapshot of its points, each held while the
// enumerator lives (which keeps the container alive as well).
#pragma once

#include "com/ConnectionPoint.h"
#include "com/ZelComObject.h"

#include <initializer_list>
#include <vector>

// Walks a fixed list of connection points with an index that Next and Skip move on and Reset sets
// back to 0. Both ways to create one end in the overload that takes a vector; Clone uses it too,
// passing a copy of the points and the current index, so the two enumerators then advance
// independently. The starting index must not exceed the number of points, since Skip subtracts it
// from the size, and the points must not be null, since Next calls AddRef on them.
class ZelEnumConnectionPoints final : public ZelComObject<ZelEnumConnectionPoints, IEnumConnectionPoints>
{
public:
    // A new enumerator over `points` for the caller (one reference in *ppEnum).
    static HRESULT Create(std::vector<CComPtr<IConnectionPoint>> points, size_t position,
                          IEnumConnectionPoints** ppEnum)
    {
        if (ppEnum == nullptr)
            return E_POINTER;
        *ppEnum = nullptr;
        auto* enumerator = new (std::nothrow) ZelEnumConnectionPoints();
        if (enumerator == nullptr)
            return E_OUTOFMEMORY;
        enumerator->m_points = std::move(points);
        enumerator->m_position = position;
        // A new object counts 0 references, so this QueryInterface takes the caller's only one and
        // no Release follows.
        return enumerator->QueryInterface(IEnumConnectionPoints::iid, reinterpret_cast<void**>(ppEnum));
    }
    static HRESULT Create(std::initializer_list<IConnectionPoint*> points, IEnumConnectionPoints** ppEnum)
    {
        std::vector<CComPtr<IConnectionPoint>> held;
        for (IConnectionPoint* point : points)
            held.emplace_back(point);
        return Create(std::move(held), 0, ppEnum);
    }

    HRESULT Next(ULONG cConnections, IConnectionPoint** ppCP, ULONG* pcFetched) override
    {
        // Without pcFetched the result code must tell the whole story, which it does only for a
        // request of one.
        if (ppCP == nullptr || (pcFetched == nullptr && cConnections != 1))
            return E_POINTER;
        ULONG fetched = 0;
        while (fetched < cConnections && m_position < m_points.size())
        {
            // The vector keeps its own reference; the caller gets a further one to release.
            ppCP[fetched] = m_points[m_position++].p;
            ppCP[fetched]->AddRef();
            ++fetched;
        }
        if (pcFetched != nullptr)
            *pcFetched = fetched;
        // With 3 points and the index at 2, Next(2) delivers one and returns S_FALSE; Next(0)
        // returns S_OK.
        return fetched == cConnections ? S_OK : S_FALSE;
    }
    HRESULT Skip(ULONG cConnections) override
    {
        const size_t left = m_points.size() - m_position;
        // With 3 points and the index at 1, Skip(2) reaches the end with S_OK, while Skip(3) stops
        // there too but returns S_FALSE.
        if (cConnections > left)
        {
            m_position = m_points.size();
            return S_FALSE;
        }
        m_position += cConnections;
        return S_OK;
    }
    HRESULT Reset() override
    {
        m_position = 0;
        return S_OK;
    }
    HRESULT Clone(IEnumConnectionPoints** ppEnum) override { return Create(m_points, m_position, ppEnum); }

private:
    std::vector<CComPtr<IConnectionPoint>> m_points;
    size_t m_position = 0;
};
