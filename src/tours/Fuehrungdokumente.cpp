/*
 * Connects the tour form's document, print and mail buttons to the routines that create letters,
 * workbooks, invoices and mails for the open tour, and places the document and send-history lists
 * on their pages. Every action that produces output first calls `f.Vorabspeichern()` and stops if
 * the store is refused. The mail buttons share one template menu. It is prepared by
 * `Mailmenuevorbereiten` when the mouse enters a button, and that button is remembered in
 * `m_mailknopf` for `aboutToShow`. After a mail is sent, the send list is refreshed.
 */
#include "Fuehrungdokumente.h"

#include "Fuehrung.h"
#include "Fuehrunggruppe.h"
#include "Fuehrungguides.h"
#include "addresses/Adressroutinen.h"
#include "components/TMSFalkonGrid.h"
#include "components/Vorlagenmenues.h"
#include "core/Datenbanken.h"
#include "core/DatumundZeittools.h"
#include "core/Konfiguration.h"
#include "core/Tools.h"
#include "platform/Meldungen.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

TFuehrungDokumente::TFuehrungDokumente(TFuehrungen &form) : QObject(&form), f(form) {
  Dokumente = new TFuehrungsdokumenteseite(f.Dokumenteseite);
  auto *l = new QVBoxLayout(f.Dokumenteseite);
  l->setContentsMargins(2, 2, 2, 2);
  l->addWidget(Dokumente);
  Versand = new TFuehrungsversandliste(f.Historieseite);
  l = new QVBoxLayout(f.Historieseite);
  l->setContentsMargins(2, 2, 2, 2);
  l->addWidget(Versand);
  // Actions on the two list pages are gated by the same time check as the form's own buttons.
  Dokumente->Aktionpruefen = [this] { return f.Zeitenpruefen(); };
  Versand->Aktionpruefen = [this] { return f.Zeitenpruefen(); };
  // The documents tab is shown or hidden whenever the document page reports a change.
  connect(Dokumente, &TFuehrungsdokumenteseite::sichtbarkeitGeaendert, this,
          [this](bool sichtbar) { f.AdvOfficePager1->setTabVisible(f.AdvOfficePager1->indexOf(f.Dokumenteseite), sichtbar); });

  connect(f.Wordbutton, &QToolButton::clicked, this, [this] { Brief(false); });
  connect(f.PDFbutton, &QToolButton::clicked, this, [this] { Brief(true); });
  connect(f.Excelbutton, &QToolButton::clicked, this, &TFuehrungDokumente::Excel);
  connect(f.Rechnungbutton, &QToolButton::clicked, this, &TFuehrungDokumente::Rechnung);
  connect(f.Textfelderbutton, &QToolButton::clicked, this, &TFuehrungDokumente::Textfelder);
  connect(f.Druckenbutton, &QToolButton::clicked, this, [this] { Begleitungsliste(false); });
  connect(f.Seitenansichtbutton, &QToolButton::clicked, this, [this] { Begleitungsliste(true); });

  // The mail buttons send a plain mail; their drop-down is the mail template menu, prepared when
  // the mouse moves onto the button.
  QToolButton *mailknoepfe[] = {f.Gruppenteil->Gruppenmailbutton, f.Gruppenteil->Ansprechpartnermailbutton, f.Guides->Guidemailbutton,
                                f.Guides->Allemailbutton};
  for (QToolButton *k : mailknoepfe) {
    // All four buttons get the same menu object from MailPopup, so its contents are set for
    // whichever button the mouse last entered.
    k->setMenu(MailPopup());
    // "All guides" has no click handler and only opens the menu; the others send a plain mail on a
    // click and open the menu from their arrow.
    k->setPopupMode(k == f.Guides->Allemailbutton ? QToolButton::InstantPopup : QToolButton::MenuButtonPopup);
    k->installEventFilter(this);
  }
  connect(f.Gruppenteil->Gruppenmailbutton, &QToolButton::clicked, this, &TFuehrungDokumente::Gruppenmail);
  connect(f.Gruppenteil->Ansprechpartnermailbutton, &QToolButton::clicked, this, &TFuehrungDokumente::Ansprechpartnermail);
  connect(f.Guides->Guidemailbutton, &QToolButton::clicked, this, &TFuehrungDokumente::Guidemail);
  // A template mail reads the tour from the database: what the form holds is stored first (as
  // the button is pressed, eventFilter). A menu opened otherwise with a time the form refuses
  // closes again.
  connect(MailPopup(), &QMenu::aboutToShow, this, [this] {
    if (m_mailknopf && f.isVisible()) {
      if (!f.Vorabspeichern()) {
        // The close is deferred to the next event-loop turn, after the menu has finished opening.
        QTimer::singleShot(0, MailPopup(), &QMenu::close);
        return;
      }
      f.Gruppespeichern();
      Mailmenuevorbereiten(m_mailknopf);
    }
  });

  connect(f.Guides->Grid1, &QAbstractItemView::clicked, this, [this](const QModelIndex &i) {
    TTMSFalkonGrid *g = f.Guides->Grid1;
    // Only the guide request text column opens the request menu; the row is converted to a grid
    // row.
    if (i.column() == TFuehrungGuides::SpalteAnfragetext)
      Guideanfragemenue(i.row() + g->FixedRows(), g->viewport()->mapToGlobal(g->visualRect(i).bottomLeft()));
  });

  Wordvorlagenmenuefuellen();
  Excelvorlagenmenuefuellen();
  Knoepfefreigeben();
}

