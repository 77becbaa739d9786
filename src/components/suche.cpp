/*
 * A dialog with one or two criteria rows, each made of a field, a comparison and a value. On OK
 * the static kriterium turns each row into a TBedingung with bound values, and the radio buttons
 * join the rows with AND or OR. The field lists are filled from Suchtabelle the first time the
 * dialog is shown. A comparison's index selects its meaning: 0 to 3 are the operators, 4 and 5 the
 * empty tests, and 6 and 7 "contains" when a caller has appended them. The result is stored in
 * Filterstring and, unless sql or nichtfiltern is set, passed to filterSetzen.
 */
#include "suche.h"
#include "platform/Uhr.h"

#include "platform/Fensterabbau.h"
#include "platform/Meldungen.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
const QString unzulaessig = QStringLiteral("Dieses Suchkriterium ist nicht zulässig.");

// The order of this list is the comparison index that kriterium and operatorText use: 0 equal, 1
// unequal, 2 greater, 3 less, 4 empty, 5 not empty.
const QStringList vergleiche{QStringLiteral("ist gleich"), QStringLiteral("ist ungleich"), QStringLiteral("ist größer"),
                             QStringLiteral("ist kleiner"), QStringLiteral("ist leer"), QStringLiteral("ist nicht leer")};

// Called only with indexes 0 to 3; the default branch gives "<" for 3.
const char *operatorText(int vergleich) {
  switch (vergleich) {
  case 0: return "=";
  case 1: return "<>";
  case 2: return ">";
  default: return "<";
  }
}

// col op ? with a column name already checked.
TBedingung vergleichen(const QString &spalte, int vergleich, const QVariant &wert) {
  return TBedingung(spalte + QLatin1Char(' ') + QLatin1String(operatorText(vergleich)) + QStringLiteral(" ?"), {wert});
}

bool zahlLesen(const QString &text, QVariant &wert) {
  const QString t = text.trimmed();
  bool ok = false;
  // A whole number is tried first, so "12" is bound as an integer; only then as a decimal.
  const qlonglong ganz = t.toLongLong(&ok);
  if (ok) {
    wert = ganz;
    return true;
  }
  // The German locale is tried first so a decimal comma such as "1,5" reads as 1.5; the C locale
  // is the fallback.
  double d = QLocale(QLocale::German).toDouble(t, &ok);
  if (!ok)
    d = QLocale::c().toDouble(t, &ok);
  if (ok)
    wert = d;
  return ok;
}

// "dd.mm.yyyy" with an optional time "hh:mm" or "hh:mm:ss".
bool datumLesen(const QString &text, QDate &datum, QTime &zeit) {
  // simplified() collapses runs of blanks, so a date and a time separated by several blanks still
  // give exactly two parts.
  const QStringList teile = text.simplified().split(QLatin1Char(' '));
  if (teile.isEmpty() || teile.size() > 2)
    return false;
  datum = QDate::fromString(teile[0], QStringLiteral("d.M.yyyy"));
  if (!datum.isValid())
    return false;
  // The time is reset to invalid, which tells the caller that only a date was typed.
  zeit = QTime();
  if (teile.size() == 2) {
    // Seconds are tried first; "H:mm" is the fallback, and anything else rejects the whole input.
    zeit = QTime::fromString(teile[1], QStringLiteral("H:mm:ss"));
    if (!zeit.isValid())
      zeit = QTime::fromString(teile[1], QStringLiteral("H:mm"));
    if (!zeit.isValid())
      return false;
  }
  return true;
}
}

bool TSuchen::alsJa(const QString &wert) {
  static const QStringList ja{QStringLiteral("JA"), QStringLiteral("TRUE"), QStringLiteral("WAHR"),
                              QStringLiteral("X"), QStringLiteral("!"), QStringLiteral("OK")};
  QString gross = wert;
  // Only ASCII a to z are made upper case, by subtracting 32; all other characters are compared
  // unchanged.
  for (QChar &c : gross)
    if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
      c = QChar(c.unicode() - 32);
  return ja.contains(gross);
}

