/*
 * A dialog with a spin box for the number of parts and a check box for dividing participants. Each
 * change recomputes the distribution through the free function Aufteilungberechnen, shows its text
 * and stores the per-part and rest counts. Splittdialog wraps the dialog in a callback that fills
 * it from a TSplittwahl, runs it modally and writes the choice back unless cancelled.
 * Fuehrungsplitten hands that callback and the configured defaults to Fuehrungaufsplitten.
 */
#include "Splitten.h"

#include "core/Konfiguration.h"
#include "platform/Zahlfeld.h"
#include "platform/Fensterlauf.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

TSplitten::TSplitten(QWidget *owner) : QDialog(owner) {
  setObjectName(QStringLiteral("Splitten"));
  setWindowTitle(QStringLiteral("Splitten"));
  setMinimumWidth(340);

  auto *gruppe = new QGroupBox(QStringLiteral("Teilnehmersplitt"), this);
  Label1 = new QLabel(gruppe);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setWordWrap(true);
  SpinEdit1 = new TGanzzahlfeld(gruppe);
  SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
  SpinEdit1->setRange(1, 1000);
  SpinEdit1->setValue(2);
  Label3 = new QLabel(gruppe);
  Label3->setObjectName(QStringLiteral("Label3"));
  Label3->setWordWrap(true);
  Label3->setTextFormat(Qt::PlainText);
  Label3->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Label3->setMinimumWidth(180);
  CheckBox1 = new QCheckBox(QStringLiteral("Teilnehmer aufteilen"), gruppe);
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  CheckBox1->setChecked(true);

  auto *zeile = new QHBoxLayout;
  zeile->addWidget(SpinEdit1, 0, Qt::AlignTop);
  zeile->addWidget(Label3, 1);
  auto *g = new QVBoxLayout(gruppe);
  g->addWidget(Label1);
  g->addLayout(zeile);
  g->addWidget(CheckBox1);

  SplittenButton = new QPushButton(QStringLiteral("&Splitten"), this);
  SplittenButton->setObjectName(QStringLiteral("SplittenButton"));
  AbbrechenButton = new QPushButton(QStringLiteral("&Abbrechen"), this);
  AbbrechenButton->setObjectName(QStringLiteral("AbbrechenButton"));
  auto *knoepfe = new QHBoxLayout;
  knoepfe->addStretch();
  knoepfe->addWidget(SplittenButton);
  knoepfe->addWidget(AbbrechenButton);

  auto *haupt = new QVBoxLayout(this);
  haupt->addWidget(gruppe);
  haupt->addLayout(knoepfe);

  connect(SpinEdit1, &QSpinBox::valueChanged, this, [this] { Aufteilungberechnen(); });
  // This is connected to clicked, not toggled, so a programmatic setChecked does not recompute.
  // Splittdialog therefore calls Aufteilungberechnen itself.
  connect(CheckBox1, &QCheckBox::clicked, this, [this] { Aufteilungberechnen(); });
  connect(SplittenButton, &QPushButton::clicked, this, &TSplitten::SplittenButtonClick);
  connect(AbbrechenButton, &QPushButton::clicked, this, &TSplitten::AbbrechenButtonClick);
}

void TSplitten::startberechnung() {
  const int teile = Splittteilestartberechnung(teilnehmeranzahl, SpinEdit1->value());
  // When the count changes, valueChanged recomputes and the call below computes a second time;
  // when it is unchanged, only the call below runs.
  if (teile != SpinEdit1->value())
    SpinEdit1->setValue(teile);  // recomputes through valueChanged
  Aufteilungberechnen();
}

void TSplitten::Aufteilungberechnen() {
  // The :: prefix selects the free function of the same name; without it the member would call
  // itself.
  const TSplittaufteilung a = ::Aufteilungberechnen(teilnehmeranzahl, SpinEdit1->value(), CheckBox1->isChecked());
  QString text = a.text;
  // The text's carriage returns become newlines for the label, and trimmed drops blank edges.
  Label3->setText(text.replace(QLatin1Char('\r'), QLatin1Char('\n')).trimmed());
  teilhemerprofuehrung = a.proFuehrung;
  restteilnehmer = a.rest;
}

void TSplitten::SplittenButtonClick() {
  // abbruch starts true, so closing the window any other way counts as cancel.
  abbruch = false;
  accept();
}

void TSplitten::AbbrechenButtonClick() {
  abbruch = true;
  reject();
}

TSplittdialog Splittdialog(QWidget *owner) {
  return [owner](TSplittwahl &wahl) {
    TSplitten dialog(owner);
    dialog.Label1->setText(wahl.frage);
    dialog.teilnehmeranzahl = wahl.teilnehmer;
    dialog.CheckBox1->setChecked(wahl.aufteilen);
    // The suggestion is clamped to the spin box range: 0 becomes 1 and 1500 becomes 1000.
    dialog.SpinEdit1->setValue(std::clamp(wahl.teile, dialog.SpinEdit1->minimum(), dialog.SpinEdit1->maximum()));
    // The suggestion already passed the 20-participant rule: only the distribution here.
    dialog.Aufteilungberechnen();
    Fensterausfuehren(dialog);
    // On cancel, wahl keeps the caller's values.
    if (dialog.abbruch)
      return false;
    wahl.teile = dialog.SpinEdit1->value();
    wahl.aufteilen = dialog.CheckBox1->isChecked();
    return true;
  };
}

bool Fuehrungsplitten(TVerbindung &verbindung, int fuehrung, QWidget *owner, QList<int> *neueFuehrungen) {
  // The right is tested (and a missing one told) by the split itself.
  return Fuehrungaufsplitten(verbindung, fuehrung, Splittdialog(owner), FuehrungsvorgabenausKonfig(verbindung), neueFuehrungen);
}
