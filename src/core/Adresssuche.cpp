#include "Adresssuche.h"

#include "platform/Bedingung.h"
#include "platform/Tabelle.h"
#include "platform/Verbindung.h"

#include <QHash>
#include <QSet>
#include <QCoreApplication>
#include <QPointer>
#include <QSqlQuery>
#include <QTimer>

#include <algorithm>

namespace {

// Keys per statement when pieces are read or written for many addresses.
constexpr int kAdressenJeRunde = 1000;
constexpr int kZeilenJeEinfuegen = 2000;
constexpr qsizetype kBytesJeEinfuegen = 4000000;
// Pieces of the words joined in one lookup: more only cost lookups, the exact comparison
// decides anyway.
constexpr int kHoechstensTrigramme = 8;

QString gequotet(const QString &tabelle, const QString &spalte) {
  return QLatin1Char('`') + tabelle + QStringLiteral("`.`") + spalte + QLatin1Char('`');
}

QString fragezeichen(qsizetype n) {
  QStringList f;
  f.reserve(n);
  for (qsizetype i = 0; i < n; ++i)
    f << QStringLiteral("?");
  return f.join(QLatin1Char(','));
}

// The whole text the pieces are taken from: the searched columns, then the remarks.
QString ganzerSuchtext(const QString &tabelle) {
  return QStringLiteral("CONCAT_WS(CHAR(31 USING utf8mb4), ") + Adresssuchtextausdruck(tabelle) + QStringLiteral(", ") +
         Adressbemerkungsausdruck(tabelle) + QLatin1Char(')');
}

// Every key once, only real ones.
QList<int> schluesselBereinigen(const QList<int> &gruppen) {
  QList<int> k;
  QSet<int> gesehen;
  for (int g : gruppen)
    if (g > 0 && !gesehen.contains(g)) {
      gesehen.insert(g);
      k << g;
    }
  return k;
}

bool rundeAktualisieren(TVerbindung &v, const QList<int> &gruppen) {
  QVariantList schluessel;
  for (int g : gruppen)
    schluessel << g;
  const QString in = QStringLiteral(" IN (") + fragezeichen(gruppen.size()) + QLatin1Char(')');

  // The texts under the locks of their rows: a text another workstation stored meanwhile is read
  // as stored (a plain read gives this transaction's snapshot, which may be older than the pieces
  // read below), and a rename there waits until these pieces are in. So the pieces written
  // always belong to the text stored.
  QHash<int, QSet<QByteArray>> soll;
  QSqlQuery texte = v.neueAbfrage();
  if (!v.ausfuehren(texte, QStringLiteral("SELECT `zaehler`, ") + ganzerSuchtext(QStringLiteral("gruppen")) +
                               QStringLiteral(" FROM `gruppen` WHERE `zaehler`") + in + QStringLiteral(" FOR UPDATE"),
                    schluessel))
    return false;
  while (texte.next()) {
    const QList<QByteArray> t = Suchtrigramme(texte.value(1).toString());
    soll.insert(texte.value(0).toInt(), QSet<QByteArray>(t.begin(), t.end()));
  }

  // A locking read: it sees the pieces another workstation committed after this transaction
  // took its snapshot, which a plain read would miss (and so leave pieces of the text out).
  QHash<int, QSet<QByteArray>> ist;
  QSqlQuery teile = v.neueAbfrage();
  if (!v.ausfuehren(teile,
                    QStringLiteral("SELECT `gruppennr`, `trigramm` FROM `gruppentrigramme` WHERE `gruppennr`") + in +
                        QStringLiteral(" FOR UPDATE"),
                    schluessel))
    return false;
  while (teile.next())
    ist[teile.value(0).toInt()].insert(teile.value(1).toByteArray());

  // Only what changed is written: a save that leaves the text alone writes nothing here, and
  // no range of other addresses' pieces is locked.
  QVariantList neu;
  for (int g : gruppen) {
    const QSet<QByteArray> &s = soll[g];
    const QSet<QByteArray> &i = ist[g];
    QVariantList weg;
    for (const QByteArray &t : i)
      if (!s.contains(t))
        weg << t;
    // By whole keys: no range of the index is locked against other addresses' writes.
    QStringList paare;
    QVariantList werte;
    for (const QVariant &t : std::as_const(weg)) {
      paare << QStringLiteral("(?,?)");
      werte << t << g;
    }
    if (!weg.isEmpty() &&
        v.aendern(QStringLiteral("DELETE FROM `gruppentrigramme` WHERE (`trigramm`, `gruppennr`) IN (") +
                      paare.join(QLatin1Char(',')) + QLatin1Char(')'),
                  werte) < 0)
      return false;
    QList<QByteArray> dazu;
    for (const QByteArray &t : s)
      if (!i.contains(t))
        dazu << t;
    std::sort(dazu.begin(), dazu.end());
    for (const QByteArray &t : std::as_const(dazu))
      neu << t << g;
  }
  for (qsizetype anfang = 0; anfang < neu.size(); anfang += 2 * kZeilenJeEinfuegen) {
    const QVariantList teil = neu.mid(anfang, 2 * kZeilenJeEinfuegen);
    QStringList zeilen;
    for (qsizetype i = 0; i < teil.size(); i += 2)
      zeilen << QStringLiteral("(?,?)");
    // IGNORE: a piece another workstation wrote for the same text meanwhile is no error.
    if (v.aendern(QStringLiteral("INSERT IGNORE INTO `gruppentrigramme` (`trigramm`, `gruppennr`) VALUES ") +
                      zeilen.join(QLatin1Char(',')),
                  teil) < 0)
      return false;
  }
  return true;
}

} // namespace

