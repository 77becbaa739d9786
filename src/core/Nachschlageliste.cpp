/*
 * An editable grid of lookup rows from one table, where each changed cell is written to the
 * database at once in its own transaction. TNachschlageliste owns a toolbar, a QTableView and a
 * TNachschlagemodell holding the rows in m_zeilen; the model sends cell edits back through
 * textSetzen and wertSetzen, and the delegate picks each cell's editor by column kind. A new row
 * exists only in the model, at index m_neu, until its first real value is inserted; left empty, it
 * is dropped again. The field Eindeutig is checked for duplicates by a locking select before it is
 * written. Several steps run on zero-time timers so the rows are not rebuilt while an editor is
 * still committing.
 */
#include "Nachschlageliste.h"
#include "Zeilenstand.h"

#include "Feldtitel.h"
#include "Listenpflege.h"
#include "Tools.h"
#include "platform/Zeilenhalter.h"
#include "platform/Abfragemodell.h"
#include "platform/Dateidialog.h"
#include "platform/Meldungen.h"
#include "platform/Tabelle.h"
#include "platform/Verbindung.h"
#include "platform/Nachschlagebox.h"
#include "platform/Zeichengrenze.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QTimer>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Shows the fixed error text alone, or with the given reason after a carriage return.
void schreibfehler(const QString &grund, QWidget *eltern) {
  Meldungen::fehler(grund.isEmpty() ? QStringLiteral("Fehlerhafte SQL-Abfrage.") : QStringLiteral("Fehlerhafte SQL-Abfrage.\r") + grund,
                    eltern);
}

// The text an editor starts with: null gives an empty field, and dates use dd.MM.yyyy, which
// textSetzen reads back with d.M.yyyy.
QString bearbeitungstext(const QVariant &wert, TNachschlagespalte::Art art) {
  if (wert.isNull())
    return {};
  switch (art) {
  case TNachschlagespalte::Text:
    return wert.toString();
  case TNachschlagespalte::Datum:
    return wert.toDate().toString(QStringLiteral("dd.MM.yyyy"));
  default:
    return anzeigetext(wert);
  }
}

// A file name: a read-only field and "..." that asks for a file.
class TDateifeld : public QWidget {
public:
  explicit TDateifeld(QWidget *eltern) : QWidget(eltern) {
    auto *l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    feld = new QLineEdit(this);
    feld->setReadOnly(true);
    auto *knopf = new QToolButton(this);
    knopf->setText(QStringLiteral("..."));
    l->addWidget(feld, 1);
    l->addWidget(knopf);
    setFocusProxy(feld);
    // A cancelled dialog returns an empty name, so the field keeps its old text.
    QObject::connect(knopf, &QToolButton::clicked, this, [this] {
      const QString datei = Dateidialog::oeffnen(this, QStringLiteral("alle Dateien (*)"));
      if (!datei.isEmpty())
        feld->setText(datei);
    });
  }
  QLineEdit *feld;
};

class TNachschlagedelegat : public QStyledItemDelegate {
public:
  TNachschlagedelegat(TNachschlageliste *liste) : QStyledItemDelegate(liste), m_liste(liste) {}

  // A file column gets TDateifeld, and a column with an auswahl function gets a combo box that is
  // editable unless nurAuswahl is set. Any other column gets the standard editor, and a text
  // column whose table width is positive gets its length limited to that width.
  QWidget *createEditor(QWidget *eltern, const QStyleOptionViewItem &option, const QModelIndex &index) const override {
    const TNachschlagespalte &s = m_liste->spalten().at(index.column());
    if (s.dateiwahl)
      return new TDateifeld(eltern);
    if (s.auswahl) {
      auto *box = new QComboBox(eltern);
      box->setEditable(!s.nurAuswahl);
      box->addItems(s.auswahl());
      return box;
    }
    QWidget *w = QStyledItemDelegate::createEditor(eltern, option, index);
    if (auto *e = qobject_cast<QLineEdit *>(w)) {
      const int breite = m_liste->tabelle().breite(s.feld);
      if (s.art == TNachschlagespalte::Text && breite > 0)
        Zeichengrenzesetzen(e, breite);
    }
    return w;
  }

