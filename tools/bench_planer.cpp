// Times the planner widget with a busy day: 200 tours over 60 topics at 1280x800.
// A developer's tool, not a test: QT_QPA_PLATFORM=offscreen build/tools/bench_planer
#include "platform/Planer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QRandomGenerator>

#include <algorithm>
#include <cstdio>

namespace {

// Builds one entry's rich text from the index. The group cycles through the six names
// (HTML-escaped, so the "&" stays literal text), the class through 1–13 and the number through
// 10–29.
QString text(int i) {
  static const char *const gruppen[] = {"Lessing-Gymnasium 7b", "Seniorenkreis Lindenhof", "Volkshochschule Nord",
                                        "Kita Sonnenblume", "Familie Okonkwo-Schmidt", "Firmenausflug Brenner & Söhne"};
  return QStringLiteral("<b>%1</b><br>Klasse %2<br><b>Schwerpunkt Mittelalter</b><br>(Schule)<br>Frau Meier<br>10-12 Jahre<br>deutsch"
                        "<br>Guide(s): Vidora, R.<br>#%3")
      .arg(QString::fromUtf8(gruppen[i % 6]).toHtmlEscaped())
      .arg(i % 13 + 1)
      .arg(10 + i % 20);
}

// Collects times in ms. The report sorts a copy and takes the upper middle as the median, so 50
// values use index 25. It needs at least one value.
struct Messung {
  QVector<double> ms;
  void dazu(double x) { ms << x; }
  QString bericht() const {
    QVector<double> s = ms;
    std::sort(s.begin(), s.end());
    double summe = 0;
    for (double x : s)
      summe += x;
    return QStringLiteral("Median %1 ms, Mittel %2 ms, Max %3 ms (n=%4)")
        .arg(s[s.size() / 2], 0, 'f', 2)
        .arg(summe / s.size(), 0, 'f', 2)
        .arg(s.last(), 0, 'f', 2)
        .arg(s.size());
  }
};

void fuellen(TPlaner &p) {
  // A fixed seed, so every call builds exactly the same 200 entries. Repeated fills and paints
  // then do identical work.
  QRandomGenerator zufall(42);
  // All changes go between aktualisierungBeginnen and aktualisierungBeenden, so the timed fill is
  // one batch.
  p.aktualisierungBeginnen();
  p.eintraegeLeeren();
  p.zellfarbenLeeren();
  for (int i = 0; i < 200; ++i) {
    TPlanereintrag e;
    e.schluessel = QString::number(1000 + i);
    const int beginn = zufall.bounded(0, 40);
    // The column is i % 60. The start is drawn from 0–39 and the end lies 2–8 past the start,
    // because bounded excludes its upper limit.
    e.lage = {i % 60, beginn, beginn + zufall.bounded(2, 9)};
    e.text = text(i);
    e.zeittext = QStringLiteral("10:00 - 11:30");
    // Hue steps of 37 degrees modulo 360, so neighbouring entries get clearly different colours.
    e.farbe = QColor::fromHsv(i * 37 % 360, 60, 240);
    e.farbeBis = Qt::white;
    e.bilder = {52, 72};
    e.abgerundet = i % 5 == 0;
    e.muster = i % 17 == 0 ? Qt::HorPattern : Qt::SolidPattern;
    p.eintragHinzufuegen(e);
  }
  // Colours cells 8 to 11 of each of the 60 first indices. The cell colours are redone on every
  // fill as well.
  for (int s = 0; s < 60; ++s)
    for (int c = 8; c < 12; ++c)
      p.setZellfarbe(s, c, QColor(0xED, 0x7E, 0x7E));
  p.aktualisierungBeenden();
}

// Paints the whole viewport into the reused image. The time includes opening and ending the
// painter.
double vollbild(TPlaner &p, QImage &bild) {
  QElapsedTimer t;
  t.start();
  QPainter maler(&bild);
  p.viewport()->render(&maler);
  maler.end();
  return t.nsecsElapsed() / 1e6;
}

}  // namespace

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  TPlaner p;
  p.setStunden(8, 20);
  p.setZeilenhoehe(22);
  p.setSeitenleistenbreite(75);
  p.setKopfhoehe(82);
  p.setSpaltenbreite(70);
  QStringList spalten;
  for (int i = 0; i < 60; ++i)
    spalten << QStringLiteral("Thema %1 mit langem Titel").arg(i + 1);
  p.setSpalten(spalten);
  p.resize(1280, 800);
  p.show();
  // Lets the show and resize events be handled, so the layout is settled before anything is timed.
  QApplication::processEvents();

  QElapsedTimer t;
  t.start();
  fuellen(p);
  const double aufbau = t.nsecsElapsed() / 1e6;

  // One image the size of the viewport, painted over by every measurement.
  QImage bild(p.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
  // The first paint lays out every text once.
  const double erstes = vollbild(p, bild);
  // A new day once the fonts are loaded: every item made afresh, its text parsed and wrapped.
  Messung neuerTag;
  for (int i = 0; i < 10; ++i) {
    QElapsedTimer s;
    s.start();
    fuellen(p);
    vollbild(p, bild);
    neuerTag.dazu(s.nsecsElapsed() / 1e6);
  }
  Messung normal;
  for (int i = 0; i < 50; ++i)
    normal.dazu(vollbild(p, bild));

  p.setPassend(true);  // all 60 columns on screen at once
  vollbild(p, bild);
  Messung passend;
  for (int i = 0; i < 50; ++i)
    passend.dazu(vollbild(p, bild));
  p.setPassend(false);
  // Back to 70 px columns with one paint, so the drag starts from the normal layout.
  vollbild(p, bild);

  // A drag: every mouse step moves the ghost and repaints the whole view.
  const QString schluessel = QStringLiteral("1000");
  // Entry "1000" is the first one fuellen creates. The press lands on the centre of its rectangle.
  const QRect r = p.eintragsrechteck(schluessel);
  QWidget *w = p.viewport();
  QPoint punkt = r.center();
  QMouseEvent druck(QEvent::MouseButtonPress, punkt, w->mapToGlobal(punkt), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &druck);
  Messung ziehen;
  for (int i = 0; i < 100; ++i) {
    // Steps alternate +4 and +9 px in x. In y they move −3 on every third step and +5 otherwise,
    // so after 100 steps the pointer has moved by (650, 228).
    punkt += QPoint(i % 2 ? 9 : 4, i % 3 ? 5 : -3);
    QElapsedTimer s;
    s.start();
    QMouseEvent bewegung(QEvent::MouseMove, punkt, w->mapToGlobal(punkt), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &bewegung);
    QPainter maler(&bild);
    p.viewport()->render(&maler);
    maler.end();
    ziehen.dazu(s.nsecsElapsed() / 1e6);
  }
  // The release ends the drag, so the widget does not stay in drag state when the program leaves.
  QMouseEvent los(QEvent::MouseButtonRelease, punkt, w->mapToGlobal(punkt), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(w, &los);

  // Prints the results last, so printing does not add to any timing.
  std::printf("Planer 1280x800, 60 Spalten, 200 Einträge, %d Zeilen\n", p.zeilen());
  std::printf("Einträge anlegen (Stapel):     %.2f ms\n", aufbau);
  std::printf("Erstes Zeichnen im Prozess:    %.2f ms (lädt die Schriften)\n", erstes);
  std::printf("Neuer Tag (anlegen+zeichnen):  %s\n", qPrintable(neuerTag.bericht()));
  std::printf("Zeichnen, 70 px Spalten:       %s\n", qPrintable(normal.bericht()));
  std::printf("Zeichnen, alle Spalten passend: %s\n", qPrintable(passend.bericht()));
  std::printf("Ziehen, je Mausschritt:        %s\n", qPrintable(ziehen.bericht()));
  return 0;
}
