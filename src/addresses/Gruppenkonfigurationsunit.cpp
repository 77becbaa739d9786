/*
 * Builds the group configuration dialog: a "Kategorien" tab with main categories and their
 * sub-categories, one tab per lookup table, and a "Globales" tab of four switches held in Konfig.
 * The constructor creates the lists and the switches only when a database is present, loads every
 * list, and selects the first main category so the sub-category list is filtered to it. The
 * switches exist only in that case, which is why later code tests Telefonpruefencheckbox for null.
 * Editing is gated by schreibrecht, and closing writes the switches back to Konfig and saves them.
 */
#include "Gruppenkonfigurationsunit.h"

#include "Verteilerlisten.h"
#include "core/Datenbanken.h"
#include "core/Konfiguration.h"
#include "core/Listenpflege.h"
#include "core/Nachschlageliste.h"
#include "platform/Meldungen.h"
#include "platform/Tabelle.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Builds a one-column lookup description with a fixed width of 260; an empty titel is passed on as
// it is.
TNachschlagespalte spalte(const QString &feld, const QString &titel = {}) {
  TNachschlagespalte s;
  s.feld = feld;
  s.titel = titel;
  s.breite = 260;
  return s;
}

const QString kKategorie = QStringLiteral("kategorie");
} // namespace

