/*
 * Builds the application's main menu window, its startup/about box and a seasonal greeting, and
 * decides from the user's rights which menu buttons are enabled, visible and titled. Other modules
 * register an opener per button key with Oeffnersetzen; a click finds the opener by the button's
 * key (for the education button the key chosen by configuration), optionally hides the menu while
 * that window runs, and then reruns Aktivierung. Anmeldunganzeigen must follow the login: until
 * then only the close button is enabled. A one-second timer keeps the clock in the status bar and
 * blinks the reminder and reservation indicators, and closeEvent does the closing work once,
 * saving the last user only after a successful login.
 */
#include "Hauptmenue.h"

#include "Anmeldungen.h"
#include "DatumundZeittools.h"
#include "Konfiguration.h"
#include "Programmordner.h"
#include "Tools.h"
#include "platform/IniFile.h"
#include "platform/Ribbon.h"
#include "platform/Uhr.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QStyle>
#include <QTextStream>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// The maker's web address of the link label.
const QString kWebadresse = QStringLiteral("https://www.velmor.example");

// Moves the widget so its centre lies on the centre of the primary screen's free area; with no
// primary screen the widget stays where it is.
void zentrieren(QWidget *w) {
  if (const QScreen *s = QGuiApplication::primaryScreen())
    w->move(s->availableGeometry().center() - w->rect().center());
}
}

// Builds the state (enabled, visible, title) of each menu button from the rights in k, keyed by
// the button's object name; the later assignments deliberately override what setzen set first.
QHash<QString, TKnopfzustand> Menuezustandermitteln(const TKonfig &k, const QString &einrichtung) {
  QHash<QString, TKnopfzustand> z;
  // Each call sets both flags; visible defaults to true, so only the info and activities buttons
  // start hidden here.
  auto setzen = [&](const char *name, bool aktiv, bool sichtbar = true) {
    z[QString::fromLatin1(name)].aktiv = aktiv;
    z[QString::fromLatin1(name)].sichtbar = sichtbar;
  };
  // The enable rules of the rights table.
  setzen("Guidebutton", k.benutzerfuehrungenlesen || k.superuser || k.benutzerfuehrungenschreiben);
  setzen("RaeumeButton", k.superuser || k.benutzerraeumeschreiben);
  setzen("BildungButton", k.benutzerfuehrungenlesen || k.superuser || k.benutzerfuehrungenschreiben);
  setzen("GruppenButton", k.benutzergruppenverwschreiben || k.superuser || k.benutzergruppenverwlesen);
  setzen("ThemenButton", k.superuser || k.benutzerfuehrungenschreiben);
  setzen("RaumplanungButton", k.benutzerraeumelesen || k.superuser || k.benutzerraeumeschreiben);
  setzen("TagesButton", true);
  setzen("InfoButton", k.benutzerinfoslesen || k.superuser || k.benutzerinfosschreiben, false);
  setzen("AktivitaetenButton", k.benutzeraktivitaetenlesen || k.superuser || k.benutzeraktivitaetenschreiben, false);
  setzen("CloseButton", true);
  setzen("DBButton", true);
  setzen("KonfigButton", k.superuser || k.benutzerkonfigschreiben);
  setzen("KennwortButton", !k.SingleLoginnutzen);
  setzen("ErButton", k.benutzergruppenverwlesen);
  setzen("ResButton", true);
  setzen("UserButton", k.superuser);
  // Guide users.
  if (k.benutzerguidezaehler > 0) {
    // A guide user (benutzerguidezaehler above zero) never gets configuration, even if a right
    // above enabled it, and the user administration is hidden.
    z["KonfigButton"].aktiv = false;
    z["UserButton"].sichtbar = false;
  }
  // Day-overview users.
  if (k.benutzerTagesuebersichtlesen) {
    z["KonfigButton"].sichtbar = false;
    z["ResButton"].sichtbar = false;
  }
  z["GruppenButton"].titel = QStringLiteral("&Adressen");
  // For one named institution the guide button's title also names speakers; the doubled ampersand
  // shows a literal "&" instead of a mnemonic.
  if (einrichtung.compare(QLatin1String("Morwenstal"), Qt::CaseInsensitive) == 0)
    z["Guidebutton"].titel = QStringLiteral("&Guides && Referenten");
  // Decided last: the database administration is for superusers only.
  z["DBButton"].sichtbar = k.superuser;
  return z;
}

