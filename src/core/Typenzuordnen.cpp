/*
 * Builds a dialog that shows an old group type as a plain label next to an edit field for its
 * replacement. The caller reads Neuedit and abbruch once the dialog has closed. Only OK clears
 * abbruch; any other way of closing keeps its starting value true.
 */
#include "Typenzuordnen.h"

#include "platform/Knopfzeile.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TTypenzuordnen::TTypenzuordnen(const QString &alterTyp, QWidget *eltern) : QDialog(eltern) {
  setObjectName(QStringLiteral("Typenzuordnen"));
  setWindowTitle(QStringLiteral("Typen neu zuordnen"));
  Alterlabel = new QLabel(alterTyp, this);
  Alterlabel->setObjectName(QStringLiteral("Alterlabel"));
  // Plain text, so that a type name containing markup is shown exactly as stored.
  Alterlabel->setTextFormat(Qt::PlainText);
  Neuedit = new QLineEdit(this);
  Neuedit->setObjectName(QStringLiteral("Neuedit"));
  OKbutton = Knopf(QStringLiteral("&OK"), QStringLiteral("OKbutton"), this);
  Abbrechenbutton = Knopf(QStringLiteral("&Abbrechen"), QStringLiteral("Abbrechenbutton"), this);

  auto *felder = new QFormLayout;
  felder->addRow(QStringLiteral("alter Typ:"), Alterlabel);
  felder->addRow(QStringLiteral("neuer Typ:"), Neuedit);
  auto *knoepfe = Knopfzeile({OKbutton, Abbrechenbutton});
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(felder);
  layout->addLayout(knoepfe);
  // The width is fixed at 340, and the height is the one the layout asks for.
  resize(340, sizeHint().height());

  connect(OKbutton, &QPushButton::clicked, this, [this] {
    abbruch = false;
    accept();
  });
  connect(Abbrechenbutton, &QPushButton::clicked, this, [this] {
    abbruch = true;
    reject();
  });
}
