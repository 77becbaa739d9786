/*
 * Builds the named controls of the tour form: symbol and text buttons, a row of a field with its
 * buttons, and caption/line-edit pairs written into the caller's pointers. Each control passes
 * through benannt and so carries its object name.
 */
#include "Formularbau.h"

#include "platform/Ribbon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>


QToolButton *Symbolknopf(QWidget *eltern, const QString &name, const QString &hinweis, QStyle::StandardPixmap symbol, bool fokus) {
  auto *k = benannt(new QToolButton(eltern), name);
  k->setToolTip(hinweis);
  // ribbonSymbol fades the symbol when disabled: a black cross would stay dark.
  k->setIcon(ribbonSymbol(symbol));
  k->setAutoRaise(true);
  if (!fokus)
    k->setFocusPolicy(Qt::NoFocus);
  return k;
}

QToolButton *Textknopf(QWidget *eltern, const QString &text, const QString &name) {
  auto *k = benannt(new QToolButton(eltern), name);
  k->setText(text);
  return k;
}

QHBoxLayout *Feldzeile(std::initializer_list<QWidget *> felder) {
  auto *l = new QHBoxLayout;
  l->setSpacing(2);
  bool erstes = true;
  for (QWidget *w : felder) {
    // Only the first widget stretches; the buttons after it keep their size.
    l->addWidget(w, erstes ? 1 : 0);
    erstes = false;
  }
  return l;
}

// Each entry's caption and feld pointers receive new widgets owned by eltern; the caption text is
// read as UTF-8 and the names as Latin-1.
void Felderanlegen(QWidget *eltern, std::initializer_list<TBeschriftetesFeld> felder) {
  for (const TBeschriftetesFeld &f : felder) {
    *f.caption = benannt(new QLabel(QString::fromUtf8(f.text), eltern), QString::fromLatin1(f.captionname));
    *f.feld = benannt(new QLineEdit(eltern), QString::fromLatin1(f.feldname));
  }
}