bool TSuchen::kriterium(const TSuchfeld &feld, int vergleich, const QString &wert, bool zweiteZeile, TBedingung &ergebnis,
                        QString &fehler) {
  const QString spalte = TBedingung::spaltenname(feld.sqlspalte());
  // A negative index, as an empty combo box reports, is rejected like an unknown column.
  if (spalte.isEmpty() || vergleich < 0) {
    fehler = unzulaessig;
    return false;
  }
  switch (vergleich) {
  case 4:
  case 5: {
    // The first row tests for NULL, the second for the empty text; a column
    // that cannot hold an empty text is tested for NULL in both.
    const bool leer = vergleich == 4;
    // Only a text field in the second row compares with ''; the first row and every other kind
    // test IS NULL.
    if (zweiteZeile && feld.art == TFeldart::Text)
      ergebnis = TBedingung(spalte + (leer ? QStringLiteral(" = ''") : QStringLiteral(" <> ''")));
    else
      ergebnis = TBedingung(spalte + (leer ? QStringLiteral(" IS NULL") : QStringLiteral(" IS NOT NULL")));
    return true;
  }
  case 6:
  case 7: {
    // The "contains" test is built from the field's sqlspalte as given, and "enthält nicht"
    // negates it.
    const TBedingung b = TBedingung::enthaelt(feld.sqlspalte(), wert);
    ergebnis = vergleich == 6 ? b : b.nicht();
    return true;
  }
  default:
    break;
  }
  // Indexes 4 to 7 have already returned, so this rejects only indexes above 7.
  if (vergleich > 7) {
    fehler = unzulaessig;
    return false;
  }

  // "*" stands for any text in "ist gleich" and "ist ungleich".
  if (wert.contains(QLatin1Char('*')) && (vergleich == 0 || vergleich == 1) && feld.art != TFeldart::JaNein) {
    QString muster = TBedingung::likeMaskieren(wert);
    muster.replace(QLatin1Char('*'), QLatin1Char('%'));
    // The pattern is bound as a value; only the column name is spliced into the text.
    const TBedingung b(spalte + QStringLiteral(" LIKE ? ESCAPE '\\\\'"), {muster});
    ergebnis = vergleich == 0 ? b : b.nicht();
    return true;
  }

  switch (feld.art) {
  case TFeldart::Text:
    ergebnis = vergleichen(spalte, vergleich, wert);
    return true;
  case TFeldart::JaNein: {
    // For "ist gleich" and "ist ungleich" a yes/no value maps to TBedingung::ja or nein; "greater"
    // and "less" compare with 1 or 0.
    const bool ja = alsJa(wert);
    if (vergleich == 0)
      ergebnis = ja ? TBedingung::ja(feld.sqlspalte()) : TBedingung::nein(feld.sqlspalte());
    else if (vergleich == 1)
      ergebnis = ja ? TBedingung::nein(feld.sqlspalte()) : TBedingung::ja(feld.sqlspalte());
    else
      ergebnis = vergleichen(spalte, vergleich, ja ? 1 : 0);
    return true;
  }
  case TFeldart::Zahl: {
    QVariant zahl;
    if (!zahlLesen(wert, zahl)) {
      fehler = Meldungen::ungueltigeZahl();
      return false;
    }
    ergebnis = vergleichen(spalte, vergleich, zahl);
    return true;
  }
  case TFeldart::Datum:
  case TFeldart::DatumZeit: {
    QDate datum;
    QTime zeit;
    if (!datumLesen(wert, datum, zeit)) {
      fehler = QStringLiteral("Bitte geben Sie ein gültiges Datum ein.");
      return false;
    }
    // A date column, or a date-and-time column with a time typed, compares the exact value; a bare
    // day on a date-and-time column falls through to the day range.
    if (feld.art == TFeldart::Datum || zeit.isValid()) {
      const QVariant v = feld.art == TFeldart::Datum ? QVariant(datum) : QVariant(Wandzeit(datum, zeit));
      ergebnis = vergleichen(spalte, vergleich, v);
      return true;
    }
    // A day on a date-and-time column means the whole day.
    const QDateTime anfang = Wandzeit(datum, QTime(0, 0));
    // For a day D the range is from D at 00:00 up to, but not including, the next day at 00:00.
    // "ist größer" means from that next midnight on, and "ist kleiner" means before D's midnight.
    const QDateTime naechster = Wandzeit(datum.addDays(1), QTime(0, 0));
    const TBedingung amTag(spalte + QStringLiteral(" >= ? AND ") + spalte + QStringLiteral(" < ?"), {anfang, naechster});
    switch (vergleich) {
    case 0: ergebnis = amTag; break;
    case 1: ergebnis = TBedingung(spalte + QStringLiteral(" < ? OR ") + spalte + QStringLiteral(" >= ?"), {anfang, naechster}); break;
    case 2: ergebnis = TBedingung(spalte + QStringLiteral(" >= ?"), {naechster}); break;
    default: ergebnis = TBedingung(spalte + QStringLiteral(" < ?"), {anfang}); break;
    }
    return true;
  }
  }
  // Reached only for a kind without a case; it returns false and leaves fehler unchanged.
  return false;
}

TSuchen::~TSuchen() { Handlerloesen(*this); }

