// PdClipboard: the installed clipboard of the network managers, and the one that forwards to
// the program's desktop clipboard.
#include <Datawarden/documents/PdClipboard.h>

namespace
{
PdClipboard* s_pClipboard = nullptr;

// The managers' clipboard over the desktop's: every call goes to the desktop as it stands.
class PdDesktopClipboardLink final : public PdClipboard
{
public:
    bool IsFormatAvailable(const char* format) const override
    {
        return m_pDesktop != nullptr && m_pDesktop->IsFormatAvailable(format);
    }
    bool GetData(const char* format, std::vector<BYTE>& data) const override
    {
        return m_pDesktop != nullptr && m_pDesktop->GetData(format, data);
    }
    bool SetData(const char* format, const std::vector<BYTE>& data) override
    {
        return SetFormats({{format ? format : "", data}});
    }
    bool SetFormats(const PdClipFormats& formats) override
    {
        return m_pDesktop != nullptr && m_pDesktop->SetFormats(formats);
    }

    IPdDesktopClipboard* m_pDesktop = nullptr;
    // The clipboard that was installed when the desktop's came.
    PdClipboard* m_pPrevious = nullptr;
};

PdDesktopClipboardLink& DesktopLink()
{
    static PdDesktopClipboardLink link;
    return link;
}
} // namespace

void PdSetClipboard(PdClipboard* pClipboard)
{
    s_pClipboard = pClipboard;
}

PdClipboard* PdGetClipboard()
{
    return s_pClipboard;
}

void PdSetDesktopClipboard(IPdDesktopClipboard* pDesktop)
{
    PdDesktopClipboardLink& link = DesktopLink();
    if (pDesktop != nullptr)
    {
        if (s_pClipboard != &link)
            link.m_pPrevious = s_pClipboard;
        link.m_pDesktop = pDesktop;
        s_pClipboard = &link;
        return;
    }
    if (s_pClipboard == &link)
        s_pClipboard = link.m_pPrevious;
    link.m_pDesktop = nullptr;
    link.m_pPrevious = nullptr;
}
