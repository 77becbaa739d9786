/*
 * Builds minimal .docx and .odt files for tests from paragraphs the caller supplies, packed into a
 * zip by Ziparchiv::schreiben. lauf makes one Word run holding escaped text, and callers join such
 * runs into the paragraph strings that docx takes. docx and odt each wrap every paragraph string
 * in its paragraph element without escaping, embed the result in the body of the main XML part,
 * add the package files the format needs, and return what schreiben returns.
 */
#include "Vorlagenbau.h"

#include "platform/Ziparchiv.h"

namespace Vorlagenbau {

// The text goes through toHtmlEscaped, so characters such as & or < cannot break the XML, and
// xml:space="preserve" keeps leading and trailing spaces. For example, lauf("A&B", true) gives
// <w:r><w:rPr><w:b/></w:rPr><w:t xml:space="preserve">A&amp;B</w:t></w:r>.
QString lauf(const QString &text, bool fett) {
  return QStringLiteral("<w:r>%1<w:t xml:space=\"preserve\">%2</w:t></w:r>")
      .arg(fett ? QStringLiteral("<w:rPr><w:b/></w:rPr>") : QString(), text.toHtmlEscaped());
}

// Each element of absaetze is inserted as raw inner XML of a w:p. An empty list gives a body that
// holds only the section properties.
bool docx(const QString &datei, const QStringList &absaetze) {
  QString body;
  for (const QString &a : absaetze)
    body += QStringLiteral("<w:p>") + a + QStringLiteral("</w:p>");
  const QByteArray dokument =
      QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                     "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
                     "<w:body>%1<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/>"
                     "<w:pgMar w:top=\"1134\" w:right=\"1134\" w:bottom=\"1134\" w:left=\"1134\" w:header=\"0\" w:footer=\"0\" w:gutter=\"0\"/>"
                     "</w:sectPr></w:body></w:document>")
          .arg(body)
          .toUtf8();
  // Maps the rels and xml extensions to their content types and marks word/document.xml as the
  // main document part.
  const QByteArray typen =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
      "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
      "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
      "<Override PartName=\"/word/document.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
      "</Types>";
  // The package relationship that points readers to word/document.xml as the office document.
  const QByteArray rels =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
      "Target=\"word/document.xml\"/></Relationships>";
  return Ziparchiv::schreiben(datei, {{QStringLiteral("[Content_Types].xml"), typen},
                                      {QStringLiteral("_rels/.rels"), rels},
                                      {QStringLiteral("word/document.xml"), dokument}});
}

// Each element of absaetze becomes the raw content of a text:p. content.xml also declares an
// automatic text style named F with bold weight, which paragraph markup can refer to.
bool odt(const QString &datei, const QStringList &absaetze) {
  QString body;
  for (const QString &a : absaetze)
    body += QStringLiteral("<text:p>") + a + QStringLiteral("</text:p>");
  const QByteArray inhalt =
      QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                     "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
                     "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
                     "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" office:version=\"1.2\">"
                     "<office:automatic-styles><style:style style:name=\"F\" style:family=\"text\">"
                     "<style:text-properties fo:font-weight=\"bold\"/></style:style></office:automatic-styles>"
                     "<office:body><office:text>%1</office:text></office:body></office:document-content>")
          .arg(body)
          .toUtf8();
  const QByteArray manifest =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" manifest:version=\"1.2\">"
      "<manifest:file-entry manifest:full-path=\"/\" manifest:media-type=\"application/vnd.oasis.opendocument.text\"/>"
      "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>"
      "</manifest:manifest>";
  // The mimetype entry comes first, where the ODF package format expects it, and the manifest
  // lists the root with the text document's media type.
  return Ziparchiv::schreiben(datei, {{QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.text"},
                                      {QStringLiteral("META-INF/manifest.xml"), manifest},
                                      {QStringLiteral("content.xml"), inhalt}});
}
}