TGruppenkonfiguration::TGruppenkonfiguration(QWidget *eltern) : QDialog(eltern) {
  setObjectName(QStringLiteral("Gruppenkonfiguration"));
  setWindowTitle(QStringLiteral("Gruppenkonfiguration"));
  Seiten = new QTabWidget(this);
  Seiten->setObjectName(QStringLiteral("Seiten"));
  Schliessenbutton = new QPushButton(QStringLiteral("&Schließen"), this);
  Schliessenbutton->setObjectName(QStringLiteral("Schliessenbutton"));
  auto *knoepfe = new QHBoxLayout;
  knoepfe->addStretch();
  knoepfe->addWidget(Schliessenbutton);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(Seiten, 1);
  layout->addLayout(knoepfe);
  connect(Schliessenbutton, &QPushButton::clicked, this, [this] { SchliessenbuttonClick(); });

  TDatenbank *db = Datenbank();
  // The right is handed on as a callable rather than as a value, so schreibrecht is evaluated each
  // time the lambda is called, not fixed here.
  auto recht = [this] { return schreibrecht(); };

  if (db) {
    // Kategorien: main categories and the sub-categories of the current one.
    auto *seite = new QWidget;
    auto *l = new QHBoxLayout(seite);
    auto *haupt = new QGroupBox(QStringLiteral("Hauptkategorie"), seite);
    auto *unter = new QGroupBox(QStringLiteral("Unterkategorie"), seite);
    Hauptkategorien = new TNachschlageliste(db->Kategorien, {spalte(kKategorie)}, haupt);
    Hauptkategorien->setObjectName(QStringLiteral("Hauptkategorien"));
    // Only rows whose ebene is NULL or 0 count as main categories; sub-categories are the rows
    // with ebene 1 (see Hauptkategoriegewechselt).
    Hauptkategorien->Bedingung = TBedingung(QStringLiteral("(ebene IS NULL OR ebene = 0)"));
    Hauptkategorien->Ordnung = {kKategorie};
    Hauptkategorien->Loeschfrage = QStringLiteral("Kategorie wirklich löschen?\rAlle Unterkategorien werden ebenfalls gelöscht!");
    Unterkategorien = new TNachschlageliste(db->Kategorien2, {spalte(kKategorie)}, unter);
    Unterkategorien->setObjectName(QStringLiteral("Unterkategorien"));
    Unterkategorien->Ordnung = {kKategorie};
    Unterkategorien->Loeschfrage = QStringLiteral("Kategorie wirklich löschen?");
    for (TNachschlageliste *k : {Hauptkategorien, Unterkategorien}) {
      k->Schreibrecht = recht;
      k->EindeutigUnter = Kategorienebene;
      k->Einfuegenknopf->setToolTip(QStringLiteral("neuen Gruppendatensatz einfügen"));
      k->Loeschenknopf->setToolTip(QStringLiteral("gewählten Gruppendatensatz löschen"));
    }
    (new QVBoxLayout(haupt))->addWidget(Hauptkategorien);
    (new QVBoxLayout(unter))->addWidget(Unterkategorien);
    l->addWidget(haupt);
    l->addWidget(unter);
    Seiten->addTab(seite, QStringLiteral("Kategorien"));
    connect(Hauptkategorien, &TNachschlageliste::zeileGewechselt, this, [this] { Hauptkategoriegewechselt(); });

    struct TListe {
      const char *titel;
      TTabelle TDatenbank::*tabelle;
      const char *spalte;
      const char *ueberschrift;
    };
    // Each entry gives the tab title, the TDatenbank member holding the table (as a pointer to
    // member), the one field shown and its column heading. The entry with a null table becomes the
    // Globales tab of switches, and the array order is the tab order.
    const TListe listen[] = {
        {"Verteiler / Prioritäten", &TDatenbank::VerteilerPrio, "verteilerprio", ""},
        {"Suffixe", &TDatenbank::Suffixe, "suffix", ""},
        {"Medienressort", &TDatenbank::Medienressorliste, "medienressor", "Medienressort"},
        {"Globales", nullptr, "", ""},
        {"Titel", &TDatenbank::Titel, "titel", ""},
        {"Briefanreden", &TDatenbank::Briefanreden, "briefanrede", ""},
        {"Anreden", &TDatenbank::anreden, "anrede", ""},
    };
    for (const TListe &t : listen) {
      auto *w = new QWidget;
      auto *wl = new QVBoxLayout(w);
      Seiten->addTab(w, QString::fromUtf8(t.titel));
      if (!t.tabelle) {
        // Globales: the four switches.
        auto haken = [w, wl](const char *name, const QString &text) {
          auto *c = new QCheckBox(text, w);
          c->setObjectName(QString::fromLatin1(name));
          wl->addWidget(c);
          return c;
        };
        Telefonpruefencheckbox = haken("Telefonpruefencheckbox", QStringLiteral("Telefon-, Fax und Handynummern beim Schließen der Gruppenmaske "
                                                                               "auf das Fromat +xx xx xxxxxxx prüfen"));
        Exceloelcheckbox = haken("Exceloelcheckbox", QStringLiteral("Excel via OLE ansprechen (sonst als XLS 97-2003 Sheet abspeichern)"));
        Dragndropcheckbox = haken("Dragndropcheckbox", QStringLiteral("Drag´n Drop in der Gruppenmaske aktivieren"));
        Verteilerundcheckbox = haken("Verteilerundcheckbox", QStringLiteral("Verteilerlisten mit \"UND\" verknüpfen (sonst ODER)"));
        wl->addStretch();
        continue;
      }
      const QString feld = QString::fromLatin1(t.spalte);
      auto *liste = new TNachschlageliste(db->*(t.tabelle), {spalte(feld, QString::fromUtf8(t.ueberschrift))}, w);
      liste->Schreibrecht = recht;
      // Only the titel list gets an explicit sort order on its field; the other lists get none
      // here.
      if (feld == QLatin1String("titel"))
        liste->Ordnung = {feld};
      wl->addWidget(liste);
      // Lists are keyed by their table's name(), and the hook below finds the distribution-list
      // list by the key "verteilerprio".
      Listen.insert((db->*(t.tabelle)).name(), liste);
    }
    // A renamed distribution list keeps its condition in verteilerlisten.ini.
    Listen.value(QStringLiteral("verteilerprio"))->Geaendert = [](const TDatensatz &vorher, const TDatensatz &nachher) {
      // The rename runs only when the text of the field actually differs. If it fails, only an
      // error is shown: the record change itself is not undone.
      const QString alt = vorher.alsText(QStringLiteral("verteilerprio"));
      const QString neu = nachher.alsText(QStringLiteral("verteilerprio"));
      QString fehler;
      if (alt != neu && !Verteilerumbenennen(alt, neu, &fehler))
        Meldungen::fehler(fehler);
    };

    Hauptkategorien->laden();
    for (TNachschlageliste *liste : std::as_const(Listen))
      liste->laden();
    // An empty main list gets row -1. Hauptkategoriegewechselt is then called directly, so the
    // sub-categories are filtered even if setting the row emits no zeileGewechselt.
    Hauptkategorien->setAktuelleZeile(Hauptkategorien->zeilenanzahl() > 0 ? 0 : -1);
    Hauptkategoriegewechselt();
  }

  // The checkbox exists only if the database block above ran, so its absence means there is
  // nothing to load into the switches.
  if (!Telefonpruefencheckbox)
    return;  // no data module
  Telefonpruefencheckbox->setChecked(Konfig.Telefonfaxhandynummernpruefen);
  Exceloelcheckbox->setChecked(Konfig.excelviaole);
  Dragndropcheckbox->setChecked(Konfig.Gruppenmaskendragndrop);
  Verteilerundcheckbox->setChecked(Konfig.Gruppenverteilermittelsundverknuepfen);
  // Without the right the switches are shown but disabled, matching SchliessenbuttonClick, which
  // then saves nothing.
  for (QCheckBox *c : {Telefonpruefencheckbox, Exceloelcheckbox, Dragndropcheckbox, Verteilerundcheckbox})
    c->setEnabled(schreibrecht());
  resize(760, 480);
}

