// PdWizardKind: what the wizard verbs ask of a configuration beyond its common part. The
// classes of the wizard kinds derive from PdWizardConfiguration and from this interface; the
// verbs find it with PdWizardKindOf. A configuration without it (a record of a kind this
// program does not model) keeps its common part only: the defaults below change nothing and
// answer "nothing of the kind", and its key is its unique identifier.
#pragma once

#include <Ifaceset/codec/COperand.h>
#include <Ifaceset/object/Pd_ID.h>
#include <Ifaceset/wizard/PdWizardConfiguration.h>
#include <afx/CString.h>
#include <win/WinTypes.h>

// The two sets of program-unit names a configuration carries: the current set, the set of a
// reconfiguration, and the routine name recorded before the last edit (network read/write).
enum WIZ_NAME_SET : int
{
    WIZ_NAMES_CURRENT = 0,
    WIZ_NAMES_NEW = 1,
    WIZ_NAMES_FORMER = 2,
};

// The program-unit names of a kind, by the place the wizard verbs give them.
enum WIZ_POU_SLOT : int
{
    // PID loop
    WIZ_POU_PID_INIT = 0,
    WIZ_POU_PID_EXE = 1,
    // network read/write
    WIZ_POU_NET_EXE = 0,
    // high-speed counter: three interrupt routines and the initialisation subroutine
    WIZ_POU_HSC_INT0 = 0,
    WIZ_POU_HSC_INT1 = 1,
    WIZ_POU_HSC_INIT = 2,
    WIZ_POU_HSC_INT2 = 3,
    // Ethernet module; the Internet module adds the e-mail and FTP client subroutines
    WIZ_POU_ETH_XFR = 0,
    WIZ_POU_ETH_CTRL = 1,
    WIZ_POU_ETH_CFG = 2,
    WIZ_POU_IT_EMAIL = 3,
    WIZ_POU_IT_FTPC = 4,
    // modem module: peer transfers, initialisation, messaging
    WIZ_POU_MOD_XFR = 0,
    WIZ_POU_MOD_CTRL = 1,
    WIZ_POU_MOD_MSG = 2,
};

// The lists of named items of a configuration; items count from 0.
enum WIZ_ITEM_LIST : int
{
    WIZ_ITEMS_MOTION_PROFILES = 0,
    WIZ_ITEMS_ALPHA_PAGING_PHONE_NUMBERS = 1,
    WIZ_ITEMS_PEER_TO_PEER_PHONE_NUMBERS = 2,
    WIZ_ITEMS_PEER_TO_PEER_TRANSFERS = 3,
    WIZ_ITEMS_ALPHA_PAGING_MESSAGES = 4,
    WIZ_ITEMS_CONNECTIONS = 5,
    // the data transfers of the connection given as parent
    WIZ_ITEMS_CONNECTION_TRANSFERS = 6,
};

class PdWizardKind
{
public:
    virtual ~PdWizardKind() = default;

    // The number by which the verbs find the configuration: module position, pulse generator,
    // loop number or unique identifier. False: the kind has no key of its own (the unique
    // identifier serves).
    virtual bool GetKey(LONG& /*key*/) const { return false; }
    virtual bool SetKey(LONG /*key*/) { return false; }
    // The module position or pulse generator a reconfiguration moves to (false: none).
    virtual bool GetNewKey(LONG& /*key*/) const { return false; }

    // Defaults of a new configuration.
    virtual int InitializeFromRegistry() { return 1; }
    virtual void SetDefaultCommandByte(DWORD /*cpuType*/) {}
    // The memory-cartridge record (recipes, data logs) and its next free number (1 when one
    // was taken from the configuration's list).
    virtual void Initialize() {}
    virtual int InitializeIndexToNextAvailable() { return 0; }

    // Program-unit names: false when the kind has no such name.
    virtual bool SetPOUName(WIZ_NAME_SET /*set*/, int /*slot*/, const CString& /*name*/) { return false; }
    virtual CString GetPOUName(WIZ_NAME_SET /*set*/, int /*slot*/) const { return CString(); }

