#pragma once
#include <QHash>
#include <QObject>
#include <QString>
#include <QVariant>

class QMenu;
class TFuehrungen;
class TTMSFalkonGrid;

// Status actions of the tour booking form (confirmed, paid, not shown up, cancelled by the
// group, called off), the page "gesplittete Führungen" with the other parts of a split tour,
// the date series and cut, copy and paste of the text fields.
class TFuehrungStatus : public QObject {
  Q_OBJECT
public:
  explicit TFuehrungStatus(TFuehrungen &form);

  // Grid of the other parts: key (hidden), running number, start, topic, participants, origin, guides.
  TTMSFalkonGrid *Grid2;
  QMenu *Splittmenue;  // "öffnen", "löschen"

  // The user ticked or unticked a status box (its column); true when the column is one of them.
  bool Statusgeaendert(const QString &spalte);
  // Fills the page of the other parts (hidden when the tour is not split).
  void Splittfuehrungenanzeigen();
  // The key of the part in a grid row (0 for the header or a row without a number).
  int teilInZeile(int zeile) const;
  // Opens the part in a second form; the current form closes afterwards.
  void Splittfuehrungoeffnen(int zeile);
  // Deletes the part after asking (with its room booking and the rows that exist only for it),
  // only while it holds what the page read.
  void Splittfuehrungloeschen(int zeile);
  // "Serie".
  void Serieeintragen();
  // "ausschneiden", "kopieren", "einfügen" on the focused text field of the list.
  enum class TZwischenablage { Ausschneiden, Kopieren, Einfuegen };
  void Zwischenablage(TZwischenablage aktion);

private:
  TFuehrungen &f;
  QHash<int, QVariant> m_teilstaende;  // each part as the page read it, by key
  void Splittfuehrungenlesen();  // the read itself
};
