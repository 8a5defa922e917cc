// The current user's common settings of the maker's programs: user-interface language,
// regional formats and mnemonic set under HKEY_CURRENT_USER\Software\Halvren\Brunnel\Common.
#pragma once

#include <Regcommon/CRegDeclHive.h>
#include <Regcommon/CRegDeclNamed.h>

// Members (paths relative to HKEY_CURRENT_USER):
//   m_Common                 key   Software\Halvren\Brunnel\Common
//   .m_Languages             key   ...\Languages
//     .m_CurrentLangId       int   CurrentLangId   1033, no range
//   .m_Regional              key   ...\Regional
//     .m_Date                int   Date            0, 0 to 2
//     .m_Time                int   Time            0, 0 to 1
//     .m_System              int   System          0, 0 to 1
//     .m_Decimal             int   Decimal         0, 0 to 1
//   .m_Settings              key   ...\Settings
//     .m_CurrentMnemonic     int   CurrentMnemonic 1, 0 to 1
class CRDCLg_oRegCmnCUser final : public CRegDeclHive
{
public:
    class CRDCLSWQ_BN_CMN final : public CRegDeclKey
    {
    public:
        class CRDCLLanguages final : public CRegDeclKey
        {
        public:
            REGDECL_INT_CLASS(CRDCLCurrentLangId, "CurrentLangId", 1033, 0, -1);

            CRDCLLanguages() : CRegDeclKey("Languages") {}
            CRDCLLanguages(const CRDCLLanguages&) = default;

            CRDCLCurrentLangId m_CurrentLangId;
        };

        class CRDCLRegional final : public CRegDeclKey
        {
        public:
            REGDECL_INT_CLASS(CRDCLDate, "Date", 0, 0, 2);
            REGDECL_INT_CLASS(CRDCLTime, "Time", 0, 0, 1);
            REGDECL_INT_CLASS(CRDCLSystem, "System", 0, 0, 1);
            REGDECL_INT_CLASS(CRDCLDecimal, "Decimal", 0, 0, 1);

            CRDCLRegional() : CRegDeclKey("Regional") {}
            CRDCLRegional(const CRDCLRegional&) = default;

            CRDCLDate m_Date;
            CRDCLTime m_Time;
            CRDCLSystem m_System;
            CRDCLDecimal m_Decimal;
        };

        class CRDCLSettings final : public CRegDeclKey
        {
        public:
            REGDECL_INT_CLASS(CRDCLCurrentMnemonic, "CurrentMnemonic", 1, 0, 1);

            CRDCLSettings() : CRegDeclKey("Settings") {}
            CRDCLSettings(const CRDCLSettings&) = default;

            CRDCLCurrentMnemonic m_CurrentMnemonic;
        };

        CRDCLSWQ_BN_CMN() : CRegDeclKey("Software\\Halvren\\Brunnel\\Common") {}
        CRDCLSWQ_BN_CMN(const CRDCLSWQ_BN_CMN&) = default;

        CRDCLLanguages m_Languages;
        CRDCLRegional m_Regional;
        CRDCLSettings m_Settings;
    };

    // Declares, binds and reads the tree under HKEY_CURRENT_USER.
    CRDCLg_oRegCmnCUser();
    // Its values save themselves as they go: in one write of the hive.
    ~CRDCLg_oRegCmnCUser() override { BeginFinalWrites(); }

    CRDCLSWQ_BN_CMN m_Common;
};
