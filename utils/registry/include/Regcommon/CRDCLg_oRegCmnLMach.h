// The local machine's common settings of the maker's programs: the table of installed
// languages under HKEY_LOCAL_MACHINE\Software\Halvren\Brunnel\Common\Languages.
#pragma once

#include <Regcommon/CRegDeclHive.h>
#include <Regcommon/CRegDeclNamed.h>

// Members (paths relative to HKEY_LOCAL_MACHINE):
//   m_Common                 key   Software\Halvren\Brunnel\Common
//   .m_Languages             key   ...\Languages
//     .m_NumLanguages        int   NumLanguages    6, no range
//     .m_Language1 .. 7      keys  Language1 .. Language7, each with
//       .m_Description       string Description
//       .m_FileExtension     string FileExtension
//       .m_LangId            int    LangId (no range)
// Texts are bytes in the system code page (Language6's name is in code page 936).
class CRDCLg_oRegCmnLMach final : public CRegDeclHive
{
public:
    class CRDCLSWQ_BN_CMN final : public CRegDeclKey
    {
    public:
        class CRDCLLanguages final : public CRegDeclKey
        {
        public:
            REGDECL_INT_CLASS(CRDCLNumLanguages, "NumLanguages", 6, 0, -1);

            // One numbered language key: Description, FileExtension and LangId, declared
            // in that order with the defaults of that language.
            class CRDCLLanguageKey : public CRegDeclKey
            {
            public:
                class CRDCLDescription final : public CRegDeclString
                {
                public:
                    explicit CRDCLDescription(LPCSTR defaultText) : CRegDeclString("Description", defaultText) {}
                    CRDCLDescription(const CRDCLDescription&) = default;
                    CRDCLDescription& operator=(const CRDCLDescription&) = default;
                    using CRegDeclString::operator=;
                };
                class CRDCLFileExtension final : public CRegDeclString
                {
                public:
                    explicit CRDCLFileExtension(LPCSTR defaultText) : CRegDeclString("FileExtension", defaultText) {}
                    CRDCLFileExtension(const CRDCLFileExtension&) = default;
                    CRDCLFileExtension& operator=(const CRDCLFileExtension&) = default;
                    using CRegDeclString::operator=;
                };
                class CRDCLLangId final : public CRegDeclInt
                {
                public:
                    explicit CRDCLLangId(int defaultValue) : CRegDeclInt("LangId", defaultValue, 0, -1) {}
                    CRDCLLangId(const CRDCLLangId&) = default;
                    CRDCLLangId& operator=(const CRDCLLangId&) = default;
                    using CRegDeclInt::operator=;
                };

                CRDCLLanguageKey(LPCSTR name, LPCSTR description, LPCSTR extension, int langId)
                    : CRegDeclKey(name), m_Description(description), m_FileExtension(extension), m_LangId(langId)
                {
                }
                CRDCLLanguageKey(const CRDCLLanguageKey&) = default;

                CRDCLDescription m_Description;
                CRDCLFileExtension m_FileExtension;
                CRDCLLangId m_LangId;
            };

#define REGCMN_LANGUAGE_CLASS(ClassName, KeyName, Description, Extension, LangId)                                      \
    class ClassName final : public CRDCLLanguageKey                                                                    \
    {                                                                                                                  \
    public:                                                                                                            \
        ClassName() : CRDCLLanguageKey(KeyName, Description, Extension, LangId) {}                                     \
        ClassName(const ClassName&) = default;                                                                         \
    }
            REGCMN_LANGUAGE_CLASS(CRDCLLanguage1, "Language1", "Deutsch", "A", 1031);
            REGCMN_LANGUAGE_CLASS(CRDCLLanguage2, "Language2", "English", "B", 1033);
            REGCMN_LANGUAGE_CLASS(CRDCLLanguage3, "Language3",
                                  "Fran\xE7"
                                  "ais",
                                  "C", 1036);
            REGCMN_LANGUAGE_CLASS(CRDCLLanguage4, "Language4", "Espa\xF1ol", "D", 1034);
            REGCMN_LANGUAGE_CLASS(CRDCLLanguage5, "Language5", "Italiano", "E", 1040);
            REGCMN_LANGUAGE_CLASS(CRDCLLanguage6, "Language6", "\xD6\xD0\xCE\xC4", "K", 2052);
            REGCMN_LANGUAGE_CLASS(CRDCLLanguage7, "Language7", "User Defined", "X", 0);
#undef REGCMN_LANGUAGE_CLASS

            CRDCLLanguages() : CRegDeclKey("Languages") {}
            CRDCLLanguages(const CRDCLLanguages&) = default;

            CRDCLNumLanguages m_NumLanguages;
            CRDCLLanguage1 m_Language1;
            CRDCLLanguage2 m_Language2;
            CRDCLLanguage3 m_Language3;
            CRDCLLanguage4 m_Language4;
            CRDCLLanguage5 m_Language5;
            CRDCLLanguage6 m_Language6;
            CRDCLLanguage7 m_Language7;
        };

        CRDCLSWQ_BN_CMN() : CRegDeclKey("Software\\Halvren\\Brunnel\\Common") {}
        CRDCLSWQ_BN_CMN(const CRDCLSWQ_BN_CMN&) = default;

        CRDCLLanguages m_Languages;
    };

    // Declares, binds and reads the tree under HKEY_LOCAL_MACHINE.
    CRDCLg_oRegCmnLMach();
    // Its values save themselves as they go: in one write of the hive.
    ~CRDCLg_oRegCmnLMach() override
    {
        BeginFinalWrites();
    }

    CRDCLSWQ_BN_CMN m_Common;
};
