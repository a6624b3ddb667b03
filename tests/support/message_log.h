#pragma once
// Every engine message in a test goes to this log instead of a modal box.
#include <string>
#include <vector>

namespace zovrik::test {

struct LoggedMessage {
    std::string caption;
    std::string text;
};

// Messages shown since the last clearMessages(), oldest first.
const std::vector<LoggedMessage>& messages();
// The texts alone, oldest first.
std::vector<std::string> messageTexts();
void clearMessages();
// Routes engine messages to the log; the test main does this before every test.
void installMessageLog();

}  // namespace zovrik::test
