#include "Formularbau.h"

#include "platform/Ribbon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QToolButton>

namespace {
// The style draws a dark symbol disabled as dark as it is enabled (the clear buttons' black
// cross): disabled, a symbol is drawn faint, so a button that does nothing looks so.
QIcon blassfaehigesSymbol(const QIcon &symbol) {
  QIcon ergebnis;
  for (int kante : {16, 24, 32}) {
    const QPixmap normal = symbol.pixmap(QSize(kante, kante));
    if (normal.isNull())
      continue;
    ergebnis.addPixmap(normal, QIcon::Normal);
    QPixmap blass(normal.size());
    blass.setDevicePixelRatio(normal.devicePixelRatio());
    blass.fill(Qt::transparent);
    QPainter p(&blass);
    p.setOpacity(0.3);
    p.drawPixmap(0, 0, normal);
    p.end();
    ergebnis.addPixmap(blass, QIcon::Disabled);
  }
  return ergebnis.isNull() ? symbol : ergebnis;
}
} // namespace

QToolButton *Symbolknopf(QWidget *eltern, const QString &name, const QString &hinweis, QStyle::StandardPixmap symbol, bool fokus) {
  auto *k = benannt(new QToolButton(eltern), name);
  k->setToolTip(hinweis);
  k->setIcon(blassfaehigesSymbol(ribbonSymbol(symbol)));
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
    l->addWidget(w, erstes ? 1 : 0);
    erstes = false;
  }
  return l;
}

void Felderanlegen(QWidget *eltern, std::initializer_list<TBeschriftetesFeld> felder) {
  for (const TBeschriftetesFeld &f : felder) {
    *f.caption = benannt(new QLabel(QString::fromUtf8(f.text), eltern), QString::fromLatin1(f.captionname));
    *f.feld = benannt(new QLineEdit(eltern), QString::fromLatin1(f.feldname));
  }
}
