#pragma once
#include "platform/Datensatz.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

class QWidget;
class TVerbindung;

// The placeholder list: named values of one tour or one address that letters, mails and
// exports put in where a template writes "<name>".

struct TTupel {
  QString name;
  QString wert;
};
using TPlatzhalterliste = QList<TTupel>;

// Where a value goes: as it is, into HTML (mail bodies) or into a mailto link.
enum class TMaskierung { Keine, Html, Url };

// Builds the list for the tour with this key (tabelle "fuehrungen", "sqlfuehrungen",
// "fuehrungenansprechpartner", "gruppenmaske" or empty: the kind of letter head), or with
// tabelle "sqlgruppen" for the address with this key. guide: the guide whose data fill the
// "angefragterGuide_" placeholders (0: none). nullopt when the tour or address is not found
// (nothing is built; the caller tells the user). A failed query is reported. einzelbesucher > 0:
// the address of an individual visitor of the tour takes the place of the tour's group.
std::optional<TPlatzhalterliste> Platzhalterlisteerstellen(int schluessel, const QString &tabelle, int guide);
std::optional<TPlatzhalterliste> Platzhalterlisteerstellen(TVerbindung &verbindung, int schluessel, const QString &tabelle,
                                                           int guide, int einzelbesucher = 0);

// The row of a tour as the tour list shows it (the list's statement for the days around its
// start, cancelled tours and hidden topics included). nullopt when it is not found or a query
// failed (reported).
std::optional<TDatensatz> Fuehrungslistenzeile(TVerbindung &verbindung, int fuehrung);

// The values of a list as letters and mails look them up by name. Mails match the letter case
// exactly ("<Buchungsnr>" is not "buchungsnr"); letters ignore it ("<ANREDE>" is filled from
// "anrede"). Of several entries the name matches, the first counts. With zulassen only the
// names it accepts are looked up.
class TPlatzhalterwerte {
public:
  TPlatzhalterwerte(const TPlatzhalterliste &liste, Qt::CaseSensitivity grossklein,
                    const std::function<bool(const QString &name)> &zulassen = {});
  std::optional<QString> operator()(const QString &name) const;

private:
  QString schluessel(const QString &name) const;
  Qt::CaseSensitivity m_grossklein;
  QHash<QString, QString> m_werte;
};

// The mail routine: replaces every "<name>" of the text by its value (TPlatzhalterwerte, letter
// case counts) in one pass: inserted values are not searched again. Values are escaped for where
// they go. Placeholders not in the list stay as written (in HTML escaped, so that they show) and
// are added to offen, each once, in their order; HTML tags ("<br>", "<p>" …) are no placeholders.
QString Platzhalterersetzen(const TPlatzhalterliste &liste, const QString &text, TMaskierung maskierung = TMaskierung::Keine,
                            QStringList *offen = nullptr);

// The placeholders "<name>" a filled text still holds, each once, in their order: names as the
// list writes them (a letter first, then letters, digits, "_" or "-"); the tags of HTML mail
// bodies ("<br>", "<p>" …) are none.
QStringList Platzhalteroffen(const QString &text);
// Whether the text between "<" and ">" is written like a placeholder name.
bool Platzhaltername(const QString &name);
// Tells the user that the letter or mail (was: "Brief", "E-Mail") still holds these
// placeholders, and where the names a template can use are listed (for a mail: that letter case
// counts). Nothing when there are none.
void Platzhalteroffenmelden(const QStringList &namen, const QString &was, QWidget *fenster = nullptr);

// A database value in the standard text form of the placeholders: dates "dd.mm.yyyy" (with
// " hh:mm:ss" when the time is not midnight), times "hh:mm:ss", yes/no "Wahr"/"Falsch",
// numbers in their shortest form with a decimal comma, NULL empty.
QString Standardtextform(const QVariant &wert);
// A number with exactly two decimals and a decimal comma ("1234,50").
QString Zweinachkommastellen(double zahl);
