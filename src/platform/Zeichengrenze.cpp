#include "Zeichengrenze.h"

#include "Tabelle.h"

#include <QLineEdit>
#include <QValidator>

namespace {
class TZeichengrenze : public QValidator {
public:
  TZeichengrenze(int zeichen, QObject *eltern) : QValidator(eltern), m_zeichen(zeichen) {}
  State validate(QString &eingabe, int &) const override {
    return TTabelle::zeichenzahl(eingabe) <= m_zeichen ? Acceptable : Invalid;
  }

private:
  int m_zeichen;
};
}

void Zeichengrenzesetzen(QLineEdit *feld, int zeichen) {
  if (!feld || zeichen <= 0)
    return;
  // Room for every character as a surrogate pair: the field itself never cuts.
  feld->setMaxLength(2 * zeichen);
  feld->setValidator(new TZeichengrenze(zeichen, feld));
}
