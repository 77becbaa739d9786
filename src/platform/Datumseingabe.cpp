#include "Datumseingabe.h"

#include "Meldungen.h"
#include "Uhr.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QThread>
#include <QTimer>

#include <functional>

std::optional<QDate> Datumtextlesen(const QString &text) {
  static const QRegularExpression muster(QStringLiteral("^(\\d{1,2})\\.(\\d{1,2})\\.(\\d{1,4})$"));
  const auto treffer = muster.match(text.trimmed());
  if (!treffer.hasMatch())
    return std::nullopt;
  int jahr = treffer.captured(3).toInt();
  if (treffer.capturedLength(3) <= 2) {
    // Two-digit years lie within 50 years before and 49 after today.
    const int untergrenze = Uhr::heute().year() - 50;
    jahr += untergrenze / 100 * 100;
    if (jahr < untergrenze)
      jahr += 100;
  }
  const QDate datum(jahr, treffer.captured(2).toInt(), treffer.captured(1).toInt());
  if (!datum.isValid())
    return std::nullopt;
  return datum;
}

void Datumtextjahrergaenzen(QString &text) {
  if (text.count(QLatin1Char('.')) == 1)
    text += QLatin1Char('.') + QString::number(Uhr::heute().year());
}

std::optional<QTime> Uhrzeittextlesen(const QString &text) {
  static const QRegularExpression muster(
      QStringLiteral("^(\\d{1,2})(?::(\\d{1,2})(?::(\\d{1,2}))?)?$"));
  const auto treffer = muster.match(text.trimmed());
  if (!treffer.hasMatch())
    return std::nullopt;
  const QTime zeit(treffer.captured(1).toInt(), treffer.captured(2).toInt(), treffer.captured(3).toInt());
  if (!zeit.isValid())
    return std::nullopt;
  return zeit;
}

// The property that marks a way out that only throws away.
static const char *const kVerwerfend = "velmorVerwerfend";

void Verwerfendmarkieren(QWidget *weg) { weg->setProperty(kVerwerfend, true); }

bool Verwerfend(const QWidget *weg) { return weg && weg->property(kVerwerfend).toBool(); }

