/*
 * Edits the paying, reduced and free participant counts of one tour, or of the whole split group
 * it belongs to, and writes them back. fuehrungLaden fills two sets of counts from the database:
 * the tour's own counts and the group's sums. The splitt box picks which set the spin boxes show
 * and which set user edits go into, and every edit recomputes sum and price. OKButtonClick copies
 * the boxes into the tour's fields, and Teilnehmerdetailsspeichern, called afterwards with the
 * closed dialog, writes them in one transaction, sharing them out over the group when splitt is
 * ticked.
 */
#include "Teilnehmerdetails.h"

#include "core/Eintragschreiben.h"
#include "Fuehrungkopieren.h"

#include <algorithm>

#include "core/Feldtitel.h"
#include "core/Fuehrungsabfragen.h"
#include "core/Konfiguration.h"
#include "platform/Meldungen.h"
#include "platform/Tabelle.h"
#include "platform/Verbindung.h"
#include "platform/Zahlfeld.h"
#include "platform/Eingabetaste.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {


// Count box for the dialog: whole numbers from 0 to 99999, right-aligned, so a negative count
// cannot be entered.
QSpinBox *anzahlfeld(const QString &name, QWidget *eltern) {
  auto *spin = new TGanzzahlfeld(eltern);
  spin->setObjectName(name);
  spin->setRange(0, 99999);
  spin->setAlignment(Qt::AlignRight);
  return spin;
}

} // namespace

// Formats with the German locale and two decimals, so 0 gives "0,00 €" and 12.5 gives "12,50 €".
QString Preistextbilden(double betrag) {
  return QLocale(QLocale::German, QLocale::Germany).toString(betrag, 'f', 2) + QStringLiteral(" €");
}

TTeilnehmerdetails::TTeilnehmerdetails(QWidget *owner) : QDialog(owner) {
  setObjectName(QStringLiteral("Teilnehmerdetails"));
  setWindowTitle(QStringLiteral("Teilnehmerdetails"));
  Eingabetasteeinrichten(this, true);

  auto *teilnehmer = new QGroupBox(QStringLiteral("Teilnehmer"), this);
  Label2 = new QLabel(QStringLiteral("0"), teilnehmer);
  Label2->setObjectName(QStringLiteral("Label2"));
  zEdit = anzahlfeld(QStringLiteral("zEdit"), teilnehmer);
  eEdit = anzahlfeld(QStringLiteral("eEdit"), teilnehmer);
  fEdit = anzahlfeld(QStringLiteral("fEdit"), teilnehmer);
  Label1 = new QLabel(QStringLiteral("0"), teilnehmer);
  Label1->setObjectName(QStringLiteral("Label1"));
  // The box stays disabled until fuehrungLaden finds a split group with at least one sharing part.
  splitt = new QCheckBox(QStringLiteral("alle gesplitteten Angebote mit einbeziehen"), teilnehmer);
  splitt->setObjectName(QStringLiteral("splitt"));
  auto *form = new QFormLayout(teilnehmer);
  form->addRow(QStringLiteral("geplante:"), Label2);
  form->addRow(QStringLiteral("zu zahlende:"), zEdit);
  form->addRow(QStringLiteral("ermäßigte:"), eEdit);
  form->addRow(QStringLiteral("freie:"), fEdit);
  form->addRow(QStringLiteral("Summe:"), Label1);
  form->addRow(splitt);

  auto *preis = new QGroupBox(QStringLiteral("Preis"), this);
  Label6 = new QLabel(preis);
  Label6->setObjectName(QStringLiteral("Label6"));
  Label6->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  auto *preislayout = new QVBoxLayout(preis);
  preislayout->addWidget(Label6);

  OKButton = new QPushButton(QStringLiteral("&OK"), this);
  OKButton->setObjectName(QStringLiteral("OKButton"));
  AbbrechenButton = new QPushButton(QStringLiteral("&Abbrechen"), this);
  AbbrechenButton->setObjectName(QStringLiteral("AbbrechenButton"));
  auto *knoepfe = new QHBoxLayout;
  knoepfe->addStretch();
  knoepfe->addWidget(OKButton);
  knoepfe->addWidget(AbbrechenButton);

  auto *haupt = new QVBoxLayout(this);
  haupt->addWidget(teilnehmer);
  haupt->addWidget(preis);
  haupt->addLayout(knoepfe);

  // The program's own changes of the spin boxes run with their signals blocked: every change
  // that arrives here is the user's.
  for (QSpinBox *s : {zEdit, eEdit, fEdit})
    connect(s, &QSpinBox::valueChanged, this, [this, s](int wert) { zahlGeaendert(s, wert); });
  // clicked comes only from user clicks, not from the setChecked calls in fuehrungLaden, which
  // call zahlenanzeigen themselves. Toggling only switches which set is shown; values typed into
  // the other set stay in its fields.
  connect(splitt, &QCheckBox::clicked, this, [this] { zahlenanzeigen(); });
  connect(OKButton, &QPushButton::clicked, this, &TTeilnehmerdetails::OKButtonClick);
  connect(AbbrechenButton, &QPushButton::clicked, this, &TTeilnehmerdetails::AbbrechenButtonClick);
}

