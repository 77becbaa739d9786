#pragma once
#include "Planerzellen.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QDate>
#include <QHash>
#include <QList>
#include <QMetaType>
#include <QFontMetrics>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>
#include <memory>

class QPainter;
class QTimer;

// Where an item lies: its column and its begin and end cell (end = first cell after it),
// cells counted from the first shown row.
struct TPlanerlage {
  int spalte = 0;
  int beginn = 0;
  int ende = 1;
  bool operator==(const TPlanerlage &) const = default;
};
Q_DECLARE_METATYPE(TPlanerlage)

// One item of the planner. Its text is a small rich-text subset: <b>, <i>, <u>, <br>,
// <center>, <font color="#rrggbb">, <img src="idx:n"> (a picture of Bildquelle), the
// entities &amp; &lt; &gt; &quot; &#39; &nbsp;, and "\r" or "\n" as line breaks.
// Text taken from the database must be escaped before it goes in.
struct TPlanereintrag {
  QString schluessel;
  TPlanerlage lage;
  QString text;
  QString zeittext;              // shown in the caption strip
  bool kopfzeile = true;         // with caption strip
  QColor farbe = QColor(0xB6, 0xCA, 0xEA);
  QColor farbeBis;               // end of a vertical gradient; invalid: solid
  QColor spurfarbe = QColor(0x00, 0x00, 0xFF);  // the bar at the left edge
  QColor kopffarbe = QColor(0xFF, 0xFF, 0xE1);  // caption strip
  Qt::BrushStyle muster = Qt::SolidPattern;     // e.g. Qt::HorPattern: hatched over the colour
  bool abgerundet = false;
  QList<int> bilder;             // pictures in the caption strip
  QString anhang;                // small mark at the bottom right
  bool verschiebbar = true;
  bool groesseaenderbar = true;
  bool auswaehlbar = true;
  bool imKopf = false;           // a bar in the column's header instead of the grid
  QVariant daten;
};

// A day planner: columns ("positions") with headers, one row per quarter hour between a
// start and an end hour, a time side bar, items that lie side by side where they overlap,
// a selection of cells in one column, moving and resizing of items snapped to cells with
// a veto, menus, double clicks and hints. The window that owns it keeps the meaning:
// the planner only shows and reports.
class TPlaner : public QAbstractScrollArea {
  Q_OBJECT
  // The saved views keep the column width under this name.
  Q_PROPERTY(int Positionwidth READ spaltenbreite WRITE setSpaltenbreite)
public:
  explicit TPlaner(QWidget *eltern = nullptr);
  ~TPlaner() override;

  // --- Rows ------------------------------------------------------------------------------
  void setStunden(int beginnstunde, int endestunde);
  int beginnstunde() const { return m_beginnstunde; }
  int endestunde() const { return m_endestunde; }
  int zeilen() const;
  void setZeilenhoehe(int hoehe);
  int zeilenhoehe() const { return m_zeilenhoehe; }
  // The day shown (the line of the current time appears on today).
  void setTag(const QDate &tag);
  QDate tag() const { return m_tag; }

  // --- Columns ---------------------------------------------------------------------------
  void setSpalten(const QStringList &titel);
  int spaltenanzahl() const { return m_spalten.size(); }
  QString spaltentitel(int spalte) const { return m_spalten.value(spalte); }
  void setSpaltenbreite(int breite);
  int spaltenbreite() const { return m_spaltenbreite; }
  // The width each column gets now: with passend the columns share the width exactly; with
  // fuellen (the default) they widen to share it and keep the set width as their least.
  int wirksameSpaltenbreite() const;
  void setPassend(bool passend);
  bool passend() const { return m_passend; }
  void setFuellen(bool fuellen);
  bool fuellen() const { return m_fuellen; }
  void setKopfhoehe(int hoehe);
  int kopfhoehe() const { return m_kopfhoehe; }
  // The height of one line of a column caption, for a header that must hold several.
  int kopfzeilenhoehe() const;
  void setSeitenleistenbreite(int breite);
  int seitenleistenbreite() const { return m_seitenleiste; }
  void setSeitenleisteSichtbar(bool sichtbar);
  // A small control over the corner of header and side bar (it gets the side bar's width).
  void setEckwidget(QWidget *widget);

  // --- Cell backgrounds ------------------------------------------------------------------
  void setZellfarbe(int spalte, int zelle, const QColor &farbe);
  QColor zellfarbe(int spalte, int zelle) const;
  void zellfarbenLeeren();

