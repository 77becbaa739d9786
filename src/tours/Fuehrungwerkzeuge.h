#pragma once
#include <QObject>
#include <QString>

class TFuehrungen;

// The tool bar of the tour booking form (calendar and planner views, required fields, about box
// and manual, the standby answer of a guide), the clear buttons beside the lookups, the topic
// remarks and the handlers that follow a user's change of a field.
class TFuehrungWerkzeuge : public QObject {
  Q_OBJECT
public:
  explicit TFuehrungWerkzeuge(TFuehrungen &form);

  // The districts of the tour's federal state (all without one).
  void Bezirkefiltern();
  // The user changed a column of the tour that has no handler of its own elsewhere.
  void Feldgeaendert(const QString &spalte);
  // Empties a column of the tour (the clear buttons).
  void Feldleeren(const QString &spalte);
  // "Tag", "Woche", "Monat": the calendar at the tour's day; a tour deleted there closes the form.
  void Kalender(bool tag, bool woche, bool monat);
  void Planung();
  void Pflichtfelder();
  void Themenbemerkungen();
  // Which buttons work: those whose windows exist, and not for a guide user where the form says so.
  void Knoepfefreigeben();

private:
  TFuehrungen &f;
};
