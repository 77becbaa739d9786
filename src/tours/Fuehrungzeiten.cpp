// Times, topic, price and participants of the tour booking form: the handlers that keep the tour
// row, the guide grid, the price summary and the fee consistent while the user edits.
#include "Fuehrung.h"
#include "platform/Uhr.h"
#include "Fuehrungguides.h"
#include "Fuehrungstatus.h"
#include "core/Preise.h"
#include "Teilnehmerdetails.h"
#include "core/Datenbanken.h"
#include "core/DatumundZeittools.h"
#include "core/Hauptmenue.h"
#include "core/Konfiguration.h"
#include "platform/Meldungen.h"
#include "platform/Fensterlauf.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

namespace {

const QString kPreis = QStringLiteral("preis");

} // namespace

void TFuehrungen::preisberechnen(bool neuePreise, bool Preisspeichern) {
  Themenauswahlaktualisieren();
  const std::optional<TDatensatz> t = thema();
  const std::optional<TDatensatz> u = subthema();
  double preis = 0, preiserm = 0;
  if (u) {
    preis = u->alsDouble(QStringLiteral("preis"));
    preiserm = u->alsDouble(QStringLiteral("preiserm"));
  } else if (t) {
    preis = t->alsDouble(QStringLiteral("preis"));
    preiserm = t->alsDouble(QStringLiteral("preiserm"));
  }
  if (!Preisspeichern || !t)
    return;
  const bool ermaessigt = neuePreise ? Fuehrung.alsBool(QStringLiteral("ermaessigt")) : Ermaessigtbox->isChecked();
  Fuehrung.setzen(kPreis, ermaessigt ? preiserm : preis);
  Fuehrungsfelder->anzeigen(kPreis);
}

void TFuehrungen::themenlaengesetzen() {
  if (Fuehrung.alsSchluessel(QStringLiteral("themennr")) > 0) {
    double laenge = 0;
    if (const std::optional<TDatensatz> u = subthema())
      laenge = u->alsDouble(QStringLiteral("laenge"));
    else if (const std::optional<TDatensatz> t = thema())
      laenge = t->alsDouble(QStringLiteral("laenge"));
    const QDateTime von = Fuehrung.alsDatumZeit(QStringLiteral("von"));
    if (laenge > 0 && von.isValid()) {
      const QDateTime bis = Stundenaddieren(von, laenge);
      Fuehrung.setzen(QStringLiteral("bis"), bis);
      Uhrzeitlistefuellen(endezeitbox, false, bis);
      {
        const QSignalBlocker sperre(Dateedit2);
        Dateedit2->setDate(bis.date());
      }
      Fuehrungspeichern();
    }
  }
  Honoraraktualisieren();
}

void TFuehrungen::Honoraraktualisieren(bool speichern) {
  const double honorar = Honorarberechnen(verbindung(), Fuehrung.alsSchluessel(QStringLiteral("guidenr")),
                                          Fuehrung.alsSchluessel(QStringLiteral("themennr")), Fuehrung.alsDatumZeit(QStringLiteral("von")),
                                          Fuehrung.alsDatumZeit(QStringLiteral("bis")));
  // Opening a tour is no change of it: a fee that was computed otherwise is stored by the close.
  if (speichern && (Fuehrung.istNull(QStringLiteral("honorar")) || Fuehrung.alsDouble(QStringLiteral("honorar")) != honorar)) {
    Fuehrung.setzen(QStringLiteral("honorar"), honorar);
    Fuehrungspeichern();
  }
  Honorarlabel->setText(QStringLiteral("Hornorar: ") + Preistextbilden(honorar));
}

