// PEGraphicsBase: what every short-lived object of the LAD/FBD editors is bound to (the part
// kind, the POU and the network), with the checks and the error report they share.
#pragma once

#include <Ifaceset/object/Pd_ID.h>
#include <win/WinTypes.h>

inline constexpr int PE_KIND_LAD = 6;
inline constexpr int PE_KIND_FBD = 7;
// The message text of a failed editor call.
inline constexpr UINT PE_TEXT_EDITOR_FAILURE = 4694;

class CWnd;

class PEGraphicsBase
{
public:
    PEGraphicsBase() = default;
    PEGraphicsBase(CWnd* pControl, int kind, const Pd_ID& pouId, short network)
        : m_pControl(pControl), m_nKind(kind), m_pouId(pouId), m_nNetwork(network)
    {
    }
    virtual ~PEGraphicsBase() = default;

    int GetKind() const { return m_nKind; }
    void SetKind(int kind) { m_nKind = kind; }
    const Pd_ID& GetPouId() const { return m_pouId; }
    virtual void SetPouId(const Pd_ID& id)
    {
        if (&id != &m_pouId)
            m_pouId = id;
    }
    short GetNetwork() const { return m_nNetwork; }
    virtual void SetNetwork(short network) { m_nNetwork = network; }
    // The control window the object works for (not owned).
    virtual CWnd* GetHostWnd() const { return m_pControl; }
    BOOL IsLad() const { return m_nKind == PE_KIND_LAD; }
    BOOL IsFbd() const { return m_nKind == PE_KIND_FBD; }

    // The POU is password protected (any of the protection bits 8 to 11).
    BOOL IsProtected() const { return (m_pouId.protection & 0xF00) != 0 ? TRUE : FALSE; }
    // Not to be edited: no write-access bit, or program status on (edit in RUN for data blocks).
    BOOL IsReadOnly() const;
    // Reports a failed model call with message 4694 and the status code.
    static void ReportError(LONG status);
    // The application's Print in Color choice: without it the networks print in black.
    static BOOL IsPrintInColor() { return s_bPrintInColor; }
    static void SetPrintInColor(BOOL inColor) { s_bPrintInColor = inColor; }

protected:
    CWnd* m_pControl = nullptr;
    int m_nKind = 0;
    Pd_ID m_pouId;
    short m_nNetwork = 0;

private:
    static BOOL s_bPrintInColor;
};
