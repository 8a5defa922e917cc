// What the motion wizard's pages and dialog share: the pulse outputs' picture, group boxes
// by id and their titles.
#pragma once

#include <afx/CString.h>
#include <ui/drawing/CGdiObject.h>
#include <ui/windows/CWnd.h>
#include <ui/windows/UiTypes.h>

#include <QGroupBox>
#include <QLabel>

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

// The picture of the kind the page serves (the module's or the pulse outputs') in the page's
// picture label (control 3777): the pages that serve both kinds are made before the kind is known.
inline void ShowKindPicture(CWnd& page, bool bModule)
{
    auto* label = qobject_cast<QLabel*>(page.GetDlgItemWidget(3777));
    CBitmap bitmap;
    if (label == nullptr || !bitmap.LoadBitmap(bModule ? kModuleBitmap : kPulseBitmap))
        return;
    label->setPixmap(bitmap.GetPixmap());
    label->show();
}

} // namespace motionwiz
