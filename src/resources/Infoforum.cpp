/*
 * Shows the info messages meant for the user (no recipient, "Jeder", the user name or the full
 * user name) entered between two days, optionally from one sender, and lets a user with the write
 * right edit, add and delete them. anzeigen reads the rows through Infosabfragen into Infos and
 * the list. zeigen copies one row into the panel and m_vorher. speichern compares the panel with
 * m_vorher and writes only the difference, with m_vorher as the state the row must still hold.
 * m_laden keeps list changes made while loading from storing anything, so each user switch of rows
 * stores the message left before showing the next.
 */
#include "Infoforum.h"
#include "core/Zeilenstand.h"
#include "core/Zeilenloeschen.h"

#include "core/Datenbanken.h"
#include "core/DatumundZeittools.h"
#include "core/Hauptmenue.h"
#include "core/Konfiguration.h"
#include "core/Tools.h"
#include "core/Zeitraumfelder.h"
#include "platform/Knopfzeile.h"
#include "platform/Listenfenster.h"
#include "platform/Meldungen.h"
#include "platform/Zeilenhalter.h"
#include "platform/Statusleiste.h"
#include "platform/Uhr.h"
#include "platform/Verbindung.h"
#include "platform/Datumseingabe.h"
#include "platform/Eingabetaste.h"
#include "platform/Tastatur.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

// Invalid dates give no rows without a query; a sender of 0 or less leaves the sender unfiltered.
QList<TDatensatz> Infosabfragen(TVerbindung &v, const QDate &von, const QDate &bis, int absender) {
  if (!von.isValid() || !bis.isValid())
    return {};
  // The upper bound is exclusive and lies on the day after bis, so the whole last day counts: von
  // = bis = the 3rd reads from the 3rd 00:00 up to, not including, the 4th 00:00.
  QString sql = QString(
      "SELECT infos.*, " + Zeilenstandspalte(QStringLiteral("infos")) + " FROM infos WHERE eintragsdatum >= ? AND eintragsdatum < ? "
      "AND (fuer IS NULL OR fuer = '' OR fuer = 'Jeder' OR fuer = ? OR fuer = ?)");
  // The values follow the placeholders in order: the two bounds, then the two names a message may
  // be addressed to.
  QVariantList werte{Wandzeit(von, QTime(0, 0)), Wandzeit(bis.addDays(1), QTime(0, 0)), Konfig.Benutzername,
                     Konfig.vollstaendigerbenutzername};
  if (absender > 0) {
    sql += QStringLiteral(" AND nutzernr = ?");
    werte << absender;
  }
  // Oldest first, so the last row is the newest, which anzeigen selects when no other row is kept.
  return v.zeilen(sql + QStringLiteral(" ORDER BY eintragsdatum, nutzernr, zaehler"), werte);
}