void TFuehrungDokumente::Knoepfefreigeben() {
  // A user linked to a guide gets no letters, workbooks, text fields or contact-person mail.
  const bool guide = Konfig.benutzerguidezaehler > 0;
  const bool schreiben = Konfig.benutzerfuehrungenschreiben;
  // A letter, workbook or invoice goes into the tour's document folder and may be mailed from
  // there: a write to the tour, as deleting one is.
  for (QToolButton *k : {f.Wordbutton, f.PDFbutton, f.Excelbutton})
    k->setEnabled(!guide && schreiben);
  f.Textfelderbutton->setEnabled(!guide);
  f.Rechnungbutton->setEnabled(schreiben);
  // Printing and preview are open to every user.
  f.Druckenbutton->setEnabled(true);
  f.Seitenansichtbutton->setEnabled(true);
  f.Gruppenteil->Gruppenmailbutton->setEnabled(schreiben);
  f.Gruppenteil->Ansprechpartnermailbutton->setEnabled(schreiben && !guide);
  f.Guides->Allemailbutton->setEnabled(schreiben);
}

void TFuehrungDokumente::Dokumentelistefuellen() {
  Dokumente->setFuehrung(f.fuehrungsnr());
  Versand->setFuehrung(f.fuehrungsnr());
}

void TFuehrungDokumente::Brief(bool pdf) {
  // The times as the boxes show them, as the close takes them (Vorabspeichern).
  if (!Schreibrechtpruefen(f.schreiben(), &f) || !f.Vorabspeichern())
    return;
  Fuehrungsbriefvorbereiten(f.fuehrungsnr(), pdf, &f);
  QToolButton *knopf = pdf ? f.PDFbutton : f.Wordbutton;
  // The Word template menu opens below the button that was pressed.
  Vorlagenmenuezeigen(TVorlagenart::Word, knopf->mapToGlobal(QPoint(0, knopf->height())), &f);
  f.Aenderungohnespalte();
  Dokumentelistefuellen();
}

void TFuehrungDokumente::Excel() {
  if (!Schreibrechtpruefen(f.schreiben(), &f) || !f.Vorabspeichern())
    return;
  // The template context names the tour, its group and the form before the Excel menu is shown.
  Vorlagenkontext.fuehrung = f.fuehrungsnr();
  Vorlagenkontext.gruppe = f.Fuehrung.alsSchluessel(QStringLiteral("gruppennr"));
  Vorlagenkontext.fenster = &f;
  Vorlagenmenuezeigen(TVorlagenart::Excel, f.Excelbutton->mapToGlobal(QPoint(0, f.Excelbutton->height())), &f);
  Dokumentelistefuellen();
}

