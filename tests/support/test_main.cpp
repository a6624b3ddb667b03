// Test main: a real Qt application (under Xvfb in `make test`, offscreen when no display is
// set), and engine messages recorded instead of shown, so no test ever waits on a modal box.
#include <cstdlib>

#include <QApplication>
#include <gtest/gtest.h>

#include "tests/support/message_log.h"

namespace {
class MessageLogListener : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        zovrik::test::installMessageLog();
        zovrik::test::clearMessages();
    }
};
}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new MessageLogListener);
    zovrik::test::installMessageLog();
    return RUN_ALL_TESTS();
}
