// Entry point of the widget tests: one QApplication for the whole run, on the platform plugin the
// system's tests use unless QT_QPA_PLATFORM names another.
#include "tests/support/qt_test_platform.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", corvelle::testing::kDefaultQtPlatform);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
