/*
 * Collects every engine message into one process-wide list through a handler registered with the
 * engine, and lets tests read or empty it.
 */
#include "tests/support/message_log.h"

#include "engine/core/zovrik3d.h"

namespace zovrik::test {
namespace {
std::vector<LoggedMessage>& log() {
    static std::vector<LoggedMessage> entries;
    return entries;
}

void record(const char* caption, const char* text, void*) {
    // A null caption or text is stored as an empty string.
    log().push_back({caption ? caption : "", text ? text : ""});
}
}  // namespace

const std::vector<LoggedMessage>& messages() { return log(); }

std::vector<std::string> messageTexts() {
    std::vector<std::string> texts;
    for (const auto& m : log()) texts.push_back(m.text);
    return texts;
}

void clearMessages() { log().clear(); }

void installMessageLog() { _SetMessageHandler(&record, nullptr); }

}  // namespace zovrik::test
