#pragma once
#include <QStringList>

// Every list keeps its current row through every read of its own, however the window fills it (a
// query, a list it fills itself): in every test program, whenever a list's rows are read anew,
// a row that is there before and after the read by all its texts, once, is current again after
// it, unless the read made a new row current. A list that moves to another row of the old ones
// fails the test that ran the read.

// The rows of a list as texts (their columns joined), before and after a read, and the current
// row's before; answers why it is wrong, empty when it is right. Only a row found once by its
// texts, before and after, is held; a current row that was not there before is a new one.
QString Listenzeileverloren(const QStringList &vorher, int vorherAktuell, const QStringList &nachher, int nachherAktuell);

// While ziel is set, a list that lost its row is named there instead of failing the running test
// (for the tests of the check itself). Answers the one set before.
QStringList *Listenverstoesseabfangen(QStringList *ziel);

// Installs the watch (done once in every test program).
void Listenwacheeinrichten();