// A guide user or a user configured for the list gets the tour list behind the education button;
// everyone else gets the planner.
QString Bildungsfensterermitteln(const TKonfig &k) {
  if (k.benutzerguidezaehler > 0 || k.Benutzerfuehrungslisteanstattplanungoeffnen)
    return kOeffnerFuehrungsliste;
  return kOeffnerPlanung;
}

// The openers whose windows replace the menu on screen while they are open; the others leave the
// menu visible.
bool Menueverbergen(const QString &oeffner) {
  static const QStringList verbergen{QStringLiteral("Guidebutton"), QStringLiteral("RaeumeButton"),
                                     QStringLiteral("GruppenButton"), QStringLiteral("RaumplanungButton"),
                                     QStringLiteral("DBButton"), QStringLiteral("UserButton"),
                                     kOeffnerFuehrungsliste, kOeffnerPlanung};
  return verbergen.contains(oeffner);
}

// Appends only when the program was started with an argument "debug" or "/debug" in any letter
// case; the loop starts at 1 to skip the program path. A file that cannot be opened is ignored
// silently.
void Debugprotokollschreiben(const QString &text) {
  bool debug = false;
  const QStringList argumente = QCoreApplication::arguments();
  for (int i = 1; i < argumente.size(); ++i) {
    const QString a = argumente[i].toLower();
    if (a == QLatin1String("debug") || a == QLatin1String("/debug"))
      debug = true;
  }
  if (!debug)
    return;
  QFile f(Programmordner() + QStringLiteral("/debuglog.txt"));
  if (!f.open(QIODevice::Append | QIODevice::Text))
    return;
  const QDateTime jetzt = Uhr::jetzt();
  QTextStream aus(&f);
  aus.setEncoding(QStringConverter::Utf8);
  // One line per call, e.g. "05.03.2024, 14:30:00, PC1, meier: text", written as UTF-8.
  aus << jetzt.toString(QStringLiteral("dd.MM.yyyy")) << ", " << jetzt.toString(QStringLiteral("hh:mm:ss")) << ", "
      << Computernameermitteln() << ", " << Windowsbenutzernameermitteln() << ": " << text << "\n";
}

// ---------------------------------------------------------------------------

TInfo::TInfo(QWidget *eltern) : QDialog(eltern, Qt::Tool | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("Info"));
  setWindowTitle(QStringLiteral("Info"));
  setFixedSize(250, 438);
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, QColor(0xDD, 0xEE, 0xFF));
  setPalette(p);
  auto *l = new QVBoxLayout(this);
  l->setContentsMargins(12, 24, 12, 12);
  auto *bild = new QLabel(this);
  bild->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(96, 96));
  bild->setAlignment(Qt::AlignCenter);
  auto *name = new QLabel(QStringLiteral("V e l m o r"), this);
  name->setObjectName(QStringLiteral("Produktlabel"));
  QFont f = name->font();
  f.setPointSize(20);
  f.setBold(true);
  name->setFont(f);
  name->setAlignment(Qt::AlignCenter);
  // Label1 shows the institution, versionslabel the version; Statuslabel and Progress (steps 0 to
  // 10) are there for the startup display and are hidden by Infoanzeigen.
  Label1 = new QLabel(Einrichtunglesen(), this);
  Label1->setAlignment(Qt::AlignCenter);
  Label1->setWordWrap(true);
  versionslabel = new QLabel(Versionstextermitteln(), this);
  versionslabel->setAlignment(Qt::AlignCenter);
  versionslabel->setWordWrap(true);
  Statuslabel = new QLabel(QStringLiteral("öffne Datenbanken ..."), this);
  Progress = new QProgressBar(this);
  Progress->setRange(0, 10);
  Progress->setValue(0);
  Progress->setTextVisible(false);
  Progress->setFixedHeight(6);
  l->addWidget(bild);
  l->addWidget(name);
  l->addWidget(Label1);
  l->addStretch();
  l->addWidget(versionslabel);
  l->addWidget(Statuslabel);
  l->addWidget(Progress);
  zentrieren(this);
}