TSuchen::TSuchen(QWidget *owner) : QDialog(owner) {
  setObjectName(QStringLiteral("Suchen"));
  setWindowTitle(QStringLiteral("Filterdialog"));

  auto *kriterien = new QGroupBox(QStringLiteral("Kriterien"), this);
  auto *raster = new QGridLayout(kriterien);
  // Builds one criteria row in grid row r and returns its five widgets, so the second row can be
  // enabled and disabled as a unit.
  auto zeile = [&](int r, QComboBox *&feld, QComboBox *&vergleich, QLineEdit *&edit, const QString &name) {
    auto *l1 = new QLabel(QStringLiteral("Feld:"), kriterien);
    feld = new QComboBox(kriterien);
    feld->setMinimumWidth(160);
    vergleich = new QComboBox(kriterien);
    vergleich->addItems(vergleiche);
    auto *l2 = new QLabel(QStringLiteral("Wert:"), kriterien);
    edit = new QLineEdit(kriterien);
    edit->setObjectName(name);
    edit->setMinimumWidth(160);
    raster->addWidget(l1, r, 0);
    raster->addWidget(feld, r, 1);
    raster->addWidget(vergleich, r, 2);
    raster->addWidget(l2, r, 3);
    raster->addWidget(edit, r, 4);
    return QList<QWidget *>{l1, feld, vergleich, l2, edit};
  };
  zeile(0, ComboBox1, ComboBox2, Edit1, QStringLiteral("Edit1"));
  ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  ComboBox2->setObjectName(QStringLiteral("ComboBox2"));

  RadioButton1 = new QRadioButton(QStringLiteral("&und"), kriterien);
  RadioButton2 = new QRadioButton(QStringLiteral("&oder"), kriterien);
  RadioButton3 = new QRadioButton(QStringLiteral("&kein zweites Filterkriterium"), kriterien);
  // With no second criterion chosen, the second row starts disabled (see the end of the
  // constructor).
  RadioButton3->setChecked(true);
  auto *radios = new QHBoxLayout;
  radios->addWidget(RadioButton1);
  radios->addWidget(RadioButton2);
  radios->addWidget(RadioButton3);
  radios->addStretch(1);
  // The radio buttons sit in grid row 1, under columns 1 to 4, between the two criteria rows.
  raster->addLayout(radios, 1, 1, 1, 4);

  // Only the second row's widgets are kept, for zweiteZeileAktivieren.
  m_zweiteZeile = zeile(2, ComboBox3, ComboBox4, Edit2, QStringLiteral("Edit2"));
  ComboBox3->setObjectName(QStringLiteral("ComboBox3"));
  ComboBox4->setObjectName(QStringLiteral("ComboBox4"));

  auto *hinweis = new QGroupBox(QStringLiteral("Hinweis"), this);
  auto *hl = new QVBoxLayout(hinweis);
  hl->addWidget(new QLabel(QStringLiteral("Verwenden Sie * für eine beliebige Zeichenkette"), hinweis));

  OKButton = new QPushButton(QStringLiteral("&OK"), this);
  AbbruchButton = new QPushButton(QStringLiteral("&Abbruch"), this);
  // Neither button is auto-default; Return and Enter are handled in keyPressEvent, which calls
  // OKButtonClick.
  OKButton->setAutoDefault(false);
  AbbruchButton->setAutoDefault(false);
  auto *knoepfe = new QHBoxLayout;
  knoepfe->addStretch(1);
  knoepfe->addWidget(OKButton);
  knoepfe->addWidget(AbbruchButton);

  auto *layout = new QVBoxLayout(this);
  layout->addWidget(kriterien);
  layout->addWidget(hinweis);
  layout->addLayout(knoepfe);

  connect(OKButton, &QPushButton::clicked, this, &TSuchen::OKButtonClick);
  connect(AbbruchButton, &QPushButton::clicked, this, &TSuchen::AbbruchButtonClick);
  // toggled fires for the button being switched off too, so only the button being switched on
  // acts.
  connect(RadioButton1, &QRadioButton::toggled, this, [this](bool an) { if (an) zweiteZeileAktivieren(true); });
  connect(RadioButton2, &QRadioButton::toggled, this, [this](bool an) { if (an) zweiteZeileAktivieren(true); });
  connect(RadioButton3, &QRadioButton::toggled, this, [this](bool an) { if (an) zweiteZeileAktivieren(false); });
  // textEdited fires on user typing only, not on setText, so OKButtonClick rewriting Edit1 does
  // not trigger this.
  connect(Edit1, &QLineEdit::textEdited, this, [this] { wertGeaendert(Edit1, ComboBox2); });
  connect(Edit2, &QLineEdit::textEdited, this, [this] { wertGeaendert(Edit2, ComboBox4); });
  connect(Edit1, &QLineEdit::editingFinished, this, [this] { wertVerlassen(Edit1); });
  connect(Edit2, &QLineEdit::editingFinished, this, [this] { wertVerlassen(Edit2); });
  zweiteZeileAktivieren(false);
}

