/*
 * Replaces one column's value across a set of table rows, and provides the dialog that drives the
 * replacement. On each show, Tersetzen fills its field lists from Suchtabelle. On OK it collects
 * the condition and new value into a TErsetzung, gathers the zaehler of every row in sqltabelle
 * and passes those keys to Felderersetzen. Felderersetzen converts the new value to the target
 * column's kind once. It then reads the keyed rows in locked chunks, tests each row's search-field
 * text against the search value, and writes each matching row with a history entry. All of this
 * runs inside one transaction, and the function returns -1 before the commit if any step fails.
 */
#include "ersetzenunit.h"
#include "platform/Uhr.h"

#include "Adresslistenroutinen.h"

#include "core/Eintragschreiben.h"
#include "core/Konfiguration.h"
#include "core/Tablehistory.h"
#include "core/Tools.h"
#include "platform/Abfragemodell.h"
#include "platform/Meldungen.h"
#include "platform/Tabelle.h"
#include "platform/Verbindung.h"
#include "platform/Sanduhr.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

// The test ignores case and also rejects an empty name. With key "zaehler", both "Zaehler" and
// "ANGELEGTAM" are refused, while "ort" is allowed.
bool Ersetzungszielerlaubt(const QString &spalte, const QString &schluessel) {
  // The entries are lower case because they are compared against the lower-cased column name.
  static const QStringList system{QStringLiteral("angelegtvonnutzernr"), QStringLiteral("angelegtam"),
                                  QStringLiteral("letzteaenderung"),     QStringLiteral("letzteaenderungvon"),
                                  QStringLiteral("tabuersteller"),       QStringLiteral("namespalte"),
                                  QStringLiteral("kategoriespalte"),     QStringLiteral("adressedienstspalte"),
                                  QStringLiteral("adresseprivatspalte"), QStringLiteral("telefonspalte"),
                                  QStringLiteral("mailspalte"),          QStringLiteral("briefkopfspalte")};
  const QString s = spalte.toLower();
  return !s.isEmpty() && s != schluessel.toLower() && !system.contains(s);
}

// The input is trimmed and upper-cased before the lookup, so " ja " gives "True", and "nein" or an
// empty string gives "False".
QString Janeinnormalisieren(const QString &wert) {
  static const QStringList ja{QStringLiteral("JA"), QStringLiteral("TRUE"), QStringLiteral("WAHR"),
                              QStringLiteral("X"),  QStringLiteral("!"),    QStringLiteral("OK")};
  return ja.contains(wert.trimmed().toUpper()) ? QStringLiteral("True") : QStringLiteral("False");
}

// NULL in a yes/no column reads as "False", so "ist gleich nein" also matches unset rows. NULL in
// any other kind of column reads as empty, which is what "ist leer" and "ist nicht leer" test.
QString Ersetzungsfeldtext(const QVariant &wert, const QString &art) {
  if (!wert.isValid() || wert.isNull())
    return art == QLatin1String("janein") ? QStringLiteral("False") : QString();
  if (art == QLatin1String("janein"))
    return wert.toInt() != 0 ? QStringLiteral("True") : QStringLiteral("False");
  return TTablehistory::Feldtext(wert);
}

