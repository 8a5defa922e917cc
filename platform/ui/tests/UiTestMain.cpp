// The user-interface tests run under one application object on the offscreen platform.
#include <ui/CWinApp.h>

#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    CWinApp app(argc, argv);
    return RUN_ALL_TESTS();
}