// Reads the tour row by key. With no row it returns false and tells the user only when the
// connection recorded an error, so an unknown key fails silently. On success every count field is
// reset, so the dialog can be loaded again for another tour.
bool TTeilnehmerdetails::fuehrungLaden(TVerbindung &v, int fuehrung) {
  const QList<TDatensatz> z =
      v.zeilen(QStringLiteral("SELECT zaehler, themennr, preis, teilnehmerzahl, zuzahlendeteilnehmer, teilnehmerermaessigt, "
                              "teilnehmerfrei, gesplittetvon FROM fuehrungen WHERE zaehler = ?"),
               {fuehrung});
  if (z.isEmpty()) {
    if (!v.letzterFehler().isEmpty())
      Meldungen::hinweis(Meldungen::fehlerhafteAbfrage());
    return false;
  }
  const TDatensatz &f = z.first();
  fuehrungsnr = fuehrung;
  // Keeps the columns of the second set from Fuehrungsspaltensaetze() as read.
  // Teilnehmerdetailsspeichern checks this tour against them.
  gelesen = TDatensatz();
  for (const QString &s : Fuehrungsspaltensaetze().at(1))
    gelesen.setzen(s, f.wert(s));
  fuehrungTeilnehmer = f.alsInt(QStringLiteral("teilnehmerzahl"));
  fuehrungzuzahlen = f.alsInt(QStringLiteral("zuzahlendeteilnehmer"));
  fuehrungermaessigt = f.alsInt(QStringLiteral("teilnehmerermaessigt"));
  fuehrungfrei = f.alsInt(QStringLiteral("teilnehmerfrei"));
  Preis = f.alsDouble(QStringLiteral("preis"));
  bool gelesen = true;
  Themenpreis = Themenpreisdatenlesen(v, f.alsInt(QStringLiteral("themennr")), &gelesen);
  if (!gelesen) {
    // Without the topic the price shown would be 0.
    Meldungen::hinweis(Meldungen::fehlerhafteAbfrage());
    return false;
  }

  // Without a split group both sets start equal, so toggling splitt would change nothing shown.
  zusammenTeilnehmer = fuehrungTeilnehmer;
  zusammenzuzahlen = fuehrungzuzahlen;
  zusammenermaessigt = fuehrungermaessigt;
  zusammenfrei = fuehrungfrei;
  splittteile = 1;
  splitt->setEnabled(false);
  splitt->setChecked(false);
  const int gruppe = f.alsInt(QStringLiteral("gesplittetvon"));
  if (gruppe >= 1) {
    // With COALESCE the aggregates always yield one row, even for a group with no sharing parts
    // (COUNT 0, sums 0), so an empty result means the query failed. Parts flagged
    // teilnehmernichtgesplittet are left out of the count and the sums.
    const QList<TDatensatz> s =
        v.zeilen(QStringLiteral("SELECT COUNT(*) AS teile, COALESCE(SUM(teilnehmerzahl), 0) AS t, COALESCE(SUM(zuzahlendeteilnehmer), 0) AS z, "
                                "COALESCE(SUM(teilnehmerermaessigt), 0) AS e, COALESCE(SUM(teilnehmerfrei), 0) AS f FROM fuehrungen "
                                "WHERE gesplittetvon = ? AND (teilnehmernichtgesplittet = 0 OR teilnehmernichtgesplittet IS NULL)"),
                 {gruppe});
    if (s.isEmpty()) {
      Meldungen::hinweis(Meldungen::fehlerhafteAbfrage());
      return false;
    }
    splittteile = s.first().alsInt(QStringLiteral("teile"));
    zusammenTeilnehmer = s.first().alsInt(QStringLiteral("t"));
    zusammenzuzahlen = s.first().alsInt(QStringLiteral("z"));
    zusammenermaessigt = s.first().alsInt(QStringLiteral("e"));
    zusammenfrei = s.first().alsInt(QStringLiteral("f"));
    // Sharing out needs at least one part that takes a share.
    splitt->setEnabled(splittteile > 0);
    splitt->setChecked(splittteile > 0);
  }
  zahlenanzeigen();
  return true;
}