TInfoforum::TInfoforum(QWidget *eltern) : QDialog(eltern) {
  setObjectName(QStringLiteral("Infoforum"));
  setWindowTitle(QStringLiteral("Info-Forum"));
  Eingabetasteeinrichten(this, true);
  auto *layout = new QVBoxLayout(this);
  auto *menue = new QMenuBar(this);
  layout->setMenuBar(menue);
  QMenu *hilfe = menue->addMenu(QStringLiteral("?"));
  ber1 = hilfe->addAction(QStringLiteral("&Über"), this, [] { Infoanzeigen(); });
  Versionshistory1 = hilfe->addAction(QStringLiteral("&Versionshistory"), this, [] { Versionshistorieanzeigen(); });
  auto *leiste = new QToolBar(this);
  const auto knopf = [&](const QString &text, const QString &hinweis, const QString &name) {
    return Werkzeugknopf(leiste, text, hinweis, name);
  };
  Schliessenknopf = knopf(QStringLiteral("schließen"), QStringLiteral("Fenster schließen"), QStringLiteral("Schliessenknopf"));
  Neuknopf = knopf(QStringLiteral("neu"), QStringLiteral("neue Infonachricht einfügen"), QStringLiteral("Neuknopf"));
  Loeschenknopf = knopf(QStringLiteral("löschen"), QStringLiteral("Infonachricht löschen"), QStringLiteral("Loeschenknopf"));
  layout->addWidget(leiste);

  auto *filter = new QHBoxLayout;
  auto *zeitraum = new QGroupBox(QStringLiteral("Zeitraum"));
  auto *zl = new QHBoxLayout(zeitraum);
  Zeitraumbox = new QComboBox;
  Zeitraumbox->setObjectName(QStringLiteral("Zeitraumbox"));
  Vonedit = new TDatumseingabe;
  Vonedit->setObjectName(QStringLiteral("Vonedit"));
  Bisedit = new TDatumseingabe;
  Bisedit->setObjectName(QStringLiteral("Bisedit"));
  for (QDateEdit *e : {Vonedit, Bisedit}) {
    e->setCalendarPopup(true);
    e->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
  }
  zl->addWidget(Zeitraumbox);
  zl->addWidget(new QLabel(QStringLiteral("von:")));
  zl->addWidget(Vonedit);
  zl->addWidget(new QLabel(QStringLiteral("bis:")));
  zl->addWidget(Bisedit);
  auto *nutzer = new QGroupBox(QStringLiteral("     Nutzer"));
  auto *nl = new QHBoxLayout(nutzer);
  nutzerenabled = new QCheckBox;
  nutzerenabled->setObjectName(QStringLiteral("nutzerenabled"));
  Nutzerliste = new QComboBox;
  Nutzerliste->setObjectName(QStringLiteral("Nutzerliste"));
  Nutzerliste->setEnabled(false);
  Nutzerliste->setMinimumWidth(140);
  nl->addWidget(nutzerenabled);
  nl->addWidget(new QLabel(QStringLiteral("Absender:")));
  nl->addWidget(Nutzerliste);
  filter->addWidget(zeitraum);
  filter->addWidget(nutzer);
  filter->addStretch();
  layout->addLayout(filter);

  auto *infos = new QGroupBox(QStringLiteral("Infos"));
  auto *il = new QHBoxLayout(infos);
  Liste = new QListWidget;
  Liste->setObjectName(QStringLiteral("Liste"));
  Gitterfuehrtfelder(Liste);
  il->addWidget(Liste, 1);
  auto *panel = new QFormLayout;
  Absenderlabel = new QLabel;
  Absenderlabel->setObjectName(QStringLiteral("Absenderlabel"));
  Datumlabel = new QLabel;
  Datumlabel->setObjectName(QStringLiteral("Datumlabel"));
  Empfaengerbox = new QComboBox;
  Empfaengerbox->setObjectName(QStringLiteral("Empfaengerbox"));
  Wichtigcheck = new QCheckBox;
  Wichtigcheck->setObjectName(QStringLiteral("Wichtigcheck"));
  Bemerkungen = new QPlainTextEdit;
  Bemerkungen->setObjectName(QStringLiteral("Bemerkungen"));
  panel->addRow(QStringLiteral("Absender:"), Absenderlabel);
  panel->addRow(QStringLiteral("Empfänger:"), Empfaengerbox);
  panel->addRow(QStringLiteral("Datum:"), Datumlabel);
  panel->addRow(QStringLiteral("Wichtig:"), Wichtigcheck);
  panel->addRow(Bemerkungen);
  il->addLayout(panel, 2);
  layout->addWidget(infos, 1);
  StatusBar = new TStatusleiste(4, TStatusleiste::MitUhr, this);
  StatusBar->setObjectName(QStringLiteral("StatusBar"));
  layout->addWidget(StatusBar);
  resize(900, 600);
  setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
  setWindowState(windowState() | Qt::WindowMaximized);

  // Without the right to write infos, adding and deleting are off from the start; zeigen keeps the
  // delete button off as well.
  Neuknopf->setEnabled(Konfig.benutzerinfosschreiben);
  Loeschenknopf->setEnabled(Konfig.benutzerinfosschreiben);
  Empfaengerbox->addItem(QStringLiteral("Jeder"));
  if (TDatenbank *d = Datenbank(); d && !d->infos.offen())
    d->infos.oeffnen();
  // m_nutzer runs in step with Nutzerliste, so a list index gives the sender's key. Empfaengerbox
  // has "Jeder" in front, so its indices are one higher.
  if (TDatenbank *d = Datenbank())
    for (const TDatensatz &n : d->Nutzer.auswaehlen({}, {QStringLiteral("name")})) {
      Empfaengerbox->addItem(n.alsText(QStringLiteral("name")));
      Nutzerliste->addItem(n.alsText(QStringLiteral("name")));
      m_nutzer << n.alsInt(QStringLiteral("zaehler"));
    }
  Zeitraumlistefuellen(Zeitraumbox);

  connect(Schliessenknopf, &QToolButton::clicked, this, &TInfoforum::reject);
  connect(Neuknopf, &QToolButton::clicked, this, &TInfoforum::neu);
  connect(Loeschenknopf, &QToolButton::clicked, this, &TInfoforum::loeschen);
  connect(Zeitraumbox, &QComboBox::currentIndexChanged, this, &TInfoforum::Zeitraumanwenden);
  connect(nutzerenabled, &QCheckBox::toggled, this, [this](bool an) {
    Nutzerliste->setEnabled(an);
    anzeigen();
  });
  connect(Nutzerliste, &QComboBox::activated, this, &TInfoforum::anzeigen);
  // While the list is rebuilt or filled, m_laden is set and a row change stores nothing. A user's
  // change stores the message left, then shows the new row.
  connect(Liste, &QListWidget::currentRowChanged, this, [this](int zeile) {
    if (m_laden)
      return;
    speichern();
    zeigen(zeile);
  });
  // Fills the date fields from the period box and reads the first list.
  Zeitraumanwenden();
}

