/*
 * Reads, writes and rewrites zip archives with libzip, reporting failures through scheitern into
 * the optional fehler. Reading opens the archive read-only and checks an entry's stated size
 * against kEintragHoechstens before any byte is read. It then streams the entry through
 * TEintragsleser, which Ziparchiv::lesen uses to fill a buffer of exactly that size. Writing
 * leaves the target alone until the end: schreiben and kopieren build the archive in a temporary
 * file beside it from platzNeben, write it with zipSchliessen, and only then swap it in with
 * anDieStelle. Once the temporary file exists, each failing step removes it.
 */
#include "Ziparchiv.h"
#include "Fehler.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <zip.h>

#include <memory>

namespace {
struct TArchivSchliesser {
  // zip_discard frees the archive without writing it, so an archive still owned here when a
  // function returns early leaves its file untouched; only zipSchliessen writes.
  void operator()(zip_t *z) const {
    if (z)
      zip_discard(z);
  }
};
using TArchiv = std::unique_ptr<zip_t, TArchivSchliesser>;

TArchiv oeffnen(const QString &datei, int flags, QString *fehler) {
  int code = 0;
  // On failure libzip gives back only a numeric code, which the zip_error_t below turns into
  // readable text for the message.
  zip_t *z = zip_open(QFile::encodeName(datei).constData(), flags, &code);
  if (!z) {
    zip_error_t e;
    zip_error_init_with_code(&e, code);
    scheitern(fehler, QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden: %2")
                          .arg(QDir::toNativeSeparators(datei), QString::fromLocal8Bit(zip_error_strerror(&e))));
    zip_error_fini(&e);
  }
  return TArchiv(z);
}

// A temporary file next to the target, so that the final rename stays on one file system.
QString platzNeben(const QString &ziel, QString *fehler) {
  QTemporaryFile t(QFileInfo(ziel).absolutePath() + QStringLiteral("/.velmor-XXXXXX.tmp"));
  // Without this the QTemporaryFile destructor would delete the file; it must outlive t so that
  // libzip and the final rename find it.
  t.setAutoRemove(false);
  if (!t.open()) {
    scheitern(fehler, QStringLiteral("Im Ordner \"%1\" kann nicht geschrieben werden: %2")
                          .arg(QDir::toNativeSeparators(QFileInfo(ziel).absolutePath()), t.errorString()));
    // An empty name is how the callers learn that no place could be made.
    return {};
  }
  const QString name = t.fileName();
  t.close();
  return name;
}

bool zipSchliessen(TArchiv &archiv, const QString &temp, QString *fehler) {
  // Ownership leaves the TArchiv first because zip_close frees the archive when it succeeds; on
  // failure the archive is still open, so its error text is read before it is discarded here.
  zip_t *z = archiv.release();
  if (zip_close(z) != 0) {
    const QString grund = QString::fromLocal8Bit(zip_strerror(z));
    zip_discard(z);
    QFile::remove(temp);
    return scheitern(fehler, QStringLiteral("Die Datei konnte nicht geschrieben werden: %1").arg(grund));
  }
  return true;
}

bool anDieStelle(const QString &temp, const QString &ziel, QString *fehler) {
  // QFile::rename does not overwrite an existing file, so the old target has to go first.
  if (QFileInfo::exists(ziel) && !QFile::remove(ziel)) {
    QFile::remove(temp);
    return scheitern(fehler, QStringLiteral("Die Datei \"%1\" kann nicht ersetzt werden.").arg(QDir::toNativeSeparators(ziel)));
  }
  if (!QFile::rename(temp, ziel)) {
    QFile::remove(temp);
    return scheitern(fehler, QStringLiteral("Die Datei \"%1\" kann nicht angelegt werden.").arg(QDir::toNativeSeparators(ziel)));
  }
  return true;
}

bool eintragSetzen(zip_t *z, const QString &name, const QByteArray &inhalt, zip_int64_t vorhanden, QString *fehler) {
  // libzip frees the copy once the archive is written.
  void *kopie = malloc(size_t(qMax<qsizetype>(inhalt.size(), 1)));
  if (!kopie)
    return scheitern(fehler, QStringLiteral("Zu wenig Speicher."));
  memcpy(kopie, inhalt.constData(), size_t(inhalt.size()));
  // The last argument 1 hands the buffer to the source; from here the buffer is freed by hand only
  // if the source cannot be made.
  zip_source_t *quelle = zip_source_buffer(z, kopie, zip_uint64_t(inhalt.size()), 1);
  if (!quelle) {
    free(kopie);
    return scheitern(fehler, QString::fromLocal8Bit(zip_strerror(z)));
  }
  zip_int64_t index = vorhanden;
  if (vorhanden >= 0) {
    if (zip_file_replace(z, zip_uint64_t(vorhanden), quelle, ZIP_FL_ENC_UTF_8) != 0) {
      // A source that the replace or add refused still belongs to the caller and is freed here.
      zip_source_free(quelle);
      return scheitern(fehler, QString::fromLocal8Bit(zip_strerror(z)));
    }
  } else {
    index = zip_file_add(z, name.toUtf8().constData(), quelle, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
      zip_source_free(quelle);
      return scheitern(fehler, QString::fromLocal8Bit(zip_strerror(z)));
    }
  }
  // index is the replaced entry's or the added one's, so a rewritten mimetype is stored
  // uncompressed as well.
  if (name == QLatin1String("mimetype"))
    zip_set_file_compression(z, zip_uint64_t(index), ZIP_CM_STORE, 0);
  return true;
}
}

