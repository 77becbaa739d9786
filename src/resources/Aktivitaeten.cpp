#include "Aktivitaeten.h"
#include "core/Zeilenstand.h"

#include "core/Datenbanken.h"
#include "core/DatumundZeittools.h"
#include "core/Fuehrungsabfragen.h"
#include "core/Hauptmenue.h"
#include "core/Konfiguration.h"
#include "core/Tools.h"
#include "platform/Datumseingabe.h"
#include "platform/Eigenezeile.h"
#include "platform/Knopfzeile.h"
#include "platform/Listenfenster.h"
#include "platform/Meldungen.h"
#include "platform/Statusleiste.h"
#include "platform/Uhr.h"
#include "platform/Verbindung.h"
#include "platform/Zeichengrenze.h"
#include "platform/Eingabetaste.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

QList<TDatensatz> Aktivitaetenabfragen(TVerbindung &v, const QDate &von, const QDate &bis) {
  if (!von.isValid() || !bis.isValid())
    return {};
  // With each activity's state: the planner deletes one only while it holds what the planner shows.
  return v.zeilen(QStringLiteral("SELECT aktivitaeten.*, ") + Zeilenstandspalte(QStringLiteral("aktivitaeten")) +
                      QStringLiteral(" FROM aktivitaeten WHERE beginn >= ? AND ende <= ? ORDER BY beginn, zaehler"),
                  {Wandzeit(von, QTime(0, 0)), Wandzeit(bis.addDays(1), QTime(0, 0))});
}