namespace {
const QString kKeinDatum = QStringLiteral("Bitte geben Sie ein gültiges Datum ein.");
const QString kKeineUhrzeit = QStringLiteral("Bitte geben Sie eine gültige Uhrzeit ein!");

// The way out a widget belongs to: itself or the button it lies in, short of its window.
bool verwerfenderWeg(const QWidget *ziel) {
  for (const QWidget *w = ziel; w && !w->isWindow(); w = w->parentWidget())
    if (Verwerfend(w))
      return true;
  return false;
}

// Runs tun once the event loop that delivers the click under way turns again. A message box shown
// while the click is handled runs an event loop of its own: inside it the click is still on its
// way, and tun waits for the box.
void nachDemKlick(QObject *ziel, std::function<void()> tun, int ebene = QThread::currentThread()->loopLevel(), int ms = 0) {
  QTimer::singleShot(ms, ziel, [ziel, tun = std::move(tun), ebene]() mutable {
    if (QThread::currentThread()->loopLevel() > ebene)
      nachDemKlick(ziel, std::move(tun), ebene, 20);
    else
      tun();
  });
}

int s_ablehnungen = 0;
// The field refused last.
QPointer<QWidget> s_abgelehnt;
// The window of a press that is ending a field's typing (a click that took the focus from the
// field, or a press judged before it acts): a refusal meanwhile holds it.
QPointer<QWidget> s_klickfenster;

// Marks the press of fenster as ending a field's typing while it lives.
class TKlick {
public:
  explicit TKlick(QWidget *fenster, bool klick = true) : m_vorher(s_klickfenster) {
    if (klick)
      s_klickfenster = fenster;
  }
  ~TKlick() { s_klickfenster = m_vorher; }
  TKlick(const TKlick &) = delete;
  TKlick &operator=(const TKlick &) = delete;

private:
  QPointer<QWidget> m_vorher;
};

// Holds a window after a refusal while the press under way goes on: the press, its release, a
// double click and a context menu that follow it are dropped, and the focus goes back to the
// refused field. A new press once the click is over acts again, as does anything after the
// time a double click may take.
class TFensterhalt : public QObject {
public:
  explicit TFensterhalt(QWidget *fenster, QWidget *feld) : QObject(fenster), m_fenster(fenster), m_feld(feld) {
    setObjectName(kName);
    qApp->installEventFilter(this);
    nachDemKlick(this, [this] {
      m_unterwegs = false;
      if (!m_verworfen)
        ende();
      else
        QTimer::singleShot(QApplication::doubleClickInterval(), this, [this] { ende(); });
    });
  }
  static inline const QString kName = QStringLiteral("Fensterhalt");
  static TFensterhalt *von(QWidget *fenster) {
    return fenster ? dynamic_cast<TFensterhalt *>(fenster->findChild<QObject *>(kName, Qt::FindDirectChildrenOnly)) : nullptr;
  }
  // The press under way was dropped before it reached the hold (by the typing's watcher).
  void druckVerworfen() { m_verworfen = true; }
  void ende() {
    if (!m_fenster)
      return;
    qApp->removeEventFilter(this);
    m_fenster = nullptr;
    setObjectName(QString());
    deleteLater();
  }

protected:
  bool eventFilter(QObject *objekt, QEvent *ereignis) override {
    const QEvent::Type art = ereignis->type();
    if (art != QEvent::MouseButtonPress && art != QEvent::MouseButtonDblClick && art != QEvent::MouseButtonRelease &&
        art != QEvent::ContextMenu)
      return false;
    auto *ziel = qobject_cast<QWidget *>(objekt);
    if (!ziel || !m_fenster || ziel->window() != m_fenster || (m_feld && (ziel == m_feld || m_feld->isAncestorOf(ziel))))
      return false;
    if (art == QEvent::MouseButtonPress && !m_unterwegs) {
      ende();
      return false;
    }
    if (art == QEvent::MouseButtonPress || art == QEvent::MouseButtonDblClick)
      m_verworfen = true;
    // The press may have given the focus to what was clicked.
    QWidget *fokus = QApplication::focusWidget();
    if (m_feld && m_feld->isVisible() && m_feld->isEnabled() && fokus != m_feld && !m_feld->isAncestorOf(fokus))
      m_feld->setFocus(Qt::OtherFocusReason);
    return true;
  }

private:
  QPointer<QWidget> m_fenster;
  QPointer<QWidget> m_feld;
  bool m_unterwegs = true;  // the click under way is still being delivered
  bool m_verworfen = false;
};

// Watches the whole application while a field is typed into: ribbon buttons take no focus, so a
// click on one never leaves the field, and a shortcut acts without the focus moving. A press on
// another widget of the field's window, or a shortcut while that window is active, ends typing
// before it acts; when the text or what the window made of it is refused, the press or shortcut
// is dropped and the window held. A way out that only throws away takes the typed text with it
// and acts at once.
class TTippwaechter : public QObject {
public:
  TTippwaechter(QWidget *feld, std::function<bool()> beenden, std::function<void()> verwerfen)
      : QObject(feld), m_feld(feld), m_beenden(std::move(beenden)), m_verwerfen(std::move(verwerfen)) {}

protected:
  bool eventFilter(QObject *objekt, QEvent *ereignis) override {
    const QEvent::Type art = ereignis->type();
    const bool druck = art == QEvent::MouseButtonPress || art == QEvent::MouseButtonDblClick || art == QEvent::ContextMenu;
    if (!druck && art != QEvent::Shortcut)
      return false;
    QWidget *fenster = m_feld->window();
    const auto *ziel = qobject_cast<const QWidget *>(objekt);
    if (ziel && (ziel == m_feld || m_feld->isAncestorOf(ziel)))
      return false;
    // A shortcut may belong to an action of a menu (a window of its own): it counts when the
    // field's window is the one the keys went to.
    const bool imFenster = art == QEvent::Shortcut ? QApplication::activeWindow() == fenster : ziel && ziel->window() == fenster;
    if (!imFenster)
      return false;
    if (ziel && ziel->window() == fenster && verwerfenderWeg(ziel)) {
      m_verwerfen();
      return false;
    }
    {
      const TKlick klick(fenster, druck);
      if (m_beenden())
        return false;
    }
    if (TFensterhalt *halt = TFensterhalt::von(fenster); halt && druck)
      halt->druckVerworfen();
    return true;
  }

private:
  QWidget *m_feld;
  std::function<bool()> m_beenden;
  std::function<void()> m_verwerfen;
};

// A time box's typing (Zeitboxeinrichten), judged as a date field's is.
class TZeitboxtippen : public QObject {
public:
  explicit TZeitboxtippen(QComboBox *box) : QObject(box), m_box(box) {
    QLineEdit *zeile = box->lineEdit();
    m_gezeigt = box->currentText();
    // A key typed tells so before the text changes: what changes the text while nobody types is
    // what the box shows.
    connect(zeile, &QLineEdit::textEdited, this, [this] { tippen(true); });
    connect(zeile, &QLineEdit::textChanged, this, [this](const QString &text) {
      if (!m_tippt)
        m_gezeigt = text;
    });
    // A time picked from the list ends the typing: the window takes it at once.
    connect(box, &QComboBox::activated, this, [this] {
      tippen(false);
      m_gezeigt = m_box->currentText();
    });
    m_waechter = new TTippwaechter(box, [this] { return beenden(); }, [this] { verwerfen(); });
  }

protected:
  bool eventFilter(QObject *objekt, QEvent *ereignis) override {
    // The window's close: what is typed is judged before the window takes over what the box shows.
    if (ereignis->type() == QEvent::Close && objekt == m_box->window() && objekt != m_box) {
      if (Verwerfend(m_box->window())) {
        verwerfen();
      } else if (!verlassen()) {
        ereignis->ignore();
        return true;
      }
      return false;
    }
    if (objekt != m_box)
      return false;
    switch (ereignis->type()) {
    case QEvent::Show:
      m_box->window()->installEventFilter(this);
      return false;
    case QEvent::FocusIn:
      return fokusKommt(static_cast<QFocusEvent *>(ereignis));
    case QEvent::FocusOut:
      return fokusGeht(static_cast<QFocusEvent *>(ereignis));
    case QEvent::KeyPress:
      return taste(static_cast<QKeyEvent *>(ereignis));
    default:
      return false;
    }
  }

private:
  // No box any more while it is torn down (its focus leaves it then).
  QLineEdit *zeile() const { return qobject_cast<QComboBox *>(m_box) ? m_box->lineEdit() : nullptr; }

