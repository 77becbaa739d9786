#pragma once
#include "core/Abfragebauer.h"

#include <QList>
#include <QString>

class QWidget;

// The designed prints of the tour list: each runs the list's own statement (its filter) into
// rows of its own, so the list's shown rows and current row stay as they are.

enum class TFuehrungslistenbericht {
  Uebersichtsliste,  // printAngebotsliste
  Detailliste,       // printBegleitungsliste, printed also without tours
  Begleitungsliste,  // printBegleitungen2
  KassenlisteQuer,   // printkassenliste
  Tagesliste,        // printtagesliste2
  KassenlisteHoch    // printkassenliste2
};

// "Übersicht der Begleitungen vom 01.03.2024 bis zum 31.03.2024", with "Guide: <name>\r" before
// it when a guide name is given.
QString Fuehrungslistentitel(const QDate &von, const QDate &bis, const QString &guidename = {});

// Prints (or previews) the report over the tours the filter selects. With einzelneGuides the
// report is printed once per guide of the list (in that order) that has tours (the detail list
// for every guide, an empty one too), each with its "Guide: " title; the filter's own guide
// setting is replaced. Returns the number of reports
// printed. A failed statement is reported and prints nothing.
int Fuehrungslistedrucken(QWidget *fenster, TFuehrungslistenbericht bericht, bool preview, const TFuehrungsfilter &filter,
                          bool einzelneGuides = false, const QList<int> &guides = {});

// The Word ("Word": the tour as the list shows it) and PDF letters of the list's selected tour:
// sets the context of the Word template menu.
void Fuehrungslistenbriefvorbereiten(int fuehrung, bool pdf, QWidget *fenster = nullptr);
