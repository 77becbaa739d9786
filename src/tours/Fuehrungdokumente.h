#pragma once
#include "Fuehrungsdokumente.h"

#include <QObject>

class QMenu;
class QToolButton;
class TFuehrungen;

// The paperwork buttons and pages of the tour form: Word, PDF and Excel letters from the
// template menus, the invoice, the placeholder list, the escort list, the mails to the group,
// its contact person and the booked guide (each with the mail template menu), and the pages
// "vorhandene Dokumente" and "Historie". The routines behind them work on the tour's key, so
// the form stores its row before each of them.
class TFuehrungDokumente : public QObject {
  Q_OBJECT
public:
  explicit TFuehrungDokumente(TFuehrungen &form);

  TFuehrungsdokumenteseite *Dokumente;
  TFuehrungsversandliste *Versand;

  // Refills both pages; the page "vorhandene Dokumente" is shown only with documents.
  void Dokumentelistefuellen();
  void Knoepfefreigeben();

  void Brief(bool pdf);
  void Excel();
  void Rechnung();
  void Textfelder();
  void Begleitungsliste(bool vorschau);
  void Gruppenmail();
  void Ansprechpartnermail();
  void Guidemail();
  // The address the group mail goes to: the e-mail field the page shows.
  QString gezeigteEmail() const;
  // Prepares the mail template menu for one of the form's mail buttons (mouse over it).
  void Mailmenuevorbereiten(QToolButton *knopf);
  // Column 9 of the guide grid: the templates for guides as a menu at the cell; the chosen one
  // goes to the row's guide (Guideanfragesenden).
  void Guideanfragemenue(int zeile, const QPoint &ort);
  // The request mail from the template to the guide of the grid row; once it went out, the
  // request is recorded for the guide. False when nothing went out.
  bool Guideanfragesenden(int zeile, int vorlage);
  // The mail templates for the addressee kind ("gruppen", "guides") that fit the tour's origin
  // and offer, as a menu at the point; the key chosen, 0 for none.
  int Mailvorlagewaehlen(const QString &empfaengerart, const QPoint &ort);

protected:
  bool eventFilter(QObject *objekt, QEvent *ereignis) override;

private:
  TFuehrungen &f;
  QToolButton *m_mailknopf = nullptr;  // the mail button the template menu was prepared for
};
