// SIGTERM, SIGHUP and SIGINT (logging out, closing the terminal, Ctrl+C) end
// the run as closing the window does: the hi-score is stored by the usual
// rule, then the program exits with the signal's conventional status.
#ifndef VELBOR_APP_STOP_SIGNALS_H
#define VELBOR_APP_STOP_SIGNALS_H

namespace app {

// Installs the handlers; from then on a signal is noted, never acted on in
// the handler. SIGXFSZ is ignored, so a write past the file size limit fails
// with its reason.
void CatchStopSignals();
// The signal caught, or 0.
int StopSignal();
// Readable once a signal has been caught, for an event loop to wake on.
int StopSignalDescriptor();
// The exit status for the signal caught: 128 + its number; fallback without one.
int ExitStatusAfterSignal(int fallback);

}  // namespace app

#endif
