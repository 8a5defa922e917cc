// PdListControl: the drop-down list cell control of the program's grids, registered under
// control id 33301 (its list has the id 33300).
#pragma once

#include <ui/controls/CZelGrid.h>

inline constexpr UINT PD_CTRL_LIST = 33301;
inline constexpr UINT PD_CTRL_LIST_BOX = 33300;

class PdListControl final : public IZelGridCellControl
{
public:
    UINT GetEditKind() const override { return GX_IDS_CTRL_COMBOBOX; }
};
