/*
 * Builds four popup menus of document templates and handles clicks on their items: Word and Excel
 * files from their folders, report layouts per module, and mail templates from the mailvorlagen
 * table. Each menu is created on first use and stays alive; each fill clears it and adds actions
 * whose data hold the file name or template key, and their triggered lambdas pass that value to a
 * handler. The handlers take the tour, group and parent window from the global Vorlagenkontext and
 * the kind of record from Popupkontext, so a window must set both before it shows a menu. Word
 * letters are filled either through placeholders (Konfig.Textfelder) or through bookmark values,
 * then logged. Mails are filled from a placeholder list, sent as HTML and, for tour and group
 * mails, recorded through a TMailprotokoll.
 */
#include "Vorlagenmenues.h"

#include "Briefe.h"
#include "Mailvorlagebearbeiten.h"
#include "MultiSendMail.h"
#include "Office.h"
#include "Platzhalter.h"

#include "core/Datenbanken.h"
#include "core/DatumundZeittools.h"
#include "core/Konfiguration.h"
#include "core/Tablehistory.h"
#include "core/Tools.h"
#include "platform/Meldungen.h"
#include "platform/Verbindung.h"
#include "core/Fuehrungsabfragen.h"
#include "core/Preise.h"

#include <QAction>
#include <QApplication>
#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QSet>
#include <QStyle>

TVorlagenkontext Vorlagenkontext;

