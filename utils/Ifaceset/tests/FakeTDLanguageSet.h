// A container that answers the message context of a language set, for the message tests.
#pragma once

#include <Ifaceset/textdisplay/ITDMessageContext.h>
#include <Ifaceset/object/PdObject.h>

class FakeTDLanguageSet final : public PdObject, public ITDMessageContext
{
public:
    int m_nHardwareVersion = 2;
    int m_nConfigFont = 16;
    int m_nRowsPerAlarm = 2;
    int m_nRowsPerScreen = 2;
    bool m_bMBCS = false;

    PdObject& operator=(const PdObject*) override { return *this; }
    const GUID& GetClsId() const override { return g_tdMessageContextID; }
    void* QueryBase(const GUID& clsid) const override
    {
        if (clsid == g_tdMessageContextID)
            return const_cast<ITDMessageContext*>(static_cast<const ITDMessageContext*>(this));
        return nullptr;
    }
    PdObject* Clone() const override { return nullptr; }
    void Empty() override {}

    int GetHardwareVersion() const override { return m_nHardwareVersion; }
    int GetFontForConfiguration() const override { return m_nConfigFont; }
    int GetNumberRowsPerAlarm() const override { return m_nRowsPerAlarm; }
    int GetNumberRowsPerScreen() const override { return m_nRowsPerScreen; }
    bool CodePageIsMBSC() const override { return m_bMBCS; }
    bool IsLeadByte(BYTE byte) const override { return byte >= 0x81 && byte <= 0xFE; }
};
