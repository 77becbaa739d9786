/*
 * A dialog that assigns a guide either to one tour or, with alleCheckbox ticked, to every tour in
 * the fuehrungen list. In single mode Edit1 holds the tour key and Edit2 the guide key. In "all"
 * mode Edit2 is hidden and Edit1 holds the guide key. On every text change, Eingabenpruefen reads
 * the tour and guide again, fills the labels, enables Zuordnen and remembers the guide the tour
 * had in m_gezeigterGuide. Fuehrungzuordnen passes that remembered guide as the condition of the
 * write, so a change made at another workstation is reported as a conflict. Allezuordnen writes
 * all tours inside one transaction. The free function Fuehrungmirzuordnen assigns the user's own
 * guide to a tour that has none.
 */
#include "Guidezuordnung.h"

#include <QSqlQuery>

#include "Guideauswahl.h"
#include "Planungsroutinen.h"
#include "core/Datenbanken.h"
#include "core/Konfiguration.h"
#include "core/Tools.h"
#include "platform/Bedingung.h"
#include "platform/Knopfzeile.h"
#include "platform/Meldungen.h"
#include "platform/Verbindung.h"
#include "core/Fuehrungsabfragen.h"
#include "platform/Fensterlauf.h"
#include "platform/Sanduhr.h"
#include "platform/Tabelle.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A key field's number, 0 when it holds none.
int schluessel(const QLineEdit *feld) {
  // Anything that is not a whole positive number counts as no key. For example, " 42 " gives 42,
  // while "4-2", "-3" and "" give 0.
  bool zahl = false;
  const int n = feld->text().trimmed().toInt(&zahl);
  return zahl && n > 0 ? n : 0;
}

QString nameMitVorname(const TDatensatz &z) {
  const QString vorname = z.alsText(QStringLiteral("vorname"));
  // Gives the name alone when the first name is empty, for example "Meier", or else "Meier, Anna".
  return z.alsText(QStringLiteral("name")) + (vorname.isEmpty() ? QString() : QStringLiteral(", ") + vorname);
}

} // namespace