TGruppenkonfiguration::~TGruppenkonfiguration() = default;

// Either flag in Konfig grants the right, both for the lists and for the switches.
bool TGruppenkonfiguration::schreibrecht() const { return Konfig.superuser || Konfig.benutzergruppenverwschreiben; }

void TGruppenkonfiguration::Hauptkategoriegewechselt() {
  if (!Hauptkategorien || !Unterkategorien)
    return;
  const int haupt = Hauptkategorien->wert(Hauptkategorien->aktuelleZeile(), QStringLiteral("zaehler")).toInt();
  // The filter and the defaults use the same values, so a sub-category inserted here gets
  // oberkategorie = haupt and ebene = 1 and stays visible under this main category.
  Unterkategorien->Bedingung = TBedingung(QStringLiteral("oberkategorie = ? AND ebene = 1"), {haupt});
  Unterkategorien->Vorgaben = {{QStringLiteral("oberkategorie"), haupt}, {QStringLiteral("ebene"), 1}};
  Unterkategorien->laden();
  // Without a main category there is nothing to hang a sub-category on.
  Unterkategorien->Einfuegenknopf->setEnabled(haupt > 0);
}

void TGruppenkonfiguration::SchliessenbuttonClick() {
  // Without the switches (no database) the dialog simply closes.
  if (!Telefonpruefencheckbox) {
    accept();
    return;
  }
  // Without the right the switches cannot be changed: nothing to save.
  if (!schreibrecht()) {
    accept();
    return;
  }
  // A copy of Konfig is kept so that a failed save restores the in-memory settings; the dialog
  // then stays open.
  const TKonfig alt = Konfig;
  Konfig.Telefonfaxhandynummernpruefen = Telefonpruefencheckbox->isChecked();
  Konfig.excelviaole = Exceloelcheckbox->isChecked();
  Konfig.Gruppenmaskendragndrop = Dragndropcheckbox->isChecked();
  Konfig.Gruppenverteilermittelsundverknuepfen = Verteilerundcheckbox->isChecked();
  if (!Konfigurationspeichern()) {
    Konfig = alt;
    return;
  }
  accept();
}
