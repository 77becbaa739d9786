#pragma once
#include <QDateEdit>

// A date picker that may stay empty ("ab dem:", "nicht verfügbar"); Delete empties it.
class TLeerdatumfeld : public QDateEdit {
  Q_OBJECT
public:
  explicit TLeerdatumfeld(QWidget *eltern = nullptr);
  void setDatum(const QDate &datum);  // invalid: empty
  QDate datum() const;                // invalid when empty

protected:
  void keyPressEvent(QKeyEvent *ereignis) override;
};
