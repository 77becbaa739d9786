#include "Datenbanksicherung.h"

#include "Adresssuche.h"

#include "platform/Uhr.h"
#include "platform/Verbindung.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

const QString kDumpkommentar = QStringLiteral("Dumping data for table `");

QString name(const QString &n) {
  QString s = n;
  s.replace(QLatin1Char('`'), QStringLiteral("``"));
  return QLatin1Char('`') + s + QLatin1Char('`');
}

QString textliteral(const QString &text) {
  QString s;
  s.reserve(text.size() + 2);
  s += QLatin1Char('\'');
  for (QChar c : text) {
    switch (c.unicode()) {
    case 0:
      s += QStringLiteral("\\0");
      break;
    case '\n':
      s += QStringLiteral("\\n");
      break;
    case '\r':
      s += QStringLiteral("\\r");
      break;
    case 0x1a:
      s += QStringLiteral("\\Z");
      break;
    case '\'':
      s += QStringLiteral("\\'");
      break;
    case '\\':
      s += QStringLiteral("\\\\");
      break;
    default:
      s += c;
    }
  }
  s += QLatin1Char('\'');
  return s;
}

QString literal(const QVariant &wert, QMetaType::Type typ) {
  if (wert.isNull())
    return QStringLiteral("NULL");
  switch (wert.typeId()) {
  case QMetaType::QDate:
    return QLatin1Char('\'') + wert.toDate().toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('\'');
  case QMetaType::QTime:
    return QLatin1Char('\'') + wert.toTime().toString(QStringLiteral("HH:mm:ss.zzz")) + QLatin1Char('\'');
  case QMetaType::QDateTime:
    return QLatin1Char('\'') + wert.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) + QLatin1Char('\'');
  case QMetaType::QByteArray:
    if (typ == QMetaType::QByteArray)
      return wert.toByteArray().isEmpty() ? QStringLiteral("''")
                                          : QStringLiteral("X'") + QString::fromLatin1(wert.toByteArray().toHex()) + QLatin1Char('\'');
    break;
  case QMetaType::Bool:
    return wert.toBool() ? QStringLiteral("1") : QStringLiteral("0");
  default:
    break;
  }
  // Numbers come as exact text (high precision); the server converts the quoted text back.
  return textliteral(wert.toString());
}

bool schreiben(QSaveFile &datei, const QString &text) {
  const QByteArray b = text.toUtf8();
  return datei.write(b) == b.size();
}