namespace {
// Creates the menu on the first call and stores it through the reference, so each global pointer
// below is set once; the menus get no parent.
QMenu *menue(QMenu *&m, const char *name) {
  if (!m) {
    m = new QMenu;
    m->setObjectName(QLatin1String(name));
  }
  return m;
}
QMenu *g_word = nullptr;
QMenu *g_excel = nullptr;
QMenu *g_formular = nullptr;
QMenu *g_mail = nullptr;

// Doubles each '&' so QMenu shows it instead of taking it as a shortcut marker, e.g. "A&B.docx" is
// passed as "A&&B.docx".
QString menuetext(const QString &name) {
  QString t = name;
  return t.replace(QLatin1Char('&'), QLatin1String("&&"));
}

// A missing folder yields an empty list; the names come without path, in the folder's order,
// hidden and system files included.
QStringList dateienIn(const QString &ordner, const QStringList &muster) {
  QDir d(ordner);
  if (!d.exists())
    return {};
  return d.entryList(muster, QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted);
}

// Null when no database is open; every handler below returns early in that case.
TVerbindung *verbindung() {
  TDatenbank *db = Datenbank();
  return db ? &db->Connection : nullptr;
}

// One row of the tour joined with its group and theme; the LEFT JOINs leave group and theme
// columns empty when those are missing, and an unknown tour gives an empty record.
TDatensatz tourMitGruppe(TVerbindung &v, int fuehrung) {
  const QList<TDatensatz> z = v.zeilen(
      QStringLiteral("SELECT f.zaehler, f.von, f.gruppennr, f.ansprechpartner AS tourkontakt, f.ansprechpartnernr, f.themennr, "
                     "f.teilnehmerzahl, f.buchungsnr, f.treffpunkt, f.preis, f.zuzahlendeteilnehmer, f.teilnehmerermaessigt, "
                     "g.name, g.vorname, g.strasse, g.plz, g.ort, g.abteilung, t.thema "
                     "FROM fuehrungen f LEFT JOIN gruppen g ON g.zaehler = f.gruppennr LEFT JOIN themen t ON t.zaehler = f.themennr "
                     "WHERE f.zaehler = ?"),
      {fuehrung});
  return z.isEmpty() ? TDatensatz() : z.first();
}

// The total price of the tour, computed from its own columns by Gesamtpreisberechnen and turned
// into text by Zweinachkommastellen.
QString betrag(TVerbindung &v, const TDatensatz &t) {
  return Zweinachkommastellen(Gesamtpreisberechnen(v, t.alsInt(QStringLiteral("zaehler")), t.alsInt(QStringLiteral("themennr")),
                                                   t.alsInt(QStringLiteral("teilnehmerzahl")), t.alsDouble(QStringLiteral("preis")),
                                                   t.alsInt(QStringLiteral("zuzahlendeteilnehmer")),
                                                   t.alsInt(QStringLiteral("teilnehmerermaessigt")), t.alsText(QStringLiteral("buchungsnr"))));
}

// The letter values of the bookmark way for the tour in the context of the menu.
TTextmarkenwerte textmarkenwerte(TVerbindung &v, const QString &kontext, int fuehrung, int &adresse) {
  TTextmarkenwerte w;
  // Reset first, so an unknown tour or an unknown context reports no address to the caller.
  adresse = 0;
  const TDatensatz t = tourMitGruppe(v, fuehrung);
  if (t.leer())
    return w;
  const QDateTime von = t.alsDatumZeit(QStringLiteral("von"));
  // Tour values shared by both contexts; the lambda captures w and t by reference and fills them
  // after the address fields.
  auto tourwerte = [&]() {
    w.thema = t.alsText(QStringLiteral("thema"));
    w.teilnehmer = t.alsText(QStringLiteral("teilnehmerzahl"));
    w.buchungsnr = t.alsText(QStringLiteral("buchungsnr"));
    w.treffpunkt = t.alsText(QStringLiteral("treffpunkt"));
    w.zeitraum = von.isValid() ? von.toString(QStringLiteral("dd.MM.yyyy, hh:mm")) + QStringLiteral(" Uhr") : QString();
    w.fuehrungsbeginn = von.isValid() ? Wochentagname(von.date()) + von.toString(QStringLiteral(", dd.MM.yyyy, 'um' hh.mm 'Uhr'")) : QString();
    w.betrag = betrag(v, t);
  };
  const int kontaktnr = t.alsInt(QStringLiteral("ansprechpartnernr"));
  TDatensatz kontakt;
  // The contact is read only for a positive key; otherwise it stays an empty record and the
  // branches below treat it as absent.
  if (kontaktnr > 0) {
    const QList<TDatensatz> k = v.zeilen(QStringLiteral("SELECT * FROM gruppen WHERE zaehler = ?"), {kontaktnr});
    if (!k.isEmpty())
      kontakt = k.first();
  }
  // Letter to the group of the tour: the address comes from the joined group; only the plain
  // "fuehrungen" context uses the contact's salutation word.
  if (kontext == QLatin1String("fuehrungen") || kontext == QLatin1String("sqlfuehrungen")) {
    w.name = t.alsText(QStringLiteral("name"));
    w.vorname = t.alsText(QStringLiteral("vorname"));
    w.strasse = t.alsText(QStringLiteral("strasse"));
    w.plz = t.alsText(QStringLiteral("plz"));
    w.ort = t.alsText(QStringLiteral("ort"));
    w.zweitername = t.alsText(QStringLiteral("name"));
    w.abteilung = t.alsText(QStringLiteral("abteilung"));
    if (kontext == QLatin1String("fuehrungen") && !kontakt.leer()) {
      const QString wort = kontakt.alsText(QStringLiteral("anrede"));
      // Salutation word plus name, or the name alone when the word is empty; the word keeps its
      // own spelling.
      w.ansprechpartner = wort.isEmpty() ? kontakt.alsText(QStringLiteral("name")) : wort + QLatin1Char(' ') + kontakt.alsText(QStringLiteral("name"));
      const QString gross = wort.toUpper();
      // The word is compared in upper case, so "frau" with the name X gives "Sehr geehrte frau X";
      // any word other than Frau, Herr or Firma leaves anrede empty.
      if (gross == QLatin1String("FRAU"))
        w.anrede = QStringLiteral("Sehr geehrte ") + w.ansprechpartner;
      else if (gross == QLatin1String("HERR"))
        w.anrede = QStringLiteral("Sehr geehrter ") + w.ansprechpartner;
      else if (gross == QLatin1String("FIRMA"))
        w.anrede = QStringLiteral("Sehr geehrte Damen und Herren");
    } else {
      // Without a contact (or in "sqlfuehrungen") the tour's own free-text contact is used.
      w.ansprechpartner = t.alsText(QStringLiteral("tourkontakt"));
    }
    tourwerte();
    adresse = t.alsInt(QStringLiteral("gruppennr"));
  } else if (kontext == QLatin1String("fuehrungenansprechpartner")) {
    // Letter to the contact of the tour; when the contact is missing no address fields are set and
    // adresse stays 0, but the tour values are still filled.
    if (!kontakt.leer()) {
      const QString name = kontakt.alsText(QStringLiteral("name"));
      const QString vorname = kontakt.alsText(QStringLiteral("vorname"));
      // An institution keeps name and first name apart and names the tour's contact; for a person
      // name becomes "first name surname", vorname holds the surname and ansprechpartner the
      // salutation word.
      if (kontakt.alsBool(QStringLiteral("institution"))) {
        w.name = name;
        w.vorname = vorname;
        w.zweitername = name;
        w.ansprechpartner = t.alsText(QStringLiteral("tourkontakt"));
      } else {
        w.name = vorname.isEmpty() ? name : vorname + QLatin1Char(' ') + name;
        w.vorname = name;
        w.ansprechpartner = kontakt.alsText(QStringLiteral("anrede"));
      }
      w.strasse = kontakt.alsText(QStringLiteral("strasse"));
      w.plz = kontakt.alsText(QStringLiteral("plz"));
      w.ort = kontakt.alsText(QStringLiteral("ort"));
      adresse = kontaktnr;
    }
    w.abteilung = t.alsText(QStringLiteral("abteilung"));
    tourwerte();
  }
  // Any other context returns the values empty.
  return w;
}
}