  bool fokusKommt(QFocusEvent *ereignis) {
    // Before the box's own handling, which keeps a selection it finds.
    if (QLineEdit *z = zeile(); z && Ganzauswaehlen(ereignis->reason(), m_tippt && z->isModified()))
      z->selectAll();
    return false;
  }

  bool fokusGeht(QFocusEvent *ereignis) {
    QLineEdit *z = zeile();
    // Focus that goes to the list, a message box or another window does not leave the box.
    if (!z || ereignis->reason() == Qt::ActiveWindowFocusReason || ereignis->reason() == Qt::PopupFocusReason)
      return false;
    QWidget *fenster = m_box->window();
    // The window is hidden or torn down: what is typed goes with it.
    if (fenster->isHidden()) {
      verwerfen();
      return false;
    }
    const bool klick = ereignis->reason() == Qt::MouseFocusReason;
    const TKlick druck(fenster, klick);
    QWidget *ziel = QApplication::focusWidget();
    const int vorher = Ablehnungen();
    if (klick && ziel && ziel->window() == fenster && verwerfenderWeg(ziel))
      verwerfen();
    else
      verlassen();
    // The box's own handling: its line edit tells it was left, and the window takes what it shows.
    static_cast<QObject *>(m_box)->event(ereignis);
    // After a text or time refused the focus comes back, its text selected: what is typed next
    // replaces it.
    if (Ablehnungen() != vorher && s_abgelehnt == m_box && m_box->isVisible() && m_box->isEnabled())
      m_box->setFocus(Qt::OtherFocusReason);
    return true;
  }

