#pragma once
#include <QDialog>
#include <QList>
#include <QVariant>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TVerbindung;

// "Guidezuordnung": assigns the guide of an acceptance number (tour key and guide key) to the
// tour, or one guide to every shown tour.
class TGuidezuordnung : public QDialog {
  Q_OBJECT
public:
  explicit TGuidezuordnung(QWidget *eltern = nullptr);

  // The shown tours of the caller's list, for "alle"; without them that box stays disabled.
  QList<int> fuehrungen;
  bool abbruch = true;

  void Eingabenpruefen();
  // Assigns the typed guide to the typed tour after asking; false when nothing was written.
  bool Fuehrungzuordnen();
  // Assigns the typed guide to every tour of fuehrungen, each with its derived columns.
  bool Allezuordnen();

  QLineEdit *Edit1 = nullptr;  // tour key (in "alle" mode: the guide key)
  QLabel *Strich = nullptr;    // "-"
  QLineEdit *Edit2 = nullptr;  // guide key
  QLabel *Label6 = nullptr;    // guide
  QLabel *Label5 = nullptr;    // group of the tour
  QLabel *Label7 = nullptr;    // participants and date
  QLabel *Label8 = nullptr;    // "Führung bereits zugeordnet, "
  QPushButton *Button3 = nullptr;  // "öffnen"
  QToolButton *ToolButton12 = nullptr;  // "Guide auswählen"
  QCheckBox *alleCheckbox = nullptr;
  QPushButton *Button1 = nullptr;  // "&Zuordnen"
  QPushButton *Button2 = nullptr;  // "&Abbrechen"

protected:
  void showEvent(QShowEvent *ereignis) override;

private:
  void alleUmschalten();
  void guideAuswaehlen();
  void oeffnen();
  TVerbindung &verbindung() const;

  // The guide the typed tour had when the input was checked (NULL for none): the assignment
  // holds to it, so that a guide another workstation assigned meanwhile is not replaced unseen.
  QVariant m_gezeigterGuide;
};

// The tour list's "mir zuordnen": the logged-in guide takes the tour, but only while it has no
// guide yet (none or the placeholder guide). The user is asked first; false when nothing was
// written (the user was told why).
bool Fuehrungmirzuordnen(TVerbindung &verbindung, int fuehrung, QWidget *fenster);
