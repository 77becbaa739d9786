/*
 * Decides whether an SQL statement that deletes or overwrites rows may run, and installs that
 * decision as the statement checker of every test program. Loeschverb strips what stands before
 * the first word and picks out DELETE, TRUNCATE or REPLACE. Loeschverstoss then compares the
 * places open while the statement runs (TLoeschstelle::offene) against the two tables of allowed
 * places. A statement sent from the test program itself passes, as the stack walk of VomTestselbst
 * decides. A refusal goes into the list set by Regelverstoesseabfangen, fails the running test, or
 * is logged, and the checker answers false.
 */
#include "Regelpruefung.h"

#include "platform/Loeschstelle.h"

#include <QFile>
#include <QRegularExpression>
#include <QtTest>

#include <dlfcn.h>
#include <execinfo.h>

#include <utility>

namespace {

// Where rows are deleted or overwritten by a statement of their own, and why that is no view's
// delete.
const QHash<QString, QString> kStellen{
    {QStringLiteral("core/Zeilenloeschen.cpp: Zeilenloeschen"), QStringLiteral("the one delete of the rows a view read")},
    {QStringLiteral("core/Verknuepfungen.cpp: Verknuepfungensetzen"), QStringLiteral("the one tick and untick of a link row")},
    {QStringLiteral("core/Adresssuche.cpp: rundeAktualisieren"), QStringLiteral("the address search's pieces, kept with every write")},
    {QStringLiteral("core/Adresssuche.cpp: Adresssuchevormerken"), QStringLiteral("the lists an import leaves for the search")},
    {QStringLiteral("core/Adresssuche.cpp: nachtragen"), QStringLiteral("the idle work that makes the waiting pieces")},
    {QStringLiteral("core/Tablehistory.cpp: Textfeldnutzungsetzen"), QStringLiteral("the list of placeholders in use, kept with every write")},
    {QStringLiteral("planning/Rechnungslauf.cpp: laufbeenden"), QStringLiteral("an invoicing run's own journal row, ended by the run")},
    {QStringLiteral("administration/Datenbankabfragen.cpp: SQLBefehlausfuehren"), QStringLiteral("the superuser's free SQL: running it is its job")},
    {QStringLiteral("administration/Datenbankabfragen.cpp: Zeitraumloeschen"), QStringLiteral("the superuser's range delete: running it is its job")},
    {QStringLiteral("addresses/Gruppendatensatzbereinigungen.cpp: Adressenzusammenfuehren"),
     QStringLiteral("a merge drops the link rows its target already has")},
};

// Where rows are deleted as they are now (TLoeschauftrag::wieJetzt), not as a view read them, and
// why that is safe there.
const QHash<QString, QString> kWieJetzt{
    {QStringLiteral("core/Zeilenloeschen.cpp: nennendeFolgen"),
     QStringLiteral("satellites of a row being deleted, which exist only for it and go with it")},
    {QStringLiteral("tours/Fuehrungloeschen.cpp: Raumbuchungenmitnehmen"),
     QStringLiteral("a deleted tour's own room bookings: the tour's state holds theirs and was checked")},
    {QStringLiteral("tours/Fuehrungloeschen.cpp: Fuehrungzuruecknehmen"),
     QStringLiteral("a new tour the program has just written, taken back when its form is cancelled")},
    {QStringLiteral("tours/Raumbelegungskopien.cpp: Raumbuchungentfernen"),
     QStringLiteral("the tour's main booking, checked against the tour's state read by the view under its lock")},
    {QStringLiteral("tours/Fuehrungguides.cpp: TFuehrungGuides::Checkboxklick"),
     QStringLiteral("a request row left with neither request nor refusal by this tick, locked")},
    {QStringLiteral("planning/Fuehrungsverwaltung.cpp: Webanfragenloeschen"),
     QStringLiteral("a deleted tour's web offer rows, and the requests left without any")},
    {QStringLiteral("resources/Raumplanung.cpp: TRaumplanung::Raumbelegunganlegen"),
     QStringLiteral("a booking the planner has just written, taken back when its editor is cancelled")},
    {QStringLiteral("addresses/Adressroutinen.cpp: Leerenansprechpartnerzuruecknehmen"),
     QStringLiteral("a contact person the program has just created, still without a name")},
    {QStringLiteral("addresses/Gruppenstammdatenunit2.cpp: TGruppenstammdaten2::schliessenPruefen"),
     QStringLiteral("a new address the editor wrote itself, thrown away at its close")},
    {QStringLiteral("addresses/Gruppendatensatzbereinigungen.cpp: Adressenzusammenfuehren"),
     QStringLiteral("merged addresses, each checked as the search read it and locked before the merge's own moves change it")},
    {QStringLiteral("administration/Konfigurationsform.cpp: TKonfigurationsform::Mailvorlageneu"),
     QStringLiteral("a new mail template the program has just written, taken back when its editor is cancelled")},
    {QStringLiteral("administration/Datenmigration.cpp: TMigration::ausfuehren"),
     QStringLiteral("a country the migration turns into a state, read inside the migration's transaction")},
};

}  // namespace

