#pragma once
#include <QDialog>

class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class TVerbindung;

// "Themadetails": the texts of a topic and, when the caller shows it, of its sub-topic.
class TThemadetails : public QDialog {
  Q_OBJECT
public:
  explicit TThemadetails(QWidget *owner = nullptr);

  QLabel *Themalabel;          // after "Thema:"
  QLabel *Titellabel;          // after "Titel:"
  QLabel *Erlaeuterungenlabel; // after "Erläuterungen:", word-wrapped
  QGroupBox *Subthemabox;      // "Subthema"
  QLabel *Subthematitel;
  QPlainTextEdit *Subthemamemo;
  QPushButton *SchliessenButton;

  // thema, fuehrungsplanungstitel and erlaeuterungen of the topic; false when it is not found
  // (the labels are then empty).
  bool themaAnzeigen(TVerbindung &verbindung, int themennr);
  // The sub-topic's titel and beschreibung in the box "Subthema"; the box is hidden when the
  // sub-topic is not found (false).
  bool subthemaAnzeigen(TVerbindung &verbindung, int subthemennr);
};
