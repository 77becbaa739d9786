#pragma once
#include <QByteArray>
#include <QString>

// One contact as a vCard 3.0 file (UTF-8, CRLF lines folded at 75 bytes, values escaped).
struct TVCard {
  QString anrede;       // name prefix ("Frau", "Herr")
  QString vorname;
  QString name;
  QString anzeigename;  // FN; "Name, Vorname" when empty
  QString firma;
  QString strasse;
  QString ort;
  QString plz;
  QString email;
  QString www;
  QString kategorie;
  QString bemerkungen;
  QString telefon;      // home
  QString fax;          // home fax
  QString handy;
};

QByteArray vCardBauen(const TVCard &karte);
// A value escaped for a vCard line (backslash, comma, semicolon, line breaks).
QString vCardMaskieren(const QString &text);
