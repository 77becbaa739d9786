/*
 * Serializes a pugixml document into a QByteArray by handing save a writer that appends each piece
 * it is given.
 */
#include "Xmlteile.h"

namespace {
struct TSchreiber : pugi::xml_writer {
  QByteArray daten;
  void write(const void *data, size_t size) override { daten.append(static_cast<const char *>(data), qsizetype(size)); }
};
}

QByteArray Xmlteile::text(const pugi::xml_document &dokument) {
  TSchreiber s;
  dokument.save(s, "", pugi::format_raw, pugi::encoding_utf8);
  return s.daten;
}
