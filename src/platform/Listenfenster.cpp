/*
 * Provides the base dialog for list modules: a ribbon on top with a Start page, a close button and
 * two quick-access buttons, a central area the module fills, and a status bar with clock, record
 * position and a stamp line, refreshed every second. The window maximises on its first show and
 * sends every way of closing through close() so that its close rules run. Minimising one window
 * minimises every other visible top-level window, and restoring any of them restores them all
 * through a shared event filter. The info and handbook actions are program-wide hooks; the Drucken
 * and Ansicht pages and extra panels are added on request.
 */
#include "Listenfenster.h"

#include "Eingabetaste.h"
#include "Fenstergroesse.h"
#include "Statusleiste.h"
#include "Uhr.h"
#include "Datumseingabe.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

namespace {
// The windows minimised together come back together: whichever of them the desktop brings back
// brings back the rest, so that a modal window left minimised does not block the one shown.
class TGemeinsamMinimiert : public QObject {
public:
  void hinzufuegen(QWidget *w) {
    // A window that is already in the group is not given the filter a second time.
    if (m_fenster.contains(w))
      return;
    m_fenster.append(w);
    w->installEventFilter(this);
  }

protected:
  bool eventFilter(QObject *objekt, QEvent *ereignis) override {
    // Any window of the group leaving the minimised state restores the whole group; returning
    // false lets the event reach the window as usual.
    if (ereignis->type() == QEvent::WindowStateChange && objekt->isWidgetType() &&
        !(static_cast<QWidget *>(objekt)->windowState() & Qt::WindowMinimized))
      wiederherstellen();
    return false;
  }

private:
  void wiederherstellen() {
    // The list is emptied and every filter removed before any window is restored: each restore
    // sends another WindowStateChange that would otherwise call this again. A later minimise
    // starts a new group.
    const QList<QPointer<QWidget>> fenster = std::exchange(m_fenster, {});
    for (const QPointer<QWidget> &w : fenster)
      if (w)
        w->removeEventFilter(this);
    // QPointer skips windows deleted in the meantime; hidden windows are left as they are.
    for (const QPointer<QWidget> &w : fenster)
      if (w && w->isVisible() && (w->windowState() & Qt::WindowMinimized))
        w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
    // An active modal window is raised and activated so that the restored windows do not hide it.
    if (QWidget *modal = QApplication::activeModalWidget()) {
      modal->raise();
      modal->activateWindow();
    }
  }
  QList<QPointer<QWidget>> m_fenster;
};

TGemeinsamMinimiert &gemeinsamMinimiert() {
  // One group shared by all windows of the program, created on first use.
  static TGemeinsamMinimiert g;
  return g;
}

std::function<void(QWidget *)> &infoAktion() {
  // Stays empty until infoAnzeigenSetzen is called; the buttons check it before calling.
  static std::function<void(QWidget *)> a;
  return a;
}
std::function<void(QWidget *, const QString &)> &handbuchAktion() {
  static std::function<void(QWidget *, const QString &)> a;
  return a;
}
}

void TListenfenster::infoAnzeigenSetzen(std::function<void(QWidget *)> aktion) { infoAktion() = std::move(aktion); }
void TListenfenster::handbuchOeffnenSetzen(std::function<void(QWidget *, const QString &)> aktion) {
  handbuchAktion() = std::move(aktion);
}

TListenfenster::TListenfenster(QWidget *eltern, const QString &name, const QString &titel) : QDialog(eltern) {
  setObjectName(name);
  setWindowTitle(titel);
  setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
  setSizeGripEnabled(false);

  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  m_ribbon = new TRibbon(this);
  m_start = m_ribbon->seite(QStringLiteral("Start"));
  layout->addWidget(m_ribbon);

  Schliessenknopf = new QPushButton(QStringLiteral("schließen"));
  Schliessenknopf->setObjectName(QStringLiteral("Schliessenknopf"));
  Schliessenknopf->setFixedWidth(75);
  // Not auto-default, so the close button does not become the default button when it has focus.
  Schliessenknopf->setAutoDefault(false);
  m_ribbon->rechtsHinzufuegen(Schliessenknopf);
  connect(Schliessenknopf, &QPushButton::clicked, this, &QDialog::close);

  Infoknopf = m_ribbon->schnellzugriff(QStringLiteral("über diese Software"),
                                       ribbonSymbol(QStyle::SP_MessageBoxInformation, QStringLiteral("help-about")),
                                       QStringLiteral("Infoknopf"));
  Handbuchknopf = m_ribbon->schnellzugriff(QStringLiteral("Anwenderhandbuch öffnen"),
                                           ribbonSymbol(QStyle::SP_MessageBoxQuestion, QStringLiteral("help-contents")),
                                           QStringLiteral("Handbuchknopf"));
  // The enabled state is fixed at construction: an action set later does not enable the buttons of
  // windows that already exist, although the click handlers check again.
  Infoknopf->setEnabled(bool(infoAktion()));
  Handbuchknopf->setEnabled(bool(handbuchAktion()));
  connect(Infoknopf, &QToolButton::clicked, this, [this] {
    if (infoAktion())
      infoAktion()(this);
  });
  connect(Handbuchknopf, &QToolButton::clicked, this, [this] {
    if (handbuchAktion())
      handbuchAktion()(this, Modulwort);
  });

  m_zentral = new QWidget(this);
  m_zentralLayout = new QVBoxLayout(m_zentral);
  m_zentralLayout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(m_zentral, 1);

  m_status = new QStatusBar(this);
  m_status->setSizeGripEnabled(false);
  // The stamp panel gets a minimum width of 0 and, added with stretch 1, takes the rest of the
  // bar.
  m_uhr = TStatusleiste::neuesPanel(m_status, 150);
  m_datensatz = TStatusleiste::neuesPanel(m_status, 90);
  m_stempel = TStatusleiste::neuesPanel(m_status, 0);
  m_uhr->setObjectName(QStringLiteral("Uhrpanel"));
  m_datensatz->setObjectName(QStringLiteral("Datensatzpanel"));
  m_stempel->setObjectName(QStringLiteral("Stempelpanel"));
  m_status->addWidget(m_uhr);
  m_status->addWidget(m_datensatz);
  m_status->addWidget(m_stempel, 1);
  layout->addWidget(m_status);

  // Refreshes clock and record position once a second; the direct call after start fills them
  // before the first tick.
  m_takt = new QTimer(this);
  m_takt->setInterval(1000);
  connect(m_takt, &QTimer::timeout, this, &TListenfenster::statusAktualisieren);
  m_takt->start();
  statusAktualisieren();
  resize(1100, 700);
  Eingabetasteeinrichten(this, false);
}