TGuidezuordnung::TGuidezuordnung(QWidget *eltern) : QDialog(eltern) {
  setObjectName(QStringLiteral("Guidezuordnung"));
  setWindowTitle(QStringLiteral("Guidezuordnung"));
  setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

  auto *anleitung = new QLabel(QStringLiteral("Bitte geben Sie die mitgeteile Nummernfolge ohne Bindestriche oder Leerzeichen ein "
                                              "oder wählen einen Guide aus."));
  anleitung->setWordWrap(true);
  Edit1 = new QLineEdit;
  Edit1->setObjectName(QStringLiteral("Edit1"));
  Strich = new QLabel(QStringLiteral("-"));
  Edit2 = new QLineEdit;
  Edit2->setObjectName(QStringLiteral("Edit2"));
  ToolButton12 = new QToolButton;
  ToolButton12->setObjectName(QStringLiteral("ToolButton12"));
  ToolButton12->setText(QStringLiteral("Guide auswählen"));
  auto *eingabe = new QHBoxLayout;
  eingabe->addWidget(Edit1);
  eingabe->addWidget(Strich);
  eingabe->addWidget(Edit2);
  eingabe->addWidget(ToolButton12);

  Label6 = new QLabel;
  Label5 = new QLabel;
  Label7 = new QLabel;
  Label8 = new QLabel(QStringLiteral("Führung bereits zugeordnet, "));
  Label8->setStyleSheet(QStringLiteral("color: red"));
  // Stays hidden until Eingabenpruefen finds a tour that already has a real guide.
  Label8->hide();
  Button3 = new QPushButton(QStringLiteral("öffnen"));
  Button3->setObjectName(QStringLiteral("Button3"));
  Button3->setToolTip(QStringLiteral("Führung öffnen"));
  Button3->setEnabled(false);
  auto *angaben = new QGridLayout;
  angaben->addWidget(new QLabel(QStringLiteral("Guide:")), 0, 0);
  angaben->addWidget(Label6, 0, 1, 1, 2);
  angaben->addWidget(new QLabel(QStringLiteral("Führung:")), 1, 0);
  angaben->addWidget(Label5, 1, 1);
  angaben->addWidget(Button3, 1, 2);
  angaben->addWidget(Label7, 2, 1, 1, 2);
  angaben->addWidget(Label8, 3, 1, 1, 2);
  angaben->setColumnStretch(1, 1);

  auto *hinweis = new QLabel(QStringLiteral("Sie können eine oder mehrere Führungen einem Guide zuordnen."));
  alleCheckbox = new QCheckBox(QStringLiteral("Diesen Guide allen angezeigten Angeboten zuordnen."));
  alleCheckbox->setObjectName(QStringLiteral("alleCheckbox"));
  Button1 = new QPushButton(QStringLiteral("&Zuordnen"));
  Button1->setObjectName(QStringLiteral("Button1"));
  // Enabled only by Eingabenpruefen, once both a tour and a guide have been found, or in "all"
  // mode once Edit1 is not empty.
  Button1->setEnabled(false);
  Button2 = new QPushButton(QStringLiteral("&Abbrechen"));
  Button2->setObjectName(QStringLiteral("Button2"));
  auto *knoepfe = Knopfzeile({Button1, Button2});

  auto *haupt = new QVBoxLayout(this);
  haupt->addWidget(anleitung);
  haupt->addLayout(eingabe);
  haupt->addLayout(angaben);
  haupt->addWidget(hinweis);
  haupt->addWidget(alleCheckbox);
  haupt->addLayout(knoepfe);
  resize(520, 260);

  connect(Edit1, &QLineEdit::textChanged, this, &TGuidezuordnung::Eingabenpruefen);
  connect(Edit2, &QLineEdit::textChanged, this, &TGuidezuordnung::Eingabenpruefen);
  connect(alleCheckbox, &QCheckBox::toggled, this, &TGuidezuordnung::alleUmschalten);
  connect(ToolButton12, &QToolButton::clicked, this, &TGuidezuordnung::guideAuswaehlen);
  connect(Button3, &QPushButton::clicked, this, &TGuidezuordnung::oeffnen);
  connect(Button1, &QPushButton::clicked, this, [this] {
    // When the write fails or is refused, the dialog stays open and abbruch stays as it was.
    if (alleCheckbox->isChecked() ? !Allezuordnen() : !Fuehrungzuordnen())
      return;
    abbruch = false;
    accept();
  });
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

void TGuidezuordnung::showEvent(QShowEvent *ereignis) {
  // Without a list of shown tours (the planner) there is nothing to assign "all" to.
  alleCheckbox->setEnabled(!fuehrungen.isEmpty());
  QDialog::showEvent(ereignis);
}

TVerbindung &TGuidezuordnung::verbindung() const { return Datenbank()->Connection; }

void TGuidezuordnung::alleUmschalten() {
  const bool alle = alleCheckbox->isChecked();
  // Switching modes leaves Edit1's text in place, and that text is then read as the other kind of
  // key. The Eingabenpruefen call at the end re-evaluates it.
  Label5->setText(alle ? QStringLiteral("alle Führungen") : QString());
  Edit2->setVisible(!alle);
  Strich->setVisible(!alle);
  Label7->setVisible(!alle);
  Button3->setEnabled(!alle && Fuehrungsformularverfuegbar());
  Label8->hide();
  Eingabenpruefen();
}

void TGuidezuordnung::Eingabenpruefen() {
  TVerbindung &v = verbindung();
  if (alleCheckbox->isChecked()) {
    // In "all" mode only non-empty input is required here; whether the number names a guide is
    // checked in Allezuordnen.
    Button1->setEnabled(!Edit1->text().trimmed().isEmpty());
    return;
  }
  Label8->hide();
  // Reset first, so a tour that cannot be found leaves no expected guide behind from an earlier
  // input.
  m_gezeigterGuide = QVariant();
  const int fuehrung = schluessel(Edit1);
  // The LEFT JOIN still finds a tour without a group; the column gruppe is then NULL and the group
  // label falls back to the organisation.
  const QList<TDatensatz> f =
      fuehrung > 0 ? v.zeilen(QStringLiteral("SELECT f.von, f.teilnehmerzahl, f.guidenr, g.name, g.vorname, g.organisation, g.zaehler AS gruppe "
                                             "FROM fuehrungen f LEFT JOIN gruppen g ON g.zaehler = f.gruppennr WHERE f.zaehler = ?"),
                              {fuehrung})
                   : QList<TDatensatz>();
  if (!f.isEmpty()) {
    const TDatensatz &z = f.first();
    Button3->setEnabled(Fuehrungsformularverfuegbar());
    Label7->setText(z.alsText(QStringLiteral("teilnehmerzahl")) + QStringLiteral(" Teiln. am ") +
                    z.alsDatumZeit(QStringLiteral("von")).toString(QStringLiteral("dd.MM.yyyy hh:mm")));
    // An institution known only by its organisation shows that: an empty label would keep
    // "Zuordnen" disabled for every such group.
    const QString gruppe = z.istNull(QStringLiteral("gruppe")) ? QString() : nameMitVorname(z);
    Label5->setText(gruppe.trimmed().isEmpty() ? z.alsText(QStringLiteral("organisation")) : gruppe);
    // Stored as the raw value, NULL included, because it becomes the condition of the write in
    // Fuehrungzuordnen.
    m_gezeigterGuide = z.wert(QStringLiteral("guidenr"));
    const int guide = z.alsInt(QStringLiteral("guidenr"));
    // No warning is shown for the placeholder guide or for a NULL guidenr. For example, with
    // nichtgebuchterGuide "7", a tour whose guidenr is 7 counts as unassigned.
    if (QString::number(guide) != Konfig.nichtgebuchterGuide && !z.istNull(QStringLiteral("guidenr"))) {
      Label8->setText(QStringLiteral("Führung bereits zugeordnet, "));
      const QList<TDatensatz> g = v.zeilen(QStringLiteral("SELECT name, vorname FROM guides WHERE zaehler = ?"), {guide});
      // When the assigned guide row no longer exists, the label keeps the generic text without a
      // name.
      if (!g.isEmpty())
        Label8->setText(QStringLiteral("Führung bereits zugeordnet, ") + g.first().alsText(QStringLiteral("name")) + QStringLiteral(", ") +
                        g.first().alsText(QStringLiteral("vorname")));
      Label8->show();
    }
  } else {
    Label5->clear();
    Label7->clear();
    Button3->setEnabled(false);
  }
  const int guide = schluessel(Edit2);
  const QList<TDatensatz> g =
      guide > 0 ? v.zeilen(QStringLiteral("SELECT name, vorname FROM guides WHERE zaehler = ?"), {guide}) : QList<TDatensatz>();
  Label6->setText(g.isEmpty() ? QString() : nameMitVorname(g.first()));
  // For example, if the tour is found but Edit2 names no guide, Label6 stays empty and Zuordnen
  // stays disabled.
  Button1->setEnabled(!Label6->text().isEmpty() && !Label5->text().isEmpty());
}

bool TGuidezuordnung::Fuehrungzuordnen() {
  if (!Schreibrechtpruefen(Konfig.benutzerfuehrungenschreiben, this))
    return false;
  TVerbindung &v = verbindung();
  const int fuehrung = schluessel(Edit1);
  const int guide = schluessel(Edit2);
  const QList<TDatensatz> g = v.zeilen(QStringLiteral("SELECT name, vorname FROM guides WHERE zaehler = ?"), {guide});
  // A missing tour key or an unknown guide fails quietly; the button is normally disabled in that
  // state anyway.
  if (fuehrung <= 0 || g.isEmpty())
    return false;
  if (!Meldungen::frage(QStringLiteral("Soll diese Führung wirklich dem Guide ") + nameMitVorname(g.first()) +
                            QStringLiteral(" zugeordnet werden?"),
                        this))
    return true;  // the dialog closes all the same
  // Posted plain, with the derived columns following (the booked-guide text names the new
  // guide), and only while the tour still has the guide the dialog showed.
  const TEintragsergebnis r =
      Fuehrungsspaltenposten(v, fuehrung, {{QStringLiteral("guidenr"), guide}}, {{QStringLiteral("guidenr"), m_gezeigterGuide}});
  // Geloescht means the tour row no longer existed when the write was made.
  if (r.ergebnis == TSchreibergebnis::Geloescht) {
    Meldungen::fehler(QStringLiteral("Die Führung wurde inzwischen an einem anderen Arbeitsplatz gelöscht."), this);
    return false;
  }
  // Konflikt means the stored guidenr no longer matched m_gezeigterGuide; r.gespeichert holds the
  // row as it is now.
  if (r.ergebnis == TSchreibergebnis::Konflikt) {
    const int jetzt = r.gespeichert.alsInt(QStringLiteral("guidenr"));
    // A placeholder guide in the stored row gives the generic text instead of a name.
    const QList<TDatensatz> anderer =
        Platzhalterguide(jetzt, Konfig.nichtgebuchterGuide.trimmed().toInt()) ? QList<TDatensatz>() : v.zeilen(QStringLiteral("SELECT name, vorname FROM guides WHERE zaehler = ?"), {jetzt});
    Meldungen::fehler(anderer.isEmpty() ? QStringLiteral("Der Guide der Führung wurde inzwischen an einem anderen Arbeitsplatz geändert.")
                                        : QStringLiteral("Die Führung wurde inzwischen an einem anderen Arbeitsplatz dem Guide ") +
                                              nameMitVorname(anderer.first()) + QStringLiteral(" zugeordnet."),
                      this);
    // The dialog shows the tour as it is now; a second "Zuordnen" replaces that guide knowingly.
    Eingabenpruefen();
    return false;
  }
  // Any other failure shows the message carried by the result, and the dialog stays open.
  if (!r.ok()) {
    Meldungen::fehler(r.meldung, this);
    return false;
  }
  return true;
}

bool TGuidezuordnung::Allezuordnen() {
  if (!Schreibrechtpruefen(Konfig.benutzerfuehrungenschreiben, this))
    return false;
  TVerbindung &v = verbindung();
  const QString text = Edit1->text().trimmed();
  // In "all" mode Edit1 carries the guide key rather than a tour key.
  const int guide = schluessel(Edit1);
  // The key is written to every shown tour: it must name a guide.
  if (guide <= 0 || v.einzelwert(QStringLiteral("SELECT COUNT(*) FROM guides WHERE zaehler = ?"), {guide}).toInt() == 0) {
    Meldungen::fehler(QStringLiteral("Es gibt keinen Guide mit der Nummer \"%1\".").arg(text), this);
    return false;
  }
  TSanduhr sanduhr;
  // Every write below happens inside this transaction, and it is confirmed only at the end if all
  // of them succeeded.
  TTransaktion t(v);
  bool ok = t.ok();
  // The tours still there, locked until the end: one deleted meanwhile is left out.
  QList<int> da;
  // An empty list locks and writes nothing; showEvent already disables the "all" box in that case.
  if (ok && !fuehrungen.isEmpty()) {
    QVariantList werte;
    for (int f : std::as_const(fuehrungen))
      werte << f;
    const TBedingung b = TBedingung::in(QStringLiteral("zaehler"), werte);
    QSqlQuery q = v.neueAbfrage();
    // The FOR UPDATE lock holds the rows until the end, and ORDER BY zaehler takes the locks in
    // key order. Keys missing from the result were deleted and are skipped.
    ok = v.ausfuehren(q, QStringLiteral("SELECT zaehler FROM fuehrungen") + b.where() + QStringLiteral(" ORDER BY zaehler FOR UPDATE"), b.werte());
    while (ok && q.next())
      da << q.value(0).toInt();
  }
  // Each tour posted plain, its derived columns following. A guide deleted meanwhile is named.
  QString meldung = QStringLiteral("Fehlerhafte SQL-Abfrage.");
  // The loop stops at the first failed write, and the transaction is then not confirmed.
  for (int i = 0; ok && i < da.size(); ++i)
    if (const TEintragsergebnis r = Fuehrungsspaltenposten(v, da[i], {{QStringLiteral("guidenr"), guide}}); !r.ok()) {
      ok = false;
      if (r.verweisfehlt)
        meldung = r.meldung;
    }
  ok = ok && t.bestaetigen();
  // The hourglass is ended before any message box is shown.
  sanduhr.ende();
  if (!ok)
    Meldungen::fehler(meldung, this);
  return ok;
}

void TGuidezuordnung::guideAuswaehlen() {
  TGuideauswahl auswahl(this);
  auswahl.nuralsGuideauswahlnutzen = true;
  auswahl.nureinenGuideauswaehlen = true;
  // The dialog opens in choice-only, choose-one mode, so at most one key comes back.
  Fensterausfuehren(auswahl);
  if (auswahl.abbruch)
    return;
  const QList<int> gewaehlt = auswahl.gewaehlteGuides();
  if (gewaehlt.isEmpty())
    return;
  (alleCheckbox->isChecked() ? Edit1 : Edit2)->setText(QString::number(gewaehlt.first()));
}

void TGuidezuordnung::oeffnen() {
  const int fuehrung = schluessel(Edit1);
  if (fuehrung <= 0 || !Fuehrungsformularverfuegbar())
    return;
  if (TDatenbank *d = Datenbank())
    d->FuehrungenSplitfueralleuebernehmen = false;
  Fuehrungsformularoeffnen(this, fuehrung);
  // The tour may have been changed in the form, so the labels and the remembered guide are read
  // again.
  Eingabenpruefen();
}

bool Fuehrungmirzuordnen(TVerbindung &v, int fuehrung, QWidget *fenster) {
  const int guide = Konfig.benutzerguidezaehler;
  // A user not linked to a guide, or a missing tour key, returns false without any message.
  if (guide <= 0 || fuehrung <= 0)
    return false;
  if (!Meldungen::frage(QStringLiteral("Angebot wirklich ") + Konfig.vollstaendigerbenutzername + QStringLiteral(" zuordnen?") +
                            QStringLiteral("\nDieser Vorgang kann von Ihnen nicht rückgängig gemacht werden!"),
                        fenster))
    return false;
  // Only a tour without a guide (or with the placeholder), read under its lock: the guide it has
  // is the condition of the write.
  bool da = false, frei = false, ok = false;
  // This generic message stands unless the write reports a missing referenced row.
  QString meldung = Meldungen::fehlerhafteAbfrage();
  {
    // The transaction lives only inside this block, so it has ended before any message is shown.
    TTransaktion t(v);
    QSqlQuery q = v.neueAbfrage();
    ok = t.ok() && v.ausfuehren(q, QStringLiteral("SELECT guidenr FROM fuehrungen WHERE zaehler = ? FOR UPDATE"), {fuehrung});
    da = ok && q.next();
    if (da) {
      const QVariant bisher = q.value(0);
      const int nr = bisher.toInt();
      // For example, a guidenr of NULL, 0 or the configured placeholder counts as free, while any
      // other guide blocks the assignment.
      frei = bisher.isNull() || nr <= 0 || nr == Konfig.nichtgebuchterGuide.toInt();
      if (frei) {
        // The user's own guide deleted meanwhile is named.
        const TEintragsergebnis r =
            Fuehrungsspaltenposten(v, fuehrung, {{QStringLiteral("guidenr"), guide}}, {{QStringLiteral("guidenr"), bisher}});
        ok = r.ok();
        if (r.verweisfehlt)
          meldung = r.meldung;
      }
    }
    ok = ok && t.bestaetigen();
  }
  if (!ok) {
    Meldungen::fehler(meldung, fenster);
    return false;
  }
  // The locked read found no row, which means the tour was deleted.
  if (!da) {
    Meldungen::hinweis(TTabelle::meldungGeloescht(), fenster);
    return false;
  }
  // The tour already had another guide, so nothing was written.
  if (!frei) {
    Meldungen::hinweis(QStringLiteral("Dieses Angebot ist bereits einem Guide zugeordnet."), fenster);
    return false;
  }
  return true;
}
