#pragma once
#include <QList>
#include <QStatusBar>

class QLabel;

// The status bar of a window: framed panels side by side, the last one taking the rest of the
// bar. With Uhr, panel 0 shows the program's clock, refreshed every second.
class TStatusleiste : public QStatusBar {
  Q_OBJECT
public:
  enum Art { OhneUhr, MitUhr };
  TStatusleiste(int anzahl, Art art, QWidget *eltern = nullptr);

  QLabel *panel(int i) const { return m_panels.value(i); }
  int panelanzahl() const { return int(m_panels.size()); }

  // One framed panel (for bars that arrange their panels themselves).
  static QLabel *neuesPanel(QWidget *eltern, int mindestbreite = 0);

private:
  QList<QLabel *> m_panels;
};