void TTeilnehmerdetails::showEvent(QShowEvent *ereignis) {
  QDialog::showEvent(ereignis);
  zahlenanzeigen();
}

// Pushes the active set into the spin boxes with their signals blocked, so zahlGeaendert does not
// fire and write the same values back, then refreshes sum and price. Label2 shows the planned
// total as read, and edits do not change it.
void TTeilnehmerdetails::zahlenanzeigen() {
  const bool gruppe = splitt->isChecked();
  Label2->setText(QString::number(gruppe ? zusammenTeilnehmer : fuehrungTeilnehmer));
  const int werte[] = {gruppe ? zusammenzuzahlen : fuehrungzuzahlen, gruppe ? zusammenermaessigt : fuehrungermaessigt,
                       gruppe ? zusammenfrei : fuehrungfrei};
  QSpinBox *spins[] = {zEdit, eEdit, fEdit};
  for (int i = 0; i < 3; ++i) {
    const QSignalBlocker sperre(spins[i]);
    spins[i]->setValue(werte[i]);
  }
  Summeundpreisanzeigen();
}

void TTeilnehmerdetails::Summeundpreisanzeigen() {
  const bool gruppe = splitt->isChecked();
  const int zuzahlen = gruppe ? zusammenzuzahlen : fuehrungzuzahlen;
  const int ermaessigt = gruppe ? zusammenermaessigt : fuehrungermaessigt;
  const int frei = gruppe ? zusammenfrei : fuehrungfrei;
  Label1->setText(QString::number(zuzahlen + ermaessigt + frei));
  // The free count enters the sum but not the price: only the paying and reduced counts go to
  // Themenpreisberechnen, with the topic data and the tour's price. For example, 10 paying, 2
  // reduced and 3 free show Summe 15.
  Label6->setText(Preistextbilden(Themenpreisberechnen(Themenpreis, zuzahlen, true, ermaessigt, Preis)));
}

// Stores the value in the field of the set currently shown. For example, with splitt ticked a
// change of eEdit sets zusammenermaessigt and leaves fuehrungermaessigt untouched.
void TTeilnehmerdetails::zahlGeaendert(QSpinBox *spin, int wert) {
  const bool gruppe = splitt->isChecked();
  if (spin == zEdit)
    (gruppe ? zusammenzuzahlen : fuehrungzuzahlen) = wert;
  else if (spin == eEdit)
    (gruppe ? zusammenermaessigt : fuehrungermaessigt) = wert;
  else
    (gruppe ? zusammenfrei : fuehrungfrei) = wert;
  Summeundpreisanzeigen();
}

void TTeilnehmerdetails::OKButtonClick() {
  // Text typed into a box but not yet taken counts as well.
  for (QSpinBox *s : {zEdit, eEdit, fEdit})
    s->interpretText();
  // The tour fields take whichever set the boxes show. With splitt ticked they receive the group's
  // totals, which Teilnehmerdetailsspeichern then divides among the parts.
  fuehrungzuzahlen = zEdit->value();
  fuehrungermaessigt = eEdit->value();
  fuehrungfrei = fEdit->value();
  abbruch = false;
  accept();
}

void TTeilnehmerdetails::AbbrechenButtonClick() {
  abbruch = true;
  reject();
}

