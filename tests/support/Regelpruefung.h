#pragma once
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// The program's rules, held where statements run, in every test program (Programmumgebung):
// a statement that deletes or overwrites rows runs only inside a place allowed to (the one
// delete, the places whose rows no view shows), and a delete of rows as they are now only from
// a call site allowed to. A statement of the program outside them is refused and fails the test
// that ran it; the test's own statements (its data, another workstation) are not held.

// The verb of a statement that deletes or overwrites rows ("DELETE", "TRUNCATE", "REPLACE"),
// empty for any other statement.
QString Loeschverb(const QString &sql);

// The places allowed to delete (TLoeschstelle names), each with its reason.
const QHash<QString, QString> &Erlaubteloeschstellen();

// The places allowed to delete rows as they are now (TLoeschstelle of the kind WieJetzt), each
// with its reason.
const QHash<QString, QString> &Erlaubtewiejetztstellen();

// Why a statement is refused, given the places open while it runs: empty when it may run.
QString Loeschverstoss(const QString &sql, const QStringList &offeneStellen);

// Whether the code that sent the statement now running belongs to the test program itself, not
// to the program's libraries: the first caller below the connection (libvelmor_platform), past
// the system's libraries, in the files of the stack from its top.
bool Vomtestselbst(const QList<QByteArray> &dateien);
bool VomTestselbst();

// While ziel is set, a statement refused is named there instead of failing the running test
// (for the tests of the check itself). Answers the one set before.
QStringList *Regelverstoesseabfangen(QStringList *ziel);

// Installs the check (done once in every test program).
void Regelpruefungeinrichten();