QMenu *Wordpopup() { return menue(g_word, "Wordpopup"); }
QMenu *Excelpopup() { return menue(g_excel, "Excelpopup"); }
QMenu *FromularFuehrungenpopup() { return menue(g_formular, "FromularFuehrungenpopup"); }
QMenu *MailPopup() { return menue(g_mail, "MailPopup"); }

// Shared cache of the Word file names; filled by Wordvorlagenlesen and read by
// Wordvorlagenmenuefuellen.
QStringList &Wordvorlagenliste() {
  static QStringList liste;
  return liste;
}

void Wordvorlagenlesen() {
  QStringList &liste = Wordvorlagenliste();
  liste.clear();
  const QStringList dateien = dateienIn(Wordvorlagenordner(), {QStringLiteral("*.docx"), QStringLiteral("*.odt"), QStringLiteral("*.dotx"),
                                                              QStringLiteral("*.ott"), QStringLiteral("*.doc"), QStringLiteral("*.dot")});
  // First pass: lower-case base names of all .docx files, so the second pass can drop an old file
  // of the same name, e.g. "Brief.doc" beside "brief.docx" lists only the .docx.
  QSet<QString> aktuell;
  for (const QString &d : dateien)
    if (d.endsWith(QLatin1String(".docx"), Qt::CaseInsensitive))
      aktuell.insert(QFileInfo(d).completeBaseName().toLower());
  for (const QString &d : dateien) {
    // Any name containing '~' is skipped.
    if (d.contains(QLatin1Char('~')))
      continue;
    const QString endung = QFileInfo(d).suffix().toLower();
    // An old template that was converted once is offered in its new form only.
    if ((endung == QLatin1String("doc") || endung == QLatin1String("dot")) && aktuell.contains(QFileInfo(d).completeBaseName().toLower()))
      continue;
    liste << d;
  }
}

void Wordvorlagenmenuefuellen() {
  QMenu *m = Wordpopup();
  m->clear();
  // An empty cache is read from the folder first; an empty folder is therefore read again on every
  // fill.
  QStringList liste = Wordvorlagenliste();
  if (liste.isEmpty())
    Wordvorlagenlesen();
  liste = Wordvorlagenliste();
  // A copy of the cache is sorted, case-insensitively by German collation; the cache itself keeps
  // the folder order.
  QCollator c(QLocale(QLocale::German, QLocale::Germany));
  c.setCaseSensitivity(Qt::CaseInsensitive);
  std::sort(liste.begin(), liste.end(), c);
  const QIcon bild = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
  for (const QString &d : std::as_const(liste)) {
    QAction *a = m->addAction(bild, menuetext(d));
    a->setData(d);
    // The action is the connection's context, so the connection ends when clear() deletes the
    // action on the next fill.
    QObject::connect(a, &QAction::triggered, a, [a] { Wordpopuphandler(a->data().toString()); });
  }
}