  void setEditorData(QWidget *editor, const QModelIndex &index) const override {
    const QString text = index.data(Qt::EditRole).toString();
    // TDateifeld declares no Q_OBJECT, so qobject_cast cannot recognise it; dynamic_cast can.
    if (auto *d = dynamic_cast<TDateifeld *>(editor)) {
      d->feld->setText(text);
    } else if (auto *box = qobject_cast<QComboBox *>(editor)) {
      // MatchFixedString ignores case. In an editable box the edit text is then set to the stored
      // spelling, even when no entry matched and i is -1.
      const int i = box->findText(text, Qt::MatchFixedString);
      if (box->isEditable() || text.isEmpty()) {
        box->setCurrentIndex(i);
        box->setEditText(text);
      } else {
        // A value the list lacks stays as it is: leaving the cell must not empty it.
        Nachschlagebox::wertSetzen(box, text);
      }
    } else {
      QStyledItemDelegate::setEditorData(editor, index);
    }
  }

  void setModelData(QWidget *editor, QAbstractItemModel *modell, const QModelIndex &index) const override {
    // The text is written with the default EditRole, so the model passes it on to textSetzen for
    // parsing.
    if (auto *d = dynamic_cast<TDateifeld *>(editor))
      modell->setData(index, d->feld->text());
    else if (auto *box = qobject_cast<QComboBox *>(editor))
      modell->setData(index, box->currentText());
    else
      QStyledItemDelegate::setModelData(editor, modell, index);
  }

private:
  TNachschlageliste *m_liste;
};

} // namespace

// --- Model -----------------------------------------------------------------------------------

TNachschlagemodell::TNachschlagemodell(TNachschlageliste *liste) : QAbstractTableModel(liste), m_liste(liste) {}

// A flat table: a valid parent has no children.
int TNachschlagemodell::rowCount(const QModelIndex &eltern) const { return eltern.isValid() ? 0 : m_zeilen.size(); }

int TNachschlagemodell::columnCount(const QModelIndex &eltern) const { return eltern.isValid() ? 0 : m_liste->spalten().size(); }

QVariant TNachschlagemodell::data(const QModelIndex &index, int rolle) const {
  if (!index.isValid() || index.row() >= m_zeilen.size())
    return {};
  const TNachschlagespalte &s = m_liste->spalten().at(index.column());
  const TDatensatz &z = m_zeilen.at(index.row());
  const QVariant wert = z.wert(s.feld);
  switch (rolle) {
  case Qt::DisplayRole:
    if (s.art == TNachschlagespalte::Farbe)
      return {};
    if (s.art == TNachschlagespalte::Wahr)
      return s.wahrtext.isEmpty() ? QVariant() : QVariant(z.alsBool(s.feld) ? s.wahrtext : s.falschtext);
    return anzeigetext(wert);
  case Qt::EditRole:
    return bearbeitungstext(wert, s.art);
  case Qt::CheckStateRole:
    if (s.art == TNachschlagespalte::Wahr)
      return z.alsBool(s.feld) ? Qt::Checked : Qt::Unchecked;
    return {};
  case Qt::BackgroundRole:
    // The optional Zeilenfarbe callback colours the whole row; an invalid colour keeps the
    // default, alternating background.
    if (m_liste->Zeilenfarbe) {
      const QColor farbe = m_liste->Zeilenfarbe(z);
      if (farbe.isValid())
        return farbe;
    }
    return {};
  case Qt::TextAlignmentRole:
    if (s.art == TNachschlagespalte::Zahl || s.art == TNachschlagespalte::Ganzzahl)
      return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
  default:
    return {};
  }
}

QVariant TNachschlagemodell::headerData(int abschnitt, Qt::Orientation richtung, int rolle) const {
  if (richtung != Qt::Horizontal || rolle != Qt::DisplayRole || abschnitt < 0 || abschnitt >= m_liste->spalten().size())
    return QAbstractTableModel::headerData(abschnitt, richtung, rolle);
  const TNachschlagespalte &s = m_liste->spalten().at(abschnitt);
  // Without its own title, a column is headed by Feldtitel of its field.
  return s.titel.isEmpty() ? Feldtitel(s.feld) : s.titel;
}

// Tick columns are toggled by their check box and colour columns cannot be edited; only the other
// kinds are editable as text. Datensatzeinfuegen relies on these flags to find a cell to type
// into.
Qt::ItemFlags TNachschlagemodell::flags(const QModelIndex &index) const {
  if (!index.isValid())
    return Qt::NoItemFlags;
  const TNachschlagespalte &s = m_liste->spalten().at(index.column());
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (s.art == TNachschlagespalte::Wahr)
    return f | Qt::ItemIsUserCheckable;
  if (s.art == TNachschlagespalte::Farbe)
    return f;
  return f | Qt::ItemIsEditable;
}

