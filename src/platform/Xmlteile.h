#pragma once
#include <QByteArray>

#include <pugixml.hpp>

// Shared by the readers and writers of the XML parts of .docx, .odt and .xlsx files.
namespace Xmlteile {
// Text nodes keep their white space (a blank between two runs is part of the letter).
constexpr unsigned Leseoptionen = pugi::parse_full | pugi::parse_ws_pcdata;
// The document as UTF-8 without added indentation.
QByteArray text(const pugi::xml_document &dokument);
}
