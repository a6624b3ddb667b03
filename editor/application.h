#pragma once
// Settings the whole program runs with, made right after the application object exists.

namespace velquist {

// Numbers formatted in the "C" locale whatever the user's (saved files never depend on it), the
// editor's font, and no quitting merely because the last window was hidden.
void prepareApplication();

// Every message written to standard error as "caption: text" and answered with its default
// button, for runs without anyone at the screen.
void sendMessagesToStandardError();

}  // namespace velquist