void Excelvorlagenmenuefuellen() {
  QMenu *m = Excelpopup();
  m->clear();
  const QIcon bild = QApplication::style()->standardIcon(QStyle::SP_FileDialogDetailedView);
  // No sorting here: the Excel menu keeps the folder order, and names with '~' are left out.
  for (const QString &d : dateienIn(Excelvorlagenordner(), {QStringLiteral("*.xlsx"), QStringLiteral("*.xls"), QStringLiteral("*.xltx")})) {
    if (d.contains(QLatin1Char('~')))
      continue;
    QAction *a = m->addAction(bild, menuetext(d));
    a->setData(d);
    QObject::connect(a, &QAction::triggered, a, [a] { Excelpopuphandler(a->data().toString()); });
  }
}

void Formularvorlagenmenuefuellen(const QString &modul) {
  QMenu *m = FromularFuehrungenpopup();
  m->clear();
  const QStringList dateien = dateienIn(Formularordner(modul), {QStringLiteral("*.lay")});
  for (const QString &d : dateien) {
    QAction *a = m->addAction(menuetext(d));
    a->setData(d);
    QObject::connect(a, &QAction::triggered, a, [a] { Formularpopuphandler(a->data().toString()); });
  }
  // The module is stored only when layouts were found; Formularpopuphandler builds its path from
  // that stored module, so an empty fill keeps the previous one.
  if (!dateien.isEmpty())
    if (TDatenbank *db = Datenbank())
      db->Modul = modul;
}

bool Vorlagenmenuezeigen(TVorlagenart art, const QPoint &ort, QWidget *fenster) {
  const bool word = art == TVorlagenart::Word;
  const QString ordner = word ? Wordvorlagenordner() : Excelvorlagenordner();
  const QString anzeige = QDir::toNativeSeparators(QDir::cleanPath(ordner));
  // The folder is created when missing; only a failed creation stops with an error.
  if (!QDir(ordner).exists() && !QDir().mkpath(ordner)) {
    Meldungen::fehler(QStringLiteral("Der Vorlagenordner \"%1\" konnte nicht angelegt werden.").arg(anzeige), fenster);
    return false;
  }
  QMenu *m = word ? Wordpopup() : Excelpopup();
  if (word) {
    // The Word cache is re-read before the fill, so templates added since the last fill appear.
    Wordvorlagenlesen();
    Wordvorlagenmenuefuellen();
  } else {
    Excelvorlagenmenuefuellen();
  }
  if (m->isEmpty()) {
    Meldungen::hinweis(word ? QStringLiteral("Im Vorlagenordner \"%1\" gibt es keine Wordvorlagen.\r"
                                             "Legen Sie dort Vorlagen im Format .docx oder .odt ab.").arg(anzeige)
                            : QStringLiteral("Im Vorlagenordner \"%1\" gibt es keine Excelvorlagen.\r"
                                             "Legen Sie dort Vorlagen im Format .xlsx ab.").arg(anzeige),
                       fenster);
    return false;
  }
  // exec blocks until the menu closes; a chosen item runs its handler inside this call, and true
  // is returned even when nothing was chosen.
  m->exec(ort);
  return true;
}

