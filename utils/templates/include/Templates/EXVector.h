// Sortable block vector: a block vector that sorts itself with an exchangeable comparison.
#pragma once

#include "Templates/CVector.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

// The comparison gives a negative, zero or positive result. Without one, the element type's
// own less-than decides (which leaves the elements in descending order).
template <class T, class ARG = const T&> class EXVector : public CVector<T, ARG>
{
public:
    using PFNCOMPARE = std::int32_t (*)(const T&, const T&);

    EXVector() = default;
    EXVector(const EXVector& other) : CVector<T, ARG>(other), m_pfnCompare(other.m_pfnCompare) {}

    EXVector& operator=(const EXVector& other)
    {
        if (this == &other)
            return *this;
        m_pfnCompare = other.m_pfnCompare;
        CVector<T, ARG>::operator=(other);
        return *this;
    }

    ~EXVector() override = default;

    // Stable insertion sort of the elements from nFirst on into the (already ordered) elements
    // before nFirst; 1 on success, 0 when a step failed.
    //
    // With a comparison function and an ordered head, the elements are sorted with a stable
    // merge sort instead (n log n instead of n squared), which places every element exactly
    // where the insertion would whenever the comparison is a consistent order.
    virtual int Sort(int nFirst)
    {
        if (m_pfnCompare != nullptr && nFirst >= 0 && IsHeadInOrder(nFirst))
        {
            StableSortAll();
            return 1;
        }
        int nResult = 1;
        for (int a = nFirst; a < this->m_nSize && nResult == 1; ++a)
        {
            const int p = FindPosition(this->ElementAt(a), a);
            nResult = Move(a, p);
        }
        return nResult;
    }

    virtual void SetCompare(PFNCOMPARE pfnCompare) { m_pfnCompare = pfnCompare; }

    // The index at which e belongs among the first min(nLimit, size) elements: after every
    // element that compares equal to it.
    virtual int FindPosition(const T& e, int nLimit) const
    {
        const int n = nLimit < this->m_nSize ? nLimit : this->m_nSize;
        int i = 0;
        for (; i < n; ++i)
        {
            const T& x = this->ElementAt(i);
            if (m_pfnCompare != nullptr ? m_pfnCompare(e, x) < 0 : !(e < x))
                break;
        }
        return i;
    }

    // Moves the element at a to b <= a, shifting b .. a-1 up by one. A move toward the end is
    // refused with 0.
    virtual int Move(int a, int b)
    {
        if (a == b)
            return 1;
        if (b > a || a >= this->m_nSize || b < 0)
            return 0;
        T temp(std::move(this->ElementAt(a)));
        this->RemoveFromBlock(this->FindBlock(a), a);
        this->InsertSlot(this->FindBlock(b), b);
        this->JoinIfOverBound();
        this->ElementAt(b) = std::move(temp);
        return 1;
    }

protected:
    bool IsHeadInOrder(int nFirst) const
    {
        const int nHead = nFirst < this->m_nSize ? nFirst : this->m_nSize;
        for (int i = 1; i < nHead; ++i)
        {
            if (m_pfnCompare(this->ElementAt(i), this->ElementAt(i - 1)) < 0)
                return false;
        }
        return true;
    }

    void StableSortAll()
    {
        std::vector<T*> elements;
        elements.reserve(static_cast<std::size_t>(this->m_nSize));
        for (int i = 0; i < this->m_nSize; ++i)
            elements.push_back(&this->ElementAt(i));
        const PFNCOMPARE pfnCompare = m_pfnCompare;
        StableSortByIndex([&elements, pfnCompare](std::size_t a, std::size_t b)
                          { return pfnCompare(*elements[a], *elements[b]) < 0; });
    }

    // The stable sort with a less-than on the elements' present indices: the merges move
    // indices, not the elements (which may be large), and every element then moves once into
    // its place, without a second array of them. A derived class whose comparison needs a key per element makes the
    // keys once and compares them here.
    template <class Less> void StableSortByIndex(Less less)
    {
        const auto n = static_cast<std::size_t>(this->m_nSize);
        std::vector<std::size_t> order(n);
        for (std::size_t i = 0; i < n; ++i)
            order[i] = i;
        std::stable_sort(order.begin(), order.end(), less);
        // order[i] is the present index of the element that belongs at i: the elements move
        // along each cycle of that permutation, with one element aside per cycle.
        constexpr std::size_t kPlaced = static_cast<std::size_t>(-1);
        for (std::size_t i = 0; i < n; ++i)
        {
            if (order[i] == i || order[i] == kPlaced)
                continue;
            T aside = std::move(this->ElementAt(static_cast<int>(i)));
            std::size_t j = i;
            for (;;)
            {
                const std::size_t from = order[j];
                order[j] = kPlaced;
                if (from == i)
                {
                    this->ElementAt(static_cast<int>(j)) = std::move(aside);
                    break;
                }
                this->ElementAt(static_cast<int>(j)) = std::move(this->ElementAt(static_cast<int>(from)));
                j = from;
            }
        }
    }

    PFNCOMPARE m_pfnCompare = nullptr;
};
