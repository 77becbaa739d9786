/*
 * Saves the values of a window's named filter controls and the layouts of its grids into the
 * registry, and restores them, per window and per view. komponenten picks the controls and artVon
 * sorts them by kind; saving writes each control under a subkey named after it, and loading reads
 * them back kind by kind with their signals blocked, then refreshes once. Grid layouts pass
 * through Gridlayoutspeichern and Gridlayoutladen as variant maps, with one subkey per column
 * named after its field. A static initializer hands the save, load, list and delete routines to
 * the column chooser.
 */
#include "formsave.h"

#include "components/TMSDBFalkonGrid.h"
#include "components/TMSSpaltenwahl.h"
#include "platform/Listenfenster.h"
#include "platform/Meldungen.h"
#include "platform/RadioGroup.h"
#include "platform/Registry.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QMetaMethod>
#include <QSignalBlocker>
#include <QToolButton>

namespace {
// Subkey segment under the window key that holds the named views.
const QString Liste = QStringLiteral("_Liste");
// Layout map key of the column list; it is matched in any letter case.
const QString Spalten = QStringLiteral("spalten");
// Serves both as the planner's property name and as the stored value name.
const QString Positionwidth = QStringLiteral("Positionwidth");

// Verdeckt: a line edit that hides its text (a password): never stored, nor loaded.
enum class Art { Keine, Edit, Verdeckt, Datum, CheckBox, ComboBox, CheckListBox, Grid, RadioGroup, Planer };

// The grid type is recognised directly; any other widget counts as a grid only when its meta
// object offers both invocable methods with exactly these signatures.
bool istGrid(QWidget *w) {
  if (qobject_cast<TTMSDBFalkonGrid *>(w))
    return true;
  const QMetaObject *m = w->metaObject();
  return m->indexOfMethod("layoutLesen()") >= 0 && m->indexOfMethod("layoutAnwenden(QVariantMap)") >= 0;
}

// Items of a check-list box carry a check state (the user-checkable flag is set by default on every item).
bool istCheckListBox(const QListWidget *l) {
  // Stops at the first item with check-state data, so an empty list box or one with no such item
  // is not a check-list box and takes no part in saving or loading.
  for (int i = 0; i < l->count(); ++i)
    if (l->item(i)->data(Qt::CheckStateRole).isValid())
      return true;
  return false;
}

// The first matching test decides the kind. For example, a widget that is a grid by its methods
// and also has a "Positionwidth" property counts as a grid. Any echo mode other than Normal makes
// a line edit Verdeckt.
Art artVon(QWidget *w) {
  if (qobject_cast<QDateTimeEdit *>(w))
    return Art::Datum;
  if (auto *e = qobject_cast<QLineEdit *>(w))
    return e->echoMode() == QLineEdit::Normal ? Art::Edit : Art::Verdeckt;
  if (qobject_cast<QCheckBox *>(w))
    return Art::CheckBox;
  if (qobject_cast<QComboBox *>(w))
    return Art::ComboBox;
  if (auto *l = qobject_cast<QListWidget *>(w))
    return istCheckListBox(l) ? Art::CheckListBox : Art::Keine;
  if (qobject_cast<TRadioGroup *>(w))
    return Art::RadioGroup;
  if (istGrid(w))
    return Art::Grid;
  if (w->metaObject()->indexOfProperty("Positionwidth") >= 0)
    return Art::Planer;
  return Art::Keine;
}

// The named controls of the window itself (not those of child windows or the
// inner parts of combo boxes and date edits), in the window's order.
QList<QWidget *> komponenten(QWidget *fenster) {
  // Takes all descendants and drops unnamed ones and Qt's internal "qt_" parts. It then walks up
  // to the window and drops any control that lies inside another window or inside a combo box or
  // spin box. A date edit is a QAbstractSpinBox, so its inner line edit is dropped too.
  QList<QWidget *> liste;
  for (QWidget *w : fenster->findChildren<QWidget *>()) {
    const QString name = w->objectName();
    if (name.isEmpty() || name.startsWith(QLatin1String("qt_")))
      continue;
    bool eigenes = true;
    for (QWidget *p = w->parentWidget(); p && p != fenster; p = p->parentWidget()) {
      if (p->isWindow() || qobject_cast<QComboBox *>(p) || qobject_cast<QAbstractSpinBox *>(p)) {
        eigenes = false;
        break;
      }
    }
    if (eigenes && artVon(w) != Art::Keine)
      liste << w;
  }
  return liste;
}

// A window named "Kunden" gives "\SOFTWARE\Torvelde-Software\velmor\" followed by the name passed
// through TRegistry::segment.
QString basisschluessel(const QWidget *fenster) {
  return QStringLiteral("\\SOFTWARE\\Torvelde-Software\\") + Formularprogrammname + QLatin1Char('\\') +
         TRegistry::segment(fenster->objectName());
}

// Bools are stored as bools and all integer kinds as integers. Any other type, such as a double or
// a string, is stored in its string form.
void wertSchreiben(TRegistry &r, const QString &name, const QVariant &wert) {
  switch (wert.typeId()) {
  case QMetaType::Bool:
    r.WriteBool(name, wert.toBool());
    break;
  case QMetaType::Int:
  case QMetaType::UInt:
  case QMetaType::LongLong:
  case QMetaType::ULongLong:
  case QMetaType::Short:
  case QMetaType::UShort:
    r.WriteInteger(name, wert.toInt());
    break;
  default:
    r.WriteString(name, wert.toString());
  }
}

// Reads the value as text, trims it and parses it, so " 42 " gives 42. A missing value or text
// like "4x" returns false and leaves zahl unchanged, which lets callers preset a default.
bool zahlLesen(const TRegistry &r, const QString &name, int &zahl) {
  if (!r.ValueExists(name))
    return false;
  bool ok = false;
  const int z = r.ReadString(name).trimmed().toInt(&ok);
  if (ok)
    zahl = z;
  return ok;
}

// The grid type is called directly, other grids by method name through the meta object; if that
// call fails, the returned map stays empty.
QVariantMap gridLayoutLesen(QWidget *grid) {
  if (auto *g = qobject_cast<TTMSDBFalkonGrid *>(grid))
    return g->layoutLesen();
  QVariantMap m;
  QMetaObject::invokeMethod(grid, "layoutLesen", Qt::DirectConnection, Q_RETURN_ARG(QVariantMap, m));
  return m;
}

void gridLayoutAnwenden(QWidget *grid, const QVariantMap &m) {
  if (auto *g = qobject_cast<TTMSDBFalkonGrid *>(grid)) {
    g->layoutAnwenden(m);
    return;
  }
  QMetaObject::invokeMethod(grid, "layoutAnwenden", Qt::DirectConnection, Q_ARG(QVariantMap, m));
}
}

