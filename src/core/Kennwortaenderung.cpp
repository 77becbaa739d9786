/*
 * Lets the logged-in user change their own password, then deletes the set-up's first-password file
 * if it named that user. The constructor builds the fields. OKbuttonClick checks, in order, the
 * confirmation, non-emptiness, the table, the user's record and the old password, and only then
 * writes the new hash through m_nutzer. A failed input check keeps the dialog open with a message;
 * a missing table or record closes it through reject.
 */
#include "Kennwortaenderung.h"

#include "Datenbanken.h"
#include "Konfiguration.h"
#include "Programmordner.h"
#include "platform/Kennwort.h"
#include "platform/Knopfzeile.h"
#include "platform/Meldungen.h"
#include "platform/Tabelle.h"

#include <QDebug>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

void Erstkennwortdateientfernen(const QString &benutzername) {
  const QString datei = Datenordner() + QStringLiteral("/erstes-kennwort.txt");
  QFile f(datei);
  // A missing or unreadable file means there is nothing to remove, so the function returns without
  // a message.
  if (!f.open(QIODevice::ReadOnly))
    return;
  // Only the file of this user's password ("Benutzer: <name>"); another's stays.
  bool seine = false;
  for (const QByteArray &zeile : f.readAll().split('\n')) {
    const QString z = QString::fromUtf8(zeile).trimmed();
    // mid(9) skips the nine characters of "Benutzer:"; both names are trimmed and compared without
    // letter case, so "Benutzer:  Admin " matches "admin".
    if (z.startsWith(QLatin1String("Benutzer:")) &&
        z.mid(9).trimmed().compare(benutzername.trimmed(), Qt::CaseInsensitive) == 0)
      seine = true;
  }
  f.close();
  // A failed delete is only logged; the password change that led here still stands.
  if (seine && !f.remove())
    qWarning().noquote() << "Die Datei" << datei << "mit dem ersten Kennwort konnte nicht gelöscht werden:" << f.errorString();
}

TKennwortaendern::TKennwortaendern(QWidget *eltern, TTabelle *nutzer) : QDialog(eltern), m_nutzer(nutzer) {
  // Without a given table the data module's user table is used; with neither, m_nutzer stays null
  // and OK later closes the dialog through reject.
  if (!m_nutzer && Datenbank())
    m_nutzer = &Datenbank()->Nutzer;
  setWindowTitle(QStringLiteral("Kennwortänderung"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

  Benutzernamelabel = new QLabel(Konfig.Benutzername, this);
  QFont fett = Benutzernamelabel->font();
  fett.setBold(true);
  Benutzernamelabel->setFont(fett);
  Altesedit = new QLineEdit(this);
  Neuesedit = new QLineEdit(this);
  Bestaetigungedit = new QLineEdit(this);
  for (QLineEdit *e : {Altesedit, Neuesedit, Bestaetigungedit}) {
    e->setEchoMode(QLineEdit::Password);
    e->setMinimumWidth(180);
  }
  Hinweislabel = new QLabel(QStringLiteral("Hinweis: \nBeachten Sie die Groß- und Kleinschreibung bei Kennwörtern."), this);
  OKbutton = new QPushButton(QStringLiteral("&OK"), this);
  Abbrechenbutton = new QPushButton(QStringLiteral("&Abbrechen"), this);

  auto *raster = new QGridLayout;
  auto zeile = [&](int r, const QString &text, QWidget *feld) {
    auto *l = new QLabel(text, this);
    // Only line edits become a caption's buddy; the bold user-name label cannot take input.
    if (qobject_cast<QLineEdit *>(feld))
      l->setBuddy(feld);
    raster->addWidget(l, r, 0);
    raster->addWidget(feld, r, 1);
  };
  zeile(0, QStringLiteral("Benutzername:"), Benutzernamelabel);
  zeile(1, QStringLiteral("Altes Kennwort:"), Altesedit);
  zeile(2, QStringLiteral("Neues Kennwort:"), Neuesedit);
  zeile(3, QStringLiteral("Neues Kennwort bestätigen:"), Bestaetigungedit);
  auto *knoepfe = Knopfzeile({OKbutton, Abbrechenbutton});
  auto *haupt = new QVBoxLayout(this);
  haupt->addLayout(raster);
  haupt->addWidget(Hinweislabel);
  haupt->addLayout(knoepfe);
  haupt->setSizeConstraint(QLayout::SetFixedSize);

  connect(OKbutton, &QPushButton::clicked, this, &TKennwortaendern::OKbuttonClick);
  connect(Abbrechenbutton, &QPushButton::clicked, this, &QDialog::reject);
}

TKennwortaendern::~TKennwortaendern() = default;

void TKennwortaendern::OKbuttonClick() {
  // The confirmation check runs before any table access, so a typo just clears both new fields.
  if (Neuesedit->text() != Bestaetigungedit->text()) {
    Meldungen::hinweis(QStringLiteral("Die beiden Kennwörter stimmen nicht überein. "
                                      "Bitte geben Sie Ihr neues Kennwort in beide Eingabefelder ein."),
                       this);
    Neuesedit->clear();
    Bestaetigungedit->clear();
    Neuesedit->setFocus();
    return;
  }
  // An empty password would lock nobody out: every user needs one.
  if (Neuesedit->text().isEmpty()) {
    Meldungen::hinweis(QStringLiteral("Bitte geben Sie ein neues Kennwort ein."), this);
    Neuesedit->setFocus();
    return;
  }
  // If the table is missing, is not open and cannot be opened, the dialog ends without a message.
  if (!m_nutzer || (!m_nutzer->offen() && !m_nutzer->oeffnen())) {
    reject();
    return;
  }
  // The row is looked up by the logged-in user's number; if none is found, the dialog closes as if
  // the table were missing.
  std::optional<TDatensatz> zeile = m_nutzer->finden(Konfig.Benutzernr);
  if (!zeile) {
    reject();
    return;
  }
  // A wrong old password clears all three fields, so nothing typed is kept for a retry.
  if (!Kennwort::pruefen(Altesedit->text(), zeile->alsText(QStringLiteral("passwort")))) {
    Meldungen::hinweis(QStringLiteral("Das Kennwort ist falsch. Bitte geben Sie Ihr altes Kennwort ein."), this);
    Altesedit->clear();
    Neuesedit->clear();
    Bestaetigungedit->clear();
    Altesedit->setFocus();
    return;
  }
  const QString hash = Kennwort::hashen(Neuesedit->text());
  // The change record holds only zaehler, as the row key, and passwort, so it sets no other column
  // of the user's row.
  TDatensatz neu(zeile->tabelle(), {QStringLiteral("zaehler"), QStringLiteral("passwort")});
  neu.setzen(QStringLiteral("zaehler"), Konfig.Benutzernr);
  neu.setzen(QStringLiteral("passwort"), hash);
  // An empty hash counts as a failed save, so aendern is never called with it; the dialog stays
  // open and shows the table's last error.
  if (hash.isEmpty() || !m_nutzer->aendern(neu)) {
    Meldungen::fehler(QStringLiteral("Das Kennwort konnte nicht gespeichert werden.\r") + m_nutzer->letzterFehler(), this);
    return;
  }
  // The name comes from the stored row and not from the label before the first-password file is
  // checked.
  Erstkennwortdateientfernen(zeile->alsText(QStringLiteral("benutzername")));
  Altesedit->clear();
  Neuesedit->clear();
  Bestaetigungedit->clear();
  Meldungen::hinweis(QStringLiteral("Ihr Kennwort wurde erfolgreich geändert."), this);
  accept();
}