    // Named items (profiles, phone numbers, messages, transfers, connections).
    virtual int GetNumNamedItems(WIZ_ITEM_LIST /*list*/, int /*parent*/) const { return 0; }
    virtual CString GetItemName(WIZ_ITEM_LIST /*list*/, int /*parent*/, int /*item*/) const { return CString(); }
    virtual void SetItemName(WIZ_ITEM_LIST /*list*/, int /*parent*/, int /*item*/, const CString& /*name*/) {}
    // The kind of a connection (1: it carries data transfers).
    virtual int GetItemKind(WIZ_ITEM_LIST /*list*/, int /*parent*/, int /*item*/) const { return 0; }

    // Pulse output: the pulse configuration type (nonzero: pulse-width modulation) and the
    // clock frequency in Hz.
    virtual LONG GetPulseConfigType() const { return 0; }
    virtual void SetClockFrequency(LONG /*hertz*/) {}

    // PID loop.
    virtual BOOL IsLoopAutoTunable() const { return FALSE; }
    virtual void ConvertLoopToAutoTune() {}
    virtual void SetSharedRoutine(BOOL /*shared*/) {}
    virtual ADDRESS_STRUCT GetSampleTimerAddress() const { return ADDRESS_STRUCT(); }
    virtual void SetSampleTimerAddress(const ADDRESS_STRUCT& /*address*/) {}

    // Text display: the data block that holds a configuration of the older format.
    virtual Pd_ID GetBlockId() const { return Pd_ID(); }

    // Position module, online read of its configuration block. The setters make their own
    // checks; the verb does not look at their results.
    virtual void DecodeInOutConfig(BYTE /*value*/) {}
    virtual void SetInputResponse(int /*input*/, BYTE /*value*/) {}
    virtual void DecodeFilterTimeConfig(BYTE /*value*/) {}
    virtual void SetUseEngineeringUnits(BOOL /*on*/) {}
    virtual void ValidateAndSetEngineeringUnitsString(const CString& /*text*/) {}
    virtual void DecodeRPConfig(BYTE /*value*/) {}
    virtual void ValidateAndSetAccelTime(LONG /*ms*/) {}
    virtual void ValidateAndSetDecelTime(LONG /*ms*/) {}
    virtual void ValidateAndSetJerkTime(LONG /*ms*/) {}
    virtual void ValidateAndSetPulsesPerRevolution(LONG /*pulses*/) {}
    virtual void ValidateAndSetUnitsPerRevolution(float /*units*/) {}
    virtual void SetRPSearchSetting(LONG /*value*/) {}
    // Reference-point fast and slow speed, backlash compensation and offset, in the fields
    // for engineering units or for pulses.
    virtual void SetReferencePointValues(BOOL /*engineering*/, double /*fast*/, double /*slow*/, double /*backlash*/,
                                         double /*offset*/)
    {
    }
    virtual void ValidateAndSetStartSpeedEngr(double /*value*/) {}
    virtual void ValidateAndSetMaxSpeedEngr(double /*value*/) {}
    virtual void ValidateAndSetJogSpeedEngr(double /*value*/) {}
    virtual void ValidateAndSetJogIncrementEngr(double /*value*/) {}
    virtual void ValidateAndSetStartSpeedPulses(DWORD /*value*/) {}
    virtual void ValidateAndSetMaxSpeedPulses(DWORD /*value*/) {}
    virtual void ValidateAndSetJogSpeedPulses(DWORD /*value*/) {}
    virtual void ValidateAndSetJogIncrementPulses(DWORD /*value*/) {}
};

// The kind part of a configuration, or null for a configuration of the common part only.
inline PdWizardKind* PdWizardKindOf(PdWizardConfiguration& config)
{
    return dynamic_cast<PdWizardKind*>(&config);
}
inline const PdWizardKind* PdWizardKindOf(const PdWizardConfiguration& config)
{
    return dynamic_cast<const PdWizardKind*>(&config);
}
