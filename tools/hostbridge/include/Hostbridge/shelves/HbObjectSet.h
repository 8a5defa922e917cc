// HbObjectSet: the module's mirror of one host object set: the shelves opened in it and its
// mode (1 update, 2 read only, 3 read only and unsynchronised).
#pragma once

#include <win/WinTypes.h>

#include <memory>
#include <vector>

class CNetShelf;

// The host's object-set modes that the module names.
inline constexpr WORD HSTMODE_UPDATE = 1;
inline constexpr WORD HSTMODE_UNSYNC = 3;

class HbObjectSet final
{
public:
    explicit HbObjectSet(WORD mode);
    ~HbObjectSet();

    WORD Mode() const { return m_mode; }
    void SetMode(WORD mode) { m_mode = mode; }
    // The first shelf of the container (the third value is 0).
    CNetShelf* FindSet(LONG containerId, LONG containerType, LONG third = 0) const;
    CNetShelf* AddHead(std::unique_ptr<CNetShelf> shelf);
    const std::vector<std::unique_ptr<CNetShelf>>& Shelves() const { return m_shelves; }

    // Saves every shelf, stopping at the first error (returned, mode unchanged); then takes
    // the mode.
    LONG SaveAll(LONG mode);
    // Closes, or reloads, every shelf, stopping at the first error.
    LONG BroadcastAll();
    LONG BroadcastAllWith(LONG argument);
    // Reopens every shelf in the new mode; a failure rolls back to the set's mode.
    LONG Reopen(LONG mode);
    // From mode 2 to 3 every shelf reopens once more; then the mode is taken.
    LONG Advance(LONG mode);

    // The module's object sets: the current one and all open ones.
    static HbObjectSet* Current();
    static void SetCurrent(HbObjectSet* set);
    static HbObjectSet* OpenNew(WORD mode);
    // Destroys the set (and its shelves); the current set becomes null when it was current.
    static void Destroy(HbObjectSet* set);
    static bool IsOpen(const HbObjectSet* set);
    static LONG& LastMode();

private:
    std::vector<std::unique_ptr<CNetShelf>> m_shelves;
    WORD m_mode;
};