// Only the "(default)" prefix test uses the trimmed name; the "default" test compares the
// untrimmed name in exact case. So " (Default) Kunden" is reserved, while " default " is not.
bool Ansichtsnamereserviert(const QString &ansichtname) {
  const QString n = ansichtname.trimmed();
  return n.isEmpty() || ansichtname == QLatin1String("default") || n.startsWith(Standardansicht, Qt::CaseInsensitive);
}

// An empty name gives the base key; a view "Offen" gives the base key followed by "\_Liste\Offen".
// A name made only of spaces still gives a named key here.
QString Formularschluessel(const QWidget *fenster, const QString &ansichtname) {
  QString s = basisschluessel(fenster);
  if (!ansichtname.isEmpty())
    s += QLatin1Char('\\') + Liste + QLatin1Char('\\') + TRegistry::segment(ansichtname);
  return s;
}

// Grid-wide entries become values directly in the grid key, and each column becomes a subkey below
// it. The grid key is created even when the map is empty.
void Gridlayoutspeichern(TRegistry &r, const QString &ansichtschluessel, const QString &gridname, const QVariantMap &layout) {
  const QString gridschluessel = ansichtschluessel + QLatin1Char('\\') + TRegistry::segment(gridname);
  r.OpenKey(gridschluessel, true);
  for (auto it = layout.begin(); it != layout.end(); ++it)
    if (it.key().compare(Spalten, Qt::CaseInsensitive) != 0)
      wertSchreiben(r, it.key(), it.value());
  QVariantList spalten;
  // If several keys match "spalten" in different letter cases, the last one in map order wins.
  for (auto it = layout.begin(); it != layout.end(); ++it)
    if (it.key().compare(Spalten, Qt::CaseInsensitive) == 0)
      spalten = it.value().toList();
  r.CloseKey();
  // A layout with zero or one column stores no column keys at all.
  if (spalten.size() <= 1)
    return;
  for (int i = 0; i < spalten.size(); ++i) {
    QVariantMap s = spalten[i].toMap();
    const QString feld = s.value(QStringLiteral("Fieldname")).toString();
    if (feld.isEmpty())
      continue;  // columns are found again by their field name only
    // A column without its own "Pos" takes its list index, so the stored order survives the
    // alphabetical key order of the registry.
    if (!s.contains(QStringLiteral("Pos")))
      s.insert(QStringLiteral("Pos"), i);
    r.OpenKey(gridschluessel + QLatin1Char('\\') + TRegistry::segment(feld), true);
    for (auto it = s.begin(); it != s.end(); ++it)
      if (it.key() != QLatin1String("visible"))  // a width of 0 says it
        wertSchreiben(r, it.key(), it.value());
    r.CloseKey();
  }
}

