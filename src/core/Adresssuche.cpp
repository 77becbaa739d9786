#include "Adresssuche.h"

#include "platform/Bedingung.h"
#include "platform/Tabelle.h"
#include "platform/Verbindung.h"
#include "platform/Loeschstelle.h"

#include <QHash>
#include <QSet>
#include <QCoreApplication>
#include <QPointer>
#include <QSqlQuery>
#include <QTimer>

#include <algorithm>
#include <unordered_map>
#include <vector>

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

// Writes rows of `spalten` values each (werte row by row) with `anfang`, "(?,..),(?,..)" and
// `ende`, in statements well below the server's packet size. False when one failed.
bool zeilenEinfuegen(TVerbindung &v, const QString &anfang, int spalten, const QVariantList &werte, const QString &ende = {}) {
  const QString zeile = QLatin1Char('(') + fragezeichen(spalten) + QLatin1Char(')');
  qsizetype von = 0;
  while (von < werte.size()) {
    qsizetype bis = von, bytes = 0;
    while (bis < werte.size() && bis - von < qsizetype(spalten) * kZeilenJeEinfuegen && bytes < kBytesJeEinfuegen) {
      for (int i = 0; i < spalten; ++i)
        bytes += werte[bis + i].typeId() == QMetaType::QByteArray ? werte[bis + i].toByteArray().size() : 8;
      bis += spalten;
    }
    QStringList zeilen;
    for (qsizetype i = von; i < bis; i += spalten)
      zeilen << zeile;
    if (v.aendern(anfang + zeilen.join(QLatin1Char(',')) + ende, werte.mid(von, bis - von)) < 0)
      return false;
    von = bis;
  }
  return true;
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
  const TLoeschstelle loeschstelle;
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
  // IGNORE: a piece another workstation wrote for the same text meanwhile is no error.
  return zeilenEinfuegen(v, QStringLiteral("INSERT IGNORE INTO `gruppentrigramme` (`trigramm`, `gruppennr`) VALUES "), 2, neu);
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

namespace {

// What a search looks up, from its words folded as the text is: pieces that cover the words of
// three characters or more (every third, and the last; each once, at most kHoechstensTrigramme),
// and the words of two, each the beginning of a piece.
struct TSuchstuecke {
  QList<QByteArray> stuecke;
  QList<QByteArray> anfaenge;
  bool leer() const { return stuecke.isEmpty() && anfaenge.isEmpty(); }
};

QByteArray utf8Von(const QList<uint> &z, qsizetype von, qsizetype n) {
  return QString::fromUcs4(reinterpret_cast<const char32_t *>(z.constData() + von), n).toUtf8();
}

TSuchstuecke suchstuecke(const QStringList &woerter) {
  QList<QList<uint>> lange;
  TSuchstuecke s;
  for (const QString &w : woerter) {
    const QList<uint> z = Suchtextfalten(w).toUcs4();
    if (z.size() >= 3)
      lange << z;
    else if (z.size() == 2 && !s.anfaenge.contains(utf8Von(z, 0, 2)))
      s.anfaenge << utf8Von(z, 0, 2);
  }
  QList<QList<QByteArray>> jeWort;
  for (const QList<uint> &z : std::as_const(lange)) {
    QList<QByteArray> teile;
    for (qsizetype i = 0; i + 3 <= z.size(); i += 3)
      teile << utf8Von(z, i, 3);
    if (z.size() % 3)
      teile << utf8Von(z, z.size() - 3, 3);
    jeWort << teile;
  }
  // The words taken in turn, so that each word has pieces among the chosen.
  for (qsizetype runde = 0; s.stuecke.size() < kHoechstensTrigramme; ++runde) {
    bool weitere = false;
    for (const QList<QByteArray> &teile : std::as_const(jeWort))
      if (runde < teile.size()) {
        weitere = true;
        if (!s.stuecke.contains(teile[runde]) && s.stuecke.size() < kHoechstensTrigramme)
          s.stuecke << teile[runde];
      }
    if (!weitere)
      break;
  }
  return s;
}

// The first piece after every piece that begins with these two characters: no UTF-8 byte is 0xFF.
QByteArray anfangsende(const QByteArray &anfang) { return anfang + '\xff'; }

// --- The lists of the waiting addresses -------------------------------------------------------
//
// An import marks its addresses as waiting and writes, in the same transaction, for every piece
// of their search texts the keys of the addresses whose text has it (gruppensuchnachtragteile):
// a row per piece and range of 65,536 keys, the keys sorted, each as its distance from the one
// before (the first from the range's start) in 7-bit groups, the last group of a number with
// the high bit clear. The list's number is the import's first key; the marks name it. A search
// reads the lists of its pieces and hands the keys they share to the statement; marks whose list
// it did not read (written meanwhile, or by an older program) are compared as before.

constexpr int kBereichsbits = 16;
// A list this short is read whatever its neighbours hold; a longer one only when it is at most
// this many times the rarest of its range: reading it then costs less than the comparisons it spares.
constexpr int kKurzeListe = 2048;
constexpr int kListenfaktor = 4;
// Rows of the lists removed per idle step once their addresses have their pieces.
constexpr int kListenzeilenJeSchritt = 5000;

// A piece as a number: its characters, 21 bits each, from the high end; the places after a piece
// that ends early (at the end of a text) hold kKeinZeichen, which is no character.
constexpr quint64 kKeinZeichen = 0x1FFFFF;

QByteArray stueckAusZahl(quint64 zahl) {
  char32_t z[3];
  qsizetype n = 0;
  for (int i = 2; i >= 0; --i) {
    const quint64 c = (zahl >> (21 * i)) & kKeinZeichen;
    if (c == kKeinZeichen)
      break;
    z[n++] = char32_t(c);
  }
  return QString::fromUcs4(z, n).toUtf8();
}

// The pieces of a text as numbers, each once: the same pieces as Suchtrigramme.
void stueckzahlen(const QString &text, std::vector<quint64> &zahlen) {
  const QList<uint> z = text.toUcs4();
  zahlen.clear();
  for (qsizetype i = 0; i < z.size(); ++i) {
    quint64 s = 0;
    for (qsizetype j = i; j < i + 3; ++j)
      s = (s << 21) | (j < z.size() ? quint64(z[j]) : kKeinZeichen);
    zahlen.push_back(s);
  }
  std::sort(zahlen.begin(), zahlen.end());
  zahlen.erase(std::unique(zahlen.begin(), zahlen.end()), zahlen.end());
}

void zahlAnhaengen(QByteArray &ziel, quint32 zahl) {
  while (zahl >= 0x80) {
    ziel += char(0x80 | (zahl & 0x7F));
    zahl >>= 7;
  }
  ziel += char(zahl);
}

// The keys of a list, appended to ziel in their order; false when the list is damaged.
bool listeLesen(const QByteArray &liste, int bereich, std::vector<int> &ziel) {
  qint64 schluessel = qint64(bereich) << kBereichsbits;
  quint32 zahl = 0;
  int stelle = 0;
  for (const char c : liste) {
    const auto b = quint8(c);
    if (stelle > 28)
      return false;
    zahl |= quint32(b & 0x7F) << stelle;
    if (b & 0x80) {
      stelle += 7;
      continue;
    }
    schluessel += zahl;
    ziel.push_back(int(schluessel));
    zahl = 0;
    stelle = 0;
  }
  return stelle == 0;
}

// The keys of the waiting addresses whose lists hold every piece of the search (those it needs
// to read to be sure), in kandidaten, and the lists there are, in listen. False on a failure.
bool wartendeKandidaten(TVerbindung &v, const TSuchstuecke &s, std::vector<int> &kandidaten, QList<int> &listen) {
  // A row's piece counts for the whole piece it is and for the words of two it begins with.
  const auto begriffe = [&](const QByteArray &stueck) {
    QList<qsizetype> b;
    if (const qsizetype i = s.stuecke.indexOf(stueck); i >= 0)
      b << i;
    for (qsizetype i = 0; i < s.anfaenge.size(); ++i)
      if (stueck.startsWith(s.anfaenge[i]))
        b << s.stuecke.size() + i;
    return b;
  };
  const qsizetype anzahlBegriffe = s.stuecke.size() + s.anfaenge.size();
  QStringList bedingung;
  QVariantList werte;
  if (!s.stuecke.isEmpty()) {
    bedingung << QStringLiteral("`trigramm` IN (") + fragezeichen(s.stuecke.size()) + QLatin1Char(')');
    for (const QByteArray &t : s.stuecke)
      werte << t;
  }
  for (const QByteArray &a : s.anfaenge) {
    bedingung << QStringLiteral("(`trigramm` >= ? AND `trigramm` < ?)");
    werte << a << anfangsende(a);
  }
  // How many keys each list of the search holds, and every range of every list there is, in one
  // look: an import that commits meanwhile is seen whole or not at all.
  QSqlQuery q = v.neueAbfrage();
  if (!v.ausfuehren(q,
                    QStringLiteral("SELECT `liste`, `bereich`, `trigramm`, `anzahl` FROM `gruppensuchnachtragteile` WHERE ") +
                        bedingung.join(QStringLiteral(" OR ")) +
                        QStringLiteral(" UNION ALL (SELECT DISTINCT `liste`, `bereich`, NULL, 0 FROM `gruppensuchnachtragteile`)"),
                    werte))
    return false;
  struct TBereich {
    int liste = 0, bereich = 0;
    std::vector<qint64> anzahl;  // per term
    std::vector<bool> lesen;
  };
  QHash<qint64, TBereich> bereiche;
  const auto bereichVon = [&](int liste, int bereich) -> TBereich & {
    TBereich &b = bereiche[(qint64(liste) << 32) | quint32(bereich)];
    if (b.anzahl.empty()) {
      b.liste = liste;
      b.bereich = bereich;
      b.anzahl.assign(anzahlBegriffe, 0);
      b.lesen.assign(anzahlBegriffe, false);
      if (!listen.contains(liste))
        listen << liste;
    }
    return b;
  };
  while (q.next()) {
    TBereich &b = bereichVon(q.value(0).toInt(), q.value(1).toInt());
    if (!q.value(2).isNull())
      for (const qsizetype i : begriffe(q.value(2).toByteArray()))
        b.anzahl[i] += q.value(3).toLongLong();
  }
  // From each range: the rarest term's lists, and those of the others that are short or hardly
  // longer. A range where a term has no list holds no address of the search.
  bedingung.clear();
  werte.clear();
  for (TBereich &b : bereiche) {
    const qint64 seltenste = *std::min_element(b.anzahl.begin(), b.anzahl.end());
    if (seltenste == 0)
      continue;
    for (qsizetype i = 0; i < anzahlBegriffe; ++i) {
      b.lesen[i] = b.anzahl[i] == seltenste || b.anzahl[i] <= std::max<qint64>(kKurzeListe, kListenfaktor * seltenste);
      if (!b.lesen[i])
        continue;
      if (i < s.stuecke.size()) {
        bedingung << QStringLiteral("(`trigramm` = ? AND `liste` = ? AND `bereich` = ?)");
        werte << s.stuecke[i];
      } else {
        const QByteArray &a = s.anfaenge[i - s.stuecke.size()];
        bedingung << QStringLiteral("(`trigramm` >= ? AND `trigramm` < ? AND `liste` = ? AND `bereich` = ?)");
        werte << a << anfangsende(a);
      }
      werte << b.liste << b.bereich;
    }
  }
  if (bedingung.isEmpty())
    return true;
  if (!v.ausfuehren(q,
                    QStringLiteral("SELECT `liste`, `bereich`, `trigramm`, `gruppen` FROM `gruppensuchnachtragteile` WHERE ") +
                        bedingung.join(QStringLiteral(" OR ")),
                    werte))
    return false;
  // Per range and term the keys of its lists (a word of two has several); the keys of a range
  // are those every term read there holds.
  // A list that cannot be read leaves its import out here: its marks count as not read.
  QHash<qint64, std::vector<std::vector<int>>> gelesen;
  QSet<int> beschaedigt;
  while (q.next()) {
    const int liste = q.value(0).toInt(), bereich = q.value(1).toInt();
    const qint64 schluessel = (qint64(liste) << 32) | quint32(bereich);
    const TBereich &b = bereiche[schluessel];
    std::vector<std::vector<int>> &jeBegriff = gelesen[schluessel];
    jeBegriff.resize(anzahlBegriffe);
    const QByteArray daten = q.value(3).toByteArray();
    for (const qsizetype i : begriffe(q.value(2).toByteArray()))
      if (b.lesen[i] && !listeLesen(daten, bereich, jeBegriff[i]))
        beschaedigt.insert(liste);
  }
  for (const int l : std::as_const(beschaedigt)) {
    qWarning().noquote() << "Suchstücke: die Listen des Imports" << l << "sind beschädigt; seine Adressen werden einzeln verglichen.";
    listen.removeAll(l);
  }
  for (auto it = gelesen.begin(); it != gelesen.end(); ++it) {
    const TBereich &b = bereiche[it.key()];
    if (beschaedigt.contains(b.liste))
      continue;
    std::vector<int> schnitt;
    bool erster = true;
    for (qsizetype i = 0; i < anzahlBegriffe; ++i) {
      if (!b.lesen[i])
        continue;
      std::vector<int> &k = (*it)[i];
      std::sort(k.begin(), k.end());
      k.erase(std::unique(k.begin(), k.end()), k.end());
      if (erster) {
        schnitt.swap(k);
        erster = false;
      } else {
        std::vector<int> rest;
        std::set_intersection(schnitt.begin(), schnitt.end(), k.begin(), k.end(), std::back_inserter(rest));
        schnitt.swap(rest);
      }
    }
    kandidaten.insert(kandidaten.end(), schnitt.begin(), schnitt.end());
  }
  return true;
}

} // namespace

TSuchkandidaten Adresssuchkandidaten(TVerbindung &verbindung, const QStringList &woerter, const QString &alias) {
  TSuchkandidaten k;
  TSuchstuecke s = suchstuecke(woerter);
  // A single character occurs in nearly every address, and each address has it in several
  // pieces: comparing every address once is cheaper than looking it up.
  if (s.leer())
    return k;
  std::vector<int> wartend;
  QList<int> listen;
  if (!wartendeKandidaten(verbindung, s, wartend, listen)) {
    k.fehler = verbindung.letzterFehler();
    return k;
  }
  // A word of two characters begins one of the pieces of every text it occurs in.
  const auto anfang = [&](const QString &tabelle, const QByteArray &a) {
    k.werte << a << anfangsende(a);
    return QStringLiteral("`%1`.`trigramm` >= ? AND `%1`.`trigramm` < ?").arg(tabelle);
  };
  k.sql = QStringLiteral("(SELECT `t0`.`gruppennr` AS `zaehler` FROM `gruppentrigramme` AS `t0`");
  QString bedingung;
  QList<QByteArray> zwei = s.anfaenge;
  if (s.stuecke.isEmpty()) {
    bedingung = anfang(QStringLiteral("t0"), zwei.takeFirst());
  } else {
    // The server takes the rarest piece first (its index estimates) and looks the others up by key.
    for (qsizetype i = 1; i < s.stuecke.size(); ++i) {
      k.sql += QStringLiteral(" JOIN `gruppentrigramme` AS `t%1` ON `t%1`.`trigramm` = ? AND `t%1`.`gruppennr` = `t0`.`gruppennr`").arg(i);
      k.werte << s.stuecke[i];
    }
    bedingung = QStringLiteral("`t0`.`trigramm` = ?");
    k.werte << s.stuecke.first();
  }
  for (qsizetype i = 0; i < zwei.size(); ++i) {
    const QString tabelle = QStringLiteral("k%1").arg(i);
    bedingung += QStringLiteral(" AND EXISTS (SELECT 1 FROM `gruppentrigramme` AS `%1` WHERE `%1`.`gruppennr` = `t0`.`gruppennr` AND ")
                     .arg(tabelle) +
                 anfang(tabelle, zwei[i]) + QLatin1Char(')');
  }
  k.sql += QStringLiteral(" WHERE ") + bedingung;
  // The addresses whose pieces are still to come (a whole large import, for a few minutes), as
  // their import's lists name them: as one value, however many.
  if (!wartend.empty()) {
    std::sort(wartend.begin(), wartend.end());
    QByteArray json = "[";
    for (const int g : wartend) {
      if (json.size() > 1)
        json += ',';
      json += QByteArray::number(g);
    }
    json += ']';
    k.sql += QStringLiteral(" UNION SELECT `w`.`zaehler` FROM JSON_TABLE(?, '$[*]' COLUMNS (`zaehler` INT PATH '$')) AS `w`");
    k.werte << QString::fromLatin1(json);
  }
  // Marks whose list was not read: an import that committed after the look, or a program without
  // lists. Those whose text, kept with the mark by an older program, holds every word; a mark
  // without a text makes its address a candidate in any case. Every match the exact comparison
  // finds holds the words in that text, the remarks' match of the whole typed text included.
  // The texts are UTF-8 bytes, compared with the pattern's bytes. UNION: an address is a
  // candidate once.
  k.sql += QStringLiteral(" UNION SELECT `n`.`gruppennr` FROM `gruppensuchnachtrag` AS `n` WHERE ");
  if (!listen.isEmpty()) {
    k.sql += QStringLiteral("`n`.`liste` NOT IN (") + fragezeichen(listen.size()) + QStringLiteral(") AND ");
    for (const int l : std::as_const(listen))
      k.werte << l;
  }
  QStringList woertlich;
  for (const QString &w : woerter)
    if (!w.isEmpty()) {
      woertlich << QStringLiteral("`n`.`suchtext` LIKE ? ESCAPE '\\\\'");
      k.werte << Adresssuchmuster(w).toUtf8();
    }
  k.sql += QStringLiteral("(`n`.`suchtext` IS NULL OR (") + woertlich.join(QStringLiteral(" AND ")) + QStringLiteral("))) AS `") + alias +
           QLatin1Char('`');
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
  const TLoeschstelle loeschstelle;
  if (ab <= 0)
    return true;
  TTransaktion t(verbindung);
  if (!t.ok())
    return false;
  // The same first key again: its lists are written anew.
  if (verbindung.aendern(QStringLiteral("DELETE FROM `gruppensuchnachtragteile` WHERE `liste` = ?"), {ab}) < 0)
    return false;
  // A plain read: it locks no row, so no other workstation waits on it with a new address
  // (INSERT ... SELECT would lock the rows it reads, and the gap after the last).
  QSqlQuery q = verbindung.neueAbfrage();
  if (!verbindung.ausfuehren(q, QStringLiteral("SELECT `zaehler`, ") + ganzerSuchtext(QStringLiteral("gruppen")) +
                                    QStringLiteral(" FROM `gruppen` WHERE `zaehler` >= ? ORDER BY `zaehler`"),
                             {ab}))
    return false;
  QVariantList marken;  // key and list, pair by pair
  QVariantList listen;  // piece, list, range, count, keys
  struct TListe {
    int letzter = 0;  // the key written last
    int anzahl = 0;
    QByteArray gruppen;
  };
  std::unordered_map<quint64, TListe> jeStueck;  // the range's lists
  int bereich = -1;
  // The range's lists in the order of the index.
  const auto bereichAbschliessen = [&] {
    std::vector<std::pair<QByteArray, const TListe *>> sortiert;
    sortiert.reserve(jeStueck.size());
    for (const auto &[zahl, liste] : jeStueck)
      sortiert.emplace_back(stueckAusZahl(zahl), &liste);
    std::sort(sortiert.begin(), sortiert.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &[stueck, liste] : sortiert)
      listen << stueck << ab << bereich << liste->anzahl << liste->gruppen;
    jeStueck.clear();
  };
  std::vector<quint64> zahlen;
  while (q.next()) {
    const int g = q.value(0).toInt();
    marken << g << ab;
    if (g >> kBereichsbits != bereich) {
      bereichAbschliessen();
      bereich = g >> kBereichsbits;
    }
    stueckzahlen(q.value(1).toString(), zahlen);
    for (const quint64 z : zahlen) {
      TListe &l = jeStueck.try_emplace(z, TListe{bereich << kBereichsbits, 0, {}}).first->second;
      zahlAnhaengen(l.gruppen, quint32(g - l.letzter));
      l.letzter = g;
      ++l.anzahl;
    }
  }
  bereichAbschliessen();
  // A mark already there takes the new list; its text, of an older program, is no longer its text.
  return zeilenEinfuegen(verbindung, QStringLiteral("INSERT INTO `gruppensuchnachtrag` (`gruppennr`, `liste`) VALUES "), 2, marken,
                         QStringLiteral(" ON DUPLICATE KEY UPDATE `liste` = VALUES(`liste`), `suchtext` = NULL")) &&
         zeilenEinfuegen(verbindung,
                         QStringLiteral("INSERT INTO `gruppensuchnachtragteile` (`trigramm`, `liste`, `bereich`, `anzahl`, `gruppen`) VALUES "),
                         5, listen) &&
         t.bestaetigen();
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
  const TLoeschstelle loeschstelle;
  // Nearly always nothing waits: one look, no transaction. It also finds the lists of an import
  // whose addresses all have their pieces: a list and its marks are committed together, and one
  // statement sees them as of one moment.
  QSqlQuery wartet = v.neueAbfrage();
  if (!v.ausfuehren(wartet, QStringLiteral("SELECT EXISTS (SELECT 1 FROM `gruppensuchnachtrag`), "
                                           "(SELECT `l`.`liste` FROM (SELECT DISTINCT `liste` FROM `gruppensuchnachtragteile`) AS `l` "
                                           "WHERE NOT EXISTS (SELECT 1 FROM `gruppensuchnachtrag` AS `n` WHERE `n`.`liste` = `l`.`liste`) "
                                           "LIMIT 1)")) ||
      !wartet.next())
    return -1;
  if (const QVariant erledigt = wartet.value(1); !erledigt.isNull()) {
    // A part per step: the windows stay usable.
    const int weg = v.aendern(QStringLiteral("DELETE FROM `gruppensuchnachtragteile` WHERE `liste` = ? LIMIT %1").arg(kListenzeilenJeSchritt),
                              {erledigt});
    if (weg != 0)
      return weg;
  }
  if (!wartet.value(0).toBool())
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
