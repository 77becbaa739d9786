/*
 * Binds the tour form's controls to one row buffer and reads the numbers typed into them.
 * TLookupbox fills a combo box from text/value pairs or from a lookup table and keeps the selected
 * value. TFeldbinder records each binding, sets its data binding and connects the control's user
 * signal so that a change is written into the buffer and reported with geaendert. Shown values are
 * written with the control's signals blocked. Number fields are only marked while the user types;
 * they are parsed when editing ends, or all at once by uebernehmen before a save.
 */
#include "Fuehrungsfelder.h"

#include "core/Datenbindung.h"
#include "platform/Meldungen.h"
#include "platform/Nachschlagebox.h"
#include "platform/Verbindung.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSignalBlocker>

namespace {
// Dynamic property on a number field: textEdited sets it and zeigen clears it, so only text the
// user typed since the last display is parsed.
const char *kGeaendert = "velmorZahlGeaendert";
}

// --- TLookupbox ---------------------------------------------------------------------------------

TLookupbox::TLookupbox(QWidget *eltern) : QComboBox(eltern) {
  setEditable(false);
  setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  setMinimumContentsLength(8);
}

void TLookupbox::fuellen(const QList<QPair<QString, QVariant>> &eintraege) {
  // The old value is read before clear() and restored afterwards, with the box's signals blocked
  // throughout, so a refill never reaches the buffer.
  const QVariant bisher = wert();
  const QSignalBlocker sperre(this);
  clear();
  for (const auto &e : eintraege)
    addItem(e.first, e.second);
  setWert(bisher);
}

void TLookupbox::fuellen(TVerbindung &verbindung, const QString &tabelle, const QString &listenfeld, const QString &schluesselfeld) {
  // Table and column names come from the form's own fixed list, never from data.
  const QString schluessel = schluesselfeld.isEmpty() ? listenfeld : schluesselfeld;
  QList<QPair<QString, QVariant>> eintraege;
  // With schluesselfeld empty, the list column is selected twice and the shown text is also the
  // value. Rows whose list column is NULL are skipped.
  for (const TDatensatz &z : verbindung.zeilen(QStringLiteral("SELECT `%1` AS t, `%2` AS w FROM `%3` WHERE `%1` IS NOT NULL ORDER BY `%1`")
                                                   .arg(listenfeld, schluessel, tabelle)))
    eintraege.append({z.alsText(QStringLiteral("t")), z.wert(QStringLiteral("w"))});
  fuellen(eintraege);
}

void TLookupbox::setWert(const QVariant &wert) { Nachschlagebox::wertSetzen(this, wert); }

QVariant TLookupbox::wert() const { return Nachschlagebox::wert(this); }

// --- Numbers ------------------------------------------------------------------------------------

std::optional<QVariant> Ganzzahllesen(const QString &text) {
  // "" or "  " gives a null QVariant (no value, not an error), " 42 " gives 42, and "12a" or a
  // number beyond int range gives nullopt.
  const QString t = text.trimmed();
  if (t.isEmpty())
    return QVariant();
  bool ok = false;
  const int zahl = t.toInt(&ok);
  if (!ok)
    return std::nullopt;
  return QVariant(zahl);
}

