#pragma once
// The show as the entry runs it, on the native backends.

#include <string>

namespace ls {

// Show mode: shows the start-up form, creates the full-screen show window
// (which unpacks the package of `programPath`), runs the message loop until
// the show ends, destroys the show window (its working folder goes with it)
// and frees the start-up form. A request to end the process (SIGTERM, SIGINT
// or SIGHUP on Linux; a console's close or the end of the session on
// Windows) closes the show the same way. Returns the process exit code: 0, or 1 with
// one line on standard error when no window can be opened.
int RunShowMode(const std::string& programPath);

// Where a hosted show draws and whether it may sound.
struct HostedShow {
  unsigned long window = 0;  // another program's X window; 0: the whole screen
  bool mute = false;         // never play music or picture sounds
};

// The same show inside another program's window on X11 (a screensaver
// daemon's window for one monitor, its settings app's preview box), at its
// size and following it; with no window, in a window of ours over the whole
// screen. Windows previews through the preview mode instead: there this
// returns 1 with one line on standard error. Only the end of that window or a request to end the process
// ends it. Sound plays in one player per screensaver at a time: the first to
// start takes it, the others (other monitors) stay silent for their whole
// life, as does a window smaller than 640x480. Returns 0, or 1 with one line
// on standard error when the window does not exist.
int RunHostedShow(const std::string& programPath, const HostedShow& host);

}  // namespace ls
