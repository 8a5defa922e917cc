// The transfer pictures of a wizard page as a user sees them: the way the arrow points, what it
// looks like, and the two controllers beside it.
#pragma once

#include <Wizards/PdTransferPicture.h>

#include <ui/controls/CDialog.h>

#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include <ostream>

namespace pdwiz
{
inline void PrintTo(PdTransferDirection direction, std::ostream* os)
{
    *os << (direction == PdTransferDirection::Write ? "write" : "read");
}
} // namespace pdwiz

namespace transferpicture
{

struct Seen
{
    pdwiz::PdTransferDirection direction = pdwiz::PdTransferDirection::Read;
    QImage image;
    int controllers = 0; // controller pictures shown under the root
};

// (The picture classes carry no meta-object of their own: findChildren would take every widget.)
inline Seen Look(QWidget* root, int nArrowId)
{
    Seen seen;
    pdwiz::PdTransferArrow* found = nullptr;
    for (QWidget* w : root->findChildren<QWidget*>())
    {
        if (dynamic_cast<pdwiz::PdControllerPicture*>(w) && w->isVisible())
            ++seen.controllers;
        if (auto* arrow = dynamic_cast<pdwiz::PdTransferArrow*>(w); arrow && ZelGetCtrlId(arrow) == nArrowId)
            found = arrow;
    }
    if (!found)
    {
        ADD_FAILURE() << "no arrow " << nArrowId;
        return seen;
    }
    EXPECT_TRUE(found->isVisible()) << "arrow " << nArrowId;
    seen.direction = found->Direction();
    seen.image = found->grab().toImage();
    return seen;
}

} // namespace transferpicture
