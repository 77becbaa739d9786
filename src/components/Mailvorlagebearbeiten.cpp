/*
 * Edits one mail template in a dialog. The constructor builds the form, fills the origin list and
 * the offer list from the database, and checks the offers already linked to the template. Two
 * entry functions drive it: Mailvorlagebearbeiten loads the row from mailvorlagen, runs the dialog
 * and writes the row back, while Mailvorlageimeditorbearbeiten fills it from a
 * TMailvorlagenbearbeitung and hands the edits back in that struct. In both, "&OK" first writes
 * the offer links itself and then sets speichern, the only flag the callers read.
 * Mailvorlageanlegen creates the empty row that is edited afterwards.
 */
#include "Mailvorlagebearbeiten.h"
#include "core/Verknuepfungen.h"

#include "Felderlisten.h"
#include "Vorlagenmenues.h"

#include "core/Datenbanken.h"
#include "platform/Eigenezeile.h"
#include "platform/Knopfzeile.h"
#include "platform/Meldungen.h"
#include "platform/Tabelle.h"
#include "platform/Verbindung.h"
#include "platform/Nachschlagebox.h"
#include "platform/Zeichengrenze.h"
#include "platform/Fensterlauf.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

// Only CR is replaced, so "a\r\nb" becomes "a<br>\nb", and a text with bare LF line ends comes
// back unchanged.
QString Zeilenumbruchersetzen(const QString &text) {
  QString t = text;
  return t.replace(QLatin1Char('\r'), QLatin1String("<br>"));
}

TMailvorlagenbearbeitenformular::TMailvorlagenbearbeitenformular(int vorlage, int fuehrung, QWidget *eltern)
    : QDialog(eltern), m_vorlage(vorlage), m_fuehrung(fuehrung) {
  setObjectName(QStringLiteral("Mailvorlagenbearbeitenformular"));
  setWindowTitle(QStringLiteral("E-Mailvorlage bearbeiten"));
  // Ties the window to its row of mailvorlagen; OKClick asks Eigenezeile::beendet about this
  // window before writing anything.
  Eigenezeile::anmelden(this, QStringLiteral("mailvorlagen"), vorlage);
  Edit1 = new QLineEdit(this);
  Zeichengrenzesetzen(Edit1, 100);
  Edit2 = new QLineEdit(this);
  Zeichengrenzesetzen(Edit2, 255);
  Memo1 = new QPlainTextEdit(this);
  AdvOfficeCheckBox1 = new QCheckBox(this);
  AdvOfficeCheckBox2 = new QCheckBox(this);
  ComboBox1 = new QComboBox(this);
  AngeboteListBox = new QListWidget(this);
  OKButton = new QPushButton(QStringLiteral("&OK"), this);
  AbbrechenButton = new QPushButton(QStringLiteral("&Abbrechen"), this);

  auto *kopf = new QFormLayout;
  kopf->addRow(QStringLiteral("Name:"), Edit1);
  kopf->addRow(QStringLiteral("Betreff:"), Edit2);
  kopf->addRow(QStringLiteral("für Gruppen nutzen:"), AdvOfficeCheckBox1);
  kopf->addRow(QStringLiteral("für Guides nutzen:"), AdvOfficeCheckBox2);
  kopf->addRow(QStringLiteral("Herkunft:"), ComboBox1);

  auto *textgruppe = new QGroupBox(QStringLiteral("Vorlagentext"), this);
  auto *textlayout = new QVBoxLayout(textgruppe);
  auto *hinweis = new QLabel(QStringLiteral("Platzhalter werden als &lt;Feldname&gt; geschrieben (Groß- und Kleinschreibung zählt). "
                                            "Eine Liste aller Felder finden Sie <a href=\"felder\">hier</a>. "
                                            "HTML-Auszeichnungen wie &lt;b&gt; sind erlaubt."),
                             textgruppe);
  hinweis->setObjectName(QStringLiteral("Hinweislabel"));
  hinweis->setWordWrap(true);
  connect(hinweis, &QLabel::linkActivated, this, &TMailvorlagenbearbeitenformular::FelderlisteClick);
  textlayout->addWidget(hinweis);
  textlayout->addWidget(Memo1);

  Angebotegruppe = new QGroupBox(QStringLiteral("Angebote"), this);
  Angebotegruppe->installEventFilter(this);
  auto *angebotelayout = new QVBoxLayout(Angebotegruppe);
  angebotelayout->addWidget(AngeboteListBox);

  auto *mitte = new QHBoxLayout;
  mitte->addWidget(textgruppe, 3);
  mitte->addWidget(Angebotegruppe, 1);
  auto *knoepfe = Knopfzeile({OKButton, AbbrechenButton});
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(kopf);
  layout->addLayout(mitte, 1);
  layout->addLayout(knoepfe);
  connect(OKButton, &QPushButton::clicked, this, &TMailvorlagenbearbeitenformular::OKClick);
  connect(AbbrechenButton, &QPushButton::clicked, this, &TMailvorlagenbearbeitenformular::AbbrechenClick);
  resize(820, 560);

  // The first item has no data and stands for no origin; every other item carries the key of a
  // herkunft row as its data, in name order.
  ComboBox1->addItem(QString(), QVariant());
  if (TDatenbank *db = Datenbank()) {
    for (const TDatensatz &h : db->Connection.zeilen(QStringLiteral("SELECT zaehler, herkunft FROM herkunft ORDER BY herkunft")))
      ComboBox1->addItem(h.alsText(QStringLiteral("herkunft")), h.alsInt(QStringLiteral("zaehler")));
    // Keys of the offers already linked to this template, used to preset each check box below.
    QSet<int> verknuepft;
    for (const TDatensatz &z :
         db->Connection.zeilen(QStringLiteral("SELECT angebot FROM mailvorlagenangebote WHERE mailvorlage = ?"), {m_vorlage}))
      verknuepft.insert(z.alsInt(QStringLiteral("angebot")));
    for (const TDatensatz &a :
         db->Connection.zeilen(QStringLiteral("SELECT zaehler, name FROM angebote WHERE name IS NOT NULL AND name <> '' ORDER BY name"))) {
      auto *eintrag = new QListWidgetItem(a.alsText(QStringLiteral("name")), AngeboteListBox);
      eintrag->setFlags(eintrag->flags() | Qt::ItemIsUserCheckable);
      eintrag->setCheckState(verknuepft.contains(a.alsInt(QStringLiteral("zaehler"))) ? Qt::Checked : Qt::Unchecked);
      // Keys are appended in the same order as the list items, so entry i of Angebotestrlist is
      // the key of item i; OKClick relies on that pairing when it reads the checks.
      Angebotestrlist << QString::number(a.alsInt(QStringLiteral("zaehler")));
    }
  }
}