bool TNachschlagemodell::setData(const QModelIndex &index, const QVariant &wert, int rolle) {
  if (!index.isValid())
    return false;
  const TNachschlagespalte &s = m_liste->spalten().at(index.column());
  // A toggle stores 1 or 0 directly. Typed text goes through textSetzen, which parses it by the
  // column's kind.
  if (rolle == Qt::CheckStateRole && s.art == TNachschlagespalte::Wahr)
    return m_liste->wertSetzen(index.row(), s.feld, wert.toInt() == Qt::Checked ? 1 : 0);
  if (rolle == Qt::EditRole)
    return m_liste->textSetzen(index.row(), s.feld, wert.toString());
  return false;
}

// --- List ------------------------------------------------------------------------------------

TNachschlageliste::TNachschlageliste(TTabelle &tabelle, const QList<TNachschlagespalte> &spalten, QWidget *eltern)
    : QWidget(eltern), m_tabelle(tabelle), m_spalten(spalten) {
  setObjectName(QStringLiteral("Liste_") + tabelle.name());
  // A list of one text column, for example a list of place names, checks that column for
  // duplicates.
  if (m_spalten.size() == 1 && m_spalten.first().art == TNachschlagespalte::Text)
    Eindeutig = m_spalten.first().feld;
  Werkzeugleiste = new QToolBar(this);
  Werkzeugleiste->setIconSize(QSize(16, 16));
  Werkzeugleiste->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  auto knopf = [this](const QString &text, QStyle::StandardPixmap symbol, const QString &name) {
    auto *k = new QToolButton(Werkzeugleiste);
    k->setObjectName(name);
    k->setText(text);
    k->setToolTip(text);
    k->setIcon(style()->standardIcon(symbol));
    k->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    Werkzeugleiste->addWidget(k);
    return k;
  };
  Einfuegenknopf = knopf(QStringLiteral("Datensatz einfügen"), QStyle::SP_FileDialogNewFolder, QStringLiteral("Einfuegenknopf"));
  Loeschenknopf = knopf(QStringLiteral("Datensatz löschen"), QStyle::SP_TrashIcon, QStringLiteral("Loeschenknopf"));

  Modell = new TNachschlagemodell(this);
  Gitter = new QTableView(this);
  Gitter->setObjectName(QStringLiteral("Gitter"));
  Gitter->setModel(Modell);
  Gitter->setItemDelegate(new TNachschlagedelegat(this));
  Gitter->setAlternatingRowColors(true);
  Gitter->setSelectionBehavior(QAbstractItemView::SelectItems);
  Gitter->setSelectionMode(QAbstractItemView::SingleSelection);
  // With AnyKeyPressed, typing on a selected cell opens its editor at once.
  Gitter->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
  Gitter->verticalHeader()->setDefaultSectionSize(22);
  Gitter->verticalHeader()->setVisible(false);
  Gitter->horizontalHeader()->setStretchLastSection(true);
  // A width of 0 hides the column.
  for (int i = 0; i < m_spalten.size(); ++i) {
    if (m_spalten[i].breite == 0)
      Gitter->setColumnHidden(i, true);
    else
      Gitter->setColumnWidth(i, m_spalten[i].breite);
  }

  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  layout->addWidget(Werkzeugleiste);
  layout->addWidget(Gitter, 1);

  // Enter ends the cell and stays in the list: it never reaches the window's buttons.
  Gitter->installEventFilter(this);
  // A new row the editor closed on without a value goes again (after the value was committed).
  connect(Gitter->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
          [this](QWidget *, QAbstractItemDelegate::EndEditHint wink) {
            // Tab moves on to the next cell of the same row. A row stored as the editor closed
            // stays, and so does one added after this editor.
            if (wink == QAbstractItemDelegate::EditNextItem || wink == QAbstractItemDelegate::EditPreviousItem || m_neu < 0)
              return;
            // The captured m_neu is compared again because the commit runs first: a row stored by
            // it has set m_neu to -1, and a later new row has another index, and neither of them
            // is dropped.
            QTimer::singleShot(0, this, [this, neu = m_neu] {
              if (m_neu >= 0 && m_neu == neu)
                neueZeileVerwerfen();
            });
          });
  connect(Einfuegenknopf, &QToolButton::clicked, this, [this] { Datensatzeinfuegen(); });
  connect(Loeschenknopf, &QToolButton::clicked, this, [this] { Datensatzloeschen(); });
  // Moving to another row while a new row is unsaved discards the new row once the move has
  // finished.
  connect(Gitter->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &aktuell) {
    if (m_neu >= 0 && (!aktuell.isValid() || aktuell.row() != m_neu)) {
      // Leaving a new row that holds nothing: it goes, and the row moved to keeps its place.
      QTimer::singleShot(0, this, [this] {
        const QModelIndex jetzt = Gitter->currentIndex();
        if (m_neu < 0 || (jetzt.isValid() && jetzt.row() == m_neu))
          return;
        // The target is found again by its key, because removing the new row shifts the rows below
        // it. For example, with the new row at 2 and a move to row 5, the target is row 4 after
        // the removal.
        const QVariant ziel = jetzt.isValid() ? wert(jetzt.row(), m_tabelle.schluessel()) : QVariant();
        neueZeileVerwerfen();
        const int z = zeileMitSchluessel(ziel);
        if (z >= 0)
          setAktuelleZeile(z);
      });
    }
    // -1 means no current row.
    emit zeileGewechselt(aktuell.isValid() ? aktuell.row() : -1);
  });
  knoepfeAktualisieren();
}

