// What the motion wizard's pages and dialog share: the pulse outputs' picture, group boxes
// by id and their titles.
#pragma once

#include <afx/CString.h>
#include <ui/CWnd.h>
#include <ui/UiTypes.h>

#include <QGroupBox>

namespace motionwiz
{

inline constexpr UINT kPulseBitmap = 851;
inline constexpr UINT kModuleBitmap = 407;

inline QGroupBox* Group(QWidget* parent, int nID)
{
    auto* group = new QGroupBox(parent);
    ZelSetCtrlId(group, nID);
    return group;
}

inline void SetGroupTitle(CWnd& wnd, int nID, const CString& text)
{
    if (auto* group = qobject_cast<QGroupBox*>(wnd.GetDlgItemWidget(nID)))
        group->setTitle(ZelQString(text));
}

} // namespace motionwiz
