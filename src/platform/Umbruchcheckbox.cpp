/*
 * A check box whose label wraps onto several lines: it asks for height-for-width, so layouts give
 * it the height its width needs. textrechteck measures the text with the same flags paintEvent
 * draws it with, so size and drawing agree.
 */
#include "Umbruchcheckbox.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>

namespace {
// TextShowMnemonic hides the '&' and underlines the letter after it.
constexpr int kTextflags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextShowMnemonic;
// Beside the text: room for the focus frame.
constexpr int kRand = 2;
}  // namespace

TUmbruchcheckbox::TUmbruchcheckbox(const QString &text, QWidget *eltern) : QCheckBox(text, eltern) {
  QSizePolicy politik(QSizePolicy::Preferred, QSizePolicy::Preferred);
  politik.setHeightForWidth(true);
  setSizePolicy(politik);
}

// x where the label starts: indicator width plus the style's label spacing.
int TUmbruchcheckbox::textanfang() const {
  return style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this) +
         style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, this);
}

QRect TUmbruchcheckbox::textrechteck(int breite) const {
  const int links = textanfang();
  // Width at least 1 so a very narrow widget still measures; the huge height lets the text wrap
  // without being cut.
  const QRect platz(links, 0, std::max(1, breite - links - kRand), QWIDGETSIZE_MAX / 2);
  return fontMetrics().boundingRect(platz, kTextflags, text());
}

QSize TUmbruchcheckbox::sizeHint() const {
  // On one line where there is room.
  const int breite = textanfang() + fontMetrics().horizontalAdvance(QString(text()).remove(QLatin1Char('&'))) + 2 * kRand;
  return {breite, heightForWidth(breite)};
}

QSize TUmbruchcheckbox::minimumSizeHint() const {
  // The longest word on a line of its own; the height follows the width it gets (heightForWidth),
  // at least one line, as a word-wrapped label has it.
  int wort = 0;
  for (const QString &w : QString(text()).remove(QLatin1Char('&')).split(QLatin1Char(' '), Qt::SkipEmptyParts))
    wort = std::max(wort, fontMetrics().horizontalAdvance(w));
  return {textanfang() + wort + 2 * kRand, sizeHint().height()};
}

int TUmbruchcheckbox::heightForWidth(int breite) const {
  const int indikator = style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, this);
  // Plus 2: one pixel above, as paintEvent shifts box and text down by one, and one below.
  return std::max(indikator, textrechteck(breite).height()) + 2;
}

void TUmbruchcheckbox::paintEvent(QPaintEvent *) {
  QPainter p(this);
  QStyleOptionButton o;
  initStyleOption(&o);
  // The box stands beside the first line.
  const int indikator = style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, this);
  const int zeile = fontMetrics().height();
  // With a line of 16 and an indicator of 13 pixels the box sits at y 1 + 1 = 2, centred on the
  // first line.
  o.rect = QRect(0, 1 + std::max(0, (zeile - indikator) / 2), style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this), indikator);
  style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &o, &p, this);
  QRect t = textrechteck(width());
  t.translate(0, 1);
  style()->drawItemText(&p, t, kTextflags, palette(), isEnabled(), text(), QPalette::WindowText);
  if (hasFocus()) {
    QStyleOptionFocusRect f;
    f.initFrom(this);
    // One pixel wider on each side, inside the kRand margin kept free.
    f.rect = t.adjusted(-1, 0, 1, 0);
    f.backgroundColor = palette().color(QPalette::Window);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &f, &p, this);
  }
}

// The whole widget counts, so a click on any wrapped line toggles it.
bool TUmbruchcheckbox::hitButton(const QPoint &pos) const { return rect().contains(pos); }
