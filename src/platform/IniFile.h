#pragma once
#include <QString>
#include <QStringList>
#include <QVector>

// A Windows-style ini file: sections and keys without regard to letter case,
// values raw to the end of the line, unknown entries kept, saved atomically.
class TIniFile {
public:
  explicit TIniFile(const QString &dateiname);

  const QString &dateiname() const { return m_dateiname; }
  bool geladen() const { return m_geladen; }  // false when the file was missing or unreadable
  // The file exists but could not be read: speichern() then refuses, so that
  // what could not be read is not replaced by the few keys written since.
  bool lesefehler() const { return m_lesefehler; }
  // The system's reason why the file could not be read or written (empty when nothing failed).
  const QString &fehler() const { return m_fehler; }

  QString readString(const QString &sektion, const QString &schluessel, const QString &vorgabe = {}) const;
  // Whole number; a value that is not a whole number yields the default.
  int readInteger(const QString &sektion, const QString &schluessel, int vorgabe) const;
  // True for any whole number other than 0; not a whole number: the default.
  bool readBool(const QString &sektion, const QString &schluessel, bool vorgabe) const;
  bool valueExists(const QString &sektion, const QString &schluessel) const;
  bool sectionExists(const QString &sektion) const;
  QStringList readSection(const QString &sektion) const;  // key names
  QStringList readSections() const;

  void writeString(const QString &sektion, const QString &schluessel, const QString &wert);
  void writeInteger(const QString &sektion, const QString &schluessel, int wert);
  void writeBool(const QString &sektion, const QString &schluessel, bool wert);
  void deleteKey(const QString &sektion, const QString &schluessel);
  void eraseSection(const QString &sektion);

  // Writes the file (only when something changed), readable by its owner alone
  // (it holds the scrambled database password). False when it could not be
  // written or could not be read before.
  bool speichern();
  bool geaendert() const { return m_geaendert; }

  // Turns a stored value into its text and back (line breaks are encoded).
  static QString wertKodieren(const QString &wert);
  static QString wertDekodieren(const QString &roh);

private:
  struct Zeile {
    QString text;      // the line as read (for comments and blank lines)
    QString schluessel; // empty for anything but a key line
    QString wert;      // raw value
  };
  struct Sektion {
    QString name;      // empty for lines before the first section
    QVector<Zeile> zeilen;
  };
  int sektionIndex(const QString &name) const;
  int zeilenIndex(const Sektion &s, const QString &schluessel) const;
  void lesen();

  QString m_dateiname;
  QVector<Sektion> m_sektionen;
  bool m_geladen = false;
  bool m_geaendert = false;
  bool m_lesefehler = false;
  QString m_fehler;
};