void TFuehrungDokumente::Rechnung() {
  if (!Schreibrechtpruefen(f.schreiben(), &f) || !f.Vorabspeichern())
    return;
  // The document list is refreshed only when the invoice routine returns a non-empty result.
  if (!Fuehrungsrechnungerstellen(f.fuehrungsnr(), &f).isEmpty())
    Dokumentelistefuellen();
}

void TFuehrungDokumente::Textfelder() {
  if (!f.Vorabspeichern())
    return;
  f.Gruppespeichern();
  // Group columns are updated only with a group number above 0 and the write right.
  if (const int gruppe = f.Fuehrung.alsSchluessel(QStringLiteral("gruppennr")); gruppe > 0 && f.schreiben())
    Gruppenspaltenaktualisieren(gruppe);
  Fuehrungstextfelderanzeigen(f.fuehrungsnr(), &f);
  f.Aenderungohnespalte();
}

void TFuehrungDokumente::Begleitungsliste(bool vorschau) {
  if (!f.Vorabspeichern())
    return;
  Begleitungslistedrucken(f.fuehrungsnr(), vorschau, &f);
}

QString TFuehrungDokumente::gezeigteEmail() const {
  // Uses the contact person's mail field when it is visible, otherwise the group's own mail field.
  const QLineEdit *e = f.Gruppenteil->Ansprechpartneremailedit->isHidden() ? f.Gruppenteil->Emailedit : f.Gruppenteil->Ansprechpartneremailedit;
  return e->text().trimmed();
}

void TFuehrungDokumente::Gruppenmail() {
  if (!f.Vorabspeichern())
    return;
  f.Gruppespeichern();
  if (Gruppenmailsenden(f.fuehrungsnr(), gezeigteEmail(), &f))
    Versand->Versandlistefuellen();
}

void TFuehrungDokumente::Ansprechpartnermail() {
  if (!f.Vorabspeichern())
    return;
  f.Gruppespeichern();
  if (Ansprechpartnermailsenden(f.fuehrungsnr(), &f))
    Versand->Versandlistefuellen();
}

void TFuehrungDokumente::Guidemail() {
  if (!f.Vorabspeichern())
    return;
  // The theme selection is refreshed before the guide mail is sent.
  f.Themenauswahlaktualisieren();
  Guidemailsenden(f.fuehrungsnr(), &f);
}

void TFuehrungDokumente::Mailmenuevorbereiten(QToolButton *knopf) {
  Popupkontext = QStringLiteral("fuehrungen");
  Vorlagenkontext.fuehrung = f.fuehrungsnr();
  Vorlagenkontext.gruppe = f.Fuehrung.alsSchluessel(QStringLiteral("gruppennr"));
  Vorlagenkontext.fenster = &f;
  if (knopf == f.Gruppenteil->Gruppenmailbutton) {
    ::Mailmenuevorbereiten(TMailknopf::Gruppe, f.fuehrungsnr(), gezeigteEmail());
  } else if (knopf == f.Gruppenteil->Ansprechpartnermailbutton) {
    ::Mailmenuevorbereiten(TMailknopf::Ansprechpartner, f.fuehrungsnr());
  } else if (knopf == f.Guides->Guidemailbutton) {
    ::Mailmenuevorbereiten(TMailknopf::Guide, f.fuehrungsnr());
  } else if (knopf == f.Guides->Allemailbutton) {
    // Every shown guide with an address, for a template of the guides; ";" separates them as
    // the mail routine expects.
    QStringList adressen;
    TTMSFalkonGrid *g = f.Guides->Grid1;
    // Collects the mail cells of all guide rows below the header and skips blank ones; two guides
    // with addresses give both joined by a semicolon.
    for (int r = g->FixedRows(); r < g->RowCount(); ++r) {
      const QString a = g->Cells(TFuehrungGuides::SpalteMail, r).trimmed();
      if (!a.isEmpty())
        adressen << a;
    }
    ::Mailmenuevorbereiten(TMailknopf::Gruppe, f.fuehrungsnr(), adressen.join(QLatin1Char(';')));
    Mailempfaengerart = QStringLiteral("Guides");
    Mailvorlagenmenuefuellen();
  }
  // The button is remembered so that `aboutToShow` prepares the menu for this button again.
  m_mailknopf = knopf;
}

