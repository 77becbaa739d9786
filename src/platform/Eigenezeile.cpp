#include "Eigenezeile.h"

#include <QApplication>
#include <QDialog>
#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QThread>
#include <QTimer>

namespace {

struct TEintrag {
  QPointer<QDialog> fenster;
  QString tabelle;
  qlonglong schluessel = 0;
  bool beendet = false;
};

QList<TEintrag> &eintraege() {
  static QList<TEintrag> e;
  return e;
}

void aufraeumen() {
  eintraege().removeIf([](const TEintrag &e) { return e.fenster.isNull(); });
}

qlonglong schluesselwert(const QVariant &wert) {
  bool ok = false;
  const qlonglong k = wert.toLongLong(&ok);
  return ok && k > 0 ? k : 0;
}

bool imFensterfaden() {
  return qobject_cast<QApplication *>(QCoreApplication::instance()) && QThread::currentThread() == QCoreApplication::instance()->thread();
}

// Whether something of the window's own business stands over it: a message box (the message of
// the write that found the row gone) or a window it opened. The window ends after it.
bool wartet(const QDialog *fenster) {
  const QWidget *oben = QApplication::activeModalWidget();
  if (!oben || oben == fenster)
    return false;
  if (qobject_cast<const QMessageBox *>(oben))
    return true;
  for (const QWidget *w = oben->parentWidget(); w; w = w->parentWidget())
    if (w == fenster)
      return true;
  return false;
}

void beenden(const QPointer<QDialog> &fenster) {
  if (!fenster)
    return;
  if (wartet(fenster)) {
    QTimer::singleShot(50, fenster, [fenster] { beenden(fenster); });
    return;
  }
  fenster->done(QDialog::Rejected);
}

}  // namespace

void Eigenezeile::anmelden(QDialog *fenster, const QString &tabelle, const QVariant &schluessel) {
  if (!fenster || !imFensterfaden())
    return;
  aufraeumen();
  const qlonglong k = schluesselwert(schluessel);
  const QString t = tabelle.toLower();
  // The same row again (a window that reads its rows anew): it stays as it is, ended or not.
  for (const TEintrag &e : std::as_const(eintraege()))
    if (e.fenster == fenster && e.tabelle == t && e.schluessel == k)
      return;
  eintraege().removeIf([fenster](const TEintrag &e) { return e.fenster == fenster; });
  if (k > 0)
    eintraege().append({QPointer<QDialog>(fenster), t, k, false});
}

void Eigenezeile::geloescht(const QString &tabelle, const QVariant &schluessel) {
  const qlonglong k = schluesselwert(schluessel);
  if (k <= 0 || !imFensterfaden())
    return;
  aufraeumen();
  const QString t = tabelle.toLower();
  for (TEintrag &e : eintraege()) {
    if (e.beendet || e.schluessel != k || e.tabelle != t)
      continue;
    e.beendet = true;
    // After the write has told the user, not in the middle of it.
    const QPointer<QDialog> fenster = e.fenster;
    QTimer::singleShot(0, fenster, [fenster] { beenden(fenster); });
  }
}

bool Eigenezeile::beendet(const QWidget *fenster) {
  if (!fenster)
    return false;
  for (const TEintrag &e : std::as_const(eintraege()))
    if (e.beendet && e.fenster == fenster)
      return true;
  return false;
}