// Reads back only the values named here; any other stored values of the grid or its columns are
// ignored.
QVariantMap Gridlayoutladen(TRegistry &r, const QString &ansichtschluessel, const QString &gridname) {
  QVariantMap m;
  const QString gridschluessel = ansichtschluessel + QLatin1Char('\\') + TRegistry::segment(gridname);
  if (!r.OpenKey(gridschluessel, false))
    return m;
  const QString titel = r.ReadString(QStringLiteral("PrintSettings.TitleText"));
  if (!titel.isEmpty())
    m.insert(QStringLiteral("PrintSettings.TitleText"), titel);
  int zahl = 0;
  // A missing, unparsable or non-positive row height is left out, so the grid keeps its own
  // default.
  if (zahlLesen(r, QStringLiteral("defaultrowheight"), zahl) && zahl > 0)
    m.insert(QStringLiteral("defaultrowheight"), zahl);
  for (const QString &name : {QStringLiteral("wordwrap"), QStringLiteral("differentrowcolor"), QStringLiteral("PrintGitternetz")})
    if (r.ValueExists(name))
      m.insert(name, r.ReadBool(name));
  // The column subkeys must be listed while the grid key is still open, because each column key is
  // opened separately afterwards.
  const QStringList spaltennamen = r.GetKeyNames();
  r.CloseKey();

  QList<QVariantMap> spalten;
  for (const QString &feld : spaltennamen) {
    if (!r.OpenKey(gridschluessel + QLatin1Char('\\') + TRegistry::segment(feld), false))
      continue;
    QVariantMap s;
    s.insert(QStringLiteral("Fieldname"), feld);
    // a column key without a width hides the column
    int breite = 0;
    zahlLesen(r, QStringLiteral("width"), breite);
    s.insert(QStringLiteral("width"), breite);
    for (const QString &name : {QStringLiteral("Pos"), QStringLiteral("tag"), QStringLiteral("HeaderAlignment"), QStringLiteral("Alignment")})
      if (zahlLesen(r, name, zahl))
        s.insert(name, zahl);
    const QString kopf = r.ReadString(QStringLiteral("header"));
    if (!kopf.isEmpty())
      s.insert(QStringLiteral("header"), kopf);
    r.CloseKey();
    spalten << s;
  }
  // Columns with "Pos" come first, in ascending order. Columns without it follow in key-list
  // order, which the stable sort preserves. For example, Pos 2, none, Pos 0 become Pos 0, Pos 2,
  // none.
  std::stable_sort(spalten.begin(), spalten.end(), [](const QVariantMap &a, const QVariantMap &b) {
    const bool ha = a.contains(QStringLiteral("Pos")), hb = b.contains(QStringLiteral("Pos"));
    if (ha != hb)
      return ha;
    return a.value(QStringLiteral("Pos")).toInt() < b.value(QStringLiteral("Pos")).toInt();
  });
  // "spalten" is left out when the grid key has no column subkeys, so the grid keeps its columns
  // as they are.
  if (!spalten.isEmpty()) {
    QVariantList l;
    for (const QVariantMap &s : spalten)
      l << s;
    m.insert(Spalten, l);
  }
  return m;
}