// Adds a text-only button after the others. Its tooltip falls back to its text.
QToolButton *TNachschlageliste::knopfHinzufuegen(const QString &text, const QString &hinweis, const QString &name) {
  auto *k = new QToolButton(Werkzeugleiste);
  k->setObjectName(name);
  k->setText(text);
  k->setToolTip(hinweis.isEmpty() ? text : hinweis);
  k->setToolButtonStyle(Qt::ToolButtonTextOnly);
  Werkzeugleiste->addWidget(k);
  return k;
}

// Opens the table if it is closed, then reads every row matching Bedingung in Ordnung (-1 is no
// limit), together with the row-state column. TZeilenhalter keeps the current row by its key
// across the reset.
bool TNachschlageliste::laden() {
  if (!m_tabelle.offen() && !m_tabelle.oeffnen()) {
    knoepfeAktualisieren();
    return false;
  }
  const TZeilenhalter::Schluessel schluessel = [this](int z) { return wert(z, m_tabelle.schluessel()); };
  TZeilenhalter halter;
  halter.merken(zeilenanzahl(), aktuelleZeile(), schluessel);
  // An unsaved new row is not in the fresh data, so it is forgotten before the reset.
  m_neu = -1;
  Modell->beginResetModel();
  Modell->m_zeilen = m_tabelle.auswaehlen(Bedingung, Ordnung, -1, {Zeilenstandspalte(m_tabelle.name())});
  Modell->endResetModel();
  const int z = halter.zeileNachLesen(zeilenanzahl(), schluessel);
  // Falls back to row 0. On an empty list, setAktuelleZeile clears the current cell and reports
  // -1.
  setAktuelleZeile(z >= 0 ? z : 0);
  knoepfeAktualisieren();
  emit gelesen();
  return true;
}

int TNachschlageliste::aktuelleZeile() const {
  const QModelIndex i = Gitter->currentIndex();
  return i.isValid() ? i.row() : -1;
}

void TNachschlageliste::setAktuelleZeile(int zeile) {
  if (zeile < 0 || zeile >= zeilenanzahl()) {
    Gitter->setCurrentIndex({});
    emit zeileGewechselt(-1);
    return;
  }
  // Keeps the current column, moving right past hidden columns but never beyond the last one.
  int spalte = qMax(Gitter->currentIndex().column(), 0);
  while (spalte < m_spalten.size() - 1 && Gitter->isColumnHidden(spalte))
    ++spalte;
  // setCurrentIndex on the same row raises no currentRowChanged, so the signal is sent here by
  // hand.
  const bool gleich = aktuelleZeile() == zeile;
  Gitter->setCurrentIndex(Modell->index(zeile, spalte));
  if (gleich)
    emit zeileGewechselt(zeile);
}

// A row outside the range gives an empty record.
TDatensatz TNachschlageliste::zeile(int zeile) const {
  return zeile >= 0 && zeile < zeilenanzahl() ? Modell->m_zeilen.at(zeile) : TDatensatz();
}

QVariant TNachschlageliste::wert(int z, const QString &feld) const { return zeile(z).wert(feld); }

