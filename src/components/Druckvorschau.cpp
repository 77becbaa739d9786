/*
 * Print preview dialog that renders a report built on demand by the caller's callback. The
 * callback runs once on a template report, whose page layout is handed to the printer. It runs
 * again inside every paintRequested, each time on a fresh report that takes the printer's page
 * layout, so a changed page setup reaches the next rendering. The navigation buttons move the
 * preview widget's current page and refresh the status label. A one-second timer and every
 * previewChanged also refresh that label, keeping its clock and page count current.
 */
#include "Druckvorschau.h"

#include "platform/Bericht.h"
#include "platform/Uhr.h"
#include "platform/Fensterlauf.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

TDruckvorschau::TDruckvorschau(std::function<void(TBericht &)> aufbauen, QWidget *eltern)
    : QDialog(eltern), m_aufbauen(std::move(aufbauen)), m_drucker(QPrinter::HighResolution) {
  setWindowTitle(QStringLiteral("Druckvorschau"));
  {
    // Scoped so the template report lives only long enough to hand its page layout to the printer
    // before the preview widget is built on it.
    TBericht vorlage;
    m_aufbauen(vorlage);
    m_drucker.setPageLayout(vorlage.seite);
  }
  m_vorschau = new QPrintPreviewWidget(&m_drucker, this);
  connect(m_vorschau, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter *drucker) {
    TBericht bericht;
    // Set before the callback so the report is laid out for the printer's current page, for
    // example after a page setup.
    bericht.seite = drucker->pageLayout();
    m_aufbauen(bericht);
    bericht.rendern(drucker);
  });
  connect(m_vorschau, &QPrintPreviewWidget::previewChanged, this, &TDruckvorschau::statusSetzen);

  // Makes a button owned by the dialog whose click calls the given member slot.
  auto knopf = [this](const QString &text, void (TDruckvorschau::*slot)()) {
    auto *b = new QPushButton(text, this);
    connect(b, &QPushButton::clicked, this, slot);
    return b;
  };
  auto *leiste = new QHBoxLayout;
  leiste->addWidget(knopf(QStringLiteral("|<"), &TDruckvorschau::ersteSeite));
  leiste->addWidget(knopf(QStringLiteral("<"), &TDruckvorschau::vorigeSeite));
  leiste->addWidget(knopf(QStringLiteral(">"), &TDruckvorschau::naechsteSeite));
  leiste->addWidget(knopf(QStringLiteral(">|"), &TDruckvorschau::letzteSeite));
  leiste->addWidget(knopf(QStringLiteral("Drucker einrichten"), &TDruckvorschau::druckerEinrichten));
  leiste->addStretch();
  auto *schliessen = new QPushButton(QStringLiteral("Schließen"), this);
  connect(schliessen, &QPushButton::clicked, this, &QDialog::accept);
  leiste->addWidget(schliessen);

  m_status = new QLabel(this);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(leiste);
  layout->addWidget(m_vorschau, 1);
  layout->addWidget(m_status);
  resize(1000, 700);

  auto *uhr = new QTimer(this);
  connect(uhr, &QTimer::timeout, this, &TDruckvorschau::statusSetzen);
  uhr->start(1000);
  // Asks for the first rendering, which runs the paintRequested handler above.
  m_vorschau->updatePreview();
  statusSetzen();
}

TDruckvorschau::~TDruckvorschau() = default;

int TDruckvorschau::seite() const { return m_vorschau->currentPage(); }
int TDruckvorschau::seiten() const { return m_vorschau->pageCount(); }

QString TDruckvorschau::statustext() const {
  return Uhr::jetzt().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")) + QStringLiteral("    Seite ") +
         QString::number(seite()) + QStringLiteral(" von ") + QString::number(seiten());
}

void TDruckvorschau::statusSetzen() { m_status->setText(statustext()); }

void TDruckvorschau::ersteSeite() { m_vorschau->setCurrentPage(1); statusSetzen(); }
// Both neighbours are clamped, to page 1 and to the page count, so pressing again on the first or
// last page keeps it.
void TDruckvorschau::vorigeSeite() { m_vorschau->setCurrentPage(qMax(1, seite() - 1)); statusSetzen(); }
void TDruckvorschau::naechsteSeite() { m_vorschau->setCurrentPage(qMin(seiten(), seite() + 1)); statusSetzen(); }
void TDruckvorschau::letzteSeite() { m_vorschau->setCurrentPage(seiten()); statusSetzen(); }

void TDruckvorschau::druckerEinrichten() {
  QPageSetupDialog dialog(&m_drucker, this);
  // Only an accepted setup re-renders; the dialog edited m_drucker, whose layout the
  // paintRequested handler reads.
  if (Fensterausfuehren(dialog) == QDialog::Accepted)
    m_vorschau->updatePreview();
}
