#pragma once
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

// A letter template of a word processor: .docx (Office Open XML) or .odt
// (OpenDocument). Placeholders "<name>" are found in the main text even when the
// word processor split them over several formatting runs; values go in as text
// (escaped for the XML, line breaks and tabs as the format writes them). The
// template itself is never changed: speichern() writes a copy.
class TTextdokument {
public:
  enum class Format { Docx, Odt };

  TTextdokument();
  ~TTextdokument();
  TTextdokument(const TTextdokument &) = delete;
  TTextdokument &operator=(const TTextdokument &) = delete;

  // The format by the file's extension (.docx/.docm/.dotx, .odt/.ott); nullopt for others.
  static std::optional<Format> formatVon(const QString &datei);

  bool laden(const QString &datei, QString *fehler = nullptr);
  Format format() const { return m_format; }

  // The value of a placeholder by its name (without "<" and ">"); nullopt leaves the
  // placeholder in the text as it stands.
  using TWertsuche = std::function<std::optional<QString>(const QString &name)>;
  // One pass over every paragraph; inserted values are not searched again. Returns
  // the number of placeholders replaced.
  int platzhalterErsetzen(const TWertsuche &wert);

  // Names of the bookmarks of the main text in document order.
  QStringList textmarken() const;
  // Inserts the text at the start of the bookmark (name without regard to letter case);
  // false when the document has no such bookmark.
  bool textmarkeFuellen(const QString &name, const QString &text);

  // The main text, one line per paragraph (tests and previews).
  QString klartext() const;

  // Writes the document as ziel (whole or not at all); an existing file is replaced.
  bool speichern(const QString &ziel, QString *fehler = nullptr) const;

private:
  struct Inhalt;
  std::unique_ptr<Inhalt> m;
  Format m_format = Format::Docx;
  QString m_quelle;
  QString m_teil;  // the XML part of the main text
};

// Removes characters that XML 1.0 cannot hold (control characters but tab and line breaks).
QString xmlTauglich(const QString &text);