const QStringList &Adresssuchspalten() {
  static const QStringList spalten{QStringLiteral("name"),         QStringLiteral("vorname"),     QStringLiteral("organisation"),
                                   QStringLiteral("organisation2"), QStringLiteral("email"),       QStringLiteral("email1dienst"),
                                   QStringLiteral("strasse"),       QStringLiteral("strassedienst"), QStringLiteral("ort"),
                                   QStringLiteral("ortdienst"),     QStringLiteral("zuentscheiden")};
  return spalten;
}

QString Suchtextfaltung(const QString &ausdruck) {
  return QStringLiteral("REPLACE(REPLACE(LOWER(") + ausdruck + QStringLiteral("), 'ß', 'ss'), 'ẞ', 'ss') COLLATE utf8mb4_bin");
}

QString Adresssuchtextausdruck(const QString &tabelle) {
  QStringList spalten;
  for (const QString &s : Adresssuchspalten())
    spalten << gequotet(tabelle, s);
  return Suchtextfaltung(QStringLiteral("CONCAT_WS(CHAR(31 USING utf8mb4), ") + spalten.join(QStringLiteral(", ")) + QLatin1Char(')'));
}

QString Adressbemerkungsausdruck(const QString &tabelle) { return Suchtextfaltung(gequotet(tabelle, QStringLiteral("bemerkungen"))); }

namespace {
// A character in lower case as the server's LOWER() makes it under the collation of the
// address columns (utf8mb4_unicode_ci): its table is that of Unicode 3.0, one character for one,
// and turns the capital I with a dot into a plain i. Letters of later versions keep their case
// there, and so here; Qt's own lower case would differ for them, and for the dotted I.
char32_t kleinWieDerServer(char32_t c) {
  if (c == U'\u0130')
    return U'i';
  if (QChar::unicodeVersion(c) > QChar::Unicode_3_0)
    return c;
  const char32_t klein = QChar::toLower(c);
  return QChar::unicodeVersion(klein) <= QChar::Unicode_3_0 ? klein : c;
}
}