  bool taste(QKeyEvent *ereignis) {
    const int t = ereignis->key();
    if (t != Qt::Key_Return && t != Qt::Key_Enter && t != Qt::Key_Escape)
      return false;
    // Escape of a window whose close stores nothing throws the text away; Enter and another
    // Escape judge it first, and a text refused stops them.
    if (t == Qt::Key_Escape && Verwerfend(m_box->window())) {
      verwerfen();
      return false;
    }
    if (verlassen())
      return false;
    ereignis->accept();
    return true;
  }

  void tippen(bool an) {
    if (an == m_tippt)
      return;
    m_tippt = an;
    if (an) {
      // Judged before any other filter of the box acts on a key (Enter moving on).
      m_box->removeEventFilter(this);
      m_box->installEventFilter(this);
      qApp->installEventFilter(m_waechter);
    } else {
      qApp->removeEventFilter(m_waechter);
    }
  }

  // Typing ends: a time (or nothing) is taken (true), a text that is no time refused (false).
  bool verlassen() {
    if (!m_tippt)
      return true;
    tippen(false);
    const QString text = m_box->currentText();
    if (text.trimmed().isEmpty() || Uhrzeittextlesen(text)) {
      m_gezeigt = text;
      return true;
    }
    // Back to the text shown before, before the message takes the focus: the window's own
    // handlers find nothing to take.
    m_box->setEditText(m_gezeigt);
    Eingabeabgelehnt(m_box);
    Meldungen::hinweis(kKeineUhrzeit, m_box);
    return false;
  }

  void verwerfen() {
    if (!m_tippt)
      return;
    tippen(false);
    m_box->setEditText(m_gezeigt);
  }

  // Typing ends because the user turned to another control of the window: the box's time is
  // taken, then handed to the window as when the box is left. False when it was refused.
  bool beenden() {
    const int vorher = Ablehnungen();
    if (!verlassen())
      return false;
    if (QLineEdit *z = zeile())
      emit z->editingFinished();
    return Ablehnungen() == vorher;
  }

  QComboBox *m_box;
  QString m_gezeigt;  // what the box showed before the user typed
  bool m_tippt = false;
  TTippwaechter *m_waechter = nullptr;
};
}  // namespace

bool Ganzauswaehlen(Qt::FocusReason grund, bool tipptGerade) {
  return !tipptGerade && grund != Qt::MouseFocusReason && grund != Qt::PopupFocusReason;
}

void Zeitboxeinrichten(QComboBox *box) {
  static const char *const kZeitbox = "velmorZeitbox";
  if (!box || box->property(kZeitbox).toBool())
    return;
  box->setEditable(true);
  box->setProperty(kZeitbox, true);
  box->installEventFilter(new TZeitboxtippen(box));
}

void Eingabeabgelehnt(QWidget *feld) {
  ++s_ablehnungen;
  s_abgelehnt = feld;
  if (!feld)
    return;
  QWidget *fenster = feld->window();
  // Only a press under way is held: a refusal by Tab, Enter or the close has none to stop.
  if (s_klickfenster != fenster)
    return;
  if (TFensterhalt *alt = TFensterhalt::von(fenster))
    alt->ende();
  new TFensterhalt(fenster, feld);
}

int Ablehnungen() { return s_ablehnungen; }

template <class Basis>
TDatumstextfeld<Basis>::TDatumstextfeld(QWidget *eltern) : Basis(eltern) {
  // The value follows the text only when typing ends: what lies on the way is no value.
  this->setKeyboardTracking(false);
  this->lineEdit()->installEventFilter(this);
}

