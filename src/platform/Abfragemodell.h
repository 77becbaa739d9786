#pragma once
#include <QSqlDatabase>
#include <QSqlQueryModel>
#include <QHash>
#include <QStringList>
#include <QVector>
#include <QVariant>

class TVerbindung;

// How a grid shows a value: dates "dd.mm.yyyy" (with " hh:mm:ss" when the time is
// not midnight), times "hh:mm:ss", numbers in their shortest form with a decimal comma,
// NULL as an empty text.
QString anzeigetext(const QVariant &wert);
// The same with a field's display format: date, date-time and time values are written with
// the format (Qt notation, "hh:mm", "dd.MM.yyyy, hh:mm"); other values and an empty format
// give anzeigetext(wert).
QString anzeigetext(const QVariant &wert, const QString &format);
// Reads a number written the German way ("1.234,5", "12,50", "-3"); false when it is none.
bool deutscheZahlLesen(const QString &text, double &zahl);

// The result of one SELECT, fed to views on demand: rows are read from the
// result as the view asks for them, never all into widgets. Sorting runs the
// statement again ordered by a column of its own result.
class TAbfragemodell : public QSqlQueryModel {
  Q_OBJECT
public:
  explicit TAbfragemodell(QObject *eltern = nullptr);

  // Runs sql with bound values; false with letzterFehler() (the old result stays).
  bool oeffnen(TVerbindung &verbindung, const QString &sql, const QVariantList &werte = {});
  bool oeffnen(const QSqlDatabase &db, const QString &sql, const QVariantList &werte = {});
  // Takes a query the data module has run (not forward only); db is used to run it again.
  bool uebernehmen(QSqlQuery &&abfrage, const QSqlDatabase &db);
  // Runs the statement again with the current sort order.
  bool neuLaden();
  void schliessen();

  // Sorts by a column of the result (-1: the statement's own order). Runs the statement again.
  void sort(int spalte, Qt::SortOrder folge = Qt::AscendingOrder) override;
  bool sortieren(int spalte, Qt::SortOrder folge = Qt::AscendingOrder);
  int sortierspalte() const { return m_sortierspalte; }
  Qt::SortOrder sortierfolge() const { return m_folge; }

  QString sql() const { return m_sql; }
  QVariantList werte() const { return m_werte; }
  QString letzterFehler() const { return m_fehler; }

  QStringList feldnamen() const;
  // Index of a field of the result, without regard to case; -1 when absent.
  int feldindex(const QString &name) const;
  QVariant wert(int zeile, int feld) const;
  QVariant wert(int zeile, const QString &feld) const { return wert(zeile, feldindex(feld)); }
  // Reads every remaining row of the result so that rowCount() is the whole result.
  void allesHolen();

  // The display format of a field of the result (date and time fields; empty: the standard
  // form). It is kept when the statement runs again, as it belongs to the field, not the rows.
  void anzeigeformatSetzen(const QString &feld, const QString &format);
  QString anzeigeformat(const QString &feld) const;
  // The text a grid shows for a value of the result, with the field's display format.
  QString anzeige(int zeile, int feld) const;

  QVariant data(const QModelIndex &index, int rolle = Qt::DisplayRole) const override;

signals:
  void neuGeladen();

protected:
  void queryChange() override;

private:
  bool ausfuehren(const QString &sql);
  void formateZuordnen();
  QHash<QString, QString> m_formate;   // field name in lower case → format
  QVector<QString> m_spaltenformate;   // by field index of the current result
  QSqlDatabase m_db;
  QString m_sql;
  QVariantList m_werte;
  QString m_fehler;
  int m_sortierspalte = -1;
  Qt::SortOrder m_folge = Qt::AscendingOrder;
};
