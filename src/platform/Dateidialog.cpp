/*
 * Shows the program's open and save dialogs with German button labels and size and date columns in
 * the program's locale. Each dialog starts in a folder remembered in the registry under a name
 * built from its title and filter. speichern and oeffnenMehrere follow the same path: startordner
 * picks the folder, Fensterausfuehren runs the dialog, and ordnerMerken stores the folder of the
 * first chosen file. While an answerer set through beantworterSetzen is present, each entry point
 * returns its answer without showing a dialog. speichernUndSchreiben hands the chosen name to a
 * writer callback and shows its error message.
 */
#include "Dateidialog.h"
#include "Fensterlauf.h"

#include "Meldungen.h"
#include "Registry.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QStandardPaths>

namespace {
// Set by beantworterSetzen; while it holds a function, speichern, oeffnen and oeffnenMehrere show
// no dialog.
Dateidialog::Beantworter g_beantworter;

// Qt's file list writes sizes and dates by the system's language ("15 Dec"): here by the program's.
class TDateiliste : public QIdentityProxyModel {
public:
  using QIdentityProxyModel::QIdentityProxyModel;
  // Only the display text changes, and only for file sizes and modification dates; other roles,
  // the other columns and folder sizes pass through unchanged.
  QVariant data(const QModelIndex &index, int role) const override {
    const auto *dateien = qobject_cast<const QFileSystemModel *>(sourceModel());
    if (role != Qt::DisplayRole || !dateien || !index.isValid())
      return QIdentityProxyModel::data(index, role);
    const QModelIndex quelle = mapToSource(index);
    // The columns of the file list: name, size, type, date.
    if (index.column() == 1 && !dateien->isDir(quelle))
      return QLocale().formattedDataSize(dateien->size(quelle));
    if (index.column() == 3)
      return QLocale().toString(dateien->lastModified(quelle), QLocale::ShortFormat);
    return QIdentityProxyModel::data(index, role);
  }
};

// The dialog as the program shows it.
void einrichten(QFileDialog &dialog) { dialog.setProxyModel(new TDateiliste(&dialog)); }

// Appends the extension only when the name has no suffix at all: with endung xlsx, "liste" becomes
// "liste.xlsx" and "liste.csv" stays as it is; an empty name stays empty, so a cancel stays a
// cancel.
QString mitEndung(QString datei, const QString &endung) {
  if (!datei.isEmpty() && !endung.isEmpty() && QFileInfo(datei).suffix().isEmpty())
    datei += QLatin1Char('.') + endung;
  return datei;
}

// Registry key that holds one string value per dialogname: the folder last chosen in that dialog.
const QString kOrdnerschluessel = QStringLiteral("\\Software\\Torvelde Software\\Velmor\\Dateidialoge");

// A dialog is known by its title and filter: each remembers its own folder.
QString dialogname(const QString &titel, const QString &filter) { return titel + QLatin1Char('|') + filter; }

// Where the dialog starts: the folder the caller names, else the one the user last chose in
// this dialog, else the user's documents folder; never the folder the program was started in.
QString startordner(const QString &dialog, const QString &vorschlag) {
  // An absolute vorschlag is used as it is, whether file or folder; a relative one is joined to
  // the folder chosen below.
  if (!vorschlag.isEmpty() && QDir::isAbsolutePath(vorschlag))
    return vorschlag;
  QString ordner;
  TRegistry r;
  if (r.OpenKey(kOrdnerschluessel, false)) {
    ordner = r.ReadString(dialog);
    r.CloseKey();
  }
  // A stored folder that no longer exists gives way to the documents folder, and a missing
  // documents folder to the home folder.
  if (ordner.isEmpty() || !QFileInfo(ordner).isDir())
    ordner = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (ordner.isEmpty() || !QFileInfo(ordner).isDir())
    ordner = QDir::homePath();
  // A file name the caller suggests goes into that folder.
  return vorschlag.isEmpty() ? ordner : QDir(ordner).filePath(vorschlag);
}

void ordnerMerken(const QString &dialog, const QString &datei) {
  TRegistry r;
  if (!r.OpenKey(kOrdnerschluessel, true))
    return;
  // Stores the file's folder, not the file itself; if the key cannot be opened or created, the
  // folder is not remembered.
  r.WriteString(dialog, QFileInfo(datei).absolutePath());
  r.CloseKey();
}
}

namespace Dateidialog {
QString speichern(QWidget *eltern, const QString &filter, const QString &endung, const QString &vorschlag,
                  const QString &titel) {
  // The answerer's name gets the extension appended, just as a name typed into the dialog does.
  if (g_beantworter)
    return mitEndung(g_beantworter(filter, endung), endung);
  const QString ueberschrift = titel.isEmpty() ? QStringLiteral("Speichern unter") : titel;
  const QString name = dialogname(ueberschrift, filter);
  QFileDialog dialog(eltern, ueberschrift, startordner(name, vorschlag), filter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  // The dialog's default suffix and mitEndung below both add endung, and mitEndung leaves a name
  // that already has a suffix unchanged.
  dialog.setDefaultSuffix(endung);
  dialog.setLabelText(QFileDialog::Accept, QStringLiteral("&Speichern"));
  dialog.setLabelText(QFileDialog::Reject, QStringLiteral("Abbrechen"));
  einrichten(dialog);
  // A cancel, or an accept with no file, returns an empty string and stores no folder.
  if (Fensterausfuehren(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return {};
  const QString datei = mitEndung(dialog.selectedFiles().constFirst(), endung);
  ordnerMerken(name, datei);
  return datei;
}

QString oeffnen(QWidget *eltern, const QString &filter, const QString &ordner, const QString &titel) {
  // The answerer gets an empty extension here, so mitEndung is not applied.
  if (g_beantworter)
    return g_beantworter(filter, {});
  // With mehrere false the dialog allows only a single existing file.
  const QStringList dateien = oeffnenMehrere(eltern, filter, ordner, titel, false);
  return dateien.isEmpty() ? QString() : dateien.constFirst();
}

QStringList oeffnenMehrere(QWidget *eltern, const QString &filter, const QString &ordner, const QString &titel, bool mehrere) {
  if (g_beantworter) {
    const QString datei = g_beantworter(filter, {});
    return datei.isEmpty() ? QStringList() : QStringList{datei};
  }
  const QString ueberschrift = titel.isEmpty() ? QStringLiteral("Öffnen") : titel;
  const QString name = dialogname(ueberschrift, filter);
  QFileDialog dialog(eltern, ueberschrift, startordner(name, ordner), filter);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(mehrere ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
  dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Ö&ffnen"));
  dialog.setLabelText(QFileDialog::Reject, QStringLiteral("Abbrechen"));
  einrichten(dialog);
  if (Fensterausfuehren(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return {};
  // When several files are chosen, only the first one's folder is remembered.
  ordnerMerken(name, dialog.selectedFiles().constFirst());
  return dialog.selectedFiles();
}

void speichernUndSchreiben(QWidget *eltern, const QString &filter, const QString &endung,
                           const std::function<bool(const QString &, QString *)> &schreiben) {
  const QString datei = speichern(eltern, filter, endung);
  if (datei.isEmpty())
    return;
  QString fehler;
  // A writer that fails without a message is taken as cancelled, and nothing is shown.
  if (!schreiben(datei, &fehler) && !fehler.isEmpty())
    Meldungen::fehler(fehler, eltern);
}

// Setting an empty function shows the dialogs again.
void beantworterSetzen(Beantworter beantworter) { g_beantworter = std::move(beantworter); }
}