void TFuehrungDokumente::Guideanfragemenue(int zeile, const QPoint &ort) {
  const int guide = f.Guides->guideInZeile(zeile);
  // A guide whose number equals the configured "not booked" guide gets no request.
  if (!f.geladen() || guide <= 0 || guide == Konfig.nichtgebuchterGuide.trimmed().toInt() || !Konfig.benutzerfuehrungenschreiben ||
      !f.Zeitenpruefen())
    return;
  if (f.Guides->Grid1->Cells(TFuehrungGuides::SpalteMail, zeile).trimmed().isEmpty()) {
    Meldungen::hinweis(QStringLiteral("Für den gewählten Guide wurde keine E-Mailadresse hinterlegt."), &f);
    return;
  }
  if (const int vorlage = Mailvorlagewaehlen(QStringLiteral("guides"), ort); vorlage > 0)
    Guideanfragesenden(zeile, vorlage);
}

int TFuehrungDokumente::Mailvorlagewaehlen(const QString &empfaengerart, const QPoint &ort) {
  const std::optional<TDatensatz> t = f.thema();
  QMenu menue;
  for (const TMailvorlageneintrag &e :
       Mailvorlagenwaehlen(empfaengerart, f.Fuehrung.istNull(QStringLiteral("herkunft")) ? QString() : f.Fuehrung.alsText(QStringLiteral("herkunft")),
                           t && !t->istNull(QStringLiteral("angebot")) ? t->alsText(QStringLiteral("angebot")) : QString()))
    menue.addAction(QString(e.name).replace(QLatin1Char('&'), QStringLiteral("&&")))->setData(e.zaehler);
  if (menue.isEmpty())
    return 0;
  const QAction *a = menue.exec(ort);
  // Dismissing the menu gives 0, as an empty menu does.
  return a ? a->data().toInt() : 0;
}

bool TFuehrungDokumente::Guideanfragesenden(int zeile, int vorlage) {
  const int guide = f.Guides->guideInZeile(zeile);
  const QString an = f.Guides->Grid1->Cells(TFuehrungGuides::SpalteMail, zeile).trimmed();
  // The tour is stored before the template is filled, and nothing is sent if that store fails.
  if (guide <= 0 || an.isEmpty() || !f.Fuehrungspeichern())
    return false;
  Popupkontext = QStringLiteral("fuehrungen");
  if (!Mailvorlagesenden(vorlage, an, f.fuehrungsnr(), guide, &f))
    return false;
  // After a sent request, the guide's request box is ticked as if the user had clicked it.
  f.Guides->Checkboxklick(TFuehrungGuides::SpalteAnfrage, zeile, true);
  Versand->Versandlistefuellen();
  return true;
}

bool TFuehrungDokumente::eventFilter(QObject *objekt, QEvent *ereignis) {
  // Entering an enabled mail button of a loaded tour fills the shared menu for that button before
  // it can open.
  if (ereignis->type() == QEvent::Enter)
    if (auto *k = qobject_cast<QToolButton *>(objekt); k && k->isEnabled() && f.geladen())
      Mailmenuevorbereiten(k);
  // A mail button stores the tour as it is pressed, before its mail or its menu of templates:
  // a press the store refuses does nothing.
  if (ereignis->type() == QEvent::MouseButtonPress || ereignis->type() == QEvent::MouseButtonDblClick)
    if (auto *k = qobject_cast<QToolButton *>(objekt); k && k->isEnabled() && !f.Vorabspeichern())
      return true;
  // All other events, and presses that passed the store, are handled normally.
  return QObject::eventFilter(objekt, ereignis);
}
