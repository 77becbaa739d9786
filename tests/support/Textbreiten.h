#pragma once

#include "platform/Fenstergroesse.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QCheckBox>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QToolButton>

// The texts of a window that show cut at its present size: a caption, an option or an entry of a
// list whose widget is narrower than its font's metrics ask for the text (a text that wraps: lower
// than its lines), "Gui…ung" on the screen.
namespace Textbreiten {

inline QString ohneKuerzel(const QString &text) {
  QString t = text;
  return t.replace(QLatin1String("&&"), QLatin1String("\x01")).remove(QLatin1Char('&')).replace(QLatin1Char('\x01'), QLatin1Char('&'));
}

// The width of a text's longest line.
inline int textbreite(const QFontMetrics &fm, const QString &text) {
  int breite = 0;
  for (const QString &zeile : text.split(QLatin1Char('\n')))
    breite = std::max(breite, fm.horizontalAdvance(zeile));
  return breite;
}

// The part of a button's width that is not its text's: box or circle, frame and margins, icon;
// the style's own rectangles say it.
inline int knopfzierde(const QAbstractButton *k) {
  QStyleOptionButton o;
  o.initFrom(k);
  o.text = k->text();
  o.icon = k->icon();
  o.iconSize = k->iconSize();
  QStyle::SubElement inhalt = QStyle::SE_PushButtonContents;
  if (qobject_cast<const QCheckBox *>(k))
    inhalt = QStyle::SE_CheckBoxContents;
  else if (qobject_cast<const QRadioButton *>(k))
    inhalt = QStyle::SE_RadioButtonContents;
  int zierde = k->width() - k->style()->subElementRect(inhalt, &o, k).width();
  if (inhalt == QStyle::SE_PushButtonContents && !k->icon().isNull())
    zierde += k->iconSize().width() + 4;
  return zierde;
}

inline QString meldung(const QWidget *w, const QString &text, int hat, int braucht, bool hoehe = false) {
  const QString name = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
  return QStringLiteral("%1 \"%2\": %3 statt %4 Pixel %5")
      .arg(name, QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')))
      .arg(hat)
      .arg(braucht)
      .arg(hoehe ? QStringLiteral("hoch") : QStringLiteral("breit"));
}

// Lets the layouts settle: a changed text asks its layout, that one its parent's, one at a time.
inline void ruhen() {
  for (int i = 0; i < 10; ++i) {
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  }
}

// The cut texts among the widgets now shown in bereich.
inline QStringList abgeschnitten(QWidget *bereich) {
  ruhen();
  QStringList l;
  for (QWidget *w : bereich->findChildren<QWidget *>()) {
    if (!w->isVisible() || w->width() <= 0)
      continue;
    if (auto *k = qobject_cast<QAbstractButton *>(w)) {
      if (k->text().isEmpty())
        continue;
      if (k->hasHeightForWidth()) {
        const int braucht = k->heightForWidth(k->width());
        if (k->height() < braucht)
          l << meldung(k, k->text(), k->height(), braucht, true);
        if (k->width() < k->minimumSizeHint().width())
          l << meldung(k, k->text(), k->width(), k->minimumSizeHint().width());
        continue;
      }
      // A ribbon button stacks its text under the icon: the style's size says what it needs.
      const int braucht = qobject_cast<QToolButton *>(k) ? k->sizeHint().width()
                                                         : knopfzierde(k) + textbreite(k->fontMetrics(), ohneKuerzel(k->text()));
      if (k->width() < braucht)
        l << meldung(k, ohneKuerzel(k->text()), k->width(), braucht);
    } else if (auto *t = qobject_cast<QLabel *>(w)) {
      if (t->text().isEmpty() || t->textFormat() == Qt::RichText || Qt::mightBeRichText(t->text()))
        continue;
      if (t->wordWrap()) {
        const int braucht = t->heightForWidth(t->width());
        if (t->height() < braucht)
          l << meldung(t, t->text(), t->height(), braucht, true);
        continue;
      }
      const int braucht = textbreite(t->fontMetrics(), t->text()) + 2 * t->margin() + (t->indent() > 0 ? t->indent() : 0) + 2 * t->frameWidth();
      if (t->width() < braucht)
        l << meldung(t, t->text(), t->width(), braucht);
    } else if (auto *v = qobject_cast<QListView *>(w)) {
      // Entries in a grid of columns: each needs its cell.
      if (!v->gridSize().isValid() || !v->model())
        continue;
      const int zelle = v->gridSize().width();
      for (int r = 0; r < v->model()->rowCount(v->rootIndex()); ++r) {
        const QModelIndex i = v->model()->index(r, v->modelColumn(), v->rootIndex());
        const int braucht = v->sizeHintForIndex(i).width();
        if (zelle < braucht)
          l << meldung(v, i.data().toString(), zelle, braucht);
      }
    }
  }
  return l;
}

// The window's caption when its title bar, at the window's width (the screen's at most), shows it cut.
inline QString titelAbgeschnitten(const QWidget *fenster, int schirmbreite) {
  const QString titel = Fensterueberschrift(fenster);
  const int breite = std::min(fenster->frameGeometry().width(), schirmbreite);
  const TTitelplatz p = Titelplatz(fenster, titel, breite);
  // Where the screen has no room, the caption may be cut.
  if (p.hat >= p.braucht || breite >= schirmbreite)
    return {};
  return QStringLiteral("Titel \"%1\": %2 statt %3 Pixel breit").arg(titel).arg(p.hat).arg(p.braucht);
}

// As above on every page of the tab widgets in view (a ribbon's pages among them), each page in
// turn; the pages shown before are shown again afterwards.
inline QStringList abgeschnittenAufAllenSeiten(QWidget *fenster) {
  QStringList l = abgeschnitten(fenster);
  QSet<QString> gemeldet(l.cbegin(), l.cend());
  for (QTabWidget *reiter : fenster->findChildren<QTabWidget *>()) {
    if (!reiter->isVisible())
      continue;
    const int vorher = reiter->currentIndex();
    for (int i = 0; i < reiter->count(); ++i) {
      reiter->setCurrentIndex(i);
      for (const QString &m : abgeschnitten(fenster))
        if (!gemeldet.contains(m)) {
          gemeldet.insert(m);
          l << ohneKuerzel(reiter->tabText(i)) + QStringLiteral(": ") + m;
        }
    }
    reiter->setCurrentIndex(vorher);
  }
  ruhen();
  return l;
}

}  // namespace Textbreiten
