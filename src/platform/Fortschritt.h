#pragma once
#include <QPointer>
#include <QString>

#include <functional>

class QProgressDialog;
class QWidget;

// Progress of a long print or export. A cancellable progress dialog appears
// only when there is more to do than the threshold; small jobs show nothing.
class TFortschritt {
public:
  TFortschritt(QWidget *eltern, const QString &text, int gesamt);
  // A wait of unknown length for an outside program: a running bar, shown at once. The wait's own
  // event loop paints it: nothing runs before the wait knows its window. With beiAbbruch it has
  // "Abbrechen" (its close button and Escape alike), which calls it; without, nothing to cancel.
  TFortschritt(QWidget *eltern, const QString &text, std::function<void()> beiAbbruch = nullptr);
  ~TFortschritt();
  TFortschritt(const TFortschritt &) = delete;
  TFortschritt &operator=(const TFortschritt &) = delete;

  // From now on the work cannot be cancelled: the window shows text, and "Abbrechen" stays
  // disabled (the window shows again where a click on it had closed it).
  void abbruchSperren(const QString &text);

  // Reports the work done; false once the user has cancelled.
  bool weiter(int erledigt);
  bool abgebrochen() const { return m_abgebrochen; }
  bool sichtbar() const;
  // The dialog, while there is one.
  QWidget *fenster() const;

  // Jobs above this many steps show the dialog.
  static int schwelle();
  static void schwelleSetzen(int schritte);

private:
  void zeigen(QWidget *eltern, const QString &text, const QString &abbrechen);

  QPointer<QProgressDialog> m_dialog;
  int m_gesamt = 0;
  bool m_abgebrochen = false;
};
