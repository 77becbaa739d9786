/*
 * Lets the user edit a prepared mail before sending it over SMTP. The constructor spreads the mail
 * over the address lines, subject, text editor and attachment list. nachricht rebuilds a
 * TMailnachricht from the kept template plus those fields. Senden checks it, sends it in the
 * background under the progress window and, on success, keeps the sent mail in m_vorlage, sets
 * gesendet, clears abbruch and accepts. A failed or unknown send leaves the dialog open with the
 * mail still in it.
 */
#include "Mailverfassen.h"

#include "platform/Dateidialog.h"
#include "platform/Knopfzeile.h"
#include "platform/Meldungen.h"
#include "platform/Prozesswarten.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {
QStringList adressenLesen(const QLineEdit *feld) {
  QString t = feld->text();
  t.replace(QLatin1Char(','), QLatin1Char(';'));
  return Mailversand::empfaengerZerlegen(t, QStringLiteral(";"));
}
}

TMailverfassen::TMailverfassen(const TMailnachricht &mail, const TSmtpeinstellungen &server, QWidget *eltern)
    : QDialog(eltern), m_vorlage(mail), m_server(server) {
  setObjectName(QStringLiteral("Mailverfassen"));
  setWindowTitle(QStringLiteral("E-Mail"));
  // Addresses are shown joined by "; ", which adressenLesen splits again.
  An = new QLineEdit(mail.an.join(QStringLiteral("; ")), this);
  Cc = new QLineEdit(mail.cc.join(QStringLiteral("; ")), this);
  Bcc = new QLineEdit(mail.bcc.join(QStringLiteral("; ")), this);
  Betreff = new QLineEdit(mail.betreff, this);
  Text = new QTextEdit(this);
  if (mail.html)
    Text->setHtml(Mailversand::htmlUmbrueche(mail.text));
  else
    Text->setPlainText(Mailversand::zeilenumbrueche(mail.text));
  // Cleared after loading so that filling the editor does not count as an edit; nachricht relies
  // on this flag.
  Text->document()->setModified(false);
  Anhaenge = new QListWidget(this);
  Anhaenge->setMaximumHeight(90);
  for (const QString &a : mail.anhaenge) {
    auto *eintrag = new QListWidgetItem(QFileInfo(a).fileName(), Anhaenge);
    // The list shows the file name, while the full path kept under UserRole is what nachricht
    // sends.
    eintrag->setData(Qt::UserRole, a);
    eintrag->setToolTip(a);
  }

  auto *kopf = new QFormLayout;
  // Shows "Name <address>" when a sender name is set, otherwise the bare address.
  QString von = server.absendername.isEmpty() ? server.absender : server.absendername + QStringLiteral(" <") + server.absender + QLatin1Char('>');
  kopf->addRow(QStringLiteral("Von:"), new QLabel(von, this));
  kopf->addRow(QStringLiteral("&An:"), An);
  kopf->addRow(QStringLiteral("&Cc:"), Cc);
  kopf->addRow(QStringLiteral("&Bcc:"), Bcc);
  kopf->addRow(QStringLiteral("Be&treff:"), Betreff);

  auto *anhangknoepfe = new QVBoxLayout;
  auto *hinzu = new QPushButton(QStringLiteral("Anhang &hinzufügen …"), this);
  auto *weg = new QPushButton(QStringLiteral("Anhang &entfernen"), this);
  connect(hinzu, &QPushButton::clicked, this, &TMailverfassen::anhangHinzufuegen);
  connect(weg, &QPushButton::clicked, this, &TMailverfassen::anhangEntfernen);
  anhangknoepfe->addWidget(hinzu);
  anhangknoepfe->addWidget(weg);
  anhangknoepfe->addStretch();
  auto *anhangzeile = new QHBoxLayout;
  anhangzeile->addWidget(Anhaenge, 1);
  anhangzeile->addLayout(anhangknoepfe);

  Sendenbutton = new QPushButton(QStringLiteral("&Senden"), this);
  Abbrechenbutton = new QPushButton(QStringLiteral("&Abbrechen"), this);
  connect(Sendenbutton, &QPushButton::clicked, this, &TMailverfassen::Senden);
  connect(Abbrechenbutton, &QPushButton::clicked, this, &QDialog::reject);
  auto *knoepfe = Knopfzeile({Sendenbutton, Abbrechenbutton});

  auto *layout = new QVBoxLayout(this);
  layout->addLayout(kopf);
  layout->addWidget(Text, 1);
  layout->addWidget(new QLabel(QStringLiteral("Anhänge:"), this));
  layout->addLayout(anhangzeile);
  layout->addLayout(knoepfe);
  resize(720, 560);
}