TListenfenster::~TListenfenster() = default;

TRibbonSeite *TListenfenster::druckenseite() {
  // Built only on the first call; later calls return the existing page and leave the button
  // members as first set.
  if (TRibbonSeite *s = m_ribbon->vorhandeneSeite(QStringLiteral("Drucken")))
    return s;
  TRibbonSeite *s = m_ribbon->seite(QStringLiteral("Drucken"));
  TRibbonGruppe *g = s->gruppe(QStringLiteral("Bildschirmliste"));
  Druckenknopf = g->knopf(QStringLiteral("&Drucken"), ribbonSymbol(QStyle::SP_ComputerIcon, QStringLiteral("document-print")),
                          QStringLiteral("Liste drucken"), QStringLiteral("Druckenknopf"));
  Seitenansichtknopf = g->knopf(QStringLiteral("&Seitenansicht"),
                                ribbonSymbol(QStyle::SP_FileDialogContentsView, QStringLiteral("document-print-preview")),
                                QStringLiteral("Seitenansicht der Liste"), QStringLiteral("Seitenansichtknopf"));
  return s;
}

TRibbonSeite *TListenfenster::ansichtseite(bool mitAnsichten) {
  // mitAnsichten counts only on the first call; without it the three view buttons are not created
  // and their members are not set here.
  if (TRibbonSeite *s = m_ribbon->vorhandeneSeite(QStringLiteral("Ansicht")))
    return s;
  TRibbonSeite *s = m_ribbon->seite(QStringLiteral("Ansicht"));
  if (mitAnsichten) {
    TRibbonGruppe *g = s->gruppe(QStringLiteral("Ansicht"));
    Ansichtspeichernknopf = g->knopf(QStringLiteral("speichern"), QStyle::SP_DialogSaveButton,
                                     QStringLiteral("Ansicht speichern"), QStringLiteral("Ansichtspeichern1"));
    Ansichtzuruecksetzenknopf = g->knopf(QStringLiteral("zurücksetzen"), QStyle::SP_DialogResetButton,
                                         QStringLiteral("Ansicht zurücksetzen"), QStringLiteral("Ansichtzurcksetzen1"));
    Ansichtladenknopf = g->knopf(QStringLiteral("laden"), QStyle::SP_DialogOpenButton, QStringLiteral("Ansicht laden"),
                                 QStringLiteral("Ansichtladen1"));
  }
  TRibbonGruppe *l = s->gruppe(QStringLiteral("Liste"));
  Anpassenknopf = l->knopf(QStringLiteral("anpassen"), QStyle::SP_FileDialogDetailedView,
                           QStringLiteral("Spalten der Liste anpassen"), QStringLiteral("Anpassenknopf"));
  Aktualisierenknopf = l->knopf(QStringLiteral("aktualisieren"), QStyle::SP_BrowserReload,
                                QStringLiteral("Liste aktualisieren"), QStringLiteral("Aktualisierenknopf"));
  return s;
}

QLabel *TListenfenster::panelHinzufuegen(const QString &text, int mindestbreite, const QString &name) {
  QLabel *l = TStatusleiste::neuesPanel(m_status, mindestbreite);
  l->setText(text);
  l->setObjectName(name);
  // before the stamp line, which stays last and takes the rest of the bar
  m_status->insertWidget(m_panels++, l);
  return l;
}

