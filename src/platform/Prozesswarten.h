#pragma once
#include <QString>

#include <atomic>
#include <functional>

class QProcess;

// The program waits for an outside program. While one lives, the windows that were there when it
// began still paint but take no input: a click, a key or a window's close button on them is
// dropped, not kept back for after the wait; the program may still close them. A window that
// opens meanwhile (a message, a question) takes its input. The cursor shows the wait, and a wait
// past a second shows the progress window with the text, once no such window is open. Nested ones
// act as the outermost. Without a GUI application it does nothing. With beiAbbruch the progress
// window has "Abbrechen", which calls it; the wait goes on until its owner ends it.
class TProgrammwarten {
public:
  explicit TProgrammwarten(const QString &text = QString(), std::function<void()> beiAbbruch = nullptr);
  ~TProgrammwarten();
  TProgrammwarten(const TProgrammwarten &) = delete;
  TProgrammwarten &operator=(const TProgrammwarten &) = delete;

  // Lets the time pass as a wait (with a GUI application only).
  static void pause(int ms);
  // The wait that runs now can no longer be cancelled (the work has gone too far): its progress
  // window shows text, with "Abbrechen" disabled, and takes no input. From any thread.
  static void abbruchSperren(const QString &text);
};

// Waits until the process ends or warteMs have passed (a TProgrammwarten meanwhile). True when it
// has ended.
bool Prozessabwarten(QProcess &prozess, int warteMs, const QString &text = QString());

// Runs arbeit on a thread of its own while the program waits for it (a TProgrammwarten with the
// text): the windows keep painting, and a long wait shows the progress window, whose "Abbrechen"
// sets the flag arbeit is handed. Returns once arbeit has returned. arbeit touches no widget.
void Imhintergrundabwarten(const std::function<void(const std::atomic<bool> &abbruch)> &arbeit, const QString &text);