QString Suchtextfalten(const QString &text) {
  QString t;
  t.reserve(text.size());
  for (const uint z : text.toUcs4()) {
    const char32_t c = kleinWieDerServer(char32_t(z));
    if (c == U'ß' || c == U'ẞ')
      t += QLatin1String("ss");
    else
      t += QChar::fromUcs4(c);
  }
  return t;
}

QString Adresssuchmuster(const QString &wort) {
  return QLatin1Char('%') + TBedingung::likeMaskieren(Suchtextfalten(wort)) + QLatin1Char('%');
}

QList<QByteArray> Suchtrigramme(const QString &text) {
  // By characters as the server counts them (code points), not by UTF-16 units.
  const QList<uint> zeichen = text.toUcs4();
  QList<QByteArray> teile;
  QSet<QByteArray> gesehen;
  for (qsizetype i = 0; i < zeichen.size(); ++i) {
    const qsizetype n = std::min<qsizetype>(3, zeichen.size() - i);
    const QByteArray t = QString::fromUcs4(reinterpret_cast<const char32_t *>(zeichen.constData() + i), n).toUtf8();
    if (!gesehen.contains(t)) {
      gesehen.insert(t);
      teile << t;
    }
  }
  return teile;
}

TSuchkandidaten Adresssuchkandidaten(const QStringList &woerter, const QString &alias) {
  TSuchkandidaten k;
  QList<QList<uint>> lange;  // words of three characters or more
  QList<QList<uint>> zwei;   // words of two
  for (const QString &w : woerter) {
    const QList<uint> z = Suchtextfalten(w).toUcs4();
    if (z.size() >= 3)
      lange << z;
    else if (z.size() == 2 && !zwei.contains(z))
      zwei << z;
  }
  // A single character occurs in nearly every address, and each address has it in several
  // pieces: comparing every address once is cheaper than looking it up.
  if (lange.isEmpty() && zwei.isEmpty())
    return k;
  const auto utf8 = [](const QList<uint> &z, qsizetype von, qsizetype n) {
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(z.constData() + von), n).toUtf8();
  };
  // A word of two characters begins one of the pieces of every text it occurs in. No UTF-8
  // byte is 0xFF: the range holds exactly the pieces that start with the word.
  const auto anfang = [&](const QString &tabelle, const QList<uint> &z) {
    const QByteArray a = utf8(z, 0, z.size());
    k.werte << a << QByteArray(a + '\xff');
    return QStringLiteral("`%1`.`trigramm` >= ? AND `%1`.`trigramm` < ?").arg(tabelle);
  };
  k.sql = QStringLiteral("(SELECT `t0`.`gruppennr` AS `zaehler` FROM `gruppentrigramme` AS `t0`");
  QString bedingung;
  if (lange.isEmpty()) {
    bedingung = anfang(QStringLiteral("t0"), zwei.takeFirst());
  } else {
    // Pieces that cover each word (every third, and the last), the words taken in turn.
    QList<QList<QByteArray>> jeWort;
    for (const QList<uint> &z : std::as_const(lange)) {
      QList<QByteArray> teile;
      for (qsizetype i = 0; i + 3 <= z.size(); i += 3)
        teile << utf8(z, i, 3);
      if (z.size() % 3)
        teile << utf8(z, z.size() - 3, 3);
      jeWort << teile;
    }
    QList<QByteArray> gewaehlt;
    for (qsizetype runde = 0; gewaehlt.size() < kHoechstensTrigramme; ++runde) {
      bool weitere = false;
      for (const QList<QByteArray> &teile : std::as_const(jeWort))
        if (runde < teile.size()) {
          weitere = true;
          if (!gewaehlt.contains(teile[runde]) && gewaehlt.size() < kHoechstensTrigramme)
            gewaehlt << teile[runde];
        }
      if (!weitere)
        break;
    }
    // The server takes the rarest piece first (its index estimates) and looks the others up by key.
    for (qsizetype i = 1; i < gewaehlt.size(); ++i) {
      k.sql += QStringLiteral(" JOIN `gruppentrigramme` AS `t%1` ON `t%1`.`trigramm` = ? AND `t%1`.`gruppennr` = `t0`.`gruppennr`").arg(i);
      k.werte << gewaehlt[i];
    }
    bedingung = QStringLiteral("`t0`.`trigramm` = ?");
    k.werte << gewaehlt.first();
  }
  for (qsizetype i = 0; i < zwei.size(); ++i) {
    const QString tabelle = QStringLiteral("k%1").arg(i);
    bedingung += QStringLiteral(" AND EXISTS (SELECT 1 FROM `gruppentrigramme` AS `%1` WHERE `%1`.`gruppennr` = `t0`.`gruppennr` AND ")
                     .arg(tabelle) +
                 anfang(tabelle, zwei[i]) + QLatin1Char(')');
  }
  // The addresses whose pieces are still to come (a whole large import, for a few minutes):
  // those whose text, kept with the mark, holds every word. Every match the exact comparison
  // finds holds them all in that text, the remarks' match of the whole typed text included.
  // The texts are UTF-8 bytes, compared with the pattern's bytes. UNION: an address is a
  // candidate once.
  QStringList woertlich;
  for (const QString &w : woerter)
    if (!w.isEmpty()) {
      woertlich << QStringLiteral("`n`.`suchtext` LIKE ? ESCAPE '\\\\'");
      k.werte << Adresssuchmuster(w).toUtf8();
    }
  k.sql += QStringLiteral(" WHERE ") + bedingung +
           QStringLiteral(" UNION SELECT `n`.`gruppennr` FROM `gruppensuchnachtrag` AS `n` WHERE `n`.`suchtext` IS NULL OR (") +
           woertlich.join(QStringLiteral(" AND ")) + QStringLiteral(")) AS `") + alias + QLatin1Char('`');
  return k;
}