void TFuehrungen::Preiszusammenfassung() {
  Debugprotokollschreiben(QStringLiteral("Preis:") + Fuehrung.alsText(kPreis));
  Debugprotokollschreiben(QStringLiteral("Teiln.:") + Fuehrung.alsText(QStringLiteral("teilnehmerzahl")));
  Debugprotokollschreiben(QStringLiteral("zu zahlende Teiln:") + Fuehrung.alsText(QStringLiteral("zuzahlendeteilnehmer")));
  Debugprotokollschreiben(QStringLiteral("Teiln. erm.:") + Fuehrung.alsText(QStringLiteral("teilnehmerermaessigt")));
  const double gesamt = Themenpreisberechnen(verbindung(), Fuehrung.alsSchluessel(QStringLiteral("themennr")),
                                             Fuehrung.alsInt(QStringLiteral("teilnehmerzahl")),
                                             Fuehrung.alsInt(QStringLiteral("zuzahlendeteilnehmer")), true,
                                             Fuehrung.alsInt(QStringLiteral("teilnehmerermaessigt")), Fuehrung.alsDouble(kPreis));
  Gesamtpreislabel->setText(QStringLiteral("ges. Preis: ") + Preistextbilden(gesamt));
}

void TFuehrungen::ThemenComboBoxClick() {
  if (!schreiben())
    return;
  const int index = ThemenComboBox->currentIndex();
  if (index < 0 || index >= Themenzaehlerlist.size())
    return;
  const int nr = Themenzaehlerlist[index].toInt();
  Fuehrung.setzen(QStringLiteral("themennr"), nr);
  // A topic deleted at another workstation since the box was filled is refused with its one
  // message and taken back (Verweisezuruecknehmen): nothing of the pick follows.
  if (!Fuehrungspeichern() && (beendet() || Fuehrung.alsSchluessel(QStringLiteral("themennr")) != nr))
    return;
  Guides->Guidesanzeigen();
  preisberechnen(false, true);
  themenlaengesetzen();
  themageaendert = true;
}

void TFuehrungen::beginnzeitboxChange() {
  static const char *kZuletzt = "velmorZuletzt";
  const QString text = beginnzeitbox->currentText();
  const QVariant zuletzt = beginnzeitbox->property(kZuletzt);
  if (text == (zuletzt.isValid() ? zuletzt.toString() : startbeginnzeit) || !schreiben())
    return;
  const QDateTime von = Fuehrung.alsDatumZeit(QStringLiteral("von"));
  if (text.trimmed().isEmpty() || !von.isValid())
    return;
  if (const std::optional<QDateTime> neu = Uhrzeituebernehmen(beginnzeitbox, von.date())) {
    beginnzeitbox->setProperty(kZuletzt, text);
    Fuehrung.setzen(QStringLiteral("von"), *neu);
    Ankunftmitnehmen(von);
  } else {
    // A time that is no time (or none on this day) is refused with its message: the box shows
    // the start the form keeps, a click that left the box does not act, and the rest follows all
    // the same.
    beginnzeitbox->setProperty(kZuletzt, beginnzeitbox->currentText());
  }
  // The end follows the topic's length before the start is stored: no store sees the new start
  // with the old end. Without a length the end stays; one the start has passed is told now, and
  // no store writes the times until start or end are corrected.
  themenlaengesetzen();
  const QString fehler = Fuehrungszeitenfehler({}, Fuehrung.alsDatumZeit(QStringLiteral("von")), Fuehrung.alsDatumZeit(QStringLiteral("bis")));
  if (!fehler.isEmpty())
    Meldungen::hinweis(fehler, this);
  Fuehrungspeichern();
  Guides->Guidesanzeigen();
  themageaendert = true;
}

void TFuehrungen::Ankunftmitnehmen(const QDateTime &altvon) {
  // The meeting time keeps its distance to the start, unless the user typed it in this opening.
  if (m_ankunftgetippt)
    return;
  const QDateTime ankunft =
      Ankunftverschieben(Fuehrung.alsDatumZeit(QStringLiteral("ankunft")), altvon, Fuehrung.alsDatumZeit(QStringLiteral("von")));
  if (!ankunft.isValid())
    return;
  Fuehrung.setzen(QStringLiteral("ankunft"), ankunft);
  Uhrzeitlistefuellen(ankunftszeitbox, false, ankunft);
}

