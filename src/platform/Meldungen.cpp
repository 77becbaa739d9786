/*
 * Every notice and question goes through zeigen, which first swaps a failed-statement text for the
 * outage text while the database outage flag is set, then holds back plain notices. Outage notices
 * are held while a window's close rules run, and other single-OK notices while a TAufschub is
 * alive; a held notice returns Ok at once. A notice that is not held is recorded in the shown
 * list, then handed to the set answerer, written to standard error when there is no QApplication,
 * or shown in a QMessageBox. The outermost TAufschub destructor and schliessenErlaubt later show
 * what was held back.
 */
#include "Meldungen.h"

#include "Eigenezeile.h"

#include <QPointer>
#include <utility>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <cstdio>

namespace {
// When set (beantworterSetzen), it answers every notice that gets past the holding rules, and no
// box or console line appears.
Meldungsbeantworter g_beantworter;
// Text of each notice that got past the holding rules, details appended after "\r". A held notice
// enters only when it is finally shown.
QStringList g_gezeigt;
bool g_datenbankausfall = false;
const QString kFehlerhafteAbfrage = QStringLiteral("Fehlerhafte SQL-Abfrage.");

// Windows word the notice of a failed statement themselves, often with the driver's text after
// it; when the failure was the outage, the user learns that instead and that nothing is lost.
QString ausfallBeruecksichtigen(const QString &text) {
  // Example with the outage set: "Fehlerhafte SQL-Abfrage.\rDriver text" leaves rest "\rDriver
  // text", which does not start with the outage text, so the result is the outage text followed by
  // "\rDriver text".
  if (!g_datenbankausfall || !text.startsWith(kFehlerhafteAbfrage))
    return text;
  QString rest = text.mid(kFehlerhafteAbfrage.size());
  const QString ausfall = Meldungen::verbindungUnterbrochen();
  const QString ohneUmbruch = rest.startsWith(QLatin1Char('\r')) || rest.startsWith(QLatin1Char('\n')) ? rest.mid(1) : rest;
  // The rest already is the outage text (after at most one line break), so it is returned alone
  // rather than repeated.
  if (ohneUmbruch.startsWith(ausfall))
    return ohneUmbruch;
  return ausfall + rest;
}

QString programmTitel() { return QStringLiteral("Velmor"); }

// "&" marks the letter of the keyboard shortcut; these titles are used for buttons that have no
// entry in knopftitel.
QString standardTitel(Antwort a) {
  switch (a) {
  case Antwort::Ok: return QStringLiteral("OK");
  case Antwort::Ja: return QStringLiteral("&Ja");
  case Antwort::Nein: return QStringLiteral("&Nein");
  case Antwort::JaAlle: return QStringLiteral("Ja, &alle");
  case Antwort::NeinAlle: return QStringLiteral("N&ein, alle");
  case Antwort::Abbrechen: return QStringLiteral("Abbrechen");
  }
  return {};
}

QMessageBox::ButtonRole rolle(Antwort a) {
  switch (a) {
  case Antwort::Ok: return QMessageBox::AcceptRole;
  case Antwort::Ja:
  case Antwort::JaAlle: return QMessageBox::YesRole;
  case Antwort::Nein:
  case Antwort::NeinAlle: return QMessageBox::NoRole;
  case Antwort::Abbrechen: return QMessageBox::RejectRole;
  }
  return QMessageBox::AcceptRole;
}

// The answer when nobody can be asked: the one of the escape button, so nothing goes ahead unasked.
Antwort ohneAntwort(const Meldungsanfrage &anfrage) {
  // With explicit buttons the preference is Abbrechen, then Nein, then the last button; for {Ok}
  // that is Ok.
  if (!anfrage.knoepfe.isEmpty())
    return anfrage.knoepfe.contains(Antwort::Abbrechen) ? Antwort::Abbrechen
           : anfrage.knoepfe.contains(Antwort::Nein)    ? Antwort::Nein
                                                        : anfrage.knoepfe.last();
  switch (anfrage.art) {
  case Meldungsart::Information:
  case Meldungsart::Fehler: return Antwort::Ok;
  case Meldungsart::Frage: return Antwort::Nein;
  case Meldungsart::FrageAlle: return anfrage.mitAbbrechen ? Antwort::Abbrechen : Antwort::Nein;
  case Meldungsart::FrageAbbrechen: return Antwort::Abbrechen;
  }
  return Antwort::Nein;
}

// Notices waiting for the end of the outermost TAufschub, each with its owner window.
int g_aufschub = 0;
// The owner is held as a QPointer, so a window destroyed before the notice is shown turns into a
// null owner, and the box then falls back to the active window.
QList<std::pair<Meldungsanfrage, QPointer<QWidget>>> g_aufgeschoben;

// Only notices with nothing to decide are held back: an explicit single Ok button, or the
// Information and Fehler kinds without buttons. Questions are always shown at once because their
// answer is needed now.
bool nurHinweis(const Meldungsanfrage &a) {
  if (!a.knoepfe.isEmpty())
    return a.knoepfe == QList<Antwort>{Antwort::Ok};
  return a.art == Meldungsart::Information || a.art == Meldungsart::Fehler;
}

// Notices of the outage held back while a window's close rules run (schliessenErlaubt).
int g_schliessen = 0;
QList<std::pair<Meldungsanfrage, QPointer<QWidget>>> g_ausfallgehalten;

Antwort zeigen(const Meldungsanfrage &gestellt, QWidget *eltern) {
  Meldungsanfrage anfrage = gestellt;
  anfrage.text = ausfallBeruecksichtigen(anfrage.text);
  // Checked before the TAufschub rule, so during close rules an outage notice goes to
  // g_ausfallgehalten even inside a TAufschub.
  if (g_schliessen > 0 && nurHinweis(anfrage) && anfrage.text.startsWith(Meldungen::verbindungUnterbrochen())) {
    g_ausfallgehalten.append({anfrage, QPointer<QWidget>(eltern)});
    return Antwort::Ok;
  }
  if (g_aufschub > 0 && nurHinweis(anfrage)) {
    g_aufgeschoben.append({anfrage, QPointer<QWidget>(eltern)});
    return Antwort::Ok;
  }
  // Recorded before the answerer is asked, so a set answerer still leaves the text in gezeigt.
  g_gezeigt << (anfrage.details.isEmpty() ? anfrage.text : anfrage.text + QLatin1Char('\r') + anfrage.details);
  if (g_beantworter)
    return g_beantworter(anfrage);
  if (!qobject_cast<QApplication *>(QCoreApplication::instance())) {
    // A console tool: a message box would abort the program, the text goes to standard error.
    QString text = anfrage.details.isEmpty() ? anfrage.text : anfrage.text + QLatin1Char('\r') + anfrage.details;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QByteArray zeile = (programmTitel() + QStringLiteral(": ") + text + QLatin1Char('\n')).toLocal8Bit();
    std::fwrite(zeile.constData(), 1, size_t(zeile.size()), stderr);
    std::fflush(stderr);
    return ohneAntwort(anfrage);
  }

  // With no owner given, the box sits over the currently active window.
  QMessageBox box(eltern ? eltern : QApplication::activeWindow());
  // After the box the window it came over is active again and its field gets the focus back (a
  // time box then selects its text). A window manager does that; without one nobody would.
  const QPointer<QWidget> vorher = QApplication::activeWindow();
  const auto ausfuehren = [&box, &vorher] {
    box.exec();
    // Only a still-visible window, and only when nothing else became active, is activated again.
    if (vorher && vorher->isVisible() && !QApplication::activeWindow())
      vorher->activateWindow();
  };
  box.setWindowTitle(anfrage.titel.isEmpty() ? programmTitel() : anfrage.titel);
  // Texts carry "\r" as line break; Qt wants "\n".
  QString text = anfrage.text;
  text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
  box.setText(text);
  box.setTextFormat(Qt::PlainText);
  if (!anfrage.details.isEmpty()) {
    QString details = anfrage.details;
    details.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    box.setDetailedText(details);
  }
  QHash<QAbstractButton *, Antwort> knoepfe;
  auto knopf = [&](const QString &titel, QMessageBox::ButtonRole rolle, Antwort a) {
    QPushButton *b = box.addButton(titel, rolle);
    knoepfe.insert(b, a);
    return b;
  };
  if (!anfrage.knoepfe.isEmpty()) {
    // Explicit buttons take the icon from the kind: Fehler a warning, Information an information
    // icon, every other kind a question.
    box.setIcon(anfrage.art == Meldungsart::Fehler        ? QMessageBox::Warning
                : anfrage.art == Meldungsart::Information ? QMessageBox::Information
                                                          : QMessageBox::Question);
    for (int i = 0; i < anfrage.knoepfe.size(); ++i) {
      const Antwort a = anfrage.knoepfe.at(i);
      // Titles are matched to buttons by position; missing titles fall back to standardTitel. The
      // first button is the default.
      const QString titel = i < anfrage.knopftitel.size() ? anfrage.knopftitel.at(i) : standardTitel(a);
      QPushButton *b = knopf(titel, rolle(a), a);
      if (i == 0)
        box.setDefaultButton(b);
      // Escape goes to Abbrechen; Nein takes it only when there is no Abbrechen among the buttons.
      if (a == Antwort::Abbrechen || (a == Antwort::Nein && !anfrage.knoepfe.contains(Antwort::Abbrechen)))
        box.setEscapeButton(b);
    }
    ausfuehren();
    // When the box closes without a mapped button, the answer is Abbrechen if offered, else the
    // last button.
    return knoepfe.value(box.clickedButton(), anfrage.knoepfe.contains(Antwort::Abbrechen) ? Antwort::Abbrechen
                                                                                        : anfrage.knoepfe.last());
  }
  switch (anfrage.art) {
  case Meldungsart::Information:
  case Meldungsart::Fehler:
    box.setIcon(anfrage.art == Meldungsart::Fehler ? QMessageBox::Warning : QMessageBox::Information);
    box.setDefaultButton(knopf(QStringLiteral("OK"), QMessageBox::AcceptRole, Antwort::Ok));
    break;
  case Meldungsart::Frage:
    box.setIcon(QMessageBox::Question);
    box.setDefaultButton(knopf(QStringLiteral("&Ja"), QMessageBox::YesRole, Antwort::Ja));
    box.setEscapeButton(knopf(QStringLiteral("&Nein"), QMessageBox::NoRole, Antwort::Nein));
    break;
  case Meldungsart::FrageAlle:
  case Meldungsart::FrageAbbrechen: {
    box.setIcon(QMessageBox::Question);
    box.setDefaultButton(knopf(QStringLiteral("&Ja"), QMessageBox::YesRole, Antwort::Ja));
    QPushButton *nein = knopf(QStringLiteral("&Nein"), QMessageBox::NoRole, Antwort::Nein);
    if (anfrage.art == Meldungsart::FrageAlle) {
      knopf(QStringLiteral("Ja, &alle"), QMessageBox::YesRole, Antwort::JaAlle);
      knopf(QStringLiteral("N&ein, alle"), QMessageBox::NoRole, Antwort::NeinAlle);
    }
    box.setEscapeButton(nein);
    // Replaces Nein as the escape button, so Escape then answers Abbrechen.
    if (anfrage.art == Meldungsart::FrageAbbrechen || anfrage.mitAbbrechen)
      box.setEscapeButton(knopf(QStringLiteral("Abbrechen"), QMessageBox::RejectRole, Antwort::Abbrechen));
    break;
  }
  }
  ausfuehren();
  // Fallback when no mapped button was clicked: Ok for Information, Nein for the other kinds.
  return knoepfe.value(box.clickedButton(), anfrage.art == Meldungsart::Information ? Antwort::Ok : Antwort::Nein);
}
}

