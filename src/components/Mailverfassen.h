#pragma once
#include "platform/Mailversand.h"

#include <QDialog>

class QLineEdit;
class QListWidget;
class QPushButton;
class QTextEdit;

// The compose window of a mail: recipients, copies, blind copies, subject, text and
// attachments, filled by the caller; "&Senden" sends through the SMTP server. A mail the
// server does not take stays in the window with the reason, so nothing typed is lost.
class TMailverfassen : public QDialog {
  Q_OBJECT
public:
  TMailverfassen(const TMailnachricht &mail, const TSmtpeinstellungen &server, QWidget *eltern = nullptr);

  bool abbruch = true;
  bool gesendet = false;
  // The mail as it was sent (or as it stands).
  TMailnachricht nachricht() const;

  QLineEdit *An;
  QLineEdit *Cc;
  QLineEdit *Bcc;
  QLineEdit *Betreff;
  QTextEdit *Text;
  QListWidget *Anhaenge;
  QPushButton *Sendenbutton;
  QPushButton *Abbrechenbutton;

public slots:
  void Senden();

private:
  void anhangHinzufuegen();
  void anhangEntfernen();
  TMailnachricht m_vorlage;
  TSmtpeinstellungen m_server;
};