bool TFuehrungen::Endeeintragen(const QTime &zeit) {
  // A typed end lies on the start's day: only a length passes midnight. One before the start is
  // refused: the box shows the end the form holds again before the message takes the focus from
  // it, and the window is held (what left the box does not act).
  // A time the clocks skip on that day is refused like a bad time.
  const QDateTime von = Fuehrung.alsDatumZeit(QStringLiteral("von"));
  const std::optional<QDateTime> bis = Zeitpunktbilden(von.date(), zeit);
  if (!bis || *bis < von) {
    Uhrzeitlistefuellen(endezeitbox, false, Fuehrung.alsDatumZeit(QStringLiteral("bis")));
    Eingabeabgelehnt(endezeitbox);
    Meldungen::hinweis(bis ? Endevorbeginntext() : QStringLiteral("Bitte geben Sie eine gültige Uhrzeit ein!"), this);
    endezeitbox->setFocus();
    return false;
  }
  Fuehrung.setzen(QStringLiteral("bis"), *bis);
  return true;
}

void TFuehrungen::endezeitboxChange() {
  const QString text = endezeitbox->currentText();
  if (!schreiben())
    return;
  const QDateTime von = Fuehrung.alsDatumZeit(QStringLiteral("von"));
  if (text.trimmed().isEmpty() || !von.isValid())
    return;
  const std::optional<QTime> zeit = Uhrzeittextlesen(text);
  if (zeit) {
    // The end the form holds, whoever put it there (the user, the topic's length): nothing typed.
    const QDateTime bis = Fuehrung.alsDatumZeit(QStringLiteral("bis"));
    if (bis.isValid() && *zeit == QTime(bis.time().hour(), bis.time().minute()))
      return;
    if (!Endeeintragen(*zeit))
      return;
  } else {
    // A text typed that is no time was refused as typing ended (the box shows the end again);
    // one that came otherwise is told once, when the window closes or an action stores the tour.
    // Until then the stored end counts and nothing follows it.
    return;
  }
  Guides->Guidesanzeigen();
  Honoraraktualisieren();
  Datengeaendert = true;
}

void TFuehrungen::DatumChange() {
  const QDate tag = Dateedit1->date();
  const QDateTime von = Fuehrung.alsDatumZeit(QStringLiteral("von"));
  // The picker shows the tour's day: a move is a day other than that, also back to the day the
  // form opened with.
  const QDate bisher = von.isValid() ? von.date() : startdate.date();
  if (!schreiben() || !tag.isValid() || tag == bisher)
    return;
  auto zurueck = [&] {
    const QSignalBlocker sperre(Dateedit1);
    Dateedit1->setDate(bisher);
  };
  if (tag != startdate.date() && Konfig.warnungenbeimloeschenanzeigen &&
      !Meldungen::frage(QStringLiteral("Führung wirklich zum ") + tag.toString(QStringLiteral("dd.MM.yyyy")) +
                            QStringLiteral(" verschieben?"),
                        this)) {
    zurueck();
    return;
  }
  // Start, end and arrival move by as many days, each keeping its time and its own day: a tour
  // past midnight still ends the day after its start, a meeting the evening before stays so.
  // A time the clocks skip on the new day refuses the move.
  const qint64 tage = bisher.daysTo(tag);
  QHash<QString, QDateTime> neu;
  bool gibtEs = true;
  for (const QString &s : {QStringLiteral("von"), QStringLiteral("bis"), QStringLiteral("ankunft")}) {
    const QDateTime alt = s == QLatin1String("von") && !von.isValid() ? Wandzeit(bisher, QTime(0, 0)) : Fuehrung.alsDatumZeit(s);
    if (!alt.isValid())
      continue;
    const std::optional<QDateTime> verschoben = Tageverschieben(alt, tage);
    gibtEs = gibtEs && verschoben.has_value();
    neu.insert(s, verschoben.value_or(QDateTime()));
  }
  if (!gibtEs) {
    zurueck();
    Eingabeabgelehnt(Dateedit1);
    Meldungen::hinweis(QStringLiteral("Bitte geben Sie eine gültige Uhrzeit ein!"), this);
    return;
  }
  for (auto i = neu.cbegin(); i != neu.cend(); ++i)
    Fuehrung.setzen(i.key(), i.value());
  {
    // Beside an empty end the start's day.
    const QSignalBlocker sperre(Dateedit2);
    Dateedit2->setDate(neu.value(neu.contains(QStringLiteral("bis")) ? QStringLiteral("bis") : QStringLiteral("von")).date());
  }
  Guides->Guidesanzeigen();
  Datengeaendert = true;
}

