// The main of the keypad editor's window tests: one application object on the offscreen
// platform, with the English texts.
#include <texts/Resbroker.h>

#include <QApplication>

#include <gtest/gtest.h>

#include <testing/PictureFonts.h>
#include <testing/QtWorkersAtExit.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    zeltest::PinPictureFonts();
    zeltest::AwaitQtWorkersAtExit();
    Resbroker_SetLanguage("en");
    return RUN_ALL_TESTS();
}
