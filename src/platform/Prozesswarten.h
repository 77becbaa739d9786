#pragma once
#include <QString>

class QProcess;

// The program waits for an outside program. While one lives, the windows that were there when it
// began still paint but take no input: a click, a key or a window's close button on them is
// dropped, not kept back for after the wait; the program may still close them. A window that
// opens meanwhile (a message, a question) takes its input. The cursor shows the wait, and a wait
// past a second shows the progress window with the text, once no such window is open. Nested ones
// act as the outermost. Without a GUI application it does nothing.
class TProgrammwarten {
public:
  explicit TProgrammwarten(const QString &text = QString());
  ~TProgrammwarten();
  TProgrammwarten(const TProgrammwarten &) = delete;
  TProgrammwarten &operator=(const TProgrammwarten &) = delete;

  // Lets the time pass as a wait (with a GUI application only).
  static void pause(int ms);
};

// Waits until the process ends or warteMs have passed (a TProgrammwarten meanwhile). True when it
// has ended.
bool Prozessabwarten(QProcess &prozess, int warteMs, const QString &text = QString());