bool tabelleSchreiben(TVerbindung &v, const QString &tabelle, QSaveFile &datei, QString *fehler) {
  QSqlQuery q(v.datenbank());
  q.setForwardOnly(true);
  if (!q.exec(QStringLiteral("SHOW CREATE TABLE ") + name(tabelle)) || !q.next()) {
    *fehler = q.lastError().text();
    return false;
  }
  QString aufbau = q.value(1).toString();
  aufbau.replace(QRegularExpression(QStringLiteral("^CREATE TABLE "), QRegularExpression::CaseInsensitiveOption),
                 QStringLiteral("CREATE TABLE IF NOT EXISTS "));
  QString text = QStringLiteral("\n--\n-- Table structure for table %1\n--\n\n").arg(name(tabelle)) + aufbau +
                 QStringLiteral(";\n\n--\n-- ") + kDumpkommentar + tabelle + QStringLiteral("`\n--\n\n");
  if (!schreiben(datei, text))
    return false;
  // The addresses' search pieces are made anew from the addresses when the file is restored:
  // written out, they would outweigh everything else.
  if (tabelle.compare(QLatin1String("gruppentrigramme"), Qt::CaseInsensitive) == 0)
    return true;

  QSqlQuery zeilen(v.datenbank());
  zeilen.setForwardOnly(true);
  zeilen.setNumericalPrecisionPolicy(QSql::HighPrecision);
  if (!zeilen.exec(QStringLiteral("SELECT * FROM ") + name(tabelle))) {
    *fehler = zeilen.lastError().text();
    return false;
  }
  const QSqlRecord satz = zeilen.record();
  QStringList spalten;
  QList<QMetaType::Type> typen;
  for (int i = 0; i < satz.count(); ++i) {
    spalten << name(satz.fieldName(i));
    typen << QMetaType::Type(satz.field(i).metaType().id());
  }
  // Without a unique key the server cannot refuse a row that is there already: such rows are
  // written so that they are left out when an identical row exists.
  const bool ohneSchluessel =
      v.einzelwert(QStringLiteral("SELECT COUNT(*) FROM information_schema.STATISTICS WHERE TABLE_SCHEMA = DATABASE() "
                                  "AND TABLE_NAME = ? AND NON_UNIQUE = 0"),
                   {tabelle})
          .toInt() == 0;
  const QString kopf = QStringLiteral("INSERT INTO %1 (%2) ").arg(name(tabelle), spalten.join(QStringLiteral(", ")));
  while (zeilen.next()) {
    QStringList werte;
    for (int i = 0; i < satz.count(); ++i)
      werte << literal(zeilen.value(i), typen[i]);
    QString zeile;
    if (ohneSchluessel) {
      QStringList gleich;
      for (int i = 0; i < satz.count(); ++i)
        gleich << spalten[i] + QStringLiteral(" <=> ") + werte[i];
      zeile = kopf + QStringLiteral("SELECT ") + werte.join(QStringLiteral(", ")) + QStringLiteral(" FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM ") +
              name(tabelle) + QStringLiteral(" WHERE ") + gleich.join(QStringLiteral(" AND ")) + QStringLiteral(");\n");
    } else {
      zeile = kopf + QStringLiteral("VALUES (") + werte.join(QStringLiteral(", ")) + QStringLiteral(");\n");
    }
    if (!schreiben(datei, zeile))
      return false;
  }
  if (zeilen.lastError().isValid()) {
    *fehler = zeilen.lastError().text();
    return false;
  }
  return true;
}

// First word of a statement; an executable comment "/*!40101 SET ... */" counts by its content.
QString erstesWort(const QString &anweisung) {
  static const QRegularExpression muster(QStringLiteral("^\\s*(?:/\\*!\\d*\\s*)?([A-Za-z]+)"));
  const QRegularExpressionMatch m = muster.match(anweisung);
  return m.hasMatch() ? m.captured(1).toUpper() : QString();
}

bool schreibtZeilen(const QString &wort) {
  return wort == QLatin1String("INSERT") || wort == QLatin1String("REPLACE") || wort == QLatin1String("UPDATE") ||
         wort == QLatin1String("DELETE");
}

// Statements that would end or split the restore's own transaction, or change the character
// set the file is read in.
bool auslassen(const QString &anweisung, const QString &wort) {
  static const QStringList woerter{QStringLiteral("LOCK"),   QStringLiteral("UNLOCK"),   QStringLiteral("START"),
                                   QStringLiteral("BEGIN"),  QStringLiteral("COMMIT"),   QStringLiteral("ROLLBACK"),
                                   QStringLiteral("SAVEPOINT"), QStringLiteral("RELEASE")};
  if (woerter.contains(wort))
    return true;
  static const QRegularExpression zeichensatz(QStringLiteral("^\\s*(?:/\\*!\\d*\\s*)?SET\\s+(NAMES|CHARACTER\\s+SET|AUTOCOMMIT)\\b"),
                                              QRegularExpression::CaseInsensitiveOption);
  return zeichensatz.match(anweisung).hasMatch();
}

} // namespace

QStringList Datenbanktabellen(TVerbindung &verbindung) {
  QStringList tabellen;
  for (const TDatensatz &z : verbindung.zeilen(QStringLiteral("SELECT TABLE_NAME FROM information_schema.TABLES "
                                                               "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_TYPE = 'BASE TABLE'")))
    tabellen << z.alsText(QStringLiteral("TABLE_NAME"));
  tabellen.sort(Qt::CaseInsensitive);
  return tabellen;
}

