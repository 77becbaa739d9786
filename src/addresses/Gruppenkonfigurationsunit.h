#pragma once
#include <QDialog>
#include <QHash>

class QCheckBox;
class QPushButton;
class QTabWidget;
class TNachschlageliste;

// "Gruppenkonfiguration": the lookup lists of the address module and four address switches.
// The lists are written as the user works; the switches only by "&Schließen".
class TGruppenkonfiguration : public QDialog {
  Q_OBJECT
public:
  explicit TGruppenkonfiguration(QWidget *eltern = nullptr);
  ~TGruppenkonfiguration() override;

  QTabWidget *Seiten = nullptr;
  TNachschlageliste *Hauptkategorien = nullptr;
  TNachschlageliste *Unterkategorien = nullptr;
  // Lists by table name (verteilerprio, suffixe, medienressorliste, titel, briefanreden, anreden).
  QHash<QString, TNachschlageliste *> Listen;
  QCheckBox *Telefonpruefencheckbox = nullptr;
  QCheckBox *Exceloelcheckbox = nullptr;
  QCheckBox *Dragndropcheckbox = nullptr;
  QCheckBox *Verteilerundcheckbox = nullptr;
  QPushButton *Schliessenbutton = nullptr;

  // The sub-categories follow the current main category.
  void Hauptkategoriegewechselt();
  // "&Schließen": takes the switches over, saves the settings and closes.
  void SchliessenbuttonClick();

private:
  bool schreibrecht() const;
};
