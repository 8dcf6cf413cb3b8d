// Test main for tests that need a QApplication: offscreen unless a platform was chosen.
#include <gtest/gtest.h>

#include <QApplication>

#include "app/LeakCheckAtEndOfMain.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    int result = 0;
    {
        QApplication app(argc, argv);
        ::testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
    }
    return LeakCheckAtEndOfMain(result);
}
