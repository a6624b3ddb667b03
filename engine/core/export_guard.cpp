/*
 * Rethrows the exception being handled to sort it: bad_alloc gets the out-of-memory text, a
 * std::exception adds its what() text, and anything else gets the general text. It shows the
 * result through showError, and falls back to the bare text on stderr.
 */
#include "engine/core/export_guard.h"

#include <cstdio>
#include <exception>
#include <new>
#include <string>

#include "engine/platform/message_box.h"

namespace zovrik {

void showEscapedException() noexcept {
    const char* text = "処理を続けられません。";
    std::string reason;
    try {
        // Copying what() may itself throw; that is swallowed, so the general text still shows.
        throw;
    } catch (const std::bad_alloc&) {
        text = "メモリが足りません。";
    } catch (const std::exception& e) {
        try {
            reason = e.what();
        } catch (...) {
        }
    } catch (...) {
    }
    try {
        if (reason.empty())
            showError("%s", text);
        else
            showError("%s(%s)", text, reason.c_str());
    } catch (...) {
        // Showing needs memory too; a line on stderr needs none.
        std::fputs(text, stderr);
        std::fputc('\n', stderr);
    }
}

}  // namespace zovrik
