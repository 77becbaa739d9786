/*
 * Shows a modal progress dialog for long jobs, using a step threshold shared by all instances. The
 * counting constructor opens it only when the total exceeds that threshold. The waiting
 * constructor opens a running bar at once and ties cancelling to a callback. weiter() pushes each
 * step and picks up a cancel, and the destructor removes the dialog.
 */
#include "Fortschritt.h"

#include <QApplication>
#include <QProgressDialog>
#include <QPushButton>

namespace {
// A 3000-step job shows nothing; a 3001-step job shows the dialog.
int g_schwelle = 3000;
}

int TFortschritt::schwelle() { return g_schwelle; }
// A negative value becomes 0, so any job of at least one step shows.
void TFortschritt::schwelleSetzen(int schritte) { g_schwelle = qMax(0, schritte); }

TFortschritt::TFortschritt(QWidget *eltern, const QString &text, int gesamt) : m_gesamt(qMax(0, gesamt)) {
  if (m_gesamt > g_schwelle) {
    zeigen(eltern, text, QStringLiteral("Abbrechen"));
    // The work that follows runs without an event loop: the dialog paints now.
    if (m_dialog)
      QCoreApplication::processEvents();
  }
}

TFortschritt::TFortschritt(QWidget *eltern, const QString &text, std::function<void()> beiAbbruch) {
  zeigen(eltern, text, beiAbbruch ? QStringLiteral("Abbrechen") : QString());
  if (m_dialog && beiAbbruch) {
    // Cancel and close can both arrive; the flag runs beiAbbruch at most once.
    const auto abbrechen = [this, beiAbbruch] {
      if (!m_abgebrochen) {
        m_abgebrochen = true;
        beiAbbruch();
      }
    };
    QObject::connect(m_dialog, &QProgressDialog::canceled, m_dialog, abbrechen);
    QObject::connect(m_dialog, &QDialog::rejected, m_dialog, abbrechen);
  }
}

void TFortschritt::zeigen(QWidget *eltern, const QString &text, const QString &abbrechen) {
  // Without a QApplication no dialog is made, and weiter() only reports an earlier cancel.
  if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
    return;
  // Without a cancel text the dialog has no button; a range of 0 to 0 is a running bar.
  m_dialog = new QProgressDialog(text, abbrechen, 0, m_gesamt, eltern);
  m_dialog->setWindowTitle(QStringLiteral("Velmor"));
  m_dialog->setWindowModality(Qt::ApplicationModal);
  m_dialog->setMinimumDuration(0);
  m_dialog->setAutoClose(false);
  m_dialog->setAutoReset(false);
  m_dialog->setValue(0);
  m_dialog->show();
}

TFortschritt::~TFortschritt() { delete m_dialog.data(); }

void TFortschritt::abbruchSperren(const QString &text) {
  if (!m_dialog)
    return;
  m_dialog->setLabelText(text);
  if (auto *knopf = m_dialog->findChild<QPushButton *>())
    knopf->setEnabled(false);
  if (!m_dialog->isVisible())
    m_dialog->show();
}

bool TFortschritt::sichtbar() const { return m_dialog && m_dialog->isVisible(); }

QWidget *TFortschritt::fenster() const { return m_dialog; }

bool TFortschritt::weiter(int erledigt) {
  if (m_abgebrochen)
    return false;
  if (m_dialog) {
    // A modal progress dialog lets events through in setValue, so "Abbrechen" is seen here.
    m_dialog->setValue(qBound(0, erledigt, m_gesamt));
    if (m_dialog->wasCanceled())
      m_abgebrochen = true;
  }
  return !m_abgebrochen;
}
