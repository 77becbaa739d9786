/*
 * Writes change history rows into the table nutzerhistorie and keeps the list of used placeholder
 * names in textfeldernutzen. TTablehistory takes a snapshot of a record's values and texts with
 * merken, and vergleichen later compares the record with it, writing one history row per changed
 * field through THistorientabelle and then renewing the snapshot. THistorientabelle picks the data
 * module's history table or opens its own on another connection, and a history row that fails to
 * write fails that connection's transaction. The snapshot lists m_namen, m_werte and m_texte run
 * in parallel, one entry per column.
 */
#include "Tablehistory.h"

#include "platform/Abfragemodell.h"

#include "Datenbanken.h"
#include "Konfiguration.h"
#include "Tools.h"
#include "platform/Meldungen.h"
#include "platform/Tabelle.h"
#include "platform/Uhr.h"
#include "platform/Verbindung.h"
#include "platform/Loeschstelle.h"

#include <QDebug>
#include <QSqlQuery>

namespace {

const QString kGeaendert = QStringLiteral("Datensatz geändert");

bool zeileSchreiben(TTabelle &historie, const QString &nutzer, const QString &vorgang, int datensatz, const QString &tabelle,
                    const QString &feldname, const QString &alt, const QString &neu) {
  // The table is opened on first use; a failed open counts as a failed write.
  if (!historie.offen() && !historie.oeffnen())
    return false;
  TDatensatz h = historie.neuerDatensatz();
  h.setzen(QStringLiteral("nutzer"), nutzer);
  h.setzen(QStringLiteral("datum"), Uhr::jetzt());
  h.setzen(QStringLiteral("vorgang"), vorgang);
  h.setzen(QStringLiteral("datensatzzaehler"), datensatz);
  h.setzen(QStringLiteral("tabellenname"), Tabellennameermitteln(tabelle));
  h.setzen(QStringLiteral("pcname"), Computernameermitteln());
  h.setzen(QStringLiteral("feldname"), feldname);
  h.setzen(QStringLiteral("feldwert"), alt);
  h.setzen(QStringLiteral("neuerfeldwert"), neu);
  // The names and the action are cut to their columns; the values have room for any text.
  historie.zuschneiden(h);
  // einfuegen answers an invalid key on failure; the warning carries the table's last error.
  if (!historie.einfuegen(h).isValid()) {
    qWarning().noquote() << "Historie nicht geschrieben:" << historie.letzterFehler();
    return false;
  }
  return true;
}

// The history table on a connection: the data module's own object when it is the
// module's connection, else one of our own for the duration of a call.
class THistorientabelle {
public:
  explicit THistorientabelle(TVerbindung *verbindung) {
    TDatenbank *d = Datenbank();
    // No connection, or the module's own, uses the module's table; with no data module and no
    // connection m_tabelle stays null and every write fails without touching a transaction.
    if (d && (!verbindung || verbindung == &d->Connection)) {
      m_tabelle = &d->Nutzerhistorie;
    } else if (verbindung) {
      // The table is owned by m_eigene and lasts as long as this object, which vergleichen keeps
      // for its whole loop.
      m_eigene.emplace(*verbindung, QStringLiteral("nutzerhistorie"));
      m_tabelle = &*m_eigene;
    }
  }
  TTabelle *tabelle() { return m_tabelle; }
  // Writes through f; a history row that cannot be written fails the transaction it belongs to,
  // so that no change is stored without its history.
  template <typename F, typename... A> bool geschrieben(F f, A &&...argumente) {
    if (!m_tabelle)
      return false;
    const bool ok = f(*m_tabelle, std::forward<A>(argumente)...);
    if (!ok)
      m_tabelle->verbindung().transaktionFehlschlagen(QStringLiteral("Die Änderungshistorie konnte nicht geschrieben werden."));
    return ok;
  }

private:
  std::optional<TTabelle> m_eigene;
  TTabelle *m_tabelle = nullptr;
};

// Only a bool value counts; NULL, or a number holding 0 or 1, does not.
bool istJaNein(const QVariant &w) { return w.isValid() && !w.isNull() && w.typeId() == QMetaType::Bool; }

// The placeholder names stored, exactly as stored.
bool textfeldnamen(TVerbindung &v, QStringList &namen) {
  QSqlQuery q = v.neueAbfrage();
  if (!v.ausfuehren(q, QStringLiteral("SELECT Feldname FROM textfeldernutzen")))
    return false;
  // A failed query returns false before any name is added.
  while (q.next())
    namen << q.value(0).toString();
  return true;
}

QString gespeicherterName(const QStringList &namen, const QString &feldname) {
  // Letter case is ignored and the name comes back as stored, so the DELETE matches it exactly;
  // empty means not stored.
  for (const QString &n : namen)
    if (n.compare(feldname, Qt::CaseInsensitive) == 0)
      return n;
  return {};
}

} // namespace