namespace Meldungen {
TAufschub::TAufschub() { ++g_aufschub; }
TAufschub::~TAufschub() {
  // Nested TAufschub objects only count down; the notices come out when the outermost one ends.
  if (--g_aufschub > 0)
    return;
  // Shown in order; the same notice twice in a row is told once.
  const auto warten = std::exchange(g_aufgeschoben, {});
  for (qsizetype i = 0; i < warten.size(); ++i)
    if (i == 0 || warten[i].first.text != warten[i - 1].first.text)
      zeigen(warten[i].first, warten[i].second.data());
}
void hinweis(const QString &text, QWidget *eltern) { zeigen({Meldungsart::Information, text, {}}, eltern); }
void hinweisMitDetails(const QString &text, const QString &details, QWidget *eltern) {
  Meldungsanfrage anfrage{Meldungsart::Information, text, {}};
  anfrage.details = details;
  zeigen(anfrage, eltern);
}
void fehler(const QString &text, QWidget *eltern, const QString &titel) { zeigen({Meldungsart::Fehler, text, titel}, eltern); }
bool frage(const QString &text, QWidget *eltern) { return zeigen({Meldungsart::Frage, text, {}}, eltern) == Antwort::Ja; }
Antwort frageAlle(const QString &text, bool mitAbbrechen, QWidget *eltern) {
  return zeigen({Meldungsart::FrageAlle, text, {}, mitAbbrechen}, eltern);
}
Antwort frageAbbrechen(const QString &text, QWidget *eltern) { return zeigen({Meldungsart::FrageAbbrechen, text, {}}, eltern); }
Antwort dialog(const QString &text, Meldungsart art, const QList<Antwort> &knoepfe, const QStringList &titel,
               QWidget *eltern) {
  Meldungsanfrage anfrage{art, text, {}};
  // An empty button list becomes a single Ok button.
  anfrage.knoepfe = knoepfe.isEmpty() ? QList<Antwort>{Antwort::Ok} : knoepfe;
  anfrage.knopftitel = titel;
  return zeigen(anfrage, eltern);
}
void beantworterSetzen(Meldungsbeantworter beantworter) { g_beantworter = std::move(beantworter); }
QStringList gezeigt() { return g_gezeigt; }
void gezeigtLeeren() { g_gezeigt.clear(); }
}