// Fields are matched case-insensitively; -1 when no column shows the field.
int TNachschlageliste::spaltenindex(const QString &feld) const {
  for (int i = 0; i < m_spalten.size(); ++i)
    if (m_spalten[i].feld.compare(feld, Qt::CaseInsensitive) == 0)
      return i;
  return -1;
}

// A null key matches nothing, so an unsaved new row, which has no key yet, is never found.
int TNachschlageliste::zeileMitSchluessel(const QVariant &schluessel) const {
  if (schluessel.isNull())
    return -1;
  for (int i = 0; i < zeilenanzahl(); ++i)
    if (TDatensatz::wertGleich(Modell->m_zeilen[i].wert(m_tabelle.schluessel()), schluessel))
      return i;
  return -1;
}

// Without a Schreibrecht callback, writing counts as allowed.
bool TNachschlageliste::rechtPruefen() { return Schreibrechtpruefen(!Schreibrecht || Schreibrecht(), this); }

// A widget added to a toolbar is shown and hidden through its action, so the action is looked up
// for the button.
void TNachschlageliste::knopfZeigen(QToolButton *knopf, bool zeigen) {
  for (QAction *a : Werkzeugleiste->actions())
    if (Werkzeugleiste->widgetForAction(a) == knopf)
      a->setVisible(zeigen);
}

void TNachschlageliste::knoepfeAktualisieren() {
  // A new row takes its value first: one row is added at a time.
  Einfuegenknopf->setEnabled(m_tabelle.offen() && m_neu < 0);
  Loeschenknopf->setEnabled(m_tabelle.offen() && zeilenanzahl() > 0);
}

// Reads one row by key, with its row-state column; empty when none matches.
std::optional<TDatensatz> TNachschlageliste::gezeigteZeilelesen(const QVariant &schluessel) {
  const QList<TDatensatz> l =
      m_tabelle.auswaehlen(TBedingung::gleich(m_tabelle.schluessel(), schluessel), {}, 1, {Zeilenstandspalte(m_tabelle.name())});
  if (l.isEmpty())
    return std::nullopt;
  return l.first();
}

// Replaces row z with what is stored now. A row that cannot be read is removed, unless the last
// error was an outage.
void TNachschlageliste::zeileNeuLesen(int z) {
  const std::optional<TDatensatz> neu = gezeigteZeilelesen(wert(z, m_tabelle.schluessel()));
  if (neu) {
    Modell->m_zeilen[z] = *neu;
    emit Modell->dataChanged(Modell->index(z, 0), Modell->index(z, m_spalten.size() - 1));
  } else if (!m_tabelle.verbindung().letzterFehlerAusfall()) {
    // Gone at another workstation. A row that could not be read while the server is away stays.
    Modell->beginRemoveRows({}, z, z);
    Modell->m_zeilen.removeAt(z);
    Modell->endRemoveRows();
    knoepfeAktualisieren();
  }
}

// Writes one field of row z. A new row goes to neueZeileSpeichern; an existing row is changed
// inside a transaction after the duplicate check, and m_tabelle.aendern gets the old row for
// comparison.
bool TNachschlageliste::wertSetzen(int z, const QString &feld, const QVariant &eingabe) {
  if (z < 0 || z >= zeilenanzahl())
    return false;
  // The list's value is stored as it is compared, without outer spaces.
  const bool eindeutig = feld.compare(Eindeutig, Qt::CaseInsensitive) == 0;
  const QVariant neuerWert =
      eindeutig && eingabe.typeId() == QMetaType::QString ? QVariant(eingabe.toString().trimmed()) : eingabe;
  if (z == m_neu)
    return neueZeileSpeichern(feld, neuerWert);
  const TDatensatz vorher = Modell->m_zeilen.at(z);
  TDatensatz neu = vorher;
  neu.setzen(feld, neuerWert);
  // An unchanged value is accepted without a rights check or a write.
  if (neu.unterschiede(vorher).isEmpty())
    return true;
  if (!rechtPruefen())
    return false;
  bool ok = false;
  {
    TTransaktion t(m_tabelle.verbindung());
    // Starts as false, so fields other than Eindeutig skip the check. A failed check returns
    // nullopt, which makes ok false.
    std::optional<bool> doppelt = false;
    if (t.ok() && eindeutig)
      doppelt = schonVorhanden(feld, neuerWert, vorher, false);
    // On a duplicate the row is read again so the cell shows the stored value. The transaction
    // leaves scope without being confirmed.
    if (doppelt && *doppelt) {
      zeileNeuLesen(z);
      return false;
    }
    // Each step runs only when the one before it succeeded, and the confirmation comes last.
    ok = t.ok() && doppelt && m_tabelle.aendern(neu, &vorher) && t.bestaetigen();
  }
  if (!ok) {
    // Changed or deleted at another workstation, or refused: the row shows what is stored now.
    Meldungen::fehler(m_tabelle.meldung(), this);
    zeileNeuLesen(z);
    return false;
  }
  // Read again after success so values set by the server and the new row state are shown;
  // Geaendert gets the row before and after the change.
  zeileNeuLesen(z);
  if (Geaendert)
    Geaendert(vorher, zeile(z));
  return true;
}