void TMailvorlagenbearbeitenformular::showEvent(QShowEvent *ereignis) {
  // The base handler runs first, and the name field then takes the focus each time the window is
  // shown.
  QDialog::showEvent(ereignis);
  Edit1->setFocus();
}

// A press on the frame of the "Angebote" box, not on the list inside it, toggles every check; the
// event is still passed to the base, so it is not swallowed.
bool TMailvorlagenbearbeitenformular::eventFilter(QObject *objekt, QEvent *ereignis) {
  if (objekt == Angebotegruppe && ereignis->type() == QEvent::MouseButtonPress)
    AngeboteGruppeClick();
  return QDialog::eventFilter(objekt, ereignis);
}

// markieren starts true, so the first click checks all offers, the second unchecks all, and the
// third checks all again; the current checks are ignored.
void TMailvorlagenbearbeitenformular::AngeboteGruppeClick() {
  for (int i = 0; i < AngeboteListBox->count(); ++i)
    AngeboteListBox->item(i)->setCheckState(markieren ? Qt::Checked : Qt::Unchecked);
  markieren = !markieren;
}

void TMailvorlagenbearbeitenformular::FelderlisteClick() { Felderlisteanzeigen(m_fuehrung, QStringLiteral("fuehrungen"), this); }

void TMailvorlagenbearbeitenformular::OKClick() {
  TDatenbank *db = Datenbank();
  // A template gone at another workstation: the editor ends after the one message.
  if (Eigenezeile::beendet(this))
    return;
  // Links are written only for a stored template with a key above 0. If writing them fails, the
  // message is shown and the dialog stays open with the user's input.
  if (db && m_vorlage > 0) {
    const TListenhaken h = Listenhakenlesen(AngeboteListBox, Angebotestrlist);
    QString meldung;
    if (!Verknuepfungensetzen(db->Connection, TVerknuepfung::MailvorlageAngebote, m_vorlage, h.angezeigt, h.angekreuzt, &meldung)) {
      Meldungen::fehler(meldung, this);
      return;
    }
  }
  // speichern is what the callers test after the dialog closes, and only this path sets it.
  speichern = true;
  // Refills the template menus so that they show the edited template.
  Mailvorlagenmenuefuellen();
  accept();
}

void TMailvorlagenbearbeitenformular::AbbrechenClick() {
  speichern = false;
  reject();
}

int Mailvorlageanlegen() {
  TDatenbank *db = Datenbank();
  if (!db)
    return 0;
  TTabelle t(db->Connection, QStringLiteral("mailvorlagen"));
  // The row is inserted with default values only. A key that is missing or not above 0 counts as
  // failure, as does a table that could not be opened, and it is reported with the last error.
  if (t.oeffnen()) {
    TDatensatz z = t.neuerDatensatz();
    const QVariant neu = t.einfuegen(z);
    if (neu.isValid() && neu.toInt() > 0)
      return neu.toInt();
  }
  Meldungen::fehler(QStringLiteral("Fehlerhafte SQL-Abfrage.\r") + t.letzterFehler());
  return 0;
}

