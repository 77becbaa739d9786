#pragma once
#include <QDate>
#include <QDateTime>
#include <QStringList>

struct TKonfig;

// The tours the privacy purge works on: von between ab and bis, both included.
// Both bounds are midnight, so a tour later on the day of bis is not yet purged.
struct TDatenschutzzeitraum {
  QDateTime ab;   // 180 days before today
  QDateTime bis;  // the configured number of days before today
};
TDatenschutzzeitraum Datenschutzzeitraum(const QDate &heute, int tage);

// "col = ''" or "col = NULL" for each tour column the switches of the settings
// empty, in the order of the switches. Fixed texts only.
QStringList Datenschutzzuweisungen(const TKonfig &konfig);
