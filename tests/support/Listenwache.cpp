#include "Listenwache.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QComboBox>
#include <QCompleter>
#include <QHeaderView>
#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <QtTest>

#include <utility>

QString Listenzeileverloren(const QStringList &vorher, int vorherAktuell, const QStringList &nachher, int nachherAktuell) {
  if (vorherAktuell < 0 || vorherAktuell >= vorher.size())
    return {};
  const QString zeile = vorher.at(vorherAktuell);
  // A row that is not there once before and once after (gone, changed, twice) holds nothing.
  if (vorher.count(zeile) != 1 || nachher.count(zeile) != 1)
    return {};
  const QString jetzt = nachherAktuell >= 0 && nachherAktuell < nachher.size() ? nachher.at(nachherAktuell) : QString();
  if (jetzt == zeile)
    return {};
  // The read made a row current that was not there before: one the user just added.
  if (nachherAktuell >= 0 && !vorher.contains(jetzt))
    return {};
  return QStringLiteral("steht nach dem Lesen auf \"%1\" statt auf \"%2\"").arg(jetzt, zeile);
}

namespace {

QStringList *g_abgefangen = nullptr;

QString zeilentext(const QAbstractItemModel *m, int r);

QStringList zeilentexte(const QAbstractItemModel *m) {
  QStringList texte;
  for (int r = 0; r < m->rowCount(); ++r)
    texte << zeilentext(m, r);
  return texte;
}

QString listenname(const QAbstractItemView *v) {
  const QWidget *w = v->window();
  return QStringLiteral("%1 %2").arg(QString::fromLatin1(w ? w->metaObject()->className() : "?"),
                                     v->objectName().isEmpty() ? QString::fromLatin1(v->metaObject()->className()) : v->objectName());
}

// What one list held when a read of its rows began.
struct TVorher {
  QStringList zeilen;
  int aktuell = -1;
  bool offen = false;
  QString zuletzt;  // the texts of the row last current: a fill that clears the current row first
};

// Lists of a control's own (a header, a drop-down box's choices, a calendar's days) are no list
// of the window.
bool eigeneListe(const QAbstractItemView *v) {
  if (qobject_cast<const QHeaderView *>(v))
    return false;
  for (const QObject *o = v->parent(); o; o = o->parent())
    if (qobject_cast<const QComboBox *>(o) || qobject_cast<const QCalendarWidget *>(o) || qobject_cast<const QCompleter *>(o))
      return false;
  return true;
}

QString zeilentext(const QAbstractItemModel *m, int r) {
  QStringList spalten;
  for (int c = 0; c < m->columnCount(); ++c)
    spalten << m->index(r, c).data(Qt::DisplayRole).toString();
  return spalten.join(QLatin1Char('|'));
}

class TListenwache : public QObject {
public:
  using QObject::QObject;

  bool eventFilter(QObject *o, QEvent *e) override {
    if (e->type() == QEvent::Show || e->type() == QEvent::Polish)
      if (auto *v = qobject_cast<QAbstractItemView *>(o); v && v->model() && eigeneListe(v))
        beobachten(v);
    return false;
  }

private:
  void beobachten(QAbstractItemView *v) {
    QAbstractItemModel *m = v->model();
    if (v->property("velmorListenwache").value<QObject *>() == m)
      return;
    v->setProperty("velmorListenwache", QVariant::fromValue<QObject *>(m));
    auto vorher = std::make_shared<TVorher>();
    // Held as a QObject: a list being destroyed (its models go in ~QWidget, and may say they
    // reset) is no list any more, which qobject_cast tells.
    const QPointer<QObject> ziel(v);
    const auto liste = [ziel] { return qobject_cast<QAbstractItemView *>(ziel.data()); };
    if (QItemSelectionModel *auswahl = v->selectionModel())
      connect(auswahl, &QItemSelectionModel::currentRowChanged, v, [liste, m, vorher](const QModelIndex &jetzt) {
        const QAbstractItemView *l = liste();
        if (l && l->model() == m && jetzt.isValid() && !vorher->offen)
          vorher->zuletzt = zeilentext(m, jetzt.row());
      });
    const auto anfangen = [liste, m, vorher] {
      QAbstractItemView *l = liste();
      if (!l || l->model() != m || vorher->offen || !l->isVisible())
        return;
      vorher->offen = true;
      vorher->zeilen = zeilentexte(m);
      vorher->aktuell = l->currentIndex().isValid() ? l->currentIndex().row() : -1;
      // A fill that clears the current row before the rows: the row it stood on.
      if (vorher->aktuell < 0 && vorher->zeilen.count(vorher->zuletzt) == 1)
        vorher->aktuell = int(vorher->zeilen.indexOf(vorher->zuletzt));
      // The read and what it does with the current row are done when the event loop runs again.
      QTimer::singleShot(0, l, [liste, m, vorher] {
        vorher->offen = false;
        QAbstractItemView *l = liste();
        if (!l || l->model() != m)
          return;
        if (l->currentIndex().isValid())
          vorher->zuletzt = zeilentext(m, l->currentIndex().row());
        const QString fehler = Listenzeileverloren(vorher->zeilen, vorher->aktuell, zeilentexte(m),
                                                   l->currentIndex().isValid() ? l->currentIndex().row() : -1);
        if (fehler.isEmpty())
          return;
        const QString text = QStringLiteral("Liste %1 %2").arg(listenname(l), fehler);
        if (g_abgefangen)
          *g_abgefangen << text;
        else if (QTest::currentTestFunction())
          QTest::qFail(qPrintable(text), __FILE__, __LINE__);
        else
          qCritical().noquote() << text;
      });
    };
    connect(m, &QAbstractItemModel::modelAboutToBeReset, v, anfangen);
    connect(m, &QAbstractItemModel::rowsAboutToBeRemoved, v, [m, anfangen](const QModelIndex &eltern, int erste, int letzte) {
      // All rows go: the list is filled anew.
      if (!eltern.isValid() && erste == 0 && letzte == m->rowCount() - 1)
        anfangen();
    });
  }
};

}  // namespace

QStringList *Listenverstoesseabfangen(QStringList *ziel) { return std::exchange(g_abgefangen, ziel); }

void Listenwacheeinrichten() {
  QCoreApplication *anwendung = QCoreApplication::instance();
  anwendung->installEventFilter(new TListenwache(anwendung));
}
