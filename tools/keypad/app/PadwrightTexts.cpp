// PadwrightTexts: texts by id through the text service, converted at the window's edge.
#include "PadwrightTexts.h"

#include <texts/Resbroker.h>

namespace {

QString Lookup(int nId)
{
    std::string text;
    if (Resbroker_GetStringA(nId, text))
        return PwFromCodePage(text);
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
    // The program's code page is Windows-1252: its letters above 0x7F are Latin-1's.
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

std::string PwToCodePage(const QString& text)
{
    const QByteArray bytes = text.toLatin1();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}
