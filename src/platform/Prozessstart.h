#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

class QProcess;

// Every outside program of the program starts here: with an argument list, never through a
// shell, and with no descriptor of ours but stdin, stdout and stderr. Neither Qt 6.4 nor the
// database client marks every descriptor close-on-exec: an office or mail program that outlives
// a crash would otherwise hold the database session (and its locks) until it ends.
namespace Prozessstart {
enum class Art {
  Normal,
  // A session and process group of its own: the program goes on when ours ends, and a group
  // can be ended as one.
  EigeneSitzung,
};

// Starts the process (QProcess::start) with the program and arguments.
void starten(QProcess &prozess, const QString &programm, const QStringList &argumente, Art art = Art::Normal);

// Runs a program that answers and ends, and waits up to warteMs (the windows paint meanwhile):
// its standard output when it ended with 0, nothing when it did not start, failed or ran too long.
std::optional<QByteArray> antwort(const QString &programm, const QStringList &argumente, int warteMs = 10000);

// Hands work to a program that may go on by itself (a viewer, a mail program): in a session of its
// own, its output where this program's goes, and waits up to warteMs (0: not at all) for it to
// end (a TProgrammwarten with the text). One still running then keeps running after this program
// ends. Fehlgeschlagen: it ended within the wait with an error.
enum class Uebergabe { NichtGestartet, Fehlgeschlagen, Beendet, Laeuft };
Uebergabe uebergeben(const QString &programm, const QStringList &argumente, int warteMs, const QString &wartetext = {},
                     const QString &arbeitsordner = {});
}