void TSuchen::zweiteZeileAktivieren(bool an) {
  for (QWidget *w : m_zweiteZeile)
    w->setEnabled(an);
}

void TSuchen::wertGeaendert(QLineEdit *edit, QComboBox *vergleich) {
  // A '*' switches the comparison to "ist gleich" (index 0), one of the two comparisons where
  // kriterium turns '*' into LIKE.
  if (edit->text().contains(QLatin1Char('*')))
    vergleich->setCurrentIndex(0);
}

void TSuchen::wertVerlassen(QLineEdit *edit) {
  // A lone "*" matches any text; clearing the modified flag makes the warning appear once per
  // edit, not on every focus loss.
  if (edit->text() == QLatin1String("*") && edit->isModified()) {
    edit->setModified(false);
    Meldungen::hinweis(unzulaessig, this);
  }
}

void TSuchen::showEvent(QShowEvent *ereignis) {
  QDialog::showEvent(ereignis);
  // The lists are filled only on the first show with a non-empty Suchtabelle, so Suchtabelle must
  // be set before the dialog is shown; later shows keep the last criteria.
  if (m_gefuellt || Suchtabelle.isEmpty())
    return;
  m_gefuellt = true;
  QStringList namen;
  for (const TSuchfeld &f : Suchtabelle)
    namen << f.name;
  // feld() looks fields up by their text, so sorting the names does not break the lookup.
  namen.sort(Qt::CaseInsensitive);
  ComboBox1->clear();
  ComboBox3->clear();
  ComboBox1->addItems(namen);
  ComboBox3->addItems(namen);
  for (QComboBox *c : {ComboBox1, ComboBox2, ComboBox3, ComboBox4})
    c->setCurrentIndex(0);
  Edit1->clear();
  Edit2->clear();
  RadioButton3->setChecked(true);
  zweiteZeileAktivieren(false);
  // abbruch stays true until OKButtonClick succeeds, so any other way of closing reports a cancel.
  abbruch = true;
  Edit1->setFocus();
}

void TSuchen::keyPressEvent(QKeyEvent *ereignis) {
  // Escape and F4 cancel; Return and Enter run OK even while an edit has focus.
  switch (ereignis->key()) {
  case Qt::Key_F4:
  case Qt::Key_Escape:
    AbbruchButtonClick();
    return;
  case Qt::Key_Return:
  case Qt::Key_Enter:
    OKButtonClick();
    return;
  default:
    QDialog::keyPressEvent(ereignis);
  }
}

const TSuchfeld *TSuchen::feld(const QString &name) const {
  // The first field with exactly this name wins; null when no field matches.
  for (const TSuchfeld &f : Suchtabelle)
    if (f.name == name)
      return &f;
  return nullptr;
}

void TSuchen::AbbruchButtonClick() {
  abbruch = true;
  reject();
}

void TSuchen::OKButtonClick() {
  const TSuchfeld *feld1 = feld(ComboBox1->currentText());
  if (!feld1) {
    Meldungen::hinweis(unzulaessig, this);
    return;
  }
  // For a yes/no field the edit is rewritten to "True" or "False" first, so the user sees how the
  // value was read.
  if (feld1->art == TFeldart::JaNein)
    Edit1->setText(alsJa(Edit1->text()) ? QStringLiteral("True") : QStringLiteral("False"));

  TBedingung erste;
  QString fehler;
  if (!kriterium(*feld1, ComboBox2->currentIndex(), Edit1->text(), false, erste, fehler)) {
    Meldungen::hinweis(fehler, this);
    return;
  }
  TBedingung gesamt = erste;
  // Indexes 6 and 7 exist only if the caller appended "contains" comparisons to ComboBox2.
  const bool mitContains = ComboBox2->currentIndex() >= 6;
  if (!RadioButton3->isChecked()) {
    const TSuchfeld *feld2 = feld(ComboBox3->currentText());
    TBedingung zweite;
    // The second row's index is capped at 5, so "contains" is never used for the second row; a
    // missing field reports unzulaessig instead of fehler.
    if (!feld2 || !kriterium(*feld2, qMin(ComboBox4->currentIndex(), 5), Edit2->text(), true, zweite, fehler)) {
      Meldungen::hinweis(feld2 ? fehler : unzulaessig, this);
      return;
    }
    // RadioButton1 joins with AND; otherwise RadioButton2 is checked and the rows are joined with
    // OR.
    gesamt = RadioButton1->isChecked() ? erste.und(zweite) : erste.oder(zweite);
  }
  abbruch = false;
  sql = mitContains;
  Filterstring = gesamt;
  gefiltert = false;
  // A "contains" condition is left to the caller (sql is true); gefiltert records whether
  // filterSetzen received the condition.
  if (!sql && !nichtfiltern && filterSetzen) {
    filterSetzen(Filterstring);
    gefiltert = true;
  }
  accept();
}
