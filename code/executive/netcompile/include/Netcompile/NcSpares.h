// NcSpares: the objects a compiler is done with, kept for its next compile.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

// A compile makes and drops its nodes, cells and instructions by the thousand, and the next
// network needs as many again: the ones dropped are kept, emptied by their owner, and taken
// before new ones are made. At most a given number are kept, so one large network leaves no
// large store behind; the rest are freed.
template <class T, std::size_t nMaxKept> class NcSpares
{
public:
    NcSpares() = default;
    NcSpares(const NcSpares&) = delete;
    NcSpares& operator=(const NcSpares&) = delete;

    // A kept object as its owner emptied it, or null when none is kept.
    std::unique_ptr<T> Take() noexcept
    {
        if (m_Kept.empty())
            return nullptr;
        std::unique_ptr<T> pObject = std::move(m_Kept.back());
        m_Kept.pop_back();
        return pObject;
    }

    // Keeps the object after empty(object) has run, or lets it go when the store is full, or
    // when emptying or keeping it fails (empty then runs only for an object that is kept).
    template <class Empty> void Keep(std::unique_ptr<T> pObject, Empty&& empty) noexcept
    {
        if (pObject == nullptr || m_Kept.size() >= nMaxKept)
            return;
        try
        {
            empty(*pObject);
            m_Kept.push_back(std::move(pObject));
        }
        catch (...)
        {
        }
    }

    // Keep for every object of the list (the null ones skipped), with room made once for
    // them all; the list is left empty.
    template <class Empty> void KeepAll(std::vector<std::unique_ptr<T>>& objects, Empty&& empty) noexcept
    {
        try
        {
            m_Kept.reserve(std::min(nMaxKept, m_Kept.size() + objects.size()));
            for (std::unique_ptr<T>& pObject : objects)
            {
                if (pObject == nullptr || m_Kept.size() >= nMaxKept)
                    continue;
                empty(*pObject);
                m_Kept.push_back(std::move(pObject));
            }
        }
        catch (...)
        {
        }
        objects.clear();
    }

private:
    std::vector<std::unique_ptr<T>> m_Kept;
};