namespace {

// The new value as the target column takes it; false with a reason when it does not suit.
bool zielwert(const QString &text, const QString &art, QVariant &wert, QString &fehler) {
  const QString t = text.trimmed();
  if (art == QLatin1String("janein")) {
    // The untrimmed text is passed because Janeinnormalisieren trims it itself.
    wert = Janeinnormalisieren(text) == QLatin1String("True") ? 1 : 0;
    return true;
  }
  if (art == QLatin1String("text")) {
    // Text is stored exactly as typed, including any leading or trailing spaces.
    wert = text;
    return true;
  }
  if (t.isEmpty()) {
    wert = QVariant();
    return true;
  }
  if (art == QLatin1String("datum") || art == QLatin1String("datumzeit")) {
    // The formats are tried in order and the first valid parse wins. A value with only day, month
    // and year fails the two formats that include a time and matches the third.
    for (const char *format : {"dd.MM.yyyy hh:mm:ss", "dd.MM.yyyy hh:mm", "dd.MM.yyyy", "yyyy-MM-dd hh:mm:ss", "yyyy-MM-dd"}) {
      const QDateTime d = Wandzeit(QDateTime::fromString(t, QLatin1String(format)));
      if (d.isValid()) {
        // For a plain date column, the time part of the parsed value is dropped.
        wert = art == QLatin1String("datum") ? QVariant(d.date()) : QVariant(d);
        return true;
      }
    }
    fehler = QStringLiteral("Bitte geben Sie ein gültiges Datum ein.");
    return false;
  }
  if (art == QLatin1String("zeit")) {
    // Two colons select the format with seconds. One colon or none selects "hh:mm", so a value
    // without any colon does not parse.
    const QTime z = QTime::fromString(t, t.count(QLatin1Char(':')) == 2 ? QStringLiteral("hh:mm:ss") : QStringLiteral("hh:mm"));
    if (!z.isValid()) {
      fehler = QStringLiteral("Bitte geben Sie eine gültige Uhrzeit ein!");
      return false;
    }
    wert = z;
    return true;
  }
  double zahl = 0;
  // For ganzzahl the number must be whole: 2.5 is rejected, while 3.0 passes and is stored as 3.
  if (!deutscheZahlLesen(t, zahl) || (art == QLatin1String("ganzzahl") && zahl != double(qlonglong(zahl)))) {
    fehler = Meldungen::ungueltigeZahl();
    return false;
  }
  wert = art == QLatin1String("ganzzahl") ? QVariant(qlonglong(zahl)) : QVariant(zahl);
  return true;
}

// Both sides are lower-cased and compared as strings, so "größer" and "kleiner" follow text order,
// not numeric order. For example, "10" compared with "9" counts as smaller. When allesersetzen is
// set, every row matches.
bool trifft(const TErsetzung &e, const QString &feldtext, const QString &suchwert) {
  if (e.allesersetzen)
    return true;
  const QString f = feldtext.toLower();
  const QString w = suchwert.toLower();
  switch (e.vergleich) {
  // The case numbers follow the item order of Operatorcombo.
  case 0: return f == w;
  case 1: return f != w;
  case 2: return f > w;
  case 3: return f < w;
  case 4: return f.isEmpty();
  case 5: return !f.isEmpty();
  // An unknown comparison code matches no row.
  default: return false;
  }
}

} // namespace