template <class Basis>
QValidator::State TDatumstextfeld<Basis>::validate(QString &text, int &) const {
  // What is typed stays in sight, also on its way to a value: the end of typing judges it.
  QString meldung;
  return wertLesen(text, meldung) ? QValidator::Acceptable : QValidator::Intermediate;
}

template <class Basis>
void TDatumstextfeld<Basis>::fixup(QString &) const {
  // A text that is no value is neither completed nor mended: the user is told when typing ends.
}

template <class Basis>
QDateTime TDatumstextfeld<Basis>::dateTimeFromText(const QString &text) const {
  QString meldung;
  return wertLesen(text, meldung).value_or(this->dateTime());
}

template <class Basis>
void TDatumstextfeld<Basis>::keyPressEvent(QKeyEvent *ereignis) {
  const int taste = ereignis->key();
  if (this->isReadOnly()) {
    Basis::keyPressEvent(ereignis);
    return;
  }
  if (taste == Qt::Key_Delete && leerMoeglich()) {
    tippen(false);
    this->setDateTime(this->minimumDateTime());
    emit this->editingFinished();
    return;
  }
  // Enter acts for the window and Escape closes it: what is typed is judged first, as when the
  // field is left, and a text refused stops them. Escape of a window whose close stores nothing
  // throws the text away.
  if (taste == Qt::Key_Return || taste == Qt::Key_Enter || taste == Qt::Key_Escape) {
    if (taste == Qt::Key_Escape && Verwerfend(this->window())) {
      verwerfen();
    } else if (!verlassen()) {
      ereignis->accept();
      return;
    }
    // A value its window refuses as the field tells it has finished (an end before the start)
    // stops Enter as a text refused does: the focus stays in the field.
    const int vorher = Ablehnungen();
    Basis::keyPressEvent(ereignis);
    if (Ablehnungen() != vorher) {
      ereignis->accept();
      if (s_abgelehnt == this && this->isVisible() && this->isEnabled())
        this->setFocus(Qt::OtherFocusReason);
    }
    return;
  }
  const QString zeichen = ereignis->text();
  const bool getippt = (!zeichen.isEmpty() && zeichen.at(0).isPrint() &&
                        !(ereignis->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier))) ||
                       taste == Qt::Key_Backspace || taste == Qt::Key_Delete;
  if (!getippt) {
    Basis::keyPressEvent(ereignis);
    return;
  }
  tippen(true);
  // The blank of an empty field gives way to what is typed.
  if (leerMoeglich() && this->lineEdit()->text() == this->specialValueText() && this->dateTime() == this->minimumDateTime())
    this->lineEdit()->clear();
  // Typed as into a text field: the value's own sections would take the dots as a jump to the
  // next section and drop them, and refuse a digit typed into a full section.
  QAbstractSpinBox::keyPressEvent(ereignis);
}

template <class Basis>
void TDatumstextfeld<Basis>::focusInEvent(QFocusEvent *ereignis) {
  Basis::focusInEvent(ereignis);
  // Reached by the keyboard, given the focus as its window opens or back from a message, the
  // whole value is selected: what is typed replaces it. A click selects the number under the
  // pointer instead; a text being typed (the window was left meanwhile) stays as it is.
  if (Ganzauswaehlen(ereignis->reason(), m_tippt))
    this->selectAll();
}