// Only the about box sets durchklickschliessen, so a click anywhere closes it; during startup
// clicks do nothing.
void TInfo::mousePressEvent(QMouseEvent *ereignis) {
  if (durchklickschliessen)
    accept();
  QDialog::mousePressEvent(ereignis);
}

// Shows the same box as the startup, without status and progress, modally until a click closes it.
void Infoanzeigen() {
  TInfo info;
  info.durchklickschliessen = true;
  info.Progress->hide();
  info.Statuslabel->hide();
  info.exec();
}

TWeihnacht::TWeihnacht(QWidget *eltern) : QDialog(eltern, Qt::Tool) {
  setObjectName(QStringLiteral("Weihnacht"));
  setWindowTitle(QStringLiteral("ein kleiner Weihnachtsgruß"));
  setFixedSize(294, 201);
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, Qt::white);
  setPalette(p);
  auto *l = new QVBoxLayout(this);
  auto *text = new QLabel(QStringLiteral("Den Nutzern von Velmor wünsche ich ein frohes und besinnliches\n"
                                         "Weihnachtsfest sowie einen guten Rutsch ins neue Jahr.\n\n"
                                         "Ihr Velmor-Team"),
                          this);
  text->setAlignment(Qt::AlignCenter);
  text->setWordWrap(true);
  auto *schliessen = new QPushButton(QStringLiteral("Schließen"), this);
  connect(schliessen, &QPushButton::clicked, this, &QDialog::accept);
  l->addWidget(text, 1);
  l->addWidget(schliessen, 0, Qt::AlignCenter);
  zentrieren(this);
}

// ---------------------------------------------------------------------------

