// Layout of the tour booking form: ribbon, the boxes "Angebot" and "gewähltes Angebot", the
// pager with the pages, the guide area and the status bar.
#include "Fuehrung.h"
#include "Formularbau.h"
#include "Fuehrungbesucher.h"
#include "Fuehrunggruppe.h"
#include "Fuehrungguides.h"
#include "Fuehrungraeume.h"
#include "Fuehrungstatus.h"
#include "Fuehrungdokumente.h"
#include "Fuehrungwerkzeuge.h"
#include "platform/Knopfzeile.h"
#include "platform/Ribbon.h"
#include "platform/Datumseingabe.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

// Builds the whole form in a fixed order: ribbon, the two boxes on the left, the pager with its
// pages, the page helpers, the status bar, then width limits and the window layout. The page
// helpers come after the pages and boxes they are handed the form for. The window layout comes
// last because it places boxes owned by Guides, which exist only once TFuehrungGuides has been
// constructed.
void TFuehrungen::aufbauen() {
  setObjectName(QStringLiteral("Fuehrungen"));
  setWindowTitle(QStringLiteral("Führung bearbeiten"));
  // The dialog's own size grip is the only one: the status bar's grip is switched off below, so
  // two grips never show in the same corner.
  setSizeGripEnabled(true);

  // --- Ribbon ------------------------------------------------------------------------------------
  AdvToolBarPager1 = benannt(new TRibbon(this), QStringLiteral("AdvToolBarPager1"));
  // Each knopf call passes the caption, a standard Qt style icon, a hint text ({} for none) and
  // the object name, in that order; the result is stored in the form's member of the same name.
  TRibbonSeite *start = AdvToolBarPager1->seite(QStringLiteral("Start"));
  TRibbonGruppe *formulare = start->gruppe(QStringLiteral("Formulare"));
  Wordbutton = formulare->knopf(QStringLiteral("Word"), QStyle::SP_FileIcon, QStringLiteral("Word-Dokument erstellen"), QStringLiteral("Wordbutton"));
  PDFbutton = formulare->knopf(QStringLiteral("PDF"), QStyle::SP_FileIcon, QStringLiteral("PDF-Dokument erstellen"), QStringLiteral("PDFbutton"));
  Excelbutton = formulare->knopf(QStringLiteral("Excel"), QStyle::SP_FileIcon, QStringLiteral("Excel-Dokument erstellen"), QStringLiteral("Excelbutton"));
  TRibbonGruppe *bearbeiten = start->gruppe(QStringLiteral("Bearbeiten"));
  pastebutton = bearbeiten->knopf(QStringLiteral("einfügen"), QStyle::SP_DialogOpenButton, {}, QStringLiteral("pastebutton"));
  copybutton = bearbeiten->knopf(QStringLiteral("kopieren"), QStyle::SP_FileDialogContentsView, {}, QStringLiteral("copybutton"));
  cutbutton = bearbeiten->knopf(QStringLiteral("ausschneiden"), QStyle::SP_DialogDiscardButton, {}, QStringLiteral("cutbutton"));
  // This group is created with an empty title, so its buttons sit under no heading.
  TRibbonGruppe *weitere = start->gruppe(QString());
  Raumbelegungbutton = weitere->knopf(QStringLiteral("neue Raumbelegung"), QStyle::SP_DirHomeIcon, {}, QStringLiteral("Raumbelegungbutton"));
  Webbutton = weitere->knopf(QStringLiteral("Webschnittstelle"), QStyle::SP_DriveNetIcon, {}, QStringLiteral("Webbutton"));
  ToolButton17 = weitere->knopf(QStringLiteral("Serie"), QStyle::SP_BrowserReload, QStringLiteral("Terminserie"), QStringLiteral("ToolButton17"));
  // "Serie" is the one toggle in the ribbon: being checkable, it stays down while checked instead
  // of springing back after a click.
  ToolButton17->setCheckable(true);
  Historiebutton = weitere->knopf(QStringLiteral("Historie"), QStyle::SP_FileDialogInfoView, {}, QStringLiteral("Historiebutton"));
  Rechnungbutton = weitere->knopf(QStringLiteral("Rechnung"), QStyle::SP_FileIcon, {}, QStringLiteral("Rechnungbutton"));
  TRibbonGruppe *listen = start->gruppe(QStringLiteral("Listen"));
  Guidesbutton = listen->knopf(QStringLiteral("Guides"), QStyle::SP_DirIcon, {}, QStringLiteral("Guidesbutton"));
  Gruppenbutton = listen->knopf(QStringLiteral("Gruppen"), QStyle::SP_DirIcon, {}, QStringLiteral("Gruppenbutton"));
  Textfelderbutton = listen->knopf(QStringLiteral("Textfelder"), QStyle::SP_FileDialogListView, {}, QStringLiteral("Textfelderbutton"));
  TRibbonGruppe *bereitschaft = start->gruppe(QStringLiteral("Bereitschaft"));
  Annehmenbutton = bereitschaft->knopf(QStringLiteral("annehmen"), QStyle::SP_DialogYesButton, {}, QStringLiteral("Annehmenbutton"));
  Ablehnenbutton = bereitschaft->knopf(QStringLiteral("ablehnen"), QStyle::SP_DialogNoButton, {}, QStringLiteral("Ablehnenbutton"));

  // The print page and its group are reached by chaining the calls; the Angebot group gets two
  // buttons and then a checkbox placed in its spalte() layout.
  TRibbonGruppe *angebot = AdvToolBarPager1->seite(QStringLiteral("Drucken"))->gruppe(QStringLiteral("Angebot"));
  Druckenbutton = angebot->knopf(QStringLiteral("&Drucken"), QStyle::SP_DialogSaveButton, {}, QStringLiteral("Druckenbutton"));
  Seitenansichtbutton = angebot->knopf(QStringLiteral("&Seitenansicht"), QStyle::SP_FileDialogContentsView, {}, QStringLiteral("Seitenansichtbutton"));
  // The checkbox is created without a parent; adding it to the group's layout below puts it into
  // the ribbon's widget tree.
  Einzellistecheckbox = benannt(new QCheckBox(QStringLiteral("für jeden Guide einzelne Liste drucken")), QStringLiteral("Einzellistecheckbox"));
  angebot->spalte()->addWidget(Einzellistecheckbox);

  TRibbonSeite *kalender = AdvToolBarPager1->seite(QStringLiteral("Kalender"));
  TRibbonGruppe *ansicht = kalender->gruppe(QStringLiteral("Kalenderansicht"));
  Wochebutton = ansicht->knopf(QStringLiteral("Woche"), QStyle::SP_FileDialogDetailedView, {}, QStringLiteral("Wochebutton"));
  Tagbutton = ansicht->knopf(QStringLiteral("Tag"), QStyle::SP_FileDialogDetailedView, {}, QStringLiteral("Tagbutton"));
  Monatbutton = ansicht->knopf(QStringLiteral("Monat"), QStyle::SP_FileDialogDetailedView, {}, QStringLiteral("Monatbutton"));
  Planungbutton = kalender->gruppe(QStringLiteral("Angebote"))->knopf(QStringLiteral("Planung"), QStyle::SP_FileDialogListView, {},
                                                                    QStringLiteral("Planungbutton"));
  Pflichtfelderbutton = AdvToolBarPager1->seite(QStringLiteral("Einstellungen"))
                            ->gruppe(QStringLiteral("Maskeneinstellungen"))
                            ->knopf(QStringLiteral("Pflichtfelder"), QStyle::SP_FileDialogDetailedView, {}, QStringLiteral("Pflichtfelderbutton"));

  // The close button is not part of any ribbon page: rechtsHinzufuegen places it beside the tabs,
  // with a fixed width of 75 pixels so the caption does not resize it.
  Schliessenbutton = benannt(new QToolButton(this), QStringLiteral("Schliessenbutton"));
  Schliessenbutton->setText(QStringLiteral("schließen"));
  Schliessenbutton->setFixedWidth(75);
  AdvToolBarPager1->rechtsHinzufuegen(Schliessenbutton);
  // Info and manual are quick access entries: they take a tooltip text and a ready icon from
  // ribbonSymbol rather than a caption and a style enum.
  Infobutton = AdvToolBarPager1->schnellzugriff(QStringLiteral("über diese Software"), ribbonSymbol(QStyle::SP_MessageBoxInformation),
                                                QStringLiteral("Infobutton"));
  Handbuchbutton = AdvToolBarPager1->schnellzugriff(QStringLiteral("Anwenderhandbuch öffnen"), ribbonSymbol(QStyle::SP_DialogHelpButton),
                                                    QStringLiteral("Handbuchbutton"));

  // --- Box "Angebot" -------------------------------------------------------------------------------
  Angebotbox = benannt(new QGroupBox(QStringLiteral("Angebot"), this), QStringLiteral("Angebotbox"));
  AngeboteCombobox = benannt(new QComboBox(Angebotbox), QStringLiteral("AngeboteCombobox"));
  HTMLabel1 = benannt(new QLabel(Angebotbox), QStringLiteral("HTMLabel1"));
  // Rich text with mouse-accessible links lets the room notice's links be clicked; without
  // LinksAccessibleByMouse they would show but do nothing.
  HTMLabel1->setTextFormat(Qt::RichText);
  HTMLabel1->setWordWrap(true);
  HTMLabel1->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
  // The notice keeps its two lines when there is no room booking: booking one must not make the
  // window taller.
  {
    QSizePolicy p = HTMLabel1->sizePolicy();
    // With retainSizeWhenHidden the layout keeps the label's space while it is hidden, instead of
    // closing the gap.
    p.setRetainSizeWhenHidden(true);
    HTMLabel1->setSizePolicy(p);
    // Two line heights plus 2 pixels: with a line spacing of 16 pixels the notice is at least 34
    // pixels tall, whether it holds one line, two lines or none.
    HTMLabel1->setMinimumHeight(2 * HTMLabel1->fontMetrics().lineSpacing() + 2);
  }
  Teilnehmernichtgesplittetbox = benannt(new QCheckBox(QStringLiteral("Teilnehmerzahl NICHT für die Statistikausgabe nutzen"), Angebotbox),
                                         QStringLiteral("Teilnehmernichtgesplittetbox"));
  {
    // Row 0 holds the caption, the offer box and the statistics checkbox; row 1 is the notice
    // spanning all three columns. Only column 1 stretches, so extra width goes to the offer box.
    auto *l = new QGridLayout(Angebotbox);
    l->addWidget(new QLabel(QStringLiteral("Angebot:"), Angebotbox), 0, 0);
    l->addWidget(AngeboteCombobox, 0, 1);
    l->addWidget(Teilnehmernichtgesplittetbox, 0, 2);
    l->addWidget(HTMLabel1, 1, 0, 1, 3);
    l->setColumnStretch(1, 1);
  }

  // --- Box "gewähltes Angebot" ---------------------------------------------------------------------
  QGroupBox *b = GewaehltesAngebotbox = benannt(new QGroupBox(QStringLiteral("gewähltes Angebot"), this), QStringLiteral("GewaehltesAngebotbox"));
  // These small factories create each widget as a child of the box b, so the box owns and deletes
  // them.
  auto label = [b](const QString &text, const QString &name) { return benannt(new QLabel(text, b), name); };
  // Time boxes are editable so a time can be typed; NoInsert keeps a typed time out of the
  // drop-down list. Five characters fit a time such as 10:30.
  auto zeitbox = [b](const QString &name) {
    auto *c = benannt(new QComboBox(b), name);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setMinimumContentsLength(5);
    return c;
  };
  auto lookup = [b](const QString &name) { return benannt(new TLookupbox(b), name); };
  auto edit = [b](const QString &name) { return benannt(new QLineEdit(b), name); };

  Beginnlabel = label(QStringLiteral("Beginnt um:"), QStringLiteral("Beginnlabel"));
  beginnzeitbox = zeitbox(QStringLiteral("beginnzeitbox"));
  Dateedit1 = benannt(new TDatumseingabe(b), QStringLiteral("Dateedit1"));
  // Both date edits show a four-digit year and open a calendar pop-up on their arrow.
  Dateedit1->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
  Dateedit1->setCalendarPopup(true);
  Endelabel = label(QStringLiteral("Endet um:"), QStringLiteral("Endelabel"));
  endezeitbox = zeitbox(QStringLiteral("endezeitbox"));
  Dateedit2 = benannt(new TDatumseingabe(b), QStringLiteral("Dateedit2"));
  Dateedit2->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
  Dateedit2->setCalendarPopup(true);
  ankunftszeitbox = zeitbox(QStringLiteral("ankunftszeitbox"));
  // The arrival box has no label of its own in the grid, so the tooltip is the only place that
  // names it.
  ankunftszeitbox->setToolTip(QStringLiteral("Ankunft"));

  Themalabel = label(QStringLiteral("Thema:"), QStringLiteral("Themalabel"));
  ThemenComboBox = benannt(new QComboBox(b), QStringLiteral("ThemenComboBox"));
  // The topic box asks for 12 characters; the loop at the end of this method exempts it, so it
  // keeps 12 while every other combo box gets 5.
  ThemenComboBox->setMinimumContentsLength(12);
  ThemenComboBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  Themenfarbe = benannt(new QFrame(b), QStringLiteral("Themenfarbe"));
  Themenfarbe->setFixedSize(16, 16);
  Themenfarbe->setFrameShape(QFrame::Box);
  // autoFillBackground makes the frame paint its palette background, so a colour set on that
  // palette fills the 16 by 16 swatch.
  Themenfarbe->setAutoFillBackground(true);
  Themenbemerkungenbutton = Symbolknopf(b, QStringLiteral("Themenbemerkungenbutton"), QStringLiteral("Bemerkungen zum gewählten Thema anzeigen"),
                                         QStyle::SP_FileDialogInfoView);
  Subthemalabel = label(QStringLiteral("Subthema:"), QStringLiteral("Subthemalabel"));
  Subthemabox = lookup(QStringLiteral("Subthemabox"));
  Subthemaentfernenbutton = Leerenknopf(b, QStringLiteral("Subthemaentfernenbutton"),
                                        QStringLiteral("Verknüpfung auf das untergeordnete Thema entfernen"));

  Teilnehmerlabel = label(QStringLiteral("Teilnehmeranzahl:"), QStringLiteral("Teilnehmerlabel"));
  Teilnehmeredit = edit(QStringLiteral("Teilnehmeredit"));
  Teilnehmerdetailsbutton = benannt(new QToolButton(b), QStringLiteral("Teilnehmerdetailsbutton"));
  Teilnehmerdetailsbutton->setText(QStringLiteral("Teilnehmerdetails"));
  Zahlungsartlabel = label(QStringLiteral("Zahlungsart:"), QStringLiteral("Zahlungsartlabel"));
  Zahlungsartbox = lookup(QStringLiteral("Zahlungsartbox"));
  Zahlungsdatumlabel = label(QStringLiteral("Zahlungsdatum:"), QStringLiteral("Zahlungsdatumlabel"));
  Zahlungsdatumedit = benannt(new TDatumsfeld(b), QStringLiteral("Zahlungsdatumedit"));
  Preislabel = label(QStringLiteral("Preis:"), QStringLiteral("Preislabel"));
  Preisedit = edit(QStringLiteral("Preisedit"));
  Gesamtpreislabel = label(QStringLiteral("ges. Preis: "), QStringLiteral("Gesamtpreislabel"));
  Honorarlabel = label(QStringLiteral("Hornorar: "), QStringLiteral("Honorarlabel"));
  Buchungsnrlabel = label(QStringLiteral("Buchungsnr.:"), QStringLiteral("Buchungsnrlabel"));
  Buchungsnredit = edit(QStringLiteral("Buchungsnredit"));
  Treffpunktlabel = label(QStringLiteral("Treffpunkt:"), QStringLiteral("Treffpunktlabel"));
  Treffpunktbox = benannt(new QComboBox(b), QStringLiteral("Treffpunktbox"));
  Treffpunktbox->setEditable(true);
  Treffpunktbox->setInsertPolicy(QComboBox::NoInsert);
  Anreiselabel = label(QStringLiteral("Anreise:"), QStringLiteral("Anreiselabel"));
  Anreisebox = lookup(QStringLiteral("Anreisebox"));
  Abteilunglabel = label(QStringLiteral("Abteilung:"), QStringLiteral("Abteilunglabel"));
  Abteilungbox = lookup(QStringLiteral("Abteilungbox"));
  Sprachelabel = label(QStringLiteral("Sprache:"), QStringLiteral("Sprachelabel"));
  Sprachebox = benannt(new QComboBox(b), QStringLiteral("Sprachebox"));
  Kategorielabel = label(QStringLiteral("Kategorie:"), QStringLiteral("Kategorielabel"));
  Kategoriebox = lookup(QStringLiteral("Kategoriebox"));
  Kategorieleerenbutton = Leerenknopf(b, QStringLiteral("Kategorieleerenbutton"), QStringLiteral("Kategorie in dieser Führung löschen"));
  Reserviertlabel = label(QStringLiteral("Res.:"), QStringLiteral("Reserviertlabel"));
  Reserviertlabel->setToolTip(QStringLiteral("Reserviert bis zum"));
  Reserviertedit = benannt(new TDatumsfeld(b), QStringLiteral("Reserviertedit"));
  Reserviertedit->setToolTip(QStringLiteral("Reserviert bis zum"));
  Herkunftlabel = label(QStringLiteral("Herkunft:"), QStringLiteral("Herkunftlabel"));
  Herkunftbox = lookup(QStringLiteral("Herkunftbox"));
  Altersstrukturlabel = label(QStringLiteral("Altersstruktur:"), QStringLiteral("Altersstrukturlabel"));
  Altersstrukturbox = lookup(QStringLiteral("Altersstrukturbox"));
  Altersstrukturleerenbutton = Leerenknopf(b, QStringLiteral("Altersstrukturleerenbutton"), QStringLiteral("Feld leeren"));
  Schultyplabel = label(QStringLiteral("Schultyp:"), QStringLiteral("Schultyplabel"));
  Schultypbox = lookup(QStringLiteral("Schultypbox"));
  Schultypleerenbutton = Leerenknopf(b, QStringLiteral("Schultypleerenbutton"), QStringLiteral("Typ-Feld leeren"));
  Ansprechpartnerlabel = label(QStringLiteral("Ansprechpartner:"), QStringLiteral("Ansprechpartnerlabel"));
  Ansprechpartneredit = edit(QStringLiteral("Ansprechpartneredit"));
  Gruppenbeschreibunglabel = label(QStringLiteral("Name der Gruppe:"), QStringLiteral("Gruppenbeschreibunglabel"));
  Gruppenbeschreibungedit = edit(QStringLiteral("Gruppenbeschreibungedit"));
  Landlabel = label(QStringLiteral("Land der Gruppe:"), QStringLiteral("Landlabel"));
  Landbox = lookup(QStringLiteral("Landbox"));
  Bundeslandlabel = label(QStringLiteral("Bundesland d. G:"), QStringLiteral("Bundeslandlabel"));
  Bundeslandbox = lookup(QStringLiteral("Bundeslandbox"));
  Bundeslandleerenbutton = Leerenknopf(b, QStringLiteral("Bundeslandleerenbutton"), QStringLiteral("Typ-Feld leeren"));
  Bezirklabel = label(QStringLiteral("Bezirk d. G:"), QStringLiteral("Bezirklabel"));
  Bezirkbox = lookup(QStringLiteral("Bezirkbox"));
  Bezirkleerenbutton = Leerenknopf(b, QStringLiteral("Bezirkleerenbutton"), QStringLiteral("Typ-Feld leeren"));
  Honorarmittellabel = label(QStringLiteral("Honorarmittel:"), QStringLiteral("Honorarmittellabel"));
  Honorarmittelbox = lookup(QStringLiteral("Honorarmittelbox"));
  Honorarmittelleerenbutton = Leerenknopf(b, QStringLiteral("Honorarmittelleerenbutton"), QStringLiteral("Honoramittel-Feld leeren"));
  // The hint is optional; with the default empty string the tooltip is empty and none shows.
  auto check = [b](const QString &text, const QString &name, const QString &hinweis = {}) {
    auto *c = benannt(new QCheckBox(text, b), name);
    c->setToolTip(hinweis);
    return c;
  };
  Bestaetigtbox = check(QStringLiteral("bestätigt"), QStringLiteral("Bestaetigtbox"));
  Ermaessigtbox = check(QStringLiteral("ermäßigt"), QStringLiteral("Ermaessigtbox"));
  Bezahltbox = check(QStringLiteral("bezahlt"), QStringLiteral("Bezahltbox"), QStringLiteral("komplett bezahlt"));
  Nichterschienenbox = check(QStringLiteral("nicht ersch."), QStringLiteral("Nichterschienenbox"), QStringLiteral("Ausfall / nicht erschienen"));
  Stornobox = check(QStringLiteral("Storno"), QStringLiteral("Stornobox"), QStringLiteral("Storno durch die Gruppe"));
  Absagebox = check(QStringLiteral("Absage"), QStringLiteral("Absagebox"));
  Bemerkungenlabel = label(QStringLiteral("Gruppenprofil,  wie Alter:"), QStringLiteral("Bemerkungenlabel"));
  Bemerkungenmemo = benannt(new QPlainTextEdit(b), QStringLiteral("Bemerkungenmemo"));
  Bemerkungen2label = label(QStringLiteral("Bemerkungen:"), QStringLiteral("Bemerkungen2label"));
  Bemerkungen2memo = benannt(new QPlainTextEdit(b), QStringLiteral("Bemerkungen2memo"));
  // 34 pixels keeps both memos at roughly two lines tall even when the window is made small.
  for (QPlainTextEdit *m : {Bemerkungenmemo, Bemerkungen2memo})
    m->setMinimumHeight(34);

  {
    // The grid has three field columns; field column c uses grid column 2c for the label and 2c+1
    // for the field, so there are six grid columns, 0 to 5.
    auto *g = new QGridLayout;
    g->setHorizontalSpacing(4);
    g->setVerticalSpacing(3);
    // paar(r, c, ...) puts the label right-aligned at (r, 2c) and the field row at (r, 2c+1).
    // Example: paar(4, 2, ...) puts the label in column 4 and the field in column 5.
    auto paar = [g](int r, int c, QLabel *l, QLayout *feld) {
      g->addWidget(l, r, c * 2, Qt::AlignRight | Qt::AlignVCenter);
      g->addLayout(feld, r, c * 2 + 1);
    };
    paar(0, 0, Beginnlabel, Feldzeile({beginnzeitbox, Dateedit1}));
    paar(0, 1, Endelabel, Feldzeile({endezeitbox, Dateedit2}));
    paar(0, 2, Herkunftlabel, Feldzeile({Herkunftbox}));
    // The topic row spans grid columns 1 to 3, covering the first field column, the second label
    // column and the second field column, so long topic names get the width of two fields.
    g->addWidget(Themalabel, 1, 0, Qt::AlignRight | Qt::AlignVCenter);
    g->addLayout(Feldzeile({ThemenComboBox, Themenfarbe, Themenbemerkungenbutton}), 1, 1, 1, 3);
    paar(1, 2, Subthemalabel, Feldzeile({Subthemabox, Subthemaentfernenbutton}));
    paar(2, 0, Teilnehmerlabel, Feldzeile({Teilnehmeredit, Teilnehmerdetailsbutton}));
    paar(2, 1, Zahlungsartlabel, Feldzeile({Zahlungsartbox}));
    paar(2, 2, Zahlungsdatumlabel, Feldzeile({Zahlungsdatumedit}));
    paar(3, 0, Preislabel, Feldzeile({Preisedit}));
    // The total price and the fee labels have no fields; they take grid columns 2 to 3 and 4 to 5.
    g->addWidget(Gesamtpreislabel, 3, 2, 1, 2);
    g->addWidget(Honorarlabel, 3, 4, 1, 2);
    // The meeting point with its arrival time under the times: fields of two boxes share the
    // first column, so no other column needs their width.
    paar(4, 0, Treffpunktlabel, Feldzeile({Treffpunktbox, ankunftszeitbox}));
    paar(4, 1, Sprachelabel, Feldzeile({Sprachebox}));
    paar(4, 2, Buchungsnrlabel, Feldzeile({Buchungsnredit}));
    paar(5, 0, Anreiselabel, Feldzeile({Anreisebox}));
    paar(5, 1, Abteilunglabel, Feldzeile({Abteilungbox}));
    paar(5, 2, Kategorielabel, Feldzeile({Kategoriebox, Kategorieleerenbutton}));
    paar(6, 0, Reserviertlabel, Feldzeile({Reserviertedit}));
    paar(6, 1, Altersstrukturlabel, Feldzeile({Altersstrukturbox, Altersstrukturleerenbutton}));
    paar(6, 2, Schultyplabel, Feldzeile({Schultypbox, Schultypleerenbutton}));
    paar(7, 0, Ansprechpartnerlabel, Feldzeile({Ansprechpartneredit}));
    paar(7, 1, Gruppenbeschreibunglabel, Feldzeile({Gruppenbeschreibungedit}));
    paar(7, 2, Honorarmittellabel, Feldzeile({Honorarmittelbox, Honorarmittelleerenbutton}));
    paar(8, 0, Landlabel, Feldzeile({Landbox}));
    paar(8, 1, Bundeslandlabel, Feldzeile({Bundeslandbox, Bundeslandleerenbutton}));
    paar(8, 2, Bezirklabel, Feldzeile({Bezirkbox, Bezirkleerenbutton}));
    auto *status = new QHBoxLayout;
    for (QCheckBox *c : {Bestaetigtbox, Ermaessigtbox, Bezahltbox, Nichterschienenbox, Stornobox, Absagebox})
      status->addWidget(c);
    status->addStretch(1);
    // The status checkboxes form row 9 across all six grid columns; the stretch after them keeps
    // them packed to the left.
    g->addLayout(status, 9, 0, 1, 6);
    // Only the field columns 1, 3 and 5 share extra width equally; the label columns stay at their
    // size hint.
    for (int c : {1, 3, 5})
      g->setColumnStretch(c, 1);

    // The two memos sit side by side under their captions; stretching row 1 lets them grow in
    // height while the captions stay at one line.
    auto *memos = new QGridLayout;
    memos->addWidget(Bemerkungenlabel, 0, 0);
    memos->addWidget(Bemerkungen2label, 0, 1);
    memos->addWidget(Bemerkungenmemo, 1, 0);
    memos->addWidget(Bemerkungen2memo, 1, 1);
    memos->setRowStretch(1, 1);

    // The memo grid gets stretch 1 and the field grid none, so extra height in the box goes to the
    // memos and the field rows keep their height.
    auto *v = new QVBoxLayout(b);
    v->setContentsMargins(4, 2, 4, 4);
    v->addLayout(g);
    v->addLayout(memos, 1);
  }

  // --- Pager ---------------------------------------------------------------------------------------
  AdvOfficePager1 = benannt(new QTabWidget(this), QStringLiteral("AdvOfficePager1"));
  // Each page is a plain widget added as a tab, so the tab order is the order of the calls below.
  auto seite = [this](const QString &titel, const QString &name) {
    auto *s = benannt(new QWidget(AdvOfficePager1), name);
    AdvOfficePager1->addTab(s, titel);
    return s;
  };
  Gruppenseite = seite(QStringLiteral("Gruppe / gebucht von"), QStringLiteral("Gruppenseite"));
  Dokumenteseite = seite(QStringLiteral("vorhandene Dokumente"), QStringLiteral("Dokumenteseite"));
  Splittseite = seite(QStringLiteral("gesplittete Führungen"), QStringLiteral("Splittseite"));
  Themendetailsseite = seite(QStringLiteral("Themendetails"), QStringLiteral("Themendetailsseite"));
  Raumseite = seite(QStringLiteral("Raumbuchungen"), QStringLiteral("Raumseite"));
  Besucherseite = seite(QStringLiteral("Einzelbesucher"), QStringLiteral("Besucherseite"));
  Historieseite = seite(QStringLiteral("Historie"), QStringLiteral("Historieseite"));

  {
    Themendetailsthema = benannt(new QLabel(Themendetailsseite), QStringLiteral("Themendetailsthema"));
    Themendetailsenglisch = benannt(new QLabel(Themendetailsseite), QStringLiteral("Themendetailsenglisch"));
    Themendetailslabel = new QLabel(QStringLiteral("Thema:"), Themendetailsseite);
    Themendetailsmemo = benannt(new QPlainTextEdit(Themendetailsseite), QStringLiteral("Themendetailsmemo"));
    // The details memo is for display only, so it cannot be edited.
    Themendetailsmemo->setReadOnly(true);
    // A long topic name wraps instead of widening the window.
    for (QLabel *l : {Themendetailsthema, Themendetailsenglisch}) {
      // Plain text format shows characters such as < or & in topic names literally instead of
      // reading them as markup.
      l->setTextFormat(Qt::PlainText);
      l->setWordWrap(true);
    }
    // Column 1 stretches, so the topic names get all extra width, and the memo spans both columns
    // in row 2.
    auto *g = new QGridLayout(Themendetailsseite);
    g->addWidget(Themendetailslabel, 0, 0);
    g->addWidget(Themendetailsthema, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("englisch:"), Themendetailsseite), 1, 0);
    g->addWidget(Themendetailsenglisch, 1, 1);
    g->addWidget(Themendetailsmemo, 2, 0, 1, 2);
    g->setColumnStretch(1, 1);
  }

  // --- Pages and guide area --------------------------------------------------------------------------
  Guides = new TFuehrungGuides(*this);
  Gruppenteil = new TFuehrungGruppe(*this);
  Raeume = new TFuehrungRaeume(*this);
  Besucher = new TFuehrungBesucher(*this);
  Status = new TFuehrungStatus(*this);
  Werkzeuge = new TFuehrungWerkzeuge(*this);
  Dokumentteil = new TFuehrungDokumente(*this);

  // --- Status bar ------------------------------------------------------------------------------------
  StatusBar1 = benannt(new QStatusBar(this), QStringLiteral("StatusBar1"));
  StatusBar1->setSizeGripEnabled(false);
  // Minimum widths in pixels for the four panels, in panel order.
  const int breiten[4] = {120, 70, 60, 50};
  for (int i = 0; i < 4; ++i) {
    Statuspanel[i] = benannt(new QLabel(StatusBar1), QStringLiteral("Statuspanel%1").arg(i));
    Statuspanel[i]->setMinimumWidth(breiten[i]);
    Statuspanel[i]->setFrameShape(QFrame::StyledPanel);
    // Only the last panel gets stretch factor 1, so it takes all width left after the first three
    // reach their minimums.
    StatusBar1->addWidget(Statuspanel[i], i == 3 ? 1 : 0);
  }
  // The creation and change stamp takes the room that is left; the whole text is its hint.
  Statuspanel[3]->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  // The first two panels center their short texts within their fixed minimum width.
  Statuspanel[0]->setAlignment(Qt::AlignCenter);
  Statuspanel[1]->setAlignment(Qt::AlignCenter);

  // Long lookup texts must not widen the window beyond a small screen.
  for (QComboBox *c : findChildren<QComboBox *>()) {
    // With this policy a box's width follows its minimum contents length instead of its longest
    // entry. findChildren searches the whole tree below the form, so it also reaches boxes made by
    // the page helpers, which is why it runs after them.
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // The topic box is skipped so it keeps the 12 characters set when it was made.
    if (c != ThemenComboBox)
      c->setMinimumContentsLength(5);
  }
  // A date edit is at most as wide as a sample one digit longer than a dd.MM.yyyy date plus 28
  // pixels for its button and frame. The casts give the initializer list one element type.
  for (QDateEdit *d : {Dateedit1, Dateedit2, static_cast<QDateEdit *>(Zahlungsdatumedit), static_cast<QDateEdit *>(Reserviertedit)})
    d->setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00.00.00000")) + 28);
  for (QComboBox *c : {beginnzeitbox, endezeitbox, ankunftszeitbox})
    c->setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00:000")) + 28);

  // The pager keeps the room of its fullest page: the group page shows its address and contact
  // fields only once the tour has a group, and choosing one must not widen the window.
  AdvOfficePager1->setMinimumSize(AdvOfficePager1->minimumSizeHint());

  // --- Whole window ----------------------------------------------------------------------------------
  auto *links = new QVBoxLayout;
  // The left column holds both boxes; only the selected offer box takes extra height, so the
  // Angebot box stays at its size hint.
  links->addWidget(Angebotbox);
  links->addWidget(GewaehltesAngebotbox, 1);
  auto *oben = new QHBoxLayout;
  // Extra width is shared 3 to 2 between the left boxes and the pager: 500 spare pixels give 300
  // to the boxes and 200 to the pager.
  oben->addLayout(links, 3);
  oben->addWidget(AdvOfficePager1, 2);
  auto *unten = new QHBoxLayout;
  // The booked guide box keeps its size hint; the available guides box takes all extra width in
  // the guide row.
  unten->addWidget(Guides->GebuchterGuidebox);
  unten->addWidget(Guides->VerfuegbareGuidesbox, 1);
  auto *haupt = new QVBoxLayout(this);
  // The bottom margin is 0 so the status bar sits on the window's lower edge.
  haupt->setContentsMargins(4, 4, 4, 0);
  haupt->setSpacing(4);
  haupt->addWidget(AdvToolBarPager1);
  // Extra height is shared 3 to 2 between the upper part and the guide area; the ribbon and the
  // status bar stay at their size hints.
  haupt->addLayout(oben, 3);
  haupt->addLayout(unten, 2);
  haupt->addWidget(StatusBar1);
}