bool Mailvorlagebearbeiten(int vorlage, int fuehrung, QWidget *eltern) {
  TDatenbank *db = Datenbank();
  if (!db)
    return false;
  TTabelle t(db->Connection, QStringLiteral("mailvorlagen"));
  std::optional<TDatensatz> zeile = t.oeffnen() ? t.finden(vorlage) : std::nullopt;
  if (!zeile) {
    Meldungen::hinweis(QStringLiteral("Die E-Mailvorlage wurde nicht gefunden."), eltern);
    return false;
  }
  // Copy of the row as loaded, handed to aendern as the row's earlier state.
  const TDatensatz vorher = *zeile;
  TMailvorlagenbearbeitenformular f(vorlage, fuehrung, eltern);
  f.Edit1->setText(zeile->alsText(QStringLiteral("name")));
  f.Edit2->setText(zeile->alsText(QStringLiteral("betreff")));
  f.Memo1->setPlainText(zeile->alsText(QStringLiteral("text")));
  f.AdvOfficeCheckBox1->setChecked(zeile->alsBool(QStringLiteral("fuergruppen")));
  f.AdvOfficeCheckBox2->setChecked(zeile->alsBool(QStringLiteral("fuerguides")));
  // A key of 0 or below shows as the empty origin item.
  const int herkunft = zeile->alsSchluessel(QStringLiteral("herkunft"));
  Nachschlagebox::wertSetzen(f.ComboBox1, herkunft > 0 ? QVariant(herkunft) : QVariant());
  // A save that fails while the server is gone shows the editor again with what was typed.
  for (;;) {
    // Reset on each pass, so closing the window after a failed save ends the function with false.
    f.speichern = false;
    Fensterausfuehren(f);
    if (!f.speichern)
      return false;
    zeile->setzen(QStringLiteral("name"), f.Edit1->text());
    zeile->setzen(QStringLiteral("betreff"), f.Edit2->text());
    // Lines are stored with CR LF, as the mail conversion turns each CR into "<br>".
    zeile->setzen(QStringLiteral("text"), f.Memo1->toPlainText().replace(QLatin1Char('\n'), QLatin1String("\r\n")));
    zeile->setzen(QStringLiteral("fuergruppen"), f.AdvOfficeCheckBox1->isChecked() ? 1 : 0);
    zeile->setzen(QStringLiteral("fuerguides"), f.AdvOfficeCheckBox2->isChecked() ? 1 : 0);
    // An origin the list lacks comes back as it was stored.
    if (const QVariant h = Nachschlagebox::wert(f.ComboBox1); h.toInt() != herkunft)
      zeile->setzen(QStringLiteral("herkunft"), h);
    // Success leaves the loop. On failure the same dialog f, still holding the typed values, is
    // shown again only if eingabenBehalten agrees; otherwise the edit ends with false.
    if (t.aendern(*zeile, &vorher))
      break;
    Meldungen::fehler(QStringLiteral("Fehlerhafte SQL-Abfrage.\r") + t.letzterFehler(), eltern);
    if (!t.eingabenBehalten())
      return false;
  }
  // The menus are refilled only after a successful write.
  Mailvorlagenmenuefuellen();
  return true;
}

bool Mailvorlageimeditorbearbeiten(QWidget *eltern, TMailvorlagenbearbeitung &vorlage) {
  // fuehrung 0 is passed, so the field list link opens without a tour.
  TMailvorlagenbearbeitenformular f(vorlage.zaehler, 0, eltern);
  f.Edit1->setText(vorlage.name);
  f.Edit2->setText(vorlage.betreff);
  f.Memo1->setPlainText(vorlage.text);
  f.AdvOfficeCheckBox1->setChecked(vorlage.fuergruppen);
  f.AdvOfficeCheckBox2->setChecked(vorlage.fuerguides);
  // The origin is matched by name from index 1, ignoring case. No match or an empty name leaves
  // index 0, the empty item; for example, "presse" selects an item named "Presse".
  int herkunft = 0;
  for (int i = 1; i < f.ComboBox1->count() && !vorlage.herkunft.isEmpty(); ++i)
    if (f.ComboBox1->itemText(i).compare(vorlage.herkunft, Qt::CaseInsensitive) == 0) {
      herkunft = i;
      break;
    }
  f.ComboBox1->setCurrentIndex(herkunft);
  Fensterausfuehren(f);
  if (!f.speichern)
    return false;
  vorlage.name = f.Edit1->text();
  vorlage.betreff = f.Edit2->text();
  // Lines are stored with CR LF, as the mail conversion turns each CR into "<br>".
  vorlage.text = f.Memo1->toPlainText().replace(QLatin1Char('\n'), QLatin1String("\r\n"));
  vorlage.fuergruppen = f.AdvOfficeCheckBox1->isChecked();
  vorlage.fuerguides = f.AdvOfficeCheckBox2->isChecked();
  // Index 0 gives an empty name, which means no origin.
  vorlage.herkunft = f.ComboBox1->currentIndex() > 0 ? f.ComboBox1->currentText() : QString();
  return true;
}