bool TNachschlageliste::textSetzen(int z, const QString &feld, const QString &text) {
  const int i = spaltenindex(feld);
  if (i < 0 || z < 0 || z >= zeilenanzahl())
    return false;
  const TNachschlagespalte &s = m_spalten[i];
  // Text keeps its spaces here (wertSetzen trims the Eindeutig field); the other kinds are trimmed
  // before parsing.
  const QString t = s.art == TNachschlagespalte::Text ? text : text.trimmed();
  QVariant neu;
  switch (s.art) {
  case TNachschlagespalte::Text:
    // In a choice-only column, non-empty text must match an entry exactly, including case.
    if (s.nurAuswahl && !t.isEmpty() && s.auswahl && !s.auswahl().contains(t)) {
      Meldungen::hinweis(QStringLiteral("Bitte wählen Sie einen Eintrag aus der Liste."), this);
      return false;
    }
    // An untouched empty cell stays without a value.
    neu = t.isEmpty() && zeile(z).istNull(feld) ? QVariant() : QVariant(t);
    break;
  case TNachschlagespalte::Zahl:
  case TNachschlagespalte::Farbe: {
    double zahl = 0;
    // Empty input stores null; otherwise the text must parse as a German-format number.
    if (!t.isEmpty() && !deutscheZahlLesen(t, zahl)) {
      Meldungen::hinweis(QStringLiteral("\"%1\" ist keine gültige Zahl.").arg(t), this);
      return false;
    }
    neu = t.isEmpty() ? QVariant() : QVariant(zahl);
    break;
  }
  case TNachschlagespalte::Ganzzahl: {
    bool ok = true;
    // Empty input stores null rather than the 0 that toInt returns.
    const int zahl = t.toInt(&ok);
    if (!t.isEmpty() && !ok) {
      Meldungen::hinweis(QStringLiteral("\"%1\" ist keine gültige ganze Zahl.").arg(t), this);
      return false;
    }
    neu = t.isEmpty() ? QVariant() : QVariant(zahl);
    break;
  }
  case TNachschlagespalte::Datum: {
    // Day and month may have one or two digits, for example 5.3.2024 or 05.03.2024.
    const QDate d = QDate::fromString(t, QStringLiteral("d.M.yyyy"));
    if (!t.isEmpty() && !d.isValid()) {
      Meldungen::hinweis(QStringLiteral("\"%1\" ist kein gültiges Datum.").arg(t), this);
      return false;
    }
    neu = t.isEmpty() ? QVariant() : QVariant(d);
    break;
  }
  case TNachschlagespalte::Wahr:
    // "1", "x" in either case, or the column's wahrtext mean true; anything else is stored as 0.
    neu = (t == QLatin1String("1") || t.compare(QLatin1String("X"), Qt::CaseInsensitive) == 0 || t == s.wahrtext) ? 1 : 0;
    break;
  }
  return wertSetzen(z, feld, neu);
}

// Adds an unsaved row at the current position (0 when there is none), filled with Vorgaben, and
// opens its first editable cell. When a new row already exists, it only moves to that row.
bool TNachschlageliste::Datensatzeinfuegen() {
  if (!m_tabelle.offen() || !rechtPruefen())
    return false;
  if (m_neu < 0) {
    TDatensatz neu = m_tabelle.neuerDatensatz();
    for (const auto &v : Vorgaben)
      neu.setzen(v.first, v.second);
    const int z = qMax(aktuelleZeile(), 0);
    // Inserting at z pushes the former row z one place down.
    Modell->beginInsertRows({}, z, z);
    Modell->m_zeilen.insert(z, neu);
    m_neu = z;
    Modell->endInsertRows();
    knoepfeAktualisieren();
  }
  // The first cell that takes typing, so the user can type at once.
  int spalte = 0;
  while (spalte < m_spalten.size() &&
         (Gitter->isColumnHidden(spalte) || !(Modell->flags(Modell->index(m_neu, spalte)) & Qt::ItemIsEditable)))
    ++spalte;
  // When no column is editable, the cell falls back to column 0 and no editor opens.
  const QModelIndex zelle = Modell->index(m_neu, spalte < m_spalten.size() ? spalte : 0);
  Gitter->setCurrentIndex(zelle);
  Gitter->setFocus();
  if (Modell->flags(zelle) & Qt::ItemIsEditable)
    Gitter->edit(zelle);
  return true;
}

