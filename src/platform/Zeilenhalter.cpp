#include "Zeilenhalter.h"

#include "Datensatz.h"

#include <QAbstractItemView>
#include <QHash>
#include <QTableView>

namespace {
// Keys are compared by their text, as TDatensatz::wertGleich does for values of different kinds
// (a key read as a whole number once, as a long number the next time).
QString schluesseltext(const QVariant &wert) { return wert.isNull() || !wert.isValid() ? QString() : wert.toString(); }
}  // namespace

void TZeilenhalter::merken(int zeilen, int aktuelle, const Schluessel &schluessel, const QVariant &auswahl) {
  if (aktuelle < 0 || aktuelle >= zeilen || !schluessel)
    return;
  m_auswahl = auswahl;
  m_schluessel.resize(zeilen);
  for (int i = 0; i < zeilen; ++i)
    m_schluessel[i] = schluessel(i);
  m_aktuell = aktuelle;
}

void TZeilenhalter::vergessen() {
  m_schluessel.clear();
  m_aktuell = -1;
  m_auswahl = QVariant();
}

int TZeilenhalter::zeileNachLesen(int zeilen, const Schluessel &schluessel, const QVariant &auswahl) const {
  if (zeilen <= 0 || m_aktuell < 0 || !schluessel)
    return -1;
  // Mostly the row is still where it was.
  const QVariant gesucht = m_schluessel.at(m_aktuell);
  if (m_aktuell < zeilen && !gesucht.isNull() && TDatensatz::wertGleich(schluessel(m_aktuell), gesucht))
    return m_aktuell;
  QHash<QString, int> neu;
  neu.reserve(zeilen);
  for (int i = zeilen - 1; i >= 0; --i) {
    const QString s = schluesseltext(schluessel(i));
    if (!s.isNull())
      neu.insert(s, i);  // the first row of a key wins
  }
  const auto finden = [&](int alt) {
    const QString s = schluesseltext(m_schluessel.at(alt));
    return s.isNull() ? -1 : neu.value(s, -1);
  };
  // Other rows asked for: their neighbours mean nothing there.
  if (auswahl != m_auswahl)
    return finden(m_aktuell);
  for (int alt = m_aktuell; alt < m_schluessel.size(); ++alt)
    if (const int zeile = finden(alt); zeile >= 0)
      return zeile;
  for (int alt = m_aktuell - 1; alt >= 0; --alt)
    if (const int zeile = finden(alt); zeile >= 0)
      return zeile;
  return -1;
}

void Zeilesetzen(QAbstractItemView *liste, int zeile, int spalte) {
  QAbstractItemModel *m = liste ? liste->model() : nullptr;
  if (!m || zeile < 0 || zeile >= m->rowCount(liste->rootIndex()))
    return;
  auto *tabelle = qobject_cast<QTableView *>(liste);
  const auto gezeigt = [&](int c) { return c >= 0 && c < m->columnCount(liste->rootIndex()) && !(tabelle && tabelle->isColumnHidden(c)); };
  if (!gezeigt(spalte))
    spalte = liste->currentIndex().isValid() ? liste->currentIndex().column() : -1;
  for (int c = 0; !gezeigt(spalte) && c < m->columnCount(liste->rootIndex()); ++c)
    spalte = c;
  if (!gezeigt(spalte))
    spalte = 0;
  liste->setCurrentIndex(m->index(zeile, spalte, liste->rootIndex()));
}

void Zeilebehalten(QAbstractItemView *liste, const TZeilenhalter::Schluessel &schluessel, const std::function<void()> &fuellen,
                   bool gleicheAuswahl) {
  const auto zeilen = [liste] { return liste && liste->model() ? liste->model()->rowCount(liste->rootIndex()) : 0; };
  TZeilenhalter halter;
  const QModelIndex vorher = liste ? liste->currentIndex() : QModelIndex();
  halter.merken(zeilen(), vorher.isValid() ? vorher.row() : -1, schluessel);
  fuellen();
  if (!liste)
    return;
  const int zeile = halter.zeileNachLesen(zeilen(), schluessel, gleicheAuswahl ? QVariant() : QVariant(true));
  // A row the refill left current on its own gives way, so the window's current-row handling
  // runs for the row found.
  if (zeile >= 0 && liste->currentIndex().row() != zeile)
    Zeilesetzen(liste, zeile, vorher.column());
}

void Zeilebehalten(QAbstractItemView *liste, int spalte, int rolle, const std::function<void()> &fuellen) {
  Zeilebehalten(
      liste,
      [liste, spalte, rolle](int zeile) {
        QAbstractItemModel *m = liste->model();
        const QVariant wert = m ? m->index(zeile, spalte, liste->rootIndex()).data(rolle) : QVariant();
        return wert.toString().isEmpty() ? QVariant() : wert;
      },
      fuellen);
}