// Returns the number of rows written, or -1 with the reason stored in *fehler when fehler is not
// null.
int Felderersetzen(TVerbindung &v, TTabelle &tabelle, const QList<int> &schluessel, const TErsetzung &e, QString *fehler) {
  QString grund;
  // Every failure path goes through this helper, so *fehler is set only on failure and is left
  // untouched on success.
  const auto scheitern = [&](const QString &text) {
    if (fehler)
      *fehler = text;
    return -1;
  };
  // The table must be open, because the column checks and aendern below depend on it.
  if (!tabelle.offen() && !tabelle.oeffnen())
    return scheitern(QStringLiteral("Fehlerhafte SQL-Abfrage."));
  // Each column's kind comes from here. A column missing from the map is treated as "text".
  const QHash<QString, QString> arten = Spaltenartenlesen(v, tabelle.name());
  const QString ziel = e.zielfeld.toLower();
  const QString such = e.suchfeld.toLower();
  // The target is checked again here, so a caller that passes a column the dialog would never
  // offer still gets -1.
  if (!tabelle.hatSpalte(ziel) || !Ersetzungszielerlaubt(ziel, tabelle.schluessel()))
    return scheitern(QStringLiteral("Das Feld \"%1\" kann nicht ersetzt werden.").arg(e.zielfeld));
  // The search field is only required when rows are actually compared.
  if (!e.allesersetzen && !tabelle.hatSpalte(such))
    return scheitern(QStringLiteral("Das Feld \"%1\" gibt es nicht.").arg(e.suchfeld));
  const QString zielart = arten.value(ziel, QStringLiteral("text"));
  const QString suchart = arten.value(such, QStringLiteral("text"));
  // For a yes/no search column, the typed search value is normalised the same way as the field
  // text, so "ja" compares equal to "True".
  const QString suchwert = suchart == QLatin1String("janein") ? Janeinnormalisieren(e.suchwert) : e.suchwert;
  QVariant neu;
  // The new value is converted once, before the transaction, so an unsuitable value fails before
  // anything is locked or written.
  if (!zielwert(e.neuerWert, zielart, neu, grund))
    return scheitern(grund);
  // The history records the new value as typed, except that yes/no values are written as "True" or
  // "False".
  const QString neuText = zielart == QLatin1String("janein") ? Janeinnormalisieren(e.neuerWert) : e.neuerWert;

  // One transaction covers all chunks, so either every matching row is changed or, on -1, none is
  // committed.
  TTransaktion t(v);
  if (!t.ok())
    return scheitern(QStringLiteral("Fehlerhafte SQL-Abfrage."));
  int anzahl = 0;
  const QString schluesselspalte = TBedingung::spaltenname(tabelle.schluessel());
  // Keys are processed 500 at a time. For 1200 keys this gives three statements: 0 to 499, 500 to
  // 999 and 1000 to 1199.
  for (int anfang = 0; anfang < schluessel.size(); anfang += 500) {
    QStringList fragen;
    QVariantList werte;
    for (int k : schluessel.mid(anfang, 500)) {
      fragen << QStringLiteral("?");
      werte << k;
    }
    QList<TDatensatz> zeilen;
    {
      // FOR UPDATE keeps the read rows locked until the commit, so each row's old value cannot
      // change between the comparison and the write.
      QSqlQuery q = v.neueAbfrage();
      // Table and key name come from the table object, not from outside.
      if (!v.ausfuehren(q, QStringLiteral("SELECT * FROM `%1` WHERE %2 IN (%3) ORDER BY %2 FOR UPDATE")
                               .arg(tabelle.name(), schluesselspalte, fragen.join(',')),
                        werte))
        return scheitern(QStringLiteral("Fehlerhafte SQL-Abfrage."));
      // All rows of a chunk are read into a list, and the query is released at the end of the
      // scope, before any row is written.
      const TZeilenleser leser(q, tabelle.name());
      while (q.next())
        zeilen << leser.zeile();
    }
    // Keys whose rows no longer exist simply do not come back from the SELECT, so they are skipped
    // without an error.
    for (const TDatensatz &alt : std::as_const(zeilen)) {
      if (!trifft(e, Ersetzungsfeldtext(alt.wert(such), suchart), suchwert))
        continue;
      // The unchanged row is passed as the old state, so aendern can compare the new row against
      // it.
      TDatensatz z = alt;
      z.setzen(ziel, neu);
      // Only the column replaced is written (a link it sets is checked, the others are not).
      if (!tabelle.aendern(z, &alt))
        return scheitern(Schreibfehlermeldung(tabelle));
      // A history row is written for each changed row, with the old value rendered as text in the
      // target column's kind.
      const int key = alt.alsInt(tabelle.schluessel());
      if (!Nutzerhistorieschreiben(v, QStringLiteral("Datensatz geändert"), key, tabelle.name(), ziel,
                                   Ersetzungsfeldtext(alt.wert(ziel), zielart), neuText))
        return scheitern(QStringLiteral("Fehlerhafte SQL-Abfrage."));
      // The count covers rows that matched and were written, not the number of keys passed in.
      ++anzahl;
    }
  }
  if (!t.bestaetigen())
    return scheitern(QStringLiteral("Fehlerhafte SQL-Abfrage."));
  return anzahl;
}

// --- The dialog ------------------------------------------------------------------------------

