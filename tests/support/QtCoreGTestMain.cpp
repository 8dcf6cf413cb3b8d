// Test main for tests that need a QCoreApplication (settings, files, processes, timers).
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "app/LeakCheckAtEndOfMain.h"

int main(int argc, char** argv) {
    int result = 0;
    {
        QCoreApplication app(argc, argv);
        ::testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
    }
    return LeakCheckAtEndOfMain(result);
}