bool Adresssucheaktualisieren(TVerbindung &verbindung, const QList<int> &gruppen) {
  const QList<int> k = schluesselBereinigen(gruppen);
  if (k.isEmpty())
    return true;
  TTransaktion t(verbindung);
  if (!t.ok())
    return false;
  for (qsizetype anfang = 0; anfang < k.size(); anfang += kAdressenJeRunde)
    if (!rundeAktualisieren(verbindung, k.mid(anfang, kAdressenJeRunde)))
      return false;
  return t.bestaetigen();
}

namespace {

// The addresses that have no pieces, in key order.
bool ohneStuecke(TVerbindung &v, QList<int> &ohne) {
  QSqlQuery q = v.neueAbfrage();
  if (!v.ausfuehren(q, QStringLiteral("SELECT `g`.`zaehler` FROM `gruppen` AS `g` WHERE NOT EXISTS "
                                      "(SELECT 1 FROM `gruppentrigramme` AS `t` WHERE `t`.`gruppennr` = `g`.`zaehler`) "
                                      "ORDER BY `g`.`zaehler`")))
    return false;
  while (q.next())
    ohne << q.value(0).toInt();
  return true;
}

} // namespace

bool Adresssucheergaenzen(TVerbindung &verbindung) {
  QList<int> ohne;
  if (!ohneStuecke(verbindung, ohne))
    return false;
  for (qsizetype anfang = 0; anfang < ohne.size(); anfang += kAdressenJeRunde)
    if (!Adresssucheaktualisieren(verbindung, ohne.mid(anfang, kAdressenJeRunde)))
      return false;
  return true;
}