template <class Basis>
void TDatumstextfeld<Basis>::focusOutEvent(QFocusEvent *ereignis) {
  if (this->window()->isHidden()) {
    // The window is hidden or torn down (a dialog's destructor hides it): what is typed goes with
    // it, and nothing that follows the field runs, on a window that may be half gone already.
    tippen(false);
    this->setDateTime(this->dateTime());
    const QSignalBlocker sperre(this);
    Basis::focusOutEvent(ereignis);
    return;
  }
  // Focus that goes to the calendar, a message box or another window does not leave the field.
  // A click moves the focus before the press arrives: a way out that only throws away takes the
  // text with it, and a text refused holds the window, so that the press does not act.
  const bool verlaesst = ereignis->reason() != Qt::ActiveWindowFocusReason && ereignis->reason() != Qt::PopupFocusReason;
  const TKlick druck(this->window(), ereignis->reason() == Qt::MouseFocusReason);
  const int vorher = Ablehnungen();
  if (ereignis->reason() == Qt::MouseFocusReason && m_tippt && verwerfenderWeg(QApplication::focusWidget()) &&
      QApplication::focusWidget()->window() == this->window()) {
    verwerfen();
  } else if (verlaesst) {
    verlassen();
  }
  // The field tells it has finished; a value its window refuses then (an end before the start)
  // holds the window as a text refused does. The focus going to that message's box leaves
  // nothing.
  Basis::focusOutEvent(ereignis);
  // After a refused text or value the focus comes back to the field, its value selected: what is
  // typed next replaces it instead of landing in the control the focus was on its way to.
  if (verlaesst && Ablehnungen() != vorher && s_abgelehnt == this && this->isVisible() && this->isEnabled())
    this->setFocus(Qt::OtherFocusReason);
}

template <class Basis>
void TDatumstextfeld<Basis>::tippen(bool an) {
  if (an == m_tippt)
    return;
  m_tippt = an;
  // While the user types, the value's sections do not follow the cursor: they would put the value
  // read so far in place of the text ("31.1" became "31.01.2026" before the "2" of "12").
  if (an) {
    QObject::disconnect(this->lineEdit(), &QLineEdit::cursorPositionChanged, this, nullptr);
  } else {
    QObject::connect(this->lineEdit(), SIGNAL(cursorPositionChanged(int, int)), this,
                     SLOT(_q_editorCursorPositionChanged(int, int)));
  }
  if (!m_waechter)
    m_waechter = new TTippwaechter(this, [this] { return beenden(); }, [this] { verwerfen(); });
  if (an)
    qApp->installEventFilter(m_waechter);
  else
    qApp->removeEventFilter(m_waechter);
}

template <class Basis>
bool TDatumstextfeld<Basis>::verlassen() {
  if (!m_tippt)
    return true;
  tippen(false);
  QString meldung;
  if (wertLesen(this->lineEdit()->text(), meldung)) {
    this->interpretText();
    return true;
  }
  // Back to the value held before the box: it takes the focus, and the field then tells it has
  // finished, which must not hand on a value read on the text's way.
  this->setDateTime(this->dateTime());
  Eingabeabgelehnt(this);
  Meldungen::hinweis(meldung, this);
  return false;
}

template <class Basis>
void TDatumstextfeld<Basis>::verwerfen() {
  if (!m_tippt)
    return;
  tippen(false);
  this->setDateTime(this->dateTime());
}

template <class Basis>
bool TDatumstextfeld<Basis>::beenden() {
  const int vorher = Ablehnungen();
  const bool genommen = verlassen();
  emit this->editingFinished();
  return genommen && Ablehnungen() == vorher;
}

template <class Basis>
void TDatumstextfeld<Basis>::zahlWaehlen() {
  QLineEdit *zeile = this->lineEdit();
  if (zeile->hasSelectedText())
    return;
  const QString text = zeile->text();
  int anfang = zeile->cursorPosition();
  int ende = anfang;
  while (anfang > 0 && text.at(anfang - 1).isDigit())
    --anfang;
  while (ende < text.size() && text.at(ende).isDigit())
    ++ende;
  if (ende > anfang)
    zeile->setSelection(anfang, ende - anfang);
  else
    zeile->selectAll();
}

template <class Basis>
void TDatumstextfeld<Basis>::showEvent(QShowEvent *ereignis) {
  Basis::showEvent(ereignis);
  // Closing the window does not leave the field: the window is watched, so that what is typed
  // is judged before the window takes over what the field shows, and a text refused keeps it
  // open.
  if (this->window() != this)
    this->window()->installEventFilter(this);
}

