#include "Datenbankanmeldung.h"

#include "platform/Knopfzeile.h"
#include "platform/Meldungen.h"
#include "platform/Fensterlauf.h"
#include "platform/Sanduhr.h"

#include <QApplication>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TDatenbankanmeldung::TDatenbankanmeldung(QWidget *eltern) : QDialog(eltern) {
  setObjectName(QStringLiteral("Datenbankanmeldung"));
  setWindowTitle(QStringLiteral("Anmeldung am Datenbankserver"));
  auto *hinweis = new QLabel(QStringLiteral("Für diesen Vorgang wird eine Datenbankanmeldung mit den nötigen Rechten benötigt."), this);
  hinweis->setWordWrap(true);
  Benutzeredit = new QLineEdit(this);
  Benutzeredit->setObjectName(QStringLiteral("Benutzeredit"));
  Kennwortedit = new QLineEdit(this);
  Kennwortedit->setObjectName(QStringLiteral("Kennwortedit"));
  Kennwortedit->setEchoMode(QLineEdit::Password);
  OKbutton = Knopf(QStringLiteral("&OK"), QStringLiteral("OKbutton"), this);
  Abbrechenbutton = Knopf(QStringLiteral("&Abbrechen"), QStringLiteral("Abbrechenbutton"), this);

  auto *felder = new QFormLayout;
  felder->addRow(QStringLiteral("Benutzername:"), Benutzeredit);
  felder->addRow(QStringLiteral("Kennwort:"), Kennwortedit);
  auto *knoepfe = Knopfzeile({OKbutton, Abbrechenbutton});
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(hinweis);
  layout->addLayout(felder);
  layout->addLayout(knoepfe);
  resize(360, sizeHint().height());

  connect(OKbutton, &QPushButton::clicked, this, [this] {
    abbruch = false;
    accept();
  });
  connect(Abbrechenbutton, &QPushButton::clicked, this, [this] {
    abbruch = true;
    reject();
  });
}

TDatenbankanmeldung::~TDatenbankanmeldung() { Kennwortedit->clear(); }

bool Datenbankanmeldungoeffnen(TVerbindung &verbindung, const TVerbindungsdaten &daten, QWidget *eltern) {
  TVerbindungsdaten anmeldung = daten;
  {
    TDatenbankanmeldung dialog(eltern);
    Fensterausfuehren(dialog);
    if (dialog.abbruch)
      return false;
    anmeldung.benutzer = dialog.Benutzeredit->text().trimmed();
    anmeldung.kennwort = dialog.Kennwortedit->text();
  }
  TSanduhr sanduhr;
  const bool ok = verbindung.verbinden(anmeldung);
  sanduhr.ende();
  anmeldung.kennwort.fill(QLatin1Char(' '));
  if (!ok)
    Meldungen::fehler(QStringLiteral("Die Anmeldung am Datenbankserver ist fehlgeschlagen:\r") + verbindung.letzterFehler(), eltern);
  return ok;
}