  QColor Grundfarbe = Qt::white;
  QColor Auswahlfarbe = QColor(0xDC, 0xEB, 0xFC);
  QColor Stundenlinienfarbe = QColor(0x7D, 0xA2, 0xCE);
  QColor Gitterfarbe = QColor(0xC0, 0xC0, 0xC0);
  QColor Kopffarbe = QColor(0xFA, 0xFB, 0xFD);
  QColor KopffarbeBis = QColor(0xEB, 0xF3, 0xFD);
  QColor Kopfaktivfarbe = QColor(0xDC, 0xEB, 0xFC);
  QColor KopfaktivfarbeBis = QColor(0xC1, 0xDB, 0xFC);
  int Eintragsabstand = 1;
  int Hinweispause = 1500;          // ms before a hint shows
  bool Tastenschlucken = false;     // keys pressed in the grid do nothing
  bool Belegtanzeigen = true;       // shade the side bar where items lie
  QString Druckauftrag = QStringLiteral("Planungsdruck");

  // --- Items -----------------------------------------------------------------------------
  // Between begin and end nothing is laid out or repainted (nested calls count).
  void aktualisierungBeginnen();
  void aktualisierungBeenden();
  void eintragHinzufuegen(const TPlanereintrag &eintrag);
  // Replaces the first item with that key; false when there is none.
  bool eintragSetzen(const TPlanereintrag &eintrag);
  // Removes the first item with that key.
  bool eintragEntfernen(const QString &schluessel);
  void eintraegeLeeren();
  int eintragsanzahl() const { return m_eintraege.size(); }
  QList<TPlanereintrag> eintraege() const;
  // The first item with that key, or nullptr.
  const TPlanereintrag *eintrag(const QString &schluessel) const;
  // Where an item is drawn, in viewport coordinates (empty when it is not shown).
  QRect eintragsrechteck(const QString &schluessel) const;
  // Side by side: the lane of the item and the number of lanes of its overlap group.
  QPair<int, int> spur(const QString &schluessel) const;
  // True when the item, as drawn now, does not show all of its text (its hint then adds what is
  // missing); likewise for the caption of a column. An item too narrow for the first word of its
  // text shows its colour alone.
  bool eintragGekuerzt(const QString &schluessel) const;
  bool kopfGekuerzt(int spalte) const;
  // The hint the item or the header of a column shows (empty: none).
  QString eintragshinweis(const QString &schluessel) const;
  QString kopfhinweis(int spalte) const;

  // --- Selection -------------------------------------------------------------------------
  QString gewaehlterEintrag() const { return m_gewaehlt; }
  // Selects an item (empty or not selectable: none); tells auswahlGeaendert when it changed.
  void eintragWaehlen(const QString &schluessel);
  // Cell selection in one column; -1 when there is none. The end is the first cell after it.
  int auswahlSpalte() const { return m_auswahl.spalte; }
  int auswahlBeginn() const { return m_auswahlAktiv ? m_auswahl.beginn : -1; }
  int auswahlEnde() const { return m_auswahlAktiv ? m_auswahl.ende : -1; }
  void zellenWaehlen(int spalte, int beginn, int ende);

  // --- Geometry --------------------------------------------------------------------------
  QRect zellenrechteck(int spalte, int zelle) const;  // viewport coordinates
  QRect kopfrechteck(int spalte) const;
  // Column and cell under a viewport position; false outside the grid.
  bool zelleBei(const QPoint &position, int &spalte, int &zelle) const;
  int kopfspalteBei(const QPoint &position) const;  // -1 outside the header
  // The column whose right header border lies under the position (-1 for none).
  int kopfrandBei(const QPoint &position) const;
  QString eintragBei(const QPoint &position) const;
  void zeitZeigen(int zelle);  // scrolls the cell into view

  // --- Changes -----------------------------------------------------------------------------
  // Move or resize an item as the mouse does: ask the check, take the new place, tell.
  // False when refused, unchanged or not allowed for the item.
  bool eintragVerschieben(const QString &schluessel, const TPlanerlage &neu);
  bool eintragGroesseAendern(const QString &schluessel, const TPlanerlage &neu);

  // Asked before a move or a resize is taken; false refuses it (the item springs back).
  std::function<bool(const TPlanereintrag &eintrag, const TPlanerlage &neu)> Verschiebenpruefen;
  std::function<bool(const TPlanereintrag &eintrag, const TPlanerlage &neu)> Groessepruefen;
  // Pictures by index (default: Planerbild).
  std::function<QPixmap(int index)> Bildquelle;
  // Draws into a header section before its caption.
  std::function<void(QPainter &maler, int spalte, const QRect &rechteck)> Kopfzeichnen;
  std::function<QString(int spalte)> Kopfhinweis;
  std::function<QString(const TPlanereintrag &eintrag)> Eintraghinweis;