void TInfoforum::Zeitraumanwenden() {
  Zeitraumfelderanwenden(Zeitraumbox, Vonedit, Bisedit);
  anzeigen();
}

void TInfoforum::anzeigen() {
  TDatenbank *d = Datenbank();
  if (!d)
    return;
  // When storing the shown message fails, the list is not read again, so what was typed stays in
  // the panel.
  if (!speichern())
    return;
  // With no names in the list, the index is -1 and value() gives 0, so the sender filter does
  // nothing.
  const int absender = nutzerenabled->isChecked() ? m_nutzer.value(Nutzerliste->currentIndex()) : 0;
  // The two days and the sender, kept in m_auswahl, tell Zeilebehalten whether the filter is the
  // one the list was last read with.
  const QVariant auswahl = QVariantList{Vonedit->date(), Bisedit->date(), absender};
  m_laden = true;
  // The message shown stays current (its neighbour when it is gone); else the newest one.
  Zeilebehalten(
      Liste, [this](int zeile) { return Infos.value(zeile).wert(QStringLiteral("zaehler")); },
      [&] {
        Infos = Infosabfragen(d->Connection, Vonedit->date(), Bisedit->date(), absender);
        Liste->clear();
        for (const TDatensatz &i : std::as_const(Infos)) {
          QString zeile = Datumuhrzeittextbilden(i.alsDatumZeit(QStringLiteral("eintragsdatum"))) + QStringLiteral("  ") +
                          i.alsText(QStringLiteral("nutzername")) + QStringLiteral(" → ") + i.alsText(QStringLiteral("fuer"));
          if (i.alsBool(QStringLiteral("wichtig")))
            zeile = QStringLiteral("! ") + zeile;
          Liste->addItem(zeile + QStringLiteral("\n") + i.alsText(QStringLiteral("bemerkungen")).section(QLatin1Char('\n'), 0, 0));
        }
        // With no rows this sets -1, and zeigen then clears and disables the panel.
        Liste->setCurrentRow(Infos.size() - 1);
      },
      auswahl == m_auswahl);
  m_auswahl = auswahl;
  m_laden = false;
  // Runs once after loading, because the row changes during the reload were ignored under m_laden.
  zeigen(Liste->currentRow());
}

int TInfoforum::aktuelleInfo() const {
  return m_vorher.leer() ? 0 : m_vorher.alsInt(QStringLiteral("zaehler"));
}