bool Formulareinstellungenspeichern(QWidget *fenster, const QString &sortierung, const QString &ansichtname,
                                    const QStringList *auslassen, bool alsStandard) {
  if (!fenster || fenster->objectName().isEmpty())
    return false;
  if (!alsStandard && Ansichtsnamereserviert(ansichtname))
    return false;
  // With alsStandard the base view is written whatever the name is, and the name only lands in
  // "Name".
  const QString schluessel = Formularschluessel(fenster, alsStandard ? QString() : ansichtname);
  TRegistry r;
  // Creates the view key even when no control gets stored, so loading finds the view through
  // KeyExists.
  r.OpenKey(schluessel, true);
  r.CloseKey();
  for (QWidget *w : komponenten(fenster)) {
    const QString name = w->objectName();
    if (auslassen && auslassen->contains(name, Qt::CaseInsensitive))
      continue;
    const QString ks = schluessel + QLatin1Char('\\') + TRegistry::segment(name);
    switch (artVon(w)) {
    case Art::Edit:
      r.OpenKey(ks, true);
      r.WriteString(QStringLiteral("Text"), static_cast<QLineEdit *>(w)->text());
      break;
    case Art::Verdeckt:
      // A value stored by an older version goes.
      if (r.KeyExists(ks))
        r.DeleteKey(ks);
      break;
    case Art::Datum:
      r.OpenKey(ks, true);
      r.WriteString(QStringLiteral("Text"), static_cast<QDateTimeEdit *>(w)->text());
      break;
    case Art::CheckBox:
      r.OpenKey(ks, true);
      r.WriteBool(QStringLiteral("checked"), static_cast<QCheckBox *>(w)->isChecked());
      break;
    case Art::ComboBox:
      r.OpenKey(ks, true);
      r.WriteInteger(QStringLiteral("itemindex"), static_cast<QComboBox *>(w)->currentIndex());
      break;
    case Art::CheckListBox: {
      auto *l = static_cast<QListWidget *>(w);
      r.OpenKey(ks, true);
      // Each item with text gets a subkey holding its position and check state; items with the
      // same text share one subkey, and the last item wins.
      for (int i = 0; i < l->count(); ++i) {
        const QString text = l->item(i)->text();
        if (text.isEmpty())
          continue;
        r.OpenKey(ks + QLatin1Char('\\') + TRegistry::segment(text), true);
        r.WriteInteger(QStringLiteral("nr"), i);
        r.WriteBool(QStringLiteral("checked"), l->item(i)->checkState() == Qt::Checked);
      }
      break;
    }
    case Art::Grid:
      // Gridlayoutspeichern opens and closes its own keys under the view key.
      Gridlayoutspeichern(r, schluessel, name, gridLayoutLesen(w));
      break;
    case Art::RadioGroup:
      r.OpenKey(ks, true);
      r.WriteInteger(QStringLiteral("ItemIndex"), static_cast<TRadioGroup *>(w)->ItemIndex());
      break;
    case Art::Planer:
      r.OpenKey(ks, true);
      r.WriteInteger(Positionwidth, w->property("Positionwidth").toInt());
      break;
    case Art::Keine:
      break;
    }
    r.CloseKey();
  }
  // Sorting and name go into the view key itself, next to the control subkeys.
  r.OpenKey(schluessel, true);
  r.WriteString(QStringLiteral("Sortierung"), sortierung);
  r.WriteString(QStringLiteral("Name"), ansichtname);
  r.CloseKey();
  return true;
}

