#pragma once

class QProcess;

// Waits until the process ends or warteMs have passed, the windows still painting (user input
// is held back meanwhile). True when it has ended.
bool Prozessabwarten(QProcess &prozess, int warteMs);
