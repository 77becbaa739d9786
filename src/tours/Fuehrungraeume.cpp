/*
 * Builds and drives the room page of the tour form: a grid of the tour's linked room bookings,
 * three buttons, and the notice label about the tour's main booking. Raumbuchungenlesen fills the
 * grid and keeps each booking's state in m_staende. Raumhinweisanzeigen writes the notice and
 * keeps the main booking and its state in m_hauptbuchung and m_hauptstand. Deleting and creating a
 * booking first store the form, then change the tour's raumbelegungszaehler through
 * Spaltendirektschreiben. After each change the notice and the list are read again. Deletes pass
 * the remembered state, so they act on the booking as the page read it.
 */
#include "Fuehrungraeume.h"

#include "Formularbau.h"
#include "Fuehrung.h"
#include "Raumbelegungskopien.h"
#include "components/TMSFalkonGrid.h"
#include "core/Datenbanken.h"
#include "core/DatumundZeittools.h"
#include "core/Konfiguration.h"
#include "core/Tools.h"
#include "core/Zeilenstand.h"
#include "platform/Zeilenhalter.h"
#include "platform/Meldungen.h"
#include "platform/Verbindung.h"

#include <QGridLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

TFuehrungRaeume::TFuehrungRaeume(TFuehrungen &form) : QObject(&form), f(form) {
  QWidget *seite = f.Raumseite;
  RaumGrid = new TTMSFalkonGrid(seite);
  RaumGrid->setObjectName(QStringLiteral("RaumGrid"));
  RaumGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
  RaumGrid->setSelectionMode(QAbstractItemView::SingleSelection);
  auto knopf = [seite](const QString &text, const QString &name) { return Textknopf(seite, text, name); };
  Neuraumbutton = knopf(QStringLiteral("neue Raumbuchung hinzufügen"), QStringLiteral("Neuraumbutton"));
  Oeffnenbutton = knopf(QStringLiteral("gewählte Raumbuchung öffnen"), QStringLiteral("Oeffnenbutton"));
  SpeedButton21 = knopf(QStringLiteral("gewählte Raumbuchung löschen"), QStringLiteral("SpeedButton21"));
  // New needs Raumbelegungerlaubt, Open needs a registered room booking editor, and Delete needs
  // the write right for tours.
  Neuraumbutton->setEnabled(Raumbelegungerlaubt());
  Oeffnenbutton->setEnabled(bool(TFuehrungen::Anschluesse().Raumbelegung));
  SpeedButton21->setEnabled(Konfig.benutzerfuehrungenschreiben);
  // One above the other: side by side their captions made the page wider than its pager.
  auto *knoepfe = new QGridLayout;
  knoepfe->setSpacing(2);
  knoepfe->addWidget(Neuraumbutton, 0, 0);
  knoepfe->addWidget(Oeffnenbutton, 1, 0);
  knoepfe->addWidget(SpeedButton21, 2, 0);
  knoepfe->setColumnStretch(1, 1);
  for (QToolButton *k : {Neuraumbutton, Oeffnenbutton, SpeedButton21})
    k->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  auto *l = new QVBoxLayout(seite);
  l->setContentsMargins(2, 2, 2, 2);
  l->addLayout(knoepfe);
  l->addWidget(RaumGrid, 1);

  // The handlers add FixedRows to currentIndex().row() to get the grid's cell row. For example,
  // with one caption row, selecting the first booking gives index row 0, which becomes cell row 1.
  // Raumbuchungloeschen and Raumbuchungoeffnen expect this cell row.
  connect(SpeedButton21, &QToolButton::clicked, this, [this] {
    if (RaumGrid->currentIndex().isValid())
      Raumbuchungloeschen(RaumGrid->currentIndex().row() + RaumGrid->FixedRows());
  });
  connect(Neuraumbutton, &QToolButton::clicked, this, &TFuehrungRaeume::Raumbelegunganlegen);
  connect(Oeffnenbutton, &QToolButton::clicked, this, [this] {
    if (RaumGrid->currentIndex().isValid())
      Raumbuchungoeffnen(RaumGrid->currentIndex().row() + RaumGrid->FixedRows());
  });
  connect(RaumGrid, &QAbstractItemView::doubleClicked, this,
          [this](const QModelIndex &i) { Raumbuchungoeffnen(i.row() + RaumGrid->FixedRows()); });
  // The notice's links carry the targets "oeffnen" and "loeschen", which Hinweislink handles.
  connect(f.HTMLabel1, &QLabel::linkActivated, this, &TFuehrungRaeume::Hinweislink);
}

