#pragma once

#include <QPointer>
#include <QWidget>

// Keeps the keyboard focus where the user sent it while a window reloads. A reload that runs as
// a field is left (Tab, a click elsewhere) may disable the controls of its entry for a moment:
// the control that Tab just chose hands the focus on to the next one, and what the user types
// next lands there (or nowhere). Held for the reload, it gives the focus back to the control
// that had it when the reload began, once that control takes input again.
class TFokushalter {
public:
  explicit TFokushalter(QWidget *fenster);
  ~TFokushalter();
  TFokushalter(const TFokushalter &) = delete;
  TFokushalter &operator=(const TFokushalter &) = delete;

private:
  QPointer<QWidget> m_ziel;
};