bool Datenbankexportieren(TVerbindung &verbindung, const QStringList &tabellen, const QString &datei, QString *fehler) {
  QString grund;
  QSaveFile ziel(datei);
  if (!ziel.open(QIODevice::WriteOnly)) {
    if (fehler)
      *fehler = QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden:\r%2").arg(datei, ziel.errorString());
    return false;
  }
  const QString kopf = QStringLiteral("-- Velmor SQL-Dump\n-- Datenbank: %1\n-- erstellt am %2\n\n"
                                      "SET FOREIGN_KEY_CHECKS = 0;\n"
                                      "SET SESSION sql_mode = CONCAT(@@SESSION.sql_mode, ',NO_AUTO_VALUE_ON_ZERO');\n")
                           .arg(verbindung.daten().datenbank, Uhr::jetzt().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")));
  bool ok = schreiben(ziel, kopf);
  for (const QString &t : tabellen) {
    if (!ok)
      break;
    ok = tabelleSchreiben(verbindung, t, ziel, &grund);
  }
  if (ok && !ziel.commit()) {
    ok = false;
    grund = ziel.errorString();
  }
  if (!ok) {
    ziel.cancelWriting();
    if (fehler)
      *fehler = QStringLiteral("Die Datei \"%1\" konnte nicht geschrieben werden:\r%2").arg(datei, grund.isEmpty() ? ziel.errorString() : grund);
  }
  return ok;
}

bool SQLAnweisungenzerlegen(const QString &text, QList<TSQLAnweisung> &anweisungen, QString *fehler) {
  enum Zustand { Normal, Einfach, Doppelt, Rueck, Zeilenkommentar, Blockkommentar };
  Zustand z = Normal;
  QString aktuell;
  int zeile = 1;
  int beginn = 0;       // line where the current statement starts (0: not started)
  int offenSeit = 1;    // line where the open quote or comment began
  const int n = text.size();
  // A statement of nothing but plain comments would only draw "Query was empty".
  static const QRegularExpression kommentar(QStringLiteral("/\\*(?!!).*?\\*/"), QRegularExpression::DotMatchesEverythingOption);
  auto abschliessen = [&] {
    const QString s = aktuell.trimmed();
    if (!QString(s).remove(kommentar).trimmed().isEmpty())
      anweisungen.append({s, beginn});
    aktuell.clear();
    beginn = 0;
  };
  for (int i = 0; i < n; ++i) {
    const QChar c = text.at(i);
    const QChar naechstes = i + 1 < n ? text.at(i + 1) : QChar();
    if (c == QLatin1Char('\n'))
      ++zeile;
    switch (z) {
    case Normal:
      if (c == QLatin1Char('-') && naechstes == QLatin1Char('-') &&
          (i + 2 >= n || text.at(i + 2).isSpace())) {
        z = Zeilenkommentar;
        continue;
      }
      if (c == QLatin1Char('#')) {
        z = Zeilenkommentar;
        continue;
      }
      if (c == QLatin1Char(';')) {
        abschliessen();
        continue;
      }
      if (beginn == 0 && !c.isSpace())
        beginn = zeile;
      if (c == QLatin1Char('/') && naechstes == QLatin1Char('*')) {
        z = Blockkommentar;
        offenSeit = zeile;
      } else if (c == QLatin1Char('\'')) {
        z = Einfach;
        offenSeit = zeile;
      } else if (c == QLatin1Char('"')) {
        z = Doppelt;
        offenSeit = zeile;
      } else if (c == QLatin1Char('`')) {
        z = Rueck;
        offenSeit = zeile;
      }
      aktuell += c;
      break;
    case Einfach:
    case Doppelt:
    case Rueck: {
      aktuell += c;
      const QChar ende = z == Einfach ? QLatin1Char('\'') : z == Doppelt ? QLatin1Char('"') : QLatin1Char('`');
      if (c == QLatin1Char('\\') && z != Rueck && i + 1 < n) {
        aktuell += naechstes;
        if (naechstes == QLatin1Char('\n'))
          ++zeile;
        ++i;
      } else if (c == ende) {
        if (naechstes == ende) {  // doubled quote stays inside
          aktuell += naechstes;
          ++i;
        } else {
          z = Normal;
        }
      }
      break;
    }
    case Zeilenkommentar:
      if (c == QLatin1Char('\n')) {
        z = Normal;
        aktuell += c;
      }
      break;
    case Blockkommentar:
      aktuell += c;
      if (c == QLatin1Char('*') && naechstes == QLatin1Char('/')) {
        aktuell += naechstes;
        ++i;
        z = Normal;
      }
      break;
    }
  }
  if (z != Normal && z != Zeilenkommentar) {
    if (fehler)
      *fehler = QStringLiteral("Die Datei endet in einer unvollständigen Anweisung (Zeile %1).").arg(offenSeit);
    return false;
  }
  abschliessen();
  return true;
}

QString Dumptabelleermitteln(const QString &text) {
  const int pos = text.lastIndexOf(kDumpkommentar);
  if (pos < 0)
    return {};
  const int start = pos + kDumpkommentar.size();
  int ende = text.indexOf(QLatin1Char('\n'), start);
  if (ende < 0)
    ende = text.size();
  QString name = text.mid(start, ende - start);
  name.remove(QLatin1Char('`'));
  return name.trimmed();
}

TImportergebnis Datenbankimportieren(TVerbindung &verbindung, const QString &datei) {
  TImportergebnis e;
  QFile f(datei);
  if (!f.open(QIODevice::ReadOnly)) {
    e.fehler = QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden:\r%2").arg(datei, f.errorString());
    return e;
  }
  const QString text = QString::fromUtf8(f.readAll());
  f.close();
  e.tabelle = Dumptabelleermitteln(text);

  QList<TSQLAnweisung> anweisungen;
  if (!SQLAnweisungenzerlegen(text, anweisungen, &e.fehler))
    return e;

  QList<TSQLAnweisung> aufbau, daten;
  for (const TSQLAnweisung &a : anweisungen) {
    const QString wort = erstesWort(a.text);
    if (auslassen(a.text, wort))
      continue;
    (schreibtZeilen(wort) ? daten : aufbau).append(a);
  }

  QSqlDatabase db = verbindung.datenbank();
  QSqlQuery q(db);
  auto fehlschlag = [&](const TSQLAnweisung &a) {
    e.fehler = QStringLiteral("Fehler in Zeile %1:\r%2").arg(QString::number(a.zeile), q.lastError().text());
  };
  for (const TSQLAnweisung &a : aufbau) {
    if (!q.exec(a.text)) {
      // A table that is already there is kept, as rows already there are.
      if (q.lastError().nativeErrorCode() == QLatin1String("1050") && erstesWort(a.text) == QLatin1String("CREATE"))
        continue;
      fehlschlag(a);
      return e;
    }
    ++e.ausgefuehrt;
  }
  // A duplicate must not fail the rows around it, so the rows are written on a plain
  // transaction of this connection, statement by statement (InnoDB undoes only the failed one).
  if (!db.transaction()) {
    e.fehler = db.lastError().text();
    return e;
  }
  int ausgefuehrt = 0, doppelt = 0;
  for (const TSQLAnweisung &a : daten) {
    if (q.exec(a.text)) {
      // A row left out because it is there already (tables without a unique key).
      if (q.numRowsAffected() == 0 && erstesWort(a.text) == QLatin1String("INSERT"))
        ++doppelt;
      else
        ++ausgefuehrt;
      continue;
    }
    if (q.lastError().nativeErrorCode() == QLatin1String("1062")) {
      ++doppelt;
      continue;
    }
    fehlschlag(a);
    db.rollback();
    e.fehler += QStringLiteral("\rEs wurden keine Datensätze übernommen.");
    return e;
  }
  if (!db.commit()) {
    e.fehler = db.lastError().text();
    db.rollback();
    return e;
  }
  e.ausgefuehrt += ausgefuehrt;
  e.uebersprungen = doppelt;
  // Addresses of the file come without their search pieces.
  if (!Adresssucheergaenzen(verbindung)) {
    e.fehler = QStringLiteral("Die Datensätze wurden übernommen, die Suchhilfe der Adressen aber nicht ergänzt:\r") +
               verbindung.letzterFehler();
    return e;
  }
  e.ok = true;
  return e;
}
