#include "Dateidialog.h"
#include "Fensterlauf.h"

#include "Meldungen.h"

#include <QFileDialog>
#include <QFileInfo>

namespace {
Dateidialog::Beantworter g_beantworter;

QString mitEndung(QString datei, const QString &endung) {
  if (!datei.isEmpty() && !endung.isEmpty() && QFileInfo(datei).suffix().isEmpty())
    datei += QLatin1Char('.') + endung;
  return datei;
}
}

namespace Dateidialog {
QString speichern(QWidget *eltern, const QString &filter, const QString &endung, const QString &vorschlag,
                  const QString &titel) {
  if (g_beantworter)
    return mitEndung(g_beantworter(filter, endung), endung);
  QFileDialog dialog(eltern, titel.isEmpty() ? QStringLiteral("Speichern unter") : titel, vorschlag, filter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDefaultSuffix(endung);
  dialog.setLabelText(QFileDialog::Accept, QStringLiteral("&Speichern"));
  dialog.setLabelText(QFileDialog::Reject, QStringLiteral("Abbrechen"));
  if (Fensterausfuehren(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return {};
  return mitEndung(dialog.selectedFiles().constFirst(), endung);
}

QString oeffnen(QWidget *eltern, const QString &filter, const QString &ordner, const QString &titel) {
  if (g_beantworter)
    return g_beantworter(filter, {});
  QFileDialog dialog(eltern, titel.isEmpty() ? QStringLiteral("Öffnen") : titel, ordner, filter);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Ö&ffnen"));
  dialog.setLabelText(QFileDialog::Reject, QStringLiteral("Abbrechen"));
  if (Fensterausfuehren(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return {};
  return dialog.selectedFiles().constFirst();
}

void speichernUndSchreiben(QWidget *eltern, const QString &filter, const QString &endung,
                           const std::function<bool(const QString &, QString *)> &schreiben) {
  const QString datei = speichern(eltern, filter, endung);
  if (datei.isEmpty())
    return;
  QString fehler;
  if (!schreiben(datei, &fehler) && !fehler.isEmpty())
    Meldungen::fehler(fehler, eltern);
}

void beantworterSetzen(Beantworter beantworter) { g_beantworter = std::move(beantworter); }
}