// Traced: "1.234,50 €" loses the sign, then the points, and its comma becomes a point, giving
// 1234.5. "12.5" stays 12.5 and "1.234" becomes 1.234. "1,2,3" becomes "1.2.3", fails the pattern
// and gives nullopt.
std::optional<QVariant> Betraglesen(const QString &text) {
  QString t = text.trimmed();
  t.remove(QStringLiteral("€"));
  t = t.trimmed();
  if (t.isEmpty())
    return QVariant();
  // "1.234,50": points group thousands; "12.5" without a comma is a decimal point.
  if (t.contains(QLatin1Char(',')))
    t.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
  static const QRegularExpression kZahl(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
  if (!kZahl.match(t).hasMatch())
    return std::nullopt;
  return QVariant(t.toDouble());
}

QString Betragtext(const QVariant &wert) {
  if (wert.isNull() || !wert.isValid())
    return {};
  // The German locale adds group separators, so 1234.5 shows as "1.234,50", which Betraglesen
  // reads back as 1234.5.
  return QLocale(QLocale::German, QLocale::Germany).toString(wert.toDouble(), 'f', 2);
}

// --- TFeldbinder --------------------------------------------------------------------------------

TFeldbinder::TFeldbinder(TDatensatz &datensatz, const QString &quelle, QObject *eltern)
    : QObject(eltern), m_datensatz(datensatz), m_quelle(quelle) {}

void TFeldbinder::binden(QWidget *feld, const QString &spalte, TFeldart art, const QString &listenfeld) {
  // Check boxes and date fields get no data binding; each other kind is mapped to its own control
  // kind.
  m_bindungen.append({feld, spalte, art});
  TDatensteuerart steuerart = TDatensteuerart::Edit;
  if (art == TFeldart::Lookup)
    steuerart = TDatensteuerart::Lookup;
  else if (art == TFeldart::Combo)
    steuerart = TDatensteuerart::Combo;
  else if (art == TFeldart::JaNein || art == TFeldart::Datum)
    steuerart = TDatensteuerart::Keine;
  if (steuerart != TDatensteuerart::Keine)
    Datenbindungsetzen(feld, {steuerart, m_quelle, spalte, listenfeld});

  // The column is looked up by control on each change rather than captured here, so a column set
  // later by umbinden is the one written.
  auto uebernehmen = [this, feld](const QVariant &wert) {
    if (schreibgeschuetzt)
      return;
    for (const TBindung &b : m_bindungen)
      if (b.feld == feld) {
        m_datensatz.setzen(b.spalte, wert);
        emit geaendert(b.spalte);
        return;
      }
  };

  switch (art) {
  case TFeldart::Text:
    // textEdited fires only on typing, not on setText, and an emptied field stores NULL.
    connect(static_cast<QLineEdit *>(feld), &QLineEdit::textEdited, this,
            [uebernehmen](const QString &t) { uebernehmen(t.isEmpty() ? QVariant() : QVariant(t)); });
    break;
  case TFeldart::Ganzzahl:
  case TFeldart::Betrag: {
    auto *e = static_cast<QLineEdit *>(feld);
    // Typing only marks the field, so half-typed input such as "-" is not rejected until editing
    // finishes.
    connect(e, &QLineEdit::textEdited, this, [e] { e->setProperty(kGeaendert, true); });
    connect(e, &QLineEdit::editingFinished, this, [this, e] {
      for (const TBindung &b : m_bindungen)
        if (b.feld == e) {
          zahluebernehmen(b, true);
          return;
        }
    });
    break;
  }
  case TFeldart::Memo: {
    auto *m = static_cast<QPlainTextEdit *>(feld);
    // textChanged also fires on setPlainText; zeigen blocks signals and skips unchanged text, so
    // only user edits reach the buffer.
    connect(m, &QPlainTextEdit::textChanged, this, [m, uebernehmen] {
      const QString t = m->toPlainText();
      uebernehmen(t.isEmpty() ? QVariant() : QVariant(t));
    });
    break;
  }
  case TFeldart::JaNein:
    connect(static_cast<QCheckBox *>(feld), &QCheckBox::clicked, this, [uebernehmen](bool an) { uebernehmen(an); });
    break;
  case TFeldart::Datum: {
    auto *d = static_cast<TDatumsfeld *>(feld);
    connect(d, &QDateEdit::dateChanged, this, [d, uebernehmen] { uebernehmen(d->leer() ? QVariant() : QVariant(d->datum())); });
    break;
  }
  case TFeldart::Lookup: {
    auto *l = static_cast<TLookupbox *>(feld);
    connect(l, &QComboBox::activated, this, [l, uebernehmen] { uebernehmen(l->wert()); });
    break;
  }
  case TFeldart::Combo: {
    auto *c = static_cast<QComboBox *>(feld);
    auto text = [c, uebernehmen] {
      const QString t = c->currentText();
      uebernehmen(t.isEmpty() ? QVariant() : QVariant(t));
    };
    // An editable combo also reports text typed into its line edit, not just a chosen entry.
    connect(c, &QComboBox::activated, this, text);
    if (c->lineEdit())
      connect(c->lineEdit(), &QLineEdit::textEdited, this, text);
    break;
  }
  }
}

// Every binding of the control gets the new column; the data binding keeps its kind and source,
// and the control then shows the new column's value.
void TFeldbinder::umbinden(QWidget *feld, const QString &spalte) {
  for (TBindung &b : m_bindungen)
    if (b.feld == feld) {
      b.spalte = spalte;
      const TDatenbindung alt = Datenbindung(feld);
      if (alt.art != TDatensteuerart::Keine)
        Datenbindungsetzen(feld, {alt.art, alt.quelle, spalte, alt.listenfeld});
      zeigen(b);
    }
}

// The column name is matched case-insensitively, and the first matching binding wins.
QWidget *TFeldbinder::feld(const QString &spalte) const {
  for (const TBindung &b : m_bindungen)
    if (b.spalte.compare(spalte, Qt::CaseInsensitive) == 0)
      return b.feld;
  return nullptr;
}

QString TFeldbinder::spalte(const QWidget *feld) const {
  for (const TBindung &b : m_bindungen)
    if (b.feld == feld)
      return b.spalte;
  return {};
}

void TFeldbinder::anzeigen() {
  for (const TBindung &b : m_bindungen)
    zeigen(b);
}

void TFeldbinder::anzeigen(const QString &spalte) {
  for (const TBindung &b : m_bindungen)
    if (b.spalte.compare(spalte, Qt::CaseInsensitive) == 0)
      zeigen(b);
}

void TFeldbinder::zeigen(const TBindung &b) {
  // Signals stay blocked while the buffer is shown, so nothing shown here is taken back as a user
  // change.
  const QSignalBlocker sperre(b.feld);
  const QVariant w = m_datensatz.wert(b.spalte);
  switch (b.art) {
  case TFeldart::Text:
    static_cast<QLineEdit *>(b.feld)->setText(m_datensatz.alsText(b.spalte));
    break;
  case TFeldart::Ganzzahl:
    static_cast<QLineEdit *>(b.feld)->setText(w.isNull() ? QString() : QString::number(w.toLongLong()));
    b.feld->setProperty(kGeaendert, false);
    break;
  case TFeldart::Betrag:
    static_cast<QLineEdit *>(b.feld)->setText(Betragtext(w));
    b.feld->setProperty(kGeaendert, false);
    break;
  case TFeldart::Memo: {
    auto *m = static_cast<QPlainTextEdit *>(b.feld);
    const QString neu = m_datensatz.alsText(b.spalte);
    if (m->toPlainText() != neu)
      m->setPlainText(neu);
    break;
  }
  case TFeldart::JaNein:
    static_cast<QCheckBox *>(b.feld)->setChecked(m_datensatz.alsBool(b.spalte));
    break;
  case TFeldart::Datum:
    static_cast<TDatumsfeld *>(b.feld)->setDatum(m_datensatz.alsDatum(b.spalte));
    break;
  case TFeldart::Lookup:
    static_cast<TLookupbox *>(b.feld)->setWert(w);
    break;
  case TFeldart::Combo: {
    auto *c = static_cast<QComboBox *>(b.feld);
    const QString t = m_datensatz.alsText(b.spalte);
    // MatchFixedString ignores case. An empty or unlisted text leaves no entry selected, yet
    // setEditText still shows the stored text.
    const int i = c->findText(t, Qt::MatchFixedString);
    if (i >= 0 && !t.isEmpty())
      c->setCurrentIndex(i);
    else
      c->setCurrentIndex(-1);
    c->setEditText(t);
    break;
  }
  }
}

void TFeldbinder::setzen(const TBindung &b, const QVariant &wert) {
  m_datensatz.setzen(b.spalte, wert);
  emit geaendert(b.spalte);
}

bool TFeldbinder::zahluebernehmen(const TBindung &b, bool melden) {
  auto *e = static_cast<QLineEdit *>(b.feld);
  // An untouched field counts as taken, so display-only text is never re-parsed.
  if (!e->property(kGeaendert).toBool())
    return true;
  const std::optional<QVariant> wert = b.art == TFeldart::Ganzzahl ? Ganzzahllesen(e->text()) : Betraglesen(e->text());
  if (!wert) {
    // The buffer keeps its value; the field shows it again.
    zeigen(b);
    if (melden)
      Meldungen::hinweis(Meldungen::ungueltigeZahl(), e->window());
    return false;
  }
  e->setProperty(kGeaendert, false);
  // Without the write right the typed text is dropped and the buffer value shown, and the call
  // still reports success.
  if (schreibgeschuetzt) {
    zeigen(b);
    return true;
  }
  setzen(b, *wert);
  return true;
}

bool TFeldbinder::uebernehmen() {
  bool ok = true;
  for (const TBindung &b : m_bindungen)
    if ((b.art == TFeldart::Ganzzahl || b.art == TFeldart::Betrag) && !zahluebernehmen(b, ok))
      ok = false;
  return ok;
}
