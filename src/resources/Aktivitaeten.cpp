#include "Aktivitaeten.h"

#include "core/Datenbanken.h"
#include "core/DatumundZeittools.h"
#include "core/Konfiguration.h"
#include "core/Tools.h"
#include "platform/Meldungen.h"
#include "platform/Uhr.h"
#include "platform/Verbindung.h"
#include "platform/Eingabetaste.h"

#include <QCloseEvent>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

QList<TDatensatz> Aktivitaetenabfragen(TVerbindung &v, const QDate &von, const QDate &bis) {
  if (!von.isValid() || !bis.isValid())
    return {};
  return v.zeilen(QStringLiteral("SELECT * FROM aktivitaeten WHERE beginn >= ? AND ende <= ? ORDER BY beginn, zaehler"),
                  {QDateTime(von, QTime(0, 0)), QDateTime(bis.addDays(1), QTime(0, 0))});
}

TAktivitaeten::TAktivitaeten(int aktivitaet, QWidget *eltern) : QDialog(eltern), zaehler(aktivitaet) {
  setObjectName(QStringLiteral("Aktivitaeten"));
  setWindowTitle(QStringLiteral("Aktivität bearbeiten"));
  Eingabetasteeinrichten(this, true);
  auto *layout = new QVBoxLayout(this);
  auto *leiste = new QToolBar(this);
  closebutton = new QToolButton(this);
  closebutton->setObjectName(QStringLiteral("closebutton"));
  closebutton->setText(QStringLiteral("schließen"));
  closebutton->setToolTip(QStringLiteral("Fenster schließen"));
  leiste->addWidget(closebutton);
  layout->addWidget(leiste);
  connect(closebutton, &QToolButton::clicked, this, &QDialog::close);

  auto *gruppe = new QGroupBox(QStringLiteral("Aktivität"), this);
  gruppe->setObjectName(QStringLiteral("GroupBox1"));
  auto *form = new QFormLayout(gruppe);
  Beginn = new QDateTimeEdit(gruppe);
  Beginn->setObjectName(QStringLiteral("Beginn"));
  Beginn->setDisplayFormat(QStringLiteral("dd.MM.yyyy hh:mm"));
  Beginn->setCalendarPopup(true);
  Ende = new QDateTimeEdit(gruppe);
  Ende->setObjectName(QStringLiteral("Ende"));
  Ende->setDisplayFormat(QStringLiteral("dd.MM.yyyy hh:mm"));
  Ende->setCalendarPopup(true);
  beginlabel = new QLabel(gruppe);
  beginlabel->setObjectName(QStringLiteral("beginlabel"));
  endelabel = new QLabel(gruppe);
  endelabel->setObjectName(QStringLiteral("endelabel"));
  Name = new QLineEdit(gruppe);
  Name->setObjectName(QStringLiteral("Name"));
  Name->setMaxLength(255);
  Standort = new QLineEdit(gruppe);
  Standort->setObjectName(QStringLiteral("Standort"));
  Standort->setMaxLength(100);
  Bemerkungen = new QPlainTextEdit(gruppe);
  Bemerkungen->setObjectName(QStringLiteral("Bemerkungen"));
  form->addRow(beginlabel, Beginn);
  form->addRow(endelabel, Ende);
  form->addRow(QStringLiteral("Name:"), Name);
  form->addRow(QStringLiteral("Standort:"), Standort);
  form->addRow(QStringLiteral("Aktivität:"), Bemerkungen);
  layout->addWidget(gruppe, 1);
  StatusBar = new QStatusBar(this);
  StatusBar->setObjectName(QStringLiteral("StatusBar"));
  layout->addWidget(StatusBar);
  gruppe->setEnabled(Konfig.benutzeraktivitaetenschreiben);
  resize(560, 420);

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
  Beginn->setDateTime(zeile->alsDatumZeit(QStringLiteral("beginn")));
  Ende->setDateTime(zeile->alsDatumZeit(QStringLiteral("ende")));
  Name->setText(zeile->alsText(QStringLiteral("name")));
  Standort->setText(zeile->alsText(QStringLiteral("standort")));
  Bemerkungen->setPlainText(zeile->alsText(QStringLiteral("bemerkungen")));
  StatusBar->showMessage(QStringLiteral("Angelegt von: ") + Benutzernameermitteln(zeile->alsInt(QStringLiteral("angelegtvonnutzernr"))) +
                         QStringLiteral(" am ") + Datumstextbilden(zeile->alsDatumZeit(QStringLiteral("angelegtam"))) +
                         QStringLiteral(" um ") + Uhrzeittextbilden(zeile->alsDatumZeit(QStringLiteral("angelegtam"))) +
                         QStringLiteral(" letzte Änderung am ") +
                         Datumstextbilden(zeile->alsDatumZeit(QStringLiteral("letzteaenderung"))) + QStringLiteral(" um ") +
                         Uhrzeittextbilden(zeile->alsDatumZeit(QStringLiteral("letzteaenderung"))));
  connect(Beginn, &QDateTimeEdit::dateTimeChanged, this, &TAktivitaeten::beschriftungen);
  connect(Ende, &QDateTimeEdit::dateTimeChanged, this, &TAktivitaeten::beschriftungen);
  beschriftungen();
}

void TAktivitaeten::beschriftungen() {
  beginlabel->setText(QStringLiteral("Beginn: ") + Wochentagkurzname(Beginn->date()) + QStringLiteral(", ") +
                      Beginn->date().toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(", ") +
                      Beginn->time().toString(QStringLiteral("hh:mm")));
  endelabel->setText(QStringLiteral("Ende: ") + Ende->time().toString(QStringLiteral("hh:mm")));
}

bool TAktivitaeten::speichern() {
  TDatenbank *d = Datenbank();
  if (!m_geladen || !d || !Konfig.benutzeraktivitaetenschreiben)
    return true;
  TDatensatz neu = m_vorher;
  neu.setzen(QStringLiteral("beginn"), Beginn->dateTime());
  neu.setzen(QStringLiteral("ende"), Ende->dateTime());
  neu.setzen(QStringLiteral("name"), Name->text());
  neu.setzen(QStringLiteral("standort"), Standort->text());
  neu.setzen(QStringLiteral("bemerkungen"), Bemerkungen->toPlainText());
  if (neu.unterschiede(m_vorher).isEmpty())
    return true;
  neu.setzen(QStringLiteral("letzteaenderung"), Uhr::jetzt());
  if (!Datensatznachspeichern(d->aktivitaeten, neu, &m_vorher))
    return false;
  Datengeaendert = true;
  return true;
}

void TAktivitaeten::closeEvent(QCloseEvent *ereignis) {
  // A failed save keeps the window open with the user's text.
  if (!speichern()) {
    ereignis->ignore();
    return;
  }
  QDialog::closeEvent(ereignis);
}

void TAktivitaeten::reject() {
  if (speichern())
    QDialog::reject();
}