TAktivitaeten::TAktivitaeten(int aktivitaet, QWidget *eltern) : QDialog(eltern), zaehler(aktivitaet) {
  setObjectName(QStringLiteral("Aktivitaeten"));
  setWindowTitle(QStringLiteral("Aktivität bearbeiten"));
  Eingabetasteeinrichten(this, true);
  auto *layout = new QVBoxLayout(this);
  auto *menue = new QMenuBar(this);
  layout->setMenuBar(menue);
  QMenu *bearbeiten = menue->addMenu(QStringLiteral("&Bearbeiten"));
  Ausschneiden1 = bearbeiten->addAction(QStringLiteral("&Ausschneiden"), QKeySequence(QStringLiteral("Ctrl+X")), this, &TAktivitaeten::ausschneiden);
  Kopieren1 = bearbeiten->addAction(QStringLiteral("&Kopiern"), QKeySequence(QStringLiteral("Ctrl+C")), this, &TAktivitaeten::kopieren);
  Einfuegen1 = bearbeiten->addAction(QStringLiteral("&Einfügen"), QKeySequence(QStringLiteral("Ctrl+V")), this, &TAktivitaeten::einfuegen);
  ber1 = menue->addMenu(QStringLiteral("?"))->addAction(QStringLiteral("&über"), this, [] { Infoanzeigen(); });
  auto *leiste = new QToolBar(this);
  closebutton = Werkzeugknopf(leiste, QStringLiteral("schließen"), QStringLiteral("Fenster schließen"), QStringLiteral("closebutton"));
  leiste->addSeparator();
  cutbutton = Werkzeugknopf(leiste, QStringLiteral("ausschneiden"), QStringLiteral("ausschneiden"), QStringLiteral("cutbutton"));
  copybutton = Werkzeugknopf(leiste, QStringLiteral("kopieren"), QStringLiteral("kopieren"), QStringLiteral("copybutton"));
  pastebutton = Werkzeugknopf(leiste, QStringLiteral("einfügen"), QStringLiteral("einfügen"), QStringLiteral("pastebutton"));
  layout->addWidget(leiste);
  connect(closebutton, &QToolButton::clicked, this, &QDialog::close);
  connect(cutbutton, &QToolButton::clicked, this, &TAktivitaeten::ausschneiden);
  connect(copybutton, &QToolButton::clicked, this, &TAktivitaeten::kopieren);
  connect(pastebutton, &QToolButton::clicked, this, &TAktivitaeten::einfuegen);

  auto *gruppe = new QGroupBox(QStringLiteral("Aktivität"), this);
  gruppe->setObjectName(QStringLiteral("GroupBox1"));
  auto *form = new QFormLayout(gruppe);
  Beginn = new TDatumzeitfeld(gruppe);
  Beginn->setObjectName(QStringLiteral("Beginn"));
  Ende = new TDatumzeitfeld(gruppe);
  Ende->setObjectName(QStringLiteral("Ende"));
  beginlabel = new QLabel(gruppe);
  beginlabel->setObjectName(QStringLiteral("beginlabel"));
  endelabel = new QLabel(gruppe);
  endelabel->setObjectName(QStringLiteral("endelabel"));
  Name = new QLineEdit(gruppe);
  Name->setObjectName(QStringLiteral("Name"));
  Zeichengrenzesetzen(Name, 255);
  Standort = new QLineEdit(gruppe);
  Standort->setObjectName(QStringLiteral("Standort"));
  Zeichengrenzesetzen(Standort, 100);
  Bemerkungen = new QPlainTextEdit(gruppe);
  Bemerkungen->setObjectName(QStringLiteral("Bemerkungen"));
  form->addRow(beginlabel, Beginn);
  form->addRow(endelabel, Ende);
  form->addRow(QStringLiteral("Name:"), Name);
  form->addRow(QStringLiteral("Standort:"), Standort);
  form->addRow(QStringLiteral("Aktivität:"), Bemerkungen);
  layout->addWidget(gruppe, 1);
  StatusBar = new TStatusleiste(3, TStatusleiste::MitUhr, this);
  StatusBar->setObjectName(QStringLiteral("StatusBar"));
  StatusBar->panel(0)->setAlignment(Qt::AlignCenter);
  layout->addWidget(StatusBar);
  gruppe->setEnabled(Konfig.benutzeraktivitaetenschreiben);
  resize(560, 420);
  setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
  setWindowState(windowState() | Qt::WindowMaximized);

  TDatenbank *d = Datenbank();
  if (!d)
    return;
  if (!d->aktivitaeten.offen())
    d->aktivitaeten.oeffnen();
  const auto zeile = d->aktivitaeten.finden(zaehler);
  if (!zeile)
    return;
  m_vorher = *zeile;
  m_geladen = true;
  Eigenezeile::anmelden(this, QStringLiteral("aktivitaeten"), zaehler);
  felderAnzeigen(*zeile);
  // The activity's place among all activities (in key order) and their number.
  const TDatensatz lage = d->Connection.zeilen(QStringLiteral("SELECT SUM(zaehler <= ?) AS nr, COUNT(*) AS anzahl FROM aktivitaeten"),
                                               {zaehler})
                              .value(0);
  StatusBar->panel(1)->setText(lage.alsText(QStringLiteral("nr")) + QStringLiteral("/") + lage.alsText(QStringLiteral("anzahl")));
  StatusBar->panel(2)->setText(TListenfenster::stempeltext(Benutzernameermitteln(zeile->alsInt(QStringLiteral("angelegtvonnutzernr"))),
                                                          zeile->alsDatumZeit(QStringLiteral("angelegtam")),
                                                          zeile->alsDatumZeit(QStringLiteral("letzteaenderung"))));
  connect(Beginn, &QDateTimeEdit::dateTimeChanged, this, &TAktivitaeten::beschriftungen);
  connect(Ende, &QDateTimeEdit::dateTimeChanged, this, &TAktivitaeten::beschriftungen);
  connect(Ende, &QDateTimeEdit::editingFinished, this, &TAktivitaeten::endePruefen);
  beschriftungen();
}

void TAktivitaeten::felderAnzeigen(const TDatensatz &zeile) {
  Beginn->setDatumZeit(zeile.alsDatumZeit(QStringLiteral("beginn")));
  Ende->setDatumZeit(zeile.alsDatumZeit(QStringLiteral("ende")));
  m_ende = Ende->datumZeit();
  Name->setText(zeile.alsText(QStringLiteral("name")));
  Standort->setText(zeile.alsText(QStringLiteral("standort")));
  Bemerkungen->setPlainText(zeile.alsText(QStringLiteral("bemerkungen")));
}

void TAktivitaeten::beschriftungen() {
  const QDateTime beginn = Beginn->datumZeit();
  beginlabel->setText(QStringLiteral("Beginn: ") +
                      (beginn.isValid() ? Wochentagkurzname(beginn.date()) + QStringLiteral(", ") + Datumstextbilden(beginn) +
                                              QStringLiteral(", ") + Uhrzeittextbilden(beginn)
                                        : QString()));
  endelabel->setText(QStringLiteral("Ende: ") + Uhrzeittextbilden(Ende->datumZeit()));
}