void TInfoforum::zeigen(int zeile) {
  m_laden = true;
  // Any row outside Infos, -1 included, shows an empty, disabled panel and "0/0".
  const bool da = zeile >= 0 && zeile < Infos.size();
  m_vorher = da ? Infos[zeile] : TDatensatz();
  Absenderlabel->setText(da ? m_vorher.alsText(QStringLiteral("nutzername")) : QString());
  Datumlabel->setText(da ? Datumuhrzeittextbilden(m_vorher.alsDatumZeit(QStringLiteral("eintragsdatum"))) : QString());
  const QString fuer = da ? m_vorher.alsText(QStringLiteral("fuer")) : QString();
  // A recipient that is neither "Jeder" nor a user name in the box is added, so the box can show
  // it as stored.
  if (Empfaengerbox->findText(fuer) < 0 && !fuer.isEmpty())
    Empfaengerbox->addItem(fuer);
  // An empty recipient shows index 0, "Jeder".
  Empfaengerbox->setCurrentIndex(fuer.isEmpty() ? 0 : Empfaengerbox->findText(fuer));
  Wichtigcheck->setChecked(da && m_vorher.alsBool(QStringLiteral("wichtig")));
  Bemerkungen->setPlainText(da ? m_vorher.alsText(QStringLiteral("bemerkungen")) : QString());
  // Messages are changed only with the right to write them.
  const bool schreiben = da && Konfig.benutzerinfosschreiben;
  for (QWidget *w : std::initializer_list<QWidget *>{Empfaengerbox, Wichtigcheck, Bemerkungen})
    w->setEnabled(schreiben);
  Absenderlabel->setEnabled(da);
  Datumlabel->setEnabled(da);
  Loeschenknopf->setEnabled(da && Konfig.benutzerinfosschreiben);
  // Position of the row in the list, e.g. the third of ten as "3/10".
  StatusBar->panel(1)->setText(da ? QString::number(zeile + 1) + QStringLiteral("/") + QString::number(Infos.size()) : QStringLiteral("0/0"));
  StatusBar->panel(3)->setText(da ? TListenfenster::stempeltext(Benutzernameermitteln(m_vorher.alsInt(QStringLiteral("angelegtvonnutzernr"))),
                                                                m_vorher.alsDatumZeit(QStringLiteral("angelegtam")),
                                                                m_vorher.alsDatumZeit(QStringLiteral("letzteaenderung")))
                                  : QString());
  m_laden = false;
}

// True when there is nothing to store or no right to store it. False only when the write failed
// and was reported; anzeigen, neu and closing then stop.
bool TInfoforum::speichern() {
  TDatenbank *d = Datenbank();
  if (!d || m_vorher.leer() || !Konfig.benutzerinfosschreiben)
    return true;
  TDatensatz neu = m_vorher;
  // A message without recipient shows "Jeder" and means the same; a flag NULL shows as no. What
  // the box and the check box show as stored is kept as stored.
  if (!(m_vorher.alsText(QStringLiteral("fuer")).isEmpty() && Empfaengerbox->currentIndex() == 0))
    neu.setzen(QStringLiteral("fuer"), Empfaengerbox->currentText());
  // Set only on a real change, so a NULL flag shown as unchecked is not turned into 0.
  if (Wichtigcheck->isChecked() != m_vorher.alsBool(QStringLiteral("wichtig")))
    neu.setzen(QStringLiteral("wichtig"), Wichtigcheck->isChecked() ? 1 : 0);
  neu.setzen(QStringLiteral("bemerkungen"), Bemerkungen->toPlainText());
  if (neu.unterschiede(m_vorher).isEmpty())
    return true;
  // The time of change is set only after a real difference, so moving through rows unchanged
  // writes nothing.
  neu.setzen(QStringLiteral("letzteaenderung"), Uhr::jetzt());
  {
    // The message with its state as this store leaves it: a later delete compares with it.
    TTransaktion t(d->Connection);
    // m_vorher is the state the row must still hold; the table's own message is shown when it
    // gives one.
    if (!t.ok() || !d->infos.aendern(neu, &m_vorher)) {
      Meldungen::fehler(d->infos.meldung().isEmpty() ? Meldungen::fehlerhafteAbfrage() : d->infos.meldung(), this);
      return false;
    }
    // Read inside the transaction, right after the write.
    neu.setzen(Zeilenstandfeld(QStringLiteral("infos")), Zeilenstandlesen(d->Connection, QStringLiteral("infos"), neu.alsInt(QStringLiteral("zaehler"))));
    if (!t.bestaetigen()) {
      Meldungen::fehler(Meldungen::fehlerhafteAbfrage(), this);
      return false;
    }
  }
  // The cached row takes the stored values, so showing it again shows what was written; the list
  // item's text stays as it was read.
  for (TDatensatz &i : Infos)
    if (i.alsInt(QStringLiteral("zaehler")) == neu.alsInt(QStringLiteral("zaehler")))
      i = neu;
  m_vorher = neu;
  return true;
}