bool Formulareinstellungenladen(QWidget *fenster, QString &sortierung, const QString &ansichtname,
                                const std::function<void()> &aktualisieren) {
  if (!fenster || fenster->objectName().isEmpty())
    return false;
  TRegistry r;
  // The named view is used only when its name is not reserved and its key exists; otherwise the
  // base view is used. If that is missing as well, the function returns before any control
  // changes.
  QString schluessel = Formularschluessel(fenster);
  if (!Ansichtsnamereserviert(ansichtname) && r.KeyExists(Formularschluessel(fenster, ansichtname)))
    schluessel = Formularschluessel(fenster, ansichtname);
  if (!r.KeyExists(schluessel))
    return false;

  const QList<QWidget *> alle = komponenten(fenster);
  auto oeffnen = [&](QWidget *w) {
    return r.OpenKey(schluessel + QLatin1Char('\\') + TRegistry::segment(w->objectName()), false);
  };
  // The order of the kinds is that of the stored program; the signals stay blocked,
  // the window refreshes once at the end.
  for (const Art art : {Art::Edit, Art::CheckBox, Art::ComboBox, Art::CheckListBox, Art::Grid, Art::RadioGroup, Art::Planer, Art::Datum}) {
    for (QWidget *w : alle) {
      if (artVon(w) != art)
        continue;
      if (art == Art::Grid) {
        // Gridlayoutladen opens the grid key itself, so no key may be left open here; a grid
        // without a stored key keeps its layout.
        r.CloseKey();
        if (r.KeyExists(schluessel + QLatin1Char('\\') + TRegistry::segment(w->objectName()))) {
          const QVariantMap layout = Gridlayoutladen(r, schluessel, w->objectName());
          const QSignalBlocker sperre(w);
          gridLayoutAnwenden(w, layout);
        }
        continue;
      }
      // A control without a subkey in the view keeps its current value.
      if (!oeffnen(w))
        continue;
      const QSignalBlocker sperre(w);
      switch (art) {
      case Art::Edit:
        static_cast<QLineEdit *>(w)->setText(r.ReadString(QStringLiteral("Text")));
        break;
      case Art::Datum: {
        auto *d = static_cast<QDateTimeEdit *>(w);
        // The text is parsed with the field's current display format. If the format has changed
        // since saving, the result is invalid and the field stays as it is.
        const QDateTime gelesen = QDateTime::fromString(r.ReadString(QStringLiteral("Text")), d->displayFormat());
        // In the field's own zone: a wall-clock field (Wandzeit) shifts nothing.
        const QDateTime wert(gelesen.date(), gelesen.time(), d->timeSpec());
        if (wert.isValid())
          d->setDateTime(wert);
        break;
      }
      case Art::CheckBox:
        if (r.ValueExists(QStringLiteral("checked")))
          static_cast<QCheckBox *>(w)->setChecked(r.ReadBool(QStringLiteral("checked")));
        break;
      case Art::ComboBox: {
        auto *c = static_cast<QComboBox *>(w);
        int index = 0;
        // A stored index at or above the item count is ignored. Negative values are clamped to -1,
        // which clears the selection: a stored -5 gives -1, while 7 with five items changes
        // nothing.
        if (zahlLesen(r, QStringLiteral("itemindex"), index) && index < c->count())
          c->setCurrentIndex(qMax(index, -1));
        break;
      }
      case Art::CheckListBox: {
        auto *l = static_cast<QListWidget *>(w);
        const QString ks = schluessel + QLatin1Char('\\') + TRegistry::segment(w->objectName());
        // Items are found again by their text; the stored "nr" is not used. Items without a stored
        // key keep their check state.
        for (int i = 0; i < l->count(); ++i) {
          const QString text = l->item(i)->text();
          if (text.isEmpty() || !r.OpenKey(ks + QLatin1Char('\\') + TRegistry::segment(text), false))
            continue;
          if (r.ValueExists(QStringLiteral("checked")))
            l->item(i)->setCheckState(r.ReadBool(QStringLiteral("checked")) ? Qt::Checked : Qt::Unchecked);
        }
        break;
      }
      case Art::RadioGroup: {
        int index = -1;
        if (zahlLesen(r, QStringLiteral("ItemIndex"), index)) {
          auto *g = static_cast<TRadioGroup *>(w);
          // Same rule as for combo boxes: an index past the end is ignored, and anything below -1
          // becomes -1.
          if (index < g->count())
            g->setItemIndex(qMax(index, -1));
        }
        break;
      }
      case Art::Planer: {
        int breite = 0;
        if (zahlLesen(r, Positionwidth, breite))
          w->setProperty("Positionwidth", breite);
        break;
      }
      default:
        break;
      }
      r.CloseKey();
    }
  }
  r.OpenKey(schluessel, false);
  // An empty stored sort text leaves the caller's sortierung as it was.
  const QString gespeichert = r.ReadString(QStringLiteral("Sortierung"));
  r.CloseKey();
  if (!gespeichert.isEmpty())
    sortierung = gespeichert;
  if (aktualisieren)
    aktualisieren();
  return true;
}

