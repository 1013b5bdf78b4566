// Ending on request: a host, a session manager or the user's Ctrl+C asks the program to end.
#pragma once

#include <QObject>
#include <functional>

// Calls Handler on the UI thread, inside the event loop, when SIGTERM or SIGINT arrives,
// for as long as Context lives. The signal itself only wakes the loop, so Handler may do
// anything an event handler may (stop controls, close windows).
void OnTerminationSignal(QObject* Context, std::function<void()> Handler);
