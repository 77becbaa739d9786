#pragma once
#include <QString>
#include <QVariant>

class QDialog;
class QWidget;

// The row an editor shows as its own (a tour, an address, a room booking, the guide whose
// absences it lists). Once a write finds that row gone, deleted at another workstation, the
// editor has nothing left to write: it ends after the one message the write shows. Every place
// that finds a row gone reports it here (the table objects' writes and locks, the check of the
// rows a write names, a routine that locks a row with its own statement); every editor that shows
// one row registers it. The window counts as ended from the report on, so that its handlers that
// still run write nothing more and say nothing more; it ends with done(QDialog::Rejected), so that
// no close rule stores anything or asks again, once no message box and no window it opened
// stands over it any more.
namespace Eigenezeile {
// fenster shows the row of tabelle with that key as its own, until it is destroyed (registered
// again: that row instead). A key of 0 or below registers nothing.
void anmelden(QDialog *fenster, const QString &tabelle, const QVariant &schluessel);
// A write found the row of tabelle with that key gone: every window that shows it as its own ends.
void geloescht(const QString &tabelle, const QVariant &schluessel);
// Whether fenster ended, or is about to, because its own row is gone.
bool beendet(const QWidget *fenster);
}