  // --- Printing ----------------------------------------------------------------------------
  // The whole day (every column and row) scaled into the rectangle.
  void zeichnen(QPainter &maler, const QRectF &ziel);
  // Landscape pages with the title above the planner; preview or print dialog.
  void drucken(QWidget *eltern, bool vorschau, const QString &titel);
  bool pdfSchreiben(const QString &datei, const QString &titel);

signals:
  void auswahlGeaendert();
  void zelleGeklickt(int spalte, int zelle);
  void zellenDoppelklick(int spalte, int beginn, int ende);
  void eintragDoppelklick(const QString &schluessel);
  // Right click: on an item (which is selected first) or on cells (empty key).
  void kontextmenue(const QPoint &global, const QString &schluessel);
  void kopfGeklickt(int spalte, const QPoint &global);
  void kopfDoppelklick(int spalte);
  void spaltenbreiteGeaendert(int breite);
  void eintragVerschoben(const QString &schluessel, const TPlanerlage &alt, const TPlanerlage &neu);
  void eintragGroesseGeaendert(const QString &schluessel, const TPlanerlage &alt, const TPlanerlage &neu);

protected:
  void paintEvent(QPaintEvent *ereignis) override;
  void resizeEvent(QResizeEvent *ereignis) override;
  void scrollContentsBy(int dx, int dy) override;
  void mousePressEvent(QMouseEvent *ereignis) override;
  void mouseMoveEvent(QMouseEvent *ereignis) override;
  void mouseReleaseEvent(QMouseEvent *ereignis) override;
  void mouseDoubleClickEvent(QMouseEvent *ereignis) override;
  void keyPressEvent(QKeyEvent *ereignis) override;
  void leaveEvent(QEvent *ereignis) override;
  bool viewportEvent(QEvent *ereignis) override;

private:
  struct Intern;
  struct Eintrag;
  enum class Ziehen { Nichts, Auswahl, Bewegen, Oben, Unten, Kopfbreite };

  void neuAnordnen();
  void spurenBerechnen();
  void bildlaufAnpassen();
  void neuZeichnen();
  int kopfgesamthoehe() const;
  int inhaltsbreite() const;
  int inhaltshoehe() const;
  QRect rechteckFuer(const Eintrag &e, const TPlanerlage &lage, int spur, int spuren, const QPoint &versatz) const;
  int index(const QString &schluessel) const;
  void malen(QPainter &p, const QRect &bereich, const QPoint &versatz, bool druck);
  void eintragMalen(QPainter &p, Eintrag &e, const QRect &r, bool gewaehlt, bool geist);
  void textAnordnen(Eintrag &e, int textbreite) const;
  // The text area of an item drawn in r: its top and width.
  void textflaeche(const Eintrag &e, const QRect &r, int &oben, int &breite) const;
  bool gekuerzt(Eintrag &e, const QRect &r) const;
  QStringList kopfzeilen(int spalte, bool *gekuerzt) const;
  void hinweisZeigen();
  QPixmap bild(int index) const;

  std::unique_ptr<Intern> d;
  QVector<Eintrag *> m_eintraege;
  QStringList m_spalten;
  int m_beginnstunde = 8;
  int m_endestunde = 18;
  int m_zeilenhoehe = 22;
  int m_spaltenbreite = 70;
  bool m_passend = false;
  bool m_fuellen = true;
  int m_kopfhoehe = 40;
  int m_seitenleiste = 60;
  bool m_seitenleisteSichtbar = true;
  QDate m_tag;
  QHash<qint64, QColor> m_zellfarben;
  QString m_gewaehlt;
  TPlanerlage m_auswahl;
  bool m_auswahlAktiv = false;
  int m_sperre = 0;
  bool m_anordnungOffen = true;
  mutable QHash<QString, int> m_index;
  mutable bool m_indexOffen = true;
  QWidget *m_eck = nullptr;

  // Mouse state.
  Ziehen m_ziehen = Ziehen::Nichts;
  QPoint m_druckpunkt;
  QString m_ziehschluessel;
  TPlanerlage m_ziehstart;
  TPlanerlage m_geist;
  bool m_geistAktiv = false;
  int m_griffzelle = 0;
  int m_auswahlanker = 0;
  int m_kopfstartbreite = 0;
  bool m_kopfgezogen = false;
  int m_kopfspalteGedrueckt = -1;
  QTimer *m_hinweisTimer = nullptr;
  QTimer *m_minutenTimer = nullptr;
  QPoint m_hinweispunkt;
};

// Text cut to a width as the planner shows it: whole words and an ellipsis; a first word wider than
// the width is cut itself. Empty when not even the ellipsis fits.
QString Planertextkuerzen(const QString &text, const QFontMetrics &masse, int breite);
// Lines of a text broken at the width: between words, a word too wide for a line at the marks
// after which it may break ("-", "/", ".", ","), a piece still too wide cut with an ellipsis.
// gekuerzt tells whether anything was cut.
QStringList Planerumbruch(const QString &text, const QFontMetrics &masse, int breite, bool *gekuerzt = nullptr);
// The lines of an item's text without its tags and entities.
QStringList Planerklartext(const QString &text);

// The pictures of the items, drawn in code: 50 reserved, 51 guide booked, 52 confirmed,
// 53 no guide yet, 58 cancelled, 60 interest, 72 room booked. A null pixmap for others.
QPixmap Planerbild(int index, int groesse = 16);