THauptmenue::THauptmenue(QWidget *eltern) : QWidget(eltern) {
  setObjectName(QStringLiteral("Hauptmenue"));
  setWindowTitle(QStringLiteral("Hauptmenü"));
  setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  setFixedSize(682, 487);

  auto *haupt = new QVBoxLayout(this);
  haupt->setContentsMargins(16, 12, 16, 0);
  Titellabel = new QLabel(QStringLiteral("Velmor Verwaltungssystem"), this);
  Titellabel->setObjectName(QStringLiteral("Titellabel"));
  QFont tf = Titellabel->font();
  tf.setPointSize(18);
  tf.setBold(true);
  Titellabel->setFont(tf);
  Titellabel->setAlignment(Qt::AlignCenter);
  label4 = new QLabel(this);
  label4->setObjectName(QStringLiteral("label4"));
  label4->setTextFormat(Qt::RichText);
  label4->setAlignment(Qt::AlignCenter);
  QFont ef = label4->font();
  ef.setPointSize(12);
  label4->setFont(ef);
  haupt->addWidget(Titellabel);
  haupt->addWidget(label4);

  auto *raster = new QGridLayout;
  raster->setSpacing(10);
  // The large module buttons; their object names are the keys used by Menuezustandermitteln and by
  // the registered openers.
  Guidebutton = knopf(QStringLiteral("Guidebutton"), QStringLiteral("&Guides"), {}, true);
  RaeumeButton = knopf(QStringLiteral("RaeumeButton"), QStringLiteral("&Räume"), {}, true);
  BildungButton = knopf(QStringLiteral("BildungButton"), QStringLiteral("&Bildungsabteilung"), {}, true);
  GruppenButton = knopf(QStringLiteral("GruppenButton"), QStringLiteral("&Gruppen"), {}, true);
  ThemenButton = knopf(QStringLiteral("ThemenButton"), QStringLiteral("&Themen"), {}, true);
  RaumplanungButton = knopf(QStringLiteral("RaumplanungButton"), QStringLiteral("R&aumbelegungen"), {}, true);
  TagesButton = knopf(QStringLiteral("TagesButton"), QStringLiteral("&Kalender"), {}, true);
  InfoButton = knopf(QStringLiteral("InfoButton"), QStringLiteral("&Info-Forum"), {}, true);
  AktivitaetenButton = knopf(QStringLiteral("AktivitaetenButton"), QStringLiteral("&Div. Aktivitäten"), {}, true);
  // The info and activities buttons are created but never placed in the grid or shown.
  InfoButton->hide();
  AktivitaetenButton->hide();
  const QList<QPushButton *> module{BildungButton, GruppenButton, Guidebutton, ThemenButton,
                                    RaeumeButton, RaumplanungButton, TagesButton};
  // Two buttons per row: index i goes to row i / 2, column i % 2, so the seventh button
  // (TagesButton, i = 6) ends alone in row 3, column 0.
  for (int i = 0; i < module.size(); ++i)
    raster->addWidget(module[i], i / 2, i % 2);
  haupt->addSpacing(8);
  haupt->addLayout(raster);
  haupt->addStretch();

  auto *klein = new QHBoxLayout;
  // The small icon buttons carry no text; their tooltip names the action.
  CloseButton = knopf(QStringLiteral("CloseButton"), {}, QStringLiteral("Velmor beenden"), false);
  CloseButton->setIcon(blassGesperrt(style()->standardIcon(QStyle::SP_DialogCloseButton)));
  DBButton = knopf(QStringLiteral("DBButton"), {}, QStringLiteral("Datenbankabfrage"), false);
  DBButton->setIcon(blassGesperrt(style()->standardIcon(QStyle::SP_DriveHDIcon)));
  KonfigButton = knopf(QStringLiteral("KonfigButton"), {}, QStringLiteral("Konfiguration"), false);
  KonfigButton->setIcon(blassGesperrt(style()->standardIcon(QStyle::SP_FileDialogDetailedView)));
  KennwortButton = knopf(QStringLiteral("KennwortButton"), {}, QStringLiteral("Kennwort ändern"), false);
  KennwortButton->setIcon(blassGesperrt(style()->standardIcon(QStyle::SP_DialogApplyButton)));
  ErButton = knopf(QStringLiteral("ErButton"), {}, QStringLiteral("Erinnerungen sind vorhanden"), false);
  ErButton->setIcon(blassGesperrt(style()->standardIcon(QStyle::SP_MessageBoxInformation)));
  ResButton = knopf(QStringLiteral("ResButton"), {}, QStringLiteral("Reservierungen sind vorhanden"), false);
  ResButton->setIcon(blassGesperrt(style()->standardIcon(QStyle::SP_FileDialogListView)));
  UserButton = knopf(QStringLiteral("UserButton"), {}, QStringLiteral("Benutzerverwaltung"), false);
  UserButton->setIcon(blassGesperrt(style()->standardIcon(QStyle::SP_DirHomeIcon)));
  // The reminder and reservation indicators sit on the right, after the stretch, apart from the
  // other small buttons.
  for (QPushButton *b : {CloseButton, DBButton, KonfigButton, KennwortButton, UserButton})
    klein->addWidget(b);
  klein->addStretch();
  klein->addWidget(ErButton);
  klein->addWidget(ResButton);
  haupt->addLayout(klein);

  versionslabel = new QLabel(this);
  versionslabel->setObjectName(QStringLiteral("versionslabel"));
  Weblabel = new QLabel(QStringLiteral("<a href=\"%1\">%1</a>").arg(kWebadresse), this);
  Weblabel->setObjectName(QStringLiteral("Weblabel"));
  Weblabel->setCursor(Qt::PointingHandCursor);
  connect(Weblabel, &QLabel::linkActivated, this, [this](const QString &) { Webadresseoeffnen(kWebadresse, this); });
  auto *info = new QHBoxLayout;
  info->addWidget(versionslabel);
  info->addStretch();
  info->addWidget(Weblabel);
  haupt->addLayout(info);

  auto *leiste = new QWidget(this);
  leiste->setObjectName(QStringLiteral("Statusleiste"));
  leiste->setAutoFillBackground(true);
  QPalette lp = leiste->palette();
  lp.setColor(QPalette::Window, QColor(0x2B, 0x4C, 0x7E));
  lp.setColor(QPalette::WindowText, Qt::white);
  leiste->setPalette(lp);
  auto *ll = new QHBoxLayout(leiste);
  ll->setContentsMargins(8, 4, 8, 4);
  Label1 = new QLabel(leiste);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label2 = new QLabel(leiste);
  Label2->setObjectName(QStringLiteral("Label2"));
  ll->addWidget(Label1);
  ll->addStretch();
  ll->addWidget(Label2);
  haupt->addSpacing(6);
  haupt->addWidget(leiste);
  haupt->setContentsMargins(16, 12, 16, 0);

  // Before the login every button keeps its design state; windows not built yet stay disabled.
  for (QPushButton *b : std::as_const(m_knoepfe))
    b->setEnabled(b == CloseButton);

  // The timer both ticks the clock and blinks the indicators; calling Timer1Timer at once fills
  // the clock before the first second passes.
  Timer1 = new QTimer(this);
  Timer1->setInterval(1000);
  connect(Timer1, &QTimer::timeout, this, &THauptmenue::Timer1Timer);
  Timer1->start();
  Timer1Timer();
  zentrieren(this);
}

