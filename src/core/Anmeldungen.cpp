#include "Anmeldungen.h"

#include "Konfiguration.h"
#include "MySQLDatenbankDatenunit.h"
#include "Programmordner.h"
#include "Tools.h"
#include "platform/IniFile.h"
#include "platform/Kennwort.h"
#include "platform/Meldungen.h"
#include "platform/Ribbon.h"
#include "platform/Tastatur.h"

#include <QApplication>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSqlQuery>
#include <QVBoxLayout>

bool Anmeldungerfolgreich = false;
int Anmeldeversuche = 0;

namespace {
const QString kUser = QStringLiteral("user");

// Own flag or superuser; with fehltErlaubt a column that older databases lack grants the right.
bool recht(const TDatensatz &z, const char *spalte, bool superuser, bool fehltErlaubt = false) {
  const QString s = QString::fromLatin1(spalte);
  if (!z.hat(s))
    return fehltErlaubt || superuser;
  return z.alsBool(s) || superuser;
}
}

void Benutzerrechteuebernehmen(const TDatensatz &z, TKonfig &k) {
  const bool su = z.alsBool(QStringLiteral("superuser"));
  k.Benutzernr = z.alsInt(QStringLiteral("zaehler"));
  k.Benutzername = z.alsText(QStringLiteral("benutzername"));
  k.vollstaendigerbenutzername = z.alsText(QStringLiteral("name"));
  k.superuser = su;
  k.benutzerraeumelesen = recht(z, "raeume", su);
  k.benutzerfuehrungenlesen = recht(z, "fuehrungen", su);
  k.benutzeraktivitaetenlesen = recht(z, "aktivitaeten", su);
  k.benutzertechniklesen = recht(z, "technik", su);
  k.benutzerraeumeschreiben = recht(z, "raeumeschreiben", su);
  k.benutzerfuehrungenschreiben = recht(z, "fuehrungenschreiben", su);
  k.benutzeraktivitaetenschreiben = recht(z, "aktivitaetenschreiben", su);
  k.benutzertechnikschreiben = recht(z, "technikschreiben", su);
  k.benutzerinfoslesen = recht(z, "infos", su);
  k.benutzerinfosschreiben = recht(z, "infosschreiben", su);
  k.benutzerguidezaehler = z.alsInt(QStringLiteral("guidezaehler"));
  k.benutzergruppenverwschreiben = recht(z, "gruppenverwschreiben", su);
  k.benutzergruppenverwlesen = recht(z, "gruppenverw", su);
  k.BenutzerHerkunft = z.alsText(QStringLiteral("herkunft"));
  k.benutzerkonfigschreiben = recht(z, "zugriffkonfiguration", su);
  k.BenutzerStandardAngebot =
      z.alsText(QStringLiteral("standardangebot")).isEmpty() ? -1 : z.alsInt(QStringLiteral("standardangebot"), -1);
  k.Benutzerstatistikeingabeoeffnen = recht(z, "zugriffstatistikeingabe", su, true);
  k.benutzerverteilerlistengeneratoroeffnen = recht(z, "zugriffverteilerlistengen", su, true);
  k.benutzerTagesuebersichtlesen = z.alsBool(QStringLiteral("tagesuebersichtlesen"));
}

QString Singleloginname(const QString &anmeldename) {
  QString name = anmeldename;
  if (name.toUpper().contains(QLatin1String("XQJ\\")))
    name.remove(0, 4);
  return name;
}

bool Benutzerzeilelesen(TVerbindung &verbindung, const QString &benutzername, std::optional<TDatensatz> &zeile) {
  zeile.reset();
  // The collation also matches names that differ by accents or trailing blanks; the exact
  // match without regard to letter case is picked here.
  QSqlQuery q = verbindung.neueAbfrage();
  if (!verbindung.ausfuehren(q, QStringLiteral("SELECT * FROM nutzer WHERE benutzername = ? ORDER BY zaehler"), {benutzername}))
    return false;
  while (q.next()) {
    TDatensatz d = datensatzAusAbfrage(q, QStringLiteral("nutzer"));
    if (d.alsText(QStringLiteral("benutzername")).compare(benutzername, Qt::CaseInsensitive) == 0) {
      zeile = d;
      return true;
    }
  }
  return true;
}