QStringList Formulareinstellungenauflisten(const QWidget *fenster) {
  QStringList liste;
  if (!fenster || fenster->objectName().isEmpty())
    return liste;
  TRegistry r;
  const QString basis = Formularschluessel(fenster);
  // A window with no stored base view lists nothing, not even "(default)".
  if (!r.OpenKey(basis, false))
    return liste;
  // with named views the open key is "_Liste", which holds no "Name"
  if (r.OpenKey(basis + QLatin1Char('\\') + Liste, false))
    liste << r.GetKeyNames();
  else
    r.OpenKey(basis, false);  // a failed OpenKey leaves no key open
  liste << Standardansicht + r.ReadString(QStringLiteral("Name"));
  r.CloseKey();
  return liste;
}

void Formulareinstellungenloeschen(QWidget *fenster, const QString &ansichtname) {
  if (!fenster || fenster->objectName().isEmpty())
    return;
  TRegistry r;
  if (!ansichtname.isEmpty()) {
    // Only this one named view goes; the base view stays.
    r.DeleteKey(Formularschluessel(fenster, ansichtname));
    Meldungen::hinweis(QStringLiteral("Bitte schließen Sie das Formular.\rDie Formulardaten werden nach dem erneuten Öffnen zurückgesetzt."),
                       fenster);
  } else {
    r.DeleteKey(Formularschluessel(fenster));
  }
}

void Ansichtsknoepfeverbinden(TListenfenster *fenster, QString *sortierung, const QString &ansichtname,
                              const std::function<void()> &aktualisieren) {
  // A missing save button gets one more chance through ansichtseite(); if it is still missing, no
  // button is wired.
  if (!fenster->Ansichtspeichernknopf)
    fenster->ansichtseite();
  if (!fenster->Ansichtspeichernknopf)
    return;
  // The lambdas copy the sortierung pointer and read through it on each click, so they see the
  // current sort text.
  QObject::connect(fenster->Ansichtspeichernknopf, &QToolButton::clicked, fenster, [=] {
    fenster->Ansichtgeloescht = false;
    // The save button always writes the base view (alsStandard true), with ansichtname only
    // recorded as its "Name".
    Formulareinstellungenspeichern(fenster, *sortierung, ansichtname, nullptr, true);
  });
  QObject::connect(fenster->Ansichtladenknopf, &QToolButton::clicked, fenster,
                   [=] { Formulareinstellungenladen(fenster, *sortierung, ansichtname, aktualisieren); });
  // Either branch shows the reopen hint exactly once: Formulareinstellungenloeschen shows it for a
  // named view, and the else branch shows it itself.
  QObject::connect(fenster->Ansichtzuruecksetzenknopf, &QToolButton::clicked, fenster, [=] {
    // The buttons save the base view; resetting removes what "laden" would load again.
    TRegistry r;
    if (r.KeyExists(Formularschluessel(fenster, ansichtname))) {
      Formulareinstellungenloeschen(fenster, ansichtname);
    } else {
      Formulareinstellungenloeschen(fenster, QString());
      Meldungen::hinweis(QStringLiteral("Bitte schließen Sie das Formular.\rDie Formulardaten werden nach dem erneuten Öffnen zurückgesetzt."),
                         fenster);
    }
    fenster->Ansichtgeloescht = true;
  });
}

void Formulareinstellungenanmelden() {
  TAnsichtsroutinen r;
  r.auflisten = [](QWidget *f) { return Formulareinstellungenauflisten(f); };
  r.speichern = [](QWidget *f, const QString &sortierung, const QString &name, bool alsStandard) {
    Formulareinstellungenspeichern(f, sortierung, name, nullptr, alsStandard);
  };
  // The column chooser's load passes no refresh callback, so the window is not refreshed here.
  r.laden = [](QWidget *f, QString &sortierung, const QString &name) { return Formulareinstellungenladen(f, sortierung, name); };
  r.loeschen = [](QWidget *f, const QString &name) { Formulareinstellungenloeschen(f, name); };
  TSpaltenwahl::ansichtsroutinenSetzen(r);
}

namespace {
// Linked in with every window that keeps saved views, so the column chooser finds them.
const bool angemeldet = [] {
  // Runs during static initialization in every program that links this unit, before any window can
  // open the column chooser.
  Formulareinstellungenanmelden();
  return true;
}();
}