bool Adresssuchevormerken(TVerbindung &verbindung, int ab) {
  if (ab <= 0)
    return true;
  TTransaktion t(verbindung);
  if (!t.ok())
    return false;
  // A plain read: it locks no row, so no other workstation waits on it with a new address
  // (INSERT ... SELECT would lock the rows it reads, and the gap after the last).
  QSqlQuery q = verbindung.neueAbfrage();
  if (!verbindung.ausfuehren(q, QStringLiteral("SELECT `zaehler`, ") + ganzerSuchtext(QStringLiteral("gruppen")) +
                                    QStringLiteral(" FROM `gruppen` WHERE `zaehler` >= ?"),
                             {ab}))
    return false;
  QVariantList zeile;  // key and text, pair by pair
  qsizetype bytes = 0;
  const auto schreiben = [&] {
    QStringList zeilen;
    for (qsizetype i = 0; i < zeile.size(); i += 2)
      zeilen << QStringLiteral("(?,?)");
    // A mark already there takes the text as it is now.
    const bool ok = zeile.isEmpty() ||
                    verbindung.aendern(QStringLiteral("INSERT INTO `gruppensuchnachtrag` (`gruppennr`, `suchtext`) VALUES ") +
                                           zeilen.join(QLatin1Char(',')) +
                                           QStringLiteral(" ON DUPLICATE KEY UPDATE `suchtext` = VALUES(`suchtext`)"),
                                       zeile) >= 0;
    zeile.clear();
    bytes = 0;
    return ok;
  };
  while (q.next()) {
    // As UTF-8 bytes: the search compares them byte for byte, which costs a fraction of a
    // comparison under a collation, and finds exactly what the folded texts hold (no character's
    // bytes begin inside another's).
    const QByteArray text = q.value(1).toString().toUtf8();
    zeile << q.value(0) << text;
    bytes += text.size();
    // Long remarks make long rows: a statement stays well below the server's packet size.
    if (zeile.size() >= 2 * kZeilenJeEinfuegen || bytes >= kBytesJeEinfuegen)
      if (!schreiben())
        return false;
  }
  return schreiben() && t.bestaetigen();
}

