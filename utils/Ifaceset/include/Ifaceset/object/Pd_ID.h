// Pd_ID: the identity of a project object (kind, number, protection, GUID), passed by value.
#pragma once

#include <win/WinTypes.h>

// The kind of a project object. Each kind occupies a range; in every range except the library
// subroutines and the commands, the highest value is the folder of that kind.
using Pd_IDType = LONG;
inline constexpr Pd_IDType PD_IDTYPE_NONE = 0;
inline constexpr Pd_IDType PD_IDTYPE_OB = 1000;
inline constexpr Pd_IDType PD_IDTYPE_SBR = 1001;
inline constexpr Pd_IDType PD_IDTYPE_INT = 1002;
inline constexpr Pd_IDType PD_IDTYPE_POU_FOLDER = 1004;
inline constexpr Pd_IDType PD_IDTYPE_LSBR_FIRST = 2000;
inline constexpr Pd_IDType PD_IDTYPE_LSBR_LAST = 2999;
inline constexpr Pd_IDType PD_IDTYPE_CMD_FIRST = 9000;
inline constexpr Pd_IDType PD_IDTYPE_CMD_LAST = 9001;

// Protection: the nibble gives the degree, the bit within the nibble the origin.
using Pd_PROTECTION = DWORD;
inline constexpr Pd_PROTECTION PD_PROT_UNPROTECTED = 0x00F;
inline constexpr Pd_PROTECTION PD_PROT_WRITE = 0x0F0;
inline constexpr Pd_PROTECTION PD_PROT_READWRITE = 0xF00;
inline constexpr Pd_PROTECTION PD_PROT_USER = 0x111;
inline constexpr Pd_PROTECTION PD_PROT_LIB = 0x222;
inline constexpr Pd_PROTECTION PD_PROT_WIZ = 0x444;
inline constexpr Pd_PROTECTION PD_PROT_SYS = 0x888;
inline constexpr Pd_PROTECTION PD_PROT_DEFAULT = 0x001;

// A polymorphic value: ids are copied as values; the destructor is virtual so that a derived
// id held by a base pointer is destroyed whole.
class Pd_ID
{
public:
    Pd_ID() = default;
    virtual ~Pd_ID() = default;
    Pd_ID(Pd_IDType nType, WORD nOffset, Pd_PROTECTION nProtection, GUID id)
        : type(nType), offset(nOffset), protection(nProtection), guid(id)
    {
    }
    Pd_ID(const Pd_ID&) = default;
    Pd_ID& operator=(const Pd_ID&) = default;

    // Nonzero when the object can be called as an instruction.
    virtual int IsINST() const
    {
        return IsCommandType(type) || type == PD_IDTYPE_SBR || IsLibSubroutineType(type) ? 1 : 0;
    }

    // The instruction number under which the object is called.
    virtual WORD GetInstID() const
    {
        if (IsCommandType(type))
            return offset;
        if (type == PD_IDTYPE_SBR || IsLibSubroutineType(type))
            return static_cast<WORD>(type);
        return 0;
    }

    // The sub-number that goes with the instruction number.
    virtual WORD GetSubID() const
    {
        if (IsCommandType(type))
            return 0;
        if (type == PD_IDTYPE_SBR || IsLibSubroutineType(type))
            return offset;
        return 0xFFFF;
    }

    // The order of ids as keys: type (signed), then offset (unsigned); protection and GUID
    // take no part. -1, 0 or +1.
    static int CompareKeys(const Pd_ID& a, const Pd_ID& b)
    {
        if (a.type != b.type)
            return a.type < b.type ? -1 : 1;
        if (a.offset != b.offset)
            return a.offset < b.offset ? -1 : 1;
        return 0;
    }

    // The protection stored when `requested` is applied to `current`: one of the four origin
    // values keeps the current degree and changes only the origin; any other value is stored
    // as it is.
    static Pd_PROTECTION ChangeProtection(Pd_PROTECTION current, Pd_PROTECTION requested)
    {
        if (requested != PD_PROT_USER && requested != PD_PROT_LIB && requested != PD_PROT_WIZ &&
            requested != PD_PROT_SYS)
            return requested;
        const Pd_PROTECTION origin = requested & 0x00F;
        if (current & PD_PROT_UNPROTECTED)
            return origin;
        if (current & PD_PROT_WRITE)
            return origin << 4;
        return origin << 8;
    }

    static bool IsLibSubroutineType(Pd_IDType t) { return t >= PD_IDTYPE_LSBR_FIRST && t <= PD_IDTYPE_LSBR_LAST; }
    static bool IsCommandType(Pd_IDType t) { return t >= PD_IDTYPE_CMD_FIRST && t <= PD_IDTYPE_CMD_LAST; }

    Pd_IDType type = PD_IDTYPE_NONE;
    WORD offset = 0;
    Pd_PROTECTION protection = PD_PROT_DEFAULT;
    GUID guid = GUID_NULL;
};