// While the outage flag is set, the notice for a failed statement is the outage text itself.
QString Meldungen::fehlerhafteAbfrage() { return g_datenbankausfall ? verbindungUnterbrochen() : kFehlerhafteAbfrage; }

QString Meldungen::ungueltigeZahl() { return QStringLiteral("Bitte geben Sie eine gültige Zahl ein."); }

QString Meldungen::keineAuswahl() { return QStringLiteral("Es wurde kein Eintrag ausgewählt."); }

QString Meldungen::verbindungUnterbrochen() {
  return QStringLiteral("Die Verbindung zum Datenbankserver ist unterbrochen. Ihre Eingaben bleiben erhalten; "
                        "bitte versuchen Sie es noch einmal, sobald der Server wieder erreichbar ist.");
}

bool Meldungen::ausfallSchliessen(QWidget *eltern) {
  // Nein comes first, so it is the default button; without Abbrechen it is also the escape button.
  // A close therefore needs an explicit Ja.
  return dialog(QStringLiteral("Die Verbindung zum Datenbankserver ist unterbrochen; Ihre Eingaben wurden nicht gespeichert.\r"
                               "Wenn Sie das Fenster jetzt schließen, gehen Ihre Eingaben verloren. Trotzdem schließen?"),
                Meldungsart::Frage, {Antwort::Nein, Antwort::Ja}, {}, eltern) == Antwort::Ja;
}

bool Meldungen::schliessenErlaubt(QWidget *fenster, const std::function<bool()> &schliessenregeln) {
  // A window whose own row is gone has nothing left to store.
  if (Eigenezeile::beendet(fenster))
    return true;
  // Outage notices held by an enclosing call are put aside and restored afterwards, so each
  // nesting level sees only the notices its own rules raised.
  const auto aussen = std::exchange(g_ausfallgehalten, {});
  ++g_schliessen;
  const bool erlaubt = schliessenregeln();
  --g_schliessen;
  const auto gehalten = std::exchange(g_ausfallgehalten, aussen);
  // When the rules refuse, the user is asked only if an outage notice was held; that question
  // replaces the held notices, which are then not shown. With nothing held the answer is false
  // without asking.
  if (!erlaubt)
    return !gehalten.isEmpty() && ausfallSchliessen(fenster);
  // Closing all the same: what was held back is told after all.
  for (const auto &[anfrage, eltern] : gehalten)
    zeigen(anfrage, eltern.data());
  return true;
}

void Meldungen::datenbankausfallSetzen(bool ausfall) { g_datenbankausfall = ausfall; }

bool Meldungen::datenbankausfall() { return g_datenbankausfall; }
