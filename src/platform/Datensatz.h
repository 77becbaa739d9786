#pragma once
#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <QTime>
#include <QVariant>
#include <QVector>

// One row of a table: column values by name, NULL kept as a null QVariant.
class TDatensatz {
public:
  TDatensatz() = default;
  TDatensatz(const QString &tabelle, const QStringList &spalten);

  const QString &tabelle() const { return m_tabelle; }
  const QStringList &spalten() const { return m_spalten; }
  bool leer() const { return m_spalten.isEmpty(); }

  bool hat(const QString &spalte) const { return index(spalte) >= 0; }
  QVariant wert(const QString &spalte) const;
  bool istNull(const QString &spalte) const;

  int alsInt(const QString &spalte, int vorgabe = 0) const;
  qlonglong alsLong(const QString &spalte, qlonglong vorgabe = 0) const;
  double alsDouble(const QString &spalte, double vorgabe = 0.0) const;
  QString alsText(const QString &spalte) const;
  bool alsBool(const QString &spalte) const;  // NULL counts as no
  QDate alsDatum(const QString &spalte) const;
  QDateTime alsDatumZeit(const QString &spalte) const;
  QTime alsZeit(const QString &spalte) const;
  // A reference: 0, -1 and NULL read as none (0).
  int alsSchluessel(const QString &spalte) const;

  // Sets a value; a null QVariant stores NULL. Unknown columns are added.
  void setzen(const QString &spalte, const QVariant &wert);
  void setzenNull(const QString &spalte) { setzen(spalte, QVariant()); }

  struct Aenderung {
    QString spalte;
    QVariant alt;
    QVariant neu;
  };
  // The columns whose value differs from the snapshot, in column order. NULL and an empty
  // text count as the same (a form cannot tell them apart).
  QVector<Aenderung> unterschiede(const TDatensatz &vorher) const;

  static bool wertGleich(const QVariant &a, const QVariant &b);

private:
  int index(const QString &spalte) const;
  QString m_tabelle;
  QStringList m_spalten;
  QVector<QVariant> m_werte;
};