Tersetzen::Tersetzen(QWidget *owner) : QDialog(owner) {
  // The dialog has two groups, search criteria and data to set, plus OK and Abbruch buttons. The
  // field lists are only filled in showEvent.
  setObjectName(QStringLiteral("ersetzen"));
  setWindowTitle(QStringLiteral("ersetzen"));

  auto *such = new QGroupBox(QStringLiteral("Suchkriterien"), this);
  auto *sg = new QGridLayout(such);
  auto *feldlabel = new QLabel(QStringLiteral("Feld:"), such);
  Suchfeldcombo = new QComboBox(such);
  Suchfeldcombo->setObjectName(QStringLiteral("Suchfeldcombo"));
  Operatorcombo = new QComboBox(such);
  Operatorcombo->setObjectName(QStringLiteral("Operatorcombo"));
  // The item index is passed directly as TErsetzung::vergleich, so this order must stay aligned
  // with the cases in trifft.
  Operatorcombo->addItems({QStringLiteral("ist gleich"), QStringLiteral("ist ungleich"), QStringLiteral("ist größer"),
                           QStringLiteral("ist kleiner"), QStringLiteral("ist leer"), QStringLiteral("ist nicht leer")});
  auto *wertlabel = new QLabel(QStringLiteral("Wert:"), such);
  Suchwertedit = new QLineEdit(such);
  Suchwertedit->setObjectName(QStringLiteral("Suchwertedit"));
  Allesersetzen = new QCheckBox(QStringLiteral("alles ersetzen"), such);
  Allesersetzen->setObjectName(QStringLiteral("Allesersetzen"));
  sg->addWidget(feldlabel, 0, 0);
  sg->addWidget(Suchfeldcombo, 0, 1);
  sg->addWidget(Operatorcombo, 0, 2);
  sg->addWidget(wertlabel, 1, 0);
  sg->addWidget(Suchwertedit, 1, 1, 1, 2);
  sg->addWidget(Allesersetzen, 2, 1);
  // The two search labels are kept so allesersetzenGeklickt can disable them together with the
  // search inputs.
  m_suchlabels = {feldlabel, wertlabel};

  auto *setzen = new QGroupBox(QStringLiteral("Daten setzen"), this);
  auto *zg = new QGridLayout(setzen);
  Zielfeldcombo = new QComboBox(setzen);
  Zielfeldcombo->setObjectName(QStringLiteral("Zielfeldcombo"));
  Neuerwertedit = new QLineEdit(setzen);
  Neuerwertedit->setObjectName(QStringLiteral("Neuerwertedit"));
  zg->addWidget(new QLabel(QStringLiteral("Feld:"), setzen), 0, 0);
  zg->addWidget(Zielfeldcombo, 0, 1);
  zg->addWidget(new QLabel(QStringLiteral("Wert:"), setzen), 1, 0);
  zg->addWidget(Neuerwertedit, 1, 1);

  OKButton = new QPushButton(QStringLiteral("&OK"), this);
  OKButton->setObjectName(QStringLiteral("OKButton"));
  AbbruchButton = new QPushButton(QStringLiteral("&Abbruch"), this);
  AbbruchButton->setObjectName(QStringLiteral("AbbruchButton"));
  // Neither button becomes the default, so pressing Return in an edit does not trigger OK or
  // Abbruch.
  OKButton->setAutoDefault(false);
  AbbruchButton->setAutoDefault(false);
  auto *knoepfe = new QHBoxLayout;
  knoepfe->addStretch();
  knoepfe->addWidget(OKButton);
  knoepfe->addWidget(AbbruchButton);

  auto *layout = new QVBoxLayout(this);
  layout->addWidget(such);
  layout->addWidget(setzen);
  layout->addLayout(knoepfe);

  connect(OKButton, &QPushButton::clicked, this, &Tersetzen::OKButtonClick);
  connect(AbbruchButton, &QPushButton::clicked, this, &Tersetzen::AbbruchButtonClick);
  connect(Allesersetzen, &QCheckBox::toggled, this, &Tersetzen::allesersetzenGeklickt);
}