// An empty value, or a tick, only stays in the model. The first real value inserts the row and
// turns it into a stored one.
bool TNachschlageliste::neueZeileSpeichern(const QString &feld, const QVariant &wert) {
  TDatensatz &neu = Modell->m_zeilen[m_neu];
  const bool leer = wert.isNull() || (wert.typeId() == QMetaType::QString && wert.toString().trimmed().isEmpty());
  const int i = spaltenindex(feld);
  if (leer || (i >= 0 && m_spalten[i].art == TNachschlagespalte::Wahr)) {
    // A tick alone makes no row yet; it is kept for when a value comes.
    neu.setzen(feld, leer ? QVariant() : wert);
    return true;
  }
  if (!rechtPruefen())
    return false;
  QVariant schluessel;
  bool sperre = false;
  // Two workstations adding one new value at the same moment can meet in a deadlock: the one
  // the server turns back tries once more, and then finds the value the other stored.
  for (int versuch = 0; versuch < 2 && !schluessel.isValid(); ++versuch) {
    TTransaktion t(m_tabelle.verbindung());
    std::optional<bool> doppelt = false;
    if (t.ok() && feld.compare(Eindeutig, Qt::CaseInsensitive) == 0)
      doppelt = schonVorhanden(feld, wert, neu, true, false);
    if (doppelt && *doppelt)
      return false;  // the new row stays empty, to take another value or go
    neu.setzen(feld, wert);
    // The insert runs only if the transaction is open and the check did not fail; it returns the
    // new key, which is invalid on failure.
    if (t.ok() && doppelt)
      schluessel = m_tabelle.einfuegen(neu);
    // A failed confirmation counts as a failed insert.
    if (schluessel.isValid() && !t.bestaetigen())
      schluessel = QVariant();
    // Only a lock error repeats. For example, a deadlock on attempt 0 leads to attempt 1, whose
    // check then finds the value the other workstation stored.
    sperre = !schluessel.isValid() && m_tabelle.verbindung().letzterFehlerSperre();
    if (!sperre)
      break;
  }
  if (!schluessel.isValid()) {
    if (sperre)
      Meldungen::fehler(QStringLiteral("\"%1\" wird gerade an einem anderen Arbeitsplatz in die Liste eingetragen. "
                                       "Bitte versuchen Sie es noch einmal.")
                            .arg(wert.toString()),
                        this);
    else if (m_tabelle.verweisFehlt())
      Meldungen::fehler(m_tabelle.meldung(), this);  // the row it belongs to is gone
    else
      schreibfehler(m_tabelle.letzterFehler(), this);
    return false;
  }
  // m_neu is cleared before the signals, so their handlers already see a stored row.
  const int z = m_neu;
  m_neu = -1;
  // When the stored row cannot be read back, at least the new key is written into the model.
  if (const std::optional<TDatensatz> gelesen = gezeigteZeilelesen(schluessel))
    Modell->m_zeilen[z] = *gelesen;
  else
    Modell->m_zeilen[z].setzen(m_tabelle.schluessel(), schluessel);
  emit Modell->dataChanged(Modell->index(z, 0), Modell->index(z, m_spalten.size() - 1));
  knoepfeAktualisieren();
  emit zeileGewechselt(z);
  return true;
}

