#pragma once
#include <QDate>
#include <QDateTime>
#include <QStringList>

struct TKonfig;

// The days whose tours the privacy purge works on (a tour belongs to the day it starts on):
// from 180 days before today up to the day before the configured number of days before
// today. Empty from 180 days on.
struct TDatenschutzzeitraum {
  QDate erster;   // 180 days before today
  QDate letzter;  // the day before the configured number of days before today
};
TDatenschutzzeitraum Datenschutzzeitraum(const QDate &heute, int tage);

// "col = ''" or "col = NULL" for each tour column the switches of the settings
// empty, in the order of the switches. Fixed texts only.
QStringList Datenschutzzuweisungen(const TKonfig &konfig);