THauptmenue::~THauptmenue() = default;

// Every button made here is remembered in m_knoepfe and sends its click to knopfGeklickt; gross
// chooses the tall module style, otherwise a fixed 40 by 36 icon button.
QPushButton *THauptmenue::knopf(const QString &name, const QString &titel, const QString &hinweis, bool gross) {
  auto *b = new QPushButton(titel, this);
  b->setObjectName(name);
  b->setToolTip(hinweis);
  if (gross) {
    b->setMinimumHeight(44);
    QFont f = b->font();
    f.setPointSize(11);
    b->setFont(f);
  } else {
    b->setFixedSize(40, 36);
    b->setIconSize(QSize(22, 22));
  }
  connect(b, &QPushButton::clicked, this, [this, b] { knopfGeklickt(b); });
  m_knoepfe << b;
  return b;
}

// A second registration for the same key replaces the first opener.
void THauptmenue::Oeffnersetzen(const QString &knopf, TOeffner oeffner) { m_oeffner.insert(knopf, std::move(oeffner)); }

// The key under which a button's opener is looked up; for the education button it is computed from
// Konfig at each call, so it follows the current configuration.
QString THauptmenue::oeffnername(const QPushButton *b) const {
  if (b == BildungButton)
    return Bildungsfensterermitteln(Konfig);
  return b->objectName();
}

// Called after a successful login: shows the user and institution and applies the rights states to
// every button.
void THauptmenue::Anmeldunganzeigen() {
  QString benutzer = Konfig.vollstaendigerbenutzername;
  if (!Konfig.BenutzerHerkunft.isEmpty())
    benutzer += QStringLiteral(", ") + Konfig.BenutzerHerkunft;
  Label2->setText(benutzer);
  versionslabel->setText(Versionstextermitteln());
  label4->setText(QStringLiteral("<P align=\"center\">") + Einrichtunglesen().toHtmlEscaped() + QStringLiteral("</P>"));
  const auto zustaende = Menuezustandermitteln(Konfig, Einrichtunglesen());
  for (QPushButton *b : std::as_const(m_knoepfe)) {
    const auto it = zustaende.constFind(b->objectName());
    if (it == zustaende.constEnd())
      continue;
    // The close button needs no window; every other button needs its window built.
    const bool fenster = b == CloseButton || m_oeffner.contains(oeffnername(b));
    // A button is enabled only when the rights allow it and an opener for its key has been
    // registered, so a module that never registered keeps its button disabled.
    b->setEnabled(it->aktiv && fenster);
    b->setVisible(it->sichtbar);
    if (!it->titel.isEmpty())
      b->setText(it->titel);
  }
  // The indicators show only while something is due (the timer blinks them);
  // a day-overview user never sees the reservation button.
  m_resErlaubt = zustaende.value(QStringLiteral("ResButton")).sichtbar;
  // Both indicators start hidden; Timer1Timer shows them once something is due.
  ErButton->setVisible(false);
  ResButton->setVisible(false);
}

void THauptmenue::knopfGeklickt(QPushButton *b) {
  // While the hourglass shows only closing, configuration and reminders react.
  if (QApplication::overrideCursor() && b != CloseButton && b != KonfigButton && b != ErButton)
    return;
  if (b == CloseButton) {
    close();
    return;
  }
  const QString name = oeffnername(b);
  const auto it = m_oeffner.constFind(name);
  // A disabled button does nothing even if a click arrives; the menu is hidden only for the
  // openers named in Menueverbergen.
  if (it != m_oeffner.constEnd() && b->isEnabled())
    Fensterzeigen([this, oeffner = *it] { oeffner(this); }, Menueverbergen(name));
}