template <class Basis>
bool TDatumstextfeld<Basis>::eventFilter(QObject *objekt, QEvent *ereignis) {
  if (ereignis->type() == QEvent::Close && objekt == this->window()) {
    if (Verwerfend(this->window())) {
      verwerfen();
    } else if (!verlassen()) {
      ereignis->ignore();
      return true;
    }
  }
  // A plain click (no drag, no double click) on the text selects the number under the pointer.
  if (objekt == this->lineEdit() && ereignis->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent *>(ereignis)->button() == Qt::LeftButton && this->isEnabled() && !this->isReadOnly()) {
    const bool erledigt = Basis::eventFilter(objekt, ereignis);
    if (!erledigt) {
      this->lineEdit()->event(ereignis);
      zahlWaehlen();
      return true;
    }
    return erledigt;
  }
  return Basis::eventFilter(objekt, ereignis);
}

template <class Basis>
bool TDatumstextfeld<Basis>::focusNextPrevChild(bool next) {
  // Tab leaves the field, as it leaves every other field.
  return QWidget::focusNextPrevChild(next);
}

template class TDatumstextfeld<QDateEdit>;
template class TDatumstextfeld<QDateTimeEdit>;

TDatumseingabe::TDatumseingabe(QWidget *eltern) : TDatumstextfeld<QDateEdit>(eltern) {
  setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
}

TDatumseingabe::TDatumseingabe(const QDate &datum, QWidget *eltern) : TDatumseingabe(eltern) { setDate(datum); }

std::optional<QDate> TDatumseingabe::gelesen(const QString &text) const {
  QString t = text.trimmed();
  if (t.isEmpty())
    return leerMoeglich() ? std::optional<QDate>(minimumDate()) : std::nullopt;
  Datumtextjahrergaenzen(t);
  const std::optional<QDate> d = Datumtextlesen(t);
  // In a field that may be empty the minimum is the blank, no date to type.
  if (!d || *d < minimumDate() || *d > maximumDate() || (leerMoeglich() && *d == minimumDate()))
    return std::nullopt;
  return d;
}

std::optional<QDateTime> TDatumseingabe::wertLesen(const QString &text, QString &meldung) const {
  const std::optional<QDate> d = gelesen(text);
  if (!d) {
    meldung = kKeinDatum;
    return std::nullopt;
  }
  return QDateTime(*d, dateTime().time(), dateTime().timeSpec());
}

TDatumzeiteingabe::TDatumzeiteingabe(QWidget *eltern) : TDatumstextfeld<QDateTimeEdit>(eltern) {
  // Values are wall-clock times (Wandzeit): a field in local time would shift them.
  setTimeSpec(Qt::UTC);
  setDisplayFormat(QStringLiteral("dd.MM.yyyy hh:mm"));
}

std::optional<QDateTime> TDatumzeiteingabe::wertLesen(const QString &text, QString &meldung) const {
  const QString t = text.simplified();
  // In a field that may be empty an empty text is its blank.
  if (t.isEmpty() && leerMoeglich())
    return minimumDateTime();
  const qsizetype luecke = t.indexOf(QLatin1Char(' '));
  QString tag = t.left(luecke);
  Datumtextjahrergaenzen(tag);
  const std::optional<QDate> d = Datumtextlesen(tag);
  if (!d || *d < minimumDate() || *d > maximumDate() || (leerMoeglich() && *d == minimumDate())) {
    meldung = kKeinDatum;
    return std::nullopt;
  }
  // A date without a time is half typed.
  const std::optional<QTime> z = luecke < 0 ? std::nullopt : Uhrzeittextlesen(t.mid(luecke + 1));
  if (!z || !Uhrzeitvorhanden(*d, QTime(z->hour(), z->minute()))) {
    meldung = kKeineUhrzeit;
    return std::nullopt;
  }
  // The field shows no seconds: none are kept that the user cannot see.
  const QDateTime wert(*d, QTime(z->hour(), z->minute()), dateTime().timeSpec());
  if (wert < minimumDateTime() || wert > maximumDateTime()) {
    meldung = kKeinDatum;
    return std::nullopt;
  }
  return wert;
}