QList<TMailvorlageneintrag> Mailvorlagenwaehlen(const QString &empfaengerart, const QString &herkunft, const QString &angebot) {
  QList<TMailvorlageneintrag> liste;
  TVerbindung *v = verbindung();
  if (!v)
    return liste;
  const QString art = empfaengerart.toLower();
  bool ok = false;
  // A text that is not a whole number counts as 0, which switches the offer filter off.
  int angebotnr = angebot.trimmed().toInt(&ok);
  if (!ok)
    angebotnr = 0;
  QSet<int> verknuepft;
  if (angebotnr > 0)
    for (const TDatensatz &z : v->zeilen(QStringLiteral("SELECT mailvorlage FROM mailvorlagenangebote WHERE angebot = ?"), {angebotnr}))
      verknuepft.insert(z.alsInt(QStringLiteral("mailvorlage")));
  for (const TDatensatz &z : v->zeilen(QStringLiteral("SELECT zaehler, name, herkunft, fuergruppen, fuerguides FROM mailvorlagen "
                                                      "ORDER BY name, zaehler"))) {
    // A template with a positive herkunft is kept only when that number, as text, equals the
    // trimmed argument, e.g. argument "3" keeps herkunft 3 and 0 but drops 5; "03" would match
    // none of the positive ones.
    const int eigene = z.alsSchluessel(QStringLiteral("herkunft"));
    if (!herkunft.trimmed().isEmpty() && eigene > 0 && QString::number(eigene) != herkunft.trimmed())
      continue;
    // A NULL flag counts as allowed; only an explicit false excludes the template, and only for
    // the matching recipient kind.
    if (art == QLatin1String("gruppen") && !z.istNull(QStringLiteral("fuergruppen")) && !z.alsBool(QStringLiteral("fuergruppen")))
      continue;
    if (art == QLatin1String("guides") && !z.istNull(QStringLiteral("fuerguides")) && !z.alsBool(QStringLiteral("fuerguides")))
      continue;
    // With an offer, only templates linked to it in mailvorlagenangebote remain.
    if (angebotnr > 0 && !verknuepft.contains(z.alsInt(QStringLiteral("zaehler"))))
      continue;
    liste.append({z.alsInt(QStringLiteral("zaehler")), z.alsText(QStringLiteral("name"))});
  }
  return liste;
}

void Mailvorlagenmenuefuellen() {
  // The global recipient kind is stored lower-cased, matching the comparisons in
  // Mailvorlagenwaehlen.
  Mailempfaengerart = Mailempfaengerart.toLower();
  TDatenbank *db = Datenbank();
  if (db)
    db->Mailvorlagenliste.clear();
  QMenu *m = MailPopup();
  m->clear();
  for (const TMailvorlageneintrag &e : Mailvorlagenwaehlen(Mailempfaengerart, Mailherkunft, Mailangebot)) {
    QAction *a = m->addAction(menuetext(e.name));
    // The template key is kept as the action's data and shown as tooltip; the data module's list
    // receives the names in menu order.
    a->setData(e.zaehler);
    a->setToolTip(QString::number(e.zaehler));
    QObject::connect(a, &QAction::triggered, a, [a] { MailPopUpmenuOnclick(a->data().toInt()); });
    if (db)
      db->Mailvorlagenliste << e.name;
  }
}

void Wordpopuphandler(const QString &dateiname) {
  TVerbindung *v = verbindung();
  if (!v)
    return;
  // The folder text and the file name are joined as they are; the full path is kept as the last
  // Word template.
  const QString pfad = Wordvorlagenordner() + dateiname;
  Letztewordvorlage = pfad;
  const QString kontext = Popupkontext.toLower();
  const int fuehrung = Vorlagenkontext.fuehrung;
  QWidget *fenster = Vorlagenkontext.fenster;
  // Popupkontext is lower-cased first, so "SQLGruppen" also counts as an address letter.
  const bool adressbrief = kontext == QLatin1String("sqlgruppen");

  if (Konfig.Textfelder) {
    // An address letter is keyed by the group, any other letter by the tour.
    const int schluessel = adressbrief ? Vorlagenkontext.gruppe : fuehrung;
    const std::optional<TPlatzhalterliste> liste = Platzhalterlisteerstellen(*v, schluessel, kontext, 0);
    if (!liste) {
      Meldungen::hinweis(adressbrief ? QStringLiteral("Die Adresse wurde nicht gefunden.") : QStringLiteral("Die Führung wurde nicht gefunden."),
                         fenster);
      return;
    }
    // An empty result from filling stops here, so nothing is written to the history or the
    // document log.
    if (Wordvorlageausfuellen(*liste, pfad, adressbrief ? 0 : fuehrung, fenster).isEmpty())
      return;
    int adresse = Vorlagenkontext.gruppe;
    QString art = QStringLiteral("Gruppe");
    int tour = -1;
    if (!adressbrief) {
      const TDatensatz t = tourMitGruppe(*v, fuehrung);
      // The logged address is the tour's contact for "fuehrungenansprechpartner" and its group
      // otherwise; an address letter logs tour -1.
      adresse = kontext == QLatin1String("fuehrungenansprechpartner") ? t.alsInt(QStringLiteral("ansprechpartnernr"))
                                                                       : t.alsInt(QStringLiteral("gruppennr"));
      art = QStringLiteral("Führung");
      tour = fuehrung;
    }
    const QString vorgang = QStringLiteral("Dokument \"") + pfad + QStringLiteral("\" geöffnet");
    if (adressbrief)
      Nutzerhistorieschreiben(vorgang, adresse, QStringLiteral("gruppen"));
    else
      Nutzerhistorieschreiben(vorgang, fuehrung, QStringLiteral("fuehrungen"));
    Dokumentprotokollieren(pfad, {}, Gruppennameermitteln(*v, adresse), tour, adresse, art);
    return;
  }

  int adresse = 0;
  // Bookmark mode: textmarkenwerte also returns the address it used; the log entry is always of
  // kind "Führung", with a tour below 1 logged as 0.
  const TTextmarkenwerte w = textmarkenwerte(*v, kontext, fuehrung, adresse);
  if (Wordtextmarkenschreiben(w, pfad, fuehrung, fenster).isEmpty())
    return;
  Dokumentprotokollieren(pfad, {}, {}, fuehrung > 0 ? fuehrung : 0, adresse, QStringLiteral("Führung"));
}

