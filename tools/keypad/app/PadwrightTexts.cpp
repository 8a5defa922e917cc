// PadwrightTexts: texts by id through the text service, converted at the window's edge.
#include "PadwrightTexts.h"

#include <texts/Resbroker.h>
#include <win/CodePage.h>

namespace
{

QString Lookup(int nId)
{
    std::string text;
    if (Resbroker_GetStringA(nId, text))
    {
        // The text service hands its texts over in the process code page.
        const std::u16string wide = ZelToUtf16(text, CP_ACP);
        return QString(reinterpret_cast<const QChar*>(wide.data()), static_cast<qsizetype>(wide.size()));
    }
    const unsigned nUnsigned = static_cast<unsigned>(nId);
    return QStringLiteral("Translation Required! ID=0x%1 (%2)").arg(nUnsigned, 0, 16).arg(nId);
}

} // namespace

QString PwText(int nStringId)
{
    return Lookup(kPadwrightTextBase + nStringId);
}

QString PwMenuText(int nCommandId)
{
    return Lookup(kPadwrightMenuTextBase + nCommandId);
}

QString PwFromCodePage(const std::string& text)
{
    // The program's code page is Windows-1252 whatever the process uses: the keypad files
    // and the text display read their names in it (0x80 is the euro sign, not a control).
    const std::u16string wide = ZelToUtf16(text, kPadwrightCodePage);
    return QString(reinterpret_cast<const QChar*>(wide.data()), static_cast<qsizetype>(wide.size()));
}

std::string PwToCodePage(const QString& text)
{
    // A character that Windows-1252 lacks becomes '?', which no button name accepts.
    return ZelFromUtf16(
        std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())),
        kPadwrightCodePage);
}