namespace Ziparchiv {

QStringList eintraege(const QString &datei, QString *fehler) {
  TArchiv z = oeffnen(datei, ZIP_RDONLY, fehler);
  if (!z)
    return {};
  QStringList namen;
  const zip_int64_t n = zip_get_num_entries(z.get(), 0);
  for (zip_int64_t i = 0; i < n; ++i)
    namen << QString::fromUtf8(zip_get_name(z.get(), zip_uint64_t(i), 0));
  return namen;
}

TEintragsleser::~TEintragsleser() {
  // The entry is closed before the archive it belongs to.
  if (m_datei)
    zip_fclose(m_datei);
  if (m_archiv)
    zip_discard(m_archiv);
}

bool TEintragsleser::oeffnen(const QString &datei, const QString &eintrag, QString *fehler) {
  // Kept before anything can fail, so that beschaedigt can name the file and the entry on later
  // reads.
  m_name = datei;
  m_eintrag = eintrag;
  TArchiv z = ::oeffnen(datei, ZIP_RDONLY, fehler);
  if (!z)
    return false;
  const QByteArray name = eintrag.toUtf8();
  zip_stat_t st;
  zip_stat_init(&st);
  // An entry whose stat gives no size counts as missing, since both the size check and the reader
  // depend on it.
  if (zip_stat(z.get(), name.constData(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
    return scheitern(fehler, QStringLiteral("\"%1\" fehlt in der Datei \"%2\".").arg(eintrag, QDir::toNativeSeparators(datei)));
  if (st.size > zip_uint64_t(kEintragHoechstens))
    return scheitern(fehler, QStringLiteral("Die Datei \"%1\" ist zu groß: Ihr Teil \"%2\" hält entpackt mehr als %3 MB.")
                                 .arg(QDir::toNativeSeparators(datei), eintrag)
                                 .arg(kEintragHoechstens >> 20));
  zip_file_t *f = zip_fopen(z.get(), name.constData(), 0);
  if (!f)
    return scheitern(fehler, QString::fromLocal8Bit(zip_strerror(z.get())));
  // Only now does the reader own the archive; each earlier return leaves it to the TArchiv, which
  // discards it.
  m_archiv = z.release();
  m_datei = f;
  m_groesse = qint64(st.size);
  m_gelesen = 0;
  return true;
}

bool TEintragsleser::beschaedigt(QString *fehler) {
  return scheitern(fehler, QStringLiteral("\"%1\" in der Datei \"%2\" ist beschädigt.").arg(m_eintrag, QDir::toNativeSeparators(m_name)));
}

qint64 TEintragsleser::lesen(char *ziel, qint64 n, QString *fehler) {
  if (!m_datei) {
    beschaedigt(fehler);
    return -1;
  }
  // One byte beyond the stated size is asked for too: an entry that holds more is damaged,
  // and nothing of it beyond that size is read.
  const qint64 rest = m_groesse - m_gelesen;
  char ueber = 0;
  // With a stated size of 10 and 10 bytes read, rest is 0 and one byte is probed into ueber: 0
  // bytes back is a proper end, 1 byte means the entry holds more than it states.
  const zip_int64_t gelesen = rest > 0 ? zip_fread(m_datei, ziel, zip_uint64_t(qMin(n, rest))) : zip_fread(m_datei, &ueber, 1);
  // Also damaged is an entry that ends early, where bytes remain and were asked for but none
  // arrived.
  if (gelesen < 0 || (rest <= 0 && gelesen > 0) || (rest > 0 && n > 0 && gelesen == 0)) {
    beschaedigt(fehler);
    return -1;
  }
  m_gelesen += gelesen;
  return gelesen;
}

bool lesen(const QString &datei, const QString &eintrag, QByteArray &inhalt, QString *fehler) {
  inhalt.clear();
  TEintragsleser leser;
  if (!leser.oeffnen(datei, eintrag, fehler))
    return false;
  // The buffer has the stated size and each call asks for exactly what is still missing, so the
  // loop ends on 0 only after every byte has arrived and the probe for more came back empty.
  inhalt.resize(qsizetype(leser.groesse()));
  qint64 da = 0;
  for (;;) {
    const qint64 n = leser.lesen(inhalt.data() + da, leser.groesse() - da, fehler);
    if (n < 0) {
      // Nothing partial is handed back.
      inhalt.clear();
      return false;
    }
    if (n == 0)
      return true;
    da += n;
  }
}

bool schreiben(const QString &datei, const QList<QPair<QString, QByteArray>> &liste, QString *fehler) {
  const QString temp = platzNeben(datei, fehler);
  if (temp.isEmpty())
    return false;
  TArchiv z = oeffnen(temp, ZIP_CREATE | ZIP_TRUNCATE, fehler);
  if (!z) {
    QFile::remove(temp);
    return false;
  }
  for (const auto &[name, inhalt] : liste)
    if (!eintragSetzen(z.get(), name, inhalt, -1, fehler)) {
      QFile::remove(temp);
      return false;
    }
  return zipSchliessen(z, temp, fehler) && anDieStelle(temp, datei, fehler);
}

bool kopieren(const QString &quelle, const QString &ziel, const QHash<QString, QByteArray> &ersetzt, const QStringList &entfernt,
              QString *fehler) {
  if (!QFileInfo(quelle).isFile())
    return scheitern(fehler, QStringLiteral("Die Datei \"%1\" gibt es nicht.").arg(QDir::toNativeSeparators(quelle)));
  const QString temp = platzNeben(ziel, fehler);
  if (temp.isEmpty())
    return false;
  // platzNeben left an empty file at this name, and QFile::copy does not overwrite an existing
  // file.
  QFile::remove(temp);
  if (!QFile::copy(quelle, temp)) {
    QFile::remove(temp);
    return scheitern(fehler, QStringLiteral("Die Datei \"%1\" kann nicht angelegt werden.").arg(QDir::toNativeSeparators(ziel)));
  }
  QFile(temp).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
  TArchiv z = oeffnen(temp, 0, fehler);
  if (!z) {
    QFile::remove(temp);
    return false;
  }
  for (const QString &name : entfernt) {
    // A name to remove that the archive lacks is ignored.
    const zip_int64_t i = zip_name_locate(z.get(), name.toUtf8().constData(), 0);
    if (i >= 0)
      zip_delete(z.get(), zip_uint64_t(i));
  }
  for (auto it = ersetzt.constBegin(); it != ersetzt.constEnd(); ++it) {
    // A name that is found is replaced at its index and keeps its place; any other is added at the
    // end, in the hash's iteration order.
    const zip_int64_t i = zip_name_locate(z.get(), it.key().toUtf8().constData(), 0);
    if (!eintragSetzen(z.get(), it.key(), it.value(), i, fehler)) {
      QFile::remove(temp);
      return false;
    }
  }
  // The target is touched only after libzip has written the whole archive to the temporary file.
  return zipSchliessen(z, temp, fehler) && anDieStelle(temp, ziel, fehler);
}
}
