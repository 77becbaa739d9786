#pragma once
#include <QString>
#include <QStringList>

#include <functional>
#include <source_location>

// Statements that delete or overwrite rows (DELETE, TRUNCATE, REPLACE) belong to a few places:
// the one delete of the rows a view read, and the places whose rows no view shows (link rows,
// the search index, a run's own journal). Such a place holds a TLoeschstelle while it runs,
// named by the file and function it stands in, so that whoever looks at a statement can tell
// where it comes from. A place that deletes rows as they are now (TLoeschauftrag::wieJetzt), not
// as a view read them, holds one of the kind WieJetzt while it asks, and the delete itself one
// while it runs such an order: so the one who asked is known where the statement runs.
enum class TLoeschart { Eigen, WieJetzt };

class TLoeschstelle {
public:
  explicit TLoeschstelle(TLoeschart art = TLoeschart::Eigen, const std::source_location &ort = std::source_location::current());
  ~TLoeschstelle();
  TLoeschstelle(const TLoeschstelle &) = delete;
  TLoeschstelle &operator=(const TLoeschstelle &) = delete;

  // The places open now, outermost first: "core/Zeilenloeschen.cpp: Zeilenloeschen", a place of
  // the kind WieJetzt behind "wie jetzt: ".
  static QStringList offene();
  static QString wieJetztVorsatz() { return QStringLiteral("wie jetzt: "); }
  // How a place is named: the file below src/ (or its whole path elsewhere) and the function.
  static QString name(const std::source_location &ort);
};

// Shown every statement before a connection runs it; a statement it refuses is not run and fails
// as an error. The program sets none; the test build holds the program's rules with it.
using TAnweisungspruefer = std::function<bool(const QString &sql)>;
void Anweisungspruefersetzen(TAnweisungspruefer pruefer);
const TAnweisungspruefer &Anweisungspruefer();