TAnmeldung::TAnmeldung(QWidget *eltern) : QDialog(eltern) {
  setWindowTitle(QStringLiteral("Anmeldung"));
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

  Einrichtungslabel = new QLabel(this);
  Einrichtungslabel->setAlignment(Qt::AlignCenter);
  QFont gross = Einrichtungslabel->font();
  gross.setPointSizeF(gross.pointSizeF() * 1.3);
  gross.setBold(true);
  Einrichtungslabel->setFont(gross);
  Titellabel = new QLabel(QStringLiteral("Velmor Zugangsberechtigung"), this);
  QFont titel = Titellabel->font();
  titel.setBold(true);
  Titellabel->setFont(titel);
  Bild = new QLabel(this);
  Bild->setPixmap(ribbonSymbol(QStyle::SP_DialogApplyButton, QStringLiteral("dialog-password")).pixmap(48, 48));
  Bild->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

  Benutzernameedit = new QLineEdit(this);
  Kennwortedit = new QLineEdit(this);
  Kennwortedit->setEchoMode(QLineEdit::Password);
  Benutzernameedit->setMinimumWidth(180);
  auto *nameLabel = new QLabel(QStringLiteral("Benutzername:"), this);
  auto *kennwortLabel = new QLabel(QStringLiteral("Paßwort :"), this);
  nameLabel->setBuddy(Benutzernameedit);
  kennwortLabel->setBuddy(Kennwortedit);

  Statuslabel = new QLabel(QStringLiteral("nich sl möglich"), this);
  Statuslabel->setWordWrap(true);
  QFont klein = Statuslabel->font();
  klein.setPointSizeF(klein.pointSizeF() * 0.85);
  Statuslabel->setFont(klein);
  OKbutton = new QPushButton(QStringLiteral("&OK"), this);
  Abbrechenbutton = new QPushButton(QStringLiteral("&Abbrechen"), this);
  // Enter is the dialog's own key (below), not a default button's.
  OKbutton->setAutoDefault(false);
  Abbrechenbutton->setAutoDefault(false);

  auto *eingaben = new QGridLayout;
  eingaben->addWidget(Titellabel, 0, 0, 1, 2);
  eingaben->addWidget(nameLabel, 1, 0);
  eingaben->addWidget(Benutzernameedit, 1, 1);
  eingaben->addWidget(kennwortLabel, 2, 0);
  eingaben->addWidget(Kennwortedit, 2, 1);
  auto *mitte = new QHBoxLayout;
  mitte->addWidget(Bild);
  mitte->addSpacing(8);
  mitte->addLayout(eingaben, 1);
  auto *unten = new QHBoxLayout;
  unten->addWidget(Statuslabel, 1);
  unten->addWidget(OKbutton);
  unten->addWidget(Abbrechenbutton);
  auto *haupt = new QVBoxLayout(this);
  haupt->addWidget(Einrichtungslabel);
  haupt->addLayout(mitte);
  haupt->addLayout(unten);
  haupt->setSizeConstraint(QLayout::SetFixedSize);

  // The dialog sees every key first: Enter is a login attempt wherever the focus is, on
  // "&Abbrechen" too.
  Tastenvorschau(this, this);
  connect(OKbutton, &QPushButton::clicked, this, &TAnmeldung::Anmeldungpruefen);
  connect(Abbrechenbutton, &QPushButton::clicked, this, &TAnmeldung::AbbrechenbuttonClick);

  // Errors are not shown here: an attempt reports them.
  if (!m_verbindung.verbinden(KonfigVerbindungsdaten()))
    return;
  Anmeldeversuche = 0;
  const TIniFile ini(Konfigurationsdatei());
  Benutzernameedit->setText(ini.readString(kUser, QStringLiteral("lastuser")));
  if (ini.readBool(kUser, QStringLiteral("SingleLogin"), false))
    Singleloginversuchen();
}