QString Loeschverb(const QString &sql) {
  // Comments, blanks and brackets before the first word say nothing of what it does.
  static const QRegularExpression vorspann(QStringLiteral("^(?:\\s+|\\(|/\\*.*?\\*/|(?:--|#)[^\\n]*(?:\\n|$))*"),
                                           QRegularExpression::DotMatchesEverythingOption);
  static const QRegularExpression verb(QStringLiteral("^(DELETE|TRUNCATE|REPLACE)\\b"), QRegularExpression::CaseInsensitiveOption);
  // The prefix pattern can match zero characters, so it always matches at the start and an
  // untouched statement has a captured length of 0.
  const QString rest = sql.mid(vorspann.match(sql).capturedLength());
  const QRegularExpressionMatch m = verb.match(rest);
  return m.hasMatch() ? m.captured(1).toUpper() : QString();
}

const QHash<QString, QString> &Erlaubteloeschstellen() { return kStellen; }
const QHash<QString, QString> &Erlaubtewiejetztstellen() { return kWieJetzt; }

// Each open place is either a plain name, which must be in kStellen, or the wieJetzt prefix plus a
// caller, which must be in kWieJetzt or be an absolute path. At least one plain place must be open
// as well. Example: with only "core/Zeilenloeschen.cpp: Zeilenloeschen" open, "DELETE FROM x"
// passes; with no place open, it is refused as outside the one delete.
QString Loeschverstoss(const QString &sql, const QStringList &offene) {
  const QString verb = Loeschverb(sql);
  if (verb.isEmpty())
    return {};
  const QString vorsatz = TLoeschstelle::wieJetztVorsatz();
  bool ineinerStelle = false;
  for (const QString &stelle : offene) {
    if (!stelle.startsWith(vorsatz)) {
      // The first plain place not listed ends the check, even when other open places are allowed.
      if (!kStellen.contains(stelle))
        return QStringLiteral("%1 an einer Stelle, die nicht löschen darf (%2): %3").arg(verb, stelle, sql.simplified());
      ineinerStelle = true;
      continue;
    }
    // Who asked the delete for rows as they are now: a place of the program's sources must be
    // allowed to; a test's own (its data, the other workstation it plays) names its whole path.
    const QString aufrufer = stelle.mid(vorsatz.size());
    if (!kWieJetzt.contains(aufrufer) && !aufrufer.startsWith(QLatin1Char('/')))
      return QStringLiteral("%1 wie jetzt an einer Stelle, die das nicht darf (%2): %3").arg(verb, aufrufer, sql.simplified());
  }
  if (!ineinerStelle)
    return QStringLiteral("%1 außerhalb des einen Löschens: %2").arg(verb, sql.simplified());
  return {};
}

// The frames are read from the top. Frames before the first frame in the platform library are the
// check's own and are skipped. After it, platform and system library frames are skipped, and the
// first other file decides. Example: [test, platform, /usr/lib/x, libvelmor_core] gives false,
// [test, platform, test] gives true. A stack with no platform frame, or nothing past it, also
// gives true.
bool Vomtestselbst(const QList<QByteArray> &dateien) {
  bool inVerbindung = false;
  for (const QByteArray &datei : dateien) {
    const bool plattform = datei.contains("libvelmor_platform");
    // The check itself runs in the test program: the sender starts below the connection.
    if (!inVerbindung) {
      inVerbindung = plattform;
      continue;
    }
    if (plattform || datei.startsWith("/usr/lib") || datei.startsWith("/lib"))
      continue;
    return !datei.contains("libvelmor_");
  }
  return true;
}

bool VomTestselbst() {
  void *rahmen[128];
  // At most 128 frames are read; a deeper stack is cut off, and the cut part is not looked at.
  const int n = backtrace(rahmen, 128);
  QList<QByteArray> dateien;
  for (int i = 0; i < n; ++i) {
    Dl_info info;
    // Frames that dladdr cannot place in a file are dropped, not counted as test frames.
    if (dladdr(rahmen[i], &info) && info.dli_fname)
      dateien << QByteArray(info.dli_fname);
  }
  return Vomtestselbst(dateien);
}

namespace {
// Not owned here; null means refusals fail the test instead of being collected.
QStringList *g_abgefangen = nullptr;
}  // namespace

// Answers the previous target so the caller can put it back when it is done.
QStringList *Regelverstoesseabfangen(QStringList *ziel) { return std::exchange(g_abgefangen, ziel); }

void Regelpruefungeinrichten() {
  Anweisungspruefersetzen([](const QString &sql) {
    const QString verstoss = Loeschverstoss(sql, TLoeschstelle::offene());
    // The stack walk runs only for statements that would be refused, because of the short-circuit.
    if (verstoss.isEmpty() || VomTestselbst())
      return true;
    // A collecting list wins over failing the test; outside any test function the refusal is only
    // logged, but the statement is still refused.
    if (g_abgefangen)
      *g_abgefangen << verstoss;
    else if (QTest::currentTestFunction())
      QTest::qFail(qPrintable(verstoss), __FILE__, __LINE__);
    else
      qCritical().noquote() << verstoss;
    return false;
  });
}