QString Tabellennameermitteln(const QString &tabelle) {
  // Only the part after the first backslash counts: "a\b" gives "b", and a name without one stays
  // whole.
  const int i = tabelle.indexOf(QLatin1Char('\\'));
  return i < 0 ? tabelle : tabelle.mid(i + 1);
}

bool Nutzerhistorieschreiben(const QString &vorgang, int datensatz, const QString &tabelle, const QString &feldname,
                             const QString &alterWert, const QString &neuerWert) {
  THistorientabelle h(nullptr);
  return h.geschrieben(zeileSchreiben, Konfig.Benutzername, vorgang, datensatz, tabelle, feldname, alterWert, neuerWert);
}

bool Nutzerhistorieschreiben(TVerbindung &verbindung, const QString &vorgang, int datensatz, const QString &tabelle,
                             const QString &feldname, const QString &alterWert, const QString &neuerWert,
                             const std::optional<QString> &nutzer) {
  THistorientabelle h(&verbindung);
  // nutzer names another user when given; without it the configured user name is written.
  return h.geschrieben(zeileSchreiben, nutzer.value_or(Konfig.Benutzername), vorgang, datensatz, tabelle, feldname, alterWert,
                       neuerWert);
}

// --- TTablehistory ------------------------------------------------------------------------

TTablehistory::TTablehistory(const TDatensatz &datensatz, const QString &tabellentext) : Tabellentext(tabellentext) {
  merken(datensatz);
}

void TTablehistory::merken(const TDatensatz &datensatz) {
  m_namen = datensatz.spalten();
  m_texte.clear();
  m_werte.clear();
  for (const QString &s : m_namen) {
    const QVariant w = datensatz.wert(s);
    m_werte << w;
    m_texte << Feldtext(w);
  }
  // The remembered table name is what vergleichen uses when neither Tabellentext nor the current
  // row names a table.
  m_tabelle = datensatz.tabelle();
}

void TTablehistory::anderswoGeaendert(const TDatensatz &vorher, const TDatensatz &jetzt) {
  for (int i = 0; i < m_namen.size(); ++i) {
    const QString &s = m_namen[i];
    // Only fields the other change touched go into the snapshot, so vergleichen does not record
    // that change as this user's; fields missing from jetzt keep their old values.
    if (!jetzt.hat(s) || TDatensatz::feldGleich(jetzt.wert(s), vorher.wert(s)))
      continue;
    m_werte[i] = jetzt.wert(s);
    m_texte[i] = Feldtext(m_werte[i]);
  }
}

void TTablehistory::uebernehmen(const TDatensatz &zeile, const QStringList &spalten) {
  // Unlike merken, only the listed columns are refreshed, so other fields keep the values they are
  // compared with later.
  for (int i = 0; i < m_namen.size(); ++i)
    if (spalten.contains(m_namen[i], Qt::CaseInsensitive) && zeile.hat(m_namen[i])) {
      m_werte[i] = zeile.wert(m_namen[i]);
      m_texte[i] = Feldtext(m_werte[i]);
    }
}