void TFuehrungRaeume::Raumbuchungslistefuellen() {
  // The booking the page stands on stays current through the read.
  Zeilebehalten(RaumGrid, SpalteRaumbuchung, Qt::DisplayRole, [this] { Raumbuchungenlesen(); });
}

void TFuehrungRaeume::Raumbuchungenlesen() {
  // With each booking's state: its delete goes only as the page read it.
  const QList<TDatensatz> zeilen = f.verbindung().zeilen(
      QStringLiteral("SELECT fr.uid, fr.raumbuchung, r.bezeichnung, r.nummer, raumbelegungen.von, raumbelegungen.bis, ") +
          Zeilenstandspalte(TStandtabelle::Raumbelegungen) +
          QStringLiteral(" FROM fuehrungenraeume fr JOIN raumbelegungen ON raumbelegungen.zaehler = fr.raumbuchung "
                         "JOIN raeume r ON r.zaehler = raumbelegungen.raumnr WHERE fr.fuehrung = ? ORDER BY fr.uid"),
      {f.fuehrungsnr()});
  // Maps each booking key to its state. The map is cleared first, so a booking that left the list
  // leaves no stale state behind. If a key appears twice, the state from the last row wins.
  m_staende.clear();
  for (const TDatensatz &z : zeilen)
    m_staende.insert(z.alsInt(QStringLiteral("raumbuchung")), z.wert(Zeilenstandfeld(TStandtabelle::Raumbelegungen)));
  RaumGrid->Clear();
  RaumGrid->setColCount(Spaltenanzahl);
  RaumGrid->setFixedRows(1);
  // There is at least one data row even without bookings, so an empty line stays under the
  // captions. That line has no booking key, which the handlers skip.
  RaumGrid->setRowCount(1 + qMax<qsizetype>(1, zeilen.size()));
  const QStringList titel{QStringLiteral("fuehrungenraeume UID"), QStringLiteral("Raumbelegungszaehler"), QStringLiteral("Raum"),
                          QStringLiteral("Nummer"), QStringLiteral("von"), QStringLiteral("bis")};
  for (int c = 0; c < Spaltenanzahl; ++c)
    RaumGrid->setCells(c, 0, titel[c]);
  for (int i = 0; i < zeilen.size(); ++i) {
    const TDatensatz &z = zeilen[i];
    RaumGrid->setCells(SpalteUid, i + 1, z.alsText(QStringLiteral("uid")));
    RaumGrid->setCells(SpalteRaumbuchung, i + 1, z.alsText(QStringLiteral("raumbuchung")));
    RaumGrid->setCells(SpalteRaum, i + 1, z.alsText(QStringLiteral("bezeichnung")));
    RaumGrid->setCells(SpalteNummer, i + 1, z.alsText(QStringLiteral("nummer")));
    RaumGrid->setCells(SpalteVon, i + 1, Datumuhrzeittextbilden(z.alsDatumZeit(QStringLiteral("von"))));
    RaumGrid->setCells(SpalteBis, i + 1, Datumuhrzeittextbilden(z.alsDatumZeit(QStringLiteral("bis"))));
  }
  // Width 0 hides the uid and booking-key columns, but they still hold the key that the delete and
  // open handlers read.
  RaumGrid->setColWidths(SpalteUid, 0);
  RaumGrid->setColWidths(SpalteRaumbuchung, 0);
  RaumGrid->setColWidths(SpalteRaum, 100);
  for (int c : {SpalteNummer, SpalteVon, SpalteBis})
    RaumGrid->AutoSizeColumn(c);
}