TAnmeldung::~TAnmeldung() = default;

void TAnmeldung::Singleloginversuchen() {
  Statuslabel->setText(QStringLiteral("SL"));
  const QString name = Singleloginname(Windowsbenutzernameermitteln());
  Statuslabel->setText(name);
  std::optional<TDatensatz> zeile;
  if (!name.isEmpty() && Benutzerzeilelesen(m_verbindung, name, zeile) && zeile) {
    Benutzernameedit->setText(name);
    anmelden(*zeile);
    return;
  }
  Statuslabel->setText(QStringLiteral("Benutzername ") + name +
                       QStringLiteral(" nicht gefunden. Bitte melden Sie sich manuell an."));
}

void TAnmeldung::Anmeldungpruefen() {
  ++Anmeldeversuche;
  if (Anmeldeversuche >= 4) {
    Anmeldungerfolgreich = false;
    reject();
    return;
  }
  if (!m_verbindung.verbunden() && !m_verbindung.verbinden(KonfigVerbindungsdaten())) {
    Meldungen::fehler(m_verbindung.letzterFehler(), this);
    return;
  }
  std::optional<TDatensatz> zeile;
  if (!Benutzerzeilelesen(m_verbindung, Benutzernameedit->text(), zeile)) {
    Meldungen::fehler(QStringLiteral("Fehlerhafte SQL-Abfrage.\r") + m_verbindung.letzterFehler(), this);
    return;
  }
  bool neuHashen = false;
  if (zeile && Kennwort::pruefen(Kennwortedit->text(), zeile->alsText(QStringLiteral("passwort")), &neuHashen)) {
    if (neuHashen) {
      // A password still stored in clear (or with old parameters) is replaced by a hash now;
      // a failure leaves it as it was and does not stop the login.
      const QString hash = Kennwort::hashen(Kennwortedit->text());
      if (!hash.isEmpty())
        m_verbindung.aendern(QStringLiteral("UPDATE nutzer SET passwort = ? WHERE zaehler = ?"),
                             {hash, zeile->alsInt(QStringLiteral("zaehler"))});
    }
    anmelden(*zeile);
    return;
  }
  Kennwortedit->clear();
  Kennwortedit->setFocus();
}

void TAnmeldung::anmelden(const TDatensatz &zeile) {
  Kennwortedit->clear();
  Benutzerrechteuebernehmen(zeile, Konfig);
  // A failure to mark the user as logged in does not stop the login.
  m_verbindung.aendern(QStringLiteral("UPDATE nutzer SET angemeldet = 1 WHERE zaehler = ?"), {Konfig.Benutzernr});
  Anmeldungerfolgreich = true;
  accept();
}

void TAnmeldung::AbbrechenbuttonClick() {
  Anmeldungerfolgreich = false;
  reject();
}

bool TAnmeldung::eventFilter(QObject *objekt, QEvent *ereignis) {
  if (ereignis->type() == QEvent::KeyPress) {
    const int taste = static_cast<QKeyEvent *>(ereignis)->key();
    if (taste == Qt::Key_Return || taste == Qt::Key_Enter) {
      Anmeldungpruefen();
      if (objekt == Benutzernameedit && result() == QDialog::Rejected && isVisible())
        Kennwortedit->setFocus();
      return true;
    }
  }
  return QDialog::eventFilter(objekt, ereignis);
}

void TAnmeldung::showEvent(QShowEvent *ereignis) {
  QDialog::showEvent(ereignis);
  Einrichtungslabel->setText(Einrichtunglesen());
  if (!parentWidget())
    if (QScreen *s = screen())
      move(s->availableGeometry().center() - rect().center());
  if (!Benutzernameedit->text().isEmpty())
    Kennwortedit->setFocus();
}

void TAnmeldung::done(int ergebnis) {
  m_verbindung.trennen();
  QDialog::done(ergebnis);
}
