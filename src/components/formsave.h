#pragma once
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>

class QWidget;
class TRegistry;
class TListenfenster;

// Saved views: the values of a window's named filter controls and the layout
// of its data grids, per user in the store under
//   \SOFTWARE\Torvelde-Software\velmor\<window name>            (base view)
//   ...\<window name>\_Liste\<view name>                         (named views)
// Controls taking part (found by kind among the window's children, by object name):
// line edits (also TSearchEdit), date edits, check boxes, combo boxes, check-list
// boxes (QListWidget whose items carry a check state), TRadioGroup, planners (a widget with
// the int property "Positionwidth") and data grids (TTMSDBFalkonGrid, or any widget with
// the invocable methods "QVariantMap layoutLesen()" and "void layoutAnwenden(QVariantMap)").
//
// Grid layout maps: the grid values ("PrintSettings.TitleText", "defaultrowheight",
// "wordwrap", "differentrowcolor", "sortsettings", "PrintGitternetz") as entries and
// the columns under "spalten" as a list of maps, each with "Fieldname", "width",
// "Pos", "DefIdx", "tag", "name", "header", "HeaderAlignment", "Alignment"
// (0 left, 1 centre, 2 right). Loading hands back the stored values, the columns
// sorted by "Pos"; "sortsettings", "DefIdx" and "name" are not read back.

// The part of the program in the key path.
inline const QString Formularprogrammname = QStringLiteral("velmor");

QString Formularschluessel(const QWidget *fenster, const QString &ansichtname = {});

// The entry of the view list that stands for the base view.
inline const QString Standardansicht = QStringLiteral("(default)");
// Names a named view cannot have: empty, "default" and names that read like the base view's entry.
bool Ansichtsnamereserviert(const QString &ansichtname);

// Saves the view: the base view with alsStandard (the name goes only into "Name"),
// else the named view. Components named in auslassen (any case) are skipped.
// False when nothing could be saved (no window, no name, reserved name).
bool Formulareinstellungenspeichern(QWidget *fenster, const QString &sortierung, const QString &ansichtname,
                                    const QStringList *auslassen, bool alsStandard);
// Loads the named view when it exists, else the base view, with the controls'
// signals blocked; then calls aktualisieren once. sortierung is replaced only by a
// non-empty stored text. False (and nothing changed) when no view was found.
bool Formulareinstellungenladen(QWidget *fenster, QString &sortierung, const QString &ansichtname = {},
                                const std::function<void()> &aktualisieren = {});
// The named views, then "(default)" (followed by the base view's "Name" when there are no named views).
QStringList Formulareinstellungenauflisten(const QWidget *fenster);
// Deletes the named view (and says that the window must be reopened), or without a
// name the base view with all named views (silently).
void Formulareinstellungenloeschen(QWidget *fenster, const QString &ansichtname);

void Gridlayoutspeichern(TRegistry &registry, const QString &ansichtschluessel, const QString &gridname, const QVariantMap &layout);
// An empty map when the grid key does not exist.
QVariantMap Gridlayoutladen(TRegistry &registry, const QString &ansichtschluessel, const QString &gridname);

// Hands the four routines to the column chooser (TSpaltenwahl). Done when this unit is
// linked in; start-up may call it to be sure.
void Formulareinstellungenanmelden();

// Wires the "Ansicht" buttons of a list window: "speichern" saves the base view under
// ansichtname, "laden" loads it and refreshes, "zurücksetzen" deletes ansichtname.
// sortierung must live as long as the window.
void Ansichtsknoepfeverbinden(TListenfenster *fenster, QString *sortierung, const QString &ansichtname,
                              const std::function<void()> &aktualisieren);