void TInfoforum::neu() {
  TDatenbank *d = Datenbank();
  // Stores the shown message first; a failed store adds nothing.
  if (!d || !Schreibrechtpruefen(Konfig.benutzerinfosschreiben, this) || !speichern())
    return;
  TDatensatz i = d->infos.neuerDatensatz();
  const QDateTime jetzt = Uhr::jetzt();
  i.setzen(QStringLiteral("nutzernr"), Konfig.Benutzernr);
  i.setzen(QStringLiteral("angelegtvonnutzernr"), Konfig.Benutzernr);
  i.setzen(QStringLiteral("angelegtam"), jetzt);
  i.setzen(QStringLiteral("letzteaenderung"), jetzt);
  i.setzen(QStringLiteral("eintragsdatum"), jetzt);
  i.setzen(QStringLiteral("nutzername"), Konfig.Benutzername);
  // A new message goes to "Jeder" and is not marked important.
  i.setzen(QStringLiteral("fuer"), QStringLiteral("Jeder"));
  i.setzen(QStringLiteral("wichtig"), 0);
  const QVariant schluessel = d->infos.einfuegen(i);
  if (!schluessel.isValid()) {
    Meldungen::fehler(QStringLiteral("Fehlerhafte SQL-Abfrage."), this);
    return;
  }
  // With m_vorher emptied, the speichern inside anzeigen returns at once.
  m_vorher = TDatensatz();
  anzeigen();
  // The user writes the text into the new message.
  for (int z = 0; z < Infos.size(); ++z)
    if (Infos[z].alsInt(QStringLiteral("zaehler")) == schluessel.toInt()) {
      // This row change comes from the code while m_laden is false, so it runs speichern (nothing
      // to store) and zeigen for the new row.
      Liste->setCurrentRow(z);
      if (Empfaengerbox->isEnabled())
        Empfaengerbox->setFocus(Qt::TabFocusReason);
    }
}

void TInfoforum::loeschen() {
  TDatenbank *d = Datenbank();
  // 0 when no message is shown.
  const int info = aktuelleInfo();
  if (!d || info <= 0 || !Schreibrechtpruefen(Konfig.benutzerinfosschreiben, this))
    return;
  if (!Meldungen::frage(QStringLiteral("Infoeintrag wirklich löschen?"), this))
    return;
  // Only the message as the window shows it.
  const TLoeschergebnis e =
      Zeilenloeschen(d->Connection, {QStringLiteral("infos"), {TGezeigteZeile{info, m_vorher.wert(Zeilenstandfeld(QStringLiteral("infos"))), {}}}});
  // Emptied before the reload, so nothing of the deleted message is stored.
  m_vorher = TDatensatz();
  anzeigen();
  // The result is told after the list was read again, with the singular and plural words and one
  // row asked for.
  Loeschergebnismelden(e, {QStringLiteral("Infoeintrag"), QStringLiteral("Infoeinträge")}, 1, this);
}

// The schließen button and Escape end here; the window closes only through schliessenErlaubt, with
// speichern as its check.
void TInfoforum::reject() {
  if (Meldungen::schliessenErlaubt(this, [this] { return speichern(); }))
    QDialog::reject();
}