// Every time the dialog is shown, both values and both field lists are cleared and refilled from
// Suchtabelle. The target list leaves out the key and the columns that Ersetzungszielerlaubt
// refuses.
void Tersetzen::showEvent(QShowEvent *ereignis) {
  QDialog::showEvent(ereignis);
  Suchwertedit->clear();
  Neuerwertedit->clear();
  Suchfeldcombo->clear();
  Zielfeldcombo->clear();
  if (Suchtabelle && Suchtabelle->bereit()) {
    QStringList felder = Suchtabelle->spalten();
    // Sorting ignores case, so the field names appear in alphabetical order regardless of
    // capitalisation.
    felder.sort(Qt::CaseInsensitive);
    for (const QString &f : std::as_const(felder)) {
      Suchfeldcombo->addItem(f);
      if (Ersetzungszielerlaubt(f, Suchtabelle->schluessel()))
        Zielfeldcombo->addItem(f);
    }
  }
  // An empty list gets index -1, so currentText is empty, and Felderersetzen will refuse that
  // target.
  Suchfeldcombo->setCurrentIndex(Suchfeldcombo->count() > 0 ? 0 : -1);
  Zielfeldcombo->setCurrentIndex(Zielfeldcombo->count() > 0 ? 0 : -1);
  Operatorcombo->setCurrentIndex(0);
  Suchwertedit->setFocus();
}

// When "alles ersetzen" is checked, the search field, operator and value have no effect, so they
// and their labels are greyed out.
void Tersetzen::allesersetzenGeklickt() {
  const bool an = !Allesersetzen->isChecked();
  for (QWidget *w : {static_cast<QWidget *>(Suchfeldcombo), static_cast<QWidget *>(Operatorcombo),
                     static_cast<QWidget *>(Suchwertedit)})
    w->setEnabled(an);
  for (QLabel *l : std::as_const(m_suchlabels))
    l->setEnabled(an);
}

// The steps run in this order: check that both tables are set, check the write right, ask for
// confirmation, then build the replacement from the current inputs.
void Tersetzen::OKButtonClick() {
  if (!Suchtabelle || !sqltabelle)
    return;
  if (!Schreibrechtpruefen(Konfig.superuser, this))
    return;
  if (!Meldungen::frage(QStringLiteral("Soll wirklich ersetzt werden?"), this))
    return;
  anzahl = 0;
  TErsetzung e;
  e.suchfeld = Suchfeldcombo->currentText();
  e.vergleich = Operatorcombo->currentIndex();
  e.suchwert = Suchwertedit->text();
  e.allesersetzen = Allesersetzen->isChecked();
  e.zielfeld = Zielfeldcombo->currentText();
  e.neuerWert = Neuerwertedit->text();
  QList<int> schluessel;
  // All rows are fetched first, so keys from rows not yet loaded into the model are included too.
  sqltabelle->allesHolen();
  // If the model has no zaehler column, the key list stays empty, and Felderersetzen changes
  // nothing and returns 0.
  const int feld = sqltabelle->feldindex(QStringLiteral("zaehler"));
  for (int r = 0; feld >= 0 && r < sqltabelle->rowCount(); ++r)
    schluessel << sqltabelle->wert(r, feld).toInt();
  TSanduhr sanduhr;
  QString fehler;
  const int n = Felderersetzen(Suchtabelle->verbindung(), *Suchtabelle, schluessel, e, &fehler);
  sanduhr.ende();
  if (n < 0) {
    // Nothing was changed: the dialog stays open for a corrected value.
    Meldungen::fehler(fehler, this);
    return;
  }
  // anzahl and abbruch are only set on success. After a failure they keep their previous values.
  anzahl = n;
  abbruch = false;
  Meldungen::hinweis(QStringLiteral("%1 Ersetzungen durchgeführt.").arg(n), this);
  accept();
}

// Abbruch marks the dialog as cancelled before closing it with reject.
void Tersetzen::AbbruchButtonClick() {
  abbruch = true;
  reject();
}
