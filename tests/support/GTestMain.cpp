// Test main for tests without Qt.
#include <gtest/gtest.h>

#include "app/LeakCheckAtEndOfMain.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    return LeakCheckAtEndOfMain(RUN_ALL_TESTS());
}
