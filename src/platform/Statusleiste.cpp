/*
 * Builds a status bar of framed label panels in a row, the last one stretching over the remaining
 * width.
 */
#include "Statusleiste.h"

#include "Uhr.h"

#include <QLabel>

TStatusleiste::TStatusleiste(int anzahl, Art art, QWidget *eltern) : QStatusBar(eltern) {
  setSizeGripEnabled(false);
  for (int i = 0; i < anzahl; ++i) {
    const bool letztes = i == anzahl - 1;
    // Minimum widths are 150 for the clock panel, 70 for the others and none for the last: three
    // panels with MitUhr give 150, 70, 0.
    QLabel *p = neuesPanel(this, i == 0 && art == MitUhr ? 150 : (letztes ? 0 : 70));
    p->setObjectName(QStringLiteral("Panel%1").arg(i));
    addWidget(p, letztes ? 1 : 0);
    m_panels << p;
  }
  if (art == MitUhr && !m_panels.isEmpty())
    Uhr::anzeigen(m_panels.first());
}

QLabel *TStatusleiste::neuesPanel(QWidget *eltern, int mindestbreite) {
  auto *l = new QLabel(eltern);
  l->setFrameShape(QFrame::StyledPanel);
  l->setFrameShadow(QFrame::Sunken);
  l->setContentsMargins(4, 0, 4, 0);
  if (mindestbreite > 0)
    l->setMinimumWidth(mindestbreite);
  return l;
}
