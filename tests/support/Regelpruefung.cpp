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

}  // namespace

QString Loeschverb(const QString &sql) {
  // Comments, blanks and brackets before the first word say nothing of what it does.
  static const QRegularExpression vorspann(QStringLiteral("^(?:\\s+|\\(|/\\*.*?\\*/|(?:--|#)[^\\n]*(?:\\n|$))*"),
                                           QRegularExpression::DotMatchesEverythingOption);
  static const QRegularExpression verb(QStringLiteral("^(DELETE|TRUNCATE|REPLACE)\\b"), QRegularExpression::CaseInsensitiveOption);
  const QString rest = sql.mid(vorspann.match(sql).capturedLength());
  const QRegularExpressionMatch m = verb.match(rest);
  return m.hasMatch() ? m.captured(1).toUpper() : QString();
}

const QHash<QString, QString> &Erlaubteloeschstellen() { return kStellen; }

QString Loeschverstoss(const QString &sql, const QStringList &offene) {
  const QString verb = Loeschverb(sql);
  if (verb.isEmpty())
    return {};
  if (offene.isEmpty())
    return QStringLiteral("%1 außerhalb des einen Löschens: %2").arg(verb, sql.simplified());
  for (const QString &stelle : offene)
    if (!kStellen.contains(stelle))
      return QStringLiteral("%1 an einer Stelle, die nicht löschen darf (%2): %3").arg(verb, stelle, sql.simplified());
  return {};
}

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
  const int n = backtrace(rahmen, 128);
  QList<QByteArray> dateien;
  for (int i = 0; i < n; ++i) {
    Dl_info info;
    if (dladdr(rahmen[i], &info) && info.dli_fname)
      dateien << QByteArray(info.dli_fname);
  }
  return Vomtestselbst(dateien);
}

namespace {
QStringList *g_abgefangen = nullptr;
}  // namespace

QStringList *Regelverstoesseabfangen(QStringList *ziel) { return std::exchange(g_abgefangen, ziel); }

void Regelpruefungeinrichten() {
  Anweisungspruefersetzen([](const QString &sql) {
    const QString verstoss = Loeschverstoss(sql, TLoeschstelle::offene());
    if (verstoss.isEmpty() || VomTestselbst())
      return true;
    if (g_abgefangen)
      *g_abgefangen << verstoss;
    else if (QTest::currentTestFunction())
      QTest::qFail(qPrintable(verstoss), __FILE__, __LINE__);
    else
      qCritical().noquote() << verstoss;
    return false;
  });
}
