// PdRowCol: the stored form of a grid position.
#include "Sysbase/code/PdRowCol.h"

#include <Ifaceset/object/CCompMemFile.h>

void PdRowCol::Store(CCompMemFile& file) const
{
    file.WriteByte(0);
    file.WriteByte(static_cast<BYTE>(m_nRow & 0xFF));
    file.WriteByte(static_cast<BYTE>(m_nCol & 0xFF));
}

void PdRowCol::Retrieve(CCompMemFile& file)
{
    // All three bytes are checked before anything changes.
    file.RequireBytes(3);
    file.ReadByte();
    m_nRow = file.ReadByte();
    m_nCol = file.ReadByte();
}