void THauptmenue::Fensterzeigen(const std::function<void()> &fenster, bool verbergen) {
  {
    // The menu is a plain window of the application's own event loop, never inside a modal
    // run of its own, so hiding it ends nothing; the program ends only when it is closed.
    // It comes back also when the window could not open or ended with an error.
    const auto zurueck = qScopeGuard([this, verbergen] {
      if (!verbergen)
        return;
      setVisible(true);
      raise();
      activateWindow();
    });
    if (verbergen)
      setVisible(false);
    fenster();
  }
  // Runs after every window shown from the menu, whether or not the menu was hidden.
  Aktivierung();
}

void THauptmenue::Aktivierung() {
  // Without a successful login the menu closes itself instead of carrying on.
  if (!Anmeldungerfolgreich) {
    close();
    return;
  }
  const QDate heute = Uhr::heute();
  // angezeigt keeps the greeting to once per program run, however often the menu is reactivated on
  // that day.
  if (heute.month() == 12 && heute.day() == 19 && !angezeigt) {
    TWeihnacht gruss(this);
    angezeigt = true;
    gruss.exec();
  }
  // Both hooks run only when they are set; the reminder count they return drives ErButton in
  // Timer1Timer.
  if (Reservierungenvorbereiten)
    Reservierungenvorbereiten(this);
  if (Erinnerungenpruefen)
    erinnerungsanzahl = Erinnerungenpruefen(this);
}

void THauptmenue::Timer1Timer() {
  if (Anmeldungerfolgreich) {
    const int reservierungen = Reservierungsanzahl ? Reservierungsanzahl() : 0;
    // Showing a button only when it is currently hidden toggles it each tick: with three
    // reservations it is shown one second, hidden the next, so it blinks with a two-second period;
    // with none it stays hidden.
    ResButton->setVisible(m_resErlaubt && reservierungen > 0 && !ResButton->isVisible());
    ErButton->setVisible(erinnerungsanzahl > 0 && !ErButton->isVisible());
  }
  const QDateTime jetzt = Uhr::jetzt();
  // The clock reads e.g. "Di., 05.03.2024 | 14:30:00".
  Label1->setText(Wochentagkurzname(jetzt.date()) + QStringLiteral("., ") + jetzt.toString(QStringLiteral("dd.MM.yyyy")) +
                  QStringLiteral(" | ") + jetzt.toString(QStringLiteral("hh:mm:ss")));
}

void THauptmenue::closeEvent(QCloseEvent *ereignis) {
  // m_geschlossen makes the closing work run once even when the window receives more than one
  // close, e.g. from Aktivierung and again from the system.
  if (!m_geschlossen) {
    m_geschlossen = true;
    Timer1->stop();
    // Sets the default printer back to the one stored in Konfig, when one was stored.
    if (!Konfig.windowsstandarddrucker.isEmpty())
      Standarddruckersetzen(Konfig.windowsstandarddrucker);
    // The last user is written to the configuration file only after a successful login, so a
    // failed login leaves the stored name as it was.
    if (Anmeldungerfolgreich) {
      TIniFile ini(Konfigurationsdatei());
      ini.writeString(QStringLiteral("user"), QStringLiteral("lastuser"), Konfig.Benutzername);
      ini.speichern();
    }
    emit geschlossen();
  }
  // The close is always accepted; closing cannot be refused here.
  ereignis->accept();
}

void THauptmenue::paintEvent(QPaintEvent *) {
  // In place of the background picture: a calm gradient.
  QPainter p(this);
  // Vertical gradient from the light colour at the top to the darker one at the bottom, over the
  // whole window.
  QLinearGradient g(0, 0, 0, height());
  g.setColorAt(0, QColor(0xF4, 0xF8, 0xFC));
  g.setColorAt(1, QColor(0xC9, 0xD9, 0xEC));
  p.fillRect(rect(), g);
}
