#pragma once
#include "core/Preise.h"

#include <QDialog>
#include <QHash>
#include <QStringList>

#include "platform/Datensatz.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;
class TVerbindung;

// "Teilnehmerdetails": paying, reduced and free participants of a tour, or of its whole split
// group, with the resulting price.
class TTeilnehmerdetails : public QDialog {
  Q_OBJECT
public:
  explicit TTeilnehmerdetails(QWidget *owner = nullptr);

  bool abbruch = true;  // false only after "&OK"
  // The tour's own counts: planned, paying, reduced, free.
  int fuehrungTeilnehmer = 0;
  int fuehrungzuzahlen = 0;
  int fuehrungermaessigt = 0;
  int fuehrungfrei = 0;
  // The same summed over the split group (parts that received the full count left out).
  int zusammenTeilnehmer = 0;
  int zusammenzuzahlen = 0;
  int zusammenermaessigt = 0;
  int zusammenfrei = 0;
  // What the price is computed from: the tour's topic and its price; and for the write-back
  // the tour's key and the number of parts the sums were taken over.
  TThemenpreisdaten Themenpreis;
  double Preis = 0.0;
  int fuehrungsnr = 0;
  // The tour's four counts as read: what the write-back checks them against.
  TDatensatz gelesen;
  int splittteile = 0;

  QSpinBox *zEdit;  // "zu zahlende:"
  QSpinBox *eEdit;  // "ermäßigte:"
  QSpinBox *fEdit;  // "freie:"
  QLabel *Label2;   // planned ("geplante:")
  QLabel *Label1;   // sum ("Summe:")
  QLabel *Label6;   // price
  QCheckBox *splitt;  // "alle gesplitteten Angebote mit einbeziehen"
  QPushButton *OKButton;
  QPushButton *AbbrechenButton;

  // Hands over a tour by key: its counts, topic and price, and for a tour of a split group the
  // sums with splitt enabled and ticked (disabled and unticked otherwise). False when the tour
  // is not found (reported when the query failed).
  bool fuehrungLaden(TVerbindung &verbindung, int fuehrung);

  // Shows the chosen set of counts (the group's while splitt is ticked), then sum and price.
  void zahlenanzeigen();
  void Summeundpreisanzeigen();

public slots:
  void OKButtonClick();
  void AbbrechenButtonClick();

protected:
  void showEvent(QShowEvent *ereignis) override;

private:
  void zahlGeaendert(QSpinBox *spin, int wert);
};

// The counts the dialog returned, written back: with splitt ticked the totals are shared out
// over every part of the split group (whole shares; the tour itself takes the remainders),
// otherwise the tour alone gets them and teilnehmerzahl their sum. One transaction; every tour
// is posted plain (no stamp, no history row: the tour form's close records its own tour), with
// its total price. The four
// counts of a tour are one set: where another workstation changed one since it was read (this
// tour: when the dialog opened; the other parts: gesehen, as the form read them), all four stay
// as stored and are named in *nichtuebernommen (this tour's in *hiernichtuebernommen). Without
// the tour write right nothing happens (no message). False when nothing was written (a failed
// write is reported).
bool Teilnehmerdetailsspeichern(TVerbindung &verbindung, const TTeilnehmerdetails &dialog, QHash<int, TDatensatz> *gesehen = nullptr,
                                QStringList *nichtuebernommen = nullptr, QStringList *hiernichtuebernommen = nullptr);

// The price as the dialog shows it: "1.234,50 €".
QString Preistextbilden(double betrag);