// true when the value exists (it is then announced and shown), false when it does not, and nullopt
// when the query failed. The comparison ignores case and outer spaces, so "Apfel " matches
// "apfel". FOR UPDATE locks the matching row within the caller's transaction. EindeutigUnter
// narrows the scope, and an existing row is not compared with itself.
std::optional<bool> TNachschlageliste::schonVorhanden(const QString &feld, const QVariant &wert, const TDatensatz &zeile, bool neu,
                                                      bool sperreMelden) {
  const QString spalte = TBedingung::spaltenname(feld);
  // Without a column name or with a null value there is nothing to check.
  if (spalte.isEmpty() || wert.isNull())
    return false;
  TBedingung b = Bedingung.und(TBedingung(QStringLiteral("LOWER(TRIM(%1)) COLLATE utf8mb4_bin = LOWER(TRIM(?)) COLLATE utf8mb4_bin").arg(spalte),
                                          {wert.toString()}));
  if (EindeutigUnter)
    b = b.und(EindeutigUnter(zeile));
  if (!neu && !zeile.istNull(m_tabelle.schluessel()))
    b = b.und(TBedingung::ungleich(m_tabelle.schluessel(), zeile.wert(m_tabelle.schluessel())));
  TVerbindung &v = m_tabelle.verbindung();
  QSqlQuery q = v.neueAbfrage();
  if (!v.ausfuehren(q, QStringLiteral("SELECT %1, %3 FROM `%2`").arg(spalte, m_tabelle.name(), TBedingung::spaltenname(m_tabelle.schluessel())) +
                           b.where() + QStringLiteral(" LIMIT 1 FOR UPDATE"),
                    b.werte())) {
    // A lock error is only reported when sperreMelden is set.
    if (sperreMelden || !v.letzterFehlerSperre())
      schreibfehler(v.letzterFehler(), this);
    return std::nullopt;
  }
  if (!q.next())
    return false;
  // The message shows the spelling already stored.
  Meldungen::hinweis(QStringLiteral("\"%1\" ist bereits in der Liste enthalten.").arg(q.value(0).toString()), this);
  vorhandeneZeigen(q.value(1), neu);
  return true;
}

// hinstellen, set for a new row, drops the unsaved row and moves to the existing one.
void TNachschlageliste::vorhandeneZeigen(const QVariant &schluessel, bool hinstellen) {
  // Once the cell's editor has closed: the list is not rebuilt under a value being committed.
  QTimer::singleShot(0, this, [this, schluessel, hinstellen] {
    if (hinstellen)
      neueZeileVerwerfen();
    // The list is reloaded only when the existing row is not in it; a failed load ends here.
    if (zeileMitSchluessel(schluessel) < 0 && !laden())
      return;
    if (hinstellen)
      setAktuelleZeile(zeileMitSchluessel(schluessel));
  });
}

void TNachschlageliste::neueZeileVerwerfen() {
  // Does nothing when no new row is open, or when its index is out of range.
  if (m_neu < 0 || m_neu >= zeilenanzahl())
    return;
  const int z = m_neu;
  m_neu = -1;
  Modell->beginRemoveRows({}, z, z);
  Modell->m_zeilen.removeAt(z);
  Modell->endRemoveRows();
  knoepfeAktualisieren();
}

bool TNachschlageliste::eventFilter(QObject *objekt, QEvent *ereignis) {
  if (objekt == Gitter && ereignis->type() == QEvent::KeyPress) {
    const int taste = static_cast<QKeyEvent *>(ereignis)->key();
    if (taste == Qt::Key_Return || taste == Qt::Key_Enter) {
      // An open cell has already taken its value (the editor commits on Enter).
      ereignis->accept();
      return true;
    }
  }
  return QWidget::eventFilter(objekt, ereignis);
}

// An unsaved new row is dropped without asking. A stored row is deleted after Loeschfrage is
// answered and the write right is checked, identified by its key, its row state and its shown
// name.
bool TNachschlageliste::Datensatzloeschen() {
  const int z = aktuelleZeile();
  if (z >= 0 && z == m_neu) {
    neueZeileVerwerfen();
    return true;
  }
  if (z < 0 || !Meldungen::frage(Loeschfrage, this) || !rechtPruefen())
    return false;
  const TDatensatz weg = zeile(z);
  // Only the row as the list shows it.
  const QString name = Eindeutig.isEmpty() ? QString() : weg.alsText(Eindeutig);
  const TLoeschergebnis e = Nachschlagezeilenloeschen(
      m_tabelle, {TGezeigteZeile{weg.alsInt(m_tabelle.schluessel()), weg.wert(Zeilenstandfeld(m_tabelle.name())), name}});
  // The message comes over the list as it is now.
  laden();
  // true only when the result is reported as accepted and at least one row was deleted.
  return Loeschergebnismelden(e, {QStringLiteral("Eintrag"), QStringLiteral("Einträge")}, 1, this) && !e.geloescht.isEmpty();
}
