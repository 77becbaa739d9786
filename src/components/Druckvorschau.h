#pragma once
#include <QDialog>
#include <QPrinter>

#include <functional>
#include <memory>

class QLabel;
class QPrintPreviewWidget;
class TBericht;

// The preview window of a grid's list: pages through the report with first,
// previous, next and last page, printer set-up, and shows the date, the time
// and "Seite n von m" in its status bar.
class TDruckvorschau : public QDialog {
  Q_OBJECT
public:
  TDruckvorschau(std::function<void(TBericht &)> aufbauen, QWidget *eltern = nullptr);
  ~TDruckvorschau() override;

  int seite() const;
  int seiten() const;
  QString statustext() const;

public slots:
  void ersteSeite();
  void vorigeSeite();
  void naechsteSeite();
  void letzteSeite();
  void druckerEinrichten();

private:
  void statusSetzen();
  std::function<void(TBericht &)> m_aufbauen;
  QPrinter m_drucker;
  QPrintPreviewWidget *m_vorschau;
  QLabel *m_status;
};