void Excelpopuphandler(const QString &dateiname) {
  TVerbindung *v = verbindung();
  if (!v)
    return;
  // An unknown tour gives an empty record, so the template is filled with empty texts and a
  // postcode line of a single space.
  const TDatensatz t = tourMitGruppe(*v, Vorlagenkontext.fuehrung);
  const QDateTime von = t.alsDatumZeit(QStringLiteral("von"));
  Excelvorlagefuellen(t.alsText(QStringLiteral("name")), t.alsText(QStringLiteral("tourkontakt")), t.alsText(QStringLiteral("strasse")),
                      t.alsText(QStringLiteral("plz")) + QLatin1Char(' ') + t.alsText(QStringLiteral("ort")),
                      von.isValid() ? von.toString(QStringLiteral("dd.MM.yyyy")) : QString(), Excelvorlagenordner() + dateiname,
                      Vorlagenkontext.fuehrung, Vorlagenkontext.fenster);
}

void Formularpopuphandler(const QString &dateiname) {
  TDatenbank *db = Datenbank();
  // The path uses the module stored by Formularvorlagenmenuefuellen; preview follows the data
  // module, the printer follows the configuration.
  Formulardrucken(Formularordner(db ? db->Modul : QString()) + dateiname, db && db->Seitenansicht, Konfig.standarddrucker);
  Meldungen::hinweis(QStringLiteral("Berichtsvorlagen (\"%1\") können mit diesem Programm nicht gedruckt werden.").arg(dateiname),
                     Vorlagenkontext.fenster);
}

namespace {
// The template's body and subject filled from the list and sent; with protokoll the mail is
// recorded once it went out.
bool vorlagemailsenden(const TDatensatz &vorlage, const TPlatzhalterliste &liste, const QString &empfaenger, TMailprotokoll *protokoll,
                       QWidget *fenster) {
  QStringList offen;
  // The subject is filled without escaping, the body with HTML escaping; unresolved placeholders
  // of both are collected and reported together once.
  const QString betreff = Platzhalterersetzen(liste, vorlage.alsText(QStringLiteral("betreff")), TMaskierung::Keine, &offen);
  const QString text = Zeilenumbruchersetzen(Platzhalterersetzen(liste, vorlage.alsText(QStringLiteral("text")), TMaskierung::Html, &offen));
  Platzhalteroffenmelden(offen, QStringLiteral("E-Mail"), fenster);
  if (protokoll) {
    protokoll->dateiname = betreff;
    // A single space stands in the record for an empty body.
    protokoll->text = text.isEmpty() ? QStringLiteral(" ") : text;
    protokoll->empfaengertext = empfaenger;
  }
  // The body was filled as HTML (values escaped): it goes out as HTML, whatever it looks like.
  TMailnachricht m;
  // The recipient text is split at ';' into single addresses.
  m.an = Mailversand::empfaengerZerlegen(empfaenger, QStringLiteral(";"));
  m.betreff = betreff;
  m.text = text;
  m.html = true;
  const TMailergebnis e = Mailsenden(m, false, fenster, protokoll);
  // Both a sent mail and one handed over count as success.
  return e == TMailergebnis::Gesendet || e == TMailergebnis::Uebergeben;
}

// Subject and body of a template; an unknown key gives an empty record.
TDatensatz mailvorlage(TVerbindung &v, int vorlage) {
  const QList<TDatensatz> z = v.zeilen(QStringLiteral("SELECT betreff, text FROM mailvorlagen WHERE zaehler = ?"), {vorlage});
  return z.isEmpty() ? TDatensatz() : z.first();
}
}  // namespace

