#pragma once
#include <QVariant>
#include <QVector>

#include <functional>

class QAbstractItemView;

// Every list keeps its current row by key through every read of its own. Before the read the
// keys of its rows are taken in their order with the current one; after it the row holding that
// key is current again, else the nearest row that followed it and is still there, else the
// nearest one before it. A read that asks for other rows (a new period or filter: another
// selection) keeps only the row itself. The list's first row (for the notice board its newest)
// only when none of them is left: a list's first read, a new selection without the old row.
class TZeilenhalter {
public:
  using Schluessel = std::function<QVariant(int zeile)>;

  // Takes the keys of the rows (zeilen rows, schluessel reads one) and the current row before a
  // read, with what the rows were selected by (auswahl: the statement and its values, a period).
  // Without a current row what was taken earlier stays: a list read empty in between finds its
  // row again afterwards.
  void merken(int zeilen, int aktuelle, const Schluessel &schluessel, const QVariant &auswahl = {});
  void vergessen();
  bool gemerkt() const { return m_aktuell >= 0; }
  // The key of the remembered row (null when none is remembered).
  QVariant schluessel() const { return m_aktuell >= 0 ? m_schluessel.at(m_aktuell) : QVariant(); }
  // The row to make current after the read; -1 when nothing was remembered or none of the rows
  // remembered is there: the list then stands on its first row.
  int zeileNachLesen(int zeilen, const Schluessel &schluessel, const QVariant &auswahl = {}) const;

private:
  QVector<QVariant> m_schluessel;  // in the order read
  int m_aktuell = -1;
  QVariant m_auswahl;
};

// A list the window fills itself (a string grid, a list or table widget): fuellen refills it,
// schluessel reads the key of one of its model's rows, and the row current before is current
// again afterwards (or its neighbour), through the view's own current-row signals. When none of
// them is left the row fuellen made current stays.
// gleicheAuswahl: the fill shows the same selection as before (else only the row itself stays).
void Zeilebehalten(QAbstractItemView *liste, const TZeilenhalter::Schluessel &schluessel, const std::function<void()> &fuellen,
                   bool gleicheAuswahl = true);
// The same with the key in one column of the list's model (by role; Qt::DisplayRole: its text;
// an empty text is no key).
void Zeilebehalten(QAbstractItemView *liste, int spalte, int rolle, const std::function<void()> &fuellen);
// Makes the row current in the column the user stood in (the first one shown when that one is
// hidden or gone); nothing when the row is not there.
void Zeilesetzen(QAbstractItemView *liste, int zeile, int spalte = -1);
