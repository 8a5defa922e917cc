// HbRecord: the host object record behind a handle that the module gives to the host.
#pragma once

#include <Hostbridge/host/HostApi.h>

class NamedTableElement;
class CNetShelf;
class HbObjectSet;

inline constexpr DWORD kHbRecordDeleted = 0x01;
inline constexpr DWORD kHbRecordCreated = 0x02;
inline constexpr DWORD kHbRecordChanged = 0x04;
inline constexpr DWORD kHbRecordDiscarded = 0x20;
inline constexpr DWORD kHbRecordMoved = 0x40;

class HbRecord final
{
public:
    HbRecord(const HbIdentity& identity, DWORD flags, HbObjectSet* set, CNetShelf* shelf);
    ~HbRecord();
    HbRecord(const HbRecord&) = delete;
    HbRecord& operator=(const HbRecord&) = delete;

    // The handle is the address of the identity; its owner word leads back here.
    HSTOBJ Handle() { return &m_identity; }
    // The record behind a handle, or null when the handle is not one of the module's live
    // records (a foreign or stale handle is never followed).
    static HbRecord* FromHandle(HSTOBJ handle);

    // The element, loaded by the shelf when there is none yet; 0 or -1 (discarded: message 37).
    LONG GetElement(NamedTableElement** element);
    NamedTableElement* Element() const { return m_pElement; }
    void SetElement(NamedTableElement* element) { m_pElement = element; }
    // Forgets the element; no element may be created any more.
    void DiscardElement();
    // Tells the element that its shelf closes; 0 without an element (also when discarded).
    LONG ForwardClose();

    HbIdentity m_identity;
    DWORD m_flags;
    HbObjectSet* m_pSet;
    CNetShelf* m_pShelf;
    HbRecord* m_pCopy = nullptr;

private:
    // Owned by the element table of the shelf's document.
    NamedTableElement* m_pElement = nullptr;
};