QVariant TTablehistory::Feldwert(const QString &feld) const {
  for (qsizetype i = 0; i < m_namen.size(); ++i)
    if (m_namen[i].compare(feld, Qt::CaseInsensitive) == 0)
      return m_werte[i];
  return {};
}

bool TTablehistory::geaendert(const TDatensatz &aktuell, const QString &feld) const {
  // Changed only when both the text and the value differ; a field not in the snapshot always
  // counts as changed.
  for (qsizetype i = 0; i < m_namen.size(); ++i)
    if (m_namen[i].compare(feld, Qt::CaseInsensitive) == 0)
      return Feldtext(aktuell.wert(feld)) != m_texte[i] && !TDatensatz::feldGleich(aktuell.wert(feld), m_werte[i]);
  return true;
}

QString TTablehistory::Feldtext(const QVariant &wert) {
  // As the lists show a value, but yes/no as 1 and 0, the way the column stores it.
  if (wert.isValid() && !wert.isNull() && wert.typeId() == QMetaType::Bool)
    return wert.toBool() ? QStringLiteral("1") : QStringLiteral("0");
  return anzeigetext(wert);
}

bool TTablehistory::Feldausgenommen(const QString &feldname, bool mitStempelvon) {
  // With mitStempelvon the last editor is recorded like any field, while the other stamps stay
  // excluded.
  if (mitStempelvon && feldname.compare(QLatin1String("letzteaenderungvon"), Qt::CaseInsensitive) == 0)
    return false;
  // The key and the stamps of who created and changed the row and when: they change with
  // every save and tell nothing the history row does not tell already.
  static const QStringList kAusgenommen{QStringLiteral("ZAEHLER"),         QStringLiteral("AENDERUNGVON"),
                                        QStringLiteral("AENDERUNGAM"),     QStringLiteral("LETZTEAENDERUNG"),
                                        QStringLiteral("LETZTEAENDERUNGVON"), QStringLiteral("ANGELEGTVON"),
                                        QStringLiteral("ANGELEGTVONNUTZERNR"), QStringLiteral("ANGELEGTAM"),
                                        // the search helpers the server computes for an address
                                        QStringLiteral("SUCHINDEX"), QStringLiteral("SUCHLANG")};
  return kAusgenommen.contains(feldname.toUpper());
}

bool TTablehistory::d(const TDatensatz &aktuell) { return vergleichen(nullptr, aktuell); }

bool TTablehistory::d(TVerbindung &verbindung, const TDatensatz &aktuell) { return vergleichen(&verbindung, aktuell); }

bool TTablehistory::d(TVerbindung &verbindung, const TDatensatz &aktuell, const QStringList &spalten, bool mitStempelvon) {
  return vergleichen(&verbindung, aktuell, &spalten, mitStempelvon);
}