QString TListenfenster::stempeltext(const QString &angelegtVon, const QDateTime &angelegtAm, const QDateTime &geaendertAm,
                                    const QString &geaendertVon, const QString &zeitformat) {
  // An invalid date or time gives empty text. The change part is left out only when both change
  // time and changer are missing; with just a changer name it still reads " letzte Änderung am  um
  // von " and the name.
  auto datum = [](const QDateTime &d) { return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString(); };
  auto zeit = [&zeitformat](const QDateTime &d) { return d.isValid() ? d.toString(zeitformat) : QString(); };
  QString text = QStringLiteral("Angelegt von: ") + angelegtVon + QStringLiteral(" am ") + datum(angelegtAm) +
                 QStringLiteral(" um ") + zeit(angelegtAm);
  if (!geaendertAm.isValid() && geaendertVon.isEmpty())
    return text;
  text += QStringLiteral(" letzte Änderung am ") + datum(geaendertAm) + QStringLiteral(" um ") + zeit(geaendertAm);
  if (!geaendertVon.isEmpty())
    text += QStringLiteral(" von ") + geaendertVon;
  return text;
}

void TListenfenster::stempelSetzen(const QString &angelegtVon, const QDateTime &angelegtAm, const QDateTime &geaendertAm) {
  m_stempel->setText(stempeltext(angelegtVon, angelegtAm, geaendertAm));
}

void TListenfenster::statusAktualisieren() {
  const QDateTime jetzt = Uhr::jetzt();
  m_uhr->setText(Uhr::statustext(jetzt));
  QPair<int, int> pos{0, 0};
  // Without a datensatzposition callback the panel shows "0/0"; a callback returning {3, 10} shows
  // "3/10".
  if (datensatzposition)
    pos = datensatzposition();
  m_datensatz->setText(QStringLiteral("%1/%2").arg(pos.first).arg(pos.second));
}

void TListenfenster::showEvent(QShowEvent *ereignis) {
  QDialog::showEvent(ereignis);
  // Only on the first show; later shows keep the size and state the window already has.
  if (!m_gezeigt) {
    m_gezeigt = true;
    // The size the window takes when it is no longer maximised.
    Fensterbegrenzen(this);
    setWindowState(windowState() | Qt::WindowMaximized);
  }
  statusAktualisieren();
}

bool TListenfenster::event(QEvent *ereignis) {
  if (ereignis->type() != QEvent::Close)
    return QDialog::event(ereignis);
  // QDialog's closeEvent ends the dialog through reject(): that one only hides it.
  const QScopedValueRollback<bool> schliessen(m_imSchliessen, true);
  return QDialog::event(ereignis);
}

void TListenfenster::reject() {
  if (m_imSchliessen) {
    QDialog::reject();
    return;
  }
  // Qt's reject() hides the dialog without a close event: the close rules would not run.
  if (close() && isVisible())
    QDialog::reject();
}

void TListenfenster::changeEvent(QEvent *ereignis) {
  QDialog::changeEvent(ereignis);
  // minimising a module window minimises the whole application; bringing one back, all
  if (ereignis->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized)) {
    gemeinsamMinimiert().hinzufuegen(this);
    for (QWidget *w : QApplication::topLevelWidgets())
      if (w != this && w->isVisible() && !(w->windowState() & Qt::WindowMinimized)) {
        gemeinsamMinimiert().hinzufuegen(w);
        w->showMinimized();
      }
  }
}

void TListenfenster::schliessenVerwirft() {
  Verwerfendmarkieren(this);
  Verwerfendmarkieren(Schliessenknopf);
}

// Adds a Zeitraum group to the Start page with a combo box and "von:" and "bis:" date fields, each
// in a row with a label of minimum width 28; the caller gets the three widgets and connects them.
TListenfenster::TZeitraumfelder TListenfenster::zeitraumgruppe() {
  TRibbonGruppe *zeitraum = startseite()->gruppe(QStringLiteral("Zeitraum"));
  auto *box = new QComboBox;
  box->setObjectName(QStringLiteral("Zeitraumbox"));
  box->setMinimumWidth(150);
  zeitraum->spalte()->addWidget(box);
  // The date rows go into the layout a second spalte() call returns, not into the one that holds
  // the box.
  QVBoxLayout *daten = zeitraum->spalte();
  // Captures daten by reference, which is safe because the lambda is only called inside this
  // function.
  auto datumsfeld = [&](const QString &text, const QString &name) {
    auto *zeile = new QHBoxLayout;
    auto *l = new QLabel(text);
    l->setMinimumWidth(28);
    auto *e = new TDatumseingabe;
    e->setObjectName(name);
    e->setCalendarPopup(true);
    e->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    zeile->addWidget(l);
    zeile->addWidget(e);
    daten->addLayout(zeile);
    return e;
  };
  QDateEdit *von = datumsfeld(QStringLiteral("von:"), QStringLiteral("Vonedit"));
  QDateEdit *bis = datumsfeld(QStringLiteral("bis:"), QStringLiteral("Bisedit"));
  return {box, von, bis};
}
