// EXVersion: the version text.
#include "Ifaceset/object/EXVersion.h"

CString EXVersion::GetText() const
{
    CString text;
    text.Format("%u.%u", static_cast<unsigned>(m_nMajor), static_cast<unsigned>(m_nMinor));
    return text;
}