void TFuehrungen::ErmaessigtClick() { preisberechnen(false, true); }

void TFuehrungen::ZahlungsartChange(bool vomBenutzer) {
  if (Fuehrung.alsText(QStringLiteral("zahlungsart")).toLower().contains(QLatin1String("kostenlos"))) {
    Fuehrung.setzen(kPreis, 0.0);
    Fuehrungsfelder->anzeigen(kPreis);
    Fuehrungspeichern();
  }
  if (vomBenutzer)
    Datengeaendert = true;
  Preiszusammenfassung();
}

void TFuehrungen::TeilnehmerChange(bool verlassen) {
  if (!schreiben())
    return;
  if (Konfig.FuherungTeilnehmerinLeheraufsplitten) {
    Fuehrung.setzen(QStringLiteral("teilnehmerzahl"),
                    Fuehrung.alsInt(QStringLiteral("anzahllehrer")) + Fuehrung.alsInt(QStringLiteral("anzahlschueler")));
    Fuehrungsfelder->anzeigen(QStringLiteral("teilnehmerzahl"));
  }
  if (Fuehrung.alsInt(QStringLiteral("teilnehmerzahl")) > 0 && Fuehrung.istNull(QStringLiteral("zuzahlendeteilnehmer")))
    Fuehrung.setzen(QStringLiteral("zuzahlendeteilnehmer"), Fuehrung.wert(QStringLiteral("teilnehmerzahl")));
  if (verlassen)
    Preiszusammenfassung();
}

void TFuehrungen::Teilnehmerdetailsanzeigen() {
  if (!schreiben())
    return;
  if (!Fuehrungsfelder->uebernehmen() || !Fuehrungspeichern())
    return;
  TTeilnehmerdetails dialog(this);
  if (!dialog.fuehrungLaden(verbindung(), fuehrungsnr()))
    return;
  Fensterausfuehren(dialog);
  if (dialog.abbruch)
    return;
  // Written for every part of the split at once; the form takes the new counts.
  QStringList nichtuebernommen, hier;
  const QHash<int, TDatensatz> splittvorher = m_splittteile;
  if (!Spaltendirektschreiben({QStringLiteral("teilnehmerzahl"), QStringLiteral("zuzahlendeteilnehmer"), QStringLiteral("teilnehmerermaessigt"),
                               QStringLiteral("teilnehmerfrei"), QStringLiteral("gesamtpreisspalte")},
                              [&] { return Teilnehmerdetailsspeichern(verbindung(), dialog, &m_splittteile, &nichtuebernommen, &hier); })) {
    m_splittteile = splittvorher;
    nichtuebernommen.clear();
    hier.clear();
  }
  Status->Splittfuehrungenanzeigen();
  if (!hier.isEmpty())
    Meldungen::hinweis(QStringLiteral("Die Teilnehmerzahlen dieser Führung wurden inzwischen an einem anderen Arbeitsplatz geändert; "
                                      "sie bleiben so und wurden nicht überschrieben:\r") +
                           hier.join(QStringLiteral("\r")),
                       this);
  Splittnichtuebernommenmelden(nichtuebernommen);
  preisberechnen(true, true);
  Preiszusammenfassung();
}