bool Teilnehmerdetailsspeichern(TVerbindung &v, const TTeilnehmerdetails &d, QHash<int, TDatensatz> *gesehen, QStringList *nichtuebernommen,
                                QStringList *hiernichtuebernommen) {
  // Nothing is written when writing tours is not configured, when the dialog was cancelled, or
  // when it never loaded a tour (fuehrungsnr still 0).
  if (!Konfig.benutzerfuehrungenschreiben || d.abbruch || d.fuehrungsnr <= 0)
    return false;
  const int z = d.fuehrungzuzahlen, e = d.fuehrungermaessigt, f = d.fuehrungfrei;
  auto zaehlen = [](TDatensatz &zeile, int zz, int ze, int zf) {
    zeile.setzen(QStringLiteral("zuzahlendeteilnehmer"), zz);
    zeile.setzen(QStringLiteral("teilnehmerermaessigt"), ze);
    zeile.setzen(QStringLiteral("teilnehmerfrei"), zf);
    zeile.setzen(QStringLiteral("teilnehmerzahl"), zz + ze + zf);
  };
  bool ok = false;
  {
    TTransaktion transaktion(v);
    ok = transaktion.ok();
    TTabellenzugang t(v, QStringLiteral("fuehrungen"));
    ok = ok && t->bereit();
    // The group key is read again inside the transaction instead of being kept from fuehrungLaden.
    // With splitt unticked, or a failed start, gruppe is 0 and the whole counts go to this tour
    // alone.
    const int gruppe = ok && d.splitt->isChecked()
                           ? v.einzelwert(QStringLiteral("SELECT gesplittetvon FROM fuehrungen WHERE zaehler = ?"), {d.fuehrungsnr}).toInt()
                           : 0;
    int rz = z, re = e, rf = f;
    if (ok && gruppe >= 1 && d.splittteile > 0) {
      const int n = d.splittteile;
      // Worked example: z = 10 over n = 3 parts gives qz = 3 for every other part and rz = 3 + 10
      // - 9 = 4 for this tour, so the parts add up to 10 again.
      const int qz = z / n, qe = e / n, qf = f / n;
      rz = qz + z - qz * n;
      re = qe + e - qe * n;
      rf = qf + f - qf * n;
      // Every other part, also one that once received the full count, takes a whole share. The
      // parts stay locked: none found here goes before it is written.
      QSqlQuery q = v.neueAbfrage();
      ok = v.ausfuehren(q, QStringLiteral("SELECT zaehler FROM fuehrungen WHERE gesplittetvon = ? ORDER BY zaehler FOR UPDATE"), {gruppe});
      QList<int> teile;
      while (ok && q.next())
        teile << q.value(0).toInt();
      for (int i = 0; ok && i < teile.size(); ++i) {
        if (teile[i] == d.fuehrungsnr)
          continue;
        TDatensatz neu;
        neu.setzen(QStringLiteral("zaehler"), teile[i]);
        zaehlen(neu, qz, qe, qf);
        TDatensatz *bekannt = nullptr;
        if (gesehen)
          if (auto g = gesehen->find(teile[i]); g != gesehen->end())
            bekannt = &*g;
        // The check uses the other part's row as the form read it when gesehen holds one;
        // otherwise bekannt stays null. The loop stops at the first failed write.
        ok = Splittteilschreiben(v, *t, neu, bekannt, nichtuebernommen);
      }
    }
    // This tour, checked against the counts the dialog read.
    if (ok) {
      TDatensatz neu;
      neu.setzen(QStringLiteral("zaehler"), d.fuehrungsnr);
      zaehlen(neu, rz, re, rf);
      // This tour is checked against its own row as fuehrungLaden read it, with the key added so
      // that the row is named.
      TDatensatz gelesen = d.gelesen;
      gelesen.setzen(QStringLiteral("zaehler"), d.fuehrungsnr);
      ok = Splittteilschreiben(v, *t, neu, &gelesen, hiernichtuebernommen);
    }
    // Commits only when every earlier step succeeded; any failure skips the commit and is reported
    // once below.
    ok = ok && transaktion.bestaetigen();
  }
  if (!ok)
    Meldungen::hinweis(Meldungen::fehlerhafteAbfrage());
  return ok;
}