bool TTablehistory::vergleichen(TVerbindung *verbindung, const TDatensatz &aktuell, const QStringList *spalten, bool mitStempelvon) {
  // Nothing is written for an empty snapshot or an empty row, and the snapshot is not renewed then
  // either.
  if (m_namen.isEmpty() || aktuell.leer())
    return false;
  const QString zaehler = QStringLiteral("zaehler");
  if (!aktuell.hat(zaehler)) {
    qWarning().noquote() << "Historie: der Datensatz hat kein Feld zaehler.";
    return false;
  }
  const int schluessel = aktuell.alsInt(zaehler);
  QString tabelle = Tabellentext;
  // Example: with Tabellentext empty and a row that names no table, the table remembered by merken
  // is used.
  if (tabelle.isEmpty())
    tabelle = aktuell.tabelle().isEmpty() ? m_tabelle : aktuell.tabelle();

  THistorientabelle h(verbindung);
  bool geschrieben = false;
  for (int i = 0; i < m_namen.size(); ++i) {
    const QString &name = m_namen[i];
    if (Feldausgenommen(name, mitStempelvon) || (spalten && !spalten->contains(name, Qt::CaseInsensitive)))
      continue;
    // A missing field is skipped with a warning; without spalten the renewed snapshot then no
    // longer holds it.
    if (!aktuell.hat(name)) {
      qWarning().noquote() << "Historie: das Feld" << name << "fehlt im Datensatz.";
      continue;
    }
    const QVariant neu = aktuell.wert(name);
    const QString neuText = Feldtext(neu);
    // Shown alike by a form (a memo's line breaks, an empty text for NULL): no change.
    if (neuText == m_texte[i] || TDatensatz::feldGleich(neu, m_werte[i]))
      continue;
    // A yes/no field without a value counts as no: an unticked box that is now stored as 0 is no change.
    const QVariant &alt = m_werte[i];
    // Example: an empty old text with a new value of false, or an old false with an empty new
    // text, is skipped.
    if ((istJaNein(neu) && !neu.toBool() && m_texte[i].isEmpty()) || (istJaNein(alt) && !alt.toBool() && neuText.isEmpty()))
      continue;
    // A failed row does not stop the loop: the remaining fields are still tried, each failure
    // failing the transaction again.
    if (h.geschrieben(zeileSchreiben, Konfig.Benutzername, kGeaendert, schluessel, tabelle, name, m_texte[i], neuText))
      geschrieben = true;
  }
  // The result tells whether any history row was stored, not whether all were.
  if (!spalten) {
    merken(aktuell);
    return geschrieben;
  }
  uebernehmen(aktuell, *spalten);
  return geschrieben;
}

// --- Placeholder use list -------------------------------------------------------------------

bool Textfeldnutzungpruefen(TVerbindung &verbindung, const QString &feldname) {
  QStringList namen;
  // A failed read answers true, so a database error never makes a placeholder count as unused.
  if (!textfeldnamen(verbindung, namen))
    return true;
  // An empty list also answers true: every placeholder counts as used until some name is stored.
  return namen.isEmpty() || !gespeicherterName(namen, feldname).isEmpty();
}

bool Textfeldnutzungpruefen(const QString &feldname) {
  TDatenbank *d = Datenbank();
  return d ? Textfeldnutzungpruefen(d->Connection, feldname) : true;
}

bool Textfeldnutzungsetzen(TVerbindung &verbindung, const QString &feldname, bool wert) {
  const TLoeschstelle loeschstelle;
  QStringList namen;
  bool ok = textfeldnamen(verbindung, namen);
  if (ok) {
    const QString vorhanden = gespeicherterName(namen, feldname);
    // Only a real change is written: clearing a stored name deletes it by its stored spelling,
    // setting an absent one inserts it as given, and anything else leaves the table as it is.
    if (!vorhanden.isEmpty() && !wert)
      ok = verbindung.aendern(QStringLiteral("DELETE FROM textfeldernutzen WHERE Feldname = ?"), {vorhanden}) >= 0;
    else if (vorhanden.isEmpty() && wert)
      ok = verbindung.aendern(QStringLiteral("INSERT INTO textfeldernutzen (Feldname) VALUES (?)"), {feldname}) >= 0;
  }
  // A failed read or a negative count from aendern is reported once here.
  if (!ok)
    Meldungen::hinweis(Meldungen::fehlerhafteAbfrage());
  return ok;
}

bool Textfeldnutzungsetzen(const QString &feldname, bool wert) {
  TDatenbank *d = Datenbank();
  // Without a data module the failure is reported as a faulty query.
  if (!d) {
    Meldungen::hinweis(Meldungen::fehlerhafteAbfrage());
    return false;
  }
  return Textfeldnutzungsetzen(d->Connection, feldname, wert);
}