bool Mailvorlagesenden(int vorlage, const QString &empfaenger, int fuehrung, int guide, QWidget *fenster) {
  TVerbindung *v = verbindung();
  // A blank recipient or an unknown template returns false without a message.
  if (!v || empfaenger.trimmed().isEmpty())
    return false;
  const TDatensatz z = mailvorlage(*v, vorlage);
  if (z.leer())
    return false;
  const bool adressbrief = Popupkontext.compare(QLatin1String("sqlgruppen"), Qt::CaseInsensitive) == 0;
  const int schluessel = adressbrief ? Vorlagenkontext.gruppe : fuehrung;
  const std::optional<TPlatzhalterliste> liste = Platzhalterlisteerstellen(*v, schluessel, adressbrief ? QStringLiteral("sqlgruppen") : QStringLiteral("fuehrungen"), guide);
  if (!liste) {
    Meldungen::hinweis(adressbrief ? QStringLiteral("Die Adresse wurde nicht gefunden.") : QStringLiteral("Die Führung wurde nicht gefunden."),
                       fenster);
    return false;
  }
  TMailprotokoll p;
  // The record names the group for an address letter (no tour, -1), the guide when one is given,
  // and otherwise the group of the tour.
  if (adressbrief) {
    p.empfaengertyp = QStringLiteral("Gruppe");
    p.empfaenger = Vorlagenkontext.gruppe;
    p.fuehrung = -1;
  } else if (guide > 0) {
    p.empfaengertyp = QStringLiteral("Guide");
    p.empfaenger = guide;
    p.fuehrung = fuehrung;
  } else {
    p.empfaengertyp = QStringLiteral("Führung");
    p.empfaenger = tourMitGruppe(*v, fuehrung).alsInt(QStringLiteral("gruppennr"));
    p.fuehrung = fuehrung;
  }
  return vorlagemailsenden(z, *liste, empfaenger, &p, fenster);
}

bool Einzelbesuchermailsenden(int vorlage, const QString &empfaenger, int fuehrung, int besucher, QWidget *fenster) {
  TVerbindung *v = verbindung();
  // Needs a positive visitor key; the visitor's address replaces the group in the placeholder
  // list, and nothing is recorded.
  if (!v || empfaenger.trimmed().isEmpty() || besucher <= 0)
    return false;
  const TDatensatz z = mailvorlage(*v, vorlage);
  if (z.leer())
    return false;
  const std::optional<TPlatzhalterliste> liste = Platzhalterlisteerstellen(*v, fuehrung, QStringLiteral("fuehrungen"), 0, besucher);
  if (!liste) {
    Meldungen::hinweis(QStringLiteral("Die Führung wurde nicht gefunden."), fenster);
    return false;
  }
  return vorlagemailsenden(z, *liste, empfaenger, nullptr, fenster);
}

void MailPopUpmenuOnclick(int vorlage) {
  // Without a global recipient the click does nothing; the mail goes to the context's tour without
  // a guide.
  if (Mailempfaenger.trimmed().isEmpty())
    return;
  Mailvorlagesenden(vorlage, Mailempfaenger, Vorlagenkontext.fuehrung, 0, Vorlagenkontext.fenster);
}

// Installs both steps as callbacks of the data module.
void Vorlagenmenueseinrichten(TDatenbank &datenbank) {
  datenbank.Wordvorlagenlesen = [] { Wordvorlagenlesen(); };
  datenbank.Mailvorlagenmenuefuellen = [] { Mailvorlagenmenuefuellen(); };
}