void TFuehrungRaeume::Raumhinweisanzeigen() {
  // The remembered booking and state are reset before the read. Without a main booking the label
  // hides and the remembered state stays null.
  const int raum = f.Fuehrung.alsSchluessel(QStringLiteral("raumbelegungszaehler"));
  f.HTMLabel1->setVisible(raum > 0);
  m_hauptbuchung = raum;
  m_hauptstand = QVariant();
  if (raum <= 0)
    return;
  // The booking's state with its room: "hier löschen" deletes it only as the notice read it.
  const TDatensatz gelesen =
      f.verbindung()
          .zeilen(QStringLiteral("SELECT r.bezeichnung, ") + Zeilenstandspalte(TStandtabelle::Raumbelegungen) +
                      QStringLiteral(" FROM raumbelegungen LEFT JOIN raeume r ON r.zaehler = raumbelegungen.raumnr "
                                     "WHERE raumbelegungen.zaehler = ?"),
                  {raum})
          .value(0);
  const QString name = gelesen.alsText(QStringLiteral("bezeichnung"));
  m_hauptstand = gelesen.wert(Zeilenstandfeld(TStandtabelle::Raumbelegungen));
  // A link that can do nothing here (no room booking editor, no write right) is shown greyed,
  // without its link.
  const QString grau = f.HTMLabel1->palette().color(QPalette::Disabled, QPalette::WindowText).name();
  // An active entry becomes a link with the given target. An inactive one becomes plain text in
  // the palette's disabled colour.
  auto verweis = [&grau](bool aktiv, const QString &ziel, const QString &text) {
    return aktiv ? QStringLiteral("<a href=\"%1\">%2</a>").arg(ziel, text) : QStringLiteral("<span style=\"color:%1\">%2</span>").arg(grau, text);
  };
  f.HTMLabel1->setText(QStringLiteral("Für dieses Angebot wurde der Raum <b>") + name.toHtmlEscaped() +
                       QStringLiteral("</b> gebucht. Details dazu können Sie ") +
                       verweis(bool(TFuehrungen::Anschluesse().Raumbelegung), QStringLiteral("oeffnen"), QStringLiteral("hier öffnen")) +
                       QStringLiteral(" oder ") + verweis(Konfig.benutzerfuehrungenschreiben, QStringLiteral("loeschen"), QStringLiteral("hier löschen")) +
                       QStringLiteral("."));
}

// zeile is a cell row in the grid. The caption row, rows past the end and the placeholder row
// without a booking key do nothing.
void TFuehrungRaeume::Raumbuchungloeschen(int zeile) {
  if (zeile < RaumGrid->FixedRows() || zeile >= RaumGrid->RowCount() || !Schreibrechtpruefen(Konfig.benutzerfuehrungenschreiben, &f))
    return;
  const int raum = RaumGrid->Cells(SpalteRaumbuchung, zeile).toInt();
  if (raum <= 0)
    return;
  // Stored first, so the tour's own columns are not overwritten by what the form still holds;
  // what the form cannot store (a time it refuses) asks nothing.
  if (!f.Fuehrungspeichern())
    return;
  if (!Meldungen::frage(QStringLiteral("Soll die gewählte Raumbelegung wirklich gelöscht werden?"), &f))
    return;
  // The delete uses the state stored in m_staende for this booking; a key missing from the map
  // passes a null state.
  f.Spaltendirektschreiben({QStringLiteral("raumbelegungszaehler")}, [&] {
    return ::Raumbuchungloeschen(f.verbindung(), f.fuehrungsnr(), raum, m_staende.value(raum));
  });
  // Both are read again because the deleted booking may have been the tour's main one shown in the
  // notice.
  Raumhinweisanzeigen();
  Raumbuchungslistefuellen();
}

// "oeffnen" opens the main booking as the form now holds it and needs no write right. "loeschen"
// needs the write right. Any other target is ignored.
void TFuehrungRaeume::Hinweislink(const QString &link) {
  if (link == QLatin1String("oeffnen")) {
    if (const int buchung = f.Fuehrung.alsSchluessel(QStringLiteral("raumbelegungszaehler")); buchung > 0)
      Raumbelegungbearbeiten(buchung);
    return;
  }
  if (link != QLatin1String("loeschen") || !Schreibrechtpruefen(Konfig.benutzerfuehrungenschreiben, &f))
    return;
  if (!f.Fuehrungspeichern() || !Meldungen::frage(QStringLiteral("Soll die Raumbelegung wirklich gelöscht werden?"), &f))
    return;
  f.Spaltendirektschreiben({QStringLiteral("raumbelegungszaehler")}, [&] {
    // The booking the notice named, as it read it.
    return ::Raumbuchungloeschen(f.verbindung(), f.fuehrungsnr(), m_hauptbuchung, m_hauptstand);
  });
  Raumhinweisanzeigen();
  Raumbuchungslistefuellen();
}

// Also requires that no guide counter is set for the user (benutzerguidezaehler of 0 or less).
bool TFuehrungRaeume::Raumbelegungerlaubt() {
  return Raumplanungverfuegbar() && Konfig.benutzerraeumeschreiben && Konfig.benutzerfuehrungenschreiben && Konfig.benutzerguidezaehler <= 0;
}