TMailnachricht TMailverfassen::nachricht() const {
  TMailnachricht m = m_vorlage;
  m.an = adressenLesen(An);
  m.cc = adressenLesen(Cc);
  m.bcc = adressenLesen(Bcc);
  m.betreff = Betreff->text();
  // An untouched text goes out as the caller made it; an edited one as the editor writes it.
  if (Text->document()->isModified()) {
    m.text = Text->toHtml();
    // An edited plain-text mail is sent as HTML too, because the editor's HTML replaces the text.
    m.html = true;
  }
  // The attachments are rebuilt from the list in its order, so removed entries are dropped and
  // added ones included.
  m.anhaenge.clear();
  for (int i = 0; i < Anhaenge->count(); ++i)
    m.anhaenge << Anhaenge->item(i)->data(Qt::UserRole).toString();
  return m;
}

void TMailverfassen::Senden() {
  const TMailnachricht m = nachricht();
  const QString pruefung = Mailversand::nachrichtPruefen(m);
  // A non-empty result is the reason the mail cannot go. It is shown, and the dialog stays open
  // for correction.
  if (!pruefung.isEmpty()) {
    Meldungen::hinweis(pruefung, this);
    return;
  }
  // A server that never answers keeps the mail up to its time limit: the progress window lets the
  // user stop waiting, and the mail stays in the window. Once the server has the whole mail it may
  // take it: the wait goes on to its answer, so that a mail it took is recorded and not sent twice.
  QString fehler;
  bool ok = false;
  bool ungewiss = false;
  // The button is disabled while the background send runs so the mail cannot be started twice.
  Sendenbutton->setEnabled(false);
  Imhintergrundabwarten(
      [&](const std::atomic<bool> &abbruch) {
        ok = Mailversand::smtpSenden(
            m_server, m, &fehler, &abbruch,
            [] {
              TProgrammwarten::abbruchSperren(QStringLiteral("Die E-Mail ist beim Mailserver; seine Bestätigung steht noch aus.\n"
                                                             "Der Versand kann nicht mehr abgebrochen werden …"));
            },
            &ungewiss);
      },
      QStringLiteral("Die E-Mail wird gesendet …"));
  Sendenbutton->setEnabled(true);
  if (!ok) {
    // ungewiss picks the wording: sent or not is unknown, versus not sent. The server's error
    // follows after "\r".
    Meldungen::fehler((ungewiss ? QStringLiteral("Ob die E-Mail gesendet wurde, ist nicht bekannt.\r")
                                : QStringLiteral("Die E-Mail wurde nicht gesendet.\r")) +
                          fehler,
                      this);
    return;
  }
  // m_vorlage now holds the mail exactly as sent, including the edited addresses, text and
  // attachments.
  m_vorlage = m;
  gesendet = true;
  abbruch = false;
  accept();
}

void TMailverfassen::anhangHinzufuegen() {
  const QStringList dateien = Dateidialog::oeffnenMehrere(this, QStringLiteral("alle Dateien (*)"), {}, QStringLiteral("Anhang hinzufügen"));
  for (const QString &a : dateien) {
    auto *eintrag = new QListWidgetItem(QFileInfo(a).fileName(), Anhaenge);
    eintrag->setData(Qt::UserRole, a);
    eintrag->setToolTip(a);
  }
}

// Removes the selected attachment. With no selection currentItem is null and the delete does
// nothing.
void TMailverfassen::anhangEntfernen() { delete Anhaenge->currentItem(); }
