#pragma once
#include "platform/Datumseingabe.h"

// A date field that may stay empty (shown blank; Delete empties it). Typed as every date field
// of the program is (platform/Datumseingabe). The calendar of an empty field opens at today.
class TDatumsfeld : public TDatumseingabe {
  Q_OBJECT
public:
  explicit TDatumsfeld(QWidget *eltern = nullptr);
  // An invalid date empties the field.
  void setDatum(const QDate &datum);
  // Invalid when the field is empty. While the user types: the date the text reads as, else
  // the date the field held when typing began.
  QDate datum() const;
  bool leer() const { return !datum().isValid(); }

protected:
  void mousePressEvent(QMouseEvent *ereignis) override;
};

// The same for a date and a time ("dd.MM.yyyy hh:mm"): an empty stored time shows empty and
// stays so.
class TDatumzeitfeld : public TDatumzeiteingabe {
  Q_OBJECT
public:
  explicit TDatumzeitfeld(QWidget *eltern = nullptr);
  // An invalid date-time empties the field.
  void setDatumZeit(const QDateTime &zeitpunkt);
  // Invalid when the field is empty; while the user types as TDatumsfeld::datum.
  QDateTime datumZeit() const;

protected:
  void mousePressEvent(QMouseEvent *ereignis) override;
};