bool TAktivitaeten::endePruefen() {
  const QDateTime ende = Ende->datumZeit();
  if (ende == m_ende)
    return true;
  if (Endevorbeginn(Beginn->datumZeit(), ende)) {
    // The field shows its end again before the message takes the focus from it; what left it
    // does not act.
    Ende->setDatumZeit(m_ende);
    Eingabeabgelehnt(Ende);
    Meldungen::hinweis(Endevorbeginntext(QStringLiteral("Aktivität")), this);
    Ende->setFocus();
    return false;
  }
  m_ende = ende;
  return true;
}

// The edits and the memo have the same slots; only a user with the right changes the text.
// The tool buttons and menus take no focus: the field the user was in keeps it.
void TAktivitaeten::bearbeiten(const char *aktion, bool aendert) {
  QWidget *feld = focusWidget();
  if ((feld == Name || feld == Standort || feld == Bemerkungen) && (!aendert || Konfig.benutzeraktivitaetenschreiben))
    QMetaObject::invokeMethod(feld, aktion);
}

void TAktivitaeten::ausschneiden() { bearbeiten("cut", true); }
void TAktivitaeten::kopieren() { bearbeiten("copy", false); }
void TAktivitaeten::einfuegen() { bearbeiten("paste", true); }

bool TAktivitaeten::speichern() {
  TDatenbank *d = Datenbank();
  if (!m_geladen || !d || !Konfig.benutzeraktivitaetenschreiben || Eigenezeile::beendet(this))
    return true;
  if (!endePruefen())
    return false;
  const QDateTime beginn = Beginn->datumZeit();
  const QDateTime ende = Ende->datumZeit();
  TDatensatz neu = m_vorher;
  neu.setzen(QStringLiteral("beginn"), beginn.isValid() ? QVariant(beginn) : QVariant());
  neu.setzen(QStringLiteral("ende"), ende.isValid() ? QVariant(ende) : QVariant());
  neu.setzen(QStringLiteral("name"), Name->text());
  neu.setzen(QStringLiteral("standort"), Standort->text());
  neu.setzen(QStringLiteral("bemerkungen"), Bemerkungen->toPlainText());
  if (neu.unterschiede(m_vorher).isEmpty())
    return true;
  // A start moved past the end leaves the end as it is: the close says so and stores nothing
  // until one is corrected. An old row that ends before it begins keeps its times when only
  // another field changes.
  const bool beginnNeu = beginn != m_vorher.alsDatumZeit(QStringLiteral("beginn"));
  const bool endeNeu = ende != m_vorher.alsDatumZeit(QStringLiteral("ende"));
  if ((beginnNeu || endeNeu) && Endevorbeginn(beginn, ende)) {
    Meldungen::hinweis(Endevorbeginntext(QStringLiteral("Aktivität")), this);
    (beginnNeu ? Beginn : Ende)->setFocus();
    return false;
  }
  // Start and end are kept as one: a save of either holds the other to what was read, so that
  // another workstation's change of the other cannot leave the activity ending before it begins.
  const QStringList zeiten = beginnNeu || endeNeu ? QStringList{QStringLiteral("beginn"), QStringLiteral("ende")} : QStringList();
  neu.setzen(QStringLiteral("letzteaenderung"), Uhr::jetzt());
  if (!Datensatznachspeichern(d->aktivitaeten, neu, &m_vorher, nullptr, zeiten)) {
    // Another workstation changed the activity: its values show beside the user's other entries.
    // Deleted there, the window goes after the message.
    if (d->aktivitaeten.zusammengefuehrt())
      felderAnzeigen(neu);
    return false;
  }
  Datengeaendert = true;
  return true;
}

void TAktivitaeten::done(int ergebnis) {
  if (Eigenezeile::beendet(this)) {
    m_geladen = false;
    Datengeaendert = true;
  }
  QDialog::done(ergebnis);
}

// Every way out (the close button through QDialog's closeEvent, Escape, "schließen"): a failed
// save keeps the window open with the user's text.
void TAktivitaeten::reject() {
  if (Meldungen::schliessenErlaubt(this, [this] { return speichern(); }))
    QDialog::reject();
}