void TFuehrungRaeume::Raumbelegunganlegen() {
  // The booking becomes the tour's room: both rights are needed.
  if (!Raumplanungverfuegbar() || !Schreibrechtpruefen(Konfig.benutzerraeumeschreiben && Konfig.benutzerfuehrungenschreiben, &f))
    return;
  // Stored first: the planner takes the tour's values as they are stored.
  if (!f.Fuehrungspeichern())
    return;
  const TDatensatz &t = f.Fuehrung;
  TRaumplanungsauftrag a;
  const int gruppe = t.alsSchluessel(QStringLiteral("gruppennr"));
  // -1 marks an absent value here: no group, and for Herkunft a null origin. An absent contact
  // becomes an empty text instead.
  a.Gruppennr = gruppe > 0 ? gruppe : -1;
  if (gruppe > 0 && !f.Gruppe.leer())
    a.Gruppenname = f.Gruppe.alsText(f.Gruppe.alsBool(QStringLiteral("institution")) ? QStringLiteral("organisation") : QStringLiteral("name"));
  const int ansprechpartner = t.alsSchluessel(QStringLiteral("ansprechpartnernr"));
  a.Ansprechpnr = ansprechpartner > 0 ? QString::number(ansprechpartner) : QString();
  a.Teilnehmer = t.alsText(QStringLiteral("teilnehmerzahl"));
  a.Zahlungsart = t.alsText(QStringLiteral("zahlungsart"));
  a.von = t.alsDatumZeit(QStringLiteral("von"));
  // Without an end, the planner gets a slot that starts and ends at the start time.
  a.bis = t.istNull(QStringLiteral("bis")) ? a.von : t.alsDatumZeit(QStringLiteral("bis"));
  // For one facility name, compared case-insensitively, the end moves 30 minutes later:
  // 10:00–11:00 becomes 10:00–11:30.
  if (a.bis.isValid() && Einrichtunglesen().compare(QLatin1String("Kestrafon"), Qt::CaseInsensitive) == 0)
    a.bis = a.bis.addSecs(30 * 60);
  a.Herkunft = t.istNull(QStringLiteral("herkunft")) ? -1 : t.alsInt(QStringLiteral("herkunft"));
  a.Thema = f.ThemenComboBox->currentText();
  a.ArtderVeranstaltung = t.alsText(QStringLiteral("bemerkungen"));
  // Raumplanungoeffnen returns the key of the new booking; only a positive key is linked to the
  // tour. The notice, the list and the topic choice are refreshed either way.
  const int buchung = Raumplanungoeffnen(&f, a);
  if (buchung > 0)
    f.Spaltendirektschreiben({QStringLiteral("raumbelegungszaehler")}, [&] {
      QString meldung;
      // On failure the message is shown (the query error text when none came back) and false is
      // returned to Spaltendirektschreiben.
      if (Fuehrungsraumbuchungverknuepfen(f.verbindung(), f.fuehrungsnr(), buchung, &meldung))
        return true;
      Meldungen::fehler(meldung.isEmpty() ? Meldungen::fehlerhafteAbfrage() : meldung, &f);
      return false;
    });
  Raumhinweisanzeigen();
  Raumbuchungslistefuellen();
  f.Themenauswahlaktualisieren();
}

// Cell rows outside the data, and the placeholder row without a key, open nothing.
void TFuehrungRaeume::Raumbuchungoeffnen(int zeile) {
  if (zeile < RaumGrid->FixedRows() || zeile >= RaumGrid->RowCount())
    return;
  if (const int buchung = RaumGrid->Cells(SpalteRaumbuchung, zeile).toInt(); buchung > 0)
    Raumbelegungbearbeiten(buchung);
}

// Needs an editor, a loaded form and valid times. The booking must still exist, so one deleted
// elsewhere is not opened. Afterwards the topic choice and the list are refreshed, whether or not
// the editor opened.
void TFuehrungRaeume::Raumbelegungbearbeiten(int buchung) {
  const auto &editor = TFuehrungen::Anschluesse().Raumbelegung;
  if (!editor || !f.geladen() || !f.Zeitenpruefen())
    return;
  if (f.verbindung().einzelwert(QStringLiteral("SELECT COUNT(*) FROM raumbelegungen WHERE zaehler = ?"), {buchung}).toInt() > 0)
    editor(&f, buchung);
  f.Themenauswahlaktualisieren();
  Raumbuchungslistefuellen();
}