namespace {

// The idle work of this program, on one connection.
struct TNachtrag {
  QString verbindung;
  bool laeuft = false;
  int versuche = 0;  // failed steps in a row
  QPointer<QTimer> zeitgeber;
};

TNachtrag &nachtrag() {
  static TNachtrag n;
  return n;
}

constexpr int kNachtragJeSchritt = 100;  // a step of about a tenth of a second: the windows stay usable
// Another workstation writing the same pieces may hold their locks for a while, or the server
// may end a step with a deadlock: the step is tried again a little later.
constexpr int kNachtragVersuche = 5;
constexpr int kNachtragPauseMs = 1000;
// How often a program looks for addresses another workstation left waiting (an import whose
// program ended, or one still busy): a look into a table that is empty nearly always.
constexpr int kNachtragAbstandMs = 5000;

// One step: the next waiting addresses that no other program is working on get their pieces
// and leave the list, in one transaction. The number done (0: none waiting), -1 on a failure.
int nachtragen(TVerbindung &v) {
  // Nearly always nothing waits: one look, no transaction.
  QSqlQuery wartet = v.neueAbfrage();
  if (!v.ausfuehren(wartet, QStringLiteral("SELECT 1 FROM `gruppensuchnachtrag` LIMIT 1")))
    return -1;
  if (!wartet.next())
    return 0;
  TTransaktion t(v);
  if (!t.ok())
    return -1;
  // SKIP LOCKED: what another program is working on now is its own; this one takes the next.
  QSqlQuery q = v.neueAbfrage();
  if (!v.ausfuehren(q, QStringLiteral("SELECT `gruppennr` FROM `gruppensuchnachtrag` ORDER BY `gruppennr` LIMIT %1 "
                                      "FOR UPDATE SKIP LOCKED")
                           .arg(kNachtragJeSchritt)))
    return -1;
  QList<int> gruppen;
  QVariantList schluessel;
  while (q.next()) {
    gruppen << q.value(0).toInt();
    schluessel << q.value(0);
  }
  if (gruppen.isEmpty())
    return t.bestaetigen() ? 0 : -1;
  if (!rundeAktualisieren(v, gruppen) ||
      v.aendern(QStringLiteral("DELETE FROM `gruppensuchnachtrag` WHERE `gruppennr` IN (") + fragezeichen(schluessel.size()) +
                    QLatin1Char(')'),
                schluessel) < 0)
    return -1;
  return t.bestaetigen() ? int(gruppen.size()) : -1;
}

void nachtragSchritt();

void planen(int ms) {
  TNachtrag &n = nachtrag();
  if (!n.zeitgeber) {
    n.zeitgeber = new QTimer(QCoreApplication::instance());
    n.zeitgeber->setSingleShot(true);
    QObject::connect(n.zeitgeber, &QTimer::timeout, &nachtragSchritt);
  }
  n.zeitgeber->start(ms);
}

void nachtragSchritt() {
  TNachtrag &n = nachtrag();
  if (!n.laeuft)
    return;
  TVerbindung *v = TVerbindung::zuName(n.verbindung);
  if (!v) {
    n.laeuft = false;
    return;
  }
  // A step never joins a transaction that another routine holds open across its messages.
  if (v->inTransaktion()) {
    planen(100);
    return;
  }
  // A connection that is gone is opened again by the user's next action, not by this work.
  if (!v->verbunden()) {
    planen(kNachtragAbstandMs);
    return;
  }
  const int erledigt = nachtragen(*v);
  if (erledigt > 0) {
    n.versuche = 0;
    planen(0);
    return;
  }
  if (erledigt < 0) {
    if (++n.versuche <= kNachtragVersuche) {
      qWarning().noquote() << "Suchstücke: Schritt fehlgeschlagen, neuer Versuch:" << v->letzterFehler();
      planen(kNachtragPauseMs);
      return;
    }
    qWarning().noquote() << "Suchstücke: ausgesetzt, der nächste Versuch folgt später:" << v->letzterFehler();
    n.versuche = 0;
  }
  planen(kNachtragAbstandMs);
}

} // namespace

void Adresssuchenachtragen(TVerbindung &verbindung) {
  TNachtrag &n = nachtrag();
  if (!n.laeuft || n.verbindung != verbindung.verbindungsname()) {
    n.verbindung = verbindung.verbindungsname();
    n.versuche = 0;
    n.laeuft = true;
  }
  if (!QCoreApplication::instance()) {
    Adresssuchenachtragenabschliessen();
    return;
  }
  planen(0);
}

bool Adresssuchenachtragenabschliessen() {
  TNachtrag &n = nachtrag();
  if (!n.laeuft)
    return true;
  n.laeuft = false;
  if (n.zeitgeber)
    n.zeitgeber->stop();
  TVerbindung *v = TVerbindung::zuName(n.verbindung);
  if (!v)
    return true;
  int erledigt;
  while ((erledigt = nachtragen(*v)) > 0) {
  }
  return erledigt == 0;
}

bool Adresssuchspaltenbetroffen(const QStringList &spalten) {
  if (spalten.isEmpty())
    return true;
  for (const QString &s : spalten) {
    if (s.compare(QLatin1String("bemerkungen"), Qt::CaseInsensitive) == 0)
      return true;
    for (const QString &a : Adresssuchspalten())
      if (s.compare(a, Qt::CaseInsensitive) == 0)
        return true;
  }
  return false;
}

void Adresssucheanmelden() {
  TTabelle::nachlaufSetzen(QStringLiteral("gruppen"), [](TVerbindung &v, const QVariantList &schluessel, const QStringList &spalten) {
    if (!Adresssuchspaltenbetroffen(spalten))
      return true;
    QList<int> gruppen;
    for (const QVariant &k : schluessel)
      gruppen << k.toInt();
    return Adresssucheaktualisieren(v, gruppen);
  });
}
